// The input methods that documents open, activate, deactivate, fix and close for each script and class, and the
// process flags that say whether activation may happen now.

#include "TextServicesMgr/Sources/InlineHoles.h"
#include "TextServicesMgr/Sources/InlineSessions.h"
#include "TextServicesMgr/Sources/InputMethodMenus.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include "InputServices/InputServices.h"
#include "InputServices/InputServicesPasteboard.h"
#include "InputServices/KeyboardMenuServices.h"
#include "Keyboards/Source/KeyboardMenu.h"
#include "Keyboards/Source/TextServicesCalls.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/LauncherBar.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>

#include <algorithm>
#include <array>
#include <new>
#include <optional>

namespace {

Boolean gTSMContextIsActive = false;
Boolean sTSMIsSimulatedFrontMost = false;

/// The scripts whose users expect a keyboard input method.
constexpr ScriptCode kScriptsWantingKeyboardInputMethods[] = { 1, 2, 3, 25 };
constexpr ScriptCode kAllScriptsCode = 256;

ScriptCode ScriptOfFlags(UInt32 inFlags)
{
    return static_cast<ScriptCode>((inFlags & kTextServiceScriptMask) >> kTextServiceScriptShift);
}

Boolean DoesScriptReallyWantKeyboardInputMethods(ScriptCode inScript)
{
    return std::ranges::count(kScriptsWantingKeyboardInputMethods, inScript) > 0;
}

Boolean ReallyWantAnInputMethod(ScriptCode inScript, OSType inClass)
{
    if (inClass == kKeyboardInputMethodClass)
        return DoesScriptReallyWantKeyboardInputMethods(inScript);
    return IsTextServiceClassEnabled(inClass, nullptr);
}

/// The input method's name, as the installed text services list it or else as the component manager has it.
std::optional<std::array<UInt8, sizeof(Str255)>> NameOfInputMethod(TSMComponentID inComponent)
{
    std::array<UInt8, sizeof(Str255)> name {};
    TextServiceClass tsClass = 0;
    if (!ClassAndNameOf(inComponent, tsClass, name.data()) || name[0] == 0)
        return std::nullopt;
    return name;
}

/// The script's stored default, when it names an enabled input method; -2524 when the script's default is its
/// keyboard layout or an input method that is no longer installed; another error when there is nothing to use.
OSErr UseStoredDefault(Component* outComponent, OSType inClass, ScriptCode inScript)
{
    TSMComponentID stored = 0;
    if (ReadDefaultInputMethodOfClass(inScript, inClass, &stored) != noErr) {
        // The keyboard-menu state holds a default with no input method for a script whose user chose its layout.
        TSMComponentID staged = 0;
        if (IsPasteboardKeyboardMenuStateAvailable()
            && GetPasteboardDefaultInputMethodOfClass(inScript, inClass, &staged) && staged == 0)
            return tsmDefaultIsNotInputMethodErr;
        return tsmInputMethodNotFoundErr;
    }
    if (stored == 0 || ConvertToComponentID(stored) == nullptr)
        return tsmDefaultIsNotInputMethodErr;
    const auto name = NameOfInputMethod(stored);
    if (!name || !IsInputMethodOfClassEnabled(inClass, name->data()))
        return tsmInputMethodNotFoundErr;
    *outComponent = ConvertToComponentID(stored);
    SetDefIMInfoComponent(inScript, inClass, *outComponent);
    return noErr;
}

/// The first enabled input method of the class for the script, else the first with a name, made the default.
OSErr ChooseDefault(Component* outComponent, OSType inClass, ScriptCode inScript)
{
    std::optional<TSMComponentID> named;
    std::optional<TSMComponentID> chosen;
    for (const TSMComponentID candidate : GetInputMethodListOfClassForScript(inClass, inScript)) {
        const auto name = NameOfInputMethod(candidate);
        if (!name)
            continue;
        if (IsInputMethodOfClassEnabled(inClass, name->data())) {
            chosen = candidate;
            break;
        }
        if (!named)
            named = candidate;
    }
    if (!chosen)
        chosen = named;
    if (!chosen)
        return tsmInputMethodNotFoundErr;
    *outComponent = ConvertToComponentID(*chosen);
    const ScriptLanguageRecord record { inScript, static_cast<LangCode>(GetScriptVariable(inScript, smScriptLang)) };
    utUpdateDefaultInputMethod(*outComponent, record, inClass);
    SetDefIMInfoComponent(inScript, inClass, *outComponent);
    return noErr;
}

bool HasInputModeDict(Component inComponent)
{
    KyDictionaryRef modes = nullptr;
    return GetComponentInputModeDict(ConvertToTSMID(inComponent), &modes) && modes != nullptr;
}

ScriptLanguageRecord RecordOfScript(ScriptCode inScript)
{
    return { inScript, static_cast<LangCode>(GetScriptVariable(inScript, smScriptLang)) };
}

/// An instance serves the script of the inline session in progress, when there is one.
ScriptCode ServedScript(ScriptCode inScript)
{
    ScriptCode sessionScript = inScript;
    if (TSMGetSharedInlineHoleInfo(nullptr, &sessionScript))
        return sessionScript;
    return inScript;
}

/// The keyboard menu learns which input method and key script the user now has.
void RecordActivationOnPasteboard(ScriptCode inScript, OSType inClass, TSMDocumentID inDocument)
{
    if (!IsPasteboardKeyboardMenuStateAvailable())
        return;
    SInt32 packed = 0;
    const bool known = GetPasteboardKeyScript(&packed);
    const DefaultIMInstanceElem* element = FindDefIMInstanceElem(inDocument, inScript, inClass);
    SetPasteboardDefaultInputMethodOfClass(
        inScript, inClass, ConvertToTSMID(element != nullptr ? element->openedDefIMComponent : nullptr));
    // The key script that the activation replaces is the one that the toggle between input modes goes back to.
    if (const ScriptCode old = LowHalf(static_cast<UInt32>(packed)); known && old != inScript)
        SetPasteboardPreviousKeyScript(old);
    RecordKeyScriptOnPasteboard(inScript);
}

/// The script's default input mode, when it is one of the input method's, becomes its instance's mode.
void GiveDefaultInputMode(TSMDocumentID inDocument, ScriptCode inScript, Component inComponent)
{
    Ref<KyStringRef> mode;
    TSMComponentID modeComponent = 0;
    if (CopyDefaultInputMode(inScript, mode.Out(), &modeComponent) != noErr || mode == nullptr
        || ConvertToComponentID(modeComponent) != inComponent)
        return;
    const DefaultIMInstanceElem* element = FindDefIMInstanceElem(inDocument, inScript, kKeyboardInputMethodClass);
    if (element == nullptr || element->openedDefIMCInstance == nullptr)
        return;
    SetTextServiceProperty(
        element->openedDefIMCInstance, kTextServiceInputModePropertyTag, reinterpret_cast<intptr_t>(mode.Get()));
}

void CloseInstance(ComponentInstance inInstance, Boolean inHide)
{
    if (inHide)
        HidePaletteWindows(inInstance);
    CloseComponent(inInstance);
}

}

/// Takes the instance's menu for the element, and shows the system's copy of it when asked to.
void TakeInputMethodMenu(
    DefaultIMInstanceElem& ioElement, ScriptCode inScript, OSType inClass, Boolean inActivate, Boolean inInsertMenu)
{
    MenuRef menu = nullptr;
    const ComponentResult got = inClass == kKeyboardInputMethodClass
        ? GetTextServiceMenu(ioElement.openedDefIMCInstance, &menu)
        : ComponentResult { tsmTSHasNoMenuErr };
    // An instance that hands out no menu, for whatever reason, leaves none of its script's shown: a failed request
    // is taken like the class's answer that it has none, rather than keeping the menu of the method before.
    if (got != noErr || menu == nullptr) {
        utDeleteSysMenu(kSystemInputMethodMenuID);
        SetDefIMInfoMenu(inScript, inClass, nullptr);
        return;
    }
    ioElement.openedDefIMServiceMenuRef = menu;
    if (menu != GetDefIMInfoMenu(inScript, inClass)) {
        if (inActivate)
            utDeleteSysMenu(kSystemInputMethodMenuID);
        SetDefIMInfoMenu(inScript, inClass, menu);
    }
    if (inActivate && inInsertMenu) {
        utCreateSystemVersionOfMenu(menu);
        ioElement.openedDefIMMenuVisibleP = true;
    }
}

OSErr utOpenIM4Document(TSMDocumentID inDocument, Component inComponent, ScriptCode inScript, OSType inClass,
    Boolean inActivate, Boolean inInsertMenu)
{
    CallRegisterSystemComponents();
    ComponentInstance instance = nullptr;
    // An input method with input modes serves every script of the document from one instance.
    const ComponentInstanceXElem* shared = HasInputModeDict(inComponent)
        ? FindCompInstanceElemByComponentAndDocAndClass(inComponent, inDocument, inClass)
        : nullptr;
    if (shared != nullptr)
        instance = shared->compInstance;
    else
        instance = OpenComponent(inComponent);
    if (instance == nullptr)
        return tsmCantOpenComponentErr;
    TextServiceTextType type = TextServiceTextType::Legacy;
    ScriptLanguageRecord record {};
    OSType tsClass = inClass;
    // Only an instance opened here is closed again: a shared one goes on serving the scripts that hold it. The
    // information of a component that has an instance open can hardly fail to be read.
    if (const OSErr err = GetComponentTSMInfo(instance, nullptr, &type, &record, &tsClass); err != noErr) {
        if (shared == nullptr)
            CloseInstance(instance, true);
        return err;
    }
    // A new instance goes again when the records that name it cannot be made.
    ScopeExit closeUnrecorded([&] {
        if (shared == nullptr)
            CloseInstance(instance, true);
    });
    DefaultIMInstanceElem& element = GetDefIMInstanceElem(inDocument, inScript, tsClass);
    PX_PROPAGATE(SetComponentInstanceElemInfo(
        instance, inComponent, RecordOfScript(ServedScript(inScript)), type, inDocument, tsClass));
    closeUnrecorded.Dismiss();
    element.openedDefIMComponent = inComponent;
    element.openedDefIMCInstance = instance;
    SetDefIMInfoComponent(inScript, tsClass, inComponent);
    if (inActivate) {
        if (const OSErr err = utActivateInputMethod(inScript, tsClass, inDocument, instance); err != noErr) {
            // An instance that another script of the document still shares stays open for it.
            element = DefaultIMInstanceElem {};
            RemoveComponentInstanceElem(instance);
            if (FindComponentInstanceElem(instance) == nullptr)
                CloseInstance(instance, true);
            return err;
        }
        element.openedDefIMActiveP = true;
    }
    TakeInputMethodMenu(element, inScript, tsClass, inActivate, inInsertMenu);
    return noErr;
}

OSErr utActivateIM4Document(TSMDocumentID inDocument, ScriptCode inScript, OSType inClass)
{
    if (gPreviousDocID != nullptr)
        utCleanUpPreviousDoc(inDocument, inScript, inClass);
    DefaultIMInstanceElem* element = FindDefIMInstanceElem(inDocument, inScript, inClass);
    if (element == nullptr || element->openedDefIMCInstance == nullptr)
        return tsmTSNotOpenErr;
    if (!element->openedDefIMActiveP)
        PX_PROPAGATE(utActivateInputMethod(inScript, inClass, inDocument, element->openedDefIMCInstance));
    element->openedDefIMActiveP = true;
    if (inClass != kKeyboardInputMethodClass)
        return noErr;
    if (element->openedDefIMServiceMenuRef != nullptr) {
        utCreateSystemVersionOfMenu(element->openedDefIMServiceMenuRef);
        element->openedDefIMMenuVisibleP = true;
    }
    if (HasInputModeDict(element->openedDefIMComponent) && !TSMGetSharedInlineHoleInfo(nullptr)) {
        if (ComponentInstanceXElem* tableElem = FindComponentInstanceElem(element->openedDefIMCInstance))
            tableElem->compInstanceSLRec = RecordOfScript(inScript);
    }
    return noErr;
}

OSErr utOpenActivateThisDocsInputMethod(TSMDocumentID inDocument, OSType inClass, Boolean inActivate)
{
    const ScriptCode script = utGetCurrentScript();
    const Component wanted = GetDefaultInputMethodOfClass(script, inClass);
    PX_PROPAGATE(utVerifyTSMDocID(inDocument));
    if (wanted == nullptr)
        return tsmScriptHasNoIMErr;
    const DefaultIMInstanceElem* element = FindDefIMInstanceElem(inDocument, script, inClass);
    OSErr result = noErr;
    // An instance of the right component is activated only when activation is asked for: a document that is being
    // made opens its input methods without activating them.
    if (element != nullptr && element->openedDefIMCInstance != nullptr && element->openedDefIMComponent == wanted) {
        result = inActivate ? utActivateIM4Document(inDocument, script, inClass) : OSErr { noErr };
    } else {
        if (element != nullptr && element->openedDefIMCInstance != nullptr)
            utCloseIM4Document(inDocument, script, inClass, false);
        result = utOpenIM4Document(inDocument, wanted, script, inClass, inActivate, inActivate);
    }
    if (inClass == kKeyboardInputMethodClass)
        GiveDefaultInputMode(inDocument, script, wanted);
    return result;
}

/// The classes for which the script has an input method: those of the process table, and the keyboard class.
std::vector<OSType> ClassesOfScript(ScriptCode inScript)
{
    std::vector<OSType> classes = DefIMInfoClasses();
    if (std::ranges::count(classes, kKeyboardInputMethodClass) == 0)
        classes.push_back(kKeyboardInputMethodClass);
    std::erase_if(classes, [&](OSType inClass) { return GetDefaultInputMethodOfClass(inScript, inClass) == nullptr; });
    return classes;
}

OSErr utFixIMForScriptInDocument(TSMDocumentID inDocument, ScriptCode inScript, OSType inClass)
{
    const DefaultIMInstanceElem* element = FindDefIMInstanceElem(inDocument, inScript, inClass);
    if (element == nullptr || element->openedDefIMCInstance == nullptr || !element->openedDefIMActiveP)
        return tsmNoOpenTSErr;
    const auto fixed = static_cast<OSErr>(FixTextService(element->openedDefIMCInstance));
    TSMInlineHoleCleanupSyncWithPrefs();
    return fixed;
}

OSErr utFixDeactivateIMForScriptInDocument(
    TSMDocumentID inDocument, ScriptCode inScript, OSType inClass, Boolean inFixOnly)
{
    if (DefaultIMInstanceElem* element = FindDefIMInstanceElem(inDocument, inScript, inClass);
        element != nullptr && element->openedDefIMCInstance != nullptr) {
        if (!element->openedDefIMActiveP
            && utActivateInputMethod(inScript, inClass, inDocument, element->openedDefIMCInstance) == noErr)
            element->openedDefIMActiveP = true;
        FixTextService(element->openedDefIMCInstance);
        if (inFixOnly || element->openedDefIMComponent == GetDefIMInfoComponent(inScript, inClass))
            return utDeactivateIMforDocument(inDocument, inScript, inClass, true);
        utCloseIM4Document(inDocument, inScript, inClass, true);
    }
    if (inFixOnly)
        return noErr;
    const Component component = GetDefIMInfoComponent(inScript, inClass);
    if (component == nullptr)
        return tsmScriptHasNoIMErr;
    PX_PROPAGATE(utOpenIM4Document(inDocument, component, inScript, inClass, true, false));
    return utDeactivateIMforDocument(inDocument, inScript, inClass, true);
}

void utFixDeactivateAllIMForScriptInDocument(TSMDocumentID inDocument, ScriptCode inScript, Boolean inFixOnly)
{
    for (const OSType tsClass : DefIMInfoClasses())
        utFixDeactivateIMForScriptInDocument(inDocument, inScript, tsClass, inFixOnly);
}

void utFixDocumentAndCloseSWMWindow(ScriptCode inLeftScript)
{
    const TSMDocumentID document = gActiveDocID;
    if (document == nullptr)
        return;
    FixTSMDocument(document);
    utDeactivateAllIM4Document(document, inLeftScript, true);
    if (GetTSMDocumentTypeProperty(document, kTSMDocumentUseInputWindowPropertyTag))
        utCloseSWMWindow(document, false);
}

OSErr utDeactivateIMforDocument(TSMDocumentID inDocument, ScriptCode inScript, OSType inClass, Boolean inHide)
{
    PX_PROPAGATE(utVerifyTSMDocID(inDocument));
    DefaultIMInstanceElem* element = FindDefIMInstanceElem(inDocument, inScript, inClass);
    if (element == nullptr || element->openedDefIMCInstance == nullptr)
        return tsmTSNotOpenErr;
    if (!element->openedDefIMActiveP)
        return noErr;
    if (const ComponentInstanceXElem* tableElem = FindComponentInstanceElem(element->openedDefIMCInstance);
        tableElem != nullptr && !tableElem->compIsVistraEnabled)
        CoreQuayloDisableVistraKeysIfNecessary(false);
    if (inHide) {
        utHidePaletteAndMenu(inScript, inClass, inDocument, nullptr);
        gPreviousDocID = nullptr;
        gPreviousScript = kNoScript;
    } else {
        gPreviousDocID = inDocument;
        gPreviousScript = inScript;
    }
    DeactivateTextService(element->openedDefIMCInstance);
    element->openedDefIMActiveP = false;
    return noErr;
}

OSErr utActivateSelectedInputMethod(ComponentInstance inInstance)
{
    const ScopedValue activating(gActivatingInputMethodSem, true);
    InitiateTextService(inInstance);
    return static_cast<OSErr>(ActivateTextService(inInstance));
}

OSErr utActivateInputMethod(ScriptCode inScript, OSType inClass, TSMDocumentID inDocument, ComponentInstance inInstance)
{
    const ScopedValue activating(gActivatingInputMethodSem, true);
    InitiateTextService(inInstance);
    OSErr result = noErr;
    {
        const KeyboardMenuWriteSuspension suspended;
        result = static_cast<OSErr>(ActivateTextService(inInstance));
    }
    // Unconfirmed input that the instance still holds keeps the window-overview keys off.
    if (const ComponentInstanceXElem* element = FindComponentInstanceElem(inInstance);
        element != nullptr && !element->compIsVistraEnabled)
        CoreQuayloDisableVistraKeysIfNecessary(true);
    if (result == noErr && gKeyboardMenuDontWrite == 0) {
        // The keyboard menu's record is bookkeeping: an activation that is done stays done, so that the instance is
        // marked active and deactivated later, even when the record cannot be written.
        try {
            RecordActivationOnPasteboard(inScript, inClass, inDocument);
        } catch (const std::bad_alloc&) {
            PX_REPORT("RecordActivationOnPasteboard", "CouldNotRecordActivation", memFullErr);
        }
    }
    return result;
}

KeyboardMenuWriteSuspension::KeyboardMenuWriteSuspension(bool inSuspend)
    : fSuspended(inSuspend)
{
    if (fSuspended)
        ++gKeyboardMenuDontWrite;
}

KeyboardMenuWriteSuspension::~KeyboardMenuWriteSuspension()
{
    if (fSuspended)
        --gKeyboardMenuDontWrite;
}

Boolean IsTSMContextActive()
{
    return gTSMContextIsActive;
}

void SetTSMContextActiveState(Boolean inActive)
{
    gTSMContextIsActive = inActive;
}

Boolean IsTSMFrontProcess()
{
    return sTSMIsSimulatedFrontMost || PlexkitIsCurrentProcessFrontProcess();
}

Boolean IsTSMSimulatedFrontMost()
{
    return sTSMIsSimulatedFrontMost;
}

void SetTSMSimulatedFrontMostState(Boolean inFrontMost)
{
    sTSMIsSimulatedFrontMost = inFrontMost;
}

OSErr GetComponentTSMInfo(ComponentInstance inInstance, const ComponentDescription* inDescription,
    TextServiceTextType* outType, ScriptLanguageRecord* outRecord, OSType* ioClass)
{
    ComponentDescription description {};
    if (inDescription != nullptr)
        description = *inDescription;
    else
        PX_PROPAGATE(GetComponentInfo(GetComponentFromInstance(inInstance), &description, nullptr, nullptr, nullptr));
    const ScriptCode script = ScriptOfFlags(description.componentFlags);
    *outRecord = { script, static_cast<LangCode>(description.componentFlags & kTextServiceLanguageMask) };
    *outType = TextServiceTextType::Legacy;
    ScriptLanguageSupportHandle support = nullptr;
    if (GetScriptLanguageSupport(inInstance, &support) != noErr || support == nullptr)
        return noErr;
    *ioClass = description.componentType == kTextServiceComponentType ? description.componentSubType
                                                                      : +kUndefinedTextServiceClass;
    // The count is the service's; only the records that its block holds are read.
    const Size size = GetHandleSize(reinterpret_cast<Handle>(support));
    const auto room =
        static_cast<SInt16>(std::max<Size>(0, size - offsetof(ScriptLanguageSupport, fScriptLanguageArray))
            / static_cast<Size>(sizeof(ScriptLanguageRecord)));
    const SInt16 count = std::clamp<SInt16>((*support)->fScriptLanguageCount, 0, room);
    ScriptCode last = kNoScript;
    for (SInt16 index = 0; index < count; ++index) {
        const ScriptCode listed = (*support)->fScriptLanguageArray[index].fScript;
        if (listed == smUnicodeScript || listed == kAllScriptsCode)
            last = listed;
    }
    if (script == smUnicodeScript)
        *outType = TextServiceTextType::UnicodePrimary;
    else if (last == smUnicodeScript)
        *outType = TextServiceTextType::UnicodeScript;
    else if (last == kAllScriptsCode)
        *outType = TextServiceTextType::AllScripts;
    DisposeHandle(reinterpret_cast<Handle>(support));
    return noErr;
}

Boolean utScriptNeedsInputMethod(ScriptCode inScript, OSType inClass)
{
    return GetDefIMInfoComponent(inScript, inClass) != nullptr;
}

OSErr utGetTSMDefaultInputMethod(Component* outComponent, OSType inClass, const ScriptLanguageRecord& inRecord)
{
    *outComponent = nullptr;
    RegisterOwnTextServices();
    const OSErr stored = UseStoredDefault(outComponent, inClass, inRecord.fScript);
    if (stored == noErr || stored == tsmDefaultIsNotInputMethodErr)
        return stored;
    if (!ReallyWantAnInputMethod(inRecord.fScript, inClass))
        return tsmDefaultIsNotInputMethodErr;
    return ChooseDefault(outComponent, inClass, inRecord.fScript);
}

Component GetDefaultInputMethodOfClass(ScriptCode inScript, OSType inClass)
try {
    if (HasDefIMInfoElem(inScript, inClass))
        return GetDefIMInfoComponent(inScript, inClass);
    Component component = nullptr;
    const ScriptLanguageRecord record { inScript, static_cast<LangCode>(GetScriptVariable(inScript, smScriptLang)) };
    utGetTSMDefaultInputMethod(&component, inClass, record);
    return component;
}
PX_CATCH(nullptr)

OSErr utOpenActivateAllIMForScriptInDoc(TSMDocumentID inDocument, ScriptCode inScript, Boolean inActivate)
{
    OSErr result = noErr;
    for (const OSType tsClass : ClassesOfScript(inScript)) {
        if (const OSErr err = utOpenActivateThisDocsInputMethod(inDocument, tsClass, inActivate); err != noErr)
            result = err;
    }
    return result;
}

void utActivateAllIMForScriptInDoc(
    TSMDocumentID inDocument, ScriptCode inNewScript, Boolean inActivate, ScriptCode inOldScript)
{
    const ScriptCode keyScript = ReadKeyScript();
    const std::vector<OSType> served = ClassesOfScript(inNewScript);
    int succeeded = 0;
    for (const OSType tsClass : served) {
        if (utOpenActivateThisDocsInputMethod(inDocument, tsClass, inActivate) == noErr)
            ++succeeded;
    }
    for (const OSType tsClass : DefIMInfoClasses()) {
        if (gPreviousDocID != nullptr && std::ranges::count(served, tsClass) == 0)
            utCleanUpPreviousDoc(inDocument, inNewScript, tsClass);
    }
    if (succeeded == 0 && inNewScript != inOldScript)
        WriteKeyScript(inNewScript, inOldScript);
    if (inNewScript != keyScript) {
        SetPasteboardPreviousKeyScript(keyScript);
        RecordKeyScriptOnPasteboard(inNewScript);
    }
    gPreviousDocID = nullptr;
}

void utDeactivateAllIM4Document(TSMDocumentID inDocument, ScriptCode inScript, Boolean inHide)
{
    for (const OSType tsClass : DefIMInfoClasses())
        utDeactivateIMforDocument(inDocument, inScript, tsClass, inHide);
}

OSErr utFixAllIMForScriptInDocument(TSMDocumentID inDocument, ScriptCode inScript)
{
    OSErr result = noErr;
    for (const OSType tsClass : DefIMInfoClasses()) {
        if (!utScriptNeedsInputMethod(inScript, tsClass))
            continue;
        if (const OSErr err = utFixIMForScriptInDocument(inDocument, inScript, tsClass); err != noErr)
            result = err;
    }
    return result;
}

void utCloseIM4Document(TSMDocumentID inDocument, ScriptCode inScript, OSType inClass, Boolean inHide)
{
    DefaultIMInstanceElem* element = FindDefIMInstanceElem(inDocument, inScript, inClass);
    if (element == nullptr || element->openedDefIMCInstance == nullptr)
        return;
    const ComponentInstance instance = element->openedDefIMCInstance;
    if (inHide) {
        if (element->openedDefIMMenuVisibleP && element->openedDefIMServiceMenuRef != nullptr)
            utDeleteSysMenu(kSystemInputMethodMenuID);
        if (CountComponentInstances(element->openedDefIMComponent) == 1) {
            SetDefIMInfoMenu(inScript, inClass, nullptr);
            utDeleteSysMenu(kSystemInputMethodMenuID);
        }
        HidePaletteWindows(instance);
    }
    if (element->openedDefIMActiveP)
        DeactivateTextService(instance);
    const ComponentInstanceXElem* tableElem = FindComponentInstanceElem(instance);
    const bool lastUser = tableElem == nullptr || tableElem->compRefCount <= 1;
    *element = DefaultIMInstanceElem {};
    RemoveAllCompInlineHoles(instance);
    RemoveComponentInstanceElem(instance);
    // Other scripts of the same document may share the instance.
    if (lastUser)
        CloseComponent(instance);
}

void utCloseAllIMForDoc(TSMDocumentID inDocument)
{
    const auto& collection = RecordOf(inDocument).iDocDefIMInstanceCollection;
    if (collection == nullptr)
        return;
    // The walk takes no memory, so that a document deleted while memory is short still closes its input methods:
    // closing one clears its entry and neither adds nor removes any.
    for (const auto& [tsClass, scripts] : *collection) {
        for (const auto& [script, element] : scripts) {
            const bool stillDefault = element.openedDefIMComponent == GetDefIMInfoComponent(script, tsClass);
            utCloseIM4Document(inDocument, script, tsClass, !stillDefault);
        }
    }
}

void utAdjustType4InputState(TSMDocumentID inDocument, ScriptCode inCurrentScript)
{
    if (!IsTSMContextActive())
        return;
    const bool unicodeAware = utIsTSMDocUnicodeAware(inDocument);
    KeyScript(unicodeAware ? kKeyScriptEnableType4Input : kKeyScriptDisableType4Input);
    if (unicodeAware || inCurrentScript != smUnicodeScript || _IsTSMDocumentUsingAsciiInput(inDocument, nullptr))
        return;
    const auto system = static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
    KeyScript(system == smUnicodeScript ? ScriptCode { smRoman } : system);
}
