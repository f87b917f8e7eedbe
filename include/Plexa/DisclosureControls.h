// The button and the triangle that open (value 1) and close (value 0) a part of a window.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

/// Where the closed triangle points.
typedef UInt16 ControlDisclosureTriangleOrientation;
enum PX_TYPED(ControlDisclosureTriangleOrientation) {
    kControlDisclosureTrianglePointDefault = 0,
    kControlDisclosureTrianglePointRight = 1,
    kControlDisclosureTrianglePointLeft = 2,
};

enum PX_TYPED(OSType) {
    kControlKindDisclosureButton = 'disb',
    kControlKindDisclosureTriangle = 'dist',
    kControlTriangleLastValueTag = 'last', ///< UInt16.
};

/// These make a visible control that the window owns. The window and the title may be null.
PLEXA_EXPORT OSStatus CreateDisclosureButtonControl(
    WindowRef inWindow, const Rect* inBounds, SInt32 inValue, Boolean inAutoToggles, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateDisclosureTriangleControl(WindowRef inWindow, const Rect* inBounds,
    ControlDisclosureTriangleOrientation inOrientation, KyStringRef inTitle, SInt32 inValue, Boolean inDrawTitle,
    Boolean inAutoToggles, ControlRef* outControl);

/// A triangle whose last value is its value is drawn without turning.
PLEXA_EXPORT OSStatus SetDisclosureTriangleLastValue(ControlRef inTriangle, UInt16 inValue);

PX_END_C
