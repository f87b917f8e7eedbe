// What sheets and drawers share: the group that binds them to their parent, their notifications, and activation.
#pragma once

#include <Plexa/EventTargets.h>
#include <Plexa/WindowGroups.h>

#include <vector>

class WindowData;

/// The windows that lie directly in a group, front to back.
std::vector<WindowRef> WindowsOfGroup(WindowGroupRef inGroup);

/// Places a new group for a parent, given the group that the parent is still in.
using CommonGroupPlacer = void (*)(WindowGroupRef inGroup, WindowRef inParent, WindowGroupRef inParentGroup);

/// Puts both windows into the parent's common group, which is made if need be. Of the common attributes it then has
/// just those given.
OSStatus JoinCommonGroup(WindowRef inAttached, WindowRef inParent, WindowGroupAttributes inAttributes,
    CommonGroupPlacer inPlacer, WindowGroupRef* outGroup);

/// The parent stays in the group while anything else is attached to it.
void LeaveCommonGroup(WindowRef inAttached, WindowRef inParent);

/// Tells the attached window and then its parent; userCanceledErr when a handler of either says so.
OSStatus SendAttachedWindowNotification(UInt32 inKind, WindowRef inAttached, WindowRef inParent);

/// Tells the parent's accessibility observers that an attached window has come, under this name too; or tells the
/// attached window's own that it has gone.
void AnnounceAttachedWindow(WindowRef inAttached, WindowRef inParent, KyStringRef inNotification);
void AnnounceDetachedWindow(WindowRef inAttached);

/// Keep activate events from a window. One that never took any stays that way.
void DisableActivates(WindowRef inWindow);
void EnableActivates(WindowRef inWindow);

/// Whether what the next handler answered leaves this one anything to do.
constexpr bool MayGoOnAfter(OSStatus inStatus)
{
    return inStatus == noErr || inStatus == eventNotHandledErr;
}
