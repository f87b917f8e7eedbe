// How the toolbar's views are made: from a view construct event that may carry one parameter.
#pragma once

#include "Events/EventParameters.h"
#include "Support/Report.h"

#include <Plexa/Private/ViewsPrivate.h>
#include <Plexa/PxObject.h>

/// A new view of the class, which the caller owns, from the event, in which the parameter is set when it is given.
template<typename Value>
OSStatus CreateToolbarViewOfClass(KyStringRef inClassID, EventRef inEvent, EventParamName inName, EventParamType inType,
    const Value* inValue, ControlRef* outView)
{
    PX_REQUIRE(outView != nullptr, "NullOutView", paramErr);
    *outView = nullptr;
    if (inValue != nullptr)
        PX_TRY(SetParam(inEvent, inName, inType, *inValue), "CantSetParameter");
    PxObjectRef object = nullptr;
    const OSStatus status = PxObjectCreate(inClassID, inEvent, &object);
    *outView = reinterpret_cast<ControlRef>(object);
    return status;
}

/// The same over a new view construct event with no parent, bounds or data.
template<typename Value>
OSStatus CreateToolbarView(
    KyStringRef inClassID, EventParamName inName, EventParamType inType, const Value* inValue, ControlRef* outView)
{
    Ref<EventRef> event;
    PX_TRY(CreateControlConstructEvent(nullptr, nullptr, nullptr, event.Out()), "CantCreateConstructEvent");
    return CreateToolbarViewOfClass(inClassID, event, inName, inType, inValue, outView);
}
