// The progress bar, filled from the minimum to the value or, when indeterminate, moving without one; and the relevance
// bar, a small meter of a value. Progress bars animate while they show.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindProgressBar = 'prgb',
    kControlKindRelevanceBar = 'relb',
    kControlProgressBarIndeterminateTag = 'inde', ///< Boolean; a relevance bar refuses it.
    kControlProgressBarAnimatingTag = 'anim',     ///< Boolean; true at first.
};

/// Makes a visible bar that the window owns. The large size makes a progress bar thicker.
PLEXA_EXPORT OSStatus CreateProgressBarControl(WindowRef inWindow, const Rect* inBounds, SInt32 inValue,
    SInt32 inMinimum, SInt32 inMaximum, Boolean inIndeterminate, ControlRef* outControl);
/// A relevance bar lies across, whatever its shape.
PLEXA_EXPORT OSStatus CreateRelevanceBarControl(WindowRef inWindow, const Rect* inBounds, SInt32 inValue,
    SInt32 inMinimum, SInt32 inMaximum, ControlRef* outControl);

PX_END_C
