// The application's script and encoding, the user's language, and the library's resources in it.

#include "ToolboxUtils/Data/InternationalSupport.h"

#include "LanguageMgr/Source/LanguageManager.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/KyPreferences.h>
#include <Platform/KyPropertyList.h>
#include <Platform/KyURL.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaText.h>
#include <Platform/TextEncodings.h>
#include <Plexa/Private/InterfaceFilesPrivate.h>

#include <atomic>

namespace {

// Finds the process's script, region and text encoding, and fetches texts and design files in the
// language the user prefers. Resource lookups go through one walk over a bundle's localizations,
// which hands each URL found to a callback until one accepts it; the bundle's ordinary lookup is
// the fallback. Script, encoding, the library's string tables and single fetched texts are kept in
// statics for the process, so a later change of language does not reach what has already been
// kept.
constexpr SInt16 kSystemFontFamily = 0;
/// The codes until the core library answers them; it leaves them so where memory ran short.
constexpr SInt32 kUnansweredCode = INT32_MIN;
// Size 0 asks QuickDraw for the default size of the font.
constexpr SInt16 kDefaultFontSize = 0;

// A callback for the localization walk; the refcon must point to an FwBrevRef. Returning false on
// failure sends the walk on to the next localization.
bool BrevProc(KyURLRef inURL, void* outBrev)
{
    return CreateBrevReferenceFromURLInSimulator(inURL, static_cast<FwBrevRef*>(outBrev), false) == noErr;
}

bool StringTableProc(KyURLRef inURL, void* outTable)
{
    Ref<KyDataRef> data;
    SInt32 error = 0;
    // Data that cannot be read or parsed counts as not found, so a damaged table in one language
    // gives way to the next language's.
    if (!KyURLCreateDataAndPropertiesFromResource(nullptr, inURL, data.Out(), nullptr, nullptr, &error))
        return false;
    auto& table = *static_cast<Ref<KyDictionaryRef>*>(outTable);
    table =
        AdoptedAs<KyDictionaryRef>(KyPropertyListCreateFromXMLData(nullptr, data, kKyPropertyListImmutable, nullptr));
    return table != nullptr;
}

Ref<KyDictionaryRef> LoadStringTable(KyBundleRef inBundle, KyStringRef inTableName)
{
    Ref<KyDictionaryRef> table;
    ForEachPreferredLocalizationDo(inBundle, inTableName, KYSTR("strings"), StringTableProc, &table);
    return table;
}

/// A dictionary kept for the process; none while memory is too short to make it, and made at the next use.
KyMutableDictionaryRef KeptDictionary(std::atomic<KyMutableDictionaryRef>& ioKept)
{
    return KeptOnceFound(
        ioKept, [] { return MakeMutableDictionary().Leak(); }, KyRelease);
}

KyStringRef CopyFromTable(KyDictionaryRef inTable, KyBundleRef inBundle, KyStringRef inKey, KyStringRef inTableName)
{
    if (const auto text = DictionaryValue<KyStringRef>(inTable, inKey))
        return Retained(text).Leak();
    // With a null default the bundle answers a missing text with the key itself. Either way out,
    // the caller owns one reference.
    return KyBundleCopyLocalizedString(inBundle, inKey, nullptr, inTableName);
}

}

OSStatus GetProcessScriptAndRegion(ScriptCode* outScript, RegionCode* outRegion)
{
    // The starting value is one the library does not use as a code, so an unanswered call can be
    // told from an answer of -1, which leads to the fallback below.
    SInt32 language = kUnansweredCode;
    SInt32 region = kUnansweredCode;
    _KyBundleGetLanguageAndRegionCodes(&language, &region);
    // The process's own script would stand for its localisation's, and be kept for the process.
    if (language == kUnansweredCode || region == kUnansweredCode)
        throw std::bad_alloc();
    // Both codes must be usable: a language without a region, or no main bundle, leaves the choice
    // to the Language Manager.
    if (language >= 0 && region >= 0 && KyBundleGetMainBundle() != nullptr) {
        *outScript = LNGLanguageToScript(static_cast<LangCode>(language));
        *outRegion = static_cast<RegionCode>(region);
    } else {
        LNGGetProcessScript(nullptr, outScript, outRegion);
    }
    return noErr;
}

TextEncoding GetApplicationTextEncoding()
try {
    // If the initialiser throws, the static stays unset and the next call tries again, so a
    // passing shortage of memory does not fix the wrong encoding for the process.
    static const TextEncoding sEncoding = []() -> TextEncoding {
        ScriptCode script = smRoman;
        RegionCode region = 0;
        GetProcessScriptAndRegion(&script, &region);
        TextEncoding encoding = kTextEncodingKivRoman;
        PX_VERIFY(UpgradeScriptInfoToTextEncoding(script, kTextLanguageDontCare, region, nullptr, &encoding));
        return encoding;
    }();
    return sEncoding;
}
PX_CATCH(TextEncoding {})

ScriptCode GetApplicationScript()
try {
    // As with the encoding, a throw leaves this unset, so only a script that was really found is
    // kept.
    static const ScriptCode sScript = [] {
        ScriptCode script = smRoman;
        RegionCode region = 0;
        GetProcessScriptAndRegion(&script, &region);
        return script;
    }();
    return sScript;
}
PX_CATCH(ScriptCode {})

KyStringRef CopyPreferredLanguage()
{
    const auto languages = AdoptedAs<KyArrayRef>(KyPreferencesCopyValue(
        KYSTR("OrvelLanguages"), kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost));
    const auto values = ValuesOfArray(languages);
    const KyStringRef first = values.empty() ? nullptr : KyCast<KyStringRef>(values.front());
    // The string belongs to the array, which is released on return, so the caller gets a copy of
    // its own.
    return first != nullptr ? KyStringCreateCopy(nullptr, first) : nullptr;
}

bool AreMultipleLanguagesInstalled()
{
    // The count is of enabled script systems, so languages that share a script, such as English
    // and French, count as one.
    return GetScriptManagerVariable(smEnabled) > 1;
}

void GetSystemFontForWindow(WindowRef, SInt16* outFont)
{
    *outFont = kSystemFontFamily;
}

void SetSystemFontForWindow(WindowRef)
{
    // The window is not used: the font is set in the current port, so the caller must make the
    // window's port current first.
    SetSystemFontForCurLayer();
}

void SetSystemFontForCurLayer()
{
    TextFont(kSystemFontFamily);
    TextSize(kDefaultFontSize);
}

void ForEachPreferredLocalizationDo(KyBundleRef inBundle, KyStringRef inResourceName, KyStringRef inResourceType,
    bool (*inProc)(KyURLRef inURL, void* inRefcon), void* inRefcon)
{
    // A null bundle gives an empty list, so the procedure is not called at all.
    const auto all = Adopted(inBundle != nullptr ? KyBundleCopyBundleLocalizations(inBundle) : nullptr);
    const auto ordered = Adopted(all != nullptr ? KyBundleCopyLocalizationsForPreferences(all, nullptr) : nullptr);
    for (const KyTypeRef localization : ValuesOfArray(ordered)) {
        // The URL is released at the end of each round; a procedure that wants it for longer must
        // retain it. Localizations that lack the resource are passed over.
        const auto url = Adopted(KyBundleCopyResourceURLForLocalization(
            inBundle, inResourceName, inResourceType, nullptr, static_cast<KyStringRef>(localization)));
        if (url != nullptr && inProc(url, inRefcon))
            return;
    }
}

FwBrevRef PlexkitLoadPreferredLanguageBrev(KyStringRef inBrevName)
{
    FwBrevRef brev = nullptr;
    ForEachPreferredLocalizationDo(PlexkitGetBundle(), inBrevName, KYSTR("brev"), BrevProc, &brev);
    // Reached when no localization gave a usable file. The result code is not looked at, because a
    // null reference already tells the caller of failure.
    if (brev == nullptr)
        CreateBrevReferenceWithKyBundle(PlexkitGetBundle(), inBrevName, &brev);
    return brev;
}

KyStringRef PlexkitCopyPreferredLanguageString(KyStringRef inKey, KyStringRef inTableName)
{
    PX_REQUIRE(inTableName != NULL, nullptr, nullptr);
    static std::atomic<KyMutableDictionaryRef> sTables;
    const KyMutableDictionaryRef tables = KeptDictionary(sTables);
    // With nowhere to keep tables, the table is loaded for this one call, so the text is still
    // found, only more slowly.
    if (tables == nullptr)
        return CopyFromTable(LoadStringTable(PlexkitGetBundle(), inTableName), PlexkitGetBundle(), inKey, inTableName);
    if (!KyDictionaryContainsKey(tables, inTableName)) {
        // Only a table that was loaded is kept. A missing one is looked for again at each call,
        // and its texts come from the bundle's own lookup.
        if (const auto table = LoadStringTable(PlexkitGetBundle(), inTableName))
            KyDictionarySetValue(tables, inTableName, table);
    }
    return CopyFromTable(DictionaryValue<KyDictionaryRef>(tables, inTableName), PlexkitGetBundle(), inKey, inTableName);
}

KyStringRef PlexkitCopyPreferredLanguageStringFromBundle(
    KyBundleRef inBundle, KyStringRef inKey, KyStringRef inTableName)
{
    PX_REQUIRE(inTableName != NULL, nullptr, nullptr);
    // This only reports; the call goes on. Tables of other bundles are not kept, so each call
    // loads the table anew.
    PX_CHECK(inBundle != NULL && inBundle != PlexkitGetBundle());
    return CopyFromTable(LoadStringTable(inBundle, inTableName), inBundle, inKey, inTableName);
}

KyStringRef ToolboxString(KyStringRef inKey)
{
    static std::atomic<KyMutableDictionaryRef> sFetched;
    const KyMutableDictionaryRef fetched = KeptDictionary(sFetched);
    if (!KyDictionaryContainsKey(fetched, inKey)) {
        // A text that is missing from the table comes back as its key, so none means that memory ran short; it is
        // fetched again next time.
        const auto text = Adopted(PlexkitCopyPreferredLanguageString(inKey, KYSTR("Toolbox")));
        if (text == nullptr)
            return inKey;
        KyDictionarySetValue(fetched, inKey, text);
    }
    // The answer is borrowed from the dictionary, since the fetched reference was released at the
    // end of the block above. Callers must not release it. Where the key is returned instead, it
    // lives only as long as the caller's own reference to it.
    const KyStringRef kept = DictionaryValue<KyStringRef>(fetched, inKey);
    return kept != nullptr ? kept : inKey;
}
