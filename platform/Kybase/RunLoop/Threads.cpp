// Thread identity.

#include <Platform/Threads.h>

#include <unistd.h>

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
