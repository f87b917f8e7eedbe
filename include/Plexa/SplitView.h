// Split views: two panes with a divider between them that the user drags, a divider that moves itself, and the
// sidebar's panel.
//
// _PxSplitViewCreate makes the split view in a window; the panes are any views, handed over with the tags below.
// The divider view and the sidebar have no creation call of their own: PxObjectCreate makes them by their class id,
// with no parameters, and the caller adds them to a view and gives them a frame.
#pragma once

#include <Plexa/ControlTypes.h>
#include <Plexa/PxGeometry.h>

PX_BEGIN_C

#define kPxSplitViewClassID KYSTR("orvel.PxSplitView")
/// A view that is all divider: dragging it moves the view itself, as its constrain handlers allow.
#define kPxSplitViewTwoClassID KYSTR("orvel.PxSplitViewTwo")
/// A light grey panel inside a list-box frame. Clicks within 3 pixels of its edge reach the view behind.
#define kPxSidebarViewClassID KYSTR("orvel.PxSidebarView")

enum PX_TYPED(OSType) {
    kControlKindSplitView = 'splt',
};

/// Tags that only set, of a split view made by _PxSplitViewCreate; each lays the panes out again. Data that is NULL
/// is ignored. A pane replaced by another stays in the split view.
enum PX_TYPED(OSType) {
    kPxSplitViewSubviewATag = 'sv_a',   ///< PxViewRef: the pane on the left or on top, which becomes a subview.
    kPxSplitViewSubviewBTag = 'sv_b',   ///< PxViewRef: the other pane.
    kPxSplitViewIsVerticalTag = 'svot', ///< Boolean: the divider runs from top to bottom.
    kPxSplitViewSplitRatioTag =
        'svsr', ///< float: the share of the room beside the divider that goes to the first pane.
};

/// Asked of a moving divider view's own handlers before each step: kEventParamMouseDelta (PxPoint) holds the move
/// in window coordinates, which a handler may change; kEventParamControlRef is the divider.
enum PX_TYPED(UInt32) {
    kEventClassSplitView = 'spli',
    kEventSplitViewConstrainMovement = 1,
};

/// Makes a visible split view without panes in the window, dividing it in half with a horizontal divider; the
/// window owns it. The bounds are in the coordinates of the window's content, as for the other creation calls.
PLEXA_EXPORT OSStatus _PxSplitViewCreate(WindowRef inWindow, const PxRect* inBounds, PxViewRef* outView);

PX_END_C
