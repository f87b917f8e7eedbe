// The input methods that documents open, activate, deactivate, fix and close for each script and class, and the
// process flags that say whether activation may happen now.

#include "TextServicesMgr/Sources/InlineHoles.h"
#include "TextServicesMgr/Sources/InputMethodMenus.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include "Support/Report.h"

#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/Memory.h>
#include <Platform/Scripts.h>

#include <algorithm>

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
    return inClass == kKeyboardInputMethodClass && DoesScriptReallyWantKeyboardInputMethods(inScript);
}

/// The installed input methods of a class for a script, in the order of their registration.
std::vector<Component> InputMethodsOfClassForScript(OSType inClass, ScriptCode inScript)
{
    ComponentDescription wanted { kTextServiceComponentType, inClass, 0, 0, 0 };
    std::vector<Component> found;
    for (Component c = FindNextComponent(nullptr, &wanted); c != nullptr; c = FindNextComponent(c, &wanted)) {
        ComponentDescription description {};
        if (GetComponentInfo(c, &description, nullptr, nullptr, nullptr) == noErr
            && ScriptOfFlags(description.componentFlags) == inScript)
            found.push_back(c);
    }
    return found;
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
    ComponentInstance instance = nullptr;
    if (const ComponentInstanceXElem* shared =
            FindCompInstanceElemByComponentAndDocAndClass(inComponent, inDocument, inClass))
        instance = shared->compInstance;
    else
        instance = OpenComponent(inComponent);
    if (instance == nullptr)
        return tsmCantOpenComponentErr;
    TextServiceTextType type = TextServiceTextType::Legacy;
    ScriptLanguageRecord record {};
    OSType tsClass = inClass;
    if (const OSErr err = GetComponentTSMInfo(instance, nullptr, &type, &record, &tsClass); err != noErr) {
        CloseInstance(instance, true);
        return err;
    }
    DefaultIMInstanceElem& element = GetDefIMInstanceElem(inDocument, inScript, tsClass);
    element.openedDefIMComponent = inComponent;
    element.openedDefIMCInstance = instance;
    SetDefIMInfoComponent(inScript, tsClass, inComponent);
    const ScriptLanguageRecord serving { inScript, static_cast<LangCode>(GetScriptVariable(inScript, smScriptLang)) };
    SetComponentInstanceElemInfo(instance, inComponent, serving, type, inDocument, tsClass);
    if (inActivate) {
        if (const OSErr err = utActivateInputMethod(instance); err != noErr) {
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
        PX_PROPAGATE(utActivateInputMethod(element->openedDefIMCInstance));
    element->openedDefIMActiveP = true;
    if (inClass == kKeyboardInputMethodClass && element->openedDefIMServiceMenuRef != nullptr) {
        utCreateSystemVersionOfMenu(element->openedDefIMServiceMenuRef);
        element->openedDefIMMenuVisibleP = true;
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
    if (element != nullptr && element->openedDefIMCInstance != nullptr && element->openedDefIMComponent == wanted)
        return inActivate ? utActivateIM4Document(inDocument, script, inClass) : OSErr { noErr };
    if (element != nullptr && element->openedDefIMCInstance != nullptr)
        utCloseIM4Document(inDocument, script, inClass, false);
    return utOpenIM4Document(inDocument, wanted, script, inClass, inActivate, inActivate);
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
    return static_cast<OSErr>(FixTextService(element->openedDefIMCInstance));
}

OSErr utDeactivateIMforDocument(TSMDocumentID inDocument, ScriptCode inScript, OSType inClass, Boolean inHide)
{
    PX_PROPAGATE(utVerifyTSMDocID(inDocument));
    DefaultIMInstanceElem* element = FindDefIMInstanceElem(inDocument, inScript, inClass);
    if (element == nullptr || element->openedDefIMCInstance == nullptr)
        return tsmTSNotOpenErr;
    if (!element->openedDefIMActiveP)
        return noErr;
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

OSErr utActivateInputMethod(ComponentInstance inInstance)
{
    gActivatingInputMethodSem = true;
    InitiateTextService(inInstance);
    const auto result = static_cast<OSErr>(ActivateTextService(inInstance));
    gActivatingInputMethodSem = false;
    return result;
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
        if (listed == kUnicodeScript || listed == kAllScriptsCode)
            last = listed;
    }
    if (script == kUnicodeScript)
        *outType = TextServiceTextType::UnicodePrimary;
    else if (last == kUnicodeScript)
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

Component GetDefaultInputMethodOfClass(ScriptCode inScript, OSType inClass)
{
    if (const Component known = GetDefIMInfoComponent(inScript, inClass))
        return known;
    if (!ReallyWantAnInputMethod(inScript, inClass))
        return nullptr;
    RegisterOwnTextServices();
    const std::vector<Component> installed = InputMethodsOfClassForScript(inClass, inScript);
    if (installed.empty())
        return nullptr;
    SetDefIMInfoComponent(inScript, inClass, installed.front());
    return installed.front();
}

OSErr utOpenActivateAllIMForScriptInDoc(TSMDocumentID inDocument, ScriptCode inScript, Boolean inActivate)
{
    OSErr result = noErr;
    for (const OSType tsClass : ClassesOfScript(inScript)) {
        if (const OSErr err = utOpenActivateThisDocsInputMethod(inDocument, tsClass, inActivate); err != noErr)
            result = err;
    }
    return result;
}

void utActivateAllIMForScriptInDoc(TSMDocumentID inDocument, ScriptCode inNewScript, Boolean inActivate, ScriptCode)
{
    const std::vector<OSType> served = ClassesOfScript(inNewScript);
    for (const OSType tsClass : served)
        utOpenActivateThisDocsInputMethod(inDocument, tsClass, inActivate);
    for (const OSType tsClass : DefIMInfoClasses()) {
        if (gPreviousDocID != nullptr && std::ranges::count(served, tsClass) == 0)
            utCleanUpPreviousDoc(inDocument, inNewScript, tsClass);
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
    if (inHide)
        HidePaletteWindows(instance);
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
    std::vector<std::pair<OSType, ScriptCode>> opened;
    for (const auto& [tsClass, scripts] : *collection) {
        DefIMInstanceCollectionIteratorRec iterator;
        DefIMInstanceCollectionIteratorOfClassInit(tsClass, inDocument, &iterator);
        for (ScriptCode script; (script = GetNextDefIMInstanceElem(&iterator)) != kNoMoreDefIMScripts;)
            opened.emplace_back(tsClass, script);
        DefIMInstanceCollectionIteratorDispose(&iterator);
    }
    for (const auto& [tsClass, script] : opened) {
        const DefaultIMInstanceElem* element = FindDefIMInstanceElem(inDocument, script, tsClass);
        const bool stillDefault =
            element != nullptr && element->openedDefIMComponent == GetDefIMInfoComponent(script, tsClass);
        utCloseIM4Document(inDocument, script, tsClass, !stillDefault);
    }
}
