// Making the views of a window's frame one by one, for sibling libraries that build frames of their own.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

enum PX_TYPED(UInt32) {
    kPxWindowButtonClose = 0,
    kPxWindowButtonCollapse = 1,
    kPxWindowButtonZoom = 2,
    kPxWindowButtonToolbar = 3,
};

/// Each makes a hidden view without a parent, which the caller releases. An unknown kind gives paramErr.
PLEXA_EXPORT OSStatus _PxWindowButtonViewCreate(UInt32 inKind, ControlRef* outControl);
PLEXA_EXPORT OSStatus _PxWindowTitleViewCreate(ControlRef* outControl);
PLEXA_EXPORT OSStatus _PxGrowBoxViewCreate(ControlRef* outControl);

/// The counterpart of SetWindowHasRoundedCorners, which fails as that does.
PLEXA_EXPORT OSStatus GetWindowHasRoundedCorners(WindowRef inWindow, Boolean* outHasRoundedCorners);

PX_END_C
