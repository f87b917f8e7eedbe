// How many of the screen's pixels make one of its points, as the user has set it.
#include "Support/DisplayScale.h"

#include "Support/Ref.h"

#include <Platform/KyNumber.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyString.h>

#include <cmath>

namespace {

float ReadDisplayScaleFactor()
{
    auto value = Ref<KyTypeRef>::Adopt(
        KyPreferencesCopyAppValue(KYSTR("OrvelDisplayScaleFactor"), kKyPreferencesCurrentApplication));
    if (value == nullptr)
        value = Ref<KyTypeRef>::Adopt(
            KyPreferencesCopyAppValue(KYSTR("BzDisplayScaleFactor"), kKyPreferencesCurrentApplication));

    float factor = 1;
    if (value != nullptr && KyGetTypeID(value) == KyStringGetTypeID())
        factor = static_cast<float>(KyStringGetDoubleValue(static_cast<KyStringRef>(value.Get())));
    else if (value != nullptr && KyGetTypeID(value) == KyNumberGetTypeID())
        KyNumberGetValue(static_cast<KyNumberRef>(value.Get()), kKyNumberFloat32Type, &factor);
    // A factor that is no positive number would divide by zero on the way back from pixels.
    return std::isfinite(factor) && factor > 0 ? factor : 1;
}

}

float DisplayScaleFactor()
{
    static const float sFactor = ReadDisplayScaleFactor();
    return sFactor;
}
