// What every input service shares: its preferences in the library's own domain, and the names and descriptions of
// text-service components.

#include "InputServices/InputServices.h"

#include "InputSources/InputSourcePrefs.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/KyPreferences.h>
#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>

#include <string>

namespace {

constexpr OSStatus kNoBundleIDErr = -43;
constexpr UInt32 kScriptFlagsMask = 0x7F00;
constexpr UInt32 kScriptFlagsShift = 8;

}

KyTypeRef CopyInputServicesPreference(KyStringRef inKey, const char* inNoBundleLabel)
{
    const KyStringRef domain = PlexkitGetBundleIDName();
    PX_REQUIRE_AS(domain != nullptr, "bundleIDName != NULL", inNoBundleLabel, (KyTypeRef) nullptr);
    return myKyPreferencesCopyValue(inKey, domain, kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
}

OSStatus WriteInputServicesPreference(KyStringRef inKey, KyTypeRef inValue, const char* inNoBundleLabel)
{
    const KyStringRef domain = PlexkitGetBundleIDName();
    PX_REQUIRE_AS(domain != nullptr, "bundleIDName != NULL", inNoBundleLabel, kNoBundleIDErr);
    KyPreferencesSetValue(inKey, inValue, domain, kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
    // The store answers nothing: a value that memory was too short to copy in leaves the old one in place.
    const auto written =
        Adopted(KyPreferencesCopyValue(inKey, domain, kKyPreferencesCurrentUser, kKyPreferencesCurrentHost));
    const bool kept = KyEqual(written, inValue);
    KyPreferencesSynchronize(domain, kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
    return kept ? OSStatus { noErr } : OSStatus { memFullErr };
}

Boolean ComponentNameFromString(KyStringRef inName, Str255 outName)
{
    outName[0] = 0;
    return inName != nullptr && KyStringGetPascalString(inName, outName, sizeof(Str255), kKyStringEncodingRoman);
}

Boolean ComponentNamesEqual(ConstStringPtr inA, ConstStringPtr inB)
{
    return EqualString(inA, inB, true, true);
}

OSStatus ReadComponentDescriptionAndName(Component inComponent, ComponentDescription* outDescription, Str255 outName,
    const char* inFailureLabel, NameHandleReport inNameReport)
{
    outName[0] = 0;
    const Handle name = NewHandle(0);
    if (name == nullptr) {
        const char* label = inFailureLabel != nullptr ? inFailureLabel : "ReadComponentDescriptionAndName_Err";
        if (inNameReport == NameHandleReport::kComponentName)
            PX_REPORT("componentName != NULL", label, memFullErr);
        else
            PX_REPORT("name != NULL", label, memFullErr);
        return memFullErr;
    }
    const OSStatus status = GetComponentInfo(inComponent, outDescription, name, nullptr, nullptr);
    if (inFailureLabel != nullptr)
        PX_VERIFY_AS(status, "status == 0 ", inFailureLabel);
    if (status == noErr && GetHandleSize(name) > 0) {
        const auto* bytes = reinterpret_cast<const UInt8*>(*name);
        const size_t length = std::min<size_t>(bytes[0], size_t(GetHandleSize(name)) - 1);
        outName[0] = static_cast<UInt8>(length);
        std::memcpy(outName + 1, bytes + 1, length);
    }
    DisposeHandle(name);
    return status;
}

Ref<KyDictionaryRef> CopyInputServicesDictionary(KyStringRef inKey, const char* inNoBundleLabel)
{
    return AdoptedAs<KyDictionaryRef>(CopyInputServicesPreference(inKey, inNoBundleLabel));
}

Ref<KyArrayRef> CopyInputServicesArray(KyStringRef inKey, const char* inNoBundleLabel)
{
    return AdoptedAs<KyArrayRef>(CopyInputServicesPreference(inKey, inNoBundleLabel));
}

Ref<KyMutableDictionaryRef> MutableDictionaryCopy(KyDictionaryRef inDictionary)
{
    if (inDictionary == nullptr)
        return MakeMutableDictionary();
    return Adopted(KyDictionaryCreateMutableCopy(nullptr, 0, inDictionary));
}

Ref<KyMutableArrayRef> MutableArrayCopy(KyArrayRef inArray)
{
    if (inArray == nullptr)
        return MakeMutableArray();
    return Adopted(KyArrayCreateMutableCopy(nullptr, 0, inArray));
}

Ref<KyStringRef> MakeClassKey(TextServiceClass inClass)
{
    return Adopted(CreateClassKey(inClass));
}

Ref<KyStringRef> MakeComponentNameString(ConstStringPtr inName)
{
    static constexpr UInt8 kEmpty = 0;
    return Adopted(
        KyStringCreateWithPascalString(nullptr, inName != nullptr ? inName : &kEmpty, kKyStringEncodingRoman));
}

Ref<KyArrayRef> CreateComponentEntry(Component inComponent, const ComponentEntryLabels& inLabels)
{
    ComponentDescription description {};
    Str255 name;
    PX_REQUIRE_AS(inComponent != nullptr && ReadComponentDescriptionAndName(inComponent, &description, name) == noErr,
        "kyArray != NULL", inLabels.array, Ref<KyArrayRef> {});
    const auto kyName = MakeComponentNameString(name);
    PX_REQUIRE_AS(kyName != nullptr, "kyComponentName != NULL", inLabels.name, Ref<KyArrayRef> {});
    const auto code = [](OSType inCode) { return std::string(FourCharText(inCode).chars, sizeof(OSType)); };
    const auto kyDesc = MakeString("..." + code(description.componentType) + code(description.componentSubType)
            + code(description.componentManufacturer),
        kKyStringEncodingRoman);
    PX_REQUIRE_AS(kyDesc != nullptr, "kyComponentDesc != NULL", inLabels.description, Ref<KyArrayRef> {});
    const auto kyFlags = MakeNumber<SInt32>(static_cast<SInt32>(description.componentFlags));
    PX_REQUIRE_AS(kyFlags != nullptr, "kyComponentFlags != NULL", inLabels.flags, Ref<KyArrayRef> {});
    auto entry = MakeMutableArray();
    PX_REQUIRE_AS(
        entry != nullptr && AppendValue(entry, kyName) && AppendValue(entry, kyDesc) && AppendValue(entry, kyFlags),
        "kyArray != NULL", inLabels.array, Ref<KyArrayRef> {});
    return entry;
}

ScriptCode ScriptOfComponentFlags(UInt32 inFlags)
{
    return static_cast<ScriptCode>((inFlags & kScriptFlagsMask) >> kScriptFlagsShift);
}
