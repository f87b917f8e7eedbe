// Legacy text examined, recased and compared, and numbers as such text.

#include <Platform/Scripts.h>
#include <Platform/TextEncodings.h>

#include "Kybase/UnicodeLibrary.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "System/Bytes.h"
#include "System/Text/Codec.h"
#include "System/Text/Collator.h"
#include "System/Text/ScriptSystems.h"

#include <cstring>
#include <memory>

namespace Unicode = Kybase::Unicode;

namespace {

// Text reaches these functions as bytes in a script's encoding, is decoded to Unicode to be
// classified, recased or collated, and goes back to bytes only where it is changed in place.
// Comparisons build on each other: EqualString asks RelString, and TextOrder settles the scripts,
// then the languages, and only then the text. The number functions at the end work on plain
// digits, without a script.
constexpr UChar32 kLastASCII = 0x7F;
constexpr UInt32 kDecimalBase = 10;
constexpr UInt8 kDigitValueMask = 0x0F;

template<typename T>
SInt16 Order(const T& inFirst, const T& inSecond)
{
    return (inFirst > inSecond) - (inFirst < inSecond);
}

/// Text that is malformed in its encoding is read as Roman, in which every byte means something.
std::u16string Decoded(ByteSpan inBytes, TextEncoding inEncoding)
{
    if (auto text = Kybase::Decode(inBytes, inEncoding))
        return *text;
    return *Kybase::Decode(inBytes, kTextEncodingKivRoman);
}

void ChangeCase(void* ioText, SInt16 inLength, ScriptCode inScript, UChar32 (*inChange)(UChar32))
{
    const TextEncoding encoding = EncodingOfScript(inScript);
    const ByteSpan text = BytesOf(ioText, inLength);
    for (size_t offset = 0, size = 0; offset < text.size(); offset += size) {
        // A lead byte takes its follower along, except at the end of the text, where the size is
        // cut to the one byte left. It is never zero, so the loop moves on.
        size = std::min<size_t>(Kybase::IsLeadByte(text[offset], encoding) ? 2 : 1, text.size() - offset);
        const auto character = Kybase::Decode(text.subspan(offset, size), encoding);
        if (!character || character->size() != 1)
            continue;
        const std::string changed = EncodedCharacter(inChange(character->front()), encoding);
        // The text can't grow or shrink, so a character whose other case has another length or is
        // not in the encoding stays as it is: the Roman micro sign, whose capital is a Greek
        // letter, is left alone.
        if (changed.size() == size)
            std::ranges::copy(changed, static_cast<char*>(ioText) + offset);
    }
}

SInt16 TypeAndClass(UChar32 inCharacter)
{
    if (Unicode::u_isalpha(inCharacter))
        return inCharacter <= kLastASCII ? smCharAscii : smCharExtAscii;
    if (Unicode::u_isdigit(inCharacter))
        return smPunctNumber;
    if (inCharacter == 0 || Unicode::u_isUWhiteSpace(inCharacter))
        return smPunctBlank;
    return Unicode::u_ispunct(inCharacter) ? smPunctNormal : smPunctSymbol;
}

LangCode ExplicitLanguage(LangCode inLanguage, ScriptCode inScript)
{
    return inLanguage >= 0 ? inLanguage : LangCode(GetScriptVariable(inScript, smScriptLang));
}

}

Boolean FillParseTable(CharByteTable outTable, ScriptCode inScript)
try {
    if (outTable == nullptr)
        return false;
    const TextEncoding encoding = EncodingOfScript(inScript);
    // The counter is an int because a UInt8 would wrap to 0 after 255 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte)
        outTable[byte] = Kybase::IsLeadByte(static_cast<UInt8>(byte), encoding) ? 1 : 0;
    return true;
}
PX_CATCH(false)

SInt16 CharacterByteType(const void* inText, SInt16 inOffset, ScriptCode inScript)
try {
    const TextEncoding encoding = EncodingOfScript(inScript);
    SInt16 type = smSingleByte;
    // A byte's role depends on those before it, so the scan starts at the beginning of the text.
    // In Japanese 0x83 0x83 is one character: the second byte has the value of a lead byte, but is
    // the last byte because it follows one.
    for (const UInt8 byte : BytesOf(inText, inOffset + 1))
        type = type == smFirstByte ? smLastByte : Kybase::IsLeadByte(byte, encoding) ? smFirstByte : smSingleByte;
    return type;
}
PX_CATCH(SInt16 {})

SInt16 CharacterType(const void* inText, SInt16 inOffset, ScriptCode inScript)
try {
    if (inText == nullptr || inOffset < 0)
        return smPunctNormal;
    const SInt16 byteType = CharacterByteType(inText, inOffset, inScript);
    // From the second byte of a pair the start moves back by one, so both offsets of a pair give
    // the same type. On a first byte, the byte after it is read too and must exist.
    const UInt8* start = static_cast<const UInt8*>(inText) + inOffset - (byteType == smLastByte);
    const UChar32 character = Decoded({ start, byteType == smSingleByte ? 1u : 2u }, EncodingOfScript(inScript))[0];
    const UCharDirection direction = Unicode::u_charDirection(character);
    const bool isRightToLeft = direction == U_RIGHT_TO_LEFT || direction == U_RIGHT_TO_LEFT_ARABIC;
    return TypeAndClass(character) | (isRightToLeft ? smCharRight : 0)
        | (Unicode::u_isupper(character) ? smCharUpper : 0);
}
PX_CATCH(SInt16 {})

void LowercaseText(void* ioText, SInt16 inLength, ScriptCode inScript)
try {
    ChangeCase(ioText, inLength, inScript, Unicode::u_tolower);
}
PX_CATCH()

void UppercaseText(void* ioText, SInt16 inLength, ScriptCode inScript)
try {
    ChangeCase(ioText, inLength, inScript, Unicode::u_toupper);
}
PX_CATCH()

SInt16 RelString(
    ConstStr255Param inFirst, ConstStr255Param inSecond, Boolean inCaseSensitive, Boolean inDiacriticSensitive)
try {
    // Strength covers accents and the case level covers case, so the two flags work independently:
    // with only the case flag set, "resume" and "résumé" are equal but "a" and "A" are not.
    Collator collator("", inDiacriticSensitive ? UCOL_SECONDARY : UCOL_PRIMARY);
    collator.Set(UCOL_CASE_LEVEL, inCaseSensitive ? UCOL_ON : UCOL_OFF);
    collator.Set(UCOL_CASE_FIRST, UCOL_UPPER_FIRST);
    const auto first = Decoded(CountedBytes(inFirst), kTextEncodingKivRoman);
    const auto second = Decoded(CountedBytes(inSecond), kTextEncodingKivRoman);
    const int order = collator.Compare(first, second);
    // With both flags set, strings the collator calls equal are still compared by code units, so
    // they count as equal only if their decoded text is identical.
    return order == 0 && inCaseSensitive && inDiacriticSensitive ? Order(first, second) : order;
}
PX_CATCH(SInt16 {})

Boolean EqualString(
    ConstStr255Param inFirst, ConstStr255Param inSecond, Boolean inCaseSensitive, Boolean inDiacriticSensitive)
try {
    return RelString(inFirst, inSecond, inCaseSensitive, inDiacriticSensitive) == 0;
}
PX_CATCH(false)

SInt16 IdenticalText(const void* inFirst, const void* inSecond, SInt16 inFirstLength, SInt16 inSecondLength, Handle)
try {
    if (inFirstLength != inSecondLength || inFirstLength < 0)
        return 1;
    return inFirstLength == 0 || std::memcmp(inFirst, inSecond, inFirstLength) == 0 ? 0 : 1;
}
PX_CATCH(SInt16 {})

SInt16 ScriptOrder(ScriptCode inFirst, ScriptCode inSecond)
try {
    const auto rank = [](ScriptCode inScript) {
        const ScriptCode script = ExplicitScript(inScript);
        // False sorts before true, so the system script comes first and the others follow by code.
        // If the system script is Japanese, it ranks before Roman although its code is higher.
        return std::pair(script != ExplicitScript(smSystemScript), script);
    };
    return Order(rank(inFirst), rank(inSecond));
}
PX_CATCH(SInt16 {})

SInt16 LanguageOrder(LangCode inFirst, LangCode inSecond)
try {
    return Order(ExplicitLanguage(inFirst, smSystemScript), ExplicitLanguage(inSecond, smSystemScript));
}
PX_CATCH(SInt16 {})

SInt16 TextOrder(const void* inFirst, const void* inSecond, SInt16 inFirstLength, SInt16 inSecondLength,
    ScriptCode inFirstScript, ScriptCode inSecondScript, LangCode inFirstLanguage, LangCode inSecondLanguage)
try {
    if (const SInt16 order = ScriptOrder(inFirstScript, inSecondScript))
        return order;
    // Resolved here against each text's own script; LanguageOrder would take a negative code as
    // the system script's language.
    if (const SInt16 order = LanguageOrder(
            ExplicitLanguage(inFirstLanguage, inFirstScript), ExplicitLanguage(inSecondLanguage, inSecondScript)))
        return order;
    static const ThreadObject<Collator> sCollators;
    const Collator* collator = sCollators.Get([] { return std::make_unique<Collator>(nullptr, UCOL_TERTIARY); });
    // Scripts that differ have returned above, so one encoding serves both texts.
    const TextEncoding encoding = EncodingOfScript(inFirstScript);
    return collator->Compare(
        Decoded(BytesOf(inFirst, inFirstLength), encoding), Decoded(BytesOf(inSecond, inSecondLength), encoding));
}
PX_CATCH(SInt16 {})

SInt16 IUTextOrderSys(const void* inFirst, const void* inSecond, SInt16 inFirstLength, SInt16 inSecondLength,
    ScriptCode inFirstScript, ScriptCode inSecondScript, LangCode inFirstLanguage, LangCode inSecondLanguage)
try {
    return TextOrder(inFirst, inSecond, inFirstLength, inSecondLength, inFirstScript, inSecondScript, inFirstLanguage,
        inSecondLanguage);
}
PX_CATCH(SInt16 {})

void NumToString(SInt32 inNumber, StringPtr outString)
try {
    StoreCounted(std::to_string(inNumber), outString);
}
PX_CATCH()

void StringToNum(ConstStr255Param inString, SInt32* outNumber)
try {
    std::string_view digits = TextOf(CountedBytes(inString));
    const bool isNegative = digits.starts_with('-');
    if (isNegative || digits.starts_with('+'))
        digits.remove_prefix(1);
    // Unsigned arithmetic wraps instead of overflowing: "-2147483648" reaches 2147483648, which
    // SInt32 cannot hold, and 0 - value then gives the right bits. An empty string or a lone sign
    // gives 0.
    UInt32 value = 0;
    for (const char digit : digits)
        value = value * kDecimalBase + (digit & kDigitValueMask);
    StoreIfWanted(outNumber, isNegative ? 0 - value : value);
}
PX_CATCH()
