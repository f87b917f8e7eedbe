// A paragraph in three scripts, one of them right to left, in two styles, with a character that only a fallback
// font has: laid out, broken into lines, hit-tested, its carets placed, highlighted and drawn into a context and a
// port. The rest of the text stack uses the layout service as these tests do.

#include "Dwend/Font.h"
#include "Support/Bitmap.h"
#include "Support/Numeric.h"
#include "Support/PortFixture.h"
#include "Support/Timing.h"
#include "Text/FontCatalog.h"
#include "Text/Shaper.h"
#include "Text/TextFonts.h"

#include <Platform/Platform.h>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <thread>
#include <vector>

namespace {

using namespace PortTest;

using OwnedStyle = Owned<RunaStyle, RunaDisposeStyle>;
using OwnedLayout = Owned<RunaTextLayout, RunaDisposeTextLayout>;

constexpr Fixed kOne = 1 << 16;
constexpr Fract kFractOne = 1 << 30;
/// "Hello " in bold, then Hebrew, Greek and a snowman, which the system font lacks.
const std::u16string kParagraph = u"Hello שלום עולם and Ωμέγα ☃ again";
constexpr UniCharCount kBoldLength = 6;

OwnedStyle MakeStyle(Fixed inSize, Boolean inBold = false)
{
    OwnedStyle style;
    RunaCreateStyle(style.Out());
    const RunaAttributeTag tags[] = { kRunaSizeTag, kRunaSkBoldfaceTag };
    const ByteCount sizes[] = { sizeof inSize, sizeof inBold };
    const ConstRunaAttributeValuePtr values[] = { &inSize, &inBold };
    EXPECT_EQ(RunaSetAttributes(style, 2, tags, sizes, values), noErr);
    return style;
}

/// A layout over text that the test keeps, with transient font matching on as text objects have it.
struct Paragraph {
    explicit Paragraph(std::u16string inText, std::vector<UniCharCount> inRuns = {})
        : text(std::move(inText))
    {
        std::vector<RunaStyle> styles;
        for (size_t index = 0; index < inRuns.size(); ++index) {
            owned.push_back(MakeStyle(12 * kOne, index == 0));
            styles.push_back(owned.back());
        }
        EXPECT_EQ(RunaCreateTextLayoutWithTextPtr(
                      Units(), 0, text.size(), text.size(), inRuns.size(), inRuns.data(), styles.data(), layout.Out()),
            noErr);
        RunaSetTransientFontMatching(layout, true);
    }
    const UniChar* Units() const { return reinterpret_cast<const UniChar*>(text.data()); }

    RunaCaret Caret(UniCharArrayOffset inOffset, bool inLeading = true, RunaCaret* outSecond = nullptr,
        Boolean* outSplit = nullptr) const
    {
        RunaCaret main {};
        RunaCaret second {};
        EXPECT_EQ(RunaOffsetToPosition(layout, inOffset, inLeading, &main, &second, outSplit), noErr);
        StoreIfWanted(outSecond, second);
        return main;
    }
    UniCharArrayOffset Hit(float inX, UniCharArrayOffset inLine = 0) const
    {
        UniCharArrayOffset offset = inLine;
        Boolean leading = false;
        UniCharArrayOffset secondary = 0;
        EXPECT_EQ(RunaPositionToCursorOffset(
                      layout, Fixed(inX * kOne), 0, kRunaByCharacterCluster, &offset, &leading, &secondary),
            noErr);
        return offset;
    }
    std::vector<UniCharArrayOffset> Breaks() const
    {
        ItemCount count = 0;
        RunaGetSoftLineBreaks(layout, kRunaFromTextBeginning, kRunaToTextEnd, 0, nullptr, &count);
        std::vector<UniCharArrayOffset> breaks(count);
        RunaGetSoftLineBreaks(layout, kRunaFromTextBeginning, kRunaToTextEnd, count, breaks.data(), &count);
        return breaks;
    }
    float Width(UniCharArrayOffset inStart, UniCharCount inLength) const
    {
        RunaTextMeasurement before = 0, after = 0;
        EXPECT_EQ(RunaGetUnjustifiedBounds(layout, inStart, inLength, &before, &after, nullptr, nullptr), noErr);
        return float(after - before) / kOne;
    }
    template<typename T>
    void SetControl(RunaAttributeTag inTag, T inValue)
    {
        const ByteCount size = sizeof inValue;
        const ConstRunaAttributeValuePtr value = &inValue;
        EXPECT_EQ(RunaSetLayoutControls(layout, 1, &inTag, &size, &value), noErr);
    }

    std::u16string text;
    std::vector<OwnedStyle> owned;
    OwnedLayout layout;
};

Paragraph TheParagraph()
{
    return Paragraph(kParagraph, { kBoldLength, kRunaToTextEnd });
}

float X(const RunaCaret& inCaret)
{
    return float(inCaret.fX) / kOne;
}

TEST(RunaLayoutTest, LinesBreakAfterWhiteSpaceAndFitTheWidth)
{
    Paragraph paragraph = TheParagraph();
    constexpr Fixed kWidth = 90 * kOne;
    ItemCount count = 0;
    ASSERT_EQ(RunaBatchBreakLines(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, kWidth, &count), noErr);
    const auto breaks = paragraph.Breaks();
    ASSERT_EQ(breaks.size(), count);
    ASSERT_GE(count, 2u);
    UniCharArrayOffset start = 0;
    for (const UniCharArrayOffset end : breaks) {
        EXPECT_EQ(paragraph.text[end - 1], u' ') << end;
        EXPECT_LE(paragraph.Width(start, end - 1 - start), 90.0f) << start;
        start = end;
    }
    // A line is as long as it can be: its next word would not have fitted.
    const UniCharArrayOffset second = breaks[1];
    const UniCharArrayOffset nextSpace = std::min(paragraph.text.find(u' ', second), paragraph.text.size());
    EXPECT_GT(paragraph.Width(breaks[0], nextSpace - breaks[0]), 90.0f);
}

TEST(RunaLayoutTest, RepeatedWordsAreSetAsTheWholeRunWouldSetThem)
{
    // A style that asks for a feature the font has on anyway is shaped as one run; the plain style word by word.
    const std::u16string text = u"the office the  offer, the fifty Tea Time, the office; fifty the end";
    Paragraph plain(text, { kRunaToTextEnd });
    Paragraph whole(text, { kRunaToTextEnd });
    // The regular face kerns no pair with a space.
    const RunaAttributeTag bold = kRunaSkBoldfaceTag;
    const ByteCount size = sizeof(Boolean);
    const Boolean off = false;
    const ConstRunaAttributeValuePtr value = &off;
    for (Paragraph* each : { &plain, &whole })
        ASSERT_EQ(RunaSetAttributes(each->owned[0], 1, &bold, &size, &value), noErr);
    const RunaFontFeatureType type = 1;
    const RunaFontFeatureSelector ligaturesOn = 2;
    ASSERT_EQ(RunaSetFontFeatures(whole.owned[0], 1, &type, &ligaturesOn), noErr);
    for (UniCharArrayOffset offset = 0; offset <= text.size(); ++offset)
        EXPECT_EQ(plain.Caret(offset).fX, whole.Caret(offset).fX) << offset;
    EXPECT_GT(plain.Width(0, text.size()), 0.0f);
}

TEST(RunaLayoutTest, ALongWordEditedAgainAndAgainIsSetAsTheWholeRunWouldSetIt)
{
    // Each text is a new layout of the last one's word with one edit, taken in turn; "Te" is a kerned pair and "Th"
    // is not, so that a word set anew only from the edit would keep the "T" of the word before.
    const std::u16string stem = u"Incomprehensibilities"
                                u"Incomprehensibilities"
                                u"Incomprehensibilities"
                                u"T";
    const std::u16string tail = u"oAVATAR";
    const std::u16string texts[] = { stem + u"h" + tail, stem + u"e" + tail, stem + u"h" + tail + u"s",
        stem + u"h" + tail + u"sTe", stem + u"h" + tail + u"sT", stem + u"h" + tail + u"sTo", stem + u"e" };
    const RunaAttributeTag bold = kRunaSkBoldfaceTag;
    const ByteCount size = sizeof(Boolean);
    const Boolean off = false;
    const ConstRunaAttributeValuePtr value = &off;
    const RunaFontFeatureType type = 1;
    const RunaFontFeatureSelector ligaturesOn = 2;
    for (const std::u16string& text : texts) {
        Paragraph plain(text, { kRunaToTextEnd });
        Paragraph whole(text, { kRunaToTextEnd });
        for (Paragraph* each : { &plain, &whole })
            ASSERT_EQ(RunaSetAttributes(each->owned[0], 1, &bold, &size, &value), noErr);
        ASSERT_EQ(RunaSetFontFeatures(whole.owned[0], 1, &type, &ligaturesOn), noErr);
        for (UniCharArrayOffset offset = 0; offset <= text.size(); ++offset)
            ASSERT_EQ(plain.Caret(offset).fX, whole.Caret(offset).fX) << offset << " of " << text.size();
    }
}

TEST(RunaLayoutTest, AWordWiderThanTheLineIsBrokenInsideAndSaidToBe)
{
    Paragraph paragraph(u"Incomprehensibilities");
    UniCharArrayOffset lineBreak = 0;
    EXPECT_EQ(RunaBreakLine(paragraph.layout, 0, 30 * kOne, true, &lineBreak), kRunaLineBreakInWord);
    EXPECT_GT(lineBreak, 0u);
    EXPECT_LE(paragraph.Width(0, lineBreak), 30.0f);
    EXPECT_EQ(paragraph.Breaks(), std::vector<UniCharArrayOffset> { lineBreak });
    // At the break the leading caret starts the next line and the trailing one ends this.
    EXPECT_NEAR(X(paragraph.Caret(lineBreak, true)), 0, 0.01);
    EXPECT_NEAR(X(paragraph.Caret(lineBreak, false)), paragraph.Width(0, lineBreak), 0.01);
    EXPECT_EQ(RunaBreakLine(paragraph.layout, 0, 1000 * kOne, false, &lineBreak), noErr);
    EXPECT_EQ(lineBreak, paragraph.text.size());
}

TEST(RunaLayoutTest, ALineKeptAsBrokenHoldsNoEarlierBreakWhereverItEnds)
{
    Paragraph paragraph(u"Incomprehensibilities");
    UniCharArrayOffset lineBreak = 0;
    ASSERT_EQ(RunaBreakLine(paragraph.layout, 0, 30 * kOne, true, &lineBreak), kRunaLineBreakInWord);
    ASSERT_EQ(paragraph.Breaks().size(), 1u);
    // Broken again in a wider line, the first line reaches the paragraph's end, which ends it without a break.
    EXPECT_EQ(RunaBreakLine(paragraph.layout, 0, 1000 * kOne, true, &lineBreak), noErr);
    EXPECT_EQ(lineBreak, paragraph.text.size());
    EXPECT_EQ(paragraph.Breaks(), std::vector<UniCharArrayOffset> {});
}

TEST(RunaLayoutTest, TheBreakEngineReportsEachLineWithItsMeasuresAndStopsWhenAsked)
{
    Paragraph paragraph = TheParagraph();
    struct Seen {
        std::vector<RunaLineBreakPB> lines;
        size_t stopAfter;
    } seen { {}, 100 };
    const auto record = [](RunaLineBreakPB* ioParams, void* inSeen) -> OSStatus {
        auto& lines = static_cast<Seen*>(inSeen)->lines;
        lines.push_back(*ioParams);
        return lines.size() < static_cast<Seen*>(inSeen)->stopAfter ? noErr : 1;
    };
    RunaLineBreakPB params {};
    params.iDataRequestMask = kRunaLineBreakWantsAscentAndDescent;
    params.iTargetLineWidth = 90 * kOne;
    ASSERT_EQ(
        RunaLineBreakEngine(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, &params, record, &seen), noErr);
    ASSERT_EQ(seen.lines.size(), paragraph.Breaks().size() + 1);
    UniCharArrayOffset start = 0;
    for (size_t index = 0; index < seen.lines.size(); ++index) {
        const RunaLineBreakPB& line = seen.lines[index];
        EXPECT_EQ(line.oLineCount, index + 1);
        EXPECT_EQ(line.oLineStart, start);
        EXPECT_GT(line.oLineAscent, 8 * kOne);
        EXPECT_GT(line.oLineDescent, kOne);
        start = line.oLineEnd;
    }
    EXPECT_EQ(start, paragraph.text.size());

    // A line is measured by what it holds alone: only the last holds large type.
    const std::u16string mixed = u"small words then LARGE";
    const OwnedStyle small = MakeStyle(12 * kOne);
    const OwnedStyle large = MakeStyle(36 * kOne);
    RunaStyle styles[] = { small, large };
    const UniCharCount runs[] = { 17, kRunaToTextEnd };
    OwnedLayout layout;
    ASSERT_EQ(RunaCreateTextLayoutWithTextPtr(reinterpret_cast<const UniChar*>(mixed.data()), 0, mixed.size(),
                  mixed.size(), 2, runs, styles, layout.Out()),
        noErr);
    seen = { {}, 100 };
    params.iTargetLineWidth = 60 * kOne;
    ASSERT_EQ(RunaLineBreakEngine(layout, kRunaFromTextBeginning, kRunaToTextEnd, &params, record, &seen), noErr);
    ASSERT_GT(seen.lines.size(), 2u);
    EXPECT_LT(seen.lines.front().oLineAscent * 2, seen.lines.back().oLineAscent);

    seen = { {}, 1 };
    EXPECT_EQ(RunaLineBreakEngine(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, &params, record, &seen),
        kRunaLineBreakStoppedErr);
    EXPECT_EQ(seen.lines.size(), 1u);
}

TEST(RunaLayoutTest, CharactersTheFontLacksComeFromAFallbackFont)
{
    Paragraph paragraph = TheParagraph();
    const UniCharArrayOffset snowman = paragraph.text.find(u'☃');
    RunaFontID font = kInvalidFont;
    UniCharArrayOffset changed = 0;
    UniCharCount length = 0;
    ASSERT_EQ(
        RunaMatchFontsToText(paragraph.layout, snowman - 2, 5, &font, &changed, &length), kRunaFontSubstitutionErr);
    EXPECT_EQ(changed, snowman);
    EXPECT_EQ(length, 1u);
    ByteCount nameLength = 0;
    char name[64] {};
    RunaFindFontName(font, kFontFamilyName, kFontUnicodePlatform, kFontNoScriptCode, kFontNoLanguageCode, sizeof name,
        name, &nameLength, nullptr);
    RunaFontID system = kInvalidFont;
    RunaFONDtoFontID(kOrvelSansFontFamily, kFacePlain, &system);
    EXPECT_NE(font, system);
    EXPECT_EQ(RunaMatchFontsToText(paragraph.layout, 0, 5, &font, &changed, &length), noErr);
}

/// Whether the font configuration lists an outline face with the character.
bool AnInstalledFaceHas(UTF32Char inCharacter)
{
    const Owned<FcCharSet*, FcCharSetDestroy> characters(FcCharSetCreate());
    FcCharSetAddChar(characters, inCharacter);
    const Owned<FcPattern*, FcPatternDestroy> wanted(
        FcPatternBuild(nullptr, FC_CHARSET, FcTypeCharSet, characters.Get(), FC_OUTLINE, FcTypeBool, FcTrue, nullptr));
    const Owned<FcObjectSet*, FcObjectSetDestroy> keys(FcObjectSetBuild(FC_FILE, nullptr));
    const Owned<FcFontSet*, FcFontSetDestroy> found(FcFontList(nullptr, wanted, keys));
    return found != nullptr && found->nfont > 0;
}

/// Text that the system font lacks is set, all of it, in one face that has its first character.
void ExpectSetInAFaceThatHasIt(const std::u16string& inText, UTF32Char inFirst)
{
    const Paragraph paragraph(inText, { kRunaToTextEnd });
    RunaFontID font = kInvalidFont;
    UniCharArrayOffset changed = 0;
    UniCharCount length = 0;
    ASSERT_EQ(
        RunaMatchFontsToText(paragraph.layout, 0, inText.size(), &font, &changed, &length), kRunaFontSubstitutionErr);
    EXPECT_EQ(changed, 0u);
    EXPECT_EQ(length, inText.size());
    const Text::Face* face = Text::FaceWithID(font);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->Font(), nullptr);
    EXPECT_NE(face->Font()->GlyphFor(inFirst), DwFont::kMissingGlyph) << face->familyName;
}

// A face that a desktop adds for a script, such as Japanese, is found for text in it.
TEST(RunaLayoutTest, JapaneseIsSetInAnInstalledFaceThatHasIt)
{
    if (!AnInstalledFaceHas(U'日'))
        GTEST_SKIP() << "no installed face has Japanese";
    ExpectSetInAFaceThatHasIt(u"日本語のテキスト", U'日');
}

TEST(RunaLayoutTest, AnEmojiIsSetInAnInstalledFaceThatHasIt)
{
    if (!AnInstalledFaceHas(U'😀'))
        GTEST_SKIP() << "no installed outline face has the emoji";
    ExpectSetInAFaceThatHasIt(u"😀", U'😀');
}

TEST(RunaLayoutTest, ClicksLandOnClusterBoundariesNeverBetweenALetterAndItsMark)
{
    const Paragraph paragraph(u"cafe\u0301 noe\u0308l");
    const std::set<UniCharArrayOffset> marks { 4, 9 };
    std::set<UniCharArrayOffset> reached;
    for (float x = -5; x < paragraph.Width(0, paragraph.text.size()) + 5; x += 0.5f) {
        const UniCharArrayOffset offset = paragraph.Hit(x);
        EXPECT_FALSE(marks.contains(offset)) << x;
        reached.insert(offset);
    }
    EXPECT_EQ(reached.size(), paragraph.text.size() + 1 - marks.size());
    EXPECT_EQ(paragraph.Hit(-5), 0u);
    EXPECT_EQ(paragraph.Hit(1000), paragraph.text.size());
}

TEST(RunaLayoutTest, RightToLeftTextStartsAtTheRightAndMovesLeftwardOnTheScreen)
{
    const Paragraph paragraph(u"שלום עולם");
    const UniCharArrayOffset end = paragraph.text.size();
    EXPECT_GT(X(paragraph.Caret(0)), X(paragraph.Caret(end)));
    EXPECT_NEAR(X(paragraph.Caret(end)), 0, 0.01);
    EXPECT_EQ(paragraph.Hit(1000), 0u);
    EXPECT_EQ(paragraph.Hit(-5), end);

    UniCharArrayOffset offset = 0;
    float x = X(paragraph.Caret(0));
    for (UniCharArrayOffset step = 0; step < end; ++step) {
        ASSERT_EQ(RunaLeftwardCursorPosition(paragraph.layout, offset, kRunaByCharacterCluster, &offset), noErr);
        EXPECT_LT(X(paragraph.Caret(offset)), x) << offset;
        x = X(paragraph.Caret(offset));
    }
    EXPECT_EQ(offset, end);
}

TEST(RunaLayoutTest, RightToLeftArrowsAndClicksKeepALetterWithItsMarksAndCrWithLf)
{
    // Shin with qamats and its dot, lamed, vav with holam, final mem; then a CR LF.
    const Paragraph paragraph(u"\u05e9\u05b8\u05c1\u05dc\u05d5\u05b9\u05dd\r\n");
    const std::set<UniCharArrayOffset> inside { 1, 2, 5, 8 };
    UniCharArrayOffset offset = 0;
    std::vector<UniCharArrayOffset> walked;
    for (int step = 0; step < 8 && offset < paragraph.text.size(); ++step) {
        ASSERT_EQ(RunaLeftwardCursorPosition(paragraph.layout, offset, kRunaByCharacterCluster, &offset), noErr);
        walked.push_back(offset);
    }
    EXPECT_EQ(walked, (std::vector<UniCharArrayOffset> { 3, 4, 6, 7, 9 }));
    for (float x = -5; x < paragraph.Width(0, paragraph.text.size()) + 5; x += 0.5f)
        EXPECT_FALSE(inside.contains(paragraph.Hit(x))) << x;
}

TEST(RunaLayoutTest, LatinTextInARightToLeftParagraphKeepsItsOrderWithTheTrailingSpaceAtTheLeft)
{
    Paragraph paragraph(u"abc ");
    paragraph.SetControl(kRunaLineDirectionTag, UInt8 { kRunaRightToLeft });
    const float space = paragraph.Width(3, 1);
    ASSERT_GT(space, 0);
    EXPECT_NEAR(X(paragraph.Caret(0)), space, 0.01);
    EXPECT_GT(X(paragraph.Caret(2)), X(paragraph.Caret(1)));
    EXPECT_GE(paragraph.Hit(space / 2), 3u);
}

TEST(RunaLayoutTest, TheCaretSplitsWhereTheDirectionChanges)
{
    const Paragraph paragraph(u"abc אבג");
    RunaCaret second;
    Boolean split = false;
    const RunaCaret main = paragraph.Caret(4, true, &second, &split);
    EXPECT_TRUE(split);
    // Leading: the Hebrew run's first letter, at its right end; the second caret follows the space.
    EXPECT_NEAR(X(main), paragraph.Width(0, paragraph.text.size()), 0.01);
    EXPECT_NEAR(X(second), paragraph.Width(0, 4), 0.01);
    paragraph.Caret(2, true, nullptr, &split);
    EXPECT_FALSE(split);
}

TEST(RunaLayoutTest, ItalicCaretsLeanWithTheText)
{
    Paragraph paragraph(u"slanted");
    const Boolean italic = true;
    const RunaAttributeTag tag = kRunaSkItalicTag;
    const ByteCount size = sizeof italic;
    const ConstRunaAttributeValuePtr value = &italic;
    const RunaCaret upright = paragraph.Caret(3);
    EXPECT_EQ(upright.fX, upright.fDeltaX);
    OwnedStyle style;
    RunaCreateStyle(style.Out());
    RunaSetAttributes(style, 1, &tag, &size, &value);
    RunaSetRunStyle(paragraph.layout, style, 0, kRunaToTextEnd);
    const RunaCaret leaning = paragraph.Caret(3);
    EXPECT_GT(leaning.fX, leaning.fDeltaX);
    EXPECT_LT(leaning.fY, 0);
    EXPECT_GT(leaning.fDeltaY, 0);
}

TEST(RunaLayoutTest, AContextAndAPortShowTheSamePixelsAndNothingOutsideTheInk)
{
    const Paragraph paragraph = TheParagraph();
    const World world(260, 40);
    constexpr Fixed kX = 10 * kOne;
    constexpr Fixed kBaseline = 28 * kOne;
    ASSERT_EQ(RunaDrawText(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, kX, kBaseline), noErr);
    const std::vector<UInt32> byPort = ColorsIn(world.bounds);
    const Rect ink = BoundsOf(Marked());
    Rect image;
    ASSERT_EQ(RunaMeasureTextImage(paragraph.layout, 0, kRunaToTextEnd, kX, kBaseline, &image), noErr);
    EXPECT_FALSE(EmptyRect(&ink));
    EXPECT_TRUE(ink.left >= image.left - 1 && ink.right <= image.right + 1 && ink.top >= image.top - 1
        && ink.bottom <= image.bottom + 1);

    world.Clear();
    Ref<DwContextRef> context;
    ASSERT_EQ(CreateDwContextForPort(world.port, context.Out()), noErr);
    Paragraph inContext = TheParagraph();
    inContext.SetControl<DwContextRef>(kRunaDwContextTag, context);
    const Fixed flipped = (world.bounds.bottom - world.bounds.top) * kOne - kBaseline;
    ASSERT_EQ(RunaDrawText(inContext.layout, kRunaFromTextBeginning, kRunaToTextEnd, kX, flipped), noErr);
    EXPECT_EQ(ColorsIn(world.bounds), byPort);
}

/// Which pixels of a drawing hold ink, row by row from the top.
struct InkGrid {
    int width = 0;
    int height = 0;
    std::vector<bool> inked;

    bool At(int inX, int inY) const { return inked[size_t(inY) * width + inX]; }
    /// The box around the ink, right and bottom excluded; empty when there is none.
    Rect Box() const
    {
        Rect box { SHRT_MAX, SHRT_MAX, SHRT_MIN, SHRT_MIN };
        for (SInt16 y = 0; y < height; ++y) {
            for (SInt16 x = 0; x < width; ++x) {
                if (At(x, y))
                    box = { std::min(box.top, y), std::min(box.left, x), std::max<SInt16>(box.bottom, y + 1),
                        std::max<SInt16>(box.right, x + 1) };
            }
        }
        return box;
    }
};

/// A character that no font has, in the last private-use plane.
const std::u16string kNoFontHas = u"\U0010FFFD";

/// The ink is an empty box that stays between the line's top and bottom: its sides whole (but for the corners, which
/// smoothing may leave clear), its middle half clear.
void ExpectAnEmptyBoxWithin(const InkGrid& inInk, double inLineTop, double inLineBottom)
{
    const Rect box = inInk.Box();
    ASSERT_FALSE(EmptyRect(&box)) << "nothing is drawn";
    EXPECT_GE(box.top, inLineTop - 1);
    EXPECT_LE(box.bottom, inLineBottom + 1);
    int brokenRows = 0;
    for (int y = box.top + 1; y < box.bottom - 1; ++y)
        brokenRows += !inInk.At(box.left, y) || !inInk.At(box.right - 1, y);
    EXPECT_EQ(brokenRows, 0) << "a side is broken";
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    int inkedInTheMiddle = 0;
    for (int y = box.top + height / 4; y < box.bottom - height / 4; ++y) {
        for (int x = box.left + width / 4; x < box.right - width / 4; ++x)
            inkedInTheMiddle += inInk.At(x, y);
    }
    EXPECT_EQ(inkedInTheMiddle, 0);
}

InkGrid InkOfWorld(const World& inWorld)
{
    InkGrid ink { inWorld.bounds.right, inWorld.bounds.bottom, {} };
    for (int y = 0; y < ink.height; ++y) {
        for (int x = 0; x < ink.width; ++x)
            ink.inked.push_back(ColorAt(x, y) != kWhite);
    }
    return ink;
}

// Whether its glyph is stamped from the rendered ones or filled from its outline, a character that no font has shows
// as an empty box within its line, whatever the style's face draws for a glyph it lacks.
TEST(RunaLayoutTest, ACharacterThatNoFontHasIsShownAsAnEmptyBoxWithinItsLine)
{
    const Paragraph paragraph(kNoFontHas, { kRunaToTextEnd });
    RunaTextMeasurement ascent = 0;
    RunaTextMeasurement descent = 0;
    ASSERT_EQ(
        RunaGetUnjustifiedBounds(paragraph.layout, 0, kRunaToTextEnd, nullptr, nullptr, &ascent, &descent), noErr);
    constexpr int kBaseline = 28;
    const double lineTop = kBaseline - double(ascent) / kOne;
    const double lineBottom = kBaseline + double(descent) / kOne;
    const World world(60, 40);
    const auto draw = [&] {
        RunaDrawText(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, 10 * kOne, kBaseline * kOne);
    };
    {
        SCOPED_TRACE("stamped");
        draw();
        ExpectAnEmptyBoxWithin(InkOfWorld(world), lineTop, lineBottom);
        Rect image;
        ASSERT_EQ(
            RunaMeasureTextImage(paragraph.layout, 0, kRunaToTextEnd, 10 * kOne, kBaseline * kOne, &image), noErr);
        const Rect ink = InkOfWorld(world).Box();
        EXPECT_TRUE(ink.left >= image.left - 1 && ink.right <= image.right + 1 && ink.top >= image.top - 1
            && ink.bottom <= image.bottom + 1);
    }
    {
        SCOPED_TRACE("filled from its outline");
        constexpr int kScale = 12;
        Bitmap bitmap(60 * kScale, 40 * kScale);
        DwContextScaleCTM(bitmap, kScale, kScale);
        Paragraph scaled(kNoFontHas, { kRunaToTextEnd });
        scaled.SetControl<DwContextRef>(kRunaDwContextTag, bitmap);
        // A context's y grows upward.
        ASSERT_EQ(
            RunaDrawText(scaled.layout, kRunaFromTextBeginning, kRunaToTextEnd, 10 * kOne, (40 - kBaseline) * kOne),
            noErr);
        InkGrid ink { 60 * kScale, 40 * kScale, {} };
        for (int y = 0; y < ink.height; ++y) {
            for (int x = 0; x < ink.width; ++x)
                ink.inked.push_back(bitmap.AlphaAt(x, ink.height - 1 - y) != 0);
        }
        ExpectAnEmptyBoxWithin(ink, lineTop * kScale, lineBottom * kScale);
    }
}

// However the pixels around it differ, each pixel of a glyph blends with the one beneath it alone.
TEST(RunaLayoutTest, AGlyphsPixelsBlendEachWithThePixelBeneathIt)
{
    const Paragraph paragraph = TheParagraph();
    const World world(260, 40);
    const auto draw = [&] {
        RunaDrawText(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, 10 * kOne, 28 * kOne);
    };
    draw();
    const std::vector<UInt32> overWhite = ColorsIn(world.bounds);

    // Grey in every third column, so that some glyphs begin on grey and some on white.
    constexpr int kStripe = 3;
    constexpr RGBColor kGrey { 0xC000, 0xC000, 0xC000 };
    world.Clear();
    RGBForeColor(&kGrey);
    for (SInt16 h = 0; h < world.bounds.right; h += kStripe) {
        const Rect column = MakeRect(h, 0, h + 1, world.bounds.bottom);
        PaintRect(&column);
    }
    ForeColor(blackColor);
    draw();
    const std::vector<UInt32> overStripes = ColorsIn(world.bounds);
    const auto width = static_cast<size_t>(world.bounds.right);
    int differing = 0;
    for (size_t index = 0; index < overWhite.size(); ++index)
        differing += index % width % kStripe != 0 && overStripes[index] != overWhite[index];
    EXPECT_EQ(differing, 0);
    EXPECT_NE(overStripes, overWhite);
}

TEST(RunaLayoutTest, TextOnAWorldWithATextTargetReachesItAsGlyphsWhereThePixelsWouldBe)
{
    const Paragraph paragraph = TheParagraph();
    const World world(260, 40);
    // Through a clip that cuts the text in two.
    const Rect clip = MakeRect(0, 0, 130, 40);
    const auto draw = [&] {
        ClipRect(&clip);
        RunaDrawText(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, 10 * kOne, 28 * kOne);
        ClipRect(&world.bounds);
    };
    draw();
    const std::vector<UInt32> byPixels = ColorsIn(world.bounds);
    const Rect ink = BoundsOf(Marked());

    // The target is white, as the world was.
    const Owned<cairo_surface_t*, cairo_surface_destroy> page(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, world.bounds.right, world.bounds.bottom));
    const Owned<cairo_t*, cairo_destroy> target(cairo_create(page));
    cairo_set_source_rgb(target, 1, 1, 1);
    cairo_paint(target);
    world.Clear();
    ASSERT_EQ(SkSetPortTextTarget(world.port, target), noErr);
    draw();
    EXPECT_TRUE(EmptyRgn(Marked())) << "the world's pixels changed";
    cairo_surface_flush(page);
    Rect targetInk { SHRT_MAX, SHRT_MAX, SHRT_MIN, SHRT_MIN };
    const auto* pixels = reinterpret_cast<const UInt32*>(cairo_image_surface_get_data(page));
    const int stride = cairo_image_surface_get_stride(page) / int(sizeof(UInt32));
    for (SInt16 v = 0; v < world.bounds.bottom; ++v) {
        for (SInt16 h = 0; h < world.bounds.right; ++h) {
            if ((pixels[v * stride + h] & kWhite) != kWhite)
                targetInk = { std::min(targetInk.top, v), std::min(targetInk.left, h),
                    std::max<SInt16>(targetInk.bottom, v + 1), std::max<SInt16>(targetInk.right, h + 1) };
        }
    }
    EXPECT_NEAR(targetInk.left, ink.left, 1);
    EXPECT_NEAR(targetInk.top, ink.top, 1);
    EXPECT_NEAR(targetInk.bottom, ink.bottom, 1);
    EXPECT_NEAR(targetInk.right, ink.right, 1);
    EXPECT_LE(targetInk.right, clip.right);

    // Without the target, text is pixels again; only offscreen worlds take one.
    ASSERT_EQ(SkSetPortTextTarget(world.port, nullptr), noErr);
    world.Clear();
    draw();
    EXPECT_EQ(ColorsIn(world.bounds), byPixels);
    const Owned<CGrafPtr, DisposePort> screen(CreateNewPort());
    EXPECT_EQ(SkSetPortTextTarget(screen, target), kSkInvalidPortErr);
    EXPECT_EQ(SkSetPortTextTarget(nullptr, target), kSkInvalidPortErr);
}

TEST(RunaLayoutTest, TextThatGoesToATargetIsNeitherRecordedNorReplayedAsPixels)
{
    const World world(260, 40);
    const Owned<cairo_surface_t*, cairo_surface_destroy> page(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, world.bounds.right, world.bounds.bottom));
    const Owned<cairo_t*, cairo_destroy> target(cairo_create(page));
    const DwRect area = DwRectMake(0, 0, 260, 40);
    const auto drawInMemo = [&](DwPixelMemoRef inMemo) {
        Ref<DwContextRef> context;
        CreateDwContextForPort(world.port, context.Out());
        if (DwContextReplayPixelMemo(context, inMemo, area))
            return true;
        DwContextBeginPixelMemo(context, inMemo, area);
        Paragraph paragraph = TheParagraph();
        paragraph.SetControl<DwContextRef>(kRunaDwContextTag, context);
        RunaDrawText(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, 10 * kOne, 12 * kOne);
        DwContextEndPixelMemo(context, inMemo);
        return false;
    };
    // A memo made while the text went to the target stands for nothing: the pixels show the text afterwards.
    const Owned<DwPixelMemoRef, DwPixelMemoRelease> memo(DwPixelMemoCreate());
    ASSERT_EQ(SkSetPortTextTarget(world.port, target), noErr);
    EXPECT_FALSE(drawInMemo(memo));
    ASSERT_EQ(SkSetPortTextTarget(world.port, nullptr), noErr);
    EXPECT_FALSE(drawInMemo(memo));
    EXPECT_FALSE(EmptyRgn(Marked()));

    // Nor does one made of pixels replay where the text should go to the target.
    world.Clear();
    const Owned<DwPixelMemoRef, DwPixelMemoRelease> pixels(DwPixelMemoCreate());
    drawInMemo(pixels);
    world.Clear();
    ASSERT_TRUE(drawInMemo(pixels)) << "a memo of pixels replays over the same pixels";
    world.Clear();
    ASSERT_EQ(SkSetPortTextTarget(world.port, target), noErr);
    EXPECT_FALSE(drawInMemo(pixels));
    EXPECT_TRUE(EmptyRgn(Marked()));
    SkSetPortTextTarget(world.port, nullptr);
}

constexpr int kStripedWidth = 260;
constexpr int kStripedHeight = 40;

/// The paragraph drawn in an ink of that alpha over white with stripes of a second background, inside a clip.
/// The paragraph drawn on white, from the left, with its baseline at a height.
std::vector<UInt32> DrawnOnWhite(Paragraph& ioParagraph, int inWidth, int inHeight, Fixed inBaseline)
{
    Bitmap bitmap(inWidth, inHeight);
    DwContextSetRGBFillColor(bitmap, 1, 1, 1, 1);
    DwContextFillRect(bitmap, DwRectMake(0, 0, inWidth, inHeight));
    ioParagraph.SetControl<DwContextRef>(kRunaDwContextTag, bitmap);
    EXPECT_EQ(RunaDrawText(ioParagraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, 0, inBaseline), noErr);
    return bitmap.Pixels();
}

template<typename T>
void SetStyleValue(RunaStyle inStyle, RunaAttributeTag inTag, T inValue)
{
    const ByteCount size = sizeof inValue;
    const ConstRunaAttributeValuePtr value = &inValue;
    EXPECT_EQ(RunaSetAttributes(inStyle, 1, &inTag, &size, &value), noErr);
}

std::vector<UInt32> DrawOverStripes(float inAlpha, const std::vector<DwRect>& inStripes, DwRect inClip)
{
    Bitmap bitmap(kStripedWidth, kStripedHeight);
    DwContextSetRGBFillColor(bitmap, 1, 1, 1, 1);
    DwContextFillRect(bitmap, DwRectMake(0, 0, kStripedWidth, kStripedHeight));
    DwContextSetRGBFillColor(bitmap, 0.5f, 0.75f, 1, 1);
    for (const DwRect& stripe : inStripes)
        DwContextFillRect(bitmap, stripe);
    DwContextClipToRect(bitmap, inClip);
    Paragraph paragraph = TheParagraph();
    paragraph.SetControl<DwContextRef>(kRunaDwContextTag, bitmap);
    DwContextSetAlpha(bitmap, inAlpha);
    EXPECT_EQ(RunaDrawText(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, 10 * kOne, 12 * kOne), noErr);
    return bitmap.Pixels();
}

TEST(RunaLayoutTest, AParagraphStaysOneLineExactlyWhenItsMeasureFitsWhateverItsStyleAdds)
{
    // The widest letters, and room that the style adds after each character or in place of its width.
    const std::pair<RunaAttributeTag, Fixed> widenings[] = { { kRunaSizeTag, 12 * kOne },
        { kRunaTrackingTag, 30 * kOne }, { kRunaImposeWidthTag, 40 * kOne }, { kRunaSizeTag, 40 * kOne } };
    for (const auto& [tag, value] : widenings) {
        Paragraph paragraph(u"WWWWMMMM@@@@", { kRunaToTextEnd });
        SetStyleValue(RunaStyle(paragraph.owned[0]), tag, value);
        const float measured = paragraph.Width(0, paragraph.text.size());
        for (const float width : { measured - 1, measured + 1, 3 * measured }) {
            ItemCount breaks = 0;
            ASSERT_EQ(RunaBatchBreakLines(
                          paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, Fixed(width * kOne), &breaks),
                noErr);
            EXPECT_EQ(breaks == 0, measured <= width) << tag << " " << width;
        }
    }
}

TEST(RunaLayoutTest, TextIsKnownToStandOnOneLineWithoutALayoutOnlyWhereItsLayoutSetsItThere)
{
    constexpr Fixed kWide = 400 * kOne;
    const struct {
        std::u16string_view text;
        Fixed width;
        bool isKnown;
    } cases[] = {
        { u"A short line", kWide, true },
        { u"A short line\r\n", kWide, true },
        { u"\n", kWide, true },
        { u"A short\nline", kWide, false },
        { u"A sh\u00f6rt line", kWide, false },
        { u"Eight ch\u007fracters", kWide, false },
        { u"All of it printable~", kWide, true },
        { u"Not all of it printable\u00e9", kWide, false },
        { u"A short line", 20 * kOne, false },
        { u"A short line", 0, false },
    };
    for (const auto& c : cases) {
        Paragraph paragraph(std::u16string(c.text), { kRunaToTextEnd });
        Fixed ascent = 0, descent = 0;
        EXPECT_EQ(RunaStyleSurelyFitsOneLine(RunaStyle(paragraph.owned[0]), paragraph.Units(), c.text.size(), c.width,
                      kRunaLineUseDeviceMetricsMask, &ascent, &descent),
            c.isKnown)
            << c.text.size();
        if (!c.isKnown)
            continue;
        ItemCount breaks = 1;
        ASSERT_EQ(
            RunaBatchBreakLines(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, c.width, &breaks), noErr);
        EXPECT_EQ(breaks, 0U);
        Fixed laidAscent = 0, laidDescent = 0;
        RunaGetLineControl(paragraph.layout, 0, kRunaLineAscentTag, sizeof(Fixed), &laidAscent, nullptr);
        RunaGetLineControl(paragraph.layout, 0, kRunaLineDescentTag, sizeof(Fixed), &laidDescent, nullptr);
        EXPECT_EQ(std::pair(ascent, descent), std::pair(laidAscent, laidDescent)) << c.text.size();
    }
}

TEST(RunaLayoutTest, TextOfNarrowLettersIsKnownToStandOnOneLineByItsMeasureAndNeverWhereItDoesNotFit)
{
    // Far fewer of the widest letter would fit than of these: only their measure tells.
    const std::u16string text = u"alpha beta gamma delta epsilon zeta eta theta iota\r";
    const std::pair<RunaAttributeTag, Fixed> styles[] = { { kRunaSizeTag, 12 * kOne }, { kRunaTrackingTag, 3 * kOne },
        { kRunaSizeTag, 17 * kOne } };
    constexpr float kNear[] = { -1, -0.3f, 0.3f, 0.6f, 1, 2 };
    for (const auto& [tag, value] : styles) {
        for (const RunaLineLayoutOptions options :
            { RunaLineLayoutOptions { 0 }, RunaLineLayoutOptions { kRunaLineUseDeviceMetricsMask } }) {
            Paragraph paragraph(text, { kRunaToTextEnd });
            const RunaStyle style = RunaStyle(paragraph.owned[0]);
            // In the regular face, whose words are shaped one by one.
            SetStyleValue(style, kRunaSkBoldfaceTag, Boolean { false });
            SetStyleValue(style, tag, value);
            paragraph.SetControl<RunaLineLayoutOptions>(kRunaLineLayoutOptionsTag, options);
            const float measured = paragraph.Width(0, text.size());
            const auto isKnown = [&](float inWidth) {
                return RunaStyleSurelyFitsOneLine(
                    style, paragraph.Units(), text.size(), Fixed(inWidth * kOne), options, nullptr, nullptr);
            };
            EXPECT_TRUE(isKnown(measured + 1)) << tag << " " << options;
            for (const float near : kNear) {
                const float width = measured + near;
                EXPECT_FALSE(isKnown(width) && measured > width) << tag << " " << options << " " << width;
                ItemCount breaks = 0;
                ASSERT_EQ(RunaBatchBreakLines(
                              paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, Fixed(width * kOne), &breaks),
                    noErr);
                EXPECT_EQ(breaks == 0, measured <= width) << tag << " " << options << " " << width;
            }
        }
    }
}

}

std::vector<std::pair<std::string, RunaFontID>> PlainTextFonts()
{
    std::vector<std::pair<std::string, RunaFontID>> fonts;
    for (const Style face : { Style(kFacePlain), Style(kFaceBold) }) {
        RunaFontID font = kInvalidFont;
        if (RunaFONDtoFontID(kOrvelSansFontFamily, face, &font) == noErr)
            fonts.emplace_back(face == kFaceBold ? "system bold" : "system", font);
    }
    for (const std::string_view name : { "DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif", "Nimbus Roman" }) {
        RunaFontID font = kInvalidFont;
        if (RunaFindFontFromName(name.data(), name.size(), kFontFamilyName, kFontNoPlatformCode, kFontNoScriptCode,
                kFontNoLanguageCode, &font)
            == noErr)
            fonts.emplace_back(name, font);
    }
    return fonts;
}

namespace {

/// A line of words of printable Basic Latin, the pairs that fonts kern most among them.
std::u16string RandomPlainLine(
    std::mt19937& ioRandom, std::u16string_view inLetters, int inWords, int inShortest = 1, int inLongest = 9)
{
    std::u16string line;
    for (int word = 0; word < inWords; ++word) {
        if (word > 0)
            line += u' ';
        const int length = std::uniform_int_distribution(inShortest, inLongest)(ioRandom);
        for (int letter = 0; letter < length; ++letter)
            line += inLetters[std::uniform_int_distribution<size_t>(0, inLetters.size() - 1)(ioRandom)];
    }
    return line;
}

constexpr std::u16string_view kKernedLetters = u"AVWTYLPFavwtyoe.,-'\"/()[]{}fijlrk17!?:;@&%#*+=<>_~^`|$W";

TEST(RunaLayoutTest, PlainTextIsKnownToFitOnlyWhereItsShapedLayoutKeepsItOnOneLine)
{
    constexpr float kNear[] = { -1, -0.3f, -0.05f, 0, 0.05f, 0.3f, 1, 4 };
    std::mt19937 random(50);
    int known = 0;
    for (const auto& [name, font] : PlainTextFonts()) {
        for (int line = 0; line < 40; ++line) {
            const bool ended = line % 2 == 1;
            const std::u16string text =
                RandomPlainLine(random, line % 4 < 2 ? kKernedLetters : u"abcdefghijklmnopqrstuvwxyz", 1 + line % 12)
                + (ended ? u"\r" : u"");
            const RunaLineLayoutOptions options =
                line % 3 == 0 ? RunaLineLayoutOptions(kRunaLineUseDeviceMetricsMask) : 0;
            Paragraph paragraph(text, { kRunaToTextEnd });
            const RunaStyle style = RunaStyle(paragraph.owned[0]);
            SetStyleValue(style, kRunaSkBoldfaceTag, Boolean { false });
            SetStyleValue(style, kRunaFontTag, font);
            SetStyleValue<Fixed>(style, kRunaSizeTag, (9 + line % 5 * 4) * kOne);
            if (line % 5 == 4)
                SetStyleValue<Fixed>(style, kRunaTrackingTag, -kOne / 2);
            paragraph.SetControl<RunaLineLayoutOptions>(kRunaLineLayoutOptionsTag, options);
            const float measured = paragraph.Width(0, text.size());
            for (const float near : kNear) {
                const float width = measured + near;
                ItemCount breaks = 0;
                ASSERT_EQ(RunaBatchBreakLines(
                              paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, Fixed(width * kOne), &breaks),
                    noErr);
                const bool isKnown = RunaStyleSurelyFitsOneLine(
                    style, paragraph.Units(), text.size(), Fixed(width * kOne), options, nullptr, nullptr);
                EXPECT_FALSE(isKnown && breaks > 0)
                    << name << " \"" << std::string(text.begin(), text.end()) << "\" at " << width;
                known += isKnown;
            }
        }
    }
    // Text that fits with room to spare is known to, in most of those fonts.
    EXPECT_GT(known, 0);
}

TEST(RunaLayoutTest, ALineOfWordsNotMetBeforeIsKnownToFitExactlyWhereItIsOnceEachOfItsWordsWasMeasuredAlone)
{
    // Widths past the one that the line takes by up to this much, in these steps: the room that a long line must leave
    // lies among them, where the least difference in its measure changes the answer.
    constexpr float kMostPast = 3;
    constexpr float kStep = 0.05f;
    // So narrow that nothing fits: a word asked about alone is measured and kept.
    constexpr Fixed kNarrow = kOne;
    std::mt19937 random(53);
    int known = 0;
    for (const auto& [name, font] : PlainTextFonts()) {
        for (int line = 0; line < 8; ++line) {
            // More words than one shaping measures, so that a line holds words measured in different shapings.
            const std::u16string text =
                RandomPlainLine(random, line % 2 == 0 ? kKernedLetters : u"abcdefghijklmnopqrstuvwxyz", 40 + line)
                + u"\r";
            const RunaLineLayoutOptions options =
                line % 4 < 2 ? RunaLineLayoutOptions(kRunaLineUseDeviceMetricsMask) : 0;
            Paragraph paragraph(text, { kRunaToTextEnd });
            const RunaStyle style = RunaStyle(paragraph.owned[0]);
            SetStyleValue(style, kRunaSkBoldfaceTag, Boolean { false });
            SetStyleValue(style, kRunaFontTag, font);
            SetStyleValue<Fixed>(style, kRunaSizeTag, (9 + line) * kOne);
            paragraph.SetControl<RunaLineLayoutOptions>(kRunaLineLayoutOptionsTag, options);
            const float measured = paragraph.Width(0, text.size());
            const auto answers = [&] {
                std::vector<bool> known;
                for (float past = 0; past <= kMostPast; past += kStep)
                    known.push_back(RunaStyleSurelyFitsOneLine(style, paragraph.Units(), text.size(),
                        Fixed((measured + past) * kOne), options, nullptr, nullptr));
                return known;
            };
            // Another size makes every word new to the style again.
            SetStyleValue<Fixed>(style, kRunaSizeTag, 30 * kOne);
            RunaStyleSurelyFitsOneLine(style, paragraph.Units(), text.size(), kNarrow, options, nullptr, nullptr);
            SetStyleValue<Fixed>(style, kRunaSizeTag, (9 + line) * kOne);
            const std::vector<bool> fresh = answers();
            SetStyleValue<Fixed>(style, kRunaSizeTag, 30 * kOne);
            RunaStyleSurelyFitsOneLine(style, paragraph.Units(), text.size(), kNarrow, options, nullptr, nullptr);
            SetStyleValue<Fixed>(style, kRunaSizeTag, (9 + line) * kOne);
            for (size_t start = 0; start < text.size();) {
                const size_t end = std::min(text.find(u' ', start), text.size() - 1) + 1;
                RunaStyleSurelyFitsOneLine(
                    style, paragraph.Units() + start, end - start, kNarrow, options, nullptr, nullptr);
                start = end;
            }
            EXPECT_EQ(answers(), fresh) << name << " \"" << std::string(text.begin(), text.end()) << "\"";
            known += fresh.back();
        }
    }
    // With room to spare, a line is known to fit in most of those fonts.
    EXPECT_GT(known, 0);
}

TEST(RunaLayoutTest, TextOfWordsThatNeverRepeatIsKnownToFitAsQuicklyAsTextOfWordsThatDo)
{
    // Lines as long as these would not fit if each letter were as wide as the widest: only the letters' own widths
    // tell that they do.
    constexpr std::u16string_view kConsonants = u"bcdfghjklmnpqrstvwxz";
    constexpr int kLines = 300;
    constexpr int kRuns = 3;
    constexpr double kMostRatio = 2;
    constexpr Fixed kWidth = 1000 * kOne;
    std::mt19937 random(51);
    const auto lines = [&](std::mt19937& ioRandom, int inCount) {
        std::vector<std::u16string> made;
        for (int line = 0; line < inCount; ++line)
            made.push_back(RandomPlainLine(ioRandom, kConsonants, 12, 4, 9));
        return made;
    };
    // Each run of the distinct words has words of its own; the repeated ones are the same few lines again.
    std::vector<std::vector<std::u16string>> distinct;
    for (int run = 0; run < kRuns; ++run)
        distinct.push_back(lines(random, kLines));
    const std::vector<std::u16string> few = lines(random, 4);
    std::vector<std::u16string> repeated;
    for (int line = 0; line < kLines; ++line)
        repeated.push_back(few[line % few.size()]);
    const OwnedStyle style = MakeStyle(12 * kOne, false);
    int unknown = 0;
    const auto measure = [&](const std::vector<std::u16string>& inLines) {
        for (const std::u16string& line : inLines)
            unknown += !RunaStyleSurelyFitsOneLine(
                style, reinterpret_cast<const UniChar*>(line.data()), line.size(), kWidth, 0, nullptr, nullptr);
    };
    int run = 0;
    const auto [fresh, again] = QuickestInTurns<kRuns>([&] { measure(distinct[run++]); }, [&] { measure(repeated); });
    EXPECT_EQ(unknown, 0);
    EXPECT_LT(fresh, kMostRatio * again) << fresh << " s for distinct words, " << again << " s for repeated ones";
}

// Counted, not timed: the words that a pass shapes are what a store too small for them costs, whatever else the
// machine runs.
TEST(RunaLayoutTest, BreakingTheLinesOfALongDocumentsVocabularyAgainShapesNoneOfItsWords)
{
    // A long document of a real vocabulary: more words than a thousand or two, and as many as a document of many
    // subjects uses; each word here once in every pass, in the same order, so that a store of shaped words too small
    // for them shapes each of them again.
    constexpr int kVocabularies[] = { 5000, 40000 };
    constexpr int kWordsALine = 12;
    constexpr size_t kOneUnitIn = 40;
    // Lines of twelve words of ten letters or more wrap at this width, so that each is measured.
    constexpr Fixed kWidth = 300 * kOne;
    // Words of their own each time the test runs in the process, so that its first pass has them all to shape.
    static std::mt19937 sRandom(52);
    for (const int words : kVocabularies) {
        std::set<std::u16string> vocabulary;
        while (vocabulary.size() < size_t(words))
            vocabulary.insert(RandomPlainLine(sRandom, u"abcdefghijklmnopqrstuvwxyz", 1, 10, 14));
        std::u16string text;
        for (int word = 0; const std::u16string& each : vocabulary)
            text.append(each).append(++word % kWordsALine == 0 ? u"\r" : u" ");
        // Each pass lays the text out afresh in the same style, as a text object does after an edit of all its text.
        const OwnedStyle style = MakeStyle(12 * kOne);
        const auto unitsShapedBreakingLines = [&] {
            const UInt64 before = Text::UnitsShapedSoFar();
            OwnedLayout layout;
            const UniCharCount length = text.size();
            RunaStyle styles[] = { style };
            EXPECT_EQ(RunaCreateTextLayoutWithTextPtr(reinterpret_cast<const UniChar*>(text.data()), 0, length, length,
                          1, &length, styles, layout.Out()),
                noErr);
            ItemCount breaks = 0;
            EXPECT_EQ(RunaBatchBreakLines(layout, kRunaFromTextBeginning, kRunaToTextEnd, kWidth, &breaks), noErr);
            EXPECT_GE(breaks, ItemCount(words / kWordsALine));
            return Text::UnitsShapedSoFar() - before;
        };
        EXPECT_GT(unitsShapedBreakingLines(), 0u) << words << " words";
        // The store of shaped runs, which analysis uses, may drop a few hundred of them at most; a store of measured
        // words too small for the vocabulary shapes several times as many again.
        EXPECT_LT(unitsShapedBreakingLines() * kOneUnitIn, text.size()) << words << " words";
    }
}

TEST(RunaLayoutTest, TextInInkAfterInkShowsWhatEachInkShowsAlone)
{
    // More inks than the blends a thread keeps worked out, over stripes of two backgrounds.
    constexpr float kAlphas[] = { 1, 0.85f, 0.7f, 0.55f, 0.4f, 0.25f };
    constexpr int kStripe = 3;
    std::vector<DwRect> rows;
    for (int y = 0; y < kStripedHeight; y += 2 * kStripe)
        rows.push_back(DwRectMake(0, y, kStripedWidth, kStripe));
    const auto draw = [&](float inAlpha) {
        return DrawOverStripes(inAlpha, rows, DwRectMake(0, 0, kStripedWidth, kStripedHeight));
    };
    std::vector<std::vector<UInt32>> alone;
    for (const float alpha : kAlphas)
        std::thread([&] { alone.push_back(draw(alpha)); }).join();
    for (size_t index = 1; index < alone.size(); ++index)
        EXPECT_NE(alone[index], alone[index - 1]);
    for (int turn = 0; turn < 2; ++turn) {
        for (size_t index = 0; index < alone.size(); ++index) {
            const size_t ink = turn == 0 ? index : alone.size() - 1 - index;
            EXPECT_EQ(draw(kAlphas[ink]), alone[ink]) << "alpha " << kAlphas[ink];
        }
    }
}

// The same text drawn again and again over one background may be drawn from what was worked out before; a new ink
// or a new background must show at once, on its first drawing and after.
TEST(RunaLayoutTest, TextDrawnAgainShowsTheInkAndTheBackgroundOfEachDrawing)
{
    const std::vector<DwRect> white;
    const std::vector<DwRect> blue { DwRectMake(0, 0, kStripedWidth, kStripedHeight) };
    const struct {
        float alpha;
        const std::vector<DwRect>& background;
    } cases[] = { { 1, white }, { 0.5f, white }, { 0.5f, blue }, { 1, white } };
    constexpr int kDrawings = 3;
    const DwRect all = DwRectMake(0, 0, kStripedWidth, kStripedHeight);
    std::vector<UInt32> previous;
    for (const auto& c : cases) {
        const std::vector<UInt32> first = DrawOverStripes(c.alpha, c.background, all);
        EXPECT_NE(first, previous) << "alpha " << c.alpha << ", " << c.background.size() << " stripes";
        for (int drawing = 1; drawing < kDrawings; ++drawing)
            EXPECT_EQ(DrawOverStripes(c.alpha, c.background, all), first) << "alpha " << c.alpha;
        previous = first;
    }
}

// A line keeps its glyphs where it last drew them; a change to its style, its font, its width or its flush must
// place them anew, as if the line were drawn for the first time.
TEST(RunaLayoutTest, ALineDrawnAgainAfterAChangeShowsItAsANewLayoutWould)
{
    const auto drawn = [](Paragraph& ioParagraph) {
        return DrawnOnWhite(ioParagraph, kStripedWidth, kStripedHeight, 20 * kOne);
    };
    const auto setStyle = [](RunaAttributeTag inTag, auto inValue) {
        return [=](Paragraph& ioParagraph) { SetStyleValue(ioParagraph.owned.back(), inTag, inValue); };
    };
    const struct {
        const char* change;
        std::function<void(Paragraph&)> make;
    } cases[] = {
        { "a larger size", setStyle(kRunaSizeTag, Fixed(14 * kOne)) },
        { "bold", setStyle(kRunaSkBoldfaceTag, Boolean(true)) },
        { "a width and right flush",
            [](Paragraph& ioParagraph) {
                ioParagraph.SetControl<Fixed>(kRunaLineWidthTag, 250 * kOne);
                ioParagraph.SetControl<Fract>(kRunaLineFlushFactorTag, kFractOne);
            } },
    };
    for (const auto& c : cases) {
        Paragraph changed = TheParagraph();
        const std::vector<UInt32> before = drawn(changed);
        c.make(changed);
        Paragraph fresh = TheParagraph();
        c.make(fresh);
        const std::vector<UInt32> after = drawn(changed);
        EXPECT_NE(after, before) << c.change;
        EXPECT_EQ(after, drawn(fresh)) << c.change;
    }
}

// Rendered glyphs are kept up to a number of bytes, then let go all at once; text drawn after that draws as before.
TEST(RunaLayoutTest, TextDrawnAfterLargeTextPushedTheRenderedGlyphsOutDrawsAsBefore)
{
    constexpr int kSmall = 20;
    constexpr int kWide = 2000;
    constexpr int kTall = 140;
    const auto draw = [&](Fixed inSize) {
        Paragraph paragraph = TheParagraph();
        for (const OwnedStyle& style : paragraph.owned)
            SetStyleValue<Fixed>(style, kRunaSizeTag, inSize);
        return DrawnOnWhite(paragraph, kWide, kTall, 30 * kOne);
    };
    const std::vector<UInt32> before = draw(kSmall * kOne);
    // Each size renders the paragraph's glyphs anew: more than the bytes that are kept, over all these sizes.
    for (int size = 60; size <= 128; ++size)
        draw(size * kOne);
    EXPECT_EQ(draw(kSmall * kOne), before);
}

// Glyphs are blended several pixels at a time from the left of what each draws; a clip that starts a column later
// moves those groups along, and must leave every pixel inside it as it was.
TEST(RunaLayoutTest, AClipThatCutsThroughTheGlyphsKeepsThePixelsInsideIt)
{
    constexpr float kAlpha = 0.7f;
    // Every third column is another background, so that the ink lands on both within one group.
    std::vector<DwRect> columns;
    for (int x = 0; x < kStripedWidth; x += 3)
        columns.push_back(DwRectMake(x, 0, 1, kStripedHeight));
    const auto draw = [&](int inClipLeft) {
        return DrawOverStripes(kAlpha, columns, DwRectMake(inClipLeft, 0, kStripedWidth - inClipLeft, kStripedHeight));
    };
    const std::vector<UInt32> whole = draw(0);
    for (int clipLeft = 12; clipLeft < 20; ++clipLeft) {
        const std::vector<UInt32> clipped = draw(clipLeft);
        for (size_t index = 0; index < whole.size(); ++index) {
            if (int(index % kStripedWidth) >= clipLeft) {
                ASSERT_EQ(clipped[index], whole[index]) << "clip from " << clipLeft << ", pixel " << index;
            }
        }
    }
}

TEST(RunaLayoutTest, HighlightingChangesOnlyTheRangesOutlineAndUnhighlightingRestoresIt)
{
    const Paragraph paragraph = TheParagraph();
    const World world(260, 40);
    constexpr Fixed kX = 10 * kOne;
    constexpr Fixed kBaseline = 28 * kOne;
    RunaDrawText(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, kX, kBaseline);
    const std::vector<UInt32> drawn = ColorsIn(world.bounds);

    const UniCharArrayOffset hebrew = paragraph.text.find(u'ש');
    OwnedRegion outline;
    ASSERT_EQ(RunaGetTextHighlight(paragraph.layout, kX, kBaseline, hebrew, 4, outline), noErr);
    EXPECT_FALSE(EmptyRgn(outline));
    ASSERT_EQ(RunaHighlightText(paragraph.layout, kX, kBaseline, hebrew, 4), noErr);
    const std::vector<UInt32> highlighted = ColorsIn(world.bounds);
    EXPECT_NE(highlighted, drawn);
    for (int v = 0; v < world.bounds.bottom; ++v) {
        for (int h = 0; h < world.bounds.right; ++h) {
            const Point point { SInt16(v), SInt16(h) };
            if (!PtInRgn(point, outline)) {
                ASSERT_EQ(ColorAt(h, v), drawn[v * world.bounds.right + h]) << h << "," << v;
            }
        }
    }

    RunaUnhighlightData white {};
    white.unhighlightData.backColor = { 1, 1, 1, 1 };
    ASSERT_EQ(RunaSetHighlightingMethod(paragraph.layout, kRunaUseUnhighlightBackground, &white), noErr);
    ASSERT_EQ(RunaUnhighlightText(paragraph.layout, kX, kBaseline, hebrew, 4), noErr);
    EXPECT_EQ(ColorsIn(world.bounds), drawn);
}

TEST(RunaLayoutTest, FlushAndJustificationPlaceTheLineInItsWidth)
{
    Paragraph paragraph(u"two words");
    const float natural = paragraph.Width(0, paragraph.text.size());
    paragraph.SetControl<Fixed>(kRunaLineWidthTag, 200 * kOne);
    paragraph.SetControl<Fract>(kRunaLineFlushFactorTag, kFractOne / 2);
    EXPECT_NEAR(X(paragraph.Caret(0)), (200 - natural) / 2, 0.01);
    paragraph.SetControl<Fract>(kRunaLineFlushFactorTag, kFractOne);
    EXPECT_NEAR(X(paragraph.Caret(paragraph.text.size(), false)), 200, 0.01);

    paragraph.SetControl<Fract>(kRunaLineFlushFactorTag, 0);
    paragraph.SetControl<Fract>(kRunaLineJustificationFactorTag, kFractOne);
    EXPECT_NEAR(X(paragraph.Caret(0)), 0, 0.01);
    EXPECT_NEAR(X(paragraph.Caret(paragraph.text.size(), false)), 200, 0.01);
    EXPECT_NEAR(paragraph.Width(0, paragraph.text.size()), natural, 0.01);
}

TEST(RunaLayoutTest, DeviceMetricsPutEveryCaretOnAWholePoint)
{
    Paragraph paragraph(u"fractional widths");
    const auto wholeEverywhere = [&] {
        for (UniCharArrayOffset offset = 0; offset <= paragraph.text.size(); ++offset) {
            if (paragraph.Caret(offset).fX % kOne != 0)
                return false;
        }
        return true;
    };
    EXPECT_FALSE(wholeEverywhere());
    paragraph.SetControl<RunaLineLayoutOptions>(kRunaLineLayoutOptionsTag, kRunaLineUseDeviceMetricsMask);
    EXPECT_TRUE(wholeEverywhere());
}

TEST(RunaLayoutTest, ClearedControlsLeaveTheLinesAsThoughTheyHadNeverBeenSet)
{
    Paragraph paragraph(u"fractional widths");
    const float end = X(paragraph.Caret(paragraph.text.size(), false));
    const auto clear = [&](RunaAttributeTag inTag) {
        EXPECT_EQ(RunaClearLayoutControls(paragraph.layout, 1, &inTag), noErr);
    };
    paragraph.SetControl<Fixed>(kRunaLineWidthTag, 200 * kOne);
    paragraph.SetControl<Fract>(kRunaLineFlushFactorTag, kFractOne);
    EXPECT_NEAR(X(paragraph.Caret(paragraph.text.size(), false)), 200, 0.01);
    clear(kRunaLineFlushFactorTag);
    EXPECT_NEAR(X(paragraph.Caret(paragraph.text.size(), false)), end, 0.01);

    paragraph.SetControl<RunaLineLayoutOptions>(kRunaLineLayoutOptionsTag, kRunaLineUseDeviceMetricsMask);
    EXPECT_EQ(paragraph.Caret(paragraph.text.size(), false).fX % kOne, 0);
    clear(kRunaLineLayoutOptionsTag);
    EXPECT_FLOAT_EQ(X(paragraph.Caret(paragraph.text.size(), false)), end);
    clear(kRunaDwContextTag);
    EXPECT_FLOAT_EQ(X(paragraph.Caret(paragraph.text.size(), false)), end);
}

TEST(RunaLayoutTest, TheControlsSetOnALayoutAndOnALineAreListedWithTheirSizes)
{
    Paragraph paragraph(u"controls listed");
    ItemCount count = 99;
    EXPECT_EQ(RunaGetAllLayoutControls(paragraph.layout, nullptr, 0, &count), noErr);
    EXPECT_EQ(count, 0U);
    paragraph.SetControl<Fixed>(kRunaLineWidthTag, 100 * kOne);
    paragraph.SetControl<RunaBaselineDeltas>(kRunaLineBaselineValuesTag, RunaBaselineDeltas {});
    // Room for one: one is filled in, and both are counted.
    RunaAttributeInfo listed[2] {};
    ASSERT_EQ(RunaGetAllLayoutControls(paragraph.layout, listed, 1, &count), noErr);
    EXPECT_EQ(count, 2U);
    EXPECT_EQ(listed[1].fTag, RunaAttributeTag {});
    ASSERT_EQ(RunaGetAllLayoutControls(paragraph.layout, listed, 2, &count), noErr);
    const auto size = [&](RunaAttributeTag inTag) {
        const auto* found = std::ranges::find(listed, inTag, &RunaAttributeInfo::fTag);
        return found != std::end(listed) ? found->fValueSize : ByteCount { 0 };
    };
    EXPECT_EQ(size(kRunaLineWidthTag), sizeof(Fixed));
    EXPECT_EQ(size(kRunaLineBaselineValuesTag), sizeof(RunaBaselineDeltas));

    // A line lists its own controls only.
    EXPECT_EQ(RunaGetAllLineControls(paragraph.layout, 0, listed, 2, &count), noErr);
    EXPECT_EQ(count, 0U);
    const RunaAttributeTag tag = kRunaLineFlushFactorTag;
    const ByteCount flushSize = sizeof(Fract);
    const Fract flush = kFractOne;
    const ConstRunaAttributeValuePtr value = &flush;
    ASSERT_EQ(RunaSetLineControls(paragraph.layout, 0, 1, &tag, &flushSize, &value), noErr);
    ASSERT_EQ(RunaGetAllLineControls(paragraph.layout, 0, listed, 2, &count), noErr);
    EXPECT_EQ(count, 1U);
    EXPECT_EQ(listed[0].fTag, tag);
    EXPECT_EQ(listed[0].fValueSize, sizeof(Fract));
    EXPECT_EQ(RunaGetAllLineControls(paragraph.layout, 1000, listed, 2, &count), kRunaInvalidTextRangeErr);
    EXPECT_EQ(RunaGetAllLayoutControls(nullptr, listed, 2, &count), kRunaInvalidTextLayoutErr);
}

TEST(RunaLayoutTest, AControlSetAgainReadsAsTheLastAndAClearedColourIsLetGo)
{
    Paragraph paragraph(u"controls");
    const auto read = [&](RunaAttributeTag inTag, Fixed* outValue) {
        return RunaGetLayoutControl(paragraph.layout, inTag, sizeof *outValue, outValue, nullptr);
    };
    paragraph.SetControl<Fixed>(kRunaLineWidthTag, 100 * kOne);
    const RunaAttributeTag tags[] = { kRunaLineFlushFactorTag, kRunaLineWidthTag };
    const ByteCount sizes[] = { sizeof(Fract), sizeof(Fixed) };
    const Fract flush = kFractOne;
    const Fixed width = 200 * kOne;
    const ConstRunaAttributeValuePtr values[] = { &flush, &width };
    ASSERT_EQ(RunaSetLayoutControls(paragraph.layout, 2, tags, sizes, values), noErr);
    Fixed value = 0;
    EXPECT_EQ(read(kRunaLineWidthTag, &value), noErr);
    EXPECT_EQ(value, width);
    EXPECT_NEAR(X(paragraph.Caret(paragraph.text.size(), false)), 200, 0.01);
    const RunaAttributeTag widthTag = kRunaLineWidthTag;
    ASSERT_EQ(RunaClearLayoutControls(paragraph.layout, 1, &widthTag), noErr);
    EXPECT_EQ(read(kRunaLineWidthTag, &value), kRunaNotSetErr);
    EXPECT_EQ(read(kRunaLineFlushFactorTag, &value), noErr);
    EXPECT_EQ(value, flush);

    // The layout holds its highlight colour while it is set, once however often, and lets it go when it is cleared.
    const auto space = Adopted(DwColorSpaceCreateDeviceRGB());
    const float components[] = { 1, 0, 0, 1 };
    const auto color = Adopted(DwColorCreate(space, components));
    const KyIndex before = KyGetRetainCount(color);
    for (int time = 0; time < 2; ++time)
        paragraph.SetControl<DwColorRef>(kRunaLineHighlightColorTag, color);
    EXPECT_EQ(KyGetRetainCount(color), before + 1);
    ASSERT_EQ(RunaClearLayoutControls(paragraph.layout, kRunaClearAll, nullptr), noErr);
    EXPECT_EQ(KyGetRetainCount(color), before);
    EXPECT_EQ(read(kRunaLineFlushFactorTag, &value), kRunaNotSetErr);
}

TEST(RunaLayoutTest, TabsStopAtTheirPositionsByKind)
{
    Paragraph paragraph(u"a\tbb\tcc");
    const RunaTab tabs[] = { { 50 * kOne, kRunaLeftTab }, { 150 * kOne, kRunaRightTab } };
    ASSERT_EQ(RunaSetTabArray(paragraph.layout, tabs, 2), noErr);
    EXPECT_NEAR(X(paragraph.Caret(2)), 50, 0.01);
    EXPECT_NEAR(X(paragraph.Caret(paragraph.text.size(), false)), 150, 0.01);
    // The text's own width takes the room to each stop, and justification adds none to it.
    EXPECT_NEAR(paragraph.Width(0, 2), 50, 0.01);
    EXPECT_NEAR(paragraph.Width(0, paragraph.text.size()), 150, 0.01);
    paragraph.SetControl<Fixed>(kRunaLineWidthTag, 300 * kOne);
    paragraph.SetControl<Fract>(kRunaLineJustificationFactorTag, kFractOne);
    EXPECT_NEAR(paragraph.Width(0, paragraph.text.size()), 150, 0.01);
    const RunaTab tooMany[kRunaMaximumTabs + 1] {};
    EXPECT_EQ(RunaSetTabArray(paragraph.layout, tooMany, kRunaMaximumTabs + 1), paramErr);
}

TEST(RunaLayoutTest, EditsAreFollowedWhenTheLayoutIsToldOfThem)
{
    Paragraph paragraph(u"first line\rsecond");
    const float firstWord = paragraph.Width(0, 6);
    const float before = paragraph.Width(11, 6);
    paragraph.text.insert(11, u"the ");
    RunaTextMoved(paragraph.layout, paragraph.Units());
    ASSERT_EQ(RunaTextInserted(paragraph.layout, 11, 4), noErr);
    UniCharCount length = 0;
    RunaGetTextLocation(paragraph.layout, nullptr, nullptr, nullptr, &length, nullptr);
    EXPECT_EQ(length, paragraph.text.size());
    EXPECT_GT(paragraph.Width(11, 10), before);

    paragraph.text.erase(11, 4);
    ASSERT_EQ(RunaTextDeleted(paragraph.layout, 11, 4), noErr);
    EXPECT_NEAR(paragraph.Width(11, 6), before, 0.01);
    EXPECT_EQ(RunaTextDeleted(paragraph.layout, 10, 100), kRunaInvalidTextRangeErr);

    // Told that the text moved, the layout reads it at its new place only.
    const std::u16string moved = paragraph.text;
    ASSERT_EQ(RunaTextMoved(paragraph.layout, reinterpret_cast<const UniChar*>(moved.data())), noErr);
    std::ranges::fill(paragraph.text, u'W');
    UniCharArrayOffset lineBreak = 0;
    EXPECT_EQ(RunaBreakLine(paragraph.layout, 0, Fixed((firstWord + 1) * kOne), false, &lineBreak), noErr);
    EXPECT_EQ(lineBreak, 6u);
}

TEST(RunaLayoutTest, EveryLineOfAWrappedParagraphIsDrawnInEitherDirection)
{
    constexpr int kWidth = 200;
    constexpr int kHeight = 200;
    // Rows with ink, told apart by the blank rows between lines.
    const auto inkedBands = [](const Bitmap& inBitmap) {
        int bands = 0;
        bool wasInked = false;
        for (int y = 0; y < kHeight; ++y) {
            bool isInked = false;
            for (int x = 0; x < kWidth && !isInked; ++x)
                isInked = inBitmap.AlphaAt(x, y) != 0;
            bands += isInked && !wasInked;
            wasInked = isInked;
        }
        return bands;
    };
    for (const std::u16string& words : { std::u16string(u"one two three four five six seven eight nine ten"),
             std::u16string(u"שלום עולם שלום עולם שלום עולם שלום עולם שלום עולם") }) {
        Paragraph paragraph(words);
        paragraph.SetControl<Fixed>(kRunaLineWidthTag, 80 * kOne);
        ItemCount breaks = 0;
        ASSERT_EQ(RunaBatchBreakLines(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, 0, &breaks), noErr);
        ASSERT_GE(breaks, 3u);
        Bitmap bitmap(kWidth, kHeight);
        paragraph.SetControl<DwContextRef>(kRunaDwContextTag, bitmap);
        ASSERT_EQ(RunaDrawText(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, 10 * kOne, 180 * kOne), noErr);
        EXPECT_EQ(inkedBands(bitmap), int(breaks) + 1);
    }
}

/// Lays out a paragraph far longer than the stretch that a layout shapes at once, of words in two styles, and expects
/// each of its lines to be set as that line alone: its break, its width, every caret and its pixels.
void ExpectEachLineSetAsThatLineAlone(std::span<const std::u16string> inWords, std::optional<UInt8> inDirection = {})
{
    constexpr size_t kLength = 24'000;
    std::u16string text;
    for (size_t index = 0; text.size() < kLength; ++index)
        text += inWords[index % inWords.size()] + (index % 13 == 12 ? u"  " : u" ");
    Paragraph paragraph(text, { kLength / 2, kRunaToTextEnd });
    if (inDirection)
        paragraph.SetControl<UInt8>(kRunaLineDirectionTag, *inDirection);
    constexpr Fixed kWidth = 150 * kOne;
    ItemCount count = 0;
    ASSERT_EQ(RunaBatchBreakLines(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, kWidth, &count), noErr);
    std::vector<UniCharArrayOffset> starts = paragraph.Breaks();
    ASSERT_GT(starts.size(), kLength / 50);
    starts.insert(starts.begin(), 0);

    constexpr int kLineWidth = 170, kLineHeight = 24;
    const auto drawn = [](const Paragraph& inParagraph, UniCharArrayOffset inStart, UniCharCount inLength) {
        Bitmap bitmap(kLineWidth, kLineHeight);
        const ByteCount size = sizeof(DwContextRef);
        const RunaAttributeTag tag = kRunaDwContextTag;
        const DwContextRef context = bitmap;
        const ConstRunaAttributeValuePtr value = &context;
        EXPECT_EQ(RunaSetLayoutControls(inParagraph.layout, 1, &tag, &size, &value), noErr);
        EXPECT_EQ(RunaDrawText(inParagraph.layout, inStart, inLength, 4 * kOne, 18 * kOne), noErr);
        return bitmap.Pixels();
    };
    for (size_t line = 0; line < starts.size(); ++line) {
        const UniCharArrayOffset start = starts[line];
        const UniCharCount length = (line + 1 < starts.size() ? starts[line + 1] : text.size()) - start;
        // The line alone in the style of the half it lies in; the line that holds the change of style is passed over.
        const bool isBold = start < kLength / 2;
        if (isBold && start + length > kLength / 2)
            continue;
        Paragraph alone(text.substr(start, length), { isBold ? UniCharCount(kRunaToTextEnd) : 0, kRunaToTextEnd });
        if (inDirection)
            alone.SetControl<UInt8>(kRunaLineDirectionTag, *inDirection);
        UniCharArrayOffset fits = 0;
        RunaBreakLine(alone.layout, 0, kWidth, false, &fits);
        EXPECT_EQ(fits, length) << "line " << line;
        EXPECT_EQ(paragraph.Width(start, length), alone.Width(0, length)) << "line " << line;
        for (UniCharArrayOffset offset = 0; offset < length; ++offset)
            ASSERT_EQ(paragraph.Caret(start + offset).fX, alone.Caret(offset).fX) << "line " << line << " + " << offset;
        EXPECT_EQ(drawn(paragraph, start, length), drawn(alone, 0, length)) << "line " << line;
    }
}

TEST(RunaLayoutTest, ALineLongerThanTheAnalysisKeepsIsShapedOnceToBreakItAndOnceToMeasureIt)
{
    // Right-to-left marks take no room, so that the paragraph is one line over many stretches of analysis.
    constexpr size_t kLength = 200'000;
    const Paragraph paragraph(std::u16string(kLength, u'\u200F'));
    constexpr Fixed kWidth = 300 * kOne;
    const UInt64 before = Text::UnitsShapedSoFar();
    ItemCount count = 0;
    ASSERT_EQ(RunaBatchBreakLines(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, kWidth, &count), noErr);
    EXPECT_EQ(count, 0U);
    EXPECT_EQ(paragraph.Width(0, kLength), 0.0f);
    EXPECT_EQ(paragraph.Width(0, kLength), 0.0f);
    EXPECT_EQ(paragraph.Caret(kLength / 2).fX, paragraph.Caret(0).fX);
    EXPECT_LE(Text::UnitsShapedSoFar() - before, 2 * kLength);
}

// Spell checking steps through a whole text word by word: the words come from the text alone, and nothing is
// shaped for them.
TEST(RunaLayoutTest, StepsByWordShapeNothingAndStopWhereTheyStopInAShapedText)
{
    // Words of several scripts, punctuation and numbers, over more stretches of analysis than a layout keeps.
    std::u16string text;
    while (text.size() < 40'000)
        text += u"Hello, wörld; 3.14 don't Ωμέγα  שלום x-ray. ";
    const Paragraph paragraph(text);
    const auto steps = [&](bool inForward) {
        std::vector<UniCharArrayOffset> stops;
        UniCharArrayOffset offset = inForward ? 0 : UniCharArrayOffset(text.size());
        for (;;) {
            UniCharArrayOffset next = offset;
            const OSStatus status = inForward
                ? RunaNextCursorPosition(paragraph.layout, offset, kRunaByWord, &next)
                : RunaPreviousCursorPosition(paragraph.layout, offset, kRunaByWord, &next);
            if (status != noErr || next == offset)
                return stops;
            stops.push_back(offset = next);
        }
    };
    // All the stops of the paragraph at once, from its start.
    const auto boundaries = [&](ItemCount inRoom) {
        std::vector<UniCharArrayOffset> found(inRoom);
        ItemCount count = 0;
        EXPECT_EQ(
            RunaGetWordBoundaries(paragraph.layout, UniCharArrayOffset(text.size() / 2), inRoom, found.data(), &count),
            noErr);
        found.resize(std::min(inRoom, count));
        return std::pair(found, count);
    };
    const UInt64 before = Text::UnitsShapedSoFar();
    const auto forward = steps(true), backward = steps(false);
    const auto [all, count] = boundaries(text.size() + 1);
    EXPECT_EQ(Text::UnitsShapedSoFar() - before, 0U) << "a step by word shaped the text";
    ASSERT_GT(forward.size(), text.size() / 10);
    std::vector<UniCharArrayOffset> fromStart { 0 };
    fromStart.insert(fromStart.end(), forward.begin(), forward.end());
    EXPECT_EQ(all, fromStart);
    EXPECT_EQ(count, fromStart.size());
    const auto [some, counted] = boundaries(3);
    EXPECT_EQ(some, std::vector(fromStart.begin(), fromStart.begin() + 3)) << "too little room holds the first";
    EXPECT_EQ(counted, fromStart.size());

    // Once every stretch has been shaped, as drawing and measuring shape it, the steps stop at the same places.
    EXPECT_GT(paragraph.Width(0, text.size()), 0.0f);
    EXPECT_EQ(steps(true), forward);
    EXPECT_EQ(steps(false), backward);
    EXPECT_EQ(boundaries(text.size() + 1).first, fromStart);
}

/// A text of units drawn at random from those given.
std::u16string RandomText(std::mt19937& ioRandom, std::u16string_view inUnits, size_t inLength)
{
    std::u16string text;
    for (size_t unit = 0; unit < inLength; ++unit)
        text += inUnits[ioRandom() % inUnits.size()];
    return text;
}

// Words of Basic Latin letters and digits between spaces are told apart without the break iterator, which must find
// them where it finds them itself.
TEST(RunaLayoutTest, WordsOfLettersDigitsAndSpacesEndWhereTheBreakIteratorEndsThem)
{
    const auto stops = [](const std::u16string& inText) {
        const Paragraph paragraph(inText);
        std::vector<UniCharArrayOffset> found(inText.size() + 1);
        ItemCount count = 0;
        EXPECT_EQ(RunaGetWordBoundaries(paragraph.layout, 0, found.size(), found.data(), &count), noErr);
        found.resize(count);
        return found;
    };
    // An accented letter in front makes the paragraph one that only the break iterator reads.
    constexpr std::u16string_view kAccented = u"\u00e9 ";
    constexpr std::u16string_view kUnits = u"aZ09    ";
    std::mt19937 random(11);
    for (int trial = 0; trial < 200; ++trial) {
        const std::u16string text = RandomText(random, kUnits, 40) + (trial % 2 == 0 ? u"\r\n" : u"\r");
        std::vector<UniCharArrayOffset> plain, iterated;
        for (const UniCharArrayOffset stop : stops(text))
            if (stop > 0)
                plain.push_back(stop);
        for (const UniCharArrayOffset stop : stops(std::u16string(kAccented) + text))
            if (stop > kAccented.size())
                iterated.push_back(stop - kAccented.size());
        EXPECT_EQ(plain, iterated) << "in \"" << std::string(text.begin(), text.end()) << "\"";
    }
}

// So are the places where their lines may break.
TEST(RunaLayoutTest, LinesOfLettersDigitsAndSpacesBreakWhereTheBreakIteratorBreaksThem)
{
    constexpr Fixed kWidth = 60 * kOne;
    const auto breaks = [&](const std::u16string& inText) {
        const Paragraph paragraph(inText);
        ItemCount count = 0;
        EXPECT_EQ(RunaBatchBreakLines(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, kWidth, &count), noErr);
        return paragraph.Breaks();
    };
    // A Cyrillic letter at the end makes the paragraph one that only the break iterator reads; the lines well before
    // it break where they would without it.
    constexpr std::u16string_view kCyrillic = u" \u0430";
    constexpr size_t kNearTheEnd = 40;
    constexpr std::u16string_view kUnits = u"aZ09mW   ";
    std::mt19937 random(13);
    for (int trial = 0; trial < 100; ++trial) {
        const std::u16string text = RandomText(random, kUnits, 300);
        const auto before = [&](std::vector<UniCharArrayOffset> inBreaks) {
            std::erase_if(inBreaks, [&](UniCharArrayOffset inBreak) { return inBreak + kNearTheEnd > text.size(); });
            return inBreaks;
        };
        const auto plain = before(breaks(text));
        ASSERT_GT(plain.size(), 10U);
        EXPECT_EQ(plain, before(breaks(text + std::u16string(kCyrillic))))
            << "in \"" << std::string(text.begin(), text.end()) << "\"";
    }
}

// Lines of such words in one style are broken from the words' measures where each line's end is clear of the width;
// they must end where the shaped paragraph ends them, in every font, size, tracking and rounding, also after a word
// too long for a line.
TEST(RunaLayoutTest, LinesOfPlainWordsBreakWhereTheirShapedParagraphBreaksThem)
{
    constexpr std::u16string_view kLetters = u"AVWTYLPFavwtyoefijlrk17mW";
    constexpr std::u16string_view kCyrillic = u" \u0430";
    constexpr size_t kNearTheEnd = 40;
    constexpr int kWidths = 12;
    std::mt19937 random(17);
    for (const auto& [name, font] : PlainTextFonts()) {
        for (int variant = 0; variant < 8; ++variant) {
            std::u16string text = RandomPlainLine(random, kLetters, 60, 1, 11);
            // A word wider than a line, broken inside, and a double space.
            text.insert(text.size() / 3, u" WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW  ");
            const std::u16string_view ending = variant % 2 == 0 ? u"" : u"\r";
            const RunaLineLayoutOptions options =
                variant % 4 < 2 ? RunaLineLayoutOptions(kRunaLineUseDeviceMetricsMask) : 0;
            const auto breaks = [&](const std::u16string& inText, Fixed inWidth) {
                Paragraph paragraph(inText, { kRunaToTextEnd });
                const RunaStyle style = RunaStyle(paragraph.owned[0]);
                SetStyleValue(style, kRunaSkBoldfaceTag, Boolean { false });
                SetStyleValue(style, kRunaFontTag, font);
                SetStyleValue<Fixed>(style, kRunaSizeTag, (9 + variant * 3) * kOne);
                if (variant % 3 == 2)
                    SetStyleValue<Fixed>(style, kRunaTrackingTag, -kOne / 2);
                paragraph.SetControl<RunaLineLayoutOptions>(kRunaLineLayoutOptionsTag, options);
                ItemCount count = 0;
                EXPECT_EQ(
                    RunaBatchBreakLines(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, inWidth, &count),
                    noErr);
                std::vector<UniCharArrayOffset> found = paragraph.Breaks();
                std::erase_if(found, [&](UniCharArrayOffset inBreak) { return inBreak + kNearTheEnd > text.size(); });
                return found;
            };
            for (int step = 0; step < kWidths; ++step) {
                const auto width = Fixed((60.3 + 23.7 * step) * kOne);
                EXPECT_EQ(breaks(text + std::u16string(ending), width),
                    breaks(text + std::u16string(kCyrillic) + std::u16string(ending), width))
                    << name << " variant " << variant << " at " << width / kOne << " in \""
                    << std::string(text.begin(), text.end()) << "\"";
            }
        }
    }
}

TEST(RunaLayoutTest, EachLineOfAVeryLongParagraphIsSetAsThatLineAlone)
{
    // Kerned pairs, ligatures, digits, punctuation and double spaces.
    const std::u16string words[] = { u"office", u"Tea", u"fifty", u"AVATAR", u"wave,", u"(type)", u"1984", u"Ywis" };
    ExpectEachLineSetAsThatLineAlone(words);
}

TEST(RunaLayoutTest, EachLineOfAVeryLongParagraphOfBothDirectionsIsSetAsThatLineAlone)
{
    // Words of either direction, set right to left, and words that a right-to-left font kerns or joins; only letters
    // and spaces, whose directions do not depend on the text around the line.
    const std::u16string words[] = { u"שָׁלוֹם", u"office", u"עולם", u"Tea", u"AVATAR", u"ספר", u"fifty", u"كتاب",
        u"مكتبة", u"Ywis", u"يوم" };
    ExpectEachLineSetAsThatLineAlone(words, kRunaRightToLeft);
}

TEST(RunaLayoutTest, EachLineOfAVeryLongParagraphWithFractionsIsSetAsThatLineAlone)
{
    // Fractions, whose digits take other glyphs on either side of the slash, among words and numbers.
    const std::u16string words[] = { u"office", u"1\u20442", u"Tea", u"AVATAR", u"3\u20444", u"1984", u"wave,",
        u"12\u2044345", u"fifty" };
    ExpectEachLineSetAsThatLineAlone(words);
}

TEST(RunaLayoutTest, AFractionInAWordTooLongForOneStretchKeepsItsDigitsTogether)
{
    // A word far longer than the stretch that a layout shapes at once, with a fraction where the stretch must end.
    const std::u16string fraction = u"123\u2044456";
    constexpr size_t kStretchEnd = 4 * 4096;
    for (const size_t slash : { kStretchEnd - 1, kStretchEnd, kStretchEnd + 2 }) {
        const size_t start = slash - 3;
        const std::u16string text = std::u16string(start, u'x') + fraction + std::u16string(100, u'x');
        const Paragraph paragraph(text);
        const Paragraph alone(u"x" + fraction + u"x");
        for (size_t length = 1; length <= fraction.size(); ++length)
            EXPECT_EQ(paragraph.Width(start, length), alone.Width(1, length)) << slash << ", " << length;
    }
}

TEST(RunaLayoutTest, CaretsStandOnTheirOwnLineAndRangesStackFromTheirFirst)
{
    const Paragraph paragraph(u"one\rtwo\r");
    const RunaCaret first = paragraph.Caret(0);
    EXPECT_EQ(paragraph.Caret(4).fY, first.fY);
    EXPECT_EQ(paragraph.Caret(8).fY, first.fY);
    EXPECT_EQ(paragraph.Caret(8).fX, first.fX);
    EXPECT_LT(first.fY, 0);

    // The text after the last terminator is an empty third line.
    RunoTrapezoid bounds[3];
    ItemCount count = 0;
    ASSERT_EQ(RunaGetGlyphBounds(paragraph.layout, 0, 0, 0, 8, kRunaUseFractionalOrigins, 3, bounds, &count), noErr);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(bounds[0].upperLeft.y, first.fY);
    const Fixed lineHeight = bounds[1].upperLeft.y - bounds[0].upperLeft.y;
    EXPECT_GT(lineHeight, first.fDeltaY - first.fY - 1);
    ASSERT_EQ(RunaGetGlyphBounds(paragraph.layout, 0, 0, 4, 3, kRunaUseFractionalOrigins, 3, bounds, &count), noErr);
    EXPECT_EQ(bounds[0].upperLeft.y, first.fY);
}

TEST(RunaLayoutTest, ARangeInsideALineIsDrawnFromTheOrigin)
{
    const Paragraph paragraph(u"left right");
    const World whole(120, 30);
    RunaDrawText(paragraph.layout, 5, 5, 10 * kOne, 20 * kOne);
    const Rect drawn = BoundsOf(Marked());
    EXPECT_NEAR(drawn.left, 10, 2);
    EXPECT_NEAR(drawn.right, 10 + paragraph.Width(5, 5), 2);
}

TEST(RunaLayoutTest, LoneSurrogatesAndDirectionControlsAreLaidOutLikeAnyText)
{
    // The literal is cut after each lone surrogate, so that the letters after it are not read as hex digits.
    std::u16string text = u"ab\xD800"
                          u"cd \u202Eשלום\u202C \xDC00"
                          u"e\tf";
    for (int copies = 0; copies < 5; ++copies)
        text += text;
    Paragraph paragraph(text);
    ItemCount breaks = 0;
    ASSERT_EQ(RunaBatchBreakLines(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, 60 * kOne, &breaks), noErr);
    EXPECT_GT(breaks, 10u);
    for (UniCharArrayOffset offset = 0; offset <= text.size(); ++offset) {
        const RunaCaret caret = paragraph.Caret(offset);
        EXPECT_LT(caret.fY, caret.fDeltaY) << offset;
        UniCharArrayOffset next = 0;
        ASSERT_EQ(RunaRightwardCursorPosition(paragraph.layout, offset, kRunaByCharacterCluster, &next), noErr);
        EXPECT_LE(next, text.size());
    }
    const World world(100, 100);
    EXPECT_EQ(RunaDrawText(paragraph.layout, kRunaFromTextBeginning, kRunaToTextEnd, 0, 20 * kOne), noErr);
    EXPECT_FALSE(EmptyRgn(Marked()));
}

// Layouts are looked up among all that exist: among many, each disposed of is refused and each other one is served.
TEST(RunaLayoutTest, ADisposedLayoutIsRefusedAmongManyThatAreServed)
{
    constexpr int kLayouts = 200;
    // Each layout reads its paragraph's text in place, so the paragraphs never move.
    std::vector<Paragraph> paragraphs;
    paragraphs.reserve(kLayouts);
    for (int index = 0; index < kLayouts; ++index)
        paragraphs.emplace_back(u"line " + std::u16string(size_t(index % 7), u'x'));
    std::vector<RunaTextLayout> disposed;
    for (int index = 0; index < kLayouts; index += 2)
        disposed.push_back(paragraphs[size_t(index)].layout.Leak());
    for (const RunaTextLayout layout : disposed)
        EXPECT_EQ(RunaDisposeTextLayout(layout), noErr);
    RunaCaret caret {};
    for (const RunaTextLayout layout : disposed) {
        EXPECT_EQ(RunaOffsetToPosition(layout, 0, true, &caret, nullptr, nullptr), kRunaInvalidTextLayoutErr);
        EXPECT_EQ(RunaDisposeTextLayout(layout), kRunaInvalidTextLayoutErr);
    }
    // The layout served last is refused once it has gone.
    const RunaTextLayout last = paragraphs[1].layout.Leak();
    EXPECT_EQ(RunaOffsetToPosition(last, 0, true, &caret, nullptr, nullptr), noErr);
    EXPECT_EQ(RunaDisposeTextLayout(last), noErr);
    EXPECT_EQ(RunaOffsetToPosition(last, 0, true, &caret, nullptr, nullptr), kRunaInvalidTextLayoutErr);
    for (int index = 3; index < kLayouts; index += 2) {
        EXPECT_EQ(RunaOffsetToPosition(paragraphs[size_t(index)].layout, 0, true, &caret, nullptr, nullptr), noErr)
            << index;
    }
}

// A direction that is not set reads as the one that the text of the paragraph at the line takes, though it is told
// as not set; a direction that is set reads as it was set.
TEST(RunaLayoutTest, AnUnsetDirectionReadsAsTheOneThatItsParagraphsTextTakes)
{
    Paragraph paragraph(u"ab\u2028\u05D0\u05D1");
    // The layout's control without a line, or the line's that starts at an offset.
    const auto direction = [&](std::optional<UniCharArrayOffset> inLine, OSStatus inStatus) {
        UInt8 read = 2;
        EXPECT_EQ(inLine
                ? RunaGetLineControl(paragraph.layout, *inLine, kRunaLineDirectionTag, sizeof read, &read, nullptr)
                : RunaGetLayoutControl(paragraph.layout, kRunaLineDirectionTag, sizeof read, &read, nullptr),
            inStatus);
        return read;
    };
    EXPECT_EQ(direction(std::nullopt, kRunaNotSetErr), UInt8 { kRunaLeftToRight });
    EXPECT_EQ(direction(0, kRunaNotSetErr), UInt8 { kRunaLeftToRight });
    EXPECT_EQ(direction(3, kRunaNotSetErr), UInt8 { kRunaRightToLeft });
    paragraph.SetControl(kRunaLineDirectionTag, UInt8 { kRunaLeftToRight });
    EXPECT_EQ(direction(3, noErr), UInt8 { kRunaLeftToRight });
}

TEST(RunaLayoutTest, BadLayoutsAndRangesAreRefused)
{
    const Paragraph paragraph(u"short");
    UniCharArrayOffset offset = 0;
    EXPECT_EQ(RunaBreakLine(nullptr, 0, kOne, false, &offset), kRunaInvalidTextLayoutErr);
    EXPECT_EQ(RunaBreakLine(paragraph.layout, 6, kOne, false, &offset), kRunaInvalidTextRangeErr);
    EXPECT_EQ(RunaOffsetToPosition(paragraph.layout, 9, true, nullptr, nullptr, nullptr), kRunaInvalidTextRangeErr);
    EXPECT_EQ(RunaSetRunStyle(paragraph.layout, nullptr, 3, 9), kRunaInvalidTextRangeErr);
    EXPECT_EQ(RunaNextCursorPosition(paragraph.layout, 0, 7, &offset), paramErr);
    ItemCount count = 0;
    EXPECT_EQ(RunaGetWordBoundaries(paragraph.layout, 9, 1, &offset, &count), kRunaInvalidTextRangeErr);
    EXPECT_EQ(RunaGetWordBoundaries(paragraph.layout, 0, 1, nullptr, &count), paramErr);
    const RunaAttributeTag unknown = 99;
    Fixed value = 0;
    EXPECT_EQ(RunaGetLayoutControl(paragraph.layout, unknown, sizeof value, &value, nullptr), paramErr);
    EXPECT_EQ(RunaGetLayoutControl(paragraph.layout, kRunaLineWidthTag, sizeof value, &value, nullptr), kRunaNotSetErr);
    EXPECT_EQ(
        RunaGetLineControl(paragraph.layout, 0, kRunaLineAscentTag, sizeof value, &value, nullptr), kRunaNotSetErr);
    EXPECT_GT(value, 0);
}

}
