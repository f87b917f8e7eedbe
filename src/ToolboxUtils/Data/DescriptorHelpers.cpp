// Helpers for inter-application events and their descriptors.

#include "ToolboxUtils/Data/DescriptorHelpers.h"

#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Platform/Clock.h>
#include <Platform/Processes.h>
#include <Plexa/OrvelEvents.h>

#include <algorithm>

namespace {

// One minute, in ticks.
constexpr SInt32 kSendToSelfTimeOut = 60 * kTicksPerSecond;

// Asks for the value as typeType, whose data fills an OSType exactly. The actual type and size are
// received but not passed on.
OSErr GetTypeAttribute(const OrvelEvent* inEvent, OvKeyword inKey, OSType* outValue)
{
    PX_REQUIRE(inEvent != NULL, nullptr, paramErr);
    DescType type = typeNull;
    Size size = 0;
    return OvGetAttributePtr(inEvent, inKey, typeType, &type, outValue, sizeof(*outValue), &size);
}

}

OSErr OvClearDesc(OvDesc* descToClear)
{
    PX_REQUIRE_AS(descToClear != nullptr, "descToClear != nil", nullptr, paramErr);
    PX_PROPAGATE(OvDisposeDesc(descToClear));
    // Leaves a null descriptor, so that a later clear or a ScopedDesc destructor does not dispose
    // of the same data twice. It is not reached when the disposal fails.
    OvInitializeDesc(descToClear);
    return noErr;
}

bool OvDescIsNull(const OvDesc* desc)
{
    // A missing descriptor counts as a null one.
    PX_REQUIRE_AS(desc != nullptr, "desc != nil", nullptr, true);
    return desc->descriptorType == typeNull;
}

// Unlike its neighbours, this does not check the descriptor, which must not be null.
OSErr OvSizeOfDescData(const OvDesc* desc, DescType* outType, Size* outSize)
{
    StoreIfWanted(outType, desc->descriptorType);
    StoreIfWanted(outSize, OvGetDescDataSize(desc));
    return noErr;
}

OSErr OvFetchDescData(const OvDesc* desc, DescType* outType, void* dataBuffer, Size inBufferSize, Size* outActualSize)
{
    PX_REQUIRE_AS(desc != nullptr && dataBuffer != nullptr, "desc != nil && dataBuffer != nil", nullptr, paramErr);
    Size size = 0;
    OvSizeOfDescData(desc, outType, &size);
    // Copies no more than fits or exists: with 10 bytes of data, a buffer of 4 gets 4, one of 100
    // gets 10, and a negative size gets 0. A cut is not an error, and the size passed out is what
    // was copied; OvSizeOfDescData gives the full one.
    size = std::clamp(inBufferSize, 0, size);
    OvGetDescData(desc, dataBuffer, size);
    StoreIfWanted(outActualSize, size);
    return noErr;
}

OSErr OvGetEventClass(const OrvelEvent* inEvent, OvEventClass* outClass)
{
    PX_REQUIRE(outClass != NULL, nullptr, paramErr);
    return GetTypeAttribute(inEvent, keyEventClassAttr, outClass);
}

OSErr OvGetEventID(const OrvelEvent* inEvent, OvEventID* outID)
{
    PX_REQUIRE(outID != NULL, nullptr, paramErr);
    return GetTypeAttribute(inEvent, keyEventIDAttr, outID);
}

OSErr CreateCoreOv(OvEventID inEventID, const ProcessSerialNumber& inProcess, OrvelEvent* outEvent)
{
    // The address is needed only while the event is made and goes with this scope. The event is
    // the caller's to dispose of.
    ScopedDesc address;
    PX_PROPAGATE(OvCreateDesc(typeProcessSerialNumber, &inProcess, sizeof(inProcess), &address));
    return OvCreateOrvelEvent(kCoreEventClass, inEventID, &address, kAutoGenerateReturnID, kAnyTransactionID, outEvent);
}

OSErr SendCoreOvToSelf(OvEventID inEventID)
{
    // Both start as null descriptors, so their destructors can run even when the event could not
    // be made.
    ScopedDesc event, reply;
    PX_PROPAGATE(CreateCoreOv(inEventID, { 0, kCurrentProcess }, &event));
    return OvSend(&event, &reply, kOvNoReply, kOvNormalPriority, kSendToSelfTimeOut, nullptr, nullptr);
}
