// Keeping C++ exceptions inside the libraries: a call of the C interface answers a failure instead.
//
// The body of an exported call is a function-try-block whose one handler is PX_CATCH:
//
//     OSStatus SetPlacardCaption(PxViewRef inView, KyStringRef inCaption)
//     try {
//         ...
//     }
//     PX_CATCH(memFullErr)
//
// An allocation that fails (`new`, a container that grows, a string) reports and answers the call's failure
// result: `memFullErr` for a status, the documented failure (NULL, false, 0) for the others, nothing for a call
// without a result. What the call had changed before the failure is undone by the destructors that unwinding runs;
// a call that commits a change in several steps grows its storage first and commits after.
#pragma once

#include <Platform/Debug.h>
#include <Platform/Memory.h>

#include <exception>
#include <memory>
#include <new>
#include <utility>

#include "Support/Report.h"

/// What the report of a caught exception says, after the prefix of the reporting component.
#define PX_CAUGHT_TEXT "the call completes without an exception"

/// Reports an exception that a call of the C interface caught. It allocates nothing, and a report handler that
/// throws is ignored, so that it serves when memory is exhausted.
inline void ReportCaughtException(const char* inText, const std::exception& inException, const char* inCall,
    const char* inFile, int inLine, OSStatus inStatus) noexcept
{
    if (dynamic_cast<const std::bad_alloc*>(&inException) != nullptr)
        NoteMemoryShortage();
    try {
        const DebugAssertInfo info { inText, inCall, inException.what(), inFile, inLine, inStatus };
        DebugAssert(&info);
    } catch (...) {
    }
}

/// The handler of an exported call's function-try-block: reports and returns the argument (nothing, when there is
/// none). That argument needs a type of its own: write `Rect {}`, not `{}`.
#define PX_CATCH(...)                                                                                                  \
    catch (const std::exception& pxException)                                                                          \
    {                                                                                                                  \
        __VA_OPT__(auto pxResult = __VA_ARGS__;)                                                                       \
        ReportCaughtException(PX_REPORT_PREFIX PX_CAUGHT_TEXT, pxException, __func__, __FILE__, __LINE__,              \
            StatusToReport(__VA_OPT__(pxResult)));                                                                     \
        return __VA_OPT__(pxResult);                                                                                   \
    }

/// Runs a callout that an exception must not unwind: a procedure of the application, or one step of a loop that
/// goes on after it. An exception is reported and answers the failure (nothing, when there is none).
template<typename Function, typename... Failure>
auto CallGuarded(const char* inCall, Function&& inFunction, Failure... inFailure) noexcept -> decltype(inFunction())
{
    try {
        return inFunction();
    } catch (const std::exception& exception) {
        ReportCaughtException(
            "Plexa: " PX_CAUGHT_TEXT, exception, inCall, __FILE__, __LINE__, StatusToReport(inFailure...));
        return (inFailure, ...);
    }
}

/// Makes an object, or answers null when memory is exhausted.
template<typename Object, typename... Argument>
std::unique_ptr<Object> MakeUniqueOrNull(Argument&&... inArgument)
{
    return std::unique_ptr<Object>(new (std::nothrow) Object(std::forward<Argument>(inArgument)...));
}
