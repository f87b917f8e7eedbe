// The items that plug-ins and help add to a contextual menu while memory runs out: a command with a submenu gets
// its item with the submenu or none at all, and what goes out again is only what went in.

#include "Foundation/FailingAllocations.h"
#include "Menus/Source/Plugins/PluginCommands.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <string>

#include <Plexa/Plexa.h>

namespace {

/// More than adding one command with a submenu, or the help item, asks for.
constexpr std::size_t kMostAllowed = 400;
constexpr const char* kSubcommands[] = { "One", "Two" };

TPluginCommand CommandNamed(const char* inText)
{
    TPluginCommand command;
    command.fText = MakeString(inText);
    return command;
}

/// The texts of the menu's items, one after the other.
std::string TextsOf(MenuRef inMenu)
{
    std::string texts;
    for (MenuItemIndex item = 1; item <= CountMenuItems(inMenu); ++item) {
        KyStringRef text = nullptr;
        CopyMenuItemTextAsKyString(inMenu, item, &text);
        texts += ToStdString(Adopted(text)) + ";";
    }
    return texts;
}

/// Adds items to a menu of its own with one allocation failing, the first, the second and so on, and checks what
/// the menu holds while they are in and after they went.
void SweepAdditions(const char* inWhat, const std::function<void(MenuRef)>& inAdd,
    const std::function<void(MenuRef, const std::string&)>& inCheck, const std::function<void()>& inTakeOut)
{
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations(
        inWhat, kMostAllowed,
        [&](FailingRun& ioRun) {
            Ref<MenuRef> menu;
            ASSERT_EQ(CreateNewMenu(0, 0, menu.Out()), noErr);
            for (const char* own : { "Own", "Other" })
                ASSERT_EQ(AppendMenuItemTextWithKyString(menu, MakeString(own), 0, 0, nullptr), noErr);
            try {
                ioRun.During([&] { inAdd(menu); });
            } catch (const std::bad_alloc&) {
            }
            const std::string run = std::string(inWhat) + " with " + std::to_string(ioRun.Allowed());
            inCheck(menu, run);
            inTakeOut();
            EXPECT_EQ(TextsOf(menu), "Own;Other;") << run;
        },
        FailingAllocations::Failures::kOne);
}

}

TEST(ContextualItemsMemoryTest, ACommandWithASubmenuGetsItsItemWithTheSubmenuOrNone)
{
    TPluginCommandList commands { CommandNamed("Parent") };
    for (const char* text : kSubcommands)
        commands.front().fSubcommands.push_back(CommandNamed(text));
    std::optional<TPluginMenuItemHandler> handler;
    SweepAdditions(
        "TPluginMenuItemHandler", [&](MenuRef inMenu) { handler.emplace(commands, inMenu, TMenuAllocator()); },
        [&](MenuRef inMenu, const std::string& inRun) {
            const MenuItemIndex last = CountMenuItems(inMenu);
            KyStringRef text = nullptr;
            CopyMenuItemTextAsKyString(inMenu, last, &text);
            if (ToStdString(Adopted(text)) != "Parent")
                return;
            MenuRef submenu = nullptr;
            ASSERT_EQ(GetMenuItemHierarchicalMenu(inMenu, last, &submenu), noErr);
            ASSERT_NE(submenu, nullptr) << "an item without its submenu, " << inRun;
            // Each command has its item or none, in the submenu as in the menu.
            EXPECT_GE(CountMenuItems(submenu), 1) << inRun;
        },
        [&] { handler.reset(); });
}

TEST(ContextualItemsMemoryTest, AHelpItemAtTheTopTakesOutOnlyWhatWentIn)
{
    ContextualMenuHelp help;
    help.kyString = KYSTR("Help");
    help.visible = help.enabled = true;
    std::optional<THelpMenuItems> items;
    SweepAdditions(
        "THelpMenuItems",
        [&](MenuRef inMenu) {
            items.emplace();
            items->Add(inMenu, true, help);
        },
        [](MenuRef, const std::string&) {}, [&] { items.reset(); });
}
