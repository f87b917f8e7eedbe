// The string object.
#pragma once

#include "Kybase/Strings.h"

#include <algorithm>
#include <atomic>
#include <span>

struct OpaqueKyString : KyRuntimeBase {
    static constexpr const char* kName = "KyString";

    OpaqueKyString(std::u16string inText, bool inIsMutable)
        : fText(std::move(inText))
        , fIsMutable(inIsMutable)
    {
    }

    /// An immutable string over the caller's units, which the deallocator frees with it.
    OpaqueKyString(std::u16string_view inBorrowed, KyAllocatorRef inDeallocator)
        : fIsMutable(false)
        , fBorrowed(inBorrowed)
        , fDeallocator(inDeallocator)
    {
    }

    /// An immutable string whose units are copied into the room that follows it in its block (see NewWithRoom), from
    /// units or from bytes that stand for the characters of their own values.
    template<typename Unit>
    OpaqueKyString(void* inRoom, std::span<const Unit> inUnits)
        : fIsMutable(false)
        , fBorrowed(static_cast<const char16_t*>(inRoom), inUnits.size())
    {
        std::ranges::copy(inUnits, static_cast<char16_t*>(inRoom));
    }

    ~OpaqueKyString() { KyAllocatorDeallocate(fDeallocator, const_cast<char16_t*>(fBorrowed.data())); }

    std::u16string_view Units() const { return fBorrowed.data() != nullptr ? fBorrowed : std::u16string_view(fText); }
    bool Equals(const OpaqueKyString& inOther) const { return Units() == inOther.Units(); }
    KyHashCode Hash() const;

    std::u16string fText;
    const bool fIsMutable;
    const std::u16string_view fBorrowed;
    const KyAllocatorRef fDeallocator = kKyAllocatorNull;
    /// Kept for an immutable string; 0 until it is asked for.
    mutable std::atomic<KyHashCode> fHash = 0;
};

namespace Kybase {

inline std::u16string_view View(const UniChar* inCharacters, KyIndex inCount)
{
    return { reinterpret_cast<const char16_t*>(inCharacters), inCharacters != nullptr ? ToSize(inCount) : 0 };
}

/// A new immutable string of the units, or of bytes that stand for the characters of their own values, in one block
/// with them.
template<typename Unit>
OpaqueKyString* NewStringOfUnits(std::span<const Unit> inUnits)
{
    return NewWithRoom<OpaqueKyString>(inUnits.size() * sizeof(char16_t), inUnits);
}

}
