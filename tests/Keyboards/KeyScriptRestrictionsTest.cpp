// Key-script restrictions: each state's effective scripts, what a script's input sources may offer under it, and the
// order of the next script.

#include "Keyboards/Source/KeyboardMenu.h"

#include <Platform/Scripts.h>

#include <gtest/gtest.h>

namespace {

// Sets the application's key-script state and checks what it lets each script offer, which script
// comes next, and what happens without a keyboard menu. The state is kept behind the calls and not
// passed between them, so a test that reads it sets it first. A script's answer is a bit field
// from 0, nothing, to 3, while sets of scripts are masks with one bit for each script.
constexpr UInt32 kAll = 0xFFFFFFFF, kUnicodeAll = 3;

/// The user offers these scripts in the keyboard menu besides Roman.
void OfferScripts(std::initializer_list<ScriptCode> inScripts)
{
    // ASSERT_EQ can be used here because the function returns void; a failure leaves this helper
    // but not the test that called it.
    for (const ScriptCode script : inScripts)
        ASSERT_EQ(SetKeyScriptState(script, true), noErr);
}

// Script n becomes bit n, so scripts 0 and 1 give 3. Scripts must be below 32, since a wider shift
// of a UInt32 is undefined; smUnicodeScript therefore cannot be passed.
UInt32 Bits(std::initializer_list<ScriptCode> inScripts)
{
    UInt32 bits = 0;
    for (const ScriptCode script : inScripts)
        bits |= UInt32 { 1 } << script;
    return bits;
}

TEST(KeyScriptRestrictionsTest, EachStateOffersItsScripts)
{
    // The two Roman-only rows differ just in the Unicode bits: with 0 the Unicode script drops
    // from 3 to 0, while Roman stays 1 and Japanese 3. In the last row a stored 1 still gives the
    // Unicode script 3, so the stored bits are not simply handed back.
    const struct {
        UInt8 state;
        UInt32 unicode;
        UInt32 roman, japanese, unicodeScript;
    } cases[] = {
        { kKeyScriptsAll, kUnicodeAll, 1, 1, 3 },
        { kKeyScriptsNoSwitching, kUnicodeAll, 0, 0, 0 },
        { kKeyScriptsRomanOnly, kUnicodeAll, 1, 3, 3 },
        { kKeyScriptsRomanOnly, 0, 1, 3, 0 },
        { kKeyScriptsViewsAndRoman, kUnicodeAll, 1, 3, 3 },
        { kKeyScriptsSystemAndRoman, 1, 1, 3, 3 },
    };
    for (const auto& c : cases) {
        ASSERT_EQ(SetAppEnabledKeyScriptsInfo(c.state, kAll, c.unicode), noErr);
        EXPECT_EQ(GetScriptEnabledStateBitField(smRoman), c.roman) << int(c.state);
        EXPECT_EQ(GetScriptEnabledStateBitField(smJapanese), c.japanese) << int(c.state);
        EXPECT_EQ(GetScriptEnabledStateBitField(smUnicodeScript), c.unicodeScript) << int(c.state);
    }
    UInt8 state = 0;
    UInt32 bits = 0, unicode = 0;
    // Every script's effective field is 0 in this state, as the table shows, yet the mask read
    // back must still be 3, the one stored here.
    ASSERT_EQ(SetAppEnabledKeyScriptsInfo(kKeyScriptsNoSwitching, Bits({ 0, 1 }), 1), noErr);
    EXPECT_EQ(GetAppEnabledKeyScriptsInfo(&state, &bits, &unicode), noErr);
    EXPECT_EQ(bits, Bits({ 0, 1 })) << "switching off keeps the stored scripts";
    EXPECT_EQ(GetScriptManagerVariable(smKeyDisableState), kKeyScriptsNoSwitching) << "the platform is told";
}

TEST(KeyScriptRestrictionsTest, AListedStateOffersItsScriptsAndNamesTheNext)
{
    OfferScripts({ smJapanese, smSimpChinese });
    const UInt32 listed = Bits({ smRoman, smJapanese, smSimpChinese });
    ASSERT_EQ(SetAppEnabledKeyScriptsInfo(kKeyScriptsListed, listed, 0), noErr);
    // The next script is written only on refusal: -9 survives the question about Japanese, and the
    // one about Cyrillic replaces it.
    ScriptCode next = -9;
    EXPECT_TRUE(IsScriptEnabledForCurrentState(smJapanese, &next));
    EXPECT_EQ(next, -9);
    EXPECT_FALSE(IsScriptEnabledForCurrentState(smCyrillic, &next));
    EXPECT_EQ(next, smJapanese);
    EXPECT_FALSE(IsScriptEnabledForCurrentState(smUnicodeScript, nullptr));
    EXPECT_EQ(GetScriptEnabledStateBitField(smCyrillic), 3u) << "its ASCII-capable sources stay";

    ASSERT_EQ(SetAppEnabledKeyScriptsInfo(kKeyScriptsAll, kAll, kUnicodeAll), noErr);
    EXPECT_FALSE(IsScriptEnabledForCurrentState(40, nullptr)) << "no bit for a script of 32 or more";
}

TEST(KeyScriptRestrictionsTest, NextScriptFollowsTheInstalledOrderAndWraps)
{
    OfferScripts({ smJapanese, smSimpChinese });
    const UInt32 listed = Bits({ smRoman, smJapanese, smSimpChinese });
    // The listed scripts form a ring from Roman to Japanese to Simplified Chinese and back. A
    // script outside the list, such as Tibetan, goes to Roman.
    const struct {
        ScriptCode from;
        ScriptCode next;
    } cases[] = { { smRoman, smJapanese }, { smJapanese, smSimpChinese }, { smSimpChinese, smRoman },
        { smUnicodeScript, smRoman }, { smTibetan, smRoman } };
    for (const auto& c : cases)
        EXPECT_EQ(GetNextScript(c.from, listed, 0), c.next) << c.from;
    EXPECT_EQ(GetNextScript(smRoman, 0, 0), smRoman) << "nothing offered leaves the script";
}

TEST(KeyScriptRestrictionsTest, WithoutAKeyboardMenuTheStateIsNeitherComputedNorTold)
{
    // Static, so that the callback can count its calls without capturing anything.
    static int sCalls = 0;
    RegisterAppEnabledKeyScriptsInfoChangedCallback([](UInt8, UInt32, UInt32) { ++sCalls; });
    EXPECT_NE(GetAppEnabledKeyScriptsInfoChangedCallback(), nullptr);
    // Starting with every bit set tells an untouched mask from a computed one, which would be 1
    // for Roman only.
    UInt32 bits = kAll, unicode = kUnicodeAll;
    SetInputMenuState(kKeyScriptsRomanOnly, &bits, &unicode);
    EXPECT_EQ(bits, kAll);
    EXPECT_EQ(sCalls, 0);

    // Called directly, the computation does not depend on a menu: the mask shrinks to Roman's bit
    // 0, and the Unicode bits stay 3.
    GenerateEnabledBitArray(kKeyScriptsRomanOnly, &bits, &unicode);
    EXPECT_EQ(bits, 1u);
    EXPECT_EQ(unicode, kUnicodeAll);
}

}
