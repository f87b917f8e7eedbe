// A fixture for tests of the view core: plain views, handlers written in place, and a window to put them in.
#pragma once

#include "Events/EventParameters.h"
#include "Support/Archives.h"
#include "Support/Desk.h"

#include <Plexa/Private/Private.h>

#include <functional>
#include <gtest/gtest.h>
#include <list>
#include <string>

inline bool operator==(const PxRect& inLeft, const PxRect& inRight)
{
    return DwRectEqualToRect(inLeft, inRight);
}

inline void PrintTo(const PxRect& inRect, std::ostream* ioStream)
{
    *ioStream << inRect.origin.x << ", " << inRect.origin.y << ", " << inRect.size.width << " by "
              << inRect.size.height;
}

/// Views outside any window.
class ViewTest : public testing::Test {
protected:
    using Handler = std::function<OSStatus(EventRef)>;
    using Log = std::vector<std::string>;

    void TearDown() override
    {
        for (const PxViewRef view : fMade) {
            if (PxViewIsValid(view) && PxViewGetSuperview(view) == nullptr)
                KyRelease(view);
        }
    }

    /// A shown view that takes subviews. The parent may be null.
    PxViewRef Make(PxViewRef inParent, PxRect inFrame = { { 0, 0 }, { 100, 100 } }, PxViewFeatures inFeatures = 0)
    {
        PxObjectRef object = nullptr;
        EXPECT_EQ(
            PxObjectCreate(kPxViewClassID,
                NewEvent(kEventClassPxObject, kEventPxObjectInitialize).With(kEventParamBounds, inFrame), &object),
            noErr);
        const auto view = reinterpret_cast<PxViewRef>(object);
        PxViewChangeFeatures(view, kPxViewAllowsSubviews | inFeatures, 0);
        if (inParent != nullptr) {
            EXPECT_EQ(PxViewAddSubview(inParent, view), noErr);
        }
        PxViewSetVisible(view, true);
        fMade.push_back(view);
        return view;
    }

    /// Handles a kind of control event on a view.
    void On(PxViewRef inView, UInt32 inKind, Handler inHandler)
    {
        const EventTypeSpec type { kEventClassControl, inKind };
        const auto call = [](EventHandlerCallRef, EventRef inEvent, void* inHandler) {
            return (*static_cast<Handler*>(inHandler))(inEvent);
        };
        InstallEventHandler(PxViewGetEventTarget(inView), call, 1, &type, &fHandlers.emplace_back(inHandler), nullptr);
    }

    /// Notes a word for each such event, and passes the event on.
    void Note(PxViewRef inView, UInt32 inKind, const std::string& inWord)
    {
        On(inView, inKind, [this, inWord](EventRef) {
            fLog.push_back(inWord);
            return eventNotHandledErr;
        });
    }

    Log TakeLog() { return std::exchange(fLog, {}); }

    static PxRect Box(float inX, float inY, float inWidth, float inHeight)
    {
        return DwRectMake(inX, inY, inWidth, inHeight);
    }
    static void SetFrame(PxViewRef inView, PxRect inFrame) { PxViewSetFrame(inView, &inFrame); }

    static PxRect FrameOf(PxViewRef inView)
    {
        PxRect frame {};
        PxViewGetFrame(inView, &frame);
        return frame;
    }

    /// Writes a view into an archive under a key and reads it back: the copy is in no window.
    static Ref<KyTypeRef> RoundTrip(PxViewRef inView, KyStringRef inKey = KYSTR("view"))
    {
        return ArchiveRoundTrip(inView, inKey);
    }

    static PxViewRef AsControl(const Ref<KyTypeRef>& inObject)
    {
        return static_cast<PxViewRef>(const_cast<void*>(inObject.Get()));
    }

    Log fLog;

private:
    std::vector<PxViewRef> fMade;
    std::list<Handler> fHandlers;
};

/// Views in a window on the screen.
class WindowedViewTest : public ViewTest {
protected:
    static constexpr Rect kContent { 100, 100, 400, 500 };

    explicit WindowedViewTest(WindowAttributes inAttributes = kWindowCompositingAttribute)
        : fAttributes(inAttributes)
    {
    }

    void SetUp() override
    {
        fWindow = NewWindow();
        ASSERT_NE(fWindow, nullptr);
        ASSERT_EQ(GetRootControl(fWindow, &fRoot), noErr);
        ShowWindow(fWindow);
    }

    /// A window of the test's kind with a root view to embed in, not yet shown.
    WindowRef NewWindow() const
    {
        WindowRef window = nullptr;
        EXPECT_EQ(
            CreateNewWindow(kDocumentWindowClass, fAttributes | kWindowStandardHandlerAttribute, &kContent, &window),
            noErr);
        if (window != nullptr && (fAttributes & kWindowCompositingAttribute) == 0)
            CreateRootControl(window, nullptr);
        return window;
    }

    void TearDown() override
    {
        DisposeWindow(fWindow);
        ViewTest::TearDown();
    }

    /// Lets the window draw, and returns what the handlers noted meanwhile and before.
    Log Settle()
    {
        fDesk.Run();
        return TakeLog();
    }

    /// At a point of the content.
    static UInt32 PixelAt(float inX, float inY)
    {
        return Desk::Pixel(DwPoint { kContent.left + inX, kContent.top + inY });
    }

    Desk fDesk;
    const WindowAttributes fAttributes;
    WindowRef fWindow = nullptr;
    PxViewRef fRoot = nullptr;
};
