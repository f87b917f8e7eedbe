// The debug assertion: hands a report to the installed handler, or prints it when asked to.

#include <Platform/Debug.h>

#include "Support/CallGuard.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

struct Handler {
    DebugAssertOutputHandlerProcPtr proc = nullptr;
    void* userData = nullptr;
};

std::mutex sLock;
Handler sHandler;

Handler CurrentHandler()
{
    const std::lock_guard lock(sLock);
    return sHandler;
}

bool PrintsReports()
{
    const char* setting = std::getenv("PLEXA_DEBUG");
    return setting != nullptr && std::strcmp(setting, "1") == 0;
}

/// A message for the developer, with no condition that failed: printed as it stands, on a line of its own.
void PrintMessage(const DebugAssertInfo& inInfo)
{
    const std::size_t length = std::strlen(inInfo.message);
    const bool ended = length > 0 && inInfo.message[length - 1] == '\n';
    std::fprintf(stderr, "%s:%d: %s%s", inInfo.file, inInfo.line, inInfo.message, ended ? "" : "\n");
}

}

void DebugAssert(const DebugAssertInfo* inInfo)
try {
    if (const Handler handler = CurrentHandler(); handler.proc != nullptr) {
        handler.proc(inInfo, handler.userData);
        return;
    }
    if (!PrintsReports())
        return;
    if (inInfo->text == nullptr && inInfo->message != nullptr)
        PrintMessage(*inInfo);
    else
        std::fprintf(stderr, "%s:%d: %s [%s] %s (%d)\n", inInfo->file, inInfo->line, inInfo->text ? inInfo->text : "",
            inInfo->label ? inInfo->label : "", inInfo->message ? inInfo->message : "", inInfo->status);
}
PX_CATCH()

void DebugTrace(const char* inText)
{
    if (inText != nullptr && PrintsReports())
        std::fputs(inText, stderr);
}

void InstallDebugAssertOutputHandler(DebugAssertOutputHandlerProcPtr inHandler, void* inUserData)
try {
    const std::lock_guard lock(sLock);
    sHandler = { inHandler, inUserData };
}
PX_CATCH()
