// The ruler bar over an engine in a window: its artwork, its layout, and what clicks and drags on it ask of the
// paragraph format.

#include "Dozazirudu/Attributes/Rulers.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Dozazirudu/Frames/Frames.h"
#include "Dozazirudu/IO/IOSuite.h"
#include "Dozazirudu/Ruler/RulerUI.h"
#include "Dozazirudu/Storage/RunsRanges.h"
#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"
#include "Dozazirudu/Unicode/UnicodeTextRun.h"
#include "Support/Desk.h"
#include "Support/Ref.h"
#include "Support/SystemResources.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// A Rect lists top, left, bottom and right, so the window's content is 240 high and 420 wide, in
// screen coordinates.
constexpr Rect kContent { 100, 100, 340, 520 };
// In the window's own coordinates, and as wide as its content: 520 - 100 = 420.
constexpr Rect kRulerBounds { 0, 0, kRulerHeight, 420 };
// Narrower than the ruler, so the tabs strip ends before the ruler does.
constexpr SInt32 kTextWidth = 300;
/// The tabs strip spans the text's width, above the icons strip.
constexpr SInt16 kTabsTop = kTabsBarHeight - (kTabsBarHeight - 1);
constexpr SInt16 kIconsTop = kTabsBarHeight;

// Builds a window, an engine with two paragraphs and a ruler over it for each test. The ruler does
// not change the format itself: a click fills in a modifier, and the test decides whether to apply
// it.
struct RulerBarTest : ::testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &kContent, &fWindow), noErr);
        ShowWindow(fWindow);
        // Drawing and the pixel checks work on the current port, so it has to be the window's.
        SetPortWindowPort(fWindow);
        // The start empties the registries of prototypes. Those that an earlier start of the library registered
        // are put back when the test ends, and the test's own go with it.
        fLibraryRuns = gRegisteredRuns;
        fLibraryRulers = gRegisteredRulers;
        // The prototypes are registered only after this call, since it would drop those put in
        // before it. The engine is made after them.
        ASSERT_EQ(CUnicodeDozazirudu::UnicodeDozaziruduStart(0), noErr);
        auto* const run = new CUnicodeTextRun;
        run->IUnicodeTextRun(nullptr);
        run->SetDefaults(0, nullptr);
        CDozazirudu::RegisterRun(run);
        CAdvancedRuler* const ruler = CAdvancedRuler::Make();
        ruler->SetDefaults(0, nullptr);
        CDozazirudu::RegisterRuler(ruler);

        auto* frames = new CMonoFrame;
        frames->IMonoFrame();
        fEngine = new CUnicodeDozazirudu;
        TDozaziruduHandlers handlers;
        handlers.framesHandler = frames;
        ASSERT_EQ(fEngine->IUnicodeDozazirudu(GetWindowPort(fWindow), nullptr, &handlers, nullptr, nullptr, 0), noErr);
        fEngine->SetTextBoundsSize(TLongPoint(CMonoFrame::kUnlimitedHeight, kTextWidth), nullptr, 0);
        // The return splits the text into two paragraphs, and the changes in these tests go to the
        // first.
        const std::u16string text = u"one\rtwo";
        TReplaceParams params(
            TTextDescriptor(reinterpret_cast<const UniChar*>(text.data()), static_cast<SInt32>(text.size())));
        ASSERT_EQ(fEngine->ReplaceRange(0, 0, params, false, false), noErr);
        // An insertion point at the start, so the ruler shows the format of the first paragraph.
        fEngine->SetSelectionRange(TCharOffsetRange(0, 0), true, false, false);

        // Loads the shared pictures and bit maps that the ruler draws with, so it comes before the
        // ruler is set up.
        ASSERT_EQ(CRulerUI::RulerUIStart(kRulerFirstPictResID, kRulerFirstBitMapResID), noErr);
        fRuler.IRulerUI(fEngine);
        fRuler.SetBounds(kRulerBounds);
        // The horizontal positions in the tests are measured from this rectangle, because margins
        // and tab stops count from the edges of the text and not of the window.
        fEngine->GetFrames()->GetTextBounds(0, &fText, true);
    }
    void TearDown() override
    {
        // The ruler goes before the engine it was given, and the engine before the window whose
        // port it draws in.
        fRuler.Free();
        CRulerUI::RulerUITerminate();
        fEngine->Free();
        delete fEngine;
        DisposeWindow(fWindow);
        // The test's own prototypes are freed before the saved registries are put back. The other
        // way round, the library's would be freed and the test's left over.
        gRegisteredRuns.Free();
        gRegisteredRulers.Free();
        gRegisteredRuns = fLibraryRuns;
        gRegisteredRulers = fLibraryRulers;
    }

    /// Gives the paragraph at the selection a change, as a client applies what the ruler filled in.
    void Apply(const AttrObjModifier& inModifier)
    {
        // The range from 0 to 1 lies in the first paragraph. CheckUpdate then lets the ruler take
        // in the changed format, so the next click or drawing goes by it.
        ASSERT_EQ(fEngine->UpdateRangeRulers(TCharOffsetRange(0, 1), inModifier, false), noErr);
        fRuler.CheckUpdate();
    }
    void SetValue(UInt32 inTag, SInt16 inValue) { Apply(AttrObjModifier(inTag, &inValue, sizeof(inValue), 0)); }
    void AddStop(SInt16 inValue, char inKind)
    {
        const Ttab stop { inValue, inKind, 0 };
        Apply(AttrObjModifier(kAttrTabs, &stop, sizeof(stop), kTabsInsertStop));
    }
    // Looked up at each call, so a test sees the format as it is after the latest Apply. The cast
    // holds because the ruler registered in SetUp is a CAdvancedRuler.
    CAdvancedRuler& Format() const
    {
        return *static_cast<CAdvancedRuler*>(fEngine->CharToRuler(TCharOffset(0, false)));
    }
    SInt16 Value(UInt32 inTag) const
    {
        TAttrValueBuffer value {};
        EXPECT_TRUE(Format().GetAttributeValue(inTag, value.data()));
        return AttrBufferValue<SInt16>(value.data());
    }
    // The buffer holds only a pointer to the tabs, so the reference stays good after the buffer is
    // gone. It should not be kept across an Apply.
    const CTabs& Stops() const
    {
        TAttrValueBuffer value {};
        EXPECT_TRUE(Format().GetAttributeValue(kAttrTabs, value.data()));
        return *AttrBufferValue<const CTabs*>(value.data());
    }

    // Adds the content's corner: the local point 5 down and 30 across becomes 105 and 130 on the
    // screen.
    static Point Global(Point inLocal)
    {
        return { static_cast<SInt16>(inLocal.v + kContent.top), static_cast<SInt16>(inLocal.h + kContent.left) };
    }
    // Takes the horizontal part first, while a Point stores the vertical one first.
    static Point At(SInt16 inH, SInt16 inV) { return { inV, inH }; }
    /// Presses at a point of the port, moves through the others and lets go, while the ruler tracks the click.
    Boolean Drag(Point inFrom, std::initializer_list<Point> inThrough, AttrObjModifier* outModifier,
        DwSEventFlags inModifiers = 0)
    {
        Desk desk;
        Boolean changed = false;
        // Click does not come back until the button is up, so the moves and the release are lined
        // up on the desk before Run starts it all. The result is set in the middle of that run and
        // is read only after it.
        desk.Hold(inModifiers).Press(Global(inFrom)).Then([&] { changed = fRuler.Click(inFrom, outModifier); });
        for (const Point point : inThrough)
            desk.MoveTo(Global(point));
        desk.Release().Run();
        return changed;
    }
    /// The middle of the picture cell of an icon (0 to 3) or a justification picture (4 to 7), from the strip's
    /// layout: cells 6 apart, the room left over shared out in thirds.
    static Point Cell(SInt16 inIndex)
    {
        constexpr SInt16 kIconWidth = 9 + 2 * kBitMapPictMargin, kPictWidth = 20;
        constexpr SInt16 kIconsWidth = 4 * kIconWidth + 3 * kRulerPictsSpacing;
        constexpr SInt16 kPictsWidth = 4 * kPictWidth + 3 * kRulerPictsSpacing;
        constexpr SInt16 kGap = (kRulerBounds.right - kIconsWidth - kPictsWidth) / 3;
        const bool icon = inIndex < 4;
        const SInt16 width = icon ? kIconWidth : kPictWidth;
        const SInt16 left = icon ? kGap : 2 * kGap + kIconsWidth;
        return At(static_cast<SInt16>(left + (width + kRulerPictsSpacing) * (inIndex % 4) + width / 2), kIconsTop + 9);
    }

    WindowRef fWindow = nullptr;
    CUnicodeDozazirudu* fEngine = nullptr;
    CRulerUI fRuler;
    Rect fText {};
    CRegisteredObjects fLibraryRuns;
    CRegisteredObjects fLibraryRulers;
};

TEST_F(RulerBarTest, StartLoadsEveryBitMapAndRefusesMissingOrShortOnes)
{
    EXPECT_EQ(gBitMaps[kLeftTabBitMapIndex].bounds.right, 9);
    EXPECT_EQ(gBitMaps[kRightMargBitMapIndex].bounds.bottom, kTabsBarHeight - 1);
    for (const BitMap& bits : gBitMaps)
        EXPECT_NE(bits.baseAddr, nullptr);

    constexpr SInt16 kFirst = 700;
    const UInt8 shortRows[] = { 0, 9, 0, 4, 0, 2, 0xFF };
    // Fills the numbers from 700 on with one resource for each bit map, and gives the last one
    // only 3 bytes.
    for (SInt16 index = 0; index < kCountBitMaps; ++index) {
        AddResource(kBitMapRsrcType, static_cast<ResID>(kFirst + index), shortRows,
            index == kCountBitMaps - 1 ? 3 : sizeof(shortRows));
    }
    // The start in SetUp is undone first, so each start below begins from nothing.
    CRulerUI::RulerUITerminate();
    // No resource was added from this number on, so the first bit map is already missing.
    EXPECT_EQ(CRulerUI::RulerUIStart(kRulerFirstPictResID, kFirst + kCountBitMaps), resNotFound);
    // Here each resource is found, and the start fails over what is in them.
    EXPECT_EQ(CRulerUI::RulerUIStart(kRulerFirstPictResID, kFirst), paramErr);
    // A start works again after two that failed, and it leaves the ruler in the state that
    // TearDown expects to end.
    EXPECT_EQ(CRulerUI::RulerUIStart(kRulerFirstPictResID, kRulerFirstBitMapResID), noErr);
}

TEST_F(RulerBarTest, MarkersAndStopsAreDrawnWhereTheFormatPutsThem)
{
    // The three positions are far enough apart that each marker can be checked on columns of its
    // own.
    SetValue(kAttrLeftMargin, 40);
    SetValue(kAttrIndent, 20);
    AddStop(120, kTabLeft);
    fRuler.Draw();
    auto black = [](Point inLocal) {
        RGBColor color {};
        GetCPixel(inLocal.h, inLocal.v, &color);
        return color.red == 0 && color.green == 0 && color.blue == 0;
    };
    // The markers' tips and the stop's stem, each on its column; the columns between stay clear.
    EXPECT_TRUE(black(At(static_cast<SInt16>(fText.left + 20 + 4), kTabsTop + 4)));
    EXPECT_TRUE(black(At(static_cast<SInt16>(fText.left + 40 + 4), kTabsBarHeight - 5)));
    EXPECT_TRUE(black(At(static_cast<SInt16>(fText.left + 120), kTabsTop + 1)));
    EXPECT_FALSE(black(At(static_cast<SInt16>(fText.left + 80), kTabsTop + 1)));
    // The right margin is 0, so its marker takes the last 9 columns of the text, and the middle
    // one is 5 from the right edge.
    EXPECT_TRUE(black(At(static_cast<SInt16>(fText.right - 5), kTabsTop)));
    EXPECT_TRUE(black(At(kRulerBounds.left + 1, kRulerBounds.bottom - 1)));
}

TEST_F(RulerBarTest, ATabPositionGoesBothWaysInEitherDirection)
{
    CRulerTabsBar bar;
    for (const char direction : { kDirectionLeftToRight, kDirectionRightToLeft }) {
        // The direction is set before the bar is set up, and the format is fetched after it, so
        // the bar works with the new direction.
        fEngine->SetDirection(direction, nullptr);
        bar.IRulerTabsBar(fEngine, &Format());
        // The strip runs from 10 to 310, so a stop at 60 is centred on 70 when text runs from the
        // left and on 250 when it runs from the right.
        bar.SetBounds({ 0, 10, 12, 310 });
        BitMap* bits = nullptr;
        Rect where {};
        bar.TabToBitMap(Ttab { 60, kTabCenter, 0 }, &bits, &where);
        EXPECT_EQ(bits, &gBitMaps[kCenterTabBitMapIndex]);
        EXPECT_EQ((where.left + where.right) / 2, direction == kDirectionLeftToRight ? 10 + 60 : 310 - 60);
        // The rectangle gives back the same value in both directions, so a stop that is picked up
        // and put down does not drift.
        EXPECT_EQ(bar.TabRectToTabValue(where), 60) << int(direction);
    }
}

TEST_F(RulerBarTest, AJustificationPictureSetsItsValueUnlessItIsTheCurrentOne)
{
    fRuler.Draw();
    AttrObjModifier modifier;
    // A new paragraph is justified left, which is what the first picture stands for. The click
    // changes nothing and the modifier stays empty.
    EXPECT_FALSE(fRuler.Click(Cell(4), &modifier));
    EXPECT_EQ(modifier.fAttr, 0U);
    ASSERT_TRUE(fRuler.Click(Cell(5), &modifier));
    EXPECT_EQ(modifier.fAttr, kAttrJustification);
    EXPECT_EQ(AttrBufferValue<char>(modifier.fAttrValue.data()), kJustCenter);
    // The value is a single char, and the byte after it must be clear.
    EXPECT_EQ(modifier.fAttrValue[1], 0);
    // Until this call the format is as before. Once it is centred, the same picture becomes the
    // current one and a click on it does nothing.
    Apply(modifier);
    EXPECT_EQ(Format().GetJust(), kJustCenter);
    EXPECT_FALSE(fRuler.Click(Cell(5), &modifier));
    EXPECT_FALSE(fRuler.Click(At(kRulerBounds.right + 5, kIconsTop + 9), &modifier));
}

TEST_F(RulerBarTest, ATabStopMovesAlongTheRowAndComesOffBelowIt)
{
    AddStop(100, kTabLeft);
    fRuler.Draw();
    const auto stop = At(static_cast<SInt16>(fText.left + 100), kTabsTop + 2);
    const auto along = At(static_cast<SInt16>(fText.left + 130), kTabsTop + 2);
    const auto below = At(static_cast<SInt16>(fText.left + 100), kTabsTop + 9);
    const auto nearlyBack = At(static_cast<SInt16>(fText.left + 130), kTabsTop + 5);

    AttrObjModifier modifier;
    // Pressed and let go on the spot, the stop has not changed, so there is nothing to apply.
    EXPECT_FALSE(Drag(stop, { stop }, &modifier));
    // The drags only fill in the modifier, so each one up to the Apply below starts from the same
    // stop at 100.
    ASSERT_TRUE(Drag(stop, { along }, &modifier));
    EXPECT_EQ(modifier.fMessage, kTabsReplaceStop);
    // A moved stop is described by both its old and its new place, since the old one tells which
    // stop is meant.
    const auto change = AttrBufferValue<TModifyTabData>(modifier.fAttrValue.data());
    EXPECT_EQ(change.oldTab.value, 100);
    EXPECT_EQ(change.newTab.value, 130);
    // Pulled down and brought up to within a few pixels of the row, it snaps back onto it.
    ASSERT_TRUE(Drag(stop, { below, nearlyBack }, &modifier));
    EXPECT_EQ(modifier.fMessage, kTabsReplaceStop);
    // What counts is where the drag ends: it went along the row first, but it was let go below.
    ASSERT_TRUE(Drag(stop, { along, below }, &modifier));
    EXPECT_EQ(modifier.fMessage, kTabsRemoveStop);
    Apply(modifier);
    EXPECT_EQ(Stops().CountTabs(), 0);
}

// A stop held still under the mouse is not watched in a busy loop: each look at the mouse waits for it to move or
// for a short while, so the time it is held takes a bounded number of looks and the loop sleeps between them.
TEST_F(RulerBarTest, ADragHeldStillWaitsForTheMouse)
{
    AddStop(100, kTabLeft);
    fRuler.Draw();
    const auto stop = At(static_cast<SInt16>(fText.left + 100), kTabsTop + 2);
    struct Counts {
        bool counting = false;
        int runs = 0;
        int sleeps = 0;
    } counts;
    KyRunLoopObserverContext context {};
    // The observer writes into the local counts, so it is invalidated before the test returns and
    // they go away.
    context.info = &counts;
    const auto observer = Adopted(KyRunLoopObserverCreate(
        nullptr, kKyRunLoopEntry | kKyRunLoopBeforeWaiting, true, 0,
        [](KyRunLoopObserverRef, KyRunLoopActivity inActivity, void* ioCounts) {
            auto& counted = *static_cast<Counts*>(ioCounts);
            // Each entry into the run loop counts as one look at the mouse, and each time the loop
            // is about to wait counts as a sleep.
            if (counted.counting)
                ++(inActivity == kKyRunLoopEntry ? counted.runs : counted.sleeps);
        },
        &context));
    KyRunLoopAddObserver(KyRunLoopGetMain(), observer, kKyRunLoopCommonModes);

    constexpr double kHeld = 2;
    constexpr double kMostLooksPerSecond = 100;
    AttrObjModifier modifier;
    Desk desk;
    desk.Press(Global(stop)).Then([&] { fRuler.Click(stop, &modifier); });
    // These steps run while Click is still tracking. The counting is on only for the two seconds
    // of stillness, so the press and the release do not add to it.
    desk.Then([&] { counts.counting = true; }).Wait(kHeld).Then([&] { counts.counting = false; });
    desk.Release().Run();
    KyRunLoopObserverInvalidate(observer);
    EXPECT_GT(counts.sleeps, 0);
    EXPECT_GT(counts.runs, 0);
    // At most 2 × 100 = 200 looks. A loop that never waited would go far past this.
    EXPECT_LE(counts.runs, kHeld * kMostLooksPerSecond);
}

TEST_F(RulerBarTest, ATabIconDraggedOntoTheRowMakesAStopOfItsKind)
{
    fRuler.Draw();
    const Point icon = Cell(2);
    const auto onRow = At(static_cast<SInt16>(fText.left + 150), kTabsTop);
    AttrObjModifier modifier;
    // A drag that stays in the icons strip makes no stop.
    EXPECT_FALSE(Drag(icon, { At(icon.h, kIconsTop + 2) }, &modifier));
    ASSERT_TRUE(Drag(icon, { At(icon.h, kTabsTop), onRow }, &modifier));
    EXPECT_EQ(modifier.fAttr, kAttrTabs);
    EXPECT_EQ(modifier.fMessage, kTabsInsertStop);
    const auto stop = AttrBufferValue<Ttab>(modifier.fAttrValue.data());
    // The kind belongs to the icon that was picked, the third one.
    EXPECT_EQ(stop.kind, -1);
    // The icon is held near its middle, so the stop may be a pixel away from the mouse.
    EXPECT_NEAR(stop.value, 150, 1);
    Apply(modifier);
    ASSERT_EQ(Stops().CountTabs(), 1);
    // Compared with the value the drag reported and not with 150, because of that pixel.
    EXPECT_EQ(Stops().GetIndTab(0).value, stop.value);
}

TEST_F(RulerBarTest, TheLeftMarginTakesTheIndentAlongUnlessOptionIsHeld)
{
    SetValue(kAttrLeftMargin, 30);
    SetValue(kAttrIndent, 10);
    fRuler.Draw();
    // Near the bottom of the strip, where the left margin's marker is and the indent's is not.
    // Four pixels in is the middle of the marker.
    const auto margin = At(static_cast<SInt16>(fText.left + 30 + 4), kTabsBarHeight - 2);
    const auto moved = At(static_cast<SInt16>(fText.left + 50 + 4), kTabsBarHeight - 2);

    AttrObjModifier both;
    ASSERT_TRUE(Drag(margin, { moved }, &both));
    // Two attributes change at once, so the modifier carries an object in place of a single value.
    // The caller owns it and frees it after applying.
    ASSERT_NE(both.fObj, nullptr);
    Apply(both);
    both.fObj->Free();
    EXPECT_EQ(Value(kAttrLeftMargin), 50);
    // The margin moved by 20, from 30 to 50, and the indent kept its distance: 10 became 30.
    EXPECT_EQ(Value(kAttrIndent), 30);

    AttrObjModifier alone;
    const auto further = At(static_cast<SInt16>(fText.left + 70 + 4), kTabsBarHeight - 2);
    // The marker is at 50 after the first drag, so this one starts where that ended. With the
    // option key down the modifier holds a plain value for the margin alone.
    ASSERT_TRUE(Drag(moved, { further }, &alone, kDwSFlagOption));
    EXPECT_EQ(alone.fAttr, kAttrLeftMargin);
    EXPECT_EQ(AttrBufferValue<SInt16>(alone.fAttrValue.data()), 70);
}

TEST_F(RulerBarTest, MarginsKeepFiftyPixelsBetweenThem)
{
    SetValue(kAttrLeftMargin, 20);
    // The indent is further in than the left margin, so it is the one that limits the right
    // margin.
    SetValue(kAttrIndent, 60);
    SetValue(kAttrRightMargin, 10);
    fRuler.Draw();
    const auto right = At(static_cast<SInt16>(fText.right - 10 - 4), kTabsTop + 2);
    AttrObjModifier modifier;
    ASSERT_TRUE(Drag(right, { At(fText.left, kTabsTop + 2) }, &modifier));
    // The marker's left edge stops at the wider of the two plus fifty.
    EXPECT_EQ(AttrBufferValue<SInt16>(modifier.fAttrValue.data()), fText.right - fText.left - (60 + 50) - 9);

    const auto indent = At(static_cast<SInt16>(fText.left + 60 + 4), kTabsTop + 1);
    // The first drag was not applied, so the right margin is still 10. The indent's marker must
    // end 50 before it, at 240, and so starts at 231.
    ASSERT_TRUE(Drag(indent, { At(fText.right, kTabsTop + 1) }, &modifier));
    EXPECT_EQ(modifier.fAttr, kAttrIndent);
    EXPECT_EQ(AttrBufferValue<SInt16>(modifier.fAttrValue.data()), fText.right - fText.left - 10 - 50 - 9);
}

TEST_F(RulerBarTest, AFrameOfOtherBoundsInvalidatesTheOldAndNewStrips)
{
    fRuler.Draw();
    const Rect whole { 0, 0, kContent.bottom - kContent.top, kContent.right - kContent.left };
    // Clears what is still waiting to be redrawn, so the region read below holds only what
    // CheckUpdate adds.
    ValidWindowRect(fWindow, &whole);
    // The text shrinks from 300 to 200. fText keeps the old bounds, which are the wider ones.
    fEngine->SetTextBoundsSize(TLongPoint(CMonoFrame::kUnlimitedHeight, kTextWidth - 100), nullptr, 0);
    fRuler.CheckUpdate();
    RgnHandle update = NewRgn();
    GetWindowRegion(fWindow, kWindowUpdateRgn, update);
    Rect bounds {};
    GetRegionBounds(update, &bounds);
    DisposeRgn(update);
    // The update region is in screen coordinates, so the content's corner is added. It reaches to
    // the old right edge, because the part of the strip that is no longer used has to be redrawn
    // too.
    EXPECT_EQ(bounds.left, kContent.left + fText.left);
    EXPECT_EQ(bounds.right, kContent.left + fText.right);
    EXPECT_EQ(bounds.top, kContent.top + kTabsTop);
}

}
