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

std::vector<UInt8> FontTable(SInt16 inFamily, SInt16 inSize = kTableSize, Style inStyle = kFacePlain)
{
    Str255 name {};
    if (inFamily != 0)
        GetFontName(inFamily, name);
    BigEndianWriter table;
    table.Write<SInt16>(inFamily != 0 ? 1 : 0).Write<SInt16>(inSize).Write<SInt16>(inStyle);
    return table.WriteCountedString(name).Take();
}

/// Opens a resource file of the tables, which stays in the resource chain until it is closed.
ResFileRefNum OpenTables(const std::vector<RMResourceEntry>& inEntries)
{
    const std::string path = TestFolder() + "/fonts.rsrc";
    EXPECT_EQ(RMWriteResourceFile(path.c_str(), inEntries.data(), inEntries.size()), noErr);
    FSRef ref {};
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
    return FSOpenResFile(&ref, fsRdPerm);
}

std::string NameOf(ConstStr255Param inName)
{
    return std::string(reinterpret_cast<const char*>(inName + 1), inName[0]);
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
    const ResFileRefNum file = OpenTables(entries);
    ASSERT_GT(file, 0);
    ASSERT_EQ(CountResources(kSystemFontTable), std::numeric_limits<SInt16>::max());

    // The appearance reads the tables as it starts, which any of its calls makes it do.
    Boolean smoothing = false;
    EXPECT_EQ(GetThemeFontSmoothing(&smoothing, nullptr), noErr);
    EXPECT_EQ(GetScriptVariable(smRoman, smScriptSysFond), family);
    CloseResFile(file);
}

TEST(AppearanceFontsTest, TheFontsOfTheTablesAreWhatTheFontGettersAnswer)
{
    if (RanInFreshProcess())
        return;
    const SInt16 family = OtherFamily();
    ASSERT_NE(family, 0);
    Str255 familyName {};
    GetFontName(family, familyName);
    const struct {
        ThemeFontID font;
        ResType type;
        SInt16 size;
        Style style;
    } tables[] = {
        { kThemeSystemFont, kSystemFontTable, 0, kFacePlain }, // the system font's usual size
        { kThemeSmallSystemFont, 'sfs#', 10, kFacePlain },
        { kThemeSmallEmphasizedSystemFont, 'sfe#', 9, kFaceBold },
        { kThemeViewsFont, 'vfnt', 12, kFaceItalic },
    };
    std::vector<std::vector<UInt8>> bytes;
    std::vector<RMResourceEntry> entries;
    for (const auto& table : tables) {
        const std::vector<UInt8>& made = bytes.emplace_back(FontTable(family, table.size, table.style));
        entries.push_back({ table.type, smRoman, nullptr, made.data(), Size(made.size()) });
    }
    const ResFileRefNum file = OpenTables(entries);
    ASSERT_GT(file, 0);
    Boolean smoothing = false;
    EXPECT_EQ(GetThemeFontSmoothing(&smoothing, nullptr), noErr);

    for (const auto& table : tables) {
        Str255 name {};
        SInt16 size = 0;
        Style style = kFacePlain;
        ASSERT_EQ(GetThemeFont(table.font, smRoman, name, &size, &style), noErr) << table.font;
        EXPECT_EQ(NameOf(name), NameOf(familyName)) << table.font;
        EXPECT_EQ(size, table.size != 0 ? table.size : SInt16(kSystemFontSize)) << table.font;
        EXPECT_EQ(style, table.style) << table.font;
    }
    Str255 name {};
    SInt16 size = 0;
    ASSERT_EQ(GetSystemFont(smSystemScript, name), noErr);
    EXPECT_EQ(NameOf(name), NameOf(familyName));
    ASSERT_EQ(GetSmallSystemFont(smRoman, name), noErr);
    EXPECT_EQ(NameOf(name), NameOf(familyName));
    ASSERT_EQ(GetViewsFont(smRoman, name, &size), noErr);
    EXPECT_EQ(NameOf(name), NameOf(familyName));
    EXPECT_EQ(size, 12);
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
