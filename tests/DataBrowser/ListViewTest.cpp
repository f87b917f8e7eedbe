// A list view of text columns through the public calls: rows that the client answers, row heights, the table's
// data tags, selection by clicks and keys, type selection and drawing.
#include "DataBrowser/List/ListView.h"
#include "AccessibleShortage.h"
#include "Controls/Source/PxViewInternal.h"
#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/Core/Geometry32.h"
#include "DataBrowser/Core/ItemData.h"
#include "DataBrowser/Core/KyWrappers.h"
#include "DataBrowser/Core/RenderContext.h"
#include "DataBrowser/List/HeaderButton.h"
#include "DataBrowser/List/ListColumns.h"
#include "DataBrowser/Table/ContentObjects.h"
#include "DataBrowser/Table/TableCell.h"
#include "DataBrowser/Table/TextObj.h"
#include "Events/EventParameters.h"
#include "Support/Desk.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "Support/Timing.h"
#include "ToolboxUtils/Runtime/Runtime.h"
#include "Windows/Geometry/WindowRects.h"

#include <Platform/DwSEventRecord.h>
#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/HelpTagsPrivate.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A Rect lists top, left, bottom, right, so the window's content is 300 pixels tall and 400 wide
// with its corner at 100, 100 on the screen. Tests add this corner to turn window coordinates into
// screen coordinates for clicks and pixel reads.
constexpr Rect kContent { 100, 100, 400, 500 };
// The browser's frame in the window's coordinates, 200 tall and 300 wide. In a compositing window
// the view's own coordinates start at this frame's corner, so a view point (0, 0) lands on the
// screen at 100 + 10 = 110 both ways. In a window without compositing the view's coordinates are
// the window's, and this corner must not be added a second time.
constexpr Rect kBrowserBounds { 10, 10, 210, 310 };
// The column that every test starts with. AnswerName gives its cells a text record, while the
// column below is given an icon-and-text record for the same names.
constexpr DataBrowserPropertyID kNameColumn = 'name';
constexpr DataBrowserPropertyID kIconNameColumn = 'icnm';

// Item IDs count from 1 and this vector from 0, so item n shows gNames[n - 1]. SetUp puts three
// names back before each test; a test whose cells should show text for more items assigns a longer
// vector, because PutName refuses an ID past the end.
std::vector<std::string> gNames;
// Counts the names handed out, not the requests: a refused request leaves it alone. The drawing
// tests read it before and after a redraw to learn whether the list took its cells from its cache
// or asked again.
UInt32 gDataCalls = 0;
/// The items that the client does not let be selected.
std::set<DataBrowserItemID> gUnselectable;

using IDs = std::vector<DataBrowserItemID>;
using Notice = std::pair<DataBrowserItemID, DataBrowserItemNotification>;
// What RecordNotice heard, in order of arrival. It is shared by all tests of the process, so tests
// clear it right before the step that they judge; otherwise the notices of their own preparation
// would be counted too.
std::vector<Notice> gNotices;

// Has the signature of a notification procedure, so it reaches the tests' state through a global
// rather than through the browser that it is handed. It has to be given to UseClient; the
// fixture's first client has no notification procedure.
void RecordNotice(ControlRef, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void*)
{
    gNotices.emplace_back(inItem, inMessage);
}

/// Puts the item's name into a text record, or into an icon-and-text record for the icon column.
template<typename Record>
OSStatus PutName(void* ioData, DataBrowserItemID inItem)
{
    // The record type wraps the untyped pointer that the browser passes, and the wrapper tests
    // false when the pointer cannot be used as that type. The template parameter thus decides
    // which kind of record is accepted, and the rest is shared by both columns.
    typename Record::pointer record(ioData);
    // The test for 0 has to stand beside the upper bound: for item 0 the index inItem - 1 below
    // would wrap round to a huge number. With three names, items 1 to 3 pass and item 4 is refused
    // as a property without data.
    if (!record || inItem == 0 || inItem > gNames.size())
        return errDataBrowserPropertyNotSupported;
    // Counted after the refusals above, so that the number stands for cells that really received a
    // name.
    ++gDataCalls;
    // Creating the string gives this function a reference of its own, which is released once the
    // record has been given the string. Without the release every answered cell would leak one
    // string.
    KyStringRef name = KyStringCreateWithCString(nullptr, gNames[inItem - 1].c_str(), kKyStringEncodingUTF8);
    record->_KyStringRef(name);
    KyRelease(name);
    return noErr;
}

// The item data procedure of the plain tests. It answers reads of the two name columns and of the
// selectable property for refused items; everything else is answered as not supported, which
// leaves the browser to its defaults. AnswerTree and AnswerTreeWithTwo fall back on it for what
// they do not decide themselves.
OSStatus AnswerName(ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean inSet)
{
    // The same procedure is called for reading and for writing. Refusing every write here keeps
    // the code below from filling in a record that carries a new value from the browser.
    if (inSet)
        return errDataBrowserPropertyNotSupported;
    // Only a refused item gets an explicit answer. For the others the request falls through to
    // "not supported", and the tests select such items freely, so no answer counts as selectable.
    if (inProperty == kItemIsSelectableProperty && gUnselectable.contains(inItem))
        return SetDataBrowserItemDataBooleanValue(ioData, false);
    if (inProperty == kNameColumn)
        return PutName<BrowserTextData>(ioData, inItem);
    if (inProperty == kIconNameColumn)
        return PutName<BrowserIconAndTextData>(ioData, inItem);
    return errDataBrowserPropertyNotSupported;
}

/// Gives the browser a client of these procedures, and no others.
OSStatus UseClient(ControlRef inBrowser, DataBrowserItemDataUPP inData,
    DataBrowserItemNotificationUPP inNotification = nullptr, DataBrowserItemCompareUPP inCompare = nullptr)
{
    // Building the record from nothing replaces the whole client: a procedure given by an earlier
    // call and not passed again is gone. That is why tests that want notices or sorting pass the
    // data procedure along with the others.
    DataBrowserCallbacks callbacks {};
    // The initialiser has to run before the fields are set, since it prepares the record,
    // including the version that says which member of the union is in use. The three assignments
    // then go through that version's member, u.v1.
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = inData;
    callbacks.u.v1.itemNotificationCallback = inNotification;
    callbacks.u.v1.itemCompareCallback = inCompare;
    return SetDataBrowserCallbacks(inBrowser, &callbacks);
}

// A window with one list view, one resizable text column and a client that answers from gNames.
// The fixtures further down derive from it and change the window's kind, the client or the
// columns. Tests add their own items, so that each can choose when rows come into being relative
// to callbacks, columns and selection.
class ListViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The globals outlive a test, so they are put back here rather than at the end. A test
        // that stops early at a failed assertion then cannot pass its names, refusals or notices
        // on to the next one.
        gNames = { "kiwi", "Melon", "zebra" };
        gDataCalls = 0;
        gUnselectable.clear();
        gNotices.clear();
        // WindowKind is virtual and is called from SetUp, not from a constructor, so a derived
        // fixture's answer counts. The fatal assertions matter here: when window or browser cannot
        // be made, the test's body is not run with null references.
        ASSERT_EQ(
            CreateNewWindow(kDocumentWindowClass, WindowKind() | kWindowStandardHandlerAttribute, &kContent, &fWindow),
            noErr);
        ASSERT_EQ(CreateDataBrowserControl(fWindow, &kBrowserBounds, kDataBrowserListView, &fBrowser), noErr);
        ASSERT_EQ(UseClient(fBrowser, &AnswerName), noErr);
        // The column is added after the client is in place, so the first question about it already
        // finds a procedure. Position 0 makes it column 0, which tests use as the column of
        // Cell32(row, 0).
        AddColumn(kNameColumn, 0);
        ShowWindow(fWindow);
    }

    // Disposing of the window takes the browser in it along, so the browser is not disposed of
    // separately. Fixtures that override this with an empty body have to dispose of the window in
    // the test.
    void TearDown() override { DisposeWindow(fWindow); }

    // The hook by which derived fixtures choose between a compositing window and a port-based one.
    // The choice changes what the view's coordinates are relative to, so helpers that map to the
    // screen differ between the two kinds.
    virtual WindowAttributes WindowKind() const { return kWindowCompositingAttribute; }

    // Adds an untitled column that can be resized between 60 and 200 pixels and has no property
    // flags: it cannot be sorted by clicks, moved or used for type selection until a test sets
    // those flags. Its first width lies halfway between the limits, 130. A position past the last
    // column appends it.
    void AddColumn(
        DataBrowserPropertyID inProperty, UInt32 inPosition, DataBrowserPropertyType inType = kDataBrowserTextType)
    {
        // Zeroed first, so that every field not set below has a defined value. The description's
        // version, its title and its content type in particular stay 0, which the list reads as a
        // current description without title or icon.
        DataBrowserListViewColumnDesc column {};
        column.propertyDesc = { inProperty, inType, 0 };
        column.headerBtnDesc.minimumWidth = 60;
        column.headerBtnDesc.maximumWidth = 200;
        ASSERT_EQ(AddDataBrowserListViewColumn(fBrowser, &column, inPosition), noErr);
    }

    // A null list asks for items numbered from 1, so AddNames(3) gives items 1, 2 and 3 in rows 0,
    // 1 and 2. The count may exceed the number of names; such rows exist, and only their text is
    // refused.
    void AddNames(UInt32 inCount)
    {
        ASSERT_EQ(AddDataBrowserItems(fBrowser, kDataBrowserRootContainer, inCount, nullptr, 0), noErr);
    }

    // The cast is unchecked and holds only while the browser shows a list view. A test that
    // switches to the column view has to go through the public calls until it switches back.
    TListView& List() { return *static_cast<TListView*>(TBrowser::FromControl(fBrowser)->View()); }

    /// The selected items among the first three.
    std::vector<DataBrowserItemID> Selected() const
    {
        // Asks item by item, so the answer is in rising order of IDs, whatever order the items
        // were selected in or are shown in. Expected values in the tables have to be written in
        // that order too.
        std::vector<DataBrowserItemID> items;
        for (DataBrowserItemID item = 1; item <= 3; ++item) {
            if (IsDataBrowserItemSelected(fBrowser, item))
                items.push_back(item);
        }
        return items;
    }

    // Stands for the screen and the user: it runs the event loop, plays clicks and keys and reads
    // pixels. As a member it exists before SetUp makes the window and outlasts TearDown, which
    // disposes of it.
    Desk fDesk;
    WindowRef fWindow = nullptr;
    ControlRef fBrowser = nullptr;
};

} // namespace

TEST_F(ListViewTest, RowsFollowTheItemsAndTheRowHeightFollowsTheFont)
{
    // Rows count from 0 and items from 1, which the checks below cross in both directions: item 2
    // is found in row 1, and row 2 holds item 3. Item 9 was not added and is reported as missing.
    AddNames(3);
    EXPECT_EQ(List().GetNumRows(), 3u);
    UInt16 height = 0;
    ASSERT_EQ(GetDataBrowserTableViewRowHeight(fBrowser, &height), noErr);
    // The expected row height is worked out from the browser's own font style rather than written
    // down, because the metrics depend on the font. A font 16 pixels high, for instance, gives
    // rows of 16 + 4 = 20.
    ControlFontStyleRec style = TBrowser::FromControl(fBrowser)->FontStyle();
    EXPECT_EQ(height, FontCache::FontStyle(&style).FullFontHeight() + 4);
    DataBrowserTableViewRowIndex row = 0;
    EXPECT_EQ(GetDataBrowserTableViewItemRow(fBrowser, 2, &row), noErr);
    EXPECT_EQ(row, 1u);
    EXPECT_EQ(GetDataBrowserTableViewItemRow(fBrowser, 9, &row), errDataBrowserItemNotFound);
    DataBrowserItemID item = 0;
    EXPECT_EQ(GetDataBrowserTableViewItemID(fBrowser, 2, &item), noErr);
    EXPECT_EQ(item, 3u);
}

// The best size is the content's with the scroll bars and the frame, and stops at what 16 bits hold.
TEST_F(ListViewTest, TheBestSizeFollowsTheRowsAndStopsAtTheSixteenBitLimit)
{
    // Sends the message that asks for the best size and returns the height. The record starts with
    // -1 in every field, so a field that the browser left alone would show up as a failure, not
    // pass for an answer.
    const auto bestHeight = [&] {
        ControlCalcSizeRec best { -1, -1, -1 };
        EXPECT_EQ(SendControlMessage(fBrowser, kControlMsgCalcBestRect, &best), 0);
        EXPECT_EQ(best.baseLine, 0);
        EXPECT_GT(best.width, 0);
        return SInt32 { best.height };
    };
    UInt16 rowHeight = 0;
    ASSERT_EQ(GetDataBrowserTableViewRowHeight(fBrowser, &rowHeight), noErr);
    AddNames(3);
    // The height for three rows is the yardstick: it holds the header, scroll bar and frame, whose
    // sizes the test need not know. Adding one item must then raise it by exactly one row height.
    const SInt32 three = bestHeight();
    const DataBrowserItemID fourth = 4;
    ASSERT_EQ(AddDataBrowserItems(fBrowser, kDataBrowserRootContainer, 1, &fourth, 0), noErr);
    EXPECT_EQ(bestHeight(), three + rowHeight);
    // Items 5 to 3004 follow the four already there, so 3004 rows in all. From a row height of 11
    // on they are taller than 32767 pixels, since 3004 * 11 = 33044, and the answer has to stop at
    // the largest signed 16-bit number.
    std::vector<DataBrowserItemID> more(3000);
    // Numbering goes on from 5, because 1 to 4 are already in the list and an ID stands for one
    // item.
    std::iota(more.begin(), more.end(), 5);
    ASSERT_EQ(AddDataBrowserItems(fBrowser, kDataBrowserRootContainer, UInt32(more.size()), more.data(), 0), noErr);
    EXPECT_EQ(bestHeight(), 32767);
}

// The best rectangle keeps the browser's top left; with a best height that 16 bits barely hold, its bottom stops at
// their limit rather than wrapping to a negative coordinate.
TEST_F(ListViewTest, TheBestRectangleStopsAtTheSixteenBitLimit)
{
    std::vector<DataBrowserItemID> items(3000);
    std::iota(items.begin(), items.end(), 1);
    ASSERT_EQ(AddDataBrowserItems(fBrowser, kDataBrowserRootContainer, UInt32(items.size()), items.data(), 0), noErr);
    // The rectangle and the baseline start with values other than the expected ones, so the checks
    // prove that the call wrote them.
    Rect best {};
    SInt16 baseline = -1;
    ASSERT_EQ(GetBestControlRect(fBrowser, &best, &baseline), noErr);
    EXPECT_EQ(best.top, kBrowserBounds.top);
    EXPECT_EQ(best.left, kBrowserBounds.left);
    // The frame's top is 10, so a best height of 32767 would put the bottom at 32777, which as a
    // signed 16-bit coordinate reads -32759. The bottom stops at 32767 instead, and the rectangle
    // stays the right way up.
    EXPECT_EQ(best.bottom, 32767);
    EXPECT_GT(best.right, best.left);
    EXPECT_EQ(baseline, 0);
}

// Collects the answers that the table's data tags give to requests they cannot meet. The order
// matters: the first two calls need an empty table, and the sort property is set last because it
// changes what the row call answers.
TEST_F(ListViewTest, TableTagsAnswerTheirErrors)
{
    EXPECT_EQ(SetDataBrowserTableViewItemRow(fBrowser, 1, 0), errDataBrowserItemNotFound)
        << "an empty table has no row for any item";
    EXPECT_EQ(SetDataBrowserTableViewItemRow(fBrowser, kDataBrowserNoItem, 0), paramErr);
    AddNames(3);
    EXPECT_EQ(SetDataBrowserTableViewHiliteStyle(fBrowser, 2), noErr);
    // Starts at a value that is neither the default nor the one just set, so the 0 below is known
    // to come from the browser. Setting style 2 reports success, yet the style read back is still
    // the initial one.
    DataBrowserTableViewHiliteStyle hilite = 7;
    EXPECT_EQ(GetDataBrowserTableViewHiliteStyle(fBrowser, &hilite), noErr);
    EXPECT_EQ(hilite, 0u) << "the list view starts without fill hiliting, and style 2 changed nothing";
    EXPECT_EQ(SetDataBrowserTableViewNamedColumnWidth(fBrowser, 'none', 50), errDataBrowserPropertyNotFound);
    DataBrowserPropertyFlags flags = 0;
    EXPECT_EQ(GetDataBrowserPropertyFlags(fBrowser, 0, &flags), paramErr);
    EXPECT_EQ(GetDataBrowserPropertyFlags(fBrowser, 'none', &flags), errDataBrowserPropertyNotFound);
    UInt32 columns = 0;
    EXPECT_EQ(GetDataBrowserTableViewColumnCount(fBrowser, &columns), noErr);
    EXPECT_EQ(columns, 1u);
    // From here on the order of the rows belongs to the sort. The same kind of call that could
    // place item 1 in another row of an unsorted table is now refused as a bad parameter.
    EXPECT_EQ(SetDataBrowserSortProperty(fBrowser, kNameColumn), noErr);
    EXPECT_EQ(SetDataBrowserTableViewItemRow(fBrowser, 1, 2), paramErr) << "rows do not move under a sort property";
    UInt32 size = 0;
    // The column count takes four bytes; a buffer of two is refused instead of being filled in
    // part.
    EXPECT_EQ(
        GetControlData(fBrowser, kControlNoPart, kDataBrowserTableViewColumnCountTag, 2, &columns, nullptr), paramErr);
    (void)size;
}

// Changing flags may or may not throw away the cells' cached content. The test tells the two apart
// by the number of names asked for in the next redraw: none when the cache was kept, one for each
// of the three visible rows when it was dropped.
TEST_F(ListViewTest, OnlyAChangeOfTheOptionByteOfAColumnsFlagsAsksForItsCellsAgain)
{
    AddNames(3);
    // The first draw fills the cache with the content of all three cells. Without it the first
    // measurement would count the initial requests and not what the change of flags caused.
    fDesk.Run();
    // Sets the flags, then marks the whole browser for drawing and runs the loop, and returns how
    // many names were asked for meanwhile. The forced redraw makes the measure fair: cells that
    // are not drawn would not be asked for in either case.
    const auto asksOnRedraw = [&](DataBrowserPropertyFlags inFlags) {
        EXPECT_EQ(SetDataBrowserPropertyFlags(fBrowser, kNameColumn, inFlags), noErr);
        const UInt32 before = gDataCalls;
        PxViewSetNeedsDisplay(reinterpret_cast<PxViewRef>(fBrowser), true);
        fDesk.Run();
        return gDataCalls - before;
    };
    EXPECT_EQ(asksOnRedraw(kPropertyIsEditable), 0u) << "the cells keep their content";
    // The second value differs from the first by 0x0100, a bit of the second-lowest byte. That
    // alone is enough to have all three cells made again, while the editable flag in the call
    // before was not.
    EXPECT_EQ(asksOnRedraw(kPropertyIsEditable | 0x0100), 3u) << "each cell is made again with the new option";
    DataBrowserPropertyFlags flags = 0;
    EXPECT_EQ(GetDataBrowserPropertyFlags(fBrowser, kNameColumn, &flags), noErr);
    EXPECT_EQ(flags, kPropertyIsEditable | 0x0100);
}

TEST_F(ListViewTest, TheAnchorOfNoSelectionIsNoItemAndOnlyVisibleCellsHaveBounds)
{
    // There are enough rows that the last is certainly out of view. Nothing is selected yet, so
    // the anchor has no item to name; the 7s show that both results are written with "no item" and
    // not left alone.
    gNames.assign(100, "row");
    AddNames(100);
    DataBrowserItemID first = 7, last = 7;
    EXPECT_EQ(GetDataBrowserSelectionAnchor(fBrowser, &first, &last), noErr);
    EXPECT_EQ(first, kDataBrowserNoItem);
    EXPECT_EQ(last, kDataBrowserNoItem);

    Rect bounds {};
    EXPECT_EQ(GetDataBrowserItemPartBounds(fBrowser, 1, kNameColumn, kBrowserWholeCellPart, &bounds), noErr);
    // Being in the list does not suffice: the same error that elsewhere means an unknown item is
    // given for a cell that is scrolled out of view. Callers cannot tell the two cases apart by
    // the status.
    EXPECT_EQ(GetDataBrowserItemPartBounds(fBrowser, 100, kNameColumn, kBrowserWholeCellPart, &bounds),
        errDataBrowserItemNotFound)
        << "the item is there, but out of view";
    EXPECT_EQ(GetDataBrowserItemPartBounds(fBrowser, 1, 'none', kBrowserWholeCellPart, &bounds),
        errDataBrowserPropertyNotFound);

    // Sets and reads the table's general column width, the one without a column's name. The named
    // calls after it are separate: a width for a column that does not exist is refused, and the
    // only column must not have received the refused 50.
    EXPECT_EQ(SetDataBrowserTableViewColumnWidth(fBrowser, 77), noErr);
    UInt16 width = 0;
    EXPECT_EQ(GetDataBrowserTableViewColumnWidth(fBrowser, &width), noErr);
    EXPECT_EQ(width, 77);
    EXPECT_EQ(SetDataBrowserTableViewNamedColumnWidth(fBrowser, 'none', 50), errDataBrowserPropertyNotFound);
    EXPECT_EQ(GetDataBrowserTableViewNamedColumnWidth(fBrowser, kNameColumn, &width), noErr);
    EXPECT_NE(width, 50);
}

// Gives the first row a height of its own and then moves the item to a row number far past the
// end. The heights shown on the screen tell where the layout put the tall row, and the row look-up
// tells where the data still has the item.
TEST_F(ListViewTest, AnItemsRowMovedPastTheLastGoesToTheLastAndTakesItsOwnHeightAlong)
{
    AddNames(3);
    // The second flag lets rows differ in height, which the height for item 1 further down relies
    // on. The first leaves columns as they are.
    ASSERT_EQ(SetDataBrowserTableViewGeometry(fBrowser, false, true), noErr);
    // Measures the cell as it is shown, not the height stored for the row, so a height that is
    // stored but never laid out would be noticed.
    const auto shownHeightOf = [&](DataBrowserItemID inItem) {
        Rect cell {};
        EXPECT_EQ(GetDataBrowserItemPartBounds(fBrowser, inItem, kNameColumn, kBrowserWholeCellPart, &cell), noErr);
        return cell.bottom - cell.top;
    };
    const int usual = shownHeightOf(1);
    constexpr UInt16 kTaller = 20;
    UInt16 height = 0;
    ASSERT_EQ(GetDataBrowserTableViewRowHeight(fBrowser, &height), noErr);
    ASSERT_EQ(SetDataBrowserTableViewItemRowHeight(fBrowser, 1, height + kTaller), noErr);
    ASSERT_EQ(shownHeightOf(1), usual + kTaller);
    // Row 99 does not exist among three rows, so the move ends at the last, row 2. With a usual
    // height of 20, for instance, the shown heights go from 40, 20, 20 to 20, 20, 40.
    ASSERT_EQ(SetDataBrowserTableViewItemRow(fBrowser, 1, 99), noErr);
    // The layout's rows move, the last taking the moved row's height; the items keep their places in the data.
    EXPECT_EQ(shownHeightOf(1), usual);
    // Item 3 is still the item of the last row and now shows the height that was given to item 1,
    // while the look-up below still finds item 1 in row 0. Heights belong to rows of the layout,
    // not to items.
    EXPECT_EQ(shownHeightOf(3), usual + kTaller);
    DataBrowserTableViewRowIndex row = 9;
    EXPECT_EQ(GetDataBrowserTableViewItemRow(fBrowser, 1, &row), noErr);
    EXPECT_EQ(row, 0u);
}

TEST_F(ListViewTest, ATableColumnRemovedPastTheLastIsReportedInItsOwnWords)
{
    // The log gathers what is reported while it exists, so it is made right before the call under
    // test. Reports of the fixture's own preparation stay out of it.
    const ReportLog log;
    // The qualified name calls the table's version and passes by the list view's override, so the
    // report comes from the table's own check of the index. With one column, index 5 is past the
    // end, and the count below shows that nothing was removed.
    EXPECT_EQ(List().TTableView::RemoveColumn(5), paramErr);
    ASSERT_EQ(log.Reports().size(), 1u);
    EXPECT_EQ(log.Reports().front().text, "Plexa: column < GetNumColumns()");
    UInt32 columns = 0;
    EXPECT_EQ(GetDataBrowserTableViewColumnCount(fBrowser, &columns), noErr);
    EXPECT_EQ(columns, 1u);
}

TEST_F(ListViewTest, AColumnIndexPastTheLastIsReportedInItsOwnWordsByEachColumnOperation)
{
    // Each entry asks for column 1 while the list has only column 0, the smallest index that is
    // out of range. Readers have to answer 0 or null besides reporting; the two setters have
    // nothing to return and are judged by the report alone.
    const struct {
        const char* operation;
        std::function<void(TListData&)> ask;
    } cases[] = {
        { "type", [](TListData& inData) { EXPECT_EQ(inData.ColumnStyle(1), 0u); } },
        { "flags", [](TListData& inData) { EXPECT_EQ(inData.ColumnFlags(1), 0u); } },
        { "new type", [](TListData& inData) { inData.ColumnStyle(1, kDataBrowserTextType); } },
        { "new flags", [](TListData& inData) { inData.ColumnFlags(1, kListViewTypeSelectColumn); } },
        { "column data", [](TListData& inData) { EXPECT_EQ(inData.ColumnData(1), nullptr); } },
    };
    for (const auto& c : cases) {
        // A log for each round, so that a report from one operation cannot satisfy the check of
        // the next.
        const ReportLog log;
        c.ask(List().ListData());
        ASSERT_FALSE(log.Reports().empty()) << c.operation;
        EXPECT_EQ(log.Reports().front().text, "Plexa: index < GetNumColumns()") << c.operation;
    }
    EXPECT_EQ(List().ListData().ColumnStyle(0), kDataBrowserTextType) << "the column there is left as it was";
}

TEST_F(ListViewTest, AddedColumnsKeepTheirPlaceAndWidth)
{
    // Position 100 is far past the end, and the column becomes the second one, index 1. The
    // position asked for is therefore an upper wish, not a slot that has to exist.
    AddColumn('size', 100);
    UInt32 position = 0;
    EXPECT_EQ(GetDataBrowserTableViewColumnPosition(fBrowser, 'size', &position), noErr);
    EXPECT_EQ(position, 1u);
    UInt16 width = 0;
    EXPECT_EQ(GetDataBrowserTableViewNamedColumnWidth(fBrowser, 'size', &width), noErr);
    // A new column starts halfway between its limits: 60 + (200 - 60) / 2 = 130.
    EXPECT_EQ(width, 60 + (200 - 60) / 2);
    EXPECT_EQ(RemoveDataBrowserTableViewColumn(fBrowser, 'size'), noErr);
    EXPECT_EQ(GetDataBrowserTableViewColumnPosition(fBrowser, 'size', &position), errDataBrowserPropertyNotFound);
}

// Runs the typing test once for a plain text column and once for an icon-and-text column, so that
// type selection is shown to read names out of either kind of cell.
class ListViewTypingTest : public ListViewTest, public testing::WithParamInterface<DataBrowserPropertyType> { };

TEST_P(ListViewTypingTest, TypingSelectsTheBestMatchingRow)
{
    // For the icon variant the text column is taken away first, so that the column to be searched
    // has index 0 in both variants and the rest of the test need not know which one it is.
    const bool iconColumn = GetParam() == kDataBrowserIconAndTextType;
    if (iconColumn) {
        ASSERT_EQ(RemoveDataBrowserTableViewColumn(fBrowser, kNameColumn), noErr);
        AddColumn(kIconNameColumn, 0, kDataBrowserIconAndTextType);
    }
    AddNames(3);
    KyStringRef first = KyStringCreateWithCString(nullptr, "m", kKyStringEncodingUTF8);
    // The names are there and "m" would match one, but no column carries the type selection flag,
    // so the list refuses the text and selects nothing.
    EXPECT_FALSE(List().TypeSelect(first)) << "no column is flagged for type selection";
    KyRelease(first);
    List().ListData().ColumnFlags(0, kListViewTypeSelectColumn);
    // The match does not depend on case, as "m" finds "Melon", item 2. It need not be a prefix
    // match either: no name begins with "zz", and the nearest one, "zebra", is selected. "k" finds
    // "kiwi", item 1.
    const struct {
        const char* typed;
        DataBrowserItemID selected;
    } cases[] = { { "m", 2 }, { "zz", 3 }, { "k", 1 } };
    for (const auto& c : cases) {
        KyStringRef typed = KyStringCreateWithCString(nullptr, c.typed, kKyStringEncodingUTF8);
        EXPECT_TRUE(List().TypeSelect(typed));
        KyRelease(typed);
        EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, c.selected)) << c.typed;
        UInt32 count = 0;
        // The count of selected items has to be 1 after every entry. It proves that each typed
        // text replaced the selection of the one before instead of adding to it.
        GetDataBrowserItemCount(fBrowser, kDataBrowserRootContainer, kBrowserItemIsSelected, true, &count);
        EXPECT_EQ(count, 1u) << c.typed;
    }
}

INSTANTIATE_TEST_SUITE_P(TextAndIconColumns, ListViewTypingTest,
    testing::Values(
        DataBrowserPropertyType(kDataBrowserTextType), DataBrowserPropertyType(kDataBrowserIconAndTextType)));

TEST_F(ListViewTest, ArrowKeysMoveTheSelectionAndAnchorMessagesAreArrows)
{
    AddNames(3);
    // The key goes straight to the view as key code, character and modifiers, without the event
    // loop. The answer names the part that took the key; a key that the list did not use would not
    // give the content part.
    EXPECT_EQ(List().KeyDown(0, kDownArrowCharCode, 0), kBrowserViewContentHitPart);
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, 1)) << "a down arrow with nothing selected selects the first row";
    // The last argument asks to extend the selection, as the shift key does with an arrow. Item 1
    // stays selected, item 2 joins it, and the anchor call below then reports the range from 1 to
    // 2.
    EXPECT_EQ(MoveDataBrowserSelectionAnchor(fBrowser, kBrowserAnchorDown, true), noErr);
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, 1));
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, 2));
    // The directions are a small set of numbers that ends before 4, so 4 is refused as a parameter
    // and the selection stays as it was for the anchor check that follows.
    EXPECT_EQ(MoveDataBrowserSelectionAnchor(fBrowser, 4, false), paramErr);
    DataBrowserItemID first = 0;
    DataBrowserItemID last = 0;
    EXPECT_EQ(GetDataBrowserSelectionAnchor(fBrowser, &first, &last), noErr);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(last, 2u);
    EXPECT_EQ(List().KeyDown(0, kLeftArrowCharCode, 0), kBrowserViewContentHitPart) << "rows have no left and right";
}

namespace {

/// A click on a row's text, or with item 0 below the last row, with the modifiers held.
struct RowClick {
    // Item 0 is no item at all and stands for a spot beneath the rows; the spot helper of the test
    // gives it special treatment.
    DataBrowserItemID item;
    DwSEventFlags modifiers = 0;
};

// One row of the table of click rules: the flags in force, the clicks in the order they are made,
// and the items selected at the end in rising order of their IDs. Only the end state is checked,
// not the steps between.
struct ClickRuleCase {
    const char* what;
    DataBrowserSelectionFlags flags;
    std::vector<RowClick> clicks;
    IDs selected;
};

} // namespace

TEST_F(ListViewTest, ClicksFollowTheModifiersAndTheSelectionFlags)
{
    gNames = { "one", "two", "three", "four", "five", "six" };
    AddNames(6);
    // Finds the middle of a row's cell, 10 pixels in from its left, and turns it into a screen
    // position. The cell's rectangle takes the current scroll position into account, so the click
    // lands where the row is shown.
    const auto spot = [&](DataBrowserItemID inItem) {
        // Row 5 is the last of the six rows and stays in force for item 0, for which no look-up is
        // made. Two rows are then added, giving row 7, a place where no row is drawn.
        DataBrowserTableViewRowIndex row = 5;
        if (inItem != 0)
            GetDataBrowserTableViewItemRow(fBrowser, inItem, &row);
        const Rect cell = List().CellBounds(
            Cell32(row + (inItem == 0 ? 2 : 0), 0), List().ContentBounds(), List().GetScrollPosition());
        Point where { SInt16((cell.top + cell.bottom) / 2), SInt16(cell.left + 10) };
        // Changes the point in place from the view's coordinates to the screen's, through the
        // browser, so this helper does not need to know the frame constants.
        TBrowser::FromControl(fBrowser)->ViewToGlobalPoint(&where);
        return Desk::Spot(where);
    };
    // In the range cases the first, plain click sets the fixed end. After clicks on 2 and, with
    // shift, on 6, a shift-click on 4 gives 2 to 4: the range is measured from 2 again, and 5 and
    // 6 drop out.
    const ClickRuleCase cases[] = {
        { "a plain click selects the row alone", kDefaultSelectionFlags, { { 2 }, { 5 } }, { 5 } },
        { "a command-click adds the row", kDefaultSelectionFlags, { { 2 }, { 4, kDwSFlagCommand } }, { 2, 4 } },
        { "a shift-click fills the range", kDefaultSelectionFlags, { { 2 }, { 5, kDwSFlagShift } }, { 2, 3, 4, 5 } },
        { "a shift-click inside the range ends it there", kDefaultSelectionFlags,
            { { 2 }, { 6, kDwSFlagShift }, { 4, kDwSFlagShift } }, { 2, 3, 4 } },
        { "the command key toggles a selected row", kDefaultSelectionFlags,
            { { 2 }, { 3, kDwSFlagCommand }, { 4, kDwSFlagCommand }, { 3, kDwSFlagCommand } }, { 2, 4 } },
        { "without disjoint selections a command-click fills the range", kSelectionFlagNoDisjoint,
            { { 2 }, { 4, kDwSFlagCommand } }, { 2, 3, 4 } },
        { "one at a time, a command-click still selects alone", kBrowserSelectOnlyOne,
            { { 2 }, { 4, kDwSFlagCommand } }, { 4 } },
        { "a click below the rows empties the selection", kDefaultSelectionFlags, { { 2 }, { 0 } }, {} },
    };
    for (const ClickRuleCase& test : cases) {
        SCOPED_TRACE(test.what);
        ASSERT_EQ(SetDataBrowserSelectionFlags(fBrowser, test.flags), noErr);
        // Nothing is selected at the start of each case. The array is needed although the count is
        // 0, because a null list stands for every item, while an empty list that is not null
        // assigns an empty selection.
        const DataBrowserItemID none[] = { 0 };
        SetDataBrowserSelectedItems(fBrowser, 0, none, kDataBrowserItemsAssign);
        for (const RowClick& click : test.clicks) {
            // A second of pause between clicks keeps any two of them from making a double click.
            fDesk.Hold(click.modifiers).Click(spot(click.item)).Hold(0).Wait(1.0).Run();
        }
        IDs selected;
        // Looks through all six items; the fixture's Selected covers only the first three and
        // would miss items 4 and 5, which several cases select.
        for (DataBrowserItemID item = 1; item <= 6; ++item) {
            if (IsDataBrowserItemSelected(fBrowser, item))
                selected.push_back(item);
        }
        EXPECT_EQ(selected, test.selected);
    }
}

// Provokes two reports on purpose and looks for each one's exact words. The first comes from
// drawing a cell directly while the window composites, where drawing is left to the window's own
// pass; the second from asking a font for its measurements without a record to put them in.
TEST_F(ListViewTest, AnExplicitCellDrawWhileCompositingAndAMissingFontRecordAreReportedInTheirOwnWords)
{
    AddNames(3);
    const ReportLog reports;
    const Rect cell = List().CellBounds(Cell32(0, 0), List().ContentBounds(), List().GetScrollPosition());
    // A drawing context for the cell's rectangle and the window's port, made by hand because no
    // drawing pass is under way that could supply one.
    const TDeviceRenderer::Context context(false, nullptr, cell, GetWindowPort(fWindow));
    List().DrawCellSelf(Cell32(0, 0), cell, context, kDFNoDrawFlags);
    FontCache::FontStyle(nullptr, true).GetInfo(nullptr);
    // Counts the entries whose full text or bare message equals the words, since the two kinds of
    // report keep them in different fields. A count of exactly 1 also rules out a report that is
    // made twice.
    const auto reported = [&](const std::string& inText) {
        return std::ranges::count_if(reports.Reports(),
            [&](const ReportLog::Report& inReport) { return inReport.text == inText || inReport.message == inText; });
    };
    EXPECT_EQ(
        reported("Somebody requested an explicit row draw in compositing mode. This isn't supposed to happen!"), 1);
    EXPECT_EQ(reported("Plexa: outFontInfo != NULL"), 1);
}

// Measures the text in a column with plenty of room, then makes the column exactly wide enough and
// 2 pixels too narrow, for two different insets. This pins the rule that a cell's width is text
// plus one inset on each side.
TEST_F(ListViewTest, ATextCellShowsItsWholeTextWhenTheColumnHoldsItAndTheContentInsetOnEachSide)
{
    gNames = { "Document" };
    AddNames(1);
    // Sets the width, lets the loop lay the cell out and returns the text object from the list's
    // cache. The list owns the object and a new width may replace it, so the result has to be used
    // before the next call.
    const auto laidOut = [&](UInt16 inColumnWidth) {
        EXPECT_EQ(SetDataBrowserTableViewNamedColumnWidth(fBrowser, kNameColumn, inColumnWidth), noErr);
        fDesk.Run();
        auto* text = dynamic_cast<TextObj*>(List().ListData().CachedData(Cell32 { 0, 0 }));
        // A nonfatal check, because a fatal one can only be used in a function that returns
        // nothing and this lambda returns the pointer. The loop below makes its own fatal check
        // before it uses the pointer.
        EXPECT_NE(text, nullptr);
        return text;
    };
    constexpr UInt16 kRoomy = 200;
    const SInt16 measured = RectWidth(laidOut(kRoomy)->const_Bounds());
    ASSERT_GT(measured, 0);
    const SInt16 inset = List().GetCellContentInset();
    EXPECT_EQ(inset, 12) << "the list's content inset, kept on both sides of every cell";
    // The column is measured + 2 * inset + spare wide. For a text of 60 pixels, an inset of 12 and
    // a spare of -2 that is 60 + 24 - 2 = 82, which leaves 58 for the text, and it must be cut
    // short. With a spare of 0 all 60 fit.
    const struct {
        SInt16 inset;
        SInt32 spare;
        bool truncated;
    } cases[] = { { 12, 0, false }, { 12, -2, true }, { 4, 0, false },
        { 4, -2, true } }; // theme text may overhang 1 px
    for (const auto& c : cases) {
        // The false says that the value is an explicit one and not the default, so the inset in
        // the case is used even when it equals the default of 12.
        ASSERT_EQ(DataBrowserSetMetric(fBrowser, kBrowserMetricContentInset, false, c.inset), noErr);
        TextObj* text = laidOut(UInt16(measured + 2 * c.inset + c.spare));
        ASSERT_NE(text, nullptr);
        const std::string what = "inset " + std::to_string(c.inset) + ", " + std::to_string(c.spare) + " px to spare";
        EXPECT_EQ(text->Truncated(), c.truncated) << what;
        // The flag alone could be wrong in the same way as the layout, so the width that the text
        // takes up is checked too: narrower than measured exactly when the text is cut.
        EXPECT_EQ(RectWidth(text->const_Bounds()) < measured, c.truncated) << what;
    }
}

/// Whether the middles of the rows wait to be drawn again, from the first row on.
std::vector<bool> RowsToRedraw(ControlRef inBrowser, const TListView& inList, UInt32 inCount)
{
    // The region is gathered once, before the loop, so all rows are judged against the same
    // moment. Nothing here draws or runs the loop, and calling the function leaves the pending
    // work as it was.
    const Shape invalid = PxView::FindPxView(inBrowser)->BuildAggregateInvalidRegion();
    std::vector<bool> rows;
    for (UInt32 row = 0; row < inCount; ++row) {
        const Rect content = inList.ContentBounds();
        Rect bounds = inList.RowBounds(row, content, inList.GetScrollPosition());
        // The last row may stick out below the content, and what lies outside is not drawn.
        // Clipping moves the lower test point into the part that can be seen.
        SectRect(&bounds, &content, &bounds);
        // A row counts when a point just inside its top and one just inside its bottom are both
        // waiting, at the horizontal middle. A neighbour's region that reaches a little into the
        // row is therefore not mistaken for the row itself.
        rows.push_back(invalid.Contains(PxPoint { float(bounds.left + bounds.right) / 2, float(bounds.top + 1) })
            && invalid.Contains(PxPoint { float(bounds.left + bounds.right) / 2, float(bounds.bottom - 1) }));
    }
    return rows;
}

TEST_F(ListViewTest, AnActivationChangeRedrawsTheRunsOfSelectedRowsAndARefreshItsBandOfRows)
{
    // Forty rows are more than the view holds, so there is a last visible row with others below
    // it. All have the same text, which keeps their heights and drawing alike.
    gNames.assign(40, "row");
    AddNames(40);
    URect32 visible;
    List().VisibleCells(visible, List().ContentBounds(), List().GetScrollPosition(), false);
    // The expectations name rows up to 4 and the last visible row. Six or more keeps the last one
    // clear of those, so that the runs stay apart from each other.
    ASSERT_GE(visible.bottom, 6u);
    // The bottom of the visible cells is the last visible row itself, not the one after it, so the
    // number of visible rows is one more.
    const UInt32 shown = visible.bottom + 1;
    // Builds the expected answer: one flag for each visible row, set for the rows listed. An empty
    // list stands for nothing waiting to be drawn.
    const auto redrawn = [&](std::initializer_list<UInt32> inRows) {
        std::vector<bool> rows(shown, false);
        for (const UInt32 row : inRows)
            rows[row] = true;
        return rows;
    };
    // Draws everything that is pending and makes sure that nothing is left. It runs before each
    // step, so that what RowsToRedraw finds afterwards was caused by that step alone.
    const auto drawn = [&] {
        fDesk.Run();
        ASSERT_EQ(RowsToRedraw(fBrowser, List(), shown), redrawn({}));
    };

    // These are item IDs, one more than their rows: 2, 3 and 5 are rows 1, 2 and 4, and the ID
    // equal to the number of visible rows is the last visible row. Together they form two single
    // rows and a run of two.
    const DataBrowserItemID selected[] = { 2, 3, 5, shown };
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 4, selected, kDataBrowserItemsAssign), noErr);
    drawn();
    // Called directly on the view in place of deactivating the window, so that nothing but the
    // list's own reaction marks rows for drawing. The unselected rows between the runs look the
    // same in both states and must not be marked.
    List().ActiveStateChanged(false);
    EXPECT_EQ(RowsToRedraw(fBrowser, List(), shown), redrawn({ 1, 2, 4, visible.bottom }));

    // The band has both ends included. A first row after the last, such as 5 to 2, means nothing;
    // a band that starts below the view marks nothing either; and an open end of 0xFFFFFFFF is cut
    // to what is visible.
    const struct {
        UInt32 first, last;
        std::vector<bool> rows;
    } refreshes[] = { { 3, 4, redrawn({ 3, 4 }) }, { 5, 2, redrawn({}) },
        { visible.bottom + 1, 0xFFFFFFFF, redrawn({}) }, { 0, 0xFFFFFFFF, std::vector<bool>(shown, true) } };
    for (const auto& refresh : refreshes) {
        drawn();
        List().RefreshRows(refresh.first, refresh.last);
        EXPECT_EQ(RowsToRedraw(fBrowser, List(), shown), refresh.rows) << refresh.first << " to " << refresh.last;
    }
}

TEST_F(ListViewTest, DrawingAsksTheClientOncePerVisibleCell)
{
    gNames.assign(100000, "row");
    AddNames(100000);
    fDesk.Run();
    // One request for each cell of the first screen, in place of one for each of the 100000 rows.
    // The limit of 100 is generous: it only has to lie far below the number of rows.
    const UInt32 firstDraw = gDataCalls;
    EXPECT_GT(firstDraw, 0u);
    EXPECT_LT(firstDraw, 100u) << "only visible rows are asked";
    // Forces a complete redraw without any change of data. The count must not move at all, which
    // shows that the visible cells' content was kept from the first draw.
    PxViewSetNeedsDisplay(reinterpret_cast<PxViewRef>(fBrowser), true);
    fDesk.Run();
    EXPECT_EQ(gDataCalls, firstDraw) << "cached cells are not asked again";
    // Item 50000 sits in row 49999. Bringing it into view needs a scroll position of far more than
    // 32767 pixels, which is why positions are held as unsigned 32-bit numbers although the view's
    // rectangles are 16-bit.
    EXPECT_EQ(RevealDataBrowserItem(fBrowser, 50000, kNameColumn, 0), noErr);
    DataBrowserTableViewRowIndex row = 0;
    GetDataBrowserTableViewItemRow(fBrowser, 50000, &row);
    EXPECT_EQ(row, 49999u);
    UInt32 top = 0;
    UInt32 left = 0;
    GetDataBrowserScrollPosition(fBrowser, &top, &left);
    EXPECT_GT(top, 32767u) << "content past 16 bits scrolls";
}

TEST_F(ListViewTest, TheSelectionIsFoundFromTheSelectedItemsAmongManyRows)
{
    gNames.assign(100000, "row");
    AddNames(100000);
    // Listed in falling order on purpose. The anchor must come back in row order, 30000 as the
    // first and 70000 as the last, whichever was named first.
    const DataBrowserItemID picked[] = { 70000, 30000 };
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 2, picked, kDataBrowserItemsAssign), noErr);
    DataBrowserItemID first = 0;
    DataBrowserItemID last = 0;
    EXPECT_EQ(GetDataBrowserSelectionAnchor(fBrowser, &first, &last), noErr);
    EXPECT_EQ(first, 30000u);
    EXPECT_EQ(last, 70000u);
    // A plain down arrow starts from the lower end of the selection: from 30000 and 70000 it
    // selects 70001 alone and drops both. The 0x0200 in the call further down is the shift key,
    // which adds 70000 and keeps 70001.
    EXPECT_EQ(List().KeyDown(0, kDownArrowCharCode, 0), kBrowserViewContentHitPart);
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, 70001));
    EXPECT_FALSE(IsDataBrowserItemSelected(fBrowser, 70000));
    EXPECT_FALSE(IsDataBrowserItemSelected(fBrowser, 30000));
    EXPECT_EQ(List().KeyDown(0, kUpArrowCharCode, 0x0200), kBrowserViewContentHitPart);
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, 70000)) << "shift extends upward";
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, 70001));
}

// Goes through counts, lists and operations under the flag that allows one selected item. Each
// case starts with item 2 selected and states what is selected afterwards, the status, and for
// some cases the exact notices.
TEST_F(ListViewTest, UnderTheOneItemFlagNoSelectionCallLeavesMoreThanOneItemSelected)
{
    AddNames(3);
    // The client is given after the items were added, so their additions are not recorded. The
    // data procedure must be passed again, since the call replaces the client as a whole.
    ASSERT_EQ(UseClient(fBrowser, &AnswerName, &RecordNotice), noErr);
    ASSERT_EQ(SetDataBrowserSelectionFlags(fBrowser, kBrowserSelectOnlyOne), noErr);
    // Item 1 is refused by AnswerName's reply to the selectable question. It is in the list,
    // unlike item 9, so "not allowed" and "not known" can be told apart: the first ends with
    // noErr, the second with an error.
    gUnselectable = { 1 };
    const DataBrowserItemID refused[] = { 1 };
    const DataBrowserItemID second[] = { 2 };
    const DataBrowserItemID third[] = { 3 };
    const DataBrowserItemID unknown[] = { 9 };
    const struct {
        UInt32 count;
        const DataBrowserItemID* items;
        DataBrowserSetOption operation;
        IDs after;
        OSStatus status = noErr;
        // Without a value the notices of a case are not looked at; an empty vector is a claim of
        // its own, that nothing at all was told. The two must not be confused when a case is
        // added.
        std::optional<std::vector<Notice>> heard = std::nullopt;
    } cases[] = {
        // Without a list every item would be selected or toggled: only a removal is carried out.
        { 0, nullptr, kDataBrowserItemsAssign, { 2 } },
        { 0, nullptr, kDataBrowserItemsAdd, { 2 } },
        { 0, nullptr, kDataBrowserItemsToggle, { 2 } },
        { 0, nullptr, kDataBrowserItemsRemove, {} },
        // A count of 0 stays 0: the listed item is not used, and an assignment of no items deselects.
        { 0, third, kDataBrowserItemsAdd, { 2 } },
        { 0, third, kDataBrowserItemsAssign, {} },
        { 2, third, kDataBrowserItemsAssign, { 3 } },
        // An item that an addition or a toggle selects takes the place of the one selected, as a click would:
        // selected first, then the other deselected, and one change told.
        { 1, third, kDataBrowserItemsAdd, { 3 }, noErr,
            std::vector<Notice> { { 3, kItemSelectedNotification }, { 2, kItemDeselectedNotification },
                { kDataBrowserNoItem, kSelectionChangedNotification } } },
        { 1, third, kDataBrowserItemsToggle, { 3 } },
        { 1, second, kDataBrowserItemsToggle, {} },
        { 1, second, kDataBrowserItemsAdd, { 2 }, noErr, std::vector<Notice> {} },
        // An item that the client refuses, or does not know, leaves the selection as it was.
        { 1, refused, kDataBrowserItemsAdd, { 2 }, noErr, std::vector<Notice> {} },
        { 1, refused, kDataBrowserItemsToggle, { 2 }, noErr, std::vector<Notice> {} },
        { 1, unknown, kDataBrowserItemsAdd, { 2 }, errDataBrowserItemNotFound, std::vector<Notice> {} },
    };
    for (const auto& c : cases) {
        // Puts the starting point back, whatever the case before left behind. The notices are
        // cleared afterwards, because this assignment may tell some itself.
        ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, second, kDataBrowserItemsAssign), noErr);
        gNotices.clear();
        EXPECT_EQ(SetDataBrowserSelectedItems(fBrowser, c.count, c.items, c.operation), c.status);
        const std::string which = std::to_string(c.count) + (c.items == nullptr ? " without a list, " : " listed, ")
            + std::to_string(c.operation);
        EXPECT_EQ(Selected(), c.after) << which;
        if (c.heard) {
            EXPECT_EQ(gNotices, *c.heard) << which;
        }
    }

    // Made after the loop, so that the log holds just the call below. The loop has already asked
    // for item 9 once, and that report would spoil the count of one.
    const ReportLog reports;
    EXPECT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, unknown, kDataBrowserItemsAdd), errDataBrowserItemNotFound);
    EXPECT_EQ(std::ranges::count_if(reports.Reports(),
                  [](const ReportLog::Report& inReport) {
                      return inReport.text == "errDataBrowserItemNotFound: 9"
                          || inReport.message == "errDataBrowserItemNotFound: 9";
                  }),
        1)
        << "one look-up, one report";
}

// Covers the order inside an assignment and the flag that forbids an empty selection. Were the old
// item deselected first, that flag would stop it, because for a moment nothing would be selected;
// selecting first lets the old item go.
TEST_F(ListViewTest, AnAssignmentSelectsItsItemsBeforeItDeselectsTheOthers)
{
    AddNames(3);
    ASSERT_EQ(UseClient(fBrowser, &AnswerName, &RecordNotice), noErr);
    // Item 3 cannot be selected. An assignment of it alone therefore selects nothing: without
    // flags the selection ends empty, while the never-empty flag keeps item 1.
    gUnselectable = { 3 };
    const DataBrowserItemID first[] = { 1 };
    const DataBrowserItemID second[] = { 2 };
    const DataBrowserItemID refused[] = { 3 };
    const DataBrowserItemID both[] = { 2, 1 };
    // Both rules at once: never none and never two. Replacing item 1 by item 2 then passes through
    // a state with both selected, and a toggle of item 1 has to leave it selected.
    constexpr DataBrowserSelectionFlags kBoth = kBrowserNeverEmpty | kBrowserSelectOnlyOne;
    const struct {
        DataBrowserSelectionFlags flags;
        UInt32 count;
        const DataBrowserItemID* items;
        DataBrowserSetOption operation;
        IDs after;
        std::optional<std::vector<Notice>> heard = std::nullopt;
    } cases[] = {
        // The never-empty flag lets the last item go once a listed one is selected.
        { kBrowserNeverEmpty, 1, second, kDataBrowserItemsAssign, { 2 },
            std::vector<Notice> { { 2, kItemSelectedNotification }, { 1, kItemDeselectedNotification },
                { kDataBrowserNoItem, kSelectionChangedNotification } } },
        { kBrowserNeverEmpty, 2, both, kDataBrowserItemsAssign, { 1, 2 } },
        { kBrowserNeverEmpty, 0, second, kDataBrowserItemsAssign, { 1 } },
        { kBrowserNeverEmpty, 1, refused, kDataBrowserItemsAssign, { 1 } },
        { kBrowserNeverEmpty, 1, first, kDataBrowserItemsRemove, { 1 } },
        { 0, 1, refused, kDataBrowserItemsAssign, {} },
        // With the one-item flag too, one item stays selected whatever selects another.
        { kBoth, 1, second, kDataBrowserItemsAdd, { 2 } },
        { kBoth, 1, second, kDataBrowserItemsAssign, { 2 } },
        { kBoth, 1, second, kDataBrowserItemsToggle, { 2 } },
        { kBoth, 1, first, kDataBrowserItemsToggle, { 1 } },
        { kBoth, 1, refused, kDataBrowserItemsAdd, { 1 } },
    };
    for (const auto& c : cases) {
        // The flags are cleared before the starting selection is made. With the flags of the
        // previous case still in force the assignment could end differently, and every later case
        // would start from the wrong place.
        ASSERT_EQ(SetDataBrowserSelectionFlags(fBrowser, 0), noErr);
        ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, first, kDataBrowserItemsAssign), noErr);
        ASSERT_EQ(SetDataBrowserSelectionFlags(fBrowser, c.flags), noErr);
        // Cleared after the flags are set, since a change of flags may itself lead to notices.
        gNotices.clear();
        // The status is noErr in every case here, also where the listed item is refused or the
        // flag keeps the last one. What happened can be seen from the selection only.
        EXPECT_EQ(SetDataBrowserSelectedItems(fBrowser, c.count, c.items, c.operation), noErr);
        EXPECT_EQ(Selected(), c.after) << "flags " << c.flags << ", " << c.count << " listed, " << c.operation;
        if (c.heard) {
            EXPECT_EQ(gNotices, *c.heard) << "flags " << c.flags;
        }
    }
}

TEST_F(ListViewTest, ItemsAddedOneByOneAndRemovedKeepTheirRowsInOrder)
{
    gNames = { "a", "b", "c", "d", "e" };
    // Five separate calls. Without a sort property the rows keep the order in which the items
    // came, so the rows are 5, 3, 1, 4, 2 and not sorted by ID or name.
    for (const DataBrowserItemID item : { 5u, 3u, 1u, 4u, 2u })
        ASSERT_EQ(AddDataBrowserItems(fBrowser, kDataBrowserRootContainer, 1, &item, 0), noErr);
    EXPECT_EQ(List().GetNumRows(), 5u);
    const DataBrowserItemID removed = 1;
    ASSERT_EQ(RemoveDataBrowserItems(fBrowser, kDataBrowserRootContainer, 1, &removed, 0), noErr);
    // Taking item 1 out of the middle closes the gap: row 2, which it had, now belongs to item 4,
    // and item 2 moves up to row 3.
    const DataBrowserItemID expected[] = { 5, 3, 4, 2 };
    ASSERT_EQ(List().GetNumRows(), std::size(expected));
    // Both look-ups are checked for each row. They can disagree when the numbering of the items is
    // not brought up to date after a removal, although the list of rows itself is right.
    for (UInt32 row = 0; row < std::size(expected); ++row) {
        DataBrowserItemID item = 0;
        EXPECT_EQ(GetDataBrowserTableViewItemID(fBrowser, row, &item), noErr);
        EXPECT_EQ(item, expected[row]) << "row " << row;
        DataBrowserTableViewRowIndex index = 0;
        EXPECT_EQ(GetDataBrowserTableViewItemRow(fBrowser, expected[row], &index), noErr);
        EXPECT_EQ(index, row);
    }
    const DataBrowserItemID missing = 9;
    EXPECT_EQ(RemoveDataBrowserItems(fBrowser, kDataBrowserRootContainer, 1, &missing, 0), errDataBrowserItemNotFound);
    // A count of 0 with a null list removes everything from the container, where the call before
    // it named one unknown item and was refused.
    EXPECT_EQ(RemoveDataBrowserItems(fBrowser, kDataBrowserRootContainer, 0, nullptr, 0), noErr);
    EXPECT_EQ(List().GetNumRows(), 0u);
}

// Needs no window and no fixture: the conversion works on plain records. The old and the current
// layout of a header description are told apart by two reserved fields, and the test covers both
// sides and a version that is refused.
TEST(ListColumnDescriptionTest, OnlyBothReservedWordsMakeADescriptionObsolete)
{
    DataBrowserListViewColumnDescObsolete old {};
    old.propertyDesc = { 'old ', 'text', 0 };
    // Both reserved words have to be -1 for the record to be read as the old layout. The fields
    // set below then have to turn up in the current one: the sort order 2 as the initial order,
    // the font size 11 in the button's font style.
    old.headerBtnDesc.reserved1 = -1;
    old.headerBtnDesc.reserved2 = -1;
    old.headerBtnDesc.minimumWidth = 40;
    old.headerBtnDesc.maximumWidth = 90;
    old.headerBtnDesc.sortOrder = 2;
    old.headerBtnDesc.titleFontSize = 11;
    DataBrowserListViewColumnDesc converted;
    bool obsolete = false;
    ASSERT_EQ(ConvertListViewColumnDesc(&old, converted, &obsolete), noErr);
    EXPECT_TRUE(obsolete);
    EXPECT_EQ(converted.propertyDesc.propertyID, static_cast<DataBrowserPropertyID>('old '));
    EXPECT_EQ(converted.headerBtnDesc.minimumWidth, 40);
    EXPECT_EQ(converted.headerBtnDesc.initialOrder, 2);
    EXPECT_EQ(converted.headerBtnDesc.btnFontStyle.size, 11);
    EXPECT_EQ(converted.headerBtnDesc.btnFontStyle.flags, 0x47);

    // Looks deceptive on purpose: font and size are -1 and the minimum width is all ones. With a
    // proper initial order the record still counts as current, and the width comes through
    // unchanged.
    DataBrowserListViewColumnDesc current {};
    current.propertyDesc = { 'new ', 'text', 0 };
    current.headerBtnDesc.initialOrder = 1;
    current.headerBtnDesc.btnFontStyle.font = -1;
    current.headerBtnDesc.btnFontStyle.size = -1;
    current.headerBtnDesc.minimumWidth = 0xFFFF;
    ASSERT_EQ(ConvertListViewColumnDesc(&current, converted, &obsolete), noErr);
    EXPECT_FALSE(obsolete) << "a real initial order never reads as the reserved words";
    EXPECT_EQ(converted.headerBtnDesc.minimumWidth, 0xFFFF);
    // Only the version changed since the successful conversion above, so the refusal is due to it.
    current.headerBtnDesc.version = 1;
    EXPECT_EQ(ConvertListViewColumnDesc(&current, converted, &obsolete), paramErr);
}

TEST_F(ListViewTest, AlternatingRowsAreStripedBeyondTheColumns)
{
    AddNames(3);
    UInt16 height = 0;
    GetDataBrowserTableViewRowHeight(fBrowser, &height);
    const Rect content = List().ContentBounds();
    const Rect first = List().RowBounds(0, content, List().GetScrollPosition());
    PxViewRef view = reinterpret_cast<PxViewRef>(fBrowser);
    // The point lies 5 pixels in from the content's right side, beyond the only column, and
    // halfway down a row. For rows 20 high that begin at 30, row 1 gives 30 + 20 + 10 = 60. Rows
    // 0, 1 and 2 thus give the background without any text.
    const auto pixelOfRow = [&](UInt32 inRow) {
        PxPoint point { float(content.right - 5), float(first.top + inRow * height + height / 2) };
        // Converts from the browser's view to the window, for which the null view stands. The
        // window's place on the screen still has to be added for the pixel to be read.
        PxViewConvertPoint(&point, view, nullptr);
        return Desk::Pixel(DwPoint { kContent.left + point.x, kContent.top + point.y });
    };
    fDesk.Run();
    // Read before the stripes are turned on. It shows that a later difference between rows 0 and 1
    // comes from the attribute.
    EXPECT_EQ(pixelOfRow(0), pixelOfRow(1)) << "plain rows share the background";
    ASSERT_EQ(DataBrowserChangeAttributes(fBrowser, kBrowserAttributeAlternatesRowColors, 0), noErr);
    PxViewSetNeedsDisplay(view, true);
    fDesk.Run();
    EXPECT_NE(pixelOfRow(0), pixelOfRow(1));
    // Rows two apart must have the same colour; two different colours alone would not show that
    // the stripes alternate.
    EXPECT_EQ(pixelOfRow(0), pixelOfRow(2));
}

TEST_F(ListViewTest, AFilledSelectedRowIsFilledPastTheLastColumnAsItsStripeIs)
{
    AddNames(3);
    ASSERT_EQ(SetDataBrowserTableViewHiliteStyle(fBrowser, kBrowserHiliteFilledRows), noErr);
    // Goes by row and not by item, since the pixels are read by row. The assignment replaces the
    // selection, so one row is selected at a time.
    const auto selectRow = [&](DataBrowserTableViewRowIndex inRow) {
        DataBrowserItemID item = 0;
        ASSERT_EQ(GetDataBrowserTableViewItemID(fBrowser, inRow, &item), noErr);
        ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, &item, kDataBrowserItemsAssign), noErr);
    };
    selectRow(1);
    UInt16 height = 0;
    GetDataBrowserTableViewRowHeight(fBrowser, &height);
    const Rect content = List().ContentBounds();
    const Rect first = List().RowBounds(0, content, List().GetScrollPosition());
    const Rect column = List().ColBounds(0, content, List().GetScrollPosition());
    // Without space to the right of the column there would be no pixel past the columns to
    // compare. The assertion stops the test before the checks below would compare pixels of the
    // same cell.
    ASSERT_LT(column.right + 10, content.right) << "the list is wider than its column";
    // Takes a horizontal place in the view and a row, and adds the corners of window and browser
    // to reach the screen. The vertical place is the middle of the row, counted from the first
    // row's top.
    const auto pixel = [&](SInt16 inH, UInt32 inRow) {
        return Desk::Pixel(Point { SInt16(kContent.top + kBrowserBounds.top + first.top + inRow * height + height / 2),
            SInt16(kContent.left + kBrowserBounds.left + inH) });
    };
    fDesk.Run();
    // Three pixels inside the column's right edge is within the content inset, where no text is
    // drawn, so the two sample points show background only. The second one lies past the column,
    // near the content's right side.
    const SInt16 inCell = SInt16(column.right - 3);
    const SInt16 beyond = SInt16(content.right - 5);
    ASSERT_NE(pixel(inCell, 1), pixel(inCell, 0)) << "the selected cell is filled";
    EXPECT_EQ(pixel(beyond, 1), pixel(inCell, 1));
    EXPECT_EQ(pixel(beyond, 0), pixel(inCell, 0)) << "an unselected row is not";
    // The fill colour is kept, so that the next selection can be compared with the colour itself,
    // not just with "different from before".
    const UInt32 selected = pixel(beyond, 1);
    // No redraw is asked for. The change of selection must by itself mark both rows over the full
    // width of the list, or the old fill would stay visible past the column.
    selectRow(2);
    fDesk.Run();
    EXPECT_EQ(pixel(beyond, 2), selected) << "a new selection is redrawn past the columns";
    EXPECT_EQ(pixel(beyond, 1), pixel(beyond, 0)) << "and the old one cleared";

    // The other style fills within the columns alone. After the change the strip past the columns
    // must look the same for rows 1 and 2's neighbours again, which also shows that the change of
    // style caused a redraw.
    ASSERT_EQ(SetDataBrowserTableViewHiliteStyle(fBrowser, kBrowserHiliteSelectionColumn), noErr);
    fDesk.Run();
    EXPECT_EQ(pixel(beyond, 1), pixel(beyond, 0)) << "only filled rows reach past the columns";
}

namespace {

/// What the application's own command handlers heard, and whether they enable what they carry out.
struct ApplicationCommands {
    // The commands that reached the application, in order. A command that the list carried out
    // itself does not appear here.
    std::vector<UInt32> processed;
    bool enables = false;
};

// A handler for both kinds of command event. Processing is recorded and taken; a status request is
// answered by enabling the item or, when the application enables nothing, passed on as not
// handled. The last argument is the record given when the handler was installed.
OSStatus HearCommand(EventHandlerCallRef, EventRef inEvent, void* inCommands)
{
    auto& commands = *static_cast<ApplicationCommands*>(inCommands);
    PxCommand command {};
    // Copies the command out of the event. The record was zeroed before, so a missing parameter
    // would leave command 0 and no menu rather than chance values.
    GetEventParameter(inEvent, kEventParamDirectObject, typePxCommand, nullptr, sizeof(command), nullptr, &command);
    if (GetEventKind(inEvent) == kEventCommandProcess) {
        commands.processed.push_back(command.commandID);
        return noErr;
    }
    // Without an answer nobody enables the item. The test uses this to see whether the list itself
    // claimed a command that it cannot carry out.
    if (!commands.enables)
        return eventNotHandledErr;
    EnableMenuItem(command.menu.menuRef, command.menu.menuItemIndex);
    return noErr;
}

} // namespace

TEST_F(ListViewTest, AFocusedListLeavesTheEditCommandsThatItCannotCarryOutToTheApplication)
{
    AddNames(3);
    ApplicationCommands heard;
    // Both kinds are needed: one to see which commands arrive, one to take part in enabling the
    // menu items.
    const EventTypeSpec kinds[] = { { kEventClassCommand, kEventCommandProcess },
        { kEventClassCommand, kEventCommandUpdateStatus } };
    EventHandlerRef handler = nullptr;
    // Installed on the application, which hears a command after the focused control and its window
    // have let it pass. The handler keeps a pointer to the local record, so it has to be removed
    // before the test returns.
    ASSERT_EQ(InstallEventHandler(GetApplicationEventTarget(), HearCommand, 2, kinds, &heard, &handler), noErr);
    MenuRef edit = nullptr;
    ASSERT_EQ(CreateNewMenu(201, 0, &edit), noErr);
    // Select All stands last on purpose: the comparison further down leaves out the last entry of
    // the array, because the list takes that command itself.
    const UInt32 commandIDs[] = { 'undo', 'redo', kPxCommandCut, kPxCommandCopy, kPxCommandPaste, kPxCommandClear,
        'sall' };
    for (const UInt32 id : commandIDs)
        AppendMenuItemTextWithKyString(edit, KYSTR("Item"), 0, id, nullptr);
    // Commands go to the focus first. Without it the list would not be asked at all, and the test
    // would prove nothing about what it leaves alone.
    ASSERT_EQ(SetKeyboardFocus(fWindow, fBrowser, kControlFocusNextPart), noErr);
    // Plays a menu choice: finds the item that carries the command, asks for its status, then
    // processes it. The result pairs the item's enabled state with the status of the processing.
    const auto send = [&](UInt32 inID) {
        PxCommand command {};
        command.commandID = inID;
        command.attributes = kPxCommandFromMenu;
        command.menu.menuRef = edit;
        GetIndMenuItemWithCommandID(edit, inID, 1, nullptr, &command.menu.menuItemIndex);
        UpdatePxCommandStatus(&command, 0);
        // The two values are computed in the order in which they stand between the braces, so the
        // enabled state is read before the command is carried out.
        return std::pair { IsMenuItemEnabled(edit, command.menu.menuItemIndex), ProcessPxCommand(&command) };
    };

    for (const bool enables : { false, true }) {
        // Assigned in place, because the installed handler holds this object's address. It also
        // empties the list of processed commands for the next round.
        heard = { {}, enables };
        for (const UInt32 id : commandIDs) {
            if (id == 'sall')
                continue;
            const auto [enabled, status] = send(id);
            EXPECT_EQ(enabled, enables) << "nobody carries it out unless the application does";
            EXPECT_EQ(status, noErr);
        }
        // All six commands other than Select All arrived, in the order sent, in both rounds.
        // Whether an item is enabled does not influence processing here.
        EXPECT_EQ(heard.processed, std::vector<UInt32>(std::begin(commandIDs), std::end(commandIDs) - 1));
    }

    // Select All is the list's own while it may select every row; under the one-item flag the application has it.
    heard = {};
    // The list enables the item and carries it out, so the application hears nothing although its
    // handler is still installed. Under the one-item flag below, the same command passes the list
    // and is recorded.
    EXPECT_EQ(send('sall'), std::pair(Boolean { true }, OSStatus { noErr }));
    EXPECT_TRUE(heard.processed.empty());
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, 3));
    ASSERT_EQ(SetDataBrowserSelectionFlags(fBrowser, kBrowserSelectOnlyOne), noErr);
    EXPECT_EQ(send('sall'), std::pair(Boolean { false }, OSStatus { noErr }));
    EXPECT_EQ(heard.processed, std::vector<UInt32> { 'sall' });
    RemoveEventHandler(handler);
    ReleaseMenu(edit);
}

namespace {

// Makes items 1 and 10 containers and hands every other question to AnswerName. Item 10 is itself
// a child of 1, which gives a tree two levels deep beneath the top.
OSStatus AnswerTree(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean inSet)
{
    if (inProperty == kItemIsContainerProperty && !inSet)
        return SetDataBrowserItemDataBooleanValue(ioData, inItem == 1 || inItem == 10);
    return AnswerName(inBrowser, inItem, inProperty, ioData, inSet);
}

// Children are made from the parent's ID: 1 gets 10 and 11, and 10 gets 100 and 101. They are
// added when the container has opened, so a container that was closed and is opened again is
// filled again.
void AddChildrenWhenOpened(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void*)
{
    // Every notice comes through here, including those for the children added below. Ignoring all
    // but the opening keeps the procedure from adding items in answer to its own additions.
    if (inMessage != kContainerOpenedNotification)
        return;
    const DataBrowserItemID children[] = { inItem * 10, inItem * 10 + 1 };
    AddDataBrowserItems(inBrowser, inItem, 2, children, 0);
}

/// Items 1 and 10 are containers, and an opened container gets two children.
void UseTree(ControlRef inBrowser)
{
    // IDs go up to 101 once both containers are open, and PutName needs a name for each. All names
    // are equal, so rows differ in their place and triangle but not in their text.
    gNames.assign(200, "item");
    EXPECT_EQ(UseClient(inBrowser, &AnswerTree, &AddChildrenWhenOpened), noErr);
}

} // namespace

TEST_F(ListViewTest, CommandBracketsAreNoArrowsInAList)
{
    UseTree(fBrowser);
    ASSERT_EQ(SetDataBrowserListViewDisclosureColumn(fBrowser, kNameColumn, false), noErr);
    // A list that types into its names takes the typed text as the column view does.
    ASSERT_EQ(SetDataBrowserPropertyFlags(fBrowser, kNameColumn, kListViewTypeSelectColumn), noErr);
    AddNames(3);
    // Opening goes through the client's notification procedure, which adds 10 and 11. The
    // container is then selected and the browser focused, so that the keys below act on it.
    ASSERT_EQ(OpenDataBrowserContainer(fBrowser, 1), noErr);
    const DataBrowserItemID container = 1;
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, &container, kDataBrowserItemsAssign), noErr);
    ASSERT_EQ(SetKeyboardFocus(fWindow, fBrowser, kControlFocusNextPart), noErr);
    fDesk.Run();
    // Reads the open state from the item's state bits rather than from the number of rows, so the
    // answer does not depend on what the container holds.
    const auto isOpen = [&] {
        DataBrowserItemState state = 0;
        EXPECT_EQ(GetDataBrowserItemState(fBrowser, container, &state), noErr);
        return (state & kBrowserItemIsDisclosed) != 0;
    };
    // Elsewhere in a browser command-[ can stand for moving to the parent. In a list it is treated
    // as typing, and the plain left arrow afterwards shows that closing by key does work.
    fDesk.Key(kVirtualKeyLeftBracket, kDwSFlagCommand).Run();
    EXPECT_TRUE(isOpen()) << "command-[ is typed as it is";
    fDesk.Key(kVirtualKeyLeftArrow).Run();
    EXPECT_FALSE(isOpen()) << "the left arrow closes the selected container";
}

TEST_F(ListViewTest, AMissingContainerAndATargetThatIsNoContainerAreReportedWithTheirIDs)
{
    UseTree(fBrowser);
    AddNames(3);
    // Item 10 exists only once container 1 is open, which it is not here. For the list it is a
    // container that it does not know, though the client would call it one.
    const DataBrowserItemID closed = 10;
    // The three calls differ in their status: removing from a missing container succeeds, updating
    // in it fails, and targeting a plain item succeeds. All three must leave a report that names
    // the ID.
    const struct {
        const char* call;
        std::function<OSStatus()> run;
        OSStatus status;
        const char* message;
    } cases[] = {
        { "remove", [&] { return RemoveDataBrowserItems(fBrowser, closed, 0, nullptr, 0); }, noErr,
            "errDataBrowserItemNotFound: 10" },
        { "update", [&] { return UpdateDataBrowserItems(fBrowser, closed, 0, nullptr, 0, 0); },
            errDataBrowserItemNotFound, "errDataBrowserItemNotFound: 10" },
        { "target", [&] { return SetDataBrowserTarget(fBrowser, 2); }, noErr, "Targeting non-container: 2" },
    };
    for (const auto& c : cases) {
        const ReportLog reports;
        EXPECT_EQ(c.run(), c.status) << c.call;
        const auto& log = reports.Reports();
        // Asks for any matching report, not for exactly one, since a call may report more than the
        // line looked for.
        EXPECT_TRUE(std::ranges::any_of(log, [&](const ReportLog::Report& inReport) {
            return inReport.text == c.message || inReport.message == c.message;
        })) << c.call;
    }
}

TEST_F(ListViewTest, AddingToAnItemThatDoesNotOpenIsRefusedAndTheMissingContainerIsReported)
{
    UseTree(fBrowser);
    AddNames(3);
    const BrowserItemID child = 20;
    const ReportLog reports;
    // Goes to the list's data directly, beneath the public call, with a default sorter. The client
    // says that item 2 is no container, so it does not open, and the child must not appear as a
    // row.
    EXPECT_EQ(List().ListData().AddItems(2, 1, &child, IDataSorter()), errDataBrowserPropertyNotSupported);
    EXPECT_TRUE(std::ranges::any_of(reports.Reports(), [](const ReportLog::Report& inReport) {
        return inReport.text == "errDataBrowserItemNotFound: 2" || inReport.message == "errDataBrowserItemNotFound: 2";
    }));
    EXPECT_EQ(List().GetNumRows(), 3u);
}

TEST_F(ListViewTest, TheBrowsersContainerCallsReportAnItemThatIsNoContainerAsTheCheckReads)
{
    UseTree(fBrowser);
    AddNames(3);
    TBrowser& browser = *TBrowser::FromControl(fBrowser);
    const BrowserItemID plain = 2;
    // Each entry calls the browser with item 2, a plain item. All six must report the same check,
    // which shows that each of them tests its container itself and does not rely on the caller.
    const struct {
        const char* call;
        std::function<void()> run;
    } cases[] = {
        { "open", [&] { browser.Open(plain); } },
        { "close", [&] { browser.Close(plain); } },
        { "count", [&] { browser.NumItems(plain, kBrowserItemAnyState, false); } },
        { "sort", [&] { browser.SortItems(plain, false); } },
        { "walk", [&] { browser.ForEachItem(plain, kBrowserItemAnyState, nullptr, nullptr, false); } },
        { "gather",
            [&] {
                // The caller supplies the handle and has to dispose of it. For an item without
                // children the call succeeds and leaves it empty.
                Handle items = NewHandle(0);
                EXPECT_EQ(GetDataBrowserItems(fBrowser, plain, false, kBrowserItemAnyState, items), noErr);
                EXPECT_EQ(GetHandleSize(items), 0);
                DisposeHandle(items);
            } },
    };
    for (const auto& c : cases) {
        const ReportLog reports;
        c.run();
        EXPECT_TRUE(std::ranges::any_of(reports.Reports(), [](const ReportLog::Report& inReport) {
            return inReport.text == "Plexa: ItemIsContainer(container)";
        })) << c.call;
    }
}

TEST_F(ListViewTest, OpenContainersShowTheirItemsDirectlyBelowThemAndCloseAgain)
{
    UseTree(fBrowser);
    AddNames(3);
    // Reads the items from the top row down, so that expected values can be written as the list
    // looks. The row count is asked again each round and follows the containers that are open.
    const auto rows = [&] {
        std::vector<DataBrowserItemID> items;
        for (UInt32 row = 0; row < List().GetNumRows(); ++row) {
            DataBrowserItemID item = 0;
            GetDataBrowserTableViewItemID(fBrowser, row, &item);
            items.push_back(item);
        }
        return items;
    };
    ASSERT_EQ(OpenDataBrowserContainer(fBrowser, 1), noErr);
    // The children come right below their container and before its next sibling: 10 and 11 after
    // 1, then 2 and 3. Opening 10 puts 100 and 101 between 10 and 11 in the same way.
    EXPECT_EQ(rows(), (std::vector<DataBrowserItemID> { 1, 10, 11, 2, 3 }));
    ASSERT_EQ(OpenDataBrowserContainer(fBrowser, 10), noErr);
    EXPECT_EQ(rows(), (std::vector<DataBrowserItemID> { 1, 10, 100, 101, 11, 2, 3 }));
    // Row 2 holds item 100, whose parent is 10 and grandparent 1. Depth counts from 0 at the top,
    // so it is 2.
    EXPECT_EQ(List().ListData().RowDepth(2), 2);
    EXPECT_EQ(List().ListData().ParentID(2), 10u);
    DataBrowserTableViewRowIndex row = 0;
    EXPECT_EQ(GetDataBrowserTableViewItemRow(fBrowser, 11, &row), noErr);
    EXPECT_EQ(row, 4u);
    // Container 10 is still open when its parent is closed. The rows of the whole subtree have to
    // go, not just the direct children, so item 3 returns from row 6 to row 2.
    ASSERT_EQ(CloseDataBrowserContainer(fBrowser, 1), noErr);
    EXPECT_EQ(rows(), (std::vector<DataBrowserItemID> { 1, 2, 3 }));
    EXPECT_EQ(GetDataBrowserTableViewItemRow(fBrowser, 3, &row), noErr);
    EXPECT_EQ(row, 2u);
}

TEST_F(ListViewTest, EveryArrowThatChangesTheSelectionTellsTheClient)
{
    ASSERT_EQ(UseClient(fBrowser, &AnswerName, &RecordNotice), noErr);
    AddNames(3);
    // The modifier bit of the option key, with which an up or down arrow goes to the first or last
    // row.
    constexpr EventModifiers kOption = 0x0800;
    // With nothing selected, down starts at the first row and up at the last. From item 2 of
    // three, option with an arrow reaches 1 or 3, and a plain down arrow from 1 goes to 2.
    const struct {
        DataBrowserItemID selected;
        SInt16 arrow;
        EventModifiers modifiers;
        DataBrowserItemID after;
    } cases[] = {
        { 0, kDownArrowCharCode, 0, 1 },
        { 0, kUpArrowCharCode, 0, 3 },
        { 2, kUpArrowCharCode, kOption, 1 },
        { 2, kDownArrowCharCode, kOption, 3 },
        { 1, kDownArrowCharCode, 0, 2 },
    };
    for (const auto& c : cases) {
        // A count of 0 for the case without a selection; the pointer is still given, since a null
        // one would stand for all items.
        ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, c.selected != 0 ? 1 : 0, &c.selected, kDataBrowserItemsAssign),
            noErr);
        gNotices.clear();
        HandleControlKey(fBrowser, 0, c.arrow, c.modifiers);
        EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, c.after)) << c.selected << " then " << c.arrow;
        // Selecting and deselecting send notices of their own for each item. The summary notice
        // for the whole change must come exactly once, whether one or two items changed.
        EXPECT_EQ(std::ranges::count(gNotices,
                      std::pair<DataBrowserItemID, DataBrowserItemNotification>(
                          kDataBrowserNoItem, kSelectionChangedNotification)),
            1)
            << c.selected << " then " << c.arrow << " with " << c.modifiers;
    }
}

TEST_F(ListViewTest, AnArrowWithAModifierAndNothingSelectedSelectsNothingAndAnArrowAtTheEndStaysThere)
{
    gNames.assign(100, "row");
    AddNames(100);
    // The vertical scroll position alone. Both tests that use such a helper compare it before and
    // after a key.
    const auto top = [this] {
        UInt32 scrolledTop = 0, left = 0;
        GetDataBrowserScrollPosition(fBrowser, &scrolledTop, &left);
        return scrolledTop;
    };
    const auto selectedCount = [this] {
        UInt32 count = 0;
        GetDataBrowserItemCount(fBrowser, kDataBrowserNoItem, kBrowserItemIsSelected, false, &count);
        return count;
    };
    // With command, shift or option held, an arrow has nothing to extend or jump from. It is taken
    // by the list all the same, as the returned part shows, but selects no row, unlike the plain
    // arrow.
    for (const EventModifiers modifiers : { cmdKey, shiftKey, optionKey }) {
        for (const SInt16 arrow : { kUpArrowCharCode, kDownArrowCharCode }) {
            EXPECT_EQ(HandleControlKey(fBrowser, 0, arrow, modifiers), kBrowserViewContentHitPart);
            EXPECT_EQ(selectedCount(), 0u) << arrow << " with " << modifiers;
        }
    }
    const struct {
        DataBrowserItemID selected;
        SInt16 arrow;
        UInt32 scrolledTop;
    } ends[] = { { 1, kUpArrowCharCode, 0 }, { 100, kDownArrowCharCode, 0 } };
    // Learns the lowest scroll position by pressing End instead of working it out from row and
    // view heights. It is computed once, before the cases, and stays valid because no rows are
    // added.
    const UInt32 bottom = [&] {
        HandleControlKey(fBrowser, 0, kEndCharCode, 0);
        return top();
    }();
    for (const auto& end : ends) {
        ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, &end.selected, kDataBrowserItemsAssign), noErr);
        // Scrolled away from the row first, so that the arrow has to bring it back.
        HandleControlKey(fBrowser, 0, end.selected == 1 ? kEndCharCode : kHomeCharCode, 0);
        // The selected row is already the first or last, so the arrow cannot move the selection.
        // It must still bring the row back into view, from the opposite end to which the list was
        // scrolled just before.
        HandleControlKey(fBrowser, 0, end.arrow, 0);
        EXPECT_EQ(selectedCount(), 1u);
        EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, end.selected));
        EXPECT_EQ(top(), end.selected == 1 ? 0u : bottom) << "the row at the end is brought into view";
    }
}

TEST_F(ListViewTest, RevealingAnItemScrollsToItAndSelectsItUnlessToldNotTo)
{
    gNames.assign(100, "row");
    AddNames(100);
    UInt16 rowHeight = 0;
    ASSERT_EQ(GetDataBrowserTableViewRowHeight(fBrowser, &rowHeight), noErr);
    const Rect content = List().ContentBounds();
    const UInt32 height = UInt32(content.bottom - content.top);
    // Item 50 is row 49, so its top is 49 row heights down. With rows 20 high and a content 170
    // high, for instance, the row spans 980 to 1000.
    const UInt32 row49Top = 49u * rowHeight;
    // To bring the row's bottom to the view's, the scroll position is row bottom less view height:
    // 1000 - 170 = 830 with the numbers above. Centred, the two middles coincide: 980 + 10 - 85 =
    // 905. A refused call must leave the position at 0.
    const struct {
        const char* what;
        DataBrowserItemID item;
        DataBrowserPropertyID property;
        DataBrowserRevealOptions options;
        OSStatus status;
        bool selected;
        UInt32 scrolledTop;
    } cases[] = {
        { "a row below the view comes up to its bottom edge", 50, 0, kBrowserRevealAndSelect, noErr, true,
            row49Top + rowHeight - height },
        { "without selecting, only the scroll changes", 50, 0, kBrowserRevealWithoutSelecting, noErr, false,
            row49Top + rowHeight - height },
        { "centred, the row's middle comes to the view's", 50, 0, kBrowserRevealCentred, noErr, true,
            row49Top + rowHeight / 2 - height / 2 },
        { "with its column, the row is selected all the same", 50, kNameColumn, kBrowserRevealAndSelect, noErr, true,
            row49Top + rowHeight - height },
        { "an item without a row is refused", 500, 0, kBrowserRevealAndSelect, errDataBrowserItemNotFound, false, 0 },
        { "a property that is no column is refused", 50, 'none', kBrowserRevealAndSelect,
            errDataBrowserPropertyNotFound, false, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with nothing selected and the list scrolled to its top. The position
        // after the call is then due to that call alone, and a row that was in view already would
        // not hide a missing scroll.
        const DataBrowserItemID none[] = { 0 };
        SetDataBrowserSelectedItems(fBrowser, 0, none, kDataBrowserItemsAssign);
        ASSERT_EQ(SetDataBrowserScrollPosition(fBrowser, 0, 0), noErr);
        EXPECT_EQ(RevealDataBrowserItem(fBrowser, c.item, c.property, c.options), c.status);
        // Item 50 is checked in every case, also where another item or an unknown column was asked
        // for. There it shows that a refused call did not select anything on its way.
        EXPECT_EQ(IsDataBrowserItemSelected(fBrowser, 50), c.selected);
        UInt32 top = 0, left = 0;
        GetDataBrowserScrollPosition(fBrowser, &top, &left);
        EXPECT_EQ(top, c.scrolledTop);
    }
}

TEST_F(ListViewTest, HomeEndAndThePageKeysScrollAndLeaveTheSelectionAndTheClientAlone)
{
    gNames.assign(100, "row");
    AddNames(100);
    // Recording starts after the rows were added, and the notices are cleared once more after item
    // 5 is selected. The empty list of notices at the end then speaks for the scrolling keys
    // alone.
    ASSERT_EQ(UseClient(fBrowser, &AnswerName, &RecordNotice), noErr);
    const DataBrowserItemID picked = 5;
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, &picked, kDataBrowserItemsAssign), noErr);
    UInt16 rowHeight = 0;
    ASSERT_EQ(GetDataBrowserTableViewRowHeight(fBrowser, &rowHeight), noErr);
    const auto top = [this] {
        UInt32 scrolledTop = 0, left = 0;
        GetDataBrowserScrollPosition(fBrowser, &scrolledTop, &left);
        return scrolledTop;
    };
    gNotices.clear();
    HandleControlKey(fBrowser, 0, kPageDownCharCode, 0);
    // One page is taken as the unit for the checks that follow: down twice gives two pages, up
    // once gives one. The 100 rows are long enough that End lies further than two pages, so no
    // step is cut short.
    const UInt32 page = top();
    EXPECT_GT(page, 4u * rowHeight) << "a page is the content's height";
    HandleControlKey(fBrowser, 0, kPageDownCharCode, 0);
    EXPECT_EQ(top(), 2 * page);
    HandleControlKey(fBrowser, 0, kPageUpCharCode, 0);
    EXPECT_EQ(top(), page);
    HandleControlKey(fBrowser, 0, kEndCharCode, 0);
    const UInt32 end = top();
    EXPECT_GT(end, 2 * page);
    HandleControlKey(fBrowser, 0, kPageDownCharCode, 0);
    // A page further is cut to the end, so the position stays and does not run past the last row.
    EXPECT_EQ(top(), end) << "the last row is already in view";
    HandleControlKey(fBrowser, 0, kHomeCharCode, 0);
    EXPECT_EQ(top(), 0u);
    UInt32 selected = 0;
    GetDataBrowserItemCount(fBrowser, kDataBrowserNoItem, kBrowserItemIsSelected, false, &selected);
    EXPECT_EQ(selected, 1u);
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, picked));
    // Scrolling is not a change of selection or of user state: no notice of any kind is sent, and
    // item 5 stays selected although it went out of view.
    EXPECT_EQ(gNotices, std::vector<Notice> {});
}

TEST_F(ListViewTest, AClientHearsOfEachItemAddedAndRemovedOnceItHasANotificationProcedure)
{
    gNotices.clear();
    AddNames(3);
    ASSERT_EQ(UseClient(fBrowser, &AnswerName, &RecordNotice), noErr);
    // Given in the order 5, 4, which is also the order of the rows after 1, 2, 3 and the order in
    // which the additions are told.
    const DataBrowserItemID more[] = { 5, 4 };
    ASSERT_EQ(AddDataBrowserItems(fBrowser, kDataBrowserRootContainer, 2, more, 0), noErr);
    const DataBrowserItemID selected = 2;
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, &selected, kDataBrowserItemsAssign), noErr);
    // Empties the list at one stroke. The items go from the last row to the first: 4, 5, 3, 2, 1.
    // Item 2 is selected and is therefore told as deselected right before it is told as removed.
    ASSERT_EQ(RemoveDataBrowserItems(fBrowser, kDataBrowserRootContainer, 0, nullptr, 0), noErr);
    std::vector<Notice> items;
    // Leaves three kinds of notices and drops the rest, such as the summary of a changed
    // selection. The expected list then speaks of single items only and keeps their order.
    std::ranges::copy_if(gNotices, std::back_inserter(items), [](const Notice& inNotice) {
        return inNotice.second == kItemAddedNotification || inNotice.second == kItemRemovedNotification
            || inNotice.second == kItemDeselectedNotification;
    });
    const std::vector<Notice> expected { { 5, kItemAddedNotification }, { 4, kItemAddedNotification },
        { 4, kItemRemovedNotification }, { 5, kItemRemovedNotification }, { 3, kItemRemovedNotification },
        { 2, kItemDeselectedNotification }, { 2, kItemRemovedNotification }, { 1, kItemRemovedNotification } };
    EXPECT_EQ(items, expected) << "the items added before the procedure was given are not told of";
}

namespace {

/// Records every notification and fills a container as it opens.
void RecordAndFill(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void* inData)
{
    // Recorded first and filled second. The notice for the container thus precedes those for its
    // children in gNotices, as the adding calls this procedure again.
    RecordNotice(inBrowser, inItem, inMessage, inData);
    AddChildrenWhenOpened(inBrowser, inItem, inMessage, inData);
}

// Answers whether the first item goes before the second, by ID and whatever the property. Strictly
// less is needed, since an item must not go before itself.
Boolean CompareIDs(ControlRef, DataBrowserItemID inOne, DataBrowserItemID inTwo, DataBrowserPropertyID)
{
    return inOne < inTwo;
}

/// The tree of UseTree with 1 and 10 open, every notification recorded and the items compared by their IDs.
void OpenTree(ControlRef inBrowser)
{
    UseTree(inBrowser);
    // UseTree has just installed a client without a recorder or comparison; this call replaces it.
    // The names that UseTree assigned stay in use.
    EXPECT_EQ(UseClient(inBrowser, &AnswerTree, &RecordAndFill, &CompareIDs), noErr);
    EXPECT_EQ(AddDataBrowserItems(inBrowser, kDataBrowserRootContainer, 3, nullptr, 0), noErr);
    // Container 1 has to be opened before 10, because 10 is added by the opening of 1. The notices
    // of all this are cleared at the end, so callers start with an empty record.
    EXPECT_EQ(OpenDataBrowserContainer(inBrowser, 1), noErr);
    EXPECT_EQ(OpenDataBrowserContainer(inBrowser, 10), noErr);
    gNotices.clear();
}

std::vector<DataBrowserItemID> ShownItems(ControlRef inBrowser)
{
    std::vector<DataBrowserItemID> items;
    UInt32 count = 0;
    // The recursive count includes the items of open containers, which matches the number of rows
    // in a list. The items are then read through the public table calls, so the function needs a
    // browser that shows a list view.
    EXPECT_EQ(GetDataBrowserItemCount(inBrowser, kDataBrowserRootContainer, kBrowserItemAnyState, true, &count), noErr);
    for (UInt32 row = 0; row < count; ++row) {
        DataBrowserItemID item = 0;
        EXPECT_EQ(GetDataBrowserTableViewItemID(inBrowser, row, &item), noErr);
        items.push_back(item);
    }
    return items;
}

} // namespace

TEST_F(ListViewTest, TheHeaderAndTheMetricsStartFromTheirDefaults)
{
    SInt32 themeHeight = 0;
    // The header's height is compared with the theme's own metric, so the test holds for whatever
    // height the theme uses.
    ASSERT_EQ(GetThemeMetric(kThemeMetricListHeaderHeight, &themeHeight), noErr);
    UInt16 height = 0;
    ASSERT_EQ(GetDataBrowserListViewHeaderBtnHeight(fBrowser, &height), noErr);
    EXPECT_EQ(height, themeHeight);
    const struct {
        DataBrowserMetric metric;
        Float32 value;
    } defaults[] = { { kBrowserMetricContentInset, 12 }, { kBrowserMetricPerDepthGap, 24 } };
    for (const auto& metric : defaults) {
        // Starts as false and has to come back true: the value must be right and also marked as
        // the default. A metric set explicitly to 12 would have the same value but not the mark.
        Boolean usingDefault = false;
        Float32 value = 0;
        ASSERT_EQ(DataBrowserGetMetric(fBrowser, metric.metric, &usingDefault, &value), noErr);
        EXPECT_TRUE(usingDefault) << "metric " << metric.metric;
        EXPECT_EQ(value, metric.value) << "metric " << metric.metric;
    }
}

TEST_F(ListViewTest, ACellWithoutAPropertyTypeHasNoPartsAtAll)
{
    // The status for a part that the cell does not have, kept as a number under a name of the
    // test's own.
    constexpr OSStatus kNoSuchPart = -4973;
    AddNames(3);
    // Columns count from 0, so the number of columns is the first index past the last one. The
    // cell has a valid row but no column, hence no property type that could have parts.
    const TTableCell past(&List(), List().ContentBounds(), Cell32(0, List().GetNumColumns()));
    // Tries part 0, the disclosure triangle and the text part. All must be refused alike,
    // including part 0, which might otherwise be taken to mean the whole cell.
    for (const DataBrowserPropertyPart part : { DataBrowserPropertyPart(0),
             DataBrowserPropertyPart(kBrowserDisclosurePart), DataBrowserPropertyPart(kDataBrowserTextType) }) {
        Rect bounds {};
        EXPECT_EQ(List().CalcBounds(past, bounds, part, false), kNoSuchPart) << part;
    }
}

// Switches from list to column view and back and studies the notices: containers that close,
// whether the target changes, and what is told last. Each switch is preceded by a selection,
// because only a lost selection gives the selection notice something to tell.
TEST_F(ListViewTest, SwitchingTheViewStyleClosesTheOldContainersAndTellsATargetChangeBeforeTheSelection)
{
    // Counts notices of one kind for whatever item, by looking at the second half of each pair.
    const auto count = [](DataBrowserItemNotification inMessage) {
        return std::ranges::count(gNotices, inMessage, &Notice::second);
    };
    OpenTree(fBrowser);
    // Asking for the style already in use is refused, and it must not rebuild the view: rebuilding
    // would close the containers, and the seven rows would shrink to three.
    EXPECT_EQ(SetDataBrowserViewStyle(fBrowser, kDataBrowserListView), paramErr);
    EXPECT_EQ(ShownItems(fBrowser), (std::vector<DataBrowserItemID> { 1, 10, 100, 101, 11, 2, 3 }))
        << "the same style keeps the open containers";

    const DataBrowserItemID inList = 11;
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, &inList, kDataBrowserItemsAssign), noErr);
    gNotices.clear();
    ASSERT_EQ(SetDataBrowserViewStyle(fBrowser, kDataBrowserColumnView), noErr);
    // Both open containers have to be told as closing and as closed, the inner one too. Only their
    // presence is checked, not the order between them.
    for (const DataBrowserItemID container : { DataBrowserItemID(1), DataBrowserItemID(10) }) {
        EXPECT_NE(std::ranges::find(gNotices, Notice(container, kContainerClosingNotification)), gNotices.end());
        EXPECT_NE(std::ranges::find(gNotices, Notice(container, kContainerClosedNotification)), gNotices.end());
    }
    EXPECT_EQ(count(kSelectionChangedNotification), 1);
    EXPECT_EQ(gNotices.back().second, kSelectionChangedNotification);
    EXPECT_EQ(count(kTargetChangedNotification), 0) << "the column view takes the list's target";

    // A leaf as the column view's target is one that the list cannot take: the list's target is its container.
    ASSERT_EQ(SetDataBrowserTarget(fBrowser, 100), noErr);
    // Item 100 was filled with 1000 and 1001 when it was made the target, by the rule of ten times
    // the parent. Selecting 1000 gives the switch back to the list a selection to lose.
    const DataBrowserItemID inColumn = 1000;
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, &inColumn, kDataBrowserItemsAssign), noErr);
    gNotices.clear();
    ASSERT_EQ(SetDataBrowserViewStyle(fBrowser, kDataBrowserListView), noErr);
    // The two searches give positions in the record. Both must exist before they can be compared,
    // so the assertions come first; the smaller position is the earlier notice.
    const auto targetChanged = std::ranges::find(gNotices, kTargetChangedNotification, &Notice::second);
    const auto selectionChanged = std::ranges::find(gNotices, kSelectionChangedNotification, &Notice::second);
    ASSERT_NE(targetChanged, gNotices.end());
    ASSERT_NE(selectionChanged, gNotices.end());
    EXPECT_LT(targetChanged, selectionChanged) << "the target change comes first";
    EXPECT_EQ(count(kTargetChangedNotification), 1);
    EXPECT_EQ(count(kSelectionChangedNotification), 1);
    DataBrowserItemID target = 100;
    ASSERT_EQ(GetDataBrowserTarget(fBrowser, &target), noErr);
    // The variable started with 100, the column view's target. The list ends with "no item", its
    // root, since 100 was not a container for it.
    EXPECT_EQ(target, kDataBrowserNoItem);
}

TEST_F(ListViewTest, EachDepthIsIndentedByTheDepthGapAndClosingDeselectsWithOneNotice)
{
    OpenTree(fBrowser);
    ASSERT_EQ(SetDataBrowserListViewDisclosureColumn(fBrowser, kNameColumn, false), noErr);
    // The left side of an item's triangle part. It is used for differences only, so the column's
    // own inset cancels out. Items 100 and 2 have no triangle drawn, yet the part still has a
    // place.
    const auto triangleLeft = [&](DataBrowserItemID inItem) {
        Rect bounds {};
        EXPECT_EQ(GetDataBrowserItemPartBounds(fBrowser, inItem, kNameColumn, kBrowserDisclosurePart, &bounds), noErr);
        return bounds.left;
    };
    // Item 10 is at depth 1 and item 1 at depth 0: one gap of 24. Item 100 at depth 2 against item
    // 2 at depth 0 gives two gaps, 48.
    EXPECT_EQ(triangleLeft(10) - triangleLeft(1), 24) << "one level down";
    EXPECT_EQ(triangleLeft(100) - triangleLeft(2), 48) << "two levels down";

    // Two of the three lie inside container 1, at different depths; item 2 is outside. Closing
    // must deselect the first two in one go with a single notice, and leave item 2 selected.
    const DataBrowserItemID inside[] = { 11, 100, 2 };
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 3, inside, kDataBrowserItemsAssign), noErr);
    gNotices.clear();
    ASSERT_EQ(CloseDataBrowserContainer(fBrowser, 1), noErr);
    EXPECT_EQ(std::ranges::count(gNotices, kSelectionChangedNotification,
                  &std::pair<DataBrowserItemID, DataBrowserItemNotification>::second),
        1);
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, 2));
    EXPECT_FALSE(IsDataBrowserItemSelected(fBrowser, 11));

    // A null list empties the container, and the removal of its own subtree is all that was asked.
    ASSERT_EQ(OpenDataBrowserContainer(fBrowser, 1), noErr);
    ASSERT_EQ(OpenDataBrowserContainer(fBrowser, 10), noErr);
    // The count is 0 and the list null, so all of container 1's items go, with those inside 10.
    // The top level has to survive, because the call names container 1 and not the root.
    EXPECT_EQ(RemoveDataBrowserItems(fBrowser, 1, 0, nullptr, 0), noErr);
    EXPECT_EQ(ShownItems(fBrowser), (std::vector<DataBrowserItemID> { 1, 2, 3 }));
}

namespace {

OSStatus AnswerTreeWithTwo(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean inSet)
{
    // As AnswerTree, but item 2 is a container as well. The test needs a second subtree next to
    // the one that is two levels deep.
    if (inProperty == kItemIsContainerProperty && !inSet)
        return SetDataBrowserItemDataBooleanValue(ioData, inItem == 1 || inItem == 2 || inItem == 10);
    return AnswerName(inBrowser, inItem, inProperty, ioData, inSet);
}

} // namespace

TEST_F(ListViewTest, TheDisclosureColumnWidensForTheDeepestOpenContainerThatHoldsItems)
{
    UseTree(fBrowser);
    ASSERT_EQ(UseClient(fBrowser, &AnswerTreeWithTwo, &AddChildrenWhenOpened, &CompareIDs), noErr);
    // A second column keeps the name column from being the last one, so a change of its width
    // comes from the disclosure allowance.
    AddColumn(kIconNameColumn, 1);
    ASSERT_EQ(SetDataBrowserListViewDisclosureColumn(fBrowser, kNameColumn, false), noErr);
    AddNames(3);
    // Item 3 is at the top level in every state of the test, and its cell is as wide as the
    // column. The width is therefore that of the whole column, whatever depth the other rows have.
    const auto width = [&] {
        Rect cell {};
        EXPECT_EQ(GetDataBrowserItemPartBounds(fBrowser, 3, kNameColumn, kBrowserWholeCellPart, &cell), noErr);
        return cell.right - cell.left;
    };
    const SInt32 flat = width();
    ASSERT_EQ(OpenDataBrowserContainer(fBrowser, 1), noErr);
    ASSERT_EQ(OpenDataBrowserContainer(fBrowser, 10), noErr);
    const SInt32 twoDeep = width();
    // Removes both children of 10 while 10 stays open. The deepest row is then 10 itself, at depth
    // 1, and the column gives back one gap of 24.
    const DataBrowserItemID gone[] = { 100, 101 };
    ASSERT_EQ(RemoveDataBrowserItems(fBrowser, 10, 2, gone, 0), noErr);
    const SInt32 oneDeep = width();
    EXPECT_EQ(twoDeep - oneDeep, 24) << "container 10 is open but empty";
    EXPECT_GT(oneDeep, flat);
    // Opening 2 adds items 20 and 21 at depth 1, no deeper than 10 and 11 already are, so the
    // width must not move.
    ASSERT_EQ(OpenDataBrowserContainer(fBrowser, 2), noErr);
    EXPECT_EQ(width(), oneDeep) << "the subtree of container 2 lies one level down";
    // A changed order makes the list lay out its tree anew. The depth is then 2, because container
    // 10 is open and its level counts even with nothing in it.
    ASSERT_EQ(SetDataBrowserSortOrder(fBrowser, kDecreasingOrder), noErr);
    EXPECT_EQ(List().ListData().TreeDepth(), 2) << "a new order lays out every open container, empty or not";
}

TEST_F(ListViewTest, AnyOrderButDecreasingIsIncreasingAndDecreasingReversesEveryContainer)
{
    OpenTree(fBrowser);
    ASSERT_EQ(SetDataBrowserSortProperty(fBrowser, kNameColumn), noErr);
    // Both orders sort siblings within their container and keep children below their parent.
    // Decreasing therefore starts 3, 2, 1, and only then come 11 and 10 with 101 and 100 beneath
    // it.
    const std::vector<DataBrowserItemID> increasing { 1, 10, 100, 101, 11, 2, 3 };
    const std::vector<DataBrowserItemID> decreasing { 3, 2, 1, 11, 10, 101, 100 };
    // The values 0 and 3 are stored as 1. Each of them follows a decreasing order, so the rows
    // have to change back, and an order that was merely left alone would be noticed.
    const struct {
        DataBrowserSortOrder set;
        DataBrowserSortOrder stored;
        const std::vector<DataBrowserItemID>& rows;
    } cases[] = { { 2, 2, decreasing }, { 0, 1, increasing }, { 2, 2, decreasing }, { 3, 1, increasing } };
    for (const auto& test : cases) {
        ASSERT_EQ(SetDataBrowserSortOrder(fBrowser, test.set), noErr);
        DataBrowserSortOrder order = 0;
        ASSERT_EQ(GetDataBrowserSortOrder(fBrowser, &order), noErr);
        EXPECT_EQ(order, test.stored) << "order " << test.set;
        EXPECT_EQ(ShownItems(fBrowser), test.rows) << "order " << test.set;
    }
}

TEST_F(ListViewTest, AColumnForTheSortPropertyBecomesTheSortColumnAndOnlyTextOrIconHeadersAreTaken)
{
    gNotices.clear();
    ASSERT_EQ(UseClient(fBrowser, &AnswerName, &RecordNotice), noErr);
    DataBrowserListViewColumnDesc column {};
    column.propertyDesc = { 'pict', kDataBrowserTextType, 0 };
    // A picture is a content type that column headers do not take. The description is refused as a
    // whole, and the column count shows that no column was left behind.
    column.headerBtnDesc.btnContentInfo.contentType = kControlContentPictHandle;
    EXPECT_EQ(AddDataBrowserListViewColumn(fBrowser, &column, 1), paramErr);
    UInt32 columns = 0;
    GetDataBrowserTableViewColumnCount(fBrowser, &columns);
    EXPECT_EQ(columns, 1u);

    // The sort property may name a column that does not exist yet. When AddColumn brings it, it
    // becomes the sort column at once, without a further call.
    ASSERT_EQ(SetDataBrowserSortProperty(fBrowser, 'size'), noErr);
    gNotices.clear();
    AddColumn('size', 1);
    EXPECT_EQ(List().SortColumn(), 1u);
    // Looks for message 1001 with item 0 among the notices of adding the column. They were cleared
    // after the sort property was set, so it stems from the addition.
    EXPECT_NE(std::ranges::find(gNotices, std::pair<DataBrowserItemID, DataBrowserItemNotification>(0, 1001)),
        gNotices.end());
    // The new column goes in at the front and pushes the others one place to the right. The sort
    // column's index has to follow from 1 to 2.
    AddColumn('date', 0);
    EXPECT_EQ(List().SortColumn(), 2u) << "the sort column stays with its column";
}

namespace {

// Large enough that work done for every row, or coordinates kept in 16 bits, shows up in the tests
// that use it.
constexpr UInt32 kManyRows = 100000;
constexpr DataBrowserPropertyID kSizeColumn = 'size';
constexpr DataBrowserPropertyID kKindColumn = 'kind';
// The largest index, past any real column, so the column is added behind the last one.
constexpr DataBrowserTableViewColumnIndex kAppendColumn = 0xFFFFFFFF;
// The modifier bits as a key event carries them, for the calls that pass keys straight to the
// view. Clicks played through the desk use the event flags of DwSEvent instead.
constexpr UInt16 kOptionKeys = 0x800;
constexpr UInt16 kShiftKeys = 0x200;

/// Names run against the item IDs, sizes with them, and kinds in short cycles; other properties have none.
std::string NumberedText(DataBrowserItemID inItem, DataBrowserPropertyID inProperty)
{
    // Item 1 is named n100000 and item 100000 n000001, so rising names mean falling IDs. Sizes are
    // padded to six digits, which makes the order of the text the order of the numbers. Kinds run
    // k1 to k6 and then k0. Sixteen bytes hold the longest of these with its end.
    char text[16] {};
    switch (inProperty) {
    case kNameColumn: std::snprintf(text, sizeof text, "n%06u", unsigned(kManyRows + 1 - inItem)); break;
    case kSizeColumn: std::snprintf(text, sizeof text, "%06u", unsigned(inItem)); break;
    case kKindColumn: std::snprintf(text, sizeof text, "k%u", unsigned(inItem % 7)); break;
    // Leaves the text empty, which AnswerNumbered takes as "no such property".
    default: break;
    }
    return text;
}

Boolean CompareNumbered(ControlRef, DataBrowserItemID inOne, DataBrowserItemID inTwo, DataBrowserPropertyID inProperty)
{
    // Kinds repeat every seven items, so many comparisons end in a tie. Falling back on the ID
    // gives every pair of different items a definite order, and the sorted rows come out the same
    // each time.
    const int order = NumberedText(inOne, inProperty).compare(NumberedText(inTwo, inProperty));
    return order < 0 || (order == 0 && inOne < inTwo);
}

// Gives text made from the item's number in place of a stored name, so lists of any length need no
// names in gNames. It does not count its calls in gDataCalls.
OSStatus AnswerNumbered(
    ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean inSet)
{
    BrowserTextData::pointer record(ioData);
    const std::string text = NumberedText(inItem, inProperty);
    // All refusals in one place: writes, records that are no text records, item 0, and properties
    // for which NumberedText has nothing.
    if (inSet || !record || inItem == 0 || text.empty())
        return errDataBrowserPropertyNotSupported;
    KyStringRef string = KyStringCreateWithCString(nullptr, text.c_str(), kKyStringEncodingUTF8);
    record->_KyStringRef(string);
    KyRelease(string);
    return noErr;
}

// Three titled columns of fixed width in place of the single plain one: name at 0 and size at 1
// can be sorted, kind at 2 cannot. Together they take 240 of the browser's 300 pixels, which
// leaves room past the last column for tests of the filler. The client sorts and records its
// notices.
class ListHeaderTest : public ListViewTest {
protected:
    void SetUp() override
    {
        gNotices.clear();
        ListViewTest::SetUp();
        // The client is exchanged before the columns, and the fixture's own name column is removed
        // so that a titled, sortable one can take its place under the same property.
        ASSERT_EQ(UseClient(fBrowser, &AnswerNumbered, &RecordNotice, &CompareNumbered), noErr);
        ASSERT_EQ(RemoveDataBrowserTableViewColumn(fBrowser, kNameColumn), noErr);
        AddTitled(kNameColumn, "Name", kListViewSortableColumn);
        AddTitled(kSizeColumn, "Size", kListViewSortableColumn);
        AddTitled(kKindColumn, "Kind", 0);
    }

    // Appends a column whose minimum and maximum are both 80, so it starts at 80 and cannot be
    // resized by the user. Order 1 is the increasing one. The title is created here and released
    // after the column has been added.
    void AddTitled(DataBrowserPropertyID inProperty, const char* inTitle, DataBrowserPropertyFlags inFlags)
    {
        DataBrowserListViewColumnDesc column {};
        column.propertyDesc = { inProperty, kDataBrowserTextType, inFlags };
        column.headerBtnDesc.minimumWidth = 80;
        column.headerBtnDesc.maximumWidth = 80;
        column.headerBtnDesc.titleString = KyStringCreateWithCString(nullptr, inTitle, kKyStringEncodingUTF8);
        column.headerBtnDesc.btnFontStyle.font = -4;
        column.headerBtnDesc.initialOrder = 1;
        ASSERT_EQ(AddDataBrowserListViewColumn(fBrowser, &column, kAppendColumn), noErr);
        KyRelease(column.headerBtnDesc.titleString);
    }

    /// A point of a column's header button on the screen, a few pixels in from its left edge.
    Desk::Spot HeaderSpot(UInt32 inColumn) const
    {
        // The casts are there because List is not a const member; nothing is changed through them.
        // The header gives the vertical place, and the column within the header row the horizontal
        // one.
        const Rect header = const_cast<ListHeaderTest*>(this)->List().Bounds(kListViewHeaderRowPart);
        const Rect column = const_cast<ListHeaderTest*>(this)->List().ColBounds(
            inColumn, header, const_cast<ListHeaderTest*>(this)->List().GetScrollPosition());
        // Four pixels in keeps clear of the resize zone at the previous column's edge, which
        // reaches one pixel past it. A press there would start a resize instead of a click on the
        // button.
        return DwPoint { float(kContent.left + kBrowserBounds.left + column.left + 4),
            float(kContent.top + kBrowserBounds.top + (header.top + header.bottom) / 2) };
    }

    /// The pixels of the right end of a column's header button, where a sort direction shows.
    std::vector<UInt32> RightEnd(UInt32 inColumn) const
    {
        // The last 20 pixels less a margin of 2 at the side, top and bottom. The margin keeps the
        // divider between two buttons out of the comparison, so two buttons without a sort
        // direction give equal pixels.
        constexpr SInt16 kEndWidth = 20;
        auto& list = const_cast<ListHeaderTest*>(this)->List();
        const Rect header = list.Bounds(kListViewHeaderRowPart);
        const Rect column = list.ColBounds(inColumn, header, list.GetScrollPosition());
        const SInt16 left = SInt16(kContent.left + kBrowserBounds.left);
        const SInt16 top = SInt16(kContent.top + kBrowserBounds.top);
        return Desk::Pixels(Rect { SInt16(top + header.top + 2), SInt16(left + column.right - kEndWidth),
            SInt16(top + header.bottom - 2), SInt16(left + column.right - 2) });
    }

    DataBrowserItemID FirstRowItem() const
    {
        // The item of row 0 tells a sorted list's direction without reading any other row.
        DataBrowserItemID item = 0;
        EXPECT_EQ(GetDataBrowserTableViewItemID(fBrowser, 0, &item), noErr);
        return item;
    }

    /// The pixels of the kind column's header title after it is given a title and a font record of these.
    std::vector<UInt32> KindTitleArea(const char* inTitle, SInt16 inFlags, SInt16 inFont)
    {
        constexpr UInt32 kKindPosition = 2;
        constexpr SInt16 kTitleWidth = 40;
        DataBrowserListViewHeaderDesc desc {};
        EXPECT_EQ(GetDataBrowserListViewHeaderDesc(fBrowser, kKindColumn, &desc), noErr);
        // The description read from the browser comes with a reference to the old title, which
        // belongs to the caller. It has to be released before the field is overwritten, or the
        // reference would be lost.
        KyRelease(desc.titleString);
        desc.titleString = KyStringCreateWithCString(nullptr, inTitle, kKyStringEncodingUTF8);
        // The font record is emptied first, so that only the flags and font passed in have a say
        // and nothing is left from the style that the column had.
        desc.btnFontStyle = ControlFontStyleRec {};
        desc.btnFontStyle.flags = inFlags;
        desc.btnFontStyle.font = inFont;
        EXPECT_EQ(SetDataBrowserListViewHeaderDesc(fBrowser, kKindColumn, &desc), noErr);
        KyRelease(desc.titleString);
        PxViewSetNeedsDisplay(reinterpret_cast<PxViewRef>(fBrowser), true);
        fDesk.Run();
        const Rect header = List().Bounds(kListViewHeaderRowPart);
        const Rect column = List().ColBounds(kKindPosition, header, List().GetScrollPosition());
        // The area starts 2 pixels inside the button and is 40 wide, half of the column. That
        // covers the start of the title and stays clear of the right end.
        const SInt16 left = SInt16(kContent.left + kBrowserBounds.left + column.left + 2);
        const SInt16 top = SInt16(kContent.top + kBrowserBounds.top);
        return Desk::Pixels(
            Rect { SInt16(top + header.top + 2), left, SInt16(top + header.bottom - 2), SInt16(left + kTitleWidth) });
    }

    bool Noticed(DataBrowserItemNotification inMessage) const
    {
        // Looks for the message with item 0, as notices about the whole list carry it. A notice of
        // the same kind for a single item would not be found.
        return std::ranges::find(gNotices, std::pair<DataBrowserItemID, DataBrowserItemNotification>(0, inMessage))
            != gNotices.end();
    }
};

} // namespace

TEST_F(ListHeaderTest, AButtonBuiltWithAnEmptyRectangleTakesItsColumnsHeaderBounds)
{
    fDesk.Run();
    TListView& list = List();
    const ExtraUncachedLayoutInfo extra { 0 };
    // The expected rectangle is worked out from the header together with its corner, the same area
    // in which the button places itself when it is given nothing.
    const Rect header = list.Bounds(kListViewHeaderAndCornerPart);
    const Rect expected = list.ColBounds(1, header, list.GetScrollPosition());
    // If the second column began at the header's left side, a button that took the whole header's
    // origin would pass by chance.
    ASSERT_GT(expected.left, header.left) << "the second column does not start at the header's left";
    // The button is a temporary that lives until the end of the statement, so taking the address
    // of its bounds for the comparison is in order.
    EXPECT_TRUE(EqualRect(&HeaderButton(list, Rect {}, 1, extra).Bounds(), &expected));

    const Rect given { 1, 2, 3, 4 };
    EXPECT_TRUE(EqualRect(&HeaderButton(list, given, 1, extra).Bounds(), &given)) << "a given rectangle stands";
}

TEST_F(ListHeaderTest, AHeaderClickSortsByItsColumnAndASecondReverses)
{
    // All the sorting below runs over 100000 rows; the clicks and the checks are the same as for a
    // few.
    AddNames(kManyRows);
    fDesk.Run();
    const Rect header = List().Bounds(kListViewHeaderRowPart);
    // A point 2 pixels inside the header row must count as header before a click there can mean
    // anything.
    EXPECT_EQ(List().HitTest(Point { SInt16(header.top + 2), SInt16(header.left + 2) }, 0), kListViewHeaderHitPart);
    fDesk.Click(HeaderSpot(0)).Run();
    DataBrowserPropertyID property = 0;
    GetDataBrowserSortProperty(fBrowser, &property);
    EXPECT_EQ(property, kNameColumn);
    EXPECT_EQ(List().SortColumn(), 0u);
    // Sorted by name in rising order, the first row is the item with the lowest name: n000001,
    // which is item 100000.
    EXPECT_EQ(FirstRowItem(), kManyRows) << "names run against the IDs";
    EXPECT_TRUE(Noticed(13));
    EXPECT_TRUE(Noticed(1001)) << "a new sort column is told to the client";
    EXPECT_FALSE(Noticed(kDataBrowserSortPropertyChangedMsg)) << "the view's own message stays with the view";

    // The same column again: the order turns to 2, decreasing, and the first row becomes item 1
    // with the name n100000.
    fDesk.Click(HeaderSpot(0)).Run();
    DataBrowserSortOrder order = 0;
    GetDataBrowserSortOrder(fBrowser, &order);
    EXPECT_EQ(order, 2) << "a click on the sort column reverses it";
    EXPECT_EQ(FirstRowItem(), 1u);

    // The reversal belonged to the name column. Size has not been sorted before and still has its
    // initial order 1, so 000001, item 1, comes first.
    fDesk.Click(HeaderSpot(1)).Run();
    GetDataBrowserSortProperty(fBrowser, &property);
    EXPECT_EQ(property, kSizeColumn);
    EXPECT_EQ(FirstRowItem(), 1u) << "another column sorts in the order it last had, increasing";
}

TEST_F(ListHeaderTest, OnlyAHeaderClickThatDidSomethingOrFellPastTheColumnsTellsTheClient)
{
    AddNames(20);
    fDesk.Run();
    ASSERT_EQ(SetDataBrowserSortProperty(fBrowser, kSizeColumn), noErr);
    // Takes a copy of the spot and lowers it by 60 pixels, off the header row, for releases
    // outside the pressed button.
    const auto below = [](Desk::Spot inSpot) {
        inSpot.where.y += 60;
        return inSpot;
    };
    Desk::Spot pastTheColumns = HeaderSpot(2);
    // The spot is 4 pixels into the kind column, which is 80 wide. Ninety further is 94, past its
    // right edge and in the empty part of the header.
    pastTheColumns.where.x += 90;
    // The order of the cases counts. The list is sorted by size until the last one, whose click
    // sorts by name; if an earlier click sorted already, its "told" would be true where false is
    // expected.
    const struct {
        const char* click;
        Desk::Spot press, release;
        bool told;
    } cases[] = {
        { "an unsortable, unmovable column", HeaderSpot(2), HeaderSpot(2), false },
        { "a sortable column released outside", HeaderSpot(0), below(HeaderSpot(0)), false },
        { "past the last column", pastTheColumns, pastTheColumns, true },
        { "a sortable column released inside", HeaderSpot(0), HeaderSpot(0), true },
    };
    for (const auto& test : cases) {
        gNotices.clear();
        // Press, move and release are played separately, so that a release can happen away from
        // the press. For equal spots this is an ordinary click.
        fDesk.Press(test.press).MoveTo(test.release).Release().Run();
        EXPECT_EQ(Noticed(kUserStateChangedNotification), test.told) << test.click;
    }
    DataBrowserPropertyID property = 0;
    GetDataBrowserSortProperty(fBrowser, &property);
    EXPECT_EQ(property, kNameColumn) << "only the last click sorted";
}

TEST_F(ListHeaderTest, TheSortColumnsButtonIsDrawnOnAndTitlesAreKept)
{
    ASSERT_EQ(SetDataBrowserSortProperty(fBrowser, kSizeColumn), noErr);
    fDesk.Run();
    // The kind column, which is not sorted, is the reference for a plain button's end. The size
    // column's must differ from it and the name column's must not.
    EXPECT_NE(RightEnd(1), RightEnd(2)) << "the sort column's button shows its direction";
    EXPECT_EQ(RightEnd(0), RightEnd(2));

    // Turns the title into a string that can be compared; a button without a title gives an empty
    // one. The title is not released here.
    const auto title = [&](UInt32 inColumn) {
        KyStringRef string = List().GetOutlineHeaderButtonTitle(inColumn);
        char text[16] {};
        if (string != nullptr)
            KyStringGetCString(string, text, sizeof text, kKyStringEncodingUTF8);
        return std::string(text);
    };
    EXPECT_EQ(title(1), "Size");
    // A description with widths but neither title nor icon. Giving it to column 2 takes away the
    // content that the button had, and asking for its title then gives null.
    DataBrowserListViewHeaderDesc header {};
    header.minimumWidth = 80;
    header.maximumWidth = 80;
    List().SetHeaderBtnData(2, header);
    EXPECT_EQ(List().GetOutlineHeaderButtonTitle(2), nullptr) << "no title and no icon leave no content";
}

TEST_F(ListHeaderTest, AHeaderTitleStandsInByTheCellContentInsetThatTheBrowserGives)
{
    // The default is 12, and the value passed along with it is not used: the first case gives 0
    // and still expects 12. The explicit insets have to show up as they are.
    const struct {
        bool useDefault;
        float inset;
        SInt16 titleLeft;
    } cases[] = { { true, 0, 12 }, { false, 20, 20 }, { false, 4, 4 } };
    for (const auto& c : cases) {
        ASSERT_EQ(DataBrowserSetMetric(fBrowser, kBrowserMetricContentInset, c.useDefault, c.inset), noErr);
        PxViewSetNeedsDisplay(reinterpret_cast<PxViewRef>(fBrowser), true);
        fDesk.Run();
        // The title is laid out relative to its button's corner.
        EXPECT_EQ(List().ColumnHeader(0).btnContent->Bounds().left, c.titleLeft) << "inset " << c.inset;
    }
}

TEST_F(ListHeaderTest, TheSortAndDisclosureColumnsStayWithTheirColumnsThroughMovesAndRemovals)
{
    ASSERT_EQ(SetDataBrowserSortProperty(fBrowser, kSizeColumn), noErr);
    // Set directly on the view, with name at index 0. From here on the test follows two indexes,
    // the sort column's and the disclosure column's, through every change.
    List().DisclosureID(kNameColumn);
    // Collects reports over all moves and removals, so that an index that is out of range at any
    // point between two consistent states would be noticed at the end.
    const ReportLog reports;
    // From name, size, kind: the sort column is size's, the disclosure column name's.
    const struct {
        UInt32 from;
        UInt32 to;
        UInt32 sort;
        UInt32 disclosure;
    } moves[] = { { 1, 1, 1, 0 }, { 1, 2, 2, 0 }, { 0, 2, 1, 2 }, { 2, 0, 2, 0 } };
    for (const auto& m : moves) {
        List().MoveColumn(m.from, m.to);
        EXPECT_EQ(List().SortColumn(), m.sort) << m.from << " to " << m.to;
        EXPECT_EQ(List().DisclosureColumn(), m.disclosure) << m.from << " to " << m.to;
        // The IDs must stay the same throughout. Only the indexes may change, since they say where
        // the column with that ID now stands.
        EXPECT_EQ(List().SortColumnID(), kSizeColumn);
        EXPECT_EQ(List().DisclosureID(), kNameColumn);
    }
    // Now name, kind, size.
    ASSERT_EQ(RemoveDataBrowserTableViewColumn(fBrowser, kKindColumn), noErr);
    // Kind stood between the two, so size moves down from 2 to 1 and name stays at 0. Removing
    // name then leaves no disclosure column and brings size to 0.
    EXPECT_EQ(List().SortColumn(), 1u);
    EXPECT_EQ(List().DisclosureColumn(), 0u);
    ASSERT_EQ(RemoveDataBrowserTableViewColumn(fBrowser, kNameColumn), noErr);
    EXPECT_EQ(List().DisclosureColumn(), kNoDisclosureColumn);
    EXPECT_EQ(List().SortColumn(), 0u);
    ASSERT_EQ(RemoveDataBrowserTableViewColumn(fBrowser, kSizeColumn), noErr);
    EXPECT_EQ(List().SortColumn(), kNoSortColumn);
    // The text after the check is evaluated only when the check fails, so front is not called on
    // an empty list of reports.
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().text;
}

TEST_F(ListHeaderTest, AFillerButtonCoversTheHeaderPastTheLastColumn)
{
    AddNames(3);
    fDesk.Run();
    const Rect header = List().Bounds(kListViewHeaderRowPart);
    const Rect kind = List().ColBounds(2, header, List().GetScrollPosition());
    const Rect content = List().ContentBounds();
    ASSERT_LT(kind.right + 20, content.right) << "the columns end before the view does";
    // Reads a strip one pixel wide over the height of a row, less 3 pixels at top and bottom.
    // Comparing strips avoids any dependence on how wide the filler is.
    const auto strip = [&](SInt16 inH, const Rect& inRow) {
        const SInt16 left = SInt16(kContent.left + kBrowserBounds.left + inH);
        const SInt16 top = SInt16(kContent.top + kBrowserBounds.top);
        return Desk::Pixels(
            Rect { SInt16(top + inRow.top + 3), left, SInt16(top + inRow.bottom - 3), SInt16(left + 1) });
    };
    // Twenty pixels at the bottom of the content, below the three rows, as a sample of plain
    // background. The filler must differ from it, or a header that was not drawn at all could
    // pass.
    const Rect belowTheRows { SInt16(content.bottom - 20), content.left, content.bottom, content.right };
    // The filler is an empty header button, as the untitled end of the kind column's button is.
    EXPECT_EQ(strip(SInt16(kind.right + 20), header), strip(SInt16(kind.right - 10), header));
    EXPECT_NE(strip(SInt16(kind.right + 20), header), strip(SInt16(kind.right + 20), belowTheRows));
}

TEST_F(ListHeaderTest, OnlyTheSortColumnOfAPlainUnstripedListTakesTheSortColumnBackground)
{
    AddNames(3);
    ASSERT_EQ(SetDataBrowserSortProperty(fBrowser, kSizeColumn), noErr);
    UInt16 height = 0;
    GetDataBrowserTableViewRowHeight(fBrowser, &height);
    const Rect content = List().ContentBounds();
    // The end of a column's first cell, inside the content inset where no text reaches.
    const auto cellEnd = [&](UInt32 inColumn) {
        const Rect column = List().ColBounds(inColumn, content, List().GetScrollPosition());
        return Desk::Pixel(Point { SInt16(kContent.top + kBrowserBounds.top + content.top + height / 2),
            SInt16(kContent.left + kBrowserBounds.left + column.right - 4) });
    };
    // Marks the whole browser, for changes whose effect on the look is tested without asking
    // whether the list redraws by itself. The change of sort column further down uses a bare run
    // of the loop instead.
    const auto redraw = [&] {
        PxViewSetNeedsDisplay(reinterpret_cast<PxViewRef>(fBrowser), true);
        fDesk.Run();
    };
    redraw();
    EXPECT_NE(cellEnd(1), cellEnd(2)) << "the sortable sort column";
    EXPECT_EQ(cellEnd(0), cellEnd(2));
    // Here no redraw is forced: the list must mark both the old and the new sort column itself, or
    // one of them would keep the wrong background.
    ASSERT_EQ(SetDataBrowserSortProperty(fBrowser, kNameColumn), noErr);
    fDesk.Run();
    EXPECT_NE(cellEnd(0), cellEnd(2)) << "the new sort column";
    EXPECT_EQ(cellEnd(1), cellEnd(2)) << "the old one is drawn again";
    ASSERT_EQ(SetDataBrowserListViewUsePlainBackground(fBrowser, true), noErr);
    redraw();
    EXPECT_EQ(cellEnd(1), cellEnd(2)) << "a plain background";
    // The plain background is turned off again before the stripes are turned on. Otherwise the
    // last check would pass because of the plain background, whatever the stripes do.
    ASSERT_EQ(SetDataBrowserListViewUsePlainBackground(fBrowser, false), noErr);
    ASSERT_EQ(DataBrowserChangeAttributes(fBrowser, kBrowserAttributeAlternatesRowColors, 0), noErr);
    redraw();
    EXPECT_EQ(cellEnd(1), cellEnd(2)) << "striped rows";
}

TEST_F(ListHeaderTest, ColumnDividersStandAfterEveryColumnAndNotBeforeTheFirst)
{
    const Rect content = List().ContentBounds();
    // A point below the rows on a column's left edge, or on the last column's right edge.
    const auto edge = [&](UInt32 inColumn) {
        const UInt32 last = List().GetNumColumns() - 1;
        const SInt16 h = inColumn <= last ? List().LeftEdge(inColumn, content, List().GetScrollPosition())
                                          : List().RightEdge(last, content, List().GetScrollPosition());
        return Desk::Pixel(Point { SInt16(kContent.top + kBrowserBounds.top + content.bottom - 10),
            SInt16(kContent.left + kBrowserBounds.left + h) });
    };
    const auto redraw = [&] {
        PxViewSetNeedsDisplay(reinterpret_cast<PxViewRef>(fBrowser), true);
        fDesk.Run();
    };
    redraw();
    // The colours at the four edges without dividers. Each edge is later compared with its own
    // earlier colour, as the sort column's background could make the edges differ among
    // themselves.
    const UInt32 plain[] = { edge(0), edge(1), edge(2), edge(3) };
    ASSERT_EQ(DataBrowserChangeAttributes(fBrowser, kBrowserAttributeDrawsColumnDividers, 0), noErr);
    redraw();
    EXPECT_EQ(edge(0), plain[0]) << "none before the first column";
    for (UInt32 column = 1; column <= 3; ++column)
        EXPECT_NE(edge(column), plain[column]) << "a divider at the edge before column " << column;
}

TEST_F(ListHeaderTest, ThePartsThatTheListDrawsNothingForAreDrawnWithoutAReport)
{
    const Rect header = List().Bounds(kListViewHeaderAndCornerPart);
    // A context made by hand for the header's area, because the parts are drawn by direct calls
    // and not from a drawing pass of the window.
    const TDeviceRenderer::Context context(false, nullptr, header, GetWindowPort(fWindow));
    for (const UInt16 part :
        { UInt16(kBrowserViewNoPart), UInt16(kListViewHeaderCornerPart), UInt16(kListViewUndrawnPart) }) {
        // A new log for each part, so that a failure names the part that caused it.
        const ReportLog reports;
        List().DrawView(part, context);
        EXPECT_TRUE(reports.Reports().empty()) << "part " << part << ": " << reports.Reports().front().text;
    }
}

TEST_F(ListHeaderTest, AnIconAndTextColumnsHeaderTakesItsTitleWithoutAReport)
{
    // Made before the column is added, so it covers both steps that touch the title: building the
    // header and drawing it.
    const ReportLog reports;
    KyStringRef title = KyStringCreateWithCString(nullptr, "Icon", kKyStringEncodingUTF8);
    DataBrowserListViewColumnDesc column {};
    column.propertyDesc = { kIconNameColumn, kDataBrowserIconAndTextType, 0 };
    column.headerBtnDesc.minimumWidth = 60;
    column.headerBtnDesc.maximumWidth = 200;
    column.headerBtnDesc.titleString = title;
    ASSERT_EQ(AddDataBrowserListViewColumn(fBrowser, &column, 0), noErr);
    // The test's reference is released before the first draw. The header has to have kept the
    // title for itself by then.
    KyRelease(title);
    fDesk.Run();
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().text;
}

TEST_F(ListViewTest, ArrowKeysOpenAndCloseTheSelectedContainersAndOptionGoesDeeper)
{
    UseTree(fBrowser);
    AddNames(3);
    // No column shows triangles yet and nothing is selected. The key is taken but must open
    // nothing.
    EXPECT_EQ(List().KeyDown(0, kRightArrowCharCode, 0), kBrowserViewContentHitPart);
    EXPECT_EQ(List().GetNumRows(), 3u) << "without a disclosure column the keys open nothing";
    List().DisclosureID(kNameColumn);
    // One container and one plain item are selected together. The arrow acts on the containers
    // among the selected and passes over item 2.
    const DataBrowserItemID items[] = { 1, 2 };
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 2, items, kDataBrowserItemsAssign), noErr);
    // With option the opening goes on into the children: 1 brings 10 and 11, and 10 brings 100 and
    // 101, so 3 + 2 + 2 = 7 rows. The left arrow without option closes 1, and with it everything
    // inside goes from view.
    EXPECT_EQ(List().KeyDown(0, kRightArrowCharCode, kOptionKeys), kBrowserViewContentHitPart);
    EXPECT_EQ(List().GetNumRows(), 7u) << "1 opens with its container 10 inside; 2 is no container";
    EXPECT_EQ(List().KeyDown(0, kLeftArrowCharCode, 0), kBrowserViewContentHitPart);
    EXPECT_EQ(List().GetNumRows(), 3u);
}

TEST_F(ListHeaderTest, TabMakesTheNextSortableColumnTheSortColumn)
{
    ASSERT_EQ(SetDataBrowserSortProperty(fBrowser, kNameColumn), noErr);
    // Each key starts from the result of the one before. Tab goes from name to size and then, past
    // kind, round to name; shift-Tab goes back round to size. With option the expected columns are
    // the last sortable one, 1, and with shift as well the first, 0.
    const struct {
        UInt16 modifiers;
        UInt32 sortColumn;
    } cases[] = { { 0, 1 }, { 0, 0 }, { kShiftKeys, 1 }, { kOptionKeys, 1 }, { UInt16(kOptionKeys | kShiftKeys), 0 } };
    for (const auto& c : cases) {
        EXPECT_EQ(List().KeyDown(0, kTabCharCode, c.modifiers), kBrowserViewContentHitPart);
        EXPECT_EQ(List().SortColumn(), c.sortColumn) << c.modifiers << " skips the unsortable kind column";
    }
    EXPECT_FALSE(List().CanTypeSelect());
    // With no column for type selection the index equals the number of columns, 3, as a mark for
    // "none". After the fourth column is added the answer is 3 again, but now it is a real index,
    // which is why CanTypeSelect is checked each time.
    EXPECT_EQ(List().GetTypeSelectColumnIndex(), 3u);
    AddTitled('type', "Type", kListViewTypeSelectColumn);
    EXPECT_TRUE(List().CanTypeSelect());
    EXPECT_EQ(List().GetTypeSelectColumnIndex(), 3u);
}

TEST_F(ListViewTest, ContainersInTheDisclosureColumnShowATriangleThatTurnsWhenOpened)
{
    UseTree(fBrowser);
    AddNames(3);
    List().DisclosureID(kNameColumn);
    const Rect content = List().ContentBounds();
    // The left part of a row's first cell: the inset of the disclosure column and 16 pixels more,
    // enough for the triangle. The name's text is the same in all rows, so pixels that differ come
    // from the triangle.
    const auto triangle = [&](UInt32 inRow) {
        Rect r = List().CellBounds(Cell32 { inRow, 0 }, content, List().GetScrollPosition());
        r.right = SInt16(r.left + List().GetDisclosureColumnEdgeInset() + 16);
        OffsetRect(&r, SInt16(kContent.left + kBrowserBounds.left), SInt16(kContent.top + kBrowserBounds.top));
        return Desk::Pixels(r);
    };
    fDesk.Run();
    // The closed triangle is kept for two comparisons: with a row that has none, and with the same
    // row after the container was opened.
    const std::vector<UInt32> closed = triangle(0);
    EXPECT_NE(closed, triangle(1)) << "item 1 is a container, item 2 is not";
    ASSERT_EQ(OpenDataBrowserContainer(fBrowser, 1), noErr);
    fDesk.Run();
    EXPECT_NE(triangle(0), closed) << "an open container's triangle points down";
}

TEST_F(ListViewTest, InExpandingModeATrianglesRectangleIsAsTallAsTheTriangleAtTheTopOfItsRow)
{
    UseTree(fBrowser);
    AddNames(3);
    // Much taller than a triangle, so that "centred" and "at the top" are clearly different
    // places.
    constexpr UInt16 kTallRow = 40;
    ASSERT_EQ(SetDataBrowserTableViewRowHeight(fBrowser, kTallRow), noErr);
    const SInt16 height = SInt16(ThemeMetricValue(kThemeMetricDisclosureTriangleHeight));
    // Sets the disclosure column with or without the expanding mode and returns the row's
    // rectangle together with the triangle's. The cell is made after the setting, so its bounds
    // belong to the mode in force.
    const auto triangle = [&](bool inExpanding) {
        EXPECT_EQ(SetDataBrowserListViewDisclosureColumn(fBrowser, kNameColumn, inExpanding), noErr);
        const TTableCell cell(&List(), List().ContentBounds(), Cell32(0, 0));
        Rect r {};
        EXPECT_EQ(List().CalcBounds(cell, r, kBrowserDisclosurePart, false), noErr);
        return std::pair(cell.Bounds(), r);
    };
    const auto [row, centred] = triangle(false);
    EXPECT_EQ(centred.bottom - centred.top, height);
    // Centred exactly, the top would lie (40 - height) / 2 below the row's; the check asks for
    // more than half of that. For a triangle 12 high the ideal is 14 and the limit 7, which leaves
    // room for rounding.
    EXPECT_GT(centred.top, row.top + (kTallRow - height) / 4) << "centred in the row";
    const auto [sameRow, atTop] = triangle(true);
    EXPECT_EQ(atTop.top, sameRow.top);
    EXPECT_EQ(atTop.bottom - atTop.top, height);
}

namespace {

// Changed by the test between two draws, so the same rows can be drawn with and without a label.
// The test sets it back to 0 at its end, since other tests share it.
SInt32 gLabel = 0;

/// The tree, whose item 1 carries the label gLabel.
OSStatus AnswerLabelledTree(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean inSet)
{
    // Item 1 gets the label and all others get no answer. The cast gives both branches of the
    // choice the same type.
    if (inProperty == kItemLabelProperty && !inSet)
        return inItem == 1 ? SetDataBrowserItemDataValue(ioData, gLabel) : OSStatus(errDataBrowserPropertyNotSupported);
    return AnswerTree(inBrowser, inItem, inProperty, ioData, inSet);
}

} // namespace

TEST_F(ListViewTest, ASelectedRowShowsItsLabelBesideTheTriangleOrTheIcon)
{
    UseTree(fBrowser);
    ASSERT_EQ(UseClient(fBrowser, &AnswerLabelledTree), noErr);
    // The list then has both places where a label can show: the triangle in column 0 and the icon
    // in column 1.
    AddColumn(kIconNameColumn, 1, kDataBrowserIconAndTextType);
    AddNames(3);
    List().DisclosureID(kNameColumn);
    // Selected rows are filled from side to side, so the label needs a place of its own beside the
    // triangle or the icon.
    constexpr DataBrowserTableViewHiliteStyle kFillRows = 1;
    ASSERT_EQ(SetDataBrowserTableViewHiliteStyle(fBrowser, kFillRows), noErr);
    const DataBrowserItemID first = 1;
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, &first, kDataBrowserItemsAssign), noErr);
    const Rect content = List().ContentBounds();
    // Draws the whole browser again and returns the pixels of the left part of the first row's
    // cell. The redraw is needed because a change of gLabel is unknown to the list.
    const auto pixels = [&](UInt32 inColumn, SInt16 inWidth) {
        Rect r = List().CellBounds(Cell32 { 0, inColumn }, content, List().GetScrollPosition());
        r.right = SInt16(r.left + inWidth);
        OffsetRect(&r, SInt16(kContent.left + kBrowserBounds.left), SInt16(kContent.top + kBrowserBounds.top));
        PxViewSetNeedsDisplay(reinterpret_cast<PxViewRef>(fBrowser), true);
        fDesk.Run();
        return Desk::Pixels(r);
    };
    // The first area reaches 18 pixels past the inset and takes in the triangle and its
    // surroundings. The second is just the 12 pixels of content inset before the icon.
    const SInt16 triangleEnd = SInt16(List().GetDisclosureColumnEdgeInset() + 18);
    constexpr SInt16 kIconStart = 12;
    gLabel = 0;
    const std::vector<UInt32> plainTriangle = pixels(0, triangleEnd), plainIcon = pixels(1, kIconStart);
    gLabel = 3;
    EXPECT_NE(pixels(0, triangleEnd), plainTriangle) << "a square of the label's colour around the triangle";
    EXPECT_NE(pixels(1, kIconStart), plainIcon) << "a small square left of the icon";
    gLabel = 0;
}

namespace {

// A switch for the procedure below, so the enabled state of item 1 can be changed between two
// draws without changing the client.
bool gFirstDisabled = false;

OSStatus AnswerTreeWithFirstDisabled(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean inSet)
{
    // Answers for item 1 in both states. For other items the question goes on to the tree's
    // client, which has no answer to it.
    if (inProperty == kItemIsEnabledProperty && !inSet && inItem == 1)
        return SetDataBrowserItemDataBooleanValue(ioData, !gFirstDisabled);
    return AnswerTree(inBrowser, inItem, inProperty, ioData, inSet);
}

} // namespace

TEST_F(ListViewTest, ADisabledContainersTriangleIsDrawnDisabled)
{
    UseTree(fBrowser);
    ASSERT_EQ(UseClient(fBrowser, &AnswerTreeWithFirstDisabled), noErr);
    AddNames(3);
    List().DisclosureID(kNameColumn);
    // Redraws everything before it reads the pixels. The list is not told that the item's state
    // changed, so without the forced redraw both pictures would be the same.
    const auto triangle = [&] {
        const Rect content = List().ContentBounds();
        Rect r = List().CellBounds(Cell32 { 0, 0 }, content, List().GetScrollPosition());
        r.right = SInt16(r.left + List().GetDisclosureColumnEdgeInset() + 16);
        OffsetRect(&r, SInt16(kContent.left + kBrowserBounds.left), SInt16(kContent.top + kBrowserBounds.top));
        PxViewSetNeedsDisplay(reinterpret_cast<PxViewRef>(fBrowser), true);
        fDesk.Run();
        return Desk::Pixels(r);
    };
    gFirstDisabled = false;
    const std::vector<UInt32> enabled = triangle();
    gFirstDisabled = true;
    EXPECT_NE(triangle(), enabled);
    gFirstDisabled = false;
}

namespace {

/// The list's columns in display order, and their client widths.
std::vector<DataBrowserPropertyID> ColumnOrder(TListView& inList)
{
    // Goes through the columns by their display index and asks for the property at each, so a
    // moved column appears at its new place.
    std::vector<DataBrowserPropertyID> order;
    for (UInt32 column = 0; column < inList.GetNumColumns(); ++column)
        order.push_back(inList.ListData().ColumnID(column));
    return order;
}

std::vector<UInt16> ColumnWidths(TListView& inList)
{
    // These are the widths that a client sees; the disclosure column's allowance for its triangles
    // is not in them.
    std::vector<UInt16> widths;
    for (UInt32 column = 0; column < inList.GetNumColumns(); ++column)
        widths.push_back(inList.ColumnWidth(column));
    return widths;
}

/// A user state from literal arrays; an empty array leaves its key out.
Ref<KyDictionaryRef> MakeState(const std::vector<KyTypeRef>& inColumns, const std::vector<SInt16>& inWidths,
    const std::vector<SInt16>& inOrders, std::optional<SInt32> inSortColumn)
{
    // Builds the same kind of dictionary as the browser saves, from plain arrays, so that a test
    // can write states that no browser would save: unknown IDs, too many entries, wrong types.
    TKyDictionary state;
    if (!inColumns.empty()) {
        TKyArray columns;
        for (KyTypeRef value : inColumns)
            columns.AppendData(value);
        state.SetArrayProperty(TKyKey("COLUMNS", kKyStringEncodingASCII), columns.Array());
    }
    // Both number arrays are stored alike, as short integers under their key. Skipping an empty
    // one leaves the key out, which is different from storing an array without entries.
    const auto shorts = [&](const char* inKey, const std::vector<SInt16>& inValues) {
        if (inValues.empty())
            return;
        TKyShortArray array;
        for (SInt16 value : inValues)
            array.Append(value);
        state.SetArrayProperty(TKyKey(inKey, kKyStringEncodingASCII), array.Array());
    };
    shorts("COLWIDS", inWidths);
    shorts("SORTDIR", inOrders);
    if (inSortColumn)
        state.SetLongProperty(TKyKey("SORTCOL", kKyStringEncodingASCII), *inSortColumn);
    // The local wrapper lets go of its dictionary when the function ends. The result takes a
    // reference of its own, so the dictionary outlives it.
    return Retained(static_cast<KyDictionaryRef>(state.Dictionary()));
}

} // namespace

TEST_F(ListHeaderTest, TheUserStateRestoresTheColumnsOrderWidthsAndSort)
{
    ASSERT_EQ(SetDataBrowserSortProperty(fBrowser, kSizeColumn), noErr);
    // Makes the widths 90, 80 and 120, all different, so that widths restored to the wrong columns
    // would be noticed.
    List().ColumnWidth(0, 90);
    List().ColumnWidth(2, 120);
    KyDictionaryRef saved = nullptr;
    ASSERT_EQ(GetDataBrowserUserState(fBrowser, &saved), noErr);
    // The call gives the caller a reference to a new dictionary. Adopting it takes that reference
    // over without adding one, and it is released at the end of the scope.
    const Ref<KyDictionaryRef> state = Adopted(saved);
    const auto order = ColumnOrder(List());
    const auto widths = ColumnWidths(List());

    // Changes everything that the state covers: order, a width, the sort property and a sort
    // direction. Restoring then has to undo each of them, and a part left out would show.
    List().MoveColumn(0, 2);
    List().ColumnWidth(0, 70);
    ASSERT_EQ(SetDataBrowserSortProperty(fBrowser, kKindColumn), noErr);
    ASSERT_EQ(SetDataBrowserSortOrder(fBrowser, 2), noErr);
    ASSERT_EQ(SetDataBrowserUserState(fBrowser, state), noErr);
    EXPECT_EQ(ColumnOrder(List()), order);
    EXPECT_EQ(ColumnWidths(List()), widths);
    DataBrowserPropertyID property = 0;
    GetDataBrowserSortProperty(fBrowser, &property);
    EXPECT_EQ(property, kSizeColumn);
    // The state keeps a direction for each column and not just for the sort column, so kind goes
    // back from 2 to 1 although size is the sort column.
    EXPECT_EQ(List().ColumnHeader(2).sortOrder, 1) << "the kind column's reversal is undone";

    // A list without columns saves only the sort property.
    for (DataBrowserPropertyID column : order)
        ASSERT_EQ(RemoveDataBrowserTableViewColumn(fBrowser, column), noErr);
    ASSERT_EQ(GetDataBrowserUserState(fBrowser, &saved), noErr);
    const Ref<KyDictionaryRef> empty = Adopted(saved);
    // With no columns there are no orders, widths or directions to save. The single entry is the
    // sort property, which does not need a column.
    EXPECT_EQ(KyDictionaryGetCount(empty), 1);
    EXPECT_EQ(SetDataBrowserUserState(fBrowser, nullptr), paramErr);
    EXPECT_EQ(GetDataBrowserUserState(fBrowser, nullptr), paramErr);
}

TEST_F(ListHeaderTest, AUserStateAppliesOnlyTheEntriesThatFitTheColumns)
{
    // The IDs of columns are kept in the state as signed 32-bit numbers, so the four-character
    // codes are cast before they are wrapped.
    const auto id = [](DataBrowserPropertyID inID) { return MakeNumber(SInt32(inID)); };
    const Ref<KyNumberRef> name = id(kNameColumn), size = id(kSizeColumn), kind = id(kKindColumn), unknown = id('none');
    const Ref<KyNumberRef> fraction = MakeNumber(Float64(2.5));
    const Ref<KyStringRef> text = MakeString("size");
    const std::vector<DataBrowserPropertyID> initial { kNameColumn, kSizeColumn, kKindColumn };
    // An entry counts by its place in the arrays. In the second case the unknown ID leaves column
    // 0 as it was, while kind, in place 1, moves to index 1 and takes width 70. In the third the
    // first three entries fill the three columns and the repeats are not looked at.
    const struct {
        const char* what;
        Ref<KyDictionaryRef> state;
        std::vector<DataBrowserPropertyID> order;
        std::vector<UInt16> widths;
        DataBrowserPropertyID sortProperty;
    } cases[] = {
        { "without SORTDIR only SORTCOL applies", MakeState({ kind, name, size }, { 50, 50, 50 }, {}, kSizeColumn),
            initial, { 80, 80, 80 }, kSizeColumn },
        { "an unknown ID leaves its place alone", MakeState({ unknown, kind }, { 60, 70 }, { 1, 1 }, std::nullopt),
            { kNameColumn, kKindColumn, kSizeColumn }, { 80, 70, 80 }, 0 },
        { "entries past the column count are skipped",
            MakeState({ kind, size, name, kind, size, name }, { 61, 62, 63, 64, 65, 66 }, { 1, 1, 1, 1, 1, 1 }, 0),
            { kKindColumn, kSizeColumn, kNameColumn }, { 61, 62, 63 }, 0 },
        { "entries that are not whole numbers are skipped",
            MakeState({ text, fraction, kind }, { 1, 2, 3 }, { 0, 0, 0 }, std::nullopt),
            { kNameColumn, kSizeColumn, kKindColumn }, { 80, 80, 3 }, 0 },
    };
    for (const auto& c : cases) {
        ASSERT_EQ(SetDataBrowserSortProperty(fBrowser, 0), noErr);
        for (UInt32 column = 0; column < initial.size(); ++column) {
            // Brings the starting order back from left to right. Once a column is in its place,
            // later moves take columns from further right and do not disturb it. Widths and sort
            // property are put back as well.
            List().MoveColumn(List().ListData().ColumnIndex(initial[column]), column);
            List().ColumnWidth(column, 80);
        }
        EXPECT_EQ(SetDataBrowserUserState(fBrowser, c.state), noErr) << c.what;
        EXPECT_EQ(ColumnOrder(List()), c.order) << c.what;
        EXPECT_EQ(ColumnWidths(List()), c.widths) << c.what;
        // Starts as 1, so that an expected 0 is known to have been written by the call.
        DataBrowserPropertyID property = 1;
        GetDataBrowserSortProperty(fBrowser, &property);
        EXPECT_EQ(property, c.sortProperty) << c.what;
    }
}

TEST_F(ListHeaderTest, TheListsOwnTagsReadBackWhatWasSet)
{
    UInt16 height = 0;
    ASSERT_EQ(SetDataBrowserListViewHeaderBtnHeight(fBrowser, 30), noErr);
    ASSERT_EQ(GetDataBrowserListViewHeaderBtnHeight(fBrowser, &height), noErr);
    EXPECT_EQ(height, 30);
    // The height is a two-byte value; four bytes are refused, even though the buffer begins with a
    // valid height.
    EXPECT_EQ(SetControlData(fBrowser, 0, kDataBrowserListViewHeaderBtnHeightTag, 4, &height), paramErr);

    // Starts as true, the opposite of the expected default, to show that the getter writes it.
    Boolean plain = true;
    ASSERT_EQ(GetDataBrowserListViewUsePlainBackground(fBrowser, &plain), noErr);
    EXPECT_FALSE(plain);
    ASSERT_EQ(SetDataBrowserListViewUsePlainBackground(fBrowser, true), noErr);
    ASSERT_EQ(GetDataBrowserListViewUsePlainBackground(fBrowser, &plain), noErr);
    EXPECT_TRUE(plain);

    ASSERT_EQ(SetDataBrowserListViewDisclosureColumn(fBrowser, kSizeColumn, true), noErr);
    DataBrowserTableViewColumnID disclosure = 0;
    Boolean expanding = false;
    ASSERT_EQ(GetDataBrowserListViewDisclosureColumn(fBrowser, &disclosure, &expanding), noErr);
    EXPECT_EQ(disclosure, kSizeColumn);
    EXPECT_TRUE(expanding);
    EXPECT_EQ(List().DisclosureColumn(), 1u);
    // Column 0 as property means no disclosure column. The getter after it is called without a
    // place for the second answer, which it accepts.
    ASSERT_EQ(SetDataBrowserListViewDisclosureColumn(fBrowser, 0, false), noErr);
    ASSERT_EQ(GetDataBrowserListViewDisclosureColumn(fBrowser, &disclosure, nullptr), noErr);
    EXPECT_EQ(disclosure, 0u);
}

/// A list outside compositing, whose window the test disposes of itself.
class ListPortWindowTest : public ListViewTest {
protected:
    // Without compositing the window keeps an update region and the browser draws into the
    // window's port directly, which the tests of scrolling and pending updates depend on.
    WindowAttributes WindowKind() const override { return kWindowNoAttributes; }
    // Empty on purpose: each test of this fixture disposes of the window itself, one of them as
    // the very step it examines. A test added here has to do the same at its end.
    void TearDown() override { }

    /// The bounds of the window's pending update, in its port's coordinates.
    Rect PendingUpdate() const
    {
        // The region object owns a new, empty region; the window's update region is copied into
        // it. That one is in screen coordinates, hence the conversion to the port's before the
        // bounds are taken.
        const TRegion pending;
        GetWindowRegion(fWindow, kWindowUpdateRgn, pending);
        GlobalToLocalRegion(GetWindowPort(fWindow), pending);
        return GetRegionBoundsHack(pending);
    }
};

TEST_F(ListPortWindowTest, ABrowserOutsideCompositingGoesWithItsWindowWithoutAReport)
{
    // Stands before the disposal, so everything reported while window and browser go is caught.
    const ReportLog reports;
    DisposeWindow(fWindow);
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().text;
}

TEST_F(ListPortWindowTest, AScrollOverAPendingUpdateDrawsTheRowsAgainInPlaceOfMovingThem)
{
    AddNames(60);
    fDesk.Run();
    const Rect content = List().ContentBounds();
    // A small rectangle well inside the rows, 10 pixels tall and 20 wide. It is marked for update
    // but not drawn before the scroll, so the pixels there are out of date when the scroll starts.
    const Rect damaged { SInt16(content.top + 20), SInt16(content.left + 10), SInt16(content.top + 30),
        SInt16(content.left + 30) };
    InvalWindowRect(fWindow, &damaged);
    // Scrolling by copying pixels would carry the stale ones to a new place. Drawing the rows
    // again covers them, and the list can then clear the pending update, which is what the check
    // below looks for.
    ASSERT_EQ(List().SetScrollPosition(UPoint32 { 0, 10 }, true, true), noErr);
    const Rect after = PendingUpdate();
    EXPECT_TRUE(EmptyRect(&after)) << "the rows were drawn again, over the damage; moved pixels would have taken it "
                                      "along to "
                                   << after.top << ", " << after.left;
    DisposeWindow(fWindow);
}

TEST_F(ListHeaderTest, AHeadersContentIsHeldUntilItsTitleIsReplacedOrItsColumnRemoved)
{
    const ReportLog reports;
    DataBrowserListViewHeaderDesc desc {};
    ASSERT_EQ(GetDataBrowserListViewHeaderDesc(fBrowser, kKindColumn, &desc), noErr);
    // The browser's description comes with a reference to the title. It is released and replaced;
    // after the new description has been set, the test gives up its own reference as well, so the
    // header has to live on what it keeps itself.
    KyRelease(desc.titleString);
    desc.titleString = KyStringCreateWithCString(nullptr, "Type", kKyStringEncodingUTF8);
    ASSERT_EQ(SetDataBrowserListViewHeaderDesc(fBrowser, kKindColumn, &desc), noErr);
    KyRelease(desc.titleString);
    ASSERT_EQ(RemoveDataBrowserTableViewColumn(fBrowser, kSizeColumn), noErr);
    AddNames(3);
    // Draws the header after one title was replaced and another column was removed. A header that
    // used content already given back would show as a report here.
    fDesk.Run();
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().text;
}

TEST_F(ListHeaderTest, ARightJustifiedColumnLaysItsCellsOutAtItsRightEnd)
{
    AddNames(3);
    DataBrowserListViewHeaderDesc desc {};
    ASSERT_EQ(GetDataBrowserListViewHeaderDesc(fBrowser, kSizeColumn, &desc), noErr);
    // Adds the justification to the style's flags and keeps those that are there, so the rest of
    // the title's style stays as it was.
    desc.btnFontStyle.flags |= kControlUseJustMask;
    desc.btnFontStyle.just = kFlushRight;
    ASSERT_EQ(SetDataBrowserListViewHeaderDesc(fBrowser, kSizeColumn, &desc), noErr);
    KyRelease(desc.titleString);
    fDesk.Run();

    // The cell's short text sits at the end that its column is justified to.
    constexpr SInt16 kNearEnd = 12;
    const Rect content = List().ContentBounds();
    const SInt16 middle = SInt16(content.top + List().GetDefaultRowHeight() / 2);
    // Asks the list what lies under a point of the first row, near one end of the column. The text
    // of a cell answers as the dragged part, empty space in a cell as something else, which
    // reveals where the text was laid out.
    const auto overText = [&](UInt32 inColumn, bool inRightEnd) {
        const Rect column = List().ColBounds(inColumn, content, List().GetScrollPosition());
        const SInt16 h = inRightEnd ? SInt16(column.right - kNearEnd) : SInt16(column.left + kNearEnd);
        return List().HitTest(Point { middle, h }, 0) == kBrowserViewDraggedPart;
    };
    EXPECT_TRUE(overText(1, true));
    // Six digits do not fill a column of 80 pixels, so a text at the right leaves the left end
    // empty. Without that the first check would hold for any justification.
    EXPECT_FALSE(overText(1, false));
    EXPECT_TRUE(overText(0, false)) << "the other columns keep the default";
}

TEST_F(ListHeaderTest, OnlyAClickOnACellsContentLeavesAnInactiveWindowWhereItIs)
{
    AddNames(3);
    fDesk.Run();
    const Rect content = List().ContentBounds();
    const Rect column = List().ColBounds(0, content, List().GetScrollPosition());
    const auto h = SInt16(column.left + 12);
    // On the start of the first name, 12 pixels into the column and halfway down the row. The
    // assertion below confirms that this is text before the test draws conclusions from it.
    const Point overText { SInt16(content.top + List().GetDefaultRowHeight() / 2), h };
    ASSERT_EQ(List().HitTest(overText, 0), kBrowserViewDraggedPart);
    const Rect header = List().Bounds(kListViewHeaderRowPart);
    const TBrowser* browser = TBrowser::FromControl(fBrowser);
    // Content can be dragged out of a window in the background, so a click on it is handled
    // without bringing the window forward. The header and the space below the rows have nothing to
    // drag, and a click there activates.
    EXPECT_EQ(browser->GetClickActivation(overText, 0), kDoNotActivateAndHandleClick);
    EXPECT_EQ(browser->GetClickActivation(Point { SInt16(header.top + 2), h }, 0), kActivateAndHandleClick);
    EXPECT_EQ(browser->GetClickActivation(Point { SInt16(content.bottom - 2), h }, 0), kActivateAndHandleClick)
        << "below the rows";
}

TEST_F(ListHeaderTest, TitlesOfAnInactiveListAreDrawnInTheInactiveState)
{
    const ReportLog reports;
    // Draws once in the active state first, so that the second drawing starts from content that is
    // already laid out and has to change its state.
    PxViewSetNeedsDisplay(reinterpret_cast<PxViewRef>(fBrowser), true);
    fDesk.Run();
    ASSERT_EQ(DeactivateControl(fBrowser), noErr);
    PxViewSetNeedsDisplay(reinterpret_cast<PxViewRef>(fBrowser), true);
    fDesk.Run();
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().text;
}

TEST_F(ListHeaderTest, ATitleInAThemeFontIsDrawnAsInTheControlFontNamingIt)
{
    // The pixels without any title. Checking that a title differs from them keeps the comparison
    // of the two fonts from holding just because nothing was drawn.
    const std::vector<UInt32> untitled = KindTitleArea("", 0, 0);
    const std::vector<UInt32> named = KindTitleArea("Kind", kControlUseFontMask, kControlFontSmallSystemFont);
    const std::vector<UInt32> themed = KindTitleArea("Kind", kControlUseThemeFontIDMask, kThemeSmallSystemFont);
    EXPECT_NE(named, untitled);
    EXPECT_EQ(themed, named) << "the theme font's id draws the title as the control font that names it";
}

TEST_F(ListHeaderTest, ATitleInTheViewFontIsDrawnInTheSmallSystemFontWhateverTheFlags)
{
    // The reference for all cases. The check after it shows that another font does give other
    // pixels, so the equalities further down mean something.
    const std::vector<UInt32> small = KindTitleArea("Kind", kControlUseFontMask, kControlFontSmallSystemFont);
    EXPECT_NE(KindTitleArea("Kind", kControlUseFontMask, kControlFontBigSystemFont), small);
    // The flags say which fields of the style count, yet here the view font is named with its
    // flag, without it, with only the size flag, and not at all. All four must give the small
    // system font.
    const struct {
        SInt16 flags;
        SInt16 font;
    } cases[] = { { 0, kControlFontViewSystemFont }, { kControlUseFontMask, kControlFontViewSystemFont }, { 0, 0 },
        { kControlUseSizeMask, kControlFontViewSystemFont } };
    for (const auto& c : cases)
        EXPECT_EQ(KindTitleArea("Kind", c.flags, c.font), small) << "flags " << c.flags << ", font " << c.font;
}

TEST_F(ListHeaderTest, AHeaderWithAnIconShowsItAndGivesItBack)
{
    IconRef folder = nullptr;
    ASSERT_EQ(GetIconRef(kOnSystemDisk, kSystemIconsCreator, kGenericFolderIcon, &folder), noErr);
    // The description that comes back holds references to the title and the icon. Whoever calls
    // this has to release them, as the end of the test does.
    const auto header = [&](DataBrowserPropertyID inColumn) {
        DataBrowserListViewHeaderDesc desc {};
        EXPECT_EQ(GetDataBrowserListViewHeaderDesc(fBrowser, inColumn, &desc), noErr);
        return desc;
    };
    const auto setIcon = [&](DataBrowserPropertyID inColumn, bool inTitled) {
        DataBrowserListViewHeaderDesc desc = header(inColumn);
        // Kept aside because the field may be set to null below. The reference belongs to the test
        // and has to be released in either case.
        KyStringRef title = desc.titleString;
        if (!inTitled)
            desc.titleString = nullptr;
        desc.btnContentInfo.contentType = kControlContentIconRef;
        desc.btnContentInfo.u.iconRef = folder;
        EXPECT_EQ(SetDataBrowserListViewHeaderDesc(fBrowser, inColumn, &desc), noErr);
        KyRelease(title);
    };
    const auto nameStart = [&] {
        auto& list = List();
        const Rect row = list.Bounds(kListViewHeaderRowPart);
        const Rect column = list.ColBounds(0, row, list.GetScrollPosition());
        const SInt16 left = SInt16(kContent.left + kBrowserBounds.left + column.left);
        const SInt16 top = SInt16(kContent.top + kBrowserBounds.top);
        return Desk::Pixels(
            Rect { SInt16(top + row.top + 1), SInt16(left + 2), SInt16(top + row.bottom - 1), SInt16(left + 40) });
    };
    const std::vector<UInt32> titleOnly = nameStart();
    // The first column gets an icon beside its title, the third an icon in place of it. The second
    // stays as it was, for the check that a title alone reports no icon.
    setIcon(kNameColumn, true);
    setIcon(kKindColumn, false);
    PxViewSetNeedsDisplay(reinterpret_cast<PxViewRef>(fBrowser), true);
    fDesk.Run();
    EXPECT_NE(nameStart(), titleOnly) << "the icon is drawn before the title";

    const DataBrowserListViewHeaderDesc titled = header(kNameColumn);
    EXPECT_EQ(titled.btnContentInfo.contentType, kControlContentIconRef);
    EXPECT_EQ(titled.btnContentInfo.u.iconRef, folder);
    EXPECT_EQ(ToStdString(titled.titleString), "Name");
    const DataBrowserListViewHeaderDesc iconOnly = header(kKindColumn);
    EXPECT_EQ(iconOnly.btnContentInfo.contentType, kControlContentIconRef);
    EXPECT_EQ(iconOnly.titleString, nullptr) << "an icon alone has no title";
    EXPECT_EQ(List().GetOutlineHeaderButtonTitle(2), nullptr);
    // Gives back what the two descriptions brought with them: an icon reference each, and a title
    // for the first. The folder icon that the test itself asked for is released separately at the
    // end.
    for (const DataBrowserListViewHeaderDesc& desc : { titled, iconOnly }) {
        ReleaseIconRef(desc.btnContentInfo.u.iconRef);
        if (desc.titleString != nullptr)
            KyRelease(desc.titleString);
    }
    const DataBrowserListViewHeaderDesc titleOnlyDesc = header(kSizeColumn);
    EXPECT_EQ(titleOnlyDesc.btnContentInfo.contentType, kControlNoContent) << "a title alone has no icon";
    KyRelease(titleOnlyDesc.titleString);
    ReleaseIconRef(folder);
}

TEST_F(ListHeaderTest, HeaderDescriptionsAndTheHeaderFontGoThroughTheTags)
{
    DataBrowserListViewHeaderDesc desc {};
    // Soiled on purpose. A failed request must not leave what was there before, and the check
    // after it expects 0.
    desc.titleOffset = 7;
    EXPECT_EQ(GetDataBrowserListViewHeaderDesc(fBrowser, 'none', &desc), errDataBrowserPropertyNotFound);
    EXPECT_EQ(desc.titleOffset, 0) << "left cleared";
    // The version is read as input and says which layout the caller expects. With 1 the request is
    // refused although the column exists.
    desc.version = 1;
    EXPECT_EQ(GetDataBrowserListViewHeaderDesc(fBrowser, kSizeColumn, &desc), paramErr);

    desc = DataBrowserListViewHeaderDesc {};
    ASSERT_EQ(GetDataBrowserListViewHeaderDesc(fBrowser, kSizeColumn, &desc), noErr);
    EXPECT_EQ(ToStdString(desc.titleString), "Size");
    EXPECT_EQ(desc.minimumWidth, 80);
    KyRelease(desc.titleString);
    desc.titleString = KyStringCreateWithCString(nullptr, "Bytes", kKyStringEncodingUTF8);
    // The size is the only part of the style that is declared valid. What comes back must hold the
    // 18 and no justification, since none was given.
    desc.btnFontStyle.flags = kControlUseSizeMask;
    desc.btnFontStyle.size = 18;
    desc.maximumWidth = 300;
    ASSERT_EQ(SetDataBrowserListViewHeaderDesc(fBrowser, kSizeColumn, &desc), noErr);
    KyRelease(desc.titleString);
    EXPECT_EQ(SetDataBrowserListViewHeaderDesc(fBrowser, 'none', &desc), errDataBrowserPropertyNotFound);
    desc = DataBrowserListViewHeaderDesc {};
    ASSERT_EQ(GetDataBrowserListViewHeaderDesc(fBrowser, kSizeColumn, &desc), noErr);
    EXPECT_EQ(ToStdString(desc.titleString), "Bytes");
    EXPECT_EQ(desc.maximumWidth, 300);
    EXPECT_EQ(desc.btnFontStyle.size, 18);
    EXPECT_EQ(desc.btnFontStyle.flags & kControlUseJustMask, 0) << "a title's own style, which gave no justification";
    KyRelease(desc.titleString);

    ControlFontStyleRec font {};
    SInt32 size = 0;
    // Asks for one font record for the entire header. The size column now has 18 and the others do
    // not, so no single size can be given, and the size flag is off in the answer.
    ASSERT_EQ(GetControlData(fBrowser, kListViewHeaderHitPart, 'font', sizeof font, &font, &size), noErr);
    EXPECT_EQ(size, SInt32(sizeof font));
    EXPECT_EQ(font.flags & kControlUseSizeMask, 0) << "the columns' sizes differ";
    // Setting the font on the header part applies to all columns at once. Afterwards they agree,
    // and the size can be read back as 10.
    font.flags = kControlUseSizeMask;
    font.size = 10;
    ASSERT_EQ(SetControlData(fBrowser, kListViewHeaderHitPart, 'font', sizeof font, &font), noErr);
    font = ControlFontStyleRec {};
    ASSERT_EQ(GetControlData(fBrowser, kListViewHeaderHitPart, 'font', sizeof font, &font, nullptr), noErr);
    EXPECT_EQ(font.size, 10);
    EXPECT_EQ(SetControlData(fBrowser, kListViewHeaderHitPart, 'font', 2, &font), paramErr);
}

namespace {

/// A list whose columns can be resized between 30 and 200 pixels, and whose name and size columns can be moved.
class ListColumnsTest : public ListHeaderTest {
protected:
    void SetUp() override
    {
        ListHeaderTest::SetUp();
        // Changes limits through the public description, title included. Kind keeps 80 as both
        // minimum and maximum, so the fixture still has one column that cannot be resized.
        for (DataBrowserPropertyID property : { kNameColumn, kSizeColumn, kKindColumn }) {
            DataBrowserListViewHeaderDesc desc {};
            ASSERT_EQ(GetDataBrowserListViewHeaderDesc(fBrowser, property, &desc), noErr);
            desc.minimumWidth = property == kKindColumn ? 80 : 30;
            desc.maximumWidth = property == kKindColumn ? 80 : 200;
            ASSERT_EQ(SetDataBrowserListViewHeaderDesc(fBrowser, property, &desc), noErr);
            KyRelease(desc.titleString);
        }
        // Name can be sorted and moved, size can only be moved, and kind has neither flag. The
        // drag tests need all three sorts of column side by side.
        ASSERT_EQ(SetDataBrowserPropertyFlags(fBrowser, kNameColumn, kListViewSortableColumn | kListViewMovableColumn),
            noErr);
        ASSERT_EQ(SetDataBrowserPropertyFlags(fBrowser, kSizeColumn, kListViewMovableColumn), noErr);
        fDesk.Run();
    }

    /// A point of the header row, in the view's coordinates, and the same point on the screen.
    Point HeaderPoint(SInt16 inH) const
    {
        // The vertical middle of the header row, at a given horizontal place. It is in the view's
        // coordinates, so it can be handed to the list directly or go through OnScreen for a
        // click.
        const Rect header = const_cast<ListColumnsTest*>(this)->List().Bounds(kListViewHeaderRowPart);
        return Point { SInt16((header.top + header.bottom) / 2), inH };
    }
    // Adds both corners, the window's and the browser's, as is right for a compositing window. The
    // port-based fixture cannot use it, because there the view's coordinates already contain the
    // browser's corner.
    static Desk::Spot OnScreen(Point inViewPoint)
    {
        return Point { SInt16(inViewPoint.v + kContent.top + kBrowserBounds.top),
            SInt16(inViewPoint.h + kContent.left + kBrowserBounds.left) };
    }
    SInt16 Edge(UInt32 inColumn)
    {
        // Worked out afresh at each call, as a drag moves the edges.
        return List().RightEdge(inColumn, List().ContentBounds(), List().GetScrollPosition());
    }
};

} // namespace

TEST_F(ListColumnsTest, AColumnEdgeIsAFivePixelZoneAndTheLeftColumnWins)
{
    const SInt16 edge = Edge(0);
    ColumnResizer resizer(List());
    // Runs over nine offsets, of which five lie in the zone: from 3 pixels left of the edge to 1
    // pixel right of it. The zone is thus mostly inside the column that it resizes.
    for (SInt16 offset = -5; offset <= 3; ++offset) {
        const bool inZone = offset >= -3 && offset <= 1;
        EXPECT_EQ(resizer.ResizeEdge(SInt16(edge + offset)), inZone) << offset;
        ControlPartCode part = 0;
        // Tells whether the list sets a cursor of its own there. It must do so exactly where a
        // press would start a resize, while the part is the header for all nine points.
        const bool cursor = List().SetCursor(HeaderPoint(SInt16(edge + offset)), 0, part);
        EXPECT_EQ(part, kListViewHeaderHitPart);
        EXPECT_EQ(cursor, inZone) << offset;
    }
    // The call needs a variable for the part, which is of no interest here. The temporary one
    // exists until the end of the statement.
    EXPECT_FALSE(List().SetCursor(HeaderPoint(Edge(2)), 0, *std::make_unique<ControlPartCode>()))
        << "the kind column's minimum is its maximum: no cursor";
    const Rect content = List().ContentBounds();
    ControlPartCode part = 0;
    // The same horizontal place, but 5 pixels into the rows. Edges can be taken hold of in the
    // header row only.
    EXPECT_FALSE(List().SetCursor(Point { SInt16(content.top + 5), edge }, 0, part)) << "only the header row";
}

TEST_F(ListColumnsTest, DraggingAnEdgeResizesTheColumnWithinItsLimits)
{
    // Each drag starts from the width that the one before left: 80 + 40 = 120; 120 - 200 would be
    // negative and stops at the minimum 30; 30 + 300 stops at the maximum 200; and 200 - 5 = 195
    // shows that the limit did not stick.
    const struct {
        SInt16 move;
        UInt16 width;
    } cases[] = { { 40, 120 }, { -200, 30 }, { 300, 200 }, { -5, 195 } };
    for (const auto& c : cases) {
        // Taken from the edge as it is now. With the first start point kept, the second press
        // would miss the edge and land on a button.
        const Point start = HeaderPoint(Edge(0));
        const Point end = HeaderPoint(SInt16(start.h + c.move));
        fDesk.Press(OnScreen(start)).MoveTo(OnScreen(end)).Release().Run();
        EXPECT_EQ(List().ColumnWidth(0), c.width) << c.move;
    }
    DataBrowserPropertyID sort = 0;
    GetDataBrowserSortProperty(fBrowser, &sort);
    EXPECT_EQ(sort, 0u) << "a press on an edge does not sort";
    EXPECT_TRUE(Noticed(13));

    // No column goes below 15 pixels, whatever its minimum.
    DataBrowserListViewHeaderDesc desc {};
    ASSERT_EQ(GetDataBrowserListViewHeaderDesc(fBrowser, kSizeColumn, &desc), noErr);
    // A minimum of 0 would allow a column to vanish. Dragging the size column 150 to the left from
    // its width of 80 shows the floor that applies anyway.
    desc.minimumWidth = 0;
    ASSERT_EQ(SetDataBrowserListViewHeaderDesc(fBrowser, kSizeColumn, &desc), noErr);
    KyRelease(desc.titleString);
    fDesk.Press(OnScreen(HeaderPoint(Edge(1)))).MoveTo(OnScreen(HeaderPoint(SInt16(Edge(1) - 150)))).Release().Run();
    EXPECT_EQ(List().ColumnWidth(1), 15);
}

namespace {

// The same columns in a window without compositing, where the list moves and draws the header
// itself during a resize.
class ListPortColumnsTest : public ListColumnsTest {
protected:
    WindowAttributes WindowKind() const override { return kWindowNoAttributes; }
};

} // namespace

TEST_F(ListPortColumnsTest, ResizingAColumnInAPortBasedWindowMovesTheHeadersRightOfIt)
{
    // In a port-based window the view's coordinates are the window's.
    const auto onScreen = [](Point inViewPoint) {
        return Desk::Spot(Point { SInt16(inViewPoint.v + kContent.top), SInt16(inViewPoint.h + kContent.left) });
    };
    // Focused first, so that the click redraws nothing but what the resize draws.
    ASSERT_EQ(SetKeyboardFocus(fWindow, fBrowser, kControlFocusNextPart), noErr);
    fDesk.Run();
    const Point start = HeaderPoint(Edge(0));
    fDesk.Press(onScreen(start)).MoveTo(onScreen(HeaderPoint(SInt16(start.h + 30)))).Release().Run();
    ASSERT_EQ(List().ColumnWidth(0), 110);
    // The header row right of the resized column, where the buttons moved and the filler's end was pushed out.
    Rect row = List().Bounds(kListViewHeaderRowPart);
    // Starts 2 pixels right of the resized column's new edge, so the area holds what should have
    // moved: the buttons behind it and the filler.
    row.left = SInt16(Edge(0) + 2);
    InsetRect(&row, 0, 2);
    OffsetRect(&row, kContent.left, kContent.top);
    // Read before anything else is drawn. These are the pixels that the resize itself left behind,
    // and they are then compared with those of a complete redraw.
    const std::vector<UInt32> resized = Desk::Pixels(row);
    // The whole window in its own coordinates, so 300 tall and 400 wide from 0, 0. Marking all of
    // it makes the redraw independent of what the resize considered changed.
    const Rect window { 0, 0, SInt16(kContent.bottom - kContent.top), SInt16(kContent.right - kContent.left) };
    ASSERT_EQ(InvalWindowRect(fWindow, &window), noErr);
    fDesk.Run();
    EXPECT_EQ(resized, Desk::Pixels(row)) << "the header row after the resize is what a full redraw shows";
}

TEST_F(ListPortColumnsTest, AHorizontalScrollMovesTheHeaderRowWithTheRows)
{
    const Rect whole = List().Bounds(kBrowserViewWholeViewPart);
    const Rect header = List().Bounds(kListViewHeaderRowPart);
    const Rect content = List().ContentBounds();
    // Receives what the scroll uncovered. Scrolling by 10 to the right leaves a strip at the left
    // side, both in the rows and in the header, for which no pixels were there to move in.
    const TRegion uncovered;
    List().ScrollView(whole, 10, 0, uncovered);
    const SInt16 middle = SInt16((content.top + content.bottom) / 2);
    EXPECT_TRUE(PtInRgn(Point { middle, SInt16(content.left + 2) }, uncovered)) << "the rows' uncovered strip";
    EXPECT_TRUE(PtInRgn(Point { SInt16((header.top + header.bottom) / 2), SInt16(header.left + 2) }, uncovered))
        << "the header's uncovered strip";
    // A point 40 pixels in has been covered by moved pixels and needs no drawing. A region that
    // took in the entire view would fail here.
    EXPECT_FALSE(PtInRgn(Point { middle, SInt16(content.left + 40) }, uncovered));
}

namespace {

/// The titled columns in a window without compositing, where the view's coordinates are the window's.
class ListPortHeaderTest : public ListHeaderTest {
protected:
    WindowAttributes WindowKind() const override { return kWindowNoAttributes; }

    // Takes the rectangle by value and moves its copy by the window's corner, which is all that is
    // needed in a port-based window.
    static Rect OnScreen(Rect inViewRect)
    {
        OffsetRect(&inViewRect, kContent.left, kContent.top);
        return inViewRect;
    }
};

} // namespace

TEST_F(ListPortHeaderTest, PressingAHeaderDrawsNothingBelowTheHeaderRow)
{
    AddNames(20);
    // Focused first, so that the press itself redraws nothing but the button.
    ASSERT_EQ(SetKeyboardFocus(fWindow, fBrowser, kControlFocusNextPart), noErr);
    fDesk.Run();
    const Rect content = List().ContentBounds();
    // The rows' part of the pressed column, cut to the content and drawn in by 2 pixels, so that
    // neighbouring lines do not count.
    Rect rows = List().ColBounds(0, content, List().GetScrollPosition());
    SectRect(&rows, &content, &rows);
    InsetRect(&rows, 2, 2);
    // The pressed column's rows painted over by hand: only a draw of the rows would take the mark away.
    constexpr RGBColor kMarkColor { 0xFFFF, 0, 0 };
    // The same red as a pixel is read back: full alpha, full red, no green or blue.
    constexpr UInt32 kMarkPixel = 0xFFFF0000;
    // Painting goes to the current port, which therefore has to be the window's. The loop is run
    // afterwards so that the paint reaches the screen before the pixels are read.
    SetPortWindowPort(fWindow);
    RGBForeColor(&kMarkColor);
    PaintRect(&rows);
    fDesk.Run();
    // Every single pixel of the area has to be red. The first use makes sure that the paint took;
    // without that a later failure would say nothing about the press.
    const auto marked = [&] {
        const std::vector<UInt32> pixels = Desk::Pixels(OnScreen(rows));
        return std::ranges::all_of(pixels, [](UInt32 inPixel) { return inPixel == kMarkPixel; });
    };
    ASSERT_TRUE(marked());

    const Rect header = List().Bounds(kListViewHeaderRowPart);
    Rect button = List().ColBounds(0, header, List().GetScrollPosition());
    button.top = header.top;
    button.bottom = header.bottom;
    button = OnScreen(button);
    const std::vector<UInt32> released = Desk::Pixels(button);
    const SInt16 middle = SInt16((header.top + header.bottom) / 2);
    const Desk::Spot press = Point { SInt16(middle + kContent.top), SInt16(button.left + 10) };
    const Desk::Spot away = Point { SInt16(middle + kContent.top), SInt16(button.right + 30) };
    std::vector<UInt32> pressed;
    // The pixels of the pressed button are read while the mouse is still down. The mouse then
    // leaves the button before it is let go, so the press is drawn and taken back without a sort
    // that would redraw the rows for good reason.
    fDesk.Press(press).Then([&] { pressed = Desk::Pixels(button); }).MoveTo(away).Release().Run();
    EXPECT_NE(pressed, released) << "the button was drawn pressed";
    EXPECT_TRUE(marked()) << "the button's redraws reached the rows below it";
    DataBrowserPropertyID sort = 0;
    GetDataBrowserSortProperty(fBrowser, &sort);
    EXPECT_EQ(sort, 0u) << "released away from the button";
}

TEST_F(ListColumnsTest, WithoutAHorizontalScrollBarAColumnGrowsOnlyIntoTheFreeRoom)
{
    ASSERT_EQ(SetDataBrowserHasScrollBars(fBrowser, false, true), noErr);
    // The free space between the last column and the content's right side. Without a horizontal
    // scroll bar a wider column would push the others out of reach, so this is all that a column
    // may gain.
    const SInt16 room = SInt16(List().ContentBounds().right - Edge(2));
    ASSERT_GT(room, 0);
    // Pulls by 150, more than there is room for, although the column's own maximum of 200 would
    // allow 120. The width ends at 80 plus the free room.
    fDesk.Press(OnScreen(HeaderPoint(Edge(0)))).MoveTo(OnScreen(HeaderPoint(SInt16(Edge(0) + 150)))).Release().Run();
    EXPECT_EQ(List().ColumnWidth(0), 80 + room);

    // Once the columns reach past the view, a column grows no more, and a drag to the right does not narrow it.
    ASSERT_EQ(SetDataBrowserTableViewNamedColumnWidth(fBrowser, kSizeColumn, 200), noErr);
    // Now the columns are wider than the view together, so the free room is negative. Moving 20 to
    // the right must not change the width, in particular not shrink it to fit; moving 20 to the
    // left still narrows it.
    const UInt16 filling = List().ColumnWidth(0);
    for (const auto& [move, width] : { std::pair<SInt16, int> { 20, filling }, { -20, filling - 20 } }) {
        fDesk.Press(OnScreen(HeaderPoint(Edge(0))))
            .MoveTo(OnScreen(HeaderPoint(SInt16(Edge(0) + move))))
            .Release()
            .Run();
        EXPECT_EQ(List().ColumnWidth(0), width) << move;
    }

    // A single stretched column has no edge to drag.
    List().StretchLastColumn(true);
    ASSERT_EQ(RemoveDataBrowserTableViewColumn(fBrowser, kKindColumn), noErr);
    ASSERT_EQ(RemoveDataBrowserTableViewColumn(fBrowser, kSizeColumn), noErr);
    // The point is on the edge of the one column that is left. Stretched, its width follows the
    // view, so there is nothing to resize, and the press is not taken.
    EXPECT_FALSE(List().ResizeColumn(HeaderPoint(Edge(0))));
}

TEST_F(ListColumnsTest, TheDisclosureColumnTakesItsAllowanceUnlessItIsTheStretchedLastColumn)
{
    // The base class gives the width that the column really takes up on the screen. The list's own
    // ColumnWidth, which clients see, leaves the allowance for the triangle out.
    const auto stored = [&](UInt32 inColumn) { return List().TTableView::ColumnWidth(inColumn); };
    const UInt16 middle = stored(1);
    ASSERT_EQ(SetDataBrowserListViewDisclosureColumn(fBrowser, kSizeColumn, false), noErr);
    EXPECT_GT(stored(1), middle);
    EXPECT_EQ(List().ColumnWidth(1), middle) << "the client sees the width without the allowance";

    // From here on the last column fills the view. When it becomes the disclosure column the
    // allowance has to fit into the width it has, and size, which was the disclosure column,
    // returns to its earlier width.
    List().StretchLastColumn(true);
    const UInt16 last = stored(2);
    ASSERT_EQ(SetDataBrowserListViewDisclosureColumn(fBrowser, kKindColumn, false), noErr);
    EXPECT_EQ(stored(2), last) << "a stretched last column keeps its width";
    EXPECT_EQ(stored(1), middle) << "the old disclosure column gives its allowance back";
}

TEST_F(ListColumnsTest, AutoSizingFillsTheRoomFromTheFirstColumnAndGivesBackFromTheLastWithinTheLimits)
{
    const auto widths = [&] {
        return std::vector<SInt32> { List().ColumnWidth(0), List().ColumnWidth(1), List().ColumnWidth(2) };
    };
    // The room to the right of the last column, measured in the header row. It is negative when
    // the columns are too wide together. The 32-bit type keeps both signs without trouble.
    const auto extra = [&] { return SInt32(List().Bounds(kListViewHeaderRowPart).right) - Edge(2); };
    ASSERT_EQ(SetDataBrowserHasScrollBars(fBrowser, true, true), noErr);
    const std::vector<SInt32> before = widths();
    ASSERT_EQ(AutoSizeDataBrowserListViewColumns(fBrowser), noErr);
    EXPECT_EQ(widths(), before) << "with a horizontal scroll bar nothing changes";

    // Name and size reach at most 200; kind is fixed at 80.
    ASSERT_EQ(SetDataBrowserHasScrollBars(fBrowser, false, true), noErr);
    const SInt32 room = extra();
    ASSERT_GT(room, 0);
    // The first column takes what it can: up to 200 - 80 = 120, but no more than there is room
    // for. What remains goes to the second by the same rule. With 45 pixels of room, for instance,
    // name gets all 45 and size none.
    const SInt32 first = std::min(200 - before[0], room);
    const SInt32 second = std::min(200 - before[1], room - first);
    ASSERT_EQ(AutoSizeDataBrowserListViewColumns(fBrowser), noErr);
    EXPECT_EQ(widths(), (std::vector<SInt32> { before[0] + first, before[1] + second, 80 }));

    // Too wide: the last column that can give gives first, down to its minimum of 30.
    ASSERT_EQ(SetDataBrowserTableViewNamedColumnWidth(fBrowser, kNameColumn, 200), noErr);
    ASSERT_EQ(SetDataBrowserTableViewNamedColumnWidth(fBrowser, kSizeColumn, 200), noErr);
    const SInt32 excess = -extra();
    // Size can give 200 - 30 = 170. More than that has to go, so that name is made to give as
    // well; kind is fixed. With an excess of 195, for instance, size ends at 30 and name at 200 -
    // 25 = 175.
    ASSERT_GT(excess, 170);
    ASSERT_EQ(AutoSizeDataBrowserListViewColumns(fBrowser), noErr);
    EXPECT_EQ(widths(), (std::vector<SInt32> { 200 - (excess - 170), 30, 80 }));
    // The columns now end exactly at the header's right side. It confirms the result independently
    // of the sums above.
    EXPECT_EQ(extra(), 0);
}

TEST_F(ListColumnsTest, DraggingAMovableButtonMovesItsColumnPastTheMiddles)
{
    AddNames(20);
    fDesk.Run();
    const auto order = [&] { return ColumnOrder(List()); };
    // Less than 21 pixels sideways is still a click, which sorts.
    const Point start =
        HeaderPoint(SInt16(List().LeftEdge(0, List().ContentBounds(), List().GetScrollPosition()) + 10));
    // A sideways movement of 15 pixels stays under the distance at which a drag begins. Hands are
    // not perfectly still, and such a click still has to sort.
    fDesk.Press(OnScreen(start)).MoveTo(OnScreen(HeaderPoint(SInt16(start.h + 15)))).Release().Run();
    DataBrowserPropertyID sort = 0;
    GetDataBrowserSortProperty(fBrowser, &sort);
    EXPECT_EQ(sort, kNameColumn);
    EXPECT_EQ(order(), (std::vector<DataBrowserPropertyID> { kNameColumn, kSizeColumn, kKindColumn }));

    gNotices.clear();
    // The first move of 30 is far enough to begin the drag. The next goes past the middle of size,
    // which makes name and size change places; the last goes over kind, which cannot be moved and
    // keeps its place.
    fDesk.Press(OnScreen(start))
        .MoveTo(OnScreen(HeaderPoint(SInt16(start.h + 30))))
        .MoveTo(OnScreen(HeaderPoint(SInt16(Edge(1) - 5))))
        .MoveTo(OnScreen(HeaderPoint(SInt16(Edge(2) - 5))))
        .Release()
        .Run();
    EXPECT_EQ(order(), (std::vector<DataBrowserPropertyID> { kSizeColumn, kNameColumn, kKindColumn }))
        << "the unmovable kind column keeps the end";
    EXPECT_TRUE(Noticed(13));
    // While a column is dragged, its place in the list is held by something else. Type and title
    // are checked to make sure that the real column came back.
    EXPECT_EQ(List().ListData().ColumnStyle(1), kDataBrowserTextType) << "the moved column has its type back";
    EXPECT_EQ(ToStdString(List().GetOutlineHeaderButtonTitle(1)), "Name") << "and its header";
    // No drag may be left registered after the mouse is let go, or later drags would be taken for
    // this one.
    EXPECT_EQ(List().LiveColumnDrag(), nullptr);
    GetDataBrowserSortProperty(fBrowser, &sort);
    EXPECT_EQ(sort, kNameColumn) << "a move does not sort";
    EXPECT_EQ(List().SortColumn(), 1u) << "the sort column follows its column";

    // A movable column is not moved over an unmovable first one.
    ASSERT_EQ(SetDataBrowserPropertyFlags(fBrowser, kSizeColumn, 0), noErr);
    const Point second = HeaderPoint(SInt16(Edge(0) + 10));
    fDesk.Press(OnScreen(second))
        .MoveTo(OnScreen(HeaderPoint(SInt16(second.h - 30))))
        .MoveTo(OnScreen(HeaderPoint(2)))
        .Release()
        .Run();
    EXPECT_EQ(order(), (std::vector<DataBrowserPropertyID> { kSizeColumn, kNameColumn, kKindColumn }));
}

// A column drag is recognised by a flavour that holds a token and by a drag that the list itself
// has in progress. The test offers drags in which one or the other is wrong, and none may be taken
// for a column drag.
TEST_F(ListColumnsTest, OnlyTheListsOwnLiveTokenMakesAColumnDrag)
{
    DragRef drag = nullptr;
    ASSERT_EQ(NewDrag(&drag), noErr);
    const DragItemRef item = reinterpret_cast<DragItemRef>(&List());
    EXPECT_FALSE(ColumnDrag::IsColumnDrag(drag, List())) << "no flavour";
    // A value of the right kind and size under the right flavour. Since no column is being dragged
    // at the moment, it still proves nothing.
    const void* forged = &List();
    ASSERT_EQ(AddDragItemFlavor(drag, item, 'movc', &forged, sizeof forged, flavorSenderOnly), noErr);
    EXPECT_FALSE(ColumnDrag::IsColumnDrag(drag, List())) << "no live drag";
    DragRef shortDrag = nullptr;
    ASSERT_EQ(NewDrag(&shortDrag), noErr);
    // Four bytes where a pointer is expected. Under a 64-bit build that is half the size, and the
    // short flavour must be turned down rather than read as a token.
    const UInt32 fourBytes = 0x12345678;
    ASSERT_EQ(AddDragItemFlavor(shortDrag, item, 'movc', &fourBytes, sizeof fourBytes, flavorSenderOnly), noErr);
    EXPECT_FALSE(ColumnDrag::DragWithin(shortDrag, List()));
    EXPECT_EQ(List().DragReceive(drag), dragNotAcceptedErr) << "a foreign drag goes to the table, which refuses it";
    DisposeDrag(drag);
    DisposeDrag(shortDrag);
}

namespace {

void RecordAndAddChildren(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void* inData)
{
    // The same pair of steps as RecordAndFill: first the record, then the children, so the notice
    // for the container stands before those for its children.
    gNotices.emplace_back(inItem, inMessage);
    AddChildrenWhenOpened(inBrowser, inItem, inMessage, inData);
}

} // namespace

TEST_F(ListViewTest, ATriangleReleasedInsideTogglesItsContainerAndOptionOpensEveryLevel)
{
    UseTree(fBrowser);
    ASSERT_EQ(UseClient(fBrowser, &AnswerTree, &RecordAndAddChildren), noErr);
    AddNames(3);
    ASSERT_EQ(SetDataBrowserListViewDisclosureColumn(fBrowser, kNameColumn, false), noErr);
    fDesk.Run();
    // Finds the triangle's centre for a row and returns it as a screen point. On the way it checks
    // that a hit test of that very point names the triangle's part, so later clicks are known to
    // hit it.
    const auto triangle = [&](UInt32 inRow) {
        const TTableCell cell(&List(), List().ContentBounds(), Cell32(inRow, 0));
        Rect r {};
        EXPECT_EQ(List().CalcBounds(cell, r, kBrowserDisclosurePart, false), noErr);
        const Point center { SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2) };
        EXPECT_EQ(List().HitTestCell(cell, Rect { center.v, center.h, center.v, center.h }).data, 4u);
        return Point { SInt16(center.v + kContent.top + kBrowserBounds.top),
            SInt16(center.h + kContent.left + kBrowserBounds.left) };
    };
    const Point first = triangle(0);
    gNotices.clear();
    // Pressed on the triangle, released 40 pixels below. As with a button, only a release inside
    // counts, so neither rows nor notices may change.
    fDesk.Press(first).MoveTo(Point { SInt16(first.v + 40), first.h }).Release().Run();
    EXPECT_EQ(List().GetNumRows(), 3u) << "released outside, nothing happens";
    EXPECT_TRUE(gNotices.empty());

    fDesk.Click(first).Run();
    EXPECT_EQ(List().GetNumRows(), 5u);
    ASSERT_GE(gNotices.size(), 2u);
    // The order of the first two notices for item 1 is fixed. Additions of the children may follow
    // them, which is why the size is only checked to be at least two.
    EXPECT_EQ(gNotices[0], (std::pair<DataBrowserItemID, DataBrowserItemNotification>(1, 16)));
    EXPECT_EQ(gNotices[1], (std::pair<DataBrowserItemID, DataBrowserItemNotification>(1, 8)));
    // The triangle takes the click for itself. Were it passed on to the row, opening a container
    // would change the selection each time.
    EXPECT_FALSE(IsDataBrowserItemSelected(fBrowser, 1)) << "a triangle click selects nothing";

    fDesk.Click(first).Run();
    EXPECT_EQ(List().GetNumRows(), 3u);
    // Container 1 is closed again at this point. With option held the click opens it and, inside
    // it, container 10, which gives 3 + 2 + 2 = 7 rows.
    fDesk.Hold(kDwSFlagOption).Click(first).Hold(0).Run();
    EXPECT_EQ(List().GetNumRows(), 7u) << "1 opens, and 10 inside it";
}

namespace {

/// A list of twenty rows and its elements, asked through the accessibility client calls.
class ListAccessibilityTest : public ListHeaderTest {
protected:
    void SetUp() override
    {
        // Rows come after the fixture's columns and client, and the loop runs once. The tests thus
        // begin with a list that is laid out and drawn, with items 1 to 20 in rows 0 to 19.
        ListHeaderTest::SetUp();
        AddNames(20);
        fDesk.Run();
    }

    Ref<AXUIElementRef> Element(UInt32 inType, UInt32 inRow = 0, UInt32 inColumn = 0, UInt32 inPart = 0) const
    {
        // Builds an element from numbers alone. Nothing checks that such a row, column or part
        // exists, so tests can make elements past the end and see how the list answers for them.
        return Adopted(TListView::AccessibilityID(inType, inRow, inColumn, inPart).AXUIElementCreate(fBrowser));
    }

    /// A value, or null when there is none.
    static Ref<KyTypeRef> Value(AXUIElementRef inElement, const char* inAttribute, AXError* outError = nullptr)
    {
        KyTypeRef value = nullptr;
        // The copied value comes with a reference, which the adopted result takes over. The error
        // is handed out when the caller wants it, since a null value alone does not tell "no
        // value" from "no such element".
        const AXError error = AXUIElementCopyAttributeValue(inElement, MakeString(inAttribute), &value);
        if (outError != nullptr)
            *outError = error;
        return Adopted(value);
    }

    static std::string Text(AXUIElementRef inElement, const char* inAttribute)
    {
        // The value is held in a variable for as long as the string in it is read; a temporary
        // reference would end before that.
        const Ref<KyTypeRef> value = Value(inElement, inAttribute);
        return ToStdString(KyCast<KyStringRef>(value.Get()));
    }

    static KyIndex Count(AXUIElementRef inElement, const char* inAttribute)
    {
        const Ref<KyTypeRef> value = Value(inElement, inAttribute);
        // Counts the entries of an attribute that is an array. Callers use it for attributes known
        // to be arrays, such as rows and children.
        return KyArrayGetCount(KyCast<KyArrayRef>(value.Get()));
    }

    using ID = TListView::AccessibilityID;
};

} // namespace

TEST_F(ListAccessibilityTest, TheOutlineHoldsRowsColumnsAndTheHeader)
{
    const auto outline = Element(ID::kOutline);
    EXPECT_EQ(Text(outline, "AXRole"), "AXOutline");
    EXPECT_FALSE(Text(outline, "AXRoleDescription").empty());
    EXPECT_EQ(Count(outline, "AXRows"), 20);
    EXPECT_EQ(Count(outline, "AXColumns"), 3);
    // The outline's children are its 20 rows, its 3 columns and the header as one more.
    EXPECT_EQ(Count(outline, "AXChildren"), 20 + 3 + 1);
    const KyIndex visible = Count(outline, "AXVisibleRows");
    EXPECT_GT(visible, 0);
    EXPECT_LT(visible, 20) << "only the rows in the view";
    EXPECT_EQ(Count(outline, "AXVisibleColumns"), 3);

    // Getting an entry out of an array does not add a reference. The array is therefore kept in a
    // variable while the first row is looked at.
    const Ref<KyTypeRef> rows = Value(outline, "AXRows");
    const auto firstRow = static_cast<AXUIElementRef>(KyArrayGetValueAtIndex(KyCast<KyArrayRef>(rows.Get()), 0));
    EXPECT_EQ(Text(firstRow, "AXRole"), "AXRow");
    EXPECT_EQ(Count(firstRow, "AXChildren"), 3);
    EXPECT_EQ(Text(Element(ID::kScrollView), "AXRole"), "AXScrollArea");
    EXPECT_EQ(Count(Element(ID::kScrollView), "AXChildren"), 3) << "the outline and both scroll bars";
    // Row 2 holds item 3, whose name NumberedText makes from the ID. The same function fills the
    // cells, so the value is right for the row without being written down.
    EXPECT_EQ(Text(Element(ID::kCell, 2, 0, 'text'), "AXValue"), NumberedText(3, kNameColumn));
    EXPECT_EQ(Text(Element(ID::kCell, 2, 0, 'text'), "AXRole"), "AXStaticText");
    EXPECT_EQ(Text(Element(ID::kHeaderButton, 0, 1), "AXTitle"), "Size");

    // Elements of rows and columns that are gone, or forged past them, are invalid.
    AXError error = 0;
    // Rows are 0 to 19 and columns 0 to 2, so row 20 and column 3 are the first ones that do not
    // exist. Asking even for the role has to fail.
    Value(Element(ID::kRow, 20), "AXRole", &error);
    EXPECT_EQ(error, kAXErrorInvalidUIElement);
    Value(Element(ID::kColumn, 0, 3), "AXRole", &error);
    EXPECT_EQ(error, kAXErrorInvalidUIElement);
    Value(Element(ID::kHeaderButton, 0, 7), "AXRole", &error);
    EXPECT_EQ(error, kAXErrorInvalidUIElement);
    Value(Element(ID::kCell, 1, 0, 'chbx'), "AXRole", &error);
    EXPECT_EQ(error, kAXErrorInvalidUIElement) << "a part that a text column does not have";
    // Nor are they in a window.
    const Ref<AXUIElementRef> gone[] = { Element(ID::kRow, 20), Element(ID::kColumn, 0, 3),
        Element(ID::kHeaderButton, 0, 7), Element(ID::kCell, 20, 0, 'text') };
    for (const Ref<AXUIElementRef>& element : gone)
        for (const char* attribute : { "AXWindow", "AXTopLevelUIElement" }) {
            Value(element, attribute, &error);
            EXPECT_EQ(error, kAXErrorInvalidUIElement) << attribute;
        }
    // The counterpart: a cell that exists names a window, and it is the same one that the outline
    // names.
    const Ref<KyTypeRef> window = Value(Element(ID::kCell, 2, 0, 'text'), "AXWindow", &error);
    EXPECT_EQ(error, 0) << "a cell that is there is in the browser's window";
    EXPECT_TRUE(window != nullptr && KyEqual(window.Get(), Value(outline, "AXWindow").Get()));
}

TEST_F(ListAccessibilityTest, ACellHasNoFocusedChildAndACellThatIsNotThereIsInvalid)
{
    // Sends the request to the list's handler directly, without a call reference, so that the
    // handler's own status can be seen. Two answers must be kept apart: "not handled" for a cell
    // that exists but has no such child, and "invalid" for one that does not exist.
    const auto ask = [&](const Ref<AXUIElementRef>& inCell) {
        NewEvent event(kEventClassAccessibility, kEventAccessibleGetFocusedChild);
        event.With(kEventParamAccessibleObject, typeKyTypeRef, KyTypeRef(inCell.Get()));
        return List().HandleAccessibilityEvent(nullptr, event);
    };
    EXPECT_EQ(ask(Element(ID::kCell, 2, 0, 'text')), eventNotHandledErr);
    EXPECT_EQ(ask(Element(ID::kCell, 20, 0, 'text')), kAXErrorInvalidUIElement) << "past the rows";
    EXPECT_EQ(ask(Element(ID::kCell, 2, 3, 'text')), kAXErrorInvalidUIElement) << "past the columns";
    EXPECT_EQ(ask(Element(ID::kCell, 1, 0, 'chbx')), kAXErrorInvalidUIElement) << "a part a text column lacks";
}

TEST_F(ListAccessibilityTest, SelectedRowsAreReadAndSetThroughTheOutline)
{
    const auto outline = Element(ID::kOutline);
    const DataBrowserItemID items[] = { 3, 5 };
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 2, items, kDataBrowserItemsAssign), noErr);
    EXPECT_EQ(Count(outline, "AXSelectedRows"), 2);

    const auto button = Element(ID::kHeaderButton, 0, 1);
    // An element of the same browser, but a header button and not a row. The whole request has to
    // be refused, and the selection made above has to stay.
    const void* wrong[] = { button.Get() };
    const Ref<KyArrayRef> forged = Adopted(KyArrayCreate(nullptr, wrong, 1, &kKyTypeArrayCallBacks));
    EXPECT_EQ(AXUIElementSetAttributeValue(outline, KYSTR("AXSelectedRows"), forged), kAXErrorIllegalArgument);
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, 3)) << "nothing changes";
    // The number of rows, 20, is the first index past the end. It looks like a proper row element
    // and differs only in its number.
    const auto pastTheEnd = Element(ID::kRow, List().GetNumRows());
    const void* past[] = { pastTheEnd.Get() };
    const Ref<KyArrayRef> beyond = Adopted(KyArrayCreate(nullptr, past, 1, &kKyTypeArrayCallBacks));
    EXPECT_EQ(AXUIElementSetAttributeValue(outline, KYSTR("AXSelectedRows"), beyond), kAXErrorIllegalArgument);
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, 3)) << "a row at the count changes nothing either";

    // Row 7 is item 8. Setting the attribute replaces the selection, so items 3 and 5 are no
    // longer selected afterwards.
    const auto row = Element(ID::kRow, 7);
    const void* one[] = { row.Get() };
    const Ref<KyArrayRef> seventh = Adopted(KyArrayCreate(nullptr, one, 1, &kKyTypeArrayCallBacks));
    EXPECT_EQ(AXUIElementSetAttributeValue(outline, KYSTR("AXSelectedRows"), seventh), 0);
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, 8));
    EXPECT_FALSE(IsDataBrowserItemSelected(fBrowser, 3));
    // An array without entries is a valid value and empties the selection, in contrast to the
    // refused arrays above, which changed nothing.
    const Ref<KyArrayRef> none = Adopted(KyArrayCreate(nullptr, nullptr, 0, &kKyTypeArrayCallBacks));
    EXPECT_EQ(AXUIElementSetAttributeValue(outline, KYSTR("AXSelectedRows"), none), 0);
    EXPECT_EQ(Count(outline, "AXSelectedRows"), 0);
    EXPECT_EQ(AXUIElementSetAttributeValue(outline, KYSTR("AXFocused"), kKyBooleanFalse), kAXErrorIllegalArgument);
}

TEST_F(ListAccessibilityTest, ManyScatteredSelectedRowsAreAnsweredFromTheSelection)
{
    // The fixture has already added 20 rows. Afterwards the list holds the items 1 to 100000 in
    // their order, as the row numbers checked below show.
    AddNames(kManyRows);
    std::vector<DataBrowserItemID> everyOther;
    // Every second item, so no two selected rows touch. This is the worst case for code that
    // gathers the selection in runs.
    for (DataBrowserItemID item = 2; item <= kManyRows; item += 2)
        everyOther.push_back(item);
    ASSERT_EQ(
        SetDataBrowserSelectedItems(fBrowser, UInt32(everyOther.size()), everyOther.data(), kDataBrowserItemsAssign),
        noErr);
    const auto outline = Element(ID::kOutline);
    Ref<KyTypeRef> value;
    // Measures the quickest of the runs, so that a pause of the machine during one of them does
    // not count.
    const double seconds = Quickest([&] { value = Value(outline, "AXSelectedRows"); });
    const auto rows = KyCast<KyArrayRef>(value.Get());
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(KyArrayGetCount(rows), KyIndex(everyOther.size()));
    // Entry i is item 2 * i + 2, which is in row 2 * i + 1. Entry 0 is row 1, entry 1 row 3, and
    // the last, 49999, row 99999. First, second and last are enough to notice a shift or a wrong
    // step.
    for (const KyIndex index : { KyIndex(0), KyIndex(1), KyIndex(everyOther.size() - 1) }) {
        const auto element = static_cast<AXUIElementRef>(KyArrayGetValueAtIndex(rows, index));
        EXPECT_TRUE(KyEqual(element, Element(ID::kRow, UInt32(2 * index + 1)).Get())) << "entry " << index;
    }
    // Stepping row by row and looking through the selection at each unselected one takes minutes.
    EXPECT_LT(seconds, 2.0);
}

TEST_F(ListAccessibilityTest, HeaderButtonsTellAndChangeTheSort)
{
    const auto name = Element(ID::kHeaderButton, 0, 0);
    // Nothing is sorted yet, so no button has a direction. A press through the accessibility call
    // then acts as a click does: it sorts, and the second press reverses. The neighbouring button
    // stays without a direction.
    EXPECT_EQ(Text(name, "AXSortDirection"), "AXUnknownSortDirection");
    EXPECT_EQ(AXUIElementPerformAction(name, KYSTR("AXPress")), 0);
    EXPECT_EQ(Text(name, "AXSortDirection"), "AXAscendingSortDirection");
    EXPECT_EQ(Text(Element(ID::kHeaderButton, 0, 1), "AXSortDirection"), "AXUnknownSortDirection");
    EXPECT_EQ(AXUIElementPerformAction(name, KYSTR("AXPress")), 0);
    EXPECT_EQ(Text(name, "AXSortDirection"), "AXDescendingSortDirection");
}

TEST_F(ListAccessibilityTest, AHeaderButtonPastTheColumnsIsInvalidForEveryRequest)
{
    const auto forged = Element(ID::kHeaderButton, 0, 3);
    const auto names = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    // Puts every parameter that any of the requests needs into one event, so that a refusal cannot
    // be due to a missing parameter. The only thing wrong with the event is the button's column, 3
    // of 0 to 2.
    const auto ask = [&](UInt32 inKind) {
        NewEvent event(kEventClassAccessibility, inKind);
        event.With(kEventParamAccessibleObject, typeKyTypeRef, KyTypeRef(forged.Get()))
            .With(kEventParamAccessibleActionNames, typeKyMutableArrayRef, names.Get())
            .With(kEventParamAccessibleAttributeNames, typeKyMutableArrayRef, names.Get())
            .With(kEventParamAccessibleActionName, typeKyStringRef, KYSTR("AXPress"))
            .With(kEventParamAccessibleAttributeName, typeKyStringRef, KYSTR("AXTitle"));
        return List().HandleAccessibilityEvent(nullptr, event);
    };
    for (const UInt32 kind : { kEventAccessibleGetAllActionNames, kEventAccessiblePerformNamedAction,
             kEventAccessibleIsNamedAttributeSettable, kEventAccessibleSetNamedAttribute,
             kEventAccessibleGetAllAttributeNames, kEventAccessibleGetNamedAttribute })
        EXPECT_EQ(ask(kind), kAXErrorInvalidUIElement) << "request " << kind;
    // The same array was offered for names of actions and of attributes. It is still empty, so no
    // request added anything before it was refused.
    EXPECT_EQ(KyArrayGetCount(names), 0) << "no names for a button that is not there";
    EXPECT_EQ(AXUIElementPerformAction(forged, KYSTR("AXPress")), kAXErrorInvalidUIElement);
}

// An answer that memory runs out for is the event's failure: a list of children, rows, columns or names short of an
// entry, or a role without its text, is never answered as the truth.
TEST_F(ListAccessibilityTest, AnAnswerThatMemoryRunsOutForIsAFailureAndNeverShortOfAnEntry)
{
    const AccessibleQuestion cases[] = {
        { Element(ID::kOutline), "AXChildren" },
        { Element(ID::kOutline), "AXRows" },
        { Element(ID::kOutline), "AXColumns" },
        { Element(ID::kOutline), "AXVisibleRows" },
        { Element(ID::kOutline), "AXRole" },
        { Element(ID::kScrollView), "AXChildren" },
        { Element(ID::kHeader), "AXChildren" },
        { Element(ID::kRow, 2), "AXChildren" },
        { Element(ID::kColumn, 0, 1), "AXRows" },
        { Element(ID::kOutline), nullptr },
        { Element(ID::kRow, 2), nullptr },
    };
    ExpectWholeOrFailure(fBrowser, cases);
}

TEST_F(ListAccessibilityTest, SelectionAndRowCountChangesPostOncePerLoopPass)
{
    // Counts the notifications through the pointer given when the observer is made; each observer
    // has a counter of its own.
    const auto count = [](AXUIElementRef, KyStringRef, void* ioCount) { ++*static_cast<int*>(ioCount); };
    int selected = 0, rows = 0;
    const auto selections = Adopted(AXObserverCreate(count, &selected));
    const auto rowCounts = Adopted(AXObserverCreate(count, &rows));
    const auto outline = Element(ID::kOutline);
    ASSERT_EQ(AXObserverAddNotification(selections, outline, KYSTR("AXSelectedRowsChanged")), noErr);
    ASSERT_EQ(AXObserverAddNotification(rowCounts, outline, KYSTR("AXRowCountChanged")), noErr);
    // Lets anything still due from the preparation be posted, and the counters are set to 0 after
    // that.
    fDesk.Run();
    selected = rows = 0;

    // Four changes follow without the loop running in between: two of the selection and two of the
    // rows. They must end in one notification of each kind, sent when the loop runs.
    const DataBrowserItemID some[] = { 2, 4 }, more[] = { 21, 22, 23 };
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 2, some, kDataBrowserItemsAssign), noErr);
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, some, kDataBrowserItemsRemove), noErr);
    ASSERT_EQ(AddDataBrowserItems(fBrowser, kDataBrowserRootContainer, 3, more, 0), noErr);
    ASSERT_EQ(RemoveDataBrowserItems(fBrowser, kDataBrowserRootContainer, 1, more, 0), noErr);
    EXPECT_EQ(std::pair(selected, rows), std::pair(0, 0)) << "nothing is posted before the loop runs";
    fDesk.Run();
    EXPECT_EQ(std::pair(selected, rows), std::pair(1, 1));

    // Only the selection changes this time, so the selection's counter goes to 2 and that of the
    // rows stays at 1.
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, some, kDataBrowserItemsToggle), noErr);
    fDesk.Run();
    EXPECT_EQ(std::pair(selected, rows), std::pair(2, 1)) << "a later pass posts again, only what changed";
}

// Gaining the focus tells accessibility clients that the list's outline is the focused element; losing it tells
// them nothing.
TEST_F(ListAccessibilityTest, GainingTheFocusPostsTheOutlineAsTheFocusedElement)
{
    const auto count = [](AXUIElementRef, KyStringRef, void* ioCount) { ++*static_cast<int*>(ioCount); };
    int focused = 0;
    const auto observer = Adopted(AXObserverCreate(count, &focused));
    ASSERT_EQ(AXObserverAddNotification(observer, Element(ID::kOutline), KYSTR("AXFocusedUIElementChanged")), noErr);
    fDesk.Run();
    // Starts counting at 0, sends the focus message with a part and runs the loop, since
    // notifications are posted from there. Each call thus returns what one change of focus caused.
    const auto after = [&](ControlFocusPart inPart) {
        focused = 0;
        // The message's parameter is a pointer, but the focus part is a number, so it is widened
        // to the size of a pointer and passed in its place.
        SendControlMessage(fBrowser, kControlMsgFocus, reinterpret_cast<void*>(intptr_t { inPart }));
        fDesk.Run();
        return focused;
    };
    EXPECT_EQ(after(kControlFocusNextPart), 1);
    EXPECT_EQ(after(ControlFocusPart { kControlNoPart }), 0) << "losing the focus";
    EXPECT_EQ(after(ControlFocusPart { 1 }), 1);
    // The part was already focused by the call before, so nothing changes, and clients must not be
    // told again.
    EXPECT_EQ(after(ControlFocusPart { 1 }), 0) << "a focus that does not change";
}

TEST_F(ListAccessibilityTest, OpeningAContainerPostsTheRowCountAndClosingItDoesNot)
{
    // Exchanges the client of a list that already has 20 rows. Item 1 becomes a container, and
    // opening it adds two rows in the middle of the existing ones.
    UseTree(fBrowser);
    ASSERT_EQ(SetDataBrowserListViewDisclosureColumn(fBrowser, kNameColumn, false), noErr);
    const auto count = [](AXUIElementRef, KyStringRef, void* ioCount) { ++*static_cast<int*>(ioCount); };
    int rows = 0;
    const auto rowCounts = Adopted(AXObserverCreate(count, &rows));
    ASSERT_EQ(AXObserverAddNotification(rowCounts, Element(ID::kOutline), KYSTR("AXRowCountChanged")), noErr);
    fDesk.Run();
    // Counts the notifications that one change causes. The loop has to run inside, before the
    // counter is read.
    const auto after = [&](const std::function<void()>& inChange) {
        rows = 0;
        inChange();
        fDesk.Run();
        return rows;
    };
    EXPECT_EQ(after([&] { ASSERT_EQ(OpenDataBrowserContainer(fBrowser, 1), noErr); }), 1);
    EXPECT_EQ(after([&] { ASSERT_EQ(CloseDataBrowserContainer(fBrowser, 1), noErr); }), 0);
    EXPECT_EQ(after([&] { ASSERT_EQ(OpenDataBrowserContainer(fBrowser, 1), noErr); }), 1);
    // Presses the triangle through its accessibility element while the container is open, which
    // closes it. The result has to match that of the call that closes it directly: no change of
    // the row count is posted.
    EXPECT_EQ(after([&] {
        EXPECT_EQ(AXUIElementPerformAction(Element(ID::kCell, 0, 0, kBrowserDisclosurePart), KYSTR("AXPress")), 0);
    }),
        0)
        << "a collapsed row";
    EXPECT_EQ(List().GetNumRows(), 20u);
}

TEST_F(ListAccessibilityTest, APointOverTheHeaderOrARowFindsItsButtonOrCell)
{
    // Asks the application's element, as an accessibility client does that knows just a screen
    // position. The answer has to find its way through window and browser to the part of the list.
    const auto at = [](const Desk::Spot& inSpot) {
        Ref<AXUIElementRef> hit;
        EXPECT_EQ(AXUIElementCopyElementAtPosition(
                      Adopted(AXUIElementCreateApplication()), inSpot.where.x, inSpot.where.y, hit.Out()),
            noErr);
        return hit;
    };
    const auto button = at(HeaderSpot(1));
    ASSERT_NE(button.Get(), nullptr);
    EXPECT_EQ(Text(button, "AXTitle"), "Size");

    const Rect content = List().ContentBounds();
    const Rect column = List().ColBounds(1, content, List().GetScrollPosition());
    // Over the text of the third row's Size cell.
    const SInt16 thirdRow = SInt16(content.top + 5 * List().GetDefaultRowHeight() / 2);
    const auto cell = at(DwPoint { float(kContent.left + kBrowserBounds.left + column.left + 20),
        float(kContent.top + kBrowserBounds.top + thirdRow) });
    ASSERT_NE(cell.Get(), nullptr);
    EXPECT_EQ(Text(cell, "AXValue"), NumberedText(3, kSizeColumn));
}

TEST_F(ListAccessibilityTest, ContainersDiscloseTheirRowsToClients)
{
    UseTree(fBrowser);
    ASSERT_EQ(SetDataBrowserListViewDisclosureColumn(fBrowser, kNameColumn, false), noErr);
    const auto first = Element(ID::kRow, 0);
    // Setting the attribute opens the container as a click on its triangle would: its two children
    // come in below it, and 20 rows become 22.
    EXPECT_EQ(AXUIElementSetAttributeValue(first, KYSTR("AXDisclosing"), kKyBooleanTrue), 0);
    EXPECT_EQ(List().GetNumRows(), 22u);
    const DataBrowserItemID child = 10;
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, &child, kDataBrowserItemsAssign), noErr);
    // The selected child 10 and the unselected 11 are both counted, so the answer does not depend
    // on the selection.
    EXPECT_EQ(Count(first, "AXDisclosedRows"), 2) << "selected children count too";
    const auto second = Element(ID::kRow, 1);
    EXPECT_EQ(Value(Element(ID::kRow, 1), "AXDisclosureLevel") != nullptr, true);
    EXPECT_EQ(Value(first, "AXDisclosedByRow"), nullptr) << "a top-level row";
    EXPECT_NE(Value(second, "AXDisclosedByRow"), nullptr);
    // The rows are now 1, 10, 11, 2, 3, 4, so row 5 is item 4, which is no container and has
    // nothing to disclose.
    EXPECT_EQ(AXUIElementSetAttributeValue(Element(ID::kRow, 5), KYSTR("AXDisclosing"), kKyBooleanTrue),
        kAXErrorAttributeUnsupported)
        << "no container";
    EXPECT_EQ(Text(Element(ID::kCell, 0, 0, kBrowserDisclosurePart), "AXRole"), "AXDisclosureTriangle");
    EXPECT_EQ(AXUIElementPerformAction(Element(ID::kCell, 0, 0, kBrowserDisclosurePart), KYSTR("AXPress")), 0);
    EXPECT_EQ(List().GetNumRows(), 20u);
}

TEST_F(ListAccessibilityTest, ItemDescriptionsAndElementsConvertBothWays)
{
    DataBrowserAccessibilityItemInfo info {};
    // A column's element stands for no single item, so there is no description to give. The cell
    // in the next call has both an item and a column.
    EXPECT_EQ(
        AXUIElementGetDataBrowserItemInfo(Element(ID::kColumn, 0, 1), fBrowser, 1, &info), errDataBrowserItemNotFound);
    ASSERT_EQ(AXUIElementGetDataBrowserItemInfo(Element(ID::kCell, 4, 1, 'text'), fBrowser, 1, &info), noErr);
    // Row 4 is item 5 and column 1 is size. All three values are checked, as the way back builds
    // the element from them.
    EXPECT_EQ(info.u.v1.item, 5u);
    EXPECT_EQ(info.u.v1.columnProperty, kSizeColumn);
    EXPECT_EQ(info.u.v1.rowIndex, 4u);
    const Ref<AXUIElementRef> back = Adopted(AXUIElementCreateWithDataBrowserAndItemInfo(fBrowser, &info));
    ASSERT_NE(back, nullptr);
    ID id;
    id.FillFromAXUIElement(back);
    EXPECT_EQ(id.type, UInt32(ID::kCell));
    EXPECT_EQ(id.row, 4u);
    // The description now claims row 6 for item 5, but row 6 holds item 7. The contradiction gives
    // no element, where a description that agrees gave one.
    info.u.v1.rowIndex = 6;
    EXPECT_EQ(Adopted(AXUIElementCreateWithDataBrowserAndItemInfo(fBrowser, &info)), nullptr)
        << "the row holds another item";
    // A description with nothing filled in names neither item nor column, and stands for the list
    // as a whole.
    DataBrowserAccessibilityItemInfo outline {};
    const Ref<AXUIElementRef> target = Adopted(AXUIElementCreateWithDataBrowserAndItemInfo(fBrowser, &outline));
    ASSERT_NE(target, nullptr);
    id.FillFromAXUIElement(target);
    EXPECT_EQ(id.type, UInt32(ID::kOutline));
}

TEST_F(ListViewTest, RowsRenumberedLaterStillFollowEveryRemovalAndClose)
{
    UseTree(fBrowser);
    AddNames(4);
    ASSERT_EQ(OpenDataBrowserContainer(fBrowser, 1), noErr);
    ASSERT_EQ(OpenDataBrowserContainer(fBrowser, 10), noErr);
    // No row is read between these changes, so each leaves the rows to be laid out once at the end.
    const DataBrowserItemID child = 100;
    // Takes 100 out of the open container 10, then 2 out of the top level, then closes and opens
    // 10. Any look-up of a row in between would bring the numbering up to date and hide an error
    // in a later change.
    ASSERT_EQ(RemoveDataBrowserItems(fBrowser, 10, 1, &child, 0), noErr);
    const DataBrowserItemID second = 2;
    ASSERT_EQ(RemoveDataBrowserItems(fBrowser, kDataBrowserRootContainer, 1, &second, 0), noErr);
    ASSERT_EQ(CloseDataBrowserContainer(fBrowser, 10), noErr);
    // Opening tells the client, which adds 100 and 101. That both appear once shows that 101, left
    // over from before, went when the container was closed.
    ASSERT_EQ(OpenDataBrowserContainer(fBrowser, 10), noErr);
    std::vector<DataBrowserItemID> items;
    for (UInt32 row = 0; row < List().GetNumRows(); ++row) {
        DataBrowserItemID item = 0;
        GetDataBrowserTableViewItemID(fBrowser, row, &item);
        items.push_back(item);
    }
    EXPECT_EQ(items, (std::vector<DataBrowserItemID> { 1, 10, 100, 101, 11, 3, 4 })) << "10 opened again gets both";
    DataBrowserTableViewRowIndex row = 0;
    // Item 4 was in row 3 at first, went to row 7 by the two openings, and is now in row 6, since
    // item 2 is gone.
    ASSERT_EQ(GetDataBrowserTableViewItemRow(fBrowser, 4, &row), noErr);
    EXPECT_EQ(row, 6u);
    EXPECT_EQ(List().ListData().RowDepth(2), 2);
    // Row 2 is item 100, and its parent, item 10, is in row 1. The parent's row has to be right
    // after the renumbering too, not just the items' own.
    EXPECT_EQ(List().ListData().ParentRow(2), 1u);
}

namespace {

Boolean AddItemToDrag(ControlRef, DragRef inDrag, DataBrowserItemID inItem, DragItemRef* outItemRef)
{
    *outItemRef = inItem;
    // Puts the item's ID into the drag as the data of one flavour, so that the drag is not empty.
    // The return value says whether the item takes part in the drag.
    return AddDragItemFlavor(inDrag, inItem, 'TEXT', &inItem, sizeof inItem, 0) == noErr;
}

/// Only the container 1 takes drops.
Boolean AcceptOnFirst(ControlRef, DragRef, DataBrowserItemID inItem)
{
    return inItem == 1;
}

} // namespace

TEST_F(ListViewTest, NestedItemsAreMarkedAndARefusedDropGoesToTheParentRow)
{
    UseTree(fBrowser);
    // The callbacks are set by hand, because UseClient knows only the data, notification and
    // comparison procedures and this test needs the two for dragging.
    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = &AnswerTree;
    callbacks.u.v1.itemNotificationCallback = &AddChildrenWhenOpened;
    callbacks.u.v1.addDragItemCallback = &AddItemToDrag;
    callbacks.u.v1.acceptDragCallback = &AcceptOnFirst;
    ASSERT_EQ(SetDataBrowserCallbacks(fBrowser, &callbacks), noErr);
    AddNames(3);
    ASSERT_EQ(OpenDataBrowserContainer(fBrowser, 1), noErr);
    const Rect content = List().ContentBounds();
    // Makes a drag with the item of one row in it, as the list does when a drag begins. Each drag
    // that this returns has to be disposed of by the test.
    const auto dragOf = [&](UInt32 inRow) {
        DragRef drag = nullptr;
        EXPECT_EQ(NewDrag(&drag), noErr);
        EXPECT_TRUE(List().AddDragItem(TTableCell(&List(), content, Cell32(inRow, 0)), drag));
        return drag;
    };
    // With container 1 open the rows are 1, 10, 11, 2, 3. Row 3 is therefore item 2, at the top
    // level, and row 1 is item 10, inside container 1.
    DragRef topLevel = dragOf(3);
    DragRef nested = dragOf(1);
    EXPECT_FALSE(List().NestedDragItem(topLevel)) << "item 2 is at the top";
    EXPECT_TRUE(List().NestedDragItem(nested)) << "item 10 is inside 1";
    EXPECT_TRUE(List().AcceptAsContentDrop(nested));

    // Over item 11, which refuses, the drag goes to its parent 1, which accepts.
    List().LastClickCell() = Cell32(2, 0);
    List().LastClickValid(true);
    DataBrowserDragFlags flags = 0;
    // The cell that the drag was last over is the input and is changed by the call: from row 2,
    // item 11, to row 0, its parent. False here goes with a drag that found another row, true with
    // one that has no parent to go to.
    EXPECT_FALSE(List().RedirectDrag(nested, flags));
    EXPECT_NE(flags & 4, 0u);
    EXPECT_EQ(List().LastClickCell().row, 0u);
    // Over the top-level item 2 there is no parent to go to.
    List().LastClickCell() = Cell32(3, 0);
    EXPECT_TRUE(List().RedirectDrag(nested, flags));

    // Takes away the row that the drag was over. Without one the nested item has no place to go,
    // and the drop is refused.
    List().LastClickValid(false);
    EXPECT_EQ(List().DragReceive(nested), dragNotAcceptedErr) << "a nested drag needs a row to land on";
    DisposeDrag(topLevel);
    DisposeDrag(nested);
}

TEST_F(ListHeaderTest, AMarqueeTallerThanSixteenBitsSelectsEveryRowItSpans)
{
    AddNames(kManyRows);
    // A position beyond any content is cut to the largest one, so the list ends up at its last
    // rows.
    ASSERT_EQ(SetDataBrowserScrollPosition(fBrowser, 0xFFFFFFFF, 0), noErr);
    fDesk.Run();
    UInt16 height = 0;
    ASSERT_EQ(GetDataBrowserTableViewRowHeight(fBrowser, &height), noErr);
    // From the last row's bottom, left of the names, up to the middle of a row some 60,000 pixels above and across
    // the names' start.
    constexpr UInt32 kSpannedRows = 3000;
    // All rows together are 100000 row heights tall, and this is their last pixel. The upper end
    // lies in the middle of row 97000, so the rectangle reaches over rows 97000 to 99999, the 3000
    // that are expected.
    const UInt32 bottom = kManyRows * height - 1;
    const UInt32 top = (kManyRows - kSpannedRows) * height + height / 2;
    // Makes sure that the height is beyond what a 16-bit coordinate holds. With a smaller one the
    // test would not examine what it is for.
    ASSERT_GT(bottom - top, UInt32(kMax16BitCoordinate));
    const ReportLog reports;
    List().UpdateSelection(MakeUPoint32(bottom, 5), MakeUPoint32(bottom, 6), MakeUPoint32(top, 60));
    UInt32 selected = 0;
    ASSERT_EQ(
        GetDataBrowserItemCount(fBrowser, kDataBrowserRootContainer, kBrowserItemIsSelected, false, &selected), noErr);
    EXPECT_EQ(selected, kSpannedRows);
    // Items count from 1, so row 97000 is item 97001. It is the row that the rectangle touches
    // only in its lower half, and the item before it must stay out.
    const DataBrowserItemID farthest = kManyRows - kSpannedRows + 1;
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, farthest));
    EXPECT_FALSE(IsDataBrowserItemSelected(fBrowser, farthest - 1));
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().text;
}

/// A list in a process that asks for the draw constraint after a resize, from before its first draw.
class ListLShapedDrawTest : public ListViewTest {
protected:
    void SetUp() override
    {
        // Has to come before the base fixture makes the browser, since the setting is asked for
        // during the first use and kept for the life of the process.
        setenv("PlexkitDataBrowserLShapedDrawHack", "1", true);
        ListViewTest::SetUp();
        // A process reads its settings once: one that ran other tests before may have read this one unset.
        if (PlexkitGetEnvironmentVariable(KYSTR("PlexkitDataBrowserLShapedDrawHack")) == 0)
            GTEST_SKIP() << "the setting was read before it was set";
    }
};

TEST_F(ListLShapedDrawTest, AResizeLimitsTheNextDrawToWhatItChanged)
{
    // A complete first draw, after which no limit is in force. The region that appears later is
    // thus due to the resize.
    PxViewSetNeedsDisplay(reinterpret_cast<PxViewRef>(fBrowser), true);
    fDesk.Run();
    const TBrowser& browser = *TBrowser::FromControl(fBrowser);
    ASSERT_EQ(browser.DrawConstrainRegion(), nullptr);
    // From 300 by 200 the browser shrinks to 250 wide and 150 high. With its corner at 10, 10 its
    // new right side is at 260 and its new bottom at 160.
    SizeControl(fBrowser, 250, 150);
    const RgnHandle band = browser.DrawConstrainRegion();
    ASSERT_NE(band, nullptr) << "a resize limits the next draw";
    // Points in the window's coordinates, vertical first. The point 150, 100 is 10 above the new
    // bottom, and 50, 250 is 10 left of the new right side; 190, 290 lies outside the new frame
    // and inside the old one.
    const struct {
        Point where;
        bool inside;
    } cases[] = {
        { { 50, 50 }, false },  // what both frames share, away from the edges
        { { 150, 100 }, true }, // within 20 pixels of the new bottom
        { { 50, 250 }, true },  // within 20 pixels of the new right edge
        { { 190, 290 }, true }, // what the shrinking gave up
    };
    // The frames are in the window's coordinates; the browser draws in its own.
    for (const auto& c : cases) {
        const Point local { SInt16(c.where.v - kBrowserBounds.top), SInt16(c.where.h - kBrowserBounds.left) };
        EXPECT_EQ(PtInRgn(local, band), c.inside) << c.where.v << ", " << c.where.h;
    }
    fDesk.Run();
    EXPECT_EQ(browser.DrawConstrainRegion(), nullptr) << "the draw used it up";
    SizeControl(fBrowser, 300, 200);
    ASSERT_NE(browser.DrawConstrainRegion(), nullptr);
    // A moved browser has to be drawn in full at its new place, so a limit left by the resize
    // before must not apply to it.
    MoveControl(fBrowser, 20, 30);
    EXPECT_EQ(browser.DrawConstrainRegion(), nullptr) << "a move drops it";
}

TEST_F(ListViewTest, ASecondQuickClickIsADoubleClickAndACommandOptionDragPansTheList)
{
    gNames.assign(200, "item");
    ASSERT_EQ(UseClient(fBrowser, &AnswerName, &RecordNotice), noErr);
    AddNames(200);
    fDesk.Run();
    const Rect content = List().ContentBounds();
    const auto onScreen = [](SInt16 inV, SInt16 inH) {
        return Desk::Spot(Point {
            SInt16(inV + kContent.top + kBrowserBounds.top), SInt16(inH + kContent.left + kBrowserBounds.left) });
    };
    const Desk::Spot firstRow = onScreen(SInt16(content.top + 5), SInt16(content.left + 20));
    gNotices.clear();
    // The first click of the pair might have begun a drag but did not move. It must be remembered
    // nevertheless, or the second would count as a new single click; the notice must come once for
    // item 1.
    fDesk.DoubleClick(firstRow).Run();
    EXPECT_EQ(std::ranges::count(gNotices,
                  std::pair<DataBrowserItemID, DataBrowserItemNotification>(1, kItemDoubleClickedNotification)),
        1)
        << "a click that starts no drag still counts towards a double click";

    // Starts away from the top, so that the list can move in either direction when it is dragged.
    ASSERT_EQ(SetDataBrowserScrollPosition(fBrowser, 300, 0), noErr);
    fDesk.Run();
    const SInt16 middle = SInt16((content.top + content.bottom) / 2);
    // Both keys stay held during the drag from the middle of the content to 40 pixels above it.
    // The check asks only for a changed vertical position, and for a horizontal one that stays at
    // 0.
    fDesk.Hold(kDwSFlagCommand | kDwSFlagOption)
        .Drag(onScreen(middle, SInt16(content.left + 30)), onScreen(SInt16(middle - 40), SInt16(content.left + 30)))
        .Hold(0)
        .Run();
    UInt32 top = 0;
    UInt32 left = 0;
    ASSERT_EQ(GetDataBrowserScrollPosition(fBrowser, &top, &left), noErr);
    EXPECT_NE(top, 300u) << "the list follows the hand";
    EXPECT_EQ(left, 0u);
}

TEST_F(ListViewTest, AutoSizingWidensFromTheFirstColumnAndNarrowsFromTheLastWithinTheirLimits)
{
    ASSERT_EQ(SetDataBrowserHasScrollBars(fBrowser, false, true), noErr);
    AddColumn(kSizeColumn, kAppendColumn);
    AddColumn(kKindColumn, kAppendColumn);
    const DataBrowserPropertyID columns[] = { kNameColumn, kSizeColumn, kKindColumn };
    // Gives all three columns the same width directly, which sets the starting point for each call
    // of the automatic sizing.
    const auto setWidths = [&](UInt16 inWidth) {
        for (const DataBrowserPropertyID column : columns)
            ASSERT_EQ(SetDataBrowserTableViewNamedColumnWidth(fBrowser, column, inWidth), noErr);
    };
    const auto widths = [&] {
        std::vector<UInt16> all;
        for (const DataBrowserPropertyID column : columns) {
            UInt16 width = 0;
            EXPECT_EQ(GetDataBrowserTableViewNamedColumnWidth(fBrowser, column, &width), noErr);
            all.push_back(width);
        }
        return all;
    };
    DataBrowserListViewHeaderDesc header {};
    header.version = kBrowserHeaderDescVersion;
    ASSERT_EQ(GetDataBrowserListViewHeaderDesc(fBrowser, kNameColumn, &header), noErr);
    // The first column may grow by only 10 from 80. The rest of the room then has to go to the
    // next one, which shows that the sizing goes on after a column reaches its maximum.
    header.maximumWidth = 90;
    ASSERT_EQ(SetDataBrowserListViewHeaderDesc(fBrowser, kNameColumn, &header), noErr);
    const Rect row = List().Bounds(kListViewHeaderRowPart);
    const SInt32 room = row.right - row.left;
    ASSERT_GT(room, 3 * 80 + 10);
    ASSERT_LT(room, 3 * 150 - 90 + 60);

    // For a header 285 pixels wide, for instance, the three columns leave 45. Name takes 10 and
    // stops at 90, size takes the other 35 and gets 115, and nothing is left for kind.
    setWidths(80);
    ASSERT_EQ(AutoSizeDataBrowserListViewColumns(fBrowser), noErr);
    EXPECT_EQ(widths(), (std::vector<UInt16> { 90, UInt16(room - 90 - 80), 80 })) << "the first stops at its maximum";

    // A width set directly is not held to the maximum, so name stands at 150 in spite of its 90.
    // Narrowing starts with kind, down to its minimum of 60, then size gives the rest; at 285
    // pixels size ends at 75, and name is not touched.
    setWidths(150);
    ASSERT_EQ(AutoSizeDataBrowserListViewColumns(fBrowser), noErr);
    EXPECT_EQ(widths(), (std::vector<UInt16> { 150, UInt16(room - 150 - 60), 60 })) << "the last stops at its minimum";

    ASSERT_EQ(SetDataBrowserHasScrollBars(fBrowser, true, true), noErr);
    setWidths(80);
    ASSERT_EQ(AutoSizeDataBrowserListViewColumns(fBrowser), noErr);
    EXPECT_EQ(widths(), (std::vector<UInt16> { 80, 80, 80 })) << "a horizontal scroll bar leaves the widths alone";
}

TEST_F(ListPortWindowTest, AScrolledRectangleTakesThePendingUpdateAlongSoThatNothingIsLost)
{
    AddNames(3);
    fDesk.Run();
    const Rect before = PendingUpdate();
    ASSERT_TRUE(EmptyRect(&before));
    // The area to be scrolled, with the damaged rectangle inside it. Moved down by 10 the damage
    // goes from 40 to 50 into 50 to 60, which is the rectangle called moved.
    const Rect scrolled { 20, 20, 120, 220 };
    const Rect damaged { 40, 40, 50, 60 };
    const Rect moved { 50, 40, 60, 60 };

    InvalWindowRect(fWindow, &damaged);
    // Without a region from the caller the pending update stays with the window, and its place has
    // to follow the pixels. With a region, as in the second half, it goes to the caller and the
    // window is left with none.
    DBScrollWindowRect(fWindow, scrolled, 0, 10, nullptr);
    EXPECT_EQ(PendingUpdate(), moved) << "the window's pending update moves with the pixels";

    // Declares the moved update as drawn, so that the second half starts from a window without
    // pending updates and adds just the one damage.
    ValidWindowRect(fWindow, &moved);
    InvalWindowRect(fWindow, &damaged);
    const TRegion update;
    DBScrollWindowRect(fWindow, scrolled, 0, 10, update);
    const Rect after = PendingUpdate();
    EXPECT_TRUE(EmptyRect(&after)) << "the caller takes the update over";
    // The scroll by 10 uncovers the strip from 20 to 30 at the top, so the point at 25 is inside.
    // The damage counts at its new place, and neither its old place nor pixels that were moved
    // whole may be drawn again.
    const struct {
        Point where;
        bool inside;
    } cases[] = {
        { { 25, 100 }, true },  // the strip that the scroll uncovered
        { { 55, 50 }, true },   // the damage where it now shows
        { { 45, 50 }, false },  // the damage where it was
        { { 100, 100 }, false } // moved pixels that were whole
    };
    for (const auto& c : cases)
        EXPECT_EQ(PtInRgn(c.where, update), c.inside) << c.where.v << ", " << c.where.h;
    DisposeWindow(fWindow);
}

namespace {

/// The rows of the cells that a walk visits.
class RowsVisited : public ICellCallback {
public:
    bool operator()(const Cell32& inCell) override
    {
        rows.insert(inCell.row);
        return true;
    }

    std::set<UInt32> rows;
};

} // namespace

TEST_F(ListViewTest, AWalkOfCellsVisitsTheItemsOfItsStateWithoutAReport)
{
    AddNames(3);
    const DataBrowserItemID second[] = { 2 };
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, second, kDataBrowserItemsAssign), noErr);
    // Without regard to the selection all three rows are visited; with selected cells only, the
    // single row 1, which is item 2.
    const struct {
        TableCellState state;
        std::set<UInt32> rows;
    } cases[] = { { kIgnoreSelection, { 0, 1, 2 } }, { kSelectedCellsOnly, { 1 } } };
    for (const auto& c : cases) {
        const ReportLog reports;
        RowsVisited visited;
        // The walk is made on the list's data with a fresh log and a fresh visitor, so the rounds
        // do not add up.
        List().ListData().ForEachCell(c.state, visited, false);
        EXPECT_EQ(visited.rows, c.rows) << c.state;
        EXPECT_TRUE(reports.Reports().empty()) << c.state << ": " << reports.Reports().front().text;
    }
}

namespace {

/// Removes item 1 as it hears that item 11 was added.
void RemovesTheFirstOnHearingOfEleven(
    ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void*)
{
    const DataBrowserItemID first = 1;
    // The condition holds for one notice only, so item 1 is removed once. The removal sends
    // notices itself, and they come back to this procedure while it is still running.
    if (inMessage == kItemAddedNotification && inItem == 11) {
        EXPECT_EQ(RemoveDataBrowserItems(inBrowser, kDataBrowserNoItem, 1, &first, 0), noErr);
    }
}

} // namespace

TEST_F(ListViewTest, AClientThatRemovesAnItemWhileItHearsOfAnAdditionLeavesARowForEachItem)
{
    AddNames(5);
    // Given after the first five items were added, so that it hears only of the three that follow.
    ASSERT_EQ(UseClient(fBrowser, &AnswerName, &RemovesTheFirstOnHearingOfEleven), noErr);
    // Item 11 is the first of three. Item 1 is therefore removed while the list is still telling
    // the client about the addition: 5 + 3 - 1 = 7 items have to remain, with a row for each.
    const DataBrowserItemID added[] = { 11, 12, 13 };
    ASSERT_EQ(AddDataBrowserItems(fBrowser, kDataBrowserNoItem, 3, added, 0), noErr);
    UInt32 count = 0;
    ASSERT_EQ(GetDataBrowserItemCount(fBrowser, kDataBrowserNoItem, kBrowserItemAnyState, true, &count), noErr);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(List().GetNumRows(), count);
    // A set, because the test asks whether each remaining item has a row and not in which order
    // they stand. A row shown twice would leave the set short of an item.
    std::set<DataBrowserItemID> shown;
    for (UInt32 row = 0; row < count; ++row) {
        DataBrowserItemID item = 0;
        EXPECT_EQ(GetDataBrowserTableViewItemID(fBrowser, row, &item), noErr);
        shown.insert(item);
    }
    EXPECT_EQ(shown, (std::set<DataBrowserItemID> { 2, 3, 4, 5, 11, 12, 13 }));
}

namespace {

/// The help requests that the client heard, and the string that it offers for each row.
struct HelpClient {
    std::vector<std::pair<DataBrowserItemID, HMContentRequest>> requests;
    std::vector<KyStringRef> texts;
};

// The help procedure is given no pointer of the client's own, so it finds its record here. It
// points to a local variable and is set back to null before that goes.
HelpClient* gHelpClient = nullptr;

void OfferHelp(ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID, HMContentRequest inRequest,
    HMContentProvidedType* outProvided, HMHelpContentRec* ioContent)
{
    // Recorded before the kind of request is looked at, since the requests to dispose of content
    // are what the test waits for.
    gHelpClient->requests.emplace_back(inItem, inRequest);
    if (inRequest != kHMSupplyContent)
        return;
    // Fills the content of the largest size and says that it is a string. The string is passed
    // without a further reference; the client keeps its own until the end of the test.
    ioContent->content[kHMMaximumContentIndex].contentType = kHMKyStringContent;
    ioContent->content[kHMMaximumContentIndex].u.tagKyString = gHelpClient->texts.at(inItem - 1);
    *outProvided = kHMContentProvided;
}

// Everything that one request for help gives back. The provider and the content have to be kept
// together, as both are needed to release the tag later.
struct AskedTag {
    HMContentProviderRef provider = nullptr;
    HMHelpContentRec content {};
};

/// Asks for the help of a point in an item's row, as the help engine does when the mouse rests there.
AskedTag AskForTag(ControlRef inBrowser, DataBrowserItemID inItem)
{
    AskedTag tag;
    Rect cell {};
    EXPECT_EQ(GetDataBrowserItemPartBounds(inBrowser, inItem, kNameColumn, kBrowserWholeCellPart, &cell), noErr);
    // In the middle of the row and 4 pixels into its cell, then converted to the screen by the
    // control itself. That way the helper works in compositing and in port-based windows alike.
    Point where { SInt16((cell.top + cell.bottom) / 2), SInt16(cell.left + 4) };
    ControlViewToGlobalPoint(inBrowser, &where);
    HMContentProvidedType provided = kHMContentNotProvided;
    EXPECT_EQ(_HMRequestControlHelpContent(inBrowser, where, &tag.provider, &provided, &tag.content), noErr);
    EXPECT_EQ(provided, kHMContentProvided);
    return tag;
}

/// Two tags are asked for, the second before the first goes as the help engine does when the mouse moves on, and
/// both go back to the client for their rows with the browser's references to their strings.
void ExpectHelpGoesBackToTheClient(ControlRef inBrowser)
{
    ASSERT_EQ(AddDataBrowserItems(inBrowser, kDataBrowserRootContainer, 3, nullptr, 0), noErr);
    HelpClient client;
    for (const char* text : { "a kiwi", "a melon" })
        client.texts.push_back(KyStringCreateWithCString(nullptr, text, kKyStringEncodingUTF8));
    gHelpClient = &client;
    DataBrowserCallbacks callbacks {};
    // Reads the callbacks in use and changes one of them, so that the data procedure stays. A
    // record made from nothing would leave the names unanswered.
    ASSERT_EQ(GetDataBrowserCallbacks(inBrowser, &callbacks), noErr);
    callbacks.u.v1.itemHelpContentCallback = &OfferHelp;
    ASSERT_EQ(SetDataBrowserCallbacks(inBrowser, &callbacks), noErr);

    // The second tag is asked for while the first is still held. Each has to remember its own row:
    // releasing the first afterwards must name item 1 and not the row that was asked for last.
    AskedTag first = AskForTag(inBrowser, 1);
    AskedTag second = AskForTag(inBrowser, 2);
    ASSERT_NE(first.provider, nullptr);
    ASSERT_NE(second.provider, nullptr);
    EXPECT_EQ(_HMReleaseHelpContent(first.provider, &first.content), noErr);
    EXPECT_EQ(_HMReleaseHelpContent(second.provider, &second.content), noErr);
    using Requests = std::vector<std::pair<DataBrowserItemID, HMContentRequest>>;
    EXPECT_EQ(client.requests,
        (Requests {
            { 1, kHMSupplyContent }, { 2, kHMSupplyContent }, { 1, kHMDisposeContent }, { 2, kHMDisposeContent } }));
    for (KyStringRef text : client.texts) {
        // The test made each string with one reference. A count above 1 after both releases would
        // mean that the browser kept one, a count below it that it gave back too many.
        EXPECT_EQ(KyGetRetainCount(text), 1) << "the browser gives back its reference to the tag's string";
        KyRelease(text);
    }
    gHelpClient = nullptr;
}

} // namespace

TEST_F(ListViewTest, AHelpTagsContentGoesBackToTheClientWhenTheTagGoes)
{
    // The same steps run in a compositing window here and in a port-based one in the test below,
    // because the two find the control and its coordinates by different ways.
    ExpectHelpGoesBackToTheClient(fBrowser);
}

TEST_F(ListPortWindowTest, AHelpTagsContentGoesBackToTheClientWhenTheTagGoes)
{
    ExpectHelpGoesBackToTheClient(fBrowser);
    DisposeWindow(fWindow);
}

TEST_F(ListViewTest, AskingForNoItemIsReportedInTheItemModelsOwnWords)
{
    AddNames(3);
    const ReportLog log;
    DataBrowserItemState state = 0;
    // Item 0 is not an item that can be asked about. The call fails, and the report comes from the
    // checks of the item model, once for each of the two places that look the item up.
    EXPECT_EQ(GetDataBrowserItemState(fBrowser, kDataBrowserNoItem, &state), errDataBrowserItemNotFound);
    const auto reported = [&](const std::string& inText) {
        return std::ranges::count(log.Reports(), inText, &ReportLog::Report::text);
    };
    EXPECT_EQ(reported("Plexa: itemID != kBrowserNoItem"), 2) << "the tree and its root container";
}

namespace {

// The items that a walk has handed to Visit, in the order visited. Cleared by the test before the
// walk.
std::vector<DataBrowserItemID> gVisited;

void Visit(DataBrowserItemID inItem, DataBrowserItemState, void*)
{
    gVisited.push_back(inItem);
}

Boolean ByName(ControlRef, DataBrowserItemID inItemOne, DataBrowserItemID inItemTwo, DataBrowserPropertyID)
{
    // Compares the strings by their bytes, so capital letters go before small ones: "Melon" before
    // "kiwi" before "zebra". An ID without a name would raise an exception here rather than read
    // past the end.
    return gNames.at(inItemOne - 1) < gNames.at(inItemTwo - 1);
}

} // namespace

TEST_F(ListViewTest, ProceduresWrappedAsApplicationsWrapThemAreCalledAsGiven)
{
    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    // Applications wrap their procedures with these calls instead of passing plain pointers. The
    // test goes the same way, to show that the wrapped ones are accepted and reach the procedures
    // behind them.
    callbacks.u.v1.itemDataCallback = NewDataBrowserItemDataUPP(&AnswerName);
    callbacks.u.v1.itemNotificationCallback = NewDataBrowserItemNotificationUPP(&RecordNotice);
    callbacks.u.v1.itemCompareCallback = NewDataBrowserItemCompareUPP(&ByName);
    ASSERT_EQ(SetDataBrowserCallbacks(fBrowser, &callbacks), noErr);
    AddNames(3);
    // The three additions come first, in the order of the IDs. The sorting of the root container
    // is told afterwards, once at its start and once at its end, because a comparison procedure is
    // present.
    const std::vector<Notice> added { { 1, kItemAddedNotification }, { 2, kItemAddedNotification },
        { 3, kItemAddedNotification }, { kDataBrowserRootContainer, kContainerSortingNotification },
        { kDataBrowserRootContainer, kContainerSortedNotification } };
    EXPECT_EQ(gNotices, added) << "the items are sorted by the wrapped comparison";
    EXPECT_TRUE(InvokeDataBrowserItemCompareUPP(fBrowser, 2, 1, kNameColumn, callbacks.u.v1.itemCompareCallback))
        << "\"Melon\" sorts before \"kiwi\"";
    InvokeDataBrowserItemNotificationUPP(
        fBrowser, 3, kItemSelectedNotification, nullptr, callbacks.u.v1.itemNotificationCallback);
    EXPECT_EQ(gNotices.back(), (Notice { 3, kItemSelectedNotification }));

    const DataBrowserItemUPP visit = NewDataBrowserItemUPP(&Visit);
    gVisited.clear();
    ASSERT_EQ(ForEachDataBrowserItem(fBrowser, kDataBrowserRootContainer, kBrowserItemAnyState, visit, nullptr, false),
        noErr);
    // The walk may follow the sorted order of the rows, which is not the order of the IDs. Sorting
    // the record leaves the question of whether each item was visited exactly once.
    std::ranges::sort(gVisited);
    EXPECT_EQ(gVisited, (IDs { 1, 2, 3 }));
    // Calls the wrapped procedure directly with an item that the list does not have. The call goes
    // to Visit without any browser, so 7 is recorded.
    InvokeDataBrowserItemUPP(7, kBrowserItemIsSelected, nullptr, visit);
    EXPECT_EQ(gVisited.back(), 7u);
    DisposeDataBrowserItemUPP(visit);
    DisposeDataBrowserItemDataUPP(callbacks.u.v1.itemDataCallback);
    DisposeDataBrowserItemNotificationUPP(callbacks.u.v1.itemNotificationCallback);
    DisposeDataBrowserItemCompareUPP(callbacks.u.v1.itemCompareCallback);
}
