// The server's ordering groups, which mirror layer-together pairs of windows.
#include "OrderFixture.h"

#include "Windows/Source/Groups/WindowGroupData.h"
#include "Windows/Source/Groups/WindowGroupsInternal.h"

#include <algorithm>

namespace {

using ServerGroupsTest = OrderFixture;

// A layer-together pair is mirrored on the server with its back window as the parent, and only while both show; a
// third window, or a hidden one, leaves the server without an ordering group.
TEST_F(ServerGroupsTest, OnlyAShownLayerTogetherPairIsAServerOrderingGroupLedByItsBackWindow)
{
    Open("ABC");
    const WindowGroupRef group = MakeGroup(kWindowGroupAttrLayerTogether);
    WindowGroupData* const data = GetGroupData(group);
    const auto backOfPair = [this] {
        const std::string order = Order();
        return order.find('A') > order.find('B') ? 'A' : 'B';
    };
    Join(group, "AB");
    const char back = backOfPair();
    const char front = back == 'A' ? 'B' : 'A';
    EXPECT_EQ(data->fDwOrderingParent, Window(back)) << Order();
    EXPECT_EQ(data->fOrderingGroupContents, std::vector { Window(front) });

    HideWindow(Window(front));
    RebuildDwOrderingGroup(data);
    EXPECT_EQ(data->fDwOrderingParent, nullptr) << "a hidden window";
    EXPECT_TRUE(data->fOrderingGroupContents.empty());
    ShowWindow(Window(front));
    RebuildDwOrderingGroup(data);
    EXPECT_EQ(data->fDwOrderingParent, Window(backOfPair())) << Order();

    Join(group, "C");
    EXPECT_EQ(data->fDwOrderingParent, nullptr) << "three windows";
}

// Nested move-together groups are one server movement group, kept in the outermost of them; a child group that does
// not move together keeps its windows out of it.
TEST_F(ServerGroupsTest, NestedMoveTogetherGroupsAreOneMovementGroupThatLeavesOutAChildThatDoesNotMoveTogether)
{
    Open("ABC");
    const WindowGroupRef outer = MakeGroup(kWindowGroupAttrMoveTogether);
    const WindowGroupRef inner = MakeGroup(kWindowGroupAttrMoveTogether, outer);
    const WindowGroupRef apart = MakeGroup(0, outer);
    Join(outer, "A");
    Join(inner, "B");
    Join(apart, "C");
    const WindowGroupData* const data = GetGroupData(outer);
    EXPECT_EQ(data->fMovementGroupContents, (std::vector { Window('A'), Window('B') }));
    EXPECT_EQ(GetWindowGroupMovementParent(outer), Window('A')) << "the first that can be dragged";
    EXPECT_EQ(GetWindowGroupMovementParent(inner), nullptr) << "kept in the outermost group";

    SetWindowGroup(Window('B'), Documents());
    EXPECT_EQ(std::ranges::count(data->fMovementGroupContents, Window('B')), 0);
    EXPECT_FALSE(GetWindowData(Window('A'))->IsAsyncDragProhibited()) << "the one window left may be dragged alone";
}

}
