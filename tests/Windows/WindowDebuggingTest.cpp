// The descriptions that the window debugging calls write into a caller's buffer.

#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using Buffer = std::array<char, kWindowDebugStringSize>;

// The expected text follows the describer's own order, not that of the expression: the vertical
// zoom ored with the close box reads Close Box first. Both zoom bits give the one name Full Zoom,
// and metal with plastic gives Metal without Plastic.
TEST(WindowDebuggingTest, BitsAreNamedInTheirOrderAndANameThatCoversOthersStandsAlone)
{
    const struct {
        char* (*describe)(char*, UInt32);
        UInt32 bits;
        const char* text;
    } cases[] = {
        { AttributesAsString, 0, "<none>" },
        { AttributesAsString, kWindowHorizontalZoomAttribute | kWindowVerticalZoomAttribute, "Full Zoom" },
        { AttributesAsString, kWindowVerticalZoomAttribute | kWindowCloseBoxAttribute, "Close Box, Vertical Zoom" },
        { AttributesAsString, kWindowMetalAttribute | kWindowPlasticAttribute | kWindowNoConstrainAttribute,
            "Metal, No Constrain" },
        { AttributesAsString, kWindowToolbarButtonAttribute | kWindowLiveResizeAttribute,
            "Live Resize, Toolbar Button" },
        { FeaturesAsString, kWindowCanGrow | kWindowIsOpaque, "Can Grow, Is Opaque" },
        { LatentVisibilityAsString, kWindowLatentVisibleCollapsedOwner | kWindowLatentVisibleCollapsedModalTarget,
            "Collapsed Modal Target, Collapsed Owner" },
        { LatentVisibilityAsString, 0, "<none>" },
    };
    for (const auto& c : cases) {
        Buffer text {};
        // The describer has to hand back the caller's own buffer, which lets a call stand directly
        // inside an expression, as the later tests use it.
        EXPECT_EQ(c.describe(text.data(), c.bits), text.data());
        EXPECT_STREQ(text.data(), c.text) << std::hex << c.bits;
    }
}

TEST(WindowDebuggingTest, RectanglesAndRegionsAreDescribedWithTheirSize)
{
    // Rect fields run top, left, bottom, right, so the width is 100 - 20 = 80 and the height 40 -
    // 10 = 30. The calls below share one buffer, and each has to replace the text that the call
    // before it left.
    const Rect rect { 10, 20, 40, 100 };
    Buffer text {};
    EXPECT_STREQ(RectSizeAsString(text.data(), &rect), " (#80w x #30h)");
    EXPECT_STREQ(RectAsString(text.data(), &rect, false), "#10, #20, #40, #100");
    EXPECT_STREQ(RectAsString(text.data(), &rect, true), "#10, #20, #40, #100 (#80w x #30h)");
    EXPECT_STREQ(RgnAsString(text.data(), nullptr), "[NULL RgnHandle]");

    const OwnedRegion square(rect);
    char handle[32];
    std::snprintf(handle, sizeof(handle), "%lX", reinterpret_cast<unsigned long>(square.Get()));
    EXPECT_EQ(RgnAsString(text.data(), square), std::string(handle) + " #10, #20, #40, #100 (#80w x #30h) [rect]");
    const Rect other { 50, 20, 60, 30 };
    // The second rectangle begins at row 50, below the first one's end at row 40. The union's box
    // grows to 60 - 10 = 50 high, while the gap between the two keeps it from being a rectangle.
    UnionRgn(square, OwnedRegion(other), square);
    EXPECT_EQ(RgnAsString(text.data(), square), std::string(handle) + " #10, #20, #60, #100 (#80w x #50h) [non-rect]");
}

TEST(WindowDebuggingTest, AListGrowsByCommasAndStopsAtTheEndOfItsBuffer)
{
    constexpr char kGuard = '@';
    // The array is one character longer than the size AddToList works with, and the guard in that
    // extra place shows a write past the end.
    std::array<char, kWindowDebugStringSize + 1> list {};
    list.back() = kGuard;
    EXPECT_STREQ(AddToList(list.data(), "Visible"), "Visible");
    EXPECT_STREQ(AddToList(list.data(), "Hilited"), "Visible, Hilited");

    const std::string word(100, 'w');
    // Ten words of 100 characters and their separators have to be more than kWindowDebugStringSize
    // for the stop to be seen; the list then fills all places but the one for its terminator.
    for (int i = 0; i < 10; ++i)
        AddToList(list.data(), word.c_str());
    EXPECT_EQ(std::string(list.data()).size(), size_t { kWindowDebugStringSize - 1 });
    EXPECT_EQ(list.back(), kGuard);
}

TEST(WindowDebuggingTest, AWindowIsDumpedPropertyByPropertyAndAMessageIsPrintedAsItStands)
{
    const Rect bounds { 50, 50, 150, 250 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCloseBoxAttribute, &bounds, &window), noErr);
    SetWindowTitleWithKyString(window, KYSTR("Dumped"));
    testing::internal::CaptureStdout();
    DebugWindowMessage(window, "100% done %d");
    DebugPrintWindow(window);
    DebugPrintWindow(nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    // The window goes before the first assertion below that could leave the test early.
    DisposeWindow(window);

    EXPECT_EQ(out.find("WINDOW MANAGER: Window \"Dumped\": 100% done %d\n"), 0u) << out;
    size_t at = out.find("Window 0x");
    ASSERT_NE(at, std::string::npos) << out;
    // The search for a name starts after the place of the one before, so the order of the lines is
    // checked too. A missing name leaves the place where it was, and the names after it are still
    // looked for.
    for (const char* name : { "Title", "Class", "Group", "Scope", "Attributes", "Features", "Visible", "Collapsed",
             "Latent visibility", "Highlighted", "Structure region", "Update region", "Content region",
             "Visible region", "Global bounds", "Backing type", "View-based", "Frame Metrics", "Title width",
             "Next window", "PicHandle", "RefCon", "Keyboard focus", "Toolbar", "Owned groups", "PxObject" }) {
        const size_t next = out.find(name, at + 1);
        EXPECT_NE(next, std::string::npos) << name << " after " << out.substr(at, 40);
        at = next != std::string::npos ? next : at;
    }
    EXPECT_NE(out.find(": Dumped\n"), std::string::npos) << out;
    EXPECT_NE(out.find(": Document\n"), std::string::npos) << out;
    EXPECT_NE(out.find(": Close Box"), std::string::npos) << out;
    // The content begins at row 50 and the frame at 28, which makes the part above the content 22
    // high and the whole 150 - 28 = 122.
    EXPECT_NE(out.find(": #28, #50, #150, #250 (#200w x #122h)\n"), std::string::npos)
        << "the frame around the content";
    EXPECT_EQ(out.substr(out.size() - std::strlen("Invalid window reference\n")), "Invalid window reference\n");
}

// The columns of the table are counted in characters, so that a title outside ASCII is neither cut inside a character
// nor leaves the group column out of line; a long level takes its room from the title.
TEST(WindowDebuggingTest, TheWindowListCountsItsTitleColumnInCharacters)
{
    const Rect bounds { 50, 50, 150, 250 };
    const auto make = [&](const char* inTitle) {
        WindowRef window = nullptr;
        EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCloseBoxAttribute, &bounds, &window), noErr);
        const auto title = KyStringCreateWithCString(nullptr, inTitle, kKyStringEncodingUTF8);
        SetWindowTitleWithKyString(window, title);
        KyRelease(title);
        ShowWindow(window);
        return window;
    };
    const WindowRef narrow =
        make("\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4");
    // Of this title 23 characters are kept beside a level of seven digits, up to the i after the
    // sharp s; counted in UTF-8 bytes that would be 26.
    const WindowRef high = make("\u00dcberschrift \u00fcber drei\u00dfig Zeichen lang");
    ASSERT_EQ(_SetWindowLevel(high, 1234567), noErr);
    testing::internal::CaptureStdout();
    DebugPrintWindowList();
    const std::string out = testing::internal::GetCapturedStdout();
    DisposeWindow(high);
    DisposeWindow(narrow);

    EXPECT_NE(
        out.find(
            "  \u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4            0x"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("1234567  \u00dcberschrift \u00fcber drei\u00dfi 0x"), std::string::npos) << out;
}

}
