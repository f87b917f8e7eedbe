// Points of views that draw in their window's port, converted to and from the views of a composited window.
#include "Controls/ViewTest.h"

using ViewCoordinatesTest = WindowedViewTest;

namespace {

Rect WindowBounds(WindowRef inWindow, WindowRegionCode inRegion)
{
    Rect bounds {};
    GetWindowBounds(inWindow, inRegion, &bounds);
    return bounds;
}

PxPoint Converted(PxPoint inPoint, PxViewRef inFrom, PxViewRef inTo)
{
    EXPECT_EQ(PxViewConvertPoint(&inPoint, inFrom, inTo), noErr);
    return inPoint;
}

}

// A view that does not composite counts in its port, whatever its parent's frame; it meets a composited parent in
// the window's coordinates, through the port's whole points, and two such views share their port's coordinates.
TEST_F(ViewCoordinatesTest, AViewInThePortMeetsItsCompositedParentInTheWindowByWholePoints)
{
    const PxViewRef parent = Make(fRoot, Box(10, 20, 200, 200));
    const PxViewRef inPort = Make(parent, Box(5, 5, 50, 50)), other = Make(parent, Box(60, 60, 50, 50));
    for (const PxViewRef view : { inPort, other })
        _PxViewSetCompositingEnabled(view, false);
    ASSERT_FALSE(PxViewIsCompositingEnabled(inPort));

    const Rect structure = WindowBounds(fWindow, kWindowStructureRgn);
    const Rect content = WindowBounds(fWindow, kWindowContentRgn);
    const PxPoint portOrigin { float(content.left - structure.left), float(content.top - structure.top) };
    const PxPoint parentOrigin = Converted({}, parent, nullptr);
    const struct {
        PxPoint point;
        PxViewRef from, to;
        PxPoint expected;
    } cases[] = {
        { { 7, 9 }, inPort, nullptr, { portOrigin.x + 7, portOrigin.y + 9 } },
        { { 7, 9 }, inPort, parent, { portOrigin.x - parentOrigin.x + 7, portOrigin.y - parentOrigin.y + 9 } },
        { { 7.75f, 9.5f }, parent, inPort, { parentOrigin.x - portOrigin.x + 7, parentOrigin.y - portOrigin.y + 9 } },
        { { 7, 9 }, inPort, other, { 7, 9 } },
    };
    for (const auto& row : cases) {
        const PxPoint converted = Converted(row.point, row.from, row.to);
        EXPECT_EQ(converted.x, row.expected.x) << row.point.x << ", " << row.point.y;
        EXPECT_EQ(converted.y, row.expected.y) << row.point.x << ", " << row.point.y;
    }
}
