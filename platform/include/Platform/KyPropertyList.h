// Property lists: trees of strings, numbers, Booleans, dates, data, arrays and dictionaries with string keys. As XML,
// a root element of any name holds one of <string>, <integer>, <real>, <true/>, <false/>, <date>, <data> (base 64),
// <array> or <dict> (<key> and value in turn).
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

enum PX_TYPED(KyOptionFlags) {
    kKyPropertyListImmutable = 0,
    kKyPropertyListMutableContainers = 1,
    kKyPropertyListMutableContainersAndLeaves = 2,
};

/// Parses XML. Malformed or too deeply nested input, and any entity declaration, give NULL and, if asked for, a reason
/// to release.
PLEXA_EXPORT KyPropertyListRef KyPropertyListCreateFromXMLData(
    KyAllocatorRef inAllocator, KyDataRef inData, KyOptionFlags inMutability, KyStringRef* outError);
/// Writes XML; NULL when the object is not a property list.
PLEXA_EXPORT KyDataRef KyPropertyListCreateXMLData(KyAllocatorRef inAllocator, KyPropertyListRef inList);
/// Copies the whole tree; NULL when the object is not a property list.
PLEXA_EXPORT KyPropertyListRef KyPropertyListCreateDeepCopy(
    KyAllocatorRef inAllocator, KyPropertyListRef inList, KyOptionFlags inMutability);

PX_END_C
