// The text object's readers fed what no writer makes: long paragraphs, large documents and broken data. Each answers
// an error or the sound result, in time and memory that grow no faster than the input.

#include "TextObjectFixture.h"

#include "Support/Timing.h"

#include <string>

namespace {

constexpr size_t kTenTimes = 10;
/// What ten times the input may cost at most, in time, against the input once: well under a square's hundred.
constexpr double kMostTimeRatio = 20;
/// Runs of each timed work, which takes up to a second.
constexpr int kLongRuns = 3;

using HostileInputFixture = TextObjectFixtureBase;

/// A text of one paragraph whose direction changes at every other character.
std::u16string MarkedParagraph(size_t inPairs)
{
    constexpr char16_t kRightToLeftMark = 0x200F;
    std::u16string text;
    text.reserve(inPairs * 2);
    for (size_t pair = 0; pair < inPairs; ++pair)
        text.append({ kRightToLeftMark, u'a' });
    return text;
}

}

TEST_F(HostileInputFixture, AParagraphOfManyDirectionRunsIsSetInTimeLinearInItsLength)
{
    constexpr size_t kPairs = 5'000;
    const std::u16string small = MarkedParagraph(kPairs), large = MarkedParagraph(kPairs * kTenTimes);
    // Each run sets its text and empties the object again, so that neither pays for the other's layout.
    const auto set = [this](const std::u16string& inText) {
        return [this, &inText] {
            ASSERT_EQ(Set(inText), noErr);
            ASSERT_EQ(Set(u""), noErr);
        };
    };
    const auto [smallSeconds, largeSeconds] = QuickestInTurns<kLongRuns>(set(small), set(large));
    EXPECT_LT(largeSeconds, kMostTimeRatio * smallSeconds) << largeSeconds << " s against " << smallSeconds << " s";
}
