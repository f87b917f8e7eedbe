// The command class.

#include "Events/EventParameters.h"
#include "Events/StandardEventClasses.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

namespace {

// Registers the command class, describes its events by command ID, and makes process events that
// carry the command as their direct object, which is where CopyDescription looks for it.
constexpr EventDebugNameMap kNames[] = {
    PX_EVENT_NAME(kEventCommandProcess),
    PX_EVENT_NAME(kEventCommandUpdateStatus),
};

KyStringRef CopyDescription(EventRef inEvent, EventClassDescKind inKind)
{
    if (inKind != kEventClassDescribeEvent)
        return nullptr;
    // A missing command reads as zero. The format takes exactly four characters, so the text needs
    // no terminator; Leak passes ownership to the caller.
    const FourCharText id(GetParamOrZero<PxCommand>(inEvent, kEventParamDirectObject).commandID);
    return FormatString(KYSTR("'%4.4s'"), id.chars).Leak();
}

}

void InitializeCommandEvents()
{
    PX_VERIFY(RegisterStandardEventClass({ kEventClassCommand, kNames, CopyDescription }));
}

void TerminateCommandEvents()
{
    UnregisterStandardEventClass(kEventClassCommand, kOnlyIfRegistered);
}

OSStatus CreateCommandEvent(UInt32 inKind, EventTime inWhen, const PxCommand* inCommand, EventRef* outEvent)
try {
    // The status kind is named in kNames but refused here with paramErr.
    PX_REQUIRE_AS(
        inKind == kEventCommandProcess, "VALID_EVENT_KIND( kind )", "CreateCommandEvent_InvalidKindParam", paramErr);
    PX_REQUIRE_AS(inWhen >= 0, "when >= 0", "CreateCommandEvent_InvalidTimeParam", paramErr);
    PX_REQUIRE_AS(inCommand != nullptr, "command != NULL", "CreateCommandEvent_InvalidCommandParam", paramErr);
    PX_REQUIRE(outEvent != NULL, "CreateCommandEvent_InvalidEventParam", paramErr);
    // The command is passed by value, so a null pointer has to be turned away above.
    return NewEvent(kEventClassCommand, inKind, kEventAttributeFocusEvent, inWhen)
        .With(kEventParamDirectObject, *inCommand)
        .HandOver(outEvent);
}
PX_CATCH(memFullErr)
