// Compatibility switches: withdrawn fixes, old applications and information-dictionary keys.

#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/TestFolder.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/Resources.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

TEST(CompatibilityTest, AWithdrawnFixOrAnOldLinkTurnsTheWorkaroundOn)
{
    // The switches are read once per process.
    if (RanInFreshProcess())
        return;
    setenv("PLEXA_WITHDRAWN_FIXES", "2976268,3578200", true);
    setenv("PLEXA_LINKED_RELEASE", "3", true);
    EXPECT_EQ(CheckFixToWorkaroundState(KYSTR("2976268")), kApply);
    EXPECT_EQ(CheckFixToWorkaroundState(KYSTR("3375086")), kDontApply);
    EXPECT_TRUE(ShouldInitializeScrapFlavorSizeToZero());
    EXPECT_FALSE(ShouldMaskDuplicateScrapFlavorErr());
    EXPECT_TRUE(ShouldIgnoreMenuWindowsInGetWindowList());
    EXPECT_TRUE(ShouldFlushImmediately());
    EXPECT_TRUE(ShouldIgnoreMenuWindowsInGetFrontWindowOfClass());

    // Worked out once: a later change of the settings is not seen.
    unsetenv("PLEXA_WITHDRAWN_FIXES");
    unsetenv("PLEXA_LINKED_RELEASE");
    EXPECT_TRUE(ShouldInitializeScrapFlavorSizeToZero());
    EXPECT_TRUE(ShouldFlushImmediately());
}

TEST(CompatibilityTest, ANewlyLinkedApplicationGetsEveryFix)
{
    // The switches are read once per process.
    if (RanInFreshProcess())
        return;
    EXPECT_FALSE(ShouldFlushImmediately());
    EXPECT_FALSE(ShouldIgnoreMenuWindowsInGetFrontWindowOfClass());
    EXPECT_FALSE(ShouldProvideZepKesBehaviorForAddEventTypes());

    WorkaroundState state = kUninitialized;
    EXPECT_FALSE(GetWorkaroundStateFromKey(KYSTR("PxNoSuchKey"), &state));
    EXPECT_EQ(state, kDontApply);
    EXPECT_EQ(ShouldFlushWithKey(KYSTR("PxNoSuchKey")), kApply);
}

// The application's creator and version, and its information dictionary, are read once per process.
TEST(CompatibilityTest, AnApplicationIsSingledOutByItsCreatorAndVersionAndByItsOwnKeys)
{
    if (RanInFreshProcess())
        return;
    const std::filesystem::path folder = std::filesystem::path(TestFolder()) / "Old.app";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Info.xml") << "<dict><key>KyBundleIdentifier</key><string>test.Old</string>"
                                          "<key>KyBundleSignature</key><string>Oldy</string>"
                                          "<key>PxSaysYes</key><true/><key>PxSaysNo</key><false/>"
                                          "<key>PxSaysText</key><string>no</string></dict>";
    setenv("PLEXA_MAIN_BUNDLE", folder.c_str(), true);
    // Version 6.2.5: the fix digit plays no part.
    const UInt8 version[] = { 0x06, 0x25, 0x80, 0x00 };
    const RMResourceEntry entry { 'vers', 1, nullptr, version, sizeof version };
    ASSERT_EQ(RMAddSystemResource(&entry), noErr);

    const struct {
        CreatorVersion row;
        WorkaroundState state;
    } rows[] = {
        { { 'Oldy', 0x0620 }, kApply },
        { { 'Oldy', 0x0630 }, kApply },
        { { 'Oldy', 0x0610 }, kDontApply },
        { { 'Newy', 0x0620 }, kDontApply },
    };
    for (const auto& [row, state] : rows) {
        const CreatorVersion table[] = { { 'Othr', 0x0999 }, row, {} };
        EXPECT_EQ(CreatorVersionToWorkaroundState(table), state) << std::hex << row.version;
    }

    const struct {
        const char* key;
        WorkaroundState state;
    } keys[] = { { "PxSaysYes", kApply }, { "PxSaysNo", kDontApply }, { "PxSaysText", kApply } };
    for (const auto& [key, expected] : keys) {
        WorkaroundState state = kUninitialized;
        EXPECT_TRUE(GetWorkaroundStateFromKey(MakeString(key), &state)) << key;
        EXPECT_EQ(state, expected) << key;
        EXPECT_EQ(ShouldFlushWithKey(MakeString(key)), expected) << key;
    }
}
