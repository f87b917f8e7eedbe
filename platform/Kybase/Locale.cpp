// Locales and the user's languages.

#include "Kybase/Objects.h"
#include "Kybase/PropertyLists/PropertyList.h"
#include "Kybase/UnicodeLibrary.h"
#include "Support/CallGuard.h"

#include <Platform/KyDate.h>
#include <Platform/KyPreferences.h>

#include <iterator>

using namespace Kybase;

// Wraps a locale identifier in a runtime object and answers questions about locales and languages
// through ICU. Identifiers go to ICU as UTF-8, and its answers come back as new strings that the
// caller owns, while KyLocaleGetIdentifier lends the string that the locale itself holds.
// EnvironmentLocale supplies both the current locale and the last entry of the preferred
// languages. Null stands for a bad argument as well as for a failure inside a call.
struct OpaqueKyLocale : KyRuntimeBase {
    static constexpr const char* kName = "KyLocale";

    explicit OpaqueKyLocale(KyStringRef inIdentifier)
        : fIdentifier(Adopted(KyStringCreateCopy(nullptr, inIdentifier)))
    {
    }

    // Compares the identifiers as they were given, without canonicalising them: "en-US" and
    // "en_US" make two different locales. Hash goes by the same string, so equal locales hash
    // alike.
    bool Equals(const OpaqueKyLocale& inOther) const { return KyEqual(fIdentifier, inOther.fIdentifier); }
    KyHashCode Hash() const { return KyHash(fIdentifier); }

    const Ref<KyStringRef> fIdentifier;
};

namespace {

// The C locale sorts by code point, which nobody expects of a menu.
Ref<KyStringRef> EnvironmentLocale()
{
    const std::string_view identifier = Unicode::uloc_getDefault();
    return MakeString(identifier == "en_US_POSIX" || identifier == "c" ? "en_US" : identifier);
}

}

KyLocaleRef KyLocaleCopyCurrent()
try {
    return KyLocaleCreate(nullptr, EnvironmentLocale());
}
PX_CATCH(nullptr)

KyLocaleRef KyLocaleCreate(KyAllocatorRef, KyStringRef inIdentifier)
try {
    return inIdentifier != nullptr ? New<OpaqueKyLocale>(inIdentifier) : nullptr;
}
PX_CATCH(nullptr)

KyStringRef KyLocaleGetIdentifier(KyLocaleRef inLocale)
try {
    return inLocale != nullptr ? inLocale->fIdentifier.Get() : nullptr;
}
PX_CATCH(nullptr)

KyStringRef KyLocaleCreateCanonicalLocaleIdentifierFromString(KyAllocatorRef, KyStringRef inLocaleIdentifier)
try {
    constexpr size_t kLongestIdentifier = ULOC_FULLNAME_CAPACITY;
    const std::string identifier = ToUTF8(inLocaleIdentifier);
    // An identifier must leave room for its terminator within ICU's limit for a full name, so one
    // that is empty or too long is refused before ICU is asked.
    if (identifier.empty() || identifier.size() >= kLongestIdentifier)
        return nullptr;
    char canonical[kLongestIdentifier];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = Unicode::uloc_canonicalize(identifier.c_str(), canonical, sizeof canonical, &status);
    // A length equal to the buffer's size means that ICU had no room for the terminator, which it
    // reports as a warning that U_FAILURE lets through. The text is read up to its terminator
    // below, so that case is refused here.
    if (U_FAILURE(status) || length <= 0 || length >= static_cast<int32_t>(sizeof canonical))
        return nullptr;
    return KyStringCreateWithCString(nullptr, canonical, kKyStringEncodingUTF8);
}
PX_CATCH(nullptr)

namespace {

/// The languages of the script systems by their language codes.
constexpr const char* kLanguageIdentifiers[] = { "en", "fr", "de", "it", "nl", "sv", "es", "da", "pt", "nb", "he", "ja",
    "ar", "fi", "el", "is", "mt", "tr", "hr", "zh_Hant", "ur", "hi", "th", "ko", "lt", "pl", "hu", "et", "lv", "se",
    "fo", "fa", "ru", "zh_Hans", "nl_BE", "ga", "sq", "ro", "cs", "sk", "sl", "yi", "sr", "mk", "bg", "uk", "be", "uz",
    "kk" };

}

KyStringRef KyLocaleCreateCanonicalLocaleIdentifierFromScriptManagerCodes(
    KyAllocatorRef, LangCode inLanguage, RegionCode)
try {
    // The code is an index into the table, so the order of the entries must not change: 19 gives
    // "zh_Hant", and 49, one past the last entry, gives null.
    if (inLanguage < 0 || static_cast<size_t>(inLanguage) >= std::size(kLanguageIdentifiers))
        return nullptr;
    return KyStringCreateWithCString(nullptr, kLanguageIdentifiers[inLanguage], kKyStringEncodingUTF8);
}
PX_CATCH(nullptr)

// A shortage answers none: the environment's languages, or some of them, would stand for the user's choice, and
// a table read in them would be kept.
KyArrayRef KyLocaleCopyPreferredLanguages()
try {
    auto chosen = CopyAppPreference(KYSTR("OrvelLanguages"), kKyPreferencesCurrentApplication);
    // A choice without entries counts as no choice. Leak hands the reference to the caller, so the
    // array outlives the local owner.
    if (KyArrayGetCount(AsArray(chosen)) > 0)
        return AsArray(chosen.Leak());

    auto languages = MakeArray();
    if (const char* list = std::getenv("LANGUAGE"); list != nullptr && *list != '\0') {
        const auto listed = Made(KyStringCreateArrayBySeparatingStrings(nullptr, MakeString(list), KYSTR(":")));
        for (const KyTypeRef language : ValuesOf(listed))
            AppendOrThrow(languages, language);
    }
    // The environment's own locale closes the list, so it has an entry even without LANGUAGE. With
    // LANGUAGE set to "de:fr", the answer is "de", "fr" and then this locale.
    AppendOrThrow(languages, EnvironmentLocale());
    return languages.Leak();
}
PX_CATCH(nullptr)

KyStringRef KyLocaleCopyLanguageDisplayName(KyLocaleRef inDisplayLocale, KyStringRef inLanguage)
try {
    if (inDisplayLocale == nullptr || inLanguage == nullptr)
        return nullptr;
    const std::string language = ToUTF8(inLanguage);
    const std::string display = ToUTF8(inDisplayLocale->fIdentifier);
    UChar name[ULOC_FULLNAME_CAPACITY];
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length =
        Unicode::uloc_getDisplayName(language.c_str(), display.c_str(), name, ULOC_FULLNAME_CAPACITY, &error);
    // A length equal to the capacity is accepted here, unlike in the canonical identifier: the
    // characters are passed on with their count, so no terminator is needed.
    if (U_FAILURE(error) || length <= 0 || length > ULOC_FULLNAME_CAPACITY)
        return nullptr;
    return KyStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(name), length);
}
PX_CATCH(nullptr)
