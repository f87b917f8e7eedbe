// Reads property lists from XML, and copies them.

#include "Kybase/Objects.h"
#include "Kybase/PropertyLists/PropertyList.h"
#include "Kybase/PropertyLists/XMLTree.h"

#include <Platform/KyDate.h>
#include <Platform/KyNumber.h>

#include <charconv>
#include <climits>

using namespace Kybase;

namespace {

using Value = Ref<KyPropertyListRef>;

constexpr std::string_view kWhiteSpace = " \t\r\n";

std::string_view Trimmed(std::string_view inText)
{
    inText.remove_prefix(std::min(inText.find_first_not_of(kWhiteSpace), inText.size()));
    return inText.substr(0, inText.find_last_not_of(kWhiteSpace) + 1);
}

// Takes a number and the separator that must follow it off the front of a text.
template<typename T>
bool TakeNumber(std::string_view& ioText, T& outNumber, std::string_view inSeparator = "")
{
    const auto [end, error] = std::from_chars(ioText.data(), ioText.data() + ioText.size(), outNumber);
    ioText.remove_prefix(end - ioText.data());
    if (error != std::errc() || !ioText.starts_with(inSeparator))
        return false;
    ioText.remove_prefix(inSeparator.size());
    return true;
}

template<typename T>
Value ReadNumber(std::string_view inText, KyNumberType inType)
{
    T number {};
    return TakeNumber(inText, number) && inText.empty() ? Adopted(KyNumberCreate(nullptr, inType, &number)) : nullptr;
}

Value ReadDate(std::string_view inText)
{
    KyGregorianDate date = {};
    const bool isValid = TakeNumber(inText, date.year, "-") && TakeNumber(inText, date.month, "-")
        && TakeNumber(inText, date.day, "T") && TakeNumber(inText, date.hour, ":")
        && TakeNumber(inText, date.minute, ":") && TakeNumber(inText, date.second, "Z");
    return isValid && inText.empty() ? Adopted(KyDateCreate(nullptr, KyGregorianDateGetAbsoluteTime(date, nullptr)))
                                     : nullptr;
}

Ref<KyDataRef> ReadData(std::string_view inText)
{
    std::vector<UInt8> bytes;
    UInt32 bits = 0;
    int bitCount = 0;
    for (const char digit : inText) {
        if (digit == '=' || kWhiteSpace.find(digit) != kWhiteSpace.npos)
            continue;
        const size_t value = kBase64Digits.find(digit);
        if (value == kBase64Digits.npos)
            return nullptr;
        bits = bits << kBitsPerBase64Digit | value;
        bitCount += kBitsPerBase64Digit;
        if (bitCount >= CHAR_BIT) {
            bitCount -= CHAR_BIT;
            bytes.push_back(bits >> bitCount);
        }
    }
    return Adopted(KyDataCreate(nullptr, bytes.data(), bytes.size()));
}

Value ReadString(const XMLElement& inElement)
{
    if (!inElement.attributes.contains(kEncodedStringAttribute))
        return MakeString(inElement.text);
    return Adopted(
        KyStringCreateFromExternalRepresentation(nullptr, ReadData(inElement.text), kKyStringEncodingUTF16BE));
}

Value ReadValue(const XMLElement& inElement);

Value ReadArray(const XMLElement& inElement)
{
    const auto array = MakeArray();
    for (const XMLElement& child : inElement.children) {
        const Value value = ReadValue(child);
        if (value == nullptr)
            return nullptr;
        KyArrayAppendValue(array, value);
    }
    return array;
}

Value ReadDictionary(const XMLElement& inElement)
{
    const auto dictionary = MakeDictionary();
    const auto& children = inElement.children;
    for (size_t index = 0; index < children.size(); index += 2) {
        if (children[index].name != "key" || index + 1 == children.size())
            return nullptr;
        const Value key = ReadString(children[index]);
        const Value value = ReadValue(children[index + 1]);
        if (key == nullptr || value == nullptr)
            return nullptr;
        KyDictionarySetValue(dictionary, key, value);
    }
    return dictionary;
}

Value ReadValue(const XMLElement& inElement)
{
    const std::string& name = inElement.name;
    if (name == "dict")
        return ReadDictionary(inElement);
    if (name == "array")
        return ReadArray(inElement);
    if (!inElement.children.empty())
        return nullptr;
    if (name == "string")
        return ReadString(inElement);
    if (name == "true" || name == "false")
        return Retained(name == "true" ? kKyBooleanTrue : kKyBooleanFalse);
    if (name == "integer")
        return ReadNumber<SInt64>(Trimmed(inElement.text), kKyNumberSInt64Type);
    if (name == "real")
        return ReadNumber<Float64>(Trimmed(inElement.text), kKyNumberFloat64Type);
    if (name == "date")
        return ReadDate(Trimmed(inElement.text));
    return name == "data" ? ReadData(inElement.text) : nullptr;
}

Value Parse(std::span<const UInt8> inBytes, std::string& outError)
{
    const auto root = ParseXML(inBytes, outError);
    if (!root)
        return nullptr;
    outError = "the document is not a property list";
    if (Value value = ReadValue(*root))
        return value;
    const bool isWrapper = root->name != "dict" && root->name != "array" && root->children.size() == 1;
    return isWrapper ? ReadValue(root->children.front()) : nullptr;
}

Value CopyLeaf(KyPropertyListRef inList, bool inIsMutable)
{
    if (const KyStringRef string = AsString(inList))
        return Adopted(
            inIsMutable ? KyStringCreateMutableCopy(nullptr, 0, string) : KyStringCreateCopy(nullptr, string));
    const KyTypeID type = KyGetTypeID(inList);
    if (type == KyDataGetTypeID())
        return Adopted(KyDataCreateMutableCopy(nullptr, 0, static_cast<KyDataRef>(inList)));
    return type == KyNumberGetTypeID() || type == KyBooleanGetTypeID() || type == KyDateGetTypeID() ? Retained(inList)
                                                                                                    : nullptr;
}

// The limit on depth also ends a collection that contains itself.
Value Copy(KyPropertyListRef inList, bool inHasMutableLeaves, size_t inDepth)
{
    if (inDepth >= kDeepestNesting)
        return nullptr;
    if (const KyArrayRef array = AsArray(inList)) {
        const auto copy = MakeArray();
        for (const KyTypeRef element : ValuesOf(array)) {
            const Value value = Copy(element, inHasMutableLeaves, inDepth + 1);
            if (value == nullptr)
                return nullptr;
            KyArrayAppendValue(copy, value);
        }
        return copy;
    }
    if (const KyDictionaryRef dictionary = AsDictionary(inList)) {
        const auto copy = MakeDictionary();
        for (const auto& [key, element] : PairsOf(dictionary)) {
            const Value value = Copy(element, inHasMutableLeaves, inDepth + 1);
            if (AsString(key) == nullptr || value == nullptr)
                return nullptr;
            KyDictionarySetValue(copy, CopyLeaf(key, false), value);
        }
        return copy;
    }
    return CopyLeaf(inList, inHasMutableLeaves);
}

}

Ref<KyDictionaryRef> Kybase::ParseDictionary(std::span<const UInt8> inBytes)
{
    std::string error;
    return Retained(AsDictionary(Parse(inBytes, error)));
}

KyPropertyListRef KyPropertyListCreateFromXMLData(
    KyAllocatorRef, KyDataRef inData, KyOptionFlags inMutability, KyStringRef* outError)
{
    std::string error;
    Value list = Parse(DataBytes(inData), error);
    if (outError != nullptr)
        *outError = list == nullptr ? MakeString(error).Leak() : nullptr;
    if (inMutability == kKyPropertyListMutableContainersAndLeaves)
        list = Copy(list, true, 0);
    return list.Leak();
}

KyPropertyListRef KyPropertyListCreateDeepCopy(KyAllocatorRef, KyPropertyListRef inList, KyOptionFlags inMutability)
{
    return Copy(inList, inMutability == kKyPropertyListMutableContainersAndLeaves, 0).Leak();
}
