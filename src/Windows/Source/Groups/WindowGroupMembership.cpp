// Moving a window from one group into another, and finding the place of a group in the window list.
#include "Support/CallGuard.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/Groups/WindowGroupData.h"
#include "Windows/Source/WindowActivateEvents.h"
#include "Windows/Source/WindowList.h"
#include "Windows/Source/WindowSelection.h"

#include <Plexa/WindowOrder.h>

#include <optional>

namespace {

using SiblingLink = WindowGroupData* WindowGroupData::*;

const WindowGroupData* NearestSiblingWithWindows(const WindowGroupData* inData, SiblingLink inLink)
{
    const WindowGroupData* sibling = inData->*inLink;
    while (sibling != nullptr && (sibling->fOwner != inData->fOwner || sibling->fSubWindowCount == 0))
        sibling = sibling->*inLink;
    return sibling;
}

/// Collects the two ends of a place; the first answer for each holds.
struct RangeBuilder {
    void StartAt(const WindowData* inWindow, WindowData* inBehind)
    {
        if (range.firstWindowIndex != 0)
            return;
        range.firstWindowIndex = RootIndexOf(inWindow);
        range.firstBehindWindow = inBehind;
    }
    void EndBehind(WindowData* inWindow)
    {
        if (range.beforeWindowIndex != 0)
            return;
        range.beforeWindowIndex = RootIndexOf(inWindow) + 1;
        range.lastBehindWindow = inWindow;
    }

    WindowGroupRange range;
};

/// Whether moving the window would move the group: a group at or above it is owned by the window, however remotely.
bool GroupFollowsWindow(const WindowGroupData* inData, WindowRef inWindow)
{
    for (; inData != nullptr; inData = inData->fParentData) {
        const WindowData* owner = GetWindowDataQuietly(inData->fOwner);
        if (owner == nullptr)
            continue;
        if (inData->fOwner == inWindow)
            return true;
        if (GroupOfWindow(owner) != inData->fParentData && GroupFollowsWindow(GroupOfWindow(owner), inWindow))
            return true;
    }
    return false;
}

/// The state of the group's own front visible window: a child group's windows share no activation with the group's.
std::optional<bool> SharedActivationState(const WindowGroupData* inData)
{
    WindowRef window = nullptr;
    if (inData->IsSharedActivation())
        GetIndexedWindow(inData->groupRef, 1, kWindowGroupContentsVisible, &window);
    return window != nullptr ? std::optional<bool>(IsWindowActive(window)) : std::nullopt;
}

bool TouchesSection(const WindowData* inWindow, const WindowGroupData* inData)
{
    const auto inside = [&](const WindowData* inOther) {
        return inOther != nullptr && GroupContainsWindow(inData, inOther);
    };
    return inside(inWindow->GetNextWindow()) || inside(inWindow->GetPreviousWindow());
}

/// The last window of the outermost section that a window would cut in two by changing its group where it stands.
/// Each group's windows stand together in the list, and the rest of the walk relies on it: a window that left its
/// group from the middle would leave that group in two pieces, so it goes to the back of the section first.
std::optional<WindowData*> FindEndOfSplitSection(const WindowData* inWindow, WindowGroupRef inNewGroup)
{
    const WindowGroupData* split = nullptr;
    for (const WindowGroupData* data = GroupOfWindow(inWindow); data != nullptr && !data->fIsDying;
         data = data->fParentData) {
        if (data->groupRef == inNewGroup || IsGroupContainedInGroup(inNewGroup, data->groupRef, nullptr))
            break;
        if (data->fSectionHead != inWindow && LastWindowOfGroup(data) != inWindow)
            split = data;
    }
    return split != nullptr ? std::optional(LastWindowOfGroup(split)) : std::nullopt;
}

/// The window behind which a joining one has to go (null for the front of the list), unless it may stay.
std::optional<WindowData*> FindJoiningPlace(WindowData* inWindow, const WindowGroupData* inData)
{
    if (TouchesSection(inWindow, inData))
        return std::nullopt;
    // An empty group that an owner holds, or one under such a group, places its first window directly in front of the
    // owner and of the owner's other owned windows, wherever the window stood. The range would let a window that
    // already lay somewhere between the owner and the section in front stay there, apart from its owner, which
    // every later move of the owner's block takes to be next to it.
    for (const auto* data = inData; data != nullptr && data->fSubWindowCount == 0; data = data->fParentData) {
        if (data->fOwner != nullptr)
            return FindOwnedGroupPlace(data, inWindow);
    }

    const UInt32 index = GetWindowRootIndex(inWindow->GetWindowRef());
    const WindowGroupRange range = GetWindowGroupRange(inData);
    if (index < range.firstWindowIndex && inWindow != range.firstBehindWindow)
        return range.firstBehindWindow;
    if (index > range.beforeWindowIndex && inWindow != range.lastBehindWindow)
        return range.lastBehindWindow;
    return std::nullopt;
}

/// Puts a window that has left its group for another back into it; a window that had none stays without. The batch
/// has the room for the window's order, taken before anything changed.
void Rejoin(WindowData* ioWindow, WindowGroupData* inOldGroup, OrderBatch& ioBatch)
{
    if (inOldGroup == nullptr || ioWindow->GetGroup() != nullptr)
        return;
    ioWindow->SetGroup(inOldGroup->groupRef);
    AddToGroup(inOldGroup, ioWindow);
    // The server put the window at the front of each level that it was given.
    if (SyncPlatformWindowLevel(ioWindow, inOldGroup->groupRef, false) && ioWindow->IsVisible()) {
        WindowData* const window[] = { ioWindow };
        ReorderPlatformWindows(window, ioWindow->GetPreviousWindow(), false, ioBatch);
    }
}

/// Takes a window out of its group, gives it the levels of the new one and moves it in the list, behind the place
/// when one is given; answers whether its level changed. Only the gathering of the windows that go with it can run
/// out of memory, and before the list changes: the window then goes back into its old group.
bool LeaveGroup(
    WindowData* ioWindow, WindowGroupData* inOldGroup, WindowGroupRef inNewGroup, WindowData* const* inPlace)
{
    OrderBatch restoring;
    restoring.Reserve(1);
    try {
        RemoveWindowFromGroup(ioWindow->GetWindowRef());
        const bool levelChanged = SyncPlatformWindowLevel(ioWindow, inNewGroup, false);
        if (inPlace != nullptr) {
            // Until it joins its new group, the window is in none.
            const SectionHeadChecksPaused paused;
            ShiftWindowInList(ioWindow, inOldGroup, *inPlace);
        }
        return levelChanged;
    } catch (...) {
        Rejoin(ioWindow, inOldGroup, restoring);
        throw;
    }
}

/// Adds a window to the counts, heads and server groups of the group that it has been given. Adding can fail only for
/// memory, which is reported and answered false.
bool JoinGroup(WindowGroupData* ioGroup, WindowData* ioWindow)
{
    try {
        AddToGroup(ioGroup, ioWindow);
        return true;
    } catch (const std::bad_alloc& exception) {
        ReportCaughtException(PX_REPORT_PREFIX PX_CAUGHT_TEXT, exception, "exception_SetWindowGroup_CouldntAddToGroup",
            __FILE__, __LINE__, memFullErr);
        return false;
    }
}

}

WindowGroupRange GetWindowGroupRange(const WindowGroupData* inData)
{
    RangeBuilder builder;
    for (const WindowGroupData* data = inData; data != nullptr; data = data->fParentData) {
        if (WindowData* head = data->fSectionHead) {
            builder.StartAt(head, head->GetPreviousWindow());
            builder.EndBehind(LastWindowOfGroup(data));
            break;
        }
        if (const auto* sibling = NearestSiblingWithWindows(data, &WindowGroupData::fPreviousData)) {
            WindowData* last = LastWindowOfGroup(sibling);
            builder.StartAt(last, last);
        }
        if (const auto* sibling = NearestSiblingWithWindows(data, &WindowGroupData::fNextData))
            builder.EndBehind(sibling->fSectionHead->GetPreviousWindow());
        if (const WindowData* owner = GetWindowDataQuietly(data->fOwner))
            builder.EndBehind(owner->GetPreviousWindow());
    }
    return builder.range;
}

WindowData* FindOwnedGroupPlace(const WindowGroupData* inData, WindowData* inMovingWindow)
{
    const auto belongsBehind = [&](const WindowData* inWindow) {
        if (inWindow == inMovingWindow
            || (inMovingWindow != nullptr
                && IsWindowOwnedByWindow(inWindow->GetWindowRef(), inMovingWindow->GetWindowRef())))
            return true;
        for (const WindowGroupData* data = inData; data != nullptr; data = data->fNextData) {
            if (data->fOwner == inData->fOwner && GroupContainsWindow(data, inWindow))
                return true;
        }
        return false;
    };

    WindowData* window = GetWindowData(inData->fOwner)->GetPreviousWindow();
    while (window != nullptr && belongsBehind(window))
        window = window->GetPreviousWindow();
    return window;
}

WindowGroupRef GetWindowGroup(WindowRef inWindow)
try {
    PX_REQUIRE_MEMBER(data, inWindow, "exception_GetWindowGroup_InvalidWindow", nullptr);
    return data->GetGroup();
}
PX_CATCH(nullptr)

OSStatus RemoveWindowFromGroup(WindowRef inWindow)
{
    PX_REQUIRE_MEMBER(data, inWindow, "exception_RemoveWindowFromGroup_InvalidWindow", errInvalidWindowRef);
    if (WindowGroupData* group = GroupOfWindow(data)) {
        data->SetGroup(nullptr);
        RemoveFromGroup(group, data);
    }
    return noErr;
}

OSStatus SetWindowGroup(WindowRef inWindow, WindowGroupRef inNewGroup)
try {
    PX_REQUIRE_MEMBER(data, inWindow, "exception_SetWindowGroup_InvalidWindow", errInvalidWindowRef);
    PX_REQUIRE_GROUP(group, inNewGroup, "exception_SetWindowGroup_InvalidGroup", windowGroupInvalidErr);
    PX_REQUIRE(!IsRootGroup(inNewGroup), "exception_SetWindowGroup_CannotPutWindowsInRootGroup", paramErr);
    WindowGroupData* oldGroup = GroupOfWindow(data);
    if (oldGroup == group)
        return noErr;
    // A group that the window owns would own its own owner: moving either would then have to move the other in front
    // of itself.
    PX_REQUIRE(!GroupFollowsWindow(group, inWindow), "exception_SetWindowGroup_GroupCannotContainOwner", paramErr);

    const std::optional<bool> active = SharedActivationState(group);
    const bool isInSection = GroupContainsWindow(group, data) && group->fSubWindowCount == 1;
    std::optional<WindowData*> place = isInSection ? std::nullopt : FindJoiningPlace(data, group);
    if (!place)
        place = FindEndOfSplitSection(data, inNewGroup);
    const bool moves = place && *place != data->GetPreviousWindow();

    const bool levelChanged = LeaveGroup(data, oldGroup, inNewGroup, moves ? &*place : nullptr);
    data->SetGroup(inNewGroup);
    if (!JoinGroup(group, data))
        return memFullErr;

    // The server puts a window whose level changes at the front of that level.
    if (levelChanged && !moves && data->IsVisible())
        _ReorderWindowsTogether(inWindow, inWindow);

    // Handlers run from here on, and find the window in its group.
    if (moves)
        NoteWindowOrderChange();
    if (active && IsValidWindowPtr(inWindow))
        HiliteAndActivateWindow(data, *active, false, true);
    return noErr;
}
PX_CATCH(memFullErr)
