// The push button, which issues a command. A window's default button pulses.
#pragma once

#include <Plexa/ControlContent.h>
#include <Plexa/UserFocus.h>

PX_BEGIN_C

typedef UInt16 ControlPushButtonIconAlignment;
enum PX_TYPED(ControlPushButtonIconAlignment) {
    kControlPushButtonIconOnLeft = 6,
    kControlPushButtonIconOnRight = 7,
};

/// It also has the default and cancel tags, the content, the font style and the size.
enum PX_TYPED(OSType) {
    kControlKindPushButton = 'push',
    kControlPushButtonIconAlignmentTag = 'cpia',         ///< ControlPushButtonIconAlignment.
    kControlPushButtonIsMetalTag = 'metl',               ///< Boolean.
    kControlPushButtonAnotherButtonTrackingTag = 'apbt', ///< Boolean; write only.
};

/// Makes a visible button that the window owns. The window and the title may be null.
PLEXA_EXPORT OSStatus CreatePushButtonControl(
    WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle, ControlRef* outControl);
/// The icon, which may be null, is a colour icon resource or an image; anything else gives paramErr.
PLEXA_EXPORT OSStatus CreatePushButtonWithIconControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle,
    const ControlButtonContentInfo* inIcon, ControlPushButtonIconAlignment inIconAlignment, ControlRef* outControl);

PX_END_C
