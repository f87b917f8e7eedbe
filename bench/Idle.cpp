// The figures that are not times alone: how often an idle gallery or editor wakes and what it costs, and whether
// windows that come and go leave memory behind.

#include "Gallery.h"
#include "Workload.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <string>
#include <unistd.h>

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

/// The processor time that the process has used so far, in seconds.
double ProcessorSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Stillness {
    int wakes;
    double processorSeconds;
};

/// How many times the main run loop wakes while nothing happens, not counting the wake that ends it, and the
/// processor time that it takes meanwhile.
Stillness SitStill()
{
    int wakes = 0;
    const KyRunLoopObserverContext context { .info = &wakes };
    const auto count = [](KyRunLoopObserverRef, KyRunLoopActivity, void* ioWakes) { ++*static_cast<int*>(ioWakes); };
    const KyRunLoopObserverRef observer =
        KyRunLoopObserverCreate(nullptr, kKyRunLoopAfterWaiting, true, 0, count, &context);
    KyRunLoopAddObserver(KyRunLoopGetMain(), observer, kKyRunLoopCommonModes);
    const double start = ProcessorSeconds();
    RunLoopFor(kIdleTime);
    const double used = ProcessorSeconds() - start;
    KyRunLoopObserverInvalidate(observer);
    KyRelease(observer);
    return { wakes - 1, used };
}

/// Prints how many times the main run loop woke while the gallery sat still.
void Idle()
{
    const Gallery gallery;
    RunLoopFor(kSettlingTime);
    std::printf("%d wakes in %g s\n", SitStill().wakes, kIdleTime);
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

/// The resident memory of the process, in bytes.
size_t Resident()
{
    size_t pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        Require(std::fscanf(statm, "%zu %zu", &pages, &resident) == 2, "no resident size");
        std::fclose(statm);
    }
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

/// An editor's document window: a text object that fills the window and owns its scroll bar, holding a few
/// paragraphs, its caret at the end and the keyboard focus its own.
class DocumentWindow {
public:
    DocumentWindow()
    {
        constexpr Rect kBounds { 80, 80, 680, 880 };
        constexpr RUVFrameOptions kOptions =
            kRUVAlwaysWrapAtViewEdgeMask | kRUVDoFontSubstitutionMask | kRUVWantVScrollBarMask | kRUVDrawGrowIconMask;
        CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes | kWindowStandardHandlerAttribute,
            &kBounds, &fWindow);
        Require(fWindow != nullptr, "no window");
        Require(
            RUVNewObject(nullptr, fWindow, nullptr, kOptions, 0, 0, kRUVTextEncodingUnicode, &fObject, nullptr, nullptr)
                == noErr,
            "no text object");
        std::u16string text;
        for (int paragraph = 0; paragraph < kParagraphs; ++paragraph)
            text += u"A paragraph of a document, long enough to wrap once or twice in a window of this width, "
                    u"so that the object lays out lines as an editor's window does.\n";
        RUVSetData(fObject, 'utxt', text.data(), text.size() * sizeof(char16_t), 0, kRUVEndOffset);
        ShowWindow(fWindow);
        SelectWindow(fWindow);
        RUVFocus(fObject, true);
        RUVSetSelection(fObject, kRUVEndOffset, kRUVEndOffset);
        Present(fWindow);
        RunCurrentEventLoop(kEventDurationNoWait);
    }
    DocumentWindow(const DocumentWindow&) = delete;
    ~DocumentWindow()
    {
        RUVDeleteObject(fObject);
        DisposeWindow(fWindow);
        RunCurrentEventLoop(kEventDurationNoWait);
    }

private:
    static constexpr int kParagraphs = 20;

    WindowRef fWindow = nullptr;
    RUVObject fObject = nullptr;
};

/// Prints how many times an editor's window with a blinking caret wakes while it sits still, and the processor time
/// that it costs per second.
void IdleEditor()
{
    const DocumentWindow window;
    RunLoopFor(kSettlingTime);
    const Stillness still = SitStill();
    std::printf("%d wakes in %g s, %.3f ms of processor time per second\n", still.wakes, kIdleTime,
        still.processorSeconds * 1e3 / kIdleTime);
}

/// Prints the time that a document window with a text object takes to open, show and close, and the heap and
/// resident memory in use before and after a thousand of them.
void ChurnEditor()
{
    for (int i = 0; i < kWarmUpWindows; ++i) {
        const DocumentWindow window;
    }
    const size_t heapBefore = HeapInUse(), residentBefore = Resident();
    const int windows = Scaled(kWindows);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < windows; ++i) {
        const DocumentWindow window;
    }
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    std::printf("%.1f us per window; heap %zu bytes before %d windows, %zu after; resident %zu KB before, %zu after\n",
        took.count() / windows, heapBefore, windows, HeapInUse(), residentBefore / 1024, Resident() / 1024);
}

const Workload sIdle("idle", Idle);
const Workload sChurn("churn", Churn);
const Workload sIdleEditor("idle-edit", IdleEditor);
const Workload sChurnEditor("churn-edit", ChurnEditor);

}
