// A relocatable block with a scope-bound pin, and an array of fixed-size elements in one.

#include "DataBrowser/Core/HandleArray.h"

#include "Support/Report.h"

#include <Platform/Resources.h>

#include <algorithm>
#include <cstring>

namespace {

// Keeps fixed-size elements back to back in a memory manager block that may move when it is
// resized, and guards the raw addresses into it with a pin. The pin is a flag of the wrapper, not
// a lock known to the memory manager: taking an address checks that it is set, resizing checks
// that it is clear. Methods therefore resize outside the pin and do their pointer work inside it.
// Insertion grows the block and then opens a gap, removal closes the gap and then shrinks, both
// through the same move routine, and the cached count is refreshed after each resize.
constexpr SInt8 kHandleLockedBit = static_cast<SInt8>(0x80);
constexpr SInt8 kHandleResourceBit = 0x20;

/// A block of scratch memory for the length of one move.
class [[nodiscard]] TemporaryBlock {
public:
    // A size of 0 or less allocates nothing and leaves a null pointer, which a move uses when it
    // needs no scratch memory.
    explicit TemporaryBlock(::Size inSize)
        : fPtr(inSize > 0 ? NewPtr(inSize) : nullptr)
    {
    }
    TemporaryBlock(const TemporaryBlock&) = delete;
    ~TemporaryBlock()
    {
        if (fPtr != nullptr)
            DisposePtr(fPtr);
    }
    char* Get() const { return fPtr; }

private:
    Ptr fPtr;
};

} // namespace

THandle::THandle(Handle inHandle, bool inDispose)
    : fHandle(inHandle)
    , fDispose(inDispose)
{
    // A null handle stays in the object after this check, which is why the methods below test
    // fHandle again.
    PX_CHECK(fHandle != NULL);
}

THandle::~THandle()
{
    if (!fDispose || fHandle == nullptr)
        return;
    // A resource's block belongs to the resource manager and must go back through it; disposing of
    // it directly would leave the resource map with a dead handle.
    if (Resource()) {
        ReleaseResource(fHandle);
        // The error code must be read before another resource call replaces it.
        PX_CHECK(ResError() == 0, "ReleaseResource");
    } else {
        DisposeHandle(fHandle);
        PX_CHECK(MemError() == 0, "DisposeHandle");
    }
    fHandle = nullptr;
}

::Size THandle::Size() const
{
    CheckHandle();
    return fHandle == nullptr ? 0 : GetHandleSize(fHandle);
}

void THandle::Size(::Size inNewSize)
{
    CheckHandle();
    // A resize may move the block, which would leave addresses taken under a pin dangling.
    VerifyUnlock();
    // No failure is returned from here; AddElements and ElementSize find out by comparing sizes
    // afterwards.
    if (fHandle != nullptr)
        SetHandleSize(fHandle, inNewSize);
}

char* THandle::operator*() const
{
    CheckHandle();
    VerifyLock();
    // This is the block's address at this moment, so it must not be kept beyond the pin.
    return fHandle == nullptr ? nullptr : *fHandle;
}

bool THandle::Locked() const
{
    // The mask is the sign bit of an SInt8, so the masked value can be negative; hence the test
    // against 0 and not for a positive value.
    return fHandle != nullptr && (HGetState(fHandle) & kHandleLockedBit) != 0;
}

bool THandle::Resource() const
{
    return fHandle != nullptr && (HGetState(fHandle) & kHandleResourceBit) != 0;
}

void THandle::CheckHandle() const
{
    PX_CHECK_MESSAGE(fHandle != nullptr, "fHandle != nil", "Nil handle dereferenced");
}

void THandle::VerifyLock() const
{
    PX_CHECK_MESSAGE(TreatAsLocked(), "TreatAsLocked()", "Routine requiring locked handle called on unlocked handle");
}

void THandle::VerifyUnlock() const
{
    PX_CHECK_MESSAGE(!TreatAsLocked(), "!TreatAsLocked()", "Routine requiring unlocked handle called on locked handle");
}

THandle::VirtualLock::VirtualLock(THandle* inHandle)
{
    if (inHandle != nullptr)
        Init(inHandle);
}

void THandle::VirtualLock::Init(THandle* inHandle)
{
    fHandle = inHandle;
    // The old state must be read before the flag is set. An outer lock remembers false and a
    // nested one true, so leaving the inner scope keeps the pin and leaving the outer one clears
    // it.
    fWasVLocked = inHandle->VLocked();
    inHandle->VLocked(true);
}

THandle::VirtualLock::~VirtualLock()
{
    if (fHandle == nullptr)
        return;
    // If the handle was pinned on entry, the pin must have lasted through this scope; a clear flag
    // means that it was removed out of turn.
    PX_CHECK_MESSAGE(!fWasVLocked || fHandle->VLocked(), "fWasVLocked", "Somebody unlocked a handle underneath us!");
    fHandle->VLocked(fWasVLocked);
}

THandleArrayLock::THandleArrayLock(THandleArray* inArray)
    : VirtualLock(inArray == nullptr ? nullptr : &inArray->fDataHandle)
{
}

THandleArray::THandleArray(UInt32 inElementSize)
    : THandleArray(NewHandle(0), inElementSize, true)
{
}

THandleArray::THandleArray(Handle inHandle, UInt32 inElementSize, bool inDispose)
    : fElementSize(inElementSize)
    , fDataHandle(inHandle, inDispose)
{
    // The count comes from the block's size, so a block of 40 bytes with 8-byte elements starts
    // out with 5.
    Recount();
}

void THandleArray::Recount()
{
    // A partial element at the end is not counted: 10 bytes hold two elements of 4. An element
    // size of 0 gives 0 and avoids the division.
    fNumElements = fElementSize == 0 ? 0 : static_cast<UInt32>(fDataHandle.Size() / fElementSize);
}

UInt32 THandleArray::NumElements()
{
    const UInt32 numElements = fElementSize == 0 ? 0 : static_cast<UInt32>(fDataHandle.Size() / fElementSize);
    // Catches a block that was resized without a Recount.
    PX_CHECK(fNumElements == numElements);
    return fNumElements;
}

UInt32 THandleArray::AddElements(UInt32 inCount, UInt32 inIndex, const void* inData)
{
    const UInt32 numElements = NumElements();
    const UInt32 index = std::min(inIndex, numElements);
    // The new room appears at the end of the block and must exist before elements can be shifted
    // into it.
    fDataHandle.Size(static_cast<::Size>(numElements + inCount) * fElementSize);
    Recount();
    // A refused resize shows only in the count, and at this point no element has been touched.
    if (!PX_CHECK((NumElements() - numElements) == inCount))
        return 0;
    if (static_cast<::Size>(inCount) * fElementSize == 0)
        return inCount;
    // Inserting 2 at index 1 of 5 moves the four elements from 1 to 3 and frees slots 1 and 2.
    // What they pass over is the unused new room, so it can be discarded and needs no scratch
    // memory.
    if (index < numElements)
        MoveElements(numElements - index, index, index + inCount, kDiscardDisplacedData);
    for (UInt32 i = 0; i < inCount; ++i)
        SetElement(index + i, inData);
    return inCount;
}

UInt32 THandleArray::RemoveElements(UInt32 inCount, UInt32 inIndex)
{
    const UInt32 numElements = NumElements();
    // An index equal to the count is accepted and removes nothing. The check also keeps the
    // subtraction below from wrapping.
    if (!PX_CHECK(inIndex <= numElements))
        return 0;
    const UInt32 count = std::min(inCount, numElements - inIndex);
    if (static_cast<::Size>(count) * fElementSize == 0)
        return count;
    // The tail must move before the block shrinks, or its bytes would be cut off. Removing 2 at
    // index 1 of 6 moves the three elements from 3 to 1.
    if (inIndex + count < numElements)
        MoveElements(numElements - (inIndex + count), inIndex + count, inIndex, kDiscardDisplacedData);
    fDataHandle.Size(static_cast<::Size>(numElements - count) * fElementSize);
    Recount();
    PX_CHECK((numElements - NumElements()) == count);
    return count;
}

bool THandleArray::CopyBytes(UInt32 inIndex, void* ioData, UInt32 inStart, UInt32 inEnd, bool inToArray) const
{
    // The count and the pin need a non-const array; when copying out, only the pin flag changes,
    // and it is restored on return.
    auto* self = const_cast<THandleArray*>(this);
    // The first test also turns away an element size of 0, as no start lies below it.
    if (!PX_CHECK(inStart < ElementSize()) || !PX_CHECK(inIndex < self->NumElements()) || !PX_CHECK(ioData != NULL))
        return false;
    const THandleArrayLock lock(self);
    char* element = *fDataHandle + static_cast<::Size>(inIndex) * fElementSize;
    const UInt32 end = std::min(inEnd, fElementSize);
    // ioData stands for a whole element, so inStart offsets both sides: bytes 4 to 8 come from
    // ioData + 4, not from its beginning.
    if (inToArray)
        std::memcpy(element + inStart, static_cast<const char*>(ioData) + inStart, end - inStart);
    else
        std::memcpy(static_cast<char*>(ioData) + inStart, element + inStart, end - inStart);
    return true;
}

void THandleArray::SetElement(UInt32 inIndex, const void* inData, UInt32 inStart, UInt32 inEnd)
{
    // Dropping const is harmless in this direction, because ioData is only read.
    CopyBytes(inIndex, const_cast<void*>(inData), inStart, inEnd, true);
}

void THandleArray::GetElement(UInt32 inIndex, void* outData, UInt32 inStart, UInt32 inEnd) const
{
    CopyBytes(inIndex, outData, inStart, inEnd, false);
}

char* THandleArray::GetElement(UInt32 inIndex, UInt32 inStart)
{
    // No pin is taken here, as it would end before the caller could use the address; the caller
    // holds a THandleArrayLock around both.
    if (!PX_CHECK(inStart < ElementSize()) || !PX_CHECK(inIndex < NumElements())
        || !PX_CHECK(fDataHandle.TreatAsLocked()))
        return nullptr;
    return *fDataHandle + static_cast<::Size>(inIndex) * fElementSize + inStart;
}

void THandleArray::ElementSize(UInt32 inNewElementSize)
{
    const UInt32 oldSize = fElementSize;
    if (inNewElementSize == oldSize)
        return;
    const UInt32 numElements = NumElements();
    if (numElements == 0) {
        fElementSize = inNewElementSize;
        return;
    }
    if (inNewElementSize > oldSize) {
        // Growing comes first. If it is refused, the old layout and element size remain in force.
        fDataHandle.Size(static_cast<::Size>(numElements) * inNewElementSize);
        if (fDataHandle.Size() != static_cast<::Size>(numElements * inNewElementSize))
            return;
        const THandleArrayLock lock(this);
        char* base = *fDataHandle;
        // Runs from the last element down, because a widened element lands on the old place of
        // later ones. From 4 to 6 bytes, element 1 moves from 4 to 6 and covers part of old
        // element 2, which has already gone to 12.
        for (UInt32 i = numElements; i-- > 0;) {
            std::memmove(
                base + static_cast<::Size>(i) * inNewElementSize, base + static_cast<::Size>(i) * oldSize, oldSize);
            std::memset(base + static_cast<::Size>(i) * inNewElementSize + oldSize, 0, inNewElementSize - oldSize);
        }
    } else {
        {
            // The inner scope ends the pin before the resize below, which requires an unpinned
            // handle.
            const THandleArrayLock lock(this);
            char* base = *fDataHandle;
            // Runs upward, as each target lies below its source: from 6 to 4 bytes, element 1
            // moves from 6 to 4 and element 2 from 12 to 8. Element 0 stays, and each element
            // loses its last bytes.
            for (UInt32 i = 1; i < numElements; ++i)
                std::memmove(base + static_cast<::Size>(i) * inNewElementSize, base + static_cast<::Size>(i) * oldSize,
                    inNewElementSize);
        }
        fDataHandle.Size(static_cast<::Size>(numElements) * inNewElementSize);
    }
    // Until this point the block's size and the element size disagree, so NumElements must not be
    // called between the resize and the Recount.
    fElementSize = inNewElementSize;
    Recount();
}

bool THandleArray::SwapElements(UInt32 inIndex1, UInt32 inIndex2)
{
    const UInt32 numElements = NumElements();
    if (numElements == 0)
        return false;
    // An index past the end means the last element.
    const UInt32 index1 = std::min(inIndex1, numElements - 1);
    const UInt32 index2 = std::min(inIndex2, numElements - 1);
    if (index1 == index2)
        return false;
    // Allocated before the base address is read, since an allocation may move relocatable blocks.
    const TemporaryBlock temp(fElementSize);
    if (temp.Get() == nullptr)
        return false;
    const THandleArrayLock lock(this);
    char* base = *fDataHandle;
    const auto at = [&](UInt32 inIndex) { return base + static_cast<::Size>(inIndex) * fElementSize; };
    std::memcpy(temp.Get(), at(index1), fElementSize);
    // This is a rotation, not an exchange of two. Moving index 3 to 1 in A B C D E saves D, shifts
    // B and C up by one and gives A D B C E.
    if (index2 < index1)
        std::memmove(at(index2 + 1), at(index2), static_cast<::Size>(index1 - index2) * fElementSize);
    else
        std::memmove(at(index1), at(index1 + 1), static_cast<::Size>(index2 - index1) * fElementSize);
    std::memcpy(at(index2), temp.Get(), fElementSize);
    return true;
}

bool THandleArray::MoveElements(UInt32 inItemsToMove, UInt32 inStartIndex, UInt32 inEndIndex, UInt32 inInstructions)
{
    const UInt32 numElements = NumElements();
    if (numElements == 0)
        return false;
    const UInt32 itemsToMove = std::min(inItemsToMove, numElements);
    const UInt32 startIndex = std::min(inStartIndex, numElements - 1);
    if (!PX_CHECK((startIndex + itemsToMove) <= numElements))
        return false;
    // Limits the target so that the whole run fits: 2 of 5 elements sent to index 9 begin at 3.
    const UInt32 endIndex = std::min(inEndIndex, numElements - itemsToMove);
    if (itemsToMove == 0 || startIndex == endIndex)
        return false;

    const bool movingUp = startIndex < endIndex;
    const UInt32 itemsDisplaced = movingUp ? endIndex - startIndex : startIndex - endIndex;
    // Moving a run past a longer one equals moving the longer one the other way, so the roles and
    // the discard flags are exchanged and the scratch block holds only the shorter run. Moving 1
    // element from 0 to 6 becomes moving 6 from 1 to 0. The second call displaces fewer than it
    // moves, so it goes no deeper.
    if (itemsDisplaced > itemsToMove) {
        const UInt32 exchanged = ((inInstructions & kDiscardMovedData) != 0 ? UInt32 { kDiscardDisplacedData } : 0u)
            | ((inInstructions & kDiscardDisplacedData) != 0 ? UInt32 { kDiscardMovedData } : 0u);
        if (movingUp) {
            PX_CHECK(endIndex >= itemsDisplaced);
            return MoveElements(itemsDisplaced, startIndex + itemsToMove, endIndex - itemsDisplaced, exchanged);
        }
        return MoveElements(itemsDisplaced, endIndex, endIndex + itemsToMove, exchanged);
    }

    const ::Size dataToMove = static_cast<::Size>(itemsToMove) * fElementSize;
    const ::Size dataDisplaced = static_cast<::Size>(itemsDisplaced) * fElementSize;
    PX_CHECK(dataDisplaced <= dataToMove);
    // The displaced run lies just beyond the moved one in the direction of travel and fills the
    // place left behind. Moving 3 from 0 to 2 displaces the 2 elements at 3, which go to 0.
    const UInt32 displacedSource = movingUp ? startIndex + itemsToMove : endIndex;
    const UInt32 displacedTarget = movingUp ? startIndex : endIndex + itemsToMove;
    const UInt32 moveSource = startIndex;
    const UInt32 moveTarget = endIndex;
    if (!PX_CHECK((moveSource + itemsToMove) <= numElements) || !PX_CHECK((moveTarget + itemsToMove) <= numElements)
        || !PX_CHECK((displacedSource + itemsDisplaced) <= numElements)
        || !PX_CHECK((displacedTarget + itemsDisplaced) <= numElements))
        return false;

    const bool keepMoved = (inInstructions & kDiscardMovedData) == 0;
    const bool keepDisplaced = (inInstructions & kDiscardDisplacedData) == 0;
    // Scratch memory is needed only when both runs must survive, because either one alone can be
    // moved straight into place.
    const TemporaryBlock tempData(keepMoved && keepDisplaced ? dataDisplaced : 0);
    if (keepMoved && keepDisplaced && !PX_CHECK(tempData.Get() != NULL))
        return false;

    const THandleArrayLock lock(this);
    char* base = *fDataHandle;
    const auto at = [&](UInt32 inIndex) { return base + static_cast<::Size>(inIndex) * fElementSize; };
    // The displaced run must be saved or moved first, as the move below overwrites it. With both
    // runs discarded nothing is copied and the call still succeeds.
    if (keepDisplaced) {
        if (!keepMoved)
            std::memmove(at(displacedTarget), at(displacedSource), dataDisplaced);
        else
            std::memcpy(tempData.Get(), at(displacedSource), dataDisplaced);
    }
    // Source and target overlap whenever fewer elements are displaced than moved, hence memmove.
    if (keepMoved)
        std::memmove(at(moveTarget), at(moveSource), dataToMove);
    if (keepMoved && keepDisplaced)
        std::memcpy(at(displacedTarget), tempData.Get(), dataDisplaced);
    return true;
}
