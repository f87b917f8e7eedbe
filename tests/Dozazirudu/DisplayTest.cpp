// The display of a text object: how far it scrolls, scrolling back when the view outgrows the text, the areas a
// compositing client is told of, the drawing level and the background.

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Common/DrawingRoutines.h"
#include "Dozazirudu/Document/Document.h"
#include "Dozazirudu/Engine/Formatter.h"
#include "Foundation/FailingAllocations.h"
#include "Support/PortFixture.h"
#include "Support/ReportLog.h"

#include <gtest/gtest.h>

#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr SInt16 kWidth = 300;
constexpr SInt16 kHeight = 100;
/// The most allocations that a set or a draw of a few lines is let make before it is expected to succeed.
constexpr std::size_t kMostAllocations = 10000;

struct DisplayFixture : ::testing::Test {
    void SetUp() override
    {
        const PxRect frame { { 0, 0 }, { kWidth, kHeight } };
        ASSERT_EQ(RUVCreateObject(&frame, kRUVDoCompositingMask | kRUVAlwaysWrapAtViewEdgeMask, &fObject), noErr);
        fDisplay = fObject->fDozazirudu->GetDisplayHandler();
    }
    void TearDown() override { RUVDeleteObject(fObject); }

    void SetLines(int inCount)
    {
        std::u16string text;
        for (int line = 0; line < inCount; ++line)
            text += u"line\r";
        text.pop_back();
        ASSERT_EQ(RUVSetData(fObject, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    }
    SInt32 LineHeight()
    {
        Fixed width = 0;
        Fixed height = 0;
        RUVGetLineMetrics(fObject, 0, &width, &height);
        return height >> 16;
    }
    SInt32 ScrolledV()
    {
        TLongPoint scrolled {};
        fDisplay->GetScrolledValues(&scrolled);
        return scrolled.v;
    }

    RUVObject fObject = nullptr;
    CDozaziruduDisplay* fDisplay = nullptr;
};

}

TEST_F(DisplayFixture, ScrollingStopsAtBothEndsOfTheText)
{
    SetLines(20);
    TLongPoint toTheTop(100000, 0);
    fDisplay->Scroll(&toTheTop);
    ASSERT_EQ(ScrolledV(), 0);
    const SInt32 total = fObject->fDozazirudu->GetFrames()->GetTotalHeight();
    TLongPoint down(-20, 0);
    fDisplay->Scroll(&down);
    ASSERT_EQ(ScrolledV(), 20);
    const struct {
        SInt32 asked;
        SInt32 given;
    } cases[] = { { 50, 20 }, { -100000, -(total - kHeight - 20) } };
    for (const auto& item : cases) {
        TLongPoint amount(item.asked, 0);
        fDisplay->AdjustScrollValues(&amount);
        EXPECT_EQ(amount.v, item.given) << item.asked;
    }
}

TEST_F(DisplayFixture, TextShorterThanTheViewDoesNotScrollAndScrollsBackWhenItShrinks)
{
    SetLines(2);
    TLongPoint amount(-50, 0);
    fDisplay->AdjustScrollValues(&amount);
    EXPECT_EQ(amount.v, 0);
    EXPECT_FALSE(fDisplay->CheckScroll(true));

    SetLines(20);
    TLongPoint down(-10 * LineHeight(), 0);
    fDisplay->Scroll(&down);
    ASSERT_GT(ScrolledV(), 0);
    // Everything but the first line goes: the view scrolls back to the start, never past it.
    ASSERT_EQ(RUVSetData(fObject, 'utxt', nullptr, 0, 4, kRUVEndOffset), noErr);
    EXPECT_EQ(ScrolledV(), 0);
}

TEST_F(DisplayFixture, AZoomThatShrinksTheTextBelowTheViewScrollsBackToTheStartAndNoFurther)
{
    SetLines(20);
    TLongPoint down(-10 * LineHeight(), 0);
    fDisplay->Scroll(&down);
    ASSERT_GT(ScrolledV(), 0);
    // A quarter of the height: the whole text is now shorter than the view.
    fDisplay->SetZoom({ 1, 1 }, { 4, 1 });
    ASSERT_LT(fObject->fDozazirudu->GetFrames()->GetTotalHeight(), kHeight);
    EXPECT_EQ(ScrolledV(), 0);
    fDisplay->SetZoom({ 1, 1 }, { 1, 1 });
}

TEST_F(DisplayFixture, ATextTallerThanAFixedValueHoldsIsAsTallAsItCanHoldNeverNegative)
{
    // Past 32767 pixels the height has no 16.16 form: it is held at the largest one, not wrapped. The rectangles
    // hold the whole height.
    const SInt32 lines = 40000 / LineHeight() + 1;
    SetLines(static_cast<int>(lines));
    SInt32 height = 0;
    fDisplay->GetTotalLineHight(&height);
    EXPECT_EQ(height, INT32_MAX);
    const auto wholeHeight = static_cast<float>(lines * LineHeight());
    PxRect scrollable {};
    ASSERT_EQ(RUVGetPxRect(fObject, kRUVScrollableTextRectKey, &scrollable), noErr);
    EXPECT_EQ(scrollable.size.height, wholeHeight);
    // Summed line by line, the heights come to the same.
    PxRect text {};
    ASSERT_EQ(RUVGetPxRect(fObject, kRUVTextRectKey, &text), noErr);
    EXPECT_EQ(text.size.height, wholeHeight);

    SetLines(3);
    fDisplay->GetTotalLineHight(&height);
    EXPECT_EQ(height, 3 * LineHeight() << 16);
}

TEST_F(DisplayFixture, ACompositingClientIsToldOfAreasInsideTheViewAndNothingWhileItDraws)
{
    fDisplay->ClearInvalidatedArea();
    const Rect outside { 200, 0, 300, 50 };
    fDisplay->AddToInvalidatedArea(&outside);
    EXPECT_TRUE(EmptyRect(&fDisplay->GetInvalidatedArea()));
    const Rect inside { 10, 10, 20, 500 };
    fDisplay->AddToInvalidatedArea(&inside);
    const Rect expected { 10, 10, 20, kWidth };
    EXPECT_TRUE(EqualRect(&fDisplay->GetInvalidatedArea(), &expected));
    fDisplay->SetRedrawMode(true);
    const Rect more { 50, 0, 60, 10 };
    fDisplay->AddToInvalidatedArea(&more);
    fDisplay->SetRedrawMode(false);
    EXPECT_TRUE(EqualRect(&fDisplay->GetInvalidatedArea(), &expected));
}

TEST_F(DisplayFixture, AScrollMovesOnlyWhatIsLeftOfTheViewOutsideTheAreaStillToBeRedrawn)
{
    SetLines(20);
    std::vector<DwRect> moved;
    RUVRegisterScrollProc(
        fObject,
        [](float, float, const DwRect* inRect, PxRefCon inMoved) {
            reinterpret_cast<std::vector<DwRect>*>(inMoved)->push_back(*inRect);
        },
        reinterpret_cast<PxRefCon>(&moved));
    const Rect whole { 0, 0, kHeight, kWidth };
    constexpr SInt16 kShortHeight = 6;
    constexpr SInt16 kInsetTop = 10;
    constexpr SInt16 kBand = 20;
    const Rect inset { kInsetTop, 0, kHeight, kWidth };
    const struct {
        const char* name;
        Rect invalid;
        Rect view;
        std::vector<Rect> moved;
    } cases[] = {
        { "nothing to redraw", {}, whole, { whole } },
        { "a band at the top", { 0, 0, 20, kWidth }, whole, { { 20, 0, kHeight, kWidth } } },
        { "a band from the middle down", { 40, 10, 60, 20 }, whole, { { 0, 0, 40, kWidth } } },
        // The view has become shorter since the area to redraw was added: what of it lies beyond the view is no
        // part of what the view shows.
        { "more than a shorter view", whole, { 0, 0, kShortHeight, kWidth }, {} },
        { "a band below a shorter view", { 40, 0, 60, kWidth }, { 0, 0, kShortHeight, kWidth },
            { { 0, 0, kShortHeight, kWidth } } },
        // A view placed below the top of its client's area: the client's pixels above the view never move.
        { "nothing to redraw in a view below the top", {}, inset, { inset } },
        { "a band at the top of a view below the top", { kInsetTop, 0, kInsetTop + kBand, kWidth }, inset,
            { { kInsetTop + kBand, 0, kHeight, kWidth } } },
    };
    for (const auto& item : cases) {
        fDisplay->SetViewRect(whole);
        TLongPoint toTheTop(100000, 0);
        fDisplay->Scroll(&toTheTop);
        fDisplay->ClearInvalidatedArea();
        fDisplay->AddToInvalidatedArea(&item.invalid);
        fDisplay->SetViewRect(item.view);
        moved.clear();
        TLongPoint down(-LineHeight(), 0);
        fDisplay->Scroll(&down);
        ASSERT_EQ(moved.size(), item.moved.size()) << item.name;
        for (std::size_t index = 0; index < moved.size(); ++index) {
            DwRect expected {};
            ConvertSkRectToDwRect(item.moved[index], &expected);
            EXPECT_TRUE(DwRectEqualToRect(moved[index], expected)) << item.name;
        }
    }
    RUVRegisterScrollProc(fObject, nullptr, 0);
}

TEST_F(DisplayFixture, ASidewaysScrollOfACompositingClientRedrawsTheWholeViewAndMovesNothing)
{
    SetLines(20);
    int moves = 0;
    RUVRegisterScrollProc(
        fObject, [](float, float, const DwRect*, PxRefCon inMoves) { ++*reinterpret_cast<int*>(inMoves); },
        reinterpret_cast<PxRefCon>(&moves));
    const Rect whole { 0, 0, kHeight, kWidth };
    fDisplay->SetViewRect(whole);
    fDisplay->ClearInvalidatedArea();
    TLongPoint sideways(0, 10);
    fDisplay->CompositingScroll(&sideways);
    EXPECT_EQ(moves, 0);
    EXPECT_TRUE(EqualRect(&fDisplay->GetInvalidatedArea(), &whole));
    RUVRegisterScrollProc(fObject, nullptr, 0);
}

// Joining two lines in the middle of the text, by Backspace at a line's start or by undoing a typed Return, moves no
// pixels onto the lines above the join, and leaves what the rest of the text now shows to be redrawn.
TEST_F(DisplayFixture, JoiningLinesMovesNothingOverTheLinesAboveTheJoin)
{
    constexpr char kBackspace = 8;
    constexpr char kReturn = 13;
    // Each text has this many lines just before the join.
    constexpr SInt16 kLinesBeforeTheJoin = 5;
    const auto key = [this](char inKey) {
        EventRecord event {};
        event.what = keyDown;
        event.message = static_cast<UInt8>(inKey);
        RUVKeyDown(fObject, &event);
    };
    const struct {
        const char* name;
        std::u16string text;
        RUVOffset caret;
        std::function<void()> prepare;
        std::function<void()> join;
    } cases[] = {
        { "Backspace", u"Welcome\rType he\rre.\rline\rline", 16, [] {}, [&] { key(kBackspace); } },
        { "Undo", u"Welcome\rType here.\rline\rline", 15, [&] { key(kReturn); }, [this] { RUVUndo(fObject); } },
    };
    struct Move {
        DwRect from;
        SInt32 v;
    };
    std::vector<Move> moved;
    RUVRegisterScrollProc(
        fObject,
        [](float, float inV, const DwRect* inRect, PxRefCon inMoved) {
            reinterpret_cast<std::vector<Move>*>(inMoved)->push_back({ *inRect, static_cast<SInt32>(inV) });
        },
        reinterpret_cast<PxRefCon>(&moved));
    const Rect whole { 0, 0, kHeight, kWidth };
    fDisplay->SetViewRect(whole);
    RUVFocus(fObject, true);
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        ASSERT_EQ(RUVSetData(fObject, 'utxt', item.text.data(), item.text.size() * sizeof(char16_t), 0, kRUVEndOffset),
            noErr);
        ASSERT_EQ(RUVSetSelection(fObject, item.caret, item.caret), noErr);
        item.prepare();
        fDisplay->ClearInvalidatedArea();
        moved.clear();
        item.join();
        const SInt32 line = LineHeight();
        for (const Move& move : moved)
            EXPECT_GE(move.from.origin.y + move.v, line) << "pixels moved onto the first line";
        // From the joined line down to the line the text no longer reaches.
        const Rect changed { static_cast<SInt16>(line), 0, static_cast<SInt16>(kLinesBeforeTheJoin * line), kWidth };
        Rect covered {};
        UnionRect(&fDisplay->GetInvalidatedArea(), &changed, &covered);
        EXPECT_TRUE(EqualRect(&covered, &fDisplay->GetInvalidatedArea()));
    }
    RUVRegisterScrollProc(fObject, nullptr, 0);
}

TEST_F(DisplayFixture, ACaretBelowTheViewIsBroughtToItsBottomOrItsMiddle)
{
    SetLines(20);
    const Rect whole { 0, 0, kHeight, kWidth };
    fDisplay->SetViewRect(whole);
    TLongPoint toTheTop(100000, 0);
    fDisplay->Scroll(&toTheTop);
    const SInt32 height = LineHeight();
    const SInt32 below = (kHeight + height - 1) / height;
    const struct {
        const char* name;
        SInt32 line;
        Boolean matchPrevious;
        Boolean visible;
        SInt32 v;
    } cases[] = {
        { "a caret in the view", 1, false, true, 0 },
        { "a caret one line below", below, false, false, kHeight - (below + 1) * height },
        { "to the middle", below, true, false, kHeight - (below + 1) * height - kHeight / 2 },
    };
    for (const auto& c : cases) {
        // Each line holds five characters: its start is five times its number.
        const TCharOffsetRange caret(5 * c.line, 5 * c.line);
        TLongPoint scroll(-1, -1);
        EXPECT_EQ(fDisplay->IsSelectionVisible(whole, &scroll, c.matchPrevious, false, &caret, false), c.visible)
            << c.name;
        EXPECT_EQ(scroll.v, c.v) << c.name;
        EXPECT_EQ(scroll.h, 0) << c.name;
    }
}

TEST_F(DisplayFixture, DrawingComesBackOnlyWhenEveryDisableIsUndone)
{
    fDisplay->DisableDrawing();
    fDisplay->DisableDrawing();
    fDisplay->EnableDrawing();
    EXPECT_LT(fDisplay->GetDrawingState(), 0);
    fDisplay->EnableDrawing();
    EXPECT_EQ(fDisplay->GetDrawingState(), 0);
}

TEST_F(DisplayFixture, ANewBackgroundColourIsReportedOnce)
{
    const RGBColor grey { 0x8000, 0x8000, 0x8000 };
    fDisplay->ForgetLastEditAction();
    fDisplay->SetDisplayBackground(grey);
    EXPECT_TRUE(fDisplay->GetLastEditAction() & kLastEditBackgroundChanged);
    fDisplay->ForgetLastEditAction();
    fDisplay->SetDisplayBackground(grey);
    EXPECT_EQ(fDisplay->GetLastEditAction(), 0);
    RGBColor colour {};
    EXPECT_EQ(fDisplay->GetBackgroundColor(&colour), kRUVBackgroundColor);
    EXPECT_TRUE(EqualRGB(colour, grey));
}

TEST(DisplayInAPort, ErasingNeitherARectangleNorARegionIsReportedAndAnswersFalse)
{
    const PxRect frame { { 0, 0 }, { kWidth, kHeight } };
    RUVObject object = nullptr;
    ASSERT_EQ(RUVCreateObject(&frame, 0, &object), noErr);
    CDozaziruduDisplay* display = object->fDozazirudu->GetDisplayHandler();
    const ReportLog reports;
    EXPECT_FALSE(display->EraseWithBackground(nullptr, nullptr));
    ASSERT_EQ(reports.Reports().size(), 1U);
    EXPECT_EQ(reports.Reports()[0].text, "Plexa: iRect != NULL || iRgn != NULL");
    EXPECT_EQ(reports.Reports()[0].label, "eraseWithBackground_paramErr");
    RUVDeleteObject(object);
}

TEST_F(DisplayFixture, TheWindowsPendingUpdateIsFoundAndStaysPending)
{
    const Rect bounds { 100, 100, 300, 400 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window), noErr);
    GrafPtr saved = nullptr;
    GetPort(&saved);
    ShowWindow(window);
    SetPortWindowPort(window);
    BeginUpdate(window);
    EndUpdate(window);
    EXPECT_EQ(GetCurrUpdateRgn(), nullptr);

    const Rect damaged { 10, 20, 30, 60 };
    ASSERT_EQ(InvalWindowRect(window, &damaged), noErr);
    RgnHandle pending = GetCurrUpdateRgn();
    ASSERT_NE(pending, nullptr);
    Rect box {};
    GetRegionBounds(pending, &box);
    EXPECT_TRUE(EqualRect(&box, &damaged));
    gTempRegions->DoneWithRegion(pending);
    EXPECT_TRUE(IsWindowUpdatePending(window));

    // A port of no window has no update.
    SetPort(nullptr);
    EXPECT_EQ(GetCurrUpdateRgn(), nullptr);
    SetPort(saved);
    DisposeWindow(window);
}

/// A text object that draws into an offscreen world, with the port of before put back at the end.
struct DisplayLines : ::testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(RUVCreateObject(nullptr, 0, &fObject), noErr);
        ASSERT_EQ(RUVAttachObjectToWindow(fObject, fWorld.port, false), noErr);
    }
    void TearDown() override
    {
        RUVDeleteObject(fObject);
        SetPort(fSaved);
    }

    // Taken before the world, which makes itself the current port.
    GrafPtr fSaved = [] {
        GrafPtr port = nullptr;
        GetPort(&port);
        return port;
    }();
    const PortTest::World fWorld { kWidth, kHeight };
    RUVObject fObject = nullptr;
};

TEST_F(DisplayLines, ArraysOfLinesThatCannotBeMadeAreNoneAndADrawWithoutThemDrawsNothing)
{
    CTempLines pool;
    pool.ITempLines();
    {
        const FailingAllocations failing;
        EXPECT_EQ(pool.GetLines(), nullptr);
    }
    CArray* lines = pool.GetLines();
    EXPECT_NE(lines, nullptr);
    pool.DoneWithLines(lines);
    pool.Free();

    const std::u16string text = u"first line\rsecond line";
    ASSERT_EQ(RUVSetData(fObject, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    RUVDraw(fObject, nullptr);
    // With the pooled arrays all out, each draw makes arrays of its own: every allocation of a draw fails in turn.
    std::vector<CArray*> borrowed;
    for (size_t count = 0; count < kTempReferenceCount; ++count)
        borrowed.push_back(gTempLines->GetLines());
    SweepFailingAllocations(
        "a draw", kMostAllocations, [&](FailingRun& inRun) { inRun.During([&] { RUVDraw(fObject, nullptr); }); },
        FailingAllocations::Failures::kOne);
    for (CArray* lines : borrowed)
        gTempLines->DoneWithLines(lines);
}

TEST_F(DisplayLines, AnArrayOfLinesThatMemoryRanShortForIsNotLentAndTheNextOneGrows)
{
    SweepFailingAllocations("an array of lines", kMostAllocations, [&](FailingRun& inRun) {
        CTempLines pool;
        pool.ITempLines();
        const ScopeExit freed([&] { pool.Free(); });
        CArray* lines = inRun.During([&] { return pool.GetLines(); });
        if (lines != nullptr) {
            EXPECT_NE(lines->GetElementHandle(), nullptr) << "with " << inRun.Allowed() << " allowed";
            pool.DoneWithLines(lines);
        }
        // Once memory is back, the array lent holds lines, though the pool keeps it for every later draw.
        CArray* next = pool.GetLines();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->SetElementsCount(1), noErr) << "after " << inRun.Allowed() << " allowed";
        pool.DoneWithLines(next);
    });
}

TEST_F(DisplayLines, ASetAndADrawThatRunOutOfMemoryFailOrDrawAndTheTextStaysSound)
{
    // A tab and several lines, so that a line has control characters and more than one run.
    const std::u16string text = u"first\tline\rsecond line\rthird";
    const auto setText = [&] {
        return RUVSetData(fObject, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset);
    };
    SweepFailingAllocations("a set and a draw", kMostAllocations, [&](FailingRun& inRun) {
        const OSStatus status = inRun.During([&] {
            const OSStatus set = setText();
            RUVDraw(fObject, nullptr);
            return set;
        });
        EXPECT_TRUE(status == noErr || inRun.Refused()) << status << " with " << inRun.Allowed() << " allowed";
    });
    ASSERT_EQ(setText(), noErr);
    RUVDraw(fObject, nullptr);
    EXPECT_EQ(RUVDataSize(fObject), text.size() * sizeof(char16_t));
    ItemCount lines = 0;
    EXPECT_EQ(RUVGetLineCount(fObject, &lines), noErr);
    EXPECT_EQ(lines, 3u);
}

// A space typed at the start of a wrapped line that hangs at the end of the line before, which the lines after keep
// as they were, redraws that line alone.
TEST_F(DisplayFixture, TextThatOnlyLengthensTheLineBeforeRedrawsThatLineAlone)
{
    const std::u16string text = u"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp "
                                u"qqqq rrrr ssss tttt uuuu vvvv wwww xxxx yyyy zzzz";
    ASSERT_EQ(RUVSetData(fObject, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset), noErr);
    const Rect whole { 0, 0, kHeight, kWidth };
    fDisplay->SetViewRect(whole);
    const CFormatter& lines = *fObject->fDozazirudu->GetFormatter();
    ASSERT_GE(lines.CountLines(), 3);
    const SInt32 start = lines.GetLineStart(1);
    const char16_t space = u' ';
    fDisplay->ClearInvalidatedArea();
    ASSERT_EQ(RUVSetData(fObject, 'utxt', &space, sizeof space, start, start), noErr);
    ASSERT_EQ(lines.GetLineStart(1), start + 1) << "the space hangs at the end of the first line";
    const Rect& redrawn = fDisplay->GetInvalidatedArea();
    EXPECT_FALSE(EmptyRect(&redrawn));
    EXPECT_LE(redrawn.bottom, LineHeight()) << "redrawn down to " << redrawn.bottom;
}

// Without a drawing context a compositing client is only told what to redraw: the frame's part of the area asked
// for, and no line is drawn.
TEST_F(DisplayFixture, ACompositingFrameWithoutAContextIsOnlyMarkedForTheClient)
{
    SetLines(3);
    ASSERT_EQ(fDisplay->GetDwContextRef(), nullptr);
    fDisplay->ClearInvalidatedArea();
    const Rect asked { 5, 7, 25, 40 };
    Rect redrawn {};
    EXPECT_FALSE(fDisplay->DrawFrameText(0, 0, &asked, &redrawn));
    EXPECT_TRUE(EqualRect(&fDisplay->GetInvalidatedArea(), &asked));
    EXPECT_TRUE(EmptyRect(&redrawn));

    // An area outside the frame marks nothing.
    fDisplay->ClearInvalidatedArea();
    const Rect below { kHeight + 10, 0, kHeight + 20, 10 };
    EXPECT_FALSE(fDisplay->DrawFrameText(0, 0, &below, nullptr));
    EXPECT_TRUE(EmptyRect(&fDisplay->GetInvalidatedArea()));
}
