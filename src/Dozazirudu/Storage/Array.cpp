// The growable array: one relocatable block that grows by the owner's step and keeps at most one step unused.

#include "Dozazirudu/Storage/Array.h"

#include "Support/Report.h"

#include <Platform/Memory.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

// Elements sit end to end in one handle, with a logical count in use and a physical count that the
// block has room for. Insertion, replacement and count changes go through SetArraySize when the
// block must grow, while removals and lower counts end in CheckUnusedCount, which trims the spare
// room. IArray has to run first, since it sets the element size and step that the others multiply
// and compare with. The tag array adds binary searches over ascending keys and remembers its last
// answer to shorten the next one.
void CArray::IArray(SInt16 arrayElementSize, SInt16 moreElementsCount)
{
    fElementSize = arrayElementSize;
    SInt16 error = noErr;
    fHandle = AllocateTempHandle(0, false, &error);
    fLogicalCount = 0;
    fPhysicalCount = 0;
    fLockLevel = 0;
    fMoreElementsCount = moreElementsCount > 0 ? moreElementsCount : 1;
}

// Clearing the handle and both counts makes a second call harmless.
void CArray::Free()
{
    if (fHandle != nullptr)
        DisposeHandle(fHandle);
    fHandle = nullptr;
    fLogicalCount = 0;
    fPhysicalCount = 0;
}

// Zero only asks for the current size. The block and counts are not rescaled, so a new size fits
// only while the array has no capacity.
SInt16 CArray::SetElementSize(SInt16 inSize)
{
    if (inSize != 0)
        fElementSize = inSize;
    return fElementSize;
}

// Locks nest: only the first one locks the handle, and the pointer should be used only until the
// matching unlock.
void* CArray::LockArray(Boolean /*moveHi*/)
{
    // Blocks never move to make room for others here, so there is nowhere higher to move this one.
    if (++fLockLevel == 1 && fHandle != nullptr)
        HLock(fHandle);
    return fHandle != nullptr ? *fHandle : nullptr;
}

void CArray::UnlockArray()
{
    if (fLockLevel <= 0)
        return;
    // Only the lock bit is cleared, so the handle's other state bits survive.
    if (--fLockLevel == 0 && fHandle != nullptr)
        HSetState(fHandle, static_cast<SInt8>(HGetState(fHandle) & ~kHandleLockedMask));
}

void CArray::SetElementsVal(SInt32 inIndex, const void* inSource, SInt32 inCount)
{
    if (inCount > 0)
        std::memmove(GetElementPtr(inIndex), inSource, static_cast<size_t>(inCount) * fElementSize);
}

void CArray::GetElementsVal(SInt32 inIndex, void* outDestination, SInt32 inCount) const
{
    if (inCount > 0)
        std::memmove(outDestination, GetElementPtr(inIndex), static_cast<size_t>(inCount) * fElementSize);
}

void* CArray::InsertElements(SInt32 countToInsert, const void* newElementsVal, SInt32 insertIndex)
{
    PX_CHECK(fLockLevel == 0);
    // A negative count would move elements below the index and drop the count without a removal.
    if (!PX_CHECK(countToInsert >= 0))
        return nullptr;
    const SInt32 oldCount = fLogicalCount;
    const SInt32 newCount = oldCount + countToInsert;
    // With 10 elements, a full block and a step of 8, inserting 3 asks for room for 18, and
    // inserting 20 asks for exactly 30. If 18 cannot be had, the exact 13 is tried before giving
    // up, with the logical count still unchanged.
    if (newCount > fPhysicalCount) {
        const SInt32 wanted = fMoreElementsCount > countToInsert ? oldCount + fMoreElementsCount : newCount;
        if (SetArraySize(wanted) != noErr && (wanted == newCount || SetArraySize(newCount) != noErr))
            return nullptr;
    }
    fLogicalCount = newCount;
    // A negative index appends.
    if (insertIndex < 0)
        insertIndex = oldCount;
    if (insertIndex != oldCount)
        std::memmove(GetElementPtr(insertIndex + countToInsert), GetElementPtr(insertIndex),
            static_cast<size_t>(oldCount - insertIndex) * fElementSize);
    if (newElementsVal != nullptr)
        SetElementsVal(insertIndex, newElementsVal, countToInsert);
    // Without source values the gap holds leftover bytes, which the caller fills through this
    // pointer before the block is resized again.
    return GetElementPtr(insertIndex);
}

SInt32 CArray::RemoveElements(SInt32 removeIndex, SInt32 countToRemove)
{
    PX_CHECK(fLogicalCount - countToRemove >= 0);
    // The count is cut to what follows the index: removing 5 at index 8 of 10 removes 2.
    countToRemove = std::min(countToRemove, fLogicalCount - removeIndex);
    if (countToRemove <= 0 || removeIndex < 0)
        return fLogicalCount;
    const SInt32 after = fLogicalCount - removeIndex - countToRemove;
    if (after > 0)
        std::memmove(GetElementPtr(removeIndex), GetElementPtr(removeIndex + countToRemove),
            static_cast<size_t>(after) * fElementSize);
    fLogicalCount -= countToRemove;
    CheckUnusedCount();
    return fLogicalCount;
}

OSStatus CArray::ReplaceElements(SInt32 oldCount, SInt32 newCount, SInt32 replaceIndex, const void* newElements)
{
    // Each bad argument is reported; going on with one would write outside the elements.
    const bool indexValid = PX_CHECK(replaceIndex >= 0);
    const bool oldCountValid = PX_CHECK(oldCount >= 0);
    const bool newCountValid = PX_CHECK(newCount >= 0);
    if (!indexValid || !oldCountValid || !newCountValid)
        return paramErr;
    // Only the difference is opened or closed, at the front of the range. Replacing 2 elements by
    // 5 at index 3 opens three slots there, and the copy then covers indexes 3 to 7, old elements
    // included.
    if (newCount > oldCount) {
        if (InsertElements(newCount - oldCount, nullptr, replaceIndex) == nullptr)
            return memFullErr;
    } else if (newCount < oldCount) {
        RemoveElements(replaceIndex, oldCount - newCount);
    }
    if (newElements != nullptr)
        SetElementsVal(replaceIndex, newElements, newCount);
    return noErr;
}

OSStatus CArray::SetElementsCount(SInt32 newCount)
{
    PX_CHECK(newCount >= 0);
    if (newCount < 0)
        return paramErr;
    if (newCount <= fPhysicalCount) {
        fLogicalCount = newCount;
        CheckUnusedCount();
        return noErr;
    }
    // The new count exceeds the capacity here, so the inserted count is positive.
    return InsertElements(newCount - fLogicalCount, nullptr, -1) != nullptr ? noErr : memFullErr;
}

OSStatus CArray::Reserve(SInt32 extraCount)
{
    if (extraCount <= 0)
        return noErr;
    const SInt32 count = fLogicalCount;
    const OSStatus status = SetElementsCount(count + extraCount);
    // Only the capacity should change, so the logical count is put back even when growing failed.
    fLogicalCount = count;
    return status;
}

OSStatus CArray::CopyElementsTo(CArray& outCopy) const
{
    // IArray does not dispose of a block already held, so the target must come without one.
    outCopy.IArray(fElementSize, fMoreElementsCount);
    if (outCopy.fHandle == nullptr)
        return memFullErr;
    if (fLogicalCount > 0 && outCopy.InsertElements(fLogicalCount, *fHandle, 0) == nullptr)
        return memFullErr;
    return noErr;
}

void CArray::SwapElements(CArray& ioOther)
{
    if (!PX_CHECK(fElementSize == ioOther.fElementSize))
        return;
    // The growth step is not exchanged; each array goes on growing by its own.
    std::swap(fHandle, ioOther.fHandle);
    std::swap(fLogicalCount, ioOther.fLogicalCount);
    std::swap(fPhysicalCount, ioOther.fPhysicalCount);
    // Each array keeps its lock level: the block that it now holds is locked as its old one was.
    FollowLockLevel();
    ioOther.FollowLockLevel();
}

void CArray::FollowLockLevel()
{
    if (fHandle == nullptr)
        return;
    if (fLockLevel > 0)
        HLock(fHandle);
    else
        HSetState(fHandle, static_cast<SInt8>(HGetState(fHandle) & ~kHandleLockedMask));
}

OSStatus CArray::Compact()
{
    return SetArraySize(fLogicalCount);
}

OSStatus CArray::SetArraySize(SInt32 newElementsCount)
{
    if (newElementsCount == fPhysicalCount)
        return noErr;
    if (fHandle == nullptr)
        return memFullErr;
    // The product is taken in 64 bits so that it cannot wrap before the limit test: 100,000,000
    // elements of 40 bytes give 4,000,000,000, which is refused.
    const SInt64 bytes = static_cast<SInt64>(newElementsCount) * fElementSize;
    if (bytes > INT32_MAX)
        return memFullErr;
    SetHandleSize(fHandle, static_cast<Size>(bytes));
    const OSErr error = MemError();
    // The capacity follows the block only on success, so a failed resize leaves the two in
    // agreement.
    if (error == noErr)
        fPhysicalCount = newElementsCount;
    return error;
}

void CArray::CheckUnusedCount()
{
    // With a step of 4 and 10 elements, room for 15 is cut to 14, while room for 14 stays.
    if (fPhysicalCount > fLogicalCount + fMoreElementsCount)
        SetArraySize(fLogicalCount + fMoreElementsCount);
}

// Answers the index of the first key not below the value, or the count when all are smaller, and
// reports the key it settled on. For a value past the end that is the last key.
SInt32 CLongTagArray::Search(SInt32 val, SInt32* foundVal) const
{
    const SInt32 count = CountElements();
    if (count == 0) {
        *foundVal = -1;
        return 0;
    }
    if (val <= KeyAt(0)) {
        *foundVal = KeyAt(0);
        return 0;
    }
    if (val > KeyAt(count - 1)) {
        *foundVal = KeyAt(count - 1);
        return count;
    }
    SInt32 low = 0, high = count - 1, result = 0;
    while (low <= high) {
        const SInt32 middle = (low + high) / 2;
        const SInt32 key = KeyAt(middle);
        if (key == val) {
            *foundVal = val;
            // Equal keys are expected at most in pairs, so one step back finds the first: in 0, 5,
            // 5, 7, 9 the middle is index 2 and the answer for 5 is 1.
            return middle > 0 && KeyAt(middle - 1) == val ? middle - 1 : middle;
        }
        if (key > val) {
            // This key is the nearest bigger one so far; a smaller candidate can only lie to its
            // left.
            result = middle;
            *foundVal = key;
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return result;
}

bool CLongTagArray::IsFirstBigger(SInt32 inIndex, SInt32 inValue) const
{
    // Keys ascend. The search answers the index after a key equal to the value when that key is the only one equal to
    // it, as the start of a range is the end of the one before: a walk over the ranges' starts is taken without one.
    if (inIndex < 0 || inIndex >= CountElements() || KeyAt(inIndex) <= inValue)
        return false;
    if (inIndex == 0 || KeyAt(inIndex - 1) < inValue)
        return true;
    return KeyAt(inIndex - 1) == inValue && (inIndex == 1 || KeyAt(inIndex - 2) < inValue);
}

SInt32 CLongTagArray::SearchBigger(SInt32 val) const
{
    const SInt32 count = CountElements();
    if (count == 0)
        return -1;
    // A repeated value hits the first guess and an ascending walk the second. Each guess is tested
    // against the current keys, so an outdated one costs only the full search.
    for (const SInt32 guess : { fLastBigger, fLastBigger + 1 }) {
        if (IsFirstBigger(guess, val))
            return fLastBigger = guess;
    }
    SInt32 found = 0;
    SInt32 index = Search(val, &found);
    // With keys 0, 5, 9, the value 5 is found at 1 and moves on to 2, while 7 lands on 2 directly.
    // Values from 9 up also give 2, so the last index does not promise a bigger key.
    if (index >= count)
        index = count - 1;
    else if (found <= val && index < count - 1)
        ++index;
    return fLastBigger = index;
}
