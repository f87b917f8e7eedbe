// The slider: a thumb on a track, with tick marks if asked for. A click in the track moves the thumb there.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

typedef UInt16 ControlSliderOrientation;
enum PX_TYPED(ControlSliderOrientation) {
    kControlSliderPointsDownOrRight = 0,
    kControlSliderPointsUpOrLeft = 1,
    kControlSliderDoesNotPoint = 2, ///< Such a slider has no tick marks.
};

enum PX_TYPED(OSType) {
    kControlKindSlider = 'sldr',
};

/// Makes a visible slider that the window owns. A vertical slider grows upward. Only a slider with live tracking takes
/// the keyboard focus; the procedure, which may be null, is called as the thumb moves.
PLEXA_EXPORT OSStatus CreateSliderControl(WindowRef inWindow, const Rect* inBounds, SInt32 inValue, SInt32 inMinimum,
    SInt32 inMaximum, ControlSliderOrientation inOrientation, UInt16 inTickMarks, Boolean inLiveTracking,
    ControlActionUPP inLiveTrackingProc, ControlRef* outControl);

PX_END_C
