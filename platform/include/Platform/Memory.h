// Memory blocks: plain pointers, and handles, whose blocks may move when they are resized.
#pragma once

#include <Platform/Base.h>

PX_BEGIN_C

enum PX_TYPED(OSStatus) {
    memWZErr = -111,
    memLockedErr = -117
};

/// The bits of a handle's state.
enum PX_TYPED(UInt8) {
    kHandleIsResourceMask = 0x20,
    kHandlePurgeableMask = 0x40,
    kHandleLockedMask = 0x80
};

/// The status of this thread's last memory call.
PLEXA_EXPORT OSErr MemError(void);

/// How many calls of this thread have answered a failure because memory ran short, since it began: work that must
/// be whole or not done watches it (MemoryShortageWatch). A call that catches an allocation that fails notes it.
PLEXA_EXPORT UInt32 CountMemoryShortages(void);
PLEXA_EXPORT void NoteMemoryShortage(void);

/// Makes a block that the caller disposes of; null and memFullErr when it cannot. The Clear forms fill it with zeros.
PLEXA_EXPORT Ptr NewPtr(Size inSize);
PLEXA_EXPORT Ptr NewPtrClear(Size inSize);
PLEXA_EXPORT void DisposePtr(Ptr inPointer);

/// Makes a handle that the caller disposes of; null and memFullErr when it cannot.
PLEXA_EXPORT Handle NewHandle(Size inSize);
PLEXA_EXPORT Handle NewHandleClear(Size inSize);

/// Makes a handle without a block.
PLEXA_EXPORT Handle NewEmptyHandle(void);

/// Frees the handle; null is ignored. A resource is read afresh when it is next asked for.
PLEXA_EXPORT void DisposeHandle(Handle inHandle);

/// Whether the value is a handle that has not been disposed of. Any value may be asked about.
PLEXA_EXPORT Boolean IsHandleValid(Handle inHandle);

/// The size of the block; 0 and nilHandleErr without one.
PLEXA_EXPORT Size GetHandleSize(Handle inHandle);

/// Resizes the block, keeping its contents. A locked block cannot move, so growing it may fail with memFullErr.
PLEXA_EXPORT void SetHandleSize(Handle inHandle, Size inSize);

/// Resizes the block as SetHandleSize does, and answers noErr only when it now has that size: before bytes are copied
/// into the room asked for. Otherwise answers the failure (memFullErr when none was reported), the block as it was.
PLEXA_EXPORT OSErr ResizeHandle(Handle inHandle, Size inSize);

/// Lets a handle grow no more (memFullErr) until undone, as when memory has run out: for trying what callers do then.
PLEXA_EXPORT void _RefuseHandleGrowth(Handle inHandle, Boolean inRefuse);

/// Lets no handle of this thread grow (memFullErr) until undone, as when all memory has run out.
PLEXA_EXPORT void _RefuseAllHandleGrowth(Boolean inRefuse);

/// Set, clear, read and restore the bits of the state. No block is ever purged.
PLEXA_EXPORT void HLock(Handle inHandle);
PLEXA_EXPORT void HPurge(Handle inHandle);
PLEXA_EXPORT SInt8 HGetState(Handle inHandle);
PLEXA_EXPORT void HSetState(Handle inHandle, SInt8 inState);

/// Moves the block out of the way of later allocations, before it is locked for long; memLockedErr for a locked
/// block. Blocks are never compacted here, so an unlocked block is already where it can stay.
PLEXA_EXPORT void MoveHHi(Handle inHandle);

/// The handle whose block a pointer is; null and memWZErr when it is none.
PLEXA_EXPORT Handle RecoverHandle(Ptr inBlock);

/// Replaces *ioHandle by a new handle with a copy of its block.
PLEXA_EXPORT OSErr HandToHand(Handle* ioHandle);

/// Copies bytes into a new handle, which the caller disposes of.
PLEXA_EXPORT OSErr PtrToHand(const void* inBytes, Handle* outHandle, Size inSize);

/// Copies bytes into an existing handle, which takes their size.
PLEXA_EXPORT OSErr PtrToXHand(const void* inBytes, Handle ioHandle, Size inSize);

/// Appends bytes to a handle. Answers MemError's status.
PLEXA_EXPORT OSErr PtrAndHand(const void* inBytes, Handle ioHandle, Size inSize);

/// Finds the bytes of the first pointer from an offset on (or, when it is null, takes the length at the offset; a
/// negative length reaches the end) and replaces them with those of the second. Answers the offset after the
/// replacement, or, with a null second pointer, where the bytes were found, changing nothing; negative when they are
/// not there.
PLEXA_EXPORT SInt32 Munger(Handle ioHandle, SInt32 inOffset, const void* inFind, SInt32 inFindLength,
    const void* inReplace, SInt32 inReplaceLength);

/// A new handle holding a copy of a counted string, length byte and all; the caller disposes of it.
PLEXA_EXPORT StringHandle NewString(ConstStr255Param inString);

PX_END_C

#ifdef __cplusplus
/// Watches this thread's shortages over a step that must be whole or not done: made at the step's start, it is asked
/// at the end whether a call answered a failure because memory ran short in between.
class MemoryShortageWatch {
public:
    MemoryShortageWatch()
        : fShortages(CountMemoryShortages())
    {
    }

    bool Happened() const { return CountMemoryShortages() != fShortages; }

private:
    UInt32 fShortages;
};
#endif
