// The figures that are not times: how often an idle gallery wakes, and whether windows that come and go leave
// memory behind.

#include "Gallery.h"
#include "Workload.h"

#include <cstdio>
#include <malloc.h>

namespace {

/// Long enough for every window to finish appearing and every animation that starts with it to end.
constexpr EventTimerInterval kSettlingTime = 2;
constexpr EventTimerInterval kIdleTime = 10;
constexpr int kWarmUpWindows = 100;
constexpr int kWindows = 1000;

void RunLoopFor(EventTimerInterval inSeconds)
{
    EventLoopTimerRef timer = nullptr;
    const auto quit = [](EventLoopTimerRef, void*) { QuitApplicationEventLoop(); };
    InstallEventLoopTimer(GetMainEventLoop(), inSeconds, 0, quit, nullptr, &timer);
    RunApplicationEventLoop();
    RemoveEventLoopTimer(timer);
}

/// Prints how many times the main run loop woke while the gallery sat still, not counting the wake that ends it.
void Idle()
{
    const Gallery gallery;
    RunLoopFor(kSettlingTime);

    int wakes = 0;
    const KyRunLoopObserverContext context { .info = &wakes };
    const auto count = [](KyRunLoopObserverRef, KyRunLoopActivity, void* ioWakes) { ++*static_cast<int*>(ioWakes); };
    const KyRunLoopObserverRef observer =
        KyRunLoopObserverCreate(nullptr, kKyRunLoopAfterWaiting, true, 0, count, &context);
    KyRunLoopAddObserver(KyRunLoopGetMain(), observer, kKyRunLoopCommonModes);
    RunLoopFor(kIdleTime);
    KyRunLoopObserverInvalidate(observer);
    KyRelease(observer);
    std::printf("%d wakes in %g s\n", wakes - 1, kIdleTime);
}

/// The bytes that the program has allocated and not freed, in small blocks and in mapped ones.
size_t HeapInUse()
{
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

/// A window with a button, shown, drawn and handled, and then disposed of.
void OpenAndClose()
{
    constexpr Rect kBounds { 100, 100, 300, 400 };
    constexpr Rect kButton { 20, 20, 40, 120 };
    WindowRef window = nullptr;
    CreateNewWindow(kDocumentWindowClass,
        kWindowStandardDocumentAttributes | kWindowCompositingAttribute | kWindowStandardHandlerAttribute, &kBounds,
        &window);
    Require(window != nullptr, "no window");
    ControlRef button = nullptr;
    Require(CreatePushButtonControl(window, &kButton, KYSTR("Button"), &button) == noErr, "no button");
    ShowWindow(window);
    PxViewRender(PxViewGetRoot(window));
    PxWindowFlush(window);
    RunCurrentEventLoop(kEventDurationNoWait);
    DisposeWindow(window);
    RunCurrentEventLoop(kEventDurationNoWait);
}

/// Prints how much more of the heap is in use after a thousand windows than before them.
void Churn()
{
    for (int i = 0; i < kWarmUpWindows; ++i)
        OpenAndClose();
    const size_t before = HeapInUse();
    for (int i = 0; i < Scaled(kWindows); ++i)
        OpenAndClose();
    const size_t after = HeapInUse();
    std::printf("%zu bytes in use before %d windows, %zu after\n", before, Scaled(kWindows), after);
}

const Workload sIdle("idle", Idle);
const Workload sChurn("churn", Churn);

}
