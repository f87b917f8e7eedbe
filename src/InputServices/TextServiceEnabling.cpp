// Turning text services and whole text-service classes on and off: the class's enabled list, the input source,
// the defaults, the script's key-script state and default layout follow, and the keyboard menus of every process
// hear of a real change.

#include "InputServices/InputServices.h"

#include "InputServices/KeyboardMenuServices.h"
#include "InputServices/TextServicesLinks.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Plexa/InputSources.h>
#include <Plexa/KeyScripts.h>
#include <Plexa/Private/ListenersPrivate.h>

#include <Platform/Scripts.h>

#include <map>
#include <unistd.h>

Boolean gChangingEnabledInputSources = false;

namespace {

struct ClassEnableStateAndForceLevel {
    Boolean enabled = true;
    UInt32 forceLevel = kTSClassEnablingForceLevelNormal;
};

struct EnablingState {
    std::map<TextServiceClass, ClassEnableStateAndForceLevel> classEnabled;
    std::map<TextServiceClass, IsTextServiceClassEnabledHookPtr> classEnabledHooks;
    SInt32 enableTextServiceLevel = 0;
};

EnablingState& TheState()
{
    static auto* const state = new EnablingState;
    return *state;
}

struct ClassEnabledSpec {
    TextServiceClass tsClass;
    IsTextServiceClassEnabledHookPtr hook;
};

constexpr ClassEnabledSpec kIsTextServiceClassEnabledRegistry[] = { { kKeyboardInputMethodClass, nullptr },
    { kInkInputMethodClass, IsTextServiceClassScrivaEnabled } };

IsTextServiceClassEnabledHookPtr FindIsTextServiceClassEnabledHook(TextServiceClass inClass)
{
    return FindClassHook(kIsTextServiceClassEnabledRegistry, inClass);
}

/// Enables or disables the input source of a component, and answers whether it changed.
bool SetSourceEnabled(SInt32 inIdentifier, TextServiceClass inClass, KyStringRef inMode, Boolean inEnable)
{
    TSMInputSourceRef source = _CreateInputSourceRefForParams(inIdentifier, inClass, inMode);
    if (source == nullptr)
        return false;
    const OSStatus status = inEnable ? TSMEnableInputSource(source) : TSMDisableInputSource(source);
    KyRelease(source);
    return status == noErr;
}

/// The first keyboard change records the input methods of the system script that were enabled without a list.
void RecordImplicitlyEnabledInputMethods(TextServiceClass inClass)
{
    const auto systemScript = static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
    PasteboardTextServiceCollectionIteratorRef iterator = nullptr;
    if (!CreatePasteboardTextServiceCollectionIterator(kPBInstalledTextServiceComponent, &iterator))
        return;
    UInt32 id = 0;
    TextServiceClass tsClass = 0;
    ScriptCode script = 0;
    Str255 name;
    while (GetNextPasteboardTextServiceCollection(iterator, &id, &tsClass, &script, name)) {
        if (tsClass != kKeyboardInputMethodClass || script != systemScript || name[0] == 0)
            continue;
        const auto component =
            static_cast<SInt32>(GetComponentID(ConvertToComponentID(static_cast<TSMComponentID>(id))));
        if (SetSourceEnabled(component, kKeyboardInputMethodClass, nullptr, true))
            AdjustEnabledInputMethodsOfClass(inClass, name, true);
    }
    DisposePasteboardTextServiceCollectionIterator(iterator);
}

bool ListHasName(KyArrayRef inList, ConstStringPtr inName)
{
    for (const KyTypeRef value : ValuesOfArray(inList)) {
        Str255 name;
        if (ComponentNameFromString(KyCast<KyStringRef>(value), name) && ComponentNamesEqual(name, inName))
            return true;
    }
    return false;
}

Boolean IsEnabledIgnoringAtLeastOne(TextServiceClass inClass, ConstStringPtr inName)
{
    ScopedValue<Boolean> fromListAlone(gIgnoreAtLeastOneInputMethodEnabled, true);
    return IsInputMethodOfClassEnabled(inClass, inName);
}

void ForgetDefaultsOfDisabledInputMethod(Component inComponent, ScriptCode inScript)
{
    const TSMComponentID tsmID = ConvertToTSMID(inComponent);
    UpdateDefaultInputModesForDisabledComponent(tsmID);
    TSMComponentID current = 0;
    if (ReadDefaultInputMethodOfClass(inScript, kKeyboardInputMethodClass, &current) == noErr && current == tsmID)
        WriteDefaultInputMethodOfClass(inScript, kKeyboardInputMethodClass, 0);
    const ScriptLanguageRecord record { inScript, static_cast<LangCode>(GetScriptVariable(inScript, smScriptLang)) };
    Component recorded = nullptr;
    if (GetDefaultInputMethodOfClass(&recorded, &record, kKeyboardInputMethodClass) == noErr && recorded == inComponent)
        RemoveDefIMInfoElem(inScript, kKeyboardInputMethodClass);
}

struct KeyScriptCounts {
    SInt32 enabled = 0;
    SInt32 enabledLayouts = 0;
    bool found = false;
};

bool IsKeyboardKind(KyStringRef inKind)
{
    return KyEqual(inKind, kTSMInputSourceKindKeyboardLayout)
        || KyEqual(inKind, kTSMInputSourceKindKeyboardInputMethod);
}

/// Walks every input source; the visitor answers false to stop. False when a property is missing.
template<typename Visitor>
bool ForEachEnabledKeyboardSourceOfScript(ScriptCode inScript, Visitor inVisit)
{
    KyIndex count = 0;
    PX_REQUIRE_AS(TSMGetInputSourceCount(&count) == noErr, "status == 0 ", "SyncKeyScriptState_Fatal", false);
    for (KyIndex i = 0; i < count; ++i) {
        TSMInputSourceRef source = nullptr;
        if (TSMCreateInputSourceRefForIndex(i, &source) != noErr || source == nullptr)
            continue;
        const auto release = Adopted(static_cast<KyTypeRef>(source));
        const auto kind = KyCast<KyStringRef>(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyKind));
        PX_REQUIRE_AS(kind != nullptr, "inpSrcKind != NULL", "SyncKeyScriptState_Fatal", false);
        const auto enabled = KyCast<KyBooleanRef>(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyIsEnabled));
        if (!IsKeyboardKind(kind) || enabled == nullptr || !KyBooleanGetValue(enabled))
            continue;
        const auto script = NumberValue<SInt32>(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyScriptCode));
        PX_REQUIRE_AS(script.has_value(), "kyScriptCode != NULL", "SyncKeyScriptState_Fatal", false);
        if (*script != inScript)
            continue;
        const auto identifier =
            NumberValue<SInt32>(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyIdentifier));
        PX_REQUIRE_AS(identifier.has_value(), "kyIdentifier != NULL", "SyncKeyScriptState_Fatal", false);
        if (!inVisit(KyEqual(kind, kTSMInputSourceKindKeyboardLayout), *identifier))
            break;
    }
    return true;
}

}

void BroadcastFromThisProcess(ToolboxMessage inMessage)
{
    BroadcastToolboxMessage(inMessage, reinterpret_cast<void*>(intptr_t(getpid())));
}

/// The keyboard menu of this process is rebuilt, and every other process is told.
void NotifyEnabledInputSourcesChanged()
{
    gChangingEnabledInputSources = true;
    RebuildKeybdMenu();
    gChangingEnabledInputSources = false;
    UpdateDefaultInputModeDict();
    BroadcastFromThisProcess(kToolboxMessageKeyboardMenuPreferencesChanged);
    TSMSendInputModesConfigChangedNotificaton();
}

Boolean IsTextServiceClassEnabledCore()
{
    return true;
}

OSStatus EnableTextService(Component inComponent)
try {
    return SetTextServiceEnabled(inComponent, true, true);
}
PX_CATCH(memFullErr)

OSStatus DisableTextService(Component inComponent)
try {
    return SetTextServiceEnabled(inComponent, false, true);
}
PX_CATCH(memFullErr)

OSStatus SetTextServiceEnabled(Component inComponent, Boolean inEnable, Boolean inNotify)
{
    auto& level = TheState().enableTextServiceLevel;
    if (level > 0)
        return noErr;
    ScopedValue<SInt32> raised(level, level + 1);

    CallRegisterSystemComponents();
    ComponentDescription description {};
    Str255 name;
    PX_PROPAGATE(ReadComponentDescriptionAndName(
        inComponent, &description, name, "SetTextServiceEnabled_Err", NameHandleReport::kComponentName));
    const TextServiceClass tsClass = description.componentSubType;
    const ScriptCode script = ScriptOfComponentFlags(description.componentFlags);
    const Boolean classEnabled = IsTextServiceClassEnabled(tsClass, nullptr);
    SyncKeyScriptState(inEnable, static_cast<SInt32>(GetComponentID(inComponent)), tsClass, script);
    const Boolean before = IsEnabledIgnoringAtLeastOne(tsClass, name);

    // A list that memory is too short to read is taken for none here, as the change is then made on the stored one.
    const auto readList = [tsClass] {
        return Adopted(CallGuarded(
            "ReadEnabledInputMethodsOfClass", [tsClass] { return ReadEnabledInputMethodsOfClass(tsClass); },
            KyArrayRef {}));
    };
    auto list = readList();
    const auto systemScript = static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
    if (tsClass == kKeyboardInputMethodClass && list == nullptr
        && ((inEnable && script != systemScript) || (!inEnable && script == systemScript))) {
        RecordImplicitlyEnabledInputMethods(tsClass);
        list = readList();
    }
    if (ListHasName(list, name) != inEnable
        && SetSourceEnabled(static_cast<SInt32>(GetComponentID(inComponent)), tsClass, nullptr, inEnable))
        AdjustEnabledInputMethodsOfClass(tsClass, name, inEnable);
    InvalidateEnabledInputMethodsOfClass(tsClass);

    if (tsClass == kKeyboardInputMethodClass) {
        if (inEnable) {
            KyArrayRef modes = nullptr;
            CopyEnabledInputModesForComponent(ConvertToTSMID(inComponent), &modes);
            if (modes != nullptr)
                KyRelease(modes);
        } else {
            ForgetDefaultsOfDisabledInputMethod(inComponent, script);
        }
    }
    const Boolean after = IsEnabledIgnoringAtLeastOne(tsClass, name);
    if (classEnabled && before != after && inNotify) {
        if (tsClass == kInkInputMethodClass)
            BroadcastFromThisProcess(kToolboxMessageScrivaEnabledListChanged);
        else if (tsClass == kCharacterPaletteInputMethodClass || tsClass == kKeyboardInputMethodClass)
            NotifyEnabledInputSourcesChanged();
    }
    return noErr;
}

Boolean IsTextServiceEnabled(Component inComponent)
try {
    CallRegisterSystemComponents();
    ComponentDescription description {};
    Str255 name;
    if (ReadComponentDescriptionAndName(
            inComponent, &description, name, "IsTextServiceEnabled_Err", NameHandleReport::kComponentName)
        != noErr)
        return false;
    return IsInputMethodOfClassEnabled(description.componentSubType, name);
}
PX_CATCH(false)

OSStatus EnableTextServiceClass(TextServiceClass inClass, UInt32 inForceLevel)
try {
    return SetClassEnabledInProcess(inClass, true, inForceLevel);
}
PX_CATCH(memFullErr)

OSStatus DisableTextServiceClass(TextServiceClass inClass, UInt32 inForceLevel)
try {
    return SetClassEnabledInProcess(inClass, false, inForceLevel);
}
PX_CATCH(memFullErr)

OSStatus SetClassEnabledInProcess(TextServiceClass inClass, Boolean inEnabled, UInt32 inForceLevel)
{
    auto& records = TheState().classEnabled;
    const auto found = records.find(inClass);
    const ClassEnableStateAndForceLevel current =
        found != records.end() ? found->second : ClassEnableStateAndForceLevel {};
    if (current.enabled == inEnabled)
        return noErr;
    if (current.forceLevel == kTSClassEnablingForceLevelForced && inForceLevel != kTSClassEnablingForceLevelForced
        && inForceLevel != kTSClassEnablingForceLevelUnforce)
        return kTextServiceClassForcedErr;
    const UInt32 stored =
        inForceLevel == kTSClassEnablingForceLevelUnforce ? +kTSClassEnablingForceLevelOrdinary : inForceLevel;
    records[inClass] = { inEnabled, stored };
    if (inEnabled)
        EstablishDefaultInputMethodsOfClass(inClass);
    else
        RemoveDefaultInputMethodsOfClass(inClass);
    return noErr;
}

Boolean IsClassEnabledInProcess(TextServiceClass inClass, UInt32* outForceLevel)
{
    const auto& records = TheState().classEnabled;
    const auto found = records.find(inClass);
    if (found == records.end())
        return true;
    StoreIfWanted(outForceLevel, found->second.forceLevel);
    return found->second.enabled;
}

void RegisterIsTextServiceClassEnabledHook(TextServiceClass inClass, IsTextServiceClassEnabledHookPtr inHook)
{
    TheState().classEnabledHooks[inClass] = inHook;
}

Boolean IsTextServiceClassEnabled(TextServiceClass inClass, UInt32* outForceLevel)
try {
    UInt32 level = kTSClassEnablingForceLevelNormal;
    const bool hasRecord = TheState().classEnabled.contains(inClass);
    if (!IsClassEnabledInProcess(inClass, &level)) {
        StoreIfWanted(outForceLevel, level);
        return false;
    }
    if (hasRecord)
        StoreIfWanted(outForceLevel, level);
    if (level == kTSClassEnablingForceLevelForced)
        return true;
    auto& hooks = TheState().classEnabledHooks;
    auto cached = hooks.find(inClass);
    if (cached == hooks.end())
        cached = hooks.emplace(inClass, FindIsTextServiceClassEnabledHook(inClass)).first;
    return cached->second != nullptr ? cached->second(IsTextServiceClassEnabledCore) : IsTextServiceClassEnabledCore();
}
PX_CATCH(false)

void SyncKeyScriptState(Boolean inEnable, SInt32 inIdentifier, TextServiceClass inClass, ScriptCode inScript)
{
    if (inClass != kKeyboardInputMethodClass && inClass != kKeyboardLayoutInputClass)
        return;
    KeyScriptCounts counts;
    const bool walked = ForEachEnabledKeyboardSourceOfScript(inScript, [&](bool inIsLayout, SInt32 inID) {
        ++counts.enabled;
        if (inIsLayout)
            ++counts.enabledLayouts;
        if (inID == inIdentifier && inIsLayout == (inClass == kKeyboardLayoutInputClass))
            counts.found = true;
        return true;
    });
    if (!walked)
        return;
    if (inEnable && !counts.found)
        ++counts.enabled;
    else if (!inEnable && counts.found)
        --counts.enabled;
    SetKeyScriptState(inScript, counts.enabled != 0);

    const auto defaultLayout = NumberValue<SInt32>(Adopted(IntlGetValue(inScript, KYSTR("OrvelItlbKeys"))));
    PX_REQUIRE_AS(defaultLayout.has_value(), "kyDefLayoutID", "SyncKeyScriptState_Fatal");
    const bool disablingDefault = !inEnable && inClass == kKeyboardLayoutInputClass && inIdentifier == *defaultLayout;
    const bool onlyOne = counts.enabled == 1;
    const bool noLayout = counts.enabled != 0 && counts.enabledLayouts == 0;
    if (!disablingDefault && !onlyOne && !noLayout)
        return;
    if ((onlyOne || noLayout) && counts.enabledLayouts == 0) {
        constexpr ScriptCode kScriptsWithOwnInput[] = { smJapanese, smTradChinese, smKorean, smSimpChinese };
        if (std::ranges::count(kScriptsWithOwnInput, inScript) == 0) {
            EnableKeyboardLayout(*defaultLayout);
            DisableKeyboardLayout(*defaultLayout);
        }
        return;
    }
    ForEachEnabledKeyboardSourceOfScript(inScript, [&](bool inIsLayout, SInt32 inID) {
        if (!inIsLayout || (inClass == kKeyboardLayoutInputClass && !inEnable && inID == inIdentifier))
            return true;
        PX_VERIFY(IntlSetValue(inScript, KYSTR("OrvelItlbKeys"), MakeNumber<SInt32>(inID)), "SyncKeyScriptState_Err");
        if (GetScriptManagerVariable(smKeyScript) == inScript)
            KeyScript(inScript);
        return false;
    });
}
