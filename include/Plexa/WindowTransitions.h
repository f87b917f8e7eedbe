// Animated changes of a window, and the windows that are attached to another: sheets and drawers.
#pragma once

#include <Plexa/WindowTypes.h>

PX_BEGIN_C

typedef UInt32 WindowTransitionEffect;
enum PX_TYPED(WindowTransitionEffect) {
    kWindowZoomTransitionEffect = 1,
    kWindowSheetTransitionEffect = 2,
    kWindowSlideTransitionEffect = 3,
    kWindowFadeTransitionEffect = 4,
    kWindowSwirlaTransitionEffect = 5,
};

typedef UInt32 WindowTransitionAction;
enum PX_TYPED(WindowTransitionAction) {
    kWindowShowTransitionAction = 1,
    kWindowHideTransitionAction = 2,
    kWindowMoveTransitionAction = 3,
    kWindowResizeTransitionAction = 4,
};

typedef struct TransitionWindowOptions {
    UInt32 version;     ///< Must be 0.
    EventTime duration; ///< 0 for the effect's own.
    WindowRef window;   ///< The parent, for the sheet effect.
    void* userData;     ///< Comes back in the transition events.
} TransitionWindowOptions;

/// Show, hide, move or resize with an effect. The rectangle is global; paramErr when effect and action do not go
/// together.
PLEXA_EXPORT OSStatus TransitionWindow(
    WindowRef inWindow, WindowTransitionEffect inEffect, WindowTransitionAction inAction, const Rect* inRect);
PLEXA_EXPORT OSStatus TransitionWindowAndParent(WindowRef inWindow, WindowRef inParent, WindowTransitionEffect inEffect,
    WindowTransitionAction inAction, const Rect* inRect);
PLEXA_EXPORT OSStatus TransitionWindowWithOptions(WindowRef inWindow, WindowTransitionEffect inEffect,
    WindowTransitionAction inAction, const PxRect* inBounds, Boolean inAsync, const TransitionWindowOptions* inOptions);

/// Attaches a sheet to its parent and slides it out; userCanceledErr when a handler refuses.
PLEXA_EXPORT OSStatus ShowSheetWindow(WindowRef inSheet, WindowRef inParent);
PLEXA_EXPORT OSStatus HideSheetWindow(WindowRef inSheet);

/// Detaches a sheet without hiding it.
PLEXA_EXPORT OSStatus DetachSheetWindow(WindowRef inSheet);
PLEXA_EXPORT OSStatus GetSheetWindowParent(WindowRef inSheet, WindowRef* outParent);

enum PX_TYPED(OptionBits) {
    kWindowEdgeDefault = 0,
    kWindowEdgeTop = 1u << 0,
    kWindowEdgeLeft = 1u << 1,
    kWindowEdgeBottom = 1u << 2,
    kWindowEdgeRight = 1u << 3,
};

typedef UInt32 WindowDrawerState;
enum PX_TYPED(WindowDrawerState) {
    kWindowDrawerOpening = 1,
    kWindowDrawerOpen = 2,
    kWindowDrawerClosing = 3,
    kWindowDrawerClosed = 4,
};

/// The drawer calls take a window of the drawer class; any other is an invalid window to them.
PLEXA_EXPORT OSStatus SetDrawerParent(WindowRef inDrawer, WindowRef inParent);
PLEXA_EXPORT WindowRef GetDrawerParent(WindowRef inDrawer);
PLEXA_EXPORT OSStatus SetDrawerPreferredEdge(WindowRef inDrawer, OptionBits inEdge);
PLEXA_EXPORT OptionBits GetDrawerPreferredEdge(WindowRef inDrawer);

/// For a closed drawer, the edge on which it would open now.
PLEXA_EXPORT OptionBits GetDrawerCurrentEdge(WindowRef inDrawer);

#define kWindowOffsetUnchanged (-1.0f)

/// The distances from the two ends of the parent's side.
PLEXA_EXPORT OSStatus SetDrawerOffsets(WindowRef inDrawer, float inLeading, float inTrailing);
PLEXA_EXPORT OSStatus GetDrawerOffsets(WindowRef inDrawer, float* outLeading, float* outTrailing);

PLEXA_EXPORT OSStatus OpenDrawer(WindowRef inDrawer, OptionBits inEdge, Boolean inAsync);
PLEXA_EXPORT OSStatus CloseDrawer(WindowRef inDrawer, Boolean inAsync);
PLEXA_EXPORT OSStatus ToggleDrawer(WindowRef inDrawer);
PLEXA_EXPORT WindowDrawerState GetDrawerState(WindowRef inDrawer);

PX_END_C
