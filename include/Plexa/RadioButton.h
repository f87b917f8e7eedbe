// The radio button, and the group that keeps one of its buttons on.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindRadioButton = 'rdio',
    kControlKindRadioGroup = 'rgrp',
};

/// A group's value is the number of the subview that is on, counted from 1 in the order of adding, or one of these.
enum PX_TYPED(SInt32) {
    kRadioGroupValueMixed = -1,
    kRadioGroupValueNone = 0,
};

/// These make a visible control that the window owns. The window and the title may be null.
PLEXA_EXPORT OSStatus CreateRadioButtonControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle,
    SInt32 inValue, Boolean inAutoToggles, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateRadioGroupControl(WindowRef inWindow, const Rect* inBounds, ControlRef* outControl);

PX_END_C
