// The views that hold or frame others: tabs, group boxes, placards, separators and window headers, in both kinds
// of window.

#include "Controls/Definitions/StandardControl.h"
#include "Events/EventParameters.h"
#include "Foundation/FailingAllocations.h"
#include "InputTest.h"
#include "Support/Bitmap.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "Support/SystemResources.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <functional>
#include <optional>
#include <set>

namespace {

// Drives the container views through real windows and checks them from outside: by clicks and keys
// sent through the desk, by control data, by accessibility elements and by the pixels on the
// screen. A test usually makes a view, shows it or lets events settle, acts on it and then
// compares. The boolean parameter chooses the kind of window, and with it the coordinates in which
// views answer, so many tests shift rectangles by the view's origin when it is true. Screen
// positions are window positions moved by kContent. The helpers of the fixture hide these
// conversions where they can.
class ContainerTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    // The parameter decides the window's attributes before the base makes anything: the
    // compositing attribute for true, none for false.
    ContainerTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
    }

    // In the order top, left, bottom, right: a view 340 wide and 200 high, with its corner at 20,
    // 20 in the window.
    static constexpr Rect kTabsBounds { 20, 20, 220, 360 };
    /// More than drawing a view in a port asks for.
    static constexpr std::size_t kMostAllowedToDraw = 2000;

    /// The first events start the accessibility server, which the tests ask where tabs are.
    void SetUp() override
    {
        InputTest::SetUp();
        _SetFullTabbingEnabled(true);
        Settle();
    }

    /// A window that does not composite draws new views only when told to.
    void Show()
    {
        DrawControls(fWindow);
        Settle();
    }

    /// The screen's pixels over an area of the window's content, once drawing has settled.
    std::vector<UInt32> Look(const Rect& inArea)
    {
        // Settling comes first, since the pixels are read from the screen itself and drawing still
        // waiting would be missed. The area is copied because it has to be moved from window to
        // screen coordinates and the caller's rectangle is constant.
        Settle();
        Rect area = inArea;
        OffsetRect(&area, kContent.left, kContent.top);
        return Desk::Pixels(area);
    }

    /// Paints an area of the port green, to show what a view drawn over it leaves.
    void Cover(const Rect& inArea)
    {
        static constexpr RGBColor kCover { 0, 0xFFFF, 0 };
        // The fill goes to the current port, so the window's port has to be current before the
        // colour is set and the area painted.
        SetPortWindowPort(fWindow);
        RGBForeColor(&kCover);
        PaintRect(&inArea);
    }

    // Makes one enabled tab without an icon for each name, in the order given, so the first name
    // becomes part 1. An empty list is allowed and makes a view with no tabs. If creation fails,
    // the test is marked as failed but goes on with the null that is returned.
    ControlRef MakeTabs(std::vector<KyStringRef> inNames, ControlTabDirection inDirection = kControlTabDirectionNorth,
        const Rect& inBounds = kTabsBounds)
    {
        std::vector<ControlTabEntry> entries;
        for (const KyStringRef name : inNames)
            entries.push_back({ nullptr, name, true });
        ControlRef tabs = nullptr;
        EXPECT_EQ(CreateTabsControl(fWindow, &inBounds, kControlTabSizeLarge, inDirection,
                      static_cast<UInt16>(entries.size()), entries.data(), &tabs),
            noErr);
        return tabs;
    }

    // Makes the accessibility element for a part of a view. Part 0, the default, is the view
    // itself; tabs go by their part code, and other parts by the identifier that the view gives
    // them. The created reference is adopted, so the result releases it.
    static Ref<AXUIElementRef> Element(ControlRef inView, UInt64 inPart = 0)
    {
        return Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(inView), inPart));
    }

    // For attributes that must be there: an error fails the test and names the attribute. Tests
    // that expect an error call AXUIElementCopyAttributeValue themselves.
    static Ref<KyTypeRef> Attribute(AXUIElementRef inElement, KyStringRef inName)
    {
        Ref<KyTypeRef> value;
        EXPECT_EQ(AXUIElementCopyAttributeValue(inElement, inName, value.Out()), noErr) << ToStdString(inName);
        return value;
    }

    /// Where a tab is, on the screen.
    static PxRect TabArea(ControlRef inTabs, ControlPartCode inTab)
    {
        // The position and the size are two separate attributes, each wrapped in an AXValue that
        // has to be unpacked. Nothing here is special to tabs, so the group box tests use this
        // method for a box, as part 0, and for its title, as part 1.
        const auto element = Element(inTabs, static_cast<UInt64>(inTab));
        PxRect area {};
        AXValueGetValue(
            static_cast<AXValueRef>(Attribute(element, KYSTR("AXPosition")).Get()), kAXValueDwPointType, &area.origin);
        AXValueGetValue(
            static_cast<AXValueRef>(Attribute(element, KYSTR("AXSize")).Get()), kAXValueDwSizeType, &area.size);
        return area;
    }
    static DwPoint CenterOf(const PxRect& inArea) { return { DwRectGetMidX(inArea), DwRectGetMidY(inArea) }; }
    static ControlPartCode FocusPartOf(ControlRef inView)
    {
        // Starts at no part, so a view that holds no focus reads as kControlNoPart.
        ControlPartCode part = kControlNoPart;
        PxViewGetFocusPart(inView, &part);
        return part;
    }
    // The bounding rectangle of the view's content region, brought to window coordinates for both
    // kinds of window so that one expected value serves both.
    static PxRect ContentOf(ControlRef inView)
    {
        const OwnedRegion content;
        GetControlRegion(inView, kControlContentMetaPart, content);
        Rect bounds {};
        GetRegionBounds(content, &bounds);
        Rect frame {};
        GetControlBounds(inView, &frame);
        // A composited view answers in its own coordinates, any other in the window's.
        if (GetParam())
            OffsetRect(&bounds, frame.left, frame.top);
        return ToPxRect(bounds);
    }
};

// Bool() gives false and true, so each test of the fixture runs twice, once in each kind of
// window. Whatever a test registers or changes for the whole process is met again by the second
// run.
INSTANTIATE_TEST_SUITE_P(Compositing, ContainerTest, testing::Bool());

// Tab 1 is chosen from the start, tab 2 is disabled and tab 3 is free, so the three tabs cover the
// three answers a click can get.
TEST_P(ContainerTest, ClicksChooseOnlyEnabledUnselectedTabs)
{
    const ControlRef tabs = MakeTabs({ KYSTR("One"), KYSTR("Two"), KYSTR("Three") });
    SetTabEnabled(tabs, 2, false);
    Show();
    EXPECT_EQ(GetControl32BitValue(tabs), 1);
    const auto partAt = [&](ControlPartCode inTab) {
        // The accessibility position is on the screen. Taking away kContent gives the window's
        // coordinates, and taking away dx and dy gives the view's own. A Point holds the vertical
        // coordinate first, hence y before x.
        const DwPoint where = CenterOf(TabArea(tabs, inTab));
        // A composited view is asked in its own coordinates, any other in the window's.
        const SInt16 dx = GetParam() ? kTabsBounds.left : 0, dy = GetParam() ? kTabsBounds.top : 0;
        return TestControl(tabs, Point { SInt16(where.y - kContent.top - dy), SInt16(where.x - kContent.left - dx) });
    };
    EXPECT_EQ(partAt(1), kControlNoPart) << "the selected tab offers no part";
    EXPECT_EQ(partAt(2), kControlNoPart) << "a disabled tab offers no part";
    EXPECT_EQ(partAt(3), 3);

    // A click on the disabled tab must leave the value at 1. The picture is taken only after it,
    // so the later difference can come from nothing but the click on tab 3.
    fDesk.Click(CenterOf(TabArea(tabs, 2))).Run();
    EXPECT_EQ(GetControl32BitValue(tabs), 1);
    // This rectangle is already in screen coordinates: 20 rows of 340 columns, as wide as the tabs
    // view.
    const auto before = Desk::Pixels(Rect { 120, 120, 140, 460 });
    fDesk.Click(CenterOf(TabArea(tabs, 3))).Run();
    Settle();
    EXPECT_EQ(GetControl32BitValue(tabs), 3);
    EXPECT_NE(Desk::Pixels(Rect { 120, 120, 140, 460 }), before) << "the row shows the new choice";
}

// Makes the same two tabs on each of the four edges and checks three things: that the tabs run
// along their edge, that the row is centred on it, and that the row lies on the right side of the
// view.
TEST_P(ContainerTest, TabRowsAreCentredOnEachEdge)
{
    const struct {
        ControlTabDirection direction;
        bool vertical;
        bool nearStart; ///< Nearer the top or the left edge.
    } cases[] = {
        { kControlTabDirectionNorth, false, true },
        { kControlTabDirectionSouth, false, false },
        { kControlTabDirectionEast, true, false },
        { kControlTabDirectionWest, true, true },
    };
    for (const auto& c : cases) {
        const ControlRef tabs = MakeTabs({ KYSTR("Alpha"), KYSTR("Beta") }, c.direction);
        const PxRect first = TabArea(tabs, 1), second = TabArea(tabs, 2);
        // The tabs' areas come back in screen coordinates, so the view's bounds are moved there
        // too before they are compared.
        const PxRect bounds = DwRectOffset(ToPxRect(kTabsBounds), kContent.left, kContent.top);
        if (c.vertical) {
            EXPECT_GT(first.size.height, first.size.width) << c.direction;
            // The middle between the start of the first tab and the end of the last is the middle
            // of the row. It may miss the view's middle by up to 4 points.
            EXPECT_NEAR((DwRectGetMinY(first) + DwRectGetMaxY(second)) / 2, DwRectGetMidY(bounds), 4) << c.direction;
            EXPECT_LT(first.origin.y, second.origin.y) << c.direction;
        } else {
            EXPECT_GT(first.size.width, first.size.height) << c.direction;
            EXPECT_NEAR((DwRectGetMinX(first) + DwRectGetMaxX(second)) / 2, DwRectGetMidX(bounds), 4) << c.direction;
            EXPECT_LT(first.origin.x, second.origin.x) << c.direction;
        }
        // The middle of the first tab against the middle of the view tells on which edge the row
        // stands. For north it is above, so nearTop is true and equals nearStart; for south it is
        // below. Side rows are judged by nearLeft in the same way.
        const bool nearTop = DwRectGetMidY(first) < DwRectGetMidY(bounds);
        const bool nearLeft = DwRectGetMidX(first) < DwRectGetMidX(bounds);
        EXPECT_EQ(c.vertical ? nearLeft : nearTop, c.nearStart) << c.direction;
        DisposeControl(tabs);
    }
}

// The plain view comes from MakeTabs, which asks for large tabs on the north edge. Its first tab
// gives the area that the odd view, made with the same names and bounds, has to match.
TEST_P(ContainerTest, UnknownDirectionAndSizeCountAsNorthAndLarge)
{
    const std::vector<KyStringRef> names { KYSTR("A"), KYSTR("B") };
    const ControlRef plain = MakeTabs(names);
    const PxRect expected = TabArea(plain, 1);
    DisposeControl(plain);
    std::vector<ControlTabEntry> entries { { nullptr, names[0], true }, { nullptr, names[1], true } };
    ControlRef odd = nullptr;
    // The 7 is the size, the 9 is the direction, and the 2 is the number of entries. Neither 7 nor
    // 9 may be refused: the call has to succeed.
    ASSERT_EQ(CreateTabsControl(fWindow, &kTabsBounds, 7, 9, 2, entries.data(), &odd), noErr);
    EXPECT_EQ(TabArea(odd, 1), expected);
    // Starts with a different size, so the check below passes only if the call really fills the
    // variable.
    ControlSize size = kControlSizeMini;
    GetControlData(odd, 0, kControlSizeTag, sizeof(size), &size, nullptr);
    EXPECT_EQ(size, kControlSizeNormal);
}

// With tabs 1 and 3 disabled, only 2 and 4 can take the focus, so each arrow has to jump over a
// disabled tab or wrap round the end.
TEST_P(ContainerTest, KeyboardFocusSkipsDisabledTabsAndWraps)
{
    const ControlRef tabs = MakeTabs({ KYSTR("One"), KYSTR("Two"), KYSTR("Three"), KYSTR("Four") });
    SetTabEnabled(tabs, 1, false);
    SetTabEnabled(tabs, 3, false);
    SetControl32BitValue(tabs, 2);
    Show();
    // The focus enters at the chosen tab, 2, and not at the first tab, which is disabled.
    ASSERT_EQ(SetKeyboardFocus(fWindow, tabs, kControlFocusNextPart), noErr);
    EXPECT_EQ(FocusPartOf(tabs), 2);

    // From 2, right skips 3 and reaches 4; right again wraps past the disabled 1 to 2; left wraps
    // back to 4. In a horizontal row, up acts as left and goes to 2, and down acts as right and
    // goes to 4. The steps build on one another, so their order matters.
    const struct {
        UInt16 key;
        ControlPartCode focus;
    } steps[] = {
        { kVirtualKeyRightArrow, 4 },
        { kVirtualKeyRightArrow, 2 },
        { kVirtualKeyLeftArrow, 4 },
        { kVirtualKeyUpArrow, 2 },
        { kVirtualKeyDownArrow, 4 },
    };
    for (const auto& step : steps) {
        fDesk.Key(step.key).Run();
        EXPECT_EQ(FocusPartOf(tabs), step.focus) << step.key;
    }
    // Moving the focus is not choosing: the value was set to 2 at the start, and the space key
    // makes it 4, the tab where the last step left the focus.
    fDesk.Key(kVirtualKeySpace).Run();
    EXPECT_EQ(GetControl32BitValue(tabs), 4) << "space chooses the focused tab";
}

// On the west edge the left arrow moves forward, from tab 1 to tab 2, while the up arrow still
// moves back to 1. In a north row, left moves back.
TEST_P(ContainerTest, WestTabsSwapLeftAndRight)
{
    const ControlRef tabs = MakeTabs({ KYSTR("One"), KYSTR("Two"), KYSTR("Three") }, kControlTabDirectionWest);
    Settle();
    SetKeyboardFocus(fWindow, tabs, kControlFocusNextPart);
    fDesk.Key(kVirtualKeyLeftArrow).Run();
    EXPECT_EQ(FocusPartOf(tabs), 2);
    fDesk.Key(kVirtualKeyUpArrow).Run();
    EXPECT_EQ(FocusPartOf(tabs), 1);
}

// When the drawing region cannot be made, the view has to report the failed check and leave the
// port untouched. The green cover makes any drawing visible, since the area must then look just as
// it did when freshly covered.
TEST_P(ContainerTest, TabsThatCannotMakeTheirDrawingRegionSaySoAndDrawNothing)
{
    if (GetParam())
        GTEST_SKIP() << "a composited view draws without a region";
    FailingAllocations::LoadTheUnwinder();
    const ControlRef tabs = MakeTabs({ KYSTR("One"), KYSTR("Two") });
    Show();
    const auto look = [&] { return Look(kTabsBounds); };
    const auto cover = [&] {
        Cover(kTabsBounds);
        return look();
    };
    // The reference picture. It is read back from the screen and not computed, so it holds the
    // cover in the colours the screen really shows.
    const auto covered = cover();
    bool reported = false;
    // Each run draws the tabs with some number of allocations allowed and watches for the one
    // report. The callback returns whether the report came. The variable outside is overwritten by
    // each run, so the check after the sweep speaks of the last run.
    SweepFailingAllocations(
        "Drawing tabs", kMostAllowedToDraw,
        [&](FailingRun& ioRun) {
            ioRun.Watch("Plexa: drawRgn != NULL");
            // Only the drawing itself happens under failing allocations. Looking at the pixels and
            // covering again stay outside, where they have the memory they need.
            ioRun.During([&] { Draw1Control(tabs); });
            reported = ioRun.WatchedWasReported();
            // Runs in which the allocation failed somewhere else do not make the watched report.
            // Nothing is asked of their pixels.
            if (reported) {
                EXPECT_EQ(look(), covered) << ioRun.Allowed() << " allowed";
            }
            // A run without the report may have drawn the tabs, or a part of them. Covering again
            // gives the next run the same start as the first.
            cover();
            return reported;
        },
        FailingAllocations::Failures::kOne);
    EXPECT_TRUE(reported);
    // The counter-check: an ordinary draw must change the covered area. Without it, a view that
    // never draws at all would pass the sweep.
    Draw1Control(tabs);
    EXPECT_NE(look(), covered) << "with the memory they need, the tabs draw over the cover";
}

// A primary box normally erases only its rim and leaves the middle alone. When the regions for
// that cannot be made, it has to fall back to erasing its whole background, so no green of the
// cover may be left.
TEST_P(ContainerTest, APrimaryGroupBoxWithoutRegionsForItsRimErasesAllOfItsBackground)
{
    if (GetParam())
        GTEST_SKIP() << "a composited group box erases nothing";
    FailingAllocations::LoadTheUnwinder();
    const Rect bounds { 20, 20, 150, 220 };
    ControlRef box = nullptr;
    ASSERT_EQ(CreateGroupBoxControl(fWindow, &bounds, nullptr, true, &box), noErr);
    Show();
    const auto coveredPixels = [&] {
        // The screen shows the cover's green in its own colour space: near green, not exactly it.
        const auto green = [](UInt32 inPixel) {
            // A pixel holds red, green and blue in its lower three bytes, red highest. A value
            // ending in 20F030, say, has red 0x20, green 0xF0 and blue 0x30, and counts as green.
            // White does not, because its red and blue are far above 0x40.
            const UInt32 red = (inPixel >> 16) & 0xFF, greenPart = (inPixel >> 8) & 0xFF, blue = inPixel & 0xFF;
            return greenPart > 0xC0 && red < 0x40 && blue < 0x40;
        };
        return std::ranges::count_if(Look(bounds), green);
    };
    const auto cover = [&] { Cover(bounds); };
    // First the ordinary case, with all the memory it wants: some cover must survive. Otherwise a
    // count of zero in the sweep would not tell the fallback from normal drawing.
    cover();
    Draw1Control(box);
    ASSERT_GT(coveredPixels(), 0) << "with its regions, the box keeps the middle, where its subviews are";
    bool reported = false;
    SweepFailingAllocations(
        "Drawing a primary group box", kMostAllowedToDraw,
        [&](FailingRun& ioRun) {
            // Covers at the start of each run, because the draw of the run before may have erased
            // all or part of the green.
            cover();
            ioRun.Watch("Plexa: middle != nullptr && rim != nullptr");
            ioRun.During([&] { Draw1Control(box); });
            reported = ioRun.WatchedWasReported();
            if (reported) {
                EXPECT_EQ(coveredPixels(), 0) << ioRun.Allowed() << " allowed";
            }
            return reported;
        },
        FailingAllocations::Failures::kOne);
    EXPECT_TRUE(reported);
}

// Raising the maximum from 2 to 4 adds tabs that are enabled from the start. Lowering it to 1
// removes tab 2, so asking for it is an invalid part.
TEST_P(ContainerTest, TabCountFollowsTheMaximum)
{
    const ControlRef tabs = MakeTabs({ KYSTR("One"), KYSTR("Two") });
    SetControl32BitMaximum(tabs, 4);
    Boolean enabled = false;
    EXPECT_EQ(GetControlData(tabs, 4, kControlTabEnabledFlagTag, sizeof(enabled), &enabled, nullptr), noErr);
    EXPECT_TRUE(enabled);
    SetControl32BitMaximum(tabs, 1);
    EXPECT_EQ(
        GetControlData(tabs, 2, kControlTabEnabledFlagTag, sizeof(enabled), &enabled, nullptr), kInvalidPartCodeErr);
    // With no tabs left, the value and the minimum both have to be 0. The call in between names
    // part 0 on the empty view; its result is not looked at, only that the two numbers hold
    // afterwards.
    SetControl32BitMaximum(tabs, 0);
    SetControlData(tabs, 0, kControlTabEnabledFlagTag, sizeof(enabled), &enabled);
    EXPECT_EQ(GetControl32BitValue(tabs), 0);
    EXPECT_EQ(GetControl32BitMinimum(tabs), 0);
}

TEST_P(ContainerTest, AnAbsurdMaximumGivesNoMoreTabsThanAPartCodeCanName)
{
    // A tab is a part, so the largest part code is the most tabs there can be.
    constexpr SInt32 kMostTabs = 32767;
    constexpr SInt16 kTabsProcID = 128;
    const ControlRef tabs = MakeTabs({ KYSTR("One"), KYSTR("Two") });
    // Through the 32-bit call, 32767 is kept, 65535 is cut to 32767, and -1 gives no tabs at all.
    // Showing the view after each change makes it lay out and draw that many tabs too.
    for (const auto& [maximum, count] : { std::pair { kMostTabs, kMostTabs }, { 65535, kMostTabs }, { -1, 0 } }) {
        SetControl32BitMaximum(tabs, maximum);
        Show();
        EXPECT_EQ(GetControl32BitMaximum(tabs), count) << maximum;
    }
    // NewControl takes the maximum in 16 bits, and there -1 ends as 32767 and not as 0. The same
    // bits read without a sign are 65535, which the cap brings down to 32767.
    for (const SInt16 maximum : { SInt16(kMostTabs), SInt16(-1) }) {
        const ControlRef made = NewControl(fWindow, &kTabsBounds, nullptr, true, 0, 0, maximum, kTabsProcID, 0);
        ASSERT_NE(made, nullptr);
        Show();
        EXPECT_EQ(GetControl32BitMaximum(made), kMostTabs) << maximum;
        DisposeControl(made);
    }
}

// Setting the info of tab 2, which was disabled, has to rename it and enable it again. The name
// goes in as a Pascal string with version zero and comes out as a string object with version one,
// so the two forms must agree.
TEST_P(ContainerTest, TabInfoNamesAndReenablesATab)
{
    const ControlRef tabs = MakeTabs({ KYSTR("One"), KYSTR("Two") });
    SetTabEnabled(tabs, 2, false);
    // The first byte is the length: 5, then the five letters of the name.
    ControlTabInfoRec info { kControlTabInfoVersionZero, 0, "\x05Other" };
    ASSERT_EQ(SetControlData(tabs, 2, kControlTabInfoTag, sizeof(info), &info), noErr);
    Boolean enabled = false;
    GetControlData(tabs, 2, kControlTabEnabledFlagTag, sizeof(enabled), &enabled, nullptr);
    EXPECT_TRUE(enabled);

    ControlTabInfoRecV1 named { kControlTabInfoVersionOne, 0, nullptr };
    ASSERT_EQ(GetControlData(tabs, 2, kControlTabInfoTag, sizeof(named), &named, nullptr), noErr);
    EXPECT_EQ(ToStdString(named.name), "Other");
    // The version-one record hands its name over to the caller, who has to release it.
    KyRelease(named.name);

    // One row for each way to be refused: a version that does not exist, a size of 4 bytes that is
    // too small for version one, a single byte that cannot even hold the version, and tab 3 of a
    // view with two. Getting and setting must give the same status.
    const struct {
        SInt16 version;
        Size size;
        ControlPartCode tab;
        OSStatus status;
    } errors[] = {
        { 2, sizeof(ControlTabInfoRec), 1, kDataVersionNotSupportedErr },
        { kControlTabInfoVersionOne, sizeof(SInt32), 1, kDataSizeMismatchErr },
        { kControlTabInfoVersionZero, sizeof(char), 1, kDataSizeMismatchErr },
        { kControlTabInfoVersionZero, sizeof(ControlTabInfoRec), 3, kInvalidPartCodeErr },
    };
    for (const auto& e : errors) {
        ControlTabInfoRec buffer { e.version, 0, {} };
        EXPECT_EQ(GetControlData(tabs, e.tab, kControlTabInfoTag, e.size, &buffer, nullptr), e.status) << e.version;
        EXPECT_EQ(SetControlData(tabs, e.tab, kControlTabInfoTag, e.size, &buffer), e.status) << e.version;
    }

    // A name that the application's text encoding cannot hold leaves the caller's field as it was.
    constexpr UniChar kHan[] = { 0x4E2D, 0x6587 };
    const auto han = Adopted(KyStringCreateWithCharacters(nullptr, kHan, std::size(kHan)));
    const ControlRef foreign = MakeTabs({ han });
    ControlTabInfoRec untold { kControlTabInfoVersionZero, 0, "\x03xyz" };
    EXPECT_EQ(GetControlData(foreign, 1, kControlTabInfoTag, sizeof(untold), &untold, nullptr), noErr);
    // Compares four bytes, the length byte and the three letters, since the field is a Pascal
    // string and has no terminating zero to rely on. The call still succeeds although it leaves
    // the name alone.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(untold.name), 4), "\x03xyz");
}

// The pane inside logs its own drawing, so a redraw that reached past the row of tabs into the
// content would show up as a second entry in the log.
TEST_P(ContainerTest, ValueChangeRedrawsOnlyTheRow)
{
    if (!GetParam())
        GTEST_SKIP() << "a window that does not composite redraws the whole view";
    const ControlRef tabs = MakeTabs({ KYSTR("One"), KYSTR("Two") });
    Rect content {};
    GetTabContentRect(tabs, &content);
    const PxViewRef inside =
        Make(tabs, Box(content.left - kTabsBounds.left + 10, content.top - kTabsBounds.top + 10, 40, 40));
    Note(inside, kEventControlDraw, "pane drawn");
    Note(tabs, kEventControlDraw, "tabs drawn");
    // The first drawing of both views has to be over before the value changes, or its entries
    // would mix with those of the change.
    Settle();
    SetControl32BitValue(tabs, 2);
    EXPECT_EQ(Settle(), Log { "tabs drawn" });
}

// Fills a view with everything that has to survive: a south row, a disabled tab, an icon, a choice
// that is not the first tab, and an embedded view. It then encodes and decodes the view and asks
// the copy for each of them.
TEST_P(ContainerTest, ArchivesKeepTabsTheirChoiceAndSubviews)
{
    const ControlRef tabs = MakeTabs({ KYSTR("One"), KYSTR("Two"), KYSTR("Three") }, kControlTabDirectionSouth);
    SetTabEnabled(tabs, 3, false);
    ControlButtonContentInfo icon { kControlContentIconSuiteRes, { .resID = 128 } };
    SetControlData(tabs, 1, kControlTabImageContentTag, sizeof(icon), &icon);
    SetControl32BitValue(tabs, 2);
    ControlRef inner = nullptr;
    const Rect innerBounds { 60, 40, 80, 120 };
    CreateSeparatorControl(fWindow, &innerBounds, &inner);
    EmbedControl(inner, tabs);

    const auto decoded = RoundTrip(tabs);
    const ControlRef copy = AsControl(decoded);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GetControl32BitMaximum(copy), 3);
    EXPECT_EQ(GetControl32BitValue(copy), 2);
    UInt16 subviews = 0;
    CountSubControls(copy, &subviews);
    EXPECT_EQ(subviews, 1);
    // Starts as true, the opposite of what is expected, so a call that failed to answer could not
    // pass for a disabled tab.
    Boolean enabled = true;
    GetControlData(copy, 3, kControlTabEnabledFlagTag, sizeof(enabled), &enabled, nullptr);
    EXPECT_FALSE(enabled);
    ControlTabInfoRecV1 info { kControlTabInfoVersionOne, 0, nullptr };
    GetControlData(copy, 1, kControlTabInfoTag, sizeof(info), &info, nullptr);
    EXPECT_EQ(info.iconSuiteID, 128);
    EXPECT_EQ(ToStdString(info.name), "One");
    KyRelease(info.name);
    // Gives the distance from the view's top to the content and from the content to the view's
    // bottom. A view 200 high whose content runs from 5 to 170 gives 5 and 30. Being distances,
    // they can be compared between the original and the copy wherever each of them lies.
    const auto contentInBounds = [](ControlRef inTabs) {
        Rect content {};
        PxRect bounds {};
        GetTabContentRect(inTabs, &content);
        PxViewGetBounds(inTabs, &bounds);
        return std::pair(content.top - bounds.origin.y, DwRectGetMaxY(bounds) - content.bottom);
    };
    const auto [top, bottom] = contentInBounds(tabs);
    EXPECT_GT(bottom, top) << "the tabs are on the south edge";
    EXPECT_EQ(contentInBounds(copy), std::pair(top, bottom)) << "and stay there";
}

// The tab group shows two kinds of children: tabs, identified by their part codes from 1, and one
// pane with the identifier 0xFFFFFFFF, which stands between the group and its subviews. The pane
// is an element only; its object is the tabs view itself.
TEST_P(ContainerTest, TabGroupListsItsTabsAndThePaneThatHoldsItsSubviewsAcrossItsWidthBelowTheTabs)
{
    const auto idsOf = [](KyTypeRef inArray) {
        std::vector<UInt64> ids;
        for (const KyTypeRef element : ValuesOfArray(KyCast<KyArrayRef>(inArray))) {
            UInt64 identifier = 0;
            AXUIElementGetIdentifier(static_cast<AXUIElementRef>(element), &identifier);
            ids.push_back(identifier);
        }
        return ids;
    };
    // The pane exists even when there are no tabs, so the empty view still lists one child. It has
    // no choice to name, though, and therefore no AXValue.
    const std::vector<UInt64> paneOnly { 0xFFFFFFFF };
    const ControlRef none = MakeTabs({});
    EXPECT_EQ(idsOf(Attribute(Element(none), KYSTR("AXChildren"))), paneOnly) << "no tabs";
    Ref<KyTypeRef> chosen;
    EXPECT_EQ(
        AXUIElementCopyAttributeValue(Element(none), KYSTR("AXValue"), chosen.Out()), kAXErrorAttributeUnsupported);

    const ControlRef tabs = MakeTabs({ KYSTR("One"), KYSTR("Two"), KYSTR("Three") });
    ControlRef inner = nullptr;
    const Rect innerBounds { 80, 40, 100, 120 };
    CreatePushButtonControl(fWindow, &innerBounds, KYSTR("Go"), &inner);
    EmbedControl(inner, tabs);
    Show();
    EXPECT_EQ(idsOf(Attribute(Element(tabs), KYSTR("AXTabs"))), (std::vector<UInt64> { 1, 2, 3 }));
    EXPECT_EQ(idsOf(Attribute(Element(tabs), KYSTR("AXContents"))), paneOnly);
    const auto pane = Element(tabs, 0xFFFFFFFF);
    const auto contents = Attribute(pane, KYSTR("AXContents"));
    ASSERT_EQ(KyArrayGetCount(KyCast<KyArrayRef>(contents)), 1);
    // Elements are made anew on each request, so they are compared with KyEqual for what they
    // refer to and not by their pointers.
    EXPECT_TRUE(KyEqual(KyArrayGetValueAtIndex(KyCast<KyArrayRef>(contents), 0), Element(inner)));
    EXPECT_TRUE(KyEqual(Attribute(pane, KYSTR("AXParent")), Element(tabs)));

    const auto frameOf = [](AXUIElementRef inElement) {
        PxRect frame {};
        AXValueGetValue(static_cast<AXValueRef>(Attribute(inElement, KYSTR("AXPosition")).Get()), kAXValueDwPointType,
            &frame.origin);
        AXValueGetValue(
            static_cast<AXValueRef>(Attribute(inElement, KYSTR("AXSize")).Get()), kAXValueDwSizeType, &frame.size);
        return frame;
    };
    // The pane is as wide as the group and ends at its bottom. Its top lies below the top of the
    // tabs but not below their bottom, so no gap opens between the row and the pane.
    const PxRect group = frameOf(Element(tabs)), paneFrame = frameOf(pane), tab = TabArea(tabs, 1);
    EXPECT_EQ(paneFrame.origin.x, group.origin.x);
    EXPECT_EQ(paneFrame.size.width, group.size.width);
    EXPECT_EQ(DwRectGetMaxY(paneFrame), DwRectGetMaxY(group));
    EXPECT_GT(paneFrame.origin.y, tab.origin.y) << "the pane begins below the tabs' tops";
    EXPECT_LE(paneFrame.origin.y, DwRectGetMaxY(tab));
    EXPECT_TRUE(DwRectContainsRect(paneFrame, frameOf(Element(inner)))) << "the subview lies in the pane";
}

// The link upwards has to match the one downwards: a button embedded in the tabs names the pane as
// its parent, and the element it names belongs to the tabs view.
TEST_P(ContainerTest, SubviewsNameThePaneAsTheirParent)
{
    const ControlRef tabs = MakeTabs({ KYSTR("One"), KYSTR("Two") });
    ControlRef inner = nullptr;
    const Rect innerBounds { 60, 40, 80, 120 };
    CreatePushButtonControl(fWindow, &innerBounds, KYSTR("Go"), &inner);
    EmbedControl(inner, tabs);

    const auto parent = Attribute(Element(inner), KYSTR("AXParent"));
    UInt64 identifier = 0;
    AXUIElementGetIdentifier(static_cast<AXUIElementRef>(parent.Get()), &identifier);
    EXPECT_EQ(identifier, 0xFFFFFFFFu);
    EXPECT_EQ(AXUIElementGetPxObject(static_cast<AXUIElementRef>(parent.Get())), reinterpret_cast<PxObjectRef>(tabs));

    const auto children = Attribute(Element(tabs), KYSTR("AXChildren"));
    EXPECT_EQ(KyArrayGetCount(KyCast<KyArrayRef>(children)), 3) << "two tabs and the pane";
    // The value of a single tab is a number that says whether it is chosen. Tab 1 is the choice of
    // a new view, so tab 2 answers 0.
    const auto value = Attribute(Element(tabs, 2), KYSTR("AXValue"));
    EXPECT_EQ(NumberValue<SInt32>(value), 0);
}

TEST_P(ContainerTest, TabGroupShowsItsChoiceAndItsDisabledTabs)
{
    const ControlRef tabs = MakeTabs({ KYSTR("One"), KYSTR("Two"), KYSTR("Three") });
    SetTabEnabled(tabs, 3, false);
    SetControl32BitValue(tabs, 2);
    // The group's value is not a number but the element of the chosen tab, so the identifier has
    // to be taken out of it to see which one it is.
    const auto chosen = Attribute(Element(tabs), KYSTR("AXValue"));
    UInt64 identifier = 0;
    AXUIElementGetIdentifier(static_cast<AXUIElementRef>(chosen.Get()), &identifier);
    EXPECT_EQ(identifier, 2u);
    EXPECT_EQ(Attribute(Element(tabs, 3), KYSTR("AXEnabled")).Get(), kKyBooleanFalse);
    EXPECT_EQ(Attribute(Element(tabs, 1), KYSTR("AXEnabled")).Get(), kKyBooleanTrue);
    Ref<KyTypeRef> role;
    AXUIElementCopyAttributeValue(Element(tabs, 1), KYSTR("AXRole"), role.Out());
    EXPECT_EQ(ToStdString(KyCast<KyStringRef>(role)), "AXRadioButton");
    Ref<KyTypeRef> title;
    AXUIElementCopyAttributeValue(Element(tabs, 1), KYSTR("AXTitle"), title.Out());
    EXPECT_EQ(ToStdString(KyCast<KyStringRef>(title)), "One");
}

// A disabled tab offers no part to a click, yet accessibility must still find it at its place.
// Tabs 1 and 3 are asked for, one enabled and one not.
TEST_P(ContainerTest, TabGroupFindsEvenADisabledTabAtAPointAndFocusesATabOnRequest)
{
    const ControlRef tabs = MakeTabs({ KYSTR("One"), KYSTR("Two"), KYSTR("Three") });
    SetTabEnabled(tabs, 3, false);
    Settle();
    const auto application = Adopted(AXUIElementCreateApplication());
    const auto elementAt = [&](DwPoint inWhere) {
        Ref<AXUIElementRef> found;
        EXPECT_EQ(AXUIElementCopyElementAtPosition(application, inWhere.x, inWhere.y, found.Out()), noErr);
        return found;
    };
    for (const ControlPartCode tab : { 1, 3 })
        EXPECT_TRUE(KyEqual(elementAt(CenterOf(TabArea(tabs, tab))), Element(tabs, UInt64(tab)))) << tab;
    const PxRect first = TabArea(tabs, 1);
    // Twenty points under the bottom of the first tab, and still within the 200 points of the
    // view's height.
    const DwPoint belowTheTabs { DwRectGetMidX(first), DwRectGetMaxY(first) + 20 };
    EXPECT_TRUE(KyEqual(elementAt(belowTheTabs), Element(tabs, 0xFFFFFFFF))) << "below the tabs lies the pane";

    EXPECT_EQ(AXUIElementSetAttributeValue(Element(tabs, 2), KYSTR("AXFocused"), kKyBooleanTrue), noErr);
    EXPECT_EQ(FocusPartOf(tabs), 2);
    // The focus can be given to a tab but not taken away in this manner: false is an illegal
    // argument, and tab 2 has to keep the focus it has just received.
    EXPECT_EQ(
        AXUIElementSetAttributeValue(Element(tabs, 1), KYSTR("AXFocused"), kKyBooleanFalse), kAXErrorIllegalArgument);
    EXPECT_EQ(FocusPartOf(tabs), 2);
    EXPECT_TRUE(KyEqual(Attribute(Element(tabs, 2), KYSTR("AXFocused")), kKyBooleanTrue));
}

TEST_P(ContainerTest, TheTabGroupsFocusedChildIsThePaneWhileASubviewHoldsTheFocusAndElseTheFocusedTab)
{
    const ControlRef tabs = MakeTabs({ KYSTR("One"), KYSTR("Two") });
    ControlRef inner = nullptr;
    const Rect innerBounds { 60, 40, 80, 120 };
    CreatePushButtonControl(fWindow, &innerBounds, KYSTR("Go"), &inner);
    EmbedControl(inner, tabs);
    // The identifier of the tab group's focused child, or none.
    const auto focusedChild = [&]() -> std::optional<UInt64> {
        NewEvent event(kEventClassAccessibility, kEventAccessibleGetFocusedChild);
        event.With(kEventParamAccessibleObject, typeKyTypeRef, KyTypeRef(Element(tabs).Get()));
        EXPECT_EQ(event.Send(GetControlEventTarget(tabs)), noErr);
        // The leading colons are needed: inside the fixture, the plain name finds the test
        // parameter's method and not the function that reads an event's parameter.
        const auto child = ::GetParam<KyTypeRef>(event, kEventParamAccessibleChild);
        if (!child || *child == nullptr)
            return std::nullopt;
        EXPECT_EQ(AXUIElementGetPxObject(static_cast<AXUIElementRef>(*child)), reinterpret_cast<PxObjectRef>(tabs));
        UInt64 identifier = 0;
        AXUIElementGetIdentifier(static_cast<AXUIElementRef>(*child), &identifier);
        return identifier;
    };
    EXPECT_EQ(focusedChild(), std::nullopt) << "nothing holds the focus";
    ASSERT_EQ(SetKeyboardFocus(fWindow, inner, kControlFocusNextPart), noErr);
    EXPECT_EQ(focusedChild(), 0xFFFFFFFFu) << "the pane, for the subview inside it";
    // Naming part 2 puts the focus on that tab directly and takes it from the button, so the
    // answer changes from the pane to the tab.
    ASSERT_EQ(SetKeyboardFocus(fWindow, tabs, 2), noErr);
    EXPECT_EQ(focusedChild(), 2u);
}

// The title is part 1 of the box: a static text whose value is the title, named by the box as its
// title element and listed as its only child.
TEST_P(ContainerTest, GroupTitleIsAnElementOfItsOwn)
{
    const Rect bounds { 20, 20, 150, 220 };
    ControlRef box = nullptr;
    CreateGroupBoxControl(fWindow, &bounds, KYSTR("Options"), true, &box);
    const auto title = Attribute(Element(box), KYSTR("AXTitleUIElement"));
    UInt64 identifier = 0;
    AXUIElementGetIdentifier(static_cast<AXUIElementRef>(title.Get()), &identifier);
    EXPECT_EQ(identifier, 1u);
    EXPECT_EQ(ToStdString(KyCast<KyStringRef>(Attribute(Element(box, 1), KYSTR("AXValue")))), "Options");
    EXPECT_EQ(ToStdString(KyCast<KyStringRef>(Attribute(Element(box, 1), KYSTR("AXRole")))), "AXStaticText");
    const auto children = Attribute(Element(box), KYSTR("AXChildren"));
    EXPECT_EQ(KyArrayGetCount(KyCast<KyArrayRef>(children)), 1) << "the title";
}

TEST_P(ContainerTest, GroupTitleElementLiesOverTheTitleAndIsFoundThere)
{
    const Rect bounds { 20, 20, 150, 220 };
    ControlRef box = nullptr;
    CreateGroupBoxControl(fWindow, &bounds, KYSTR("Options"), true, &box);
    Settle();
    Rect title {};
    ASSERT_EQ(GetControlData(box, 0, kControlGroupBoxTitleRectTag, sizeof(title), &title, nullptr), noErr);
    // A composited box answers in its own coordinates, which start at 0, 0, so its bounds become
    // 130 high and 200 wide. In the other kind of window the title rectangle is measured from the
    // window, like the bounds.
    const Rect local = GetParam() ? Rect { 0, 0, 130, 200 } : bounds;
    const PxRect whole = TabArea(box, 0), label = TabArea(box, 1);
    // One side of the comparison is on the screen and the other is local. Only the offsets from
    // the box's own corner are compared, so neither has to be converted.
    EXPECT_EQ(label.origin.x - whole.origin.x, title.left - local.left);
    EXPECT_EQ(label.origin.y - whole.origin.y, title.top - local.top);
    EXPECT_EQ(label.size.width, RectWidth(title));
    EXPECT_EQ(label.size.height, RectHeight(title));

    const auto application = Adopted(AXUIElementCreateApplication());
    const auto elementAt = [&](DwPoint inWhere) {
        Ref<AXUIElementRef> found;
        EXPECT_EQ(AXUIElementCopyElementAtPosition(application, inWhere.x, inWhere.y, found.Out()), noErr);
        return found;
    };
    EXPECT_TRUE(KyEqual(elementAt(CenterOf(label)), Element(box, 1)));
    // Ten points above the bottom edge there is no title, so the point belongs to the box itself.
    EXPECT_TRUE(KyEqual(elementAt({ CenterOf(whole).x, DwRectGetMaxY(whole) - 10 }), Element(box)));
}

// The request for the press has to return before the tab changes. The value is therefore read
// twice: still 1 right after the action, and 2 once the waiting events have run.
TEST_P(ContainerTest, PressingATabActsLaterFromTheQueue)
{
    const ControlRef tabs = MakeTabs({ KYSTR("One"), KYSTR("Two") });
    Settle();
    EXPECT_EQ(AXUIElementPerformAction(Element(tabs, 2), KYSTR("AXPress")), noErr);
    EXPECT_EQ(GetControl32BitValue(tabs), 1) << "nothing happens inside the request";
    Settle();
    EXPECT_EQ(GetControl32BitValue(tabs), 2);
}

TEST_P(ContainerTest, GroupTitleStandsTenPointsInFromTheLeadingSide)
{
    const Rect bounds { 20, 20, 150, 220 };
    // The system script decides the leading side. For Roman the title starts 10 in from the left
    // edge; for Hebrew it ends 10 in from the right one. The script is set before the box is made,
    // so each box is made under its own script.
    for (const ScriptCode script : { smRoman, smHebrew }) {
        const bool rightToLeft = script == smHebrew;
        SetScriptManagerVariable(smSysScript, script);
        ControlRef box = nullptr;
        ASSERT_EQ(CreateGroupBoxControl(fWindow, &bounds, KYSTR("Options"), true, &box), noErr);
        Rect title {}, frame {};
        ASSERT_EQ(GetControlData(box, 0, kControlGroupBoxTitleRectTag, sizeof(title), &title, nullptr), noErr);
        GetControlData(box, 0, kControlGroupBoxFrameRectTag, sizeof(frame), &frame, nullptr);
        const Rect local = GetParam() ? Rect { 0, 0, 130, 200 } : bounds;
        if (!rightToLeft)
            EXPECT_EQ(title.left, local.left + 10);
        else
            EXPECT_EQ(title.right, local.right - 10);
        // The box is 200 wide, so a title that merely filled the space between two margins of 10
        // would be 180 wide. This one must be narrower.
        EXPECT_LT(RectWidth(title), RectWidth(local) - 20) << "as wide as the text";
        EXPECT_GT(frame.top, (title.top + title.bottom) / 2) << "the title stands on the frame, not inside it";
        EXPECT_LE(frame.top, title.bottom) << "the frame's top edge runs just under the title's letters";
        DisposeControl(box);
    }
    // The script is a setting outside the fixture, so it is put back for the tests that follow.
    SetScriptManagerVariable(smSysScript, smRoman);

    Rect title { 1, 1, 1, 1 };
    ControlRef box = nullptr;
    CreateGroupBoxControl(fWindow, &bounds, nullptr, false, &box);
    // A Rect is four 16-bit numbers, 8 bytes, so a buffer of 4 is refused. With the right size the
    // call succeeds even though this box has no title.
    EXPECT_EQ(GetControlData(box, 0, kControlGroupBoxTitleRectTag, 4, &title, nullptr), kDataSizeMismatchErr);
    EXPECT_EQ(GetControlData(box, 0, kControlGroupBoxTitleRectTag, sizeof(title), &title, nullptr), noErr);
    EXPECT_TRUE(EmptyRect(&title)) << "a box without a title has an empty title rectangle";

    ControlFontStyleRec style {};
    // Two settings go in, but only the size may come back in the flags. The justification is
    // dropped, since the place of the title follows from the leading side.
    style.flags = kControlUseSizeMask | kControlUseJustMask;
    style.size = 14;
    style.just = kThemeTextFlushRight;
    ASSERT_EQ(SetControlFontStyle(box, &style), noErr);
    GetControlData(box, 0, kControlFontStyleTag, sizeof(style), &style, nullptr);
    EXPECT_EQ(style.flags, kControlUseSizeMask) << "the title keeps no justification of its own";
}

// The title's rectangle is as wide as its text, so its width shows which font it was laid out in.
// Naming the system font or the small emphasized font still gives the small system font; the views
// font and the emphasized font are kept.
TEST_P(ContainerTest, GroupTitleIsSetSmallUnlessItsStyleNamesAViewOrEmphasizedFont)
{
    const Rect bounds { 20, 20, 150, 420 };
    const KyStringRef name = KYSTR("Mmmm Wwww Options");
    ControlRef box = nullptr;
    ASSERT_EQ(CreateGroupBoxControl(fWindow, &bounds, name, true, &box), noErr);
    // Measures the name in a theme font and rounds up to whole points, so that the result can be
    // compared with the whole-number width of the title rectangle.
    const auto widthIn = [&](ThemeFontID inFont) {
        PxThemeTextInfo info {};
        info.fontID = inFont;
        info.state = kThemeDrawStateBitField;
        float width = 0;
        PxThemeGetTextDimensions(name, 0, &info, &width, nullptr, nullptr);
        return static_cast<int>(std::ceil(width));
    };
    const struct {
        ThemeFontID named, drawnIn;
    } cases[] = {
        { kThemeSystemFont, kThemeSmallSystemFont },
        { kThemeSmallEmphasizedSystemFont, kThemeSmallSystemFont },
        { kThemeViewsFont, kThemeViewsFont },
        { kThemeEmphasizedSystemFont, kThemeEmphasizedSystemFont },
    };
    // The cases can be told apart only if the fonts give different widths for this name. If they
    // did not, the comparisons below would prove nothing, so the test stops here.
    ASSERT_NE(widthIn(kThemeSmallEmphasizedSystemFont), widthIn(kThemeSmallSystemFont));
    ASSERT_NE(widthIn(kThemeEmphasizedSystemFont), widthIn(kThemeSmallSystemFont));
    for (const auto& row : cases) {
        ControlFontStyleRec style {};
        style.flags = kControlUseThemeFontIDMask;
        style.font = row.named;
        ASSERT_EQ(SetControlFontStyle(box, &style), noErr);
        Rect title {};
        GetControlData(box, 0, kControlGroupBoxTitleRectTag, sizeof(title), &title, nullptr);
        EXPECT_EQ(RectWidth(title), widthIn(row.drawnIn)) << "theme font " << row.named;
    }
}

TEST_P(ContainerTest, PrimaryFrameRunsWholeUnderTheTitle)
{
    const Rect bounds { 20, 20, 150, 220 };
    ControlRef box = nullptr;
    CreateGroupBoxControl(fWindow, &bounds, KYSTR("Options"), true, &box);
    Show();
    Rect frame {}, title {};
    GetControlData(box, 0, kControlGroupBoxFrameRectTag, sizeof(frame), &frame, nullptr);
    GetControlData(box, 0, kControlGroupBoxTitleRectTag, sizeof(title), &title, nullptr);
    // A composited view gives its rectangles from its own corner, while the pixels are asked for
    // in the window's coordinates.
    const SInt16 dx = GetParam() ? bounds.left : 0, dy = GetParam() ? bounds.top : 0;
    // The frame's top edge in one column.
    const auto edge = [&](SInt16 inX) {
        std::set<UInt32> colors;
        for (SInt16 y = frame.top; y < frame.top + 2; ++y)
            colors.insert(PixelAt(inX + dx, y + dy));
        return colors;
    };
    // The point 5, 5 lies outside the box, which begins at 20, 20, so it shows the bare window.
    const std::set<UInt32> ground { PixelAt(5, 5) };
    const SInt16 beyondTheTitle = title.right + 20;
    EXPECT_NE(edge(beyondTheTitle), ground);
    // The column in the middle of the title must show the same edge as one 20 points past its end.
    // If the frame were broken for the title, the two would differ.
    EXPECT_EQ(edge((title.left + title.right) / 2), edge(beyondTheTitle)) << "the edge runs on under the title";
    // Walks down the column just past the title's right end, over the title's whole height. It
    // must be bare ground throughout, so the frame begins below the title and does not run at its
    // side.
    for (SInt16 y = title.top; y < title.bottom; ++y)
        EXPECT_EQ(PixelAt(title.right + 1 + dx, y + dy), *ground.begin()) << "no frame beside the title, row " << y;
}

// Features are set up when a view is made, so a box that comes out of an archive has to end with
// the same bits. Both kinds are tried because they differ in the bit for a special background.
TEST_P(ContainerTest, ADecodedGroupBoxHasTheFeaturesOfAMadeOne)
{
    const Rect bounds { 20, 20, 150, 220 };
    for (const bool primary : { true, false }) {
        ControlRef box = nullptr;
        ASSERT_EQ(CreateGroupBoxControl(fWindow, &bounds, KYSTR("Options"), primary, &box), noErr);
        UInt32 made = 0, decoded = 0;
        GetControlFeatures(box, &made);
        EXPECT_EQ((made & kControlHasSpecialBackground) != 0, !primary) << "only a secondary box has its own ground";
        const auto copy = RoundTrip(box);
        ASSERT_NE(copy, nullptr);
        GetControlFeatures(AsControl(copy), &decoded);
        EXPECT_EQ(decoded, made) << (primary ? "primary" : "secondary");
        DisposeControl(box);
    }
}

TEST_P(ContainerTest, GroupContentLiesInsideTheBoxAndBelowItsTitle)
{
    const Rect bounds { 20, 20, 150, 220 };
    const PxRect box = ToPxRect(bounds);
    for (const bool primary : { true, false }) {
        SInt32 inset = 0;
        GetThemeMetric(
            primary ? kThemeMetricPrimaryGroupBoxContentInset : kThemeMetricSecondaryGroupBoxContentInset, &inset);
        // The margin is 3 points more than the theme's inset for this kind of box. Were the inset
        // 10, the margin would be 13, and the content of a box from 20 to 220 would run from 33 to
        // 207.
        const float margin = 3.f + static_cast<float>(inset);
        for (const KyStringRef title : { KyStringRef {}, KYSTR("Options") }) {
            ControlRef view = nullptr;
            ASSERT_EQ(CreateGroupBoxControl(fWindow, &bounds, title, primary, &view), noErr);
            const PxRect content = ContentOf(view);
            const std::string what = std::string(primary ? "primary" : "secondary") + (title ? ", titled" : "");
            EXPECT_EQ(DwRectGetMinX(content), DwRectGetMinX(box) + margin) << what;
            EXPECT_EQ(DwRectGetMaxX(content), DwRectGetMaxX(box) - margin) << what;
            EXPECT_EQ(DwRectGetMaxY(content), DwRectGetMaxY(box) - margin) << what;
            if (title == nullptr) {
                EXPECT_EQ(DwRectGetMinY(content), DwRectGetMinY(box) + margin) << what;
            } else {
                Rect titleRect {};
                GetControlData(view, 0, kControlGroupBoxTitleRectTag, sizeof(titleRect), &titleRect, nullptr);
                // ContentOf answers in window coordinates for both kinds of window. The title
                // rectangle of a composited box is local, so the top of the box has to be added
                // before the two can be compared.
                const SInt16 titleBottom = GetParam() ? SInt16(bounds.top + titleRect.bottom) : titleRect.bottom;
                // Under a title, the content starts at least 2 points and the inset below the
                // title's bottom. Without a title, the top has the same margin as the other three
                // sides.
                EXPECT_GE(DwRectGetMinY(content), titleBottom + 2 + inset) << what;
            }
            DisposeControl(view);
        }
    }
}

TEST_P(ContainerTest, APlacardThatCannotBeInitializedIsReportedUnderItsOwnName)
{
    // A subclass of the application's own that refuses the view's initialisation.
    static constexpr EventTypeSpec kEvents[] = { { kEventClassPxObject, kEventPxObjectConstruct },
        { kEventClassPxObject, kEventPxObjectDestruct }, { kEventClassControl, kEventControlInitialize } };
    const auto handle = [](EventHandlerCallRef, EventRef inEvent, void*) -> OSStatus {
        switch (GetEventKind(inEvent)) {
        case kEventPxObjectConstruct: {
            // Construction is given the new object and hands the same pointer back as the
            // instance's data. Nothing is allocated, so the destruct case has nothing to free.
            const auto object = GetParamOrZero<PxObjectRef>(inEvent, kEventParamPxObjectInstance);
            return ::SetParam(inEvent, kEventParamPxObjectInstance, static_cast<void*>(object));
        }
        case kEventPxObjectDestruct: return noErr;
        // Returning an error without calling the next handler stops the initialisation here, and
        // the same error has to come out of the creation.
        case kEventControlInitialize: return paramErr;
        default: return eventNotHandledErr;
        }
    };
    // Static, so the class is registered once for the process although the test runs for both
    // kinds of window. The second run finds the stored status and uses the class that is already
    // there.
    static const OSStatus registered = PxObjectRegisterSubclass(KYSTR("test.refusingplacard"),
        _PxPlacardViewRegisterClass(), 0, handle, std::size(kEvents), kEvents, nullptr, nullptr);
    ASSERT_EQ(registered, noErr);

    const Rect bounds { 20, 20, 40, 120 };
    // Begins to collect before the view is made, since the report is expected during creation.
    const ReportLog log;
    ControlRef placard = nullptr;
    EXPECT_EQ(ControlBuilder(fWindow, &bounds).Create(KYSTR("test.refusingplacard"), &placard), paramErr);
    EXPECT_EQ(placard, nullptr);
    EXPECT_TRUE(log.HasLabel("PxPlacardViewInitialize_CantInitializeSuperClass"));
}

TEST_P(ContainerTest, ContentLiesInsideTheSurface)
{
    const Rect bounds { 20, 20, 40, 120 };
    ControlRef placard = nullptr, plain = nullptr, list = nullptr;
    CreatePlacardControl(fWindow, &bounds, &placard);
    CreateWindowHeaderControl(fWindow, &bounds, false, &plain);
    CreateWindowHeaderControl(fWindow, &bounds, true, &list);
    // The bounds are 100 wide and 20 high. An inset of 3 on each side leaves 94 by 14, starting at
    // 23, 23. A list header leaves one point more at the bottom, so its content is 15 high.
    EXPECT_EQ(ContentOf(placard), DwRectMake(23, 23, 94, 14));
    EXPECT_EQ(ContentOf(plain), DwRectMake(23, 23, 94, 14));
    EXPECT_EQ(ContentOf(list), DwRectMake(23, 23, 94, 15));

    Boolean isList = false;
    EXPECT_EQ(GetControlData(plain, 0, kControlWindowHeaderIsListHeaderTag, 1, &isList, nullptr), noErr);
    EXPECT_FALSE(isList);
    // Two bytes where the flag needs one: the size is refused and the 7 must stay as it was.
    SInt16 wide = 7;
    EXPECT_EQ(GetControlData(list, 0, kControlWindowHeaderIsListHeaderTag, sizeof(wide), &wide, nullptr),
        kDataSizeMismatchErr);
    EXPECT_EQ(wide, 7);
    isList = true;
    // The kind of header can change after creation, and the content has to follow: the plain
    // header now answers like the one made as a list header.
    SetControlData(plain, 0, kControlWindowHeaderIsListHeaderTag, 1, &isList);
    EXPECT_EQ(ContentOf(plain), ContentOf(list));
}

// The colour of the text depends on two views: the label and the surface that it is embedded in.
// Both have to take input for the active colour; switching off either one alone must give the
// inactive colour.
TEST_P(ContainerTest, TextOnAPlacardOrAWindowHeaderIsInItsActiveColourOnlyWhileBothTakeInput)
{
    const Rect bounds { 20, 20, 40, 120 }, inner { 22, 22, 38, 118 };
    const struct {
        const char* name;
        std::function<OSStatus(ControlRef*)> make;
        ThemeTextColor active;
        ThemeTextColor inactive;
    } surfaces[] = {
        { "placard", [&](ControlRef* outView) { return CreatePlacardControl(fWindow, &bounds, outView); },
            kThemeTextColorPlacardActive, kThemeTextColorPlacardInactive },
        { "window header",
            [&](ControlRef* outView) { return CreateWindowHeaderControl(fWindow, &bounds, false, outView); },
            kThemeTextColorWindowHeaderActive, kThemeTextColorWindowHeaderInactive },
        { "list header",
            [&](ControlRef* outView) { return CreateWindowHeaderControl(fWindow, &bounds, true, outView); },
            kThemeTextColorWindowHeaderActive, kThemeTextColorWindowHeaderInactive },
    };
    const auto themeColour = [](ThemeTextColor inColour) {
        RGBColor rgb {};
        EXPECT_EQ(GetThemeTextColor(inColour, 32, true, &rgb), noErr);
        // Theme colours have 16 bits for each channel. The upper 8 are kept and packed in the
        // order of a pixel, so red 0xFFFF, green 0x8000 and blue 0 become 0xFF8000.
        return UInt32(rgb.red >> 8) << 16 | UInt32(rgb.green >> 8) << 8 | UInt32(rgb.blue >> 8);
    };
    for (const auto& surface : surfaces) {
        SCOPED_TRACE(surface.name);
        ControlRef view = nullptr, label = nullptr;
        ASSERT_EQ(surface.make(&view), noErr);
        ASSERT_EQ(CreateUserPaneControl(fWindow, &inner, 0, &label), noErr);
        ASSERT_EQ(EmbedControl(label, view), noErr);
        const auto textColour = [&] {
            // The call sets the context's fill colour and returns no colour itself. Filling a
            // single pixel and reading it back makes the colour visible, and the mask removes the
            // alpha byte.
            const Bitmap bitmap(1, 1);
            SetPortWindowPort(fWindow);
            EXPECT_EQ(_SetUpControlTextColorWithContext(label, 32, true, bitmap), noErr);
            DwContextFillRect(bitmap, DwRectMake(0, 0, 1, 1));
            return bitmap.At(0, 0) & 0xFFFFFF;
        };
        const UInt32 active = themeColour(surface.active);
        const UInt32 inactive = themeColour(surface.inactive);
        // If the theme used one colour for both states, the checks below could not tell them
        // apart.
        ASSERT_NE(active, inactive);

        EXPECT_EQ(textColour(), active);
        DeactivateControl(label);
        EXPECT_EQ(textColour(), inactive) << "the text does not take input";
        // The label is switched on again before the surface is switched off, so each of the two
        // states is tested by itself.
        ActivateControl(label);
        DisableControl(view);
        EXPECT_EQ(textColour(), inactive) << "the surface does not take input";
        EnableControl(view);
        EXPECT_EQ(textColour(), active);
        // The next surface is made with the same bounds, so this one has to be gone first.
        DisposeControl(view);
    }
}

TEST_P(ContainerTest, SeparatorRunsAlongItsLongerSide)
{
    // The first view is 100 by 20, so its line runs across at the middle height, y 30, and the
    // point at y 22 stays bare. The second is 40 by 40, and its line runs down at x 40, leaving x
    // 25 bare.
    const Rect wide { 20, 20, 40, 120 }, square { 60, 20, 100, 60 };
    ControlRef across = nullptr, down = nullptr;
    CreateSeparatorControl(fWindow, &wide, &across);
    CreateSeparatorControl(fWindow, &square, &down);
    Show();
    const UInt32 ground = PixelAt(5, 5);
    EXPECT_NE(PixelAt(70, 30), ground);
    EXPECT_EQ(PixelAt(70, 22), ground);
    EXPECT_NE(PixelAt(40, 70), ground) << "a square separator is vertical";
    EXPECT_EQ(PixelAt(25, 80), ground);

    // Keeps the colour of the active line. After the view is deactivated and drawn again, the same
    // point must look different.
    const UInt32 active = PixelAt(70, 30);
    DeactivateControl(across);
    Show();
    EXPECT_NE(PixelAt(70, 30), active);
}

TEST_P(ContainerTest, ASeparatorThatTheThemeCannotDrawIsReportedInItsOwnWords)
{
    if (!GetParam())
        GTEST_SKIP() << "a port-based window draws no view of empty bounds";
    // Bounds turned inside out are no rectangle that the theme draws in.
    const Rect inverted { 20, 120, 40, 20 };
    ControlRef separator = nullptr;
    ASSERT_EQ(CreateSeparatorControl(fWindow, &inverted, &separator), noErr);
    const ReportLog log;
    Show();
    const auto& reports = log.Reports();
    EXPECT_TRUE(std::ranges::any_of(reports, [](const ReportLog::Report& inReport) {
        // The whole text has to match, including the spaces inside the parentheses and the one at
        // the end.
        return inReport.text
            == "Plexa: PxThemeDrawSeparator( &r, &drawInfo, context, kPxThemeOrientationNormal ) == 0 ";
    }));
}

TEST_P(ContainerTest, AWindowHeaderThatTheThemeCannotDrawIsReportedInItsOwnWords)
{
    if (!GetParam())
        GTEST_SKIP() << "a port-based window draws no view of empty bounds";
    // Here the left edge is 220 and the right edge 20, for a width of -200. As with the separator,
    // making the view is allowed and drawing it brings the report.
    const Rect inverted { 20, 220, 60, 20 };
    ControlRef header = nullptr;
    ASSERT_EQ(CreateWindowHeaderControl(fWindow, &inverted, false, &header), noErr);
    const ReportLog log;
    Show();
    EXPECT_TRUE(std::ranges::any_of(log.Reports(), [](const ReportLog::Report& inReport) {
        return inReport.text
            == "Plexa: PxThemeDrawHeader( &bounds, &drawInfo, context, kPxThemeOrientationNormal ) == 0 ";
    }));
}

TEST_P(ContainerTest, EveryViewDrawsAndSurvivesAnArchiveWithItsSubviews)
{
    std::vector<ControlRef> made;
    Rect r {};
    // Lays the views out in two columns and stores the bounds in r. With none made yet the corner
    // is at 15, 10; the second view goes to 205, 10 and the third to 15, 105. The returned pointer
    // stays good only until the vector grows again, so each call uses it at once.
    const auto next = [&](SInt16 inWidth, SInt16 inHeight) {
        const SInt16 left = 15 + 190 * (made.size() % 2), top = 10 + 95 * (made.size() / 2);
        r = { top, left, SInt16(top + inHeight), SInt16(left + inWidth) };
        return &made.emplace_back();
    };
    // The address of r is taken here, but r is filled by the call to next in the last argument.
    // All arguments are ready before the function starts, so it reads the new bounds whatever
    // order they are worked out in.
    CreateTabsControl(fWindow, &r, kControlTabSizeSmall, kControlTabDirectionEast, 2, nullptr, next(170, 85));
    CreateGroupBoxControl(fWindow, &r, KYSTR("Group"), false, next(170, 85));
    CreatePlacardControl(fWindow, &r, next(170, 30));
    CreateWindowHeaderControl(fWindow, &r, true, next(170, 30));
    CreateSeparatorControl(fWindow, &r, next(170, 10));
    // The first four views can hold others and each gets a small separator inside. The fifth is
    // itself a separator and gets none, which is why the count after decoding is 0 for it.
    for (size_t index = 0; index < 4; ++index) {
        ControlRef inner = nullptr;
        Rect innerBounds {};
        GetControlBounds(made[index], &innerBounds);
        // A composited subview is placed in its parent's coordinates, any other in the window's.
        const SInt16 top = GetParam() ? 0 : innerBounds.top, left = GetParam() ? 0 : innerBounds.left;
        innerBounds = { SInt16(top + 20), SInt16(left + 25), SInt16(top + 22), SInt16(left + 60) };
        CreateSeparatorControl(fWindow, &innerBounds, &inner);
        EmbedControl(inner, made[index]);
    }
    Show();
    for (size_t index = 0; index < made.size(); ++index) {
        ControlKind kind {}, decodedKind {};
        GetControlKind(made[index], &kind);
        Rect area {};
        OffsetRect(GetControlBounds(made[index], &area), kContent.left, kContent.top);
        const auto pixels = Desk::Pixels(area);
        // Two different colours within a view's bounds are the least that shows that something was
        // drawn there.
        EXPECT_GE(std::set(pixels.begin(), pixels.end()).size(), 2u) << kind.kind;

        const auto decoded = RoundTrip(made[index]);
        ASSERT_NE(decoded, nullptr) << kind.kind;
        GetControlKind(AsControl(decoded), &decodedKind);
        EXPECT_EQ(decodedKind.kind, kind.kind);
        UInt16 subviews = 0;
        CountSubControls(AsControl(decoded), &subviews);
        EXPECT_EQ(subviews, index < 4 ? 1 : 0) << kind.kind;
    }
}

TEST_P(ContainerTest, TabListResourceIsReadOnlyAsFarAsItGoes)
{
    // The system file outlives the test, and both kinds of window may run in one process.
    const ResID kTabList = GetParam() ? 301 : 300;
    constexpr SInt16 kTabsProcID = 128;
    // It promises three tabs, and holds two whole ones and a piece.
    const std::string bytes("\0\0\0\3"
                            "\0\0\3One\0\0\0\0\0\0"
                            "\0\0\3Two\0\0\0\0\0\0"
                            "\0\0\5Th",
        4 + 12 + 12 + 5);
    AddResource('tab#', kTabList, bytes.data(), bytes.size());
    // The resource's number is passed in the place of the value, and the maximum is given as 9.
    // Neither this 9 nor the 3 promised in the resource counts: the view ends with the two tabs
    // that could be read whole.
    const ControlRef tabs = NewControl(fWindow, &kTabsBounds, nullptr, true, kTabList, 0, 9, kTabsProcID, 0);
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(GetControl32BitMaximum(tabs), 2);
    ControlTabInfoRecV1 info { kControlTabInfoVersionOne, 0, nullptr };
    ASSERT_EQ(GetControlData(tabs, 2, kControlTabInfoTag, sizeof(info), &info, nullptr), noErr);
    EXPECT_EQ(ToStdString(info.name), "Two");
    KyRelease(info.name);
}

// Changes one byte of a real archive so that the type of the content no longer fits the data
// stored beside it. The view still has to decode, and its tab simply has no content.
TEST_P(ContainerTest, ArchivedContentOfAnotherTypeGivesATabWithoutContent)
{
    const ControlRef tabs = MakeTabs({ KYSTR("One") });
    ControlButtonContentInfo icon { kControlContentIconSuiteRes, { .resID = 128 } };
    SetControlData(tabs, 1, kControlTabImageContentTag, sizeof(icon), &icon);
    Ref<PxArchiveRef> writer, reader;
    Ref<KyDataRef> data;
    PxArchiveCreateForEncoding(writer.Out());
    PxArchiveEncodeKyType(writer, KYSTR("view"), tabs);
    PxArchiveCopyEncodedData(writer, data.Out());

    // The archive says that the resource id is an icon reference: the last byte of the type's number becomes 132.
    std::string bytes(reinterpret_cast<const char*>(KyDataGetBytePtr(data)), KyDataGetLength(data));
    std::string key;
    // The key is searched for in the form in which the archive holds it, with a zero byte before
    // each letter. Its 13 letters make a pattern of 26 bytes.
    for (const char c : std::string_view("PxContentType"))
        key += std::string { '\0', c };
    const size_t at = bytes.find(key);
    ASSERT_NE(at, std::string::npos);
    constexpr size_t kNumberEnd = 9;
    char& type = bytes[at + key.size() + kNumberEnd];
    // Makes sure that the byte found is the one that holds the type before it is overwritten. If
    // the archive were laid out differently, the test would stop here and not damage some other
    // byte.
    ASSERT_EQ(type, char { kControlContentIconSuiteRes });
    type = static_cast<char>(kControlContentIconRef);

    Ref<KyTypeRef> decoded;
    PxArchiveCreateForDecoding(MakeData(bytes.data(), bytes.size()), 0, reader.Out());
    ASSERT_EQ(PxArchiveCopyDecodedKyType(reader, KYSTR("view"), decoded.Out()), noErr);
    // Starts with the type that was forged into the archive, so the answer of no content has to be
    // written by the call.
    ControlButtonContentInfo content { kControlContentIconRef, {} };
    ASSERT_EQ(
        GetControlData(AsControl(decoded), 1, kControlTabImageContentTag, sizeof(content), &content, nullptr), noErr);
    EXPECT_EQ(content.contentType, kControlNoContent);
}

TEST_P(ContainerTest, ATabsIconIsCentredWithoutANameAndLeadsOneThatHasIt)
{
    const auto context = Adopted(
        DwBitmapContextCreate(nullptr, 16, 16, 8, 0, GetDisplayRGBColorspace(), kDwImageAlphaPremultipliedFirst));
    DwContextSetRGBFillColor(context, 1, 0, 0, 1);
    // A plain red square of 16 by 16. Red is easy to find again among the pixels of a tab.
    DwContextFillRect(context, { { 0, 0 }, { 16, 16 } });
    const auto image = Adopted(DwBitmapContextCreateImage(context));
    // The middle tab has no end cap, so its label is as wide as it is.
    const ControlRef tabs = MakeTabs({ KYSTR("Named"), KYSTR(""), KYSTR("Last") });
    const ControlButtonContentInfo content { kControlContentDwImageRef, { .imageRef = image } };
    for (const ControlPartCode tab : { 1, 2 })
        ASSERT_EQ(SetControlData(tabs, tab, kControlTabImageContentTag, sizeof(content), &content), noErr);
    Show();

    // The red columns of a tab, from the tab's left edge.
    const auto redColumns = [&](ControlPartCode inTab) {
        const PxRect area = TabArea(tabs, inTab);
        const Rect bounds = ToSkRect(area);
        const std::vector<UInt32> pixels = Desk::Pixels(bounds);
        const int width = bounds.right - bounds.left;
        // Starts with an impossible span, first at the width and last at -1. If no red is found,
        // it stays that way, and the checks that first is not beyond last fail.
        int first = width, last = -1;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const UInt32 r = (pixels[i] >> 16) & 0xFF, g = (pixels[i] >> 8) & 0xFF, b = pixels[i] & 0xFF;
            if (r > 200 && g < 80 && b < 80) {
                // The pixels come row by row, so the remainder after dividing by the width is the
                // column.
                first = std::min(first, int(i) % width);
                last = std::max(last, int(i) % width);
            }
        }
        return std::tuple { first, last, width };
    };
    const auto [alone, aloneEnd, aloneWidth] = redColumns(2);
    ASSERT_LE(alone, aloneEnd);
    // The sum of both ends plus 1 is twice the icon's middle, which has to equal the tab's width.
    // In a tab 40 wide, columns 12 to 27 give 12 + 27 + 1 = 40.
    EXPECT_NEAR(alone + aloneEnd + 1, aloneWidth, 1) << "an icon without a name stands in the middle";
    const auto [leading, leadingEnd, namedWidth] = redColumns(1);
    ASSERT_LE(leading, leadingEnd);
    EXPECT_EQ(leadingEnd - leading + 1, 16);
    // Again twice the icon's middle, so the icon has to stand more than 8 points left of the tab's
    // middle. In a tab 80 wide, columns 12 to 27 give 40, which is below 64.
    EXPECT_LT(leading + leadingEnd + 1, namedWidth - 16) << "an icon beside a name leads it";
}

TEST_P(ContainerTest, SideTabIconsTurnWithTheirNames)
{
    // An icon red in one half and blue in the other: where the red half ends up tells which way it was turned.
    const auto context = Adopted(
        DwBitmapContextCreate(nullptr, 16, 16, 8, 0, GetDisplayRGBColorspace(), kDwImageAlphaPremultipliedFirst));
    DwContextSetRGBFillColor(context, 1, 0, 0, 1);
    DwContextFillRect(context, { { 0, 0 }, { 16, 8 } });
    DwContextSetRGBFillColor(context, 0, 0, 1, 1);
    DwContextFillRect(context, { { 0, 8 }, { 16, 8 } });
    const auto image = Adopted(DwBitmapContextCreateImage(context));

    struct Centre {
        float x = 0, y = 0;
    };
    // Finds the middle of the red and of the blue pixels in an area by adding up their coordinates
    // and dividing by their number. At least one pixel of each colour is demanded, and the
    // division uses 1 at the least, so an icon that is not found fails the test without dividing
    // by zero.
    const auto centresIn = [](const PxRect& inArea) {
        const Rect area = ToSkRect(inArea);
        const std::vector<UInt32> pixels = Desk::Pixels(area);
        const int width = area.right - area.left;
        Centre red, blue;
        int reds = 0, blues = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const UInt32 r = (pixels[i] >> 16) & 0xFF, g = (pixels[i] >> 8) & 0xFF, b = pixels[i] & 0xFF;
            const float x = float(int(i) % width), y = float(int(i) / width);
            if (r > 200 && g < 80 && b < 80) {
                red = { red.x + x, red.y + y };
                ++reds;
            } else if (b > 200 && r < 80 && g < 80) {
                blue = { blue.x + x, blue.y + y };
                ++blues;
            }
        }
        EXPECT_GT(reds, 0);
        EXPECT_GT(blues, 0);
        return std::pair { Centre { red.x / float(std::max(reds, 1)), red.y / float(std::max(reds, 1)) },
            Centre { blue.x / float(std::max(blues, 1)), blue.y / float(std::max(blues, 1)) } };
    };
    const auto halvesOn = [&](ControlTabDirection inDirection) {
        // The tabs have empty names, so only the icon on the first one is looked for. Its colours
        // are read while the view is shown, before the view is disposed of.
        const ControlRef tabs = MakeTabs({ KYSTR(""), KYSTR("") }, inDirection);
        const ControlButtonContentInfo content { kControlContentDwImageRef, { .imageRef = image } };
        EXPECT_EQ(SetControlData(tabs, 1, kControlTabImageContentTag, sizeof(content), &content), noErr);
        Show();
        const auto centres = centresIn(TabArea(tabs, 1));
        DisposeControl(tabs);
        // Lets the removal reach the screen before the next direction puts its tabs in the same
        // bounds.
        Settle();
        return centres;
    };

    const auto [northRed, northBlue] = halvesOn(kControlTabDirectionNorth);
    // The north tab shows the icon unturned, and so tells which half is on top. Measuring this
    // spares the test any assumption about where the bitmap's coordinates begin.
    const bool redOnTop = northRed.y < northBlue.y;
    // East turns clockwise, so the icon's top goes to the right; west turns the other way.
    const auto [eastRed, eastBlue] = halvesOn(kControlTabDirectionEast);
    // If red is on top in the north, a clockwise turn brings it to the right, to the larger x. If
    // it is at the bottom there, both sides of the comparison are false and still agree.
    EXPECT_EQ(eastRed.x > eastBlue.x, redOnTop);
    const auto [westRed, westBlue] = halvesOn(kControlTabDirectionWest);
    EXPECT_EQ(westRed.x < westBlue.x, redOnTop);
}

}

// Chooses 2, then 3, then 1 again, which was the choice at the start. The row must then match its
// first picture pixel by pixel, so anything that a passing choice left behind would show.
TEST_P(ContainerTest, ATabThatIsChosenAndLeftLeavesNoTrace)
{
    const ControlRef tabs = MakeTabs({ KYSTR("One"), KYSTR("Two"), KYSTR("Three") });
    Show();
    fDesk.Run();
    Rect row {};
    OffsetRect(GetControlBounds(tabs, &row), kContent.left, kContent.top);
    // Keeps only the top 40 rows of the view, the strip that holds the row of tabs.
    row.bottom = row.top + 40;
    const auto before = Desk::Pixels(row);
    for (const SInt32 tab : { 2, 3, 1 }) {
        SetControl32BitValue(tabs, tab);
        fDesk.Run();
    }
    const auto after = Desk::Pixels(row);
    ASSERT_EQ(after.size(), before.size());
    // The position of the first pixel that differs. If there is none, it is the end, and so equal
    // to the number of pixels. For the message it is split by the width: in a row 340 wide, 700
    // means row 2, column 20.
    const auto first = std::ranges::mismatch(before, after).in1 - before.begin();
    EXPECT_EQ(first, std::ssize(before)) << "the row differs from the one first drawn at row "
                                         << first / (row.right - row.left) << ", column "
                                         << first % (row.right - row.left);
}

TEST_P(ContainerTest, TheFocusRingOfATabShowsOnlyInTheWindowThatTakesTheKeys)
{
    const ControlRef tabs = MakeTabs({ KYSTR("One"), KYSTR("Two"), KYSTR("Three") });
    Show();
    Rect row {};
    OffsetRect(GetControlBounds(tabs, &row), kContent.left, kContent.top);
    row.bottom = row.top + 40;
    // Draws the view explicitly before each picture, so that the pixels show the present state of
    // the focus even if a change of focus did not cause a redraw by itself.
    const auto redraw = [&] {
        Draw1Control(tabs);
        fDesk.Run();
        return Desk::Pixels(row);
    };
    // The picture without a ring serves twice: the focused view has to differ from it, and the
    // view has to return to it once the window loses the keyboard.
    const auto unfocused = redraw();
    SetKeyboardFocus(fWindow, tabs, kControlFocusNextPart);
    ASSERT_EQ(FocusPartOf(tabs), 1);
    EXPECT_NE(redraw(), unfocused) << "the ring shows";

    WindowRef other = nullptr;
    const Rect elsewhere { 400, 500, 500, 700 };
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &elsewhere, &other), noErr);
    // The keys go to a window that is not shown: this one stays active and only loses the keyboard.
    SetUserFocusWindow(other);
    // These two checks make sure that the keyboard has really moved and that the view is still
    // active. Only then can the missing ring be put down to the lost keyboard and not to an
    // inactive look.
    ASSERT_EQ(GetUserFocusWindow(), other);
    ASSERT_TRUE(IsControlActive(tabs));
    EXPECT_EQ(redraw(), unfocused);
    DisposeWindow(other);
}
