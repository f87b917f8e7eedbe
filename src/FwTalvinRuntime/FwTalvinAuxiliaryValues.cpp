// The value types of a design file's control properties and event parameters, their converters, the two appliers
// and the calls with which a design tool edits the lists.

#include "FwTalvinRuntime/FwTalvinAuxiliaryValues.h"

#include "Support/CallGuard.h"
#include "Support/Numeric.h"

#include <Platform/KyArray.h>
#include <Platform/KyDictionary.h>
#include <Plexa/Controls.h>
#include <Plexa/Events.h>
#include <Plexa/Private/InterfaceFilesPrivate.h>
#include <Plexa/PxObject.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

using Bytes = std::vector<UInt8>;
/// The stored form of a valid text, or nothing.
using Converter = std::optional<Bytes> (*)(KyStringRef inText);

template<typename T>
Bytes BytesOf(const T& inValue)
{
    Bytes bytes(sizeof(T));
    std::memcpy(bytes.data(), &inValue, sizeof(T));
    return bytes;
}

std::string Trimmed(KyStringRef inText)
{
    static constexpr std::string_view kWhiteSpace = " \t\n\r\f\v";
    const std::string text = ToStdString(inText);
    const size_t first = text.find_first_not_of(kWhiteSpace);
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(kWhiteSpace) + 1 - first);
}

/// A number of the digits, an optional leading sign and, where allowed, decimal points. An empty text is 0.
std::optional<double> _convertStringToDouble(const std::string& inTrimmed, bool inAllowDecimalPoint)
{
    const std::string_view allowed = inAllowDecimalPoint ? "+-0123456789." : "+-0123456789";
    if (inTrimmed.find_first_not_of(allowed) != std::string::npos)
        return std::nullopt;
    if (const size_t sign = inTrimmed.find_last_of("+-"); sign != std::string::npos && sign != 0)
        return std::nullopt;
    return KyStringGetDoubleValue(MakeString(inTrimmed));
}

/// The parts between the commas, trimmed; nothing unless there are exactly that many.
std::optional<std::vector<std::string>> CommaParts(KyStringRef inText, size_t inCount)
{
    std::vector<std::string> parts;
    const auto pieces = Adopted(KyStringCreateArrayBySeparatingStrings(nullptr, inText, KYSTR(",")));
    for (const KyTypeRef piece : ValuesOfArray(pieces))
        parts.push_back(Trimmed(KyCast<KyStringRef>(piece)));
    if (parts.size() != inCount)
        return std::nullopt;
    return parts;
}

/// Floats of the parts, or nothing.
template<size_t Count>
std::optional<Bytes> ConvertFloats(KyStringRef inText)
{
    const auto parts = CommaParts(inText, Count);
    if (!parts)
        return std::nullopt;
    std::array<float, Count> values {};
    for (size_t i = 0; i < Count; ++i) {
        const auto value = _convertStringToDouble((*parts)[i], true);
        if (!value)
            return std::nullopt;
        values[i] = static_cast<float>(*value);
    }
    return BytesOf(values);
}

std::optional<Bytes> ConvertUnicodeString(KyStringRef inText)
{
    const KyIndex length = KyStringGetLength(inText);
    Bytes bytes(static_cast<size_t>(length) * sizeof(UniChar));
    if (length != 0)
        KyStringGetCharacters(inText, WholeRange(inText), reinterpret_cast<UniChar*>(bytes.data()));
    return bytes;
}

std::optional<Bytes> ConvertCString(KyStringRef inText)
{
    const KyIndex length = KyStringGetLength(inText);
    Bytes bytes(static_cast<size_t>(length) + 1, 0);
    KyIndex used = 0;
    if (KyStringGetBytes(inText, WholeRange(inText), kKyStringEncodingASCII, 0, false, bytes.data(), length, &used)
        != length)
        return std::nullopt;
    return bytes;
}

std::optional<Bytes> ConvertBoolean(KyStringRef inText)
{
    const std::string text = ToStdString(inText);
    if (text != "true" && text != "false")
        return std::nullopt;
    return BytesOf(Boolean { text == "true" });
}

std::optional<Bytes> ConvertRange(KyStringRef inText)
{
    const auto parts = CommaParts(inText, 2);
    if (!parts)
        return std::nullopt;
    const auto location = _convertStringToDouble((*parts)[0], false);
    const auto length = _convertStringToDouble((*parts)[1], false);
    if (!location || !length || *location < 0 || *length < 0)
        return std::nullopt;
    return BytesOf(KyRange { ToSInt32(std::floor(*location)), ToSInt32(std::floor(*length)) });
}

std::optional<Bytes> ConvertFloat(KyStringRef inText)
{
    const auto value = _convertStringToDouble(Trimmed(inText), true);
    return value ? std::optional(BytesOf(static_cast<float>(*value))) : std::nullopt;
}

/// Up to four characters of the Roman encoding, padded with spaces; the first is the most significant byte.
std::optional<OSType> OSTypeOfText(KyStringRef inText)
{
    const KyIndex length = KyStringGetLength(inText);
    std::array<UInt8, sizeof(OSType)> bytes { ' ', ' ', ' ', ' ' };
    if (length > KyIndex { sizeof(OSType) })
        return std::nullopt;
    KyIndex used = 0;
    if (length != 0
        && KyStringGetBytes(
               inText, WholeRange(inText), kKyStringEncodingRoman, 0, false, bytes.data(), bytes.size(), &used)
            != length)
        return std::nullopt;
    return OSType { bytes[0] } << 24 | OSType { bytes[1] } << 16 | OSType { bytes[2] } << 8 | bytes[3];
}

std::optional<Bytes> ConvertOSType(KyStringRef inText)
{
    const auto code = OSTypeOfText(inText);
    return code ? std::optional(BytesOf(*code)) : std::nullopt;
}

/// A number beyond the type's range is kept at its nearest end, rather than wrapped into a smaller number of the
/// other sign or magnitude.
std::optional<Bytes> ConvertSInt32(KyStringRef inText)
{
    const auto value = _convertStringToDouble(Trimmed(inText), false);
    return value ? std::optional(BytesOf(ToSInt32(std::floor(*value)))) : std::nullopt;
}

/// As the signed form, a number past the largest is kept at the largest.
std::optional<Bytes> ConvertUInt32(KyStringRef inText)
{
    const auto value = _convertStringToDouble(Trimmed(inText), false);
    if (!value || *value < 0)
        return std::nullopt;
    constexpr double kLargest = std::numeric_limits<UInt32>::max();
    return BytesOf(static_cast<UInt32>(std::min(std::floor(*value), kLargest)));
}

struct _FwTalvinControlAuxiliaryDataType {
    UInt32 code;
    const char* typeCode;
    const char* name;
    const char* format;
    const char* defaultValue;
    Converter convertFunction;
};

/// "doub" stores a 4-byte float.
constexpr _FwTalvinControlAuxiliaryDataType _FwTalvinControlOrderedAuxiliaryDataTypes[] = {
    { 0, "kyst", "U String", "UniCode character string", "unicodeString", ConvertUnicodeString },
    { 1, "TEXT", "C String", "ASCII character string", "asciiString", ConvertCString },
    { 2, "bool", "Boolean", "true or false (ex: true)", "true", ConvertBoolean },
    { 3, "kyrn", "KyRange", "Kyindex loc, len (ex: 4, 7)", "0, 0", ConvertRange },
    { 4, "doub", "float", "floating point number (ex: 3.14)", "0.0", ConvertFloat },
    { 5, "osst", "OSType", "four ASCII chars (ex: abcd)", "????", ConvertOSType },
    { 6, "long", "SInt32", "signed 32 bit int (ex: -4)", "0", ConvertSInt32 },
    { 7, "magn", "UInt32", "unsigned 32 bit int (ex: 29)", "0", ConvertUInt32 },
    { 8, "pxpt", "PxPoint", "float x, y (ex: 135.0, 74.0)", "0.0, 0.0", ConvertFloats<2> },
    { 9, "pxsz", "PxSize", "float w, h (ex: 400.0, 300.0)", "0.0, 0.0", ConvertFloats<2> },
    { 10, "pxrc", "PxRect", "float x, y, w, h (ex: 35.0, 74.0, 300.0, 90.0)", "0.0, 0.0, 0.0, 0.0", ConvertFloats<4> },
};

constexpr size_t kDataTypeCount = std::size(_FwTalvinControlOrderedAuxiliaryDataTypes);

/// The row of a code; the first row when no row has it.
const _FwTalvinControlAuxiliaryDataType& _orderedDataTypeForDataType(SInt64 inCode)
{
    for (const auto& type : _FwTalvinControlOrderedAuxiliaryDataTypes) {
        if (type.code == inCode)
            return type;
    }
    return _FwTalvinControlOrderedAuxiliaryDataTypes[0];
}

/// The first row whose type code is the text, or 0.
UInt32 _FwTypeIndexFromTypeCode(KyStringRef inText)
{
    const std::string text = ToStdString(inText);
    for (const auto& type : _FwTalvinControlOrderedAuxiliaryDataTypes) {
        if (text == type.typeCode)
            return type.code;
    }
    return 0;
}

const _FwTalvinControlAuxiliaryDataType& RowOfIndex(UInt32 inIndex)
{
    return _FwTalvinControlOrderedAuxiliaryDataTypes[std::min<size_t>(inIndex, kDataTypeCount - 1)];
}

Ref<KyStringRef> _FwTypeCodeFromTypeIndex(UInt32 inIndex)
{
    return MakeString(RowOfIndex(inIndex).typeCode);
}

using ColumnTexts = std::array<Ref<KyStringRef>, kDataTypeCount>;

/// The strings of one column of the table, which the calls hand out borrowed. They are made all together on the first
/// call: one that memory cuts short makes none, and the next call tries again.
template<const char* _FwTalvinControlAuxiliaryDataType::*Column>
const ColumnTexts& TextsOfColumn()
{
    static const ColumnTexts* const texts = [] {
        auto made = std::make_unique<ColumnTexts>();
        for (size_t row = 0; row < kDataTypeCount; ++row) {
            (*made)[row] = MakeString(_FwTalvinControlOrderedAuxiliaryDataTypes[row].*Column);
            if ((*made)[row] == nullptr)
                throw std::bad_alloc();
        }
        return made.release();
    }();
    return *texts;
}

void LogError(const char* inMessage)
{
    std::fprintf(stderr, "FwTalvinRuntime Error: %s\n", inMessage);
    std::fflush(stderr);
}

/// Parallel lists of texts, borrowed. An entry that is missing or not a string reads as the empty string.
class TextLists {
public:
    TextLists(const FwDictionary& inDictionary, std::initializer_list<const char*> inKeys)
    {
        for (const char* key : inKeys) {
            auto& list = fLists.emplace_back();
            const auto* array = dynamic_cast<const FwArray*>(inDictionary.getValue(MakeString(key)));
            for (size_t i = 0; array != nullptr && i < array->objects.size(); ++i) {
                const auto* string = dynamic_cast<const FwString*>(array->objects[i].Get());
                list.push_back(string != nullptr ? string->string.Get() : nullptr);
            }
            fPresent.push_back(array != nullptr);
        }
    }

    TextLists(KyDictionaryRef inDictionary, std::initializer_list<KyStringRef> inKeys)
    {
        for (const KyStringRef key : inKeys) {
            auto& list = fLists.emplace_back();
            const KyArrayRef array = DictionaryValue<KyArrayRef>(inDictionary, key);
            for (const KyTypeRef value : ValuesOfArray(array))
                list.push_back(KyCast<KyStringRef>(value));
            fPresent.push_back(array != nullptr);
        }
    }

    bool Has(size_t inList) const { return fPresent[inList]; }
    size_t Count(size_t inList) const { return fLists[inList].size(); }

    KyStringRef Text(size_t inList, size_t inIndex) const
    {
        const auto& list = fLists[inList];
        return inIndex < list.size() && list[inIndex] != nullptr ? list[inIndex] : KYSTR("");
    }

private:
    std::vector<std::vector<KyStringRef>> fLists;
    std::vector<bool> fPresent;
};

enum AuxiliaryList : size_t {
    kCreators,
    kTags,
    kTypes,
    kValues
};

enum ParameterList : size_t {
    kNames,
    kParameterTypes,
    kParameterValues
};

void ApplyAuxiliaryValues(const TextLists& inLists, ControlRef inControl)
{
    if (!inLists.Has(kCreators))
        return;
    for (size_t i = 0; i < inLists.Count(kCreators); ++i) {
        const auto& row = _orderedDataTypeForDataType(KyStringGetIntValue(inLists.Text(kTypes, i)));
        const auto creator = OSTypeOfText(inLists.Text(kCreators, i));
        if (!creator) {
            LogError("Could not convert creator string to OSStype for Control Property");
            continue;
        }
        const auto tag = OSTypeOfText(inLists.Text(kTags, i));
        if (!tag) {
            LogError("Could not convert tag string to OSStype for Control Property");
            continue;
        }
        const auto value = row.convertFunction(inLists.Text(kValues, i));
        if (!value) {
            LogError("Could not value string to appropriate data type for Control Property");
            continue;
        }
        if (SetControlProperty(inControl, *creator, *tag, static_cast<UInt32>(value->size()), value->data()) != noErr)
            LogError("Could not perform SetControlProperty");
    }
}

void SetEventParameters(EventRef ioEvent, const TextLists& inLists)
{
    for (size_t i = 0; i < inLists.Count(kNames); ++i) {
        const auto name = OSTypeOfText(inLists.Text(kNames, i));
        if (!name) {
            LogError("Could not convert event paramater name string to OSStype");
            continue;
        }
        const KyStringRef typeText = inLists.Text(kParameterTypes, i);
        const OSType type = FwOSTypeFromString(typeText);
        const KyStringRef valueText = inLists.Text(kParameterValues, i);
        if (type == typeKyStringRef) {
            SetEventParameter(ioEvent, *name, type, sizeof(KyStringRef), &valueText);
            continue;
        }
        const auto value = RowOfIndex(_FwTypeIndexFromTypeCode(typeText)).convertFunction(valueText);
        if (!value) {
            LogError("Could not convert value string to appropriate data type");
            continue;
        }
        SetEventParameter(ioEvent, *name, type, value->size(), value->data());
    }
}

// The editing form: a mutable dictionary of mutable arrays of strings.

#define _FwTalvinControlAuxiliaryCreatorsKey KYSTR("creators")
#define _FwTalvinControlAuxiliaryTagsKey KYSTR("tags")
#define _FwTalvinControlAuxiliaryTypesKey KYSTR("types")
#define _FwTalvinControlAuxiliaryValuesKey KYSTR("values")
#define _FwTalvinControlAuxiliaryKeysKey KYSTR("keys")
#define kParameterNamesKey KYSTR("names")
#define kParameterTypesKey KYSTR("types")
#define kParameterValuesKey KYSTR("values")

KyMutableArrayRef EditedList(KyMutableDictionaryRef inDictionary, KyStringRef inKey)
{
    return const_cast<KyMutableArrayRef>(DictionaryValue<KyArrayRef>(inDictionary, inKey));
}

/// The list under the key, made empty when it is missing.
KyMutableArrayRef NeededList(KyMutableDictionaryRef ioDictionary, KyStringRef inKey)
{
    if (const KyMutableArrayRef list = EditedList(ioDictionary, inKey))
        return list;
    KyDictionarySetValue(ioDictionary, inKey, MakeMutableArray());
    return EditedList(ioDictionary, inKey);
}

void MakeListsMutable(KyMutableDictionaryRef ioDictionary, std::initializer_list<KyStringRef> inKeys)
{
    for (const KyStringRef key : inKeys) {
        if (const KyArrayRef list = DictionaryValue<KyArrayRef>(ioDictionary, key))
            KyDictionarySetValue(ioDictionary, key, Adopted(KyArrayCreateMutableCopy(nullptr, 0, list)));
    }
}

/// The index of a text in a list, or -1.
KyIndex IndexOfText(KyArrayRef inList, KyStringRef inText)
{
    return inList != nullptr ? KyArrayGetFirstIndexOfValue(inList, WholeRange(inList), inText) : -1;
}

void ReplaceAt(KyMutableArrayRef ioList, KyIndex inIndex, KyStringRef inText)
{
    if (ioList == nullptr || inIndex >= KyArrayGetCount(ioList))
        return;
    KyArrayReplaceValues(ioList, KyRange { inIndex, 1 }, reinterpret_cast<const void**>(&inText), 1);
}

void RemoveAt(KyMutableDictionaryRef ioDictionary, std::initializer_list<KyStringRef> inKeys, KyIndex inIndex)
{
    for (const KyStringRef key : inKeys) {
        const KyMutableArrayRef list = EditedList(ioDictionary, key);
        if (list != nullptr && inIndex < KyArrayGetCount(list))
            KyArrayRemoveValueAtIndex(list, inIndex);
    }
}

KyStringRef TextAt(KyArrayRef inList, KyIndex inIndex)
{
    return inList != nullptr && inIndex < KyArrayGetCount(inList)
        ? KyCast<KyStringRef>(KyArrayGetValueAtIndex(inList, inIndex))
        : nullptr;
}

/// Sets the entries of one item in lists that run side by side, the first of which holds the item's key: appended
/// when that list lacks the key.
void SetEntries(
    KyMutableDictionaryRef ioDictionary, std::initializer_list<std::pair<KyStringRef, KyStringRef>> inEntries)
{
    std::vector<KyMutableArrayRef> lists;
    for (const auto& [listKey, text] : inEntries)
        lists.push_back(NeededList(ioDictionary, listKey));
    const KyIndex index = IndexOfText(lists.front(), inEntries.begin()->second);
    size_t i = 0;
    for (const auto& [listKey, text] : inEntries) {
        if (index < 0)
            KyArrayAppendValue(lists[i], text);
        else
            ReplaceAt(lists[i], index, text);
        ++i;
    }
}

}

void FwTalvinControlApplyAuxiliaryValuesToControl(const FwDictionary& inDictionary, ControlRef inControl)
{
    ApplyAuxiliaryValues(TextLists(inDictionary, { "creators", "tags", "types", "values" }), inControl);
}

void FwSetEventParametersFromDictionary(EventRef ioEvent, const FwDictionary& inDictionary)
try {
    SetEventParameters(ioEvent, TextLists(inDictionary, { "names", "types", "values" }));
}
PX_CATCH()

void FwSetEventParametersFromDictionary(EventRef ioEvent, KyDictionaryRef inDictionary, Boolean inIsFwDictionary)
try {
    if (inIsFwDictionary)
        SetEventParameters(
            ioEvent, TextLists(inDictionary, { kParameterNamesKey, kParameterTypesKey, kParameterValuesKey }));
    else
        SetEventParameters(ioEvent,
            TextLists(inDictionary,
                { kPxObjectCustomDataParameterNamesKey, kPxObjectCustomDataParameterTypesKey,
                    kPxObjectCustomDataParameterValuesKey }));
}
PX_CATCH()

Boolean FwTalvinControlIsValidAuxiliaryValueForType(KyStringRef inText, UInt32 inType)
try {
    const auto trimmed = MakeString(Trimmed(inText));
    return RowOfIndex(inType).convertFunction(trimmed).has_value();
}
PX_CATCH(false)

void FwTalvinControlPrepareAuxiliaryValuesForFw(KyMutableDictionaryRef ioDictionary)
try {
    const KyArrayRef creators = DictionaryValue<KyArrayRef>(ioDictionary, _FwTalvinControlAuxiliaryCreatorsKey);
    if (creators != nullptr) {
        const KyArrayRef tags = DictionaryValue<KyArrayRef>(ioDictionary, _FwTalvinControlAuxiliaryTagsKey);
        const auto keys = MakeMutableArray();
        for (KyIndex i = 0; i < KyArrayGetCount(creators); ++i) {
            const KyStringRef creator = TextAt(creators, i);
            const KyStringRef tag = TextAt(tags, i);
            KyArrayAppendValue(keys,
                FormatString(
                    KYSTR("%@%@"), creator != nullptr ? creator : KYSTR(""), tag != nullptr ? tag : KYSTR("")));
        }
        KyDictionarySetValue(ioDictionary, _FwTalvinControlAuxiliaryKeysKey, keys);
    }
    MakeListsMutable(ioDictionary,
        { _FwTalvinControlAuxiliaryCreatorsKey, _FwTalvinControlAuxiliaryTagsKey, _FwTalvinControlAuxiliaryTypesKey,
            _FwTalvinControlAuxiliaryValuesKey });
}
PX_CATCH()

void FwTalvinControlPrepareAuxiliaryValuesForSave(KyMutableDictionaryRef ioDictionary)
try {
    KyDictionaryRemoveValue(ioDictionary, _FwTalvinControlAuxiliaryKeysKey);
}
PX_CATCH()

void FwTalvinControlSetAuxiliaryValue(KyMutableDictionaryRef ioDictionary, KyStringRef inKey, KyStringRef inCreator,
    KyStringRef inTag, UInt32 inType, KyStringRef inValue)
try {
    const auto type = FormatString(KYSTR("%d"), static_cast<int>(RowOfIndex(inType).code));
    const auto value = MakeString(Trimmed(inValue));
    SetEntries(ioDictionary,
        { { _FwTalvinControlAuxiliaryKeysKey, inKey }, { _FwTalvinControlAuxiliaryCreatorsKey, inCreator },
            { _FwTalvinControlAuxiliaryTagsKey, inTag }, { _FwTalvinControlAuxiliaryTypesKey, type },
            { _FwTalvinControlAuxiliaryValuesKey, value } });
}
PX_CATCH()

void FwTalvinControlGetAuxiliaryValue(KyDictionaryRef inDictionary, KyStringRef inKey, KyStringRef* outCreator,
    KyStringRef* outTag, UInt32* outType, KyStringRef* outValue)
try {
    *outCreator = *outTag = *outValue = nullptr;
    const KyIndex index =
        IndexOfText(DictionaryValue<KyArrayRef>(inDictionary, _FwTalvinControlAuxiliaryKeysKey), inKey);
    if (index < 0)
        return;
    const auto list = [&](KyStringRef inList) { return DictionaryValue<KyArrayRef>(inDictionary, inList); };
    *outCreator = TextAt(list(_FwTalvinControlAuxiliaryCreatorsKey), index);
    *outTag = TextAt(list(_FwTalvinControlAuxiliaryTagsKey), index);
    *outType = static_cast<UInt32>(KyStringGetIntValue(TextAt(list(_FwTalvinControlAuxiliaryTypesKey), index)));
    *outValue = TextAt(list(_FwTalvinControlAuxiliaryValuesKey), index);
}
PX_CATCH()

void FwTalvinControlRemoveAuxiliaryValue(KyMutableDictionaryRef ioDictionary, KyStringRef inKey)
try {
    const KyArrayRef keys = DictionaryValue<KyArrayRef>(ioDictionary, _FwTalvinControlAuxiliaryKeysKey);
    const KyIndex index = IndexOfText(keys, inKey);
    if (index < 0)
        return;
    RemoveAt(ioDictionary,
        { _FwTalvinControlAuxiliaryKeysKey, _FwTalvinControlAuxiliaryCreatorsKey, _FwTalvinControlAuxiliaryTagsKey,
            _FwTalvinControlAuxiliaryTypesKey, _FwTalvinControlAuxiliaryValuesKey },
        index);
    if (KyArrayGetCount(keys) == 0)
        KyDictionaryRemoveAllValues(ioDictionary);
}
PX_CATCH()

KyArrayRef FwTalvinControlCreateOrderedAuxiliaryDataTypeNames(void)
try {
    auto names = MakeMutableArray();
    for (const auto& type : _FwTalvinControlOrderedAuxiliaryDataTypes)
        AppendOrThrow(names, MakeString(type.name));
    return names.Leak();
}
PX_CATCH(nullptr)

KyArrayRef FwTalvinControlGetAuxiliaryKeys(KyDictionaryRef inDictionary)
try {
    return DictionaryValue<KyArrayRef>(inDictionary, _FwTalvinControlAuxiliaryKeysKey);
}
PX_CATCH(nullptr)

KyStringRef FwTalvinControlGetFormatForAuxiliaryDataType(UInt32 inType)
try {
    return TextsOfColumn<&_FwTalvinControlAuxiliaryDataType::format>()[RowOfIndex(inType).code];
}
PX_CATCH(nullptr)

KyStringRef FwTalvinControlGetDefaultValueForAuxiliaryDataType(UInt32 inType)
try {
    return TextsOfColumn<&_FwTalvinControlAuxiliaryDataType::defaultValue>()[RowOfIndex(inType).code];
}
PX_CATCH(nullptr)

void FwTalvinPxViewPrepareParameterValuesForFw(KyMutableDictionaryRef ioDictionary)
try {
    MakeListsMutable(ioDictionary, { kParameterNamesKey, kParameterTypesKey, kParameterValuesKey });
}
PX_CATCH()

KyArrayRef FwTalvinPxViewGetParameterNames(KyDictionaryRef inDictionary)
try {
    return DictionaryValue<KyArrayRef>(inDictionary, kParameterNamesKey);
}
PX_CATCH(nullptr)

void FwTalvinPxViewSetParameterValue(
    KyMutableDictionaryRef ioDictionary, KyStringRef inName, UInt32 inType, KyStringRef inValue)
try {
    const auto type = _FwTypeCodeFromTypeIndex(inType);
    const auto value = MakeString(Trimmed(inValue));
    SetEntries(
        ioDictionary, { { kParameterNamesKey, inName }, { kParameterTypesKey, type }, { kParameterValuesKey, value } });
}
PX_CATCH()

void FwTalvinPxViewGetParameterValue(
    KyDictionaryRef inDictionary, KyStringRef inName, UInt32* outType, KyStringRef* outValue)
try {
    *outValue = nullptr;
    const KyIndex index = IndexOfText(DictionaryValue<KyArrayRef>(inDictionary, kParameterNamesKey), inName);
    if (index < 0)
        return;
    *outType = _FwTypeIndexFromTypeCode(TextAt(DictionaryValue<KyArrayRef>(inDictionary, kParameterTypesKey), index));
    *outValue = TextAt(DictionaryValue<KyArrayRef>(inDictionary, kParameterValuesKey), index);
}
PX_CATCH()

void FwTalvinPxViewRemoveParameterValue(KyMutableDictionaryRef ioDictionary, KyStringRef inName)
try {
    const KyArrayRef names = DictionaryValue<KyArrayRef>(ioDictionary, kParameterNamesKey);
    const KyIndex index = IndexOfText(names, inName);
    if (index < 0)
        return;
    RemoveAt(ioDictionary, { kParameterNamesKey, kParameterTypesKey, kParameterValuesKey }, index);
    if (KyArrayGetCount(names) == 0)
        KyDictionaryRemoveAllValues(ioDictionary);
}
PX_CATCH()
