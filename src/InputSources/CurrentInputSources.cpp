// The current, previous, ASCII-capable, default ASCII-capable and saved input sources: recorded in the preferences,
// mirrored on pasteboards, cached per process, and repaired when what is recorded names nothing.

#include "InputSources/DescriptorPasteboard.h"
#include "InputSources/InputSourcePrefs.h"
#include "InputSources/InputSources.h"
#include "InputSources/InputSourcesPrivate.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/KyDictionary.h>
#include <Platform/KyPreferences.h>
#include <Platform/Scripts.h>
#include <Plexa/TextServices.h>

namespace {

// Answers which input source is in force by trying the nearest record first: a getter applies any
// pending invalidation, then looks at its cache, the pasteboard and last the preferences. When the
// current or ASCII-capable record names no source, its getter picks a substitute and publishes it.
// The setters for those two hand the element to the list layer, then update the pasteboard and the
// cache, so that later reads agree. The previous source has a cache but no pasteboard, the saved
// one a pasteboard but no cache.
Ref<TSMInputSourceRef> sCurrentKeyboardInputSource;
Ref<TSMInputSourceRef> sPreviousKeyboardInputSource;
Ref<TSMInputSourceRef> sCurrentAsciiInputSource;
// Set by an invalidation and consumed by the next CheckIfSelectedStateInvalidated, so the caches
// above can still hold old sources while it is true. Code that reads them must run that check
// first.
bool sSelectedInputSourceStateInvalidated = false;

DescriptorPasteboard& CurrentPasteboard()
{
    // Allocated on first use and never deleted, so no destructor at process exit can take it away
    // from a late caller.
    static auto* sPasteboard =
        new DescriptorPasteboard("OrvelCurrentInputSourcePasteboard", "OrvelCurrentInputSourceFlavor", true);
    return *sPasteboard;
}

DescriptorPasteboard& CurrentAsciiPasteboard()
{
    static auto* sPasteboard =
        new DescriptorPasteboard("OrvelCurrentAsciiInputSourcePasteboard", "OrvelCurrentAsciiInputSourceFlavor", true);
    return *sPasteboard;
}

// The last argument is false here, unlike for the other two: a resync marker on this pasteboard is
// handed back as an ordinary descriptor instead of counting as nothing published.
// ResetAllSelectedInputSources also leaves this pasteboard alone.
DescriptorPasteboard& SavedPasteboard()
{
    static auto* sPasteboard =
        new DescriptorPasteboard("OrvelSavedCurrentInputSourcePasteboard", "OrvelSavedCurrentInputSourceFlavor", false);
    return *sPasteboard;
}

Ref<TSMInputSourceRef> SourceFor(KyDictionaryRef inDescriptor)
{
    if (inDescriptor == nullptr)
        return nullptr;
    return Adopted(CreateInputSourceForElement(islGetInputSourceDictFromPrefsDescriptor(inDescriptor)));
}

/// What the pasteboard holds, else what the preferences hold (else the marker of none), published.
Ref<TSMInputSourceRef> RecordedSource(DescriptorPasteboard& ioPasteboard, KyDictionaryRef (*inCopyFromPrefs)())
{
    // Whatever is published settles the answer, even when it resolves to no source: the
    // preferences are not consulted then, and the null result is what sends the current and
    // ASCII-capable getters on to repair.
    if (const KyDictionaryRef descriptor = ioPasteboard.Read())
        return SourceFor(descriptor);
    auto stored = Adopted(inCopyFromPrefs());
    // With nothing stored, the marker is published too, so the next read finds a descriptor and
    // need not go back to the preferences.
    if (stored == nullptr)
        stored = Adopted(islCreateNonExistentInputSourcePrefsDescriptor());
    ioPasteboard.Update(stored);
    return SourceFor(stored);
}

// Looks up the current source without repairing or caching it. The ASCII-capable getter needs this
// form because TSMCurrentKeyboardInputSourceRefCreate calls that getter during its own repair, and
// calling back would recurse without end when neither record names a source.
Ref<TSMInputSourceRef> RecordedCurrentSource()
{
    if (sCurrentKeyboardInputSource != nullptr)
        return sCurrentKeyboardInputSource;
    return RecordedSource(CurrentPasteboard(), isPrefsCopyCurrentInputSource);
}

bool IsKeyboardSource(KyMutableDictionaryRef inDict)
{
    const auto kind = KyCast<KyStringRef>(islGetInputSourceProperty(inDict, kTSMInputSourcePropertyKind));
    return kind != nullptr
        && (KyEqual(kind, kTSMInputSourceKindKeyboardLayout) || KyEqual(kind, kTSMInputSourceKindKeyboardInputMethod)
            || KyEqual(kind, kTSMInputSourceKindKeyboardInputMode));
}

bool IsTrue(KyMutableDictionaryRef inDict, KyStringRef inKey)
{
    const auto value = KyCast<KyBooleanRef>(islGetInputSourceProperty(inDict, inKey));
    return value != nullptr && KyBooleanGetValue(value);
}

Ref<TSMInputSourceRef> FirstEnabledSelectedKeyboardSource()
{
    const KyArrayRef list = islGetInputSourceList();
    for (const KyTypeRef value : list != nullptr ? ValuesOfArray(list) : std::vector<KyTypeRef>()) {
        const auto element = static_cast<KyMutableDictionaryRef>(const_cast<void*>(value));
        if (IsTrue(element, kTSMInputSourcePropertyIsEnabled) && IsTrue(element, kTSMInputSourcePropertyIsSelected)
            && IsKeyboardSource(element))
            return Adopted(CreateInputSourceForElement(element));
    }
    return nullptr;
}

Ref<TSMInputSourceRef> KeyScriptLayoutSource()
{
    const auto keyScript = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
    const auto layoutID = static_cast<SInt16>(GetScriptVariable(keyScript, smScriptKeys));
    return Adopted(TSMCreateInputSourceForKeyboardLayoutID(layoutID));
}

/// A repaired source is published only when it still stands for an element.
void PublishRepaired(TSMInputSourceRef inSource, DescriptorPasteboard& ioPasteboard, Ref<TSMInputSourceRef>& ioCache)
{
    const KyMutableDictionaryRef element = InputSourceElement(inSource);
    if (element == nullptr)
        return;
    // The repair reaches the pasteboard and the cache but is not written to the preferences here.
    ioPasteboard.Update(islGetInputSourcePrefsDescriptor(element));
    ioCache = Retained(inSource);
}

}

TSMInputSourceRef TSMCurrentKeyboardInputSourceRefCreate()
try {
    CheckIfSelectedStateInvalidated();
    if (sCurrentKeyboardInputSource != nullptr)
        return Retained(sCurrentKeyboardInputSource.Get()).Leak();
    if (auto recorded = RecordedSource(CurrentPasteboard(), isPrefsCopyCurrentInputSource)) {
        sCurrentKeyboardInputSource = recorded;
        return recorded.Leak();
    }
    auto repaired = Adopted(TSMCurrentAsciiCapableInputSourceRefCreate());
    if (repaired == nullptr)
        repaired = FirstEnabledSelectedKeyboardSource();
    if (repaired == nullptr)
        repaired = KeyScriptLayoutSource();
    PX_REQUIRE_AS(repaired != nullptr, "repaired != NULL", nullptr, (TSMInputSourceRef) nullptr);
    PublishRepaired(repaired, CurrentPasteboard(), sCurrentKeyboardInputSource);
    return repaired.Leak();
}
PX_CATCH(nullptr)

TSMInputSourceRef TSMPreviousKeyboardInputSourceRefCreate()
try {
    CheckIfSelectedStateInvalidated();
    // A null result is not remembered, so the preferences are asked again at the next call.
    if (sPreviousKeyboardInputSource == nullptr)
        sPreviousKeyboardInputSource = SourceFor(Adopted(isPrefsCopyPreviousInputSource()));
    return Retained(sPreviousKeyboardInputSource.Get()).Leak();
}
PX_CATCH(nullptr)

TSMInputSourceRef TSMCurrentAsciiCapableInputSourceRefCreate()
try {
    CheckIfSelectedStateInvalidated();
    if (sCurrentAsciiInputSource != nullptr)
        return Retained(sCurrentAsciiInputSource.Get()).Leak();
    if (auto recorded = RecordedSource(CurrentAsciiPasteboard(), isPrefsCopyCurrentAsciiInputSource)) {
        sCurrentAsciiInputSource = recorded;
        return recorded.Leak();
    }
    // A current source that is ASCII-capable also serves as the ASCII-capable one; otherwise the
    // default layout from the preferences does. With a current input method that is not
    // ASCII-capable, for instance, the default layout is published and the current record stays as
    // it was.
    auto repaired = RecordedCurrentSource();
    if (repaired == nullptr || !TSMIsInputSourceAsciiCapable(repaired))
        repaired = SourceFor(Adopted(isPrefsCopyDefaultAsciiKeyboardLayout()));
    if (repaired == nullptr)
        return nullptr;
    PublishRepaired(repaired, CurrentAsciiPasteboard(), sCurrentAsciiInputSource);
    return repaired.Leak();
}
PX_CATCH(nullptr)

OSStatus isSetCurrentAsciiCapableInputSource(TSMInputSourceRef inInputSource, Boolean inNotify)
{
    const KyMutableDictionaryRef element = InputSourceElement(inInputSource);
    PX_REQUIRE_AS(element != nullptr, "element != NULL", nullptr, +paramErr);
    const OSStatus status = islSetCurrentAsciiInputSource(element, inNotify);
    // The cache and the pasteboard follow the new source whatever status the list layer gave; the
    // status only goes back to the caller.
    sCurrentAsciiInputSource = Retained(inInputSource);
    CurrentAsciiPasteboard().Update(islGetInputSourcePrefsDescriptor(element));
    return status;
}

OSStatus TSMSetCurrentAsciiCapableInputSource(TSMInputSourceRef inInputSource)
try {
    if (InputSourceElement(inInputSource) == nullptr || !TSMIsInputSourceAsciiCapable(inInputSource))
        return paramErr;
    // When the current source is itself ASCII-capable, the new one is selected outright. Otherwise
    // only the ASCII-capable record changes, and the current source stays in force.
    const auto current = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    if (current != nullptr && TSMIsInputSourceAsciiCapable(current))
        return TSMSelectInputSource(inInputSource);
    return isSetCurrentAsciiCapableInputSource(inInputSource, true);
}
PX_CATCH(memFullErr)

OSStatus isSetPreviousInputSource(TSMInputSourceRef inInputSource, Boolean inNotify)
{
    const KyMutableDictionaryRef element = InputSourceElement(inInputSource);
    PX_REQUIRE_AS(element != nullptr, "element != NULL", nullptr, +noErr);
    islSetPreviousInputSource(element, inNotify);
    sPreviousKeyboardInputSource = Retained(inInputSource);
    return noErr;
}

void isSetCurrentKeyboardInputSource(TSMInputSourceRef inInputSource)
{
    const KyMutableDictionaryRef element = InputSourceElement(inInputSource);
    if (element == nullptr)
        return;
    islSetCurrentInputSource(element, false);
    CurrentPasteboard().Update(islGetInputSourcePrefsDescriptor(element));
    sCurrentKeyboardInputSource = Retained(inInputSource);
}

void ReleaseCurrentKeyboardInputSourceCache()
{
    sCurrentKeyboardInputSource = nullptr;
}

KeyboardLayoutRef TSMGetDefaultAsciiCapableKeyboardLayout()
try {
    CheckIfSelectedStateInvalidated();
    const auto source = SourceFor(Adopted(isPrefsCopyDefaultAsciiKeyboardLayout()));
    if (source == nullptr)
        return nullptr;
    const auto identifier = NumberValue<SInt32>(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyIdentifier));
    KeyboardLayoutRef layout = nullptr;
    // The first test is for a missing number, not for zero: an identifier of 0 goes on to the
    // lookup.
    if (!identifier || KLGetKeyboardLayoutWithIdentifier(*identifier, &layout) != noErr)
        return nullptr;
    return layout;
}
PX_CATCH(nullptr)

OSStatus TSMSetDefaultAsciiCapableKeyboardLayout(KeyboardLayoutRef inKeyboardLayout)
try {
    const auto source = Adopted(TSMCreateInputSourceForKeyboardLayoutRef(inKeyboardLayout));
    const KyMutableDictionaryRef element = InputSourceElement(source);
    if (element == nullptr)
        return paramErr;
    const OSStatus status = islSetDefaultAsciiKeyboardLayoutInputSource(element, true);
    TSMEnableInputSource(source);
    return status;
}
PX_CATCH(memFullErr)

TSMInputSourceRef TSMSavedCurrentInputSourceRefCreate()
try {
    CheckIfSelectedStateInvalidated();
    return RecordedSource(SavedPasteboard(), isPrefsCopySavedCurrentInputSource).Leak();
}
PX_CATCH(nullptr)

OSStatus TSMSetSavedCurrentInputSource(TSMInputSourceRef inInputSource)
try {
    const KyMutableDictionaryRef element = InputSourceElement(inInputSource);
    // Null is a valid argument and means that no source is saved; only a reference without an
    // element is refused.
    if (inInputSource != nullptr && element == nullptr)
        return paramErr;
    const auto saved = Adopted(TSMSavedCurrentInputSourceRefCreate());
    const bool same =
        saved == nullptr ? inInputSource == nullptr : inInputSource != nullptr && KyEqual(saved, inInputSource);
    // Saving what is already saved ends here, so no new generation starts and other processes need
    // not fetch the descriptor again. Null over null counts as the same.
    if (same)
        return noErr;
    // Held by its own reference before the list layer is called, so it can still be published
    // whatever that call does to the element.
    const auto descriptor = element != nullptr ? Retained(islGetInputSourcePrefsDescriptor(element))
                                               : Adopted(islCreateNonExistentInputSourcePrefsDescriptor());
    const OSStatus status = islSetSavedCurrentInputSource(element, false);
    SavedPasteboard().Update(descriptor);
    return status;
}
PX_CATCH(memFullErr)

void InvalidateAllSelectedInputSourceState()
{
    sSelectedInputSourceStateInvalidated = true;
    islInvalidateSelectedInputSourceState();
}

void _InvalidateAllSelectedInputSourceState()
try {
    InvalidateAllSelectedInputSourceState();
}
PX_CATCH()

void CheckIfSelectedStateInvalidated()
{
    if (!std::exchange(sSelectedInputSourceStateInvalidated, false))
        return;
    sCurrentKeyboardInputSource = nullptr;
    sPreviousKeyboardInputSource = nullptr;
    sCurrentAsciiInputSource = nullptr;
    // The caches will be refilled from the preferences, so these are synchronized as well;
    // otherwise values written by another process could be missed.
    KyPreferencesSynchronize(PlexkitGetBundleIDName(), kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
}

void ResetAllSelectedInputSources()
{
    // The check runs at once instead of at the next getter, so the caches are empty and the
    // preferences synchronized before the markers go out. A later lookup then takes the marker for
    // nothing published, falls back to the preferences and publishes what it finds.
    InvalidateAllSelectedInputSourceState();
    CheckIfSelectedStateInvalidated();
    CurrentPasteboard().Reset();
    CurrentAsciiPasteboard().Reset();
}
