// Standard alerts and sheets: built from the library's own design file, titled and laid out for their texts, run
// modally or closed by the commands of their buttons.
#include "Dialogs/Alerts.h"
#include "Dialogs/DialogCreation.h"

#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Data/StringUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Runtime/Runtime.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowCreation.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Platform/Processes.h>
#include <Platform/Resources.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/TalkingAlerts.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/EventTargets.h>
#include <Plexa/InterfaceFiles.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/Private/WindowTransitionsPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/TextControls.h>
#include <Plexa/UserFocus.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowTransitions.h>
#include <Plexa/Windows.h>

namespace {

constexpr WindowProperty<UInt8> kIconPositionProperty { 'dpip' };
constexpr WindowProperty<UInt32> kDialogStdAlertFlagsTag { 'dflg' };
constexpr WindowProperty<SInt16> kDialogStdAlertKeyNavItem { 'dknv' };
constexpr WindowProperty<EventTargetRef> kDialogSheetTargetTag { 'dtrg' };
constexpr WindowProperty<TalkingAlertReference> kDialogTalkingAlertTag { 'dtar' };
constexpr WindowProperty<SInt16> kAlertIconProperty { 'dlrt' };
constexpr UInt8 kStandardAlertIconPosition = 1;
constexpr UInt32 kAllDialogFeatures = 0xFFFF;
constexpr SInt16 kOneTextAlertID = -20411, kTwoTextAlertID = -20416;
constexpr EventMask kAlertFlushMask = 0x1FF;
constexpr UInt16 kDefaultAlertPosition = 0x700A;
constexpr ResFileRefNum kSystemResFile = 0;
constexpr OSType kDialogItemSignature = 'dlog';
constexpr SInt32 kLastStandardItemID = 99;
constexpr DialogItemIndex kAppendAtEnd = 9999;
constexpr SInt16 kButtonGap = 12;
constexpr SInt16 kCancelOtherGap = 46;
constexpr SInt16 kHelpBottomMargin = 20;
constexpr SInt16 kMainTextThemeFont = 107;
constexpr SInt16 kExplanationFont = kControlFontSmallSystemFont;
constexpr OSType kColorTag = 'colr';
constexpr OSType kHelpButtonTag = 'ishl';
constexpr UInt32 kCommandFromMenu = kPxCommandFromMenu;
constexpr SInt16 kTopButtonCount = 3;

KyStringRef DefaultTitle()
{
    return kAlertDefaultKyStringText;
}

bool HasOwnTitle(KyStringRef inTitle)
{
    return inTitle != nullptr && inTitle != DefaultTitle();
}

AlertStdKyStringAlertParamRec DefaultParams()
{
    return { kStdKyStringAlertVersionOne, false, false, DefaultTitle(), nullptr, nullptr, kStdAlertOKButton, 0, 0, 0 };
}

KyStringRef TitleFromPascal(StringPtr inTitle)
{
    if (inTitle == nullptr || inTitle == kAlertDefaultPascalText)
        return reinterpret_cast<KyStringRef>(inTitle);
    KyStringRef title = TBStringCreateWithPascalString(inTitle, GetApplicationTextEncoding(), true);
    return title != nullptr ? title : DefaultTitle();
}

void ReleaseAlertParams(const AlertStdKyStringAlertParamRec& inParams)
{
    for (KyStringRef title : { inParams.defaultText, inParams.cancelText, inParams.otherText }) {
        if (HasOwnTitle(title))
            KyRelease(title);
    }
}

AlertStdKyStringAlertParamRec FromOlderParams(const AlertStdAlertParamRec* inParams)
{
    if (inParams == nullptr)
        return DefaultParams();
    return { kStdKyStringAlertVersionOne, inParams->movable, inParams->helpButton,
        TitleFromPascal(inParams->defaultText), TitleFromPascal(inParams->cancelText),
        TitleFromPascal(inParams->otherText), inParams->defaultButton, inParams->cancelButton, inParams->position, 0 };
}

const AlertStdKyStringAlertParamRec& NormalizeAlertParams(const AlertStdKyStringAlertParamRec* inParams)
{
    static const AlertStdKyStringAlertParamRec sDefault = DefaultParams();
    if (inParams == nullptr)
        return sDefault;
    PX_CHECK_AS(inParams->version >= kStdKyStringAlertVersionOne,
        "((AlertStdKyStringAlertParamPtr) param)->version >= kStdKyStringAlertVersionOne");
    return *inParams;
}

SInt16 DecodeAlertType(AlertType inType)
{
    return inType >= kAlertStopAlert && inType <= kAlertCautionAlert ? inType : SInt16 { -1 };
}

KyStringRef WindowName(bool inTwoTexts, bool inSheet)
{
    if (inSheet)
        return inTwoTexts ? KYSTR("DoubleLineSheet") : KYSTR("SingleLineSheet");
    return inTwoTexts ? KYSTR("DoubleLineAlert") : KYSTR("SingleLineAlert");
}

DialogItemType KindOfView(ControlRef inView)
{
    ControlKind kind {};
    if (GetControlKind(inView, &kind) == noErr && kind.signature == kControlKindSignatureOrvel
        && kind.kind == kControlKindStaticText)
        return kStaticTextItemKind;
    return kButtonItemKind;
}

/// Makes the items of the window's views ('dlog', 1), ('dlog', 2) ... in that order.
void InsertStandardItems(_DialogRec* inDialog)
{
    const DialogRef dialog = inDialog->GetDialogPtr();
    for (SInt32 id = 1; id <= kLastStandardItemID; ++id) {
        const ControlID controlID { kDialogItemSignature, id };
        ControlRef view = nullptr;
        if (GetControlByID(inDialog->GetWindow(), &controlID, &view) != noErr || view == nullptr)
            return;
        Rect bounds {};
        GetControlBounds(view, &bounds);
        InsertDialogItem(dialog, kAppendAtEnd, KindOfView(view), reinterpret_cast<Handle>(view), &bounds);
    }
}

OSStatus _CreateStandardAlertFromBrev(bool inTwoTexts, bool inSheet, _DialogRec** outDialog)
{
    *outDialog = nullptr;
    _DialogRec* ref = NewDialogRecord(kAllDialogFeatures);
    PX_REQUIRE(ref != NULL, "CantCreateDialog", OSStatus { memFullErr });
    FwBrevRef brev = nullptr;
    const OSStatus opened = CreateBrevReferenceWithKyBundle(PlexkitGetBundle(), KYSTR("StandardAlert"), &brev);
    if (!PX_CHECK_AS(opened == noErr, "err == 0 ", "CantOpenBrev")) {
        FreeDialogRecord(ref);
        return opened;
    }
    WindowRef window = nullptr;
    const OSStatus made = CreateWindowFromBrev(brev, WindowName(inTwoTexts, inSheet), &window);
    DisposeBrevReference(brev);
    if (!PX_CHECK_AS(made == noErr && window != nullptr, "err == 0 ", "CantCreateWindow")) {
        FreeDialogRecord(ref);
        return made != noErr ? made : OSStatus { memFullErr };
    }
    BindPrivateDialogRefToWindowRef(ref, window);
    NewDialogCommon(ref, nullptr);
    InsertStandardItems(ref);
    *outDialog = ref;
    return noErr;
}

ControlRef ItemView(_DialogRec* inDialog, SInt16 inItem, const char* inText)
{
    ControlRef control = nullptr;
    CheckCondition(
        GetDialogItemAsControl(inDialog->GetDialogPtr(), inItem, &control) == noErr, inText, __FILE__, __LINE__);
    return control;
}

bool IsButtonItem(_DialogRec* inDialog, SInt16 inItem)
{
    const DialogItem* item = inDialog->GetItemPtr(static_cast<SInt16>(inItem - 1));
    return item != nullptr && item->Kind() == kDialogItemButton;
}

Rect ItemRect(_DialogRec* inDialog, SInt16 inItem)
{
    const DialogItem* item = inDialog->GetItemPtr(static_cast<SInt16>(inItem - 1));
    return item != nullptr ? item->rect : Rect {};
}

SInt16 WidthOf(const Rect& inRect)
{
    return static_cast<SInt16>(inRect.right - inRect.left);
}

/// Gives an item a new rectangle, which its view follows.
void SetItemRect(_DialogRec* inDialog, SInt16 inItem, const Rect& inRect)
{
    DialogItemType type = 0;
    Handle handle = nullptr;
    GetDialogItem(inDialog->GetDialogPtr(), inItem, &type, &handle, nullptr);
    SetDialogItem(inDialog->GetDialogPtr(), inItem, type, handle, &inRect);
}

SInt16 BestWidth(ControlRef inView)
{
    Rect best {};
    SInt16 baseline = 0;
    GetBestControlRect(inView, &best, &baseline);
    return WidthOf(best);
}

void MarkColoured(ControlRef inView)
{
    const UInt16 colour = 1;
    SetControlSystemProperty(inView, kColorTag, sizeof(colour), &colour);
}

void SetUpOKButton(_DialogRec* inDialog, KyStringRef inTitle)
{
    ControlRef ok = ItemView(inDialog, kStdAlertOKButton,
        PX_REPORT_PREFIX "GetDialogItemAsControl( dPtr, kStdAlertOKButton, &control ) == 0 ");
    if (ok == nullptr || !HasOwnTitle(inTitle) || !IsButtonItem(inDialog, kStdAlertOKButton))
        return;
    SetControlTitleWithKyString(ok, inTitle);
    Rect rect = ItemRect(inDialog, kStdAlertOKButton);
    const SInt16 best = BestWidth(ok);
    if (best <= WidthOf(rect))
        return;
    rect.left = static_cast<SInt16>(rect.right - best);
    SetControlBounds(ok, &rect);
    SetItemRect(inDialog, kStdAlertOKButton, rect);
}

void SetUpCancelButton(_DialogRec* inDialog, KyStringRef inTitle)
{
    ControlRef cancel = ItemView(inDialog, kStdAlertCancelButton,
        PX_REPORT_PREFIX "GetDialogItemAsControl( dPtr, kStdAlertCancelButton, &control ) == 0 ");
    if (cancel == nullptr)
        return;
    if (inTitle == nullptr) {
        if (IsButtonItem(inDialog, kStdAlertCancelButton))
            HideControl(cancel);
        return;
    }
    MarkColoured(cancel);
    Rect rect = ItemRect(inDialog, kStdAlertCancelButton);
    const SInt16 limit = static_cast<SInt16>(ItemRect(inDialog, kStdAlertOKButton).left - kButtonGap);
    if (rect.right > limit) {
        OffsetRect(&rect, static_cast<SInt16>(limit - rect.right), 0);
        SetItemRect(inDialog, kStdAlertCancelButton, rect);
    }
    if (inTitle == DefaultTitle() || !IsButtonItem(inDialog, kStdAlertCancelButton))
        return;
    SetControlTitleWithKyString(cancel, inTitle);
    const SInt16 best = BestWidth(cancel);
    if (best != WidthOf(rect)) {
        rect.left = static_cast<SInt16>(rect.right - best);
        SetItemRect(inDialog, kStdAlertCancelButton, rect);
    }
}

void SetUpOtherButton(_DialogRec* inDialog, KyStringRef inTitle)
{
    ControlRef other = ItemView(inDialog, kStdAlertOtherButton,
        PX_REPORT_PREFIX "GetDialogItemAsControl( dPtr, kStdAlertOtherButton, &control ) == 0 ");
    if (other == nullptr)
        return;
    if (inTitle == nullptr) {
        if (IsButtonItem(inDialog, kStdAlertOtherButton))
            HideControl(other);
        return;
    }
    MarkColoured(other);
    if (inTitle == DefaultTitle())
        return;
    SetControlTitleWithKyString(other, inTitle);
    Rect rect = ItemRect(inDialog, kStdAlertOtherButton);
    const SInt16 best = BestWidth(other);
    if (best != WidthOf(rect)) {
        rect.right = static_cast<SInt16>(rect.left + best);
        SetItemRect(inDialog, kStdAlertOtherButton, rect);
    }
}

void PositionAlert(_DialogRec* inDialog, UInt16 inPosition)
{
    const AutoPosition position { inPosition };
    AutoPositionWindow(inDialog->GetWindow(), position.ScreenControl(), position.Horizontal(), position.Vertical());
}

/// Keeps the other button at least the gap away from the cancel button, moving OK and cancel and widening the texts
/// and the window by as much.
void SpreadButtons(_DialogRec* inDialog, SInt16 inAlertID, UInt16 inPosition)
{
    const Rect other = ItemRect(inDialog, kStdAlertOtherButton);
    const Rect cancel = ItemRect(inDialog, kStdAlertCancelButton);
    if (cancel.left >= other.right + kCancelOtherGap)
        return;
    const auto difference = static_cast<SInt16>(other.right + kCancelOtherGap - cancel.left);
    for (const SInt16 item : { kStdAlertCancelButton, kStdAlertOKButton }) {
        Rect rect = ItemRect(inDialog, item);
        OffsetRect(&rect, difference, 0);
        SetItemRect(inDialog, item, rect);
    }
    const auto widen = [&](SInt16 inItem) {
        Rect rect = ItemRect(inDialog, inItem);
        rect.right = static_cast<SInt16>(rect.right + difference);
        SetItemRect(inDialog, inItem, rect);
    };
    if (inAlertID == kOneTextAlertID || inAlertID == kTwoTextAlertID)
        widen(kStdAlertDescText);
    if (inAlertID == kTwoTextAlertID)
        widen(kStdAlertMainText);
    const Rect port = BoundsOf(inDialog->GetPort());
    SizeWindow(inDialog->GetWindow(), static_cast<SInt16>(WidthOf(port) + difference),
        static_cast<SInt16>(port.bottom - port.top), false);
    PositionAlert(inDialog, inPosition);
}

void SetUpStandardAlertButtons(
    _DialogRec* inDialog, const AlertStdKyStringAlertParamRec& inParams, SInt16 inAlertID, UInt16 inPosition)
{
    SetUpOKButton(inDialog, inParams.defaultText);
    SetUpCancelButton(inDialog, inParams.cancelText);
    SetUpOtherButton(inDialog, inParams.otherText);
    if (inParams.helpButton) {
        if (ControlRef help = ItemView(inDialog, kStdAlertHelpButton,
                PX_REPORT_PREFIX "GetDialogItemAsControl( dPtr, kStdAlertHelpButton, &control ) == 0 ")) {
            const Boolean isHelp = true;
            SetControlData(help, kControlNoPart, kHelpButtonTag, sizeof(isHelp), &isHelp);
            ShowControl(help);
        }
    }
    if (inParams.cancelText != nullptr && inParams.otherText != nullptr)
        SpreadButtons(inDialog, inAlertID, inPosition);
}

void SetItemText(_DialogRec* inDialog, SInt16 inItem, KyStringRef inText, const char* inFindText, const char* inSetText)
{
    ControlRef control = ItemView(inDialog, inItem, inFindText);
    if (control != nullptr)
        CheckCondition(
            SetControlData(control, kControlNoPart, kControlStaticTextKyStringTag, sizeof(inText), &inText) == noErr,
            inSetText, __FILE__, __LINE__);
}

void SetItemFont(_DialogRec* inDialog, SInt16 inItem, SInt16 inFlags, SInt16 inFont)
{
    const DialogItem* item = inDialog->GetItemPtr(static_cast<SInt16>(inItem - 1));
    if (item == nullptr || item->View() == nullptr)
        return;
    ControlFontStyleRec style {};
    style.flags = inFlags;
    style.font = inFont;
    SetControlFontStyle(item->View(), &style);
}

/// Sizes the alert to its texts and keeps the help button in the row of the other buttons.
void SizeToItems(_DialogRec* inDialog, const AlertStdKyStringAlertParamRec& inParams)
{
    const DialogRef dialog = inDialog->GetDialogPtr();
    if (!inParams.helpButton) {
        AutoSizeDialog(dialog);
        return;
    }
    const Rect help = ItemRect(inDialog, kStdAlertHelpButton);
    AutoSizeDialog(dialog);
    const Rect ok = ItemRect(inDialog, kStdAlertOKButton);
    const SInt16 width = WidthOf(BoundsOf(inDialog->GetPort()));
    if (help.top < ok.top) {
        MoveDialogItem(dialog, kStdAlertHelpButton, help.left, ok.top);
        SizeWindow(inDialog->GetWindow(), width, static_cast<SInt16>(ok.bottom + kHelpBottomMargin), false);
    } else if (help.top > ok.top) {
        for (SInt16 item = kStdAlertOKButton; item <= kTopButtonCount; ++item) {
            const bool shown = item == kStdAlertOKButton || (item == kStdAlertCancelButton && inParams.cancelText)
                || (item == kStdAlertOtherButton && inParams.otherText);
            if (shown)
                MoveDialogItem(dialog, item, ItemRect(inDialog, item).left, help.top);
        }
        SizeWindow(inDialog->GetWindow(), width, static_cast<SInt16>(help.bottom + kHelpBottomMargin), false);
    }
}

OSStatus CheckButtons(const AlertStdKyStringAlertParamRec& inParams, SInt16* outDefault, SInt16* outCancel)
{
    SInt16 defaultButton = inParams.defaultButton, cancelButton = inParams.cancelButton;
    if (defaultButton < kStdAlertOKButton || defaultButton > kStdAlertOtherButton)
        return paramErr;
    if ((defaultButton == kStdAlertCancelButton && inParams.cancelText == nullptr)
        || (defaultButton == kStdAlertOtherButton && inParams.otherText == nullptr))
        defaultButton = 0;
    if (cancelButton == defaultButton)
        return paramErr;
    if ((cancelButton == kStdAlertOtherButton && inParams.otherText == nullptr)
        || (cancelButton == kStdAlertCancelButton && inParams.cancelText == nullptr))
        cancelButton = 0;
    if (cancelButton < 0 || cancelButton > kStdAlertOtherButton)
        return paramErr;
    *outDefault = defaultButton;
    *outCancel = cancelButton;
    return noErr;
}

OSStatus CreateStdAlert(AlertType inType, KyStringRef inError, KyStringRef inExplanation,
    const AlertStdKyStringAlertParamRec& inParams, bool inSheet, DialogRef* outDialog)
{
    *outDialog = nullptr;
    SInt16 defaultButton = 0, cancelButton = 0;
    PX_PROPAGATE(CheckButtons(inParams, &defaultButton, &cancelButton));
    const SInt16 iconID = DecodeAlertType(inType);
    const bool explained = inExplanation != nullptr && KyStringGetLength(inExplanation) > 0;
    const SInt16 alertID = explained ? kTwoTextAlertID : kOneTextAlertID;
    FlushEvents(kAlertFlushMask, 0);
    const UInt16 position = inParams.position != 0 ? inParams.position : kDefaultAlertPosition;

    _DialogRec* dialog = nullptr;
    {
        const ResFileRefNum previous = CurResFile();
        UseResFile(kSystemResFile);
        _CreateStandardAlertFromBrev(inExplanation != nullptr, inSheet, &dialog);
        UseResFile(previous);
    }
    if (dialog == nullptr)
        return memFullErr;
    const WindowRef window = dialog->GetWindow();
    PositionAlert(dialog, position);
    kIconPositionProperty.Set(window, kStandardAlertIconPosition);
    kDialogStdAlertFlagsTag.Set(window, inParams.flags);
    if (inError != nullptr) {
        SetItemText(dialog, kStdAlertMainText, inError,
            PX_REPORT_PREFIX "GetDialogItemAsControl( dialog->GetDialogPtr(), kStdAlertMainText, &control ) == 0 ",
            PX_REPORT_PREFIX
            "SetControlData( control, kControlNoPart, kControlStaticTextKyStringTag, sizeof( KyStringRef ), &error ) "
            "== 0 ");
        if (inExplanation != nullptr)
            SetItemFont(dialog, kStdAlertMainText, kControlUseThemeFontIDMask, kMainTextThemeFont);
    }
    if (inExplanation != nullptr) {
        SetItemText(dialog, kStdAlertDescText, inExplanation,
            PX_REPORT_PREFIX "GetDialogItemAsControl( dialog->GetDialogPtr(), kStdAlertDescText, &control ) == 0 ",
            PX_REPORT_PREFIX
            "SetControlData( control, kControlNoPart, kControlStaticTextKyStringTag, sizeof( KyStringRef ), "
            "&explanation ) == 0 ");
        SetItemFont(dialog, kStdAlertDescText, kControlUseFontMask, kExplanationFont);
    }
    SetUpStandardAlertButtons(dialog, inParams, alertID, position);
    SizeToItems(dialog, inParams);
    kAlertIconProperty.Set(window, iconID);
    if (iconID != -1)
        AddAlertIconControl(dialog, iconID);
    const DialogRef ref = dialog->GetDialogPtr();
    if (defaultButton != 0)
        SetDialogDefaultItem(ref, defaultButton);
    if (cancelButton != 0)
        SetDialogCancelItem(ref, cancelButton);
    if (_IsFullTabbingEnabledForWindow(window)) {
        if (ControlRef control = ItemView(dialog, kStdOkItemIndex,
                PX_REPORT_PREFIX "GetDialogItemAsControl( dialog->GetDialogPtr(), kStdOkItemIndex, &control ) == 0 "))
            PX_CHECK_AS(SetKeyboardFocus(window, control, kControlFocusNextPart) == noErr,
                "SetKeyboardFocus( dialog->GetWindow(), control, kControlFocusNextPart ) == 0 ");
    }
    _SetWindowFullTabbingOverride(window, true);
    *outDialog = ref;
    return noErr;
}

/// Shows a new alert in front of the active window and makes its port current.
OSStatus ShowStdAlert(_DialogRec* inDialog)
{
    ShowNewDialog(inDialog);
    SetPort(inDialog->GetPort());
    return noErr;
}

/// Hands the alert's title and message to the spoken-alert service, and keeps the reference in its window.
void RegisterTalkingAlert(_DialogRec* inDialog)
{
    const Ref<KyMutableDictionaryRef> properties = MakeMutableDictionary();
    PX_CHECK(properties != NULL);
    const PxViewRef root = PxViewGetRoot(inDialog->GetWindow());
    const struct {
        SInt32 item;
        KyStringRef key;
        const char* unread;
    } kTexts[] = {
        { kStdAlertMainText, kTalkingAlertTitleTextKey,
            PX_REPORT_PREFIX "GetControlData( control, kControlNoPart, kControlStaticTextKyStringTag, sizeof( "
                             "KyStringRef ), &error, NULL ) == 0 " },
        { kStdAlertDescText, kTalkingAlertMainTextKey,
            PX_REPORT_PREFIX "GetControlData( control, kControlNoPart, kControlStaticTextKyStringTag, sizeof( "
                             "KyStringRef ), &explanation, NULL ) == 0 " },
    };
    for (const auto& [item, key, unread] : kTexts) {
        PxViewRef view = nullptr;
        if (PxViewFindByID(root, { kDialogItemSignature, item }, &view) != noErr || view == nullptr)
            continue;
        KyStringRef text = nullptr;
        const OSStatus read = CheckStatus(
            GetControlData(view, kControlNoPart, kControlStaticTextKyStringTag, sizeof(text), &text, nullptr), unread,
            __FILE__, __LINE__);
        // A text that cannot be read is left out; the alert is still spoken with what there is.
        if (read == noErr && text != nullptr)
            KyDictionarySetValue(properties, key, Adopted(text));
    }
    if (const TalkingAlertReference reference = RegisterTalkingAlertWithProperties(properties))
        kDialogTalkingAlertTag.Set(inDialog->GetWindow(), reference);
}

/// A click in the alert or its closing ends its spoken alert.
void CancelTalkingAlertOf(_DialogRec* inDialog)
{
    if (const auto reference = kDialogTalkingAlertTag.Get(inDialog->GetWindow()); reference && *reference != 0)
        CancelTalkingAlert(*reference);
}

OSStatus StandardAlertWindowHandler(EventHandlerCallRef, EventRef inEvent, void* inDialog)
{
    auto* dialog = static_cast<_DialogRec*>(inDialog);
    if (!PX_CHECK(dialog != NULL))
        return eventNotHandledErr;
    if (GetEventClass(inEvent) != kEventClassControl) {
        CancelTalkingAlertOf(dialog);
        return eventNotHandledErr;
    }
    const auto control = GetParam<ControlRef>(inEvent, kEventParamDirectObject, typeControlRef);
    if (!PX_CHECK_AS(control.has_value(),
            "GetEventParameter( inEvent, kEventParamDirectObject, typeControlRef, NULL, sizeof( control ), NULL, "
            "&control ) == 0 ")
        || !PX_CHECK_AS(*control != nullptr, "control != NULL"))
        return eventNotHandledErr;
    SInt16 index = -1;
    if (GetItemPtrByHandle(dialog, *control, &index) != nullptr) {
        const SInt16 itemIndex = static_cast<SInt16>(index + 1);
        PX_CHECK_AS(kDialogStdAlertKeyNavItem.Set(dialog->GetWindow(), itemIndex) == noErr,
            "SetWindowSystemProperty( dialog->GetWindow(), kDialogStdAlertKeyNavItem, sizeof( itemIndex ), "
            "&itemIndex ) == 0 ");
        const ProcessSerialNumber current { 0, kCurrentProcess };
        WakeUpProcess(&current);
    }
    return eventNotHandledErr;
}

bool IsButtonCommand(UInt32 inCommand)
{
    return inCommand == kPxCommandOK || inCommand == kPxCommandCancel || inCommand == kPxCommandOther;
}

UInt32 QuietFlagOf(UInt32 inCommand)
{
    switch (inCommand) {
    case kPxCommandOK: return kStdAlertDoNotAnimateOnDefault;
    case kPxCommandCancel: return kStdAlertDoNotAnimateOnCancel;
    default: return kStdAlertDoNotAnimateOnOther;
    }
}

std::optional<EventTargetRef> SheetTarget(WindowRef inWindow)
{
    const auto target = kDialogSheetTargetTag.Get(inWindow);
    PX_CHECK_AS(target.has_value(),
        "GetWindowSystemProperty( window, kDialogSheetTargetTag, sizeof( target ), NULL, &target ) == 0 ");
    return target;
}

UInt32 SheetFlags(WindowRef inWindow)
{
    const auto flags = kDialogStdAlertFlagsTag.Get(inWindow);
    PX_CHECK_AS(flags.has_value(),
        "GetWindowSystemProperty( window, kDialogStdAlertFlagsTag, sizeof( UInt32 ), NULL, &stdAlertFlags ) == 0 ");
    return flags.value_or(0);
}

OSStatus StdSheetHandler(EventHandlerCallRef, EventRef inEvent, void* inDialog)
{
    if (GetEventClass(inEvent) != kEventClassCommand || GetEventKind(inEvent) != kEventCommandProcess)
        return eventNotHandledErr;
    auto* dialog = static_cast<_DialogRec*>(inDialog);
    const WindowRef window = dialog->GetWindow();
    const std::optional<EventTargetRef> target = SheetTarget(window);
    const auto command = GetParam<PxCommand>(inEvent, kEventParamDirectObject, typePxCommand);
    if (!PX_CHECK_AS(command.has_value(),
            "GetEventParameter( event, kEventParamDirectObject, typePxCommand, NULL, sizeof( cmd ), NULL, &cmd ) == "
            "0 "))
        return eventNotHandledErr;
    const UInt32 id = command->commandID;
    const bool buttonCommand = IsButtonCommand(id);
    const bool passedOn = (command->attributes & kCommandFromMenu) == 0 && (buttonCommand || id == kPxCommandHelp);
    if (!buttonCommand && !passedOn)
        return eventNotHandledErr;
    const Ref<EventRef> keep = Retained(inEvent);
    if (buttonCommand) {
        const UInt32 flags = SheetFlags(window);
        if ((flags & QuietFlagOf(id)) != 0) {
            HideWindow(window);
            _DetachSheetWindow(window);
        } else {
            HideSheetWindow(window);
        }
        if ((flags & kStdAlertDoNotDisposeSheet) == 0)
            DisposeDialog(dialog->GetDialogPtr());
    }
    if (passedOn && target && *target != nullptr)
        SendEventToEventTarget(inEvent, *target);
    return noErr;
}

EventHandlerUPP GetSheetHandler()
{
    static const EventHandlerUPP sHandler = NewEventHandlerUPP(StdSheetHandler);
    return sHandler;
}

void SetDialogControlItemCommandID(_DialogRec* inDialog, SInt16 inItem, UInt32 inCommandID)
{
    ControlRef control = nullptr;
    if (!PX_CHECK_AS(GetDialogItemAsControl(inDialog->GetDialogPtr(), inItem, &control) == noErr,
            "GetDialogItemAsControl( dialog, item, &control ) == 0 "))
        return;
    PX_CHECK_AS(SetControlCommandID(control, inCommandID) == noErr, "SetControlCommandID( control, commandID ) == 0 ");
}

}

OSStatus GetStandardAlertDefaultParams(AlertStdKyStringAlertParamRec* outParams, UInt32 inVersion)
try {
    PX_REQUIRE_AS(outParams != NULL, "param != NULL", "exception_GetStandardAlertDefaultParams_InvalidParamBlock",
        OSStatus { paramErr });
    PX_REQUIRE_AS(inVersion == kStdKyStringAlertVersionOne, "version == kStdKyStringAlertVersionOne",
        "exception_GetStandardAlertDefaultParams_UnsupportedVersion", OSStatus { paramErr });
    *outParams = DefaultParams();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CreateStandardAlert(AlertType inType, KyStringRef inError, KyStringRef inExplanation,
    const AlertStdKyStringAlertParamRec* inParams, DialogRef* outAlert)
try {
    PX_REQUIRE(outAlert != NULL, nullptr, OSStatus { paramErr });
    const AlertStdKyStringAlertParamRec& params = NormalizeAlertParams(inParams);
    OSStatus err = noErr;
    {
        const SavedPort port;
        err = CreateStdAlert(inType, inError, inExplanation, params, false, outAlert);
    }
    PX_REQUIRE_AS(err == noErr, "err == 0 ", "CantCreateStandardAlert", err);
    const WindowRef window = GetDialogWindow(*outAlert);
    if (params.movable)
        ChangeWindowAttributes(window, kWindowAsyncDragAttribute, kWindowNoAttributes);
    static const EventHandlerUPP sHandler = NewEventHandlerUPP(StandardAlertWindowHandler);
    static constexpr EventTypeSpec kEvents[] = { { kEventClassControl, kEventControlHit },
        { kEventClassMouse, kEventMouseDown }, { kEventClassWindow, kEventWindowClosed } };
    PX_CHECK_AS(InstallEventHandler(GetWindowEventTarget(window), sHandler, std::size(kEvents), kEvents,
                    GetPrivateDialogRefFromPublicDialogRef(*outAlert), nullptr)
            == noErr,
        "InstallWindowEventHandler( GetDialogWindow( *outAlert ), handler, GetEventTypeCount( events ), events, "
        "GetPrivateDialogRefFromPublicDialogRef( *outAlert ), NULL ) == 0 ");
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RunStandardAlert(DialogRef inAlert, ModalFilterUPP inFilter, DialogItemIndex* outItemHit)
try {
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inAlert);
    PX_REQUIRE_AS(
        dialog != NULL, "inAlert != NULL", "exception_ShowStandardAlert_AlertIsInvalid", OSStatus { paramErr });
    if (outItemHit != nullptr)
        *outItemHit = -1;
    const SavedPort port;
    PX_TRY_AS(ShowStdAlert(dialog), "err == 0 ", "exception_ShowStandardAlert_CouldntShowAlert");
    const WindowRef window = dialog->GetWindow();
    const auto flags = kDialogStdAlertFlagsTag.Get(window);
    if (flags && kDialogTalkingAlertTag.Get(window).value_or(0) == 0 && TalkingAlertsEnabled())
        RegisterTalkingAlert(dialog);
    DialogItemIndex hit = 0;
    do
        ModalDialog(inFilter, &hit);
    while (hit < kStdAlertOKButton || hit > kStdAlertHelpButton);
    if (outItemHit != nullptr)
        *outItemHit = hit;
    const bool keeps = hit == kStdAlertHelpButton && (flags.value_or(0) & kStdAlertDoNotCloseOnHelp) != 0;
    if (!keeps)
        DisposeDialog(inAlert);
    return flags ? noErr : OSStatus { errWindowPropertyNotFound };
}
PX_CATCH(memFullErr)

OSErr StandardAlert(AlertType inType, ConstStr255Param inError, ConstStr255Param inExplanation,
    const AlertStdAlertParamRec* inParams, SInt16* outItemHit)
try {
    const AlertStdKyStringAlertParamRec params = FromOlderParams(inParams);
    const auto textOf = [](ConstStr255Param inText) {
        return inText != nullptr && inText[0] > 0
            ? Adopted(TBStringCreateWithPascalString(inText, GetApplicationTextEncoding(), true))
            : Ref<KyStringRef> {};
    };
    const Ref<KyStringRef> error = textOf(inError), explanation = textOf(inExplanation);
    DialogRef alert = nullptr;
    OSStatus err = CreateStandardAlert(inType, error, explanation, &params, &alert);
    if (PX_CHECK_AS(err == noErr, "err == 0 ", "exception_StandardAlert_CouldntCreateAlert"))
        err = RunStandardAlert(alert, inParams != nullptr ? inParams->filterProc : nullptr, outItemHit);
    ReleaseAlertParams(params);
    return static_cast<OSErr>(err);
}
PX_CATCH(memFullErr)

OSStatus CreateStandardSheet(AlertType inType, KyStringRef inError, KyStringRef inExplanation,
    const AlertStdKyStringAlertParamRec* inParams, EventTargetRef inNotifyTarget, DialogRef* outSheet)
try {
    PX_REQUIRE(outSheet != NULL, nullptr, OSStatus { paramErr });
    const AlertStdKyStringAlertParamRec& params = NormalizeAlertParams(inParams);
    OSStatus err = noErr;
    {
        const SavedPort port;
        err = CreateStdAlert(inType, inError, inExplanation, params, true, outSheet);
    }
    PX_REQUIRE_AS(err == noErr, "err == 0 ", "exception_CreateStandardSheet_CouldntCreateAlert", err);
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(*outSheet);
    const UInt32 commands[] = { kPxCommandOK, kPxCommandCancel, kPxCommandOther, kPxCommandHelp };
    for (SInt16 item = kStdAlertOKButton; item <= kStdAlertHelpButton; ++item)
        SetDialogControlItemCommandID(dialog, item, commands[item - 1]);
    const WindowRef window = dialog->GetWindow();
    const auto button = [&](SInt16 inItem) {
        ControlRef control = nullptr;
        PX_CHECK_AS(GetDialogItemAsControl(*outSheet, inItem, &control) == noErr,
            "GetDialogItemAsControl( *outSheet, item, &control ) == 0 ");
        return control;
    };
    if (dialog->GetDefaultItem() > 0)
        PX_CHECK_AS(SetWindowDefaultButton(window, button(dialog->GetDefaultItem())) == noErr,
            "SetWindowDefaultButton( window, control ) == 0 ");
    if (dialog->GetCancelItem() > 0)
        PX_CHECK_AS(SetWindowCancelButton(window, button(dialog->GetCancelItem())) == noErr,
            "SetWindowCancelButton( window, control ) == 0 ");
    PX_CHECK_AS(kDialogSheetTargetTag.Set(window, inNotifyTarget) == noErr,
        "SetWindowSystemProperty( window, kDialogSheetTargetTag, sizeof( notifyTarget ), &notifyTarget ) == 0 ");
    InstallStandardEventHandler(GetWindowEventTarget(window));
    static constexpr EventTypeSpec kEvents[] = { { kEventClassCommand, kEventCommandProcess } };
    InstallEventHandler(GetWindowEventTarget(window), GetSheetHandler(), std::size(kEvents), kEvents, dialog, nullptr);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CloseStandardSheet(DialogRef inSheet, UInt32 inResultCommand)
try {
    PX_REQUIRE(inSheet != NULL, "exception_CloseStandardSheet_InvalidSheet", OSStatus { kDialogSheetInvalidErr });
    _DialogRec* dialog = GetPrivateDialogRefFromPublicDialogRef(inSheet);
    if (dialog == nullptr || !IsValidWindowPtr(dialog->GetWindow()))
        return kDialogSheetInvalidErr;
    const WindowRef window = dialog->GetWindow();
    const std::optional<EventTargetRef> target = SheetTarget(window);
    const UInt32 flags = SheetFlags(window);
    HideSheetWindow(window);
    if ((flags & kStdAlertDoNotDisposeSheet) == 0)
        DisposeDialog(inSheet);
    if (inResultCommand == 0 || !target || *target == nullptr)
        return noErr;
    Ref<EventRef> event;
    if (CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, event.Out()) != noErr)
        return noErr;
    PxCommand command {};
    command.commandID = inResultCommand;
    SetEventParameter(event, kEventParamDirectObject, typePxCommand, sizeof(command), &command);
    SendEventToEventTarget(event, *target);
    return noErr;
}
PX_CATCH(memFullErr)
