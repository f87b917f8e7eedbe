// The library's own tagged preferences, and typed reads of the global ones.
#pragma once

#include <Platform/KyPreferences.h>

/// Reads the bytes under a tag and an id in the named group; collectionItemNotFoundErr when there are none.
/// With a buffer, `*ioSize` must give its size, and no more is copied. Afterwards it holds the stored size.
OSStatus TBGetToolboxPreference(
    KyStringRef inHost, const char* inPrefsStr, OSType inTag, SInt32 inID, UInt32* ioSize, void* outData);
OSStatus TBSetToolboxPreference(
    KyStringRef inHost, const char* inPrefsStr, OSType inTag, SInt32 inID, UInt32 inSize, const void* inData);

/// The same with a handle, which a read resizes.
OSStatus TBGetToolboxPrefHandle(KyStringRef inHost, const char* inPrefsStr, OSType inTag, SInt32 inID, Handle ioData);
OSStatus TBSetToolboxPrefHandle(KyStringRef inHost, const char* inPrefsStr, OSType inTag, SInt32 inID, Handle inData);

/// One entry of a dictionary in the library's domain. The caller releases the value, which may be null.
KyTypeRef TBGetPreference(KyStringRef inHost, KyStringRef inPrefKey, KyStringRef inDictKey);
OSStatus TBSetPreference(KyStringRef inHost, KyStringRef inPrefKey, KyStringRef inDictKey, KyTypeRef inData);

/// A key of every application's. A string counts as the number that it spells.
SInt32 TBGetNumberPref(KyStringRef inKey, SInt32 inDefaultValue);
bool TBGetBooleanPref(KyStringRef inKey, bool inDefaultValue);

/// The stored string, retained for the caller, or else the default, not retained.
KyStringRef TBGetStringPref(KyStringRef inKey, KyStringRef inDefaultValue);
