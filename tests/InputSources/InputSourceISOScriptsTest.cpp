// The scripts that a language code or a legacy script code types, for sources that name none themselves.

#include "InputSources/InputSourceISOScripts.h"
#include "Support/KyValues.h"

#include <Platform/KyArray.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
    EXPECT_EQ(Scripts(0, "zh-TW"), (Names { "Hant", "Hani" }));
    EXPECT_EQ(Scripts(0, "RU"), Names { "Cyrl" });
    // A language without a row, or none at all, gives the group's scripts.
    EXPECT_EQ(Scripts(0, "xx"), Names { "Latn" });
    EXPECT_EQ(Scripts(0, nullptr), Names { "Latn" });
}
