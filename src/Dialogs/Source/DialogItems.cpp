// The item list of a dialog: reading it from its resource form, walking it, and the calls on one item.
#include "Dialogs/DialogRecord.h"

#include "Support/ByteStream.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/Icons.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Plexa/Controls.h>
#include <Plexa/IconView.h>
#include <Plexa/PictureView.h>
#include <Plexa/TextControls.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

namespace {

/// The fixed part of an item in the resource: its placeholder slot, its rectangle, its type and its data length.
constexpr size_t kResourceItemSlotSize = 4;
constexpr size_t kResourceItemHeaderSize = 14;
constexpr SInt16 kEmptyListCount = -1;
constexpr SInt16 kVisibleOutset = 4;
constexpr SInt16 kFocusedEditOutset = 7;
constexpr SInt16 kThemeEditOutset = 4;
constexpr SInt16 kPlainEditOutset = 3;
constexpr SInt16 kItemOutset = 4;
constexpr Size kSmallestPlainIcon = 128, kLargestPlainIcon = 255;
constexpr ResType kPlainIconType = 'ICON';
constexpr OSType kUserItemDataTag = kControlUserItemDrawProcTag;
constexpr OSType kTextHandleDataTag = 'txth';
constexpr OSType kIconHandleDataTag = 'icnh';
constexpr OSType kPictureHandleDataTag = 'pich';

/// A reference that a compatibility switch turns into no dialog.
_DialogRec* ItemCallRecord(DialogRef inDialog)
{
    static const bool sExpectsWindow = ShouldExpectWindowRefInDialogRefParameter();
    if (sExpectsWindow && IsValidWindowPtr(reinterpret_cast<WindowRef>(inDialog)))
        return nullptr;
    return GetPrivateDialogRefFromPublicDialogRef(inDialog);
}

/// The data tag under which a view of an item that is not a control gives the item's handle.
OSType HandleTagOfKind(UInt8 inKind)
{
    switch (inKind) {
    case kDialogItemUser: return kUserItemDataTag;
    case kDialogItemStaticText:
    case kDialogItemEditText: return kTextHandleDataTag;
    case kDialogItemIcon: return kIconHandleDataTag;
    case kDialogItemPicture: return kPictureHandleDataTag;
    default: return 0;
    }
}

bool IsShortening(PxRefCon inUserData)
{
    return inUserData == kDisposeItemShortening;
}

void DisposeItemView(const DialogItem& inItem)
{
    if (ControlRef view = inItem.View())
        DisposeControl(view);
}

void InvalidateInWindow(_DialogRec* inDialog, const Rect& inRect)
{
    InvalWindowRect(inDialog->GetWindow(), &inRect);
}

}

ControlRef DialogItem::View() const
{
    const auto view = static_cast<ControlRef>(handle);
    return view != nullptr && IsValidControlHandle(view) ? view : nullptr;
}

std::unique_ptr<DialogItemList> ParseItemList(const void* inBytes, size_t inSize)
{
    BigEndianReader reader(inBytes, inSize);
    const SInt16 numItems = reader.Read<SInt16>();
    if (!reader.Ok() || numItems < kEmptyListCount)
        return nullptr;
    const size_t count = static_cast<size_t>(numItems + 1);
    if (count > kLargestItemCount || !reader.Holds(count, kResourceItemHeaderSize))
        return nullptr;
    auto list = std::make_unique<DialogItemList>(count);
    for (DialogItem& item : *list) {
        BigEndianReader fields = reader;
        fields.Skip(kResourceItemSlotSize);
        item.rect = fields.Read<Rect>();
        item.type = fields.Read<UInt8>();
        const ByteSpan data = fields.ReadBytes(fields.Read<UInt8>());
        DoAdvanceDITLPtr(reader);
        if (!reader.Ok())
            return nullptr;
        item.data.assign(data.begin(), data.end());
    }
    return list;
}

bool IsColorIconHandle(Handle inIcon)
{
    const Size size = GetHandleSize(inIcon);
    if (size == 0 || (size >= kSmallestPlainIcon && size <= kLargestPlainIcon))
        return false;
    // An 'ICON' resource that is too large holds a mask or mere extra bytes, never the record of a colour icon.
    if ((HGetState(inIcon) & kHandleIsResourceMask) == 0)
        return true;
    ResID id = 0;
    ResType type = 0;
    GetResInfo(inIcon, &id, &type, nullptr);
    return type != kPlainIconType;
}

bool HasRoomForItems(const _DialogRec* inDialog, size_t inAdded)
{
    return inAdded <= kLargestItemCount - static_cast<size_t>(inDialog->CountItems());
}

void DoAdvanceDITLPtr(BigEndianReader& ioReader)
{
    ioReader.Skip(kResourceItemHeaderSize - sizeof(UInt8));
    ioReader.Skip(ioReader.Read<UInt8>());
    ioReader.Align(sizeof(SInt16));
}

bool LockDITL(_DialogRec* inDialog)
{
    const bool wasLocked = inDialog->GetItemsLocked();
    inDialog->SetItemsLocked(true);
    return wasLocked;
}

void RestoreDITLState(DialogRef inDialog, bool inWasLocked)
{
    if (_DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog))
        dialog->SetItemsLocked(inWasLocked);
}

void SetDITLCount(_DialogRec* inDialog, SInt16 inCount)
{
    DialogItemList* list = inDialog->GetItems();
    if (list != nullptr && inCount >= 0 && static_cast<size_t>(inCount) < list->size())
        list->resize(static_cast<size_t>(inCount));
}

void ForEachDialogItem(
    _DialogRec* inDialog, bool (*inCallback)(_DialogRec*, SInt16, DialogItem&, PxRefCon), PxRefCon inRefCon)
{
    const LockedDITL locked(inDialog);
    for (SInt16 index = 0; index < inDialog->CountItems(); ++index) {
        if (!inCallback(inDialog, index, *inDialog->GetItemPtr(index), inRefCon))
            return;
    }
}

DialogItem* GetItemPtrByHandle(_DialogRec* inDialog, const void* inHandle, SInt16* outIndex)
{
    for (SInt16 index = 0; index < inDialog->CountItems(); ++index) {
        DialogItem* item = inDialog->GetItemPtr(index);
        if (item->handle == inHandle) {
            if (outIndex != nullptr)
                *outIndex = index;
            return item;
        }
    }
    return nullptr;
}

bool IsItemVisible(const DialogItem& inItem, bool inBig)
{
    Rect area = inItem.rect;
    if (inBig)
        InsetRect(&area, -kVisibleOutset, -kVisibleOutset);
    GrafPtr port = nullptr;
    GetPort(&port);
    const Rect bounds = BoundsOf(port);
    Rect common {};
    return SectRect(&area, &bounds, &common);
}

bool IsItemNoEnabled(_DialogRec* inDialog, SInt16 inIndex)
{
    const DialogItem* item = inDialog->GetItemPtr(inIndex);
    return item != nullptr && !item->IsDisabled();
}

Rect GetAdjustedRect(_DialogRec* inDialog, SInt16 inIndex, const DialogItem& inItem)
{
    Rect area = inItem.rect;
    SInt16 outset = kItemOutset;
    if (inItem.Kind() == kDialogItemEditText) {
        if (!inDialog->IsDialogThemeSavvy())
            outset = kPlainEditOutset;
        else
            outset = inDialog->GetEditField() == inIndex ? kFocusedEditOutset : kThemeEditOutset;
    } else if (EmptyRect(&area)) {
        return area;
    }
    InsetRect(&area, -outset, -outset);
    return area;
}

void StandardSetup(_DialogRec* inDialog)
{
    SetUpTextField(inDialog, false);
}

void MoveItemView(ControlRef inView, Point inTopLeft, bool inHidePen)
{
    if (inView == nullptr)
        return;
    if (inHidePen)
        HidePen();
    MoveControl(inView, inTopLeft.h, inTopLeft.v);
    if (inHidePen)
        ShowPen();
}

bool FindItem(_DialogRec* inDialog, Point inPoint, SInt16* outIndex, DialogItem** outItem, ControlRef* outView)
{
    *outView = nullptr;
    if (inDialog->ItemsAreControls()) {
        SInt16 part = 0;
        ControlRef view = FindControlUnderMouse(inPoint, inDialog->GetWindow(), &part);
        *outView = view;
        while (view != nullptr) {
            if (DialogItem* item = GetItemPtrByHandle(inDialog, view, outIndex)) {
                *outItem = item;
                return true;
            }
            ControlRef parent = nullptr;
            if (GetSuperControl(view, &parent) != noErr)
                break;
            view = parent;
        }
        return false;
    }
    *outIndex = -1;
    *outItem = nullptr;
    for (SInt16 index = 0; index < inDialog->CountItems(); ++index) {
        DialogItem* item = inDialog->GetItemPtr(index);
        if (!PtInRect(inPoint, &item->rect))
            continue;
        if (item->IsControlItem()) {
            ControlRef view = nullptr;
            if (FindControl(inPoint, inDialog->GetWindow(), &view) == kControlNoPart)
                return false;
            *outView = view;
        }
        *outIndex = index;
        *outItem = item;
        return true;
    }
    return false;
}

bool DisposeItem(_DialogRec* inDialog, SInt16 inIndex, DialogItem& ioItem, PxRefCon inUserData)
{
    const Rect area = GetAdjustedRect(inDialog, inIndex, ioItem);
    if (!inDialog->ItemsAreControls())
        EraseDialogBackgroundRect(inDialog, area);
    InvalidateInWindow(inDialog, area);
    if (ioItem.handle == nullptr)
        return true;
    const bool controls = inDialog->ItemsAreControls();
    if (IsShortening(inUserData) && controls && ioItem.View() == nullptr) {
        ioItem.handle = nullptr;
        return true;
    }
    switch (ioItem.Kind()) {
    case kDialogItemButton:
    case kDialogItemCheckBox:
    case kDialogItemRadioButton:
    case kDialogItemResourceControl:
        if (IsShortening(inUserData))
            DisposeItemView(ioItem);
        break;
    case kDialogItemIcon:
        if (controls)
            DisposeItemView(ioItem);
        else if (IsColorIconHandle(ioItem.AsHandle()))
            DisposeCIcon(reinterpret_cast<CIconHandle>(ioItem.handle));
        break;
    case kDialogItemEditText:
        if (IsShortening(inUserData))
            HideDialogItem(inDialog->GetDialogPtr(), static_cast<DialogItemIndex>(inIndex + 1));
        [[fallthrough]];
    case kDialogItemStaticText:
        if (ControlRef view = ioItem.View())
            DisposeControl(view);
        else
            DisposeHandle(ioItem.AsHandle());
        break;
    case kDialogItemPicture:
    case kDialogItemUser:
        if (controls)
            DisposeItemView(ioItem);
        break;
    default: break;
    }
    ioItem.handle = nullptr;
    return true;
}

DialogItemIndex CountDITL(DialogRef inDialog)
try {
    const _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    return dialog != nullptr ? dialog->CountItems() : DialogItemIndex { 0 };
}
PX_CATCH(DialogItemIndex {})

void GetDialogItem(DialogRef inDialog, DialogItemIndex inItem, DialogItemType* outType, Handle* outItem, Rect* outBox)
try {
    _DialogRec* dialog = ItemCallRecord(inDialog);
    if (!PX_CHECK_AS(dialog != nullptr, "inDialogPtr != nil", "nilDialogPtr", "Passed nil dialog into GetDialogItem"))
        return;
    if (ShouldInitializeOutgoingDialogItemHandle() && outItem != nullptr)
        *outItem = nullptr;
    if (!PX_CHECK(outType != nullptr && outItem != nullptr)
        || !PX_CHECK_AS(inItem > 0, "itemNo > 0", "invalidItemNo", "Passed invalid item number into GetDialogItem")
        || !PX_CHECK_AS(dialog->GetItems() != nullptr, "GetDITLHandle( dialog ) != NULL", "noDITL"))
        return;
    StandardSetup(dialog);
    const DialogItem* item = dialog->GetItemPtr(static_cast<SInt16>(inItem - 1));
    if (!PX_CHECK_AS(
            item != nullptr, "itemPtr", "invalidGetItemPtrResult", "Passed invalid item number into GetDialogItem"))
        return;
    if (dialog->ItemsAreControls() && item->View() != nullptr) {
        if (item->IsControlItem()) {
            *outItem = item->AsHandle();
        } else if (const OSType tag = HandleTagOfKind(item->Kind()); tag != 0) {
            void* answer = nullptr;
            if (GetControlData(item->View(), kControlNoPart, tag, sizeof(answer), &answer, nullptr) == noErr)
                *outItem = static_cast<Handle>(answer);
        }
    } else {
        *outItem = item->AsHandle();
    }
    *outType = item->type;
    if (outBox != nullptr)
        *outBox = item->rect;
}
PX_CATCH()

void SetDialogItem(
    DialogRef inDialog, DialogItemIndex inItem, DialogItemType inType, Handle inHandle, const Rect* inBox)
try {
    _DialogRec* dialog = ItemCallRecord(inDialog);
    if (!PX_CHECK_AS(dialog != nullptr, "inDialogPtr != nil", "nilDialogPtr", "Passed nil dialog into SetDialogItem")
        || !PX_CHECK_AS(inItem > 0, "itemNo > 0", "invalidItemNo", "Passed invalid item number into SetDialogItem")
        || !PX_CHECK_AS(dialog->GetItems() != nullptr, "GetDITLHandle( dialog ) != NULL", "noDITL"))
        return;
    StandardSetup(dialog);
    DialogItem* item = dialog->GetItemPtr(static_cast<SInt16>(inItem - 1));
    if (!PX_CHECK_AS(item != nullptr, "itemPtr", "invalidItemNo2", "Passed invalid item number into SetDialogItem"))
        return;
    const Rect box = inBox != nullptr ? *inBox : item->rect;
    if (!dialog->ItemsAreControls()) {
        item->type = static_cast<UInt8>(inType);
        item->handle = inHandle;
        item->rect = box;
        return;
    }
    if (!EqualRect(&box, &item->rect) && item->View() != nullptr) {
        const SavedPort port(dialog->GetPort());
        HidePen();
        MoveControl(item->View(), box.left, box.top);
        SizeControl(item->View(), static_cast<SInt16>(box.right - box.left), static_cast<SInt16>(box.bottom - box.top));
        ShowPen();
    }
    if (item->Kind() == kDialogItemUser && item->View() != nullptr) {
        const auto procedure = reinterpret_cast<UserItemUPP>(inHandle);
        SetControlData(item->View(), kControlNoPart, kUserItemDataTag, sizeof(procedure), &procedure);
    }
    item->type = static_cast<UInt8>((item->type & ~kDialogItemDisabled) | (inType & kDialogItemDisabled));
    item->rect = box;
}
PX_CATCH()

OSErr GetDialogItemAsControl(DialogRef inDialog, SInt16 inItem, ControlRef* outControl)
try {
    _DialogRec* dialog = ItemCallRecord(inDialog);
    PX_REQUIRE_AS(dialog != nullptr, "inDialogPtr != nil", "exception_GetDialogItemAsControl_InvalidDialogPtr",
        OSErr { paramErr });
    if (ShouldInitializeOutgoingDialogItemHandle() && outControl != nullptr)
        *outControl = nullptr;
    PX_REQUIRE_AS(inItem >= 1, "itemNo >= 1", "exception_GetDialogItemAsControl_InvalidItemNumber", OSErr { paramErr });
    PX_REQUIRE_AS(dialog->GetItems() != nullptr, "GetDITLHandle( dialog ) != NULL",
        "exception_GetDialogItemAsControl_NoDITL", OSErr { paramErr });
    const DialogItem* item = dialog->GetItemPtr(static_cast<SInt16>(inItem - 1));
    if (item == nullptr || outControl == nullptr)
        return paramErr;
    if (item->Kind() == kDialogItemHelp)
        return kDialogItemNotViewErr;
    if (!item->IsControlItem() && !dialog->ItemsAreControls())
        return kDialogItemNotViewErr;
    *outControl = item->View();
    return noErr;
}
PX_CATCH(memFullErr)

DialogItemIndex FindDialogItem(DialogRef inDialog, Point inPoint)
try {
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    PX_REQUIRE_AS(dialog != nullptr, "inDialog != nil", "noDialogPtr", DialogItemIndex { -1 });
    StandardSetup(dialog);
    if (dialog->ItemsAreControls()) {
        SInt16 index = -1;
        DialogItem* item = nullptr;
        ControlRef view = nullptr;
        return FindItem(dialog, inPoint, &index, &item, &view) ? index : DialogItemIndex { -1 };
    }
    for (SInt16 index = 0; index < dialog->CountItems(); ++index) {
        if (PtInRect(inPoint, &dialog->GetItemPtr(index)->rect))
            return index;
    }
    return -1;
}
PX_CATCH(DialogItemIndex {})

void HideDialogItem(DialogRef inDialog, DialogItemIndex inItem)
try {
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    if (!PX_CHECK_AS(dialog != nullptr, "inDialogPtr != nil", "noDialogPtr", "Passed nil dialog into HideDialogItem")
        || !PX_CHECK_AS(inItem > 0, "itemNo > 0", "invalidItemNo", "Passed invalid item number into HideDialogItem"))
        return;
    StandardSetup(dialog);
    const SavedPort port(dialog->GetPort());
    const SInt16 index = static_cast<SInt16>(inItem - 1);
    DialogItem* item = dialog->GetItemPtr(index);
    if (item == nullptr || item->IsHidden())
        return;
    const Rect area = GetAdjustedRect(dialog, index, *item);
    if (dialog->GetEditField() == index)
        ChangeField(dialog, 0, -1, nullptr);
    if (!dialog->ItemsAreControls())
        EraseDialogBackgroundRect(dialog, area);
    OffsetRect(&item->rect, kHiddenItemOffset, 0);
    SetUpTextField(dialog, true);
    if (item->IsControlItem() || dialog->ItemsAreControls())
        MoveItemView(item->View(), { item->rect.top, item->rect.left }, false);
    InvalidateInWindow(dialog, area);
}
PX_CATCH()

void ShowDialogItem(DialogRef inDialog, DialogItemIndex inItem)
try {
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    if (!PX_CHECK_AS(dialog != nullptr, "inDialogPtr != nil", "noDialogPtr", "Passed nil dialog into ShowDialogItem")
        || !PX_CHECK_AS(inItem > 0, "itemNo > 0", "invalidItemNo", "Passed invalid item number into ShowDialogItem"))
        return;
    if (dialog->GetItems() == nullptr)
        return;
    StandardSetup(dialog);
    const SavedPort port(dialog->GetPort());
    const SInt16 index = static_cast<SInt16>(inItem - 1);
    DialogItem* item = dialog->GetItemPtr(index);
    if (item == nullptr || !item->IsHidden())
        return;
    OffsetRect(&item->rect, -kHiddenItemOffset, 0);
    if (item->Kind() == kDialogItemEditText && dialog->GetEditField() < 0)
        ChangeField(dialog, 0, index, item);
    const Rect area = GetAdjustedRect(dialog, index, *item);
    if (item->IsControlItem() || dialog->ItemsAreControls())
        MoveItemView(item->View(), { item->rect.top, item->rect.left }, !dialog->GetNavCompositing());
    InvalidateInWindow(dialog, area);
}
PX_CATCH()

namespace {

/// Moving and sizing share their checks and, for plain items, the hide and show around the change.
template<typename Change>
OSErr ChangeItemRect(
    DialogRef inDialog, SInt16 inItem, const char* inNilMessage, const char* inItemMessage, Change inChange)
{
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    if (!PX_CHECK_AS(dialog != nullptr, "inDialogPtr != nil", "noDialogPtr", inNilMessage)
        || !PX_CHECK_AS(inItem > 0, "itemNo > 0", "invalidItemNo", inItemMessage)
        || !PX_CHECK_AS(dialog->GetItems() != nullptr, "GetDITLHandle( dialog ) != NULL", "noDITL"))
        return paramErr;
    StandardSetup(dialog);
    const SavedPort port(dialog->GetPort());
    DialogItem* item = dialog->GetItemPtr(static_cast<SInt16>(inItem - 1));
    if (item == nullptr)
        return paramErr;
    const Rect before = item->rect;
    if (dialog->ItemsAreControls()) {
        inChange(*item, before, false);
        return noErr;
    }
    // Hiding offsets the rectangle, so a change is worked out from the rectangle as it was before.
    HideDialogItem(inDialog, inItem);
    inChange(*item, before, item->IsControlItem());
    ShowDialogItem(inDialog, inItem);
    return noErr;
}

}

OSErr MoveDialogItem(DialogRef inDialog, SInt16 inItem, SInt16 inHoriz, SInt16 inVert)
try {
    return ChangeItemRect(inDialog, inItem, "Passed nil dialog into MoveDialogItem",
        "Passed invalid item number into MoveDialogItem",
        [&](DialogItem& ioItem, const Rect& inBefore, bool inHidePen) {
            OffsetRect(
                &ioItem.rect, static_cast<SInt16>(inHoriz - inBefore.left), static_cast<SInt16>(inVert - inBefore.top));
            MoveItemView(ioItem.View(), { ioItem.rect.top, ioItem.rect.left }, inHidePen);
        });
}
PX_CATCH(memFullErr)

OSErr SizeDialogItem(DialogRef inDialog, SInt16 inItem, SInt16 inWidth, SInt16 inHeight)
try {
    return ChangeItemRect(inDialog, inItem, "Passed nil dialog into SizeDialogItem",
        "Passed invalid item number into SizeDialogItem", [&](DialogItem& ioItem, const Rect&, bool inHidePen) {
            ioItem.rect.bottom = static_cast<SInt16>(ioItem.rect.top + inHeight);
            ioItem.rect.right = static_cast<SInt16>(ioItem.rect.left + inWidth);
            if (ioItem.View() == nullptr)
                return;
            if (inHidePen)
                HidePen();
            SizeControl(ioItem.View(), inWidth, inHeight);
            if (inHidePen)
                ShowPen();
        });
}
PX_CATCH(memFullErr)

void GetDITLItemRectangle(Handle inItems, DialogItemIndex inItem, Rect* outRect)
try {
    if (!PX_CHECK_AS(inItems != NULL, "inDITLHandle != NULL") || !PX_CHECK(inItem > 0) || !PX_CHECK(outRect != NULL))
        return;
    BigEndianReader reader(*inItems, static_cast<size_t>(GetHandleSize(inItems)));
    const SInt16 numItems = reader.Read<SInt16>();
    if (!PX_CHECK_AS(
            reader.Ok() && inItem <= numItems + 1, "inItem <= (**(DITLHeaderHandle)inDITLHandle).numItems + 1"))
        return;
    for (DialogItemIndex item = 1; item < inItem; ++item)
        DoAdvanceDITLPtr(reader);
    reader.Skip(kResourceItemSlotSize);
    const Rect rect = reader.Read<Rect>();
    if (reader.Ok())
        *outRect = rect;
}
PX_CATCH()

OSStatus SetDialogItemRectangle(DialogRef inDialog, DialogItemIndex inItem, const Rect* inRect)
try {
    PX_REQUIRE_AS(inDialog != NULL, "inDialog != NULL", "InvalidDialog", OSStatus { paramErr });
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    PX_REQUIRE(dialog != NULL, "InvalidDialog", OSStatus { paramErr });
    PX_REQUIRE(inItem > 0, "InvalidDialogItemIndex", OSStatus { paramErr });
    PX_REQUIRE_AS(inItem <= dialog->CountItems(), "inItem <= GetDITLCount( dialog ) + 1", "InvalidDialogItemIndex",
        OSStatus { paramErr });
    PX_REQUIRE(inRect != nullptr, "InvalidDialogItemRect", OSStatus { paramErr });
    dialog->GetItemPtr(static_cast<SInt16>(inItem - 1))->rect = *inRect;
    return noErr;
}
PX_CATCH(memFullErr)
