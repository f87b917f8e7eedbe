// Keeping the enabled state of menus up to date.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

/// The menu's items must be asked for their state again; null means the whole menu bar.
PLEXA_EXPORT OSStatus InvalidateMenuEnabling(MenuRef inMenu);

PX_END_C
