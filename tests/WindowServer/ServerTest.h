// The fixture of the window server's tests: coloured windows, and the records that the server sends.
#pragma once

#include "Support/Desk.h"
#include "Support/Ref.h"

#include <Platform/Platform.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using RegionRef = Owned<DwSRegionObj, DwSReleaseRegion>;

// Alpha is the top byte, then red, green and blue, the order in which Paint takes them apart.
constexpr UInt32 kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

inline RegionRef MakeRegion(DwRect inRect)
{
    RegionRef region;
    // A failure is recorded but does not stop the test, which then goes on with whatever the
    // region holds.
    EXPECT_EQ(DwSNewRegionWithRect(&inRect, region.Out()), kDwSErrorSuccess);
    return region;
}

inline DwRect Box(float inX, float inY, float inWidth, float inHeight)
{
    return { { inX, inY }, { inWidth, inHeight } };
}

inline DwPoint At(float inX, float inY)
{
    return { inX, inY };
}

inline bool operator==(const DwPoint& inA, const DwPoint& inB)
{
    // The floats are compared exactly, without a tolerance.
    return inA.x == inB.x && inA.y == inB.y;
}

inline bool operator==(const DwRect& inA, const DwRect& inB)
{
    return inA.origin == inB.origin && inA.size.width == inB.size.width && inA.size.height == inB.size.height;
}

// Notes the windows on the screen before a test and drains the event queue, so that the destructor
// can tell the test's windows from those that were there before.
class WindowFixture : public testing::Test {
protected:
    /// Records that earlier tests left waiting are not this test's.
    WindowFixture() { Take(); }

    /// Windows that a test leaves on the screen go with it, so that the next test starts from the same screen.
    ~WindowFixture() override
    {
        // The list is a copy, so releasing windows does not disturb the loop.
        for (DwSWindowID window : FrontToBack()) {
            if (std::find(fFirstWindows.begin(), fFirstWindows.end(), window) == fFirstWindows.end())
                DwSReleaseWindow(fConnection, window);
        }
    }

    /// A window that is filled, flushed and ordered in.
    DwSWindowID Show(DwRect inBounds, UInt32 inColor)
    {
        DwSWindowID window = 0;
        EXPECT_EQ(DwSNewWindowWithOpaqueShape(fConnection, kDwSBufferedBackingType, 0, 0, MakeRegion(inBounds), nullptr,
                      0, nullptr, 0, &window),
            0);
        // Painting and flushing come before ordering in, so the window has its colour when it
        // first appears.
        Paint(window, { {}, inBounds.size }, inColor);
        DwSFlushWindow(fConnection, window, nullptr);
        DwSOrderWindow(fConnection, window, kDwSOrderAbove, 0);
        return window;
    }

    /// Replaces the pixels of a rectangle in window coordinates, without flushing.
    void Paint(DwSWindowID inWindow, DwRect inRect, UInt32 inColor)
    {
        // The cast keeps the lowest eight bits after the shift: for 0xC0FF0000, channel(24) is 192
        // / 255, about 0.75, and channel(16) is 1.
        const auto channel = [&](int inShift) { return UInt8(inColor >> inShift) / 255.0f; };
        const auto context = Adopted(DwWindowContextCreate(fConnection, inWindow, nullptr));
        // The rectangle counts from the window's top and the context from its bottom: in a window
        // 150 high, a strip at y 0 of height 20 moves to y 130.
        inRect.origin.y = Bounds(inWindow).size.height - inRect.origin.y - inRect.size.height;
        // Without this a translucent colour would blend with the old pixels instead of replacing
        // them.
        DwContextClearRect(context, inRect);
        DwContextSetRGBFillColor(context, channel(16), channel(8), channel(0), channel(24));
        DwContextFillRect(context, inRect);
    }

    DwRect Bounds(DwSWindowID inWindow)
    {
        DwRect bounds {};
        DwSGetWindowBounds(fConnection, inWindow, &bounds);
        return bounds;
    }

    DwSWindowID WindowAt(DwPoint inPoint)
    {
        // Stays 0 where the call finds no window.
        DwSWindowID window = 0;
        DwSFindWindowAndOwner(fConnection, 0, kDwSOrderAbove, false, &inPoint, nullptr, &window, nullptr);
        return window;
    }

    std::vector<DwSWindowID> FrontToBack()
    {
        std::vector<DwSWindowID> windows(kMostWindows);
        SInt32 count = 0;
        DwSGetOnScreenWindowList(fConnection, 0, windows.size(), windows.data(), &count);
        // Cuts the list from its full capacity to the entries filled in; a count left at 0 gives
        // an empty list.
        windows.resize(count);
        return windows;
    }

    /// Takes the waiting records, and keeps those of the masked types.
    std::vector<DwSEventRecord> Take(
        DwSEventMask inMask = kDwSAllEventsMask, DwSConnectionID inConnection = GetDwSConnectionID())
    {
        // Records outside the mask are taken from the queue too and dropped, so a later call
        // cannot find them. To check several types, ask for them in one mask.
        std::vector<DwSEventRecord> records;
        for (DwSEventRecord record; DwSGetNextEventRecord(inConnection, &record, sizeof record) == kDwSErrorSuccess;) {
            if ((inMask & DwSEventMaskBit(record.type)) != 0)
                records.push_back(record);
        }
        return records;
    }

    std::vector<DwSEventType> TakeTypes(
        DwSEventMask inMask = kDwSAllEventsMask, DwSConnectionID inConnection = GetDwSConnectionID())
    {
        // Empties the queue as Take does, so the records themselves can't be read afterwards.
        std::vector<DwSEventType> types;
        for (const DwSEventRecord& record : Take(inMask, inConnection))
            types.push_back(record.type);
        return types;
    }

    static constexpr size_t kMostWindows = 256;

    const DwSConnectionID fConnection = GetDwSConnectionID();
    // Must stay below fConnection: members are initialised in the order of declaration, and
    // FrontToBack uses the connection.
    const std::vector<DwSWindowID> fFirstWindows = FrontToBack();
};

class ServerTest : public WindowFixture {
protected:
    // Made after the base has noted the first windows and drained the queue, and destroyed before
    // the base releases the test's windows.
    Desk fDesk { Desk::Loop::kPlatform };
};

using Types = std::vector<DwSEventType>;
using Windows = std::vector<DwSWindowID>;
