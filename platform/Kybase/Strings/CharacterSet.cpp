// Character sets, held as ICU's sets.

#include "Kybase/Strings.h"
#include "Kybase/UnicodeLibrary.h"
#include "Support/CallGuard.h"

#include <Platform/KyCharacterSet.h>

#include <array>

using namespace Kybase;

// Wraps an ICU set in a counted object, and turns Kybase ranges and strings into the code points
// that ICU takes. A set is either made empty and then filled through the Add calls, or taken from
// a table of predefined sets that is built on first use and shared from then on. The membership
// calls work on code points and answer false for a null set.
struct OpaqueKyCharacterSet : KyRuntimeBase {
    static constexpr const char* kName = "KyCharacterSet";

    bool Equals(const OpaqueKyCharacterSet& inOther) const { return Unicode::uset_equals(fSet, inOther.fSet); }

    // Of the set's ranges of characters, in order.
    KyHashCode Hash() const
    {
        // Equal sets have the same ranges in the same order, so they hash alike. A set of just 'a'
        // to 'c' gives (0 * 31 + 97) * 31 + 99 = 3106.
        constexpr KyHashCode kMultiplier = 31;
        KyHashCode hash = 0;
        const int32_t count = Unicode::uset_getItemCount(fSet);
        for (int32_t item = 0; item < count; ++item) {
            UChar32 first = 0;
            UChar32 last = 0;
            UErrorCode error = U_ZERO_ERROR;
            // ICU answers 0 for a range and a length for a string item, which is left out of the
            // hash.
            if (Unicode::uset_getItem(fSet, item, &first, &last, nullptr, 0, &error) == 0)
                hash = (hash * kMultiplier + KyHashCode(first)) * kMultiplier + KyHashCode(last);
        }
        return hash;
    }

    Owned<USet*, Unicode::Disposer<Unicode::uset_close>> fSet { Unicode::uset_openEmpty() };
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
try {
    // Initialising a static local is thread-safe, so callers that race for the first use share one
    // table.
    static const auto sSets = [] {
        std::array<KyCharacterSetRef, kPredefinedPatterns.size()> sets;
        std::ranges::transform(kPredefinedPatterns, sets.begin(), [](const char16_t* inPattern) {
            auto* set = New<OpaqueKyCharacterSet>();
            UErrorCode error = U_ZERO_ERROR;
            Unicode::uset_applyPattern(set->fSet, inPattern, -1, 0, &error);
            // From here on retain and release leave the set alone, so a caller's extra release
            // cannot free what the table still points to.
            set->runtimeFlags |= kConstantFlag;
            return set;
        });
        return sets;
    }();
    // A value below the first constant wraps to a huge index, so one comparison rejects both ends.
    const size_t index = inWhich - kKyCharacterSetControl;
    return index < sSets.size() ? sSets[index] : nullptr;
}
PX_CATCH(nullptr)

KyMutableCharacterSetRef KyCharacterSetCreateMutable(KyAllocatorRef)
try {
    // A set whose storage memory was too short for could hold no character: there is no set.
    auto set = Adopted(New<OpaqueKyCharacterSet>());
    return set->fSet != nullptr ? set.Leak() : nullptr;
}
PX_CATCH(nullptr)

KyCharacterSetRef KyCharacterSetCreateWithCharactersInString(KyAllocatorRef inAllocator, KyStringRef inString)
try {
    auto set = Adopted(KyCharacterSetCreateMutable(inAllocator));
    if (set == nullptr)
        return nullptr;
    KyCharacterSetAddCharactersInString(set, inString);
    return set.Leak();
}
PX_CATCH(nullptr)

void KyCharacterSetAddCharactersInRange(KyMutableCharacterSetRef ioSet, KyRange inRange)
try {
    // ICU wants the last character, not a length: { 65, 3 } adds 65 to 67. What lies outside
    // Unicode is cut off first, so { -2, 5 } adds 0 to 2.
    if (const KyRange range = Clamped(inRange, UCHAR_MAX_VALUE + 1); range.length > 0)
        Unicode::uset_addRange(ioSet->fSet, UChar32(range.location), UChar32(range.location + range.length - 1));
}
PX_CATCH()

void KyCharacterSetAddCharactersInString(KyMutableCharacterSetRef ioSet, KyStringRef inString)
try {
    const std::u16string_view text = View(inString);
    // NextCharacter moves the index by one unit or by a surrogate pair, so a pair is added as the
    // one character it stands for.
    for (size_t index = 0; index < text.size();)
        Unicode::uset_add(ioSet->fSet, static_cast<UChar32>(NextCharacter(text, index)));
}
PX_CATCH()

Boolean KyCharacterSetIsCharacterMember(KyCharacterSetRef inSet, UniChar inCharacter)
try {
    // One UTF-16 unit cannot hold a character above U+FFFF; such characters need the long call.
    return KyCharacterSetIsLongCharacterMember(inSet, inCharacter);
}
PX_CATCH(false)

Boolean KyCharacterSetIsLongCharacterMember(KyCharacterSetRef inSet, UInt32 inCharacter)
try {
    // The bound is checked before the cast, since a large unsigned value could turn negative as a
    // UChar32.
    return inSet != nullptr && inCharacter <= UCHAR_MAX_VALUE
        && Unicode::uset_contains(inSet->fSet, static_cast<UChar32>(inCharacter));
}
PX_CATCH(false)

Boolean KyCharacterSetIsSupersetOfSet(KyCharacterSetRef inSet, KyCharacterSetRef inOther)
try {
    return inSet != nullptr && inOther != nullptr && Unicode::uset_containsAll(inSet->fSet, inOther->fSet);
}
PX_CATCH(false)
