// A window's background, its update region, and scrolling its pixels. Coordinates are those of the window's port.
#pragma once

#include <Platform/SketchaTypes.h>
#include <Plexa/WindowTypes.h>

PX_BEGIN_C

/// Add to the update region, or take from it.
PLEXA_EXPORT OSStatus InvalWindowRect(WindowRef inWindow, const Rect* inBounds);
PLEXA_EXPORT OSStatus InvalWindowRgn(WindowRef inWindow, RgnHandle inRegion);
PLEXA_EXPORT OSStatus ValidWindowRect(WindowRef inWindow, const Rect* inBounds);
PLEXA_EXPORT OSStatus ValidWindowRgn(WindowRef inWindow, RgnHandle inRegion);

PLEXA_EXPORT Boolean IsWindowUpdatePending(WindowRef inWindow);

/// Between these, drawing is limited to what was the update region.
PLEXA_EXPORT void BeginUpdate(WindowRef inWindow);
PLEXA_EXPORT void EndUpdate(WindowRef inWindow);

/// Recompute visible regions and repaint, for applications that manage windows by hand. The regions are global.
PLEXA_EXPORT void CalcVis(WindowRef inWindow);
PLEXA_EXPORT void CalcVisBehind(WindowRef inStartWindow, RgnHandle inClobbered);
PLEXA_EXPORT void ClipAbove(WindowRef inWindow);
PLEXA_EXPORT void PaintOne(WindowRef inWindow, RgnHandle inClobbered);
PLEXA_EXPORT void PaintBehind(WindowRef inStartWindow, RgnHandle inClobbered);

/// The background is a theme brush, a colour or a pattern.
PLEXA_EXPORT OSStatus SetThemeWindowBackground(WindowRef inWindow, ThemeBrush inBrush, Boolean inUpdate);
PLEXA_EXPORT OSStatus SetWindowContentColor(WindowRef inWindow, const RGBColor* inColor);
PLEXA_EXPORT OSStatus GetWindowContentColor(WindowRef inWindow, RGBColor* outColor);
PLEXA_EXPORT OSStatus SetWindowContentPattern(WindowRef inWindow, PixPatHandle inPattern);
PLEXA_EXPORT OSStatus GetWindowContentPattern(WindowRef inWindow, PixPatHandle ioPattern);

/// Give the current port the window's background, or the text colour that goes with it.
PLEXA_EXPORT OSStatus SetThemeBackgroundForWindow(WindowRef inWindow, SInt16 inDepth, Boolean inIsColorDevice);
PLEXA_EXPORT OSStatus SetThemeTextColorForWindow(
    WindowRef inWindow, Boolean inIsActive, SInt16 inDepth, Boolean inIsColorDevice);

PLEXA_EXPORT OSStatus EraseWindowRegion(WindowRef inWindow, RgnHandle inRegion);

/// Paints the background of a region, and puts what it left unpainted into the second.
typedef OSStatus (*WindowPaintProcPtr)(GDHandle inDevice, GrafPtr inPort, WindowRef inWindow,
    RgnHandle inClientPaintRgn, RgnHandle outSystemPaintRgn, void* inRefCon);
typedef WindowPaintProcPtr WindowPaintUPP;

PLEXA_EXPORT WindowPaintUPP NewWindowPaintUPP(WindowPaintProcPtr inProc);
PLEXA_EXPORT void DisposeWindowPaintUPP(WindowPaintUPP inUPP);
PLEXA_EXPORT OSStatus InvokeWindowPaintUPP(GDHandle inDevice, GrafPtr inPort, WindowRef inWindow,
    RgnHandle inClientPaintRgn, RgnHandle outSystemPaintRgn, void* inRefCon, WindowPaintUPP inUPP);

enum PX_TYPED(OptionBits) {
    kWindowPaintProcOptionsNone = 0,
};

/// NULL removes the procedure.
PLEXA_EXPORT OSStatus InstallWindowContentPaintProc(
    WindowRef inWindow, WindowPaintUPP inProc, OptionBits inOptions, void* inRefCon);

typedef UInt32 ScrollWindowOptions;
enum PX_TYPED(ScrollWindowOptions) {
    kScrollWindowNoOptions = 0,
    kScrollWindowInvalidate = 1u << 0,
    kScrollWindowEraseToPortBackground = 1u << 1,
};

/// Move pixels within an area. Without a region to receive it, what is uncovered is invalidated.
PLEXA_EXPORT OSStatus ScrollWindowRect(WindowRef inWindow, const Rect* inRect, SInt16 inH, SInt16 inV,
    ScrollWindowOptions inOptions, RgnHandle outUncovered);
PLEXA_EXPORT OSStatus ScrollWindowRegion(WindowRef inWindow, RgnHandle inRegion, SInt16 inH, SInt16 inV,
    ScrollWindowOptions inOptions, RgnHandle outUncovered);

PX_END_C
