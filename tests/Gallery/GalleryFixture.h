// The gallery on the test driver's desk.
#pragma once

#include "Gallery.h"
#include "Parts.h"
#include "Support/Desk.h"
#include "Support/ReportLog.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

class GalleryTest : public testing::Test {
protected:
    GalleryTest() { fDesk.Run(); }

    /// Nothing that a person does in the gallery is a failed precondition of the library, beyond the reports that
    /// the library makes by design on this machine.
    void TearDown() override { fReports.ExpectOnly(kExpectedReports); }

    static constexpr const char* kExpectedReports[] = {
        // No input method of a class is installed.
        "Plexa: dict != NULL",
    };

    /// The global point at an offset from a view's top left corner.
    static DwPoint PointIn(PxViewRef inView, float inAcross, float inDown)
    {
        PxRect bounds {};
        PxViewGetBounds(inView, &bounds);
        PxPoint point { bounds.origin.x + inAcross, bounds.origin.y + inDown };
        PxPointConvert(&point, kPxSpaceView, inView, kPxSpacePixel, nullptr);
        return point;
    }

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

    /// A view's text as its control data gives it, in UTF-8.
    static std::string TextOf(PxViewRef inView, ResType inTag = kControlEditTextKyStringTag)
    {
        KyStringRef text = nullptr;
        GetControlData(inView, kControlNoPart, inTag, sizeof(text), &text, nullptr);
        if (text == nullptr)
            return {};
        std::string utf8 = Utf8Of(text);
        KyRelease(text);
        return utf8;
    }

    static WindowRef FrontOf(WindowClass inClass) { return GetFrontWindowOfClass(inClass, true); }

    static DwPoint Middle(const Rect& inRect)
    {
        return { (inRect.left + inRect.right) / 2.0f, (inRect.top + inRect.bottom) / 2.0f };
    }

    /// Where an item is while its menu is open: the mouse presses on the first spot, goes through the others, and
    /// lets go where it chooses nothing.
    DwPoint ItemSpot(MenuRef inMenu, MenuItemIndex inItem, std::initializer_list<DwPoint> inPath)
    {
        constexpr Point kNowhere { 700, 1200 };
        Rect bounds {};
        fDesk.Press(*inPath.begin());
        for (const DwPoint& spot : inPath)
            fDesk.MoveTo(spot).Wait(0.5);
        fDesk.Then([&] { GetMenuItemBounds(inMenu, inItem, &bounds); }).MoveTo(kNowhere).Release().Wait(1).Run();
        return Middle(bounds);
    }

    ReportLog fReports;
    Desk fDesk;
    Gallery fGallery;
};
