// The alert sound, and the speech that this platform lacks.

#include <Platform/Sound.h>

#include <atomic>
#include <mutex>

namespace {

struct BeepHandler {
    SysBeepProcPtr proc;
    void* userData;
};

std::atomic<UInt32> sBeepCount;
std::mutex sLock;
BeepHandler sHandler;

BeepHandler CurrentHandler()
{
    const std::lock_guard guard(sLock);
    return sHandler;
}

}

void SysBeep(SInt16 inDuration)
{
    ++sBeepCount;
    if (const BeepHandler handler = CurrentHandler(); handler.proc != nullptr)
        handler.proc(inDuration, handler.userData);
}

UInt32 GetSysBeepCount()
{
    return sBeepCount;
}

Boolean SpokenNotificationIsEnabled(OSType)
{
    return false;
}

OSStatus SpokenNotificationRegister(OSType, const ProcessSerialNumber*)
{
    return noSynthFound;
}

OSStatus SpokenNotificationCancel(OSType, const ProcessSerialNumber*)
{
    return noSynthFound;
}
