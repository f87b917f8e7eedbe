// The page of lists: a grid of cells kept by the list manager, and a data browser of 100,000 rows, as a list with
// sortable, movable columns, folders that open, check boxes, icons, dates and names edited in place, and a tree of
// places shown as columns.

#include "Parts.h"

#include <cctype>
#include <string>
#include <unordered_map>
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
/// The rows were changed at times that look random within the two years before the first of December 2026, in
/// seconds since 1904; every seventh row was never changed and has no date.
constexpr LongDateTime kLatestChange = 3878928000;
constexpr DataBrowserItemID kChangeStep = 104729, kChangeRange = 2 * 365 * 24 * 60 * 60;
constexpr DataBrowserItemID kUndatedEvery = 7;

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

/// 0 for a row that has no date.
LongDateTime ChangedOn(DataBrowserItemID inItem)
{
    if (inItem % kUndatedEvery == 0)
        return 0;
    return kLatestChange - static_cast<LongDateTime>(UInt64 { inItem } * kChangeStep % kChangeRange);
}

/// What the person gave the rows, which the browser asks for again at every drawing: the marks and the new names.
/// The browser holds it in its reference and lets it go when it is disposed of.
class Changes {
public:
    Changes()
    {
        GetIconRef(kOnSystemDisk, kSystemIconsCreator, kGenericFolderIcon, &fFolderIcon);
        GetIconRef(kOnSystemDisk, kSystemIconsCreator, kGenericDocumentIcon, &fDocumentIcon);
    }
    Changes(const Changes&) = delete;
    ~Changes()
    {
        ReleaseIconRef(fFolderIcon);
        ReleaseIconRef(fDocumentIcon);
    }

    static Changes* Of(ControlRef inBrowser) { return reinterpret_cast<Changes*>(GetControlReference(inBrowser)); }

    IconRef IconOf(DataBrowserItemID inItem) const { return IsFolder(inItem) ? fFolderIcon : fDocumentIcon; }

    ThemeButtonValue MarkOf(DataBrowserItemID inItem) const
    {
        const auto mark = fMarks.find(inItem);
        return mark == fMarks.end() ? ThemeButtonValue { kThemeButtonOff } : mark->second;
    }

    const std::string* NewNameOf(DataBrowserItemID inItem) const
    {
        const auto name = fNames.find(inItem);
        return name == fNames.end() ? nullptr : &name->second;
    }

    /// Keeps the value that the person gave a cell.
    OSStatus Take(DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* inData)
    {
        if (inProperty == kMarkColumn)
            return GetDataBrowserItemDataButtonValue(inData, &fMarks[inItem]);
        if (inProperty != kNameColumn)
            return errDataBrowserPropertyNotSupported;
        KyStringRef name = nullptr;
        const OSStatus status = GetDataBrowserItemDataText(inData, &name);
        if (status != noErr)
            return status;
        fNames[inItem] = name != nullptr ? Utf8Of(name) : std::string();
        if (name != nullptr)
            KyRelease(name);
        return noErr;
    }

private:
    IconRef fFolderIcon = nullptr;
    IconRef fDocumentIcon = nullptr;
    std::unordered_map<DataBrowserItemID, ThemeButtonValue> fMarks;
    std::unordered_map<DataBrowserItemID, std::string> fNames;
};

std::string NameOf(const Changes& inChanges, DataBrowserItemID inItem)
{
    if (const std::string* name = inChanges.NewNameOf(inItem))
        return *name;
    const Row row = RowOf(inItem);
    std::string name = (IsFolder(inItem) ? "Folder " : "Item ") + std::to_string(row.number);
    return row.child == 0 ? name : name + "." + std::to_string(row.child);
}

/// A size in kilobytes below a megabyte, else in megabytes with one decimal.
std::string SizeText(DataBrowserItemID inKilobytes)
{
    constexpr DataBrowserItemID kPerMegabyte = 1024, kTenths = 10;
    if (inKilobytes < kPerMegabyte)
        return std::to_string(inKilobytes) + " KB";
    const DataBrowserItemID tenths = inKilobytes * kTenths / kPerMegabyte;
    return std::to_string(tenths / kTenths) + "." + std::to_string(tenths % kTenths) + " MB";
}

std::string CellText(DataBrowserItemID inItem, DataBrowserPropertyID inProperty)
{
    if (inProperty == kSizeColumn)
        return IsFolder(inItem) ? "--" : SizeText(SizeOf(inItem));
    return KindOf(inItem) == kFolderKind ? "Folder" : kKinds[KindOf(inItem)];
}

OSStatus SetText(void* ioData, const std::string& inText)
{
    return SetDataBrowserItemDataText(ioData, Text(inText.c_str()).Get());
}

OSStatus AnswerName(const Changes& inChanges, DataBrowserItemID inItem, void* ioData)
{
    const OSStatus status = SetDataBrowserItemDataIcon(ioData, inChanges.IconOf(inItem));
    return status != noErr ? status : SetText(ioData, NameOf(inChanges, inItem));
}

/// Only the names are edited as text; the marks change with a click.
OSStatus AnswerEditable(void* ioData)
{
    DataBrowserPropertyID asked = kDataBrowserNoProperty;
    GetDataBrowserItemDataProperty(ioData, &asked);
    return SetDataBrowserItemDataBooleanValue(ioData, asked == kNameColumn);
}

OSStatus AnswerDate(DataBrowserItemID inItem, void* ioData)
{
    const LongDateTime changed = ChangedOn(inItem);
    return SetDataBrowserItemDataLongDateTime(ioData, &changed);
}

OSStatus AnswerRow(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean inSet)
{
    Changes* changes = Changes::Of(inBrowser);
    if (changes == nullptr)
        return errDataBrowserPropertyNotSupported;
    if (inSet)
        return changes->Take(inItem, inProperty, ioData);
    switch (inProperty) {
    case kItemIsContainerProperty: return SetDataBrowserItemDataBooleanValue(ioData, IsFolder(inItem));
    case kItemIsEditableProperty: return AnswerEditable(ioData);
    case kMarkColumn: return SetDataBrowserItemDataButtonValue(ioData, changes->MarkOf(inItem));
    case kNameColumn: return AnswerName(*changes, inItem, ioData);
    case kSizeColumn:
    case kKindColumn: return SetText(ioData, CellText(inItem, inProperty));
    case kDateColumn: return AnswerDate(inItem, ioData);
    }
    return errDataBrowserPropertyNotSupported;
}

/// Compares two names as a person reads them: runs of digits by their value, letters without their case.
int CompareNames(const std::string& inOne, const std::string& inTwo)
{
    size_t one = 0, two = 0;
    while (one < inOne.size() && two < inTwo.size()) {
        const auto digits = [](const std::string& inName, size_t& ioAt) {
            UInt64 value = 0;
            while (ioAt < inName.size() && std::isdigit(static_cast<unsigned char>(inName[ioAt])))
                value = value * 10 + static_cast<UInt64>(inName[ioAt++] - '0');
            return value;
        };
        if (std::isdigit(static_cast<unsigned char>(inOne[one]))
            && std::isdigit(static_cast<unsigned char>(inTwo[two]))) {
            const UInt64 valueOne = digits(inOne, one), valueTwo = digits(inTwo, two);
            if (valueOne != valueTwo)
                return valueOne < valueTwo ? -1 : 1;
            continue;
        }
        const int charOne = std::tolower(static_cast<unsigned char>(inOne[one++]));
        const int charTwo = std::tolower(static_cast<unsigned char>(inTwo[two++]));
        if (charOne != charTwo)
            return charOne < charTwo ? -1 : 1;
    }
    return (inOne.size() - one > 0) - (inTwo.size() - two > 0);
}

/// What a row's name sorts by: its number for a name of its own, whether a folder or not, or its new name.
std::string NameKey(const Changes& inChanges, DataBrowserItemID inItem, const Row& inRow)
{
    if (const std::string* name = inChanges.NewNameOf(inItem))
        return *name;
    const std::string number = std::to_string(inRow.number);
    return inRow.child == 0 ? number : number + "." + std::to_string(inRow.child);
}

/// By name, the rows go by their numbers until the person renames them; a folder's items follow it, whatever the
/// order of the rows.
Boolean CompareRows(
    ControlRef inBrowser, DataBrowserItemID inOne, DataBrowserItemID inTwo, DataBrowserPropertyID inProperty)
{
    const Row one = RowOf(inOne), two = RowOf(inTwo);
    const Changes* changes = Changes::Of(inBrowser);
    if (inProperty == kNameColumn && changes != nullptr
        && (changes->NewNameOf(inOne) != nullptr || changes->NewNameOf(inTwo) != nullptr)) {
        const int order = CompareNames(NameKey(*changes, inOne, one), NameKey(*changes, inTwo, two));
        if (order != 0)
            return order < 0;
    }
    const auto key = [&](DataBrowserItemID inItem, const Row& inRow) -> LongDateTime {
        switch (inProperty) {
        case kSizeColumn: return SizeOf(inItem);
        case kKindColumn: return static_cast<LongDateTime>(KindOf(inItem));
        case kDateColumn: return ChangedOn(inItem);
        case kMarkColumn: return changes != nullptr ? changes->MarkOf(inItem) : 0;
        }
        return inRow.number;
    };
    const LongDateTime keyOne = key(inOne, one), keyTwo = key(inTwo, two);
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

/// Lets go of what the person gave the rows once the browser goes.
bool ForgetChanges(EventRef, PxViewRef inBrowser)
{
    delete Changes::Of(inBrowser);
    SetControlReference(inBrowser, 0);
    return false;
}

struct Column {
    DataBrowserPropertyID property;
    DataBrowserPropertyType type;
    const char* title;
    UInt16 width;
    DataBrowserPropertyFlags flags = kListViewMovableColumn | kListViewSortableColumn;
};

void AddColumn(ControlRef inBrowser, const Column& inColumn)
{
    constexpr UInt16 kLeastWidth = 36, kMostWidth = 400;
    constexpr DataBrowserTableViewColumnIndex kAtTheEnd = 0xFFFFFFFF;
    const Text title(inColumn.title);
    DataBrowserListViewColumnDesc column {};
    column.propertyDesc = { inColumn.property, inColumn.type, inColumn.flags };
    column.headerBtnDesc.minimumWidth = kLeastWidth;
    column.headerBtnDesc.maximumWidth = kMostWidth;
    column.headerBtnDesc.titleString = title.Get();
    column.headerBtnDesc.initialOrder = kIncreasingOrder;
    AddDataBrowserListViewColumn(inBrowser, &column, kAtTheEnd);
    SetDataBrowserTableViewNamedColumnWidth(inBrowser, inColumn.property, inColumn.width);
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

/// The columns fill the list's width beside its scroll bar, the name's with the room for its triangle.
void AddListColumns(ControlRef inBrowser)
{
    constexpr DataBrowserPropertyFlags kMovable = kListViewMovableColumn | kListViewSortableColumn;
    const Column columns[] = {
        { kMarkColumn, kDataBrowserCheckboxType, "✓", 40,
            kMovable | kPropertyIsEditable | kListViewNoGapForIconInHeaderButton },
        { kNameColumn, kDataBrowserIconAndTextType, "Name", 92, kMovable | kPropertyIsEditable },
        { kSizeColumn, kDataBrowserTextType, "Size", 80 },
        { kKindColumn, kDataBrowserTextType, "Kind", 84 },
        { kDateColumn, kDataBrowserDateTimeType, "Changed", 80 },
    };
    for (const Column& column : columns)
        AddColumn(inBrowser, column);
    SetDataBrowserListViewDisclosureColumn(inBrowser, kNameColumn, false);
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
    SetControlReference(browser, reinterpret_cast<PxRefCon>(new Changes));
    Listen<PxViewRef, ForgetChanges>(
        GetControlEventTarget(browser), { kEventClassControl, kEventControlDispose }, browser);
    AddListColumns(browser);
    // Style 0 draws a selection only in a column marked as the selection column; style 1 fills the selected rows.
    constexpr DataBrowserTableViewHiliteStyle kFilledRows = 1;
    SetDataBrowserTableViewHiliteStyle(browser, kFilledRows);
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
