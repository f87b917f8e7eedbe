// Building the theme's tables when memory runs out: the first request that cannot build them leaves them for the
// next, which finds the file's own rows as if memory had never been short.

#include "Appearance/AppearanceCore/Theme.h"
#include "Foundation/FailingAllocations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>

namespace {

/// More than building both tables asks for.
constexpr std::size_t kMostAllowed = 4000;
constexpr SInt16 kFileTableID = 1;

/// A row that the theme file's table has and the built-in one has not, of a type handed out as the file's bytes.
ThemeDataTableRsrc RowOfTheFileAlone()
{
    MappedResourceFileRef mapping = nullptr;
    EXPECT_EQ(OpenThemeResFileMapped(&mapping), noErr);
    const auto rows = ReadDataTableRows(MappedResource(mapping, kTypeDataTable, kFileTableID));
    const auto builtIn = DirectThemeDataEntries();
    const auto own = std::ranges::find_if(rows, [&](const ThemeDataTableRsrc& inRow) {
        return inRow.dataType == kTypePixMapList
            && std::ranges::none_of(builtIn, [&](const ThemeDataTableRsrc& inBuiltIn) {
                   return inBuiltIn.dataType == inRow.dataType && inBuiltIn.localID == inRow.localID;
               });
    });
    EXPECT_NE(own, rows.end());
    return own != rows.end() ? *own : ThemeDataTableRsrc {};
}

}

TEST(ThemeDataMemoryTest, TablesThatRunOutOfMemoryAreBuiltAgainByTheNextRequest)
{
    FailingAllocations::LoadTheUnwinder();
    const ThemeDataTableRsrc own = RowOfTheFileAlone();
    FSRef file {};
    ASSERT_EQ(MakeThemeFSRef(&file), noErr);
    SweepFailingAllocations("building the tables", kMostAllowed, [&](FailingRun& inRun) {
        TTheme theme;
        ASSERT_EQ(theme.Open(file), noErr);
        try {
            inRun.During([&] { return theme.GetData(own.dataType, own.localID); });
        } catch (const std::bad_alloc&) {
        }
        EXPECT_TRUE(theme.GetData(own.dataType, own.localID)) << "after " << inRun.Allowed() << " allocations";
    });
}
