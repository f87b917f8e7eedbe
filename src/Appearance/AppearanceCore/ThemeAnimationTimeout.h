// When the theme may animate a change of state.
#pragma once

#include <Platform/Base.h>

/// Notes the end of a tracking loop, which decides whether the changes of the next second are animated.
OSStatus RecordAnimationTimeout();
bool HasAnimationTimedOut();
