// Selecting windows, bringing them forward and sending them back.
#include "Windows/Source/WindowSelection.h"

#include "Events/Application/PxApplication.h"
#include "Events/EventDispatcher.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/Groups/WindowGroupData.h"
#include "Windows/Source/WindowActivation.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowList.h"
#include "Windows/Source/WindowModalityChange.h"
#include "Windows/Source/WindowWatch.h"

#include <Plexa/UserFocus.h>
#include <Plexa/WindowModality.h>
#include <Plexa/WindowOrder.h>

namespace {

void BringWindowToFront(WindowData* inWindow, WindowGroupData* inGroup);

/// The nearest sibling of a block, on one side, that shares its owner and holds windows: the block may not pass it.
const WindowGroupData* BoundingSibling(const WindowGroupData* inBlock, WindowGroupData* WindowGroupData::*inSide)
{
    const WindowGroupData* sibling = inBlock->*inSide;
    while (sibling != nullptr && (sibling->fOwner != inBlock->fOwner || sibling->fSubWindowCount == 0))
        sibling = sibling->*inSide;
    return sibling;
}

/// The window behind which a layer-together block stands at the front of the place that its siblings leave it.
/// Its parent's own windows may stand anywhere in the parent's section, but the sections of sibling groups keep
/// the order of the tree.
WindowData* FrontOfBlockPlace(const WindowGroupData* inBlock)
{
    if (const WindowGroupData* sibling = BoundingSibling(inBlock, &WindowGroupData::fPreviousData))
        return LastWindowOfGroup(sibling);
    return FindWindowGroupDivision(inBlock->fParentData)->GetPreviousWindow();
}

/// The window behind which the block stands at the back of that place.
WindowData* BackOfBlockPlace(const WindowGroupData* inBlock)
{
    if (const WindowGroupData* sibling = BoundingSibling(inBlock, &WindowGroupData::fNextData))
        return sibling->fSectionHead->GetPreviousWindow();
    return LastWindowOfGroup(inBlock->fParentData);
}

/// A block that has an owner moves with its owner, which may stand anywhere in the parent's section.
const WindowGroupData* FindUnownedLayerBlock(WindowGroupData* inGroup)
{
    const WindowGroupData* block = FindLayerBlock(inGroup);
    return block != nullptr && block->fOwner == nullptr ? block : nullptr;
}

/// Keeps a place that was asked for a block inside the block's own.
WindowData* ClampToBlockPlace(const WindowGroupData* inBlock, WindowData* inBehind)
{
    WindowData* front = FrontOfBlockPlace(inBlock);
    if (front != nullptr && inBehind != front && IsInFrontOf(inBehind, front))
        return front;
    WindowData* back = BackOfBlockPlace(inBlock);
    return IsInFrontOf(back, inBehind) ? back : inBehind;
}

void BringSelectableGroupsToFront(WindowGroupData* inGroup)
{
    for (auto* group = inGroup; group != nullptr && group->IsSelectable(); group = group->fParentData) {
        if (WindowData* owner = GetWindowDataQuietly(group->fOwner))
            BringWindowToFront(owner, GroupOfWindow(owner));
        SendWindowGroupBehind(group->groupRef, kFirstWindowGroup);
    }
}

void BringWindowToFront(WindowData* inWindow, WindowGroupData* inGroup)
{
    if (inGroup == nullptr)
        return;

    const UpdateHold hold(UpdateHold::kNow);
    BringSelectableGroupsToFront(inGroup);
    if (!WindowIsFront(inWindow, inGroup))
        inWindow->SetLastBringToFrontTime(GetCurrentEventTime());

    if (const WindowGroupData* block = FindUnownedLayerBlock(inGroup))
        ShiftWindowInList(inWindow, inGroup, FrontOfBlockPlace(block));
    else if (const WindowData* division = FindWindowGroupDivision(FindNonContentFixedParent(inGroup)))
        ShiftWindowInList(inWindow, inGroup, division->GetPreviousWindow());
}

/// The window that takes over when the active one, or its block, is sent back.
WindowData* FindNextActiveWindow(const WindowData* inMovingWindow)
{
    const WindowData* start = GetCurrentWindowContext()->GetActiveWindow();
    if (start == nullptr)
        return nullptr;

    const WindowGroupData* group = GroupOfWindow(inMovingWindow);
    if (group->IsLayerTogether() && GroupOfWindow(start) == group)
        start = LastWindowOfGroup(group);
    else if (start != inMovingWindow)
        return nullptr;
    return FindWindowFrom(start->GetNextWindow(), IsWindowVisibleInContext);
}

/// The nearest place inside a group for a window that was to go behind a window of another.
WindowRef ValidateWindowOrdering(const WindowGroupData* inGroup, const WindowGroupData* inBehindGroup)
{
    const UInt32 windowGroupIndex = GetWindowGroupIndex(inGroup);
    const UInt32 behindGroupIndex = GetWindowGroupIndex(inBehindGroup);
    PX_CHECK(windowGroupIndex > 0);
    PX_CHECK(behindGroupIndex > 0);
    if (windowGroupIndex > behindGroupIndex)
        return kFirstWindowOfClass;
    PX_CHECK(windowGroupIndex < behindGroupIndex);
    return kLastWindowOfClass;
}

void SendWindowBehind(WindowData* inWindow, WindowRef inBehindWindow)
{
    WindowGroupData* group = GroupOfWindow(inWindow);
    if (inBehindWindow == kFirstWindowOfClass) {
        BringWindowToFront(inWindow, group);
    } else if (const WindowGroupData* block = FindUnownedLayerBlock(group)) {
        WindowData* behind = inBehindWindow == kLastWindowOfClass
            ? BackOfBlockPlace(block)
            : ClampToBlockPlace(block, GetWindowData(inBehindWindow));
        if (behind != nullptr && GroupContainsWindow(block, behind))
            return;
        ShiftWindowInList(inWindow, group, behind);
    } else if (inBehindWindow != kLastWindowOfClass) {
        ShiftWindowInList(inWindow, group, GetWindowData(inBehindWindow));
    } else {
        const WindowGroupData* block = FindLayerBlock(group);
        WindowData* last = LastWindowOfGroup(FindNonContentFixedParent(group));
        if (last == inWindow || (block != nullptr && GroupContainsWindow(block, last)))
            return;
        ShiftWindowInList(inWindow, group, last);
    }
    NoteWindowOrderChange();
}

/// Returns the place that was used, which lies in the group within which the window or its block moves.
WindowRef SendBehindWindow(WindowData* inWindow, const WindowGroupData* inBlock, const WindowData* inBehind)
{
    const WindowGroupData* section = FindNonContentFixedParent(GroupOfWindow(inWindow));
    const WindowGroupData* behindGroup = GroupOfWindow(inBehind);
    WindowRef place = inBehind->GetWindowRef();
    if (behindGroup != section) {
        WindowGroupRef topmost = nullptr;
        if (inBlock != nullptr && IsGroupContainedInGroup(GetGroupRef(behindGroup), section->groupRef, &topmost)) {
            PX_VERIFY(SendWindowGroupBehind(inBlock->groupRef, topmost));
            return place;
        }
        place = ValidateWindowOrdering(section, behindGroup);
    }
    SendWindowBehind(inWindow, place);
    return place;
}

}

void NoteWindowOrderChange()
{
    CheckForModalityChange();
    CheckForMainWindowChange();
}

void CheckForMainWindowChange()
try {
    PxApplication::PossibleMainWindowChange();
}
PX_CATCH()

bool CanClickActivateWindow(WindowRef inWindow)
{
    WindowModality modality = kWindowModalityNone;
    return GetWindowClickModality(inWindow, inContent, 0, nullptr, nullptr, &modality) == 0
        || modality == kWindowModalityWindowModal;
}

void BringToFrontAndActivateWindow(WindowData* inWindow, WindowGroupRef inGroup, bool inForceActivate)
{
    WindowContext* context = inWindow->GetContext();
    if (context == nullptr)
        return;

    if (inForceActivate && !inWindow->IsHighlighted())
        inWindow->SetLastBringToFrontTime(GetCurrentEventTime());
    BringWindowToFront(inWindow, inGroup != nullptr ? GetGroupData(inGroup) : GroupOfWindow(inWindow));
    PotentiallyAdjustToNewWindowActivation(
        inWindow, context->GetActiveWindow(), context, inForceActivate ? inWindow : nullptr, nullptr);
}

OSStatus SelectWindowInGroup(WindowData* inWindow, WindowContext*, WindowGroupRef inGroup)
{
    if (inWindow->IsCollapsed()) {
        CollapseWindowInternal(inWindow->GetWindowRef(), false, true);
        return noErr;
    }

    const WindowWatch watch(inWindow);
    const bool forceActivate = inWindow->IsVisible() && ScopeAffectsOthers(inWindow->GetScope())
        && CanClickActivateWindow(inWindow->GetWindowRef());
    if (!watch.IsGone())
        BringToFrontAndActivateWindow(inWindow, inGroup, forceActivate);
    return noErr;
}

OSStatus SelectWindow(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SelectWindow_InvalidWindowPtr", errInvalidWindowRef);
    SelectWindowInGroup(data, data->GetContext(), nullptr);
    NoteWindowOrderChange();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus BringToFront(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_BringToFront_InvalidWindowPtr", errInvalidWindowRef);
    BringWindowToFront(data, GroupOfWindow(data));
    NoteWindowOrderChange();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SendBehind(WindowRef inWindow, WindowRef inBehindWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "SendBehind_WindowRefToWindowData", errInvalidWindowRef);
    PX_REQUIRE(inWindow != inBehindWindow, "SendBehind_SendBehindSelfNotAllowed", paramErr);
    PX_REQUIRE(data->GetGroup() != nullptr, "SendBehind_WindowHasNoGroup", windowWrongStateErr);

    const WindowWatch previouslyActive(GetCurrentWindowContext()->GetActiveWindow());
    const WindowWatch nextActive(inBehindWindow != kFirstWindowOfClass ? FindNextActiveWindow(data) : nullptr);
    const WindowGroupData* block = FindLayerBlock(GroupOfWindow(data));
    const bool isVisible =
        block != nullptr ? GetFrontWindowOfGroup(block->groupRef, true) != nullptr : data->IsVisible();

    WindowRef place = inBehindWindow;
    if (place == kFirstWindowOfClass || place == kLastWindowOfClass) {
        SendWindowBehind(data, place);
    } else {
        PX_REQUIRE_WINDOW(behindData, place, "exception_SendBehind_InvalidBehindWindow", errInvalidWindowRef);
        if (block != nullptr && GroupContainsWindow(block, behindData))
            return noErr;
        const WindowData* front = block != nullptr ? block->fSectionHead : data;
        if (front->GetPreviousWindow() == behindData)
            return _ReorderWindowsTogether(place, front->GetWindowRef());
        place = SendBehindWindow(data, block, behindData);
    }

    // A move whose activation cannot follow for lack of memory says so.
    if (const WindowData* next = nextActive.Get())
        return SelectWindow(next->GetWindowRef());
    if (place == kFirstWindowOfClass && isVisible)
        AdjustToNewWindowActivation(previouslyActive.Get(), GetCurrentWindowContext(), nullptr, nullptr);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _RequestWindowSelection(WindowRef inWindow, WindowPartCode inPart, UInt32 inModifiers)
try {
    if (ShouldNotSendSelectWindowCommand()) {
        SelectWindow(inWindow);
        return noErr;
    }

    // The part travels in the field that follows the source.
    PxCommand command {};
    command.attributes = kPxCommandFromWindow | kPxCommandHasWindowPart;
    command.commandID = kPxCommandSelectWindow;
    command.menu = { reinterpret_cast<MenuRef>(inWindow), static_cast<MenuItemIndex>(inPart) };
    return SendPxCommandToTarget(&command, inModifiers, GetWindowEventTarget(inWindow));
}
PX_CATCH(memFullErr)

void _SetBestFrontPlatformWindow()
try {
    SetFrontPlatformWindow(nullptr, false);
}
PX_CATCH()
