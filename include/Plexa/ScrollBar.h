// The scroll bar: arrows, a track and a thumb whose length shows how much of the content is in view.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

/// It also has the value, the range, the view size and the size, which may be kControlSizeAuto.
enum PX_TYPED(OSType) {
    kControlKindScrollBar = 'sbar',
    kControlScrollBarShowsArrowsTag = 'arro', ///< Boolean.
};

/// Makes a visible scroll bar that the window owns. With live tracking the procedure, which may be null, is called
/// as the thumb moves; without it the procedure is ignored and a dragged thumb sets the value when it is let go.
PLEXA_EXPORT OSStatus CreateScrollBarControl(WindowRef inWindow, const Rect* inBounds, SInt32 inValue, SInt32 inMinimum,
    SInt32 inMaximum, SInt32 inViewSize, Boolean inLiveTracking, ControlActionUPP inLiveTrackingProc,
    ControlRef* outControl);

PX_END_C
