// The text services manager's records that the input services consult, in their least form: selections are the
// recorded ones of each class, and a default input method is selected as an input source.

#include "InputServices/InputServices.h"
#include "InputServices/TextServicesLinks.h"
#include "InputSources/InputSourcesPrivate.h"
#include "Support/KyValues.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include <Platform/KyString.h>
#include <Platform/Scripts.h>

namespace {

// Finds the input source that stands for a text service and uses it to select a script's default
// input method. A search walks the source list, compares identifier and kind, and hands back a
// reference that the caller must release. Setting a default first turns the component, or its
// absence, into such a source, then records the component and selects the source. Selection
// queries read the recorded list of a class instead.
Boolean sSelectedNoSaveMode = false;

// The identifier must match in every case, and the kind depends on the request. A keyboard layout
// ignores the input mode. With a mode given, only a source of the input-mode kind with an equal
// mode matches, and the class is not consulted; without one, the class decides between the two
// input-method kinds.
bool SourceMatches(TSMInputSourceRef inSource, SInt32 inIdentifier, OSType inClass, KyStringRef inInputMode)
{
    const auto identifier = NumberValue<SInt32>(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyIdentifier));
    const auto kind = KyCast<KyStringRef>(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyKind));
    if (!identifier || *identifier != inIdentifier || kind == nullptr)
        return false;
    if (inClass == kKeyboardLayoutClass)
        return KyEqual(kind, kTSMInputSourceKindKeyboardLayout);
    if (inInputMode != nullptr) {
        const auto mode = KyCast<KyStringRef>(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyInputMode));
        return KyEqual(kind, kTSMInputSourceKindKeyboardInputMode) && mode != nullptr && KyEqual(mode, inInputMode);
    }
    return KyEqual(kind,
        inClass == kKeyboardInputMethodClass ? kTSMInputSourceKindKeyboardInputMethod
                                             : kTSMInputSourceKindNonKeyboardInputMethod);
}

TSMInputSourceRef FindInputSource(SInt32 inIdentifier, OSType inClass, KyStringRef inInputMode)
{
    KyIndex count = 0;
    if (TSMGetInputSourceCount(&count) != noErr)
        return nullptr;
    for (KyIndex i = 0; i < count; ++i) {
        TSMInputSourceRef source = nullptr;
        // An index that yields no source is passed over, so one bad entry does not end the search.
        if (TSMCreateInputSourceRefForIndex(i, &source) != noErr || source == nullptr)
            continue;
        // The match leaves with its reference still held; those that do not match are released
        // before the next step.
        if (SourceMatches(source, inIdentifier, inClass, inInputMode))
            return source;
        KyRelease(source);
    }
    return nullptr;
}

}

TSMInputSourceRef _CreateInputSourceRefForParams(SInt32 inIdentifier, OSType inClass, KyStringRef inInputMode)
{
    if (TSMInputSourceRef found = FindInputSource(inIdentifier, inClass, inInputMode))
        return found;
    // A restricted list may hide the source, so a failed search is repeated once, and only if the
    // restriction was there and the call to lift it succeeded.
    if (islInputSourceListRestricted() && islUnrestrictInputSourceAccess(true))
        return FindInputSource(inIdentifier, inClass, inInputMode);
    return nullptr;
}

Boolean _TSM_IsTextServiceSelected(TSMComponentID inTSMID, OSType inClass)
{
    KyArrayRef selected = nullptr;
    // A list that cannot be read counts as nothing selected.
    if (ReadSelectedInputMethodsOfClass(inClass, &selected) != noErr || selected == nullptr)
        return false;
    const auto number = MakeNumber<SInt32>(inTSMID);
    const bool found = KyArrayContainsValue(selected, WholeRange(selected), number);
    KyRelease(selected);
    return found;
}

OSStatus GetDefaultInputMethodOfClass(Component* outComponent, const ScriptLanguageRecord* inRecord, OSType inClass)
{
    *outComponent = nullptr;
    // The default is kept per script, so a record answers only when its language is the one the
    // script now uses. Otherwise the result is paramErr and the component stays null.
    if (inRecord->fLanguage != GetScriptVariable(inRecord->fScript, smScriptLang))
        return paramErr;
    *outComponent = GetDefaultInputMethodOfClass(inRecord->fScript, inClass);
    return *outComponent != nullptr ? OSStatus { noErr } : kTSMNoDefaultInputMethodErr;
}

OSStatus SetDefaultInputMethodOfClass(Component inComponent, const ScriptLanguageRecord* inRecord, OSType inClass)
{
    TSMInputSourceRef source = nullptr;
    if (inComponent == nullptr) {
        // No component means going back to plain typing: the script's own keyboard layout is
        // selected.
        source = _CreateInputSourceRefForParams(
            GetScriptVariable(inRecord->fScript, smScriptKeys), kKeyboardLayoutClass, nullptr);
    } else {
        KyStringRef mode = nullptr;
        TSMComponentID modeComponent = 0;
        CopyDefaultInputMode(inRecord->fScript, &mode, &modeComponent);
        const auto defaultMode = Adopted(mode);
        // The script's default mode may belong to another input method; it is used only when its
        // component is the one being set. Otherwise the method itself is looked up without a mode.
        const bool useMode = defaultMode != nullptr && ConvertToComponentID(modeComponent) == inComponent;
        source = _CreateInputSourceRefForParams(
            static_cast<SInt32>(GetComponentID(inComponent)), inClass, useMode ? defaultMode.Get() : nullptr);
    }
    // With no matching source, neither the recorded default nor the selection changes, and the
    // call still reports noErr.
    if (source == nullptr)
        return noErr;
    // Recorded before selecting, so the default stays recorded even if the selection returns an
    // error.
    SetDefIMInfoComponent(inRecord->fScript, inClass, inComponent);
    const OSStatus status = TSMSelectInputSource(source);
    KyRelease(source);
    return status;
}

void SetTextServiceSelectedNoSaveMode(Boolean inNoSave)
{
    sSelectedNoSaveMode = inNoSave;
}
