// The data browser's public records on this build, and the preparation of its procedure records.

#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {

// A pointer in a record takes a pointer's room, so the records that carry one grow past their packed size.
static_assert(offsetof(AddRemoveItemsRec, p.arg3) % alignof(void*) == 0);
static_assert(sizeof(AddRemoveItemsRec) == 2 * sizeof(UInt32) + sizeof(void*) + sizeof(UInt32) + 4);
static_assert(sizeof(UpdateItemsRec) == 2 * sizeof(UInt32) + sizeof(void*) + 3 * sizeof(UInt32) + 4);
static_assert(sizeof(ForEachItemRec) == 2 * sizeof(UInt32) + 2 * sizeof(void*) + sizeof(void*));
static_assert(sizeof(GetSelectionAnchorRec) == 2 * sizeof(void*));
static_assert(sizeof(BooleanPairRec) == 2 * sizeof(void*));
static_assert(sizeof(SetViewStyleRec) == 2 * sizeof(void*));
static_assert(sizeof(RevealItemsRec) == 12);
static_assert(sizeof(SortContainerRec) == 8);
static_assert(sizeof(MoveSelectionAnchorRec) == 8);
static_assert(sizeof(UPoint32) == 8 && offsetof(UPoint32, v) == 0 && offsetof(UPoint32, h) == 4);

// The procedure records: a version word, then one pointer for each procedure.
static_assert(sizeof(DataBrowserCallbacks) == sizeof(void*) + 10 * sizeof(void*));
static_assert(sizeof(DataBrowserCustomCallbacks) == sizeof(void*) + 7 * sizeof(void*));
static_assert(offsetof(DataBrowserAccessibilityItemInfo, u.v1.columnIndex) == 4 + 5 * sizeof(UInt32));

// An earlier column description is told by its two reserved words. On this build the first falls on the
// current description's initial sort order, which a real order never makes -1.
static_assert(offsetof(DataBrowserListViewColumnDescObsolete, headerBtnDesc.reserved1)
    == offsetof(DataBrowserListViewColumnDesc, headerBtnDesc.initialOrder));
static_assert(offsetof(DataBrowserListViewColumnDescObsolete, headerBtnDesc.reserved2)
    < offsetof(DataBrowserListViewColumnDesc, headerBtnDesc.btnContentInfo));
static_assert(offsetof(DataBrowserListViewColumnDesc, headerBtnDesc.titleString) % alignof(void*) == 0);

static_assert(
    kDataBrowserListView == 'lstv' && kDataBrowserColumnView == 'clmv' && kDataBrowserNoView == '?' * 0x01010101);
static_assert(kBrowserItemIsSelected == 1 && kBrowserItemAnyState == 0xFFFFFFFF);
static_assert(kDataBrowserScrollPositionTag == 36 && kDataBrowserSortPropertyChangedMsg == 1016);

void AnyNotification(ControlRef, DataBrowserItemID, DataBrowserItemNotification, void*) { }

TEST(DataBrowserCallbacks, InitClearsEveryProcedureOfTheCurrentVersion)
{
    DataBrowserCallbacks callbacks {};
    std::memset(&callbacks.u, 0xA5, sizeof callbacks.u);
    EXPECT_EQ(InitDataBrowserCallbacks(&callbacks), noErr);
    EXPECT_EQ(callbacks.u.v1.itemDataCallback, nullptr);
    EXPECT_EQ(callbacks.u.v1.selectContextualMenuCallback, nullptr);

    DataBrowserCustomCallbacks custom {};
    std::memset(&custom.u, 0xA5, sizeof custom.u);
    EXPECT_EQ(InitDataBrowserCustomCallbacks(&custom), noErr);
    EXPECT_EQ(custom.u.v1.drawItemCallback, nullptr);
    EXPECT_EQ(custom.u.v1.receiveDragCallback, nullptr);
}

TEST(DataBrowserCallbacks, InitRefusesAnotherVersionOrNoRecord)
{
    DataBrowserCallbacks callbacks {};
    callbacks.version = 1;
    callbacks.u.v1.itemNotificationCallback = &AnyNotification;
    EXPECT_EQ(InitDataBrowserCallbacks(&callbacks), paramErr);
    EXPECT_NE(callbacks.u.v1.itemNotificationCallback, nullptr);

    DataBrowserCustomCallbacks custom {};
    custom.version = 1;
    EXPECT_EQ(InitDataBrowserCustomCallbacks(&custom), paramErr);
    EXPECT_EQ(InitDataBrowserCallbacks(nullptr), paramErr);
    EXPECT_EQ(InitDataBrowserCustomCallbacks(nullptr), paramErr);
}

TEST(DataBrowserItems, AddingNoItemsSucceedsWithoutAControl)
{
    EXPECT_EQ(AddDataBrowserItems(nullptr, kDataBrowserRootContainer, 0, nullptr, kDataBrowserNoProperty), noErr);
}

}
