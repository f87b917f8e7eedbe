// A bundle's resources and strings, and the choice among its localisations.

#include "Kybase/Bundles/Bundle.h"
#include "Kybase/URL.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "System/Files/HostFiles.h"

#include <Platform/KyDate.h>

#include <set>

using namespace Kybase;
namespace fs = std::filesystem;

namespace {

constexpr const char* kLocalizationExtension = ".lang";

// A language's English name may stand for its tag. More particular tags come first.
constexpr struct Language {
    std::string_view tag;
    std::string_view name;
    SInt32 languageCode;
    SInt32 regionCode;
} kLanguages[] = {
    { "en_gb", "", 0, 2 },
    { "en", "english", 0, 0 },
    { "fr", "french", 1, 1 },
    { "de", "german", 2, 3 },
    { "it", "italian", 3, 4 },
    { "nl", "dutch", 4, 5 },
    { "sv", "swedish", 5, 7 },
    { "es", "spanish", 6, 8 },
    { "da", "danish", 7, 9 },
    { "pt", "portuguese", 8, 10 },
    { "nb", "norwegian", 9, 12 },
    { "he", "hebrew", 10, 13 },
    { "ja", "japanese", 11, 14 },
    { "ar", "arabic", 12, 16 },
    { "fi", "finnish", 13, 17 },
    { "el", "greek", 14, 20 },
    { "zh_tw", "", 19, 53 },
    { "th", "thai", 22, 54 },
    { "ko", "korean", 23, 51 },
    { "pl", "polish", 25, 42 },
    { "ru", "russian", 32, 49 },
    { "zh", "chinese", 33, 52 },
};

std::string TagOf(KyTypeRef inName)
{
    const KyStringRef given = AsString(inName);
    if (given == nullptr)
        return std::string();
    const auto name = Made(KyStringCreateMutableCopy(nullptr, 0, given));
    KyStringLowercase(name, nullptr);
    std::string tag = ToUTF8(name.Get());
    std::ranges::replace(tag, '-', '_');
    const auto* named = std::ranges::find(kLanguages, tag, &Language::name);
    return !tag.empty() && named != std::end(kLanguages) ? std::string(named->tag) : tag;
}

std::string LanguageOf(const std::string& inTag)
{
    return inTag.substr(0, inTag.find('_'));
}

bool Contains(KyArrayRef inArray, KyTypeRef inValue)
{
    return KyArrayContainsValue(inArray, { 0, KyArrayGetCount(inArray) }, inValue);
}

// The very localisation comes first, then the language's general one, then those of its other regions.
void AppendMatches(KyArrayRef inLocalizations, const std::string& inWanted, KyMutableArrayRef ioChosen)
{
    const auto appendIf = [&](auto inMatches) {
        for (const KyTypeRef name : ValuesOf(inLocalizations)) {
            if (inMatches(TagOf(name)) && !Contains(ioChosen, name))
                AppendOrThrow(ioChosen, name);
        }
    };
    appendIf([&](const std::string& inTag) { return inTag == inWanted; });
    appendIf([&](const std::string& inTag) { return inTag == LanguageOf(inWanted); });
    appendIf([&](const std::string& inTag) { return LanguageOf(inTag) == LanguageOf(inWanted); });
}

Ref<KyArrayRef> BundleLocalizations(KyBundleRef inBundle)
{
    auto names = MakeArray();
    for (const fs::path& folder : inBundle->fResourceFolders) {
        for (const fs::path& entry : ListFolder(folder)) {
            if (entry.extension() != kLocalizationExtension)
                continue;
            if (const auto name = MakeString(entry.stem().native()); !Contains(names, name))
                AppendOrThrow(names, name);
        }
    }
    return names;
}

/// The localisations in the order of the preferences, then English, or the first of them where none matches.
Ref<KyArrayRef> LocalizationsForPreferences(KyArrayRef inLocalizations, KyArrayRef inPreferences)
{
    const auto preferences =
        inPreferences != nullptr ? Retained(inPreferences) : Made(KyLocaleCopyPreferredLanguages());
    auto chosen = MakeArray();
    for (const KyTypeRef preference : ValuesOf(preferences))
        AppendMatches(inLocalizations, TagOf(preference), chosen);
    AppendMatches(inLocalizations, "en", chosen);
    if (KyArrayGetCount(chosen) == 0 && KyArrayGetCount(inLocalizations) != 0)
        AppendOrThrow(chosen, KyArrayGetValueAtIndex(inLocalizations, 0));
    return chosen;
}

// A shortage on the way throws rather than answering fewer localisations, which would choose another language.
Ref<KyArrayRef> LocalizationsInOrder(KyBundleRef inBundle)
{
    auto localizations = BundleLocalizations(inBundle);
    // A bundle of one localization or none has no choice to make, and the user's languages, which ICU reads from the
    // environment, are not looked at.
    if (KyArrayGetCount(localizations) <= 1)
        return localizations;
    const auto preferences = Made(KyArrayCreateMutableCopy(nullptr, 0, Made(KyLocaleCopyPreferredLanguages())));
    // The stored region itself: its localised value would be looked up in a localisation chosen by it.
    if (const KyTypeRef original =
            KyDictionaryGetValue(KyBundleGetInfoDictionary(inBundle), kKyBundleDevelopmentRegionKey))
        AppendOrThrow(preferences, original);
    return LocalizationsForPreferences(localizations, preferences);
}

bool StaysInside(const fs::path& inPath)
{
    return inPath.is_relative() && std::ranges::count(inPath, "..") == 0
        && inPath.native().find('\0') == std::string::npos;
}

Ref<KyURLRef> FindResource(KyBundleRef inBundle, const fs::path& inPath)
{
    if (!StaysInside(inPath))
        return nullptr;
    for (const fs::path& folder : inBundle->fResourceFolders) {
        std::error_code error;
        if (const fs::file_status status = fs::status(folder / inPath, error); fs::exists(status))
            return MakeFileURL(folder / inPath, fs::is_directory(status));
    }
    return nullptr;
}

fs::path LocalizationFolder(KyTypeRef inLocalization)
{
    return ToUTF8(AsString(inLocalization)) + kLocalizationExtension;
}

/// The resource's URL, or null where the bundle has none; a shortage throws, so that it is not taken for a resource
/// that is missing.
Ref<KyURLRef> ResourceURL(KyBundleRef inBundle, KyStringRef inName, KyStringRef inType, KyStringRef inSubdirectory,
    KyStringRef inLocalization)
{
    if (inBundle == nullptr || View(inName).empty())
        return nullptr;
    const std::string type = ToUTF8(inType);
    const fs::path path = fs::path(ToUTF8(inSubdirectory))
        / (ToUTF8(inName) + (type.empty() || type.starts_with('.') ? type : '.' + type));
    if (auto url = FindResource(inBundle, path))
        return url;
    if (inLocalization != nullptr)
        return FindResource(inBundle, LocalizationFolder(inLocalization) / path);
    const auto localizations = LocalizationsInOrder(inBundle);
    for (const KyTypeRef localization : ValuesOf(localizations)) {
        if (auto url = FindResource(inBundle, LocalizationFolder(localization) / path))
            return url;
    }
    return nullptr;
}

/// The table, or null where the bundle has none or it is malformed; a shortage throws, and the table is not kept.
Ref<KyDictionaryRef> LoadStringTable(KyBundleRef inBundle, KyStringRef inTable)
{
    const auto path = FilePath(ResourceURL(inBundle, inTable, KYSTR("strings"), nullptr, nullptr));
    const auto bytes = path ? ReadFileBytes(*path) : std::nullopt;
    return bytes ? ParseStringTable(*bytes) : nullptr;
}

KyDictionaryRef StringTable(KyBundleRef inBundle, KyStringRef inTable)
{
    const std::lock_guard lock(inBundle->fTablesLock);
    const auto [entry, isNew] = inBundle->fStringTables.try_emplace(std::u16string(View(inTable)));
    if (isNew) {
        // A table that memory ran short for is read again at its next use.
        ScopeExit forget([&] { inBundle->fStringTables.erase(entry); });
        entry->second = LoadStringTable(inBundle, inTable);
        forget.Dismiss();
    }
    return entry->second;
}

}

KyTypeRef Kybase::LocalizedInfoValue(KyBundleRef inBundle, KyStringRef inKey)
{
    return inBundle != nullptr && inKey != nullptr
        ? AsString(KyDictionaryGetValue(StringTable(inBundle, KYSTR("InfoPlist")), inKey))
        : nullptr;
}

KyURLRef KyBundleCopyResourceURL(
    KyBundleRef inBundle, KyStringRef inName, KyStringRef inType, KyStringRef inSubdirectory)
try {
    return KyBundleCopyResourceURLForLocalization(inBundle, inName, inType, inSubdirectory, nullptr);
}
PX_CATCH(nullptr)

KyURLRef KyBundleCopyResourceURLForLocalization(KyBundleRef inBundle, KyStringRef inName, KyStringRef inType,
    KyStringRef inSubdirectory, KyStringRef inLocalization)
try {
    return ResourceURL(inBundle, inName, inType, inSubdirectory, inLocalization).Leak();
}
PX_CATCH(nullptr)

KyArrayRef KyBundleCopyResourceURLsOfType(KyBundleRef inBundle, KyStringRef inType, KyStringRef inSubdirectory)
try {
    auto urls = MakeArray();
    if (inBundle == nullptr)
        return urls.Leak();
    const std::string type = ToUTF8(inType);
    const std::string extension = type.empty() || type.starts_with('.') ? type : '.' + type;
    const fs::path subdirectory = ToUTF8(inSubdirectory);
    std::vector<fs::path> places { subdirectory };
    const auto localizations = LocalizationsInOrder(inBundle);
    for (const KyTypeRef localization : ValuesOf(localizations))
        places.push_back(LocalizationFolder(localization) / subdirectory);
    std::set<fs::path> seen;
    for (const fs::path& place : places) {
        if (!place.empty() && !StaysInside(place))
            continue;
        for (const fs::path& folder : inBundle->fResourceFolders) {
            for (const fs::path& entry : ListFolder(folder / place)) {
                std::error_code error;
                if (entry.extension() != extension || !fs::is_regular_file(entry, error)
                    || !seen.insert(entry.filename()).second)
                    continue;
                AppendOrThrow(urls, MakeFileURL(entry, false));
            }
        }
    }
    return urls.Leak();
}
PX_CATCH(nullptr)

KyStringRef KyBundleCopyLocalizedString(
    KyBundleRef inBundle, KyStringRef inKey, KyStringRef inValue, KyStringRef inTable)
try {
    const KyDictionaryRef table =
        inBundle != nullptr ? StringTable(inBundle, View(inTable).empty() ? KYSTR("Localizable") : inTable) : nullptr;
    if (const KyStringRef text = AsString(KyDictionaryGetValue(table, inKey)))
        return KyStringCreateCopy(nullptr, text);
    return KyStringCreateCopy(nullptr, View(inValue).empty() && inKey != nullptr ? inKey : inValue);
}
PX_CATCH(nullptr)

KyArrayRef KyBundleCopyBundleLocalizations(KyBundleRef inBundle)
try {
    return inBundle != nullptr ? BundleLocalizations(inBundle).Leak() : nullptr;
}
PX_CATCH(nullptr)

KyArrayRef KyBundleCopyLocalizationsForPreferences(KyArrayRef inLocalizations, KyArrayRef inPreferences)
try {
    return LocalizationsForPreferences(inLocalizations, inPreferences).Leak();
}
PX_CATCH(nullptr)

KyArrayRef KyBundleCopyPreferredLocalizationsFromArray(KyArrayRef inLocalizations)
try {
    return KyBundleCopyLocalizationsForPreferences(inLocalizations, nullptr);
}
PX_CATCH(nullptr)

void _KyBundleGetLanguageAndRegionCodes(SInt32* outLanguage, SInt32* outRegion)
try {
    // A process whose main bundle is not found has no localisation, and so no codes.
    const KyBundleRef main = KyBundleGetMainBundle();
    const std::string tag = main != nullptr ? TagOf(KyArrayGetValueAtIndex(LocalizationsInOrder(main), 0)) : "";
    const auto* language = std::ranges::find_if(
        kLanguages, [&](const Language& inRow) { return inRow.tag == tag || inRow.tag == LanguageOf(tag); });
    const bool isKnown = language != std::end(kLanguages);
    StoreIfWanted(outLanguage, isKnown ? language->languageCode : -1);
    StoreIfWanted(outRegion, isKnown ? language->regionCode : -1);
}
PX_CATCH()
