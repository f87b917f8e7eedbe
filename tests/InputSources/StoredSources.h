// Input sources as the library's preferences keep them, for the tests of this folder.
#pragma once

#include "InputSources/InputSourcesPrivate.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/KyPreferences.h>

/// The preferences descriptor of a keyboard layout.
inline Ref<KyDictionaryRef> LayoutDescriptor(SInt32 inID, const char* inName)
{
    auto descriptor = MakeMutableDictionary();
    KyDictionarySetValue(descriptor, kInpSrcPrefsKindKey, kInpSrcPrefsKeyboardLayoutKind);
    KyDictionarySetValue(descriptor, kInpSrcPrefsLayoutIDKey, MakeNumber<SInt32>(inID));
    KyDictionarySetValue(descriptor, kInpSrcPrefsLayoutNameKey, MakeString(inName));
    return Adopted(KyDictionaryCreateCopy(nullptr, descriptor));
}

/// Stores a value in the library's domain for the current host, without writing it out.
inline void Store(KyStringRef inKey, KyTypeRef inValue, KyStringRef inUser = kKyPreferencesCurrentUser)
{
    KyPreferencesSetValue(inKey, inValue, PlexkitGetBundleIDName(), inUser, kKyPreferencesCurrentHost);
}

/// What the library's domain holds for the current user and host.
inline Ref<KyTypeRef> Stored(KyStringRef inKey)
{
    return Adopted(
        KyPreferencesCopyValue(inKey, PlexkitGetBundleIDName(), kKyPreferencesCurrentUser, kKyPreferencesCurrentHost));
}
