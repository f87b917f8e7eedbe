// Windows at known places, and handlers that are written as lambdas.
#pragma once

#include "Support/Desk.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <vector>

// Makes windows at known content bounds, reads their regions back in a form that can be compared,
// and hooks lambdas to their events. Make records each window for disposal, and Open also shows
// and selects it and lets the desk run. Record builds on On to log event kinds in fKinds in the
// order they arrive.
class GeometryFixture : public testing::Test {
protected:
    using Edges = std::array<int, 4>; ///< Top, left, bottom, right.
    using Handler = std::function<OSStatus(EventRef)>;

    static constexpr Rect kContent { 200, 300, 500, 700 };
    static constexpr WindowAttributes kStandard =
        kWindowStandardDocumentAttributes | kWindowStandardHandlerAttribute | kWindowCompositingAttribute;

    ~GeometryFixture() override
    {
        // Newest first, and in the destructor's body, while fHandlers and fDesk still exist for
        // events that disposal sends.
        for (; !fWindows.empty(); fWindows.pop_back())
            DisposeWindow(fWindows.back());
    }

    WindowRef Make(WindowAttributes inAttributes = kStandard, Rect inContent = kContent,
        WindowClass inClass = kDocumentWindowClass)
    {
        WindowRef window = nullptr;
        EXPECT_EQ(CreateNewWindow(inClass, inAttributes, &inContent, &window), noErr);
        return fWindows.emplace_back(window);
    }

    WindowRef Open(WindowAttributes inAttributes = kStandard, Rect inContent = kContent)
    {
        const WindowRef window = Make(inAttributes, inContent);
        ShowWindow(window);
        SelectWindow(window);
        fDesk.Run();
        return window;
    }

    // Rect has no equality operator; an array can be compared and printed by the test macros.
    static Edges EdgesOf(const Rect& inRect) { return { inRect.top, inRect.left, inRect.bottom, inRect.right }; }

    static Rect Bounds(WindowRef inWindow, WindowRegionCode inCode = kWindowStructureRgn)
    {
        Rect bounds {};
        EXPECT_EQ(GetWindowBounds(inWindow, inCode, &bounds), noErr);
        return bounds;
    }

    static Edges Content(WindowRef inWindow) { return EdgesOf(Bounds(inWindow, kWindowContentRgn)); }

    static Rect Screen()
    {
        Rect available {};
        GetAvailableWindowPositioningBounds(nullptr, &available);
        return available;
    }

    // Takes h first although Point stores v first: At(10, 20) is { 20, 10 }.
    static Point At(int inH, int inV) { return { static_cast<SInt16>(inV), static_cast<SInt16>(inH) }; }

    template<typename T>
    static T Param(EventRef inEvent, EventParamName inName, EventParamType inType)
    {
        T value {};
        EXPECT_EQ(GetEventParameter(inEvent, inName, inType, nullptr, sizeof(value), nullptr, &value), noErr);
        return value;
    }

    void On(WindowRef inWindow, UInt32 inKind, Handler inHandler)
    {
        const EventTypeSpec type { kEventClassWindow, inKind };
        // Captures nothing, so that it converts to a handler's function pointer; the Handler
        // itself comes back through the user data.
        const auto call = [](EventHandlerCallRef, EventRef inEvent, void* inFunction) {
            return (*static_cast<Handler*>(inFunction))(inEvent);
        };
        InstallEventHandler(
            GetWindowEventTarget(inWindow), call, 1, &type, &fHandlers.emplace_back(inHandler), nullptr);
    }

    void Record(WindowRef inWindow, std::initializer_list<UInt32> inKinds)
    {
        for (const UInt32 kind : inKinds) {
            On(inWindow, kind, [this, kind](EventRef) {
                fKinds.push_back(kind);
                // Reports the event as not handled, so it goes on to the other handlers and
                // recording does not change what the window does.
                return eventNotHandledErr;
            });
        }
    }

    // Measures simulated time, so the result does not depend on how fast the machine is.
    static double SecondsFor(const std::function<void()>& inAction)
    {
        const double start = SimulatedClockPeek();
        inAction();
        return SimulatedClockPeek() - start;
    }

    Desk fDesk;
    std::vector<UInt32> fKinds;

private:
    // A deque, since growing at the end leaves its elements in place, and installed handlers hold
    // their addresses; a vector would move them.
    std::deque<Handler> fHandlers;
    std::vector<WindowRef> fWindows;
};
