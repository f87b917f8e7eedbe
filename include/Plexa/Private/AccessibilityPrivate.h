// Accessibility calls for sibling libraries.
#pragma once

#include <Plexa/Accessibility.h>

PX_BEGIN_C

/// The object that an element's parent stands for, which the caller releases, or NULL.
PLEXA_EXPORT PxObjectRef _AXUIElementCopyParentPxObject(AXUIElementRef inElement);

PX_END_C
