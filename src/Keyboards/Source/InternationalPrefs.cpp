// International preference values: each script's separators, formats, resource ids, keyboard layout and system
// font, read from its resources through the international cache, with the user's own values kept in the
// preferences and laid over the cache.

#include "Keyboards/Source/InternationalPrefs.h"

#include "InputSources/InputSourcePrefs.h"
#include "Keyboards/Source/InternationalPasteboard.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/Fonts.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyPropertyList.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Plexa/ThemeText.h>

#include <array>
#include <cstring>
#include <string_view>

namespace {

constexpr std::string_view kNumberResIDKey = "OrvelNumberResID";
constexpr std::string_view kDateResIDKey = "OrvelDateResID";
constexpr std::string_view kTimeResIDKey = "OrvelTimeResID";
constexpr std::string_view kItlbKeysKey = "OrvelItlbKeys";

/// The most bytes a field of the table has.
constexpr size_t kMaximumChars = 4;
constexpr SInt32 kNumberIDOffset = 0, kDateIDOffset = 2;
constexpr SInt32 kSysFondOffset = 36, kSysFondSizeOffset = 38;
constexpr size_t kUnicodeKeyIndex = 33;
/// The number of the sorting resources among the international resources ('itl0' + 2).
constexpr SInt16 kSortingResource = 2;

enum FieldKind : SInt32 {
    kOneCharacter = 0,
    kCharacters = 1,
    kFirstByteNumber = 2,
    kLastByteNumber = 11,
    kWordHostNumber = 12,
    kWordNumber = 13
};

struct FieldEntry {
    const char* key;
    SInt32 offset;
    SInt32 size;
    SInt32 opCode;
    OSType resType;
    const char* resIDKey;
};

/// Every entry with a resource-id key comes before those without one.
constexpr FieldEntry kFieldTable[] = {
    { "OrvelDecimalSeparator", 0, 1, 0, 'itl0', "OrvelNumberResID" },
    { "OrvelThousandSeparator", 1, 1, 0, 'itl0', "OrvelNumberResID" },
    { "OrvelCurrencySymbol", 3, 3, 1, 'itl0', "OrvelNumberResID" },
    { "OrvelCurrencyFormat", 6, 1, 2, 'itl0', "OrvelNumberResID" },
    { "OrvelMetricSystem", 29, 1, 3, 'itl0', "OrvelNumberResID" },
    { "OrvelTimeFormat", 11, 1, 4, 'itl0', "OrvelTimeResID" },
    { "OrvelTimeBeforeNoonStr", 12, 4, 1, 'itl0', "OrvelTimeResID" },
    { "OrvelTimeAfterNoonStr", 16, 4, 1, 'itl0', "OrvelTimeResID" },
    { "OrvelTimeSeparator", 20, 1, 0, 'itl0', "OrvelTimeResID" },
    { "OrvelTimeCycle", 10, 1, 5, 'itl0', "OrvelTimeResID" },
    { "OrvelTime1Suff", 21, 4, 1, 'itl0', "OrvelTimeResID" },
    { "OrvelTime5Suff", 25, 4, 1, 'itl0', "OrvelTimeResID" },
    { "OrvelShortDateFormat", 8, 1, 6, 'itl0', "OrvelDateResID" },
    { "OrvelShortDateSeparator", 9, 1, 0, 'itl0', "OrvelDateResID" },
    { "OrvelDateOrder", 7, 1, 7, 'itl0', "OrvelDateResID" },
    { "OrvelLongDateFormat", 305, 1, 8, 'itl1', "OrvelDateResID" },
    { "OrvelSuppressDay", 304, 1, 9, 'itl1', "OrvelDateResID" },
    { "OrvelDayLeadingZero", 306, 1, 10, 'itl1', "OrvelDateResID" },
    { "OrvelLongDateSeparator0", 308, 4, 1, 'itl1', "OrvelDateResID" },
    { "OrvelLongDateSeparator1", 312, 4, 1, 'itl1', "OrvelDateResID" },
    { "OrvelLongDateSeparator2", 316, 4, 1, 'itl1', "OrvelDateResID" },
    { "OrvelLongDateSeparator3", 320, 4, 1, 'itl1', "OrvelDateResID" },
    { "OrvelLongDateSeparator4", 324, 4, 1, 'itl1', "OrvelDateResID" },
    { "OrvelItlbNumber", 0, 2, 12, 'itlb', nullptr },
    { "OrvelItlbDate", 2, 2, 12, 'itlb', nullptr },
    { "OrvelItlbSort", 4, 2, 12, 'itlb', nullptr },
    { "OrvelItlbNumRep", 14, 1, 11, 'itlb', nullptr },
    { "OrvelItlbDateRep", 15, 1, 11, 'itlb', nullptr },
    { "OrvelItlbKeys", 16, 2, 12, 'itlb', nullptr },
    { "OrvelItlcGenFlags", 7, 1, 11, 'itlc', nullptr },
    { "OrvelItlcSysFlags", 14, 2, 13, 'itlc', nullptr },
    { nullptr, 0, 0, 0, 0, nullptr },
};

constexpr const char* kScriptKeyNames[] = { "smRoman", "smJapanese", "smTradChinese", "smKorean", "smArabic",
    "smHebrew", "smGreek", "smCyrillic", "smRSymbol", "smDevanagari", "smGurmukhi", "smGujarati", "smOriya",
    "smBengali", "smTamil", "smTelugu", "smKannada", "smMalayalam", "smSinhalese", "smBurmese", "smKhmer", "smThai",
    "smLao", "smGeorgian", "smArmenian", "smSimpChinese", "smTibetan", "smMongolian", "smEthiopic",
    "smCentralEuroRoman", "smVietnamese", "smExtArabic", "smUninterp", "smUnicodeScript" };
static_assert(std::size(kScriptKeyNames) == kUnicodeKeyIndex + 1);

using FieldBytes = std::array<UInt8, kMaximumChars>;

const FieldEntry* FindFieldEntryForKey(std::string_view inKey)
{
    for (const FieldEntry* entry = kFieldTable; entry->key != nullptr; ++entry) {
        if (inKey == entry->key)
            return entry;
    }
    return nullptr;
}

bool IsResIDKey(std::string_view inKey)
{
    return inKey == kNumberResIDKey || inKey == kDateResIDKey || inKey == kTimeResIDKey;
}

KyStringRef IntlGetHostName(const FieldEntry* inField)
{
    return inField == nullptr || inField->opCode == kWordHostNumber ? kKyPreferencesCurrentHost : kKyPreferencesAnyHost;
}

bool IsScriptEnabled(ScriptCode inScript)
{
    return GetScriptVariable(inScript, smScriptEnabled) != 0;
}

TextEncoding EncodingOf(ScriptCode inScript)
{
    return inScript == smUnicodeScript ? kKyStringEncodingUTF8 : static_cast<TextEncoding>(inScript);
}

Ref<KyTypeRef> CopyPrefsValue(KyStringRef inBundleIDName, KyStringRef inKey, KyStringRef inHost)
{
    return Adopted(myKyPreferencesCopyValue(inKey, inBundleIDName, kKyPreferencesCurrentUser, inHost));
}

/// The user's value of a key for a script, a deep copy; null when there is none.
Ref<KyTypeRef> CopyCustomValue(KyStringRef inBundleIDName, KyStringRef inScriptKey, KyStringRef inKey,
    KyStringRef inHost = kKyPreferencesCurrentHost)
{
    const Ref<KyTypeRef> prefs = CopyPrefsValue(inBundleIDName, inKey, inHost);
    const auto dictionary = KyCast<KyDictionaryRef>(prefs);
    if (dictionary == nullptr || inScriptKey == nullptr)
        return nullptr;
    const KyTypeRef value = KyDictionaryGetValue(dictionary, inScriptKey);
    if (value == nullptr)
        return nullptr;
    return Adopted(KyPropertyListCreateDeepCopy(nullptr, value, kKyPropertyListImmutable));
}

/// Reads a 16-bit resource id at an offset of the script's cached bundle.
std::optional<SInt16> CachedBundleWord(ScriptCode inScript, SInt32 inOffset)
{
    IntlIsInitIntlValueDone();
    std::array<UInt8, sizeof(SInt16)> bytes {};
    Size size = bytes.size();
    if (IntlGetCache(inScript, 'itlb', inOffset, &size, bytes.data()) != noErr)
        return std::nullopt;
    return static_cast<SInt16>(bytes[0] << CHAR_BIT | bytes[1]);
}

/// The bytes of a field in the resource that the script uses for it, checked to lie inside the resource.
OSStatus ReadResourceData(
    KyStringRef inBundleIDName, ScriptCode inScript, const FieldEntry* inField, FieldBytes& outData)
{
    const KyStringRef scriptKey = GetScriptKeyString(inScript);
    if (scriptKey == nullptr)
        return memFullErr;
    PrepareInternationalResources();
    std::optional<SInt16> resID;
    if (inField->resIDKey == nullptr) {
        resID = inField->resType == 'itlb' ? inScript : 0;
    } else {
        const Ref<KyStringRef> idKey = MakeString(inField->resIDKey);
        if (idKey == nullptr)
            return memFullErr;
        if (const Ref<KyTypeRef> custom = CopyCustomValue(inBundleIDName, scriptKey, idKey)) {
            if (PX_CHECK_AS(
                    KyGetTypeID(custom) == KyNumberGetTypeID(), "KyGetTypeID( theDataRef ) == KyNumberGetTypeID()"))
                resID = NumberValue<SInt16>(custom);
        } else if (const Handle bundle = GetResource('itlb', inScript)) {
            BigEndianReader reader(*bundle, static_cast<size_t>(GetHandleSize(bundle)));
            reader.Seek(inField->resType == 'itl0' ? kNumberIDOffset : kDateIDOffset);
            if (const auto word = reader.Read<SInt16>(); reader.Ok())
                resID = word;
        }
    }
    PX_REQUIRE_AS(resID.has_value(), "theResIDValid", "ReadResourceData_ResIDFailed", OSStatus(resNotFound));
    const Handle resource = GetResource(inField->resType, *resID);
    PX_REQUIRE_AS(resource != nullptr && *resource != nullptr, "theHandle != NULL && *theHandle != NULL",
        "ReadResourceData_NULL", OSStatus(memFullErr));
    const auto size = static_cast<size_t>(GetHandleSize(resource));
    PX_REQUIRE_AS(static_cast<size_t>(inField->offset) + static_cast<size_t>(inField->size) <= size,
        "inFieldEntry->offset + inFieldEntry->size <= GetHandleSize( theHandle )", "ReadResourceData_TooShort",
        OSStatus(resNotFound));
    std::memcpy(outData.data(), *resource + inField->offset, static_cast<size_t>(inField->size));
    return noErr;
}

Ref<KyTypeRef> CreateIntlValueGivenFieldEntry(
    KyStringRef inBundleIDName, ScriptCode inScript, const FieldEntry* inField, bool inCached)
{
    FieldBytes bytes {};
    if (inCached) {
        IntlIsInitIntlValueDone();
        Size size = inField->size;
        const OSStatus status = IntlGetCache(inScript, inField->resType, inField->offset, &size, bytes.data());
        PX_REQUIRE_AS(
            status == noErr, "status == 0 ", "CreateIntlValueGivenFieldEntry_IntlGetCacheFailed", Ref<KyTypeRef> {});
    } else {
        const OSStatus status = ReadResourceData(inBundleIDName, inScript, inField, bytes);
        PX_REQUIRE_AS(status == noErr, "status == 0 ", "CreateIntlValueGivenFieldEntry_ReadResourceDataFailed",
            Ref<KyTypeRef> {});
    }
    const SInt32 kind = inField->opCode;
    if (kind == kOneCharacter || kind == kCharacters) {
        size_t length = kind == kOneCharacter ? 1 : static_cast<size_t>(inField->size);
        while (kind == kCharacters && length > 0 && bytes[length - 1] == 0)
            --length;
        return Adopted(
            KyStringCreateWithBytes(nullptr, bytes.data(), static_cast<KyIndex>(length), EncodingOf(inScript), false));
    }
    if (kind >= kFirstByteNumber && kind <= kLastByteNumber)
        return MakeNumber(static_cast<SInt8>(bytes[0]));
    if (kind == kWordHostNumber || kind == kWordNumber)
        return MakeNumber(static_cast<SInt16>(bytes[0] << CHAR_BIT | bytes[1]));
    PX_REPORT("you should never be here.", nullptr, noErr);
    return nullptr;
}

Ref<KyTypeRef> ReadOriginalIntlValue(
    KyStringRef inBundleIDName, ScriptCode inScript, std::string_view inKey, bool inCached, const FieldEntry** outField)
{
    const FieldEntry* field = FindFieldEntryForKey(inKey);
    StoreIfWanted(outField, field);
    return field != nullptr ? CreateIntlValueGivenFieldEntry(inBundleIDName, inScript, field, inCached) : nullptr;
}

void SynchronizePrefs(KyStringRef inBundleIDName, KyStringRef inHost)
{
    KyPreferencesSynchronize(inBundleIDName, kKyPreferencesCurrentUser, inHost);
    KyPreferencesAppSynchronize(inBundleIDName);
}

bool HoldsValue(KyStringRef inKey, KyTypeRef inValue, KyStringRef inBundleIDName, KyStringRef inHost)
{
    return KyEqual(Adopted(KyPreferencesCopyValue(inKey, inBundleIDName, kKyPreferencesCurrentUser, inHost)), inValue);
}

OSStatus SetCustomValue(
    KyStringRef inBundleIDName, ScriptCode inScript, KyStringRef inKey, KyTypeRef inData, KyStringRef inHost)
{
    const KyStringRef scriptKey = GetScriptKeyString(inScript);
    PX_REQUIRE_AS(scriptKey != nullptr, "scriptKey != NULL", "SetCustomValue_NoScriptKey", OSStatus(memFullErr));
    const Ref<KyTypeRef> prefs = CopyPrefsValue(inBundleIDName, inKey, inHost);
    const auto dictionary = KyCast<KyDictionaryRef>(prefs);
    Ref<KyMutableDictionaryRef> copy;
    if (dictionary != nullptr) {
        const KyTypeRef stored = KyDictionaryGetValue(dictionary, scriptKey);
        if (stored == inData || (stored != nullptr && inData != nullptr && KyEqual(stored, inData)))
            return noErr;
        copy = Adopted(KyDictionaryCreateMutableCopy(nullptr, 0, dictionary));
    } else {
        if (inData == nullptr) {
            SynchronizePrefs(inBundleIDName, inHost);
            return noErr;
        }
        copy = MakeMutableDictionary();
    }
    PX_REQUIRE_AS(copy != nullptr, "theDict != NULL", "SetCustomValue_NullMutableDict", OSStatus(memFullErr));
    if (inData != nullptr)
        PX_PROPAGATE(StoreValue(copy, scriptKey, inData));
    else
        KyDictionaryRemoveValue(copy, scriptKey);
    KyPreferencesSetValue(inKey, copy, inBundleIDName, kKyPreferencesCurrentUser, inHost);
    KyPreferencesSetAppValue(inKey, copy, inBundleIDName);
    // The stores answer nothing: a dictionary that memory was too short to copy in leaves the old one in place.
    const bool kept = HoldsValue(inKey, copy, inBundleIDName, inHost)
        && HoldsValue(inKey, copy, inBundleIDName, kKyPreferencesAnyHost);
    SynchronizePrefs(inBundleIDName, inHost);
    return kept ? OSStatus(noErr) : OSStatus(memFullErr);
}

OSStatus ConvertStringToUInt8(ScriptCode inScript, KyTypeRef inDataRef, UInt8* outValue)
{
    const auto string = KyCast<KyStringRef>(inDataRef);
    PX_REQUIRE_AS(string != nullptr, "KyGetTypeID( inDataRef ) == KyStringGetTypeID()", "ConvertStringToUInt8_Type",
        OSStatus(paramErr));
    std::array<UInt8, 2> buffer {};
    KyIndex used = 0;
    const KyIndex length = KyStringGetLength(string);
    const KyIndex converted =
        KyStringGetBytes(string, { 0, length }, EncodingOf(inScript), 0, false, buffer.data(), buffer.size(), &used);
    PX_REQUIRE_AS(
        converted == length && used <= 1, "usedBufLen <= 1", "ConvertStringToUInt8_TooLong", OSStatus(paramErr));
    *outValue = used == 1 ? buffer[0] : 0;
    return noErr;
}

OSStatus ConvertNumberToSInt8(KyTypeRef inDataRef, UInt8* outValue)
{
    const auto value = NumberValue<SInt16>(inDataRef);
    PX_REQUIRE_AS(value.has_value(), "KyGetTypeID( inDataRef ) == KyNumberGetTypeID()", "ConvertNumberToSInt8_Type",
        OSStatus(paramErr));
    *outValue = static_cast<UInt8>(*value);
    return noErr;
}

OSStatus ConvertNumberToSInt16(KyTypeRef inDataRef, FieldBytes& outBytes)
{
    const auto value = NumberValue<SInt32>(inDataRef);
    PX_REQUIRE_AS(value.has_value(), "KyGetTypeID( inDataRef ) == KyNumberGetTypeID()", "ConvertNumberToSInt16_Type",
        OSStatus(paramErr));
    const auto word = static_cast<UInt16>(*value);
    outBytes[0] = static_cast<UInt8>(word >> CHAR_BIT);
    outBytes[1] = static_cast<UInt8>(word);
    return noErr;
}

/// A string of at most the field's size in the script's encoding, zero-filled to it.
OSStatus ConvertCharacters(ScriptCode inScript, const FieldEntry* inField, KyTypeRef inData, FieldBytes& outBytes)
{
    const auto string = KyCast<KyStringRef>(inData);
    PX_REQUIRE_AS(string != nullptr, "KyGetTypeID( inData ) == KyStringGetTypeID()", "SetBytesGivenFieldEntry_Type",
        OSStatus(paramErr));
    PX_REQUIRE_AS(inField->size <= static_cast<SInt32>(kMaximumChars), "inFieldEntry->size < kMaximumChars",
        "SetBytesGivenFieldEntry_Size", OSStatus(paramErr));
    const KyIndex length = KyStringGetLength(string);
    KyIndex used = 0;
    const KyIndex converted =
        KyStringGetBytes(string, { 0, length }, EncodingOf(inScript), 0, false, outBytes.data(), inField->size, &used);
    if (converted != length)
        return paramErr;
    std::fill(outBytes.begin() + used, outBytes.end(), 0);
    return noErr;
}

/// The bytes that a value is in the cache, or paramErr when the field cannot hold it.
OSStatus ConvertForField(ScriptCode inScript, const FieldEntry* inField, KyTypeRef inData, FieldBytes& outBytes)
{
    outBytes = {};
    switch (inField->opCode) {
    case kOneCharacter: return ConvertStringToUInt8(inScript, inData, &outBytes[0]);
    case kCharacters: return ConvertCharacters(inScript, inField, inData, outBytes);
    case kWordHostNumber:
    case kWordNumber: return ConvertNumberToSInt16(inData, outBytes);
    default: return ConvertNumberToSInt8(inData, &outBytes[0]);
    }
}

OSStatus WriteIntlValueGivenFieldEntry(ScriptCode inScript, const FieldEntry* inField, KyTypeRef inData)
{
    FieldBytes bytes {};
    PX_PROPAGATE(ConvertForField(inScript, inField, inData, bytes));
    IntlIsInitIntlValueDone();
    const OSStatus status = IntlSetCache(inScript, inField->resType, inField->offset, inField->size, bytes.data());
    PX_REQUIRE_AS(status == noErr, "status == 0 ", "WriteIntlValueGivenFieldEntry_IntlSetCacheFailed", status);
    return noErr;
}

OSStatus WriteIntlValue(ScriptCode inScript, std::string_view inKey, KyTypeRef inData)
{
    const FieldEntry* field = FindFieldEntryForKey(inKey);
    return field != nullptr ? WriteIntlValueGivenFieldEntry(inScript, field, inData) : OSStatus(paramErr);
}

/// Copies a field from a resource into the cache, when the resource has it.
void CopyFieldFromResource(ScriptCode inScript, const FieldEntry* inField, SInt16 inResID)
{
    const Handle resource = GetResource(inField->resType, inResID);
    if (resource == nullptr || *resource == nullptr
        || GetHandleSize(resource) < static_cast<Size>(inField->offset + inField->size))
        return;
    PX_VERIFY_AS(IntlSetCache(inScript, inField->resType, inField->offset, inField->size, *resource + inField->offset),
        "status == 0 ");
}

void CopyWholeLongDates(ScriptCode inScript, SInt16 inResID, const char* inMissingText)
{
    const Handle resource = GetResource('itl1', inResID);
    if (resource == nullptr || *resource == nullptr) {
        ReportFailure(inMissingText, nullptr, nullptr, __FILE__, __LINE__, resNotFound);
        return;
    }
    const Size size = GetHandleSize(resource);
    if (PX_CHECK(size > 0))
        PX_VERIFY_AS(IntlSetCache(inScript, 'itl1', 0, size, *resource), "status == 0 ");
}

/// Loads the fields that depend on a resource-id key from the resource of that id; with inRemove, the user's own
/// values of those fields are removed too.
void LoadFieldsOfResID(KyStringRef inBundleIDName, ScriptCode inScript, std::string_view inKey, SInt16 inResID,
    bool inRemove, const char* inMissingText)
{
    PrepareInternationalResources();
    IntlIsInitIntlValueDone();
    if (inKey == kDateResIDKey)
        CopyWholeLongDates(inScript, inResID, inMissingText);
    for (const FieldEntry* entry = kFieldTable; entry->resIDKey != nullptr; ++entry) {
        if (inKey != entry->resIDKey)
            continue;
        if (inRemove) {
            const Ref<KyStringRef> fieldKey = MakeString(entry->key);
            PX_VERIFY(SetCustomValue(inBundleIDName, inScript, fieldKey, nullptr, IntlGetHostName(entry)));
        }
        if (entry->resType != 'itl1')
            CopyFieldFromResource(inScript, entry, inResID);
    }
}

/// Whether every resource that the fields of a resource-id key are read from exists under that id.
bool HasResourcesOfResID(std::string_view inKey, SInt16 inResID)
{
    PrepareInternationalResources();
    for (const FieldEntry* entry = kFieldTable; entry->resIDKey != nullptr; ++entry) {
        if (inKey != entry->resIDKey)
            continue;
        const Handle resource = GetResource(entry->resType, inResID);
        if (resource == nullptr || *resource == nullptr)
            return false;
    }
    return true;
}

void SetCachedItlbValueHL(ScriptCode inScript, SInt32 inOffset, UInt16 inValue)
{
    const UInt8 bytes[] = { static_cast<UInt8>(inValue >> CHAR_BIT), static_cast<UInt8>(inValue) };
    IntlSetCache(inScript, 'itlb', inOffset, sizeof bytes, bytes);
}

OSStatus SetAllFields(KyStringRef inBundleIDName, ScriptCode inScript, KyStringRef inScriptKey, std::string_view inKey)
{
    const Ref<KyStringRef> key = MakeString(inKey);
    const Ref<KyTypeRef> custom = CopyCustomValue(inBundleIDName, inScriptKey, key);
    if (const auto resID = NumberValue<SInt16>(custom))
        LoadFieldsOfResID(
            inBundleIDName, inScript, inKey, *resID, false, PX_REPORT_PREFIX "GetResource( 'itl1' ) failed.");
    return noErr;
}

void SetSystemFont(ScriptCode inScript)
try {
    Str255 name {};
    SInt16 size = 0;
    if (GetThemeFont(kThemeSystemFont, inScript, name, &size, nullptr) != noErr || name[0] == 0)
        return;
    SInt16 family = 0;
    GetFNum(name, &family);
    SetCachedItlbValueHL(inScript, kSysFondOffset, static_cast<UInt16>(family));
    SetCachedItlbValueHL(inScript, kSysFondSizeOffset, static_cast<UInt16>(size));
}
PX_CATCH()

OSStatus SetCustomizedFields(KyStringRef inBundleIDName, ScriptCode inScript)
{
    const auto systemScript = static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
    const KyStringRef scriptKey = GetScriptKeyString(inScript);
    if (PX_CHECK_AS(scriptKey != nullptr, "scriptKey != NULL", "SetCustomizedFields_ScriptKeyFailed")) {
        bool loaded = true;
        for (const std::string_view key : { kNumberResIDKey, kTimeResIDKey, kDateResIDKey }) {
            if (PX_VERIFY_AS(SetAllFields(inBundleIDName, inScript, scriptKey, key), "status == 0 ",
                    "SetCustomizedFields_SetAllFieldsFailed")
                != noErr) {
                loaded = false;
                break;
            }
        }
        for (const FieldEntry* entry = kFieldTable; loaded && entry->key != nullptr; ++entry) {
            if (entry->resType == 'itlc' && inScript != systemScript)
                continue;
            const Ref<KyStringRef> key = MakeString(entry->key);
            // A stored value that the field cannot hold is left aside, and the other fields still apply.
            if (const Ref<KyTypeRef> custom = CopyCustomValue(inBundleIDName, scriptKey, key))
                WriteIntlValueGivenFieldEntry(inScript, entry, custom);
        }
    }
    if (inScript != smSimpChinese && inScript != smTradChinese)
        SetSystemFont(inScript);
    return noErr;
}

}

KyStringRef GetScriptKeyString(ScriptCode inScript)
{
    static auto* const sStrings = new std::array<KyStringRef, std::size(kScriptKeyNames)> {};
    ScriptCode script =
        inScript == smSystemScript ? static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript)) : inScript;
    size_t index = 0;
    if (script == smUnicodeScript)
        index = kUnicodeKeyIndex;
    else if (script >= smRoman && static_cast<size_t>(script) <= kUnicodeKeyIndex)
        index = static_cast<size_t>(script);
    else
        return nullptr;
    KyStringRef& string = (*sStrings)[index];
    if (string == nullptr)
        string = KyStringCreateWithCString(nullptr, kScriptKeyNames[index], kKyStringEncodingUTF8);
    return string;
}

ScriptCode GetKeyStringScript(KyStringRef inKeyString)
{
    const auto string = KyCast<KyStringRef>(inKeyString);
    if (!PX_CHECK_AS(string != nullptr, "KyGetTypeID( inKeyString ) == KyStringGetTypeID()"))
        return smRoman;
    const std::string text = ToStdString(string);
    for (size_t index = 0; index < std::size(kScriptKeyNames); ++index) {
        if (text == kScriptKeyNames[index])
            return index == kUnicodeKeyIndex ? ScriptCode(smUnicodeScript) : static_cast<ScriptCode>(index);
    }
    return smRoman;
}

KyTypeRef IntlGetValue(ScriptCode inScript, KyStringRef inKey)
try {
    PX_REQUIRE_AS(inKey != nullptr && KyGetTypeID(inKey) == KyStringGetTypeID(),
        "inKey != NULL && KyGetTypeID( inKey ) == KyStringGetTypeID()", "IntlGetValue_ParamErr", KyTypeRef {});
    const KyStringRef bundleIDName = PlexkitGetBundleIDName();
    PX_REQUIRE_AS(bundleIDName != nullptr, "bundleIDName != NULL", "IntlGetValue_NoBundle", KyTypeRef {});
    const std::string key = ToStdString(inKey);
    const Ref<KyTypeRef> prefs = CopyPrefsValue(bundleIDName, inKey, IntlGetHostName(FindFieldEntryForKey(key)));
    if (prefs != nullptr) {
        const auto dictionary = KyCast<KyDictionaryRef>(prefs);
        if (PX_CHECK_AS(dictionary != nullptr, "KyGetTypeID( thePrefsDict ) == KyDictionaryGetTypeID()")) {
            const KyStringRef scriptKey = GetScriptKeyString(inScript);
            if (const KyTypeRef value = scriptKey != nullptr ? KyDictionaryGetValue(dictionary, scriptKey) : nullptr)
                return KyPropertyListCreateDeepCopy(nullptr, value, kKyPropertyListImmutable);
        }
    }
    if (!IsScriptEnabled(inScript))
        return nullptr;
    if (IsResIDKey(key)) {
        const auto word = CachedBundleWord(inScript, key == kNumberResIDKey ? kNumberIDOffset : kDateIDOffset);
        return word ? MakeNumber(*word).Leak() : nullptr;
    }
    return ReadOriginalIntlValue(bundleIDName, inScript, key, true, nullptr).Leak();
}
PX_CATCH(nullptr)

OSStatus IntlSetValue(ScriptCode inScript, KyStringRef inKey, KyTypeRef inData)
try {
    PX_REQUIRE_AS(inKey != nullptr && KyGetTypeID(inKey) == KyStringGetTypeID(),
        "inKey != NULL && KyGetTypeID( inKey ) == KyStringGetTypeID()", "IntlSetValue_ParamErr", OSStatus(paramErr));
    const KyStringRef bundleIDName = PlexkitGetBundleIDName();
    PX_REQUIRE_AS(bundleIDName != nullptr, "bundleIDName != NULL", "IntlSetValue_NoBundle", OSStatus(fnfErr));
    const std::string key = ToStdString(inKey);
    const bool isResIDChange = inData != nullptr && IsResIDKey(key);
    const FieldEntry* field = FindFieldEntryForKey(key);
    KyTypeRef data = inData;
    // A resource id that is no number, or names no resource, would be kept and then choose nothing: every field that
    // it governs could then be neither read from its resource nor set.
    PX_REQUIRE_AS(!isResIDChange || KyGetTypeID(inData) == KyNumberGetTypeID(),
        "KyGetTypeID( inData ) == KyNumberGetTypeID()", "IntlSetValue_ResIDWrongKyType", OSStatus(paramErr));
    PX_REQUIRE_AS(!isResIDChange || HasResourcesOfResID(key, NumberValue<SInt16>(inData).value_or(0)),
        "the resources of the id exist", "IntlSetValue_ResIDNotFound", OSStatus(resNotFound));
    if (inData != nullptr && !isResIDChange) {
        const Ref<KyTypeRef> original = ReadOriginalIntlValue(bundleIDName, inScript, key, false, &field);
        PX_REQUIRE_AS(
            original != nullptr, "theOriginalValue != NULL", "IntlSetValue_NoOriginalValue", OSStatus(paramErr));
        PX_REQUIRE_AS(KyGetTypeID(original) == KyGetTypeID(inData),
            "KyGetTypeID( theOriginalValue ) == KyGetTypeID( inData )", "IntlSetValue_WrongKyType", OSStatus(paramErr));
        // A value the field cannot hold is refused before anything is kept.
        FieldBytes bytes {};
        PX_REQUIRE_AS(ConvertForField(inScript, field, inData, bytes) == noErr, "the value fits its field",
            "IntlSetValue_WontFit", OSStatus(paramErr));
        if (key != kItlbKeysKey && KyEqual(original, inData)) {
            WriteIntlValueGivenFieldEntry(inScript, field, inData);
            data = nullptr;
        }
    }
    const KyStringRef host = isResIDChange ? kKyPreferencesCurrentHost : IntlGetHostName(field);
    OSStatus status = PX_VERIFY_AS(SetCustomValue(bundleIDName, inScript, inKey, data, host), "status == 0 ");
    if (isResIDChange) {
        LoadFieldsOfResID(bundleIDName, inScript, key, NumberValue<SInt16>(inData).value_or(0), true,
            PX_REPORT_PREFIX "GetResource( 'itl1' ) failed");
    } else if (data != nullptr && status == noErr) {
        // A value the preferences could not keep is not written into the cache either: the cache would show it as
        // set, and answering the cache's status would report its loss at the next start as success.
        status = WriteIntlValue(inScript, key, data);
    }
    SetPasteboardInternationalCache();
    return status;
}
PX_CATCH(memFullErr)

Boolean IntlIsCustom(ScriptCode inScript, KyStringRef inKey)
try {
    const KyStringRef bundleIDName = PlexkitGetBundleIDName();
    PX_REQUIRE_AS(bundleIDName != nullptr, "bundleIDName != NULL", "IntlIsCustom_NoBundle", Boolean(false));
    if (inKey == nullptr || KyGetTypeID(inKey) != KyStringGetTypeID())
        return false;
    const std::string key = ToStdString(inKey);
    const Ref<KyTypeRef> prefs = CopyPrefsValue(bundleIDName, inKey, IntlGetHostName(FindFieldEntryForKey(key)));
    if (prefs == nullptr)
        return false;
    const auto dictionary = KyCast<KyDictionaryRef>(prefs);
    PX_REQUIRE_AS(dictionary != nullptr, "KyGetTypeID( thePrefsDict ) == KyDictionaryGetTypeID()",
        "IntlIsCustom_WrongType", Boolean(false));
    const KyStringRef scriptKey = GetScriptKeyString(inScript);
    PX_REQUIRE_AS(scriptKey != nullptr, "scriptKey != NULL", "IntlIsCustom_ScriptKeyFailed", Boolean(false));
    const KyTypeRef custom = KyDictionaryGetValue(dictionary, scriptKey);
    if (custom == nullptr || IsResIDKey(key))
        return false;
    const Ref<KyTypeRef> original = ReadOriginalIntlValue(bundleIDName, inScript, key, false, nullptr);
    return original != nullptr && !KyEqual(original, custom);
}
PX_CATCH(false)

OSStatus InitIntlValue()
{
    if (GetPasteboardInternationalCache())
        return noErr;
    const KyStringRef bundleIDName = PlexkitGetBundleIDName();
    PX_REQUIRE_AS(bundleIDName != nullptr, "bundleIDName != NULL", "InitIntlValue_NoBundle", OSStatus(fnfErr));
    for (ScriptCode script = smRoman; script <= smUninterp; ++script) {
        if (IsScriptEnabled(script))
            PX_TRY_AS(SetCustomizedFields(bundleIDName, script), "status == 0 ", "InitIntlValue_Failed");
    }
    if (IsScriptEnabled(smUnicodeScript))
        PX_TRY_AS(SetCustomizedFields(bundleIDName, smUnicodeScript), "status == 0 ", "InitIntlValue_Failed");
    SetPasteboardInternationalCache();
    return noErr;
}

KyTypeRef CopyResourceIntlValue(ScriptCode inScript, KyStringRef inKey)
{
    const KyStringRef bundleIDName = PlexkitGetBundleIDName();
    if (inKey == nullptr || bundleIDName == nullptr)
        return nullptr;
    return ReadOriginalIntlValue(bundleIDName, inScript, ToStdString(inKey), false, nullptr).Leak();
}

std::vector<std::string_view> IntlValueKeys()
{
    std::vector<std::string_view> keys;
    for (const FieldEntry* entry = kFieldTable; entry->key != nullptr; ++entry)
        keys.emplace_back(entry->key);
    return keys;
}

void PrepareInternationalResources()
{
    // The system makes its region and sorting resources when one of each is first asked for.
    GetIntlResource(0);
    IUGetItlScript(kSortingResource, smRoman, 0);
}
