// The clock, which shows and edits a date or a time.
//
// The Create call makes a visible control that the window owns. The window may be null.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

typedef UInt16 ControlClockType;
typedef UInt32 ControlClockFlags;
PLEXA_EXPORT OSStatus CreateClockControl(WindowRef inWindow, const Rect* inBounds, ControlClockType inType,
    ControlClockFlags inFlags, ControlRef* outControl);

PX_END_C
