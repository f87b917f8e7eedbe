// The effects that need no parent window, and the slide that sheets use for theirs.
#pragma once

#include "Windows/Animation/Transition.h"

#include <functional>

/// Takes a window's structure to new bounds.
class BoundsTransition : public Transition {
public:
    /// Without a duration in the request, it lasts as long as the farthest edge needs.
    BoundsTransition(const WindowCallbackInfo& inWindow, const TransitionRequest& inRequest, const Rect& inEndBounds);

protected:
    void Step(float inProgress) override;

private:
    const Rect fStartBounds;
    const Rect fEndBounds;
};

/// Without a rectangle, the outlines zoom from or to the window's centre.
OSStatus ZoomTransition(WindowData* inWindow, const TransitionRequest& inRequest, const Rect* inRect);
OSStatus FadeTransition(WindowData* inWindow, const TransitionRequest& inRequest);
OSStatus SwirlaTransition(WindowData* inWindow, const TransitionRequest& inRequest, const Rect& inIconBounds);
OSStatus MoveResizeTransition(WindowData* inWindow, const TransitionRequest& inRequest, const Rect& inBounds);

/// Hides a window where it is in the list, and passes the activation on.
OSStatus HideWithoutZOrderChange(WindowData* inWindow);

/// Makes a change that takes no time, between the two events of a transition.
OSStatus TransitionAtOnce(
    WindowData* inWindow, const TransitionRequest& inRequest, const std::function<void()>& inChange);
