// The string object.
#pragma once

#include "Kybase/Strings.h"

#include <atomic>

struct OpaqueKyString : KyRuntimeBase {
    static constexpr const char* kName = "KyString";

    OpaqueKyString(std::u16string inText, bool inIsMutable)
        : fText(std::move(inText))
        , fIsMutable(inIsMutable)
    {
    }

    bool Equals(const OpaqueKyString& inOther) const { return fText == inOther.fText; }
    KyHashCode Hash() const;

    std::u16string fText;
    const bool fIsMutable;
    /// Kept for an immutable string; 0 until it is asked for.
    mutable std::atomic<KyHashCode> fHash = 0;
};

namespace Kybase {

inline std::u16string_view View(const UniChar* inCharacters, KyIndex inCount)
{
    return { reinterpret_cast<const char16_t*>(inCharacters), inCharacters != nullptr ? ToSize(inCount) : 0 };
}

}
