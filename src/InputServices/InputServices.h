// The input services of each text-service class: the installed text services by class and script, their enabled,
// selected and default input methods, the enabled and default input modes, and the switch of a whole class.
//
// Text services are named across processes by their text-service ID (InputServicesPasteboard.h); preferences live
// in the library's own domain for the current user and host.
#pragma once

#include "InputServices/InputServicesPasteboard.h"
#include "Support/Ref.h"

#include <Platform/KyBase.h>
#include <Plexa/InputServices.h>
#include <Plexa/Private/ListenersPrivate.h>
#include <Plexa/TextServices.h>

#include <map>
#include <vector>

/// The enabled keyboard layouts, input methods and input modes of the per-class preferences, as descriptors; a new
/// array, or null.
KyArrayRef CreateCompatibilityEnabledInputSourcesArray();

/// The selected input methods of the per-class preferences, as descriptors; a new array on the first call in a
/// process, null afterwards.
KyArrayRef CreateCompatibilitySelectedInputSourcesArray();

// Preferences of the input services. Without the library's bundle identifier each call does nothing and reports
// with the label it is given: the name of the operation that reads or writes, and "_NoBundle".

/// The stored value, which the caller releases: the current user's and host's, else what the ordinary lookup finds.
KyTypeRef CopyInputServicesPreference(KyStringRef inKey, const char* inNoBundleLabel);
/// Stores the value (null removes the key) and synchronises; -43 without the library's bundle identifier, memFullErr
/// when the store could not take it.
OSStatus WriteInputServicesPreference(KyStringRef inKey, KyTypeRef inValue, const char* inNoBundleLabel);
/// The stored value when it is a dictionary (or an array); null for another type.
Ref<KyDictionaryRef> CopyInputServicesDictionary(KyStringRef inKey, const char* inNoBundleLabel);
Ref<KyArrayRef> CopyInputServicesArray(KyStringRef inKey, const char* inNoBundleLabel);
/// A mutable copy, or a new empty collection for null.
Ref<KyMutableDictionaryRef> MutableDictionaryCopy(KyDictionaryRef inDictionary);
Ref<KyMutableArrayRef> MutableArrayCopy(KyArrayRef inArray);
/// The class's four characters as a string.
Ref<KyStringRef> MakeClassKey(TextServiceClass inClass);
/// A new string of a length-prefixed name.
Ref<KyStringRef> MakeComponentNameString(ConstStringPtr inName);
/// The labels under which the making of a component entry reports the piece that it could not make; the array's
/// label serves too for a component that cannot be read.
struct ComponentEntryLabels {
    const char* name;
    const char* description;
    const char* flags;
    const char* array;
};
/// The selected or default entry of a component: its name, its description string and its flags; null, reported,
/// when the component cannot be read or memory is too short for the entry.
Ref<KyArrayRef> CreateComponentEntry(Component inComponent, const ComponentEntryLabels& inLabels);
/// A text service's name as a length-prefixed string of at most 255 bytes; false for one that does not fit.
Boolean ComponentNameFromString(KyStringRef inName, Str255 outName);
/// Case- and diacritics-sensitive.
Boolean ComponentNamesEqual(ConstStringPtr inA, ConstStringPtr inB);
/// What a name handle that cannot be made is reported as: most calls speak of the name, the calls that enable text
/// services and input modes of the component's name.
enum class NameHandleReport {
    kName,
    kComponentName
};
/// A component's description, flags and name; the status of the component manager, or memFullErr when no handle for
/// the name can be made, which is reported as the name report says. Given a label, the call reports with it both that
/// and a failed read, once each; without one, the handle is reported with a label of its own and a failed read is left
/// to the caller.
OSStatus ReadComponentDescriptionAndName(Component inComponent, ComponentDescription* outDescription, Str255 outName,
    const char* inFailureLabel = nullptr, NameHandleReport inNameReport = NameHandleReport::kName);
/// The script in a text service's flags.
ScriptCode ScriptOfComponentFlags(UInt32 inFlags);

/// Tells every other process of a change, with this process's id.
void BroadcastFromThisProcess(ToolboxMessage inMessage);
/// After a change of enabled input methods or modes: the keyboard menu is rebuilt, the default modes repaired, and
/// the other processes and the input-method interface server are told.
void NotifyEnabledInputSourcesChanged();

/// A class's row in a constant table of class hooks; null for a class without one.
template<typename Spec, size_t Count>
auto FindClassHook(const Spec (&inRegistry)[Count], TextServiceClass inClass) -> decltype(inRegistry[0].hook)
{
    for (const Spec& spec : inRegistry) {
        if (spec.tsClass == inClass)
            return spec.hook;
    }
    return nullptr;
}

// Text-service collections by class and script.

using TextServiceScriptArrays = std::map<ScriptCode, std::vector<TSMComponentID>>;

/// The class's script arrays, borrowed; null when the class has no installed text service.
const TextServiceScriptArrays* GetGlobalCollectionOfClass(TextServiceClass inClass);
/// The classes that have installed text services.
std::vector<TextServiceClass> GetTextServiceClasses();
/// The IDs of every class given; empty (after a report) when a class has none.
std::vector<TSMComponentID> GetInputMethodListOfClass(const std::vector<TextServiceClass>& inClasses);
/// The IDs of a class for a script; empty when there are none.
std::vector<TSMComponentID> GetInputMethodListOfClassForScript(TextServiceClass inClass, ScriptCode inScript);
/// The installed text service of a class with that name, whatever its script; 0 for none.
TSMComponentID utTSMGetInputMethodComponent(ScriptCode inScript, TextServiceClass inClass, ConstStringPtr inName);
/// The installed text service of a class with that name; 0 for none.
TSMComponentID utTSMGetInputMethodComponentByNameAndClass(ConstStringPtr inName, TextServiceClass inClass);
/// The class and name of a text service: from the installed collection, else from the component manager. False when
/// neither knows it.
bool ClassAndNameOf(TSMComponentID inID, TextServiceClass& outClass, Str255 outName);

// Enabled input methods of a class.

Boolean IsInputMethodOfClassEnabled(TextServiceClass inClass, ConstStringPtr inComponentName);
Boolean IsInputMethodOfClassEnabledCore(TextServiceClass inClass, ConstStringPtr inComponentName);
/// Borrowed from the class's cache; an empty array when none is enabled.
KyArrayRef GetEnabledInputMethodsOfClass(TextServiceClass inClass);
KyArrayRef ReadEnabledInputMethodsOfClass(TextServiceClass inClass);
KyArrayRef ReadEnabledInputMethods();
void RemoveEnabledInputMethods();
void WriteEnabledInputMethodsOfClass(TextServiceClass inClass, KyArrayRef inNames);
void AdjustEnabledInputMethodsOfClass(TextServiceClass inClass, ConstStringPtr inComponentName, Boolean inInsert);
void ValidateEnabledInputMethodsPrefs();
void InvalidateEnabledInputMethodsOfClass(TextServiceClass inClass);
void InvalidateEnabledInputMethodsOfClassCore(TextServiceClass inClass);
IsInputMethodOfClassEnabledHookPtr FindIsInputMethodOfClassEnabledHook(TextServiceClass inClass);
InvalidateEnabledInputMethodsOfClassHookPtr FindInvalidateEnabledInputMethodsHook(TextServiceClass inClass);
/// Appends a descriptor per enabled input method; outNames receives their names (a new array), or null.
void ReadAllEnabledInputMethodsIntoInputSourceArray(KyMutableArrayRef ioArray, KyArrayRef* outNames);
void _BumpCompatibilityPrefsReadLevel();

// Selected input methods of a class.

/// The component is a text-service ID; the class's hook gets a component's 32-bit id for a class that is not the
/// library's own, and the context says which.
OSStatus SetTextServiceSelected(TextServiceClass inClass, TSMComponentID inComponent, Boolean inSelect);
OSStatus SetTextServiceSelectedCore(TextServiceClass inClass, TSMComponentID inComponent, Boolean inSelect,
    SetTextServiceSelectedKindContext* inContext);
SetTextServiceSelectedHookPtr FindSetTextServiceSelectedHook(TextServiceClass inClass);
Boolean IsTextServiceClassOrvelSelectable(TextServiceClass inClass);
/// The selected IDs of a class (0: of every class): out receives a new immutable array of numbers, or null.
OSStatus ReadSelectedInputMethodsOfClass(TextServiceClass inClass, KyArrayRef* outComponents);
OSStatus InsertSpecificSelectedInputMethodOfClass(TextServiceClass inClass, TSMComponentID inComponent);
OSStatus RemoveSpecificSelectedInputMethodOfClass(TextServiceClass inClass, TSMComponentID inComponent);
OSStatus RemoveSelectedInputMethodsOfClass(TextServiceClass inClass);
void _InvalidateSelectedInputMethodsPasteboard();
void EstablishSelectedInputMethodsOfClassesIn(const std::vector<TextServiceClass>& inClasses);
void EstablishSelectedInputMethodsOfClassesIn_NoSave(const std::vector<TextServiceClass>& inClasses);
void ReadAllSelectedInputMethodsIntoInputSourceArray(KyMutableArrayRef ioArray);
/// Installs the handler of deferred deselections.
void _InitInputServices();

// Default input method of a class and default input modes.

OSStatus ReadDefaultInputMethodOfClass(ScriptCode inScript, TextServiceClass inClass, TSMComponentID* outComponent);
OSStatus WriteDefaultInputMethodOfClass(ScriptCode inScript, TextServiceClass inClass, TSMComponentID inComponent);
OSStatus RemoveDefaultInputMethodOfClass(ScriptCode inScript, TextServiceClass inClass);
OSStatus ReadDefaultInputMethod(ScriptCode inScript, TSMComponentID* outComponent);
OSStatus RemoveDefaultInputMethod(ScriptCode inScript, Boolean inPurgeWhenEmpty);
OSStatus CopyDefaultInputMode(ScriptCode inScript, KyStringRef* outInputMode, TSMComponentID* outComponent);
OSStatus WriteDefaultInputMode(
    ScriptCode inScript, KyStringRef inInputMode, ScriptCode inPrimaryScript, TSMComponentID inComponent);
OSStatus RemoveDefaultInputMode(ScriptCode inScript, Boolean inPurgeWhenEmpty);
OSStatus UpdateDefaultInputModeDict();
void UpdateDefaultInputModesForDisabledComponent(TSMComponentID inComponent);
void EstablishDefaultInputMethodsOfClass(TextServiceClass inClass);
void RemoveDefaultInputMethodsOfClass(TextServiceClass inClass);
void EstablishDefaultInputMethodsOfAllClassesNotIn(const std::vector<TextServiceClass>& inClasses);

// Enabled input modes.

/// Without a mode, the component argument is a keyboard-layout id.
OSStatus SetInputModeEnabled(KyStringRef inInputMode, Component inComponent, Boolean inEnable, Boolean inNotify);
Boolean IsInputModeEnabled_Internal(
    KyStringRef inInputMode, ScriptCode inScript, ConstStringPtr inComponentName, Component inComponent);
Boolean CopyEnabledInputModesForComponent(TSMComponentID inComponent, KyArrayRef* outModes);
KyArrayRef ReadEnabledInputModes();
void AdjustEnabledInputModes(
    KyStringRef inInputMode, ScriptCode inScript, ConstStringPtr inComponentName, Boolean inEnable);
void ReadAllEnabledInputModesIntoInputSourceArray(KyMutableArrayRef ioArray, KyArrayRef inComponentNames);
/// Borrowed from the cache; false when the input method has no modes.
Boolean GetComponentInputModeDict(TSMComponentID inComponent, KyDictionaryRef* outDict);
/// The input-mode dictionary that the input method's bundle declares; false when it declares none.
Boolean CopyInputModeDictFromComponentInfoPlist(TSMComponentID inComponent, Ref<KyDictionaryRef>& outDict);
void InvalidateComponentInputModeDict(TSMComponentID inComponent);

// Enabling text services and classes.

OSStatus SetTextServiceEnabled(Component inComponent, Boolean inEnable, Boolean inNotify);
OSStatus SetClassEnabledInProcess(TextServiceClass inClass, Boolean inEnabled, UInt32 inForceLevel);
Boolean IsClassEnabledInProcess(TextServiceClass inClass, UInt32* outForceLevel);
/// While the keyboard menu is rebuilt after a change of enabled input methods or modes.
extern Boolean gChangingEnabledInputSources;
/// The identifier is a component's 32-bit id for 'inpm' and a keyboard-layout id for 'kybl'.
void SyncKeyScriptState(Boolean inEnable, SInt32 inIdentifier, TextServiceClass inClass, ScriptCode inScript);

Boolean IsTextServiceClassEnabledCore();
using IsTextServiceClassEnabledHookPtr = Boolean (*)(Boolean (*inCore)());
/// Gives a class a hook of its own in place of the one of the registry.
void RegisterIsTextServiceClassEnabledHook(TextServiceClass inClass, IsTextServiceClassEnabledHookPtr inHook);

// The handwriting class: its switch, shared by every process, and its hooks in the class registries.

Boolean GetScrivaClassEnabledSwitch();
void InvalidateScrivaClassEnabledSwitch();
Boolean IsTextServiceClassScrivaEnabled(Boolean (*inBaseEnabledHook)());
Boolean IsInputMethodOfClassScrivaEnabled(
    TextServiceClass inClass, ConstStringPtr inComponentName, IsInputMethodOfClassEnabledCoreProc inBaseEnabledHook);
void InvalidateEnabledInputMethodsOfClassScriva(
    TextServiceClass inClass, InvalidateEnabledInputMethodsOfClassCoreProc inHook);
