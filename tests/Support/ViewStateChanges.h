// The two ways a view leaves its ordinary state, each with its call, the question that tells it and the call that
// undoes it: for tests that a highlight coming and going leaves the state alone.
#pragma once

#include <Plexa/Controls.h>

struct ViewStateChange {
    const char* name;
    OSStatus (*change)(ControlRef);
    Boolean (*holds)(ControlRef);
    OSStatus (*restore)(ControlRef);
};

inline constexpr ViewStateChange kViewStateChanges[] = {
    { "inactive", DeactivateControl, IsControlActive, ActivateControl },
    { "disabled", DisableControl, IsControlEnabled, EnableControl },
};
