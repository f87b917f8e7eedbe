// URLs, bundles, localisation and plug-ins.

#include "Foundation/FailingAllocations.h"
#include "Kybase/Fixtures.h"
#include "Kybase/UnicodeLibrary.h"
#include "Support/FreshProcess.h"
#include "Support/Growth.h"
#include "Support/ScopeGuard.h"
#include "Support/TestFolder.h"

#include <dlfcn.h>

namespace {

// Each fixture test lays out a bundle folder on disk, opens it through `Open` and checks what the
// toolbox finds there: localised texts, resources, package information or plug-in factories. Where
// the order of languages matters, the test sets it with `PreferLanguages` before it opens the
// bundle. The tests on short memory open the bundle first and let only the call under test run
// out, accepting a null answer but not a wrong or partial one. The URL tests at the top need no
// bundle and use plain files in the test folder.
class BundleTest : public testing::Test {
protected:
    Ref<KyBundleRef> Open() const { return Adopted(KyBundleCreate(nullptr, FileURL(fFolder, true))); }

    // The list is split at single spaces, so "it fr-CA de" becomes three entries, the most wanted
    // first. The value is set for any application, not for one bundle, so it outlives the
    // fixture's objects.
    static void PreferLanguages(const char* inList)
    {
        KyPreferencesSetAppValue(KYSTR("OrvelLanguages"),
            Adopted(KyStringCreateArrayBySeparatingStrings(nullptr, String(inList), KYSTR(" "))),
            kKyPreferencesAnyApplication);
    }

    /// Bundles are kept by their place for the process's life, so each run of a test has a folder of its own.
    static std::string FolderOfThisRun()
    {
        // Raised before use, so the first run gets 1. The test's name alone would not do: when one
        // process repeats a test, the bundle kept from the earlier run would answer for the new
        // files.
        static int sRuns = 0;
        return TestFolder() + "/My App " + testing::UnitTest::GetInstance()->current_test_info()->name() + " "
            + std::to_string(++sRuns) + ".bundle";
    }

    // Only a path is made here. The folder itself appears with the first `WriteFile`, which
    // creates the missing parents.
    const std::filesystem::path fFolder = FolderOfThisRun();
};

/// The bytes of a text in UTF-16 of one byte order, perhaps after a byte-order mark.
std::string UTF16File(std::u16string_view inText, bool inIsBigEndian, bool inWithMark = true)
{
    std::string bytes;
    // The mark is one more UTF-16 unit in front, so it takes the same byte order as the text: FE
    // FF in big-endian, FF FE in little-endian.
    for (const char16_t unit : std::u16string(inWithMark ? 1 : 0, 0xFEFF) + std::u16string(inText)) {
        const char high = static_cast<char>(unit >> CHAR_BIT);
        const char low = static_cast<char>(unit & 0xFF);
        // The two-character list keeps zero bytes, where a C string would end at them: 'Q' is 00
        // 51 in big-endian and 51 00 in little-endian.
        bytes += inIsBigEndian ? std::string { high, low } : std::string { low, high };
    }
    return bytes;
}

}

TEST(URLTest, PathsAreEscapedAndComeBackWhole)
{
    // The component holds characters that mean something in a URL. '#' must become %23 and '%'
    // must become %25, or the name would end early or be unescaped wrongly on the way back; 'é' is
    // escaped as its two UTF-8 bytes.
    const auto url =
        Adopted(KyURLCreateCopyAppendingPathComponent(nullptr, FileURL("/a b", true), KYSTR("é#1%.txt"), false));
    EXPECT_EQ(Text(KyURLGetString(url)), "file://localhost/a%20b/%C3%A9%231%25.txt");
    EXPECT_EQ(Taken(KyURLCopyFileSystemPath(url, kKyURLPOSIXPathStyle)), "/a b/é#1%.txt");
    // The relative text replaces the last component of the base, and ".." then climbs out of "/a
    // b/" to the root. The query stays.
    EXPECT_EQ(Taken(KyURLCreateWithString(nullptr, KYSTR("../c?q"), url)), "file://localhost/c?q");
    // A raw space is not escaped on the caller's behalf: the text is refused.
    EXPECT_EQ(KyURLCreateWithString(nullptr, KYSTR("a b"), nullptr), nullptr);
}

TEST(URLTest, ReadsOnlyLocalFilesThatExist)
{
    const std::string path = TestFolder() + "/file";
    WriteFile(path, "contents");
    // The row with %00 names the existing file up to an escaped zero byte. A path cut at that byte
    // would open the file, so the whole URL has to be refused.
    const struct {
        std::string url;
        SInt32 error;
    } cases[] = {
        { "file://" + path, noErr },
        { "file://" + path + "2", kKyURLResourceNotFoundError },
        { "file://" + path + "%00x", kKyURLUnknownSchemeError },
        { "http://host" + path, kKyURLUnknownSchemeError },
    };
    for (const auto& c : cases) {
        const auto url = Adopted(KyURLCreateWithString(nullptr, String(c.url), nullptr));
        Ref<KyDataRef> data;
        // Starts at 1, so a call that leaves the error untouched does not pass for a success.
        SInt32 error = 1;
        FSRef file;
        KyURLCreateDataAndPropertiesFromResource(nullptr, url, data.Out(), nullptr, nullptr, &error);
        EXPECT_EQ(error, c.error) << c.url;
        // In the failing rows no data may come back, so the comparison with the contents has to be
        // false there.
        EXPECT_EQ(KyEqual(data, Data("contents")), c.error == noErr);
        EXPECT_EQ(KyURLGetFSRef(url, &file), c.error == noErr);
    }
}

// A file read whose data memory could not hold answers a failure, never success without data.
TEST(URLTest, AReadThatMemoryCutsShortAnswersAFailure)
{
    const std::string path = TestFolder() + "/short-file";
    WriteFile(path, "contents");
    const auto url = Adopted(KyURLCreateWithString(nullptr, String("file://" + path), nullptr));
    constexpr std::size_t kMostAllocations = 200;
    SweepFailingAllocations("a file read", kMostAllocations, [&](FailingRun& inRun) {
        Ref<KyDataRef> data;
        SInt32 error = 1;
        // Only the read runs inside `During`. The expectations below allocate too, and stay
        // outside it.
        const Boolean read = inRun.During([&] {
            return KyURLCreateDataAndPropertiesFromResource(nullptr, url, data.Out(), nullptr, nullptr, &error);
        });
        // The returned flag and the error must agree in each run, whichever allocation was
        // refused.
        EXPECT_EQ(read, error == noErr) << "after " << inRun.Allowed() << " allocations";
        if (read) {
            EXPECT_TRUE(KyEqual(data, Data("contents"))) << "after " << inRun.Allowed() << " allocations";
        }
        return read != 0;
    });
}

TEST_F(BundleTest, TheToolboxFindsItsOwnBundle)
{
    EXPECT_EQ(Text(KyBundleGetIdentifier(KyBundleGetBundleWithIdentifier(KYSTR("orvel.Plexa")))), "orvel.Plexa");
}

// The main bundle is found once per process.
TEST_F(BundleTest, TheMainBundleGivesItsInformationAndLanguage)
{
    // The process that goes on from here has not yet looked for its main bundle, so the variable
    // set below still counts.
    if (RanInFreshProcess())
        return;
    WriteFile(fFolder / "Info.xml",
        "<dict><key>KyBundleIdentifier</key><string>test.App</string><key>KyBundleVersion</key><string>12.3.4</"
        "string><key>KyBundleSignature</key><string>test</string></dict>");
    WriteFile(fFolder / "German.lang/Localizable.strings", "");
    // Has to be set before the first call that looks for the main bundle, since the answer is
    // kept.
    setenv("PLEXA_MAIN_BUNDLE", fFolder.c_str(), true);
    // This compares pointers: opening the folder again gives the very object that the identifier
    // finds.
    EXPECT_EQ(KyBundleGetBundleWithIdentifier(KYSTR("test.App")), Open().Get());
    UInt32 creator = 0;
    KyBundleGetPackageInfo(KyBundleGetMainBundle(), nullptr, &creator);
    EXPECT_EQ(creator, OSType('test'));
    // -1 shows whether the call wrote a code at all. The bundle's one localisation is German.lang,
    // which lies directly in the folder and has a language's name rather than a code.
    SInt32 language = -1;
    _KyBundleGetLanguageAndRegionCodes(&language, nullptr);
    EXPECT_EQ(language, 2);
}

TEST_F(BundleTest, LocalisationsAreTriedInTheUsersOrder)
{
    WriteFile(fFolder / "Resources/en.lang/Localizable.strings", R"("Quit" = "Quit";)");
    WriteFile(fFolder / "Resources/en.lang/Only.txt", "");
    WriteFile(fFolder / "Resources/de.lang/Localizable.strings", R"("Quit" = "Beenden";)");
    WriteFile(fFolder / "Resources/fr.lang/Localizable.strings",
        R"(/* A menu item. */ "Quit" = "\"Arrêt\"\u2026"; // Short.)");
    WriteFile(fFolder / "Resources/ja.lang/Localizable.strings", "");
    PreferLanguages("it fr-CA de");
    const auto bundle = Open();

    // "it" has no folder and drops out, "fr-CA" is served by fr, and de follows. "en" comes last
    // although the user did not name it, while ja is left out.
    EXPECT_EQ(Taken(KyBundleCopyPreferredLocalizationsFromArray(Adopted(KyBundleCopyBundleLocalizations(bundle)))),
        "(fr, de, en)");
    EXPECT_EQ(Taken(KyBundleCopyLocalizedString(bundle, KYSTR("Quit"), nullptr, nullptr)), "\"Arrêt\"…");
    // A key that the table lacks gives the caller's default; the next line, with no default and no
    // such table, gives the key itself.
    EXPECT_EQ(Taken(KyBundleCopyLocalizedString(bundle, KYSTR("Hide"), KYSTR("Given"), nullptr)), "Given");
    EXPECT_EQ(Taken(KyBundleCopyLocalizedString(bundle, KYSTR("Quit"), nullptr, KYSTR("Missing"))), "Quit");
    // Only en.lang has this file, so the search has to pass over fr and de. When fr is named
    // outright, as below, nothing else is tried and the answer is null.
    EXPECT_TRUE(
        Taken(KyBundleCopyResourceURL(bundle, KYSTR("Only"), KYSTR("txt"), nullptr)).ends_with("/en.lang/Only.txt"));
    EXPECT_EQ(
        KyBundleCopyResourceURLForLocalization(bundle, KYSTR("Only"), KYSTR("txt"), nullptr, KYSTR("fr")), nullptr);
}

// Each case is a table of its own, since the bundle keeps each table it has read; a malformed one gives the key.
TEST_F(BundleTest, AStringsFileIsReadInEachOfItsFormsAndAMalformedOneGivesTheKey)
{
    const struct {
        std::string contents;
        std::string expected;
    } cases[] = {
        { "\xEF\xBB\xBF/* A menu item. */ \"Quit\" = \"Arr\\u00EAt\\x21\\101\"; // Short.", "Arrêt!A" },
        { UTF16File(u"\"Quit\" = \"Arr\u00EAt\";", true), "Arrêt" },
        { UTF16File(u"\"Quit\" = \"Arr\u00EAt\";", false), "Arrêt" },
        // Without a mark, UTF-16 is big-endian, even where its bytes would be valid UTF-8.
        { UTF16File(u"\"Quit\" = \"Beenden\";", true, false), "Beenden" },
        { "<dict><key>Quit</key><string>Beenden</string></dict>", "Beenden" },
        { R"("Quit" = "Beenden")", "Quit" },
        { R"("Quit" = "Beenden"; "Hide")", "Quit" },
        // Escapes that stand for no character, which the text would otherwise lose whole.
        { R"("Quit" = "Arr\u00E";)", "Quit" },
        { R"("Quit" = "Arr\x";)", "Quit" },
        { R"("Quit" = "Arr\U0001F6";)", "Quit" },
        { R"("Quit" = "\x{110000}";)", "Quit" },
        { R"("Quit" = "";)", "" },
    };
    // A row's index names its table, here and in the loop below, so both loops must build the name
    // alike.
    for (size_t index = 0; index < std::size(cases); ++index)
        WriteFile(fFolder / ("Table" + std::to_string(index) + ".strings"), cases[index].contents);
    const auto bundle = Open();
    for (size_t index = 0; index < std::size(cases); ++index) {
        const std::string table = "Table" + std::to_string(index);
        EXPECT_EQ(
            Taken(KyBundleCopyLocalizedString(bundle, KYSTR("Quit"), nullptr, String(table))), cases[index].expected)
            << cases[index].contents;
    }
}

TEST_F(BundleTest, ATableThatMemoryCutShortIsReadAgainAndItsTextsAreNeverTheirKeys)
{
    // The two languages differ in their text for "Quit", so a lookup that fell back to French when
    // memory ran short would show as plainly as one that gave the key.
    WriteFile(fFolder / "Resources/de.lang/Localizable.strings", R"("Quit" = "Beenden"; "Hide" = "Ausblenden";)");
    WriteFile(fFolder / "Resources/fr.lang/Localizable.strings", R"("Quit" = "Quitter";)");
    PreferLanguages("de");
    // One bundle serves the whole sweep. If a run left a half-read table behind in it, a later run
    // or the checks after the sweep would meet it.
    const auto bundle = Open();
    // A process that cannot load the Unicode library ends: it is loaded before memory runs short.
    ASSERT_NE(Kybase::Unicode::uloc_getDefault(), nullptr);
    constexpr std::size_t kMostAllocations = 2000;
    SweepFailingAllocations("a localised text", kMostAllocations, [&](FailingRun& inRun) {
        const auto text =
            Adopted(inRun.During([&] { return KyBundleCopyLocalizedString(bundle, KYSTR("Quit"), nullptr, nullptr); }));
        if (text != nullptr) {
            EXPECT_EQ(Text(text), "Beenden") << "after " << inRun.Allowed() << " allocations";
        }
    });
    // With memory back, both entries must be there. "Hide" is the second one, so a table kept
    // after its first pair would fail on it.
    EXPECT_EQ(Taken(KyBundleCopyLocalizedString(bundle, KYSTR("Quit"), nullptr, nullptr)), "Beenden");
    EXPECT_EQ(Taken(KyBundleCopyLocalizedString(bundle, KYSTR("Hide"), nullptr, nullptr)), "Ausblenden");
}

// The environment's languages standing for the user's choice would have a table read in them, and kept.
TEST_F(BundleTest, ThePreferredLanguagesAreTheUsersOrNoneWhereMemoryRunsShort)
{
    // The preference says fr and the environment de, so the answer shows which of the two it came
    // from.
    PreferLanguages("fr");
    const char* const given = std::getenv("LANGUAGE");
    // Copied into a string, since the pointer from `getenv` may no longer hold the old value once
    // `setenv` has run.
    const std::optional<std::string> before = given != nullptr ? std::optional<std::string>(given) : std::nullopt;
    setenv("LANGUAGE", "de", true);
    // Runs on each way out, also when the assertion below returns early. A variable that was not
    // set before is removed, not left empty.
    const ScopeExit restore([&] { before ? setenv("LANGUAGE", before->c_str(), true) : unsetenv("LANGUAGE"); });
    ASSERT_NE(Kybase::Unicode::uloc_getDefault(), nullptr);
    constexpr std::size_t kMostAllocations = 200;
    // With a single refusal the allocations after it succeed, so code that turns to another source
    // after a failure gets the memory to do so. Both kinds are swept.
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        SweepFailingAllocations(
            "the preferred languages", kMostAllocations,
            [&](FailingRun& inRun) {
                const auto languages = Adopted(inRun.During(KyLocaleCopyPreferredLanguages));
                if (languages != nullptr) {
                    EXPECT_EQ(Text(KyArrayGetValueAtIndex(languages, 0)), "fr") << "after " << inRun.Allowed();
                }
            },
            failures);
    }
}

// Each lookup reads a table of its own name, a link to the file, since the bundle keeps each table it has read.
TEST_F(BundleTest, AStringsFileIsReadInTimeAndMemoryLinearInItsLength)
{
    constexpr int kEntries = 2'000;
    const auto tableOf = [](int inEntries) {
        std::string text;
        for (int entry = 0; entry < inEntries; ++entry)
            text += "/* Item " + std::to_string(entry) + ". */ \"Key " + std::to_string(entry) + "\" = \"Text\\u2026 "
                + std::to_string(entry) + "\";\n";
        return text;
    };
    // The real files lie in a folder of their own and without the suffix; lookups reach them
    // through the links made below.
    WriteFile(fFolder / "Tables/Small", tableOf(kEntries));
    WriteFile(fFolder / "Tables/Large", tableOf(kEntries * int(kTenTimes)));
    const auto bundle = Open();
    int lookups = 0;
    const auto lookUp = [&](const char* inFile, int inEntries) {
        // The file's name and the count are captured by value because the returned function runs
        // after `lookUp` has ended. The counter, the bundle and the fixture outlive it and can be
        // referred to.
        return [&, inFile, inEntries] {
            const std::string table = "Table" + std::to_string(++lookups);
            std::filesystem::create_symlink(fFolder / "Tables" / inFile, fFolder / (table + ".strings"));
            // The last key, "Key 1999" in the small file, is found only if the whole file has been
            // read.
            const std::string last = "Key " + std::to_string(inEntries - 1);
            ASSERT_EQ(Taken(KyBundleCopyLocalizedString(bundle, String(last), nullptr, String(table))),
                "Text… " + std::to_string(inEntries - 1));
        };
    };
    ExpectLinearGrowth(
        GrowthOf(lookUp("Small", kEntries), lookUp("Large", kEntries * int(kTenTimes))), "a strings file");
}

TEST_F(BundleTest, ResourcesOfATypeAreListedOutsideTheLocalisationsFirst)
{
    // "a.layout" exists both outside the localisations and in fr.lang, and b is written before a,
    // so neither a repeated name nor the order of writing can pass unnoticed.
    for (const char* file :
        { "Resources/b.layout", "Resources/a.layout", "Resources/a.txt", "Resources/de.lang/c.layout",
            "Resources/fr.lang/d.layout", "Resources/fr.lang/a.layout", "Resources/Sub/e.layout" })
        WriteFile(fFolder / file, "");
    // A folder with a matching suffix, which must not be listed as a resource.
    std::filesystem::create_directories(fFolder / "Resources/folder.layout");
    PreferLanguages("fr de");
    const auto bundle = Open();
    std::vector<std::string> names;
    const auto urls = Adopted(KyBundleCopyResourceURLsOfType(bundle, KYSTR("layout"), nullptr));
    for (KyIndex i = 0; i < KyArrayGetCount(urls); ++i)
        names.push_back(
            std::filesystem::path(Taken(KyURLCopyFileSystemPath(
                                      static_cast<KyURLRef>(KyArrayGetValueAtIndex(urls, i)), kKyURLPOSIXPathStyle)))
                .lexically_relative(fFolder / "Resources"));
    // The files outside come first, sorted by name, then fr before de as the user prefers. The
    // French a.layout is hidden by the one outside, and Sub is not entered unless it is named.
    EXPECT_EQ(names, (std::vector<std::string> { "a.layout", "b.layout", "fr.lang/d.layout", "de.lang/c.layout" }));
    // The type may carry its dot, and naming the subfolder lists that folder's one file.
    EXPECT_EQ(KyArrayGetCount(Adopted(KyBundleCopyResourceURLsOfType(bundle, KYSTR(".layout"), KYSTR("Sub")))), 1);
    EXPECT_EQ(KyArrayGetCount(Adopted(KyBundleCopyResourceURLsOfType(bundle, KYSTR("layout"), KYSTR("..")))), 0);
}

// A list that memory cut short is no list: a caller would take it for all the resources there are.
TEST_F(BundleTest, ResourcesOfATypeAreListedWholeOrNotAtAll)
{
    constexpr int kFiles = 40;
    for (int file = 0; file < kFiles; ++file)
        WriteFile(fFolder / ("Resources/" + std::to_string(file) + ".layout"), "");
    const auto bundle = Open();
    constexpr std::size_t kMostAllocations = 2000;
    // A single refusal, for the allocations after it would refuse the next address anyway.
    SweepFailingAllocations(
        "a list of resources", kMostAllocations,
        [&](FailingRun& inRun) {
            const auto urls =
                Adopted(inRun.During([&] { return KyBundleCopyResourceURLsOfType(bundle, KYSTR("layout"), nullptr); }));
            // Null is an honest answer here. Any list that does come back must hold all forty
            // files.
            if (urls != nullptr) {
                EXPECT_EQ(KyArrayGetCount(urls), kFiles) << "after " << inRun.Allowed() << " allocations";
            }
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(BundleTest, AResourceNameCannotLeaveTheBundle)
{
    WriteFile(fFolder / "Inside", "");
    WriteFile(TestFolder() + "/Outside", "");
    // Shows that a plain name without a type is found, so the null answers below come from the
    // paths and not from the way of asking.
    EXPECT_NE(Adopted(KyBundleCopyResourceURL(Open(), KYSTR("Inside"), nullptr, nullptr)), nullptr);
    // The bundle lies directly in the test folder, so this path would lead exactly to the file
    // written above. The next line tries the same file by its absolute path.
    EXPECT_EQ(KyBundleCopyResourceURL(Open(), KYSTR("../Outside"), nullptr, nullptr), nullptr);
    EXPECT_EQ(KyBundleCopyResourceURL(Open(), String(TestFolder() + "/Outside"), nullptr, nullptr), nullptr);
}

// The platform library stands in for the plug-in's code: KyUUIDCreateString has a factory's signature.
TEST_F(BundleTest, APlugInsFactoryIsFoundByTypeAndCalled)
{
    const std::string type = "00000000-0000-0000-0000-0000000000AA";
    const std::string factory = "00000000-0000-0000-0000-0000000000bb";
    WriteFile(fFolder / "Info.xml",
        "<dict><key>KyBundleExecutable</key><string>Code</string><key>KyPlugInTypes</key><dict><key>" + type
            + "</key><array><string>" + factory + "</string></array></dict><key>KyPlugInFactories</key><dict><key>"
            + factory + "</key><string>KyUUIDCreateString</string></dict></dict>");
    Dl_info library = {};
    // The address of a constant of the platform library leads to the file that the library was
    // loaded from.
    ASSERT_NE(dladdr(kKyBooleanTrue, &library), 0);
    // The path is made absolute because a link's relative target would be looked up from the
    // bundle's folder, not from the working directory.
    std::filesystem::create_symlink(std::filesystem::absolute(library.dli_fname), fFolder / "Code");

    const auto wanted = Adopted(KyUUIDCreateFromString(nullptr, String(type)));
    const auto factories = Adopted(
        KyPlugInFindFactoriesForPlugInTypeInPlugIn(wanted, Adopted(KyPlugInCreate(nullptr, FileURL(fFolder, true)))));
    ASSERT_EQ(KyArrayGetCount(factories), 1);
    // The factory is called with an allocator and the wanted type, which `KyUUIDCreateString`
    // takes as the identifier to write out. The "instance" is therefore a string with the type's
    // text, and the AA in it is in capitals because that function writes capitals.
    EXPECT_EQ(
        Taken(KyPlugInInstanceCreate(nullptr, static_cast<KyUUIDRef>(KyArrayGetValueAtIndex(factories, 0)), wanted)),
        type);
    // The type's identifier is not registered as a factory, so there is nothing to call.
    EXPECT_EQ(KyPlugInInstanceCreate(nullptr, wanted, wanted), nullptr);
    EXPECT_EQ(KyPlugInCreate(nullptr, FileURL(TestFolder(), true)), nullptr);
}
