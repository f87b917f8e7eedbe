// A client's connection.

#include "WindowServer/Connection.h"

#include "WindowServer/Server.h"

namespace WindowServer {

namespace {

// Queues event records for one client and wakes it through a kernel port. Post appends or merges a
// record and then calls Wake, which sends one message and stays silent until AcknowledgeMessage
// clears its flag. Update notices take a second port and two steps: OweUpdate notes a debt, and
// AnnounceUpdate clears it and sends, unless an earlier notice is still unacknowledged.
constexpr DwSEventMask kMotionMask = kDwSAnyMouseDraggedMask | DwSEventMaskBit(kDwSEventMouseMoved);

/// A client that has stopped reading loses motion, rather than having it pile up.
constexpr size_t kCrowdedQueueLength = 4096;

}

Connection::~Connection()
{
    if (fEventPort != 0)
        KernelPortDeallocate(fEventPort);
}

KernelPort Connection::EventPort()
{
    if (fEventPort == 0) {
        fEventPort = KernelPortAllocate();
        // Records posted before the port existed could wake nobody, so the message for them is
        // sent now.
        if (!fRecords.empty())
            Wake();
    }
    return fEventPort;
}

void Connection::Post(const DwSEventRecord& inRecord)
{
    const DwSEventMask merged = fRecords.size() < kCrowdedQueueLength ? coalescingMask & kMotionMask : kMotionMask;
    if (!fRecords.empty() && fRecords.back().type == inRecord.type && MaskHas(merged, inRecord.type)) {
        // The newer record replaces the older one, but movement adds up: a deltaX of 3 and then of
        // 2 leaves one record with 5.
        const DwSMouseData earlier = std::exchange(fRecords.back(), inRecord).data.mouse;
        fRecords.back().data.mouse.deltaX += earlier.deltaX;
        fRecords.back().data.mouse.deltaY += earlier.deltaY;
    } else {
        fRecords.push_back(inRecord);
    }
    Wake();
}

void Connection::Wake()
{
    if (fEventPort != 0 && !std::exchange(fHasSentMessage, true))
        KernelPortSend(fEventPort, nullptr, 0);
}

std::optional<DwSEventRecord> Connection::Take()
{
    if (fRecords.empty())
        return std::nullopt;
    const DwSEventRecord record = fRecords.front();
    fRecords.pop_front();
    return record;
}

void Connection::EnableUpdateMessages(bool inEnable)
{
    fWantsUpdates = inEnable;
    // A client that starts to wait for an update gets the next refresh, whether or not anything changes for it.
    OweUpdate();
}

void Connection::OweUpdate()
{
    if (fWantsUpdates && fUpdatePort != 0 && !fHasAnnouncedUpdate)
        fOwesUpdate = true;
}

void Connection::AnnounceUpdate(double inNextRefresh)
{
    if (!std::exchange(fOwesUpdate, false) || !fWantsUpdates || fUpdatePort == 0 || fHasAnnouncedUpdate)
        return;
    const UpdateMessage message { this, inNextRefresh };
    fHasAnnouncedUpdate = KernelPortSend(fUpdatePort, &message, sizeof message);
}

}
