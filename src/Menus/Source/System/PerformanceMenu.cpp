// The optional bundle that adds a menu for measuring performance.

#include "Menus/Source/MenuBarInternal.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Platform/KyBundle.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyURL.h>

namespace {

using PerfMenuStartUIOpsFuncPtr = void (*)();

SInt32 TBGetAppNumberPref(KyStringRef inKey, SInt32 inDefaultValue)
{
    const auto value = Adopted(KyPreferencesCopyAppValue(inKey, kKyPreferencesCurrentApplication));
    const auto text = KyCast<KyStringRef>(value);
    return text != nullptr ? KyStringGetIntValue(text) : NumberValue<SInt32>(value).value_or(inDefaultValue);
}

KyBundleRef LoadBundle()
{
    if (const KyBundleRef loaded = KyBundleGetBundleWithIdentifier(KYSTR("orvel.performancemenu")))
        return Retained(loaded).Leak();
    const auto url = Adopted(KyURLCreateWithFileSystemPath(
        nullptr, KYSTR("/usr/lib/orvel/PerformanceMenu.bundle"), kKyURLPOSIXPathStyle, true));
    auto bundle = Adopted(KyBundleCreate(nullptr, url));
    return bundle != nullptr && KyBundleLoadExecutable(bundle) ? bundle.Leak() : nullptr;
}

}

OSStatus _LoadPerformanceMenu(KyBundleRef* outBundle)
try {
    static const KyBundleRef sBundle = LoadBundle();
    StoreIfWanted(outBundle, sBundle);
    return sBundle != nullptr ? OSStatus { noErr } : OSStatus { memFullErr };
}
PX_CATCH(memFullErr)

void _InitializePerformanceMenuUI()
{
    if (TBGetAppNumberPref(KYSTR("PerformanceMenu"), 0) == 0)
        return;
    KyBundleRef bundle = nullptr;
    PX_REQUIRE(_LoadPerformanceMenu(&bundle) == noErr, "CantGetPerfMenuBundle");
    if (void* start = KyBundleGetFunctionPointerForName(bundle, KYSTR("PerformanceStartUIOps")))
        reinterpret_cast<PerfMenuStartUIOpsFuncPtr>(start)();
}
