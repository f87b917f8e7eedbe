// The separator: a line across its bounds, horizontal when they are wider than high, else vertical.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindSeparator = 'sepa',
};

/// Makes a visible separator that the window owns. The window may be null.
PLEXA_EXPORT OSStatus CreateSeparatorControl(WindowRef inWindow, const Rect* inBounds, ControlRef* outControl);

PX_END_C
