// Theme text: measuring, wrapping, cutting and drawing.

#include "Appearance/Text/TextEngine.h"
#include "Support/Bitmap.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/PortFixture.h"
#include "Support/ReportLog.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Data/ToolboxPreferences.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace {

// Many tests share this text. It breaks into more than three lines at width 120, stays on one line
// at 5000, and its last word is what the middle cut must keep.
const KyStringRef kParagraph = KYSTR("A toolbox gives an application its events, windows, views, menus and theme, "
                                     "and a long paragraph shows how its text is broken into lines.");

// Runs one measurement while it is being constructed and keeps everything the call gave back, so a
// test can write a request and read its answer in one expression. The request is taken by value,
// so flags such as truncationHappened are read from the info member and the caller's copy stays as
// it was. A width of 0 asks for unwrapped text.
struct Measure {
    Measure(KyStringRef inString, float inWidth = 0, PxThemeTextInfo inInfo = { .state = kThemeStateActive })
        : info(inInfo)
        , status(PxThemeGetTextDimensions(inString, inWidth, &info, &width, &height, &baseline))
    {
    }

    PxThemeTextInfo info;
    // The start value is one that no successful measure returns, so an expected 0 proves that the
    // call really wrote it.
    float width = -1, height = -1, baseline = -1;
    // Must stay the last member. Members are initialised in the order they are declared, and the
    // call that sets the status also writes info, width, height and baseline. Were it declared
    // earlier, the -1 initialisers would run afterwards and wipe out the results.
    OSStatus status;
};

// The limit goes together with a truncation position, because a line limit has an effect only
// where the text is also cut.
PxThemeTextInfo Limited(UInt32 inLines)
{
    return {
        .state = kThemeStateActive, .truncationPosition = kPxThemeTextTruncationEnd, .truncationMaxLines = inLines
    };
}

TEST(ThemeTextTest, LinesFollowTheWidthTheBreaksAndTheLimit)
{
    // The height of one line in the default font is the unit for the other heights, so the test
    // depends on no font metrics of its own.
    const float line = Measure(KYSTR("Plexa")).height;
    ASSERT_GT(line, 0);
    // A line feed and a carriage return each end a line, so two breaks give three lines.
    EXPECT_EQ(Measure(KYSTR("one\ntwo\rthree")).height, 3 * line);
    EXPECT_EQ(Measure(KYSTR("one\n\nthree")).height, 3 * line) << "a blank line keeps its height";
    EXPECT_EQ(Measure(KYSTR("")).height, 0);
    EXPECT_GT(Measure(kParagraph, 120).height, 3 * line);

    // The paragraph needs more than three lines at this width, so both limits really cut it: the
    // height is exactly the permitted lines and the flag is set.
    for (const UInt32 lines : { 1, 3 }) {
        const Measure cut(kParagraph, 120, Limited(lines));
        EXPECT_EQ(cut.height, lines * line);
        EXPECT_LE(cut.width, 120);
        EXPECT_TRUE(cut.info.truncationHappened);
    }
    // Same string and same limit as in the loop, now with ample room. An answer remembered from
    // the narrow request would still report a cut.
    EXPECT_FALSE(Measure(kParagraph, 5000, Limited(1)).info.truncationHappened) << "after a narrower request";
    // A width of 2 has no room for a letter, so the ellipsis alone remains, measured at its own
    // width.
    EXPECT_EQ(Measure(kParagraph, 2, Limited(1)).width, Measure(MakeString("…")).width);

    // The fit has a small tolerance: a width 1 short of the text still holds it on one line, while
    // a width 3 short breaks it into two.
    const Measure whole(KYSTR("just too long"));
    EXPECT_EQ(Measure(KYSTR("just too long"), whole.width - 1).height, line);
    EXPECT_EQ(Measure(KYSTR("just too long"), whole.width - 3).height, 2 * line);
}

TEST(ThemeTextTest, ALineWithoutWidthIsLeftOutUnlessItIsABlankLineOfItsText)
{
    const float line = Measure(KYSTR("Plexa")).height;
    // A zero width space is a character without any width, so the string is not empty and yet
    // shows nothing.
    const auto nothingToSee = MakeString("\u200B");
    const ReportLog log;
    const Measure alone(nothingToSee);
    // Text without width is no error. The zeros replace the -1 that Measure starts with, and the
    // two reports below are the trace it leaves.
    EXPECT_EQ(std::tuple(alone.status, alone.width, alone.height, alone.baseline), std::tuple(noErr, 0, 0, 0));
    EXPECT_TRUE(log.HasLabel("CantGetTypographicBounds"));
    EXPECT_TRUE(log.HasLabel("NoLineInfo"));
    // As the last line, the widthless one adds no height. With a break after it, as in the next
    // case, it counts as a blank line, giving three lines in all.
    EXPECT_EQ(Measure(MakeString("one\n\u200B")).height, line);
    EXPECT_EQ(Measure(MakeString("one\n\u200B\nthree")).height, 3 * line) << "a blank line keeps its height";

    const Bitmap bitmap(40, 20);
    const PxRect box = DwRectMake(0, 0, 40, 20);
    PxThemeTextInfo info { .state = kThemeStateActive };
    // Drawing follows measuring here: it succeeds and leaves no ink.
    EXPECT_EQ(PxThemeDrawTextBox(nothingToSee, &box, &info, bitmap, kPxThemeOrientationNormal), noErr);
    EXPECT_TRUE(DwRectIsNull(bitmap.Inked()));
}

TEST(ThemeTextTest, OnlyALaidOutTextHasLines)
{
    _PxThemeTextInfo info = MakeTextInfo(kThemeSystemFont, kThemeStateActive);
    TLexorEngine text(KYSTR("Plexa"), ThemeFontCreate(info));
    {
        const ReportLog log;
        // Line bounds exist only after a layout. Asking earlier yields an empty list and a report
        // instead of a failure.
        EXPECT_TRUE(text.GetCalculatedLineBounds(kPxThemeTextHorizontalFlushLeft).empty());
        EXPECT_TRUE(log.HasLabel("GetCalculatedLineBounds_TextNotLaidOut"));
    }
    // Measuring is what lays the text out, so it has to come before the line bounds are asked for
    // again.
    text.GetThemeTextDimensions(0, info);
    EXPECT_EQ(text.GetCalculatedLineBounds(kPxThemeTextHorizontalFlushLeft).size(), 1u);
}

TEST(ThemeTextTest, ATextSetAgainAnswersForItsNewStringAndFont)
{
    _PxThemeTextInfo system = MakeTextInfo(kThemeSystemFont, kThemeStateActive);
    _PxThemeTextInfo small = MakeTextInfo(kThemeSmallSystemFont, kThemeStateActive);
    const KyStringRef longer = KYSTR("A longer label");
    TLexorEngine text;
    // The engine is made empty and filled by Init, which may be called again on the same object.
    // The rest of the test leans on that reuse.
    ASSERT_EQ(text.Init(KYSTR("Label"), system), noErr);
    EXPECT_TRUE(text.IsCompatible(system));
    EXPECT_FALSE(text.IsCompatible(small));
    // Lays out the first string, so that the second Init has old lines to forget.
    const float shortWidth = text.GetThemeTextDimensions(0, system).width;

    ASSERT_EQ(text.Init(longer, system), noErr);
    EXPECT_FALSE(text.IsLaidOut()) << "the lines of the old string are forgotten";
    EXPECT_TRUE(KyEqual(text.GetThemeTextString(), longer));
    // Compared with a separate measurement of the same string. The check after it proves that the
    // two strings differ in width, so a stale answer could not pass.
    EXPECT_EQ(text.GetThemeTextDimensions(0, system).width, Measure(longer).width);
    EXPECT_GT(Measure(longer).width, shortWidth);

    // Only the font changes this time, and the text must come out narrower although its string is
    // the same.
    ASSERT_EQ(text.Init(longer, small), noErr);
    EXPECT_TRUE(text.IsCompatible(small));
    EXPECT_EQ(text.GetThemeFont()->GetThemeFontID(), kThemeSmallSystemFont);
    EXPECT_LT(text.GetThemeTextDimensions(0, small).width, Measure(longer).width);
}

TEST(ThemeTextTest, AMeasureAnswersTheSameWhateverWasAskedOfTheTextBefore)
{
    // A wrapped line lets its trailing spaces hang past the width; an unwrapped one counts them.
    const KyStringRef spaced = KYSTR("hanging spaces   ");
    // The wrapped request comes first on purpose: the unwrapped one then finds a layout of the
    // same string already made and must not take it over.
    const float wrapped = Measure(spaced, 500).width;
    const float unwrapped = Measure(spaced, 0).width;
    EXPECT_GT(unwrapped, wrapped) << "the wrapped layout was reused for an unwrapped request";
    EXPECT_EQ(Measure(spaced, 0).width, unwrapped);

    // A label cut on one line leaves the uncut requests after it their whole width.
    const KyStringRef label = KYSTR("a label that is cut short");
    const float whole = Measure(label).width;
    // Half the width on a single line forces a cut, which leaves a shortened line behind for the
    // requests that follow.
    const Measure cut(label, whole / 2, Limited(1));
    EXPECT_TRUE(cut.info.truncationHappened);
    EXPECT_LT(cut.width, whole);
    EXPECT_EQ(Measure(label).width, whole) << "the cut line served an uncut request";
    // Still a request with a limit, but 10 wider than the text. It must give the full width and no
    // cut, even though the same limit did cut the label just before.
    const Measure roomy(label, whole + 10, Limited(1));
    EXPECT_FALSE(roomy.info.truncationHappened);
    EXPECT_EQ(roomy.width, whole);
}

TEST(ThemeTextTest, DigitsOfOneWidthAreAskedForAndNeverLentToOtherRequests)
{
    // Runs once for a theme font and once for the port's font, since both must honour the option.
    for (const ThemeFontID font : { kThemeSystemFont, kThemeCurrentPortFont }) {
        const PxThemeTextInfo own { .state = kThemeStateActive, .fontID = font };
        PxThemeTextInfo tabular = own;
        tabular.options = kPxThemeTextBoxOptionTabularFigures;
        const float eleven = Measure(KYSTR("11"), 0, own).width;
        // Shows that the font's own digits differ in width. Without this, the equality asked of
        // the tabular digits next would prove nothing.
        EXPECT_LT(eleven, Measure(KYSTR("99"), 0, own).width) << font;
        EXPECT_EQ(Measure(KYSTR("11"), 0, tabular).width, Measure(KYSTR("99"), 0, tabular).width) << font;
        // Asked again after the tabular request, in the order in which a shared cache entry would
        // give the wrong width.
        EXPECT_EQ(Measure(KYSTR("11"), 0, own).width, eleven) << font << ": the caches keep the two apart";
        EXPECT_GT(Measure(KYSTR("11"), 0, tabular).width, eleven) << font;
    }
}

TEST(ThemeTextTest, FontIDsAreCheckedAndMenuMarksAreImages)
{
    // The refused numbers lie right beside accepted ones: 9 follows 8, 99 precedes 100, 110
    // follows 109, 199 and 201 enclose 200, and 1007 follows 1006. A change to the accepted ids
    // should move both lists.
    for (const ThemeFontID id : { 9, 99, 110, 199, 201, 1007 })
        EXPECT_EQ(Measure(kParagraph, 0, { .fontID = id }).status, paramErr) << id;
    for (const ThemeFontID id : { 0, 8, 100, 109, 200, 1000, 1004, 1006 })
        EXPECT_EQ(Measure(kParagraph, 0, { .fontID = id }).status, noErr) << id;

    const Measure mark(KYSTR("-"), 0, { .fontID = kThemeMenuItemMarkFont });
    // An image stands wholly on its baseline, so nothing is left below it. The same character in
    // the usual font keeps room beneath.
    EXPECT_EQ(mark.baseline, mark.height);
    EXPECT_LT(Measure(KYSTR("-")).baseline, Measure(KYSTR("-")).height);
}

TEST(ThemeTextTest, LongerRequestsGiveACustomSizeAndTheLines)
{
    DwRect lines[2] {};
    // The version tells the callee that the longer structure lies behind the pointer, which is why
    // the cast below works. Fields such as customSize and the line bounds belong to the longer
    // request.
    PxThemeTilloTextInfo info { .version = kPxThemeTextInfoTilloVersionZero,
        .horizontalFlushness = kPxThemeTextHorizontalFlushCenter,
        .truncationMaxLines = 2,
        .customSize = 26,
        .outCalculatedLineBounds = lines };
    ASSERT_EQ(PxThemeGetTextDimensions(
                  KYSTR("a\nbb\nc"), 0, reinterpret_cast<PxThemeTextInfo*>(&info), nullptr, nullptr, nullptr),
        noErr);
    // All three lines are counted although the array has room for two, so the count must not be
    // used as a bound for reading the array.
    EXPECT_EQ(info.outCalculatedLineCount, 3u);
    // The second line is the widest, so centring leaves it at 0. Its y equals the height of the
    // first line, which shows that the lines are stacked downwards from the top.
    EXPECT_EQ(lines[1].origin.x, 0);
    EXPECT_EQ(lines[1].origin.y, lines[0].size.height);
    // Size 26 is expected to give about twice the usual width, within 2 for rounding and hinting.
    EXPECT_NEAR(lines[1].size.width, 2 * Measure(KYSTR("bb")).width, 2);
}

TEST(ThemeTextTest, TruncatingCutsWhereItIsToldUntilTheStringFits)
{
    const auto cut = [](SInt16 inWidth, TruncCode inWhere) {
        // TruncateThemeText changes the string in place, so each cut works on a mutable copy and
        // leaves the shared paragraph whole.
        const auto string = Adopted(KyStringCreateMutableCopy(nullptr, 0, kParagraph));
        Boolean truncated = false;
        EXPECT_EQ(TruncateThemeText(string, kThemeSystemFont, kThemeStateActive, inWidth, inWhere, &truncated), noErr);
        // The flag and the text must agree: it is set exactly when the string was changed.
        EXPECT_EQ(bool(truncated), !KyEqual(string, kParagraph));
        // A cut string may exceed the width by 1 at most, so a width of 100 allows 101. Widths
        // under 20 are exempt, because there the ellipsis may remain even if it does not fit.
        EXPECT_TRUE(!truncated || inWidth < 20 || Measure(string).width <= inWidth + 1);
        return ToStdString(string);
    };
    EXPECT_TRUE(cut(100, truncEnd).ends_with("…"));
    // A cut in the middle keeps the end of the paragraph.
    EXPECT_TRUE(cut(100, truncMiddle).ends_with("lines."));
    EXPECT_EQ(cut(3, truncEnd), "…");
    // 32767 is the largest width an SInt16 can hold, and the whole paragraph fits in it.
    EXPECT_EQ(cut(32767, truncEnd), ToStdString(kParagraph));
}

TEST(ThemeTextTest, AnEmptyStringComesBackAsItIsAndNoStringIsRefused)
{
    KyStringRef result = nullptr;
    // Starts as true, so that the false expected below must have been written by the call.
    Boolean truncated = true;
    ASSERT_EQ(
        _TruncateThemeText(KYSTR(""), kThemeSystemFont, kThemeStateActive, 10, truncEnd, &result, &truncated), noErr);
    // Compares pointers, not contents: the very same string object is handed back. The caller
    // still owns a reference to it and has to release it.
    EXPECT_EQ(result, KYSTR(""));
    EXPECT_FALSE(truncated);
    KyRelease(result);
    EXPECT_EQ(
        _TruncateThemeText(nullptr, kThemeSystemFont, kThemeStateActive, 10, truncEnd, &result, &truncated), paramErr);
}

TEST(ThemeTextTest, OnlyTheLongerRequestsHaveACustomSize)
{
    const auto heightOf = [](UInt32 inVersion) {
        // The same custom size is given with every version, so a difference in height comes from
        // the version alone.
        _PxThemeTextInfo info { .version = inVersion, .state = kThemeStateActive, .customSize = 30 };
        TextDimensions size;
        EXPECT_EQ(DataEngine::GetTextDimensions(KYSTR("Plexa"), 0, info, &size), noErr);
        return size.height;
    };
    EXPECT_EQ(heightOf(0), Measure(KYSTR("Plexa")).height);
    EXPECT_GT(heightOf(kPxThemeTextInfoTilloVersionZero), 2 * heightOf(0));
    EXPECT_EQ(heightOf(kPxThemeTextInfoPrivateVersion), heightOf(kPxThemeTextInfoTilloVersionZero));
}

TEST(ThemeTextTest, TheEllipsisIsMeasuredInTheFontsOwnSize)
{
    _PxThemeTextInfo large = MakeTextInfo(kThemeSystemFont, kThemeStateActive);
    large.customSize = 40;
    large.truncationPosition = kPxThemeTextTruncationEnd;
    TextDimensions ellipsis;
    ASSERT_EQ(DataEngine::GetTextDimensions(MakeString("…"), 0, large, &ellipsis), noErr);
    const float usual = Measure(MakeString("…")).width;
    // Keeps the numbers below meaningful. With the large ellipsis more than 4 wider than the usual
    // one, taking off 3 and dropping the fraction still leaves more than the usual width.
    ASSERT_GT(ellipsis.width, usual + 4);

    // Room for the usual ellipsis and a letter, but not for the large one.
    const auto width = static_cast<SInt16>(ellipsis.width - 3);
    const Ref<KyStringRef> cut = DataEngine::TruncateText(kParagraph, large, width);
    ASSERT_NE(cut, nullptr);
    // No letter may remain. If the ellipsis were measured at the usual size, the cut would believe
    // there was room to spare.
    EXPECT_EQ(ToStdString(cut), "…");
}

TEST(ThemeTextTest, TracingDumpsTheRequestAndPrintsTheBoxOfTheTracedStringOnly)
{
    // The string is read only before the first text is made, so the test needs a process of its own.
    if (RanInFreshProcess())
        return;
    setenv("ThemeTextDebugString", "Traced", true);
    const PortTest::World world;
    // The port's font is asked for below, so this size has to turn up in the dump.
    TextSize(17);

    testing::internal::CaptureStderr();
    // Measured only for what it prints. The horizontal flushness of 1 must be named as centre, and
    // the vertical one, left at zero, as top.
    Measure(
        KYSTR("Traced"), 0, { .state = kThemeStateActive, .fontID = kThemeCurrentPortFont, .horizontalFlushness = 1 });
    Measure(KYSTR("Untraced"));
    const std::string dump = testing::internal::GetCapturedStderr();
    EXPECT_NE(dump.find("\tHFlush: kPxThemeTextHorizontalFlushCenter\n\tVFlush: kPxThemeTextVerticalFlushTop\n"),
        std::string::npos)
        << dump;
    EXPECT_NE(dump.find("\ttruncPos: kPxThemeTextTruncationNone"), std::string::npos);
    EXPECT_NE(dump.find("\n\t\t face: 0\n\t\t size: 17\n"), std::string::npos);
    EXPECT_EQ(dump.find("Untraced"), std::string::npos);

    // The printed edges follow from these numbers: top 5, left 10, bottom 5 + 60 = 65 and right 10
    // + 120 = 130.
    constexpr DwRect kBox { { 10, 5 }, { 120, 60 } };
    PxThemeTextInfo info { 0, kThemeStateActive, kThemeSystemFont };
    Bitmap traced(140, 70);
    testing::internal::CaptureStdout();
    PxThemeDrawTextBox(KYSTR("Traced"), &kBox, &info, traced, kPxThemeOrientationInverted);
    PxThemeDrawTextBox(KYSTR("Untraced"), &kBox, &info, traced, kPxThemeOrientationInverted);
    // Two boxes are drawn and one line is expected, so the untraced string must print nothing. The
    // comparison covers the whole output.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Box XYWH 10 5 120 60  (t,l,b,r) 5 10 65 130\n");
}

TEST(ThemeFontTest, SmallTextLosesSmoothingUpToTheThresholdThatWasLastAnnounced)
{
    // The threshold lasts the process: the usual one is announced again for the tests after it.
    const ScopeExit usual([] {
        KyPreferencesSetAppValue(KYSTR("OrvelAntiAliasingThreshold"), nullptr, kKyPreferencesCurrentApplication);
        BroadcastToolboxMessage(kToolboxMessageAntiAliasingChanged, nullptr);
        // Keeps running the loop without waiting until no source is left to handle, so the
        // announcement has been delivered before the next test starts.
        while (KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0, true) == kKyRunLoopRunHandledSource) { }
    });
    const auto isRough = [](float inSize) {
        _PxThemeTextInfo info = MakeTextInfo(kThemeSystemFont, kThemeStateActive);
        info.customSize = inSize;
        const ThemeFontPtr font = ThemeFontCreate(info);
        // An EXPECT, since ASSERT cannot be used in a function that returns a value. The null
        // check in the return keeps a failure here from becoming a crash.
        EXPECT_NE(font, nullptr);
        return font != nullptr && font->ShouldDisableAntiAliasing();
    };
    // The threshold itself still counts as small: 4 loses its smoothing and 4.5 keeps it.
    EXPECT_TRUE(isRough(4));
    EXPECT_FALSE(isRough(4.5));

    KyPreferencesSetAppValue(
        KYSTR("OrvelAntiAliasingThreshold"), MakeNumber<SInt32>(9), kKyPreferencesCurrentApplication);
    // Writing the preference alone changes nothing. The new value counts once the message has been
    // sent and the run loop has handled it.
    EXPECT_FALSE(isRough(9)) << "before the change is announced";
    ASSERT_EQ(BroadcastToolboxMessage(kToolboxMessageAntiAliasingChanged, nullptr), noErr);
    while (KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0, true) == kKyRunLoopRunHandledSource) { }
    EXPECT_TRUE(isRough(9));
    EXPECT_FALSE(isRough(9.5));
}

TEST(ThemeCacheTest, EachSwitchTurnsItsCacheOff)
{
    // Each switch is read once, so the test needs a process of its own.
    if (RanInFreshProcess())
        return;
    // Must be set before the first question about the font cache, whose switch is then settled for
    // the process.
    setenv("NoThemeFontCache", "1", true);
    EXPECT_FALSE(ThemeCacheEnabled(kThemeFontCache));
    EXPECT_TRUE(ThemeCacheEnabled(kThemeTextCache));
    {
        const ReportLog log;
        // A type that names no cache is answered with no and leaves exactly one report.
        EXPECT_FALSE(ThemeCacheEnabled(ThemeCacheType(2)));
        EXPECT_EQ(log.Reports().size(), 1u);
    }

    KyPreferencesSetValue(KYSTR("PlexkitDisableTextCache"), MakeNumber<SInt32>(1), kKyPreferencesAnyApplication,
        kKyPreferencesCurrentUser, kKyPreferencesAnyHost);
    // Makes sure that the preference can be read back, so a failure in the next check points to
    // the cache switch and not to the preference.
    ASSERT_EQ(TBGetNumberPref(KYSTR("PlexkitDisableTextCache"), 0), 1);
    EXPECT_FALSE(ThemeCacheEnabled(kThemeTextCache));
}

TEST(ThemeTextTest, TextLiesWhereItsFlushnessSaysInBothOrientations)
{
    constexpr DwRect kBox { { 0, 0 }, { 120, 60 } };
    // One number serves both directions, so the text moves along the diagonal: top left, centre,
    // bottom right.
    for (UInt32 flush = 0; flush < 3; ++flush) {
        PxThemeTextInfo info { 0, kThemeStateActive, kThemeSystemFont, flush, flush };
        Bitmap upward(120, 60), downward(120, 60);
        PxThemeDrawTextBox(KYSTR("Hg"), &kBox, &info, upward, kPxThemeOrientationInverted);
        // Turns the context upside down: y becomes 60 - y. Drawing with the normal orientation in
        // it must then match the inverted drawing pixel for pixel.
        DwContextConcatCTM(downward, { 1, 0, 0, -1, 0, 60 });
        PxThemeDrawTextBox(KYSTR("Hg"), &kBox, &info, downward, kPxThemeOrientationNormal);
        EXPECT_EQ(upward.Pixels(), downward.Pixels());
        // The ink is centred near 10, 60 and 110 across the 120 wide box, and near 51, 29 and 7 in
        // height. Here y grows upwards, so flush 0 gives the highest value.
        EXPECT_NEAR(DwRectGetMidX(upward.Inked()), 10 + 50 * flush, 3);
        EXPECT_NEAR(DwRectGetMidY(upward.Inked()), 51 - 22 * flush, 3);
    }
}

TEST(ThemeTextTest, AMenuMarkIsTheImageOfItsStateTwoPointsBelowTheTopOfItsBox)
{
    constexpr int kSide = 40;
    constexpr DwRect kBox { { 0, 0 }, { kSide, kSide } };
    const auto check = MakeString("\u2713");
    // Returns the pixels, for comparing states, together with the bounds of the ink, for checking
    // the place.
    const auto drawn = [&](ThemeDrawState inState) {
        Bitmap bitmap(kSide, kSide);
        PxThemeTextInfo info { 0, inState, kThemeMenuItemCmdKeyFont };
        EXPECT_EQ(PxThemeDrawTextBox(check, &kBox, &info, bitmap, kPxThemeOrientationInverted), noErr);
        return std::pair { bitmap.Pixels(), bitmap.Inked() };
    };
    const auto active = drawn(kThemeStateActive);
    // Rollover has no image of its own and looks like active, while pressed and inactive differ
    // from it and from each other.
    EXPECT_EQ(drawn(kThemeStateRollover).first, active.first);
    const auto pressed = drawn(kThemeStatePressed);
    const auto inactive = drawn(kThemeStateInactive);
    EXPECT_NE(pressed.first, active.first);
    EXPECT_NE(inactive.first, active.first);
    EXPECT_NE(inactive.first, pressed.first);

    const Measure mark(check, 0, { .state = kThemeStateActive, .fontID = kThemeMenuItemCmdKeyFont });
    ASSERT_FALSE(DwRectIsNull(active.second));
    // The top of the box is at 40 because y grows upwards, so the ink has to end at 38.
    EXPECT_EQ(DwRectGetMaxY(active.second), kSide - 2);
    EXPECT_LE(active.second.size.height, mark.height);
    EXPECT_EQ(mark.baseline, mark.height);
}

TEST(ThemeTextTest, ABoxShorterThanItsTextFlushedFromTheBottomOrTheMiddleDrawsNoLineWhollyAboveIt)
{
    const float line = Measure(KYSTR("Plexa")).height;
    ASSERT_GT(line, 0);
    constexpr float kBottom = 40;
    // Exactly one line high, while the text drawn in it has three. Centred or bottom flush text of
    // that height would otherwise begin above the box.
    const DwRect box { { 0, kBottom }, { 120, line } };
    const float top = kBottom + line;
    for (const PxThemeTextVerticalFlush flush : { kPxThemeTextVerticalFlushCenter, kPxThemeTextVerticalFlushBottom }) {
        // Unclipped, a line drawn above the box would show there.
        PxThemeTextInfo info { 0, kThemeStateActive, kThemeSystemFont, kPxThemeTextHorizontalFlushLeft, flush,
            kPxThemeTextBoxOptionDontClip };
        // Taller than the box reaches, so that a line placed above it would leave ink that can be
        // found.
        Bitmap bitmap(120, 140);
        EXPECT_EQ(
            PxThemeDrawTextBox(KYSTR("one\ntwo\nthree"), &box, &info, bitmap, kPxThemeOrientationInverted), noErr);
        const DwRect ink = bitmap.Inked();
        ASSERT_FALSE(DwRectIsNull(ink)) << flush;
        // One unit of slack is allowed at the top edge. The next check asks for ink in the lower
        // half of the top line's space, so a mere sliver at the edge does not pass for a line.
        EXPECT_LE(DwRectGetMaxY(ink), top + 1) << flush;
        EXPECT_LT(DwRectGetMinY(ink), top - line / 2) << flush;
    }
}

TEST(ThemeTextTest, PenMovesToTheEndOfTurnedText)
{
    const Rect bounds { 0, 0, 200, 200 };
    Owned<GWorldPtr, DisposeGWorld> world;
    ASSERT_EQ(NewGWorld(world.Out(), 32, &bounds, nullptr, nullptr, 0), noErr);
    SetPort(world);
    MoveTo(20, 150);
    // A quarter turn makes the text run upwards.
    ASSERT_EQ(DrawThemeText(KYSTR("Upward"), kThemeSystemFont, kThemeStateActive, float(M_PI / 2), nullptr), noErr);
    Point pen {};
    GetPen(&pen);
    EXPECT_EQ(pen.h, 20);
    // In a port v grows downwards, so the pen ends above its start by the width of the text, while
    // h stays at 20.
    EXPECT_NEAR(pen.v, 150 - Measure(KYSTR("Upward")).width, 1);
}

TEST(ThemeTextTest, AMenuItemTakesThePortsFontOnlyWhereThatShowsAllOfIt)
{
    const Rect bounds { 0, 0, 100, 100 };
    Owned<GWorldPtr, DisposeGWorld> world;
    ASSERT_EQ(NewGWorld(world.Out(), 32, &bounds, nullptr, nullptr, 0), noErr);
    SetPort(world);
    // Sets the port's size before it measures, so each result shows whether the port's font was
    // used.
    const auto inFont = [](KyStringRef inString, ThemeFontID inFont, SInt16 inSize) {
        TextSize(inSize);
        const Measure measured(inString, 0, { .state = kThemeStateActive, .fontID = inFont });
        EXPECT_EQ(measured.status, noErr);
        return std::tuple(measured.width, measured.height);
    };
    constexpr SInt16 kLarge = 30, kSmall = 9;
    const KyStringRef shown = KYSTR("Öffnen");
    // The port's font can show every character here, so the menu font request gives the same size
    // as the port font request.
    EXPECT_EQ(inFont(shown, kThemeCurrentPortMenuFont, kLarge), inFont(shown, kThemeCurrentPortFont, kLarge));
    // A character that no font has: the menus' font, whatever the port's size.
    const auto unshown = MakeString("Öffnen \U0010FFFD");
    const auto inMenuFont = inFont(unshown, kThemeCurrentPortMenuFont, kLarge);
    // At 30 points the port's font would be taller, so a smaller height shows that another font
    // was chosen. The same result with the port at 9 shows that its size plays no part.
    EXPECT_LT(std::get<1>(inMenuFont), std::get<1>(inFont(unshown, kThemeCurrentPortFont, kLarge)));
    EXPECT_EQ(inMenuFont, inFont(unshown, kThemeCurrentPortMenuFont, kSmall));
}

TEST(ThemeTextTest, ClassicMeasuresRoundTheirPartsAndKeepTheBoundsOnFailure)
{
    const Measure line(kParagraph);
    ASSERT_EQ(line.status, noErr);
    Point bounds { 0, 0 };
    SInt16 baseline = 0;
    ASSERT_EQ(
        GetThemeTextDimensions(kParagraph, kThemeSystemFont, kThemeStateActive, false, &bounds, &baseline), noErr);
    EXPECT_EQ(bounds.v, std::ceil(line.height));
    // The classic baseline is counted from the bottom edge and so is not positive. With a height
    // of 15.3 and a baseline of 12.2 it is 13 - 16 = -3.
    EXPECT_EQ(baseline, std::ceil(line.baseline) - std::ceil(line.height));

    DwPoint size { 0, 0 };
    ASSERT_EQ(_GetThemeTextDimensionsWithOptions(kParagraph, kThemeSystemFont, kThemeStateActive, &size, &baseline,
                  kThemeTextMeasureUnwrapped, nullptr),
        noErr);
    EXPECT_EQ(size.x, std::ceil(line.width));
    EXPECT_EQ(size.y, std::ceil(line.height));
    // This call drops the fraction of the baseline instead of rounding it up, so the same numbers
    // give 12 - 16 = -4.
    EXPECT_EQ(baseline, std::trunc(line.baseline) - std::ceil(line.height));

    // The size goes in as the wrapping width and comes back as the result. With the wrap option
    // the 200 is kept and the height grows to several lines.
    size = { 200, 0 };
    ASSERT_EQ(_GetThemeTextDimensionsWithOptions(kParagraph, kThemeSystemFont, kThemeStateActive, &size, nullptr,
                  kThemeTextMeasureUnwrapped | kThemeTextAlwaysWrap, nullptr),
        noErr);
    EXPECT_EQ(size.x, 200);
    EXPECT_GT(size.y, 2 * line.height);

    const DwPoint before { 75, 33 };
    size = before;
    baseline = 7;
    // Font id 9 is refused, and neither the size nor the baseline may be touched then, so callers
    // keep what they passed in.
    EXPECT_EQ(_GetThemeTextDimensionsWithOptions(
                  kParagraph, 9, kThemeStateActive, &size, &baseline, kThemeTextMeasureUnwrapped, nullptr),
        paramErr);
    EXPECT_EQ(std::pair(size.x, size.y), std::pair(before.x, before.y));
    EXPECT_EQ(baseline, 7);
}

TEST(ThemeTextTest, AClassicBoxKeepsItsTextInsideAndLeavesThePortsClipAsItWas)
{
    const PortTest::World world(200, 120);
    // A Rect lists top, left, bottom and right. The clip ends at 70: the first box lies within it,
    // and the second begins at 80 and can show nothing.
    const Rect clip { 0, 0, 70, 200 }, box { 10, 20, 40, 120 }, belowTheClip { 80, 20, 110, 180 };
    ClipRect(&clip);
    const auto clipBounds = [] {
        const OwnedRegion region;
        GetClip(region);
        return BoundsOf(region);
    };
    for (const auto& [where, drawn] : { std::pair { box, true }, std::pair { belowTheClip, false } }) {
        world.Clear();
        ASSERT_EQ(DrawThemeTextBox(
                      kParagraph, kThemeSystemFont, kThemeStateActive, false, &where, kThemeTextFlushLeft, nullptr),
            noErr);
        // Drawing must leave the port's clip alone, including when the box lies wholly outside it.
        EXPECT_TRUE(PortTest::Same(clipBounds(), clip));
        const OwnedRegion inked = PortTest::Marked();
        ASSERT_EQ(!EmptyRgn(inked), drawn);
        const Rect extent = BoundsOf(inked);
        Rect inside {};
        // If the ink cut down to the box equals the ink itself, none of it lies outside. Without
        // ink there is nothing to compare.
        EXPECT_TRUE(!drawn || (SectRect(&extent, &where, &inside) && EqualRect(&inside, &extent)));
    }
}

TEST(ThemeTextTest, BoxWithOptionsDrawsWhereTheClassicBoxDoes)
{
    const PortTest::World world(200, 120);
    const Rect box { 10, 20, 40, 180 };
    ASSERT_EQ(
        DrawThemeTextBox(KYSTR("Hg"), kThemeSystemFont, kThemeStateActive, true, &box, kThemeTextFlushLeft, nullptr),
        noErr);
    const OwnedRegion classic = PortTest::Marked();
    // Two empty regions would be equal as well, so the final comparison means something only if
    // the classic call drew text.
    ASSERT_FALSE(EmptyRgn(classic));
    const Rect inked = BoundsOf(classic);
    Rect inside {};
    EXPECT_TRUE(SectRect(&inked, &box, &inside) && EqualRect(&inside, &inked));

    world.Clear();
    Owned<DwContextRef, DisposeThemeDrawingContext> context;
    ASSERT_EQ(CreateThemeDrawingContextForPort(world.port, context.Out()), noErr);
    const DwRect rect = ToPxRect(box);
    ASSERT_EQ(_DrawThemeTextBoxWithOptions(
                  KYSTR("Hg"), kThemeSystemFont, kThemeStateActive, &rect, kThemeTextFlushLeft, context, 0, nullptr),
        noErr);
    // Drawing through a context may still be pending, so it is brought into the port before the
    // marks are read.
    DwContextSynchronize(context);
    EXPECT_TRUE(EqualRgn(PortTest::Marked(), classic));
}

/// Adds an item to a collection, made when null, which the caller disposes of.
template<typename Value>
Collection With(CollectionTag inTag, Value inValue, Collection ioOptions = nullptr)
{
    const Collection options = ioOptions != nullptr ? ioOptions : NewCollection();
    // The item's size comes from the type argument. With<SInt16> and With<SInt32> therefore store
    // the same number in 2 and 4 bytes, which is the difference the next test relies on.
    AddCollectionItem(options, inTag, 0, sizeof(inValue), &inValue);
    return options;
}

TEST(ThemeTextTest, AnOptionsItemCountsOnlyAtItsOwnSize)
{
    // Rounded up because these measures return whole heights, which are compared for equality
    // below.
    const float line = std::ceil(Measure(KYSTR("Plexa")).height);
    // Takes over the collection and disposes of it after measuring, so each call needs a new one.
    // The text is wrapped at 200.
    const auto height = [](Collection inOptions) {
        DwPoint size { 200, 0 };
        EXPECT_EQ(_GetThemeTextDimensionsWithOptions(
                      kParagraph, kThemeSystemFont, kThemeStateActive, &size, nullptr, 0, inOptions),
            noErr);
        DisposeCollection(inOptions);
        return size.y;
    };
    const float wrapped = height(nullptr);
    ASSERT_GT(wrapped, 2 * line);
    // Lines are limited only where they are cut.
    const auto cutTo = [](UInt32 inLines) { return With<UInt32>(kThemeTextMaxLinesTag, inLines); };
    EXPECT_EQ(height(With<SInt32>(kThemeTextTruncationTag, truncEnd, cutTo(1))), line);
    EXPECT_EQ(height(With<SInt32>(kThemeTextTruncationTag, truncMiddle, cutTo(2))), 2 * line);
    // A truncation item of 2 bytes is ignored, so the line limit has nothing to act on and the
    // full wrapped height comes back.
    EXPECT_EQ(height(With<SInt16>(kThemeTextTruncationTag, truncEnd, cutTo(1))), wrapped);
    // Here the truncation item is valid but the limit has the wrong size, so the number of lines
    // stays open.
    EXPECT_EQ(height(With<SInt32>(kThemeTextTruncationTag, truncEnd, With<UInt16>(kThemeTextMaxLinesTag, 1))), wrapped);
    EXPECT_GT(height(With<float>(kThemeTextCustomSizeTag, 30)), 1.5f * wrapped);
    EXPECT_EQ(height(With<double>(kThemeTextCustomSizeTag, 30)), wrapped);

    // Drawn in a box taller than the text: at the bottom, or at the top when the item is not a 16-bit one.
    const PortTest::World world(200, 120);
    Owned<DwContextRef, DisposeThemeDrawingContext> context;
    ASSERT_EQ(CreateThemeDrawingContextForPort(world.port, context.Out()), noErr);
    const Rect box { 10, 20, 110, 180 };
    const DwRect rect = ToPxRect(box);
    // Clears the port, draws, brings the drawing into the port and disposes of the options, in
    // that order, so the bounds describe this one drawing.
    const auto inked = [&](Collection inOptions) {
        world.Clear();
        EXPECT_EQ(_DrawThemeTextBoxWithOptions(KYSTR("Hg"), kThemeSystemFont, kThemeStateActive, &rect,
                      kThemeTextFlushLeft, context, 0, inOptions),
            noErr);
        DwContextSynchronize(context);
        DisposeCollection(inOptions);
        return BoundsOf(PortTest::Marked());
    };
    const Rect atTop = inked(nullptr);
    ASSERT_LT(atTop.bottom, box.top + line + 2);
    // The flush constants are shared by both directions: right means bottom when given as the
    // vertical item.
    const Rect atBottom = inked(With<SInt16>(kThemeTextVerticalJustificationTag, kThemeTextFlushRight));
    EXPECT_GT(atBottom.top, box.bottom - line - 2);
    EXPECT_LE(atBottom.bottom, box.bottom);
    // The 4 byte item is ignored, which must give exactly the place of a drawing without options.
    EXPECT_TRUE(PortTest::Same(inked(With<SInt32>(kThemeTextVerticalJustificationTag, kThemeTextFlushRight)), atTop));
}

}
