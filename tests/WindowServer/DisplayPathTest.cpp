// The display path of a file, from the file up to its volume, as the path-select menu of its window shows it.

#include "Support/KyValues.h"

#include <Platform/Files.h>
#include <Platform/KyString.h>
#include <Platform/LaunchServices.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Gathers the names in the order the enumeration reports them, which the test expects to run from
// the file upwards. The file must already exist, since an FSRef can't be made for a missing one.
std::vector<std::string> DisplayPathOf(const std::filesystem::path& inFile)
{
    FSRef file {};
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(inFile.c_str()), &file, nullptr), noErr);
    std::vector<std::string> names;
    // Captures nothing, so that it converts to a plain function pointer; the list reaches it
    // through the untyped last argument.
    const auto note = [](const FSRef*, UInt32, const FSCatalogInfo*, KyStringRef inName, void* ioNames) -> OSStatus {
        static_cast<std::vector<std::string>*>(ioNames)->push_back(ToStdString(inName));
        return noErr;
    };
    EXPECT_EQ(_LqEnumerateDisplayPathComponentsForRef(&file, 0, kFSCatInfoNone, note, &names), noErr);
    return names;
}

std::filesystem::path PathOf(const FSRef& inFolder)
{
    // Zero-filled, so a failed call that writes nothing yields an empty path.
    std::array<UInt8, 1024> path {};
    EXPECT_EQ(FSRefMakePath(&inFolder, path.data(), static_cast<UInt32>(path.size())), noErr);
    return reinterpret_cast<const char*>(path.data());
}

}

TEST(DisplayPathTest, TheTrashIsShownByItsNameRatherThanByItsFolderOnDisk)
{
    FSRef trash {};
    ASSERT_EQ(FSFindFolder(kUserDomain, kTrashFolderType, true, &trash), noErr);
    const std::filesystem::path file = PathOf(trash) / "thrown away.txt";
    std::ofstream(file) << "gone";
    const std::vector<std::string> names = DisplayPathOf(file);
    // Removed before the checks, because a failing ASSERT returns at once and would leave the file
    // in the user's Trash.
    std::filesystem::remove(file);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "thrown away.txt");
    EXPECT_EQ(names[1], "Trash");
}
