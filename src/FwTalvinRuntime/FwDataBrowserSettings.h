// What a design file sets on a new data browser.
#pragma once

#include <Plexa/ControlContent.h>
#include <Plexa/DataBrowser.h>
#include <Plexa/MenuTypes.h>

#include <optional>
#include <vector>

/// What a design file sets on a new data browser, in either view style. The columns are borrowed.
struct FwDataBrowserSettings {
    UInt32 hiliteStyle;
    SInt16 rowHeight;
    std::optional<SInt16> columnWidth;
    Boolean variableWidthColumns;
    Boolean variableHeightRows;
    Rect scrollBarInset;
    Boolean horizontalScrollBar;
    Boolean verticalScrollBar;
    UInt32 selectionFlags;
    std::optional<SInt16> headerButtonHeight;
    std::optional<Boolean> usePlainBackground;
    std::vector<const DataBrowserListViewColumnDescObsolete*> columns;
};
/// Sets them through the data browser's calls; the columns go at the end, in order.
void FwConfigureDataBrowser(ControlRef inView, const FwDataBrowserSettings& inSettings);
