// Measuring and drawing the appearance's texts when memory runs out: a measurement answers a failure or the size that
// it has with memory, a drawing whose lines cannot be made answers the failure, and a font that cannot be kept for the
// next text is let go of without ending the process.

#include "Appearance/Text/TextEngine.h"
#include "Appearance/Text/ThemeTextCache.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Bitmap.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <Platform/KyCharacterSet.h>
#include <Platform/RunaFonts.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/ThemeTextPrivate.h>

namespace {

/// More than measuring a text in a font that is not made yet asks for.
constexpr std::size_t kMostAllowed = 400;

/// Draws a text in the system font, wrapped in the box.
OSStatus DrawWrapped(KyStringRef inText, const PxRect& inBox, const Bitmap& inBitmap)
{
    PxThemeTextInfo info { .state = kThemeStateActive, .fontID = kThemeSystemFont };
    return PxThemeDrawTextBox(inText, &inBox, &info, inBitmap, kPxThemeOrientationNormal);
}

struct Measured {
    Point bounds {};
    SInt16 baseline = 0;
    bool operator==(const Measured& inOther) const
    {
        return bounds.h == inOther.bounds.h && bounds.v == inOther.bounds.v && baseline == inOther.baseline;
    }
};

}

TEST(ThemeTextMemoryTest, AMeasurementThatRunsOutOfMemoryAnswersAFailureOrTheWholeSize)
{
    FailingAllocations::LoadTheUnwinder();
    const auto text = MakeString("Save As\u2026");
    for (const ThemeFontID font : { kThemeMenuItemCmdKeyFont, kThemeCurrentPortFont, kThemeSmallSystemFont }) {
        std::vector<Measured> measured;
        measured.reserve(kMostAllowed + 2); // Room made first: the measurements are kept while allocations fail.
        const auto measure = [&] {
            Measured result;
            const OSStatus status =
                GetThemeTextDimensions(text, font, kThemeStateActive, false, &result.bounds, &result.baseline);
            if (status == noErr)
                measured.push_back(result);
            return status;
        };
        SweepFailingAllocations("a measurement", kMostAllowed + 1, [&](FailingRun& inRun) { inRun.During(measure); });
        ASSERT_EQ(measure(), noErr) << "font " << font;
        for (const Measured& each : measured)
            EXPECT_EQ(each, measured.back()) << "font " << font;
    }
}

TEST(ThemeTextMemoryTest, FallbacksThatMemoryIsTooShortForAreAFailureThatLeavesTheOutputAlone)
{
    FailingAllocations::LoadTheUnwinder();
    static int sMark = 0;
    auto* const untouched = reinterpret_cast<RunaFontFallbacks>(&sMark); // Never a made object.
    // The font library is made ready with memory: its own C allocations are not what is checked.
    RunaFontFallbacks first = nullptr;
    ASSERT_EQ(_CreateThemeRunaFontFallbacks(kThemeSystemFont, &first), noErr);
    ASSERT_NE(first, nullptr);
    RunaDisposeFontFallbacks(first);
    bool listRefused = false;
    SweepFailingAllocations(
        "the fallbacks", kMostAllowed,
        [&](FailingRun& inRun) {
            RunaFontFallbacks fallbacks = untouched;
            const OSStatus status =
                inRun.During([&] { return _CreateThemeRunaFontFallbacks(kThemeSystemFont, &fallbacks); });
            listRefused |= inRun.LastLabel() != nullptr
                && std::string_view(inRun.LastLabel()) == "NewPtr_BuildFontFallBacks_Failed";
            if (status == noErr) {
                EXPECT_NE(fallbacks, untouched) << "after " << inRun.Allowed() << " allocations";
                RunaDisposeFontFallbacks(fallbacks);
            } else {
                EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed() << " allocations";
                EXPECT_EQ(fallbacks, untouched) << "after " << inRun.Allowed() << " allocations";
            }
        },
        FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
    EXPECT_TRUE(listRefused);
}

TEST(ThemeTextMemoryTest, TheCharactersOfALabelThatMemoryIsTooShortForAreNoSet)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "a set of characters is an object of the C allocator, which fails only without a sanitiser";
    FailingAllocations::LoadTheUnwinder();
    const auto text = MakeString("Öffnen 日本");
    // The character library is made ready with memory: its first use sets up tables of its own.
    ASSERT_NE(Adopted(KyCharacterSetCreateWithCharactersInString(nullptr, text)), nullptr);
    SweepFailingAllocations("a set of characters", kMostAllowed, [&](FailingRun& inRun) {
        const auto set =
            Adopted(inRun.During([&] { return KyCharacterSetCreateWithCharactersInString(nullptr, text); }));
        if (set != nullptr) {
            EXPECT_TRUE(KyCharacterSetIsLongCharacterMember(set, U'日'))
                << "after " << inRun.Allowed() << " allocations";
            EXPECT_FALSE(KyCharacterSetIsLongCharacterMember(set, U'x'))
                << "after " << inRun.Allowed() << " allocations";
        }
    });
}

TEST(ThemeTextMemoryTest, AMenuItemWhosePortFontMemoryIsTooShortForAnswersTheFailure)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "a port's font is an object of the C allocator, which fails only without a sanitiser";
    FailingAllocations::LoadTheUnwinder();
    const Rect bounds { 0, 0, 100, 100 };
    Owned<GWorldPtr, DisposeGWorld> world;
    ASSERT_EQ(NewGWorld(world.Out(), 32, &bounds, nullptr, nullptr, 0), noErr);
    SetPort(world);
    const auto text = MakeString("Öffnen\u2026");
    constexpr SInt16 kFirstSize = 11;
    constexpr SInt16 kSizes = 90;
    bool portFontRefused = false;
    SweepFailingAllocations(
        "a menu item in the port's font", kMostAllowed,
        [&](FailingRun& inRun) {
            // A size of its own for each run, so that no font kept from an earlier run serves it.
            GetTextCache().DeepFlush();
            TextSize(static_cast<SInt16>(kFirstSize + inRun.Allowed() % kSizes));
            PxThemeTextInfo info { .state = kThemeStateActive, .fontID = kThemeCurrentPortMenuFont };
            float width = -1;
            inRun.Watch("exception_CantUseCurrentPortFont");
            const OSStatus status =
                inRun.During([&] { return PxThemeGetTextDimensions(text, 0, &info, &width, nullptr, nullptr); });
            if (inRun.WatchedWasReported()) {
                portFontRefused = true;
                EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed() << " allocations";
                EXPECT_EQ(width, -1) << "after " << inRun.Allowed() << " allocations";
            }
        },
        FailingAllocations::Failures::kOne);
    EXPECT_TRUE(portFontRefused);
}

TEST(ThemeTextMemoryTest, ADrawingWhoseLinesMemoryIsTooShortForAnswersTheFailure)
{
    FailingAllocations::LoadTheUnwinder();
    const auto text = MakeString("A label long enough to be wrapped onto several lines of its box");
    const PxRect box = DwRectMake(0, 0, 90, 120);
    // Another text is drawn with memory first, so that the libraries that breaking lines loads are loaded.
    ASSERT_EQ(DrawWrapped(MakeString("Some other words to break"), box, Bitmap(90, 120)), noErr);
    bool linesRefused = false;
    SweepFailingAllocations(
        "a drawing", kMostAllowed,
        [&](FailingRun& inRun) {
            const Bitmap bitmap(90, 120);
            inRun.Watch("Plexa: inLine != NULL");
            const OSStatus status = inRun.During([&] { return DrawWrapped(text, box, bitmap); });
            if (inRun.WatchedWasReported()) {
                linesRefused = true;
                EXPECT_EQ(status, memFullErr) << "no line drawn after " << inRun.Allowed() << " allocations";
            } else {
                EXPECT_TRUE(status == noErr || status == memFullErr) << status << " after " << inRun.Allowed();
            }
        },
        FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
    EXPECT_TRUE(linesRefused);
}

TEST(ThemeTextMemoryTest, AWrappedTextWhoseTypesetterMemoryIsTooShortForSaysSo)
{
    FailingAllocations::LoadTheUnwinder();
    const auto text = MakeString("Words enough to be wrapped onto a second line");
    const PxRect box = DwRectMake(0, 0, 90, 120);
    ASSERT_EQ(DrawWrapped(MakeString("Other words to break apart"), box, Bitmap(90, 120)), noErr);
    bool typesetterRefused = false;
    SweepFailingAllocations(
        "a wrapped drawing", kMostAllowed,
        [&](FailingRun& inRun) {
            const Bitmap bitmap(90, 120);
            inRun.Watch("CantCreateTypesetter");
            const OSStatus status = inRun.During([&] { return DrawWrapped(text, box, bitmap); });
            if (inRun.WatchedWasReported()) {
                typesetterRefused = true;
                EXPECT_EQ(status, memFullErr) << "after " << inRun.Allowed() << " allocations";
            }
        },
        FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
    EXPECT_TRUE(typesetterRefused);
}

namespace {

// With neither fonts nor texts kept, each request makes its font, its text and its font's ellipsis anew.
void KeepNoFontsOrTexts()
{
    setenv("NoThemeFontCache", "1", true);
    setenv("NoThemeTextCache", "1", true);
}

const KyStringRef kTooLong = KYSTR("A label far too long for the box that it is drawn in");

PxThemeTextInfo CutAtTheEnd()
{
    return { .state = kThemeStateActive,
        .fontID = kThemeSystemFont,
        .truncationPosition = kPxThemeTextTruncationEnd,
        .truncationMaxLines = 1 };
}

}

TEST(ThemeTextMemoryTest, ACutLabelMeasuredWhileMemoryRunsShortIsCutAsWithMemoryOrAnswersTheFailure)
{
    if (RanInFreshProcess())
        return;
    KeepNoFontsOrTexts();
    FailingAllocations::LoadTheUnwinder();
    constexpr float kWidth = 120;
    struct Measured {
        OSStatus status;
        float width = 0, height = 0;
        bool cut = false;
    };
    const auto measure = [&] {
        PxThemeTextInfo info = CutAtTheEnd();
        Measured measured {};
        measured.status = PxThemeGetTextDimensions(kTooLong, kWidth, &info, &measured.width, &measured.height, nullptr);
        measured.cut = info.truncationHappened;
        return measured;
    };
    const Measured whole = measure();
    ASSERT_EQ(whole.status, noErr);
    ASSERT_TRUE(whole.cut);
    SweepFailingAllocations(
        "a cut measure", kMostAllowed,
        [&](FailingRun& inRun) {
            const Measured measured = inRun.During(measure);
            if (measured.status != noErr)
                return;
            EXPECT_EQ(std::tuple(measured.width, measured.height, measured.cut),
                std::tuple(whole.width, whole.height, whole.cut))
                << "after " << inRun.Allowed() << " allocations";
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
}

TEST(ThemeTextMemoryTest, ALabelThatMemoryRunsShortForIsDrawnAsWithMemoryOrAnswersTheFailure)
{
    if (RanInFreshProcess())
        return;
    KeepNoFontsOrTexts();
    FailingAllocations::LoadTheUnwinder();
    constexpr int kWidth = 120, kHeight = 20;
    const PxRect box = DwRectMake(0, 0, kWidth, kHeight);
    const auto draw = [&](const Bitmap& inBitmap) {
        PxThemeTextInfo info = CutAtTheEnd();
        return PxThemeDrawTextBox(kTooLong, &box, &info, inBitmap, kPxThemeOrientationNormal);
    };
    const Bitmap whole(kWidth, kHeight);
    ASSERT_EQ(draw(whole), noErr);
    SweepFailingAllocations(
        "a drawing of a cut label", kMostAllowed,
        [&](FailingRun& inRun) {
            const Bitmap bitmap(kWidth, kHeight);
            const OSStatus status = inRun.During([&] { return draw(bitmap); });
            EXPECT_TRUE(status == memFullErr || bitmap.Pixels() == whole.Pixels())
                << status << " after " << inRun.Allowed() << " allocations";
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
}

TEST(ThemeTextMemoryTest, AStringCutWhileMemoryRunsShortIsCutAsWithMemoryOrGivenBackWhole)
{
    if (RanInFreshProcess())
        return;
    KeepNoFontsOrTexts();
    FailingAllocations::LoadTheUnwinder();
    constexpr SInt16 kWidth = 120;
    const auto cut = [&](KyStringRef* outCut, Boolean* outTruncated) {
        return _TruncateThemeText(
            kTooLong, kThemeSystemFont, kThemeStateActive, kWidth, truncEnd, outCut, outTruncated);
    };
    Ref<KyStringRef> whole;
    Boolean truncated = false;
    ASSERT_EQ(cut(whole.Out(), &truncated), noErr);
    ASSERT_TRUE(truncated);
    SweepFailingAllocations(
        "a cut string", kMostAllowed,
        [&](FailingRun& inRun) {
            Ref<KyStringRef> made;
            Boolean wasCut = false;
            const OSStatus status = inRun.During([&] { return cut(made.Out(), &wasCut); });
            if (status != noErr)
                return;
            EXPECT_TRUE(KyEqual(made, wasCut ? whole.Get() : kTooLong))
                << ToStdString(made) << " after " << inRun.Allowed() << " allocations";
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
}

// A text keeps its lines for the next request: lines that memory ran out among must not pass for the text's.
TEST(ThemeTextMemoryTest, ALayoutThatMemoryRanOutInIsLaidOutAgainAtTheNextRequest)
{
    FailingAllocations::LoadTheUnwinder();
    const KyStringRef paragraph = KYSTR("A paragraph of theme text that a narrow box breaks into many more lines than "
                                        "a wide one, so that its list of lines has to grow.");
    constexpr float kWide = 400, kNarrow = 60;
    _PxThemeTextInfo info = MakeTextInfo(kThemeSystemFont, kThemeStateActive);
    const float narrowHeight =
        TLexorEngine(paragraph, ThemeFontCreate(info)).GetThemeTextDimensions(kNarrow, info).height;
    ASSERT_GT(
        narrowHeight, 2 * TLexorEngine(paragraph, ThemeFontCreate(info)).GetThemeTextDimensions(kWide, info).height);
    SweepFailingAllocations(
        "a layout", kMostAllowed,
        [&](FailingRun& inRun) {
            TLexorEngine text(paragraph, ThemeFontCreate(info));
            text.GetThemeTextDimensions(kWide, info);
            try {
                inRun.During([&] { text.GetThemeTextDimensions(kNarrow, info); });
            } catch (const std::bad_alloc&) {
            }
            EXPECT_EQ(text.GetThemeTextDimensions(kNarrow, info).height, narrowHeight)
                << "after " << inRun.Allowed() << " allocations";
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
}

TEST(ThemeTextMemoryTest, ACutLabelWhoseLayoutFailsLeavesTheCallersTruncationFlagAsItWas)
{
    if (RanInFreshProcess())
        return;
    KeepNoFontsOrTexts();
    FailingAllocations::LoadTheUnwinder();
    constexpr Boolean kUntouched = 2; // Neither answer that a layout gives.
    bool layoutFailed = false;
    SweepFailingAllocations(
        "a cut measure", kMostAllowed,
        [&](FailingRun& inRun) {
            PxThemeTextInfo info = CutAtTheEnd();
            info.truncationHappened = kUntouched;
            inRun.Watch("LayoutFailed");
            const OSStatus status =
                inRun.During([&] { return PxThemeGetTextDimensions(kTooLong, 120, &info, nullptr, nullptr, nullptr); });
            layoutFailed |= inRun.WatchedWasReported();
            EXPECT_EQ(info.truncationHappened, status == noErr ? Boolean { true } : kUntouched)
                << status << " after " << inRun.Allowed() << " allocations";
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
    EXPECT_TRUE(layoutFailed);
}

// A font keeps its ellipsis for all its later texts: one that memory cut short must not stand for the mark.
TEST(ThemeTextMemoryTest, AnEllipsisThatMemoryRanShortForIsMadeAgainForTheNextCutLabel)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "the ellipsis is a string of the C allocator, which fails only without a sanitiser";
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    // Narrower than the mark: a label cut to it is the ellipsis alone, as wide as the mark set by itself.
    constexpr float kNarrow = 2;
    struct Measured {
        OSStatus status;
        float width = 0;
        bool cut = false;
    };
    const auto measureCut = [](KyStringRef inLabel) {
        PxThemeTextInfo info = CutAtTheEnd();
        Measured measured {};
        measured.status = PxThemeGetTextDimensions(inLabel, kNarrow, &info, &measured.width, nullptr, nullptr);
        measured.cut = info.truncationHappened;
        return measured;
    };
    // The font, the label's line and the mark's shape are made with memory, so that only the font's ellipsis is made
    // while memory runs short; the process has not made the ellipsis yet.
    PxThemeTextInfo uncut { .state = kThemeStateActive, .fontID = kThemeSystemFont };
    const auto mark = MakeString("\u2026");
    float markWidth = 0;
    ASSERT_EQ(PxThemeGetTextDimensions(mark, 0, &uncut, &markWidth, nullptr, nullptr), noErr);
    ASSERT_GT(markWidth, kNarrow);
    // Twice: what the second measure looks up on its way to the layout is then kept too.
    for (int time = 0; time < 2; ++time)
        ASSERT_EQ(PxThemeGetTextDimensions(kTooLong, 0, &uncut, nullptr, nullptr, nullptr), noErr);

    bool stringRefused = false;
    SweepFailingAllocations(
        "a label cut to its ellipsis", kMostAllowed,
        [&](FailingRun& inRun) {
            inRun.Watch("CantCreateEllipsisString");
            const Measured measured = inRun.During([&] { return measureCut(kTooLong); });
            stringRefused |= inRun.WatchedWasReported();
            if (measured.status == noErr)
                EXPECT_EQ(std::tuple(measured.width, measured.cut), std::tuple(markWidth, true))
                    << "after " << inRun.Allowed() << " allocations";
            else
                EXPECT_EQ(measured.status, memFullErr) << "after " << inRun.Allowed() << " allocations";
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kBoth);
    EXPECT_TRUE(stringRefused);
    // Another label in the font is laid out afresh, with the ellipsis that the font kept.
    const Measured later = measureCut(KYSTR("Another label that is cut to the mark"));
    EXPECT_EQ(std::tuple(later.status, later.width, later.cut), std::tuple(noErr, markWidth, true));
}

// A text given back to a full cache empties it onto the free list: memory that runs short on the way may cost texts,
// but leaves no entry without its text.
TEST(ThemeTextMemoryTest, AFullCacheEmptiedWhileMemoryRunsShortHoldsOnlyWholeTexts)
{
    FailingAllocations::LoadTheUnwinder();
    TThemeTextCache& cache = GetTextCache();
    const _PxThemeTextInfo info { .state = kThemeStateActive, .fontID = kThemeSystemFont };
    std::vector<Ref<KyStringRef>> labels;
    for (KyIndex i = 0; i <= kThemeTextCacheCapacity; ++i)
        labels.push_back(MakeString("Label " + std::to_string(i)));
    SweepFailingAllocations(
        "a full cache emptied", kMostAllowed,
        [&](FailingRun& inRun) {
            cache.DeepFlush();
            for (KyIndex i = 0; i < kThemeTextCacheCapacity; ++i)
                ASSERT_NE(ThemeTextCreate(labels[i], info), nullptr);
            std::unique_ptr<TLexorEngine> last = cache.Create(labels.back(), info);
            ASSERT_NE(last, nullptr);
            try {
                inRun.During([&] { cache.Release(std::move(last)); });
            } catch (const std::bad_alloc&) {
            }
            for (const auto& [string, text] : cache.GetCacheDictionary())
                EXPECT_NE(text, nullptr) << "after " << inRun.Allowed() << " allocations";
            for (const auto& text : cache.GetFreeList())
                EXPECT_NE(text, nullptr) << "after " << inRun.Allowed() << " allocations";
            EXPECT_LE(KyIndex(cache.GetFreeList().size()), kThemeTextCacheCapacity);
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
}

// A deep flush destroys the texts that only the cache holds and keeps none of them: it asks for no room on the free
// list, so that a flush while memory runs out empties the cache all the same, and the cache goes on afterwards.
TEST(ThemeTextMemoryTest, ADeepFlushWhileMemoryRunsOutEmptiesTheCacheAndLeavesItWorking)
{
    FailingAllocations::LoadTheUnwinder();
    TThemeTextCache& cache = GetTextCache();
    cache.DeepFlushAndResize(kThemeTextCacheCapacity);
    const _PxThemeTextInfo info { .state = kThemeStateActive, .fontID = kThemeMenuItemFont };
    for (const KyStringRef text : { KYSTR("Open"), KYSTR("Close"), KYSTR("Save") })
        ThemeTextCreate(text, info).reset();
    ASSERT_EQ(cache.GetCacheDictionary().size(), 3u);
    {
        const FailingAllocations failing;
        cache.DeepFlush();
    }
    EXPECT_TRUE(cache.GetCacheDictionary().empty());
    EXPECT_TRUE(cache.GetFreeList().empty());

    // A full cache still lets the texts that only it held go onto the free list.
    constexpr KyIndex kCapacity = 2;
    cache.DeepFlushAndResize(kCapacity);
    for (const KyStringRef text : { KYSTR("Cut"), KYSTR("Copy"), KYSTR("Paste") })
        ThemeTextCreate(text, info).reset();
    EXPECT_EQ(KyIndex(cache.GetFreeList().size()), kCapacity);
    EXPECT_EQ(cache.GetCacheDictionary().size(), 1u);
    cache.DeepFlushAndResize(kThemeTextCacheCapacity);
}
