// The pages of indicators and of clocks: a slider that moves bars, arrows that step a number, a scroll bar that
// scrolls a list, and clocks to edit.

#include "Parts.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr SInt32 kPercent = 100;
constexpr int kLineHeight = 18;
constexpr int kLineCount = 12;
constexpr int kScrollBarWidth = 15;
// The list's window shows 5 of the 12 lines: 90 of 216 in height.
constexpr int kListWidth = kPageWidth - 2 * kInset - kScrollBarWidth, kListHeight = 5 * kLineHeight;

/// Moves the value by a step and keeps it in the control's range.
void Step(ControlRef inControl, SInt32 inStep)
{
    // The sum may leave the range and is clamped below: a scroll bar at 120 with a maximum of 126,
    // stepped by 18, gives 138 and is set to 126.
    const SInt32 value = GetControl32BitValue(inControl) + inStep;
    SetControl32BitValue(
        inControl, std::clamp(value, GetControl32BitMinimum(inControl), GetControl32BitMaximum(inControl)));
}

void StepByIncrement(ControlRef inArrows, ControlPartCode inPart)
{
    // Stays 1 if the arrows do not give an increment. Parts other than up and down change nothing.
    // The new number is not written here: setting the value sends the event that ShowNumber
    // listens to.
    SInt32 step = 1;
    GetControlData(inArrows, kControlNoPart, kControlLittleArrowsIncrementValueTag, sizeof(step), &step, nullptr);
    if (inPart == kControlLittleArrowsUpPart)
        Step(inArrows, step);
    else if (inPart == kControlLittleArrowsDownPart)
        Step(inArrows, -step);
}

/// The arrows go by a line and the track by what is in view; the thumb sets the value by itself.
void ScrollList(ControlRef inScrollBar, ControlPartCode inPart)
{
    // The view size is the list's visible height, 90, given when the scroll bar was made. Two page
    // steps down from 0 go to 90 and then, held by Step, to 126 instead of 180.
    const SInt32 page = GetControlViewSize(inScrollBar);
    switch (inPart) {
    case kThemeTrackPartDecrement: Step(inScrollBar, -kLineHeight); break;
    case kThemeTrackPartIncrement: Step(inScrollBar, kLineHeight); break;
    case kThemeTrackPartPageUp: Step(inScrollBar, -page); break;
    case kThemeTrackPartPageDown: Step(inScrollBar, page); break;
    }
}

bool ShowNumber(EventRef inEvent, PxViewRef inLabel)
{
    // A static text shows its text, not its title.
    const Text number(std::to_string(ValueOfSender(inEvent)).c_str());
    // The tag takes the string reference itself, so the address and size below are those of this
    // variable, not of the characters. The Text above owns the string and must outlive the call.
    const KyStringRef text = number.Get();
    SetControlData(inLabel, kControlNoPart, kControlStaticTextKyStringTag, sizeof(text), &text);
    return false;
}

bool ScrollTo(EventRef inEvent, PxViewRef inList)
{
    // The list moves up by as much as the bar's value: at 36 its top is at -36, and the third line
    // comes first in view.
    PxViewPlaceInSuperviewAt(inList, 0, -static_cast<float>(ValueOfSender(inEvent)));
    return false;
}

void FillSliders(PxViewRef inGroup)
{
    // Eleven ticks from 0 to 100 put one at each ten, both ends included.
    constexpr UInt16 kTicks = 11;
    const PxViewRef slider = Named(Add(inGroup, Box(kInset, kFirstRow, 280, 24), CreateSliderControl, 40, 0, kPercent,
                                       kControlSliderPointsDownOrRight, kTicks, true, nullptr),
        kSliderView);
    // Starts at 40 like the other three, so that all agree before anything is moved.
    const PxViewRef small = Sized(Add(inGroup, Box(kInset, kFirstRow + 44, 280, 17), CreateSliderControl, 40, 0,
                                      kPercent, kControlSliderDoesNotPoint, 0, true, nullptr),
        kControlSizeSmall);
    const PxViewRef bar = Named(
        Stretching(Add(inGroup, Box(330, kFirstRow + 4, 334, 16), CreateProgressBarControl, 40, 0, kPercent, false)),
        kProgressView);
    const PxViewRef meter =
        Stretching(Add(inGroup, Box(330, kFirstRow + 46, 334, 12), CreateRelevanceBarControl, 40, 0, kPercent));
    // The bars follow only the large slider. They still move with the small one, because the large
    // slider follows it in turn.
    for (const PxViewRef follower : { bar, meter, small })
        Follow(slider, follower);
    Follow(small, slider);
}

void FillWork(PxViewRef inGroup)
{
    // The last argument makes the bar indeterminate, so its value means nothing. It is named so
    // that Gallery::Animate can find it and stop it when the page is hidden.
    Named(Stretching(Add(inGroup, Box(kInset, kFirstRow + 6, 220, 16), CreateProgressBarControl, 0, 0, kPercent, true)),
        kBusyBarView);
    Named(Bound(Add(inGroup, Box(254, kFirstRow + 6, 16, 16), CreateChasingArrowsControl), kRight), kChasingArrowsView);
    AddLabel(inGroup, Box(kInset, kFirstRow + 36, 290, 34),
        KYSTR("Work of no known length. Both stop while this page is hidden."), kThemeSmallSystemFont);
}

/// A number beside the arrows that step it. Gives the arrows and the number.
std::pair<PxViewRef, PxViewRef> AddSteppedNumber(PxViewRef inGroup, int inTop, KyStringRef inName, SInt32 inValue,
    SInt32 inMaximum, SInt32 inStep, ControlSize inSize)
{
    const bool isSmall = inSize == kControlSizeSmall;
    const ThemeFontID font = isSmall ? kThemeSmallSystemFont : kThemeSystemFont;
    AddLabel(inGroup, Box(kInset, inTop + 4, 70, 18), inName, font);
    // The first number is written here, since ShowNumber runs only when the value changes.
    const PxViewRef number =
        AddLabel(inGroup, Box(90, inTop + 4, 30, 18), Text(std::to_string(inValue).c_str()).Get(), font);
    // The range starts at 0, and a caller that needs another minimum sets it afterwards. The small
    // arrows are moved by 1 and 2 to keep nearly the same centre as the normal ones.
    // StepByIncrement later reads inStep back from the control.
    const PxViewRef arrows = Sized(Add(inGroup, isSmall ? Box(123, inTop + 2, 11, 20) : Box(122, inTop, 13, 23),
                                       CreateLittleArrowsControl, inValue, 0, inMaximum, inStep),
        inSize);
    SetControlAction(arrows, StepByIncrement);
    Listen<PxViewRef, ShowNumber>(
        GetControlEventTarget(arrows), { kEventClassControl, kEventControlValueFieldChanged }, number);
    return { arrows, number };
}

void FillLittleArrows(PxViewRef inGroup)
{
    constexpr SInt32 kMostCopies = 99, kPercentStep = 5;
    const auto [copies, number] =
        AddSteppedNumber(inGroup, kFirstRow, KYSTR("Copies:"), 1, kMostCopies, 1, kControlSizeNormal);
    Named(copies, kCopiesArrowsView);
    Named(number, kCopiesNumberView);
    // Raises the helper's minimum of 0, so that copies run from 1 to 99. The starting value is 1
    // already, so the number beside it stays right.
    SetControl32BitMinimum(copies, 1);
    // Starts at 50 and goes by 5, so ten steps reach either end. Nothing else needs these arrows,
    // so the pair returned is dropped.
    AddSteppedNumber(
        inGroup, kFirstRow + 32, KYSTR("Percent:"), kPercent / 2, kPercent, kPercentStep, kControlSizeSmall);
}

/// The list moves inside a window onto it, which widens with the page.
void FillScrolling(PxViewRef inGroup)
{
    // Only this outer pane stretches. The list inside keeps its width and its full height of 216,
    // and is moved behind the 90 that show.
    const PxViewRef window = Stretching(Add(
        inGroup, Box(kInset, kFirstRow, kListWidth, kListHeight), CreateUserPaneControl, kControlSupportsEmbedding));
    const PxViewRef list = Named(
        Add(window, Box(0, 0, kListWidth, kLineCount * kLineHeight), CreateUserPaneControl, kControlSupportsEmbedding),
        kScrolledListView);
    for (int line = 0; line < kLineCount; ++line) {
        const std::string text = "Line " + std::to_string(line + 1) + " of the list";
        // Each label starts 1 below the top of its line and is 2 shorter than it, so neighbours do
        // not touch.
        AddLabel(list, Box(6, line * kLineHeight + 1, kListWidth - 12, kLineHeight - 2), Text(text.c_str()).Get());
    }
    // The maximum is the height out of view, 216 - 90 = 126, at which the last line meets the
    // bottom edge. Held to the right, the bar stays beside the list's window as that widens.
    const PxViewRef scrollBar = Named(
        Bound(Add(inGroup, Box(kInset + kListWidth, kFirstRow, kScrollBarWidth, kListHeight), CreateScrollBarControl, 0,
                  0, kLineCount * kLineHeight - kListHeight, kListHeight, true, ScrollList),
            kRight),
        kListScrollBarView);
    // The list follows the value and not the clicks, so arrows, track and thumb all scroll it in
    // the same way.
    Listen<PxViewRef, ScrollTo>(
        GetControlEventTarget(scrollBar), { kEventClassControl, kEventControlValueFieldChanged }, list);
}

}

// Rows of 112 with 12 between them give the tops 0, 124 and 248. In the middle row only the left
// group stretches; the right one keeps its width and its distance from the right edge, so the gap
// of 16 stays.
void FillIndicatorsPage(PxViewRef inPage)
{
    FillSliders(Stretching(AddGroup(inPage, Box(0, 0, kPageWidth, 112), KYSTR("A slider moves the bars"))));
    FillWork(Stretching(AddGroup(inPage, Box(0, 124, 332, 112), KYSTR("Busy"))));
    FillLittleArrows(Bound(AddGroup(inPage, Box(348, 124, 332, 112), KYSTR("Little arrows")), kTop | kRight));
    FillScrolling(
        Bound(AddGroup(inPage, Box(0, 248, kPageWidth, kPageHeight - 248), KYSTR("A scroll bar")), kAllEdges));
}

void FillClockPage(PxViewRef inPage)
{
    constexpr struct {
        ControlClockType type;
        const char* name;
    } kClocks[] = { { kControlClockTypeHourMinute, "Time" }, { kControlClockTypeHourMinuteSecond, "With seconds" },
        { kControlClockTypeMonthDayYear, "Date" }, { kControlClockTypeMonthYear, "Month" } };
    constexpr int kStep = 34, kClockWidth = 120, kClockHeight = 24, kHeadingHeight = 22;
    // One left edge for each of the three headings below; the clocks in the rows use the same
    // three.
    constexpr int kColumns[] = { 150, 300, 450 };

    // The 4 is the number of rows in kClocks, here and in liveTop below. A row added to the table
    // needs both changed, or it runs out of the group.
    const PxViewRef editable = Stretching(
        AddGroup(inPage, Box(0, 0, kPageWidth, kFirstRow + kHeadingHeight + 4 * kStep + 8), KYSTR("Clocks to edit")));
    int column = 0;
    for (const char* heading : { "Regular", "Small", "Disabled" })
        AddLabel(
            editable, Box(kColumns[column++], kFirstRow, kClockWidth, 16), Text(heading).Get(), kThemeSmallSystemFont);
    int top = kFirstRow + kHeadingHeight;
    for (const auto& [type, name] : kClocks) {
        AddLabel(editable, Box(kInset, top + 4, 120, 18), Text(name).Get());
        Add(editable, Box(kColumns[0], top, kClockWidth, kClockHeight), CreateClockControl, type,
            kControlClockFlagStandard);
        // The small clock is 19 high in a row of 24, so it is set 3 lower to stand in the middle.
        Sized(Add(editable, Box(kColumns[1], top + 3, kClockWidth, 19), CreateClockControl, type,
                  kControlClockFlagStandard),
            kControlSizeSmall);
        DisableControl(Add(editable, Box(kColumns[2], top, kClockWidth, kClockHeight), CreateClockControl, type,
            kControlClockFlagStandard));
        top += kStep;
    }

    // Leaves 12 between the groups: the first ends 8 below its rows, and this one starts 20 below
    // them. It takes the rest of the page's height.
    const int liveTop = kFirstRow + kHeadingHeight + 4 * kStep + 20;
    const PxViewRef live = Bound(
        AddGroup(inPage, Box(0, liveTop, kPageWidth, kPageHeight - liveTop), KYSTR("The system's clock")), kAllEdges);
    // Live makes the clock keep up with the system's time, and display only keeps it from being
    // edited.
    constexpr ControlClockFlags kShowsNow = kControlClockFlagDisplayOnly | kControlClockFlagLive;
    AddLabel(live, Box(kInset, kFirstRow + 4, 120, 18), KYSTR("Now"));
    // Named for Gallery::Animate, which runs it only while this page is shown. The date below has
    // no name, so Animate leaves it alone.
    Named(Add(live, Box(kColumns[0], kFirstRow, kClockWidth, kClockHeight), CreateClockControl,
              kControlClockTypeHourMinuteSecond, kShowsNow),
        kLiveClockView);
    AddLabel(live, Box(kInset, kFirstRow + kStep + 4, 120, 18), KYSTR("Today"));
    Add(live, Box(kColumns[0], kFirstRow + kStep, kClockWidth, kClockHeight), CreateClockControl,
        kControlClockTypeMonthDayYear, kShowsNow);
}
