// Strings whose runs of characters carry dictionaries of attributes.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

/// A string with one set of attributes (or NULL) over its whole length.
PLEXA_EXPORT KyAttributedStringRef KyAttributedStringCreate(
    KyAllocatorRef inAllocator, KyStringRef inString, KyDictionaryRef inAttributes);
/// Mutable strings, empty or copied.
PLEXA_EXPORT KyMutableAttributedStringRef KyAttributedStringCreateMutable(
    KyAllocatorRef inAllocator, KyIndex inCapacity);
/// The characters, lent until they change, and their number.
PLEXA_EXPORT KyStringRef KyAttributedStringGetString(KyAttributedStringRef inString);
PLEXA_EXPORT KyIndex KyAttributedStringGetLength(KyAttributedStringRef inString);
/// The attributes, or one of them, at an index (NULL outside the string), and the run around it. outRun may be NULL.
PLEXA_EXPORT KyDictionaryRef KyAttributedStringGetAttributes(
    KyAttributedStringRef inString, KyIndex inIndex, KyRange* outRun);
/// Replaces characters; the new ones take the attributes of the first one replaced, or of the one before.
PLEXA_EXPORT void KyAttributedStringReplaceString(
    KyMutableAttributedStringRef ioString, KyRange inRange, KyStringRef inText);
/// Change the attributes of a range.
PLEXA_EXPORT void KyAttributedStringSetAttributes(
    KyMutableAttributedStringRef ioString, KyRange inRange, KyDictionaryRef inAttributes, Boolean inClearOthers);

PX_END_C
