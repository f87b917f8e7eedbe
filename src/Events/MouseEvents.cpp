// The mouse class: making its events, their classic form and their description.

#include "Events/EventParameters.h"
#include "Events/StandardEventClasses.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"

namespace {

constexpr EventDebugNameMap kNames[] = {
    PX_EVENT_NAME(kEventMouseDown),
    PX_EVENT_NAME(kEventMouseUp),
    PX_EVENT_NAME(kEventMouseMoved),
    PX_EVENT_NAME(kEventMouseDragged),
    PX_EVENT_NAME(kEventMouseEntered),
    PX_EVENT_NAME(kEventMouseExited),
    PX_EVENT_NAME(kEventMouseWheelMoved),
    PX_EVENT_NAME(kEventMouseScroll),
};

KyStringRef CopyDescription(EventRef inEvent, EventClassDescKind inKind)
{
    if (inKind != kEventClassDescribeEvent)
        return nullptr;
    const auto where = GetParamOrZero<PxPoint>(inEvent, kEventParamMouseLocation);
    const auto button = GetParamOrZero<EventMouseButton>(inEvent, kEventParamMouseButton);
    const auto delta = GetParamOrZero<Point>(inEvent, kEventParamMouseDelta);

    switch (GetEventKind(inEvent)) {
    case kEventMouseDown:
    case kEventMouseUp: return FormatString(KYSTR("x=%g, y=%g, button %d"), where.x, where.y, button).Leak();
    case kEventMouseMoved:
    case kEventMouseDragged:
        return FormatString(
            KYSTR("loc (%g, %g), delta (%d, %d), button %d"), where.x, where.y, delta.h, delta.v, button)
            .Leak();
    default: return FormatString(KYSTR("x=%g, y=%g"), where.x, where.y).Leak();
    }
}

}

void InitializeMouseEvents()
{
    PX_VERIFY_AS(RegisterStandardEventClass({ kEventClassMouse, kNames, CopyDescription }), "err == 0 ");
}

void TerminateMouseEvents()
{
    UnregisterStandardEventClass(kEventClassMouse, kEvenIfMissing);
}

OSStatus CreateMouseEvent(UInt32 inKind, EventTime inWhen, PxPoint inWhere, UInt32 inKeyModifiers, EventRef* outEvent)
try {
    PX_REQUIRE_AS(inKind >= kEventMouseDown && inKind <= kEventMouseScroll, "VALID_EVENT_KIND( kind )",
        "CreateMouseEvent_InvalidKindParam", paramErr);
    PX_REQUIRE_AS(inWhen >= 0, "when >= 0", "CreateMouseEvent_InvalidTimeParam", paramErr);
    PX_REQUIRE(outEvent != NULL, "CreateMouseEvent_InvalidEventParam", paramErr);
    return NewEvent(kEventClassMouse, inKind, kEventAttributeUserEvent, inWhen)
        .With(kEventParamMouseLocation, inWhere)
        .With(kEventParamKeyModifiers, inKeyModifiers)
        .HandOver(outEvent);
}
PX_CATCH(memFullErr)

EventMouseButton MouseButtonOf(EventRef inEvent)
{
    return GetParam<EventMouseButton>(inEvent, kEventParamMouseButton).value_or(kEventMouseButtonPrimary);
}

void ConvertMouseEventToEventRecord(EventRef inEvent, EventRecord* ioRecord)
{
    PX_REQUIRE_AS(ReadParam(inEvent, kEventParamMouseLocation, ioRecord->where) == noErr, "err == noErr",
        "ConvertMouseEventToEventRecord_CantGetMouseLocation");
    const auto modifiers = GetParam<UInt32>(inEvent, kEventParamKeyModifiers);
    PX_REQUIRE_AS(modifiers, "err == noErr", "ConvertMouseEventToEventRecord_CantGetKeyModifiers");
    ioRecord->modifiers = static_cast<EventModifiers>(*modifiers);

    const UInt32 kind = GetEventKind(inEvent);
    const EventMouseButton button = MouseButtonOf(inEvent);
    if (kind == kEventMouseMoved || kind == kEventMouseDragged) {
        ioRecord->what = osEvt;
        ioRecord->message = kMouseMovedOSMessage;
        if (kind == kEventMouseMoved)
            ioRecord->modifiers |= btnState;
    } else if ((kind == kEventMouseDown || kind == kEventMouseUp) && IsClassicMouseButton(button)) {
        ioRecord->what = kind == kEventMouseDown ? mouseDown : mouseUp;
        if (button == kEventMouseButtonSecondary)
            ioRecord->modifiers |= controlKey;
    }
}
