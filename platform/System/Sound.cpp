// The alert sound, and the speech that this platform lacks.

#include <Platform/Sound.h>

#include "Support/CallGuard.h"
#include <atomic>
#include <map>
#include <mutex>

namespace {

struct BeepHandler {
    SysBeepProcPtr proc;
    void* userData;
};

std::atomic<UInt32> sBeepCount;
std::mutex sLock;
BeepHandler sHandler;

std::map<UInt32, UInt32>& SystemSoundCounts()
{
    static auto* const sCounts = new std::map<UInt32, UInt32>;
    return *sCounts;
}

BeepHandler CurrentHandler()
{
    const std::lock_guard guard(sLock);
    return sHandler;
}

}

void SysBeep(SInt16 inDuration)
try {
    ++sBeepCount;
    if (const BeepHandler handler = CurrentHandler(); handler.proc != nullptr)
        handler.proc(inDuration, handler.userData);
}
PX_CATCH()

UInt32 GetSysBeepCount()
{
    return sBeepCount;
}

void PlaySystemSound(UInt32 inSoundID)
try {
    const std::lock_guard guard(sLock);
    ++SystemSoundCounts()[inSoundID];
}
PX_CATCH()

UInt32 GetSystemSoundCount(UInt32 inSoundID)
try {
    const std::lock_guard guard(sLock);
    const auto found = SystemSoundCounts().find(inSoundID);
    return found != SystemSoundCounts().end() ? found->second : 0;
}
PX_CATCH(UInt32 {})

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
