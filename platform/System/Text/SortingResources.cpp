// The sorting resources 'itl2' of the installed scripts, and the orders of legacy strings by them.
//
// An 'itl2' here is our own record, big-endian: a version (1), the script of its text, and the collation locale as a
// counted string, empty for the user's own.

#include <Platform/Resources.h>
#include <Platform/Scripts.h>
#include <Platform/TextEncodings.h>

#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "System/Bytes.h"
#include "System/Text/Codec.h"
#include "System/Text/Collator.h"
#include "System/Text/ScriptSystems.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

// Supplies a sorting record for each installed script and compares legacy strings by such a
// record. IUGetItlScript registers the records on its first call, under the IDs that the script
// variables hold, and then looks up resources by number and script. IUMagWPString takes a record
// back apart, decodes both strings with its script and lets a collator for its locale decide.
// StringOrder only unpacks counted strings and leaves the ordering to TextOrder.
constexpr ResType kSortingType = 'itl2';
constexpr UInt16 kSortingVersion = 1;
constexpr size_t kLongestLocale = 31;
// As the ID given to IUGetItlScript, this asks for the script's own resource, whose ID is then
// read from the script's variables.
constexpr SInt16 kOwnResource = -1;

constexpr std::pair<ScriptCode, std::string_view> kSortingLocales[] = {
    { smRoman, "" },
    { smCentralEuroRoman, "pl" },
    { smCyrillic, "ru" },
    { smGreek, "el" },
    { smHebrew, "he" },
    { smArabic, "ar" },
    { smThai, "th" },
    { smJapanese, "ja" },
    { smSimpChinese, "zh_Hans" },
    { smTradChinese, "zh_Hant" },
    { smKorean, "ko" },
};

// For "el" the record is seven bytes: 00 01, two bytes of script code, 02, then the two letters.
// ReadSorting must read the same fields in the same order.
std::vector<UInt8> SortingRecord(ScriptCode inScript, std::string_view inLocale)
{
    BigEndianWriter writer;
    writer.Write<UInt16>(kSortingVersion).Write<SInt16>(inScript).Write<UInt8>(inLocale.size());
    writer.WriteBytes(inLocale.data(), inLocale.size());
    return writer.Take();
}

void AddSortingResources()
{
    for (const auto& [script, locale] : kSortingLocales) {
        const std::vector<UInt8> record = SortingRecord(script, locale);
        const RMResourceEntry entry { kSortingType, static_cast<ResID>(GetScriptVariable(script, smScriptSort)),
            nullptr, record.data(), static_cast<Size>(record.size()) };
        RMAddSystemResource(&entry);
    }
}

struct Sorting {
    ScriptCode script = smRoman;
    std::string locale;
};

std::optional<Sorting> ReadSorting(Handle inItl2)
{
    BigEndianReader reader(HandleBytes(inItl2));
    Sorting sorting;
    const UInt16 version = reader.Read<UInt16>();
    sorting.script = reader.Read<SInt16>();
    const ByteSpan locale = reader.ReadBytes(reader.Read<UInt8>());
    // One check after all the reads covers a record that is cut short at any field, so nothing
    // read above may be used before it.
    if (!reader.Ok() || version != kSortingVersion || locale.size() > kLongestLocale)
        return std::nullopt;
    // The locale is copied out of the resource, so the result doesn't depend on the handle
    // afterwards.
    sorting.locale = std::string(TextOf(locale));
    return sorting;
}

/// One weak collator for each locale, made when first wanted.
const Collator& WeakCollator(const std::string& inLocale)
{
    using Collators = std::map<std::string, std::unique_ptr<Collator>>;
    static const ThreadObject<Collators> sThreadCollators;
    // A new locale gets an empty entry here, which the next step fills; if making the collator
    // throws, the entry stays empty and the next call tries again. Entries of a std::map don't
    // move, so the returned reference survives later insertions.
    auto& collator = (*sThreadCollators.Get([] { return std::make_unique<Collators>(); }))[inLocale];
    // Primary strength compares base letters only: strings that differ just in case or accents
    // come out equal.
    if (collator == nullptr)
        collator = std::make_unique<Collator>(inLocale.empty() ? nullptr : inLocale.c_str(), UCOL_PRIMARY);
    return *collator;
}

std::u16string Decoded(ByteSpan inBytes, ScriptCode inScript)
{
    if (auto text = Kybase::Decode(inBytes, EncodingOfScript(inScript)))
        return *text;
    // The result is used unchecked, so this relies on Roman having a character for every byte.
    return *Kybase::Decode(inBytes, kTextEncodingKivRoman);
}

}

Handle IUGetItlScript(SInt16 inNumber, ScriptCode inScript, SInt16 inID)
try {
    // The number is the last digit of the resource type. Number 3 has no variable, so asking for a
    // script's own resource of that number gives null.
    constexpr std::pair<SInt16, SInt16> kIDVariables[] = { { 0, smScriptNumber }, { 1, smScriptDate },
        { 2, smScriptSort }, { 4, smScriptToken } };
    static std::once_flag sOnce;
    // This has to come before any lookup, or an 'itl2' would be missing on the first call.
    std::call_once(sOnce, AddSortingResources);
    const ScriptCode script = ExplicitScript(inScript);
    SInt32 id = inID;
    if (inID == kOwnResource) {
        const auto found = std::ranges::find(kIDVariables, inNumber, &std::pair<SInt16, SInt16>::first);
        // A script without variables reads 0 for smScriptEnabled, so unknown scripts end here
        // together with disabled ones.
        if (found == std::end(kIDVariables) || GetScriptVariable(script, smScriptEnabled) == 0)
            return nullptr;
        id = GetScriptVariable(script, found->second);
    }
    if (inNumber == 0)
        return id == 0 ? GetIntlResource(0) : GetResource('itl0', static_cast<ResID>(id));
    // The digit is the lowest byte of the type, so adding the number changes just that: 'itl0' + 2
    // is 'itl2'.
    const Handle resource = GetResource('itl0' + inNumber, static_cast<ResID>(id));
    LoadResource(resource);
    return resource;
}
PX_CATCH(nullptr)

SInt16 IUMagWPString(
    const void* inFirst, const void* inSecond, SInt16 inFirstLength, SInt16 inSecondLength, Handle inItl2)
try {
    // A record that can't be read falls back to Roman text and an empty locale, so the strings are
    // still compared.
    const Sorting sorting = ReadSorting(inItl2).value_or(Sorting {});
    const std::u16string first = Decoded(BytesOf(inFirst, inFirstLength), sorting.script);
    const std::u16string second = Decoded(BytesOf(inSecond, inSecondLength), sorting.script);
    const int order = WeakCollator(sorting.locale).Compare(first, second);
    // Reduces the order to -1, 0 or 1: an order of -7 gives 0 - 1 = -1.
    return static_cast<SInt16>((order > 0) - (order < 0));
}
PX_CATCH(SInt16 {})

SInt16 StringOrder(ConstStr255Param inFirst, ConstStr255Param inSecond, ScriptCode inFirstScript,
    ScriptCode inSecondScript, LangCode inFirstLanguage, LangCode inSecondLanguage)
try {
    const ByteSpan first = CountedBytes(inFirst), second = CountedBytes(inSecond);
    // A counted string has at most 255 bytes, so both lengths fit into SInt16.
    return TextOrder(first.data(), second.data(), static_cast<SInt16>(first.size()), static_cast<SInt16>(second.size()),
        inFirstScript, inSecondScript, inFirstLanguage, inSecondLanguage);
}
PX_CATCH(SInt16 {})
