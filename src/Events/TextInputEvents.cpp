// The text input class.

#include "Events/EventParameters.h"
#include "Events/StandardEventClasses.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Plexa/TextInputEvents.h>

namespace {

// Registers the text input event class together with its debug names, withdraws it at termination,
// and creates events of that class once the kind, the output pointer and the time have been
// checked. The name table serves registration alone, and IsCreatableKind decides separately what
// can be created, so a kind added to one is not thereby known to the other.
constexpr EventDebugNameMap kNames[] = {
    PX_EVENT_NAME(kEventTextInputUpdateActiveInputArea),
    PX_EVENT_NAME(kEventTextInputUnicodeForKeyEvent),
    PX_EVENT_NAME(kEventTextInputOffsetToPos),
    PX_EVENT_NAME(kEventTextInputShowHideBottomWindow),
    PX_EVENT_NAME(kEventTextInputGetSelectedText),
    PX_EVENT_NAME(kEventTextInputUnicodeText),
    PX_EVENT_NAME(kEventTextInputFilterText),
};

bool IsCreatableKind(UInt32 inKind)
{
    // kEventTextInputUnicodeText has a debug name, yet it is cut out of the range here and so
    // cannot be created through CreateTextInputEvent.
    return (inKind >= kEventTextInputUpdateActiveInputArea && inKind <= kEventTextInputGetSpanAttributes
               && inKind != kEventTextInputUnicodeText)
        || inKind == kEventTextInputFilterText || inKind == kEventTextInputIsMouseEventInInlineInputArea
        || inKind == kEventTextInputControlTextRegion;
}

}

void InitializeTextInputEvents()
{
    PX_VERIFY(RegisterStandardEventClass({ kEventClassTextInput, kNames }));
}

void TerminateTextInputEvents()
{
    UnregisterStandardEventClass(kEventClassTextInput, kEvenIfMissing);
}

OSStatus CreateTextInputEvent(UInt32 inKind, EventTime inWhen, EventRef* outEvent)
try {
    PX_REQUIRE_AS(IsCreatableKind(inKind), "ValidEventKind( kind )", "CreateTextInputEvent_InvalidEventKind", paramErr);
    PX_REQUIRE(outEvent != NULL, "CreateTextInputEvent_NullEventPtr", paramErr);
    // Zero passes, and a negative time is refused.
    PX_REQUIRE_AS(inWhen >= 0, "when >= 0", "CreateTextInputEvent_InvalidEventTime", paramErr);
    return CreateEvent(
        nullptr, kEventClassTextInput, inKind, inWhen, kEventAttributeUserEvent | kEventAttributeFocusEvent, outEvent);
}
PX_CATCH(memFullErr)
