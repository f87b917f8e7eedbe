// Clicks on a window's proxy icon and title: dragging the window or the document, and the menu of its path.

#include "FrameTest.h"
#include "Support/TestFolder.h"
#include "Windows/Source/WindowData.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Plays scripted mouse and key input against a document window that stands for a file, and checks
// how tracking, dragging and the path menu answer. The constructor writes the file and keeps its
// reference in fFile; ShowWithProxy attaches it to a shown, unmodified window, where each test
// begins. Calls on fDesk build up a script that Run plays, and a closure given to Run makes a
// blocking toolbox call while the script feeds it. PathItems moves the proxy to a new file in a
// system folder and reads the menu while it is open.
class ProxyClickTest : public FrameTest {
protected:
    ProxyClickTest()
    {
        // kFolder is set by its member initialiser before this body runs. The folder has to come
        // first, since an ofstream creates a file but no directories.
        std::filesystem::create_directories(kFolder);
        // The temporary stream closes at the end of the statement, so the file is on disk when
        // FSPathMakeRef looks for it.
        std::ofstream(kFolder / "draft") << "text";
        FSPathMakeRef(reinterpret_cast<const UInt8*>((kFolder / "draft").c_str()), &fFile, nullptr);
    }

    WindowRef ShowWithProxy()
    {
        const WindowRef window =
            Show(kDocumentWindowClass, kModern | kWindowStandardDocumentAttributes, KYSTR("draft"));
        EXPECT_EQ(PxWindowSetProxyFSRef(window, &fFile), noErr);
        // A modified window refuses to have its document dragged, so the flag is cleared before
        // any test tracks the icon.
        SetWindowModified(window, false);
        fDesk.Run();
        return window;
    }

    // Point holds v before h, and the sum is an int that needs the cast to fit: { 50, 100 } with
    // 40 across gives { 50, 140 }.
    static Point At(Point inPoint, int inAcross) { return { inPoint.v, SInt16(inPoint.h + inAcross) }; }

    static std::string ItemText(MenuRef inMenu, MenuItemIndex inItem)
    {
        KyStringRef text = nullptr;
        CopyMenuItemTextAsKyString(inMenu, inItem, &text);
        char bytes[256] = {};
        KyStringGetCString(text, bytes, sizeof(bytes), kKyStringEncodingUTF8);
        KyRelease(text);
        return bytes;
    }

    /// The items of the menu that a command-click on the title shows for a proxy file in a folder.
    std::vector<std::string> PathItems(WindowRef inWindow, OSType inFolderType, const char* inName)
    {
        FSRef folder {};
        FSCatalogInfo info {};
        FSGetCatalogInfo(&fFile, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr);
        // The desktop is looked up in the user's domain, any other folder on the volume that holds
        // fFile, as each volume can have a Trash of its own.
        const SInt16 domain = inFolderType == kDesktopFolderType ? SInt16 { kUserDomain } : info.volume;
        EXPECT_EQ(FSFindFolder(domain, inFolderType, kCreateFolder, &folder), noErr);
        char path[PATH_MAX] = {};
        FSRefMakePath(&folder, reinterpret_cast<UInt8*>(path), sizeof(path));
        const std::filesystem::path file = std::filesystem::path(path) / inName;
        std::ofstream(file) << "text";
        FSRef proxy {};
        FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &proxy, nullptr);
        EXPECT_EQ(PxWindowSetProxyFSRef(inWindow, &proxy), noErr);
        fDesk.Run();

        std::vector<std::string> items;
        // The closure runs during Run below, while the menu is open, and fills items by reference.
        // A failed ASSERT_EQ leaves only the closure, so items stays empty and the size checks in
        // the calling test stop it.
        fDesk.Hold(kDwSFlagCommand).Press(Middle(inWindow, kWindowTitleTextRgn)).Hold(0).Then([&] {
            ASSERT_EQ(_CountOpenMenus(), 1u);
            const MenuRef menu = _GetIndOpenMenu(0);
            for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item)
                items.push_back(ItemText(menu, item));
        });
        // Escape closes the menu before the button goes up, so that the release chooses no item.
        fDesk.Key(kVirtualKeyEscape).Release().Run();
        return items;
    }

    const std::filesystem::path kFolder = std::filesystem::path(TestFolder()) / "papers";
    FSRef fFile {};
};

TEST_F(ProxyClickTest, AQuickMoveDragsTheWindowAndASlowOneTheDocument)
{
    const WindowRef window = ShowWithProxy();
    const Point icon = Middle(window, kWindowTitleProxyIconRgn);
    const Point across { icon.v, SInt16(icon.h + 2) }, diagonal { SInt16(icon.v + 2), SInt16(icon.h + 2) };
    // Adds the release that ends every script, then makes the call within Run, which has stored
    // the status by the time it returns.
    const auto track = [&](Desk& ioScript) {
        OSStatus status = noErr;
        ioScript.Release().Run([&] { status = TrackWindowProxyDrag(window, icon); });
        return status;
    };
    // The script plays inside the call, from a mouse that rests on the icon.
    const auto press = [&] {
        fDesk.MoveTo(icon).Run();
        // A lambda with a deduced return type would copy the Desk out of a reference; the pointer
        // keeps the script on the fixture's own desk.
        return &fDesk.Press(icon);
    };
    // Two points down and two across at once drag the window, while two points across alone are
    // still a click, which the next line sees as cancelled.
    EXPECT_EQ(track(press()->MoveTo(diagonal)), errUserWantsToDragWindow);
    EXPECT_EQ(track(press()->MoveTo(across)), userCanceledErr);
    // After a rest of 0.2 seconds the move belongs to the document. How that drag ends is left
    // open; it just must not turn into a window drag.
    EXPECT_NE(track(press()->Wait(0.2).MoveTo(diagonal).MoveTo(At(icon, 40))), errUserWantsToDragWindow);
    SetWindowModified(window, true);
    EXPECT_EQ(track(press()->MoveTo(At(icon, 40))), windowWrongStateErr);

    const Rect before = Bounds(window, kWindowStructureRgn);
    // The modified window can still be moved by its icon, here through the ordinary handling of a
    // click instead of a direct call.
    fDesk.Drag(icon, At(icon, 40)).Run();
    EXPECT_EQ(Bounds(window, kWindowStructureRgn).left, before.left + 40);
}

TEST_F(ProxyClickTest, ADragOfTheProxyIsBegunOnlyWithBothOutputsAndEndsWithItsImage)
{
    const WindowRef window = ShowWithProxy();
    DragRef made = nullptr;
    ASSERT_EQ(NewDrag(&made), noErr);
    // A refused BeginWindowProxyDrag sets its drag output to null, so made keeps the reference
    // that DisposeDrag needs.
    DragRef drag = made;
    EXPECT_EQ(BeginWindowProxyDrag(window, &drag, nullptr), paramErr);
    EXPECT_EQ(drag, nullptr) << "a refused drag is none";
    DisposeDrag(made);

    const RgnHandle outline = NewRgn();
    ASSERT_EQ(BeginWindowProxyDrag(window, &drag, outline), noErr);
    ASSERT_NE(drag, nullptr);
    EXPECT_FALSE(EmptyRgn(outline));
    DragActions actions = 0;
    GetDragAllowableActions(drag, &actions);
    EXPECT_EQ(actions,
        DragActions { kDragActionCopy | kDragActionAlias | kDragActionGeneric | kDragActionMove | kDragActionDelete })
        << "the file lies on a volume that may be written";
    EXPECT_EQ(EndWindowProxyDrag(window, drag), noErr);

    // The image went with the first end: a second drag has none to end.
    ASSERT_EQ(NewDrag(&drag), noErr);
    EXPECT_EQ(EndWindowProxyDrag(window, drag), errWindowPropertyNotFound);
    RemoveWindowProxy(window);
    // Both outputs are given this time, so the missing proxy is the sole reason to refuse.
    EXPECT_EQ(BeginWindowProxyDrag(window, &drag, outline), errWindowDoesNotHaveProxy);
    EXPECT_EQ(drag, nullptr);
    DisposeRgn(outline);
}

TEST_F(ProxyClickTest, ACommandClickOnTheTitleListsThePath)
{
    const WindowRef window = ShowWithProxy();
    const Point title = Middle(window, kWindowTitleTextRgn);
    std::vector<std::string> items;
    fDesk.Hold(kDwSFlagCommand).Press(title).Hold(0).Then([&] {
        ASSERT_EQ(_CountOpenMenus(), 1u);
        const MenuRef menu = _GetIndOpenMenu(0);
        for (MenuItemIndex item = 1; item <= CountMenuItems(menu); ++item)
            items.push_back(ItemText(menu, item));
    });
    fDesk.Key(kVirtualKeyEscape).Release().Run();
    // The file, its folder and at least one folder above that, since "papers" lies inside the test
    // folder.
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0], "draft");
    EXPECT_EQ(items[1], "papers");
    EXPECT_EQ(_CountOpenMenus(), 0u);

    const Rect before = Bounds(window, kWindowStructureRgn);
    // Without the command key the same spot on the title drags the window.
    fDesk.Drag(title, At(title, 30)).Run();
    EXPECT_EQ(Bounds(window, kWindowStructureRgn).left, before.left + 30);
}

TEST_F(ProxyClickTest, ADismissedPathMenuAnswersCancelledWithResultZeroUnderAMenuIdThatNoMenuHas)
{
    const WindowRef window = ShowWithProxy();
    // A Pascal string: the octal escape is the length byte, 1, and ends after three digits, so the
    // letter is the text.
    const MenuRef first = NewMenu(1024, reinterpret_cast<ConstStr255Param>("\001a"));
    const MenuRef second = NewMenu(1025, reinterpret_cast<ConstStr255Param>("\001b"));
    InsertMenu(first, 0);
    InsertMenu(second, 0);

    // Static, because the callback must convert to a plain function pointer and so cannot capture.
    static MenuID shown = 0;
    const auto dismiss = [](EventLoopTimerRef, void*) {
        const MenuRef menu = _GetIndOpenMenu(0);
        ASSERT_NE(menu, nullptr);
        shown = GetMenuID(menu);
        CancelMenuTracking(menu, true, 0);
    };
    EventLoopTimerRef timer = nullptr;
    // WindowPathSelect does not return while its menu is open, so the timer is installed first.
    // With an interval of 0 it fires once, from inside the tracking.
    ASSERT_EQ(InstallEventLoopTimer(GetMainEventLoop(), 0.05, 0, dismiss, nullptr, &timer), noErr);
    // Starts at a value other than 0, so that the 0 below shows that the call wrote it.
    SInt32 result = 77;
    EXPECT_EQ(WindowPathSelect(window, nullptr, &result), userCanceledErr);
    EXPECT_EQ(result, 0);
    // 1024 and 1025 are taken by the two inserted menus, which leaves 1026 as the next number.
    EXPECT_EQ(shown, 1026);
    RemoveEventLoopTimer(timer);
    for (const MenuRef menu : { first, second }) {
        // Each menu leaves the menu bar by its ID before it is disposed of, so the bar never lists
        // a dead menu.
        DeleteMenu(GetMenuID(menu));
        DisposeMenu(menu);
    }
}

TEST_F(ProxyClickTest, ThePathGoesOnPastTheDesktopAndEndsAtTheTrash)
{
    const WindowRef window = ShowWithProxy();
    const std::vector<std::string> onDesktop = PathItems(window, kDesktopFolderType, "note");
    ASSERT_GE(onDesktop.size(), 3u) << "the desktop's own folders follow it";
    EXPECT_EQ(onDesktop[0], "note");
    EXPECT_EQ(onDesktop[1], "Desktop");

    const std::vector<std::string> inTrash = PathItems(window, kTrashFolderType, "junk");
    // Just the file and the Trash: unlike the desktop's path, this one has nothing further.
    ASSERT_EQ(inTrash.size(), 2u);
    EXPECT_EQ(inTrash[0], "junk");
}

TEST_F(ProxyClickTest, TheProxyOfAWindowWaitingForItsSheetIsFoundAsTheTitleBarAndTheMenuBarHidesWhatLiesBelow)
{
    const WindowRef window = ShowWithProxy();
    const Point icon = Middle(window, kWindowTitleProxyIconRgn);
    const Rect structure = Bounds(window, kWindowStructureRgn);
    // _FindWindowPartHit takes a point from the structure's corner, FindWindow a global one: an
    // icon at { 110, 250 } in a structure that begins at { 100, 200 } is { 10, 50 }.
    const Point inWindow { static_cast<SInt16>(icon.v - structure.top), static_cast<SInt16>(icon.h - structure.left) };
    const auto parts = [&] {
        WindowRef found = nullptr;
        WindowPartCode hit = inDesk;
        EXPECT_EQ(_FindWindowPartHit(window, inWindow, &hit), noErr);
        const WindowPartCode part = FindWindow(icon, &found);
        EXPECT_EQ(found, window);
        return std::pair(part, hit);
    };
    EXPECT_EQ(parts(), std::pair(WindowPartCode { inProxyIcon }, WindowPartCode { inProxyIcon }));

    WindowRef sheet = nullptr;
    const Rect sheetBounds { 0, 0, 60, 120 };
    ASSERT_EQ(CreateNewWindow(kSheetWindowClass, kWindowNoAttributes, &sheetBounds, &sheet), noErr);
    ASSERT_EQ(ShowSheetWindow(sheet, window), noErr);
    fDesk.Run();
    EXPECT_EQ(parts(), std::pair(WindowPartCode { inDrag }, WindowPartCode { inDrag }));
    HideSheetWindow(sheet);
    DisposeWindow(sheet);

    // MoveWindow places the content, so a top of 0 puts the title bar above the screen's edge and
    // the content's first rows under the menu bar.
    MoveWindow(window, structure.left, 0, false);
    fDesk.Run();
    const Point bar { static_cast<SInt16>(GetMBarHeight() / 2), icon.h };
    WindowRef found = window;
    EXPECT_EQ(FindWindow(bar, &found), inMenuBar);
    EXPECT_EQ(found, nullptr);
}

TEST_F(ProxyClickTest, AProxyIconWithoutAFileIsDraggedOnlyFromAnExistingDragAndEvenWhileModified)
{
    const WindowRef window = ShowWithProxy();
    IconRef folderIcon = nullptr;
    ASSERT_EQ(GetIconRef(kOnSystemDisk, kSystemIconsCreator, kGenericFolderIcon, &folderIcon), noErr);
    RemoveWindowProxy(window);
    ASSERT_EQ(SetWindowProxyIcon(window, folderIcon), noErr);
    ReleaseIconRef(folderIcon);
    SetWindowModified(window, true);
    fDesk.Run();
    EXPECT_TRUE(_CanWindowTrackProxyDrag(window));

    const Point icon = Middle(window, kWindowTitleProxyIconRgn);
    const WindowData* const data = GetWindowData(window);
    // This call would have to make the drag itself from a file, so it fails here and leaves no
    // highlight.
    EXPECT_EQ(TrackWindowProxyDrag(window, icon), errWindowDoesNotHaveProxy);
    EXPECT_FALSE(data->GetDragHilite());

    DragRef drag = nullptr;
    const RgnHandle outline = NewRgn();
    ASSERT_EQ(BeginWindowProxyDrag(window, &drag, outline), noErr);
    fDesk.MoveTo(icon).Run();
    OSStatus status = noErr;
    // Pressed and released without a move, so the tracking ends as cancelled, yet the highlight
    // waits for EndWindowProxyDrag.
    fDesk.Press(icon).Release().Run([&] { status = TrackWindowProxyFromExistingDrag(window, icon, drag, outline); });
    EXPECT_EQ(status, userCanceledErr);
    EXPECT_TRUE(data->GetDragHilite()) << "the frame stays highlighted until the drag ends";
    UInt16 flavors = 0;
    // The proxy's item in the drag goes by the reference 'prxy'.
    EXPECT_EQ(CountDragItemFlavors(drag, 'prxy', &flavors), noErr);
    EXPECT_EQ(flavors, 1) << "no file to add";
    EXPECT_EQ(EndWindowProxyDrag(window, drag), noErr);
    EXPECT_FALSE(data->GetDragHilite());
    DisposeRgn(outline);
}

}
