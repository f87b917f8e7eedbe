// Views in a window that does not composite.
#include "Controls/ViewTest.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"
#include "Support/ReportLog.h"

// Exercises drawing, clipping, hit finding, embedding and supervisors in a window made without the
// compositing attribute, where views paint straight into the window's port. Painted views log
// their name and fill themselves black, so a test can check both who drew, in which order, and
// which pixels changed. Tests first call Settle to get earlier drawing and log entries out of the
// way, then act, then compare the log, pixels or update region. The log, the window and its root
// are shared through the fixture.
class ViewPortDrawingTest : public WindowedViewTest {
protected:
    static constexpr UInt32 kBlack = 0xFF000000;

    ViewPortDrawingTest()
        : WindowedViewTest(0)
    {
    }

    // Makes a view whose draw handler logs inName and then paints its bounds black into the
    // current port. The handler answers noErr, so the event counts as handled. The view and the
    // name are captured by value, as the handler runs long after this method has returned.
    PxViewRef Painted(PxViewRef inParent, PxRect inFrame, const std::string& inName)
    {
        const PxViewRef view = Make(inParent, inFrame);
        On(view, kEventControlDraw, [=, this](EventRef) {
            fLog.push_back(inName);
            Rect frame {};
            ForeColor(blackColor);
            PaintRect(GetControlBounds(view, &frame));
            return noErr;
        });
        return view;
    }
};

namespace {

/// Takes the background, and gives red text in the grey text mode.
OSStatus RedGreyText(ControlRef, SInt16 inMessage, SInt16, Boolean)
{
    // Other messages, the background one among them, also get noErr and so count as dealt with
    // although nothing is set up. The text colour is written to the current port, which a caller
    // must have set.
    constexpr RGBColor kRed { 0xFFFF, 0, 0 };
    if (inMessage == kControlMsgApplyTextColor) {
        RGBForeColor(&kRed);
        TextMode(grayishTextOr);
    }
    return noErr;
}

}

// In a window that does not composite, the dump shows the root drawing in the port and the views in it waiting to
// composite until their ancestors do.
TEST_F(ViewPortDrawingTest, TheDumpShowsTheRootInThePortAndItsViewsPendingCompositing)
{
    const PxViewRef view = Make(fRoot, Box(10, 20, 100, 50));
    PxViewSetID(view, { 'abcd', 1 });
    testing::internal::CaptureStdout();
    EXPECT_EQ(DebugPrintControlHierarchy(fWindow), noErr);
    const std::string text = testing::internal::GetCapturedStdout();
    // Gives the whole line around the first match. On the first line rfind answers npos, and npos
    // + 1 wraps to 0, the start of the text. A missing piece gives an empty string, so the
    // expectations fail and print the dump.
    const auto lineWith = [&](const char* inPiece) {
        const size_t at = text.find(inPiece);
        if (at == std::string::npos)
            return std::string();
        const size_t start = text.rfind('\n', at) + 1;
        return text.substr(start, text.find('\n', at) - start);
    };
    const std::string root = lineWith("Root ");
    const std::string embedded = lineWith("ID 'abcd'/1,");
    EXPECT_NE(root.find(", Trad"), std::string::npos) << text;
    EXPECT_NE(embedded.find(", PendComp"), std::string::npos) << text;
    EXPECT_FALSE(PxViewIsCompositingEnabled(view));
}

TEST_F(ViewPortDrawingTest, DrawsBackToFrontWithinTheParentAndErasesWhatMoves)
{
    const PxViewRef parent = Make(fRoot, Box(10, 10, 50, 50));
    const PxViewRef back = Painted(parent, Box(40, 10, 40, 10), "back");
    Painted(parent, Box(10, 40, 10, 10), "front");
    // Takes out whatever making the views drew or logged, so that the log below holds only what
    // DrawControls caused.
    Settle();
    DrawControls(fWindow);
    EXPECT_EQ(Settle(), (Log { "back", "front" }));
    // The parent spans 10 to 60 and this view reaches beyond it, so column 59 is the last one
    // painted and column 60 is clipped away.
    EXPECT_EQ(PixelAt(59, 15), kBlack);
    EXPECT_NE(PixelAt(60, 15), kBlack);

    // MoveControl takes the new top left corner, not a distance. The view then covers 25 to 35
    // down from 10 across, so (15, 30) turns black and its old place at (55, 15) must have been
    // erased.
    MoveControl(back, 10, 25);
    Settle();
    EXPECT_NE(PixelAt(55, 15), kBlack);
    EXPECT_EQ(PixelAt(15, 30), kBlack);
}

TEST_F(ViewPortDrawingTest, UpdateDrawsOnlyWhatMeetsTheRegion)
{
    Painted(fRoot, Box(0, 0, 10, 10), "inside");
    Painted(fRoot, Box(50, 0, 10, 10), "outside");
    Settle();
    const Owned<RgnHandle, DisposeRgn> region(NewRgn());
    // The region runs from 5 to 20: it meets only a corner of the first view, which is enough to
    // have it drawn, and ends well before the second at 50.
    SetRectRgn(region, 5, 5, 20, 20);
    UpdateControls(fWindow, region);
    EXPECT_EQ(TakeLog(), Log { "inside" });
}

// A view's aggregate clip is its own clip taken with those of its ancestors, kept as clips are set and taken away and
// as views are linked in.
TEST_F(ViewPortDrawingTest, TheAggregateClipTakesInTheClipsAboveAView)
{
    using Bounds = std::array<SInt16, 4>;
    const PxViewRef parent = Make(fRoot, Box(10, 10, 100, 100));
    const PxViewRef child = Make(parent, Box(10, 10, 40, 40));
    const Owned<RgnHandle, DisposeRgn> clip(NewRgn()), aggregate(NewRgn());
    // Answers nullopt where there is no clip. The flag starts out true, so a false can only have
    // come from the call. The bounds are listed as left, top, right, bottom, unlike the field
    // order of a Rect.
    const auto aggregateOf = [&](PxViewRef inView) -> std::optional<Bounds> {
        Boolean hasClip = true;
        EXPECT_EQ(_CopyControlAggregateClipRegion(inView, aggregate, &hasClip), noErr);
        Rect bounds {};
        GetRegionBounds(aggregate, &bounds);
        return hasClip ? std::optional(Bounds { bounds.left, bounds.top, bounds.right, bounds.bottom }) : std::nullopt;
    };
    // Marks the region with bounds no clip here has, to show whether the call writes to it when it
    // finds no clip.
    SetRectRgn(aggregate, 1, 2, 3, 4);
    EXPECT_EQ(aggregateOf(child), std::nullopt);
    Rect untouched {};
    GetRegionBounds(aggregate, &untouched);
    EXPECT_EQ(untouched.left, 1) << "without a clip the region is left as it was";

    SetRectRgn(clip, 0, 0, 40, 40);
    ASSERT_EQ(_SetControlClipRegion(parent, clip, 0), noErr);
    EXPECT_EQ(aggregateOf(child), (Bounds { 0, 0, 40, 40 }));
    // The same handle is reused for the child's clip. The parent must therefore hold its own copy:
    // 30 to 80 taken with the parent's 0 to 40 leaves 30 to 40, where a shared handle would give
    // 30 to 80.
    SetRectRgn(clip, 30, 30, 80, 80);
    ASSERT_EQ(_SetControlClipRegion(child, clip, 0), noErr);
    EXPECT_EQ(aggregateOf(child), (Bounds { 30, 30, 40, 40 }));
    const PxViewRef late = Make(parent, Box(50, 50, 10, 10));
    EXPECT_EQ(aggregateOf(late), (Bounds { 0, 0, 40, 40 })) << "a view linked in later";

    // A null region takes the parent's clip away. The child falls back to its own 30 to 80, and
    // the later view, which never had one, is left with none.
    ASSERT_EQ(_SetControlClipRegion(parent, nullptr, 0), noErr);
    EXPECT_EQ(aggregateOf(child), (Bounds { 30, 30, 80, 80 }));
    EXPECT_EQ(aggregateOf(late), std::nullopt);
}

// Drawn by itself, a view takes what it drew out of the window's update region; an update of a given region leaves
// that region as it was, and a hidden pen draws nothing.
TEST_F(ViewPortDrawingTest, DrawingOneViewValidatesItWhereAnUpdateDoesNot)
{
    const PxViewRef view = Painted(fRoot, Box(20, 20, 40, 40), "view");
    Settle();
    SetPortWindowPort(fWindow);
    const Rect all { 0, 0, 100, 100 };
    InvalWindowRect(fWindow, &all);
    const Owned<RgnHandle, DisposeRgn> update(NewRgn()), region(NewRgn());
    // The window's update region is in global coordinates, so the content's origin is added to the
    // local point. A Point lists the vertical part first.
    const auto isToUpdate = [&](SInt16 inX, SInt16 inY) {
        GetWindowRegion(fWindow, kWindowUpdateRgn, update);
        return bool(PtInRgn(Point { SInt16(kContent.top + inY), SInt16(kContent.left + inX) }, update));
    };

    // The window's own update region covers the same area but is not the one passed in, so it
    // still holds the view's place after the drawing.
    RectRgn(region, &all);
    UpdateControls(fWindow, region);
    EXPECT_EQ(TakeLog(), Log { "view" });
    EXPECT_TRUE(isToUpdate(40, 40));
    // HidePen and ShowPen keep a count on the current port and must be paired, or the drawing
    // below would stay hidden too. What was not drawn must not be validated either.
    HidePen();
    Draw1Control(view);
    ShowPen();
    EXPECT_EQ(TakeLog(), Log {});
    EXPECT_TRUE(isToUpdate(40, 40));
    // Only the view's own area, 20 to 60, leaves the update region: (40, 40) is gone from it while
    // (80, 80) still waits.
    Draw1Control(view);
    EXPECT_EQ(TakeLog(), Log { "view" });
    EXPECT_FALSE(isToUpdate(40, 40));
    EXPECT_TRUE(isToUpdate(80, 80));
    // Takes out the part still waiting, so that the test leaves no pending update behind.
    ValidWindowRect(fWindow, &all);
}

// Hidden while memory runs short, a view still has its area erased and drawn again at the next update.
TEST_F(ViewPortDrawingTest, AViewHiddenWhileMemoryRunsShortStillLeavesItsAreaToBeDrawnAgain)
{
    FailingAllocations::LoadTheUnwinder();
    const PxViewRef view = Painted(fRoot, Box(20, 20, 40, 40), "view");
    const Owned<RgnHandle, DisposeRgn> update(NewRgn());
    // The same spot as the local (40, 40) read below, but in global coordinates for the test
    // against the update region.
    const Point middle { SInt16(kContent.top + 40), SInt16(kContent.left + 40) };
    SweepFailingAllocations(
        "hiding a view", 300,
        [&](FailingRun& ioRun) {
            // The view is shared by all runs and an earlier one may have hidden it, so each run
            // shows it, draws it black and validates the window before hiding. Otherwise an old
            // update or an already blank area could pass for the work of this hide.
            ShowControl(view);
            Settle();
            SetPortWindowPort(fWindow);
            Draw1Control(view);
            ValidWindowRect(fWindow, &kContent);
            ioRun.During([&] { HideControl(view); });
            // If the hide did not take effect, the view still owns its area and there is nothing
            // to check.
            if (IsControlVisible(view))
                return;
            GetWindowRegion(fWindow, kWindowUpdateRgn, update);
            EXPECT_TRUE(PtInRgn(middle, update)) << ioRun.Allowed();
            RGBColor color {};
            // The pixel is read without an update in between, so the black must have been erased
            // by the hide itself.
            GetCPixel(40, 40, &color);
            EXPECT_FALSE(color.red == 0 && color.green == 0 && color.blue == 0) << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(ViewPortDrawingTest, AutoEmbedFindsTheDeepestContainer)
{
    const PxViewRef outer = Make(fRoot, Box(10, 10, 200, 200)), inner = Make(outer, Box(20, 20, 50, 50));
    const PxViewRef view = Make(fRoot, Box(30, 30, 40, 40)), twin = Make(fRoot, Box(20, 20, 50, 50));
    // Twin has the same frame numbers as inner and is expected beside it in outer, not inside it.
    AutoEmbedControl(twin, fWindow);
    EXPECT_EQ(PxViewGetSuperview(twin), outer);
    // Twin is now a sibling of inner with the same frame numbers. Inner is brought to the front so
    // that the search for the next view's container settles on it.
    PxViewSetZOrder(inner, kPxViewZOrderAbove, nullptr);
    AutoEmbedControl(view, fWindow);
    EXPECT_EQ(PxViewGetSuperview(view), inner);
    // The view above the root takes no subviews in a window that does not composite, and the
    // refusal has its own error.
    EXPECT_EQ(PxViewAddSubview(PxViewGetSuperview(fRoot), view), kNeedsCompositingWindowErr);
}

TEST_F(ViewPortDrawingTest, TheTwoSearchesByIDFindTheDeepestAndTheShallowest)
{
    // Nothing stops two views from sharing an ID. With parent and child both carrying it,
    // GetControlByID answers the child and PxViewFindByID the parent, so the two calls are not
    // interchangeable.
    constexpr ControlID kID { 'test', 1 };
    const PxViewRef parent = Make(fRoot), child = Make(parent);
    PxViewSetID(parent, kID);
    PxViewSetID(child, kID);
    PxViewRef found = nullptr;
    GetControlByID(fWindow, &kID, &found);
    EXPECT_EQ(found, child);
    PxViewFindByID(fRoot, kID, &found);
    EXPECT_EQ(found, parent);
    EXPECT_EQ(PxViewFindByID(fRoot, { 'test', 2 }, &found), kUnknownViewErr);
}

TEST_F(ViewPortDrawingTest, WindowForgetsADisposedRoot)
{
    // A window has at most one root. Once that root is released the window must answer that it has
    // none, not hand out the old reference, and must accept a new one.
    EXPECT_EQ(CreateRootControl(fWindow, nullptr), kRootAlreadyExistsErr);
    KyRelease(fRoot);
    EXPECT_EQ(GetRootControl(fWindow, &fRoot), kNoRootControlErr);
    // Stores the new root in the fixture's field, which otherwise would not refer to a live view.
    EXPECT_EQ(CreateRootControl(fWindow, &fRoot), noErr);
}

TEST_F(ViewPortDrawingTest, DisposedSupervisorGetsNoMoreClicks)
{
    const PxViewRef view = Make(fRoot, Box(0, 0, 10, 10)), boss = Make(fRoot, Box(50, 50, 10, 10));
    // A view that is in no window cannot be a supervisor.
    EXPECT_EQ(SetControlSupervisor(view, Make(nullptr)), paramErr);
    EXPECT_EQ(SetControlSupervisor(view, boss), noErr);
    // The point lies in the view and far from boss, which starts at 50: boss is answered only as
    // the view's supervisor. Once boss is released the view answers for itself again.
    EXPECT_EQ(FindControlUnderMouse({ 5, 5 }, fWindow, nullptr), boss);
    KyRelease(boss);
    EXPECT_EQ(FindControlUnderMouse({ 5, 5 }, fWindow, nullptr), view);
}

TEST_F(ViewPortDrawingTest, ColourProcedureTakesTheBackgroundAndGivesTheTextColour)
{
    const PxViewRef parent = Make(fRoot), view = Make(parent);
    // Without a colour procedure the request for a background goes up to the parent, which logs
    // it. With one set on the view the procedure answers first, and the empty log shows that the
    // parent is no longer asked.
    Note(parent, kEventControlApplyBackground, "parent's background");
    EXPECT_EQ(SetUpControlBackground(view, 32, true), noErr);
    EXPECT_EQ(TakeLog(), Log { "parent's background" });

    SetControlColorProc(view, RedGreyText);
    EXPECT_EQ(SetUpControlBackground(view, 32, true), noErr);
    EXPECT_EQ(TakeLog(), Log {});
    const Bitmap bitmap(1, 1);
    // RedGreyText sets its colour and text mode on the current port, so the window's port has to
    // be current before the call carries them over to the bitmap's context.
    SetPortWindowPort(fWindow);
    EXPECT_EQ(_SetUpControlTextColorWithContext(view, 32, true, bitmap), noErr);
    DwContextFillRect(bitmap, Box(0, 0, 1, 1));
    const UInt32 pixel = bitmap.At(0, 0);
    // The grey text mode comes out as about half alpha. The pixel is premultiplied, so full red is
    // stored as the same value as the alpha, near 0x80, with green and blue at zero.
    EXPECT_NEAR(pixel >> 24, 0x80, 1);
    EXPECT_EQ(pixel >> 16 & 0xFF, pixel >> 24);
    EXPECT_EQ(pixel & 0xFFFF, 0u);
}

TEST_F(ViewPortDrawingTest, TextColourAsksTheColourProcedureOnlyWhenTold)
{
    const PxViewRef view = Make(fRoot);
    SetControlColorProc(view, RedGreyText);
    SetPortWindowPort(fWindow);
    // Without the procedure the view's own colour holds, which this bare window cannot give: the fill stays black.
    const auto red = [&](Boolean inAsk) {
        const Bitmap bitmap(1, 1);
        // The flag is also the expected outcome: the call succeeds when the procedure is asked and
        // fails when it is not.
        EXPECT_EQ(SetupControlContextTextColorWithColorProc(view, bitmap, inAsk, 32, true) == noErr, inAsk);
        DwContextFillRect(bitmap, Box(0, 0, 1, 1));
        return bitmap.At(0, 0) >> 16 & 0xFF;
    };
    EXPECT_GT(red(true), 0u);
    EXPECT_EQ(red(false), 0u);
    // The missing view is reported even though the context is null as well.
    EXPECT_EQ(SetupControlContextTextColorWithColorProc(nullptr, nullptr, true, 32, true), kInvalidViewErr);
}

TEST_F(ViewPortDrawingTest, CursorIsSetOnlyWhenTheViewSaysSo)
{
    const PxViewRef view = Make(fRoot);
    // Starts out true so that the false expected next must have been written by the call. With no
    // handler for the event, the answer is noErr and not set: an unhandled event is no error here.
    Boolean wasSet = true;
    EXPECT_EQ(HandleControlSetCursor(view, { 5, 5 }, 0, &wasSet), noErr);
    EXPECT_FALSE(wasSet);
    On(view, kEventControlSetCursor, [](EventRef) { return noErr; });
    EXPECT_EQ(HandleControlSetCursor(view, { 5, 5 }, 0, &wasSet), noErr);
    EXPECT_TRUE(wasSet);
    // The handler installed last is called first, so this one hides the one above. Its error
    // reaches the caller, and the flag, true from the call before, has to be cleared.
    On(view, kEventControlSetCursor, [](EventRef) { return OSStatus { paramErr }; });
    EXPECT_EQ(HandleControlSetCursor(view, { 5, 5 }, 0, &wasSet), paramErr);
    EXPECT_FALSE(wasSet);
}

// Here the drawing test also has the window's content handler draw each time, asked with the window itself.
TEST_F(ViewPortDrawingTest, TheDrawingTestAlsoAsksTheWindowForItsContent)
{
    Painted(fRoot, Box(0, 0, 10, 10), "view");
    struct Asked {
        WindowRef window = nullptr;
        int count = 0;
        int others = 0;
    } asked { fWindow };
    const EventTypeSpec drawContent { kEventClassWindow, kEventWindowDrawContent };
    // Captures nothing, so that it converts to a plain handler procedure; the counters come in
    // through the user data. It answers eventNotHandledErr so that it only counts and the event
    // goes on to the window's other handlers.
    const auto note = [](EventHandlerCallRef, EventRef inEvent, void* ioAsked) -> OSStatus {
        auto& asked = *static_cast<Asked*>(ioAsked);
        WindowRef window = nullptr;
        GetEventParameter(inEvent, kEventParamDirectObject, typeWindowRef, nullptr, sizeof(window), nullptr, &window);
        ++(window == asked.window ? asked.count : asked.others);
        return eventNotHandledErr;
    };
    EventHandlerRef handler = nullptr;
    ASSERT_EQ(InstallEventHandler(GetWindowEventTarget(fWindow), note, 1, &drawContent, &asked, &handler), noErr);
    Settle();
    // Settling may have drawn the content too, so the count starts again just before the drawing
    // test. Both counts below are lower limits, so further draws do no harm.
    asked.count = 0;

    const PxPerfInfo info { 3, 50 };
    PxPerfResults results {};
    EXPECT_EQ(PxPerfTestDrawWindow(fWindow, &info, &results), noErr);
    const size_t drawn = TakeLog().size();
    EXPECT_GE(drawn, 103u);
    EXPECT_GE(asked.count, 103);
    EXPECT_EQ(asked.others, 0);
    // The handler points at the local counters and must be gone before they are.
    RemoveEventHandler(handler);
}

// A render of a view in a window that does not composite draws the whole view, whatever needs display.
TEST_F(ViewPortDrawingTest, RenderingAViewDrawsItWhole)
{
    Painted(fRoot, Box(10, 10, 20, 20), "first");
    Painted(fRoot, Box(50, 50, 20, 20), "second");
    // After this nothing is waiting to be drawn, so both names in the log below can only come from
    // the render.
    Settle();
    EXPECT_EQ(PxViewRender(fRoot), noErr);
    EXPECT_EQ(Settle(), (Log { "first", "second" }));
    EXPECT_EQ(PixelAt(15, 15), kBlack);
}

TEST_F(ViewPortDrawingTest, ASupervisorInAnotherWindowIsRefusedAndTheOldOneStays)
{
    const PxViewRef view = Make(fRoot, Box(0, 0, 10, 10)), boss = Make(fRoot, Box(50, 50, 10, 10));
    ASSERT_EQ(SetControlSupervisor(view, boss), noErr);
    const WindowRef other = NewWindow();
    PxViewRef otherRoot = nullptr;
    // The second window has a root of its own, so the view made in it is a valid supervisor in
    // every respect but its window.
    ASSERT_EQ(GetRootControl(other, &otherRoot), noErr);
    const PxViewRef stranger = Make(otherRoot, Box(0, 0, 10, 10));
    {
        // The log lives only for this block, so the label found must come from the refused call.
        const ReportLog log;
        EXPECT_EQ(SetControlSupervisor(view, stranger), paramErr);
        EXPECT_TRUE(log.HasLabel("ownerMismatch"));
    }
    // The refusal leaves boss in place. Passing null then removes the supervisor, and the view is
    // found under its own point again.
    EXPECT_EQ(FindControlUnderMouse({ 5, 5 }, fWindow, nullptr), boss);
    EXPECT_EQ(SetControlSupervisor(view, nullptr), noErr);
    EXPECT_EQ(FindControlUnderMouse({ 5, 5 }, fWindow, nullptr), view);
    DisposeWindow(other);
}

// A view that does not composite is erased for its new title and drawn again with it.
TEST_F(ViewPortDrawingTest, ANewTitleHidesAShownViewAndShowsItAgain)
{
    const PxViewRef view = Make(fRoot, Box(10, 10, 50, 20));
    Note(view, kEventControlVisibilityChanged, "visibility");
    Note(view, kEventControlTitleChanged, "title");
    Settle();
    ASSERT_EQ(SetControlTitleWithKyString(view, KYSTR("New")), noErr);
    // The title changes between two changes of visibility: the view is hidden, retitled and shown.
    EXPECT_EQ(TakeLog(), (Log { "visibility", "title", "visibility" }));
    EXPECT_TRUE(PxViewIsVisible(view));

    PxViewSetVisible(view, false);
    // Drops the entry that the hiding above logged. A view already hidden then logs the title
    // alone, and the change of title must not show it.
    TakeLog();
    ASSERT_EQ(SetControlTitleWithKyString(view, KYSTR("Hidden")), noErr);
    EXPECT_EQ(TakeLog(), (Log { "title" }));
    EXPECT_FALSE(PxViewIsVisible(view));
}
