// The alert sound and spoken notifications. This platform has no sound output and no speech.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

enum PX_TYPED(OSStatus) {
    noSynthFound = -240
};

/// Asks for the alert sound: the request is counted and passed to the beep handler.
PLEXA_EXPORT void SysBeep(SInt16 inDuration);

/// How often this process has asked for the alert sound.
PLEXA_EXPORT UInt32 GetSysBeepCount(void);

/// Asks for one of the system's sounds, such as 15, the sound of an item dragged away to vanish. With no sound
/// output the request is only counted.
PLEXA_EXPORT void PlaySystemSound(UInt32 inSoundID);
PLEXA_EXPORT UInt32 GetSystemSoundCount(UInt32 inSoundID);

/// Installs what makes the alert heard or seen, in place of the one before; null for nothing.
typedef void (*SysBeepProcPtr)(SInt16 inDuration, void* inUserData);

enum PX_TYPED(OSType) {
    kSpokenNotificationProcessKind = 'snpr'
};

/// False for every kind; registering and cancelling give noSynthFound.
PLEXA_EXPORT Boolean SpokenNotificationIsEnabled(OSType inKind);
PLEXA_EXPORT OSStatus SpokenNotificationRegister(OSType inKind, const ProcessSerialNumber* inProcess);
PLEXA_EXPORT OSStatus SpokenNotificationCancel(OSType inKind, const ProcessSerialNumber* inProcess);

PX_END_C
