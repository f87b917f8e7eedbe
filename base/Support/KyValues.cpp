// Kybase values from C++.

#include "Support/KyValues.h"

#include <new>

Ref<KyStringRef> MakeString(std::string_view inText, KyStringEncoding inEncoding)
{
    const auto* bytes = reinterpret_cast<const UInt8*>(inText.empty() ? "" : inText.data());
    return Adopted(KyStringCreateWithBytes(nullptr, bytes, static_cast<KyIndex>(inText.size()), inEncoding, false));
}

namespace {

constexpr UInt8 kLossByte = '?';

/// Whether the first unit converts. Its bytes fit a string's own storage, so that needs no memory.
bool ConvertsTheFirstUnit(KyStringRef inString, KyStringEncoding inEncoding)
{
    constexpr KyRange kFirstUnit { 0, 1 };
    return KyStringGetBytes(inString, kFirstUnit, inEncoding, kLossByte, false, nullptr, 0, nullptr) == 1;
}

}

std::string ToStdString(KyStringRef inString, KyStringEncoding inEncoding)
{
    if (IsNullOrEmpty(inString))
        return {};

    const KyRange range = WholeRange(inString);
    const KyIndex room = KyStringGetMaximumSizeForEncoding(range.length, inEncoding);
    std::string text(room, '\0');
    KyIndex used = 0;
    const KyIndex converted = KyStringGetBytes(
        inString, range, inEncoding, kLossByte, false, reinterpret_cast<UInt8*>(text.data()), room, &used);
    // With a loss byte every unit converts, unless memory ran out or the encoding is one that the platform lacks,
    // which converts not even the first.
    if (converted < range.length && ConvertsTheFirstUnit(inString, inEncoding))
        throw std::bad_alloc();
    text.resize(used);
    return text;
}

Ref<KyStringRef> CopyLeadingPart(KyStringRef inString, KyIndex inMostUnits)
{
    if (inString == nullptr || KyStringGetLength(inString) <= inMostUnits)
        return Retained(inString);
    const KyIndex end = KyStringGetRangeOfComposedCharactersAtIndex(inString, inMostUnits).location;
    std::vector<UniChar> units(static_cast<size_t>(end));
    KyStringGetCharacters(inString, { 0, end }, units.data());
    return Adopted(KyStringCreateWithCharacters(nullptr, units.data(), end));
}

Ref<KyMutableArrayRef> MakeMutableArray()
{
    return Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
}

Ref<KyMutableDictionaryRef> MakeMutableDictionary()
{
    return Adopted(
        KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
}

bool AppendValue(KyMutableArrayRef ioArray, KyTypeRef inValue)
{
    const KyIndex count = KyArrayGetCount(ioArray);
    KyArrayAppendValue(ioArray, inValue);
    return ioArray != nullptr && KyArrayGetCount(ioArray) == count + 1;
}

void StoreOrThrow(KyMutableDictionaryRef ioDictionary, KyTypeRef inKey, KyTypeRef inValue)
{
    if (inValue == nullptr || StoreValue(ioDictionary, inKey, inValue) != noErr)
        throw std::bad_alloc();
}

void AppendOrThrow(KyMutableArrayRef ioArray, KyTypeRef inValue)
{
    if (inValue == nullptr || !AppendValue(ioArray, inValue))
        throw std::bad_alloc();
}

std::vector<KyTypeRef> ValuesOfArray(KyArrayRef inArray)
{
    std::vector<KyTypeRef> values(inArray != nullptr ? KyArrayGetCount(inArray) : 0);
    if (!values.empty())
        KyArrayGetValues(inArray, WholeRange(inArray), values.data());
    return values;
}

std::vector<KyTypeRef> KeysOfDictionary(KyDictionaryRef inDictionary)
{
    std::vector<KyTypeRef> keys(inDictionary != nullptr ? KyDictionaryGetCount(inDictionary) : 0);
    if (!keys.empty())
        KyDictionaryGetKeysAndValues(inDictionary, keys.data(), nullptr);
    return keys;
}
