// A fixture for the tests of window frames and definitions.
#pragma once

#include "Support/Desk.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

// Makes windows for a test, remembers them and disposes of them when the test ends, and measures
// them through their regions. Show puts each window it creates into fWindows, and the destructor
// disposes of what is there, so a test that calls CreateNewWindow itself has to push its window
// too. Bounds is the base of the geometry: Middle turns a region into a point to click, and Insets
// compares two regions.
class FrameTest : public testing::Test {
protected:
    static constexpr Rect kContent { 200, 200, 400, 500 };
    static constexpr WindowAttributes kModern = kWindowCompositingAttribute | kWindowStandardHandlerAttribute;
    /// Top, left, bottom, right.
    using Sides = std::array<int, 4>;

    ~FrameTest() override
    {
        for (const WindowRef window : fWindows)
            DisposeWindow(window);
    }

    WindowRef Show(
        WindowClass inClass, WindowAttributes inAttributes, KyStringRef inTitle = nullptr, Rect inContent = kContent)
    {
        WindowRef window = nullptr;
        EXPECT_EQ(CreateNewWindow(inClass, inAttributes, &inContent, &window), noErr);
        fWindows.push_back(window);
        // The title is set before the window appears, so its frame is first shown with it.
        if (inTitle != nullptr)
            SetWindowTitleWithKyString(window, inTitle);
        ShowWindow(window);
        return window;
    }

    static PxViewRef Part(WindowRef inWindow, PxViewID inID)
    {
        PxViewRef view = nullptr;
        PxViewFindByID(PxViewGetRoot(inWindow), inID, &view);
        return view;
    }

    static Rect Bounds(WindowRef inWindow, WindowRegionCode inCode)
    {
        const RgnHandle region = NewRgn();
        GetWindowRegion(inWindow, inCode, region);
        Rect bounds {};
        GetRegionBounds(region, &bounds);
        DisposeRgn(region);
        return bounds;
    }

    static Point Middle(WindowRef inWindow, WindowRegionCode inCode)
    {
        const Rect bounds = Bounds(inWindow, inCode);
        return { SInt16((bounds.top + bounds.bottom) / 2), SInt16((bounds.left + bounds.right) / 2) };
    }

    static Sides SidesOf(const Rect& inRect) { return { inRect.top, inRect.left, inRect.bottom, inRect.right }; }

    static Sides Insets(WindowRef inWindow)
    {
        const Rect outer = Bounds(inWindow, kWindowStructureRgn);
        const Rect inner = Bounds(inWindow, kWindowContentRgn);
        // Each side is positive where the structure reaches beyond the content. A structure of
        // 178, 200, 400, 500 around kContent gives 22, 0, 0, 0.
        return { inner.top - outer.top, inner.left - outer.left, outer.bottom - inner.bottom,
            outer.right - inner.right };
    }

    Desk fDesk;
    std::vector<WindowRef> fWindows;
};
