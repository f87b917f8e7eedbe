// Having the server fade windows in or out, and calling back when it has.
#include "Support/KyValues.h"
#include "Windows/Platform/PlatformWindow.h"

#include <Plexa/EventLoop.h>
#include <Plexa/EventTimers.h>

#include <memory>
#include <new>
#include <optional>

namespace {

struct FadeInfo {
    std::vector<Ref<WindowData>> windows;
    FadeCompleteProc proc;
    void* procData;
};

/// Calls the function with each window that a fade takes: those that are valid and have server windows.
template<typename Function>
void ForEachFadable(std::span<const WindowRef> inWindows, Function inFunction)
{
    for (const WindowRef window : inWindows) {
        WindowData* data = GetWindowData(window);
        if (data != nullptr && data->GetPlatformWindow() != kDwSNullWindowID)
            inFunction(data);
    }
}

void AddFadeOrder(OrderBatch& ioBatch, WindowData* inWindow, bool inShow)
{
    if (!inShow || !ioBatch.AddInPlace(inWindow))
        ioBatch.Add(inWindow->GetPlatformWindow(), kDwSOrderOut);
}

/// Calls back for each window and gives a document window its full shadow again.
void FinishFade(FadeInfo& ioFade)
{
    for (Ref<WindowData>& window : ioFade.windows) {
        if (ioFade.proc != nullptr)
            ioFade.proc(window->GetPlatformWindow(), ioFade.procData);
        if (window->GetClass() == kDocumentWindowClass)
            AdjustPlatformWindowShadows(window, window->IsHighlighted());
        window.Reset();
    }
}

void FadeCompleteHook(EventLoopTimerRef inTimer, void* inUserData)
{
    const std::unique_ptr<FadeInfo> fade(static_cast<FadeInfo*>(inUserData));
    FinishFade(*fade);
    RemoveEventLoopTimer(inTimer);
}

/// What a fade that memory was too short to record still owes: the windows are ordered as asked, without the fade,
/// and the caller hears of each at once.
void FinishUnrecordedFade(std::span<const WindowRef> inWindows, bool inShow, FadeCompleteProc inProc, void* inUserData)
{
    try {
        OrderBatch batch;
        ForEachFadable(inWindows, [&](WindowData* inWindow) { AddFadeOrder(batch, inWindow, inShow); });
        batch.Send();
    } catch (const std::bad_alloc&) {
        // The callers that hide or show the windows for themselves once the fade is over still do.
    }
    if (inProc != nullptr)
        ForEachFadable(inWindows, [&](WindowData* inWindow) { inProc(inWindow->GetPlatformWindow(), inUserData); });
}

/// The fade's record, with the room for its orders taken: nothing is marked before all of it could be made.
std::unique_ptr<FadeInfo> RecordFade(
    std::span<const WindowRef> inWindows, FadeCompleteProc inProc, void* inUserData, OrderBatch& outBatch)
{
    auto fade = std::make_unique<FadeInfo>(FadeInfo { {}, inProc, inUserData });
    fade->windows.reserve(inWindows.size());
    ForEachFadable(inWindows, [&](WindowData* inWindow) { fade->windows.push_back(Retained(inWindow)); });
    outBatch.Reserve(fade->windows.size());
    return fade;
}

/// What marks a window to fade, made before any window is marked.
struct FadeMarks {
    KyStringRef direction;
    KyStringRef durationKey;
    Ref<KyNumberRef> duration;
};

FadeMarks MakeFadeMarks(float inSeconds, bool inShow)
{
    FadeMarks marks { inShow ? kDwSFadeOnOrderInKey : kDwSFadeOnOrderOutKey, kDwSFadeDurationKey,
        MakeNumber(inSeconds) };
    if (marks.duration == nullptr)
        throw std::bad_alloc();
    return marks;
}

void SetProperty(const FadeInfo& inFade, KyStringRef inKey, KyTypeRef inValue)
{
    for (const WindowData* window : inFade.windows)
        DwSSetWindowProperty(GetDwSConnectionID(), window->GetPlatformWindow(), inKey, inValue);
}

/// The ordering starts the fade; the mark comes off again so that a plain show or hide does not. With the marks made
/// and the batch's room taken, nothing between the two can fail.
void OrderForFade(const FadeInfo& inFade, const FadeMarks& inMarks, bool inShow, OrderBatch& ioBatch)
{
    SetProperty(inFade, inMarks.direction, kKyBooleanTrue);
    SetProperty(inFade, inMarks.durationKey, inMarks.duration);
    for (WindowData* window : inFade.windows) {
        AddFadeOrder(ioBatch, window, inShow);
        if (window->GetClass() != kDocumentWindowClass)
            continue;
        AdjustPlatformWindowShadowsInternal(window, window->IsHighlighted(), false);
        if (inShow)
            DwSInvalidateWindowShadow(GetDwSConnectionID(), window->GetPlatformWindow());
    }
    ioBatch.Send();
    SetProperty(inFade, inMarks.direction, kKyBooleanFalse);
}

}

UInt16 FadePlatformWindows(UInt16 inCount, const WindowRef* inWindows, float inSeconds, UInt32, KyStringRef inMode,
    bool inShow, FadeCompleteProc inProc, void* inUserData)
{
    // Every caller waits to hear of each window it faded: a fade that cannot start finishes at once.
    const std::span windows(inWindows, inCount);
    std::unique_ptr<FadeInfo> fade;
    OrderBatch batch;
    std::optional<FadeMarks> marks;
    try {
        fade = RecordFade(windows, inProc, inUserData, batch);
        marks = MakeFadeMarks(inSeconds, inShow);
    } catch (const std::bad_alloc&) {
        fade.reset();
        FinishUnrecordedFade(windows, inShow, inProc, inUserData);
        return 0;
    }

    OrderForFade(*fade, *marks, inShow, batch);
    EventLoopTimerRef timer = nullptr;
    const OSStatus status =
        InstallEventLoopTimerInMode(GetCurrentEventLoop(), inMode, inSeconds, 0, FadeCompleteHook, fade.get(), &timer);
    if (PX_VERIFY(status) != noErr) {
        FinishFade(*fade);
        return 0;
    }
    const auto called = static_cast<UInt16>(fade->windows.size());
    static_cast<void>(fade.release());
    return called;
}
