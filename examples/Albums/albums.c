// Albums of photos: a list of albums that open on their photos, an inspector whose tabs edit the selected row and
// filter the list, a window of picks that takes rows dragged onto it, menus, a sheet before deleting and an alert.

#include <Plexa/Plexa.h>

#include <limits.h>
#include <string.h>

// Keeps its rows in the static table sRows, whose index is the item ID that the list, the
// inspector and the drags pass around. main builds the rows, menus and windows, then runs the
// event loop, and from there the work is done in callbacks. The list asks AnswerCell for its cells
// and tells Noticed what was opened, closed or selected; Noticed passes the selection to Inspect,
// which fills the inspector. An edit on either side changes sRows first and then refreshes the
// other side. Static variables hold the shared state: the controls, the filter, the open albums
// and the inspected row.
enum {
    kKeptColumn = 'kept',
    kNameColumn = 'name',
    kDateColumn = 'date',
    kRowFlavor = 'Item', // a dragged row's item ID

    kDeleteCommand = 'dele',
    kFileMenuID = 200,
    kEditMenuID = 201,

    kShowAll = 1, // the filter's radio buttons, by their number in the group
    kShowKept = 2,
    kShowNotKept = 3,

    // Tabs count from 1 and sPanes from 0, so the pane of a tab is sPanes[tab - 1].
    kInfoTab = 1,
    kFilterTab = 2,
};

// The rows by item ID: the albums first, then their photos. A deleted photo leaves its slot, so IDs stay as they were.
typedef struct Row {
    const char* title;
    DataBrowserItemID album; // 0 for an album
    SInt16 year, month, day;
    // Set from the list's checkbox through SetKept and from the inspector's through KeptChanged;
    // meant for photos, since both refuse albums.
    Boolean kept;
    // IsShown turns a deleted photo away under each filter, so neither opening its album nor a new
    // filter brings it back.
    Boolean deleted;
    KyStringRef name; // made from the title at start, and changed by the inspector
} Row;

// Albums must stay together at the front: Refilter stops at the first row that is not an album.
// The second value of a photo is its album's index here, so moving an album means renumbering its
// photos.
static Row sRows[] = {
    { 0 }, // item IDs start at 1
    { "Summer by the sea", 0, 2024, 7, 1, false, false, NULL },
    { "Harbour town", 0, 2024, 9, 14, false, false, NULL },
    { "First snow", 0, 2025, 1, 6, false, false, NULL },
    { "Beach at noon", 1, 2024, 7, 3, true, false, NULL },
    { "Sand castle", 1, 2024, 7, 4, false, false, NULL },
    { "Sunset over the pier", 1, 2024, 7, 12, true, false, NULL },
    { "Fishing boats", 2, 2024, 9, 14, true, false, NULL },
    { "The lighthouse", 2, 2024, 9, 15, false, false, NULL },
    { "Market square", 2, 2024, 9, 16, true, false, NULL },
    { "Snowman", 3, 2025, 1, 6, false, false, NULL },
    { "Frozen pond", 3, 2025, 1, 8, true, false, NULL },
};
// Comes to 12: the empty slot 0 and eleven rows. Loops over the rows therefore run from 1 to 11,
// and an array of kRowCount IDs has room for each row once.
enum {
    kRowCount = sizeof(sRows) / sizeof(sRows[0])
};

static WindowRef sDocument;
static ControlRef sList;
// By item ID, true while an album is open. Noticed keeps it up to date, and Refilter reads it to
// know which albums have photos to replace.
static Boolean sOpen[kRowCount];
// One of kShowAll, kShowKept and kShowNotKept, taken straight from the value of the radio group.
static SInt32 sShow = kShowAll;
static DataBrowserItemID sInspected; // the row that the inspector shows, or 0
// sPanes[0] holds the label, the name field and the box; sPanes[1] holds the filter.
static ControlRef sTabs, sPanes[2], sInfoLabel, sNameField, sKeptBox;
static ControlRef sPicks;

// Makes a hidden window that draws its views itself and drags, closes and tracks its controls without help.
static WindowRef MakeWindow(
    WindowClass inClass, WindowAttributes inAttributes, const Rect* inBounds, KyStringRef inTitle)
{
    const WindowAttributes standard = kWindowCompositingAttribute | kWindowStandardHandlerAttribute;
    WindowRef window = NULL;
    // The callers test for NULL: main gives up with exit status 1, while the inspector and the
    // picks are left out and the rest goes on.
    if (CreateNewWindow(inClass, standard | inAttributes, inBounds, &window) != noErr)
        return NULL;
    SetWindowTitleWithKyString(window, inTitle);
    return window;
}

// Also true for item 0, whose empty slot has album 0. Callers that may hold 0 for "no row", such
// as Inspect and KeptChanged, test for it separately. The index is not checked here.
static Boolean IsAlbum(DataBrowserItemID inItem)
{
    return sRows[inItem].album == 0;
}

static UInt32 DateOf(DataBrowserItemID inItem)
{
    // The time fields are left out and so are zero: each date stands for midnight, and two rows of
    // the same day compare as equal.
    const LongDateRec date = { .year = sRows[inItem].year, .month = sRows[inItem].month, .day = sRows[inItem].day };
    LongDateTime seconds = 0;
    LongDateToSeconds(&date, &seconds);
    return (UInt32)seconds;
}

static Boolean IsShown(DataBrowserItemID inPhoto)
{
    const Row* photo = &sRows[inPhoto];
    // The inner comparison turns the filter into the value that kept must have. For a kept photo
    // under kShowNotKept, sShow == kShowKept is false, true == false fails, and the photo is
    // hidden; under kShowKept both sides are true and it shows.
    return !photo->deleted && (sShow == kShowAll || photo->kept == (sShow == kShowKept));
}

// --- The list's client ---------------------------------------------------------------------------------------------

static void Inspect(DataBrowserItemID inItem);

// Takes the state of a box clicked in the list. The row is stored before Inspect runs, because
// Inspect reads the row to set its own box and would otherwise show the old state.
static OSStatus SetKept(DataBrowserItemID inItem, void* inItemData)
{
    ThemeButtonValue value = kThemeButtonOff;
    GetDataBrowserItemDataButtonValue(inItemData, &value);
    sRows[inItem].kept = value == kThemeButtonOn;
    if (inItem == sInspected)
        Inspect(inItem); // the inspector's box follows the list's
    return noErr;
}

// The list calls this both to read a cell and, with inSetValue, to store an edit. Only the box of
// a photo can be stored. Besides the columns it answers two questions about structure: whether a
// row is a container, and which row it lies in.
static OSStatus AnswerCell(
    ControlRef inList, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioItemData, Boolean inSetValue)
{
    (void)inList;
    if (inItem >= kRowCount)
        return errDataBrowserItemNotFound;
    if (inSetValue)
        return inProperty == kKeptColumn && !IsAlbum(inItem) ? SetKept(inItem, ioItemData)
                                                             : errDataBrowserPropertyNotSupported;
    switch (inProperty) {
    case kNameColumn: return SetDataBrowserItemDataText(ioItemData, sRows[inItem].name);
    case kDateColumn: return SetDataBrowserItemDataDateTime(ioItemData, DateOf(inItem));
    case kKeptColumn:
        if (IsAlbum(inItem))
            return errDataBrowserPropertyNotSupported; // an album has no box
        return SetDataBrowserItemDataButtonValue(ioItemData, sRows[inItem].kept ? kThemeButtonOn : kThemeButtonOff);
    case kItemIsContainerProperty: return SetDataBrowserItemDataBooleanValue(ioItemData, IsAlbum(inItem));
    case kItemParentContainerProperty: return SetDataBrowserItemDataItemID(ioItemData, sRows[inItem].album);
    default: return errDataBrowserPropertyNotSupported;
    }
}

static Boolean ComesFirst(
    ControlRef inList, DataBrowserItemID inOne, DataBrowserItemID inTwo, DataBrowserPropertyID inSortProperty)
{
    (void)inList;
    // Rows of the same date fall through to the comparison by name, so they still get a definite
    // order. Both comparisons are strict: of two equal rows neither comes first.
    if (inSortProperty == kDateColumn && DateOf(inOne) != DateOf(inTwo))
        return DateOf(inOne) < DateOf(inTwo);
    return KyStringCompare(sRows[inOne].name, sRows[inTwo].name, kKyCompareCaseInsensitive) == kKyCompareLessThan;
}

// The selected rows, albums and photos, into an array of kRowCount items.
static UInt32 GetSelectedRows(DataBrowserItemID* outItems)
{
    // The list fills the handle with item IDs, so their number follows from its size: 12 bytes of
    // 4-byte IDs are three rows. Without memory for the handle the selection counts as empty.
    Handle items = NewHandle(0);
    if (items == NULL)
        return 0;
    // The true makes the search go down into the albums; without it the photos, which are not
    // directly in the root, would be missed.
    GetDataBrowserItems(sList, kDataBrowserRootContainer, true, kBrowserItemIsSelected, items);
    const UInt32 count = (UInt32)(GetHandleSize(items) / sizeof(DataBrowserItemID));
    memcpy(outItems, *items, count * sizeof(DataBrowserItemID));
    DisposeHandle(items);
    return count;
}

// Adds those photos of one album that the filter lets through. With album 1 under kShowKept, and
// the rows as they start, these are items 4 and 6; item 5 is not kept.
static void AddShownPhotos(DataBrowserItemID inAlbum)
{
    DataBrowserItemID photos[kRowCount];
    UInt32 count = 0;
    for (DataBrowserItemID item = 1; item < kRowCount; ++item)
        if (sRows[item].album == inAlbum && IsShown(item))
            photos[count++] = item;
    AddDataBrowserItems(sList, inAlbum, count, photos, kDataBrowserNoProperty);
}

// Shows again the photos of each open album that the filter lets through; the albums stay open, and the rows that
// stay keep their selection.
static void Refilter(void)
{
    DataBrowserItemID selected[kRowCount];
    UInt32 count = 0;
    // The selection has to be read before any row is removed, since removed rows leave it. It is
    // put back at the end.
    const UInt32 wereSelected = GetSelectedRows(selected);
    // Filters the array in place: count never passes i, so no entry is overwritten before it is
    // read. With 1, 5 and 4 selected and only kept photos shown, 1 and 4 remain, because 5 is not
    // kept.
    for (UInt32 i = 0; i < wereSelected; ++i)
        if (IsAlbum(selected[i]) || IsShown(selected[i]))
            selected[count++] = selected[i];
    for (DataBrowserItemID album = 1; album < kRowCount && IsAlbum(album); ++album) {
        // A closed album needs no work: Noticed adds its photos when it opens, by the filter of
        // that moment.
        if (!sOpen[album])
            continue;
        // A count of 0 with no array stands for all the rows in the album.
        RemoveDataBrowserItems(sList, album, 0, NULL, kDataBrowserNoProperty);
        AddShownPhotos(album);
    }
    SetDataBrowserSelectedItems(sList, count, selected, kDataBrowserItemsAssign);
}

static DataBrowserItemID FirstSelected(void)
{
    // Both start at 0, which Inspect takes as "nothing selected". When several rows are selected,
    // the inspector shows just the first.
    DataBrowserItemID first = 0, last = 0;
    GetDataBrowserSelectionAnchor(sList, &first, &last);
    return first;
}

static void Noticed(ControlRef inList, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void* inData)
{
    (void)inList, (void)inData;
    switch (inMessage) {
    case kContainerOpenedNotification:
        sOpen[inItem] = true;
        // The list starts out with albums alone; photos enter it here, once their album opens.
        AddShownPhotos(inItem);
        break;
    case kContainerClosedNotification: sOpen[inItem] = false; break;
    case kSelectionChangedNotification: Inspect(FirstSelected()); break;
    default: break;
    }
}

// Rows drag from the name column, the selection column; an album stays where it is.
static Boolean AddDraggedRow(ControlRef inList, DragRef inDrag, DataBrowserItemID inItem, DragItemRef* outItem)
{
    (void)inList;
    if (IsAlbum(inItem))
        return false;
    *outItem = (DragItemRef)inItem;
    // The item ID serves twice, as the reference of the drag item and as the data of the flavor.
    // ReceivePhotos reads it back from the flavor.
    return AddDragItemFlavor(inDrag, *outItem, kRowFlavor, &inItem, sizeof(inItem), 0) == noErr;
}

static void AddColumn(DataBrowserPropertyID inProperty, DataBrowserPropertyType inType, KyStringRef inTitle,
    DataBrowserPropertyFlags inFlags, UInt16 inWidth)
{
    DataBrowserListViewColumnDesc column = { 0 };
    column.propertyDesc.propertyID = inProperty;
    column.propertyDesc.propertyType = inType;
    column.propertyDesc.propertyFlags = inFlags;
    column.headerBtnDesc.version = kBrowserHeaderDescVersion;
    // A column can be narrowed to half the width it starts with: the name column from 236 to 118.
    column.headerBtnDesc.minimumWidth = inWidth / 2;
    column.headerBtnDesc.maximumWidth = 600;
    column.headerBtnDesc.titleString = inTitle;
    column.headerBtnDesc.initialOrder = kIncreasingOrder;
    // Each column goes to the end, so the order of the calls is the order on the screen. The width
    // is set afterwards because it is looked up by the property of a column already in the list.
    AddDataBrowserListViewColumn(sList, &column, kBrowserColumnAtTheEnd);
    SetDataBrowserTableViewNamedColumnWidth(sList, inProperty, inWidth);
}

static void AddList(void)
{
    const Rect bounds = { 0, 0, 300, 480 };
    if (CreateDataBrowserControl(sDocument, &bounds, kDataBrowserListView, &sList) != noErr)
        return;
    DataBrowserCallbacks callbacks = { kBrowserCallbacksVersion };
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = AnswerCell;
    callbacks.u.v1.itemCompareCallback = ComesFirst;
    callbacks.u.v1.itemNotificationCallback = Noticed;
    callbacks.u.v1.addDragItemCallback = AddDraggedRow;
    SetDataBrowserCallbacks(sList, &callbacks);

    // The widths 48, 180 and 236 add up to 464 of the list's 480.
    AddColumn(kKeptColumn, kDataBrowserCheckboxType, KYSTR("Kept"), kPropertyIsEditable, 48);
    AddColumn(kDateColumn, kDataBrowserDateTimeType, KYSTR("Date"), kListViewSortableColumn, 180);
    // The disclosure column is the last, so that opening an album moves no other column.
    AddColumn(kNameColumn, kDataBrowserTextType, KYSTR("Name"),
        kListViewSortableColumn | kPropertyIsSelectionColumn | kListViewTypeSelectColumn, 236);
    SetDataBrowserListViewDisclosureColumn(sList, kNameColumn, false);
    SetDataBrowserSortProperty(sList, kNameColumn);
    SetDataBrowserTableViewHiliteStyle(sList, kBrowserHiliteFilledRows);
    SetDataBrowserHasScrollBars(sList, false, true);

    DataBrowserItemID albums[kRowCount];
    UInt32 count = 0;
    for (DataBrowserItemID item = 1; item < kRowCount; ++item)
        if (IsAlbum(item))
            albums[count++] = item;
    AddDataBrowserItems(sList, kDataBrowserRootContainer, count, albums, kDataBrowserNoProperty);
}

// --- The inspector -------------------------------------------------------------------------------------------------

static void Inspect(DataBrowserItemID inItem)
{
    // Must come before the box is set, because that sends an event to KeptChanged, which compares
    // the box with the row in sInspected. Going from item 4, kept, to item 5, not kept, the box
    // turns off; were sInspected still 4, KeptChanged would clear the mark of item 4.
    sInspected = inItem;
    KyStringRef label = inItem == 0 ? KYSTR("Nothing selected") : IsAlbum(inItem) ? KYSTR("Album") : KYSTR("Photo");
    SetControlData(sInfoLabel, kControlNoPart, kControlStaticTextKyStringTag, sizeof(label), &label);
    KyStringRef name = inItem == 0 ? KYSTR("") : sRows[inItem].name;
    SetControlData(sNameField, kControlEditTextPart, kControlEditTextKyStringTag, sizeof(name), &name);
    SetControl32BitValue(sKeptBox, inItem != 0 && sRows[inItem].kept ? kThemeButtonOn : kThemeButtonOff);
    if (inItem != 0 && !IsAlbum(inItem))
        EnableControl(sKeptBox);
    else
        DisableControl(sKeptBox);
    PxViewSetNeedsDisplay(sInfoLabel, true);
    PxViewSetNeedsDisplay(sNameField, true);
}

// Has the list ask again for the cells of the inspected row. The callers make sure that sInspected
// is not 0.
static void ChangedInspected(void)
{
    const DataBrowserItemID item = sInspected;
    UpdateDataBrowserItems(sList, sRows[item].album, 1, &item, kDataBrowserNoProperty, kDataBrowserNoProperty);
}

// Return in the name field renames the row; an empty name is not taken.
static OSStatus NameAccepted(EventHandlerCallRef inCall, EventRef inEvent, void* inData)
{
    (void)inCall, (void)inEvent, (void)inData;
    KyStringRef name = NULL;
    GetControlData(sNameField, kControlEditTextPart, kControlEditTextKyStringTag, sizeof(name), &name, NULL);
    // The string from the field comes with a reference that this handler gives up below, and the
    // row retains one of its own. The old name can be released first even if it is the same
    // string, as the handler's reference still holds it.
    if (sInspected != 0 && name != NULL && KyStringGetLength(name) > 0) {
        KyRelease(sRows[sInspected].name);
        sRows[sInspected].name = KyRetain(name);
        ChangedInspected();
    }
    if (name != NULL)
        KyRelease(name);
    // Fills the field from the row again, which restores the old name when an empty one was turned
    // down.
    Inspect(sInspected);
    return eventNotHandledErr;
}

static OSStatus TabChosen(EventHandlerCallRef inCall, EventRef inEvent, void* inData)
{
    (void)inCall, (void)inEvent, (void)inData;
    const SInt32 tab = GetControl32BitValue(sTabs);
    SetControlVisibility(sPanes[0], tab == kInfoTab, true);
    SetControlVisibility(sPanes[1], tab == kFilterTab, true);
    return eventNotHandledErr;
}

// Setting the box's value in Inspect sends the event too, which then changes nothing.
static OSStatus KeptChanged(EventHandlerCallRef inCall, EventRef inEvent, void* inData)
{
    (void)inCall, (void)inEvent, (void)inData;
    const Boolean kept = GetControl32BitValue(sKeptBox) == kThemeButtonOn;
    // The comparison ends the circle between list and inspector: a box set by Inspect already
    // agrees with its row, so no update goes back to the list.
    if (sInspected != 0 && !IsAlbum(sInspected) && sRows[sInspected].kept != kept) {
        sRows[sInspected].kept = kept;
        ChangedInspected();
    }
    return eventNotHandledErr;
}

static OSStatus FilterChanged(EventHandlerCallRef inCall, EventRef inEvent, void* inGroup)
{
    (void)inCall, (void)inEvent;
    // The group arrives as the handler's data, put there by WhenChanged. Its value is the number
    // of the chosen button, which is why the titles in AddFilterPane must keep the order of the
    // kShow constants.
    sShow = GetControl32BitValue((ControlRef)inGroup);
    Refilter();
    return eventNotHandledErr;
}

// Each of these views sends kEventControlValueFieldChanged to its own target when its value changes.
static void WhenChanged(ControlRef inControl, EventHandlerProcPtr inHandler)
{
    const EventTypeSpec changed = { kEventClassControl, kEventControlValueFieldChanged };
    InstallEventHandler(GetControlEventTarget(inControl), inHandler, 1, &changed, inControl, NULL);
}

// A view embedded in a container keeps its bounds, which are the container's own coordinates.
static void Embed(ControlRef inView, ControlRef inContainer)
{
    // A view that could not be created is NULL and is passed over.
    if (inView != NULL)
        EmbedControl(inView, inContainer);
}

static void AddInfoPane(WindowRef inPalette, ControlRef inPane)
{
    const Rect labelBounds = { 10, 10, 26, 220 };
    CreateStaticTextControl(inPalette, &labelBounds, KYSTR(""), NULL, &sInfoLabel);
    Embed(sInfoLabel, inPane);
    const Rect fieldBounds = { 36, 12, 52, 218 };
    CreateEditUnicodeTextControl(inPalette, &fieldBounds, KYSTR(""), false, NULL, &sNameField);
    Embed(sNameField, inPane);
    Boolean oneLine = true;
    SetControlData(sNameField, kControlEditTextPart, kControlEditTextSingleLineTag, sizeof(oneLine), &oneLine);
    const EventTypeSpec accepted = { kEventClassTextField, kEventTextAccepted };
    InstallEventHandler(GetControlEventTarget(sNameField), NameAccepted, 1, &accepted, NULL, NULL);
    const Rect boxBounds = { 64, 10, 82, 220 };
    CreateCheckBoxControl(inPalette, &boxBounds, KYSTR("Kept"), 0, true, &sKeptBox);
    Embed(sKeptBox, inPane);
    WhenChanged(sKeptBox, KeptChanged);
    // Comes last because Inspect writes to the label, the field and the box, which must all exist.
    // It puts the pane in the state for no selection.
    Inspect(0);
}

static void AddFilterPane(WindowRef inPalette, ControlRef inPane)
{
    const Rect groupBounds = { 10, 10, 80, 220 };
    ControlRef group = NULL;
    if (CreateRadioGroupControl(inPalette, &groupBounds, &group) != noErr)
        return;
    Embed(group, inPane);
    KyStringRef titles[] = { KYSTR("All photos"), KYSTR("Kept only"), KYSTR("Not kept") };
    for (SInt16 i = 0; i < 3; ++i) {
        // Relative to the group: the buttons start at 0, 22 and 44 and are 18 high, so the last
        // ends at 62, within the group's height of 70.
        const Rect bounds = { i * 22, 0, i * 22 + 18, 210 };
        ControlRef button = NULL;
        CreateRadioButtonControl(inPalette, &bounds, titles[i], i + 1 == kShowAll, true, &button);
        Embed(button, group);
    }
    // Set before the handler is installed, so that this first value does not run Refilter.
    SetControl32BitValue(group, kShowAll);
    WhenChanged(group, FilterChanged);
}

static void MakeInspector(void)
{
    const Rect bounds = { 100, 620, 260, 880 };
    WindowRef palette = MakeWindow(kFloatingWindowClass, 0, &bounds, KYSTR("Inspector"));
    if (palette == NULL)
        return;
    const ControlTabEntry tabs[] = { { NULL, KYSTR("Info"), true }, { NULL, KYSTR("Filter"), true } };
    const Rect tabBounds = { 10, 10, 150, 250 };
    if (CreateTabsControl(palette, &tabBounds, kControlTabSizeLarge, kControlTabDirectionNorth, 2, tabs, &sTabs)
        != noErr)
        return;
    Rect content; // in the tabs view's own coordinates, where its panes go
    GetTabContentRect(sTabs, &content);
    // The panes must support embedding, as the next steps put the controls inside them. Both get
    // the same bounds, and TabChosen shows one at a time.
    for (int i = 0; i < 2; ++i) {
        CreateUserPaneControl(palette, &content, kControlSupportsEmbedding, &sPanes[i]);
        Embed(sPanes[i], sTabs);
    }
    AddInfoPane(palette, sPanes[0]);
    AddFilterPane(palette, sPanes[1]);
    WhenChanged(sTabs, TabChosen);
    // Matches the tabs as they start, with Info in front; TabChosen is not called until the tab
    // changes.
    SetControlVisibility(sPanes[1], false, false);
    ShowWindow(palette);
}

// --- The picks -----------------------------------------------------------------------------------------------------

static void AddPick(DataBrowserItemID inPhoto)
{
    ListHandle list = NULL;
    GetControlData(sPicks, kControlNoPart, kControlListBoxListHandleTag, sizeof(list), &list, NULL);
    char name[256];
    // The conversion fails if the name with its final zero does not fit into 256 bytes, and then
    // no pick is added. A name that passes has at most 255 bytes, which fits the SInt16 length
    // below.
    if (list == NULL || !KyStringGetCString(sRows[inPhoto].name, name, sizeof(name), kKyStringEncodingUTF8))
        return;
    // A row number beyond the end appends, and LAddRow returns the number that the new row really
    // got. The cell is that row in column 0.
    const Cell cell = { LAddRow(1, SHRT_MAX, list), 0 };
    LSetCell(name, (SInt16)strlen(name), cell, list);
}

static OSErr ReceivePhotos(WindowRef inWindow, void* inData, DragRef inDrag)
{
    (void)inWindow, (void)inData;
    UInt16 count = 0;
    CountDragItems(inDrag, &count);
    OSErr result = dragNotAcceptedErr;
    for (UInt16 index = 1; index <= count; ++index) {
        DragItemRef dragged = 0;
        DataBrowserItemID photo = 0;
        // Set anew for each item, because GetFlavorData writes the actual size back into it.
        Size size = sizeof(photo);
        GetDragItemReferenceNumber(inDrag, index, &dragged);
        // An item without the row flavor, or with an ID outside sRows, is skipped and does not end
        // the loop. The drag counts as accepted once one item has been taken.
        if (GetFlavorData(inDrag, dragged, kRowFlavor, &photo, &size, 0) != noErr || photo >= kRowCount)
            continue;
        AddPick(photo);
        result = noErr;
    }
    return result;
}

static void MakePicks(void)
{
    const Rect bounds = { 300, 620, 500, 880 };
    WindowRef window = MakeWindow(kDocumentWindowClass, 0, &bounds, KYSTR("Picks"));
    if (window == NULL)
        return;
    const Rect boxBounds = { 10, 10, 190, 250 };
    // Starts with no rows and one column, which is the column 0 that AddPick writes to.
    CreateListBoxControl(window, &boxBounds, false, 0, 1, false, true, 18, 0, false, NULL, &sPicks);
    InstallReceiveHandler(ReceivePhotos, window, NULL);
    ShowWindow(window);
}

// --- Commands ------------------------------------------------------------------------------------------------------

// The selected photos, into an array of kRowCount items; albums are left out.
static UInt32 GetSelectedPhotos(DataBrowserItemID* outPhotos)
{
    const UInt32 selected = GetSelectedRows(outPhotos);
    UInt32 count = 0;
    // Moves the photos to the front of the same array: 1, 4 and 5 become 4 and 5, and the count is
    // 2. What lies behind the count is left over and not to be read.
    for (UInt32 i = 0; i < selected; ++i)
        if (!IsAlbum(outPhotos[i]))
            outPhotos[count++] = outPhotos[i];
    return count;
}

static void Complain(KyStringRef inError, KyStringRef inExplanation)
{
    DialogRef alert = NULL;
    DialogItemIndex hit;
    if (CreateStandardAlert(kAlertCautionAlert, inError, inExplanation, NULL, &alert) == noErr)
        RunStandardAlert(alert, NULL, &hit);
}

// Only asks. The sheet does not hold up this function: the answer comes later as a command to
// HandleListCommand, which calls DeleteSelectedPhotos, and that reads the selection afresh.
static void AskToDelete(void)
{
    DataBrowserItemID photos[kRowCount];
    const UInt32 count = GetSelectedPhotos(photos);
    if (count == 0) {
        Complain(KYSTR("No photo is selected."), KYSTR("Select the photos to delete in the list first."));
        return;
    }
    KyStringRef question = KyStringCreateWithFormat(NULL, NULL, KYSTR("Delete %u photos?"), (unsigned)count);
    AlertStdKyStringAlertParamRec params;
    GetStandardAlertDefaultParams(&params, kStdKyStringAlertVersionOne);
    params.defaultText = KYSTR("Delete");
    params.cancelText = KYSTR("Cancel");
    params.cancelButton = kStdAlertCancelButton;
    DialogRef sheet = NULL;
    // The sheet's buttons send kPxCommandOK and kPxCommandCancel to the list's window.
    if (CreateStandardSheet(kAlertCautionAlert, question, KYSTR("They are taken out of their albums."), &params,
            GetWindowEventTarget(sDocument), &sheet)
        == noErr)
        ShowSheetWindow(GetDialogWindow(sheet), sDocument);
    // Released whether or not the sheet came up; the KYSTR strings are constants and need no
    // release.
    KyRelease(question);
}

static void DeleteSelectedPhotos(void)
{
    DataBrowserItemID photos[kRowCount];
    // All IDs are collected before the first row goes, since removing rows changes the selection
    // that they come from.
    const UInt32 count = GetSelectedPhotos(photos);
    for (UInt32 i = 0; i < count; ++i) {
        // Marked before the row leaves the list, so that AddShownPhotos passes it over from here
        // on.
        sRows[photos[i]].deleted = true;
        RemoveDataBrowserItems(sList, sRows[photos[i]].album, 1, &photos[i], kDataBrowserNoProperty);
    }
}

// Copies the names of the selected rows, one a line.
static void CopySelectedRows(void)
{
    KyMutableStringRef text = KyStringCreateMutable(NULL, 0);
    if (text == NULL)
        return;
    DataBrowserItemID rows[kRowCount];
    const UInt32 count = GetSelectedRows(rows);
    for (UInt32 i = 0; i < count; ++i) {
        KyStringAppend(text, sRows[rows[i]].name);
        KyStringAppend(text, KYSTR("\n"));
    }
    UniChar characters[4096];
    // At most 4096 characters are copied, the size of the buffer; longer text is cut there. The
    // scrap takes its length in bytes, so "Snowman" and its line end, 8 characters, go in as 16
    // bytes.
    const KyIndex length = KyStringGetLength(text) < 4096 ? KyStringGetLength(text) : 4096;
    KyStringGetCharacters(text, KyRangeMake(0, length), characters);
    ScrapRef scrap = NULL;
    // The scrap is fetched after clearing, because clearing begins a new one and a reference from
    // before would be out of date.
    if (ClearCurrentScrap() == noErr && GetCurrentScrap(&scrap) == noErr)
        PutScrapFlavor(
            scrap, kScrapFlavorTypeUnicode, kScrapFlavorMaskNone, length * (Size)sizeof(UniChar), characters);
    KyRelease(text);
}

// The list passes Copy on to its window whenever it cannot copy itself: the window copies the selected rows.
static OSStatus HandleListCommand(EventHandlerCallRef inCall, EventRef inEvent, void* inData)
{
    (void)inCall, (void)inData;
    PxCommand command;
    GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, NULL, sizeof(command), NULL, &command);
    // OK comes from the delete sheet. Cancel passes both tests and is left unhandled, so nothing
    // is deleted.
    if (command.commandID == kPxCommandOK && GetEventKind(inEvent) == kEventCommandProcess) {
        DeleteSelectedPhotos();
        return noErr;
    }
    if (command.commandID != kPxCommandCopy)
        return eventNotHandledErr;
    if (GetEventKind(inEvent) == kEventCommandProcess) {
        CopySelectedRows();
        return noErr;
    }
    // What remains is the status update for Copy: the item is enabled if at least one row is
    // selected, photos inside albums included.
    UInt32 selected = 0;
    GetDataBrowserItemCount(sList, kDataBrowserRootContainer, kBrowserItemIsSelected, true, &selected);
    if (selected > 0)
        EnableMenuItem(command.menu.menuRef, command.menu.menuItemIndex);
    else
        DisableMenuItem(command.menu.menuRef, command.menu.menuItemIndex);
    return noErr;
}

static OSStatus HandleCommand(EventHandlerCallRef inCall, EventRef inEvent, void* inData)
{
    (void)inCall, (void)inData;
    PxCommand command;
    GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, NULL, sizeof(command), NULL, &command);
    // Delete gets here because the window's handler returns eventNotHandledErr for it, which lets
    // the event travel on to the application.
    if (command.commandID != kDeleteCommand)
        return eventNotHandledErr;
    AskToDelete();
    return noErr;
}

static OSStatus QuitWhenClosed(EventHandlerCallRef inCall, EventRef inEvent, void* inData)
{
    (void)inCall, (void)inEvent, (void)inData;
    // Makes RunApplicationEventLoop return in main, which ends the program even if the other
    // windows are still open.
    QuitApplicationEventLoop();
    return noErr;
}

static void AddItem(MenuRef inMenu, KyStringRef inTitle, UInt32 inCommand, char inKey)
{
    MenuItemIndex index;
    AppendMenuItemTextWithKyString(inMenu, inTitle, 0, inCommand, &index);
    SetMenuItemCommandKey(inMenu, index, false, (UInt16)inKey);
}

static void AddMenus(void)
{
    MenuRef file = NULL, edit = NULL;
    if (CreateNewMenu(kFileMenuID, 0, &file) == noErr) {
        SetMenuTitleWithKyString(file, KYSTR("File"));
        AddItem(file, KYSTR("Delete\xE2\x80\xA6"), kDeleteCommand, 'D');
        // The 0 inserts behind the menus already there, so File comes before Edit. The menu bar
        // holds its own reference, and the one from CreateNewMenu can then be released.
        InsertMenu(file, 0);
        ReleaseMenu(file);
    }
    // The inspector's field cuts, copies and pastes by itself, and the list selects all by itself.
    if (CreateNewMenu(kEditMenuID, 0, &edit) == noErr) {
        SetMenuTitleWithKyString(edit, KYSTR("Edit"));
        AddItem(edit, KYSTR("Cut"), kPxCommandCut, 'X');
        AddItem(edit, KYSTR("Copy"), kPxCommandCopy, 'C');
        AddItem(edit, KYSTR("Paste"), kPxCommandPaste, 'V');
        AddItem(edit, KYSTR("Select All"), 'sall', 'A');
        InsertMenu(edit, 0);
        ReleaseMenu(edit);
    }
}

// Gives each row the string that the list shows and sorts by. Slot 0 keeps NULL, so code that may
// hold item 0 must not use its name.
static void MakeRows(void)
{
    for (DataBrowserItemID item = 1; item < kRowCount; ++item)
        sRows[item].name = KyStringCreateWithCString(NULL, sRows[item].title, kKyStringEncodingUTF8);
}

int main(void)
{
    const Rect bounds = { 100, 100, 400, 580 };
    sDocument = MakeWindow(kDocumentWindowClass, kWindowCloseBoxAttribute, &bounds, KYSTR("Albums"));
    if (sDocument == NULL)
        return 1;
    // The names must exist before AddList, as the list asks AnswerCell and ComesFirst for them
    // once it has rows.
    MakeRows();
    AddMenus();
    AddList();
    MakeInspector();
    MakePicks();

    const EventTypeSpec commands[] = { { kEventClassCommand, kEventCommandProcess },
        { kEventClassCommand, kEventCommandUpdateStatus } };
    InstallEventHandler(GetWindowEventTarget(sDocument), HandleListCommand, 2, commands, NULL, NULL);
    // The count of 1 takes only the first entry, the processing of commands. The window's handler
    // above takes both, as it also sets the state of Copy.
    InstallEventHandler(GetApplicationEventTarget(), HandleCommand, 1, commands, NULL, NULL);
    const EventTypeSpec closed = { kEventClassWindow, kEventWindowClosed };
    InstallEventHandler(GetWindowEventTarget(sDocument), QuitWhenClosed, 1, &closed, NULL, NULL);
    ShowWindow(sDocument);
    SelectWindow(sDocument); // made first, it stands behind the inspector and the picks until brought forward
    SetKeyboardFocus(sDocument, sList, kControlFocusNextPart);
    RunApplicationEventLoop();
    return 0;
}
