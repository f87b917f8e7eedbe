// What the handlers of views share: reading the events that reach them, and answering classic messages.
#pragma once

#include "Controls/Source/PxViewInternal.h"
#include "Events/EventParameters.h"

/// Declares `variable` for an event's parameter, given by name or by name and type code. If it is missing, reports and
/// returns the status.
#define PX_REQUIRE_PARAM(Type, variable, label, event, ...)                                                            \
    Type variable {};                                                                                                  \
    PX_TRY(ReadParam(event, __VA_ARGS__, variable), label)

constexpr OSStatus HandledIf(bool inHandled)
{
    return inHandled ? OSStatus { noErr } : eventNotHandledErr;
}

/// Where a mouse event happened, in a view's coordinates, if it says where in the window.
inline std::optional<PxPoint> MouseInView(const PxView& inView, EventRef inEvent)
{
    auto where = GetParam<PxPoint>(inEvent, kEventParamWindowMouseLocation);
    if (where)
        inView.ConvertPointFromView(*where, nullptr);
    return where;
}

/// The address of a record, or a reference, as the parameter of a classic message.
inline PxRefCon MessageParam(const void* inPointer)
{
    return reinterpret_cast<PxRefCon>(inPointer);
}

/// Answers kEventControlArbitraryMessage with the hooks of a view that has no classic definition.
OSStatus AnswerClassicMessage(PxView& ioView, EventRef ioEvent);
