// Sounds on the sound device: 'snd ' resources decoded into frames, the statuses of what cannot be played or has no
// device, and the alert and system sounds, which are played without waiting for them.

#include "Support/ByteStream.h"
#include "Support/SoundDevice.h"

#include <Platform/Memory.h>
#include <Platform/Sound.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<UInt8>;
using Samples = std::vector<SInt16>;

// Rates are unsigned with 16 bits of fraction: 0x5622 is 22050 and 0xAC44 is 44100. The latter
// would be negative in a signed Fixed.
constexpr UInt32 kRate22k = 0x56220000;
constexpr UInt32 kRate44k = 0xAC440000;
// The buffer command, 0x51, with the top bit set, which says that its parameter is an offset into
// the resource and not a pointer.
constexpr UInt16 kOffsetBufferCommand = 0x8051;
constexpr UInt8 kStandard = 0, kCompressed = 0xFE, kExtended = 0xFF;

/// A sound header: a standard one of 22 bytes, or one of 64 whose channels, frames and sample size are given; a
/// compressed header also has its compression id.
struct Header {
    UInt8 encoding = kStandard;
    UInt32 rate = kRate22k;
    // The same place in the header holds the number of samples in a standard header and the number
    // of channels in the other two, which keep their length in frames.
    UInt32 lengthOrChannels = 0;
    UInt32 frames = 0;
    UInt16 sampleSize = 8;
    UInt16 compressionID = 0;

    // Writes the fields in the order in which they are stored. The common part is 4 + 4 + 4 + 8 +
    // 1 + 1 = 22 bytes, where a standard header ends; the rest brings it to 64.
    Bytes Build() const
    {
        BigEndianWriter writer;
        writer.Write<UInt32>(0).Write<UInt32>(lengthOrChannels).Write<UInt32>(rate).WriteZeros(8);
        writer.Write<UInt8>(encoding).Write<UInt8>(60);
        if (encoding == kStandard)
            return writer.Take();
        writer.Write<UInt32>(frames).WriteZeros(10 + 12);
        // An extended header has its sample size here, at byte 48, and a compressed one at byte
        // 62. The place that does not apply is filled with zero, which keeps the length at 64 for
        // both.
        writer.Write<UInt16>(encoding == kExtended ? sampleSize : 0).WriteZeros(6);
        writer.Write<UInt16>(compressionID).Write<UInt16>(8).Write<UInt16>(0);
        writer.Write<UInt16>(encoding == kCompressed ? sampleSize : 0);
        return writer.Take();
    }
};

/// A resource of format 1 (one modifier) or 2 whose one buffer command points at the header after it.
Bytes Resource(const Header& inHeader, const Bytes& inSamples, UInt16 inFormat = 1)
{
    BigEndianWriter writer;
    writer.Write<UInt16>(inFormat);
    if (inFormat == 1)
        writer.Write<UInt16>(1).Write<UInt16>(5).Write<UInt32>(0);
    else
        writer.Write<UInt16>(0);
    // The offset counts from the start of the resource and skips the command count of 2 bytes and
    // the command of 8. Format 1 has written 10 bytes by now, which gives 20; format 2 has written
    // 4, which gives 14.
    const UInt32 headerOffset = static_cast<UInt32>(writer.Position() + 2 + 8);
    writer.Write<UInt16>(1).Write<UInt16>(kOffsetBufferCommand).Write<UInt16>(0).Write<UInt32>(headerOffset);
    const Bytes header = inHeader.Build();
    writer.WriteBytes(header.data(), header.size()).WriteBytes(inSamples.data(), inSamples.size());
    return writer.Take();
}

/// Plays the resource from a handle of its own.
OSErr PlayResource(const Bytes& inResource, bool inAsync = false)
{
    Handle handle = NewHandle(static_cast<Size>(inResource.size()));
    std::memcpy(*handle, inResource.data(), inResource.size());
    // The handle is disposed of as soon as SndPlay returns, also for an asynchronous sound, so the
    // player must have taken what it needs from it by then.
    const OSErr status = SndPlay(nullptr, handle, inAsync);
    DisposeHandle(handle);
    return status;
}

// The lowest, the middle and the highest unsigned sample, which come out as -32768, 0 and 32512.
Bytes EightBitSound()
{
    return Resource({ kStandard, kRate22k, 3 }, { 0x00, 0x80, 0xFF });
}

TEST(SoundOutputTest, ASoundResourceIsHeardAsTheFramesItsHeaderDescribes)
{
    struct Case {
        const char* what;
        Bytes resource;
        UInt32 rate;
        UInt16 channels;
        Samples samples;
    };
    // An 8-bit sample has 128 taken off and is multiplied by 256, so 0xFF becomes 127 * 256 =
    // 32512 and 0x7F becomes -256. The rate 0x56EE8BA3 is 22254 and a fraction above one half,
    // hence 22255. In stereo the samples alternate between the channels, and the frame count
    // covers both.
    const Case cases[] = {
        { "unsigned 8-bit samples", EightBitSound(), 22050, 1, { -32768, 0, 32512 } },
        { "format 2", Resource({ kStandard, kRate22k, 2 }, { 0x81, 0x7F }, 2), 22050, 1, { 256, -256 } },
        { "a rate to the nearest whole frame", Resource({ kStandard, 0x56EE8BA3, 1 }, { 0x80 }), 22255, 1, { 0 } },
        { "16-bit stereo, big-endian and signed",
            Resource({ kExtended, kRate44k, 2, 2, 16 }, { 0x12, 0x34, 0xFF, 0xFE, 0x80, 0x00, 0x7F, 0xFF }), 44100, 2,
            { 0x1234, -2, -32768, 32767 } },
        { "8-bit stereo in an extended header", Resource({ kExtended, kRate22k, 2, 1, 8 }, { 0x00, 0xFF }), 22050, 2,
            { -32768, 32512 } },
        { "a compressed header of samples that are not compressed",
            Resource({ kCompressed, kRate22k, 1, 2, 16, 0 }, { 0x00, 0x01, 0x80, 0x00 }), 22050, 1, { 1, -32768 } },
        { "no samples", Resource({ kStandard, kRate22k, 0 }, {}), 22050, 1, {} },
    };
    for (const Case& c : cases) {
        // A new device for each case, so that Heard holds this sound alone.
        TestSoundDevice device;
        ASSERT_EQ(PlayResource(c.resource), noErr) << c.what;
        const std::vector<SoundOutput::Frames> heard = device.Heard();
        ASSERT_EQ(heard.size(), 1u) << c.what << ": heard before the call returns";
        EXPECT_EQ(heard[0].rate, c.rate) << c.what;
        EXPECT_EQ(heard[0].channels, c.channels) << c.what;
        EXPECT_EQ(heard[0].samples, c.samples) << c.what;
    }
}

TEST(SoundOutputTest, WhatCannotBePlayedIsRefusedBeforeADeviceIsOpened)
{
    struct Case {
        const char* what;
        Bytes resource;
        OSErr status;
    };
    Bytes noBufferCommand = EightBitSound();
    // Byte 13 is the low byte of the command, after 10 bytes of format and modifier and 2 of the
    // count. The command becomes 0x8003, which plays no buffer.
    noBufferCommand[13] = 3;
    // A header may promise more than follows it: 9 samples with one byte present must be refused
    // and not read past the end. The rate 0x7FFF is just under half a frame a second and would
    // round to zero.
    const Case cases[] = {
        { "3:1", Resource({ kCompressed, kRate22k, 1, 2, 8, 3 }, Bytes(4)), siInvalidCompression },
        { "6:1", Resource({ kCompressed, kRate22k, 1, 2, 8, 4 }, Bytes(2)), siInvalidCompression },
        { "an unknown compression", Resource({ kCompressed, kRate22k, 1, 2, 8, 7 }, Bytes(2)), badFormat },
        { "no buffer command", noBufferCommand, badFormat },
        { "samples past the end", Resource({ kStandard, kRate22k, 9 }, { 1 }), badFormat },
        { "24-bit samples", Resource({ kExtended, kRate22k, 1, 1, 24 }, Bytes(3)), badFormat },
        { "no channels", Resource({ kExtended, kRate22k, 0, 1, 8 }, Bytes(1)), badFormat },
        { "a rate below one frame a second", Resource({ kStandard, 0x7FFF, 1 }, { 1 }), badFormat },
    };
    // One device serves all the cases, so the count of openings at the end speaks for each of
    // them.
    TestSoundDevice device;
    for (const Case& c : cases)
        EXPECT_EQ(PlayResource(c.resource), c.status) << c.what;
    EXPECT_EQ(SndPlay(nullptr, nullptr, false), nilHandleErr);
    EXPECT_EQ(device.Openings(), 0);
}

TEST(SoundOutputTest, WithoutADeviceASoundAnswersThatThereIsNoHardware)
{
    {
        // The device lives only in this block; the checks after it are to reach the host's own.
        TestSoundDevice device;
        device.RefuseToOpen(true);
        EXPECT_EQ(PlayResource(EightBitSound()), noHardwareErr);
        // An asynchronous call must report the missing device in its own status, as nobody waits
        // for the sound later.
        EXPECT_EQ(PlayResource(EightBitSound(), true), noHardwareErr);
        EXPECT_TRUE(device.Heard().empty());
    }
    // The host's own device, in a process that keeps its screen in memory.
    setenv("PLEXA_DISPLAY", "none", 1);
    EXPECT_EQ(PlayResource(EightBitSound()), noHardwareErr);
    EXPECT_EQ(PlayResource(EightBitSound(), true), noHardwareErr);
}

TEST(SoundOutputTest, AnAsynchronousSoundIsHeardOnThePlayersThreadAfterTheCallReturns)
{
    TestSoundDevice device;
    // Held back, the sound cannot be heard before the check that nothing has been heard yet;
    // without this the check would race with the player's thread.
    device.Hold();
    EXPECT_EQ(PlayResource(EightBitSound(), true), noErr);
    EXPECT_TRUE(device.Heard().empty()) << "the call did not wait for the sound";
    device.Release();
    // Waiting comes before Heard()[0], which would otherwise index a list that may still be empty.
    ASSERT_TRUE(device.WaitUntilHeard(1));
    EXPECT_EQ(device.Heard()[0].samples, (Samples { -32768, 0, 32512 }));
}

TEST(SoundOutputTest, AlertsAndSystemSoundsQueueOnOneDeviceWithoutWaitingOnThePlayersThread)
{
    TestSoundDevice device;
    device.Hold();
    // Two durations, 1 and 30, to show that the alert sounds the same for both. All four calls are
    // made while the device is held, so they must return with nothing played.
    SysBeep(1);
    SysBeep(30);
    PlaySystemSound(15);
    PlaySystemSound(99);
    EXPECT_TRUE(device.Heard().empty());
    device.Release();
    // Three sounds from four calls: number 99 names no sound and adds nothing to the queue.
    ASSERT_TRUE(device.WaitUntilHeard(3));
    const std::vector<SoundOutput::Frames> heard = device.Heard();
    ASSERT_EQ(heard.size(), 3u) << "sound 99 is none";
    EXPECT_FALSE(heard[0].samples.empty());
    EXPECT_EQ(heard[0].samples, heard[1].samples) << "the alert whatever its duration";
    EXPECT_FALSE(heard[2].samples.empty());
    EXPECT_NE(heard[2].samples, heard[0].samples);
    EXPECT_EQ(device.Openings(), 1) << "sounds of one format that follow each other share a device";
}

} // namespace
