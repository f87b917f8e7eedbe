// System sounds: each request is counted by its sound, whether it has a sound or not.

#include <Platform/Sound.h>

#include <gtest/gtest.h>

namespace {

TEST(SystemSoundTest, EachRequestIsCountedForItsSound)
{
    constexpr UInt32 kVanish = 15;
    const UInt32 before = GetSystemSoundCount(kVanish);
    PlaySystemSound(kVanish);
    PlaySystemSound(kVanish);
    EXPECT_EQ(GetSystemSoundCount(kVanish), before + 2);
    EXPECT_EQ(GetSystemSoundCount(kVanish + 1), 0u);
}

} // namespace
