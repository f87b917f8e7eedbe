// The arrangements that sheets and drawers have in common.

#include "Windows/Animation/AttachedWindows.h"

#include "Accessibility/NotificationRegistry.h"
#include "Events/EventParameters.h"
#include "Windows/Source/Groups/WindowGroupsInternal.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Platform/KyString.h>
#include <Plexa/Accessibility.h>

namespace {

constexpr WindowProperty<Boolean> kWindowDidGetActivatesTag { 'wdga' };

KyStringRef CommonGroupName()
{
    return KYSTR("orvel.plexa.windowgroup.common");
}

/// Notes the window's own group and moves it into the common group, or leaves it as it was.
OSStatus JoinGroup(WindowRef inWindow, WindowGroupRef inGroup)
{
    PX_PROPAGATE(_SetParentGroupProperty(inWindow));
    const OSStatus moved = SetWindowGroup(inWindow, inGroup);
    // Still in its own group, the window loses only the note.
    if (moved != noErr)
        _ReduceWindowGroup(inWindow);
    return moved;
}

}

std::vector<WindowRef> WindowsOfGroup(WindowGroupRef inGroup)
{
    std::vector<WindowRef> windows(CountWindowGroupContents(inGroup, kWindowGroupContentsReturnWindows));
    for (UInt32 index = 0; index < windows.size(); ++index)
        GetIndexedWindow(inGroup, index + 1, 0, &windows[index]);
    std::erase(windows, nullptr);
    return windows;
}

OSStatus JoinCommonGroup(WindowRef inAttached, WindowRef inParent, WindowGroupAttributes inAttributes,
    CommonGroupPlacer inPlacer, WindowGroupRef* outGroup)
{
    WindowGroupRef group = _FindContainingWindowGroup(inParent, CommonGroupName(), kWindowGroupAttrPlexaCommon);
    const bool isNew = group == nullptr;
    if (!isNew) {
        ChangeWindowGroupAttributes(group, inAttributes, kWindowGroupAttrPlexaCommon & ~inAttributes);
    } else {
        PX_PROPAGATE(CreateWindowGroup(inAttributes, &group));
        SetWindowGroupName(group, CommonGroupName());
        inPlacer(group, inParent, GetWindowGroup(inParent));
    }

    // A window whose own group memory did not let be noted could never leave the common group, nor the group go; one
    // left out of it would have the bonds of the common group given to its own. Either way what joined leaves again,
    // and the window is not attached.
    if (const OSStatus status = JoinGroup(inParent, group); status != noErr) {
        if (isNew)
            ReleaseWindowGroup(group);
        return status;
    }
    if (const OSStatus status = JoinGroup(inAttached, group); status != noErr) {
        _ReduceWindowGroup(inParent);
        return status;
    }
    *outGroup = group;
    return noErr;
}

void LeaveCommonGroup(WindowRef inAttached, WindowRef inParent)
{
    _ReduceWindowGroup(inAttached);
    _ReduceWindowGroup(inParent);
}

OSStatus SendAttachedWindowNotification(UInt32 inKind, WindowRef inAttached, WindowRef inParent)
{
    NewEvent event(kEventClassWindow, inKind);
    event.With(kEventParamDirectObject, inAttached);
    bool cancelled = event.Notify(GetWindowEventTarget(inAttached)) == userCanceledErr;
    if (WindowData* const parent = GetWindowDataQuietly(inParent))
        cancelled |= event.Send(parent->GetEventTarget(), kEventTargetSendToAllHandlers) == userCanceledErr;
    return cancelled ? OSStatus { userCanceledErr } : OSStatus { noErr };
}

void AnnounceAttachedWindow(WindowRef inAttached, WindowRef inParent, KyStringRef inNotification)
{
    for (const KyStringRef notification : { KYSTR("AXCreated"), inNotification })
        AXNotificationPxObjectNotifyForObject(notification, AsObjectRef(inParent), 0, AsObjectRef(inAttached), 0);
}

void AnnounceDetachedWindow(WindowRef inAttached)
{
    AXNotificationPxObjectNotify(KYSTR("AXUIElementDestroyed"), AsObjectRef(inAttached), 0);
}

void DisableActivates(WindowRef inWindow)
{
    if (_TestWindowAttribute(inWindow, kWindowNoActivatesAttribute))
        return;
    ChangeWindowAttributes(inWindow, kWindowNoActivatesAttribute, kWindowNoAttributes);
    kWindowDidGetActivatesTag.Set(inWindow, true);
}

void EnableActivates(WindowRef inWindow)
{
    if (!kWindowDidGetActivatesTag.Get(inWindow).value_or(false))
        return;
    kWindowDidGetActivatesTag.Remove(inWindow);
    ChangeWindowAttributes(inWindow, kWindowNoAttributes, kWindowNoActivatesAttribute);
}
