// Views moved between containers while memory runs out: whatever the call answers, the view is in one container,
// the one that the answer says. A root control is made and found, or not made at all.
#include "Controls/Source/PxViewInternal.h"
#include "Foundation/FailingAllocations.h"
#include "InputTest.h"

#include <algorithm>
#include <functional>

namespace {

using ViewTreeMemoryTest = InputTest;

// Moves, disposes of, measures, copies and creates views while allocations fail, and checks that
// what each call answers agrees with the state it leaves behind. A sweep is handed a callback that
// takes a FailingRun: the callback readies its objects, makes one call inside During, and then
// compares the outcome with the tree or the window. Runs must not lean on one another, so a
// callback either builds its views afresh and lets go of them, or clears what the run before it
// left. SubviewsOf lists siblings from the first onwards, so comparing two lists compares their
// order too.
std::vector<PxViewRef> SubviewsOf(PxViewRef inView)
{
    std::vector<PxViewRef> subviews;
    for (PxViewRef subview = PxViewGetFirstSubview(inView); subview != nullptr; subview = PxViewGetNextView(subview))
        subviews.push_back(subview);
    return subviews;
}

// Asks for exactly one entry, so a view that is listed twice fails the check just as an absent one
// does.
bool Lists(PxViewRef inContainer, PxViewRef inView)
{
    return std::ranges::count(SubviewsOf(inContainer), inView) == 1;
}

TEST_F(ViewTreeMemoryTest, AViewMovedShortOfMemoryIsInItsOldContainerOrItsNewOne)
{
    FailingAllocations::LoadTheUnwinder();
    // A Rect is top, left, bottom, right: the view to be moved is 100 wide and 20 high, and lies
    // wholly within the 200 by 200 panes.
    const Rect area { 0, 0, 200, 200 }, bounds { 10, 10, 30, 110 };
    const WindowRef other = NewWindow();
    ShowWindow(other);
    const auto pane = [&](WindowRef inWindow) {
        ControlRef made = nullptr;
        CreateUserPaneControl(inWindow, &area, kControlSupportsEmbedding, &made);
        return made;
    };
    // Hidden, inactive and disabled at once, so that a move into it has these states to pass on as
    // well.
    const auto hiddenPane = [&] {
        const ControlRef made = pane(fWindow);
        HideControl(made);
        DeactivateControl(made);
        DisableControl(made);
        return made;
    };
    const auto tabs = [&] {
        const ControlTabEntry entries[] = { { nullptr, KYSTR("One"), true }, { nullptr, KYSTR("Two"), true } };
        ControlRef made = nullptr;
        CreateTabsControl(fWindow, &area, kControlTabSizeLarge, kControlTabDirectionNorth, 2, entries, &made);
        return made;
    };
    // The scroll view is created without naming a window, so it has to be put under the root and
    // shown by hand.
    const auto scrollView = [&] {
        ControlRef made = nullptr;
        PxScrollViewCreate(kPxScrollViewOptionsVertScroll, &made);
        PxViewAddSubview(fRoot, made);
        PxViewSetVisible(made, true);
        return made;
    };
    const auto embed = [](ControlRef inView, ControlRef inContainer) { return EmbedControl(inView, inContainer); };
    // The container is ignored, as this call picks one itself. Both panes cover the same area, and
    // the checks expect the one made later.
    const auto autoEmbed = [this](ControlRef inView, ControlRef) { return AutoEmbedControl(inView, fWindow); };
    const struct {
        const char* name;
        std::function<ControlRef()> makeContainer;
        std::function<OSStatus(ControlRef inView, ControlRef inContainer)> move;
    } roads[] = {
        { "into a pane", [&] { return pane(fWindow); }, embed },
        { "into another window", [&] { return pane(other); }, embed },
        { "into a hidden pane", hiddenPane, embed },
        { "into tabs", tabs, embed },
        { "into a scroll view", scrollView, embed },
        { "to the best container", [&] { return pane(fWindow); }, autoEmbed },
    };
    for (const auto& road : roads) {
        for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
            SweepFailingAllocations(
                road.name, 1000,
                [&](FailingRun& ioRun) {
                    // The declarations are evaluated from left to right, so the source pane exists
                    // before the target. The automatic road relies on that order.
                    const ControlRef from = pane(fWindow), to = road.makeContainer();
                    ControlRef view = nullptr, inner = nullptr;
                    CreateUserPaneControl(fWindow, &bounds, kControlSupportsEmbedding, &view);
                    CreatePushButtonControl(fWindow, &bounds, KYSTR("Inner"), &inner);
                    // The view gets a child before it moves, so that the checks can tell whether
                    // its subtree came along.
                    EmbedControl(inner, view);
                    EmbedControl(view, from);
                    // Only the move runs inside During; the setup and the checks stay outside it.
                    const OSStatus status = ioRun.During([&] { return road.move(view, to); });

                    const ControlRef parent = PxViewGetSuperview(view);
                    EXPECT_EQ(parent, status == noErr ? to : from)
                        << road.name << ", status " << status << ", " << ioRun.Allowed() << " allowed";
                    EXPECT_TRUE(Lists(parent, view)) << road.name << ", " << ioRun.Allowed();
                    // The parent link alone would not show a view left in two lists, so the other
                    // container's list is asked as well.
                    EXPECT_FALSE(Lists(parent == to ? from : to, view)) << road.name << ", " << ioRun.Allowed();
                    EXPECT_EQ(PxViewGetSuperview(inner), view) << road.name << ", " << ioRun.Allowed();
                    // On the road into another window the owner must change together with the
                    // parent: the second window on success, the first on an error.
                    EXPECT_EQ(GetControlOwner(view), GetControlOwner(parent)) << road.name << ", " << ioRun.Allowed();
                    // Whichever pane holds the view takes it and its button along, so neither is
                    // disposed of by itself.
                    DisposeControl(from);
                    DisposeControl(to);
                },
                failures, FailingAllocations::Allocators::kCxxOnly);
        }
    }
    DisposeWindow(other);
}

TEST_F(ViewTreeMemoryTest, AViewLetGoOfShortOfMemoryLeavesItsContainerAndNothingOfItStays)
{
    FailingAllocations::LoadTheUnwinder();
    // Overlapping siblings: hiding one asks which of the others it uncovers, which takes memory.
    const Rect area { 0, 0, 200, 200 }, bounds { 10, 10, 60, 110 };
    // One pass lets go of the view embedded first and the other of the one embedded last, so the
    // survivor is on either side of the gap once.
    for (const bool first : { true, false }) {
        SweepFailingAllocations(
            "letting go of a view", 1000,
            [&](FailingRun& ioRun) {
                ControlRef container = nullptr, one = nullptr, other = nullptr;
                CreateUserPaneControl(fWindow, &area, kControlSupportsEmbedding, &container);
                CreatePushButtonControl(fWindow, &bounds, KYSTR("One"), &one);
                CreatePushButtonControl(fWindow, &bounds, KYSTR("Other"), &other);
                EmbedControl(one, container);
                EmbedControl(other, container);
                const ControlRef going = first ? one : other, staying = first ? other : one;
                // DisposeControl answers nothing, so the container's list is what tells how it
                // went.
                ioRun.During([&] { DisposeControl(going); });
                EXPECT_EQ(SubviewsOf(container), std::vector<PxViewRef> { staying }) << ioRun.Allowed() << " allowed";
                // A view made next is itself, and nothing that was let go of.
                ControlRef made = nullptr;
                // An assertion, because the lines after it use the new control; a failure leaves
                // this run.
                ASSERT_EQ(CreatePushButtonControl(fWindow, &bounds, KYSTR("Made"), &made), noErr);
                ControlKind kind {};
                GetControlKind(made, &kind);
                EXPECT_EQ(kind.kind, OSType { kControlKindPushButton }) << ioRun.Allowed() << " allowed";
                DisposeControl(made);
                DisposeControl(container);
            },
            FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
    }
}

// A view that grows marks the area that it gained. Memory too short to measure that area is answered as nothing
// marked, so that the caller marks the whole view.
TEST_F(ViewTreeMemoryTest, AGrowthThatMemoryIsTooShortToMeasureIsAnsweredAsNothingMarked)
{
    FailingAllocations::LoadTheUnwinder();
    PxView& view = *PxView::FindPxView(Make(fRoot, Box(10, 10, 50, 50), 0));
    // The gain is an L of 2300 square units: a strip 30 wide and 60 high at the right, and one 50
    // wide and 10 high below the old area.
    const PxRect before = Box(0, 0, 50, 50), after = Box(0, 0, 80, 60);
    EXPECT_TRUE(view.InvalidateForSizeChangeOptimally(before, after));
    EXPECT_TRUE(view.InvalidateForSizeChangeOptimally(after, before)) << "a view that only shrinks gains nothing";
    // Starts as true, so that the false expected below can only come from the call.
    bool marked = true;
    {
        // The failing lasts as long as this object, so the inner block ends it before the
        // expectation is checked.
        const FailingAllocations failing;
        marked = view.InvalidateForSizeChangeOptimally(before, after);
    }
    EXPECT_FALSE(marked);

    // Whichever allocation fails, a view answered as marked has its gain marked. Its structure is known beforehand,
    // so that only the measuring of the gain runs short.
    SweepFailingAllocations(
        "a growth", 400,
        [&](FailingRun& ioRun) {
            // Clears the marks of the run before. Without this, GetNeedsDisplay could be true from
            // an earlier growth and the check would prove nothing.
            view.ValidateSubtree();
            view.GetStructureRegion();
            const bool gained = ioRun.During([&] { return view.InvalidateForSizeChangeOptimally(before, after); });
            // Only a true answer binds the view to be marked. A false one leaves the marking to
            // the caller, so either state is accepted then.
            EXPECT_TRUE(!gained || view.GetNeedsDisplay()) << ioRun.Allowed() << " allowed";
        },
        FailingAllocations::Failures::kOne);
}

// A copy of the subviews that memory runs short of making is refused, never answered without some of them.
TEST_F(ViewTreeMemoryTest, SubviewsThatMemoryIsTooShortToCopyAreRefusedRatherThanCopiedInPart)
{
    FailingAllocations::LoadTheUnwinder();
    const PxViewRef container = Make(fRoot, Box(0, 0, 200, 200), kControlSupportsEmbedding);
    for (int i = 0; i < 20; ++i)
        Make(container, Box(0, 0, 10, 10), 0);
    // Taken once before the sweep, since copying changes neither the views nor their order.
    const std::vector<PxViewRef> subviews = SubviewsOf(container);
    SweepFailingAllocations(
        "a copy of the subviews", 60,
        [&](FailingRun& ioRun) {
            KyArrayRef copy = nullptr;
            const OSStatus status = ioRun.During([&] { return _PxViewCopySubViews(container, &copy); });
            if (status != noErr) {
                // Running short has one permitted answer, and the array stays null, so there is
                // nothing for the caller to release.
                EXPECT_EQ(status, memFullErr) << ioRun.Allowed() << " allowed";
                EXPECT_EQ(copy, nullptr);
                return;
            }
            std::vector<PxViewRef> copied;
            for (KyIndex i = 0; i < KyArrayGetCount(copy); ++i)
                copied.push_back(static_cast<PxViewRef>(const_cast<void*>(KyArrayGetValueAtIndex(copy, i))));
            // Comparing whole vectors checks the number and the order, not just that each view is
            // present.
            EXPECT_EQ(copied, subviews) << ioRun.Allowed() << " allowed";
            KyRelease(copy);
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(ViewTreeMemoryTest, ARootControlIsMadeAndFoundOrNotMadeAtAll)
{
    FailingAllocations::LoadTheUnwinder();
    constexpr std::size_t kMostAllowed = 2000;
    const Rect content { 100, 100, 300, 400 };
    SweepFailingAllocations("a root control", kMostAllowed, [&](FailingRun& ioRun) {
        WindowRef window = nullptr;
        // Each run needs a window of its own, since a root control made in one run would still be
        // there in the next.
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &content, &window), noErr);
        ControlRef made = nullptr;
        const OSStatus status = ioRun.During([&] { return CreateRootControl(window, &made); });
        ControlRef found = nullptr;
        // Asked outside During, so the answer reflects what the creation left behind and not a
        // shortage while asking.
        const OSStatus asked = GetRootControl(window, &found);
        if (status == noErr) {
            EXPECT_EQ(asked, noErr) << "after " << ioRun.Allowed();
            EXPECT_EQ(found, made) << "after " << ioRun.Allowed();
        } else {
            EXPECT_EQ(asked, kNoRootControlErr) << "after " << ioRun.Allowed();
            // A second try has to succeed on the same window, which shows that the failed one left
            // nothing in its way.
            EXPECT_EQ(CreateRootControl(window, &made), noErr) << "after " << ioRun.Allowed();
        }
        DisposeWindow(window);
    });
}

}
