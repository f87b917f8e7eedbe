// The settings of the views that make up a window's frame.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

/// Rounds the bottom corners of a metal window, or makes them square. paramErr unless it has the standard frame view.
PLEXA_EXPORT OSStatus SetWindowHasRoundedCorners(WindowRef inWindow, Boolean inHasRoundedCorners);

/// Whether a grow box lets what lies behind it show. Any other view gives paramErr, or false.
PLEXA_EXPORT OSStatus PxGrowBoxViewSetTransparent(PxViewRef inView, Boolean inTransparent);
PLEXA_EXPORT Boolean PxGrowBoxViewIsTransparent(PxViewRef inView);

PX_END_C
