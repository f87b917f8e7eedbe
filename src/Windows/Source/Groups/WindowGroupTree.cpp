// Making, naming and releasing window groups, and their places in the tree.
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/Groups/WindowGroupData.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Platform/KyString.h>

#include <algorithm>
#include <ranges>

namespace {

// Maintains the tree of window groups under a single root, with siblings linked in both directions
// from front to back, and the reference counts that decide when a group goes. Changes of place
// pass through UnlinkGroup and LinkGroup; the window list, the server levels and the promotion of
// top-level groups are then brought into line. A group whose count reaches zero first hands its
// windows and child groups on, then leaves the tree and is deleted. The last functions use window
// properties to remember a window's group while it shares a common one, and to bring it back
// afterwards.
constexpr UInt32 kRootGroupIndex = 1;

// These two belong together: _SetParentGroupProperty writes them and _ReduceWindowGroup counts
// down and removes them.
constexpr WindowProperty<WindowGroupRef> kWindowOriginalGroupTag { 'wogr' };
constexpr WindowProperty<UInt32> kWindowCommonGroupCountTag { 'wgcc' };

// The group must be out of the tree when this is called, since its old links are overwritten. A
// null inBehind makes it the first child.
void LinkGroup(WindowGroupData* ioData, WindowGroupData* inParent, WindowGroupData* inBehind)
{
    // Refers to the pointer that will lead to the group, so one exchange serves both cases.
    // Putting B behind A in the list A, C takes C out of A's next link as B's successor and leaves
    // B there.
    WindowGroupData*& link = inBehind != nullptr ? inBehind->fNextData : inParent->fChildData;
    ioData->fParentData = inParent;
    ioData->fPreviousData = inBehind;
    ioData->fNextData = std::exchange(link, ioData);
    if (ioData->fNextData != nullptr)
        ioData->fNextData->fPreviousData = ioData;
}

// The group needs a parent, whose first-child link is mended when there is no previous sibling.
// The group's own children stay attached to it.
void UnlinkGroup(WindowGroupData* ioData)
{
    WindowGroupData* previous = std::exchange(ioData->fPreviousData, nullptr);
    WindowGroupData* next = std::exchange(ioData->fNextData, nullptr);
    WindowGroupData* parent = std::exchange(ioData->fParentData, nullptr);
    (previous != nullptr ? previous->fNextData : parent->fChildData) = next;
    if (next != nullptr)
        next->fPreviousData = previous;
}

// Counts groups in depth-first order, a parent before its children. The count is a position only
// when the answer is true; otherwise it has merely passed over the groups searched.
bool FindWindowGroup(const WindowGroupData* inRoot, const WindowGroupData* inData, bool inRecurse, UInt32& ioIndex)
{
    for (const WindowGroupData* child = inRoot->fChildData; child != nullptr; child = child->fNextData) {
        ++ioIndex;
        if (child == inData || (inRecurse && FindWindowGroup(child, inData, true, ioIndex)))
            return true;
    }
    return false;
}

UInt32 IndexInTree(const WindowGroupData* inData, bool inRecurse)
{
    UInt32 index = kRootGroupIndex;
    // Take a root with children A and B, where A holds A1. Recursively they are 1 for the root, 2
    // for A, 3 for A1 and 4 for B; without recursion B is 3 and A1 is not found, which gives 0.
    return IsRootGroup(inData) || FindWindowGroup(GetRootGroupData(), inData, inRecurse, index) ? index : 0;
}

/// Among its new siblings the group keeps the place that it had in the depth-first order.
OSStatus UpdateWindowGroupParent(WindowGroupData* ioData, WindowGroupData* inNewParent)
{
    // The index must be read before unlinking, because a group outside the tree has none. For a
    // group without a parent it stays 0, and no sibling has a smaller one, so the group goes to
    // the front.
    UInt32 oldIndex = 0;
    if (WindowGroupData* oldParent = ioData->fParentData) {
        oldIndex = GetWindowGroupIndex(ioData);
        UnlinkGroup(ioData);
        RemoveFromGroup(oldParent, ioData);
    }
    // A null parent just detaches the group, as DestroyGroup needs before deleting it.
    if (inNewParent == nullptr)
        return noErr;

    WindowGroupData* behind = nullptr;
    for (auto* child = inNewParent->fChildData; child != nullptr && GetWindowGroupIndex(child) < oldIndex;
         child = child->fNextData)
        behind = child;
    LinkGroup(ioData, inNewParent, behind);
    return PX_VERIFY(AddToGroup(inNewParent, ioData), "exception_SetWindowGroupParent_CouldntAddToGroup");
}

/// Moves the windows of a group that has come to the top level out of the section in which they lay.
void PlaceTopLevelSection(WindowGroupData* inData)
{
    // Empty siblings have no window to stand behind, so they are passed over. If none in front has
    // windows, the section goes to the front of the list.
    const WindowGroupData* sibling = inData->fPreviousData;
    while (sibling != nullptr && sibling->fSubWindowCount == 0)
        sibling = sibling->fPreviousData;
    ShiftGroupInList(inData, sibling != nullptr ? LastWindowOfGroup(sibling) : nullptr);
    SyncWindowLevelsInGroup(inData->groupRef, false);
}

void ReleaseWindowsAndGroups(WindowGroupData* ioData)
{
    WindowGroupData* parent = ioData->fParentData;
    for (const WindowRef window : WindowsOfGroup(ioData, false)) {
        // SetWindowGroup can run handlers, so a window collected earlier may be gone by its turn.
        const WindowData* data = GetWindowDataQuietly(window);
        if (data == nullptr)
            continue;
        // The root cannot hold windows, so those of a top-level group go to the group of their
        // window class.
        if (IsRootGroup(parent)) {
            PX_VERIFY(SetWindowGroup(window, GetWindowGroupOfClass(data->GetClass())));
            continue;
        }
        // The parent's section holds the window already, so it stays where it is in the list.
        const WindowData* previous = data->GetPreviousWindow();
        const WindowData* next = data->GetNextWindow();
        PX_VERIFY(SetWindowGroup(window, parent->groupRef));
        PX_CHECK_AS(data->GetPreviousWindow() == previous, "GetPreviousWindow( window ) == prevWindow");
        PX_CHECK_AS(data->GetNextWindow() == next, "GetNextWindow( window ) == nextWindow");
    }

    // Each child lands directly behind the dying group, so the last goes first.
    const auto children = GetSubGroups(ioData, false);
    // With the dying group at index 2 and its children at 3 and 4, the second child moves first
    // and lands behind 2. The first then lands between them, so the children keep their order.
    for (WindowGroupData* child : std::views::reverse(children)) {
        PX_VERIFY(UpdateWindowGroupParent(child, parent));
        if (IsRootGroup(parent))
            SyncWindowLevelsInGroup(child->groupRef, false);
    }
}

void DestroyGroup(WindowGroupData* ioData)
{
    // Must be set before the windows leave: it keeps ReleaseWindowGroup from starting a second
    // destruction, and stops FindEndOfSplitSection from sending a window to the back of a section
    // that is being dissolved.
    ioData->fIsDying = true;
    ReleaseWindowsAndGroups(ioData);
    SetWindowGroupOwner(ioData->groupRef, nullptr);

    // Detaching clears the parent link, so this has to be asked beforehand.
    const bool wasTopLevel = IsRootGroup(ioData->fParentData);
    UpdateWindowGroupParent(ioData, nullptr);
    delete ioData;
    // The group may have been a fixed one that lifted those in front of it, so the whole top level
    // is worked out anew.
    if (wasTopLevel)
        PromoteWindowGroups(nullptr);
}

void MoveWindowsIntoGroup(const std::vector<WindowRef>& inWindows, WindowGroupRef inGroup)
{
    for (const WindowRef window : inWindows)
        PX_VERIFY(SetWindowGroup(window, inGroup));
}

}

UInt32 GetWindowGroupIndex(const WindowGroupData* inData)
try {
    return IndexInTree(inData, true);
}
PX_CATCH(UInt32 {})

UInt32 GetWindowGroupIndex(WindowGroupRef inGroup)
try {
    PX_REQUIRE_GROUP(data, inGroup, "exception_GetWindowGroupIndex_InvalidGroup", 0);
    return IndexInTree(data, true);
}
PX_CATCH(UInt32 {})

UInt32 GetWindowGroupIndexWithOptions(WindowGroupRef inGroup, Boolean inRecurse)
try {
    PX_REQUIRE_GROUP(data, inGroup, "exception_GetWindowGroupIndexWithOptions_InvalidGroup", 0);
    return IndexInTree(data, inRecurse);
}
PX_CATCH(UInt32 {})

OSStatus CreateWindowGroup(WindowGroupAttributes inAttributes, WindowGroupRef* outGroup)
try {
    PX_REQUIRE(outGroup != nullptr, "exception_CreateWindowGroup_NullGroup", paramErr);
    // The collapsed mark is the collapse code's alone: a group that started with it would hide its windows for good.
    WindowGroupData* const data = AllocateGroup(inAttributes & ~kWindowGroupAttrCollapsed);
    PX_REQUIRE(data != nullptr, "exception_CreateWindowGroup_CouldntAllocate", memFullErr);
    // A group whose tree cannot be made for lack of memory goes again.
    ScopeExit unjoined([&] { delete data; });
    // A group without a parent gets the first place, so a new group starts in front of the other
    // top-level groups.
    PX_VERIFY(SetWindowGroupParent(data->groupRef, GetRootGroupData()->groupRef));
    // From here on the tree holds the group; an exception before this point deletes it.
    unjoined.Dismiss();
    *outGroup = data->groupRef;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RetainWindowGroup(WindowGroupRef inGroup)
try {
    PX_REQUIRE_GROUP(data, inGroup, "exception_RetainWindowGroup_InvalidGroup", windowGroupInvalidErr);
    ++data->fRefcount;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ReleaseWindowGroup(WindowGroupRef inGroup)
try {
    PX_REQUIRE_GROUP(data, inGroup, "exception_ReleaseWindowGroup_InvalidGroup", windowGroupInvalidErr);
    if (!PX_CHECK_AS(data->fRefcount > 0, "data->GetRefcount() > 0"))
        return noErr;

    // The last reference to the root and to each tier is the library's own.
    if (data->fRefcount == 1 && (IsRootGroup(data) || IsTierGroup(data)))
        return noErr;
    // The dying test matters when a group is retained and released again during its own
    // destruction: the count returns to zero but the group is not destroyed twice.
    if (--data->fRefcount == 0 && !data->fIsDying)
        DestroyGroup(data);
    return noErr;
}
PX_CATCH(memFullErr)

ItemCount GetWindowGroupRetainCount(WindowGroupRef inGroup)
try {
    PX_REQUIRE_GROUP(data, inGroup, "exception_GetWindowGroupRetainCount_InvalidGroup", 0);
    return data->fRefcount;
}
PX_CATCH(ItemCount {})

OSStatus SetWindowGroupName(WindowGroupRef inGroup, KyStringRef inName)
try {
    PX_REQUIRE_GROUP(data, inGroup, "exception_SetWindowGroupName_InvalidGroup", windowGroupInvalidErr);
    PX_REQUIRE(inName != nullptr, "exception_SetWindowGroupName_InvalidName", paramErr);
    // The group keeps its own copy. Null is refused above, so a name can be replaced here but not
    // taken away.
    data->fName = Adopted(KyStringCreateCopy(nullptr, inName));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CopyWindowGroupName(WindowGroupRef inGroup, KyStringRef* outName)
try {
    PX_REQUIRE_GROUP(data, inGroup, "exception_CopyWindowGroupName_InvalidGroup", windowGroupInvalidErr);
    // A group without a name is no error: the caller gets a null name and noErr.
    PX_REQUIRE(outName != nullptr, "exception_CopyWindowGroupName_NullName", paramErr);
    *outName = data->fName != nullptr ? KyStringCreateCopy(nullptr, data->fName) : nullptr;
    return noErr;
}
PX_CATCH(memFullErr)

WindowGroupRef GetWindowGroupParent(WindowGroupRef inGroup)
try {
    PX_REQUIRE_GROUP(data, inGroup, "exception_GetWindowGroupParent_InvalidGroup", nullptr);
    return GetGroupRef(data->fParentData);
}
PX_CATCH(nullptr)

WindowGroupRef GetWindowGroupSibling(WindowGroupRef inGroup, Boolean inNextGroup)
try {
    PX_REQUIRE_GROUP(data, inGroup, "exception_GetWindowGroupSibling_InvalidGroup", nullptr);
    return GetGroupRef(inNextGroup ? data->fNextData : data->fPreviousData);
}
PX_CATCH(nullptr)

OSStatus SetWindowGroupParent(WindowGroupRef inGroup, WindowGroupRef inNewGroup)
try {
    PX_REQUIRE_GROUP(data, inGroup, "exception_SetWindowGroupParent_InvalidGroup", windowGroupInvalidErr);
    PX_REQUIRE_GROUP(parent, inNewGroup, "exception_SetWindowGroupParent_InvalidNewGroup", windowGroupInvalidErr);
    if (data->fParentData == parent)
        return noErr;
    // Placing a group under itself or one of its descendants would cut that part off from the root
    // and close it into a loop.
    PX_REQUIRE(data != parent && !IsGroupContainedInGroup(inNewGroup, inGroup, nullptr),
        "exception_SetWindowGroupParent_GroupCannotContainItself", paramErr);

    // A group with windows may only move outwards, to a group that already contains it, so that
    // the windows lie in the new parent's section from the start.
    if (data->fSubWindowCount != 0) {
        PX_REQUIRE(IsGroupContainedInGroup(inGroup, inNewGroup, nullptr),
            "exception_SetWindowGroupParent_GroupCannotHaveWindows", paramErr);
        // The left count includes windows of nested groups. Three own windows and one in a child
        // group give 4 against 3, and the move is refused.
        PX_REQUIRE(data->fSubWindowCount == data->fWindowCount,
            "exception_SetWindowGroupParent_SubgroupsCannotHaveWindows", paramErr);
    }

    // The root cannot hold the windows meanwhile, so there they travel with their group.
    if (IsRootGroup(parent)) {
        // The order matters: promotion expects a parent that is the root and reads the new
        // siblings, and placing the section then syncs the windows to the promoted level.
        const OSStatus status = UpdateWindowGroupParent(data, parent);
        PromoteWindowGroups(data);
        PlaceTopLevelSection(data);
        return status;
    }

    // The list is taken first because the group is empty while it moves. Its windows wait in the
    // new parent and return once the group is linked there.
    const auto windows = WindowsOfGroup(data, false);
    MoveWindowsIntoGroup(windows, inNewGroup);
    const OSStatus status = UpdateWindowGroupParent(data, parent);
    MoveWindowsIntoGroup(windows, inGroup);
    return status;
}
PX_CATCH(memFullErr)

OSStatus SendWindowGroupBehind(WindowGroupRef inGroup, WindowGroupRef inBehindGroup)
try {
    PX_REQUIRE_GROUP(data, inGroup, "exception_SendWindowGroupBehind_InvalidGroup", windowGroupInvalidErr);
    PX_REQUIRE(inGroup != inBehindGroup, "exception_SendWindowGroupBehind_CantSendBehindItself", paramErr);

    WindowGroupData* parent = data->fParentData;
    WindowGroupData* sibling = nullptr;
    if (inBehindGroup != kFirstWindowGroup) {
        PX_REQUIRE_GROUP(
            behind, inBehindGroup, "exception_SendWindowGroupBehind_InvalidBehindGroup", windowGroupInvalidErr);
        PX_REQUIRE(behind->fParentData == parent, "exception_SendWindowGroupBehind_GroupsMustHaveSameParent", paramErr);
        PX_REQUIRE(behind->fOwner == data->fOwner, "exception_SendWindowGroupBehind_GroupsMustHaveSameOwner", paramErr);
        // A null sibling stands for the front, which is what kFirstWindowGroup leaves here.
        sibling = behind;
    }
    if (sibling == data->fPreviousData)
        return noErr;

    // The place is worked out while the old links still stand, because the range of an empty
    // sibling is found through its neighbours.
    WindowData* behindWindow = nullptr;
    if (data->fSubWindowCount != 0)
        behindWindow = sibling != nullptr ? GetWindowGroupRange(sibling).lastBehindWindow
                                          : GetWindowGroupRange(parent).firstBehindWindow;
    UnlinkGroup(data);
    LinkGroup(data, parent, sibling);

    // An owned group lies directly in front of its owner. This search follows the next links from
    // the group, so it has to wait for the new ones.
    if (data->fOwner != nullptr)
        behindWindow = FindOwnedGroupPlace(data, nullptr);
    // A place inside the group's own section means that it already stands there.
    if (behindWindow == nullptr || !GroupContainsWindow(data, behindWindow))
        ShiftGroupInList(data, behindWindow);

    // Moving a fixed group changes the floor at both its old and its new place, so everything is
    // recomputed; another group affects just itself.
    if (IsRootGroup(parent))
        PromoteWindowGroups(data->IsFixedLevel() ? nullptr : data);
    return noErr;
}
PX_CATCH(memFullErr)

WindowGroupRef GetBaseWindowGroup(WindowGroupRef inGroup)
try {
    const WindowGroupData* data = GetGroupData(inGroup);
    PX_CHECK_AS(!IsRootGroup(data), "!IsRootGroup( inGroup )");
    // Climbs to the ancestor directly under the root; a top-level group is its own answer.
    while (data != nullptr && data->fParentData != nullptr && !IsRootGroup(data->fParentData))
        data = data->fParentData;
    return GetGroupRef(data);
}
PX_CATCH(nullptr)

WindowGroupRef FindContainingWindowGroup(
    WindowGroupRef inGroup, KyStringRef inGroupName, WindowGroupAttributes inAttributes)
{
    // Later matches replace earlier ones, so the outermost group of an unbroken run wins. Suppose
    // G lies in P and P in Q, and G and P have the attributes. The answer is P, or Q if Q has the
    // name. A match by name alone counts but ends the walk.
    WindowGroupRef result = nullptr;
    for (const WindowGroupData* data = GetGroupData(inGroup); data != nullptr; data = data->fParentData) {
        const bool matches = (data->fAttributes & ~kWindowGroupAttrCollapsed & inAttributes) == inAttributes;
        if (matches || (inGroupName != nullptr && data->fName != nullptr && KyEqual(data->fName, inGroupName)))
            result = data->groupRef;
        if (!matches)
            break;
    }
    return result;
}

WindowGroupRef _FindContainingWindowGroup(WindowRef inWindow, KyStringRef inGroupName, UInt32 inAttributes)
try {
    PX_REQUIRE_MEMBER(data, inWindow, "exception_FindContainingWindowGroup_InvalidWindow", nullptr);
    // With no attributes every group would match and the walk would run up to the root.
    PX_REQUIRE(inAttributes != 0, "exception_FindContainingWindowGroup_NullAttributes", nullptr);
    return FindContainingWindowGroup(data->GetGroup(), inGroupName, inAttributes);
}
PX_CATCH(nullptr)

OSStatus _SetParentGroupProperty(WindowRef inParentWindow)
try {
    PX_REQUIRE_MEMBER(data, inParentWindow, "exception_SetParentGroupProperty_InvalidWindow", errInvalidWindowRef);
    // Just the first call records the group; later ones raise the count, so nested uses do not
    // overwrite the group to return to.
    if (!kWindowOriginalGroupTag.Get(inParentWindow))
        PX_PROPAGATE(kWindowOriginalGroupTag.Set(inParentWindow, data->GetGroup()));
    const UInt32 count = kWindowCommonGroupCountTag.Get(inParentWindow).value_or(0);
    return kWindowCommonGroupCountTag.Set(inParentWindow, count + 1);
}
PX_CATCH(memFullErr)

OSStatus _ReduceWindowGroup(WindowRef inWindow)
try {
    PX_REQUIRE_MEMBER(data, inWindow, "exception_ReduceWindowGroup_InvalidWindow", errInvalidWindowRef);
    // Read before the window changes its group below, so that the group it leaves can be released
    // at the end.
    const WindowGroupRef commonGroup = data->GetGroup();

    // After two calls to _SetParentGroupProperty the count is 2: the first reduction lowers it to
    // 1 and leaves the window where it is, the second sends it back.
    if (const UInt32 count = kWindowCommonGroupCountTag.Get(inWindow).value_or(0); count > 1) {
        kWindowCommonGroupCountTag.Set(inWindow, count - 1);
    } else if (const auto original = kWindowOriginalGroupTag.Get(inWindow); PX_CHECK(original.has_value())) {
        // The property does not retain the group, which the application may have released since.
        const bool exists = GetWindowGroupIndex(GetGroupData(*original)) != 0;
        // Both properties go before the window moves, so handlers that run during the move find no
        // trace of the finished sharing.
        kWindowOriginalGroupTag.Remove(inWindow);
        kWindowCommonGroupCountTag.Remove(inWindow);
        PX_VERIFY(SetWindowGroup(inWindow, exists ? *original : GetWindowGroupOfClass(data->GetClass())));
    }

    // The common group is given up when its last window has left.
    if (commonGroup != nullptr && CountWindowsInGroup(commonGroup) == 0)
        ReleaseWindowGroup(commonGroup);
    return noErr;
}
PX_CATCH(memFullErr)
