// Words, visible lengths, display order, line breaks and the properties of Unicode characters.

#include "Support/PortFixture.h"
#include "System/Fixtures.h"

#include <Platform/ScriptLayout.h>

using PortTest::World;

namespace {

// Gives the bounds of the word as byte offsets, the second one past its end. With inLeadingEdge
// the word is that of the character at inOffset, otherwise that of the character before it. The
// length is passed as an SInt16, so a text may have at most 32767 bytes.
std::pair<SInt16, SInt16> WordAt(
    std::string_view inText, SInt16 inOffset, bool inLeadingEdge, BreakTablePtr inBreaks = kWordSelectBreaks)
{
    OffsetTable offsets;
    FindWordBreaks(
        inText.data(), static_cast<SInt16>(inText.size()), inOffset, inLeadingEdge, inBreaks, offsets, smRoman);
    return { offsets[0].offFirst, offsets[0].offSecond };
}

}

TEST(ScriptLayoutTest, WordsFollowTheEdgeAndTheTable)
{
    // In "hello big world" the blank is at 5 and "big" covers 6 to 8. Offset 6 thus lies between
    // two words, and the edge alone decides between { 5, 6 } and { 6, 9 }. Neighbouring blanks
    // form one word, as "a  b" shows with { 1, 3 }.
    const struct {
        std::string_view text;
        SInt16 offset;
        bool leadingEdge;
        BreakTablePtr breaks;
        std::pair<SInt16, SInt16> word;
    } cases[] = {
        { "hello big world", 7, true, kWordSelectBreaks, { 6, 9 } },
        { "hello big world", 6, false, kWordSelectBreaks, { 5, 6 } }, // the blank before "big"
        { "hello big world", 6, true, kWordSelectBreaks, { 6, 9 } },
        { "hello big world", 15, false, kWordSelectBreaks, { 10, 15 } },
        { "end. next", 3, true, kWordSelectBreaks, { 3, 4 } }, // a mark stands alone
        { "end. next", 3, true, kLineWrapBreaks, { 0, 4 } },   // but wraps with its word
        { "a  b", 2, true, kWordSelectBreaks, { 1, 3 } },
        { "", 0, true, kWordSelectBreaks, { 0, 0 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WordAt(c.text, c.offset, c.leadingEdge, c.breaks), c.word) << c.text << " at " << c.offset;
}

TEST(ScriptLayoutTest, UnicodeWordsCountUniChars)
{
    const std::u16string text = u"größe ok";
    OffsetTable offsets;
    // The length and all offsets are in UniChars, though the text is passed as an untyped pointer.
    // "größe" ends at 5 by that count; its UTF-8 form would have 7 bytes.
    FindWordBreaks(text.data(), static_cast<SInt16>(text.size()), 2, true, kWordSelectBreaks, offsets, smUnicodeScript);
    EXPECT_EQ(offsets[0].offFirst, 0);
    EXPECT_EQ(offsets[0].offSecond, 5);
}

TEST(ScriptLayoutTest, CharacterCategoriesHaveOurNumbers)
{
    // The last text is one character in two UniChars, a surrogate pair, so its category is right
    // only if both are read together.
    const struct {
        std::u16string text;
        UInt32 category;
    } cases[] = {
        { u"\t", kCharCategoryControl },
        { u" ", kCharCategorySpace },
        { u"\u2028", kCharCategoryLineSeparator },
        { u"\u2029", kCharCategoryParagraphSeparator },
        { u"\u0903", kCharCategorySpacingMark },
        { u"A", kCharCategoryUppercase },
        { u"7", kCharCategoryDecimalDigit },
        { u"\U0001F600", kCharCategoryOtherSymbol },
    };
    for (const auto& c : cases) {
        // Fresh for each case, so that an answer left over from the previous one cannot pass.
        UInt32 value = 99;
        EXPECT_EQ(UCGetCharProperty(
                      reinterpret_cast<const UniChar*>(c.text.data()), c.text.size(), kCharPropertyCategory, &value),
            noErr);
        EXPECT_EQ(value, c.category);
    }
    UInt32 value;
    // Both an empty text and a property number that does not exist are parameter errors.
    EXPECT_EQ(UCGetCharProperty(nullptr, 0, kCharPropertyCategory, &value), paramErr);
    const UniChar a = 'a';
    EXPECT_EQ(UCGetCharProperty(&a, 1, 77, &value), paramErr);
}

TEST(ScriptLayoutTest, VisibleLengthAndDisplayOrder)
{
    // Blanks and a return at the end do not count as visible, so a text of blanks alone has length
    // 0.
    EXPECT_EQ(VisibleLength("ab  \r", 5), 2);
    EXPECT_EQ(VisibleLength("   ", 3), 0);

    // Runs 1 and 2 run right to left inside a left-to-right line: they change places.
    SInt16 order[] = { 0, 1, 2, 3 };
    const auto rightToLeft = [](SInt16 inRun, void*) -> Boolean { return inRun == 1 || inRun == 2; };
    GetFormatOrder(order, 0, 3, false, rightToLeft, nullptr);
    EXPECT_EQ(std::vector<SInt16>(order, order + 4), (std::vector<SInt16> { 0, 2, 1, 3 }));
}

TEST(ScriptLayoutTest, LinesBreakAtWordsAndOnlyTheFirstRunCutsAWord)
{
    const World world(200, 40);
    const std::string_view text = "one two three";
    const SInt16 upToTwo = TextWidth(text.data(), 0, 7);

    // A Fixed has its whole pixels in the upper 16 bits, hence the shift. Two pixels more than
    // "one two" needs are too few for "three".
    Fixed width = (upToTwo + 2) << 16;
    // The offset carries a flag on entry and the break on return. Nonzero says that this run is
    // the first on its line, so each call needs it set again.
    SInt32 offset = 1;
    EXPECT_EQ(StyledLineBreak(text.data(), text.size(), 0, text.size(), 0, &width, &offset), smBreakWord);
    EXPECT_EQ(offset, 8); // the blank after "two" hangs

    // The width is also written by the call, which leaves what the text did not use: 1000 less the
    // width of all 13 characters here.
    width = 1000 << 16;
    offset = 1;
    EXPECT_EQ(StyledLineBreak(text.data(), text.size(), 0, text.size(), 0, &width, &offset), smBreakOverflow);
    EXPECT_EQ(offset, 13);
    EXPECT_EQ(width >> 16, 1000 - TextWidth(text.data(), 0, 13));

    const std::string_view word = "abcdefghij";
    // Room for four letters and one pixel, in a text with no word boundary to break at. As the
    // first run on its line it must be cut, after the fourth letter, or the line would stay empty.
    width = (TextWidth(word.data(), 0, 4) + 1) << 16;
    offset = 1;
    EXPECT_EQ(StyledLineBreak(word.data(), word.size(), 0, word.size(), 0, &width, &offset), smBreakChar);
    EXPECT_EQ(offset, 4);
    width = (TextWidth(word.data(), 0, 4) + 1) << 16;
    // Zero says that other text precedes this run on the line. The word is then not cut: the break
    // at 0 sends it whole to the next line.
    offset = 0;
    EXPECT_EQ(StyledLineBreak(word.data(), word.size(), 0, word.size(), 0, &width, &offset), smBreakWord);
    EXPECT_EQ(offset, 0);
}

TEST(ScriptLayoutTest, PixelsAndOffsetsAgree)
{
    const World world(200, 40);
    const std::string_view text = "Hello";
    for (SInt32 offset = 0; offset <= 5; ++offset)
        EXPECT_EQ(CharToPixel(text.data(), 5, 0, offset, 0, 0, {}, {}), TextWidth(text.data(), 0, offset));

    const SInt16 h = TextWidth(text.data(), 0, 1);
    const SInt16 he = TextWidth(text.data(), 0, 2);
    Boolean leading;
    Fixed remaining;
    // One pixel into the "e" is its leading half, so the answer is the offset before it. One pixel
    // short of its end is the trailing half, which gives the offset after it. A negative remainder
    // says that the pixel lies within the text.
    EXPECT_EQ(PixelToChar(text.data(), 5, 0, (h + 1) << 16, &leading, &remaining, 0, {}, {}), 1);
    EXPECT_TRUE(leading);
    EXPECT_LT(remaining, 0);
    EXPECT_EQ(PixelToChar(text.data(), 5, 0, (he - 1) << 16, &leading, &remaining, 0, {}, {}), 2);
    EXPECT_FALSE(leading);
    const SInt16 all = TextWidth(text.data(), 0, 5);
    // Past the end the answer is the text's length, and the remainder tells how far past: 3
    // pixels.
    EXPECT_EQ(PixelToChar(text.data(), 5, 0, (all + 3) << 16, &leading, &remaining, 0, {}, {}), 5);
    EXPECT_EQ(remaining >> 16, 3);
}

TEST(ScriptLayoutTest, ARightToLeftSegmentIsMeasuredHitAndHighlightedInDisplayOrder)
{
    constexpr SInt16 kHebrewFamily = 0x4800;
    const World world(200, 40);
    // The font's family selects the script, so it must be set before any measuring: only then do
    // bytes such as 0xE0 count as Hebrew letters.
    TextFont(kHebrewFamily);
    const std::string_view letters = "\xE0\xE1\xE2"; // alef, bet, gimel: gimel shows leftmost
    const SInt16 total = TextWidth(letters.data(), 0, 3);
    const SInt16 alef = TextWidth(letters.data(), 0, 1);
    // Offset 0 has its caret at the right edge and offset 3 at pixel 0. As all the letters run the
    // same way, no offset has two carets, and the direction asked for makes no difference.
    for (const SInt16 direction : { 0, -1, 1 }) {
        for (SInt32 offset = 0; offset <= 3; ++offset)
            EXPECT_EQ(CharToPixel(letters.data(), 3, 0, offset, direction, 0, {}, {}),
                total - TextWidth(letters.data(), 0, offset))
                << offset << " " << direction;
    }
    Boolean leading;
    Fixed remaining;
    // The rightmost pixel is in the leading half of alef, since a right-to-left letter begins at
    // its right. One pixel inside alef's left edge is its trailing half, which gives offset 1.
    EXPECT_EQ(PixelToChar(letters.data(), 3, 0, (total - 1) << 16, &leading, &remaining, 0, {}, {}), 0);
    EXPECT_TRUE(leading);
    EXPECT_LT(remaining, 0);
    EXPECT_EQ(PixelToChar(letters.data(), 3, 0, (total - alef + 1) << 16, &leading, &remaining, 0, {}, {}), 1);
    EXPECT_FALSE(leading);
    // To the right of the segment the answer is still the text's length, 3, although the caret of
    // offset 3 is at the left edge.
    EXPECT_EQ(PixelToChar(letters.data(), 3, 0, (total + 2) << 16, &leading, &remaining, 0, {}, {}), 3);
    EXPECT_EQ(remaining >> 16, 2);

    // Alef, bet, a blank and "12": the digits still run left to right, at the left.
    const std::string_view mixed = "\xE0\xE1 12";
    const SInt16 digits = TextWidth(mixed.data(), 3, 2);
    const SInt16 width = TextWidth(mixed.data(), 0, 5);
    // Offset 3 lies between the blank, which runs right to left, and the digits, which do not, so
    // it has two carets. Direction 0 takes the digits' side, at pixel 0; -1 takes the blank's
    // side, just right of the digits.
    const auto pixel = [&](SInt32 inOffset, SInt16 inDirection) {
        return CharToPixel(mixed.data(), 5, 0, inOffset, inDirection, 0, {}, {});
    };
    EXPECT_EQ(pixel(0, 1), width);
    EXPECT_EQ(pixel(3, 0), 0) << "before the digits, on their side";
    EXPECT_EQ(pixel(3, -1), digits) << "after the blank, on its side";
    EXPECT_EQ(pixel(4, 1), TextWidth(mixed.data(), 3, 1));
    EXPECT_EQ(pixel(5, 1), digits);

    // Every highlighted character is covered once, by the segments of a pair each.
    const struct {
        std::string_view text;
        SInt16 first, second;
    } selections[] = { { letters, 1, 2 }, { letters, 0, 3 }, { mixed, 0, 5 }, { mixed, 1, 4 }, { mixed, 2, 5 } };
    // Finds the highlighted pixels in two independent ways, from the offset pairs of HiliteText
    // and by hit-testing each pixel, and requires the same result. One pair is not enough when a
    // selection such as 1 to 4 in the mixed text shows as separate pieces.
    for (const auto& c : selections) {
        const auto length = static_cast<SInt16>(c.text.size());
        OffsetTable offsets;
        HiliteText(c.text.data(), length, c.first, c.second, offsets);
        std::vector<bool> covered(TextWidth(c.text.data(), 0, length), false);
        for (const OffPair& pair : offsets) {
            const SInt16 a = CharToPixel(c.text.data(), length, 0, pair.offFirst, 1, 0, {}, {});
            const SInt16 b = CharToPixel(c.text.data(), length, 0, pair.offSecond, 1, 0, {}, {});
            // In right-to-left text the pair's first offset is the one further right, so the two
            // ends are put in order. A pair of equal offsets covers nothing.
            for (SInt16 h = std::min(a, b); h < std::max(a, b); ++h) {
                EXPECT_FALSE(covered[h]) << c.first << "-" << c.second << " at " << h;
                covered[h] = true;
            }
        }
        // The character under each pixel, as a click finds it: one-byte characters, so the one before a trailing edge.
        std::vector<bool> expected(covered.size(), false);
        for (size_t h = 0; h < expected.size(); ++h) {
            Boolean edge;
            Fixed rest;
            // The middle of the pixel, h and a half: asking at its left border would put the
            // question on the boundary between two characters.
            const Fixed middle = static_cast<Fixed>((h << 16) + (1 << 15));
            const SInt16 hit = PixelToChar(c.text.data(), length, 0, middle, &edge, &rest, 0, {}, {});
            const SInt16 character = edge ? hit : static_cast<SInt16>(hit - 1);
            expected[h] = character >= c.first && character < c.second;
        }
        // Equality rules out both a selected pixel left bare and an unselected one covered.
        EXPECT_EQ(covered, expected) << c.first << "-" << c.second;
    }
}

TEST(ScriptLayoutTest, AJustifiedRightToLeftSegmentDrawsEachLetterWhereItsCaretIs)
{
    constexpr SInt16 kHebrewFamily = 0x4800;
    constexpr SInt16 kSlop = 6;
    constexpr SInt16 kPen = 10, kBaseline = 30;
    const std::string_view text = "\xE0 \xE1"; // alef, a blank, bet: bet shows at the left
    const World world(120, 40);
    TextFont(kHebrewFamily);
    // Font and size come before the first TextWidth, because all positions below are computed from
    // these measurements.
    TextSize(24);
    const SInt16 width = TextWidth(text.data(), 0, 3);
    // The slop widens the blank, so alef stands further right, at the caret after it.
    const SInt16 alefLeft = CharToPixel(text.data(), 3, kSlop << 16, 1, 1, 0, {}, {});
    EXPECT_EQ(alefLeft, width - TextWidth(text.data(), 0, 1) + kSlop);
    MoveTo(kPen, kBaseline);
    DrawJustified(text.data(), 3, kSlop << 16, 0, {}, {});
    Point pen;
    GetPen(&pen);
    // The pen ends at the right of the segment, slop included, even though the text runs to the
    // left.
    EXPECT_EQ(pen.h, kPen + width + kSlop);
    // The picture must be read before the port is cleared for the one it is compared with.
    const auto justified = PortTest::ColorsIn(world.bounds);

    world.Clear();
    MoveTo(kPen, kBaseline);
    // Builds the expected picture without justification: bet at the pen's start and alef at its
    // caret. The blank leaves no marks and is not drawn.
    DrawText(text.data(), 2, 1);
    MoveTo(static_cast<SInt16>(kPen + alefLeft), kBaseline);
    DrawText(text.data(), 0, 1);
    EXPECT_EQ(PortTest::ColorsIn(world.bounds), justified);
}
