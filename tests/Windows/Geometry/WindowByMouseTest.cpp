// A document window handled from end to end with the mouse alone: its frame's buttons, title bar and grow box.

#include "GeometryFixture.h"

#include <Platform/LauncherBar.h>

namespace {

// The fixture adds two helpers that turn a window region or a launcher bar tile into a point to
// click, so the test steers the window by mouse and uses calls mainly to check the result.
class WindowByMouseTest : public GeometryFixture {
protected:
    static Point Middle(WindowRef inWindow, WindowRegionCode inCode)
    {
        const Rect bounds = Bounds(inWindow, inCode);
        return At((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    }

    // The tile's rectangle is asked for anew at each call, so this is meant for a window that is
    // already minimised and has its tile.
    static Point TileOf(WindowRef inWindow)
    {
        DwRect tile {};
        EXPECT_EQ(CoreQuayloGetItemRect(GetNativeWindowFromWindowRef(inWindow), &tile), noErr);
        return At(tile.origin.x + tile.size.width / 2, tile.origin.y + tile.size.height / 2);
    }
};

TEST_F(WindowByMouseTest, ADocumentWindowIsMovedSizedZoomedMinimisedAndClosed)
{
    fDesk.Run();
    // Content starts at top 200, left 300, bottom 500, right 700. The move to left 350 uncovers
    // the left point, the shrink to right 650 uncovers the right one, and the middle stays covered
    // until the window is minimised or closed. Their colours are read before the window opens.
    const Point left = At(320, 220), right = At(700, 500), middle = At(500, 300);
    const UInt32 desktop = Desk::Pixel(At(500, 190)), desktopLeft = Desk::Pixel(left),
                 desktopRight = Desk::Pixel(right), desktopMiddle = Desk::Pixel(middle);
    const WindowRef window = Open(kStandard | kWindowLiveResizeAttribute);
    SetWindowTitleWithKyString(window, KYSTR("Notes"));
    fDesk.Run();
    const Point title = At(400, Bounds(window).top + 10);
    EXPECT_NE(Desk::Pixel(title), desktop);
    EXPECT_NE(Desk::Pixel(Middle(window, kWindowCloseBoxRgn)), Desk::Pixel(title));

    fDesk.Drag(title, At(450, Bounds(window).top + 40)).Run();
    EXPECT_EQ(Content(window), (Edges { 230, 350, 530, 750 }));
    EXPECT_EQ(Desk::Pixel(left), desktopLeft);

    const Rect grow = Bounds(window, kWindowGrowRgn);
    // The corner is grabbed 4 pixels inside and pulled 100 left and 50 up: right 750 becomes 650,
    // bottom 530 becomes 480.
    fDesk.Drag(At(grow.right - 4, grow.bottom - 4), At(grow.right - 104, grow.bottom - 54)).Run();
    EXPECT_EQ(Content(window), (Edges { 230, 350, 480, 650 }));
    EXPECT_EQ(Desk::Pixel(right), desktopRight);

    fDesk.Click(Middle(window, kWindowZoomBoxRgn)).Wait(1).Run();
    EXPECT_TRUE(IsWindowInStandardState(window, nullptr, nullptr));
    EXPECT_NE(Content(window), (Edges { 230, 350, 480, 650 }));
    fDesk.Click(Middle(window, kWindowZoomBoxRgn)).Wait(1).Run();
    EXPECT_EQ(Content(window), (Edges { 230, 350, 480, 650 }));

    fDesk.Click(Middle(window, kWindowCollapseBoxRgn)).Wait(2).Run();
    EXPECT_TRUE(IsWindowCollapsed(window));
    EXPECT_EQ(Desk::Pixel(middle), desktopMiddle);
    fDesk.Click(TileOf(window)).Wait(2).Run();
    EXPECT_FALSE(IsWindowCollapsed(window));
    EXPECT_TRUE(IsWindowActive(window));
    EXPECT_EQ(Content(window), (Edges { 230, 350, 480, 650 }));
    EXPECT_NE(Desk::Pixel(middle), desktopMiddle);

    // Recording starts only here, so the list holds just the closing events.
    Record(window, { kEventWindowClose, kEventWindowClosed });
    fDesk.Click(Middle(window, kWindowCloseBoxRgn)).Run();
    EXPECT_FALSE(IsValidWindowPtr(window));
    EXPECT_EQ(fKinds, (std::vector<UInt32> { kEventWindowClose, kEventWindowClosed }));
    EXPECT_EQ(Desk::Pixel(middle), desktopMiddle);
}

}
