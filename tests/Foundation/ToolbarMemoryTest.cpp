// Toolbars while memory runs out: a copy that cannot be made is answered as memory that ran out, not as success, and
// an entry of the overflow menu is added whole or not at all.

#include "Events/EventParameters.h"
#include "Foundation/FailingAllocations.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

/// More than copying a toolbar's list of items asks for.
constexpr std::size_t kMostAllowed = 100;
/// More than an item's entry in the overflow menu asks for.
constexpr std::size_t kMostForAnEntry = 200;
/// More than showing a toolbar in a window asks for.
constexpr std::size_t kMostForShowing = 3000;

TEST(ToolbarMemoryTest, TheListOfItemsIsCopiedWholeOrMemoryRanOut)
{
    Ref<PxObjectRef> toolbar;
    ASSERT_EQ(PxToolbarCreate(KYSTR("memory.toolbar"), 0, toolbar.Out()), noErr);
    Ref<PxObjectRef> item;
    ASSERT_EQ(PxToolbarItemCreate(KYSTR("memory.item"), 0, item.Out()), noErr);
    ASSERT_EQ(PxToolbarAppendItem(toolbar, item), noErr);
    SweepFailingAllocations("PxToolbarCopyItems", kMostAllowed, [&](FailingRun& ioRun) {
        KyArrayRef items = nullptr;
        const OSStatus status = ioRun.During([&] { return PxToolbarCopyItems(toolbar, &items); });
        const auto held = Adopted(items);
        if (status != noErr) {
            EXPECT_EQ(status, memFullErr);
            EXPECT_EQ(items, nullptr);
            return;
        }
        ASSERT_NE(items, nullptr) << "success without a list, with " << ioRun.Allowed() << " allocations allowed";
        EXPECT_EQ(KyArrayGetCount(items), 1);
    });
}

// A toolbar is made whole or not at all: one whose identifier cannot be copied is not made, where it was once made
// without an identifier.
TEST(ToolbarMemoryTest, AToolbarIsMadeWithItsIdentifierOrNotAtAll)
{
    FailingAllocations::LoadTheUnwinder();
    // A copy of a mutable string is a string of its own.
    const auto identifier = Adopted(KyStringCreateMutableCopy(nullptr, 0, KYSTR("memory.copied.toolbar")));
    // The first toolbar makes what all of them share; a sweep through that would end before it reached the copy.
    Ref<PxObjectRef> first;
    ASSERT_EQ(PxToolbarCreate(identifier, 0, first.Out()), noErr);
    SweepFailingAllocations(
        "PxToolbarCreate", kMostAllowed,
        [&](FailingRun& ioRun) {
            PxToolbarRef made = nullptr;
            const OSStatus status = ioRun.During([&] { return PxToolbarCreate(identifier, 0, &made); });
            const auto toolbar = Adopted(made);
            if (status != noErr) {
                EXPECT_EQ(status, memFullErr);
                EXPECT_EQ(made, nullptr);
                return;
            }
            KyStringRef copied = nullptr;
            ASSERT_EQ(PxToolbarCopyIdentifier(made, &copied), noErr);
            EXPECT_TRUE(KyEqual(Adopted(copied), identifier)) << "with allocation " << ioRun.Allowed() << " refused";
        },
        FailingAllocations::Failures::kOne);
}

}

// An entry of the overflow menu that memory runs out for is left out whole: the menu keeps its own items and stays
// enabled, where the item once disabled the whole menu, and an entry with a submenu always has it.
TEST(ToolbarMemoryTest, AnOverflowEntryIsAddedWholeOrLeftOut)
{
    FailingAllocations::LoadTheUnwinder();
    Ref<MenuRef> submenu;
    ASSERT_EQ(CreateNewMenu(0, 0, submenu.Out()), noErr);
    const struct {
        const char* identifier;
        MenuCommand command;
        bool withSubmenu;
    } entries[] = { { "memory.plain", 0, false }, { "memory.command", 'cmdx', false }, { "memory.submenu", 0, true } };
    for (const auto& entry : entries) {
        Ref<PxObjectRef> item;
        ASSERT_EQ(PxToolbarItemCreate(MakeString(entry.identifier), 0, item.Out()), noErr);
        ASSERT_EQ(PxToolbarItemSetLabel(item, KYSTR("Label")), noErr);
        ASSERT_EQ(PxToolbarItemSetCommandID(item, entry.command), noErr);
        if (entry.withSubmenu) {
            ASSERT_EQ(PxToolbarItemSetMenu(item, submenu), noErr);
        }
        SweepFailingAllocations(
            entry.identifier, kMostForAnEntry,
            [&](FailingRun& ioRun) {
                Ref<MenuRef> menu;
                ASSERT_EQ(CreateNewMenu(0, 0, menu.Out()), noErr);
                ASSERT_EQ(AppendMenuItemTextWithKyString(menu, KYSTR("Own"), 0, 0, nullptr), noErr);
                const OSStatus status = ioRun.During([&] {
                    return NewEvent(kEventClassToolbarItem, kPxToolbarItemEventAddMenuItem)
                        .With(kEventParamMenuRef, typeMenuRef, MenuRef(menu))
                        .Send(PxObjectGetEventTarget(item), kEventTargetDontPropagate);
                });
                const std::string run = std::string(entry.identifier) + " with " + std::to_string(ioRun.Allowed());
                EXPECT_TRUE(IsMenuItemEnabled(menu, 0)) << run;
                // An entry made whole stays even when its index cannot be answered.
                const UInt16 count = CountMenuItems(menu);
                EXPECT_TRUE(count == 2 || (count == 1 && status != noErr)) << run << ": " << count << " items";
                MenuRef attached = nullptr;
                if (entry.withSubmenu && count == 2) {
                    EXPECT_EQ(GetMenuItemHierarchicalMenu(menu, 2, &attached), noErr);
                    EXPECT_EQ(attached, submenu.Get()) << run;
                }
            },
            FailingAllocations::Failures::kOne);
    }
}

// A toolbar shown while memory runs out gets the views of its items at its next layout at the latest.
TEST(ToolbarMemoryTest, ItemViewsThatMemoryRanOutForAreMadeAtTheNextLayout)
{
    constexpr Rect kBounds { 100, 100, 300, 500 };
    constexpr SInt16 kWiderWidth = 500;
    FailingAllocations::LoadTheUnwinder();
    Ref<PxObjectRef> item;
    ASSERT_EQ(PxToolbarItemCreate(KYSTR("memory.view.item"), 0, item.Out()), noErr);
    SweepFailingAllocations(
        "ShowHideWindowToolbar", kMostForShowing,
        [&](FailingRun& ioRun) {
            WindowRef window = nullptr;
            ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute | kWindowToolbarButtonAttribute,
                          &kBounds, &window),
                noErr);
            Ref<PxObjectRef> toolbar;
            ASSERT_EQ(PxToolbarCreate(KYSTR("memory.view.toolbar"), 0, toolbar.Out()), noErr);
            ASSERT_EQ(PxToolbarAppendItem(toolbar, item), noErr);
            ASSERT_EQ(SetWindowToolbar(window, toolbar), noErr);
            ioRun.During([&] { return ShowHideWindowToolbar(window, true, false); });
            if (IsWindowToolbarVisible(window)) {
                SizeWindow(window, kWiderWidth, kBounds.bottom - kBounds.top, true);
                EXPECT_NE(_PxWindowGetToolbarItemView(window, item), nullptr)
                    << "no view for the item with allocation " << ioRun.Allowed() << " refused";
            }
            DisposeWindow(window);
        },
        FailingAllocations::Failures::kOne);
}

// A layout that memory runs out for before it can list the item views is reported and ends at once: the toolbar view
// takes its new size, its item views stay where and as they stood, and the call that resized it succeeds, where the
// shortage once left that call as an exception answered with a failure.
TEST(ToolbarMemoryTest, ALayoutThatCannotListItsItemViewsLeavesThemWhereTheyStood)
{
    constexpr Rect kBounds { 100, 100, 300, 500 };
    constexpr std::size_t kMostForALayout = 400;
    /// Too narrow for any item: a whole layout hides them all.
    constexpr float kNarrowWidth = 20;
    FailingAllocations::LoadTheUnwinder();
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(
                  kDocumentWindowClass, kWindowCompositingAttribute | kWindowToolbarButtonAttribute, &kBounds, &window),
        noErr);
    const ScopeExit disposed([window] { DisposeWindow(window); });
    Ref<PxObjectRef> toolbar;
    ASSERT_EQ(PxToolbarCreate(KYSTR("memory.layout.toolbar"), 0, toolbar.Out()), noErr);
    std::vector<Ref<PxObjectRef>> items(3);
    for (std::size_t i = 0; i < items.size(); ++i) {
        ASSERT_EQ(PxToolbarItemCreate(MakeString("memory.layout.item." + std::to_string(i)), 0, items[i].Out()), noErr);
        ASSERT_EQ(PxToolbarAppendItem(toolbar, items[i]), noErr);
    }
    ASSERT_EQ(SetWindowToolbar(window, toolbar), noErr);
    ASSERT_EQ(ShowHideWindowToolbar(window, true, false), noErr);
    const ControlRef view = _PxWindowGetToolbarView(window);
    ASSERT_NE(view, nullptr);
    /// Where each item view stands, and whether it is shown.
    const auto placesOfItems = [&] {
        std::vector<std::tuple<float, float, float, float, bool>> places;
        for (const auto& item : items) {
            const ControlRef itemView = _PxWindowGetToolbarItemView(window, item);
            PxRect frame {};
            PxViewGetFrame(itemView, &frame);
            places.emplace_back(
                frame.origin.x, frame.origin.y, frame.size.width, frame.size.height, IsControlVisible(itemView));
        }
        return places;
    };
    PxRect wide {};
    ASSERT_EQ(PxViewGetFrame(view, &wide), noErr);
    bool reported = false;
    SweepFailingAllocations(
        "laying out a resized toolbar", kMostForALayout,
        [&](FailingRun& ioRun) {
            // Every other run narrows the toolbar, so that a layout would hide what the run before showed.
            PxRect resized = wide;
            if (ioRun.Allowed() % 2 == 0)
                resized.size.width = kNarrowWidth;
            const auto before = placesOfItems();
            ioRun.Watch("CantListItemViews");
            const OSStatus status = ioRun.During([&] { return PxViewSetFrame(view, &resized); });
            if (!ioRun.WatchedWasReported())
                return;
            reported = true;
            const std::string run = "with allocation " + std::to_string(ioRun.Allowed()) + " refused";
            EXPECT_EQ(status, noErr) << run;
            PxRect now {};
            PxViewGetFrame(view, &now);
            EXPECT_TRUE(DwRectEqualToRect(now, resized)) << run;
            EXPECT_EQ(placesOfItems(), before) << run;
        },
        FailingAllocations::Failures::kOne);
    EXPECT_TRUE(reported) << "no layout ran short of memory for its list";
}
