// Type selection.

#include <Platform/TypeSelect.h>

#include "Kybase/Strings.h"
#include "Support/CallGuard.h"
#include "System/Bytes.h"
#include "System/Text/Collator.h"

#include <optional>

// Keeps what a user types in quick succession and finds the list item that answers to it best.
// UCTypeSelectAddKeyToSelector gathers text in the selector and starts afresh after a pause or a
// control key; UCTypeSelectFindItem then asks the caller's namer for one name after another, ranks
// each through MatchName and keeps the better by IsBetter. Both work on the same typed text and
// collator, so a key has to be added before a search can succeed.
struct OpaqueUCTypeSelectRef {
    Collator collator;
    std::u16string typed;
    double lastKeyTime = 0;
};

namespace {

constexpr double kSecondsBetweenWords = 1.0;
constexpr char16_t kDelete = 0x7F;

/// The ways in which a name can answer to what was typed, best first.
enum class Match {
    Starts,
    Follows,
    Precedes
};

struct Candidate {
    Match match;
    std::u16string name;
    UInt32 index;
};

bool IsControlKey(std::u16string_view inText)
{
    // Looks at the first unit alone; empty text is not a control key, so callers test for that
    // separately.
    return !inText.empty() && (inText[0] < u' ' || inText[0] == kDelete);
}

Match MatchName(const OpaqueUCTypeSelectRef& inSelector, std::u16string_view inName)
{
    // Accents and ligatures make a matching start longer or shorter than what was typed.
    for (size_t length = 1; length <= std::min(inName.size(), 2 * inSelector.typed.size()); ++length) {
        // Compares ever longer starts of the name as whole strings: for two typed units it tries
        // starts of one to four units.
        if (inSelector.collator.Compare(inName.substr(0, length), inSelector.typed) == 0)
            return Match::Starts;
    }
    return inSelector.collator.Compare(inName, inSelector.typed) > 0 ? Match::Follows : Match::Precedes;
}

// A start beats a follower, and a follower beats a predecessor. Between equals the name nearest to
// the typed text wins: for "m", "Pear" beats "Zebra", but for "z", "Pear" beats "Kiwi".
bool IsBetter(const Collator& inCollator, const Candidate& inNew, const Candidate& inBest)
{
    if (inNew.match != inBest.match)
        return inNew.match < inBest.match;
    const int order = inCollator.Compare(inNew.name, inBest.name);
    return inNew.match == Match::Precedes ? order > 0 : order < 0;
}

}

OSStatus UCTypeSelectCreateSelector(const char* inLocale, UCCollateOptions inOptions, UCTypeSelectRef* outSelector)
try {
    if (outSelector == nullptr)
        return paramErr;
    // Primary strength leaves case and accents out of the comparison.
    Collator collator(inLocale, UCOL_PRIMARY);
    collator.Set(UCOL_NUMERIC_COLLATION, (inOptions & kUCCollateDigitsAsNumberMask) != 0 ? UCOL_ON : UCOL_OFF);
    collator.Set(UCOL_ALTERNATE_HANDLING,
        (inOptions & kUCCollatePunctuationSignificantMask) != 0 ? UCOL_NON_IGNORABLE : UCOL_SHIFTED);
    *outSelector = new OpaqueUCTypeSelectRef { std::move(collator) };
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus UCTypeSelectReleaseSelector(UCTypeSelectRef* ioSelector)
try {
    if (ioSelector == nullptr)
        return paramErr;
    // Clears the caller's reference too, so a second release deletes null, which does nothing.
    delete std::exchange(*ioSelector, nullptr);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus UCTypeSelectFlushSelectorData(UCTypeSelectRef inSelector)
try {
    if (inSelector == nullptr)
        return paramErr;
    inSelector->typed.clear();
    return noErr;
}
PX_CATCH(memFullErr)

Boolean UCTypeSelectWouldResetBuffer(UCTypeSelectRef inSelector, KyStringRef inText, double inEventTime)
try {
    // A gap of exactly one second still extends the text: after a key at 10.0, one at 11.0 is
    // added and one at 11.5 starts again.
    return inSelector == nullptr || inSelector->typed.empty()
        || inEventTime - inSelector->lastKeyTime > kSecondsBetweenWords || IsControlKey(Kybase::View(inText));
}
PX_CATCH(false)

OSStatus UCTypeSelectAddKeyToSelector(
    UCTypeSelectRef inSelector, KyStringRef inText, double inEventTime, Boolean* outUpdate)
try {
    if (inSelector == nullptr || inText == nullptr)
        return paramErr;
    // Has to come before lastKeyTime is overwritten, or the pause could not be seen.
    if (UCTypeSelectWouldResetBuffer(inSelector, inText, inEventTime))
        inSelector->typed.clear();
    const std::u16string text(Kybase::View(inText));
    const bool counts = !text.empty() && !IsControlKey(text);
    if (counts) {
        inSelector->typed += text;
        inSelector->lastKeyTime = inEventTime;
    }
    StoreIfWanted(outUpdate, counts);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus UCTypeSelectFindItem(UCTypeSelectRef inSelector, UInt32 inListSize, void* inListData, void* inRefCon,
    IndexToUCStringUPP inNamer, UInt32* outIndex)
try {
    if (inSelector == nullptr || inNamer == nullptr || outIndex == nullptr)
        return paramErr;
    if (inSelector->typed.empty())
        return kUCTSNoKeysAddedToObjectErr;

    std::optional<Candidate> best;
    for (UInt32 index = 0; index < inListSize; ++index) {
        KyStringRef string = nullptr;
        UCTypeSelectOptions options = kUCTSOptionsNoneMask;
        // The namer can end the list early; the names seen so far still compete.
        if (!inNamer(index, inListData, inRefCon, &string, &options))
            break;
        const auto held = (options & kUCTSOptionsReleaseStringMask) != 0 ? Adopted(string) : Retained(string);
        const std::u16string name(Kybase::View(held));
        // Skipped names still use up an index, so the answer stays a position in the caller's
        // list.
        if (name.empty())
            continue;
        const Candidate candidate { MatchName(*inSelector, name), name, index };
        // A tie is not better, so the earliest of equal names stays.
        if (!best || IsBetter(inSelector->collator, candidate, *best))
            best = candidate;
    }
    if (!best)
        return kUCTSSearchListErr;
    *outIndex = best->index;
    return noErr;
}
PX_CATCH(memFullErr)
