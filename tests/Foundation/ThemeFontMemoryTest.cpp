// The attributes that a theme font gives its text, made while memory runs short: a font keeps only whole ones.

#include "Appearance/Text/ThemeFont.h"
#include "Foundation/FailingAllocations.h"

#include <gtest/gtest.h>

#include <Platform/KyAttributedString.h>
#include <Platform/KyDictionary.h>
#include <Plexa/Plexa.h>

namespace {

constexpr std::size_t kMostAllowed = 200;
/// Sizes of their own, so that each run makes a font of its own rather than one that a cache kept.
constexpr float kCustomSize = 23;
constexpr float kSizeStep = 0.5;

/// The attributes of the font's text, as it gives them now.
Ref<KyDictionaryRef> AttributesOf(TThemeFont& inFont)
{
    const Ref<KyAttributedStringRef> text = inFont.CreateAttributedString(KYSTR("x"));
    return Retained(text != nullptr ? KyAttributedStringGetAttributes(text, 0, nullptr) : nullptr);
}

}

TEST(ThemeFontMemoryTest, AFontsAttributesThatMemoryCutShortAreMadeAgain)
{
    FailingAllocations::LoadTheUnwinder();
    _PxThemeTextInfo info {
        .version = kPxThemeTextInfoPrivateVersion, .fontID = kThemeSmallSystemFont, .customSize = kCustomSize
    };
    const ThemeFontPtr whole = ThemeFontCreate(info);
    ASSERT_NE(whole, nullptr);
    const Ref<KyDictionaryRef> wholeAttributes = AttributesOf(*whole);
    ASSERT_TRUE(KyDictionaryContainsKey(wholeAttributes, kLxFontAttributeName));
    SweepFailingAllocations(
        "a theme font's attributes", kMostAllowed,
        [&](FailingRun& ioRun) {
            info.customSize = kCustomSize + kSizeStep * float(ioRun.Allowed() + 1);
            const ThemeFontPtr font = ThemeFontCreate(info);
            ASSERT_NE(font, nullptr);
            ioRun.During([&] { return font->CreateAttributedString(KYSTR("x")); });
            const Ref<KyDictionaryRef> attributes = AttributesOf(*font);
            EXPECT_EQ(KyDictionaryGetCount(attributes), KyDictionaryGetCount(wholeAttributes))
                << "after " << ioRun.Allowed();
            EXPECT_TRUE(KyDictionaryContainsKey(attributes, kLxFontAttributeName)) << "after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}
