// The calls of the menu bar when one allocation fails on the way: each answers a failure and leaves the bar and its
// menus as they were, or succeeds with the whole result.

#include "Foundation/OneFailureRoad.h"
#include "Menus/MenuFixture.h"
#include "Menus/Source/Bar/BarState.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Support/FreshProcess.h"
#include "Support/Ref.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

namespace {

// The IDs differ because the bar's state is written as a list of IDs and menus are looked up by ID
// with GetMenuHandle; two menus sharing one could not be told apart.
constexpr MenuID kFileID = 1;
constexpr MenuID kEditID = 2;
constexpr MenuID kDeepID = 9;
constexpr MenuID kViewID = 3;
/// More than beginning a modal state asks for.
constexpr std::size_t kMostAllowedToBegin = 200;

class MenuBarMemoryTest : public MenuFixture {
protected:
    MenuRef Install(MenuID inMenuID, std::string_view inTitle, std::string_view inItems)
    {
        const MenuRef menu = Make(inItems, inMenuID);
        SetMenuTitleWithKyString(menu, MakeString(inTitle));
        InsertMenu(menu, 0);
        return menu;
    }

    /// Whether the menu and each of its items are enabled, its modal level and whether it disables itself.
    static std::string EnableState(MenuRef inMenu)
    {
        // Starts at 0, so attributes that cannot be read count as no auto-disable instead of a
        // stray value.
        MenuAttributes attributes = 0;
        GetMenuAttributes(inMenu, &attributes);
        // Item 0 stands for the menu itself. Menu 2 with the items A, B and C, the third disabled,
        // at modal level 0 reads " 2:on level 0 + + -".
        std::string state = " " + std::to_string(GetMenuID(inMenu)) + ":"
            + (IsMenuItemEnabled(inMenu, 0) ? "on" : "off") + " level " + std::to_string(GetMenuModalLevel(inMenu))
            + ((attributes & kMenuAttrAutoDisable) ? " auto" : "");
        for (MenuItemIndex item = 1; item <= CountMenuItems(inMenu); ++item)
            state += IsMenuItemEnabled(inMenu, item) ? " +" : " -";
        return state;
    }
};

}

TEST_F(MenuBarMemoryTest, AModalStateThatRunsOutOfMemoryLeavesEveryMenuAsItWas)
{
    const MenuRef file = Install(kFileID, "File", "One;Two");
    const MenuRef edit = Install(kEditID, "Edit", "A;B;C");
    const MenuRef deep = Make("Deep;Deeper", kDeepID);
    // The same submenu hangs from both menus, so it can be reached by two paths; its level in the
    // state shows whether both ways were undone.
    SetMenuItemHierarchicalMenu(file, 1, deep);
    SetMenuItemHierarchicalMenu(edit, 2, deep);
    // One disabled item and one menu with auto-disable make the starting state uneven, so simply
    // enabling everything does not pass for putting it back.
    DisableMenuItem(edit, 3);
    ChangeMenuAttributes(file, kMenuAttrAutoDisable, 0);
    const auto state = [&] { return EnableState(file) + EnableState(edit) + EnableState(deep); };

    // The second pass repeats the failures with an outer state already begun, so what a refusal
    // has to restore is the outer state's disabling, not the plain menus.
    for (const bool nested : { false, true }) {
        AppModalStateRef outer = nullptr;
        if (nested) {
            ASSERT_EQ(_BeginAppModalState(nullptr, &outer), noErr);
        }
        AppModalStateRef inner = nullptr;
        const OneFailureRoad road {
            [] {},
            [&] { return _BeginAppModalState(nullptr, &inner) == noErr; },
            state,
            [&] {
                // Null means the beginning was refused and there is nothing to end. Clearing it
                // afterwards keeps a later refused round from ending the same state twice.
                if (inner != nullptr) {
                    EXPECT_EQ(_EndAppModalState(inner), noErr);
                }
                inner = nullptr;
            },
        };
        const std::string before = state();
        ExpectEachFailureLeavesTheStateOrAWholeResult(nested ? "a nested state" : "a state", road);
        EXPECT_EQ(state(), before) << "after the last state ended, nested " << nested;
        if (nested) {
            // The outer state ends after all the inner ones, and the loop further down then starts
            // from menus with no modal state on them.
            EXPECT_EQ(_EndAppModalState(outer), noErr);
        }
    }

    // Memory that does not come back until the state has been begun or refused.
    const std::string before = state();
    for (std::size_t allowed = 0; allowed < kMostAllowedToBegin; ++allowed) {
        AppModalStateRef modal = nullptr;
        const OSStatus status =
            FailingAllocations::During(allowed, [&] { return _BeginAppModalState(nullptr, &modal); });
        if (status == noErr) {
            EXPECT_EQ(_EndAppModalState(modal), noErr);
        }
        // Holds on both outcomes: after a refusal nothing may have changed, and after a success
        // the ending must have undone it all.
        EXPECT_EQ(state(), before) << "with allocations failing from " << allowed;
    }
}

TEST_F(MenuBarMemoryTest, ABarThatCannotBeSetLeavesTheBarAsItWas)
{
    const MenuRef file = Install(kFileID, "File", "One;Two");
    const MenuRef edit = Install(kEditID, "Edit", "A;B");
    const MenuRef deep = Make("Deep", kDeepID);
    InsertMenu(deep, kInsertHierarchicalMenu);
    // Taken while File, Edit and the hierarchical Deep are in place. The second handle is taken
    // with File and View, so going from one to the other changes both the titles and the submenu.
    const MenuBarHandle old = GetMenuBar();
    DeleteMenu(kEditID);
    DeleteMenu(kDeepID);
    const MenuRef view = Install(kViewID, "View", "X");
    const MenuBarHandle current = GetMenuBar();
    const auto bar = [] {
        std::string ids;
        for (const MenuID id : BarMenuIDs())
            ids += " " + std::to_string(id);
        return ids + (GetMenuHandle(kDeepID) != nullptr ? " deep" : "");
    };
    // The set-up puts the current bar back before the call, so a round that succeeded does not
    // affect the next one and nothing is left to tear down.
    const OneFailureRoad road {
        [&] { SetMenuBar(current); },
        [&] {
            // The call's success is judged by its effect: Edit was deleted before the current bar
            // was saved, so finding it means the old bar is in place.
            SetMenuBar(old);
            return GetMenuHandle(kEditID) != nullptr;
        },
        bar,
        [] {},
    };
    ExpectEachFailureLeavesTheStateOrAWholeResult("SetMenuBar", road);
    (void)file;
    (void)edit;
    (void)view;
    DisposeMenuBar(old);
    DisposeMenuBar(current);
}

TEST_F(MenuBarMemoryTest, ABarThatMemoryRanShortForStillRecalculatesAfterwards)
{
    Install(kFileID, "File", "One;Two");
    InsertMenu(Make("Deep", kDeepID), kInsertHierarchicalMenu);
    const MenuBarHandle saved = GetMenuBar();
    SweepFailingAllocations("SetMenuBar", 3000, [&](FailingRun& inRun) {
        inRun.During([&] { SetMenuBar(saved); });
        // Validating first clears the mark that setting the bar may have left. Without it the
        // check below could pass although RecalcBar did nothing.
        ValidateMenuBar();
        RecalcBar(false);
        EXPECT_TRUE(IsMenuBarInvalid(nullptr)) << "after allocation " << inRun.Allowed() << " was refused";
    });
    DisposeMenuBar(saved);
}

TEST_F(MenuBarMemoryTest, ABarViewThatMemoryStopsFromLayingOutAnswersTheShortageAndLaysOutAtTheNextRequest)
{
    const MenuRef root = Make("a;b", 500);
    const MenuRef second = Make("y", kEditID);
    SetMenuItemHierarchicalMenu(root, 1, Make("x", kFileID));
    SetMenuItemHierarchicalMenu(root, 2, second);
    const PxRect bounds = DwRectMake(0, 0, 400, 22);
    Ref<PxViewRef> view;
    ASSERT_EQ(_PxMenuBarViewCreate(&bounds, root, view.Out()), noErr);
    SweepFailingAllocations("laying out a bar", 3000, [&](FailingRun& inRun) {
        // Drops the layout of the round before, so the request under shortage has to lay out again
        // and really asks for memory.
        ASSERT_EQ(_PxMenuBarViewInvalidateLayout(view), noErr);
        MenuRef menu = nullptr;
        const OSStatus status = inRun.During([&] { return _PxMenuBarViewGetMenuAtIndex(view, 2, &menu); });
        EXPECT_TRUE(status == noErr || status == memFullErr)
            << status << " with allocation " << inRun.Allowed() << " refused";
        // Cleared so that the check below cannot pass on the menu the first request handed out.
        menu = nullptr;
        EXPECT_EQ(_PxMenuBarViewGetMenuAtIndex(view, 2, &menu), noErr) << "after allocation " << inRun.Allowed();
        EXPECT_EQ(menu, second) << "after allocation " << inRun.Allowed();
    });
}

// The height is asked of the theme at the first use of a process.
TEST(MenuBarHeightMemoryTest, AHeightThatMemoryWasTooShortToAskForIsAskedForAtTheNextUse)
{
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    FailingAllocations::During(0, GetMBarHeight);
    SInt16 height = 0;
    ASSERT_EQ(GetThemeMenuBarHeight(&height), noErr);
    // A height of 0 would make the comparison below meaningless, as a failed first request that
    // was kept could match it.
    ASSERT_NE(height, 0);
    EXPECT_EQ(GetMBarHeight(), height);
}
