// The arrow that marks something as having a menu. It takes no clicks.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

typedef UInt16 ControlPopupArrowOrientation;
enum PX_TYPED(ControlPopupArrowOrientation) {
    kControlPopupArrowOrientationEast = 0,
    kControlPopupArrowOrientationWest = 1,
    kControlPopupArrowOrientationNorth = 2,
    kControlPopupArrowOrientationSouth = 3,
};

typedef UInt16 ControlPopupArrowSize;
enum PX_TYPED(ControlPopupArrowSize) {
    kControlPopupArrowSizeNormal = 0,
    kControlPopupArrowSizeSmall = 1,
};

enum PX_TYPED(OSType) {
    kControlKindPopupArrow = 'parr',
};

/// Makes a visible arrow that the window owns. The window may be null.
PLEXA_EXPORT OSStatus CreatePopupArrowControl(WindowRef inWindow, const Rect* inBounds,
    ControlPopupArrowOrientation inOrientation, ControlPopupArrowSize inSize, ControlRef* outControl);

PX_END_C
