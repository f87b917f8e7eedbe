// The item model: adding, removing, selecting, opening, closing and sorting items, and what the client hears.

#include "FakeClient.h"

#include "DataBrowser/Table/ContentObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using Events = std::vector<FakeClient::Event>;

// Each test gets its own client and tree. The client plays the application: its maps and sets
// decide what is refused and how items sort, and it records every notification until TakeEvents
// hands them over.
class ContainerTest : public ::testing::Test {
protected:
    void Add(BrowserItemID inContainer, std::vector<BrowserItemID> inItems)
    {
        // A failed ASSERT returns only from this helper, not from the test that called it, so
        // later checks in that test still run.
        ASSERT_EQ(fTree.AddItems(inContainer, static_cast<UInt32>(inItems.size()), inItems.data(), FakeSorter(fClient)),
            noErr);
    }
    /// Opens a container item and fills it.
    void Open(BrowserItemID inItem, std::vector<BrowserItemID> inItems)
    {
        // The client has to know the item as a container before Open, and the container has to be
        // open before Add can fill it.
        fClient.containers.insert(inItem);
        ASSERT_EQ(fTree.Open(inItem), noErr);
        Add(inItem, std::move(inItems));
    }
    BrowserItemState State(BrowserItemID inItem) const { return fTree.ItemState(inItem); }

    // Declared before fTree because the tree is built on it; members are destroyed in reverse, so
    // the client also outlives the tree.
    FakeClient fClient;
    FakeTree fTree { fClient };
};

/// The notifications of one kind.
Events Only(const Events& inEvents, UInt32 inMessage)
{
    // Order is kept, so a comparison with an expected list also checks the sequence of the
    // notifications.
    Events only;
    for (const auto& event : inEvents)
        if (event.second == inMessage)
            only.push_back(event);
    return only;
}

// ItemState has no separate error result: an unknown ID comes back as the error code in the
// state's own type, hence the cast. A state of 0 means the item exists with nothing set.
constexpr BrowserItemState kNotFound = static_cast<BrowserItemState>(errDataBrowserItemNotFound);

} // namespace

TEST_F(ContainerTest, AddingANullListAddsOneToTheCount)
{
    // With no list, the IDs follow from the count: the container holds 0 items, so three new ones
    // become 1, 2 and 3.
    ASSERT_EQ(fTree.AddItems(0, 3, nullptr, FakeSorter(fClient)), noErr);
    EXPECT_EQ(fTree.Order(0), (std::vector<BrowserItemID> { 1, 2, 3 }));
    const Events added { { 1, 1 }, { 2, 1 }, { 3, 1 } };
    EXPECT_EQ(Only(fClient.TakeEvents(), kItemAddedNotification), added);
}

TEST_F(ContainerTest, AnIDTwiceIsAddedOnceAndZeroIsSkipped)
{
    // Of these four entries only 5 and 3 get in. The next call brings 3 again, which is already
    // held, so only 9 is new and the total is 3.
    Add(0, { 5, 0, 3, 5 });
    Add(0, { 3, 9 });
    EXPECT_EQ(fTree.NumItems(0, kBrowserItemAnyState, false), 3u);
    // Notifications follow the order of the lists, 5 before 3, not the sorted order.
    const Events added { { 5, 1 }, { 3, 1 }, { 9, 1 } };
    EXPECT_EQ(Only(fClient.TakeEvents(), kItemAddedNotification), added);
}

/// IDs 1 to 101 in a scrambled order, some of them twice, with zeros among them.
std::vector<BrowserItemID> ScrambledBatch()
{
    constexpr BrowserItemID kIDs = 101;
    constexpr BrowserItemID kStep = 37;
    constexpr BrowserItemID kCount = 150;
    std::vector<BrowserItemID> batch;
    // 37 and 101 share no factor, so 101 steps in a row give 101 different IDs: 1, 38, 75, 11 and
    // so on. From i = 101 they repeat. Every 25th entry is 0 instead; the IDs lost at i = 49, 74
    // and 99 (97, 12 and 28) never come back within 150 entries, which leaves 98 different IDs.
    for (BrowserItemID i = 0; i < kCount; ++i)
        batch.push_back(i % 25 == 24 ? 0 : (i * kStep) % kIDs + 1);
    return batch;
}

/// The IDs of a batch that are new to a container, each once, in the batch's order.
std::vector<BrowserItemID> FirstNewIDs(const std::vector<BrowserItemID>& inBatch, std::set<BrowserItemID> ioHeld)
{
    // The set is taken by value, so marking IDs as held here does not reach the caller. insert
    // reports true only the first time, which drops both repeats and IDs the container already
    // had.
    std::vector<BrowserItemID> fresh;
    for (const BrowserItemID id : inBatch)
        if (id != 0 && ioHeld.insert(id).second)
            fresh.push_back(id);
    return fresh;
}

TEST_F(ContainerTest, AScrambledBatchAddsEachNewIDOnceInListOrderAndEveryIDIsFound)
{
    for (const bool preSorted : { false, true }) {
        SCOPED_TRACE(preSorted ? "pre-sorted" : "sorted by the client");
        // A client and tree of its own for each round, so that the second does not start with the
        // items of the first.
        FakeClient client;
        FakeTree tree(client);
        // A pre-sorted batch keeps its own order only in an empty container.
        const std::vector<BrowserItemID> held =
            preSorted ? std::vector<BrowserItemID> {} : std::vector<BrowserItemID> { 20, 40, 60, 80, 200 };
        // In the pre-sorted round the count is 0 and nothing is added, which leaves the container
        // empty as that case requires.
        tree.AddItems(0, static_cast<UInt32>(held.size()), held.data(), FakeSorter(client));
        client.TakeEvents();

        const std::vector<BrowserItemID> batch = ScrambledBatch();
        tree.AddItems(0, static_cast<UInt32>(batch.size()), batch.data(), FakeSorter(client, preSorted));
        // 20, 40, 60 and 80 are in the batch as well as in the container, so they must not be
        // announced again; 200 lies outside the batch's range.
        const std::vector<BrowserItemID> fresh = FirstNewIDs(batch, { held.begin(), held.end() });
        Events added;
        for (const BrowserItemID id : fresh)
            added.emplace_back(id, kItemAddedNotification);
        EXPECT_EQ(Only(client.TakeEvents(), kItemAddedNotification), added);

        // Items already held come first, then the new ones in batch order. That is the expected
        // order for a pre-sorted batch; otherwise the client sorts by ID here, since no keys are
        // set.
        std::vector<BrowserItemID> all = held;
        all.insert(all.end(), fresh.begin(), fresh.end());
        std::vector<BrowserItemID> ascending = all;
        std::sort(ascending.begin(), ascending.end());
        EXPECT_EQ(tree.Order(0), preSorted ? all : ascending);
        for (const BrowserItemID id : all)
            EXPECT_EQ(tree.ItemState(id), 0u) << id;
        // 102 is one past the highest ID a batch can hold, so a lookup has to end without a match.
        EXPECT_EQ(tree.ItemState(102), kNotFound);
    }
}

TEST_F(ContainerTest, AnAddedItemIsFoundWhileItsNotificationRunsAndTheNextIsNot)
{
    std::vector<std::pair<BrowserItemState, BrowserItemState>> seen;
    // The states must be read inside the callback: once Add returns, all three items are present
    // and the difference is gone.
    fClient.onEvent = [&](BrowserItemID inItem, UInt32 inMessage) {
        if (inMessage == kItemAddedNotification && inItem == 20)
            seen.emplace_back(fTree.ItemState(20), fTree.ItemState(10));
    };
    Add(0, { 30, 20, 10 });
    // An ASSERT, because seen[0] below must not be read from an empty vector.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 0u);
    EXPECT_EQ(seen[0].second, kNotFound);
}

TEST_F(ContainerTest, SortingIsStableAndNewItemsMergeBehindEqualOnes)
{
    // Items 1, 3 and 4 share key 1 to make ties. The first batch sorts to 1, 3, 2; then 5 with key
    // 0 goes to the front and 4 goes behind 1 and 3, its equals.
    fClient.keys = { { 1, 1 }, { 2, 2 }, { 3, 1 }, { 4, 1 }, { 5, 0 } };
    Add(0, { 1, 2, 3 });
    EXPECT_EQ(fTree.Order(0), (std::vector<BrowserItemID> { 1, 3, 2 }));
    Add(0, { 4, 5 });
    EXPECT_EQ(fTree.Order(0), (std::vector<BrowserItemID> { 5, 1, 3, 4, 2 }));
    fClient.TakeEvents();

    // The keys belong to the client, so changing one does not reach the tree by itself. The order
    // is declared out of date before the sort, and item 2 then moves from last to first.
    fClient.keys[2] = -1;
    fTree.InvalidateSort(0);
    EXPECT_EQ(fTree.SortItems(0, FakeSorter(fClient), false), noErr);
    EXPECT_EQ(fTree.Order(0), (std::vector<BrowserItemID> { 2, 5, 1, 3, 4 }));
    // The whole event list is compared, so a sort may announce its start and its end and nothing
    // else.
    const Events sorted { { 0, kContainerSortingNotification }, { 0, kContainerSortedNotification } };
    EXPECT_EQ(fClient.TakeEvents(), sorted);
}

TEST_F(ContainerTest, APreSortedBatchIntoAnEmptyContainerKeepsItsOrderAndIsSortedOnlyByAUsableSort)
{
    // With no keys set, a sort would give 1, 2, 3. The batch 3, 1, 2 therefore shows whether its
    // order was left alone.
    const auto addPreSorted = [](FakeTree& ioTree, FakeClient& ioClient, bool inValid) {
        const std::vector<BrowserItemID> batch { 3, 1, 2 };
        ioTree.AddItems(0, static_cast<UInt32>(batch.size()), batch.data(), FakeSorter(ioClient, true, inValid));
        EXPECT_EQ(ioTree.Order(0), batch);
    };
    const Events sorted { { 0, kContainerSortingNotification }, { 0, kContainerSortedNotification } };

    // Nothing is sorted, so no sort is announced; the order stands as sorted for the next batch to merge with.
    addPreSorted(fTree, fClient, true);
    EXPECT_TRUE(Only(fClient.TakeEvents(), kContainerSortingNotification).empty());
    // Set only after the first batch is in, these keys make 3, 1, 2 an ascending order. Item 4
    // ties with 1 on key 2 and lands behind it, giving 3, 1, 4, 2.
    fClient.keys = { { 3, 1 }, { 1, 2 }, { 2, 3 }, { 4, 2 } };
    const std::vector<BrowserItemID> next { 4 };
    fTree.AddItems(0, 1, next.data(), FakeSorter(fClient));
    EXPECT_EQ(fTree.Order(0), (std::vector<BrowserItemID> { 3, 1, 4, 2 }));
    EXPECT_EQ(Only(fClient.TakeEvents(), kContainerSortingNotification).size(), 1U);

    // Without a usable sort the order is not known to be sorted: the next batch sorts the container whole.
    FakeClient client;
    FakeTree tree(client);
    // Here the order 3, 1, 2 carries no promise. Merging 5 into it would leave 3, 1, 2, 5; the
    // expected 1, 2, 3, 5 needs a sort of all four.
    addPreSorted(tree, client, false);
    EXPECT_TRUE(Only(client.TakeEvents(), kContainerSortingNotification).empty());
    const std::vector<BrowserItemID> more { 5 };
    tree.AddItems(0, 1, more.data(), FakeSorter(client));
    EXPECT_EQ(tree.Order(0), (std::vector<BrowserItemID> { 1, 2, 3, 5 }));
}

TEST_F(ContainerTest, AnUnsortableContainerKeepsItsOrderAndHearsNothing)
{
    // Sorting by these keys would turn the order round to 3, 2, 1, so an unchanged order proves
    // that no sort took place.
    fClient.keys = { { 1, 3 }, { 2, 2 }, { 3, 1 } };
    fClient.refusals.insert({ 0, kContainerIsSortableProperty });
    Add(0, { 1, 2, 3 });
    EXPECT_EQ(fTree.Order(0), (std::vector<BrowserItemID> { 1, 2, 3 }));
    EXPECT_EQ(fTree.SortItems(0, FakeSorter(fClient), false), kMessageNotSupportedErr);
    // Only the additions may be heard; a notification of a sort starting or ending would fail
    // here.
    for (const auto& [item, message] : fClient.TakeEvents())
        EXPECT_EQ(message, kItemAddedNotification);
}

TEST_F(ContainerTest, SelectionOperationsApplyAndNotifyOncePerCall)
{
    Add(0, { 1, 2, 3, 4 });
    fClient.TakeEvents();
    const BrowserItemID twoAndUnknown[] = { 2, 77, 3 };
    // The unknown 77 makes the call return an error but does not stop it: 2 and 3, on either side
    // of it, are both selected.
    EXPECT_EQ(fTree.SetSelection(3, twoAndUnknown, kDataBrowserItemsAdd), errDataBrowserItemNotFound);
    // One event for each changed item, then a single one for item 0 that covers the whole call.
    const Events added { { 2, 5 }, { 3, 5 }, { 0, 14 } };
    EXPECT_EQ(fClient.TakeEvents(), added);

    const BrowserItemID one[] = { 1 };
    // Assigning replaces the selection: 1 is selected, and 2 and 3 from the call before are
    // deselected.
    EXPECT_EQ(fTree.SetSelection(1, one, kDataBrowserItemsAssign), noErr);
    EXPECT_EQ(State(1), BrowserItemState { kBrowserItemIsSelected });
    EXPECT_EQ(State(2), 0u);
    EXPECT_EQ(fTree.NumSelectedItems(), 1u);
    fClient.TakeEvents();

    const BrowserItemID oneAndFour[] = { 1, 4 };
    // Toggling treats each item by its own state: 1 was selected and goes off, 4 was not and comes
    // on.
    EXPECT_EQ(fTree.SetSelection(2, oneAndFour, kDataBrowserItemsToggle), noErr);
    EXPECT_EQ(State(1), 0u);
    EXPECT_EQ(State(4), BrowserItemState { kBrowserItemIsSelected });
    EXPECT_EQ(fTree.SetSelection(2, oneAndFour, kDataBrowserItemsRemove), noErr);
    EXPECT_EQ(fTree.NumSelectedItems(), 0u);
    fClient.TakeEvents();

    // 4 is not an operation SetSelection supports, so it returns an error and leaves the selection
    // alone.
    EXPECT_EQ(fTree.SetSelection(2, oneAndFour, 4), kMessageNotSupportedErr);
    EXPECT_EQ(fTree.SetSelection(0, one, kDataBrowserItemsRemove), noErr);
    EXPECT_TRUE(fClient.TakeEvents().empty()) << "nothing changed, so nothing is said";

    // With a count of 0 the pointer decides: null stands for every item, so all four are selected,
    // while a list that is merely empty stands for none.
    EXPECT_EQ(fTree.SetSelection(0, nullptr, kDataBrowserItemsAssign), noErr);
    EXPECT_EQ(fTree.NumSelectedItems(), 4u);
    EXPECT_EQ(fTree.SetSelection(0, one, kDataBrowserItemsAssign), noErr);
    EXPECT_EQ(fTree.NumSelectedItems(), 0u) << "an empty list to assign deselects everything";
}

TEST_F(ContainerTest, AnUnselectableItemStaysUnselected)
{
    Add(0, { 1, 2 });
    // The refusal is for item 2 alone, so the same call must still select item 1.
    fClient.refusals.insert({ 2, kItemIsSelectableProperty });
    const BrowserItemID both[] = { 1, 2 };
    fTree.SetSelection(2, both, kDataBrowserItemsAdd);
    EXPECT_EQ(State(1), BrowserItemState { kBrowserItemIsSelected });
    EXPECT_EQ(State(2), 0u);
}

TEST_F(ContainerTest, SelectionWalksStayInIDOrderAfterChangesInAnyOrder)
{
    std::vector<BrowserItemID> ids;
    for (BrowserItemID id = 1; id <= 50; ++id)
        ids.push_back(id);
    Add(0, ids);
    // Neither rising nor falling, so a walk that followed the order of selection would give itself
    // away. Once 33 is taken out, the middle of the selection has changed too.
    const BrowserItemID scattered[] = { 40, 7, 33, 2, 19 };
    fTree.SetSelection(5, scattered, kDataBrowserItemsAdd);
    const BrowserItemID some[] = { 33 };
    fTree.SetSelection(1, some, kDataBrowserItemsRemove);

    struct Collector : IDataCallback {
        void operator()(BrowserItemID inItem, BrowserItemState) override { items.push_back(inItem); }
        std::vector<BrowserItemID> items;
    } collector;
    fTree.ForEachItem(0, kBrowserItemIsSelected, collector, false);
    EXPECT_EQ(collector.items, (std::vector<BrowserItemID> { 40, 19, 7, 2 })) << "the walk goes backwards";
}

TEST_F(ContainerTest, RemovingASelectedItemDeselectsItFirst)
{
    Add(0, { 1, 2, 3 });
    const BrowserItemID two[] = { 2 };
    fTree.SetSelection(1, two, kDataBrowserItemsAdd);
    fClient.TakeEvents();
    // The deselection and the removal are the only events expected: unlike SetSelection, removing
    // sends no closing event for the selection as a whole.
    fTree.RemoveItems(0, 1, two, FakeSorter(fClient));
    const Events removed { { 2, kItemDeselectedNotification }, { 2, kItemRemovedNotification } };
    EXPECT_EQ(fClient.TakeEvents(), removed);
    EXPECT_EQ(fTree.Order(0), (std::vector<BrowserItemID> { 1, 3 }));
    EXPECT_EQ(State(2), kNotFound);
    // Item 3 came after the removed one, so it must still be found by its ID once the gap is
    // closed.
    EXPECT_EQ(State(3), 0u);
}

TEST_F(ContainerTest, RemovingEveryItemDeselectsEachOneSelectedWhenItsTurnComes)
{
    Add(0, { 1, 2, 3 });
    const BrowserItemID two[] = { 2 };
    fTree.SetSelection(1, two, kDataBrowserItemsAdd);
    const BrowserItemID one[] = { 1 };
    // Changes the selection in the middle of the removal. Items go from last to first, so when 3
    // has gone, 1 is still waiting and becomes selected; it must then be deselected before its own
    // removal.
    fClient.onEvent = [&](BrowserItemID inItem, UInt32 inMessage) {
        if (inItem == 3 && inMessage == kItemRemovedNotification)
            fTree.SetSelection(1, one, kDataBrowserItemsAdd);
    };
    fClient.TakeEvents();
    // A count of 0 with a null list removes everything in the container.
    fTree.RemoveItems(0, 0, nullptr, FakeSorter(fClient));
    Events changes;
    // The SetSelection call in the callback sends its own selection-changed event, which is left
    // out here so that only events about single items are compared.
    for (const auto& event : fClient.TakeEvents())
        if (event.second != kSelectionChangedNotification)
            changes.push_back(event);
    const Events expected { { 3, kItemRemovedNotification }, { 1, kItemSelectedNotification },
        { 2, kItemDeselectedNotification }, { 2, kItemRemovedNotification }, { 1, kItemDeselectedNotification },
        { 1, kItemRemovedNotification } };
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(fTree.NumSelectedItems(), 0u);
}

TEST_F(ContainerTest, AnIDWithAnOpenContainerIsNotAddedAgain)
{
    Add(0, { 1, 2 });
    // Marks 2 as a container without opening it. While it is closed it may still be listed under 1
    // as well as under the root.
    fClient.containers.insert(2);
    Open(1, { 10, 2, 11 });
    EXPECT_EQ(fTree.Order(1), (std::vector<BrowserItemID> { 2, 10, 11 }));
    ASSERT_EQ(fTree.Open(2), noErr);
    Add(1, { 12, 2 });
    // Container 2 does not hold an item 2 yet, so a check for duplicates inside it would let the
    // ID through. It is turned away because its container is open.
    Add(2, { 2, 20 });
    EXPECT_EQ(fTree.Order(1), (std::vector<BrowserItemID> { 2, 10, 11, 12 }));
    EXPECT_EQ(fTree.Order(2), (std::vector<BrowserItemID> { 20 })) << "an item cannot hold itself";
}

TEST_F(ContainerTest, RemovingFewOrManyItemsKeepsTheRestWholeAndTellsInOrder)
{
    // Few removals are searched for, many counted into a table; both must leave the same arrays behind.
    const std::vector<std::vector<BrowserItemID>> removals { { 60, 1, 37 },
        { 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 4, 9, 16, 25, 36, 49, 64, 81, 100, 6, 10, 15, 28, 45, 66, 91, 7, 11, 17,
            19, 23, 29, 31, 37, 41, 43, 47, 53 } };
    for (const auto& removal : removals) {
        SCOPED_TRACE(removal.size());
        FakeClient client;
        FakeTree tree(client);
        // Keys that fall as IDs rise give a display order unlike both the stack's and the IDs'.
        std::vector<BrowserItemID> batch = ScrambledBatch();
        for (const BrowserItemID id : batch)
            client.keys[id] = -static_cast<int>(id);
        // With key -ID the highest ID sorts first, so the display order runs from 101 down to 1,
        // without 12, 28 and 97, which the batch lacks.
        tree.AddItems(0, static_cast<UInt32>(batch.size()), batch.data(), FakeSorter(client));
        const BrowserItemID selected[] = { 1, 37, 50, 99 };
        tree.SetSelection(4, selected, kDataBrowserItemsAdd);
        // Taken before the removal, because the expected notifications and the surviving order are
        // both worked out from it.
        const std::vector<BrowserItemID> before = tree.Order(0);
        client.TakeEvents();

        tree.RemoveItems(0, static_cast<UInt32>(removal.size()), removal.data(), FakeSorter(client));
        const std::set<BrowserItemID> gone(removal.begin(), removal.end());
        // Deselections are expected first, in the order of the selected array, which is rising by
        // ID; then the removals in display order. For the short list that is 1 and 37 deselected,
        // then 60, 37 and 1 removed.
        Events expected;
        for (const BrowserItemID id : selected)
            if (gone.contains(id))
                expected.emplace_back(id, kItemDeselectedNotification);
        std::vector<BrowserItemID> kept;
        for (const BrowserItemID id : before) {
            if (gone.contains(id))
                expected.emplace_back(id, kItemRemovedNotification);
            else
                kept.push_back(id);
        }
        EXPECT_EQ(client.TakeEvents(), expected);
        EXPECT_EQ(tree.Order(0), kept);
        for (const BrowserItemID id : kept) {
            const bool isSelected = std::ranges::find(selected, id) != std::end(selected);
            EXPECT_EQ(tree.ItemState(id), isSelected ? kBrowserItemIsSelected : 0u) << id;
        }
        // The long list also names 28, which the batch never held. It gets no notification above
        // and is simply unknown here, like the IDs that were removed.
        for (const BrowserItemID id : gone)
            EXPECT_EQ(tree.ItemState(id), kNotFound) << id;
        // Both lists take 1 and 37 out of the four selected items, so 50 and 99 remain.
        EXPECT_EQ(tree.NumItems(0, kBrowserItemIsSelected, false), 2u);
    }
}

TEST_F(ContainerTest, RemovingAnOpenContainerClosesItFirst)
{
    Add(0, { 1, 2 });
    Open(1, { 10, 11 });
    fClient.TakeEvents();
    const BrowserItemID one[] = { 1 };
    fTree.RemoveItems(0, 1, one, FakeSorter(fClient));
    // The children go between the closing and closed notifications, last one first, and item 1
    // itself goes only after its container has closed.
    const Events removed { { 1, kContainerClosingNotification }, { 11, kItemRemovedNotification },
        { 10, kItemRemovedNotification }, { 1, kContainerClosedNotification }, { 1, kItemRemovedNotification } };
    EXPECT_EQ(fClient.TakeEvents(), removed);
    // The root counts as a container too, and it is the one left.
    EXPECT_EQ(fTree.NumContainers(), 1u);
    EXPECT_EQ(State(10), kNotFound);
}

TEST_F(ContainerTest, EveryListedIDInAnOpenContainerIsRemoved)
{
    // Removing 20 closes its container and takes 200 and 201 with it; 10 must still be looked for.
    Add(0, { 1, 2 });
    Open(1, { 10, 11 });
    Open(2, { 20, 21 });
    Open(20, { 200, 201 });
    const BrowserItemID listed[] = { 20, 10, 999 };
    // The call names the root, yet 20 and 10 are held by containers 2 and 1: listed IDs are looked
    // for in open containers as well. 999 is unknown and is passed over.
    fTree.RemoveItems(0, 3, listed, FakeSorter(fClient));
    EXPECT_EQ(State(10), kNotFound);
    EXPECT_EQ(State(20), kNotFound);
    EXPECT_EQ(State(200), kNotFound);
    EXPECT_EQ(fTree.Order(1), (std::vector<BrowserItemID> { 11 }));
    EXPECT_EQ(fTree.Order(2), (std::vector<BrowserItemID> { 21 }));
    // Root, 1, 2 and 20 were open; closing 20 leaves three.
    EXPECT_EQ(fTree.NumContainers(), 3u);
}

TEST_F(ContainerTest, OpeningAndClosingTellTheClientAndKeepTheDisclosureSet)
{
    Add(0, { 30, 10, 20 });
    fClient.containers = { 10, 20, 30 };
    fClient.refusals.insert({ 20, kContainerIsOpenableProperty });
    fClient.TakeEvents();
    EXPECT_EQ(fTree.Open(30), noErr);
    EXPECT_EQ(fTree.Open(10), noErr);
    EXPECT_EQ(fTree.Open(20), errDataBrowserPropertyNotSupported);
    // Opening an open item succeeds but sends nothing, which is why 10 appears only once in the
    // events below.
    EXPECT_EQ(fTree.Open(10), noErr) << "already open";
    const Events opened { { 30, kContainerOpenedNotification }, { 10, kContainerOpenedNotification } };
    EXPECT_EQ(fClient.TakeEvents(), opened);
    // The second argument is a state, not a number of items. Items 10 and 30 have it; 20 does not,
    // as its opening was refused.
    EXPECT_EQ(fTree.NumItems(0, 2, false), 2u);
    EXPECT_EQ(State(20), 0u);

    struct Collector : IDataCallback {
        void operator()(BrowserItemID inItem, BrowserItemState) override { items.push_back(inItem); }
        std::vector<BrowserItemID> items;
    } disclosed;
    fTree.ForEachItem(0, 2, disclosed, false);
    EXPECT_EQ(disclosed.items, (std::vector<BrowserItemID> { 30, 10 }));

    Add(10, { 100 });
    fClient.TakeEvents();
    EXPECT_EQ(fTree.CloseContainer(10, fClient), 1u);
    const Events closed { { 10, kContainerClosingNotification }, { 100, kItemRemovedNotification },
        { 10, kContainerClosedNotification } };
    EXPECT_EQ(fClient.TakeEvents(), closed);
    // Closing clears the state of item 10 but leaves the item itself in the root.
    EXPECT_EQ(State(10), 0u);
    // The return type is unsigned, so the error for an unknown ID has to be cast before it can be
    // compared.
    EXPECT_EQ(fTree.CloseContainer(77, fClient), static_cast<UInt32>(errDataBrowserItemNotFound));
}

TEST_F(ContainerTest, CountsAndWalksReachOpenContainersWhenRecursive)
{
    Add(0, { 1, 2 });
    Open(1, { 10, 11, 12 });
    Open(11, { 110 });
    EXPECT_EQ(fTree.NumItems(0, kBrowserItemAnyState, false), 2u);
    // Two items in the root, three in container 1 and one in container 11 make six; starting from
    // container 1 the root's two drop out and four remain.
    EXPECT_EQ(fTree.NumItems(0, kBrowserItemAnyState, true), 6u);
    EXPECT_EQ(fTree.NumItems(1, kBrowserItemAnyState, true), 4u);
    EXPECT_EQ(fTree.NumItems(1, 0, true), 3u) << "items with no state: 10, 12 and 110";
    EXPECT_EQ(fTree.NumItems(77, kBrowserItemAnyState, true), 0u);
    // Selecting all reaches into open containers, so the count matches the recursive six, not the
    // root's two.
    EXPECT_EQ(fTree.SelectAll(kTurnOn), true);
    EXPECT_EQ(fTree.NumSelectedItems(), 6u);
}

TEST(ItemRefTest, HeightIndexAndFlagsLiveInTheItemRecord)
{
    FakeClient client;
    FakeTree tree(client);
    const BrowserItemID one[] = { 5 };
    tree.AddItems(0, 1, one, FakeSorter(client));
    tree.SetSelection(1, one, kDataBrowserItemsAdd);
    TContainer::ListItemRef item = tree.RootContainer()->FindItem(5);
    ASSERT_TRUE(item.Valid());
    // The height is set on a selected item to show that storing it leaves the selected state as it
    // was.
    item.ItemHeight(18);
    EXPECT_EQ(item.ItemHeight(), 18);
    EXPECT_TRUE(item.ItemHasCustomHeight());
    EXPECT_EQ(item.ItemState(), BrowserItemState { kBrowserItemIsSelected });
    // The index is plain stored data: 10 is kept although the container has one item. With false,
    // ChangeIndex subtracts, so 10 - 3 gives 7.
    item.ItemIndex(10);
    item.ChangeIndex(3, false);
    EXPECT_EQ(item.ItemIndex(), 7u);
    EXPECT_FALSE(TContainer::ListItemRef().Valid());
    EXPECT_TRUE(TContainer::ListItemRef().FlaggedForRemoval());
}

TEST(ItemRefTest, AReferenceToNoItemNeitherSelectsNorDisclosesAnything)
{
    FakeClient client;
    FakeTree tree(client);
    const BrowserItemID one[] = { 5 };
    tree.AddItems(0, 1, one, FakeSorter(client));
    // Item 5 could be opened, so if a stale reference reached it by mistake, the disclosure would
    // succeed and show up below.
    client.containers.insert(5);
    client.TakeEvents();
    // Two ways to refer to nothing: a position beyond the container's single item, and a reference
    // with no container at all.
    TContainer::ListItemRef past(tree.RootContainer(), 7);
    TContainer::ListItemRef none;
    for (TContainer::ListItemRef* stale : { &past, &none }) {
        for (const BinaryState change : { kTurnOn, kToggle, kTurnOff }) {
            EXPECT_FALSE(stale->ItemSelected(change, client, true)) << change;
            EXPECT_FALSE(stale->ItemDisclosed(change, client, true)) << change;
        }
    }
    EXPECT_EQ(tree.NumItems(0, kBrowserItemIsSelected, false), 0u);
    EXPECT_EQ(tree.NumItems(0, kBrowserItemIsDisclosed, false), 0u);
    EXPECT_EQ(tree.ItemState(5), 0u);
    EXPECT_TRUE(client.TakeEvents().empty());
}

namespace {

// Cached content that reports its own destruction through a flag, so a test can tell when the
// cache lets go of its last reference.
class FakeContent : public BrowserObj {
public:
    explicit FakeContent(bool& outDestroyed)
        : fDestroyed(outDestroyed)
    {
        // Starts out valid, so that the cache will return it until the container's cache is
        // invalidated.
        MarkCachedDataValidAsOfCurrentTime();
    }
    ~FakeContent() override { fDestroyed = true; }
    Rect& Bounds() override { return fBounds; }
    void Draw(UInt32, const TDeviceRenderer::Context&) override { }
    const TItemData& Data() const override { return fData; }
    const Rect& const_Bounds() const override { return fBounds; }

private:
    // Written to by the destructor, so the bool must live longer than the object.
    bool& fDestroyed;
    Rect fBounds {};
    BrowserSInt32Data fData;
};

} // namespace

TEST(ItemRefTest, CachedContentLastsUntilTheContainerDeclaresItStale)
{
    FakeClient client;
    FakeTree tree(client);
    const BrowserItemID one[] = { 5 };
    tree.AddItems(0, 1, one, FakeSorter(client));
    TContainer::ListItemRef item = tree.RootContainer()->FindItem(5);
    bool destroyed = false;
    // The test never deletes this: the cache holds the only reference and releases it. After the
    // invalidation below, the pointer must not be used again.
    auto* content = new FakeContent(destroyed);
    item.ItemProperty(7, content);
    EXPECT_EQ(item.ItemProperty(7), content);
    // Content is stored per property, so 8 finds nothing although 7 has an entry.
    EXPECT_EQ(item.ItemProperty(8), nullptr);
    EXPECT_EQ(content->RefCount(), 1u) << "the cache holds it";

    tree.RootContainer()->InvalidateCache();
    EXPECT_EQ(item.ItemProperty(7), nullptr);
    EXPECT_TRUE(destroyed) << "a stale object is dropped and released";

    bool removedDestroyed = false;
    item.ItemProperty(7, new FakeContent(removedDestroyed));
    tree.RemoveItems(0, 1, one, FakeSorter(client));
    EXPECT_TRUE(removedDestroyed) << "removing the item releases its cache";

    // Emptying the container releases the cache of each item that has one, among many that have none.
    tree.AddItems(0, 100, nullptr, FakeSorter(client));
    bool emptiedDestroyed = false;
    // The root was empty before the call above, so its null list created IDs 1 to 100, and 40 is
    // sure to exist.
    tree.RootContainer()->FindItem(40).ItemProperty(7, new FakeContent(emptiedDestroyed));
    tree.RemoveItems(0, 0, nullptr, FakeSorter(client));
    EXPECT_TRUE(emptiedDestroyed) << "emptying the container releases the caches";
}

TEST(ContainerDebugTest, TheDumpShowsEveryItemAndAValidContainerNoFault)
{
    FakeClient client;
    FakeTree tree(client);
    // 0x2A is above 7, so sorting would show 7 first. The dump is expected to put 2a in row 0, so
    // it follows the order of adding, and it prints IDs in hexadecimal.
    const BrowserItemID items[] = { 0x2A, 7 };
    tree.AddItems(0, 2, items, FakeSorter(client));
    testing::internal::CaptureStdout();
    TContainer::DebugDump(tree.RootContainer(), nullptr);
    const std::string dump = testing::internal::GetCapturedStdout();
    EXPECT_NE(dump.find("contains 2 items"), std::string::npos);
    EXPECT_NE(dump.find("0\t2a\t"), std::string::npos) << dump;
    EXPECT_NE(dump.find("1\t7\t"), std::string::npos) << dump;

    // Output can be captured only once at a time, so the first capture had to be fetched before
    // this one starts.
    testing::internal::CaptureStdout();
    TContainer::DebugValidate(tree.RootContainer(), "check\n", nullptr);
    const std::string validation = testing::internal::GetCapturedStdout();
    EXPECT_EQ(validation.find("\t\t"), std::string::npos) << validation;
    EXPECT_NE(validation.find("with 2 items\n... done"), std::string::npos) << validation;
}

TEST_F(ContainerTest, TheSelectedCountFollowsEveryOpenContainer)
{
    Add(0, { 1, 2 });
    const BrowserItemID two[] = { 2 };
    fTree.SetSelection(1, two, kDataBrowserItemsAdd);
    Open(1, { 10, 11 });
    const BrowserItemID children[] = { 10, 11 };
    // Now 2 in the root and 10 and 11 in container 1 are selected. Removing 1, which is not
    // selected itself, takes two of the three away, and the last toggle clears item 2.
    fTree.SetSelection(2, children, kDataBrowserItemsAdd);
    EXPECT_EQ(fTree.NumSelectedItems(), 3u);
    const BrowserItemID one[] = { 1 };
    fTree.RemoveItems(0, 1, one, FakeSorter(fClient));
    EXPECT_EQ(fTree.NumSelectedItems(), 1u) << "closing a container deselects its items";
    fTree.SetSelection(1, two, kDataBrowserItemsToggle);
    EXPECT_EQ(fTree.NumSelectedItems(), 0u);
}
