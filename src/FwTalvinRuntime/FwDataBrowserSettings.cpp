// A design file's settings of a new data browser, applied through the browser's public calls in the file's order.
// A call that fails leaves its setting unapplied, and the rest are applied all the same.
#include "FwTalvinRuntime/FwDataBrowserSettings.h"

#include <Plexa/DataBrowser.h>

namespace {

/// Where added columns go: after every column there is.
constexpr DataBrowserTableViewColumnIndex kAtTheEnd = 32767;

}

void FwConfigureDataBrowser(ControlRef inView, const FwDataBrowserSettings& inSettings)
{
    SetDataBrowserTableViewHiliteStyle(inView, inSettings.hiliteStyle);
    SetDataBrowserTableViewRowHeight(inView, static_cast<UInt16>(inSettings.rowHeight));
    if (inSettings.columnWidth)
        SetDataBrowserTableViewColumnWidth(inView, static_cast<UInt16>(*inSettings.columnWidth));
    SetDataBrowserTableViewGeometry(inView, inSettings.variableWidthColumns, inSettings.variableHeightRows);
    SetDataBrowserScrollBarInset(inView, &inSettings.scrollBarInset);
    SetDataBrowserHasScrollBars(inView, inSettings.horizontalScrollBar, inSettings.verticalScrollBar);
    SetDataBrowserSelectionFlags(inView, inSettings.selectionFlags);
    if (inSettings.headerButtonHeight)
        SetDataBrowserListViewHeaderBtnHeight(inView, static_cast<UInt16>(*inSettings.headerButtonHeight));
    if (inSettings.usePlainBackground)
        SetDataBrowserListViewUsePlainBackground(inView, *inSettings.usePlainBackground);
    for (const DataBrowserListViewColumnDescObsolete* column : inSettings.columns) {
        // The browser tells the older layout by its reserved words and converts it as it adds the column.
        auto* desc = reinterpret_cast<DataBrowserListViewColumnDesc*>(
            const_cast<DataBrowserListViewColumnDescObsolete*>(column));
        AddDataBrowserListViewColumn(inView, desc, kAtTheEnd);
    }
}
