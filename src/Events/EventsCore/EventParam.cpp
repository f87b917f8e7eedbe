// Storing and reading the parameters of an event.

#include "Events/EventsCore/EventPriv.h"
#include "Events/EventsCore/EventStatistics.h"
#include "Events/EventsCore/ParameterConversion.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <algorithm>
#include <cstring>

namespace {

/// As memcpy, without a call for the sizes that nearly every parameter has: values are stored and read on every send.
void CopyValue(void* outTo, const void* inFrom, size_t inSize)
{
    // With a constant size the compiler can turn memcpy into a plain load and store, which also
    // copes with unaligned buffers. Other sizes, zero among them, take the default.
    switch (inSize) {
    case sizeof(UInt8): std::memcpy(outTo, inFrom, sizeof(UInt8)); break;
    case sizeof(UInt16): std::memcpy(outTo, inFrom, sizeof(UInt16)); break;
    case sizeof(UInt32): std::memcpy(outTo, inFrom, sizeof(UInt32)); break;
    case sizeof(UInt64): std::memcpy(outTo, inFrom, sizeof(UInt64)); break;
    default: std::memcpy(outTo, inFrom, inSize);
    }
}

}

// The result owns what it holds: a heap block, a retained reference or plain inline bytes. It must
// end up in an event's list or be given to Dispose, once.
EventParam EventParam::Make(EventParamName inName, EventParamType inType, UInt32 inSize, const void* inData)
{
    EventParam parameter { inName, inType, inSize, Content::Bytes, {} };
    // The content stays Bytes for a block too. Size alone tells a block from inline bytes, so the
    // size must not change afterwards.
    if (inSize > kInlineSize) {
        parameter.block = new UInt8[inSize];
        std::memcpy(parameter.block, inData, inSize);
        return parameter;
    }

    CopyValue(parameter.bytes, inData, inSize);
    // Only a value of exactly a reference's size can be one. A null reference stays plain bytes,
    // so Dispose has nothing to release for it.
    if (inSize != sizeof(KyTypeRef) || parameter.object == nullptr)
        return parameter;
    if (inType == typeEventRef) {
        parameter.content = Content::Event;
        RetainEvent(parameter.event);
    } else if (IsKyDataType(inType)) {
        parameter.content = Content::Object;
        KyRetain(parameter.object);
    }
    return parameter;
}

// A promise owns nothing and can be copied as it stands. Anything else goes through Make again,
// which allocates its own block or retains once more, so that each copy can be disposed of
// separately.
EventParam EventParam::Duplicate() const
{
    return content == Content::Promise ? *this : Make(name, type, size, Data());
}

// Undoes what Make took. A promise gets as far as the size test, so its PromiseInfo must fit in
// kInlineSize, or it would be deleted as if it were a block.
void EventParam::Dispose()
{
    if (content == Content::Object)
        KyRelease(object);
    else if (content == Content::Event)
        ReleaseEvent(event);
    else if (size > kInlineSize)
        delete[] block;
}

namespace {

// Returns a pointer into the event's own list, to be used only until that list changes.
// StoreEventParam appends just when this finds nothing, which keeps one value to a name.
EventParam* FindEventParam(EventPriv& inEvent, EventParamName inName)
{
    for (EventParam& parameter : inEvent.parameters) {
        if (parameter.name == inName)
            return &parameter;
    }
    return nullptr;
}

// The old value goes last: the new one may have been borrowed from it.
void StoreEventParam(EventPriv& ioEvent, const EventParam& inParameter)
{
    RecordSetParam(ioEvent);
    if (EventParam* slot = FindEventParam(ioEvent, inParameter.name))
        std::exchange(*slot, inParameter).Dispose();
    else
        AppendEventParam(ioEvent, inParameter);
}

/// As FindEventParam, once a promise has been kept. One that is not kept counts as missing.
const EventParam* ResolveEventParam(EventPriv& ioEvent, EventParamName inName)
{
    const EventParam* parameter = FindEventParam(ioEvent, inName);
    if (parameter == nullptr || parameter->content != EventParam::Content::Promise)
        return parameter;
    // The procedure keeps the promise by storing a real value under the same name. If it returns
    // false, the promise stays in the event and the next read asks again.
    if (!parameter->promise.proc(&ioEvent, inName, parameter->type, parameter->promise.userData))
        return nullptr;
    // The procedure may have changed the list, so the earlier pointer is not used again. A
    // procedure that reports success but leaves a promise there counts as having failed.
    parameter = FindEventParam(ioEvent, inName);
    return parameter != nullptr && parameter->content != EventParam::Content::Promise ? parameter : nullptr;
}

}

void CleanEventParams(EventPriv& ioEvent)
{
    // Each value leaves the list before it is disposed of, so code that a release sets off does
    // not find it there.
    while (!ioEvent.parameters.IsEmpty())
        ioEvent.parameters.TakeLast().Dispose();
}

void AppendEventParam(EventPriv& ioEvent, const EventParam& inParameter)
{
    // The event takes ownership even on failure: if Append throws, the guard disposes of the
    // value, and callers must not do so themselves. Once it is in the list, the guard is
    // dismissed.
    ScopeExit unstored([&] { EventParam(inParameter).Dispose(); });
    ioEvent.parameters.Append(inParameter);
    unstored.Dismiss();
}

OSStatus SetEventParameter(
    EventRef inEvent, EventParamName inName, EventParamType inType, UInt32 inSize, const void* inDataPtr)
try {
    PX_REQUIRE_AS(inEvent != nullptr, "e != NULL", "SetEventParameter_NilEventPassed", paramErr);
    PX_REQUIRE(inDataPtr != NULL, "SetEventParameter_NilDataPassed", paramErr);
    // Make finishes before the event is touched, so when memory runs out for a large value, the
    // old one is still in place.
    StoreEventParam(*inEvent, EventParam::Make(inName, inType, inSize, inDataPtr));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetEventParameterWithPromise(
    EventRef inEvent, EventParamName inName, EventParamType inType, EventParamPromiseProc inProc, void* inUserData)
try {
    PX_REQUIRE_AS(inEvent != nullptr, "e != NULL", "SetEventParameter_NilEventPassed", paramErr);
    PX_REQUIRE(inProc != NULL, "SetEventParameter_NilProcPassed", paramErr);
    // The size is that of the promise record, as the value's own size is not known until the
    // promise is kept. The user data is not retained or freed here.
    EventParam parameter { inName, inType, sizeof(EventParam::PromiseInfo), EventParam::Content::Promise, {} };
    parameter.promise = { inProc, inUserData };
    StoreEventParam(*inEvent, parameter);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RemoveEventParameter(EventRef inEvent, EventParamName inName)
try {
    PX_REQUIRE_AS(inEvent != nullptr, "e != NULL", "RemoveEventParameter_NilEventPassed", paramErr);
    if (EventParam* slot = FindEventParam(*inEvent, inName)) {
        // Copied out first, since the slot is no longer this parameter's after Remove. Disposing
        // comes last, when the list is already in order.
        EventParam removed = *slot;
        inEvent->parameters.Remove(slot);
        removed.Dispose();
    }
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CopyEventParameter(EventRef inSource, EventRef inDestination, EventParamName inName)
try {
    PX_REQUIRE_AS(inSource != nullptr, "src != NULL", "BadSourceEventPassed", paramErr);
    PX_REQUIRE_AS(inDestination != nullptr, "dst != NULL", "BadDestEventPassed", paramErr);
    // A promise is copied unkept, and is later called with the destination event when that is
    // read. If the source lacks the name, the destination keeps its own value and the result is
    // still noErr.
    if (const EventParam* parameter = FindEventParam(*inSource, inName))
        StoreEventParam(*inDestination, parameter->Duplicate());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
    EventParamType* outActualType, UInt32 inBufferSize, UInt32* outActualSize, void* ioBuffer)
try {
    PX_REQUIRE_AS(inEvent != nullptr, "e != NULL", "GetEventParameter_NilEventPassed", paramErr);
    PX_REQUIRE(outActualType != NULL || outActualSize != NULL || ioBuffer != NULL, "GetEventParameter_InvalidParams",
        paramErr);
    // The wild card serves only to ask for type and size. A caller that wants the bytes must name
    // the type it expects.
    PX_REQUIRE(ioBuffer == NULL || ((inBufferSize > 0) && (inDesiredType != typeWildCard)),
        "GetEventParameter_InvalidBufferParams", paramErr);

    RecordGetParam(*inEvent);
    const EventParam* parameter = ResolveEventParam(*inEvent, inName);
    if (parameter == nullptr)
        return eventParameterNotFoundErr;

    const StoredValue value { parameter->type, parameter->size, parameter->Data() };
    const ParameterOutput output { outActualType, outActualSize, inBufferSize, ioBuffer };
    if (inDesiredType != value.type && inDesiredType != typeWildCard)
        return ConvertParameter(value, inDesiredType, output);
    // Describe is given the full stored size, even if the buffer is smaller. For a 16-byte value
    // and an 8-byte buffer, 8 bytes are copied and the result is noErr. A reference is copied
    // without being retained for the caller.
    output.Describe(value.type, value.size);
    if (ioBuffer != nullptr)
        CopyValue(ioBuffer, value.data, std::min(value.size, inBufferSize));
    return noErr;
}
PX_CATCH(memFullErr)

namespace {

/// The reads that a typed one leaves to the general way: of a promise, of a value of another type or size, and those
/// that GetEventParameter refuses. Kept apart, so that the typed read saves nothing that only these need.
[[gnu::cold]] OSStatus ReadEventParamAnyWay(
    EventRef inEvent, EventParamName inName, EventParamType inType, UInt32 inSize, void* outValue)
{
    return GetEventParameter(inEvent, inName, inType, nullptr, inSize, nullptr, outValue);
}

}

OSStatus ReadEventParam(EventRef inEvent, EventParamName inName, EventParamType inType, UInt32 inSize, void* outValue)
{
    // GetEventParameter refuses each of these with paramErr, so the checks and their reports stay
    // in one place.
    if (inEvent == nullptr || inType == typeWildCard || inSize == 0 || outValue == nullptr)
        return ReadEventParamAnyWay(inEvent, inName, inType, inSize, outValue);

    // The read is counted last, so that a value is not held across the count.
    const EventParam* parameter = FindEventParam(*inEvent, inName);
    if (parameter == nullptr) {
        RecordGetParam(*inEvent);
        return eventParameterNotFoundErr;
    }
    // No count is made here, because GetEventParameter makes its own. A 4-byte read of an 8-byte
    // value of the same type comes this way and gets the first 4 bytes.
    if (parameter->type != inType || parameter->size != inSize || parameter->content == EventParam::Content::Promise)
        return ReadEventParamAnyWay(inEvent, inName, inType, inSize, outValue);
    CopyValue(outValue, parameter->Data(), inSize);
    RecordGetParam(*inEvent);
    return noErr;
}
