// The mirror of one descriptor: published as an XML property list in a generation of its own, and read again only
// when another generation has begun.

#include "InputSources/DescriptorPasteboard.h"

#include "InputSources/InputSourcesPrivate.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Platform/KyPropertyList.h>
#include <Platform/KyString.h>

// Keeps a local copy of the descriptor beside the number of the generation it came from, so that
// repeated reads cost one comparison of generation counts. Update stores the copy and publishes
// it, Reset publishes the resync marker without touching the copy, and Read fetches again when the
// counts differ. The pasteboard is opened on first use, and tried again on a later call if that
// failed.
KyPasteboardRef DescriptorPasteboard::Pasteboard()
{
    if (fPasteboard == nullptr)
        fPasteboard = KyPasteboardCreate(nullptr, MakeString(fName));
    return fPasteboard;
}

bool DescriptorPasteboard::Publish(KyDictionaryRef inDescriptor, KyIndex* outGeneration)
{
    const KyPasteboardRef pasteboard = Pasteboard();
    PX_REQUIRE_AS(
        inDescriptor != nullptr && pasteboard != nullptr, "inDescriptor != NULL && pasteboard != NULL", nullptr, false);
    const auto data = Adopted(KyPropertyListCreateXMLData(nullptr, inDescriptor));
    PX_REQUIRE_AS(data != nullptr, "data != NULL", nullptr, false);
    KyPasteboardBeginGenerationReturn begun {};
    KyPasteboardBeginGeneration(&begun, pasteboard);
    PX_REQUIRE(begun.error == noErr, nullptr, false);
    const SInt32 status =
        KyPasteboardSetData(pasteboard, begun.generation, kInputSourcePasteboardItem, MakeString(fFlavor), data, 0);
    PX_REQUIRE(status == noErr, nullptr, false);
    StoreIfWanted(outGeneration, begun.generation);
    return true;
}

void DescriptorPasteboard::Update(KyDictionaryRef inDescriptor)
{
    fDescriptor = Retained(inDescriptor);
    KyIndex generation = -1;
    if (Publish(inDescriptor, &generation))
        fGeneration = generation;
}

void DescriptorPasteboard::Reset()
{
    const auto resync = Adopted(islCreateResyncPasteboardInputSourcePrefsDescriptor());
    // No generation is recorded for the marker, so this process's next Read sees an unknown count
    // and fetches it as another process would. If fGeneration is 7 and the marker begins 8, Read
    // compares 8 with 7 and fetches.
    Publish(resync, nullptr);
}

KyDictionaryRef DescriptorPasteboard::Read()
{
    const KyPasteboardRef pasteboard = Pasteboard();
    if (pasteboard == nullptr)
        return nullptr;
    if (KyPasteboardGetGenerationCount(pasteboard) == fGeneration)
        return fDescriptor;
    // Both are cleared first, so that a failed copy cannot leave the old descriptor looking
    // current.
    fDescriptor = nullptr;
    fGeneration = -1;
    KyPasteboardCopyDataReturn copied {};
    KyPasteboardCopyData(&copied, pasteboard, -1, kInputSourcePasteboardItem, MakeString(fFlavor));
    const auto data = Adopted(copied.data);
    if (copied.error != noErr || data == nullptr)
        return nullptr;
    // Recorded before the data is parsed: bad data, or a resync marker read as none, leaves
    // fDescriptor null, and further reads of this generation answer null without fetching it
    // again.
    fGeneration = copied.generation;
    const auto list = Adopted(KyPropertyListCreateFromXMLData(nullptr, data, kKyPropertyListImmutable, nullptr));
    PX_CHECK_AS(list != nullptr, "list != NULL", "DescriptorPasteboard_BadData");
    const auto descriptor = KyCast<KyDictionaryRef>(list);
    if (descriptor == nullptr)
        return nullptr;
    const auto resync = Adopted(islCreateResyncPasteboardInputSourcePrefsDescriptor());
    const auto nonExistent = Adopted(islCreateNonExistentInputSourcePrefsDescriptor());
    if (fReadsResyncAsNone && KyEqual(descriptor, resync))
        return nullptr;
    fDescriptor = KyEqual(descriptor, nonExistent) ? nonExistent : Retained(descriptor);
    return fDescriptor;
}
