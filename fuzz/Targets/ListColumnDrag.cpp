// A drag that claims to be a list's column move: its 'movc' data, of any length, on the list's own item or another,
// offered to a list of three columns while it moves and when it is dropped.

#include "FuzzTarget.h"

#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/List/ListView.h"

#include <Plexa/Controls.h>
#include <Plexa/DataBrowser.h>
#include <Plexa/Drag.h>

namespace {

constexpr FlavorType kColumnMoveFlavor = 'movc';
constexpr DataBrowserPropertyType kTextColumn = 'text';
constexpr DataBrowserPropertyFlags kMovableColumn = 0x20000;
constexpr DataBrowserTableViewColumnIndex kAppendColumn = 0xFFFFFFFF;

void Run(ByteSpan inInput)
{
    constexpr Rect kBounds { 10, 10, 210, 310 };
    ControlRef browser = nullptr;
    if (CreateDataBrowserControl(FuzzWindow(), &kBounds, kDataBrowserListView, &browser) != noErr)
        return;
    for (const DataBrowserPropertyID property : { 'name', 'size', 'kind' }) {
        DataBrowserListViewColumnDesc column {};
        column.propertyDesc = { property, kTextColumn, kMovableColumn };
        column.headerBtnDesc.maximumWidth = 100;
        AddDataBrowserListViewColumn(browser, &column, kAppendColumn);
    }
    auto* list = static_cast<TListView*>(TBrowser::FromControl(browser)->View());
    DragRef drag = nullptr;
    if (NewDrag(&drag) == noErr) {
        // The first byte chooses the item: the list's own, or another.
        const bool own = !inInput.empty() && (inInput[0] & 1) != 0;
        const DragItemRef item = own ? reinterpret_cast<DragItemRef>(list) : DragItemRef(1);
        const ByteSpan data = inInput.empty() ? inInput : inInput.subspan(1);
        AddDragItemFlavor(drag, item, kColumnMoveFlavor, data.data(), Size(data.size()), flavorSenderOnly);
        list->DragEnter(drag);
        list->DragWithin(drag);
        list->DragReceive(drag);
        list->DragLeave(drag);
        DisposeDrag(drag);
    }
    DisposeControl(browser);
}

std::vector<std::vector<UInt8>> Seeds()
{
    return { { 1, 0x78, 0x56, 0x34, 0x12 }, { 1, 0, 0, 0, 0, 0, 0, 0, 0 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8 } };
}

}

PLEXA_FUZZ_TARGET(ListColumnDrag, Run, Seeds);
