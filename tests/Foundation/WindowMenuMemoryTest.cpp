// The Window menu's list of windows while memory runs short: a list that memory cut short is not kept, and the next
// request of the master list, or the next populate of a live Window menu, makes it again, whole; a Window menu filled
// at its creation has its fixed items or is not made.

#include "Events/EventParameters.h"
#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "Windows/Menu/WindowMenu.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

/// More than a list of three windows asks for.
constexpr std::size_t kMostAllowed = 500;
constexpr Rect kBounds { 100, 100, 300, 400 };

WindowRef ShownWindow()
{
    WindowRef window = nullptr;
    EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowNoAttributes, &kBounds, &window), noErr);
    ShowWindow(window);
    return window;
}

/// The window and the text of each item of the menu; no window for an item that is not a window's.
std::vector<std::pair<WindowRef, std::string>> ItemsOf(MenuRef inMenu)
{
    std::vector<std::pair<WindowRef, std::string>> items;
    for (MenuItemIndex item = 1; item <= CountMenuItems(inMenu); ++item) {
        Ref<KyStringRef> text;
        CopyMenuItemTextAsKyString(inMenu, item, text.Out());
        items.emplace_back(GetWindowFromWindowMenu(inMenu, item), ToStdString(text));
    }
    return items;
}

void Populate(MenuRef inMenu)
{
    NewEvent(kEventClassMenu, kEventMenuPopulate).Send(GetMenuEventTarget(inMenu));
}

/// The windows of the master list, as a request of it finds them.
std::vector<WindowRef> ListedWindows()
{
    MenuRef master = nullptr;
    std::vector<WindowRef> windows;
    EXPECT_EQ(GetWindowMenuMasterList(&master), noErr);
    for (MenuItemIndex item = 1; master != nullptr && item <= CountMenuItems(master); ++item)
        windows.push_back(GetWindowFromWindowMenu(master, item));
    return windows;
}

}

TEST(WindowMenuMemoryTest, AMasterListThatMemoryCutsShortIsMadeAgainWhenNextAskedFor)
{
    const std::vector<WindowRef> windows { ShownWindow(), ShownWindow(), ShownWindow() };
    ASSERT_EQ(ListedWindows(), windows);
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations(
        "making the master list of windows", kMostAllowed,
        [&](FailingRun& inRun) {
            // A new title has the list made again.
            SetWindowAlternateTitle(windows[1], MakeString("Chapter " + std::to_string(inRun.Allowed())));
            inRun.During([] {
                MenuRef master = nullptr;
                // An internal call, which may unwind.
                try {
                    return GetWindowMenuMasterList(&master);
                } catch (const std::bad_alloc&) {
                    return OSStatus { memFullErr };
                }
            });
            EXPECT_EQ(ListedWindows(), windows) << "with allocation " << inRun.Allowed() << " refused";
        },
        FailingAllocations::Failures::kOne);
    for (const WindowRef window : windows)
        DisposeWindow(window);
}

TEST(WindowMenuMemoryTest, ALiveMenuThatMemoryCutsShortIsGivenTheWholeListAtItsNextPopulate)
{
    const std::vector<WindowRef> windows { ShownWindow(), ShownWindow(), ShownWindow() };
    Ref<MenuRef> menu;
    ASSERT_EQ(CreateStandardWindowMenu(0, menu.Out()), noErr);
    for (const MenuCommand command : { kPxCommandWindowListSeparator, kPxCommandWindowListTerminator })
        AppendMenuItemTextWithKyString(menu, KYSTR("Item"), 0, command, nullptr);
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations(
        "populating the Window menu", kMostAllowed,
        [&](FailingRun& inRun) {
            const std::string title = "Chapter " + std::to_string(inRun.Allowed());
            SetWindowAlternateTitle(windows[1], MakeString(title));
            inRun.During([&] { Populate(menu); });
            Populate(menu);
            const std::vector<std::pair<WindowRef, std::string>> expected { { nullptr, "Item" }, { windows[0], "" },
                { windows[1], title }, { windows[2], "" }, { nullptr, "Item" } };
            EXPECT_EQ(ItemsOf(menu), expected) << "with allocation " << inRun.Allowed() << " refused";
        },
        FailingAllocations::Failures::kOne);
    for (const WindowRef window : windows)
        DisposeWindow(window);
}

TEST(WindowMenuMemoryTest, AStandardWindowMenuIsMadeToFillItselfOrNotAtAll)
{
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations(
        "making a standard Window menu", kMostAllowed,
        [&](FailingRun& inRun) {
            MenuRef menu = nullptr;
            const OSStatus status = inRun.During([&] { return CreateStandardWindowMenu(0, &menu); });
            if (status != noErr) {
                EXPECT_EQ(menu, nullptr) << "answered " << status << " with allocation " << inRun.Allowed()
                                         << " refused";
                return;
            }
            Populate(menu);
            MenuItemIndex separator = 0;
            EXPECT_EQ(GetIndMenuItemWithCommandID(menu, kPxCommandWindowListSeparator, 1, nullptr, &separator), noErr)
                << "with allocation " << inRun.Allowed() << " refused";
            ReleaseMenu(menu);
        },
        FailingAllocations::Failures::kOne);
}

TEST(WindowMenuMemoryTest, AWindowMenuFilledAtItsCreationIsMadeWithItsFixedItemsOrNotAtAll)
{
    // The switch is read once per process.
    if (RanInFreshProcess())
        return;
    setenv("PLEXA_WITHDRAWN_FIXES", "2941153", true);
    ASSERT_TRUE(ShouldPopulateWindowMenuInAdvance());
    MenuRef whole = nullptr;
    ASSERT_EQ(CreateStandardWindowMenu(0, &whole), noErr);
    const auto fixedItems = ItemsOf(whole);
    ASSERT_FALSE(fixedItems.empty());
    ReleaseMenu(whole);
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations(
        "making a Window menu filled at once", kMostAllowed,
        [&](FailingRun& inRun) {
            MenuRef menu = nullptr;
            const OSStatus status = inRun.During([&] { return CreateStandardWindowMenu(0, &menu); });
            if (status != noErr) {
                EXPECT_EQ(menu, nullptr) << "answered " << status << " with allocation " << inRun.Allowed()
                                         << " refused";
                return;
            }
            EXPECT_EQ(ItemsOf(menu), fixedItems) << "with allocation " << inRun.Allowed() << " refused";
            ReleaseMenu(menu);
        },
        FailingAllocations::Failures::kOne);
}

// A Window menu gets its fixed items at its first populate: one that memory cuts short leaves the menu to be filled
// whole at the next, rather than with some of its items for good.
TEST(WindowMenuMemoryTest, AWindowMenuWhoseFirstPopulateMemoryCutsShortIsFilledWholeAtTheNext)
{
    Ref<MenuRef> whole;
    ASSERT_EQ(CreateStandardWindowMenu(kWindowMenuIncludeRotate, whole.Out()), noErr);
    Populate(whole);
    const auto expected = ItemsOf(whole);
    ASSERT_FALSE(expected.empty());
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations(
        "populating a new Window menu", kMostAllowed,
        [&](FailingRun& inRun) {
            Ref<MenuRef> menu;
            ASSERT_EQ(CreateStandardWindowMenu(kWindowMenuIncludeRotate, menu.Out()), noErr);
            inRun.During([&] { Populate(menu); });
            Populate(menu);
            EXPECT_EQ(ItemsOf(menu), expected) << "with allocation " << inRun.Allowed() << " refused";
        },
        FailingAllocations::Failures::kOne);
}
