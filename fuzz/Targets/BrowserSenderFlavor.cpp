// A drag that claims to come from a browser: its sender mark of any length, with or without a view's real address in
// front, on the drag's first item or a later one, perhaps with a nested-items mark as well, offered to two lists
// while it enters, moves, drops on their content or on one of their rows with any drop flags, and leaves.

#include "FuzzTarget.h"

#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/Core/ClientProxy.h"
#include "DataBrowser/Table/TableView.h"
#include "DataBrowser/View/BrowserView.h"

#include <Plexa/Controls.h>
#include <Plexa/DataBrowser.h>
#include <Plexa/Drag.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr FlavorType kItemFlavor = 'item';
constexpr FlavorType kNestedItemsFlavor = 'root';
constexpr DataBrowserItemID kContainer = 1;
/// The rows of a list with its container open: the container, its two items, and two more.
constexpr UInt32 kRowCount = 5;
constexpr DataBrowserPropertyID kNameProperty = 'name';
constexpr DataBrowserTableViewColumnIndex kAppendColumn = 0xFFFFFFFF;
constexpr Rect kLeftBounds { 10, 10, 110, 150 };
constexpr Rect kRightBounds { 10, 160, 110, 300 };

enum Choice : UInt8 {
    kLeftAddressFirst = 0x01, ///< The mark starts with the left view's address.
    kMarkOnSecondItem = 0x02,
    kSecondItem = 0x04,
    kNoItems = 0x08,
    kClientAccepts = 0x10,
    kNestedMark = 0x20,
    kDropOnRow = 0x40, ///< The next two bytes choose the row and the drop flags.
};

bool gClientAccepts = false;

Boolean Accept(ControlRef, DragRef, DataBrowserItemID)
{
    return gClientAccepts;
}

Boolean Receive(ControlRef, DragRef, DataBrowserItemID)
{
    return gClientAccepts;
}

OSStatus AnswerItem(ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean)
{
    if (inProperty == kItemIsContainerProperty)
        return SetDataBrowserItemDataBooleanValue(ioData, inItem == kContainer);
    return errDataBrowserPropertyNotSupported;
}

ControlRef MakeList(const Rect& inBounds)
{
    ControlRef browser = nullptr;
    if (CreateDataBrowserControl(FuzzWindow(), &inBounds, kDataBrowserListView, &browser) != noErr)
        return nullptr;
    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = &AnswerItem;
    callbacks.u.v1.itemNotificationCallback = &FillOpenedBrowserContainer;
    callbacks.u.v1.acceptDragCallback = &Accept;
    callbacks.u.v1.receiveDragCallback = &Receive;
    SetDataBrowserCallbacks(browser, &callbacks);
    DataBrowserListViewColumnDesc column {};
    column.propertyDesc = { kNameProperty, 'text', 0 };
    column.headerBtnDesc.maximumWidth = 100;
    AddDataBrowserListViewColumn(browser, &column, kAppendColumn);
    SetDataBrowserListViewDisclosureColumn(browser, kNameProperty, true);
    AddDataBrowserItems(browser, kDataBrowserRootContainer, 3, nullptr, 0);
    OpenDataBrowserContainer(browser, kContainer);
    return browser;
}

/// The mark's bytes: perhaps a view's address, then the rest of the input.
std::vector<UInt8> MarkOf(UInt8 inChoice, ByteSpan inRest, const TBrowserView& inLeft)
{
    std::vector<UInt8> mark;
    if ((inChoice & kLeftAddressFirst) != 0) {
        const auto address = reinterpret_cast<std::uintptr_t>(&inLeft);
        mark.resize(sizeof(address));
        std::memcpy(mark.data(), &address, sizeof(address));
    }
    mark.insert(mark.end(), inRest.begin(), inRest.end());
    return mark;
}

/// Enters, moves and drops, on the content or, as the mouse would have left it, on a row with the given drop flags.
void Offer(TBrowserView& ioView, DragRef inDrag, UInt8 inChoice, ByteSpan inRest)
{
    ioView.DragOriginatedElsewhere(inDrag);
    ioView.DragEnter(inDrag);
    ioView.DragWithin(inDrag);
    if ((inChoice & kDropOnRow) != 0 && inRest.size() >= 2) {
        auto& table = static_cast<TTableView&>(ioView);
        table.LastClickCell() = Cell32(inRest[0] % kRowCount, 0);
        table.LastClickValid(true);
        table.Browser().SetDragStateFlags(inRest[1]);
    }
    ioView.DragReceive(inDrag);
    ioView.DragLeave(inDrag);
}

void Run(ByteSpan inInput)
{
    const UInt8 choice = inInput.empty() ? 0 : inInput[0];
    const ByteSpan rest = inInput.empty() ? inInput : inInput.subspan(1);
    gClientAccepts = (choice & kClientAccepts) != 0;
    const ControlRef left = MakeList(kLeftBounds);
    const ControlRef right = MakeList(kRightBounds);
    DragRef drag = nullptr;
    if (left != nullptr && right != nullptr && NewDrag(&drag) == noErr) {
        TBrowserView& leftView = *TBrowser::FromControl(left)->View();
        TBrowserView& rightView = *TBrowser::FromControl(right)->View();
        if ((choice & kNoItems) == 0) {
            const DataBrowserItemID first = 1;
            AddDragItemFlavor(drag, 1, kItemFlavor, &first, sizeof(first), 0);
            if ((choice & kSecondItem) != 0)
                AddDragItemFlavor(drag, 2, kItemFlavor, &first, sizeof(first), 0);
            const std::vector<UInt8> mark = MarkOf(choice, rest, leftView);
            const DragItemRef marked = (choice & kMarkOnSecondItem) != 0 ? 2 : 1;
            AddDragItemFlavor(drag, marked, kDragSenderFlavor, mark.data(), Size(mark.size()), kDragSenderFlavorFlags);
            if ((choice & kNestedMark) != 0)
                AddDragItemFlavor(drag, 1, kNestedItemsFlavor, rest.data(), Size(rest.size()), flavorSenderOnly);
        }
        Offer(leftView, drag, choice, rest);
        Offer(rightView, drag, choice, rest);
        DisposeDrag(drag);
    }
    if (left != nullptr)
        DisposeControl(left);
    if (right != nullptr)
        DisposeControl(right);
}

std::vector<std::vector<UInt8>> Seeds()
{
    return { { kLeftAddressFirst | kClientAccepts }, { kClientAccepts, 0x78, 0x56, 0x34, 0x12 },
        { kLeftAddressFirst | kSecondItem | kMarkOnSecondItem, 1, 2, 3 }, { kNoItems },
        { kLeftAddressFirst | kNestedMark | kDropOnRow | kClientAccepts, 1, 4 } };
}

}

PLEXA_FUZZ_TARGET(BrowserSenderFlavor, Run, Seeds);
