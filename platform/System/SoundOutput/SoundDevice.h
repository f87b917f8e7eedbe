// The seam to the host's sound output: frames of 16-bit samples, a device that plays them, and the one player through
// which every sound of the process goes, one after another. The host's device is ALSA's default one; tests put a
// device of their own in its place.
#pragma once

#include "Support/ByteStream.h"

#include <Platform/Base.h>

#include <memory>
#include <vector>

namespace SoundOutput {

/// Sound to be heard: signed 16-bit samples in the host's byte order, the channels of each frame side by side.
struct Frames {
    UInt32 rate = 0; ///< Frames a second.
    UInt16 channels = 1;
    std::vector<SInt16> samples;

    bool SameFormat(const Frames& inOther) const { return rate == inOther.rate && channels == inOther.channels; }
};

/// An open sound device, for frames of the rate and channels that it was opened for.
class Device {
public:
    virtual ~Device() = default;

    /// Plays the frames and returns once they have been heard: noErr, or noHardwareErr when the device fails.
    virtual OSStatus Play(const Frames& inFrames) = 0;
};

/// Opens a device for frames of this format; null when none can be opened.
using Opener = std::unique_ptr<Device> (*)(const Frames& inFormat);

/// The host's default sound device. Null when the sound library or a device is missing, and when PLEXA_DISPLAY is
/// "none": a process that keeps its screen in memory keeps its sounds to itself as well.
std::unique_ptr<Device> OpenHostDevice(const Frames& inFormat);

/// Puts an opener in place of the one in use and answers that one; null stands for the host's.
Opener ExchangeOpener(Opener inOpener);

/// Plays the frames after the sounds that are waiting. With inWait the call returns once they have been heard, and
/// answers the device's status; otherwise it returns at once. noHardwareErr when no device can be opened.
OSStatus Play(Frames inFrames, bool inWait);

/// The frames of a 'snd ' resource's sound: badFormat when it holds no sound that can be played, siInvalidCompression
/// for samples compressed 3:1 or 6:1, which these services cannot expand.
OSStatus DecodeSoundResource(ByteSpan inResource, Frames* outFrames);

}
