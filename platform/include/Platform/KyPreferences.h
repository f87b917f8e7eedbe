// Preferences: property lists by application, user and host. Changes stay in the process until their domain is
// synchronised, or until the process ends, which writes those never synchronised.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

#define kKyPreferencesAnyApplication KYSTR("kKyPreferencesAnyApplication")
#define kKyPreferencesCurrentApplication KYSTR("kKyPreferencesCurrentApplication")
#define kKyPreferencesAnyUser KYSTR("kKyPreferencesAnyUser")
#define kKyPreferencesCurrentUser KYSTR("kKyPreferencesCurrentUser")
#define kKyPreferencesAnyHost KYSTR("kKyPreferencesAnyHost")
#define kKyPreferencesCurrentHost KYSTR("kKyPreferencesCurrentHost")

/// The value in exactly one domain, or NULL.
PLEXA_EXPORT KyPropertyListRef KyPreferencesCopyValue(
    KyStringRef inKey, KyStringRef inApplication, KyStringRef inUser, KyStringRef inHost);
/// Sets a value; NULL removes it, and what is not a property list is ignored.
PLEXA_EXPORT void KyPreferencesSetValue(
    KyStringRef inKey, KyPropertyListRef inValue, KyStringRef inApplication, KyStringRef inUser, KyStringRef inHost);
/// Merges this process's changes into the stored domain and picks up those of others; false when it cannot be written.
PLEXA_EXPORT Boolean KyPreferencesSynchronize(KyStringRef inApplication, KyStringRef inUser, KyStringRef inHost);

/// Searches the current user before any user, the application before any application, this host before any host.
PLEXA_EXPORT KyPropertyListRef KyPreferencesCopyAppValue(KyStringRef inKey, KyStringRef inApplication);
/// As above, converted from a Boolean, a number or a string; else 0, with outValid (which may be NULL) false.
PLEXA_EXPORT KyIndex KyPreferencesGetAppIntegerValue(KyStringRef inKey, KyStringRef inApplication, Boolean* outValid);
/// As above, for a Boolean, a number (true when not zero) or a string of "true", "yes", "false" or "no" in any
/// case; else false, with outValid (which may be NULL) false.
PLEXA_EXPORT Boolean KyPreferencesGetAppBooleanValue(KyStringRef inKey, KyStringRef inApplication, Boolean* outValid);
/// Sets a value for the current user and any host.
PLEXA_EXPORT void KyPreferencesSetAppValue(KyStringRef inKey, KyPropertyListRef inValue, KyStringRef inApplication);
/// Synchronises every domain that is searched for the application.
PLEXA_EXPORT Boolean KyPreferencesAppSynchronize(KyStringRef inApplication);
/// Whether an administrator manages the user's preferences. Nobody does.
PLEXA_EXPORT Boolean _KyPreferencesIsManaged(void);

PX_END_C
