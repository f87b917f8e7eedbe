// Window groups: their tree, their levels, and what their attributes make their windows do.
#include "OrderFixture.h"

#include "Support/FreshProcess.h"
#include "Support/ReportLog.h"
#include "Support/ScopeGuard.h"
#include "Windows/Source/Groups/WindowGroupsInternal.h"
#include "Windows/Source/WindowActivation.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WindowList.h"

#include <Plexa/Private/WindowsPrivate.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>

namespace {

// Each test builds a few groups and one-letter windows through the fixture, changes them, and
// reads the outcome back as a string of letters from front to back, as a level, or as a group's
// contents. MakeGroup puts a new group in front of its siblings, so the group wanted behind is
// made first. Some tests go past the library and ask the window server for its bounds, or catch
// reports and printed dumps. The tiers outlive a single test, so what is changed on them has to be
// put back.
class WindowGroupTest : public OrderFixture {
protected:
    /// Where one window's left edge lies after the window server, on its own, moves another to a new left edge.
    float LeftAfterServerMoves(char inMoved, char inWatched, float inLeft) const
    {
        const DwPoint where { inLeft, 200 };
        // Only the server is asked to move the window, so the bounds read next show what the
        // server's own movement group does, without the library repositioning anything.
        DwSMoveWindowWithGroup(GetDwSConnectionID(), ServerWindow(inMoved), &where);
        DwRect bounds {};
        DwSGetWindowBounds(GetDwSConnectionID(), ServerWindow(inWatched), &bounds);
        return bounds.origin.x;
    }
};

constexpr UInt32 kNoGroupOptions = 0; ///< Direct child groups.
// Windows instead of groups, taken from the group itself and from the groups at every depth
// beneath it.
constexpr UInt32 kAllWindowsBelow = kWindowGroupContentsReturnWindows | kWindowGroupContentsRecurse;

// EXPECT is used because the ASSERT macros cannot stand in a function that returns a value. A
// failing call marks the test as failed, but the caller still gets a level and goes on.
SInt32 LevelOf(WindowGroupRef inGroup)
{
    SInt32 level = 0;
    EXPECT_EQ(GetWindowGroupLevel(inGroup, &level), noErr);
    return level;
}

TEST_F(WindowGroupTest, TreeRefusesLoopsAndListsDepthFirst)
{
    // Declarators are initialized from left to right, so second is made before first and ends up
    // behind it. The tree under the document tier is then first, with inner inside it, followed by
    // second.
    const WindowGroupRef second = MakeGroup(0), first = MakeGroup(0), inner = MakeGroup(0, first);
    // A group cannot be its own parent, nor go under its own descendant. A nested group takes no
    // level, and inner cannot go behind second because the two have different parents.
    EXPECT_EQ(SetWindowGroupParent(first, first), paramErr);
    EXPECT_EQ(SetWindowGroupParent(first, inner), paramErr);
    EXPECT_EQ(SetWindowGroupLevel(inner, 1), paramErr);
    EXPECT_EQ(SendWindowGroupBehind(inner, second), paramErr);
    EXPECT_EQ(RetainWindowGroup(nullptr), windowGroupInvalidErr);
    // An empty set of attributes holds for any real group, so false for null shows that the group
    // itself is tested first.
    EXPECT_TRUE(TestWindowGroupAttributes(inner, 0));
    EXPECT_FALSE(TestWindowGroupAttributes(nullptr, 0));

    // There is room for five although three groups are expected, so a surplus group would be
    // listed and fail the comparison.
    std::vector<void*> items(5);
    ItemCount count = 0;
    GetWindowGroupContents(Documents(), kWindowGroupContentsRecurse, items.size(), &count, items.data());
    items.resize(count);
    EXPECT_EQ(items, (std::vector<void*> { first, inner, second }));

    const WindowGroupRef root = GetWindowGroupOfClass(kAllWindowClasses);
    // Indexes start at 1 with the root and run through the tree depth first, so a child comes
    // directly after its parent. 0 stands for no index, as for a null group or for a nested group
    // when the count does not recurse.
    EXPECT_EQ(GetWindowGroupIndex(root), 1u);
    EXPECT_EQ(GetWindowGroupIndex(inner), GetWindowGroupIndex(first) + 1);
    EXPECT_EQ(GetWindowGroupIndex(second), GetWindowGroupIndex(inner) + 1);
    EXPECT_EQ(GetWindowGroupIndex(nullptr), 0u);
    EXPECT_EQ(GetWindowGroupIndexWithOptions(inner, false), 0u);
    EXPECT_EQ(GetBaseWindowGroup(inner), Documents());

    // Without recursion only the tiers and other children of the root count, after the root's own 1.
    UInt32 tiersInFront = 0;
    // Passing false steps to the sibling in front, so the loop counts the tiers between the
    // document tier and the front of the root's children.
    for (WindowGroupRef group = Documents(); (group = GetWindowGroupSibling(group, false)) != nullptr;)
        ++tiersInFront;
    // The 2 is the root's own place plus the document tier's. With three siblings in front, for
    // example, the index is 3 + 2 = 5.
    EXPECT_EQ(GetWindowGroupIndexWithOptions(Documents(), false), tiersInFront + 2);
}

TEST_F(WindowGroupTest, ContainmentNamesTheChildOnTheWayAndReportsMissingOrEqualGroups)
{
    const WindowGroupRef outer = MakeGroup(0), middle = MakeGroup(0, outer), inner = MakeGroup(0, middle);
    WindowGroupRef topmost = nullptr;
    EXPECT_TRUE(IsGroupContainedInGroup(inner, outer, &topmost));
    // The climb from inner passes middle before it reaches outer, and the last group below the
    // destination is the one handed back.
    EXPECT_EQ(topmost, middle);
    // Nothing above outer is inner, so the climb runs out at the root, and the output is set even
    // though the answer is false.
    EXPECT_FALSE(IsGroupContainedInGroup(outer, inner, &topmost));
    EXPECT_EQ(topmost, GetWindowGroupOfClass(kAllWindowClasses)) << "the top of the climb";

    const struct {
        WindowGroupRef group, someGroup;
        const char* report;
    } cases[] = {
        { nullptr, outer, "Plexa: inGroup != NULL" },
        { inner, nullptr, "Plexa: inSomeGroup != NULL" },
        { inner, inner, "Plexa: inGroup != inSomeGroup" },
    };
    // All three rows are reported, but only the last has two equal groups. Comparing the two
    // fields therefore gives the expected answer too: false for a null on either side, true for a
    // group against itself.
    for (const auto& c : cases) {
        // A log for each row keeps the count at one report, whatever the rows before it caused.
        const ReportLog log;
        EXPECT_EQ(IsGroupContainedInGroup(c.group, c.someGroup, nullptr), c.group == c.someGroup) << c.report;
        ASSERT_EQ(log.Reports().size(), 1u) << c.report;
        EXPECT_EQ(log.Reports()[0].text, c.report);
    }
}

TEST_F(WindowGroupTest, ReleaseSparesTheTiersAndKeepsTheOrderOfChildren)
{
    // A release by a client does not count against the tiers or the root: the document tier still
    // has its single reference afterwards.
    ReleaseWindowGroup(Documents());
    ReleaseWindowGroup(GetWindowGroupOfClass(kAllWindowClasses));
    EXPECT_EQ(GetWindowGroupRetainCount(Documents()), 1u);

    // Inside outer, first stands in front of second because it was made later. When outer goes,
    // both children move up to the document tier, and first must still have second directly behind
    // it.
    const WindowGroupRef outer = MakeGroup(0), second = MakeGroup(0, outer), first = MakeGroup(0, outer);
    Release(outer);
    EXPECT_EQ(GetWindowGroupParent(first), Documents());
    EXPECT_EQ(GetWindowGroupSibling(first, true), second);
}

TEST_F(WindowGroupTest, GroupIsPromotedToTheTierBehindIt)
{
    const WindowGroupRef floating = GetWindowGroupOfClass(kFloatingWindowClass), documents = Documents();
    // A null parent puts the group beside the tiers, directly under the root, where it can have a
    // level of its own.
    const WindowGroupRef group = MakeGroup(0, nullptr);
    // The target is the tier just in front of the floating one, so the group lands between the
    // two, with the floating tier directly behind it. Having no level of its own, it takes that
    // tier's.
    SendWindowGroupBehind(group, GetWindowGroupSibling(floating, false));
    EXPECT_EQ(LevelOf(group), DwWindowLevelForKey(kDwFloatingWindowLevelKey));

    // The floating tier belongs to the whole process: its level is put back below.
    SInt32 floatingLevel = 0;
    GetWindowGroupLevelOfType(floating, kWindowGroupLevelActive, &floatingLevel);
    SetWindowGroupLevelOfType(floating, kWindowGroupLevelActive, 7);
    // The promoted level follows the tier: a change to the floating level reaches the group
    // without any call on the group itself.
    EXPECT_EQ(LevelOf(group), 7);
    SendWindowGroupBehind(group, documents);
    EXPECT_EQ(LevelOf(group), DwWindowLevelForKey(kDwNormalWindowLevelKey));

    // A level set explicitly ends the promotion. Even after the group goes to the front of all its
    // siblings it stays at -5 and does not take the level of what is now behind it.
    SetWindowGroupLevel(group, -5);
    SendWindowGroupBehind(group, kFirstWindowGroup);
    EXPECT_EQ(LevelOf(group), -5);
    SetWindowGroupLevelOfType(floating, kWindowGroupLevelActive, floatingLevel);
}

TEST_F(WindowGroupTest, OnlyTheLibraryMarksAGroupCollapsedAndOnlyATopLevelGroupTakesALevelOfAKnownType)
{
    const WindowGroupRef group = MakeGroup(0, nullptr);
    const WindowGroupRef nested = MakeGroup(0, group);
    // The public call succeeds and sets the hiding attribute, but drops the collapsed bit without
    // an error. A caller cannot tell from the result that a part of its request was ignored.
    ASSERT_EQ(ChangeWindowGroupAttributes(group, kWindowGroupAttrCollapsed | kWindowGroupAttrHideOnCollapse, 0), noErr);
    EXPECT_FALSE(TestWindowGroupAttributes(group, kWindowGroupAttrCollapsed));
    // Only the system variant can set the collapsed bit, and the public call that follows cannot
    // clear it either, though it again returns noErr.
    ASSERT_EQ(ChangeWindowGroupSystemAttributes(group, kWindowGroupAttrCollapsed, 0), noErr);
    ASSERT_EQ(ChangeWindowGroupAttributes(group, 0, kWindowGroupAttrCollapsed), noErr);
    EXPECT_TRUE(TestWindowGroupAttributes(group, kWindowGroupAttrCollapsed | kWindowGroupAttrHideOnCollapse));
    WindowGroupAttributes attributes = 0;
    // The two readers differ: TestWindowGroupAttributes sees the collapsed bit, while
    // GetWindowGroupAttributes leaves it out and reports only the attribute that a client set.
    EXPECT_EQ(GetWindowGroupAttributes(group, &attributes), noErr);
    EXPECT_EQ(attributes, kWindowGroupAttrHideOnCollapse);
    ChangeWindowGroupSystemAttributes(group, 0, kWindowGroupAttrCollapsed);

    // The rows cover a nested group with a valid type, and a top-level group with the types 0 and
    // one past the promoted level. The nesting and the type are reported under different labels.
    const struct {
        WindowGroupRef group;
        UInt32 type;
        const char* label;
    } refusals[] = {
        { nested, kWindowGroupLevelActive, "exception_SetWindowGroupLevelOfType_NestedGroupsCannotHaveLevels" },
        { group, 0, "exception_SetWindowGroupLevelOfType_InvalidType" },
        { group, kWindowGroupLevelPromoted + 1, "exception_SetWindowGroupLevelOfType_InvalidType" },
    };
    for (const auto& refusal : refusals) {
        // The last two rows share a label, so each row needs a fresh log; otherwise the report of
        // the second row could satisfy the third.
        const ReportLog log;
        EXPECT_EQ(SetWindowGroupLevelOfType(refusal.group, refusal.type, 3), paramErr) << refusal.label;
        EXPECT_TRUE(log.HasLabel(refusal.label)) << refusal.label;
    }
    SInt32 level = 0;
    const ReportLog log;
    EXPECT_EQ(GetWindowGroupLevelOfType(group, kWindowGroupLevelPromoted + 1, &level), paramErr);
    EXPECT_TRUE(log.HasLabel("exception_GetWindowGroupLevelOfType_InvalidType"));
}

TEST_F(WindowGroupTest, TiersDropToTheNormalLevelInTheBackground)
{
    Open("A");
    Open("m", kMovableModalWindowClass);
    fDesk.SwitchAway().Run();
    // In the background the modal window drops to the same level as a document. It still stands in
    // front of A, so the order in the list does not depend on the levels being different.
    EXPECT_EQ(_GetWindowLevel(Window('m')), DwWindowLevelForKey(kDwNormalWindowLevelKey));
    EXPECT_EQ(Order(), "mA");
    fDesk.SwitchBack().Run();
    EXPECT_EQ(_GetWindowLevel(Window('m')), DwWindowLevelForKey(kDwModalPanelWindowLevelKey));
}

TEST_F(WindowGroupTest, ReleasedGroupHandsItsWindowsOn)
{
    Open("ABC");
    Open("f", kFloatingWindowClass);
    // top is made beside the tiers and in front of them, so C, once inside it, passes even the
    // floater: fABC becomes CfAB.
    const WindowGroupRef top = MakeGroup(0, nullptr), inner = MakeGroup(0, top);
    Join(inner, "C");
    EXPECT_EQ(Order(), "CfAB");
    // inner holds C, and the document tier is not among its ancestors, so the move is refused.
    EXPECT_EQ(SetWindowGroupParent(inner, Documents()), paramErr);

    // The windows of a released group go to its parent. For top the parent is the root, and there
    // C goes to the document tier instead, entering at its front and behind the floater, which
    // gives fCAB.
    Release(inner);
    EXPECT_EQ(GetWindowGroup(Window('C')), top);
    Release(top);
    EXPECT_EQ(GetWindowGroup(Window('C')), Documents());
    EXPECT_EQ(Order(), "fCAB");
}

// A window that joins a common group twice, as it does for a sheet on a sheet, goes back to its own group only at
// the second leaving; the common group that is then empty is released.
TEST_F(WindowGroupTest, AWindowLeavesACommonGroupAsOftenAsItEnteredIt)
{
    Open("A");
    WindowGroupRef common = nullptr;
    ASSERT_EQ(CreateWindowGroup(0, &common), noErr);
    ASSERT_EQ(SetWindowGroupParent(common, Documents()), noErr);
    // The extra reference brings the count to 2 and belongs to the test. It keeps the group alive,
    // and its count readable, after the library has released its own reference.
    RetainWindowGroup(common);

    // The first entry is recorded before the window changes groups, while the document tier is
    // still its group. The second is recorded when the window is already in common, as for a sheet
    // on a sheet.
    EXPECT_EQ(_SetParentGroupProperty(Window('A')), noErr);
    ASSERT_EQ(SetWindowGroup(Window('A'), common), noErr);
    EXPECT_EQ(_SetParentGroupProperty(Window('A')), noErr);

    // The first leaving only undoes the second entry: the window stays in common and the count
    // stays at 2. The next one sends the window home and releases the emptied group, which takes
    // the count from 2 to 1.
    EXPECT_EQ(_ReduceWindowGroup(Window('A')), noErr);
    EXPECT_EQ(GetWindowGroup(Window('A')), common);
    EXPECT_EQ(GetWindowGroupRetainCount(common), 2u);
    EXPECT_EQ(_ReduceWindowGroup(Window('A')), noErr);
    EXPECT_EQ(GetWindowGroup(Window('A')), Documents());
    EXPECT_EQ(GetWindowGroupRetainCount(common), 1u);
    ReleaseWindowGroup(common);
    // An address that belongs to no window is answered with an error code, not treated as a
    // window.
    EXPECT_EQ(_ReduceWindowGroup(reinterpret_cast<WindowRef>(&fDesk)), errInvalidWindowRef);
}

// The group that contains a window is the topmost of the unbroken chain of groups with the attributes, or the group
// of the given name at which the chain ends.
TEST_F(WindowGroupTest, AContainingGroupIsTheTopOfAChainWithTheAttributesOrTheNamedGroupThatEndsIt)
{
    // From A upward the chain is inner with both attributes, outer with the moving attribute only,
    // then named with neither. Each attribute thus ends its chain at a different group.
    const WindowGroupRef named = MakeGroup(0);
    const WindowGroupRef outer = MakeGroup(kWindowGroupAttrMoveTogether, named);
    const WindowGroupRef inner = MakeGroup(kWindowGroupAttrMoveTogether | kWindowGroupAttrLayerTogether, outer);
    ASSERT_EQ(SetWindowGroupName(named, KYSTR("Common")), noErr);
    ASSERT_EQ(SetWindowGroupName(outer, KYSTR("Outer")), noErr);
    Open("A");
    Join(inner, "A");

    // For the moving attribute the chain ends at named, so only the name Common reaches past
    // outer, and an unmatched name changes nothing. For the layering attribute it ends one step
    // earlier, at outer, which the name Outer then selects in place of inner. If inner itself does
    // not qualify, or no attribute is asked for, there is no chain and the result is null.
    const struct {
        KyStringRef name;
        WindowGroupAttributes attributes;
        WindowGroupRef found;
    } cases[] = {
        { nullptr, kWindowGroupAttrMoveTogether, outer },
        { KYSTR("Common"), kWindowGroupAttrMoveTogether, named },
        { KYSTR("Outer"), kWindowGroupAttrMoveTogether, outer },
        { KYSTR("Elsewhere"), kWindowGroupAttrMoveTogether, outer },
        { nullptr, kWindowGroupAttrLayerTogether, inner },
        { KYSTR("Outer"), kWindowGroupAttrLayerTogether, outer },
        { nullptr, kWindowGroupAttrHideOnCollapse, nullptr },
        { nullptr, 0, nullptr },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(_FindContainingWindowGroup(Window('A'), c.name, c.attributes), c.found)
            << "attributes " << c.attributes << (c.name != nullptr ? " with a name" : "");
    }
    EXPECT_EQ(_FindContainingWindowGroup(nullptr, nullptr, kWindowGroupAttrMoveTogether), nullptr);
}

TEST_F(WindowGroupTest, AGroupIsSentBehindOnlyASiblingOfTheSameOwnerAndStaysBehindTheOneItFollows)
{
    Open("A");
    const WindowGroupRef back = MakeGroup(0), front = MakeGroup(0);
    ASSERT_EQ(GetWindowGroupSibling(back, false), front);
    // back already stands behind front, so the call succeeds and leaves the order alone.
    EXPECT_EQ(SendWindowGroupBehind(back, front), noErr);
    EXPECT_EQ(GetWindowGroupSibling(back, false), front);

    ASSERT_EQ(SetWindowGroupOwner(front, Window('A')), noErr);
    // Once front has an owner and back has none, they no longer count as siblings that can be
    // ordered against each other. A null target fails with a different code, and neither failure
    // moves anything.
    EXPECT_EQ(SendWindowGroupBehind(back, front), paramErr);
    EXPECT_EQ(SendWindowGroupBehind(back, nullptr), windowGroupInvalidErr);
    EXPECT_EQ(GetWindowGroupSibling(back, false), front);
    SetWindowGroupOwner(front, nullptr);
}

TEST_F(WindowGroupTest, AGroupWithWindowsMovesOnlyUpToAnAncestorAndOnlyAnEmptyGroupTakesAnOwner)
{
    Open("ABCD");
    // Two separate branches stand under the document tier: outer, middle, inner with window A, and
    // unrelated, holder, nested with window B.
    const WindowGroupRef outer = MakeGroup(0), middle = MakeGroup(0, outer), inner = MakeGroup(0, middle);
    const WindowGroupRef unrelated = MakeGroup(0), holder = MakeGroup(0, unrelated), nested = MakeGroup(0, holder);
    Join(inner, "A");
    Join(nested, "B");

    // A group with windows cannot change branches, since unrelated is no ancestor of inner. holder
    // may not move up either, although the document tier is its ancestor, because B sits in nested
    // and not in holder itself.
    EXPECT_EQ(SetWindowGroupParent(inner, unrelated), paramErr);
    EXPECT_EQ(GetWindowGroupParent(inner), middle);
    EXPECT_EQ(SetWindowGroupParent(holder, Documents()), paramErr) << "its window is in a subgroup";
    EXPECT_EQ(GetWindowGroupParent(holder), unrelated);
    // outer is an ancestor of inner, so this move is allowed, and A stays in inner. Depth first
    // the order was outer, middle, inner and is the same afterwards; only the depth of inner has
    // changed.
    ASSERT_EQ(SetWindowGroupParent(inner, outer), noErr);
    EXPECT_EQ(GetWindowGroupParent(inner), outer);
    EXPECT_EQ(GetWindowGroup(Window('A')), inner);
    EXPECT_EQ(GetWindowGroupIndex(inner), GetWindowGroupIndex(middle) + 1) << "it keeps its place in the tree";

    const WindowGroupRef owned = MakeGroup(0);
    // owned is empty and shares the document tier with C, so it meets both conditions for taking C
    // as its owner. Each of the two refusals below breaks one of them.
    ASSERT_EQ(SetWindowGroupOwner(owned, Window('C')), noErr);
    const WindowGroupRef occupied = MakeGroup(0);
    Join(occupied, "D");
    EXPECT_EQ(SetWindowGroupOwner(occupied, Window('C')), paramErr) << "it holds a window";
    EXPECT_EQ(SetWindowGroupOwner(MakeGroup(0, outer), Window('C')), paramErr) << "its parent is not the owner's group";
    // A refused owner must not disturb the present one, so C is still the owner afterwards.
    EXPECT_EQ(SetWindowGroupOwner(owned, reinterpret_cast<WindowRef>(1)), errInvalidWindowRef);
    EXPECT_EQ(GetWindowGroupOwner(owned), Window('C'));
    EXPECT_EQ(SetWindowGroupOwner(owned, nullptr), noErr);
    EXPECT_EQ(GetWindowGroupOwner(owned), nullptr);

    EXPECT_EQ(SetWindowGroupName(owned, nullptr), paramErr);
    // The variable starts out with a name in it, so finding null afterwards proves that the call
    // wrote it. A group without a name is no error here.
    KyStringRef name = KYSTR("left alone");
    EXPECT_EQ(CopyWindowGroupName(owned, &name), noErr);
    EXPECT_EQ(name, nullptr);
}

TEST_F(WindowGroupTest, LayerTogetherWindowsMoveAsABlock)
{
    Open("ABCD");
    // D is pulled up to B, because the windows of such a group have to be adjacent: ABCD becomes
    // ABDC.
    Join(MakeGroup(kWindowGroupAttrLayerTogether), "BD");
    EXPECT_EQ(Order(), "ABDC");
    // Moving one member moves the whole block, and the order within it holds: D is brought to the
    // front, yet B still comes first.
    BringToFront(Window('D'));
    EXPECT_EQ(Order(), "BDAC");
    // B would have to go behind a member of its own block, which changes nothing.
    SendBehind(Window('B'), Window('D'));
    EXPECT_EQ(Order(), "BDAC");
    // A target outside the block carries both members along, so D ends up behind C with B still in
    // front of it.
    SendBehind(Window('D'), Window('C'));
    EXPECT_EQ(Order(), "ACBD");
}

TEST_F(WindowGroupTest, LayerTogetherBlockKeepsToItsPlaceAmongSiblings)
{
    Open("ABCD");
    // block is made later and starts in front of other, so the groups first have to be swapped to
    // put C ahead of A and B.
    const WindowGroupRef other = MakeGroup(0), block = MakeGroup(kWindowGroupAttrLayerTogether);
    Join(other, "C");
    Join(block, "AB");
    SendWindowGroupBehind(block, other);
    EXPECT_EQ(Order(), "CABD");

    // The document tier's own window D may stand anywhere; the block may not pass C's group.
    BringToFront(Window('A'));
    // Neither selecting a member nor sending it to the front of its class takes the block past C,
    // since the order of sibling groups outranks moves of single windows.
    SelectWindow(Window('B'));
    SendBehind(Window('A'), kFirstWindowOfClass);
    EXPECT_EQ(Order(), "CABD");
    SendBehind(Window('D'), kFirstWindowOfClass);
    EXPECT_EQ(Order(), "DCAB");
    // Going directly behind D would put the block between D and C, and so in front of the group of
    // C. The order therefore stays DCAB.
    SendBehind(Window('B'), Window('D'));
    EXPECT_EQ(Order(), "DCAB");
    // D goes last first, giving CABD, and then the block can pass D, which belongs to the tier
    // itself. The result is CDAB.
    SendBehind(Window('D'), kLastWindowOfClass);
    SendBehind(Window('A'), kLastWindowOfClass);
    EXPECT_EQ(Order(), "CDAB");

    // The tree and the list still agree.
    WindowRef first = nullptr;
    // Indexes start at 1, and the recursion is needed because C belongs to a child group and not
    // to the tier directly.
    EXPECT_EQ(GetIndexedWindow(Documents(), 1, kWindowGroupContentsRecurse, &first), noErr);
    EXPECT_EQ(first, Window('C'));
    // Reordering the group itself is what takes the block past C, where moving its windows could
    // not.
    SendWindowGroupBehind(block, kFirstWindowGroup);
    EXPECT_EQ(Order(), "ABCD");
}

TEST_F(WindowGroupTest, OwnedGroupsStayDirectlyInFrontOfTheirOwner)
{
    Open("xyABO");
    const WindowGroupRef second = MakeGroup(0), first = MakeGroup(0);
    for (const WindowGroupRef group : { first, second })
        ASSERT_EQ(SetWindowGroupOwner(group, Window('O')), noErr);
    Join(second, "x");
    Join(first, "y");
    // x and y started at the front, but joining groups owned by O pulls them back to stand
    // directly before it. y comes first because its group was made later.
    EXPECT_EQ(Order(), "AByxO");
    // An owner cannot join a group that it owns, and a group that already holds a window cannot
    // change its owner.
    EXPECT_EQ(SetWindowGroup(Window('O'), first), paramErr);
    EXPECT_EQ(SetWindowGroupOwner(first, Window('A')), paramErr);

    // The front is relative to the other groups of the same owner: second passes first, so x
    // passes y, but neither passes A or B.
    SendWindowGroupBehind(second, kFirstWindowGroup);
    EXPECT_EQ(Order(), "ABxyO");
    // Moving the owner takes its owned windows along, still in front of it: ABxyO becomes xyOAB.
    BringToFront(Window('O'));
    EXPECT_EQ(Order(), "xyOAB");
}

// A floater is active at the front of its tier: the windows of the groups that it owns stand in front of it without
// counting against it, and a floater behind it is not at the front.
TEST_F(WindowGroupTest, AFloaterIsAtTheFrontOfItsTierWithTheWindowsThatItOwnsInFrontOfIt)
{
    Open("fg", kFloatingWindowClass);
    const WindowGroupRef owned = MakeGroup(0, GetWindowGroupOfClass(kFloatingWindowClass));
    ASSERT_EQ(SetWindowGroupOwner(owned, Window('f')), noErr);
    Open("x", kFloatingWindowClass);
    // x opens as an ordinary floater and only then joins the owned group. From here on it stands
    // in front of f without taking the front place of the tier from it.
    Join(owned, "x");
    ASSERT_EQ(Order(), "xfg");
    EXPECT_TRUE(IsWindowActive(Window('f')));
    EXPECT_FALSE(IsWindowActive(Window('g')));
}

TEST_F(WindowGroupTest, AnOwnerListsTheGroupsThatItOwnsAsManyAsAreAskedFor)
{
    Open("O");
    const WindowGroupRef first = MakeGroup(0), second = MakeGroup(0);
    for (const WindowGroupRef group : { first, second })
        ASSERT_EQ(SetWindowGroupOwner(group, Window('O')), noErr);
    EXPECT_EQ(CountWindowOwnedGroups(Window('O')), 2u);

    WindowGroupRef groups[2] {};
    ItemCount count = 0;
    // With a maximum of 0 the array is left alone and the count still tells the total, so a caller
    // can size its array from a first call.
    EXPECT_EQ(GetWindowOwnedGroups(Window('O'), 0, &count, groups), noErr);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(groups[0], nullptr) << "a maximum of 0 gives only the count";
    // With room for one, either group may come back, so no order is assumed. The second slot must
    // stay null, since the maximum bounds what is written.
    EXPECT_EQ(GetWindowOwnedGroups(Window('O'), 1, nullptr, groups), noErr);
    EXPECT_TRUE(groups[0] == first || groups[0] == second);
    EXPECT_EQ(groups[1], nullptr);
    EXPECT_EQ(GetWindowOwnedGroups(Window('O'), 2, nullptr, groups), noErr);
    // Both groups have to be there, but their order is not part of what is tested, so they are
    // compared as sets.
    EXPECT_EQ(std::set<WindowGroupRef>(std::begin(groups), std::end(groups)), (std::set { first, second }));

    for (const WindowGroupRef group : { first, second })
        ASSERT_EQ(SetWindowGroupOwner(group, nullptr), noErr);
    EXPECT_EQ(CountWindowOwnedGroups(Window('O')), 0u);
    EXPECT_EQ(GetWindowOwnedGroups(Window('O'), 2, &count, groups), noErr);
    EXPECT_EQ(count, 0u);
}

TEST_F(WindowGroupTest, OwnerMayHoldTheLastReference)
{
    Open("xO");
    const WindowGroupRef group = MakeGroup(0);
    SetWindowGroupOwner(group, Window('O'));
    Join(group, "x");
    // This gives up the reference of the test, and the group lives on because its owner still
    // holds one.
    Release(group);
    EXPECT_EQ(GetWindowGroup(Window('x')), group);
    // Clearing the owner drops the last reference. The group goes away with x still in it, and x
    // moves to the document tier.
    EXPECT_EQ(SetWindowGroupOwner(group, nullptr), noErr);
    EXPECT_EQ(GetWindowGroup(Window('x')), Documents());
}

TEST_F(WindowGroupTest, OwnedWindowsHideWithTheirOwnersCollapse)
{
    // The windows are opened with a collapse box, since the test collapses O and watches the other
    // two.
    Open("xyO", kDocumentWindowClass, kWindowCollapseBoxAttribute);
    const WindowGroupRef group = MakeGroup(0);
    SetWindowGroupOwner(group, Window('O'));
    Join(group, "xy");
    // y is hidden by the program before the owner collapses, so that the later expansion can be
    // seen to leave it hidden.
    HideWindow(Window('y'));

    CollapseWindow(Window('O'), true);
    // The desk has to run before the outcome is read, after the collapse and again after the
    // expansion.
    fDesk.Wait(1).Run();
    WindowLatentVisibility reasons = 0;
    EXPECT_FALSE(IsWindowLatentVisible(Window('x'), &reasons));
    EXPECT_EQ(reasons, kWindowLatentVisibleCollapsedOwner);
    CollapseWindow(Window('O'), false);
    fDesk.Wait(1).Run();
    // Only x returns with its owner. y was hidden by a call of its own and is not shown along with
    // it.
    EXPECT_EQ(Order(), "xO");
}

TEST_F(WindowGroupTest, ANewGroupIsNeverMarkedCollapsedWhateverItsAttributesSay)
{
    // The collapsed bit is dropped at creation without an error, and the other attribute is kept.
    const WindowGroupRef group = MakeGroup(kWindowGroupAttrHideOnCollapse | kWindowGroupAttrCollapsed);
    EXPECT_FALSE(TestWindowGroupAttributes(group, kWindowGroupAttrCollapsed));
    WindowGroupAttributes attributes = 0;
    EXPECT_EQ(GetWindowGroupAttributes(group, &attributes), noErr);
    EXPECT_EQ(attributes, kWindowGroupAttrHideOnCollapse);
    Open("x");
    Join(group, "x");
    // Hiding on collapse is in force for the group, so a window that can be shown in it confirms
    // that the group does not count as collapsed.
    ShowWindow(Window('x'));
    EXPECT_TRUE(IsWindowVisible(Window('x')));
}

TEST_F(WindowGroupTest, AHideOnCollapseGroupHidesItsShownWindowsWithTheOneThatCollapsesButNotACollapsedChildGroup)
{
    Open("ABhcdePQ", kDocumentWindowClass, kWindowCollapseBoxAttribute);
    // child and collapsedChild both sit in group and have the same attribute, but differ in
    // whether they have collapsed on their own by the time A collapses. plain is the control
    // without the attribute.
    const WindowGroupRef group = MakeGroup(kWindowGroupAttrHideOnCollapse);
    const WindowGroupRef child = MakeGroup(kWindowGroupAttrHideOnCollapse, group);
    const WindowGroupRef collapsedChild = MakeGroup(kWindowGroupAttrHideOnCollapse, group);
    const WindowGroupRef plain = MakeGroup(0);
    Join(group, "ABh");
    Join(child, "c");
    Join(collapsedChild, "de");
    Join(plain, "PQ");
    // h is hidden by hand before anything collapses, to tell windows hidden by the collapse from
    // windows that were hidden already.
    HideWindow(Window('h'));
    CollapseWindow(Window('d'), true);
    fDesk.Wait(1).Run();
    // Each letter gives its latent reasons as a number, then v if the window is visible or a minus
    // sign if it is not. So "0v " is an ordinary shown window, "0- " one hidden by hand, and a
    // nonzero number one held back by a collapse.
    const auto reasons = [&](const std::string& inLetters) {
        std::string shown;
        for (const char letter : inLetters) {
            WindowLatentVisibility latent = 0;
            IsWindowLatentVisible(Window(letter), &latent);
            shown += std::to_string(latent) + (IsWindowVisible(Window(letter)) ? "v " : "- ");
        }
        return shown;
    };
    // What collapsed on its own keeps to itself.
    const std::string before = reasons("de");
    EXPECT_EQ(before, "0v 32- ");

    CollapseWindow(Window('A'), true);
    fDesk.Wait(1).Run();
    // A collapsed itself and has no latent reason. B and the child group's c are held back, while
    // h, already hidden, is given no reason of its own.
    EXPECT_EQ(reasons("ABhc"), "0v 32- 0- 32- ");
    EXPECT_EQ(reasons("de"), before);
    CollapseWindow(Window('A'), false);
    fDesk.Wait(1).Run();
    // Expanding A shows again exactly what its collapse hid: h stays hidden, and the child group
    // that had collapsed earlier stays as it was.
    EXPECT_EQ(reasons("ABhc"), "0v 0v 0- 0v ");
    EXPECT_EQ(reasons("de"), before);

    // Without the attribute the others stay.
    CollapseWindow(Window('P'), true);
    fDesk.Wait(1).Run();
    EXPECT_EQ(reasons("Q"), "0v ");
    CollapseWindow(Window('P'), false);
}

TEST_F(WindowGroupTest, SharedActivationHighlightsEveryMember)
{
    Open("ABC");
    Join(MakeGroup(kWindowGroupAttrSharedActivation), "AB");
    // A is the front window and the only one activated directly; B is highlighted because its
    // group shares the state. Selecting C outside the group takes it from both at once.
    EXPECT_EQ(Highlighted(), "AB");
    EXPECT_TRUE(IsWindowActive(Window('B')));
    SelectWindow(Window('C'));
    EXPECT_EQ(Highlighted(), "C");
}

TEST_F(WindowGroupTest, AWindowIsActiveAtTheFrontOfItsGroupOrByTheActivationThatItShares)
{
    Open("ABC");
    const WindowGroupRef shared = MakeGroup(kWindowGroupAttrSharedActivation);
    Join(shared, "AB");
    // C sits in a child group of the sharing group, which itself has no attribute, so the
    // activation of A reaches B but not C.
    Join(MakeGroup(0, shared), "C");
    SelectWindow(Window('A'));
    EXPECT_TRUE(IsWindowActive(Window('B')));
    EXPECT_FALSE(IsWindowActive(Window('C')));

    Open("fg", kFloatingWindowClass);
    // Highlighting and being active are separate states: both floaters are highlighted together
    // with A and B, but of the two only f, at the front of its tier, is active.
    EXPECT_EQ(Highlighted(), "fgAB");
    EXPECT_TRUE(IsWindowActive(Window('f')));
    EXPECT_FALSE(IsWindowActive(Window('g')));

    WindowActivationScope scope = kWindowActivationScopeNone;
    // A scope past the last known value is refused and not stored. The variable starts as another
    // scope, so the value read back must have come from the call.
    EXPECT_EQ(SetWindowActivationScope(Window('g'), kWindowActivationScopeAll + 1), paramErr);
    EXPECT_EQ(GetWindowActivationScope(Window('g'), &scope), noErr);
    EXPECT_EQ(scope, kWindowActivationScopeIndependent);
}

TEST_F(WindowGroupTest, ADocumentMovedIntoTheFloatingTierStandsBehindTheFloatersAtTheirLevel)
{
    Open("fg", kFloatingWindowClass);
    Open("AB");
    const WindowGroupRef floating = GetWindowGroupOfClass(kFloatingWindowClass);
    SInt32 floatingLevel = 0;
    ASSERT_EQ(GetWindowGroupLevel(floating, &floatingLevel), noErr);
    // Should the two levels already be equal, the comparison at the end would prove nothing, so
    // the test stops here in that case.
    ASSERT_NE(_GetWindowLevel(Window('B')), floatingLevel);

    Join(floating, "B");
    // B joins behind the floaters that are already in the tier, and leaves A alone in the document
    // tier.
    EXPECT_EQ(Order(), "fgBA");
    EXPECT_EQ(_GetWindowLevel(Window('B')), floatingLevel);
}

// The state that a window takes on joining a group that shares activation is that of the group's own front window: a
// window of a child group shares nothing with them.
TEST_F(WindowGroupTest, AWindowJoiningASharedGroupTakesTheStateOfTheGroupsOwnWindowsNotOfAChildGroups)
{
    Open("YXW");
    const WindowGroupRef shared = MakeGroup(kWindowGroupAttrSharedActivation);
    Join(shared, "X");
    Join(MakeGroup(0, shared), "Y");
    // Y belongs to the child group, so selecting it leaves X inactive, although Y is the frontmost
    // window anywhere beneath shared.
    SelectWindow(Window('Y'));
    ASSERT_EQ(Highlighted(), "Y");

    // Were the front window of the whole subtree consulted, W would copy the active state of Y.
    // The group's own front window is X, so W joins inactive.
    Join(shared, "W");
    EXPECT_EQ(Highlighted(), "Y");
    EXPECT_FALSE(IsWindowActive(Window('W')));
}

TEST_F(WindowGroupTest, AWindowOutsideEveryGroupSharesNoActivationAndIsReported)
{
    Open("AB");
    SelectWindow(Window('A'));
    // Afterwards B still exists as a window but belongs to no group, which is the case that the
    // report is about.
    ASSERT_EQ(RemoveWindowFromGroup(Window('B')), noErr);

    const ReportLog log;
    // The three calls together leave a single report. Asking about a window and itself is true,
    // and a null second window gives false, neither adding a report of its own.
    EXPECT_FALSE(SharedActivation(Window('B'), Window('A')));
    EXPECT_TRUE(SharedActivation(Window('A'), Window('A')));
    EXPECT_FALSE(SharedActivation(Window('B'), nullptr));
    std::vector<std::string> texts;
    for (const ReportLog::Report& report : log.Reports())
        texts.push_back(report.text);
    EXPECT_EQ(texts, std::vector<std::string> { "Plexa: data != NULL" });
}

TEST_F(WindowGroupTest, MoveTogetherWindowsFollowOnTheServer)
{
    Open("AB");
    const WindowGroupRef group = MakeGroup(kWindowGroupAttrMoveTogether);
    Join(group, "AB");
    // B ends at the left edge given to A, as both began at the same one. Once the attribute is
    // removed, A moves to 400 alone and B stays at 300.
    EXPECT_EQ(LeftAfterServerMoves('A', 'B', 300), 300);
    ChangeWindowGroupAttributes(group, 0, kWindowGroupAttrMoveTogether);
    EXPECT_EQ(LeftAfterServerMoves('A', 'B', 400), 300);
}

// Moving one window of a move-together group carries the others along on the server; each of them hears of it as of a
// move of its own.
TEST_F(WindowGroupTest, TheWindowsThatAMoveCarriesAlongHearThatTheyMoved)
{
    Open("AB");
    Join(MakeGroup(kWindowGroupAttrMoveTogether), "AB");
    // Events from opening and joining are worked off before the handlers are installed, so only
    // the later move is counted.
    fDesk.Run();
    // The handlers keep a pointer to their own vector in this map. Elements of a std::map stay
    // where they are when others are inserted, so adding the entry for B does not disturb the one
    // for A.
    std::map<char, std::vector<UInt32>> changes;
    const EventTypeSpec changed { kEventClassWindow, kEventWindowBoundsChanged };
    // A lambda without captures converts to the plain function pointer that the handler call
    // needs, so the vector comes in through the user data. It returns eventNotHandledErr so that
    // the event goes on to other handlers.
    const auto record = [](EventHandlerCallRef, EventRef inEvent, void* ioChanges) -> OSStatus {
        UInt32 attributes = 0;
        GetEventParameter(
            inEvent, kEventParamAttributes, typeUInt32, nullptr, sizeof(attributes), nullptr, &attributes);
        static_cast<std::vector<UInt32>*>(ioChanges)->push_back(attributes);
        return eventNotHandledErr;
    };
    for (const char letter : std::string("AB"))
        InstallEventHandler(GetWindowEventTarget(Window(letter)), record, 1, &changed, &changes[letter], nullptr);
    const auto structure = [&](char inLetter) {
        Rect bounds {};
        GetWindowBounds(Window(inLetter), kWindowStructureRgn, &bounds);
        return std::tuple(bounds.left, bounds.top);
    };
    const auto [left, top] = structure('A');
    // The library keeps its own record of the position. It is read here as well, because a server
    // move that never reached the record would show only in this value.
    const PxPoint recorded = GetWindowData(Window('A'))->GetGlobalTopLeft();

    Rect content {};
    GetWindowBounds(Window('B'), kWindowContentRgn, &content);
    // Only B is moved by a call, 50 to the right with its top unchanged. A must end up 50 further
    // right both in its bounds and in the record.
    MoveWindow(Window('B'), content.left + 50, content.top, false);
    fDesk.Run();
    EXPECT_EQ(structure('A'), std::tuple(left + 50, top));
    EXPECT_EQ(GetWindowData(Window('A'))->GetGlobalTopLeft().x, recorded.x + 50);
    for (const char letter : std::string("AB")) {
        // Exactly one event each: neither the moved window nor the carried one may hear of the
        // same move twice.
        ASSERT_EQ(changes[letter].size(), 1u) << letter;
        EXPECT_EQ(changes[letter].front() & kWindowBoundsChangeOriginChanged, kWindowBoundsChangeOriginChanged);
    }
}

// A window that a call moves leads its move-together group from then on, and the server carries the others along with
// it; a leader that the server may drag by itself takes the lead back after the move.
TEST_F(WindowGroupTest, AMovedWindowLeadsItsMoveTogetherGroupUnlessTheServerDragsTheLeader)
{
    Open("AB", kDocumentWindowClass, kWindowCompositingAttribute | kWindowAsyncDragAttribute);
    Open("p", kPlainWindowClass);
    const struct {
        const char* members;
        bool leadStays;
    } cases[] = {
        { "AB", false }, // both can be dragged, so the server drags neither by itself
        { "Ap", true },  // nothing to drag the plain window by
    };
    for (const auto& c : cases) {
        const WindowGroupRef group = MakeGroup(kWindowGroupAttrMoveTogether);
        Join(group, c.members);
        fDesk.Run();
        const WindowRef leader = GetWindowGroupMovementParent(group);
        ASSERT_NE(leader, nullptr) << c.members;
        // Which member leads is not assumed. The follower is whichever of the two letters is not
        // the leader, so the move below always starts from the window that does not lead.
        const char follower = Window(c.members[0]) == leader ? c.members[1] : c.members[0];
        // This is the condition that decides the outcome: asynchronous dragging is still enabled
        // for the leader only in the row where the lead is expected to stay.
        ASSERT_EQ(GetWindowData(leader)->IsAsyncDragEnabled(), c.leadStays) << c.members;
        const auto left = [](WindowRef inWindow) {
            Rect bounds {};
            GetWindowBounds(inWindow, kWindowStructureRgn, &bounds);
            return bounds.left;
        };
        const SInt16 leaderLeft = left(leader), followerLeft = left(Window(follower));

        Rect content {};
        GetWindowBounds(Window(follower), kWindowContentRgn, &content);
        MoveWindow(Window(follower), content.left + 40, content.top, false);
        fDesk.Run();
        // Between A and B the lead passes to the window that was moved. With the plain window, A
        // has it again once the move is over, and in both rows the two windows move by the same
        // 40.
        EXPECT_EQ(GetWindowGroupMovementParent(group), c.leadStays ? leader : Window(follower)) << c.members;
        EXPECT_EQ(left(Window(follower)), followerLeft + 40) << c.members;
        EXPECT_EQ(left(leader), leaderLeft + 40) << c.members << ": carried along";
        // A appears in both rows, so the members go back to the document tier before the next
        // group is made.
        Join(Documents(), c.members);
    }
}

// A window that no view frame backs is carried along as well: its content and port follow the server, and it hears
// of the move as of a drag, once.
TEST_F(WindowGroupTest, AWindowWithoutAViewFrameThatAMoveCarriesAlongFollowsWithItsContent)
{
    Open("A");
    Open("p", kPlainWindowClass);
    // The test is only about windows without a view, so it stops if the plain window turns out to
    // have one.
    ASSERT_FALSE(GetWindowData(Window('p'))->IsBackedByView());
    Join(MakeGroup(kWindowGroupAttrMoveTogether), "Ap");
    fDesk.Run();
    std::vector<UInt32> changes;
    const EventTypeSpec changed { kEventClassWindow, kEventWindowBoundsChanged };
    const auto record = [](EventHandlerCallRef, EventRef inEvent, void* ioChanges) -> OSStatus {
        UInt32 attributes = 0;
        GetEventParameter(
            inEvent, kEventParamAttributes, typeUInt32, nullptr, sizeof(attributes), nullptr, &attributes);
        static_cast<std::vector<UInt32>*>(ioChanges)->push_back(attributes);
        return eventNotHandledErr;
    };
    InstallEventHandler(GetWindowEventTarget(Window('p')), record, 1, &changed, &changes, nullptr);
    // The content and the port are read separately, since each has to follow the server: one could
    // be updated while the other kept its old place.
    const auto topLefts = [&] {
        Rect content {}, port {};
        GetWindowBounds(Window('p'), kWindowContentRgn, &content);
        GetWindowBounds(Window('p'), kWindowGlobalPortRgn, &port);
        return std::tuple(content.left, content.top, port.left, port.top);
    };
    const auto [left, top, portLeft, portTop] = topLefts();

    Rect content {};
    GetWindowBounds(Window('A'), kWindowContentRgn, &content);
    MoveWindow(Window('A'), content.left + 50, content.top + 20, false);
    fDesk.Run();
    // A moves 50 right and 20 down, and all four edges of p must shift by the same amounts.
    EXPECT_EQ(topLefts(), std::tuple(left + 50, top + 20, portLeft + 50, portTop + 20));
    const std::vector<UInt32> once { kWindowBoundsChangeUserDrag | kWindowBoundsChangeOriginChanged
        | kWindowBoundsChangeStructureOriginChanged };
    EXPECT_EQ(changes, once);
    // The server and the library already agree on the position here, so syncing again must succeed
    // without sending a second event.
    EXPECT_EQ(_SyncWindowWithDwAfterMove(Window('p')), noErr);
    EXPECT_EQ(changes, once) << "where the server has the window already, nothing moved";
}

// The server's movement group is led by the frontmost window that can be dragged, so sending the leader behind the
// other hands the lead over.
TEST_F(WindowGroupTest, TheFrontWindowLeadsAMoveTogetherGroupAfterItsLeaderIsSentBehind)
{
    Open("AB");
    Join(MakeGroup(kWindowGroupAttrMoveTogether), "AB");
    ASSERT_EQ(LeftAfterServerMoves('A', 'B', 300), 300);

    SendBehind(Window('A'), Window('B'));
    ASSERT_EQ(Order(), "BA");
    // B now leads, so moving it to 400 brings A along. Moving A to 500 then leaves B at 400,
    // because the server carries nobody along with a window that does not lead.
    EXPECT_EQ(LeftAfterServerMoves('B', 'A', 400), 400);
    EXPECT_EQ(LeftAfterServerMoves('A', 'B', 500), 400);
}

// The server moves a movement group only with its parent, so asynchronous dragging stays allowed only while at most
// one window of the group can be dragged; a window that leaves takes its prohibition with it.
TEST_F(WindowGroupTest, AsynchronousDraggingStaysAllowedWhileOneWindowOfAMovementGroupCanBeDragged)
{
    // The return type is spelled out as Boolean because the lambda is handed to ListedWhere as its
    // test for each window.
    const auto prohibited = [](WindowRef inWindow) -> Boolean {
        return GetWindowData(inWindow)->IsAsyncDragProhibited();
    };
    Open("ABC");
    const WindowGroupRef group = MakeGroup(kWindowGroupAttrMoveTogether);
    Join(group, "A");
    EXPECT_EQ(ListedWhere(prohibited), "") << "one window alone";
    Join(group, "BC");
    // Once several windows can be dragged, the prohibition applies to all of them, the leader
    // included, not just to those that joined late.
    EXPECT_EQ(ListedWhere(prohibited).size(), 3u);

    std::string followers;
    // The leader is left out whichever letter it has, so it stays in the group while the other two
    // leave one after the other.
    for (const char letter : std::string("ABC"))
        followers += Window(letter) != GetWindowGroupMovementParent(group) ? std::string(1, letter) : "";
    ASSERT_EQ(followers.size(), 2u);
    // With one follower gone, two windows remain and stay prohibited, while the one that left is
    // free at once. When the second leaves, the leader is alone and the prohibition is lifted for
    // it too.
    SetWindowGroup(Window(followers[0]), Documents());
    EXPECT_EQ(ListedWhere(prohibited).size(), 2u) << "two can still be dragged";
    EXPECT_FALSE(prohibited(Window(followers[0])));
    SetWindowGroup(Window(followers[1]), Documents());
    EXPECT_EQ(ListedWhere(prohibited), "");
}

TEST_F(WindowGroupTest, AWindowListedAsItsOwnNextIsReportedAndEndsTheWalk)
{
    Open("ABC");
    WindowData* const middle = GetWindowData(Window('B'));
    WindowData* const behind = middle->GetNextWindow();
    // B now points to itself, so a walk from the front gets to A and B and would then stay on B
    // forever; C can no longer be reached.
    middle->SetNextWindow(middle);
    // The link is restored on every way out of the test, so the list is whole again before the
    // fixture takes its windows down.
    const ScopeExit mended([&] { middle->SetNextWindow(behind); });
    constexpr const char* kLoopReport = "Plexa: window != GetNextWindow(window)";
    const ReportLog log;

    UInt32 index = 0;
    // Looking for C and for the third window both end without a result. The count still includes
    // the two windows met before the loop, A and B.
    EXPECT_EQ(GetWindowIndex(Window('C'), Documents(), 0, &index), errWindowNotFound);
    WindowRef window = nullptr;
    EXPECT_EQ(GetIndexedWindow(Documents(), 3, kWindowGroupContentsRecurse, &window), errWindowNotFound);
    EXPECT_EQ(window, nullptr);
    EXPECT_EQ(CountWindowGroupContents(Documents(), kAllWindowsBelow | kWindowGroupContentsVisible), 2u);
    // Each of the three calls walks into the loop once and reports it once, instead of repeating
    // the report or going round again.
    EXPECT_EQ(std::ranges::count(log.Reports(), std::string(kLoopReport), &ReportLog::Report::text), 3);
    log.ExpectOnly(std::array { kLoopReport });
}

TEST_F(WindowGroupTest, ContentsAndIndexesHeedTheOptions)
{
    Open("ABC");
    Join(MakeGroup(0), "B");
    // The group's own visible windows are counted up to the first window of a child group.
    constexpr UInt32 kOwnVisible = kWindowGroupContentsReturnWindows | kWindowGroupContentsVisible;
    // The own windows are A and C, with B of the child group between them. The visible count stops
    // at B and gives 1, then 0 once A is hidden, while without the visible option it is 2, hidden
    // A and C.
    EXPECT_EQ(CountWindowGroupContents(Documents(), kOwnVisible), 1u);
    HideWindow(Window('A'));
    EXPECT_EQ(CountWindowGroupContents(Documents(), kOwnVisible), 0u);
    EXPECT_EQ(CountWindowGroupContents(Documents(), kWindowGroupContentsReturnWindows), 2u);
    EXPECT_EQ(CountWindowGroupContents(Documents(), kAllWindowsBelow | kWindowGroupContentsVisible), 2u);

    void* items[3] = {};
    ItemCount count = 0;
    // With A hidden only B and C qualify, but three were asked for, so the call returns an error.
    // What it found is still written, with C second, and count holds the 3 asked for and not the 2
    // found.
    EXPECT_EQ(GetWindowGroupContents(Documents(), kAllWindowsBelow | kWindowGroupContentsVisible, 3, &count, items),
        errWindowNotFound);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(items[1], Window('C'));
    void* room[10] = {};
    // More room than windows is no error when the visible option is off: count gives the 3 that
    // exist, and the slots after them are left null.
    EXPECT_EQ(GetWindowGroupContents(Documents(), kAllWindowsBelow, std::size(room), &count, room), noErr);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(room[3], nullptr);

    UInt32 index = 0;
    // Without recursion only the tier's own windows are numbered, hidden ones included: A is 1 and
    // C is 2, with B passed over. With the visible option the hidden A has no index at all, and an
    // index of 0 is refused because counting starts at 1.
    EXPECT_EQ(GetWindowIndex(Window('C'), Documents(), 0, &index), noErr);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(GetWindowIndex(Window('A'), Documents(), kWindowGroupContentsVisible, &index), errWindowNotFound);
    WindowRef window = nullptr;
    EXPECT_EQ(GetIndexedWindow(Documents(), 0, 0, &window), paramErr);

    // No group stands for the whole list, in the index calls as in the counts and contents.
    EXPECT_EQ(GetWindowIndex(Window('C'), nullptr, kWindowGroupContentsRecurse, &index), noErr);
    // The index of C depends on what else is in the list, so the check is relative: one place in
    // front of C has to be B.
    EXPECT_EQ(GetIndexedWindow(nullptr, index - 1, kWindowGroupContentsRecurse, &window), noErr);
    EXPECT_EQ(window, Window('B'));
    const WindowGroupRef root = GetWindowGroupOfClass(kAllWindowClasses);
    // Groups or windows, direct or recursive, visible or not: in all four combinations a null
    // group must count the same as the root.
    for (const UInt32 options : { kNoGroupOptions, UInt32 { kWindowGroupContentsRecurse }, kAllWindowsBelow,
             kAllWindowsBelow | kWindowGroupContentsVisible })
        EXPECT_EQ(CountWindowGroupContents(nullptr, options), CountWindowGroupContents(root, options)) << options;
    EXPECT_GE(CountWindowGroupContents(nullptr, kAllWindowsBelow), 3u);
    void* fromRoot[3] = {};
    EXPECT_EQ(GetWindowGroupContents(root, kAllWindowsBelow, 3, nullptr, fromRoot), noErr);
    // count still holds 3 from an earlier call, so it is cleared to make sure that this call sets
    // it.
    count = 0;
    EXPECT_EQ(GetWindowGroupContents(nullptr, kAllWindowsBelow, 3, &count, items), noErr);
    EXPECT_EQ(count, 3u);
    EXPECT_TRUE(std::equal(items, items + 3, fromRoot));
    EXPECT_EQ(GetWindowGroupContents(root, kNoGroupOptions, 1, nullptr, fromRoot), noErr);
    EXPECT_EQ(GetWindowGroupContents(nullptr, kNoGroupOptions, 1, &count, items), noErr);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(items[0], fromRoot[0]);
}

TEST_F(WindowGroupTest, RandomMovesKeepSectionsWholeAndTheScreenInStep)
{
    const std::string letters = "ABCDEFGH";
    Open(letters);
    const WindowGroupRef block = MakeGroup(kWindowGroupAttrLayerTogether | kWindowGroupAttrSelectable);
    const std::vector groups { Documents(), GetWindowGroupOfClass(kFloatingWindowClass), block,
        MakeGroup(kWindowGroupAttrSelectable) };

    // The generator has its default seed, so every run makes the same moves and a failure can be
    // repeated from its step number.
    std::minstd_rand random;
    const auto anyWindow = [&] { return Window(letters[random() % letters.size()]); };
    // Every change of the heads ends with their check, which prints a head that disagrees with the list; the counts
    // report what cannot be right.
    const ReportLog log;
    testing::internal::CaptureStderr();
    // The loop ends at the first failure, since every later step would start from an order that is
    // already wrong.
    for (int step = 0; step < 300 && !HasFailure(); ++step) {
        const WindowRef window = anyWindow();
        switch (random() % 4) {
        case 0: SelectWindow(window); break;
        case 1: SendBehind(window, anyWindow()); break;
        case 2: SendBehind(window, kLastWindowOfClass); break;
        // Changing groups moves windows between the tiers, the block and an ordinary group, so the
        // other moves meet ever new mixtures.
        default: SetWindowGroup(window, groups[random() % groups.size()]);
        }

        const std::string order = Order();
        for (const WindowGroupRef group : groups) {
            // The count sizes the buffer and the contents fill it. If the two disagreed, slots
            // would stay null, which the length check below is there to catch.
            std::vector<void*> members(CountWindowGroupContents(group, kAllWindowsBelow));
            GetWindowGroupContents(group, kAllWindowsBelow, members.size(), nullptr, members.data());
            std::string section;
            for (void* member : members)
                section += LetterOf(static_cast<WindowRef>(member));
            EXPECT_EQ(section.size(), members.size()) << "step " << step;
            // The windows of a group, child groups included, must form one unbroken run of the
            // screen order. In CABD a block of A and B is whole, while in ACBD it would be split
            // and the search would fail. An empty group gives an empty string, which is found
            // anywhere.
            EXPECT_NE(order.find(section), std::string::npos) << section << " in " << order << ", step " << step;
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("section head is incorrect"), std::string::npos);
    // Two random picks can be the same window, which is then sent behind itself. That is the one
    // report that these moves may cause.
    constexpr const char* kSendBehindItself[] { "SendBehind_SendBehindSelfNotAllowed" };
    log.ExpectOnly(kSendBehindItself);
}

TEST_F(WindowGroupTest, DumpNamesTheAttributes)
{
    const WindowGroupRef group = MakeGroup(kWindowGroupAttrMoveTogether | kWindowGroupAttrLayerTogether);
    testing::internal::CaptureStderr();
    DebugPrintWindowGroup(group);
    const std::string dump = testing::internal::GetCapturedStderr();
    EXPECT_NE(dump.find(" Attributes:             MoveTogether; LayerTogether\n"), std::string::npos) << dump;
    // The group has no name of its own, so this quoted name is that of the tier in which it
    // stands.
    EXPECT_NE(dump.find("\"orvel.Plexa.windowgroups.document\""), std::string::npos) << dump;

    // The tree: a header, a rule, then each group by its index and levels, a child two places further in.
    testing::internal::CaptureStderr();
    DebugPrintAllWindowGroups();
    const std::string tree = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only at the start, so the output has to begin
    // with this header, the rule and the root as number 1.
    EXPECT_EQ(tree.rfind("Window group tree\n" + std::string(79, '-') + "\n  1  level(P/A/I) ", 0), 0u) << tree;
    SInt32 level = 0;
    GetWindowGroupLevelOfType(Documents(), kWindowGroupLevelPromoted, &level);
    char documents[64];
    // The document tier is expected to show one and the same level in all three columns, so a
    // single value fills the row.
    std::snprintf(documents, sizeof documents, "level(P/A/I) %4d %4d %4d    group 0x", level, level, level);
    EXPECT_NE(tree.find(documents), std::string::npos) << tree;
    // Six spaces instead of the four in the tier's row mark a group one step deeper, which is the
    // one made above.
    EXPECT_NE(tree.find("      group 0x"), std::string::npos) << tree;
}

// A name is printed as the system's script has it and cut to 199 bytes; a group without one prints an empty name.
TEST_F(WindowGroupTest, DumpCutsALongNameAndShowsAMissingOneEmpty)
{
    constexpr size_t kPrintedNameLength = 199;
    const WindowGroupRef named = MakeGroup(0);
    // Each accented letter takes two bytes in UTF-8, so the name starts with five bytes for three
    // characters and goes well past the limit.
    const std::string name = "\xC3\xA9t\xC3\xA9" + std::string(300, 'x');
    SetWindowGroupName(named, Adopted(KyStringCreateWithCString(nullptr, name.c_str(), kKyStringEncodingUTF8)));
    const auto printed = [](WindowGroupRef inGroup) {
        testing::internal::CaptureStderr();
        DebugPrintWindowGroup(inGroup);
        const std::string dump = testing::internal::GetCapturedStderr();
        // The group's own name is the first quoted text in the dump, so the part between the first
        // two quotation marks is what was printed for it.
        const size_t open = dump.find('"');
        return dump.substr(open + 1, dump.find('"', open + 1) - open - 1);
    };
    // The accents in the script's own bytes, one each.
    EXPECT_EQ(printed(named), "\x8Et\x8E" + std::string(kPrintedNameLength - 3, 'x'));
    EXPECT_EQ(printed(MakeGroup(0)), "");
}

// Until a group or a window is made there is no tree to print, and printing it makes none.
TEST(WindowGroupDumpTest, BeforeAnyGroupTheTreeSaysThatThereIsNone)
{
    // The tree belongs to the whole process and other tests here create groups, so the body has to
    // run in a process of its own. The process that started it only returns.
    if (RanInFreshProcess())
        return;
    const std::string header = "Window group tree\n" + std::string(79, '-') + "\n";
    // The second round would print a tree if the first had created one.
    for (int time = 0; time < 2; ++time) {
        testing::internal::CaptureStderr();
        DebugPrintAllWindowGroups();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), header + " <no groups or windows have been created yet>\n")
            << "time " << time;
    }
}

TEST_F(WindowGroupTest, WindowListTableKeepsItsGroupColumnInLinePastAWideLevel)
{
    // Seven digits are wider than the levels of the tiers, so a column that merely grew with its
    // content would push the group column of this row to the right.
    constexpr SInt32 kSevenDigitLevel = 1234567;
    Open("AB");
    SetWindowTitleWithKyString(Window('A'), KYSTR("A title much longer than its column"));
    SetWindowTitleWithKyString(Window('B'), KYSTR("B"));
    const WindowGroupRef group = MakeGroup(0, nullptr);
    ASSERT_EQ(SetWindowGroupLevel(group, kSevenDigitLevel), noErr);
    Join(group, "A");

    // The window list is printed to the standard output, unlike the group dumps, which go to the
    // error output.
    testing::internal::CaptureStdout();
    DebugPrintWindowList();
    const std::string table = testing::internal::GetCapturedStdout();
    // The offset is taken from the start of the row: the line break before the title plus one. If
    // there is no break, rfind gives npos, and adding one wraps round to 0, the start of the
    // table.
    const auto groupColumn = [&](const char* inTitle) {
        const size_t line = table.rfind('\n', table.find(inTitle)) + 1;
        return table.find(" 0x", table.find(inTitle)) - line;
    };
    // The level has to be printed in full. If it were cut to its column, the rows would line up
    // without the wide case being tested.
    ASSERT_NE(table.find(std::to_string(kSevenDigitLevel)), std::string::npos) << table;
    // The title B is looked up with two spaces after it, as the table pads it, so that another B
    // in the table is not taken for it.
    EXPECT_EQ(groupColumn("A title"), groupColumn("B  ")) << table;
}

}
