// Reporting a failed condition, and leaving the function, in one line.
//
// A report reads "Plexa: " and the condition as the code gives it; the _AS forms take that text as an argument.
#pragma once

#include <Platform/Base.h>

#include <type_traits>

#ifndef PX_REPORT_PREFIX
#define PX_REPORT_PREFIX "Plexa: "
#endif

/// Hands a report to the debug assertion. The label and the message may be null.
[[gnu::cold]] void ReportFailure(
    const char* inText, const char* inLabel, const char* inMessage, const char* inFile, int inLine, OSStatus inStatus);

/// Reports without a test.
#define PX_REPORT(text, label, status) ReportFailure(PX_REPORT_PREFIX text, label, nullptr, __FILE__, __LINE__, status)

/// Writes a message for the developer, as the debugger would show it.
#define PX_DEBUG_MESSAGE(message) ReportFailure(nullptr, nullptr, message, __FILE__, __LINE__, noErr)

/// Unless the condition holds, reports and returns the last argument (nothing, when there is none).
/// That argument needs a type of its own: write `Rect {}`, not `{}`.
#define PX_REQUIRE(condition, label, ...) PX_REQUIRE_AS(condition, #condition, label __VA_OPT__(, ) __VA_ARGS__)
#define PX_REQUIRE_AS(condition, text, label, ...)                                                                     \
    do {                                                                                                               \
        if (!(condition)) [[unlikely]] {                                                                               \
            __VA_OPT__(auto pxResult = __VA_ARGS__;)                                                                   \
            PX_REPORT(text, label, StatusToReport(__VA_OPT__(pxResult)));                                              \
            return __VA_OPT__(pxResult);                                                                               \
        }                                                                                                              \
    } while (false)

/// When the call fails, reports and returns its status.
#define PX_TRY(call, label) PX_TRY_AS(call, "err == noErr", label)
#define PX_TRY_AS(call, text, label)                                                                                   \
    do {                                                                                                               \
        if (const OSStatus pxStatus = (call); pxStatus != noErr) [[unlikely]] {                                        \
            PX_REPORT(text, label, pxStatus);                                                                          \
            return pxStatus;                                                                                           \
        }                                                                                                              \
    } while (false)

/// When the call fails, returns its status without a report.
#define PX_PROPAGATE(call)                                                                                             \
    do {                                                                                                               \
        if (const OSStatus pxStatus = (call); pxStatus != noErr)                                                       \
            return pxStatus;                                                                                           \
    } while (false)

/// Reports a condition that does not hold and goes on. Its value is the condition's. The label is optional.
#define PX_CHECK(condition, ...) PX_CHECK_AS(condition, #condition __VA_OPT__(, ) __VA_ARGS__)
#define PX_CHECK_AS(condition, text, ...)                                                                              \
    CheckCondition(static_cast<bool>(condition), PX_REPORT_PREFIX text, __FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

/// As PX_CHECK_AS, with a message for the developer in place of a label.
#define PX_CHECK_MESSAGE(condition, text, message) PX_CHECK_AS(condition, text, nullptr, message)

/// Reports a call that fails and goes on. Its value is the call's status. The label is optional.
#define PX_VERIFY(call, ...) PX_VERIFY_AS(call, "err == noErr" __VA_OPT__(, ) __VA_ARGS__)
#define PX_VERIFY_AS(call, text, ...)                                                                                  \
    CheckStatus(call, PX_REPORT_PREFIX text, __FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

inline bool CheckCondition(bool inHolds, const char* inText, const char* inFile, int inLine,
    const char* inLabel = nullptr, const char* inMessage = nullptr)
{
    if (!inHolds) [[unlikely]]
        ReportFailure(inText, inLabel, inMessage, inFile, inLine, noErr);
    return inHolds;
}

inline OSStatus CheckStatus(
    OSStatus inStatus, const char* inText, const char* inFile, int inLine, const char* inLabel = nullptr)
{
    if (inStatus != noErr) [[unlikely]]
        ReportFailure(inText, inLabel, nullptr, inFile, inLine, inStatus);
    return inStatus;
}

/// The status that a function's result stands for: a negative number is one, anything else is not.
template<typename Result = int>
OSStatus StatusToReport(const Result& inResult = 0)
{
    if constexpr (std::is_enum_v<Result> || std::is_integral_v<Result>)
        return static_cast<SInt64>(inResult) < 0 ? static_cast<OSStatus>(inResult) : noErr;
    else
        return noErr;
}
