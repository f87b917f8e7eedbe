// Families, faces, their names, and the theme font table.

#include "Support/Ref.h"

#include <Platform/Platform.h>

#include <gtest/gtest.h>

TEST(FontTest, EveryFamilyIsFoundAgainByItsName)
{
    FMFontFamilyIterator iterator;
    ASSERT_EQ(FMCreateFontFamilyIterator(&iterator), noErr);
    std::set<FMFontFamily> seen;
    FMFontFamily family = 0;
    Str255 name;
    while (FMGetNextFontFamily(&iterator, &family) == noErr) {
        EXPECT_TRUE(seen.insert(family).second);
        GetFontName(family, name);
        EXPECT_EQ(FMGetFontFamilyFromName(name), family);
    }
    EXPECT_EQ(FMGetNextFontFamily(&iterator, &family), kFMIterationCompleted);
    EXPECT_TRUE(seen.contains(kOrvelSansFontFamily));

    GetFNum(reinterpret_cast<ConstStringPtr>("\007No Such"), &family);
    EXPECT_EQ(family, kSystemFontFamily);
    EXPECT_EQ(FMGetFontFamilyName(kInvalidFontFamily, name), kFMInvalidFontFamilyErr);
}

TEST(FontTest, EveryFaceHasLegacyFamilyAndStyleNames)
{
    ItemCount count = 0;
    RunaFontCount(&count);
    ASSERT_GT(count, 0u);
    std::vector<RunaFontID> fonts(count);
    RunaGetFontIDs(fonts.data(), count, nullptr);
    for (const RunaFontID font : fonts) {
        Str255 name;
        ByteCount length = 0;
        EXPECT_EQ(RunaFindFontName(font, kFontStyleName, kFontLegacyPlatform, kFontNoScriptCode, kFontNoLanguageCode, 0,
                      nullptr, &length, nullptr),
            noErr);
        ASSERT_EQ(RunaFindFontName(font, kFontFamilyName, kFontLegacyPlatform, kFontRomanScript, kFontEnglishLanguage,
                      sizeof name - 1, reinterpret_cast<Ptr>(name + 1), &length, nullptr),
            noErr);
        name[0] = length;
        FMFontFamily family = 0;
        FMGetFontFamilyInstanceFromFont(font, &family, nullptr);
        EXPECT_EQ(FMGetFontFamilyFromName(name), family);
    }
    EXPECT_EQ(RunaCountFontNames(kInvalidFont, &count), kRunaInvalidFontErr);
}

TEST(FontTest, PortFontLeadsToTheSameFaceAsTheThemeFont)
{
    constexpr UInt32 kEmphasizedSystemFont = 4;
    Style style = 0;
    FMFontFamily family = 0;
    GetFNum(OstrelGetSkFontForScript(kEmphasizedSystemFont, smRoman, nullptr, &style), &family);
    FMFont font = 0;
    FMFontStyle intrinsic = 0;
    ASSERT_EQ(FMGetFontFromFontFamilyInstance(family, style | kFaceUnderline, &font, &intrinsic), noErr);
    EXPECT_EQ(intrinsic, kFaceBold);

    Ref<KyStringRef> name;
    ASSERT_EQ(RunoFontGetPostScriptName(font, 0, name.Out()), noErr);
    char text[256];
    KyStringGetCString(name, text, sizeof text, kKyStringEncodingRoman);
    const auto drawingFont = Adopted(DwFontCreateWithName(text));
    ASSERT_NE(drawingFont.Get(), nullptr);
    EXPECT_EQ(drawingFont.Get(), VelmoraGetIndFontFallbackAsDwFontRef(kEmphasizedSystemFont, 0, 1));
    EXPECT_LT(DwFontGetHMetrics(drawingFont)->descent, 0);

    const auto plain = Adopted(LxFontCreateWithPlatformFont(0, 13, nullptr, nullptr));
    const LxFontSymbolicTraits traits = VelmoraGetFontTraits(kEmphasizedSystemFont, 0);
    EXPECT_TRUE(KyEqual(Adopted(LxFontCreateVariantWithMatchingSymbolicTraits(plain, 0, nullptr, traits, traits)),
        Adopted(LxFontCreateWithGraphicsFont(drawingFont, 13, nullptr, nullptr))));
    EXPECT_EQ(
        LxFontCreateVariantWithMatchingSymbolicTraits(plain, 0, nullptr, kLxFontExpandedTrait, kLxFontExpandedTrait),
        nullptr);
}
