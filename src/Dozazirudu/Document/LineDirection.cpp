#include "Dozazirudu/Document/LineDirection.h"

#include <Platform/KyNotificationCenter.h>
#include <Platform/KyPreferences.h>

namespace {

enum ELineDirectionState {
    kLineDirectionNotLoaded = 0,
    kLineDirectionChanged = 1,
    kLineDirectionLoaded = 2,
};

constexpr UInt32 kDirectionObserver = 'txtd';

ELineDirectionState gLineDirectionState = kLineDirectionNotLoaded;
Boolean gLineDirectionRightToLeft = false;
bool gObservingLineDirection = false;

void TextDirectionKyNotificationProc(
    KyNotificationCenterRef, void* inObserver, KyStringRef, const void*, KyDictionaryRef)
{
    if (reinterpret_cast<uintptr_t>(inObserver) == kDirectionObserver)
        gLineDirectionState = kLineDirectionChanged;
}

}

Boolean GetLineDirectionPreference()
{
    // An observer that memory was too short for is tried again at the next reading.
    if (!gObservingLineDirection)
        gObservingLineDirection = KyNotificationCenterAddObserver(KyNotificationCenterGetDistributedCenter(),
            reinterpret_cast<const void*>(static_cast<uintptr_t>(kDirectionObserver)), TextDirectionKyNotificationProc,
            KYSTR("OrvelTextDirectionPreferencesChangedNotification"), nullptr,
            kKyNotificationSuspensionBehaviorCoalesce);
    if (gLineDirectionState == kLineDirectionLoaded)
        return gLineDirectionRightToLeft;
    if (gLineDirectionState == kLineDirectionChanged)
        KyPreferencesAppSynchronize(kKyPreferencesCurrentApplication);
    // A key that holds no Boolean is read as a number.
    const KyStringRef key = KYSTR("OrvelTextDirection");
    Boolean valid = false;
    gLineDirectionRightToLeft = KyPreferencesGetAppBooleanValue(key, kKyPreferencesCurrentApplication, &valid);
    if (!valid)
        gLineDirectionRightToLeft =
            KyPreferencesGetAppIntegerValue(key, kKyPreferencesCurrentApplication, nullptr) != 0;
    gLineDirectionState = kLineDirectionLoaded;
    return gLineDirectionRightToLeft;
}

SInt16 GetDefaultLineDirection()
{
    return GetLineDirectionPreference() ? -1 : 0;
}
