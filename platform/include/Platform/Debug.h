// The debug assertion: where reports of failed conditions go.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

typedef struct DebugAssertInfo {
    const char* text;    ///< The component's prefix and the condition that failed.
    const char* label;   ///< Names the function and the reason; may be NULL.
    const char* message; ///< May be NULL.
    const char* file;    ///< Relative to the project's root.
    SInt32 line;
    OSStatus status;
} DebugAssertInfo;

typedef void (*DebugAssertOutputHandlerProcPtr)(const DebugAssertInfo* inInfo, void* inUserData);

/// Reports a failed condition and returns. It is silent unless a handler is installed or PLEXA_DEBUG is 1.
PLEXA_EXPORT void DebugAssert(const DebugAssertInfo* inInfo);

/// Writes a step that a developer may follow, as it stands, to the standard error. It is silent unless PLEXA_DEBUG
/// is 1, and no handler sees it: a trace is no report.
PLEXA_EXPORT void DebugTrace(const char* inText);

/// Sends every later report to a handler, on the reporting thread. NULL removes the handler.
PLEXA_EXPORT void InstallDebugAssertOutputHandler(DebugAssertOutputHandlerProcPtr inHandler, void* inUserData);

PX_END_C
