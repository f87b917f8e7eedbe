// The enabled input sources and input modes as the text services manager asks for them: a dictionary of them by
// class and name, and an array ordered by script, then keyboard layouts, input methods and input modes.

#include "Keyboards/Source/InputItems.h"

#include "InputServices/InputServices.h"
#include "InputSources/InputSourcePrefs.h"
#include "Keyboards/Source/InternationalPrefs.h"
#include "Keyboards/Source/KeyboardMenu.h"
#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Plexa/KeyboardLayouts.h>

#include <new>

namespace {

// Turns the list from CopyInputItems into two views of the same inputs: a nested dictionary and a
// sorted array. The dictionary runs from class key to source name to a source dictionary, which
// holds the script key and, for input methods with modes, a dictionary from script to mode names.
// AddItem handles one visible item at a time and fills both views, passing modes on to
// AppendInputModeApplier. Helpers throw std::bad_alloc when memory is short, and
// CopyEnabledInputSourcesAndInputModesWithOrderedArray turns that into memFullErr.
// CopyEnabledInputSourcesAndInputModes then packs both views into one dictionary.
#define kInputSourceArrayKey KYSTR("orvel.tsm.inputSourceArrayKey")
#define kInputSourceDictKey KYSTR("orvel.tsm.inputSourceDictKey")
#define kItemClassKey KYSTR("orvel.tsm.inputSourceItemClassKey")
#define kItemScriptKey KYSTR("orvel.tsm.inputSourceItemScriptKey")
#define kItemNameKey KYSTR("orvel.tsm.inputSourceItemNameKey")
#define kItemParentKey KYSTR("orvel.tsm.inputSourceItemParentIMKey")
#define kParentNameKey KYSTR("orvel.tsm.inputSourceItemParentIMNameKey")
#define kParentScriptKey KYSTR("orvel.tsm.inputSourceItemParentIMScriptKey")
#define kPrimaryEncodingKey KYSTR("orvel.tsm.component.primaryEncodingBaseKey")
#define kInputModesDictKey KYSTR("orvel.tsm.component.inputModesDictKey")
#define kModeListKey KYSTR("tsInputModeListKey")
#define kVisibleOrderKey KYSTR("tsVisibleInputModeOrderedArrayKey")
#define kModeIsVisibleKey KYSTR("tsInputModeIsVisibleKey")
#define kModeScriptKey KYSTR("tsInputModeScriptKey")

/// Ends the answer where memory was too short for a part of it: an answer short of the part would pass for the whole.
void ThrowUnless(bool inMade)
{
    // The exception unwinds through AddItem to the catch in
    // CopyEnabledInputSourcesAndInputModesWithOrderedArray, so helpers need no status of their
    // own.
    if (!inMade)
        throw std::bad_alloc();
}

/// 1 keyboard layouts, 2 input methods, 3 input modes, 0 anything else.
SInt32 GetTSClassNum(KyStringRef inClass, KyDictionaryRef inParent)
{
    const OSType tsClass = CreateClassFromKey(inClass);
    if (tsClass == kKeyboardLayoutInputClass)
        return 1;
    // A mode's element carries the same class key as an input method's, so the parent entry is
    // what tells them apart.
    if (tsClass == kKeyboardInputMethodClass)
        return inParent != nullptr ? 3 : 2;
    return 0;
}

// Elements hold their script as a key string; the ordering needs it back as a number.
SInt16 ScriptOfElement(KyDictionaryRef inElement)
{
    return static_cast<SInt16>(GetKeyStringScript(DictionaryValue<KyStringRef>(inElement, kItemScriptKey)));
}

/// Before the first element of a higher script, or of the same script and a higher class number.
void InsertInputSourceElementToInputModeArray(KyMutableArrayRef ioArray, KyDictionaryRef inElement)
{
    const SInt16 script = ScriptOfElement(inElement);
    const SInt32 classNum = GetTSClassNum(DictionaryValue<KyStringRef>(inElement, kItemClassKey),
        DictionaryValue<KyDictionaryRef>(inElement, kItemParentKey));
    // Starts at the end, so an element that nothing outranks is appended.
    KyIndex at = KyArrayGetCount(ioArray);
    for (KyIndex i = 0; i < KyArrayGetCount(ioArray); ++i) {
        const auto other = KyCast<KyDictionaryRef>(KyArrayGetValueAtIndex(ioArray, i));
        const SInt16 otherScript = ScriptOfElement(other);
        const SInt32 otherClass = GetTSClassNum(DictionaryValue<KyStringRef>(other, kItemClassKey),
            DictionaryValue<KyDictionaryRef>(other, kItemParentKey));
        // Both comparisons are strict, so an element goes after its equals and they keep their
        // order of arrival. With (script 0, class 1), (0, 2), (1, 1) in the array, a new (0, 1)
        // passes the first, stops at (0, 2) and lands at index 1.
        if (otherScript > script || (otherScript == script && otherClass > classNum)) {
            at = i;
            break;
        }
    }
    // The insertion reports no result, so a count that has not grown is how a failed one is
    // noticed.
    const KyIndex count = KyArrayGetCount(ioArray);
    KyArrayInsertValueAtIndex(ioArray, at, inElement);
    ThrowUnless(KyArrayGetCount(ioArray) > count);
}

// Builds the element for one source or mode and puts it in its sorted place. Name and parent are
// optional and are left out when null; a parent marks the element as a mode.
void InsertInputSourceToInputModeArray(
    KyMutableArrayRef ioArray, KyStringRef inClass, KyStringRef inScript, KyStringRef inName, KyDictionaryRef inParent)
{
    const auto element = MakeMutableDictionary();
    ThrowUnless(element != nullptr);
    StoreOrThrow(element, kItemClassKey, inClass);
    StoreOrThrow(element, kItemScriptKey, inScript);
    if (inName != nullptr)
        StoreOrThrow(element, kItemNameKey, inName);
    if (inParent != nullptr)
        StoreOrThrow(element, kItemParentKey, inParent);
    InsertInputSourceElementToInputModeArray(ioArray, element);
}

/// The first visible mode of the list, as its only element; none when no mode is visible.
Ref<KyArrayRef> BuildDummyOrderArray(KyDictionaryRef inModeList)
{
    // "First" means first in the order that KeysOfDictionary gives, as the list itself carries no
    // order. A malformed entry is reported and passed over, so a later visible mode can still be
    // picked.
    for (const KyTypeRef mode : KeysOfDictionary(inModeList)) {
        const auto modeInfo = DictionaryValue<KyDictionaryRef>(inModeList, mode);
        if (!PX_CHECK_AS(KyCast<KyStringRef>(mode) != nullptr, "KyGetTypeID( inputMode) == KyStringGetTypeID()",
                "AppendInputModeToDummyArrayApplier_Exit")
            || !PX_CHECK_AS(modeInfo != nullptr, "KyGetTypeID( inputModeDict) == KyDictionaryGetTypeID()",
                "AppendInputModeToDummyArrayApplier_Exit"))
            continue;
        const auto visible = DictionaryValue<KyBooleanRef>(modeInfo, kModeIsVisibleKey);
        if (visible != nullptr && KyBooleanGetValue(visible)) {
            const auto order = MakeMutableArray();
            ThrowUnless(order != nullptr);
            AppendOrThrow(order, mode);
            return Ref<KyArrayRef>(order);
        }
    }
    return nullptr;
}

// What AppendInputModeApplier needs while it walks the modes of one input method. The references
// are plain and own nothing: AddItem holds the objects for as long as the loop runs.
struct ModeContext {
    // Script key to array of mode names, stored in the source's dictionary.
    KyMutableDictionaryRef modes;
    TSMComponentID component;
    KyMutableArrayRef ordered;
    // Name and script of the input method, shared by the elements of its modes.
    KyDictionaryRef parent;
    KyDictionaryRef modeList;
};

// Files one mode under its script in the dictionary and inserts it into the ordered array. A mode
// that is malformed, not visible or without a script is skipped, and the walk goes on with the
// next.
void AppendInputModeApplier(KyTypeRef inMode, const ModeContext& inContext)
{
    const auto mode = KyCast<KyStringRef>(inMode);
    PX_REQUIRE_AS(mode != nullptr, "KyGetTypeID( inputMode) == KyStringGetTypeID()", "AppendInputModeApplier_Exit");
    const auto info = DictionaryValue<KyDictionaryRef>(inContext.modeList, mode);
    PX_REQUIRE_AS(info != nullptr,
        "KyDictionaryGetValueIfPresent( enabledInputModeContext->modeListDict, inputMode, &inputModeDict ) && "
        "(KyGetTypeID( inputModeDict) == KyDictionaryGetTypeID())",
        "AppendInputModeApplier_Exit");
    const auto visible = DictionaryValue<KyBooleanRef>(info, kModeIsVisibleKey);
    const auto script = DictionaryValue<KyStringRef>(info, kModeScriptKey);
    if (visible == nullptr || !KyBooleanGetValue(visible) || script == nullptr)
        return;
    // Modes of one script share one array. The const_cast holds because the arrays in this
    // dictionary are the mutable ones made just below.
    auto scripts = Retained(const_cast<KyMutableArrayRef>(DictionaryValue<KyArrayRef>(inContext.modes, script)));
    if (scripts == nullptr) {
        scripts = MakeMutableArray();
        ThrowUnless(PX_CHECK_AS(scripts != nullptr, "kyScriptArray != NULL"));
        StoreOrThrow(inContext.modes, script, scripts);
    }
    // Tested after the script's array is in place, so a script whose visible modes are all
    // disabled still appears, with an empty array.
    if (!IsInputModeEnabled(mode, ConvertToComponentID(inContext.component)))
        return;
    AppendOrThrow(scripts, mode);
    InsertInputSourceToInputModeArray(
        inContext.ordered, Adopted(CreateClassKey(kKeyboardInputMethodClass)), script, mode, inContext.parent);
}

// Gets the layout's kKLName, whereas the item itself carries kKLLocalizedName, so the name used as
// a dictionary key here can differ from the one the menu sorts by. Null when the layout or the
// property cannot be had, and AddItem then leaves the layout out.
Ref<KyStringRef> LayoutName(SInt32 inLayoutID)
{
    KeyboardLayoutRef layout = nullptr;
    const void* name = nullptr;
    if (KLGetKeyboardLayoutWithIdentifier(inLayoutID, &layout) != noErr || layout == nullptr)
        return nullptr;
    if (!PX_CHECK_AS(KLGetKeyboardLayoutProperty(layout, kKLName, &name) == noErr, "status == 0 ",
            "CopyEnabledInputSourcesAndInputModes_InputSourceNameErr"))
        return nullptr;
    return Retained(static_cast<KyStringRef>(name));
}

// Finds the dictionary under the key, or makes one and stores it there, so repeated calls with one
// key build up the same child. Null means that a new one could not be made; callers turn that into
// std::bad_alloc.
Ref<KyMutableDictionaryRef> ChildDictionary(KyMutableDictionaryRef inParent, KyStringRef inKey)
{
    auto child = Retained(const_cast<KyMutableDictionaryRef>(DictionaryValue<KyDictionaryRef>(inParent, inKey)));
    if (child == nullptr) {
        child = MakeMutableDictionary();
        if (child != nullptr)
            StoreOrThrow(inParent, inKey, child);
    }
    return child;
}

// Adds one item to both views. A keyboard layout or an input method without modes gives one array
// element, an input method with modes gives one per enabled visible mode and none for itself, and
// a character palette goes into the dictionary alone.
void AddItem(const InputItemTempInfo& inItem, KyMutableDictionaryRef ioByClass, KyMutableArrayRef ioOrdered)
{
    const auto classKey = Adopted(CreateClassKey(inItem.inputClass));
    const KyStringRef scriptKey = GetScriptKeyString(inItem.script);
    Ref<KyStringRef> name;
    KyDictionaryRef modeDict = nullptr;
    ThrowUnless(classKey != nullptr);
    if (inItem.inputClass == kKeyboardLayoutInputClass) {
        name = LayoutName(inItem.inputId);
    } else if (inItem.inputClass == kKeyboardInputMethodClass) {
        name = inItem.name;
        if (!GetComponentInputModeDict(inItem.inputId, &modeDict))
            modeDict = nullptr;
    } else if (inItem.inputClass == kCharacterPaletteClass) {
        name = inItem.name;
    } else {
        // Other classes have no place in either view.
        return;
    }
    // The name is the key in the class dictionary and the script is stored with the source, so an
    // item lacking either is dropped without an error.
    if (name == nullptr || scriptKey == nullptr)
        return;
    const auto classDict = ChildDictionary(ioByClass, classKey);
    ThrowUnless(PX_CHECK_AS(classDict != nullptr, "theClassDict != NULL"));
    auto source = Retained(const_cast<KyMutableDictionaryRef>(DictionaryValue<KyDictionaryRef>(classDict, name)));
    // A second item of the same class and name reuses the first one's dictionary, and the script
    // stored by the first stays.
    if (source == nullptr) {
        source = MakeMutableDictionary();
        ThrowUnless(PX_CHECK_AS(source != nullptr, "theInputSourceDict != NULL"));
        StoreOrThrow(source, kPrimaryEncodingKey, scriptKey);
        StoreOrThrow(classDict, name, source);
    }
    if (modeDict == nullptr) {
        if (inItem.inputClass != kCharacterPaletteClass)
            InsertInputSourceToInputModeArray(ioOrdered, classKey, scriptKey, name, nullptr);
        return;
    }
    const auto modeList = DictionaryValue<KyDictionaryRef>(modeDict, kModeListKey);
    // The source is already in the dictionary at this point; without a mode list it merely gets no
    // modes and no array element.
    if (modeList == nullptr)
        return;
    // The component's own order of visible modes comes first; without one, a single visible mode
    // stands in for it.
    Ref<KyArrayRef> order = Retained(DictionaryValue<KyArrayRef>(modeDict, kVisibleOrderKey));
    if (order == nullptr)
        order = BuildDummyOrderArray(modeList);
    if (order == nullptr)
        return;
    const auto modes = ChildDictionary(source, kInputModesDictKey);
    ThrowUnless(PX_CHECK_AS(modes != nullptr, "theInputModeDict != NULL"));
    // One parent dictionary serves all modes of this input method. Its presence in an element is
    // what makes GetTSClassNum answer 3 and sort the mode behind the plain input methods of its
    // script.
    const auto parent = MakeMutableDictionary();
    ThrowUnless(PX_CHECK_AS(parent != nullptr, "context.componentInfo != NULL"));
    StoreOrThrow(parent, kParentNameKey, name);
    StoreOrThrow(parent, kParentScriptKey, scriptKey);
    const ModeContext context { modes, inItem.inputId, ioOrdered, parent, modeList };
    for (const KyTypeRef mode : ValuesOfArray(order))
        AppendInputModeApplier(mode, context);
}

}

// Builds both views from the current input items. outDict is required and outOrdered may be null;
// both are cleared first, so a failure leaves null in them. On success the caller owns what it
// receives.
OSStatus CopyEnabledInputSourcesAndInputModesWithOrderedArray(KyDictionaryRef* outDict, KyArrayRef* outOrdered)
{
    PX_REQUIRE_AS(
        outDict != nullptr, "outDict != NULL", "CopyEnabledInputSourcesAndInputModes_Err", OSStatus(paramErr));
    *outDict = nullptr;
    if (outOrdered != nullptr)
        *outOrdered = nullptr;
    try {
        // With no input offered at all there is nothing to say: both results stay none.
        const InputItems items = CopyInputItems();
        // Callers must expect noErr together with null results.
        if (items.items.empty())
            return noErr;
        const auto byClass = MakeMutableDictionary();
        ThrowUnless(PX_CHECK_AS(byClass != nullptr, "inputModeDict != NULL"));
        const auto ordered = MakeMutableArray();
        ThrowUnless(PX_CHECK_AS(ordered != nullptr, "inputModeArray != NULL"));
        for (const InputItemTempInfo& item : items.items) {
            // Invisible layouts stay in the item list, so they have to be filtered out here.
            if (!item.isInvisible)
                AddItem(item, byClass, ordered);
        }
        auto dictCopy = Adopted(KyDictionaryCreateCopy(nullptr, byClass));
        auto orderedCopy = Adopted(KyArrayCreateCopy(nullptr, ordered));
        // Both copies must exist before either is handed out; if one failed, the other is released
        // by its owner and the caller sees nothing half filled.
        ThrowUnless(dictCopy != nullptr && orderedCopy != nullptr);
        *outDict = dictCopy.Leak();
        if (outOrdered != nullptr)
            *outOrdered = orderedCopy.Leak();
        return noErr;
    } catch (const std::bad_alloc&) {
        return memFullErr;
    }
}

// Wraps the two views in one dictionary, each under its own key. When there are no inputs the
// result is an empty dictionary, not null.
OSStatus CopyEnabledInputSourcesAndInputModes(KyDictionaryRef* outDict)
{
    PX_REQUIRE_AS(
        outDict != nullptr, "outDict != NULL", "CopyEnabledInputSourcesAndInputModes_Err", OSStatus(paramErr));
    *outDict = nullptr;
    KyDictionaryRef byClass = nullptr;
    KyArrayRef ordered = nullptr;
    PX_TRY_AS(CopyEnabledInputSourcesAndInputModesWithOrderedArray(&byClass, &ordered), "status == noErr",
        "CopyEnabledInputSourcesAndInputModes_Err");
    // Ownership is taken before the first step that can return early, so both views are released
    // on each path from here.
    const auto ownedByClass = Adopted(byClass);
    const auto ownedOrdered = Adopted(ordered);
    const auto result = MakeMutableDictionary();
    PX_REQUIRE_AS(result != nullptr, "dict != NULL", "CopyEnabledInputSourcesAndInputModes_Err", OSStatus(memFullErr));
    if (ownedByClass != nullptr)
        PX_PROPAGATE(StoreValue(result, kInputSourceDictKey, ownedByClass));
    if (ownedOrdered != nullptr)
        PX_PROPAGATE(StoreValue(result, kInputSourceArrayKey, ownedOrdered));
    *outDict = KyDictionaryCreateCopy(nullptr, result);
    return *outDict != nullptr ? OSStatus { noErr } : OSStatus { memFullErr };
}
