// The plainest view: it holds others and draws nothing.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

/// The caller releases the view.
PLEXA_EXPORT OSStatus _PxContainerViewCreate(const Rect* inBounds, ControlRef* outView);

/// A container that is a root, in the window unless that is NULL. The caller releases it.
PLEXA_EXPORT OSStatus _PxWindowViewCreate(WindowRef inWindow, ControlRef* outView);

/// A clip view in no window, with empty bounds: it scrolls its subviews inside a scroll view. The caller releases it.
PLEXA_EXPORT OSStatus _PxClipViewCreate(ControlRef* outControl);

PX_END_C
