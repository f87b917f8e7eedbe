// The page-setup dialog: a movable modal window of the toolbox's own controls, in which the user chooses the paper
// and its orientation and accepts with OK or gives up with Cancel.

#include "PageSetupDialog.h"

#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Plexa/CommandEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/MenuItems.h>
#include <Plexa/Menus.h>
#include <Plexa/PopupButton.h>
#include <Plexa/PushButton.h>
#include <Plexa/TextControls.h>
#include <Plexa/ThemeColors.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/UserFocus.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowModality.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <span>

namespace {

/// A paper that the dialog offers, upright, in points.
struct Paper {
    KyStringRef name;
    double width;
    double height;
};

const Paper kPapers[] = {
    { KYSTR("US Letter"), 612, 792 },
    { KYSTR("US Legal"), 612, 1008 },
    { KYSTR("A4"), 595, 842 },
    { KYSTR("A5"), 420, 595 },
};

enum : SInt32 {
    kPortrait = 1,
    kLandscape = 2
};

// The window and the places of its parts.
constexpr Rect kWindowBounds { 0, 0, 150, 320 };
constexpr SInt16 kMargin = 20;
constexpr SInt16 kLabelWidth = 90;
constexpr SInt16 kRowHeight = 20;
constexpr SInt16 kRowPitch = 32;
constexpr SInt16 kPopupWidth = 170;
constexpr SInt16 kButtonWidth = 82;
constexpr SInt16 kButtonGap = 12;
/// Sizes that differ by less than this are the same paper.
constexpr double kSamePaper = 1;

/// The paper of a rectangle, upright or on its side: its index in the table, or the first when none fits.
size_t PaperOf(double inWidth, double inHeight)
{
    const double shorter = std::min(inWidth, inHeight), longer = std::max(inWidth, inHeight);
    for (size_t index = 0; index < std::size(kPapers); ++index)
        if (std::fabs(kPapers[index].width - shorter) < kSamePaper
            && std::fabs(kPapers[index].height - longer) < kSamePaper)
            return index;
    return 0;
}

/// What the user answered, told by the buttons' commands.
struct Answer {
    WindowRef window = nullptr;
    bool accepted = false;
};

OSStatus HearButton(EventHandlerCallRef, EventRef inEvent, void* inAnswer)
{
    auto* answer = static_cast<Answer*>(inAnswer);
    PxCommand command {};
    GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, nullptr, sizeof(command), nullptr, &command);
    if (command.commandID != kPxCommandOK && command.commandID != kPxCommandCancel)
        return eventNotHandledErr;
    answer->accepted = command.commandID == kPxCommandOK;
    QuitAppModalLoopForWindow(answer->window);
    return noErr;
}

Rect Row(SInt16 inRow, SInt16 inLeft, SInt16 inWidth)
{
    const auto top = static_cast<SInt16>(kMargin + inRow * kRowPitch);
    return { top, inLeft, static_cast<SInt16>(top + kRowHeight), static_cast<SInt16>(inLeft + inWidth) };
}

OSStatus AddLabel(WindowRef inWindow, SInt16 inRow, KyStringRef inText)
{
    const Rect bounds = Row(inRow, kMargin, kLabelWidth);
    ControlRef label = nullptr;
    return CreateStaticTextControl(inWindow, &bounds, inText, nullptr, &label);
}

/// A pop-up button in the row, of the items given, showing the one chosen (from 1).
OSStatus AddPopup(WindowRef inWindow, SInt16 inRow, const ControlID& inID, std::span<const KyStringRef> inItems,
    SInt32 inChosen, ControlRef* outPopup)
{
    const Rect bounds = Row(inRow, kMargin + kLabelWidth, kPopupWidth);
    ControlRef popup = nullptr;
    PX_PROPAGATE(CreatePopupButtonControl(
        inWindow, &bounds, nullptr, kControlPopupButtonNoMenuID, false, 0, 0, kFacePlain, &popup));
    MenuRef menu = nullptr;
    PX_PROPAGATE(CreateNewMenu(0, 0, &menu));
    // The menu is the pop-up button's once it holds it; until then it is ours to release.
    ScopeExit releaseMenu([menu] { ReleaseMenu(menu); });
    for (KyStringRef item : inItems)
        PX_PROPAGATE(AppendMenuItemTextWithKyString(menu, item, 0, 0, nullptr));
    PX_PROPAGATE(SetControlData(popup, kControlNoPart, kControlPopupButtonOwnedMenuRefTag, sizeof(menu), &menu));
    releaseMenu.Dismiss();
    SetControl32BitMaximum(popup, CountMenuItems(menu));
    SetControl32BitValue(popup, inChosen);
    PX_PROPAGATE(SetControlID(popup, &inID));
    *outPopup = popup;
    return noErr;
}

OSStatus AddButton(WindowRef inWindow, SInt16 inRight, KyStringRef inTitle, UInt32 inCommand, ControlRef* outButton)
{
    const auto top = static_cast<SInt16>(kWindowBounds.bottom - kMargin - kRowHeight);
    const Rect bounds { top, static_cast<SInt16>(inRight - kButtonWidth), static_cast<SInt16>(top + kRowHeight),
        inRight };
    PX_PROPAGATE(CreatePushButtonControl(inWindow, &bounds, inTitle, outButton));
    return SetControlCommandID(*outButton, inCommand);
}

/// Fills the window with the rows and the buttons, the paper of the rectangle chosen.
OSStatus BuildDialog(WindowRef inWindow, const PMRect& inPaper, ControlRef* outPaper, ControlRef* outOrientation)
{
    PX_PROPAGATE(SetWindowTitleWithKyString(inWindow, KYSTR("Page Setup")));
    PX_PROPAGATE(SetThemeWindowBackground(inWindow, kThemeBrushDialogBackgroundActive, false));
    const double width = inPaper.right - inPaper.left, height = inPaper.bottom - inPaper.top;
    PX_PROPAGATE(AddLabel(inWindow, 0, KYSTR("Paper size:")));
    std::array<KyStringRef, std::size(kPapers)> names {};
    std::ranges::transform(kPapers, names.begin(), &Paper::name);
    PX_PROPAGATE(
        AddPopup(inWindow, 0, kPaperPopupID, names, static_cast<SInt32>(PaperOf(width, height) + 1), outPaper));
    PX_PROPAGATE(AddLabel(inWindow, 1, KYSTR("Orientation:")));
    const KyStringRef orientations[] = { KYSTR("Portrait"), KYSTR("Landscape") };
    PX_PROPAGATE(AddPopup(
        inWindow, 1, kOrientationPopupID, orientations, width > height ? kLandscape : kPortrait, outOrientation));
    const SInt16 right = kWindowBounds.right - kMargin;
    ControlRef ok = nullptr, cancel = nullptr;
    PX_PROPAGATE(AddButton(inWindow, right, KYSTR("OK"), kPxCommandOK, &ok));
    PX_PROPAGATE(SetWindowDefaultButton(inWindow, ok));
    PX_PROPAGATE(AddButton(inWindow, right - kButtonWidth - kButtonGap, KYSTR("Cancel"), kPxCommandCancel, &cancel));
    return SetWindowCancelButton(inWindow, cancel);
}

}

OSStatus AskForPaper(PMRect& ioPaper, bool* outAccepted)
{
    *outAccepted = false;
    WindowRef window = nullptr;
    PX_PROPAGATE(CreateNewWindow(kMovableModalWindowClass, kWindowStandardHandlerAttribute, &kWindowBounds, &window));
    // Whatever happens, the dialog goes: a dialog that could not be built whole is never shown.
    const ScopeExit disposed([window] { DisposeWindow(window); });
    ControlRef paper = nullptr, orientation = nullptr;
    PX_PROPAGATE(BuildDialog(window, ioPaper, &paper, &orientation));

    Answer answer { window };
    static const EventTypeSpec kCommands[] = { { kEventClassCommand, kEventCommandProcess } };
    PX_PROPAGATE(InstallEventHandler(GetWindowEventTarget(window), HearButton, 1, kCommands, &answer, nullptr));
    RepositionWindow(window, nullptr, kWindowCenterOnMainScreen);
    ShowWindow(window);
    PX_PROPAGATE(RunAppModalLoopForWindow(window));
    if (answer.accepted) {
        const Paper& chosen = kPapers[static_cast<size_t>(GetControl32BitValue(paper) - 1) % std::size(kPapers)];
        const bool landscape = GetControl32BitValue(orientation) == kLandscape;
        ioPaper = { 0, 0, landscape ? chosen.width : chosen.height, landscape ? chosen.height : chosen.width };
    }
    *outAccepted = answer.accepted;
    return noErr;
}
