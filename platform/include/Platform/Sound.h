// The alert sound, spoken notifications, and the sound services: the header of an AIFF or AIFF-C file written for
// a sound, and the playing of a 'snd ' resource. This platform has no sound output and speaks only alerts: a sound
// is checked and played to no device.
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

typedef UInt32 UnsignedFixed; ///< 16.16 fixed point without a sign.
typedef struct SndChannel* SndChannelPtr;
typedef Handle SndListHandle;

enum PX_TYPED(OSStatus) {
    resProblem = -204,    ///< a 'snd ' resource without a sound header that lies within it
    badFormat = -206,     ///< not a playable sound
    badFileFormat = -208, ///< an AIFF-C compression these services do not know
    siInvalidCompression = -223
};

/// Writes, at the file's current mark, the container, common and sound data chunk headers of an AIFF file (for
/// 'NONE' and a zero frame count) or an AIFF-C file, for `inNumBytes` bytes of samples that follow. With no frame
/// count, it is worked out from the byte count, the channels and the sample size.
PLEXA_EXPORT OSErr SetupAIFFHeader(SInt16 inFileRefNum, SInt16 inNumChannels, UnsignedFixed inSampleRate,
    SInt16 inSampleSize, OSType inCompressionType, UInt32 inNumBytes, UInt32 inNumFrames);

/// Plays a 'snd ' resource of format 1 or 2 whose commands and sound header lie within it; without a channel on a
/// temporary one. badFormat when the resource does not hold a playable sound.
PLEXA_EXPORT OSErr SndPlay(SndChannelPtr inChannel, SndListHandle inSound, Boolean inAsync);

PX_END_C
