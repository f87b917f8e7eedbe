// The application's own event targets.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

/// The target at the end of every chain, borrowed.
PLEXA_EXPORT EventTargetRef GetApplicationEventTarget(void);

/// The target that routes each event of the main loop, borrowed.
PLEXA_EXPORT EventTargetRef GetEventDispatcherTarget(void);

PX_END_C
