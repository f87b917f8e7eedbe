// The properties of an input source: identity from the cache, state from the preferences, and the rest from the
// keyboard layout, or from the input method's bundle and its input-mode dictionary.

#include "InputSources/InputSourcesPrivate.h"

#include "InputSources/InputMethodDiscovery.h"
#include "InputSources/InputSourceCache.h"
#include "InputSources/InputSourceISOScripts.h"
#include "InputSources/InputSourcePrefs.h"
#include "Keyboards/Source/InternationalPrefs.h"
#include "Keyboards/Source/KeyboardMenuIcons.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/Components.h>
#include <Platform/Files.h>
#include <Platform/Icons.h>
#include <Platform/KyBundle.h>
#include <Platform/KyDate.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyNumber.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Plexa/KeyScripts.h>
#include <Plexa/KeyboardLayouts.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <type_traits>

namespace {

// Answers requests for a property of an input source, working the value out on demand and keeping
// it in the source's own cache dictionary under the property's key. islGetInputSourceProperty
// looks for a held value and otherwise calls islPopulateInputSourceProperty, which reads enabled
// and selected state from the preferences, identity through the list's accessors, and the rest
// through CreatePropertyForKind. islCopyInputSourceHypotheticalProperty uses the same dispatch
// without keeping the result. Some builders ask for further properties, of the same source or of
// its parent input method, so these calls nest.
#define kComponentInputModeDictKey KYSTR("ComponentInputModeDict")
#define kComponentInvisibleInSystemUIKey KYSTR("ComponentInvisibleInSystemUI")
// In the mode information this key holds a dictionary of modes, keyed by mode identifier; each
// value is one mode's own dictionary.
#define kInputModeListKey KYSTR("tsInputModeListKey")
#define kInputModeDefaultUINameKey KYSTR("tsInputModeDefaultUINameKey")
#define kInputModeCharacterRepertoireKey KYSTR("tsInputModeCharacterRepertoireKey")
#define kInputModeIsVisibleKey KYSTR("tsInputModeIsVisibleKey")
#define kInputModeScriptKey KYSTR("tsInputModeScriptKey")
// The three input-method icon keys are looked up in the bundle's information, while the input-mode
// icon keys after them are looked up in a single mode's dictionary.
#define kInputMethodIconFileKey KYSTR("tsInputMethodIconFileKey")
#define kInputMethodAlternateIconFileKey KYSTR("tsInputMethodAlternateIconFileKey")
#define kInputMethodButtonIconFileKey KYSTR("tsInputMethodButtonIconFileKey")
#define kInputModeMenuIconFileKey KYSTR("tsInputModeMenuIconFileKey")
#define kInputModeAlternateMenuIconFileKey KYSTR("tsInputModeAlternateMenuIconFileKey")
#define kInputModePaletteIconFileKey KYSTR("tsInputModePaletteIconFileKey")

/// An icon property and the key of the information that names its file.
struct IconRow {
    KyStringRef key;
    KyStringRef fileKey;
};

const IconRow kInputMethodIcons[] = {
    { kTSMInputSourcePropertyIcon, kInputMethodIconFileKey },
    { kTSMInputSourcePropertyAlternateIcon, kInputMethodAlternateIconFileKey },
    { kTSMInputSourcePropertyButtonIcon, kInputMethodButtonIconFileKey },
};

const IconRow kInputModeIcons[] = {
    { kTSMInputSourcePropertyIcon, kInputModeMenuIconFileKey },
    { kTSMInputSourcePropertyAlternateIcon, kInputModeAlternateMenuIconFileKey },
    { kTSMInputSourcePropertyButtonIcon, kInputModePaletteIconFileKey },
};

// The script code sits in bits 8 to 14 of the component flags. Flags of 0x0105 give 0x0100 after
// the mask and script 1 after the shift.
constexpr UInt32 kComponentScriptMask = 0x7F00;
constexpr int kComponentScriptShift = 8;
constexpr RegionCode kAnyRegion = -128;
/// Who registers the icons of bundle files, and how many it has registered: each takes the next count as its icon
/// type, so that no two registrations collide.
struct IconFileOwner {
    OSType creator;
    OSType registered = 0;
};

// Input methods and input modes count separately. Both can reach the same icon type, and the
// different creators keep those registrations apart.
IconFileOwner sInputMethodIconFiles { 'isiM' };
IconFileOwner sInputModeIconFiles { 'isim' };
constexpr std::string_view kIconFileExtension = ".icns";

/// A keyboard-layout property and how its value travels: an object, or a number (icon references as well).
struct LayoutRow {
    KyStringRef key;
    // Without a tag the layout is not asked for the property; the value is worked out from the
    // source's state.
    std::optional<KLPropertyTag> tag;
    // For a number, the pointer that the layout call fills in is itself the value, not the address
    // of an object.
    bool isNumber;
};

// A property without a row has no value for a keyboard layout, so a newly supported one needs a
// row here.
const std::vector<LayoutRow>& LayoutRows()
{
    static const std::vector<LayoutRow> sRows = {
        { kTSMInputSourcePropertyLocalizedName, kKLLocalizedName, false },
        { kTSMInputSourcePropertyIcon, kKLIcon, true },
        { kTSMInputSourcePropertyAlternateIcon, kKLAlternateIcon, true },
        { kTSMInputSourcePropertyButtonIcon, kKLButtonIcon, true },
        { kTSMInputSourcePropertyCharacterRepertoire, kKLCharacterRepertoire, false },
        { kTSMInputSourcePropertyISOLanguage, kKLISOCode, false },
        { kTSMInputSourcePropertyScriptCode, kKLGroupIdentifier, true },
        { kTSMInputSourcePropertyIsInvisible, kKLIsInvisible, false },
        { kTSMInputSourcePropertyIsSelectable, std::nullopt, false },
        { kTSMInputSourcePropertyWouldBeSelectable, std::nullopt, false },
    };
    return sRows;
}

bool IsKey(KyStringRef inKey, KyStringRef inWanted)
{
    // A null key matches nothing, so callers can pass a requested key on without testing it first.
    return inKey != nullptr && KyEqual(inKey, inWanted);
}

// Reads through islGetInputSourceProperty, so the asked property may be worked out and kept in
// passing. A missing value, or one that is not a Boolean, counts as false.
bool BooleanProperty(KyMutableDictionaryRef inDict, KyStringRef inKey)
{
    const auto value = KyCast<KyBooleanRef>(islGetInputSourceProperty(inDict, inKey));
    return value != nullptr && KyBooleanGetValue(value);
}

bool InCache(KyMutableDictionaryRef inDict)
{
    // Only whether the source is found matters here; the index is dropped.
    SInt32 index = -1;
    return islGetInputSourceCacheIndex(inDict, &index);
}

Ref<KyTypeRef> Boolean(bool inValue)
{
    return Retained(static_cast<KyTypeRef>(BooleanObject(inValue)));
}

Ref<KyTypeRef> islCreateKLPropertyForInputSource(KyStringRef inProperty, KyMutableDictionaryRef inDict)
{
    const KyNumberRef kyLayoutID = islGetInputSourceIdentifier(inDict);
    PX_REQUIRE_AS(kyLayoutID != nullptr, "kyLayoutID != NULL", nullptr, Ref<KyTypeRef>());
    const auto& rows = LayoutRows();
    const auto row = std::ranges::find_if(rows, [&](const LayoutRow& inRow) { return IsKey(inProperty, inRow.key); });
    if (row == rows.end())
        return nullptr;
    // Both rows without a tag are answered here: the layout has to be enabled and still be in the
    // cache.
    if (!row->tag)
        return Boolean(BooleanProperty(inDict, kTSMInputSourcePropertyIsEnabled) && InCache(inDict));
    KeyboardLayoutRef layout = nullptr;
    const void* value = nullptr;
    OSStatus status = KLGetKeyboardLayoutWithIdentifier(NumberValue<SInt32>(kyLayoutID).value_or(0), &layout);
    // The property is asked for only when the layout was found; otherwise the value stays null and
    // the first status is the one tested below.
    if (status == noErr && layout != nullptr)
        status = KLGetKeyboardLayoutProperty(layout, *row->tag, &value);
    // A value that memory was too short to make is none, which is not kept: the next request asks again, where a
    // number made of nothing would stand for the layout's icon for good.
    if (RanShort(status))
        return nullptr;
    if (row->isNumber) {
        // An icon reference is an address: it keeps its whole width.
        const auto number = reinterpret_cast<intptr_t>(value);
        // The script code is kept as a 32-bit number; the other numeric rows are icon references
        // and take 64 bits.
        return *row->tag == kKLGroupIdentifier ? Ref<KyTypeRef>(MakeNumber<SInt32>(static_cast<SInt32>(number)))
                                               : Ref<KyTypeRef>(MakeNumber<SInt64>(number));
    }
    // The layout call lends its object, so a reference is taken for the result that the caller
    // will own.
    return Retained(value);
}

/// The information that a text service that lives in the library was given in place of a bundle.
KyDictionaryRef BuiltInInfo(KyMutableDictionaryRef inDict)
{
    // The identifier of a text service is its component's number; without one there is no built-in
    // information to find.
    const auto component = NumberValue<SInt32>(islGetInputSourceIdentifier(inDict));
    return component.has_value() ? GetComponentBuiltInInfo(GetComponentFromID(static_cast<UInt32>(*component)))
                                 : nullptr;
}

bool HasInfo(KyMutableDictionaryRef inDict)
{
    // Either source will do for reading information, but only a real bundle can supply icon files,
    // so InputMethodIcon tests for the bundle alone.
    return islGetComponentInputSourceBundleRef(inDict) != nullptr || BuiltInInfo(inDict) != nullptr;
}

/// An entry of the text service's bundle information, as the bundle's localisation gives it where it does; for a
/// text service that lives in the library, of the information it was given.
template<typename Reference = KyTypeRef>
Reference InfoValue(KyMutableDictionaryRef inDict, KyStringRef inKey)
{
    // The bundle comes first; the built-in information is consulted only when there is no bundle.
    // The value is borrowed from whichever gave it.
    const KyBundleRef bundle = islGetComponentInputSourceBundleRef(inDict);
    const KyTypeRef value = bundle != nullptr ? KyBundleGetValueForInfoDictionaryKey(bundle, inKey)
                                              : KyDictionaryGetValue(BuiltInInfo(inDict), inKey);
    // Asked for as a plain reference, a value comes back whatever its type, so the caller can tell
    // a wrong type from a missing entry. Asked for as a specific type, a wrong one reads as null.
    if constexpr (std::is_same_v<Reference, KyTypeRef>)
        return value;
    else
        return KyCast<Reference>(value);
}

/// An input method that works through modes is never selected itself; its modes are.
bool islCreateInputMethodIsSelectable_Common(KyMutableDictionaryRef inDict, bool inPretendEnabled)
{
    // Pretending that the source is enabled skips only the enabled test; a source that has left
    // the cache is still not selectable.
    if (!InCache(inDict) || (!inPretendEnabled && !BooleanProperty(inDict, kTSMInputSourcePropertyIsEnabled)))
        return false;
    if (!HasInfo(inDict))
        return false;
    const KyTypeRef modeDictRef = InfoValue(inDict, kComponentInputModeDictKey);
    if (modeDictRef == nullptr)
        return true;
    // An entry of the wrong type is reported, but it still counts as a declaration of modes, so
    // the answer is false either way.
    PX_CHECK_AS(
        KyCast<KyDictionaryRef>(modeDictRef) != nullptr, "KyDictionaryGetTypeID() == KyGetTypeID( modeDictRef )");
    return false;
}

bool islCreateInputModeIsSelectable_Common(KyMutableDictionaryRef inDict, bool inPretendEnabled)
{
    if (!InCache(inDict) || (!inPretendEnabled && !BooleanProperty(inDict, kTSMInputSourcePropertyIsEnabled)))
        return false;
    const KyMutableDictionaryRef parentDict = islFindParentInputMethodForInputMode(inDict);
    PX_REQUIRE_AS(parentDict != nullptr, "parentDict != NULL", nullptr, false);
    // The parent input method must really be enabled even when inPretendEnabled is set: the
    // pretence covers the mode's own state, not its parent's.
    return BooleanProperty(parentDict, kTSMInputSourcePropertyIsEnabled);
}

/// The script in a text service's component flags; none for a source without a component.
std::optional<ScriptCode> InputMethodScript(KyMutableDictionaryRef inDict)
{
    const auto component = NumberValue<SInt32>(islGetInputSourceIdentifier(inDict));
    PX_REQUIRE_AS(component.has_value(), "kyCompId != NULL", nullptr, std::optional<ScriptCode>());
    ComponentDescription description {};
    PX_REQUIRE_AS(
        GetComponentInfo(GetComponentFromID(static_cast<UInt32>(*component)), &description, nullptr, nullptr, nullptr)
            == noErr,
        "gotComponentInfo", nullptr, std::optional<ScriptCode>());
    // For instance, flags of 0x7E00 give 126, which is smUnicodeScript.
    return static_cast<ScriptCode>((description.componentFlags & kComponentScriptMask) >> kComponentScriptShift);
}

/// The script that an input mode names; none when it names none, which is reported when inReport says so.
std::optional<ScriptCode> InputModeScript(KyDictionaryRef inModeDict, bool inReport)
{
    // An entry that is not a string is treated like a missing one.
    const auto name = DictionaryValue<KyStringRef>(inModeDict, kInputModeScriptKey);
    if (name == nullptr) {
        if (inReport)
            PX_CHECK_AS(false,
                "gotScriptCode && ( scriptCodeStr != NULL ) && ( KyStringGetTypeID() == KyGetTypeID( scriptCodeStr ) "
                ")");
        return std::nullopt;
    }
    return GetKeyStringScript(name);
}

/// The language of a script: the script system's language, as a canonical locale identifier of any region.
Ref<KyTypeRef> LanguageOfScript(std::optional<ScriptCode> inScript)
{
    // Without a script there is no language. The null is not stored by the caller, so the next
    // request tries again.
    if (!inScript)
        return nullptr;
    const auto language = static_cast<LangCode>(GetScriptVariable(*inScript, smScriptLang));
    return Adopted(static_cast<KyTypeRef>(
        KyLocaleCreateCanonicalLocaleIdentifierFromScriptManagerCodes(nullptr, language, kAnyRegion)));
}

Ref<KyTypeRef> RepertoireOfScript(std::optional<ScriptCode> inScript)
{
    if (!inScript)
        return nullptr;
    // Only the script is known here, so no language codes are passed and the script's default list
    // is what comes back.
    return Adopted(static_cast<KyTypeRef>(isscCreateDefaultISOScriptsForScriptLangCodes(*inScript, nullptr)));
}

/// The bundle's name of an input method, else its component's name in the encoding of its script.
Ref<KyTypeRef> islCreateInputMethodLocalizedName(KyMutableDictionaryRef inDict)
{
    // A bundle name that is present and a string settles the matter; the component is not
    // consulted.
    if (const auto name = InfoValue<KyStringRef>(inDict, kKyBundleNameKey))
        return Retained(static_cast<KyTypeRef>(name));
    const auto component = NumberValue<SInt32>(islGetInputSourceIdentifier(inDict));
    PX_REQUIRE_AS(component.has_value(), "kyCompId != NULL", nullptr, Ref<KyTypeRef>());
    // The handle starts empty, and GetComponentInfo sizes it to hold the component's name as a
    // Pascal string.
    const Handle name = NewHandle(0);
    PX_REQUIRE_AS(name != nullptr, "name != NULL", nullptr, Ref<KyTypeRef>());
    // Disposes of the handle on each way out below, the failed requirements included.
    const ScopeExit disposeName([&] { DisposeHandle(name); });
    ComponentDescription description {};
    PX_REQUIRE_AS(
        GetComponentInfo(GetComponentFromID(static_cast<UInt32>(*component)), &description, name, nullptr, nullptr)
            == noErr,
        "gotComponentInfo", nullptr, Ref<KyTypeRef>());
    // A Pascal string starts with its length byte. A usable name therefore needs more than one
    // byte and a length other than zero; an empty name is the single byte 0.
    PX_REQUIRE_AS(GetHandleSize(name) > 1 && **name != 0, "*name != NULL", nullptr, Ref<KyTypeRef>());
    const auto script =
        static_cast<ScriptCode>((description.componentFlags & kComponentScriptMask) >> kComponentScriptShift);
    // Script codes of the classic scripts double as the numbers of their string encodings, such as
    // 0 for Roman and 1 for Japanese. The Unicode script has no such counterpart, so its names are
    // read as UTF-8.
    const KyStringEncoding encoding =
        script == smUnicodeScript ? +kKyStringEncodingUTF8 : static_cast<KyStringEncoding>(script);
    // The result is built before disposeName runs, so the handle's bytes are still there to be
    // read.
    return Adopted(static_cast<KyTypeRef>(
        KyStringCreateWithPascalString(nullptr, reinterpret_cast<ConstStr255Param>(*name), encoding)));
}

/// The icon that a bundle's file gives: an icon reference, as a number, for an existing "icns" file; the file's
/// address in the bundle's resources for any other.
Ref<KyTypeRef> IconFromBundleFile(KyBundleRef inBundle, KyStringRef inFileName, IconFileOwner& ioOwner)
{
    // Finds only a file that is there, which is why the outcome is remembered: the address made
    // below for a missing file must not be registered as an icon.
    auto url = Adopted(KyBundleCopyResourceURL(inBundle, inFileName, nullptr, nullptr));
    const bool exists = url != nullptr;
    if (!exists) {
        const auto folder = Adopted(KyBundleCopyResourcesDirectoryURL(inBundle));
        // The bundle's resource folder plus the file name gives an address even though the lookup
        // found no such file.
        url = Adopted(
            folder != nullptr ? KyURLCreateCopyAppendingPathComponent(nullptr, folder, inFileName, false) : nullptr);
    }
    PX_REQUIRE_AS(url != nullptr, "iconURL != NULL", nullptr, Ref<KyTypeRef>());
    FSRef file {};
    IconRef icon = nullptr;
    // The order matters: the count goes up only after the file has passed the earlier tests, and
    // before registration, so a failed registration uses up a number as well. An owner's first
    // icon gets type 1, the next type 2.
    if (exists && ToStdString(inFileName).ends_with(kIconFileExtension) && KyURLGetFSRef(url, &file)
        && RegisterIconRefFromFSRef(ioOwner.creator, ++ioOwner.registered, &file, &icon) == noErr && icon != nullptr) {
        // The number that carries the reference holds no count on the icon, so one is taken on its
        // behalf to keep the icon alive.
        AcquireIconRef(icon);
        // An icon reference is an address: it keeps its whole width.
        return Ref<KyTypeRef>(MakeNumber<SInt64>(reinterpret_cast<intptr_t>(icon)));
    }
    // An icon file that could not be registered also ends here and is answered with its address.
    // Callers must therefore expect either a number or a URL.
    return Adopted(static_cast<KyTypeRef>(url.Leak()));
}

/// A text service's icon from its component's resources, registered as the input sources' own icon families.
OSStatus islGetInputIconRefFromResource(Component inComponent, SInt16 inResID, IconRef* outIconRef)
{
    // The count is static because the owner record is built anew on each call.
    static UInt32 sIconFamilies = 0;
    InputIconOwner inputSources { 'isfm', 1, sIconFamilies };
    return MakeInputIconRef(inputSources, inComponent, inResID, outIconRef);
}

/// The icon that a text service's component resources give for its script, as a number: the system's input-method
/// icon when the component has no resource file.
Ref<KyTypeRef> islCreateInputMethodIconFromResource(KyMutableDictionaryRef inDict)
{
    // The script has two uses: without one there is no icon, and its code is also the resource ID
    // looked up below, so script 1 asks for resource 1.
    const auto script = InputMethodScript(inDict);
    if (!script)
        return nullptr;
    // This can be dereferenced without a test: InputMethodScript has already read the same
    // identifier and gives no script when it holds no number.
    const auto component = NumberValue<SInt32>(islGetInputSourceIdentifier(inDict));
    IconRef icon = nullptr;
    const OSStatus status =
        islGetInputIconRefFromResource(GetComponentFromID(static_cast<UInt32>(*component)), *script, &icon);
    PX_REQUIRE_AS(
        status == noErr && icon != nullptr, "(status == noErr) && (iconRef != NULL)", nullptr, Ref<KyTypeRef>());
    return Ref<KyTypeRef>(MakeNumber<SInt64>(reinterpret_cast<intptr_t>(icon)));
}

/// An icon of an input method, from the file its bundle names, else from its component's resources; an alternate
/// or button icon falls back to the icon.
Ref<KyTypeRef> InputMethodIcon(KyMutableDictionaryRef inDict, KyStringRef inFileKey)
{
    const KyBundleRef bundle = islGetComponentInputSourceBundleRef(inDict);
    // A text service that has only built-in information stops here and gets no icon from this
    // method.
    PX_REQUIRE_AS(bundle != nullptr, "bundleRef != NULL", nullptr, Ref<KyTypeRef>());
    if (const auto file = InfoValue<KyStringRef>(inDict, inFileKey)) {
        if (auto icon = IconFromBundleFile(bundle, file, sInputMethodIconFiles))
            return icon;
    }
    // The method calls itself at most once, since the second call carries the plain icon's key. A
    // button icon without a file tries the plain icon's file, then the component's resource.
    if (!KyEqual(inFileKey, kInputMethodIconFileKey))
        return InputMethodIcon(inDict, kInputMethodIconFileKey);
    return islCreateInputMethodIconFromResource(inDict);
}

/// An icon of an input mode, from the files its dictionary names in turn, else its input method's.
Ref<KyTypeRef> InputModeIcon(KyMutableDictionaryRef inDict, KyDictionaryRef inModeDict, const IconRow& inRow)
{
    const bool isIcon = IsKey(inRow.key, kTSMInputSourcePropertyIcon);
    // Without a mode dictionary the alternate and button icons are reported and refused, while the
    // plain icon goes on to the parent input method's.
    if (inModeDict == nullptr && !isIcon) {
        PX_CHECK_AS(false, "inputModeDict != NULL");
        return nullptr;
    }
    const KyBundleRef bundle = islGetComponentInputSourceBundleRef(inDict);
    // The mode's menu icon stands in when the wanted file gives nothing. For the plain icon both
    // keys are the same.
    for (const KyStringRef fileKey : { inRow.fileKey, kInputModeMenuIconFileKey }) {
        const auto file = DictionaryValue<KyStringRef>(inModeDict, fileKey);
        if (file != nullptr && bundle != nullptr) {
            if (auto icon = IconFromBundleFile(bundle, file, sInputModeIconFiles))
                return icon;
        }
    }
    const KyMutableDictionaryRef parent = islFindParentInputMethodForInputMode(inDict);
    // The parent is asked for the same property, so its own fallbacks apply and its answer is kept
    // in its dictionary. That value is borrowed, hence the reference taken here.
    return parent != nullptr ? Retained(islGetInputSourceProperty(parent, inRow.key)) : nullptr;
}

// Serves keyboard and non-keyboard input methods alike. A property that no test below recognises
// gives null.
Ref<KyTypeRef> islCreateInputMethodPropertyForInputSource(KyStringRef inProperty, KyMutableDictionaryRef inDict)
{
    if (IsKey(inProperty, kTSMInputSourcePropertyIsSelectable))
        return Boolean(islCreateInputMethodIsSelectable_Common(inDict, false));
    if (IsKey(inProperty, kTSMInputSourcePropertyWouldBeSelectable))
        return Boolean(islCreateInputMethodIsSelectable_Common(inDict, true));
    if (IsKey(inProperty, kTSMInputSourcePropertyIsInvisible)) {
        const KyTypeRef invisRef = InfoValue(inDict, kComponentInvisibleInSystemUIKey);
        // An input method that says nothing is visible. An entry of the wrong type is reported and
        // treated the same way.
        if (invisRef == nullptr)
            return Boolean(false);
        PX_REQUIRE_AS(KyCast<KyBooleanRef>(invisRef) != nullptr, "KyBooleanGetTypeID() == KyGetTypeID( invisRef )",
            nullptr, Boolean(false));
        return Boolean(KyBooleanGetValue(KyCast<KyBooleanRef>(invisRef)));
    }
    if (IsKey(inProperty, kTSMInputSourcePropertyLocalizedName))
        return islCreateInputMethodLocalizedName(inDict);
    if (IsKey(inProperty, kTSMInputSourcePropertyScriptCode)) {
        const auto script = InputMethodScript(inDict);
        // A component without a readable script gives null rather than a number, as 0 would itself
        // be a script code.
        return script ? Ref<KyTypeRef>(MakeNumber<SInt16>(*script)) : nullptr;
    }
    if (IsKey(inProperty, kTSMInputSourcePropertyISOLanguage))
        return LanguageOfScript(InputMethodScript(inDict));
    if (IsKey(inProperty, kTSMInputSourcePropertyCharacterRepertoire))
        return RepertoireOfScript(InputMethodScript(inDict));
    // The table turns the requested property into the key of its file; InputMethodIcon does the
    // rest.
    if (const auto icon =
            std::ranges::find_if(kInputMethodIcons, [&](const IconRow& inRow) { return IsKey(inProperty, inRow.key); });
        icon != std::end(kInputMethodIcons))
        return InputMethodIcon(inDict, icon->fileKey);
    return nullptr;
}

/// The name that the bundle gives the mode, else the mode's own default, else the mode's identifier; none for a mode
/// that its bundle does not describe.
Ref<KyTypeRef> islCreateInputModeLocalizedName(KyMutableDictionaryRef inDict, KyDictionaryRef inModeDict)
{
    PX_REQUIRE_AS(HasInfo(inDict), "bundleRef != NULL", nullptr, Ref<KyTypeRef>());
    const KyStringRef mode = islGetInputSourceInputMode(inDict);
    PX_REQUIRE_AS(mode != nullptr, "inputMode != NULL", nullptr, Ref<KyTypeRef>());
    PX_REQUIRE_AS(inModeDict != nullptr, "inputModeDict != NULL", nullptr, Ref<KyTypeRef>());
    // The mode's identifier is itself used as a key in the bundle's information, where a localised
    // name may stand.
    const KyStringRef localized = InfoValue<KyStringRef>(inDict, mode);
    const KyStringRef fallback = DictionaryValue<KyStringRef>(inModeDict, kInputModeDefaultUINameKey);
    // Each candidate is borrowed, from the bundle, the mode dictionary or the source, so the
    // chosen one is retained for the caller.
    return Retained(static_cast<KyTypeRef>(localized != nullptr ? localized : fallback != nullptr ? fallback : mode));
}

Ref<KyTypeRef> islCreateInputModePropertyForInputSource(KyStringRef inProperty, KyMutableDictionaryRef inDict)
{
    // Both selectable properties are answered before the mode dictionary is fetched, since they
    // depend on state alone and that fetch reports a mode it cannot find.
    if (IsKey(inProperty, kTSMInputSourcePropertyIsSelectable))
        return Boolean(islCreateInputModeIsSelectable_Common(inDict, false));
    if (IsKey(inProperty, kTSMInputSourcePropertyWouldBeSelectable))
        return Boolean(islCreateInputModeIsSelectable_Common(inDict, true));
    // Held until the method returns. Whatever is taken out of it and handed back needs its own
    // reference, because this one is then released.
    const auto modeDict = Adopted(islCopyInputModeDict(inDict));
    if (IsKey(inProperty, kTSMInputSourcePropertyDictionary))
        return Retained(static_cast<KyTypeRef>(modeDict.Get()));
    if (IsKey(inProperty, kTSMInputSourcePropertyCharacterRepertoire)) {
        // The mode's own list of scripts wins; without it the list comes from the script. A
        // missing script is not reported here, unlike for the script code and the language.
        if (const auto repertoire = DictionaryValue<KyArrayRef>(modeDict, kInputModeCharacterRepertoireKey))
            return Retained(static_cast<KyTypeRef>(repertoire));
        return RepertoireOfScript(InputModeScript(modeDict, false));
    }
    if (IsKey(inProperty, kTSMInputSourcePropertyScriptCode)) {
        const auto script = InputModeScript(modeDict, true);
        return script ? Ref<KyTypeRef>(MakeNumber<SInt16>(*script)) : nullptr;
    }
    if (IsKey(inProperty, kTSMInputSourcePropertyISOLanguage))
        return LanguageOfScript(InputModeScript(modeDict, true));
    if (const auto icon =
            std::ranges::find_if(kInputModeIcons, [&](const IconRow& inRow) { return IsKey(inProperty, inRow.key); });
        icon != std::end(kInputModeIcons))
        return InputModeIcon(inDict, modeDict, *icon);
    if (IsKey(inProperty, kTSMInputSourcePropertyIsInvisible)) {
        const auto visible = DictionaryValue<KyBooleanRef>(modeDict, kInputModeIsVisibleKey);
        PX_REQUIRE_AS(visible != nullptr, "KyBooleanGetTypeID() == KyGetTypeID( visibleRef )", nullptr, Boolean(false));
        // The mode declares visibility and the property asks for the opposite, so a declared false
        // gives true. A missing declaration is reported and leaves the mode visible.
        return Boolean(!KyBooleanGetValue(visible));
    }
    if (IsKey(inProperty, kTSMInputSourcePropertyLocalizedName))
        return islCreateInputModeLocalizedName(inDict, modeDict);
    return nullptr;
}

// The dictionary property exists for input modes only, and the other kinds answer null to it. The
// caller owns the result.
Ref<KyTypeRef> CreatePropertyForKind(KyStringRef inKind, KyStringRef inKey, KyMutableDictionaryRef inDict)
{
    if (KyEqual(inKind, kTSMInputSourceKindKeyboardLayout))
        return IsKey(inKey, kTSMInputSourcePropertyDictionary) ? nullptr
                                                               : islCreateKLPropertyForInputSource(inKey, inDict);
    if (KyEqual(inKind, kTSMInputSourceKindKeyboardInputMode))
        return islCreateInputModePropertyForInputSource(inKey, inDict);
    // Any kind that is neither a layout nor a mode comes here, so both sorts of input method share
    // one builder.
    return IsKey(inKey, kTSMInputSourcePropertyDictionary) ? nullptr
                                                           : islCreateInputMethodPropertyForInputSource(inKey, inDict);
}

/// The identity keys, answered and kept by the list's accessors.
bool PopulateFromCache(KyMutableDictionaryRef inDict, KyStringRef inKey)
{
    if (IsKey(inKey, kTSMInputSourcePropertyInputMode))
        return islGetInputSourceInputMode(inDict) != nullptr;
    if (IsKey(inKey, kTSMInputSourcePropertyKind))
        return islGetInputSourceInputKind(inDict) != nullptr;
    if (IsKey(inKey, kTSMInputSourcePropertyBundleID))
        return islGetComponentInputSourceBundleID(inDict) != nullptr;
    if (IsKey(inKey, kTSMInputSourcePropertyIdentifier))
        return islGetInputSourceIdentifier(inDict) != nullptr;
    if (IsKey(inKey, kTSMInputSourcePropertyBundleRef))
        return islGetComponentInputSourceBundleRef(inDict) != nullptr;
    return false;
}

// Must name the same keys as PopulateFromCache. A key listed only there would never reach it and
// would go to the builders by kind instead.
bool IsCacheKey(KyStringRef inKey)
{
    return IsKey(inKey, kTSMInputSourcePropertyInputMode) || IsKey(inKey, kTSMInputSourcePropertyKind)
        || IsKey(inKey, kTSMInputSourcePropertyBundleID) || IsKey(inKey, kTSMInputSourcePropertyIdentifier)
        || IsKey(inKey, kTSMInputSourcePropertyBundleRef);
}

}

// The result is borrowed from inDict. Null stands for a null argument as well as for a property
// without a value.
KyTypeRef islGetInputSourceProperty(KyMutableDictionaryRef inDict, KyStringRef inKey)
{
    if (inDict == nullptr || inKey == nullptr)
        return nullptr;
    // Comes before the lookup, so that a state change already signalled is dealt with before a
    // held value is trusted.
    CheckInputSourceStateInvalidated();
    if (const KyTypeRef held = KyDictionaryGetValue(inDict, inKey))
        return held;
    islPopulateInputSourceProperty(inDict, inKey);
    // Reads the dictionary again because populating returns nothing. When a state was not kept for
    // want of memory this gives null, which BooleanProperty takes as false.
    return KyDictionaryGetValue(inDict, inKey);
}

// Leaves the dictionary without the key when no value can be made, so absence is the only sign of
// failure.
void islPopulateInputSourceProperty(KyMutableDictionaryRef inDict, KyStringRef inKey)
{
    const bool enabled = IsKey(inKey, kTSMInputSourcePropertyIsEnabled);
    if (enabled || IsKey(inKey, kTSMInputSourcePropertyIsSelected)) {
        // A state read while memory ran short may stand for a set that could not be read: it is not kept, and the
        // next request works it out again.
        const MemoryShortageWatch shortage;
        const KyDictionaryRef prefsDesc = islGetInputSourcePrefsDescriptor(inDict);
        PX_CHECK_AS(prefsDesc != nullptr, "prefsDesc != NULL");
        // A source without a descriptor cannot be looked up in the preferences and counts as
        // neither enabled nor selected.
        const bool state = prefsDesc != nullptr
            && (enabled ? isPrefsGetInputSourceIsEnabled(prefsDesc) : isPrefsGetInputSourceSelected(prefsDesc));
        if (!shortage.Happened())
            KyDictionarySetValue(inDict, inKey, BooleanObject(state));
        return;
    }
    if (IsCacheKey(inKey)) {
        // The result is not needed: the accessors keep what they find in the dictionary, and
        // islGetInputSourceProperty reads it there.
        PopulateFromCache(inDict, inKey);
        return;
    }
    const KyStringRef inputSourceKind = islGetInputSourceInputKind(inDict);
    PX_REQUIRE_AS(inputSourceKind != nullptr, "inputSourceKind != NULL", nullptr);
    // A null is not stored, so a property that has no value is worked out again on each request.
    if (const auto value = CreatePropertyForKind(inputSourceKind, inKey, inDict))
        KyDictionarySetValue(inDict, inKey, value);
}

// Works the property out afresh, neither consulting a held value nor storing the new one; the
// caller releases the result. Identity keys and the enabled and selected states are refused with
// null. Properties that the builders read on the way are still kept as usual.
KyTypeRef islCopyInputSourceHypotheticalProperty(KyMutableDictionaryRef inDict, KyStringRef inKey)
{
    if (inDict == nullptr || IsCacheKey(inKey) || IsKey(inKey, kTSMInputSourcePropertyIsEnabled)
        || IsKey(inKey, kTSMInputSourcePropertyIsSelected))
        return nullptr;
    CheckInputSourceStateInvalidated();
    const KyStringRef inputSourceKind = islGetInputSourceInputKind(inDict);
    PX_REQUIRE_AS(inputSourceKind != nullptr, "inputSourceKind != NULL", nullptr, (KyTypeRef) nullptr);
    return CreatePropertyForKind(inputSourceKind, inKey, inDict).Leak();
}

// Finds the keyboard input method in the list that has the mode's bundle ID; the first match wins
// and is borrowed from the list. Null when there is none.
KyMutableDictionaryRef islFindParentInputMethodForInputMode(KyMutableDictionaryRef inDict)
{
    const KyStringRef bundleID = islGetComponentInputSourceBundleID(inDict);
    PX_REQUIRE_AS(bundleID != nullptr, "bundleID != NULL", nullptr, (KyMutableDictionaryRef) nullptr);
    const KyArrayRef list = islGetInputSourceList();
    for (const KyTypeRef value : list != nullptr ? ValuesOfArray(list) : std::vector<KyTypeRef>()) {
        const auto element = static_cast<KyMutableDictionaryRef>(const_cast<void*>(value));
        const KyStringRef kind = islGetInputSourceInputKind(element);
        // An element without a kind ends the whole search with a report; it is not passed over.
        PX_REQUIRE_AS(kind != nullptr, "kind != NULL", nullptr, (KyMutableDictionaryRef) nullptr);
        if (!KyEqual(kind, kTSMInputSourceKindKeyboardInputMethod))
            continue;
        const KyStringRef other = islGetComponentInputSourceBundleID(element);
        if (other != nullptr && KyEqual(other, bundleID))
            return element;
    }
    return nullptr;
}

/// The bundle's declaration, unless the input method's own preferences hold one of their own.
KyDictionaryRef islCopyInputMethodModeInfo(KyMutableDictionaryRef inDict)
{
    const KyStringRef bundleID = islGetComponentInputSourceBundleID(inDict);
    PX_REQUIRE_AS(bundleID != nullptr, "bundleID != NULL", nullptr, (KyDictionaryRef) nullptr);
    PX_REQUIRE_AS(HasInfo(inDict), "bundleRef != NULL", nullptr, (KyDictionaryRef) nullptr);
    const auto declared = InfoValue<KyDictionaryRef>(inDict, kComponentInputModeDictKey);
    // The declaration is required even though the preferences may replace it: an input method that
    // declares no modes gets none from its preferences either.
    if (declared == nullptr)
        return nullptr;
    // The bundle ID serves as the preferences domain, read for any user on the current host. What
    // is found there replaces the declaration as a whole; the two are not merged.
    if (auto own = AdoptedAs<KyDictionaryRef>(myKyPreferencesCopyValue(
            kComponentInputModeDictKey, bundleID, kKyPreferencesAnyUser, kKyPreferencesCurrentHost)))
        return own.Leak();
    return Retained(declared).Leak();
}

// Goes from the mode information to its list of modes, then to the entry under this mode's
// identifier. Null, with a report, when a step finds nothing; otherwise the caller releases the
// result.
KyDictionaryRef islCopyInputModeDict(KyMutableDictionaryRef inDict)
{
    const auto inputModeInfo = Adopted(islCopyInputMethodModeInfo(inDict));
    PX_REQUIRE_AS(inputModeInfo != nullptr, "inputModeInfo != NULL", nullptr, (KyDictionaryRef) nullptr);
    const KyStringRef mode = islGetInputSourceInputMode(inDict);
    const auto modes = DictionaryValue<KyDictionaryRef>(inputModeInfo, kInputModeListKey);
    const KyDictionaryRef modeDict = mode != nullptr ? DictionaryValue<KyDictionaryRef>(modes, mode) : nullptr;
    PX_REQUIRE_AS(modeDict != nullptr, "gotDict", nullptr, (KyDictionaryRef) nullptr);
    // The entry belongs to inputModeInfo, which is released on return, so it needs a reference of
    // its own.
    return Retained(modeDict).Leak();
}

// Accepts a keyboard input method only, and gives the mode information found through the
// component's file, or null.
KyDictionaryRef islCopyInputModeDictForParentInputMethod(KyMutableDictionaryRef inDict)
{
    const KyStringRef kind = islGetInputSourceInputKind(inDict);
    PX_REQUIRE_AS(kind != nullptr && KyEqual(kind, kTSMInputSourceKindKeyboardInputMethod),
        "KyEqual( inputSourceKind, kTSMInputSourceKindKeyboardInputMethod )", nullptr, (KyDictionaryRef) nullptr);
    const KyStringRef bundleID = islGetComponentInputSourceBundleID(inDict);
    PX_REQUIRE_AS(bundleID != nullptr, "bundleID != NULL", nullptr, (KyDictionaryRef) nullptr);
    const KyArrayRef list = islGetInputSourceList();
    const auto values = list != nullptr ? ValuesOfArray(list) : std::vector<KyTypeRef>();
    // The input method counts as working through modes when at least one input mode in the list
    // carries its bundle ID. Elements without a kind or bundle ID are passed over.
    const bool isModeSavvyIM = std::ranges::any_of(values, [&](KyTypeRef inValue) {
        const auto element = static_cast<KyMutableDictionaryRef>(const_cast<void*>(inValue));
        const KyStringRef elementKind = islGetInputSourceInputKind(element);
        const KyStringRef elementBundleID = islGetComponentInputSourceBundleID(element);
        return elementKind != nullptr && KyEqual(elementKind, kTSMInputSourceKindKeyboardInputMode)
            && elementBundleID != nullptr && KyEqual(elementBundleID, bundleID);
    });
    PX_REQUIRE_AS(
        isModeSavvyIM, "isModeSavvyIM", "islCopyInputModesForParentInputMethod_Exit", (KyDictionaryRef) nullptr);
    FSRef file {};
    const auto component = NumberValue<SInt32>(islGetInputSourceIdentifier(inDict));
    // A missing component number is turned into paramErr, so one test below covers both that case
    // and a failed file lookup.
    const OSStatus status = component.has_value()
        ? _GetComponentFSRef(GetComponentFromID(static_cast<UInt32>(*component)), &file)
        : OSStatus(paramErr);
    PX_REQUIRE_AS(status == noErr, "status == 0 ", nullptr, (KyDictionaryRef) nullptr);
    const auto url = Adopted(KyURLCreateFromFSRef(nullptr, &file));
    PX_REQUIRE_AS(url != nullptr, "url != NULL", nullptr, (KyDictionaryRef) nullptr);
    return islcCopyInputModeInfo_NoLoad(url, bundleID);
}
