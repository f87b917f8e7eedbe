// Input-source objects: counted objects that hold a place in the process's list of input sources and answer for
// whatever element stands there.

#include "InputSources/InputSources.h"

#include "InputSources/InputSourceISOScripts.h"
#include "InputSources/InputSourcesPrivate.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/RuntimeType.h"

#include <Platform/KyArray.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyString.h>

#include <vector>

// Objects are cheap tokens: one holds no element and no reference to one, so each query looks its
// element up afresh through InputSourceElement.
struct __TSMInputSource {
    KyRuntimeBase base;
    // Counted from zero. The range is checked at each use and not only at creation, because the
    // list can change while an object lives.
    SInt32 index;
};

namespace {

// Two objects made separately for the same place are equal, although their addresses differ.
// Neither the elements nor the list are consulted.
Boolean InputSourceEqual(KyTypeRef inLeft, KyTypeRef inRight)
{
    return static_cast<const __TSMInputSource*>(inLeft)->index == static_cast<const __TSMInputSource*>(inRight)->index;
}

// It rests on the same index as the equality, so equal objects have equal hashes; a change to one
// function needs the same change in the other.
KyHashCode InputSourceHash(KyTypeRef inObject)
{
    return static_cast<KyHashCode>(static_cast<const __TSMInputSource*>(inObject)->index);
}

KyStringRef InputSourceDebugDescription(KyTypeRef inObject)
{
    // The text shows the object's address and not its index, so two equal objects describe
    // themselves differently. The caller owns the new string.
    return KyStringCreateWithFormat(nullptr, nullptr, KYSTR("<TSMInputSource %p>"), inObject);
}

// Nothing is released here, since the object owns only a number. A counted field added to the
// struct would have to be released here.
void InputSourceFinalize(KyTypeRef) { }

TSMInputSourceRef CreateForIndex(SInt32 inIndex)
{
    // The size passed covers only what follows the runtime header, hence the subtraction.
    auto* object = static_cast<__TSMInputSource*>(const_cast<void*>(_KyRuntimeCreateInstance(
        nullptr, TSMInputSourceGetTypeID(), sizeof(__TSMInputSource) - sizeof(KyRuntimeBase), nullptr)));
    if (object != nullptr)
        object->index = inIndex;
    return object;
}

// The vector is a snapshot of borrowed pointers, and a null list gives an empty one. ScanWidening
// asks for it again in each pass, so that the second pass sees the widened list.
std::vector<KyMutableDictionaryRef> Elements()
{
    std::vector<KyMutableDictionaryRef> elements;
    const KyArrayRef list = islGetInputSourceList();
    for (const KyTypeRef value : list != nullptr ? ValuesOfArray(list) : std::vector<KyTypeRef>())
        elements.push_back(static_cast<KyMutableDictionaryRef>(const_cast<void*>(value)));
    return elements;
}

bool KindIs(KyMutableDictionaryRef inDict, KyStringRef inKind)
{
    // A kind that is absent or is no string matches nothing, not even as an error.
    const auto kind = KyCast<KyStringRef>(islGetInputSourceProperty(inDict, kTSMInputSourcePropertyKind));
    return kind != nullptr && KyEqual(kind, inKind);
}

/// A scan of the list in order, widened to every installed source once when the enabled ones hold no match. The
/// match ends the scan by answering true; a scan that gathers says through inFound whether its pass found any.
template<typename Match, typename Found>
void ScanWidening(Match inMatch, Found inFound)
{
    // With a restricted list and a layout that is not enabled, pass 0 finds nothing, the list is
    // widened, and pass 1 goes through the longer list. The widening is not undone afterwards, so
    // later calls see the longer list too.
    for (int pass = 0; pass < 2; ++pass) {
        for (const KyMutableDictionaryRef element : Elements()) {
            // Leaving here skips both inFound and the widening. A callback can therefore also
            // answer true to give up, not just to report a match.
            if (inMatch(element))
                return;
        }
        // When the list is not restricted, a second pass would only go through the same elements
        // again.
        if (inFound() || !islInputSourceListRestricted())
            return;
        islUnrestrictInputSourceAccess(true);
    }
}

template<typename Match>
void ScanWidening(Match inMatch)
{
    // A callback that wants a single element ends the scan itself, so reaching the end of a pass
    // means that nothing was found.
    ScanWidening(inMatch, [] { return false; });
}

}

KyTypeID TSMInputSourceGetTypeID()
try {
    static const KyRuntimeClass kClass = { 0, "TSMInputSource", nullptr, nullptr, InputSourceFinalize, InputSourceEqual,
        InputSourceHash, nullptr, InputSourceDebugDescription };
    static RuntimeType sType(kClass);
    return sType.ID();
}
PX_CATCH(KyTypeID {})

KyMutableDictionaryRef InputSourceElement(TSMInputSourceRef inInputSource)
{
    // The null test comes first, and the type test must precede any reading of the index, since a
    // foreign object has no such field.
    PX_REQUIRE(inInputSource != NULL && KyGetTypeID(inInputSource) == TSMInputSourceGetTypeID(), nullptr,
        (KyMutableDictionaryRef) nullptr);
    const KyArrayRef list = islGetInputSourceList();
    PX_REQUIRE_AS(list != nullptr, "list != NULL", "InputSourceElement_NoList", (KyMutableDictionaryRef) nullptr);
    const SInt32 index = inInputSource->index;
    // An object can outlast its place: index 5 is refused once the list holds five elements, whose
    // places are 0 to 4.
    PX_REQUIRE(index >= 0 && index < KyArrayGetCount(list), nullptr, (KyMutableDictionaryRef) nullptr);
    // The element is borrowed from the list; callers do not release it.
    return static_cast<KyMutableDictionaryRef>(const_cast<void*>(KyArrayGetValueAtIndex(list, index)));
}

TSMInputSourceRef CreateInputSourceForElement(KyMutableDictionaryRef inDict)
{
    // Null is an ordinary argument here: the searches pass it when they found nothing, so it is
    // answered without a report.
    if (inDict == nullptr)
        return nullptr;
    const KyArrayRef list = islGetInputSourceList();
    PX_REQUIRE_AS(list != nullptr, "list != NULL", "CreateInputSourceForElement_NoList", (TSMInputSourceRef) nullptr);
    // The place is looked up in the list as it stands after any widening. Of equal elements the
    // first counts: if places 1 and 3 hold equal ones, an object made for the element at 3 stands
    // for 1.
    const KyIndex index = KyArrayGetFirstIndexOfValue(list, WholeRange(list), inDict);
    PX_REQUIRE(index >= 0, nullptr, (TSMInputSourceRef) nullptr);
    return CreateForIndex(static_cast<SInt32>(index));
}

OSStatus TSMGetInputSourceCount(KyIndex* outCount)
try {
    PX_REQUIRE_AS(outCount != nullptr, "outCount != NULL", nullptr, +paramErr);
    *outCount = 0;
    // The count is already zero at this point, so a caller that ignores the error reads an empty
    // list and not an unset value.
    const KyArrayRef list = islGetInputSourceList();
    PX_REQUIRE_AS(list != nullptr, "list != NULL", "TSMGetInputSourceCount_NoList", +memFullErr);
    *outCount = KyArrayGetCount(list);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus TSMCreateInputSourceRefForIndex(KyIndex inIndex, TSMInputSourceRef* outInputSource)
try {
    PX_REQUIRE_AS(outInputSource != nullptr, "outInputSource != NULL", nullptr, +paramErr);
    *outInputSource = nullptr;
    const KyArrayRef list = islGetInputSourceList();
    PX_REQUIRE_AS(list != nullptr, "list != NULL", "TSMCreateInputSourceRefForIndex_NoList", +memFullErr);
    // With a count of 3, the indices 0 to 2 are accepted; 3 and -1 give paramErr and leave the
    // result null.
    PX_REQUIRE(inIndex >= 0 && inIndex < KyArrayGetCount(list), nullptr, +paramErr);
    *outInputSource = CreateForIndex(static_cast<SInt32>(inIndex));
    PX_REQUIRE_AS(
        *outInputSource != nullptr, "inputSource != NULL", "TSMCreateInputSourceRefForIndex_NoMemory", +memFullErr);
    return noErr;
}
PX_CATCH(memFullErr)

KyTypeRef TSMGetInputSourceProperty(TSMInputSourceRef inInputSource, KyStringRef inPropertyTag)
try {
    const KyMutableDictionaryRef element = InputSourceElement(inInputSource);
    // The value is passed on without a retain, unlike that of the hypothetical property below,
    // which comes from a copying call.
    return element != nullptr && inPropertyTag != nullptr ? islGetInputSourceProperty(element, inPropertyTag) : nullptr;
}
PX_CATCH(nullptr)

KyTypeRef _TSMCopyInputSourceHypotheticalProperty(TSMInputSourceRef inInputSource, KyStringRef inPropertyTag)
try {
    const KyMutableDictionaryRef element = InputSourceElement(inInputSource);
    return element != nullptr && inPropertyTag != nullptr
        ? islCopyInputSourceHypotheticalProperty(element, inPropertyTag)
        : nullptr;
}
PX_CATCH(nullptr)

TSMInputSourceRef TSMCreateInputSourceForKeyboardLayoutRef(KeyboardLayoutRef inKeyboardLayout)
try {
    const void* identifier = nullptr;
    PX_REQUIRE_AS(inKeyboardLayout != nullptr
            && KLGetKeyboardLayoutProperty(inKeyboardLayout, kKLIdentifier, &identifier) == noErr,
        "inKeyboardLayout != NULL && KLGetKeyboardLayoutProperty(inKeyboardLayout, kKLIdentifier, &identifier) == "
        "noErr",
        nullptr, (TSMInputSourceRef) nullptr);
    // The identifier arrives as the pointer's own value and not as an address to read from.
    // Narrowing keeps the low 32 bits, so 0xFFFFFFFB becomes -5 and negative identifiers survive.
    return TSMCreateInputSourceForKeyboardLayoutID(static_cast<SInt32>(reinterpret_cast<intptr_t>(identifier)));
}
PX_CATCH(nullptr)

TSMInputSourceRef TSMCreateInputSourceForKeyboardLayoutID(SInt32 inKeyboardLayoutID)
try {
    KyMutableDictionaryRef found = nullptr;
    ScanWidening([&](KyMutableDictionaryRef inElement) {
        if (!KindIs(inElement, kTSMInputSourceKindKeyboardLayout))
            return false;
        const auto identifier =
            NumberValue<SInt32>(islGetInputSourceProperty(inElement, kTSMInputSourcePropertyIdentifier));
        if (identifier != inKeyboardLayoutID)
            return false;
        found = inElement;
        return true;
    });
    return CreateInputSourceForElement(found);
}
PX_CATCH(nullptr)

TSMInputSourceRef CreateInputMethodRefFromBundleID(KyStringRef inBundleID)
try {
    KyMutableDictionaryRef found = nullptr;
    bool ended = false;
    ScanWidening([&](KyMutableDictionaryRef inElement) {
        // The kind is tested before the bundle because an input mode can carry the bundle
        // identifier of its method and would otherwise be taken for it.
        if (ended
            || (!KindIs(inElement, kTSMInputSourceKindKeyboardInputMethod)
                && !KindIs(inElement, kTSMInputSourceKindNonKeyboardInputMethod)))
            return ended;
        const auto bundleID =
            KyCast<KyStringRef>(islGetInputSourceProperty(inElement, kTSMInputSourcePropertyBundleID));
        // A method without a bundle identifier ends the whole search, with no widening. With
        // methods A, one without, and B in that order, asking for A succeeds and asking for B
        // gives null.
        if (bundleID == nullptr)
            return ended = true;
        // A null request matches no method, but the scan still runs to its end and may widen the
        // list.
        if (inBundleID == nullptr || !KyEqual(bundleID, inBundleID))
            return false;
        found = inElement;
        return true;
    });
    return CreateInputSourceForElement(found);
}
PX_CATCH(nullptr)

KyArrayRef _TSMCreateInputSourcesForInputMode(KyStringRef inInputMode)
try {
    std::vector<KyMutableDictionaryRef> found;
    bool ended = false;
    ScanWidening(
        [&](KyMutableDictionaryRef inElement) {
            if (ended || !KindIs(inElement, kTSMInputSourceKindKeyboardInputMode))
                return ended;
            const auto enabled =
                KyCast<KyBooleanRef>(islGetInputSourceProperty(inElement, kTSMInputSourcePropertyIsEnabled));
            // This test comes before the mode is read, so a disabled mode without a mode
            // identifier does not end the search. It also holds in the widened pass, which brings
            // in sources that are not enabled.
            if (enabled == nullptr || !KyBooleanGetValue(enabled))
                return false;
            const auto mode =
                KyCast<KyStringRef>(islGetInputSourceProperty(inElement, kTSMInputSourcePropertyInputMode));
            // One enabled mode without an identifier voids the result: matches gathered before it
            // are dropped, and the answer is null.
            if (mode == nullptr) {
                found.clear();
                return ended = true;
            }
            if (inInputMode != nullptr && KyEqual(mode, inInputMode))
                found.push_back(inElement);
            // The scan goes on after a match, since several sources can have the same mode. The
            // second callback then prevents another pass, which would gather the same elements
            // twice.
            return false;
        },
        [&] { return !found.empty(); });
    // A mode whose object cannot be made is left out, and an array that none could join is none.
    auto array = MakeMutableArray();
    // Each new object is adopted, so its creation reference goes away once the array has taken its
    // own.
    for (const KyMutableDictionaryRef element : found)
        if (const auto source = Adopted(CreateInputSourceForElement(element)); source != nullptr)
            KyArrayAppendValue(array, source);
    if (KyArrayGetCount(array) == 0)
        return nullptr;
    // The caller gets an immutable copy and owns it; Leak hands over the reference that Adopted
    // would otherwise release.
    return Adopted(KyArrayCreateCopy(nullptr, array)).Leak();
}
PX_CATCH(nullptr)

TSMInputSourceRef _TSMParentInputMethodInputSourceForInputModeCreate(TSMInputSourceRef inInputSource)
try {
    const KyMutableDictionaryRef element = InputSourceElement(inInputSource);
    // A source for which no parent is found gives null here, through the null case of
    // CreateInputSourceForElement.
    return element != nullptr ? CreateInputSourceForElement(islFindParentInputMethodForInputMode(element)) : nullptr;
}
PX_CATCH(nullptr)

Boolean TSMIsInputSourceAsciiCapable(TSMInputSourceRef inInputSource)
try {
    // The public getter checks the object first. An invalid source, a missing repertoire and a
    // value that is no array all reach the script test as null.
    const auto repertoire =
        KyCast<KyArrayRef>(TSMGetInputSourceProperty(inInputSource, kTSMInputSourcePropertyCharacterRepertoire));
    return isscContainsLatinScript(repertoire);
}
PX_CATCH(false)

Boolean _CreateFlattenedInputSource(TSMInputSourceRef inInputSource, KyDictionaryRef* outFlatInputSource)
try {
    PX_REQUIRE_AS(outFlatInputSource != nullptr, "outFlatInputSource != NULL", nullptr, false);
    *outFlatInputSource = nullptr;
    const KyMutableDictionaryRef element = InputSourceElement(inInputSource);
    // The descriptor is borrowed from the list's side and retained below, so on true the caller
    // owns a reference; on false the result is null.
    const KyDictionaryRef descriptor = element != nullptr ? islGetInputSourcePrefsDescriptor(element) : nullptr;
    if (descriptor == nullptr)
        return false;
    *outFlatInputSource = Retained(descriptor).Leak();
    return true;
}
PX_CATCH(false)

TSMInputSourceRef _CreateUnflattenedInputSource(KyTypeRef inFlatInputSource)
try {
    // The argument can come from a property list that another process published, so its type is
    // checked before it is used as a dictionary.
    const auto descriptor = KyCast<KyDictionaryRef>(inFlatInputSource);
    PX_REQUIRE_AS(descriptor != nullptr, "descriptor != NULL", nullptr, (TSMInputSourceRef) nullptr);
    // A descriptor that matches no element here gives null without a report; the menu order relies
    // on this to leave out sources that only other programs have.
    return CreateInputSourceForElement(islGetInputSourceDictFromPrefsDescriptor(descriptor));
}
PX_CATCH(nullptr)

Boolean TSMIsInputSourceAccessUnrestricted()
try {
    return !islInputSourceListRestricted();
}
PX_CATCH(false)

void TSMUnrestrictInputSourceAccess()
try {
    // The searches above do the same by themselves when they find nothing. A count read before the
    // widening may be out of date after it.
    islUnrestrictInputSourceAccess(true);
}
PX_CATCH()
