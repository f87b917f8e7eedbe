// Reading the text-input preferences again when another process changed them, and, in the system setup
// application, carrying the default input method of the earlier release over for the user's own script.

#include "TextServicesMgr/Sources/PreferenceMigration.h"

#include "InputServices/InputServices.h"
#include "InputServices/InputServicesPasteboard.h"
#include "InputSources/InputSources.h"
#include "Keyboards/Source/InternationalPrefs.h"
#include "Keyboards/Source/KeyboardMenu.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "TextServicesMgr/Sources/Messages.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/KyPreferences.h>
#include <Plexa/KeyScripts.h>
#include <Plexa/Private/ListenersPrivate.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {

#define kOldDefaultInputMethodKey KYSTR("OrvelDefaultInputMethodOfClass")
/// The library's own bundle, whose preferences the earlier release kept the default in.
#define kLibraryBundleID KYSTR("orvel.Plexa")
/// The application that sets a new system up for its user.
#define kSystemSetupBundleID KYSTR("orvel.setupassistant")
constexpr const char* kUserTextEncodingFile = ".KyUserTextEncoding";
constexpr size_t kUserTextEncodingLength = 23;
constexpr OSStatus kNoStoredDefault = fnfErr;
constexpr UInt32 kComponentFlagsMask = 0xFFFFFF;
/// The description string: its characters 4 to 7, 8 to 11 and 12 to 15 are the type, subtype and manufacturer.
constexpr size_t kDescriptionCapacity = 32;
constexpr size_t kDescriptionTypeOffset = 4;
/// The scripts whose users had an input method of their own in the earlier release.
constexpr ScriptCode kMigratedScripts[] = { 1, 2, 25, 3 };

enum SynchronizeOption : UInt32 {
    kKeepKeyboardMenu = 4,
    kNoMenuBroadcast = 1,
    kNoConfigNotification = 2,
};

bool IsSystemSetupApplication()
{
    const KyStringRef identifier = PlexkitGetProcessID();
    return identifier != nullptr && KyEqual(identifier, kSystemSetupBundleID);
}

OSType FourCharsAt(const UInt8* inBytes)
{
    return (OSType(inBytes[0]) << 24) | (OSType(inBytes[1]) << 16) | (OSType(inBytes[2]) << 8) | OSType(inBytes[3]);
}

/// The home directory of the user that the process runs as.
std::string HomeDirectory()
{
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : std::string();
}

}

OSStatus ParseOldDefaultInputMethodEntry(KyTypeRef inEntry, Str255 outName, ComponentDescription* outDescription)
{
    const auto entry = KyCast<KyArrayRef>(inEntry);
    if (entry == nullptr || KyArrayGetCount(entry) < 3)
        return paramErr;
    const auto name = KyCast<KyStringRef>(KyArrayGetValueAtIndex(entry, 0));
    const auto description = KyCast<KyStringRef>(KyArrayGetValueAtIndex(entry, 1));
    const auto flags = NumberValue<SInt32>(KyArrayGetValueAtIndex(entry, 2));
    if (name == nullptr || description == nullptr || !flags
        || KyGetTypeID(KyArrayGetValueAtIndex(entry, 2)) != KyNumberGetTypeID())
        return paramErr;
    UInt8 characters[kDescriptionCapacity] {};
    if (!KyStringGetPascalString(name, outName, sizeof(Str255), kKyStringEncodingRoman)
        || !KyStringGetPascalString(description, characters, sizeof(characters), kKyStringEncodingRoman))
        return memFullErr;
    // A length-prefixed string: its characters start at index 1, so character n is at index n.
    const size_t length = characters[0];
    const auto at = [&](size_t inCharacter) {
        return inCharacter + 3 <= length ? FourCharsAt(characters + inCharacter) : OSType(0);
    };
    *outDescription = { at(kDescriptionTypeOffset), at(kDescriptionTypeOffset + 4), at(kDescriptionTypeOffset + 8),
        static_cast<UInt32>(*flags) & kComponentFlagsMask, kComponentFlagsMask };
    return noErr;
}

SInt32 ParseUserTextEncoding(const char* inBytes, size_t inLength)
{
    const std::string text(inBytes, std::min(inLength, kUserTextEncodingLength));
    return static_cast<SInt32>(std::strtol(text.c_str(), nullptr, 0));
}

void UpdatePrefsGetUserDefaultEncoding(SInt32* outEncoding)
{
    *outEncoding = 0;
    const std::string home = HomeDirectory();
    if (home.empty())
        return;
    const int file = open((home + "/" + kUserTextEncodingFile).c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return;
    char bytes[kUserTextEncodingLength] {};
    const ssize_t read = ::read(file, bytes, sizeof(bytes));
    close(file);
    *outEncoding = ParseUserTextEncoding(bytes, read > 0 ? static_cast<size_t>(read) : 0);
}

Component UpdatePrefsGetInputMethodComponent(ConstStr255Param inName, const ComponentDescription& inDescription)
{
    ComponentDescription wanted = inDescription;
    for (Component c = FindNextComponent(nullptr, &wanted); c != nullptr; c = FindNextComponent(c, &wanted)) {
        ComponentDescription found {};
        Str255 name {};
        if (ReadComponentDescriptionAndName(c, &found, name) == noErr && name[0] == inName[0]
            && std::equal(name + 1, name + 1 + name[0], inName + 1))
            return c;
    }
    return nullptr;
}

OSStatus UpdatePrefsReadDefaultInputMethodOfClass(ScriptCode inScript, Component* outComponent)
{
    *outComponent = nullptr;
    const auto stored = Adopted(KyPreferencesCopyValue(
        kOldDefaultInputMethodKey, kLibraryBundleID, kKyPreferencesCurrentUser, kKyPreferencesCurrentHost));
    const auto classes = KyCast<KyDictionaryRef>(stored.Get());
    const auto ofClass = DictionaryValue<KyDictionaryRef>(classes, MakeClassKey(kKeyboardInputMethodClass));
    const KyStringRef scriptKey = GetScriptKeyString(inScript);
    const KyTypeRef entry =
        ofClass != nullptr && scriptKey != nullptr ? KyDictionaryGetValue(ofClass, scriptKey) : nullptr;
    if (entry == nullptr)
        return kNoStoredDefault;
    Str255 name {};
    ComponentDescription description {};
    if (const OSStatus err = ParseOldDefaultInputMethodEntry(entry, name, &description); err != noErr)
        return err;
    *outComponent = UpdatePrefsGetInputMethodComponent(name, description);
    return noErr;
}

Boolean UpdatePrefsNeedToUpdatePrefs()
{
    const auto sources = Adopted(_TSMCopySelectableInputSourcesInUIOrder());
    if (sources == nullptr)
        return false;
    KyIndex keyboards = 0;
    for (const KyTypeRef value : ValuesOfArray(sources)) {
        const auto kind =
            KyCast<KyStringRef>(TSMGetInputSourceProperty(InputSourceValue(value), kTSMInputSourcePropertyKind));
        if (kind == nullptr || !KyEqual(kind, kTSMInputSourceKindNonKeyboardInputMethod)) {
            if (++keyboards > 1)
                break;
        }
    }
    return keyboards == 1;
}

void UpdatePrefsFromZephra()
{
    if (!UpdatePrefsNeedToUpdatePrefs())
        return;
    SInt32 encoding = 0;
    UpdatePrefsGetUserDefaultEncoding(&encoding);
    const ScriptCode script = LowHalf(static_cast<UInt32>(encoding));
    if (std::ranges::count(kMigratedScripts, script) == 0)
        return;
    Component component = nullptr;
    if (UpdatePrefsReadDefaultInputMethodOfClass(script, &component) != noErr || component == nullptr)
        return;
    EnableTextService(component);
    KeyScript(script);
}

void SynchronizeAppTSMContextWithPrefs()
try {
    SynchronizeAppTSMContextWithPrefsWithOptions(0);
}
PX_CATCH()

void SynchronizeAppTSMContextWithPrefsWithOptions(UInt32 inOptions)
try {
    _BumpCompatibilityPrefsReadLevel();
    ResetAllEnabledInputSources();
    // The mirrors of the current sources are reset too, so that every process rebuilds them from the preferences.
    ResetAllSelectedInputSources();
    ResetKeyboardMenuState();
    SyncAllScriptMgrPrefs(false);
    if (IsSystemSetupApplication())
        UpdatePrefsFromZephra();
    if ((inOptions & kKeepKeyboardMenu) == 0)
        RebuildKeybdMenu();
    if ((inOptions & kNoMenuBroadcast) == 0)
        BroadcastFromThisProcess(kToolboxMessageKeyboardMenuPreferencesChanged);
    if ((inOptions & kNoConfigNotification) == 0)
        TSMSendInputModesConfigChangedNotificaton();
}
PX_CATCH()
