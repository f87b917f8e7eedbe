// A dialog from its 'DLOG' resource with the 'dlgx' and 'dctb' of the same ID, and its item list with the 'ictb' and
// 'dftb' of the list's ID and a 'CNTL' that a resource control item names; then drawn, sized to its texts and
// disposed of.

#include "FuzzTarget.h"
#include "Support/Numeric.h"

namespace {

// Run builds a resource file from seven parts of the input, opens the dialog from it, draws it,
// sizes it, asks for its items and disposes of it. The resources find one another by number: the
// template names item list 129, and an item in that list names control 130, so these constants
// must agree with the bytes that the helpers write. The helpers make well-formed resources for
// Seeds, which joins them in the order in which Run splits them.
constexpr ResID kDialogID = 128;
constexpr ResID kItemsID = 129;
constexpr ResID kControlID = 130;

std::vector<UInt8> DialogBytes(SInt16 inProcID, std::string_view inTitle, UInt16 inPosition)
{
    BigEndianWriter writer;
    writer.Write<Rect>({ 60, 60, 220, 380 }).Write<SInt16>(inProcID).Write<UInt16>(0x0100).Write<UInt16>(0);
    writer.Write<SInt32>(7)
        .Write<SInt16>(kItemsID)
        .Write<UInt8>(inTitle.size())
        .WriteBytes(inTitle.data(), inTitle.size());
    // The position must start on an even offset. The fixed fields take 20 bytes, so "Hi" with its
    // length byte ends at 23 and gets one byte of padding, while "Odd" ends at 24 and gets none.
    return writer.Align(sizeof(UInt16)).Write<UInt16>(inPosition).Take();
}

// Appends one item: four zero bytes, the rectangle, the kind, a length byte and the data, padded
// to an even size. "OK" takes 16 bytes, and "abc" takes 17 and is padded to 18. The length is a
// single byte, so the data may not exceed 255 bytes.
void AddItem(BigEndianWriter& ioWriter, UInt8 inType, Rect inRect, std::string_view inData)
{
    ioWriter.Write<UInt32>(0).Write<Rect>(inRect).Write<UInt8>(inType).Write<UInt8>(inData.size());
    ioWriter.WriteBytes(inData.data(), inData.size()).Align(2);
}

std::vector<UInt8> ItemBytes()
{
    BigEndianWriter writer;
    // An item list stores its count less one, so 5 stands for the six items added below; change it
    // with them.
    writer.Write<SInt16>(5);
    AddItem(writer, kButtonItemKind, { 120, 240, 140, 300 }, "OK");
    AddItem(writer, kStaticTextItemKind, { 10, 10, 26, 300 }, "Name ^0:");
    AddItem(writer, kEditTextItemKind, { 40, 10, 56, 300 }, "abc");
    AddItem(writer, kIconItemKind, { 70, 10, 102, 42 }, std::string_view("\0\2", 2));
    // The data is a big-endian resource ID: 0x0082 is 130, the same as kControlID.
    AddItem(writer, kResourceControlItemKind, { 70, 60, 90, 200 }, std::string_view("\0\x82", 2));
    AddItem(writer, kUserItemKind, { 100, 60, 110, 200 }, {});
    return writer.Take();
}

std::vector<UInt8> ItemColorBytes()
{
    BigEndianWriter writer;
    writer.Write<UInt16>(0).Write<UInt16>(24).Write<UInt16>(0x0007).Write<UInt16>(24).Write<UInt16>(0x8015);
    writer.Write<UInt16>(44).WriteZeros(8);
    writer.Write<SInt16>(3).Write<SInt16>(0x0100).Write<SInt16>(2).Write<RGBColor>({}).Write<RGBColor>({});
    writer.Write<SInt16>(0);
    writer.Write<SInt16>(64).Write<SInt16>(0).Write<SInt16>(2).WriteZeros(14);
    writer.Write<UInt8>(4).WriteBytes("Sans", 4);
    return writer.Take();
}

std::vector<UInt8> FontTableBytes()
{
    BigEndianWriter writer;
    writer.Write<SInt16>(0).Write<SInt16>(2).Write<SInt16>(1);
    writer.Write<SInt16>(0x0201).Write<SInt16>(0).Write<SInt16>(12).Write<SInt16>(1).Write<SInt16>(0).Write<SInt16>(0);
    writer.Write<RGBColor>({}).Write<RGBColor>({}).Write<UInt8>(4).WriteBytes("Sans", 4).Write<SInt16>(0);
    return writer.Take();
}

std::vector<UInt8> ControlBytes()
{
    BigEndianWriter writer;
    // The maximum is stored ahead of the minimum: the value 0 is followed by 1 and then 0, so the
    // control starts at the low end of its range.
    writer.Write<Rect>({ 0, 0, 20, 120 }).Write<SInt16>(0).Write<UInt16>(0x0100).Write<SInt16>(1).Write<SInt16>(0);
    writer.Write<SInt16>(1).Write<SInt32>(0).Write<UInt8>(5).WriteBytes("Check", 5);
    return writer.Take();
}

std::vector<UInt8> ColorTableBytes()
{
    BigEndianWriter writer;
    // A colour table too stores its last index, here 1 for two entries.
    writer.Write<UInt32>(0).Write<UInt16>(0).Write<SInt16>(1);
    writer.Write<UInt16>(0).Write<RGBColor>({ 0xEEEE, 0xEEEE, 0xFFFF }).Write<UInt16>(1).Write<RGBColor>({});
    return writer.Take();
}

void Run(ByteSpan inInput)
{
    const auto parts = SplitInput(inInput, 7);
    // Declared before the dialog is made, so the file outlives it and its resources can still be
    // found while the dialog is drawn and disposed of.
    const ResourceFileScope file({ EntryOf('DLOG', kDialogID, parts[0]), EntryOf('dlgx', kDialogID, parts[1]),
        EntryOf('dctb', kDialogID, parts[2]), EntryOf('DITL', kItemsID, parts[3]), EntryOf('ictb', kItemsID, parts[4]),
        EntryOf('dftb', kItemsID, parts[5]), EntryOf('CNTL', kControlID, parts[6]) });
    // The window pointer of -1 asks for a place in front of all other windows.
    const DialogRef dialog = GetNewDialog(kDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    if (dialog == nullptr)
        return;
    DrawDialog(dialog);
    AutoSizeDialog(dialog);
    Rect rect {};
    // Dialog items are numbered from one. The bound comes from the list as it was loaded, not from
    // the input directly.
    for (const DialogItemIndex item : Through<DialogItemIndex>(1, CountDITL(dialog) + 1)) {
        DialogItemType type = 0;
        Handle handle = nullptr;
        GetDialogItem(dialog, item, &type, &handle, &rect);
    }
    DisposeDialog(dialog);
}

// The first seed has a colour table and item colours but an empty extension; the second has an
// extension with two flags set and leaves both colour parts empty.
std::vector<std::vector<UInt8>> Seeds()
{
    BigEndianWriter extension;
    extension.Write<SInt16>(0).Write<UInt32>(kDialogFlagsUseThemeBackground | kDialogFlagsUseControlHierarchy);
    return {
        JoinParts({ DialogBytes(1, "Hi", 0x300A), {}, ColorTableBytes(), ItemBytes(), ItemColorBytes(),
            FontTableBytes(), ControlBytes() }),
        JoinParts(
            { DialogBytes(5, "Odd", 0), extension.Take(), {}, ItemBytes(), {}, FontTableBytes(), ControlBytes() }),
    };
}

}

PLEXA_FUZZ_TARGET(DialogTemplate, Run, Seeds);
