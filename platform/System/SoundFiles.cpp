// The sound services: AIFF and AIFF-C headers written for a sound, and 'snd ' resources played on the sound device.

#include <Platform/Files.h>
#include <Platform/Memory.h>
#include <Platform/Sound.h>

#include "Support/CallGuard.h"
#include "Support/SoundResource.h"
#include "System/SoundOutput/SoundDevice.h"

namespace {

// Builds the header of a sound file in memory and writes it with one call, leaving the samples for
// the caller to write after it. The sizes are worked out before anything is written, because the
// outermost chunk states the length of all that follows it. Playing a resource is a separate path,
// which decodes it to frames and hands those to the player.
constexpr SInt32 kChunkHeaderSize = 8;
constexpr SInt32 kFormTypeSize = 4;
// Channels 2, frames 4, sample size 2, and the rate as a 10-byte extended number.
constexpr SInt32 kCommonSize = 18;
/// The compression name of an AIFF-C common chunk: an empty counted string, padded to an even size.
constexpr SInt32 kCompressionNameSize = 2;
constexpr SInt32 kCompressedCommonSize = kCommonSize + 4 + kCompressionNameSize;
constexpr SInt32 kVersionSize = 4;
constexpr UInt32 kAIFCVersion1 = 0xA2805140;
constexpr SInt32 kSoundDataFieldsSize = 8;

UInt32 FramesFor(SInt16 inChannels, SInt16 inSampleSize, UInt32 inBytes)
{
    // Each factor is at least 1, so zero or negative arguments cannot lead to a division by zero.
    const UInt32 frameBits =
        static_cast<UInt32>(std::max<SInt16>(inChannels, 1)) * static_cast<UInt32>(std::max<SInt16>(inSampleSize, 1));
    // Widened first, since the bits of a large sound pass 32 bits. Two 16-bit channels make 32-bit
    // frames: 1002 bytes are 8016 bits, or 250 frames, and the half frame is dropped.
    return static_cast<UInt32>(static_cast<UInt64>(inBytes) * SoundResource::kBitsPerByte / frameBits);
}

void WriteCommon(BigEndianWriter& ioWriter, bool inCompressed, SInt16 inChannels, UInt32 inFrames, SInt16 inSampleSize,
    UnsignedFixed inRate, OSType inCompression)
{
    ioWriter.Write<UInt32>('COMM').Write<UInt32>(inCompressed ? kCompressedCommonSize : kCommonSize);
    ioWriter.Write<SInt16>(inChannels).Write<UInt32>(inFrames).Write<SInt16>(inSampleSize);
    UInt8 rate[SoundResource::kExtendedSize];
    SoundResource::FixedToExtended(inRate, rate);
    ioWriter.WriteBytes(rate, sizeof rate);
    if (inCompressed)
        ioWriter.Write<UInt32>(inCompression).WriteZeros(kCompressionNameSize);
}

}

OSErr SetupAIFFHeader(SInt16 inFileRefNum, SInt16 inNumChannels, UnsignedFixed inSampleRate, SInt16 inSampleSize,
    OSType inCompressionType, UInt32 inNumBytes, UInt32 inNumFrames)
try {
    // A frame count given by the caller selects AIFF-C even for uncompressed samples.
    const bool compressed = inCompressionType != SoundResource::kNoneType || inNumFrames != 0;
    // A compressed sound's frames are counted in packets, for all its channels at once.
    const bool packed = inCompressionType != SoundResource::kNoneType;
    const UInt32 frames = inNumFrames != 0 ? inNumFrames
        : packed                           ? FramesFor(1, SoundResource::PacketBits(inCompressionType), inNumBytes)
                                           : FramesFor(inNumChannels, inSampleSize, inNumBytes);
    // Leaves out the FORM header's own 8 bytes. Plain AIFF with 1001 bytes of samples: 4 + 8 + 18
    // + 8 + 8 + 1001 + 1 = 1048. The last 1 pads odd data to an even length; it is counted here,
    // but not in the SSND size, and is not written here.
    const UInt64 chunks = kFormTypeSize + kChunkHeaderSize + (compressed ? kCompressedCommonSize : kCommonSize)
        + (compressed ? kChunkHeaderSize + kVersionSize : 0) + kChunkHeaderSize + kSoundDataFieldsSize
        + static_cast<UInt64>(inNumBytes) + (inNumBytes & 1);
    // Past this check the smaller SSND size fits 32 bits as well.
    if (chunks > 0xFFFFFFFFu)
        return paramErr;
    BigEndianWriter writer;
    writer.Write<UInt32>('FORM').Write<UInt32>(static_cast<UInt32>(chunks));
    writer.Write<UInt32>(compressed ? 'AIFC' : 'AIFF');
    if (compressed)
        writer.Write<UInt32>('FVER').Write<UInt32>(kVersionSize).Write<UInt32>(kAIFCVersion1);
    WriteCommon(writer, compressed, inNumChannels, frames, inSampleSize, inSampleRate, inCompressionType);
    writer.Write<UInt32>('SSND').Write<UInt32>(kSoundDataFieldsSize + inNumBytes).Write<UInt32>(0).Write<UInt32>(0);
    SInt32 count = static_cast<SInt32>(writer.Position());
    return FSWrite(inFileRefNum, &count, writer.Bytes().data());
}
PX_CATCH(memFullErr)

OSErr SndPlay(SndChannelPtr, SndListHandle inSound, Boolean inAsync)
try {
    if (inSound == nullptr || *inSound == nullptr)
        return nilHandleErr;
    SoundOutput::Frames frames;
    const ByteSpan bytes(reinterpret_cast<const UInt8*>(*inSound), static_cast<size_t>(GetHandleSize(inSound)));
    // The frames hold their own copy of the samples, so a sound played asynchronously does not
    // depend on the handle after this call.
    PX_PROPAGATE(SoundOutput::DecodeSoundResource(bytes, &frames));
    return static_cast<OSErr>(SoundOutput::Play(std::move(frames), !inAsync));
}
PX_CATCH(memFullErr)
