// The scroll view: one scrollable subview, its target, with up to two scroll bars that the view lays out and keeps
// in step with the target. Any view that answers the scrollable events can be the target.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindScrollView = 'scrl',
};

enum PX_TYPED(OSType) {
    kPxScrollViewVerticalInsetTag = 'vsin',   ///< float: free space above the vertical bar.
    kPxScrollViewHorizontalInsetTag = 'hsin', ///< float: free space left of the horizontal bar.
    kPxScrollViewAutoHideTag = 'auth',        ///< Boolean: hide a bar whose direction needs no scrolling.
};

enum PX_TYPED(OptionBits) {
    kPxScrollViewOptionsVertScroll = 1u << 0,
    kPxScrollViewOptionsHorizScroll = 1u << 1,
    kPxScrollViewOptionsAllowGrow = 1u << 2, ///< Keep the bottom right corner free for a grow box.
    kPxScrollViewValidOptions = 7,
};

/// The moves of PxScrollViewNavigate: at most one vertical and one horizontal move at a time.
typedef UInt32 PxScrollViewAction;
enum PX_TYPED(PxScrollViewAction) {
    kPxScrollViewScrollToTop = 1u << 0,
    kPxScrollViewScrollToBottom = 1u << 1,
    kPxScrollViewScrollToLeft = 1u << 2,
    kPxScrollViewScrollToRight = 1u << 3,
    kPxScrollViewPageUp = 1u << 4,
    kPxScrollViewPageDown = 1u << 5,
    kPxScrollViewPageLeft = 1u << 6,
    kPxScrollViewPageRight = 1u << 7,
};

/// Makes a scroll view in no window, with zero bounds and not yet visible, which the caller releases or adds to a
/// view (PxViewSetVisible shows it). paramErr for options outside kPxScrollViewValidOptions or without a bar.
PLEXA_EXPORT OSStatus PxScrollViewCreate(OptionBits inOptions, ControlRef* outView);

/// A view that is no scroll view gives kInvalidViewErr, or false.
PLEXA_EXPORT OSStatus PxScrollViewSetScrollBarAutoHide(ControlRef inView, Boolean inAutoHide);
PLEXA_EXPORT Boolean PxScrollViewGetScrollBarAutoHide(ControlRef inView);
PLEXA_EXPORT OSStatus PxScrollViewSetAllowGrow(ControlRef inView, Boolean inAllowGrow);
PLEXA_EXPORT Boolean PxScrollViewGetAllowGrow(ControlRef inView);

/// Whether the move would scroll the target. False for an invalid move.
PLEXA_EXPORT Boolean PxScrollViewCanNavigate(ControlRef inView, PxScrollViewAction inAction);
/// Scrolls the target, in one step for both directions. paramErr for an invalid move.
PLEXA_EXPORT OSStatus PxScrollViewNavigate(ControlRef inView, PxScrollViewAction inAction);

PX_END_C
