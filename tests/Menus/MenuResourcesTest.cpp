// Menus, their extra item data, colours and bars read from resource files, whole and cut short.

#include "Foundation/FailingAllocations.h"
#include "Menus/MenuFixture.h"
#include "Menus/Source/InstalledMenus.h"
#include "Menus/Source/MenuData.h"
#include "Support/ReportLog.h"
#include "Support/TestFolder.h"

#include <Platform/Platform.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Serves as both resource ID and menu ID: MenuResource writes 300 into its data and Open stores
// that data under 300, so GetMenu and GetMenuHandle ask for the same number.
constexpr SInt16 kMenuResID = 300;
// Has to fit in one byte, because MenuResource stores it in the mark byte of item 2.
constexpr MenuID kSubmenuID = 201;
constexpr SInt16 kBarResID = 400;
// An item whose key byte holds this value is a submenu item, and its mark byte then carries the
// submenu's ID instead of a mark.
constexpr UInt8 kSubmenuKey = 0x1B;
// Two more than 31, the last item with a bit of its own in the 32-bit enable flags, so that items
// 32 and 33 test what happens past the flags.
constexpr ItemCount kItemCount = 33;

/// Big-endian resource data, built field by field.
struct Bytes {
    // Appends the low inSize bytes of the value, most significant first, whatever the byte order
    // of the host. Word(0x1234, 2) shifts by 8 and then by 0, giving 0x12, 0x34. Higher bits are
    // dropped by the cast to char.
    Bytes& Word(UInt32 inValue, int inSize)
    {
        for (int shift = (inSize - 1) * 8; shift >= 0; shift -= 8)
            data.push_back(static_cast<char>(inValue >> shift));
        return *this;
    }
    Bytes& U8(UInt32 inValue) { return Word(inValue, 1); }
    Bytes& U16(UInt32 inValue) { return Word(inValue, 2); }
    Bytes& U32(UInt32 inValue) { return Word(inValue, 4); }
    // Writes a Pascal string: one length byte, then the characters without a terminator. The
    // length byte limits the text to 255 characters.
    Bytes& Text(std::string_view inText)
    {
        U8(static_cast<UInt32>(inText.size()));
        data += inText;
        return *this;
    }
    Bytes& Zeros(size_t inCount)
    {
        data.append(inCount, '\0');
        return *this;
    }

    std::string data;
};

/// "Open" with key O, "Sub" with submenu 201, then items named by their number up to 33.
std::string MenuResource(std::string_view inTitle = "Tools", SInt16 inDefinitionID = textMenuProc)
{
    Bytes bytes;
    // The fixed part is 14 bytes: ID, four zero bytes, definition ID, two filler bytes and the
    // enable flags. With "Tools" and its length byte the title ends at offset 20. Flags 0x5 set
    // bit 0, the menu itself, and bit 2, item 2; item 1 and items 3 to 31 are disabled.
    bytes.U16(kMenuResID).Zeros(4).U16(static_cast<UInt16>(inDefinitionID)).U16(0).U32(0x5).Text(inTitle);
    // Four bytes follow the text of an item: icon, key, mark and style. "Open" takes 1 + 4 + 4 = 9
    // bytes and ends at offset 29, which the cuts in CutResourcesGiveTheirWholeEntriesOnly count
    // on.
    bytes.Text("Open").U8(0).U8('O').U8(0).U8(0);
    // The key byte makes this a submenu item and the mark byte holds 201. It takes 8 bytes and
    // ends at offset 37.
    bytes.Text("Sub").U8(0).U8(kSubmenuKey).U8(kSubmenuID).U8(0);
    for (ItemCount item = 3; item <= kItemCount; ++item)
        bytes.Text(std::to_string(item)).Zeros(4);
    // An empty item name ends the list of items.
    return bytes.U8(0).data;
}

/// Version 1: item 1 gets a command, shift and the virtual key of attribute 0x400; item 2 is skipped; item 3 gets
/// a command, a submenu ID and an indent.
std::string ExtendedResource()
{
    Bytes bytes;
    // The version and the entry count, 4 bytes together, come before the entries.
    bytes.U16(1).U16(3);
    // A leading 1 announces a data entry, which is 30 bytes long with that word; a leading 0 is a
    // skip entry of 2 bytes. Entries carry no item number, so their position alone says which item
    // they belong to.
    bytes.U16(1).U32('open').U8(kMenuShiftModifier).U8(kVirtualKeyF1).U32(kMenuItemAttrUseVirtualKey);
    bytes.U32(0xFFFFFFFE).U32(7).U32(0).U16(0).U16(0).U16(0);
    bytes.U16(0);
    // Item 3 has a zero refcon, an indent of 2 and submenu ID 201. Its 'MENU' entry has a zero key
    // byte, so the submenu comes from here alone.
    bytes.U16(1).U32('thre').U8(0).U8(0).U32(0).U32(0xFFFFFFFE).U32(0).U32(2).U16(kSubmenuID).U16(0).U16(0);
    return bytes.data;
}

std::string ColorResource()
{
    Bytes bytes;
    // One entry, for item 1 of menu 300. The twelve words after it form four RGB colours with a
    // different value in every channel, 0x1000 up to 0xC000, so that a swapped or shifted channel
    // shows in the test.
    bytes.U16(1).U16(kMenuResID).U16(1);
    for (UInt32 channel = 1; channel <= 12; ++channel)
        bytes.U16(channel * 0x1000);
    return bytes.U16(0).data;
}

std::string BarResource(std::initializer_list<SInt16> inIDs)
{
    Bytes bytes;
    // The count is derived from the list, so a test that needs a count larger than the IDs present
    // cuts the finished string instead.
    bytes.U16(static_cast<UInt32>(inIDs.size()));
    for (const SInt16 id : inIDs)
        bytes.U16(static_cast<UInt16>(id));
    return bytes.data;
}

// Adds resource files to the menu fixture. A test opens one or more files through Open or
// OpenEntries and reads menus back through Load; the files stay open until the test ends.
class MenuResourcesTest : public MenuFixture {
protected:
    void TearDown() override
    {
        // The bar's references and the test's own go before the resource files the menus were read
        // from are closed.
        ClearMenuBar();
        fMenus.clear();
        for (const ResFileRefNum file : fFiles)
            CloseResFile(file);
    }

    /// Writes the resources to a file of their own and puts it first in the search.
    void Open(const std::vector<std::pair<ResType, std::string>>& inResources, SInt16 inID = kMenuResID)
    {
        // The entries point into the strings of inResources, which the caller's argument keeps
        // alive until the file is written. All resources of one call share inID, so resources with
        // different IDs need OpenEntries.
        std::vector<RMResourceEntry> entries;
        for (const auto& [type, data] : inResources)
            entries.push_back({ type, inID, nullptr, data.data(), static_cast<Size>(data.size()) });
        OpenEntries(entries);
    }
    void OpenEntries(const std::vector<RMResourceEntry>& entries)
    {
        // The number of files opened so far goes into the name, so a second file in the same test
        // does not overwrite the first, which is still open.
        const std::string path = TestFolder() + "/menus" + std::to_string(fFiles.size());
        ASSERT_EQ(RMWriteResourceFile(path.c_str(), entries.data(), entries.size()), noErr);
        FSRef file {};
        ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &file, nullptr), noErr);
        // Remembered before the check below, so that TearDown goes over this file as well. A
        // failed assertion here leaves just this helper; the test body goes on.
        fFiles.push_back(FSOpenResFile(&file, fsRdPerm));
        ASSERT_GT(fFiles.back(), 0);
    }

    // Hands a loaded menu to the fixture, which releases it at the end of the test. A test that
    // checks the release itself calls GetMenu directly, as the definition test does.
    MenuRef Load()
    {
        const MenuRef menu = GetMenu(kMenuResID);
        return menu != nullptr ? Own(menu) : nullptr;
    }

    std::vector<ResFileRefNum> fFiles;
};

TEST_F(MenuResourcesTest, MenuGetsItsItemsExtraDataAndColours)
{
    Open({ { 'MENU', MenuResource() }, { 'xmnu', ExtendedResource() }, { 'mctb', ColorResource() } });
    const MenuRef menu = Load();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuID(menu), kMenuResID);
    EXPECT_EQ(CountMenuItems(menu), kItemCount);
    EXPECT_EQ(Shown(menu)[0], "Open");
    EXPECT_EQ(Read(GetItemCmd, menu, 1), 'O');
    EXPECT_EQ(Read(GetMenuItemCommandID, menu, 1), MenuCommand { 'open' });
    EXPECT_EQ(Read(GetMenuItemModifiers, menu, 1), kMenuShiftModifier);
    EXPECT_EQ(Read(GetMenuItemRefCon, menu, 1), 7u);
    UInt16 key = 0;
    GetMenuItemCommandKey(menu, 1, true, &key);
    EXPECT_EQ(key, kVirtualKeyF1);
    // The submenu ID of item 2 comes from the classic key and mark bytes, since the extended data
    // skips this item.
    EXPECT_EQ(Read(GetMenuItemHierarchicalID, menu, 2), kSubmenuID);
    EXPECT_EQ(Read(GetMenuItemCommandID, menu, 2), 0u);
    EXPECT_EQ(Read(GetMenuItemCommandID, menu, 3), MenuCommand { 'thre' });
    EXPECT_EQ(Read(GetMenuItemHierarchicalID, menu, 3), kSubmenuID);
    EXPECT_EQ(Read(GetMenuItemIndent, menu, 3), 2u);

    // Index 0 asks about the menu as a whole, bit 0 of the flags.
    EXPECT_TRUE(IsMenuItemEnabled(menu, 0));
    // Of items 1 to 31 just item 2 has its bit set in 0x5. Items 32 and 33 have no bit and count
    // as enabled.
    for (MenuItemIndex item = 1; item <= kItemCount; ++item)
        EXPECT_EQ(IsMenuItemEnabled(menu, item), item == 2 || item > 31) << item;

    const MCEntryPtr colours = GetMCEntry(kMenuResID, 1);
    ASSERT_NE(colours, nullptr);
    // Channel 1 is the red of the first colour, channel 9 the blue of the third: 9 * 0x1000 =
    // 0x9000.
    EXPECT_EQ(colours->mctRGB1.red, 0x1000);
    EXPECT_EQ(colours->mctRGB3.blue, 0x9000);
}

namespace {

/// An extended resource of one version and count over the entries.
std::string ExtendedResourceOf(UInt16 inVersion, SInt16 inCount, std::initializer_list<std::string> inEntries)
{
    Bytes bytes;
    // The count is written as given and need not match the number of entries, which lets a test
    // pass -1, stored as 0xFFFF.
    bytes.U16(inVersion).U16(static_cast<UInt16>(inCount));
    for (const std::string& entry : inEntries)
        bytes.data += entry;
    return bytes.data;
}

/// A data entry with a command, attributes (with the virtual key F1), an encoding, an indent and a submenu ID.
std::string DataEntry(MenuCommand inCommand, MenuItemAttributes inAttributes = 0,
    TextEncoding inEncoding = kMenuNoTextEncoding, UInt32 inIndent = 0, MenuID inHierID = 0)
{
    Bytes bytes;
    // The F1 byte is present in every data entry, but it counts as the item's key only when
    // inAttributes holds kMenuItemAttrUseVirtualKey.
    bytes.U16(1).U32(inCommand).U8(0).U8(kVirtualKeyF1).U32(inAttributes).U32(inEncoding).U32(0).U32(inIndent);
    return bytes.U16(static_cast<UInt16>(inHierID)).U16(0).U16(0).data;
}

std::string SkipEntry()
{
    return Bytes().U16(0).data;
}

}

TEST_F(MenuResourcesTest, ExtendedDataOfAnUnknownVersionIsIgnoredAndVersionZeroLeavesOutTheLaterFields)
{
    constexpr MenuItemAttributes kAttributes = kMenuItemAttrUseVirtualKey | kMenuItemAttrIgnoreMeta;
    constexpr UInt32 kIndent = 4;
    // `applied` says whether the command arrives, `later` whether the attributes, the virtual key
    // and the indent do. Version 0 separates the two: its command is read while the rest stays at
    // zero.
    const struct {
        UInt16 version;
        bool applied;
        bool later;
    } cases[] = { { 2, false, false }, { 0, true, false }, { 1, true, true } };
    for (const auto& c : cases) {
        // Each round opens another file without closing the last one. The newest file is searched
        // first, so GetMenu reads this round's data.
        Open({ { 'MENU', MenuResource() },
            { 'xmnu',
                ExtendedResourceOf(c.version, 1, { DataEntry('cmd1', kAttributes, kMenuNoTextEncoding, kIndent) }) } });
        const MenuRef menu = Load();
        ASSERT_NE(menu, nullptr) << c.version;
        EXPECT_EQ(Read(GetMenuItemCommandID, menu, 1), c.applied ? MenuCommand { 'cmd1' } : 0u) << c.version;
        EXPECT_EQ(Read(GetMenuItemIndent, menu, 1), c.later ? kIndent : 0u) << c.version;
        EXPECT_EQ(Attributes(menu, 1) & kAttributes, c.later ? kAttributes : 0u) << c.version;
        UInt16 key = 0;
        GetMenuItemCommandKey(menu, 1, true, &key);
        // Without the attribute the F1 byte is not reported as a virtual key, so version 0 gives 0
        // here even though the byte is in the data.
        EXPECT_EQ(key, c.later ? kVirtualKeyF1 : 0) << c.version;
    }
}

TEST_F(MenuResourcesTest, ExtendedEntriesStandForItemsInOrderUpToTheItemCount)
{
    // A negative count counts as the item count; a skip entry leaves its item, and the entry after it goes on.
    const TextEncoding kRoman = 0;
    Open({ { 'MENU', MenuResource() },
        { 'xmnu',
            ExtendedResourceOf(1, -1,
                { DataEntry('one ', 0, kRoman), SkipEntry(), DataEntry('thre'), DataEntry('four', 0, kRoman) }) } });
    const MenuRef menu = Load();
    ASSERT_NE(menu, nullptr);
    // Item 2 has a skip entry and item 5 has no entry at all; both keep command 0. Item 4 shows
    // that a skip uses up one item and no more.
    const MenuCommand commands[] = { 'one ', 0, 'thre', 'four', 0 };
    for (MenuItemIndex item = 1; item <= std::size(commands); ++item)
        EXPECT_EQ(Read(GetMenuItemCommandID, menu, item), commands[item - 1]) << item;
    EXPECT_EQ(Read(GetMenuItemTextEncoding, menu, 1), kRoman);
    EXPECT_EQ(Read(GetMenuItemTextEncoding, menu, 3), kMenuNoTextEncoding);
}

TEST_F(MenuResourcesTest, AClassicSubmenuItemKeepsItsBytesOnlyForItsOwnSubmenuID)
{
    // Item 2 is the classic submenu kSubmenuID: its command byte 0x1B and its mark byte hold it.
    const struct {
        MenuID hierID;
        SInt16 command;
        SInt16 mark;
        SInt32 addedSubmenus;
    } cases[] = { { kSubmenuID, kSubmenuKey, kSubmenuID, 0 }, { kSubmenuID + 1, 0, 0, 0 } };
    for (const auto& c : cases) {
        Open({ { 'MENU', MenuResource() },
            { 'xmnu',
                ExtendedResourceOf(1, 3,
                    { DataEntry(5), DataEntry(0, 0, kMenuNoTextEncoding, 0, c.hierID),
                        DataEntry(0, 0, kMenuNoTextEncoding, 0, 0) }) } });
        const MenuRef menu = Load();
        ASSERT_NE(menu, nullptr) << c.hierID;
        EXPECT_EQ(Read(GetItemCmd, menu, 2), c.command) << c.hierID;
        EXPECT_EQ(Read(GetItemMark, menu, 2), c.mark) << c.hierID;
        EXPECT_EQ(Read(GetMenuItemHierarchicalID, menu, 2), c.hierID) << c.hierID;
        EXPECT_EQ(Read(GetMenuItemCommandID, menu, 1), 5u) << c.hierID;
        // Only the 'MENU' resource's own submenu item is counted.
        EXPECT_EQ(GetMenuData(menu)->GetSubmenuCount(), 1 + c.addedSubmenus) << c.hierID;
    }

    // A submenu ID on an item that is no classic submenu adds to the count.
    Open({ { 'MENU', MenuResource() },
        { 'xmnu', ExtendedResourceOf(1, 3, { SkipEntry(), SkipEntry(), DataEntry(0, 0, 0, 0, kSubmenuID) }) } });
    const MenuRef menu = Load();
    ASSERT_NE(menu, nullptr);
    // One for the classic submenu of item 2, one for the ID the extended data gave to item 3.
    EXPECT_EQ(GetMenuData(menu)->GetSubmenuCount(), 2);
}

namespace {

// Shared by all menus that use RecordingMenuDef and never emptied by it, so a test clears the list
// before the part it wants to look at.
std::vector<SInt16> sDefinitionMessages;
// What RecordingMenuDef answers to the init message; any value but noErr refuses the menu.
SInt16 sInitAnswer = noErr;

void RecordingMenuDef(SInt16 inMessage, MenuRef, Rect*, Point, SInt16* ioWhichItem)
{
    sDefinitionMessages.push_back(inMessage);
    // The init message returns its result through ioWhichItem. For other messages the parameter is
    // left untouched.
    if (inMessage == kMenuInitMsg)
        *ioWhichItem = sInitAnswer;
}

bool WasSent(SInt16 inMessage)
{
    return std::ranges::count(sDefinitionMessages, inMessage) != 0;
}

}

TEST_F(MenuResourcesTest, ARegisteredDefinitionDrawsTheMenusThatNameItAndIsDisposedOnlyOnceItStarted)
{
    constexpr SInt16 kDefinitionID = 200;
    // The test relies on nothing but its being different from noErr.
    constexpr SInt16 kRefused = -1;
    const MenuDefSpec definition { kMenuDefProcPtr, { .defProc = RecordingMenuDef } };
    {
        const ReportLog log;
        // The standard definition IDs cannot be taken over, and an ID that is already registered
        // cannot be registered again before it is given up.
        EXPECT_EQ(RegisterMenuDefinition(textMenuProc, &definition), paramErr);
        EXPECT_EQ(RegisterMenuDefinition(kMenuStdMenuProc, &definition), paramErr);
        ASSERT_EQ(RegisterMenuDefinition(kDefinitionID, &definition), noErr);
        EXPECT_EQ(RegisterMenuDefinition(kDefinitionID, &definition), paramErr);
    }
    Open({ { 'MENU', MenuResource("Tools", kDefinitionID) } });

    sDefinitionMessages.clear();
    sInitAnswer = noErr;
    // Not handed to the fixture, because the test releases the last reference itself to see the
    // dispose message.
    const MenuRef menu = GetMenu(kMenuResID);
    ASSERT_NE(menu, nullptr);
    MenuDefSpec used {};
    EXPECT_EQ(GetMenuDefinition(menu, &used), noErr);
    EXPECT_EQ(used.defType, kMenuDefProcPtr);
    EXPECT_EQ(used.u.defProc, &RecordingMenuDef);
    EXPECT_TRUE(WasSent(kMenuInitMsg));
    ReleaseMenu(menu);
    EXPECT_TRUE(WasSent(kMenuDisposeMsg));

    // Forgets the init and dispose messages of the first menu; otherwise the check that no dispose
    // message was sent would fail on the old one.
    sDefinitionMessages.clear();
    sInitAnswer = kRefused;
    {
        const ReportLog log;
        // When the definition refuses to start, no menu comes back, and the definition is not
        // asked to dispose of something it never set up.
        EXPECT_EQ(GetMenu(kMenuResID), nullptr);
        EXPECT_TRUE(log.HasLabel("exception_CreateMenuDataFromResource_MenuInitFailed"));
    }
    EXPECT_TRUE(WasSent(kMenuInitMsg));
    EXPECT_FALSE(WasSent(kMenuDisposeMsg));

    // A null specification takes the registration back. The same resource, still naming ID 200,
    // then loads with the system's definition.
    ASSERT_EQ(RegisterMenuDefinition(kDefinitionID, nullptr), noErr);
    const MenuRef standard = Load();
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(GetMenuDefinition(standard, &used), menuUsesSystemDefErr);
}

TEST_F(MenuResourcesTest, CutResourcesGiveTheirWholeEntriesOnly)
{
    const std::string menu = MenuResource(), extended = ExtendedResource(), colours = ColorResource();
    // Up to the title, to the middle of item 1, to its end, to the middle of item 2, and all but the last zero.
    const std::pair<size_t, int> cuts[] = { { 1, -1 }, { 10, -1 }, { 16, -1 }, { 25, 0 }, { 29, 1 }, { 33, 1 },
        { menu.size() - 1, int { kItemCount } } };
    // -1 stands for a cut inside the header or title, where either no menu or an empty one is
    // accepted. The title ends at 20, item 1 at 29 and item 2 at 37, so a cut at 25 leaves no
    // whole item, and cuts at 29 and 33 leave one.
    for (const auto& [cut, items] : cuts) {
        Open({ { 'MENU', menu.substr(0, cut) } });
        const MenuRef loaded = Load();
        if (items < 0) {
            EXPECT_TRUE(loaded == nullptr || CountMenuItems(loaded) == 0) << cut;
            continue;
        }
        ASSERT_NE(loaded, nullptr) << cut;
        EXPECT_EQ(CountMenuItems(loaded), items) << cut;
    }
    // The extended data stops after the first entry, in the middle of the second data entry.
    Open({ { 'MENU', menu }, { 'xmnu', extended.substr(0, 4 + 30 + 2 + 20) }, { 'mctb', colours.substr(0, 20) } });
    // The extended data is cut 20 bytes into the 30-byte entry of item 3, behind its command, yet
    // the command must not be applied. The colour table keeps 7 of 12 channels and yields no
    // entry.
    const MenuRef loaded = Load();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Read(GetMenuItemCommandID, loaded, 1), MenuCommand { 'open' });
    EXPECT_EQ(Read(GetMenuItemCommandID, loaded, 3), 0u);
    EXPECT_EQ(GetMCEntry(kMenuResID, 1), nullptr);

    // The bar resource is 6 bytes: the count 2, then 300 and 999. Cut to 5 it still claims two
    // menus but holds one whole ID, and the menu with that ID must be loaded.
    Open({ { 'MBAR', BarResource({ kMenuResID, 999 }).substr(0, 5) } }, kBarResID);
    Owned<MenuBarHandle, DisposeMenuBar> bar(GetNewMBar(kBarResID));
    ASSERT_NE(bar.Get(), nullptr);
    SetMenuBar(bar);
    EXPECT_NE(GetMenuHandle(kMenuResID), nullptr);
}

TEST_F(MenuResourcesTest, ABarThatNamesAMenuTwiceHoldsItOnceInAListOneRecordShorter)
{
    constexpr MenuID kMissingID = 999;
    const std::string menu = MenuResource(), bar = BarResource({ kMenuResID, kMissingID, kMenuResID });
    OpenEntries({ { 'MENU', kMenuResID, nullptr, menu.data(), static_cast<Size>(menu.size()) },
        { 'MBAR', kBarResID, nullptr, bar.data(), static_cast<Size>(bar.size()) } });
    Owned<MenuBarHandle, DisposeMenuBar> list(GetNewMBar(kBarResID));
    ASSERT_NE(list.Get(), nullptr);
    // The header, three records less the repeated one, and the hierarchical header; a missing menu keeps its room.
    EXPECT_EQ(GetHandleSize(list), static_cast<Size>(4 * sizeof(MenuRec)));
    size_t offset = 0;
    const MenuRef loaded = GetMenuHandleFromMBar(list, kMenuResID, &offset);
    ASSERT_NE(loaded, nullptr);
    // The first record follows the header directly, so menu 300 sits one record into the list.
    EXPECT_EQ(offset, sizeof(MenuRec));
    // The list holds the one reference; the repeated ID must not leave a second one behind.
    EXPECT_EQ(GetMenuRetainCount(loaded), 1u);
    SInt32 loadedCopies = 0;
    // Goes over the existing menus rather than the list, so that a copy that was loaded and then
    // dropped from the list without being released would be counted. Returning 0 lets the walk
    // continue.
    ForEachMenuDo(
        [](MenuData* inMenu, void* ioCount) {
            *static_cast<SInt32*>(ioCount) += inMenu->GetID() == kMenuResID;
            return SInt32 { 0 };
        },
        &loadedCopies);
    EXPECT_EQ(loadedCopies, 1) << "the second copy is released";
    EXPECT_EQ(GetMenuHandleFromMBar(list, kMissingID, &offset), nullptr);
    EXPECT_EQ(offset, 0u);
}

TEST_F(MenuResourcesTest, ClassicSearchesFindTheLastRecordOfAnIdInTheirOwnSection)
{
    const MenuRef file = Make("a", 1), edit = Make("b", 2), first = Make("s", 3), second = Make("t", 4);
    // Inserting before ID 0 appends, so the slots are: 0 header, 1 file, 2 edit, 3 hierarchical
    // header, 4 first, 5 second.
    InsertMenu(file, 0);
    InsertMenu(edit, 0);
    InsertMenu(first, kInsertHierarchicalMenu);
    InsertMenu(second, kInsertHierarchicalMenu);
    Owned<MenuBarHandle, DisposeMenuBar> list(GetMenuBar());
    ASSERT_NE(list.Get(), nullptr);
    constexpr size_t kRecord = sizeof(MenuRec);
    // Offsets count from the start of the list: the bar's two records, its last one, and the hierarchical header.
    const struct {
        MenuID id;
        MenuRef inBar;
        size_t barOffset;
        MenuRef inHierarchy;
        size_t hierarchyOffset;
    } cases[] = {
        { 1, file, kRecord, nullptr, 0 },
        { 2, edit, 2 * kRecord, nullptr, 0 },
        { 3, nullptr, 0, first, 4 * kRecord },
        { 4, nullptr, 0, second, 5 * kRecord },
        { 5, nullptr, 0, nullptr, 0 },
    };
    for (const auto& c : cases) {
        // Starts at a value no search returns, which shows that a failed search writes 0 instead
        // of leaving the offset alone.
        size_t offset = 1;
        EXPECT_EQ(GetMenuHandleFromMBar(list, c.id, &offset), c.inBar) << c.id;
        EXPECT_EQ(offset, c.barOffset) << c.id;
        offset = 1;
        EXPECT_EQ(GetMenuHandleFromHierMBar(list, c.id, &offset), c.inHierarchy) << c.id;
        EXPECT_EQ(offset, c.hierarchyOffset) << c.id;
    }

    // A second menu of an ID in a later record is the one found; an entry that is no menu is passed over.
    const MenuRef other = Make("c", 1);
    // Points into the list's own memory, so it is valid as long as the handle is neither resized
    // nor disposed of; the resizing further down is done on a copy.
    Ptr secondRecord = *list.Get() + 2 * kRecord + offsetof(MenuRec, menuH);
    std::memcpy(secondRecord, &other, sizeof(other));
    size_t offset = 0;
    // Records 1 and 2 both hold a menu with ID 1 now, and the later record wins.
    EXPECT_EQ(GetMenuHandleFromMBar(list, 1, &offset), other);
    EXPECT_EQ(offset, 2 * kRecord);
    // A non-null address that is no menu: the search has to recognise this and fall back to record
    // 1.
    const MenuRef noMenu = reinterpret_cast<MenuRef>(secondRecord);
    std::memcpy(secondRecord, &noMenu, sizeof(noMenu));
    EXPECT_EQ(GetMenuHandleFromMBar(list, 1, &offset), file);
    EXPECT_EQ(offset, kRecord);
    // The list took a reference to edit, not to the menu written over it. With edit back in place,
    // disposing of the list releases the right menu.
    std::memcpy(secondRecord, &edit, sizeof(edit));

    // A list cut off before its hierarchical header has no such section, and no list has nothing.
    Handle cut = list.Get();
    // HandToHand replaces the handle with a copy of its bytes. The copy took no references to the
    // menus, so it goes back through DisposeHandle, not DisposeMenuBar.
    ASSERT_EQ(HandToHand(&cut), noErr);
    SetHandleSize(cut, static_cast<Size>(3 * kRecord));
    EXPECT_EQ(GetMenuHandleFromHierMBar(cut, 3, &offset), nullptr);
    EXPECT_EQ(GetMenuHandleFromMBar(cut, 2, &offset), edit);
    DisposeHandle(cut);
    EXPECT_EQ(GetMenuHandleFromMBar(nullptr, 1, &offset), nullptr);
    EXPECT_EQ(GetMenuHandleFromHierMBar(nullptr, 3, &offset), nullptr);
    EXPECT_EQ(offset, 0u);
}

TEST_F(MenuResourcesTest, TheFirstSystemMenuOfAClassicListIsTheFirstOfTheTrailingOnes)
{
    // The result is a byte offset into the list, with 0 for none; the first record is at kRecord,
    // so 0 is free for this. A system menu counts only if no ordinary menu follows it: in { 1,
    // system, 2, help, system } the run starts at record 4, not 2.
    constexpr MenuID kSystem = -20000, kOtherSystem = -17000;
    constexpr size_t kRecord = sizeof(MenuRec);
    const struct {
        std::vector<MenuID> ids;
        size_t first;
        bool reported;
    } cases[] = {
        { {}, 0, false },
        { { 1, 2 }, 0, false },
        { { kSystem, 1 }, 0, false },
        { { 1, kSystem, 2 }, 0, false },
        { { kSystem, kOtherSystem }, kRecord, false },
        { { 1, kSystem, 2, kHelpMenuID, kSystem }, 4 * kRecord, false },
        { { 1, kSystem, kHelpMenuID }, 2 * kRecord, true },
    };
    for (const auto& c : cases) {
        // A classic list of the bar's section and an empty hierarchical one.
        Owned<Handle, DisposeHandle> list(NewHandleClear(static_cast<Size>((c.ids.size() + 2) * kRecord)));
        ASSERT_NE(list.Get(), nullptr);
        // Offset of the last record from the start of the list: 2 menus give 2 * kRecord, an empty
        // list gives 0.
        const auto lastMenu = static_cast<UInt16>(c.ids.size() * kRecord);
        std::memcpy(*list.Get(), &lastMenu, sizeof(lastMenu));
        for (size_t index = 0; index < c.ids.size(); ++index) {
            const MenuRef menu = Make("a", c.ids[index]);
            std::memcpy(*list.Get() + (index + 1) * kRecord + offsetof(MenuRec, menuH), &menu, sizeof(menu));
        }
        const ReportLog reports;
        EXPECT_EQ(FindMBarFirstSystemMenuIndex(list.Get()), c.first) << c.ids.size();
        EXPECT_EQ(!reports.Reports().empty(), c.reported) << c.ids.size();
    }
    EXPECT_EQ(FindMBarFirstSystemMenuIndex(nullptr), 0u);
}

TEST_F(MenuResourcesTest, TitleThatOnlyLooksLikeAnIconIsText)
{
    // Five characters that start with byte 1, the shape of a title that carries an icon. Coming
    // from a resource, they have to stay text.
    const std::string title = "\x01\x12\x34\x56\x78";
    Open({ { 'MENU', MenuResource(title) } });
    const MenuRef menu = Load();
    ASSERT_NE(menu, nullptr);
    // Both outputs start with values that look like an icon, so the test notices if the call
    // leaves either of them unwritten.
    UInt32 type = kMenuIconSuiteType;
    void* icon = &type;
    EXPECT_EQ(GetMenuTitleIcon(menu, &type, &icon), noErr);
    EXPECT_EQ(std::pair(type, icon), std::pair(UInt32 { kMenuNoIcon }, static_cast<void*>(nullptr)));
    Ref<KyStringRef> text;
    ASSERT_EQ(CopyMenuTitleAsKyString(menu, text.Out()), noErr);
    EXPECT_EQ(KyStringGetLength(text), KyIndex(title.size()));
}

TEST_F(MenuResourcesTest, SavedBarRestoresOrderSubmenusAndReferences)
{
    // The saved order is file, edit. The bar is then rebuilt as edit, file without the submenu, so
    // that both the order and the submenu seen later can come only from the saved bar.
    const MenuRef file = Make("a", 1), edit = Make("b", 2), submenu = Make("s", 3);
    InsertMenu(file, 0);
    InsertMenu(edit, 0);
    InsertMenu(submenu, kInsertHierarchicalMenu);
    // Two at this point, the test's and the bar's. The saved copy makes it three, and replacing
    // the installed bar must leave it at three.
    const ItemCount references = GetMenuRetainCount(file);
    Owned<MenuBarHandle, DisposeMenuBar> saved(GetMenuBar());
    ASSERT_NE(saved.Get(), nullptr);
    ClearMenuBar();
    InsertMenu(edit, 0);
    InsertMenu(file, 0);
    SetMenuBar(saved);
    EXPECT_EQ(GetMenuHandle(3), submenu);
    Rect fileTitle {}, editTitle {};
    _GetMenuTitleBounds(nullptr, file, &fileTitle);
    _GetMenuTitleBounds(nullptr, edit, &editTitle);
    EXPECT_LT(fileTitle.left, editTitle.left);
    EXPECT_EQ(GetMenuRetainCount(file), references + 1);
    saved.Reset();
    EXPECT_EQ(GetMenuRetainCount(file), references);
    ClearMenuBar();
    EXPECT_EQ(GetMenuRetainCount(file), 1u);
}

TEST_F(MenuResourcesTest, ADuplicateBarHoldsItsOwnReferencesAndDisposingOneLeavesTheSystemMenusTheirs)
{
    const MenuRef file = Make("a", 1), system = Make("s", -20000), after = Make("b", 2);
    // Three menus of the bar and no submenus: the headers and the records are slots of one size.
    constexpr size_t kSlots = 1 + 3 + 1;
    // Filled by hand, so it holds no references to its menus. Disposing of it with DisposeMenuBar
    // would release references it never took.
    const Owned<Handle, DisposeHandle> list(NewHandleClear(Size(kSlots * sizeof(MenuRec))));
    auto* const slots = reinterpret_cast<MenuRec*>(*list.Get());
    reinterpret_cast<MenuListHeader*>(&slots[0])->lastMenu = UInt16(3 * sizeof(MenuRec));
    slots[1].menuH = file;
    slots[2].menuH = system;
    slots[3].menuH = after;

    const ItemCount references = GetMenuRetainCount(file);
    MenuBarHandle copy = nullptr;
    ASSERT_EQ(DuplicateMenuBar(list.Get(), &copy), noErr);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, list.Get());
    for (const MenuRef menu : { file, system, after })
        EXPECT_EQ(GetMenuRetainCount(menu), references + 1);
    EXPECT_EQ(DisposeMenuBar(copy), noErr);
    EXPECT_EQ(GetMenuRetainCount(file), references);
    // The copy gave back its reference to the menu before the first system menu and left the
    // others, including the ordinary menu after it. The test releases those two itself to even out
    // the counts.
    for (const MenuRef menu : { system, after }) {
        EXPECT_EQ(GetMenuRetainCount(menu), references + 1) << "from the first system menu on, the system's to keep";
        ReleaseMenu(menu);
    }

    const ReportLog log;
    EXPECT_EQ(DuplicateMenuBar(nullptr, &copy), paramErr);
    EXPECT_EQ(DisposeMenuBar(nullptr), paramErr);
}

TEST_F(MenuResourcesTest, ABarWithAnEntryThatIsNoMenuIsRefusedWholeAndTheBarStaysAsItWas)
{
    const MenuRef file = Make("a", 1), edit = Make("b", 2), view = Make("c", 3);
    InsertMenu(file, 0);
    InsertMenu(edit, 0);
    Owned<MenuBarHandle, DisposeMenuBar> saved(GetMenuBar());
    ASSERT_NE(saved.Get(), nullptr);
    ClearMenuBar();
    InsertMenu(view, 0);
    // The second entry of the saved bar names no menu.
    Ptr second = *saved.Get() + 2 * sizeof(MenuRec) + offsetof(MenuRec, menuH);
    const MenuRef noMenu = reinterpret_cast<MenuRef>(second);
    std::memcpy(second, &noMenu, sizeof(noMenu));
    {
        const ReportLog reports;
        SetMenuBar(saved);
        EXPECT_TRUE(reports.HasLabel("exception_SetMenuBar_InvalidMenu"));
    }
    // File comes before the bad entry, so its absence shows that the list is checked as a whole
    // before anything of it is installed.
    EXPECT_EQ(GetMenuHandle(1), nullptr);
    EXPECT_EQ(GetMenuHandle(3), view);
    EXPECT_EQ(GetMenuRetainCount(file), 2u) << "the saved bar's reference and the test's";
    // Puts back the menu the saved bar holds a reference to, so that disposing of the bar releases
    // edit and does not meet the bad entry.
    std::memcpy(second, &edit, sizeof(edit));
}

// A later menu of an ID replaces the earlier in the hierarchical list, and the list lets go of the one it replaced, so
// that nothing is left holding it.
TEST_F(MenuResourcesTest, ASavedBarWithTwoSubmenusOfOneIdInstallsTheSecondAndKeepsNoReferenceToTheFirst)
{
    constexpr MenuID kSharedID = 400;
    const MenuRef first = Make("a", kSharedID), second = Make("b", kSharedID);
    const ItemCount firstBefore = GetMenuRetainCount(first), secondBefore = GetMenuRetainCount(second);
    // Slots: the bar's header, no menus, the hierarchical header, and the two submenus.
    const Owned<Handle, DisposeHandle> bar(NewHandleClear(Size(4 * sizeof(MenuRec))));
    ASSERT_NE(bar.Get(), nullptr);
    // The offset counts from the hierarchical header, not from the start of the list: two submenus
    // give 2 * sizeof(MenuRec). The bar's own header stays zero, which means no menus.
    const HMenuListHeader header { UInt16(2 * sizeof(MenuRec)), nullptr };
    const HMenuRec entries[] = { { first, 0 }, { second, 0 } };
    std::memcpy(*bar.Get() + sizeof(MenuRec), &header, sizeof(header));
    // HMenuRec entries are placed at steps of MenuRec, as all slots of the list have that size.
    for (size_t index = 0; index < std::size(entries); ++index)
        std::memcpy(*bar.Get() + (2 + index) * sizeof(MenuRec), &entries[index], sizeof(HMenuRec));

    SetMenuBar(bar.Get());
    EXPECT_EQ(GetMenuHandle(kSharedID), second);
    // The handmade bar holds no references, so the counts show just what SetMenuBar took: nothing
    // for the replaced menu, one for the installed one.
    EXPECT_EQ(GetMenuRetainCount(first), firstBefore);
    EXPECT_EQ(GetMenuRetainCount(second), secondBefore + 1);
    ClearMenuBar();
    EXPECT_EQ(GetMenuRetainCount(first), firstBefore);
    EXPECT_EQ(GetMenuRetainCount(second), secondBefore);
}

TEST_F(MenuResourcesTest, NamedResourcesBecomeSortedItemsOfTheirScriptOnce)
{
    constexpr ResType kSound = 'snd ';
    // From 0x4000 on, every 512 IDs belong to the next script: 0x4000 + 511 is still script 1 and
    // 0x4000 + 512 is the first ID of script 2. IDs below 0x4000 are Roman.
    constexpr ResID kFirstScriptOneID = 0x4000;
    static const char kData[] = "x";
    const auto entry = [](ResID inID, const char* inName) {
        return RMResourceEntry { kSound, inID, inName, kData, sizeof kData };
    };
    // "\x8E" is an e with an acute accent: it sorts among the e's, not after every plain name.
    OpenEntries(
        { entry(128, "fig"), entry(129, ".hidden"), entry(130, "%secret"), entry(131, nullptr), entry(132, "dog"),
            entry(133,
                "\x8E"
                "clair"),
            entry(kFirstScriptOneID, "ichi"), entry(kFirstScriptOneID + 511, "ni"),
            entry(kFirstScriptOneID + 512, "san") });
    // A second file repeats "dog", which must give one item, and adds "acorn", which has to be
    // sorted in among the names of the first file.
    OpenEntries({ entry(200, "dog"), entry(201, "acorn") });
    // Names that start with "." or "%" and resources without a name are left out. The literal is
    // split after "\x8E" because the "c" that follows is a hexadecimal digit and would become part
    // of the escape.
    const Texts roman { "acorn", "dog",
        "\x8E"
        "clair",
        "fig" };

    const MenuRef all = Make("first");
    AppendResMenu(all, kSound);
    Texts expected { "first" };
    expected.insert(expected.end(), roman.begin(), roman.end());
    // Scripts follow one another in the order of their numbers, each sorted on its own.
    for (const char* name : { "ichi", "ni", "san" })
        expected.push_back(name);
    EXPECT_EQ(Shown(all), expected);

    const struct {
        SInt16 filter;
        Texts items;
    } filters[] = { { smRoman, roman }, { 1, { "ichi", "ni" } }, { 2, { "san" } }, { 3, {} } };
    for (const auto& c : filters) {
        const MenuRef menu = Make("");
        InsertIntlResMenu(menu, kSound, 0, c.filter);
        EXPECT_EQ(Shown(menu), c.items) << c.filter;
    }

    const MenuRef placed = Make("a;b");
    // A negative position inserts before the first item, and one past the end, as 500 below,
    // appends. Before the second call the last item is "b", so finding "san" there proves the
    // append.
    InsertResMenu(placed, kSound, -4);
    EXPECT_EQ(Shown(placed).front(), "acorn");
    InsertResMenu(placed, kSound, 500);
    EXPECT_EQ(Shown(placed).back(), "san");
    const MenuRef drivers = Make("a");
    AppendResMenu(drivers, 'DRVR');
    EXPECT_EQ(CountMenuItems(drivers), 1);
}

// Memory that runs short while the names are gathered stops the gathering: the names gathered so far become items,
// and resource loading is on again as it was.
TEST_F(MenuResourcesTest, ANamedResourceMenuThatMemoryCutsShortKeepsWhatItGatheredAndLoadsResourcesAgain)
{
    constexpr ResType kSound = 'snd ';
    static const char kData[] = "x";
    const auto entry = [](ResID inID, const char* inName) {
        return RMResourceEntry { kSound, inID, inName, kData, sizeof kData };
    };
    OpenEntries({ entry(128, "fig"), entry(129, "dog"), entry(130, "acorn"), entry(131, "bee") });
    // Must stay in sorted order, because std::ranges::includes below requires it of both ranges.
    const Texts whole { "acorn", "bee", "dog", "fig" };
    FailingAllocations::LoadTheUnwinder();
    bool someWereKept = false;
    SweepFailingAllocations(
        "a menu of named resources", 1 << 10,
        [&](FailingRun& ioRun) {
            const MenuRef menu = Make("");
            // Allocations can fail during the insertion alone; making the menu and reading its
            // items back stay outside.
            ioRun.During([&] { InsertResMenu(menu, kSound, 0); });
            EXPECT_TRUE(LMGetResLoad()) << ioRun.Allowed() << " allowed";
            const Texts shown = Shown(menu);
            EXPECT_TRUE(std::ranges::is_sorted(shown)) << ioRun.Allowed() << " allowed";
            EXPECT_TRUE(std::ranges::includes(whole, shown)) << ioRun.Allowed() << " allowed";
            // Without this check the test would also pass if each shortage left the menu empty. At
            // least one run has to end with one to three of the four names.
            someWereKept = someWereKept || (!shown.empty() && shown.size() < whole.size());
        },
        FailingAllocations::Failures::kOne);
    EXPECT_TRUE(someWereKept) << "a shortage in the middle of the gathering keeps the names before it";
}

TEST_F(MenuResourcesTest, FontFamiliesBecomeItemsInTheirScriptsEncoding)
{
    const MenuRef all = Make("");
    InsertFontResMenu(all, 0, kResMenuAllScripts);
    const Texts families = Shown(all);
    ASSERT_FALSE(families.empty());
    // The order ignores case, unlike the plain comparison that would put all capital letters
    // first.
    EXPECT_TRUE(std::ranges::is_sorted(families,
        [](const std::string& inA, const std::string& inB) { return strcasecmp(inA.c_str(), inB.c_str()) < 0; }));
    for (MenuItemIndex item = 1; item <= CountMenuItems(all); ++item)
        EXPECT_EQ(Read(GetMenuItemTextEncoding, all, item), TextEncoding { kTextEncodingKivRoman }) << item;
    // None of the families counts as Japanese, so the filter for that script leaves the menu
    // empty.
    const MenuRef japanese = Make("");
    InsertFontResMenu(japanese, 0, smJapanese);
    EXPECT_EQ(CountMenuItems(japanese), 0);
}

}
