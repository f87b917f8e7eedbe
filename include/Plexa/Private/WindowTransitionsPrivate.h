// Sheets on windows that are not the library's, and the older names of the sheet and drawer calls.
#pragma once

#include <Platform/KySet.h>
#include <Plexa/WindowTransitions.h>

PX_BEGIN_C

typedef UInt32 TransitionWindowMessage;
enum PX_TYPED(TransitionWindowMessage) {
    kTransitionGetBounds = 0,
    kTransitionSetBounds = 1,
    kTransitionRecordPosition = 2,        ///< Remember the bounds as the place to go back to.
    kTransitionGetGreatestAreaDevice = 3, ///< The available bounds of the window's screen.
    kTransitionConstrainToScreen = 4,     ///< Replace the bounds by the structure that would fit into them.
    kTransitionIsVisible = 5,
    kTransitionGetWindowID = 6,
    kTransitionGetWindowRef = 7,
    kTransitionRetainWindow = 8, ///< This and the next come without data.
    kTransitionReleaseWindow = 9,
    kTransitionGetParentWindowIDForAnimation = 10,
    kTransitionIsMetal = 11,
};

typedef struct TransitionWindowData {
    WindowRegionCode region;
    Rect bounds;
    Boolean visible;
    Boolean metal;
    void* windowID; ///< The number of a server window.
    WindowRef windowRef;
} TransitionWindowData;

typedef OSStatus (*TransitionWindowProc)(
    TransitionWindowMessage inMessage, TransitionWindowData* ioData, void* inWindow, void* inRefCon);

/// As TransitionWindowAndParent, for a parent that is reached through a procedure.
PLEXA_EXPORT OSStatus TransitionWindowAndParentCallback(WindowRef inWindow, TransitionWindowProc inWindowProc,
    void* inParentWindow, void* inRefCon, WindowTransitionEffect inEffect, WindowTransitionAction inAction,
    const Rect* inRect);

/// A copy of the set of a window's drawers, which the caller releases; NULL when it has none.
PLEXA_EXPORT OSStatus _CopyWindowDrawers(WindowRef inWindow, KySetRef* outDrawers);

/// As the calls without an underscore, but with a status.
PLEXA_EXPORT OSStatus _GetDrawerPreferredEdge(WindowRef inDrawer, OptionBits* outEdge);
PLEXA_EXPORT OSStatus _GetDrawerCurrentEdge(WindowRef inDrawer, OptionBits* outEdge);
PLEXA_EXPORT OSStatus _GetDrawerParent(WindowRef inDrawer, WindowRef* outParent);
PLEXA_EXPORT OSStatus _GetDrawerParentWindow(WindowRef inDrawer, WindowRef* outParent);

/// These two do not wait for the drawer.
PLEXA_EXPORT OSStatus _OpenDrawer(WindowRef inDrawer, OptionBits inEdge);
PLEXA_EXPORT OSStatus _CloseDrawer(WindowRef inDrawer);

/// Other names for the public calls.
PLEXA_EXPORT OSStatus _OpenDrawer2(WindowRef inDrawer, OptionBits inEdge, Boolean inAsync);
PLEXA_EXPORT OSStatus _CloseDrawer2(WindowRef inDrawer, Boolean inAsync);
PLEXA_EXPORT OSStatus _ToggleDrawer(WindowRef inDrawer);
PLEXA_EXPORT OSStatus _SetDrawerPreferredEdge(WindowRef inDrawer, OptionBits inEdge);
PLEXA_EXPORT OSStatus _SetDrawerParent(WindowRef inDrawer, WindowRef inParent);
PLEXA_EXPORT OSStatus _SetDrawerParentWindow(WindowRef inDrawer, WindowRef inParent);
PLEXA_EXPORT OSStatus _GetDrawerOffsets(WindowRef inDrawer, float* outLeading, float* outTrailing);
PLEXA_EXPORT OSStatus _SetDrawerOffsets(WindowRef inDrawer, float inLeading, float inTrailing);
PLEXA_EXPORT OSStatus _DetachSheetWindow(WindowRef inSheet);

PX_END_C
