// The text object's readers fed what no writer makes: long paragraphs, large documents and broken data. Each answers
// an error or the sound result, in time and memory that grow no faster than the input.

#include "TextObjectFixture.h"

#include "Dozazirudu/IO/FileSuites.h"
#include "Support/Ref.h"
#include "Support/Timing.h"

#include <Platform/Pasteboard.h>
#include <Platform/TypeIdentifiers.h>

#include <string>
#include <utility>
#include <vector>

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

/// Puts flavours on the clipboard as another application's copy.
void OfferOnClipboard(const std::vector<std::pair<OSType, std::vector<UInt8>>>& inFlavors)
{
    PasteboardRef clipboard = nullptr;
    ASSERT_EQ(PasteboardCreate(kPasteboardClipboard, &clipboard), noErr);
    PasteboardClear(clipboard);
    for (const auto& [flavor, bytes] : inFlavors) {
        const auto identifier = Adopted(MapTypeToFileTypeString(flavor));
        const auto data = Adopted(KyDataCreate(nullptr, bytes.data(), static_cast<KyIndex>(bytes.size())));
        PasteboardPutItemFlavor(clipboard, reinterpret_cast<PasteboardItemID>(1), identifier.Get(), data.Get(), 0);
    }
    KyRelease(clipboard);
}

}

TEST_F(HostileInputFixture, PastedStylesThatNameFontsThatDoNotExistKeepTheirTextAtOnce)
{
    constexpr SInt16 kLowest = -32768, kHighest = 32767, kNoSuchFamily = 9999;
    constexpr size_t kLength = 1260;
    const std::string text(kLength, 'x');
    const struct {
        SInt16 first, second;
    } cases[] = {
        { kLowest, kLowest },
        { kHighest, kLowest },
        { kLowest, kHighest },
        { kNoSuchFamily, kApplicationFontFamily },
    };
    for (const auto& c : cases) {
        ScrpSTElement first = DefaultStyleEntry(), second = first, third = first;
        first.scrpFont = c.first;
        second.scrpFont = c.second;
        second.scrpStartChar = kLength / 3;
        third.scrpStartChar = 2 * kLength / 3;
        // Three entries: the 62 bytes of the style scrap that once cost gigabytes.
        const std::vector<UInt8> styles = StoreStyleScrap({ first, second, third });
        ASSERT_EQ(styles.size(), 62u);
        OfferOnClipboard({ { 'TEXT', { text.begin(), text.end() } }, { 'styl', styles } });
        ASSERT_EQ(Set(u""), noErr);
        EXPECT_EQ(RUVPaste(fObject), noErr) << c.first << ", " << c.second;
        EXPECT_EQ(Text(), std::u16string(kLength, u'x')) << c.first << ", " << c.second;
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
