// The window server's state, and the one lock under which clients and the host's threads reach it.
#pragma once

#include "WindowServer/Connection.h"
#include "WindowServer/Cursor.h"
#include "WindowServer/Host.h"
#include "WindowServer/HotKeys.h"
#include "WindowServer/Input.h"
#include "WindowServer/Launcher.h"
#include "WindowServer/Process.h"
#include "WindowServer/WindowList.h"

#include <Platform/Displays.h>
#include <Platform/DwSConnection.h>

#include <map>
#include <mutex>

namespace WindowServer {

constexpr DwSConnectionID kMainConnection = 1;
constexpr DwDirectDisplayID kMainDisplay = 1;
constexpr double kNanosecondsPerSecond = 1e9;

/// Seconds since start-up. Reading it does not move a simulated clock.
double Now();

inline bool MaskHas(DwSEventMask inMask, DwSEventType inType)
{
    return inType < kDwSNumBitsInMask && (inMask & DwSEventMaskBit(inType)) != 0;
}

class Server {
public:
    struct Listener {
        DwSNotifyProcPtr proc;
        DwSNotificationType type;
        void* userData;
        bool operator==(const Listener&) const = default;
    };
    using DisplayListener = std::pair<DwDisplayReconfigurationCallBack, void*>;

    Server();

    Connection* FindConnection(DwSConnectionID inID);
    Connection& Client() { return connections[kMainConnection]; }
    /// Opens the host's window, if there is a display to open it on. Only the first call does anything.
    void ConnectToHost();
    void RefreshHost() const;
    bool ResizeDisplay(int inWidth, int inHeight);
    /// Has the main run loop call a function, without the lock.
    void RunOnMainLoop(std::function<void()> inTask);
    /// Has the clients that are owed an update hear of it at the next refresh of the display, once it has been shown.
    void ScheduleRefresh();

    std::recursive_mutex mutex;
    Screen screen;
    WindowList windows { *this };
    Input input { *this };
    Process process { *this };
    Launcher launcher { *this };
    HotKeys hotKeys;
    Cursor cursor;
    std::map<DwSConnectionID, Connection> connections;
    /// The key-translation tables of every connection that has none of its own, by their type.
    std::map<UInt32, std::vector<UInt8>> keyTranslationTables;
    std::vector<Listener> listeners;
    std::vector<DisplayListener> displayListeners;
    std::unique_ptr<Host> host;
    double callCount = 0;
    double wakeCount = 0;
    /// Whether the user's session is the one on the console, not one switched away from.
    bool sessionOnConsole = true;

private:
    void ScreenChanged();
    static void RunTasks(void*);
    static void Refresh(KyRunLoopTimerRef, void*);
    void AnnounceUpdates();

    bool fHasTriedHost = false;
    std::vector<std::function<void()>> fTasks;
    Ref<KyRunLoopSourceRef> fTaskSource;
    Ref<KyRunLoopTimerRef> fRefreshTimer;
    bool fRefreshIsDue = false;
};

/// The server, locked for as long as this lives: `LockedServer()->screen.Hold()`.
class LockedServer {
public:
    LockedServer();

    Server* operator->() const { return &fServer; }
    Server& operator*() const { return fServer; }

private:
    Server& fServer;
    std::lock_guard<std::recursive_mutex> fLock;
};

/// Calls the procedures that are registered for a notification. Hold no lock.
void Notify(DwSNotificationType inType, void* inData = nullptr, UInt32 inDataSize = 0);

/// Runs a function that returns a status or nothing.
template<typename Function, typename... Arguments>
DwSError StatusOf(Function& inFunction, Arguments&... inArguments)
{
    if constexpr (std::is_void_v<decltype(inFunction(inArguments...))>) {
        inFunction(inArguments...);
        return kDwSErrorSuccess;
    } else {
        return inFunction(inArguments...);
    }
}

/// The frame of a call on a connection: locks, checks, and hands the function the server and the connection.
template<typename Function>
DwSError WithConnection(DwSConnectionID inConnection, Function inFunction)
{
    const LockedServer server;
    server->callCount += 1;
    Connection* connection = server->FindConnection(inConnection);
    if (connection == nullptr)
        return kDwSErrorInvalidConnection;
    return StatusOf(inFunction, *server, *connection);
}

template<typename Function>
DwSError WithServer(DwSConnectionID inConnection, Function inFunction)
{
    return WithConnection(inConnection, [&](Server& ioServer, Connection&) { return StatusOf(inFunction, ioServer); });
}

/// The frame of a call on a window. The function takes the window, or the server and the window.
template<typename Function>
DwSError WithWindow(DwSConnectionID inConnection, DwSWindowID inWindow, Function inFunction)
{
    return WithServer(inConnection, [&](Server& ioServer) -> DwSError {
        Window* window = ioServer.windows.Find(inWindow);
        if (window == nullptr)
            return kDwSErrorIllegalArgument;
        if constexpr (std::is_invocable_v<Function, Window&>)
            return StatusOf(inFunction, *window);
        else
            return StatusOf(inFunction, ioServer, *window);
    });
}

/// Stores a result into an out parameter that the caller must supply.
template<typename T>
DwSError Answer(T* outValue, const std::type_identity_t<T>& inValue)
{
    if (outValue == nullptr)
        return kDwSErrorIllegalArgument;
    *outValue = inValue;
    return kDwSErrorSuccess;
}

inline DwSError SuccessIf(bool inSucceeded, DwSError inFailure = kDwSErrorIllegalArgument)
{
    return inSucceeded ? DwSError { kDwSErrorSuccess } : inFailure;
}

/// A string in UTF-8; empty for anything else.
std::string TextOf(KyTypeRef inString);

}
