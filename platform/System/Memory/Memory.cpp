// Pointers and handles, on the C heap.

#include <Platform/Memory.h>

#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "System/Bytes.h"
#include "System/Memory/HandleRecord.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace {

thread_local OSErr sLastError = noErr;
thread_local bool sAllGrowthRefused = false;
thread_local UInt32 sShortages = 0;

// Addresses are kept inverted, so that a leak detector does not take these tables for owners.
struct LiveBlocks {
    std::mutex lock;
    std::unordered_set<uintptr_t> handles;
    std::unordered_map<uintptr_t, Size> pointers;
};

LiveBlocks& Live()
{
    static Immortal<LiveBlocks> sLive;
    return *sLive;
}

uintptr_t KeyOf(const void* inAddress)
{
    return ~reinterpret_cast<uintptr_t>(inAddress);
}

OSErr Report(OSErr inStatus)
{
    return sLastError = inStatus;
}

HandleRecord* CheckedRecord(Handle inHandle)
{
    HandleRecord* record = FindHandleRecord(inHandle);
    Report(record != nullptr ? noErr : inHandle == nullptr ? nilHandleErr : memWZErr);
    return record;
}

HandleRecord* RecordWithBlock(Handle inHandle)
{
    HandleRecord* record = CheckedRecord(inHandle);
    if (record == nullptr || record->block != nullptr)
        return record;
    Report(nilHandleErr);
    return nullptr;
}

OSErr Resize(HandleRecord& ioRecord, SInt64 inSize)
{
    if (inSize < 0 || inSize > INT32_MAX || ((ioRecord.growthRefused || sAllGrowthRefused) && inSize > ioRecord.size))
        return Report(memFullErr);
    const bool fits = ioRecord.block != nullptr && inSize <= ioRecord.capacity;
    const bool isPinned = ioRecord.block != nullptr && (ioRecord.state & kHandleLockedMask) != 0;
    if (!fits && isPinned)
        return Report(memFullErr);

    if (!fits || (!isPinned && inSize < ioRecord.capacity / 4)) {
        // Growing by half keeps a run of appends linear.
        const SInt64 ample = fits ? inSize : std::min<SInt64>(SInt64(ioRecord.capacity) * 3 / 2, INT32_MAX);
        const SInt64 capacity = std::max({ inSize, ample, SInt64(1) });
        // A block that only gives back room keeps it when the room cannot be given back: shrinking never fails.
        if (const auto block = static_cast<Ptr>(realloc(ioRecord.block, capacity)); block != nullptr) {
            ioRecord.block = block;
            ioRecord.capacity = capacity;
        } else if (!fits) {
            return Report(memFullErr);
        }
    }
    if (inSize > ioRecord.size)
        memset(ioRecord.block + ioRecord.size, 0, inSize - ioRecord.size);
    ioRecord.size = inSize;
    return Report(noErr);
}

void ChangeState(Handle inHandle, UInt8 inMask, UInt8 inBits)
{
    if (HandleRecord* record = CheckedRecord(inHandle))
        record->state = (record->state & ~inMask) | (inBits & inMask);
}

/// Replaces all from an offset on. The bytes may lie in the block itself.
OSErr ReplaceTail(HandleRecord& ioRecord, Size inOffset, const void* inBytes, Size inSize)
{
    if (inSize < 0)
        return Report(memFullErr);
    const ByteVector bytes = ToVector(BytesOf(inBytes, inSize));
    if (Resize(ioRecord, SInt64(inOffset) + inSize) == noErr)
        CopyWhatFits(bytes, ioRecord.block + inOffset, inSize);
    return sLastError;
}

}

HandleRecord* FindHandleRecord(Handle inHandle)
{
    const std::lock_guard guard(Live().lock);
    return Live().handles.contains(KeyOf(inHandle)) ? reinterpret_cast<HandleRecord*>(inHandle) : nullptr;
}

OSErr MemError()
{
    return sLastError;
}

UInt32 CountMemoryShortages()
{
    return sShortages;
}

void NoteMemoryShortage()
{
    ++sShortages;
}

Ptr NewPtr(Size inSize)
try {
    // Held until the list of live pointers knows it, so that a list that cannot grow lets the block go too.
    std::unique_ptr<char, decltype(&std::free)> block(
        inSize >= 0 ? static_cast<Ptr>(calloc(std::max(inSize, 1), 1)) : nullptr, &std::free);
    if (Report(block != nullptr ? noErr : memFullErr) == noErr) {
        const std::lock_guard guard(Live().lock);
        Live().pointers[KeyOf(block.get())] = inSize;
    }
    return block.release();
}
PX_CATCH(nullptr)

Ptr NewPtrClear(Size inSize)
try {
    return NewPtr(inSize);
}
PX_CATCH(nullptr)

void DisposePtr(Ptr inPointer)
try {
    const std::lock_guard guard(Live().lock);
    if (Report(inPointer == nullptr || Live().pointers.erase(KeyOf(inPointer)) != 0 ? OSErr(noErr) : OSErr(memWZErr))
        == noErr)
        free(inPointer);
}
PX_CATCH()

Handle NewEmptyHandle()
try {
    // Reported first, so that a record or a list entry that cannot be made leaves the failure to MemError.
    Report(memFullErr);
    auto record = std::make_unique<HandleRecord>();
    const Handle handle = &record->block;
    const std::lock_guard guard(Live().lock);
    Live().handles.insert(KeyOf(handle));
    record.release();
    Report(noErr);
    return handle;
}
PX_CATCH(nullptr)

Handle NewHandle(Size inSize)
try {
    const Handle handle = NewEmptyHandle();
    if (handle == nullptr)
        return nullptr;
    if (Resize(*FindHandleRecord(handle), inSize) == noErr)
        return handle;
    DisposeHandle(handle);
    Report(memFullErr);
    return nullptr;
}
PX_CATCH(nullptr)

Handle NewHandleClear(Size inSize)
try {
    return NewHandle(inSize);
}
PX_CATCH(nullptr)

void DisposeHandle(Handle inHandle)
try {
    Report(noErr);
    HandleRecord* record = inHandle != nullptr ? CheckedRecord(inHandle) : nullptr;
    if (record == nullptr)
        return;
    StoreIfWanted(record->resourceSlot, nullptr);
    const std::lock_guard guard(Live().lock);
    Live().handles.erase(KeyOf(inHandle));
    free(record->block);
    delete record;
}
PX_CATCH()

Boolean IsHandleValid(Handle inHandle)
try {
    return FindHandleRecord(inHandle) != nullptr;
}
PX_CATCH(false)

Size GetHandleSize(Handle inHandle)
try {
    const HandleRecord* record = RecordWithBlock(inHandle);
    return record != nullptr ? record->size : 0;
}
PX_CATCH(Size {})

void _RefuseHandleGrowth(Handle inHandle, Boolean inRefuse)
try {
    if (HandleRecord* record = CheckedRecord(inHandle))
        record->growthRefused = inRefuse;
}
PX_CATCH()

void _RefuseAllHandleGrowth(Boolean inRefuse)
{
    sAllGrowthRefused = inRefuse;
}

void SetHandleSize(Handle inHandle, Size inSize)
try {
    if (HandleRecord* record = RecordWithBlock(inHandle))
        Resize(*record, inSize);
}
PX_CATCH()

OSErr ResizeHandle(Handle inHandle, Size inSize)
try {
    SetHandleSize(inHandle, inSize);
    const OSErr error = MemError();
    if (error != noErr)
        return error;
    return GetHandleSize(inHandle) == inSize ? OSErr { noErr } : Report(memFullErr);
}
PX_CATCH(OSErr { memFullErr })

void HLock(Handle inHandle)
try {
    ChangeState(inHandle, kHandleLockedMask, kHandleLockedMask);
}
PX_CATCH()

void HPurge(Handle inHandle)
try {
    ChangeState(inHandle, kHandlePurgeableMask, kHandlePurgeableMask);
}
PX_CATCH()

void MoveHHi(Handle inHandle)
try {
    if (const HandleRecord* record = RecordWithBlock(inHandle);
        record != nullptr && (record->state & kHandleLockedMask) != 0)
        Report(memLockedErr);
}
PX_CATCH()

SInt8 HGetState(Handle inHandle)
try {
    const HandleRecord* record = CheckedRecord(inHandle);
    if (record == nullptr)
        return 0;
    return static_cast<SInt8>(record->state | (record->resourceSlot != nullptr ? kHandleIsResourceMask : 0));
}
PX_CATCH(SInt8 {})

void HSetState(Handle inHandle, SInt8 inState)
try {
    ChangeState(inHandle, kHandleLockedMask | kHandlePurgeableMask, inState);
}
PX_CATCH()

OSErr HandToHand(Handle* ioHandle)
try {
    const HandleRecord* source = RecordWithBlock(ioHandle != nullptr ? *ioHandle : nullptr);
    return source != nullptr ? PtrToHand(source->block, ioHandle, source->size) : sLastError;
}
PX_CATCH(memFullErr)

OSErr PtrToHand(const void* inBytes, Handle* outHandle, Size inSize)
try {
    if (outHandle == nullptr)
        return Report(paramErr);
    *outHandle = NewHandle(inSize);
    if (*outHandle != nullptr)
        CopyWhatFits(BytesOf(inBytes, inSize), **outHandle, inSize);
    return sLastError;
}
PX_CATCH(memFullErr)

OSErr PtrToXHand(const void* inBytes, Handle ioHandle, Size inSize)
try {
    HandleRecord* record = CheckedRecord(ioHandle);
    return record != nullptr ? ReplaceTail(*record, 0, inBytes, inSize) : sLastError;
}
PX_CATCH(memFullErr)

OSErr PtrAndHand(const void* inBytes, Handle ioHandle, Size inSize)
try {
    HandleRecord* record = RecordWithBlock(ioHandle);
    return record != nullptr ? ReplaceTail(*record, record->size, inBytes, inSize) : Report(nilHandleErr);
}
PX_CATCH(memFullErr)

SInt32 Munger(Handle ioHandle, SInt32 inOffset, const void* inFind, SInt32 inFindLength, const void* inReplace,
    SInt32 inReplaceLength)
try {
    HandleRecord* record = RecordWithBlock(ioHandle);
    if (record == nullptr || inOffset < 0 || inOffset > record->size || inReplaceLength < 0)
        return -1;
    const Size size = record->size;
    SInt64 start = inOffset;
    SInt64 length = inFindLength < 0 ? size - inOffset : inFindLength;
    if (inFind != nullptr) {
        const ByteSpan text = BytesOf(record->block, size).subspan(static_cast<size_t>(inOffset));
        const ByteSpan pattern = BytesOf(inFind, length);
        const auto found = std::search(text.begin(), text.end(), pattern.begin(), pattern.end());
        if (found == text.end() && !pattern.empty())
            return -1;
        start = inOffset + (found - text.begin());
    } else {
        length = std::min<SInt64>(length, size - inOffset);
    }
    if (inReplace == nullptr)
        return static_cast<SInt32>(start);
    ByteVector result = ToVector(BytesOf(record->block, size));
    const ByteSpan replacement = BytesOf(inReplace, inReplaceLength);
    result.erase(result.begin() + start, result.begin() + start + length);
    result.insert(result.begin() + start, replacement.begin(), replacement.end());
    if (ReplaceTail(*record, 0, result.data(), static_cast<Size>(result.size())) != noErr)
        return -1;
    return static_cast<SInt32>(start + inReplaceLength);
}
PX_CATCH(SInt32 { -1 })

StringHandle NewString(ConstStr255Param inString)
try {
    Handle copy = nullptr;
    const Size length = inString != nullptr ? inString[0] + 1 : 0;
    if (PtrToHand(inString, &copy, length) != noErr)
        return nullptr;
    return reinterpret_cast<StringHandle>(copy);
}
PX_CATCH(nullptr)

Handle RecoverHandle(Ptr inBlock)
try {
    if (inBlock != nullptr) {
        const std::lock_guard guard(Live().lock);
        for (const uintptr_t key : Live().handles) {
            auto* record = reinterpret_cast<HandleRecord*>(~key);
            if (record->block == inBlock) {
                Report(noErr);
                return &record->block;
            }
        }
    }
    Report(memWZErr);
    return nullptr;
}
PX_CATCH(nullptr)
