// The alert sound and the system's sounds, played without waiting for them, and the speech that this platform lacks.

#include <Platform/Sound.h>

#include "Support/CallGuard.h"
#include "System/SoundOutput/SystemSounds.h"

#include <atomic>
#include <map>
#include <mutex>

namespace {

std::atomic<UInt32> sBeepCount;
std::mutex sLock;

std::map<UInt32, UInt32>& SystemSoundCounts()
{
    static auto* const sCounts = new std::map<UInt32, UInt32>;
    return *sCounts;
}

}

void SysBeep(SInt16)
try {
    ++sBeepCount;
    // No status to answer: where there is no device the alert is not heard.
    SoundOutput::Play(SoundOutput::AlertSound(), false);
}
PX_CATCH()

UInt32 GetSysBeepCount()
{
    return sBeepCount;
}

void PlaySystemSound(UInt32 inSoundID)
try {
    {
        const std::lock_guard guard(sLock);
        ++SystemSoundCounts()[inSoundID];
    }
    if (const SoundOutput::Frames* sound = SoundOutput::SystemSound(inSoundID); sound != nullptr)
        SoundOutput::Play(*sound, false);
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
