// The zoom, fade, pour-into-an-icon and slide effects.

#include "Windows/Animation/TransitionEffects.h"

#include "Events/EventsCore/EventLoopInternal.h"
#include "ToolboxUtils/Animation/WindowAnimation.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowActivation.h"
#include "Windows/Source/WindowWatch.h"

#include <Platform/DwSConnection.h>
#include <Plexa/Drag.h>
#include <Plexa/WindowEvents.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr SInt16 kZoomSteps = 6;
constexpr EventTime kDefaultEffectDuration = 0.5;
constexpr UInt32 kFadeFramesPerSecond = 25;

EventTime DurationOfEffect(const TransitionRequest& inRequest)
{
    return inRequest.duration != 0 ? inRequest.duration : kDefaultEffectDuration;
}

// The largest of the four changes counts: a move by 100 with a growth by 300 is timed as 300.
// Without a change the time is 0, and the first tick takes the last step.
EventTime DurationOfSlide(const TransitionRequest& inRequest, const Rect& inFrom, const Rect& inTo)
{
    if (inRequest.duration != 0)
        return inRequest.duration;
    const SInt32 distance = std::max({ std::abs(inTo.left - inFrom.left), std::abs(inTo.top - inFrom.top),
        std::abs(RectWidth(inTo) - RectWidth(inFrom)), std::abs(RectHeight(inTo) - RectHeight(inFrom)) });
    return GetTransitionTimeForDistance(static_cast<float>(distance), 0);
}

/// Gives a window its pixels, but leaves it to an effect to bring them to the screen.
void ShowOffScreen(WindowRef inWindow)
{
    // Ordering goes off before ShowWindow, or the window could reach the screen ahead of its
    // effect. It has to be turned on again later: Settle and Cancel do so, and SwirlaTransition
    // when it gets no animation.
    _SetWindowDwOrderingEnabled(inWindow, false);
    ShowWindow(inWindow);
    PxWindowFlush(inWindow);
}

/// An effect that shows or hides its window for the library only once it is over.
class VisibilityEffect : public Transition {
protected:
    VisibilityEffect(WindowRef inWindow, const TransitionRequest& inRequest)
        : Transition(WindowCallbackInfo::For(inWindow), inRequest, DurationOfEffect(inRequest))
    {
    }

    // Part of the last step, which has no result to return; a noted failure reaches the caller
    // only through a synchronous run.
    void Settle()
    {
        if (fRequest.Shows())
            NoteFailure(_SetWindowDwOrderingEnabled(Window(), true));
        else
            NoteFailure(HideWithoutZOrderChange(GetWindowData(Window())));
    }
};

class FadeEffect : public VisibilityEffect {
public:
    FadeEffect(WindowRef inWindow, const TransitionRequest& inRequest)
        : VisibilityEffect(inWindow, inRequest)
    {
    }

private:
    using Reference = std::shared_ptr<Transition>;

    void Begin() override
    {
        const WindowRef window = Window();
        if (fRequest.Shows())
            ShowOffScreen(window);
        // With no native window to fade, the transition stays running, and its last step settles
        // the window once the time is up.
        if (GetNativeWindowFromWindowRef(window) == kDwSNullWindowID)
            return;

        // Nothing stops a fade, so its report may come after the transition has been cancelled.
        WaitForCompletion();
        // The platform gets a bare pointer, so the effect holds itself until the report. Waiting
        // has to begin before the call, because the report may come before the call returns and
        // Complete does nothing in any other state.
        fUntilFaded = shared_from_this();
        const UInt16 toCome = FadePlatformWindows(1, &window, static_cast<float>(fTotalTime), kFadeFramesPerSecond,
            fRequest.sync ? WindowTransitionRunLoopMode() : nullptr, fRequest.Shows(), FadeComplete, this);
        // A fade that could not start has called back already; one that will never call back ends here too.
        if (toCome == 0) {
            // After an early report these two lines change nothing; otherwise they end the
            // effect's hold on itself and let the next tick take the last step.
            fUntilFaded.reset();
            Complete();
        }
    }

    static void FadeComplete(DwSWindowID, void* inEffect)
    {
        auto* const effect = static_cast<FadeEffect*>(inEffect);
        // The reference moves to a local because it may be the last one: the effect then lives
        // until Complete has returned.
        const Reference last = std::move(effect->fUntilFaded);
        effect->Complete();
    }

    void Step(float inProgress) override
    {
        if (inProgress >= 1)
            Settle();
    }

    // Settle is not reached, so a cancelled hide does not hide the window. A fade under way still
    // keeps the effect alive until its report.
    void Cancel() override { _SetWindowDwOrderingEnabled(Window(), true); }

    Reference fUntilFaded;
};

class SwirlaEffect : public VisibilityEffect {
public:
    using IconWindow = Owned<WindowRef, DisposeWindow>;
    using Animation = Owned<PlexkitWindowAnimation*, PlexkitReleaseWindowAnimation>;

    SwirlaEffect(WindowRef inWindow, const TransitionRequest& inRequest, IconWindow inIcon, Animation inAnimation)
        : VisibilityEffect(inWindow, inRequest)
        , fIcon(std::move(inIcon))
        , fAnimation(std::move(inAnimation))
    {
    }

private:
    void Step(float inProgress) override
    {
        // Showing runs the same animation backwards: an eased progress of 0.15 sets 0.85.
        PlexkitSetWindowAnimationProgress(fAnimation, fRequest.Shows() ? 1 - inProgress : inProgress);
        if (inProgress < 1)
            return;
        Settle();
        fAnimation.Reset();
        fIcon.Reset();
    }

    void Cancel() override
    {
        fAnimation.Reset();
        _SetWindowDwOrderingEnabled(Window(), true);
    }

    // Declared ahead of the animation that was made from it, so that it is destroyed afterwards.
    // Cancel leaves it to the destructor.
    IconWindow fIcon;
    Animation fAnimation;
};

struct ServerPlace {
    explicit ServerPlace(WindowData* inWindow)
    {
        // On failure both fields are reset, as the call may have filled in only one: the place is
        // then above, with a null window.
        if (!DetermineDwSOrderOpAndWindow(inWindow, nullptr, &op, &other))
            *this = {};
    }
    ServerPlace() = default;

    DwSOrderOp op = kDwSOrderAbove;
    DwSWindowID other = kDwSNullWindowID;
};

}

BoundsTransition::BoundsTransition(
    const WindowCallbackInfo& inWindow, const TransitionRequest& inRequest, const Rect& inEndBounds)
    : Transition(inWindow, inRequest, DurationOfSlide(inRequest, inWindow.GetStructureBounds(), inEndBounds))
    , fStartBounds(inWindow.GetStructureBounds())
    , fEndBounds(inEndBounds)
{
}

void BoundsTransition::Step(float inProgress)
{
    // Each step is worked out from the start bounds, so that rounding does not add up: from 40 to
    // 240, a progress of 0.25 gives 90 and 1 gives exactly 240.
    const auto between = [&](Point inFrom, Point inTo) {
        return MakePoint(inFrom.h + ToSInt32(static_cast<float>(inTo.h - inFrom.h) * inProgress),
            inFrom.v + ToSInt32(static_cast<float>(inTo.v - inFrom.v) * inProgress));
    };
    fWindowInfo.SetStructureBounds(RectAt(
        between(TopLeftOf(fStartBounds), TopLeftOf(fEndBounds)), between(SizeOf(fStartBounds), SizeOf(fEndBounds))));
}

OSStatus HideWithoutZOrderChange(WindowData* inWindow)
{
    const Ref<WindowData> hold = HoldWindow(inWindow);
    WindowContext* const context = inWindow->GetContext();
    // Noted before the window is hidden, since the answer may differ afterwards.
    const bool wasActive = context->GetActiveWindow() == inWindow;
    const OSStatus status = ShowHide(inWindow->GetWindowRef(), false);
    if (wasActive)
        AdjustToNewWindowActivation(inWindow, context, nullptr, inWindow->GetNextWindow());
    return status;
}

// For changes that need no ticks: the two events enclose inChange within one call. The answer is
// noErr whatever inChange does, so a change that can fail has to carry its status out itself, as
// MoveResizeTransition does.
OSStatus TransitionAtOnce(
    WindowData* inWindow, const TransitionRequest& inRequest, const std::function<void()>& inChange)
{
    const Ref<WindowData> hold = HoldWindow(inWindow);
    SendTransEvent(inWindow, kEventWindowTransitionStarted, inRequest);
    inChange();
    SendTransEvent(inWindow, kEventWindowTransitionCompleted, inRequest);
    return noErr;
}

OSStatus ZoomTransition(WindowData* inWindow, const TransitionRequest& inRequest, const Rect* inRect)
{
    return TransitionAtOnce(inWindow, inRequest, [&] {
        const Rect large = StructureBoundsOf(inWindow->GetWindowRef());
        const Point center = MakePoint(large.left + RectWidth(large) / 2, large.top + RectHeight(large) / 2);
        // Without a rectangle the zoom goes to or from an empty one at the centre: for a window
        // from 100 to 300 across, that is at 200.
        const Rect small = inRect != nullptr ? *inRect : RectAt(center, {});
        if (inRequest.Shows()) {
            ZoomRects(&small, &large, kZoomSteps, kZoomAccelerate);
            ShowWindow(inWindow->GetWindowRef());
        } else {
            HideWithoutZOrderChange(inWindow);
            ZoomRects(&large, &small, kZoomSteps, kZoomDecelerate);
        }
    });
}

OSStatus FadeTransition(WindowData* inWindow, const TransitionRequest& inRequest)
{
    return Transition::Start({ std::make_shared<FadeEffect>(inWindow->GetWindowRef(), inRequest) }, inRequest.sync);
}

OSStatus SwirlaTransition(WindowData* inWindow, const TransitionRequest& inRequest, const Rect& inIconBounds)
{
    const Ref<WindowData> hold = HoldWindow(inWindow);
    const WindowRef window = inWindow->GetWindowRef();
    SwirlaEffect::IconWindow icon;
    PX_TRY(CreateNewWindow(kOverlayWindowClass, kWindowNoAttributes, &inIconBounds, icon.Out()),
        "exception_SwirlaTransition_CouldntCreateIconWindow");
    WindowData* const iconData = GetWindowData(icon);
    // A window to be shown needs its pixels before the animation is made from it.
    if (inRequest.Shows())
        ShowOffScreen(window);
    else
        ClipPlatformWindow(iconData, OwnedRegion());

    const ServerPlace place(inWindow);
    const ServerPlace iconPlace(iconData);
    SwirlaEffect::Animation animation;
    const OSStatus status = PlexkitCreateSwirlaWindowAnimation(GetDwSConnectionID(), inWindow->GetPlatformWindow(),
        place.op, place.other, iconData->GetPlatformWindow(), iconPlace.op, iconPlace.other, animation.Out());
    if (PX_VERIFY(status, "exception_AddSwirlaTransition_CantCreateEffect") != noErr) {
        // No effect exists yet whose Cancel could do this. Once Start has queued one, a run that
        // cannot start withdraws it, and Cancel restores the ordering.
        _SetWindowDwOrderingEnabled(window, true);
        return status;
    }

    return Transition::Start(
        { std::make_shared<SwirlaEffect>(window, inRequest, std::move(icon), std::move(animation)) }, inRequest.sync);
}

OSStatus MoveResizeTransition(WindowData* inWindow, const TransitionRequest& inRequest, const Rect& inBounds)
{
    const WindowRef window = inWindow->GetWindowRef();
    // Steps would not be seen on a window that is not visible, so its bounds are set in one go,
    // still between the two events.
    if (inWindow->IsVisible()) {
        return Transition::Start(
            { std::make_shared<BoundsTransition>(WindowCallbackInfo::For(window), inRequest, inBounds) },
            inRequest.sync);
    }
    OSStatus status = noErr;
    TransitionAtOnce(inWindow, inRequest, [&] { status = SetWindowBounds(window, kWindowStructureRgn, &inBounds); });
    return status;
}
