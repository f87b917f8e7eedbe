// The gallery on the test driver's desk.
#pragma once

#include "Gallery.h"
#include "Support/Desk.h"

#include <gtest/gtest.h>

class GalleryTest : public testing::Test {
protected:
    GalleryTest() { fDesk.Run(); }

    /// The global point at a fraction of a view's width, and half its height.
    static DwPoint Within(PxViewRef inView, float inAcross = 0.5f)
    {
        PxRect bounds {};
        PxViewGetBounds(inView, &bounds);
        PxPoint point { bounds.origin.x + bounds.size.width * inAcross, DwRectGetMidY(bounds) };
        PxPointConvert(&point, kPxSpaceView, inView, kPxSpacePixel, nullptr);
        return point;
    }

    static Rect ContentBounds(WindowRef inWindow)
    {
        Rect bounds {};
        GetWindowBounds(inWindow, kWindowContentRgn, &bounds);
        return bounds;
    }

    static WindowRef FrontOf(WindowClass inClass) { return GetFrontWindowOfClass(inClass, true); }

    Desk fDesk;
    Gallery fGallery;
};
