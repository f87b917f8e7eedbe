// A list's own scroll bar in a window without compositing: a press on it is tracked by the browser's view, which
// scrolls the rows; a handler that hears of the bar's hit may dispose of the browser before the tracking returns.
#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/View/BrowserView.h"
#include "Support/Desk.h"
#include "Support/ReportLog.h"

#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace {

constexpr Rect kContent { 100, 100, 400, 500 };
constexpr Rect kBrowserBounds { 10, 10, 210, 310 };
constexpr DataBrowserPropertyID kNameColumn = 'name';
constexpr UInt32 kRowCount = 100;
/// How far above the bar's bottom end a press lands on its down arrow.
constexpr SInt16 kArrowInset = 5;

OSStatus AnswerRow(ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean inSet)
{
    if (inSet || inProperty != kNameColumn)
        return errDataBrowserPropertyNotSupported;
    const std::string name = "row " + std::to_string(inItem);
    KyStringRef text = KyStringCreateWithCString(nullptr, name.c_str(), kKyStringEncodingUTF8);
    SetDataBrowserItemDataText(ioData, text);
    KyRelease(text);
    return noErr;
}

class ScrollBarTrackingTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &kContent, &fWindow), noErr);
        ASSERT_EQ(CreateDataBrowserControl(fWindow, &kBrowserBounds, kDataBrowserListView, &fBrowser), noErr);
        DataBrowserCallbacks callbacks {};
        InitDataBrowserCallbacks(&callbacks);
        callbacks.u.v1.itemDataCallback = &AnswerRow;
        ASSERT_EQ(SetDataBrowserCallbacks(fBrowser, &callbacks), noErr);
        DataBrowserListViewColumnDesc column {};
        column.propertyDesc = { kNameColumn, kDataBrowserTextType, 0 };
        column.headerBtnDesc.minimumWidth = 60;
        column.headerBtnDesc.maximumWidth = 200;
        ASSERT_EQ(AddDataBrowserListViewColumn(fBrowser, &column, 0), noErr);
        ASSERT_EQ(AddDataBrowserItems(fBrowser, kDataBrowserRootContainer, kRowCount, nullptr, 0), noErr);
        ASSERT_EQ(SetDataBrowserHasScrollBars(fBrowser, false, true), noErr);
        ShowWindow(fWindow);
        fDesk.Run();
    }

    void TearDown() override
    {
        if (fWindow != nullptr)
            DisposeWindow(fWindow);
    }

    /// The down arrow of the vertical bar, on the screen: in a window without compositing the view's coordinates
    /// are the window's.
    Desk::Spot DownArrow() const
    {
        const Rect bar = TBrowser::FromControl(fBrowser)->View()->Bounds(kBrowserViewVScrollBarPart);
        return Point { SInt16(kContent.top + bar.bottom - kArrowInset),
            SInt16(kContent.left + (bar.left + bar.right) / 2) };
    }

    UInt32 Scrolled() const
    {
        UInt32 top = 0;
        UInt32 left = 0;
        EXPECT_EQ(GetDataBrowserScrollPosition(fBrowser, &top, &left), noErr);
        return top;
    }

    /// Calls the function when the browser hears of a control event of the kind, for itself or one of its views.
    void On(UInt32 inKind, std::function<void()> inAction)
    {
        fAction = std::move(inAction);
        const EventTypeSpec type { kEventClassControl, inKind };
        const auto call = [](EventHandlerCallRef, EventRef, void* inAction) -> OSStatus {
            (*static_cast<std::function<void()>*>(inAction))();
            return eventNotHandledErr;
        };
        ASSERT_EQ(InstallEventHandler(GetControlEventTarget(fBrowser), call, 1, &type, &fAction, nullptr), noErr);
    }

    Desk fDesk;
    WindowRef fWindow = nullptr;
    ControlRef fBrowser = nullptr;
    std::function<void()> fAction;
};

} // namespace

TEST_F(ScrollBarTrackingTest, APressOnTheDownArrowScrollsTheRowsAndTheBarsHitReachesTheBrowser)
{
    const ReportLog log;
    ASSERT_EQ(Scrolled(), 0u);
    int hits = 0;
    On(kEventControlHit, [&] { ++hits; });
    fDesk.Press(DownArrow()).Wait(Desk::kStepTime).Release().Run();
    EXPECT_GT(Scrolled(), 0u);
    EXPECT_GT(hits, 0);
    log.ExpectOnly({});
}

/// A handler disposes of the browser, or of its window, when the browser hears of an event of the kind during the
/// press: its own focus, which the view takes before it tracks, or the bar's hit, as the bar's tracking ends.
struct Disposal {
    UInt32 kind;
    bool window;
};

class DisposedWhileTrackingTest : public ScrollBarTrackingTest, public testing::WithParamInterface<Disposal> { };

TEST_P(DisposedWhileTrackingTest, TheViewIsNotTouchedOnceTheHandlerReturns)
{
    // Focused first, so that the only focus change of the press is the view's own.
    ASSERT_EQ(SetKeyboardFocus(fWindow, fBrowser, kControlFocusNextPart), noErr);
    fDesk.Run();
    const ReportLog log;
    bool disposed = false;
    On(GetParam().kind, [&] {
        if (std::exchange(disposed, true))
            return;
        if (GetParam().window)
            DisposeWindow(std::exchange(fWindow, nullptr));
        else
            DisposeControl(std::exchange(fBrowser, nullptr));
    });
    fDesk.Press(DownArrow()).Wait(Desk::kStepTime).Release().Run();
    EXPECT_TRUE(disposed);
    log.ExpectOnly({});
}

INSTANTIATE_TEST_SUITE_P(Disposals, DisposedWhileTrackingTest,
    testing::Values(Disposal { kEventControlSetFocusPart, false }, Disposal { kEventControlSetFocusPart, true },
        Disposal { kEventControlHit, false }, Disposal { kEventControlHit, true }));
