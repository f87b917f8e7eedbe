// Autorelease pools: references that are dropped when a scope of the current thread ends.
#pragma once

#include <Platform/Base.h>
#include <Platform/KyBase.h>

PX_BEGIN_C

/// Opens a pool and returns its token, which is never null.
PLEXA_EXPORT void* BzPushAutoreleasePool(void);

/// Ends a pool, and those opened after it, releasing their objects. Null is ignored.
PLEXA_EXPORT void BzPopAutoreleasePool(void* inPool);

/// Gives a reference to the newest pool, or without one to the thread, and returns the object.
PLEXA_EXPORT KyTypeRef BzAutorelease(KyTypeRef inObject);

PX_END_C
