// Comparing strings and searching in them.

#include "Kybase/I18nLibrary.h"
#include "Kybase/Strings/String.h"
#include "Kybase/UnicodeLibrary.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyCharacterSet.h>
#include <Platform/KyDate.h>

#include <unicode/utf16.h>

#include <memory>
#include <optional>

using namespace Kybase;

namespace {

// Ignoring diacritics needs decomposing as well: the mark in a composed é can be dropped only once
// it is a unit of its own.
constexpr KyStringCompareFlags kDecomposingOptions = kKyCompareNonliteral | kKyCompareDiacriticInsensitive;
constexpr KyStringCompareFlags kFoldingOptions = kKyCompareCaseInsensitive | kDecomposingOptions;

// The text without the differences that the options ignore.
std::u16string Folded(std::u16string_view inText, KyStringCompareFlags inOptions)
{
    // The order matters: é is split into e and U+0301, then the mark is erased, then case is
    // folded.
    std::u16string text =
        inOptions & kDecomposingOptions ? Normalized(inText, kKyStringNormalizationFormD) : std::u16string(inText);
    if (inOptions & kKyCompareDiacriticInsensitive)
        std::erase_if(text, [](char16_t inUnit) { return Unicode::u_charType(inUnit) == U_NON_SPACING_MARK; });
    if (!(inOptions & kKyCompareCaseInsensitive))
        return text;
    // Folding may change the length: ß becomes ss, so Straße and STRASSE fold to the same seven
    // units. If ICU fails, the text stays as the steps before left it.
    const auto folded = Unicode::Written(
        [&](UChar* outText, int32_t inCapacity, UErrorCode* ioStatus) {
            return Unicode::u_strFoldCase(
                outText, inCapacity, text.data(), Unicode::LengthOf(text), U_FOLD_CASE_DEFAULT, ioStatus);
        },
        text.size());
    return folded.value_or(text);
}

// Removes the digits that a text begins with, and returns them without leading zeroes.
std::u16string_view TakeNumber(std::u16string_view& ioText)
{
    const std::u16string_view digits = ioText.substr(0, ioText.find_first_not_of(u"0123456789"));
    ioText.remove_prefix(digits.size());
    // A number of zeroes alone has no other digit to find, and the bound turns that into an empty
    // text: 007 gives 7, and 000 gives nothing.
    return digits.substr(std::min(digits.find_first_not_of(u'0'), digits.size()));
}

KyComparisonResult CompareNumerically(std::u16string_view inLeft, std::u16string_view inRight)
{
    const auto isDigit = [](char16_t inUnit) { return inUnit >= u'0' && inUnit <= u'9'; };
    // Walks both texts together, taking a run of digits on both sides as one number and other
    // units one by one.
    while (!inLeft.empty() && !inRight.empty()) {
        if (isDigit(inLeft.front()) && isDigit(inRight.front())) {
            const std::u16string_view left = TakeNumber(inLeft);
            const std::u16string_view right = TakeNumber(inRight);
            if (left != right)
                return Order(std::pair(left.size(), left), std::pair(right.size(), right));
            // Equal numbers may differ in their zeroes, which do not count: a01 and a1 compare as
            // equal.
            continue;
        }
        if (inLeft.front() != inRight.front())
            break;
        inLeft.remove_prefix(1);
        inRight.remove_prefix(1);
    }
    // Decides from the first difference on, or by what is left when one text has run out.
    return Order(inLeft, inRight);
}

std::optional<KyComparisonResult> Collate(
    std::u16string_view inLeft, std::u16string_view inRight, KyStringCompareFlags inOptions)
{
    using Collator = Owned<UCollator*, I18n::ucol_close>;
    static const ThreadObject<Collator> sCollators;
    UErrorCode error = U_ZERO_ERROR;
    // One that memory was too short to open is opened again at the next comparison.
    const Collator* collator = sCollators.Get([&]() -> std::unique_ptr<Collator> {
        Collator opened(I18n::ucol_open(ToUTF8(KyLocaleGetIdentifier(Adopted(KyLocaleCopyCurrent()))).c_str(), &error));
        return opened != nullptr ? std::make_unique<Collator>(std::move(opened)) : nullptr;
    });
    if (collator == nullptr) {
        // The texts are then compared code by code, in another order than the locale's: a sort that must not mix
        // the two watches for the shortage.
        if (error == U_MEMORY_ALLOCATION_ERROR)
            NoteMemoryShortage();
        return std::nullopt;
    }
    // The collator is kept between comparisons, so the attribute is set both ways each time;
    // otherwise the last caller's choice would carry over.
    I18n::ucol_setAttribute(
        *collator, UCOL_NUMERIC_COLLATION, inOptions & kKyCompareNumerically ? UCOL_ON : UCOL_OFF, &error);
    // ICU's results -1, 0 and 1 are passed on as they are.
    return I18n::ucol_strcoll(*collator, inLeft.data(), inLeft.size(), inRight.data(), inRight.size());
}

KyComparisonResult Compare(std::u16string_view inLeft, std::u16string_view inRight, KyStringCompareFlags inOptions)
{
    // Folds both texts, then calls itself without the options that are now dealt with, so this
    // happens once. The folded texts live until that call returns.
    if (inOptions & kFoldingOptions)
        return Compare(Folded(inLeft, inOptions), Folded(inRight, inOptions), inOptions & ~kFoldingOptions);
    // Without a collator there is no order, and the comparison goes on below as if it were not
    // localized.
    if (const auto order = inOptions & kKyCompareLocalized ? Collate(inLeft, inRight, inOptions) : std::nullopt)
        return *order;
    return inOptions & kKyCompareNumerically ? CompareNumerically(inLeft, inRight) : Order(inLeft.compare(inRight), 0);
}

constexpr char16_t kASCIILimit = 0x80;
// A coarse bound: no combining mark lies below it, but many ordinary characters lie above. An
// ASCII letter before a Chinese character thus takes the longer way, to the same result.
constexpr char16_t kFirstCombiningMark = 0x300;

// An ASCII character that no mark follows is a character of its own, which folds to itself or, without regard to
// case, to its small letter: most of a text is matched thus without decomposing it.
std::optional<char16_t> FoldedAlone(std::u16string_view inText, size_t inIndex, KyStringCompareFlags inOptions)
{
    // The index must lie inside the text, which MatchFolded makes sure of by testing the range
    // first.
    const char16_t unit = inText[inIndex];
    if (unit >= kASCIILimit || (inIndex + 1 < inText.size() && inText[inIndex + 1] >= kFirstCombiningMark))
        return std::nullopt;
    const bool toSmall = (inOptions & kKyCompareCaseInsensitive) != 0 && unit >= u'A' && unit <= u'Z';
    return toSmall ? char16_t(unit - u'A' + u'a') : unit;
}

// The length of the start of a text that folds to inSought; 0 when there is none.
KyIndex MatchFolded(KyStringRef inString, KyRange inRange, std::u16string_view inSought, KyStringCompareFlags inOptions)
{
    // inSought must already be folded with the same options, since only the text is folded here,
    // one piece at a time.
    const std::u16string_view text = View(inString);
    KyIndex length = 0;
    while (!inSought.empty()) {
        if (length >= inRange.length)
            return 0;
        if (const auto alone = FoldedAlone(text, inRange.location + length, inOptions)) {
            if (inSought.front() != *alone)
                return 0;
            inSought.remove_prefix(1);
            ++length;
            continue;
        }
        // A match may neither start nor end inside a composed character. With only
        // kKyCompareNonliteral, e is not found in e followed by U+0301: the cluster folds to both
        // units, which the sought e does not start with. Ignoring diacritics, the cluster folds to
        // e and matches with length 2.
        const KyRange cluster = KyStringGetRangeOfComposedCharactersAtIndex(inString, inRange.location + length);
        if (cluster.location != inRange.location + length || length + cluster.length > inRange.length)
            return 0;
        const std::u16string folded = Folded(View(inString, cluster), inOptions);
        // The whole folded cluster must match, so a single s does not match half of ß. A cluster
        // that folds to nothing passes, and length still moves on.
        if (!inSought.starts_with(folded))
            return 0;
        inSought.remove_prefix(folded.size());
        length += cluster.length;
    }
    // Counts units of the text and not of the sought one: strasse found in Straße has length 6.
    return length;
}

// Offers each tail of a range to inMatch, which returns how much of its start matches.
template<typename Match>
bool Search(KyStringRef inString, KyRange inRange, KyStringCompareFlags inOptions, KyRange* outFound, Match inMatch)
{
    const KyRange range = Clamped(inRange, View(inString).size());
    const KyIndex end = range.location + range.length;
    const bool isBackwards = (inOptions & kKyCompareBackwards) != 0;
    const bool isAnchored = (inOptions & kKyCompareAnchored) != 0;
    for (KyIndex step = 0; step < range.length; ++step) {
        // Backwards, the starts run from the last unit down: a range of {2, 5} is tried at 6, 5,
        // 4, 3 and 2. Each tail reaches to the end of the range, so a match cannot pass it.
        const KyIndex start = isBackwards ? end - 1 - step : range.location + step;
        const KyIndex length = inMatch(KyRangeMake(start, end - start));
        // Length 0 means no match, so an empty text is found nowhere. Anchored backwards, a match
        // must touch the end of the range, and earlier starts are tried until one does.
        if (length > 0 && !(isAnchored && isBackwards && start + length != end)) {
            // Written on success alone; KyStringFind relies on this to keep its preset answer.
            if (outFound != nullptr)
                *outFound = { start, length };
            return true;
        }
        // Anchored forwards, the first start is the only one allowed.
        if (isAnchored && !isBackwards)
            break;
    }
    return false;
}

}

KyComparisonResult KyStringCompare(KyStringRef inLeft, KyStringRef inRight, KyStringCompareFlags inOptions)
try {
    return Compare(View(inLeft), View(inRight), inOptions);
}
PX_CATCH(KyComparisonResult {})

Boolean KyStringFindWithOptions(
    KyStringRef inString, KyStringRef inSought, KyRange inRange, KyStringCompareFlags inOptions, KyRange* outFound)
try {
    // Folded once for all starts, and just a copy when no option asks for folding.
    const std::u16string sought = Folded(View(inSought), inOptions);
    return Search(inString, inRange, inOptions, outFound, [&](KyRange inTail) -> KyIndex {
        if (inOptions & kFoldingOptions)
            return MatchFolded(inString, inTail, sought, inOptions);
        // The literal search compares units, and so does find an e that a combining mark follows.
        return View(inString, inTail).starts_with(sought) ? sought.size() : 0;
    });
}
PX_CATCH(false)

KyRange KyStringFind(KyStringRef inString, KyStringRef inSought, KyStringCompareFlags inOptions)
try {
    // What is returned when the search finds nothing.
    KyRange found = { kKyNotFound, 0 };
    KyStringFindWithOptions(inString, inSought, { 0, KyStringGetLength(inString) }, inOptions, &found);
    return found;
}
PX_CATCH(KyRange {})

Boolean KyStringHasPrefix(KyStringRef inString, KyStringRef inPrefix)
try {
    // An empty prefix gives false, although starts_with would accept it.
    return !View(inPrefix).empty() && View(inString).starts_with(View(inPrefix));
}
PX_CATCH(false)
