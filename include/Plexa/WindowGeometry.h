// Where a window is: its bounds, and moving, resizing, zooming, collapsing and placing it. Coordinates are global.
#pragma once

#include <Platform/SketchaTypes.h>
#include <Plexa/WindowTypes.h>

PX_BEGIN_C

PLEXA_EXPORT OSStatus GetWindowBounds(WindowRef inWindow, WindowRegionCode inRegionCode, Rect* outBounds);

/// Moves and resizes by the structure or by the content, with the bounds events.
PLEXA_EXPORT OSStatus SetWindowBounds(WindowRef inWindow, WindowRegionCode inRegionCode, const Rect* inBounds);

/// Fills the caller's region; errWindowRegionCodeInvalid when the definition does not know the code.
PLEXA_EXPORT OSStatus GetWindowRegion(WindowRef inWindow, WindowRegionCode inRegionCode, RgnHandle ioRegion);

/// The thickness of the frame on each side.
PLEXA_EXPORT OSStatus GetWindowStructureWidths(WindowRef inWindow, Rect* outWidths);

/// Moves the top left of the content, or of the structure.
PLEXA_EXPORT void MoveWindow(WindowRef inWindow, SInt16 inH, SInt16 inV, Boolean inFront);
PLEXA_EXPORT OSStatus MoveWindowStructure(WindowRef inWindow, SInt16 inH, SInt16 inV);

PLEXA_EXPORT void SizeWindow(WindowRef inWindow, SInt16 inWidth, SInt16 inHeight, Boolean inUpdate);

/// Limits of the content's size. Either size may be left NULL.
PLEXA_EXPORT OSStatus SetWindowResizeLimits(WindowRef inWindow, const PxSize* inMinLimits, const PxSize* inMaxLimits);
PLEXA_EXPORT OSStatus GetWindowResizeLimits(WindowRef inWindow, PxSize* outMinLimits, PxSize* outMaxLimits);

/// Lets the user drag the window until the button is released. The limit may be NULL.
PLEXA_EXPORT void DragWindow(WindowRef inWindow, Point inStart, const Rect* inLimit);

/// Lets the user resize the window; false when cancelled. The constraints hold the least size at the top left
/// and the greatest at the bottom right. Both rectangles may be NULL.
PLEXA_EXPORT Boolean ResizeWindow(WindowRef inWindow, Point inStart, const Rect* inConstraints, Rect* outNewContent);

/// Tracks a resize without making it. The new height is in the high half; 0 when cancelled.
PLEXA_EXPORT SInt32 GrowWindow(WindowRef inWindow, Point inStart, const Rect* inConstraints);

/// Zoom to the user state (inZoomIn) or the standard state (inZoomOut).
PLEXA_EXPORT void ZoomWindow(WindowRef inWindow, WindowPartCode inPart, Boolean inFront);
PLEXA_EXPORT OSStatus ZoomWindowIdeal(WindowRef inWindow, WindowPartCode inPart, Point* ioIdealSize);

PLEXA_EXPORT Boolean IsWindowInStandardState(WindowRef inWindow, const Point* inIdealSize, Rect* outIdealStandardState);
PLEXA_EXPORT OSStatus GetWindowIdealUserState(WindowRef inWindow, Rect* outUserState);
PLEXA_EXPORT OSStatus SetWindowIdealUserState(WindowRef inWindow, const Rect* inUserState);
PLEXA_EXPORT Rect* GetWindowStandardState(WindowRef inWindow, Rect* outRect);
PLEXA_EXPORT OSStatus SetWindowStandardState(WindowRef inWindow, const Rect* inRect);
PLEXA_EXPORT Rect* GetWindowUserState(WindowRef inWindow, Rect* outRect);
PLEXA_EXPORT OSStatus SetWindowUserState(WindowRef inWindow, const Rect* inRect);

/// Minimise to the launcher bar, or restore from it.
PLEXA_EXPORT OSStatus CollapseWindow(WindowRef inWindow, Boolean inCollapse);
PLEXA_EXPORT OSStatus CollapseAllWindows(Boolean inCollapse);

PLEXA_EXPORT Boolean IsWindowCollapsable(WindowRef inWindow);
PLEXA_EXPORT Boolean IsWindowCollapsed(WindowRef inWindow);

typedef UInt32 WindowPositionMethod;
enum PX_TYPED(WindowPositionMethod) {
    kWindowCenterOnMainScreen = 1,
    kWindowCenterOnParentWindow = 2,
    kWindowCenterOnParentWindowScreen = 3,
    kWindowCascadeOnMainScreen = 4,
    kWindowCascadeOnParentWindow = 5,
    kWindowCascadeOnParentWindowScreen = 6,
    kWindowAlertPositionOnMainScreen = 7,
    kWindowAlertPositionOnParentWindow = 8,
    kWindowAlertPositionOnParentWindowScreen = 9,
    kWindowCascadeStartAtParentWindowScreen = 10,
};

/// The parent may be NULL where the method needs none.
PLEXA_EXPORT OSStatus RepositionWindow(WindowRef inWindow, WindowRef inParentWindow, WindowPositionMethod inMethod);

typedef UInt32 WindowConstrainOptions;
enum PX_TYPED(WindowConstrainOptions) {
    kWindowConstrainMayResize = 1u << 0,
    kWindowConstrainMoveRegardlessOfFit = 1u << 1,
    kWindowConstrainAllowPartial = 1u << 2,
    kWindowConstrainCalcOnly = 1u << 3,
    kWindowConstrainUseTransitionWindow = 1u << 4,
    kWindowConstrainIncludeGrowRegion = 1u << 5,
    kWindowConstrainMoveMinimum = 1u << 6,
    kWindowConstrainUseSpecifiedMinimum =
        kWindowConstrainMoveMinimum | 1u << 7, ///< Taken from the top left of outStructure.
};

/// Moves, and perhaps resizes, a window so that a region of it is on the screen. Both rectangles may be NULL.
PLEXA_EXPORT OSStatus ConstrainWindowToScreen(WindowRef inWindow, WindowRegionCode inRegionCode,
    WindowConstrainOptions inOptions, const Rect* inScreenRect, Rect* outStructure);

/// A screen less the menu bar and the launcher bar. NULL is the main screen.
PLEXA_EXPORT OSStatus GetAvailableWindowPositioningBounds(GDHandle inDevice, Rect* outAvailable);
PLEXA_EXPORT OSStatus GetAvailableWindowPositioningRegion(GDHandle inDevice, RgnHandle ioRegion);

/// The screen that holds most of a region of the window. Either output may be NULL.
PLEXA_EXPORT OSStatus GetWindowGreatestAreaDevice(
    WindowRef inWindow, WindowRegionCode inRegionCode, GDHandle* outDevice, Rect* outDeviceRect);

enum PX_TYPED(SInt16) {
    noConstraint = 0,
    hAxisOnly = 1,
    vAxisOnly = 2,
};

enum PX_TYPED(SInt32) {
    kMouseUpOutOfSlop = (SInt32)0x80008000,
};

typedef void (*DragGrayRgnProcPtr)(void);
typedef DragGrayRgnProcPtr DragGrayRgnUPP;

PLEXA_EXPORT DragGrayRgnUPP NewDragGrayRgnUPP(DragGrayRgnProcPtr inProc);
PLEXA_EXPORT void DisposeDragGrayRgnUPP(DragGrayRgnUPP inUPP);
PLEXA_EXPORT void InvokeDragGrayRgnUPP(DragGrayRgnUPP inUPP);

/// Drag a region's outline in the current port. The offset has `v` in the high half, or is kMouseUpOutOfSlop.
PLEXA_EXPORT SInt32 DragGrayRgn(
    RgnHandle inRegion, Point inStart, const Rect* inLimit, const Rect* inSlop, SInt16 inAxis, DragGrayRgnUPP inAction);
PLEXA_EXPORT SInt32 DragTheRgn(
    RgnHandle inRegion, Point inStart, const Rect* inLimit, const Rect* inSlop, SInt16 inAxis, DragGrayRgnUPP inAction);

PX_END_C
