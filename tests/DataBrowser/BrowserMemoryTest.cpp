// Browsers while memory runs out: a browser goes whole, and a call that memory was too short for answers its
// failure and leaves the browser as it was.
#include "DataBrowser/Column/SingleColumnView.h"
#include "Foundation/ContextDrawingSweep.h"
#include "Foundation/FailingAllocations.h"
#include "Foundation/OneFailureRoad.h"
#include "Support/Bitmap.h"
#include "Support/Desk.h"
#include "Support/Ref.h"
#include "Support/Sanitizers.h"

#include <Platform/Clock.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace {

/// The most allocations that a road is let make before it is expected to be done.
constexpr std::size_t kMostAllowed = 3000;
constexpr Rect kWindowBounds { 40, 40, 440, 840 };
constexpr Rect kBrowserBounds { 10, 10, 310, 760 };
/// Items below this are containers, and the parent of item N is N / 10.
constexpr DataBrowserItemID kFirstLeaf = 1000;
constexpr DataBrowserItemID kPath[] = { 5, 50, 500 };

int gOpened = 0;
int gClosed = 0;

OSStatus AnswerItem(ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean)
{
    if (inProperty == kItemIsContainerProperty)
        return SetDataBrowserItemDataBooleanValue(ioData, inItem < kFirstLeaf);
    if (inProperty == kItemParentContainerProperty)
        return SetDataBrowserItemDataItemID(ioData, inItem / 10);
    return errDataBrowserPropertyNotSupported;
}

void CountOpenings(ControlRef, DataBrowserItemID, DataBrowserItemNotification inMessage, void*)
{
    gOpened += inMessage == kContainerOpenedNotification;
    gClosed += inMessage == kContainerClosedNotification;
}

/// A browser of the style in the window, whose items AnswerItem describes and whose notifications go to the procedure.
ControlRef NewBrowser(WindowRef inWindow, DataBrowserViewStyle inStyle, DataBrowserItemNotificationUPP inNotice)
{
    ControlRef browser = nullptr;
    EXPECT_EQ(CreateDataBrowserControl(inWindow, &kBrowserBounds, inStyle, &browser), noErr);
    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = &AnswerItem;
    callbacks.u.v1.itemNotificationCallback = inNotice;
    EXPECT_EQ(SetDataBrowserCallbacks(browser, &callbacks), noErr);
    return browser;
}

/// A column browser in the window that shows the three-column path.
ControlRef NewColumnBrowser(WindowRef inWindow)
{
    const ControlRef browser = NewBrowser(inWindow, kDataBrowserColumnView, &CountOpenings);
    EXPECT_EQ(SetDataBrowserColumnViewPath(browser, std::size(kPath), kPath), noErr);
    return browser;
}

/// Adds a text column of the property at the position, between 60 and 200 pixels wide.
OSStatus AddTextColumn(ControlRef inBrowser, DataBrowserPropertyID inProperty, DataBrowserTableViewColumnIndex inAt)
{
    DataBrowserListViewColumnDesc column {};
    column.propertyDesc = { inProperty, kDataBrowserTextType, 0 };
    column.headerBtnDesc.minimumWidth = 60;
    column.headerBtnDesc.maximumWidth = 200;
    return AddDataBrowserListViewColumn(inBrowser, &column, inAt);
}

/// Each column's property and width, and whether its header has a title.
std::string ColumnsOf(ControlRef inBrowser)
{
    UInt32 count = 0;
    GetDataBrowserTableViewColumnCount(inBrowser, &count);
    std::string columns;
    for (DataBrowserTableViewColumnIndex index = 0; index < count; ++index) {
        DataBrowserTableViewColumnID property = 0;
        GetDataBrowserTableViewColumnProperty(inBrowser, index, &property);
        UInt16 width = 0;
        GetDataBrowserTableViewNamedColumnWidth(inBrowser, property, &width);
        DataBrowserListViewHeaderDesc header {};
        header.version = kBrowserHeaderDescVersion;
        const OSStatus described = GetDataBrowserListViewHeaderDesc(inBrowser, property, &header);
        if (header.titleString != nullptr)
            KyRelease(header.titleString);
        columns += std::to_string(property) + " " + std::to_string(width) + " " + std::to_string(described) + "; ";
    }
    return columns;
}

/// The rows of the list, each with its state, in the order that the browser walks them.
std::string RowsOf(ControlRef inBrowser)
{
    Handle items = NewHandle(0);
    GetDataBrowserItems(inBrowser, kDataBrowserRootContainer, true, kBrowserItemAnyState, items);
    std::string rows;
    const Size count = GetHandleSize(items) / Size(sizeof(DataBrowserItemID));
    for (Size index = 0; index < count; ++index) {
        const DataBrowserItemID item = reinterpret_cast<const DataBrowserItemID*>(*items)[index];
        DataBrowserItemState state = 0;
        GetDataBrowserItemState(inBrowser, item, &state);
        rows += std::to_string(item) + ":" + std::to_string(state) + " ";
    }
    DisposeHandle(items);
    return rows;
}

/// A container that opens takes three items, numbered after it.
void FillOpenedContainers(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void*)
{
    if (inMessage != kContainerOpenedNotification)
        return;
    const DataBrowserItemID items[] = { inItem * 10 + 1, inItem * 10 + 2, inItem * 10 + 3 };
    AddDataBrowserItems(inBrowser, inItem, std::size(items), items, kDataBrowserNoProperty);
}

WindowRef NewWindow()
{
    WindowRef window = nullptr;
    EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &kWindowBounds, &window), noErr);
    return window;
}

}

// The browser closes its path as it goes, telling the client of each container, without memory of its own.
TEST(BrowserMemoryTest, AColumnBrowserDisposedOfWhileMemoryRunsOutClosesEveryContainerItOpened)
{
    FailingAllocations::LoadTheUnwinder();
    bool refused = true;
    for (std::size_t allowed = 0; allowed <= kMostAllowed && refused; ++allowed) {
        const WindowRef window = NewWindow();
        gOpened = gClosed = 0;
        const ControlRef browser = NewColumnBrowser(window);
        ASSERT_EQ(gOpened, int(std::size(kPath)));
        {
            const FailingAllocations failing(allowed);
            DisposeControl(browser);
            refused = failing.Refused();
        }
        EXPECT_EQ(gClosed, gOpened) << allowed;
        EXPECT_FALSE(IsValidControlHandle(browser)) << allowed;
        DisposeWindow(window);
    }
    EXPECT_FALSE(refused) << "disposing of a column browser needs more than " << kMostAllowed << " allocations";
}

// A container that memory does not suffice to open stays closed, and a client that heard it open hears it close.
TEST(BrowserMemoryTest, AListContainerThatMemoryRunsOutForStaysClosed)
{
    constexpr DataBrowserItemID kContainers[] = { 5, 6 };
    WindowRef window = nullptr;
    ControlRef browser = nullptr;
    const auto setUp = [&] {
        window = NewWindow();
        browser = NewBrowser(window, kDataBrowserListView, &CountOpenings);
        ASSERT_EQ(
            AddDataBrowserItems(browser, kDataBrowserRootContainer, std::size(kContainers), kContainers, 0), noErr);
        gOpened = gClosed = 0;
    };
    const auto state = [&] { return RowsOf(browser) + "| open " + std::to_string(gOpened - gClosed); };
    const struct {
        const char* what;
        std::function<bool()> call;
    } cases[] = {
        { "OpenDataBrowserContainer", [&] { return OpenDataBrowserContainer(browser, 5) == noErr; } },
        { "AddDataBrowserItems into a closed container",
            [&] {
                const DataBrowserItemID child = 51;
                return AddDataBrowserItems(browser, 6, 1, &child, 0) == noErr;
            } },
    };
    for (const auto& c : cases)
        ExpectEachFailureLeavesTheStateOrAWholeResult(c.what, { setUp, c.call, state, [&] { DisposeWindow(window); } });
}

TEST(BrowserMemoryTest, AListColumnThatMemoryRunsOutForIsNotAdded)
{
    WindowRef window = nullptr;
    ControlRef browser = nullptr;
    constexpr DataBrowserPropertyID kName = 'name', kSize = 'size', kKind = 'kind';
    ExpectEachFailureLeavesTheStateOrAWholeResult("AddDataBrowserListViewColumn",
        { [&] {
             window = NewWindow();
             browser = NewBrowser(window, kDataBrowserListView, &FillOpenedContainers);
             ASSERT_EQ(AddTextColumn(browser, kName, 0), noErr);
             ASSERT_EQ(AddTextColumn(browser, kSize, 1), noErr);
             ASSERT_EQ(SetDataBrowserListViewDisclosureColumn(browser, kName, false), noErr);
             constexpr DataBrowserItemID kContainer = 1;
             ASSERT_EQ(AddDataBrowserItems(browser, kDataBrowserRootContainer, 1, &kContainer, 0), noErr);
             ASSERT_EQ(OpenDataBrowserContainer(browser, kContainer), noErr);
         },
            [&] {
                DataBrowserListViewColumnDesc column {};
                column.propertyDesc = { kKind, kDataBrowserTextType, 0 };
                column.headerBtnDesc.minimumWidth = 60;
                column.headerBtnDesc.maximumWidth = 200;
                column.headerBtnDesc.titleString = KYSTR("Kind");
                return AddDataBrowserListViewColumn(browser, &column, 0) == noErr;
            },
            [&] {
                // The disclosure column stays on its column, and the room for its triangle with it.
                DataBrowserPropertyID disclosure = 0;
                GetDataBrowserListViewDisclosureColumn(browser, &disclosure, nullptr);
                return ColumnsOf(browser) + "disclosure " + std::to_string(disclosure);
            },
            [&] { DisposeWindow(window); } });
}

// The user state reads whole or answers the failure: a state short of a column or a key would restore a list wrongly.
TEST(BrowserMemoryTest, AUserStateThatMemoryRunsOutForIsAFailureAndNeverAStateShortOfAKey)
{
    constexpr DataBrowserPropertyID kName = 'name', kSize = 'size';
    constexpr UInt16 kSavedWidth = 77;
    WindowRef window = nullptr;
    ControlRef browser = nullptr;
    KyDictionaryRef saved = nullptr;
    const auto setUp = [&] {
        window = NewWindow();
        ASSERT_EQ(CreateDataBrowserControl(window, &kBrowserBounds, kDataBrowserListView, &browser), noErr);
        ASSERT_EQ(AddTextColumn(browser, kName, 0), noErr);
        ASSERT_EQ(AddTextColumn(browser, kSize, 1), noErr);
    };
    const auto state = [&] {
        DataBrowserPropertyID sort = 0;
        GetDataBrowserSortProperty(browser, &sort);
        return ColumnsOf(browser) + "sort " + std::to_string(sort);
    };
    const auto tearDown = [&] { DisposeWindow(window); };

    setUp();
    SetDataBrowserTableViewColumnPosition(browser, kSize, 0);
    SetDataBrowserTableViewNamedColumnWidth(browser, kSize, kSavedWidth);
    SetDataBrowserSortProperty(browser, kSize);
    ASSERT_EQ(GetDataBrowserUserState(browser, &saved), noErr);
    const KyIndex keys = KyDictionaryGetCount(saved);
    tearDown();

    ExpectEachFailureLeavesTheStateOrAWholeResult("GetDataBrowserUserState",
        { setUp,
            [&] {
                KyDictionaryRef read = nullptr;
                const OSStatus status = GetDataBrowserUserState(browser, &read);
                EXPECT_EQ(status == noErr, read != nullptr) << status;
                const bool whole = read != nullptr && KyDictionaryGetCount(read) == keys;
                EXPECT_EQ(status == noErr, whole) << "a state answered with noErr has every key";
                if (read != nullptr)
                    KyRelease(read);
                return status == noErr;
            },
            state, tearDown });
    ExpectEachFailureLeavesTheStateOrAWholeResult("SetDataBrowserUserState",
        { setUp, [&] { return SetDataBrowserUserState(browser, saved) == noErr; }, state, tearDown });
    KyRelease(saved);
}

// A change to a list with an open container that memory runs out for leaves the tree's depth, and with it the
// disclosure column's width, as they were or as the change makes them.
TEST(BrowserMemoryTest, AListChangeThatMemoryRunsOutForKeepsTheDisclosureColumnsWidth)
{
    constexpr DataBrowserPropertyID kName = 'name', kSize = 'size';
    constexpr DataBrowserItemID kTop[] = { 1, 2, 3 }, kMore[] = { 4, 5 };
    WindowRef window = nullptr;
    ControlRef browser = nullptr;
    const auto setUp = [&] {
        window = NewWindow();
        browser = NewBrowser(window, kDataBrowserListView, &FillOpenedContainers);
        ASSERT_EQ(AddTextColumn(browser, kName, 0), noErr);
        ASSERT_EQ(AddTextColumn(browser, kSize, 1), noErr);
        ASSERT_EQ(SetDataBrowserListViewDisclosureColumn(browser, kName, false), noErr);
        ASSERT_EQ(AddDataBrowserItems(browser, kDataBrowserRootContainer, std::size(kTop), kTop, 0), noErr);
        ASSERT_EQ(OpenDataBrowserContainer(browser, kTop[0]), noErr);
        ASSERT_EQ(SetDataBrowserSortProperty(browser, kName), noErr);
    };
    const auto state = [&] { return RowsOf(browser) + "| " + ColumnsOf(browser); };
    const auto tearDown = [&] { DisposeWindow(window); };
    const struct {
        const char* what;
        std::function<bool()> call;
    } cases[] = {
        { "SetDataBrowserSortOrder", [&] { return SetDataBrowserSortOrder(browser, kDecreasingOrder) == noErr; } },
        { "AddDataBrowserItems",
            [&] {
                return AddDataBrowserItems(browser, kDataBrowserRootContainer, std::size(kMore), kMore, 0) == noErr;
            } },
    };
    for (const auto& c : cases)
        ExpectEachFailureLeavesTheStateOrAWholeResult(c.what, { setUp, c.call, state, tearDown });
}

// A new header description is made whole before the old one goes: the header keeps its title, or takes the new one.
TEST(BrowserMemoryTest, AHeaderDescriptionThatMemoryRunsOutForLeavesTheOldTitle)
{
    constexpr DataBrowserPropertyID kName = 'name';
    WindowRef window = nullptr;
    ControlRef browser = nullptr;
    const auto title = [&] {
        DataBrowserListViewHeaderDesc header {};
        header.version = kBrowserHeaderDescVersion;
        std::string text = std::to_string(GetDataBrowserListViewHeaderDesc(browser, kName, &header)) + " ";
        char bytes[32] = "";
        if (header.titleString != nullptr) {
            KyStringGetCString(header.titleString, bytes, sizeof bytes, kKyStringEncodingASCII);
            KyRelease(header.titleString);
        }
        return text + bytes + " " + std::to_string(header.minimumWidth) + "-" + std::to_string(header.maximumWidth);
    };
    ExpectEachFailureLeavesTheStateOrAWholeResult("SetDataBrowserListViewHeaderDesc",
        { [&] {
             window = NewWindow();
             ASSERT_EQ(CreateDataBrowserControl(window, &kBrowserBounds, kDataBrowserListView, &browser), noErr);
             DataBrowserListViewColumnDesc column {};
             column.propertyDesc = { kName, kDataBrowserTextType, 0 };
             column.headerBtnDesc.minimumWidth = 60;
             column.headerBtnDesc.maximumWidth = 200;
             column.headerBtnDesc.titleString = KYSTR("Name");
             ASSERT_EQ(AddDataBrowserListViewColumn(browser, &column, 0), noErr);
         },
            [&] {
                DataBrowserListViewHeaderDesc header {};
                header.minimumWidth = 40;
                header.maximumWidth = 300;
                header.titleString = KYSTR("Title");
                return SetDataBrowserListViewHeaderDesc(browser, kName, &header) == noErr;
            },
            title, [&] { DisposeWindow(window); } });
}

namespace {

/// Sorts by the item number, increasing by name and decreasing by size.
Boolean CompareByProperty(ControlRef, DataBrowserItemID inOne, DataBrowserItemID inTwo, DataBrowserPropertyID inSortBy)
{
    return inSortBy == 'size' ? inOne > inTwo : inOne < inTwo;
}

}

// A sort property that the list cannot be sorted by for lack of memory is not taken: the rows keep their order and
// the browser its property.
TEST(BrowserMemoryTest, ASortPropertyThatMemoryRunsOutForLeavesTheOldOrder)
{
    constexpr DataBrowserPropertyID kName = 'name', kSize = 'size';
    constexpr DataBrowserItemID kTop[] = { 1, 2, 3 };
    WindowRef window = nullptr;
    ControlRef browser = nullptr;
    ExpectEachFailureLeavesTheStateOrAWholeResult("SetDataBrowserSortProperty",
        { [&] {
             window = NewWindow();
             browser = NewBrowser(window, kDataBrowserListView, &FillOpenedContainers);
             DataBrowserCallbacks callbacks {};
             InitDataBrowserCallbacks(&callbacks);
             ASSERT_EQ(GetDataBrowserCallbacks(browser, &callbacks), noErr);
             callbacks.u.v1.itemCompareCallback = &CompareByProperty;
             ASSERT_EQ(SetDataBrowserCallbacks(browser, &callbacks), noErr);
             ASSERT_EQ(AddTextColumn(browser, kName, 0), noErr);
             ASSERT_EQ(AddTextColumn(browser, kSize, 1), noErr);
             ASSERT_EQ(SetDataBrowserListViewDisclosureColumn(browser, kName, false), noErr);
             ASSERT_EQ(SetDataBrowserSortProperty(browser, kName), noErr);
             ASSERT_EQ(AddDataBrowserItems(browser, kDataBrowserRootContainer, std::size(kTop), kTop, 0), noErr);
             ASSERT_EQ(OpenDataBrowserContainer(browser, kTop[0]), noErr);
         },
            [&] { return SetDataBrowserSortProperty(browser, kSize) == noErr; },
            [&] {
                DataBrowserPropertyID sortBy = 0;
                GetDataBrowserSortProperty(browser, &sortBy);
                DataBrowserSortOrder order = 0;
                GetDataBrowserSortOrder(browser, &order);
                std::string rows;
                for (const DataBrowserItemID item : { 1, 2, 3, 11, 12, 13 }) {
                    DataBrowserTableViewRowIndex row = 0;
                    GetDataBrowserTableViewItemRow(browser, item, &row);
                    rows += std::to_string(row) + " ";
                }
                return rows + "| sort " + std::to_string(sortBy) + " " + std::to_string(order);
            },
            [&] { DisposeWindow(window); } });
}

// The row-count notification's timer that cannot be installed is reported in its own words, not in those of the
// selection's timer.
TEST(BrowserMemoryTest, ARowCountTimerThatCannotBeInstalledIsReportedByItsOwnName)
{
    constexpr const char* kRowCountTimer = "Plexa: fAccessibilityRowCountChangedNotificationTimer != NULL";
    constexpr DataBrowserItemID kTop[] = { 1, 2, 3 };
    FailingAllocations::LoadTheUnwinder();
    bool refused = true;
    bool reported = false;
    for (std::size_t allowed = 0; allowed <= kMostAllowed && refused && !reported; ++allowed) {
        const WindowRef window = NewWindow();
        const ControlRef browser = NewBrowser(window, kDataBrowserListView, nullptr);
        {
            FailingAllocations failing(allowed, FailingAllocations::Failures::kOne);
            failing.Watch(kRowCountTimer);
            AddDataBrowserItems(browser, kDataBrowserRootContainer, std::size(kTop), kTop, 0);
            refused = failing.Refused();
            reported = failing.WatchedWasReported();
        }
        DisposeWindow(window);
    }
    EXPECT_TRUE(reported) << "no allocation refused to the timer was reported as " << kRowCountTimer;
}

// A path or a target that memory runs out for leaves the path that the call found, where it was left cut at the fork.
TEST(BrowserMemoryTest, AColumnPathThatMemoryRunsOutForLeavesThePathAsItWas)
{
    constexpr DataBrowserItemID kOtherPath[] = { 5, 51, 510 };
    WindowRef window = nullptr;
    ControlRef browser = nullptr;
    const auto setUp = [&] {
        window = NewWindow();
        // The path's items alone: what the client's own additions that memory runs out for leave out is the
        // client's.
        browser = NewBrowser(window, kDataBrowserColumnView, &CountOpenings);
        ASSERT_EQ(SetDataBrowserColumnViewPath(browser, std::size(kPath), kPath), noErr);
    };
    const auto state = [&] {
        Handle path = NewHandle(0);
        GetDataBrowserColumnViewPath(browser, path);
        std::string ids = "path";
        const Size count = GetHandleSize(path) / Size(sizeof(DataBrowserItemID));
        for (Size index = 0; index < count; ++index)
            ids += " " + std::to_string(reinterpret_cast<const DataBrowserItemID*>(*path)[index]);
        DisposeHandle(path);
        DataBrowserItemID target = 0;
        GetDataBrowserTarget(browser, &target);
        return ids + " | target " + std::to_string(target) + " | " + RowsOf(browser);
    };
    const struct {
        const char* what;
        std::function<bool()> call;
    } cases[] = {
        { "SetDataBrowserColumnViewPath",
            [&] { return SetDataBrowserColumnViewPath(browser, std::size(kOtherPath), kOtherPath) == noErr; } },
        { "SetDataBrowserTarget", [&] { return SetDataBrowserTarget(browser, kOtherPath[2]) == noErr; } },
    };
    for (const auto& c : cases)
        ExpectEachFailureLeavesTheStateOrAWholeResult(c.what, { setUp, c.call, state, [&] { DisposeWindow(window); } });
}

namespace {

int gTargetChanges = 0;

void CountTargetChanges(ControlRef, DataBrowserItemID, DataBrowserItemNotification inMessage, void*)
{
    gTargetChanges += inMessage == kTargetChangedNotification;
}

}

// A switch of view style that memory runs out for answers its failure, and the browser goes on telling the client
// of every change of target, in whichever style it was left.
TEST(BrowserMemoryTest, AViewStyleThatMemoryRunsOutForLeavesTargetChangesHeard)
{
    constexpr DataBrowserItemID kTop[] = { 1, 2, 3 };
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations("SetDataBrowserViewStyle", kMostAllowed, [&](FailingRun& ioRun) {
        const WindowRef window = NewWindow();
        const ControlRef browser = NewBrowser(window, kDataBrowserListView, &CountTargetChanges);
        ASSERT_EQ(AddDataBrowserItems(browser, kDataBrowserRootContainer, std::size(kTop), kTop, 0), noErr);
        ASSERT_EQ(SetDataBrowserTarget(browser, kTop[0]), noErr);
        const OSStatus status = ioRun.During([&] { return SetDataBrowserViewStyle(browser, kDataBrowserColumnView); });
        DataBrowserViewStyle style = kDataBrowserNoView;
        EXPECT_EQ(GetDataBrowserViewStyle(browser, &style), noErr);
        EXPECT_TRUE(style == kDataBrowserListView || style == kDataBrowserColumnView) << ioRun.Allowed();
        if (status != noErr) {
            gTargetChanges = 0;
            EXPECT_EQ(SetDataBrowserTarget(browser, kTop[1]), noErr) << ioRun.Allowed();
            EXPECT_EQ(gTargetChanges, 1) << "after a failure with allocation " << ioRun.Allowed() << " refused";
        }
        DisposeWindow(window);
    });
}

namespace {

/// The bounds of the browser's structure, which its focus ring widens.
Rect StructureOf(ControlRef inBrowser)
{
    RgnHandle region = NewRgn();
    GetControlRegion(inBrowser, kControlStructureMetaPart, region);
    Rect structure {};
    GetRegionBounds(region, &structure);
    DisposeRgn(region);
    return structure;
}

}

// A focus that memory runs out for is answered as a failure, and the browser is left as unfocused as the window
// has it.
TEST(BrowserMemoryTest, AFocusThatMemoryRunsOutForLeavesTheBrowserAsTheWindowHasIt)
{
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations("SetKeyboardFocus", kMostAllowed, [&](FailingRun& ioRun) {
        const WindowRef window = NewWindow();
        const ControlRef browser = NewBrowser(window, kDataBrowserListView, nullptr);
        const Rect unfocused = StructureOf(browser);
        const OSStatus status = ioRun.During([&] { return SetKeyboardFocus(window, browser, kControlFocusNextPart); });
        ControlRef focus = nullptr;
        EXPECT_EQ(GetKeyboardFocus(window, &focus), noErr);
        const Rect structure = StructureOf(browser);
        EXPECT_EQ(!EqualRect(&structure, &unfocused), focus == browser)
            << "the browser shows itself focused, with " << ioRun.Allowed() << " allocations";
        EXPECT_EQ(status == noErr, focus == browser) << "answered " << status << ", with " << ioRun.Allowed();
        DisposeWindow(window);
    });
}

namespace {

constexpr DataBrowserPropertyID kNameColumn = 'name';
int gEditsStarted = 0;
/// The failures that begin when the browser, with its wait over, asks whether the cell may be edited.
FailingAllocationsFrom* gFailingFromTheEdit = nullptr;

OSStatus AnswerName(
    ControlRef, DataBrowserItemID, DataBrowserPropertyID inProperty, DataBrowserItemDataRef ioData, Boolean inSet)
{
    if (inSet)
        return errDataBrowserPropertyNotSupported;
    if (inProperty == kItemIsEditableProperty) {
        if (gFailingFromTheEdit != nullptr)
            gFailingFromTheEdit->Begin();
        return SetDataBrowserItemDataBooleanValue(ioData, true);
    }
    if (inProperty == kNameColumn)
        return SetDataBrowserItemDataText(ioData, KYSTR("kiwi"));
    return errDataBrowserPropertyNotSupported;
}

/// The editor is open once the client is told: what follows is drawing it.
void CountEditsStarted(ControlRef, DataBrowserItemID, DataBrowserItemNotification inMessage, void*)
{
    if (inMessage != kEditStartedNotification)
        return;
    ++gEditsStarted;
    if (gFailingFromTheEdit != nullptr)
        gFailingFromTheEdit->End();
}

/// A list of one item with an editable name, in a window on the screen.
ControlRef NewEditableList(WindowRef* outWindow)
{
    EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute | kWindowStandardHandlerAttribute,
                  &kWindowBounds, outWindow),
        noErr);
    ShowWindow(*outWindow);
    ControlRef browser = nullptr;
    EXPECT_EQ(CreateDataBrowserControl(*outWindow, &kBrowserBounds, kDataBrowserListView, &browser), noErr);
    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = &AnswerName;
    callbacks.u.v1.itemNotificationCallback = &CountEditsStarted;
    EXPECT_EQ(SetDataBrowserCallbacks(browser, &callbacks), noErr);
    DataBrowserListViewColumnDesc column {};
    column.propertyDesc = { kNameColumn, kDataBrowserTextType, kPropertyIsEditable };
    column.headerBtnDesc.minimumWidth = 60;
    column.headerBtnDesc.maximumWidth = 200;
    EXPECT_EQ(AddDataBrowserListViewColumn(browser, &column, 0), noErr);
    EXPECT_EQ(AddDataBrowserItems(browser, kDataBrowserRootContainer, 1, nullptr, 0), noErr);
    return browser;
}

constexpr DataBrowserItemID kItem = 1;
constexpr Point kOnTheName { kWindowBounds.top + kBrowserBounds.top + 30,
    kWindowBounds.left + kBrowserBounds.left + 20 };

std::string EditedText(ControlRef inBrowser)
{
    const auto text = KyStringCreateMutable(nullptr, 0);
    std::string edited = std::to_string(GetDataBrowserEditText(inBrowser, text)) + " ";
    char bytes[32] = "";
    KyStringGetCString(text, bytes, sizeof bytes, kKyStringEncodingASCII);
    KyRelease(text);
    return edited + bytes;
}

/// Opens the editor of the list's item by a click and the wait after it, with allocations failing from a count on in
/// each run, and checks that each run leaves the editor whole or not at all.
void SweepTheAutomaticEdit(
    Desk& ioDesk, WindowRef inWindow, ControlRef inBrowser, FailingAllocations::Failures inFailures)
{
    constexpr std::size_t kMostAllowedForTheEditor = 100000;
    constexpr std::size_t kSparseness = 128;
    const EventTimeout pastTheWait = static_cast<double>(GetDblTime()) / kTicksPerSecond + 0.5;
    bool refused = true;
    for (std::size_t allowed = 0; allowed < kMostAllowedForTheEditor && refused; allowed += 1 + allowed / kSparseness) {
        ioDesk.Click(kOnTheName).Run();
        DataBrowserItemID edited = kItem;
        DataBrowserPropertyID property = 0;
        ASSERT_EQ(GetDataBrowserEditItem(inBrowser, &edited, &property), noErr);
        ASSERT_EQ(edited, kDataBrowserNoItem) << "the editor waits for the double-click time";
        ControlRef focus = nullptr;
        GetKeyboardFocus(inWindow, &focus);
        ASSERT_EQ(focus, inBrowser);
        UInt16 fields = 0;
        CountSubControls(inBrowser, &fields);
        gEditsStarted = 0;

        FailingAllocationsFrom failing(allowed, inFailures);
        gFailingFromTheEdit = &failing;
        RunCurrentEventLoop(pastTheWait);
        failing.End();
        gFailingFromTheEdit = nullptr;
        ASSERT_TRUE(failing.Begun()) << "the wait ended in the editor's road, with " << allowed;
        refused = failing.Refused();

        EXPECT_EQ(GetDataBrowserEditItem(inBrowser, &edited, &property), noErr);
        GetKeyboardFocus(inWindow, &focus);
        UInt16 fieldsNow = 0;
        CountSubControls(inBrowser, &fieldsNow);
        if (edited == kItem) {
            EXPECT_EQ(property, kNameColumn) << allowed;
            EXPECT_NE(focus, inBrowser) << "the field has the focus, with " << allowed;
            ControlRef parent = nullptr;
            GetSuperControl(focus, &parent);
            EXPECT_EQ(parent, inBrowser) << allowed;
            EXPECT_TRUE(IsControlVisible(focus)) << allowed;
            EXPECT_EQ(EditedText(inBrowser), "0 kiwi") << allowed;
            EXPECT_EQ(gEditsStarted, 1) << allowed;
            EXPECT_EQ(SetDataBrowserEditItem(inBrowser, kDataBrowserNoItem, kDataBrowserNoProperty), noErr);
        } else {
            EXPECT_EQ(edited, kDataBrowserNoItem) << allowed;
            EXPECT_EQ(focus, inBrowser) << allowed;
            EXPECT_EQ(fieldsNow, fields) << "no field is left behind, with " << allowed;
            EXPECT_EQ(gEditsStarted, 0) << allowed;
        }
        EXPECT_TRUE(refused || edited == kItem) << "with memory enough the editor opens";
        GetKeyboardFocus(inWindow, &focus);
        ASSERT_EQ(focus, inBrowser) << "the editor, when it closes, gives the browser the focus back";
    }
    EXPECT_FALSE(refused) << "an automatic edit needs more than " << kMostAllowedForTheEditor << " allocations";
}

} // namespace

// The editor that the wait after a click on a selected cell opens comes whole, with the field in the focus and the
// client told, or not at all: then the browser keeps the focus and has no field, and the next wait opens it.
TEST(BrowserMemoryTest, AnAutomaticEditThatMemoryRunsOutForOpensWholeOrNotAtAll)
{
    Desk desk;
    FailingAllocations::LoadTheUnwinder();
    WindowRef window = nullptr;
    const ControlRef browser = NewEditableList(&window);
    ASSERT_EQ(SetDataBrowserSelectedItems(browser, 1, &kItem, kDataBrowserItemsAssign), noErr);
    // One allocation fails in each run, or it and all after it, at every count of the first ones and ever more sparsely
    // after them: the road runs through the field's text and drawing, thousands of allocations long. The sweep with
    // one failure comes first and ends with the editor open, so that the font catalogue is made before allocations
    // keep failing: the library behind it fails badly when its own do.
    for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
        SCOPED_TRACE(failures == FailingAllocations::Failures::kAll ? "all failing" : "one failing");
        SweepTheAutomaticEdit(desk, window, browser, failures);
        if (testing::Test::HasFatalFailure())
            break;
    }
    DisposeWindow(window);
}

namespace {

constexpr DataBrowserPropertyID kIconAndNameColumn = 'icnm';
constexpr DataBrowserPropertyID kNoteColumn = 'note';
constexpr DataBrowserTableViewColumnIndex kAppendColumn = 0xFFFFFFFF;
constexpr SInt32 kRedLabel = 6;
/// Items whose number ends in this digit have a label.
constexpr DataBrowserItemID kLabelledDigit = 2;
/// Items whose number ends in this digit show an image larger than their icon's place, which is cut to it.
constexpr DataBrowserItemID kImageDigit = 3;
constexpr int kImageSide = 40;
DwImageRef gImage = nullptr;

/// Every item is named by its number, the parent of item N is N / 10, and items below 100 are containers.
OSStatus AnswerDrawnItem(ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean)
{
    switch (inProperty) {
    case kItemIsContainerProperty: return SetDataBrowserItemDataBooleanValue(ioData, inItem < 100);
    case kItemParentContainerProperty: return SetDataBrowserItemDataItemID(ioData, inItem / 10);
    case kItemLabelProperty:
        return inItem % 10 == kLabelledDigit ? SetDataBrowserItemDataValue(ioData, kRedLabel)
                                             : OSStatus(errDataBrowserPropertyNotSupported);
    case kIconAndNameColumn:
    case kNoteColumn:
    case TSingleColumnView::kColumnProperty: break;
    default: return errDataBrowserPropertyNotSupported;
    }
    IconRef folder = nullptr;
    if (inItem % 10 == kImageDigit && inProperty != kNoteColumn)
        _SetDataBrowserItemDataImage(ioData, gImage);
    else if (inProperty != kNoteColumn
        && GetIconRef(kOnSystemDisk, kSystemIconsCreator, kGenericFolderIcon, &folder) == noErr) {
        SetDataBrowserItemDataIcon(ioData, folder);
        ReleaseIconRef(folder);
    }
    const std::string name = "item " + std::to_string(inItem);
    KyStringRef text = KyStringCreateWithCString(nullptr, name.c_str(), kKyStringEncodingUTF8);
    const OSStatus status = SetDataBrowserItemDataText(ioData, text);
    KyRelease(text);
    return status;
}

OSStatus AddTitledColumn(
    ControlRef inBrowser, DataBrowserPropertyID inProperty, DataBrowserPropertyType inType, const char* inTitle)
{
    DataBrowserListViewColumnDesc column {};
    column.propertyDesc = { inProperty, inType, kListViewSortableColumn };
    column.headerBtnDesc.minimumWidth = 120;
    column.headerBtnDesc.maximumWidth = 200;
    column.headerBtnDesc.titleString = KyStringCreateWithCString(nullptr, inTitle, kKyStringEncodingUTF8);
    column.headerBtnDesc.initialOrder = 1;
    const OSStatus status = AddDataBrowserListViewColumn(inBrowser, &column, kAppendColumn);
    KyRelease(column.headerBtnDesc.titleString);
    return status;
}

} // namespace

// A list with titled headers, icons, a label and selected rows, and a column view of icons and text in two columns: a
// drawing that memory runs short for, in a view or between its subviews, leaves its context as it found it.
TEST(BrowserMemoryTest, AViewDrawnWhileMemoryRunsShortGivesItsContextBackAsItFoundIt)
{
    SKIP_UNDER_ADDRESS_SANITIZER("a drawing cut short keeps the region of the drawing state that it saved");
    FailingAllocations::LoadTheUnwinder();
    const WindowRef window = NewWindow();
    DataBrowserCallbacks callbacks {};
    InitDataBrowserCallbacks(&callbacks);
    callbacks.u.v1.itemDataCallback = &AnswerDrawnItem;
    callbacks.u.v1.itemNotificationCallback = &FillOpenedContainers;
    const DataBrowserItemID selected[] = { 3, 4 };
    const Bitmap square(kImageSide, kImageSide);
    DwContextSetRGBFillColor(square, 1, 0, 0, 1);
    DwContextFillRect(square, DwRectMake(0, 0, kImageSide, kImageSide));
    const auto image = Adopted(DwBitmapContextCreateImage(square));
    gImage = image;

    ControlRef list = nullptr;
    ASSERT_EQ(CreateDataBrowserControl(window, &kBrowserBounds, kDataBrowserListView, &list), noErr);
    ASSERT_EQ(SetDataBrowserCallbacks(list, &callbacks), noErr);
    ASSERT_EQ(AddTitledColumn(list, kIconAndNameColumn, kDataBrowserIconAndTextType, "Name"), noErr);
    ASSERT_EQ(AddTitledColumn(list, kNoteColumn, kDataBrowserTextType, "Note"), noErr);
    ASSERT_EQ(DataBrowserChangeAttributes(list, kBrowserAttributeDrawsColumnDividers, 0), noErr);
    ASSERT_EQ(AddDataBrowserItems(list, kDataBrowserRootContainer, 6, nullptr, kDataBrowserNoProperty), noErr);
    ASSERT_EQ(SetDataBrowserSelectedItems(list, std::size(selected), selected, kDataBrowserItemsAssign), noErr);

    ControlRef columns = nullptr;
    ASSERT_EQ(CreateDataBrowserControl(window, &kBrowserBounds, kDataBrowserColumnView, &columns), noErr);
    ASSERT_EQ(SetDataBrowserCallbacks(columns, &callbacks), noErr);
    const DataBrowserItemID path[] = { 1, 12 };
    ASSERT_EQ(SetDataBrowserColumnViewPath(columns, std::size(path), path), noErr);
    const DataBrowserItemID chosen = 123;
    ASSERT_EQ(SetDataBrowserSelectedItems(columns, 1, &chosen, kDataBrowserItemsAssign), noErr);

    ShowWindow(window);
    for (const auto& [name, browser] : { std::pair { "a list", list }, std::pair { "a column view", columns } }) {
        const Bitmap bitmap(kWindowBounds.right - kWindowBounds.left, kWindowBounds.bottom - kWindowBounds.top);
        ASSERT_EQ(PxViewRenderInContext(reinterpret_cast<PxViewRef>(browser), bitmap), noErr) << name;
        SweepDrawingIntoContext(
            name, kMostAllowed, bitmap,
            [&] { return PxViewRenderInContext(reinterpret_cast<PxViewRef>(browser), bitmap); },
            DrawingBlocks::kNotCounted);
        if (testing::Test::HasFatalFailure())
            break;
    }
    DisposeWindow(window);
    gImage = nullptr;
}
