// Row and column geometry of a table, and the layout's view coordinates.
#include "DataBrowser/Table/CellGeometry.h"
#include "DataBrowser/Table/TableLayout.h"

#include <Platform/Clock.h>

#include "Support/ReportLog.h"

#include <gtest/gtest.h>

namespace {

// Both drawing overrides have empty bodies, so the layout can be created and asked for coordinates
// without a device to draw on.
class Layout : public TTableLayout {
public:
    void DrawCellSelf(const Cell32&, const Rect&, const TDeviceRenderer::Context&, DBDrawFlags) const override { }
    void DrawBackgroundSelf(const Rect&, const TDeviceRenderer::Context&, DBDrawFlags) const override { }
};

// The rows are added while the heights are still uniform and switched afterwards, so each starts
// at the default height of 14. The geometry comes back by reference, which lets a caller chain the
// one RowHeight call that makes a row different.
TCellGeometry& VariableRows(TCellGeometry& ioGeometry, UInt32 inRows)
{
    ioGeometry.SetNumRows(inRows);
    ioGeometry.SetVariableHeightRows(true);
    return ioGeometry;
}

} // namespace

TEST(CellGeometryTest, UniformRowsAreArithmetic)
{
    TCellGeometry geometry;
    EXPECT_EQ(geometry.GetNumRows(), 0u);
    EXPECT_EQ(geometry.Height(), 0u);
    geometry.SetNumRows(3);
    // With the default height of 14, row 2 starts at 2 x 14 = 28 and three rows end at 42. Offset
    // 27 is the last pixel of row 1, which covers 14 to 27.
    EXPECT_EQ(geometry.TopEdge(2), 28u);
    EXPECT_EQ(geometry.Height(), 42u);
    EXPECT_EQ(geometry.RowAtOffset(27), 1u);
    // 1000 / 14 is 71 with 6 left over. Uniform rows are found by division alone, so a caller has
    // to compare the answer with the row count itself; variable rows behave differently and answer
    // the count.
    EXPECT_EQ(geometry.RowAtOffset(1000), 71u) << "not limited to the row count";
    EXPECT_EQ(geometry.BottomEdge(70000), 70001u * 14u);
}

TEST(CellGeometryTest, VariableHeightsMoveLaterEdgesAndStampTheRow)
{
    SimulatedClockStart();
    TCellGeometry geometry;
    VariableRows(geometry, 3);
    // Time has to pass between adding the rows and changing one, or the stamp that RowHeight puts
    // on row 1 could not be strictly greater than the one read from row 0.
    Delay(1, nullptr);
    EXPECT_EQ(geometry.BottomEdge(2), 42u);
    const UInt32 before = geometry.RowTimeStamp(0);
    // The setter answers the change in total height, not the new height: 30 - 14 = 16. Edges from
    // row 1 on move by that much, so row 2 now ends at 58 instead of 42.
    EXPECT_EQ(geometry.RowHeight(1, 30), 16);
    EXPECT_EQ(geometry.BottomEdge(0), 14u);
    EXPECT_EQ(geometry.BottomEdge(1), 44u);
    EXPECT_EQ(geometry.BottomEdge(2), 58u);
    EXPECT_GT(geometry.RowTimeStamp(1), before);
    EXPECT_EQ(geometry.RowTimeStamp(0), geometry.RowTimeStamp(2));
    // Setting a row past the end adds every row up to it at the new height. Three rows of 20 give
    // the answer 60, and the last edge goes from 58 to 118.
    EXPECT_EQ(geometry.RowHeight(5, 20), 60) << "rows 3 to 5 added";
    EXPECT_EQ(geometry.GetNumRows(), 6u);
    EXPECT_EQ(geometry.BottomEdge(5), 118u);
}

TEST(CellGeometryTest, EdgesPastTheMarkersContinueAtTheDefaultSize)
{
    TCellGeometry geometry;
    VariableRows(geometry, 3).RowHeight(1, 30);
    // The three rows end at 58, and rows 3 to 7, which do not exist, count as five more of 14, so
    // the edge is 128.
    EXPECT_EQ(geometry.BottomEdge(7), 58u + 5u * 14u);
}

TEST(CellGeometryTest, EdgesSaturateInsteadOfWrapping)
{
    TCellGeometry geometry;
    geometry.SetVariableHeightRows(true);
    geometry.AddRows(70000, 0, 65535);
    // 65537 rows of 65535 come to 4294967295, the most that 32 bits hold. Rows after that would
    // wrap round to small edges; they share this edge instead, which is why the last row's height
    // reads as 0.
    EXPECT_EQ(geometry.BottomEdge(65536), kMaxTableEdge);
    EXPECT_EQ(geometry.BottomEdge(69999), kMaxTableEdge);
    EXPECT_EQ(geometry.RowHeight(69999), 0);
    EXPECT_EQ(geometry.Height(), kMaxTableEdge);
}

TEST(CellGeometryTest, DeletingAndMovingRowsKeepsTheEdgesInStep)
{
    TCellGeometry geometry;
    VariableRows(geometry, 10000);
    // The count comes first and the starting row second: 5000 rows go, from row 2000 on. The 5000
    // left still end at 5000 x 14 = 70000.
    geometry.DeleteRows(5000, 2000);
    EXPECT_EQ(geometry.GetNumRows(), 5000u);
    EXPECT_EQ(geometry.BottomEdge(4999), 70000u);

    TCellGeometry moved;
    VariableRows(moved, 3).RowHeight(1, 30);
    // The row of 30 takes its height along to the front, so the edges become 30, 44 and 58; the
    // total does not change.
    moved.MoveRow(1, 0);
    EXPECT_EQ(moved.BottomEdge(0), 30u);
    EXPECT_EQ(moved.BottomEdge(1), 44u);
    EXPECT_EQ(moved.BottomEdge(2), 58u);
}

TEST(CellGeometryTest, RowAtOffsetFindsVariableRows)
{
    TCellGeometry geometry;
    VariableRows(geometry, 3).RowHeight(1, 30);
    // The rows cover 0 to 13, 14 to 43 and 44 to 57, so the offsets are taken in pairs on each
    // side of an edge. From 58 on the answer is 3, the row count.
    const struct {
        UInt32 offset;
        UInt32 row;
    } cases[] = { { 0, 0 }, { 13, 0 }, { 14, 1 }, { 43, 1 }, { 44, 2 }, { 57, 2 }, { 58, 3 }, { 1000, 3 } };
    for (const auto& c : cases)
        EXPECT_EQ(geometry.RowAtOffset(c.offset), c.row) << "offset " << c.offset;
}

TEST(CellGeometryTest, SettingEveryHeightOfManyRowsIsOnePass)
{
    TCellGeometry geometry;
    VariableRows(geometry, 200000);
    for (UInt32 row = 0; row < 200000; ++row)
        geometry.RowHeight(row, static_cast<UInt16>(10 + row % 3));
    // The heights repeat as 10, 11, 12. The 200000 rows hold 66666 such groups of 33, and the two
    // rows left over add 10 and 11, so the total is 2199999.
    EXPECT_EQ(geometry.Height(), 200000u / 3u * 33u + 10u + 11u);
    EXPECT_EQ(geometry.RowAtOffset(geometry.TopEdge(123456)), 123456u);
}

TEST(CellGeometryTest, NextAndPrevCellWalkAndWrap)
{
    TCellGeometry geometry;
    geometry.SetNumRows(2);
    geometry.SetNumColumns(3);
    Cell32 cell(1, 2);
    // The first flag walks across columns, the second across rows, and the third wraps at the
    // ends. Without wrapping a failed step still changes the cell: it is left in row 2, one past
    // the last row, for both directions.
    EXPECT_TRUE(geometry.NextCell(cell, true, true, true));
    EXPECT_EQ(cell, Cell32(0, 0));
    cell = Cell32(1, 2);
    EXPECT_FALSE(geometry.NextCell(cell, true, true, false));
    EXPECT_EQ(cell, Cell32(2, 0));
    cell = Cell32(0, 0);
    EXPECT_TRUE(geometry.PrevCell(cell, true, false, true));
    EXPECT_EQ(cell, Cell32(0, 2));
    cell = Cell32(0, 0);
    EXPECT_FALSE(geometry.PrevCell(cell, false, true, false));
    EXPECT_EQ(cell.row, 2u);
    cell = Cell32(5, 7);
    EXPECT_FALSE(geometry.PrevCell(cell, true, true, false));
    EXPECT_EQ(cell, Cell32(2, 2)) << "a cell past the end steps back onto the last column";
}

TEST(TableLayoutTest, ViewEdgesClampTo16Bits)
{
    Layout layout;
    layout.SetNumRows(10000);
    layout.AddColumns(1, kTableEnd);
    const Rect view { 0, 0, 200, 300 };
    // An edge in the view is the table's edge less the scroll position: 28 - 14 = 14. The next two
    // would be -40000 and 140000, which a 16-bit coordinate cannot hold, so they stop at its
    // limits.
    EXPECT_EQ(layout.TopEdge(2, view, MakeUPoint32(14, 0)), 14);
    EXPECT_EQ(layout.TopEdge(0, view, MakeUPoint32(40000, 0)), -32768);
    EXPECT_EQ(layout.BottomEdge(9999, view, MakeUPoint32(0, 0)), 32767);
}

TEST(TableLayoutTest, StretchedLastColumnReachesTheViewEdge)
{
    Layout layout;
    layout.SetNumRows(3);
    layout.AddColumns(1, kTableEnd);
    layout.StretchLastColumn(true);
    const Rect view { 0, 0, 100, 300 };
    const UPoint32 origin = MakeUPoint32(0, 0);
    EXPECT_EQ(layout.RightEdge(0, view, origin), 300);
    Cell32 cell;
    // A Point lists the vertical coordinate first, so this one is 250 across, in the part that
    // stretching gave to the only column.
    EXPECT_TRUE(layout.PointInCell(cell, Point { 5, 250 }, view, origin));
    EXPECT_EQ(cell.column, 0u);
}

TEST(TableLayoutTest, VisibleRangeCountsARowThatBeginsAtTheBottomEdge)
{
    Layout layout;
    layout.SetNumRows(100);
    layout.AddColumns(3, kTableEnd);
    URect32 cells;
    // Scrolled down by 14, the view covers table offsets 14 to 153. Row 10 ends exactly there and
    // row 11 begins at 154, on the bottom edge, and is counted as well.
    layout.VisibleCells(cells, Rect { 0, 0, 140, 200 }, MakeUPoint32(14, 0), false);
    EXPECT_EQ(cells.top, 1u);
    EXPECT_EQ(cells.bottom, 11u);
    EXPECT_EQ(cells.left, 0u);
    EXPECT_EQ(cells.right, 2u);
    Layout empty;
    empty.VisibleCells(cells, Rect { 0, 0, 140, 200 }, MakeUPoint32(0, 0), false);
    EXPECT_EQ(cells, URect32(0, 0, 0, 0));
}

TEST(TableLayoutTest, PointOutsideTheViewFollowsOneAxis)
{
    Layout layout;
    layout.SetNumRows(100);
    layout.AddColumns(3, kTableEnd);
    const Rect view { 10, 10, 110, 210 };
    Cell32 cell(50, 2);
    // The point is level with the view but left of it. It lies 30 pixels below the view's top, and
    // 30 / 14 gives row 2, while the column stays what the caller passed in. The call still
    // answers false.
    EXPECT_FALSE(layout.PointInCell(cell, Point { 40, 2 }, view, MakeUPoint32(0, 0)));
    EXPECT_EQ(cell.row, 2u) << "below the top: the row follows";
    EXPECT_EQ(cell.column, 2u);
    cell = Cell32(50, 2);
    EXPECT_FALSE(layout.PointInCell(cell, Point { 2, 2 }, view, MakeUPoint32(0, 0)));
    EXPECT_EQ(cell, Cell32(50, 2)) << "above and left: nothing changes";
}

TEST(CellGeometryTest, MarkersAskedForBeyondTheirCountAreReportedInTheirOwnWords)
{
    TCellGeometry::GeometryInfo markers;
    markers.AddMarkers(2, 0, 14);
    const ReportLog reports;
    EXPECT_EQ(markers.MarkerSize(7), 0);
    // Both forms of MarkerSize, reading and setting, refuse an index past the two markers with 0
    // and add none. Each refusal makes one report, which gives the first two texts below.
    EXPECT_EQ(markers.MarkerSize(7, 20), 0);
    markers.DeleteMarkers(5, 0);
    EXPECT_EQ(markers.NumMarkers(), 0u) << "the count is limited to the markers there are";
    std::vector<std::string> texts;
    for (const ReportLog::Report& report : reports.Reports())
        texts.push_back(report.text);
    EXPECT_EQ(texts,
        (std::vector<std::string> {
            "Plexa: marker < NumMarkers()", "Plexa: marker < NumMarkers()", "Plexa: count <= numMarkers" }));
}
