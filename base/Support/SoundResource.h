// The sound in a 'snd ' resource: where its sound header is and what its samples are, each field read within the
// resource's bytes, and the 80-bit extended sample rate of AIFF files in 16.16 fixed point. Both are big-endian.
#pragma once

#include "Support/ByteStream.h"

#include <Platform/Sound.h>

#include <cmath>
#include <optional>

namespace SoundResource {

constexpr UInt16 kBufferCommand = 81;
constexpr UInt16 kDataOffsetFlag = 0x8000;
constexpr size_t kCommandSize = 8;
constexpr size_t kModifierSize = 6;
constexpr size_t kStandardHeaderSize = 22;
constexpr size_t kCompressedHeaderSize = 64;
constexpr UInt8 kStandardEncoding = 0;
constexpr UInt8 kCompressedEncoding = 0xFE;
constexpr UInt8 kExtendedEncoding = 0xFF;
constexpr SInt16 kThreeToOneID = 3;
constexpr SInt16 kSixToOneID = 4;
constexpr OSType kNoneType = 'NONE';
constexpr OSType kThreeToOneType = 'cmp3';
constexpr OSType kSixToOneType = 'cmp6';
constexpr OSStatus kNoHeader = resProblem;
constexpr OSStatus kBadCompression = siInvalidCompression;
constexpr size_t kExtendedSize = 10;
constexpr size_t kHeaderLengthOffset = 4;
constexpr size_t kHeaderRateOffset = 8;
constexpr size_t kHeaderLoopStartOffset = 12;
constexpr size_t kHeaderLoopEndOffset = 16;
constexpr size_t kHeaderEncodingOffset = 20;
constexpr size_t kHeaderFramesOffset = 22;
constexpr size_t kHeaderExtendedSampleSizeOffset = 48;
constexpr size_t kHeaderCompressionIDOffset = 56;
constexpr size_t kHeaderPacketSizeOffset = 58;
constexpr size_t kHeaderSampleSizeOffset = 62;
constexpr SInt16 kByteSampleSize = 8;
constexpr int kBitsPerByte = 8;

/// What a resource's sound header says of its samples.
struct Sound {
    UInt8 encoding = 0;
    SInt16 channels = 1;
    UInt32 sampleRate = 0;
    SInt16 sampleSize = kByteSampleSize;
    OSType compression = kNoneType;
    size_t dataOffset = 0;
    size_t dataSize = 0;
};

/// The offset of the sound header named by the last buffer command; none when there is no such command, when it
/// gives an address rather than an offset, or when a command or the header lies past the end.
inline std::optional<size_t> FindHeader(ByteSpan inResource)
{
    BigEndianReader reader(inResource);
    const UInt16 format = reader.Read<UInt16>();
    if (format == 1)
        reader.Skip(kModifierSize * reader.Read<UInt16>());
    else
        reader.Skip(sizeof(UInt16));
    const UInt16 commands = reader.Read<UInt16>();
    if (!reader.Ok() || !reader.Holds(commands, kCommandSize))
        return std::nullopt;
    std::optional<UInt16> lastCommand;
    UInt32 lastParam = 0;
    for (UInt16 i = 0; i < commands; ++i) {
        const UInt16 command = reader.Read<UInt16>();
        reader.Skip(sizeof(UInt16));
        const UInt32 param2 = reader.Read<UInt32>();
        if ((command & 0xFF) == kBufferCommand) {
            lastCommand = command;
            lastParam = param2;
        }
    }
    if (!lastCommand || (*lastCommand & kDataOffsetFlag) == 0 || lastParam > inResource.size()
        || inResource.size() - lastParam < kStandardHeaderSize)
        return std::nullopt;
    return lastParam;
}

inline UInt32 ReadAt32(ByteSpan inBytes, size_t inOffset)
{
    BigEndianReader reader(inBytes.subspan(inOffset));
    return reader.Read<UInt32>();
}

inline UInt16 ReadAt16(ByteSpan inBytes, size_t inOffset)
{
    BigEndianReader reader(inBytes.subspan(inOffset));
    return reader.Read<UInt16>();
}

/// The compressed header's compression, or none for an id that is neither 3 nor 4.
inline std::optional<OSType> CompressionOf(SInt16 inID)
{
    if (inID == kThreeToOneID)
        return kThreeToOneType;
    if (inID == kSixToOneID)
        return kSixToOneType;
    return std::nullopt;
}

/// The bits of one frame of one channel in a compressed header's sample count: its packet size.
inline SInt16 PacketBits(OSType inCompression)
{
    constexpr SInt16 kThreeToOnePacket = 16, kSixToOnePacket = 8;
    return inCompression == kThreeToOneType ? kThreeToOnePacket : kSixToOnePacket;
}

/// The bytes of that many frames of samples that are not compressed, of the sound's size and channels.
inline UInt64 PlainDataSize(const Sound& inSound, UInt64 inFrames)
{
    return static_cast<UInt64>(static_cast<UInt16>(inSound.sampleSize)) * inFrames
        * static_cast<UInt16>(inSound.channels) / kBitsPerByte;
}

/// What a compressed header whose compression id is 0, samples that are not compressed, stands for.
enum class PlainCompressedHeader {
    kRefused, ///< A compression of an unknown kind.
    kTaken,   ///< Samples of the header's sample size, as in an extended header.
};

/// Reads the sound a resource plays: kNoHeader when its header or samples do not lie within it, or when it has no
/// rate or loops outside its frames; kBadCompression for a compressed header of an unknown kind.
inline OSStatus ReadSound(
    ByteSpan inResource, Sound* outSound, PlainCompressedHeader inPlain = PlainCompressedHeader::kRefused)
{
    const std::optional<size_t> found = FindHeader(inResource);
    if (!found)
        return kNoHeader;
    const ByteSpan header = inResource.subspan(*found);
    Sound sound;
    sound.encoding = header[kHeaderEncodingOffset];
    sound.sampleRate = ReadAt32(header, kHeaderRateOffset);
    size_t headerSize = kStandardHeaderSize;
    UInt64 frames = 0;
    if (sound.encoding == kStandardEncoding) {
        sound.dataSize = ReadAt32(header, kHeaderLengthOffset);
        frames = sound.dataSize;
    } else {
        headerSize = kCompressedHeaderSize;
        if (header.size() < headerSize)
            return kNoHeader;
        frames = ReadAt32(header, kHeaderFramesOffset);
        sound.channels = static_cast<SInt16>(ReadAt32(header, kHeaderLengthOffset) & 0xFFFF);
        if (sound.encoding == kExtendedEncoding) {
            sound.sampleSize = static_cast<SInt16>(ReadAt16(header, kHeaderExtendedSampleSizeOffset));
            sound.dataSize = PlainDataSize(sound, frames);
        } else if (inPlain == PlainCompressedHeader::kTaken && ReadAt16(header, kHeaderCompressionIDOffset) == 0) {
            sound.sampleSize = static_cast<SInt16>(ReadAt16(header, kHeaderSampleSizeOffset));
            sound.dataSize = PlainDataSize(sound, frames);
        } else {
            const std::optional<OSType> compression =
                CompressionOf(static_cast<SInt16>(ReadAt16(header, kHeaderCompressionIDOffset)));
            if (!compression)
                return kBadCompression;
            sound.compression = *compression;
            sound.dataSize = ReadAt16(header, kHeaderPacketSizeOffset) * frames / kBitsPerByte;
        }
    }
    sound.dataOffset = *found + headerSize;
    if (sound.dataOffset > inResource.size() || inResource.size() - sound.dataOffset < sound.dataSize)
        return kNoHeader;
    const UInt32 loopStart = ReadAt32(header, kHeaderLoopStartOffset), loopEnd = ReadAt32(header, kHeaderLoopEndOffset);
    if (sound.sampleRate == 0 || loopStart > loopEnd || loopEnd > frames)
        return kNoHeader;
    *outSound = sound;
    return noErr;
}

constexpr int kExtendedBias = 16383;
constexpr int kMantissaBits = 63;
constexpr int kFixedFractionBits = 16;
constexpr UInt16 kExtendedExponentMask = 0x7FFF;

/// An 80-bit extended number as 16.16 fixed point without a sign: 0 for a negative number, an infinity or a NaN,
/// the largest value for one too great.
inline UInt32 ExtendedToFixed(ByteSpan inExtended)
{
    BigEndianReader reader(inExtended);
    const UInt16 signAndExponent = reader.Read<UInt16>();
    const UInt64 mantissa = reader.Read<UInt64>();
    const int exponent = signAndExponent & kExtendedExponentMask;
    if (!reader.Ok() || (signAndExponent & ~kExtendedExponentMask) != 0 || exponent == kExtendedExponentMask)
        return 0;
    const double value =
        std::ldexp(static_cast<double>(mantissa), exponent - kExtendedBias - kMantissaBits + kFixedFractionBits);
    return value >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<UInt32>(std::lround(value));
}

/// 16.16 fixed point without a sign as an 80-bit extended number.
inline void FixedToExtended(UInt32 inFixed, UInt8 outExtended[kExtendedSize])
{
    UInt16 signAndExponent = 0;
    UInt64 mantissa = 0;
    if (inFixed != 0) {
        const int shift = std::countl_zero(static_cast<UInt64>(inFixed));
        mantissa = static_cast<UInt64>(inFixed) << shift;
        signAndExponent = static_cast<UInt16>(kExtendedBias + kMantissaBits - kFixedFractionBits - shift);
    }
    BigEndianWriter writer;
    writer.Write<UInt16>(signAndExponent).Write<UInt64>(mantissa);
    std::ranges::copy(writer.Bytes(), outExtended);
}

}
