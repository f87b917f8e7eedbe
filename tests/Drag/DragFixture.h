// Two windows side by side, and drags that the tests make and track between them.
#pragma once

#include "Support/Desk.h"
#include "Support/DragTracking.h"
#include "Support/Ref.h"

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

class DragFixture : public testing::Test {
protected:
    static constexpr Rect kLeftBounds { 100, 40, 300, 300 };
    static constexpr Rect kRightBounds { 100, 340, 300, 600 };
    static constexpr Point kInLeft { 200, 150 };
    static constexpr Point kInRight { 200, 450 };
    static constexpr Point kOutside { 500, 700 };

    DragFixture()
    {
        fLeft = MakeWindow(kLeftBounds);
        fRight = MakeWindow(kRightBounds);
    }

    ~DragFixture() override
    {
        for (DragRef drag : fDrags)
            DisposeDrag(drag);
        DisposeWindow(fLeft);
        DisposeWindow(fRight);
    }

    static WindowRef MakeWindow(const Rect& inBounds)
    {
        WindowRef window = nullptr;
        EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &inBounds, &window), noErr);
        ShowWindow(window);
        return window;
    }

    DragRef MakeDrag()
    {
        DragRef drag = nullptr;
        EXPECT_EQ(NewDrag(&drag), noErr);
        return fDrags.emplace_back(drag);
    }

    /// Presses at the start, plays the rest of the script while the drag is tracked, and answers TrackDrag's result.
    OSErr Track(DragRef inDrag, Point inStart, const std::function<void(Desk&)>& inScript)
    {
        return TrackDragFrom(fDesk, inDrag, inStart, inScript, [this] {
            const EventTypeSpec release { kEventClassMouse, kEventMouseUp };
            const EventRef event = AcquireFirstMatchingEventInQueue(GetMainEventQueue(), 1, &release, 0);
            fReleaseQueued = event != nullptr;
            if (event != nullptr)
                ReleaseEvent(event);
        });
    }

    Desk fDesk;
    WindowRef fLeft = nullptr;
    WindowRef fRight = nullptr;
    std::vector<DragRef> fDrags;
    /// Whether the release was still queued when TrackDrag returned.
    bool fReleaseQueued = false;
};
