// Temporary files for embedded data, and the buffered file stream.

#include "Dozazirudu/Media/TempFile.h"

#include "Dozazirudu/Common/DozaziruduCommon.h"
#include "Support/Report.h"

#include <Platform/Memory.h>
#include <Platform/Scripts.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

namespace {

constexpr OSType kTempFileCreator = 'Wupo';
constexpr OSType kTempFileType = 'none';
constexpr char kTempFileStem[] = "Dozazirudu_Temp";
/// Numbers whose bits hold all of these are skipped, and so are those whose high byte holds all of the next.
constexpr UInt16 kSkippedLowBits = 0x3A;
constexpr UInt16 kSkippedHighBits = 0x3A00;
constexpr UInt16 kReplacementHighBits = 0x3B00;
/// Every number is tried at most once before a creation gives up.
constexpr SInt32 kMaxNameAttempts = 0x10000;

UInt16 NextFileNumber()
{
    UInt16 number = ++CDozaziruduTempFile::fLastFileNumber;
    if ((number & kSkippedLowBits) == kSkippedLowBits)
        number = ++CDozaziruduTempFile::fLastFileNumber;
    if ((number & kSkippedHighBits) == kSkippedHighBits) {
        number = static_cast<UInt16>((number & kSkippedLowBits) | kReplacementHighBits);
        CDozaziruduTempFile::fLastFileNumber = number;
    }
    return number;
}

/// The stem and the number in four hexadecimal digits, high first, so that no byte of the name is a separator or
/// a NUL.
void SetTempName(UInt16 inNumber, FSSpec* ioSpec)
{
    char name[sizeof kTempFileStem + 4];
    std::snprintf(name, sizeof name, "%s%04X", kTempFileStem, static_cast<unsigned>(inNumber));
    const size_t length = std::strlen(name);
    ioSpec->name[0] = static_cast<UInt8>(length);
    std::memcpy(ioSpec->name + 1, name, length);
}

}

UInt16 CDozaziruduTempFile::fLastFileNumber = 0;
CDozaziruduTempFile* CDozaziruduTempFile::sFirstLive = nullptr;

void CDozaziruduTempFile::IDozaziruduTempFile()
{
    fFileSpec = {};
    fFileRef = 0;
    fCountRefs = 1;
    Link();
}

void CDozaziruduTempFile::Free()
{
    if (--fCountRefs > 0)
        return;
    Unlink();
    Delete();
    delete this;
}

void CDozaziruduTempFile::Link()
{
    if (fLinked)
        return;
    fPreviousLive = nullptr;
    fNextLive = sFirstLive;
    if (sFirstLive != nullptr)
        sFirstLive->fPreviousLive = this;
    sFirstLive = this;
    fLinked = true;
}

void CDozaziruduTempFile::Unlink()
{
    if (!fLinked)
        return;
    if (fPreviousLive != nullptr)
        fPreviousLive->fNextLive = fNextLive;
    else
        sFirstLive = fNextLive;
    if (fNextLive != nullptr)
        fNextLive->fPreviousLive = fPreviousLive;
    fNextLive = fPreviousLive = nullptr;
    fLinked = false;
}

CDozaziruduTempFile* CDozaziruduTempFile::HolderOf(const FSSpec& inSpec)
{
    for (CDozaziruduTempFile* file = sFirstLive; file != nullptr; file = file->fNextLive) {
        if (file->Names(inSpec))
            return file;
    }
    return nullptr;
}

bool CDozaziruduTempFile::Names(const FSSpec& inSpec) const
{
    const size_t nameBytes = std::min<size_t>(fFileSpec.name[0], sizeof fFileSpec.name - 1) + 1;
    return HasFile() && inSpec.vRefNum == fFileSpec.vRefNum && inSpec.parID == fFileSpec.parID
        && std::memcmp(inSpec.name, fFileSpec.name, nameBytes) == 0;
}

OSErr CDozaziruduTempFile::CalcSpec(SInt16 inVolume, FSSpec* outSpec)
{
    SInt16 volume = 0;
    SInt32 folder = 0;
    OSErr err = FindFolder(inVolume, kTemporaryFolderType, kCreateFolder, &volume, &folder);
    if (err == noErr) {
        outSpec->vRefNum = volume;
        outSpec->parID = folder;
        err = CalcSpecName(outSpec);
    }
    PX_CHECK_AS(err == noErr, "!(err)");
    return err;
}

OSErr CDozaziruduTempFile::CalcSpecName(FSSpec* ioSpec)
{
    for (SInt32 attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        SetTempName(NextFileNumber(), ioSpec);
        FSSpec existing {};
        const OSErr err = FSMakeFSSpec(ioSpec->vRefNum, ioSpec->parID, ioSpec->name, &existing);
        if (err == fnfErr)
            return noErr;
        if (err != noErr)
            return err;
    }
    return dupFNErr;
}

OSErr CDozaziruduTempFile::Create(SInt16* outFileRef)
{
    Delete();
    FSSpec spec {};
    OSErr err = dupFNErr;
    // The name is made anew when another process took it between the test and the creation.
    for (SInt32 attempt = 0; err == dupFNErr && attempt < kMaxNameAttempts; ++attempt) {
        err = CalcSpec(kOnSystemDisk, &spec);
        // Where the file goes is worked out before it is made, so that no file is made that could not be deleted.
        if (err == noErr && !KeepPathOf(spec))
            err = memFullErr;
        if (err == noErr)
            err = FSpCreatePrivate(&spec, kTempFileCreator, kTempFileType, smSystemScript);
    }
    if (err != noErr)
        fPath.clear();
    if (err == noErr) {
        fFileSpec = spec;
        if (outFileRef != nullptr)
            err = GetRef(outFileRef);
    }
    PX_CHECK_AS(err == noErr, "!(err)");
    return err;
}

OSErr CDozaziruduTempFile::Open()
{
    if (fFileRef != 0)
        return noErr;
    SInt16 ref = 0;
    const OSErr err = FSpOpenDF(&fFileSpec, fsRdWrPerm, &ref);
    if (err == noErr)
        fFileRef = ref;
    return err;
}

void CDozaziruduTempFile::Close()
{
    if (fFileRef == 0)
        return;
    FSClose(fFileRef);
    fFileRef = 0;
}

OSErr CDozaziruduTempFile::Delete()
{
    if (!HasFile())
        return noErr;
    Close();
    // Removing it by the path kept needs no memory, which may have run out by now; a file that has moved since is
    // found by its specification.
    const OSErr err = !fPath.empty() && std::remove(fPath.c_str()) == 0 ? OSErr { noErr } : FSpDelete(&fFileSpec);
    fFileSpec.name[0] = 0;
    fPath.clear();
    return err;
}

OSErr CDozaziruduTempFile::GetRef(SInt16* outRef)
{
    const OSErr err = Open();
    *outRef = fFileRef;
    return err;
}

OSErr CDozaziruduTempFile::Read(SInt32 inOffset, void* outBuffer, SInt32 inCount)
{
    SInt16 ref = 0;
    PX_PROPAGATE(GetRef(&ref));
    if (inOffset >= 0)
        PX_PROPAGATE(SetFPos(ref, fsFromStart, inOffset));
    SInt32 count = inCount;
    return FSRead(ref, &count, outBuffer);
}

OSErr CDozaziruduTempFile::Write(SInt32 inOffset, const void* inBuffer, SInt32 inCount)
{
    SInt16 ref = 0;
    PX_PROPAGATE(GetRef(&ref));
    if (inOffset >= 0)
        PX_PROPAGATE(SetFPos(ref, fsFromStart, inOffset));
    SInt32 count = inCount;
    return FSWrite(ref, &count, inBuffer);
}

OSErr CDozaziruduTempFile::GetSize(SInt32* outSize)
{
    SInt16 ref = 0;
    PX_PROPAGATE(GetRef(&ref));
    return GetEOF(ref, outSize);
}

void CDozaziruduTempFile::SetSpec(const FSSpec& inSpec)
{
    // Adopting the file it holds must not delete it.
    if (Names(inSpec))
        return;
    Delete();
    fFileSpec = inSpec;
    KeepPathOf(inSpec);
}

bool CDozaziruduTempFile::KeepPathOf(const FSSpec& inSpec)
try {
    fPath.clear();
    const std::string_view name(reinterpret_cast<const char*>(inSpec.name + 1), inSpec.name[0]);
    // A name too long for a specification stands for the file in another form, which only the file system reads.
    if (name.empty() || name.find('/') != name.npos)
        return true;
    static constexpr UInt8 kNoName[] = { 0 };
    FSSpec folder {};
    FSRef ref;
    UInt8 path[PATH_MAX] = {};
    if (FSMakeFSSpec(inSpec.vRefNum, inSpec.parID, kNoName, &folder) != noErr || FSpMakeFSRef(&folder, &ref) != noErr
        || FSRefMakePath(&ref, path, sizeof path) != noErr)
        return false;
    fPath.append(reinterpret_cast<const char*>(path)).append("/").append(name);
    return true;
} catch (const std::bad_alloc&) {
    NoteMemoryShortage();
    fPath.clear();
    return false;
}

// The file stream.

void CFileStream::IFileStream(
    SInt16 inFileRefNum, SInt32 inStreamFileOffset, Boolean inCloseOnFree, UInt32 inBytesToRead)
{
    IStream();
    if (SInt32 mark = 0; GetFPos(inFileRefNum, &mark) == noErr)
        SetPosition(mark);
    fFileRefNum = inFileRefNum;
    fStreamOffset = inStreamFileOffset;
    fCloseOnFree = inCloseOnFree;
    fStreamLength = inBytesToRead;
    fBufferHead.reset();
    if (GetEOF(inFileRefNum, &fLength) != noErr)
        fLength = 0;
}

void CFileStream::Free()
{
    CStream::Free();
    if (fCloseOnFree && fFileRefNum != 0)
        FSClose(fFileRefNum);
    fFileRefNum = 0;
    fBufferHead.reset();
    for (Handle block : fLoaded)
        DisposeHandle(block);
    fLoaded.clear();
}

void CFileStream::FillIOBlockRec(TFileIOBlock* outBlock, void* inBytes, SInt32 inCount) const
{
    *outBlock = { fFileRefNum, inBytes, inCount, fStreamOffset + GetPosition() };
}

OSErr CFileStream::Transfer(TFileIOBlock& ioBlock, bool inWrite)
{
    PX_PROPAGATE(SetFPos(ioBlock.refNum, fsFromStart, ioBlock.position));
    return inWrite ? FSWrite(ioBlock.refNum, &ioBlock.count, ioBlock.buffer)
                   : FSRead(ioBlock.refNum, &ioBlock.count, ioBlock.buffer);
}

OSStatus CFileStream::WriteBytes(const void* inBytes, SInt32 inCount)
{
    TFileIOBlock block {};
    FillIOBlockRec(&block, const_cast<void*>(inBytes), inCount);
    const OSErr err = Transfer(block, true);
    if (err == noErr) {
        SetPosition(GetPosition() + inCount);
        fLength = std::max(fLength, fStreamOffset + GetPosition());
    }
    fBufferHead.reset();
    return err;
}

OSStatus CFileStream::FillBuffer()
{
    if (fBufferHead == nullptr) {
        fBufferHead.reset(new (std::nothrow) char[kFileStreamBufferSize]);
        if (fBufferHead == nullptr)
            return memFullErr;
    }
    TFileIOBlock block {};
    FillIOBlockRec(&block, fBufferHead.get(), kFileStreamBufferSize);
    OSErr err = Transfer(block, false);
    const SInt32 count = block.count;
    // The file's tail may be shorter than the buffer.
    if (err == eofErr && count > 0)
        err = noErr;
    if (err != noErr) {
        fBufferHead.reset();
        return err;
    }
    fBufferPosition = GetPosition();
    fBufferFilled = count;
    return noErr;
}

OSStatus CFileStream::ReadBytes(void* outBuffer, SInt32 inCount, Boolean inAdvance)
{
    if (inCount < 0)
        return paramErr;
    const SInt32 position = GetPosition();
    if (inCount > kFileStreamBufferSize) {
        TFileIOBlock block {};
        FillIOBlockRec(&block, outBuffer, inCount);
        PX_TRY_AS(Transfer(block, false), "err == noErr", "ReadBytes_Exit");
    } else {
        // The position counts from the stream's start, which may lie inside the file, while fLength is the file's:
        // the request is measured against the bytes after the stream's start, and then against those the buffer
        // really received, so that a stream inside a file never copies bytes that were not read into the buffer.
        const SInt32 length = fLength - fStreamOffset;
        PX_REQUIRE_AS(position < length && inCount <= length - position,
            "fPosition < fLength && (fPosition + bytesCount <= fLength)", "ReadBytes_Exit", OSStatus { eofErr });
        if (fBufferHead == nullptr || position < fBufferPosition
            || position + inCount > fBufferPosition + fBufferFilled)
            PX_TRY_AS(FillBuffer(), "err == noErr", "ReadBytes_Exit");
        if (position + inCount > fBufferPosition + fBufferFilled)
            return eofErr;
        std::memcpy(outBuffer, fBufferHead.get() + (position - fBufferPosition), static_cast<size_t>(inCount));
    }
    if (inAdvance)
        SetPosition(position + inCount);
    return noErr;
}

SInt32 CFileStream::GetSize() const
{
    SInt32 end = 0;
    if (GetEOF(fFileRefNum, &end) != noErr)
        return 0;
    // The length asked for is the most that the stream holds: a file that ends before it ends the stream.
    if (fStreamLength != kStreamToFileEnd)
        end = static_cast<SInt32>(std::min<UInt32>(fStreamLength, static_cast<UInt32>(end)));
    return end - fStreamOffset;
}

OSStatus CFileStream::Append(SInt32 inCount)
{
    SInt32 end = 0;
    PX_PROPAGATE(GetEOF(fFileRefNum, &end));
    PX_PROPAGATE(SetEOF(fFileRefNum, end + inCount));
    fLength = end + inCount;
    return noErr;
}

void CFileStream::Empty()
{
    SetEOF(fFileRefNum, fStreamOffset);
    fLength = fStreamOffset;
    CStream::Empty();
    fBufferHead.reset();
}

OSStatus CFileStream::Load(SInt32 inSize, char** outData)
{
    *outData = nullptr;
    // The note of the block is made room for first: a block read with nowhere to note it would be lost.
    try {
        if (fLoaded.size() == fLoaded.capacity())
            fLoaded.reserve(std::max<size_t>(2 * fLoaded.capacity(), 1));
    } catch (const std::bad_alloc&) {
        NoteMemoryShortage();
        return memFullErr;
    }
    SInt16 err = noErr;
    Handle block = AllocateTempHandle(inSize, true, &err);
    if (block == nullptr)
        return err != noErr ? OSStatus { err } : OSStatus { memFullErr };
    if (const OSStatus status = ReadBytes(*block, inSize, true); status != noErr) {
        DisposeHandle(block);
        return status;
    }
    fLoaded.push_back(block);
    *outData = *block;
    return noErr;
}

void CFileStream::Unload(char* inData)
{
    const auto found = std::ranges::find_if(fLoaded, [inData](Handle inBlock) { return *inBlock == inData; });
    if (inData == nullptr || found == fLoaded.end())
        return;
    DisposeHandle(*found);
    fLoaded.erase(found);
}
