// The one way from the report macros to the platform's debug assertion.

#include "Support/Report.h"

#include <Platform/Debug.h>

void ReportFailure(
    const char* inText, const char* inLabel, const char* inMessage, const char* inFile, int inLine, OSStatus inStatus)
{
    const DebugAssertInfo info { inText, inLabel, inMessage, inFile, inLine, inStatus };
    DebugAssert(&info);
}
