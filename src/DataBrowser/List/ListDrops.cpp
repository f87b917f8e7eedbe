// Drops of a list's own nested items: a drag of items below the top level carries a mark, so that the list can take
// it on its content or on a parent row, where the items would leave their container.
#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/List/ListColumns.h"
#include "DataBrowser/List/ListView.h"
#include "DataBrowser/Table/TableCell.h"
#include "Support/Report.h"

#include <Plexa/Drag.h>

namespace {

/// The flavour that marks a drag of nested items; its data is the list's token, which is never followed.
constexpr FlavorType kNestedItemsFlavor = 'root';
// Sender-only hides the flavour from other applications, where an address from this process would
// mean nothing, and not-saved keeps it out of whatever a receiver stores.
constexpr FlavorFlags kNestedItemsFlavorFlags = flavorSenderOnly | flavorNotSaved;

} // namespace

bool TListView::AddDragItem(const TTableCell& inCell, DragRef inDrag) const
{
    const bool added = TTableView::AddDragItem(inCell, inDrag);
    if (!added || fListData.RowDepth(inCell.Coordinates().row) == 0)
        return added;
    const std::optional<DragItemRef> first = FirstDragItem(inDrag);
    FlavorFlags flags = 0;
    // An error here means that the first item has no mark yet. The mark goes on the drag's first
    // item whichever row is nested: with a top-level row added first and a nested one second, the
    // second call marks the first row's item, and a third call finds the mark there.
    if (first && GetFlavorFlags(inDrag, *first, kNestedItemsFlavor, &flags) != noErr) {
        const TListView* token = this;
        AddDragItemFlavor(inDrag, *first, kNestedItemsFlavor, &token, sizeof(token), kNestedItemsFlavorFlags);
    }
    return added;
}

// The mark's presence is the whole test; the token is not read back. Callers rule out a drag from
// elsewhere first, as the check below expects, and a drag without items answers false.
bool TListView::NestedDragItem(DragRef inDrag) const
{
    const std::optional<DragItemRef> first = FirstDragItem(inDrag);
    if (!first)
        return false;
    PX_CHECK(!DragOriginatedElsewhere(inDrag));
    FlavorFlags flags = 0;
    return GetFlavorFlags(inDrag, *first, kNestedItemsFlavor, &flags) == noErr;
}

bool TListView::AcceptAsContentDrop(DragRef inDrag) const
{
    if (TTableView::AcceptAsContentDrop(inDrag))
        return true;
    return !DragOriginatedElsewhere(inDrag) && NestedDragItem(inDrag);
}

bool TListView::DragMouseInHeader(DragRef inDrag) const
{
    Point mouse {};
    if (GetDragMouse(inDrag, &mouse, nullptr) != noErr)
        return false;
    Browser().GlobalToViewPoint(&mouse);
    const Rect header = Bounds(kListViewHeaderAndCornerPart);
    return PtInRect(mouse, &header);
}

bool TListView::HiliteContentDrop(DragRef inDrag) const
{
    if (TTableView::HiliteContentDrop(inDrag))
        return true;
    if (DragOriginatedElsewhere(inDrag))
        return false;
    if (LastClickValid()) {
        // A row that accepts the drop itself, or a selected row as the last clicked one, keeps the
        // content as a whole from being highlighted.
        if ((Browser().GetDragStateFlags() & kDropOnItemAccepted) != 0 || fListData.CellIsSelected(LastClickCell()))
            return false;
        return NestedDragItem(inDrag);
    }
    return DragMouseInHeader(inDrag) && NestedDragItem(inDrag);
}

OSStatus TListView::DragReceive(DragRef inDrag)
{
    if (ColumnDrag::DragReceive(inDrag, *this))
        return noErr;
    if (DragMouseInHeader(inDrag))
        return TBrowserView::DragReceive(inDrag);
    if (!DragOriginatedElsewhere(inDrag) && NestedDragItem(inDrag)) {
        if (!LastClickValid() || fListData.CellIsSelected(LastClickCell()))
            return dragNotAcceptedErr;
        // No row took the drop, so it is received for the content, past the table's own handling;
        // a drop that a row accepted goes on to the table below.
        if ((Browser().GetDragStateFlags() & kDropOnItemAccepted) == 0)
            return TBrowserView::DragReceive(inDrag);
    }
    return TTableView::DragReceive(inDrag);
}

bool TListView::RedirectDrag(DragRef inDrag, DataBrowserDragFlags& ioDropFlags)
{
    const UInt32 parent = fListData.ParentRow(LastClickCell().row);
    // A parent row past the last row means that there is no parent to offer the drop to, and the
    // flags stay as they came.
    if (parent >= GetNumRows())
        return true;
    if (fListData.RowIsSelected(parent))
        return TTableView::RedirectDrag(inDrag, ioDropFlags);
    const Cell32 parentCell(parent, 0);
    ioDropFlags = AcceptDrag(TTableCell(this, ContentBounds(), parentCell), inDrag);
    if ((ioDropFlags & kDropOnItemAccepted) != 0) {
        // The parent becomes the last clicked cell, because HiliteContentDrop and DragReceive
        // judge the drop by that cell.
        LastClickCell() = parentCell;
        LastClickValid(true);
        return false;
    }
    return DragOriginatedElsewhere(inDrag);
}
