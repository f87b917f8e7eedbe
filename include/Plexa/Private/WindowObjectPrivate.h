// The lesser settings of a window, its launcher tile and its proxy, and the debugging aids, for sibling libraries.
#pragma once

#include <Platform/SketchaTypes.h>
#include <Plexa/ClassicEvents.h>
#include <Plexa/PxObject.h>
#include <Plexa/WindowTypes.h>

PX_BEGIN_C

/// Makes the desktop's port current and registers the class of the Window menu.
PLEXA_EXPORT void WindowsINITIALIZE(void);

/// A definition class whose frame is a line one pixel wide, borrowed.
PLEXA_EXPORT ToolboxObjectClassRef GetPlainWindowClass(void);

/// The port that stands for the desktop, borrowed.
PLEXA_EXPORT CGrafPtr GetDesktopPort(void);

/// A window event with the window as its direct object; the caller releases it.
PLEXA_EXPORT OSStatus CreateWindowEvent(UInt32 inKind, EventTime inWhen, WindowRef inWindow, EventRef* outEvent);

/// Fills in the next window that needs an update; false when there is none.
PLEXA_EXPORT Boolean CheckUpdate(EventRecord* outEvent);

/// Kept for older callers. The first two always answer false, and the third does nothing.
PLEXA_EXPORT Boolean CheckForNewUpdates(EventRecord* outEvent);
PLEXA_EXPORT Boolean GetNextWindowActivateEvent(WindowRef* outWindow, Boolean* outActivate, Boolean inPullEvent);
PLEXA_EXPORT void RecalculateAllWindowTitleWidths(void);

/// What a double click on a title bar does. Only minimising has any effect.
typedef SInt32 WindowDoubleClickAction;
enum PX_TYPED(WindowDoubleClickAction) {
    kWindowDoubleClickActionNone = 0,
    kWindowDoubleClickActionMinimize = 1,
    kWindowDoubleClickActionZoom = 3,
};

PLEXA_EXPORT void SetWindowDoubleClickAction(WindowDoubleClickAction inAction);
PLEXA_EXPORT WindowDoubleClickAction GetWindowDoubleClickAction(void);

/// Whether a narrow window keeps all its buttons. To be set while the window is hidden.
PLEXA_EXPORT OSStatus SetWindowGadgetDropThreshold(WindowRef inWindow, Boolean inZeroThreshold);
PLEXA_EXPORT OSStatus GetWindowGadgetDropThreshold(WindowRef inWindow, Boolean* outZeroThreshold);

/// A position that is remembered for the window. The getter answers whether there is one.
PLEXA_EXPORT OSStatus SetWindowLatentPosition(WindowRef inWindow, const PxPoint* inPosition);
PLEXA_EXPORT Boolean GetWindowLatentPosition(WindowRef inWindow, PxPoint* outPosition);
PLEXA_EXPORT OSStatus RemoveWindowLatentPosition(WindowRef inWindow);

/// The groups that a window owns, borrowed. The actual count may be left NULL.
PLEXA_EXPORT ItemCount CountWindowOwnedGroups(WindowRef inWindow);
PLEXA_EXPORT OSStatus GetWindowOwnedGroups(
    WindowRef inWindow, ItemCount inMaxCount, ItemCount* outActualCount, WindowGroupRef* ioGroups);

/// Pins a point into a rectangle, and says whether it moved.
PLEXA_EXPORT Boolean PinMouseToRect(const Rect* inRect, Point* ioPoint);

/// The window that an item of the Window menu stands for, or NULL.
PLEXA_EXPORT WindowRef GetWindowFromWindowMenu(MenuRef inMenu, MenuItemIndex inItem);

/// False while the proxy's file has unsaved changes.
PLEXA_EXPORT Boolean _CanWindowTrackProxyDrag(WindowRef inWindow);

/// As IsWindowPathSelectClick and WindowPathSelect, at a global point.
PLEXA_EXPORT Boolean _IsWindowPathSelectClickAtPointWithModifiers(
    WindowRef inWindow, Point inPoint, UInt32 inModifiers);
PLEXA_EXPORT OSStatus _WindowPathSelectAtPoint(
    WindowRef inWindow, MenuRef inMenu, float inX, float inY, SInt32* outMenuResult);

/// The same as the calls without an underscore.
PLEXA_EXPORT OSStatus _CreateSkContextForCollapsedWindowQuayloTile(WindowRef inWindow, CGrafPtr* outContext);
PLEXA_EXPORT OSStatus _ReleaseSkContextForCollapsedWindowQuayloTile(WindowRef inWindow, CGrafPtr inContext);
PLEXA_EXPORT OSStatus _UpdateCollapsedWindowQuayloTile(WindowRef inWindow);

/// The screen that holds most of the launcher bar, or of a rectangle.
PLEXA_EXPORT GDHandle _GetQuayloDevice(void);
PLEXA_EXPORT GDHandle _FindDeviceForDwRect(const DwRect* inRect);

/// There is no single-document mode: it is always off, and switching it does nothing.
PLEXA_EXPORT Boolean IsSingleDocumentModeEnabled(void);
PLEXA_EXPORT OSStatus EnableSingleDocumentMode(void);
PLEXA_EXPORT OSStatus DisableSingleDocumentMode(void);

/// Print a line about a window, which may be NULL, to standard output.
PLEXA_EXPORT void DebugWindowMessage(WindowRef inWindow, const char* inMessage);
PLEXA_EXPORT void DebugWindowMessageFmt(WindowRef inWindow, const char* inFormat, ...);

/// The size of the buffer that each of the calls below writes into: a description longer than that is cut to fit,
/// with its terminating null inside the buffer.
enum {
    kWindowDebugStringSize = 512
};

/// Describe a rectangle, a region, or bits of a window, into the caller's buffer, and answer the buffer.
/// " (#<width>w x #<height>h)".
PLEXA_EXPORT char* RectSizeAsString(char* outString, const Rect* inRect);
/// "#<top>, #<left>, #<bottom>, #<right>", and the size after it when asked for.
PLEXA_EXPORT char* RectAsString(char* outString, const Rect* inRect, Boolean inShowSize);
/// The handle in hexadecimal, its bounds with their size, and "[rect]" or "[non-rect]"; "[NULL RgnHandle]" for none.
PLEXA_EXPORT char* RgnAsString(char* outString, RgnHandle inRegion);
/// Appends ", " and the string to a list that holds something, or copies the string into an empty one.
PLEXA_EXPORT char* AddToList(char* ioList, const char* inString);
/// The names of the bits that are set, joined with ", "; "<none>" for none.
PLEXA_EXPORT char* AttributesAsString(char* outString, WindowAttributes inAttributes);
PLEXA_EXPORT char* FeaturesAsString(char* outString, UInt32 inFeatures);
PLEXA_EXPORT char* LatentVisibilityAsString(char* outString, WindowLatentVisibility inVisibility);

/// Invert a region of the window for half a second.
PLEXA_EXPORT void DebugFlashWindowVisRgn(WindowRef inWindow);
PLEXA_EXPORT void DebugFlashWindowUpdateRgn(WindowRef inWindow);

PX_END_C
