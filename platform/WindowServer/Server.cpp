// The window server's state, its link to the host and its errands on the main run loop.

#include "WindowServer/Server.h"

#include "Support/ScopeGuard.h"

#include <Platform/Clock.h>
#include <Platform/KyDate.h>
#include <Platform/KyRunLoop.h>
#include <Platform/KyString.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace WindowServer {

namespace {

/// The display shows what changed at its next refresh.
constexpr double kRefreshInterval = 1.0 / Screen::kRefreshRate;

/// An interval that keeps a timer valid without letting it fire again by itself.
constexpr KyTimeInterval kNoRepeat = std::numeric_limits<float>::max();

// Built on first use. Other code should go through `LockedServer`, which also takes the mutex.
Server& TheServer()
{
    static Immortal<Server> sServer;
    return *sServer;
}

void AnnounceDisplayChange()
{
    // Copies the list; the lock goes at the end of this statement, so the callbacks run without it
    // and may call the server or change the list.
    const auto listeners = LockedServer()->displayListeners;
    for (const auto& [callback, userData] : listeners)
        callback(kMainDisplay, userData);
}

}

double Now()
{
    // While the simulated clock runs, fades and announced refresh times follow it and not real
    // time.
    return SimulatedClockIsRunning() ? SimulatedClockPeek() : SecondsSinceStartup();
}

std::string TextOf(KyTypeRef inString)
{
    constexpr size_t kMostBytesPerCharacter = 3;
    if (KyGetTypeID(inString) != KyStringGetTypeID())
        return {};
    const auto string = static_cast<KyStringRef>(inString);
    // Room for the longest UTF-8 form and the closing zero: two characters get 2 * 3 + 1 = 7
    // bytes. The unused tail is cut off below.
    std::string text(KyStringGetLength(string) * kMostBytesPerCharacter + 1, '\0');
    KyStringGetCString(string, text.data(), text.size(), kKyStringEncodingUTF8);
    text.resize(std::strlen(text.c_str()));
    return text;
}

LockedServer::LockedServer()
    : fServer(TheServer())
    , fLock(fServer.mutex)
{
}

Server::Server()
{
    Client();
    screen.SetChangeHandler([this] { ScreenChanged(); });

    const KyRunLoopSourceContext context { .perform = RunTasks };
    fTaskSource = Adopted(KyRunLoopSourceCreate(nullptr, 0, &context));
    // A server whose tasks never run would never announce a change of the display: it is not started.
    if (!fTaskSource)
        throw std::bad_alloc();
    KyRunLoopAddSource(KyRunLoopGetMain(), fTaskSource, kKyRunLoopCommonModes);
    // Adding a source reports no failure, so the run loop is asked whether it took it.
    if (!KyRunLoopContainsSource(KyRunLoopGetMain(), fTaskSource, kKyRunLoopCommonModes))
        throw std::bad_alloc();
}

Connection* Server::FindConnection(DwSConnectionID inID)
{
    const auto found = connections.find(inID);
    return found != connections.end() ? &found->second : nullptr;
}

void Server::ConnectToHost()
{
    // The flag is set before the attempt, so the host is tried once only, even if opening it
    // fails.
    if (!std::exchange(fHasTriedHost, true))
        host = OpenHost(*this);
}

void Server::ScreenChanged()
{
    // Has to come before `ScheduleRefresh`, which does nothing when no connection is owed an
    // update.
    for (auto& [id, connection] : connections)
        connection.OweUpdate();
    ScheduleRefresh();
    RefreshHost();
}

void Server::ScheduleRefresh()
{
    // Changes that come while a refresh is due share it, so a burst of them leads to one
    // announcement.
    if (fRefreshIsDue
        || std::ranges::none_of(connections, [](const auto& inEntry) { return inEntry.second.OwesUpdate(); }))
        return;
    const KyAbsoluteTime refresh = KyAbsoluteTimeGetCurrent() + kRefreshInterval;
    if (fRefreshTimer) {
        // The one timer is moved on and used again; its huge interval keeps it valid after it has
        // fired.
        KyRunLoopTimerSetNextFireDate(fRefreshTimer, refresh);
    } else {
        fRefreshTimer = Adopted(KyRunLoopTimerCreate(nullptr, refresh, kNoRepeat, 0, 0, Refresh, nullptr));
        if (fRefreshTimer)
            KyRunLoopAddTimer(KyRunLoopGetMain(), fRefreshTimer, kKyRunLoopCommonModes);
    }
    // Without a timer the display is taken to have shown the update at once.
    fRefreshIsDue = fRefreshTimer != nullptr;
    if (!fRefreshIsDue)
        AnnounceUpdates();
}

void Server::Refresh(KyRunLoopTimerRef, void*)
{
    const LockedServer server;
    // Cleared before the announcements, so that a change from here on can set the timer again.
    server->fRefreshIsDue = false;
    server->AnnounceUpdates();
}

void Server::AnnounceUpdates()
{
    // Worked out once, so every connection hears the same time, 1/60 of a second from now.
    const double nextRefresh = Now() + kRefreshInterval;
    for (auto& [id, connection] : connections)
        connection.AnnounceUpdate(nextRefresh);
}

void Server::RefreshHost() const
{
    if (host)
        host->Refresh();
}

bool Server::ResizeDisplay(int inWidth, int inHeight)
{
    // The same size again counts as success, but nobody is told of a change.
    if (screen.Bounds() == PixelBox { 0, 0, inWidth, inHeight })
        return true;
    if (!screen.Resize(inWidth, inHeight))
        return false;
    windows.UpdateBackstop();
    // Put off to the main loop, because the listeners are outside code and are to be called
    // without the server's lock.
    RunOnMainLoop(AnnounceDisplayChange);
    launcher.Rearrange(kCoreQuayloRectChangedDisplay);
    input.PostCompound(kDwSEventKitDefined, kDwSKitScreenChanged);
    return true;
}

void Server::RunOnMainLoop(std::function<void()> inTask)
{
    // The caller must hold the server's lock, which guards this list. The task goes in before the
    // signal, so the run loop finds it there.
    fTasks.push_back(std::move(inTask));
    KyRunLoopSourceSignal(fTaskSource);
    // A signal alone does not wake a sleeping run loop.
    KyRunLoopWakeUp(KyRunLoopGetMain());
}

void Server::RunTasks(void*)
{
    // Takes the whole list under the lock and runs it without. A task that queues another puts it
    // in the new list, for a later pass.
    const auto tasks = std::exchange(LockedServer()->fTasks, {});
    for (const auto& task : tasks)
        task();
}

void Notify(DwSNotificationType inType, void* inData, UInt32 inDataSize)
{
    // Works on a copy taken under the lock, so listeners added or removed by a callback count from
    // the next notification. They are called at once, on the caller's thread.
    const auto listeners = LockedServer()->listeners;
    for (const Server::Listener& listener : listeners) {
        if (listener.type == inType)
            listener.proc(inType, inData, inDataSize, listener.userData);
    }
}

}
