// Drags of more items and flavours than a small input spells out, on a pasteboard that another application filled:
// many items of one text flavour each, or items of many flavours, read through the drag calls and dropped on a text
// object, entered, tracked within, received and left. The pasteboard's file is written as the other application's
// library writes it, all of its items at once.

#include "FuzzTarget.h"

#include "Kybase/Strings.h"
#include "Services/Pasteboard/PasteboardStore.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"

#include <Platform/KyData.h>
#include <Platform/Pasteboard.h>
#include <Platform/TypeIdentifiers.h>
#include <Plexa/Drag.h>
#include <Plexa/UnicodeTextObjects.h>

#include <array>
#include <string_view>

namespace {

/// The input: the number of items, the flavours that each has besides its text, the text's identifier, then the text.
struct Counts {
    UInt16 items = 0;
    UInt16 flavors = 0;
    UInt8 identifier = 0;
};
/// Past this many flavours in all, no item gets more than its text, so that one input fills no gigabytes.
constexpr size_t kMostFlavors = size_t(1) << 17;
constexpr size_t kMostFlavorsRead = size_t(1) << 16;
constexpr std::array<std::string_view, 5> kTextIdentifiers { "public.utf16-plain-text",
    "public.utf16-external-plain-text", "public.rtf", "orvel.traditional-kiv-plain-text", "dyn.orvel.ostype.726f7a6f" };
/// The type of each item's first extra flavour; the others count up from it.
constexpr OSType kFirstExtraType = 'AA\0\0';

constexpr std::string_view kPasteboardName = "orvel.fuzz.drop-counts";
/// The process that filled the pasteboard, which is not this one.
constexpr std::string_view kSender = "orvel.fuzz.sender";

PasteboardRef DragPasteboard()
{
    static const PasteboardRef sPasteboard = [] {
        PasteboardRef pasteboard = nullptr;
        PasteboardCreate(MakeString(kPasteboardName).Get(), &pasteboard);
        return pasteboard;
    }();
    return sPasteboard;
}

std::string IdentifierOf(OSType inType)
{
    const auto tag = Adopted(UTCreateStringForOSType(inType));
    const auto identifier = Adopted(UTTypeCreatePreferredIdentifierForTag(kUTTagClassOSType, tag.Get(), nullptr));
    return Kybase::ToUTF8(identifier.Get());
}

void Fill(const Counts& inCounts, ByteSpan inText)
{
    const ByteVector text(inText.begin(), inText.end());
    const std::string identifier(kTextIdentifiers[inCounts.identifier % kTextIdentifiers.size()]);
    std::vector<std::string> extraTypes;
    for (UInt16 flavor = 0; flavor < inCounts.flavors && flavor < kMostFlavors; ++flavor)
        extraTypes.push_back(IdentifierOf(kFirstExtraType + flavor));
    PasteboardStore store(kPasteboardName);
    static UInt64 sClearing = 0;
    store.Update([&](PasteboardContents& ioContents) {
        ioContents = { ++sClearing, 0, std::string(kSender) };
        size_t flavors = 0;
        for (UInt32 index = 1; index <= inCounts.items; ++index) {
            PasteboardItem& item = ioContents.items.emplace_back();
            item.id = reinterpret_cast<PasteboardItemID>(uintptr_t(index));
            for (size_t extra = 0; extra < extraTypes.size() && flavors < kMostFlavors; ++extra, ++flavors)
                item.flavors.push_back({ extraTypes[extra], 0, { 'x' } });
            item.flavors.push_back({ identifier, 0, text });
        }
        ioContents.revision = UInt32(flavors + inCounts.items);
        return noErr;
    });
    PasteboardSynchronize(DragPasteboard());
}

void Drop(DragRef inDrag)
{
    const RUVObject object = KeptTextObjectInWindow();
    RUVSetData(object, 'utxt', u"drop here", 18, 0, kRUVEndOffset);
    DropOnTextObject(inDrag);
    RUVClearUndo(object);
}

void Run(ByteSpan inInput)
{
    BigEndianReader reader(inInput);
    Counts counts;
    counts.items = reader.Read<UInt16>();
    counts.flavors = reader.Read<UInt16>();
    counts.identifier = reader.Read<UInt8>();
    Fill(counts, reader.ReadBytes(reader.Remaining()));
    DragRef drag = nullptr;
    if (NewDragWithPasteboard(DragPasteboard(), &drag) != noErr)
        return;
    ReadDragFlavors(drag, kMostFlavorsRead);
    Drop(drag);
    DisposeDrag(drag);
}

std::vector<UInt8> Seed(Counts inCounts, std::string_view inText)
{
    BigEndianWriter writer;
    writer.Write<UInt16>(inCounts.items).Write<UInt16>(inCounts.flavors).Write<UInt8>(inCounts.identifier);
    writer.WriteBytes(inText.data(), inText.size());
    return writer.Take();
}

std::vector<std::vector<UInt8>> Seeds()
{
    constexpr std::string_view kUTF16 { "a\0b\0", 4 };
    return {
        // Thousands of small text items, each dropped into the one paragraph.
        Seed({ 5000, 0, 0 }, kUTF16),
        // One item of thousands of flavours, which the drop walks.
        Seed({ 1, 4000, 0 }, kUTF16),
        Seed({ 300, 3, 2 }, "{\\rtf1 x}"),
        Seed({ 2, 1, 3 }, "classic"),
    };
}

}

PLEXA_FUZZ_TARGET(DropCounts, Run, Seeds);
