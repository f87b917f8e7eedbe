// The appearance's default fonts, read from the font tables in the resource chain.

#include "Appearance/Settings/AppearanceRuntime.h"
#include "Support/AppearanceNotices.h"
#include "Support/ByteStream.h"
#include "Support/FreshProcess.h"
#include "Support/ItemLists.h"
#include "Support/TestFolder.h"

#include <Platform/Files.h>
#include <Platform/Fonts.h>
#include <Platform/Resources.h>
#include <Platform/Scripts.h>
#include <Plexa/ThemeText.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

constexpr ResType kSystemFontTable = 'sfn#';
constexpr SInt16 kTableSize = 12;

/// A family that the system font of the Roman script is not, so that taking it shows.
SInt16 OtherFamily()
{
    const auto current = static_cast<SInt16>(GetScriptVariable(smRoman, smScriptSysFond));
    for (const char* name : { "DejaVu Serif", "DejaVu Sans Mono", "DejaVu Sans", "Orvel Sans" }) {
        SInt16 family = 0;
        GetFNum(CountedString(name), &family);
        if (family != 0 && family != current)
            return family;
    }
    return 0;
}

std::vector<UInt8> FontTable(SInt16 inFamily)
{
    Str255 name {};
    if (inFamily != 0)
        GetFontName(inFamily, name);
    BigEndianWriter table;
    table.Write<SInt16>(inFamily != 0 ? 1 : 0).Write<SInt16>(kTableSize).Write<SInt16>(0);
    return table.WriteCountedString(name).Take();
}

TEST(AppearanceFontsTest, AFileWithTheMostTablesACountHoldsIsReadToItsLast)
{
    // The fonts are set up once in a process: the test needs one where nothing has set them up yet.
    if (RanInFreshProcess())
        return;
    const SInt16 family = OtherFamily();
    ASSERT_NE(family, 0);
    // The tables lie in the order of their ids, so the Roman script's one, id 0, comes last.
    const std::vector<UInt8> empty = FontTable(0);
    const std::vector<UInt8> roman = FontTable(family);
    std::vector<RMResourceEntry> entries;
    for (SInt32 id = -std::numeric_limits<SInt16>::max() + 1; id <= smRoman; ++id) {
        const std::vector<UInt8>& table = id == smRoman ? roman : empty;
        entries.push_back({ kSystemFontTable, static_cast<ResID>(id), nullptr, table.data(), Size(table.size()) });
    }
    ASSERT_EQ(entries.size(), size_t(std::numeric_limits<SInt16>::max()));
    const std::string path = TestFolder() + "/fonts.rsrc";
    ASSERT_EQ(RMWriteResourceFile(path.c_str(), entries.data(), entries.size()), noErr);
    FSRef ref {};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
    const ResFileRefNum file = FSOpenResFile(&ref, fsRdPerm);
    ASSERT_GT(file, 0);
    ASSERT_EQ(CountResources(kSystemFontTable), std::numeric_limits<SInt16>::max());

    // The appearance reads the tables as it starts, which any of its calls makes it do.
    Boolean smoothing = false;
    EXPECT_EQ(GetThemeFontSmoothing(&smoothing, nullptr), noErr);
    EXPECT_EQ(GetScriptVariable(smRoman, smScriptSysFond), family);
    CloseResFile(file);
}

TEST(AppearanceFontsTest, AChangeOfTheFontPreferencesIsPassedToTheProcessAsAClientNotice)
{
    // Any appearance call starts the appearance, and with it the hearing of font changes.
    Boolean smoothing = false;
    ASSERT_EQ(GetThemeFontSmoothing(&smoothing, nullptr), noErr);
    EXPECT_TRUE(HearsAppearanceNotice(kToolboxMessageFontPreferencesChanged, kOvViewsFontChanged));
}

}
