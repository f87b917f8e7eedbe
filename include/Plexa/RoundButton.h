// The round button, which shows an icon. With the system's help icon it is the help button.
#pragma once

#include <Plexa/ControlContent.h>

PX_BEGIN_C

/// kControlSizeNormal or kControlSizeLarge.
typedef SInt16 ControlRoundButtonSize;

enum PX_TYPED(OSType) {
    kControlKindRoundButton = 'rndb',
    kControlRoundButtonIsHelpTag = 'ishl', ///< Boolean.
};

/// Makes a visible button that the window owns. Content other than an icon reference or an image gives paramErr.
PLEXA_EXPORT OSStatus CreateRoundButtonControl(WindowRef inWindow, const Rect* inBounds, ControlRoundButtonSize inSize,
    const ControlButtonContentInfo* inContent, ControlRef* outControl);

PX_END_C
