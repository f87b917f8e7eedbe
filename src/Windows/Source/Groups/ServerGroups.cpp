// Mirroring layer-together and move-together groups as the server's ordering and movement groups.
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/Groups/WindowGroupData.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSOrdering.h>

namespace {

/// Only a pair of windows is mirrored as an ordering group.
constexpr UInt32 kOrderingGroupSize = 2;

// The first draggable window found, and whether there is at least one more. The exact number is
// not known.
struct Draggables {
    WindowRef first = nullptr;
    bool several = false;
};

/// Each answer costs a drag shape, so the search ends with the second.
Draggables FindDraggableWindows(const std::vector<WindowRef>& inWindows)
{
    Draggables found;
    for (const WindowRef window : inWindows) {
        WindowData* data = GetWindowDataQuietly(window);
        if (data == nullptr || !IsWindowDraggable(data))
            continue;
        if (found.first != nullptr)
            return { found.first, true };
        found.first = window;
    }
    return found;
}

void SetAsyncDragEnabled(WindowData* ioWindow, bool inEnabled)
{
    // Being enabled is the opposite of being prohibited, so unequal values mean that the window is
    // already in the wanted state. Enabling a window that is not prohibited compares true with
    // false and returns.
    if (ioWindow == nullptr || inEnabled != ioWindow->IsAsyncDragProhibited())
        return;
    if (inEnabled)
        ioWindow->AllowAsyncDrag();
    else
        ioWindow->ProhibitAsyncDrag();
}

void SetAsyncDragEnabledForWindows(const std::vector<WindowRef>& inWindows, bool inEnabled)
{
    for (const WindowRef window : inWindows)
        SetAsyncDragEnabled(GetWindowDataQuietly(window), inEnabled);
}

void ClearDwOrderingGroup(WindowGroupData* ioData)
{
    // The list is emptied before the server is called, so clearing twice removes nothing twice. It
    // holds only the window ordered above; the parent is kept in its own field.
    for (const WindowRef child : std::exchange(ioData->fOrderingGroupContents, {}))
        DwSRemoveFromOrderingGroup(GetDwSConnectionID(), GetNativeWindowFromWindowRef(child));
    ioData->fDwOrderingParent = nullptr;
}

WindowGroupData* TopOfMovementChain(const WindowGroupData* inData)
{
    // The server group of a whole chain is recorded on the group returned here, not on the groups
    // nested in it.
    return GetGroupData(FindContainingWindowGroup(inData->groupRef, nullptr, kWindowGroupAttrMoveTogether));
}

void GatherMoveTogetherWindows(const WindowGroupData* inData, std::vector<WindowRef>& ioWindows)
{
    // A child group that is not move-together ends the descent, so its windows and those of all
    // groups below it stay out, even where a deeper group is move-together.
    if (!inData->IsMoveTogether() || inData->fSubWindowCount == 0)
        return;
    const auto members = WindowsOfGroup(inData, false);
    ioWindows.insert(ioWindows.end(), members.begin(), members.end());
    for (const WindowGroupData* child = inData->fChildData; child != nullptr; child = child->fNextData)
        GatherMoveTogetherWindows(child, ioWindows);
}

void DetachFromMovementParent(WindowData* ioWindow, WindowRef inParent)
{
    DwSRemoveWindowFromWindowMovementGroup(
        GetDwSConnectionID(), GetNativeWindowFromWindowRef(inParent), ioWindow->GetPlatformWindow());
    SetPlatformWindowAttached(ioWindow, nullptr);
}

}

void RebuildDwOrderingGroup(WindowGroupData* inData)
{
    // The old pair goes first in every case, so a group that no longer qualifies ends up with
    // none.
    ClearDwOrderingGroup(inData);
    if (inData->IsCollapsed() || !inData->IsLayerTogether() || inData->fWindowCount != kOrderingGroupSize)
        return;

    const auto pair = WindowsOfGroup(inData, false);
    // The size is tested again because the list walk may find fewer windows than the stored count
    // says; front and back need a window to be there.
    if (pair.size() != kOrderingGroupSize || !IsWindowVisible(pair.front()) || !IsWindowVisible(pair.back()))
        return;
    // The rear window becomes the parent and the front one is ordered above it, which repeats
    // their order in the list.
    inData->fDwOrderingParent = pair.back();
    inData->fOrderingGroupContents = { pair.front() };
    DwSAddWindowToWindowOrderingGroup(GetDwSConnectionID(), GetNativeWindowFromWindowRef(pair.back()),
        GetNativeWindowFromWindowRef(pair.front()), kDwSOrderAbove);
}

void RemoveFromDwOrderingGroup(WindowGroupData* inData, WindowData* inWindow)
{
    if (inData->fDwOrderingParent == inWindow->GetWindowRef())
        RebuildDwOrderingGroup(inData);
    else if (inData->fDwOrderingParent != nullptr)
        ClearDwOrderingGroup(inData);
}

void ClearDwMovementGroup(WindowGroupData* inData, bool inEnableAsyncDrag)
{
    // The fields are emptied first and the loop works on the old values. The parent is in the
    // contents too, but it was never attached to itself and so is not detached.
    const WindowRef parent = std::exchange(inData->fDwMovementParent, nullptr);
    for (const WindowRef window : std::exchange(inData->fMovementGroupContents, {})) {
        WindowData* childData = GetWindowDataQuietly(window);
        if (!PX_CHECK_AS(childData != nullptr, "childData != NULL"))
            continue;
        if (window != parent)
            DetachFromMovementParent(childData, parent);
        if (inEnableAsyncDrag)
            SetAsyncDragEnabled(childData, true);
    }
}

void RebuildDwMovementGroup(WindowGroupData* inData, WindowRef inParentWindow)
{
    // Both this group and the top of its chain are cleared, since this one may have had a server
    // group of its own before it joined the chain. If they are the same, the second call finds
    // nothing. Async drag is left alone because the end of the rebuild settles it.
    ClearDwMovementGroup(inData, false);
    if (!inData->IsMoveTogether())
        return;

    WindowGroupData* top = TopOfMovementChain(inData);
    ClearDwMovementGroup(top, false);
    std::vector<WindowRef> windows;
    GatherMoveTogetherWindows(top, windows);
    // One window needs no server group and may drag by itself again; with none, the call does
    // nothing.
    if (windows.size() <= 1)
        return SetAsyncDragEnabledForWindows(windows, true);

    const Draggables draggables = FindDraggableWindows(windows);
    // A given parent is taken as it is. Otherwise the first draggable window is chosen, or the
    // first window gathered when none can be dragged.
    if (inParentWindow == nullptr)
        inParentWindow = draggables.first != nullptr ? draggables.first : windows.front();
    top->fDwMovementParent = inParentWindow;
    top->fMovementGroupContents = windows;

    WindowData* parent = GetWindowData(inParentWindow);
    for (const WindowRef window : windows) {
        WindowData* child = GetWindowData(window);
        if (child == parent)
            continue;
        DwSAddWindowToWindowMovementGroup(
            GetDwSConnectionID(), parent->GetPlatformWindow(), child->GetPlatformWindow());
        SetPlatformWindowAttached(child, parent);
    }

    // The server moves the group only with its parent, so it may not drag a second window by itself.
    SetAsyncDragEnabledForWindows(windows, !draggables.several);
}

void RemoveFromDwMovementGroup(WindowGroupData* inData, WindowData* inWindow)
{
    WindowGroupData* top = TopOfMovementChain(inData);
    if (top->fDwMovementParent == nullptr)
        return;

    // Read before the next line lifts the prohibition, as the last step needs the earlier state.
    const bool wasProhibited = inWindow->IsAsyncDragProhibited();
    SetAsyncDragEnabled(inWindow, true);
    // All the others are attached to the parent, so when it leaves, the group has to be made again
    // with another one.
    if (inWindow->GetWindowRef() == top->fDwMovementParent)
        return RebuildDwMovementGroup(top, nullptr);

    // The leaving window must be out of the contents before the draggable ones are looked for
    // again, or it would still count as one of them.
    std::erase(top->fMovementGroupContents, inWindow->GetWindowRef());
    DetachFromMovementParent(inWindow, top->fDwMovementParent);
    // A rebuild gives all members the same drag state, so the leaving window's state stands for
    // the others. If two were draggable and one leaves, a single one is left and async drag can
    // return.
    if (wasProhibited && !FindDraggableWindows(top->fMovementGroupContents).several)
        SetAsyncDragEnabledForWindows(top->fMovementGroupContents, true);
}

OSStatus SetWindowGroupMovementParent(WindowGroupRef inGroup, WindowRef inParent)
{
    PX_REQUIRE_GROUP(data, inGroup, "exception_SetWindowGroupMovementParent_InvalidGroup", windowGroupInvalidErr);
    PX_REQUIRE_MEMBER(
        parentData, inParent, "exception_SetWindowGroupMovementParent_InvalidWindow", errInvalidWindowRef);
    // The window may also lie in a group below this one; it need not be a direct member.
    PX_REQUIRE_AS(GroupContainsWindow(data, parentData), "IsWindowContainedInGroup( inParent, inGroup )",
        "exception_SetWindowGroupMovementParent_WindowIsNotContainedInGroup", paramErr);
    RebuildDwMovementGroup(data, inParent);
    return noErr;
}

WindowRef GetWindowGroupMovementParent(WindowGroupRef inGroup)
{
    const WindowGroupData* data = GetGroupData(inGroup);
    return data != nullptr ? data->fDwMovementParent : nullptr;
}
