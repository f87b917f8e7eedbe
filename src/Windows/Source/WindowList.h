// The front-to-back list of windows, as construction, showing and the groups see it.
#pragma once

#include "Windows/Source/WindowData.h"

inline WindowData* GetFirstWindowData()
{
    return GetCurrentWindowContext()->GetWindowListHead();
}

/// The first window from this one backward for which the test holds.
template<typename Test>
WindowData* FindWindowFrom(WindowData* inStart, Test inTest)
{
    while (inStart != nullptr && !inTest(inStart))
        inStart = inStart->GetNextWindow();
    return inStart;
}

/// The place in the list, from 1; 0 for null.
UInt32 RootIndexOf(const WindowData* inWindow);
bool IsInFrontOf(const WindowData* inWindow, const WindowData* inOther);

/// Whether a window is visible, or hidden only because the application is.
bool WindowCountsAsShown(const WindowData* inWindow);
WindowData* FrontWindowOfClassIn(WindowClass inClass, WindowContext* inContext, bool inMustBeVisible);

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
void UpdateRotatableWindowList(
    WindowData* inWindow, WindowListChange inChange, WindowActivationScope inOldScope = kWindowActivationScopeNone);
