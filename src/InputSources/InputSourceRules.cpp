// The rules for enabling, disabling, selecting and deselecting input sources: an input mode is usable only while its
// input method is enabled, an enabled input method keeps an enabled mode, and something ASCII-capable stays
// selectable.

#include "InputSources/InputSources.h"

#include "InputSources/InputSourcesPrivate.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Platform/KyArray.h>
#include <Platform/KyDictionary.h>

#include <map>
#include <string>
#include <vector>

// Decides from the properties of the list's elements whether a source may change state, then
// writes the change through the isl calls. Enabling and disabling both pass through ChangeEnabled,
// which asks the matching TSMCan function first and throws away derived state afterwards. The
// disable check fills a shared list of selectable sources that later checks reuse, so whatever
// alters enabled state has to drop that list. Invalidation can also be left pending in a flag,
// which the next check consumes before it reads anything. Selection takes its own path through
// isSetInputSourceSelected, which swaps the current keyboard source.
#define kInputModeDefaultStateKey KYSTR("tsInputModeDefaultStateKey")

namespace {

/// Every selectable keyboard source in list order; dropped whenever the enabled state changes.
Ref<KyArrayRef> sSelectableSources;
// Set by InvalidateAllEnabledInputSourceState and cleared by CheckIfEnabledStateInvalidated, so
// the cached list is dropped at the next check and not at the moment of invalidation.
bool sEnabledStateInvalidated = false;

bool KindIs(KyMutableDictionaryRef inDict, KyStringRef inKind)
{
    const auto kind = KyCast<KyStringRef>(islGetInputSourceProperty(inDict, kTSMInputSourcePropertyKind));
    return kind != nullptr && KyEqual(kind, inKind);
}

bool IsKeyboardKind(KyMutableDictionaryRef inDict)
{
    return KindIs(inDict, kTSMInputSourceKindKeyboardLayout) || KindIs(inDict, kTSMInputSourceKindKeyboardInputMethod)
        || KindIs(inDict, kTSMInputSourceKindKeyboardInputMode);
}

// An absent property counts as false, so callers need no separate test for it.
bool IsTrue(KyMutableDictionaryRef inDict, KyStringRef inKey)
{
    const auto value = KyCast<KyBooleanRef>(islGetInputSourceProperty(inDict, inKey));
    return value != nullptr && KyBooleanGetValue(value);
}

KyStringRef BundleIDOf(KyMutableDictionaryRef inDict)
{
    return KyCast<KyStringRef>(islGetInputSourceProperty(inDict, kTSMInputSourcePropertyBundleID));
}

// Two sources that both lack a bundle ID do not match; otherwise unrelated sources would be taken
// for siblings.
bool SameBundle(KyMutableDictionaryRef inDict, KyStringRef inBundleID)
{
    const KyStringRef bundleID = BundleIDOf(inDict);
    return bundleID != nullptr && inBundleID != nullptr && KyEqual(bundleID, inBundleID);
}

// Gives an empty vector when there is no list. The pointers are borrowed and not retained here, so
// use them only while the list still holds its elements.
std::vector<KyMutableDictionaryRef> Elements()
{
    std::vector<KyMutableDictionaryRef> elements;
    const KyArrayRef list = islGetInputSourceList();
    for (const KyTypeRef value : list != nullptr ? ValuesOfArray(list) : std::vector<KyTypeRef>())
        elements.push_back(static_cast<KyMutableDictionaryRef>(const_cast<void*>(value)));
    return elements;
}

Ref<TSMInputSourceRef> ObjectFor(KyMutableDictionaryRef inDict)
{
    return Adopted(CreateInputSourceForElement(inDict));
}

/// Before an input method is enabled, or a mode of it disabled, with none of its modes enabled: its default ones.
void CheckEnableDefaultEnabledInputModes(TSMInputSourceRef inInputSource, bool inEnable)
{
    const KyMutableDictionaryRef source = InputSourceElement(inInputSource);
    const KyStringRef bundleID = source != nullptr ? BundleIDOf(source) : nullptr;
    if (bundleID == nullptr)
        return;
    std::map<std::string, KyMutableDictionaryRef> modes;
    bool anyEnabled = false;
    for (const KyMutableDictionaryRef element : Elements()) {
        if (!KindIs(element, kTSMInputSourceKindKeyboardInputMode) || !SameBundle(element, bundleID))
            continue;
        // Keyed by mode name, because the input method's own dictionary is matched by that name
        // below. If two elements share a name, the later one replaces the earlier.
        if (const auto mode = KyCast<KyStringRef>(islGetInputSourceProperty(element, kTSMInputSourcePropertyInputMode)))
            modes[ToStdString(mode)] = element;
        // On disabling, the mode about to go off must not count as enabled. With modes A on and B
        // off, disabling A leaves anyEnabled false, while enabling the method with A on makes it
        // true.
        anyEnabled |= (inEnable || element != source) && IsTrue(element, kTSMInputSourcePropertyIsEnabled);
    }
    if (modes.empty() || anyEnabled)
        return;
    // When enabling, the source is the input method itself; when disabling, it is a mode, so its
    // parent has to be looked up.
    const KyMutableDictionaryRef method = inEnable ? source : islFindParentInputMethodForInputMode(source);
    const auto list = Adopted(method != nullptr ? islCopyInputModeDictForParentInputMethod(method) : nullptr);
    PX_REQUIRE_AS(list != nullptr, "list != NULL", nullptr);
    for (const KyTypeRef key : KeysOfDictionary(list)) {
        const auto name = KyCast<KyStringRef>(key);
        const auto modeInfo = DictionaryValue<KyDictionaryRef>(list, key);
        const auto isDefault = DictionaryValue<KyBooleanRef>(modeInfo, kInputModeDefaultStateKey);
        // A name in the dictionary with no matching element in the list yields end() and is
        // skipped.
        const auto found = name != nullptr ? modes.find(ToStdString(name)) : modes.end();
        if (isDefault != nullptr && KyBooleanGetValue(isDefault) && found != modes.end())
            islSetInputSourceEnabled(found->second, true, false);
    }
}

/// Whether the source was made and the list took it.
bool AppendedSource(KyMutableArrayRef ioList, const Ref<TSMInputSourceRef>& inSource)
{
    if (inSource == nullptr)
        return false;
    // The append reports nothing, so success is read from the count: 4 before and 5 after means
    // the source was kept.
    const KyIndex before = KyArrayGetCount(ioList);
    KyArrayAppendValue(ioList, inSource);
    return KyArrayGetCount(ioList) > before;
}

bool IsOtherAsciiCapable(KyArrayRef inSources, TSMInputSourceRef inTarget)
{
    for (const KyTypeRef value : ValuesOfArray(inSources)) {
        const auto source = static_cast<TSMInputSourceRef>(const_cast<void*>(value));
        // Compared with KyEqual and not by pointer, since the cached list holds objects made
        // separately by ObjectFor and the caller's object may be a different one for the same
        // source.
        if (!KyEqual(source, inTarget) && TSMIsInputSourceAsciiCapable(source))
            return true;
    }
    return false;
}

/// Refused when the one ASCII-capable selectable source left is a mode of this input method.
bool LastAsciiSourceIsOwnMode(KyArrayRef inSources, TSMInputSourceRef inTarget)
{
    std::vector<TSMInputSourceRef> ascii;
    for (const KyTypeRef value : ValuesOfArray(inSources)) {
        const auto source = static_cast<TSMInputSourceRef>(const_cast<void*>(value));
        if (TSMIsInputSourceAsciiCapable(source))
            ascii.push_back(source);
    }
    // The size test must come first, as front() on an empty vector is undefined.
    if (ascii.size() != 1 || !KindIs(InputSourceElement(ascii.front()), kTSMInputSourceKindKeyboardInputMode))
        return false;
    const auto parent = Adopted(_TSMParentInputMethodInputSourceForInputModeCreate(ascii.front()));
    return parent != nullptr && KyEqual(parent, inTarget);
}

// A change the rules refuse, or one already in effect, returns noErr without touching anything, so
// noErr alone does not prove that the state changed.
OSStatus ChangeEnabled(TSMInputSourceRef inInputSource, bool inEnable)
{
    const KyMutableDictionaryRef element = InputSourceElement(inInputSource);
    PX_REQUIRE_AS(element != nullptr, "element != NULL", nullptr, +paramErr);
    if (!(inEnable ? TSMCanEnableInputSource(inInputSource) : TSMCanDisableInputSource(inInputSource)))
        return noErr;
    // Runs before the source itself is switched, while the list still shows the old state. Only a
    // method being enabled or a mode being disabled can need default modes.
    if (KindIs(element, inEnable ? kTSMInputSourceKindKeyboardInputMethod : kTSMInputSourceKindKeyboardInputMode))
        CheckEnableDefaultEnabledInputModes(inInputSource, inEnable);
    const OSStatus status = islSetInputSourceEnabled(element, inEnable, true);
    // Done whatever the status, because default modes may have been enabled above even if this
    // last write failed. The cache is dropped before the UI order is updated.
    InvalidateEnabledInputSourceDependentState();
    UpdatePBInputSourcesInUIOrder();
    return status;
}

}

OSStatus TSMEnableInputSource_Internal(TSMInputSourceRef inInputSource)
{
    return ChangeEnabled(inInputSource, true);
}

OSStatus TSMDisableInputSource_Internal(TSMInputSourceRef inInputSource)
{
    return ChangeEnabled(inInputSource, false);
}

// False for a source that is already enabled. Layouts and input methods need nothing more, but a
// mode also needs the input method with the same bundle ID to be enabled; with no such method
// found, the answer is false.
Boolean TSMCanEnableInputSource(TSMInputSourceRef inInputSource)
try {
    const KyMutableDictionaryRef element = InputSourceElement(inInputSource);
    if (element == nullptr)
        return false;
    CheckIfEnabledStateInvalidated();
    if (IsTrue(element, kTSMInputSourcePropertyIsEnabled))
        return false;
    if (!KindIs(element, kTSMInputSourceKindKeyboardInputMode))
        return true;
    const KyStringRef bundleID = BundleIDOf(element);
    for (const KyMutableDictionaryRef candidate : Elements()) {
        if (KindIs(candidate, kTSMInputSourceKindKeyboardInputMethod) && SameBundle(candidate, bundleID))
            return IsTrue(candidate, kTSMInputSourcePropertyIsEnabled);
    }
    return false;
}
PX_CATCH(false)

Boolean TSMCanDisableInputSource(TSMInputSourceRef inInputSource)
try {
    const KyMutableDictionaryRef element = InputSourceElement(inInputSource);
    if (element == nullptr)
        return false;
    CheckIfEnabledStateInvalidated();
    if (!IsTrue(element, kTSMInputSourcePropertyIsEnabled))
        return false;
    if (!IsKeyboardKind(element))
        return true;
    const bool isMode = KindIs(element, kTSMInputSourceKindKeyboardInputMode);
    const KyStringRef bundleID = isMode ? BundleIDOf(element) : nullptr;
    if (isMode && bundleID == nullptr)
        return false;

    // The cached list is rebuilt only when absent. The pass over the elements still runs in either
    // case, since parent and sibling state is not cached.
    const bool collecting = sSelectableSources == nullptr;
    auto collected = collecting ? MakeMutableArray() : Ref<KyMutableArrayRef>();
    if (collecting && collected == nullptr)
        return false;
    bool parentFound = false;
    bool parentEnabled = false;
    bool siblingFound = false;
    for (const KyMutableDictionaryRef candidate : Elements()) {
        if (!IsKeyboardKind(candidate))
            continue;
        // A source that cannot be made or kept ends the check: a short list would pass for the whole one.
        if (collecting && IsTrue(candidate, kTSMInputSourcePropertyIsSelectable)
            && !AppendedSource(collected, ObjectFor(candidate)))
            return false;
        if (!isMode || !SameBundle(candidate, bundleID))
            continue;
        if (KindIs(candidate, kTSMInputSourceKindKeyboardInputMethod)) {
            parentFound = true;
            // Siblings count only if enabled and visible, so a mode whose one enabled sibling is
            // invisible cannot be disabled.
            parentEnabled = IsTrue(candidate, kTSMInputSourcePropertyIsEnabled);
        } else if (candidate != element && IsTrue(candidate, kTSMInputSourcePropertyIsEnabled)
            && !IsTrue(candidate, kTSMInputSourcePropertyIsInvisible)) {
            siblingFound = true;
        }
    }
    // An empty result is not cached, so the next call collects again and the ASCII tests below are
    // skipped for this one.
    if (collecting && KyArrayGetCount(collected) > 0) {
        sSelectableSources = Adopted(KyArrayCreateCopy(nullptr, collected));
        if (sSelectableSources == nullptr)
            return false;
    }
    if (isMode && (!parentFound || !parentEnabled || !siblingFound))
        return false;
    // With an ASCII-capable layout X and a mode Y that is not, X cannot be disabled because Y
    // alone would remain; Y passes this test.
    if (TSMIsInputSourceAsciiCapable(inInputSource) && sSelectableSources != nullptr
        && !IsOtherAsciiCapable(sSelectableSources, inInputSource))
        return false;
    // An input method may not be ASCII-capable itself and yet own the mode that is, so the test
    // above does not cover it.
    if (KindIs(element, kTSMInputSourceKindKeyboardInputMethod) && sSelectableSources != nullptr
        && LastAsciiSourceIsOwnMode(sSelectableSources, inInputSource))
        return false;
    return true;
}
PX_CATCH(false)

Boolean TSMCanChangeInputSourceEnabledState(TSMInputSourceRef inInputSource)
try {
    const KyMutableDictionaryRef element = InputSourceElement(inInputSource);
    if (element == nullptr)
        return false;
    // The current state picks the question: an enabled source can only be changed by disabling it,
    // and the reverse.
    return IsTrue(element, kTSMInputSourcePropertyIsEnabled) ? TSMCanDisableInputSource(inInputSource)
                                                             : TSMCanEnableInputSource(inInputSource);
}
PX_CATCH(false)

OSStatus TSMSelectInputSource_Internal(TSMInputSourceRef inInputSource)
{
    PX_REQUIRE_AS(
        InputSourceElement(inInputSource) != nullptr, "InputSourceElement(inInputSource) != NULL", nullptr, +paramErr);
    return isSetInputSourceSelected(inInputSource, true, true);
}

OSStatus TSMDeselectInputSource_Internal(TSMInputSourceRef inInputSource)
{
    PX_REQUIRE_AS(
        InputSourceElement(inInputSource) != nullptr, "InputSourceElement(inInputSource) != NULL", nullptr, +paramErr);
    return isSetInputSourceSelected(inInputSource, false, true);
}

// Validates the request, returns early when nothing would change, moves the current keyboard
// source if needed, and writes the element's own state last. Selecting needs an enabled and
// selectable source.
OSStatus isSetInputSourceSelected(TSMInputSourceRef inInputSource, Boolean inSelect, Boolean inNotify)
{
    CheckIfSelectedStateInvalidated();
    PX_REQUIRE_AS(islGetInputSourceList() != nullptr, "islGetInputSourceList() != NULL", nullptr, +noErr);
    const KyMutableDictionaryRef element = InputSourceElement(inInputSource);
    PX_REQUIRE_AS(element != nullptr, "element != NULL", nullptr, +paramErr);
    if (inSelect && !IsTrue(element, kTSMInputSourcePropertyIsEnabled))
        return paramErr;
    if (!IsTrue(element, kTSMInputSourcePropertyIsSelectable)) {
        // A source that is not selectable now can still be deselected, provided its hypothetical
        // property says it would be selectable; selecting it always fails with paramErr.
        const auto wouldBe = AdoptedAs<KyBooleanRef>(
            islCopyInputSourceHypotheticalProperty(element, kTSMInputSourcePropertyWouldBeSelectable));
        if (inSelect || wouldBe == nullptr || !KyBooleanGetValue(wouldBe))
            return paramErr;
    }
    // The comparison is numeric and IsTrue yields 0 or 1, so inSelect has to be exactly 0 or 1.
    if (IsTrue(element, kTSMInputSourcePropertyIsSelected) == inSelect)
        return noErr;
    const bool isKeyboard = IsKeyboardKind(element);
    // A keyboard source stops being selected only when another one is selected.
    PX_REQUIRE_AS(inSelect || !isKeyboard, "! isKeyboardInputSource", "isSetInputSourceSelected_Keyboard", +noErr);
    if (inSelect && isKeyboard) {
        const auto current = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
        ReleaseCurrentKeyboardInputSourceCache();
        // The old source is deselected directly through the isl call, since this function declines
        // to deselect a keyboard source. It is also recorded as the previous one before the new
        // source becomes current.
        if (const KyMutableDictionaryRef old = InputSourceElement(current)) {
            islSetInputSourceSelected(old, false, false);
            isSetPreviousInputSource(current, false);
        }
        isSetCurrentKeyboardInputSource(inInputSource);
        // The ASCII-capable source is tracked separately: selecting one that is not ASCII-capable
        // leaves the earlier record in place.
        if (TSMIsInputSourceAsciiCapable(inInputSource))
            isSetCurrentAsciiCapableInputSource(inInputSource, false);
    }
    const OSStatus status = islSetInputSourceSelected(element, inSelect, inNotify);
    PX_CHECK_AS(status == noErr, "status == noErr");
    return status;
}

void InvalidateAllEnabledInputSourceState()
{
    sEnabledStateInvalidated = true;
    islInvalidateEnabledInputSourceState();
}

void _InvalidateAllEnabledInputSourceState()
try {
    InvalidateAllEnabledInputSourceState();
}
PX_CATCH()

void ResetAllEnabledInputSources()
try {
    InvalidateAllEnabledInputSourceState();
}
PX_CATCH()

void CheckIfEnabledStateInvalidated()
{
    // The flag is cleared in the same step that reads it, so one invalidation drops the cache
    // once, however many checks follow.
    if (std::exchange(sEnabledStateInvalidated, false))
        InvalidateEnabledInputSourceDependentState();
}

void InvalidateEnabledInputSourceDependentState()
{
    // The next TSMCanDisableInputSource call that reaches its pass over the list finds this null
    // and collects afresh.
    sSelectableSources = nullptr;
    InvalidateInputSourcesInUIOrder();
}
