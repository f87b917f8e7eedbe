// CDozaziruduTempFile, the counted temporary file that keeps an embedded object's data, and CFileStream, the byte
// stream over an open file with one read buffer.
#pragma once

#include "Dozazirudu/Storage/Stream.h"

#include <Platform/Files.h>

#include <memory>
#include <string>
#include <vector>

class CDozaziruduTempFile : public DozaziruduBaseObject {
public:
    void IDozaziruduTempFile();

    void Reference() { ++fCountRefs; }
    /// Drops a reference; the last deletes the file and the object.
    void Free();
    /// The live object that holds the file named by `inSpec`, or null: a run given that file shares it.
    static CDozaziruduTempFile* HolderOf(const FSSpec& inSpec);
    /// Whether this object's file is the one `inSpec` names.
    bool Names(const FSSpec& inSpec) const;
    /// Makes a new, empty file under a fresh name; opens it when a reference is wanted.
    OSErr Create(SInt16* outFileRef);
    OSErr Open();
    void Close();
    OSErr Delete();
    /// A negative offset goes on from the file's mark.
    OSErr Read(SInt32 inOffset, void* outBuffer, SInt32 inCount);
    OSErr Write(SInt32 inOffset, const void* inBuffer, SInt32 inCount);
    OSErr GetSize(SInt32* outSize);
    void GetSpec(FSSpec* outSpec) const { *outSpec = fFileSpec; }
    /// Adopts a file, which goes with this object; the file that it holds already stays.
    void SetSpec(const FSSpec& inSpec);
    OSErr GetRef(SInt16* outRef);
    bool HasFile() const { return fFileSpec.name[0] != 0; }
    SInt16 GetCountReferences() const { return fCountRefs; }

    /// The number of the last name given; the first name of a process takes 1.
    static UInt16 fLastFileNumber;
    static OSErr CalcSpec(SInt16 inVolume, FSSpec* outSpec);

private:
    ~CDozaziruduTempFile() = default;
    static OSErr CalcSpecName(FSSpec* ioSpec);

    void Link();
    void Unlink();

    /// Notes where the file of the specification is, so that deleting it needs no memory; false, with none noted,
    /// when memory is too short to work it out now.
    bool KeepPathOf(const FSSpec& inSpec);

    FSSpec fFileSpec {};
    /// Where the file is, or empty when that is not known.
    std::string fPath;
    SInt16 fFileRef = 0;
    SInt16 fCountRefs = 0;
    /// The live objects, which HolderOf searches.
    CDozaziruduTempFile* fNextLive = nullptr;
    CDozaziruduTempFile* fPreviousLive = nullptr;
    bool fLinked = false;
    static CDozaziruduTempFile* sFirstLive;
};

/// The read buffer of a file stream; larger reads go straight to the file.
constexpr SInt32 kFileStreamBufferSize = 16384;
/// The end of a file stream that follows the file's end.
constexpr UInt32 kStreamToFileEnd = 0x7FFFFFFF;

/// One synchronous read or write of a file stream: the file, the bytes, how many (then how many moved) and where,
/// counted from the start of the file.
struct TFileIOBlock {
    SInt16 refNum;
    void* buffer;
    SInt32 count;
    SInt32 position;
};

class CFileStream : public CStream {
public:
    void IFileStream(SInt16 inFileRefNum, SInt32 inStreamFileOffset, Boolean inCloseOnFree, UInt32 inBytesToRead);

    void Free() override;
    OSStatus WriteBytes(const void* inBytes, SInt32 inCount) override;
    OSStatus ReadBytes(void* outBuffer, SInt32 inCount, Boolean inAdvance) override;
    SInt32 GetSize() const override;
    OSStatus Append(SInt32 inCount) override;
    void Empty() override;
    OSStatus Load(SInt32 inSize, char** outData) override;
    void Unload(char* inData) override;

    void SetStreamOffset(SInt32 inOffset) { fStreamOffset = inOffset; }
    Boolean GetCloseOnFreeBoolean() const { return fCloseOnFree; }
    void SetCloseOnFreeBoolean(Boolean inClose) { fCloseOnFree = inClose; }
    SInt16 GetFileRefNum() const { return fFileRefNum; }

private:
    /// A block for the bytes at the stream's position.
    void FillIOBlockRec(TFileIOBlock* outBlock, void* inBytes, SInt32 inCount) const;
    static OSErr Transfer(TFileIOBlock& ioBlock, bool inWrite);
    OSStatus FillBuffer();

    SInt16 fFileRefNum = 0;
    SInt32 fStreamOffset = 0;
    Boolean fCloseOnFree = false;
    UInt32 fStreamLength = kStreamToFileEnd;
    SInt32 fLength = 0;
    std::unique_ptr<char[]> fBufferHead;
    SInt32 fBufferPosition = 0;
    SInt32 fBufferFilled = 0;
    std::vector<Handle> fLoaded;
};
