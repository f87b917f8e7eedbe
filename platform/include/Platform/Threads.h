// Threads: which one is the main one.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

typedef struct OpaqueTaskID* TaskID;

/// Whether the caller is the thread with which the process began.
PLEXA_EXPORT Boolean IsMainThread(void);
/// The calling thread.
PLEXA_EXPORT TaskID CurrentTaskID(void);

PX_END_C
