// The data browser, which shows items in a list or in columns.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

typedef OSType DataBrowserViewStyle;

/// Makes a visible browser that the window owns.
PLEXA_EXPORT OSStatus CreateDataBrowserControl(
    WindowRef inWindow, const Rect* inBounds, DataBrowserViewStyle inStyle, ControlRef* outControl);

PX_END_C
