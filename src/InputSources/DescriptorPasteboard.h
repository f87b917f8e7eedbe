// A named pasteboard that mirrors one input-source descriptor to the other processes of the session.
#pragma once

#include <Platform/KyPasteboard.h>

#include "Support/Ref.h"

/// The item that every input-source mirror publishes.
constexpr UInt32 kInputSourcePasteboardItem = 'KbdM';

class DescriptorPasteboard {
public:
    DescriptorPasteboard(const char* inName, const char* inFlavor, bool inReadsResyncAsNone)
        : fName(inName)
        , fFlavor(inFlavor)
        , fReadsResyncAsNone(inReadsResyncAsNone)
    {
    }

    /// Publishes the descriptor in a new generation and keeps it as this process's copy.
    void Update(KyDictionaryRef inDescriptor);
    /// Publishes the resync marker, so that every process, this one too, rebuilds from the preferences.
    void Reset();
    /// The descriptor published last, borrowed; none when nothing valid is published.
    KyDictionaryRef Read();

private:
    KyPasteboardRef Pasteboard();
    bool Publish(KyDictionaryRef inDescriptor, KyIndex* outGeneration);

    const char* fName;
    const char* fFlavor;
    bool fReadsResyncAsNone;
    KyPasteboardRef fPasteboard = nullptr;
    Ref<KyDictionaryRef> fDescriptor;
    KyIndex fGeneration = -1;
};
