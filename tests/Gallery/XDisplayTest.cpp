// The gallery program on a virtual X server of the test's own, driven by xdotool as a person would drive it.
// The gallery in this process, on the in-memory screen, says where things are; what the X server shows says what
// each action did. Without Xvfb and xdotool the test is skipped.

#include "Gallery/GalleryFixture.h"
#include "Support/XServer.h"

#include <sys/wait.h>

namespace {

/// A rectangle moved by so many pixels.
Rect Offset(Rect inRect, int inAcross, int inDown)
{
    // A Rect runs top, left, bottom, right, so the move down goes to the first and third fields.
    // Adding an int to an SInt16 gives an int, which the braces would refuse to narrow without the
    // casts.
    return { SInt16(inRect.top + inDown), SInt16(inRect.left + inAcross), SInt16(inRect.bottom + inDown),
        SInt16(inRect.right + inAcross) };
}

class XDisplayTest : public GalleryTest {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the body can count on
    // a running server.
    void SetUp() override
    {
        if (!XServer::IsAvailable())
            GTEST_SKIP() << "Xvfb and xdotool are needed";
        ASSERT_TRUE(fX.Start()) << "the X server did not start";
        fGalleryProcess = fX.Launch("gallery", { GALLERY_PATH });
    }

    // A failed assertion leaves Do alone and not the test that called it, which goes on to its own
    // checks.
    void Do(const std::string& inCommands) const { ASSERT_TRUE(fX.Do(inCommands)) << inCommands; }
    std::vector<UInt32> XPixels(const Rect& inArea) const { return fX.Pixels(inArea); }
    bool XShows(const Rect& inArea, const std::vector<UInt32>& inPixels) const { return fX.Shows(inArea, inPixels); }
    bool XChanges(const Rect& inArea, const std::vector<UInt32>& inPixels) const
    {
        return fX.Changes(inArea, inPixels);
    }

    // Turns two opposite corners of the view into screen pixels and builds the Rect from them,
    // with y before x because a Rect starts with its top.
    static Rect GlobalBounds(PxViewRef inView)
    {
        PxRect bounds {};
        PxViewGetBounds(inView, &bounds);
        PxPoint corners[] = { bounds.origin, { DwRectGetMaxX(bounds), DwRectGetMaxY(bounds) } };
        for (PxPoint& corner : corners)
            PxPointConvert(&corner, kPxSpaceView, inView, kPxSpacePixel, nullptr);
        return { SInt16(corners[0].y), SInt16(corners[0].x), SInt16(corners[1].y), SInt16(corners[1].x) };
    }

    static Rect WindowPart(WindowRef inWindow, WindowRegionCode inPart)
    {
        Rect bounds {};
        GetWindowBounds(inWindow, inPart, &bounds);
        return bounds;
    }

    /// Where a menu's title is in the bar, and where one of its items is while it is open.
    std::pair<DwPoint, DwPoint> MenuItemSpots(UInt32 inCommand)
    {
        // The spots are found in this process's gallery and used on the X screen, which works
        // while both programs lay out their menus alike.
        MenuRef menu = nullptr;
        MenuItemIndex item = 0;
        GetIndMenuItemWithCommandID(nullptr, inCommand, 1, &menu, &item);
        Rect title {};
        GetMenuTitleRect(GetMenuID(menu), &title);
        return { Middle(title), ItemSpot(menu, item, { Middle(title) }) };
    }

    XServer fX;
    pid_t fGalleryProcess = -1;
};

TEST_F(XDisplayTest, ClickChooseDragResizeAndQuit)
{
    const WindowRef main = fGallery.MainWindow();
    const Rect paletteButton = GlobalBounds(fGallery.View(kPaletteButtonView));
    // The X screen must show the same button at the same place as the in-memory one. Every
    // position below rests on that, so the test stops if it fails.
    ASSERT_TRUE(XShows(paletteButton, Desk::Pixels(paletteButton))) << "the gallery did not come up";

    const Rect content = WindowPart(main, kWindowContentRgn);
    // The strip to the right of the window, as high as its content, is where the palette is
    // expected. Its pixels are taken before the click to have something to compare with.
    const Rect paletteArea { content.top, SInt16(content.right + 20), content.bottom, XServer::kScreenWidth };
    const std::vector<UInt32> noPalette = XPixels(paletteArea);
    Do("mousemove " + XServer::At(Middle(paletteButton)) + " click 1");
    EXPECT_TRUE(XChanges(paletteArea, noPalette)) << "the palette did not open";

    // The pages lie inside the tabs view, below its row of tabs.
    constexpr SInt16 kTabRowHeight = 30, kInset = 10;
    const Rect tabs = GlobalBounds(fGallery.View(kPageChooserView));
    // The row of tabs is left out because it may change with the chosen tab, and the check is
    // about the page.
    const Rect pageArea { SInt16(tabs.top + kTabRowHeight), SInt16(tabs.left + kInset), SInt16(tabs.bottom - kInset),
        SInt16(tabs.right - kInset) };
    const std::vector<UInt32> firstPage = XPixels(pageArea);
    const auto [title, item] = MenuItemSpots(kShowPage + 2);
    Do("mousemove " + XServer::At(title) + " mousedown 1 sleep 0.3 mousemove " + XServer::At(item)
        + " sleep 0.3 mouseup 1");
    // The gallery in this process gets the same command directly, so that its pixels become the
    // picture the X screen must match.
    fGallery.Perform(kShowPage + 2);
    fDesk.Run();
    EXPECT_TRUE(XChanges(pageArea, firstPage)) << "the menu's command did not act";
    EXPECT_TRUE(XShows(pageArea, Desk::Pixels(pageArea))) << "the second page is not shown";

    constexpr int kAcross = 60, kDown = 40;
    // From here on the expected pixels come from the X screen itself, because the in-memory window
    // is neither moved nor resized.
    const std::vector<UInt32> button = XPixels(paletteButton);
    const DwPoint bar = Middle(WindowPart(main, kWindowTitleBarRgn));
    Do("mousemove " + XServer::At(bar) + " mousedown 1 mousemove "
        + XServer::At({ bar.x + kAcross / 2, bar.y + kDown / 2 }) + " mousemove "
        + XServer::At({ bar.x + kAcross, bar.y + kDown }) + " mouseup 1");
    EXPECT_TRUE(XShows(Offset(paletteButton, kAcross, kDown), button)) << "the window did not move";

    constexpr int kWider = 80, kTaller = 30;
    // The in-memory window still stands at its first place, so the drag of 60 across and 40 down
    // is added by hand.
    const Rect quitButton = Offset(GlobalBounds(fGallery.View(kQuitButtonView)), kAcross, kDown);
    const std::vector<UInt32> quit = XPixels(quitButton);
    const DwPoint corner { content.right + kAcross - 5.0f, content.bottom + kDown - 5.0f };
    Do("mousemove " + XServer::At(corner) + " mousedown 1 mousemove "
        + XServer::At({ corner.x + kWider / 2, corner.y + kTaller / 2 }) + " mousemove "
        + XServer::At({ corner.x + kWider, corner.y + kTaller }) + " mouseup 1");
    EXPECT_TRUE(XShows(Offset(quitButton, kWider, kTaller), quit)) << "the window did not grow";
    // The Quit button follows the corner by 80 and 30, while this one moves only down: 60 across
    // and 40 + 30 = 70 down from its first place.
    EXPECT_TRUE(XShows(Offset(paletteButton, kAcross, kDown + kTaller), button)) << "the views did not follow";

    Do("key ctrl+q");
    int status = -1;
    // The status has a meaning only once the process has ended, so a gallery that is still running
    // stops the test here.
    ASSERT_TRUE(fX.Ended(fGalleryProcess, &status)) << "the gallery did not quit";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS) << "status " << status;
}

}
