// A sorted list view whose client changes the sort keys of some items: an update puts them where a full stable sort
// of the list puts them, and does so without sorting the whole list again.
#include "DataBrowser/Browser/Browser.h"
#include "DataBrowser/Core/Geometry32.h"
#include "DataBrowser/List/ListView.h"
#include "Support/Desk.h"
#include "Support/ReportLog.h"
#include "Support/Timing.h"

#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <utility>
#include <vector>

namespace {

constexpr Rect kContent { 100, 100, 400, 500 };
constexpr Rect kBrowserBounds { 10, 10, 210, 310 };
constexpr DataBrowserPropertyID kKeyColumn = 'key ';
constexpr DataBrowserPropertyID kOtherColumn = 'othr';
constexpr DataBrowserTableViewColumnIndex kAppendColumn = 0xFFFFFFFF;

/// The sort key of each item, by ID; keys repeat, so that ties show whether an order is stable.
std::vector<UInt32> gKeys;
UInt64 gComparisons = 0;
/// While set, every item sorts before every other: a client's comparison that contradicts itself.
bool gContradicts = false;
std::vector<std::pair<DataBrowserItemID, DataBrowserItemNotification>> gNotices;

Boolean CompareKeys(ControlRef, DataBrowserItemID inOne, DataBrowserItemID inTwo, DataBrowserPropertyID)
{
    ++gComparisons;
    return gContradicts || gKeys[inOne] < gKeys[inTwo];
}

/// The one container, and the items that it holds once opened.
constexpr DataBrowserItemID kContainer = 3;
constexpr DataBrowserItemID kChildren[] { 41, 42, 43, 44 };
/// While set, the items up to it are containers too: item 1 holds the others, and each other item N holds the items
/// from gFirstChild + N * 9 on.
DataBrowserItemID gLastContainer = 0;
DataBrowserItemID gFirstChild = 0;
constexpr UInt32 kChildrenEach = 9;

OSStatus AnswerContainer(ControlRef, DataBrowserItemID inItem, DataBrowserPropertyID inProperty, void* ioData, Boolean)
{
    if (inProperty == kItemIsContainerProperty)
        return SetDataBrowserItemDataBooleanValue(ioData, inItem == kContainer || inItem <= gLastContainer);
    return errDataBrowserPropertyNotSupported;
}

void RecordNotice(ControlRef inBrowser, DataBrowserItemID inItem, DataBrowserItemNotification inMessage, void*)
{
    gNotices.emplace_back(inItem, inMessage);
    if (inMessage != kContainerOpenedNotification)
        return;
    if (inItem > gLastContainer) {
        AddDataBrowserItems(inBrowser, inItem, UInt32(std::size(kChildren)), kChildren, kDataBrowserNoProperty);
        return;
    }
    if (inItem == 1) {
        std::vector<DataBrowserItemID> containers(gLastContainer - 1);
        std::iota(containers.begin(), containers.end(), 2);
        AddDataBrowserItems(inBrowser, 1, UInt32(containers.size()), containers.data(), kDataBrowserNoProperty);
        return;
    }
    DataBrowserItemID children[kChildrenEach] {};
    for (UInt32 i = 0; i < kChildrenEach; ++i)
        children[i] = gFirstChild + inItem * kChildrenEach + i;
    AddDataBrowserItems(inBrowser, inItem, kChildrenEach, children, kDataBrowserNoProperty);
}

class ListSortTest : public testing::Test {
protected:
    void SetUp() override
    {
        gKeys.clear();
        gNotices.clear();
        gContradicts = false;
        gLastContainer = 0;
        ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute | kWindowStandardHandlerAttribute,
                      &kContent, &fWindow),
            noErr);
        ASSERT_EQ(CreateDataBrowserControl(fWindow, &kBrowserBounds, kDataBrowserListView, &fBrowser), noErr);
        DataBrowserCallbacks callbacks {};
        InitDataBrowserCallbacks(&callbacks);
        callbacks.u.v1.itemDataCallback = &AnswerContainer;
        callbacks.u.v1.itemCompareCallback = &CompareKeys;
        callbacks.u.v1.itemNotificationCallback = &RecordNotice;
        ASSERT_EQ(SetDataBrowserCallbacks(fBrowser, &callbacks), noErr);
        AddColumn(kKeyColumn);
        AddColumn(kOtherColumn);
        ASSERT_EQ(SetDataBrowserSortProperty(fBrowser, kKeyColumn), noErr);
    }

    void TearDown() override
    {
        DisposeWindow(fWindow);
        fReports.ExpectOnly(fAllowedReports);
    }

    void AddColumn(DataBrowserPropertyID inProperty)
    {
        DataBrowserListViewColumnDesc column {};
        column.propertyDesc = { inProperty, kDataBrowserTextType, kListViewSortableColumn };
        column.headerBtnDesc.minimumWidth = 60;
        column.headerBtnDesc.maximumWidth = 200;
        ASSERT_EQ(AddDataBrowserListViewColumn(fBrowser, &column, kAppendColumn), noErr);
    }

    /// Items 1 to inCount with keys that repeat in a short cycle, in sorted order; the container's items too.
    void AddKeyed(UInt32 inCount, UInt32 inCycle)
    {
        gKeys.assign(std::max<size_t>(inCount, std::size(kChildren) + kChildren[0]) + 1, 0);
        for (UInt32 id = 1; id < gKeys.size(); ++id)
            gKeys[id] = (id * 7) % inCycle;
        ASSERT_EQ(AddDataBrowserItems(fBrowser, kDataBrowserNoItem, inCount, nullptr, kDataBrowserNoProperty), noErr);
    }

    std::vector<DataBrowserItemID> Rows() const
    {
        const UInt32 count = static_cast<TListView*>(TBrowser::FromControl(fBrowser)->View())->GetNumRows();
        std::vector<DataBrowserItemID> rows(count);
        for (UInt32 row = 0; row < count; ++row)
            EXPECT_EQ(GetDataBrowserTableViewItemID(fBrowser, row, &rows[row]), noErr);
        return rows;
    }

    /// What a full stable sort of the items, in the order that they are kept, gives for the current keys.
    static std::vector<DataBrowserItemID> StablySorted(std::vector<DataBrowserItemID> inRows, bool inDescending)
    {
        if (inDescending)
            std::ranges::reverse(inRows);
        std::ranges::stable_sort(
            inRows, [](DataBrowserItemID inA, DataBrowserItemID inB) { return gKeys[inA] < gKeys[inB]; });
        if (inDescending)
            std::ranges::reverse(inRows);
        return inRows;
    }

    const ReportLog fReports;
    std::vector<const char*> fAllowedReports;
    Desk fDesk;
    WindowRef fWindow = nullptr;
    ControlRef fBrowser = nullptr;
};

} // namespace

TEST_F(ListSortTest, UpdatedItemsGoWhereAFullStableSortPutsThem)
{
    struct Case {
        DataBrowserSortOrder order;
        std::vector<DataBrowserItemID> updated;
        std::vector<UInt32> keys;
    };
    const std::vector<Case> cases {
        { kIncreasingOrder, { 5 }, { 0 } },
        { kIncreasingOrder, { 5, 12, 5 }, { 4, 4, 4 } },
        { kIncreasingOrder, { 1, 2, 3, 4, 30 }, { 6, 0, 6, 3, 0 } },
        { kDecreasingOrder, { 9, 17 }, { 0, 6 } },
        { kDecreasingOrder, { 20, 21, 22 }, { 3, 3, 3 } },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "order " << test.order << ", first item " << test.updated.front());
        ASSERT_EQ(RemoveDataBrowserItems(fBrowser, kDataBrowserNoItem, 0, nullptr, 0), noErr);
        ASSERT_EQ(SetDataBrowserSortOrder(fBrowser, test.order), noErr);
        UInt32 left = 1;
        ASSERT_EQ(GetDataBrowserItemCount(fBrowser, kDataBrowserNoItem, kBrowserItemAnyState, true, &left), noErr);
        ASSERT_EQ(left, 0u) << "a new order of an emptied list lays out no rows";
        AddKeyed(40, 7);
        const bool descending = test.order == kDecreasingOrder;
        const std::vector<DataBrowserItemID> before = Rows();
        ASSERT_EQ(before, StablySorted(before, descending));
        for (size_t i = 0; i < test.updated.size(); ++i)
            gKeys[test.updated[i]] = test.keys[i];
        gNotices.clear();
        ASSERT_EQ(UpdateDataBrowserItems(fBrowser, kDataBrowserNoItem, UInt32(test.updated.size()), test.updated.data(),
                      kDataBrowserNoProperty, kKeyColumn),
            noErr);
        EXPECT_EQ(Rows(), StablySorted(before, descending));
        const std::vector<std::pair<DataBrowserItemID, DataBrowserItemNotification>> sorting {
            { kDataBrowserNoItem, kContainerSortingNotification }, { kDataBrowserNoItem, kContainerSortedNotification }
        };
        EXPECT_EQ(gNotices, sorting) << "the client hears of the sort as for a full one";
    }
}

TEST_F(ListSortTest, AnOpenContainerMovesWithItsItemsAndItsOwnItemsMoveWithinIt)
{
    AddKeyed(40, 7);
    std::vector<DataBrowserItemID> top = Rows();
    ASSERT_EQ(OpenDataBrowserContainer(fBrowser, kContainer), noErr);
    std::vector<DataBrowserItemID> inside(std::begin(kChildren), std::end(kChildren));
    inside = StablySorted(inside, false);
    const auto shown = [&] {
        std::vector<DataBrowserItemID> rows = top;
        rows.insert(std::ranges::find(rows, kContainer) + 1, inside.begin(), inside.end());
        return rows;
    };
    ASSERT_EQ(Rows(), shown());

    gKeys[kContainer] = 6;
    top = StablySorted(top, false);
    ASSERT_EQ(UpdateDataBrowserItems(fBrowser, kDataBrowserNoItem, 1, &kContainer, kDataBrowserNoProperty, kKeyColumn),
        noErr);
    EXPECT_EQ(Rows(), shown());

    gKeys[kChildren[0]] = 0;
    gKeys[kChildren[3]] = 9;
    inside = StablySorted(inside, false);
    const DataBrowserItemID changed[] { kChildren[3], kChildren[0] };
    ASSERT_EQ(UpdateDataBrowserItems(fBrowser, kContainer, 2, changed, kDataBrowserNoProperty, kKeyColumn), noErr);
    EXPECT_EQ(Rows(), shown());
    DataBrowserTableViewRowIndex row = 0;
    ASSERT_EQ(GetDataBrowserTableViewItemRow(fBrowser, kChildren[3], &row), noErr);
    const std::vector<DataBrowserItemID> rows = shown();
    EXPECT_EQ(row, UInt32(std::ranges::find(rows, kChildren[3]) - rows.begin()));
}

TEST_F(ListSortTest, RowsReadBeforeAndAfterTheyAreLaidOutAgainAgreeInEitherOrder)
{
    // Reading a few rows right after a change finds them without laying the rows out; a later reader that lays them
    // out must see the same order, after adding and after removing, increasing and decreasing.
    for (const DataBrowserSortOrder order : { kIncreasingOrder, kDecreasingOrder }) {
        ASSERT_EQ(RemoveDataBrowserItems(fBrowser, kDataBrowserNoItem, 0, nullptr, kDataBrowserNoProperty), noErr);
        ASSERT_EQ(SetDataBrowserSortOrder(fBrowser, order), noErr);
        AddKeyed(30, 5);
        const DataBrowserItemID removed[] { 4, 17, 29 };
        for (const bool remove : { false, true }) {
            if (remove) {
                ASSERT_EQ(RemoveDataBrowserItems(fBrowser, kDataBrowserNoItem, UInt32(std::size(removed)), removed,
                              kDataBrowserNoProperty),
                    noErr);
            }
            const std::vector<DataBrowserItemID> before = Rows();
            DataBrowserTableViewRowIndex row = 0;
            ASSERT_EQ(GetDataBrowserTableViewItemRow(fBrowser, before.front(), &row), noErr);
            EXPECT_EQ(row, 0u);
            EXPECT_EQ(Rows(), before) << order << remove;
            EXPECT_EQ(StablySorted(before, order == kDecreasingOrder), before) << order << remove;
            EXPECT_EQ(before.size(), remove ? 27u : 30u);
        }
    }
}

TEST_F(ListSortTest, AnUpdateOfAnotherPropertyOrOfTheWholeListKeepsItsWay)
{
    AddKeyed(30, 5);
    const std::vector<DataBrowserItemID> before = Rows();
    gKeys[3] = 4;
    gKeys[8] = 0;
    const DataBrowserItemID moved[] { 3, 8 };
    gNotices.clear();
    ASSERT_EQ(
        UpdateDataBrowserItems(fBrowser, kDataBrowserNoItem, 2, moved, kDataBrowserNoProperty, kOtherColumn), noErr);
    EXPECT_EQ(Rows(), before) << "another property than the sort property sorts nothing";
    EXPECT_TRUE(gNotices.empty());

    ASSERT_EQ(
        UpdateDataBrowserItems(fBrowser, kDataBrowserNoItem, 0, nullptr, kDataBrowserNoProperty, kKeyColumn), noErr);
    EXPECT_EQ(Rows(), StablySorted(before, false)) << "a whole update sorts the whole list";

    fAllowedReports = { "Invalid DataBrowserItemID update requested" };
    const DataBrowserItemID unknown[] { 8, 99 };
    gKeys[8] = 4;
    EXPECT_EQ(UpdateDataBrowserItems(fBrowser, kDataBrowserNoItem, 2, unknown, kDataBrowserNoProperty, kKeyColumn),
        errDataBrowserItemNotFound);
    const std::vector<DataBrowserItemID> rows = Rows();
    EXPECT_EQ(rows, StablySorted(rows, false)) << "the known item still moves";
}

// A client's comparison that answers that each of two items comes first leaves the order undefined, but the update
// keeps within the list: every item keeps one row.
TEST_F(ListSortTest, AComparisonThatContradictsItselfLeavesEveryItemInOneRow)
{
    constexpr UInt32 kCount = 60;
    AddKeyed(kCount, 7);
    std::vector<DataBrowserItemID> updated(kCount / 2);
    std::iota(updated.begin(), updated.end(), 1);
    gContradicts = true;
    ASSERT_EQ(UpdateDataBrowserItems(fBrowser, kDataBrowserNoItem, UInt32(updated.size()), updated.data(),
                  kDataBrowserNoProperty, kKeyColumn),
        noErr);
    gContradicts = false;
    std::vector<DataBrowserItemID> rows = Rows();
    std::ranges::sort(rows);
    std::vector<DataBrowserItemID> all(kCount);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(rows, all);
}

TEST_F(ListSortTest, UpdatingOneItemOfManyComparesItAloneAndTakesNoFullSort)
{
    constexpr UInt32 kManyRows = 100'000;
    constexpr UInt32 kKeyCycle = 1000;
    constexpr UInt32 kUpdates = 50;
    constexpr UInt32 kSpacing = 997;
    AddKeyed(kManyRows, kKeyCycle);
    gKeys[kManyRows / 2] = kKeyCycle;
    const auto sortAll = [&] {
        ASSERT_EQ(UpdateDataBrowserItems(fBrowser, kDataBrowserNoItem, 0, nullptr, kDataBrowserNoProperty, kKeyColumn),
            noErr);
    };
    UInt64 mostComparisons = 0;
    const auto update = [&] {
        gComparisons = 0;
        for (UInt32 i = 1; i <= kUpdates; ++i) {
            // The item moves past the hundred or so items of the next key.
            const DataBrowserItemID changed = i * kSpacing;
            ++gKeys[changed];
            ASSERT_EQ(
                UpdateDataBrowserItems(fBrowser, kDataBrowserNoItem, 1, &changed, kDataBrowserNoProperty, kKeyColumn),
                noErr);
        }
        mostComparisons = std::max(mostComparisons, gComparisons);
    };
    const auto [wholeSort, updates] = QuickestInTurns(sortAll, update);
    // A binary search over 100,000 rows takes some 34 comparisons; a sort takes over 100,000.
    EXPECT_LT(mostComparisons, kUpdates * 100);
    EXPECT_LT(updates, kUpdates * wholeSort / 4)
        << kUpdates << " updates against one whole sort of " << wholeSort << " s";
    const std::vector<DataBrowserItemID> rows = Rows();
    EXPECT_EQ(rows, StablySorted(rows, false));
}

TEST_F(ListSortTest, TenTimesTheRowsCostAtMostFifteenTimesTheTimeTwentyToSortAndTwentyFiveToRemove)
{
    constexpr int kRunsEach = 3;
    constexpr UInt32 kRowsPerContainer = kChildrenEach + 1;
    using Clock = WorkClock;
    struct Times {
        double opening = 0;
        double sorting = 0;
        double selecting = 0;
        double removing = 0;
    };
    const auto seconds = [](Clock::time_point inStart) {
        return std::chrono::duration<double>(Clock::now() - inStart).count();
    };
    // A container of containers added and opened at every level at once, sorted by the other column and back, every row
    // selected by a shift-click and again by a marquee, and all removed.
    const auto run = [&](UInt32 inRows) {
        Times times;
        const UInt32 containers = inRows / kRowsPerContainer;
        gLastContainer = containers + 1;
        gFirstChild = containers;
        gKeys.assign(gFirstChild + (gLastContainer + 1) * kChildrenEach + 1, 0);
        for (UInt32 id = 1; id < gKeys.size(); ++id)
            gKeys[id] = (id * 7919) % 1000;
        TListView& list = *static_cast<TListView*>(TBrowser::FromControl(fBrowser)->View());
        const UInt32 rows = 1 + containers * kRowsPerContainer;
        auto start = Clock::now();
        EXPECT_EQ(AddDataBrowserItems(fBrowser, kDataBrowserNoItem, 1, nullptr, kDataBrowserNoProperty), noErr);
        EXPECT_EQ(list.ListData().DiscloseRow(0, kTurnOn, true), noErr);
        EXPECT_EQ(list.GetNumRows(), rows);
        times.opening = seconds(start);
        start = Clock::now();
        EXPECT_EQ(SetDataBrowserSortProperty(fBrowser, kOtherColumn), noErr);
        EXPECT_EQ(SetDataBrowserSortOrder(fBrowser, kDecreasingOrder), noErr);
        EXPECT_EQ(SetDataBrowserSortProperty(fBrowser, kKeyColumn), noErr);
        EXPECT_EQ(SetDataBrowserSortOrder(fBrowser, kIncreasingOrder), noErr);
        EXPECT_EQ(list.GetNumRows(), rows);
        times.sorting = seconds(start);
        start = Clock::now();
        const UInt32 last = list.GetNumRows() - 1;
        list.SelectCellAndRedraw(Cell32 { 0, 0 }, false, false);
        list.SelectCellAndRedraw(Cell32 { last, 0 }, false, true);
        UInt32 selected = 0;
        EXPECT_EQ(
            GetDataBrowserItemCount(fBrowser, kDataBrowserNoItem, kBrowserItemIsSelected, true, &selected), noErr);
        EXPECT_EQ(selected, last + 1);
        EXPECT_EQ(SetDataBrowserSelectedItems(fBrowser, 0, nullptr, kDataBrowserItemsAssign), noErr);
        UInt16 height = 0;
        EXPECT_EQ(GetDataBrowserTableViewRowHeight(fBrowser, &height), noErr);
        list.UpdateSelection(MakeUPoint32(0, 5), MakeUPoint32(0, 6), MakeUPoint32(last * height + height / 2, 60));
        EXPECT_EQ(
            GetDataBrowserItemCount(fBrowser, kDataBrowserNoItem, kBrowserItemIsSelected, true, &selected), noErr);
        EXPECT_EQ(selected, last + 1);
        times.selecting = seconds(start);
        start = Clock::now();
        EXPECT_EQ(RemoveDataBrowserItems(fBrowser, kDataBrowserNoItem, 0, nullptr, 0), noErr);
        times.removing = seconds(start);
        return times;
    };
    // The quickest of a few runs of each step, the small and the large work in turns: a busy machine may stall any
    // one of them. Each run takes seconds, so there are fewer runs than the other speed checks make.
    const auto quickest = [](const Times& inBest, const Times& inRun) {
        return Times { std::min(inBest.opening, inRun.opening), std::min(inBest.sorting, inRun.sorting),
            std::min(inBest.selecting, inRun.selecting), std::min(inBest.removing, inRun.removing) };
    };
    run(2'000);
    Times small = run(10'000);
    Times large = run(100'000);
    for (int i = 1; i < kRunsEach; ++i) {
        small = quickest(small, run(10'000));
        large = quickest(large, run(100'000));
    }
    // At most so many times the small list's seconds, and a few hundredths more for what a step costs whatever the
    // rows.
    const auto within = [](double inTimes, double inSlack) {
        return [=](double inLarge, double inSmall) { return inLarge <= inTimes * inSmall + inSlack; };
    };
    const auto rule = within(15, 0.05);
    // A sort compares n log n times: ten times the rows take 12.5 times the comparisons, over rows that no longer
    // stay in the processor's caches.
    const auto sortRule = within(20, 0.05);
    // The removal frees every row, and on a busy machine the other programs drive the large list's rows out of the
    // caches more than the small list's: it has taken 17 times. A removal that renumbers the rows below each row that
    // goes takes some 90 times.
    const auto removalRule = within(25, 0.1);
    EXPECT_PRED2(rule, large.opening, small.opening) << "opening";
    EXPECT_PRED2(sortRule, large.sorting, small.sorting) << "sorting";
    EXPECT_PRED2(rule, large.selecting, small.selecting) << "selecting";
    EXPECT_PRED2(removalRule, large.removing, small.removing) << "removing";
}
