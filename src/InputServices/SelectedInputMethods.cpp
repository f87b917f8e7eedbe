// The selected input methods of each text-service class: those switched on now. The set lives in the preferences,
// is mirrored on the selected-input-methods pasteboard, and reaches the text services manager through input
// sources; a deselection asked for from outside is deferred through the main event queue.

#include "InputServices/InputServices.h"

#include "InputServices/KeyboardMenuServices.h"
#include "InputServices/TextServicesLinks.h"
#include "InputSources/InputSourcePrefs.h"
#include "InputSources/InputSourcesPrivate.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Plexa/Application.h>
#include <Plexa/EventQueue.h>
#include <Plexa/Events.h>
#include <Plexa/Private/EventTargetsPrivate.h>
#include <Plexa/Private/ListenersPrivate.h>
#include <Plexa/TextInputEvents.h>

#include <Platform/OvDescriptors.h>

#include <map>

namespace {

// The stored value is a dictionary: class key to array of entries, and each usable entry is itself
// an array of name, description and component flags, in that order. Entries hold no component ID;
// an ID is looked up from the name whenever the preference is read.
#define kSelectedInputMethodsOfClassKey KYSTR("OrvelSelectedInputMethodsOfClass")

// Carries a deferred deselection from PostDeferredDeselect to TextServiceDeselectedHandler. Both
// sides must use the same two parameter names with the same types, or the handler fails to read
// the event and the service stays selected.
constexpr UInt32 kEventTextServiceDeselected = 13;
constexpr EventParamName kEventParamTextServiceID = 'tdco';
constexpr EventParamName kEventParamTextServiceClass = 'tdcc';
constexpr KyIndex kEntryItemCount = 3;
// Returned when a component's description cannot be read, and by ReadSelectedInputMethodsOfClass
// when there is no preference dictionary at all, as opposed to one that yields no IDs.
constexpr OSStatus kNoSelectionErr = -43;

// Process-wide switches that steer calls which pass through the input sources and may come back
// here. The levels stop re-entry, while the Booleans from setSelectedNoSave on are raised through
// ScopedValue for the length of a call and change what SetTextServiceSelectedCore does.
struct SelectedState {
    // While set, ReadSelectedInputMethodsOfClass ignores the pasteboard and rebuilds from the
    // preference; a successful publish clears it.
    Boolean pasteboardInvalid = false;
    Boolean compatibilitySet = false;
    SInt32 deselectLevel = 0;
    SInt32 selectLevel = 0;
    SInt32 setSelectedLevel = 0;
    Boolean setSelectedNoSave = false;
    // Raised by EstablishSelectedInputMethodsOfClass so that a deselection takes effect at once
    // instead of being posted to the event queue.
    Boolean deselectWithoutQueueing = false;
    // Raised while the handler of a deferred deselection runs. If that deselection leads back to
    // SetTextServiceSelectedCore, the core returns noErr; posting again would keep the event going
    // round for ever.
    Boolean deselectingFromHandler = false;
    std::map<TextServiceClass, SetTextServiceSelectedHookPtr> hooks;
};

SelectedState& TheState()
{
    // Allocated once and never freed, so no destructor runs at process exit and late callers still
    // find the state.
    static auto* const state = new SelectedState;
    return *state;
}

constexpr TextServiceClass kSelectableRegistry[] = { kKeyboardInputMethodClass, kInkInputMethodClass,
    kCharacterPaletteInputMethodClass };
// For these classes a hook receives the TSMComponentID itself. The keyboard class is absent, so
// its hook gets a component ID instead; see SetTextServiceSelected.
constexpr TextServiceClass kOrvelSelectableRegistry[] = { kInkInputMethodClass, kCharacterPaletteInputMethodClass };

/// A selected entry that readers can use: its name and its script.
struct SelectedEntry {
    Str255 name;
    ScriptCode script;
};

// Checks an entry's shape and types before anything is taken from it, and gives nothing when one
// part is unusable. The script is not stored in the entry: it is worked out from the flags in item
// 2.
std::optional<SelectedEntry> WellFormedEntry(KyTypeRef inValue)
{
    const auto entry = KyCast<KyArrayRef>(inValue);
    if (entry == nullptr || KyArrayGetCount(entry) < kEntryItemCount)
        return std::nullopt;
    SelectedEntry result {};
    const auto description = KyCast<KyStringRef>(KyArrayGetValueAtIndex(entry, 1));
    const auto flags = NumberValue<SInt32>(KyArrayGetValueAtIndex(entry, 2));
    // The description is measured as it was written, in bytes of text encoding 0, not in characters; one with a
    // character that the encoding lacks is no description of ours.
    Str31 descriptionBytes;
    if (!ComponentNameFromString(KyCast<KyStringRef>(KyArrayGetValueAtIndex(entry, 0)), result.name)
        || description == nullptr
        || !KyStringGetPascalString(description, descriptionBytes, sizeof(descriptionBytes), kKyStringEncodingRoman)
        || !flags)
        return std::nullopt;
    result.script = ScriptOfComponentFlags(static_cast<UInt32>(*flags));
    return result;
}

/// The IDs as an immutable array; null when memory cannot hold them all.
Ref<KyArrayRef> MakeIDArray(const std::vector<TSMComponentID>& inIDs)
{
    auto array = MakeMutableArray();
    for (const TSMComponentID id : inIDs) {
        // A shortened list would pass for a smaller selection, so one failed append gives up the
        // whole array. An empty vector is different: it gives an empty array, which callers tell
        // apart from null.
        if (!AppendValue(array, MakeNumber<SInt32>(id)))
            return nullptr;
    }
    return Adopted(KyArrayCreateCopy(nullptr, array));
}

/// Publishes the selected set; a failure makes every process rebuild it from the preference.
void PublishSelectedOrInvalidate()
{
    if (SetPasteboardSelectedInputMethods()) {
        TheState().pasteboardInvalid = false;
        return;
    }
    TheState().pasteboardInvalid = true;
    BroadcastFromThisProcess(kToolboxMessageSelectedInputMethodPasteboardInvalid);
}

// Class 0 asks for the services of all classes. False means that no list could be opened and the
// preference must be read; true with no IDs means that the set is known to be empty.
bool ReadFromPasteboard(TextServiceClass inClass, std::vector<TSMComponentID>& outIDs)
{
    PasteboardSelectedInputMethodIteratorRef made = nullptr;
    if (!CreatePasteboardSelectedInputMethodIterator(&made))
        return false;
    // The list can run out of memory as it grows: the iterator goes however the walk ends.
    const Owned<PasteboardSelectedInputMethodIteratorRef, DisposePasteboardSelectedInputMethodIterator> iterator(made);
    ScriptCode script = 0;
    TextServiceClass tsClass = 0;
    TSMComponentID id = 0;
    // A record of class 0 ends the walk. ReadSelectedInputMethodsOfClass appends the record (0, 0,
    // 0) when it finds no IDs, so a list with just that record gives true and an empty outIDs.
    while (GetNextPasteboardSelectedInputMethod(iterator.Get(), &script, &tsClass, &id) && tsClass != 0) {
        if ((inClass == 0 || tsClass == inClass) && id != 0)
            outIDs.push_back(id);
    }
    return true;
}

/// Reads the preference into the pasteboard's working buffer, drops duplicate entries, and gives the IDs.
void ReadFromPreference(TextServiceClass inClass, std::vector<TSMComponentID>& outIDs)
{
    const auto dict =
        CopyInputServicesDictionary(kSelectedInputMethodsOfClassKey, "ReadSelectedInputMethodsOfClass_NoBundle");
    if (dict == nullptr)
        return;
    // Repairs go into a copy while the walk reads the original, so removing keys and items does
    // not disturb the iteration.
    auto repaired = MutableDictionaryCopy(dict);
    // Shared by all classes in the dictionary, so an ID counts as a duplicate wherever it was met
    // first.
    std::vector<TSMComponentID> seen;
    bool removedDuplicate = false;
    // A repair that memory cut short is not written: it would drop the classes it has no room for.
    bool whole = repaired != nullptr;
    for (const KyTypeRef key : KeysOfDictionary(dict)) {
        const TextServiceClass tsClass = CreateClassFromKey(KyCast<KyStringRef>(key));
        const auto entries = DictionaryValue<KyArrayRef>(dict, key);
        if (!PX_CHECK_AS(entries != nullptr, "KyGetTypeID( classObject ) == KyArrayGetTypeID()",
                "ReadSelectedInputMethodsClassIterator_ClassArrayNotArray")) {
            // This call writes the preference without the class by itself. The key must leave the
            // local copy as well, or the write at the end of this function would bring the bad
            // value back.
            RemoveSelectedInputMethodsOfClass(tsClass);
            KyDictionaryRemoveValue(repaired, key);
            continue;
        }
        auto kept = MutableArrayCopy(entries);
        // Walking backwards keeps the indexes of entries and kept in step, since a removal shifts
        // only items already handled. With A, B, A the last A is met first and stays, then B, and
        // the A at index 0 is removed, leaving B, A. The IDs therefore come out in reverse order
        // of the stored entries.
        for (KyIndex i = KyArrayGetCount(entries) - 1; i >= 0; --i) {
            const auto entry = WellFormedEntry(KyArrayGetValueAtIndex(entries, i));
            // A malformed entry is reported and skipped, but it stays in kept and so survives a
            // rewrite.
            if (!PX_CHECK_AS(
                    entry.has_value(), "entry", "ReadSelectedInputMethodsClassIterator_ClassScriptArrayNextItem"))
                continue;
            const TSMComponentID id = utTSMGetInputMethodComponent(entry->script, tsClass, entry->name);
            // An input method that is not installed now, as on a volume that is away, is no duplicate of another
            // that is away too: it stays selected for when it comes back, and has nothing to publish meanwhile.
            if (id == 0)
                continue;
            if (std::ranges::count(seen, id) > 0) {
                KyArrayRemoveValueAtIndex(kept, i);
                removedDuplicate = true;
                continue;
            }
            seen.push_back(id);
            // Appended for all classes, even when the caller asked for one: the pasteboard stands
            // for the whole selection, and inClass narrows just the IDs handed back.
            AppendPasteboardSelectedInputMethodOfClass(entry->script, tsClass, id);
            if (inClass == 0 || tsClass == inClass)
                outIDs.push_back(id);
        }
        // Once false, this stays false and nothing more is stored. The IDs are still gathered to
        // the end; only the rewrite of the preference is given up.
        whole = whole && kept != nullptr && StoreValue(repaired, key, kept) == noErr;
    }
    if (removedDuplicate && whole)
        WriteInputServicesPreference(
            kSelectedInputMethodsOfClassKey, repaired, "ReadSelectedInputMethodsOfClass_NoBundle");
}

// Brings the text services manager in line with the stored selection for one class, by selecting
// or deselecting its installed services one by one. A disabled class is left alone.
void EstablishSelectedInputMethodsOfClass(TextServiceClass inClass)
{
    if (!IsTextServiceClassEnabled(inClass, nullptr))
        return;
    const TextServiceScriptArrays* scripts = GetGlobalCollectionOfClass(inClass);
    PX_REQUIRE_AS(scripts != nullptr, "classDict != NULL", "EstablishSelectedInputMethodsOfClass_Exit");
    // With no stored selection this stays null, and the services found below are then treated as
    // not selected.
    KyArrayRef selectedArray = nullptr;
    ReadSelectedInputMethodsOfClass(inClass, &selectedArray);
    const auto selected = Adopted(selectedArray);
    // The loop runs over a copy, so it does not depend on the shared collection staying unchanged
    // while the hooks and input-source calls below run.
    const auto copy = *scripts;
    for (const auto& [script, ids] : copy) {
        for (const TSMComponentID id : ids) {
            TextServiceClass tsClass = 0;
            Str255 name;
            if (!ClassAndNameOf(id, tsClass, name))
                continue;
            const Boolean enabled = IsInputMethodOfClassEnabled(inClass, name);
            const Boolean isSelected = selected != nullptr
                && KyArrayContainsValue(selected, WholeRange(selected.Get()), MakeNumber<SInt32>(id));
            // A service that is selected but not enabled is left as it is. The other cases go on:
            // enabled and selected is selected, and not selected is deselected whether enabled or
            // not.
            if (!enabled && isSelected)
                continue;
            ScopedValue<Boolean> now(TheState().deselectWithoutQueueing, true);
            SetTextServiceSelected(tsClass, id, isSelected);
        }
    }
}

OSStatus PostDeferredDeselect(TextServiceClass inClass, TSMComponentID inID)
{
    EventRef event = nullptr;
    PX_TRY_AS(CreateEvent(nullptr, kEventClassTextInput, kEventTextServiceDeselected, 0, kEventAttributeNone, &event),
        "status == 0 ", "SetTextServiceSelectedCore_Exit");
    // The ID travels as an unsigned 32-bit value and the handler casts it back, so the size and
    // type here must match those in TextServiceDeselectedHandler.
    const UInt32 id = static_cast<UInt32>(inID);
    SetEventParameter(event, kEventParamTextServiceID, typeUInt32, sizeof(id), &id);
    SetEventParameter(event, kEventParamTextServiceClass, typeType, sizeof(inClass), &inClass);
    const OSStatus status = PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
    ReleaseEvent(event);
    return status;
}

// Second half of a deferred deselection: takes the ID and class from the event, rebuilds the input
// source and deselects it. Time has passed since the event was posted, so a service that no longer
// has an input source is not an error.
OSStatus TextServiceDeselectedHandler(EventHandlerCallRef, EventRef inEvent, void*)
{
    UInt32 id = 0;
    TextServiceClass tsClass = 0;
    PX_TRY_AS(GetEventParameter(inEvent, kEventParamTextServiceID, typeUInt32, nullptr, sizeof(id), nullptr, &id),
        "status == 0 ", "TextServiceDeselectedHandler_Exit");
    PX_TRY_AS(
        GetEventParameter(inEvent, kEventParamTextServiceClass, typeType, nullptr, sizeof(tsClass), nullptr, &tsClass),
        "status == 0 ", "TextServiceDeselectedHandler_Exit");
    const Component component = ConvertToComponentID(static_cast<TSMComponentID>(id));
    TSMInputSourceRef source =
        _CreateInputSourceRefForParams(static_cast<SInt32>(GetComponentID(component)), tsClass, nullptr);
    if (source == nullptr)
        return noErr;
    OSStatus status = noErr;
    {
        ScopedValue<Boolean> fromHandler(TheState().deselectingFromHandler, true);
        status = TSMDeselectInputSource(source);
    }
    KyRelease(source);
    return status;
}

/// Reads a component, and answers whether its class (and, selecting, the input method) lets it change.
OSStatus SelectOrDeselect(Component inComponent, Boolean inSelect, const char* inLabel)
{
    ComponentDescription description {};
    Str255 name;
    if (ReadComponentDescriptionAndName(inComponent, &description, name, inLabel) != noErr)
        return kNoSelectionErr;
    const TextServiceClass tsClass = description.componentSubType;
    // A disabled class is not an error: the caller gets noErr and nothing changes.
    if (!IsTextServiceClassEnabled(tsClass, nullptr))
        return noErr;
    // Asked only when selecting, so that an input method which has since been disabled can still
    // be switched off.
    if (inSelect && !IsInputMethodOfClassEnabled(tsClass, name))
        return noErr;
    return SetTextServiceSelected(tsClass, ConvertToTSMID(inComponent), inSelect);
}

}

OSStatus SelectTextService(Component inComponent)
try {
    // A nested select returns noErr at once, which stops recursion through the input sources.
    // Selecting and deselecting have separate counters, so a select in progress does not by itself
    // block DeselectTextService.
    auto& level = TheState().selectLevel;
    if (level > 0)
        return noErr;
    ScopedValue<SInt32> raised(level, level + 1);
    return SelectOrDeselect(inComponent, true, "SelectTextService_Err");
}
PX_CATCH(memFullErr)

OSStatus DeselectTextService(Component inComponent)
try {
    auto& level = TheState().deselectLevel;
    if (level > 0)
        return noErr;
    ScopedValue<SInt32> raised(level, level + 1);
    return SelectOrDeselect(inComponent, false, "DeselectTextService_Err");
}
PX_CATCH(memFullErr)

Boolean IsTextServiceSelected(Component inComponent)
try {
    ComponentDescription description {};
    Str255 name;
    if (ReadComponentDescriptionAndName(inComponent, &description, name) != noErr)
        return false;
    const TextServiceClass tsClass = description.componentSubType;
    // The manager is asked last. A service that is still in the selected set therefore answers
    // false while its class or the input method itself is disabled.
    if (!IsTextServiceClassEnabled(tsClass, nullptr) || !IsInputMethodOfClassEnabled(tsClass, name))
        return false;
    return _TSM_IsTextServiceSelected(ConvertToTSMID(inComponent), tsClass);
}
PX_CATCH(false)

Boolean IsTextServiceClassOrvelSelectable(TextServiceClass inClass)
{
    return std::ranges::count(kOrvelSelectableRegistry, inClass) > 0;
}

// The fallback lookup of SetTextServiceSelected, which goes on to the core when this gives null.
// The assertion breaks the build when the registry changes size, so that a new class cannot be
// added without looking here.
SetTextServiceSelectedHookPtr FindSetTextServiceSelectedHook(TextServiceClass)
{
    // Every class of the registry is served by the core routine until a hook is registered for it.
    static_assert(std::size(kSelectableRegistry) == 3);
    return nullptr;
}

// A later registration for the same class replaces the earlier one. Registering null takes the
// hook away, because SetTextServiceSelected treats a null entry like a missing one.
void RegisterSetTextServiceSelectedHook(TextServiceClass inClass, SetTextServiceSelectedHookPtr inHook)
try {
    TheState().hooks[inClass] = inHook;
}
PX_CATCH()

OSStatus SetTextServiceSelected(TextServiceClass inClass, TSMComponentID inComponent, Boolean inSelect)
{
    // One counter covers all classes and both directions: while a call is running, a nested call
    // for any service returns noErr and does nothing. A hook must therefore go on through the core
    // routine it is handed, not through this function.
    auto& level = TheState().setSelectedLevel;
    if (level > 0)
        return noErr;
    ScopedValue<SInt32> raised(level, level + 1);
    // The classes of this library name their services by ID; for the others the hook is given the component.
    SetTextServiceSelectedKindContext context { IsTextServiceClassOrvelSelectable(inClass) };
    // The context records which form the value has. An ink service's ID passes unchanged, while a
    // keyboard service's ID is turned into a component ID here and back again in the core. A hook
    // has to pass the value on with the same context, or the core converts it wrongly.
    const auto component = context.isTSMComponentID
        ? inComponent
        : static_cast<TSMComponentID>(GetComponentID(ConvertToComponentID(inComponent)));
    auto& hooks = TheState().hooks;
    auto found = hooks.find(inClass);
    if (found == hooks.end() || found->second == nullptr) {
        if (const auto hook = FindSetTextServiceSelectedHook(inClass))
            found = hooks.insert_or_assign(inClass, hook).first;
    }
    if (found != hooks.end() && found->second != nullptr)
        return found->second(inClass, component, inSelect, &context, SetTextServiceSelectedCore);
    return SetTextServiceSelectedCore(inClass, component, inSelect, &context);
}

// Does the actual switching, or defers it. A plain deselection is posted to the main event queue,
// and its result then tells only whether posting worked; one made while the handler runs ends
// here; one made by EstablishSelectedInputMethodsOfClass goes straight to the input source, as a
// selection does.
OSStatus SetTextServiceSelectedCore(TextServiceClass inClass, TSMComponentID inComponent, Boolean inSelect,
    SetTextServiceSelectedKindContext* inContext)
{
    auto& s = TheState();
    // Without a context the value is taken to be a TSMComponentID already.
    const TSMComponentID id = inContext == nullptr || inContext->isTSMComponentID
        ? inComponent
        : ConvertToTSMID(GetComponentFromID(static_cast<UInt32>(inComponent)));
    if (!inSelect && !s.deselectWithoutQueueing) {
        if (s.deselectingFromHandler)
            return noErr;
        return PostDeferredDeselect(inClass, id);
    }
    const Component component = ConvertToComponentID(id);
    TSMInputSourceRef source =
        _CreateInputSourceRefForParams(static_cast<SInt32>(GetComponentID(component)), inClass, nullptr);
    if (source == nullptr)
        return noErr;
    // The mode is switched on for this one call and off again before the status is looked at, so a
    // failed selection does not leave it on.
    if (s.setSelectedNoSave)
        SetTextServiceSelectedNoSaveMode(true);
    const OSStatus status = inSelect ? TSMSelectInputSource(source) : TSMDeselectInputSource(source);
    if (s.setSelectedNoSave)
        SetTextServiceSelectedNoSaveMode(false);
    KyRelease(source);
    return status;
}

// Gives the selected IDs of a class, or of all classes for 0, as an array that the caller owns.
// The pasteboard is tried first; without it the preference is read and the pasteboard republished,
// so this read can write shared state.
OSStatus ReadSelectedInputMethodsOfClass(TextServiceClass inClass, KyArrayRef* outComponents)
{
    PX_REQUIRE_AS(outComponents != nullptr, "outComponents != NULL", "ReadSelectedInputMethodsOfClass_NoOutArray",
        OSStatus { paramErr });
    *outComponents = nullptr;
    auto& s = TheState();
    std::vector<TSMComponentID> ids;
    if (!s.pasteboardInvalid && ReadFromPasteboard(inClass, ids)) {
        *outComponents = MakeIDArray(ids).Leak();
        return *outComponents != nullptr ? OSStatus { noErr } : OSStatus { memFullErr };
    }
    // Asked separately because an empty ID list has two causes. With no preference the result is
    // null and kNoSelectionErr; with a preference whose input methods are all missing from this
    // system it is an empty array and noErr.
    const bool hasPreference =
        CopyInputServicesDictionary(kSelectedInputMethodsOfClassKey, "ReadSelectedInputMethodsOfClass_NoBundle")
        != nullptr;
    ReadFromPreference(inClass, ids);
    // The array is handed out last: nothing that throws may come after it.
    auto components = hasPreference ? MakeIDArray(ids) : nullptr;
    // The list holds just the class asked for, so this end record can follow records of other
    // classes. ReadFromPasteboard has read those by the time it stops at class 0.
    if (ids.empty())
        AppendPasteboardSelectedInputMethodOfClass(0, 0, 0);
    if (SetPasteboardSelectedInputMethods())
        s.pasteboardInvalid = false;
    // Worked out before Leak empties the holder, as afterwards a shortage of memory could not be
    // told from a result handed out.
    const bool cutShort = hasPreference && components == nullptr;
    *outComponents = components.Leak();
    if (cutShort)
        return memFullErr;
    return *outComponents != nullptr ? OSStatus { noErr } : kNoSelectionErr;
}

// Adds one input method to the stored selection and then to the pasteboard. An ID that is already
// selected returns early, so repeated calls neither write nor add a second entry.
OSStatus InsertSpecificSelectedInputMethodOfClass(TextServiceClass inClass, TSMComponentID inComponent)
{
    if (gKeyboardMenuDontWrite != 0)
        return noErr;
    KyArrayRef currentArray = nullptr;
    // Besides giving the current IDs, this rebuilds the pasteboard from the preference if it was
    // marked invalid, before the new record is appended to it below.
    ReadSelectedInputMethodsOfClass(inClass, &currentArray);
    const auto current = Adopted(currentArray);
    if (current != nullptr && KyArrayContainsValue(current, WholeRange(current.Get()), MakeNumber<SInt32>(inComponent)))
        return noErr;
    static constexpr ComponentEntryLabels kEntryLabels { "InsertSpecificSelectedInputMethodOfClass_NULL",
        "InsertSpecificSelectedInputMethodOfClass_NULLComponentDesc",
        "InsertSpecificSelectedInputMethodOfClass_NULLComponentFlags",
        "InsertSpecificSelectedInputMethodOfClass_NULLArray" };
    const auto entry = CreateComponentEntry(ConvertToComponentID(inComponent), kEntryLabels);
    if (entry == nullptr)
        return memFullErr;
    const auto stored = Adopted(CopyInputServicesPreference(
        kSelectedInputMethodsOfClassKey, "InsertSpecificSelectedInputMethodOfClass_NoBundle"));
    PX_CHECK_MESSAGE(stored == nullptr || KyCast<KyDictionaryRef>(stored) != nullptr, "prefs",
        "OrvelSelectedInputMethodsOfClass contains a wrong KyType. it should be KyDictionary.");
    auto dict = MutableDictionaryCopy(KyCast<KyDictionaryRef>(stored));
    const auto key = MakeClassKey(inClass);
    const KyTypeRef classValue = KyDictionaryGetValue(dict, key);
    PX_CHECK_MESSAGE(classValue == nullptr || KyCast<KyArrayRef>(classValue) != nullptr, "prefs",
        "OrvelSelectedInputMethodsOfClass contains a wrong KyType. it should be KyArray.");
    auto entries = MutableArrayCopy(KyCast<KyArrayRef>(classValue));
    PX_REQUIRE_AS(key != nullptr && AppendValue(entries, entry), "kyArray != NULL",
        "InsertSpecificSelectedInputMethodOfClass_NULLArray", OSStatus { memFullErr });
    // The preference is written before the pasteboard is touched. If storing or writing fails, the
    // function leaves here and no process sees a selection that was not saved.
    PX_PROPAGATE(StoreValue(dict, key, entries));
    PX_PROPAGATE(WriteInputServicesPreference(
        kSelectedInputMethodsOfClassKey, dict, "InsertSpecificSelectedInputMethodOfClass_NoBundle"));
    // The script comes from the flags of the entry just stored, so the published record agrees
    // with what WellFormedEntry derives when the preference is read again.
    const auto flags = NumberValue<SInt32>(KyArrayGetValueAtIndex(entry, 2)).value_or(0);
    AppendPasteboardSelectedInputMethodOfClass(
        ScriptOfComponentFlags(static_cast<UInt32>(flags)), inClass, inComponent);
    // A failed publish does not change the result: the preference already holds the new set, and
    // the broadcast tells processes to go back to it.
    PublishSelectedOrInvalidate();
    return noErr;
}

OSStatus RemoveSpecificSelectedInputMethodOfClass(TextServiceClass inClass, TSMComponentID inComponent)
{
    if (gKeyboardMenuDontWrite != 0)
        return noErr;
    KyArrayRef currentArray = nullptr;
    ReadSelectedInputMethodsOfClass(inClass, &currentArray);
    const auto current = Adopted(currentArray);
    // Only a list that was read and lacks the ID ends the call. When no list could be had, the
    // preference itself is searched below.
    if (current != nullptr
        && !KyArrayContainsValue(current, WholeRange(current.Get()), MakeNumber<SInt32>(inComponent)))
        return noErr;
    const auto dict = CopyInputServicesDictionary(
        kSelectedInputMethodsOfClassKey, "RemoveSpecificSelectedInputMethodOfClass_NoBundle");
    const auto key = MakeClassKey(inClass);
    const KyTypeRef classValue = KyDictionaryGetValue(dict, key);
    if (classValue == nullptr)
        return noErr;
    // A class value that is not an array has no entries to search, so the whole class is dropped
    // from the selection.
    if (!PX_CHECK_AS(KyCast<KyArrayRef>(classValue) != nullptr, "KyGetTypeID( theClassObject ) == KyArrayGetTypeID()",
            "RemoveSpecificSelectedInputMethodOfClass_ClassScriptArrayNotArray"))
        return RemoveSelectedInputMethodsOfClass(inClass);
    auto repaired = MutableDictionaryCopy(dict);
    auto entries = MutableArrayCopy(KyCast<KyArrayRef>(classValue));
    PX_REQUIRE_AS(repaired != nullptr && entries != nullptr, "copy", nullptr, OSStatus { memFullErr });
    bool removed = false;
    for (KyIndex i = 0; !removed && i < KyArrayGetCount(entries); ++i) {
        const auto entry = WellFormedEntry(KyArrayGetValueAtIndex(entries, i));
        if (!PX_CHECK_AS(
                entry.has_value(), "entry", "RemoveSpecificSelectedInputMethodOfClass_ClassScriptArrayNextItem"))
            continue;
        // Stored entries are matched by looking up the ID that their name has now. An input method
        // that is not installed resolves to 0, so its entry does not match an installed one and
        // stays.
        if (utTSMGetInputMethodComponent(entry->script, inClass, entry->name) != inComponent)
            continue;
        KyArrayRemoveValueAtIndex(entries, i);
        // The record is only marked here. The mark is published at the end, once the preference
        // has been written.
        MarkDeletePasteboardSelectedInputMethodOfClass(entry->script, inClass, inComponent);
        removed = true;
    }
    if (!removed)
        return noErr;
    OSStatus status = noErr;
    // When the last entry goes, the class key goes with it, so no empty array is left behind.
    if (KyArrayGetCount(entries) == 0)
        KyDictionaryRemoveValue(repaired, key);
    else
        status = StoreValue(repaired, key, entries);
    if (status == noErr)
        status = WriteInputServicesPreference(
            kSelectedInputMethodsOfClassKey, repaired, "RemoveSpecificSelectedInputMethodOfClass_NoBundle");
    if (status != noErr) {
        // The record marked for deletion must not be published: the next reader goes back to the preference.
        TheState().pasteboardInvalid = true;
        return status;
    }
    PublishSelectedOrInvalidate();
    return noErr;
}

// Drops a whole class from the preference and the pasteboard. The readers above also call it to
// clear out a class value of the wrong type, so it must not depend on that value being an array.
OSStatus RemoveSelectedInputMethodsOfClass(TextServiceClass inClass)
{
    const auto dict =
        CopyInputServicesDictionary(kSelectedInputMethodsOfClassKey, "RemoveSelectedInputMethodsOfClass_NoBundle");
    const auto key = MakeClassKey(inClass);
    if (KyDictionaryGetValue(dict, key) != nullptr) {
        auto repaired = MutableDictionaryCopy(dict);
        PX_REQUIRE_AS(repaired != nullptr, "theMutablePrefsDict != NULL",
            "RemoveSelectedInputMethodsOfClass_NoMutableDict", OSStatus { memFullErr });
        KyDictionaryRemoveValue(repaired, key);
        WriteInputServicesPreference(
            kSelectedInputMethodsOfClassKey, repaired, "RemoveSelectedInputMethodsOfClass_NoBundle");
    }
    // Without a list there are no records to mark, so this process and the others are told to
    // rebuild from the preference, which no longer needs to name the class.
    PasteboardSelectedInputMethodIteratorRef iterator = nullptr;
    if (!CreatePasteboardSelectedInputMethodIterator(&iterator)) {
        TheState().pasteboardInvalid = true;
        BroadcastFromThisProcess(kToolboxMessageSelectedInputMethodPasteboardInvalid);
        return noErr;
    }
    TextServiceClass tsClass = 0;
    while (GetNextPasteboardSelectedInputMethod(iterator, nullptr, &tsClass, nullptr)) {
        if (tsClass == inClass)
            MarkDeletePasteboardSelectedInputMethod(iterator);
    }
    DisposePasteboardSelectedInputMethodIterator(iterator);
    PublishSelectedOrInvalidate();
    return noErr;
}

// Sets the flag and nothing else; the rebuild waits for the next ReadSelectedInputMethodsOfClass.
void _InvalidateSelectedInputMethodsPasteboard()
{
    TheState().pasteboardInvalid = true;
}

void EstablishSelectedInputMethodsOfClassesIn(const std::vector<TextServiceClass>& inClasses)
{
    for (const TextServiceClass tsClass : inClasses)
        EstablishSelectedInputMethodsOfClass(tsClass);
}

void EstablishSelectedInputMethodsOfClassesIn_NoSave(const std::vector<TextServiceClass>& inClasses)
{
    // Reaches SetTextServiceSelectedCore through the shared state, since the calls between take no
    // such argument. The former value returns when the scope ends.
    ScopedValue<Boolean> noSave(TheState().setSelectedNoSave, true);
    EstablishSelectedInputMethodsOfClassesIn(inClasses);
}

void ReadAllSelectedInputMethodsIntoInputSourceArray(KyMutableArrayRef ioArray)
{
    // An input method that memory is too short to convert throws rather than being left out: the conversion is made
    // once, and would lose it for good.
    const MemoryShortageWatch shortage;
    const auto dict = CopyInputServicesDictionary(
        kSelectedInputMethodsOfClassKey, "ReadAllSelectedInputMethodsIntoInputSourceArray_NoBundle");
    // A null dictionary can mean that there is no preference, which leaves nothing to convert, or
    // that memory ran out while reading it. The watch tells the two apart.
    if (dict == nullptr && shortage.Happened())
        throw std::bad_alloc();
    for (const KyTypeRef key : KeysOfDictionary(dict)) {
        const TextServiceClass tsClass = CreateClassFromKey(KyCast<KyStringRef>(key));
        for (const KyTypeRef value : ValuesOfArray(DictionaryValue<KyArrayRef>(dict, key))) {
            const auto entry = KyCast<KyArrayRef>(value);
            Str255 name;
            // Only the name is needed here, so an entry whose description or flags are unusable is
            // still converted.
            if (!PX_CHECK_AS(entry != nullptr
                        && ComponentNameFromString(KyCast<KyStringRef>(KyArrayGetValueAtIndex(entry, 0)), name),
                    "entry", "ReadAllSelectedInputMethodsIntoInputSourceArray_NextComponent"))
                continue;
            const MemoryShortageWatch shortage;
            const bool enabled = IsInputMethodOfClassEnabled(tsClass, name);
            const Component component =
                enabled ? ConvertToComponentID(utTSMGetInputMethodComponentByNameAndClass(name, tsClass)) : nullptr;
            const auto bundleID = Adopted(enabled ? _CopyComponentBundleIdentifier(component) : nullptr);
            // Must come before the null test below: a bundle identifier that is null for want of
            // memory would otherwise be skipped like one that does not exist. An input method that
            // is not enabled has no identifier here and is left out.
            if (shortage.Happened())
                throw std::bad_alloc();
            if (bundleID == nullptr)
                continue;
            AppendOrThrow(
                ioArray, Adopted(islCreateInputSourcePrefsDescriptor_Compatibility(tsClass, bundleID, nullptr)));
        }
    }
}

KyArrayRef CreateCompatibilitySelectedInputSourcesArray()
{
    auto& s = TheState();
    // Null means that the conversion was already made in this process. A first call with nothing
    // to convert gives an empty array instead, and the caller owns it.
    if (s.compatibilitySet)
        return nullptr;
    // A conversion that memory runs short for throws before it is marked done, so that the next call makes it again.
    auto array = MakeMutableArray();
    if (array == nullptr)
        throw std::bad_alloc();
    ReadAllSelectedInputMethodsIntoInputSourceArray(array);
    s.compatibilitySet = true;
    return array.Leak();
}

void _InitInputServices()
{
    static constexpr EventTypeSpec kDeselected[] = { { kEventClassTextInput, kEventTextServiceDeselected } };
    // Set only when installation succeeds, so a failed attempt is made again on the next call and
    // a successful one is not repeated. Until then, deselections posted by PostDeferredDeselect do
    // not reach TextServiceDeselectedHandler.
    static bool installed = false;
    if (installed)
        return;
    installed = InstallToolboxEventHandler(GetApplicationEventTarget(), TextServiceDeselectedHandler,
                    std::size(kDeselected), kDeselected, nullptr, nullptr)
        == noErr;
}
