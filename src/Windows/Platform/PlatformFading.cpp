// Having the server fade windows in or out, and calling back when it has.
#include "Support/KyValues.h"
#include "Windows/Platform/PlatformWindow.h"

#include <Plexa/EventLoop.h>
#include <Plexa/EventTimers.h>

#include <memory>

namespace {

struct FadeInfo {
    std::vector<Ref<WindowData>> windows;
    FadeCompleteProc proc;
    void* procData;
};

void FadeCompleteHook(EventLoopTimerRef inTimer, void* inUserData)
{
    const std::unique_ptr<FadeInfo> fade(static_cast<FadeInfo*>(inUserData));
    for (Ref<WindowData>& window : fade->windows) {
        if (fade->proc != nullptr)
            fade->proc(window->GetPlatformWindow(), fade->procData);
        if (window->GetClass() == kDocumentWindowClass)
            AdjustPlatformWindowShadows(window, window->IsHighlighted());
        window.Reset();
    }
    RemoveEventLoopTimer(inTimer);
}

void SetProperty(const FadeInfo& inFade, KyStringRef inKey, KyTypeRef inValue)
{
    for (const WindowData* window : inFade.windows)
        DwSSetWindowProperty(GetDwSConnectionID(), window->GetPlatformWindow(), inKey, inValue);
}

void OrderForFade(const FadeInfo& inFade, bool inShow)
{
    OrderBatch batch;
    for (WindowData* window : inFade.windows) {
        if (!inShow || !batch.AddInPlace(window))
            batch.Add(window->GetPlatformWindow(), kDwSOrderOut);
        if (window->GetClass() != kDocumentWindowClass)
            continue;
        AdjustPlatformWindowShadowsInternal(window, window->IsHighlighted(), false);
        if (inShow)
            DwSInvalidateWindowShadow(GetDwSConnectionID(), window->GetPlatformWindow());
    }
    batch.Send();
}

}

UInt16 FadePlatformWindows(UInt16 inCount, const WindowRef* inWindows, float inSeconds, UInt32, KyStringRef inMode,
    bool inShow, FadeCompleteProc inProc, void* inUserData)
{
    auto fade = std::make_unique<FadeInfo>(FadeInfo { {}, inProc, inUserData });
    for (const WindowRef window : std::span(inWindows, inCount)) {
        WindowData* data = GetWindowData(window);
        if (data != nullptr && data->GetPlatformWindow() != kDwSNullWindowID)
            fade->windows.push_back(Retained(data));
    }

    // The ordering starts the fade; the mark comes off again so that a plain show or hide does not.
    const KyStringRef direction = inShow ? kDwSFadeOnOrderInKey : kDwSFadeOnOrderOutKey;
    SetProperty(*fade, direction, kKyBooleanTrue);
    SetProperty(*fade, kDwSFadeDurationKey, MakeNumber(inSeconds));
    OrderForFade(*fade, inShow);
    SetProperty(*fade, direction, kKyBooleanFalse);

    EventLoopTimerRef timer = nullptr;
    const OSStatus status =
        InstallEventLoopTimerInMode(GetCurrentEventLoop(), inMode, inSeconds, 0, FadeCompleteHook, fade.get(), &timer);
    if (PX_VERIFY(status) != noErr)
        return 0;
    const auto called = static_cast<UInt16>(fade->windows.size());
    static_cast<void>(fade.release());
    return called;
}
