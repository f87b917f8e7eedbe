// The page of lists: a grid of cells kept by the list manager, and a data browser of 100,000 rows, as a list with
// sortable, movable columns and folders that open, and a tree of places shown as columns.

#include "Parts.h"

#include <string>
#include <vector>

namespace {

constexpr int kManagerWidth = 200, kBrowsersLeft = kManagerWidth + 12, kBrowsersWidth = kPageWidth - kBrowsersLeft;
constexpr int kListHeight = 206, kColumnsTop = kListHeight + 10;

// The list's rows: every fifth is a folder of three items; a folder's items are numbered after all the rows.
constexpr DataBrowserItemID kFirstChild = 1000000;
constexpr DataBrowserItemID kChildrenPerFolder = 3;
constexpr DataBrowserItemID kFolderEvery = 5;
/// Gives the other rows every kind in turn.
constexpr DataBrowserItemID kKindStep = 3;
/// Sizes that look random, from a number prime to the count of rows.
constexpr DataBrowserItemID kSizeStep = 7919, kSizeRange = 100003;

const char* const kKinds[] = { "Document", "Picture", "Sound", "Text", "Movie" };
constexpr size_t kFolderKind = std::size(kKinds);

struct Row {
    DataBrowserItemID number; ///< 1 to kBrowserRows for a row, the row's number for a folder's item.
    DataBrowserItemID child;  ///< 0 for a row, from 1 for a folder's item.
};

Row RowOf(DataBrowserItemID inItem)
{
    if (inItem < kFirstChild)
        return { inItem, 0 };
    const DataBrowserItemID index = inItem - kFirstChild;
    return { index / kChildrenPerFolder, index % kChildrenPerFolder + 1 };
}

bool IsFolder(DataBrowserItemID inItem)
{
    return inItem < kFirstChild && inItem % kFolderEvery == 0;
}

size_t KindOf(DataBrowserItemID inItem)
{
    return IsFolder(inItem) ? kFolderKind : inItem * kKindStep % kFolderKind;
}

DataBrowserItemID SizeOf(DataBrowserItemID inItem)
{
    return IsFolder(inItem) ? 0 : inItem * kSizeStep % kSizeRange;
}

std::string NameOf(DataBrowserItemID inItem)
{
    const Row row = RowOf(inItem);
    std::string name = (IsFolder(inItem) ? "Folder " : "Item ") + std::to_string(row.number);
    return row.child == 0 ? name : name + "." + std::to_string(row.child);
}

std::string CellText(DataBrowserItemID inItem, DataBrowserPropertyID inProperty)
{
    switch (inProperty) {
    case kNameColumn: return NameOf(inItem);
    case kSizeColumn: return IsFolder(inItem) ? "--" : std::to_string(SizeOf(inItem)) + " KB";
    case kKindColumn: return KindOf(inItem) == kFolderKind ? "Folder" : kKinds[KindOf(inItem)];
    }
    return {};
}

OSStatus SetText(void* ioData, const std::string& inText)
{
    return SetDataBrowserItemDataText(ioData, Text(inText.c_str()).Get());
}

OSStatus AnswerRow(ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean inSet)
{
    if (inSet)
        return errDataBrowserPropertyNotSupported;
    if (inProperty == kItemIsContainerProperty)
        return SetDataBrowserItemDataBooleanValue(ioData, IsFolder(inItem));
    if (inProperty != kNameColumn && inProperty != kSizeColumn && inProperty != kKindColumn)
        return errDataBrowserPropertyNotSupported;
    return SetText(ioData, CellText(inItem, inProperty));
}

/// A folder's items follow it, whatever the order of the rows.
Boolean CompareRows(ControlRef, DataBrowserItemID inOne, DataBrowserItemID inTwo, DataBrowserPropertyID inProperty)
{
    const Row one = RowOf(inOne), two = RowOf(inTwo);
    const auto key = [&](DataBrowserItemID inItem, const Row& inRow) -> DataBrowserItemID {
        switch (inProperty) {
        case kSizeColumn: return SizeOf(inItem);
        case kKindColumn: return static_cast<DataBrowserItemID>(KindOf(inItem));
        }
        return inRow.number;
    };
    const DataBrowserItemID keyOne = key(inOne, one), keyTwo = key(inTwo, two);
    if (keyOne != keyTwo)
        return keyOne < keyTwo;
    return one.number != two.number ? one.number < two.number : one.child < two.child;
}

void OpenFolder(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void*)
{
    if (inMessage != kContainerOpenedNotification || !IsFolder(inItem))
        return;
    DataBrowserItemID children[kChildrenPerFolder];
    for (DataBrowserItemID child = 0; child < kChildrenPerFolder; ++child)
        children[child] = kFirstChild + inItem * kChildrenPerFolder + child;
    AddDataBrowserItems(inBrowser, inItem, kChildrenPerFolder, children, kDataBrowserNoProperty);
}

void AddColumn(ControlRef inBrowser, DataBrowserPropertyID inProperty, const char* inTitle, UInt16 inWidth)
{
    constexpr UInt16 kLeastWidth = 60, kMostWidth = 400;
    constexpr DataBrowserTableViewColumnIndex kAtTheEnd = 0xFFFFFFFF;
    const Text title(inTitle);
    DataBrowserListViewColumnDesc column {};
    column.propertyDesc = { inProperty, kDataBrowserTextType, kListViewMovableColumn | kListViewSortableColumn };
    column.headerBtnDesc.minimumWidth = kLeastWidth;
    column.headerBtnDesc.maximumWidth = kMostWidth;
    column.headerBtnDesc.titleString = title.Get();
    column.headerBtnDesc.initialOrder = kIncreasingOrder;
    AddDataBrowserListViewColumn(inBrowser, &column, kAtTheEnd);
    SetDataBrowserTableViewNamedColumnWidth(inBrowser, inProperty, inWidth);
}

PxViewRef AddBrowser(
    PxViewRef inGroup, Rect inBounds, DataBrowserViewStyle inStyle, const DataBrowserCallbacks& inCalls)
{
    const PxViewRef browser = Add(inGroup, inBounds, CreateDataBrowserControl, inStyle);
    if (browser == nullptr)
        return nullptr;
    DataBrowserCallbacks callbacks = inCalls;
    SetDataBrowserCallbacks(browser, &callbacks);
    return Bound(browser, kAllEdges);
}

void FillDataBrowserList(PxViewRef inPage)
{
    const PxViewRef group = Bound(
        AddGroup(inPage, Box(kBrowsersLeft, 0, kBrowsersWidth, kListHeight), KYSTR("A data browser of 100,000 rows")),
        kAllEdges);
    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = AnswerRow;
    callbacks.u.v1.itemCompareCallback = CompareRows;
    callbacks.u.v1.itemNotificationCallback = OpenFolder;
    const int width = kBrowsersWidth - 2 * kInset;
    const PxViewRef browser = AddBrowser(
        group, Box(kInset, kFirstRow - 6, width, kListHeight - kFirstRow - 10), kDataBrowserListView, callbacks);
    if (browser == nullptr)
        return;
    Named(browser, kDataBrowserView);
    AddColumn(browser, kNameColumn, "Name", 180);
    AddColumn(browser, kSizeColumn, "Size", 100);
    AddColumn(browser, kKindColumn, "Kind", 100);
    SetDataBrowserListViewDisclosureColumn(browser, kNameColumn, false);
    SetDataBrowserHasScrollBars(browser, false, true);
    SetDataBrowserSortProperty(browser, kNameColumn);
    AddDataBrowserItems(browser, kDataBrowserRootContainer, kBrowserRows, nullptr, kNameColumn);
}

// The places that the column view shows: each names the place it lies in, and those without places inside are
// the leaves. The first column shows what the world holds.
struct Place {
    DataBrowserItemID id;
    DataBrowserItemID parent;
    const char* name;
};

constexpr DataBrowserItemID kWorld = 9;

constexpr Place kPlaces[] = {
    { kWorld, kDataBrowserNoItem, "World" },
    { 1, kWorld, "Africa" },
    { 2, kWorld, "Americas" },
    { 3, kWorld, "Asia" },
    { 4, kWorld, "Europe" },
    { 11, 1, "Egypt" },
    { 12, 1, "Kenya" },
    { 21, 2, "Brazil" },
    { 22, 2, "Canada" },
    { 31, 3, "India" },
    { 32, 3, "Japan" },
    { 41, 4, "France" },
    { 42, 4, "Norway" },
    { 43, 4, "Spain" },
    { 111, 11, "Cairo" },
    { 112, 11, "Luxor" },
    { 121, 12, "Mombasa" },
    { 122, 12, "Nairobi" },
    { 211, 21, "Recife" },
    { 212, 21, "Salvador" },
    { 221, 22, "Halifax" },
    { 222, 22, "Montreal" },
    { 311, 31, "Chennai" },
    { 312, 31, "Pune" },
    { 321, 32, "Kyoto" },
    { 322, 32, "Sapporo" },
    { 411, 41, "Lyon" },
    { 412, 41, "Nantes" },
    { 421, 42, "Bergen" },
    { 422, 42, "Tromsø" },
    { 431, 43, "Bilbao" },
    { 432, 43, "Seville" },
};

const Place* FindPlace(DataBrowserItemID inItem)
{
    for (const Place& place : kPlaces)
        if (place.id == inItem)
            return &place;
    return nullptr;
}

std::vector<DataBrowserItemID> PlacesIn(DataBrowserItemID inParent)
{
    std::vector<DataBrowserItemID> places;
    for (const Place& place : kPlaces)
        if (place.parent == inParent)
            places.push_back(place.id);
    return places;
}

OSStatus AnswerPlace(
    ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean inSet)
{
    const Place* place = FindPlace(inItem);
    if (inSet || place == nullptr)
        return errDataBrowserPropertyNotSupported;
    switch (inProperty) {
    case kItemIsContainerProperty: return SetDataBrowserItemDataBooleanValue(ioData, !PlacesIn(inItem).empty());
    case kItemParentContainerProperty: return SetDataBrowserItemDataItemID(ioData, place->parent);
    case kColumnViewTextProperty: return SetText(ioData, place->name);
    }
    return errDataBrowserPropertyNotSupported;
}

void AddPlaces(ControlRef inBrowser, DataBrowserItemID inParent)
{
    const std::vector<DataBrowserItemID> places = PlacesIn(inParent);
    AddDataBrowserItems(inBrowser, inParent, static_cast<UInt32>(places.size()), places.data(), kDataBrowserNoProperty);
}

void OpenPlace(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void*)
{
    if (inMessage == kContainerOpenedNotification)
        AddPlaces(inBrowser, inItem);
}

void FillColumnView(PxViewRef inPage)
{
    const PxViewRef group =
        Bound(AddGroup(inPage, Box(kBrowsersLeft, kColumnsTop, kBrowsersWidth, kPageHeight - kColumnsTop),
                  KYSTR("A tree of places, as columns")),
            kLeft | kRight | kBottom);
    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = AnswerPlace;
    callbacks.u.v1.itemNotificationCallback = OpenPlace;
    const PxViewRef browser = AddBrowser(group,
        Box(kInset, kFirstRow - 6, kBrowsersWidth - 2 * kInset, kPageHeight - kColumnsTop - kFirstRow - 10),
        kDataBrowserColumnView, callbacks);
    if (browser == nullptr)
        return;
    Named(browser, kColumnBrowserView);
    SetDataBrowserColumnViewDisplayType(browser, kDataBrowserTextType);
    // It opens at a continent, so that its countries show beside it.
    constexpr DataBrowserItemID kPathToEurope[] = { kWorld, 4 };
    SetDataBrowserColumnViewPath(browser, static_cast<UInt32>(std::size(kPathToEurope)), kPathToEurope);
}

/// A grid of cells named as a spreadsheet names them, wider and taller than its box.
void FillListManager(PxViewRef inPage)
{
    const PxViewRef group =
        Bound(AddGroup(inPage, Box(0, 0, kManagerWidth, kPageHeight), KYSTR("The list manager")), kTop | kBottom);
    constexpr SInt16 kRows = 40, kColumns = 6, kCellHeight = 16, kCellWidth = 56;
    const Rect bounds = Box(kInset, kFirstRow, kManagerWidth - 2 * kInset, 272);
    const PxViewRef box = Add(group, bounds, CreateListBoxControl, false, kRows, kColumns, true, true, kCellHeight,
        kCellWidth, false, static_cast<const ListDefSpec*>(nullptr));
    if (box == nullptr)
        return;
    Named(box, kListManagerView);
    ListHandle list = nullptr;
    GetControlData(box, kControlNoPart, kControlListBoxListHandleTag, sizeof(list), &list, nullptr);
    for (SInt16 row = 0; row < kRows; ++row) {
        for (SInt16 column = 0; column < kColumns; ++column) {
            const std::string name = std::string(1, static_cast<char>('A' + column)) + std::to_string(row + 1);
            LSetCell(name.data(), static_cast<SInt16>(name.size()), Cell { row, column }, list);
        }
    }
    AddLabel(group, Box(kInset, kFirstRow + 284, kManagerWidth - 2 * kInset, 48),
        KYSTR("Shift extends the selection, Command adds a cell; the arrow keys move it."));
}

}

void FillListsPage(PxViewRef inPage)
{
    FillListManager(inPage);
    FillDataBrowserList(inPage);
    FillColumnView(inPage);
}
