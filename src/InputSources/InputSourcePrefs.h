// The input sources kept in the preferences: the enabled and selected sets, five single sources and the global
// text-input properties, with the preference helpers that the input services share.
#pragma once

#include <Platform/KyBase.h>

#define kOrvelEnabledInputSourcesKey KYSTR("OrvelEnabledInputSources")
#define kOrvelSelectedInputSourcesKey KYSTR("OrvelSelectedInputSources")
#define kOrvelCurrentInputSourceKey KYSTR("OrvelCurrentInputSource")
#define kOrvelPreviousInputSourceKey KYSTR("OrvelPreviousInputSource")
#define kOrvelCurrentAsciiInputSourceKey KYSTR("OrvelCurrentAsciiInputSource")
#define kOrvelDefaultAsciiInputSourceKey KYSTR("OrvelDefaultAsciiInputSource")
#define kOrvelSavedCurrentInputSourceKey KYSTR("OrvelSavedCurrentInputSource")
#define kOrvelGlobalTextInputPropertiesKey KYSTR("OrvelGlobalTextInputProperties")

// The enabled and selected sets; borrowed arrays of descriptors.
KyArrayRef GetInputSourceEnabledPrefs();
Boolean isPrefsGetInputSourceIsEnabled(KyDictionaryRef inPrefsDescriptor);
void isPrefsSetInputSourceEnabled(KyDictionaryRef inPrefsDescriptor, Boolean inEnable);
void isPrefsInvalidateEnabledInputSources();
KyArrayRef GetInputSourceSelectedPrefs();
KyArrayRef GetCompatibilitySelectedInputSources();
Boolean isPrefsGetInputSourceSelected(KyDictionaryRef inPrefsDescriptor);
void isPrefsSetInputSourceSelected(KyDictionaryRef inPrefsDescriptor, Boolean inSelect, Boolean inSyncPrefs);
void isPrefsInvalidateSelectedInputSources();
/// The cache descriptors of the enabled set, a new array, or null when there are none. `outShortOfMemory`, when
/// given, says whether memory ran short while they were made, so that a set made in part, or not at all, is not taken
/// for the whole set or for an empty one.
KyArrayRef isPrefsCreateCacheFromEnabledInputSources(bool* outShortOfMemory = nullptr);
KyMutableArrayRef CreateMergedPrefsDescriptorArrays(
    KyArrayRef inEnabledPrefs, KyArrayRef inCompatibilityPrefs, KyIndex inSlop);

// Single sources: copies the caller releases, or null; setting null removes the key.
KyDictionaryRef isPrefsCopyCurrentInputSource();
KyDictionaryRef isPrefsCopyPreviousInputSource();
KyDictionaryRef isPrefsCopyCurrentAsciiInputSource();
KyDictionaryRef isPrefsCopyDefaultAsciiKeyboardLayout();
KyDictionaryRef isPrefsCopySavedCurrentInputSource();
void isPrefsSetCurrentInputSource(KyDictionaryRef inPrefsDescriptor);
void isPrefsSetPreviousInputSource(KyDictionaryRef inPrefsDescriptor);
void isPrefsSetCurrentAsciiInputSource(KyDictionaryRef inPrefsDescriptor);
void isPrefsSetDefaultAsciiKeyboardLayout(KyDictionaryRef inPrefsDescriptor);
void isPrefsSetSavedCurrentInputSource(KyDictionaryRef inPrefsDescriptor);

// Global text-input properties.
KyTypeRef isPrefsCopyGlobalTextInputProperty(KyStringRef inPropertyKey);
KyTypeRef isPrefsGetGlobalTextInputProperty(KyStringRef inPropertyKey);
/// Whether the preference now holds the value.
bool isPrefsSetGlobalTextInputProperty(KyStringRef inPropertyKey, KyTypeRef inPropertyValue);
KyDictionaryRef GetGlobalTextInputProperties();
void isPrefsInvalidateGlobalTextInputProperties();

// Preference helpers.
Boolean GetBooleanFromKyPrefs(KyStringRef inKeyString, Boolean inDefault);
OSStatus SetBooleanToKyPrefs(KyStringRef inKeyString, Boolean inState);
Boolean GetBoolean(KyTypeRef inTypeRef, Boolean inDefault);
KyTypeRef myKyPreferencesCopyValue(
    KyStringRef inKey, KyStringRef inApplicationID, KyStringRef inUserName, KyStringRef inHostName);
KyStringRef CreateClassKey(OSType inClass);
OSType CreateClassFromKey(KyStringRef inClassKey);
