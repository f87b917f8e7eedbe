// The engine's default fonts by script: made from the theme, merged with the application's, copied per engine.

#include "Dozazirudu/Unicode/ScriptFontMapping.h"

#include <Platform/Platform.h>
#include <Plexa/ThemeText.h>

#include <gtest/gtest.h>

namespace {

// Fixed keeps whole points in its upper 16 bits, so 14 points is 14 << 16, or 917504.
constexpr int kFixedShift = 16;
constexpr TextEncoding kUnicodeDefault = 256;

// Each test starts with its own map filled from the theme, and may change it without affecting the
// others.
class ScriptFontMappingTest : public testing::Test {
protected:
    void SetUp() override
    {
        CScriptFontMappingArray::InitScriptMappings();
        fMap.IScriptFontMappingArray(Boolean(false));
    }

    // A snapshot: the buffer is sized from the current count before the copy, so take a new one
    // after adding to the map.
    std::vector<RUVKivOSPreferredFontDescription> Descriptions(CScriptFontMappingArray& inMap) const
    {
        std::vector<RUVKivOSPreferredFontDescription> descriptions(inMap.CountElements());
        inMap.CopyFontDescriptions(descriptions.data(), descriptions.size());
        return descriptions;
    }

    // Goes by way of the font's name, since the theme gives a name and the descriptions hold a
    // family number. The result stays 0 if no family has that name.
    static SInt16 ThemeFontNumber(ThemeFontID inFont, ScriptCode inScript, SInt16* outSize = nullptr)
    {
        Str255 name {};
        SInt16 size = 0;
        Style style = 0;
        GetThemeFont(inFont, inScript, name, &size, &style);
        SInt16 family = 0;
        GetFNum(name, &family);
        if (outSize != nullptr)
            *outSize = size;
        return family;
    }

    CScriptFontMappingArray fMap;
};

TEST_F(ScriptFontMappingTest, TheThemeGivesOneDescriptionAScriptAndOneForUnicode)
{
    const SInt32 enabled = GetScriptManagerVariable(smEnabled);
    const auto descriptions = Descriptions(fMap);
    // One for each enabled script and a last one for Unicode: three enabled scripts make four
    // descriptions.
    ASSERT_EQ(SInt32(descriptions.size()), enabled + 1);
    EXPECT_EQ(descriptions.back().encoding, kUnicodeDefault);
    SInt16 size = 0;
    const SInt16 views = ThemeFontNumber(kThemeViewsFont, smRoman, &size);
    EXPECT_EQ(descriptions.front().fontID, views);
    EXPECT_EQ(descriptions.front().pointSize, Fixed(size) << kFixedShift);

    RUVKivOSPreferredFontDescription found {};
    // The lookup returns the pointer it was given. The system script is expected to resolve to
    // Roman, so this holds only where Roman is the system's script.
    EXPECT_EQ(fMap.FindPreferredFontDescriptionForScript(smSystemScript, &found), &found);
    EXPECT_EQ(found.encoding, CScriptFontMappingArray::MapScriptToEncoding(smRoman));
    fMap.FindPreferredFontDescriptionForScript(smUnicodeScript, &found);
    EXPECT_EQ(found.encoding, kUnicodeDefault);
    // This lookup answers in whole points, while the description itself holds a Fixed.
    EXPECT_EQ(fMap.FindSkFontSizeForScript(smRoman), size);
    EXPECT_EQ(fMap.FindPreferredFontDescriptionForScript(smRoman, nullptr), nullptr);
}

TEST_F(ScriptFontMappingTest, AddingUpdatesAnEncodingThatIsThereAndAppendsOneThatIsNot)
{
    const SInt32 before = fMap.CountElements();
    const TextEncoding greek = CScriptFontMappingArray::MapScriptToEncoding(smGreek);
    // Three cases in one call: a zero font and size to be filled in, an encoding that is new, and
    // a full replacement.
    RUVKivOSPreferredFontDescription given[] = {
        { 0, 0, greek, CScriptFontMappingArray::kKeepStyle },
        { 1234, 9 << kFixedShift, 0x0A, 2 },
        { 77, 14 << kFixedShift, CScriptFontMappingArray::MapScriptToEncoding(smCyrillic), 1 },
    };
    SInt16 systemSize = 0;
    // Zeros are filled from the system font for the description's own script, not from the views
    // font that the defaults use.
    const SInt16 system = ThemeFontNumber(kThemeSystemFont, smGreek, &systemSize);
    ASSERT_EQ(fMap.AddFontDescriptions(given, std::size(given)), noErr);
    // Three are given but the count grows by one, which relies on Greek and Cyrillic being enabled
    // and so already in the map.
    EXPECT_EQ(fMap.CountElements(), before + 1);
    RUVKivOSPreferredFontDescription found {};
    fMap.FindPreferredFontDescriptionForScript(smGreek, &found);
    EXPECT_EQ(found.fontID, system);
    EXPECT_EQ(found.pointSize, Fixed(systemSize) << kFixedShift);
    EXPECT_EQ(found.fontStyle, 0);
    EXPECT_EQ(fMap.FindSkFontForScript(smCyrillic), 77);
    EXPECT_EQ(fMap.FindSkFontSizeForScript(smCyrillic), 14);
    const auto descriptions = Descriptions(fMap);
    // A new encoding goes after the Unicode description, which is then no longer the last.
    EXPECT_EQ(descriptions.back().fontID, 1234);
    EXPECT_EQ(descriptions.back().encoding, 0x0Au);
    // A null array is accepted as nothing to add, even with a count of 3.
    EXPECT_EQ(fMap.AddFontDescriptions(nullptr, 3), noErr);
    EXPECT_EQ(fMap.CountElements(), before + 1);
}

TEST_F(ScriptFontMappingTest, AnEncodingWithVariantBitsStillServesItsScript)
{
    const TextEncoding hebrew = CScriptFontMappingArray::MapScriptToEncoding(smHebrew);
    CScriptFontMappingArray map;
    // Set up as a bare array, with no theme defaults, so only the description added below can
    // answer for Hebrew.
    map.IArray(sizeof(RUVKivOSPreferredFontDescription), 4);
    // 0x20000 lies above the 16 bits of the base encoding, so comparing whole encodings would miss
    // the match.
    const RUVKivOSPreferredFontDescription variant { 42, 10 << kFixedShift, hebrew | 0x20000, 0 };
    map.AddFontDescriptions(&variant, 1);
    EXPECT_EQ(map.FindSkFontForScript(smHebrew), 42);
    // A script without a description gets font 0.
    EXPECT_EQ(map.FindSkFontForScript(smGreek), 0);
}

TEST_F(ScriptFontMappingTest, TheSmallSystemSizeGoesToEveryDescription)
{
    SInt16 small = 0;
    ThemeFontNumber(kThemeSmallSystemFont, smSystemScript, &small);
    ASSERT_EQ(fMap.SetSmallSystemFontDescriptionsSize(), noErr);
    for (const auto& description : Descriptions(fMap))
        EXPECT_EQ(description.pointSize, Fixed(small) << kFixedShift);
}

TEST_F(ScriptFontMappingTest, ACopyHasTheSameDescriptionsAndChangesApart)
{
    CScriptFontMappingArray copy;
    ASSERT_EQ(copy.IScriptFontMappingArray(&fMap), noErr);
    const auto original = Descriptions(fMap);
    auto copied = Descriptions(copy);
    ASSERT_EQ(copied.size(), original.size());
    EXPECT_EQ(copy.InstalledScriptCount(), original.size());
    for (size_t index = 0; index < original.size(); ++index)
        EXPECT_EQ(copied[index].encoding, original[index].encoding);
    // The encoding must be one the map lacks: an update in place would leave the original's count
    // alone even if the two shared their storage.
    const RUVKivOSPreferredFontDescription added { 5, 5 << kFixedShift, 0x0B, 0 };
    copy.AddFontDescriptions(&added, 1);
    EXPECT_EQ(fMap.CountElements(), SInt32(original.size()));
}

}
