// Moving points, sizes and rectangles between the coordinate spaces of screens, windows and views.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

/// Any other value is taken for screen pixels.
typedef UInt32 PxCoordinateSpace;
enum PX_TYPED(PxCoordinateSpace) {
    kPxSpaceDevice = 1, ///< The screen in points, as window bounds are given.
    kPxSpacePixel = 2,  ///< The screen in pixels.
    kPxSpaceWindow = 3, ///< From the top left of a window's structure; the object is the WindowRef.
    kPxSpaceView = 4,   ///< A view's own coordinates; the object is the PxViewRef.
};

/// Pixels per point: the preference "OrvelDisplayScaleFactor" as it was at the first call, or 1.
PLEXA_EXPORT float PxGetScaleFactor(void);

/// These convert in place. An object is needed only for window and view space.
PLEXA_EXPORT void PxPointConvert(PxPoint* ioPoint, PxCoordinateSpace inSourceSpace, void* inSourceObject,
    PxCoordinateSpace inDestSpace, void* inDestObject);
PLEXA_EXPORT void PxRectConvert(PxRect* ioRect, PxCoordinateSpace inSourceSpace, void* inSourceObject,
    PxCoordinateSpace inDestSpace, void* inDestObject);
PLEXA_EXPORT void PxSizeConvert(PxSize* ioSize, PxCoordinateSpace inSourceSpace, void* inSourceObject,
    PxCoordinateSpace inDestSpace, void* inDestObject);

PX_END_C
