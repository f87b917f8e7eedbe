// Mutable strings.

#include "Kybase/Strings/String.h"

#include <Platform/KyDate.h>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <limits>
#include <optional>
#include <vector>

using namespace Kybase;

namespace {

constexpr KyRange kEverything = { 0, std::numeric_limits<KyIndex>::max() };
constexpr KyRange kEnd = { std::numeric_limits<KyIndex>::max(), 0 };

// Immutable strings are shared, so an attempt to change one is ignored.
void Replace(KyMutableStringRef ioString, KyRange inRange, std::u16string_view inText)
{
    if (ioString == nullptr || !ioString->fIsMutable)
        return;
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
        if (unit > kLastASCII)
            return std::nullopt;
        if (unit >= u'A' && unit <= u'Z')
            unit += u'a' - u'A';
    }
    return lowered;
}

icu::UnicodeString ToICU(std::u16string_view inText)
{
    return { inText.data(), static_cast<int32_t>(inText.size()) };
}

std::u16string_view FromICU(const icu::UnicodeString& inText)
{
    return { inText.getBuffer(), static_cast<size_t>(inText.length()) };
}

icu::Locale ToICU(KyLocaleRef inLocale)
{
    return inLocale != nullptr ? icu::Locale(ToUTF8(KyLocaleGetIdentifier(inLocale)).c_str()) : icu::Locale::getRoot();
}

const icu::Normalizer2* NormalizerFor(KyStringNormalizationForm inForm, UErrorCode& ioError)
{
    switch (inForm) {
    case kKyStringNormalizationFormD: return icu::Normalizer2::getNFDInstance(ioError);
    case kKyStringNormalizationFormKD: return icu::Normalizer2::getNFKDInstance(ioError);
    case kKyStringNormalizationFormC: return icu::Normalizer2::getNFCInstance(ioError);
    case kKyStringNormalizationFormKC: return icu::Normalizer2::getNFKCInstance(ioError);
    default: return nullptr;
    }
}

}

std::u16string Kybase::Normalized(std::u16string_view inText, KyStringNormalizationForm inForm)
{
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = NormalizerFor(inForm, error);
    if (normalizer == nullptr)
        return std::u16string(inText);
    return std::u16string(FromICU(normalizer->normalize(ToICU(inText), error)));
}

KyMutableStringRef KyStringCreateMutable(KyAllocatorRef inAllocator, KyIndex inCapacity)
{
    return KyStringCreateMutableCopy(inAllocator, inCapacity, nullptr);
}

KyMutableStringRef KyStringCreateMutableCopy(KyAllocatorRef, KyIndex, KyStringRef inString)
{
    return New<OpaqueKyString>(std::u16string(View(inString)), true);
}

void KyStringAppend(KyMutableStringRef ioString, KyStringRef inText)
{
    Replace(ioString, kEnd, View(inText));
}

void KyStringAppendPascalString(KyMutableStringRef ioString, const UInt8* inText, KyStringEncoding inEncoding)
{
    KyStringAppend(ioString, Adopted(KyStringCreateWithPascalString(nullptr, inText, inEncoding)));
}

void KyStringReplace(KyMutableStringRef ioString, KyRange inRange, KyStringRef inText)
{
    Replace(ioString, inRange, View(inText));
}

void KyStringReplaceAll(KyMutableStringRef ioString, KyStringRef inText)
{
    Replace(ioString, kEverything, View(inText));
}

KyIndex KyStringFindAndReplace(KyMutableStringRef ioString, KyStringRef inSought, KyStringRef inText, KyRange inRange,
    KyStringCompareFlags inOptions)
{
    std::vector<KyRange> matches;
    KyRange rest = Clamped(inRange, View(ioString).size());
    const bool isBackwards = (inOptions & kKyCompareBackwards) != 0;
    for (KyRange found; KyStringFindWithOptions(ioString, inSought, rest, inOptions, &found);) {
        matches.push_back(found);
        const KyIndex after = found.location + found.length;
        rest = isBackwards ? KyRangeMake(rest.location, found.location - rest.location)
                           : KyRangeMake(after, rest.location + rest.length - after);
    }

    // From the last match to the first, so that the others stay where they were found.
    std::ranges::sort(matches, std::greater(), &KyRange::location);
    const std::u16string text(View(inText));
    for (const KyRange match : matches)
        Replace(ioString, match, text);
    return matches.size();
}

void KyStringLowercase(KyMutableStringRef ioString, KyLocaleRef inLocale)
{
    if (inLocale == nullptr) {
        if (const auto lowered = LowercasedASCII(View(ioString)))
            return Replace(ioString, kEverything, *lowered);
    }
    Replace(ioString, kEverything, FromICU(ToICU(View(ioString)).toLower(ToICU(inLocale))));
}

void KyStringUppercase(KyMutableStringRef ioString, KyLocaleRef inLocale)
{
    Replace(ioString, kEverything, FromICU(ToICU(View(ioString)).toUpper(ToICU(inLocale))));
}

void KyStringNormalize(KyMutableStringRef ioString, KyStringNormalizationForm inForm)
{
    Replace(ioString, kEverything, Normalized(View(ioString), inForm));
}
