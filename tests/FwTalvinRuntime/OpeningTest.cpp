// Opening a design file in its archived or its XML form, and installing a menu bar from it.

#include "DesignFileFixture.h"
#include "ToolboxUtils/Runtime/Runtime.h"

using OpeningTest = DesignFileFixture;

namespace {

// The table holds name and object in turn, so its count of 1 means one pair: the string "W" and
// the window that follows it.
const std::string kWindowOnly = R"(<dictionary name="nameTable" count="1"><string>W</string>
    <object class="FwTalvinWindow"/></dictionary>)";

// Wraps the given keys in the XML header and root object, which makes the text a complete
// objects.xfw.
std::string FileOf(const std::string& inKeys)
{
    return R"(<?xml version="1.0" standalone="yes"?><object class="BzFwObjectData">)" + inKeys + "</object>";
}

// Creates the folder before making its URL, so that a test can write files into it straight away.
// A folder that already exists is no error, and its old contents stay.
Ref<KyURLRef> FolderURL(const std::string& inFolder)
{
    std::filesystem::create_directories(inFolder);
    return Adopted(KyURLCreateWithFileSystemPath(nullptr, MakeString(inFolder), kKyURLPOSIXPathStyle, true));
}

/// The ids of the menus that the bar's root menu holds, in order.
std::vector<MenuID> BarMenuIDs()
{
    std::vector<MenuID> ids;
    const MenuRef root = GetRootMenu();
    // Menu items count from 1. An item without a submenu is skipped, so the result can be shorter
    // than the root menu.
    for (MenuItemIndex item = 1; item <= CountMenuItems(root); ++item) {
        MenuRef menu = nullptr;
        if (GetMenuItemHierarchicalMenu(root, item, &menu) == noErr && menu != nullptr)
            ids.push_back(GetMenuID(menu));
    }
    return ids;
}

}

TEST_F(OpeningTest, AnUnreadableArchiveGivesWayToTheXMLFileAndAMissingOneIsRefused)
{
    const std::string both = TestFolder() + "/Both.brev";
    const auto bothURL = FolderURL(both);
    // The archive is present but cannot be read, so the window built below can come only from the
    // XML file beside it.
    std::ofstream(both + "/objects.afw") << "not a keyed archive";
    std::ofstream(both + "/objects.xfw") << FileOf(kWindowOnly);
    Owned<FwBrevRef, DisposeBrevReference> brev;
    ASSERT_EQ(CreateBrevReferenceFromURLInSimulator(bothURL, brev.Out(), false), noErr);
    WindowRef window = nullptr;
    ASSERT_EQ(CreateWindowFromBrev(brev, KYSTR("W"), &window), noErr);
    EXPECT_TRUE(IsValidWindowPtr(window));
    DisposeWindow(window);

    // A marker that is compared but never dereferenced. It tells an output left alone from one set
    // to null: the bundle call must keep the marker, while the URL call must replace it with null.
    const auto untouched = reinterpret_cast<FwBrevRef>(1);
    FwBrevRef none = untouched;
    EXPECT_EQ(CreateBrevReferenceWithKyBundle(PlexkitGetBundle(), KYSTR("NoSuchDesignFile"), &none),
        kFwRuntimeBrevFileMissingErr);
    EXPECT_EQ(none, untouched);
    EXPECT_EQ(CreateBrevReferenceFromURLInSimulator(nullptr, &none, false), kFwRuntimeBrevFileMissingErr);
    EXPECT_EQ(none, nullptr);
}

TEST_F(OpeningTest, AFolderWithoutObjectsFailsEachLoadUntilItsFileIsThere)
{
    const std::string empty = TestFolder() + "/Empty.brev";
    // A run before this one in the process left its file.
    std::filesystem::remove_all(empty);
    Owned<FwBrevRef, DisposeBrevReference> brev;
    // Opening succeeds although the folder is empty, because the objects are looked for when
    // something is built from the reference.
    ASSERT_EQ(CreateBrevReferenceFromURLInSimulator(FolderURL(empty), brev.Out(), false), noErr);
    // Starts as a non-null marker, so that the null below proves that the failed build cleared it.
    WindowRef window = reinterpret_cast<WindowRef>(1);
    EXPECT_NE(CreateWindowFromBrev(brev, KYSTR("W"), &window), noErr);
    EXPECT_EQ(window, nullptr);

    // The same reference is used again without being reopened, which shows that the earlier
    // failure was not remembered.
    std::ofstream(empty + "/objects.xfw") << FileOf(kWindowOnly);
    ASSERT_EQ(CreateWindowFromBrev(brev, KYSTR("W"), &window), noErr);
    EXPECT_TRUE(IsValidWindowPtr(window));
    DisposeWindow(window);
}

TEST_F(OpeningTest, SettingTheBarInstallsTheTopMenusSubmenusInOrderAndRefusesOtherObjects)
{
    // Three items cover the cases: an enabled submenu 307, an item with no submenu, and a disabled
    // item with submenu 308. The window "W" serves as the object of the wrong type.
    const FwBrevRef brev = Open(R"(<string>Bar</string><object class="FwTalvinMenu"><array name="items" count="3">
        <object class="FwTalvinMenuItem"><object name="submenu" class="FwTalvinMenu">
          <int name="menuID">307</int><string name="title">File</string></object></object>
        <object class="FwTalvinMenuItem"><string name="title">No submenu</string></object>
        <object class="FwTalvinMenuItem"><boolean name="disabled">true</boolean>
          <object name="submenu" class="FwTalvinMenu"><int name="menuID">308</int></object></object>
      </array></object>
      <string>W</string><object class="FwTalvinWindow"/>)");
    // The menu bar belongs to the whole process, so the present one is kept here and put back at
    // the end.
    const Owned<MenuBarHandle, DisposeMenuBar> saved(GetMenuBar());

    const std::vector<MenuID> before = BarMenuIDs();
    EXPECT_EQ(SetMenuBarFromBrev(brev, KYSTR("W")), kFwRuntimeWrongObjectTypeErr);
    EXPECT_EQ(SetMenuBarFromBrev(brev, KYSTR("None")), kFwRuntimeObjectNotFoundErr);
    EXPECT_EQ(BarMenuIDs(), before) << "a refused object leaves the bar as it was";

    ASSERT_EQ(SetMenuBarFromBrev(brev, KYSTR("Bar")), noErr);
    // The middle item has no submenu and so adds no menu: three items give two ids.
    EXPECT_EQ(BarMenuIDs(), (std::vector<MenuID> { 307, 308 }));
    // Item 0 stands for the menu as a whole. The disabled item in the file must disable all of
    // menu 308, not one of its items.
    EXPECT_TRUE(IsMenuItemEnabled(GetMenuHandle(307), 0));
    EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(308), 0));
    SetMenuBar(saved);
}
