// Keeping each group's window counts and the first window of its section.
#include "Windows/Source/Groups/WindowGroupData.h"
#include "Windows/Source/WindowList.h"

#include <cstdio>

// The report of a group that counts fewer windows below it than in it.
#define COUNTS_AGREE_TEXT "data->GetSubWindowCount() >= data->GetWindowCount()"

// Raised while the list and the groups may disagree for a moment.
int sDisableSectionHeadValidation = 0;

namespace {

// Looks for a window of the group from the given start towards the back and, if that finds none,
// once more from the front of the list. The second pass matters when the start already lies behind
// the windows that remain.
WindowData* FindNewSectionHead(const WindowGroupData* inData, WindowData* inStart)
{
    // The caller has to lower the counts first. A group that has just lost its last window then
    // gets a null head here, before its old head is read or the list is walked.
    if (inData->fSubWindowCount == 0)
        return nullptr;

    const auto isInside = [&](const WindowData* inWindow) { return GroupContainsWindow(inData, inWindow); };
    // Without a start the search begins just behind the old head, so that window must still be
    // linked into the list when this runs.
    WindowData* head = FindWindowFrom(inStart != nullptr ? inStart : inData->fSectionHead->GetNextWindow(), isInside);
    return head != nullptr ? head : FindWindowFrom(GetFirstWindowData(), isInside);
}

void ClearSectionHeads(WindowGroupData* ioData, bool inMainHeads)
{
    ioData->SectionHead(inMainHeads) = nullptr;
    for (WindowGroupData* child = ioData->fChildData; child != nullptr; child = child->fNextData)
        ClearSectionHeads(child, inMainHeads);
}

void ValidateSectionHead(const WindowGroupData* inData)
{
    if (inData->fSectionHead == inData->fAltSectionHead)
        return;
    std::fputs("WindowGroup section head is incorrect.\n", stderr);
    DebugPrintWindowGroup(inData->groupRef);
}

}

/// The list keeps the count of the root group.
void UpdateWindowCount(WindowGroupData* ioData, SInt32 inWindowChange, SInt32 inSubWindowChange)
{
    PX_REQUIRE_AS(ioData != nullptr, "data != NULL", nullptr);
    PX_CHECK_AS(inSubWindowChange != 0, "subWindowChange != 0");
    if (IsRootGroup(ioData))
        return;
    // The cast turns a negative change into the amount to be taken away: a change of -1 needs a
    // count of at least 1, as the unsigned count would otherwise wrap around.
    PX_CHECK_AS(inWindowChange >= 0 || ioData->fWindowCount >= static_cast<UInt32>(-inWindowChange),
        "windowChange >= 0 || ( data->GetWindowCount() >= (UInt32) (-windowChange) )");
    PX_CHECK_AS(inSubWindowChange >= 0 || ioData->fSubWindowCount >= static_cast<UInt32>(-inSubWindowChange),
        "subWindowChange >= 0 || ( data->GetSubWindowCount() >= (UInt32) (-subWindowChange) )");
    PX_CHECK_AS(ioData->fSubWindowCount >= ioData->fWindowCount, COUNTS_AGREE_TEXT);
    ioData->fWindowCount += inWindowChange;
    // Only the group itself gets the window change, while the sub-window change goes to it and
    // each ancestor below the root. Linking in a child group with 3 windows passes 0 and 3: the
    // parent's own count stays and its section grows by 3.
    for (WindowGroupData* data = ioData; data != nullptr && !IsRootGroup(data); data = data->fParentData) {
        data->fSubWindowCount += inSubWindowChange;
        PX_CHECK_AS(data->fSubWindowCount >= data->fWindowCount, COUNTS_AGREE_TEXT);
    }
}

void RebuildSectionHeads(bool inMainHeads)
{
    WindowGroupData* root = GetRootGroupData();
    ClearSectionHeads(root, inMainHeads);
    // The root is set before the walk, so every climb below ends there at the latest.
    root->SectionHead(inMainHeads) = GetFirstWindowData();
    for (WindowData* window = GetFirstWindowData(); window != nullptr; window = window->GetNextWindow()) {
        // The walk runs front to back, so the first window to reach a group is its head. The climb
        // can stop at a group that already has one, because the window that set it went on to the
        // ancestors too. If a window of a group is followed by one of its child group, the first
        // sets the group and the second sets only the child.
        for (auto* data = GroupOfWindow(window); data != nullptr && data->SectionHead(inMainHeads) == nullptr;
             data = data->fParentData)
            data->SectionHead(inMainHeads) = window;
    }
}

SectionHeadChecksPaused::SectionHeadChecksPaused()
{
    // A counter lets pauses nest: the checks resume only when the last of these objects is gone.
    ++sDisableSectionHeadValidation;
}

SectionHeadChecksPaused::~SectionHeadChecksPaused()
{
    --sDisableSectionHeadValidation;
}

void ValidateSectionHeads()
{
    if (sDisableSectionHeadValidation > 0)
        return;
    // This refills the alternative heads of the whole tree and leaves the main ones alone, so the
    // comparison cannot change what it checks.
    RebuildSectionHeads(false);
    ValidateSectionHead(GetRootGroupData());
}

// A null old head means an arrival, and anything else a departure, in which the new head is only
// the place where the search starts. The server groups are rebuilt only on a departure.
void UpdateSectionHeads(WindowGroupData* inData, WindowData* inOldHead, WindowData* inNewHead, bool inUpdateDwGroups)
{
    PX_REQUIRE_AS(inData != nullptr, "data != NULL", nullptr);
    PX_REQUIRE_AS(inOldHead != nullptr || inNewHead != nullptr, "oldHead != NULL || newHead != NULL", nullptr);
    for (WindowGroupData* data = inData; data != nullptr && !IsRootGroup(data); data = data->fParentData) {
        if (inOldHead == nullptr) {
            // An arriving window becomes the head only where there is none or where it lies in
            // front of the present one, so it must already have its place in the list.
            if (GroupContainsWindow(data, inNewHead)
                && (data->fSectionHead == nullptr || IsInFrontOf(inNewHead, data->fSectionHead)))
                data->fSectionHead = inNewHead;
        } else if (data->fSectionHead == inOldHead) {
            // Groups with another head are left alone. The new head has to be stored before the
            // rebuilds, since they walk the section from it.
            data->fSectionHead = FindNewSectionHead(data, inNewHead);
            if (inUpdateDwGroups && data->IsLayerTogether())
                RebuildDwOrderingGroup(data);
            if (inUpdateDwGroups && data->IsMoveTogether())
                RebuildDwMovementGroup(data, nullptr);
        }
    }
    // The loop leaves out the root, so its head must already match the list by now. The pause
    // counter does not silence this check.
    PX_CHECK_AS(GetRootGroupData()->fSectionHead == GetFirstWindowData(),
        "GetGroupData( sRootGroup )->GetSectionHead() == GetFirstWindow()");
    ValidateSectionHeads();
}

WindowRef SectionHeadOfWindowGroup(WindowGroupRef inGroup)
{
    const WindowGroupData* data = GetGroupData(inGroup);
    return data != nullptr ? GetWindowRefOrNULL(data->fSectionHead) : nullptr;
}

WindowRef SectionHeadOfWindowClass(WindowClass inClass, WindowGroupRef* outGroup)
{
    const WindowGroupRef group = GetWindowGroupOfClass(inClass);
    if (outGroup != nullptr)
        *outGroup = group;
    return SectionHeadOfWindowGroup(group);
}

void UpdateGroupSectionHeads(WindowGroupRef inGroup, WindowData* inOldHead, WindowData* inNewHead)
{
    UpdateSectionHeads(GetGroupData(inGroup), inOldHead, inNewHead, true);
}

void AddToGroup(WindowGroupData* inParent, WindowData* inWindow)
{
    PX_REQUIRE_AS(inParent != nullptr, "parentData != NULL", nullptr);
    PX_REQUIRE_AS(inWindow != nullptr, "object != NULL", nullptr);
    PX_REQUIRE_AS(inWindow->GetGroup() == inParent->groupRef,
        "InternalGetWindowGroup( window ) == parentData->GetGroupRef()", nullptr);
    // Counts and head come first because the rebuilds below read the window count and walk from
    // the head for as many windows as the section counts.
    UpdateWindowCount(inParent, 1, 1);
    UpdateSectionHeads(inParent, nullptr, inWindow, false);

    // This holds until the rebuild below, which sets the drag state of all the windows that move
    // together.
    if (inParent->IsMoveTogether())
        inWindow->ProhibitAsyncDrag();
    if (inParent->IsLayerTogether())
        RebuildDwOrderingGroup(inParent);
    if (inParent->IsMoveTogether())
        RebuildDwMovementGroup(inParent, nullptr);
}

void ForgetWindowOfGroup(WindowGroupData* inParent, WindowData* inWindow)
{
    // The window is still in the list.
    const SectionHeadChecksPaused paused;
    // The count goes down before the head is replaced, so that a group left empty gets a null
    // head. The null start in the next call makes the search begin behind the leaving window.
    UpdateWindowCount(inParent, -1, -1);
    UpdateSectionHeads(inParent, inWindow, nullptr, false);
}

void RemoveFromGroup(WindowGroupData* inParent, WindowData* inWindow)
{
    ForgetWindowOfGroup(inParent, inWindow);
    if (inParent->IsLayerTogether())
        RemoveFromDwOrderingGroup(inParent, inWindow);
    if (inParent->IsMoveTogether())
        RemoveFromDwMovementGroup(inParent, inWindow);
}

OSStatus AddToGroup(WindowGroupData* inParent, WindowGroupData* inChild)
{
    PX_REQUIRE_AS(inParent != nullptr, "parentData != NULL", nullptr, OSStatus { paramErr });
    PX_REQUIRE_AS(inChild != nullptr, "object != NULL", nullptr, OSStatus { paramErr });
    // The child must already be linked, because the test whether the parent contains the new head
    // climbs through the parent links.
    PX_REQUIRE_AS(
        inChild->fParentData == inParent, "data->GetParentData() == parentData", nullptr, OSStatus { paramErr });
    if (inChild->fSubWindowCount == 0)
        return noErr;
    UpdateWindowCount(inParent, 0, static_cast<SInt32>(inChild->fSubWindowCount));
    UpdateSectionHeads(inParent, nullptr, inChild->fSectionHead, true);
    return noErr;
}

void RemoveFromGroup(WindowGroupData* inParent, WindowGroupData* inChild)
{
    if (inChild->fSubWindowCount == 0)
        return;
    // Here the child must already be unlinked: its windows then no longer count as the parent's,
    // and the search for a new head passes over them. Its own count and head must still be intact,
    // as both are read below.
    PX_REQUIRE_AS(inChild->fParentData == nullptr, "data->GetParentData() == NULL", nullptr);
    UpdateWindowCount(inParent, 0, -static_cast<SInt32>(inChild->fSubWindowCount));
    UpdateSectionHeads(inParent, inChild->fSectionHead, nullptr, true);
}
