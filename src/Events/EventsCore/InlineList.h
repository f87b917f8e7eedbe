// A growable array of plain values that needs no allocation until it outgrows the room inside it.
#pragma once

#include <Platform/Base.h>

#include <algorithm>
#include <memory>
#include <type_traits>

template<typename Entry, UInt32 kInlineCount>
class InlineList {
    static_assert(std::is_trivially_copyable_v<Entry>);

public:
    InlineList() { }
    InlineList(const InlineList&) = delete;

    Entry* begin() { return fSeparate ? fSeparate.get() : fInline; }
    Entry* end() { return begin() + fCount; }
    const Entry* begin() const { return fSeparate ? fSeparate.get() : fInline; }
    const Entry* end() const { return begin() + fCount; }
    bool IsEmpty() const { return fCount == 0; }
    size_t Size() const { return fCount; }
    size_t Capacity() const { return fCapacity; }

    /// Makes room for this many entries in all, so that appending them needs no memory. It may throw.
    void Reserve(size_t inCount)
    {
        if (inCount > fCapacity)
            GrowTo(inCount);
    }

    void Append(const Entry& inEntry)
    {
        if (fCount == fCapacity) [[unlikely]]
            GrowTo(fCapacity * 2);
        begin()[fCount++] = inEntry;
    }

    void Remove(Entry* inEntry)
    {
        std::copy(inEntry + 1, end(), inEntry);
        --fCount;
    }

    /// The room stays, for the next entries.
    Entry TakeLast() { return begin()[--fCount]; }
    void Clear() { fCount = 0; }

private:
    void GrowTo(size_t inCapacity)
    {
        auto larger = std::make_unique_for_overwrite<Entry[]>(inCapacity);
        std::copy(begin(), end(), larger.get());
        fSeparate = std::move(larger);
        fCapacity = inCapacity;
    }

    size_t fCount = 0;
    size_t fCapacity = kInlineCount;
    std::unique_ptr<Entry[]> fSeparate;
    Entry fInline[kInlineCount];
};
