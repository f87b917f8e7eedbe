// The menu bar.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

/// The height of the menu bar in points.
PLEXA_EXPORT SInt16 GetMBarHeight(void);

PX_END_C
