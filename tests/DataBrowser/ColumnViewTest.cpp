// The column style through the public calls: the path of open columns, its getter and preview, the column
// style's tags, selection in the last column, removals that close columns, the eased column motion, and the user's
// keys, clicks, resizer drags and wheel.
#include "DataBrowser/Column/ColumnView.h"
#include "Accessibility/Elements.h"
#include "AccessibleShortage.h"
#include "DataBrowser/Browser/Browser.h"
#include "Events/EventParameters.h"
#include "Support/Desk.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "Support/Timing.h"

#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Rectangles list top, left, bottom, right. The window's content is 400 high and 800 wide on the
// screen; the browser is 300 high and 750 wide and is placed relative to that content, so a screen
// position needs both offsets.
constexpr Rect kContent { 100, 100, 500, 900 };
constexpr Rect kBrowserBounds { 10, 10, 310, 760 };
constexpr DataBrowserItemID kRootItem = 5;
/// Items below this are containers; an opened container N holds N * 10 and N * 10 + 1.
constexpr DataBrowserItemID kFirstLeaf = 1000;

// The client callbacks are plain functions without a context of their own, so what they record and
// what they are told to answer lives in these globals. They outlive a test, and SetUp puts each
// back to its empty state.
std::vector<std::pair<DataBrowserItemID, DataBrowserItemNotification>> gEvents;
/// Runs for every question about whether an item can be selected, when set.
std::function<void(DataBrowserItemID)> gOnSelectableAsked;
/// The item whose label the client answers, and that label.
DataBrowserItemID gLabelledItem = 0;
/// An item that stands for another container, and that container.
std::pair<DataBrowserItemID, DataBrowserItemID> gAlias;
/// The items whose column data the client was asked for.
std::vector<DataBrowserItemID> gFetched;
/// The item whose name goes on far beyond a column's width, and how it goes on.
DataBrowserItemID gLongNamedItem = 0;
constexpr const char* kLongNameTail = ", whose name goes on well past the right edge of any column it is shown in";
/// The date that the client answers for a date record: 16 March 1970, 00:00:50.
constexpr UInt32 kItemDate = 2089238450;
// The colour test expects the mark of this label to be clearly more red than green or blue.
constexpr SInt32 kRedLabel = 6;

// Answers by property, and refuses to have data set and anything it does not know, which leaves
// the browser to its defaults. The order matters little except at the end: only the column's own
// property gets as far as being noted in gFetched and given a name.
OSStatus AnswerItem(ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean inSet)
{
    if (inSet)
        return errDataBrowserPropertyNotSupported;
    // The hook only watches. Control goes on to the refusal further down, so whether the item can
    // be selected is still the browser's default.
    if (inProperty == kItemIsSelectableProperty && gOnSelectableAsked)
        gOnSelectableAsked(inItem);
    if (inProperty == kItemIsContainerProperty)
        return SetDataBrowserItemDataBooleanValue(ioData, inItem < kFirstLeaf);
    if (inProperty == kItemLabelProperty)
        return inItem == gLabelledItem ? SetDataBrowserItemDataValue(ioData, kRedLabel)
                                       : OSStatus(errDataBrowserPropertyNotSupported);
    // gAlias is a pair of zeros when no alias is set. Without the last condition, item 0 would
    // then be answered as standing for container 0.
    if (inProperty == kItemAliasedContainerProperty && inItem == gAlias.first && inItem != kDataBrowserNoItem)
        return SetDataBrowserItemDataItemID(ioData, gAlias.second);
    // The parent is found by dividing by ten: 5011 is in 501, that in 50, and that in 5. Items up
    // to 5 have no parent, and 6 has none either because 6 / 10 is 0, so both 5 and 6 can serve as
    // roots.
    if (inProperty == kItemParentContainerProperty)
        return SetDataBrowserItemDataItemID(
            ioData, inItem > kRootItem ? inItem / 10 : DataBrowserItemID(kDataBrowserNoItem));
    if (inProperty != TSingleColumnView::kColumnProperty)
        return errDataBrowserPropertyNotSupported;
    // The request is noted before any data is written, so an item counts as asked for whatever
    // kind of record came with it.
    gFetched.push_back(inItem);
    // A record that takes a date accepts this and is finished. Any other kind refuses, and the
    // item is answered with its icon and name instead.
    if (SetDataBrowserItemDataDateTime(ioData, kItemDate) == noErr)
        return noErr;
    const std::string name = "item " + std::to_string(inItem) + (inItem == gLongNamedItem ? kLongNameTail : "");
    IconRef folder = nullptr;
    // The status of setting the icon is not looked at, since a column that shows text alone has no
    // use for one; the text decides the answer. The reference got here is given back in either
    // case.
    if (GetIconRef(kOnSystemDisk, kSystemIconsCreator, kGenericFolderIcon, &folder) == noErr) {
        SetDataBrowserItemDataIcon(ioData, folder);
        ReleaseIconRef(folder);
    }
    KyStringRef text = KyStringCreateWithCString(nullptr, name.c_str(), kKyStringEncodingUTF8);
    const OSStatus status = SetDataBrowserItemDataText(ioData, text);
    KyRelease(text);
    return status;
}

// Logs each notification first and then plays the client that fills a container on demand. The two
// items are added from within the notification, so the events of adding them follow the opening in
// gEvents. IDs of 1000 and above are leaves, so the tree ends there.
void FillWhenOpened(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void*)
{
    gEvents.emplace_back(inItem, inMessage);
    if (inMessage != kContainerOpenedNotification)
        return;
    const DataBrowserItemID children[] = { inItem * 10, inItem * 10 + 1 };
    AddDataBrowserItems(inBrowser, inItem, 2, children, 0);
}

// Counts exact pairs of item and message, for the tests that require something to be told once and
// not merely at all.
long Times(DataBrowserItemID inItem, DataBrowserItemNotification inMessage)
{
    return std::ranges::count(gEvents, std::make_pair(inItem, inMessage));
}

bool Saw(DataBrowserItemID inItem, DataBrowserItemNotification inMessage)
{
    return std::find(gEvents.begin(), gEvents.end(), std::make_pair(inItem, inMessage)) != gEvents.end();
}

/// A column browser in the window over the tree of FillWhenOpened, or null.
ControlRef MakeColumnBrowser(WindowRef inWindow)
{
    // The browser is created empty and gets its callbacks afterwards, before a path is set; opened
    // containers would otherwise stay without items. Null stands for a failure of either step.
    ControlRef browser = nullptr;
    if (CreateDataBrowserControl(inWindow, &kBrowserBounds, kDataBrowserColumnView, &browser) != noErr)
        return nullptr;
    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = &AnswerItem;
    callbacks.u.v1.itemNotificationCallback = &FillWhenOpened;
    return SetDataBrowserCallbacks(browser, &callbacks) == noErr ? browser : nullptr;
}

// Each test gets a compositing window with one column browser in it, still without a path. The
// helpers turn the browser's own coordinates into screen positions for the simulated mouse and
// read the path back through the public calls.
class ColumnViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The globals are reset before the browser exists, because creating and showing it may
        // already call the client.
        gEvents.clear();
        gOnSelectableAsked = nullptr;
        gLabelledItem = 0;
        gAlias = {};
        gFetched.clear();
        gLongNamedItem = 0;
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute | kWindowStandardHandlerAttribute,
                      &kContent, &fWindow),
            noErr);
        fBrowser = MakeColumnBrowser(fWindow);
        ASSERT_NE(fBrowser, nullptr);
        ShowWindow(fWindow);
    }

    void TearDown() override
    {
        // The hook refers to local variables of the test that has just ended. It has to go before
        // the window does, since disposing of the browser may still ask the client questions.
        gOnSelectableAsked = nullptr;
        DisposeWindow(fWindow);
    }

    // The cast is unchecked and holds because every browser here is created with the column style.
    // The reference is fetched anew on each call instead of being kept.
    TColumnView& View() { return *static_cast<TColumnView*>(TBrowser::FromControl(fBrowser)->View()); }

    // The IDs run from the root to the deepest item. The result is the raw status, so tests can
    // use it for paths that are refused too.
    OSStatus SetPath(std::vector<DataBrowserItemID> inPath)
    {
        return SetDataBrowserColumnViewPath(fBrowser, static_cast<UInt32>(inPath.size()), inPath.data());
    }

    // The getter grows the empty handle to fit, and the count follows from its size. The handle is
    // dereferenced only after the call, as growing may move its block. A previewed leaf is
    // included, so this can be one longer than PathLength.
    std::vector<DataBrowserItemID> Path()
    {
        Handle handle = NewHandle(0);
        EXPECT_EQ(GetDataBrowserColumnViewPath(fBrowser, handle), noErr);
        std::vector<DataBrowserItemID> ids(static_cast<size_t>(GetHandleSize(handle)) / sizeof(DataBrowserItemID));
        std::memcpy(ids.data(), *handle, ids.size() * sizeof(DataBrowserItemID));
        DisposeHandle(handle);
        return ids;
    }

    /// A point of the browser's view on the screen.
    static Desk::Spot OnScreen(SInt16 inV, SInt16 inH)
    {
        // The view's point (0, 0) is at 110, 110 on the screen: 100 for the window's content and
        // 10 for the browser.
        return Point { SInt16(kContent.top + kBrowserBounds.top + inV),
            SInt16(kContent.left + kBrowserBounds.left + inH) };
    }

    /// The middle of a path column's resizer, in its bottom-right corner, on the screen.
    Desk::Spot ResizerSpot(UInt32 inColumn)
    {
        // The spot comes from the column's present bounds, so it has to be asked for again after a
        // resize or a scroll. It needs a column with a table of its own; the preview's grip is
        // worked out separately in its test.
        Rect corner {};
        View().ColumnData().GetSingleColumnView(inColumn)->GetBounds(corner, kBrowserViewCornerPart);
        return OnScreen(SInt16((corner.top + corner.bottom) / 2), SInt16((corner.left + corner.right) / 2));
    }

    // Moves only sideways, as resizing does. The result is absolute, so successive positions in a
    // drag are all measured from where it began.
    static Desk::Spot Moved(const Desk::Spot& inSpot, float inAcross)
    {
        return DwPoint { inSpot.where.x + inAcross, inSpot.where.y };
    }

    // The qualified name calls the TTableView version directly, whatever a class derived from it
    // overrides.
    UInt32 Width(UInt32 inColumn) { return View().TTableView::ColumnWidth(inColumn); }

    /// A layout column's left edge in the view at the current scroll position.
    SInt16 LeftOf(UInt32 inColumn)
    {
        // The scroll position is part of the result, so a column that has been scrolled off has a
        // left edge smaller than that of the view's content.
        return View().ColumnBounds(inColumn, View().ContentBounds(), View().GetScrollPosition()).left;
    }

    UInt32 PathLength()
    {
        // Counts the open containers only; a leaf at the end of the path does not add to it.
        UInt32 length = 0;
        EXPECT_EQ(GetDataBrowserColumnViewPathLength(fBrowser, &length), noErr);
        return length;
    }

    Desk fDesk;
    WindowRef fWindow = nullptr;
    ControlRef fBrowser = nullptr;
};

using IDs = std::vector<DataBrowserItemID>;

} // namespace

TEST_F(ColumnViewTest, APathOpensOneColumnPerLevelAndKeepsTheColumnsItSharesWithTheOldOne)
{
    ASSERT_EQ(SetPath({ kRootItem, 50, 500 }), noErr);
    EXPECT_EQ(PathLength(), 3u);
    EXPECT_EQ(Path(), (IDs { kRootItem, 50, 500 }));
    // The target is the last container of the path, even though the focus is one column further
    // left.
    EXPECT_EQ(View().ColumnData().Target(), 500u);
    EXPECT_EQ(View().FocusedColumn(), 1u) << "the last column has no selection: the one before it has the focus";
    // The addresses are kept to show later that the columns are the same objects and were not
    // merely rebuilt with the same contents.
    TSingleColumnView* first = View().ColumnData().GetSingleColumnView(0);
    TSingleColumnView* second = View().ColumnData().GetSingleColumnView(1);
    EXPECT_EQ(second->TTableLayout::GetNumRows(), 2u);

    gEvents.clear();
    // Both paths begin with 5 and 50, so the change starts at the third level: 500 closes and 501
    // opens. Item 50 must not be told that it is closing.
    ASSERT_EQ(SetPath({ kRootItem, 50, 501 }), noErr);
    EXPECT_EQ(Path(), (IDs { kRootItem, 50, 501 }));
    EXPECT_EQ(View().ColumnData().GetSingleColumnView(0), first);
    EXPECT_EQ(View().ColumnData().GetSingleColumnView(1), second);
    EXPECT_TRUE(Saw(500, kContainerClosingNotification));
    EXPECT_TRUE(Saw(500, kContainerClosedNotification));
    EXPECT_TRUE(Saw(501, kContainerOpenedNotification));
    EXPECT_FALSE(Saw(50, kContainerClosingNotification));

    gEvents.clear();
    ASSERT_EQ(SetPath({ 6, 60, 600 }), noErr) << "another root closes everything first";
    EXPECT_EQ(Path(), (IDs { 6, 60, 600 }));
    // The root is closed first; then each container below it, told closing and closed in turn.
    using Event = std::pair<DataBrowserItemID, DataBrowserItemNotification>;
    // Openings and added items are in the same log, so only the two closing messages are picked
    // out, in the order they were told.
    std::vector<Event> closings;
    for (const auto& event : gEvents)
        if (event.second == kContainerClosingNotification || event.second == kContainerClosedNotification)
            closings.push_back(event);
    // The old path had three containers, 5, 50 and 501, and each is told twice. Asserting the
    // count also keeps the indexes in the loop below within the vector.
    ASSERT_EQ(closings.size(), 6u);
    EXPECT_EQ(closings[0], Event(kRootItem, kContainerClosingNotification));
    EXPECT_EQ(closings[1], Event(kRootItem, kContainerClosedNotification));
    // The root's pair has been checked above, so the loop begins at 2 and takes two at a time. It
    // requires each closed message to follow its own closing one, and leaves open which of the two
    // containers goes first.
    for (size_t i = 2; i < closings.size(); i += 2) {
        EXPECT_EQ(closings[i].second, DataBrowserItemNotification(kContainerClosingNotification));
        EXPECT_EQ(closings[i + 1], Event(closings[i].first, kContainerClosedNotification));
    }
}

TEST_F(ColumnViewTest, APathEndingInALeafSelectsItAndThePathGetterAddsThePreviewItem)
{
    // 5001 is the first ID here at or above 1000, so it is a leaf. The three containers before it
    // get columns 0 to 2 and the leaf is shown as a preview in column 3.
    ASSERT_EQ(SetPath({ kRootItem, 50, 500, 5001 }), noErr);
    EXPECT_EQ(PathLength(), 3u) << "the leaf opens no column";
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, 5001));
    EXPECT_EQ(Path(), (IDs { kRootItem, 50, 500, 5001 }));
    EXPECT_TRUE(View().ColumnData().PreviewColumn(3));
    EXPECT_EQ(View().ColumnData().ColumnID(3), 5001u);
    EXPECT_EQ(View().FocusedColumn(), 2u);

    // With no list of items the removal clears the selection. The preview goes with it, while the
    // three containers stay open.
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, nullptr, kDataBrowserItemsRemove), noErr);
    EXPECT_EQ(Path(), (IDs { kRootItem, 50, 500 })) << "without a single selection there is no preview";
}

// The getter answers the failure of the handle it fills, for the path and for the preview item after it.
TEST_F(ColumnViewTest, APathThatItsHandleCannotGrowToHoldAnswersMemFullErr)
{
    ASSERT_EQ(SetPath({ kRootItem, 50, 500, 5001 }), noErr);
    // An empty handle already fails on the containers of the path. One with room for three IDs
    // takes those and fails on the preview item added after them, so both places that can run out
    // are covered.
    for (const Size room : { Size { 0 }, Size { 3 * sizeof(DataBrowserItemID) } }) {
        Handle handle = NewHandle(room);
        _RefuseHandleGrowth(handle, true);
        EXPECT_EQ(GetDataBrowserColumnViewPath(fBrowser, handle), memFullErr) << room;
        // Growing is allowed again before the handle is disposed of, so the refusal does not
        // outlast the call under test.
        _RefuseHandleGrowth(handle, false);
        DisposeHandle(handle);
    }
    EXPECT_EQ(Path(), (IDs { kRootItem, 50, 500, 5001 })) << "a handle that can grow gets the path whole";
}

TEST_F(ColumnViewTest, BadIDsInAPathAreSkippedAndUnknownOnesJoinTheirContainer)
{
    ASSERT_EQ(SetPath({ kRootItem, 0, 50 }), noErr);
    EXPECT_EQ(Path(), (IDs { kRootItem, 50 })) << "an ID of 0 is skipped";
    ASSERT_EQ(SetPath({ kRootItem, 77 }), noErr);
    EXPECT_EQ(Path(), (IDs { kRootItem, 77 })) << "an ID that the root does not hold is added to it and opened";
    // The root's own 50 and 51, and the 77 that the path brought in.
    EXPECT_EQ(View().ColumnData().GetSingleColumnView(0)->TTableLayout::GetNumRows(), 3u);
    // The second 51 is not taken for the first: container 51 holds 510 and 511, so the ID is
    // unknown there, joins it and opens a third column.
    ASSERT_EQ(SetPath({ kRootItem, 51, 51 }), noErr) << "the same ID twice";
    EXPECT_EQ(PathLength(), 3u);
    const DataBrowserItemID one = kRootItem;
    // A count without a list is refused before the path is touched; the next call then sets a path
    // of one from a list that is really there.
    EXPECT_EQ(SetDataBrowserColumnViewPath(fBrowser, 3, nullptr), paramErr);
    EXPECT_EQ(SetDataBrowserColumnViewPath(fBrowser, 1, &one), noErr);
    EXPECT_EQ(PathLength(), 1u);
}

TEST_F(ColumnViewTest, AnAliasSharesItsContainerWhichClosesOnlyWithTheLastColumnShowingIt)
{
    // From here on the client says that 501 stands for container 50, so the second and the third
    // column of the path show the same container.
    gAlias = { 501, 50 };
    ASSERT_EQ(SetPath({ kRootItem, 50, 501 }), noErr);
    EXPECT_EQ(Times(50, kContainerOpenedNotification), 1) << "the alias opens no second container";
    gEvents.clear();
    // Drops the third column only. The container is still shown by the second, so it may not be
    // told that it closed; the path of the root alone then takes away its last column.
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    EXPECT_FALSE(Saw(50, kContainerClosedNotification)) << "the column of 50 still shows it";
    ASSERT_EQ(SetPath({ kRootItem }), noErr);
    EXPECT_EQ(Times(50, kContainerClosedNotification), 1);
}

TEST_F(ColumnViewTest, AnUpdateRefetchesTheListedItemsOrTheWholeContainer)
{
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    // Lets the first drawing finish. If it were still due, it would happen in the Run after the
    // update and its requests would be counted as the update's.
    fDesk.Run();
    const auto fetchedAfter = [&](UInt32 inCount, const DataBrowserItemID* inItems) {
        gFetched.clear();
        EXPECT_EQ(UpdateDataBrowserItems(
                      fBrowser, 50, inCount, inItems, kDataBrowserNoProperty, TSingleColumnView::kColumnProperty),
            noErr);
        fDesk.Run();
        // An item may be asked for several times while it is drawn, and in any order. Sorting and
        // dropping repeats leaves the plain set of items, which is what the expectations compare.
        std::vector<DataBrowserItemID> fetched = gFetched;
        std::ranges::sort(fetched);
        const auto [first, last] = std::ranges::unique(fetched);
        fetched.erase(first, last);
        return fetched;
    };
    const DataBrowserItemID one = 501;
    EXPECT_EQ(fetchedAfter(1, &one), (IDs { 501 }));
    // No list means every item of the container, so both of its rows are fetched again.
    EXPECT_EQ(fetchedAfter(0, nullptr), (IDs { 500, 501 }));
}

TEST_F(ColumnViewTest, ItemCallsSayWhenNotEveryItemWasTakenFoundOrShown)
{
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    gEvents.clear();
    // The error tells of the item that was already there; it does not undo the rest. The new item
    // is added and told of, and the old one is not told of again.
    const DataBrowserItemID oneNew[] = { 501, 1502 };
    EXPECT_EQ(AddDataBrowserItems(fBrowser, 50, 2, oneNew, 0), errDataBrowserItemsNotAllAdded)
        << "501 is there already";
    EXPECT_EQ(Times(1502, kItemAddedNotification), 1);
    EXPECT_EQ(Times(501, kItemAddedNotification), 0);
    const DataBrowserItemID oneMissing[] = { 1502, 1503 };
    // Item 1503 does not exist either, yet the answer is about the property: a wrong property is
    // found out before the items are.
    EXPECT_EQ(UpdateDataBrowserItems(fBrowser, 50, 2, oneMissing, kDataBrowserNoProperty, 'name'),
        errDataBrowserPropertyNotFound)
        << "a column shows only its own property";
    EXPECT_EQ(
        UpdateDataBrowserItems(fBrowser, 50, 2, oneMissing, kDataBrowserNoProperty, TSingleColumnView::kColumnProperty),
        errDataBrowserItemNotFound);
    EXPECT_EQ(RemoveDataBrowserItems(fBrowser, 50, 2, oneMissing, 0), errDataBrowserItemNotFound);
    EXPECT_EQ(Times(1502, kItemRemovedNotification), 1) << "the item found goes all the same";
    // Nothing is removed and no error is given, because none of the columns shows container 70.
    EXPECT_EQ(RemoveDataBrowserItems(fBrowser, 70, 1, oneMissing, 0), noErr) << "a container no column shows";
}

TEST_F(ColumnViewTest, TheColumnStyleAnswersItsOwnTags)
{
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    DataBrowserPropertyType type = 0;
    ASSERT_EQ(GetDataBrowserColumnViewDisplayType(fBrowser, &type), noErr);
    EXPECT_EQ(type, DataBrowserPropertyType(kDataBrowserIconAndTextType));
    EXPECT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, 'date'), paramErr);
    EXPECT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    ASSERT_EQ(GetDataBrowserColumnViewDisplayType(fBrowser, &type), noErr);
    EXPECT_EQ(type, DataBrowserPropertyType(kDataBrowserTextType));

    UInt32 columns = 0;
    // The public count leaves out the empty columns that pad the view, although the layout itself
    // counts them.
    ASSERT_EQ(GetDataBrowserTableViewColumnCount(fBrowser, &columns), noErr);
    EXPECT_EQ(columns, 2u) << "the path length, not the layout's columns";
    EXPECT_GT(View().GetNumColumns(), 2u) << "empty columns fill the rest of the view";

    // The record holds a pointer to the width and not the width itself, so the local variable has
    // to stay alive until the call returns. The lambda passes it by the tag because the property
    // is what is being tried out.
    const auto setWidth = [&](DataBrowserPropertyID inProperty, UInt16 inWidth) {
        UInt16 width = inWidth;
        TableNamedColumnWidthRec record { { inProperty, &width } };
        return SetControlData(fBrowser, kControlNoPart, kDataBrowserTableViewColumnWidthTag, sizeof(record), &record);
    };
    EXPECT_EQ(setWidth('name', 200), kDataNotSupportedErr);
    // Property 0 names no particular column and applies the width to the columns that are open,
    // not just to later ones; column 1 reads 200 right away.
    EXPECT_EQ(setWidth(0, 200), noErr);
    EXPECT_EQ(View().TTableView::ColumnWidth(1), 200u);
    Rect bounds {};
    View().ColumnData().GetSingleColumnView(1)->GetBounds(bounds);
    // The column's own table is narrower than its place in the layout by the overlap of the scroll
    // bar.
    EXPECT_EQ(bounds.right - bounds.left, 200 - TBrowser::FromControl(fBrowser)->GetScrollBarOverlap());

    DataBrowserListViewColumnDesc column {};
    column.propertyDesc = { 'name', kDataBrowserTextType, 0 };
    // Adding columns one by one belongs to the list style and is refused here.
    EXPECT_EQ(AddDataBrowserListViewColumn(fBrowser, &column, 0), paramErr);
}

TEST_F(ColumnViewTest, ADefaultWidthOfZeroIsReportedAndTheViewGoesOnWithoutDividingByIt)
{
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    const ReportLog reports;
    // The width of 0 is accepted and applied to the open columns as well; the complaint comes as a
    // report and not as a status.
    ASSERT_EQ(SetDataBrowserTableViewColumnWidth(fBrowser, 0), noErr);
    EXPECT_EQ(View().GetDefaultColumnWidth(), 0u);
    EXPECT_EQ(Width(1), 0u);
    // Both a new size and a longer path make the view work out again how many empty columns fit,
    // which is where the free space is shared out by the default width.
    SizeControl(fBrowser, RectWidth(kBrowserBounds) + 100, RectHeight(kBrowserBounds));
    ASSERT_EQ(SetPath({ kRootItem, 50, 500 }), noErr);
    fDesk.Run();
    EXPECT_EQ(View().GetNumColumns(), PathLength()) << "no empty columns fill the free space";
    ASSERT_FALSE(reports.Reports().empty());
    EXPECT_EQ(reports.Reports().front().text, "Plexa: defaultWidth != 0");
}

TEST_F(ColumnViewTest, SelectionActsOnTheLastColumn)
{
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    // The unknown 999 stands between two known items, so the call has to carry on past it to
    // select 501.
    const DataBrowserItemID items[] = { 500, 999, 501 };
    // 4 is none of the set operations. The call is refused as a whole, and 500, though it is
    // there, stays unselected.
    EXPECT_EQ(SetDataBrowserSelectedItems(fBrowser, 3, items, 4), kMessageNotSupportedErr);
    EXPECT_FALSE(IsDataBrowserItemSelected(fBrowser, 500));
    // The error reports the unknown item, but the other two are selected all the same.
    EXPECT_EQ(SetDataBrowserSelectedItems(fBrowser, 3, items, kDataBrowserItemsAssign), errDataBrowserItemNotFound);
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, 500));
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, 501));
    EXPECT_EQ(Path(), (IDs { kRootItem, 50 })) << "two selected items give no preview";
}

TEST_F(ColumnViewTest, UnderTheSelectionFlagsTheLastColumnKeepsOneItemAndAnotherColumnsItemChangesNothing)
{
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    const DataBrowserItemID first[] = { 500 };
    const DataBrowserItemID second[] = { 501 };
    const DataBrowserItemID elsewhere[] = { 51 };
    constexpr DataBrowserSelectionFlags kBoth = kBrowserNeverEmpty | kBrowserSelectOnlyOne;
    // Every case begins with 500 selected. Adding or toggling 501 under the one-item rule replaces
    // 500, and an item of another column is refused and leaves 500 in place.
    const struct {
        DataBrowserSelectionFlags flags;
        const DataBrowserItemID* items;
        DataBrowserSetOption operation;
        OSStatus status;
        IDs after;
    } cases[] = {
        { kBrowserNeverEmpty, second, kDataBrowserItemsAssign, noErr, { 501 } },
        { kBoth, second, kDataBrowserItemsAdd, noErr, { 501 } },
        { kBoth, second, kDataBrowserItemsToggle, noErr, { 501 } },
        // An item of the first column is not the last column's.
        { kBrowserSelectOnlyOne, elsewhere, kDataBrowserItemsAdd, errDataBrowserItemNotFound, { 500 } },
        { kBrowserSelectOnlyOne, elsewhere, kDataBrowserItemsToggle, errDataBrowserItemNotFound, { 500 } },
    };
    for (const auto& c : cases) {
        // The flags are cleared first so that those of the case before cannot interfere with
        // selecting 500. The events are dropped after this preparation, so that only the call
        // under test is counted.
        ASSERT_EQ(SetDataBrowserSelectionFlags(fBrowser, 0), noErr);
        ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, first, kDataBrowserItemsAssign), noErr);
        ASSERT_EQ(SetDataBrowserSelectionFlags(fBrowser, c.flags), noErr);
        gEvents.clear();
        EXPECT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, c.items, c.operation), c.status) << c.items[0];
        IDs selected;
        for (const DataBrowserItemID item : { first[0], second[0] }) {
            if (IsDataBrowserItemSelected(fBrowser, item))
                selected.push_back(item);
        }
        EXPECT_EQ(selected, c.after) << "flags " << c.flags << ", " << c.items[0] << ", " << c.operation;
        // A selection that ends where it began is not told of at all, and one that changes is told
        // of once, although one item left it and another joined.
        EXPECT_EQ(Times(50, kSelectionChangedNotification), c.after == IDs { 500 } ? 0 : 1)
            << "flags " << c.flags << ", " << c.items[0] << ", " << c.operation;
    }
}

TEST_F(ColumnViewTest, TheSelectionAnchorIsTheLastColumnsAndMovingItIsIgnored)
{
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    const auto anchor = [&] {
        // The variables start at 99, an ID that is not in use, so the two zeros expected below
        // must have been written by the call.
        DataBrowserItemID first = 99;
        DataBrowserItemID last = 99;
        EXPECT_EQ(GetDataBrowserSelectionAnchor(fBrowser, &first, &last), noErr);
        return std::pair { first, last };
    };
    EXPECT_EQ(anchor(), std::pair(DataBrowserItemID { 0 }, DataBrowserItemID { 0 })) << "nothing selected";
    const DataBrowserItemID both[] = { 500, 501 };
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 2, both, kDataBrowserItemsAssign), noErr);
    // The anchor gives the first and the last selected item of the column, in the order of its
    // rows.
    EXPECT_EQ(anchor(), std::pair(both[0], both[1]));

    ASSERT_EQ(SetKeyboardFocus(fWindow, fBrowser, kControlFocusNextPart), noErr);
    const DataBrowserSelectionAnchorDirection directions[] = { kBrowserAnchorRight, kBrowserAnchorLeft, 4 };
    // The call reports success for every direction, but neither the path nor the two ends of the
    // selection change.
    for (const DataBrowserSelectionAnchorDirection direction : directions)
        EXPECT_EQ(MoveDataBrowserSelectionAnchor(fBrowser, direction, false), noErr) << direction;
    EXPECT_EQ(Path(), (IDs { kRootItem, 50 }));
    EXPECT_EQ(anchor(), std::pair(both[0], both[1]));
}

TEST_F(ColumnViewTest, AnItemsPartBoundsAreThoseOfItsRowInTheColumnThatShowsIt)
{
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    const auto bounds = [&](DataBrowserItemID inItem, DataBrowserPropertyID inProperty, Rect& outBounds) {
        return GetDataBrowserItemPartBounds(fBrowser, inItem, inProperty, kBrowserWholeCellPart, &outBounds);
    };
    // Starting from -1 makes it visible that the call has written the rectangle.
    Rect first { -1, -1, -1, -1 };
    Rect second { -1, -1, -1, -1 };
    ASSERT_EQ(bounds(500, kColumnViewTextProperty, first), noErr);
    ASSERT_EQ(bounds(501, kColumnViewTextProperty, second), noErr);
    Rect column {};
    View().ColumnData().GetSingleColumnView(1)->GetBounds(column);
    EXPECT_GE(first.left, column.left) << "in the second column";
    EXPECT_LE(first.right, column.right);
    // Both rows are in one column, so they share a left edge and differ in height above the
    // bottom; container 50 is a row of the column left of them.
    EXPECT_EQ(second.left, first.left);
    EXPECT_GT(second.top, first.top) << "the next row";
    Rect root {};
    ASSERT_EQ(bounds(50, kColumnViewTextProperty, root), noErr);
    EXPECT_LT(root.right, first.left) << "the first column's item";

    Rect untouched { -1, -1, -1, -1 };
    EXPECT_EQ(bounds(777, kColumnViewTextProperty, untouched), errDataBrowserItemNotFound);
    EXPECT_EQ(bounds(500, 'name', untouched), errDataBrowserPropertyNotFound);
    EXPECT_EQ(untouched.top, -1) << "a refusal writes nothing";
}

TEST_F(ColumnViewTest, RemovingAnOpenContainerClosesItsColumnAndThoseRightOfIt)
{
    ASSERT_EQ(SetPath({ kRootItem, 50, 500 }), noErr);
    const DataBrowserItemID closing = 50;
    // The item is taken out of the root's column, and the two columns that showed 50 and 500 lose
    // their place in the path. One of the root's two rows is left.
    ASSERT_EQ(RemoveDataBrowserItems(fBrowser, kRootItem, 1, &closing, 0), noErr);
    EXPECT_EQ(PathLength(), 1u);
    EXPECT_EQ(View().ColumnData().Target(), kRootItem);
    EXPECT_EQ(View().ColumnData().GetSingleColumnView(0)->TTableLayout::GetNumRows(), 1u);
    // Closing something that is not open counts as done, and the path stays as it is.
    EXPECT_EQ(CloseDataBrowserContainer(fBrowser, 999), noErr) << "a container that no column shows";

    EXPECT_EQ(PathLength(), 1u);
}

TEST_F(ColumnViewTest, ClosingContainerZeroClosesTheRootWhateverItsID)
{
    ASSERT_EQ(SetPath({ kRootItem, 50, 500 }), noErr);
    gEvents.clear();
    // Item 0 here stands for the root, whatever its real ID. What is left is a single column on no
    // item, and each of the three containers is told once that it closed.
    EXPECT_EQ(CloseDataBrowserContainer(fBrowser, kDataBrowserNoItem), noErr);
    EXPECT_EQ(Path(), (IDs { kDataBrowserNoItem }));
    EXPECT_EQ(View().ColumnData().Root(), kDataBrowserNoItem);
    for (const DataBrowserItemID closed : { kRootItem, DataBrowserItemID { 50 }, DataBrowserItemID { 500 } })
        EXPECT_EQ(Times(closed, kContainerClosedNotification), 1) << closed;
}

TEST_F(ColumnViewTest, ATargetOutsideTheRootRebuildsThePathFromItsTopAncestor)
{
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    ASSERT_EQ(SetDataBrowserTarget(fBrowser, 51), noErr) << "51 is in the root: the path forks there";
    EXPECT_EQ(Path(), (IDs { kRootItem, 51 }));
    // The client's parent answers lead from 5011 through 501 and 50 to 5, which is still the root,
    // so the path is rebuilt below it. The leaf itself gets no column and shows up as the preview.
    ASSERT_EQ(SetDataBrowserTarget(fBrowser, 5011), noErr) << "a leaf: its container opens and the leaf is selected";
    EXPECT_EQ(Path(), (IDs { kRootItem, 50, 501, 5011 }));
    // The parents of 61 are 6 and then none. The old root is not among them, so the topmost one
    // found, 6, takes its place.
    ASSERT_EQ(SetDataBrowserTarget(fBrowser, 61), noErr) << "outside the root: 6 becomes the root";
    EXPECT_EQ(Path(), (IDs { 6, 61 }));
    ASSERT_EQ(SetDataBrowserTarget(fBrowser, kDataBrowserNoItem), noErr);
    EXPECT_EQ(PathLength(), 1u);
    EXPECT_EQ(View().ColumnData().Root(), kDataBrowserNoItem);
}

// A change that closes the root on its way tells the client of the target once, at the end, and never of the empty
// view that it passed through.
TEST_F(ColumnViewTest, AChangeThatClosesTheRootOnItsWayTellsOfTheTargetOnceForTheTargetItEndsAt)
{
    // Each way of changing takes the browser as an argument, as the lambdas capture nothing. All
    // three end with a root other than 5, so the old one has to be closed on the way.
    const struct {
        const char* change;
        std::function<OSStatus(ControlRef)> make;
        DataBrowserItemID target;
    } cases[] = {
        { "a target outside the root", [](ControlRef inBrowser) { return SetDataBrowserTarget(inBrowser, 61); }, 61 },
        { "a path from another root",
            [](ControlRef inBrowser) {
                const DataBrowserItemID path[] = { 7, 70 };
                return SetDataBrowserColumnViewPath(inBrowser, 2, path);
            },
            70 },
        { "no target", [](ControlRef inBrowser) { return SetDataBrowserTarget(inBrowser, kDataBrowserNoItem); },
            kDataBrowserNoItem },
    };
    for (const auto& c : cases) {
        ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
        gEvents.clear();
        ASSERT_EQ(c.make(fBrowser), noErr) << c.change;
        // All target notices are collected, not only the expected one, so that an extra notice for
        // the empty view in between would make the lists differ.
        std::vector<DataBrowserItemID> told;
        for (const auto& [item, message] : gEvents) {
            if (message == kTargetChangedNotification)
                told.push_back(item);
        }
        EXPECT_EQ(told, IDs { c.target }) << c.change;
    }
}

TEST_F(ColumnViewTest, ATargetOpenInAnEarlierColumnCutsThePathThereAndAddsNothing)
{
    const struct {
        DataBrowserItemID target;
        IDs path;
    } cases[] = { { kRootItem, { kRootItem } }, { 50, { kRootItem, 50 } } };
    for (const auto& c : cases) {
        // The full path is set again for each case, because the case before has cut it short.
        ASSERT_EQ(SetPath({ kRootItem, 50, 500 }), noErr);
        gEvents.clear();
        ASSERT_EQ(SetDataBrowserTarget(fBrowser, c.target), noErr);
        EXPECT_EQ(Path(), c.path) << "target " << c.target;
        EXPECT_EQ(View().ColumnData().Target(), c.target);
        // Opening the target gave it two items. If it were added to its own container as well, the
        // count would be 3.
        UInt32 count = 0;
        EXPECT_EQ(GetDataBrowserItemCount(fBrowser, c.target, kBrowserItemAnyState, false, &count), noErr);
        EXPECT_EQ(count, 2u) << "the target holds its own two items and not itself";
        EXPECT_FALSE(Saw(c.target, kItemAddedNotification)) << "target " << c.target;
    }
}

// Three calls that shorten the path must all leave the view scrolled to the column that is now the
// last one. The starting path is wide enough to push the first column out of sight, so a view that
// did not scroll back would be noticed.
TEST_F(ColumnViewTest, APathCutShortShowsItsLastColumnWholeAsClosingAContainerDoes)
{
    const DataBrowserItemID earlier = 50;
    const struct {
        const char* road;
        std::function<OSStatus()> cut;
    } roads[] = {
        { "closing the container after it", [&] { return CloseDataBrowserContainer(fBrowser, 500); } },
        { "a target open in an earlier column", [&] { return SetDataBrowserTarget(fBrowser, earlier); } },
        { "a shorter path",
            [&] {
                return SetPath({ kRootItem, earlier });
            } },
    };
    // Three containers and the preview at 300 each take 1200, more than the browser's 750.
    ASSERT_EQ(SetDataBrowserTableViewColumnWidth(fBrowser, 300), noErr);
    for (const auto& road : roads) {
        ASSERT_EQ(SetPath({ kRootItem, 50, 500, 5001 }), noErr);
        fDesk.Run();
        ASSERT_LT(LeftOf(0), View().ContentBounds().left) << "four columns of 300 are wider than the view";
        ASSERT_EQ(road.cut(), noErr) << road.road;
        fDesk.Run();
        EXPECT_EQ(Path(), (IDs { kRootItem, earlier })) << road.road;
        // Column 1 now shows the last container, 50. It has to lie within the content on both
        // sides.
        EXPECT_GE(LeftOf(1), View().ContentBounds().left) << road.road << ": the last column is in view";
        EXPECT_LE(LeftOf(1) + 300, View().ContentBounds().right) << road.road;
    }
}

TEST_F(ColumnViewTest, ANarrowerWidthKeepsTheLastColumnInViewAndTheColumnsToTheRightEdge)
{
    constexpr UInt16 kWide = 1000, kNarrow = 200;
    ASSERT_EQ(SetDataBrowserTableViewColumnWidth(fBrowser, kWide), noErr);
    // The three columns take 3000 at first and 600 after the change, so a scroll position kept
    // from the wide layout would be far beyond the new columns.
    ASSERT_EQ(SetPath({ kRootItem, 50, 500 }), noErr);
    fDesk.Run();
    const Rect content = View().ContentBounds();
    ASSERT_LT(LeftOf(0), content.left) << "three columns of 1000 are wider than the view";
    ASSERT_EQ(SetDataBrowserTableViewColumnWidth(fBrowser, kNarrow), noErr);
    fDesk.Run();
    EXPECT_GE(LeftOf(2), content.left) << "the last column is in view";
    EXPECT_LE(LeftOf(2) + kNarrow, content.right);
    // One more column after the last would reach past the view's right edge, which means that the
    // space left over is less than a column.
    EXPECT_GT(LeftOf(View().GetNumColumns() - 1) + 2 * kNarrow, content.right)
        << "empty columns fill the view but for less than a column";
}

// Empty columns of the default width fill what the path leaves of the view; rows of their own height reach every
// column; and a view made wider while it shows the last column reveals columns on the left, not space on the right.
TEST_F(ColumnViewTest, EmptyColumnsFillTheViewAndAWiderViewRevealsColumnsOnTheLeft)
{
    ASSERT_EQ(SetPath({ kRootItem, 50, 500 }), noErr);
    fDesk.Run();
    // The space that the three path columns leave is divided into whole default columns, and the
    // remainder stays bare. At least one must fit, or the count would hold even if no empty
    // columns were ever made.
    const SInt32 free = RectWidth(View().ContentBounds()) - 3 * SInt32(kColumnViewDefaultColumnWidth);
    ASSERT_GE(free, SInt32(kColumnViewDefaultColumnWidth));
    EXPECT_EQ(View().GetNumColumns(), 3 + UInt32(free) / kColumnViewDefaultColumnWidth);

    // The last argument turns on row heights of their own. It is given once for the browser, and
    // the loop checks that it reached every open column.
    ASSERT_EQ(SetDataBrowserTableViewGeometry(fBrowser, false, true), noErr);
    for (UInt32 index = 0; index < PathLength(); ++index)
        EXPECT_TRUE(View().ColumnData().GetSingleColumnView(index)->GetVariableHeightRows()) << "column " << index;

    constexpr UInt32 kWider = 100;
    ASSERT_EQ(SetDataBrowserTableViewColumnWidth(fBrowser, 300), noErr);
    fDesk.Run();
    const UInt32 scrolled = View().GetScrollPosition().h;
    // The view has to be scrolled by more than the 100 it is about to be widened by. Otherwise it
    // would run into the start, and the difference checked at the end would be smaller.
    ASSERT_GT(scrolled, kWider) << "three columns of 300 are wider than the view, which shows the last one";
    SizeControl(fBrowser, SInt16(RectWidth(kBrowserBounds) + kWider), RectHeight(kBrowserBounds));
    fDesk.Run();
    // The right edge of the last column stays at the edge of the view, so the 100 pixels gained
    // are taken off the scroll position.
    EXPECT_EQ(View().GetScrollPosition().h, scrolled - kWider);
}

TEST_F(ColumnViewTest, TheEasedMotionReachesItsEnd)
{
    // The arguments are the start, the end and the duration.
    TColumnView::Animator still(10, 90, 0);
    EXPECT_EQ(still.Position(), 90u) << "no duration: the end point at once";
    EXPECT_TRUE(still.Done());
    // The duration is long enough that the motion cannot finish while the test runs, so the
    // position has to lie between the two ends and may not yet be the end.
    TColumnView::Animator moving(10, 90, 60'000'000);
    const UInt32 position = moving.Position();
    EXPECT_GE(position, 10u);
    EXPECT_LT(position, 90u);
    EXPECT_FALSE(moving.Done());
    // Here the end is smaller than the start, so the motion has to count downwards without running
    // below 10. The loop keeps asking for positions until the motion says that it has ended, and
    // the last position must be exactly the end.
    TColumnView::Animator back(90, 10, 1);
    while (!back.Done())
        back.Position();
    EXPECT_EQ(back.Position(), 10u);
}

TEST_F(ColumnViewTest, TenTimesTheRowsCostAtMostFifteenTimesTheTime)
{
    const auto fill = [&](UInt32 inCount) {
        // The count is captured by value because the function returned here runs after the call
        // that made it has ended; a reference to the parameter would no longer be valid then.
        return [&, inCount] {
            EXPECT_EQ(SetPath({ kRootItem }), noErr);
            // A count of 0 without a list takes out everything, so each run starts from an empty
            // column and leaves one behind.
            EXPECT_EQ(RemoveDataBrowserItems(fBrowser, kRootItem, 0, nullptr, 0), noErr);
            EXPECT_EQ(AddDataBrowserItems(fBrowser, kRootItem, inCount, nullptr, 0), noErr);
            EXPECT_EQ(SetDataBrowserSelectedItems(fBrowser, 0, nullptr, kDataBrowserItemsAssign), noErr);
            EXPECT_EQ(RemoveDataBrowserItems(fBrowser, kRootItem, 0, nullptr, 0), noErr);
        };
    };
    // A small first run takes whatever happens only once out of the measured times.
    fill(2'000)();
    const auto [small, large] = QuickestInTurns(fill(10'000), fill(100'000));
    // Work that grows with the rows takes about 10 times as long for ten times as many, and work
    // that grows with their square about 100 times. The factor of 15 lies between the two, and the
    // constant allows for noise in very short times.
    EXPECT_LE(large, 15 * small + 0.05);
}

namespace {

using AXID = TColumnView::AccessibilityID;

// The value handed back belongs to the caller, and the returned holder takes it over and releases
// it. It is null when the attribute gives no value; the error is passed on only if the caller
// wants it.
Ref<KyTypeRef> AXValue(AXUIElementRef inElement, const char* inAttribute, AXError* outError = nullptr)
{
    KyTypeRef value = nullptr;
    const AXError error = AXUIElementCopyAttributeValue(inElement, MakeString(inAttribute), &value);
    if (outError != nullptr)
        *outError = error;
    return Adopted(value);
}

std::string AXText(AXUIElementRef inElement, const char* inAttribute)
{
    // The temporary holder lives until the whole expression has been evaluated, so the bare
    // reference taken from it is still good while the string is copied.
    return ToStdString(KyCast<KyStringRef>(AXValue(inElement, inAttribute).Get()));
}

// Answers -1 when there is no value at all, which keeps an attribute that failed apart from one
// that holds an empty array.
KyIndex AXCount(AXUIElementRef inElement, const char* inAttribute)
{
    const Ref<KyTypeRef> value = AXValue(inElement, inAttribute);
    return value == nullptr ? -1 : KyArrayGetCount(KyCast<KyArrayRef>(value.Get()));
}

} // namespace

TEST_F(ColumnViewTest, AccessibilityClientsSeeTheBrowserItsColumnsAndTheirRows)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    fDesk.Run();
    // An element is the browser's control together with two identifiers that pack the kind,
    // column, row and part. An ID can thus be made for something that does not exist, and the
    // later checks rely on that.
    const auto element = [&](UInt32 inType, UInt32 inColumn = 0, UInt32 inRow = 0, UInt32 inPart = 0) {
        const AXID id(inType, inColumn, inRow, inPart);
        return Adopted(AXUIElementCreateWithPxObjectAndTwoIdentifiers(
            reinterpret_cast<PxObjectRef>(fBrowser), id.Identifier(), id.AdditionalIdentifier()));
    };
    const auto browser = element(AXID::kBrowser);
    EXPECT_EQ(AXText(browser, "AXRole"), "AXBrowser");
    EXPECT_EQ(AXCount(browser, "AXChildren"), 1);
    // The columns given out include the empty ones that pad the view, not just the two of the
    // path.
    EXPECT_EQ(AXCount(browser, "AXColumns"), KyIndex(View().GetNumColumns()));
    KyArrayRef names = nullptr;
    ASSERT_EQ(AXUIElementCopyAttributeNames(browser, &names), 0);
    const Ref<KyArrayRef> held = Adopted(names);
    // Counts instead of merely finding, because the names come from both the control and the
    // browser, and one that both supply must not appear twice.
    const auto count = [&](const char* inName) {
        int found = 0;
        for (KyIndex index = 0; index < KyArrayGetCount(names); ++index)
            found += ToStdString(KyCast<KyStringRef>(KyArrayGetValueAtIndex(names, index))) == inName ? 1 : 0;
        return found;
    };
    EXPECT_EQ(count("AXSize"), 1) << "the control's own names come with the browser's";
    EXPECT_EQ(count("AXParent"), 1);
    EXPECT_EQ(count("AXChildren"), 1) << "named once";
    EXPECT_EQ(count("AXVisibleColumns"), 1);
    const auto list = element(AXID::kColumnList, 1);
    EXPECT_EQ(AXText(list, "AXRole"), "AXList");
    EXPECT_EQ(AXCount(list, "AXChildren"), 2);
    const auto width = [&](AXUIElementRef inElement) {
        DwSize size {};
        const Ref<KyTypeRef> value = AXValue(inElement, "AXSize");
        EXPECT_TRUE(
            value != nullptr && AXValueGetValue(static_cast<AXValueRef>(value.Get()), kAXValueDwSizeType, &size));
        return size.width;
    };
    // The scroll area is as wide as the column in the layout; the list inside it gives up the
    // width of the scroll bar.
    EXPECT_EQ(width(element(AXID::kColumnScrollArea, 1)), kColumnViewDefaultColumnWidth);
    EXPECT_EQ(width(list), kColumnViewDefaultColumnWidth - TBrowser::FromControl(fBrowser)->GetScrollBarWidth())
        << "the list stops at the column's scroll bar";
    // With the text style a row consists of its text alone, so the part in its ID is the text type
    // and not 0.
    const auto row = element(AXID::kRow, 1, 0, kDataBrowserTextType);
    EXPECT_EQ(AXText(row, "AXRole"), "AXStaticText");
    EXPECT_EQ(AXText(row, "AXValue"), "item 500");

    // These IDs name a row, a column and a part that are not there. Each must be refused as
    // invalid when it is used, since making the element did not check it.
    AXError error = noErr;
    AXValue(element(AXID::kRow, 1, 7, kDataBrowserTextType), "AXRole", &error);
    EXPECT_EQ(error, kAXErrorInvalidUIElement) << "a row past the column's rows";
    AXValue(element(AXID::kColumnList, 9), "AXRole", &error);
    EXPECT_EQ(error, kAXErrorInvalidUIElement) << "a column past the path";
    AXValue(element(AXID::kRow, 0, 0, kDataBrowserIconType), "AXRole", &error);
    EXPECT_EQ(error, kAXErrorInvalidUIElement) << "a text column's row has no icon part";

    // The focus can be given to a list but not taken from it this way. The refusal must leave the
    // focus at column 0, which the next line checks before it is moved.
    EXPECT_EQ(AXUIElementSetAttributeValue(list, MakeString("AXFocused"), kKyBooleanFalse), kAXErrorIllegalArgument);
    ASSERT_EQ(View().FocusedColumn(), 0u);
    ASSERT_EQ(AXUIElementSetAttributeValue(list, MakeString("AXFocused"), kKyBooleanTrue), noErr);
    EXPECT_EQ(View().FocusedColumn(), 1u);
    // Giving a column the focus without a selection in it selects its first row. Here that is 500,
    // a container, so the path grows by it.
    EXPECT_EQ(Path(), (IDs { kRootItem, 50, 500 })) << "the column's first row is highlighted and opened";
}

TEST_F(ColumnViewTest, AnItemsWholeRowIsTheRowItsColumnHandsOutAndHasNoFocusedChild)
{
    // A row with both an icon and a text is an element of its own, with part 0. With only one of
    // the two, the row and its single part are one element and carry that part's type.
    const struct {
        DataBrowserPropertyType style;
        DataBrowserPropertyPart rowPart;
    } cases[] = {
        { kDataBrowserIconAndTextType, 0 },
        { kDataBrowserTextType, kDataBrowserTextType },
        { kDataBrowserIconType, kDataBrowserIconType },
    };
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    for (const auto& c : cases) {
        ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, c.style), noErr);
        fDesk.Run();
        // Only the container and the item are filled in. The property and its part stay 0, which
        // asks for the item's whole row, and the way back through the element then shows which
        // part that row was given.
        DataBrowserAccessibilityItemInfo info {};
        info.u.v0.container = 50;
        info.u.v0.item = 500;
        const auto row = Adopted(AXUIElementCreateWithDataBrowserAndItemInfo(fBrowser, &info));
        ASSERT_NE(row, nullptr) << "style " << c.style;
        DataBrowserAccessibilityItemInfo back {};
        ASSERT_EQ(AXUIElementGetDataBrowserItemInfo(row, fBrowser, 0, &back), noErr);
        EXPECT_EQ(back.u.v0.propertyPart, c.rowPart) << "style " << c.style;
        EXPECT_EQ(back.u.v0.item, 500u);

        // Lists and rows leave the focused child to the next handler; none of the browser's answers it.
        ASSERT_EQ(SetKeyboardFocus(GetControlOwner(fBrowser), fBrowser, kControlFocusNextPart), noErr);
        const AXID list(AXID::kColumnList, 1, 0, 0);
        // The row is retained because its own holder keeps its reference; the list is created here
        // and adopted. Both are released when the loop is over.
        for (const Ref<AXUIElementRef>& element : { Retained(row.Get()),
                 Adopted(AXUIElementCreateWithPxObjectAndTwoIdentifiers(
                     reinterpret_cast<PxObjectRef>(fBrowser), list.Identifier(), list.AdditionalIdentifier())) }) {
            // The event is sent to the browser alone and does not travel on to other targets, so
            // the status shows that none of the browser's handlers took it.
            NewEvent focused(kEventClassAccessibility, kEventAccessibleGetFocusedChild);
            focused.With(kEventParamAccessibleObject, typeKyTypeRef, KyTypeRef(element.Get()));
            EXPECT_EQ(
                SendEventToEventTargetWithOptions(focused, GetControlEventTarget(fBrowser), kEventTargetDontPropagate),
                eventNotHandledErr)
                << "style " << c.style;
        }
    }
}

TEST_F(ColumnViewTest, AnIconAndTextRowFindsItsIconAndItsTextAtTheirOwnFrames)
{
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    fDesk.Run();
    const auto element = [&](UInt32 inRowPart) {
        // Row 1 of column 1 is item 501, a container, so its text has to leave room for an arrow.
        const AXID id(AXID::kRow, 1, 1, inRowPart);
        return Adopted(AXUIElementCreateWithPxObjectAndTwoIdentifiers(
            reinterpret_cast<PxObjectRef>(fBrowser), id.Identifier(), id.AdditionalIdentifier()));
    };
    // A part's frame is put together from its position and its size, which are two separate
    // attributes in screen coordinates.
    const auto frame = [&](UInt32 inRowPart) {
        DwRect area {};
        const auto part = element(inRowPart);
        EXPECT_TRUE(AXValueGetValue(
            static_cast<AXValueRef>(AXValue(part, "AXPosition").Get()), kAXValueDwPointType, &area.origin));
        EXPECT_TRUE(
            AXValueGetValue(static_cast<AXValueRef>(AXValue(part, "AXSize").Get()), kAXValueDwSizeType, &area.size));
        return area;
    };
    const DwRect row = frame(0), icon = frame(kDataBrowserIconType), text = frame(kDataBrowserTextType);
    EXPECT_GT(icon.size.width, 0);
    EXPECT_GT(text.size.width, 0) << "a container's text stops short of its arrow, within its own cell";
    EXPECT_LT(icon.size.width, row.size.width) << "a part's frame is its own, not the whole row's";
    EXPECT_LT(text.size.width, row.size.width);
    EXPECT_LE(icon.origin.x + icon.size.width, text.origin.x) << "the icon comes before the text";
    // Searches the way an assistive client does, from the application down to the middle of the
    // given frame, so every level in between has to agree on where the part is.
    const auto roleAt = [&](const DwRect& inArea) {
        Ref<AXUIElementRef> hit;
        EXPECT_EQ(AXUIElementCopyElementAtPosition(Adopted(AXUIElementCreateApplication()),
                      inArea.origin.x + inArea.size.width / 2, inArea.origin.y + inArea.size.height / 2, hit.Out()),
            noErr);
        return hit == nullptr ? std::string() : AXText(hit, "AXRole");
    };
    EXPECT_EQ(roleAt(icon), "AXImage");
    EXPECT_EQ(roleAt(text), "AXStaticText");
}

TEST_F(ColumnViewTest, ScrollAreasHoldTheirScrollBarsAfterTheirColumns)
{
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    fDesk.Run();
    const auto element = [&](UInt32 inType, UInt32 inColumn = 0) {
        const AXID id(inType, inColumn, 0, 0);
        return Adopted(AXUIElementCreateWithPxObjectAndTwoIdentifiers(
            reinterpret_cast<PxObjectRef>(fBrowser), id.Identifier(), id.AdditionalIdentifier()));
    };
    // Gives the role of the last entry. An empty string stands for an array that is empty or
    // absent, and cannot be mistaken for a role.
    const auto last = [](AXUIElementRef inArea, const char* inAttribute) {
        const Ref<KyTypeRef> children = AXValue(inArea, inAttribute);
        const auto array = KyCast<KyArrayRef>(children.Get());
        const KyIndex count = array != nullptr ? KyArrayGetCount(array) : 0;
        return count > 0 ? AXText(static_cast<AXUIElementRef>(KyArrayGetValueAtIndex(array, count - 1)), "AXRole")
                         : std::string();
    };
    TColumnView& view = View();
    const auto horizontal = element(AXID::kHorizScrollArea);
    const KyIndex columns = KyIndex(view.GetNumColumns());
    ASSERT_TRUE(view.HasHScrollBar());
    // The bar comes on top of the columns among the children, whereas the contents leave it out.
    EXPECT_EQ(AXCount(horizontal, "AXChildren"), columns + 1);
    EXPECT_EQ(last(horizontal, "AXChildren"), "AXScrollBar");
    EXPECT_EQ(AXCount(horizontal, "AXContents"), columns) << "the contents are the columns alone";
    const auto second = element(AXID::kColumnScrollArea, 1);
    TSingleColumnView& column = *view.ColumnData().GetSingleColumnView(1);
    // A column may or may not show a bar of its own, so the expected numbers are worked out from
    // its state and not fixed. Without a bar the list is the last child.
    const KyIndex bars = column.HasVScrollBar() ? 1 : 0;
    EXPECT_EQ(AXCount(second, "AXChildren"), 1 + bars);
    EXPECT_EQ(AXCount(second, "AXVisibleChildren"), 1 + bars);
    EXPECT_EQ(last(second, "AXChildren"), bars != 0 ? "AXScrollBar" : "AXList");

    // A point on the horizontal scroll bar finds the bar itself as the horizontal area's child.
    Rect bar {};
    view.GetBounds(bar, kBrowserViewHScrollBarPart);
    // The bar's middle is worked out in view coordinates and then converted, because the event
    // carries a global point.
    Point middle { SInt16((bar.top + bar.bottom) / 2), SInt16((bar.left + bar.right) / 2) };
    TBrowser::FromControl(fBrowser)->ViewToGlobalPoint(&middle);
    NewEvent request(kEventClassAccessibility, kEventAccessibleGetChildAtPoint);
    request.With(kEventParamAccessibleObject, typeKyTypeRef, KyTypeRef(horizontal.Get()))
        .With(kEventParamMouseLocation, typeSkPoint, middle);
    // The event goes straight to the view's handler, so the child read back is the answer of the
    // view itself.
    ASSERT_EQ(view.HandleAccessibilityEvent(nullptr, request), noErr);
    const std::optional<KyTypeRef> child = GetParam<KyTypeRef>(request, kEventParamAccessibleChild, typeKyTypeRef);
    ASSERT_TRUE(child.has_value());
    EXPECT_EQ(AXText(static_cast<AXUIElementRef>(*child), "AXRole"), "AXScrollBar");
}

TEST_F(ColumnViewTest, AColumnListAnswersItsSelectedAndVisibleRowsAlone)
{
    constexpr UInt32 kLeaves = 2000;
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    ASSERT_EQ(SetPath({ kRootItem }), noErr);
    // The leaves are 1000 to 2999, far more than the column can show, which keeps the visible rows
    // apart from all rows.
    std::vector<DataBrowserItemID> leaves(kLeaves);
    std::iota(leaves.begin(), leaves.end(), kFirstLeaf);
    ASSERT_EQ(AddDataBrowserItems(fBrowser, kRootItem, kLeaves, leaves.data(), 0), noErr);
    fDesk.Run();
    const AXID id(AXID::kColumnList, 0, 0, 0);
    const auto list = Adopted(AXUIElementCreateWithPxObjectAndTwoIdentifiers(
        reinterpret_cast<PxObjectRef>(fBrowser), id.Identifier(), id.AdditionalIdentifier()));
    EXPECT_EQ(AXCount(list, "AXChildren"), KyIndex(kLeaves + 2)) << "the root's own two items and the leaves";
    EXPECT_EQ(AXCount(list, "AXSelectedChildren"), 0);
    // The chosen items are given out of order and lie far apart, so at least some are out of
    // sight; the count must include them whether they are visible or not.
    const DataBrowserItemID chosen[] = { kFirstLeaf + 1999, kFirstLeaf + 3, kFirstLeaf + 700 };
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 3, chosen, kDataBrowserItemsAssign), noErr);
    EXPECT_EQ(AXCount(list, "AXSelectedChildren"), 3);

    TSingleColumnView& column = *View().ColumnData().GetSingleColumnView(0);
    const Rect content = column.ContentBounds();
    const UInt32 top = column.TopVisibleRow(content, column.GetScrollPosition(), false);
    const UInt32 bottom = column.BottomVisibleRow(content, column.GetScrollPosition(), false);
    // If all rows were visible, the count below would hold even for a list that answered every
    // row.
    ASSERT_LT(bottom, kLeaves);
    // Both ends belong to the range, hence the 1 added.
    EXPECT_EQ(AXCount(list, "AXVisibleChildren"), KyIndex(bottom - top + 1));
}

namespace {

/// The items of the cells that a walk visits.
class ItemsVisited : public ICellCallback {
public:
    explicit ItemsVisited(const TSingleColumnView& inColumn)
        : fColumn(inColumn)
    {
    }
    // Answering true lets the walk go on to the next cell. The items go into a set, so the order
    // of the visit does not matter and a second visit to a cell would not show.
    bool operator()(const Cell32& inCell) override
    {
        items.insert(fColumn.CellID(inCell));
        return true;
    }

    std::set<DataBrowserItemID> items;

private:
    // Only a reference is kept, so the column has to outlive the walk.
    const TSingleColumnView& fColumn;
};

} // namespace

TEST_F(ColumnViewTest, AWalkOfAColumnsCellsVisitsTheItemsOfItsState)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    ASSERT_EQ(SetPath({ kRootItem }), noErr);
    // With the root's own 50 and 51 the column has five items. One of each kind is selected below,
    // a container and a leaf.
    const DataBrowserItemID leaves[] = { kFirstLeaf, kFirstLeaf + 1, kFirstLeaf + 2 };
    ASSERT_EQ(AddDataBrowserItems(fBrowser, kRootItem, std::size(leaves), leaves, 0), noErr);
    const DataBrowserItemID chosen[] = { 51, kFirstLeaf + 1 };
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, std::size(chosen), chosen, kDataBrowserItemsAssign), noErr);
    fDesk.Run();
    const TSingleColumnView& column = *View().ColumnData().GetSingleColumnView(0);
    // The selected and the unselected items together make up the first set, so every item is
    // expected in exactly one of the other two.
    const struct {
        TableCellState state;
        std::set<DataBrowserItemID> items;
    } cases[] = {
        { kIgnoreSelection, { 50, 51, kFirstLeaf, kFirstLeaf + 1, kFirstLeaf + 2 } },
        { kSelectedCellsOnly, { 51, kFirstLeaf + 1 } },
        { kNonSelectedCells, { 50, kFirstLeaf, kFirstLeaf + 2 } },
    };
    for (const auto& c : cases) {
        ItemsVisited visited(column);
        column.ForEachCell(c.state, visited, false);
        EXPECT_EQ(visited.items, c.items) << c.state;
    }
}

// An answer that memory runs out for is the event's failure: a list of columns, rows or names short of an entry is
// never answered as the truth.
TEST_F(ColumnViewTest, AnAccessibleAnswerThatMemoryRunsOutForIsAFailureAndNeverShortOfAnEntry)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserIconAndTextType), noErr);
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    fDesk.Run();
    const auto element = [&](UInt32 inType, UInt32 inColumn = 0, UInt32 inRow = 0) {
        const AXID id(inType, inColumn, inRow, 0);
        return Adopted(AXUIElementCreateWithPxObjectAndTwoIdentifiers(
            reinterpret_cast<PxObjectRef>(fBrowser), id.Identifier(), id.AdditionalIdentifier()));
    };
    // The questions take in the browser, both kinds of scroll area, a list and a row. A null
    // attribute stands for the list of names instead of the value of one.
    const AccessibleQuestion cases[] = {
        { element(AXID::kBrowser), "AXChildren" },
        { element(AXID::kBrowser), "AXColumns" },
        { element(AXID::kBrowser), "AXVisibleColumns" },
        { element(AXID::kHorizScrollArea), "AXChildren" },
        { element(AXID::kHorizScrollArea), "AXContents" },
        { element(AXID::kColumnScrollArea, 1), "AXChildren" },
        { element(AXID::kColumnList, 1), "AXChildren" },
        { element(AXID::kColumnList, 1), "AXVisibleChildren" },
        { element(AXID::kColumnList, 1), nullptr },
        { element(AXID::kRow, 1, 0), "AXChildren" },
        { element(AXID::kBrowser), nullptr },
    };
    // The elements are made beforehand, so a shortage falls on the answer and not on making the
    // element asked about.
    ExpectWholeOrFailure(fBrowser, cases);
}

TEST_F(ColumnViewTest, TheLastColumnsSelectionChangesPostOncePerLoopPass)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    fDesk.Run();
    // The observer's callback captures nothing and gets the counter through the pointer that was
    // registered with it.
    const auto count = [](AXUIElementRef, KyStringRef, void* ioCount) { ++*static_cast<int*>(ioCount); };
    int posted = 0;
    const auto observer = Adopted(AXObserverCreate(count, &posted));
    const AXID id(AXID::kColumnList, 1, 0, 0);
    const auto list = Adopted(AXUIElementCreateWithPxObjectAndTwoIdentifiers(
        reinterpret_cast<PxObjectRef>(fBrowser), id.Identifier(), id.AdditionalIdentifier()));
    ASSERT_EQ(AXObserverAddNotification(observer, list, KYSTR("AXSelectedChildrenChanged")), noErr);
    fDesk.Run();
    // Setting the path and registering may have posted something already; the Run above lets that
    // arrive, and the count starts afresh.
    posted = 0;
    const DataBrowserItemID leaves[] = { 500, 501 };
    // Three changes of the selection follow one another without the loop running in between. They
    // are gathered and posted as one when it does.
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 2, leaves, kDataBrowserItemsAssign), noErr);
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, leaves, kDataBrowserItemsRemove), noErr);
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 0, nullptr, kDataBrowserItemsAssign), noErr);
    EXPECT_EQ(posted, 0) << "nothing is posted before the loop runs";
    fDesk.Run();
    EXPECT_EQ(posted, 1);
}

TEST(ColumnViewPortTest, APortBasedWindowDrawsAndClicksItsColumns)
{
    Desk desk;
    WindowRef window = nullptr;
    // Without the compositing attribute, the view's coordinates are those of the window and not of
    // the browser.
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &kContent, &window), noErr);
    const ControlRef browser = MakeColumnBrowser(window);
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(browser, kDataBrowserTextType), noErr);
    const DataBrowserItemID path[] = { kRootItem };
    ASSERT_EQ(SetDataBrowserColumnViewPath(browser, 1, path), noErr);
    ShowWindow(window);
    // The window has to be drawn and laid out before the cell's bounds are asked for.
    desk.Run();
    auto& view = *static_cast<TColumnView*>(TBrowser::FromControl(browser)->View());
    TSingleColumnView& first = *view.ColumnData().GetSingleColumnView(0);
    const Rect row = first.CellBounds(Cell32 { 1, 0 }, first.ContentBounds(), first.GetScrollPosition());
    // Only the window's offset is added: the row's bounds already contain the browser's place in
    // the window. The compositing tests have to add kBrowserBounds too.
    const Point spot { SInt16(kContent.top + (row.top + row.bottom) / 2), SInt16(kContent.left + row.left + 20) };
    desk.Click(spot).Run();
    UInt32 length = 0;
    EXPECT_EQ(GetDataBrowserColumnViewPathLength(browser, &length), noErr);
    EXPECT_EQ(length, 2u) << "the click opened item 51";
    EXPECT_EQ(view.ColumnData().Target(), 51u);
    // This test does not use the fixture, so it disposes of its window itself.
    DisposeWindow(window);
}

TEST_F(ColumnViewTest, ClicksOpenThePathAndMoveTheFocus)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    ASSERT_EQ(SetPath({ kRootItem }), noErr);
    fDesk.Run();
    // The bounds are read at the moment of the click, since an earlier click may have changed the
    // columns. The spot is 20 pixels into the row and halfway down, and the loop runs afterwards
    // so that the click takes effect.
    const auto clickRow = [&](UInt32 inColumn, UInt32 inRow) {
        TSingleColumnView& column = *View().ColumnData().GetSingleColumnView(inColumn);
        const Rect row = column.CellBounds(Cell32 { inRow, 0 }, column.ContentBounds(), column.GetScrollPosition());
        const Point spot { SInt16(kContent.top + kBrowserBounds.top + (row.top + row.bottom) / 2),
            SInt16(kContent.left + kBrowserBounds.left + row.left + 20) };
        fDesk.Click(spot).Run();
    };
    clickRow(0, 0);
    EXPECT_EQ(Path(), (IDs { kRootItem, 50 }));
    // Row 1 of the second column is item 501. The focus goes to the column clicked, not to the new
    // one that the click opens.
    clickRow(1, 1);
    EXPECT_EQ(Path(), (IDs { kRootItem, 50, 501 }));
    EXPECT_EQ(View().FocusedColumn(), 1u);
    // Row 1 of the first column is 51, so the columns of 50 and 501 both go.
    clickRow(0, 1);
    EXPECT_EQ(Path(), (IDs { kRootItem, 51 })) << "another item of the first column replaces the rest of the path";
    EXPECT_EQ(View().FocusedColumn(), 0u);
}

TEST_F(ColumnViewTest, RowsSelectedBesideTheHighlightedItemCountAsSelectedWhileTheUserActs)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    const DataBrowserItemID third = 52;
    // A third row is needed so that one lies between the highlighted item and the one clicked.
    ASSERT_EQ(AddDataBrowserItems(fBrowser, kRootItem, 1, &third, 0), noErr);
    fDesk.Run();
    TSingleColumnView& first = *View().ColumnData().GetSingleColumnView(0);
    ASSERT_EQ(first.TTableLayout::GetNumRows(), 3u);
    const Rect row = first.CellBounds(Cell32 { 2, 0 }, first.ContentBounds(), first.GetScrollPosition());
    const Point spot { SInt16(kContent.top + kBrowserBounds.top + (row.top + row.bottom) / 2),
        SInt16(kContent.left + kBrowserBounds.left + row.left + 20) };
    // While the shift-click selects from the highlighted item 50 down to 52, the rows it has already
    // selected must read as selected.
    UInt32 mostSelected = 0;
    // The hook is called while the rows are still being selected one after another, so it sees the
    // states in between, which cannot be observed from outside. It keeps the largest number of
    // rows that read as selected at any one time.
    gOnSelectableAsked = [&](DataBrowserItemID) {
        UInt32 selected = 0;
        for (UInt32 index = 0; index < 3; ++index)
            selected += first.CellIsSelected(Cell32 { index, 0 }) ? 1 : 0;
        mostSelected = std::max(mostSelected, selected);
    };
    // Shift is held for the click only and let go before the loop runs again.
    fDesk.Hold(kDwSFlagShift).Click(spot).Hold(0).Run();
    // The hook refers to this test's local variables and is no longer wanted for the questions
    // that follow.
    gOnSelectableAsked = nullptr;
    // By the time the last row, 52, is asked about, both 50 and 51 have to count as selected.
    EXPECT_EQ(mostSelected, 2u) << "the highlighted item and the row selected after it";
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, 51));
    EXPECT_TRUE(IsDataBrowserItemSelected(fBrowser, 52));
}

TEST_F(ColumnViewTest, ContainerRowsShowTheirArrowAndASelectedRowItsLabelMark)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    gLabelledItem = 5000;
    // The three columns give a row of each kind: 51 is a container that is not selected, 500 a
    // highlighted one, and 5000 and 5001 are leaves, the first of them with a label.
    ASSERT_EQ(SetPath({ kRootItem, 50, 500 }), noErr);
    const DataBrowserItemID labelled = gLabelledItem;
    ASSERT_EQ(SetDataBrowserSelectedItems(fBrowser, 1, &labelled, kDataBrowserItemsAssign), noErr);
    fDesk.Run();
    // A cell's strip where the arrow goes, on the screen, and a spot of plain row left of it.
    const auto cell = [&](UInt32 inColumn, UInt32 inRow) {
        TSingleColumnView& column = *View().ColumnData().GetSingleColumnView(inColumn);
        Rect bounds = column.CellBounds(Cell32 { inRow, 0 }, column.ContentBounds(), column.GetScrollPosition());
        // OffsetRect takes the horizontal distance first, the reverse of the order in a Point.
        OffsetRect(&bounds, SInt16(kContent.left + kBrowserBounds.left), SInt16(kContent.top + kBrowserBounds.top));
        // The content is inset from the cell's right end, and the arrow is drawn left of that
        // inset.
        bounds.right = SInt16(bounds.right - column.GetCellContentInset());
        return bounds;
    };
    constexpr SInt16 kArrowWidth = 16;
    const auto inked = [&](UInt32 inColumn, UInt32 inRow) {
        const Rect bounds = cell(inColumn, inRow);
        const Rect arrow { bounds.top, SInt16(bounds.right - kArrowWidth), bounds.bottom, bounds.right };
        // One pixel, 4 to the left of the strip, gives the background of that same row. Comparing
        // with it works for a highlighted row as well as for a plain one, as neither needs a fixed
        // colour.
        const UInt32 plain = Desk::Pixel(Point { SInt16((bounds.top + bounds.bottom) / 2), SInt16(arrow.left - 4) });
        const std::vector<UInt32> pixels = Desk::Pixels(arrow);
        // Any pixel that differs from the background counts as part of an arrow, so a leaf's strip
        // must be of one colour throughout.
        return std::ranges::count_if(pixels, [&](UInt32 inPixel) { return inPixel != plain; });
    };
    EXPECT_GT(inked(0, 1), 0) << "an unselected container";
    EXPECT_GT(inked(1, 0), 0) << "the highlighted container";
    EXPECT_EQ(inked(2, 1), 0) << "a leaf has no arrow";

    // The selected row's label is a mark of the label's colour centred a little in from the cell's right end.
    const Rect selected = cell(2, 0);
    const UInt32 mark = Desk::Pixel(Point { SInt16((selected.top + selected.bottom) / 2), SInt16(selected.right - 4) });
    // The pixel's lower 24 bits hold red, green and blue, 8 bits each, from the top down.
    const int red = int((mark >> 16) & 0xFF), green = int((mark >> 8) & 0xFF), blue = int(mark & 0xFF);
    // The red must lead by more than 0x40, so that a grey or faintly tinted highlight cannot pass
    // for the mark.
    EXPECT_GT(red, green + 0x40) << std::hex << mark;
    EXPECT_GT(red, blue + 0x40) << std::hex << mark;
}

TEST_F(ColumnViewTest, AClickPastTheLastWholeColumnDoesNothing)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    fDesk.Run();
    // The empty columns are as many whole columns as fit: the strip right of them is in no column.
    const Rect content = View().ContentBounds();
    const UInt32 columns = View().GetNumColumns();
    const Rect last = View().ColumnBounds(columns - 1, content, View().GetScrollPosition());
    // The strip has to be wide enough for a click in its middle to be clearly outside the last
    // column.
    ASSERT_LT(last.right + 10, content.right);
    const ReportLog reports;
    const Point spot { SInt16(kContent.top + kBrowserBounds.top + (content.top + content.bottom) / 2),
        SInt16(kContent.left + kBrowserBounds.left + (last.right + content.right) / 2) };
    fDesk.Click(spot).Run();
    EXPECT_EQ(Path(), (IDs { kRootItem, 50 }));
    EXPECT_EQ(View().GetNumColumns(), columns);
    // The message is evaluated only if the expectation fails, and in that case there is a first
    // report for front() to give.
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().text;
}

TEST_F(ColumnViewTest, TheWheelOverTheScrollBarScrollsTheViewAcross)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    constexpr UInt16 kWideColumn = 300;
    // Three columns of 300 are wider than the browser's 750, so the path below leaves the view
    // scrolled.
    ASSERT_EQ(SetDataBrowserTableViewNamedColumnWidth(fBrowser, kDataBrowserNoProperty, kWideColumn), noErr);
    ASSERT_EQ(SetPath({ kRootItem, 50, 500 }), noErr);
    fDesk.Run();
    const UInt32 across = View().GetScrollPosition().h;
    ASSERT_GT(across, 0u) << "the last column is scrolled into view";
    const Rect content = View().ContentBounds();
    const ReportLog reports;
    // 5 pixels below the content is where the horizontal scroll bar lies, so there is no column
    // under the mouse.
    const Point belowTheColumns { SInt16(kContent.top + kBrowserBounds.top + content.bottom + 5),
        SInt16(kContent.left + kBrowserBounds.left + (content.left + content.right) / 2) };
    // The second argument is the sideways turn. Two steps of it go towards the start, so the
    // position gets smaller.
    fDesk.MoveTo(belowTheColumns).Scroll(0, 2).Run();
    EXPECT_LT(View().GetScrollPosition().h, across);
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().text;
}

TEST_F(ColumnViewTest, ADoubleClickWhoseFirstClickScrolledTheViewIsTheClickedContainers)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    // Two columns fill the view, so that a third scrolls it by one whole column.
    const Rect content = View().ContentBounds();
    // The view's width comes from its content and not from a constant, so two columns fill it
    // however wide the scroll bars are; odd widths leave one pixel over.
    const auto halfWidth = UInt16((content.right - content.left) / 2);
    ASSERT_EQ(SetDataBrowserTableViewNamedColumnWidth(fBrowser, kDataBrowserNoProperty, halfWidth), noErr);
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    fDesk.Run();
    // The path index is the leftmost column in view. It has to be 0 here for the first click to be
    // what scrolls the view.
    ASSERT_EQ(View().GetPathIndex(), 0u);
    // A point on the screen a little into a row of the second column of the path.
    const auto onRowOfColumn1 = [&](UInt32 inRow) {
        TSingleColumnView& column = *View().ColumnData().GetSingleColumnView(1);
        const Rect row = column.CellBounds(Cell32 { inRow, 0 }, column.ContentBounds(), column.GetScrollPosition());
        return Point { SInt16(kContent.top + kBrowserBounds.top + (row.top + row.bottom) / 2),
            SInt16(kContent.left + kBrowserBounds.left + row.left + 20) };
    };
    gEvents.clear();
    // Both clicks land on the same screen position. The first opens 500 in a third column, the
    // view moves by one column, and the second click is then over row 0 of that third column,
    // which is item 5000. The double click must still be told for 500.
    fDesk.DoubleClick(onRowOfColumn1(0)).Run();
    EXPECT_EQ(View().GetPathIndex(), 1u) << "the first click opened a column past the right edge";
    EXPECT_TRUE(Saw(500, kItemDoubleClickedNotification));
    EXPECT_FALSE(Saw(5000, kItemDoubleClickedNotification)) << "not the item that scrolled under the pointer";

    // A path set to three columns scrolls without a click; a double click that scrolls nothing is its own item's.
    ASSERT_EQ(SetPath({ kRootItem, 50, 500 }), noErr);
    fDesk.Run();
    ASSERT_EQ(View().GetPathIndex(), 1u);
    gEvents.clear();
    // The view already shows the last two of three columns. Opening 501 in place of 500 keeps it
    // at three, so nothing scrolls and both clicks hit the same item.
    fDesk.DoubleClick(onRowOfColumn1(1)).Run();
    ASSERT_EQ(View().GetPathIndex(), 1u);
    EXPECT_TRUE(Saw(501, kItemDoubleClickedNotification));
    EXPECT_FALSE(Saw(50, kItemDoubleClickedNotification)) << "the first click counts as the last one tracked";
}

// Keys: the arrows move the focus between columns and the selection within one, and typing selects by name; the path
// follows the focused column's selection.
TEST_F(ColumnViewTest, ArrowKeysMoveTheFocusAcrossAndTheSelectionWithinAColumn)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    ASSERT_EQ(SetPath({ kRootItem }), noErr);
    ASSERT_EQ(SetKeyboardFocus(fWindow, fBrowser, kControlFocusNextPart), noErr);
    fDesk.Run();
    const ReportLog reports;
    // Each step starts from where the one before left the path and the focus, so the order counts
    // and a first failure is likely to bring others with it.
    const struct {
        UInt16 key;
        bool shift;
        IDs path;
        UInt32 focused;
        const char* what;
    } steps[] = {
        { kVirtualKeyRightArrow, false, { kRootItem, 50 }, 0,
            "a lone column with nothing selected takes a down arrow" },
        { kVirtualKeyDownArrow, false, { kRootItem, 51 }, 0,
            "the next item of the column opens in place of the first" },
        { kVirtualKeyUpArrow, false, { kRootItem, 50 }, 0, "and back" },
        { kVirtualKeyRightArrow, false, { kRootItem, 50, 500 }, 1, "into the next column, whose first item opens" },
        { kVirtualKeyTab, false, { kRootItem, 50, 500, 5000 }, 2,
            "tab moves right as the arrow does; a leaf previews" },
        { kVirtualKeyRightArrow, false, { kRootItem, 50, 500, 5000 }, 2,
            "the last of several columns goes no further" },
        { kVirtualKeyDownArrow, false, { kRootItem, 50, 500, 5001 }, 2, "the preview follows the selection" },
        { kVirtualKeyTab, true, { kRootItem, 50, 500 }, 1, "shift-tab moves left, clearing the column" },
        { kVirtualKeyLeftArrow, false, { kRootItem, 50 }, 0, "the column right of the focus closes" },
        { kVirtualKeyLeftArrow, false, { kRootItem }, 0, "in the first column every other column closes" },
    };
    for (const auto& step : steps) {
        // The window's focus order takes a tab before the focused view does, so the view is handed its tabs.
        if (step.key == kVirtualKeyTab)
            EXPECT_EQ(
                View().KeyDown(0, kTabCharCode, step.shift ? UInt16(shiftKey) : UInt16(0)), kBrowserViewContentHitPart);
        else
            fDesk.Key(step.key).Run();
        // The focus is checked along with the path because several steps change only one of the
        // two: a key that goes no further changes neither.
        EXPECT_EQ(Path(), step.path) << step.what;
        EXPECT_EQ(View().FocusedColumn(), step.focused) << step.what;
    }
    EXPECT_FALSE(IsDataBrowserItemSelected(fBrowser, 50)) << "the first column selects nothing after a left arrow";
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().text;
}

TEST_F(ColumnViewTest, CommandBracketsMoveTheFocusAsTheArrowsDo)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    ASSERT_EQ(SetPath({ kRootItem, 50, 500 }), noErr);
    ASSERT_EQ(SetKeyboardFocus(fWindow, fBrowser, kControlFocusNextPart), noErr);
    fDesk.Run();
    // Column 500 has nothing selected, so the focus starts in the column before it, at index 1.
    const UInt32 focused = View().FocusedColumn();
    fDesk.Key(kVirtualKeyLeftBracket, kDwSFlagCommand).Run();
    EXPECT_EQ(View().FocusedColumn(), focused - 1) << "command-[ is a left arrow";
    EXPECT_EQ(Path(), (IDs { kRootItem, 50 }));
    // The step to the left closed the column of 500 and cleared the one that lost the focus. Going
    // right again selects the first item there, which is 500 once more, so the old path returns.
    fDesk.Key(kVirtualKeyRightBracket, kDwSFlagCommand).Run();
    EXPECT_EQ(View().FocusedColumn(), focused) << "command-] is a right arrow";
    EXPECT_EQ(Path(), (IDs { kRootItem, 50, 500 }));
    fDesk.Key(kVirtualKeyLeftBracket).Run();
    EXPECT_EQ(View().FocusedColumn(), focused) << "a bracket alone is typed";
}

TEST_F(ColumnViewTest, TheLeftArrowKeepsTheHighlightOfTheColumnItFocusesAndClearsTheOneItLeaves)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    // The leaf selected in the third column puts the focus there, at index 2, with 500 highlighted
    // in the column to its left.
    ASSERT_EQ(SetPath({ kRootItem, 50, 500, 5001 }), noErr);
    ASSERT_EQ(View().FocusedColumn(), 2u);
    // The key is handed to the view directly, so the answer, the part that took it, can be checked
    // as well.
    EXPECT_EQ(View().KeyDown(0, kLeftArrowCharCode, 0), kBrowserViewContentHitPart);
    EXPECT_EQ(View().FocusedColumn(), 1u);
    EXPECT_EQ(Path(), (IDs { kRootItem, 50, 500 })) << "the column that lost the focus stays, with no preview";
    EXPECT_FALSE(IsDataBrowserItemSelected(fBrowser, 5001));
    TSingleColumnView& focused = *View().ColumnData().GetSingleColumnView(1);
    // The column that gains the focus keeps its highlighted item, which is why the column of 500
    // stays open; the column left behind has none any more.
    ASSERT_TRUE(focused.HilitedItem().Valid());
    EXPECT_EQ(focused.HilitedItem().ItemID(), 500u);
    EXPECT_FALSE(View().ColumnData().GetSingleColumnView(2)->HilitedItem().Valid());
}

TEST_F(ColumnViewTest, TheLeftArrowInTheLeftmostVisibleColumnScrollsOneColumnLeft)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    constexpr UInt16 kWideColumn = 300;
    ASSERT_EQ(SetDataBrowserTableViewNamedColumnWidth(fBrowser, kDataBrowserNoProperty, kWideColumn), noErr);
    ASSERT_EQ(SetPath({ kRootItem, 50, 500, 5000 }), noErr);
    const ReportLog reports;
    // Scrolls the second column to the left edge and focuses it, so that the first one lies just
    // out of sight on the left.
    View().SetPathIndex(1);
    View().ChangeFocusedColumn(1, true);
    ASSERT_EQ(View().GetPathIndex(), 1u);
    // The focus moves to a column that is not visible, and the view has to follow by one column,
    // back to its start. It must not move vertically, which the last position check makes sure of.
    View().KeyDown(0, kLeftArrowCharCode, 0);
    EXPECT_EQ(View().FocusedColumn(), 0u);
    EXPECT_EQ(View().GetPathIndex(), 0u);
    EXPECT_EQ(View().GetScrollPosition().h, 0u);
    EXPECT_EQ(View().GetScrollPosition().v, 0u);
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().text;
}

TEST_F(ColumnViewTest, TypingSelectsTheFocusedColumnsItemByItsName)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    ASSERT_EQ(SetKeyboardFocus(fWindow, fBrowser, kControlFocusNextPart), noErr);
    // The first column's items are "item 50" and "item 51", which differ only in the last
    // character, so the whole of what was typed has to be taken into account.
    fDesk.Type("item 51").Run();
    EXPECT_EQ(Path(), (IDs { kRootItem, 51 }));
    EXPECT_EQ(View().FocusedColumn(), 0u);
    // The right arrow selects 510 in the second column. The wait is needed for the old typing to
    // be dropped; otherwise the new characters would be added to "item 51".
    fDesk.Key(kVirtualKeyRightArrow).Wait(3).Type("item 511").Run();
    EXPECT_EQ(Path(), (IDs { kRootItem, 51, 511 })) << "after a pause the typing starts again, in the focused column";
    EXPECT_EQ(View().FocusedColumn(), 1u);
}

// Resizing: a column's resizer drags its right edge, never below the smaller of the default width and 148.
TEST_F(ColumnViewTest, DraggingAResizerMovesTheColumnsRightOfItAndStopsAtTheLeastWidth)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    ASSERT_EQ(SetPath({ kRootItem, 50, 500, 5000 }), noErr);
    fDesk.Run();
    const ReportLog reports;
    // The edges are noted before the drag, as each is later compared with its own former place.
    // The three columns and the preview are all within the view, so no scrolling gets mixed in.
    const SInt16 firstLeft = LeftOf(0), thirdLeft = LeftOf(2), previewLeft = LeftOf(3);
    const Desk::Spot grip = ResizerSpot(1);
    fDesk.Drag(grip, Moved(grip, 40)).Run();
    EXPECT_EQ(Width(1), kColumnViewDefaultColumnWidth + 40u);
    EXPECT_EQ(Width(0), kColumnViewDefaultColumnWidth);
    EXPECT_EQ(LeftOf(0), firstLeft);
    EXPECT_EQ(LeftOf(2), thirdLeft + 40);
    EXPECT_EQ(LeftOf(3), previewLeft + 40) << "the preview moves with the columns";
    Rect bounds {};
    // The layout's edge and the bounds of the table placed there are held separately, so moving
    // the first does not show that the second followed.
    View().ColumnData().GetSingleColumnView(2)->GetBounds(bounds);
    EXPECT_EQ(bounds.left, thirdLeft + 40) << "the column's own table has its new place";

    // 42 pixels above the least width: 62 to the left stops there, and the mouse must come back to the edge
    // before the column widens again.
    const Desk::Spot edge = ResizerSpot(1);
    std::vector<UInt32> widths;
    // Called between the moves of one drag, so that the width can be seen while the button is
    // still down.
    const auto note = [&] { widths.push_back(Width(1)); };
    // From 190, the three positions would give 128, 138 and 158. The first two are below 148 and
    // stay there; only the third counts, measured from where the drag began and not from where the
    // column stopped.
    fDesk.Press(edge)
        .MoveTo(Moved(edge, -62))
        .Then(note)
        .MoveTo(Moved(edge, -52))
        .Then(note)
        .MoveTo(Moved(edge, -32))
        .Then(note)
        .Release()
        .Run();
    EXPECT_EQ(widths, (std::vector<UInt32> { kDefaultMinimumColumnWidth, kDefaultMinimumColumnWidth, 158 }));
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().text;
}

TEST_F(ColumnViewTest, ThePreviewColumnHasAResizerOfItsOwn)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    ASSERT_EQ(SetPath({ kRootItem, 50, 500, 5001 }), noErr);
    fDesk.Run();
    ASSERT_TRUE(View().ColumnData().PreviewColumn(3));
    const ReportLog reports;
    // The preview's place is taken from the layout, and the grip lies 3 pixels in from its
    // bottom-right corner.
    const Rect preview = View().ColumnBounds(3, View().ContentBounds(), View().GetScrollPosition());
    constexpr SInt16 kInCorner = 3;
    const Desk::Spot grip = OnScreen(SInt16(preview.bottom - kInCorner), SInt16(preview.right - kInCorner));
    fDesk.Drag(grip, Moved(grip, 30)).Run();
    // Only the preview gets wider; the column to its left keeps its width.
    EXPECT_EQ(Width(3), kColumnViewDefaultColumnWidth + 30u);
    EXPECT_EQ(Width(2), kColumnViewDefaultColumnWidth);
    EXPECT_EQ(Path(), (IDs { kRootItem, 50, 500, 5001 })) << "the preview keeps its item";
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().text;
}

namespace {

/// What the client was asked to draw and to track, by item and property, with the rectangle it was given.
struct CustomCall {
    DataBrowserItemID item;
    DataBrowserPropertyID property;
    DataBrowserItemState state;
    Rect rect;
};
std::vector<CustomCall> gDrawn;
std::vector<CustomCall> gTracked;

void RecordDraw(ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, DataBrowserItemState inState,
    const Rect* inRect, SInt16, Boolean)
{
    gDrawn.push_back({ inItem, inProperty, inState, *inRect });
}

DataBrowserTrackingResult RecordTracking(
    ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, const Rect* inRect, Point, EventModifiers)
{
    // Tracking is not told an item state, so the field is filled with 0.
    gTracked.push_back({ inItem, inProperty, 0, *inRect });
    return 0;
}

bool SameRect(const Rect& inOne, const Rect& inTwo)
{
    return inOne.top == inTwo.top && inOne.left == inTwo.left && inOne.bottom == inTwo.bottom
        && inOne.right == inTwo.right;
}

} // namespace

TEST_F(ColumnViewTest, TheClientDrawsAndTracksThePreviewInThePreviewColumn)
{
    // SetUp does not know these two lists, so the test that uses them empties them.
    gDrawn.clear();
    gTracked.clear();
    DataBrowserCustomCallbacks custom {};
    ASSERT_EQ(InitDataBrowserCustomCallbacks(&custom), noErr);
    custom.u.v1.drawItemCallback = &RecordDraw;
    custom.u.v1.trackingCallback = &RecordTracking;
    // The callbacks are set before the path, so the first drawing of the preview already goes
    // through them.
    ASSERT_EQ(SetDataBrowserCustomCallbacks(fBrowser, &custom), noErr);
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    ASSERT_EQ(SetPath({ kRootItem, 50, 500, 5001 }), noErr);
    fDesk.Run();
    const Rect preview = View().ColumnBounds(3, View().ContentBounds(), View().GetScrollPosition());
    ASSERT_FALSE(gDrawn.empty());
    // The preview may be drawn more than once, so only the last call is compared; it reflects the
    // final layout.
    EXPECT_EQ(gDrawn.back().item, 5001u);
    EXPECT_EQ(gDrawn.back().property, kColumnViewPreviewProperty);
    EXPECT_EQ(gDrawn.back().state, 0u);
    EXPECT_TRUE(SameRect(gDrawn.back().rect, preview)) << "the whole preview column";

    fDesk.Click(OnScreen(SInt16((preview.top + preview.bottom) / 2), SInt16((preview.left + preview.right) / 2))).Run();
    // One click makes exactly one tracking call, with the same item, property and rectangle as the
    // drawing.
    ASSERT_EQ(gTracked.size(), 1u);
    EXPECT_EQ(gTracked[0].item, 5001u);
    EXPECT_EQ(gTracked[0].property, kColumnViewPreviewProperty);
    EXPECT_TRUE(SameRect(gTracked[0].rect, preview));
    EXPECT_EQ(Path(), (IDs { kRootItem, 50, 500, 5001 })) << "a click in the preview keeps the path";
}

TEST_F(ColumnViewTest, AnEmptyColumnShowsTheListBackgroundWithAnEmptyTrackAtItsRight)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    ASSERT_EQ(SetPath({ kRootItem }), noErr);
    fDesk.Run();
    ASSERT_GT(View().GetNumColumns(), 2u) << "empty columns follow the path";
    // The path has one column, so the one at index 2 is among the empty ones.
    const Rect empty = View().ColumnBounds(2, View().ContentBounds(), View().GetScrollPosition());
    const SInt16 middle = SInt16((empty.top + empty.bottom) / 2);
    constexpr UInt32 kWhite = 0xFFFFFFFF;
    EXPECT_EQ(Desk::Pixel(OnScreen(middle, SInt16((empty.left + empty.right) / 2))), kWhite);
    // CalcBounds takes the column's rectangle in and leaves the part's in the same variable, so a
    // copy is passed and the original stays whole.
    Rect track = empty;
    View().CalcBounds(kColumnViewColumnScrollBarPart, track);
    EXPECT_NE(Desk::Pixel(OnScreen(middle, SInt16((track.left + track.right) / 2))), kWhite) << "the track";
}

TEST_F(ColumnViewTest, TheLeastWidthIsTheDefaultWidthWhenThatIsNarrower)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    const struct {
        UInt16 defaultWidth;
        UInt32 least;
    } cases[] = { { 150, kDefaultMinimumColumnWidth }, { 100, 100 }, { 200, kDefaultMinimumColumnWidth } };
    for (const auto& c : cases) {
        ASSERT_EQ(SetDataBrowserTableViewNamedColumnWidth(fBrowser, kDataBrowserNoProperty, c.defaultWidth), noErr);
        ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
        fDesk.Run();
        const Desk::Spot grip = ResizerSpot(0);
        // Each drag of 120 to the left would go below the limit: 150 would become 30, 100 would
        // end below 0, and 200 would become 80. The results are therefore the limits themselves:
        // 148, 100 and 148.
        fDesk.Drag(grip, Moved(grip, -120)).Run();
        EXPECT_EQ(Width(0), c.least) << "default width " << c.defaultWidth;
    }
}

TEST_F(ColumnViewTest, AnOptionDragGivesEveryColumnOneWidthWithTheDraggedEdgeUnderTheMouse)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    // The dragged edge is shared out among the columns up to it, and the pixels left over go one
    // each to the first ones. 602 over three is 200 with 2 over, and 301 over two is 150 with 1
    // over.
    const struct {
        IDs path;
        UInt32 column;
        SInt16 edge;
        std::vector<UInt32> widths;
    } cases[] = {
        { { kRootItem, 50, 500 }, 2, 602, { 201, 201, 200 } }, // 602 = 3 x 200 + 2
        { { kRootItem, 50 }, 1, 301, { 151, 150, 151, 150 } }, // the empty columns repeat the pattern
    };
    for (const auto& c : cases) {
        // An option drag changes the default width, so each case has to put it back before it sets
        // its path.
        ASSERT_EQ(
            SetDataBrowserTableViewNamedColumnWidth(fBrowser, kDataBrowserNoProperty, kColumnViewDefaultColumnWidth),
            noErr);
        ASSERT_EQ(SetPath(c.path), noErr);
        fDesk.Run();
        // Without scrolling, an edge in the geometry is as far from the view's start as it looks,
        // and the drag distance can be worked out from it directly.
        ASSERT_EQ(View().GetScrollPosition().h, 0u);
        const Desk::Spot grip = ResizerSpot(c.column);
        const float across = float(c.edge) - float(View().CellGeometry().RightEdge(c.column));
        fDesk.Hold(kDwSFlagOption).Drag(grip, Moved(grip, across)).Hold(0).Run();
        std::vector<UInt32> widths;
        // Goes over the empty columns as well. In the second case four columns take 602, and a
        // fifth of 151 would need 753, more than the browser's 750.
        for (UInt32 column = 0; column < View().GetNumColumns(); ++column)
            widths.push_back(Width(column));
        EXPECT_EQ(widths, c.widths);
        EXPECT_EQ(View().GetDefaultColumnWidth(), c.widths.back()) << "columns opened later take the common width";
        // The shares have to add up to exactly the edge asked for; if the leftover pixels were
        // dropped, the edge would fall behind the mouse.
        EXPECT_EQ(View().CellGeometry().RightEdge(c.column), UInt32(c.edge));
        EXPECT_EQ(View().GetScrollPosition().h, 0u);
    }
}

TEST_F(ColumnViewTest, AnOptionDragInAScrolledViewKeepsTheColumnsLeftEdgeOrScrollsBackToTheStart)
{
    constexpr UInt16 kWideColumn = 300;
    ASSERT_EQ(SetDataBrowserTableViewNamedColumnWidth(fBrowser, kDataBrowserNoProperty, kWideColumn), noErr);
    ASSERT_EQ(SetPath({ kRootItem, 50, 500 }), noErr);
    TColumnView& view = View();
    const UInt32 scrolled = view.GetScrollPosition().h;
    ASSERT_GT(scrolled, 0u) << "the last column is scrolled into view";
    // Signed arithmetic, because a column scrolled off to the left has a negative place on the
    // screen.
    const auto screenLeft = [&](UInt32 inColumn) {
        return SInt32(view.CellGeometry().LeftEdge(inColumn)) - SInt32(view.GetScrollPosition().h);
    };
    const SInt32 left = screenLeft(2);
    // Each column gains 10, so the two before the last push it 20 to the right. The view scrolls
    // by the same 20, and the column does not appear to move.
    EXPECT_EQ(view.ResizeMultipleColumns(2, 10, kDefaultMinimumColumnWidth), 10);
    EXPECT_EQ(Width(0), kWideColumn + 10u);
    EXPECT_EQ(screenLeft(2), left) << "a small change keeps the column where it is on the screen";

    // So far left that the columns, scrolled back, can no longer keep that edge: the view stops at its start.
    EXPECT_EQ(view.ResizeMultipleColumns(2, -320, kDefaultMinimumColumnWidth), SInt16(148 - kWideColumn - 10));
    // The widths were 310, and taking off 320 would leave less than nothing. They stop at 148, and
    // the call answers the change it really made, 148 - 310 = -162.
    EXPECT_EQ(Width(1), kDefaultMinimumColumnWidth);
    // Three columns of 148 take 444, less than the view is wide, so there is nothing left to
    // scroll.
    EXPECT_EQ(view.GetScrollPosition().h, 0u);

    ASSERT_EQ(SetDataBrowserTableViewNamedColumnWidth(fBrowser, kDataBrowserNoProperty, kWideColumn), noErr);
    // Brings the last column back into view after the widths were set anew, which gives the
    // scrolled starting position that the next step needs.
    view.AdjustColumns(true);
    ASSERT_GT(view.GetScrollPosition().h, 0u);
    const SInt32 rightEdge = SInt32(view.CellGeometry().RightEdge(2)) - SInt32(view.GetScrollPosition().h);
    view.ResizeMultipleColumns(2, -100, kDefaultMinimumColumnWidth);
    EXPECT_EQ(view.GetScrollPosition().h, 0u) << "far enough left, the widths are shared out from the start";
    // The dragged edge follows the mouse by the full 100 even though the view has gone back to its
    // start, so edge and position on the screen are now the same number.
    EXPECT_EQ(SInt32(view.CellGeometry().RightEdge(2)), rightEdge - 100);
}

TEST_F(ColumnViewTest, ABrowserThatResizesItsWindowWidensItUpToItsLargestWidthAndNoNarrowerThanAtTheStart)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    ASSERT_EQ(DataBrowserChangeAttributes(fBrowser, kBrowserAttributeResizesWindow, 0), noErr);
    // The left side is bound to the window's left and the right side to its right, so the browser
    // gets wider along with the window. Without the second binding the window would grow and the
    // view would not.
    const PxLayoutInfo layout { .binding = { {}, { nullptr, kPxLayoutBindMin }, {}, { nullptr, kPxLayoutBindMax } } };
    ASSERT_EQ(PxViewSetLayoutInfo(reinterpret_cast<PxViewRef>(fBrowser), &layout), noErr);
    Rect window {};
    GetWindowBounds(fWindow, kWindowContentRgn, &window);
    const SInt16 start = RectWidth(window);
    constexpr SInt16 kRoom = 30;
    // Leaves the window 30 pixels to grow, fewer than the drag asks for, so the upper limit is
    // reached.
    const PxSize largest { float(start + kRoom), 2000 };
    ASSERT_EQ(SetWindowResizeLimits(fWindow, nullptr, &largest), noErr);
    constexpr UInt16 kWideColumn = 350;
    ASSERT_EQ(SetDataBrowserTableViewNamedColumnWidth(fBrowser, kDataBrowserNoProperty, kWideColumn), noErr);
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    fDesk.Run();
    // Tells how far the column's end, with the scroll bar's overlap, lies past the view's right
    // edge. It is negative here, and the drag has to use up that distance before the window starts
    // to widen.
    const SInt16 beyond = SInt16(View().ColumnBounds(1, View().ContentBounds(), View().GetScrollPosition()).right
        + TBrowser::FromControl(fBrowser)->GetScrollBarOverlap() - View().ContentBounds().right);
    ASSERT_LT(beyond, 0) << "the second column ends inside the view";
    const auto width = [&] {
        Rect bounds {};
        GetWindowBounds(fWindow, kWindowContentRgn, &bounds);
        return SInt16(RectWidth(bounds));
    };
    std::vector<SInt16> widths;
    const auto note = [&] { widths.push_back(width()); };
    const Desk::Spot grip = ResizerSpot(1);
    // 50 pixels past the view's edge is 20 beyond the largest window; coming back 30 first uses up those 20.
    const float out = float(50 - beyond);
    // The first three positions ask for 50, 35 and 20 pixels of growth. Only 30 are available, so
    // the window stays at its largest for two of them and then comes back to 20. The last position
    // lies inside the starting view, and the window stops at its first width.
    fDesk.Press(grip)
        .MoveTo(Moved(grip, out))
        .Then(note)
        .MoveTo(Moved(grip, out - 15))
        .Then(note)
        .MoveTo(Moved(grip, out - 30))
        .Then(note)
        .MoveTo(Moved(grip, -100))
        .Then(note)
        .Release()
        .Run();
    EXPECT_EQ(widths,
        (std::vector<SInt16> { SInt16(start + kRoom), SInt16(start + kRoom), SInt16(start + kRoom - 10), start }));
}

TEST_F(ColumnViewTest, WithoutTheAttributeTheWindowKeepsItsSize)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    ASSERT_EQ(SetPath({ kRootItem, 50, 500 }), noErr);
    fDesk.Run();
    Rect before {};
    GetWindowBounds(fWindow, kWindowContentRgn, &before);
    const Desk::Spot grip = ResizerSpot(2);
    // Three columns of the default width and 400 more are wider than the view, so this drag would
    // widen the window if the browser had the attribute.
    fDesk.Drag(grip, Moved(grip, 400)).Run();
    Rect after {};
    GetWindowBounds(fWindow, kWindowContentRgn, &after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(Width(2), kColumnViewDefaultColumnWidth + 400u) << "the column reaches past the view's edge";
}

// Revealing an item scrolls the view to its column and the column to its row; the path stays.
TEST_F(ColumnViewTest, RevealingAnItemScrollsToItsColumnAndRow)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    constexpr UInt16 kWideColumn = 300;
    ASSERT_EQ(SetDataBrowserTableViewNamedColumnWidth(fBrowser, kDataBrowserNoProperty, kWideColumn), noErr);
    ASSERT_EQ(SetPath({ kRootItem }), noErr);
    std::vector<DataBrowserItemID> leaves(100);
    std::iota(leaves.begin(), leaves.end(), kFirstLeaf);
    ASSERT_EQ(AddDataBrowserItems(fBrowser, kRootItem, UInt32(leaves.size()), leaves.data(), 0), noErr);
    // The longer path begins with the same root, so its column keeps the hundred leaves just
    // added.
    ASSERT_EQ(SetPath({ kRootItem, 50, 500, 5001 }), noErr);
    TColumnView& view = View();
    // Setting the path scrolled the view to its end, so it is put back to the first column to have
    // something to reveal.
    view.SetPathIndex(0);
    TSingleColumnView& first = *view.ColumnData().GetSingleColumnView(0);
    const Rect content = view.ContentBounds();
    // A column counts as shown only if all of it lies in the content, not just a part.
    const auto shows = [&](UInt32 inColumn) {
        const Rect column = view.ColumnBounds(inColumn, content, view.GetScrollPosition());
        return column.left >= content.left && column.right <= content.right;
    };
    ASSERT_FALSE(shows(3));

    EXPECT_EQ(RevealDataBrowserItem(fBrowser, 5001, kColumnViewPreviewProperty, 0), noErr);
    EXPECT_TRUE(shows(3)) << "the preview column";
    // No item at all is accepted for the preview, but an item other than the one previewed is not,
    // although 5000 is in the column beside it.
    EXPECT_EQ(RevealDataBrowserItem(fBrowser, 0, kColumnViewPreviewProperty, 0), noErr);
    EXPECT_EQ(RevealDataBrowserItem(fBrowser, 5000, kColumnViewPreviewProperty, 0), errDataBrowserPropertyNotFound);

    // No property is given, so the item is looked for in every column. It is in the first, which
    // the view scrolls to, and the column then scrolls down to its row.
    EXPECT_EQ(RevealDataBrowserItem(fBrowser, kFirstLeaf + 90, kDataBrowserNoProperty, 0), noErr);
    EXPECT_TRUE(shows(0));
    const UInt32 row = first.ItemRow(kFirstLeaf + 90);
    const Rect firstContent = first.ContentBounds();
    EXPECT_GE(row, first.TopVisibleRow(firstContent, first.GetScrollPosition(), true));
    EXPECT_LE(row, first.BottomVisibleRow(firstContent, first.GetScrollPosition(), true));
    // The row could not have been visible at the top, so the column must really have scrolled.
    EXPECT_GT(first.GetScrollPosition().v, 0u);

    EXPECT_EQ(RevealDataBrowserItem(fBrowser, 5000, TSingleColumnView::kColumnProperty, 0), noErr);
    EXPECT_TRUE(shows(2));
    EXPECT_EQ(Path(), (IDs { kRootItem, 50, 500, 5001 })) << "revealing changes no path";

    // Started only now, so that the single report counted below is that of the unknown item. Its
    // text names the ID.
    const ReportLog reports;
    EXPECT_EQ(RevealDataBrowserItem(fBrowser, 999, kDataBrowserNoProperty, 0), errDataBrowserItemNotFound);
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports().front().text, "errDataBrowserItemNotFound: 999");
    // Item 50 is there, so the refusal is about the property.
    EXPECT_EQ(RevealDataBrowserItem(fBrowser, 50, 'name', 0), errDataBrowserPropertyNotFound);
}

// The wheel: a vertical turn scrolls the path column under the mouse, a sideways one the view.
TEST_F(ColumnViewTest, TheWheelScrollsTheColumnUnderItDownwardsAndTheViewAcross)
{
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, kDataBrowserTextType), noErr);
    ASSERT_EQ(SetPath({ kRootItem }), noErr);
    std::vector<DataBrowserItemID> leaves(100);
    std::iota(leaves.begin(), leaves.end(), kFirstLeaf);
    ASSERT_EQ(AddDataBrowserItems(fBrowser, kRootItem, UInt32(leaves.size()), leaves.data(), 0), noErr);
    fDesk.Run();
    TSingleColumnView& first = *View().ColumnData().GetSingleColumnView(0);
    const Rect content = View().ContentBounds();
    const SInt16 middle = SInt16((content.top + content.bottom) / 2);
    // The column's place depends on the scroll position, so the spot is worked out anew each time
    // it is needed.
    const auto over = [&](UInt32 inColumn) {
        const Rect column = View().ColumnBounds(inColumn, content, View().GetScrollPosition());
        return OnScreen(middle, SInt16((column.left + column.right) / 2));
    };
    ASSERT_GT(View().GetNumColumns(), 1u);
    // The mouse is over an empty column first. Neither the column beside it nor the view may move.
    fDesk.MoveTo(over(1)).Scroll(-3).Run();
    EXPECT_EQ(first.GetScrollPosition().v, 0u) << "an empty column";
    EXPECT_EQ(View().GetScrollPosition().h, 0u);
    fDesk.MoveTo(over(0)).Scroll(-3).Run();
    EXPECT_GT(first.GetScrollPosition().v, 0u);
    EXPECT_EQ(View().GetScrollPosition().h, 0u);

    constexpr UInt16 kWideColumn = 300;
    ASSERT_EQ(SetDataBrowserTableViewNamedColumnWidth(fBrowser, kDataBrowserNoProperty, kWideColumn), noErr);
    ASSERT_EQ(SetPath({ kRootItem, 50, 500 }), noErr);
    fDesk.Run();
    const UInt32 across = View().GetScrollPosition().h;
    ASSERT_GT(across, 0u);
    // The first column is still scrolled down from before. It keeps its place in the path, so the
    // reference to it stays good, and its position must not be touched by a sideways turn.
    const UInt32 down = first.GetScrollPosition().v;
    fDesk.MoveTo(over(2)).Scroll(0, 2).Run();
    EXPECT_LT(View().GetScrollPosition().h, across) << "sideways over a column";
    EXPECT_EQ(first.GetScrollPosition().v, down);
}

TEST_F(ColumnViewTest, ARowHeightGoesToEveryPathColumnWithoutAReportAndReadsBack)
{
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    constexpr UInt16 kHeight = 24;
    // Started before the height is set, because a complaint from any of the columns would turn up
    // here and not in the status.
    const ReportLog reports;
    ASSERT_EQ(SetDataBrowserTableViewRowHeight(fBrowser, kHeight), noErr);
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().text;
    for (UInt32 index = 0; index < PathLength(); ++index) {
        TSingleColumnView& column = *View().ColumnData().GetSingleColumnView(index);
        EXPECT_EQ(column.GetDefaultRowHeight(), kHeight) << "column " << index;
        // The total height shows that the rows already there took the new height, and not only
        // those added later.
        EXPECT_EQ(column.Height(), column.GetNumRows() * kHeight) << "column " << index;
    }
    UInt16 height = 0;
    ASSERT_EQ(GetDataBrowserTableViewRowHeight(fBrowser, &height), noErr);
    EXPECT_EQ(height, kHeight);
}

TEST_F(ColumnViewTest, ARowsTitleIsTheClientsWholeStringWhetherItsCellWasDrawnOrNot)
{
    // Set before the path, so the first time the item is asked for it already has the long name.
    gLongNamedItem = 501;
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    fDesk.Run();
    // Asks for the title as an accessibility client would, through the element of the row's text.
    const auto title = [&](UInt32 inRow) {
        const AXID id(AXID::kRow, 1, inRow, kDataBrowserTextType);
        return AXText(Adopted(AXUIElementCreateWithPxObjectAndTwoIdentifiers(
                          reinterpret_cast<PxObjectRef>(fBrowser), id.Identifier(), id.AdditionalIdentifier())),
            "AXValue");
    };
    const std::string longName = "item 501" + std::string(kLongNameTail);
    const ReportLog reports;
    TSingleColumnView& column = *View().ColumnData().GetSingleColumnView(1);
    for (const DataBrowserPropertyType type : { kDataBrowserTextType, kDataBrowserIconAndTextType }) {
        ASSERT_EQ(SetDataBrowserColumnViewDisplayType(fBrowser, type), noErr);
        // Nothing is cached at this point, so the title has to come from the client. Asking for it
        // must not fill the cache either, which is checked again below.
        ASSERT_EQ(column.CachedData(Cell32 { 1, 0 }), nullptr) << "a new display type drops what was drawn";
        EXPECT_EQ(title(1), longName) << type << " before the cell is drawn";
        EXPECT_EQ(title(0), "item 500") << type;
        EXPECT_EQ(column.CachedData(Cell32 { 1, 0 }), nullptr) << "reading a title caches nothing";
        // Drawing stores the cell's data, with the text cut to fit. The title has to stay whole
        // even though a shortened one is now at hand.
        fDesk.Run();
        ASSERT_NE(column.CachedData(Cell32 { 1, 0 }), nullptr);
        EXPECT_EQ(title(1), longName) << type << " drawn, and cut to the column's width";
    }
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().text;
}

TEST_F(ColumnViewTest, ADateRowsTitleIsTheDateAsItsCellShowsIt)
{
    ASSERT_EQ(SetPath({ kRootItem, 50 }), noErr);
    fDesk.Run();
    TColumnData& data = View().ColumnData();
    // The type is set on the column data itself and not through the public call. The client
    // answers a date record with its fixed date.
    ASSERT_EQ(data.DisplayType(kDataBrowserDateTimeType), noErr);
    TSingleColumnView& column = *data.GetSingleColumnView(1);
    const auto title = [&] { return ToStdString(Adopted(View().GetBrowserCellTitle(1, 0))); };
    const ReportLog reports;
    const std::string unDrawn = title();
    // The wording of a date depends on the system's settings, so the test looks for a digit and
    // does not compare the text.
    EXPECT_NE(unDrawn.find_first_of("0123456789"), std::string::npos) << unDrawn;
    // The cell is drawn now, and the title read from the drawn cell must be the very same as the
    // one made without it.
    PxViewSetNeedsDisplay(reinterpret_cast<PxViewRef>(fBrowser), true);
    fDesk.Run();
    ASSERT_NE(column.CachedData(Cell32 { 0, 0 }), nullptr);
    EXPECT_EQ(title(), unDrawn);
    ASSERT_EQ(data.DisplayType(kDataBrowserIconType), noErr);
    EXPECT_EQ(View().GetBrowserCellTitle(1, 0), nullptr) << "an icon has no title";
    EXPECT_TRUE(reports.Reports().empty()) << reports.Reports().front().text;
}

TEST_F(ColumnViewTest, AfterASortEachRowIsAsTallAsItsOwnItem)
{
    // Static because the comparison is passed as a plain function pointer, for which a lambda may
    // not capture anything.
    static bool sDescending = false;
    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    // The present callbacks are read first and only the comparison is replaced; the ones that
    // answer and fill the containers have to stay.
    ASSERT_EQ(GetDataBrowserCallbacks(fBrowser, &callbacks), noErr);
    callbacks.u.v1.itemCompareCallback = [](ControlRef, DataBrowserItemID inOne, DataBrowserItemID inTwo,
                                             DataBrowserPropertyID) -> Boolean {
        return sDescending ? inOne > inTwo : inOne < inTwo;
    };
    ASSERT_EQ(SetDataBrowserCallbacks(fBrowser, &callbacks), noErr);
    ASSERT_EQ(SetDataBrowserSortProperty(fBrowser, TSingleColumnView::kColumnProperty), noErr);
    ASSERT_EQ(SetDataBrowserTableViewGeometry(fBrowser, false, true), noErr);
    ASSERT_EQ(SetPath({ kRootItem }), noErr);
    TSingleColumnView& column = *View().ColumnData().GetSingleColumnView(0);
    const UInt16 standard = column.GetDefaultRowHeight();
    constexpr UInt16 kTall = 40;
    constexpr DataBrowserItemID kFirst = kRootItem * 10, kSecond = kRootItem * 10 + 1;
    // The height below is given to row 0, so that row must be the item the expectations call the
    // first.
    ASSERT_EQ(column.RowID(0), kFirst);
    // The first item's height of its own; the rows take it up when they are next matched to the items.
    column.RowHeight(0, kTall);
    using Rows = std::vector<std::pair<DataBrowserItemID, UInt16>>;
    // Changes the direction, sorts the container, and reads each row's item together with the
    // height that the layout holds for it.
    const auto sorted = [&](bool inDescending) {
        sDescending = inDescending;
        EXPECT_EQ(SortDataBrowserContainer(fBrowser, kRootItem, false), noErr);
        Rows shown;
        for (UInt32 row = 0; row < column.GetNumRows(); ++row)
            shown.emplace_back(column.RowID(row), column.TTableLayout::RowHeight(row));
        return shown;
    };
    // The tall height moves with its item to row 1 and, with the next sort, back to row 0. Had it
    // stayed with the row, the other item would be tall in one of the two.
    EXPECT_EQ(sorted(true), (Rows { { kSecond, standard }, { kFirst, kTall } }));
    EXPECT_EQ(sorted(false), (Rows { { kFirst, kTall }, { kSecond, standard } }));
}

TEST(ColumnViewPortTest, AClickOnAColumnsScrollBarScrollsItAndLeavesThePathAndTheFocus)
{
    Desk desk;
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardHandlerAttribute, &kContent, &window), noErr);
    const ControlRef browser = MakeColumnBrowser(window);
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(SetDataBrowserColumnViewDisplayType(browser, kDataBrowserTextType), noErr);
    const DataBrowserItemID path[] = { kRootItem, 50, 500 };
    ASSERT_EQ(SetDataBrowserColumnViewPath(browser, 3, path), noErr);
    // Enough leaves in the root's column for its scroll bar to scroll.
    std::vector<DataBrowserItemID> leaves(60);
    // The leaves are 1100 to 1159, IDs of their own that the path does not use.
    for (size_t index = 0; index < leaves.size(); ++index)
        leaves[index] = DataBrowserItemID(kFirstLeaf + 100 + index);
    ASSERT_EQ(AddDataBrowserItems(browser, kRootItem, UInt32(leaves.size()), leaves.data(), 0), noErr);
    ShowWindow(window);
    desk.Run();
    auto& view = *static_cast<TColumnView*>(TBrowser::FromControl(browser)->View());
    ASSERT_EQ(view.FocusedColumn(), 1u) << "the last column has nothing selected";
    TSingleColumnView& first = *view.ColumnData().GetSingleColumnView(0);
    Rect bar {};
    // The bar belongs to the column and not to the browser, so its bounds come from the column's
    // own view.
    first.GetBounds(bar, kBrowserViewVScrollBarPart);
    ASSERT_FALSE(EmptyRect(&bar));
    // The column is still at its top, so the thumb is in the upper part of the bar and the middle
    // lies below it. Only the window's offset is added, as the bounds are in window coordinates
    // here.
    const Point belowTheThumb { SInt16(kContent.top + (bar.top + bar.bottom) / 2),
        SInt16(kContent.left + (bar.left + bar.right) / 2) };
    desk.Click(belowTheThumb).Run();
    // The bar lies within the first column, so a click taken for one on a row would have moved the
    // focus to 0 and changed the path. Only the scroll position may change.
    EXPECT_GT(first.GetScrollPosition().v, 0u) << "the column scrolled";
    EXPECT_EQ(view.FocusedColumn(), 1u) << "the focus stays";
    UInt32 length = 0;
    EXPECT_EQ(GetDataBrowserColumnViewPathLength(browser, &length), noErr);
    EXPECT_EQ(length, 3u) << "the path stays";
    DisposeWindow(window);
}
