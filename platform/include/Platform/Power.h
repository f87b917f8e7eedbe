// The computer's power states. The host is never put to sleep from here.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

PLEXA_EXPORT Boolean IsSystemSleepAllowed(void);

/// Asks for sleep; unimpErr, as nobody carries it out.
PLEXA_EXPORT OSStatus Sleep(void);

PX_END_C
