// The preferences descriptor: how an input source is named outside the process, in preferences, on pasteboards and
// in flattened input sources, and the test that every stored one must pass.

#include "InputSources/InputSourcesPrivate.h"

#include "InputSources/InputSourceCache.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Platform/KyArray.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyNumber.h>
#include <Platform/KyString.h>
#include <Plexa/KeyboardLayouts.h>
#include <Plexa/TextServices.h>

#include <string>

namespace {

// Names input sources by small immutable dictionaries and checks such dictionaries when they come
// back. islGetInputSourcePrefsDescriptor reads the kind and identity of a cache dictionary, has
// islCreateInputSourcePrefsDescriptor_Common build the descriptor, and keeps it in that same
// dictionary, so it is built once for each source. islGetInputSourceDictFromPrefsDescriptor goes
// the other way, comparing descriptors along the input source list. The validity tests accept the
// four kinds that the builder makes, and need the right value types and an exact number of keys.
Ref<KyDictionaryRef> Frozen(const Ref<KyMutableDictionaryRef>& inDictionary)
{
    return Adopted(KyDictionaryCreateCopy(nullptr, inDictionary));
}

// The marker holds a kind and no other key, so it names no actual source. The result is null when
// the dictionary cannot be made.
Ref<KyDictionaryRef> Marker(KyStringRef inKind)
{
    auto mutPrefsDesc = MakeMutableDictionary();
    PX_REQUIRE_AS(mutPrefsDesc != nullptr, "mutPrefsDesc != NULL", nullptr, Ref<KyDictionaryRef>());
    KyDictionarySetValue(mutPrefsDesc, kInpSrcPrefsKindKey, inKind);
    return Frozen(mutPrefsDesc);
}

/// Reports a failed test of a descriptor's shape in the words of that test.
bool FailedShapeTest(const char* inTest)
{
    const std::string text = std::string(PX_REPORT_PREFIX) + inTest;
    ReportFailure(text.c_str(), "IsInputSourceDictValid_Fatal", nullptr, __FILE__, __LINE__, noErr);
    // The constant false lets a caller write "test || FailedShapeTest(text)", so the report is
    // made only when the test has failed.
    return false;
}

/// The report names the type that the value must have.
bool HasValueOfType(KyDictionaryRef inDict, KyStringRef inKey, KyTypeID inType, const char* inTypeTest)
{
    const KyTypeRef value = KyDictionaryGetValue(inDict, inKey);
    // A missing key and a value of the wrong type are reported in different words: the first here,
    // the second in the type test's own text.
    PX_REQUIRE_AS(value != nullptr, "validPrefsItem", "IsInputSourceDictValid_Fatal", false);
    return KyGetTypeID(value) == inType || FailedShapeTest(inTypeTest);
}

bool HasNumber(KyDictionaryRef inDict, KyStringRef inKey)
{
    return HasValueOfType(
        inDict, inKey, KyNumberGetTypeID(), "KyGetTypeID( (KyTypeRef) value ) == KyNumberGetTypeID()");
}

bool HasString(KyDictionaryRef inDict, KyStringRef inKey)
{
    return HasValueOfType(
        inDict, inKey, KyStringGetTypeID(), "KyGetTypeID( (KyTypeRef) value ) == KyStringGetTypeID()");
}

/// The report names the count that the kind must have.
bool HasCount(KyDictionaryRef inDict, KyIndex inCount, const char* inCountTest)
{
    // The count must match exactly, so a descriptor with an additional key fails even when each
    // needed key is present and well typed.
    return KyDictionaryGetCount(inDict) == inCount || FailedShapeTest(inCountTest);
}

}

// The type that inIdentifier must have depends on the kind: a number for a keyboard layout, a
// string with the bundle ID for the others. inInputMode is read for an input mode only. The caller
// owns the result, which is null when an argument does not fit or memory runs short.
KyDictionaryRef islCreateInputSourcePrefsDescriptor_Common(
    KyStringRef inInputSourceKind, KyTypeRef inIdentifier, KyStringRef inInputMode)
{
    auto mutPrefsDesc = MakeMutableDictionary();
    PX_REQUIRE_AS(mutPrefsDesc != nullptr, "mutPrefsDesc != NULL", nullptr, (KyDictionaryRef) nullptr);
    // A descriptor short of a key, which memory was too short to hold, would name another source or none.
    bool whole = true;
    // After the first failure the later stores are skipped and the flag stays false. A null value
    // counts as a failure too, which covers a number that could not be made.
    const auto store = [&](KyStringRef inKey, KyTypeRef inValue) {
        whole = whole && inValue != nullptr && StoreValue(mutPrefsDesc, inKey, inValue) == noErr;
    };
    // The result tells only whether the identifier is a string. A store that fails shows in the
    // flag instead, and is caught at the final return.
    const auto setBundleID = [&] {
        const auto bundleID = KyCast<KyStringRef>(inIdentifier);
        PX_REQUIRE_AS(bundleID != nullptr, "bundleID != NULL", nullptr, false);
        store(kInpSrcPrefsBundleIDKey, bundleID);
        return true;
    };
    // A null kind matches nothing, so it ends in the last branch, which reports it like an unknown
    // kind.
    const auto is = [&](KyStringRef inKind) {
        return inInputSourceKind != nullptr && KyEqual(inInputSourceKind, inKind);
    };
    if (is(kTSMInputSourceKindKeyboardLayout)) {
        const auto kyLayoutID = NumberValue<SInt32>(inIdentifier);
        PX_REQUIRE_AS(kyLayoutID.has_value(), "kyLayoutID != NULL", nullptr, (KyDictionaryRef) nullptr);
        KeyboardLayoutRef layoutRef = nullptr;
        // The layout's name is taken from the layout itself and not from the caller, so a number
        // that finds no layout gives no descriptor at all.
        OSStatus status = KLGetKeyboardLayoutWithIdentifier(*kyLayoutID, &layoutRef);
        PX_REQUIRE_AS(status == noErr && layoutRef != nullptr, "status == noErr && layoutRef != NULL", nullptr,
            (KyDictionaryRef) nullptr);
        const void* layoutName = nullptr;
        status = KLGetKeyboardLayoutProperty(layoutRef, kKLName, &layoutName);
        PX_REQUIRE_AS(status == noErr && layoutName != nullptr, "status == noErr && layoutName != NULL", nullptr,
            (KyDictionaryRef) nullptr);
        store(kInpSrcPrefsKindKey, kInpSrcPrefsKeyboardLayoutKind);
        store(kInpSrcPrefsLayoutIDKey, MakeNumber<SInt32>(*kyLayoutID));
        store(kInpSrcPrefsLayoutNameKey, layoutName);
    } else if (is(kTSMInputSourceKindKeyboardInputMethod) || is(kTSMInputSourceKindNonKeyboardInputMethod)) {
        store(kInpSrcPrefsKindKey,
            is(kTSMInputSourceKindKeyboardInputMethod) ? kInpSrcPrefsKeyboardInputMethodKind
                                                       : kInpSrcPrefsNonKeyboardInputMethodKind);
        if (!setBundleID())
            return nullptr;
    } else if (is(kTSMInputSourceKindKeyboardInputMode)) {
        PX_REQUIRE_AS(inInputMode != nullptr, "inInputMode != NULL", nullptr, (KyDictionaryRef) nullptr);
        store(kInpSrcPrefsKindKey, kInpSrcPrefsInputModeKind);
        store(kInpSrcPrefsInputModeKey, inInputMode);
        if (!setBundleID())
            return nullptr;
    } else {
        PX_REPORT("prefsDesc != NULL", "islCreateInputSourcePrefsDescriptor_Common_Fatal", noErr);
        return nullptr;
    }
    return whole ? Frozen(mutPrefsDesc).Leak() : nullptr;
}

// Works out the kind from an older class code; the order of the tests decides. A layout class wins
// even when a mode is given, and then the mode is ignored. Otherwise a mode makes it an input mode
// whatever the class. Without a mode, the keyboard input method class gives that kind, and any
// other class gives a non-keyboard input method.
KyDictionaryRef islCreateInputSourcePrefsDescriptor_Compatibility(
    OSType inClass, KyTypeRef inIdentifier, KyStringRef inInputMode)
{
    KyStringRef kind = kTSMInputSourceKindNonKeyboardInputMethod;
    if (inClass == kKeyboardLayoutInputClass)
        kind = kTSMInputSourceKindKeyboardLayout;
    else if (inInputMode != nullptr)
        kind = kTSMInputSourceKindKeyboardInputMode;
    else if (inClass == kKeyboardInputMethodClass)
        kind = kTSMInputSourceKindKeyboardInputMethod;
    const KyDictionaryRef prefsDesc = islCreateInputSourcePrefsDescriptor_Common(kind, inIdentifier, inInputMode);
    PX_CHECK_AS(prefsDesc != nullptr, "prefsDesc != NULL", "islCreateInputSourcePrefsDescriptor_Compatibility_Fatal");
    return prefsDesc;
}

KyDictionaryRef islCreateNonExistentInputSourcePrefsDescriptor()
{
    // Made on the first call and shared afterwards. The holder is allocated and not deleted, so no
    // destructor releases the marker at exit; each caller gets a reference of its own to release.
    static const auto* sMarker = new Ref<KyDictionaryRef>(Marker(kInpSrcPrefsNonExistentKind));
    return Retained(sMarker->Get()).Leak();
}

KyDictionaryRef islCreateResyncPasteboardInputSourcePrefsDescriptor()
{
    // Shared in the same way as the marker for a source that does not exist, with a different
    // kind.
    static const auto* sMarker = new Ref<KyDictionaryRef>(Marker(kInpSrcPrefsResyncPasteboardKind));
    return Retained(sMarker->Get()).Leak();
}

// The result is borrowed: it belongs to inDict and stays valid while inDict holds it. Null means
// that the source lacks a part of its identity or that the descriptor could not be built.
KyDictionaryRef islGetInputSourcePrefsDescriptor(KyMutableDictionaryRef inDict)
{
    if (inDict == nullptr)
        return nullptr;
    if (const auto held = DictionaryValue<KyDictionaryRef>(inDict, kInputSourcePrefsDescriptorKey))
        return held;
    const KyStringRef inputSourceKind = islGetInputSourceInputKind(inDict);
    PX_REQUIRE_AS(inputSourceKind != nullptr, "inputSourceKind != NULL", nullptr, (KyDictionaryRef) nullptr);
    Ref<KyDictionaryRef> prefsDesc;
    if (KyEqual(inputSourceKind, kTSMInputSourceKindKeyboardLayout)) {
        const KyNumberRef kyLayoutID = islGetInputSourceIdentifier(inDict);
        PX_REQUIRE_AS(kyLayoutID != nullptr, "kyLayoutID != NULL", nullptr, (KyDictionaryRef) nullptr);
        prefsDesc = Adopted(islCreateInputSourcePrefsDescriptor_Common(inputSourceKind, kyLayoutID, nullptr));
    } else {
        // For these kinds the identifier is a component number, not a string, so the bundle ID is
        // passed as the identifier instead.
        const KyStringRef bundleID = islGetComponentInputSourceBundleID(inDict);
        PX_REQUIRE_AS(bundleID != nullptr, "bundleID != NULL", nullptr, (KyDictionaryRef) nullptr);
        const bool isMode = KyEqual(inputSourceKind, kTSMInputSourceKindKeyboardInputMode);
        const KyStringRef inputMode = isMode ? islGetInputSourceInputMode(inDict) : nullptr;
        // Only an input mode must have a mode; for an input method the null is expected and passes
        // the test.
        PX_REQUIRE_AS(!isMode || inputMode != nullptr, "inputMode != NULL", nullptr, (KyDictionaryRef) nullptr);
        prefsDesc = Adopted(islCreateInputSourcePrefsDescriptor_Common(inputSourceKind, bundleID, inputMode));
    }
    PX_REQUIRE_AS(
        prefsDesc != nullptr, "prefsDesc != NULL", "islGetInputSourcePrefsDescriptor_Fatal", (KyDictionaryRef) nullptr);
    // The dictionary's reference keeps the descriptor alive after the local one is released, which
    // makes the plain pointer returned below valid. It also answers the next request at the top of
    // the method.
    KyDictionarySetValue(inDict, kInputSourcePrefsDescriptorKey, prefsDesc);
    return prefsDesc;
}

// Returns the first list element whose descriptor equals the given one as a whole, borrowed from
// the list. A layout therefore has to agree in number and in name: the same number stored with
// another name finds nothing.
KyMutableDictionaryRef islGetInputSourceDictFromPrefsDescriptor(KyDictionaryRef inPrefsDescriptor)
{
    const KyArrayRef list = islGetInputSourceList();
    for (const KyTypeRef value : list != nullptr ? ValuesOfArray(list) : std::vector<KyTypeRef>()) {
        const auto element = static_cast<KyMutableDictionaryRef>(const_cast<void*>(value));
        // Asking for the descriptor also stores it in the element, so a later search compares
        // descriptors already made.
        const KyDictionaryRef descriptor = islGetInputSourcePrefsDescriptor(element);
        if (descriptor != nullptr && inPrefsDescriptor != nullptr && KyEqual(descriptor, inPrefsDescriptor))
            return element;
    }
    return nullptr;
}

// The tests of a kind run in order and stop at the first that fails, so one bad descriptor gives
// one report.
Boolean IsInputSourceDictValid(KyTypeRef inDict)
{
    PX_REQUIRE_AS(inDict != nullptr, "inDict != NULL", "IsInputSourceDictValid_Fatal", false);
    const auto dict = KyCast<KyDictionaryRef>(inDict);
    PX_REQUIRE_AS(
        dict != nullptr, "KyGetTypeID( inDict ) == KyDictionaryGetTypeID()", "IsInputSourceDictValid_Fatal", false);
    const KyTypeRef kind = KyDictionaryGetValue(dict, kInpSrcPrefsKindKey);
    PX_REQUIRE_AS(kind != nullptr, "kind != NULL", "IsInputSourceDictValid_Fatal", false);
    if (KyEqual(kind, kInpSrcPrefsKeyboardLayoutKind))
        return HasNumber(dict, kInpSrcPrefsLayoutIDKey) && HasString(dict, kInpSrcPrefsLayoutNameKey)
            && HasCount(dict, kInpSrcPrefsKBLayoutKindItemCount, "valueCount == kInpSrcPrefsKBLayoutKindItemCount");
    if (KyEqual(kind, kInpSrcPrefsKeyboardInputMethodKind))
        return HasString(dict, kInpSrcPrefsBundleIDKey)
            && HasCount(
                dict, kInpSrcPrefsKBInputMethodKindItemCount, "valueCount == kInpSrcPrefsKBInputMethodKindItemCount");
    if (KyEqual(kind, kInpSrcPrefsInputModeKind))
        return HasString(dict, kInpSrcPrefsBundleIDKey) && HasString(dict, kInpSrcPrefsInputModeKey)
            && HasCount(dict, kInpSrcPrefsInputModeKindItemCount, "valueCount == kInpSrcPrefsInputModeKindItemCount");
    if (KyEqual(kind, kInpSrcPrefsNonKeyboardInputMethodKind))
        return HasString(dict, kInpSrcPrefsBundleIDKey)
            && HasCount(dict, kInpSrcPrefsNonKBInputMethodKindItemCount,
                "valueCount == kInpSrcPrefsNonKBInputMethodKindItemCount");
    // A kind outside the four above is refused without a report; the two marker kinds end here as
    // well.
    return false;
}

// On true, inArray can be used as it is and outArray receives null. On false, outArray receives a
// new array without the bad elements, which the caller releases and which may be empty. A null or
// empty inArray counts as valid.
Boolean IsInputSourceArrayValid(KyArrayRef inArray, KyArrayRef* outArray)
{
    StoreIfWanted(outArray, nullptr);
    if (inArray == nullptr || KyArrayGetCount(inArray) == 0)
        return true;
    Ref<KyMutableArrayRef> valid;
    // Going from the end keeps index i the same in both arrays, since a removal shifts only
    // elements already visited. With bad elements at 1 and 3 of four, 3 goes first, then 1, and
    // the old 0 and 2 remain.
    for (KyIndex i = KyArrayGetCount(inArray) - 1; i >= 0; --i) {
        const bool arrayElemIsValid = IsInputSourceDictValid(KyArrayGetValueAtIndex(inArray, i));
        if (arrayElemIsValid)
            continue;
        PX_REPORT("arrayElemIsValid", "IsInputSourceArrayValid_BadData", noErr);
        // The copy is made at the first bad element, so an array without one is never copied.
        if (valid == nullptr)
            valid = Adopted(KyArrayCreateMutableCopy(nullptr, 0, inArray));
        KyArrayRemoveValueAtIndex(valid, i);
    }
    if (valid == nullptr)
        return true;
    StoreIfWanted(outArray, static_cast<KyArrayRef>(valid.Leak()));
    return false;
}
