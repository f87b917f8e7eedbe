// A pop-up button asked for its structure while memory runs short answers either the whole area, its button with its
// title, or that memory ran out; never a part of it as though that were all.
#include "Foundation/FailingAllocations.h"
#include "InputTest.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Plexa/Plexa.h>

namespace {

class PopupMemoryTest : public InputTest {
protected:
    // In a window that does not composite the view is asked for its structure every time.
    PopupMemoryTest()
        : InputTest(0)
    {
    }
};

TEST_F(PopupMemoryTest, AStructureThatMemoryIsShortForIsAnsweredAsSuch)
{
    FailingAllocations::LoadTheUnwinder();
    const Rect bounds { 20, 20, 40, 200 };
    ControlRef popup = nullptr;
    ASSERT_EQ(CreatePopupButtonControl(
                  fWindow, &bounds, KYSTR("Size:"), kControlPopupButtonNoMenuID, false, 60, 0, 0, &popup),
        noErr);
    const OwnedRegion whole;
    ASSERT_EQ(GetControlRegion(popup, kControlStructureMetaPart, whole), noErr);
    SweepFailingAllocations(
        "the structure", 100,
        [&](FailingRun& ioRun) {
            const OwnedRegion region;
            const OSStatus status =
                ioRun.During([&] { return GetControlRegion(popup, kControlStructureMetaPart, region); });
            if (status == noErr)
                EXPECT_TRUE(EqualRgn(region, whole)) << ioRun.Allowed() << " allowed";
            else
                EXPECT_EQ(status, memFullErr) << ioRun.Allowed() << " allowed";
        },
        FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
}

}
