// The content highlight of a drag in a port-based window: painted over the port, removed by putting the saved pixels
// back, kept right around auto-scrolling.
#include "DataBrowser/View/BrowserView.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Desk.h"
#include "Support/PortFixture.h"
#include "Support/ReportLog.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

using namespace PortTest;

namespace {

/// The module only compares drags; any distinct addresses stand for two drags.
DragRef FakeDrag(int& inTag)
{
    return reinterpret_cast<DragRef>(&inTag);
}

/// Below the menu bar, which is not part of the desktop: a band there would be cut off.
constexpr Rect kFrame = MakeRect(0, 40, 40, 80);
/// The most allocations that showing and hiding a band is let make.
constexpr std::size_t kMostAllowed = 200;

/// A band shown and hidden once with all the memory it needs, so that what the first band finds out about the desktop
/// and keeps is found out before allocations fail.
class DragHiliteMemoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        FailingAllocations::LoadTheUnwinder();
        ASSERT_EQ(ShowDragHilightNonCompositing(fDrag, fFrame, true), noErr);
        ASSERT_EQ(HideDragHilightNonCompositing(fDrag), noErr);
    }

    const Desk fDesk;
    const World fWorld { 40, 80 };
    int fTag = 0;
    const DragRef fDrag = FakeDrag(fTag);
    const OwnedRegion fFrame { kFrame };
};

} // namespace

TEST(DragHiliteTest, TheBandIsPaintedInsideTheFrameAndRemovedWithoutARedraw)
{
    const Desk desk;
    const World world(40, 80);
    int tag = 0;
    const DragRef drag = FakeDrag(tag);
    EXPECT_FALSE(DragHasHilightNonCompositing(drag));
    ASSERT_EQ(ShowDragHilightNonCompositing(drag, OwnedRegion(kFrame), true), noErr);
    EXPECT_TRUE(DragHasHilightNonCompositing(drag));
    EXPECT_NE(ColorAt(1, 60), kWhite) << "in the band";
    EXPECT_NE(ColorAt(38, 60), kWhite);
    EXPECT_EQ(ColorAt(3, 60), kWhite) << "the band is 3 pixels wide";
    EXPECT_EQ(ColorAt(20, 60), kWhite);

    EXPECT_EQ(DragHilightPreScrollNonCompositing(drag), noErr);
    EXPECT_EQ(ColorAt(1, 60), kWhite) << "off the screen while the view scrolls";
    PaintWith(redColor, MakeRect(0, 40, 40, 50));
    EXPECT_EQ(DragHilightPostScrollNonCompositing(drag), noErr);
    EXPECT_NE(ColorAt(1, 60), kWhite) << "back after the scroll";
    EXPECT_EQ(HideDragHilightNonCompositing(drag), noErr);
    EXPECT_EQ(ColorAt(1, 60), kWhite);
    EXPECT_EQ(ColorAt(1, 42), kRed) << "what the scroll drew shows again, not what was under the band before it";
    EXPECT_FALSE(DragHasHilightNonCompositing(drag));
    EXPECT_EQ(HideDragHilightNonCompositing(drag), noErr) << "nothing shown";
}

// With one allocation failing, the band is not shown and the call says so, or it is shown and hiding it puts the
// pixels back or answers and reports that it could not.
TEST_F(DragHiliteMemoryTest, ABandThatMemoryRunsOutForIsNotShownOrSaysThatItCouldNotBeRemoved)
{
    bool refused = true;
    for (std::size_t allowed = 0; allowed <= kMostAllowed && refused; ++allowed) {
        OSStatus shown = noErr, hidden = noErr;
        bool had = false;
        char report[128] = {};
        {
            const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            shown = ShowDragHilightNonCompositing(fDrag, fFrame, true);
            had = DragHasHilightNonCompositing(fDrag);
            hidden = HideDragHilightNonCompositing(fDrag);
            refused = failing.Refused();
            if (failing.LastLabel() != nullptr)
                std::strncpy(report, failing.LastLabel(), sizeof report - 1);
        }
        EXPECT_FALSE(DragHasHilightNonCompositing(fDrag)) << allowed;
        if (shown != noErr) {
            EXPECT_EQ(shown, memFullErr) << allowed;
            EXPECT_FALSE(had) << allowed;
            EXPECT_EQ(ColorAt(1, 60), kWhite) << allowed;
        } else if (hidden == noErr) {
            EXPECT_TRUE(had) << allowed;
            EXPECT_EQ(ColorAt(1, 60), kWhite) << "hidden after " << allowed;
        } else {
            EXPECT_EQ(hidden, memFullErr) << allowed;
            EXPECT_STREQ(report, "unable to restore region bits") << allowed;
        }
        PaintWith(whiteColor, kFrame);
    }
    EXPECT_FALSE(refused) << "a band needs more than " << kMostAllowed << " allocations";
}

// Pixels that cannot be saved while the view scrolls are a failure: a scroll step answers it, and a band whose pixels
// could not be saved as scrolling ends is not painted, for it could never be taken off, and leaves the drag none.
TEST_F(DragHiliteMemoryTest, ABandWhosePixelsCannotBeSavedAroundAScrollIsNotPaintedAndComesOff)
{
    enum class Failing {
        kScrollStep,
        kScrollEnd
    };
    for (const Failing failing : { Failing::kScrollStep, Failing::kScrollEnd }) {
        const char* const name = failing == Failing::kScrollStep ? "a scroll step" : "the end of the scroll";
        SweepFailingAllocations(
            name, kMostAllowed,
            [&](FailingRun& ioRun) {
                SCOPED_TRACE(testing::Message() << name << ", " << ioRun.Allowed() << " allowed");
                ASSERT_EQ(ShowDragHilightNonCompositing(fDrag, fFrame, true), noErr);
                ASSERT_EQ(DragHilightPreScrollNonCompositing(fDrag), noErr);
                if (failing == Failing::kScrollStep) {
                    const OSStatus step = ioRun.During([&] { return DragHilightScrollUpdateNonCompositing(fDrag); });
                    EXPECT_EQ(step, ioRun.Refused() ? memFullErr : noErr);
                    DragHilightPostScrollNonCompositing(fDrag);
                    EXPECT_NE(ColorAt(1, 60), kWhite) << "painted when the scroll ends";
                } else {
                    ioRun.During([&] { return DragHilightPostScrollNonCompositing(fDrag); });
                    if (ColorAt(1, 60) != kWhite) {
                        EXPECT_TRUE(DragHasHilightNonCompositing(fDrag)) << "a band on the screen is the drag's";
                    }
                }
                HideDragHilightNonCompositing(fDrag);
                EXPECT_EQ(ColorAt(1, 60), kWhite);
                EXPECT_FALSE(DragHasHilightNonCompositing(fDrag));
                PaintWith(whiteColor, kFrame);
            },
            FailingAllocations::Failures::kOne);
    }
}

TEST(DragHiliteTest, AThinFrameIsAllBandAndOneDragAtATimeHasOne)
{
    const Desk desk;
    const World world(40, 80);
    int first = 0;
    int second = 0;
    ASSERT_EQ(ShowDragHilightNonCompositing(FakeDrag(first), OwnedRegion(MakeRect(0, 40, 40, 45)), true), noErr);
    EXPECT_NE(ColorAt(20, 42), kWhite) << "no room for a hole";
    EXPECT_EQ(ColorAt(20, 48), kWhite);
    EXPECT_EQ(ShowDragHilightNonCompositing(FakeDrag(first), OwnedRegion(MakeRect(0, 50, 40, 80)), true), noErr);
    EXPECT_EQ(ColorAt(20, 42), kWhite) << "showing again hides the band shown before";
    EXPECT_NE(ColorAt(20, 51), kWhite);
    EXPECT_EQ(HideDragHilightNonCompositing(FakeDrag(first)), noErr);
    EXPECT_FALSE(DragHasHilightNonCompositing(FakeDrag(second)));
    EXPECT_EQ(ShowDragHilightNonCompositing(FakeDrag(second), OwnedRegion(MakeRect(0, 0, 40, 5)), true), memFullErr)
        << "under the menu bar, off the desktop, there is no band";
    EXPECT_FALSE(DragHasHilightNonCompositing(FakeDrag(second)));
    EXPECT_EQ(UpdateDragHilightNonCompositing(FakeDrag(second), nullptr), paramErr);
}

TEST(DragHiliteTest, CallsForADragWhoseBandIsNotShownReportItAndChangeNothing)
{
    const Desk desk;
    const World world(40, 80);
    int shown = 0;
    int other = 0;
    const ReportLog log;
    EXPECT_EQ(DragHilightPreScrollNonCompositing(FakeDrag(other)), noErr);
    EXPECT_EQ(DragHilightPostScrollNonCompositing(FakeDrag(other)), noErr);
    ASSERT_EQ(ShowDragHilightNonCompositing(FakeDrag(shown), OwnedRegion(kFrame), true), noErr);
    EXPECT_EQ(UpdateDragHilightNonCompositing(FakeDrag(other), OwnedRegion(kFrame)), noErr);
    EXPECT_EQ(HideDragHilightNonCompositing(FakeDrag(other)), noErr);
    EXPECT_EQ(ColorAt(1, 60), kWhite) << "the band came off";

    const auto count = [&log](const std::string& inText) {
        return std::ranges::count(log.Reports(), inText, &ReportLog::Report::text);
    };
    EXPECT_EQ(count("Plexa: theDrag == sCurrentDrag"), 3);
    EXPECT_EQ(count("Plexa: ( (sCurrentDrag == NULL) && (sDragHiliteRgn == NULL) && (sDragRgnBits == NULL) ) || ( "
                    "(sCurrentDrag == theDrag) && sDragHiliteRgn && sDragRgnBits)"),
        1);
    EXPECT_TRUE(log.HasLabel("unable to copy screen bits"));
}
