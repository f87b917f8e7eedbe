// Groups that a window owns, windows that hide when another collapses, and who is at the front of a group.
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "Windows/Source/Groups/WindowGroupData.h"
#include "Windows/Source/WindowLinks.h"
#include "Windows/Source/WindowList.h"

#include <algorithm>

namespace {

/// The reason is noted after hiding and lifted before showing, so that it holds back neither.
void ShowHideForReason(WindowRef inWindow, WindowLatentVisibility inReason, bool inShow)
{
    // The callers work through lists gathered beforehand, and showing or hiding one window may
    // have closed a later one. Such a window is skipped quietly.
    WindowData* window = GetWindowDataQuietly(inWindow);
    if (window == nullptr)
        return;

    // Only a window that was hidden for this reason comes back. One that was hidden already when
    // the others went never got the reason and stays hidden.
    if (inShow && (window->GetLatentVisible() & inReason) != 0) {
        window->ChangeLatentVisible(0, inReason);
        ShowHide(inWindow, true);
    } else if (!inShow && window->IsVisible()) {
        ShowHide(inWindow, false);
        // Hiding can lead to the window being closed, and its data must not be touched then.
        if (IsValidWindowPtr(inWindow))
            window->ChangeLatentVisible(inReason, 0);
    }
}

void ShowHideOwnedWindows(WindowRef inWindow, bool inShow)
{
    const WindowData* owner = GetWindowData(inWindow);
    if (owner == nullptr)
        return;

    // All windows are gathered before the first one changes, because showing or hiding can alter
    // the groups being walked.
    std::vector<WindowRef> windows;
    for (const WindowGroupData* group : OwnedGroupsInOrder(owner)) {
        const auto members = WindowsOfGroup(group, true);
        windows.insert(windows.end(), members.begin(), members.end());
    }
    for (const WindowRef window : windows)
        ShowHideForReason(window, kWindowLatentVisibleCollapsedOwner, inShow);
}

void GatherCollapsingWindows(const WindowGroupData* inData, std::vector<WindowRef>& ioWindows)
{
    // A group that doesn't hide on collapse, or has collapsed already, is left out together with
    // all groups inside it. Callers must therefore gather while the group is not marked as
    // collapsed.
    if (!inData->IsHideOnCollapse() || inData->IsCollapsed())
        return;
    const auto members = WindowsOfGroup(inData, false);
    ioWindows.insert(ioWindows.end(), members.begin(), members.end());
    for (const WindowGroupData* child = inData->fChildData; child != nullptr; child = child->fNextData)
        GatherCollapsingWindows(child, ioWindows);
}

void ShowHideGroupedWindows(WindowGroupRef inGroup, WindowRef inSkipWindow, bool inShow)
{
    std::vector<WindowRef> windows;
    GatherCollapsingWindows(GetGroupData(inGroup), windows);
    for (const WindowRef window : windows) {
        // The skipped window is the one whose own collapsing or expanding started this.
        if (window != inSkipWindow)
            ShowHideForReason(window, kWindowLatentVisibleCollapsedGroup, inShow);
    }
}

/// Keeps a group alive until the end of the scope.
auto HoldGroup(WindowGroupRef inGroup)
{
    // The result must be kept in a named variable, or the group is released again at once.
    RetainWindowGroup(inGroup);
    return ScopeExit([inGroup] { ReleaseWindowGroup(inGroup); });
}

}

WindowRef GetWindowGroupOwner(WindowGroupRef inGroup)
try {
    PX_REQUIRE_GROUP(data, inGroup, "exception_GetWindowGroupOwner_InvalidGroup", nullptr);
    return data->fOwner;
}
PX_CATCH(nullptr)

OSStatus SetWindowGroupOwner(WindowGroupRef inGroup, WindowRef inWindow)
try {
    PX_REQUIRE_GROUP(data, inGroup, "exception_SetWindowGroupOwner_InvalidGroup", windowGroupInvalidErr);
    WindowData* owner = GetWindowData(inWindow);
    if (inWindow != nullptr) {
        PX_REQUIRE_AS(owner != nullptr, "inWindow == NULL || ValidWindow( inWindow, &windowData )",
            "exception_SetWindowGroupOwner_InvalidWindow", errInvalidWindowRef);
        // The group must lie directly in the owner's own group. IsWindowOwnedByWindow relies on
        // this when it climbs from a window to its owners.
        PX_REQUIRE(data->fParentData == GroupOfWindow(owner),
            "exception_SetWindowGroupOwner_GroupAndWindowMustHaveSameParent", paramErr);
        // A window inside the group would otherwise own the group that holds it.
        PX_REQUIRE(
            !GroupContainsWindow(data, owner), "exception_SetWindowGroupOwner_GroupCannotContainOwner", paramErr);
        // These conditions apply to a new owner only; taking the owner away with a null window is
        // allowed at any time.
        PX_REQUIRE_AS(data->fSubWindowCount == 0, "data->GetSubWindowCount() == 0",
            "exception_SetWindowGroupOwner_GroupCannotHaveWindows", paramErr);
    }
    if (data->fOwner == inWindow)
        return noErr;

    // The old owner may hold the last reference. A dying group has none, and the owner still gives one back.
    if (data->fIsDying)
        RetainWindowGroup(inGroup);
    // From here the group survives the change of owners, even if the old owner's reference was the
    // last one.
    const auto held = HoldGroup(inGroup);
    if (owner != nullptr)
        AddOwnedGroup(owner, inGroup);
    // The new owner is added before the old one is removed. The old owner is looked up quietly,
    // since it may be null or gone already.
    if (WindowData* oldOwner = GetWindowDataQuietly(std::exchange(data->fOwner, inWindow)))
        RemoveOwnedGroup(oldOwner, inGroup);
    return noErr;
}
PX_CATCH(memFullErr)

std::vector<WindowGroupData*> OwnedGroupsInOrder(const WindowData* inWindow)
{
    std::vector<WindowGroupData*> groups;
    for (const WindowGroupRef group : OwnedGroupsOf(inWindow))
        groups.push_back(GetGroupData(group));
    // Sorts by group index, so the order in which the groups were given to the owner doesn't
    // matter.
    std::ranges::sort(groups, {}, [](const WindowGroupData* inData) { return GetWindowGroupIndex(inData); });
    return groups;
}

bool IsWindowOwnedByWindow(WindowRef inWindow, WindowRef inOwner)
{
    const WindowData* window = GetWindowData(inWindow);
    if (window == nullptr)
        return false;
    // Owners further up are found too. If a window's group is owned by B, and B's group by A, the
    // climb passes both groups and answers true for A as well as B. The root group is not asked.
    for (const auto* data = GroupOfWindow(window); data != nullptr && !IsRootGroup(data); data = data->fParentData) {
        if (data->fOwner == inOwner)
            return true;
    }
    return false;
}

void HideOwnedWindows(WindowRef inWindow)
{
    ShowHideOwnedWindows(inWindow, false);
}

void ShowOwnedWindows(WindowRef inWindow)
{
    ShowHideOwnedWindows(inWindow, true);
}

void HideGroupedWindows(WindowRef inWindow)
{
    const WindowGroupRef group = GetWindowGroup(inWindow);
    if (!TestWindowGroupAttributes(group, kWindowGroupAttrHideOnCollapse))
        return;

    PX_CHECK_AS(!TestWindowGroupAttributes(group, kWindowGroupAttrCollapsed),
        "!TestWindowGroupAttributes( group, kWindowGroupAttrCollapsed )");
    // Hiding the windows may drop the last other reference to the group, which is still needed for
    // the attribute change.
    const auto held = HoldGroup(group);
    ShowHideGroupedWindows(group, inWindow, false);
    // The mark is set after the hiding, because gathering finds nothing in a group that already
    // carries it.
    ChangeWindowGroupSystemAttributes(group, kWindowGroupAttrCollapsed, 0);
}

void ShowGroupedWindows(WindowRef inWindow)
{
    const WindowGroupRef group = GetWindowGroup(inWindow);
    if (!TestWindowGroupAttributes(group, kWindowGroupAttrHideOnCollapse | kWindowGroupAttrCollapsed))
        return;

    // The mark is taken off first for the same reason: with it on, no windows would be gathered
    // and none would come back.
    ChangeWindowGroupSystemAttributes(group, 0, kWindowGroupAttrCollapsed);
    ShowHideGroupedWindows(group, inWindow, true);
}

// Answers the outermost group of an unbroken run of groups that layer together, starting at the
// given one, or null if that one doesn't. If A is plain and holds B, which holds C, and B and C
// layer together, then C gives B.
WindowGroupData* FindLayerBlock(WindowGroupData* inData)
{
    WindowGroupData* block = nullptr;
    for (; inData != nullptr && inData->IsLayerTogether() && !IsRootGroup(inData); inData = inData->fParentData)
        block = inData;
    return block;
}

// Gives the group in which the given one can be reordered: the parent of its block, or the group
// itself when it is in no block. In the example of A, B and C, C gives A.
WindowGroupData* FindNonContentFixedParent(WindowGroupData* inData)
{
    const WindowGroupData* block = FindLayerBlock(inData);
    return block != nullptr ? block->fParentData : inData;
}

WindowGroupRef FindHighestSelectableParent(WindowGroupRef inGroup)
{
    PX_REQUIRE_AS(inGroup != nullptr, "inGroup != NULL", nullptr, WindowGroupRef {});
    WindowGroupData* data = GetGroupData(inGroup);
    PX_REQUIRE_AS(data != nullptr, "inGroup != NULL", nullptr, WindowGroupRef {});
    PX_CHECK_AS(data->IsSelectable(), "data->IsSelectable()");
    PX_CHECK_AS(!GetRootGroupData()->IsSelectable(), "!GetGroupData( sRootGroup )->IsSelectable()");
    // The climb stops below the first parent that isn't selectable, so a selectable group further
    // out is not reached across a gap.
    while (data->fParentData != nullptr && data->fParentData->IsSelectable())
        data = data->fParentData;
    return GetGroupRef(data);
}

bool WindowIsFront(WindowData* inWindow, WindowGroupData* inGroup)
{
    PX_CHECK_AS(!IsRootGroup(inGroup), "!IsRootGroup( inGroup )");
    const WindowGroupData* block = FindLayerBlock(inGroup);
    const WindowGroupData* group = FindNonContentFixedParent(inGroup);
    // Directly under the root there is nothing to be in front of, so the answer is true; without a
    // group it is false.
    if (group == nullptr || IsRootGroup(group))
        return group != nullptr;

    // A block is judged by its first window.
    const WindowData* window = block != nullptr ? block->fSectionHead : inWindow;
    const WindowRef reference = GetWindowRefOrNULL(window);
    // Windows that the judged one owns may lie in front of it without counting. With a palette
    // owned by D first and D second, the palette is passed over and D is front; any other window
    // ahead of D makes the answer false.
    return window == FindWindowFrom(group->fSectionHead, [&](const WindowData* inOther) {
        return inOther == window || !IsWindowOwnedByWindow(inOther->GetWindowRef(), reference);
    });
}

bool WindowIsFront(WindowRef inWindow, WindowGroupRef inGroup, WindowGroupRef* outToFrontOfGroup)
{
    WindowGroupData* group = GetGroupData(inGroup);
    // The group is reported even when the window turns out to be invalid or not at the front.
    if (outToFrontOfGroup != nullptr)
        *outToFrontOfGroup = GetGroupRef(FindNonContentFixedParent(group));
    WindowData* window = GetWindowData(inWindow);
    return window != nullptr && WindowIsFront(window, group);
}
