// The standard filter of the modal loop, the default and cancel items, and the cursor over edit fields.
#include "Dialogs/DialogRecord.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Scripts.h>
#include <Platform/SketchaCursors.h>
#include <Plexa/Controls.h>
#include <Plexa/InputState.h>
#include <Plexa/PushButton.h>
#include <Plexa/UserFocus.h>
#include <Plexa/Views.h>

namespace {

constexpr UInt8 kReturnCharacter = 13;
constexpr UInt8 kEnterCharacter = 3;
constexpr UInt8 kEscapeCharacter = 27;
constexpr UInt8 kPeriodCharacter = '.';
constexpr OSType kDefaultButtonTag = 'dflt';
constexpr OSType kCancelButtonTag = 'cncl';
constexpr PxViewPartCode kFlashedPart = kViewPartButton;
constexpr UInt32 kCharacterMask = 0xFF;
constexpr unsigned kSecondCharacterShift = 16;
constexpr EventModifiers kModifiersKeptForTranslation = 0xFE00;

bool IsButtonItem(UInt8 inType)
{
    const UInt8 kind = inType & kDialogItemKindMask;
    return kind == kDialogItemButton || kind == kDialogItemResourceControl;
}

void FlashButton(ControlRef inControl)
{
    if (!PX_CHECK_AS(inControl != nullptr, "control != nil", "FlashButton_nilControlHandle"))
        return;
    PxViewSimulateClick(inControl, kFlashedPart, 0, nullptr);
}

/// The item's type and view, when it has a view.
ControlRef ItemView(_DialogRec* inDialog, SInt16 inItem, DialogItemType* outType)
{
    Handle handle = nullptr;
    *outType = 0;
    GetDialogItem(inDialog->GetDialogPtr(), inItem, outType, &handle, nullptr);
    const DialogItem* item = inDialog->GetItemPtr(static_cast<SInt16>(inItem - 1));
    return item != nullptr ? item->View() : nullptr;
}

void TellRole(ControlRef inView, OSType inTag, bool inHasRole, bool inHide)
{
    const bool hide = inHide && IsControlVisible(inView);
    if (hide)
        HideControl(inView);
    const Boolean role = inHasRole;
    SetControlData(inView, kControlNoPart, inTag, sizeof(role), &role);
    if (hide)
        ShowControl(inView);
}

OSStatus SetDialogDefaultOrCancelItem(
    _DialogRec* inDialog, SInt16 inItem, OSType inTag, SInt16& ioCurrent, UInt32 inFlag, bool inHide)
{
    PX_REQUIRE_AS(
        inDialog != nullptr, "dialog != nil", "SetDialogDefaultOrCancelItem_nilDialogPtr", OSStatus { paramErr });
    PX_REQUIRE_AS(inItem >= 0, "item >= 0", "SetDialogDefaultOrCancelItem_invalidItemNo", OSStatus { paramErr });
    PX_REQUIRE_AS(inItem <= inDialog->CountItems(), "item <= CountDITL( publicDialog )",
        "SetDialogDefaultOrCancelItem_invalidItemNo", OSStatus { paramErr });
    if ((inDialog->GetModalFlags() & inFlag) != 0 && ioCurrent == inItem)
        return noErr;
    const auto clearFlag = [&] { inDialog->SetModalFlags(inDialog->GetModalFlags() & ~inFlag); };
    // Takes the role from the current item when it is a button; answers whether it is one.
    const auto loseRole = [&] {
        if (ioCurrent <= 0)
            return false;
        DialogItemType type = 0;
        ControlRef view = ItemView(inDialog, ioCurrent, &type);
        if (!IsButtonItem(static_cast<UInt8>(type)))
            return false;
        if (view != nullptr)
            TellRole(view, inTag, false, inHide);
        return true;
    };
    if (inItem == 0) {
        clearFlag();
        loseRole();
        ioCurrent = 0;
        return noErr;
    }
    if (loseRole())
        clearFlag();
    DialogItemType type = 0;
    ControlRef view = ItemView(inDialog, inItem, &type);
    if (view == nullptr || !IsButtonItem(static_cast<UInt8>(type)))
        return paramErr;
    inDialog->SetModalFlags(inDialog->GetModalFlags() | inFlag);
    TellRole(view, inTag, true, inHide);
    ioCurrent = inItem;
    return noErr;
}

/// The view of an enabled item; null when it is disabled or has none.
ControlRef EnabledItemView(_DialogRec* inDialog, SInt16 inItem, DialogItemType* outType)
{
    ControlRef view = ItemView(inDialog, inItem, outType);
    return (*outType & kDialogItemDisabled) == 0 ? view : nullptr;
}

bool IsStandardPushButton(ControlRef inView)
{
    ControlKind kind {};
    return GetControlKind(inView, &kind) == noErr && kind.signature == kControlKindSignatureOrvel
        && kind.kind == kControlKindPushButton;
}

void HandleKeyDown(_DialogRec* inDialog, const EventRecord* inEvent, SInt16* ioHit)
{
    if (!PX_CHECK_AS(inDialog != nullptr, "dialog != nil", "HandleKeyDown_nilDialogPtr")
        || !PX_CHECK_AS(inEvent != nullptr, "event != nil", "HandleKeyDown_nilEventPtr")
        || !PX_CHECK_AS(ioHit != nullptr, "itemHit != nil", "HandleKeyDown_nilItemHit"))
        return;
    const UInt8 character = inEvent->message & charCodeMask;
    const UInt32 flags = inDialog->GetModalFlags();
    const SInt16 defaultItem = inDialog->GetDefaultItem();
    if ((flags & (kModalFlagStandardFilter | kModalFlagDefaultMarked)) != 0 && defaultItem > 0
        && (character == kReturnCharacter || character == kEnterCharacter)) {
        DialogItemType type = 0;
        ControlRef view = EnabledItemView(inDialog, defaultItem, &type);
        if (view != nullptr && (type & kDialogItemControlBit) != 0 && IsStandardPushButton(view)
            && IsControlActive(view)) {
            FlashButton(view);
            *ioHit = defaultItem;
        }
        return;
    }
    if ((flags & kModalFlagCancelMarked) == 0 || !IsUserCancelEvent(inEvent))
        return;
    DialogItemType type = 0;
    ControlRef view = EnabledItemView(inDialog, inDialog->GetCancelItem(), &type);
    if (view != nullptr && IsControlActive(view)) {
        FlashButton(view);
        *ioHit = inDialog->GetCancelItem();
    }
}

void AdjustCursor(_DialogRec* inDialog)
{
    if (!PX_CHECK_AS(inDialog != nullptr, "dialog != nil", "AdjustCursor_nilDialogPtr"))
        return;
    Point mouse {};
    {
        const SavedPort port(inDialog->GetPort());
        GetMouse(&mouse);
    }
    const DialogItemIndex index = FindDialogItem(inDialog->GetDialogPtr(), mouse);
    const DialogItem* item = inDialog->GetItemPtr(index);
    if (item != nullptr && (item->type & kDialogItemEditText) != 0) {
        if (CursHandle beam = GetCursor(iBeamCursor))
            SetCursor(*beam);
        return;
    }
    Cursor arrow {};
    SetCursor(GetSkGlobalsArrow(&arrow));
}

void HandleNullEvent(_DialogRec* inDialog)
{
    if ((inDialog->GetModalFlags() & kModalFlagDefaultMarked) != 0)
        SyncDefaultButton(inDialog);
    if ((inDialog->GetModalFlags() & kModalFlagTracksCursor) != 0)
        AdjustCursor(inDialog);
}

void HandleUpdate()
{
    if (_DialogRec* dialog = GetPrivateDialogRefFromWindowRef(CurrentDialogWindow()))
        HandleNullEvent(dialog);
}

void HandleActivate(_DialogRec* inDialog, const EventRecord& inEvent)
{
    const bool active = (inEvent.modifiers & activeFlag) != 0;
    const auto setActive = [&](SInt16 inItem) {
        const DialogItem* item = inDialog->GetItemPtr(static_cast<SInt16>(inItem - 1));
        if (ControlRef view = item != nullptr ? item->View() : nullptr)
            active ? ActivateControl(view) : DeactivateControl(view);
    };
    if ((inDialog->GetModalFlags() & kModalFlagCancelMarked) != 0)
        setActive(inDialog->GetCancelItem());
    if ((inDialog->GetModalFlags() & kModalFlagDefaultMarked) != 0) {
        setActive(inDialog->GetDefaultItem());
        SyncDefaultButton(inDialog);
    }
}

void MarkWindowDefaultButton(_DialogRec* inDialog)
{
    const UInt32 flags = inDialog->GetModalFlags();
    if (inDialog->GetDefaultItem() <= 0 || (flags & (kModalFlagStandardFilter | kModalFlagDefaultMarked)) == 0)
        return;
    ControlRef current = nullptr;
    if (GetWindowDefaultButton(inDialog->GetWindow(), &current) != noErr || current != nullptr)
        return;
    ControlRef view = nullptr;
    if (GetDialogItemAsControl(inDialog->GetDialogPtr(), inDialog->GetDefaultItem(), &view) == noErr)
        SetWindowDefaultButton(inDialog->GetWindow(), view);
}

}

Boolean GetNextUserCancelEvent(EventRecord*)
{
    return false;
}

Boolean StdFilterProc(DialogRef inDialog, EventRecord* ioEvent, DialogItemIndex* ioItemHit)
try {
    PX_REQUIRE_AS(inDialog != nullptr, "dialog != nil", "StdFilter_nilDialogPtr", Boolean { false });
    PX_REQUIRE_AS(ioEvent != nullptr, "event != nil", "StdFilter_nilEventPtr", Boolean { false });
    PX_REQUIRE_AS(ioItemHit != nullptr, "itemHit != nil", "StdFilter_nilItemHit", Boolean { false });
    _DialogRec* dRef = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    PX_REQUIRE_AS(dRef != nullptr, "dRef != nil", "StdFilter_BadDialog", Boolean { false });
    if (ClaimEvent(*ioEvent) != dRef->GetWindow())
        return false;
    MarkWindowDefaultButton(dRef);
    SInt16 hit = 0;
    switch (ioEvent->what) {
    case nullEvent: HandleNullEvent(dRef); break;
    case keyDown: HandleKeyDown(dRef, ioEvent, &hit); break;
    case updateEvt: HandleUpdate(); break;
    case activateEvt: HandleActivate(dRef, *ioEvent); break;
    case osEvt:
        if (IsSuspendResumeEvent(*ioEvent) && AppRequiresActivate()) {
            EventRecord activate = CreateActivateEvent(*ioEvent);
            if (StdFilterProc(inDialog, &activate, &hit))
                *ioItemHit = hit;
            return hit != 0;
        }
        break;
    default: break;
    }
    if (hit == 0)
        return false;
    *ioItemHit = hit;
    return true;
}
PX_CATCH(false)

OSStatus GetStdFilterProc(ModalFilterUPP* outProc)
try {
    PX_REQUIRE_AS(outProc != nullptr, "proc != nil", "GetStdFilterProc_nilProcPtr", OSStatus { paramErr });
    *outProc = StdFilterProc;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetDialogDefaultItem(DialogRef inDialog, DialogItemIndex inItem)
try {
    _DialogRec* dRef = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    PX_REQUIRE(dRef != NULL, "SetDialogDefaultItem_BadDialog", OSStatus { paramErr });
    if (inItem > 0) {
        ControlRef control = nullptr;
        PX_CHECK_AS(GetDialogItemAsControl(inDialog, inItem, &control) == noErr,
            "GetDialogItemAsControl( dialog, item, &control ) == 0 ");
        PX_CHECK_AS(SetWindowDefaultButton(dRef->GetWindow(), control) == noErr,
            "SetWindowDefaultButton( GetDialogWindow(dialog), control ) == 0 ");
    }
    SInt16 current = dRef->GetDefaultItem();
    const OSStatus status =
        SetDialogDefaultOrCancelItem(dRef, inItem, kDefaultButtonTag, current, kModalFlagDefaultMarked, true);
    dRef->SetDefaultItem(current);
    return status;
}
PX_CATCH(memFullErr)

OSStatus SetDialogCancelItem(DialogRef inDialog, DialogItemIndex inItem)
try {
    _DialogRec* dRef = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    PX_REQUIRE(dRef != NULL, "SetDialogCancelItem_BadDialog", OSStatus { paramErr });
    if (inItem > 0) {
        ControlRef control = nullptr;
        PX_CHECK_AS(GetDialogItemAsControl(inDialog, inItem, &control) == noErr,
            "GetDialogItemAsControl( dialog, item, &control ) == 0 ");
        PX_CHECK_AS(SetWindowCancelButton(dRef->GetWindow(), control) == noErr,
            "SetWindowCancelButton( GetDialogWindow(dialog), control ) == 0 ");
    }
    SInt16 current = dRef->GetCancelItem();
    const OSStatus status =
        SetDialogDefaultOrCancelItem(dRef, inItem, kCancelButtonTag, current, kModalFlagCancelMarked, false);
    dRef->SetCancelItem(current);
    return status;
}
PX_CATCH(memFullErr)

OSStatus SetDialogTracksCursor(DialogRef inDialog, Boolean inTracks)
try {
    PX_REQUIRE_AS(inDialog != nullptr, "dialog != nil", "SetDialogTracksCursor_nilDialogPtr", OSStatus { paramErr });
    _DialogRec* dRef = GetPrivateDialogRefFromPublicDialogRef(inDialog);
    PX_REQUIRE(dRef != NULL, "SetDialogTracksCursor_NotADialog", OSStatus { paramErr });
    const UInt32 flags = dRef->GetModalFlags();
    dRef->SetModalFlags(inTracks ? flags | kModalFlagTracksCursor : flags & ~kModalFlagTracksCursor);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean IsUserCancelEvent(const EventRecord* inEvent)
try {
    PX_REQUIRE_AS(inEvent != nullptr, "event != nil", "IsUserCancelEvent_nilEventPtr", Boolean { false });
    if (inEvent->what != keyDown && inEvent->what != autoKey)
        return false;
    UInt32 translation = static_cast<UInt32>(inEvent->message);
    if (const auto* layout = reinterpret_cast<const void*>(GetScriptManagerVariable(smKCHRCache))) {
        const UInt16 keyCode = static_cast<UInt16>(
            ((inEvent->message & keyCodeMask) >> kKeyCodeShift) | (inEvent->modifiers & kModifiersKeptForTranslation));
        UInt32 state = 0;
        translation = KeyTranslate(layout, keyCode, &state);
    }
    const UInt8 first = translation & kCharacterMask;
    const UInt8 second = (translation >> kSecondCharacterShift) & kCharacterMask;
    const bool command = (inEvent->modifiers & cmdKey) != 0;
    const auto cancels = [&](UInt8 inCharacter) {
        return inCharacter == kEscapeCharacter || (command && inCharacter == kPeriodCharacter);
    };
    return cancels(first) || cancels(second);
}
PX_CATCH(false)
