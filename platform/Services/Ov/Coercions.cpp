// The coercions between descriptor types. Each family of types is read into one form and written from it.

#include <Platform/Aliases.h>
#include <Platform/TextEncodings.h>

#include "Services/Ov/OvValue.h"
#include "Support/Ref.h"
#include "System/Text/Codec.h"
#include "System/Text/ScriptSystems.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr OvKeyword kStyledTextCharactersKey = 'ktxt';
constexpr size_t kLongestNumberText = 64;

/// Holds every 64-bit integer exactly.
using Number = long double;

struct WritingCode {
    ScriptCode script;
    LangCode language;
};

bool IsCode(DescType inType)
{
    return inType == typeType || inType == typeEnumerated || inType == typeKeyword || inType == typeApplSignature;
}

bool IsText(DescType inType)
{
    return inType == typeChar || inType == typeUnicodeText || inType == typeUTF8Text;
}

bool IsFile(DescType inType)
{
    return inType == typeAlias || inType == typeFSRef || inType == typeFSS;
}

/// Calls the visitor with a zero of the C++ type that stands for a numeric type; false for any other type.
template<typename Visitor>
bool VisitNumberType(DescType inType, Visitor inVisitor)
{
    const auto visit = [&](DescType inCandidate, auto inZero) {
        if (inType == inCandidate)
            inVisitor(inZero);
        return inType == inCandidate;
    };
    return visit(typeSInt16, SInt16()) || visit(typeSInt32, SInt32()) || visit(typeUInt32, UInt32())
        || visit(typeSInt64, SInt64()) || visit(typeIEEE32BitFloatingPoint, Float32())
        || visit(typeIEEE64BitFloatingPoint, Float64());
}

bool IsNumber(DescType inType)
{
    return VisitNumberType(inType, [](auto) {});
}

std::optional<bool> ReadBoolean(const OvValue& inValue)
{
    if (inValue.type == typeTrue || inValue.type == typeFalse)
        return inValue.type == typeTrue;
    const auto flag = inValue.type == typeBoolean ? inValue.As<Boolean>() : std::nullopt;
    return flag ? std::optional(*flag != 0) : std::nullopt;
}

std::optional<std::string> ScalarAsText(const OvValue& inValue)
{
    if (const auto flag = ReadBoolean(inValue))
        return *flag ? "true" : "false";
    if (const auto code = inValue.As<FourCharCode>(); code && IsCode(inValue.type))
        return std::string(TextOf(BigEndianWriter().Write<FourCharCode>(*code).Bytes()));
    std::optional<std::string> text;
    VisitNumberType(inValue.type, [&]<typename T>(T) {
        std::array<char, kLongestNumberText> digits;
        if (const auto number = inValue.As<T>())
            text.emplace(digits.begin(), std::to_chars(digits.begin(), digits.end(), *number).ptr);
    });
    return text;
}

std::optional<std::u16string> ReadText(const OvValue& inValue)
{
    switch (inValue.type) {
    case typeChar: return Kybase::Decode(inValue.bytes, EncodingOfScript(smSystemScript));
    case typeUTF8Text: return Kybase::Decode(inValue.bytes, kTextEncodingUTF8);
    case typeUnicodeText: {
        std::u16string text(inValue.bytes.size() / sizeof(UniChar), u'\0');
        CopyWhatFits(inValue.bytes, text.data(), text.size() * sizeof(UniChar));
        return text;
    }
    case typeIntlText: {
        WritingCode code;
        if (CopyWhatFits(inValue.bytes, &code, sizeof code) != sizeof code)
            return std::nullopt;
        return Kybase::Decode(ByteSpan(inValue.bytes).subspan(sizeof code), EncodingOfScript(code.script));
    }
    case typeStyledText: {
        const auto record = OvValue::FromData(typeOvRecord, inValue.bytes);
        const OvValue* characters = record ? FindMember(record->items, kStyledTextCharactersKey) : nullptr;
        return characters != nullptr && IsText(characters->type) ? ReadText(*characters) : std::nullopt;
    }
    default:
        const auto text = ScalarAsText(inValue);
        return text ? Kybase::Decode(BytesOf(*text), kTextEncodingKivRoman) : std::nullopt;
    }
}

std::optional<std::string> ReadRomanText(const OvValue& inValue)
{
    const auto text = ReadText(inValue);
    return text ? EncodeText(*text, kTextEncodingKivRoman) : std::nullopt;
}

std::optional<Number> ReadNumber(const OvValue& inValue)
{
    std::optional<Number> number;
    if (VisitNumberType(inValue.type, [&]<typename T>(T) { number = inValue.As<T>(); }))
        return number;
    if (const auto flag = ReadBoolean(inValue))
        return *flag;
    const auto text = IsText(inValue.type) ? ReadRomanText(inValue) : std::nullopt;
    if (!text)
        return std::nullopt;
    const char* end = text->data() + text->size();
    const auto result = std::from_chars(text->data(), end, number.emplace());
    return result.ec == std::errc() && result.ptr == end ? number : std::nullopt;
}

std::optional<OvValue> ToNumber(const OvValue& inValue, DescType inType)
{
    std::optional<OvValue> result;
    if (const auto number = ReadNumber(inValue)) {
        VisitNumberType(inType, [&]<typename T>(T) {
            const Number value = std::is_integral_v<T> ? std::round(*number) : *number;
            const bool fits = value >= std::numeric_limits<T>::lowest() && value <= std::numeric_limits<T>::max();
            if (fits || (std::is_floating_point_v<T> && !std::isfinite(value)))
                result = OvValue::Of(inType, static_cast<T>(value));
        });
    }
    return result;
}

std::optional<OvValue> ToBoolean(const OvValue& inValue)
{
    const auto number = ReadNumber(inValue);
    const auto text = ReadRomanText(inValue);
    if (number == 0 || number == 1 || text == "true" || text == "false")
        return OvValue::Of<Boolean>(typeBoolean, number == 1 || text == "true");
    return std::nullopt;
}

std::optional<OvValue> ToText(const OvValue& inValue, DescType inType)
{
    const auto text = ReadText(inValue);
    if (!text)
        return std::nullopt;
    if (inType == typeUnicodeText)
        return OvValue::FromData(inType, BytesOf(text->data(), text->size() * sizeof(UniChar)));
    const auto bytes =
        EncodeText(*text, inType == typeUTF8Text ? TextEncoding(kTextEncodingUTF8) : EncodingOfScript(smSystemScript));
    return bytes ? OvValue::FromData(inType, BytesOf(*bytes)) : std::nullopt;
}

std::optional<OvValue> ToCode(const OvValue& inValue, DescType inType)
{
    const auto text = IsCode(inValue.type) || IsText(inValue.type) ? ReadRomanText(inValue) : std::nullopt;
    if (!text || text->size() != sizeof(FourCharCode))
        return std::nullopt;
    return OvValue::Of(inType, BigEndianReader(BytesOf(*text)).Read<FourCharCode>());
}

std::optional<FSRef> ReadFile(const OvValue& inValue)
{
    if (inValue.type == typeFSRef)
        return inValue.As<FSRef>();
    FSRef ref;
    if (const auto spec = inValue.As<FSSpec>(); spec && inValue.type == typeFSS && FSpMakeFSRef(&*spec, &ref) == noErr)
        return ref;
    Owned<Handle, DisposeHandle> alias;
    if (inValue.type == typeAlias && PtrToHand(inValue.bytes.data(), alias.Out(), inValue.bytes.size()) == noErr
        && FSResolveAlias(nullptr, reinterpret_cast<AliasHandle>(alias.Get()), &ref, nullptr) == noErr)
        return ref;
    return std::nullopt;
}

std::optional<OvValue> ToFile(const OvValue& inValue, DescType inType)
{
    const auto ref = ReadFile(inValue);
    if (!ref)
        return std::nullopt;
    if (inType == typeFSRef)
        return OvValue::Of(inType, *ref);
    if (FSSpec spec;
        inType == typeFSS && FSGetCatalogInfo(&*ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr) == noErr)
        return OvValue::Of(inType, spec);
    AliasHandle alias = nullptr;
    if (inType != typeAlias || FSNewAlias(nullptr, &*ref, &alias) != noErr)
        return std::nullopt;
    return OvValue::FromData(inType, HandleBytes(Owned<Handle, DisposeHandle>(reinterpret_cast<Handle>(alias))));
}

}

std::optional<OvValue> Coerce(const OvValue& inValue, DescType inToType)
{
    if (inToType == typeWildCard || inToType == inValue.type)
        return inValue;
    if (inToType == typeOvList) {
        OvValue list { typeOvList, {}, inValue.HasKeywords() ? inValue.items : std::vector { inValue } };
        for (OvValue& item : list.items)
            item.keyword = typeWildCard;
        return list;
    }
    if (inValue.type == typeOvList)
        return inValue.items.size() == 1 ? Coerce(inValue.items.front(), inToType) : std::nullopt;
    if (IsNumber(inToType))
        return ToNumber(inValue, inToType);
    if (inToType == typeBoolean)
        return ToBoolean(inValue);
    if (IsText(inToType))
        return ToText(inValue, inToType);
    if (IsCode(inToType))
        return ToCode(inValue, inToType);
    if (IsFile(inToType))
        return ToFile(inValue, inToType);

    // A record takes any other type, and an event that of launch parameters, by being flattened.
    const bool flattens =
        inValue.type == typeOvRecord || (inValue.type == typeOrvelEvent && inToType == typeAppParameters);
    const bool unflattens =
        inToType == typeOvRecord || (inValue.type == typeAppParameters && inToType == typeOrvelEvent);
    const ByteVector data = flattens || unflattens ? inValue.Data() : ByteVector();
    return data.empty() ? std::nullopt : OvValue::FromData(inToType, data);
}
