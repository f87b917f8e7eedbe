// The group box: a primary or secondary frame around related views, under a title that breaks its top edge.
//
// The title stands at the left, or at the right where the system writes from right to left. The box's frame and
// title rectangles are read with kControlGroupBoxFrameRectTag and kControlGroupBoxTitleRectTag; its title's font
// with kControlFontStyleTag.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindGroupBox = 'grpb',
};

/// Makes a visible box that the window owns. The window and the title may be null.
PLEXA_EXPORT OSStatus CreateGroupBoxControl(
    WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle, Boolean inPrimary, ControlRef* outControl);

PX_END_C
