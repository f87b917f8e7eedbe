// The front-to-back list of windows, as construction, showing and the groups see it.
#pragma once

#include <Plexa/WindowTypes.h>

class WindowContext;
class WindowData;

/// Clamps the window behind which a new one is to go to the section of its group. Nonzero when it had to.
OSStatus CheckWindowListPosition(WindowGroupRef inGroup, WindowData** ioBehindWindow);

/// The window behind may be null for the back of the section, or all ones for its front.
OSStatus InsertWindow(WindowData* inWindow, WindowData* inBehindWindow, WindowContext* inContext);
void RemoveWindowFromList(WindowData* inWindow, WindowContext* inContext);
OSStatus RemoveWindowFromGroup(WindowRef inWindow);

ItemCount CountAllWindows();

/// Shows or hides, for a latent reason, the windows of a class that have an attribute.
OSStatus ShowHideWindows(WindowClass inClass, bool inCurrentVisibility, WindowAttributes inHideAttribute,
    WindowLatentVisibility inReason, bool inShow);

enum WindowListChange : UInt32 {
    kWindowListRotate,
    kWindowListZOrder,
    kWindowListHidden,
    kWindowListShown,
    kWindowListCollapsed,
    kWindowListExpanded,
    kWindowListScopeChanged,
};

/// Tells window cycling what happened to a window.
void UpdateRotatableWindowList(WindowData* inWindow, WindowListChange inChange, WindowActivationScope inOldScope);
