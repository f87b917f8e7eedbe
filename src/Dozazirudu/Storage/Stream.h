// CStream, the positioned byte stream through which attribute objects, runs, rulers and whole documents are
// written and read, CHandleStream, the stream over bytes in memory, and CBorrowedStream, which reads bytes that its
// maker keeps alive. Values are stored big-endian.
#pragma once

#include "Dozazirudu/Storage/Array.h"

class CStream : public DozaziruduBaseObject {
public:
    virtual ~CStream() = default;
    void IStream() { fPosition = 0; }

    virtual void Free() { }
    virtual OSStatus WriteBytes(const void* inBytes, SInt32 inCount) = 0;
    virtual OSStatus ReadBytes(void* outBuffer, SInt32 inCount, Boolean inAdvance) = 0;
    virtual SInt32 GetPosition() const { return fPosition; }
    /// Unchecked: a caller that moves past the end must not write there.
    virtual void SetPosition(SInt32 inPosition) { fPosition = inPosition; }
    virtual SInt32 GetSize() const = 0;
    /// Adds blank bytes at the end; the position does not move.
    virtual OSStatus Append(SInt32 inCount) = 0;
    /// Makes room for that many bytes more than it holds, so that writing them grows it once; the size stays.
    virtual OSStatus Reserve(SInt32 /*inCount*/) { return noErr; }
    virtual void Empty() { SetPosition(0); }
    /// Gives the address of the bytes at the position, without a copy, and moves past them.
    virtual OSStatus Load(SInt32 inSize, char** outData) = 0;
    virtual void Unload(char* inData) = 0;

    OSStatus WriteChar(char inValue);
    OSStatus WriteShort(SInt16 inValue);
    /// Stores the low 4 bytes.
    OSStatus WriteLong(SInt32 inValue);
    /// Stores the low 4 bytes over those at a position written before, and comes back to where it was.
    OSStatus WriteLongAt(SInt32 inPosition, SInt32 inValue);
    OSStatus ReadChar(char* outValue);
    OSStatus ReadShort(SInt16* outValue);
    OSStatus ReadLong(SInt32* outValue);

    /// The bytes from the position to the end, never negative.
    SInt32 GetRemainingBytes() const;

protected:
    SInt32 fPosition = 0;
};

class CHandleStream : public CStream {
public:
    void IHandleStream();

    void Free() override;
    OSStatus WriteBytes(const void* inBytes, SInt32 inCount) override;
    OSStatus ReadBytes(void* outBuffer, SInt32 inCount, Boolean inAdvance) override;
    SInt32 GetSize() const override;
    OSStatus Append(SInt32 inCount) override;
    OSStatus Reserve(SInt32 inCount) override;
    void Empty() override;
    OSStatus Load(SInt32 inSize, char** outData) override;
    void Unload(char* inData) override;
    /// Locks the bytes until an Unload.
    virtual Handle GetElementHandle();

private:
    CArray fArray;
};

/// Reads bytes that it does not own, without a copy: writing and growing are refused, and the bytes must outlive it.
class CBorrowedStream : public CStream {
public:
    void IBorrowedStream(const UInt8* inBytes, SInt32 inCount);

    OSStatus WriteBytes(const void* inBytes, SInt32 inCount) override;
    OSStatus ReadBytes(void* outBuffer, SInt32 inCount, Boolean inAdvance) override;
    SInt32 GetSize() const override { return fCount; }
    OSStatus Append(SInt32 inCount) override;
    void Empty() override;
    OSStatus Load(SInt32 inSize, char** outData) override;
    void Unload(char* /*inData*/) override { }

private:
    const UInt8* fBytes = nullptr;
    SInt32 fCount = 0;
};
