// Flavours from another application pasted into a text object and dropped on it: the own format, rich text with
// and without attachments, UTF-16 in this machine's order and the external one, classic text and the two style
// flavours, images and sounds, and the file flavour, raw or naming a dropped file of outside bytes.

#include "FuzzTarget.h"

#include "Dozazirudu/IO/Scrap.h"
#include "Support/Ref.h"
#include "ToolboxUtils/Data/FileHelpers.h"

#include <Platform/Files.h>
#include <Platform/KyData.h>
#include <Platform/KyString.h>
#include <Platform/Pasteboard.h>
#include <Platform/SketchaPorts.h>
#include <Platform/TypeIdentifiers.h>
#include <Plexa/Drag.h>
#include <Plexa/UnicodeTextObjects.h>
#include <Plexa/Windows.h>

#include <array>
#include <string>
#include <string_view>

namespace {

// Each slot has one byte in the control part and one payload part. The control is part 0, so the
// bytes of slot n are in part n + 1.
constexpr size_t kSlotCount = 6;
/// The control part: the mode, a flavour for each slot, the dropped file's type and its name.
enum ControlByte : size_t {
    kModeByte,
    kFirstSlotByte,
    // The slot bytes take 1 to 6, which puts the file type at 7, the file name at 8 and the
    // control size at 9. Seeds builds its control bytes in this same order, so a change here needs
    // one there.
    kFileTypeByte = kFirstSlotByte + kSlotCount,
    kFileNameByte,
    kControlSize
};
// The two bits are independent: 3 pastes and then drops, and 0 does neither. Run ignores the
// higher bits.
enum Mode : UInt8 {
    kPaste = 1U << 0,
    kDrop = 1U << 1,
};
/// A slot's flavour with this bit is a file flavour that names a file holding the slot's bytes.
constexpr UInt8 kNamesAFile = 0x80;
// All the flavours go on this one item, so the receiver sees them as alternative forms of the same
// content and chooses among them.
constexpr DragItemRef kItem = 1;

constexpr std::array<OSType, 14> kFlavors { 'rozo', 'RTFD', 'RTF ', 'utxt', 'ut16', 'ustl', 'TEXT', 'styl', 'PICT',
    'PNGf', 'JPEG', 'snd ', 'lcal', kDragFlavorTypeFile };
constexpr std::array<OSType, 7> kFileTypes { 'TEXT', 'utxt', 'rozo', 'trsr', 'clpt', 'PNGf', 'PICT' };
constexpr std::array<std::string_view, 5> kFileNames { "dropped.txt", "dropped.rtf", "dropped.Rtf", "dropped.rozo",
    "dropped" };
constexpr std::u16string_view kText = u"Text that takes the paste.";

// The reference is made on the first call and kept for the process, so callers must not release
// it.
PasteboardRef Clipboard()
{
    static const PasteboardRef sClipboard = [] {
        PasteboardRef clipboard = nullptr;
        PasteboardCreate(kPasteboardClipboard, &clipboard);
        return clipboard;
    }();
    return sClipboard;
}

// The remainder makes every byte a valid choice. In the table of 14 flavours, byte 16 picks entry
// 2, 'RTF '.
template<typename T, size_t N>
T Pick(const std::array<T, N>& inTable, UInt8 inByte)
{
    return inTable[inByte % N];
}

// The constant is not ours, so it is retained, while the mapping returns a new string that is
// adopted. Either way the caller holds one reference, which the Ref releases.
Ref<KyStringRef> IdentifierOf(OSType inFlavor)
{
    if (inFlavor == 'ut16')
        return Retained(kUTTypeUTF16ExternalPlainText);
    return Adopted(MapTypeToFileTypeString(inFlavor));
}

void Paste(const std::array<UInt8, kControlSize>& inControl, const std::vector<ByteSpan>& inParts)
{
    // The pasteboard takes new flavours only from a client that has cleared it, and clearing also
    // drops what an earlier input left there.
    PasteboardClear(Clipboard());
    for (size_t slot = 0; slot < kSlotCount; ++slot) {
        // The file bit has no meaning in a paste, where it is simply part of the number: 0x80 is
        // 128, and 128 modulo 14 gives entry 2, 'RTF '.
        const OSType flavor = Pick(kFlavors, inControl[kFirstSlotByte + slot]);
        const ByteSpan bytes = inParts[slot + 1];
        const auto data =
            Adopted(KyDataCreate(nullptr, bytes.empty() ? nullptr : bytes.data(), static_cast<KyIndex>(bytes.size())));
        // The result is not looked at, so a flavour the pasteboard refuses does not keep the
        // remaining slots from being added.
        PasteboardPutItemFlavor(
            Clipboard(), reinterpret_cast<PasteboardItemID>(kItem), IdentifierOf(flavor).Get(), data.Get(), 0);
    }
    RUVPaste(KeptTextObjectInWindow());
}

/// A file flavour that names a file of the scratch folder holding the bytes.
FileFlavor DroppedFile(const std::array<UInt8, kControlSize>& inControl, ByteSpan inBytes)
{
    FileFlavor flavor { Pick(kFileTypes, inControl[kFileTypeByte]), 0, 0, {} };
    // The file has to be written before the reference is made, since FSPathMakeRef only succeeds
    // for a path that exists. If a lookup fails, the file specification stays zero and the flavour
    // is still sent.
    const std::string path = WriteScratchFile(std::string(Pick(kFileNames, inControl[kFileNameByte])), inBytes);
    FSRef ref {};
    if (FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr) == noErr)
        FSGetCatalogInfo(&ref, 0, nullptr, nullptr, &flavor.fileSpec, nullptr);
    return flavor;
}

void AddFlavors(DragRef inDrag, const std::array<UInt8, kControlSize>& inControl, const std::vector<ByteSpan>& inParts)
{
    for (size_t slot = 0; slot < kSlotCount; ++slot) {
        const UInt8 choice = inControl[kFirstSlotByte + slot];
        const ByteSpan bytes = inParts[slot + 1];
        // The file's type and name come from control bytes that the slots share, so two slots with
        // this bit name the same path.
        if ((choice & kNamesAFile) != 0) {
            // The flavour's data is this small record, not the slot's bytes, which are reached
            // only through the file it names.
            const FileFlavor flavor = DroppedFile(inControl, bytes);
            AddDragItemFlavor(inDrag, kItem, kDragFlavorTypeFile, &flavor, sizeof(flavor), 0);
        } else {
            AddDragItemFlavor(inDrag, kItem, Pick(kFlavors, choice), bytes.empty() ? nullptr : bytes.data(),
                static_cast<Size>(bytes.size()), 0);
        }
    }
}

void Drop(const std::array<UInt8, kControlSize>& inControl, const std::vector<ByteSpan>& inParts)
{
    DragRef drag = nullptr;
    // Without a drag there is nothing to drop or dispose of, so the input's drop is skipped.
    if (NewDrag(&drag) != noErr)
        return;
    AddFlavors(drag, inControl, inParts);
    DropOnTextObject(drag);
    DisposeDrag(drag);
}

void Run(ByteSpan inInput)
{
    const std::vector<ByteSpan> parts = SplitInput(inInput, kSlotCount + 1);
    // Control bytes the input does not supply stay zero, so an empty control part has mode 0 and
    // neither pastes nor drops.
    std::array<UInt8, kControlSize> control {};
    CopyBytes(control.data(), parts[0].data(), std::min(parts[0].size(), control.size()));
    const RUVObject object = KeptTextObjectInWindow();
    RUVSetData(object, 'utxt', kText.data(), kText.size() * sizeof(char16_t), 0, kRUVEndOffset);
    // Selects "that", characters 5 up to 9, so a paste has text to replace with more on both sides
    // of it.
    RUVSetSelection(object, 5, 9);
    if ((control[kModeByte] & kPaste) != 0)
        Paste(control, parts);
    // The drop comes after the paste and acts on the text and selection that the paste left.
    if ((control[kModeByte] & kDrop) != 0)
        Drop(control, parts);
    RUVClearUndo(object);
}

std::vector<UInt8> Bytes(const void* inData, size_t inSize)
{
    const auto* bytes = static_cast<const UInt8*>(inData);
    return std::vector<UInt8>(bytes, bytes + inSize);
}

// The index of a flavour in the table is below 14, so as a slot byte it never sets the file bit,
// and Pick gives the same flavour back.
UInt8 SlotOf(OSType inFlavor)
{
    return static_cast<UInt8>(std::ranges::find(kFlavors, inFlavor) - kFlavors.begin());
}

std::vector<std::vector<UInt8>> Seeds()
{
    const std::u16string_view native = u"pasted";
    const std::vector<UInt8> external { 0xFF, 0xFE, 'h', 0, 'i', 0 };
    const std::string_view rtf = "{\\rtf1 {\\b bold} plain}";
    const std::string_view classic = "classic";
    const std::vector<UInt8> empty;
    // Builds a seed in the layout that Run splits: mode, six slots, file type and a file name of
    // 0, "dropped.txt", followed by the payloads.
    const auto seed = [&](UInt8 inMode, std::array<UInt8, kSlotCount> inSlots, UInt8 inFileType,
                          std::vector<std::vector<UInt8>> inPayloads) {
        std::vector<UInt8> control { inMode };
        control.insert(control.end(), inSlots.begin(), inSlots.end());
        control.push_back(inFileType);
        control.push_back(0);
        inPayloads.insert(inPayloads.begin(), control);
        // Fills up to seven parts with empty ones, so a seed lists payloads only as far as its
        // last filled slot.
        inPayloads.resize(kSlotCount + 1);
        return JoinParts(inPayloads);
    };
    // A style scrap whose first two runs name the lowest font number, which no family answers to.
    const std::string longText(1260, 'x');
    // The scrap is a 16-bit count followed by one entry for each run: start, line height, ascent,
    // font, a zero word for the face, size and colour.
    BigEndianWriter styles;
    styles.Write<SInt16>(3);
    // The starts cut the 1260 characters into three runs of 420, and only the last has a different
    // font number, 1.
    for (const auto& [start, font] : { std::pair<SInt32, SInt16> { 0, -32768 }, { 420, -32768 }, { 840, 1 } }) {
        styles.Write<SInt32>(start).Write<SInt16>(12).Write<SInt16>(12).Write<SInt16>(font).Write<UInt16>(0);
        styles.Write<SInt16>(12).Write<RGBColor>({});
    }
    const UInt8 both = kPaste | kDrop;
    return {

        seed(both, { SlotOf('utxt'), SlotOf('ut16'), SlotOf('TEXT'), SlotOf('styl'), SlotOf('ustl'), SlotOf('RTF ') },
            0,
            { Bytes(native.data(), native.size() * sizeof(char16_t)), external, Bytes(classic.data(), classic.size()),
                empty, empty, Bytes(rtf.data(), rtf.size()) }),
        seed(both, { SlotOf('RTF '), SlotOf('PNGf'), SlotOf('snd '), SlotOf('lcal'), SlotOf('PICT'), SlotOf('RTFD') },
            0, { Bytes(rtf.data(), rtf.size()), empty, empty, std::vector<UInt8>(sizeof(void*)), empty, empty }),
        seed(kDrop, { UInt8(kNamesAFile), SlotOf('hfs '), 0, 0, 0, 0 }, 1,
            { external, std::vector<UInt8>(sizeof(FileFlavor)) }),
        seed(kDrop, { UInt8(kNamesAFile), 0, 0, 0, 0, 0 }, 0, { Bytes(classic.data(), classic.size()) }),
        seed(kPaste, { SlotOf('TEXT'), SlotOf('styl'), 0, 0, 0, 0 }, 0,
            { Bytes(longText.data(), longText.size()), BytesOf(styles) }),
    };
}

}

PLEXA_FUZZ_TARGET(TextObjectPasteAndDrop, Run, Seeds);
