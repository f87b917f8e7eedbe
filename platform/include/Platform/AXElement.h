// The reference by which the accessibility client library names an element. It is a Kybase object.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

enum PX_TYPED(OSStatus) {
    kAXErrorIllegalArgument = -25201,
};

typedef const struct __AXUIElement* AXUIElementRef;

PLEXA_EXPORT KyTypeID AXUIElementGetTypeID(void);

PX_END_C
