// The control class: making its events, and the classic form of a track event.

#include "Events/EventParameters.h"
#include "Events/StandardEventClasses.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Plexa/Controls.h>
#include <Plexa/PxGeometry.h>

namespace {

// Registers the control class with its event names, makes control events, and rewrites a track
// event as a classic mouse-down record. CreateControlEvent stores the control as the direct
// object, and ConvertControlEventToEventRecord relies on the same parameter to know whose
// coordinates the mouse location is in. No description callback or watched kinds are registered
// for this class.
constexpr EventDebugNameMap kNames[] = {
    PX_EVENT_NAME(kEventControlHit),
    PX_EVENT_NAME(kEventControlSimulateHit),
    PX_EVENT_NAME(kEventControlHitTest),
    PX_EVENT_NAME(kEventControlDraw),
    PX_EVENT_NAME(kEventControlApplyBackground),
    PX_EVENT_NAME(kEventControlApplyTextColor),
    PX_EVENT_NAME(kEventControlSetFocusPart),
    PX_EVENT_NAME(kEventControlGetFocusPart),
    PX_EVENT_NAME(kEventControlActivate),
    PX_EVENT_NAME(kEventControlDeactivate),
    PX_EVENT_NAME(kEventControlSetCursor),
    PX_EVENT_NAME(kEventControlContextualMenuClick),
    PX_EVENT_NAME(kEventControlClick),
    PX_EVENT_NAME(kEventControlGetNextFocusCandidate),
    PX_EVENT_NAME(kEventControlGetAutoToggleValue),
    PX_EVENT_NAME(kEventControlInterceptSubviewClick),
    PX_EVENT_NAME(kEventControlGetClickActivation),
    PX_EVENT_NAME(kEventControlDragEnter),
    PX_EVENT_NAME(kEventControlDragWithin),
    PX_EVENT_NAME(kEventControlDragLeave),
    PX_EVENT_NAME(kEventControlDragReceive),
    PX_EVENT_NAME(kEventControlInvalidateForSizeChange),
    PX_EVENT_NAME(kEventControlTrackingAreaEntered),
    PX_EVENT_NAME(kEventControlTrackingAreaExited),
    PX_EVENT_NAME(kEventControlGetActiveClickActivation),
    PX_EVENT_NAME(kEventControlTrack),
    PX_EVENT_NAME(kEventControlGetScrollToHereStartPoint),
    PX_EVENT_NAME(kEventControlGetIndicatorDragConstraint),
    PX_EVENT_NAME(kEventControlIndicatorMoved),
    PX_EVENT_NAME(kEventControlGhostingFinished),
    PX_EVENT_NAME(kEventControlGetActionProcPart),
    PX_EVENT_NAME(kEventControlGetPartRegion),
    PX_EVENT_NAME(kEventControlGetPartBounds),
    PX_EVENT_NAME(kEventControlSetData),
    PX_EVENT_NAME(kEventControlGetData),
    PX_EVENT_NAME(kEventControlGetSizeConstraints),
    PX_EVENT_NAME(kEventControlGetFrameMetrics),
    PX_EVENT_NAME(kEventControlCopyShape),
    PX_EVENT_NAME(kEventControlValueFieldChanged),
    PX_EVENT_NAME(kEventControlAddedSubControl),
    PX_EVENT_NAME(kEventControlRemovingSubControl),
    PX_EVENT_NAME(kEventControlBoundsChanged),
    PX_EVENT_NAME(kEventControlStructureRegionChanged),
    PX_EVENT_NAME(kEventControlVisibilityChanged),
    PX_EVENT_NAME(kEventControlTitleChanged),
    PX_EVENT_NAME(kEventControlOwningWindowChanged),
    PX_EVENT_NAME(kEventControlHiliteChanged),
    PX_EVENT_NAME(kEventControlEnabledStateChanged),
    PX_EVENT_NAME(kEventControlLayoutInfoChanged),
    PX_EVENT_NAME(kEventControlArbitraryMessage),
    PX_EVENT_NAME(kEventControlInitialize),
    PX_EVENT_NAME(kEventControlDispose),
    PX_EVENT_NAME(kEventControlGetOptimalBounds),
    PX_EVENT_NAME(kEventControlSubValueChanged),
    PX_EVENT_NAME(kEventControlGetSubviewForDrag),
    PX_EVENT_NAME(kEventControlParentBoundsChanged),
    PX_EVENT_NAME(kEventControlLayoutChildren),
    PX_EVENT_NAME(kEventControlCopyPartRangeShape),
};

}

void InitializeControlEvents()
{
    PX_VERIFY(RegisterStandardEventClass({ kEventClassControl, kNames }));
}

void TerminateControlEvents()
{
    // The option lets this run even when the class isn't registered.
    UnregisterStandardEventClass(kEventClassControl, kOnlyIfRegistered);
}

// Checks the control, the time and the result pointer, but not the kind: any number is accepted,
// unlike for command events, where a wrong kind gives paramErr. A time of zero passes.
OSStatus CreateControlEvent(UInt32 inKind, EventTime inWhen, ControlRef inControl, EventRef* outEvent)
try {
    PX_REQUIRE_AS(IsValidControlHandle(inControl), "IsValidControlHandle( control )",
        "CreateControlEvent_InvalidControl", paramErr);
    PX_REQUIRE_AS(inWhen >= 0, "when >= 0", "CreateControlEvent_InvalidTimeParam", paramErr);
    PX_REQUIRE(outEvent != NULL, "CreateControlEvent_InvalidEventParam", paramErr);
    // The event is built up in one chain, and the status that HandOver returns is the result of
    // the function.
    return NewEvent(kEventClassControl, inKind, kEventAttributeNone, inWhen)
        .With(kEventParamDirectObject, inControl)
        .HandOver(outEvent);
}
PX_CATCH(memFullErr)

void ConvertControlEventToEventRecord(EventRef inEvent, EventRecord* ioRecord)
{
    // For any other kind the record stays exactly as the caller filled it.
    if (GetEventKind(inEvent) != kEventControlTrack)
        return;
    auto where = GetParamOrZero<PxPoint>(inEvent, kEventParamMouseLocation);
    // The location is relative to the control's own view, while a classic record wants a global
    // point. In an unscaled view whose origin lies at (100, 50) on the screen, (10, 5) becomes
    // (110, 55). The device space belongs to no object, hence the null at the end.
    PxPointConvert(
        &where, kPxSpaceView, GetParamOrZero<ControlRef>(inEvent, kEventParamDirectObject), kPxSpaceDevice, nullptr);
    // Comes after the conversion, because the classic point holds whole numbers and rounding
    // earlier would lose the fraction before the shift.
    PxPointToSkPoint(&where, &ioRecord->where);
    ioRecord->what = mouseDown;
    // Narrows the 32-bit modifiers to the smaller classic field. This assignment replaces the old
    // value, so it has to come before controlKey is added.
    ioRecord->modifiers = static_cast<EventModifiers>(GetParamOrZero<UInt32>(inEvent, kEventParamKeyModifiers));
    // The classic record has no field for the button, so a secondary click is told as a
    // control-click. With Shift held, the result holds both shiftKey and controlKey.
    if (MouseButtonOf(inEvent) == kEventMouseButtonSecondary)
        ioRecord->modifiers |= controlKey;
}
