// Character sets, held as ICU's sets.

#include "Kybase/Strings.h"

#include <Platform/KyCharacterSet.h>

#include <unicode/uniset.h>

#include <array>

using namespace Kybase;

struct OpaqueKyCharacterSet : KyRuntimeBase {
    static constexpr const char* kName = "KyCharacterSet";

    bool Equals(const OpaqueKyCharacterSet& inOther) const { return fSet == inOther.fSet; }
    KyHashCode Hash() const { return fSet.hashCode(); }

    icu::UnicodeSet fSet;
};

namespace {

// In the order of KyCharacterSetPredefinedSet.
constexpr std::array kPredefinedPatterns = {
    u"[[:Cc:][:Cf:]]",
    u"[[:Zs:]\\t]",
    u"[[:White_Space:]]",
    u"[[:Nd:]]",
    u"[[:L:][:M:]]",
    u"[[:Ll:]]",
    u"[[:Lu:][:Lt:]]",
    u"[[:M:]]",
    u"[[:L:][:M:][:N:]]",
    u"[[:P:]]",
    u"[\\u000A-\\u000D\\u0085\\u2028\\u2029]",
};

}

KyCharacterSetRef KyCharacterSetGetPredefined(KyCharacterSetPredefinedSet inWhich)
{
    static const auto sSets = [] {
        std::array<KyCharacterSetRef, kPredefinedPatterns.size()> sets;
        std::ranges::transform(kPredefinedPatterns, sets.begin(), [](const char16_t* inPattern) {
            auto* set = New<OpaqueKyCharacterSet>();
            UErrorCode error = U_ZERO_ERROR;
            set->fSet.applyPattern(inPattern, error);
            set->runtimeFlags |= kConstantFlag;
            return set;
        });
        return sets;
    }();
    const size_t index = inWhich - kKyCharacterSetControl;
    return index < sSets.size() ? sSets[index] : nullptr;
}

KyMutableCharacterSetRef KyCharacterSetCreateMutable(KyAllocatorRef)
{
    return New<OpaqueKyCharacterSet>();
}

KyCharacterSetRef KyCharacterSetCreateWithCharactersInString(KyAllocatorRef inAllocator, KyStringRef inString)
{
    const KyMutableCharacterSetRef set = KyCharacterSetCreateMutable(inAllocator);
    KyCharacterSetAddCharactersInString(set, inString);
    return set;
}

void KyCharacterSetAddCharactersInRange(KyMutableCharacterSetRef ioSet, KyRange inRange)
{
    if (const KyRange range = Clamped(inRange, icu::UnicodeSet::MAX_VALUE + 1); range.length > 0)
        ioSet->fSet.add(range.location, range.location + range.length - 1);
}

void KyCharacterSetAddCharactersInString(KyMutableCharacterSetRef ioSet, KyStringRef inString)
{
    const std::u16string_view text = View(inString);
    for (size_t index = 0; index < text.size();)
        ioSet->fSet.add(static_cast<UChar32>(NextCharacter(text, index)));
}

Boolean KyCharacterSetIsCharacterMember(KyCharacterSetRef inSet, UniChar inCharacter)
{
    return KyCharacterSetIsLongCharacterMember(inSet, inCharacter);
}

Boolean KyCharacterSetIsLongCharacterMember(KyCharacterSetRef inSet, UInt32 inCharacter)
{
    return inSet != nullptr && inCharacter <= icu::UnicodeSet::MAX_VALUE
        && inSet->fSet.contains(static_cast<UChar32>(inCharacter));
}

Boolean KyCharacterSetIsSupersetOfSet(KyCharacterSetRef inSet, KyCharacterSetRef inOther)
{
    return inSet != nullptr && inOther != nullptr && inSet->fSet.containsAll(inOther->fSet);
}
