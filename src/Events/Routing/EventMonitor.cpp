// The event monitor: a second connection to the window server, open while a handler wants other processes' input.

#include "Events/EventOwners.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Events/HandlerIndex.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/Routing/SoleTarget.h"
#include "Events/Server/ServerInternal.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "TBObjects/PxObjectInternal.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSEventRecord.h>
#include <Platform/DwSEvents.h>
#include <Platform/DwSTypes.h>
#include <Platform/KyBase.h>
#include <Platform/KyKernelPort.h>
#include <Platform/KyRunLoop.h>
#include <Plexa/Application.h>
#include <Plexa/Events.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/Private/EventTargetsPrivate.h>
#include <Plexa/Types.h>

namespace {

struct EventMaskMap {
    EventTypeSpec type;
    DwSEventMask mask;
    bool requiresAccessibility = false;
};

constexpr EventMaskMap kMaskMap[] = {
    { { kEventClassMouse, kEventMouseDown }, kDwSAnyMouseDownMask },
    { { kEventClassMouse, kEventMouseUp }, kDwSAnyMouseUpMask },
    { { kEventClassMouse, kEventMouseDragged }, kDwSAnyMouseDraggedMask },
    { { kEventClassMouse, kEventMouseMoved }, DwSEventMaskBit(kDwSEventMouseMoved) },
    { { kEventClassMouse, kEventMouseWheelMoved }, DwSEventMaskBit(kDwSEventScrollWheel) },
    { { kEventClassKeyboard, kEventRawKeyDown }, DwSEventMaskBit(kDwSEventKeyDown), true },
    { { kEventClassKeyboard, kEventRawKeyRepeat }, DwSEventMaskBit(kDwSEventKeyDown), true },
    { { kEventClassKeyboard, kEventRawKeyUp }, DwSEventMaskBit(kDwSEventKeyUp), true },
    { { kEventClassKeyboard, kEventRawKeyModifiersChanged }, DwSEventMaskBit(kDwSEventFlagsChanged) },
    { { kEventClassTablet, kEventTabletPoint }, DwSEventMaskBit(kDwSEventTabletPoint) },
    { { kEventClassTablet, kEventTabletProximity }, DwSEventMaskBit(kDwSEventTabletProximity) },
};

bool sEventMonitored[std::size(kMaskMap)] = {};
SInt32 sEventCount = 0;
DwSConnectionID sMonitorConnection = kDwSNullConnectionID;
Immortal<Ref<KyKernelPortRef>> sMonitorPort;
Immortal<Ref<KyRunLoopSourceRef>> sMonitorSource;

DwSEventMask GetEventMonitorMask()
{
    DwSEventMask plain = 0;
    DwSEventMask guarded = 0;
    for (size_t i = 0; i < std::size(kMaskMap); ++i) {
        if (sEventMonitored[i])
            (kMaskMap[i].requiresAccessibility ? guarded : plain) |= kMaskMap[i].mask;
    }
    return guarded != 0 && IsAccessibilityAccessEnabled() ? plain | guarded : plain;
}

void CloseEventMonitorConnection()
{
    if (*sMonitorPort != nullptr)
        KyKernelPortInvalidate(*sMonitorPort);
    sMonitorPort->Reset();
    sMonitorSource->Reset();
    DwSReleaseConnection(std::exchange(sMonitorConnection, kDwSNullConnectionID));
}

void CreateEventMonitorConnection()
{
    PX_REQUIRE(DwSNewConnection(nullptr, &sMonitorConnection) == kDwSErrorSuccess,
        "exception_CreateEventMonitorConnection_CouldntCreateConnection");
    *sMonitorSource = Adopted(CreateEventLoopSource(sMonitorConnection, sMonitorPort->Out()));
    if (PX_CHECK(*sMonitorSource != NULL, "exception_CreateEventMonitorConnection_CouldntCreateSource"))
        KyRunLoopAddSource(GetMainRunLoop(), *sMonitorSource, kKyRunLoopCommonModes);
    else
        CloseEventMonitorConnection();
}

void SyncEventMonitorMask()
{
    if (sEventCount > 0 && sMonitorConnection == kDwSNullConnectionID)
        CreateEventMonitorConnection();
    if (sMonitorConnection == kDwSNullConnectionID)
        return;
    if (sEventCount > 0)
        DwSSetBackgroundEventMask(sMonitorConnection, GetEventMonitorMask());
    else
        CloseEventMonitorConnection();
}

template<bool kInstalled>
void HandlerChanged(EventTargetRef, void*, OSType inClass, UInt32 inKind)
{
    for (size_t i = 0; i < std::size(kMaskMap); ++i) {
        if (kMaskMap[i].type.eventClass == inClass && kMaskMap[i].type.eventKind == inKind) {
            sEventCount += kInstalled ? 1 : -1;
            sEventMonitored[i] = kInstalled;
            SyncEventMonitorMask();
        }
    }
}

// A handler that is removed whole takes its own list of types with it and tells no hook; the target's notice of the
// removal then serves, so that the connection still closes when the last handler of a kind goes.
OSStatus ForgetKindsThatNobodyWatches(EventHandlerCallRef, EventRef, void*)
{
    const EventTargetRef target = GetEventMonitorTarget();
    for (size_t i = 0; i < std::size(kMaskMap); ++i) {
        const EventTypeSpec type = kMaskMap[i].type;
        if (sEventMonitored[i] && !IsTargetInterestedInEventType(target, type.eventClass, type.eventKind))
            HandlerChanged<false>(target, nullptr, type.eventClass, type.eventKind);
    }
    return eventNotHandledErr;
}

constexpr EventTypeSpec kHandlersRemoved[] = { { kEventClassEventTarget, kEventTargetHandlersRemoved } };

struct PxEventMonitor final : PxObject {
    using PxObject::PxObject;

    static OSStatus SetUp(EventTargetRef inTarget)
    {
        PX_PROPAGATE(
            SetEventTargetHandlerHooks(inTarget, HandlerChanged<true>, HandlerChanged<false>, nullptr, nullptr));
        return PX_VERIFY(InstallToolboxHandler(inTarget, ForgetKindsThatNobodyWatches, kHandlersRemoved));
    }
};

}

EventTargetRef GetEventMonitorTarget()
try {
    const EventTargetRef target = GetSoleTarget<PxEventMonitor>("event monitor");
    PX_CHECK_AS(target != nullptr, "sEventMonitor != NULL");
    return target;
}
PX_CATCH(nullptr)

DwSConnectionID GetEventMonitorConnection()
{
    return sMonitorConnection;
}
