// The stable sort of the data browser's item arrays, its in-place merge and the binary searches for a position,
// over raw arrays of 4-byte elements with a one-element buffer; and the one comparison that they consult.
#pragma once

#include <Platform/Base.h>

/// Whether the first element comes before the second.
using ElementCompare = bool (*)(const void* inA, const void* inB);

void stable_sort(void* ioArray, UInt32 inNumElements, void* inBuffer, UInt32 inElementSize, ElementCompare inComp);
/// Merges the sorted run of inLen1 elements at the start with the sorted run of inLen2 that follows.
void inplace_merge(
    void* ioArray, UInt32 inLen1, UInt32 inLen2, void* inBuffer, UInt32 inElementSize, ElementCompare inComp);
/// Where an item goes to keep the array sorted: after every element equal to it.
UInt32 insert_position(
    const void* inArray, const void* inItem, UInt32 inNumElements, UInt32 inElementSize, ElementCompare inComp);
/// The position of an element equal to the item, or one whose element differs (possibly the count).
UInt32 find_item(
    const void* inArray, const void* inItem, UInt32 inNumElements, UInt32 inElementSize, ElementCompare inComp);

/// Copies one element; the sort routines copy only 4-byte elements.
void BlockMoveDataReplacement(const void* inSource, void* outTarget, UInt32 inSize);

/// A less-than over two elements.
class Comparator {
public:
    virtual ~Comparator() = default;
    virtual bool operator()(const void* inA, const void* inB) const = 0;
};

/// The elements themselves as unsigned 32-bit values.
class ValueCompare : public Comparator {
public:
    bool operator()(const void* inA, const void* inB) const override;
};

/// Makes a comparator the current one for its scope; comparisons do not nest.
class [[nodiscard]] CompareSetup {
public:
    explicit CompareSetup(const Comparator& inComparator);
    CompareSetup(const CompareSetup&) = delete;
    ~CompareSetup();
};

/// The less-than that the sort routines are given: the current comparator's answer.
bool CompareItem(const void* inA, const void* inB);
