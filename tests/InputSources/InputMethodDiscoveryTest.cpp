// Input methods registered as text-service components join the input-source cache with the modes that their
// bundles declare, and a block that no longer matches the installed ones is rebuilt.

#include "InputSources/InputMethodDiscovery.h"
#include "Foundation/FailingAllocations.h"
#include "InputServices/FakeInputMethods.h"
#include "InputSources/InputSourceCache.h"
#include "InputSources/InputSourcePrefs.h"
#include "InputSources/InputSources.h"
#include "InputSources/InputSourcesPrivate.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "Support/TestFolder.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/Icons.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyURL.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Platform/Scripts.h>
#include <Plexa/InputSources.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <tuple>

namespace {

constexpr std::size_t kMostComparisonAllocations = 4096;

/// The bundle of the keyboard input method that comes with the library.
#define kOwnInputMethodID KYSTR("orvel.FullWidthInputIM")

/// The sources of one kind, in list order.
/// Every installed source of the kind, enabled or not: the list starts with the enabled ones alone.
std::vector<Ref<TSMInputSourceRef>> SourcesOfKind(KyStringRef inKind)
{
    TSMUnrestrictInputSourceAccess();
    std::vector<Ref<TSMInputSourceRef>> sources;
    KyIndex count = 0;
    EXPECT_EQ(TSMGetInputSourceCount(&count), noErr);
    for (KyIndex i = 0; i < count; ++i) {
        TSMInputSourceRef source = nullptr;
        if (TSMCreateInputSourceRefForIndex(i, &source) != noErr)
            continue;
        auto owned = Adopted(source);
        const auto kind = KyCast<KyStringRef>(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyKind));
        if (kind != nullptr && KyEqual(kind, inKind))
            sources.push_back(owned);
    }
    return sources;
}

}

TEST(InputMethodDiscoveryTest, AnInputMethodAndItsDeclaredModesJoinTheCache)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    const Component kana = RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana",
        { { "orvel.inputmethod.Japanese.Hiragana" }, { "orvel.inputmethod.Japanese.Katakana", false } });
    RegisterFakeInputMethod("Palette", 'cplt', smRoman, "orvel.test.palette");
    RegisterFakeInputMethod("No bundle", kKeyboardInputMethodClass, smRoman);
    RegisterFakeInputMethod("Unflagged", kKeyboardInputMethodClass, smRoman, "orvel.test.unflagged", {}, 0);

    // The test's keyboard input method comes before the library's own.
    const auto methods = SourcesOfKind(kTSMInputSourceKindKeyboardInputMethod);
    ASSERT_EQ(methods.size(), 2u);
    EXPECT_TRUE(KyEqual(TSMGetInputSourceProperty(methods[1], kTSMInputSourcePropertyBundleID), kOwnInputMethodID));
    EXPECT_EQ(NumberValue<SInt32>(TSMGetInputSourceProperty(methods[0], kTSMInputSourcePropertyIdentifier)),
        SInt32(GetComponentID(kana)));
    EXPECT_TRUE(
        KyEqual(TSMGetInputSourceProperty(methods[0], kTSMInputSourcePropertyBundleID), KYSTR("orvel.test.kana")));
    EXPECT_NE(TSMGetInputSourceProperty(methods[0], kTSMInputSourcePropertyBundleRef), nullptr);
    // The test's palette and the library's own two.
    EXPECT_EQ(SourcesOfKind(kTSMInputSourceKindNonKeyboardInputMethod).size(), 3u);
    const auto modes = SourcesOfKind(kTSMInputSourceKindKeyboardInputMode);
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_TRUE(islcCanLoadInputMethodFromBundleID(KYSTR("orvel.test.kana"), 0));
    EXPECT_FALSE(islcCanLoadInputMethodFromBundleID(KYSTR("orvel.test.unflagged"), 0));
}

TEST(InputMethodDiscoveryTest, InstallingAnInputMethodRebuildsTheBlockAndNamesItAsNew)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    ASSERT_NE(GetInputSourceCacheHeader(), nullptr);
    const auto before = Adopted(ConvertInputSourceCacheArraytoKyType(GetInputSourceCacheHeader()));

    const Component kana = RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana",
        { { "orvel.inputmethod.Japanese.Hiragana" } });
    CacheCompareContext context;
    EXPECT_TRUE(DiffComponentMgrAndInpSrcCache(before, context));
    ASSERT_NE(context.newComponentArray, nullptr);
    EXPECT_TRUE(KyEqual(KyArrayGetValueAtIndex(context.newComponentArray, 0), KYSTR("orvel.test.kana")));

    InvalidateInputSourceCacheArray();
    ASSERT_NE(GetInputSourceCacheArray(nullptr), nullptr);
    ASSERT_NE(GetNewComponentArray(), nullptr);
    const auto after = Adopted(ConvertInputSourceCacheArraytoKyType(GetInputSourceCacheHeader()));
    EXPECT_EQ(KyArrayGetCount(after), KyArrayGetCount(before) + 2);

    // The block now matches; removing the input method is a difference with nothing new.
    CacheCompareContext same;
    EXPECT_FALSE(DiffComponentMgrAndInpSrcCache(after, same));
    EXPECT_FALSE(DiffInputModesAndInpSrcCache(after, same));
    ASSERT_EQ(UnregisterComponent(kana), noErr);
    CacheCompareContext removed;
    EXPECT_TRUE(DiffComponentMgrAndInpSrcCache(after, removed));
    EXPECT_EQ(removed.newComponentArray, nullptr);
}

/// A process of the bundle identifier given, and whether it compares the installed input methods with the cache.
class InputMethodComparisonTest : public testing::TestWithParam<std::pair<const char*, bool>> { };

TEST_P(InputMethodComparisonTest, OnlyTheSystemsOwnProcessesAndCommandLineOnesLookForNewInputMethods)
{
    // The process's bundle identifier and its input-source table are found once.
    if (RanInFreshProcess())
        return;
    const auto [identifier, compares] = GetParam();
    if (*identifier != '\0') {
        const std::filesystem::path folder = std::filesystem::path(TestFolder()) / "Process.app";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Info.xml")
            << "<dict><key>KyBundleIdentifier</key><string>" << identifier << "</string></dict>";
        setenv("PLEXA_MAIN_BUNDLE", folder.c_str(), true);
    }
    ASSERT_NE(GetInputSourceCacheArray(nullptr), nullptr);
    const auto before = Adopted(ConvertInputSourceCacheArraytoKyType(GetInputSourceCacheHeader()));

    RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana",
        { { "orvel.inputmethod.Japanese.Hiragana" } });
    InvalidateInputSourceCacheArray();
    ASSERT_NE(GetInputSourceCacheArray(nullptr), nullptr);
    const auto after = Adopted(ConvertInputSourceCacheArraytoKyType(GetInputSourceCacheHeader()));
    EXPECT_EQ(KyArrayGetCount(after), KyArrayGetCount(before) + (compares ? 2 : 0)) << identifier;
    EXPECT_EQ(GetNewComponentArray() != nullptr, compares) << identifier;
}

INSTANTIATE_TEST_SUITE_P(Processes, InputMethodComparisonTest,
    testing::Values(std::pair { "orvel.tillo", true }, std::pair { "orvel.login", true },
        std::pair { "orvel.authenticator", true }, std::pair { "", true }, std::pair { "test.Ordinary", false }));

// An entry of an input method or mode answers its kind, its bundle identifier and, for a mode, its name; an input
// method's identifier is its component's while that is installed, and none once it is not.
TEST(InputMethodDiscoveryTest, AnInputMethodEntryIsIdentifiedByItsComponentOnlyWhileThatIsInstalled)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    const Component kana = RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana",
        { { "orvel.inputmethod.Japanese.Hiragana" } });
    const auto indexOf = [](KyStringRef inKind, KyStringRef inBundleID) {
        for (SInt32 index = 0; index < islcGetInputSourceCountInCache(); ++index) {
            const auto bundleID = Adopted(islcCreateBundleIDFromCacheElem(index));
            if (KyEqual(Adopted(islcCreateInputKindFromCacheElem(index)), inKind)
                && (inBundleID == nullptr || (bundleID != nullptr && KyEqual(bundleID, inBundleID))))
                return index;
        }
        return SInt32 { -1 };
    };
    const SInt32 layout = indexOf(kTSMInputSourceKindKeyboardLayout, nullptr);
    const SInt32 method = indexOf(kTSMInputSourceKindKeyboardInputMethod, KYSTR("orvel.test.kana"));
    const SInt32 mode = indexOf(kTSMInputSourceKindKeyboardInputMode, KYSTR("orvel.test.kana"));
    ASSERT_GE(layout, 0);
    ASSERT_GE(method, 0);
    ASSERT_GE(mode, 0);
    EXPECT_EQ(Adopted(islcCreateBundleIDFromCacheElem(layout)), nullptr) << "a layout has no bundle";
    EXPECT_EQ(Adopted(islcCreateInputModeFromCacheElem(method)), nullptr) << "an input method is no mode";
    EXPECT_TRUE(KyEqual(Adopted(islcCreateInputModeFromCacheElem(mode)), KYSTR("orvel.inputmethod.Japanese.Hiragana")));

    SInt32 identifier = -1;
    EXPECT_TRUE(islcGetIdentifierFromCacheElem(method, &identifier));
    EXPECT_EQ(identifier, SInt32(GetComponentID(kana)));
    ASSERT_EQ(UnregisterComponent(kana), noErr);
    identifier = -1;
    EXPECT_FALSE(islcGetIdentifierFromCacheElem(method, &identifier));
    EXPECT_EQ(identifier, 0);
}

TEST(InputMethodDiscoveryTest, AModeGainedInTheInputMethodsPreferencesIsADifference)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana", { { "orvel.a" } });
    const auto block = Adopted(ConvertInputSourceCacheArraytoKyType(GetInputSourceCacheHeader()));
    CacheCompareContext matching;
    ASSERT_FALSE(DiffComponentMgrAndInpSrcCache(block, matching));
    EXPECT_FALSE(DiffInputModesAndInpSrcCache(block, matching));

    auto list = MakeMutableDictionary();
    KyDictionarySetValue(list, KYSTR("orvel.a"), MakeMutableDictionary());
    KyDictionarySetValue(list, KYSTR("orvel.b"), MakeMutableDictionary());
    auto declaration = MakeMutableDictionary();
    KyDictionarySetValue(declaration, KYSTR("tsInputModeListKey"), list);
    KyPreferencesSetValue(KYSTR("ComponentInputModeDict"), declaration, KYSTR("orvel.test.kana"), kKyPreferencesAnyUser,
        kKyPreferencesCurrentHost);
    CacheCompareContext gained;
    ASSERT_FALSE(DiffComponentMgrAndInpSrcCache(block, gained));
    EXPECT_TRUE(DiffInputModesAndInpSrcCache(block, gained));
}

TEST(InputMethodDiscoveryTest, AComparisonThatMemoryRunsShortOfFindsNoDifferenceAndNothingNewToEnable)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana", { { "orvel.a" } });
    // The block from before another input method was installed: the answer is a difference that names it as new.
    const auto older = Adopted(ConvertInputSourceCacheArraytoKyType(GetInputSourceCacheHeader()));
    RegisterFakeInputMethod("Hangul", kKeyboardInputMethodClass, smKorean, "orvel.test.hangul");
    InvalidateInputSourceCacheArray();
    ASSERT_NE(GetInputSourceCacheArray(nullptr), nullptr);
    const auto current = Adopted(ConvertInputSourceCacheArraytoKyType(GetInputSourceCacheHeader()));
    ASSERT_EQ(KyArrayGetCount(current), KyArrayGetCount(older) + 1);

    // Memory that stays short ends each comparison, which then finds no difference; a shortage that passes after one
    // refusal may skip an input method whose identifier could not be read. Neither names an input method to enable
    // that the block has.
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        SweepFailingAllocations(
            "the comparisons", kMostComparisonAllocations,
            [&](FailingRun& ioRun) {
                CacheCompareContext same;
                CacheCompareContext added;
                const auto [sameDiffers, modesDiffer, addedDiffers] = ioRun.During([&] {
                    const bool components = DiffComponentMgrAndInpSrcCache(current, same);
                    return std::tuple { components, components || DiffInputModesAndInpSrcCache(current, same),
                        DiffComponentMgrAndInpSrcCache(older, added) };
                });
                if (failures == FailingAllocations::Failures::kAll) {
                    EXPECT_FALSE(sameDiffers) << "after " << ioRun.Allowed();
                    EXPECT_FALSE(modesDiffer) << "after " << ioRun.Allowed();
                }
                EXPECT_EQ(same.newComponentArray, nullptr) << "after " << ioRun.Allowed();
                if (added.newComponentArray != nullptr) {
                    EXPECT_TRUE(addedDiffers) << "after " << ioRun.Allowed();
                    ASSERT_EQ(KyArrayGetCount(added.newComponentArray), 1) << "after " << ioRun.Allowed();
                    EXPECT_TRUE(KyEqual(KyArrayGetValueAtIndex(added.newComponentArray, 0), KYSTR("orvel.test.hangul")))
                        << "after " << ioRun.Allowed();
                }
            },
            failures);
    }
}

// The table that the comparison reads is made whole or not at all: one that memory ran short for lacks the input
// methods at its end, which would be taken for new ones to enable.
TEST(InputMethodDiscoveryTest, ATableThatMemoryRunsShortOfNamesNoInputMethodAsNew)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana", { { "orvel.a" } });
    RegisterFakeInputMethod("Hangul", kKeyboardInputMethodClass, smKorean, "orvel.test.hangul");
    ASSERT_NE(GetInputSourceCacheArray(nullptr), nullptr);
    ReleaseNewComponentArray();

    SweepFailingAllocations(
        "reading the table", kMostComparisonAllocations,
        [&](FailingRun& ioRun) {
            InvalidateInputSourceCacheArray();
            // The C++ allocator throws, which the interface answers as memory full.
            ioRun.During([] {
                try {
                    return GetInputSourceCacheArray(nullptr) != nullptr;
                } catch (const std::bad_alloc&) {
                    return false;
                }
            });
            EXPECT_EQ(GetNewComponentArray(), nullptr) << "after " << ioRun.Allowed();
            ReleaseNewComponentArray();
        },
        FailingAllocations::Failures::kOne);
}

TEST(InputMethodDiscoveryTest, ABuildThatMemoryRunsShortOfKeepsTheEntriesItMade)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana", { { "orvel.a" } });
    RegisterFakeInputMethod("Palette", 'cplt', smRoman, "orvel.test.palette");
    CacheBuildContext whole;
    BuildInputMethodInfoForCache(whole);
    BuildInputModeInfoForCache(whole);

    SweepFailingAllocations("the build", kMostComparisonAllocations, [&](FailingRun& ioRun) {
        CacheBuildContext context;
        ioRun.During([&] {
            BuildInputMethodInfoForCache(context);
            BuildInputModeInfoForCache(context);
        });
        for (const KyTypeRef entry : ValuesOfArray(context.inputSourceArray))
            EXPECT_TRUE(KyArrayContainsValue(whole.inputSourceArray, WholeRange(whole.inputSourceArray.Get()), entry))
                << "after " << ioRun.Allowed();
    });
}

// An input method whose file gives no URL still joins a build, without modes, and is skipped by a comparison; both
// say so.
TEST(InputMethodDiscoveryTest, AnInputMethodWhoseLocationCannotBeMadeIsReported)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana", { { "orvel.a" } });
    const auto current = Adopted(ConvertInputSourceCacheArraytoKyType(GetInputSourceCacheHeader()));
    CacheBuildContext whole;
    BuildInputMethodInfoForCache(whole);

    bool built = false;
    SweepFailingAllocations(
        "the build", kMostComparisonAllocations,
        [&](FailingRun& ioRun) {
            CacheBuildContext context;
            ioRun.Watch("Plexa: inURL != NULL");
            ioRun.During([&] { BuildInputMethodInfoForCache(context); });
            if (!ioRun.WatchedWasReported())
                return;
            built = true;
            EXPECT_TRUE(KyEqual(context.inputSourceArray, whole.inputSourceArray)) << "after " << ioRun.Allowed();
            EXPECT_TRUE(context.modeSavvyInputMethods.empty()) << "after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
    EXPECT_TRUE(built) << "no build went on without the input method's location";

    bool compared = false;
    SweepFailingAllocations(
        "the comparison", kMostComparisonAllocations,
        [&](FailingRun& ioRun) {
            CacheCompareContext context;
            ioRun.Watch("Plexa: url != NULL");
            ioRun.During([&] { return DiffComponentMgrAndInpSrcCache(current, context); });
            compared = compared || ioRun.WatchedWasReported();
        },
        FailingAllocations::Failures::kOne);
    EXPECT_TRUE(compared) << "no comparison skipped the input method without its location";
}

TEST(InputMethodDiscoveryTest, AnInputMethodsVisibleModesComeInItsOwnOrder)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    const std::vector<FakeMode> modes { { "orvel.a" }, { "orvel.b", false }, { "orvel.hidden", true, false },
        { "orvel.c" } };
    RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana", modes);
    auto list = MakeMutableDictionary();
    for (const FakeMode& mode : modes) {
        auto description = MakeMutableDictionary();
        KyDictionarySetValue(description, KYSTR("tsInputModeIsVisibleKey"), BooleanObject(mode.isVisible));
        KyDictionarySetValue(list, MakeString(mode.name), description);
    }
    auto order = MakeMutableArray();
    for (const char* name : { "orvel.b", "orvel.hidden", "orvel.a" })
        KyArrayAppendValue(order, MakeString(name));
    auto declaration = MakeMutableDictionary();
    KyDictionarySetValue(declaration, KYSTR("tsInputModeListKey"), list);
    KyDictionarySetValue(declaration, KYSTR("tsVisibleInputModeOrderedArrayKey"), order);
    KyPreferencesSetValue(KYSTR("ComponentInputModeDict"), declaration, KYSTR("orvel.test.kana"), kKyPreferencesAnyUser,
        kKyPreferencesCurrentHost);

    const auto methods = SourcesOfKind(kTSMInputSourceKindKeyboardInputMethod);
    ASSERT_EQ(methods.size(), 2u) << "the test's and the library's own";
    const auto ordered = Adopted(_CreateInputModeArrayForInputMethodInUIOrder(methods[0]));
    ASSERT_NE(ordered, nullptr);
    std::vector<std::string> names;
    for (const KyTypeRef value : ValuesOfArray(ordered))
        names.push_back(ToStdString(KyCast<KyStringRef>(TSMGetInputSourceProperty(
            static_cast<TSMInputSourceRef>(const_cast<void*>(value)), kTSMInputSourcePropertyInputMode))));
    // Disabled modes count, invisible ones do not, and a mode the order leaves out comes last.
    EXPECT_EQ(names, (std::vector<std::string> { "orvel.b", "orvel.a", "orvel.c" }));

    const auto layouts = SourcesOfKind(kTSMInputSourceKindKeyboardLayout);
    ASSERT_FALSE(layouts.empty());
    EXPECT_EQ(_CreateInputModeArrayForInputMethodInUIOrder(layouts[0]), nullptr);
}

TEST(InputMethodDiscoveryTest, AnInputModeIsFoundOnceAmongTheEnabledSources)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    RegisterFakeInputMethod(
        "Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana", { { "orvel.a" }, { "orvel.b" } });
    auto enabled = MakeMutableArray();
    for (const KyStringRef mode : { static_cast<KyStringRef>(nullptr), KYSTR("orvel.a") })
        KyArrayAppendValue(enabled,
            Adopted(islCreateInputSourcePrefsDescriptor_Compatibility('inpm', KYSTR("orvel.test.kana"), mode)));
    KyPreferencesSetValue(kOrvelEnabledInputSourcesKey, enabled, PlexkitGetBundleIDName(), kKyPreferencesCurrentUser,
        kKyPreferencesCurrentHost);

    const auto found = Adopted(_TSMCreateInputSourcesForInputMode(KYSTR("orvel.a")));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(KyArrayGetCount(found), 1);
    EXPECT_FALSE(TSMIsInputSourceAccessUnrestricted()) << "the enabled sources held the match";
    EXPECT_EQ(_TSMCreateInputSourcesForInputMode(KYSTR("orvel.b")), nullptr) << "a disabled mode is no match";
}

TEST(InputMethodDiscoveryTest, AnInputModeWhoseObjectCannotBeMadeIsLeftOutOfTheArray)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "the objects come from the C allocator, which cannot fail here";
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana", { { "orvel.a" } });
    auto enabled = MakeMutableArray();
    for (const KyStringRef mode : { static_cast<KyStringRef>(nullptr), KYSTR("orvel.a") })
        KyArrayAppendValue(enabled,
            Adopted(islCreateInputSourcePrefsDescriptor_Compatibility('inpm', KYSTR("orvel.test.kana"), mode)));
    KyPreferencesSetValue(kOrvelEnabledInputSourcesKey, enabled, PlexkitGetBundleIDName(), kKyPreferencesCurrentUser,
        kKyPreferencesCurrentHost);
    ASSERT_NE(Adopted(_TSMCreateInputSourcesForInputMode(KYSTR("orvel.a"))), nullptr);

    // Every refusal in turn: the answer is no array, or one whose every element is an input source.
    SweepFailingAllocations(
        "the search", kMostComparisonAllocations,
        [&](FailingRun& ioRun) {
            const auto found =
                Adopted(ioRun.During([] { return _TSMCreateInputSourcesForInputMode(KYSTR("orvel.a")); }));
            for (const KyTypeRef value : found != nullptr ? ValuesOfArray(found) : std::vector<KyTypeRef>()) {
                ASSERT_TRUE(value != nullptr && KyGetTypeID(value) == TSMInputSourceGetTypeID())
                    << "after " << ioRun.Allowed();
            }
            if (found != nullptr) {
                EXPECT_GT(KyArrayGetCount(found), 0) << "after " << ioRun.Allowed() << ": an empty array is none";
            }
        },
        FailingAllocations::Failures::kOne);
}

TEST(InputMethodDiscoveryTest, AnInputMethodAndItsModesAnswerTheirScriptLanguageNameAndIcons)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    const auto bundle = MakeFakeBundle("orvel.test.kana", {});
    RegisterFakeInputMethod("Probe Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana",
        { { "orvel.a", true, true, "smJapanese", "mode.png" }, { "orvel.b", true, true, "smKorean" } });
    std::ofstream(bundle / "mode.png") << "not really a picture";

    const auto methods = SourcesOfKind(kTSMInputSourceKindKeyboardInputMethod);
    ASSERT_EQ(methods.size(), 2u) << "the probe, then the library's own";
    const auto property = [](TSMInputSourceRef inSource, KyStringRef inKey) {
        return TSMGetInputSourceProperty(inSource, inKey);
    };
    EXPECT_EQ(NumberValue<SInt16>(property(methods[0], kTSMInputSourcePropertyScriptCode)), smJapanese);
    EXPECT_TRUE(KyEqual(property(methods[0], kTSMInputSourcePropertyISOLanguage), KYSTR("ja")));
    const auto repertoire = KyCast<KyArrayRef>(property(methods[0], kTSMInputSourcePropertyCharacterRepertoire));
    EXPECT_TRUE(repertoire != nullptr && KyArrayGetCount(repertoire) > 0);
    EXPECT_FALSE(TSMIsInputSourceAsciiCapable(methods[0]));
    EXPECT_TRUE(KyEqual(property(methods[0], kTSMInputSourcePropertyLocalizedName), KYSTR("Probe Kana")))
        << "a bundle without a name gives the component's";
    // Without an icon file the icon comes from the component's resources; with no resource file of its own that is
    // the system's input-method icon, which the alternate and button icons fall back to as well.
    for (const KyStringRef key :
        { kTSMInputSourcePropertyIcon, kTSMInputSourcePropertyAlternateIcon, kTSMInputSourcePropertyButtonIcon })
        EXPECT_NE(NumberValue<SInt64>(property(methods[0], key)).value_or(0), 0) << ToStdString(key);
    // Icons made of component resources are registered as the input sources' own, the first one as type 1.
    IconRef registered = nullptr;
    ASSERT_EQ(GetIconRef(kOnSystemDisk, 'isfm', 1, &registered), noErr);
    EXPECT_EQ(registered,
        reinterpret_cast<IconRef>(NumberValue<SInt64>(property(methods[0], kTSMInputSourcePropertyIcon)).value_or(0)));
    ReleaseIconRef(registered);

    const auto modes = SourcesOfKind(kTSMInputSourceKindKeyboardInputMode);
    ASSERT_EQ(modes.size(), 2u);
    for (const auto& mode : modes) {
        const std::string name = ToStdString(KyCast<KyStringRef>(property(mode, kTSMInputSourcePropertyInputMode)));
        const ScriptCode script = name == "orvel.a" ? smJapanese : smKorean;
        EXPECT_EQ(NumberValue<SInt16>(property(mode, kTSMInputSourcePropertyScriptCode)), script) << name;
        EXPECT_TRUE(KyEqual(
            property(mode, kTSMInputSourcePropertyISOLanguage), script == smJapanese ? KYSTR("ja") : KYSTR("ko")))
            << name;
        EXPECT_NE(property(mode, kTSMInputSourcePropertyCharacterRepertoire), nullptr) << name;
    }
    const auto& modeA =
        ToStdString(KyCast<KyStringRef>(property(modes[0], kTSMInputSourcePropertyInputMode))) == "orvel.a" ? modes[0]
                                                                                                            : modes[1];
    const KyTypeRef icon = property(modeA, kTSMInputSourcePropertyIcon);
    ASSERT_TRUE(icon != nullptr && KyGetTypeID(icon) != KyNumberGetTypeID())
        << "a file that is not an icon family is given by its address";
    const auto path = Adopted(KyURLCopyFileSystemPath(static_cast<KyURLRef>(icon), kKyURLPOSIXPathStyle));
    EXPECT_TRUE(ToStdString(path).ends_with("mode.png"));
}

TEST(InputMethodDiscoveryTest, BundleIconFilesAreIconsWhenTheyAreFamiliesAndAddressesInTheResourcesOtherwise)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    RegisterFakeInputMethod("Iconic", kKeyboardInputMethodClass, smRoman, "orvel.test.iconic");
    // Its bundle's information, written again before anything reads it, names the icon files: a family in the
    // resources, a file that is missing, and a mode whose own icon is a family.
    const auto bundle = MakeFakeBundle("orvel.test.iconic", {});
    const auto resources = bundle / "Resources";
    std::filesystem::create_directories(resources);
    for (const char* name : { "method.icns", "mode.icns" }) {
        const ByteSpan family = GetDefaultIconFamily();
        std::ofstream(resources / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(family.data()), std::streamsize(family.size()));
    }
    auto info = MakeMutableDictionary();
    KyDictionarySetValue(info, KYSTR("KyBundleIdentifier"), KYSTR("orvel.test.iconic"));
    KyDictionarySetValue(info, KYSTR("tsInputMethodIconFileKey"), KYSTR("method.icns"));
    KyDictionarySetValue(info, KYSTR("tsInputMethodAlternateIconFileKey"), KYSTR("gone.png"));
    auto mode = MakeMutableDictionary();
    KyDictionarySetValue(mode, KYSTR("tsInputModeIsVisibleKey"), kKyBooleanTrue);
    KyDictionarySetValue(mode, KYSTR("tsInputModeMenuIconFileKey"), KYSTR("mode.icns"));
    auto bare = MakeMutableDictionary();
    KyDictionarySetValue(bare, KYSTR("tsInputModeIsVisibleKey"), kKyBooleanTrue);
    auto list = MakeMutableDictionary();
    KyDictionarySetValue(list, KYSTR("orvel.iconic.mode"), mode);
    KyDictionarySetValue(list, KYSTR("orvel.iconic.bare"), bare);
    auto declaration = MakeMutableDictionary();
    KyDictionarySetValue(declaration, KYSTR("tsInputModeListKey"), list);
    KyDictionarySetValue(info, KYSTR("ComponentInputModeDict"), declaration);
    WriteBundleInfo(bundle, info);

    const auto methods = SourcesOfKind(kTSMInputSourceKindKeyboardInputMethod);
    ASSERT_FALSE(methods.empty());
    ASSERT_TRUE(
        KyEqual(TSMGetInputSourceProperty(methods[0], kTSMInputSourcePropertyBundleID), KYSTR("orvel.test.iconic")));
    const auto iconOf = [](TSMInputSourceRef inSource, KyStringRef inKey) {
        return reinterpret_cast<IconRef>(NumberValue<SInt64>(TSMGetInputSourceProperty(inSource, inKey)).value_or(0));
    };
    EXPECT_TRUE(IsValidIconRef(iconOf(methods[0], kTSMInputSourcePropertyIcon)));
    // A file that is not there is given by its address in the bundle's resources.
    const KyTypeRef gone = TSMGetInputSourceProperty(methods[0], kTSMInputSourcePropertyAlternateIcon);
    ASSERT_TRUE(gone != nullptr && KyGetTypeID(gone) != KyNumberGetTypeID());
    EXPECT_EQ(ToStdString(Adopted(KyURLCopyFileSystemPath(static_cast<KyURLRef>(gone), kKyURLPOSIXPathStyle))),
        (resources / "gone.png").string());
    // Without a file of its own the button icon is the icon, made again.
    EXPECT_TRUE(IsValidIconRef(iconOf(methods[0], kTSMInputSourcePropertyButtonIcon)));

    // The mode's icon file is the first that input modes register, and its alternate icon is made of it too; a mode
    // without files has its input method's icons.
    const auto modes = SourcesOfKind(kTSMInputSourceKindKeyboardInputMode);
    ASSERT_EQ(modes.size(), 2u);
    const bool modeFirst =
        KyEqual(TSMGetInputSourceProperty(modes[0], kTSMInputSourcePropertyInputMode), KYSTR("orvel.iconic.mode"));
    const TSMInputSourceRef withFile = modes[modeFirst ? 0 : 1];
    const TSMInputSourceRef without = modes[modeFirst ? 1 : 0];
    const IconRef modeIcon = iconOf(withFile, kTSMInputSourcePropertyIcon);
    ASSERT_TRUE(IsValidIconRef(modeIcon));
    IconRef registered = nullptr;
    ASSERT_EQ(GetIconRef(kOnSystemDisk, 'isim', 1, &registered), noErr);
    EXPECT_EQ(registered, modeIcon);
    ReleaseIconRef(registered);
    EXPECT_TRUE(IsValidIconRef(iconOf(withFile, kTSMInputSourcePropertyAlternateIcon)));
    EXPECT_EQ(iconOf(without, kTSMInputSourcePropertyIcon), iconOf(methods[0], kTSMInputSourcePropertyIcon));
    EXPECT_TRUE(KyEqual(TSMGetInputSourceProperty(without, kTSMInputSourcePropertyAlternateIcon), gone));
}

TEST(InputMethodDiscoveryTest, AnInputMethodsModeListComesFromItsBundleOnlyWhenItHasModes)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    RegisterFakeInputMethod("Savvy", kKeyboardInputMethodClass, smRoman, "orvel.test.savvy",
        { { "orvel.savvy.one", true }, { "orvel.savvy.two", false } });
    RegisterFakeInputMethod("Plain", kKeyboardInputMethodClass, smRoman, "orvel.test.plain");
    const auto elementOf = [](KyStringRef inKind, KyStringRef inBundleID) -> KyMutableDictionaryRef {
        for (const auto& source : SourcesOfKind(inKind)) {
            if (KyEqual(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyBundleID), inBundleID))
                return InputSourceElement(source);
        }
        return nullptr;
    };
    const auto savvy = elementOf(kTSMInputSourceKindKeyboardInputMethod, KYSTR("orvel.test.savvy"));
    const auto plain = elementOf(kTSMInputSourceKindKeyboardInputMethod, KYSTR("orvel.test.plain"));
    const auto mode = elementOf(kTSMInputSourceKindKeyboardInputMode, KYSTR("orvel.test.savvy"));
    ASSERT_TRUE(savvy != nullptr && plain != nullptr && mode != nullptr);

    const auto list = Adopted(islCopyInputModeDictForParentInputMethod(savvy));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(KyDictionaryGetCount(list), 2);
    EXPECT_NE(DictionaryValue<KyDictionaryRef>(list, KYSTR("orvel.savvy.two")), nullptr);

    const ReportLog log;
    EXPECT_EQ(Adopted(islCopyInputModeDictForParentInputMethod(plain)), nullptr);
    EXPECT_TRUE(log.HasLabel("islCopyInputModesForParentInputMethod_Exit"));
    EXPECT_TRUE(std::ranges::any_of(
        log.Reports(), [](const ReportLog::Report& inReport) { return inReport.text == "Plexa: isModeSavvyIM"; }));
    EXPECT_EQ(Adopted(islCopyInputModeDictForParentInputMethod(mode)), nullptr) << "a mode is no input method";
}

TEST(InputMethodDiscoveryTest, AnInvisibilityOrModeDeclarationOfTheWrongTypeIsReportedAndTheMethodStaysPlain)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    RegisterFakeInputMethod("Odd", kKeyboardInputMethodClass, smRoman, "orvel.test.odd");
    // Its bundle's information, written again before anything reads it, gives the invisibility as a string.
    const auto bundle = MakeFakeBundle("orvel.test.odd", {});
    auto info = MakeMutableDictionary();
    KyDictionarySetValue(info, KYSTR("KyBundleIdentifier"), KYSTR("orvel.test.odd"));
    KyDictionarySetValue(info, KYSTR("ComponentInvisibleInSystemUI"), KYSTR("yes"));
    KyDictionarySetValue(info, KYSTR("ComponentInputModeDict"), KYSTR("modes"));
    WriteBundleInfo(bundle, info);

    const ReportLog log;
    const auto methods = SourcesOfKind(kTSMInputSourceKindKeyboardInputMethod);
    ASSERT_FALSE(methods.empty());
    ASSERT_TRUE(
        KyEqual(TSMGetInputSourceProperty(methods[0], kTSMInputSourcePropertyBundleID), KYSTR("orvel.test.odd")));
    const auto invisible =
        KyCast<KyBooleanRef>(TSMGetInputSourceProperty(methods[0], kTSMInputSourcePropertyIsInvisible));
    ASSERT_NE(invisible, nullptr);
    EXPECT_FALSE(KyBooleanGetValue(invisible));
    EXPECT_TRUE(std::ranges::any_of(log.Reports(), [](const ReportLog::Report& inReport) {
        return inReport.text == "Plexa: KyBooleanGetTypeID() == KyGetTypeID( invisRef )";
    }));
    // A declaration of modes, even one that is no dictionary, keeps the input method itself from being selected.
    EXPECT_EQ(TSMGetInputSourceProperty(methods[0], kTSMInputSourcePropertyWouldBeSelectable), kKyBooleanFalse);
    EXPECT_TRUE(std::ranges::any_of(log.Reports(), [](const ReportLog::Report& inReport) {
        return inReport.text == "Plexa: KyDictionaryGetTypeID() == KyGetTypeID( modeDictRef )";
    }));
}

TEST(InputMethodDiscoveryTest, AModesVisibilityThatIsNoBooleanIsReportedAndTheModeStaysVisible)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    RegisterFakeInputMethod("Odd Modes", kKeyboardInputMethodClass, smRoman, "orvel.test.oddmodes", { { "orvel.m" } });
    // Its bundle's information, written again before anything reads it, gives the mode's visibility as a string.
    const auto bundle = MakeFakeBundle("orvel.test.oddmodes", {});
    auto mode = MakeMutableDictionary();
    KyDictionarySetValue(mode, KYSTR("tsInputModeIsVisibleKey"), KYSTR("yes"));
    auto list = MakeMutableDictionary();
    KyDictionarySetValue(list, KYSTR("orvel.m"), mode);
    auto declaration = MakeMutableDictionary();
    KyDictionarySetValue(declaration, KYSTR("tsInputModeListKey"), list);
    auto info = MakeMutableDictionary();
    KyDictionarySetValue(info, KYSTR("KyBundleIdentifier"), KYSTR("orvel.test.oddmodes"));
    KyDictionarySetValue(info, KYSTR("ComponentInputModeDict"), declaration);
    WriteBundleInfo(bundle, info);

    const ReportLog log;
    const auto modes = SourcesOfKind(kTSMInputSourceKindKeyboardInputMode);
    ASSERT_EQ(modes.size(), 1u);
    const auto invisible =
        KyCast<KyBooleanRef>(TSMGetInputSourceProperty(modes[0], kTSMInputSourcePropertyIsInvisible));
    ASSERT_NE(invisible, nullptr);
    EXPECT_FALSE(KyBooleanGetValue(invisible));
    EXPECT_TRUE(std::ranges::any_of(log.Reports(), [](const ReportLog::Report& inReport) {
        return inReport.text == "Plexa: KyBooleanGetTypeID() == KyGetTypeID( visibleRef )";
    }));
}

TEST(InputMethodDiscoveryTest, AnEnabledInputMethodThatCannotLoadLeavesTheEnabledSet)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    RegisterFakeInputMethod("Good", kKeyboardInputMethodClass, smRoman, "orvel.test.good");
    RegisterFakeInputMethod("Broken", kKeyboardInputMethodClass, smRoman, "orvel.test.broken");
    auto enabled = MakeMutableArray();
    std::vector<Ref<KyDictionaryRef>> descriptors;
    for (const KyStringRef bundleID : { KYSTR("orvel.test.good"), KYSTR("orvel.test.broken") }) {
        descriptors.push_back(Adopted(islCreateInputSourcePrefsDescriptor_Compatibility('inpm', bundleID, nullptr)));
        KyArrayAppendValue(enabled, descriptors.back());
    }
    KyPreferencesSetValue(kOrvelEnabledInputSourcesKey, enabled, PlexkitGetBundleIDName(), kKyPreferencesCurrentUser,
        kKyPreferencesCurrentHost);
    // The cache knows both; then one of them loses its bundle.
    SInt32 index = 0;
    ASSERT_TRUE(islcFindInputMethodFromBundleID(KYSTR("orvel.test.broken"), nullptr, &index));
    std::filesystem::remove_all(
        std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Components" / "orvel.test.broken.bundle");

    EXPECT_TRUE(isPrefsGetInputSourceIsEnabled(descriptors[0]));
    EXPECT_FALSE(isPrefsGetInputSourceIsEnabled(descriptors[1])) << "an input method that cannot load";
}

TEST(InputMethodDiscoveryTest, TheLibrarysOwnInputMethodHasNoDefaultModesToEnableAndNoFileToAskFor)
{
    // The input-source table and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    // Asking whether a source is enabled looks for the default modes of an input method not yet enabled; the
    // library's own declares none, and has no bundle on disk to read them from.
    ASSERT_EQ(SourcesOfKind(kTSMInputSourceKindKeyboardInputMethod).size(), 1u);
    const auto own = Adopted(islCreateInputSourcePrefsDescriptor_Compatibility('inpm', kOwnInputMethodID, nullptr));
    ASSERT_NE(own, nullptr);
    const ReportLog log;
    EXPECT_FALSE(isPrefsGetInputSourceIsEnabled(own));
    log.ExpectOnly({});
}

TEST(InputMethodDiscoveryTest, AnInputModesNameComesFromItsBundleAndAModeItsBundleNoLongerDescribesHasNone)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana",
        { { "orvel.named" }, { "orvel.plain" }, { "orvel.gone" } });
    const auto modes = SourcesOfKind(kTSMInputSourceKindKeyboardInputMode);
    ASSERT_EQ(modes.size(), 3u);

    // The input method's preferences describe its modes anew, without the last one.
    auto list = MakeMutableDictionary();
    auto named = MakeMutableDictionary();
    KyDictionarySetValue(named, KYSTR("tsInputModeDefaultUINameKey"), KYSTR("Hiragana"));
    KyDictionarySetValue(list, KYSTR("orvel.named"), named);
    KyDictionarySetValue(list, KYSTR("orvel.plain"), MakeMutableDictionary());
    auto declaration = MakeMutableDictionary();
    KyDictionarySetValue(declaration, KYSTR("tsInputModeListKey"), list);
    KyPreferencesSetValue(KYSTR("ComponentInputModeDict"), declaration, KYSTR("orvel.test.kana"), kKyPreferencesAnyUser,
        kKyPreferencesCurrentHost);

    const struct {
        const char* mode;
        const char* name;
    } cases[] = { { "orvel.named", "Hiragana" }, { "orvel.plain", "orvel.plain" }, { "orvel.gone", nullptr } };
    for (const auto& c : cases) {
        const auto source = std::ranges::find_if(modes, [&](const Ref<TSMInputSourceRef>& inSource) {
            return KyEqual(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyInputMode), MakeString(c.mode));
        });
        ASSERT_NE(source, modes.end()) << c.mode;
        const ReportLog log;
        const KyTypeRef name = TSMGetInputSourceProperty(*source, kTSMInputSourcePropertyLocalizedName);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr) << c.mode;
            EXPECT_FALSE(log.Reports().empty()) << "a mode without its description is reported";
        } else {
            EXPECT_TRUE(KyEqual(name, MakeString(c.name))) << c.mode;
        }
    }
}

TEST(InputMethodDiscoveryTest, AnInputMethodAndItsModesAreNamedAsTheBundlesLocalisationSays)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    // The information names neither; the localisation names the input method and one of its modes.
    const auto bundle = MakeFakeBundle("orvel.test.kana", { { "orvel.local" }, { "orvel.plain" } });
    std::filesystem::create_directories(bundle / "en.lang");
    std::ofstream(bundle / "en.lang" / "InfoPlist.strings") << "\"KyBundleName\" = \"Kana Input\";\n"
                                                               "\"orvel.local\" = \"Katakana\";\n";
    RegisterFakeInputMethod("Component Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kana",
        { { "orvel.local" }, { "orvel.plain" } });

    const auto methods = SourcesOfKind(kTSMInputSourceKindKeyboardInputMethod);
    ASSERT_EQ(methods.size(), 2u) << "the test's and the library's own";
    EXPECT_TRUE(
        KyEqual(TSMGetInputSourceProperty(methods[0], kTSMInputSourcePropertyLocalizedName), KYSTR("Kana Input")));
    for (const auto& mode : SourcesOfKind(kTSMInputSourceKindKeyboardInputMode)) {
        const KyTypeRef name = TSMGetInputSourceProperty(mode, kTSMInputSourcePropertyInputMode);
        const KyStringRef expected = KyEqual(name, KYSTR("orvel.local")) ? KYSTR("Katakana") : KYSTR("orvel.plain");
        EXPECT_TRUE(KyEqual(TSMGetInputSourceProperty(mode, kTSMInputSourcePropertyLocalizedName), expected))
            << ToStdString(KyCast<KyStringRef>(name));
    }
}

namespace {

/// A bundle of an input method whose resource file, named after the bundle, holds the given resources.
void GiveResourceFile(
    const std::string& inBundleID, const std::string& inName, const std::vector<RMResourceEntry>& inEntries)
{
    const auto bundle = MakeFakeBundle(inBundleID, {});
    auto info = MakeMutableDictionary();
    KyDictionarySetValue(info, KYSTR("KyBundleIdentifier"), MakeString(inBundleID));
    KyDictionarySetValue(info, kKyBundleNameKey, MakeString(inName));
    WriteBundleInfo(bundle, info);
    ASSERT_EQ(RMWriteResourceFile((bundle / (inName + ".rsrc")).c_str(), inEntries.data(), inEntries.size()), noErr);
}

/// The data of one member of an icon's family, or none.
std::vector<UInt8> IconMember(IconRef inIcon, OSType inType)
{
    IconFamilyHandle family = nullptr;
    if (inIcon == nullptr || IconRefToIconFamily(inIcon, kSelectorAllAvailableData, &family) != noErr)
        return {};
    const ByteSpan bytes(reinterpret_cast<const UInt8*>(*family), size_t(GetHandleSize(Handle(family))));
    std::vector<UInt8> member;
    BigEndianReader reader(bytes);
    reader.Read<OSType>();
    reader.Read<UInt32>();
    while (reader.Ok() && member.empty()) {
        const auto type = reader.Read<OSType>();
        const auto length = reader.Read<UInt32>();
        if (!reader.Ok() || length < 8)
            break;
        const ByteSpan data = reader.ReadBytes(length - 8);
        if (reader.Ok() && type == inType)
            member.assign(data.begin(), data.end());
    }
    DisposeHandle(Handle(family));
    return member;
}

}

TEST(InputMethodDiscoveryTest, AnInputMethodsResourceIconsLieInItsBundlesResourceFileUnderItsScriptsID)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    // Script 1 looks under 16384 ('kcns' first); the Unicode script under -1, here as small icons alone.
    const std::vector<UInt8> kana(64, 0x5A);
    const std::vector<UInt8> roman(64, 0x0F);
    const std::vector<UInt8> unicode(64, 0xA5);
    BigEndianWriter kanaFamily;
    kanaFamily.Write<OSType>('icns').Write<UInt32>(8 + 72).Write<OSType>('ics#').Write<UInt32>(72).WriteBytes(kana);
    BigEndianWriter romanFamily;
    romanFamily.Write<OSType>('icns').Write<UInt32>(8 + 72).Write<OSType>('ics#').Write<UInt32>(72).WriteBytes(roman);
    RegisterFakeInputMethod("Kana", kKeyboardInputMethodClass, smJapanese, "orvel.test.kanaicons");
    RegisterFakeInputMethod("Uni", kKeyboardInputMethodClass, smUnicodeScript, "orvel.test.uniicons");
    GiveResourceFile("orvel.test.kanaicons", "KanaIcons",
        { { 'kcns', 16384, nullptr, kanaFamily.Bytes().data(), Size(kanaFamily.Bytes().size()) },
            { 'kcns', 15872, nullptr, romanFamily.Bytes().data(), Size(romanFamily.Bytes().size()) } });
    GiveResourceFile(
        "orvel.test.uniicons", "UniIcons", { { 'kcs#', -1, nullptr, unicode.data(), Size(unicode.size()) } });

    const ResFileRefNum current = CurResFile();
    std::map<std::string, std::vector<UInt8>> masks;
    for (const auto& method : SourcesOfKind(kTSMInputSourceKindKeyboardInputMethod)) {
        const auto icon = reinterpret_cast<IconRef>(
            NumberValue<SInt64>(TSMGetInputSourceProperty(method, kTSMInputSourcePropertyIcon)).value_or(0));
        masks[ToStdString(KyCast<KyStringRef>(TSMGetInputSourceProperty(method, kTSMInputSourcePropertyBundleID)))] =
            IconMember(icon, 'ics#');
    }
    EXPECT_EQ(masks["orvel.test.kanaicons"], kana);
    EXPECT_EQ(masks["orvel.test.uniicons"], unicode);
    EXPECT_EQ(CurResFile(), current) << "the resource file in use is restored";
}

TEST(InputMethodDiscoveryTest, AnInputMethodsDamagedResourceIconsGiveNoIconOfTheirBytes)
{
    // The input-source table, the layout folders and the preferences are the process's own.
    if (RanInFreshProcess())
        return;
    // A family that claims more than it holds, a mask cut short and a colour member of one byte.
    BigEndianWriter lyingFamily;
    lyingFamily.Write<OSType>('icns').Write<UInt32>(0x7FFFFFF0).Write<OSType>('ics#').Write<UInt32>(0x7FFFFFE8);
    const std::vector<UInt8> shortMask(3, 0xFF);
    const std::vector<UInt8> oneByte(1, 0x11);
    RegisterFakeInputMethod("Damaged", kKeyboardInputMethodClass, smJapanese, "orvel.test.damagedicons");
    GiveResourceFile("orvel.test.damagedicons", "DamagedIcons",
        { { 'kcns', 16384, nullptr, lyingFamily.Bytes().data(), Size(lyingFamily.Bytes().size()) },
            { 'kcs#', 16384, nullptr, shortMask.data(), Size(shortMask.size()) },
            { 'kcs4', 16384, nullptr, oneByte.data(), Size(oneByte.size()) } });

    const ResFileRefNum current = CurResFile();
    bool found = false;
    for (const auto& method : SourcesOfKind(kTSMInputSourceKindKeyboardInputMethod)) {
        if (!KyEqual(
                TSMGetInputSourceProperty(method, kTSMInputSourcePropertyBundleID), KYSTR("orvel.test.damagedicons")))
            continue;
        found = true;
        const auto icon = reinterpret_cast<IconRef>(
            NumberValue<SInt64>(TSMGetInputSourceProperty(method, kTSMInputSourcePropertyIcon)).value_or(0));
        EXPECT_NE(IconMember(icon, 'ics#'), shortMask);
        EXPECT_TRUE(IconMember(icon, 'ics4').empty());
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(CurResFile(), current) << "the resource file in use is restored";
}
