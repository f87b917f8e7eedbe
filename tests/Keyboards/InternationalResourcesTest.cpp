// International resources: the scripts of resource ids, and the ids of the region and sorting of a locale.

#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"

#include <Plexa/InternationalResources.h>

#include <Platform/Scripts.h>

#include <gtest/gtest.h>

namespace {

// Looks up the region and sorting ids of locales, turns ids back into identifiers and scripts, and
// counts and indexes the international resources. The lookups write through output pointers, so
// the tests preset most outputs to values that a right answer cannot be, which shows whether a
// call wrote them. The lookup is also repeated with allocations failing, where it must give both
// ids or neither. The last test runs in a process of its own, because it needs one that has not
// yet looked for a resource.
TEST(InternationalResourcesTest, LocalesGiveTheirRegionAndSortingIDs)
{
    // A locale without a region still succeeds, with -1 for the region; a sorting of -1 appears
    // only beside paramErr. The collation moves the sorting id alone: zh_TW gives 16896 for both,
    // and with stroke the sorting becomes 16897. Hyphen or underscore, and upper or lower case,
    // make no difference.
    const struct {
        std::string_view locale;
        OSStatus status;
        SInt16 region;
        SInt16 sorting;
    } cases[] = {
        { "en_US", noErr, 0, 0 },
        { "en", noErr, -1, 0 },
        { "zh_TW@collation=stroke", noErr, 16896, 16897 },
        { "zh_TW", noErr, 16896, 16896 },
        { "zh@collation=radical", noErr, -1, 16898 },
        { "de_CH", noErr, 19, 3 },
        { "de-AT", noErr, 92, 92 },
        { "pt-BR", noErr, 71, 71 },
        { "en-US", noErr, 0, 0 },
        { "zh-Hant@collation=traditional", noErr, -1, 16896 },
        { "zh-Hans", noErr, -1, 28672 },
        { "en-ascii", noErr, -1, 0 },
        { "EN_us", noErr, 0, 0 },
        { "fr_CA@calendar=gregorian", noErr, 11, 11 },
        { "xx_YY", paramErr, -1, -1 },
        { "zh_CN@collation=pinyin", paramErr, -1, -1 },
    };
    for (const auto& c : cases) {
        // No row expects 7, so a refused lookup passes only if it overwrites both outputs with -1.
        SInt16 region = 7, sorting = 7;
        EXPECT_EQ(GetItlResourceIDsForLocale(MakeString(c.locale).Get(), &region, &sorting), c.status) << c.locale;
        EXPECT_EQ(region, c.region) << c.locale;
        EXPECT_EQ(sorting, c.sorting) << c.locale;
    }
    // One output may be null, as the Japanese lookup below shows, but a call with neither is
    // refused even for a known locale.
    EXPECT_EQ(GetItlResourceIDsForLocale(MakeString("en_US").Get(), nullptr, nullptr), paramErr);
    SInt16 sorting = 0;
    EXPECT_EQ(GetItlResourceIDsForLocale(MakeString("ja_JP").Get(), nullptr, &sorting), noErr);
    EXPECT_EQ(sorting, 16384);
}

TEST(InternationalResourcesTest, ALookupThatMemoryRunsShortForGivesNoIDs)
{
    const auto locale = MakeString("zh_TW@collation=stroke");
    // The platform's locale service is loaded at the first lookup, before memory runs short.
    SInt16 region = 0, sorting = 0;
    ASSERT_EQ(GetItlResourceIDsForLocale(locale.Get(), &region, &sorting), noErr);
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations("a lookup", 100, [&](FailingRun& inRun) {
        SInt16 region = 7, sorting = 7;
        const OSStatus status =
            inRun.During([&] { return GetItlResourceIDsForLocale(locale.Get(), &region, &sorting); });
        using TIDs = std::pair<SInt16, SInt16>;
        // A failed lookup must not leave half an answer, such as region 16896 beside sorting -1,
        // nor the 7s it was given.
        const TIDs wanted = status == noErr ? TIDs(16896, 16897) : TIDs(-1, -1);
        EXPECT_EQ(TIDs(region, sorting), wanted) << status << " after " << inRun.Allowed();
    });
}

TEST(InternationalResourcesTest, IDsNameTheirLocalesAndScripts)
{
    // Takes over the string it is given: the text is copied out before the release, so each Create
    // call can be passed in directly without leaking.
    const auto text = [](KyStringRef inString) {
        const std::string result = inString != nullptr ? ToStdString(inString) : "(none)";
        if (inString != nullptr)
            KyRelease(inString);
        return result;
    };
    EXPECT_EQ(text(CreateLanguageIdentifierForItl2ResID(nullptr, 2)), "(none)");
    EXPECT_EQ(text(CreateLanguageIdentifierForItl2ResID(nullptr, 16898)), "zh-Hant@collation=radical");
    EXPECT_EQ(text(CreateLocaleIdentifierForItl0Itl1ResID(nullptr, 30777)), "sk_SK");
    // A round trip: each id's identifier must lead back to the same id. For example, 16898 gives
    // zh-Hant@collation=radical, whose sorting is 16898 again.
    for (const SInt16 id : { 16896, 16897, 16898, 28672, 28673 }) {
        const Ref<KyStringRef> identifier = Adopted(CreateLanguageIdentifierForItl2ResID(nullptr, id));
        SInt16 sorting = -1;
        EXPECT_EQ(GetItlResourceIDsForLocale(identifier.Get(), nullptr, &sorting), noErr) << id;
        EXPECT_EQ(sorting, id);
    }
    EXPECT_EQ(text(CreateLocaleIdentifierForItl0Itl1ResID(nullptr, 13)), "(none)");

    // Ids up to 16383 belong to script 0, and each later script has a block of 512 starting at
    // 16384. So 16896, which is 16384 + 512, is the first id of script 2. A negative id belongs to
    // no block and gives 126.
    const std::pair<SInt16, ScriptCode> scripts[] = { { 16383, 0 }, { 16384, 1 }, { 16896, 2 }, { -1, 126 }, { 0, 0 } };
    for (const auto& [id, script] : scripts)
        EXPECT_EQ(IntlResourceIDToScriptCode(id), script) << id;
    // The custom id is the last of a script's block: 16384 + 512 - 1 = 16895 for script 1, and
    // 32767, the largest SInt16, for script 32.
    EXPECT_EQ(IntlGetScriptCustomResourceID(0), 16383);
    EXPECT_EQ(IntlGetScriptCustomResourceID(1), 16895);
    EXPECT_EQ(IntlGetScriptCustomResourceID(32), 32767);
}

TEST(InternationalResourcesTest, OnlyInternationalTypesAreCounted)
{
    SInt32 count = -1;
    EXPECT_EQ(IntlCountResources('itl3', &count), paramErr);
    EXPECT_EQ(IntlCountResources('itlk', &count), paramErr);
    {
        const ReportLog log;
        EXPECT_EQ(IntlCountResources('itl0', nullptr), paramErr);
        // Stops the test here if the count differs, since the next lines index the first report.
        ASSERT_EQ(log.Reports().size(), 1u);
        EXPECT_EQ(log.Reports()[0].text, "Plexa: outResCount != NULL");
        EXPECT_EQ(log.Reports()[0].label, "IntlCountResources_InvalidParam");
    }
    EXPECT_EQ(IntlCountResources('itl2', &count), noErr);
    EXPECT_GE(count, 0);
    SInt16 id = 0;
    Str255 name;
    EXPECT_EQ(IntlGetIndexedResInfo('MENU', 1, &id, name), paramErr);
    // Only failure is required for an index this far out, not a particular error.
    EXPECT_NE(IntlGetIndexedResInfo('itl5', 1000, &id, name), noErr);
}

TEST(InternationalResourcesTest, TheSystemsResourcesAreCountedAndIndexedBeforeAnyIsAskedFor)
{
    // A process that has looked for none of them yet.
    if (RanInFreshProcess())
        return;
    for (const OSType type : { 'itl0', 'itl1', 'itl2', 'itl4', 'itlb', 'itlc' }) {
        SInt32 count = 0;
        EXPECT_EQ(IntlCountResources(type, &count), noErr);
        EXPECT_GE(count, 1) << type;
        SInt16 id = -1;
        Str255 name;
        // Indexes start at 1, so a count of at least 1 means that this first entry must exist.
        EXPECT_EQ(IntlGetIndexedResInfo(type, 1, &id, name), noErr) << type;
        EXPECT_GE(id, 0) << type;
    }
}

}
