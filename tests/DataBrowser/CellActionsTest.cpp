// Cells of every kind in a list view: check boxes, popups, sliders, progress bars, dates and icons with text,
// clicked, pressed, stepped and set, as the mouse and accessibility clients reach them, and what they hit.
#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/Core/ItemData.h"
#include "DataBrowser/List/ListView.h"
#include "DataBrowser/Table/TableCell.h"
#include "Support/Desk.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"

#include <Platform/Files.h>
#include <Platform/KyString.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Rect fields run top, left, bottom, right, so the window's content is 600 wide and 300 high with
// its corner at 100, 100 on the screen. The browser's bounds are relative to that content, which
// is why screen points add both origins: 100 + 10 = 110 in each direction.
constexpr Rect kContent { 100, 100, 400, 700 };
constexpr Rect kBrowserBounds { 10, 10, 250, 590 };
constexpr DataBrowserPropertyFlags kEditable = 1;
// Set beside kEditable on one of the two check box columns. It is the sole difference in flags
// between them, and it makes a click sequence pass through the value 2 as well as 0 and 1.
constexpr DataBrowserPropertyFlags kMixedState = 0x100;
// As the position of a new column this puts it behind those already there, so the columns stand in
// the order in which SetUp adds them.
constexpr DataBrowserTableViewColumnIndex kAppendColumn = 0xFFFFFFFF;

// Each value serves twice: as index into the four arrays below and as the column index handed to
// the list. Both hold only while SetUp adds the columns in this order, so a new kind needs an
// entry at the same place in every array.
enum Column : UInt32 {
    kName,
    kBox,
    kMixed,
    kSlider,
    kProgress,
    kChoice,
    kColumnCount
};

// The client tells its columns apart by these IDs. The types cannot do that, since kBox and kMixed
// are both 'chbx'.
constexpr DataBrowserPropertyID kProperties[kColumnCount] = { 'name', 'box ', 'mix ', 'sldr', 'prog', 'menu' };
constexpr DataBrowserPropertyType kTypes[kColumnCount] = { 'ticn', 'chbx', 'chbx', 'sldr', 'prog', 'menu' };
// kName and kProgress stay at 0 and so are not editable; the test of cells that are not operated
// relies on that.
constexpr DataBrowserPropertyFlags kFlags[kColumnCount] = { 0, kEditable, kEditable | kMixedState, kEditable, 0,
    kEditable };
// The widths add up to 560, inside the browser's width of 580, so cells of every column can be
// clicked without scrolling sideways.
constexpr UInt16 kWidths[kColumnCount] = { 120, 40, 40, 160, 100, 100 };

/// What the client holds and what it was asked.
struct Client {
    // Keyed by item alone, so the kBox and kMixed cells of a row share one stored value. An item
    // that was never set reads as 0, because the lookup in GetValue creates the entry.
    std::map<DataBrowserItemID, UInt16> boxes;
    std::map<DataBrowserItemID, SInt32> sliders;
    SInt32 sliderMin = -10;
    SInt32 sliderMax = 100;
    // Each value the browser tried to set, in order, with refused ones included. The maps above
    // hold what was accepted.
    std::vector<SInt32> sliderSets;
    std::vector<UInt16> boxSets;
    // Counts the requests for each property, which shows whether an answer came from the client or
    // from a cached cell.
    std::map<DataBrowserPropertyID, UInt32> gets;
    // While true, SetValue answers paramErr and leaves the stored values alone.
    bool refuse = false;
    std::string name = "Fig";
    MenuRef menu = nullptr;
    // Menu items count from 1, so 2 is "Pear" in the menu that SetUp fills.
    MenuItemIndex chosen = 2;
};

// The callbacks get no pointer to the fixture, so they find the running test's client here. It is
// valid from the start of SetUp to the end of TearDown; a callback outside that span would
// dereference null.
Client* gClient = nullptr;

// Answers a request for a cell's value. The property decides which record type is laid over
// ioData, so each branch has to match the type that the column was created with in kTypes. The
// request is counted before the branch is chosen, so unsupported properties are counted too.
OSStatus GetValue(DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData)
{
    Client& client = *gClient;
    ++client.gets[inProperty];
    if (inProperty == kProperties[kName]) {
        BrowserIconAndTextData::pointer record(ioData);
        IconRef folder = nullptr;
        GetIconRef(kOnSystemDisk, kSystemIconsCreator, kGenericFolderIcon, &folder);
        record->_IconRef(folder);
        // GetIconRef hands out a reference of its own, which is given back here so that repeated
        // requests leave none behind. The string below is released for the same reason.
        ReleaseIconRef(folder);
        KyStringRef name = KyStringCreateWithCString(nullptr, client.name.c_str(), kKyStringEncodingUTF8);
        record->_KyStringRef(name);
        KyRelease(name);
    } else if (inProperty == kProperties[kBox] || inProperty == kProperties[kMixed]) {
        BrowserButtonDrawInfoData::pointer(ioData)->_ThemeButtonDrawInfo().value = client.boxes[inItem];
    } else if (inProperty == kProperties[kSlider]) {
        ThemeTrackDrawInfo& info = BrowserTrackData::pointer(ioData)->_ThemeTrackDrawInfo();
        info.min = client.sliderMin;
        info.max = client.sliderMax;
        // The check with contains keeps a plain read from creating an entry: an item without a
        // stored value reads as 50, while a stored 0 would still read as 0.
        info.value = client.sliders.contains(inItem) ? client.sliders[inItem] : 50;
    } else if (inProperty == kProperties[kProgress]) {
        ThemeTrackDrawInfo& info = BrowserTrackData::pointer(ioData)->_ThemeTrackDrawInfo();
        // The range starts at 10 and not at 0, so a test can tell the raw value 15 from a distance
        // from the minimum, 5, or a fraction, 0.5.
        info.min = 10;
        info.max = 20;
        info.value = 15;
    } else if (inProperty == kProperties[kChoice]) {
        BrowserPopupMenuData::pointer record(ioData);
        record->_MenuRef(client.menu);
        record->_MenuItemIndex(client.chosen);
    } else {
        return errDataBrowserPropertyNotSupported;
    }
    return noErr;
}

// Takes a new value from the browser. Check box and slider values are logged first and stored only
// if the client does not refuse, so a test can see an attempt that failed. A popup choice is
// stored without a log. The name and progress properties fall through to the error.
OSStatus SetValue(DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData)
{
    Client& client = *gClient;
    if (inProperty == kProperties[kBox] || inProperty == kProperties[kMixed]) {
        const UInt16 value = BrowserButtonDrawInfoData::pointer(ioData)->_ThemeButtonDrawInfo().value;
        client.boxSets.push_back(value);
        if (!client.refuse)
            client.boxes[inItem] = value;
    } else if (inProperty == kProperties[kSlider]) {
        const SInt32 value = BrowserTrackData::pointer(ioData)->_ThemeTrackDrawInfo().value;
        client.sliderSets.push_back(value);
        if (!client.refuse)
            client.sliders[inItem] = value;
    } else if (inProperty == kProperties[kChoice]) {
        if (!client.refuse)
            client.chosen = BrowserPopupMenuData::pointer(ioData)->_MenuItemIndex();
    } else {
        return errDataBrowserPropertyNotSupported;
    }
    // The casts give both branches the same type, OSStatus.
    return client.refuse ? OSStatus(paramErr) : OSStatus(noErr);
}

// These lists are written by the drag callbacks: the items offered for dragging, and the items
// that a drop landed on.
std::vector<DataBrowserItemID> gAdded;
std::vector<DataBrowserItemID> gReceived;
// What AddItem answers. With false the request is still recorded but the drag gets no content.
bool gAddsItems = true;

// Puts the item's ID into the drag as its only flavor and tells the browser whether anything was
// added. The item is recorded in either case, so a test can tell "asked and declined" from "not
// asked".
Boolean AddItem(ControlRef, DragRef inDrag, DataBrowserItemID inItem, DragItemRef* ioItemRef)
{
    gAdded.push_back(inItem);
    if (gAddsItems)
        AddDragItemFlavor(inDrag, *ioItemRef, 'item', &inItem, sizeof(inItem), 0);
    return gAddsItems;
}

// Every row is a valid target; the area that belongs to no item is not.
Boolean AcceptItem(ControlRef, DragRef, DataBrowserItemID inItem)
{
    return inItem != kDataBrowserNoItem;
}

Boolean ReceiveItem(ControlRef, DragRef, DataBrowserItemID inItem)
{
    gReceived.push_back(inItem);
    return true;
}

// The browser uses one callback for reading and writing, and inSet tells them apart.
OSStatus AnswerItem(ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean inSet)
{
    return inSet ? SetValue(inItem, inProperty, ioData) : GetValue(inItem, inProperty, ioData);
}

// Shows a list of three items with one column of each kind, backed by fClient. A test acts on a
// cell either directly through List() or with simulated mouse input through fDesk, then compares
// what the client was asked and told with what the list reports. Rows count from 0 and items from
// 1, so row 0 is item 1.
class CellActionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because the browser may call AnswerItem as soon as the callbacks are
        // installed.
        gClient = &fClient;
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute | kWindowStandardHandlerAttribute,
                      &kContent, &fWindow),
            noErr);
        ASSERT_EQ(CreateDataBrowserControl(fWindow, &kBrowserBounds, kDataBrowserListView, &fBrowser), noErr);
        DataBrowserCallbacks callbacks {};
        InitDataBrowserCallbacks(&callbacks);
        callbacks.u.v1.itemDataCallback = &AnswerItem;
        callbacks.u.v1.addDragItemCallback = &AddItem;
        callbacks.u.v1.acceptDragCallback = &AcceptItem;
        callbacks.u.v1.receiveDragCallback = &ReceiveItem;
        // These are globals and outlive a test, so whatever an earlier test left in them is
        // dropped here.
        gAdded.clear();
        gReceived.clear();
        gAddsItems = true;
        ASSERT_EQ(SetDataBrowserCallbacks(fBrowser, &callbacks), noErr);
        for (UInt32 column = 0; column < kColumnCount; ++column) {
            DataBrowserListViewColumnDesc desc {};
            desc.propertyDesc = { kProperties[column], kTypes[column], kFlags[column] };
            // Minimum and maximum are the same, which gives each column exactly the width in
            // kWidths.
            desc.headerBtnDesc.minimumWidth = kWidths[column];
            desc.headerBtnDesc.maximumWidth = kWidths[column];
            ASSERT_EQ(AddDataBrowserListViewColumn(fBrowser, &desc, kAppendColumn), noErr);
        }
        // The menu is complete before the items are added and the window is shown, so the first
        // request for a popup cell already gets all its titles.
        ASSERT_EQ(CreateNewMenu(200, 0, &fClient.menu), noErr);
        for (const char* item : { "Plum", "Pear", "Quince" }) {
            KyStringRef text = KyStringCreateWithCString(nullptr, item, kKyStringEncodingUTF8);
            AppendMenuItemTextWithKyString(fClient.menu, text, 0, 0, nullptr);
            KyRelease(text);
        }
        // Without an array of IDs the Data Browser numbers the new items itself, 1 to 3. The tests
        // use these numbers as keys into the client's maps.
        ASSERT_EQ(AddDataBrowserItems(fBrowser, kDataBrowserRootContainer, 3, nullptr, 0), noErr);
        ShowWindow(fWindow);
        // Cached cells count from the tick after the items' container was last changed.
        fDesk.Wait(0.1).Run();
    }

    void TearDown() override
    {
        // Disposing of the window disposes of the browser in it. The menu and gClient go
        // afterwards, so a callback during the disposal still finds both.
        DisposeWindow(fWindow);
        ReleaseMenu(fClient.menu);
        gClient = nullptr;
    }

    // The cast is unchecked and holds because SetUp creates the browser in list view. A test that
    // switched the view style could not use this.
    TListView& List() { return *static_cast<TListView*>(TBrowser::FromControl(fBrowser)->View()); }

    Rect CellRect(UInt32 inRow, UInt32 inColumn)
    {
        // The result is in the browser's own coordinates and takes the current scroll position
        // into account, so it has to be fetched again after scrolling.
        return List().CellBounds(Cell32(inRow, inColumn), List().ContentBounds(), List().GetScrollPosition());
    }

    /// A point of a cell on the screen, from the cell's left edge and its middle.
    Desk::Spot CellSpot(UInt32 inRow, UInt32 inColumn, SInt16 inFromLeft = -1)
    {
        const Rect cell = CellRect(inRow, inColumn);
        // A negative offset, the default, picks the middle of the cell; 0 or more counts from its
        // left edge. The sum below then moves the point to the screen: a cell position of 20
        // becomes 100 + 10 + 20 = 130.
        const SInt16 h = inFromLeft < 0 ? SInt16((cell.left + cell.right) / 2) : SInt16(cell.left + inFromLeft);
        return Point { SInt16(kContent.top + kBrowserBounds.top + (cell.top + cell.bottom) / 2),
            SInt16(kContent.left + kBrowserBounds.left + h) };
    }

    Client fClient;
    Desk fDesk;
    WindowRef fWindow = nullptr;
    ControlRef fBrowser = nullptr;
};

} // namespace

// Each step has to reach the client as exactly one value. A two-state box alternates between 1 and
// 0; a mixed one goes 1, 2, 0 and round again.
TEST_F(CellActionsTest, CheckBoxesCycleThroughTheirStatesAndARefusalKeepsTheValue)
{
    const struct {
        Column column;
        std::vector<UInt16> cycle;
    } cases[] = { { kBox, { 1, 0, 1 } }, { kMixed, { 1, 2, 0, 1 } } };
    // The first case leaves boxes[1] at 1, yet the second expects its first step to give 1 and not
    // 2. That rests on the kMixed cell counting from the 0 it has cached, not from a new request
    // to the client.
    for (const auto& c : cases) {
        fClient.boxSets.clear();
        for (size_t step = 0; step < c.cycle.size(); ++step)
            List().AdjustCellValue(0, c.column, 1);
        EXPECT_EQ(fClient.boxSets, c.cycle) << c.column;
        SInt32 value = -1;
        List().GetCellValueMinMax(0, c.column, &value, nullptr, nullptr);
        EXPECT_EQ(value, c.cycle.back());
    }
    fClient.boxes[2] = 2;
    List().AdjustCellValue(1, kBox, 1);
    EXPECT_EQ(fClient.boxSets.back(), 1) << "a mixed value in a two-state column becomes on";

    // Both cycles left the box of row 0 on, so this step asks for 0. The client declines, and the
    // cell has to read 1 again.
    fClient.refuse = true;
    List().AdjustCellValue(0, kBox, 1);
    SInt32 value = -1;
    List().GetCellValueMinMax(0, kBox, &value, nullptr, nullptr);
    EXPECT_EQ(value, 1) << "the refused value is taken back";
}

TEST_F(CellActionsTest, ClickingACheckBoxTogglesItAndAClickBesideItDoesNot)
{
    fDesk.Run();
    fDesk.Click(CellSpot(0, kBox)).Run();
    EXPECT_EQ(fClient.boxes[1], 1);
    fDesk.Click(CellSpot(0, kBox)).Run();
    EXPECT_EQ(fClient.boxes[1], 0);
    // 2 pixels from the left edge of a cell 40 wide is still inside the cell but not on the box.
    fDesk.Click(CellSpot(1, kBox, 2)).Run();
    EXPECT_EQ(fClient.boxSets.size(), 2u) << "a click beside the box toggles nothing";

    // The release over the name column is outside the box, so the press is given up and item 3
    // stays at 0.
    fDesk.Press(CellSpot(2, kBox)).MoveTo(CellSpot(2, kName)).Release().Run();
    EXPECT_EQ(fClient.boxSets.size(), 2u) << "a press released outside the box toggles nothing";
    fDesk.Press(CellSpot(2, kBox)).MoveTo(CellSpot(2, kName)).MoveTo(CellSpot(2, kBox)).Release().Run();
    // A value of 1 also confirms that the abandoned press changed nothing: had it toggled the box,
    // this one would have brought it back to 0.
    EXPECT_EQ(fClient.boxes[3], 1) << "back inside before the release counts";
}

TEST_F(CellActionsTest, AClickTellsTheMouseTrackingWhatFollows)
{
    fDesk.Run();
    TListView& list = List();
    DataBrowserItemID first = 1;
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, &first, kDataBrowserItemsAssign), noErr);
    const Rect content = list.ContentBounds();
    // Three rows do not fill the content, so a point 2 pixels above its bottom lies below all of
    // them.
    const Point belowTheRows { SInt16(content.bottom - 2), SInt16(content.left + 2) };
    // ClickItem looks up the cell under the point and remembers it; TrackItem continues from that,
    // so the two are called in this order. Here no cell is found and the last click is left
    // invalid.
    list.ClickItem(belowTheRows);
    ASSERT_FALSE(list.LastClickValid());
    EXPECT_EQ(UInt32(list.TrackItem(belowTheRows, 0, 0).flags), UInt32(kTrackingDrawMarquee))
        << "without fill hiliting a click beside every cell starts the drawn marquee";
    UInt32 selected = 0;
    ASSERT_EQ(
        GetDataBrowserItemCount(fBrowser, kDataBrowserRootContainer, kBrowserItemIsSelected, false, &selected), noErr);
    // Item 1 was selected above, so 0 shows that tracking from the blank area cleared the
    // selection.
    EXPECT_EQ(selected, 0u) << "and empties the selection";

    // The box takes the press itself; the client has not said that the item may be edited.
    const Rect box = CellRect(1, kBox);
    const Point middle { SInt16((box.top + box.bottom) / 2), SInt16((box.left + box.right) / 2) };
    // Row 1 is item 2, the item expected in the result.
    list.ClickItem(middle);
    const TrackingResult result = list.TrackItem(middle, 0, 0);
    EXPECT_EQ(UInt32(result.flags), UInt32(kTrackingDone) & ~UInt32(kTrackingMayAutoEdit));
    EXPECT_EQ(result.clickedItem, 2u);
    // The two direct calls have already sent the toggle to the client; no mouse event came from
    // fDesk.
    EXPECT_EQ(fClient.boxSets, std::vector<UInt16> { 1 });
}

TEST_F(CellActionsTest, DraggingASliderHandsEveryStepToTheClient)
{
    fDesk.Run();
    const Rect cell = CellRect(0, kSlider);
    SInt32 value = 0;
    SInt32 minimum = 0;
    SInt32 maximum = 0;
    List().GetCellValueMinMax(0, kSlider, &value, &minimum, &maximum);
    EXPECT_EQ(value, 50);
    EXPECT_EQ(minimum, -10);
    EXPECT_EQ(maximum, 100);
    // The thumb's rectangle is in browser coordinates like the cell's, and its middle has to be
    // moved to the screen before it can be pressed.
    Rect thumb {};
    List().GetCellIndicatorBounds(0, kSlider, &thumb);
    EXPECT_FALSE(EmptyRect(&thumb));
    EXPECT_GE(thumb.left, cell.left);
    EXPECT_LE(thumb.right, cell.right);

    const Point center { SInt16((thumb.top + thumb.bottom) / 2), SInt16((thumb.left + thumb.right) / 2) };
    const SInt16 left = SInt16(kContent.left + kBrowserBounds.left);
    const SInt16 top = SInt16(kContent.top + kBrowserBounds.top);
    const Point from { SInt16(top + center.v), SInt16(left + center.h) };
    // The thumb goes 30 pixels to the right in three moves. The track is no longer than the cell's
    // 160 pixels and covers 110 units, so that is worth at least about 30 * 110 / 160 = 20 units
    // and takes the slider clearly above 50.
    fDesk.Press(from)
        .MoveTo(Point { from.v, SInt16(from.h + 10) })
        .MoveTo(Point { from.v, SInt16(from.h + 20) })
        .MoveTo(Point { from.v, SInt16(from.h + 30) })
        .Release()
        .Run();
    // More than one value means that the client was told before the release. The exact number is
    // left open.
    ASSERT_GE(fClient.sliderSets.size(), 2u) << "the client sees the values during the drag";
    // The pointer only moved right, so no value may be lower than the one before; equal neighbours
    // are allowed.
    EXPECT_TRUE(std::ranges::is_sorted(fClient.sliderSets));
    EXPECT_GT(fClient.sliders[1], 50);
    Rect moved {};
    List().GetCellIndicatorBounds(0, kSlider, &moved);
    EXPECT_GT(moved.left, thumb.left) << "the thumb follows the value";
}

TEST_F(CellActionsTest, SlidersStepAndSetWithinWhatTheClientAccepts)
{
    // As the last argument, 2 steps a slider up by one and 3 steps it down by one: 50 becomes 51,
    // then 50, then 49.
    List().AdjustCellValue(0, kSlider, 2);
    List().AdjustCellValue(0, kSlider, 3);
    List().AdjustCellValue(0, kSlider, 3);
    EXPECT_EQ(fClient.sliderSets, (std::vector<SInt32> { 51, 50, 49 }));
    // 500 lies above the maximum of 100 and still arrives unchanged. Stepping stops at the ends of
    // the range, setting does not.
    List().SetCellValue(0, kSlider, 500);
    EXPECT_EQ(fClient.sliderSets.back(), 500) << "a set value is handed on unlimited";

    fClient.sliders[2] = 100;
    fClient.sliders[3] = -10;
    // The two values were changed behind the list's back. Without dropping the column's cache the
    // cells would still hold 50 and the steps below would be sent.
    List().DropCachedColumnData(kSlider);
    const size_t sets = fClient.sliderSets.size();
    List().AdjustCellValue(1, kSlider, 2);
    EXPECT_EQ(fClient.sliderSets.size(), sets) << "a slider at its maximum is not stepped";
    List().AdjustCellValue(2, kSlider, 3);
    EXPECT_EQ(fClient.sliderSets.size(), sets) << "nor one at its minimum";

    // Item 1 still holds the 500 stored above, so that, and not 7, is what the cell has to show
    // after the refusal.
    fClient.refuse = true;
    List().SetCellValue(0, kSlider, 7);
    SInt32 value = 0;
    List().GetCellValueMinMax(0, kSlider, &value, nullptr, nullptr);
    EXPECT_EQ(value, 500) << "a refusal puts the old value back";
}

TEST_F(CellActionsTest, ProgressBarsReportTheirRangeAndAreNotOperated)
{
    SInt32 value = 0;
    SInt32 minimum = 0;
    SInt32 maximum = 0;
    List().GetCellValueMinMax(0, kProgress, &value, &minimum, &maximum);
    EXPECT_EQ(value, 15);
    EXPECT_EQ(minimum, 10);
    EXPECT_EQ(maximum, 20);
    // The count is taken after the first read, so the second read may not raise it.
    const UInt32 gets = fClient.gets[kProperties[kProgress]];
    List().GetCellValueMinMax(0, kProgress, &value, &minimum, &maximum);
    EXPECT_EQ(fClient.gets[kProperties[kProgress]], gets) << "the cached object answers the second time";
    const Rect cell = CellRect(0, kProgress);
    const Point middle { SInt16((cell.top + cell.bottom) / 2), SInt16((cell.left + cell.right) / 2) };
    // Part code 1 is the bar and 0 is nothing. The bar is lower than its row, so a point 1 pixel
    // below the cell's top misses it.
    EXPECT_EQ(UInt32(List().HitTestCell(0, kProgress, middle)), 1u);
    EXPECT_EQ(UInt32(List().HitTestCell(0, kProgress, Point { SInt16(cell.top + 1), middle.h })), 0u);
}

// A request for something that a cell kind lacks leaves the caller's variable as it was and files
// a report. Each variable therefore starts with a known value that has to survive the call.
TEST_F(CellActionsTest, ACheckBoxHasOnlyAValueAndACellWithoutAnIndicatorWritesNothing)
{
    // No cell here holds -7, so finding it afterwards means that nothing was written.
    constexpr SInt32 kUntouched = -7;
    SInt32 value = kUntouched;
    {
        // This log has its own scope, which keeps the silent call apart from the reports collected
        // below.
        const ReportLog reports;
        List().GetCellValueMinMax(0, kBox, &value, nullptr, nullptr);
        EXPECT_EQ(value, fClient.boxes[1]);
        EXPECT_TRUE(reports.Reports().empty());
    }

    const ReportLog reports;
    SInt32 minimum = kUntouched;
    SInt32 maximum = kUntouched;
    // The same call as before, but with places for minimum and maximum. Each of them causes one
    // report, while the value is still delivered.
    List().GetCellValueMinMax(0, kBox, &value, &minimum, &maximum);
    EXPECT_EQ(minimum, kUntouched);
    EXPECT_EQ(maximum, kUntouched);
    // The check box call wrote a value here, so it is reset before the name cell is asked.
    value = kUntouched;
    List().GetCellValueMinMax(0, kName, &value, &minimum, &maximum);
    EXPECT_EQ(std::tie(value, minimum, maximum), std::tie(kUntouched, kUntouched, kUntouched));
    constexpr Rect kPlaced { 1, 2, 3, 4 };
    Rect thumb = kPlaced;
    // A progress bar has a value but no thumb, so the rectangle keeps its four numbers.
    List().GetCellIndicatorBounds(0, kProgress, &thumb);
    EXPECT_TRUE(EqualRect(&thumb, &kPlaced));

    std::vector<std::pair<std::string, std::string>> reported;
    for (const ReportLog::Report& report : reports.Reports())
        reported.emplace_back(report.text, report.message);
    // The whole list is compared, so the order of the calls above matters and a further report
    // would fail the test.
    EXPECT_EQ(reported,
        (std::vector<std::pair<std::string, std::string>> {
            { "Plexa: outMin == NULL", "get cell minimum not supported for checkboxes" },
            { "Plexa: outMax == NULL", "get cell maximum not supported for checkboxes" },
            { "Plexa: false", "GetValueMinMax not yet supported for cell type" },
            { "Plexa: false", "GetIndicatorBounds not yet supported for the cell type" } }));
}

TEST_F(CellActionsTest, PopupsGiveTheirItemAsTitleAndAreHitOnlyWithAMenu)
{
    // The caller owns the returned string and releases it. The check for null comes first because
    // the comparison needs a string.
    KyStringRef title = List().CopyCellText(0, kChoice);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(KyStringCompare(title, KYSTR("Pear"), 0), kKyCompareEqualTo);
    KyRelease(title);
    const Rect cell = CellRect(0, kChoice);
    const Point middle { SInt16((cell.top + cell.bottom) / 2), SInt16((cell.left + cell.right) / 2) };
    EXPECT_EQ(UInt32(List().HitTestCell(0, kChoice, middle)), kTrackingDone);
}

TEST_F(CellActionsTest, AnIconAndTextCellIsHitByItsIconAndItsTextApart)
{
    fDesk.Run();
    const Rect cell = CellRect(0, kName);
    Rect icon {};
    List().GetCellPartBounds(0, kName, kDataBrowserIconType, &icon);
    Rect text {};
    List().GetCellPartBounds(0, kName, kDataBrowserTextType, &text);
    const SInt16 middle = SInt16((cell.top + cell.bottom) / 2);
    // A TTableCell is a short-lived helper for one cell of a list. Its HitTest returns the part
    // that was hit and fills in that part's rectangle.
    const TTableCell worker(&List(), Cell32(0, kName));
    Rect hit {};
    // Part 1 is the icon and 3 the text. The point lies in the middle of the icon, where its shape
    // is solid.
    EXPECT_EQ(UInt32(worker.HitTest(hit, Point { middle, SInt16((icon.left + icon.right) / 2) }, nullptr)), 1u);
    EXPECT_LE(hit.right, text.left) << "the icon's own rectangle";
    EXPECT_EQ(UInt32(worker.HitTest(hit, Point { middle, SInt16(text.left + 4) }, nullptr)), 3u);
    EXPECT_GE(hit.left, text.left);
    EXPECT_EQ(UInt32(worker.HitTest(hit, Point { SInt16(cell.top), SInt16(icon.left) }, nullptr)), 0u)
        << "a corner of the icon's rectangle outside its shape";
    KyStringRef shown = List().CopyCellText(0, kName);
    EXPECT_EQ(KyStringCompare(shown, KYSTR("Fig"), 0), kKyCompareEqualTo);
    KyRelease(shown);
}

TEST_F(CellActionsTest, ATruncatedTextOffersItsWholeStringAsHelp)
{
    fClient.name = "A name much too long for its column to show whole";
    // The cell has cached "Fig"; without this it would go on measuring the short name, which is
    // not truncated.
    List().DropCachedColumnData(kName);
    Rect text {};
    List().GetCellPartBounds(0, kName, kDataBrowserTextType, &text);
    const Point where { SInt16((text.top + text.bottom) / 2), SInt16(text.left + 8) };
    HMHelpContentRec record {};
    // Both content slots start out empty, so any other type found later was put there by the cell.
    record.content[0].contentType = kHMNoContent;
    record.content[1].contentType = kHMNoContent;
    HMContentProvidedType provided = kHMContentNotProvided;
    // The request only points at the record and the flag, so both locals have to live as long as
    // it is used.
    HelpContentRequest request { kHMSupplyContent, &provided, &record };
    TTableCell(&List(), Cell32(0, kName)).GetHelpContent(where, request);
    // The record is packed: its fields are read into locals before they are compared.
    const HMContentType offered = record.content[0].contentType;
    ASSERT_EQ(offered, kHMKyStringContent);
    KyStringRef whole = KyStringCreateWithCString(nullptr, fClient.name.c_str(), kKyStringEncodingUTF8);
    EXPECT_EQ(KyStringCompare(record.content[0].u.tagKyString, whole, 0), kKyCompareEqualTo);
    KyRelease(whole);
    const HMTagDisplaySide side = record.tagSide;
    EXPECT_EQ(side, kHMInsideLeftCenterAligned);
    EXPECT_EQ(provided, kHMContentProvided);
    // The second call hands the same record back for disposal, which is why the string is compared
    // before it and not after.
    request.request = kHMDisposeContent;
    TTableCell(&List(), Cell32(0, kName)).GetHelpContent(where, request);

    HMHelpContentRec beside {};
    beside.content[0].contentType = kHMNoContent;
    beside.content[1].contentType = kHMNoContent;
    // The flag is shared by both requests and still says "provided" from the first one.
    provided = kHMContentNotProvided;
    HelpContentRequest besideRequest { kHMSupplyContent, &provided, &beside };
    const Rect cell = CellRect(0, kName);
    // The point is on the cell's top edge, above the text, in the last column of pixels.
    TTableCell(&List(), Cell32(0, kName))
        .GetHelpContent(Point { SInt16(cell.top), SInt16(cell.right - 1) }, besideRequest);
    const HMContentType besideType = beside.content[0].contentType;
    EXPECT_EQ(besideType, kHMNoContent) << "no help over the blank part of a cell";
    EXPECT_EQ(provided, kHMContentNotProvided);
}

// Three ways of operating a cell are tried where they do not apply: stepping a name, setting a
// progress bar and pressing a check box through PressCell. The last sends nothing although the
// column is editable and AdjustCellValue does toggle the same cell.
TEST_F(CellActionsTest, CellsOfAnUneditableColumnOrADisabledKindAreNotOperated)
{
    List().AdjustCellValue(0, kName, 1);
    List().SetCellValue(0, kProgress, 3);
    List().PressCell(0, kBox);
    EXPECT_TRUE(fClient.boxSets.empty());
    EXPECT_TRUE(fClient.sliderSets.empty());
    EXPECT_EQ(List().CopyCellText(0, kBox), nullptr);
}

TEST_F(CellActionsTest, ASelectedRowIsDraggedOntoAnotherAndOnlyItsItemIsAdded)
{
    // A row can be dragged only from a column with this flag, and SetUp gives it to none.
    List().ListData().ColumnFlags(kName, kPropertyIsSelectionColumn);
    // Drag tracking has to be switched on for both the window and the control, or the browser
    // never hears of the drag over it.
    ASSERT_EQ(SetAutomaticControlDragTrackingEnabledForWindow(fWindow, true), noErr);
    ASSERT_EQ(SetControlDragTrackingEnabled(fBrowser, true), noErr);
    DataBrowserItemID first = 1;
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, &first, kDataBrowserItemsAssign), noErr);
    fDesk.Run();
    Rect text {};
    List().GetCellPartBounds(0, kName, kDataBrowserTextType, &text);
    // CellSpot counts from the cell's left edge and the text begins after the icon, so the offset
    // is converted. The press has to land 4 pixels inside the text.
    const SInt16 onText = SInt16(text.left + 4 - CellRect(0, kName).left);
    const Desk::Spot from = CellSpot(0, kName, onText);
    const Desk::Spot to = CellSpot(2, kName, onText);
    // The drag passes over row 1 and stays on row 2 before the release. Only item 3 may be
    // recorded as receiver; a row that was merely crossed gets nothing.
    fDesk.Press(from).MoveTo(CellSpot(1, kName, onText)).MoveTo(to).Wait(0.3).MoveTo(to).Release().Run();
    EXPECT_EQ(gAdded, (std::vector<DataBrowserItemID> { 1 })) << "one request per selected row";
    EXPECT_EQ(gReceived, (std::vector<DataBrowserItemID> { 3 }));
    EXPECT_EQ(TBrowser::FromControl(fBrowser)->GetDragStateFlags(), 0u) << "no drop target is left";
}

// Calls DragItem directly with a selected item but without the selection column flag. Filled-row
// hiliting marks whole rows, and even so the drag has to be turned down before the client is asked
// for content.
TEST_F(CellActionsTest, RowsAreDraggedOnlyFromASelectionColumnWhateverTheHiliteStyle)
{
    ASSERT_EQ(SetDataBrowserTableViewHiliteStyle(fBrowser, kBrowserHiliteFilledRows), noErr);
    DataBrowserItemID first = 1;
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, &first, kDataBrowserItemsAssign), noErr);
    DragRef drag = nullptr;
    ASSERT_EQ(NewDrag(&drag), noErr);
    const EventRecord event {};
    SInt32 result = 1;
    EXPECT_FALSE(List().DragItem(drag, event, result));
    EXPECT_TRUE(gAdded.empty()) << "the client is not asked";
    DisposeDrag(drag);
}

TEST_F(CellActionsTest, NoDragStartsWhenTheClientAddsNothingAndASelectedCellTakesNoDrop)
{
    List().ListData().ColumnFlags(kName, kPropertyIsSelectionColumn);
    DataBrowserItemID first = 1;
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, &first, kDataBrowserItemsAssign), noErr);
    gAddsItems = false;
    DragRef drag = nullptr;
    ASSERT_EQ(NewDrag(&drag), noErr);
    const EventRecord event {};
    SInt32 result = 1;
    EXPECT_FALSE(List().DragItem(drag, event, result));
    // The client was asked once for the selected item and declined, unlike in the test above,
    // where it was not asked at all.
    EXPECT_EQ(gAdded.size(), 1u);
    // The last click is set by hand to the selected row 0, as if the drag had started there. A
    // drop is then refused.
    List().LastClickCell() = Cell32(0, kName);
    List().LastClickValid(true);
    EXPECT_EQ(List().DragReceive(drag), dragNotAcceptedErr);
    DisposeDrag(drag);
}

namespace {

// Makes the accessibility element for one part of a cell. A part of 0 stands for the whole cell;
// otherwise it is a four-character code such as 'sldr' or 'text'. Nothing here checks that the
// part exists in that cell.
Ref<AXUIElementRef> CellElement(ControlRef inBrowser, UInt32 inRow, UInt32 inColumn, UInt32 inPart)
{
    return Adopted(TListView::AccessibilityID(TListView::AccessibilityID::kCell, inRow, inColumn, inPart)
                       .AXUIElementCreate(inBrowser));
}

// Reads an attribute as a number. An attribute that cannot be read gives nullopt, so it compares
// unequal to every expected number, 0 included.
std::optional<double> NumberAttribute(AXUIElementRef inElement, const char* inAttribute)
{
    KyTypeRef value = nullptr;
    if (AXUIElementCopyAttributeValue(inElement, MakeString(inAttribute), &value) != 0)
        return std::nullopt;
    // The copied value belongs to the caller; holding it here releases it on every way out.
    const Ref<KyTypeRef> held = Adopted(value);
    return NumberValue<double>(held.Get());
}

} // namespace

TEST_F(CellActionsTest, ValueCellsShowClientsTheirValuesAndTakeNewOnes)
{
    const auto slider = CellElement(fBrowser, 0, kSlider, 'sldr');
    // A slider is published as a fraction of its range: (50 - -10) / (100 - -10) = 60 / 110, about
    // 0.545. The tolerance covers rounding in single precision.
    EXPECT_NEAR(NumberAttribute(slider, "AXValue").value_or(-1), 60.0 / 110.0, 1e-6) << "50 in -10 to 100";
    EXPECT_EQ(NumberAttribute(slider, "AXMaxValue"), 1.0);
    const Ref<KyNumberRef> half = MakeNumber(Float32(0.5));
    EXPECT_EQ(AXUIElementSetAttributeValue(slider, KYSTR("AXValue"), half), 0);
    ASSERT_FALSE(fClient.sliderSets.empty());
    EXPECT_EQ(fClient.sliderSets.back(), 45) << "-10 + 110 / 2";
    // A string is no number: the call fails and nothing goes to the client, so the log keeps its
    // one entry.
    EXPECT_EQ(AXUIElementSetAttributeValue(slider, KYSTR("AXValue"), KYSTR("half")), kAXErrorIllegalArgument);
    EXPECT_EQ(fClient.sliderSets.size(), 1u);

    const auto progress = CellElement(fBrowser, 0, kProgress, 'prog');
    // Unlike a slider, a progress bar is published in the client's own units.
    EXPECT_EQ(NumberAttribute(progress, "AXValue"), 15);
    EXPECT_EQ(NumberAttribute(progress, "AXMinValue"), 10);
    EXPECT_EQ(NumberAttribute(progress, "AXMaxValue"), 20);

    const auto box = CellElement(fBrowser, 1, kBox, 'chbx');
    {
        // GetCellValueMinMax files a report when a check box is asked for a range, so the 0 and 1
        // published here must be answered without that request.
        const ReportLog reports;
        EXPECT_EQ(NumberAttribute(box, "AXValue"), 0);
        EXPECT_EQ(NumberAttribute(box, "AXMinValue"), 0);
        EXPECT_EQ(NumberAttribute(box, "AXMaxValue"), 1);
        EXPECT_TRUE(reports.Reports().empty()) << "a checkbox is not asked for a range";
    }
    EXPECT_EQ(AXUIElementPerformAction(box, KYSTR("AXPress")), 0);
    EXPECT_EQ(fClient.boxes[2], 1) << "the press turns it on";
    EXPECT_EQ(NumberAttribute(box, "AXValue"), 1);
}

TEST_F(CellActionsTest, ACellsPartsHangFromTheWholeCellOrTheRowAndASliderIsSetWithinItsRange)
{
    const auto element = [&](UInt32 inColumn, UInt32 inPart) { return CellElement(fBrowser, 0, inColumn, inPart); };
    const Ref<AXUIElementRef> row =
        Adopted(TListView::AccessibilityID(TListView::AccessibilityID::kRow, 0, 0, 0).AXUIElementCreate(fBrowser));
    // If the attribute cannot be read, value stays null and so does the returned reference, which
    // the callers check.
    const auto parentOf = [](AXUIElementRef inElement) {
        KyTypeRef value = nullptr;
        AXUIElementCopyAttributeValue(inElement, KYSTR("AXParent"), &value);
        return Adopted(value);
    };
    const auto childrenOf = [](AXUIElementRef inElement) {
        KyTypeRef value = nullptr;
        AXUIElementCopyAttributeValue(inElement, KYSTR("AXChildren"), &value);
        return Adopted(value);
    };
    // KyEqual may not be given null, so a missing attribute is turned into false first.
    const auto isElement = [](const Ref<KyTypeRef>& inValue, const Ref<AXUIElementRef>& inExpected) {
        return inValue != nullptr && KyEqual(inValue.Get(), inExpected.Get());
    };

    // An icon with text is a group of its image and its text; other kinds stand alone under the row.
    const auto name = element(kName, 0);
    const Ref<KyTypeRef> parts = childrenOf(name);
    const auto partsArray = KyCast<KyArrayRef>(parts.Get());
    ASSERT_NE(partsArray, nullptr);
    ASSERT_EQ(KyArrayGetCount(partsArray), 2);
    EXPECT_TRUE(KyEqual(KyArrayGetValueAtIndex(partsArray, 0), element(kName, 'icnr').Get()));
    EXPECT_TRUE(KyEqual(KyArrayGetValueAtIndex(partsArray, 1), element(kName, 'text').Get()));
    EXPECT_TRUE(isElement(parentOf(name), row));
    EXPECT_TRUE(isElement(parentOf(element(kName, 'text')), name));
    EXPECT_TRUE(isElement(parentOf(element(kBox, 'chbx')), row));
    // The indicator hangs from its slider, one level deeper than the other parts, while the slider
    // stands directly under the row.
    EXPECT_TRUE(isElement(parentOf(element(kSlider, 'slin')), element(kSlider, 'sldr')));
    const Ref<KyTypeRef> indicator = childrenOf(element(kSlider, 'sldr'));
    ASSERT_NE(KyCast<KyArrayRef>(indicator.Get()), nullptr);
    EXPECT_EQ(KyArrayGetCount(KyCast<KyArrayRef>(indicator.Get())), 1);

    // A fraction outside 0 to 1 sets the nearer end of the slider's range.
    const auto slider = element(kSlider, 'sldr');
    // 2.0 would come out at -10 + 220 = 210 and -1.0 at -120; they are held to 100 and -10. This
    // differs from SetCellValue, which hands on 500 as it is.
    for (const auto& [fraction, expected] : { std::pair { 2.0f, 100 }, std::pair { -1.0f, -10 } }) {
        EXPECT_EQ(AXUIElementSetAttributeValue(slider, KYSTR("AXValue"), MakeNumber(fraction)), 0) << fraction;
        ASSERT_FALSE(fClient.sliderSets.empty());
        EXPECT_EQ(fClient.sliderSets.back(), expected) << fraction;
    }

    // A disabled browser's check box takes the press and changes nothing.
    DisableControl(fBrowser);
    const size_t sets = fClient.boxSets.size();
    // The action reports success even though nothing is sent, so a client cannot tell from the
    // result that the box is disabled.
    EXPECT_EQ(AXUIElementPerformAction(element(kBox, 'chbx'), KYSTR("AXPress")), 0);
    EXPECT_EQ(fClient.boxSets.size(), sets);
}

// A fraction needs a positive distance from minimum to maximum. For 7 to 7 the division would be
// by 0. For 100 to -10 the plain formula would give (50 - 100) / -110, about 0.45, where 0 is
// expected.
TEST_F(CellActionsTest, ASliderWithoutARangeReadsAsItsStart)
{
    const struct {
        SInt32 minimum;
        SInt32 maximum;
    } ranges[] = { { 7, 7 }, { 100, -10 } };
    for (const auto& range : ranges) {
        SCOPED_TRACE(testing::Message() << range.minimum << " to " << range.maximum);
        fClient.sliderMin = range.minimum;
        fClient.sliderMax = range.maximum;
        // The range was changed in the client alone, so the cached slider has to go before each
        // round.
        List().DropCachedColumnData(kSlider);
        const auto slider = CellElement(fBrowser, 0, kSlider, 'sldr');
        EXPECT_EQ(NumberAttribute(slider, "AXValue"), 0.0);
        EXPECT_EQ(NumberAttribute(slider, "AXMinValue"), 0.0);
        EXPECT_EQ(NumberAttribute(slider, "AXMaxValue"), 1.0);
    }
}

TEST_F(CellActionsTest, AnItemChosenFromAPopupIsHandedOnAndShown)
{
    const Desk::Spot onPopup = CellSpot(0, kChoice);
    const Rect cell = CellRect(0, kChoice);
    const SInt16 left = SInt16(kContent.left + kBrowserBounds.left);
    const SInt16 top = SInt16(kContent.top + kBrowserBounds.top);
    const Rect onScreen { SInt16(top + cell.top), SInt16(left + cell.left), SInt16(top + cell.bottom),
        SInt16(left + cell.right) };
    // The pixels are taken before the choice, to show later that the cell was really drawn again
    // and not just updated in memory.
    const std::vector<UInt32> before = Desk::Pixels(onScreen);
    // The popup opens with its current item over the cell, so 21 pixels further down is the next
    // item: from 2 to 3.
    const Point below { SInt16(onPopup.where.y + 21), SInt16(onPopup.where.x) };
    fDesk.Press(onPopup).Wait(0.3).MoveTo(below).Wait(0.2).Release().Run();
    EXPECT_EQ(fClient.chosen, 3) << "the item under the current one";
    // Gives the window time to redraw before the pixels are read.
    fDesk.Wait(0.1).Run();
    EXPECT_NE(Desk::Pixels(onScreen), before) << "the cell shows the new item";
    KyStringRef title = List().CopyCellText(0, kChoice);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(KyStringCompare(title, KYSTR("Quince"), 0), kKyCompareEqualTo);
    KyRelease(title);

    // Now the item above, "Pear", is picked. SetValue answers with an error and chosen stays 3, so
    // the title has to remain the one of item 3.
    fClient.refuse = true;
    fDesk.Press(onPopup)
        .Wait(0.3)
        .MoveTo(Point { SInt16(onPopup.where.y - 21), SInt16(onPopup.where.x) })
        .Wait(0.2)
        .Release()
        .Run();
    title = List().CopyCellText(0, kChoice);
    EXPECT_EQ(KyStringCompare(title, KYSTR("Quince"), 0), kKyCompareEqualTo) << "a refused choice is taken back";
    KyRelease(title);
}

TEST_F(CellActionsTest, AnOperationOnADisabledCellStillLaysItsCachedContentOutAgain)
{
    // Clearing the flags makes the column uneditable after the browser was set up.
    ASSERT_EQ(SetDataBrowserPropertyFlags(fBrowser, kProperties[kBox], 0), noErr);
    // Forces a drawing, since it is drawing that fills the cache whose time stamp is read below.
    PxViewSetNeedsDisplay(reinterpret_cast<PxViewRef>(fBrowser), true);
    fDesk.Wait(0.1).Run();
    const Cell32 cell(0, kBox);
    // Gives 0 when the cell has no cached object, which the assertion below rules out before the
    // stamps are compared.
    const auto stamp = [&] {
        const auto cached = List().TableData().CachedData(cell);
        return cached ? cached->TimeStamp() : 0;
    };
    const UInt32 drawn = stamp();
    ASSERT_NE(drawn, 0u) << "drawing cached the cell's check box";
    // Time has to pass here, because the later comparison is strict and a new layout within the
    // same tick would carry an equal stamp.
    fDesk.Wait(0.1).Run();
    ASSERT_EQ(SetDataBrowserTableViewNamedColumnWidth(fBrowser, kProperties[kBox], kWidths[kBox] + 10), noErr);
    // The column is now 50 wide. The step is not carried out, but on the way the cached object is
    // laid out again for the new width, and that renews its stamp.
    List().AdjustCellValue(0, kBox, 1);
    EXPECT_TRUE(fClient.boxSets.empty()) << "a disabled cell sends nothing";
    EXPECT_GT(stamp(), drawn) << "the cached check box took the column's new geometry";
}
