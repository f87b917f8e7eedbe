// The small switches of a window record, showing and hiding in batches, frame buttons and the desktop's events.

#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Runtime/Runtime.h"
#include "WindowObjectFixture.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WindowPorts.h"

#include <Platform/Platform.h>

#include <string>
#include <tuple>
#include <vector>

using WindowSwitchesTest = WindowObjectFixture;
using Kinds = std::vector<UInt32>;

TEST_F(WindowSwitchesTest, ModifiedStateIsStoredAsOneAndTheDefinitionHearsOnlyOfAChange)
{
    const WindowRef window = Make(kDocumentWindowClass, kWindowStandardDocumentAttributes);
    int told = 0;
    On(window, kEventWindowModified, [&] { ++told; });
    EXPECT_EQ(SetWindowModified(window, 2), noErr);
    EXPECT_EQ(SetWindowModified(window, 1), noErr);
    EXPECT_TRUE(IsWindowModified(window));
    EXPECT_TRUE(DoesWindowCloseBoxShowModified(window));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(SetWindowModified(window, false), noErr);
    EXPECT_EQ(told, 2);

    const ReportLog reports;
    EXPECT_EQ(SetWindowModified(nullptr, true), errInvalidWindowRef);
    EXPECT_FALSE(IsWindowModified(nullptr));
    EXPECT_FALSE(DoesWindowCloseBoxShowModified(nullptr));
    for (const char* label : { "exception_SetWindowModified_InvalidWindowPtr",
             "exception_IsWindowModified_InvalidWindowPtr", "exception_IsWindowProxyModified_InvalidWindowPtr" })
        EXPECT_TRUE(reports.HasLabel(label)) << label;
    // The window goes before the count that its handler keeps.
    DisposeWindow(window);
}

TEST_F(WindowSwitchesTest, OnlyTheFirstProhibitionAndTheLastAllowOfAsynchronousDraggingAreAnnounced)
{
    const WindowRef window = Make(kDocumentWindowClass,
        kWindowStandardDocumentAttributes | kWindowCompositingAttribute | kWindowAsyncDragAttribute);
    int announced = 0;
    On(window, kEventWindowAttributesChanged, [&] { ++announced; });
    WindowData* const data = GetWindowData(window);
    data->ProhibitAsyncDrag();
    data->ProhibitAsyncDrag();
    data->AllowAsyncDrag();
    EXPECT_TRUE(data->IsAsyncDragProhibited());
    EXPECT_EQ(announced, 1);
    data->AllowAsyncDrag();
    EXPECT_FALSE(data->IsAsyncDragProhibited());
    EXPECT_EQ(announced, 2);
    DisposeWindow(window);
}

TEST_F(WindowSwitchesTest, AShadowOutsideItsRangeIsRefusedAndANoShadowWindowKeepsItsServerShadowOff)
{
    const WindowRef window = Make(kDocumentWindowClass, kWindowStandardDocumentAttributes);
    const auto shadow = [&] {
        UInt32 style = 9, weight = 9;
        EXPECT_EQ(_GetWindowShadow(window, &style, &weight), noErr);
        return std::tuple(style, weight);
    };
    ASSERT_EQ(_SetWindowShadow(window, kWindowShadowWithRim, 2), noErr);
    {
        const ReportLog reports;
        EXPECT_EQ(_SetWindowShadow(window, 3, 1), paramErr);
        EXPECT_EQ(_SetWindowShadow(window, 1, 4), paramErr);
        EXPECT_TRUE(reports.HasLabel("exception_SetWindowShadow_InvalidStyle"));
        EXPECT_TRUE(reports.HasLabel("exception_SetWindowShadow_InvalidWeight"));
    }
    EXPECT_EQ(shadow(), std::tuple(UInt32 { kWindowShadowWithRim }, 2u));
    EXPECT_EQ(_GetWindowShadow(window, nullptr, nullptr), noErr);

    const Point below { static_cast<SInt16>(kBounds.bottom + 8),
        static_cast<SInt16>((kBounds.left + kBounds.right) / 2) };
    fDesk.Run();
    const UInt32 bare = Desk::Pixel(below);
    const WindowRef plain = Make(kDocumentWindowClass, kWindowStandardDocumentAttributes | kWindowNoShadowAttribute);
    ShowWindow(plain);
    ASSERT_EQ(_SetWindowShadow(plain, 1, 1), noErr);
    UInt32 style = 0, weight = 0;
    EXPECT_EQ(_GetWindowShadow(plain, &style, &weight), noErr);
    EXPECT_EQ(std::tuple(style, weight), std::tuple(1u, 1u));
    fDesk.Run();
    EXPECT_EQ(Desk::Pixel(below), bare) << "no shadow falls below the window";
    HideWindow(plain);
    ShowWindow(window);
    fDesk.Run();
    EXPECT_NE(Desk::Pixel(below), bare) << "a shadow falls below the window";
    EXPECT_FALSE(_IsWindowTearingDown(plain));
}

TEST_F(WindowSwitchesTest, ABatchChangesOnlyTheWindowsWhoseVisibilityDiffersAndTellsAccessibilityOfEach)
{
    const WindowRef shown = Make();
    const WindowRef hidden = Make();
    const WindowRef tag = Make(kHelpWindowClass);
    ShowWindow(shown);
    fDesk.Run();
    RecordVisibility(shown);
    RecordVisibility(hidden);

    std::vector<std::string> heard;
    const auto record = [](AXUIElementRef, KyStringRef inName, void* ioHeard) {
        static_cast<std::vector<std::string>*>(ioHeard)->push_back(ToStdString(inName));
    };
    const auto observer = Adopted(AXObserverCreate(record, &heard));
    // The server keeps an observer until it is invalidated, and windows of later tests may have these addresses.
    const ScopeExit invalidate([&] { AXObserverInvalidate(observer); });
    for (const WindowRef window : { shown, hidden, tag }) {
        const auto element =
            Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(window), 0));
        for (const KyStringRef name :
            { KYSTR("AXCreated"), KYSTR("AXWindowCreated"), KYSTR("AXHelpTagCreated"), KYSTR("AXUIElementDestroyed") })
            ASSERT_EQ(AXObserverAddNotification(observer, element, name), noErr);
    }
    using Names = std::vector<std::string>;

    const WindowRef windows[] { shown, hidden };
    const Boolean visibilities[] { true, true };
    EXPECT_EQ(_ShowHideWindows(2, windows, visibilities), noErr);
    fDesk.Run();
    EXPECT_EQ(fKinds, (Kinds { kEventWindowShowing, kEventWindowShown })) << "only the hidden window changed";
    EXPECT_EQ(heard, (Names { "AXCreated", "AXWindowCreated" }));
    EXPECT_TRUE(IsWindowVisible(hidden));

    heard.clear();
    ShowWindow(tag);
    fDesk.Run();
    EXPECT_EQ(heard, (Names { "AXCreated", "AXHelpTagCreated" }));

    heard.clear();
    fKinds.clear();
    EXPECT_EQ(ShowHide(hidden, false), noErr);
    fDesk.Run();
    EXPECT_EQ(fKinds, (Kinds { kEventWindowHiding, kEventWindowHidden }));
    EXPECT_EQ(heard, (Names { "AXUIElementDestroyed" }));
}

TEST_F(WindowSwitchesTest, TheActiveWindowIsNoneWhileItsHidingIsToldAndANewOneIsChosenAfterwards)
{
    const WindowRef back = Shown();
    const WindowRef front = Shown();
    fDesk.Run();
    ASSERT_EQ(ActiveNonFloatingWindow(), front);
    WindowRef activeWhenHidden = front;
    On(front, kEventWindowHidden, [&] { activeWhenHidden = ActiveNonFloatingWindow(); });
    HideWindow(front);
    EXPECT_EQ(activeWhenHidden, nullptr);
    EXPECT_EQ(ActiveNonFloatingWindow(), back);
    DisposeWindow(front);
}

TEST_F(WindowSwitchesTest, ANewScreenSizeIsToldToTheApplicationWithTheDesktopThatWasAndANewTransaction)
{
    Shown();
    fDesk.Run();
    struct Heard {
        UInt32 reason;
        UInt32 transaction;
        Rect previous;
        bool hasDevice;
    };
    std::vector<Heard> heard;
    const auto record = [](EventHandlerCallRef, EventRef inEvent, void* ioHeard) -> OSStatus {
        Heard each {};
        GetEventParameter(inEvent, kEventParamReason, typeUInt32, nullptr, sizeof(each.reason), nullptr, &each.reason);
        GetEventParameter(inEvent, kEventParamTransactionID, typeUInt32, nullptr, sizeof(each.transaction), nullptr,
            &each.transaction);
        RgnHandle previous = nullptr;
        if (GetEventParameter(
                inEvent, kEventParamRgnHandle, typeSkRgnHandle, nullptr, sizeof(previous), nullptr, &previous)
            == noErr)
            GetRegionBounds(previous, &each.previous);
        GDHandle device = nullptr;
        each.hasDevice =
            GetEventParameter(inEvent, kEventParamGDevice, typeGDHandle, nullptr, sizeof(device), nullptr, &device)
                == noErr
            && device != nullptr;
        // The launcher bar tells of its own changes for another reason.
        if (each.reason == kAvailBoundsChangedForDisplay)
            static_cast<std::vector<Heard>*>(ioHeard)->push_back(each);
        return eventNotHandledErr;
    };
    const EventTypeSpec type { kEventClassApplication, kEventAppAvailableWindowBoundsChanged };
    EventHandlerRef handler = nullptr;
    ASSERT_EQ(InstallEventHandler(GetApplicationEventTarget(), record, 1, &type, &heard, &handler), noErr);
    const ScopeExit removeHandler([&] { RemoveEventHandler(handler); });

    Rect before {};
    GetRegionBounds(GetGrayRgn(), &before);
    fDesk.ResizeScreen(800, 600).Run();
    ASSERT_EQ(heard.size(), 1u) << "one screen";
    EXPECT_EQ(heard[0].previous.right, before.right) << "the desktop that was";
    EXPECT_TRUE(heard[0].hasDevice);
    fDesk.ResizeScreen(before.right, before.bottom).Run();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NE(heard[1].transaction, heard[0].transaction);
    EXPECT_EQ(heard[1].previous.right, 800);
}

// A new screen depth repaints the windows on the screen from the front one back, and nothing while none is shown.
TEST_F(WindowSwitchesTest, ANewScreenDepthRepaintsTheShownWindowsFrontToBack)
{
    const WindowRef back = Make(), front = Make(), hidden = Make();
    std::vector<WindowRef> painted;
    for (const WindowRef window : { back, front, hidden })
        On(window, kEventWindowPaint, [&painted, window] { painted.push_back(window); });
    WindowDisplayNotifyProc(kNotifyWindowBufferDepthChanged, nullptr);
    EXPECT_TRUE(painted.empty()) << "no window is shown";

    ShowWindow(back);
    ShowWindow(front);
    fDesk.Run();
    painted.clear();
    WindowDisplayNotifyProc(kNotifyWindowBufferDepthChanged, nullptr);
    EXPECT_EQ(painted, (std::vector<WindowRef> { front, back }));
}

TEST_F(WindowSwitchesTest, TheSystemsPatternIsCopiedIntoThePreferencesAtTheFirstReading)
{
    // An earlier test of the same program may have stored a pattern of its own, with or without its name.
    DropStoredWindowValues({ KYSTR("dtpt 0"), KYSTR("dtpn 0") });
    const auto stored = [] {
        const auto group = StoredWindowValues();
        return group != nullptr && KyDictionaryContainsKey(group, KYSTR("dtpt 0"))
            && KyDictionaryContainsKey(group, KYSTR("dtpn 0"));
    };
    ASSERT_FALSE(stored());
    Str255 name {};
    ASSERT_EQ(GetDesktopPattern(nullptr, name), noErr);
    EXPECT_GT(name[0], 0);
    EXPECT_TRUE(stored());
}

TEST_F(WindowSwitchesTest, AZoomBoxReleasedOverItExpandsAMinimisedWindowAndABoxTrackedAfterTheReleaseIsNotChosen)
{
    const WindowRef window = Make(kDocumentWindowClass, kWindowStandardDocumentAttributes);
    ShowWindow(window);
    fDesk.Run();
    Rect zoom {};
    GetWindowBounds(window, kWindowZoomBoxRgn, &zoom);
    const Point box { static_cast<SInt16>((zoom.top + zoom.bottom) / 2),
        static_cast<SInt16>((zoom.left + zoom.right) / 2) };
    EXPECT_FALSE(TrackBox(window, box, inZoomOut)) << "no button is down";

    ASSERT_EQ(CollapseWindow(window, true), noErr);
    fDesk.Run();
    ASSERT_TRUE(IsWindowCollapsed(window));
    Boolean isChosen = false;
    fDesk.Press(box).Then([&] { isChosen = TrackBox(window, box, inZoomOut); }).Release().Run();
    EXPECT_TRUE(isChosen);
    EXPECT_FALSE(IsWindowCollapsed(window));
    WindowDefPartCode hilite = 9;
    EXPECT_EQ(GetWindowWidgetHilite(window, &hilite), noErr);
    EXPECT_EQ(hilite, 0);
}
