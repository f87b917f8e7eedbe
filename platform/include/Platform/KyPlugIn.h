// Plug-ins: bundles whose information maps type identifiers to arrays of factory identifiers ("KyPlugInTypes") and
// those to exported functions ("KyPlugInFactories").
#pragma once

#include <Platform/KyUUID.h>

PX_BEGIN_C

typedef KyBundleRef KyPlugInRef;
typedef void* (*KyPlugInFactoryFunction)(KyAllocatorRef inAllocator, KyUUIDRef inType);

/// Opens a plug-in and registers its factories; NULL when the folder is not one.
PLEXA_EXPORT KyPlugInRef KyPlugInCreate(KyAllocatorRef inAllocator, KyURLRef inURL);
/// The identifiers of the plug-in's factories for a type, in an array that the caller releases.
PLEXA_EXPORT KyArrayRef KyPlugInFindFactoriesForPlugInTypeInPlugIn(KyUUIDRef inType, KyPlugInRef inPlugIn);
/// Loads a factory's code and returns what the factory makes; NULL when it cannot be found.
PLEXA_EXPORT void* KyPlugInInstanceCreate(KyAllocatorRef inAllocator, KyUUIDRef inFactory, KyUUIDRef inType);

PX_END_C
