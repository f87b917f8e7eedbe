// Classic alerts from their templates, the stages of alerts of one id, and the alert icons.
#include "Dialogs/Alerts.h"
#include "Dialogs/DialogCreation.h"
#include "Dialogs/DialogGlobals.h"

#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/IconReference.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Platform/Files.h>
#include <Platform/Icons.h>
#include <Platform/Resources.h>
#include <Platform/Sound.h>
#include <Plexa/Controls.h>
#include <Plexa/IconView.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowTransitions.h>
#include <Plexa/Windows.h>

namespace {

// Loads an alert template, runs it as a modal dialog and answers with the item that ended it, or
// -1 when nothing was shown. The public entries pass their icon id through AlertWithIcon to
// AlertCommon, which picks the stage, beeps, and has RunAlert show, run and dispose of the dialog
// if the stage asks for it. The last alert's id and stage count live in the dialog globals, so
// repeating a call can change what it does.
constexpr WindowProperty<SInt16> kAlertIconProperty { 'dlrt' };
constexpr WindowProperty<UInt8> kAlertIconSizeProperty { 'dpip' };
constexpr ControlID kAlertIconViewID { 'icon', 1 };
constexpr SInt16 kLastStage = 3;
constexpr unsigned kStageFieldWidth = 4;
constexpr UInt16 kStageFieldMask = 0xF;
constexpr UInt16 kStageSecondItemDefault = 0x8;
constexpr UInt16 kStageShows = 0x4;
constexpr UInt16 kStageBeeps = 0x3;
constexpr SInt16 kBeepDuration = 3;
constexpr EventMask kAlertFlushMask = 0x1FF;
constexpr UInt16 kPositionOnParentScreen = 0x700A, kPositionOnParent = 0xB00A;
constexpr SInt16 kSheetProcID = 1088, kThemeMovableAlertProcID = 1045, kThemeAlertProcID = 1044;
constexpr SInt16 kMovableAlertProcID = 5, kPlainAlertProcID = 1;
constexpr SInt16 kClassicMovableAlertProcID = 9, kClassicAlertProcID = 7;
// The order is top, left, bottom, right, so this is 32 by 32 (42 - 10 and 52 - 20); the large one
// is 64 by 64 and the small one 16 by 16.
constexpr Rect kIconRect { 10, 20, 42, 52 };
constexpr Rect kLargeIconRect { 16, 24, 80, 88 };
constexpr Rect kSmallIconRect { 4, 6, 20, 22 };
constexpr UInt8 kLargeIconSize = 1;
constexpr OSErr kNoSuchIconErr = -2581;
constexpr SInt16 kStopFamilyID = -3822, kCautionFamilyID = -3821, kNoteFamilyID = -3820;

struct StageInfo {
    bool defaultIsOK;
    bool displayAlert;
    SInt16 sound;
};

// Selects the field of the current stage, the first stage being the lowest four bits. It must run
// before IncrementAlertStage, because it ties the count to this alert id.
StageInfo GetStageInfo(SInt16 inAlertID, UInt16 inStages)
{
    DialogGlobals& globals = Globals();
    // Only consecutive alerts of one id climb the stages: the ids 128, 129, 128 each start at
    // stage 0.
    if (inAlertID != globals.alertID) {
        globals.alertID = inAlertID;
        globals.alertCount = 0;
    }
    // The count must stay within 0 to 3 to address one of the four fields. With stages 0xC750 and
    // a count of 1 the field is 0x5: first item default, shown, one beep. With a count of 3 it is
    // 0xC: second item default, shown, silent.
    const UInt16 field = (inStages >> (kStageFieldWidth * static_cast<unsigned>(globals.alertCount))) & kStageFieldMask;
    return { (field & kStageSecondItemDefault) == 0, (field & kStageShows) != 0,
        static_cast<SInt16>(field & kStageBeeps) };
}

// The count stops at 3, so the fourth and later alerts of one id in a row share the highest field.
void IncrementAlertStage()
{
    DialogGlobals& globals = Globals();
    globals.alertCount = std::min<SInt16>(static_cast<SInt16>(globals.alertCount + 1), kLastStage);
}

void Zounds(SInt16 inCount)
{
    for (SInt16 beep = 0; beep < inCount; ++beep)
        SysBeep(kBeepDuration);
}

OSType GetSystemIconName(SInt16 inIconID)
{
    switch (inIconID) {
    case kStopIcon: return kAlertStopIcon;
    case kNoteIcon: return kAlertNoteIcon;
    case kCautionIcon: return kAlertCautionIcon;
    default: return 0;
    }
}

void InstallAlertIcons()
{
    static bool sInstalled = false;
    // The flag is set before the work, so there is one attempt per process, whatever its outcome.
    if (std::exchange(sInstalled, true))
        return;
    IconRef stop = nullptr;
    // The stop icon stands for all three: if it is found, nothing is registered. Only its
    // existence matters, so the reference is released at once.
    const OSErr found = GetIconRef(kOnSystemDisk, kSystemIconsCreator, kAlertStopIcon, &stop);
    if (found == noErr) {
        ReleaseIconRef(stop);
        return;
    }
    if (found != kNoSuchIconErr)
        return;
    static constexpr struct {
        SInt16 family;
        OSType name;
        const char* findLabel;
        const char* registerLabel;
    } kFamilies[] = {
        { kStopFamilyID, kAlertStopIcon, "exception_InstallAlertIcons_CannotFindStopIcon",
            "exception_InstallAlertIcons_CannotRegisterStopIcon" },
        { kCautionFamilyID, kAlertCautionIcon, "exception_InstallAlertIcons_CannotFindCautionIcon",
            "exception_InstallAlertIcons_CannotRegisterCautionIcon" },
        { kNoteFamilyID, kAlertNoteIcon, "exception_InstallAlertIcons_CannotFindNoteIcon",
            "exception_InstallAlertIcons_CannotRegisterNoteIcon" },
    };
    for (const auto& family : kFamilies) {
        Handle data = GetResource(kIconFamilyType, family.family);
        OSErr theErr = data != nullptr ? noErr : resNotFound;
        if (!PX_CHECK_AS(theErr == 0, "theErr == 0 ", family.findLabel))
            return;
        IconRef icon = nullptr;
        theErr = RegisterIconRefFromIconFamily(
            kSystemIconsCreator, family.name, reinterpret_cast<IconFamilyHandle>(data), &icon);
        if (!PX_CHECK_AS(theErr == 0, "theErr == 0 ", family.registerLabel))
            return;
        ReleaseIconRef(icon);
    }
}

}

// On true the caller must release main and, when set, badge. If the application has an icon, note
// and stop alerts use it alone, while a caution alert keeps the caution icon and carries the
// application's as its badge. Otherwise the system icon comes without a badge.
bool GetIconRefForAlertIcon(SInt16 inIconID, AlertIcons& outIcons)
{
    outIcons = {};
    const OSType name = GetSystemIconName(inIconID);
    if (name == 0)
        return false;
    IconRef application = nullptr;
    const bool hasApplicationIcon = GetCurrentAppIcon(&application) == noErr && application != nullptr;
    // The application's icon is only lent by the process helpers: the caller gets a reference of its own.
    if (hasApplicationIcon && (name == kAlertNoteIcon || name == kAlertStopIcon)) {
        outIcons.main = Ref<IconRef>::Retain(application).Leak();
        return true;
    }
    InstallAlertIcons();
    IconRef outIconRef = nullptr;
    if (!PX_CHECK_AS(GetIconRef(kOnSystemDisk, kSystemIconsCreator, name, &outIconRef) == noErr,
            "GetIconRef( kOnSystemDisk, kSystemIconsCreator, iconName, outIconRef ) == 0 ", "CantGetIconRef"))
        return false;
    outIcons.main = outIconRef;
    if (hasApplicationIcon)
        outIcons.badge = Ref<IconRef>::Retain(application).Leak();
    return true;
}

namespace {

void PlotAnIcon(IconRef inIcon, const Rect& inRect, IconAlignmentType inAlign, IconTransformType inTransform,
    DwContextRef inContext)
{
    if (inContext == nullptr) {
        PlotIconRef(&inRect, inAlign, inTransform, kIconServicesNormalUsageFlag, inIcon);
        return;
    }
    const DwRect box = ToPxRect(inRect);
    PlotIconRefInContext(inContext, &box, inAlign, inTransform, nullptr, kPlotIconRefNormalFlags, inIcon);
}

// A sheet overrides everything else. Extension data choose between the theme pair and the plain
// pair, a template without them gets the classic pair, and the movable flag picks within the pair:
// extension data, no theme window and the flag set give 5.
SInt16 DecodeAlertProcID(const AlertInfo& inInfo, bool inSheet)
{
    if (inSheet)
        return kSheetProcID;
    const bool movable = (inInfo.extension.flags & kDialogFeatureMovableModalHandling) != 0;
    if (inInfo.hasExtData) {
        if (inInfo.extension.useThemeWindow)
            return movable ? kThemeMovableAlertProcID : kThemeAlertProcID;
        return movable ? kMovableAlertProcID : kPlainAlertProcID;
    }
    return movable ? kClassicMovableAlertProcID : kClassicAlertProcID;
}

// Takes over the dialog and disposes of it, so the caller must not use inDialog afterwards.
void RunAlert(_DialogRec* inDialog, ModalFilterUPP inFilter, SInt16 inIconID, const StageInfo& inStage,
    const std::optional<Rect>& inTransition, SInt16* outItemHit)
{
    const WindowRef window = inDialog->GetWindow();
    // Whatever cuts the alert short, it goes with its window.
    OwnedDialog dialog(inDialog->GetDialogPtr());
    if (inIconID != -1)
        AddAlertIconControl(inDialog, inIconID);
    const Rect* transition = inTransition ? &*inTransition : nullptr;
    TransitionWindow(window, kWindowZoomTransitionEffect, kWindowShowTransitionAction, transition);
    const SavedPort port(inDialog->GetPort());
    kAlertIconProperty.Set(window, inIconID);
    SetDialogDefaultItem(dialog, inStage.defaultIsOK ? 1 : 2);
    // GetItemPtr counts from 0, so this is item 2. It becomes the cancel item only when item 1 is
    // the default and item 2 is a push button; the disabled bit is masked out so that a disabled
    // button still qualifies.
    const DialogItem* second = inDialog->GetItemPtr(1);
    if (inStage.defaultIsOK && second != nullptr && (second->type & ~kDialogItemDisabled) == kDialogItemButton)
        SetDialogCancelItem(dialog, 2);
    SyncDefaultButton(inDialog);
    ModalDialog(inFilter, outItemHit);
    TransitionWindow(window, kWindowZoomTransitionEffect, kWindowHideTransitionAction, transition);
    dialog.Reset();
}

}

// Empty when there is no parent, the position is not tied to it, or its bounds cannot be read;
// RunAlert then passes a null rectangle.
std::optional<Rect> TransitionRect(WindowRef inParent, UInt16 inAutoPosition)
{
    Rect bounds {};
    if (inParent == nullptr || (inAutoPosition != kPositionOnParentScreen && inAutoPosition != kPositionOnParent)
        || GetWindowBounds(inParent, kWindowStructureRgn, &bounds) != noErr)
        return std::nullopt;
    return bounds;
}

bool PlotIconRefForAlertIcon(SInt16 inIconID, const Rect* inRect, IconAlignmentType inAlign,
    IconTransformType inTransform, DwContextRef inContext)
{
    AlertIcons icons;
    if (inRect == nullptr || !GetIconRefForAlertIcon(inIconID, icons))
        return false;
    if (!PX_CHECK_AS(icons.main != NULL, "mainIcon != NULL"))
        return true;
    PlotAnIcon(icons.main, *inRect, inAlign, inTransform, inContext);
    ReleaseIconRef(icons.main);
    if (icons.badge != nullptr) {
        // The badge covers the right half and one vertical half. For top 10, left 20, bottom 42,
        // right 52 a port gets top 26, left 36, bottom 42, right 52. A context gets top 10 to
        // bottom 26 instead, which is the lower half where y grows upwards.
        Rect quarter = *inRect;
        quarter.left = static_cast<SInt16>((inRect->left + inRect->right) / 2);
        if (inContext == nullptr)
            quarter.top = static_cast<SInt16>((inRect->top + inRect->bottom) / 2);
        else
            quarter.bottom = static_cast<SInt16>((inRect->top + inRect->bottom) / 2);
        PlotAnIcon(icons.badge, quarter, inAlign, inTransform, inContext);
        ReleaseIconRef(icons.badge);
    }
    return true;
}

void AddAlertIconControl(_DialogRec* inDialog, SInt16 inIconID)
{
    const WindowRef window = inDialog->GetWindow();
    Rect bounds = kIconRect;
    // A missing property and a size of 0 both keep the 32 by 32 rectangle; 1 picks the large one
    // and any other value the small one.
    if (const auto size = kAlertIconSizeProperty.Get(window); size && *size != 0)
        bounds = *size == kLargeIconSize ? kLargeIconRect : kSmallIconRect;
    if (GetSystemIconName(inIconID) == 0)
        return;
    ControlButtonContentInfo content {};
    content.contentType = kControlContentAlertIconRes;
    content.u.resID = inIconID;
    ControlRef view = nullptr;
    if (CreateIconControl(window, &bounds, &content, true, &view) == noErr && view != nullptr)
        SetControlID(view, &kAlertIconViewID);
}

OSStatus AlertCommon(SInt16 inAlertID, ModalFilterUPP inFilter, SInt16 inIconID, SInt16* outItemHit)
{
    *outItemHit = -1;
    // Taken before the dialog is created, since the alert itself could be the active window
    // afterwards.
    const WindowRef parent = ActiveNonFloatingWindow();
    AlertInfo info {};
    if (const OSStatus status = GetAlertTemplateAndColors(inAlertID, info); status != noErr) {
        DisposeDialogParts(info.parts);
        return status;
    }
    const StageInfo stage = GetStageInfo(inAlertID, info.alert.stages);
    Zounds(stage.sound);
    if (stage.displayAlert) {
        // Drops events queued before the alert, which could otherwise dismiss it before the user
        // has seen it.
        FlushEvents(kAlertFlushMask, 0);
        UInt32 flags = info.extension.flags;
        if (!info.hasExtData)
            flags |= kDialogFeatureThemeSavvy;
        const DialogCreationRequest request { info.alert.boundsRect, info.extension.title, false,
            DecodeAlertProcID(info, false), reinterpret_cast<WindowRef>(-1), false,
            static_cast<PxRefCon>(info.extension.refCon), flags, true, info.alert.autoPosition };
        if (_DialogRec* dialog = CreateDialog(request, info.parts))
            RunAlert(dialog, inFilter, inIconID, stage, TransitionRect(parent, info.alert.autoPosition), outItemHit);
    }
    DisposeDialogParts(info.parts);
    // A stage that only beeps or does nothing still counts, so an alert can stay hidden at first
    // and appear on repetition. A failed template load returned earlier and does not count.
    IncrementAlertStage();
    return noErr;
}

namespace {

/// What an alert answers when nothing was shown.
constexpr DialogItemIndex kNoAlertItem = -1;

// The status is dropped: a failed load, a hidden stage and a dialog that could not be created all
// answer -1.
DialogItemIndex AlertWithIcon(SInt16 inAlertID, ModalFilterUPP inFilter, SInt16 inIconID)
{
    SInt16 itemHit = kNoAlertItem;
    AlertCommon(inAlertID, inFilter, inIconID, &itemHit);
    return itemHit;
}

}

DialogItemIndex Alert(SInt16 inAlertID, ModalFilterUPP inFilter)
try {
    return AlertWithIcon(inAlertID, inFilter, -1);
}
PX_CATCH(kNoAlertItem)

DialogItemIndex StopAlert(SInt16 inAlertID, ModalFilterUPP inFilter)
try {
    return AlertWithIcon(inAlertID, inFilter, kStopIcon);
}
PX_CATCH(kNoAlertItem)

DialogItemIndex NoteAlert(SInt16 inAlertID, ModalFilterUPP inFilter)
try {
    return AlertWithIcon(inAlertID, inFilter, kNoteIcon);
}
PX_CATCH(kNoAlertItem)

DialogItemIndex CautionAlert(SInt16 inAlertID, ModalFilterUPP inFilter)
try {
    return AlertWithIcon(inAlertID, inFilter, kCautionIcon);
}
PX_CATCH(kNoAlertItem)

SInt16 GetAlertStage()
try {
    // The zero-based stage the next alert of the same id will use: 1 after one alert, 3 after
    // three or more.
    return Globals().alertCount;
}
PX_CATCH(SInt16 {})

void ResetAlertStage()
try {
    // The id is kept, but with the count at 0 the next alert uses the first stage whatever its id.
    Globals().alertCount = 0;
}
PX_CATCH()
