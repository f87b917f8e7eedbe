// The stream's typed values, big-endian and unpadded, and the stream over a byte array in memory.

#include "Dozazirudu/Storage/Stream.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr SInt16 kHandleStreamGrowth = 30;

// Fills the buffer from its last byte back to its first, so the order in the stream is the same on
// a host of either byte order. Working on the unsigned type makes the shift bring in zeros: an
// SInt16 of -2 is 0xFFFE and is stored as FF, FE.
template<typename T>
OSStatus WriteBigEndian(CStream& ioStream, T inValue)
{
    UInt8 bytes[sizeof(T)];
    auto bits = static_cast<std::make_unsigned_t<T>>(inValue);
    for (size_t index = sizeof(T); index-- > 0; bits = static_cast<decltype(bits)>(bits >> 8))
        bytes[index] = static_cast<UInt8>(bits & 0xFF);
    return ioStream.WriteBytes(bytes, sizeof(T));
}

// Rebuilds the value highest byte first, the mirror of WriteBigEndian: 01, 2C gives 0x012C, which
// is 300. When the read fails, the target keeps its old value.
template<typename T>
OSStatus ReadBigEndian(CStream& ioStream, T* outValue)
{
    UInt8 bytes[sizeof(T)];
    const OSStatus status = ioStream.ReadBytes(bytes, sizeof(T), true);
    if (status != noErr)
        return status;
    std::make_unsigned_t<T> bits = 0;
    for (const UInt8 byte : bytes)
        bits = static_cast<decltype(bits)>(bits << 8 | byte);
    *outValue = static_cast<T>(bits);
    return noErr;
}

}

OSStatus CStream::WriteChar(char inValue)
{
    return WriteBytes(&inValue, 1);
}

OSStatus CStream::WriteShort(SInt16 inValue)
{
    return WriteBigEndian(*this, inValue);
}

OSStatus CStream::WriteLong(SInt32 inValue)
{
    return WriteBigEndian(*this, inValue);
}

// Serves for a value known only after what follows it has been written, such as a length ahead of
// its data. The old position is put back even when the write fails.
OSStatus CStream::WriteLongAt(SInt32 inPosition, SInt32 inValue)
{
    const SInt32 position = GetPosition();
    SetPosition(inPosition);
    const OSStatus status = WriteLong(inValue);
    SetPosition(position);
    return status;
}

OSStatus CStream::ReadChar(char* outValue)
{
    return ReadBytes(outValue, 1, true);
}

OSStatus CStream::ReadShort(SInt16* outValue)
{
    return ReadBigEndian(*this, outValue);
}

OSStatus CStream::ReadLong(SInt32* outValue)
{
    return ReadBigEndian(*this, outValue);
}

// SetPosition accepts a position past the end, so the difference can be negative and is held to 0.
SInt32 CStream::GetRemainingBytes() const
{
    return std::max<SInt32>(0, GetSize() - GetPosition());
}

void CHandleStream::IHandleStream()
{
    IStream();
    fArray.IArray(1, kHandleStreamGrowth);
}

void CHandleStream::Free()
{
    fArray.Free();
    CStream::Free();
}

OSStatus CHandleStream::WriteBytes(const void* inBytes, SInt32 inCount)
{
    // A position equal to the size is allowed and appends; one beyond it would leave a gap of
    // bytes that nobody wrote.
    if (inCount < 0 || fPosition < 0 || fPosition > GetSize())
        return paramErr;
    // Bytes up to the old end are replaced and the rest extend the array: with size 10, position 8
    // and count 5, 2 bytes are overwritten, and size and position both end at 13.
    const SInt32 overwritten = std::min(inCount, GetSize() - fPosition);
    if (fArray.ReplaceElements(overwritten, inCount, fPosition, inBytes) != noErr)
        return memFullErr;
    fPosition += inCount;
    return noErr;
}

OSStatus CHandleStream::ReadBytes(void* outBuffer, SInt32 inCount, Boolean inAdvance)
{
    // The sum is made in 64 bits, so a large count cannot wrap round and pass the test. A read
    // that does not fit is refused whole, with no partial copy and no move.
    if (inCount < 0 || fPosition < 0 || static_cast<SInt64>(fPosition) + inCount > GetSize())
        return paramErr;
    fArray.GetElementsVal(fPosition, outBuffer, inCount);
    if (inAdvance)
        fPosition += inCount;
    return noErr;
}

SInt32 CHandleStream::GetSize() const
{
    return fArray.CountElements();
}

OSStatus CHandleStream::Append(SInt32 inCount)
{
    if (inCount < 0)
        return paramErr;
    return fArray.SetElementsCount(GetSize() + inCount) == noErr ? noErr : memFullErr;
}

OSStatus CHandleStream::Reserve(SInt32 inCount)
{
    if (inCount < 0)
        return paramErr;
    return fArray.Reserve(inCount) == noErr ? noErr : memFullErr;
}

void CHandleStream::Empty()
{
    fArray.SetElementsCount(0);
    // The position goes back too, since one left past the new end would make the next WriteBytes
    // fail.
    SetPosition(0);
}

OSStatus CHandleStream::Load(SInt32 inSize, char** outData)
{
    // The lock comes before the address is taken, because an unlocked block may move; Unload ends
    // it, and the address must not be used after that.
    fArray.LockArray(true);
    *outData = static_cast<char*>(fArray.GetElementPtr(fPosition));
    fPosition += inSize;
    return noErr;
}

void CHandleStream::Unload(char* /*inData*/)
{
    fArray.UnlockArray();
}

Handle CHandleStream::GetElementHandle()
{
    fArray.LockArray(true);
    return fArray.GetElementHandle();
}

void CBorrowedStream::IBorrowedStream(const UInt8* inBytes, SInt32 inCount)
{
    IStream();
    fBytes = inBytes;
    fCount = inBytes != nullptr ? std::max<SInt32>(0, inCount) : 0;
}

OSStatus CBorrowedStream::WriteBytes(const void* /*inBytes*/, SInt32 /*inCount*/)
{
    return paramErr;
}

OSStatus CBorrowedStream::ReadBytes(void* outBuffer, SInt32 inCount, Boolean inAdvance)
{
    if (inCount < 0 || fPosition < 0 || static_cast<SInt64>(fPosition) + inCount > fCount)
        return paramErr;
    // An empty stream may have a null address, which memcpy must not be given even for 0 bytes.
    if (inCount > 0)
        std::memcpy(outBuffer, fBytes + fPosition, static_cast<size_t>(inCount));
    if (inAdvance)
        fPosition += inCount;
    return noErr;
}

OSStatus CBorrowedStream::Append(SInt32 /*inCount*/)
{
    return paramErr;
}

void CBorrowedStream::Empty()
{
    fBytes = nullptr;
    fCount = 0;
    SetPosition(0);
}

OSStatus CBorrowedStream::Load(SInt32 inSize, char** outData)
{
    if (inSize < 0 || fPosition < 0 || static_cast<SInt64>(fPosition) + inSize > fCount)
        return paramErr;
    // The bytes are only read through the address given.
    *outData = const_cast<char*>(reinterpret_cast<const char*>(fBytes + fPosition));
    fPosition += inSize;
    return noErr;
}
