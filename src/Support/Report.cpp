// The one way from the report macros to the platform's debug assertion.

#include "Support/Report.h"

#include <Platform/Debug.h>

#include <string_view>

namespace {

// The compiler is given every source by the same route as this one.
const char* RelativeToProjectRoot(const char* inFile)
{
    constexpr std::string_view kThisFile = __FILE__;
    constexpr std::string_view kRoot = kThisFile.substr(0, kThisFile.rfind("src/Support/"));
    return std::string_view(inFile).starts_with(kRoot) ? inFile + kRoot.size() : inFile;
}

}

void ReportFailure(
    const char* inText, const char* inLabel, const char* inMessage, const char* inFile, int inLine, OSStatus inStatus)
{
    const DebugAssertInfo info { inText, inLabel, inMessage, RelativeToProjectRoot(inFile), inLine, inStatus };
    DebugAssert(&info);
}
