// Growing and shrinking a dialog's item list: appending a list, cutting items from the end, inserting and removing.
#include "Dialogs/DialogRecord.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Source/WindowBounds.h"

#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Plexa/Controls.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowPainting.h>

#include <algorithm>

namespace {

constexpr ResType kItemListType = 'DITL';
constexpr ResType kFontTableType = 'dftb';
constexpr SInt16 kAppendOverlay = 0, kAppendRight = 1, kAppendBelow = 2;
constexpr SInt16 kGrowthMargin = 5;
constexpr SInt16 kSelectAllEnd = 32767;

/// Where the new items' own coordinates start, by method.
Point AppendOffset(_DialogRec* inDialog, const Rect& inPort, SInt16 inMethod)
{
    if (inMethod < 0) {
        const DialogItem* anchor = inDialog->GetItemPtr(static_cast<SInt16>(-inMethod - 1));
        PX_CHECK_AS(anchor != nullptr, "itemPtr", "invalidAppendItem");
        return anchor != nullptr ? Point { anchor->rect.top, anchor->rect.left } : Point { inPort.top, inPort.left };
    }
    switch (inMethod) {
    case kAppendRight: return { inPort.top, inPort.right };
    case kAppendBelow: return { inPort.bottom, inPort.left };
    case kAppendOverlay:
    default: return { inPort.top, inPort.left };
    }
}

/// The port's bounds grown to hold the new items where the offset puts them, with a margin where they pass its edge.
Rect GrownBounds(const Rect& inPort, const DialogItemList& inAdded, Point inOffset)
{
    Rect grown = inPort;
    for (const DialogItem& item : inAdded) {
        Rect placed = item.rect;
        OffsetRect(&placed, inOffset.h, inOffset.v);
        UnionRect(&placed, &grown, &grown);
    }
    if (grown.bottom > inPort.bottom)
        grown.bottom = static_cast<SInt16>(grown.bottom + kGrowthMargin);
    if (grown.right > inPort.right)
        grown.right = static_cast<SInt16>(grown.right + kGrowthMargin);
    return grown;
}

/// A locked list cannot grow, as growing may move the items that its walk holds.
bool CanGrow(const _DialogRec* inDialog)
{
    return !inDialog->GetItemsLocked();
}

/// Opens the first visible edit field when none is open; true when one was opened.
bool ReopenField(_DialogRec* inDialog)
{
    if (inDialog->GetEditField() >= 0)
        return false;
    SetUpTextField(inDialog, false);
    return inDialog->GetEditField() >= 0;
}

OSErr AppendDITLCommon(_DialogRec* inDialog, Handle inItems, Handle inFontTable, SInt16 inMethod)
{
    PX_REQUIRE_AS(inItems != NULL, "theDITL != NULL", "InvalidDITLHandle", OSErr { paramErr });
    const SavedPort port(inDialog->GetPort());
    HidePen();
    const ScopeExit showPen([] { ShowPen(); });
    const Rect portBounds = BoundsOf(inDialog->GetPort());
    const Point offset = AppendOffset(inDialog, portBounds, inMethod);

    std::unique_ptr<DialogItemList> added =
        ParseItemList(*inItems, inItems != nullptr ? static_cast<size_t>(GetHandleSize(inItems)) : 0);
    const OSErr err = added == nullptr ? OSErr { paramErr }
        : CanGrow(inDialog)            ? OSErr { noErr }
                                       : OSErr { memFullErr };
    PX_REQUIRE_AS(err == 0, "err == 0 ", "PtrAndHandFailed", err);
    PX_REQUIRE_AS(HasRoomForItems(inDialog, added->size()), "numItems <= 32767", "TooManyItems", OSErr { paramErr });
    const Rect dialogRect = GrownBounds(portBounds, *added, offset);
    PX_REQUIRE_AS(CanWindowHaveContentSize(inDialog->GetWindow(), MakePoint(dialogRect.right, dialogRect.bottom)),
        "the window can hold the items", "DialogTooLarge", OSErr { memFullErr });
    inDialog->CreateDefaultItems();
    DialogItemList& list = *inDialog->GetItems();
    const auto firstNew = static_cast<SInt16>(list.size());
    list.insert(list.end(), std::make_move_iterator(added->begin()), std::make_move_iterator(added->end()));

    const LockedDITL locked(inDialog);
    for (SInt16 index = firstNew; index < inDialog->CountItems(); ++index) {
        DialogItem& item = *inDialog->GetItemPtr(index);
        OffsetRect(&item.rect, offset.h, offset.v);
        InitializeItem(inDialog, index, item, firstNew);
        const Rect area = GetAdjustedRect(inDialog, index, item);
        InvalWindowRect(inDialog->GetWindow(), &area);
    }
    if (inFontTable != nullptr)
        ApplyFontTable(inDialog, inFontTable, firstNew);
    if (dialogRect.bottom != portBounds.bottom || dialogRect.right != portBounds.right)
        SizeWindow(inDialog->GetWindow(), dialogRect.right, dialogRect.bottom, false);
    if (ReopenField(inDialog)) {
        const SInt16 field = inDialog->GetEditField();
        SelectDialogItemText(inDialog->GetDialogPtr(), static_cast<DialogItemIndex>(field + 1), 0, kSelectAllEnd);
        const Rect area = GetAdjustedRect(inDialog, field, *inDialog->GetItemPtr(field));
        InvalWindowRect(inDialog->GetWindow(), &area);
    }
    return noErr;
}

/// Closes the open field when it lies in the range; true when it did.
bool CloseFieldInRange(_DialogRec* inDialog, SInt16 inFirst, SInt16 inLast)
{
    const SInt16 field = inDialog->GetEditField();
    if (field < inFirst || field > inLast)
        return false;
    ChangeField(inDialog, 0, -1, nullptr);
    return true;
}

void DisposeRange(_DialogRec* inDialog, SInt16 inFirst, SInt16 inLast)
{
    const LockedDITL locked(inDialog);
    for (SInt16 index = inFirst; index <= inLast; ++index)
        DisposeItem(inDialog, index, *inDialog->GetItemPtr(index), kDisposeItemShortening);
}

}

void AppendDITL(DialogRef inDialog, Handle inItems, DITLMethod inMethod)
try {
    if (_DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog))
        AppendDITLCommon(dialog, inItems, nullptr, inMethod);
}
PX_CATCH()

OSErr AppendDialogItemList(DialogRef inDialog, SInt16 inItemsID, DITLMethod inMethod)
try {
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    PX_REQUIRE(dialog != NULL, "invalidDialog", OSErr { paramErr });
    Handle items = GetResource(kItemListType, inItemsID);
    if (items == nullptr)
        return resNotFound;
    if (*items == nullptr)
        LoadResource(items);
    return AppendDITLCommon(dialog, items, GetResource(kFontTableType, inItemsID), inMethod);
}
PX_CATCH(memFullErr)

void ShortenDITL(DialogRef inDialog, DialogItemIndex inNumberItems)
try {
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    if (dialog == nullptr || inNumberItems <= 0 || dialog->GetItems() == nullptr)
        return;
    const SavedPort port(dialog->GetPort());
    const auto last = static_cast<SInt16>(dialog->CountItems() - 1);
    const auto first = static_cast<SInt16>(std::max(0, last - inNumberItems + 1));
    const bool closed = CloseFieldInRange(dialog, first, last);
    DisposeRange(dialog, first, last);
    SetDITLCount(dialog, first);
    if (closed)
        ReopenField(dialog);
}
PX_CATCH()

OSStatus InsertDialogItem(
    DialogRef inDialog, DialogItemIndex inAfterItem, DialogItemType inType, Handle inHandle, const Rect* inBox)
try {
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    PX_REQUIRE(dialog != NULL, "invalidDialog", OSStatus { paramErr });
    PX_REQUIRE_AS(inAfterItem >= 0, "afterItem >= 0", "invalidAfterItem", OSStatus { paramErr });
    PX_REQUIRE_AS(inBox != NULL, "box != NULL", "invalidBox", OSStatus { paramErr });
    PX_REQUIRE_AS(!dialog->ItemsAreControls() || IsValidControlHandle(reinterpret_cast<ControlRef>(inHandle)),
        "IsValidControlHandle((ControlHandle) itemHandle)", "invalidControlItem", OSStatus { paramErr });
    PX_REQUIRE_AS(CanGrow(dialog), "err == 0 ", "SetHandleSizeFailed", OSStatus { memFullErr });
    PX_REQUIRE_AS(HasRoomForItems(dialog, 1), "numItems <= 32767", "TooManyItems", OSStatus { paramErr });
    dialog->CreateDefaultItems();
    DialogItemList& list = *dialog->GetItems();
    const auto index = static_cast<SInt16>(std::min<size_t>(static_cast<size_t>(inAfterItem), list.size()));
    DialogItem item;
    item.handle = inHandle;
    item.rect = *inBox;
    item.type = static_cast<UInt8>(inType);
    list.insert(list.begin() + index, std::move(item));
    if (dialog->GetEditField() >= index)
        dialog->SetEditField(static_cast<SInt16>(dialog->GetEditField() + 1));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RemoveDialogItems(
    DialogRef inDialog, DialogItemIndex inItemNo, DialogItemIndex inAmountToRemove, Boolean inDisposeItemData)
try {
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    PX_REQUIRE(dialog != NULL, "noDialogPtr", OSStatus { paramErr });
    PX_REQUIRE_AS(inItemNo > 0, "firstItemToRemove > 0", "invalidItemNo", OSStatus { paramErr });
    PX_REQUIRE_AS(inAmountToRemove > 0, "amountToRemove > 0", "invalidAmountToRemove", OSStatus { paramErr });
    if (dialog->GetItems() == nullptr || inItemNo > dialog->CountItems())
        return noErr;
    const SavedPort port(dialog->GetPort());
    const auto first = static_cast<SInt16>(inItemNo - 1);
    const auto last = static_cast<SInt16>(std::min(first + inAmountToRemove - 1, dialog->CountItems() - 1));
    const auto removed = static_cast<SInt16>(last - first + 1);
    const bool closed = CloseFieldInRange(dialog, first, last);
    if (inDisposeItemData)
        DisposeRange(dialog, first, last);
    DialogItemList& list = *dialog->GetItems();
    list.erase(list.begin() + first, list.begin() + last + 1);
    if (dialog->GetEditField() > last)
        dialog->SetEditField(static_cast<SInt16>(dialog->GetEditField() - removed));
    if (closed)
        ReopenField(dialog);
    return noErr;
}
PX_CATCH(memFullErr)
