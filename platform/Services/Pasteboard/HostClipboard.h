// The host's clipboard, which the clipboard pasteboard shares where the screen is on a host display: what this process
// copies is offered to the host's other programs, and what they copy is pasted here.
#pragma once

#include "Services/Pasteboard/PasteboardStore.h"

#include <memory>
#include <optional>

/// What the clipboard pasteboard holds in the forms that the host's programs take.
struct HostClipboardContents {
    std::string text;                   ///< UTF-8.
    std::optional<ByteVector> richText; ///< RTF.
    std::optional<ByteVector> image;    ///< PNG.

    bool operator==(const HostClipboardContents&) const = default;
};

class HostClipboard {
public:
    virtual ~HostClipboard() = default;

    /// This process has cleared the clipboard pasteboard, beginning the clearing given: it now owns the host's
    /// clipboard too.
    virtual void Claim(UInt64 inClearing) = 0;

    /// What another program of the host holds that the pasteboard, whose clearing is given, does not have yet; nothing
    /// when the host's clipboard is this process's, or a pasteboard's of the same session, or unchanged since the last
    /// call, or when its owner does not answer in time. Called on the main thread.
    virtual std::optional<HostClipboardContents> Fetch(UInt64 inClearing) = 0;
};

/// Puts the host's clipboard in place, for the life of the process.
void SetHostClipboard(std::unique_ptr<HostClipboard> inClipboard);

/// The host's clipboard, or null when the screen stays in memory.
HostClipboard* CurrentHostClipboard();

/// Reads the clipboard pasteboard as the host takes it, keeping this process's promises. Called on the main thread.
HostClipboardContents ReadClipboardForHost();

/// The item that holds what came from the host.
PasteboardItemID HostClipboardItem();

/// The pasteboard's flavours for what the host's clipboard holds: none for empty text without rich text or an image.
std::vector<PasteboardFlavor> FlavorsFromHost(const HostClipboardContents& inContents);

/// The text in Latin-1, where every character has a place there.
std::optional<ByteVector> Latin1FromUTF8(std::string_view inText);
std::string UTF8FromLatin1(ByteSpan inText);
