// The check box: off, on or mixed, its value kThemeButtonOff (0), kThemeButtonOn (1) or kThemeButtonMixed (2) of
// ThemeButtons.h; a larger value is taken as mixed. As the title of a group box it is made by
// CreateCheckGroupBoxControl.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindCheckBox = 'cbox',
    kControlKindCheckGroupBox = 'cgrp',
};

/// Makes a visible check box that the window owns. The window and the title may be null.
PLEXA_EXPORT OSStatus CreateCheckBoxControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle,
    SInt32 inValue, Boolean inAutoToggles, ControlRef* outControl);
/// The same as the title of a group box, primary or secondary, which holds the views that it frames.
PLEXA_EXPORT OSStatus CreateCheckGroupBoxControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle,
    SInt32 inValue, Boolean inPrimary, Boolean inAutoToggles, ControlRef* outControl);

PX_END_C
