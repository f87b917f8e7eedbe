// Scripted input for tests of routing: windows that go when the test ends, and handlers that only watch.
#pragma once

#include "Support/Desk.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <list>

// The status is ignored and the value starts zeroed, so an absent parameter reads as zero; a test
// that must tell absent from zero needs HasParam. T must have the memory layout of inType's data.
template<typename T>
T Param(EventRef inEvent, EventParamName inName, EventParamType inType)
{
    T value {};
    GetEventParameter(inEvent, inName, inType, nullptr, sizeof(value), nullptr, &value);
    return value;
}

// Collects the handlers and windows that a test makes through Watch and Open, so that they go even
// when an ASSERT ends the test early.
class RoutingTest : public testing::Test {
protected:
    using Watcher = std::function<void(EventRef)>;

    ~RoutingTest() override
    {
        // Handlers go before windows: by now the test's local variables are gone, and closing a
        // window could otherwise call a watcher that refers to them.
        for (const EventHandlerRef handler : fHandlers)
            RemoveEventHandler(handler);
        for (const WindowRef window : fWindows) {
            if (IsValidWindowPtr(window))
                DisposeWindow(window);
        }
    }

    void Watch(EventTargetRef inTarget, EventTypeSpec inType, Watcher inWatcher)
    {
        const auto proc = [](EventHandlerCallRef, EventRef inEvent, void* inData) -> OSStatus {
            (*static_cast<Watcher*>(inData))(inEvent);
            // Answering "not handled" lets the event travel on as if nobody had watched.
            return eventNotHandledErr;
        };
        // The handler keeps the watcher's address as its data. A list leaves its elements in place
        // as it grows; a vector would move them.
        InstallEventHandler(inTarget, proc, 1, &inType, &fWatchers.emplace_back(inWatcher), &fHandlers.emplace_back());
    }

    WindowRef Open(WindowClass inClass, Rect inBounds, WindowAttributes inAttributes = 0)
    {
        WindowRef window = nullptr;
        EXPECT_EQ(CreateNewWindow(inClass, inAttributes | kWindowStandardHandlerAttribute, &inBounds, &window), noErr);
        ShowWindow(window);
        SelectWindow(window);
        return fWindows.emplace_back(window);
    }

    Desk fDesk;
    std::list<Watcher> fWatchers;
    std::vector<EventHandlerRef> fHandlers;
    std::vector<WindowRef> fWindows;
};

// A Rect is top, left, bottom, right and a Point is v, h. The two areas are 200 by 200 and 100
// apart, so each point lies in one of them alone.
constexpr Rect kLeft { 100, 100, 300, 300 };
constexpr Rect kRight { 100, 400, 300, 600 };
constexpr Point kInLeft { 200, 200 };
constexpr Point kInRight { 200, 500 };

/// The middle of one of a window's regions, on the screen.
inline Point Middle(WindowRef inWindow, WindowRegionCode inRegion)
{
    Rect box {};
    GetWindowBounds(inWindow, inRegion, &box);
    return { SInt16((box.top + box.bottom) / 2), SInt16((box.left + box.right) / 2) };
}

inline Point Offset(Point inPoint, SInt16 inDown, SInt16 inRight)
{
    return { SInt16(inPoint.v + inDown), SInt16(inPoint.h + inRight) };
}
