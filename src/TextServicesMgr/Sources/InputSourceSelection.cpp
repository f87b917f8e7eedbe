// Enabling and selecting input sources: the text services' side of what the input-source service records. A
// keyboard source that is selected becomes its script's default input and the document's input method; a palette
// is selected as a text service of its own. The text-input menu extra is shown while there is a choice to make.

#include "TextServicesMgr/Sources/InputSourceSelection.h"

#include "InputServices/InputServices.h"
#include "InputServices/KeyboardMenuServices.h"
#include "InputServices/TextServicesLinks.h"
#include "InputSources/InputSources.h"
#include "InputSources/InputSourcesPrivate.h"
#include "InputSources/TextInputGlobals.h"
#include "Keyboards/Source/KeyboardMenu.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "TextServicesMgr/Sources/InlineSessions.h"
#include "TextServicesMgr/Sources/Messages.h"
#include "TextServicesMgr/Sources/SelectedInputMethods.h"

#include <Platform/MenuBarExtras.h>
#include <Platform/Processes.h>
#include <Platform/Scripts.h>
#include <Plexa/Private/ListenersPrivate.h>

namespace {

/// Where the system's text-input menu extra is, and where it stands among the extras.
constexpr const char* kTextInputMenuExtraPath = "/usr/share/plexa/MenuExtras/TextInput.menu";
constexpr MenuBarExtraPosition kTextInputMenuExtraPosition = -10016;
/// The keyboard is locked to its script, so no keyboard source may be chosen.
constexpr intptr_t kKeyboardDisabled = 1;
/// The pasteboard collection of every installed text service.
constexpr UInt32 kInstalledTextServices = 0;

SInt32 sSetInputSourceEnabledLevel = 0;
TSMInputSourceRef sPendingInputSourceEnabled = nullptr;
SInt32 sSetKeyboardInputSourceSelectedLevel = 0;
SInt32 sSetPaletteInputSourceSelectedLevel = 0;
KyMutableSetRef sPendingKeyboardInputSources = nullptr;
KyMutableSetRef sPendingPaletteInputSources = nullptr;
UInt32 sKeyboardLayoutOverrideCallCount = 0;
Boolean sSetTextServiceSelected_NoSaveMode = false;

enum class SourceKind {
    None,
    KeyboardLayout,
    KeyboardInputMethod,
    KeyboardInputMode,
    Palette,
    Other
};

SourceKind KindOf(TSMInputSourceRef inSource)
{
    const auto kind = KyCast<KyStringRef>(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyKind));
    if (kind == nullptr)
        return SourceKind::None;
    if (KyEqual(kind, kTSMInputSourceKindKeyboardLayout))
        return SourceKind::KeyboardLayout;
    if (KyEqual(kind, kTSMInputSourceKindKeyboardInputMethod))
        return SourceKind::KeyboardInputMethod;
    if (KyEqual(kind, kTSMInputSourceKindKeyboardInputMode))
        return SourceKind::KeyboardInputMode;
    if (KyEqual(kind, kTSMInputSourceKindNonKeyboardInputMethod))
        return SourceKind::Palette;
    return SourceKind::Other;
}

bool IsKeyboardKind(SourceKind inKind)
{
    return inKind == SourceKind::KeyboardLayout || inKind == SourceKind::KeyboardInputMethod
        || inKind == SourceKind::KeyboardInputMode;
}

std::optional<SInt32> IdentifierOf(TSMInputSourceRef inSource)
{
    return NumberValue<SInt32>(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyIdentifier));
}

ScriptCode ScriptCodeOf(TSMInputSourceRef inSource)
{
    const auto script = NumberValue<SInt32>(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyScriptCode));
    return script ? LowHalf(static_cast<UInt32>(*script)) : kNoScript;
}

bool BooleanProperty(TSMInputSourceRef inSource, KyStringRef inKey)
{
    const auto value = KyCast<KyBooleanRef>(TSMGetInputSourceProperty(inSource, inKey));
    return value != nullptr && KyBooleanGetValue(value);
}

ScriptLanguageRecord RecordOfScript(ScriptCode inScript)
{
    return { inScript, static_cast<LangCode>(GetScriptVariable(inScript, smScriptLang)) };
}

/// Brings the menu extra in line with whether there is a choice of input sources.
void UpdateTextInputMenuExtra()
{
    const bool present = MenuBarExtraIsPresent(TextInputMenuURL());
    const bool wanted = TSMShouldTextInputMenuBeDisplayed();
    if (wanted && !present)
        MenuBarExtraAdd(TextInputMenuURL(), kTextInputMenuExtraPosition);
    else if (!wanted && present)
        MenuBarExtraRemove(TextInputMenuURL());
}

bool IsPending(KyMutableSetRef inSet, TSMInputSourceRef inSource)
{
    return inSet != nullptr && KySetContainsValue(inSet, inSource);
}

/// A selection of a source in progress: while it lasts, the depth is raised and the source is in the pending set.
/// Both are unwound however the selection ends, so that a failure does not leave the source refused for good.
class SelectionScope {
public:
    SelectionScope(SInt32& ioLevel, KyMutableSetRef& ioSet, TSMInputSourceRef inSource)
        : fLevel(ioLevel)
        , fSet(ioSet)
    {
        if (fSet == nullptr)
            fSet = KySetCreateMutable(nullptr, 0, &kKyTypeSetCallBacks);
        if (fSet != nullptr)
            KySetAddValue(fSet, inSource);
        ++fLevel;
    }
    SelectionScope(const SelectionScope&) = delete;
    ~SelectionScope()
    {
        if (--fLevel > 0 || fSet == nullptr)
            return;
        KyRelease(fSet);
        fSet = nullptr;
    }

private:
    SInt32& fLevel;
    KyMutableSetRef& fSet;
};

OSStatus ChangeEnabledState(TSMInputSourceRef inSource, Boolean inEnable)
{
    const SourceKind kind = KindOf(inSource);
    const auto identifier = IdentifierOf(inSource);
    if (!PX_CHECK_AS(kind != SourceKind::None && identifier, "kind != NULL && identifier != NULL",
            "_TSMSetInputSourceEnabled_NoKindOrID"))
        return paramErr;
    const Component component = GetComponentFromID(static_cast<UInt32>(*identifier));
    switch (kind) {
    case SourceKind::KeyboardLayout: {
        PX_PROPAGATE(inEnable ? EnableKeyboardLayout(*identifier) : DisableKeyboardLayout(*identifier));
        const auto layout = reinterpret_cast<Component>(static_cast<intptr_t>(*identifier));
        return inEnable ? EnableInputMode(nullptr, layout) : DisableInputMode(nullptr, layout);
    }
    case SourceKind::KeyboardInputMode: {
        const auto mode = KyCast<KyStringRef>(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyInputMode));
        if (!PX_CHECK_AS(mode != nullptr, "mode != NULL", "_TSMSetInputSourceEnabled_NoMode"))
            return paramErr;
        return inEnable ? EnableInputMode(mode, component) : DisableInputMode(mode, component);
    }
    default: return inEnable ? EnableTextService(component) : DisableTextService(component);
    }
}

bool IsKeyFocusProcess()
{
    return AmKeyFocusProcess();
}

/// The script's stored default input mode, when it belongs to the component; retained, or null.
Ref<KyStringRef> DefaultModeOfComponent(ScriptCode inScript, TSMComponentID* outComponent)
{
    Ref<KyStringRef> mode;
    TSMComponentID component = 0;
    if (CopyDefaultInputMode(inScript, mode.Out(), &component) != noErr)
        return nullptr;
    *outComponent = component;
    return mode;
}

/// Clears what a script remembers of its input method when a keyboard layout is chosen for it.
void ForgetInputMethodOfScript(ScriptCode inScript)
{
    TSMComponentID modeComponent = 0;
    const auto mode = DefaultModeOfComponent(inScript, &modeComponent);
    if (mode != nullptr || modeComponent != 0)
        WriteDefaultInputMode(inScript, nullptr, inScript, 0);
    TSMComponentID stored = 0;
    if (ReadDefaultInputMethodOfClass(inScript, kKeyboardInputMethodClass, &stored) == noErr && stored != 0)
        WriteDefaultInputMethodOfClass(inScript, kKeyboardInputMethodClass, 0);
}

struct KeyboardChoice {
    Component component = nullptr;
    ScriptLanguageRecord record {};
    SInt32 inputID = 0;
    OSType tsClass = kKeyboardInputMethodClass;
};

/// Works out what a keyboard source stands for, and records it as the script's default.
OSStatus ChooseKeyboardSource(
    TSMInputSourceRef inSource, SourceKind inKind, TSMInputSourceRef inPrevious, KeyboardChoice& outChoice)
{
    const auto identifier = IdentifierOf(inSource);
    if (!PX_CHECK_AS(identifier.has_value(), "identifier != NULL", "_TSMSetInputSourceSelected_NoID"))
        return paramErr;
    ScriptCode script = ScriptCodeOf(inSource);
    if (inKind == SourceKind::KeyboardLayout) {
        outChoice = { nullptr, RecordOfScript(script), *identifier, kKeyboardLayoutInputClass };
        ForgetInputMethodOfScript(script);
        return noErr;
    }
    const Component component = GetComponentFromID(static_cast<UInt32>(*identifier));
    const TSMComponentID tsmID = ConvertToTSMID(component);
    Ref<KyStringRef> mode;
    ScriptCode primary = script;
    if (inKind == SourceKind::KeyboardInputMode) {
        mode = Retained(KyCast<KyStringRef>(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyInputMode)));
        if (mode == nullptr || !IsInputModeEnabled(mode, component))
            return kTSMInputSourceNotSelectableErr;
        const auto parent = Adopted(_TSMParentInputMethodInputSourceForInputModeCreate(inSource));
        if (parent != nullptr)
            primary = ScriptCodeOf(parent);
    }
    TSMComponentID storedComponent = 0;
    const auto storedMode = DefaultModeOfComponent(script, &storedComponent);
    const bool sameMode = (storedMode == nullptr && mode == nullptr)
        || (storedMode != nullptr && mode != nullptr && KyEqual(storedMode, mode));
    if (!sameMode || storedComponent != tsmID)
        WriteDefaultInputMode(script, mode, primary, tsmID);
    TSMComponentID storedDefault = 0;
    if (ReadDefaultInputMethodOfClass(script, kKeyboardInputMethodClass, &storedDefault) != noErr
        || storedDefault != tsmID)
        WriteDefaultInputMethodOfClass(script, kKeyboardInputMethodClass, tsmID);
    if (inPrevious != nullptr)
        script = CheckSwitchModesInSameParentWithInlineSession(
            inKind == SourceKind::KeyboardInputMode, script, inSource, inPrevious);
    outChoice = { component, RecordOfScript(script), static_cast<SInt32>(tsmID), kKeyboardInputMethodClass };
    return noErr;
}

/// Whether a document records another keyboard source as the one it used last.
bool DocumentUsedAnother(TSMInputSourceRef inSource)
{
    const TSMDocumentID document = gActiveDocID != nullptr ? gActiveDocID : gActivatingDocID;
    if (document == nullptr)
        return false;
    const TSMInputSourceRef last = RecordOf(document).iDocLastUsedInputSource;
    return last != nullptr && !KyEqual(last, inSource);
}

void RecordLastUsedSource(TSMInputSourceRef inSource)
{
    const TSMDocumentID document = gActiveDocID != nullptr ? gActiveDocID : gActivatingDocID;
    if (document == nullptr)
        return;
    TSMInputSourceRef& last = RecordOf(document).iDocLastUsedInputSource;
    KyRetain(inSource);
    if (last != nullptr)
        KyRelease(last);
    last = inSource;
}

/// Makes the keyboard menu's item current with the choice's default and language; backed out when either fails.
OSStatus ActivateKeyboardItem(SInt16 inItem, const KeyboardChoice& inChoice)
{
    ActivateNewInputContext* context = nullptr;
    PX_PROPAGATE(ActivateNewInput_Prepare(inItem, false, &context));
    OSStatus status = noErr;
    try {
        status = SetDefaultInputSource(inChoice.component, inChoice.record, inChoice.tsClass);
        if (status == noErr)
            status = MySetTextServiceLanguage(inChoice.record);
    } catch (...) {
        ActivateNewInput_BackOut(context);
        throw;
    }
    if (status == noErr)
        ActivateNewInput_Commit(context);
    else
        ActivateNewInput_BackOut(context);
    return status;
}

/// Applies a chosen keyboard source through the keyboard menu, telling the server and the key-focus process.
OSStatus ApplyKeyboardChoice(TSMInputSourceRef inSource, const KeyboardChoice& inChoice, Boolean inNotify)
{
    if (!gKeybdMenuInitialized)
        InitKeybdMenu();
    SInt16 item = 0;
    if (!MapInputIDToInputItemIndex(inChoice.record.fScript, inChoice.tsClass, inChoice.inputID, &item, nullptr))
        return noErr;
    RecordLastUsedSource(inSource);
    OSStatus status = noErr;
    {
        const SelectionScope selecting(sSetKeyboardInputSourceSelectedLevel, sPendingKeyboardInputSources, inSource);
        status = ActivateKeyboardItem(item, inChoice);
    }
    if (status == noErr && inNotify && !DocumentUsedAnother(inSource)) {
        SendInputSourceChangedMessageToUIServer(inSource);
        if (!IsKeyFocusProcess())
            SendInputSourceSelectedMessageToKeyFocusTSM(inSource);
    }
    IsSendWindowServerKeyboardLayoutUpdate(true);
    return status;
}

OSStatus SelectKeyboardSource(TSMInputSourceRef inSource, SourceKind inKind, Boolean inSelect, Boolean inNotify)
{
    if (!PX_CHECK_AS(inSelect, "select", "_TSMSetInputSourceSelected_DeselectKeyboard"))
        return paramErr;
    const auto previous = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    PX_PROPAGATE(TSMSelectInputSource_Internal(inSource));
    if (gActivatingDocID == nullptr && GetScriptManagerVariable(smKeyDisableState) == kKeyboardDisabled)
        return kTSMInputSourceNotSelectableErr;
    KeyboardChoice choice;
    PX_PROPAGATE(ChooseKeyboardSource(inSource, inKind, previous, choice));
    return ApplyKeyboardChoice(inSource, choice, inNotify);
}

/// The class under which the installed text services list a component; tsmTextServiceNotFoundErr for none.
OSStatus ClassOfListedTextService(TSMComponentID inComponent, OSType* outClass)
{
    PasteboardTextServiceCollectionIteratorRef iterator = nullptr;
    if (!CreatePasteboardTextServiceCollectionIterator(kInstalledTextServices, &iterator))
        return tsmTextServiceNotFoundErr;
    UInt32 component = 0;
    TextServiceClass tsClass = 0;
    ScriptCode script = 0;
    OSStatus status = tsmTextServiceNotFoundErr;
    while (GetNextPasteboardTextServiceCollection(iterator, &component, &tsClass, &script, nullptr)) {
        if (static_cast<TSMComponentID>(component) == inComponent) {
            *outClass = tsClass;
            status = noErr;
            break;
        }
    }
    DisposePasteboardTextServiceCollectionIterator(iterator);
    return status;
}

OSStatus ClassOfPalette(Component inComponent, OSType* outClass)
{
    if (ClassOfListedTextService(ConvertToTSMID(inComponent), outClass) == noErr)
        return noErr;
    CallRegisterSystemComponents();
    ComponentDescription description {};
    PX_PROPAGATE(GetComponentInfo(inComponent, &description, nullptr, nullptr, nullptr));
    *outClass = description.componentSubType;
    return noErr;
}

OSStatus SelectPaletteSource(TSMInputSourceRef inSource, Boolean inSelect)
{
    const bool wasSelected = BooleanProperty(inSource, kTSMInputSourcePropertyIsSelected);
    PX_PROPAGATE(inSelect ? TSMSelectInputSource_Internal(inSource) : TSMDeselectInputSource_Internal(inSource));
    const auto identifier = IdentifierOf(inSource);
    if (!PX_CHECK_AS(identifier.has_value(), "identifier != NULL", "_TSMSetInputSourceSelected_NoID"))
        return paramErr;
    const Component component = GetComponentFromID(static_cast<UInt32>(*identifier));
    OSType tsClass = 0;
    PX_PROPAGATE(ClassOfPalette(component, &tsClass));
    {
        const SelectionScope selecting(sSetPaletteInputSourceSelectedLevel, sPendingPaletteInputSources, inSource);
        inSelect ? SelectTextService(component) : DeselectTextService(component);
    }
    utUpdateSelectableInputMethod(component, tsClass, inSelect);
    const OSStatus status = MySetTextServiceSelected(ConvertToTSMID(component), tsClass, inSelect);
    if (wasSelected != static_cast<bool>(inSelect))
        BroadcastFromThisProcess(kToolboxMessageKeyboardSelectedItemsChanged);
    return status;
}

/// Looks for a source of the id and class among the process's list, keyboard layouts left aside.
TSMInputSourceRef FindComponentSource(SInt32 inIdentifier, OSType inClass, KyStringRef inInputMode)
{
    KyIndex count = 0;
    if (TSMGetInputSourceCount(&count) != noErr)
        return nullptr;
    const SourceKind wanted = inInputMode != nullptr ? SourceKind::KeyboardInputMode
        : inClass == kKeyboardInputMethodClass       ? SourceKind::KeyboardInputMethod
                                                     : SourceKind::Palette;
    for (KyIndex i = 0; i < count; ++i) {
        Ref<TSMInputSourceRef> source;
        if (TSMCreateInputSourceRefForIndex(i, source.Out()) != noErr || source == nullptr)
            continue;
        const SourceKind kind = KindOf(source);
        if (kind == SourceKind::KeyboardLayout || kind != wanted || IdentifierOf(source) != inIdentifier)
            continue;
        if (inInputMode != nullptr) {
            const auto mode = KyCast<KyStringRef>(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyInputMode));
            if (mode == nullptr || !KyEqual(mode, inInputMode))
                continue;
        }
        return source.Leak();
    }
    return nullptr;
}

TSMInputSourceRef FindLayoutSource(SInt32 inLayoutID)
{
    KeyboardLayoutRef layout = nullptr;
    if (KLGetKeyboardLayoutWithIdentifier(inLayoutID, &layout) != noErr || layout == nullptr)
        return nullptr;
    return TSMCreateInputSourceForKeyboardLayoutRef(layout);
}

}

KyURLRef TextInputMenuURL()
{
    static const KyURLRef sURL = [] {
        const auto path = MakeString(kTextInputMenuExtraPath);
        return KyURLCreateWithFileSystemPath(nullptr, path, kKyURLPOSIXPathStyle, true);
    }();
    return sURL;
}

bool AmKeyFocusProcess()
{
    ProcessSerialNumber focus {};
    ProcessSerialNumber current {};
    Boolean same = false;
    return TPSGetKeyFocusProcess(&focus) == noErr && GetCurrentProcess(&current) == noErr
        && SameProcess(&focus, &current, &same) == noErr && same;
}

OSStatus _TSMSetInputSourceEnabled(TSMInputSourceRef inSource, Boolean inEnable)
{
    if (sSetInputSourceEnabledLevel > 0 && KyEqual(inSource, sPendingInputSourceEnabled))
        return noErr;
    const bool outermost = sSetInputSourceEnabledLevel++ == 0;
    if (outermost)
        sPendingInputSourceEnabled = inSource;
    OSStatus status = noErr;
    {
        // Unwound however the change ends, so that a failure does not leave the source refused for good.
        const ScopeExit unwind([] {
            if (--sSetInputSourceEnabledLevel == 0)
                sPendingInputSourceEnabled = nullptr;
        });
        status = inEnable ? TSMEnableInputSource_Internal(inSource) : TSMDisableInputSource_Internal(inSource);
        if (status == noErr) {
            SendComputeOverrideInputSourcesEvent(gActiveDocID);
            status = ChangeEnabledState(inSource, inEnable);
        }
    }
    if (outermost)
        UpdateTextInputMenuExtra();
    return status;
}

OSStatus _TSMSetInputSourceSelected(TSMInputSourceRef inSource, Boolean inSelect, Boolean inNotify)
{
    const SourceKind kind = KindOf(inSource);
    if (!PX_CHECK_AS(kind != SourceKind::None, "kind != NULL", "_TSMSetInputSourceSelected_NoKind"))
        return paramErr;
    const bool keyboard = IsKeyboardKind(kind);
    if (keyboard && sSetKeyboardInputSourceSelectedLevel > 0 && IsPending(sPendingKeyboardInputSources, inSource))
        return noErr;
    if (!keyboard && sSetPaletteInputSourceSelectedLevel > 0 && IsPending(sPendingPaletteInputSources, inSource))
        return noErr;
    return keyboard ? SelectKeyboardSource(inSource, kind, inSelect, inNotify)
                    : SelectPaletteSource(inSource, inSelect);
}

OSStatus TSMEnableInputSource(TSMInputSourceRef inInputSource)
try {
    return _TSMSetInputSourceEnabled(inInputSource, true);
}
PX_CATCH(memFullErr)

OSStatus TSMDisableInputSource(TSMInputSourceRef inInputSource)
try {
    return _TSMSetInputSourceEnabled(inInputSource, false);
}
PX_CATCH(memFullErr)

OSStatus TSMSelectInputSource(TSMInputSourceRef inInputSource)
try {
    return _TSMSetInputSourceSelected(inInputSource, true, true);
}
PX_CATCH(memFullErr)

OSStatus TSMDeselectInputSource(TSMInputSourceRef inInputSource)
try {
    return _TSMSetInputSourceSelected(inInputSource, false, true);
}
PX_CATCH(memFullErr)

OSStatus TSMSelectInputMode(Component inComponent, KyStringRef inInputMode)
try {
    if (inComponent == nullptr || inInputMode == nullptr)
        return paramErr;
    const auto idOf = [](Component inOne) { return static_cast<SInt32>(GetComponentID(inOne)); };
    auto source = Adopted(_CreateInputSourceRefForParams(idOf(inComponent), kKeyboardInputMethodClass, inInputMode));
    if (source == nullptr) {
        const auto instance = reinterpret_cast<ComponentInstance>(inComponent);
        if (const ComponentInstanceXElem* element = FindComponentInstanceElem(instance))
            source = Adopted(
                _CreateInputSourceRefForParams(idOf(element->compComponent), kKeyboardInputMethodClass, inInputMode));
    }
    return source != nullptr ? TSMSelectInputSource(source) : OSStatus { noErr };
}
PX_CATCH(memFullErr)

TSMInputSourceRef _CreateInputSourceRefForParams(SInt32 inIdentifier, OSType inClass, KyStringRef inInputMode)
{
    const auto find = [&] {
        return inClass == kKeyboardLayoutInputClass ? FindLayoutSource(inIdentifier)
                                                    : FindComponentSource(inIdentifier, inClass, inInputMode);
    };
    if (TSMInputSourceRef found = find())
        return found;
    if (!TSMIsInputSourceAccessUnrestricted()) {
        TSMUnrestrictInputSourceAccess();
        return find();
    }
    return nullptr;
}

OSStatus SetDefaultInputSource(Component inComponent, const ScriptLanguageRecord& inRecord, OSType)
{
    TSMComponentID modeComponent = 0;
    auto mode = DefaultModeOfComponent(inRecord.fScript, &modeComponent);
    if (mode != nullptr && ConvertToComponentID(modeComponent) != inComponent)
        mode = nullptr;
    PX_PROPAGATE(MySetDefaultInputMethodOfClass(inComponent, inRecord, kKeyboardInputMethodClass));
    if (mode == nullptr || gActiveDocID == nullptr)
        return noErr;
    const DefaultIMInstanceElem* element =
        FindDefIMInstanceElem(gActiveDocID, inRecord.fScript, kKeyboardInputMethodClass);
    if (element == nullptr || element->openedDefIMCInstance == nullptr)
        return noErr;
    return SetTextServiceProperty(element->openedDefIMCInstance, kTextServiceInputModePropertyTag,
        reinterpret_cast<intptr_t>(static_cast<KyTypeRef>(mode)));
}

OSStatus TSMUpdateUIServer(Component inComponent, const ScriptLanguageRecord& inRecord, OSType)
{
    TSMComponentID modeComponent = 0;
    const auto mode = DefaultModeOfComponent(inRecord.fScript, &modeComponent);
    Component component = inComponent;
    if (modeComponent != 0)
        component = ConvertToComponentID(modeComponent);
    const TSMDocumentID document = gActiveDocID != nullptr ? gActiveDocID : gActivatingDocID;
    if (mode != nullptr) {
        const DefaultIMInstanceElem* element = document != nullptr
            ? FindDefIMInstanceElem(document, inRecord.fScript, kKeyboardInputMethodClass)
            : nullptr;
        if (element != nullptr && element->openedDefIMCInstance != nullptr)
            return SetTextServiceProperty(element->openedDefIMCInstance, kTextServiceInputModePropertyTag,
                reinterpret_cast<intptr_t>(static_cast<KyTypeRef>(mode)));
        return SendInputModeChangedMessageToUIServer(
            ConvertToTSMID(component), kKeyboardInputMethodClass, inRecord, mode);
    }
    if (component != nullptr)
        return SendInputModeChangedMessageToUIServer(
            ConvertToTSMID(component), kKeyboardInputMethodClass, inRecord, nullptr);
    const auto layout = static_cast<TSMComponentID>(GetScriptVariable(inRecord.fScript, smScriptKeys));
    return SendInputModeChangedMessageToUIServer(layout, kKeyboardLayoutInputClass, inRecord, nullptr);
}

ScriptCode CheckSwitchModesInSameParentWithInlineSession(
    Boolean inIsInputMode, ScriptCode inModeScript, TSMInputSourceRef inNewSource, TSMInputSourceRef inPrevious)
{
    if (!inIsInputMode || KindOf(inPrevious) != SourceKind::KeyboardInputMode)
        return inModeScript;
    const auto newParent = Adopted(_TSMParentInputMethodInputSourceForInputModeCreate(inNewSource));
    const auto oldParent = Adopted(_TSMParentInputMethodInputSourceForInputModeCreate(inPrevious));
    const auto parentID = newParent != nullptr ? IdentifierOf(newParent) : std::nullopt;
    if (!parentID || *parentID == 0 || oldParent == nullptr || IdentifierOf(oldParent) != parentID)
        return inModeScript;
    InlineHolePrefsCleanupContext* context = nullptr;
    if (!TSMIsInlineHoleOpen(&context))
        return inModeScript;
    const ScriptCode primary = ScriptCodeOf(newParent);
    if (inModeScript == primary) {
        TSMInlineHoleUnmarkForPrefsCleanup(context);
        return inModeScript;
    }
    const Component parent = GetComponentFromID(static_cast<UInt32>(*parentID));
    const TSMComponentID parentTSMID = ConvertToTSMID(parent);
    TSMComponentID ignored = 0;
    const auto previousMode = DefaultModeOfComponent(primary, &ignored);
    const auto mode = KyCast<KyStringRef>(TSMGetInputSourceProperty(inNewSource, kTSMInputSourcePropertyInputMode));
    WriteDefaultInputMode(primary, mode, primary, parentTSMID);
    TSMComponentID current = 0;
    if (ReadDefaultInputMethodOfClass(utGetCurrentScript(), kKeyboardInputMethodClass, &current) != noErr
        || current != parentTSMID)
        WriteDefaultInputMethodOfClass(primary, kKeyboardInputMethodClass, parentTSMID);
    TSMInlineHoleMarkForPrefsCleanup(context, inModeScript, previousMode, primary);
    return primary;
}

OSStatus TSMSetKeyboardLayoutOverride(KeyboardLayoutRef inKeyboardLayout)
try {
    ++sKeyboardLayoutOverrideCallCount;
    const OSStatus status = TSMSetKeyboardLayoutOverride_Internal(inKeyboardLayout);
    if (inKeyboardLayout != nullptr)
        SendLayoutOverrideSpecifiedMessageToKeyboardViewer();
    else
        SendLayoutOverrideRemovedMessageToKeyboardViewer();
    return status;
}
PX_CATCH(memFullErr)

KeyboardLayoutRef TSMGetKeyboardLayoutOverride()
try {
    return TSMGetKeyboardLayoutOverride_Internal();
}
PX_CATCH(nullptr)

UInt32 GetKeyboardLayoutOverrideCallCount()
{
    return sKeyboardLayoutOverrideCallCount;
}

OSStatus TSMSetTextServiceSelected(Component inComponent, OSType inClass, Boolean inSelect)
try {
    return MySetTextServiceSelected(ConvertToTSMID(inComponent), inClass, inSelect);
}
PX_CATCH(memFullErr)

OSStatus MySetTextServiceSelected(TSMComponentID inComponent, OSType inClass, Boolean inSelect)
{
    const Component component = ConvertToComponentID(inComponent);
    PX_PROPAGATE(SetIMInfoComponentSelectedState(inClass, component, inSelect));
    if (sSetTextServiceSelected_NoSaveMode || !IsTSMContextActive())
        return noErr;
    if (const TSMDocumentID document = gActiveDocID) {
        const SelectedIMInstanceElem* element = FindSelectedIMInstanceElem(document, component, inClass);
        const bool active = element != nullptr && element->openedSelectedIMActiveP;
        if (active == static_cast<bool>(inSelect))
            return noErr;
        return inSelect ? utOpenActivateSelectedInputMethodInDoc(component, document, inClass, true)
                        : utCloseSelectedInputMethodInDoc(document, component, inClass, true);
    }
    if (gKeyScriptFromActivateTSMDocumentSem || component == nullptr)
        return noErr;
    if (gDefaultDocID == nullptr)
        PX_PROPAGATE(InitializeDefaultContext());
    return MyActivateTSMDocument(gDefaultDocID);
}

void SetTextServiceSelectedNoSaveMode(Boolean inNoSave)
{
    sSetTextServiceSelected_NoSaveMode = inNoSave;
}

Boolean TSMIsTextServiceSelected(Component inComponent, OSType inClass)
try {
    return _TSM_IsTextServiceSelected(ConvertToTSMID(inComponent), inClass);
}
PX_CATCH(false)

Boolean _TSM_IsTextServiceSelected(TSMComponentID inTSMID, OSType inClass)
{
    const Component component = ConvertToComponentID(inTSMID);
    if (IsTSMContextActive() && IsSelectableComponentInIMInfo(inClass, component))
        return IsSelectableIMInfoComponentSelected(inClass, component);
    if (utGetTSMSelectedInputMethod(inTSMID, inClass) != noErr)
        return false;
    return IsSelectableIMInfoComponentSelected(inClass, component);
}

Boolean TSMShouldTextInputMenuBeDisplayed()
try {
    if (const auto selectable = Adopted(_TSMCopySelectableInputSourcesInUIOrder());
        selectable != nullptr && KyArrayGetCount(selectable) >= 2)
        return true;
    KyIndex count = 0;
    if (TSMGetInputSourceCount(&count) != noErr)
        return false;
    for (KyIndex i = 0; i < count; ++i) {
        Ref<TSMInputSourceRef> source;
        if (TSMCreateInputSourceRefForIndex(i, source.Out()) != noErr || source == nullptr)
            return false;
        const auto kind = KyCast<KyStringRef>(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyKind));
        if (kind != nullptr
            && KyStringCompare(kind, kTSMInputSourceKindNonKeyboardInputMethod, kKyCompareCaseInsensitive)
                == kKyCompareEqualTo
            && BooleanProperty(source, kTSMInputSourcePropertyIsEnabled)
            && !BooleanProperty(source, kTSMInputSourcePropertyIsInvisible))
            return true;
    }
    return false;
}
PX_CATCH(false)
