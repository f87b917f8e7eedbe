// The placard: a themed panel, as at the edge of a scrolling area, for status text or small views.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindPlacard = 'plac',
};

/// Makes a visible placard that the window owns. The window may be null.
PLEXA_EXPORT OSStatus CreatePlacardControl(WindowRef inWindow, const Rect* inBounds, ControlRef* outControl);

PX_END_C
