// The theme text cache: what it keeps for texts that come back, and what it lets go.

#include "Appearance/Text/LexorEngine.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/PortFixture.h"
#include "Support/Ref.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/// More texts than the cache holds before it first grows.
constexpr int kManyTexts = 5000;
constexpr int kPasses = 5;

std::vector<Ref<KyStringRef>> NumberedTexts(const std::string& inWord, int inCount)
{
    std::vector<Ref<KyStringRef>> texts;
    for (int i = 0; i < inCount; ++i) {
        const std::string text = inWord + ' ' + std::to_string(i);
        texts.push_back(Adopted(KyStringCreateWithCString(nullptr, text.c_str(), kKyStringEncodingUTF8)));
    }
    return texts;
}

/// Asks for each text once, in order. Holding the results keeps their addresses from being reused.
std::vector<std::shared_ptr<TLexorEngine>> AskFor(const std::vector<Ref<KyStringRef>>& inTexts)
{
    const _PxThemeTextInfo info { .state = kThemeStateActive, .fontID = kThemeMenuItemFont };
    std::vector<std::shared_ptr<TLexorEngine>> engines;
    for (const auto& text : inTexts)
        engines.push_back(ThemeTextCreate(text, info));
    return engines;
}

TEST(ThemeTextCacheTest, TextsAskedForOverAndOverStayWhenTheyOutnumberTheCache)
{
    const auto texts = NumberedTexts("Row", kManyTexts);
    for (int pass = 1; pass < kPasses; ++pass)
        AskFor(texts);
    auto given = AskFor(texts);
    const std::vector<std::weak_ptr<TLexorEngine>> last(given.begin(), given.end());
    given.clear();

    const auto again = AskFor(texts);
    int kept = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        ASSERT_NE(again[i], nullptr);
        kept += again[i] == last[i].lock();
    }
    EXPECT_EQ(kept, kManyTexts);
}

TEST(ThemeTextCacheTest, ATextThatACallerHoldsIsNotHandedToAnother)
{
    const auto texts = NumberedTexts("Held", 1);
    auto held = AskFor(texts);
    const std::weak_ptr<TLexorEngine> first = held.front();
    const auto other = AskFor(texts);
    EXPECT_NE(other.front(), held.front());
    held.clear();
    const auto again = AskFor(texts);
    EXPECT_EQ(again.front(), first.lock()) << "the text is kept for whoever asks next";
}

TEST(ThemeTextCacheTest, TextsAskedForOnceDoNotAllStay)
{
    const auto first = AskFor(NumberedTexts("Once", 1));
    AskFor(NumberedTexts("Other", kManyTexts));
    AskFor(NumberedTexts("Another", kManyTexts));
    EXPECT_NE(AskFor(NumberedTexts("Once", 1)).front(), first.front());
}

TEST(ThemeTextCacheTest, TruncatingATextLeavesTheCacheAlone)
{
    const _PxThemeTextInfo info { .state = kThemeStateActive, .fontID = kThemeMenuItemFont };
    const auto text = NumberedTexts("A label long enough to be cut short by the width that it is given", 1).front();
    const Ref<KyMutableStringRef> label = Adopted(KyStringCreateMutableCopy(nullptr, 0, text));
    Boolean truncated = false;
    ASSERT_EQ(TruncateThemeText(label, kThemeMenuItemFont, kThemeStateActive, 40, truncEnd, &truncated), noErr);
    ASSERT_TRUE(truncated);
    EXPECT_FALSE(ThemeTextCreate(text, info)->IsLaidOut()) << "the cut was made on a text of its own";
}

/// Leaves the cache of the port's fonts holding two faces that the test does not use, whatever earlier tests gave
/// back: the first two releases leave both faces or only the second, and the third adds the first where it is missing.
void FillThePortFontCacheWithOtherFaces(const _PxThemeTextInfo& inInfo)
{
    for (const Style face : { kFaceCondense, kFaceExtend, kFaceCondense }) {
        TextFace(face);
        ThemeFontRelease(ThemeFontCreate(inInfo));
    }
    TextFace(kFacePlain);
}

TEST(ThemeFontCacheTest, APortsFontIsKeptOnceGivenBackAndServesOnlyWhileThePortKeepsItsFontFaceAndSize)
{
    const PortTest::World world;
    const _PxThemeTextInfo info { .version = kPxThemeTextInfoPrivateVersion, .fontID = kThemeCurrentPortFont };
    const SInt16 size = GetPortTextSize(world.port);
    FillThePortFontCacheWithOtherFaces(info);
    const ThemeFontPtr plain = ThemeFontCreate(info);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(ThemeFontCreate(info), plain) << "kept only once it is given back";
    ThemeFontRelease(plain);
    EXPECT_EQ(ThemeFontCreate(info), plain);

    TextSize(ToCoordinate(size + 3));
    EXPECT_NE(ThemeFontCreate(info), plain) << "found for its font and face, but of another size";
    TextSize(size);
    TextFace(kFaceBold);
    const ThemeFontPtr bold = ThemeFontCreate(info);
    EXPECT_NE(bold, plain);
    ThemeFontRelease(bold);
    EXPECT_EQ(ThemeFontCreate(info), bold);

    TextFace(kFaceItalic);
    ThemeFontRelease(ThemeFontCreate(info));
    TextFace(kFacePlain);
    EXPECT_NE(ThemeFontCreate(info), plain) << "a third font and face empties the cache of two";
}

TEST(ThemeFontCacheTest, AFaceThatThePortsFontLacksIsMadeUpByTheAttributesOfItsText)
{
    const PortTest::World world;
    const _PxThemeTextInfo info { .version = kPxThemeTextInfoPrivateVersion, .fontID = kThemeCurrentPortFont };
    constexpr SInt16 kSize = 12;
    // The system font has upright and sloping, regular and bold faces and no others, whatever else is installed: no
    // face of it is underlined, narrower or wider.
    TextFont(kSystemFontFamily);
    TextSize(kSize);
    const struct {
        Style face;
        KyIndex attributes;
        bool underlined;
        float kern;
    } cases[] = { { kFacePlain, 2, false, 0 }, { kFaceUnderline, 3, true, 0 }, { kFaceCondense, 3, false, -1 },
        { kFaceExtend, 3, false, 1 } };
    for (const auto& c : cases) {
        TextFace(c.face);
        const ThemeFontPtr font = ThemeFontCreate(info);
        ASSERT_NE(font, nullptr);
        const auto text = font->CreateAttributedString(KYSTR("x"));
        ASSERT_NE(text, nullptr);
        const KyDictionaryRef attributes = KyAttributedStringGetAttributes(text, 0, nullptr);
        EXPECT_EQ(KyDictionaryGetCount(attributes), c.attributes) << "face " << int(c.face);
        EXPECT_EQ(KyDictionaryGetValue(attributes, kLxUnderlineStyleAttributeName) != nullptr, c.underlined);
        float kern = 0;
        if (const auto number = DictionaryValue<KyNumberRef>(attributes, kLxKernAttributeName))
            KyNumberGetValue(number, kKyNumberFloat32Type, &kern);
        EXPECT_EQ(kern, c.kern) << "face " << int(c.face);
        ThemeFontRelease(font);
    }
    TextFace(kFacePlain);
}

TEST(ThemeFontCacheTest, WithoutTheFontCachesTheFirstFontOfAnIDIsStillShared)
{
    // The switch is read once, so the test needs a process of its own.
    if (RanInFreshProcess())
        return;
    setenv("NoThemeFontCache", "1", true);
    const _PxThemeTextInfo standard { .version = kPxThemeTextInfoPrivateVersion, .fontID = kThemeSmallSystemFont };
    const ThemeFontPtr font = ThemeFontCreate(standard);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(ThemeFontCreate(standard), font);

    _PxThemeTextInfo custom = standard;
    custom.customSize = 23;
    EXPECT_NE(ThemeFontCreate(custom), ThemeFontCreate(custom)) << "a later size of the same id is not kept";
    const std::weak_ptr<TLexorEngine> kept = ThemeTextCreate(KYSTR("Kept"), standard);
    EXPECT_FALSE(kept.expired()) << "the text cache stays on";
}

}
