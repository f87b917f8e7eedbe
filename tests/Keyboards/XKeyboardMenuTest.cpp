// The keyboard-menu program on a virtual X server of the test's own: it shows the server's layout as the current one,
// with the check mark in the keyboard menu, and follows the server when its layout changes.
// Without Xvfb and xdotool it is skipped.

#include "Support/XServer.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

/// The pane's line that names the current layout, and the keyboard menu's title and first item.
constexpr Rect kLayoutLine { 120, 96, 144, 500 };
constexpr DwPoint kMenuTitle { 236, 11 };
constexpr Rect kFirstItemsMark { 27, 222, 41, 234 }, kSecondItemsMark { 48, 222, 62, 234 };
constexpr auto kSettlingTime = std::chrono::seconds(1);

TEST(XKeyboardMenuTest, ThePaneAndTheMenuFollowTheServersLayout)
{
    if (!XServer::IsAvailable())
        GTEST_SKIP() << "Xvfb and xdotool are needed";
    XServer x;
    ASSERT_TRUE(x.Start()) << "the X server did not start";
    x.Launch("keyboardmenu", { KEYBOARD_MENU_PATH });
    const std::vector<UInt32> white(
        (kLayoutLine.bottom - kLayoutLine.top) * (kLayoutLine.right - kLayoutLine.left), 0xFFFFFFFF);
    ASSERT_TRUE(x.Changes(kLayoutLine, white)) << "the program's window did not come up";
    std::this_thread::sleep_for(kSettlingTime);
    const std::vector<UInt32> before = x.Pixels(kLayoutLine);

    ASSERT_TRUE(x.SetKeyboardLayout("de"));
    EXPECT_TRUE(x.Changes(kLayoutLine, before)) << "the pane still names the layout from before";

    ASSERT_TRUE(x.Do("mousemove " + XServer::At(kMenuTitle) + " mousedown 1"));
    // The second item, a layout of the toolbox's own, is unmarked; the menu comes up in its own time.
    EXPECT_TRUE(XServer::Eventually([&] { return x.Pixels(kFirstItemsMark) != x.Pixels(kSecondItemsMark); }))
        << "the first item, the server's layout, shows no mark";
    ASSERT_TRUE(x.Do("mouseup 1 key Escape"));
}

}
