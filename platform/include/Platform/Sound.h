// The alert sound, spoken notifications, and the sound services: the header of an AIFF or AIFF-C file written for
// a sound, and the playing of a 'snd ' resource on the host's sound device. Sounds are played one after another; a
// process that keeps its screen in memory (PLEXA_DISPLAY=none) has no sound device.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

enum PX_TYPED(OSStatus) {
    noSynthFound = -240
};

/// Plays the alert sound, whatever the duration, and returns without waiting for it. Each request is counted; where
/// there is no sound device the sound is not heard.
PLEXA_EXPORT void SysBeep(SInt16 inDuration);

/// How often this process has asked for the alert sound.
PLEXA_EXPORT UInt32 GetSysBeepCount(void);

/// Plays one of the system's sounds without waiting for it: 15 is the sound of an item dragged away to vanish, and no
/// other number has a sound. Each request is counted, by its number.
PLEXA_EXPORT void PlaySystemSound(UInt32 inSoundID);
PLEXA_EXPORT UInt32 GetSystemSoundCount(UInt32 inSoundID);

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
    noHardwareErr = -200,       ///< no sound device can be opened
    resProblem = -204,          ///< a 'snd ' resource without a sound header that lies within it
    badFormat = -206,           ///< not a sound that can be played
    badFileFormat = -208,       ///< an AIFF-C compression these services do not know
    siInvalidCompression = -223 ///< a compression of an unknown kind, or one that cannot be expanded for playing
};

/// Writes, at the file's current mark, the container, common and sound data chunk headers of an AIFF file (for
/// 'NONE' and a zero frame count) or an AIFF-C file, for `inNumBytes` bytes of samples that follow. With no frame
/// count, it is worked out from the byte count, the channels and the sample size.
PLEXA_EXPORT OSErr SetupAIFFHeader(SInt16 inFileRefNum, SInt16 inNumChannels, UnsignedFixed inSampleRate,
    SInt16 inSampleSize, OSType inCompressionType, UInt32 inNumBytes, UInt32 inNumFrames);

/// Plays a 'snd ' resource of format 1 or 2 whose commands and sound header lie within it: 8-bit or 16-bit samples
/// that are not compressed, of any rate and channels. Unless inAsync is true the call returns once the sound has been
/// heard. The channel is not used. badFormat when the resource does not hold such a sound, siInvalidCompression for
/// samples compressed 3:1 or 6:1, noHardwareErr when no sound device can be opened or the device fails.
PLEXA_EXPORT OSErr SndPlay(SndChannelPtr inChannel, SndListHandle inSound, Boolean inAsync);

PX_END_C
