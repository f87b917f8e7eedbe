// Sorting with a comparison that memory can fail.
//
// A comparison that cannot make what it needs (a folded copy of a text, a collator) answers otherwise than it did
// before, and a sort handed two answers for one pair may walk out of the range that it sorts. These sorts stop at the
// first comparison during which memory ran short, before its answer is used, and say so: the range then holds its
// elements in some order that the caller does not keep.
#pragma once

#include <Platform/Memory.h>

#include <algorithm>
#include <functional>

namespace ShortageSort {

struct Stopped { };

template<typename Sort, typename Range, typename Less>
bool Run(Sort inSort, Range& ioRange, Less& inLess)
{
    const MemoryShortageWatch shortage;
    const auto compare = [&](const auto& inA, const auto& inB) {
        const bool before = std::invoke(inLess, inA, inB);
        if (shortage.Happened())
            throw Stopped {};
        return before;
    };
    try {
        inSort(ioRange, compare);
    } catch (const Stopped&) {
        return false;
    }
    return true;
}

}

/// Sorts the range, and answers false, leaving it in some order, when memory ran short during a comparison.
template<typename Range, typename Less>
[[nodiscard]] bool SortUnlessMemoryRunsShort(Range&& ioRange, Less inLess)
{
    return ShortageSort::Run(std::ranges::sort, ioRange, inLess);
}

/// As SortUnlessMemoryRunsShort, keeping the order of the elements that compare alike.
template<typename Range, typename Less>
[[nodiscard]] bool StableSortUnlessMemoryRunsShort(Range&& ioRange, Less inLess)
{
    return ShortageSort::Run(std::ranges::stable_sort, ioRange, inLess);
}
