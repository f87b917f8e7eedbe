// Keeping each group's window counts and the first window of its section.
#include "Windows/Source/Groups/WindowGroupData.h"
#include "Windows/Source/WindowList.h"

#include <cstdio>

// Raised while the list and the groups may disagree for a moment.
int sDisableSectionHeadValidation = 0;

namespace {

/// The list keeps the count of the root group.
void UpdateWindowCount(WindowGroupData* ioData, SInt32 inWindowChange, SInt32 inSubWindowChange)
{
    if (IsRootGroup(ioData))
        return;
    ioData->fWindowCount += inWindowChange;
    for (WindowGroupData* data = ioData; data != nullptr && !IsRootGroup(data); data = data->fParentData) {
        data->fSubWindowCount += inSubWindowChange;
        PX_CHECK_AS(data->fSubWindowCount >= data->fWindowCount, "data->GetSubWindowCount() >= data->GetWindowCount()");
    }
}

WindowData* FindNewSectionHead(const WindowGroupData* inData, WindowData* inStart)
{
    if (inData->fSubWindowCount == 0)
        return nullptr;

    const auto isInside = [&](const WindowData* inWindow) { return GroupContainsWindow(inData, inWindow); };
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

void RebuildSectionHeads(bool inMainHeads)
{
    WindowGroupData* root = GetRootGroupData();
    ClearSectionHeads(root, inMainHeads);
    root->SectionHead(inMainHeads) = GetFirstWindowData();
    for (WindowData* window = GetFirstWindowData(); window != nullptr; window = window->GetNextWindow()) {
        for (auto* data = GroupOfWindow(window); data != nullptr && data->SectionHead(inMainHeads) == nullptr;
             data = data->fParentData)
            data->SectionHead(inMainHeads) = window;
    }
}

SectionHeadChecksPaused::SectionHeadChecksPaused()
{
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
    RebuildSectionHeads(false);
    ValidateSectionHead(GetRootGroupData());
}

void UpdateSectionHeads(WindowGroupData* inData, WindowData* inOldHead, WindowData* inNewHead, bool inUpdateDwGroups)
{
    for (WindowGroupData* data = inData; data != nullptr && !IsRootGroup(data); data = data->fParentData) {
        if (inOldHead == nullptr) {
            if (GroupContainsWindow(data, inNewHead)
                && (data->fSectionHead == nullptr || IsInFrontOf(inNewHead, data->fSectionHead)))
                data->fSectionHead = inNewHead;
        } else if (data->fSectionHead == inOldHead) {
            data->fSectionHead = FindNewSectionHead(data, inNewHead);
            if (inUpdateDwGroups && data->IsLayerTogether())
                RebuildDwOrderingGroup(data);
            if (inUpdateDwGroups && data->IsMoveTogether())
                RebuildDwMovementGroup(data, nullptr);
        }
    }
    PX_CHECK_AS(GetRootGroupData()->fSectionHead == GetFirstWindowData(),
        "GetGroupData( sRootGroup )->GetSectionHead() == GetFirstWindow()");
    ValidateSectionHeads();
}

void AddToGroup(WindowGroupData* inParent, WindowData* inWindow)
{
    UpdateWindowCount(inParent, 1, 1);
    UpdateSectionHeads(inParent, nullptr, inWindow, false);

    if (inParent->IsMoveTogether())
        inWindow->ProhibitAsyncDrag();
    if (inParent->IsLayerTogether())
        RebuildDwOrderingGroup(inParent);
    if (inParent->IsMoveTogether())
        RebuildDwMovementGroup(inParent, nullptr);
}

void RemoveFromGroup(WindowGroupData* inParent, WindowData* inWindow)
{
    {
        // The window is still in the list.
        const SectionHeadChecksPaused paused;
        UpdateWindowCount(inParent, -1, -1);
        UpdateSectionHeads(inParent, inWindow, nullptr, false);
    }
    if (inParent->IsLayerTogether())
        RemoveFromDwOrderingGroup(inParent, inWindow);
    if (inParent->IsMoveTogether())
        RemoveFromDwMovementGroup(inParent, inWindow);
}

void AddToGroup(WindowGroupData* inParent, WindowGroupData* inChild)
{
    if (inChild->fSubWindowCount == 0)
        return;
    UpdateWindowCount(inParent, 0, static_cast<SInt32>(inChild->fSubWindowCount));
    UpdateSectionHeads(inParent, nullptr, inChild->fSectionHead, true);
}

void RemoveFromGroup(WindowGroupData* inParent, WindowGroupData* inChild)
{
    if (inChild->fSubWindowCount == 0)
        return;
    UpdateWindowCount(inParent, 0, -static_cast<SInt32>(inChild->fSubWindowCount));
    UpdateSectionHeads(inParent, inChild->fSectionHead, nullptr, true);
}
