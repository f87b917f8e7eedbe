// A window's outline and opaque part handed to the server while memory runs short: what cannot be made is reported
// and not sent, the server keeps what it had, and the reset of the shapes answers only for a change of order.

#include "Foundation/FailingAllocations.h"
#include "Support/Desk.h"
#include "Support/Ref.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowData.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

namespace {

constexpr Rect kBounds { 100, 100, 200, 300 };

constexpr SInt16 kInset = 10;

using ServerRegion = Owned<DwSRegionObj, DwSReleaseRegion>;

class WindowShapeMemoryTest : public testing::Test {
protected:
    WindowShapeMemoryTest()
    {
        FailingAllocations::LoadTheUnwinder();
        EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &kBounds, &fWindow), noErr);
        ShowWindow(fWindow);
        fDesk.Run();
    }

    ~WindowShapeMemoryTest() override { DisposeWindow(fWindow); }

    WindowData* Data() const { return GetWindowData(fWindow); }

    ServerRegion ServerShape() const
    {
        ServerRegion shape;
        EXPECT_EQ(DwSGetWindowShape(GetDwSConnectionID(), GetNativeWindowFromWindowRef(fWindow), shape.Out()), noErr);
        return shape;
    }

    Desk fDesk;
    WindowRef fWindow = nullptr;
};

}

TEST_F(WindowShapeMemoryTest, AnOpaquePartWithoutARegionIsReportedAndCountsAsSent)
{
    Data()->SetOpaqueRegionInvalid(true);
    FailingRun run(0, FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
    run.Watch("Plexa: region != NULL");
    run.During([&] { SetPlatformWindowOpaqueShape(Data()); });

    EXPECT_TRUE(run.WatchedWasReported());
    EXPECT_STREQ(run.LastLabel(), "SetPlatformWindowOpaqueShape_CantAllocateRegion");
    EXPECT_FALSE(Data()->GetOpaqueRegionInvalid());
}

TEST_F(WindowShapeMemoryTest, AnOutlineThatCannotBeMadeIsReportedAndTheServerKeepsItsShape)
{
    Rect structure {};
    GetWindowBounds(fWindow, kWindowStructureRgn, &structure);
    const ServerRegion before = ServerShape();
    // An outline that the server would be given, were there memory to make it.
    InsetRect(&structure, kInset, kInset);
    RectRgn(Data()->GetStructureRegion(), &structure);

    FailingRun run(0, FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
    run.Watch("Plexa: windowShape != NULL");
    const OSStatus status = run.During([&] { return ResetPlatformWindowShape(Data(), structure.left, structure.top); });

    EXPECT_TRUE(run.WatchedWasReported());
    EXPECT_EQ(status, noErr) << "the window stays ordered in, so no order changed";
    EXPECT_TRUE(DwSRegionsEqual(before, ServerShape()));
}
