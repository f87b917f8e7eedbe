// Thread identity and critical regions.

#include <Platform/Threads.h>

#include <chrono>
#include <mutex>
#include <unistd.h>

struct OpaqueCriticalRegion {
    std::recursive_timed_mutex fMutex;
};

namespace {

// A task is named by the kernel's number for its thread; the main thread's is that of the process.
TaskID ToTask(pid_t inThread)
{
    return reinterpret_cast<TaskID>(static_cast<intptr_t>(inThread));
}

}

Boolean IsMainThread()
{
    thread_local const bool sIsMain = gettid() == getpid();
    return sIsMain;
}

TaskID CurrentTaskID()
{
    return ToTask(gettid());
}

OSStatus CreateCriticalRegion(CriticalRegionID* outRegion)
{
    if (outRegion == nullptr)
        return paramErr;
    *outRegion = new OpaqueCriticalRegion;
    return noErr;
}

OSStatus DeleteCriticalRegion(CriticalRegionID inRegion)
{
    if (inRegion == nullptr)
        return paramErr;
    delete inRegion;
    return noErr;
}

OSStatus EnterCriticalRegion(CriticalRegionID inRegion, Duration inTimeout)
{
    if (inRegion == nullptr)
        return paramErr;
    if (inTimeout == kDurationForever)
        inRegion->fMutex.lock();
    else if (!inRegion->fMutex.try_lock_until(std::chrono::system_clock::now() + std::chrono::milliseconds(inTimeout)))
        return kCriticalRegionTimeoutErr;
    return noErr;
}

OSStatus ExitCriticalRegion(CriticalRegionID inRegion)
{
    if (inRegion == nullptr)
        return paramErr;
    inRegion->fMutex.unlock();
    return noErr;
}
