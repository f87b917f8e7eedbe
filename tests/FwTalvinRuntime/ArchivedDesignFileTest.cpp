// Design files in their archived form: each object is asked for by name and must be of the kind asked for.

#include "DesignFileFixture.h"
#include "Support/Growth.h"

using ArchivedDesignFileTest = DesignFileFixture;

namespace {

/// Writes a keyed archive of the objects, under their keys, as a design file's "objects.afw".
void WriteArchive(const std::string& inFolder, std::initializer_list<std::pair<KyStringRef, KyTypeRef>> inObjects)
{
    Ref<PxArchiveRef> archive;
    // A failed assertion leaves only this helper. The caller runs on, and without a file its own
    // assertion on opening the design file stops it.
    ASSERT_EQ(PxArchiveCreateForEncoding(archive.Out()), noErr);
    for (const auto& [key, object] : inObjects)
        ASSERT_EQ(PxArchiveEncodeKyType(archive, key, object), noErr);
    Ref<KyDataRef> data;
    ASSERT_EQ(PxArchiveCopyEncodedData(archive, data.Out()), noErr);
    std::filesystem::create_directories(inFolder);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a caller opens it.
    std::ofstream(inFolder + "/objects.afw", std::ios::binary)
        .write(reinterpret_cast<const char*>(KyDataGetBytePtr(data)), KyDataGetLength(data));
}

}

// The archive holds a window, a menu and a string. Each creating call is given the two keys whose
// objects are of another kind, and then its own.
TEST_F(ArchivedDesignFileTest, AnObjectOfAnotherKindThanTheOneAskedForIsRefusedAndReleased)
{
    constexpr Rect kBounds { 100, 100, 200, 300 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &kBounds, &window), noErr);
    // The flag must be cleared before the archive is written, as the window is to be encoded like
    // the other objects.
    PxObjectSetArchivingIgnored(reinterpret_cast<PxObjectRef>(window), false);
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(1, 0, &menu), noErr);
    const std::string folder = TestFolder() + "/Archived.brev";
    WriteArchive(folder, { { KYSTR("win"), window }, { KYSTR("menu"), menu }, { KYSTR("str"), KYSTR("text") } });
    // The originals go once the file is written, so what is created below comes from the archive
    // alone.
    DisposeWindow(window);
    KyRelease(menu);

    const auto url = Adopted(KyURLCreateWithFileSystemPath(nullptr, MakeString(folder), kKyURLPOSIXPathStyle, true));
    FwBrevRef brev = nullptr;
    ASSERT_EQ(CreateBrevReferenceFromURLInSimulator(url, &brev, false), noErr);
    for (const KyStringRef name : { KYSTR("win"), KYSTR("str") }) {
        // The pointer starts as a value that is not null, which proves that the refusing call
        // itself sets it to null.
        MenuRef wrong = reinterpret_cast<MenuRef>(1);
        EXPECT_EQ(CreateMenuFromBrev(brev, name, &wrong), kFwRuntimeWrongObjectTypeErr) << ToStdString(name);
        EXPECT_EQ(wrong, nullptr);
    }
    for (const KyStringRef name : { KYSTR("menu"), KYSTR("str") }) {
        // The head of the window list is noted before the call; if a refused call left a new
        // window at the front, the comparison below would differ.
        const WindowRef before = GetWindowList();
        WindowRef wrong = reinterpret_cast<WindowRef>(1);
        EXPECT_EQ(CreateWindowFromBrev(brev, name, &wrong), kFwRuntimeWrongObjectTypeErr) << ToStdString(name);
        EXPECT_EQ(wrong, nullptr);
        EXPECT_EQ(GetWindowList(), before);
    }

    // The right kinds are asked for last, from the same reference, to show that the refusals did
    // not spoil it for later calls.
    MenuRef decodedMenu = nullptr;
    EXPECT_EQ(CreateMenuFromBrev(brev, KYSTR("menu"), &decodedMenu), noErr);
    EXPECT_TRUE(IsValidMenu(decodedMenu));
    KyRelease(decodedMenu);
    WindowRef decodedWindow = nullptr;
    EXPECT_EQ(CreateWindowFromBrev(brev, KYSTR("win"), &decodedWindow), noErr);
    EXPECT_TRUE(IsValidWindowPtr(decodedWindow));
    // A failed decode has already been reported; the test keeps DisposeWindow from being called on
    // a window that is not valid.
    if (IsValidWindowPtr(decodedWindow))
        DisposeWindow(decodedWindow);
    DisposeBrevReference(brev);
}

// Both files are written before anything is measured, so the growth covers opening and decoding
// but not the building of the menus.
TEST_F(ArchivedDesignFileTest, TenTimesTheItemsOfAnArchivedMenuCostAtMostTheirShareOfTimeAndMemory)
{
    constexpr UInt16 kItems = 200;
    constexpr int kRuns = 3;
    // A file of one archived menu of that many items.
    const auto archived = [](UInt16 inItems) {
        // This lambda returns a value, and the fatal assertions of the test library work only in
        // functions that return nothing, hence EXPECT here.
        MenuRef menu = nullptr;
        EXPECT_EQ(CreateNewMenu(1, 0, &menu), noErr);
        for (UInt16 item = 0; item < inItems; ++item)
            AppendMenuItemTextWithKyString(menu, KYSTR("An item of the menu"), 0, item, nullptr);
        // The number of items is part of the folder's name, so the larger file does not overwrite
        // the smaller one.
        const std::string folder = TestFolder() + "/Menu" + std::to_string(inItems) + ".brev";
        WriteArchive(folder, { { KYSTR("menu"), menu } });
        KyRelease(menu);
        return Adopted(KyURLCreateWithFileSystemPath(nullptr, MakeString(folder), kKyURLPOSIXPathStyle, true));
    };
    // Each run opens the file and decodes the menu.
    const auto decode = [](KyURLRef inFile, UInt16 inItems) {
        // The file reference is captured as a bare pointer, so the owner of the URL must outlive
        // the runs. The variables few and many below do.
        return [inFile, inItems] {
            FwBrevRef brev = nullptr;
            ASSERT_EQ(CreateBrevReferenceFromURLInSimulator(inFile, &brev, false), noErr);
            // The owner disposes of the reference on every way out, including the early return of
            // a failed assertion.
            const Owned<FwBrevRef, DisposeBrevReference> file(brev);
            MenuRef menu = nullptr;
            ASSERT_EQ(CreateMenuFromBrev(brev, KYSTR("menu"), &menu), noErr);
            // Without the count, a decode that dropped items would pass as a fast one.
            ASSERT_EQ(CountMenuItems(menu), inItems);
            KyRelease(menu);
        };
    };
    const auto few = archived(kItems), many = archived(kItems * kTenTimes);
    ExpectLinearGrowth(GrowthOf<kRuns>(decode(few, kItems), decode(many, kItems * kTenTimes)), "an archived menu");
}

// Three names are tried: the archived root menu, a string of the wrong kind and a name that the
// archive lacks. The current menu bar must stay as it was in all three cases.
TEST_F(ArchivedDesignFileTest, AMenuBarIsBuiltAsideAndTheCurrentBarStays)
{
    constexpr MenuID kFileMenu = 300;
    MenuRef root = nullptr, file = nullptr;
    ASSERT_EQ(CreateNewMenu(1, 0, &root), noErr);
    ASSERT_EQ(CreateNewMenu(kFileMenu, 0, &file), noErr);
    SetMenuTitleWithKyString(file, KYSTR("File"));
    AppendMenuItemTextWithKyString(root, KYSTR("File"), 0, 0, nullptr);
    // Menu items are numbered from 1, so this hangs the File menu on the item just appended.
    SetMenuItemHierarchicalMenu(root, 1, file);
    const std::string folder = TestFolder() + "/Bar.brev";
    WriteArchive(folder, { { KYSTR("bar"), root }, { KYSTR("str"), KYSTR("text") } });
    // Both menus are released before the file is read, leaving the test no menu 300 of its own
    // when it looks for one below.
    KyRelease(file);
    KyRelease(root);

    const auto url = Adopted(KyURLCreateWithFileSystemPath(nullptr, MakeString(folder), kKyURLPOSIXPathStyle, true));
    FwBrevRef brev = nullptr;
    ASSERT_EQ(CreateBrevReferenceFromURLInSimulator(url, &brev, false), noErr);
    // The count before the loop is the measure for every round, so a menu added by an earlier name
    // would show in the later ones too.
    const UInt16 menus = CountMenuItems(GetRootMenu());
    for (const KyStringRef name : { KYSTR("bar"), KYSTR("str"), KYSTR("none") }) {
        MenuBarHandle bar = nullptr;
        const OSStatus status = CreateMenuBarFromBrev(brev, name, &bar);
        EXPECT_EQ(CountMenuItems(GetRootMenu()), menus) << ToStdString(name);
        // The lookup by ID must find nothing even while the new bar exists, since its menus are
        // not to be put into the current menu list.
        EXPECT_EQ(GetMenuHandle(kFileMenu), nullptr) << ToStdString(name);
        // The two comparisons together say that a bar is returned exactly on success, and that
        // only the name bar succeeds.
        EXPECT_EQ(status == noErr, bar != nullptr) << ToStdString(name) << " " << status;
        EXPECT_EQ(status == noErr, KyEqual(name, KYSTR("bar")) != 0) << ToStdString(name) << " " << status;
        if (bar != nullptr)
            DisposeMenuBar(bar);
    }
    DisposeBrevReference(brev);
}
