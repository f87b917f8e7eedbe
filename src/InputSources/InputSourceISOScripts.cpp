// The default scripts of languages and of legacy script codes.

#include "InputSources/InputSourceISOScripts.h"

#include "Support/KyValues.h"
#include "Support/Report.h"

#include <Platform/KyArray.h>
#include <Platform/KyDate.h>
#include <Platform/KyString.h>

#include <span>
#include <string>
#include <string_view>

namespace {

// Turns a language code or a legacy script code into a new array of script names by scanning two
// constant tables. A request that has a language code tries the language table first and goes on
// to the script-code table only when that gives nothing. Both lookups share one template, which
// gathers a run of neighbouring rows with the same key and answers null, not an empty array, when
// it has nothing to give. That null is what drives the fallback. A separate test tells whether
// such an array holds "Latn".
struct LanguageScript {
    // Compared whole and case for case with the canonical code, so the region part counts.
    std::string_view code;
    std::string_view script;
};

// Rows with the same code must stay next to each other, and their order is the order of the
// result: "zh_CN" yields "Hans", then "Hani". A row for a language does not serve its regions: a
// canonical "fr_LU" matches neither "fr" nor "fr_FR".
constexpr LanguageScript kLanguageScripts[] = {
    { "en_AU", "Latn" },
    { "de_AT", "Latn" },
    { "nl_BE", "Latn" },
    { "pt_BR", "Latn" },
    { "fr_BE", "Latn" },
    { "en_GB", "Latn" },
    { "en_CA", "Latn" },
    { "fr_CA", "Latn" },
    { "ca_ES", "Latn" },
    { "ca", "Latn" },
    { "da_DK", "Latn" },
    { "da", "Latn" },
    { "nl_NL", "Latn" },
    { "nl", "Latn" },
    { "fi_FI", "Latn" },
    { "fi", "Latn" },
    { "fr_FR", "Latn" },
    { "fr", "Latn" },
    { "de_DE", "Latn" },
    { "de", "Latn" },
    { "ga_IE", "Latn" },
    { "ga", "Latn" },
    { "it_IT", "Latn" },
    { "it", "Latn" },
    { "mt_MT", "Latn" },
    { "mt", "Latn" },
    { "no_NO", "Latn" },
    { "no", "Latn" },
    { "pt_PT", "Latn" },
    { "es_ES", "Latn" },
    { "es", "Latn" },
    { "sv_SE", "Latn" },
    { "sv", "Latn" },
    { "fr_CH", "Latn" },
    { "de_CH", "Latn" },
    { "it_CH", "Latn" },
    { "to_TO", "Latn" },
    { "to", "Latn" },
    { "en_US", "Latn" },
    { "en", "Latn" },
    { "cs_CZ", "Latn" },
    { "cs", "Latn" },
    { "et_EE", "Latn" },
    { "et", "Latn" },
    { "hu_HU", "Latn" },
    { "hu", "Latn" },
    { "lv_LV", "Latn" },
    { "lv", "Latn" },
    { "lt_LT", "Latn" },
    { "lt", "Latn" },
    { "pl_PL", "Latn" },
    { "pl", "Latn" },
    { "sk_SK", "Latn" },
    { "sk", "Latn" },
    { "hr_HR", "Latn" },
    { "hr", "Latn" },
    { "fo_FO", "Latn" },
    { "fo", "Latn" },
    { "el_GR", "Grek" },
    { "el_CY", "Grek" },
    { "el", "Grek" },
    { "haw", "Latn" },
    { "is_IS", "Latn" },
    { "is", "Latn" },
    { "iu_CA", "Latn" },
    { "iu", "Latn" },
    { "mi", "Latn" },
    { "se", "Latn" },
    { "ro_RO", "Latn" },
    { "ro", "Latn" },
    { "sl_SL", "Latn" },
    { "sl", "Latn" },
    { "tr_TR", "Latn" },
    { "tr", "Latn" },
    { "vi_VN", "Latn" },
    { "vi", "Latn" },
    { "cy", "Latn" },
    { "bg_BG", "Cyrl" },
    { "bg", "Cyrl" },
    { "mk_MK", "Cyrl" },
    { "mk", "Cyrl" },
    { "ru_RU", "Cyrl" },
    { "ru", "Cyrl" },
    { "sr_CS", "Cyrl" },
    { "sr", "Cyrl" },
    { "uk_UA", "Cyrl" },
    { "uk", "Cyrl" },
    { "zh_CN", "Hans" },
    { "zh_CN", "Hani" },
    { "zh_TW", "Hant" },
    { "zh_TW", "Hani" },
    { "ko_KR", "Hang" },
    { "ko", "Hang" },
    { "ja", "Hira" },
    { "ja", "Kana" },
    { "ja", "Hani" },
    { "ja_JP", "Hira" },
    { "ja_JP", "Kana" },
    { "ja_JP", "Hani" },
    { "fa_IR", "Arab" },
    { "fa", "Arab" },
    { "ps", "Arab" },
    { "uz_UZ", "Arab" },
    { "uz", "Arab" },
    { "ar", "Arab" },
    { "hy_AM", "Armn" },
    { "hy", "Armn" },
    { "chr", "Cher" },
    { "hi_HI", "Deva" },
    { "hi", "Deva" },
    { "ka_GE", "Geor" },
    { "ka", "Geor" },
    { "gu_IN", "Gujr" },
    { "gu", "Gujr" },
    { "pa", "Guru" },
    { "he_IL", "Hebr" },
    { "he", "Hebr" },
    { "th_TH", "Thai" },
    { "th", "Thai" },
};
// A row added or removed stops the build until this count is changed with it.
static_assert(std::size(kLanguageScripts) == 119);

struct LegacyScript {
    ScriptCode script;
    std::string_view iso;
};

// The codes have a gap: 8 has no row, so it yields null. Code 1 yields "Hira", "Kana" and "Hani"
// from its three neighbouring rows.
constexpr LegacyScript kLegacyScripts[] = {
    { 0, "Latn" },
    { 1, "Hira" },
    { 1, "Kana" },
    { 1, "Hani" },
    { 2, "Hant" },
    { 2, "Hani" },
    { 3, "Hang" },
    { 4, "Arab" },
    { 5, "Hebr" },
    { 6, "Latn" },
    { 7, "Cyrl" },
    { 9, "Deva" },
    { 10, "Guru" },
    { 11, "Gujr" },
    { 12, "Orya" },
    { 13, "Beng" },
    { 14, "Taml" },
    { 15, "Telu" },
    { 16, "Knda" },
    { 17, "Mlym" },
    { 18, "Sinh" },
    { 19, "Mymr" },
    { 20, "Khmr" },
    { 21, "Thai" },
    { 22, "Laoo" },
    { 23, "Geor" },
    { 24, "Armn" },
    { 25, "Hans" },
    { 25, "Hani" },
    { 26, "Tibt" },
    { 27, "Mong" },
    { 28, "Ethi" },
    { 29, "Latn" },
    { 30, "Latn" },
    { 31, "Arab" },
};
static_assert(std::size(kLegacyScripts) == 35);

/// The scripts of the rows whose key matches, which are adjacent; null when none does.
template<typename Row, typename Key>
KyArrayRef CollectScripts(
    std::span<const Row, std::dynamic_extent> inRows, const Key& inKey, auto inKeyOf, auto inScriptOf)
{
    auto array = MakeMutableArray();
    bool found = false;
    for (const Row& row : inRows) {
        if (inKeyOf(row) != inKey) {
            // The first other key after a match ends the scan, so a matching row placed further
            // down would be silently left out.
            if (found)
                break;
            continue;
        }
        found = true;
        // An array without room for the script is no answer, and the caller falls back as for none.
        PX_REQUIRE_AS(AppendValue(array, MakeString(inScriptOf(row), kKyStringEncodingRoman)), "scripts != NULL",
            "exception_CreateDefaultISOScripts_CantCreateArray", nullptr);
    }
    // Leak gives the reference up to the caller, who must release it. With no match the local
    // array is still owned here and goes away on return.
    return found ? static_cast<KyArrayRef>(array.Leak()) : nullptr;
}

}

// The language outranks the script code: "ja" with code 0 yields "Hira", "Kana" and "Hani", not
// the "Latn" of code 0.
KyArrayRef isscCreateDefaultISOScriptsForScriptLangCodes(ScriptCode inGroupID, KyStringRef inISOCode)
{
    if (inISOCode != nullptr) {
        // The table is keyed by canonical identifiers; when none can be made, the code is looked
        // up as it was given.
        const auto canonical = Adopted(KyLocaleCreateCanonicalLocaleIdentifierFromString(nullptr, inISOCode));
        if (const KyArrayRef scripts = CollectScripts<LanguageScript>(
                std::span<const LanguageScript>(kLanguageScripts),
                ToStdString(canonical != nullptr ? canonical.Get() : inISOCode),
                [](const LanguageScript& inRow) { return std::string(inRow.code); },
                [](const LanguageScript& inRow) { return inRow.script; }))
            return scripts;
    }
    // Reached for a null code, a code without a row or an array that could not be filled. The
    // answer can still be null, as for script code 8.
    return CreateDefaultISOScriptsForScriptCode(inGroupID);
}

KyArrayRef CreateDefaultISOScriptsForScriptCode(ScriptCode inGroupID)
{
    return CollectScripts<LegacyScript>(
        std::span<const LegacyScript>(kLegacyScripts), inGroupID,
        [](const LegacyScript& inRow) { return inRow.script; }, [](const LegacyScript& inRow) { return inRow.iso; });
}

Boolean isscContainsLatinScript(KyArrayRef inCharRepertoire)
{
    // The null test must come first, since the range is taken from the array itself.
    return inCharRepertoire != nullptr
        && KyArrayContainsValue(inCharRepertoire, WholeRange(inCharRepertoire), KYSTR("Latn"));
}
