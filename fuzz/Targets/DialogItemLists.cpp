// A plain dialog made from an item list of outside bytes, grown by a second list, as a handle and as a 'DITL'
// resource, by each method, then sized to its texts, drawn, shortened and disposed of; its icon items find an 'ICON'
// and a 'cicn' of outside bytes.

#include "FuzzTarget.h"

namespace {

constexpr ResID kAddedID = 129;
constexpr ResID kIconID = 128;
constexpr Rect kBounds { 60, 60, 220, 380 };
/// The control part: the append method, and how many items to cut from the end.
enum ControlByte : size_t {
    kMethodByte,
    kShortenByte,
    kControlSize
};

/// A list of one item of each kind that a plain dialog draws itself, the icon naming the icon resources.
std::vector<UInt8> ItemBytes(UInt8 inIconKind = kIconItemKind)
{
    BigEndianWriter writer;
    writer.Write<SInt16>(2);
    const auto add = [&](UInt8 inKind, Rect inRect, std::string_view inData) {
        writer.Write<UInt32>(0).Write<Rect>(inRect).Write<UInt8>(inKind).Write<UInt8>(inData.size());
        writer.WriteBytes(inData.data(), inData.size()).Align(2);
    };
    add(kStaticTextItemKind, { 10, 10, 26, 300 }, "Name:");
    add(kEditTextItemKind, { 40, 10, 56, 300 }, "abc");
    add(inIconKind, { 70, 10, 102, 42 }, std::string_view("\0\x80", 2));
    return writer.Take();
}

void Run(ByteSpan inInput)
{
    // The dialog's own list comes last, so that it may be longer than a part's 16-bit length allows.
    const auto parts = SplitInput(inInput, 5);
    std::array<UInt8, kControlSize> control {};
    CopyBytes(control.data(), parts[0].data(), std::min(parts[0].size(), control.size()));
    const ResourceFileScope file({ EntryOf('DITL', kAddedID, parts[1]), EntryOf('ICON', kIconID, parts[2]),
        EntryOf('cicn', kIconID, parts[3]) });
    const DialogRef dialog = NewDialog(
        nullptr, &kBounds, nullptr, false, 1, reinterpret_cast<WindowRef>(-1), false, 0, NewHandleWith(parts[4]));
    if (dialog == nullptr)
        return;
    const auto method = static_cast<DITLMethod>(static_cast<SInt8>(control[kMethodByte]));
    const Handle added = NewHandleWith(parts[1]);
    AppendDITL(dialog, added, method);
    DisposeHandle(added);
    AppendDialogItemList(dialog, kAddedID, method);
    AutoSizeDialog(dialog);
    DrawDialog(dialog);
    ShortenDITL(dialog, control[kShortenByte]);
    DrawDialog(dialog);
    DisposeDialog(dialog);
}

std::vector<std::vector<UInt8>> Seeds()
{
    // The largest list there is, to which nothing can be added, whose first text grows and moves all the others; and
    // an 'ICON' as large as a colour icon's record.
    constexpr SInt16 kLargestCount = 32767;
    const std::string grows(60, 'w');
    BigEndianWriter full;
    full.Write<SInt16>(kLargestCount - 1);
    for (SInt16 item = 0; item < kLargestCount; ++item) {
        const std::string_view text = item == 0 ? std::string_view(grows) : "ab";
        full.Write<UInt32>(0)
            .Write<Rect>({ 10, 10, 26, 60 })
            .Write<UInt8>(kStaticTextItemKind)
            .Write<UInt8>(text.size())
            .WriteBytes(text.data(), text.size());
    }
    const std::vector<UInt8> wideIcon(256, 0xFF);
    return {
        JoinParts({ { UInt8(kDITLAppendBottom), 1 }, ItemBytes(), wideIcon, {}, ItemBytes() }),
        JoinParts({ { UInt8(-2), 3 }, ItemBytes(kUserItemKind), {}, {}, full.Take() }),
    };
}

}

PLEXA_FUZZ_TARGET(DialogItemLists, Run, Seeds);
