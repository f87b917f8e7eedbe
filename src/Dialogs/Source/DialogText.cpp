// Text items: the open edit field and the shared edit record, item text in and out, and item text styles.
#include "Dialogs/DialogText.h"

#include "Support/ByteStream.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Fonts.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaText.h>
#include <Plexa/Controls.h>
#include <Plexa/ThemeElements.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr OSType kTextDataTag = 'text';
constexpr OSType kSelectionDataTag = 'sele';
constexpr size_t kItemStyleEntrySize = 4;
constexpr SInt16 kFocusRingOutset = 2;
constexpr SInt16 kOneLineSlack = 2;
constexpr size_t kLargestItemText = 255;
constexpr unsigned kSelectionStartShift = 16;
constexpr UInt32 kSelectionEndMask = 0xFFFF;
constexpr UInt32 kSelectionEndKept = 0x7FFF;

SInt16 SelectionStart(UInt32 inSelection)
{
    return static_cast<SInt16>(inSelection >> kSelectionStartShift);
}

SInt16 SelectionEnd(UInt32 inSelection)
{
    return static_cast<SInt16>(inSelection & kSelectionEndMask);
}

/// Whether the item's view was given the keyboard focus.
bool FocusItemView(_DialogRec* inDialog, const DialogItem& inItem)
{
    return inItem.View() != nullptr
        && SetKeyboardFocus(inDialog->GetWindow(), inItem.View(), kControlFocusNextPart) == noErr;
}

bool IsTextKind(UInt8 inKind)
{
    return inKind == kDialogItemStaticText || inKind == kDialogItemEditText;
}

void CloseOpenPlainField(_DialogRec* inDialog)
{
    const SInt16 field = inDialog->GetEditField();
    DialogItem* item = inDialog->GetItemPtr(field);
    TEHandle record = inDialog->GetTEHandle();
    if (item == nullptr || record == nullptr)
        return;
    {
        const ItemTextStyle style(inDialog, field);
        const Rect dest = (**record).destRect, view = (**record).viewRect;
        TEScroll(static_cast<SInt16>(-(dest.left - view.left)), static_cast<SInt16>(-(dest.top - view.top)), record);
        TEDeactivate(record);
    }
    if (inDialog->IsDialogThemeSavvy()) {
        DrawFocusRing(inDialog, item->rect, false);
        DrawEditTextFrame(inDialog, *item);
    }
}

void OpenPlainField(_DialogRec* inDialog)
{
    const SInt16 field = inDialog->GetEditField();
    DialogItem* item = inDialog->GetItemPtr(field);
    if (item == nullptr || inDialog->GetTEHandle() == nullptr)
        return;
    {
        const ItemTextStyle style(inDialog, field);
        TEActivate(inDialog->GetTEHandle());
    }
    if (inDialog->IsDialogThemeSavvy() && IsWindowHilited(inDialog->GetWindow()))
        DrawFocusRing(inDialog, item->rect, true);
}

void ChangeViewField(_DialogRec* inDialog, UInt32 inSelection, SInt16 inIndex, DialogItem* inItem)
{
    const WindowRef window = inDialog->GetWindow();
    if (inIndex != inDialog->GetEditField()) {
        ControlRef focused = nullptr;
        if (GetKeyboardFocus(window, &focused) == noErr && focused != nullptr)
            SetKeyboardFocus(window, focused, kControlNoPart);
        if (inIndex != -1)
            inDialog->SetEditField(inItem != nullptr && FocusItemView(inDialog, *inItem) ? inIndex : SInt16 { -1 });
        else
            inDialog->SetEditField(-1);
    }
    DialogItem* field = inDialog->GetItemPtr(inDialog->GetEditField());
    if (field == nullptr || inSelection == kKeepSelection || field->View() == nullptr)
        return;
    const SInt16 selection[] = { SelectionStart(inSelection), SelectionEnd(inSelection) };
    SetControlData(field->View(), kControlNoPart, kSelectionDataTag, sizeof(selection), selection);
    DrawItemViewNow(inDialog, field->View());
}

void CopyHandleText(Handle inText, Str255 outText)
{
    const size_t length = std::min<size_t>(static_cast<size_t>(GetHandleSize(inText)), kLargestItemText);
    if (length > 0)
        std::memcpy(outText + 1, *inText, length);
    outText[0] = static_cast<UInt8>(length);
}

void ReplaceHandleText(Handle ioText, ConstStr255Param inText)
{
    SetHandleSize(ioText, inText[0]);
    if (MemError() == noErr && inText[0] > 0)
        std::memcpy(*ioText, inText + 1, inText[0]);
}

}

void DrawFocusRing(_DialogRec* inDialog, const Rect& inItemRect, bool inShown)
{
    (void)inDialog;
    Rect ring = inItemRect;
    InsetRect(&ring, -kFocusRingOutset, -kFocusRingOutset);
    DrawThemeFocusRect(&ring, inShown);
}

void SetUpTextField(_DialogRec* inDialog, bool inChangeField)
{
    if (inDialog->GetEditField() >= 0 || inDialog->GetItems() == nullptr || inDialog->SetupHeld())
        return;
    if (inDialog->ItemsAreControls()) {
        ControlRef focused = nullptr;
        if (GetKeyboardFocus(inDialog->GetWindow(), &focused) == noErr && focused != nullptr)
            return;
    }
    const SavedPort port(inDialog->GetPort());
    for (SInt16 index = 0; index < inDialog->CountItems(); ++index) {
        DialogItem* item = inDialog->GetItemPtr(index);
        if ((item->type & kDialogItemEditText) == 0 || !IsItemVisible(*item, true))
            continue;
        if (inDialog->ItemsAreControls()) {
            if (FocusItemView(inDialog, *item))
                inDialog->SetEditField(index);
        } else if (inChangeField) {
            ChangeField(inDialog, kKeepSelection, index, item);
        } else {
            SetUpField(inDialog, kKeepSelection, index, item);
        }
        return;
    }
}

void SetUpField(_DialogRec* inDialog, UInt32 inSelection, SInt16 inIndex, DialogItem* inItem)
{
    inDialog->SetEditField(inIndex);
    TEHandle record = inDialog->GetTEHandle();
    if (inIndex < 0 || inItem == nullptr || inItem->handle == nullptr || record == nullptr)
        return;
    (**record).hText = inItem->AsHandle();
    if (inSelection != kKeepSelection) {
        (**record).selStart = SelectionStart(inSelection);
        (**record).selEnd = SelectionEnd(inSelection);
    }
    const Rect box = inItem->rect;
    (**record).destRect = (**record).viewRect = box;
    (**record).clickLoc = -1;
    const SInt16 width = static_cast<SInt16>(box.right - box.left);
    const bool oneLine = box.bottom <= box.top + (**record).lineHeight + kOneLineSlack;
    if (oneLine && GetSysDirection() == 0) {
        const SInt16 just = (**record).just;
        if (just == teFlushRight)
            (**record).destRect.left = static_cast<SInt16>((**record).destRect.left - width);
        else if (just == teFlushDefault || just == teFlushLeft)
            (**record).destRect.right = static_cast<SInt16>((**record).destRect.right + width);
    }
    const ItemTextStyle style(inDialog, inIndex);
    TEAutoView(true, record);
    TECalText(record);
}

void ChangeField(_DialogRec* inDialog, UInt32 inSelection, SInt16 inIndex, DialogItem* inItem)
{
    if (inDialog->ItemsAreControls()) {
        ChangeViewField(inDialog, inSelection, inIndex, inItem);
        return;
    }
    if (inDialog->GetEditField() >= 0)
        CloseOpenPlainField(inDialog);
    SetUpField(inDialog, inSelection, inIndex, inItem);
    if (inDialog->GetEditField() >= 0)
        OpenPlainField(inDialog);
}

bool FindDialogForHandle(const void* inHandle, _DialogRec** outDialog, SInt16* outIndex)
{
    for (WindowRef window = GetWindowList(); window != nullptr; window = GetNextWindow(window)) {
        if (!IsDialogKind(window))
            continue;
        _DialogRec* dialog = GetPrivateDialogRefFromWindowRef(window);
        if (dialog == nullptr || dialog->GetItems() == nullptr)
            continue;
        if (GetItemPtrByHandle(dialog, inHandle, outIndex) != nullptr) {
            *outDialog = dialog;
            return true;
        }
    }
    return false;
}

void GetDialogItemText(Handle inItem, Str255 outText)
try {
    if (!PX_CHECK_AS(inItem != nullptr, "item != nil", "nilHandle", "Passed nil handle into GetDialogItemText")
        || !PX_CHECK_AS(outText != nullptr, "text != nil", "nilText", "Passed nil text pointer into GetDialogItemText"))
        return;
    _DialogRec* dialog = nullptr;
    SInt16 index = -1;
    if (!FindDialogForHandle(inItem, &dialog, &index) || !dialog->ItemsAreControls()) {
        CopyHandleText(inItem, outText);
        return;
    }
    const DialogItem* item = dialog->GetItemPtr(index);
    if (!IsTextKind(item->Kind()))
        return;
    Size size = 0;
    if (GetControlData(item->View(), kControlNoPart, kTextDataTag, kLargestItemText, outText + 1, &size) == noErr)
        outText[0] = static_cast<UInt8>(std::clamp<Size>(size, 0, kLargestItemText));
}
PX_CATCH()

void SetDialogItemText(Handle inItem, ConstStr255Param inText)
try {
    if (!PX_CHECK_AS(inItem != nullptr, "item != nil", "nilHandle", "Passed nil handle into SetDialogItemText")
        || !PX_CHECK_AS(inText != nullptr, "text != nil", "nilText", "Passed nil text pointer into SetDialogItemText"))
        return;
    _DialogRec* dialog = nullptr;
    SInt16 index = -1;
    if (!FindDialogForHandle(inItem, &dialog, &index)) {
        ReplaceHandleText(inItem, inText);
        return;
    }
    const SavedPort port(dialog->GetPort());
    SetUpTextField(dialog, true);
    DialogItem* item = dialog->GetItemPtr(index);
    if (dialog->ItemsAreControls()) {
        if (!PX_CHECK_MESSAGE(
                IsTextKind(item->Kind()), "", "DialogManager: Tried to set text on a non-edit or static text"))
            return;
        SetControlData(item->View(), kControlNoPart, kTextDataTag, inText[0], inText + 1);
        DrawItemViewNow(dialog, item->View());
        return;
    }
    PX_CHECK_MESSAGE(IsTextKind(item->Kind()), "", "SetDialogItemText: called on a non-text item!");
    ReplaceHandleText(inItem, inText);
    if (dialog->GetEditField() == index && dialog->GetTEHandle() != nullptr) {
        const ItemTextStyle style(dialog, index);
        TECalText(dialog->GetTEHandle());
    }
    if (IsWindowVisible(dialog->GetWindow())) {
        DrawOrUpdateItem(dialog, index, *item, nullptr);
        ValidWindowRect(dialog->GetWindow(), &item->rect);
    }
}
PX_CATCH()

void SelectDialogItemText(DialogRef inDialog, DialogItemIndex inItem, SInt16 inStart, SInt16 inEnd)
try {
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    if (!PX_CHECK_AS(
            dialog != nullptr, "inDialogPtr != nil", "nilDialogPtr", "Passed nil dialog into SelectDialogItemText")
        || !PX_CHECK_AS(
            inItem > 0, "itemNo > 0", "invalidItemNo", "Passed invalid item number into SelectDialogItemText"))
        return;
    const SavedPort port(dialog->GetPort());
    if (dialog->GetItems() == nullptr)
        return;
    const SInt16 index = static_cast<SInt16>(inItem - 1);
    DialogItem* itemPtr = dialog->GetItemPtr(index);
    if (!PX_CHECK_AS(
            itemPtr != nullptr, "itemPtr", "invalidItemNo2", "Passed invalid item number into SelectDialogItemText")
        || !PX_CHECK_AS(itemPtr->Kind() == kDialogItemEditText, "IsEditText( itemPtr )", "invalidItemNo2",
            "Passed a non-edit text item into SelectDIalogItemText"))
        return;
    const UInt32 selection = static_cast<UInt32>(static_cast<UInt16>(inStart)) << kSelectionStartShift
        | (static_cast<UInt32>(static_cast<UInt16>(inEnd)) & kSelectionEndKept);
    ChangeField(dialog, selection, index, itemPtr);
}
PX_CATCH()

std::optional<ItemStyleEntry> ReadItemStyleEntry(Handle inTable, SInt16 inIndex)
{
    if (inTable == nullptr || *inTable == nullptr || inIndex < 0)
        return std::nullopt;
    const size_t size = static_cast<size_t>(GetHandleSize(inTable));
    BigEndianReader reader(*inTable, size);
    reader.Seek(static_cast<size_t>(inIndex) * kItemStyleEntrySize);
    ItemStyleEntry entry;
    entry.flags = reader.Read<UInt16>();
    reader.Seek(reader.Read<UInt16>());
    entry.font = reader.Read<SInt16>();
    // The style is a byte, and a filler byte follows it.
    entry.face = reader.Read<UInt8>();
    reader.Skip(1);
    entry.size = reader.Read<SInt16>();
    entry.foreColor = reader.Read<RGBColor>();
    entry.backColor = reader.Read<RGBColor>();
    entry.mode = reader.Read<SInt16>();
    if (!reader.Ok())
        return std::nullopt;
    if ((entry.flags & kItemStyleFont) != 0 && (entry.flags & kItemStyleFontByName) != 0) {
        BigEndianReader name(*inTable, size);
        name.Seek(static_cast<UInt16>(entry.font));
        Str255 fontName {};
        name.ReadCountedString(fontName);
        if (!name.Ok())
            return std::nullopt;
        GetFNum(fontName, &entry.font);
    }
    return entry;
}

void SavePortInfo(_DialogRec* inDialog, GrafPortInfo* outInfo)
{
    GrafPtr port = nullptr;
    GetPort(&port);
    GetColorAndPenState(&outInfo->state);
    outInfo->portFont = GetPortTextFont(port);
    outInfo->portFace = GetPortTextFace(port);
    outInfo->portMode = GetPortTextMode(port);
    outInfo->portSize = GetPortTextSize(port);
    if (TEHandle record = inDialog->GetTEHandle()) {
        outInfo->textFont = (**record).txFont;
        outInfo->textFace = (**record).txFace;
        outInfo->textMode = (**record).txMode;
        outInfo->textSize = (**record).txSize;
    }
}

void RestorePortInfo(_DialogRec* inDialog, GrafPortInfo* ioInfo, bool inUseCurrentBackground)
{
    if (inUseCurrentBackground) {
        ColorPenState current {};
        GetColorAndPenState(&current);
        ioInfo->state.bkPixPat = current.bkPixPat;
        ioInfo->state.bkPat = current.bkPat;
    }
    SetColorAndPenState(&ioInfo->state);
    TextFont(ioInfo->portFont);
    TextFace(ioInfo->portFace);
    TextMode(ioInfo->portMode);
    TextSize(ioInfo->portSize);
    if (TEHandle record = inDialog->GetTEHandle()) {
        (**record).txFont = ioInfo->textFont;
        (**record).txFace = static_cast<Style>(ioInfo->textFace);
        (**record).txMode = ioInfo->textMode;
        (**record).txSize = ioInfo->textSize;
    }
}

void SetUpTextAttributes(_DialogRec* inDialog, SInt16 inIndex, GrafPortInfo* outInfo)
{
    SavePortInfo(inDialog, outInfo);
    TEHandle record = inDialog->GetTEHandle();
    bool foreGiven = false, backGiven = false;
    if (const auto entry = ReadItemStyleEntry(inDialog->GetItemColorTable(), inIndex)) {
        GrafPtr port = nullptr;
        GetPort(&port);
        if ((entry->flags & kItemStyleFont) != 0) {
            TextFont(entry->font);
            if (record != nullptr)
                (**record).txFont = entry->font;
        }
        if ((entry->flags & kItemStyleFace) != 0) {
            TextFace(entry->face);
            if (record != nullptr)
                (**record).txFace = static_cast<Style>(entry->face);
        }
        if ((entry->flags & kItemStyleSize) != 0) {
            SInt16 size = entry->size;
            if ((entry->flags & kItemStyleRelativeSize) != 0) {
                const SInt16 current = GetPortTextSize(port);
                size = static_cast<SInt16>(size + (current != 0 ? current : GetDefFontSize()));
            }
            // No size is below 0, the default; -1 in the edit record would mark it as one with styles.
            size = std::max<SInt16>(size, 0);
            TextSize(size);
            if (record != nullptr)
                (**record).txSize = size;
        }
        if ((entry->flags & kItemStyleMode) != 0) {
            TextMode(entry->mode);
            if (record != nullptr)
                (**record).txMode = entry->mode;
        }
        if ((entry->flags & kItemStyleForeColor) != 0) {
            RGBForeColor(&entry->foreColor);
            foreGiven = true;
        }
        if ((entry->flags & kItemStyleBackColor) != 0) {
            RGBBackColor(&entry->backColor);
            backGiven = true;
        }
    }
    if (!inDialog->IsDialogThemeSavvy())
        return;
    const DialogItem* item = inDialog->GetItemPtr(inIndex);
    if (item == nullptr)
        return;
    if (item->Kind() == kDialogItemEditText)
        NormalizeColorAndPen();
    else if (item->Kind() == kDialogItemStaticText && !(foreGiven && backGiven))
        ApplyDialogBrushes(inDialog, item->rect, !foreGiven, !backGiven);
}

void RestoreTextAttributes(_DialogRec* inDialog, GrafPortInfo* ioInfo)
{
    RestorePortInfo(inDialog, ioInfo, false);
}
