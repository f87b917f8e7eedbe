// Making strings and reading their characters.

#include "Kybase/Strings/String.h"
#include "Kybase/Encodings.h"
#include "Kybase/Objects.h"
#include "Kybase/UnicodeLibrary.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyArray.h>

#include <unicode/utf16.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

using namespace Kybase;

namespace {

// The text from which a number is parsed: no leading white space or plus sign.
std::string NumberText(KyStringRef inString)
{
    // std::from_chars accepts neither leading white space nor a plus sign, so both are taken off
    // here: "  +42" becomes "42".
    std::u16string_view text = View(inString);
    while (!text.empty() && Unicode::u_isUWhiteSpace(text.front()))
        text.remove_prefix(1);
    if (text.starts_with(u'+'))
        text.remove_prefix(1);
    return ToUTF8(text);
}

bool ContinuesCharacter(std::u16string_view inText, size_t inIndex)
{
    // The index must lie within the text. It is a copy, so NextCharacter may move it without
    // disturbing the caller's. Decoding from a lead surrogate lets a mark outside the basic plane
    // be recognised as well.
    return U16_IS_TRAIL(inText[inIndex]) || (Unicode::CategoryMask(NextCharacter(inText, inIndex)) & U_GC_M_MASK) != 0;
}

}

KyHashCode OpaqueKyString::Hash() const
{
    // Zero stands for "not computed yet", so a text that really hashes to 0 is hashed again on
    // each call. Relaxed order is enough: threads that race here compute the same value from the
    // same units.
    KyHashCode hash = fHash.load(std::memory_order_relaxed);
    if (hash != 0)
        return hash;
    hash = std::hash<std::u16string_view>()(Units());
    // A mutable string's text may change later, which would leave a kept hash stale.
    if (!fIsMutable)
        fHash.store(hash, std::memory_order_relaxed);
    return hash;
}

std::u16string_view Kybase::View(KyStringRef inString)
{
    return inString != nullptr ? inString->Units() : std::u16string_view();
}

std::u16string_view Kybase::View(KyStringRef inString, KyRange inRange)
{
    const std::u16string_view text = View(inString);
    // substr throws when the start lies past the end; clamping first makes such a range an empty
    // view.
    const KyRange range = Clamped(inRange, text.size());
    return text.substr(range.location, range.length);
}

Ref<KyStringRef> Kybase::MakeString(std::u16string inText)
{
    return Adopted(New<OpaqueKyString>(std::move(inText), false));
}

Ref<KyStringRef> Kybase::MakeString(std::string_view inText)
{
    const std::span bytes(reinterpret_cast<const UInt8*>(inText.data()), inText.size());
    // When each byte is its own code point, as in ASCII text, the bytes can be widened one by one
    // into the string's block with no buffer between. An accented letter takes several bytes in
    // UTF-8 and has to be decoded.
    if (AreOwnCodePoints(bytes, kKyStringEncodingUTF8))
        return Adopted(NewStringOfUnits(bytes));
    return MakeString(FromUTF8(inText));
}

std::string Kybase::ToUTF8(KyStringRef inString)
{
    return ToUTF8(View(inString));
}

KyTypeID KyStringGetTypeID()
try {
    return TypeIDOf<OpaqueKyString>();
}
PX_CATCH(KyTypeID {})

KyStringRef _KyStringMakeConstant(const char* inText)
try {
    // The lock is held from the lookup to the finished entry, so two threads asking for the same
    // text get the same string and neither sees an entry that is still null.
    static std::mutex sLock;
    static Immortal<std::map<std::string, KyStringRef, std::less<>>> sConstants;
    const std::lock_guard lock(sLock);
    if (const auto found = sConstants->find(inText); found != sConstants->end())
        return found->second;
    // The entry is made first, so that a string is never made that nothing keeps; without its string it goes again.
    const auto entry = sConstants->emplace(inText, nullptr).first;
    ScopeExit forget([&] { sConstants->erase(entry); });
    auto* string = New<OpaqueKyString>(FromUTF8(inText), false);
    // The table keeps the string for good, so callers' retains and releases must not count.
    string->runtimeFlags |= kConstantFlag;
    entry->second = string;
    forget.Dismiss();
    return string;
}
PX_CATCH(nullptr)

KyStringRef KyStringCreateWithCharacters(KyAllocatorRef, const UniChar* inCharacters, KyIndex inCount)
try {
    return NewStringOfUnits(std::span(View(inCharacters, inCount)));
}
PX_CATCH(nullptr)

KyStringRef KyStringCreateWithCharactersNoCopy(
    KyAllocatorRef, const UniChar* inCharacters, KyIndex inCount, KyAllocatorRef inContentsDeallocator)
try {
    // A null pointer is accepted only together with a count of zero.
    if (inCount < 0 || (inCharacters == nullptr && inCount != 0))
        return nullptr;
    // An empty string borrows nothing, so that its units are its own, empty, ones.
    if (inCount == 0)
        return KyStringCreateWithCharacters(nullptr, nullptr, 0);
    // The units are not copied: they must stay valid and unchanged while the string lives, and its
    // destructor hands them to the deallocator.
    return New<OpaqueKyString>(View(inCharacters, inCount), inContentsDeallocator);
}
PX_CATCH(nullptr)

KyStringRef KyStringCreateCopy(KyAllocatorRef, KyStringRef inString)
try {
    // An immutable string can be shared, so its copy is the same object with one more reference;
    // null comes back as null. A mutable one needs its own units, or later edits would show in the
    // copy.
    if (inString == nullptr || !inString->fIsMutable)
        return static_cast<KyStringRef>(KyRetain(inString));
    return NewStringOfUnits(std::span(inString->Units()));
}
PX_CATCH(nullptr)

KyArrayRef KyStringCreateArrayBySeparatingStrings(KyAllocatorRef, KyStringRef inString, KyStringRef inSeparator)
try {
    auto pieces = Made(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    const std::u16string_view separator = View(inSeparator);
    for (std::u16string_view rest = View(inString);;) {
        // An empty separator would be found at position 0 without end, so it counts as not found
        // and the whole text is the one piece. Otherwise "a,,b" split at "," gives "a", "" and
        // "b", and an empty text gives one empty piece.
        const size_t end = separator.empty() ? rest.npos : rest.find(separator);
        AppendOrThrow(pieces, MakeString(std::u16string(rest.substr(0, end))));
        if (end == rest.npos)
            return pieces.Leak();
        rest.remove_prefix(end + separator.size());
    }
}
PX_CATCH(nullptr)

KyIndex KyStringGetLength(KyStringRef inString)
try {
    return View(inString).size();
}
PX_CATCH(KyIndex {})

UniChar KyStringGetCharacterAtIndex(KyStringRef inString, KyIndex inIndex)
try {
    const std::u16string_view text = View(inString);
    // The cast turns a negative index into a huge one, so it too answers 0.
    return static_cast<size_t>(inIndex) < text.size() ? text[inIndex] : 0;
}
PX_CATCH(UniChar {})

void KyStringGetCharacters(KyStringRef inString, KyRange inRange, UniChar* outCharacters)
try {
    // The range is clamped, so fewer units than asked for may be written, and no terminator
    // follows them.
    if (const std::u16string_view text = View(inString, inRange); !text.empty())
        std::memcpy(outCharacters, text.data(), text.size() * sizeof(UniChar));
}
PX_CATCH()

const UniChar* KyStringGetCharactersPtr(KyStringRef inString)
try {
    // Points into the string's own storage, so it lasts no longer than the string or its next
    // change. A terminator is not promised: NewStringOfUnits makes room for the units alone.
    return reinterpret_cast<const UniChar*>(View(inString).data());
}
PX_CATCH(nullptr)

KyRange KyStringGetRangeOfComposedCharactersAtIndex(KyStringRef inString, KyIndex inIndex)
try {
    const std::u16string_view text = View(inString);
    if (static_cast<size_t>(inIndex) >= text.size())
        return { kKyNotFound, 0 };
    size_t start = inIndex;
    size_t end = start + 1;
    // Walks back to the unit that begins the character, then forward over what continues it. In
    // "e", U+0301, "x", index 1 gives the range { 0, 2 }. A mark at the very start of the text has
    // nothing to join and begins its own range.
    while (start > 0 && ContinuesCharacter(text, start))
        --start;
    while (end < text.size() && ContinuesCharacter(text, end))
        ++end;
    return KyRangeMake(start, end - start);
}
PX_CATCH(KyRange {})

SInt32 KyStringGetIntValue(KyStringRef inString)
try {
    using Limits = std::numeric_limits<SInt32>;
    const std::string text = NumberText(inString);
    SInt32 value = 0;
    // Too large a number is held at the limit of its sign: "3000000000" gives 2147483647. Text
    // with no number leaves the value at 0, and "12abc" gives 12.
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc::result_out_of_range)
        return text.starts_with('-') ? Limits::min() : Limits::max();
    return value;
}
PX_CATCH(SInt32 {})

double KyStringGetDoubleValue(KyStringRef inString)
try {
    const std::string text = NumberText(inString);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars also reads "inf" and "nan", which answer 0 here.
    return std::isfinite(value) ? value : 0;
}
PX_CATCH(double {})
