// The window header: the band at the top of a window's content, plain or in the look of a list's header.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindWindowHeader = 'whed',
    kControlWindowHeaderIsListHeaderTag = 'islh', ///< Boolean. Setting it takes effect at the next drawing.
};

/// Makes a visible header that the window owns. The window may be null.
PLEXA_EXPORT OSStatus CreateWindowHeaderControl(
    WindowRef inWindow, const Rect* inBounds, Boolean inIsListHeader, ControlRef* outControl);

PX_END_C
