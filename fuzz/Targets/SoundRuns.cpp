// A sound from outside, as a 'snd ' resource converted into an AIFF file and back, and as an AIFF or AIFF-C file
// turned into the 'snd ' form and played.

#include "FuzzTarget.h"

#include "Dozazirudu/Media/SoundRun.h"
#include "Support/SoundResource.h"

#include <cstring>

namespace {

CResourceSoundRun* NewRun()
{
    auto* run = new CResourceSoundRun;
    run->IResourceSoundRun(nullptr);
    run->SetDefaults(0, nullptr);
    return run;
}

void PlayBack(CResourceSoundRun* inRun)
{
    Handle sound = nullptr;
    if (inRun->ConvertToSndFormat(&sound) == noErr) {
        SndPlay(nullptr, sound, false);
        DisposeHandle(sound);
    }
}

void Run(ByteSpan inInput)
{
    std::vector<UInt8> bytes(inInput.begin(), inInput.end());
    CResourceSoundRun* resource = NewRun();
    if (resource->ReadSndFormat(reinterpret_cast<Ptr>(bytes.data()), static_cast<Size>(bytes.size())) == noErr)
        PlayBack(resource);
    resource->Free();

    CResourceSoundRun* file = NewRun();
    if (!inInput.empty() && file->CreateFile(nullptr) == noErr
        && file->WriteDataPortion(0, inInput.data(), static_cast<SInt32>(inInput.size())) == noErr)
        PlayBack(file);
    file->Free();
}

std::vector<UInt8> EightBitResource(UInt32 inRate = 0x56220000, UInt32 inLoopStart = 0, UInt32 inLoopEnd = 0)
{
    const UInt8 samples[] = { 0x00, 0x7F, 0x80, 0xFF };
    BigEndianWriter writer;
    writer.Write<UInt16>(1).Write<UInt16>(1).Write<UInt16>(5).Write<UInt32>(0).Write<UInt16>(1);
    writer.Write<UInt16>(0x8051).Write<UInt16>(0).Write<UInt32>(20);
    writer.Write<UInt32>(0).Write<UInt32>(sizeof samples).Write<UInt32>(inRate).Write<UInt32>(inLoopStart);
    writer.Write<UInt32>(inLoopEnd);
    writer.Write<UInt8>(0).Write<UInt8>(60).WriteBytes(samples, sizeof samples);
    return writer.Take();
}

std::vector<UInt8> CompressedFile()
{
    BigEndianWriter writer;
    writer.Write<UInt32>('FORM').Write<UInt32>(58).Write<UInt32>('AIFC');
    writer.Write<UInt32>('COMM').Write<UInt32>(24).Write<UInt16>(1).Write<UInt32>(4).Write<UInt16>(8);
    UInt8 rate[SoundResource::kExtendedSize];
    SoundResource::FixedToExtended(0x56220000, rate);
    writer.WriteBytes(rate, sizeof rate).Write<UInt32>('cmp6').WriteZeros(2);
    writer.Write<UInt32>('SSND').Write<UInt32>(12).WriteZeros(8).Write<UInt32>(0x01020304);
    return writer.Take();
}

std::vector<std::vector<UInt8>> Seeds()
{
    return { EightBitResource(), CompressedFile(), EightBitResource(0, 0x7FFFFFFF, 0xFFFFFFFF) };
}

}

PLEXA_FUZZ_TARGET(SoundRuns, Run, Seeds);
