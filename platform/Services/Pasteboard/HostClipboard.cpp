// The seam to the host's clipboard, and the clipboard pasteboard's text in the forms that the host's programs take.

#include "Services/Pasteboard/HostClipboard.h"

#include "Kybase/Strings.h"
#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyData.h>
#include <Platform/TypeIdentifiers.h>

#include <cstring>

namespace {

// Holds the installed host clipboard and converts between pasteboard flavours and what the host
// exchanges. ReadClipboardForHost gathers text, RTF and PNG from the pasteboard's first item, with
// the text as UTF-8. FlavorsFromHost goes the other way and offers the text in both UTF-16 and
// UTF-8.
constexpr char16_t kLastLatin1Character = 0xFF;
constexpr uintptr_t kHostItem = 1;

// Null inside until SetHostClipboard is called, which callers of CurrentHostClipboard must allow
// for.
std::unique_ptr<HostClipboard>& Installed()
{
    static Immortal<std::unique_ptr<HostClipboard>> sClipboard;
    return *sClipboard;
}

// A flavour that is there but empty gives an empty vector, unlike a missing one, which gives
// nothing.
std::optional<ByteVector> CopyFlavor(PasteboardRef inPasteboard, PasteboardItemID inItem, KyStringRef inFlavor)
{
    Ref<KyDataRef> data;
    if (PasteboardCopyItemFlavorData(inPasteboard, inItem, inFlavor, data.Out()) != noErr || data == nullptr)
        return std::nullopt;
    return ToVector(BytesOfData(data));
}

std::string UTF8FromNativeUTF16(ByteSpan inBytes)
{
    // Rounds down, so an odd last byte is dropped: 5 bytes give 2 units.
    std::u16string units(inBytes.size() / sizeof(char16_t), u'\0');
    std::memcpy(units.data(), inBytes.data(), units.size() * sizeof(char16_t));
    return Kybase::ToUTF8(units);
}

// Adds no byte order mark; "A" becomes just two bytes in the machine's own order.
ByteVector NativeUTF16FromUTF8(std::string_view inText)
{
    const std::u16string units = Kybase::FromUTF8(inText);
    return ToVector(BytesOf(units.data(), ptrdiff_t(units.size() * sizeof(char16_t))));
}

}

void SetHostClipboard(std::unique_ptr<HostClipboard> inClipboard)
{
    Installed() = std::move(inClipboard);
}

HostClipboard* CurrentHostClipboard()
{
    return Installed().get();
}

HostClipboardContents ReadClipboardForHost()
{
    Ref<PasteboardRef> pasteboard;
    HostClipboardContents contents;
    PasteboardItemID item = nullptr;
    if (PasteboardCreate(kPasteboardClipboard, pasteboard.Out()) != noErr)
        return contents;
    // Brings this reference up to date with changes made elsewhere before its items are read.
    PasteboardSynchronize(pasteboard);
    // Items count from 1. An empty pasteboard ends here with empty contents.
    if (PasteboardGetItemIdentifier(pasteboard, 1, &item) != noErr)
        return contents;
    // UTF-8 is looked at only when there is no UTF-16 flavour, even if that one is empty.
    if (const auto units = CopyFlavor(pasteboard, item, kUTTypeUTF16PlainText))
        contents.text = UTF8FromNativeUTF16(*units);
    else if (const auto bytes = CopyFlavor(pasteboard, item, kUTTypeUTF8PlainText))
        contents.text = Kybase::ToUTF8(Kybase::FromUTF8(TextOf(*bytes)));
    contents.richText = CopyFlavor(pasteboard, item, kUTTypeRTF);
    contents.image = CopyFlavor(pasteboard, item, kUTTypePNG);
    return contents;
}

std::vector<PasteboardFlavor> FlavorsFromHost(const HostClipboardContents& inContents)
{
    std::vector<PasteboardFlavor> flavors;
    if (!inContents.text.empty()) {
        flavors.push_back(
            { Kybase::ToUTF8(kUTTypeUTF16PlainText), kPasteboardFlavorNoFlags, NativeUTF16FromUTF8(inContents.text) });
        flavors.push_back(
            { Kybase::ToUTF8(kUTTypeUTF8PlainText), kPasteboardFlavorNoFlags, ToVector(BytesOf(inContents.text)) });
    }
    // Tested for presence, not length, so empty rich text still becomes a flavour, unlike empty
    // text.
    if (inContents.richText)
        flavors.push_back({ Kybase::ToUTF8(kUTTypeRTF), kPasteboardFlavorNoFlags, *inContents.richText });
    if (inContents.image)
        flavors.push_back({ Kybase::ToUTF8(kUTTypePNG), kPasteboardFlavorNoFlags, *inContents.image });
    return flavors;
}

PasteboardItemID HostClipboardItem()
{
    return reinterpret_cast<PasteboardItemID>(kHostItem);
}

std::optional<ByteVector> Latin1FromUTF8(std::string_view inText)
{
    ByteVector bytes;
    for (const char16_t unit : Kybase::FromUTF8(inText)) {
        // One character outside Latin-1 rejects the whole text: U+00E9 becomes the byte 0xE9, but
        // U+20AC gives nothing. Characters beyond U+FFFF arrive as surrogates, which are above the
        // limit too.
        if (unit > kLastLatin1Character)
            return std::nullopt;
        bytes.push_back(UInt8(unit));
    }
    return bytes;
}

std::string UTF8FromLatin1(ByteSpan inText)
{
    // Latin-1 bytes equal their code points, so widening is enough: 0xE9 becomes U+00E9, which is
    // C3 A9 in UTF-8.
    return Kybase::ToUTF8(std::u16string(inText.begin(), inText.end()));
}
