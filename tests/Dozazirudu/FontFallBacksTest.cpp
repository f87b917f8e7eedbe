// The fonts that stand in for one another over a text, found by offset.

#include "Dozazirudu/Unicode/FontFallBacks.h"

#include <gtest/gtest.h>

namespace {

// The four IDs differ, so a result shows which pair it came from, or that the caller's font was
// kept.
constexpr RunaFontID kTextFont = 11;
constexpr RunaFontID kSecondFont = 22;
constexpr RunaFontID kThirdFont = 33;
constexpr RunaFontID kCallersFont = 44;

void AddPair(CFontFallBacks* ioFallBacks, SInt32 inOffset, RunaFontID inFont)
{
    const CFontFallBacks::TOffsetFont pair { inOffset, inFont };
    // A fatal assertion returns from this helper only, and the calling test runs on.
    ASSERT_NE(ioFallBacks->offsetArray.InsertElements(1, &pair, -1), nullptr);
}

}

TEST(FontFallBacksTest, AnOffsetTakesTheFontOfThePairThatCoversItFromTheSecondPairOn)
{
    CFontFallBacks fallBacks;
    AddPair(&fallBacks, 0, kTextFont);
    AddPair(&fallBacks, 5, kSecondFont);
    AddPair(&fallBacks, 10, kThirdFont);
    // Offset 4 lies under the first pair, yet keeps the caller's font; 5 to 9 take the second
    // pair's, and 10 onwards the third's, even at 500.
    const struct {
        SInt32 offset;
        RunaFontID before;
        RunaFontID after;
    } cases[] = {
        { 0, kCallersFont, kCallersFont },
        { 4, kCallersFont, kCallersFont },
        { 5, kCallersFont, kSecondFont },
        { 9, kCallersFont, kSecondFont },
        { 10, kCallersFont, kThirdFont },
        { 500, kCallersFont, kThirdFont },
        { 7, kSecondFont, kSecondFont },
    };
    for (const auto& c : cases) {
        // The call may write through the pointer, so each case starts from its own copy.
        RunaFontID font = c.before;
        fallBacks.CompareFontAtOffset(c.offset, &font);
        EXPECT_EQ(font, c.after) << "at " << c.offset;
    }
}

TEST(FontFallBacksTest, WithoutASecondPairNoOffsetChangesTheFont)
{
    CFontFallBacks fallBacks;
    RunaFontID font = kCallersFont;
    fallBacks.CompareFontAtOffset(3, &font);
    EXPECT_EQ(font, kCallersFont);
    // A lone pair at 0 covers offset 3 but still must not replace the font.
    AddPair(&fallBacks, 0, kTextFont);
    fallBacks.CompareFontAtOffset(3, &font);
    EXPECT_EQ(font, kCallersFont);
}
