// Drawers given a parent while memory runs short: a drawer that cannot join its parent's set and handler is left
// without a parent, so that it never answers a parent that has gone, and a copy of the set that fails is a failure.

#include "Foundation/FailingAllocations.h"
#include "Support/Desk.h"
#include "Support/Ref.h"

#include <gtest/gtest.h>

#include <Plexa/Plexa.h>
#include <Plexa/Private/WindowTransitionsPrivate.h>

namespace {

/// More than joining a drawer to its parent asks for.
constexpr std::size_t kMostAllowed = 3000;
constexpr Rect kParentBounds { 100, 100, 400, 500 };
constexpr Rect kDrawerBounds { 0, 0, 200, 150 };
constexpr WindowAttributes kAttributes = kWindowStandardHandlerAttribute | kWindowCompositingAttribute;

/// Whether the window's set of drawers holds the drawer, as its copy tells.
bool HoldsDrawer(WindowRef inWindow, WindowRef inDrawer)
{
    KySetRef drawers = nullptr;
    EXPECT_EQ(_CopyWindowDrawers(inWindow, &drawers), noErr);
    const auto held = Adopted(drawers);
    return held != nullptr && KySetContainsValue(held, inDrawer);
}

}

TEST(DrawerMemoryTest, ADrawerThatCannotJoinItsParentIsLeftWithoutOne)
{
    Desk desk;
    desk.Run();
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations(
        "Giving a drawer its parent", kMostAllowed,
        [&](FailingRun& ioRun) {
            WindowRef parent = nullptr, drawer = nullptr;
            ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kAttributes, &kParentBounds, &parent), noErr);
            ASSERT_EQ(CreateNewWindow(kDrawerWindowClass, kAttributes, &kDrawerBounds, &drawer), noErr);
            ShowWindow(parent);
            const OSStatus status = ioRun.During([&] { return SetDrawerParent(drawer, parent); });
            const bool joined = status == noErr;
            EXPECT_EQ(GetDrawerParent(drawer), joined ? parent : nullptr) << ioRun.Allowed() << ": " << status;
            EXPECT_EQ(HoldsDrawer(parent, drawer), joined) << ioRun.Allowed();
            // The parent's handler is what lets the drawer go as the parent closes.
            DisposeWindow(parent);
            EXPECT_EQ(GetDrawerParent(drawer), nullptr) << ioRun.Allowed();
            DisposeWindow(drawer);
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
}

TEST(DrawerMemoryTest, ACopyOfTheDrawersThatMemoryRunsOutForIsAFailure)
{
    Desk desk;
    desk.Run();
    WindowRef parent = nullptr, drawer = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kAttributes, &kParentBounds, &parent), noErr);
    ASSERT_EQ(CreateNewWindow(kDrawerWindowClass, kAttributes, &kDrawerBounds, &drawer), noErr);
    ASSERT_EQ(SetDrawerParent(drawer, parent), noErr);
    SweepFailingAllocations("Copying the drawers", kMostAllowed, [&](FailingRun& ioRun) {
        KySetRef drawers = nullptr;
        const OSStatus status = ioRun.During([&] { return _CopyWindowDrawers(parent, &drawers); });
        const auto held = Adopted(drawers);
        EXPECT_EQ(status, held != nullptr ? noErr : memFullErr) << ioRun.Allowed();
    });
    DisposeWindow(drawer);
    DisposeWindow(parent);
}
