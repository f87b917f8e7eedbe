// The callbacks through which arrays, dictionaries, sets and bags treat their values. Without them a value is a plain
// word, compared by identity, and may be 0.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

typedef const void* (*KyRetainCallBack)(KyAllocatorRef inAllocator, const void* inValue);
typedef void (*KyReleaseCallBack)(KyAllocatorRef inAllocator, const void* inValue);
typedef KyStringRef (*KyCopyDescriptionCallBack)(const void* inValue);
typedef Boolean (*KyEqualCallBack)(const void* inLeft, const void* inRight);
typedef KyHashCode (*KyHashCallBack)(const void* inValue);
typedef void (*KyApplierFunction)(const void* inValue, void* inContext);

typedef struct KyValueCallBacks {
    KyIndex version;
    KyRetainCallBack retain;
    KyReleaseCallBack release;
    KyCopyDescriptionCallBack copyDescription;
    KyEqualCallBack equal;
} KyValueCallBacks;
typedef struct KyKeyCallBacks {
    KyIndex version;
    KyRetainCallBack retain;
    KyReleaseCallBack release;
    KyCopyDescriptionCallBack copyDescription;
    KyEqualCallBack equal;
    KyHashCallBack hash;
} KyKeyCallBacks;

PX_END_C
