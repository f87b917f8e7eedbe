// Split views: two panes with a divider between them that the user drags, a divider that moves itself, and the
// sidebar's panel.
#pragma once

#include <Plexa/ControlTypes.h>
#include <Plexa/PxGeometry.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindSplitView = 'splt',
};

/// Tags that only set, of a split view made by _PxSplitViewCreate. Data that is NULL is ignored.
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

/// Makes a visible split view without panes in the window; the window owns it.
PLEXA_EXPORT OSStatus _PxSplitViewCreate(WindowRef inWindow, const PxRect* inBounds, PxViewRef* outView);

PX_END_C
