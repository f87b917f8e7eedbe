// The launch service's lists of what the user opened: the most recent first, each item once, ten at most, and a change
// told once.

#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/TestFolder.h"

#include <Platform/Files.h>
#include <Platform/KyArray.h>
#include <Platform/KyDictionary.h>
#include <Platform/LaunchServices.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Small files are added to the launch service's lists, and the names, counts and change flag are
// read back. A file has to exist when its FSRef is made, so this helper writes it first and
// returns the reference. The lists are shared by the tests, so the first one empties the documents
// it added, and the second counts on finding none.
FSRef FileNamed(const std::string& inName)
{
    const std::string path = TestFolder() + "/" + inName;
    std::ofstream(path) << inName;
    FSRef file {};
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &file, nullptr), noErr);
    return file;
}

std::vector<std::string> NamesListed(LqRecentItemKind inKind)
{
    Ref<KyArrayRef> items;
    EXPECT_EQ(_LqCopyRecentItems(inKind, items.Out()), noErr);
    std::vector<std::string> names;
    for (const KyTypeRef item : ValuesOfArray(items))
        names.push_back(ToStdString(DictionaryValue<KyStringRef>(KyCast<KyDictionaryRef>(item), KYSTR("DisplayName"))));
    return names;
}

}

TEST(RecentItemsTest, TheMostRecentComesFirstOnceAndTheOldestOfMoreThanTenGoes)
{
    // Asking clears the flag, so this call uses up any change left from before.
    _LqRecentItemsChanged();
    EXPECT_FALSE(_LqRecentItemsChanged());
    // Eleven files for ten places: adding note10 pushes out note0.
    for (int index = 0; index < 11; ++index) {
        const FSRef file = FileNamed("note" + std::to_string(index));
        ASSERT_EQ(_LqAddRecentItem(kLqRecentDocument, &file), noErr);
    }
    // The same path as before, so note5 moves to the front instead of taking a second place, and
    // nothing else drops out.
    const FSRef again = FileNamed("note5");
    ASSERT_EQ(_LqAddRecentItem(kLqRecentDocument, &again), noErr);
    // Twelve additions are told as one change.
    EXPECT_TRUE(_LqRecentItemsChanged());
    EXPECT_FALSE(_LqRecentItemsChanged());
    EXPECT_EQ(NamesListed(kLqRecentDocument),
        (std::vector<std::string> {
            "note5", "note10", "note9", "note8", "note7", "note6", "note4", "note3", "note2", "note1" }));
    EXPECT_EQ(_LqGetRecentItemCount(kLqRecentDocument), 10u);
    EXPECT_EQ(_LqGetRecentItemCount(kLqRecentApplication), 0u);

    ASSERT_EQ(_LqRemoveRecentItems(kLqRecentDocument), noErr);
    EXPECT_TRUE(NamesListed(kLqRecentDocument).empty());
    EXPECT_TRUE(_LqRecentItemsChanged());
}

TEST(RecentItemsTest, AnItemThatIsNotThereOrAKindThatIsNoneIsRefused)
{
    // The reference is made while the file exists and outlives it, which is how an item that has
    // gone is passed in.
    FSRef gone = FileNamed("gone");
    std::filesystem::remove(TestFolder() + "/gone");
    EXPECT_EQ(_LqAddRecentItem(kLqRecentDocument, &gone), fnfErr);
    const FSRef file = FileNamed("kept");
    EXPECT_EQ(_LqAddRecentItem(kLqRecentServer + 1, &file), paramErr);
    EXPECT_EQ(_LqAddRecentItem(kLqRecentDocument, nullptr), paramErr);
    // A refused item leaves no trace in the list.
    EXPECT_EQ(_LqGetRecentItemCount(kLqRecentDocument), 0u);
}
