// Keeps an embedded sound as a file of AIFF or AIFC data and turns it into the 'snd ' form when it
// is played or exported. Incoming data is either a file's data fork, copied unparsed, or a 'snd '
// resource, whose samples are written behind a new AIFF header. On the way out the file's chunks
// are walked to build a sound header, and prefix, header and samples are put into one handle.
// Uncompressed 8-bit samples change sign in both directions. The file has to be created before
// anything is written, and a failed write deletes it. Drawing sets the area that later clicks are
// tested against.
#define PX_REPORT_PREFIX "Third Party Client: "

#include "Dozazirudu/Media/SoundRun.h"

#include "Dozazirudu/Common/DozaziruduCommon.h"
#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Engine/Dozazirudu.h"
#include "Dozazirudu/Media/TempFile.h"
#include "Support/Ref.h"
#include "Support/ScopeGuard.h"
#include "Support/SoundResource.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <Platform/DwContext.h>
#include <Platform/DwImage.h>
#include <Platform/Files.h>
#include <Platform/Memory.h>
#include <Platform/Resources.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace {

using namespace SoundResource;

constexpr UInt32 kSoundAttributeFlags = 3;
constexpr SInt16 kPlayAreaLeftInset = 15;
constexpr SInt16 kPlayAreaRightInset = 65;
constexpr UInt8 kBaseFrequency = 60;
constexpr UInt8 kSignFlip = 0x80;
constexpr UInt16 kSampledSynth = 5;
// The bytes before the sound header, as ConvertToSndFormat writes them: 10 for the format and its
// one synthesizer, 2 for the command count and 8 for the one command.
constexpr size_t kSndPrefixSize = 20;
// A container's id, its size and its form type, four bytes each; the first inner chunk starts
// right after them.
constexpr SInt32 kContainerChunkSize = 12;
// Enough for the furthest field read from a common chunk, the compression type at bytes 26 to 29.
constexpr SInt32 kChunkReadSize = 32;
constexpr SInt32 kChunkHeaderSize = 8;
// From the start of a sound data chunk to its first sample: the 8-byte chunk header, then a 4-byte
// offset and a 4-byte block size.
constexpr SInt32 kSoundDataStart = 16;
constexpr SInt32 kAtCurrentMark = -1;
constexpr OSStatus kBadAIFCCompression = badFileFormat;
// This offset and the next two count from the start of a sampled sound header. The rate at 26 is
// the 10-byte extended number, kept beside the fixed-point rate.
constexpr size_t kHeaderBaseFrequencyOffset = 21;
constexpr size_t kHeaderAIFFRateOffset = 26;
constexpr size_t kHeaderSynthOffset = 60;

// Stores the value in big-endian order, as sound headers have it. Copying bytes lets the offset be
// unaligned; the caller answers for the room.
void Put16(UInt8* outBytes, size_t inOffset, UInt16 inValue)
{
    BigEndianWriter writer;
    writer.Write<UInt16>(inValue);
    std::memcpy(outBytes + inOffset, writer.Bytes().data(), sizeof inValue);
}

void Put32(UInt8* outBytes, size_t inOffset, UInt32 inValue)
{
    BigEndianWriter writer;
    writer.Write<UInt32>(inValue);
    std::memcpy(outBytes + inOffset, writer.Bytes().data(), sizeof inValue);
}

// What a compressed sound header needs to know about one AIFC compression type; type is the key
// that ReadCommonChunk searches by.
struct CompressionFields {
    OSType type;
    SInt16 id;
    SInt16 packetSize;
    SInt16 synth;
};

// Also the list of what is accepted: a type that is not here is answered with kBadAIFCCompression.
// The uncompressed entry has id 0, which HoldsByteSamples relies on.
constexpr std::array kCompressions = {
    CompressionFields { kThreeToOneType, kThreeToOneID, 16, kSampledSynth },
    CompressionFields { kSixToOneType, kSixToOneID, 8, kSampledSynth },
    CompressionFields { kNoneType, 0, 8, 0 },
};

/// An AIFF file's header, its common chunk read: a standard header for 8-bit samples of one channel, else an
/// extended one of as many frames as the sound's bytes hold.
void SetUncompressedEncoding(UInt8* ioHeader, UInt32 inSoundSize)
{
    const ByteSpan header(ioHeader, kCompressedHeaderSize);
    // At this point the length field holds the channel count, put there by ReadCommonChunk. It has
    // to be read before the standard form overwrites the same field with the byte count.
    const UInt32 channels = ReadAt32(header, kHeaderLengthOffset);
    // Rounds up to whole bytes: 8 bits take 1 byte, 12 bits take 2.
    const UInt32 sampleBytes = (ReadAt16(header, kHeaderExtendedSampleSizeOffset) + kBitsPerByte - 1) / kBitsPerByte;
    // Zero channels or a zero sample size also take the standard form, which keeps the division
    // below from dividing by zero.
    if ((channels == 1 && sampleBytes == 1) || channels == 0 || sampleBytes == 0) {
        ioHeader[kHeaderEncodingOffset] = kStandardEncoding;
        Put32(ioHeader, kHeaderLengthOffset, inSoundSize);
        return;
    }
    ioHeader[kHeaderEncodingOffset] = kExtendedEncoding;
    // Replaces the frame count of the common chunk, so the header promises no more frames than
    // there are bytes: 40000 bytes of two 16-bit channels give 40000 / 4 = 10000.
    Put32(ioHeader, kHeaderFramesOffset, inSoundSize / (channels * sampleBytes));
}

/// Whether a header's samples are bytes that are not compressed: unsigned in a 'snd ' resource, signed in a file.
bool HoldsByteSamples(const UInt8* inHeader)
{
    const ByteSpan header(inHeader, kCompressedHeaderSize);
    // The sample size lies at a different offset in extended and compressed headers, so the
    // encoding has to be known first. Samples of 16 bits are signed in both forms and need no
    // flip.
    switch (header[kHeaderEncodingOffset]) {
    case kStandardEncoding: return true;
    case kExtendedEncoding: return ReadAt16(header, kHeaderExtendedSampleSizeOffset) == kByteSampleSize;
    default:
        return ReadAt16(header, kHeaderCompressionIDOffset) == 0
            && ReadAt16(header, kHeaderSampleSizeOffset) == kByteSampleSize;
    }
}

}

// Turns unsigned 8-bit samples into signed ones and back by flipping the top bit: silence is 0x80
// unsigned and 0x00 signed. It is its own inverse, so reading and writing share it.
void XOrSndCommands(UInt8* ioBytes, size_t inCount)
{
    constexpr UInt32 kWordFlip = 0x80808080u;
    size_t i = 0;
    // Goes four bytes at a time, then finishes the last zero to three singly: 10 bytes are two
    // words and two bytes. The mask is the same in each byte, so byte order does not matter, and
    // memcpy allows unaligned data.
    for (; i + sizeof(UInt32) <= inCount; i += sizeof(UInt32)) {
        UInt32 word = 0;
        std::memcpy(&word, ioBytes + i, sizeof word);
        word ^= kWordFlip;
        std::memcpy(ioBytes + i, &word, sizeof word);
    }
    for (; i < inCount; ++i)
        ioBytes[i] ^= kSignFlip;
}

// Common to Make and CreateNew. It does not set the defaults: Make and Reference do that
// themselves afterwards.
void CResourceSoundRun::IResourceSoundRun(CDozazirudu* inOwner)
{
    IFileBasedGraphicsRun(kAttrResourceSound, inOwner);
    fPlaying = false;
    fDozazirudu = inOwner;
    fChannel = nullptr;
    // Stands in until the first visible drawing puts the real play area here.
    fActiveBounds = { 0, 0, kMvCtrlImageHeight, kMvCtrlImageWidth };
}

CResourceSoundRun* CResourceSoundRun::Make(CDozazirudu* inOwner)
{
    auto* run = new (std::nothrow) CResourceSoundRun;
    if (run == nullptr)
        return nullptr;
    run->IResourceSoundRun(inOwner);
    run->SetDefaults(0, nullptr);
    return run;
}

// Gives an empty run for the same owner, without sound or defaults; null when memory is short.
CAttrObject* CResourceSoundRun::CreateNew() const
{
    auto* run = new (std::nothrow) CResourceSoundRun;
    if (run != nullptr)
        run->IResourceSoundRun(fDozazirudu);
    return run;
}

// Tries to give a separate run with its own file, filled by reading this run's file as a sound
// file. Without a file or memory it falls back to the base class, and an unused copy is freed
// first.
CAttrObject* CResourceSoundRun::Reference()
{
    auto* copy = static_cast<CResourceSoundRun*>(CreateNew());
    if (copy == nullptr || !HasFile()) {
        if (copy != nullptr)
            copy->Free();
        return CFileBasedGraphicsRun::Reference();
    }
    copy->SetDefaults(0, nullptr);
    FSSpec spec {};
    AttributeToBuffer(kAttrResourceSound, &spec);
    // A copy that could not take the sound would hand out a run without it: this run is shared instead.
    if (copy->GetSoundDataFromFile(&spec) != noErr) {
        copy->Free();
        return CFileBasedGraphicsRun::Reference();
    }
    return copy;
}

void CResourceSoundRun::GetAttributes(CObjAttributes* ioAttributes) const
{
    CFileBasedGraphicsRun::GetAttributes(ioAttributes);
    ioAttributes->Add(kAttrResourceSound);
}

UInt32 CResourceSoundRun::GetAttributeFlags(UInt32 inTag) const
{
    if (inTag == kAttrResourceSound)
        return CFileBasedGraphicsRun::GetAttributeFlags(inTag) | kSoundAttributeFlags;
    return CFileBasedGraphicsRun::GetAttributeFlags(inTag);
}

void CResourceSoundRun::AttributeToBuffer(UInt32 inTag, void* outBuffer) const
{
    if (inTag != kAttrResourceSound) {
        CFileBasedGraphicsRun::AttributeToBuffer(inTag, outBuffer);
        return;
    }
    // Without a file the caller's buffer is left as it was. Otherwise it needs room for a whole
    // FSSpec, which is copied bytewise because the buffer is untyped.
    PX_REQUIRE_AS(fFile != nullptr, "fFile", nullptr);
    FSSpec spec {};
    fFile->GetSpec(&spec);
    std::memcpy(outBuffer, &spec, sizeof spec);
}

void CResourceSoundRun::BufferToAttribute(UInt32 inTag, const void* inBuffer)
{
    if (inTag != kAttrResourceSound) {
        CFileBasedGraphicsRun::BufferToAttribute(inTag, inBuffer);
        return;
    }
    FSSpec spec {};
    std::memcpy(&spec, inBuffer, sizeof spec);
    SetFileSpec(spec);
    UpdateRunaiBounds();
}

void CResourceSoundRun::Click(const RunPositionInfo& inPosition, SInt16 inClickCount, Point inWhere, SInt32 inModifiers,
    ClickCommandInfo* outCommand, Rect* outRect)
{
    // The base class goes first because it may fill in a command; a click that produced one does
    // not start the sound. A null outCommand counts as no command.
    CFileBasedGraphicsRun::Click(inPosition, inClickCount, inWhere, inModifiers, outCommand, outRect);
    if (inClickCount >= 1 && (outCommand == nullptr || outCommand->commandId == 0) && PtInRect(inWhere, &fActiveBounds))
        Play();
}

bool CResourceSoundRun::IsPointInside(Point inWhere, const RunPositionInfo& /*inPosition*/)
{
    // Tests the area of the last visible drawing, not the position passed in, so the parts of the
    // picture trimmed off at both ends count as outside.
    return PtInRect(inWhere, &fActiveBounds);
}

void CResourceSoundRun::Idle(const RunPositionInfo& /*inPosition*/)
{
    // Playing is synchronous here, so no sound is ever left playing on a channel between idle calls.
    if (!fPlaying)
        return;
    PX_REQUIRE_AS(fChannel != nullptr, "fChannel", nullptr);
    Stop();
}

void CResourceSoundRun::SetSel(char inSelected, RunPositionInfo& ioPosition, Boolean inDraw)
{
    CFileBasedGraphicsRun::SetSel(inSelected, ioPosition, inDraw);
    if (inSelected != 1)
        Stop();
}

// Takes over the handle and disposes of it on success and failure alike, so the caller must not
// use it afterwards.
OSStatus CResourceSoundRun::ImportPublicData(Handle inData)
{
    const OSStatus status = ReadFromSndFormat(inData);
    DisposeHandle(inData);
    return status;
}

OSStatus CResourceSoundRun::ExportPublicData(Handle* outData)
{
    // On success the new handle belongs to the caller; on failure it is null.
    return ConvertToSndFormat(outData);
}

void CResourceSoundRun::GetDimensions(SInt16* outHeight, SInt16* outWidth)
{
    *outHeight = kMvCtrlImageHeight;
    *outWidth = kMvCtrlImageWidth;
}

void CResourceSoundRun::DrawInRect(const Rect& inRect)
{
    CDozaziruduDisplay* display = fDozazirudu != nullptr ? fDozazirudu->GetDisplayHandler() : nullptr;
    DwContextRef context = display != nullptr ? fDozazirudu->GetDwContextRef() : nullptr;
    if (context == nullptr)
        return;
    // While imaging nothing is clipped away and the rectangle stays whole: what is left of it decides.
    Rect clip = inRect;
    display->CalcClipRect(&clip);
    if (EmptyRect(&clip))
        return;
    const Rect bounds = DrawingBoundsOf(fDozazirudu);
    // Updated only once the run is known to be visible; the returns above keep the previous area.
    // A rectangle from 100 to 300 gives a play area from 115 to 235.
    fActiveBounds = inRect;
    fActiveBounds.left += kPlayAreaLeftInset;
    fActiveBounds.right -= kPlayAreaRightInset;
    const auto image = Adopted(PlexkitGetFrameworkImage(KYSTR("MvControllerImage"), KYSTR("png")));
    if (image == nullptr)
        return;
    // The context's y axis points up while the rectangle's points down, so the rectangle's bottom
    // edge becomes the origin: a drawing height of 500 and a bottom of 120 give y = 380. The size
    // is the image's own, so it is not stretched to the rectangle.
    const DwRect area { { static_cast<float>(inRect.left),
                            static_cast<float>(bounds.bottom - bounds.top - inRect.bottom) },
        { static_cast<float>(DwImageGetWidth(image)), static_cast<float>(DwImageGetHeight(image)) } };
    DwContextSaveGState(context);
    DwContextDrawImage(context, area, image);
    DwContextRestoreGState(context);
}

OSStatus CResourceSoundRun::Play()
{
    Handle sound = nullptr;
    const OSStatus status = ConvertToSndFormat(&sound);
    if (status != noErr)
        return status;
    // A null channel lets the Sound Manager use one of its own, and false makes the call wait
    // until the sound ends. That is why the handle can be disposed of right after it.
    const OSStatus played = SndPlay(nullptr, sound, false);
    DisposeHandle(sound);
    return played;
}

// Reading a sound file.

OSStatus CResourceSoundRun::GetSoundDataFromFile(const FSSpec* inFile)
{
    FSRef ref;
    PX_PROPAGATE(FSpMakeFSRef(inFile, &ref));
    FSCatalogInfo info {};
    PX_PROPAGATE(FSGetCatalogInfo(&ref, kFSCatInfoFileInfo, &info, nullptr, nullptr, nullptr));
    OSStatus status = noErr;
    // A sound file or a clipping keeps its sound as a 'snd ' resource; any other file is the sound's data itself.
    if (IsSoundResourceFile(info.fileInfo.fileType)) {
        // Opening a resource file makes it the current one, so the former one is remembered and
        // put back once the file is closed.
        const ResFileRefNum saved = CurResFile();
        const ResFileRefNum resources = FSpOpenResFile(inFile, fsRdPerm);
        // Taken at once, because the next Resource Manager call replaces the error.
        status = ResError();
        if (resources != kResFileNotOpened) {
            // Looks in the current file alone and takes its first sound; further sounds in the
            // file are not read.
            Handle sound = Get1IndResource(kSoundDataType, 1);
            status = ResError();
            if (sound != nullptr) {
                status = ReadFromSndFormat(sound);
                // The handle belongs to the open resource file, so it is released rather than
                // disposed of, and before the file is closed.
                ReleaseResource(sound);
            } else if (status == noErr) {
                // A null handle can come without an error when the file has no such resource;
                // without this line that would pass as success.
                status = resNotFound;
            }
            CloseResFile(resources);
            UseResFile(saved);
        }
    } else {
        SInt16 file = 0;
        PX_PROPAGATE(FSpOpenDF(inFile, fsRdPerm, &file));
        status = CopyFileData(file);
        FSClose(file);
    }
    // ReadSndFormat has already done both steps for a resource; a copied data file still needs its
    // bounds updated here.
    if (status == noErr) {
        SetAttributeON(kAttrResourceSound);
        UpdateRunaiBounds();
    }
    return status;
}

OSStatus CResourceSoundRun::CopyFileData(SInt16 inFileRef)
{
    SInt32 size = 0;
    PX_PROPAGATE(GetEOF(inFileRef, &size));
    // An empty file is no error: nothing is created and noErr is answered.
    if (size <= 0)
        return noErr;
    SInt16 error = noErr;
    const Handle data = AllocateTempHandle(size, true, &error);
    if (data == nullptr)
        return error != noErr ? OSStatus { error } : OSStatus { memFullErr };
    // Frees the buffer on each return below, failed ones included.
    const ScopeExit disposing([data] { DisposeHandle(data); });
    // FSRead takes the wanted count and overwrites it, so size stays untouched for the write. The
    // bytes are read before the file is created, so a failed read leaves nothing to delete.
    SInt32 count = size;
    // A failed read is answered as it is: it is no failed creation.
    PX_PROPAGATE(FSRead(inFileRef, &count, *data));
    if (const OSStatus status = CreateFile(nullptr); status != noErr) {
        PX_REPORT("!(err)", "CreateFile", status);
        return status;
    }
    if (const OSStatus status = WriteDataPortion(kAtCurrentMark, *data, size); status != noErr) {
        PX_REPORT("!(err)", "WriteDataPortion", status);
        DeleteFile();
        return status;
    }
    SetAttributeON(kAttrResourceSound);
    fFile->Close();
    return noErr;
}

// From and to the 'snd ' form.

OSStatus CResourceSoundRun::ReadFromSndFormat(Handle inSound)
{
    PX_REQUIRE(inSound != nullptr && *inSound != nullptr, nullptr, OSStatus { nilHandleErr });
    // The caller may have locked the handle already, so its state is saved and put back rather
    // than simply unlocked. The lock keeps the bytes from moving while ReadSndFormat works through
    // a plain pointer.
    const SInt8 state = HGetState(inSound);
    HLock(inSound);
    const OSStatus status = ReadSndFormat(*inSound, GetHandleSize(inSound));
    HSetState(inSound, state);
    return status;
}

bool CResourceSoundRun::IsSoundResource(const void* inBytes, Size inSize)
{
    Sound sound;
    // Uses the same parser as ReadSndFormat but writes nothing, so it can be asked before a sound
    // is taken.
    return inBytes != nullptr && inSize > 0
        && ReadSound(ByteSpan(static_cast<const UInt8*>(inBytes), static_cast<size_t>(inSize)), &sound) == noErr;
}

OSStatus CResourceSoundRun::ReadSndFormat(const void* inSound, Size inSize)
{
    const auto* bytes = static_cast<const UInt8*>(inSound);
    Sound sound;
    // A negative size becomes an empty span; cast directly, it would become an enormous length.
    const OSStatus read = ReadSound(ByteSpan(bytes, static_cast<size_t>(std::max<Size>(inSize, 0))), &sound);
    PX_REQUIRE_AS(read != kNoHeader, "sndHeader", "GetSndHeaderPtr", read);
    PX_REQUIRE_AS(read == noErr, "((CmpSoundHeaderPtr)sndHeader)->compressionID == sixToOne", "BadCompression", read);
    // The write call takes a signed 32-bit count, so a larger size is refused here, before a file
    // is created.
    PX_REQUIRE_AS(sound.dataSize <= static_cast<size_t>(INT32_MAX), "sndHeader", "GetSndHeaderPtr", kNoHeader);
    SInt16 ref = 0;
    PX_TRY_AS(CreateFile(&ref), "!(err)", "CreateFile");
    // From here on a file exists, so each failure goes through this helper, which reports it and
    // deletes the half-written file.
    const auto fail = [this](OSStatus inStatus, const char* inLabel) {
        PX_REPORT("!(err)", inLabel, inStatus);
        DeleteFile();
        return inStatus;
    };
    // Only the extended header is asked for its sample size; the other encodings are written as
    // 8-bit.
    const SInt16 sampleSize = sound.encoding == kExtendedEncoding ? sound.sampleSize : kByteSampleSize;
    // Has to come before the samples: they are written at the current mark, directly after this
    // header.
    if (const OSStatus status = SetupAIFFHeader(ref, sound.channels, sound.sampleRate, sampleSize, sound.compression,
            static_cast<UInt32>(sound.dataSize), 0);
        status != noErr)
        return fail(status, "SetupAIFFHeader");
    const UInt8* samples = bytes + sound.dataOffset;
    // AIFF files hold signed samples, 'snd ' resources unsigned ones when they are of 8 bits, whatever the header.
    const bool flip = sound.compression == kNoneType && sampleSize == kByteSampleSize;
    const OSStatus written = flip ? WriteFlippedSamples(samples, sound.dataSize)
                                  : WriteDataPortion(kAtCurrentMark, samples, static_cast<SInt32>(sound.dataSize));
    if (written != noErr)
        return fail(written, "WriteDataPortion");
    fFile->Close();
    SetAttributeON(kAttrResourceSound);
    // A sound taken in the 'snd ' form reserves its picture's room in the layout, as one read from a file does: else
    // the text after it is set under the picture.
    UpdateRunaiBounds();
    return noErr;
}

OSStatus CResourceSoundRun::WriteFlippedSamples(const UInt8* inSamples, size_t inCount)
{
    // Through a buffer of its own, a multiple of the four bytes that are flipped at once: the samples are the
    // caller's, and may lie in memory that cannot be written.
    constexpr size_t kFlipChunkSize = 4096;
    UInt8 chunk[kFlipChunkSize];
    for (size_t done = 0; done < inCount;) {
        // The last piece takes what is left: 10000 bytes go out as 4096, 4096 and 1808.
        const size_t count = std::min(sizeof chunk, inCount - done);
        std::memcpy(chunk, inSamples + done, count);
        XOrSndCommands(chunk, count);
        PX_PROPAGATE(WriteDataPortion(kAtCurrentMark, chunk, static_cast<SInt32>(count)));
        done += count;
    }
    return noErr;
}

// Reads the first inCount bytes of a chunk, then moves the position past the whole chunk, however
// little of it was read. inCount has to cover the id and size; on failure the position stays.
OSStatus CResourceSoundRun::ReadChunk(SInt32* ioFilePos, void* outChunk, SInt32 inCount)
{
    PX_TRY_AS(ReadDataPortion(*ioFilePos, outChunk, inCount), "err == 0 ", "ReadChunk");
    const UInt32 size = ReadAt32(ByteSpan(static_cast<const UInt8*>(outChunk), static_cast<size_t>(inCount)), 4);
    // Chunks are padded to an even length that their size does not count: at position 12, a size
    // of 7 leads to 12 + 8 + 8 = 28. The sum is made in 64 bits because a size near the 32-bit
    // limit would wrap and send the walk backwards.
    const UInt64 next =
        static_cast<UInt64>(*ioFilePos) + ((static_cast<UInt64>(size) + 1) & ~UInt64 { 1 }) + kChunkHeaderSize;
    PX_REQUIRE_AS(next <= static_cast<UInt64>(INT32_MAX), "err == 0 ", "ReadChunk", OSStatus { eofErr });
    *ioFilePos = static_cast<SInt32>(next);
    return noErr;
}

OSStatus CResourceSoundRun::GetFileForm(OSType* outFormType, SInt32* ioFilePos)
{
    *ioFilePos = 0;
    UInt8 chunk[kContainerChunkSize] {};
    // Leaves the position behind the whole container, which is why it is set back to 12 for a
    // 'FORM'. Without one, the form type is untouched and the position stays after the first
    // chunk.
    PX_PROPAGATE(ReadChunk(ioFilePos, chunk, sizeof chunk));
    const ByteSpan bytes(chunk);
    if (ReadAt32(bytes, 0) == 'FORM') {
        *outFormType = ReadAt32(bytes, kChunkHeaderSize);
        *ioFilePos = kContainerChunkSize;
    }
    return noErr;
}

OSStatus CResourceSoundRun::ReadCommonChunk(ByteSpan inChunk, bool inCompressed, UInt8* outHeader)
{
    // Counted from the start of the chunk, its 8-byte header included.
    constexpr size_t kChannelsOffset = 8, kFramesOffset = 10, kSampleSizeOffset = 14, kRateOffset = 16,
                     kCompressionOffset = 26;
    const ByteSpan rate = inChunk.subspan(kRateOffset, kExtendedSize);
    Put32(outHeader, kHeaderRateOffset, ExtendedToFixed(rate));
    // Extended and compressed headers keep the channel count where a standard header keeps its
    // length; SetUncompressedEncoding sorts this out once the sound's size is known.
    Put32(outHeader, kHeaderLengthOffset, ReadAt16(inChunk, kChannelsOffset));
    Put32(outHeader, kHeaderFramesOffset, ReadAt32(inChunk, kFramesOffset));
    std::ranges::copy(rate, outHeader + kHeaderAIFFRateOffset);
    if (!inCompressed) {
        // Kept where an extended header has it, for a sound that a standard header cannot describe.
        Put16(outHeader, kHeaderExtendedSampleSizeOffset, ReadAt16(inChunk, kSampleSizeOffset));
        return noErr;
    }
    Put16(outHeader, kHeaderSampleSizeOffset, ReadAt16(inChunk, kSampleSizeOffset));
    const OSType type = ReadAt32(inChunk, kCompressionOffset);
    const auto* found = std::ranges::find(kCompressions, type, &CompressionFields::type);
    PX_REQUIRE_AS(
        found != kCompressions.end(), "commonChunk->compressionType == NoneType", "BadCompType", kBadAIFCCompression);
    Put16(outHeader, kHeaderCompressionIDOffset, static_cast<UInt16>(found->id));
    Put16(outHeader, kHeaderPacketSizeOffset, static_cast<UInt16>(found->packetSize));
    Put16(outHeader, kHeaderSynthOffset, static_cast<UInt16>(found->synth));
    return noErr;
}

OSStatus CResourceSoundRun::GetAIFFHeader(UInt8* outHeader, SInt32* outSoundOffset, SInt32* outSoundSize)
{
    OSType form = 0;
    SInt32 position = 0;
    PX_TRY_AS(GetFileForm(&form, &position), "!(err)", "GetFileForm");
    const bool compressed = form == 'AIFC';
    // Fields that are not filled in stay zero. For the samples' pointer that means that they
    // follow the header directly, as ConvertToSndFormat lays them out.
    std::fill_n(outHeader, kCompressedHeaderSize, UInt8 { 0 });
    outHeader[kHeaderBaseFrequencyOffset] = kBaseFrequency;
    *outSoundSize = -1;
    bool common = false;
    SInt32 fileSize = 0;
    PX_PROPAGATE(GetDataSize(&fileSize));
    // The common and sound data chunks may come in either order, with others between them, so the
    // walk ends once both were seen; a size of -1 marks the sound as not yet found.
    while (!common || *outSoundSize < 0) {
        // A file that ends before its common or sound data chunk has no sound.
        PX_REQUIRE_AS(position < fileSize, "!(err)", "ReadChunk", OSStatus { eofErr });
        // Kept because ReadChunk moves position on to the next chunk, while the sound's offset
        // counts from this one.
        const SInt32 start = position;
        UInt8 chunk[kChunkReadSize] {};
        // Near the end of the file fewer than 32 bytes may be left; the rest of the buffer stays
        // zero.
        PX_TRY_AS(ReadChunk(&position, chunk, std::min(kChunkReadSize, fileSize - start)), "!(err)", "ReadChunk");
        const ByteSpan bytes(chunk);
        const OSType id = ReadAt32(bytes, 0);
        if (id == 'COMM') {
            PX_PROPAGATE(ReadCommonChunk(bytes, compressed, outHeader));
            common = true;
        } else if (id == 'SSND') {
            const UInt32 size = ReadAt32(bytes, 4);
            // The chunk's size includes the offset and block size fields, so less than 8 cannot be
            // right. A chunk at 38 with a size of 1008 gives 1000 bytes of sound at 54.
            PX_REQUIRE_AS(size >= kSoundDataStart - kChunkHeaderSize, "!(err)", "ReadChunk", OSStatus { eofErr });
            *outSoundSize = static_cast<SInt32>(size - (kSoundDataStart - kChunkHeaderSize));
            *outSoundOffset = start + kSoundDataStart;
        }
    }
    // The whole sound has to lie in the file. The remaining room is found by subtraction, so that
    // no sum can overflow.
    PX_REQUIRE_AS(*outSoundOffset <= fileSize && *outSoundSize <= fileSize - *outSoundOffset, "!(err)", "ReadChunk",
        OSStatus { eofErr });
    // Set after the walk because the uncompressed form depends on the sound's size, which may be
    // read before or after the common chunk.
    if (compressed)
        outHeader[kHeaderEncodingOffset] = kCompressedEncoding;
    else
        SetUncompressedEncoding(outHeader, static_cast<UInt32>(*outSoundSize));
    return noErr;
}

OSStatus CResourceSoundRun::ConvertToSndFormat(Handle* outSound)
{
    *outSound = nullptr;
    UInt8 header[kCompressedHeaderSize] {};
    SInt32 offset = 0, size = 0;
    PX_TRY_AS(GetAIFFHeader(header, &offset, &size), "!(err)", "GetAIFFHeader");
    // A standard header is the shorter one, so only that much of the buffer is copied and the
    // samples start earlier.
    const size_t headerSize =
        header[kHeaderEncodingOffset] == kStandardEncoding ? kStandardHeaderSize : kCompressedHeaderSize;
    const SInt32 total = static_cast<SInt32>(kSndPrefixSize + headerSize) + size;
    PX_REQUIRE_AS(total > 0, "!(err)", "AllocateTempHandle", OSStatus { memFullErr });
    SInt16 error = noErr;
    Handle sound = AllocateTempHandle(total, true, &error);
    PX_REQUIRE_AS(sound != nullptr, "!(err)", "AllocateTempHandle", OSStatus { memFullErr });
    auto* bytes = reinterpret_cast<UInt8*>(*sound);
    BigEndianWriter prefix;
    // One synthesizer with no options and one command. The command plays a buffer, and its flag
    // says that the last value is an offset from the start of the resource: 20, where the header
    // begins.
    prefix.Write<UInt16>(1).Write<UInt16>(1).Write<UInt16>(kSampledSynth).Write<UInt32>(0).Write<UInt16>(1);
    prefix.Write<UInt16>(kDataOffsetFlag | kBufferCommand).Write<UInt16>(0).Write<UInt32>(kSndPrefixSize);
    std::ranges::copy(prefix.Bytes(), bytes);
    std::memcpy(bytes + kSndPrefixSize, header, headerSize);
    UInt8* samples = bytes + kSndPrefixSize + headerSize;
    // Reads the samples straight into their place in the handle. On failure the handle is disposed
    // of and the caller keeps the null set at the start.
    if (const OSStatus status = ReadDataPortion(offset, samples, size); status != noErr) {
        PX_REPORT("!(err)", "ReadDataPortion", status);
        DisposeHandle(sound);
        return status;
    }
    // The file holds signed bytes and a 'snd ' resource unsigned ones, so the flip made on the way
    // in is undone here.
    if (HoldsByteSamples(header))
        XOrSndCommands(samples, static_cast<size_t>(size));
    // Clears the handle's lock and other state bits, so that the receiver gets an ordinary movable
    // handle.
    HSetState(sound, 0);
    *outSound = sound;
    return noErr;
}
