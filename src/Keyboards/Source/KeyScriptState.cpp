// The key-script state: which scripts the keyboard menu offers, the current and previous key scripts kept for the
// user, the enabled input methods of the keyboard class as the menu sees them, single keyboard layouts enabled and
// disabled, and the two shortcut switches.

#include "Keyboards/Source/KeyboardMenu.h"

#include "InputServices/InputServices.h"
#include "InputServices/KeyboardMenuServices.h"
#include "InputSources/InputSourcePrefs.h"
#include "Keyboards/Source/InternationalPrefs.h"
#include "Keyboards/Source/KeyboardMenuConfig.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "TextServicesMgr/Sources/TSMInternal.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Plexa/KeyboardLayouts.h>
#include <Plexa/Private/ListenersPrivate.h>

#include <Platform/KyPreferences.h>

#include <array>
#include <cstring>
#include <unistd.h>

// While nonzero, WriteKeyScript returns noErr at once: no pasteboard entry, no preference and no
// broadcast.
SInt32 gKeyboardMenuDontWrite = 0;
// While nonzero, WriteKeyScript leaves out the preferences only; the pasteboard entries and the
// broadcast still go out.
SInt32 gKeyboardMenuDontWriteToKyPrefs = 0;
// When set, IsInputMethodEnabled drops two fallbacks: the one for an empty list of names, and the
// one for the default input method of the system script.
Boolean gIgnoreAtLeastOneInputMethodEnabled = false;
Boolean gCallRegisterSystemComponentsDone = false;

namespace {

#define kOrvelKeyboardScriptKey KYSTR("OrvelKeyboardScript")
#define kOrvelKeyboardPreviousScriptKey KYSTR("OrvelKeyboardPreviousScript")
#define kOrvelKeyboardScriptsKey KYSTR("OrvelKeyboardScripts")
#define kOrvelCommandSpaceKey KYSTR("OrvelCommandSpace")
#define kOrvelCommandOptionSpaceKey KYSTR("OrvelCommandOptionSpace")

// Slots 0 to 32 belong to the script codes of the same number, and slot 33 to Unicode, whose code
// 126 would lie far outside the array.
constexpr size_t kKeyScriptStateCount = 34;
constexpr size_t kUnicodeStateIndex = 33;
constexpr UInt32 kComponentScriptMask = 0x7F00;
constexpr int kComponentScriptShift = 8;
constexpr UInt32 kRegisterSystemComponentsMask = 0x8000;
constexpr int kLayoutIDShift = 16;
constexpr UInt32 kLowHalf = 0xFFFF;

// Indexed through StateIndex, not by script code. The contents count as current only while
// gEnabledKeyScriptInitialized is true, so a reader calls InitializeEnabledKeyScripts first.
std::array<Boolean, kKeyScriptStateCount> gEnabledKeyScripts {};
Boolean gEnabledKeyScriptInitialized = false;

// Each entry is a length byte and its characters, cut to that size. An empty entry stands for a
// name that did not convert, so an empty list and a list of empty entries mean different things to
// IsInputMethodEnabled.
std::vector<std::vector<UInt8>> sEnabledInputMethodNames;
Boolean sAtLeastOneInputMethodEnabled = false;
Boolean sEnabledInputMethodsInitialized = false;

// Both shortcuts count as on until a stored preference says otherwise.
Boolean gCommandSpaceState = true;
Boolean gCommandOptionSpaceState = true;
Boolean gKeyboardMenuShortcutsInitialized = false;

KyStringRef BundleID()
{
    return PlexkitGetBundleIDName();
}

ScriptCode SystemScript()
{
    return LMGetIntlSpec()->SysScript();
}

bool IsScriptEnabledInTables(ScriptCode inScript)
{
    return GetScriptVariable(inScript, smScriptEnabled) != 0;
}

/// 126 is index 33; anything outside 0 to 33 is none.
std::optional<size_t> StateIndex(ScriptCode inScript)
{
    if (inScript == smUnicodeScript)
        return kUnicodeStateIndex;
    if (inScript >= smRoman && inScript <= smUninterp)
        return static_cast<size_t>(inScript);
    return std::nullopt;
}

ScriptCode ScriptOfIndex(size_t inIndex)
{
    return inIndex == kUnicodeStateIndex ? ScriptCode(smUnicodeScript) : static_cast<ScriptCode>(inIndex);
}

Ref<KyTypeRef> CopyPref(KyStringRef inKey, KyStringRef inHost)
{
    return Adopted(myKyPreferencesCopyValue(inKey, BundleID(), kKyPreferencesCurrentUser, inHost));
}

// Roman and the system script are on in every fresh state, before any stored name is looked at. A
// system script without a slot adds nothing.
void ResetStates()
{
    gEnabledKeyScripts.fill(false);
    gEnabledKeyScripts[smRoman] = true;
    if (const auto index = StateIndex(SystemScript()))
        gEnabledKeyScripts[*index] = true;
}

void SetStateOfName(KyStringRef inName)
{
    // A name whose script has no slot is passed over, and a repeated name just sets the same slot
    // again.
    if (const auto index = StateIndex(GetKeyStringScript(inName)))
        gEnabledKeyScripts[*index] = true;
}

/// The names of the scripts as the collection keeps them: length-prefixed, in the Roman encoding.
std::array<UInt8, 256> CountedName(KyStringRef inName)
{
    std::array<UInt8, 256> name {};
    KyStringGetPascalString(inName, name.data(), name.size(), kKyStringEncodingRoman);
    return name;
}

bool ReadStatesFromPasteboard()
{
    // False means only that the collection could not be opened. A collection that opens but holds
    // no entries is an answer too: Roman and the system script alone.
    PasteboardTextServiceCollectionIteratorRef iterator = nullptr;
    if (!CreatePasteboardTextServiceCollectionIterator(kPBEnabledKeyScripts, &iterator))
        return false;
    // The reset waits until the collection is open, so a failed opening leaves the states as they
    // were.
    ResetStates();
    UInt32 component = 0;
    TextServiceClass tsClass = 0;
    ScriptCode script = 0;
    Str255 name {};
    while (GetNextPasteboardTextServiceCollection(iterator, &component, &tsClass, &script, name)) {
        // Only the name decides the slot; the component, class and script that come with each
        // entry are not used.
        const auto string = Adopted(KyStringCreateWithPascalString(nullptr, name, kKyStringEncodingRoman));
        SetStateOfName(string);
    }
    DisposePasteboardTextServiceCollectionIterator(iterator);
    return true;
}

void InitializeEnabledKeyScripts()
{
    if (gEnabledKeyScriptInitialized)
        return;
    // The published collection wins over the preferences. Only when there is none are the
    // preferences read, and the result is then published under the same key.
    if (!ReadStatesFromPasteboard()) {
        // Leaving here keeps the initialized flag false, so the next call tries again.
        PX_REQUIRE_AS(BundleID() != nullptr, "bundleIDName != NULL", "InitializeEnabledKeyScripts_NoBundle");
        ResetStates();
        const Ref<KyTypeRef> stored = CopyPref(kOrvelKeyboardScriptsKey, kKyPreferencesCurrentHost);
        if (stored != nullptr) {
            const auto scripts = KyCast<KyArrayRef>(stored);
            // A stored value of the wrong type counts as an empty list: the reset states stand and
            // the collection is still set below.
            if (PX_CHECK_AS(scripts != nullptr, "KyGetTypeID( theArray ) == KyArrayGetTypeID()")) {
                for (const KyTypeRef element : ValuesOfArray(scripts)) {
                    const auto name = KyCast<KyStringRef>(element);
                    if (!PX_CHECK_AS(name != nullptr, "KyGetTypeID( theScript ) == KyStringGetTypeID()"))
                        continue;
                    SetStateOfName(name);
                    // Entries are added one by one and take effect as a collection with the
                    // SetPasteboardTextServiceCollection call after the loop, which also runs when
                    // no name was stored.
                    AddPasteboardTextServiceComponentInfo(
                        kPBEnabledKeyScripts, nullptr, 0, 0, 0, CountedName(name).data());
                }
            }
        }
        SetPasteboardTextServiceCollection(kPBEnabledKeyScripts);
    }
    gEnabledKeyScriptInitialized = true;
}

/// Writes a script's name under a key unless it is there already; whether it wrote.
bool WriteScriptName(KyStringRef inKey, ScriptCode inScript, OSStatus& ioStatus)
{
    const KyStringRef name = GetScriptKeyString(inScript);
    if (name == nullptr) {
        // The status is touched only on failure, so a caller can pass the same variable to several
        // calls and still see an earlier error.
        ioStatus = memFullErr;
        return false;
    }
    const Ref<KyTypeRef> stored = CopyPref(inKey, kKyPreferencesCurrentHost);
    // An equal stored name is left alone, and the false result lets WriteKeyScript skip the
    // synchronization when nothing changed.
    if (stored != nullptr && KyEqual(stored, name))
        return false;
    KyPreferencesSetValue(inKey, name, BundleID(), kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
    return true;
}

SInt32 PackedKeyScript(ScriptCode inScript)
{
    // The layout id goes to the high half as an unsigned number: a negative id must not spread into the script.
    const auto layout = static_cast<UInt32>(static_cast<UInt16>(GetScriptVariable(inScript, smScriptKeys)));
    // Layout -2 with script 1 becomes 0xFFFE in the high half and 1 in the low, 0xFFFE0001.
    // UnpackKeyScript takes it apart again.
    return static_cast<SInt32>(layout << kLayoutIDShift | (static_cast<UInt32>(inScript) & kLowHalf));
}

/// The names of the enabled keyboard input methods, an empty slot for one that does not convert; and whether one
/// converted.
std::pair<std::vector<std::vector<UInt8>>, bool> ReadEnabledInputMethodNames()
{
    std::vector<std::vector<UInt8>> names;
    bool converted = false;
    for (const KyTypeRef element : ValuesOfArray(GetEnabledInputMethodsOfClass(kKeyboardInputMethodClass))) {
        std::vector<UInt8> name(sizeof(Str255));
        const auto string = KyCast<KyStringRef>(element);
        if (PX_CHECK_AS(string != nullptr
                    && KyStringGetPascalString(string, name.data(), sizeof(Str255), kKyStringEncodingRoman),
                "string != NULL && KyStringGetPascalString(string, name.data(), 256, kKyStringEncodingRoman)")) {
            // The first byte is the length: a name of 5 characters keeps 6 bytes. SameName relies
            // on this exact size.
            name.resize(name[0] + 1u);
            converted = true;
        } else {
            name.clear();
        }
        // A failed name is still added, as an empty entry, so that the list does not look as if no
        // input method had been enabled.
        names.push_back(std::move(name));
    }
    return { std::move(names), converted };
}

void InitializeEnabledInputMethods()
{
    if (sEnabledInputMethodsInitialized)
        return;
    // The key-script states must be loaded first, because IsAllKeyScriptDisabled reads the array
    // without loading it.
    InitializeEnabledKeyScripts();
    // This starts out true when the system script is not Roman and some script besides Roman and
    // the system script is on. A name that converts can also make it true below.
    sAtLeastOneInputMethodEnabled = SystemScript() != smRoman && !IsAllKeyScriptDisabled();
    RegisterIsInputMethodOfClassEnabledHook(kKeyboardInputMethodClass, IsInputMethodOfClassKeyboardEnabled);
    // Cleared before the read, so that running out of memory leaves an empty list and not the
    // names of an earlier read.
    sEnabledInputMethodNames.clear();
    try {
        auto [names, converted] = ReadEnabledInputMethodNames();
        sEnabledInputMethodNames = std::move(names);
        sAtLeastOneInputMethodEnabled = sAtLeastOneInputMethodEnabled || converted;
    } catch (const std::bad_alloc&) {
        // The names stay absent, but the list is not marked as read: kept so until the next invalidation, a passing
        // shortage would leave every input method of another script disabled.
        PX_REPORT("enabledInputMethodNames != NULL", "InitializeEnabledInputMethod_MemFull", memFullErr);
        return;
    }
    sEnabledInputMethodsInitialized = true;
}

bool SameName(ConstStringPtr inLeft, const std::vector<UInt8>& inRight)
{
    // An empty entry matches nothing. The sizes are compared before the bytes, so memcmp stays
    // inside both names: a length byte of 5 fits only an entry of 6 bytes. The match is exact,
    // including case.
    return !inRight.empty() && inLeft[0] + 1u == inRight.size()
        && std::memcmp(inLeft, inRight.data(), inRight.size()) == 0;
}

/// The script of an installed input method: its entry in the installed collection, else its flags.
ScriptCode ScriptOfComponent(TSMComponentID inID)
{
    PasteboardTextServiceCollectionIteratorRef iterator = nullptr;
    std::optional<ScriptCode> found;
    if (CreatePasteboardTextServiceCollectionIterator(kPBInstalledTextServiceComponent, &iterator)) {
        UInt32 component = 0;
        TextServiceClass tsClass = 0;
        ScriptCode script = 0;
        Str255 name {};
        // The search stops at the first entry with this component. The optional keeps "not found"
        // apart from script 0, which is Roman.
        while (!found && GetNextPasteboardTextServiceCollection(iterator, &component, &tsClass, &script, name)) {
            if (static_cast<TSMComponentID>(component) == inID)
                found = script;
        }
        DisposePasteboardTextServiceCollectionIterator(iterator);
    }
    if (found)
        return *found;
    ComponentDescription description {};
    GetComponentInfo(ConvertToComponentID(inID), &description, nullptr, nullptr, nullptr);
    // The script sits in bits 8 to 14 of the flags: 0x0100 gives 1 and 0x0700 gives 7. The
    // description starts zeroed, so if nothing is filled in the result is 0, Roman.
    return static_cast<ScriptCode>((description.componentFlags & kComponentScriptMask) >> kComponentScriptShift);
}

/// Whether the installed text services hold an input method of the keyboard class for the script.
bool ScriptHasInputMethods(ScriptCode inScript, bool& outCollectionOpened)
{
    PasteboardTextServiceCollectionIteratorRef iterator = nullptr;
    // The caller needs this apart from the result: false with an opened collection means the
    // script has no input method, false without one means nothing could be looked up.
    outCollectionOpened = CreatePasteboardTextServiceCollectionIterator(kPBInstalledTextServiceComponent, &iterator);
    if (!outCollectionOpened)
        return false;
    bool found = false;
    UInt32 component = 0;
    TextServiceClass tsClass = 0;
    ScriptCode script = 0;
    Str255 name {};
    // Class and script must match in the same entry; the first such entry ends the loop.
    while (!found && GetNextPasteboardTextServiceCollection(iterator, &component, &tsClass, &script, name))
        found = tsClass == kKeyboardInputMethodClass && script == inScript;
    DisposePasteboardTextServiceCollectionIterator(iterator);
    return found;
}

struct LayoutFacts {
    ScriptCode script = smRoman;
    SInt32 kind = 0;
};

OSStatus FactsOfLayout(SInt32 inLayoutID, LayoutFacts& outFacts)
{
    KeyboardLayoutRef layout = nullptr;
    PX_TRY(KLGetKeyboardLayoutWithIdentifier(inLayoutID, &layout), "EnableKeyboardLayout_NoLayout");
    PX_REQUIRE_AS(layout != nullptr, "layout != NULL", "EnableKeyboardLayout_NoLayout", OSStatus(paramErr));
    // The property call hands back the value itself in a pointer-sized slot, not a pointer to it,
    // so the variables must be intptr_t and are narrowed afterwards.
    intptr_t group = 0, kind = 0;
    PX_TRY(KLGetKeyboardLayoutProperty(layout, kKLGroupIdentifier, reinterpret_cast<const void**>(&group)),
        "EnableKeyboardLayout_NoGroup");
    PX_TRY(KLGetKeyboardLayoutProperty(layout, kKLKind, reinterpret_cast<const void**>(&kind)),
        "EnableKeyboardLayout_NoKind");
    // Written only after every lookup has succeeded, so a failure leaves the caller's facts
    // untouched.
    outFacts = { static_cast<ScriptCode>(group), static_cast<SInt32>(kind) };
    return noErr;
}

/// What enabling and disabling share: the layout's facts and whether its script lets it change.
std::optional<std::pair<LayoutFacts, bool>> ChangeableLayout(SInt32 inLayoutID, OSStatus& outStatus, const char* inText)
{
    // An empty result is the refusal. The bool in the pair is inputMethodFlag, which the callers
    // pass on to the configuration calls. outStatus carries an error only when the facts could not
    // be read; a refused layout leaves it noErr, and the callers then return noErr without a
    // change.
    LayoutFacts facts;
    outStatus = FactsOfLayout(inLayoutID, facts);
    if (outStatus != noErr)
        return std::nullopt;
    bool opened = false;
    bool hasInputMethods = ScriptHasInputMethods(facts.script, opened);
    // With no text service installed nothing is published; the classes' own lists then say the same.
    if (!opened)
        hasInputMethods = !GetInputMethodListOfClassForScript(kKeyboardInputMethodClass, facts.script).empty();
    if (!IsScriptEnabledInTables(facts.script))
        return std::nullopt;
    const bool singleByte = (GetScriptVariable(facts.script, smScriptFlags) & kScriptFlagSingleByte) != 0;
    // One reason is enough. What remains refused is a layout of a kind other than uchr in a script
    // that is not single-byte, is not Unicode and has input methods.
    const bool canChange =
        facts.script == smUnicodeScript || singleByte || !hasInputMethods || facts.kind == kKLuchrKind;
    if (!canChange) {
        ReportFailure(inText, nullptr, nullptr, __FILE__, __LINE__, noErr);
        return std::nullopt;
    }
    // When this is true the layout is of the uchr kind, since canChange could then have passed for
    // no other reason.
    const bool inputMethodFlag = facts.script != smUnicodeScript && !singleByte && hasInputMethods;
    return std::pair { facts, inputMethodFlag };
}

void LoadShortcuts()
{
    if (gKeyboardMenuShortcutsInitialized)
        return;
    // The current value is the fallback for a missing preference and for one of the wrong type.
    // After an invalidation that is the last value held in memory, not the initial true.
    const auto read = [](KyStringRef inKey, Boolean inCurrent) {
        const Ref<KyTypeRef> value = CopyPref(inKey, kKyPreferencesAnyHost);
        if (value == nullptr)
            return inCurrent;
        if (KyCast<KyBooleanRef>(value) == nullptr && KyCast<KyNumberRef>(value) == nullptr) {
            PX_REPORT("OrvelKeyboardMenu has a wrong KyType. it should be KyBoolean or KyNumber.", nullptr, noErr);
            return inCurrent;
        }
        return GetBoolean(value, inCurrent);
    };
    gCommandSpaceState = read(kOrvelCommandSpaceKey, gCommandSpaceState);
    gCommandOptionSpaceState = read(kOrvelCommandOptionSpaceKey, gCommandOptionSpaceState);
    gKeyboardMenuShortcutsInitialized = true;
}

OSStatus SetShortcut(Boolean& ioState, KyStringRef inKey, Boolean inState)
{
    PX_REQUIRE_AS(BundleID() != nullptr, "bundleIDName != NULL", "SetShortcutState_NoBundle", OSStatus(fnfErr));
    // Loaded first, so that the comparison below is with the user's stored choice and not with the
    // initial value.
    LoadShortcuts();
    if (ioState == inState)
        return noErr;
    ioState = inState;
    const Ref<KyTypeRef> stored = CopyPref(inKey, kKyPreferencesAnyHost);
    // The fallback is the opposite of the new state, so a stored value that cannot be read as a
    // Boolean counts as different and is replaced. A preference that already agrees is not written
    // again.
    if (stored == nullptr || GetBoolean(stored, !inState) != inState) {
        KyPreferencesSetValue(
            inKey, BooleanObject(inState), BundleID(), kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
        KyPreferencesSynchronize(BundleID(), kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    }
    return noErr;
}

}

Boolean GetKeyScriptState(ScriptCode inScript)
try {
    InitializeEnabledKeyScripts();
    // These scripts cannot be turned off, so the answer does not depend on the array.
    // SetKeyScriptState ignores changes to the same three.
    if (inScript == smRoman || inScript == smSystemScript || inScript == SystemScript())
        return true;
    // A slot may be on for a script that the tables do not have enabled; such a script is not
    // offered, though its slot keeps its value.
    if (!IsScriptEnabledInTables(inScript))
        return false;
    const auto index = StateIndex(inScript);
    PX_REQUIRE_AS(index.has_value(), "index <= smUnicodeScriptIndex", "GetKeyScriptState_OutOfRange", Boolean(false));
    return gEnabledKeyScripts[*index];
}
// An exception from the body becomes false, so the script counts as not offered.
PX_CATCH(false)

OSStatus SetKeyScriptState(ScriptCode inScript, Boolean inState)
try {
    if (inScript == smRoman || inScript == smSystemScript || inScript == SystemScript())
        return noErr;
    InitializeEnabledKeyScripts();
    // Turning off the script in use first moves the keyboard to the system script, which cannot be
    // turned off, so that the current key script is not one that is disabled.
    if (inScript == LMGetIntlSpec()->KeyScript() && !inState)
        KeyScript(static_cast<SInt16>(SystemScript() | kKeyScriptForceBit));
    const auto index = StateIndex(inScript);
    PX_REQUIRE_AS(index.has_value(), "index <= smUnicodeScriptIndex", "SetKeyScriptState_OutOfRange", OSStatus(noErr));
    // An unchanged state returns before the preferences are read or written.
    if (gEnabledKeyScripts[*index] == inState)
        return noErr;
    // The slot must be set before the flush, which builds the stored list from the array.
    gEnabledKeyScripts[*index] = inState;
    return FlushKeyScriptStates();
}
PX_CATCH(memFullErr)

OSStatus FlushKeyScriptStates()
{
    PX_REQUIRE_AS(BundleID() != nullptr, "bundleIDName != NULL", "FlushKeyScriptStates_NoBundle", OSStatus(fnfErr));
    const Ref<KyTypeRef> stored = CopyPref(kOrvelKeyboardScriptsKey, kKyPreferencesCurrentHost);
    // With nothing on besides Roman and the system script, a stored list is emptied rather than
    // filled with those two. Where no list is stored, none is created.
    if (IsAllKeyScriptDisabled()) {
        if (const auto array = KyCast<KyArrayRef>(stored)) {
            if (KyArrayGetCount(array) != 0) {
                KyPreferencesSetValue(kOrvelKeyboardScriptsKey, MakeMutableArray(), BundleID(),
                    kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
            }
            KyPreferencesSynchronize(BundleID(), kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
        }
        return noErr;
    }
    const Ref<KyMutableArrayRef> scripts = MakeMutableArray();
    PX_REQUIRE_AS(scripts != nullptr, "scripts != NULL", "FlushKeyScriptStates_NoArray", OSStatus(memFullErr));
    // The names go out in slot order, Unicode last, and include Roman and the system script when
    // their slots are on. With slots 0 and 7 on, and both scripts enabled in the tables, the list
    // holds the names of 0 and 7.
    for (size_t index = 0; index < kKeyScriptStateCount; ++index) {
        const ScriptCode script = ScriptOfIndex(index);
        if (!gEnabledKeyScripts[index] || !IsScriptEnabledInTables(script))
            continue;
        const KyStringRef name = GetScriptKeyString(script);
        // One missing name gives up the whole write with noErr, and the stored list stays as it
        // was.
        PX_REQUIRE_AS(name != nullptr, "theScriptKey != NULL", "FlushKeyScriptStates_NoKey", OSStatus(noErr));
        KyArrayAppendValue(scripts, name);
    }
    KyPreferencesSetValue(
        kOrvelKeyboardScriptsKey, scripts, BundleID(), kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
    KyPreferencesSynchronize(BundleID(), kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
    return noErr;
}

void InvalidateEnabledKeyScript()
{
    // The array keeps its old contents until InitializeEnabledKeyScripts runs again.
    // FlushKeyScriptStates and IsAllKeyScriptDisabled do not reload it themselves.
    gEnabledKeyScriptInitialized = false;
}

Boolean IsAllKeyScriptDisabled()
{
    const auto system = StateIndex(SystemScript());
    // Starts at 1 to pass over Roman. With system script 1, slots 0 and 1 on give true, and slot 7
    // as well gives false. If the system script has no slot, the empty optional differs from every
    // index and exempts none.
    for (size_t index = 1; index < kKeyScriptStateCount; ++index) {
        if (gEnabledKeyScripts[index] && index != system)
            return false;
    }
    return true;
}

ScriptCode UnpackKeyScript(SInt32 inPacked)
{
    const auto packed = static_cast<UInt32>(inPacked);
    // Each half is cut out as unsigned and then cast to a signed 16-bit type, so 0xFFFE0001 gives
    // script 1 and layout -2 again.
    const auto script = static_cast<ScriptCode>(packed & kLowHalf);
    const auto layoutID = static_cast<SInt16>(packed >> kLayoutIDShift);
    // The value comes from another process, which may have recorded a layout that this one lacks (a host keyboard's,
    // in a process without a display): keys read through such a layout would type nothing, so the script keeps the
    // layout it has.
    KeyboardLayoutRef layout = nullptr;
    if (KLGetKeyboardLayoutWithIdentifier(layoutID, &layout) == noErr && layout != nullptr)
        SetScriptVariable(script, smScriptKeys, layoutID);
    return script;
}

ScriptCode ReadKeyScript()
{
    SInt32 packed = 0;
    // The pasteboard has the first say, and unpacking its value can also set the script's layout
    // in this process. The preferences are read only when there is no entry.
    if (GetPasteboardKeyScript(&packed))
        return UnpackKeyScript(packed);
    PX_REQUIRE_AS(BundleID() != nullptr, "bundleIDName != NULL", "ReadKeyScript_NoBundle", ScriptCode(smRoman));
    ScriptCode script = smRoman;
    if (const Ref<KyTypeRef> stored = CopyPref(kOrvelKeyboardScriptKey, kKyPreferencesCurrentHost)) {
        // A value of the wrong type gives Roman and returns before anything is published, so the
        // next call reads the preference again.
        PX_REQUIRE_AS(KyCast<KyStringRef>(stored) != nullptr, "KyGetTypeID( theScript ) == KyStringGetTypeID()",
            "ReadKeyScript_WrongType", ScriptCode(smRoman));
        script = GetKeyStringScript(KyCast<KyStringRef>(stored));
    }
    TSMComponentID component = 0;
    const OSStatus status = ReadDefaultInputMethodOfClass(script, kKeyboardInputMethodClass, &component);
    // The range test guards the shift, as Unicode's 126 has no bit here. The shift binds before
    // the mask: scripts 0x2 and script 1 give 2 >> 1 & 1 = 1.
    const bool hasInputMethods = script >= 0 && script < 32 && (GetInputMethodScripts() >> script & 1) != 0;
    // Publishes component 0 as the default for a script that has no input methods and for which no
    // default could be read.
    if (!hasInputMethods && (status != noErr || component == 0))
        SetPasteboardDefaultInputMethodOfClass(script, kKeyboardInputMethodClass, 0);
    // Published so that the next call finds the entry and does not go through the preferences
    // again.
    SetPasteboardKeyScript(PackedKeyScript(script));
    return script;
}

ScriptCode ReadPreviousKeyScript()
{
    ScriptCode previous = -1;
    // -1 stands for no previous script. An entry of -1 is treated like a missing one and sends the
    // search on to the preferences, and -1 is not published from there either.
    if (GetPasteboardPreviousKeyScript(&previous) && previous != -1)
        return previous;
    const Ref<KyTypeRef> stored = CopyPref(kOrvelKeyboardPreviousScriptKey, kKyPreferencesCurrentHost);
    if (stored == nullptr)
        return -1;
    PX_REQUIRE_AS(KyCast<KyStringRef>(stored) != nullptr, "KyGetTypeID( theScript ) == KyStringGetTypeID()",
        "ReadPreviousKeyScript_WrongType", ScriptCode(-1));
    previous = GetKeyStringScript(KyCast<KyStringRef>(stored));
    if (previous != -1)
        SetPasteboardPreviousKeyScript(previous);
    return previous;
}

OSStatus WriteKeyScript(ScriptCode inNewScript, ScriptCode inOldScript)
{
    if (gKeyboardMenuDontWrite != 0)
        return noErr;
    // Selecting the same script again, for instance to record another layout, must not make it its
    // own predecessor, so the previous script stays as it was.
    if (inOldScript != inNewScript)
        SetPasteboardPreviousKeyScript(inOldScript);
    SetPasteboardKeyScript(PackedKeyScript(inNewScript));
    if (gKeyboardMenuDontWriteToKyPrefs == 0) {
        PX_REQUIRE_AS(BundleID() != nullptr, "bundleIDName != NULL", "WriteKeyScript_NoBundle", OSStatus(fnfErr));
        OSStatus status = noErr;
        bool wrote = WriteScriptName(kOrvelKeyboardScriptKey, inNewScript, status);
        // The call stands to the left of the || on purpose: the other way round, a first name that
        // was written would keep the second from being written.
        if (inOldScript != inNewScript)
            wrote = WriteScriptName(kOrvelKeyboardPreviousScriptKey, inOldScript, status) || wrote;
        // Synchronizes before the status is looked at, so that a name that was written is not held
        // back by a failure of the other.
        if (wrote)
            KyPreferencesSynchronize(BundleID(), kKyPreferencesCurrentUser, kKyPreferencesCurrentHost);
        if (status != noErr)
            return status;
        if (!ShouldNotAllowItlbKeysChangeInTressel()) {
            // The script name alone does not tell which layout was in use, so the script's current
            // layout id is stored beside it. The SInt16 cast keeps negative ids negative.
            const auto layout = MakeNumber(static_cast<SInt16>(GetScriptVariable(inNewScript, smScriptKeys)));
            PX_REQUIRE_AS(layout != nullptr, "layout != NULL", "WriteKeyScript_NoNumber", OSStatus(memFullErr));
            IntlSetValue(inNewScript, kOrvelItlbKeysKey, layout);
        }
    }
    // Only the active application announces the change, with its process id as the message's data.
    // The errors returned above skip the announcement.
    if (gThisAppIsActive)
        BroadcastToolboxMessage(kToolboxMessageKeyboardPreferencesChanged, reinterpret_cast<void*>(intptr_t(getpid())));
    return noErr;
}

Boolean IsThereAtLeastOneInputMethodEnabled()
{
    InitializeEnabledInputMethods();
    // A system script other than Roman is enough by itself, whatever the list of names holds.
    return sAtLeastOneInputMethodEnabled || SystemScript() != smRoman;
}

Boolean IsInputMethodEnabled(ConstStringPtr inComponentName)
{
    PX_REQUIRE_AS(inComponentName != nullptr && inComponentName[0] != 0,
        "inComponentName != NULL && inComponentName[0] != 0", "IsInputMethodEnabled_NoName", Boolean(false));
    InitializeEnabledInputMethods();
    bool enabled = false;
    // An empty list has to be handled apart from the loop: allEmpty would stay true with no entry
    // to check, and every input method would pass without the gIgnoreAtLeastOneInputMethodEnabled
    // test.
    if (sEnabledInputMethodNames.empty()) {
        enabled = !gIgnoreAtLeastOneInputMethodEnabled && IsThereAtLeastOneInputMethodEnabled();
    } else {
        bool allEmpty = true;
        for (const auto& name : sEnabledInputMethodNames) {
            allEmpty = allEmpty && name.empty();
            enabled = enabled || SameName(inComponentName, name);
        }
        // If no entry converted, the list cannot tell one input method from another, so all count
        // as enabled.
        enabled = enabled || allEmpty;
    }
    if (enabled)
        return true;
    const TSMComponentID component =
        utTSMGetInputMethodComponentByNameAndClass(inComponentName, kKeyboardInputMethodClass);
    PX_REQUIRE(component != 0, "IsInputMethodEnabled_NotFound", Boolean(false));
    const ScriptCode script = ScriptOfComponent(component);
    TSMComponentID stored = 0;
    // The last resort is for the system script only: its default input method counts as enabled
    // though the list does not name it. The result of the read is tested before stored is
    // compared.
    return script == SystemScript()
        && ReadDefaultInputMethodOfClass(script, kKeyboardInputMethodClass, &stored) == noErr && stored == component
        && !gIgnoreAtLeastOneInputMethodEnabled;
}

Boolean IsInputMethodOfClassKeyboardEnabled(
    TextServiceClass, ConstStringPtr inComponentName, IsInputMethodOfClassEnabledCoreProc)
{
    // The hook answers from the name alone; the class and the core procedure it is given are not
    // used.
    return IsInputMethodEnabled(inComponentName);
}

void InvalidateEnabledInputMethods()
{
    // sAtLeastOneInputMethodEnabled keeps its value until InitializeEnabledInputMethods works it
    // out again, which the cleared flag brings about on the next query.
    sEnabledInputMethodNames.clear();
    sEnabledInputMethodsInitialized = false;
}

void InvalidateEnabledInputMethodsOfClassKeyboard(
    TextServiceClass inClass, InvalidateEnabledInputMethodsOfClassCoreProc inCore)
{
    // The names kept here go first, so that anything the core procedure asks of this file reads a
    // new list.
    InvalidateEnabledInputMethods();
    inCore(inClass);
}

OSStatus EnableKeyboardLayout(SInt32 inLayoutID)
{
    OSStatus status = noErr;
    const auto changeable = ChangeableLayout(inLayoutID, status, PX_REPORT_PREFIX "canEnableLayout");
    if (!changeable)
        return status;
    const auto& [facts, inputMethodFlag] = *changeable;
    // Enabling a layout also turns on its script, and that stays so even if no configuration is
    // found below.
    if (!GetKeyScriptState(facts.script))
        SetKeyScriptState(facts.script, true);
    auto context = GetConfigurationHandle(facts.script, nullptr, inputMethodFlag);
    if (context != nullptr) {
        // Changes the configuration in memory; WriteConfigurationHandle must follow to store it.
        EnableLayoutInConfig(facts.script, static_cast<SInt16>(inLayoutID), inputMethodFlag, *context);
        WriteConfigurationHandle(facts.script, *context, true);
    }
    return noErr;
}

OSStatus DisableKeyboardLayout(SInt32 inLayoutID)
{
    OSStatus status = noErr;
    const auto changeable = ChangeableLayout(inLayoutID, status, PX_REPORT_PREFIX "canDisableLayout");
    if (!changeable)
        return status;
    const auto& [facts, inputMethodFlag] = *changeable;
    auto context = GetConfigurationHandle(facts.script, nullptr, inputMethodFlag);
    if (context == nullptr)
        return noErr;
    SInt16 enabledCount = 0;
    const SInt16 newDefault =
        DisableLayoutInConfig(facts.script, static_cast<SInt16>(inLayoutID), inputMethodFlag, *context, &enabledCount);
    WriteConfigurationHandle(facts.script, *context, true);
    // The script stays on only while it has enabled layouts left. For Roman and the system script
    // the call changes nothing, so they stay on even with a count of 0.
    SetKeyScriptState(facts.script, enabledCount != 0);
    // -1 means that there is no new default to record. Otherwise the new one is stored for the
    // script, and if that script is in use KeyScript is called for it again, after the value is
    // stored.
    if (newDefault != -1) {
        const auto number = MakeNumber<SInt32>(newDefault);
        PX_REQUIRE_AS(number != nullptr, "number != NULL", "DisableKeyboardLayout_NoNumber", OSStatus(memFullErr));
        IntlSetValue(facts.script, kOrvelItlbKeysKey, number);
        if (facts.script == LMGetIntlSpec()->KeyScript())
            KeyScript(facts.script);
    }
    return noErr;
}

void CallRegisterSystemComponents()
{
    if (gCallRegisterSystemComponentsDone)
        return;
    ComponentDescription everything {};
    // Only this flag bit is compared, and the wanted flags are zero, so the components that match
    // are those with the bit clear. The zeroed type fields match any component.
    everything.componentFlagsMask = kRegisterSystemComponentsMask;
    // Called for its effect, not for its count, which is dropped.
    CountComponents(&everything);
    RegisterOwnTextServices();
    // Set last: if a step above throws, the next call runs them again.
    gCallRegisterSystemComponentsDone = true;
}

Boolean GetCommandSpaceState()
try {
    LoadShortcuts();
    return gCommandSpaceState;
}
PX_CATCH(false)

Boolean GetCommandOptionSpaceState()
try {
    LoadShortcuts();
    return gCommandOptionSpaceState;
}
PX_CATCH(false)

OSStatus SetCommandSpaceState(Boolean inState)
try {
    return SetShortcut(gCommandSpaceState, kOrvelCommandSpaceKey, inState);
}
// An exception, such as a failed allocation, reaches the caller as memFullErr.
PX_CATCH(memFullErr)

OSStatus SetCommandOptionSpaceState(Boolean inState)
try {
    return SetShortcut(gCommandOptionSpaceState, kOrvelCommandOptionSpaceKey, inState);
}
PX_CATCH(memFullErr)

void InvalidateKeyboardMenuShortcuts()
{
    // The two states stay as they are and serve as the fallback when LoadShortcuts next reads the
    // preferences.
    gKeyboardMenuShortcutsInitialized = false;
}
