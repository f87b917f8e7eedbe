// The one way from the report macros to the platform's debug assertion.

#include "Support/Report.h"

#include <Platform/Debug.h>

#include <string_view>

namespace {

// The build names each source relative to the project's root, but a compiler cache may hand the compiler a path
// relative to the build folder instead, which leads with steps up out of it.
const char* WithoutStepsUp(const char* inFile)
{
    constexpr std::string_view kStepUp = "../";
    std::string_view file(inFile);
    while (file.starts_with(kStepUp))
        file.remove_prefix(kStepUp.size());
    return file.data();
}

}

void ReportFailure(
    const char* inText, const char* inLabel, const char* inMessage, const char* inFile, int inLine, OSStatus inStatus)
{
    const DebugAssertInfo info { inText, inLabel, inMessage, WithoutStepsUp(inFile), inLine, inStatus };
    DebugAssert(&info);
}
