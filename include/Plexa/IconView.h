// The view that shows an icon, and may be clicked like a button.
#pragma once

#include <Plexa/ControlContent.h>

PX_BEGIN_C

/// It also has the content, and the names under which an icon reference is archived.
enum PX_TYPED(OSType) {
    kControlKindIcon = 'icon',
    kControlIconResourceIDTag = 'ires',  ///< SInt16.
    kControlIconAlignmentTag = 'algn',   ///< IconAlignmentType.
    kControlIconTransformTag = 'trfm',   ///< IconTransformType.
    kControlIconFocusAlwaysTag = 'icfa', ///< Boolean.
    kControlIconHandleTag = 'icnh',      ///< The loaded icon, borrowed; read only.
};

/// Makes a visible view that the window owns. Without content that can be loaded it shows nothing.
PLEXA_EXPORT OSStatus CreateIconControl(WindowRef inWindow, const Rect* inBounds,
    const ControlButtonContentInfo* inContent, Boolean inDontTrack, ControlRef* outControl);

PX_END_C
