// Requests to a view's definition while memory runs short: a view's target is made at the first request that needs
// it, and a request whose target memory is too short for answers memFullErr, never a complaint about its arguments.
#include "Controls/ViewTest.h"
#include "Foundation/FailingAllocations.h"

#include <functional>

namespace {

class DefinitionEventMemoryTest : public WindowedViewTest {
protected:
    DefinitionEventMemoryTest()
        : WindowedViewTest(0)
    {
    }

    /// A pane in a window that does not composite; its target is not made yet.
    ControlRef Pane() const
    {
        constexpr Rect kArea { 0, 0, 100, 100 };
        ControlRef pane = nullptr;
        EXPECT_EQ(CreateUserPaneControl(fWindow, &kArea, kControlSupportsEmbedding, &pane), noErr);
        return pane;
    }
};

constexpr std::size_t kMostAllowed = 400;

TEST_F(DefinitionEventMemoryTest, AFirstRequestThatMemoryIsTooShortForTheTargetOfAnswersMemFullErr)
{
    FailingAllocations::LoadTheUnwinder();
    // Each request goes to the outer of two panes, the background's through the inner one.
    const struct {
        const char* name;
        std::function<OSStatus(ControlRef inOuter, ControlRef inInner)> request;
        OSStatus answer = noErr; ///< With memory enough.
    } requests[] = {
        { "setting the cursor",
            [](ControlRef inOuter, ControlRef) {
                Boolean wasSet = false;
                return HandleControlSetCursor(inOuter, { 5, 5 }, 0, &wasSet);
            } },
        { "setting up the background",
            [](ControlRef, ControlRef inInner) { return SetUpControlBackground(inInner, 32, true); } },
        // A pane does not scroll.
        { "asking how it scrolls",
            [](ControlRef inOuter, ControlRef) {
                return _PxViewGetScrollingInfo(inOuter, nullptr, nullptr, nullptr, nullptr);
            },
            eventNotHandledErr },
        { "scrolling it",
            [](ControlRef inOuter, ControlRef) {
                constexpr PxPoint kOrigin { 5, 5 };
                return _PxViewScrollToLocation(inOuter, &kOrigin);
            },
            eventNotHandledErr },
    };
    SetPortWindowPort(fWindow);
    for (const auto& request : requests) {
        SweepFailingAllocations(
            request.name, kMostAllowed,
            [&](FailingRun& ioRun) {
                const ControlRef outer = Pane(), inner = Pane();
                EmbedControl(inner, outer);
                const OSStatus status = ioRun.During([&] { return request.request(outer, inner); });
                EXPECT_TRUE(status == request.answer || status == memFullErr)
                    << request.name << " answers " << status << " with " << ioRun.Allowed() << " allowed";
                DisposeControl(outer);
            },
            FailingAllocations::Failures::kOne);
    }
}

}
