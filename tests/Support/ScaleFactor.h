// The display scale factor that a test's process reads when it makes its first window.
#pragma once

#include "Support/KyValues.h"

#include <Platform/KyPreferences.h>

/// Sets the factor for as long as it lives. The factor is read once per process, so a test that sets one other
/// than 1 runs in a process of its own (RanInFreshProcess).
class ScaleFactorSetting {
public:
    explicit ScaleFactorSetting(float inFactor)
    {
        KyPreferencesSetAppValue(Key(), MakeNumber(inFactor), kKyPreferencesCurrentApplication);
    }
    ~ScaleFactorSetting() { KyPreferencesSetAppValue(Key(), nullptr, kKyPreferencesCurrentApplication); }
    ScaleFactorSetting(const ScaleFactorSetting&) = delete;
    ScaleFactorSetting& operator=(const ScaleFactorSetting&) = delete;

private:
    static KyStringRef Key() { return KYSTR("OrvelDisplayScaleFactor"); }
};
