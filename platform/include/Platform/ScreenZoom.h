// The screen magnifier, which follows the keyboard focus. This platform has none.
#pragma once

#include <Platform/DwGeometry.h>

PX_BEGIN_C

typedef UInt32 UAZoomFocusType;
enum PX_TYPED(UAZoomFocusType) {
    kUAZoomFocusMenuTitle = 1,
    kUAZoomFocusMenuItem = 2,
};

/// Whether the screen is magnified.
PLEXA_EXPORT Boolean _UAZoomingEnabled(void);

/// Asks for a global rectangle to be kept in view; unimpErr without a magnifier.
PLEXA_EXPORT OSStatus _UAZoomFocusChange(const DwRect* inFocus, UAZoomFocusType inType);

PX_END_C
