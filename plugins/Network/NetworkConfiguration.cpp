// The system-configuration library: a view of the network locations as they stand when it is opened.

#include "NetworkConfiguration.h"

#include "Support/KyValues.h"

#include <Platform/KyPreferences.h>

extern "C" {

/// A snapshot of the settings. The name of the caller and the settings' identifier are not needed to read them.
PLEXA_EXPORT KyTypeRef CvPreferencesCreate(KyAllocatorRef, KyStringRef, KyStringRef)
{
    // Another process, the switching tool among them, may have changed them since this one last read them.
    KyPreferencesAppSynchronize(kNetworkLocationsDomain);
    auto settings = MakeMutableDictionary();
    for (const KyStringRef key : { kLocationsKey, kCurrentLocationKey }) {
        if (const auto value = Adopted(KyPreferencesCopyAppValue(key, kNetworkLocationsDomain)))
            KyDictionarySetValue(settings, key, value);
    }
    return settings.Leak();
}

/// Borrowed from the snapshot; null for a key that it lacks.
PLEXA_EXPORT KyTypeRef CvPreferencesGetValue(KyTypeRef inSettings, KyStringRef inKey)
{
    const auto settings = KyCast<KyDictionaryRef>(inSettings);
    return settings != nullptr ? KyDictionaryGetValue(settings, inKey) : nullptr;
}
}
