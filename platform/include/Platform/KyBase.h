// The references of the core object library, and the calls that work on any of its objects.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

typedef const void* KyTypeRef;
typedef const struct __KyAllocator* KyAllocatorRef;
typedef const struct __KyString* KyStringRef;
typedef struct __KyString* KyMutableStringRef;
typedef const struct __KyArray* KyArrayRef;
typedef struct __KyArray* KyMutableArrayRef;
typedef const struct __KyDictionary* KyDictionaryRef;
typedef struct __KyDictionary* KyMutableDictionaryRef;
typedef const struct __KyData* KyDataRef;
typedef struct __KyData* KyMutableDataRef;

/// Adds a reference to an object and returns it.
PLEXA_EXPORT KyTypeRef KyRetain(KyTypeRef inObject);

/// Drops a reference; the object is finalized with its last one.
PLEXA_EXPORT void KyRelease(KyTypeRef inObject);

PX_END_C
