// The control events for the mouse's crossing of a view's tracking area. Each area has one of each, and reuses them.

#include "Controls/Source/Input/TrackingAreas.h"
#include "Events/EventParameters.h"
#include "Events/Server/ServerInternal.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "Windows/Platform/DwSPlatform.h"

#include <Platform/DwSEventRecord.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/Controls.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/Types.h>
#include <Plexa/Views.h>

// Turns a record of the mouse crossing a tracking area's edge into a control event for the view
// that owns the area. If the opposite crossing still waits in the main queue, the two cancel out,
// and noErr comes back with a null event. Otherwise the area's kept event for this direction is
// renewed, or made on first use, and then gets the values that differ each time. The area keeps
// its reference, and the caller gets one of its own.
OSStatus CreatePxTrackingAreaEvent(const DwSEventRecord* inRecord, EventRef* outEvent)
{
    constexpr OSStatus kNoEvent = -1;
    *outEvent = nullptr;
    const auto area = static_cast<PxTrackingArea*>(inRecord->data.tracking.trackingNum);
    // The record only carries the area's address, so it is checked before anything is read through
    // it.
    if (!_PxViewIsTrackingAreaValid(area))
        return kNoEvent;
    const WindowRef window = GetWindowFromPlatformWindow(inRecord->window);
    PX_REQUIRE(window != NULL, "InvalidWindowForTrackingArea", kNoEvent);

    const bool entered = inRecord->type == kDwSEventMouseEntered;
    if (CancelCrossing(entered ? area->exitedEvent : area->enteredEvent))
        return noErr;

    const ControlRef owner = area->owner;
    Ref<EventRef>& event = entered ? area->enteredEvent : area->exitedEvent;
    if (event != nullptr) {
        RenewEvent(event, TimeOfRecord(*inRecord));
    } else {
        NewEvent made(kEventClassControl, entered ? kEventControlTrackingAreaEntered : kEventControlTrackingAreaExited,
            kEventAttributeNone, TimeOfRecord(*inRecord));
        // These are set only here, on first use; the parameters after the branch are set anew for
        // every crossing.
        made.With(kEventParamPxViewTrackingArea, typePxViewTrackingAreaRef, area)
            .With(kEventParamPostTarget, GetControlEventTarget(owner))
            .With(kEventParamPostOptions, kEventTargetDontPropagate);
        PX_TRY(made.HandOver(event.Out()), "CantAllocateEvent");
    }

    PxPoint where = inRecord->windowLocation;
    PlexkitDwWindowLocationToWindowPxPoint(window, &where);
    PxViewConvertPoint(&where, nullptr, owner);
    // The view may have moved to another window since the event was made.
    SetParam(event, kEventParamWindowRef, window);
    SetParam(event, kEventParamKeyModifiers, GetKivModifiers(inRecord));
    SetParam(event, kEventParamMouseLocation, where);
    *outEvent = RetainEvent(event);
    return noErr;
}
