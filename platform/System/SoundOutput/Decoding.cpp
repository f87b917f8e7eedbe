// The samples of a 'snd ' resource as frames for a device: 8-bit samples are unsigned, 16-bit ones signed and
// big-endian, the channels of a frame side by side.

#include "System/SoundOutput/SoundDevice.h"

#include "Support/SoundResource.h"

#include <Platform/Sound.h>

namespace SoundOutput {

namespace {

using namespace SoundResource;

constexpr SInt16 kWordSampleSize = 16;
constexpr int kByteSampleShift = 8;
constexpr UInt8 kByteSampleMiddle = 0x80;
constexpr UInt32 kHalfFixedUnit = 0x8000;

SInt16 ByteSample(UInt8 inSample)
{
    return static_cast<SInt16>((inSample - kByteSampleMiddle) * (1 << kByteSampleShift));
}

/// Frames a second from the header's 16.16 rate, to the nearest whole one.
UInt32 RateOf(UnsignedFixed inRate)
{
    return static_cast<UInt32>((static_cast<UInt64>(inRate) + kHalfFixedUnit) >> kFixedFractionBits);
}

}

OSStatus DecodeSoundResource(ByteSpan inResource, Frames* outFrames)
{
    Sound sound;
    if (ReadSound(inResource, &sound, PlainCompressedHeader::kTaken) != noErr)
        return badFormat;
    if (sound.compression != kNoneType)
        return siInvalidCompression;
    const UInt32 rate = RateOf(sound.sampleRate);
    if (sound.channels < 1 || rate == 0 || (sound.sampleSize != kByteSampleSize && sound.sampleSize != kWordSampleSize))
        return badFormat;
    const ByteSpan data = inResource.subspan(sound.dataOffset, sound.dataSize);
    Frames frames;
    frames.rate = rate;
    frames.channels = static_cast<UInt16>(sound.channels);
    const size_t sampleBytes = static_cast<size_t>(sound.sampleSize / kBitsPerByte);
    // Samples that do not fill a last frame are not heard.
    const size_t count = data.size() / sampleBytes / frames.channels * frames.channels;
    frames.samples.resize(count);
    BigEndianReader reader(data);
    for (SInt16& sample : frames.samples)
        sample = sampleBytes == 1 ? ByteSample(reader.Read<UInt8>()) : reader.Read<SInt16>();
    *outFrames = std::move(frames);
    return noErr;
}

}
