// The sound run: 'snd ' resources converted into AIFF or AIFF-C files and back, bad resources and files refused,
// and clicks on the play area.

#include "Dozazirudu/Media/SoundRun.h"
#include "Dozazirudu/Media/TempFile.h"
#include "Foundation/FailingAllocations.h"
#include "SampleSound.h"
#include "Support/SoundDevice.h"
#include "Support/SoundResource.h"
#include "Support/TestFolder.h"

#include <gtest/gtest.h>

#include <Platform/Files.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<UInt8>;

// A 16.16 fixed-point rate: 0x5622 is 22050 and the low 16 bits are the fraction, here zero.
constexpr UInt32 kRate22k = 0x56220000;
// The top bit says that param2 is an offset from the start of the resource. The same command
// without it, 0x0051, carries an address, and the refusal cases use that form.
constexpr UInt16 kOffsetBufferCommand = 0x8051;

// Counts the calls of Play and still runs the real one, so one class serves both the click tests
// and the tests that listen to the device.
class PlayCountingRun : public CResourceSoundRun {
public:
    // The object is usable only after both calls that follow its construction. The caller owns the
    // run and gives it up with Free, not with delete.
    static PlayCountingRun* Make()
    {
        auto* run = new PlayCountingRun;
        run->IResourceSoundRun(nullptr);
        run->SetDefaults(0, nullptr);
        return run;
    }
    OSStatus Play() override
    {
        // Counted before the real Play runs, so a play that ends in an error counts too. The click
        // test relies on this, as its run holds no sound.
        ++fPlays;
        return CResourceSoundRun::Play();
    }
    int fPlays = 0;
};

/// A format-1 resource with `inModifiers` modifiers and the given commands, then a header and its samples.
struct SndBuilder {
    UInt16 format = 1;
    UInt16 modifiers = 1;
    std::vector<std::pair<UInt16, UInt32>> commands;
    Bytes header;
    Bytes samples;

    // Depends on the format and on the counts of modifiers and commands, so it must be asked for
    // after these are final. One modifier and one command give 4 + 6 + 2 + 8 = 20, the offset that
    // most checks below start from.
    size_t HeaderOffset() const
    {
        // Format 1 opens with its format and modifier count, two bytes each, and then has six
        // bytes a modifier. Format 2 has just two words there, so `modifiers` has no effect on it.
        const size_t prefix = format == 1 ? 4 + 6 * modifiers : 4;
        return prefix + 2 + 8 * commands.size();
    }
    // Writes the parts in the order that HeaderOffset counts them. Offsets in the commands go out
    // as they stand, which lets a test store a wrong one.
    Bytes Build() const
    {
        BigEndianWriter writer;
        writer.Write<UInt16>(format);
        if (format == 1) {
            writer.Write<UInt16>(modifiers);
            for (UInt16 i = 0; i < modifiers; ++i)
                writer.Write<UInt16>(5).Write<UInt32>(0);
        } else {
            writer.Write<UInt16>(0);
        }
        writer.Write<UInt16>(static_cast<UInt16>(commands.size()));
        for (const auto& [command, param2] : commands)
            writer.Write<UInt16>(command).Write<UInt16>(0).Write<UInt32>(param2);
        writer.WriteBytes(header.data(), header.size()).WriteBytes(samples.data(), samples.size());
        return writer.Take();
    }
};

// Makes 22 bytes: the length is at 4, the rate at 8, the loop's start and end at 12 and 16, the
// encoding byte 0 at 20 and the base note 60 at 21. The first long is 0 because the samples follow
// the header directly.
Bytes StandardHeader(UInt32 inLength, UInt32 inRate)
{
    BigEndianWriter writer;
    writer.Write<UInt32>(0).Write<UInt32>(inLength).Write<UInt32>(inRate).Write<UInt32>(0).Write<UInt32>(0);
    writer.Write<UInt8>(0).Write<UInt8>(60);
    return writer.Take();
}

/// Sets a sound header's loop, in frames.
void SetLoop(Bytes& ioHeader, UInt32 inStart, UInt32 inEnd)
{
    // The loop's end comes right after its start, so eight bytes written here replace both and
    // leave the header's length as it was.
    constexpr size_t kLoopStart = 12;
    BigEndianWriter loop;
    loop.Write<UInt32>(inStart).Write<UInt32>(inEnd);
    std::ranges::copy(loop.Bytes(), ioHeader.begin() + kLoopStart);
}

// Makes 64 bytes. The channel count stands at 4, where a standard header has its length, so the
// frame count moves to 22, behind the encoding byte 0xFE at 20. The compression ID lands at 56,
// the packet size at 58 and the last two words at 60 and 62.
Bytes CompressedHeader(UInt16 inChannels, UInt32 inFrames, UInt16 inID, UInt16 inPacket)
{
    BigEndianWriter writer;
    writer.Write<UInt32>(0).Write<UInt32>(inChannels).Write<UInt32>(kRate22k).Write<UInt32>(0).Write<UInt32>(0);
    writer.Write<UInt8>(0xFE).Write<UInt8>(60).Write<UInt32>(inFrames).WriteZeros(10 + 20);
    writer.Write<UInt16>(inID).Write<UInt16>(inPacket).Write<UInt16>(5).Write<UInt16>(8);
    return writer.Take();
}

// Also 64 bytes and alike up to the frame count at 22, but with encoding byte 0xFF and the sample
// size at 48. The zeros after it fill the header up: 50 + 14 = 64.
Bytes ExtendedHeader(UInt16 inChannels, UInt32 inFrames, UInt16 inSampleSize)
{
    BigEndianWriter writer;
    writer.Write<UInt32>(0).Write<UInt32>(inChannels).Write<UInt32>(kRate22k).Write<UInt32>(0).Write<UInt32>(0);
    writer.Write<UInt8>(0xFF).Write<UInt8>(60).Write<UInt32>(inFrames).WriteZeros(10 + 12);
    writer.Write<UInt16>(inSampleSize).WriteZeros(14);
    return writer.Take();
}

// The sound most tests start from: 20 bytes up to the header, 22 of header and 7 samples, 49 in
// all. The samples include both ends of the unsigned range and the two values around its middle,
// 0x7F and 0x80, where a wrong sign conversion shows.
SndBuilder EightBitSound()
{
    SndBuilder builder;
    builder.samples = { 0x00, 0x7F, 0x80, 0xFF, 0x10, 0x20, 0x30 };
    builder.header = StandardHeader(static_cast<UInt32>(builder.samples.size()), kRate22k);
    builder.commands = { { kOffsetBufferCommand, 0 } };
    // Filled in only now because HeaderOffset counts the commands; asked before the command was
    // added, it would give 12 and not 20.
    builder.commands[0].second = static_cast<UInt32>(builder.HeaderOffset());
    return builder;
}

// The handle belongs to the caller and holds a copy, so the vector may go first.
Handle HandleOf(const Bytes& inBytes)
{
    Handle handle = NewHandle(static_cast<Size>(inBytes.size()));
    std::memcpy(*handle, inBytes.data(), inBytes.size());
    return handle;
}

// Copies the contents out, so the result stays valid once the handle is disposed of.
Bytes BytesOf(Handle inHandle)
{
    const auto* data = reinterpret_cast<const UInt8*>(*inHandle);
    return Bytes(data, data + GetHandleSize(inHandle));
}

// Reads the run's whole data file by asking for its size and then for that many bytes from
// position 0. A failing call is reported without ending the test that called.
Bytes FileOf(CResourceSoundRun* inRun)
{
    SInt32 size = 0;
    EXPECT_EQ(inRun->GetDataSize(&size), noErr);
    Bytes bytes(static_cast<size_t>(size));
    EXPECT_EQ(inRun->ReadDataPortion(0, bytes.data(), size), noErr);
    return bytes;
}

/// A run whose data file holds exactly these bytes.
CResourceSoundRun* RunWithFile(const Bytes& inFile)
{
    // Puts the bytes in place without any conversion, which is how tests give a run a file that no
    // 'snd ' resource would lead to. The caller frees the run.
    CResourceSoundRun* run = PlayCountingRun::Make();
    EXPECT_EQ(run->CreateFile(nullptr), noErr);
    EXPECT_EQ(run->WriteDataPortion(0, inFile.data(), static_cast<SInt32>(inFile.size())), noErr);
    return run;
}

// Lays out a 12-byte container head, a COMM chunk of 8 + 24 bytes, and an SSND chunk at 44 with
// its size at 48 and its samples from 60. Tests patch and cut the result at these places. The
// container's own size stays 0.
Bytes AIFCFile(OSType inCompression, UInt16 inChannels, UInt16 inSampleSize, const Bytes& inSamples)
{
    BigEndianWriter writer;
    writer.Write<UInt32>('FORM').Write<UInt32>(0).Write<UInt32>('AIFC');
    // A frame is one sample for each channel: four bytes of 16-bit stereo are 4 * 8 / (2 * 16) = 1
    // frame.
    const auto frames = static_cast<UInt32>(inSamples.size() * 8 / (inChannels * inSampleSize));
    writer.Write<UInt32>('COMM').Write<UInt32>(24).Write<UInt16>(inChannels).Write<UInt32>(frames);
    writer.Write<UInt16>(inSampleSize);
    UInt8 rate[10];
    SoundResource::FixedToExtended(kRate22k, rate);
    writer.WriteBytes(rate, sizeof rate).Write<UInt32>(inCompression).WriteZeros(2);
    writer.Write<UInt32>('SSND').Write<UInt32>(static_cast<UInt32>(8 + inSamples.size())).WriteZeros(8);
    writer.WriteBytes(inSamples.data(), inSamples.size());
    return writer.Take();
}

}

TEST(SoundRun, AnEightBitSoundMakesAnAIFFFileAndComesBackWithTheSameSamples)
{
    const Bytes resource = EightBitSound().Build();
    Handle input = HandleOf(resource);
    CResourceSoundRun* run = PlayCountingRun::Make();
    ASSERT_EQ(run->ReadFromSndFormat(input), noErr);
    EXPECT_EQ(BytesOf(input), resource) << "the caller's data is left as it was";
    // Gone before the file is looked at, so what follows can't depend on the caller's handle.
    DisposeHandle(input);

    const Bytes file = FileOf(run);
    ASSERT_GE(file.size(), 12u);
    EXPECT_EQ(SoundResource::ReadAt32(file, 8), 'AIFF');
    // The first sample, 0x00, must be stored as 0x80. Counting back seven also requires the file
    // to end with its last sample: after a pad byte for the odd count, this place would hold the
    // second sample, 0xFF.
    EXPECT_EQ(file[file.size() - 7], 0x80) << "unsigned samples are stored signed";

    Handle output = nullptr;
    ASSERT_EQ(run->ExportPublicData(&output), noErr);
    const Bytes exported = BytesOf(output);
    // The modifier and command come to 20 bytes again, then a standard header and the samples.
    ASSERT_EQ(exported.size(), 20u + 22u + 7u);
    EXPECT_EQ(SoundResource::ReadAt16(exported, 12), kOffsetBufferCommand);
    EXPECT_EQ(SoundResource::ReadAt32(exported, 16), 20u);
    EXPECT_EQ(SoundResource::ReadAt32(exported, 20 + 4), 7u);
    EXPECT_EQ(SoundResource::ReadAt32(exported, 20 + 8), kRate22k);
    EXPECT_EQ(exported[20 + 21], 60);
    // The samples are unsigned again, so the conversion on the way in has been undone on the way
    // out.
    EXPECT_EQ(Bytes(exported.end() - 7, exported.end()), EightBitSound().samples);
    DisposeHandle(output);
    run->Free();
}

// Format 1 puts the header at 4 + 18 + 2 + 24 = 48 and format 2 at 4 + 2 + 24 = 30, so a reader
// that mixed up the two prefixes would look in the wrong place.
TEST(SoundRun, FormatTwoAndModifiersAreSkippedAndTheLastBufferCommandCounts)
{
    for (const UInt16 format : { 1, 2 }) {
        SndBuilder builder = EightBitSound();
        builder.format = format;
        builder.modifiers = 3;
        // The first buffer command points to offset 1, inside the prefix, and another command
        // stands between. Just the last one leads to a real header.
        builder.commands = { { kOffsetBufferCommand, 1 }, { 0x0003, 0 }, { kOffsetBufferCommand, 0 } };
        // Computed again because the format, the modifiers and the number of commands have all
        // changed since EightBitSound set its offset.
        builder.commands[2].second = static_cast<UInt32>(builder.HeaderOffset());
        const Bytes resource = builder.Build();
        CResourceSoundRun* run = PlayCountingRun::Make();
        EXPECT_EQ(run->ReadSndFormat(
                      reinterpret_cast<Ptr>(const_cast<UInt8*>(resource.data())), static_cast<Size>(resource.size())),
            noErr)
            << format;
        run->Free();
    }
}

// Each case spoils one thing in a good resource, so its status can be put down to that one thing.
// The resource must fail when read into a run and also when played directly with SndPlay.
TEST(SoundRun, ResourcesWhoseHeaderOrSamplesDoNotFitAreRefused)
{
    struct Case {
        const char* what;
        void (*change)(SndBuilder&);
        OSStatus status;
    };
    const Case cases[] = {
        { "no buffer command", [](SndBuilder& b) { b.commands[0].first = 0x8003; }, -204 },
        { "an address, not an offset", [](SndBuilder& b) { b.commands[0].first = 0x0051; }, -204 },
        { "header past the end", [](SndBuilder& b) { b.commands[0].second = 1000; }, -204 },
        { "samples past the end", [](SndBuilder& b) { b.header = StandardHeader(5000, kRate22k); }, -204 },
        { "more commands than bytes",
            [](SndBuilder& b) {
                b.commands.resize(0);
                b.header.clear();
                b.samples.clear();
            },
            -204 },
        { "unknown compression",
            [](SndBuilder& b) {
                // Eight frames of 8 bits need just the eight bytes given, so the ID 5 is what gets
                // refused and not the length. That is why this case has a status of its own.
                b.header = CompressedHeader(1, 8, 5, 8);
                b.samples.assign(8, 0);
            },
            -223 },
        { "no sample rate", [](SndBuilder& b) { b.header = StandardHeader(UInt32(b.samples.size()), 0); }, -204 },
        { "loop points past the samples", [](SndBuilder& b) { SetLoop(b.header, 0x7FFFFFFF, 0xFFFFFFFF); }, -204 },
        { "a loop that ends before it starts", [](SndBuilder& b) { SetLoop(b.header, 2, 1); }, -204 },
        { "compressed samples past the end",
            [](SndBuilder& b) {
                // The ID is one that can be read, but 800 frames of 8 bits need 800 bytes and
                // there are eight.
                b.header = CompressedHeader(1, 800, 4, 8);
                b.samples.assign(8, 0);
            },
            -204 },
    };
    for (const Case& c : cases) {
        SndBuilder builder = EightBitSound();
        c.change(builder);
        Bytes resource = builder.Build();
        // An empty command list marks the case that is written by hand: format 1, no modifiers,
        // and a count of 0x7FFF commands, 32767 * 8 bytes, in a resource that ends right after the
        // count.
        if (builder.commands.empty())
            resource = { 0, 1, 0, 0, 0x7F, 0xFF };
        CResourceSoundRun* run = PlayCountingRun::Make();
        EXPECT_EQ(
            run->ReadSndFormat(reinterpret_cast<Ptr>(resource.data()), static_cast<Size>(resource.size())), c.status)
            << c.what;
        // A refused resource must not leave the run with a data file, whether empty or half
        // written.
        EXPECT_FALSE(run->HasFile()) << c.what;
        Handle handle = HandleOf(resource);
        // Direct play answers with one status for all of these, where reading into a run tells the
        // kinds of damage apart.
        EXPECT_EQ(SndPlay(nullptr, handle, false), badFormat) << c.what;
        DisposeHandle(handle);
        run->Free();
    }
}

TEST(SoundRun, CompressedSoundsKeepTheirKindThroughAnAIFFCFile)
{
    struct Case {
        UInt16 id;
        UInt16 packet;
    };
    for (const Case c : { Case { 3, 16 }, Case { 4, 8 } }) {
        SndBuilder builder = EightBitSound();
        builder.header = CompressedHeader(2, 4, c.id, c.packet);
        // Four frames of `packet` bits, with the two channels not multiplied in: 4 * 16 / 8 = 8
        // bytes for ID 3 and 4 * 8 / 8 = 4 bytes for ID 4.
        builder.samples.assign(c.packet * 4 / 8, 0x11);
        const Bytes resource = builder.Build();
        CResourceSoundRun* run = PlayCountingRun::Make();
        Handle input = HandleOf(resource);
        ASSERT_EQ(run->ImportPublicData(input), noErr) << c.id;
        // The container type has to be AIFF-C here, since the sound keeps its compression.
        EXPECT_EQ(SoundResource::ReadAt32(FileOf(run), 8), 'AIFC');
        Handle output = nullptr;
        ASSERT_EQ(run->ExportPublicData(&output), noErr);
        const Bytes exported = BytesOf(output);
        // A compressed sound comes back with the 64-byte header, and the number of data bytes has
        // not changed.
        ASSERT_EQ(exported.size(), 20u + 64u + builder.samples.size());
        EXPECT_EQ(exported[20 + 20], 0xFE);
        EXPECT_EQ(SoundResource::ReadAt32(exported, 20 + 4), 2u);
        EXPECT_EQ(SoundResource::ReadAt32(exported, 20 + 22), 4u) << "frames";
        EXPECT_EQ(SoundResource::ReadAt16(exported, 20 + 56), c.id);
        EXPECT_EQ(SoundResource::ReadAt16(exported, 20 + 58), c.packet);
        EXPECT_EQ(SoundResource::ReadAt16(exported, 20 + 60), 5);
        EXPECT_EQ(Bytes(exported.end() - static_cast<long>(builder.samples.size()), exported.end()), builder.samples)
            << "compressed samples are not sign-converted";
        EXPECT_EQ(SndPlay(nullptr, output, false), siInvalidCompression) << "not expanded for playing";
        DisposeHandle(output);
        run->Free();
    }
}

// A standard header is just for one channel of 8-bit samples. More channels or wider samples need
// the extended one, with 0xFF as its encoding, and these shapes try both reasons apart and
// together.
TEST(SoundRun, AIFFFilesGiveAStandardHeaderForOneChannelOfBytesAndBadFilesAreRefused)
{
    struct Shape {
        UInt16 channels;
        UInt16 sampleSize;
        UInt8 encoding;
    };
    for (const Shape shape :
        { Shape { 1, 8, 0 }, Shape { 2, 16, 0xFF }, Shape { 1, 16, 0xFF }, Shape { 2, 8, 0xFF } }) {
        Bytes file = AIFCFile('NONE', shape.channels, shape.sampleSize, { 1, 2, 3, 4 });
        // Turns the last letter of the container type at 8 to 11. The COMM chunk keeps its 24
        // bytes, so the file is an AIFF with a longer chunk than it needs.
        file[11] = 'F'; // 'AIFF'
        CResourceSoundRun* run = RunWithFile(file);
        Handle output = nullptr;
        ASSERT_EQ(run->ExportPublicData(&output), noErr);
        const Bytes exported = BytesOf(output);
        const size_t header = shape.encoding == 0 ? 22 : 64;
        ASSERT_EQ(exported.size(), 20u + header + 4u) << shape.channels << shape.sampleSize;
        EXPECT_EQ(exported[20 + 20], shape.encoding);
        EXPECT_EQ(SoundResource::ReadAt32(exported, 20 + 8), kRate22k);
        // Offset 4 changes its meaning with the encoding: the length in a standard header, the
        // channel count in an extended one, whose frames are at 22.
        if (shape.encoding == 0) {
            EXPECT_EQ(SoundResource::ReadAt32(exported, 20 + 4), 4u) << "the length";
        } else {
            EXPECT_EQ(SoundResource::ReadAt32(exported, 20 + 4), shape.channels);
            // The same four bytes are one frame of 16-bit stereo, but two frames of 16-bit mono or
            // of 8-bit stereo.
            EXPECT_EQ(SoundResource::ReadAt32(exported, 20 + 22), 4u * 8 / shape.channels / shape.sampleSize);
            EXPECT_EQ(SoundResource::ReadAt16(exported, 20 + 48), shape.sampleSize);
        }
        DisposeHandle(output);
        run->Free();
    }

    struct Case {
        const char* what;
        Bytes file;
        OSStatus status;
    };
    Bytes noSound = AIFCFile('NONE', 1, 8, {});
    // Cuts the file at 44, just before the sound data chunk, so a complete COMM chunk ends it.
    noSound.resize(12 + 8 + 24);
    Bytes oversized = AIFCFile('NONE', 1, 8, { 1, 2 });
    // The top byte of the sound data chunk's size at 48. The size goes from 10 to 0x7F00000A while
    // the file stays as short as it was.
    oversized[12 + 8 + 24 + 4] = 0x7F;
    const Case cases[] = {
        { "unknown AIFF-C compression", AIFCFile('ima4', 1, 8, { 1, 2 }), -208 },
        { "no sound data chunk", noSound, eofErr },
        { "sound data past the end", oversized, eofErr },
        { "shorter than its container", { 'F', 'O' }, eofErr },
    };
    for (const Case& c : cases) {
        CResourceSoundRun* bad = RunWithFile(c.file);
        Handle none = nullptr;
        EXPECT_EQ(bad->ConvertToSndFormat(&none), c.status) << c.what;
        // A failed conversion must leave the caller's handle null, so that there is nothing to
        // dispose of.
        EXPECT_EQ(none, nullptr) << c.what;
        bad->Free();
    }
}

TEST(SoundRun, OnlyAClickInThePlayAreaThatMadeNoCommandPlays)
{
    auto* run = PlayCountingRun::Make();
    EXPECT_EQ(run->GetActiveBounds().right, kMvCtrlImageWidth);
    RunPositionInfo position {};
    ClickCommandInfo command {};
    Rect rect {};
    run->Click(position, 1, Point { 8, 50 }, 0, &command, &rect);
    EXPECT_EQ(run->fPlays, 1);
    // The next three clicks each differ in one way from the one that played: a point outside the
    // play area, 0 as the second argument, and a command that is already set.
    run->Click(position, 1, Point { 30, 50 }, 0, &command, &rect);
    run->Click(position, 0, Point { 8, 50 }, 0, &command, &rect);
    command.commandId = 1;
    run->Click(position, 1, Point { 8, 50 }, 0, &command, &rect);
    EXPECT_EQ(run->fPlays, 1);
    EXPECT_EQ(run->GetIdleTime(), -1);
    run->Free();
}

TEST(SoundRun, AClickInThePlayAreaPlaysTheSamplesOnTheSoundDevice)
{
    const Bytes resource = EightBitSound().Build();
    Handle input = HandleOf(resource);
    auto* run = PlayCountingRun::Make();
    ASSERT_EQ(run->ImportPublicData(input), noErr);
    TestSoundDevice device;
    RunPositionInfo position {};
    ClickCommandInfo command {};
    Rect rect {};
    run->Click(position, 1, Point { 8, 50 }, 0, &command, &rect);
    const std::vector<SoundOutput::Frames> heard = device.Heard();
    ASSERT_EQ(heard.size(), 1u) << "heard before the click returns";
    // The whole part of the fixed-point rate, 0x56220000 >> 16.
    EXPECT_EQ(heard[0].rate, 22050u);
    std::vector<SInt16> expected;
    for (const UInt8 sample : EightBitSound().samples)
        expected.push_back(static_cast<SInt16>((sample - 0x80) * 256));
    EXPECT_EQ(heard[0].samples, expected);

    // With no device to open, Play has to pass the failure on to its caller.
    device.RefuseToOpen(true);
    EXPECT_EQ(run->Play(), noHardwareErr);
    run->Free();
}

// Sends resources and files of several shapes through Play and compares what the device got. The
// same byte means different things in the two: an 8-bit 0x00 is the lowest sample in a resource,
// which is unsigned, but silence in an AIFF file, which is signed.
TEST(SoundRun, ASoundIsHeardFromItsRunAsItsOwnSamples)
{
    // Only the header and samples are replaced. The command list is still that of EightBitSound,
    // so its offset of 20 goes on pointing to the header.
    const auto resource = [](UInt16 inChannels, UInt16 inSampleSize, const Bytes& inSamples) {
        SndBuilder builder = EightBitSound();
        builder.header = ExtendedHeader(
            inChannels, static_cast<UInt32>(inSamples.size() * 8 / (inChannels * inSampleSize)), inSampleSize);
        builder.samples = inSamples;
        return builder.Build();
    };
    Bytes stereo = AIFCFile('NONE', 2, 16, { 0x01, 0x02, 0xFF, 0xFE });
    stereo[11] = 'F'; // 'AIFF'
    struct Case {
        const char* what;
        Bytes sound; ///< A 'snd ' resource, or else the run's file.
        Bytes file;
        std::vector<SInt16> samples;
        UInt16 channels;
    };
    // Wide samples are big-endian in both sources, so 0x01 0x02 is heard as 0x0102 and 0xFF 0xFE
    // as -2. Stereo samples stay interleaved.
    const Case cases[] = {
        { "8-bit mono", EightBitSound().Build(), {}, { -32768, -256, 0, 32512, -28672, -24576, -20480 }, 1 },
        { "16-bit stereo", resource(2, 16, { 0x01, 0x02, 0xFF, 0xFE, 0x80, 0x00, 0x7F, 0xFF }), {},
            { 0x0102, -2, -32768, 32767 }, 2 },
        { "8-bit stereo", resource(2, 8, { 0x00, 0xFF }), {}, { -32768, 32512 }, 2 },
        { "a 16-bit AIFF-C file", {}, AIFCFile('NONE', 1, 16, { 0x01, 0x02, 0x80, 0x00 }), { 0x0102, -32768 }, 1 },
        { "a 16-bit stereo AIFF file", {}, stereo, { 0x0102, -2 }, 2 },
        { "an 8-bit AIFF file", {},
            [] {
                Bytes file = AIFCFile('NONE', 1, 8, { 0x00, 0x7F, 0x80 });
                file[11] = 'F';
                return file;
            }(),
            { 0, 32512, -32768 }, 1 },
    };
    TestSoundDevice device;
    for (const Case& c : cases) {
        CResourceSoundRun* run = nullptr;
        if (c.sound.empty()) {
            run = RunWithFile(c.file);
        } else {
            run = PlayCountingRun::Make();
            ASSERT_EQ(run->ImportPublicData(HandleOf(c.sound)), noErr) << c.what;
        }
        // The one device serves all cases and keeps what it has heard, so a case checks for one
        // more sound than before and looks at the last.
        const size_t before = device.Heard().size();
        EXPECT_EQ(run->Play(), noErr) << c.what;
        const std::vector<SoundOutput::Frames> heard = device.Heard();
        ASSERT_EQ(heard.size(), before + 1) << c.what;
        EXPECT_EQ(heard.back().channels, c.channels) << c.what;
        EXPECT_EQ(heard.back().samples, c.samples) << c.what;
        run->Free();
    }
}

// An extended number has a 64-bit mantissa, so any 32-bit fixed rate must come back exactly,
// including 0x0000ABCD, which lies below 1, and zero.
TEST(SoundRun, SampleRatesConvertBetweenExtendedAndFixed)
{
    for (const UInt32 rate : { kRate22k, 0x1F400000u, 0x00010000u, 0x0000ABCDu, 0u }) {
        UInt8 extended[10];
        SoundResource::FixedToExtended(rate, extended);
        EXPECT_EQ(SoundResource::ExtendedToFixed(ByteSpan(extended)), rate);
    }
    const UInt8 nan[10] = { 0x7F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0 };
    // This is -22050: the exponent 0x400D stands for 2^14, and 0xAC44, or 44100, in the top of the
    // mantissa is halved by it. A rate below zero gives 0, as does one that is no number.
    const UInt8 negative[10] = { 0xC0, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0 };
    // The exponent 0x407F makes this 2^128, far beyond 16.16, and it is held at the largest fixed
    // value instead of wrapping round.
    const UInt8 huge[10] = { 0x40, 0x7F, 0x80, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(SoundResource::ExtendedToFixed(ByteSpan(nan)), 0u);
    EXPECT_EQ(SoundResource::ExtendedToFixed(ByteSpan(negative)), 0u);
    EXPECT_EQ(SoundResource::ExtendedToFixed(ByteSpan(huge)), 0xFFFFFFFFu);
}

TEST(SoundRun, AFileIsReadByItsTypeFromItsSoundResourceOrAsItsData)
{
    const Bytes sound = EightBitSound().Build();
    struct Case {
        const char* name;
        OSType type;
        bool withResource;
        bool read;
        bool converted;
    };
    // The type decides, not what the file contains: an 'sfil' file needs its sound resource and
    // fails without one, while a 'TEXT' file is read as data even though it has such a resource.
    for (const Case& c :
        { Case { "sound.sfil", 'sfil', true, true, true }, Case { "bare.sfil", 'sfil', false, false, false },
            Case { "other.txt", 'TEXT', true, true, false }, Case { "plain.aiff", 0, false, true, false } }) {
        const FSSpec file = SoundFile(c.name, "data", c.type, c.withResource ? sound : Bytes {});
        CResourceSoundRun* run = PlayCountingRun::Make();
        EXPECT_EQ(run->GetSoundDataFromFile(&file) == noErr, c.read) << c.name;
        if (c.read) {
            // Asked for only after a successful read, since a run that took nothing has no file to
            // show.
            const Bytes data = FileOf(run);
            // A converted sound is an AIFF file; any other file is taken as it is.
            EXPECT_EQ(data.size() > 12 && SoundResource::ReadAt32(data, 8) == 'AIFF', c.converted) << c.name;
            if (!c.converted) {
                EXPECT_EQ(data, (Bytes { 'd', 'a', 't', 'a' })) << c.name;
            }
        }
        run->Free();
    }
}

namespace {

// Starts from a resource, so the run gets a converted file. The caller frees the run.
CResourceSoundRun* RunWithSound(const SndBuilder& inSound)
{
    Handle input = HandleOf(inSound.Build());
    CResourceSoundRun* run = PlayCountingRun::Make();
    EXPECT_EQ(run->ReadFromSndFormat(input), noErr);
    DisposeHandle(input);
    return run;
}

// FSMakeFSSpec can fill in a spec for a file that isn't there, but then returns an error, so only
// noErr means that the file exists.
bool FileExists(const FSSpec& inSpec)
{
    FSSpec found {};
    return FSMakeFSSpec(inSpec.vRefNum, inSpec.parID, inSpec.name, &found) == noErr;
}

}

// Copies made by Assign, with or without its duplicate flag, use the same file. Whichever run is
// freed first, the file must stay whole for the other and be deleted with the second.
TEST(SoundRun, ACopySharesTheSoundsFileWhichGoesWithTheLastOfThem)
{
    struct Case {
        Boolean duplicate;
        bool sourceGoesFirst;
    };
    for (const Case c : { Case { false, true }, Case { true, true }, Case { true, false } }) {
        CResourceSoundRun* source = RunWithSound(EightBitSound());
        const Bytes file = FileOf(source);
        FSSpec spec {};
        // Taken while both runs can still be asked, because the last check needs the spec after
        // they are gone.
        source->AttributeToBuffer(kAttrResourceSound, &spec);
        auto* copy = static_cast<CResourceSoundRun*>(source->CreateNew());
        copy->Assign(source, c.duplicate);
        EXPECT_TRUE(copy->IsAttributeON(kAttrResourceSound));

        CResourceSoundRun* first = c.sourceGoesFirst ? source : copy;
        CResourceSoundRun* last = c.sourceGoesFirst ? copy : source;
        first->Free();
        EXPECT_TRUE(FileExists(spec)) << c.duplicate << c.sourceGoesFirst;
        EXPECT_EQ(FileOf(last), file) << c.duplicate << c.sourceGoesFirst;
        Handle exported = nullptr;
        ASSERT_EQ(last->ExportPublicData(&exported), noErr);
        const Bytes sound = BytesOf(exported);
        EXPECT_EQ(Bytes(sound.end() - 7, sound.end()), EightBitSound().samples);
        DisposeHandle(exported);
        last->Free();
        EXPECT_FALSE(FileExists(spec)) << c.duplicate << c.sourceGoesFirst;
    }
}

TEST(SoundRun, ACopyThatTakesOtherDataOrLetsItsFileGoLeavesItsSourcesSound)
{
    CResourceSoundRun* source = RunWithSound(EightBitSound());
    const Bytes file = FileOf(source);
    auto* copy = static_cast<CResourceSoundRun*>(source->CreateNew());

    copy->Assign(source, true);
    // Letting go of a shared file ends only this copy's use of it; the source must still read the
    // same bytes.
    EXPECT_EQ(copy->DeleteFile(), noErr);
    EXPECT_FALSE(copy->HasFile());
    EXPECT_EQ(FileOf(source), file);

    copy->Assign(source, true);
    SndBuilder other = EightBitSound();
    // The length stays the same, so the two files can differ only in their samples. Writing the
    // new sound into the shared file would show up in the source at once.
    other.samples.assign(other.samples.size(), 0x11);
    Handle input = HandleOf(other.Build());
    ASSERT_EQ(copy->ReadFromSndFormat(input), noErr);
    DisposeHandle(input);
    EXPECT_EQ(FileOf(source), file);
    EXPECT_NE(FileOf(copy), file);

    // Given back the file that it holds, a run keeps it.
    FSSpec own {};
    copy->AttributeToBuffer(kAttrResourceSound, &own);
    const Bytes copied = FileOf(copy);
    // If the run let its old file go before taking the new one, it would delete the very file that
    // it is given, as no other run holds it.
    copy->SetAttributeValue(kAttrResourceSound, &own);
    EXPECT_EQ(FileOf(copy), copied);
    copy->Free();
    source->Free();
}

// Unlike Assign, Reference gives the copy a separate file, so each file goes with its own run and
// freeing the source deletes only the source's.
TEST(SoundRun, AReferenceIsACopyWithAFileOfItsOwnAndARunWithoutDataIsShared)
{
    CResourceSoundRun* source = RunWithSound(EightBitSound());
    const Bytes file = FileOf(source);
    FSSpec sourceSpec {};
    source->AttributeToBuffer(kAttrResourceSound, &sourceSpec);
    auto* copy = static_cast<CResourceSoundRun*>(source->Reference());
    ASSERT_NE(copy, source);
    EXPECT_TRUE(copy->IsAttributeON(kAttrResourceSound));
    FSSpec copySpec {};
    copy->AttributeToBuffer(kAttrResourceSound, &copySpec);
    EXPECT_NE(std::memcmp(copySpec.name, sourceSpec.name, sizeof copySpec.name), 0);
    EXPECT_EQ(FileOf(copy), file);
    source->Free();
    EXPECT_FALSE(FileExists(sourceSpec));
    EXPECT_EQ(FileOf(copy), file);
    copy->Free();
    EXPECT_FALSE(FileExists(copySpec));

    // With no sound to copy, the run itself is handed out once more.
    CResourceSoundRun* empty = PlayCountingRun::Make();
    EXPECT_EQ(empty->Reference(), empty);
    // Two calls for one object: Reference has added a second holder, and each holder frees the run
    // once.
    empty->Free();
    empty->Free();
}

TEST(SoundRun, AReferenceThatCannotCopyTheSoundSharesTheRunInstead)
{
    CResourceSoundRun* source = RunWithSound(EightBitSound());
    const Bytes file = FileOf(source);
    // Memory short at any step of the copy: the reference handed out still holds the whole sound.
    SweepFailingAllocations("a sound run's reference", 2000, [&](FailingRun& inRun) {
        // Only the call of Reference is handed to During. The checks after it allocate too, for
        // instance in FileOf, and stay outside.
        auto* reference = static_cast<CResourceSoundRun*>(inRun.During([&] { return source->Reference(); }));
        ASSERT_NE(reference, nullptr);
        EXPECT_TRUE(reference->IsAttributeON(kAttrResourceSound)) << "after " << inRun.Allowed();
        EXPECT_TRUE(reference->HasFile()) << "after " << inRun.Allowed();
        if (reference->HasFile()) {
            EXPECT_EQ(FileOf(reference), file) << "after " << inRun.Allowed();
        }
        // Right for either outcome: it frees a separate copy, or drops the extra hold on the
        // source, which the next round needs again.
        reference->Free();
    });
    EXPECT_EQ(FileOf(source), file);
    source->Free();
}
