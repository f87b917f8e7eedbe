// The page-setup dialog: a movable modal window of the toolbox's own controls, in which the user chooses the paper
// and its orientation and accepts with OK or gives up with Cancel.

#include "PageSetupDialog.h"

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

#include <cmath>
#include <iterator>
#include <vector>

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

void AddLabel(WindowRef inWindow, SInt16 inRow, KyStringRef inText)
{
    const Rect bounds = Row(inRow, kMargin, kLabelWidth);
    ControlRef label = nullptr;
    CreateStaticTextControl(inWindow, &bounds, inText, nullptr, &label);
}

/// A pop-up button in the row, of the items given, showing the one chosen (from 1).
ControlRef AddPopup(
    WindowRef inWindow, SInt16 inRow, const ControlID& inID, const std::vector<KyStringRef>& inItems, SInt32 inChosen)
{
    const Rect bounds = Row(inRow, kMargin + kLabelWidth, kPopupWidth);
    ControlRef popup = nullptr;
    if (CreatePopupButtonControl(
            inWindow, &bounds, nullptr, kControlPopupButtonNoMenuID, false, 0, 0, kFacePlain, &popup)
        != noErr)
        return nullptr;
    MenuRef menu = nullptr;
    CreateNewMenu(0, 0, &menu);
    for (KyStringRef item : inItems)
        AppendMenuItemTextWithKyString(menu, item, 0, 0, nullptr);
    SetControlData(popup, kControlNoPart, kControlPopupButtonOwnedMenuRefTag, sizeof(menu), &menu);
    SetControl32BitMaximum(popup, CountMenuItems(menu));
    SetControl32BitValue(popup, inChosen);
    SetControlID(popup, &inID);
    return popup;
}

ControlRef AddButton(WindowRef inWindow, SInt16 inRight, KyStringRef inTitle, UInt32 inCommand)
{
    const auto top = static_cast<SInt16>(kWindowBounds.bottom - kMargin - kRowHeight);
    const Rect bounds { top, static_cast<SInt16>(inRight - kButtonWidth), static_cast<SInt16>(top + kRowHeight),
        inRight };
    ControlRef button = nullptr;
    if (CreatePushButtonControl(inWindow, &bounds, inTitle, &button) == noErr)
        SetControlCommandID(button, inCommand);
    return button;
}

}

bool AskForPaper(PMRect& ioPaper)
{
    WindowRef window = nullptr;
    if (CreateNewWindow(kMovableModalWindowClass, kWindowStandardHandlerAttribute, &kWindowBounds, &window) != noErr)
        return false;
    SetWindowTitleWithKyString(window, KYSTR("Page Setup"));
    SetThemeWindowBackground(window, kThemeBrushDialogBackgroundActive, false);
    const double width = ioPaper.right - ioPaper.left, height = ioPaper.bottom - ioPaper.top;
    AddLabel(window, 0, KYSTR("Paper size:"));
    std::vector<KyStringRef> names;
    for (const Paper& each : kPapers)
        names.push_back(each.name);
    const ControlRef paper = AddPopup(window, 0, kPaperPopupID, names, static_cast<SInt32>(PaperOf(width, height) + 1));
    AddLabel(window, 1, KYSTR("Orientation:"));
    const ControlRef orientation = AddPopup(window, 1, kOrientationPopupID, { KYSTR("Portrait"), KYSTR("Landscape") },
        width > height ? kLandscape : kPortrait);
    const SInt16 right = kWindowBounds.right - kMargin;
    SetWindowDefaultButton(window, AddButton(window, right, KYSTR("OK"), kPxCommandOK));
    SetWindowCancelButton(
        window, AddButton(window, right - kButtonWidth - kButtonGap, KYSTR("Cancel"), kPxCommandCancel));

    Answer answer { window };
    static const EventTypeSpec kCommands[] = { { kEventClassCommand, kEventCommandProcess } };
    InstallEventHandler(GetWindowEventTarget(window), HearButton, 1, kCommands, &answer, nullptr);
    RepositionWindow(window, nullptr, kWindowCenterOnMainScreen);
    ShowWindow(window);
    RunAppModalLoopForWindow(window);
    if (answer.accepted && paper != nullptr && orientation != nullptr) {
        const Paper& chosen = kPapers[static_cast<size_t>(GetControl32BitValue(paper) - 1) % std::size(kPapers)];
        const bool landscape = GetControl32BitValue(orientation) == kLandscape;
        ioPaper = { 0, 0, landscape ? chosen.width : chosen.height, landscape ? chosen.height : chosen.width };
    }
    DisposeWindow(window);
    return answer.accepted;
}
