// A client's connection: its queue of records and the ports that wake it.
#pragma once

#include <Platform/DwSEventRecord.h>
#include <Platform/KyKernelPort.h>

#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace WindowServer {

class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    ~Connection();

    KernelPort EventPort();
    void Post(const DwSEventRecord& inRecord);
    std::optional<DwSEventRecord> Take();
    void AcknowledgeMessage() { fHasSentMessage = false; }

    void SetUpdatePort(KernelPort inPort) { fUpdatePort = inPort; }
    void EnableUpdateMessages(bool inEnable);
    /// Notes that the display is about to be updated: the client is told once the update has been shown.
    void OweUpdate();
    bool OwesUpdate() const { return fOwesUpdate; }
    /// Tells of the update that is owed, if any. At most one message is sent until that is acknowledged.
    void AnnounceUpdate(double inNextRefresh);
    void AcknowledgeUpdate() { fHasAnnouncedUpdate = false; }

    DwSEventMask backgroundMask = 0;
    DwSEventMask coalescingMask = 0;
    bool wantsSecureInput = false;
    /// The key-translation tables set for this connection alone, by their type.
    std::map<UInt32, std::vector<UInt8>> keyTranslationTables;

private:
    void Wake();

    std::deque<DwSEventRecord> fRecords;
    KernelPort fEventPort = 0;
    bool fHasSentMessage = false;
    KernelPort fUpdatePort = 0;
    bool fWantsUpdates = false;
    bool fHasAnnouncedUpdate = false;
    bool fOwesUpdate = false;
};

/// What AnnounceUpdate sends.
struct UpdateMessage {
    const Connection* connection;
    double nextRefresh;
};

}
