// An alert from its 'ALRT' resource with the 'alrx' and 'actb' of the same ID and its item list, made as the alert
// calls make it and disposed of without being run; and an item list of outside bytes walked for its rectangles and
// appended to a dialog.

#include "FuzzTarget.h"

#include "Dialogs/DialogCreation.h"

namespace {

// Sends one input of four parts down two paths. The last part, the item list, is first used by
// itself as a handle, without any resource file. Then all four parts become resources, from which
// the alert's template is loaded and a dialog created. The alert refers to its item list by ID, so
// AlertBytes and Run share kItemsID, and each seed must join its parts in the order in which Run
// takes them.
constexpr ResID kAlertID = 128;
constexpr ResID kItemsID = 129;

std::vector<UInt8> AlertBytes(UInt16 inStages, UInt16 inPosition)
{
    BigEndianWriter writer;
    writer.Write<Rect>({ 60, 60, 160, 380 }).Write<SInt16>(kItemsID).Write<UInt16>(inStages).Write<UInt16>(inPosition);
    return writer.Take();
}

std::vector<UInt8> ExtensionBytes(SInt16 inVersion, std::string_view inTitle)
{
    BigEndianWriter writer;
    writer.Write<SInt16>(inVersion).Write<UInt32>(0x05).Write<UInt32>(3).Write<UInt8>(1).Write<UInt8>(0);
    // Only version 0 has these 16 bytes between the fixed fields and the title.
    if (inVersion == 0)
        writer.WriteZeros(16);
    writer.Write<UInt8>(inTitle.size()).WriteBytes(inTitle.data(), inTitle.size());
    return writer.Take();
}

std::vector<UInt8> ItemBytes()
{
    BigEndianWriter writer;
    // An item list starts with its number of items less one, so 1 stands for the two items here.
    writer.Write<SInt16>(1);
    writer.Write<UInt32>(0).Write<Rect>({ 60, 240, 80, 300 }).Write<UInt8>(kButtonItemKind).Write<UInt8>(2);
    writer.WriteBytes("OK", 2);
    writer.Write<UInt32>(0).Write<Rect>({ 10, 60, 40, 300 }).Write<UInt8>(kStaticTextItemKind).Write<UInt8>(3);
    writer.WriteBytes("Sure", 3).Align(2);
    return writer.Take();
}

void Run(ByteSpan inInput)
{
    const auto parts = SplitInput(inInput, 4);
    Handle loose = nullptr;
    PtrToHand(parts[3].data(), &loose, static_cast<Size>(parts[3].size()));
    // Item numbers start at 1. The seeds' lists hold two items, so 3 and 4 ask past their end.
    for (DialogItemIndex item = 1; loose != nullptr && item <= 4; ++item) {
        Rect rect {};
        GetDITLItemRectangle(loose, item, &rect);
    }
    const Rect bounds { 60, 60, 160, 380 };
    if (const DialogRef dialog =
            NewDialog(nullptr, &bounds, nullptr, false, 1, reinterpret_cast<WindowRef>(-1), false, 0, nullptr)) {
        AppendDITL(dialog, loose, kDITLAppendBottom);
        DrawDialog(dialog);
        // Passing the full count takes every item out again before the dialog is disposed of.
        ShortenDITL(dialog, CountDITL(dialog));
        DisposeDialog(dialog);
    }
    DisposeHandle(loose);

    const ResourceFileScope file({ EntryOf('ALRT', kAlertID, parts[0]), EntryOf('alrx', kAlertID, parts[1]),
        EntryOf('actb', kAlertID, parts[2]), EntryOf('DITL', kItemsID, parts[3]) });
    AlertInfo info {};
    if (GetAlertTemplateAndColors(kAlertID, info) == noErr) {
        const DialogCreationRequest request { info.alert.boundsRect, info.extension.title, false, 1,
            reinterpret_cast<WindowRef>(-1), false, static_cast<PxRefCon>(info.extension.refCon), info.extension.flags,
            true, info.alert.autoPosition };
        if (_DialogRec* dialog = CreateDialog(request, info.parts)) {
            DrawDialog(dialog->GetDialogPtr());
            DisposeDialog(dialog->GetDialogPtr());
        }
    }
    // This stands outside the condition, so it also runs when the template fails to load or no
    // dialog is made.
    DisposeDialogParts(info.parts);
}

std::vector<std::vector<UInt8>> Seeds()
{
    return {
        JoinParts({ AlertBytes(0x4444, 0x700A), ExtensionBytes(0, "Alert"), {}, ItemBytes() }),
        JoinParts({ AlertBytes(0x8421, 0), ExtensionBytes(1, "Title"), {}, ItemBytes() }),
        JoinParts({ AlertBytes(0x0000, 0), {}, {}, ItemBytes() }),
    };
}

}

PLEXA_FUZZ_TARGET(AlertTemplate, Run, Seeds);
