// Windows moved in the list and among groups, hidden, or made visible while memory runs short: a change is made
// whole, or the list, the screen and the groups stay as they were. The printed list of the server's windows is whole,
// or says that it cannot be, and so does a flash of a window's visible region. A window disposed of is hidden and goes
// however short memory is, and so does a server window released. What the screen cannot draw for want of memory is
// drawn at its next look, and a shadowed window over an area of several boxes is composited however short it is. A
// window that the launcher bar cannot take stays uncollapsed, with the windows it owns shown. A group without memory
// for its record is not made, and says so.

#include "Foundation/FailingAllocations.h"
#include "Support/Desk.h"
#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/WindowList.h"
#include "Windows/Platform/DwSPlatform.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include <cairo.h>

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

namespace {

/// More than any of these moves asks for.
constexpr std::size_t kMostAllowed = 200;
/// More than a change of a window's place or class asks for: a new class builds the window's frame again.
constexpr std::size_t kMostForAChange = 1000;
constexpr Rect kBounds { 100, 100, 200, 300 };
constexpr SInt32 kMostServerWindows = 64;
/// More than making a visible window asks for.
constexpr std::size_t kMostForCreation = 2000;
constexpr UInt8 kTitle[] = { 1, 'T' };
constexpr const char* kOutOfStep = " but on screen ";
constexpr DwPoint kMovedTo { 20, 40 };
constexpr DwPoint kFarAway { 700, 500 };
constexpr const char* kClassOutOfTier = " in ";
/// More drawing states and clips than the drawing library keeps for reuse, on a surface of this side.
constexpr int kHeldStates = 64;
constexpr int kHeldSide = 4;
/// More than compositing the screen asks for.
constexpr std::size_t kMostForComposite = 400;

using Windows = std::vector<WindowRef>;

std::string LetterOf(const Windows& inWindows, WindowRef inWindow)
{
    for (size_t index = 0; index < inWindows.size(); ++index) {
        if (inWindows[index] == inWindow)
            return std::string(1, static_cast<char>('A' + index));
    }
    return {};
}

/// The window's class and the class of the tier that it is in, as "d", "f", or the two when they differ.
std::string TierOf(WindowRef inWindow)
{
    constexpr const char* kNoGroup = "?";
    const WindowGroupRef group = GetWindowGroup(inWindow);
    if (group == nullptr)
        return kNoGroup;
    WindowClass windowClass = 0;
    GetWindowClass(inWindow, &windowClass);
    const char classLetter = windowClass == kDocumentWindowClass ? 'd' : 'f';
    const char tierLetter = group == GetWindowGroupOfClass(kDocumentWindowClass) ? 'd' : 'f';
    return classLetter == tierLetter ? std::string(1, classLetter)
                                     : std::string(1, classLetter) + kClassOutOfTier + std::string(1, tierLetter) + " ";
}

/// The windows front to back with their tiers, as the list has them, the server's order of the visible ones where it
/// differs, and the active window.
std::string StateOf(const Windows& inWindows)
{
    std::string listed;
    std::string letters;
    for (WindowRef window = GetWindowList(); window != nullptr; window = GetNextWindow(window)) {
        const std::string letter = LetterOf(inWindows, window);
        listed += letter.empty() ? "" : letter + TierOf(window);
        letters += IsWindowVisible(window) ? letter : "";
    }
    DwSWindowID onScreen[kMostServerWindows];
    SInt32 count = 0;
    DwSGetOnScreenWindowList(GetDwSConnectionID(), GetDwSConnectionID(), kMostServerWindows, onScreen, &count);
    std::string screen;
    for (SInt32 index = 0; index < count; ++index)
        screen += LetterOf(inWindows, GetWindowRefFromNativeWindow(onScreen[index]));
    const std::string active = " active " + LetterOf(inWindows, ActiveNonFloatingWindow());
    return (screen == letters ? listed : listed + kOutOfStep + screen) + active;
}

struct OrderChange {
    const char* what;
    std::function<OSStatus(const Windows&)> call;
    const char* after;
    /// Whether a failure leaves everything as it was. One whose later steps fail after the move answers the failure
    /// with the move made, the windows in step with the screen and with their tiers.
    bool isUndone = true;
};

/// A server window of the test's own connection, shown in front.
DwSWindowID ShowServerWindow(DwRect inBounds)
{
    const DwSConnectionID connection = GetDwSConnectionID();
    DwSRegionObj shape = nullptr;
    EXPECT_EQ(DwSNewRegionWithRect(&inBounds, &shape), kDwSErrorSuccess);
    DwSWindowID window = 0;
    EXPECT_EQ(
        DwSNewWindowWithOpaqueShape(connection, kDwSBufferedBackingType, 0, 0, shape, nullptr, 0, nullptr, 0, &window),
        kDwSErrorSuccess);
    DwSReleaseRegion(shape);
    EXPECT_EQ(DwSOrderWindow(connection, window, kDwSOrderAbove, 0), kDwSErrorSuccess);
    return window;
}

/// Holds the drawing library's kept states and clips, so that what the compositor asks of it is newly allocated.
class HeldDrawingStates {
public:
    HeldDrawingStates()
        : fSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kHeldSide, kHeldSide))
    {
        for (int index = 0; index < kHeldStates; ++index) {
            fContexts.emplace_back(cairo_create(fSurface));
            cairo_rectangle(fContexts.back(), 0, 0, 1, 1);
            cairo_rectangle(fContexts.back(), 2, 2, 1, 1);
            cairo_clip(fContexts.back());
            cairo_save(fContexts.back());
        }
    }

private:
    Owned<cairo_surface_t*, cairo_surface_destroy> fSurface;
    std::vector<Owned<cairo_t*, cairo_destroy>> fContexts;
};

}

TEST(WindowOrderMemoryTest, AMoveThatCannotBeMadeWholeLeavesTheListTheScreenAndTheGroupsAsTheyWere)
{
    const OrderChange changes[] = {
        { "SetWindowGroup",
            [](const Windows& inWindows) {
                return SetWindowGroup(inWindows[2], GetWindowGroupOfClass(kFloatingWindowClass));
            },
            "Cd in f AdBd active A" },
        { "SendBehind", [](const Windows& inWindows) { return SendBehind(inWindows[0], kLastWindowOfClass); },
            "BdCdAd active B", false },
        { "BringToFront", [](const Windows& inWindows) { return BringToFront(inWindows[2]); }, "CdAdBd active A" },
        { "PxWindowChangeClass",
            [](const Windows& inWindows) { return PxWindowChangeClass(inWindows[2], kFloatingWindowClass); },
            "CfAdBd active A", false },
        { "SetWindowClass", [](const Windows& inWindows) { return SetWindowClass(inWindows[2], kFloatingWindowClass); },
            "CfAdBd active A", false },
        // Hiding answers nothing, so a window still shown counts as a failure, which must leave it as it was.
        { "HideWindow",
            [](const Windows& inWindows) {
                HideWindow(inWindows[0]);
                return IsWindowVisible(inWindows[0]) ? OSStatus { memFullErr } : OSStatus { noErr };
            },
            "AdBdCd active B" },
    };
    // Until its loop has run the application counts as suspended, and a floating window would hide.
    Desk desk;
    desk.Run();
    for (const OrderChange& change : changes) {
        const auto moveOnce = [&](FailingRun& ioRun) {
            Windows windows(3);
            for (WindowRef& window : windows | std::views::reverse) {
                ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCloseBoxAttribute | kWindowCompositingAttribute,
                              &kBounds, &window),
                    noErr);
                ShowWindow(window);
            }
            const std::string before = StateOf(windows);
            const OSStatus status = ioRun.During([&] { return change.call(windows); });
            const std::string after = StateOf(windows);
            if (status == noErr || change.isUndone) {
                EXPECT_EQ(after, status == noErr ? change.after : before)
                    << change.what << " after " << ioRun.Allowed() << " answered " << status;
            } else {
                EXPECT_TRUE(
                    after.find(kOutOfStep) == std::string::npos && after.find(kClassOutOfTier) == std::string::npos)
                    << change.what << " after " << ioRun.Allowed() << " answered " << status << ": " << after;
            }
            for (const WindowRef window : windows)
                DisposeWindow(window);
        };
        // What the change makes at its first use in a process, such as the theme's parts of a floating window, is made
        // with memory at hand, or the sweep would count it only when no test before this one had made it.
        FailingRun withMemory(std::numeric_limits<std::size_t>::max(), FailingAllocations::Failures::kAll,
            FailingAllocations::Allocators::kCxxOnly);
        moveOnce(withMemory);
        // Only the C++ allocator fails: the drawing library that composites the screen fails badly when its own
        // allocations do, and it allocates whenever the screen holds shapes that it has not clipped to before.
        SweepFailingAllocations(change.what, kMostForAChange, moveOnce, FailingAllocations::Failures::kAll,
            FailingAllocations::Allocators::kCxxOnly);
    }
}

TEST(WindowOrderMemoryTest, AWindowTheLauncherBarCannotTakeForLackOfMemoryStaysWithTheWindowsItOwns)
{
    Desk desk;
    desk.Run();
    WindowRef owner = nullptr;
    WindowRef owned = nullptr;
    for (WindowRef* window : { &owned, &owner }) {
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCollapseBoxAttribute, &kBounds, window), noErr);
        ShowWindow(*window);
    }
    WindowGroupRef group = nullptr;
    ASSERT_EQ(CreateWindowGroup(0, &group), noErr);
    ASSERT_EQ(SetWindowGroupParent(group, GetWindowGroupOfClass(kDocumentWindowClass)), noErr);
    ASSERT_EQ(SetWindowGroupOwner(group, owner), noErr);
    ASSERT_EQ(SetWindowGroup(owned, group), noErr);

    int refusals = 0;
    SweepFailingAllocations(
        "CollapseWindow", kMostAllowed,
        [&](FailingRun& ioRun) {
            const OSStatus status = ioRun.During([&] { return CollapseWindow(owner, true); });
            desk.Run();
            if (status == noErr) {
                CollapseWindow(owner, false);
                desk.Run();
                return;
            }
            if (std::string_view(ioRun.LastLabel() ? ioRun.LastLabel() : "")
                != "exception_CollapseWindow_CantMinimizeToQuaylo")
                return;
            ++refusals;
            EXPECT_FALSE(IsWindowCollapsed(owner)) << "after " << ioRun.Allowed();
            EXPECT_TRUE(IsWindowLatentVisible(owned, nullptr)) << "after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
    EXPECT_GT(refusals, 0) << "the launcher bar never refused";
    DisposeWindow(owned);
    DisposeWindow(owner);
    ReleaseWindowGroup(group);
}

TEST(WindowOrderMemoryTest, AWindowThatCannotBeAddedToItsNewGroupForLackOfMemorySaysSo)
{
    Desk desk;
    desk.Run();
    FailingAllocations::LoadTheUnwinder();
    int refusals = 0;
    SweepFailingAllocations(
        "SetWindowGroup", kMostForAChange,
        [&](FailingRun& ioRun) {
            // A second window of a group that is layered and moved together joins the server's groups with the first.
            WindowGroupRef group = nullptr;
            ASSERT_EQ(CreateWindowGroup(kWindowGroupAttrLayerTogether | kWindowGroupAttrMoveTogether, &group), noErr);
            ASSERT_EQ(SetWindowGroupParent(group, GetWindowGroupOfClass(kDocumentWindowClass)), noErr);
            WindowRef windows[2] = {};
            for (WindowRef& window : windows) {
                ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &kBounds, &window), noErr);
                ShowWindow(window);
            }
            ASSERT_EQ(SetWindowGroup(windows[0], group), noErr);
            const OSStatus status = ioRun.During([&] { return SetWindowGroup(windows[1], group); });
            if (std::string_view(ioRun.LastLabel() ? ioRun.LastLabel() : "")
                == "exception_SetWindowGroup_CouldntAddToGroup") {
                ++refusals;
                EXPECT_EQ(status, memFullErr) << "after " << ioRun.Allowed();
            }
            for (const WindowRef window : windows)
                DisposeWindow(window);
            ReleaseWindowGroup(group);
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
    EXPECT_GT(refusals, 0) << "adding the window never ran short";
}

TEST(WindowOrderMemoryTest, AGroupWithoutMemoryForItsRecordIsNotMadeAndSaysSo)
{
    const WindowGroupRef root = GetWindowGroupOfClass(kAllWindowClasses);
    ASSERT_NE(root, nullptr);
    WindowGroupRef group = nullptr;
    FailingRun run(0, FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
    const OSStatus status = run.During([&] { return CreateWindowGroup(0, &group); });
    EXPECT_EQ(status, memFullErr);
    EXPECT_EQ(group, nullptr);
    EXPECT_STREQ(run.LastLabel(), "exception_CreateWindowGroup_CouldntAllocate");
}

/// The group that the first call to succeed answers, after each call before it failed a single allocation later.
WindowGroupRef FirstGroupMadeWhileMemoryRunsShort(WindowClass inClass)
{
    for (std::size_t allowed = 0; allowed < kMostAllowed; ++allowed) {
        const FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
        if (const WindowGroupRef group = GetWindowGroupOfClass(inClass); group != nullptr)
            return group;
    }
    return nullptr;
}

std::string NameOf(WindowGroupRef inGroup)
{
    KyStringRef name = nullptr;
    if (CopyWindowGroupName(inGroup, &name) != noErr || name == nullptr)
        return {};
    const Ref<KyStringRef> owned = Adopted(name);
    return ToStdString(owned);
}

// The root and the tiers are made whole on first use, name and all, or not kept: the next request makes them anew.
TEST(WindowOrderMemoryTest, TheRootAndTheTiersAreKeptOnlyOnceNamed)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "a group's name is cut short by the C allocator, which fails only without a sanitiser";
    // Neither the root nor the tiers exist yet in a new process.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    FailingRun run(0, FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kBoth);
    EXPECT_EQ(run.During([] { return GetWindowGroupOfClass(kAllWindowClasses); }), nullptr);
    EXPECT_STREQ(run.LastLabel(), "exception_GetWindowGroupOfClass_CouldntCreateGroup");

    const WindowGroupRef root = FirstGroupMadeWhileMemoryRunsShort(kAllWindowClasses);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(NameOf(root), "orvel.plexa.windowgroups.root");
    const WindowGroupRef document = FirstGroupMadeWhileMemoryRunsShort(kDocumentWindowClass);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(NameOf(document), "orvel.Plexa.windowgroups.document");
    EXPECT_EQ(GetWindowGroupOfClass(kDocumentWindowClass), document);
}

TEST(WindowOrderMemoryTest, AWindowMadeVisibleIsShownOrNotMadeAtAll)
{
    const int before = CountListedWindows();
    SweepFailingAllocations(
        "NewCWindow", kMostForCreation,
        [&](FailingRun& ioRun) {
            const WindowRef window = ioRun.During(
                [] { return NewCWindow(nullptr, &kBounds, kTitle, true, 0, kFirstWindowOfClass, true, 0); });
            if (window == nullptr) {
                EXPECT_EQ(CountListedWindows(), before) << "after " << ioRun.Allowed();
                return;
            }
            Boolean onScreen = false;
            DwSWindowIsOrderedIn(GetDwSConnectionID(), GetNativeWindowFromWindowRef(window), &onScreen);
            EXPECT_TRUE(IsWindowVisible(window) && onScreen) << "after " << ioRun.Allowed();
            DisposeWindow(window);
        },
        FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
}

TEST(WindowOrderMemoryTest, WhetherTheApplicationIsHiddenIsAskedAgainAfterMemoryRanOutForTheFirstAnswer)
{
    // The answer is kept for the process once it has been read, and nothing has asked yet in a new one.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    bool hidden = true;
    {
        const FailingAllocations failing(
            0, FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
        hidden = IsAppHidden();
    }
    EXPECT_FALSE(hidden);
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &kBounds, &window), noErr);
    ShowWindow(window);
    EXPECT_TRUE(IsWindowVisible(window));
    DisposeWindow(window);
}

TEST(WindowOrderMemoryTest, AServerWindowReleasedWhileMemoryIsShortLeavesTheScreen)
{
    FailingAllocations::LoadTheUnwinder();
    const DwSConnectionID connection = GetDwSConnectionID();
    const DwSWindowID moved = ShowServerWindow({ { 10, 30 }, { 40, 40 } });
    const DwSWindowID released = ShowServerWindow({ { 300, 400 }, { 40, 40 } });
    // Once the screen is drawn, what changes on it is noted piece by piece: a window moved a little leaves pieces that
    // taking in another window's pixels needs memory to join.
    DwSSynchronizeDisplay();
    ASSERT_EQ(DwSMoveWindow(connection, moved, &kMovedTo), kDwSErrorSuccess);

    DwSError status = kDwSErrorFailure;
    {
        const FailingAllocations failing;
        status = DwSReleaseWindow(connection, released);
    }
    EXPECT_EQ(status, kDwSErrorSuccess);
    DwRect bounds {};
    EXPECT_EQ(DwSGetWindowBounds(connection, released, &bounds), kDwSErrorIllegalArgument);
    DwSReleaseWindow(connection, moved);
}

TEST(WindowOrderMemoryTest, AShadowedWindowOverSeveralBoxesIsCompositedWhileMemoryRunsShort)
{
    FailingAllocations::LoadTheUnwinder();
    const DwSConnectionID connection = GetDwSConnectionID();
    const DwSWindowID back = ShowServerWindow({ { 60, 60 }, { 300, 250 } });
    EXPECT_EQ(DwSSetWindowShadowAndRimParameters(connection, back, 9, 0.8f, 0, 8, kDwSShadowRim), kDwSErrorSuccess);
    const DwSWindowID front = ShowServerWindow({ { 200, 150 }, { 120, 120 } });
    DwSSynchronizeDisplay();
    DwPoint to { 200, 150 };
    SweepFailingAllocations("a composite", kMostForComposite, [&](FailingRun& ioRun) {
        // Each move uncovers pieces of the shadowed window on either side of the front one.
        to.x += 7;
        to.y += 5;
        EXPECT_EQ(DwSMoveWindow(connection, front, &to), kDwSErrorSuccess);
        const HeldDrawingStates held;
        ioRun.During([] { DwSSynchronizeDisplay(); });
    });
    DwSReleaseWindow(connection, front);
    DwSReleaseWindow(connection, back);
}

TEST(WindowOrderMemoryTest, WhatTheScreenCouldNotDrawForLackOfMemoryIsDrawnAtItsNextLook)
{
    Desk desk;
    const Point inside { SInt16(kBounds.top + 20), SInt16(kBounds.left + 20) };
    desk.Run();
    const UInt32 uncovered = desk.Pixel(inside);
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &kBounds, &window), noErr);
    ShowWindow(window);
    desk.Run();
    ASSERT_NE(desk.Pixel(inside), uncovered);

    // The server moves the window away, and the screen's next look runs short of memory. Only the C++ allocator
    // fails: the drawing library that composites the screen fails badly when its own allocations do.
    ASSERT_EQ(DwSMoveWindow(GetDwSConnectionID(), GetNativeWindowFromWindowRef(window), &kFarAway), kDwSErrorSuccess);
    {
        const FailingAllocations failing(
            0, FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
        DwSSynchronizeDisplay();
    }
    EXPECT_EQ(desk.Pixel(inside), uncovered);
    DisposeWindow(window);
}

TEST(WindowOrderMemoryTest, ThePrintedWindowListIsWholeOrSaysThatItCannotBeHeld)
{
    constexpr const char* kCannotHold = "not enough to print window list\n";
    constexpr const char* kCount = "\nOnscreen window count: ";
    constexpr const char* kWindow = "Class: Document     Visible: Yes  Highlighted: Yes Title: \"\"\n";
    Desk desk;
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &kBounds, &window), noErr);
    ShowWindow(window);
    desk.Run();

    SweepFailingAllocations("DebugPrintPlatformWindowList", kMostAllowed, [](FailingRun& ioRun) {
        testing::internal::CaptureStdout();
        ioRun.During([] { DebugPrintPlatformWindowList(); });
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(printed == kCannotHold || (printed.starts_with(kCount) && printed.ends_with(kWindow)))
            << "after " << ioRun.Allowed() << ": " << printed;
    });
    DisposeWindow(window);
}

TEST(WindowOrderMemoryTest, AFlashOfARegionSaysWhenItHasNoRegionToFlash)
{
    Desk desk;
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &kBounds, &window), noErr);
    ShowWindow(window);
    desk.Run();

    for (const auto flash : { DebugFlashWindowVisRgn, DebugFlashWindowUpdateRgn }) {
        testing::internal::CaptureStdout();
        {
            const FailingAllocations failing(
                0, FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
            flash(window);
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot allocate working region\n");
    }
    DisposeWindow(window);
}

TEST(WindowOrderMemoryTest, AWindowDisposedOfWhileMemoryRunsShortIsHiddenAndGoes)
{
    static constexpr EventTypeSpec kSeen[] = { { kEventClassWindow, kEventWindowHidden },
        { kEventClassWindow, kEventWindowClosed } };
    struct Seen {
        int hidden = 0;
        int closed = 0;
    };
    const auto note = [](EventHandlerCallRef, EventRef inEvent, void* inSeen) -> OSStatus {
        Seen& seen = *static_cast<Seen*>(inSeen);
        ++(GetEventKind(inEvent) == kEventWindowHidden ? seen.hidden : seen.closed);
        return eventNotHandledErr;
    };
    Desk desk;
    desk.Run();
    SweepFailingAllocations(
        "DisposeWindow", kMostAllowed,
        [&](FailingRun& ioRun) {
            Windows windows(2);
            for (WindowRef& window : windows) {
                ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &kBounds, &window), noErr);
                ShowWindow(window);
            }
            Seen seen;
            ASSERT_EQ(
                InstallEventHandler(GetWindowEventTarget(windows[1]), note, std::size(kSeen), kSeen, &seen, nullptr),
                noErr);
            ioRun.During([&] { DisposeWindow(windows[1]); });
            EXPECT_EQ(StateOf(windows), "Ad active A") << "after " << ioRun.Allowed();
            EXPECT_EQ(seen.hidden, 1) << "after " << ioRun.Allowed();
            EXPECT_EQ(seen.closed, 1) << "after " << ioRun.Allowed();
            DisposeWindow(windows[0]);
        },
        FailingAllocations::Failures::kAll, FailingAllocations::Allocators::kCxxOnly);
}
