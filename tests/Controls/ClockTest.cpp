// The clock, edited by mouse and keys as a person edits it, in both kinds of window.

#include "InputTest.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "Support/TestFolder.h"
#include "Support/ViewStateChanges.h"

#include <Platform/DateTime.h>
#include <Platform/DwSEventRecord.h>
#include <Platform/Files.h>
#include <Platform/Resources.h>
#include <Platform/Scripts.h>
#include <Platform/Sound.h>
#include <Plexa/Plexa.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace {

// Rect lists top, left, bottom and right, so the clock is 24 high and 140 wide in window
// coordinates. Click points and pixel areas below are derived from these numbers, so a change here
// moves them as well.
constexpr Rect kClockBounds { 20, 20, 44, 160 };

/// Formats with the month first, a 12-hour cycle and leading zeros everywhere.
Intl0Rec Formats(UInt8 inDateOrder, UInt8 inTimeCycle)
{
    // Fields not named here start at zero. The two suffix copies below rely on that, since they
    // write three bytes and no terminator.
    Intl0Rec formats { .decimalPt = '.', .thousSep = ',', .listSep = ';', .currSym1 = '$' };
    formats.dateOrder = inDateOrder;
    formats.shrtDateFmt = dayLdingZ | mntLdingZ | kDateShowsCentury;
    formats.dateSep = '/';
    formats.timeCycle = inTimeCycle;
    formats.timeFmt = hrLeadingZ | minLeadingZ | secLeadingZ;
    // The space belongs to the suffix: it is what separates time and marker in "10:15 AM".
    std::memcpy(formats.mornStr, " AM", 3);
    std::memcpy(formats.eveStr, " PM", 3);
    formats.timeSep = ':';
    return formats;
}

// Sets the system clock that Now() reads back and that live clocks follow. Waits in the tests
// count on from the moment given here.
void SetClockTo(SInt16 inYear, SInt16 inMonth, SInt16 inDay, SInt16 inHour, SInt16 inMinute, SInt16 inSecond)
{
    // The leading 0 is the era. The fields after the second, such as the day of the week, stay
    // zero.
    const LongDateRec date { 0, inYear, inMonth, inDay, inHour, inMinute, inSecond };
    LongDateTime seconds = 0;
    LongDateToSeconds(&date, &seconds);
    // The system clock counts unsigned 32-bit seconds from 1904, which run out in 2040, so the
    // years passed in have to lie between the two.
    SetDateTime(static_cast<UInt32>(seconds));
}

LongDateRec Now()
{
    UInt32 seconds = 0;
    GetDateTime(&seconds);
    // LongSecondsToDate reads 64 bits through its pointer, so the 32-bit count is widened into a
    // variable of its own first.
    const LongDateTime wide = seconds;
    LongDateRec date {};
    LongSecondsToDate(&wide, &date);
    return date;
}

}

// Each test runs twice, with the parameter true for a compositing window and false for one that
// draws only when told to.
class ClockTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    // GetParam() can be called this early, before the parameter base is constructed, because it is
    // static and the framework sets the value before it builds the fixture.
    ClockTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
    }

    void SetUp() override
    {
        InputTest::SetUp();
        // Tests that do not call UseFormats themselves count on this month-first, 12-hour setting,
        // and on 10:15:37 on 15 June 2008. The 37 seconds matter to live clocks, whose next minute
        // is 23 seconds away.
        UseFormats(Formats(kDateOrderMDY, timeCycle12));
        SetClockTo(2008, 6, 15, 10, 15, 37);
    }

    void TearDown() override
    {
        // Zero means that no file was opened and a failed open gives -1, so only a positive number
        // is closed.
        if (fResourceFile > 0)
            CloseResFile(fResourceFile);
        InputTest::TearDown();
    }

    /// Puts formats of our own in front of the system's, and a tokens resource when one is given.
    void UseFormats(const Intl0Rec& inFormats, const std::string* inTokens = nullptr)
    {
        // One file of ours is open at a time. Without this, each call would leave another file in
        // the resource chain until the process ended.
        if (fResourceFile > 0)
            CloseResFile(fResourceFile);
        // The counter gives each call a fresh name: SetUp writes formats1.rsrc, a test's own call
        // then writes formats2.rsrc.
        const std::string path = TestFolder() + "/formats" + std::to_string(++fFileCount) + ".rsrc";
        // The entries only point at the caller's formats and tokens, which therefore have to live
        // until the file is written below.
        std::vector<RMResourceEntry> entries { { 'itl0', 0, nullptr, &inFormats, sizeof inFormats } };
        if (inTokens != nullptr)
            entries.push_back({ 'itl4', 0, nullptr, inTokens->data(), static_cast<Size>(inTokens->size()) });
        // A failed ASSERT leaves this helper only; the test that called it still runs on.
        ASSERT_EQ(RMWriteResourceFile(path.c_str(), entries.data(), entries.size()), noErr);
        FSRef file {};
        ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &file, nullptr), noErr);
        // The file opened last is searched first, which is what puts these formats ahead of the
        // system's.
        fResourceFile = FSOpenResFile(&file, fsRdPerm);
        ASSERT_GT(fResourceFile, 0);
    }

    // Makes a clock at the shared bounds and logs "cloc" for each change event it sends. Clocks
    // made one after another lie on top of each other, so tests that loop over cases dispose of
    // each one before the next.
    ControlRef MakeClock(ControlClockType inType, ControlClockFlags inFlags = kControlClockFlagStandard)
    {
        ControlRef clock = nullptr;
        EXPECT_EQ(CreateClockControl(fWindow, &kClockBounds, inType, inFlags, &clock), noErr);
        const EventTypeSpec type { kEventClassClock, kEventClockDateOrTimeChanged };
        // The lambda captures nothing, so that it converts to a plain handler function; the log
        // reaches it as the user data given to InstallEventHandler.
        const auto note = [](EventHandlerCallRef, EventRef, void* ioLog) -> OSStatus {
            static_cast<Log*>(ioLog)->push_back("cloc");
            return noErr;
        };
        InstallEventHandler(GetControlEventTarget(clock), note, 1, &type, &fLog, nullptr);
        // A window that does not composite draws what it had when it was shown; a new control is drawn by hand.
        if (!GetParam())
            DrawControls(fWindow);
        return clock;
    }

    // The clock writes only the fields of its type into the record. Passing a record filled
    // beforehand therefore shows which fields were left alone; by default they read as zero.
    static LongDateRec DateOf(ControlRef inClock, LongDateRec inInto = {})
    {
        EXPECT_EQ(GetControlData(inClock, 0, kControlClockLongDateTag, sizeof inInto, &inInto, nullptr), noErr);
        return inInto;
    }

    // Asks whichever control has the focus at the moment, so a test that cares which one it is
    // checks Focus() as well.
    ControlPartCode FocusPart() const
    {
        ControlPartCode part = 0;
        PxViewGetFocusPart(Focus(), &part);
        return part;
    }

    /// The part that the keyboard focus reaches from nothing, one step at a time, until it leaves the clock.
    std::vector<ControlPartCode> FocusSteps(ControlRef inClock)
    {
        std::vector<ControlPartCode> parts;
        // The walk has to start from no focus at all, otherwise the first step would go on from a
        // part selected earlier.
        ClearKeyboardFocus(fWindow);
        // The longest walk expected is three parts. The limit of six ends the loop, with too many
        // parts to match, if the focus never leaves the clock.
        for (int step = 0; step < 6; ++step) {
            SetKeyboardFocus(fWindow, inClock, kControlFocusNextPart);
            if (Focus() != inClock)
                break;
            parts.push_back(FocusPart());
        }
        return parts;
    }

    static std::vector<UInt32> LookOfClock()
    {
        Rect area = kClockBounds;
        // The bounds are relative to the window's content, while Desk::Pixels is given the area
        // moved by the content's origin.
        OffsetRect(&area, kContent.left, kContent.top);
        return Desk::Pixels(area);
    }

    /// A point over the clock's little arrows: the upper one, or the lower.
    static DwPoint OnArrow(bool inUpper) { return At(kClockBounds.right - 8, inUpper ? 27 : 38); }

    ResFileRefNum fResourceFile = 0;
    int fFileCount = 0;
};

INSTANTIATE_TEST_SUITE_P(Compositing, ClockTest, testing::Bool());

// Covers an ordinary, a display-only, a live and a display-only live clock, each before and after
// it is archived and decoded.
TEST_P(ClockTest, FlagsGiveTheBehaviourAndTheTypeSurvivesAnArchive)
{
    const struct {
        ControlClockType type;
        ControlClockFlags flags;
        bool focuses;
        bool live;
    } cases[] = {
        { kControlClockTypeHourMinute, kControlClockFlagStandard, true, false },
        { kControlClockTypeHourMinuteSecond, kControlClockFlagDisplayOnly, false, false },
        { kControlClockTypeMonthDayYear, kControlClockFlagLive, true, true },
        { kControlClockTypeMonthYear, kControlClockFlagDisplayOnly | kControlClockFlagLive, false, true },
    };
    // Each type copies out only its own fields, so what it leaves of a marked record tells the type.
    const LongDateRec marked { -2, -2, -2, -2, -2, -2, -2, -2, -2, -2, -2 };
    for (const auto& c : cases) {
        const ControlRef clock = MakeClock(c.type, c.flags);
        ControlKind kind {};
        GetControlKind(clock, &kind);
        EXPECT_EQ(kind.kind, kControlKindClock);
        UInt32 features = 0;
        GetControlFeatures(clock, &features);
        EXPECT_EQ((features & kControlSupportsFocus) != 0, c.focuses) << c.type;
        // Only a live clock answers the animating tag, so the result code of the call, not the
        // value, tells whether the clock is live.
        Boolean animating = false;
        EXPECT_EQ(GetControlData(clock, 0, kControlClockAnimatingTag, 1, &animating, nullptr),
            c.live ? noErr : kDataNotSupportedErr)
            << c.type;

        const Ref<KyTypeRef> decoded = RoundTrip(clock, KYSTR("clock"));
        ASSERT_NE(decoded.Get(), nullptr) << c.type;
        const ControlRef copy = AsControl(decoded);
        // Both records start from the same marks, so comparing them whole also compares the fields
        // left untouched. A clock decoded with another type would overwrite different marks: a
        // time clock, for one, leaves the year at -2.
        const LongDateRec before = DateOf(clock, marked), after = DateOf(copy, marked);
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << c.type;
        GetControlFeatures(copy, &features);
        EXPECT_EQ((features & kControlSupportsFocus) != 0, c.focuses) << c.type;
        // The next case puts its clock in the same place.
        DisposeControl(clock);
    }
}

TEST_P(ClockTest, TaggedDataKeepsToTheTypeAndTheSize)
{
    const ControlRef clock = MakeClock(kControlClockTypeHourMinuteSecond);
    Size size = 0;
    // With no buffer, the call only reports the size that a caller has to provide.
    EXPECT_EQ(GetControlData(clock, 0, kControlClockLongDateTag, 0, nullptr, &size), noErr);
    EXPECT_EQ(size, Size(sizeof(LongDateRec)));

    LongDateRec date = DateOf(clock);
    EXPECT_EQ(date.year, 0) << "a time leaves the date alone";
    EXPECT_EQ(date.minute, 15);
    // The marker is set against an hour of 3 to see whether it is stored or turns the hour into
    // 15; neither happens.
    date.hour = 3, date.minute = 4, date.second = 5, date.pm = 1;
    EXPECT_EQ(SetControlData(clock, 0, kControlClockLongDateTag, sizeof date, &date), noErr);
    EXPECT_EQ(TakeLog(), Log { "cloc" });
    const LongDateRec stored = DateOf(clock);
    // Packs the three fields into one number: 3 * 10000 + 4 * 100 + 5 is 30405, so one comparison
    // covers them all.
    EXPECT_EQ(stored.hour * 10000 + stored.minute * 100 + stored.second, 30405);
    EXPECT_EQ(stored.pm, 0) << "this type does not take the marker";

    const Boolean on = true;
    // This clock is not live, so the tag itself is refused whatever the size. Even the right size
    // gives the same error and not a size mismatch.
    for (const Size size : { Size(0), Size(sizeof on), Size(sizeof on + 1) })
        EXPECT_EQ(SetControlData(clock, 0, kControlClockAnimatingTag, size, &on), kDataNotSupportedErr) << size;

    ControlFontStyleRec style {};
    // Setting every bit lets the value read back show which flags the clock keeps.
    style.flags = -1;
    // The size has to match exactly: one byte too few and one too many are both refused.
    for (const Size wrong : { sizeof style - 1, sizeof style + 1 })
        EXPECT_EQ(SetControlData(clock, 0, kControlFontStyleTag, wrong, &style), kDataSizeMismatchErr);
    EXPECT_EQ(SetControlData(clock, 0, kControlFontStyleTag, sizeof style, &style), noErr);
    GetControlData(clock, 0, kControlFontStyleTag, sizeof style, &style, nullptr);
    EXPECT_EQ(style.flags, 0x0387);
}

TEST_P(ClockTest, OrderAndCycleFollowTheFormats)
{
    // The steps are part codes: 9 is the hour or day, 10 the minute or month, 11 the second or
    // year, and 12 the AM/PM marker. A month and year clock uses the same date order with the day
    // left out, so day-year-month gives 11, 10. A 24-hour cycle has no part 12.
    const struct {
        UInt8 dateOrder;
        UInt8 timeCycle;
        ControlClockType type;
        std::vector<ControlPartCode> steps;
    } cases[] = {
        { kDateOrderMDY, timeCycle12, kControlClockTypeMonthDayYear, { 10, 9, 11 } },
        { kDateOrderDMY, timeCycle12, kControlClockTypeMonthDayYear, { 9, 10, 11 } },
        { kDateOrderYMD, timeCycle12, kControlClockTypeMonthDayYear, { 11, 10, 9 } },
        { kDateOrderDYM, timeCycle12, kControlClockTypeMonthYear, { 11, 10 } },
        { kDateOrderDMY, timeCycle12, kControlClockTypeMonthYear, { 10, 11 } },
        { kDateOrderMDY, timeCycle12, kControlClockTypeHourMinute, { 9, 10, 12 } },
        { kDateOrderMDY, timeCycle24, kControlClockTypeHourMinute, { 9, 10 } },
    };
    for (const auto& c : cases) {
        UseFormats(Formats(c.dateOrder, c.timeCycle));
        const ControlRef clock = MakeClock(c.type);
        EXPECT_EQ(FocusSteps(clock), c.steps) << int(c.dateOrder) << " " << int(c.timeCycle) << " " << c.type;
        DisposeControl(clock);
    }
}

// Typed digits replace the year from the left, and the rest is filled from the year shown. From
// 2008, "1" can only mean 19xx and gives 1908, "19" keeps 1908, "198" gives 1988 and "1985" stands
// as typed. The value changes three times, yet one event is logged.
TEST_P(ClockTest, TypedYearDigitsFollowTheRangeAndSendOneEvent)
{
    const ControlRef clock = MakeClock(kControlClockTypeMonthDayYear);
    Settle();
    SetKeyboardFocus(fWindow, clock, kControlClockSecondYearPart);
    std::vector<SInt16> years;
    // Steps are queued here and played by Run(). The lambda reads the year between two digits;
    // reading it directly in this loop would give 2008 each time.
    for (const char* digit : { "1", "9", "8", "5" })
        fDesk.Type(digit).Then([&] { years.push_back(DateOf(clock).year); });
    fDesk.Run();
    EXPECT_EQ(years, (std::vector<SInt16> { 1908, 1908, 1988, 1985 }));
    EXPECT_EQ(TakeLog(), Log { "cloc" });

    const UInt32 beeps = GetSysBeepCount();
    // No year in the range starts with 3, so the digit is refused with a beep and the year stays.
    fDesk.Type("3").Run();
    EXPECT_EQ(DateOf(clock).year, 1985);
    EXPECT_EQ(GetSysBeepCount(), beeps + 1);
    // "20" with the shown year's 85 is past the range, which gives the turn of the century.
    fDesk.Type("205").Run();
    EXPECT_EQ(DateOf(clock).year, 2000) << "2050 is past the range too";
    // One beep came from the "3" and one from the "5" of "205"; the "2" and the "0" were accepted
    // silently.
    EXPECT_EQ(GetSysBeepCount(), beeps + 2);
}

// The date from before the typing is kept while digits are entered. Two digits need two deletes:
// the first leaves "1", the second leaves none, and 2008 comes back in place of the 1908 that was
// shown.
TEST_P(ClockTest, DeletingTheTypedDigitsBringsBackTheDate)
{
    const ControlRef clock = MakeClock(kControlClockTypeMonthDayYear);
    SetKeyboardFocus(fWindow, clock, kControlClockSecondYearPart);
    fDesk.Type("19").Run();
    EXPECT_EQ(DateOf(clock).year, 1908);
    fDesk.Key(kVirtualKeyDelete).Key(kVirtualKeyDelete).Run();
    EXPECT_EQ(DateOf(clock).year, 2008);
}

TEST_P(ClockTest, AYearOutsideTheRangeRefusesDigitsSafely)
{
    const ControlRef clock = MakeClock(kControlClockTypeMonthDayYear);
    LongDateRec date = DateOf(clock);
    // SetControlData takes a year that typing could not reach; the range is applied to typed
    // digits.
    date.year = 1850;
    SetControlData(clock, 0, kControlClockLongDateTag, sizeof date, &date);
    SetKeyboardFocus(fWindow, clock, kControlClockSecondYearPart);
    // The "3" is refused, so nothing has been typed when Delete arrives, and the year must not
    // change.
    fDesk.Type("3").Key(kVirtualKeyDelete).Run();
    EXPECT_EQ(DateOf(clock).year, 1850) << "no digit is left to delete";
    fDesk.Type("1").Run();
    // The "1" again means 19xx, and the last two digits come from the 1850 on show, which makes
    // 1950.
    EXPECT_EQ(DateOf(clock).year, 1950);
}

TEST_P(ClockTest, ArrowsAreDeadUntilAFieldIsSelectedAndThenRepeat)
{
    const ControlRef clock = MakeClock(kControlClockTypeHourMinute);
    Settle();
    const auto atRest = LookOfClock();
    // Half a second would be enough for several repeats, so an unchanged minute rules out the
    // first step and the later ones.
    fDesk.Press(OnArrow(true)).Wait(0.5).Release().Run();
    EXPECT_EQ(DateOf(clock).minute, 15);
    EXPECT_EQ(TakeLog(), Log {});

    SetKeyboardFocus(fWindow, clock, kControlClockMinuteMonthPart);
    Settle();
    EXPECT_NE(LookOfClock(), atRest) << "the selection shows";
    // At once, and then every sixth of a second while the mouse stays on the arrow.
    fDesk.Press(OnArrow(true)).Wait(0.4).Release().Run();
    // The steps come at 0, about 0.17 and about 0.33 seconds. Three fit into 0.4 seconds, from 15
    // to 18.
    EXPECT_EQ(DateOf(clock).minute, 18);
    // A tenth of a second is shorter than the repeat interval, so this press makes exactly one
    // step.
    fDesk.Press(OnArrow(false)).Wait(0.1).Release().Run();
    EXPECT_EQ(DateOf(clock).minute, 17);
    // The step made on pressing still counts, from 17 to 16; the wait happens away from the arrow
    // and adds none.
    fDesk.Press(OnArrow(false)).MoveTo(At(300, 200)).Wait(0.4).Release().Run();
    EXPECT_EQ(DateOf(clock).minute, 16) << "off the arrow, no more steps";
    // From 16 the press gives 15, the time away adds nothing, and 0.4 seconds back on the arrow
    // bring two or three steps more. The checks accept a span of minutes, because the moment at
    // which the repeat resumes is not fixed.
    fDesk.Press(OnArrow(false)).MoveTo(At(300, 200)).Wait(0.4).MoveTo(OnArrow(false)).Wait(0.4).Release().Run();
    EXPECT_LT(DateOf(clock).minute, 14) << "back on the arrow, the steps go on";
    EXPECT_GT(DateOf(clock).minute, 10) << "and only while it is there";
}

// Releasing an arrow takes only its highlight away: a clock made inactive or disabled while the arrow is held stays so.
TEST_P(ClockTest, AClockMadeInactiveOrDisabledWhileAnArrowIsHeldStaysSo)
{
    const ControlRef clock = MakeClock(kControlClockTypeHourMinute);
    SetKeyboardFocus(fWindow, clock, kControlClockMinuteMonthPart);
    Settle();
    for (const ViewStateChange& state : kViewStateChanges) {
        // The state changes in the middle of the press, so the release is handled by a clock that
        // is no longer in the state it was pressed in.
        fDesk.Press(OnArrow(true)).Wait(0.1).Then([&] { state.change(clock); }).Wait(0.1).Release().Run();
        EXPECT_FALSE(state.holds(clock)) << state.name;
        // Restoring comes before the next case, which needs a working arrow, and before the
        // highlight is read, so that what is read is the clock's own highlight and not the state
        // just tested.
        state.restore(clock);
        Settle();
        EXPECT_EQ(GetControlHilite(clock), kControlNoPart) << state.name;
    }
}

// Follows one clock through its keys: 10 steps up to 11, "12" in the morning is stored as hour 0,
// and "p" moves that to noon, stored as 12. Each check builds on the value left by the one before.
TEST_P(ClockTest, KeysStepTypeAndMoveBetweenFields)
{
    const ControlRef clock = MakeClock(kControlClockTypeHourMinute);
    SetKeyboardFocus(fWindow, clock, kControlClockHourDayPart);
    fDesk.Key(kVirtualKeyUpArrow).Run();
    EXPECT_EQ(DateOf(clock).hour, 11);
    fDesk.Type("12").Run();
    EXPECT_EQ(DateOf(clock).hour, 0) << "two digits make one hour: 12 in the morning";
    // The first press goes from the hour to the minute, the second from the minute to the marker.
    fDesk.Key(kVirtualKeyRightArrow).Key(kVirtualKeyRightArrow).Run();
    EXPECT_EQ(FocusPart(), kControlClockAMPMPart);
    fDesk.Type("p").Run();
    EXPECT_EQ(DateOf(clock).hour, 12);
    fDesk.Key(kVirtualKeyRightArrow).Run();
    EXPECT_EQ(FocusPart(), kControlClockAMPMPart) << "nothing lies past the last field";
}

TEST_P(ClockTest, ClickSelectsAFieldAndTheClockDraws)
{
    const ControlRef clock = MakeClock(kControlClockTypeMonthDayYear);
    Settle();
    const auto pixels = LookOfClock();
    // More than three different pixel values show that something other than a plain background was
    // drawn.
    EXPECT_GT(std::set(pixels.begin(), pixels.end()).size(), 3u);
    // The point is 8 in from the left edge and halfway down, inside the first field. With the
    // month-first formats of SetUp that is the month.
    fDesk.Click(At(kClockBounds.left + 8, 32)).Run();
    EXPECT_EQ(Focus(), clock);
    EXPECT_EQ(FocusPart(), kControlClockMinuteMonthPart) << "the month comes first";
}

TEST_P(ClockTest, LiveClockTicksOnTheMinuteAndPausesWhileEdited)
{
    const ControlRef clock = MakeClock(kControlClockTypeHourMinute, kControlClockFlagLive);
    Settle();
    std::vector<SInt16> minutes;
    // The waits add up from 10:15:37: to 10:15:47, then 10:16:02, then 10:17:02, which gives the
    // minutes 15, 16 and 17.
    for (const double wait : { 10.0, 15.0, 60.0 })
        fDesk.Wait(wait).Then([&] { minutes.push_back(DateOf(clock).minute); });
    fDesk.Run();
    EXPECT_EQ(minutes, (std::vector<SInt16> { 15, 16, 17 }));

    SetKeyboardFocus(fWindow, clock, kControlClockHourDayPart);
    // The system clock passes 10:18 meanwhile. A clock that went on ticking would show 18.
    fDesk.Wait(61).Run();
    EXPECT_EQ(DateOf(clock).minute, 17) << "an edited clock stands still";
    fDesk.Key(kVirtualKeyDownArrow).Run();
    // The Down key changed only the hour on show, from 10 to 9. Giving up the focus is what writes
    // it to the system clock.
    ClearKeyboardFocus(fWindow);
    EXPECT_EQ(Now().hour, 9) << "leaving the clock sets the time";
}

TEST_P(ClockTest, WithoutFormatsNothingIsDrawnAndDrawingReportsIt)
{
    const Intl0Rec none {};
    // The length of 4 stores only the first four bytes of the record, too few for the clock to use
    // as formats.
    const RMResourceEntry entry { 'itl0', 0, nullptr, &none, 4 };
    const std::string path = TestFolder() + "/short.rsrc";
    ASSERT_EQ(RMWriteResourceFile(path.c_str(), &entry, 1), noErr);
    FSRef file {};
    FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &file, nullptr);
    // Opened after the file from SetUp, so the short resource is found before the good one.
    const ResFileRefNum shortFile = FSOpenResFile(&file, fsRdPerm);
    Settle();
    // Taken before the clock exists, so equal pixels later mean that the clock left the window as
    // it was.
    const auto empty = LookOfClock();
    const ControlRef clock = MakeClock(kControlClockTypeMonthDayYear);
    Settle();
    EXPECT_EQ(LookOfClock(), empty);
    // Drawing says why it drew nothing, as every other call does.
    const ReportLog log;
    Draw1Control(clock);
    EXPECT_TRUE(log.HasLabel("CantGetIntlHandle"));
    // The fixture closes only the file that UseFormats opened, so this one has to be closed here.
    CloseResFile(shortFile);
}

namespace {

// Part 0 stands for the clock itself; other numbers are its part codes. The create call returns a
// reference that the caller owns, and Adopted takes it over without retaining it again.
Ref<AXUIElementRef> ElementOf(ControlRef inClock, UInt64 inPart = 0)
{
    return Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(inClock), inPart));
}

// The error code is dropped, so a caller tells an attribute that could not be read by the empty
// result.
Ref<KyTypeRef> Attribute(AXUIElementRef inElement, KyStringRef inName)
{
    Ref<KyTypeRef> value;
    AXUIElementCopyAttributeValue(inElement, inName, value.Out());
    return value;
}

// Gives the children as part numbers, in the order reported. An element without the attribute
// gives an empty list, not a failure.
std::vector<UInt64> ChildrenOf(AXUIElementRef inElement)
{
    std::vector<UInt64> parts;
    if (const auto children = Attribute(inElement, KYSTR("AXChildren")))
        for (const KyTypeRef child : ValuesOfArray(KyCast<KyArrayRef>(children))) {
            UInt64 part = 0;
            AXUIElementGetIdentifier(static_cast<AXUIElementRef>(child), &part);
            parts.push_back(part);
        }
    return parts;
}

}

TEST_P(ClockTest, ClientsSeeTheFieldsAndTheIncrementor)
{
    const ControlRef time = MakeClock(kControlClockTypeHourMinute);
    Settle();
    EXPECT_TRUE(KyEqual(Attribute(ElementOf(time), KYSTR("AXRole")), KYSTR("AXTimeField")));
    // 15 is the incrementor, listed ahead of the fields; its own children 13 and 14 are the upper
    // and the lower arrow.
    EXPECT_EQ(ChildrenOf(ElementOf(time)), (std::vector<UInt64> { 15, 9, 10, 12 }));
    EXPECT_EQ(ChildrenOf(ElementOf(time, 15)), (std::vector<UInt64> { 13, 14 }));
    EXPECT_TRUE(KyEqual(Attribute(ElementOf(time), KYSTR("AXValue")), KYSTR("10:15 AM")));
    // Hour and day share part 9, so the day attribute of a time clock leads to the hour.
    EXPECT_TRUE(KyEqual(Attribute(ElementOf(time), KYSTR("AXDayField")), ElementOf(time, 9)));
    EXPECT_TRUE(KyEqual(Attribute(ElementOf(time, 13), KYSTR("AXEnabled")), kKyBooleanFalse));

    // The same press succeeds further down, once the minute has been given the focus, and then
    // moves 15 to 16.
    AXUIElementPerformAction(ElementOf(time, 13), KYSTR("AXPress"));
    EXPECT_EQ(DateOf(time).minute, 15) << "no field is selected";
    // A client can give a field the focus but cannot take it away by writing false.
    EXPECT_EQ(AXUIElementSetAttributeValue(ElementOf(time, 10), KYSTR("AXFocused"), kKyBooleanFalse),
        kAXErrorIllegalArgument);
    EXPECT_EQ(AXUIElementSetAttributeValue(ElementOf(time, 10), KYSTR("AXFocused"), kKyBooleanTrue), noErr);
    EXPECT_EQ(AXUIElementPerformAction(ElementOf(time, 13), KYSTR("AXPress")), noErr);
    EXPECT_EQ(DateOf(time).minute, 16);
    EXPECT_EQ(AXUIElementSetAttributeValue(ElementOf(time, 10), KYSTR("AXValue"), KYSTR("45")), noErr);
    EXPECT_EQ(DateOf(time).minute, 45);
    EXPECT_TRUE(KyEqual(Attribute(ElementOf(time, 10), KYSTR("AXValue")), KYSTR("45")));

    const ControlRef date = MakeClock(kControlClockTypeMonthDayYear, kControlClockFlagDisplayOnly);
    EXPECT_TRUE(KyEqual(Attribute(ElementOf(date), KYSTR("AXRole")), KYSTR("AXStaticText")));
    EXPECT_EQ(ChildrenOf(ElementOf(date)), std::vector<UInt64> {});
    EXPECT_TRUE(KyEqual(Attribute(ElementOf(date), KYSTR("AXValue")), KYSTR("15/06/2008"))) << "in index order";

    // Without the century in the short date, a client reads two digits of the year, though four are drawn.
    Intl0Rec shortYear = Formats(kDateOrderMDY, timeCycle12);
    shortYear.shrtDateFmt &= ~kDateShowsCentury;
    // The clock already exists. It picks up the new formats when it is next asked for its value,
    // with no need to make it again.
    UseFormats(shortYear);
    EXPECT_TRUE(KyEqual(Attribute(ElementOf(date), KYSTR("AXValue")), KYSTR("15/06/08")));
}

// The date order puts the fields in their places left to right, and only the year is made room for four digits;
// an order that the formats do not know keeps day, month and year with no field widened.
TEST_P(ClockTest, DateOrderPlacesTheFieldsAndWidensOnlyTheYear)
{
    // The wide entry names the part expected to be wider than the others, and 0 says that there is
    // none. The order 9 in the third case is the one the formats do not know.
    const struct {
        UInt8 dateOrder;
        ControlClockType type;
        std::vector<ControlPartCode> leftToRight;
        ControlPartCode wide;
    } cases[] = {
        { kDateOrderYMD, kControlClockTypeMonthDayYear, { 11, 10, 9 }, 11 },
        { kDateOrderMYD, kControlClockTypeMonthDayYear, { 10, 11, 9 }, 11 },
        { 9, kControlClockTypeMonthDayYear, { 9, 10, 11 }, 0 },
        { kDateOrderDYM, kControlClockTypeMonthYear, { 11, 10 }, 11 },
        { kDateOrderDMY, kControlClockTypeMonthYear, { 10, 11 }, 11 },
    };
    for (const auto& c : cases) {
        UseFormats(Formats(c.dateOrder, timeCycle12));
        const ControlRef date = MakeClock(c.type);
        Settle();
        // Pairs sort by their first member, so ordering by the left edge brings the part codes
        // into the order seen on screen.
        std::vector<std::pair<float, ControlPartCode>> places;
        std::map<ControlPartCode, float> widths;
        for (const ControlPartCode part : c.leftToRight) {
            const auto field = ElementOf(date, part);
            DwPoint origin {};
            DwSize size {};
            AXValueGetValue(
                static_cast<AXValueRef>(Attribute(field, KYSTR("AXPosition")).Get()), kAXValueDwPointType, &origin);
            AXValueGetValue(
                static_cast<AXValueRef>(Attribute(field, KYSTR("AXSize")).Get()), kAXValueDwSizeType, &size);
            places.emplace_back(origin.x, part);
            widths[part] = size.width;
        }
        std::ranges::sort(places);
        std::vector<ControlPartCode> order;
        for (const auto& place : places)
            order.push_back(place.second);
        EXPECT_EQ(order, c.leftToRight) << int(c.dateOrder) << " " << c.type;
        // Takes the narrow width from an end of the row that is not the wide part. For 11, 10, 9
        // with 11 wide that is part 9; for 10, 11 it is part 10. With no wide part, the first
        // field sets the width that the rest must match.
        const float narrow = widths[c.wide == c.leftToRight.front() ? c.leftToRight.back() : c.leftToRight.front()];
        for (const auto& [part, width] : widths) {
            if (part == c.wide) {
                EXPECT_GT(width, narrow) << int(c.dateOrder) << " " << part;
            } else {
                EXPECT_EQ(width, narrow) << int(c.dateOrder) << " " << part;
            }
        }
        DisposeControl(date);
    }
}

// A client's point over the arrows finds the incrementor in the clock and the button in the incrementor, whether a
// field is selected or not; a point over a field finds the field, and a point off the arrows no button.
TEST_P(ClockTest, APointOverTheArrowsFindsTheIncrementorAndInItTheButton)
{
    // Zero already means the clock itself, so finding no child needs a value that no part uses.
    constexpr UInt64 kNone = UINT64_MAX;
    const ControlRef time = MakeClock(kControlClockTypeHourMinute);
    Settle();
    // Sends the hit test straight to the control's event target, with the element to search and
    // the point, and returns the part number of the child that was found.
    const auto childAt = [&](UInt64 inElement, DwPoint inWhere) {
        const auto element = ElementOf(time, inElement);
        NewEvent request(kEventClassAccessibility, kEventAccessibleGetChildAtPoint);
        request.With(kEventParamAccessibleObject, typeKyTypeRef, KyTypeRef(element.Get()))
            .With(kEventParamMouseLocation, PxPoint { inWhere.x, inWhere.y });
        EXPECT_EQ(request.Send(GetControlEventTarget(time)), noErr);
        // The leading colons pick the event helper; inside the fixture, the plain name would find
        // the test parameter's GetParam.
        const auto child = ::GetParam<KyTypeRef>(request, kEventParamAccessibleChild, typeKyTypeRef);
        UInt64 identifier = kNone;
        if (child.has_value())
            AXUIElementGetIdentifier(static_cast<AXUIElementRef>(*child), &identifier);
        return identifier;
    };
    // The unselected case has to come first, because the focus set in the second round stays.
    for (const bool selected : { false, true }) {
        if (selected)
            SetKeyboardFocus(fWindow, time, kControlClockMinuteMonthPart);
        EXPECT_EQ(childAt(0, OnArrow(true)), 15u) << selected;
        EXPECT_EQ(childAt(15, OnArrow(true)), 13u) << selected;
        EXPECT_EQ(childAt(15, OnArrow(false)), 14u) << selected;
    }
    const auto hour = ElementOf(time, kControlClockHourDayPart);
    PxRect area {};
    AXValueGetValue(
        static_cast<AXValueRef>(Attribute(hour, KYSTR("AXPosition")).Get()), kAXValueDwPointType, &area.origin);
    AXValueGetValue(static_cast<AXValueRef>(Attribute(hour, KYSTR("AXSize")).Get()), kAXValueDwSizeType, &area.size);
    // The middle of the hour field comes from the position and size that the field itself reports,
    // so the check does not depend on font or layout.
    const DwPoint inHour { DwRectGetMidX(area), DwRectGetMidY(area) };
    EXPECT_EQ(childAt(0, inHour), UInt64 { kControlClockHourDayPart });
    // The point lies in the clock but outside the incrementor. The search is limited to the
    // element asked, so it finds nothing.
    EXPECT_EQ(childAt(15, inHour), kNone);
}

TEST_P(ClockTest, NumbersWithALeadingZeroAreWrittenByTheNumberParts)
{
    const ControlRef date = MakeClock(kControlClockTypeMonthDayYear, kControlClockFlagDisplayOnly);
    Settle();
    const auto drawn = LookOfClock();
    // Tokens without number parts, in front of the system's.
    const std::string tokens(4, '\0');
    UseFormats(Formats(kDateOrderMDY, timeCycle12), &tokens);
    // Day and month drop out while the separators stay, which leaves two slashes in front of the
    // year.
    EXPECT_TRUE(KyEqual(Attribute(ElementOf(date), KYSTR("AXValue")), KYSTR("//2008")))
        << "the day and the month have a leading zero, the year has none";
    const ReportLog log;
    Draw1Control(date);
    Settle();
    EXPECT_TRUE(log.HasLabel("CantGetNumberPartsTable"));
    EXPECT_NE(LookOfClock(), drawn) << "only the year is drawn";
}

TEST_P(ClockTest, NumbersWithoutALeadingZeroNeedNoNumberParts)
{
    Intl0Rec plain = Formats(kDateOrderMDY, timeCycle12);
    // Only the century flag remains, so day and month lose their leading zeros; clearing the time
    // flags does the same for the second clock.
    plain.shrtDateFmt = kDateShowsCentury;
    plain.timeFmt = 0;
    const std::string tokens(4, '\0');
    UseFormats(plain, &tokens);
    const ControlRef date = MakeClock(kControlClockTypeMonthDayYear, kControlClockFlagDisplayOnly);
    const ControlRef time = MakeClock(kControlClockTypeHourMinuteSecond, kControlClockFlagDisplayOnly);
    Settle();
    const ReportLog log;
    Draw1Control(date);
    // The two clocks lie on top of each other. That does no harm here, as the test looks at the
    // log and the value and not at pixels.
    Draw1Control(time);
    Settle();
    EXPECT_FALSE(log.HasLabel("CantGetNumberPartsTable"));
    EXPECT_TRUE(KyEqual(Attribute(ElementOf(date), KYSTR("AXValue")), KYSTR("15/6/2008")));
}

TEST_P(ClockTest, LiveDateClockTurnsAtMidnightAndThenDaily)
{
    // The time has to be set before the clock is made, so that it starts on the 15th with ninety
    // seconds left to midnight.
    SetClockTo(2008, 6, 15, 23, 58, 30);
    const ControlRef clock = MakeClock(kControlClockTypeMonthDayYear, kControlClockFlagLive);
    Settle();
    std::vector<SInt16> days;
    // The first wait lands before midnight; the next fires are at half a minute past it, once a day.
    for (const double wait : { 60.0, 70.0, 86300.0, 120.0 })
        fDesk.Wait(wait).Then([&] { days.push_back(DateOf(clock).day); });
    fDesk.Run();
    EXPECT_EQ(days, (std::vector<SInt16> { 15, 16, 16, 17 }));
}

TEST_P(ClockTest, ReturnSetsTheTimeOnlyWhenTheClockWasChanged)
{
    const ControlRef clock = MakeClock(kControlClockTypeHourMinute, kControlClockFlagLive);
    SetKeyboardFocus(fWindow, clock, kControlClockHourDayPart);
    // The system clock moves on to 14:00 behind the clock being edited, which still shows 10:15.
    // Writing that back on Return would show as hour 10.
    SetClockTo(2008, 6, 15, 14, 0, 0);
    fDesk.Key(kVirtualKeyReturn).Run();
    EXPECT_EQ(Now().hour, 14) << "an unchanged clock leaves the system clock alone";
    // The Down key makes the clock count as changed, from 10 to 9, and now Return does write it.
    fDesk.Key(kVirtualKeyDownArrow).Key(kVirtualKeyReturn).Run();
    EXPECT_EQ(Now().hour, 9);
    EXPECT_EQ(Focus(), clock) << "Return does not end the editing";
}

TEST_P(ClockTest, LiveClockRestsWhileHiddenOrStopped)
{
    const ControlRef clock = MakeClock(kControlClockTypeHourMinute, kControlClockFlagLive);
    Settle();
    HideWindow(fWindow);
    // The time passes from 10:15:37 to 10:17:07, so a clock that still woke would have reached 17.
    fDesk.Wait(90).Run();
    EXPECT_EQ(DateOf(clock).minute, 15) << "a hidden clock does not wake";
    ShowWindow(fWindow);
    // Showing a window that does not composite is not relied on to draw the clock, so it is drawn
    // by hand, as in MakeClock.
    if (!GetParam())
        DrawControls(fWindow);
    fDesk.Wait(1).Run();
    EXPECT_EQ(DateOf(clock).minute, 17) << "drawn again, it catches up at once";

    const Boolean off = false;
    EXPECT_EQ(SetControlData(clock, 0, kControlClockAnimatingTag, sizeof off, &off), noErr);
    // Two more minutes bring the system to about 10:19, while the stopped clock stays at 17.
    fDesk.Wait(120).Run();
    EXPECT_EQ(DateOf(clock).minute, 17);
}

TEST_P(ClockTest, OptimalSizeMakesRoomForTheFrameAndTheArrows)
{
    Rect editable {}, displayOnly {};
    SInt16 baseline = 0;
    GetBestControlRect(MakeClock(kControlClockTypeMonthDayYear), &editable, &baseline);
    GetBestControlRect(MakeClock(kControlClockTypeMonthDayYear, kControlClockFlagDisplayOnly), &displayOnly, &baseline);
    EXPECT_GE(editable.bottom - editable.top, 22);
    // Both clocks have the same fields, so the difference in width is just what editing adds for
    // the arrows and the frame.
    EXPECT_EQ((editable.right - editable.left) - (displayOnly.right - displayOnly.left), 20);
}

TEST_P(ClockTest, TheOptimalBaselineDoesNotDependOnWhereTheClockStands)
{
    const ControlRef high = MakeClock(kControlClockTypeHourMinute);
    const ControlRef low = MakeClock(kControlClockTypeHourMinute);
    // Only the position differs between the two clocks, so a baseline measured from the window and
    // not from the clock would be off by 100.
    MoveControl(low, kClockBounds.left, kClockBounds.top + 100);
    Rect best {};
    SInt16 highBaseline = 0, lowBaseline = 0;
    ASSERT_EQ(GetBestControlRect(high, &best, &highBaseline), noErr);
    ASSERT_EQ(GetBestControlRect(low, &best, &lowBaseline), noErr);
    EXPECT_EQ(lowBaseline, highBaseline);
    EXPECT_LT(highBaseline, 0) << "the baseline lies above the clock's bottom";
    // The baseline is measured from the clock's bottom and counts upwards as negative. At a height
    // of 24 it has to lie between -24 and 0.
    EXPECT_GT(highBaseline, kClockBounds.top - kClockBounds.bottom) << "and below its top";
}

TEST_P(ClockTest, SelectionAndRingShowOnlyInTheWindowThatTakesTheKeys)
{
    const ControlRef clock = MakeClock(kControlClockTypeHourMinute);
    // The edit area and the ring around it; the arrows stay live while a field is selected.
    Rect edit = kClockBounds;
    // Leaves the arrows out of the comparison, since their look may differ while a field is
    // selected and is not what is tested here.
    edit.right -= 16;
    OffsetRect(&edit, kContent.left, kContent.top);
    // Draws before it reads, because a window that does not composite would not show the change of
    // focus by itself.
    const auto look = [&] {
        Draw1Control(clock);
        Settle();
        return Desk::Pixels(edit);
    };
    const auto atRest = look();
    SetKeyboardFocus(fWindow, clock, kControlClockMinuteMonthPart);
    EXPECT_NE(look(), atRest);

    WindowRef other = nullptr;
    const Rect elsewhere { 400, 500, 500, 700 };
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &elsewhere, &other), noErr);
    // The keys go to a window that is not shown: this one stays active and only loses the keyboard.
    SetUserFocusWindow(other);
    ASSERT_EQ(GetUserFocusWindow(), other);
    // The field is still selected, but with the keys going elsewhere the clock must look exactly
    // as it did before the selection.
    EXPECT_EQ(look(), atRest);
    DisposeWindow(other);
}

TEST_P(ClockTest, ANumbersFirstDigitStaysPutWhenItsSecondChanges)
{
    // The 24-hour cycle leaves out the AM/PM marker, so the band holds only the five characters
    // counted below.
    UseFormats(Formats(kDateOrderMDY, timeCycle24));
    const ControlRef clock = MakeClock(kControlClockTypeHourMinute);
    // The insets keep the frame and the arrows out, as their dark pixels would count as ink. A
    // band of 12 rows and 117 columns is left.
    Rect band { kClockBounds.top + 6, kClockBounds.left + 3, kClockBounds.bottom - 6, kClockBounds.right - 20 };
    OffsetRect(&band, kContent.left, kContent.top);
    const int width = band.right - band.left;
    // Which columns of the text band hold ink, for the clock at 10 o'clock and that minute.
    const auto inkedColumns = [&](SInt16 inMinute) {
        LongDateRec date = DateOf(clock);
        date.hour = 10;
        date.minute = inMinute;
        SetControlData(clock, 0, kControlClockLongDateTag, sizeof date, &date);
        Draw1Control(clock);
        Settle();
        const std::vector<UInt32> pixels = Desk::Pixels(band);
        std::vector<bool> inked(width);
        // Pixels come row by row, so the remainder by the width is the column. A column counts as
        // inked as soon as one of its pixels has a second-lowest byte under 128.
        for (size_t index = 0; index < pixels.size(); ++index)
            inked[index % width] = inked[index % width] || ((pixels[index] >> 8) & 0xFF) < 128;
        return inked;
    };
    // 10:11 and 10:19 differ in the last digit only, so the columns before it should be the same.
    const std::vector<bool> eleven = inkedColumns(11), nineteen = inkedColumns(19);

    std::vector<std::pair<int, int>> glyphs; // "1", "0", ":", "1", "1" from left to right
    for (int x = 0; x < width; ++x) {
        // An inked column after a blank one starts a new glyph, stored as its first and last
        // column; the lines below extend the last column while the ink goes on. This needs a blank
        // column between characters, which the count of five confirms.
        if (eleven[x] && (x == 0 || !eleven[x - 1]))
            glyphs.push_back({ x, x });
        if (eleven[x])
            glyphs.back().second = x;
    }
    ASSERT_EQ(glyphs.size(), 5u);
    const auto firstChange = std::ranges::mismatch(eleven, nineteen).in1 - eleven.begin();
    // The index 3 is the minute's first digit. The first column that differs has to lie to the
    // right of its last column.
    EXPECT_GT(firstChange, glyphs[3].second) << "the minute's first digit moved from column " << glyphs[3].first;
}

TEST_P(ClockTest, TabAndEscapeAreLeftToTheWindow)
{
    const ControlRef clock = MakeClock(kControlClockTypeHourMinute);
    SetKeyboardFocus(fWindow, clock, kControlClockHourDayPart);
    const UInt32 beeps = GetSysBeepCount();
    // Escape leaves the hour at 10 and, as the count at the end shows, makes no beep, unlike a
    // refused character typed into a field.
    fDesk.Key(kVirtualKeyEscape).Run();
    EXPECT_EQ(DateOf(clock).hour, 10);
    fDesk.Key(kVirtualKeyTab).Run();
    EXPECT_EQ(FocusPart(), kControlClockMinuteMonthPart) << "Tab moves the focus on, as in any view";
    EXPECT_EQ(GetSysBeepCount(), beeps) << "neither is typed into the field";
}
