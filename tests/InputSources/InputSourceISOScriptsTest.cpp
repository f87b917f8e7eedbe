// The scripts that a language code or a legacy script code types, for sources that name none themselves.

#include "InputSources/InputSourceISOScripts.h"
#include "Foundation/FailingAllocations.h"
#include "Support/KyValues.h"

#include <Platform/KyArray.h>
#include <Platform/Scripts.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Flattens the returned array into strings in array order. A null array and an empty one both come
// out as an empty vector, so an expectation of no scripts accepts either. A null language is
// handed on as a null string, not as an empty one.
std::vector<std::string> Scripts(ScriptCode inGroup, const char* inLanguage)
{
    const auto scripts = Adopted(isscCreateDefaultISOScriptsForScriptLangCodes(
        inGroup, inLanguage != nullptr ? MakeString(inLanguage) : nullptr));
    std::vector<std::string> names;
    for (const KyTypeRef value : scripts != nullptr ? ValuesOfArray(scripts) : std::vector<KyTypeRef>())
        names.push_back(ToStdString(KyCast<KyStringRef>(value)));
    return names;
}

}

TEST(InputSourceISOScriptsTest, ALanguageCodeIsCanonicalisedBeforeItIsLookedUp)
{
    using Names = std::vector<std::string>;
    EXPECT_EQ(Scripts(0, "ru-RU"), Names { "Cyrl" });
    EXPECT_EQ(Scripts(0, "ru_RU"), Names { "Cyrl" });
    // Vectors compare element by element, so the order is checked too: Hant has to come before
    // Hani.
    EXPECT_EQ(Scripts(0, "zh-TW"), (Names { "Hant", "Hani" }));
    // Capitals must not make the lookup miss, since group 0 would then answer Latn.
    EXPECT_EQ(Scripts(0, "RU"), Names { "Cyrl" });
    // A language without a row, or none at all, gives the group's scripts.
    EXPECT_EQ(Scripts(0, "xx"), Names { "Latn" });
    EXPECT_EQ(Scripts(0, nullptr), Names { "Latn" });
}

TEST(InputSourceISOScriptsTest, ALanguageWithoutARowFallsBackToItsGroupsRowsInTheirOrder)
{
    using Names = std::vector<std::string>;
    // The language is tried before the group: ja_JP gives the Japanese scripts even in group 0,
    // whose own answer is Latn, while pt and en_IE in group 1 take that group's three.
    const struct {
        ScriptCode group;
        const char* language;
        Names scripts;
    } cases[] = {
        { 0, "ja_JP", { "Hira", "Kana", "Hani" } },
        { 1, "pt", { "Hira", "Kana", "Hani" } },
        { 1, "en_IE", { "Hira", "Kana", "Hani" } },
        { 6, nullptr, { "Latn" } },
        { 8, nullptr, {} },
        { 25, nullptr, { "Hans", "Hani" } },
        { 31, nullptr, { "Arab" } },
        { 32, nullptr, {} },
    };
    // A null language is printed as "none", because streaming a null char pointer is undefined.
    for (const auto& c : cases)
        EXPECT_EQ(Scripts(c.group, c.language), c.scripts) << c.group << " " << (c.language ? c.language : "none");
}

TEST(InputSourceISOScriptsTest, OnlyARepertoireHoldingLatinIsLatin)
{
    EXPECT_FALSE(isscContainsLatinScript(nullptr));
    const auto japanese = Adopted(CreateDefaultISOScriptsForScriptCode(1));
    // Both arrays come from group 1, so the language alone brings Latin in: fr has scripts of its
    // own, where pt would get the group's.
    const auto roman = Adopted(isscCreateDefaultISOScriptsForScriptLangCodes(1, KYSTR("fr")));
    EXPECT_FALSE(isscContainsLatinScript(japanese));
    EXPECT_TRUE(isscContainsLatinScript(roman));
}

TEST(InputSourceISOScriptsTest, ScriptsThatMemoryCutsShortAreNone)
{
    // Each run refuses one allocation only, so that the appends after a refused one would still go in.
    constexpr std::size_t kMostAllocations = 64;
    SweepFailingAllocations(
        "the scripts", kMostAllocations,
        [&](FailingRun& ioRun) {
            // zh-TW has two scripts and the fallback of group 0 has one, so a result of one script
            // shows which of them it came from.
            const auto scripts =
                Adopted(ioRun.During([] { return isscCreateDefaultISOScriptsForScriptLangCodes(0, KYSTR("zh-TW")); }));
            // Either every script or the group's fallback, never the first of the two alone.
            if (scripts != nullptr && KyArrayGetCount(scripts) == 1) {
                // A lone Hant would mean that the append of Hani was lost. A null result is
                // accepted as well.
                EXPECT_TRUE(KyEqual(KyArrayGetValueAtIndex(scripts, 0), KYSTR("Latn"))) << "after " << ioRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
}

TEST(InputSourceISOScriptsTest, ScriptsThatCannotBeKeptAreReported)
{
    SweepFailingAllocations("the scripts of a script code", 64, [&](FailingRun& ioRun) {
        const auto scripts = Adopted(ioRun.During([] { return CreateDefaultISOScriptsForScriptCode(smJapanese); }));
        // A refused allocation may end in null only together with its report. An array that is
        // returned must hold all three scripts, so a dropped append, leaving two, fails here.
        if (scripts == nullptr)
            EXPECT_STREQ(ioRun.LastLabel(), "exception_CreateDefaultISOScripts_CantCreateArray")
                << "after " << ioRun.Allowed();
        else
            EXPECT_EQ(KyArrayGetCount(scripts), 3) << "after " << ioRun.Allowed();
    });
}
