// The window calls that are exported for sibling libraries.
#pragma once

#include <Plexa/WindowGroups.h>
#include <Plexa/Windows.h>

PX_BEGIN_C

enum PX_TYPED(UInt8) {
    kWindowNoShadow = 0,
    kWindowShadowWithoutRim = 1,
    kWindowShadowWithRim = 2,
};

enum PX_TYPED(UInt8) {
    kWindowFloatingShadow = 1,
    kWindowNormalShadow = 2,
    kWindowMenuShadow = 3,
};

PLEXA_EXPORT OSStatus _SetWindowShadow(WindowRef inWindow, UInt32 inStyle, UInt32 inWeight);
PLEXA_EXPORT OSStatus _GetWindowShadow(WindowRef inWindow, UInt32* outStyle, UInt32* outWeight);

/// Make a window around a server window that belongs to somebody else, and follow that window's changes.
PLEXA_EXPORT OSStatus _PxWindowCreateWithDwWindow(
    WindowClass inClass, WindowAttributes inAttributes, UInt32 inServerWindow, WindowRef* outWindow);
PLEXA_EXPORT OSStatus CreateWindowWithDwSWindow(
    WindowClass inClass, WindowAttributes inAttributes, SInt32 inServerWindow, WindowRef* outWindow);
PLEXA_EXPORT OSStatus SyncWindowToDwSWindow(WindowRef inWindow, SInt32 inServerWindow);
PLEXA_EXPORT OSStatus _SyncWindowWithDwAfterMove(WindowRef inWindow);

PLEXA_EXPORT WindowRef _NewCWindowPlusAttributes(const Rect* inBounds, ConstStr255Param inTitle, Boolean inVisible,
    SInt16 inProcID, WindowRef inBehind, Boolean inHasCloseBox, PxRefCon inRefCon, WindowAttributes inAttributes);

/// Whether any of the attributes is set.
PLEXA_EXPORT Boolean _TestWindowAttribute(WindowRef inWindow, WindowAttributes inMask);
PLEXA_EXPORT OSStatus _ChangeWindowFeatures(WindowRef inWindow, UInt32 inSet, UInt32 inClear);

/// Shows and hides several windows in one step of the server.
PLEXA_EXPORT OSStatus _ShowHideWindows(ItemCount inCount, const WindowRef* inWindows, const Boolean* inVisibilities);

/// The root view, the content view and the drawing context, borrowed and made on first use.
PLEXA_EXPORT ControlRef _GetWindowStructureControl(WindowRef inWindow);
PLEXA_EXPORT ControlRef _GetWindowContentControl(WindowRef inWindow);
PLEXA_EXPORT DwContextRef _GetWindowDwContext(WindowRef inWindow);
PLEXA_EXPORT void _PxWindowResetDwContext(WindowRef inWindow);

/// The part under a point in window coordinates.
PLEXA_EXPORT OSStatus _FindWindowPartHit(WindowRef inWindow, Point inWindowPoint, WindowPartCode* outPart);
PLEXA_EXPORT OSStatus _HiliteWindowWidget(WindowRef inWindow, WindowPartCode inPart, Boolean inHilite);

PLEXA_EXPORT OSStatus _SetWindowResizeLimits(WindowRef inWindow, const PxSize* inMinLimits, const PxSize* inMaxLimits);
PLEXA_EXPORT OSStatus _GetWindowResizeLimits(WindowRef inWindow, PxSize* outMinLimits, PxSize* outMaxLimits);
PLEXA_EXPORT OSStatus _SetWindowToolbar(WindowRef inWindow, PxToolbarRef inToolbar);
PLEXA_EXPORT OSStatus _GetWindowToolbar(WindowRef inWindow, PxToolbarRef* outToolbar);
PLEXA_EXPORT ControlRef _PxWindowGetToolbarView(WindowRef inWindow);
PLEXA_EXPORT ControlRef _PxWindowGetToolbarItemView(WindowRef inWindow, PxObjectRef inItem);

PLEXA_EXPORT Boolean _DoesWindowSupportAsyncDragging(WindowRef inWindow);
PLEXA_EXPORT Boolean _IsDesktopWindow(WindowRef inWindow);
PLEXA_EXPORT Boolean _IsWindowLiveResizing(WindowRef inWindow);
PLEXA_EXPORT Boolean _IsWindowTearingDown(WindowRef inWindow);
PLEXA_EXPORT WindowRef _GetNextWindowOnScreen(WindowRef inWindow);

/// Have the next flush compute these again.
PLEXA_EXPORT void _InvalidateWindowOpaqueRegion(WindowRef inWindow);
PLEXA_EXPORT void _InvalidateWindowDragRegion(WindowRef inWindow);
PLEXA_EXPORT void _PxWindowInvalidateHasOpenGLViewCache(WindowRef inWindow);

PLEXA_EXPORT OSStatus _SetWindowPrerendered(WindowRef inWindow, Boolean inPrerendered);
PLEXA_EXPORT Boolean _PxWindowRequireAutomaticShadowInvalidation(WindowRef inWindow);
PLEXA_EXPORT void _PxWindowSetNeedsSkPrepWhenDrawingViews(WindowRef inWindow, Boolean inNeeds);
PLEXA_EXPORT Boolean _PxWindowGetNeedsSkPrepWhenDrawingViews(WindowRef inWindow);
PLEXA_EXPORT OSStatus _PxWindowSetBackingStoreReleasedOnHide(WindowRef inWindow, Boolean inRelease);
PLEXA_EXPORT void _PxWindowSetCompleteRepaint(WindowRef inWindow, Boolean inComplete);
PLEXA_EXPORT Boolean _PxWindowGetCompleteRepaint(WindowRef inWindow);
PLEXA_EXPORT OSStatus _PxWindowSetAutoReleaseFocus(WindowRef inWindow, Boolean inRelease);
PLEXA_EXPORT Boolean _PxWindowAutoReleasesFocus(WindowRef inWindow);

/// A window may override the user's choice of whether Tab visits every control.
PLEXA_EXPORT OSStatus _SetWindowFullTabbingOverride(WindowRef inWindow, Boolean inEnabled);
PLEXA_EXPORT OSStatus _ClearWindowFullTabbingOverride(WindowRef inWindow);
PLEXA_EXPORT Boolean _IsFullTabbingEnabledForWindow(WindowRef inWindow);

/// Asks for a window to be selected as a click on the part would.
PLEXA_EXPORT OSStatus _RequestWindowSelection(WindowRef inWindow, WindowPartCode inPart, UInt32 inModifiers);
PLEXA_EXPORT OSStatus _ReorderWindowsTogether(WindowRef inFirstWindow, WindowRef inLastWindow);
PLEXA_EXPORT void _SetBestFrontPlatformWindow(void);
PLEXA_EXPORT void _ActivateWindowGroups(void);
PLEXA_EXPORT void _DeactivateWindowGroups(void);

enum PX_TYPED(OptionBits) {
    kRotateFloatingWindows = 1u << 0,
    kRotateWindowsBackward = 1u << 1,
    kRotateWindowsReportOnly = 1u << 2,
};

/// Selects the next window of the cycle and hands it out.
PLEXA_EXPORT OSStatus _RotateWindows(WindowRef inActiveWindow, OptionBits inOptions, WindowRef* outRotatedWindow);
PLEXA_EXPORT OSStatus _RotateWindow(WindowRef inWindow);
PLEXA_EXPORT ItemCount _CountRotatableWindows(OptionBits inOptions);

/// The outermost enclosing group with these attributes and, when one is given, this name.
PLEXA_EXPORT WindowGroupRef _FindContainingWindowGroup(
    WindowRef inWindow, KyStringRef inGroupName, UInt32 inAttributes);

/// As ChangeWindowGroupAttributes, but it may also change the bits that the library keeps for itself.
PLEXA_EXPORT OSStatus ChangeWindowGroupSystemAttributes(
    WindowGroupRef inGroup, WindowGroupAttributes inSet, WindowGroupAttributes inClear);

/// Note that a window joins a temporary common group, and undo that.
PLEXA_EXPORT OSStatus _SetParentGroupProperty(WindowRef inParentWindow);
PLEXA_EXPORT OSStatus _ReduceWindowGroup(WindowRef inWindow);

PLEXA_EXPORT OSStatus _FlushWindow(WindowRef inWindow);
PLEXA_EXPORT SInt32 _GetWindowLevel(WindowRef inWindow);
PLEXA_EXPORT OSStatus _SetWindowLevel(WindowRef inWindow, SInt32 inLevel);
PLEXA_EXPORT SInt32 _GetWindowDepth(WindowRef inWindow);
PLEXA_EXPORT OSStatus _PxWindowSetPlatformTag(WindowRef inWindow, UInt32 inTag);
PLEXA_EXPORT OSStatus _PxWindowClearPlatformTag(WindowRef inWindow, UInt32 inTag);
PLEXA_EXPORT OSStatus _SetWindowDwOrderingEnabled(WindowRef inWindow, Boolean inEnabled);

/// Prints the server's list of the windows on the screen to standard output.
PLEXA_EXPORT void DebugPrintPlatformWindowList(void);

/// As SetWindowBounds, with attributes for the bounds events.
PLEXA_EXPORT OSStatus _SetWindowBoundsWithOptions(
    WindowRef inWindow, WindowRegionCode inRegionCode, const Rect* inBounds, UInt32 inAttributes);
PLEXA_EXPORT Boolean _PxWindowIsCollapsingAllowed(void);
PLEXA_EXPORT OSStatus _ReshapeWindowAndPaintAll(WindowRef inWindow, Boolean inKeepTopLeft);
PLEXA_EXPORT OSStatus _InvalidateWindowStructure(WindowRef inWindow);
PLEXA_EXPORT OSStatus _DrawWindowContents(WindowRef inWindow);
PLEXA_EXPORT OSStatus _GetWindowThemeBrush(WindowRef inWindow, ThemeBrush* outBrush);
PLEXA_EXPORT OSStatus _PxWindowSetContentColor(WindowRef inWindow, DwColorRef inColor);

PX_END_C
