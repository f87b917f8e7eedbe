// Making windows and reading and changing their state. A call given something that is no window answers
// errInvalidWindowRef, or an empty result where it has no status.
#pragma once

#include <Platform/DwGeometry.h>
#include <Platform/SketchaPictures.h>
#include <Platform/SketchaTypes.h>
#include <Plexa/WindowTypes.h>

PX_BEGIN_C

/// Makes a hidden window in front of its class; the caller disposes of it. The bounds are global.
PLEXA_EXPORT OSStatus CreateNewWindow(
    WindowClass inClass, WindowAttributes inAttributes, const Rect* inContentBounds, WindowRef* outWindow);

/// The classic ways to make a window, from arguments or a 'WIND' resource. NULL on failure; the storage must be NULL.
PLEXA_EXPORT WindowRef NewCWindow(void* inStorage, const Rect* inBounds, ConstStr255Param inTitle, Boolean inVisible,
    SInt16 inProcID, WindowRef inBehind, Boolean inHasCloseBox, PxRefCon inRefCon);
PLEXA_EXPORT WindowRef NewWindow(void* inStorage, const Rect* inBounds, ConstStr255Param inTitle, Boolean inVisible,
    SInt16 inProcID, WindowRef inBehind, Boolean inHasCloseBox, PxRefCon inRefCon);
PLEXA_EXPORT WindowRef GetNewCWindow(SInt16 inResID, void* inStorage, WindowRef inBehind);
PLEXA_EXPORT WindowRef GetNewWindow(SInt16 inResID, void* inStorage, WindowRef inBehind);

/// Stores a window's description, and makes a hidden window from one or from a 'wind' resource.
PLEXA_EXPORT OSStatus StoreWindowIntoCollection(WindowRef inWindow, Collection ioCollection);
PLEXA_EXPORT OSStatus CreateWindowFromCollection(Collection inCollection, WindowRef* outWindow);
PLEXA_EXPORT OSStatus CreateWindowFromResource(SInt16 inResID, WindowRef* outWindow);

/// Add a reference.
PLEXA_EXPORT OSStatus RetainWindow(WindowRef inWindow);
PLEXA_EXPORT OSStatus CloneWindow(WindowRef inWindow);

/// Drop a reference; the last one closes the window.
PLEXA_EXPORT OSStatus ReleaseWindow(WindowRef inWindow);
PLEXA_EXPORT void DisposeWindow(WindowRef inWindow);

PLEXA_EXPORT OSStatus GetWindowOwnerCount(WindowRef inWindow, ItemCount* outCount);
PLEXA_EXPORT ItemCount GetWindowRetainCount(WindowRef inWindow);

/// Whether a reference names a live window. It makes no report.
PLEXA_EXPORT Boolean IsValidWindowPtr(WindowRef inWindow);

/// The window's event target, borrowed.
PLEXA_EXPORT EventTargetRef GetWindowEventTarget(WindowRef inWindow);

PLEXA_EXPORT OSStatus GetWindowClass(WindowRef inWindow, WindowClass* outClass);

/// The class that a window looks like, judged by its features.
PLEXA_EXPORT OSStatus GetWindowVisualClass(WindowRef inWindow, WindowClass* outClass);

/// Changes how a window is ordered and activated, but not its look.
PLEXA_EXPORT OSStatus SetWindowClass(WindowRef inWindow, WindowClass inClass);

/// Changes the look as well. paramErr unless both classes are document, floating, utility or movable modal.
PLEXA_EXPORT OSStatus PxWindowChangeClass(WindowRef inWindow, WindowClass inClass);

PLEXA_EXPORT Boolean IsValidWindowClass(WindowClass inClass);
PLEXA_EXPORT WindowAttributes GetAvailableWindowAttributes(WindowClass inClass);
PLEXA_EXPORT OSStatus GetWindowAttributes(WindowRef inWindow, WindowAttributes* outAttributes);

/// Compositing and the scaling attributes cannot be changed: windowAttributeImmutableErr.
PLEXA_EXPORT OSStatus ChangeWindowAttributes(WindowRef inWindow, WindowAttributes inSet, WindowAttributes inClear);

PLEXA_EXPORT OSStatus GetWindowFeatures(WindowRef inWindow, UInt32* outFeatures);
PLEXA_EXPORT OSStatus PxWindowChangeFeatures(WindowRef inWindow, UInt64 inSet, UInt64 inClear);
PLEXA_EXPORT OSStatus PxWindowGetAvailability(WindowRef inWindow, PxWindowAvailability* outAvailability);
PLEXA_EXPORT OSStatus PxWindowChangeAvailability(
    WindowRef inWindow, PxWindowAvailability inSet, PxWindowAvailability inClear);

/// The scale factor may be left NULL.
PLEXA_EXPORT OSStatus PxWindowGetScaleMode(WindowRef inWindow, PxWindowScaleMode* outMode, float* outScaleFactor);

/// Show or hide a window and let the activation follow: the window keeps its place in the window list, where a new
/// window stands in front of those made before it, and the frontmost shown window becomes the active one. So a
/// window made first and shown last stays behind the others; SelectWindow brings a window to the front and
/// activates it.
PLEXA_EXPORT void ShowWindow(WindowRef inWindow);
PLEXA_EXPORT void HideWindow(WindowRef inWindow);

/// Shows or hides a window and leaves the activation alone.
PLEXA_EXPORT OSStatus ShowHide(WindowRef inWindow, Boolean inShow);

PLEXA_EXPORT Boolean IsWindowVisible(WindowRef inWindow);

/// As IsWindowVisible, and tells why a shown window is off the screen. The reasons may be left NULL.
PLEXA_EXPORT Boolean IsWindowLatentVisible(WindowRef inWindow, WindowLatentVisibility* outLatentVisible);

PLEXA_EXPORT OSStatus SetWindowTitleWithKyString(WindowRef inWindow, KyStringRef inTitle);

/// The caller releases the title, which is empty when the window has none.
PLEXA_EXPORT OSStatus CopyWindowTitleAsKyString(WindowRef inWindow, KyStringRef* outTitle);

PLEXA_EXPORT OSStatus SetWTitle(WindowRef inWindow, ConstStr255Param inTitle);
PLEXA_EXPORT void GetWTitle(WindowRef inWindow, Str255 outTitle);
PLEXA_EXPORT OSStatus GetWindowTitleLength(WindowRef inWindow, UInt32* outLength);

/// The title that the Window menu and the launcher bar show in place of the window's own; NULL for none.
PLEXA_EXPORT OSStatus SetWindowAlternateTitle(WindowRef inWindow, KyStringRef inTitle);
PLEXA_EXPORT OSStatus CopyWindowAlternateTitle(WindowRef inWindow, KyStringRef* outTitle);

/// Marks the window's document as having unsaved changes, which its close box shows.
PLEXA_EXPORT OSStatus SetWindowModified(WindowRef inWindow, Boolean inModified);
PLEXA_EXPORT Boolean IsWindowModified(WindowRef inWindow);
PLEXA_EXPORT Boolean DoesWindowCloseBoxShowModified(WindowRef inWindow);

/// The part and the window under a global point. The window may be left NULL.
PLEXA_EXPORT WindowPartCode FindWindow(Point inPoint, WindowRef* outWindow);
PLEXA_EXPORT WindowPartCode GlobalFindWindow(Point inPoint, WindowRef* outWindow);

/// As FindWindow, among the windows of one class; errWindowNotFound when there is none.
PLEXA_EXPORT OSStatus FindWindowOfClass(
    const Point* inWhere, WindowClass inClass, WindowRef* outWindow, WindowPartCode* outPart);

/// Follow a press on a frame button; true when it was released inside.
PLEXA_EXPORT Boolean TrackBox(WindowRef inWindow, Point inPoint, WindowPartCode inPart);
PLEXA_EXPORT Boolean TrackGoAway(WindowRef inWindow, Point inPoint);

/// The frame button that is drawn pressed, or wNoHit.
PLEXA_EXPORT OSStatus GetWindowWidgetHilite(WindowRef inWindow, WindowDefPartCode* outHilite);

PLEXA_EXPORT void HiliteWindow(WindowRef inWindow, Boolean inHighlight);
PLEXA_EXPORT Boolean IsWindowHilited(WindowRef inWindow);
PLEXA_EXPORT OSStatus HiliteWindowFrameForDrag(WindowRef inWindow, Boolean inHilited);
PLEXA_EXPORT void DrawGrowIcon(WindowRef inWindow);

/// The point pinned into the rectangle, with `v` in the high half.
PLEXA_EXPORT SInt32 PinRect(const Rect* inRect, Point inPoint);

/// The ports of the content and of the whole frame, borrowed.
PLEXA_EXPORT CGrafPtr GetWindowPort(WindowRef inWindow);
PLEXA_EXPORT CGrafPtr GetWindowStructurePort(WindowRef inWindow);

PLEXA_EXPORT void SetPortWindowPort(WindowRef inWindow);
PLEXA_EXPORT Rect* GetWindowPortBounds(WindowRef inWindow, Rect* outBounds);
PLEXA_EXPORT WindowRef GetWindowFromPort(CGrafPtr inPort);

/// Another port on the window's content; the caller disposes of it.
PLEXA_EXPORT CGrafPtr CreatePortForWindow(WindowRef inWindow);

/// The port that stands for the desktop, borrowed.
PLEXA_EXPORT void GetWMgrPort(GrafPtr* outPort);
PLEXA_EXPORT void GetCWMgrPort(CGrafPtr* outPort);

/// Puts what was drawn on the screen now.
PLEXA_EXPORT OSStatus PxWindowFlush(WindowRef inWindow);

/// Hold screen updates back, and let them through again. The calls nest.
PLEXA_EXPORT OSStatus DisableScreenUpdates(void);
PLEXA_EXPORT OSStatus EnableScreenUpdates(void);

enum PX_TYPED(SInt16) {
    kDialogWindowKind = 2,
    kApplicationWindowKind = 8,
};

PLEXA_EXPORT SInt16 GetWindowKind(WindowRef inWindow);
PLEXA_EXPORT void SetWindowKind(WindowRef inWindow, SInt16 inKind);
PLEXA_EXPORT PxRefCon GetWRefCon(WindowRef inWindow);
PLEXA_EXPORT void SetWRefCon(WindowRef inWindow, PxRefCon inRefCon);
PLEXA_EXPORT SInt16 GetWVariant(WindowRef inWindow);

/// A window with a picture draws it instead of getting update events. The window owns it.
PLEXA_EXPORT PicHandle GetWindowPic(WindowRef inWindow);
PLEXA_EXPORT void SetWindowPic(WindowRef inWindow, PicHandle inPicture);

PLEXA_EXPORT OSStatus SetWindowAlpha(WindowRef inWindow, float inAlpha);
PLEXA_EXPORT OSStatus GetWindowAlpha(WindowRef inWindow, float* outAlpha);
PLEXA_EXPORT OSStatus SetWindowTransform(WindowRef inWindow, const DwAffineTransform* inTransform);
PLEXA_EXPORT OSStatus GetWindowTransform(WindowRef inWindow, DwAffineTransform* outTransform);

/// Has the shadow made again from what the window now shows.
PLEXA_EXPORT OSStatus PxWindowInvalidateShadow(WindowRef inWindow);
PLEXA_EXPORT OSStatus InvalidateWindowShadow(WindowRef inWindow);

/// The window retains its toolbar; the getter lends it.
PLEXA_EXPORT OSStatus SetWindowToolbar(WindowRef inWindow, PxToolbarRef inToolbar);
PLEXA_EXPORT OSStatus GetWindowToolbar(WindowRef inWindow, PxToolbarRef* outToolbar);
PLEXA_EXPORT OSStatus ShowHideWindowToolbar(WindowRef inWindow, Boolean inShow, Boolean inAnimate);
PLEXA_EXPORT Boolean IsWindowToolbarVisible(WindowRef inWindow);

/// Makes the user focus follow the active window again.
#define kUserFocusAuto ((WindowRef)(intptr_t)-1)

/// The window that gets the keys and the commands.
PLEXA_EXPORT OSStatus SetUserFocusWindow(WindowRef inWindow);
PLEXA_EXPORT WindowRef GetUserFocusWindow(void);

enum PX_TYPED(OptionBits) {
    kWindowMenuIncludeRotate = 1u << 0,
};

/// Makes a Window menu that keeps its list of windows up to date; the caller releases it.
PLEXA_EXPORT OSStatus CreateStandardWindowMenu(OptionBits inOptions, MenuRef* outMenu);

/// All screens less the menu bar. The region belongs to the library.
PLEXA_EXPORT RgnHandle GetGrayRgn(void);

/// Translate between a window and the number of its server window.
PLEXA_EXPORT WindowRef GetWindowRefFromNativeWindow(UInt32 inServerWindow);
PLEXA_EXPORT UInt32 GetNativeWindowFromWindowRef(WindowRef inWindow);

/// Print to standard output.
PLEXA_EXPORT void DebugPrintWindow(WindowRef inWindow);
PLEXA_EXPORT void DebugPrintWindowList(void);

PX_END_C
