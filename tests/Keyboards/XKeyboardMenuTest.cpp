// The keyboard-menu program on a virtual X server of the test's own: it shows the server's layout as the current one,
// with the check mark in the keyboard menu, and follows the server when its layout changes.
// Without Xvfb and xdotool it is skipped.

#include "Support/XServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

/// The pane's line that names the current layout, and the keyboard menu's title and first item.
constexpr Rect kLayoutLine { 120, 96, 144, 500 };
constexpr DwPoint kMenuTitle { 236, 11 };
constexpr Rect kFirstItemsMark { 27, 222, 41, 234 }, kSecondItemsMark { 48, 222, 62, 234 };
constexpr UInt32 kWhite = 0xFFFFFFFF;
/// How many reads in a row show a line that has settled, well past the moment when the program takes the server's
/// layout after its first drawing.
constexpr int kPollsOfASettledLine = 10;

/// Ink on the pane's white.
bool ShowsText(const std::vector<UInt32>& inPixels)
{
    const auto white = std::ranges::count(inPixels, kWhite);
    return white > 0 && white < std::ssize(inPixels);
}

TEST(XKeyboardMenuTest, ThePaneAndTheMenuFollowTheServersLayout)
{
    if (!XServer::IsAvailable())
        GTEST_SKIP() << "Xvfb and xdotool are needed";
    XServer x;
    ASSERT_TRUE(x.Start()) << "the X server did not start";
    x.Launch("keyboardmenu", { KEYBOARD_MENU_PATH });
    // The window comes up dark, then shows the layout it starts with, then the server's as soon as it hears of it:
    // the line is read once it shows text and keeps it.
    std::vector<UInt32> before;
    int unchanged = 0;
    ASSERT_TRUE(XServer::Eventually([&] {
        std::vector<UInt32> now = x.Pixels(kLayoutLine);
        unchanged = ShowsText(now) && now == before ? unchanged + 1 : 0;
        before = std::move(now);
        return unchanged == kPollsOfASettledLine;
    })) << "the program's window did not come up";

    ASSERT_TRUE(x.SetKeyboardLayout("de"));
    EXPECT_TRUE(x.Changes(kLayoutLine, before)) << "the pane still names the layout from before";

    ASSERT_TRUE(x.Do("mousemove " + XServer::At(kMenuTitle) + " mousedown 1"));
    // The second item, a layout of the toolbox's own, is unmarked; the menu comes up in its own time.
    EXPECT_TRUE(XServer::Eventually([&] { return x.Pixels(kFirstItemsMark) != x.Pixels(kSecondItemsMark); }))
        << "the first item, the server's layout, shows no mark";
    ASSERT_TRUE(x.Do("mouseup 1 key Escape"));
}

}
