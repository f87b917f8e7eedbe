// Where windows lie when the display has more than one pixel to the point.

#include "GeometryFixture.h"
#include "Support/FreshProcess.h"
#include "Support/ScaleFactor.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSWindows.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>

namespace {

/// The factor is read once per process, when the first window is made, and so set before the desk is laid.
class ScaledWindowTest : public testing::WithParamInterface<float>, private ScaleFactorSetting, public GeometryFixture {
protected:
    ScaledWindowTest()
        : ScaleFactorSetting(GetParam())
    {
    }

    struct Kind {
        WindowClass windowClass;
        WindowAttributes attributes;
    };
    struct Step {
        const char* name;
        std::function<void(WindowRef)> action;
        Rect content;
    };

    static constexpr Rect kCreated { 20, 10, 70, 110 };
    static constexpr Rect kMoved { 100, 200, 150, 300 };
    static constexpr Rect kSized { 100, 200, 180, 350 };
    static constexpr Rect kSet { 120, 300, 220, 460 };
    static constexpr Rect kServerMoved { 60, 80, 160, 240 };

    static float FactorFor(WindowRef inWindow)
    {
        PxWindowScaleMode mode = kPxWindowScaleModeUnscaled;
        float factor = 1;
        PxWindowGetScaleMode(inWindow, &mode, &factor);
        return mode == kPxWindowScaleModeMagnified || mode == kPxWindowScaleModeFrameworkScaled ? factor : 1;
    }

    /// The server's rectangle is in pixels, but a window that the server magnifies keeps a buffer in points.
    static DwRect ExpectedServerBounds(WindowRef inWindow, const Rect& inStructure)
    {
        PxWindowScaleMode mode = kPxWindowScaleModeUnscaled;
        PxWindowGetScaleMode(inWindow, &mode, nullptr);
        const float origin = FactorFor(inWindow);
        const float size = mode == kPxWindowScaleModeFrameworkScaled ? origin : 1;
        return DwRectMake(inStructure.left * origin, inStructure.top * origin,
            (inStructure.right - inStructure.left) * size, (inStructure.bottom - inStructure.top) * size);
    }

    /// As a drag that the server performs itself: it moves its window in pixels, and the window follows.
    static void MoveOnServer(WindowRef inWindow, const Rect& inContent)
    {
        Rect widths {};
        GetWindowStructureWidths(inWindow, &widths);
        const float factor = FactorFor(inWindow);
        const DwPoint where { (inContent.left - widths.left) * factor, (inContent.top - widths.top) * factor };
        DwSMoveWindow(GetDwSConnectionID(), GetNativeWindowFromWindowRef(inWindow), &where);
        EXPECT_EQ(_SyncWindowWithDwAfterMove(inWindow), noErr);
    }

    static void ExpectBounds(WindowRef inWindow, const Rect& inContent, const std::string& inWhere)
    {
        SCOPED_TRACE(inWhere);
        EXPECT_EQ(Content(inWindow), EdgesOf(inContent));
        EXPECT_EQ(EdgesOf(Bounds(inWindow, kWindowGlobalPortRgn)), EdgesOf(inContent));

        Rect widths {};
        ASSERT_EQ(GetWindowStructureWidths(inWindow, &widths), noErr);
        const Rect structure = Bounds(inWindow);
        EXPECT_EQ(EdgesOf(structure),
            (Edges { inContent.top - widths.top, inContent.left - widths.left, inContent.bottom + widths.bottom,
                inContent.right + widths.right }));

        DwRect server {};
        DwSGetWindowBounds(GetDwSConnectionID(), GetNativeWindowFromWindowRef(inWindow), &server);
        EXPECT_TRUE(DwRectEqualToRect(server, ExpectedServerBounds(inWindow, structure)))
            << server.origin.x << "," << server.origin.y << " " << server.size.width << "x" << server.size.height;

        Rect port {};
        GetPortBounds(GetWindowPort(inWindow), &port);
        Point topLeft { port.top, port.left };
        SetPortWindowPort(inWindow);
        LocalToGlobal(&topLeft);
        EXPECT_EQ(topLeft.h, inContent.left);
        EXPECT_EQ(topLeft.v, inContent.top);
    }
};

TEST_P(ScaledWindowTest, BoundsStayInPointsThroughCreationMovesAndResizes)
{
    if (RanInFreshProcess())
        return;
    ASSERT_EQ(PxGetScaleFactor(), GetParam());
    const Kind kinds[] = {
        { kPlainWindowClass, kWindowNoAttributes },
        { kPlainWindowClass, kWindowFrameworkScaledAttribute },
        { kPlainWindowClass, kWindowApplicationScaledAttribute },
        { kDocumentWindowClass, kWindowCompositingAttribute },
        { kDocumentWindowClass, kWindowCompositingAttribute | kWindowFrameworkScaledAttribute },
        { kDocumentWindowClass, kWindowCompositingAttribute | kWindowApplicationScaledAttribute },
        { kDocumentWindowClass, kWindowNoAttributes },
    };
    const Step steps[] = {
        { "shown", [](WindowRef inWindow) { ShowWindow(inWindow); }, kCreated },
        { "moved", [](WindowRef inWindow) { MoveWindow(inWindow, kMoved.left, kMoved.top, false); }, kMoved },
        { "sized",
            [](WindowRef inWindow) {
                SizeWindow(inWindow, kSized.right - kSized.left, kSized.bottom - kSized.top, true);
            },
            kSized },
        { "set", [](WindowRef inWindow) { SetWindowBounds(inWindow, kWindowContentRgn, &kSet); }, kSet },
        { "moved by the server", [](WindowRef inWindow) { MoveOnServer(inWindow, kServerMoved); }, kServerMoved },
    };
    for (const Kind& kind : kinds) {
        const WindowRef window = Make(kind.attributes, kCreated, kind.windowClass);
        const std::string name =
            "class " + std::to_string(kind.windowClass) + " attributes " + std::to_string(kind.attributes) + " ";
        ExpectBounds(window, kCreated, name + "created");
        for (const Step& step : steps) {
            step.action(window);
            ExpectBounds(window, step.content, name + step.name);
        }
    }
}

TEST_P(ScaledWindowTest, TheScreenIsMeasuredInPointsAndAZoomFillsIt)
{
    if (RanInFreshProcess())
        return;
    const DwRect display = DwDisplayBounds(DwMainDisplayID());
    EXPECT_EQ(EdgesOf((**GetMainDevice()).gdRect),
        (Edges { 0, 0, int(display.size.height / GetParam()), int(display.size.width / GetParam()) }));

    const WindowRef window = Make(kStandard, kCreated);
    ShowWindow(window);
    Point ideal = At(SHRT_MAX, SHRT_MAX);
    ZoomWindowIdeal(window, inZoomOut, &ideal);
    EXPECT_EQ(EdgesOf(Bounds(window)), EdgesOf(Screen()));
}

TEST_P(ScaledWindowTest, AFramelessWindowHasNoFrameWhetherShownOrNotAndAnEmptyOneStaysWhereItWasMade)
{
    if (RanInFreshProcess())
        return;
    const WindowRef window = Make(kWindowNoAttributes, kCreated, kNonRetainedWindowClass);
    const auto widths = [](WindowRef inWindow) {
        Rect frame { -1, -1, -1, -1 };
        EXPECT_EQ(GetWindowStructureWidths(inWindow, &frame), noErr);
        return EdgesOf(frame);
    };
    constexpr Edges kNone { 0, 0, 0, 0 };
    EXPECT_EQ(widths(window), kNone);
    ShowWindow(window);
    EXPECT_EQ(widths(window), kNone);
    EXPECT_EQ(Content(window), EdgesOf(kCreated));
    HideWindow(window);
    EXPECT_EQ(widths(window), kNone);

    // An empty content region is a place, where the port is.
    for (const Rect empty : { Rect { 30, 30, 30, 30 }, Rect { 40, 70, 40, 90 } }) {
        const WindowRef point = Make(kWindowNoAttributes, empty, kNonRetainedWindowClass);
        SCOPED_TRACE(empty.left);
        const Edges place { empty.top, empty.left, empty.top, empty.left };
        EXPECT_EQ(Content(point), place);
        ShowWindow(point);
        EXPECT_EQ(Content(point), place);
        EXPECT_EQ(EdgesOf(Bounds(point, kWindowGlobalPortRgn)), EdgesOf(empty));
        EXPECT_EQ(widths(point), kNone);
    }
}

TEST_P(ScaledWindowTest, APointFindsTheSamePartOfAWindowWhateverItsScale)
{
    if (RanInFreshProcess())
        return;
    for (const WindowAttributes scaling : { kWindowNoAttributes, kWindowFrameworkScaledAttribute }) {
        // Without widgets or a grow box, so that the title bar and the content are alike from end to end.
        const WindowRef window = Make(scaling, kMoved);
        ShowWindow(window);
        const Rect title = Bounds(window, kWindowTitleBarRgn);
        const struct {
            const char* what;
            Point where;
            WindowPartCode part;
            bool found;
        } spots[] = {
            { "the content's middle", { 125, 250 }, inContent, true },
            { "the content's top", { kMoved.top + 4, 250 }, inContent, true },
            { "the content's last pixel", { kMoved.bottom - 1, kMoved.right - 1 }, inContent, true },
            { "the title bar", { SInt16((title.top + title.bottom) / 2), SInt16(title.left + 5) }, inDrag, true },
            { "left of the window", { 125, kMoved.left - 50 }, inDesk, false },
        };
        for (const auto& spot : spots) {
            WindowRef found = nullptr;
            EXPECT_EQ(FindWindow(spot.where, &found), spot.part) << spot.what << " with attributes " << scaling;
            EXPECT_EQ(found == window, spot.found) << spot.what << " with attributes " << scaling;
        }
    }
}

TEST_P(ScaledWindowTest, AWindowIsUnscaledAtOneAndOtherwiseScaledAsItsAttributesAsk)
{
    if (RanInFreshProcess())
        return;
    const bool scaled = GetParam() != 1.0f;
    const struct {
        WindowAttributes attributes;
        PxWindowScaleMode mode;
    } cases[] = {
        { kWindowNoAttributes, kPxWindowScaleModeMagnified },
        { kWindowFrameworkScaledAttribute, kPxWindowScaleModeFrameworkScaled },
        { kWindowApplicationScaledAttribute, kPxWindowScaleModeApplicationScaled },
        { kWindowFrameworkScaledAttribute | kWindowApplicationScaledAttribute, kPxWindowScaleModeFrameworkScaled },
    };
    for (const auto& each : cases) {
        const WindowRef window = Make(kStandard | each.attributes, kCreated);
        PxWindowScaleMode mode = ~PxWindowScaleMode {};
        ASSERT_EQ(PxWindowGetScaleMode(window, &mode, nullptr), noErr);
        EXPECT_EQ(mode, scaled ? each.mode : kPxWindowScaleModeUnscaled) << "attributes " << each.attributes;
    }
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaledWindowTest, testing::Values(1.0f, 2.0f));

/// A factor that makes fractions of pixels of most places.
class FractionallyScaledWindowTest : private ScaleFactorSetting, public GeometryFixture {
protected:
    FractionallyScaledWindowTest()
        : ScaleFactorSetting(1.25f)
    {
    }
};

// A magnified window's place on the server is a whole pixel: the one that the scaled place begins in or after.
TEST_F(FractionallyScaledWindowTest, AMagnifiedWindowIsMovedToTheNextWholePixel)
{
    if (RanInFreshProcess())
        return;
    const WindowRef window = Make();
    ShowWindow(window);
    Rect widths {};
    ASSERT_EQ(GetWindowStructureWidths(window, &widths), noErr);
    // The structure's corner at (81, 81) is at (101.25, 101.25) in pixels.
    MoveWindow(window, SInt16(81 + widths.left), SInt16(81 + widths.top), false);
    DwRect server {};
    DwSGetWindowBounds(GetDwSConnectionID(), GetNativeWindowFromWindowRef(window), &server);
    EXPECT_EQ(server.origin.x, 102);
    EXPECT_EQ(server.origin.y, 102);
}

// A window is made at the whole pixel that its scaled place begins in or after, and its content stays where it was
// asked for, with a frame or without.
TEST_F(FractionallyScaledWindowTest, AMagnifiedWindowIsMadeAtTheNextWholePixel)
{
    if (RanInFreshProcess())
        return;
    // The corner of the structure around this content lies at a fraction of a pixel.
    constexpr Rect kAsked { 100, 100, 200, 300 };
    constexpr float kFactor = 1.25f;
    for (const WindowAttributes attributes :
        { WindowAttributes { kWindowStandardDocumentAttributes | kWindowStandardHandlerAttribute }, kStandard }) {
        SCOPED_TRACE(attributes);
        const WindowRef window = Make(attributes, kAsked);
        EXPECT_EQ(Content(window), EdgesOf(kAsked));
        ShowWindow(window);
        Rect widths {};
        ASSERT_EQ(GetWindowStructureWidths(window, &widths), noErr);
        DwRect server {};
        DwSGetWindowBounds(GetDwSConnectionID(), GetNativeWindowFromWindowRef(window), &server);
        EXPECT_EQ(server.origin.x, std::ceil(float(kAsked.left - widths.left) * kFactor));
        EXPECT_EQ(server.origin.y, std::ceil(float(kAsked.top - widths.top) * kFactor));
        EXPECT_EQ(Content(window), EdgesOf(kAsked));
    }
}

// Where a window's place on the server is a fraction of a point past its place in points, a point that its regions put
// below the title bar is in the content, whichever row of the window's first pixel it is.
TEST_F(FractionallyScaledWindowTest, APointInsideTheContentFindsTheContentAtEveryFractionalPlace)
{
    if (RanInFreshProcess())
        return;
    constexpr SInt16 kMiddleColumn = 200;
    for (const WindowAttributes scaling : { kWindowNoAttributes, kWindowFrameworkScaledAttribute }) {
        const WindowRef window = Make(kWindowStandardHandlerAttribute | kWindowCompositingAttribute | scaling);
        ShowWindow(window);
        // Five places in a row cover each fifth of a pixel that a point at 1.25 can begin in.
        for (SInt16 place = 100; place < 105; ++place) {
            MoveWindow(window, SInt16(kMiddleColumn - 100), place, false);
            const Rect title = Bounds(window, kWindowTitleBarRgn);
            const Rect content = Bounds(window, kWindowContentRgn);
            ASSERT_EQ(title.bottom, content.top);
            // The row that the title bar and the content share may go either way.
            for (SInt16 row = SInt16(title.top + 1); row < content.top + 4; ++row) {
                if (row == content.top)
                    continue;
                WindowRef found = nullptr;
                EXPECT_EQ(FindWindow({ row, kMiddleColumn }, &found), row < content.top ? inDrag : inContent)
                    << "row " << row << " of a window whose content begins at " << content.top << ", attributes "
                    << scaling;
                EXPECT_EQ(found, window);
            }
        }
    }
}

}
