// A stable merge sort that needs one element of scratch space, merging by rotations, and binary searches.

#include "DataBrowser/Core/StableSort.h"

#include "Support/Report.h"

#include <algorithm>
#include <cstring>

namespace {

// A run of 21 is the shortest that is halved and merged, as 10 and 11 elements; shorter ones need
// no rotations.
constexpr UInt32 kInsertionSortLimit = 20;

// Borrowed, and shared by every sort: it is set by CompareSetup's constructor and is null again
// once that object ends.
const Comparator* gComparator = nullptr;

// What every step of one sort or merge needs. The buffer holds one element and must lie outside
// the array, as an element waits there while its own slot is overwritten.
struct Run {
    char* base;
    UInt32 size;
    void* buffer;
    ElementCompare comp;

    // The count is widened before the multiplication, so the byte offset is not cut to 32 bits.
    char* At(char* inFirst, UInt32 inCount) const { return inFirst + static_cast<size_t>(inCount) * size; }
    void Copy(const void* inSource, void* outTarget) const { BlockMoveDataReplacement(inSource, outTarget, size); }
    void Swap(char* inItem1, char* inItem2) const
    {
        Copy(inItem1, buffer);
        Copy(inItem2, inItem1);
        Copy(buffer, inItem2);
    }
    UInt32 Distance(const char* inFirst, const char* inLast) const
    {
        return static_cast<UInt32>((inLast - inFirst) / static_cast<ptrdiff_t>(size));
    }
};

void _insertion_sort(const Run& inRun, char* inFirst, char* inLast)
{
    for (char* next = inRun.At(inFirst, 1); next < inLast; next = inRun.At(next, 1)) {
        inRun.Copy(next, inRun.buffer);
        char* hole = next;
        // The bounds test comes first, so nothing before the run is read. The strict less-than
        // stops at an equal element, which keeps equals in order. With 3 5 4, the 4 waits in the
        // buffer, 5 moves right, and 4 lands after 3.
        while (hole > inFirst && inRun.comp(inRun.buffer, hole - inRun.size)) {
            inRun.Copy(hole - inRun.size, hole);
            hole -= inRun.size;
        }
        inRun.Copy(inRun.buffer, hole);
    }
}

// Gives the first position whose element does not sort before the value, so ahead of its equals,
// or inLast if there is none.
char* _lower_bound(const Run& inRun, char* inFirst, char* inLast, const void* inValue)
{
    UInt32 count = inRun.Distance(inFirst, inLast);
    while (count > 0) {
        const UInt32 half = count / 2;
        char* mid = inRun.At(inFirst, half);
        if (inRun.comp(mid, inValue)) {
            inFirst = inRun.At(mid, 1);
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return inFirst;
}

// Gives the first position whose element the value sorts before, so behind its equals.
char* _upper_bound(const Run& inRun, char* inFirst, char* inLast, const void* inValue)
{
    UInt32 count = inRun.Distance(inFirst, inLast);
    while (count > 0) {
        const UInt32 half = count / 2;
        char* mid = inRun.At(inFirst, half);
        if (inRun.comp(inValue, mid)) {
            count = half;
        } else {
            inFirst = inRun.At(mid, 1);
            count -= half + 1;
        }
    }
    return inFirst;
}

/// The rotation that puts the elements from middle first. Item arrays of 32-bit elements move each element once,
/// in place; other sizes rotate forward by swaps through the buffer.
void _rotate(const Run& inRun, char* inFirst, char* inMiddle, char* inLast)
{
    if (inFirst == inMiddle || inMiddle == inLast)
        return;
    if (inRun.size == sizeof(UInt32)) {
        auto* const first = reinterpret_cast<UInt32*>(inFirst);
        std::rotate(first, first + inRun.Distance(inFirst, inMiddle), first + inRun.Distance(inFirst, inLast));
        return;
    }
    // Each swap puts one element of the second block in place. A B | C D E becomes C B A D E, then
    // C D A B E; the border moves to E, and two more swaps give C D E B A and C D E A B.
    char* next = inMiddle;
    for (;;) {
        inRun.Swap(inFirst, next);
        inFirst = inRun.At(inFirst, 1);
        next = inRun.At(next, 1);
        if (inFirst == inMiddle) {
            if (next == inLast)
                return;
            inMiddle = next;
        } else if (next == inLast) {
            // The second block is used up, but displaced elements of the first still wait from
            // inMiddle on, so the pass starts over there.
            next = inMiddle;
        }
    }
}

// Cuts the longer run in half, finds the matching cut in the other, rotates the parts between the
// cuts and merges the two smaller pairs. For 1 4 6 | 2 5 the cuts fall at 4 and 5, the rotation
// gives 1 2 4 6 5, and 1 | 2 and 4 6 | 5 remain.
void _inplace_merge(const Run& inRun, char* inFirst, char* inMiddle, char* inLast, UInt32 inLen1, UInt32 inLen2)
{
    if (inLen1 == 0 || inLen2 == 0)
        return;
    // Two single elements must end here: halving a length of 1 gives 0, and if they were out of
    // order the second recursive call would get the same two runs again.
    if (inLen1 + inLen2 == 2) {
        if (inRun.comp(inMiddle, inFirst))
            inRun.Swap(inFirst, inMiddle);
        return;
    }
    char* firstCut = nullptr;
    char* secondCut = nullptr;
    UInt32 len11 = 0;
    UInt32 len22 = 0;
    if (inLen1 > inLen2) {
        len11 = inLen1 / 2;
        firstCut = inRun.At(inFirst, len11);
        // The lower bound here and the upper bound in the other branch keep the sort stable:
        // elements of the right run that equal the cut stay behind it, and equals in the left run
        // stay ahead.
        secondCut = _lower_bound(inRun, inMiddle, inLast, firstCut);
        len22 = inRun.Distance(inMiddle, secondCut);
    } else {
        len22 = inLen2 / 2;
        secondCut = inRun.At(inMiddle, len22);
        firstCut = _upper_bound(inRun, inFirst, inMiddle, secondCut);
        len11 = inRun.Distance(inFirst, firstCut);
    }
    _rotate(inRun, firstCut, inMiddle, secondCut);
    // The len22 elements from the right run now start at firstCut, so the rest of the left run
    // begins right after them. secondCut still marks the untouched rest of the right run.
    char* newMiddle = inRun.At(firstCut, len22);
    _inplace_merge(inRun, inFirst, firstCut, newMiddle, len11, len22);
    _inplace_merge(inRun, newMiddle, secondCut, inLast, inLen1 - len11, inLen2 - len22);
}

void _stable_sort(const Run& inRun, char* inFirst, char* inLast)
{
    const UInt32 count = inRun.Distance(inFirst, inLast);
    if (count <= 1)
        return;
    if (count == 2) {
        char* second = inRun.At(inFirst, 1);
        if (inRun.comp(second, inFirst))
            inRun.Swap(inFirst, second);
        return;
    }
    if (count <= kInsertionSortLimit) {
        _insertion_sort(inRun, inFirst, inLast);
        return;
    }
    const UInt32 half = count / 2;
    char* middle = inRun.At(inFirst, half);
    _stable_sort(inRun, inFirst, middle);
    _stable_sort(inRun, middle, inLast);
    _inplace_merge(inRun, inFirst, middle, inLast, half, count - half);
}

} // namespace

void BlockMoveDataReplacement(const void* inSource, void* outTarget, UInt32 inSize)
{
    PX_CHECK_AS(inSize == sizeof(UInt32), "inSize == sizeof( DataBrowserItemID )");
    // The length is fixed and does not follow inSize, so steps and copies agree for 4-byte
    // elements. memcpy asks for no alignment.
    std::memcpy(outTarget, inSource, sizeof(UInt32));
}

void stable_sort(void* ioArray, UInt32 inNumElements, void* inBuffer, UInt32 inElementSize, ElementCompare inComp)
{
    const Run run { static_cast<char*>(ioArray), inElementSize, inBuffer, inComp };
    if (inNumElements <= 1)
        return;
    _stable_sort(run, run.base, run.At(run.base, inNumElements));
}

// Both runs must already be sorted by inComp; either may be empty.
void inplace_merge(
    void* ioArray, UInt32 inLen1, UInt32 inLen2, void* inBuffer, UInt32 inElementSize, ElementCompare inComp)
{
    if (inLen1 + inLen2 <= 1)
        return;
    const Run run { static_cast<char*>(ioArray), inElementSize, inBuffer, inComp };
    char* middle = run.At(run.base, inLen1);
    _inplace_merge(run, run.base, middle, run.At(middle, inLen2), inLen1, inLen2);
}

namespace {

/// The halving that both searches share: narrows the array to one element (or none) that the item does not sort
/// before, and gives that element's offset.
UInt32 NarrowToLastNotAfter(
    const char*& ioBase, UInt32& ioCount, const void* inItem, UInt32 inElementSize, ElementCompare inComp)
{
    UInt32 offset = 0;
    while (ioCount > 1) {
        const UInt32 half = ioCount / 2;
        const char* mid = ioBase + static_cast<size_t>(half) * inElementSize;
        // An equal element counts as not after the item, so the search moves on to the last of
        // several equals. For 4 in 2 4 4 7 it stops at offset 2, and insert_position answers 3.
        if (!inComp(inItem, mid)) {
            offset += half;
            ioBase = mid;
            ioCount -= half;
        } else {
            ioCount = half;
        }
    }
    return offset;
}

} // namespace

UInt32 insert_position(
    const void* inArray, const void* inItem, UInt32 inNumElements, UInt32 inElementSize, ElementCompare inComp)
{
    const auto* base = static_cast<const char*>(inArray);
    UInt32 count = inNumElements;
    const UInt32 offset = NarrowToLastNotAfter(base, count, inItem, inElementSize, inComp);
    if (count == 0)
        return offset;
    // The remaining element sorts after the item only if the item belongs before the whole array,
    // which gives 0.
    return offset + (inComp(inItem, base) ? 0 : 1);
}

UInt32 find_item(
    const void* inArray, const void* inItem, UInt32 inNumElements, UInt32 inElementSize, ElementCompare inComp)
{
    const auto* base = static_cast<const char*>(inArray);
    UInt32 count = inNumElements;
    const UInt32 offset = NarrowToLastNotAfter(base, count, inItem, inElementSize, inComp);
    if (count == 0)
        return offset;
    const bool equal = !inComp(inItem, base) && !inComp(base, inItem);
    // The result alone does not tell a hit from a miss, so a caller compares the element there. In
    // 2 4 7, a search for 5 gives 2, where 7 is, and 9 gives 3, the count. A search for 1 gives 1,
    // so a miss is not an insertion position.
    return offset + (equal ? 0 : 1);
}

bool ValueCompare::operator()(const void* inA, const void* inB) const
{
    UInt32 a = 0;
    UInt32 b = 0;
    std::memcpy(&a, inA, sizeof(a));
    std::memcpy(&b, inB, sizeof(b));
    return a < b;
}

CompareSetup::CompareSetup(const Comparator& inComparator)
{
    // Only the address is kept, so the comparator must outlive this object.
    gComparator = &inComparator;
}

CompareSetup::~CompareSetup()
{
    gComparator = nullptr;
}

bool CompareItem(const void* inA, const void* inB)
{
    // Without a comparator both orders answer false, which the sort takes for equality, so it
    // leaves the elements where they are.
    if (!PX_CHECK_AS(inA != NULL && inB != NULL && gComparator != NULL, "a != NULL & b != NULL && gComparator != NULL"))
        return false;
    return (*gComparator)(inA, inB);
}
