// The workloads with a window of push buttons: starting, repainting, and making many views.

#include "Workload.h"

#include <Plexa/Private/PerformancePrivate.h>
#include <Plexa/Private/WindowGeometryPrivate.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kFirstButtons = 20;
constexpr int kGridButtons = 200;
constexpr int kManyButtons = 5000;
constexpr int kFrames = 30;
constexpr double kMicroseconds = 1e6;
constexpr int kManyWindows = 100;

class ButtonWindow {
public:
    explicit ButtonWindow(int inButtons)
    {
        constexpr Rect kBounds { 60, 20, 660, 1020 };
        constexpr int kColumns = 10, kRows = 20, kMargin = 5, kColumnWidth = 100, kRowHeight = 30;
        constexpr int kButtonWidth = 90, kButtonHeight = 20;
        CreateNewWindow(kDocumentWindowClass,
            kWindowStandardDocumentAttributes | kWindowCompositingAttribute | kWindowStandardHandlerAttribute
                | kWindowLiveResizeAttribute,
            &kBounds, &fWindow);
        for (int i = 0; i < inButtons; ++i) {
            const auto left = SInt16(kMargin + i % kColumns * kColumnWidth);
            const auto top = SInt16(kMargin + i / kColumns % kRows * kRowHeight);
            const Rect bounds { top, left, SInt16(top + kButtonHeight), SInt16(left + kButtonWidth) };
            Require(CreatePushButtonControl(fWindow, &bounds, NumberedTitle("Button", i), &fLastButton) == noErr,
                "no button");
        }
    }

    ButtonWindow(const ButtonWindow&) = delete;
    ~ButtonWindow() { DisposeWindow(fWindow); }

    void Show()
    {
        const auto count = [](EventHandlerCallRef, EventRef, void* ioPaints) -> OSStatus {
            ++*static_cast<int*>(ioPaints);
            return eventNotHandledErr;
        };
        const EventTypeSpec draw { kEventClassControl, kEventControlDraw };
        InstallEventHandler(GetControlEventTarget(fLastButton), count, 1, &draw, &fPaints, nullptr);
        ShowWindow(fWindow);
        Present(fWindow);
        Require(fPaints > 0, "nothing painted");
    }

    void Repaint()
    {
        PxViewSetNeedsDisplay(PxViewGetSuperview(fLastButton), true);
        Present(fWindow);
    }

    int Paints() const { return fPaints; }
    WindowRef Window() const { return fWindow; }

private:
    WindowRef fWindow = nullptr;
    ControlRef fLastButton = nullptr;
    int fPaints = 0;
};

void Start()
{
    ButtonWindow window(kFirstButtons);
    window.Show();
    std::_Exit(EXIT_SUCCESS);
}

void Redraw()
{
    ButtonWindow window(kGridButtons);
    window.Show();
    Report(kFrames, [&] {
        for (int frame = 0; frame < kFrames; ++frame)
            window.Repaint();
    });
    Require(window.Paints() > kRuns * kFrames, "frames skipped");
}

/// One step of a live resize, from the least size to the greatest in ten steps; compare with a full repaint.
void Resize()
{
    constexpr SInt32 kSteps = 10;
    ButtonWindow window(kGridButtons);
    window.Show();
    SelectWindow(window.Window());
    const PxPerfInfo info { kFrames, 0 };
    const LiveResizeTestValues values { kSteps, 600, 400, 1000, 600 };
    PxPerfResults results {};
    const int before = window.Paints();
    Require(PxPerfTestLiveResize(window.Window(), &info, &values, &results) == noErr, "no resize");
    Require(window.Paints() > before, "nothing painted while resizing");
    // The measurement's own median, in the units of the others.
    std::printf("%.4f\n", results.time * kMicroseconds);
}

/// One step of a drag, as the window follows the mouse: no view is to be painted again.
void Drag()
{
    ButtonWindow window(kGridButtons);
    window.Show();
    const int before = window.Paints();
    Report(kFrames, [&] {
        for (int step = 0; step < kFrames; ++step) {
            MoveWindow(window.Window(), SInt16(20 + step % 2 * 7), SInt16(60 + step % 3 * 5), false);
            PxWindowFlush(window.Window());
            DwSSynchronizeDisplay();
        }
    });
    Require(window.Paints() == before, "a view was painted while the window moved");
}

void Views()
{
    const int count = Scaled(kManyButtons);
    Report(count, [=] { ButtonWindow window(count); });
}

/// Ten times as many buttons in the one window: a button is to cost no more than among fewer.
void ManyViews()
{
    constexpr int kTenfold = 10;
    const int count = Scaled(kManyButtons * kTenfold);
    Report(count, [=] { ButtonWindow window(count); });
}

/// Many windows at once, each shown and drawn, so that the window list and the screen carry them all.
void Windows()
{
    const int count = Scaled(kManyWindows);
    Report(count, [=] {
        std::vector<std::unique_ptr<ButtonWindow>> windows;
        for (int i = 0; i < count; ++i) {
            windows.push_back(std::make_unique<ButtonWindow>(1));
            windows.back()->Show();
        }
    });
}

const Workload sStart("start", Start);
const Workload sRedraw("redraw", Redraw);
const Workload sViews("views", Views);
const Workload sManyViews("views-many", ManyViews);
const Workload sResize("resize", Resize);
const Workload sDrag("drag", Drag);
const Workload sWindows("windows", Windows);

}
