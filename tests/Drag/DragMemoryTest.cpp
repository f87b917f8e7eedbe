// Drags and their handlers while memory runs short: a drag or a handler that cannot be kept leaves nothing behind.

#include "Drag/DragFixture.h"
#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"

namespace {

constexpr std::size_t kMostAllowed = 300;

class DragMemoryTest : public DragFixture {
protected:
    static OSErr CountTracking(DragTrackingMessage, WindowRef, void*, DragRef)
    {
        ++sCalls;
        return noErr;
    }

    ~DragMemoryTest() override { RemoveTrackingHandler(CountTracking, fRight); }

    static inline int sCalls = 0;
};

TEST_F(DragMemoryTest, ADragWhoseRecordCannotBeKeptIsNotMade)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    // A handler starts the drag service; the first drag of the process then makes the registry of records.
    ASSERT_EQ(InstallTrackingHandler(CountTracking, fRight, nullptr), noErr);
    ASSERT_EQ(RemoveTrackingHandler(CountTracking, fRight), noErr);
    bool registryRefused = false;
    SweepFailingAllocations(
        "the first drag", kMostAllowed,
        [&](FailingRun& ioRun) {
            DragRef drag = nullptr;
            const OSErr status = ioRun.During([&] { return NewDrag(&drag); });
            registryRefused = registryRefused || status == kybaseUnknownErr;
            EXPECT_EQ(status == noErr, drag != nullptr) << ioRun.Allowed() << " allowed";
            if (drag != nullptr) {
                EXPECT_EQ(DisposeDrag(drag), noErr);
            }
        },
        FailingAllocations::Failures::kOne);
    EXPECT_TRUE(registryRefused);
}

TEST_F(DragMemoryTest, TheDragServiceIsJoinedAtTheNextUseWhenMemoryWasTooShortTheFirstTime)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    FailingAllocations::During(0, [&] { return InstallTrackingHandler(CountTracking, fRight, nullptr); });
    // The key is heard only through the event procedure that joining the service installs.
    const OSErr cancelled = Track(MakeDrag(), kInLeft, [](Desk& ioDesk) {
        ioDesk.MoveTo(kInRight).Key(kVirtualKeyEscape).MoveTo(Point { 210, 460 }).Release();
    });
    EXPECT_EQ(cancelled, userCanceledErr);
}

TEST_F(DragMemoryTest, AHandlerThatCannotBeInstalledHearsNothing)
{
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations("a tracking handler", kMostAllowed, [&](FailingRun& ioRun) {
        static int refCon;
        const OSErr status = ioRun.During([&] { return InstallTrackingHandler(CountTracking, fRight, &refCon); });
        sCalls = 0;
        Track(MakeDrag(), kInLeft, [](Desk& ioDesk) { ioDesk.MoveTo(kInRight).Release(); });
        SCOPED_TRACE(ioRun.Allowed());
        EXPECT_EQ(sCalls > 0, status == noErr);
        EXPECT_EQ(RemoveTrackingHandler(CountTracking, fRight), status == noErr ? noErr : handlerNotFoundErr);
    });
}

}
