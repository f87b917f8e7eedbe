// International resources: counting and indexing them, the scripts that own their ids, and the table between
// locales and the ids of the region and sorting resources.

#include <Plexa/InternationalResources.h>

#include "Keyboards/Source/InternationalPrefs.h"

#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Platform/KyDate.h>
#include <Platform/KyString.h>
#include <Platform/Resources.h>
#include <Platform/Scripts.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace {

// Counts and indexes resources of a fixed set of international types, works out scripts from
// resource ids by arithmetic, and translates between locale identifiers and ids through constant
// tables. Identifier lookups split the text into a locale and a collation keyword, then search
// kLocaleTable by halves; id lookups search kRegionIDs or kSortingIDs in the same way. All three
// tables therefore depend on their sort order. The two functions that ask the Resource Manager
// check the type first and call PrepareInternationalResources before they look. The script and
// locale conversions work on constants alone and need no such preparation.
constexpr SInt16 kFirstNonRomanID = 16384, kIDsPerScript = 512;
// Longest locale part and longest keyword part, in bytes, that KeyOf accepts. Too long a locale
// rejects the whole identifier, while too long a keyword part loses only the collation.
constexpr size_t kLongestLocale = 31, kLongestKeywords = 95;
// Stands for "no id" in results and in the table's region column. Real ids start at 0, which is
// en_US, so 0 can't serve as the empty value.
constexpr SInt16 kNoResourceID = -1;
// The equals sign belongs to the prefix, and the table's collation values repeat the whole
// "collation=..." text, so KeyOf can cut the keyword out and compare it without splitting it
// further.
constexpr std::string_view kCollationKeyword = "collation=";

constexpr OSType kInternationalTypes[] = { 'itl0', 'itl1', 'itl2', 'itl4', 'itl5', 'itlb', 'itlc' };

bool ValidInternationalResType(OSType inType)
{
    return std::ranges::find(kInternationalTypes, inType) != std::end(kInternationalTypes);
}

// One locale row. A language without a territory, or a hyphenated form, has -1 as its region id
// but still has a sorting id: "fr" gives -1 and 1, "fr_CH" gives 18 and 1.
struct LocaleStringsToItlResIDs {
    const char* locale;
    const char* collationKeyValue; ///< Null matches any collation; "" a locale given without one.
    SInt16 resIdItl0Itl1;
    SInt16 resIdItl2;
};

/// Sorted by locale, then by collation, byte by byte.
constexpr LocaleStringsToItlResIDs kLocaleTable[] = {
    { "bg", nullptr, -1, 19528 },
    { "bg-BG", nullptr, -1, 19528 },
    { "bg_BG", nullptr, 19528, 19528 },
    { "ca", nullptr, -1, 73 },
    { "ca-ES", nullptr, -1, 73 },
    { "ca_ES", nullptr, 73, 73 },
    { "cs", nullptr, -1, 30776 },
    { "cs-CZ", nullptr, -1, 30776 },
    { "cs_CZ", nullptr, 30776, 30776 },
    { "da", nullptr, -1, 9 },
    { "da-DK", nullptr, -1, 9 },
    { "da_DK", nullptr, 9, 9 },
    { "de", nullptr, -1, 3 },
    { "de-1996", nullptr, -1, 3 },
    { "de-AT", nullptr, -1, 92 },
    { "de-CH", nullptr, -1, 3 },
    { "de-DE", nullptr, -1, 3 },
    { "de_AT", nullptr, 92, 92 },
    { "de_CH", nullptr, 19, 3 },
    { "de_DE", nullptr, 3, 3 },
    { "en", nullptr, -1, 0 },
    { "en-AU", nullptr, -1, 0 },
    { "en-GB", nullptr, -1, 0 },
    { "en-IE", nullptr, -1, 0 },
    { "en-US", nullptr, -1, 0 },
    { "en-ascii", nullptr, -1, 0 },
    { "en_AU", nullptr, 15, 0 },
    { "en_GB", nullptr, 2, 0 },
    { "en_IE", nullptr, 108, 0 },
    { "en_US", nullptr, 0, 0 },
    { "es", nullptr, -1, 8 },
    { "es-ES", nullptr, -1, 8 },
    { "es_ES", nullptr, 8, 8 },
    { "fi", nullptr, -1, 17 },
    { "fi-FI", nullptr, -1, 17 },
    { "fi_FI", nullptr, 17, 17 },
    { "fr", nullptr, -1, 1 },
    { "fr-CA", nullptr, -1, 11 },
    { "fr-CH", nullptr, -1, 1 },
    { "fr-FR", nullptr, -1, 1 },
    { "fr_CA", nullptr, 11, 11 },
    { "fr_CH", nullptr, 18, 1 },
    { "fr_FR", nullptr, 1, 1 },
    { "ga", nullptr, -1, 0 },
    { "ga-IE", nullptr, -1, 0 },
    { "ga_IE", nullptr, 50, 0 },
    { "hu", nullptr, -1, 30763 },
    { "hu-HU", nullptr, -1, 30763 },
    { "hu_HU", nullptr, 30763, 30763 },
    { "it", nullptr, -1, 4 },
    { "it-CH", nullptr, -1, 4 },
    { "it-IT", nullptr, -1, 4 },
    { "it_CH", nullptr, 36, 4 },
    { "it_IT", nullptr, 4, 4 },
    { "ja", nullptr, -1, 16384 },
    { "ja-JP", nullptr, -1, 16384 },
    { "ja_JP", nullptr, 16384, 16384 },
    { "ko", nullptr, -1, 17408 },
    { "ko-KR", nullptr, -1, 17408 },
    { "ko_KR", nullptr, 17408, 17408 },
    { "nb", nullptr, -1, 12 },
    { "nb-NO", nullptr, -1, 12 },
    { "nb_NO", nullptr, 12, 12 },
    { "nl", nullptr, -1, 5 },
    { "nl-BE", nullptr, -1, 5 },
    { "nl-NL", nullptr, -1, 5 },
    { "nl_BE", nullptr, 6, 5 },
    { "nl_NL", nullptr, 5, 5 },
    { "pl", nullptr, -1, 30762 },
    { "pl-PL", nullptr, -1, 30762 },
    { "pl_PL", nullptr, 30762, 30762 },
    { "pt-BR", nullptr, -1, 71 },
    { "pt-PT", nullptr, -1, 10 },
    { "pt_BR", nullptr, 71, 71 },
    { "pt_PT", nullptr, 10, 10 },
    { "ru", nullptr, -1, 19456 },
    { "ru-RU", nullptr, -1, 19456 },
    { "ru_RU", nullptr, 19456, 19456 },
    { "sk", nullptr, -1, 30776 },
    { "sk-SK", nullptr, -1, 30776 },
    { "sk_SK", nullptr, 30777, 30776 },
    { "sv", nullptr, -1, 7 },
    { "sv-SE", nullptr, -1, 7 },
    { "sv_SE", nullptr, 7, 7 },
    { "uk", nullptr, -1, 19518 },
    { "uk-UA", nullptr, -1, 19518 },
    { "uk_UA", nullptr, 19518, 19518 },
    { "zh", "", -1, 28672 },
    { "zh", "collation=radical", -1, 16898 },
    { "zh", "collation=standard", -1, 28672 },
    { "zh", "collation=stroke", -1, 16897 },
    { "zh", "collation=traditional", -1, 16896 },
    { "zh-Hans", "", -1, 28672 },
    { "zh-Hans", "collation=standard", -1, 28672 },
    { "zh-Hans", "collation=stroke", -1, 28673 },
    { "zh-Hant", "", -1, 16896 },
    { "zh-Hant", "collation=radical", -1, 16898 },
    { "zh-Hant", "collation=stroke", -1, 16897 },
    { "zh-Hant", "collation=traditional", -1, 16896 },
    { "zh_CN", "", 28672, 28672 },
    { "zh_CN", "collation=standard", 28672, 28672 },
    { "zh_CN", "collation=stroke", 28672, 28673 },
    { "zh_TW", "", 16896, 16896 },
    { "zh_TW", "collation=radical", 16896, 16898 },
    { "zh_TW", "collation=stroke", 16896, 16897 },
    { "zh_TW", "collation=traditional", 16896, 16896 },
};
// The count has to change together with the rows. It doesn't check their order, which the search
// in FindLocaleEntry relies on: '-' sorts before '_', and capitals before small letters, so
// "en-US" precedes "en-ascii" and both precede "en_AU".
static_assert(std::size(kLocaleTable) == 106);

// One row of the way back from an id to an identifier. Where several locales share an id, the row
// names one of them: sorting id 30776 serves both Czech and Slovak rows above but comes back as
// "cs".
struct ItlResIDToLocaleString {
    SInt32 resId;
    const char* localeAndKeys;
};

// Region ids, strictly ascending for the search in CreateStringForResID. Each row agrees with the
// locale row of the same name, so an identifier from here leads back to its id.
constexpr ItlResIDToLocaleString kRegionIDs[] = {
    { 0, "en_US" },
    { 1, "fr_FR" },
    { 2, "en_GB" },
    { 3, "de_DE" },
    { 4, "it_IT" },
    { 5, "nl_NL" },
    { 6, "nl_BE" },
    { 7, "sv_SE" },
    { 8, "es_ES" },
    { 9, "da_DK" },
    { 10, "pt_PT" },
    { 11, "fr_CA" },
    { 12, "nb_NO" },
    { 15, "en_AU" },
    { 17, "fi_FI" },
    { 18, "fr_CH" },
    { 19, "de_CH" },
    { 36, "it_CH" },
    { 50, "ga_IE" },
    { 71, "pt_BR" },
    { 73, "ca_ES" },
    { 92, "de_AT" },
    { 108, "en_IE" },
    { 16384, "ja_JP" },
    { 16896, "zh_TW" },
    { 17408, "ko_KR" },
    { 19456, "ru_RU" },
    { 19518, "uk_UA" },
    { 19528, "bg_BG" },
    { 28672, "zh_CN" },
    { 30762, "pl_PL" },
    { 30763, "hu_HU" },
    { 30776, "cs_CZ" },
    { 30777, "sk_SK" },
};

// Sorting ids, also strictly ascending. Ids that are only regions are absent, such as 19 for
// de_CH, which sorts with 3. The Chinese rows carry their collation after '@', in the form that
// KeyOf takes apart.
constexpr ItlResIDToLocaleString kSortingIDs[] = {
    { 0, "en" },
    { 1, "fr" },
    { 3, "de" },
    { 4, "it" },
    { 5, "nl" },
    { 7, "sv" },
    { 8, "es" },
    { 9, "da" },
    { 10, "pt-PT" },
    { 11, "fr-CA" },
    { 12, "nb" },
    { 17, "fi" },
    { 71, "pt-BR" },
    { 73, "ca" },
    { 92, "de-AT" },
    { 16384, "ja" },
    { 16896, "zh-Hant@collation=traditional" },
    { 16897, "zh-Hant@collation=stroke" },
    { 16898, "zh-Hant@collation=radical" },
    { 17408, "ko" },
    { 19456, "ru" },
    { 19518, "uk" },
    { 19528, "bg" },
    { 28672, "zh-Hans@collation=standard" },
    { 28673, "zh-Hans@collation=stroke" },
    { 30762, "pl" },
    { 30763, "hu" },
    { 30776, "cs" },
};

// An identifier taken apart for comparison. An empty collation means that none was given or that
// the keywords were unusable, and it equals the rows whose collation is "".
struct LocaleKey {
    std::string locale;
    std::string collation;
};

// Orders a key against a row: negative before it, zero for a match, positive after it. It has to
// agree with the table's sort order, because the search uses its sign and the final test uses its
// zero.
int CmpStructs_LocaleStringsToItlResIDs(const LocaleKey& inValue, const LocaleStringsToItlResIDs& inEntry)
{
    if (const int order = std::strcmp(inValue.locale.c_str(), inEntry.locale); order != 0)
        return order;
    // A row with a null collation matches on the locale alone, so "de_DE@collation=phonebook"
    // still finds de_DE. A locale with such a row can have no second row, since the search would
    // stop at the first.
    return inEntry.collationKeyValue == nullptr ? 0 : std::strcmp(inValue.collation.c_str(), inEntry.collationKeyValue);
}

bool IsASCII(std::string_view inText)
{
    // The cast matters where char is signed: byte 0xE9 would otherwise be negative and pass as
    // less than 0x80.
    return std::ranges::all_of(inText, [](char inCharacter) { return static_cast<unsigned char>(inCharacter) < 0x80; });
}

/// The locale and the collation keyword of a canonical identifier, if they fit.
std::optional<LocaleKey> KeyOf(const std::string& inCanonical)
{
    // Without an '@' the position is npos, and substr then takes the whole text as the locale.
    const size_t at = inCanonical.find('@');
    LocaleKey key { inCanonical.substr(0, at), "" };
    if (key.locale.size() > kLongestLocale || !IsASCII(key.locale))
        return std::nullopt;
    if (at == std::string::npos)
        return key;
    const std::string keywords = inCanonical.substr(at + 1);
    // Unusable keywords don't spoil the locale: the key goes on with an empty collation, which can
    // still match a row.
    if (keywords.size() > kLongestKeywords || !IsASCII(keywords))
        return key;
    // The keyword ends at the next ',' or ';', so "collation=stroke;currency=TWD" yields
    // "collation=stroke". With no separator the length is huge and substr stops at the end of the
    // text.
    if (const size_t start = keywords.find(kCollationKeyword); start != std::string::npos)
        key.collation = keywords.substr(start, keywords.find_first_of(",;", start) - start);
    return key;
}

KyStringRef CreateStringForResID(
    KyAllocatorRef inAllocator, std::span<const ItlResIDToLocaleString> inMap, SInt32 inResID)
{
    // Finds the first row whose id is not below the one wanted, which need not be equal. Sorting
    // id 6 lands on the row for 7 and so gives null, as does -1, which lands on 0.
    const auto found = std::ranges::lower_bound(inMap, inResID, {}, &ItlResIDToLocaleString::resId);
    if (found == inMap.end() || found->resId != inResID)
        return nullptr;
    return KyStringCreateWithCString(inAllocator, found->localeAndKeys, kKyStringEncodingASCII);
}

}

OSStatus IntlCountResources(OSType inIntlResType, SInt32* outResCount)
try {
    PX_REQUIRE_AS(outResCount != nullptr, "outResCount != NULL", "IntlCountResources_InvalidParam", paramErr);
    PX_REQUIRE(ValidInternationalResType(inIntlResType), "IntlCountResources_InvalidResType", paramErr);
    // Comes after the argument checks, so a refused call leaves the resource chain alone, and
    // before the count, which covers only what is in the chain.
    PrepareInternationalResources();
    *outResCount = CountResources(inIntlResType);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus IntlGetIndexedResInfo(OSType inIntlResType, SInt16 inResIndex, SInt16* outResID, Str255 outResName)
try {
    PX_REQUIRE(ValidInternationalResType(inIntlResType), "IntlGetIndexedResource_InvalidResType", paramErr);
    PrepareInternationalResources();
    // The load flag belongs to the Resource Manager and affects other callers, so it is remembered
    // here and put back on the found and the not found path alike. With loading off, a handle
    // comes back without its data being read, which is enough for the id and name.
    const Boolean wasLoading = LMGetResLoad();
    SetResLoad(false);
    const Handle resource = GetIndResource(inIntlResType, inResIndex);
    // Read at once, because the next Resource Manager call replaces the error.
    OSStatus status = ResError();
    if (resource != nullptr) {
        ResID id = 0;
        GetResInfo(resource, &id, nullptr, outResName);
        StoreIfWanted(outResID, id);
        status = ResError();
    } else if (status == noErr) {
        // A null handle can come with no error, for instance for an index past the last resource.
        // It is turned into resNotFound so that noErr always comes with a resource.
        status = resNotFound;
    }
    SetResLoad(wasLoading);
    return status;
}
PX_CATCH(memFullErr)

ScriptCode IntlResourceIDToScriptCode(SInt16 inResID)
try {
    // Negative ids, the table's -1 among them, count as Unicode.
    if (inResID < 0)
        return smUnicodeScript;
    if (inResID < kFirstNonRomanID)
        return smRoman;
    // From 16384 on each script owns 512 ids, and the shift by 9 divides by 512. 16384 gives 0 + 1
    // = 1, 16896 gives 1 + 1 = 2, and 28672 gives 24 + 1 = 25.
    return static_cast<ScriptCode>(((inResID - kFirstNonRomanID) >> 9) + 1);
}
PX_CATCH(ScriptCode {})

SInt16 IntlGetScriptCustomResourceID(ScriptCode inScriptCode)
{
    // The last id of the script's own range: script 1 gives 512 + 16383 = 16895, one below script
    // 2's first id. Script 0 gives 16383, the last Roman id. Script 32 gives 32767, the largest
    // value that SInt16 holds.
    return static_cast<SInt16>(inScriptCode * kIDsPerScript + kFirstNonRomanID - 1);
}

namespace {

/// The table's entry for an identifier, read as "locale@keywords"; null when it has none.
const LocaleStringsToItlResIDs* FindLocaleEntry(KyStringRef inIdentifier)
{
    // A null identifier and one that KeyOf rejects both end as "no entry".
    const std::optional<LocaleKey> key = inIdentifier != nullptr ? KeyOf(ToStdString(inIdentifier)) : std::nullopt;
    if (!key)
        return nullptr;
    // Finds the first row that the key does not come after. The rows have to be sorted so that the
    // test is true for a first stretch and false for the rest.
    const auto found = std::ranges::partition_point(kLocaleTable, [&](const LocaleStringsToItlResIDs& inEntry) {
        return CmpStructs_LocaleStringsToItlResIDs(*key, inEntry) > 0;
    });
    // The row found may only be the next one in order. "zh_TW@collation=pinyin" stops at the
    // radical row, which doesn't match, so the result is null and not a neighbour's ids.
    return found != std::end(kLocaleTable) && CmpStructs_LocaleStringsToItlResIDs(*key, *found) == 0 ? &*found
                                                                                                     : nullptr;
}

}

OSStatus GetItlResourceIDsForLocale(KyStringRef inLocale, SInt16* outIdItl0Itl1, SInt16* outIdItl2)
try {
    // Either output may be left out, but a call that wants neither is refused.
    if (outIdItl0Itl1 == nullptr && outIdItl2 == nullptr)
        return paramErr;
    // The outputs say "none" until an entry is found, also when memory runs out on the way.
    StoreIfWanted(outIdItl0Itl1, kNoResourceID);
    StoreIfWanted(outIdItl2, kNoResourceID);
    // The canonical identifier is looked up first, so that "de-AT" finds the region of "de_AT". The table's
    // hyphenated rows ("zh-Hant" and the sorting identifiers handed out below) do not survive canonicalisation,
    // which joins with underscores, so an identifier that the canonical one misses is looked up as it is given.
    const Ref<KyStringRef> canonical =
        inLocale != nullptr ? Adopted(KyLocaleCreateCanonicalLocaleIdentifierFromString(nullptr, inLocale)) : nullptr;
    const LocaleStringsToItlResIDs* found = FindLocaleEntry(canonical.Get());
    if (found == nullptr)
        found = FindLocaleEntry(inLocale);
    // A null locale also ends here, since both lookups give null for it. The outputs keep their
    // -1.
    if (found == nullptr)
        return paramErr;
    // Success doesn't promise a region: "ja" returns noErr with region -1 and sorting id 16384, so
    // callers have to check the id itself.
    StoreIfWanted(outIdItl0Itl1, found->resIdItl0Itl1);
    StoreIfWanted(outIdItl2, found->resIdItl2);
    return noErr;
}
PX_CATCH(memFullErr)

KyStringRef CreateLocaleIdentifierForItl0Itl1ResID(KyAllocatorRef inAllocator, SInt16 inIdItl0Itl1)
try {
    return CreateStringForResID(inAllocator, kRegionIDs, inIdItl0Itl1);
}
PX_CATCH(nullptr)

KyStringRef CreateLanguageIdentifierForItl2ResID(KyAllocatorRef inAllocator, SInt16 inIdItl2)
try {
    return CreateStringForResID(inAllocator, kSortingIDs, inIdItl2);
}
PX_CATCH(nullptr)
