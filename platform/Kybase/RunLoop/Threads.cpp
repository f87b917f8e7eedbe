// Thread identity.

#include <Platform/Threads.h>

#include "Support/CallGuard.h"
#include <unistd.h>

namespace {

// A task is named by the kernel's number for its thread; the main thread's is that of the process.
TaskID ToTask(pid_t inThread)
{
    return reinterpret_cast<TaskID>(static_cast<intptr_t>(inThread));
}

}

Boolean IsMainThread()
try {
    thread_local const bool sIsMain = gettid() == getpid();
    return sIsMain;
}
PX_CATCH(false)

TaskID CurrentTaskID()
try {
    return ToTask(gettid());
}
PX_CATCH(TaskID {})
