// An application-modal state for a window, begun while memory runs short: it is begun whole, or it leaves the window
// and the menus as they were.

#include "Foundation/FailingAllocations.h"

#include <gtest/gtest.h>

#include <string>

#include <Plexa/Plexa.h>
#include <Plexa/Private/EventRoutingPrivate.h>

namespace {

/// More than beginning a state asks for.
constexpr std::size_t kMostAllowed = 400;
constexpr MenuID kMenuID = 310;

/// The window's modality, whether its menu is enabled, and whether a state can be begun for it now.
std::string StateOf(WindowRef inWindow, MenuRef inMenu)
{
    WindowModality modality = kWindowModalityNone;
    GetWindowModality(inWindow, &modality, nullptr);
    return std::to_string(modality) + (IsMenuItemEnabled(inMenu, 0) ? " enabled" : " disabled");
}

}

TEST(ModalStateMemoryTest, AStateThatCannotBeBegunWholeLeavesTheWindowAndTheMenusAsTheyWere)
{
    const Rect bounds { 100, 100, 200, 300 };
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &window), noErr);
    ShowWindow(window);
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(kMenuID, 0, &menu), noErr);
    InsertMenu(menu, 0);
    const std::string before = StateOf(window, menu);

    SweepFailingAllocations("A modal state", kMostAllowed, [&](FailingRun& ioRun) {
        const OSStatus status = ioRun.During([&] { return BeginAppModalStateForWindow(window); });
        if (status == noErr) {
            EXPECT_NE(StateOf(window, menu), before);
            EXPECT_EQ(EndAppModalStateForWindow(window), noErr);
        } else {
            EXPECT_EQ(status, memFullErr) << "after " << ioRun.Allowed();
        }
        EXPECT_EQ(StateOf(window, menu), before) << "after " << ioRun.Allowed();
    });

    DeleteMenu(kMenuID);
    DisposeMenu(menu);
    DisposeWindow(window);
}

TEST(ModalStateMemoryTest, AStateThatMemoryCannotHoldIsReportedUnderItsOwnLabel)
{
    AppModalStateRef state = nullptr;
    const FailingAllocations failing(0, FailingAllocations::Failures::kOne);
    EXPECT_EQ(_BeginAppModalState(nullptr, &state), memFullErr);
    ASSERT_NE(failing.LastLabel(), nullptr);
    EXPECT_STREQ(failing.LastLabel(), "BeginModalState_CantAllocateModalState");
}
