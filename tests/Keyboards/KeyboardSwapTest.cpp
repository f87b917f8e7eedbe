// The keyboard swap: the classic key-translation data follows the key script, falling back to layout 0.

#include "Keyboards/Source/KeyboardSwap.h"
#include "Support/FreshProcess.h"

#include <Plexa/KeyboardLayouts.h>

#include <Platform/Scripts.h>

#include <gtest/gtest.h>

namespace {

constexpr SInt32 kMissingLayout = 12345;

TEST(KeyboardSwapTest, TheKeyScriptsDataBecomesCurrentThroughItsFallbacks)
{
    // The current key data and the script variables set here are the process's own.
    if (RanInFreshProcess())
        return;
    const void* itlk = nullptr;
    const void* builtIn = GetKCHR(0, &itlk);
    ASSERT_NE(builtIn, nullptr);
    EXPECT_EQ(GetKCHR(kMissingLayout, &itlk), nullptr);
    EXPECT_EQ(itlk, nullptr);

    const auto keyScript = static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript));
    const auto systemScript = static_cast<ScriptCode>(GetScriptManagerVariable(smSysScript));
    SetScriptVariable(keyScript, smScriptKeys, kMissingLayout);
    SetScriptVariable(keyScript, smScriptIcon, kMissingLayout);
    SetScriptVariable(systemScript, smScriptIcon, kMissingLayout);
    const UInt8 other[4] {};
    ASSERT_EQ(KLSetCurrentKCHRitlk(other, nullptr), noErr);
    xSwapKybd();
    const void* current = nullptr;
    ASSERT_EQ(KLGetCurrentKCHRitlk(&current, nullptr), noErr);
    EXPECT_EQ(current, builtIn);
}

TEST(KeyboardSwapTest, SwappingToTheCurrentDataChangesNothing)
{
    // The current key data and the script variables set here are the process's own.
    if (RanInFreshProcess())
        return;
    const void* itlk = nullptr;
    const void* builtIn = GetKCHR(0, &itlk);
    const UInt8 marker[4] {};
    ASSERT_EQ(KLSetCurrentKCHRitlk(builtIn, marker), noErr);
    SetScriptVariable(static_cast<ScriptCode>(GetScriptManagerVariable(smKeyScript)), smScriptKeys, 0);
    xSwapKybd();
    const void* currentItlk = nullptr;
    ASSERT_EQ(KLGetCurrentKCHRitlk(nullptr, &currentItlk), noErr);
    EXPECT_EQ(currentItlk, marker);
}

}
