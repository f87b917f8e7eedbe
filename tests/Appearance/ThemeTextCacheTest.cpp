// The theme text cache: what it keeps for texts that come back, and what it lets go.

#include "Appearance/Text/ThemeTextCache.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/PortFixture.h"
#include "Support/Ref.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Follows theme texts and fonts from creation through release to reuse, and checks by address
// whether the same object comes back. A text released by its ThemeTextPtr is filed in a dictionary
// under its string; a full dictionary spills onto a free list, from which a new string can take a
// text. Fonts are released by hand and have a small cache of their own for fonts taken from the
// current port. The text cache is shared by the whole process, so the fixture flushes it around
// its tests, and tests of environment switches run in a fresh process.
std::vector<Ref<KyStringRef>> NumberedTexts(const std::string& inWord, KyIndex inCount)
{
    std::vector<Ref<KyStringRef>> texts;
    for (KyIndex i = 0; i < inCount; ++i) {
        const std::string text = inWord + ' ' + std::to_string(i);
        texts.push_back(Adopted(KyStringCreateWithCString(nullptr, text.c_str(), kKyStringEncodingUTF8)));
    }
    return texts;
}

// Shared by Hold and the fixture, so that texts made by either ask for the same font and state.
const _PxThemeTextInfo kMenuItem { .state = kThemeStateActive, .fontID = kThemeMenuItemFont };

/// A text for each string, held until the caller lets go, which gives them back in their order.
std::vector<ThemeTextPtr> Hold(const std::vector<Ref<KyStringRef>>& inTexts)
{
    std::vector<ThemeTextPtr> held;
    for (const auto& text : inTexts) {
        held.push_back(ThemeTextCreate(text, kMenuItem));
        // An ASSERT would not compile here, since it returns without a value and this function
        // returns a vector.
        EXPECT_NE(held.back(), nullptr);
    }
    return held;
}

// Gives each test an empty cache of the default capacity. The flush afterwards matters as much as
// the one before, as tests here leave behind texts and capacities such as 5 or 7.
class ThemeTextCacheTest : public testing::Test {
protected:
    void SetUp() override { fCache.DeepFlushAndResize(kThemeTextCacheCapacity); }
    void TearDown() override { fCache.DeepFlushAndResize(kThemeTextCacheCapacity); }

    // Null means that no text is filed under the string: a caller may hold it, or it may lie on
    // the free list. Looking does not take the text out, so a test can check without disturbing
    // the cache.
    const TLexorEngine* CheckedIn(KyStringRef inString)
    {
        const auto found = fCache.GetCacheDictionary().find(inString);
        return found != fCache.GetCacheDictionary().end() ? found->second.get() : nullptr;
    }

    /// In no order, as a full cache lets them go at once.
    std::vector<const TLexorEngine*> Free()
    {
        std::vector<const TLexorEngine*> free;
        for (const auto& text : fCache.GetFreeList())
            free.push_back(text.get());
        std::ranges::sort(free);
        return free;
    }

    TThemeTextCache& fCache = GetTextCache();
    const _PxThemeTextInfo fInfo = kMenuItem;
};

// Takes its list by value and orders it by address as Free() does, so that the two compare as
// sets.
std::vector<const TLexorEngine*> Sorted(std::vector<const TLexorEngine*> inTexts)
{
    std::ranges::sort(inTexts);
    return inTexts;
}

// The second request comes while the first text is still held, so the cache has nothing to offer
// and makes another.
TEST_F(ThemeTextCacheTest, TwoRequestsForOneStringGetTwoTextsAndTheFirstGivenBackIsKept)
{
    ThemeTextPtr first = ThemeTextCreate(KYSTR("Twice"), fInfo);
    ThemeTextPtr second = ThemeTextCreate(KYSTR("Twice"), fInfo);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    const TLexorEngine* kept = first.get();
    first.reset();
    // The string already has its entry, so this text is neither filed nor put on the free list.
    second.reset();
    EXPECT_EQ(fCache.GetCacheDictionary().size(), 1u);
    EXPECT_EQ(CheckedIn(KYSTR("Twice")), kept);
    EXPECT_TRUE(fCache.GetFreeList().empty()) << "the second was destroyed";

    const ThemeTextPtr again = ThemeTextCreate(KYSTR("Twice"), fInfo);
    EXPECT_EQ(again.get(), kept);
    EXPECT_TRUE(fCache.GetCacheDictionary().empty()) << "a text handed out is its caller's alone";
}

TEST_F(ThemeTextCacheTest, AKeptTextKeepsItsLinesInAFontThatSuitsAndIsSetAgainInAnother)
{
    _PxThemeTextInfo info = fInfo;
    const TLexorEngine* kept = nullptr;
    float width = 0;
    {
        const ThemeTextPtr text = ThemeTextCreate(KYSTR("Label"), fInfo);
        // Measuring lays the text out, so there are lines to keep when the scope ends and gives it
        // back.
        width = text->GetThemeTextDimensions(0, info).width;
        kept = text.get();
    }
    {
        const ThemeTextPtr text = ThemeTextCreate(KYSTR("Label"), fInfo);
        EXPECT_EQ(text.get(), kept);
        EXPECT_TRUE(text->IsLaidOut());
    }
    _PxThemeTextInfo small { .state = kThemeStateActive, .fontID = kThemeSmallSystemFont };
    const ThemeTextPtr text = ThemeTextCreate(KYSTR("Label"), small);
    EXPECT_EQ(text.get(), kept);
    // The same text is reused for its string, but lines set in the menu font cannot serve the
    // small one and are dropped until the next measurement.
    EXPECT_FALSE(text->IsLaidOut());
    EXPECT_EQ(text->GetThemeFont()->GetThemeFontID(), kThemeSmallSystemFont);
    EXPECT_LT(text->GetThemeTextDimensions(0, small).width, width);
}

// A release that finds the cache full empties it onto the free list, which keeps the newest that it can hold; a new
// string takes the newest of them.
TEST_F(ThemeTextCacheTest, AFullCacheIsEmptiedOntoTheFreeListWhoseNewestTextServesTheNextString)
{
    for (const KyIndex capacity : { kThemeTextCacheCapacity, KyIndex { 5 } }) {
        fCache.DeepFlushAndResize(capacity);
        // Enough to fill the cache twice and spill it twice: with capacity 5, eleven texts,
        // numbered 0 to 10.
        const auto strings = NumberedTexts("Row", 2 * capacity + 1);
        auto held = Hold(strings);
        // The addresses are noted now because release empties the pointers in held.
        std::vector<const TLexorEngine*> given;
        for (const auto& text : held)
            given.push_back(text.get());
        const auto release = [&](KyIndex inFrom, KyIndex inTo) {
            for (KyIndex i = inFrom; i < inTo; ++i)
                held[i].reset();
        };

        release(0, capacity);
        EXPECT_EQ(KyIndex(fCache.GetCacheDictionary().size()), capacity);
        EXPECT_TRUE(Free().empty());
        // With capacity 5, texts 0 to 4 fill the cache; releasing text 5 moves them all to the
        // free list and leaves 5 filed alone.
        release(capacity, capacity + 1);
        EXPECT_EQ(fCache.GetCacheDictionary().size(), 1u) << "capacity " << capacity;
        EXPECT_EQ(CheckedIn(strings[capacity]), given[capacity]);
        EXPECT_EQ(Free(), Sorted({ given.begin(), given.begin() + capacity }));

        // Texts 6 to 9 fill the cache up beside 5, and text 10 spills those five. The free list
        // has room for five only, so 0 to 4 make way for 5 to 9.
        release(capacity + 1, 2 * capacity + 1);
        EXPECT_EQ(CheckedIn(strings[2 * capacity]), given[2 * capacity]);
        EXPECT_EQ(Free(), Sorted({ given.begin() + capacity, given.begin() + 2 * capacity }))
            << "the oldest went, capacity " << capacity;

        // The list is asked for its newest text, at the back, because the order within one spill
        // is not fixed.
        const TLexorEngine* newest = fCache.GetFreeList().back().get();
        const ThemeTextPtr other = ThemeTextCreate(KYSTR("Another string"), fInfo);
        EXPECT_EQ(other.get(), newest);
        EXPECT_TRUE(KyEqual(other->GetThemeTextString(), KYSTR("Another string")));
        EXPECT_EQ(KyIndex(fCache.GetFreeList().size()), capacity - 1);
    }
}

TEST_F(ThemeTextCacheTest, ADeepFlushEmptiesTheCacheAndItsFreeListAndSparesTheTextsThatCallersHold)
{
    ThemeTextPtr held = ThemeTextCreate(KYSTR("Held"), fInfo);
    ASSERT_NE(held, nullptr);
    // The result is discarded, so all the texts are given back at the end of the statement; the
    // one beyond capacity causes the spill that fills the free list.
    Hold(NumberedTexts("Row", kThemeTextCacheCapacity + 1));
    ASSERT_EQ(KyIndex(fCache.GetFreeList().size()), kThemeTextCacheCapacity);
    fCache.DeepFlush();
    EXPECT_TRUE(fCache.GetCacheDictionary().empty());
    EXPECT_TRUE(fCache.GetFreeList().empty());

    _PxThemeTextInfo info = fInfo;
    EXPECT_GT(held->GetThemeTextDimensions(0, info).width, 0);
    const TLexorEngine* kept = held.get();
    // A text held through the flush is still filed as usual when it comes back.
    held.reset();
    EXPECT_EQ(CheckedIn(KYSTR("Held")), kept);
}

TEST_F(ThemeTextCacheTest, TheCapacityIsReadAgainWhileItIsUnknown)
{
    // A negative capacity stands for unknown and makes the next query work it out afresh; the 7
    // set below is known and is returned as it is.
    fCache.SetCacheCapacity(-1);
    EXPECT_EQ(fCache.GetCacheCapacity(), kThemeTextCacheCapacity) << "with no \"ActiveCacheCount\"";
    fCache.SetCacheCapacity(7);
    EXPECT_EQ(fCache.GetCacheCapacity(), 7);
    EXPECT_EQ(fCache.GetFreeListCapacity(), 7);
}

TEST_F(ThemeTextCacheTest, ActiveCacheCountSetsTheCapacityOfTheCacheAndOfItsFreeList)
{
    // The variable is read once, so the test needs a process of its own.
    if (RanInFreshProcess())
        return;
    setenv("ActiveCacheCount", "5", true);
    // SetUp has already given the cache a definite capacity, so without this the variable would
    // not be consulted.
    fCache.SetCacheCapacity(-1);
    EXPECT_EQ(fCache.GetCacheCapacity(), 5);
    // With capacity 5 the sixth and the eleventh release each spill five texts; the free list
    // keeps the later five and the eleventh text stays filed.
    Hold(NumberedTexts("Row", 11));
    EXPECT_EQ(fCache.GetCacheDictionary().size(), 1u);
    EXPECT_EQ(fCache.GetFreeList().size(), 5u);
}

TEST(ThemeTextCacheSwitchTest, WithTheCacheOffEveryTextGivenBackIsDestroyed)
{
    // The switch is read once, so the test needs a process of its own.
    if (RanInFreshProcess())
        return;
    // Set before the first use of the cache in this body. The fixture is not used, since its
    // member initializer and SetUp reach the cache before a test body runs.
    setenv("NoThemeTextCache", "1", true);
    // The second pass asks for the same strings again, which would bring back any text that the
    // first had left. With the cache on, one text would stay filed and the free list would be
    // full.
    for (int pass = 0; pass < 2; ++pass)
        Hold(NumberedTexts("Row", kThemeTextCacheCapacity + 1));
    EXPECT_TRUE(GetTextCache().GetCacheDictionary().empty());
    EXPECT_TRUE(GetTextCache().GetFreeList().empty());
}

TEST_F(ThemeTextCacheTest, TruncatingATextLeavesTheCacheAlone)
{
    const auto text = NumberedTexts("A label long enough to be cut short by the width that it is given", 1).front();
    // Truncation changes the string it is given, so it gets a copy and text stays whole for the
    // lookup below.
    const Ref<KyMutableStringRef> label = Adopted(KyStringCreateMutableCopy(nullptr, 0, text));
    Boolean truncated = false;
    ASSERT_EQ(TruncateThemeText(label, kThemeMenuItemFont, kThemeStateActive, 40, truncEnd, &truncated), noErr);
    // Without a real cut, the check that follows would prove nothing.
    ASSERT_TRUE(truncated);
    EXPECT_EQ(CheckedIn(text), nullptr) << "the cut was made on a text of its own";
}

/// Leaves the cache of the port's fonts holding two faces that the test does not use, whatever earlier tests gave
/// back: the first two releases leave both faces or only the second, and the third adds the first where it is missing.
void FillThePortFontCacheWithOtherFaces(const _PxThemeTextInfo& inInfo)
{
    // The cache holds two and is emptied by a third. From one foreign entry X: condensed joins X,
    // extended empties both and stands alone, and condensed joins it again.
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
    // Drives out any plain font left by an earlier test, which could otherwise be served before
    // this one is given back.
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
    // Joins the plain font as the second entry, so the cache is now full and the italic release
    // below empties it.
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
    // A plain text has two attributes; each made-up face adds one, either an underline or a kern
    // of one unit inwards or outwards.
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
        // Stays 0 when the text has no kern attribute, which is what the plain and underlined
        // cases expect.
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
    // The id's shared font is already the one of standard size, so each request for size 23 makes
    // a new font.
    EXPECT_NE(ThemeFontCreate(custom), ThemeFontCreate(custom)) << "a later size of the same id is not kept";
    // The temporary pointer gives the text back at the end of this statement, so only its address
    // is kept for comparison with the next request.
    const TLexorEngine* kept = ThemeTextCreate(KYSTR("Kept"), standard).get();
    EXPECT_EQ(ThemeTextCreate(KYSTR("Kept"), standard).get(), kept) << "the text cache stays on";
}

}
