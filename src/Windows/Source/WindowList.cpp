// The window list: inserting and removing windows, and moving each with the windows that belong with it.
#include "Windows/Source/WindowList.h"

#include "Support/CallGuard.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/Groups/WindowGroupData.h"

#include <algorithm>

namespace {

// Keeps the doubly linked front-to-back list of windows and has the platform windows ordered to
// match. A move gathers the windows that must travel together into one run, relinks that run
// behind a given window, corrects the section heads of the groups and then orders the platform
// windows, in that sequence. Insertion derives its place from the group sections. Neighbours are
// joined in one function, which also keeps the list head, the root group's section head and the
// update search position in step.
constexpr OSStatus kPositionAdjusted = -10;

// A marker for the front of a section, not an address that can be followed. IsRealWindow has to
// rule it out, along with null, before a window behind is dereferenced.
WindowData* const kFrontOfClass = reinterpret_cast<WindowData*>(kFirstWindowOfClass);

bool IsRealWindow(const WindowData* inBehindWindow)
{
    return inBehindWindow != nullptr && inBehindWindow != kFrontOfClass;
}

void SetListHead(WindowData* inWindow)
{
    GetCurrentWindowContext()->SetWindowListHead(inWindow);
    // The section of the root group begins where the list begins. While there is no root group,
    // only the context is changed.
    if (WindowGroupData* root = PeekRootGroupData())
        root->fSectionHead = inWindow;
}

void UpdateRootGroupWindowCount(SInt32 inChange)
{
    if (WindowGroupData* root = PeekRootGroupData())
        root->fSubWindowCount += inChange;
}

/// Makes two windows neighbours. Null stands for an end of the list.
void Join(WindowData* inFront, WindowData* inBack)
{
    // With nothing in front, the window at the back becomes the head. Joining null to null
    // therefore leaves an empty list.
    if (inFront != nullptr)
        inFront->SetNextWindow(inBack);
    else
        SetListHead(inBack);
    if (inBack != nullptr)
        inBack->SetPreviousWindow(inFront);
    GetCurrentWindowContext()->InvalidateUpdateSearchPosition();
}

void LinkWindow(WindowData* theWindow, WindowData* behindWindow)
{
    PX_CHECK(theWindow != behindWindow);
    // The order matters: this reads the old successor of behindWindow, which the second Join
    // overwrites. Putting X behind A in the list A, B joins X to B and then A to X. A null
    // behindWindow puts X in front of the old head.
    Join(theWindow, behindWindow != nullptr ? behindWindow->GetNextWindow() : GetFirstWindowData());
    Join(behindWindow, theWindow);
}

void UnlinkWindow(WindowData* ioWindow)
{
    Join(ioWindow->GetPreviousWindow(), ioWindow->GetNextWindow());
    // The links are cleared only after the neighbours have been joined through them.
    // RemoveWindowFromList takes a window with no predecessor that is not the head for one outside
    // the list, so stale links must not remain.
    ioWindow->SetPreviousWindow(nullptr);
    ioWindow->SetNextWindow(nullptr);
}

/// The window in front of another; for null, the last of the list.
WindowData* WindowInFrontOf(const WindowData* inWindow)
{
    if (inWindow != nullptr)
        return inWindow->GetPreviousWindow();
    // The result is null for an empty list, and the branch above gives null for the head.
    // LinkWindow reads that null as the front of the list.
    return FindWindowFrom(GetFirstWindowData(), [](const WindowData* inOther) { return !inOther->GetNextWindow(); });
}

/// The windows that move as one block, front to back.
class Gathering {
public:
    enum : UInt32 {
        kNoOwner = 1u << 0,    ///< A group does not bring its owner.
        kNoLayering = 1u << 1, ///< A window does not bring its layer-together group.
    };

    void GatherWindow(WindowData* inWindow, WindowGroupData* inGroup, UInt32 inFlags)
    {
        // A window in a layer-together block brings the whole block. GatherGroup then comes back
        // for each member with kNoLayering set, which keeps this branch from being taken again.
        if (WindowGroupData* block = (inFlags & kNoLayering) == 0 ? FindLayerBlock(inGroup) : nullptr)
            return GatherGroup(block, inFlags);

        // Owned groups go into the run before their owner, since they lie in front of it: a window
        // W that owns a group of P and Q gives P, Q, W. kNoOwner stops the group from calling back
        // for W without end.
        for (WindowGroupData* owned : OwnedGroupsInOrder(inWindow)) {
            GatherGroup(owned, inFlags | kNoOwner);
            hasOwnedWindows = true;
        }
        windows.push_back(inWindow);
    }

    void GatherGroup(WindowGroupData* inGroup, UInt32 inFlags)
    {
        // An owned group is gathered by way of its owner, which then brings this group and any
        // others it owns.
        if (WindowData* owner = (inFlags & kNoOwner) == 0 ? GetWindowDataQuietly(inGroup->fOwner) : nullptr)
            return GatherWindow(owner, GroupOfWindow(owner), inFlags);

        for (const WindowRef window : WindowsOfGroup(inGroup, true)) {
            WindowData* data = GetWindowData(window);
            // A window in an owned subgroup is left out, because gathering that subgroup's owner
            // brings it; otherwise it would be in the run twice. The null group is not looked at,
            // since kNoLayering is set.
            if (!IsWindowOwnedByGroup(data, inGroup))
                GatherWindow(data, nullptr, inFlags | kNoLayering);
        }
    }

    std::vector<WindowData*> windows;
    bool hasOwnedWindows = false;

private:
    static bool IsWindowOwnedByGroup(const WindowData* inWindow, const WindowGroupData* inGroup)
    {
        const WindowGroupData* data = GroupOfWindow(inWindow);
        // Climbs from the window's group until it meets inGroup or a group with an owner. Stopping
        // short of inGroup means that an owned group lies between. The window must be somewhere
        // inside inGroup, or the climb runs off the top.
        while (data != inGroup && data->fOwner == nullptr)
            data = data->fParentData;
        return data != inGroup;
    }
};

void MoveWindowsInList(const std::vector<WindowData*>& inWindows, WindowData* inBehindWindow)
{
    for (WindowData* window : inWindows) {
        UnlinkWindow(window);
        // Each window becomes the one to go behind for the next, which keeps the order of the run:
        // P, Q moved behind A gives A, P, Q. The window behind must not itself be in the run.
        LinkWindow(window, std::exchange(inBehindWindow, window));
    }
}

OSStatus ReorderWindows(
    const Gathering& inRun, WindowData* inBehindWindow, WindowGroupData* inOldGroup, WindowGroupData* inNewGroup)
{
    if (inRun.windows.empty())
        return noErr;
    PX_REQUIRE(std::ranges::count(inRun.windows, inBehindWindow) == 0, "exception_ReorderWindows_InvalidBehindWindow",
        paramErr);

    WindowData* first = inRun.windows.front();
    // Only the front window of the run is compared. If it is already in place, the list and the
    // section heads stay as they are, but the platform windows are still ordered below.
    const bool moves = first->GetPreviousWindow() != inBehindWindow;
    OrderBatch batch;
    batch.Reserve(inRun.windows.size());
    if (moves) {
        // This has to be read before the move, which gives the last window a new successor. The
        // old group needs it to find where its section now begins.
        WindowData* afterLast = inRun.windows.back()->GetNextWindow();
        MoveWindowsInList(inRun.windows, inBehindWindow);
        // Owned windows may belong to groups other than the two passed in, so correcting only
        // those two would not be enough.
        if (inRun.hasOwnedWindows) {
            RebuildSectionHeads(true);
        } else {
            // A window between groups has no section to leave or to enter.
            if (inOldGroup != nullptr)
                UpdateGroupSectionHeads(inOldGroup->groupRef, first, afterLast);
            if (inNewGroup != nullptr)
                UpdateGroupSectionHeads(inNewGroup->groupRef, nullptr, first);
        }
    }

    const UpdateHold hold(UpdateHold::kNow);
    return ReorderPlatformWindows(inRun.windows, inBehindWindow, moves, batch);
}

}

UInt32 RootIndexOf(const WindowData* inWindow)
{
    UInt32 index = 0;
    for (; inWindow != nullptr; inWindow = inWindow->GetPreviousWindow())
        ++index;
    return index;
}

bool IsInFrontOf(const WindowData* inWindow, const WindowData* inOther)
{
    // Looking both ways at once costs no more than the distance between the two.
    const WindowData* behind = inWindow->GetNextWindow();
    const WindowData* ahead = inWindow->GetPreviousWindow();
    // Both windows must be in the list. In A, B, C, D, E, asking whether B is in front of D walks
    // back over C and meets D: true. Asking whether D is in front of B meets B on the way forward:
    // false. A window is not in front of itself.
    while (inWindow != inOther && behind != nullptr && ahead != inOther) {
        // Reaching the front without meeting the other window proves that it must lie behind, so
        // the backward walk need not finish.
        if (behind == inOther || ahead == nullptr)
            return true;
        behind = behind->GetNextWindow();
        ahead = ahead->GetPreviousWindow();
    }
    return false;
}

ItemCount CountAllWindows()
{
    return RootIndexOf(WindowInFrontOf(nullptr));
}

WindowData* FindWindowGroupDivision(const WindowGroupData* inData)
{
    // Finds the window directly in front of which the group's section begins or would begin. An
    // empty group borrows the head of a later sibling, then of its parent's later siblings, and so
    // on upward. Null means that the section would be at the end of the list.
    for (const WindowGroupData* group = inData; group != nullptr; group = group->fParentData) {
        // Only the group asked about may use its own head. A parent's head can lie in front of the
        // place sought, because earlier siblings may have windows.
        if (group == inData && group->fSectionHead != nullptr)
            return group->fSectionHead;
        for (const WindowGroupData* next = group->fNextData; next != nullptr; next = next->fNextData) {
            if (next->fOwner == group->fOwner && next->fSectionHead != nullptr)
                return next->fSectionHead;
        }
        // An owned group lies directly in front of its owner, so with no later sibling to go by,
        // the owner marks the end of its section.
        if (group->fOwner != nullptr)
            return GetWindowData(group->fOwner);
    }
    return nullptr;
}

OSStatus CheckWindowListPosition(WindowGroupRef inGroup, WindowData** ioBehindWindow)
{
    const WindowData* behind = *ioBehindWindow;
    if (!IsRealWindow(behind))
        return noErr;

    const WindowGroupData* group = GetGroupData(inGroup);
    const UInt32 index = GetWindowGroupIndex(group);
    const WindowData* next = behind->GetNextWindow();
    // A higher index lies further back. For a group of index 5, a window behind of index 7 is past
    // the section and becomes null, the back. One of index 3 followed by one of index 4 is too far
    // forward and becomes the front marker. Index 3 followed by index 5 is left alone, as it
    // touches the section.
    if (GetWindowGroupIndex(GroupOfWindow(behind)) > index)
        *ioBehindWindow = nullptr;
    else if (next != nullptr && GetWindowGroupIndex(GroupOfWindow(next)) < index)
        *ioBehindWindow = kFrontOfClass;
    return *ioBehindWindow == behind ? OSStatus { noErr } : kPositionAdjusted;
}

OSStatus InsertWindow(WindowData* inWindow, WindowData* inBehindWindow, WindowContext*)
{
    if (!IsRealWindow(inBehindWindow)) {
        const WindowGroupData* group = GetGroupData(GetWindowGroupOfClass(inWindow->GetClass()));
        // The back of a section is just in front of where the next group begins, so null moves on
        // to the next group while the front marker stays with this one. If no division is found,
        // the window goes to the end of the list.
        if (group != nullptr && inBehindWindow == nullptr)
            group = group->fNextData;
        inBehindWindow = WindowInFrontOf(FindWindowGroupDivision(group));
    }
    LinkWindow(inWindow, inBehindWindow);
    UpdateRootGroupWindowCount(1);
    return ReorderPlatformWindow(inWindow);
}

void RemoveWindowFromList(WindowData* inWindow, WindowContext* inContext)
{
    // A window whose construction failed early was never in the list.
    if (inWindow->GetPreviousWindow() == nullptr && inContext->GetWindowListHead() != inWindow)
        return;
    // Window cycling is told while the window still has its neighbours, before unlinking clears
    // them.
    UpdateRotatableWindowList(inWindow, kWindowListHidden);
    UnlinkWindow(inWindow);
    UpdateRootGroupWindowCount(-1);
}

// The callers move windows forward and backward through this one call. Moving relinks the list and orders server
// windows; nothing is drawn on the way, so no port is made current around it.
void ShiftWindowInList(WindowData* inWindow, WindowGroupData* inOldGroup, WindowData* inBehindWindow)
{
    if (!PX_CHECK(inWindow != nullptr))
        return;
    PX_CHECK(inWindow != inBehindWindow);
    WindowGroupData* newGroup = GroupOfWindow(inWindow);
    Gathering run;
    run.GatherWindow(inWindow, newGroup, 0);

    // A block that moves whole changes no head inside it.
    if (newGroup != nullptr)
        inOldGroup = newGroup = FindNonContentFixedParent(newGroup);
    ReorderWindows(run, inBehindWindow, inOldGroup, newGroup);
}

void ShiftGroupInList(WindowGroupData* inData, WindowData* inBehindWindow)
{
    Gathering run;
    // The owner is left where it is and only the group's own windows move. The group stays within
    // its parent, so the parent serves as both the old and the new group.
    run.GatherGroup(inData, Gathering::kNoOwner);
    ReorderWindows(run, inBehindWindow, inData->fParentData, inData->fParentData);
}

OSStatus _ReorderWindowsTogether(WindowRef inFirstWindow, WindowRef inLastWindow)
try {
    const bool fromFront = inFirstWindow == kFirstWindowOfClass;
    WindowData* first = fromFront ? GetFirstWindowData() : GetWindowData(inFirstWindow);
    const WindowData* last = GetWindowData(inLastWindow);
    PX_REQUIRE(
        fromFront || first != nullptr, "exception_ReorderWindowsTogether_InvalidFirstWindow", errInvalidWindowRef);
    PX_REQUIRE(inLastWindow == kLastWindowOfClass || last != nullptr,
        "exception_ReorderWindowsTogether_InvalidLastWindow", errInvalidWindowRef);
    if (first == nullptr)
        return noErr;
    PX_REQUIRE(
        last == nullptr || !IsInFrontOf(last, first), "exception_ReorderWindowsTogether_FirstNotBeforeLast", paramErr);

    std::vector<WindowData*> run;
    // The search serves only to collect: each window is added before it is compared, so the run
    // includes the last one. A null last matches nothing, and the run goes on to the end of the
    // list.
    FindWindowFrom(first, [&](WindowData* inWindow) { return run.emplace_back(inWindow) == last; });
    const UpdateHold hold(UpdateHold::kNow);
    // The windows already stand in this order in the list, so nothing is relinked and only the
    // platform windows are ordered.
    return ReorderPlatformWindows(run, first->GetPreviousWindow(), false);
}
PX_CATCH(memFullErr)
