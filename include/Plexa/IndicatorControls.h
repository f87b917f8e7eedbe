// The standard controls that show a value in a range.
//
// Each Create call makes a visible control that the window owns. The window may be null.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

/// With live tracking the procedure, which may be null, is called as the thumb moves.
PLEXA_EXPORT OSStatus CreateScrollBarControl(WindowRef inWindow, const Rect* inBounds, SInt32 inValue, SInt32 inMinimum,
    SInt32 inMaximum, SInt32 inViewSize, Boolean inLiveTracking, ControlActionUPP inLiveTrackingProc,
    ControlRef* outControl);

typedef UInt16 ControlSliderOrientation;
enum PX_TYPED(ControlSliderOrientation) {
    kControlSliderPointsDownOrRight = 0,
    kControlSliderPointsUpOrLeft = 1,
    kControlSliderDoesNotPoint = 2,
};
PLEXA_EXPORT OSStatus CreateSliderControl(WindowRef inWindow, const Rect* inBounds, SInt32 inValue, SInt32 inMinimum,
    SInt32 inMaximum, ControlSliderOrientation inOrientation, UInt16 inTickMarks, Boolean inLiveTracking,
    ControlActionUPP inLiveTrackingProc, ControlRef* outControl);

PLEXA_EXPORT OSStatus CreateLittleArrowsControl(WindowRef inWindow, const Rect* inBounds, SInt32 inValue,
    SInt32 inMinimum, SInt32 inMaximum, SInt32 inIncrement, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateProgressBarControl(WindowRef inWindow, const Rect* inBounds, SInt32 inValue,
    SInt32 inMinimum, SInt32 inMaximum, Boolean inIndeterminate, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateRelevanceBarControl(WindowRef inWindow, const Rect* inBounds, SInt32 inValue,
    SInt32 inMinimum, SInt32 inMaximum, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateChasingArrowsControl(WindowRef inWindow, const Rect* inBounds, ControlRef* outControl);

PX_END_C
