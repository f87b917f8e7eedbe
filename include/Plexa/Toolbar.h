// Toolbars and their items.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

/// The toolbar that an item is in, borrowed, or NULL.
PLEXA_EXPORT PxToolbarRef PxToolbarItemGetToolbar(PxObjectRef inItem);

PX_END_C
