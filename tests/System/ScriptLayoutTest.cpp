// Words, visible lengths, display order, line breaks and the properties of Unicode characters.

#include "Support/PortFixture.h"
#include "System/Fixtures.h"

#include <Platform/ScriptLayout.h>

using PortTest::World;

namespace {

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
    FindWordBreaks(text.data(), static_cast<SInt16>(text.size()), 2, true, kWordSelectBreaks, offsets, smUnicodeScript);
    EXPECT_EQ(offsets[0].offFirst, 0);
    EXPECT_EQ(offsets[0].offSecond, 5);
}

TEST(ScriptLayoutTest, CharacterCategoriesHaveOurNumbers)
{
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
        UInt32 value = 99;
        EXPECT_EQ(UCGetCharProperty(
                      reinterpret_cast<const UniChar*>(c.text.data()), c.text.size(), kCharPropertyCategory, &value),
            noErr);
        EXPECT_EQ(value, c.category);
    }
    UInt32 value;
    EXPECT_EQ(UCGetCharProperty(nullptr, 0, kCharPropertyCategory, &value), paramErr);
    const UniChar a = 'a';
    EXPECT_EQ(UCGetCharProperty(&a, 1, 77, &value), paramErr);
}

TEST(ScriptLayoutTest, VisibleLengthAndDisplayOrder)
{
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

    Fixed width = (upToTwo + 2) << 16;
    SInt32 offset = 1;
    EXPECT_EQ(StyledLineBreak(text.data(), text.size(), 0, text.size(), 0, &width, &offset), smBreakWord);
    EXPECT_EQ(offset, 8); // the blank after "two" hangs

    width = 1000 << 16;
    offset = 1;
    EXPECT_EQ(StyledLineBreak(text.data(), text.size(), 0, text.size(), 0, &width, &offset), smBreakOverflow);
    EXPECT_EQ(offset, 13);
    EXPECT_EQ(width >> 16, 1000 - TextWidth(text.data(), 0, 13));

    const std::string_view word = "abcdefghij";
    width = (TextWidth(word.data(), 0, 4) + 1) << 16;
    offset = 1;
    EXPECT_EQ(StyledLineBreak(word.data(), word.size(), 0, word.size(), 0, &width, &offset), smBreakChar);
    EXPECT_EQ(offset, 4);
    width = (TextWidth(word.data(), 0, 4) + 1) << 16;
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
    EXPECT_EQ(PixelToChar(text.data(), 5, 0, (h + 1) << 16, &leading, &remaining, 0, {}, {}), 1);
    EXPECT_TRUE(leading);
    EXPECT_LT(remaining, 0);
    EXPECT_EQ(PixelToChar(text.data(), 5, 0, (he - 1) << 16, &leading, &remaining, 0, {}, {}), 2);
    EXPECT_FALSE(leading);
    const SInt16 all = TextWidth(text.data(), 0, 5);
    EXPECT_EQ(PixelToChar(text.data(), 5, 0, (all + 3) << 16, &leading, &remaining, 0, {}, {}), 5);
    EXPECT_EQ(remaining >> 16, 3);
}
