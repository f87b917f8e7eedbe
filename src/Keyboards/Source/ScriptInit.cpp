// The script services' start-up and their part of application events: the callbacks handed to the platform's
// script layer, the scripts without fonts disabled, and the keyboard menu and international values kept in step
// with other processes when this application comes to the front.

#include "Keyboards/Source/KeyboardMenu.h"

#include "InputServices/InputServices.h"
#include "Keyboards/Source/InternationalPrefs.h"
#include "Keyboards/Source/KeyboardLayoutAccess.h"
#include "Keyboards/Source/KeyboardSwap.h"
#include "Keyboards/Source/TextServicesCalls.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "TextServicesMgr/Sources/Activation.h"
#include "TextServicesMgr/Sources/TSMInternal.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Plexa/Application.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/EventTargets.h>
#include <Plexa/LanguageManager.h>
#include <Plexa/Private/ListenersPrivate.h>

#include <Platform/Compatibility.h>
#include <Platform/Fonts.h>
#include <Platform/KyPreferences.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaText.h>
#include <Platform/TextEncodings.h>

#include <unistd.h>

Boolean gThisAppIsActive = false;

namespace {

constexpr SInt16 kFirstScriptFamily = 16384;
constexpr int kFamiliesPerScriptShift = 9;
constexpr UInt32 kTSMSyncOptions = 7;
constexpr ScriptCode kHighestFontScript = 31;
const std::vector<TextServiceClass> kbMenuSelectedInputMethodClass = { 'cplt', 'dict', 'scrv' };

Boolean gIntlValueChanged = false;
Boolean gKeyboardMenuChanged = false;
Boolean gScrivaEnabledListChanged = false;
Boolean gScrivaMasterSwitchChanged = false;
Boolean gSelectedItemsChanged = false;
SInt32 sSMHandleAppActivatedEventLevel = 0;

bool IsFromThisProcess(void* inMessageData)
{
    return static_cast<SInt32>(reinterpret_cast<intptr_t>(inMessageData)) == static_cast<SInt32>(getpid());
}

SInt16 GetFontFromPortHL()
{
    GrafPtr port = nullptr;
    GetPort(&port);
    if (port == nullptr)
        return 0;
    const SInt16 font = GetPortTextFont(port);
    return font == -1 ? SInt16(0) : font;
}

ScriptCode BestGuessFontScript(SInt16 inFamily)
{
    if (inFamily < 0)
        return LMGetIntlSpec()->SysScript();
    if (inFamily < kFirstScriptFamily)
        return smRoman;
    return static_cast<ScriptCode>(((inFamily - kFirstScriptFamily) >> kFamiliesPerScriptShift) + 1);
}

ScriptCode GetFontScriptHL(SInt16 inFamily)
{
    TextEncoding encoding = 0;
    if (!PX_CHECK_AS(FOGetFontFamilyTextEncoding(inFamily, &encoding) == noErr, "status == 0 "))
        return BestGuessFontScript(inFamily);
    return static_cast<ScriptCode>(GetTextEncodingBase(encoding));
}

UInt32 GetScriptFontFlags(SInt16* ioFontArray)
{
    UInt32 flags = 1;
    FMFontFamilyIterator iterator {};
    if (FMCreateFontFamilyIterator(&iterator) != noErr)
        return flags;
    FMFontFamily family = 0;
    while (FMGetNextFontFamily(&iterator, &family) == noErr) {
        const ScriptCode script = GetFontScriptHL(family);
        if (script < 0 || script > kHighestFontScript)
            continue;
        flags |= UInt32 { 1 } << script;
        if (ioFontArray != nullptr && ioFontArray[script] == 0)
            ioFontArray[script] = family;
    }
    FMDisposeFontFamilyIterator(&iterator);
    return flags;
}

/// A family whose name can be read is installed.
Boolean ScriptFontValidator(SInt16 inFontID)
{
    Str255 name {};
    return FMGetFontFamilyName(inFontID, name) == noErr;
}

OSStatus InitializeScriptHL()
{
    UInt32 fontScripts = FOGetFontFamilyScriptFlags();
    SInt32 disabled = 0;
    for (ScriptCode script = 1; script <= kHighestFontScript; ++script) {
        const UInt32 bit = UInt32 { 1 } << script;
        if (GetScriptVariable(script, smScriptEnabled) == 0) {
            fontScripts &= ~bit;
        } else if ((fontScripts & bit) == 0) {
            SetScriptVariable(script, smScriptEnabled, 0);
            ++disabled;
        }
    }
    if (disabled != 0)
        SetScriptManagerVariable(smEnabled, GetScriptManagerVariable(smEnabled) - disabled);
    PX_CHECK_AS(GetScriptManagerVariable(smEnabled) != 0, "GetScriptManagerVariable( smEnabled ) != 0");
    SetUnicodeConverterInstalledScripts(fontScripts);
    if (GetScriptVariable(smSystemScript, smScriptEnabled) == 0)
        SetScriptManagerVariable(smSysScript, smRoman);
    return LNGGetProcessScript(nullptr, nullptr, nullptr);
}

void ReadAndSetSelectedInputMethods(Boolean inSave)
{
    if (inSave)
        EstablishSelectedInputMethodsOfClassesIn(kbMenuSelectedInputMethodClass);
    else
        EstablishSelectedInputMethodsOfClassesIn_NoSave(kbMenuSelectedInputMethodClass);
}

void DoKeyboardMenuStuff()
{
    if (gKeyboardMenuChanged) {
        gKeyboardMenuChanged = false;
        RebuildKeybdMenu_NoReset();
    }
    if ((LMGetIntlSpec()->GenFlags() & kForceStoredKeyScriptFlag) != 0) {
        const KeyboardMenuWriteSuspension quiet;
        KeyScript(static_cast<SInt16>(ValidKeyScript(ReadKeyScript()) | kKeyScriptForceBit));
    }
}

}

OSStatus SyncAllScriptMgrPrefs(Boolean inReloadIntlPrefs)
{
    const KyStringRef bundleIDName = PlexkitGetBundleIDName();
    if (bundleIDName != nullptr) {
        KyPreferencesSynchronize(bundleIDName, kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
        KyPreferencesSynchronize(bundleIDName, kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
        KyPreferencesAppSynchronize(bundleIDName);
    }
    if (inReloadIntlPrefs)
        PX_TRY_AS(InitIntlValue(), "status == 0 ", "SyncAllScriptMgrPrefs_InitIntlValue");
    return noErr;
}

void SMHandleAppDeactivatedEvent()
{
    gThisAppIsActive = false;
    TSMHandleAppDeactivate();
}

namespace {

void KeyScriptChangedElsewhere()
{
    SInt32 packed = 0;
    ScriptCode script = smRoman;
    if (GetPasteboardKeyScript(&packed)) {
        script = UnpackKeyScript(packed);
    } else {
        PX_CHECK_AS(!gThisAppIsActive, "! gThisAppIsActive");
        SynchronizeAppTSMContextWithPrefsWithOptions(kTSMSyncOptions);
        script = LMGetIntlSpec()->KeyScript();
    }
    const KeyboardMenuWriteSuspension quiet;
    if (script >= 0 && script < 32 && (GetInputMethodScripts() >> script & 1) != 0) {
        TSMComponentID component = 0;
        if (ReadDefaultInputMethodOfClass(script, kKeyboardInputMethodClass, &component) == noErr)
            SetDefIMInfoComponent(script, kKeyboardInputMethodClass, ConvertToComponentID(component));
    }
}

void ScriptMgrToolboxListener(ToolboxMessage inMessage, void* inMessageData, void*)
{
    const bool elsewhere = !IsFromThisProcess(inMessageData);
    switch (inMessage) {
    case kToolboxMessageDatePreferencesChanged:
    case kToolboxMessageTimePreferencesChanged:
    case kToolboxMessageNumberPreferencesChanged:
    case kToolboxMessageTextBehaviorPreferencesChanged: gIntlValueChanged = true; break;
    case kToolboxMessageLanguagePreferencesChanged: break;
    case kToolboxMessageKeyboardMenuPreferencesChanged:
        if (elsewhere)
            gKeyboardMenuChanged = true;
        InvalidateKeyboardMenuShortcuts();
        InvalidateEnabledKeyScript();
        InvalidateEnabledInputMethodsOfClass(kKeyboardInputMethodClass);
        InvalidateEnabledInputMethodsOfClass(kCharacterPaletteClass);
        gIntlValueChanged = true;
        break;
    case kToolboxMessageKeyboardPreferencesChanged:
        if (elsewhere)
            KeyScriptChangedElsewhere();
        break;
    case kToolboxMessageKeyboardSelectedItemsChanged:
        if (!elsewhere)
            break;
        gSelectedItemsChanged = true;
        if (PlexkitIsCurrentProcessFrontProcess()) {
            SyncAllScriptMgrPrefs(false);
            ReadAndSetSelectedInputMethods(true);
            gSelectedItemsChanged = false;
        }
        break;
    case kToolboxMessageSelectedInputMethodPasteboardInvalid:
        if (elsewhere)
            _InvalidateSelectedInputMethodsPasteboard();
        break;
    case kToolboxMessageScrivaMasterSwitchChanged: gScrivaMasterSwitchChanged = true; break;
    case kToolboxMessageScrivaEnabledListChanged: gScrivaEnabledListChanged = true; break;
    default: PX_REPORT("why are you here?", nullptr, noErr); break;
    }
}

OSStatus ScriptMgrEventHandler(EventHandlerCallRef, EventRef inEvent, void*)
{
    if (GetEventClass(inEvent) == kEventClassApplication) {
        if (GetEventKind(inEvent) == kEventAppActivated)
            SMHandleAppActivatedEvent();
        else if (GetEventKind(inEvent) == kEventAppDeactivated)
            SMHandleAppDeactivatedEvent();
    }
    return eventNotHandledErr;
}

}

void INIT_ScriptHL()
try {
    SetGestaltValue('scrx', 0);
    static const ScriptHLProcs sProcs { GetFontFromPortHL, GetFontScriptHL, InitializeScriptHL, InitIntlValue,
        xSwapKybd, GetScriptFontFlags, ScriptFontValidator };
    SMRegisterHighLevelProcs(&sProcs);
}
PX_CATCH()

namespace {

// The script layer knows the high-level procedures from the moment the library is loaded, so that whatever a
// process first asks of the international values is laid over with the user's own.
[[maybe_unused]] const bool sScriptHLRegistered = (INIT_ScriptHL(), true);

}

void SMInitializeGestaltValues()
try {
    PX_REPORT("please call GetScriptManagerVariable( smVersion or smEnabled ) instead.", nullptr, noErr);
    SetGestaltValue('scri', static_cast<SInt32>(GetScriptManagerVariable(smVersion)));
    SetGestaltValue('scr#', static_cast<SInt32>(GetScriptManagerVariable(smEnabled)));
}
PX_CATCH()

void InstallScriptMgrEventHandler()
{
    static constexpr EventTypeSpec gScriptMgrEventTypeSpec[] = { { kEventClassApplication, kEventAppActivated },
        { kEventClassApplication, kEventAppDeactivated } };
    const OSStatus status = InstallEventHandler(GetApplicationEventTarget(), ScriptMgrEventHandler,
        std::size(gScriptMgrEventTypeSpec), gScriptMgrEventTypeSpec, nullptr, nullptr);
    PX_REQUIRE_AS(status == noErr, "err == noErr", "InstallScriptMgrEventHandler_Failed");
    for (const ToolboxMessage message : { kToolboxMessageDatePreferencesChanged, kToolboxMessageTimePreferencesChanged,
             kToolboxMessageNumberPreferencesChanged, kToolboxMessageTextBehaviorPreferencesChanged,
             kToolboxMessageLanguagePreferencesChanged, kToolboxMessageKeyboardMenuPreferencesChanged,
             kToolboxMessageKeyboardPreferencesChanged, kToolboxMessageKeyboardSelectedItemsChanged,
             kToolboxMessageScrivaMasterSwitchChanged, kToolboxMessageScrivaEnabledListChanged,
             kToolboxMessageSelectedInputMethodPasteboardInvalid })
        RegisterSystemToolboxListener(ScriptMgrToolboxListener, message, nullptr);
}

void SMHandleAppActivatedEvent()
try {
    if (sSMHandleAppActivatedEventLevel != 0)
        return;
    ++sSMHandleAppActivatedEventLevel;
    // A step that runs out of memory ends this activation, not every later one.
    const ScopeExit leaving([] { --sSMHandleAppActivatedEventLevel; });
    gThisAppIsActive = true;
    if (gIntlValueChanged || gKeyboardMenuChanged || gScrivaEnabledListChanged || gScrivaMasterSwitchChanged
        || gSelectedItemsChanged) {
        if (!gIntlValueChanged && !gKeyboardMenuChanged)
            SyncAllScriptMgrPrefs(false);
        else
            SynchronizeAppTSMContextWithPrefsWithOptions(kTSMSyncOptions);
        gIntlValueChanged = false;
    }
    if (gKeybdMenuInitialized)
        DoKeyboardMenuStuff();
    TSMHandleAppActivatedEvent();
    if (gSelectedItemsChanged) {
        ReadAndSetSelectedInputMethods(false);
        gSelectedItemsChanged = false;
    }
    if (gScrivaEnabledListChanged) {
        InvalidateEnabledInputMethodsOfClass('scrv');
        gScrivaEnabledListChanged = false;
    }
    if (gScrivaMasterSwitchChanged) {
        InvalidateScrivaClassEnabledSwitch();
        gScrivaMasterSwitchChanged = false;
    }
}
PX_CATCH()
