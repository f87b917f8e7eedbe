// The Lists page shown in the gallery on the test driver's desk, with ways to find the data browser's rows and
// columns on the screen.
#pragma once

#include "Gallery/GalleryFixture.h"

#include <utility>

class ListsPageTest : public GalleryTest {
protected:
    ListsPageTest()
    {
        fGallery.Perform(kShowPage + kListsPage);
        fDesk.Wait(0.2).Run();
        fBrowser = fGallery.View(kDataBrowserView);
        GetDataBrowserTableViewRowHeight(fBrowser, &fRowHeight);
        GetDataBrowserListViewHeaderBtnHeight(fBrowser, &fHeaderHeight);
    }

    DataBrowserItemID ItemAtRow(DataBrowserTableViewRowIndex inRow) const
    {
        DataBrowserItemID item = 0;
        GetDataBrowserTableViewItemID(fBrowser, inRow, &item);
        return item;
    }

    /// Whether the first rows follow one another in the client's order of the property, or in the reverse order.
    bool FirstRowsAreSorted(DataBrowserPropertyID inProperty, bool inReversed) const
    {
        constexpr DataBrowserTableViewRowIndex kRows = 40;
        DataBrowserCallbacks callbacks {};
        InitDataBrowserCallbacks(&callbacks);
        GetDataBrowserCallbacks(fBrowser, &callbacks);
        for (DataBrowserTableViewRowIndex row = 1; row < kRows; ++row) {
            const DataBrowserItemID earlier = ItemAtRow(row - 1), later = ItemAtRow(row);
            const bool outOfOrder = inReversed
                ? callbacks.u.v1.itemCompareCallback(fBrowser, earlier, later, inProperty)
                : callbacks.u.v1.itemCompareCallback(fBrowser, later, earlier, inProperty);
            if (outOfOrder)
                return false;
        }
        return true;
    }

    float ColumnWidth(DataBrowserPropertyID inColumn) const
    {
        UInt16 width = 0;
        GetDataBrowserTableViewNamedColumnWidth(fBrowser, inColumn, &width);
        return width;
    }

    /// Where a column's cells lie across the browser, in its own space as the compositing window gives it; a
    /// disclosure column's cells are wider than its width by the room for the triangle.
    std::pair<float, float> ColumnSpan(DataBrowserPropertyID inColumn) const
    {
        constexpr DataBrowserPropertyPart kWholeCell = 0;
        Rect cell {};
        GetDataBrowserItemPartBounds(fBrowser, ItemAtRow(0), inColumn, kWholeCell, &cell);
        return { float(cell.left), float(cell.right) };
    }

    float ColumnLeft(DataBrowserPropertyID inColumn) const { return ColumnSpan(inColumn).first; }

    /// The middle of a column's header button.
    DwPoint HeaderSpot(DataBrowserPropertyID inColumn) const
    {
        const auto [left, right] = ColumnSpan(inColumn);
        return PointIn(fBrowser, (left + right) / 2, fHeaderHeight / 2.0f);
    }

    /// The middle of a row, a little way in from the browser's left side.
    DwPoint RowSpot(DataBrowserTableViewRowIndex inRow, float inAcross) const
    {
        return PointIn(fBrowser, inAcross, fHeaderHeight + (inRow + 0.5f) * fRowHeight);
    }

    /// Clicks a column's header, after which the rows are to be sorted by it in that order.
    void ClickHeaderAndExpectSorting(DataBrowserPropertyID inColumn, DataBrowserSortOrder inOrder)
    {
        fDesk.Click(HeaderSpot(inColumn)).Wait(0.3).Run();
        DataBrowserPropertyID sortedBy = 0;
        GetDataBrowserSortProperty(fBrowser, &sortedBy);
        EXPECT_EQ(sortedBy, inColumn);
        DataBrowserSortOrder order = 0;
        GetDataBrowserSortOrder(fBrowser, &order);
        EXPECT_EQ(order, inOrder);
        EXPECT_TRUE(FirstRowsAreSorted(inColumn, inOrder == kDecreasingOrder)) << inOrder;
    }

    /// Presses in the header at one place across, goes sideways a step at a time and lets go at the other.
    void DragInHeader(float inFrom, float inTo, float inStep)
    {
        const float down = fHeaderHeight / 2.0f, step = inTo > inFrom ? inStep : -inStep;
        fDesk.Press(PointIn(fBrowser, inFrom, down));
        for (float across = inFrom + step; step > 0 ? across < inTo : across > inTo; across += step)
            fDesk.MoveTo(PointIn(fBrowser, across, down));
        fDesk.MoveTo(PointIn(fBrowser, inTo, down)).Release().Wait(0.5).Run();
    }

    PxViewRef fBrowser = nullptr;
    UInt16 fRowHeight = 0;
    UInt16 fHeaderHeight = 0;
};
