// The little arrows beside a number field. They keep a value and a step for their client and never change the value
// themselves: the control's action procedure is called with the upper or the lower arrow and does the stepping.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

typedef ControlPartCode ControlLittleArrowsPart;
enum PX_TYPED(ControlLittleArrowsPart) {
    kControlLittleArrowsUpPart = 20,
    kControlLittleArrowsDownPart = 21,
};

enum PX_TYPED(OSType) {
    kControlKindLittleArrows = 'larr',
    kControlLittleArrowsIncrementValueTag = 'incr', ///< SInt32: the step that the client is to take.
};

/// Makes visible little arrows that the window owns.
PLEXA_EXPORT OSStatus CreateLittleArrowsControl(WindowRef inWindow, const Rect* inBounds, SInt32 inValue,
    SInt32 inMinimum, SInt32 inMaximum, SInt32 inIncrement, ControlRef* outControl);

PX_END_C
