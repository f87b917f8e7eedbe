// Drags of rows out of a list and over it: the mark that names the view a drag came from, drops on another
// browser's content and on rows, the content band, the pause before a drag scrolls the list, and what cells hand to
// the client. The drags are real: the mouse presses, moves and lets go through the desk.
#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/List/ListView.h"
#include "DataBrowser/Table/TableCell.h"
#include "Drag/DragInfo.h"
#include "Support/Desk.h"

#include <Platform/DwSEventRecord.h>
#include <Platform/KyString.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Puts two list browsers side by side in one window and drags rows with the mouse within and
// between them. Steps are strung together on the desk and Run closes each string; a Then in the
// middle takes a reading while the drag is still going on. The client callbacks find their
// browser's Client through gClients and write down what they were asked, which the tests compare
// afterwards. The last tests leave the mouse out and call the view directly, with drags made by
// hand.
constexpr Rect kContent { 100, 100, 400, 800 };
constexpr Rect kLeftBounds { 10, 10, 250, 330 };
constexpr Rect kRightBounds { 10, 360, 250, 680 };
constexpr DataBrowserPropertyID kNameProperty = 'name';
constexpr DataBrowserPropertyID kCustomProperty = 'cust';
constexpr DataBrowserPropertyFlags kSelectionColumn = 0x10000;
constexpr DataBrowserTableViewColumnIndex kAppendColumn = 0xFFFFFFFF;
constexpr FlavorType kItemFlavor = 'item';
// What a cell answers when the standard accept procedure says yes.
constexpr DataBrowserDragFlags kOnItem = 4;
constexpr UInt32 kScrollableCount = 60;
/// From a cell's left edge: on its text, and past the end of any item's name.
constexpr SInt16 kOnText = 12;
// Still inside the column, which is 200 pixels wide, so the pixel there is the row's background.
constexpr SInt16 kBesideText = 150;
constexpr DataBrowserTableViewHiliteStyle kFillRows = 1;
/// In the window, below both browsers.
constexpr Point kBelowBoth { kContent.top + 280, kContent.left + 20 };

/// What one browser's client was asked and told.
struct Client {
    // Consulted for drops on no item in particular; drops on an item are always accepted.
    bool acceptsRoot = true;
    std::vector<DataBrowserItemID> added;
    // Holds kDataBrowserNoItem for a drop on the content itself. The senders and fromElsewhere
    // vectors grow in step with it, so the same index in all three is the same drop.
    std::vector<DataBrowserItemID> received;
    // The result of each drag that started in this browser, including those that nobody accepted.
    std::vector<OSStatus> completed;
    /// The sender mark of each drop, as the receiving client reads it.
    std::vector<std::optional<std::uintptr_t>> senders;
    std::vector<bool> fromElsewhere;
    /// The drag that the client last added an item to.
    DragRef drag = nullptr;
};

// Points at clients that the fixture owns, so it must be emptied before they go.
std::map<ControlRef, Client*> gClients;

// Throws for a browser that was not registered, which is why MakeBrowser enters it here before
// installing the callbacks.
Client& ClientOf(ControlRef inBrowser)
{
    return *gClients.at(inBrowser);
}

TBrowserView& ViewOf(ControlRef inBrowser)
{
    return *TBrowser::FromControl(inBrowser)->View();
}

// Reads the mark from the drag's first item. A drag without items, an item without the mark and a
// mark of another size than a whole address all give no value.
std::optional<std::uintptr_t> SenderOf(DragRef inDrag)
{
    DragItemRef first = 0;
    std::uintptr_t sender = 0;
    Size size = sizeof(sender);
    if (GetDragItemReferenceNumber(inDrag, 1, &first) != noErr
        || GetFlavorData(inDrag, first, kDragSenderFlavor, &sender, &size, 0) != noErr || size != Size(sizeof(sender)))
        return std::nullopt;
    return sender;
}

// Answers reads of the name column, so that item 3 is shown as Item 3, and refuses both writes and
// any other property.
OSStatus AnswerItem(ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty,
    DataBrowserItemDataRef ioData, Boolean inSet)
{
    if (inSet || inProperty != kNameProperty)
        return errDataBrowserPropertyNotSupported;
    const std::string name = "Item " + std::to_string(inItem);
    KyStringRef text = KyStringCreateWithCString(nullptr, name.c_str(), kKyStringEncodingUTF8);
    SetDataBrowserItemDataText(ioData, text);
    KyRelease(text);
    return noErr;
}

Boolean AddItem(ControlRef inBrowser, DragRef inDrag, DataBrowserItemID inItem, DragItemRef* ioItemRef)
{
    ClientOf(inBrowser).added.push_back(inItem);
    ClientOf(inBrowser).drag = inDrag;
    // The flavor goes onto the item reference that the browser passed in, with the item's id as
    // its data. True tells the browser that the item joins the drag.
    return AddDragItemFlavor(inDrag, *ioItemRef, kItemFlavor, &inItem, sizeof(inItem), 0) == noErr;
}

Boolean AcceptItem(ControlRef inBrowser, DragRef, DataBrowserItemID inItem)
{
    return inItem != kDataBrowserNoItem || ClientOf(inBrowser).acceptsRoot;
}

Boolean ReceiveItem(ControlRef inBrowser, DragRef inDrag, DataBrowserItemID inItem)
{
    Client& client = ClientOf(inBrowser);
    client.received.push_back(inItem);
    // Both the raw mark and the view's own verdict are taken here, while the drag still exists.
    client.senders.push_back(SenderOf(inDrag));
    client.fromElsewhere.push_back(ViewOf(inBrowser).DragOriginatedElsewhere(inDrag));
    return true;
}

void DragCompleted(ControlRef inBrowser, DragRef, OSStatus inResult)
{
    ClientOf(inBrowser).completed.push_back(inResult);
}

// The parameter chooses the kind of window, true for a compositing one, and each test runs with
// both.
class BrowserDragTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // A fatal failure in a helper returns from that helper alone; this check ends the set-up
        // as well.
        ASSERT_NO_FATAL_FAILURE(OpenWindow(kContent));
        fLeft = MakeBrowser(kLeftBounds, fLeftClient);
        fRight = MakeBrowser(kRightBounds, fRightClient);
        ShowAndSettle();
    }

    /// A window of the test's kind that tracks drags over its views, not yet shown.
    void OpenWindow(const Rect& inContent)
    {
        ASSERT_NO_FATAL_FAILURE(MakeWindow(inContent, fWindow));
        ASSERT_EQ(SetAutomaticControlDragTrackingEnabledForWindow(fWindow, true), noErr);
    }

    void MakeWindow(const Rect& inContent, WindowRef& outWindow)
    {
        const WindowAttributes compositing = GetParam() ? WindowAttributes(kWindowCompositingAttribute) : 0;
        ASSERT_EQ(CreateNewWindow(
                      kDocumentWindowClass, compositing | kWindowStandardHandlerAttribute, &inContent, &outWindow),
            noErr);
    }

    void ShowAndSettle()
    {
        ShowWindow(fWindow);
        // Cached cells count from the tick after the items' container was last changed.
        fDesk.Wait(0.1).Run();
    }

    void TearDown() override
    {
        // The window goes first, so that a callback made while its browsers are taken down still
        // finds its client.
        DisposeWindow(fWindow);
        gClients.clear();
    }

    ControlRef MakeBrowser(const Rect& inBounds, Client& inClient)
    {
        ControlRef browser = nullptr;
        EXPECT_EQ(CreateDataBrowserControl(fWindow, &inBounds, kDataBrowserListView, &browser), noErr);
        // Must come before the callbacks are set, since they look the client up by browser.
        gClients[browser] = &inClient;
        DataBrowserCallbacks callbacks {};
        InitDataBrowserCallbacks(&callbacks);
        callbacks.u.v1.itemDataCallback = &AnswerItem;
        callbacks.u.v1.addDragItemCallback = &AddItem;
        callbacks.u.v1.acceptDragCallback = &AcceptItem;
        callbacks.u.v1.receiveDragCallback = &ReceiveItem;
        callbacks.u.v1.postProcessDragCallback = &DragCompleted;
        EXPECT_EQ(SetDataBrowserCallbacks(browser, &callbacks), noErr);
        DataBrowserListViewColumnDesc column {};
        column.propertyDesc = { kNameProperty, 'text', kSelectionColumn };
        // Equal limits fix the width at 200, which the spots measured from a cell's left edge
        // count on.
        column.headerBtnDesc.minimumWidth = 200;
        column.headerBtnDesc.maximumWidth = 200;
        EXPECT_EQ(AddDataBrowserListViewColumn(browser, &column, kAppendColumn), noErr);
        // Needed in addition to the tracking that OpenWindow turns on for the window.
        EXPECT_EQ(SetControlDragTrackingEnabled(browser, true), noErr);
        // Without a list of ids the browser numbers the items from 1, so row 0 shows item 1 and
        // row 2 shows item 3.
        EXPECT_EQ(AddDataBrowserItems(browser, kDataBrowserRootContainer, 3, nullptr, 0), noErr);
        return browser;
    }

    // The cast holds because MakeBrowser creates list views and nothing else.
    static TListView& List(ControlRef inBrowser) { return static_cast<TListView&>(ViewOf(inBrowser)); }

    /// A point on the screen of a row's text, or of the content below the last row.
    static Desk::Spot RowSpot(ControlRef inBrowser, UInt32 inRow, SInt16 inFromLeft = kOnText)
    {
        TListView& list = List(inBrowser);
        // Bounds are worked out for rows that do not exist too: with three items, row 6 is a place
        // in the empty content below them. The scroll position is read when the spot is made, not
        // when the mouse gets there.
        const Rect cell = list.CellBounds(Cell32(inRow, 0), list.ContentBounds(), list.GetScrollPosition());
        Point where { SInt16((cell.top + cell.bottom) / 2), SInt16(cell.left + inFromLeft) };
        TBrowser::FromControl(inBrowser)->ViewToGlobalPoint(&where);
        return where;
    }

    /// A point on the screen at a distance from the content's bottom edge, inside it.
    static Point AboveBottom(ControlRef inBrowser, SInt16 inDistance)
    {
        // The tests use a distance of 2 for a place that scrolls the list and 30 for one that does
        // not.
        const Rect content = List(inBrowser).ContentBounds();
        Point where { SInt16(content.bottom - inDistance), SInt16(content.left + 40) };
        TBrowser::FromControl(inBrowser)->ViewToGlobalPoint(&where);
        return where;
    }

    /// Inside the content band along the view's left edge, level with the content's middle.
    static Desk::Spot BandSpot(ControlRef inBrowser)
    {
        const Rect content = List(inBrowser).ContentBounds();
        const Rect view = List(inBrowser).Bounds(kBrowserViewContentOnlyPart);
        // One pixel in from the left edge lies within the band when it is drawn, and the middle
        // height keeps away from its corners.
        Point where { SInt16((content.top + content.bottom) / 2), SInt16(view.left + 1) };
        TBrowser::FromControl(inBrowser)->ViewToGlobalPoint(&where);
        return where;
    }

    // Replaces the selection and then runs the desk, so the change has been dealt with before a
    // test presses the mouse or reads a pixel.
    void Select(ControlRef inBrowser, DataBrowserItemID inItem)
    {
        ASSERT_EQ(SetDataBrowserSelectedItems(inBrowser, 1, &inItem, kDataBrowserItemsAssign), noErr);
        fDesk.Run();
    }

    static UInt32 ScrollTop(ControlRef inBrowser)
    {
        UInt32 top = 0;
        UInt32 left = 0;
        GetDataBrowserScrollPosition(inBrowser, &top, &left);
        return top;
    }

    Client fLeftClient;
    Client fRightClient;
    Desk fDesk;
    WindowRef fWindow = nullptr;
    ControlRef fLeft = nullptr;
    ControlRef fRight = nullptr;
};

} // namespace

TEST_P(BrowserDragTest, ARowDraggedToAnotherBrowserDropsOnItsContentAndNamesItsSender)
{
    // Item 1 is on row 0, where the press follows. The other browser gets a selection of its own,
    // so that its clearing can be seen.
    Select(fLeft, 1);
    Select(fRight, 2);
    // Rows 6 and 7 lie below the three items, so the drop has no row to go to and falls on the
    // content.
    fDesk.Press(RowSpot(fLeft, 0)).MoveTo(RowSpot(fLeft, 1)).MoveTo(RowSpot(fRight, 6)).Wait(0.1);
    fDesk.MoveTo(RowSpot(fRight, 7)).Release().Run();

    EXPECT_EQ(fLeftClient.added, (std::vector<DataBrowserItemID> { 1 }));
    EXPECT_EQ(fLeftClient.completed, (std::vector<OSStatus> { noErr }));
    EXPECT_TRUE(fLeftClient.received.empty());
    // Stops the test when nothing was received, because the lines below read the first entry of
    // the vectors that grow with this one.
    ASSERT_EQ(fRightClient.received, (std::vector<DataBrowserItemID> { kDataBrowserNoItem })) << "on the root";
    EXPECT_EQ(fRightClient.senders[0], reinterpret_cast<std::uintptr_t>(&ViewOf(fLeft)));
    EXPECT_TRUE(fRightClient.fromElsewhere[0]);
    // Starts at one so that a count never written is not taken for an empty selection.
    UInt32 selected = 1;
    GetDataBrowserItemCount(fRight, kDataBrowserNoItem, kBrowserItemIsSelected, true, &selected);
    EXPECT_EQ(selected, 0u) << "a drag from elsewhere clears the selection it enters";
    EXPECT_TRUE(IsDataBrowserItemSelected(fLeft, 1));
    // Nothing of the drag may stay behind in the receiving browser once the mouse is up.
    EXPECT_EQ(TBrowser::FromControl(fRight)->GetDragStateFlags(), 0u);
}

TEST_P(BrowserDragTest, ARowDroppedOnAnotherBrowsersRowGoesToThatItem)
{
    Select(fLeft, 2);
    // With filled rows the highlight reaches the background beside the text, which is where the
    // pixel is read.
    ASSERT_EQ(SetDataBrowserTableViewHiliteStyle(fRight, kFillRows), noErr);
    fDesk.Run();
    const UInt32 before = Desk::Pixel(RowSpot(fRight, 2, kBesideText));
    // Starts equal to the pixel before the drag, so the comparison below also fails if the reading
    // never took place.
    UInt32 target = before;
    fDesk.Press(RowSpot(fLeft, 1)).MoveTo(RowSpot(fLeft, 2)).MoveTo(RowSpot(fRight, 0)).Wait(0.1);
    // Read while the button is still down over row 2; after the release the row must look as it
    // did before.
    fDesk.MoveTo(RowSpot(fRight, 2)).Wait(0.1).Then([&] { target = Desk::Pixel(RowSpot(fRight, 2, kBesideText)); });
    fDesk.Release().Wait(0.1).Run();
    EXPECT_NE(target, before) << "the row under the drag shows that it takes the drop";
    EXPECT_EQ(Desk::Pixel(RowSpot(fRight, 2, kBesideText)), before);
    EXPECT_EQ(fRightClient.received, (std::vector<DataBrowserItemID> { 3 }));
    EXPECT_TRUE(fRightClient.fromElsewhere[0]);
    EXPECT_EQ(fLeftClient.completed, (std::vector<OSStatus> { noErr }));
}

TEST_P(BrowserDragTest, ADragInItsOwnBrowserDropsOnTheContentOnlyWithAModifierDown)
{
    Select(fLeft, 1);
    // Without a modifier the view declines its own row on its content, so the client hears of a
    // drag that was not accepted and receives nothing.
    fDesk.Press(RowSpot(fLeft, 0)).MoveTo(RowSpot(fLeft, 4)).MoveTo(RowSpot(fLeft, 6)).Release().Run();
    EXPECT_TRUE(fLeftClient.received.empty());
    EXPECT_EQ(fLeftClient.completed, (std::vector<OSStatus> { dragNotAcceptedErr }));
    EXPECT_TRUE(IsDataBrowserItemSelected(fLeft, 1)) << "its own drag leaves the selection";

    // The modifier goes down after the drag has begun, so the view has to look at the keys during
    // the drag and not just at its start.
    fDesk.Press(RowSpot(fLeft, 0)).MoveTo(RowSpot(fLeft, 4)).Hold(kDwSFlagOption).MoveTo(RowSpot(fLeft, 6));
    // The key is let go after the button, because it has to be down at the moment of the drop.
    fDesk.Release().Hold(0).Run();
    ASSERT_EQ(fLeftClient.received, (std::vector<DataBrowserItemID> { kDataBrowserNoItem }));
    EXPECT_FALSE(fLeftClient.fromElsewhere[0]);
    EXPECT_EQ(fLeftClient.senders[0], reinterpret_cast<std::uintptr_t>(&ViewOf(fLeft)));
    // The last entry, since the refused drag above has already left one.
    EXPECT_EQ(fLeftClient.completed.back(), noErr);
}

TEST_P(BrowserDragTest, AClickOnARowBehindBringsItsWindowForwardWhereADragFromThereDoesNot)
{
    // Its content starts at 450, below the first window's content, which ends at 400, so the rows
    // pressed here stay uncovered.
    constexpr Rect kBelow { 450, 100, 600, 500 };
    WindowRef front = nullptr;
    // Made with MakeWindow into a variable of its own: OpenWindow would overwrite fWindow, and the
    // fixture would lose the window it has to dispose of.
    ASSERT_NO_FATAL_FAILURE(MakeWindow(kBelow, front));
    ShowWindow(front);
    fDesk.Run();
    ASSERT_EQ(ActiveNonFloatingWindow(), front);

    fDesk.Press(RowSpot(fLeft, 0)).MoveTo(RowSpot(fLeft, 1)).MoveTo(RowSpot(fRight, 6)).Wait(0.1);
    fDesk.MoveTo(RowSpot(fRight, 7)).Release().Run();
    // Proves that a drag took place, without which an unchanged front window would say nothing.
    EXPECT_EQ(fLeftClient.added, (std::vector<DataBrowserItemID> { 1 }));
    EXPECT_EQ(ActiveNonFloatingWindow(), front) << "a drag out of a window behind leaves it there";

    fDesk.Click(RowSpot(fLeft, 1)).Run();
    EXPECT_TRUE(IsDataBrowserItemSelected(fLeft, 2));
    EXPECT_EQ(ActiveNonFloatingWindow(), fWindow) << "a click that did not become a drag";
    // The fixture disposes of fWindow alone, so this one is given up here.
    DisposeWindow(front);
}

TEST_P(BrowserDragTest, TheContentBandShowsOnlyWhileADropThereWouldBeTaken)
{
    Select(fLeft, 1);
    const UInt32 before = Desk::Pixel(BandSpot(fRight));
    std::vector<UInt32> over;
    // Appends one reading per call; the order of the readings in the vector is the order of the
    // steps that took them.
    const auto sample = [&] { over.push_back(Desk::Pixel(BandSpot(fRight))); };
    fDesk.Press(RowSpot(fLeft, 0)).MoveTo(RowSpot(fLeft, 1)).MoveTo(RowSpot(fRight, 6)).Wait(0.1).Then(sample);
    // The second reading is taken with the drag still going on but back over the left browser, so
    // the band must vanish on leaving and not wait for the drop.
    fDesk.MoveTo(RowSpot(fLeft, 5)).Wait(0.1).Then(sample).Release().Run();
    ASSERT_EQ(over.size(), 2u);
    EXPECT_NE(over[0], before) << "over the other browser's content";
    EXPECT_EQ(over[1], before) << "gone when the drag left";
    EXPECT_EQ(Desk::Pixel(BandSpot(fRight)), before);

    // The same way over the same content, but now the client refuses the root, so neither the band
    // nor a drop may appear.
    fRightClient.acceptsRoot = false;
    over.clear();
    fDesk.Press(RowSpot(fLeft, 0)).MoveTo(RowSpot(fLeft, 1)).MoveTo(RowSpot(fRight, 6)).Wait(0.1).Then(sample);
    fDesk.MoveTo(RowSpot(fRight, 7)).Release().Run();
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0], before) << "the client would not take it on the root";
    EXPECT_TRUE(fRightClient.received.empty());
}

TEST_P(BrowserDragTest, ADragHeldAtTheBottomEdgeScrollsOnlyAfterAPause)
{
    // Brings the list to 63 rows, more than its 240 pixels of height show, so that there is
    // something to scroll.
    ASSERT_EQ(AddDataBrowserItems(fRight, kDataBrowserRootContainer, kScrollableCount, nullptr, 0), noErr);
    Select(fLeft, 1);
    std::vector<UInt32> tops;
    const auto sample = [&] { tops.push_back(ScrollTop(fRight)); };
    const Point edge = AboveBottom(fRight, 2);
    // Three pixels to the side at the same height: going between the two points keeps the drag
    // moving without leaving the edge.
    const Point nearEdge { edge.v, SInt16(edge.h + 3) };
    fDesk.Press(RowSpot(fLeft, 0)).MoveTo(RowSpot(fLeft, 1)).MoveTo(RowSpot(fRight, 3));
    // The first reading follows several moves at the edge with no wait between them, so moving
    // alone must not start the scroll.
    fDesk.MoveTo(edge).MoveTo(nearEdge).MoveTo(edge).Then(sample);
    // The wait of 0.7 seconds outlasts the half second of the pause, and the moves after it give
    // the view its chance to scroll.
    fDesk.Wait(0.7).MoveTo(nearEdge).MoveTo(edge).MoveTo(nearEdge).Then(sample);
    // Two readings away from the edge, on a row and 30 pixels above the bottom, must both show the
    // position reached before.
    fDesk.MoveTo(RowSpot(fRight, 3)).Then(sample).MoveTo(AboveBottom(fRight, 30)).Then(sample);
    // Back at the edge without a wait: time spent there earlier must not count towards the new
    // pause. The drop is then made outside both browsers.
    fDesk.MoveTo(edge).MoveTo(nearEdge).Then(sample).MoveTo(kBelowBoth).Release().Run();
    ASSERT_EQ(tops.size(), 5u);
    EXPECT_EQ(tops[0], 0u) << "no scroll during the pause";
    EXPECT_GT(tops[1], 0u) << "scrolls once the drag has waited half a second";
    EXPECT_EQ(tops[2], tops[1]) << "stops when the drag leaves the edge";
    EXPECT_EQ(tops[3], tops[1]);
    EXPECT_EQ(tops[4], tops[1]) << "back at the edge the pause starts again";
}

namespace {

/// A name longer than the widest column shows: its cell is as wide as its column.
OSStatus AnswerLongItem(
    ControlRef, DataBrowserItemID, DataBrowserPropertyID inProperty, DataBrowserItemDataRef ioData, Boolean inSet)
{
    constexpr std::size_t kLongerThanAnyColumn = 2000;
    if (inSet || inProperty != kNameProperty)
        return errDataBrowserPropertyNotSupported;
    // Every item has the same name, whatever its id, because only its width matters here.
    const std::string name(kLongerThanAnyColumn, 'M');
    KyStringRef text = KyStringCreateWithCString(nullptr, name.c_str(), kKyStringEncodingUTF8);
    SetDataBrowserItemDataText(ioData, text);
    KyRelease(text);
    return noErr;
}

// Gives the two runs of each test a readable ending in place of a number.
std::string WindowKind(const testing::TestParamInfo<bool>& inInfo)
{
    return inInfo.param ? "Composited" : "PortBased";
}

/// One list whose rows are wider than the row bytes of a pixel map's own field, flags and all, can count.
class WideBrowserDragTest : public BrowserDragTest {
protected:
    // Leaves room for everything inside: 4400 pixels of window hold 4350 of browser, and those
    // hold the column of 4300.
    static constexpr Rect kWideContent { 100, 0, 300, 4400 };
    static constexpr Rect kWideBounds { 10, 10, 150, 4360 };
    static constexpr UInt16 kWideColumn = 4300;

    // Takes the place of the base class's set-up and makes one browser, so fRight stays null in
    // these tests. The base class still tears the window down.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenWindow(kWideContent));
        fLeft = MakeBrowser(kWideBounds, fLeftClient);
        // MakeBrowser leaves the column at 200 pixels; this call widens it to 4300.
        ASSERT_EQ(SetDataBrowserTableViewNamedColumnWidth(fLeft, kNameProperty, kWideColumn), noErr);
        DataBrowserCallbacks callbacks {};
        InitDataBrowserCallbacks(&callbacks);
        // Starts from the callbacks already installed, so that changing the item answer keeps the
        // drag callbacks in place.
        ASSERT_EQ(GetDataBrowserCallbacks(fLeft, &callbacks), noErr);
        callbacks.u.v1.itemDataCallback = &AnswerLongItem;
        ASSERT_EQ(SetDataBrowserCallbacks(fLeft, &callbacks), noErr);
        ShowAndSettle();
    }
};

} // namespace

TEST_P(WideBrowserDragTest, AWideRowIsDraggedWithAnImageOfIt)
{
    Select(fLeft, 1);
    bool hasImage = false;
    fDesk.Press(RowSpot(fLeft, 0)).MoveTo(RowSpot(fLeft, 1)).MoveTo(RowSpot(fLeft, 2)).Then([&] {
        DragInfo* info = nullptr;
        // Has to be asked in the middle of the drag, through the reference that AddItem noted. A
        // drag without information counts as one without an image.
        hasImage = GetDragInfo(fLeftClient.drag, &info) && info->dragImage != nullptr;
    });
    fDesk.Release().Run();
    // Shows that a drag was really begun, so that a missing image cannot be put down to a press
    // that never became one.
    EXPECT_EQ(fLeftClient.added, (std::vector<DataBrowserItemID> { 1 }));
    EXPECT_TRUE(hasImage);
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, BrowserDragTest, testing::Bool(), WindowKind);
INSTANTIATE_TEST_SUITE_P(BothWindowKinds, WideBrowserDragTest, testing::Bool(), WindowKind);

namespace {

// One call to a client's drag callback. The custom flag tells which pair of callbacks was used;
// what a callback is not given stays at zero or empty.
struct CellCall {
    DataBrowserItemID item;
    DataBrowserPropertyID property;
    std::optional<Rect> rect;
    DataBrowserDragFlags flags;
    bool custom;
};

// Shared by the four callbacks below, so the order of the entries is the order of the calls.
std::vector<CellCall> gCellCalls;

DataBrowserDragFlags AcceptCustom(
    ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, const Rect* inRect, DragRef)
{
    gCellCalls.push_back({ inItem, inProperty, inRect ? std::optional(*inRect) : std::nullopt, 0, true });
    // Contains the bit of kOnItem and one more, so this answer cannot be confused with the 4 that
    // stands for a standard yes.
    return 0x14;
}

Boolean ReceiveCustom(
    ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, DataBrowserDragFlags inFlags, DragRef)
{
    // Records the flags as they arrive, to be compared with those handed to ReceiveDrag.
    gCellCalls.push_back({ inItem, inProperty, std::nullopt, inFlags, true });
    return true;
}

Boolean AcceptStandard(ControlRef, DragRef, DataBrowserItemID inItem)
{
    gCellCalls.push_back({ inItem, 0, std::nullopt, 0, false });
    return true;
}

Boolean ReceiveStandard(ControlRef, DragRef, DataBrowserItemID inItem)
{
    gCellCalls.push_back({ inItem, 0, std::nullopt, 0, false });
    return true;
}

} // namespace

TEST(BrowserCellDragTest, OnlyACustomCellHandsItsContentRectangleAndFlagsToTheClient)
{
    const Desk desk;
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &kContent, &window), noErr);
    ControlRef browser = nullptr;
    ASSERT_EQ(CreateDataBrowserControl(window, &kLeftBounds, kDataBrowserListView, &browser), noErr);
    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = &AnswerItem;
    callbacks.u.v1.acceptDragCallback = &AcceptStandard;
    callbacks.u.v1.receiveDragCallback = &ReceiveStandard;
    ASSERT_EQ(SetDataBrowserCallbacks(browser, &callbacks), noErr);
    DataBrowserCustomCallbacks custom {};
    InitDataBrowserCustomCallbacks(&custom);
    custom.u.v1.acceptDragCallback = &AcceptCustom;
    custom.u.v1.receiveDragCallback = &ReceiveCustom;
    ASSERT_EQ(SetDataBrowserCustomCallbacks(browser, &custom), noErr);
    // Column 0 is the text column and column 1 the custom one; the cells below name them by these
    // numbers.
    const std::pair<DataBrowserPropertyID, DataBrowserPropertyType> columns[] = { { kNameProperty, 'text' },
        { kCustomProperty, kDataBrowserCustomType } };
    for (const auto& [property, type] : columns) {
        DataBrowserListViewColumnDesc column {};
        column.propertyDesc = { property, type, 0 };
        column.headerBtnDesc.minimumWidth = 100;
        column.headerBtnDesc.maximumWidth = 100;
        ASSERT_EQ(AddDataBrowserListViewColumn(browser, &column, kAppendColumn), noErr);
    }
    ASSERT_EQ(AddDataBrowserItems(browser, kDataBrowserRootContainer, 2, nullptr, 0), noErr);
    auto& list = static_cast<TListView&>(*TBrowser::FromControl(browser)->View());
    DragRef drag = nullptr;
    // Left without any item, which the end of the test relies on.
    ASSERT_EQ(NewDrag(&drag), noErr);

    // Row 1 holds item 2, the id that the client must be given.
    const TTableCell text(&list, list.ContentBounds(), Cell32(1, 0));
    const TTableCell other(&list, list.ContentBounds(), Cell32(1, 1));
    EXPECT_EQ(list.AcceptDrag(text, drag), kOnItem) << "the standard procedure's yes";
    EXPECT_EQ(list.AcceptDrag(other, drag), 0x14u);
    // Both cells are handed the same flags, so any difference in what the client gets is due to
    // the type of the cell.
    EXPECT_TRUE(list.ReceiveDrag(text, drag, 0x14));
    EXPECT_TRUE(list.ReceiveDrag(other, drag, 0x14));
    // In call order: the text cell's accept, the custom cell's accept, then the two receives in
    // the same order.
    ASSERT_EQ(gCellCalls.size(), 4u);
    EXPECT_FALSE(gCellCalls[0].custom) << "a text cell passes no rectangle";
    EXPECT_EQ(gCellCalls[0].item, 2u);
    ASSERT_TRUE(gCellCalls[1].custom);
    ASSERT_TRUE(gCellCalls[1].rect.has_value());
    const Rect cell = list.CellBounds(Cell32(1, 1), list.ContentBounds(), list.GetScrollPosition());
    // The content rectangle may be smaller than the cell but must not reach outside it.
    EXPECT_TRUE(gCellCalls[1].rect->left >= cell.left && gCellCalls[1].rect->right <= cell.right);
    EXPECT_TRUE(gCellCalls[1].rect->top >= cell.top && gCellCalls[1].rect->bottom <= cell.bottom);
    EXPECT_EQ(gCellCalls[1].property, kCustomProperty);
    EXPECT_FALSE(gCellCalls[2].custom) << "a text cell drops the flags, so the standard procedure takes it";
    EXPECT_TRUE(gCellCalls[3].custom);
    EXPECT_EQ(gCellCalls[3].flags, 0x14u);

    // A drag without items counts as the view's own and is not run.
    EXPECT_FALSE(list.DragOriginatedElsewhere(drag));
    const EventRecord press { mouseDown, 0, TickCount(), Point { 200, 200 }, 0 };
    // The qualified name calls TBrowserView's own DragItem even if the list view overrides it.
    // With no items it must return noErr.
    EXPECT_EQ(list.TBrowserView::DragItem(drag, press, static_cast<RgnHandle>(nullptr)), noErr);
    DisposeDrag(drag);
    DisposeWindow(window);
    // The vector is global and would otherwise carry these calls over into whatever uses it next.
    gCellCalls.clear();
}

TEST(BrowserCellDragTest, OnlyTheViewsOwnFullMarkMakesADragItsOwn)
{
    const Desk desk;
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &kContent, &window), noErr);
    ControlRef browser = nullptr;
    ASSERT_EQ(CreateDataBrowserControl(window, &kLeftBounds, kDataBrowserListView, &browser), noErr);
    const TBrowserView& view = *TBrowser::FromControl(browser)->View();
    const auto own = reinterpret_cast<std::uintptr_t>(&view);
    // Used purely as a number that differs from the mark; nothing is read through it.
    const std::uintptr_t other = own + 8;
    struct Case {
        const char* what;
        const void* data;
        Size size;
        bool elsewhere;
    };
    // Cutting the address to 32 bits gives a mark that is partly right but too short, and it must
    // not be taken for the view's own.
    const UInt32 shortMark = UInt32(own);
    const Case cases[] = {
        { "the view's own address", &own, sizeof(own), false },
        { "another view's address", &other, sizeof(other), true },
        { "the low half of the view's address", &shortMark, sizeof(shortMark), true },
        { "no data", &own, 0, true },
    };
    for (const Case& test : cases) {
        DragRef drag = nullptr;
        // A new drag for each case, so that a mark from the one before cannot answer for it.
        ASSERT_EQ(NewDrag(&drag), noErr);
        // Every item carries an ordinary flavor too, so the cases differ in nothing but the mark.
        ASSERT_EQ(AddDragItemFlavor(drag, 1, kItemFlavor, "x", 1, 0), noErr);
        ASSERT_EQ(AddDragItemFlavor(drag, 1, kDragSenderFlavor, test.data, test.size, kDragSenderFlavorFlags), noErr);
        EXPECT_EQ(view.DragOriginatedElsewhere(drag), test.elsewhere) << test.what;
        DisposeDrag(drag);
    }
    // The item is there but has no mark at all, unlike the case above whose mark is present and
    // empty.
    DragRef unmarked = nullptr;
    ASSERT_EQ(NewDrag(&unmarked), noErr);
    ASSERT_EQ(AddDragItemFlavor(unmarked, 1, kItemFlavor, "x", 1, 0), noErr);
    EXPECT_TRUE(view.DragOriginatedElsewhere(unmarked)) << "a drag from outside any browser";
    DisposeDrag(unmarked);
    DisposeWindow(window);
}

TEST(BrowserCellDragTest, TheCompositingBandOfContentSixPixelsOrLessAcrossOrDownIsTheWholeContent)
{
    const Desk desk;
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &kContent, &window), noErr);
    ControlRef browser = nullptr;
    ASSERT_EQ(CreateDataBrowserControl(window, &kLeftBounds, kDataBrowserListView, &browser), noErr);
    // Without scroll bars the content can be made as small as a few pixels.
    ASSERT_EQ(SetDataBrowserHasScrollBars(browser, false, false), noErr);
    const TBrowserView& view = *TBrowser::FromControl(browser)->View();
    // What the view's bounds hold besides its content.
    Rect bounds {};
    GetControlBounds(browser, &bounds);
    const Rect whole = view.Bounds(kBrowserViewContentOnlyPart);
    // The difference between the outer and inner sizes, added again below so that a case can name
    // the size of the content itself.
    const SInt16 besidesAcross = SInt16(RectWidth(bounds) - RectWidth(whole));
    const SInt16 besidesDown = SInt16(RectHeight(bounds) - RectHeight(whole));
    // Either direction is enough: 6 by 40 and 40 by 5 are covered whole, while 7 by 40 and 40 by 7
    // leave some of the content free.
    const struct {
        SInt16 across, down;
        bool whole;
    } cases[] = {
        { 2, 40, true },
        { 4, 40, true },
        { 5, 40, true },
        { 6, 40, true },
        { 7, 40, false },
        { 40, 5, true },
        { 40, 7, false },
        { 3, 3, true },
    };
    for (const auto& test : cases) {
        const Rect sized { bounds.top, bounds.left, SInt16(bounds.top + test.down + besidesDown),
            SInt16(bounds.left + test.across + besidesAcross) };
        SetControlBounds(browser, &sized);
        const Rect content = view.Bounds(kBrowserViewContentOnlyPart);
        // Confirms that the sizes worked out above gave the content asked for; without this a case
        // could pass at another size.
        ASSERT_EQ(RectWidth(content), test.across);
        ASSERT_EQ(RectHeight(content), test.down);
        const auto band = Adopted(view.CopyDragHiliteShape());
        ASSERT_NE(band, nullptr);
        int inBand = 0;
        for (SInt16 v = content.top; v < content.bottom; ++v) {
            for (SInt16 h = content.left; h < content.right; ++h) {
                // Tests the centre of the pixel, half a unit in, so that no point falls exactly on
                // the edge of the shape.
                const PxPoint point { h + 0.5f, v + 0.5f };
                inBand += PxShapeContainsPoint(band, &point) ? 1 : 0;
            }
        }
        // Covered whole means that every pixel was counted: 6 by 40 must give 240, and 7 by 40
        // must stay below 280.
        EXPECT_EQ(inBand == test.across * test.down, test.whole) << test.across << " by " << test.down;
        // Even where the content is not covered whole, the band must not be empty.
        EXPECT_GT(inBand, 0);
    }
    DisposeWindow(window);
}
