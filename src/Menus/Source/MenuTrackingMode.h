// The run-loop mode in which menus are tracked.
#pragma once

#include <Platform/Compatibility.h>

/// Null for an old application, whose menus are tracked in the default mode.
inline KyStringRef _GetDefaultMenuTrackingRunLoopMode()
{
    constexpr SInt32 kFirstReleaseWithTrackingMode = 3;
    return _KyExecutableLinkedOnOrAfter(kFirstReleaseWithTrackingMode) ? KYSTR("BzEventTrackingRunLoopMode") : nullptr;
}
