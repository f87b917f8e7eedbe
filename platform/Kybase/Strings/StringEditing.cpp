// Mutable strings.

#include "Kybase/Strings/String.h"
#include "Kybase/UnicodeLibrary.h"
#include "Support/CallGuard.h"

#include <Platform/KyDate.h>

#include <limits>
#include <optional>
#include <vector>

using namespace Kybase;

namespace {

// Replace passes every range through Clamped, so these two ends need no knowledge of the string:
// this one covers a text of whatever length, and kEnd, far past the last unit with no length,
// comes down to an insertion after the text.
constexpr KyRange kEverything = { 0, std::numeric_limits<KyIndex>::max() };
constexpr KyRange kEnd = { std::numeric_limits<KyIndex>::max(), 0 };

// Immutable strings are shared, so an attempt to change one is ignored.
void Replace(KyMutableStringRef ioString, KyRange inRange, std::u16string_view inText)
{
    if (ioString == nullptr || !ioString->fIsMutable)
        return;
    // The standard string's replace throws when the start lies past the end, so the range is cut
    // to the present text first.
    const KyRange range = Clamped(inRange, ioString->fText.size());
    ioString->fText.replace(range.location, range.length, inText);
}

// In no particular language, ASCII lowercases letter by letter: a program's start, which lowercases the tags of its
// localizations, need not read ICU's case tables.
std::optional<std::u16string> LowercasedASCII(std::u16string_view inText)
{
    constexpr char16_t kLastASCII = 0x7F;
    std::u16string lowered(inText);
    for (char16_t& unit : lowered) {
        // A single unit beyond ASCII gives up the whole attempt, and the caller then starts over
        // from the unchanged string with ICU.
        if (unit > kLastASCII)
            return std::nullopt;
        // The capitals lie a fixed 0x20 below the small letters: Q, 0x51, becomes q, 0x71.
        if (unit >= u'A' && unit <= u'Z')
            unit += u'a' - u'A';
    }
    return lowered;
}

// ICU's locale identifier: the empty one is the root locale, in no particular language.
std::string LocaleIdentifier(KyLocaleRef inLocale)
{
    return inLocale != nullptr ? ToUTF8(KyLocaleGetIdentifier(inLocale)) : std::string();
}

// The normalizers are singletons that ICU owns, so nobody closes them. An unknown form gives null
// without touching ioError, which is why the caller tests the pointer and not the error.
const UNormalizer2* NormalizerFor(KyStringNormalizationForm inForm, UErrorCode& ioError)
{
    switch (inForm) {
    case kKyStringNormalizationFormD: return Unicode::unorm2_getNFDInstance(&ioError);
    case kKyStringNormalizationFormKD: return Unicode::unorm2_getNFKDInstance(&ioError);
    case kKyStringNormalizationFormC: return Unicode::unorm2_getNFCInstance(&ioError);
    case kKyStringNormalizationFormKC: return Unicode::unorm2_getNFKCInstance(&ioError);
    default: return nullptr;
    }
}

// A case mapping of the whole string in a language, as `u_strToLower` takes it; a failure leaves the string.
template<typename Mapping>
void MapCase(KyMutableStringRef ioString, KyLocaleRef inLocale, const Mapping& inMapping)
{
    // This view looks into the string that is about to change, so it is used up to the call of
    // Replace and not after it.
    const std::u16string_view text = View(ioString);
    const std::string locale = LocaleIdentifier(inLocale);
    // A mapping may lengthen the text: in capitals, the six units of Straße become the seven of
    // STRASSE. The source's size passed at the end can therefore be no more than an estimate.
    const auto mapped = Unicode::Written(
        [&](UChar* outText, int32_t inCapacity, UErrorCode* ioStatus) {
            return inMapping(outText, inCapacity, text.data(), Unicode::LengthOf(text), locale.c_str(), ioStatus);
        },
        text.size());
    if (mapped)
        Replace(ioString, kEverything, *mapped);
}

}

// Falls back to an unchanged copy when the form is unknown or ICU fails, so a caller cannot tell
// that from a text that was normal already. Searching relies on form D from here: é as the one
// unit U+00E9 comes back as e followed by U+0301.
std::u16string Kybase::Normalized(std::u16string_view inText, KyStringNormalizationForm inForm)
{
    UErrorCode error = U_ZERO_ERROR;
    const UNormalizer2* normalizer = NormalizerFor(inForm, error);
    if (normalizer == nullptr)
        return std::u16string(inText);
    const auto normalized = Unicode::Written(
        [&](UChar* outText, int32_t inCapacity, UErrorCode* ioStatus) {
            return Unicode::unorm2_normalize(
                normalizer, inText.data(), Unicode::LengthOf(inText), outText, inCapacity, ioStatus);
        },
        inText.size());
    return normalized.value_or(std::u16string(inText));
}

KyMutableStringRef KyStringCreateMutable(KyAllocatorRef inAllocator, KyIndex inCapacity)
try {
    // The capacity is handed on, but the copy ignores it, as it does the allocator: it sets no
    // limit on how far the string can grow.
    return KyStringCreateMutableCopy(inAllocator, inCapacity, nullptr);
}
PX_CATCH(nullptr)

KyMutableStringRef KyStringCreateMutableCopy(KyAllocatorRef, KyIndex, KyStringRef inString)
try {
    // The flag makes the string mutable; without it, Replace would ignore later edits.
    return New<OpaqueKyString>(std::u16string(View(inString)), true);
}
PX_CATCH(nullptr)

void KyStringAppend(KyMutableStringRef ioString, KyStringRef inText)
try {
    Replace(ioString, kEnd, View(inText));
}
PX_CATCH()

void KyStringAppendPascalString(KyMutableStringRef ioString, const UInt8* inText, KyStringEncoding inEncoding)
try {
    // Adopted takes over the reference that the Create call returns, so the temporary string lasts
    // through the append and is then released.
    KyStringAppend(ioString, Adopted(KyStringCreateWithPascalString(nullptr, inText, inEncoding)));
}
PX_CATCH()

void KyStringReplace(KyMutableStringRef ioString, KyRange inRange, KyStringRef inText)
try {
    Replace(ioString, inRange, View(inText));
}
PX_CATCH()

void KyStringReplaceAll(KyMutableStringRef ioString, KyStringRef inText)
try {
    Replace(ioString, kEverything, View(inText));
}
PX_CATCH()

KyIndex KyStringFindAndReplace(KyMutableStringRef ioString, KyStringRef inSought, KyStringRef inText, KyRange inRange,
    KyStringCompareFlags inOptions)
try {
    // All matches are found before the text changes, so inserted text is not searched again:
    // replacing a by aa in "aa" finds two matches and ends with "aaaa".
    std::vector<KyRange> matches;
    KyRange rest = Clamped(inRange, View(ioString).size());
    const bool isBackwards = (inOptions & kKyCompareBackwards) != 0;
    // A match has a length above zero, since Search rejects empty ones. So the rest shrinks at
    // each turn and the loop ends, and an empty inSought replaces nothing.
    for (KyRange found; KyStringFindWithOptions(ioString, inSought, rest, inOptions, &found);) {
        matches.push_back(found);
        const KyIndex after = found.location + found.length;
        // What remains lies before the match when searching backwards and after it otherwise. With
        // a rest of {0, 10} and a match at {3, 2}, that leaves {0, 3} or {5, 5}, so matches do not
        // overlap.
        rest = isBackwards ? KyRangeMake(rest.location, found.location - rest.location)
                           : KyRangeMake(after, rest.location + rest.length - after);
    }

    // From the last match to the first, so that the others stay where they were found.
    std::ranges::sort(matches, std::greater(), &KyRange::location);
    // A copy, because inText may be ioString itself, whose characters change with the first
    // replacement.
    const std::u16string text(View(inText));
    for (const KyRange match : matches)
        Replace(ioString, match, text);
    return matches.size();
}
PX_CATCH(KyIndex {})

void KyStringLowercase(KyMutableStringRef ioString, KyLocaleRef inLocale)
try {
    if (inLocale == nullptr) {
        if (const auto lowered = LowercasedASCII(View(ioString)))
            return Replace(ioString, kEverything, *lowered);
    }
    MapCase(ioString, inLocale, Unicode::u_strToLower);
}
PX_CATCH()

void KyStringUppercase(KyMutableStringRef ioString, KyLocaleRef inLocale)
try {
    MapCase(ioString, inLocale, Unicode::u_strToUpper);
}
PX_CATCH()

void KyStringNormalize(KyMutableStringRef ioString, KyStringNormalizationForm inForm)
try {
    // Normalized returns a text of its own, so the view of the old one is no longer needed when
    // Replace overwrites it.
    Replace(ioString, kEverything, Normalized(View(ioString), inForm));
}
PX_CATCH()
