// The data browser workloads: a list of 100,000 rows of three text columns that the client answers as they are
// shown, shown from its middle; and those rows sorted by the first column both ways.

#include "Workload.h"

#include <string>

namespace {

// TableWindow holds a browser whose texts AnswerCell makes from the item's ID on request, so no
// row data is stored here. IDs count from 1 and rows from 0, so row 0 is item 1. RunTable fills,
// shows and empties the browser in each pass, with no comparison installed; RunSort fills it once,
// untimed, and then sorts the same rows again and again.
constexpr int kRows = 100000;
constexpr int kColumns = 3;
constexpr DataBrowserPropertyID kFirstColumn = 'col0';
constexpr UInt16 kColumnWidth = 300;
// Row 0 reads "Item 999999" and row 99,999 "Item 900000". Up to 900,000 rows keep six digits,
// without which text order and number order would part.
constexpr int kLastNumber = 999999;
constexpr DataBrowserSortOrder kAscending = 1;
constexpr DataBrowserSortOrder kDescending = 2;

int Rows()
{
    return Scaled(kRows);
}

std::string Cell(int inRow, int inColumn)
{
    if (inColumn == 0)
        return "Item " + std::to_string(kLastNumber - inRow);
    return "Row " + std::to_string(inRow) + " col " + std::to_string(inColumn);
}

OSStatus AnswerCell(ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean inSet)
{
    // An ID below the first column's comes out negative and one past the last gives 3 or more, so
    // both are refused, as is item 0, which would mean row -1.
    const int column = static_cast<int>(inProperty - kFirstColumn);
    if (inSet || column < 0 || column >= kColumns || inItem == 0)
        return errDataBrowserPropertyNotSupported;
    KyStringRef text =
        KyStringCreateWithCString(nullptr, Cell(static_cast<int>(inItem) - 1, column).c_str(), kKyStringEncodingUTF8);
    const OSStatus status = SetDataBrowserItemDataText(ioData, text);
    KyRelease(text);
    return status;
}

/// The client's comparison: first-column texts of one width sort as their numbers do, which fall as rows rise.
Boolean CompareCells(ControlRef, DataBrowserItemID inOne, DataBrowserItemID inTwo, DataBrowserPropertyID)
{
    // True puts inOne first: item 2 ("Item 999998") goes before item 1 ("Item 999999"), with no
    // text built.
    return inOne > inTwo;
}

/// Whether the client compares items: only the sorting workload does, as only the peers' sorting program sorts.
enum class Comparing {
    kNo,
    kYes
};

class TableWindow {
public:
    explicit TableWindow(Comparing inComparing)
    {
        constexpr Rect kBounds { 60, 20, 660, 1020 };
        CreateNewWindow(kDocumentWindowClass,
            kWindowStandardDocumentAttributes | kWindowCompositingAttribute | kWindowStandardHandlerAttribute, &kBounds,
            &fWindow);
        const Rect frame { 0, 0, 600, 1000 };
        Require(CreateDataBrowserControl(fWindow, &frame, kDataBrowserListView, &fBrowser) == noErr, "no browser");
        DataBrowserCallbacks callbacks {};
        InitDataBrowserCallbacks(&callbacks);
        callbacks.u.v1.itemDataCallback = AnswerCell;
        if (inComparing == Comparing::kYes)
            callbacks.u.v1.itemCompareCallback = CompareCells;
        SetDataBrowserCallbacks(fBrowser, &callbacks);
        for (int column = 0; column < kColumns; ++column) {
            DataBrowserListViewColumnDesc desc {};
            desc.propertyDesc = { kFirstColumn + column, 'text', 0x40000 };
            // Equal minimum and maximum fix the width; three columns take 900 of the frame's 1000.
            desc.headerBtnDesc.minimumWidth = kColumnWidth;
            desc.headerBtnDesc.maximumWidth = kColumnWidth;
            Require(AddDataBrowserListViewColumn(fBrowser, &desc, column) == noErr, "no column");
        }
        ShowWindow(fWindow);
    }
    TableWindow(const TableWindow&) = delete;
    ~TableWindow() { DisposeWindow(fWindow); }

    // Without an array of IDs the browser numbers the items from 1, which AnswerCell relies on.
    void Fill() { Require(AddDataBrowserItems(fBrowser, 0, Rows(), nullptr, 0) == noErr, "rows not added"); }
    // A count of 0 with no array removes every item.
    void Empty() { RemoveDataBrowserItems(fBrowser, 0, 0, nullptr, 0); }

    void ShowRow(int inRow)
    {
        UInt16 height = 0;
        GetDataBrowserTableViewRowHeight(fBrowser, &height);
        SetDataBrowserScrollPosition(fBrowser, static_cast<UInt32>(inRow) * height, 0);
        Present(fWindow);
    }

    DataBrowserItemID TopItem() const
    {
        DataBrowserItemID item = 0;
        GetDataBrowserTableViewItemID(fBrowser, 0, &item);
        return item;
    }

    void Sort(DataBrowserSortOrder inOrder)
    {
        SetDataBrowserSortProperty(fBrowser, kFirstColumn);
        SetDataBrowserSortOrder(fBrowser, inOrder);
    }

private:
    WindowRef fWindow = nullptr;
    ControlRef fBrowser = nullptr;
};

void RunTable()
{
    TableWindow table(Comparing::kNo);
    Report(Rows(), [&] {
        table.Fill();
        table.ShowRow(Rows() / 2);
        table.Empty();
    });
}

void RunSort()
{
    TableWindow table(Comparing::kYes);
    table.Fill();
    table.ShowRow(Rows() / 2);
    // Two sorts a pass, hence twice the rows. Ending on ascending leaves the next pass's
    // descending sort a real change.
    Report(2 * Rows(), [&] {
        table.Sort(kDescending);
        table.Sort(kAscending);
        table.ShowRow(0);
    });
    // The last row has the lowest number, so its item, 100,000 at full scale, must come out on
    // top.
    Require(table.TopItem() == static_cast<DataBrowserItemID>(Rows()), "not sorted");
}

const Workload sTable("table", RunTable);
const Workload sSort("sort", RunSort);

} // namespace
