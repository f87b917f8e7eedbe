// The calls that animate a window: they check the request and hand it to its effect.

#include "Support/CallGuard.h"
#include "Windows/Animation/SheetAnimation.h"
#include "Windows/Animation/TransitionEffects.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Source/WindowData.h"

#include <optional>

namespace {

OSStatus CheckParentOption(const TransitionWindowOptions* inOptions)
{
    PX_REQUIRE(inOptions != NULL, "exception_TransitionWindowWithOptions_InvalidOptionsForEffect", paramErr);
    PX_REQUIRE(IsValidWindowPtr(inOptions->window), "exception_TransitionWindowWithOptions_InvalidParentWindow",
        errInvalidWindowRef);
    return noErr;
}

OSStatus ShowOrHide(WindowData* inWindow, const TransitionRequest& inRequest, const Rect* inRect,
    const TransitionWindowOptions* inOptions)
{
    if (inWindow->IsVisible() == inRequest.Shows())
        return TransitionAtOnce(inWindow, inRequest, [] {});
    if (!inRequest.Shows() && inWindow->IsCollapsed())
        return TransitionAtOnce(inWindow, inRequest, [&] { HideWithoutZOrderChange(inWindow); });

    switch (inRequest.effect) {
    case kWindowSheetTransitionEffect:
        PX_PROPAGATE(CheckParentOption(inOptions));
        PX_REQUIRE(
            !IsWindowCollapsed(inOptions->window), "exception_TransitionWindowWithOptions_ParentIsCollapsed", paramErr);
        return SheetTransition(inWindow->GetWindowRef(), WindowCallbackInfo::For(inOptions->window), inRequest, inRect);
    case kWindowSwirlaTransitionEffect:
        PX_REQUIRE(inRect != NULL, "exception_TransitionWindowWithOptions_InvalidBounds", paramErr);
        return SwirlaTransition(inWindow, inRequest, *inRect);
    case kWindowFadeTransitionEffect: return FadeTransition(inWindow, inRequest);
    case kWindowZoomTransitionEffect: return ZoomTransition(inWindow, inRequest, inRect);
    default: return paramErr;
    }
}

OSStatus MoveOrResize(WindowData* inWindow, const TransitionRequest& inRequest, const Rect* inRect,
    const TransitionWindowOptions* inOptions)
{
    PX_REQUIRE(inRect != NULL, "exception_TransitionWindowWithOptions_InvalidOptionsForEffect", paramErr);
    if (inRequest.effect == kWindowSlideTransitionEffect)
        return MoveResizeTransition(inWindow, inRequest, *inRect);
    if (inRequest.action == kWindowMoveTransitionAction)
        return noErr;

    PX_REQUIRE(inRequest.effect == kWindowSheetTransitionEffect,
        "exception_TransitionWindowWithOptions_InvalidActionForEffect", paramErr);
    PX_PROPAGATE(CheckParentOption(inOptions));
    return ResizeSheetTransition(inWindow, inOptions->window, inRequest, SizeOf(*inRect));
}

OSStatus Dispatch(WindowRef inWindow, WindowTransitionEffect inEffect, WindowTransitionAction inActionWord,
    const Rect* inRect, const TransitionWindowOptions* inOptions)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_TransitionWindowWithOptions_InvalidWindow", errInvalidWindowRef);
    const TransitionRequest request(inEffect, inActionWord, inOptions);
    PX_REQUIRE_AS(inEffect >= kWindowZoomTransitionEffect && inEffect <= kWindowSwirlaTransitionEffect,
        "ValidTransEffect( inEffect )", "exception_TransitionWindowWithOptions_UnknownTransitionEffect", paramErr);
    PX_REQUIRE_AS(request.action >= kWindowShowTransitionAction && request.action <= kWindowResizeTransitionAction,
        "ValidTransAction( inAction )", "exception_TransitionWindowWithOptions_UnknownTransitionAction", paramErr);
    PX_REQUIRE(inOptions == NULL || inOptions->version == 0,
        "exception_TransitionWindowWithOptions_InvalidOptionsVersion", paramErr);
    return (request.ShowsOrHides() ? ShowOrHide : MoveOrResize)(data, request, inRect, inOptions);
}

}

OSStatus TransitionWindowWithOptions(WindowRef inWindow, WindowTransitionEffect inEffect,
    WindowTransitionAction inAction, const PxRect* inBounds, Boolean inAsync, const TransitionWindowOptions* inOptions)
try {
    Rect bounds {};
    return Dispatch(inWindow, inEffect, inAsync ? inAction | kAsyncTransitionBit : inAction,
        inBounds != nullptr ? PxRectToSkRect(inBounds, &bounds) : nullptr, inOptions);
}
PX_CATCH(memFullErr)

OSStatus TransitionWindow(
    WindowRef inWindow, WindowTransitionEffect inEffect, WindowTransitionAction inAction, const Rect* inRect)
try {
    return Dispatch(inWindow, inEffect, inAction, inRect, nullptr);
}
PX_CATCH(memFullErr)

OSStatus TransitionWindowAndParent(WindowRef inWindow, WindowRef inParent, WindowTransitionEffect inEffect,
    WindowTransitionAction inAction, const Rect* inRect)
try {
    const TransitionWindowOptions options { 0, 0, inParent, nullptr };
    return Dispatch(inWindow, inEffect, inAction, inRect, &options);
}
PX_CATCH(memFullErr)

OSStatus TransitionWindowAndParentCallback(WindowRef inWindow, TransitionWindowProc inWindowProc, void* inParentWindow,
    void* inRefCon, WindowTransitionEffect inEffect, WindowTransitionAction inAction, const Rect* inRect)
try {
    const TransitionRequest request(inEffect, inAction);
    PX_REQUIRE(IsValidWindowPtr(inWindow), "exception_TransitionWindowAndParent_InvalidWindow", errInvalidWindowRef);
    PX_REQUIRE(inParentWindow != NULL, "exception_TransitionWindowAndParent_InvalidParentWindow", paramErr);
    PX_REQUIRE(inEffect == kWindowSheetTransitionEffect, "exception_TransitionWindowAndParent_InvalidEffect", paramErr);
    PX_REQUIRE(request.ShowsOrHides(), "exception_TransitionWindowAndParent_InvalidAction", paramErr);
    return SheetTransition(inWindow, { inWindowProc, inParentWindow, inRefCon }, request, inRect);
}
PX_CATCH(memFullErr)
