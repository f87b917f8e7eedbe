// Breaking, truncating, measuring and drawing lines.

#include "Support/Bitmap.h"

#include <Platform/Platform.h>

#include <gtest/gtest.h>

namespace {

// The strings are all set from platform font 0 at size 20, so the widths and pixels of two lines
// can be compared. The one further attribute carries its value as a float number; left out, it is
// a kern of 0.
Ref<KyAttributedStringRef> Styled(const char* inText, KyStringRef inAttribute = kLxKernAttributeName, float inValue = 0)
{
    const auto font = Adopted(LxFontCreateWithPlatformFont(0, 20, nullptr, nullptr));
    const auto number = Adopted(KyNumberCreate(nullptr, kKyNumberFloat32Type, &inValue));
    const void* keys[] = { kLxFontAttributeName, inAttribute };
    const void* values[] = { font.Get(), number.Get() };
    const auto attributes = Adopted(
        KyDictionaryCreate(nullptr, keys, values, 2, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    return Adopted(KyAttributedStringCreate(
        nullptr, Adopted(KyStringCreateWithCString(nullptr, inText, kKyStringEncodingUTF8)), attributes));
}

Ref<LxLineRef> LineOf(const char* inText, KyStringRef inAttribute = kLxKernAttributeName, float inValue = 0)
{
    return Adopted(LxLineCreateWithAttributedString(Styled(inText, inAttribute, inValue)));
}

double WidthOf(LxLineRef inLine)
{
    return LxLineGetTypographicBounds(inLine, {}, nullptr, nullptr, nullptr);
}

// The text matrix puts the pen at (10, 10), from which the tests reckon where ink must be. The
// slant moves a point right by its height times inSlant: at 0.25, a point 12 above the baseline
// moves 3.
void Draw(DwContextRef inContext, LxLineRef inLine, float inSlant = 0)
{
    DwContextSetTextMatrix(inContext, { 1, 0, inSlant, 1, 10, 10 });
    LxLineDraw(inLine, inContext);
}

// One bitmap size and one pen position make two lines equal when they leave the same ink in the
// same places.
std::vector<UInt32> PixelsOf(LxLineRef inLine)
{
    Bitmap bitmap(200, 40);
    Draw(bitmap, inLine);
    return bitmap.Pixels();
}

}

TEST(LexorTest, SuggestsBreaks)
{
    const double twoWords = WidthOf(LineOf("one two")) + 1;
    // Lengths are in UTF-16 units and count a line's trailing space or line end: "one two " is 8,
    // and "b\r\n" is 3 because CR and LF end one line together. At width 0 a line still takes a
    // whole character, so e with its accent and the surrogate pair are 2 each.
    const struct {
        const char* text;
        double width;
        std::vector<KyIndex> lengths;
    } cases[] = { { "one two three", twoWords, { 8, 5 } }, { "one two three", twoWords - 3, { 4, 4, 5 } },
        { "a\n\nb\r\nc\rd", INFINITY, { 2, 1, 3, 2, 1 } }, { "abc", 0, { 1, 1, 1 } },
        { "e\u0301\U0001D400", 0, { 2, 2 } } };
    for (const auto& c : cases) {
        const auto typesetter = Adopted(LxTypesetterCreateWithAttributedString(Styled(c.text)));
        std::vector<KyIndex> lengths;
        for (KyIndex start = 0, length = 0; (length = LxTypesetterSuggestLineBreak(typesetter, start, c.width)) > 0;
             start += length) {
            lengths.push_back(length);
            const double width = WidthOf(Adopted(LxTypesetterCreateLine(typesetter, { start, length })));
            EXPECT_GT(width, 0) << c.text;
            EXPECT_TRUE(c.width == 0 || width <= c.width) << c.text;
        }
        EXPECT_EQ(lengths, c.lengths) << c.text;
    }
}

TEST(LexorTest, TruncatedLineLooksLikeTheShorterText)
{
    const auto line = LineOf("HHMMMMMMNN");
    const auto token = LineOf("I");
    // The allowed width is that of the expected text plus 1, too little for another letter. Cut at
    // the end, HHM stays before the token I; cut in the middle, HH and NN stay around it.
    for (const auto& [type, shorter] : { std::pair { kLxLineTruncationEnd, "HHMI" },
             { kLxLineTruncationMiddle, "HHINN" }, { kLxLineTruncationStart, "IMNN" } }) {
        const auto expected = LineOf(shorter);
        EXPECT_EQ(
            PixelsOf(Adopted(LxLineCreateTruncatedLine(line, WidthOf(expected) + 1, type, token))), PixelsOf(expected))
            << shorter;
    }
    EXPECT_EQ(LxLineCreateTruncatedLine(line, 1, kLxLineTruncationEnd, token), nullptr);
}

TEST(LexorTest, CallbackLearnsTheRangeThatIsCut)
{
    const auto record = [](KyRange inRange, void* outRange) -> LxLineRef {
        *static_cast<KyRange*>(outRange) = inRange;
        return nullptr;
    };
    const auto line = LineOf("HHHHHHHH");
    KyRange cut {};
    // The full width cuts nothing, and the range stays empty whether or not the callback runs.
    Adopted(LxLineCreateTruncatedLineWithTokenCallback(line, WidthOf(line), kLxLineTruncationMiddle, record, &cut));
    EXPECT_EQ(cut.length, 0);
    // Half the width holds four of the eight equal letters, two at each end, since the callback
    // gives no token to make room for. The cut therefore starts at 2 and takes 4.
    Adopted(
        LxLineCreateTruncatedLineWithTokenCallback(line, WidthOf(line) / 2 + 1, kLxLineTruncationMiddle, record, &cut));
    EXPECT_EQ(cut.location, 2);
    EXPECT_EQ(cut.length, 4);
}

TEST(LexorTest, KernJustificationAndFlushChangeTheGeometry)
{
    const auto line = LineOf("HH HH");
    const double width = WidthOf(line);
    // Kern is added after each of the five characters, the last included, hence 5 less.
    EXPECT_NEAR(WidthOf(LineOf("HH HH", kLxKernAttributeName, -1)), width - 5, 0.01);
    // A factor of 0 still squeezes a line into a narrower width but does not stretch it to a wider
    // one; a factor of 1 fills the wider width.
    EXPECT_NEAR(WidthOf(Adopted(LxLineCreateJustifiedLine(line, 0, width - 1))), width - 1, 0.01);
    EXPECT_NEAR(WidthOf(Adopted(LxLineCreateJustifiedLine(line, 0, width + 9))), width, 0.01);
    EXPECT_NEAR(WidthOf(Adopted(LxLineCreateJustifiedLine(line, 1, width + 9))), width + 9, 0.01);
    // The two trailing spaces do not count: half of the 10 left over is 5.
    EXPECT_NEAR(LxLineGetPenOffsetForFlush(LineOf("HH HH  "), 0.5f, width + 10), 5, 0.01);
}

TEST(LexorTest, TabularFiguresGiveNumbersOfAsManyDigitsOneWidth)
{
    const auto tabular = [](const char* inText) { return WidthOf(LineOf(inText, kLxTabularFiguresAttributeName, 1)); };
    EXPECT_LT(WidthOf(LineOf("11")), WidthOf(LineOf("99"))) << "the system face's own digits differ in width";
    EXPECT_NEAR(tabular("11"), tabular("99"), 0.01);
    EXPECT_NEAR(tabular("12:31"), tabular("98:08"), 0.01);
    EXPECT_NEAR(tabular("ill"), WidthOf(LineOf("ill")), 0.01) << "letters keep their own advances";

    // The narrow digit sits in the middle of its wider cell.
    Bitmap bitmap(200, 40);
    Draw(bitmap, LineOf("1", kLxTabularFiguresAttributeName, 1));
    EXPECT_NEAR(DwRectGetMidX(bitmap.Inked()), 10 + tabular("1") / 2, 1.5);
}

TEST(LexorTest, DrawsUprightWithinItsBoundsInTheContextsColour)
{
    const auto line = LineOf("HL", kLxForegroundColorFromContextAttributeName, 1);
    float ascent = 0;
    float descent = 0;
    const double width = LxLineGetTypographicBounds(line, {}, &ascent, &descent, nullptr);
    EXPECT_GT(descent, 0);

    Bitmap bitmap(200, 40);
    DwContextSetRGBFillColor(bitmap, 1, 0, 0, 1);
    // Without antialiasing a pixel is either empty or the full colour, so the set of values below
    // can be exact.
    DwContextSetShouldAntialias(bitmap, false);
    Draw(bitmap, line);
    EXPECT_EQ(bitmap.Inked().origin.y, 10);
    EXPECT_TRUE(DwRectContainsRect(DwRectIntegral(DwRectMake(10, 10, width, ascent)), bitmap.Inked()));
    EXPECT_EQ(std::set(bitmap.Pixels().begin(), bitmap.Pixels().end()), (std::set<UInt32> { 0, 0xFFFF0000 }));
    EXPECT_NEAR(DwContextGetTextPosition(bitmap).x, 10 + width, 0.01);
}

TEST(LexorTest, SlantStrokeAndUnderlineAddInkWhereExpected)
{
    Bitmap plain(200, 40), slanted(200, 40), stroked(200, 40), underlined(200, 40);
    Draw(plain, LineOf("H"));
    Draw(slanted, LineOf("H"), 0.25f);
    DwContextSetTextDrawingMode(stroked, kDwTextFillStroke);
    DwContextSetLineWidth(stroked, 4);
    Draw(stroked, LineOf("H"));
    Draw(underlined, LineOf("H", kLxUnderlineStyleAttributeName, 1));
    EXPECT_GT(DwRectGetMaxX(slanted.Inked()), DwRectGetMaxX(plain.Inked()) + 2);
    // A pen 4 wide adds 2 on each side, so the stroked ink still covers the plain ink after losing
    // 1.
    EXPECT_TRUE(DwRectContainsRect(DwRectInset(stroked.Inked(), 1, 1), plain.Inked()));
    EXPECT_LT(underlined.Inked().origin.y, plain.Inked().origin.y - 1);
}

TEST(LexorTest, MissingCharactersComeFromAnotherFontInTheirOwnDirection)
{
    const auto covered = Adopted(LxFontCopyCharacterSet(Adopted(LxFontCreateWithPlatformFont(0, 0, nullptr, nullptr))));
    EXPECT_TRUE(KyCharacterSetIsCharacterMember(covered, u'A'));
    EXPECT_FALSE(KyCharacterSetIsCharacterMember(covered, u'\uFFFF'));

    // Two letters drawn alike would mean that both came out as the same missing-character mark.
    EXPECT_NE(PixelsOf(LineOf("\u05D0")), PixelsOf(LineOf("\u05D1")));
    // The second line overrides the direction, and has the letters the other way round.
    EXPECT_EQ(PixelsOf(LineOf("\u05D0\u05D1")), PixelsOf(LineOf("\u202D\u05D1\u05D0\u202C")));
}
