// The sheet effect, and where a sheet hangs on its parent.
#pragma once

#include "Windows/Animation/Transition.h"

/// A rectangle of that size that hangs, centred, from the top of a parent's alignment bounds.
Rect AlignedOnParent(const Rect& inAlignBounds, const Rect& inSheetBounds);

/// Unrolls a sheet or rolls it up. For a hide, the rectangle is where the parent goes meanwhile; it may be null.
OSStatus SheetTransition(
    WindowRef inSheet, const WindowCallbackInfo& inParent, const TransitionRequest& inRequest, const Rect* inRect);

/// Gives a sheet's structure a new size, and moves the parent if the screen has no room for that.
OSStatus ResizeSheetTransition(
    WindowData* inSheet, WindowRef inParent, const TransitionRequest& inRequest, Point inSize);

/// Lets go of the server's animation, which a sheet keeps from its show to its hide.
void ReleaseSheetTransition(WindowRef inSheet);
