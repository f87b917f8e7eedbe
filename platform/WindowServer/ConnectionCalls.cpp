// The calls on connections, notifications and update holds.

#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"
#include "WindowServer/Dictionaries.h"
#include "WindowServer/Server.h"

#include <Platform/KyData.h>

#include <atomic>
#include <cstring>

using namespace WindowServer;

// Answers the client calls that work on connections, notices, holds and key tables. Those that
// touch shared state reach the one Server under its lock, through LockedServer, WithServer or
// WithConnection, the latter two starting from a connection ID. The deferred update calls work as
// a cycle: a port is set, the Connection sends an UpdateMessage to it, and unpacking that message
// acknowledges it, which allows the next one.
DwSConnectionID GetDwSConnectionID()
{
    return kMainConnection;
}

DwSConnectionID GetDwSContext()
{
    return kMainConnection;
}

DwSConnectionID DwSMainConnectionID()
{
    return kMainConnection;
}

DwSError DwSNewConnection(const void*, DwSConnectionID* outConnection)
try {
    // The counter starts at the main connection and is raised under the lock taken below.
    // Releasing a connection does not lower it, so a stale ID does not come to name a newer
    // client.
    static DwSConnectionID sLastID = kMainConnection;
    if (outConnection == nullptr)
        return kDwSErrorIllegalArgument;
    const LockedServer server;
    *outConnection = server->connections.try_emplace(++sLastID).first->first;
    return kDwSErrorSuccess;
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSReleaseConnection(DwSConnectionID inConnection)
try {
    // GetDwSConnectionID hands out the main connection without a check, so it has to stay.
    if (inConnection == kMainConnection)
        return kDwSErrorInvalidOperation;
    return WithServer(inConnection, [&](Server& ioServer) {
        ioServer.windows.ReleaseAllOf(inConnection);
        // Hot keys name their owner by ID alone, so those left behind would refer to a connection
        // that is gone.
        std::erase_if(
            ioServer.hotKeys.registered, [&](const HotKey& inKey) { return inKey.connection == inConnection; });
        ioServer.connections.erase(inConnection);
    });
}
PX_CATCH(kDwSErrorFailure)

KyKernelPortRef DwWindowServerKyKernelPort()
try {
    static std::atomic<KyKernelPortRef> sPort = nullptr;
    return KeptOnceFound(sPort, [] {
        return KyKernelPortCreate(
            nullptr, [](KyKernelPortRef, void*, KyIndex, void*) {}, nullptr, nullptr);
    });
}
PX_CATCH(nullptr)

DwSError DwSDisableUpdate(DwSConnectionID inConnection)
try {
    return WithServer(inConnection, [](Server& ioServer) { ioServer.screen.Hold(); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSReenableUpdate(DwSConnectionID inConnection)
try {
    return WithServer(inConnection,
        [](Server& ioServer) { return SuccessIf(ioServer.screen.ReleaseHold(), kDwSErrorInvalidOperation); });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetDeferredUpdateNotificationPort(DwSConnectionID inConnection, KernelPort inPort, UInt32)
try {
    return WithConnection(inConnection, [&](Server& ioServer, Connection& ioConnection) {
        ioConnection.SetUpdatePort(inPort);
        // A notice sent to the former port may stay unread there. Its flag has to be cleared
        // before EnableUpdateMessages, because OweUpdate notes nothing while a notice is
        // outstanding or while no port is set.
        ioConnection.AcknowledgeUpdate();
        ioConnection.EnableUpdateMessages(true);
        ioServer.ScheduleRefresh();
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSEnableDeferredUpdateNotifications(DwSConnectionID inConnection, Boolean inEnable)
try {
    return WithConnection(inConnection, [&](Server& ioServer, Connection& ioConnection) {
        // Turning notices off leaves a debt already noted in place; AnnounceUpdate then clears it
        // without sending.
        ioConnection.EnableUpdateMessages(inEnable);
        ioServer.ScheduleRefresh();
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSUnpackDeferredUpdateNotification(const void* inMessage, KyIndex inSize, double* outNextUpdate)
try {
    UpdateMessage message;
    if (inMessage == nullptr || inSize != sizeof message)
        return kDwSErrorIllegalArgument;
    // Copied out byte by byte, since the caller's buffer need not be aligned for the structure.
    std::memcpy(&message, inMessage, sizeof message);

    const LockedServer server;
    // The pointer in the message is only compared with the addresses of the connections in the
    // table and is not followed, so a message that outlived its connection does no harm to the
    // lookup. The time is answered even if no connection matches.
    for (auto& [id, connection] : server->connections) {
        if (&connection == message.connection)
            connection.AcknowledgeUpdate();
    }
    return Answer(outNextUpdate, message.nextRefresh);
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSGetPerformanceData(
    DwSConnectionID inConnection, float* outUpdateRate, float* outPixelRate, float* outContextSwitches, float* outCalls)
try {
    return WithServer(inConnection, [&](Server& ioServer) {
        // The first call measures from the launch, later ones from the call before. The time and
        // the counters are shared, so a call from one connection also starts the interval of the
        // next one's.
        static double sLastTime = ioServer.process.LaunchTime();
        const double now = Now();
        const double seconds = now - std::exchange(sLastTime, now);
        // 120 updates in 2 seconds give 60; an interval of 0 gives 0 in place of a division by it.
        const auto rate = [&](double inCount) { return float(seconds > 0 ? inCount / seconds : 0); };

        const Screen::Statistics statistics = ioServer.screen.TakeStatistics();
        StoreIfWanted(outUpdateRate, rate(statistics.updates));
        StoreIfWanted(outPixelRate, rate(statistics.pixels));
        StoreIfWanted(outContextSwitches, rate(std::exchange(ioServer.wakeCount, 0)));
        StoreIfWanted(outCalls, rate(std::exchange(ioServer.callCount, 0)));
    });
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSRegisterNotifyProc(DwSNotifyProcPtr inProc, DwSNotificationType inType, void* inUserData)
try {
    if (inProc == nullptr)
        return kDwSErrorIllegalArgument;
    LockedServer()->listeners.push_back({ inProc, inType, inUserData });
    return kDwSErrorSuccess;
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSRemoveNotifyProc(DwSNotifyProcPtr inProc, DwSNotificationType inType, void* inUserData)
try {
    // Procedure, type and user data must all match. A listener registered twice has two entries,
    // and one removal takes both.
    return SuccessIf(std::erase(LockedServer()->listeners, Server::Listener { inProc, inType, inUserData }) > 0);
}
PX_CATCH(kDwSErrorFailure)

KyDictionaryRef DwSCopyCurrentSessionDictionary()
try {
    const bool onConsole = LockedServer()->sessionOnConsole;
    return MakeDictionary({ { kDwSSessionOnConsoleKey, onConsole ? kKyBooleanTrue : kKyBooleanFalse } }).Leak();
}
PX_CATCH(nullptr)

void* DwSSharedFontCache()
{
    return nullptr;
}

DwSError DwSCacheCommit(void* inCache, UInt32)
try {
    // The shared cache is null, so only a null pointer is accepted.
    return SuccessIf(inCache == DwSSharedFontCache());
}
PX_CATCH(kDwSErrorFailure)

DwSError DwSSetKeyTranslationTableFromPtr(
    DwSConnectionID inConnection, UInt32 inType, const void* inData, UInt32 inSize, UInt32 inScope)
try {
    if (inScope != kDwSKeyTranslationTableGlobal && inScope != kDwSKeyTranslationTableConnection)
        return kDwSErrorIllegalArgument;
    return WithConnection(inConnection, [&](Server& ioServer, Connection& ioConnection) {
        auto& tables = inScope == kDwSKeyTranslationTableGlobal ? ioServer.keyTranslationTables
                                                                : ioConnection.keyTranslationTables;
        // Null or empty data removes the table. For a connection's own table,
        // DwSCopyKeyTranslationTable then falls back to the global one of that type.
        if (inData == nullptr || inSize == 0) {
            tables.erase(inType);
            return kDwSErrorSuccess;
        }
        const auto* bytes = static_cast<const UInt8*>(inData);
        tables[inType].assign(bytes, bytes + inSize);
        return kDwSErrorSuccess;
    });
}
PX_CATCH(kDwSErrorFailure)

KyDataRef DwSCopyKeyTranslationTable(DwSConnectionID inConnection, UInt32 inType)
try {
    KyDataRef copy = nullptr;
    WithConnection(inConnection, [&](Server& ioServer, Connection& ioConnection) {
        // The connection's own table wins over the global one. If neither exists the copy stays
        // null.
        auto found = ioConnection.keyTranslationTables.find(inType);
        if (found == ioConnection.keyTranslationTables.end()) {
            found = ioServer.keyTranslationTables.find(inType);
            if (found == ioServer.keyTranslationTables.end())
                return kDwSErrorSuccess;
        }
        copy = KyDataCreate(nullptr, found->second.data(), static_cast<KyIndex>(found->second.size()));
        return kDwSErrorSuccess;
    });
    return copy;
}
PX_CATCH(nullptr)
