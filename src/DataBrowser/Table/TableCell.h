// The worker for one cell of a table, made on the stack for one operation: it finds the cell's item, property,
// type and flags, whether it is enabled, and the cached content object that shows its value.
#pragma once

#include "DataBrowser/Table/ContentObjects.h"
#include "DataBrowser/Table/StackBasedRefCount.h"
#include "DataBrowser/Table/TableView.h"

using StackBasedRefCount_BrowserObj = StackBasedRefCount<BrowserObj>;

/// Whether a type draws and reacts as active in an inactive browser, and in a column that is not editable.
bool ActiveWhenDisabledType(DataBrowserPropertyType inType);
bool ActiveWhenNotEditableType(DataBrowserPropertyType inType);

class TTableCell {
public:
    TTableCell(const TTableView* inTable, const Cell32& inCell, const Rect& inCellBounds);
    TTableCell(const TTableView* inTable, const Rect& inViewBounds, const Cell32& inCell);
    TTableCell(const TTableView* inTable, const Cell32& inCell);
    TTableCell& operator=(const TTableCell&) = default;

    BrowserItemID ItemID() const;
    BrowserPropertyID Property() const;
    DataBrowserPropertyType DataType() const;
    DataBrowserPropertyFlags PropertyFlags() const;
    bool Editable() const { return (PropertyFlags() & kPropertyIsEditable) != 0; }
    const Rect& Bounds() const { return bounds; }
    bool Enabled() const { return enabled; }
    const Cell32& Coordinates() const { return coordinates; }
    operator Cell32() const { return coordinates; }

    void Draw(UInt32 inItemState, const TDeviceRenderer::Context& inContext) const;
    /// Whether the content under the rectangle is hit; false for a cell without content.
    bool HitTest(const Rect& inMouseRect) const;
    /// The cell's text without laying it out, or null; the caller releases it.
    KyStringRef CopyText() const;
    /// With inStart, opens an edit session on the cell and answers whether it did; else ends it and answers true.
    bool PrepEditText(bool inStart) const;

private:
    TTableCell(const TTableCell&) = default;

    /// The view's font style for the cell's text, in the cell's draw state.
    FontCache::FontStyle CellFontStyle(UInt32 inState) const;
    UInt8 OptionByte() const;
    /// Finds or makes the content object, laid out at the content rectangle and moved to the cell.
    void ObtainContent(StackBasedRefCount_BrowserObj& ioHolder, bool& outAlreadyOffset, UInt32 inState) const;
    BrowserObj* MakeContent(DataBrowserPropertyType inType) const;
    void ReturnContent(StackBasedRefCount_BrowserObj& ioHolder, bool inAlreadyOffset) const;
    void DrawHiliteAndLabel(UInt32 inItemState, const TDeviceRenderer::Context& inContext, HiliteMode& outHiliteMode,
        bool& outDrawTheHilite) const;

    Alignment alignment = kFlushDefault;
    Rect bounds {};
    bool enabled = false;
    Cell32 coordinates;
    const IClientProxy& Client() const { return *table->ClientProxy(); }

    NonOwningSharedPtr_TTableView table;
};
