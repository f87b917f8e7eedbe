// Rounding, the scale factor, port-local coordinates and the choice of a screen.
#include "Support/FreshProcess.h"
#include "Support/PortFixture.h"
#include "Support/ReportLog.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/ScreenDevices.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSWindows.h>
#include <Plexa/MenuBar.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/Windows.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace PortTest;

namespace {

void Prefer(KyStringRef inKey, KyStringRef inValue)
{
    KyPreferencesSetAppValue(inKey, inValue, kKyPreferencesCurrentApplication);
}

TEST(GeometryTest, RectanglesRoundOutwardUnlessTheirExtentIsNotPositive)
{
    const struct {
        PxRect from;
        Rect to;
    } cases[] = {
        { { { 0.5, 0.5 }, { 1, 1 } }, MakeRect(0, 0, 2, 2) },
        { { { 10, 0 }, { -4, 1 } }, MakeRect(10, 0, 6, 1) },
        { { { 1.5, 0 }, { 0, 0 } }, MakeRect(2, 0, 1, 0) },
        { { { NAN, 32768 }, { 1, 1e20 } }, MakeRect(0, -32768, 0, -1) },
    };
    for (const auto& c : cases)
        EXPECT_TRUE(Same(ToSkRect(c.from), c.to)) << c.from.origin.x;
    EXPECT_TRUE(EqualPt(ToSkPoint({ -1.7, 2.9 }), MakePoint(-1, 2)));
    EXPECT_EQ(ToPxRect(MakeRect(-30000, 0, 30000, 0)).size.width, 60000);
}

TEST(GeometryTest, ContainmentIsHalfOpenAndFlipsUseOnlyTheContextHeight)
{
    const PxRect square { { 0, 0 }, { 10, 10 } };
    const struct {
        PxPoint point;
        bool inside;
    } points[] = { { { 0, 0 }, true }, { { 9.5, 9.5 }, true }, { { 10, 5 }, false }, { { 5, 10 }, false } };
    for (const auto& p : points)
        EXPECT_EQ(PxRectContainsPoint(&square, &p.point), p.inside) << p.point.x << "," << p.point.y;
    const PxRect empty { { 0, 0 }, { 0, 10 } };
    const PxPoint origin { 0, 0 };
    EXPECT_FALSE(PxRectContainsPoint(&empty, &origin));

    const PxRect context { { 300, -40 }, { 50, 100 } }, rect { { 5, 10 }, { 20, 30 } };
    PxRect flipped;
    EXPECT_EQ(PxRectFlip(&context, &rect, &flipped), &flipped);
    EXPECT_TRUE(DwRectEqualToRect(flipped, DwRectMake(5, 60, 20, 30)));
    PxRect back;
    PxRectFlip(&context, &flipped, &back);
    EXPECT_TRUE(DwRectEqualToRect(back, rect));
    PxPoint point;
    PxPointFlip(&context, &rect.origin, &point);
    EXPECT_TRUE(DwPointEqualToPoint(point, { 5, 90 }));

    const struct {
        PxRect other;
        bool overlaps;
    } others[] = {
        { { { 500, 40 }, { 1, 10 } }, false },
        { { { 0, 0 }, { 1, 10 } }, false },
        { { { 900, 39 }, { 1, 5 } }, true },
        { { { 0, 0 }, { 1, 10.5 } }, true },
    };
    for (const auto& o : others)
        EXPECT_EQ(PxRectIntersectsRectVertically(&rect, &o.other), o.overlaps) << o.other.origin.y;
}

TEST(ScaleFactorTest, IsReadOnceAndRelatesDeviceToPixels)
{
    // The factor is read once per process.
    if (RanInFreshProcess())
        return;
    Prefer(KYSTR("OrvelDisplayScaleFactor"), KYSTR("2"));
    Prefer(KYSTR("BzDisplayScaleFactor"), KYSTR("3"));
    PxRect rect { { 10, 20 }, { 3, 4 } };
    PxRectConvert(&rect, kPxSpaceDevice, nullptr, kPxSpacePixel, nullptr);
    EXPECT_TRUE(DwRectEqualToRect(rect, DwRectMake(20, 40, 6, 8)));
    PxPoint cursor { 301.5, 99.9f };
    PlexkitPixelToDevicePxPoint(&cursor);
    EXPECT_TRUE(EqualPt(ToSkPoint(cursor), MakePoint(150, 49)));

    Prefer(KYSTR("OrvelDisplayScaleFactor"), KYSTR("4"));
    constexpr PxCoordinateSpace kUnknownSpace = 7;
    PxPointConvert(&rect.origin, kUnknownSpace, nullptr, kPxSpaceDevice, nullptr);
    EXPECT_TRUE(DwPointEqualToPoint(rect.origin, { 10, 20 }));
}

TEST(ScaleFactorTest, TextThatIsNoNumberIsIgnored)
{
    // The factor is read once per process.
    if (RanInFreshProcess())
        return;
    Prefer(KYSTR("OrvelDisplayScaleFactor"), KYSTR("large"));
    EXPECT_EQ(PxGetScaleFactor(), 1);
}

TEST(ScaleFactorTest, OnlyScaledWindowsAreMultipliedOnTheirWayToPixels)
{
    // The factor is read once per process.
    if (RanInFreshProcess())
        return;
    Prefer(KYSTR("OrvelDisplayScaleFactor"), KYSTR("2"));
    constexpr Rect kBounds { 100, 100, 300, 400 };
    const struct {
        WindowAttributes attributes;
        PxWindowScaleMode mode;
        float scale;
    } cases[] = {
        { kWindowApplicationScaledAttribute, kPxWindowScaleModeApplicationScaled, 1 },
        { kWindowNoAttributes, kPxWindowScaleModeMagnified, 2 },
        { kWindowFrameworkScaledAttribute, kPxWindowScaleModeFrameworkScaled, 2 },
    };
    for (const auto& c : cases) {
        WindowRef window = nullptr;
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, c.attributes, &kBounds, &window), noErr);
        PxWindowScaleMode mode = 0;
        PxWindowGetScaleMode(window, &mode, nullptr);
        EXPECT_EQ(mode, c.mode);
        DwRect server {};
        DwSGetWindowBounds(GetDwSConnectionID(), GetNativeWindowFromWindowRef(window), &server);

        PxPoint point { 10, 10 };
        PxPointConvert(&point, kPxSpaceWindow, window, kPxSpacePixel, nullptr);
        const PxPoint pixel { server.origin.x + 10 * c.scale, server.origin.y + 10 * c.scale };
        EXPECT_TRUE(DwPointEqualToPoint(point, pixel)) << c.mode;
        PxPointConvert(&point, kPxSpacePixel, nullptr, kPxSpaceWindow, window);
        EXPECT_TRUE(DwPointEqualToPoint(point, { 10, 10 })) << c.mode;

        PxRect rect { { 10, 10 }, { 3, 4 } };
        PlexkitWindowToPixelPxRect(window, &rect);
        EXPECT_TRUE(DwRectEqualToRect(rect, { pixel, { 3 * c.scale, 4 * c.scale } })) << c.mode;
        PxSize size { 3, 4 };
        PxSizeConvert(&size, kPxSpaceWindow, window, kPxSpaceDevice, nullptr);
        EXPECT_TRUE(DwSizeEqualToSize(size, { 1.5f * c.scale, 2 * c.scale })) << c.mode;

        // Only a window that the framework scales has pixels for its server coordinates.
        const float framework = c.mode == kPxWindowScaleModeFrameworkScaled ? 2 : 1;
        PxPoint location { 20, 30 };
        PlexkitDwWindowLocationToWindowPxPoint(window, &location);
        EXPECT_TRUE(DwPointEqualToPoint(location, { 20 / framework, 30 / framework })) << c.mode;
        Rect structure {};
        ASSERT_EQ(GetWindowBounds(window, kWindowStructureRgn, &structure), noErr);
        PxRect global { { 0.25f, 0.5f }, { 3, 4 } };
        ASSERT_EQ(PlexkitWindowToGlobalPxRectScaled(window, &global), noErr);
        const PxRect moved { { structure.left + 0.25f, structure.top + 0.5f }, { 3, 4 } };
        const PxRect scaled = DwRectIntegral({ { moved.origin.x * 2, moved.origin.y * 2 }, { 6, 8 } });
        EXPECT_TRUE(DwRectEqualToRect(global, framework == 1 ? moved : scaled)) << c.mode;
        DisposeWindow(window);
    }

    Point pixelPoint = MakePoint(21, -7);
    PlexkitPixelToPoint(&pixelPoint);
    EXPECT_TRUE(EqualPt(pixelPoint, MakePoint(10, -3)));
    PxRect pixelRect { { 3, 3 }, { 5, 5 } };
    PlexkitPixelToPointPxRect(&pixelRect);
    EXPECT_TRUE(DwRectEqualToRect(pixelRect, DwRectMake(1, 1, 3, 3)));
}

TEST(PortCoordinateTest, WindowCoordinatesBecomeLocalUnlessWideOpen)
{
    const WindowPort window;
    Rect rect = MakeRect(5, 15, 10, 20), open = kWideOpenRect;
    PlexkitWindowToLocalRect(window.port, &rect);
    PlexkitWindowToLocalRect(window.port, &open);
    EXPECT_TRUE(Same(rect, MakeRect(0, 0, 5, 5)));
    EXPECT_TRUE(Same(open, kWideOpenRect));
    const OwnedRegion region(rect);
    PlexkitLocalToWindowRegion(window.port, region);
    EXPECT_TRUE(Same(BoundsOf(region), MakeRect(5, 15, 10, 20)));
}

TEST(ScreenDeviceTest, OnlyWhatIsOnScreenBelowTheMenuBarCounts)
{
    const Rect rect = MakeRect(-10, -10, 30, GetMBarHeight() + 5);
    GDHandle device = nullptr;
    UInt32 area = 0;
    PlexkitGetGreatestAreaDevice(&rect, &device, &area);
    EXPECT_EQ(device, GetMainDevice());
    EXPECT_EQ(area, 150u);
    EXPECT_EQ(PlexkitGetDeviceFromPoint({ -32768, -32768 }), GetMainDevice());

    const Rect strip = MakeRect(10, 0, 40, GetMBarHeight());
    device = nullptr;
    area = 1;
    PlexkitGetGreatestAreaDevice(&strip, &device, &area);
    EXPECT_EQ(device, GetMainDevice()) << "the main screen when no screen holds any of it";
    EXPECT_EQ(area, 0u) << "the menu bar's strip does not count";

    // The right and bottom edges lie outside a screen; the nearest screen takes the point.
    const Rect screen = (**GetMainDevice()).gdRect;
    EXPECT_EQ(PlexkitGetDeviceFromPoint({ screen.bottom, screen.right }), GetMainDevice());
    GDHandle closest = nullptr;
    const Rect far = MakeRect(20000, 20000, 20100, 20100);
    PlexkitGetClosestDevice(&far, &closest);
    EXPECT_EQ(closest, GetMainDevice());

    const ReportLog reports;
    PlexkitGetGreatestAreaDevice(&strip, nullptr, &area);
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].text, "Plexa: outDevice != NULL");
}

}
