// Building the theme's tables when memory runs out: the first request that cannot build them leaves them for the
// next, which finds the file's own rows, the chosen variant and its changes as if memory had never been short.

#include "Appearance/AppearanceCore/Theme.h"
#include "Foundation/FailingAllocations.h"
#include "Support/AppearanceNotices.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/ListenersPrivate.h>
#include <Plexa/Private/ThemePrivate.h>
#include <Plexa/ThemeText.h>

#include <Platform/KyPreferences.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <vector>

namespace {

/// More than building both tables asks for.
constexpr std::size_t kMostAllowed = 4000;
constexpr SInt16 kFileTableID = 1;
constexpr SInt16 kFirstAnimatedCursorID = 128;
/// The preferred variant as the preferences store it.
constexpr SInt32 kPreferGraphite = 6;
const KyStringRef kVariantPreference = KYSTR("OrvelLumoColorVariant");

/// A row that the theme file's table has and the built-in one has not, of a type handed out as the file's bytes.
ThemeDataTableRsrc RowOfTheFileAlone()
{
    MappedResourceFileRef mapping = nullptr;
    EXPECT_EQ(OpenThemeResFileMapped(&mapping), noErr);
    const auto rows = ReadDataTableRows(MappedResource(mapping, kTypeDataTable, kFileTableID));
    const auto builtIn = DirectThemeDataEntries();
    const auto own = std::ranges::find_if(rows, [&](const ThemeDataTableRsrc& inRow) {
        return inRow.dataType == kTypePixMapList
            && std::ranges::none_of(builtIn, [&](const ThemeDataTableRsrc& inBuiltIn) {
                   return inBuiltIn.dataType == inRow.dataType && inBuiltIn.localID == inRow.localID;
               });
    });
    EXPECT_NE(own, rows.end());
    return own != rows.end() ? *own : ThemeDataTableRsrc {};
}

/// The variant lasts the process, and the preference the user's session: the tests after one that prefers another
/// start from blue.
void PreferNoVariant()
{
    KyPreferencesSetAppValue(kVariantPreference, nullptr, kKyPreferencesCurrentApplication);
    _PxThemeRefreshPreferences();
}

}

TEST(ThemeDataMemoryTest, TablesThatRunOutOfMemoryAreBuiltAgainByTheNextRequest)
{
    FailingAllocations::LoadTheUnwinder();
    const ThemeDataTableRsrc own = RowOfTheFileAlone();
    FSRef file {};
    ASSERT_EQ(MakeThemeFSRef(&file), noErr);
    SweepFailingAllocations("building the tables", kMostAllowed, [&](FailingRun& inRun) {
        TTheme theme;
        ASSERT_EQ(theme.Open(file), noErr);
        try {
            inRun.During([&] { return theme.GetData(own.dataType, own.localID); });
        } catch (const std::bad_alloc&) {
        }
        EXPECT_TRUE(theme.GetData(own.dataType, own.localID)) << "after " << inRun.Allowed() << " allocations";
    });
}

TEST(ThemeDataMemoryTest, ABuildThatMemoryCutsShortLeavesTheChosenVariantAndItsChangesToTheNextRequest)
{
    FailingAllocations::LoadTheUnwinder();
    FSRef file {};
    ASSERT_EQ(MakeThemeFSRef(&file), noErr);
    TTheme* const current = TTheme::GetCurrent();
    current->GetCurrentVariant();
    const ScopeExit blueAgain(PreferNoVariant);
    KyPreferencesSetAppValue(kVariantPreference, MakeNumber<SInt32>(kPreferGraphite), kKyPreferencesCurrentApplication);
    SweepFailingAllocations("building the tables with the variant", kMostAllowed, [&](FailingRun& inRun) {
        // Each run's build is the first to listen for changes of the variant.
        UnregisterToolboxListener(TTheme::ToolboxListener, kToolboxMessageColorVariantChanged);
        TTheme theme;
        ASSERT_EQ(theme.Open(file), noErr);
        try {
            inRun.During([&] { return theme.GetCurrentVariant(); });
        } catch (const std::bad_alloc&) {
        }
        EXPECT_EQ(theme.GetCurrentVariant(), kThemeVariantGraphite) << "after " << inRun.Allowed() << " allocations";
        ASSERT_EQ(current->SetCurrentVariant(kThemeVariantBlue), noErr);
        BroadcastToolboxMessage(kToolboxMessageColorVariantChanged, nullptr);
        EXPECT_EQ(current->GetCurrentVariant(), kThemeVariantGraphite)
            << "change unheard after " << inRun.Allowed() << " allocations";
    });
}

TEST(ThemeDataMemoryTest, ACursorThatMemoryCouldNotConvertIsConvertedAtTheNextRequest)
{
    FailingAllocations::LoadTheUnwinder();
    FSRef file {};
    ASSERT_EQ(MakeThemeFSRef(&file), noErr);
    MappedResourceFileRef mapping = nullptr;
    ASSERT_EQ(OpenThemeResFileMapped(&mapping), noErr);
    const auto rows = DirectThemeDataEntries();
    const auto cursor = std::ranges::find_if(rows, [&](const ThemeDataTableRsrc& inRow) {
        return inRow.dataType == kTypeColorCursor
            && !MappedResource(mapping, kTypeColorCursor, inRow.physicalID).empty();
    });
    ASSERT_NE(cursor, rows.end()) << "the theme file has colour cursors";
    SweepFailingAllocations(
        "converting a cursor", kMostAllowed,
        [&](FailingRun& inRun) {
            TTheme theme;
            ASSERT_EQ(theme.Open(file), noErr);
            // The tables are built with memory at hand: only the conversion meets the shortage.
            theme.GetData(kTypeAnimatedCursor, kFirstAnimatedCursorID);
            try {
                inRun.During([&] { return theme.GetData(kTypeColorCursor, cursor->localID); });
            } catch (const std::bad_alloc&) {
            }
            EXPECT_TRUE(theme.GetData(kTypeColorCursor, cursor->localID))
                << "after " << inRun.Allowed() << " allocations";
        },
        FailingAllocations::Failures::kOne);
}

TEST(ThemeDataMemoryTest, AChangeOfTheVariantHeardWhileMemoryRunsShortIsNotTakenForNoPreference)
{
    FailingAllocations::LoadTheUnwinder();
    TTheme* const current = TTheme::GetCurrent();
    const ScopeExit blueAgain(PreferNoVariant);
    KyPreferencesSetAppValue(kVariantPreference, MakeNumber<SInt32>(kPreferGraphite), kKyPreferencesCurrentApplication);
    BroadcastToolboxMessage(kToolboxMessageColorVariantChanged, nullptr);
    ASSERT_EQ(current->GetCurrentVariant(), kThemeVariantGraphite);
    SweepFailingAllocations("hearing that the variant changed", kMostAllowed, [&](FailingRun& inRun) {
        inRun.During([] { BroadcastToolboxMessage(kToolboxMessageColorVariantChanged, nullptr); });
        EXPECT_EQ(current->GetCurrentVariant(), kThemeVariantGraphite) << "after " << inRun.Allowed() << " allocations";
    });
}

TEST(ThemeDataMemoryTest, AResourceThatMemoryWasTooShortToReadIsReadAtTheNextRequest)
{
    // The file's bytes are read once a process, at the first request for them: each run asks for a layout of its own.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    FSRef file {};
    ASSERT_EQ(MakeThemeFSRef(&file), noErr);
    std::vector<SInt16> layouts;
    for (const ThemeDataTableRsrc& row : DirectThemeDataEntries()) {
        if (row.dataType == kTypeLayout && (row.flags & ThemeDataTableRsrc::kOptional) == 0)
            layouts.push_back(row.localID);
    }
    SweepFailingAllocations(
        "reading a layout", layouts.size(),
        [&](FailingRun& inRun) {
            const SInt16 layout = layouts[inRun.Allowed()];
            TTheme theme;
            ASSERT_EQ(theme.Open(file), noErr);
            theme.GetData(kTypeAnimatedCursor, kFirstAnimatedCursorID);
            try {
                inRun.During([&] { return theme.GetData(kTypeLayout, layout); });
            } catch (const std::bad_alloc&) {
            }
            EXPECT_TRUE(theme.GetData(kTypeLayout, layout)) << "after " << inRun.Allowed() << " allocations";
        },
        FailingAllocations::Failures::kOne);
}

// The fonts are set up once in a process, as the appearance starts: a start that memory cuts short leaves them to the
// next, which sets them up whole and hears their changes. Only the last start of the sweep has the memory it needs.
TEST(ThemeDataMemoryTest, AStartThatMemoryCutsShortSetsTheFontsUpAtTheNext)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    Boolean smoothing = false;
    SweepFailingAllocations("starting the appearance", kMostAllowed,
        [&](FailingRun& inRun) { inRun.During([&] { return GetThemeFontSmoothing(&smoothing, nullptr); }); });
    EXPECT_TRUE(HearsAppearanceNotice(kToolboxMessageFontPreferencesChanged, kOvViewsFontChanged));
}

// A layout that memory was too short to read is a shortage, not a layout that the theme lacks.
TEST(ThemeDataMemoryTest, AButtonWhoseLayoutMemoryWasTooShortToReadAnswersTheShortage)
{
    FailingAllocations::LoadTheUnwinder();
    // The tables are built with memory at hand: the sweep reaches the reading of the buttons' layouts.
    ThemeVariantIndex variant = 0;
    ASSERT_EQ(GetThemeCurrentVariant(&variant), noErr);
    const PxRect bounds { { 50, 60 }, { 200, 150 } };
    const PxThemeButtonDrawInfo push { 0, kThemeStateActive, kThemePushButton, 0, 0, {} };
    const PxThemeButtonDrawInfo check { 0, kThemeStateActive, kThemeCheckBox, 0, 0, {} };
    const struct {
        const char* what;
        std::function<OSStatus(PxRect*)> ask;
    } asks[] = {
        { "a push button's background",
            [&](PxRect* outBounds) { return PxThemeGetButtonBackgroundBounds(&bounds, &push, outBounds); } },
        { "a check box's content",
            [&](PxRect* outBounds) { return PxThemeGetButtonContentBounds(&bounds, &check, outBounds); } },
    };
    for (const auto& ask : asks) {
        SweepFailingAllocations(ask.what, kMostAllowed, [&](FailingRun& inRun) {
            PxRect answer {};
            const OSStatus status = inRun.During([&] { return ask.ask(&answer); });
            EXPECT_TRUE(status == noErr || status == memFullErr)
                << ask.what << " answered " << status << " after " << inRun.Allowed() << " allocations";
        });
        PxRect answer {};
        EXPECT_EQ(ask.ask(&answer), noErr) << ask.what;
    }
}
