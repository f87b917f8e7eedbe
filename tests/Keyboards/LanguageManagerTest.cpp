// The language manager: the process's script and region, the maps between regions, languages and scripts.

#include <Plexa/LanguageManager.h>

#include "LanguageMgr/Source/LanguageManager.h"
#include "LowMem/FontInput.h"

#include <Platform/Files.h>
#include <Platform/Resources.h>
#include <Platform/Scripts.h>

#include "Support/FreshProcess.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(LanguageManagerTest, AProcessWithoutLocalisationRunsInTheSystemScript)
{
    // The process's script and region are settled once for the process.
    if (RanInFreshProcess())
        return;
    ScriptCode script = -9;
    RegionCode region = -9;
    EXPECT_EQ(LNGGetProcessScript(nullptr, &script, &region), noErr);
    EXPECT_EQ(script, GetScriptManagerVariable(smSysScript));
    EXPECT_EQ(region, GetScriptManagerVariable(smRegionCode));

    const ProcessSerialNumber process { 0, 2 };
    EXPECT_EQ(LNGGetProcessScript(&process, &script, &region), paramErr);
    EXPECT_EQ(LNGGetProcessRegion(nullptr), paramErr);

    LangCode language = -9;
    EXPECT_EQ(LNGGetProcessLanguage(&script, &language), noErr);
    EXPECT_EQ(language, LNGRegionToLanguage(region));
    EXPECT_EQ(script, LNGLanguageToScript(language));
}

/// Opens a resource file whose 'vers' resource names a region, as an application's would.
void OpenVersion(RegionCode inRegion)
{
    const UInt8 version[] = { 1, 0, 0x80, 0, static_cast<UInt8>(inRegion >> 8), static_cast<UInt8>(inRegion), 0, 0 };
    const RMResourceEntry entry { 'vers', 1, nullptr, version, sizeof version };
    const std::string path = TestFolder() + "/application" + std::to_string(inRegion);
    ASSERT_EQ(RMWriteResourceFile(path.c_str(), &entry, 1), noErr);
    FSRef file {};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &file, nullptr), noErr);
    ASSERT_GT(FSOpenResFile(&file, fsRdPerm), 0);
}

TEST(LanguageManagerTest, AVersionRegionOfAnotherEnabledScriptBecomesTheProcesss)
{
    // The process's script and region are settled once for the process.
    if (RanInFreshProcess())
        return;
    OpenVersion(14);
    ScriptCode script = -9;
    RegionCode region = -9;
    EXPECT_EQ(LNGGetProcessScript(nullptr, &script, &region), noErr);
    EXPECT_EQ(script, smJapanese);
    EXPECT_EQ(region, 14);
}

TEST(LanguageManagerTest, AVersionRegionOfTheSystemScriptLeavesTheSystemRegion)
{
    // The process's script and region are settled once for the process.
    if (RanInFreshProcess())
        return;
    OpenVersion(2);
    RegionCode region = -9;
    EXPECT_EQ(LNGGetProcessRegion(&region), noErr);
    EXPECT_EQ(region, GetScriptManagerVariable(smRegionCode));
}

TEST(LanguageManagerTest, MapsGiveTheirDefaultsBeyondTheirCodes)
{
    // The process's script and region are settled once for the process.
    if (RanInFreshProcess())
        return;
    const struct {
        RegionCode region;
        LangCode language;
        ScriptCode script;
    } regions[] = { { 0, 0, smRoman }, { 14, 11, smJapanese }, { 49, 32, smCyrillic }, { 53, 19, smTradChinese },
        { 3, 2, smRoman }, { 21, 0, smRoman }, { -4, 0, smRoman }, { 30000, 0, smRoman } };
    for (const auto& r : regions) {
        EXPECT_EQ(LNGRegionToLanguage(r.region), r.language) << r.region;
        EXPECT_EQ(LNGRegionToScript(r.region), r.script) << r.region;
    }
    EXPECT_EQ(LNGLanguageToScript(33), smSimpChinese);
    EXPECT_EQ(LNGLanguageToScript(-1), smRoman);
    EXPECT_EQ(LNGLanguageToScript(5000), smRoman);
    EXPECT_EQ(LNGGetDefaultLanguage(smJapanese), 11);
    EXPECT_EQ(LNGGetDefaultLanguage(smCentralEuroRoman), 25);
    EXPECT_EQ(LNGGetDefaultLanguage(-1), 0);
    EXPECT_EQ(LNGGetDefaultLanguage(500), 0);
}

TEST(LanguageManagerTest, TheSystemFontFollowsAnotherEnabledScript)
{
    // The process's script and region are settled once for the process.
    if (RanInFreshProcess())
        return;
    LNGSysFontState state { 7 };
    EXPECT_EQ(LNGSetSystemFont(smSystemScript, &state), noErr);
    EXPECT_EQ(state.valid, 0);
    EXPECT_EQ(LNGSetSystemFont(-9, &state), paramErr);
    EXPECT_EQ(LNGSetSystemFont(smTibetan, &state), paramErr) << "not enabled";
    EXPECT_EQ(state.valid, 0);

    const SInt16 family = LMGetSysFontFam();
    ASSERT_EQ(LNGSetSystemFont(smJapanese, &state), noErr);
    EXPECT_EQ(state.valid, kLNGSysFontStateValid);
    EXPECT_EQ(state.systemFondID, family);
    const SInt32 expected = GetScriptVariable(smJapanese, smScriptSysFondSize);
    EXPECT_EQ(LMGetSysFontFam(), static_cast<SInt16>(expected >> 16));
    EXPECT_EQ(LMGetSysFontSize(), static_cast<SInt16>(expected & 0xFFFF));
    FMInput input;
    LMGetCurFMInput(&input);
    EXPECT_EQ(input.family, -1);
}

TEST(LanguageManagerTest, TheViewsScriptIsAnInstalledOne)
{
    // The process's script and region are settled once for the process.
    if (RanInFreshProcess())
        return;
    const ScriptCode script = LNGGetViewsScript();
    EXPECT_NE(GetScriptVariable(script, smScriptEnabled), 0);
}

}
