// Rendering the windows on each pass of the main run loop, and flushing them no oftener than the screen can show.
#include "Controls/Source/PxViewInternal.h"
#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Events/EventRouting.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Support/CallGuard.h"
#include "Support/ServerUpdateHold.h"
#include "ToolboxUtils/Process/AutoreleasePool.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "ToolboxUtils/Runtime/Runtime.h"
#include "Windows/Launcher/LauncherLink.h"
#include "Windows/Platform/PlatformWindow.h"
#include "Windows/Source/WindowList.h"
#include "Windows/Source/WindowPorts.h"
#include "Windows/Source/WindowWatch.h"

#include <Platform/Clock.h>
#include <Platform/KyDate.h>
#include <Platform/KyRunLoop.h>
#include <Platform/SketchaDevices.h>
#include <Platform/SketchaPorts.h>
#include <Plexa/Private/EventTargetsPrivate.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/SystemEvents.h>

#include <limits>
#include <optional>

namespace {

constexpr EventTime kDefaultFlushTimeout = 2.0 / double { kTicksPerSecond };

/// An interval that keeps a timer valid without letting it fire again by itself.
constexpr KyTimeInterval kNoRepeat = std::numeric_limits<float>::max();

EventTime sFlushTimeout = kDefaultFlushTimeout;
EventTime sNextFlush = 0;
bool sFlushImmediately = false;
bool sFlushRequired = false;
KyRunLoopTimerRef sTimer = nullptr;
bool sTimerPrimed = false;

/// Installed from a flush that went round the rate limit until the display has shown it.
EventHandlerRef sUpdateHintHandler = nullptr;

/// One pool serves all the windows of a pass, and is made only when one of them renders.
using LazyPool = std::optional<ScopedAutoreleasePool>;

template<typename Item>
void AddToFlushingModes(void (*inAdd)(KyRunLoopRef, Item, KyStringRef), Item inItem)
{
    for (const KyStringRef mode :
        { kKyRunLoopCommonModes, WindowFlushRunLoopMode(), WindowTransitionRunLoopMode(), WindowFadingRunLoopMode() })
        inAdd(GetMainRunLoop(), inItem, mode);
}

OSStatus UpdateHintHandler(EventHandlerCallRef, EventRef, void*)
{
    RemoveEventHandler(std::exchange(sUpdateHintHandler, nullptr));
    return noErr;
}

bool TakeImmediateFlush()
{
    if (!sFlushRequired || sUpdateHintHandler != nullptr)
        return false;
    const EventTypeSpec completed { kEventClassSystem, kEventSystemDisplayUpdateCompleted };
    InstallEventHandler(GetApplicationEventTarget(), UpdateHintHandler, 1, &completed, nullptr, &sUpdateHintHandler);
    return true;
}

/// The timer only wakes the loop; the observer then finds the flush due.
void FlushTimer(KyRunLoopTimerRef, void*)
{
    sTimerPrimed = false;
}

void PrimeFlushTimer(EventTime inDelay)
{
    if (std::exchange(sTimerPrimed, true))
        return;

    const KyAbsoluteTime fireDate = KyAbsoluteTimeGetCurrent() + inDelay;
    if (sTimer != nullptr)
        return KyRunLoopTimerSetNextFireDate(sTimer, fireDate);
    sTimer = KyRunLoopTimerCreate(nullptr, fireDate, kNoRepeat, 0, 0, FlushTimer, nullptr);
    AddToFlushingModes(KyRunLoopAddTimer, sTimer);
}

void SyncInvalidShapes(WindowData* ioWindow)
{
    if (ioWindow->GetOpaqueRegionInvalid()) {
        ioWindow->SetOpaqueRegionInvalid(false);
        if (!IsWindowBufferExternal(ioWindow) && !ioWindow->HasFeature(kWindowIsOpaque))
            SetPlatformWindowOpaqueShape(ioWindow);
    }
    if (ioWindow->GetDragRegionInvalid() && !ioWindow->GetLiveResizing()) {
        ioWindow->SetDragRegionInvalid(false);
        SyncPlatformWindowAsyncDragRegion(ioWindow);
    }
}

bool NeedsRendering(const WindowData* inWindow)
{
    const PxView* root = inWindow->PeekStructureControl();
    return root != nullptr && (inWindow->IsBuffered() || inWindow->IsComposited()) && root->GetNeedsDisplay();
}

bool HasUnflushedDrawing(const WindowData* inWindow)
{
    return inWindow->IsVisible() && SkIsPortBufferDirty(inWindow->GetGrafPort());
}

bool ShouldRender(WindowData* ioWindow)
{
    const EventTargetRef target = ioWindow->GetEventTarget();
    const UInt32 count = GetEventTargetModificationCount(target);
    if (count > ioWindow->GetTargetModCount() || count == std::numeric_limits<UInt32>::max()) {
        ioWindow->SetTargetModCount(count);
        ioWindow->SetWantsShouldRender(
            IsTargetInterestedInEventType(target, kEventClassWindow, kEventWindowShouldRender));
    }
    if (!ioWindow->DoesWantShouldRender())
        return true;

    NewEvent event(kEventClassWindow, kEventWindowShouldRender);
    return event.With(kEventParamDirectObject, ioWindow->GetWindowRef()).Send(target, kEventTargetDontPropagate)
        != noErr
        || GetParam<bool>(event, kEventParamResult).value_or(true);
}

bool HasOpenGLView(WindowData* ioWindow)
{
    if (!ioWindow->GetHasOpenGLViewCached()) {
        ioWindow->SetHasOpenGLView(ioWindow->PeekStructureControl()->IsOrIsParentOfOpenGLView());
        ioWindow->SetHasOpenGLViewCached(true);
    }
    return ioWindow->GetHasOpenGLView();
}

void FinishFlush(WindowData* ioWindow, bool inFlushNow)
{
    if (ioWindow->GetShadowNeedsUpdate())
        AdjustPlatformWindowShadows(ioWindow, ioWindow->IsHighlighted());
    if (ioWindow->GetShadowNeedsInvalidate())
        PX_VERIFY_AS(PxWindowInvalidateShadow(ioWindow->GetWindowRef()),
            "PxWindowInvalidateShadow( data->GetWindowRef() ) == 0 ");
    if (inFlushNow && SkIsPortBuffered(ioWindow->GetGrafPort()))
        SkFlushPortBuffer(ioWindow->GetGrafPort(), nullptr);
}

/// Does nothing while the window's handler holds it back.
void FlushWindowObject(WindowData* ioWindow, LazyPool& ioPool, bool inFlushNow)
{
    const WindowWatch watch(ioWindow);
    SyncInvalidShapes(ioWindow);

    bool hasOpenGL = false;
    std::optional<ServerUpdateHold> hold;
    if (NeedsRendering(ioWindow)) {
        if (!ShouldRender(ioWindow) || watch.IsGone())
            return;
        if (!ioPool)
            ioPool.emplace();
        hasOpenGL = HasOpenGLView(ioWindow);
        if (hasOpenGL)
            hold.emplace(GetDwSConnectionID());
        const Ref<PxView> root = Retained(ioWindow->PeekStructureControl());
        root->Render(kDrawControlOptionsValidateDraw, ioWindow->GetDwContext());
    }

    if (!watch.IsGone())
        FinishFlush(ioWindow, inFlushNow || hasOpenGL);
}

bool NeedsAttention(const WindowData* inWindow)
{
    return inWindow->IsVisible()
        && (NeedsRendering(inWindow) || inWindow->GetOpaqueRegionInvalid() || inWindow->GetDragRegionInvalid()
            || inWindow->GetShadowNeedsUpdate() || inWindow->GetShadowNeedsInvalidate()
            || HasUnflushedDrawing(inWindow));
}

/// A look that calls nothing, so that the pass over windows that handlers may dispose of is made only when needed.
bool AnyWindowNeedsAttention()
{
    for (const WindowData* data = GetCurrentWindowContext()->GetWindowListHead(); data != nullptr;
         data = data->GetNextWindow()) {
        if (NeedsAttention(data))
            return true;
    }
    return false;
}

/// A pass with nothing to draw counts as a flush too: the drawing that follows it waits for the interval.
void FlushAllWindows()
{
    const EventTime now = GetCurrentEventTime();
    const bool flushNow = sFlushImmediately || TakeImmediateFlush() || now >= sNextFlush;
    LazyPool pool;
    if (AnyWindowNeedsAttention()) {
        ForEachSurvivingWindow([&](WindowData* ioWindow) {
            if (NeedsAttention(ioWindow))
                FlushWindowObject(ioWindow, pool, flushNow);
        });
    }

    if (flushNow) {
        sNextFlush = now + sFlushTimeout;
        sTimerPrimed = false;
    } else {
        PrimeFlushTimer(sNextFlush - now);
    }
}

bool MayFlush()
{
    return IsSafeToCallApplication() || ShouldFlushWhilePeekingEvents();
}

void FlushAllBuffers(KyRunLoopObserverRef, KyRunLoopActivity, void*)
{
    if (MayFlush())
        FlushAllWindows();
}

/// Whether FlushAllBuffers would find nothing to draw and leave the rate limit as it is: no flush is due, and the
/// timer that makes the next one due is already set. It calls nothing but looks.
Boolean FlushWouldDoNothing(void*, KyRunLoopPassClock* ioClock)
{
    const bool immediateIsDue = sFlushImmediately || (sFlushRequired && sUpdateHintHandler == nullptr);
    return !MayFlush()
        || (!immediateIsDue && sTimerPrimed && KernelTimeToEventTime(_KyRunLoopPassClockRead(ioClock)) < sNextFlush
            && !AnyWindowNeedsAttention());
}

bool AreUpdateHoldsIgnored()
{
    static const bool sIgnored = PlexkitGetEnvironmentVariable(KYSTR("PlexkitDisableUpdates")) != 0;
    return sIgnored;
}

}

void FirstWindowTime()
{
    static bool sFirstWindow = true;
    if (!std::exchange(sFirstWindow, false))
        return;

    SetWindowExposedHook(HandleWindowExposed);
    SetWindowMovedHook(HandleWindowMoved);
    sFlushImmediately = ShouldFlushImmediately();

    const auto observer = Adopted(
        KyRunLoopObserverCreate(nullptr, kKyRunLoopEntry | kKyRunLoopBeforeWaiting, true, 0, FlushAllBuffers, nullptr));
    _KyRunLoopObserverSetIdleTest(observer, FlushWouldDoNothing);
    AddToFlushingModes(KyRunLoopAddObserver, observer.Get());

    PX_VERIFY(SkRegisterPlexkitCallback(
        kNotifyWindowBufferDepthChanged | kNotifyScreenResolutionChanged, WindowDisplayNotifyProc, nullptr));
    RegisterAsQuayloClient();
}

OSStatus _FlushWindow(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_FlushWindow_InvalidWindowRef", errInvalidWindowRef);
    LazyPool pool;
    if (data->IsVisible())
        FlushWindowObject(data, pool, true);
    return noErr;
}
PX_CATCH(memFullErr)

void SetPlatformFlushTimeout(EventTime inTimeout)
{
    sFlushTimeout = inTimeout;
}

bool SwapPlatformFlushRequired(bool inRequired)
{
    return std::exchange(sFlushRequired, inRequired);
}

OSStatus DisableScreenUpdates()
try {
    return AreUpdateHoldsIgnored() ? OSStatus { noErr } : DwSDisableUpdate(GetDwSConnectionID());
}
PX_CATCH(memFullErr)

OSStatus EnableScreenUpdates()
try {
    return AreUpdateHoldsIgnored() ? OSStatus { noErr } : DwSReenableUpdate(GetDwSConnectionID());
}
PX_CATCH(memFullErr)
