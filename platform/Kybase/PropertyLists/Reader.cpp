// Reads property lists from XML, and copies them.

#include "Kybase/Encodings.h"
#include "Kybase/Objects.h"
#include "Kybase/PropertyLists/PropertyList.h"
#include "Kybase/PropertyLists/XMLElements.h"
#include "Support/CallGuard.h"

#include <Platform/KyDate.h>
#include <Platform/KyNumber.h>

#include <charconv>
#include <climits>

using namespace Kybase;

namespace {

using Value = Ref<KyPropertyListRef>;

constexpr std::string_view kWhiteSpace = " \t\r\n";

// Text of nothing but white space comes out empty: the first search finds nothing, so the whole
// text is removed, and the second then gives npos, which adding 1 wraps to a length of 0.
std::string_view Trimmed(std::string_view inText)
{
    inText.remove_prefix(std::min(inText.find_first_not_of(kWhiteSpace), inText.size()));
    return inText.substr(0, inText.find_last_not_of(kWhiteSpace) + 1);
}

// Takes a number and the separator that must follow it off the front of a text.
template<typename T>
bool TakeNumber(std::string_view& ioText, T& outNumber, std::string_view inSeparator = "")
{
    // from_chars skips no white space, so callers trim first. A value too large for T is an error
    // too, not a clamped number.
    const auto [end, error] = std::from_chars(ioText.data(), ioText.data() + ioText.size(), outNumber);
    ioText.remove_prefix(end - ioText.data());
    if (error != std::errc() || !ioText.starts_with(inSeparator))
        return false;
    ioText.remove_prefix(inSeparator.size());
    return true;
}

// The whole text must be the number: "12x" leaves "x" behind and gives null, as do an empty text
// and an integer beyond 64 bits.
template<typename T>
Value ReadNumber(std::string_view inText, KyNumberType inType)
{
    T number {};
    return TakeNumber(inText, number) && inText.empty() ? Made(KyNumberCreate(nullptr, inType, &number)) : nullptr;
}

Value ReadDate(std::string_view inText)
{
    KyGregorianDate date = {};
    // Each call eats its part from the front, so the order of the calls is the format. From
    // "2001-02-03T04:05:06Z" the first takes 2001 and "-", the next 2 and "-", and the last must
    // leave nothing. The first failure ends the chain.
    const bool isValid = TakeNumber(inText, date.year, "-") && TakeNumber(inText, date.month, "-")
        && TakeNumber(inText, date.day, "T") && TakeNumber(inText, date.hour, ":")
        && TakeNumber(inText, date.minute, ":") && TakeNumber(inText, date.second, "Z");
    return isValid && inText.empty() ? Made(KyDateCreate(nullptr, KyGregorianDateGetAbsoluteTime(date, nullptr)))
                                     : nullptr;
}

// Null means malformed text, so a shortage has to throw instead. White space and padding are
// skipped wherever they stand, and any other character outside the 64 digits refuses the text.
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
        // Old bits are not cleared: they run off the top of the 32 bits, and storing a byte keeps
        // only the low eight. For "TQ==", T is 19 and Q is 16, so bits is 1232 with 12 bits
        // counted; shifting right by 4 gives 77, and the 4 bits left over are dropped.
        bits = bits << kBitsPerBase64Digit | value;
        bitCount += kBitsPerBase64Digit;
        if (bitCount >= CHAR_BIT) {
            bitCount -= CHAR_BIT;
            bytes.push_back(bits >> bitCount);
        }
    }
    auto data = Adopted(KyDataCreate(nullptr, bytes.data(), bytes.size()));
    if (data == nullptr)
        throw std::bad_alloc();
    return data;
}

Value ReadString(std::string_view inText, bool inIsEncoded)
{
    // Like the Booleans, every empty string is one object.
    if (inText.empty())
        return Retained(KYSTR(""));
    if (!inIsEncoded)
        return MakeString(inText);
    // Decoded here, where a shortage throws: the public call would answer it as malformed text.
    const auto bytes = ReadData(inText);
    if (bytes == nullptr)
        return nullptr;
    auto text = Decode(DataBytes(bytes), kKyStringEncodingUTF16BE, true);
    return text ? Value(MakeString(std::move(*text))) : nullptr;
}

// Text reaches strings untrimmed, since white space is part of their content, while numbers and
// dates are trimmed. A name that is not listed gives null, which makes Close refuse the document.
Value ReadLeaf(std::string_view inName, std::string_view inText, bool inIsEncoded)
{
    if (inName == "string")
        return ReadString(inText, inIsEncoded);
    if (inName == "true" || inName == "false")
        return Retained(inName == "true" ? kKyBooleanTrue : kKyBooleanFalse);
    if (inName == "integer")
        return ReadNumber<SInt64>(Trimmed(inText), kKyNumberSInt64Type);
    if (inName == "real")
        return ReadNumber<Float64>(Trimmed(inText), kKyNumberFloat64Type);
    if (inName == "date")
        return ReadDate(Trimmed(inText));
    return inName == "data" ? ReadData(inText) : nullptr;
}

/// Makes the property list as the document's elements arrive, so that no more than the open elements and the list
/// itself are ever held. Any element that is not a value refuses the document, except a root that wraps one value.
class ListReader : public XMLElementReader {
public:
    bool Open(const char* inName, const char** inAttributes) override
    {
        // The parent is checked before the new element joins the stack; a stack of one means that
        // the parent is the root.
        if (!fOpen.empty() && !fOpen.back().TakesChildren(fOpen.size() == 1))
            return false;
        Element& element = fOpen.emplace_back(Element { inName });
        // The attribute's name alone marks the element as encoded; its value is not looked at.
        for (; inAttributes[0] != nullptr; inAttributes += 2)
            element.isEncoded = element.isEncoded || std::string_view(inAttributes[0]) == kEncodedStringAttribute;
        if (element.name == "dict")
            element.dictionary = MakeDictionary();
        else if (element.name == "array")
            element.array = MakeArray();
        // Without this check, a container that could not be made would pass for a leaf and the
        // shortage for a malformed document.
        if ((element.name == "dict" || element.name == "array") && !element.IsContainer())
            throw std::bad_alloc();
        return true;
    }

    void AddText(std::string_view inText) override
    {
        // Text directly in an array or a dictionary, such as the writer's indentation, is dropped.
        // Other elements gather it, because one run of text may arrive in several calls.
        if (Element& element = fOpen.back(); !element.IsContainer())
            element.text.append(inText);
    }

    bool Close() override
    {
        // The element leaves the stack before its value is made, so an empty stack tells that it
        // was the root and the new back is its parent. The root's value becomes the list; any
        // other goes to its parent. A null value refuses the document at either place.
        Element element = std::move(fOpen.back());
        fOpen.pop_back();
        Value value = element.ValueOf(fOpen.empty());
        if (fOpen.empty()) {
            fList = std::move(value);
            return fList != nullptr;
        }
        return value != nullptr && fOpen.back().Take(element.name, std::move(value), fOpen.size() == 1);
    }

    Value TakeList() { return std::move(fList); }

private:
    struct Element {
        // A copy, because expat's name is good only during the call.
        std::string name;
        bool isEncoded = false;
        std::string text;
        Ref<KyMutableArrayRef> array;
        Ref<KyMutableDictionaryRef> dictionary;
        Value key;     ///< A dictionary's key, waiting for its value.
        Value wrapped; ///< The one value in a root that is not a value.
        // Counts children that have closed. One child closes before its sibling opens, so this is
        // enough to stop a second value in a wrapping root.
        size_t children = 0;

        bool IsContainer() const { return array != nullptr || dictionary != nullptr; }

        /// A root that is no array or dictionary may wrap one value; leaves and keys have no children.
        bool TakesChildren(bool inIsRoot) const { return IsContainer() || (inIsRoot && children == 0); }

        Value ValueOf(bool inIsRoot) const
        {
            if (array != nullptr)
                return Value(array);
            // A dictionary that closes while a key still waits for its value is refused.
            if (dictionary != nullptr)
                return key == nullptr ? Value(dictionary) : nullptr;
            // A root that wrapped a value yields that value whatever the root's own name is, and
            // its own text is ignored.
            if (children > 0)
                return inIsRoot ? wrapped : nullptr;
            if (name == "key")
                return inIsRoot ? nullptr : ReadString(text, isEncoded);
            return ReadLeaf(name, text, isEncoded);
        }

        /// A child's value; false when it does not belong here.
        bool Take(std::string_view inChildName, Value inValue, bool inIsRoot)
        {
            ++children;
            const bool isKey = inChildName == "key";
            if (array != nullptr) {
                AppendOrThrow(array, inValue);
                return !isKey;
            }
            if (dictionary != nullptr) {
                // Keys and values must alternate, and the waiting key tells whose turn it is. With
                // <key>a</key><integer>1</integer>, the first call stores "a" and the second sets
                // the pair and clears the key. Two keys in a row, or a value first, return false.
                // An empty key is an object, not null, so it waits like any other.
                if (key == nullptr) {
                    key = std::move(inValue);
                    return isKey;
                }
                SetOrThrow(dictionary, key, inValue);
                key = nullptr;
                return !isKey;
            }
            wrapped = std::move(inValue);
            return inIsRoot && !isKey;
        }
    };

    std::vector<Element> fOpen;
    Value fList;
};

Value Parse(std::span<const UInt8> inBytes, std::string& outError)
{
    ListReader reader;
    if (ReadXMLElements(inBytes, reader, outError))
        return reader.TakeList();
    // ReadXMLElements leaves the reason empty when ListReader refused the document, so that case
    // gets its words here.
    if (outError.empty())
        outError = "the document is not a property list";
    return nullptr;
}

// Null for an object of any other type, which makes the whole copy fail. Numbers, Booleans and
// dates are shared by another reference rather than copied.
Value CopyLeaf(KyPropertyListRef inList, bool inIsMutable)
{
    if (const KyStringRef string = AsString(inList))
        return Made(inIsMutable ? KyStringCreateMutableCopy(nullptr, 0, string) : KyStringCreateCopy(nullptr, string));
    const KyTypeID type = KyGetTypeID(inList);
    if (type == KyDataGetTypeID())
        return Made(KyDataCreateMutableCopy(nullptr, 0, static_cast<KyDataRef>(inList)));
    return type == KyNumberGetTypeID() || type == KyBooleanGetTypeID() || type == KyDateGetTypeID() ? Retained(inList)
                                                                                                    : nullptr;
}

// The limit on depth also ends a collection that contains itself. Running out of memory throws.
Value Copy(KyPropertyListRef inList, bool inHasMutableLeaves, size_t inDepth)
{
    // The outermost object has depth 0, so 256 levels can be copied and a 257th gives null.
    if (inDepth >= kDeepestNesting)
        return nullptr;
    if (const KyArrayRef array = AsArray(inList)) {
        const auto copy = MakeArray();
        for (const KyTypeRef element : ValuesOf(array)) {
            const Value value = Copy(element, inHasMutableLeaves, inDepth + 1);
            if (value == nullptr)
                return nullptr;
            AppendOrThrow(copy, value);
        }
        return copy;
    }
    if (const KyDictionaryRef dictionary = AsDictionary(inList)) {
        const auto copy = MakeDictionary();
        for (const auto& [key, element] : PairsOf(dictionary)) {
            const Value value = Copy(element, inHasMutableLeaves, inDepth + 1);
            // One element that cannot be copied, or one key that is not a string, gives up the
            // whole collection; the partial copy is released on return.
            if (AsString(key) == nullptr || value == nullptr)
                return nullptr;
            // Keys are copied as immutable strings even when the leaves are to be mutable.
            SetOrThrow(copy, CopyLeaf(key, false), value);
        }
        return copy;
    }
    return CopyLeaf(inList, inHasMutableLeaves);
}

}

Ref<KyDictionaryRef> Kybase::ParseDictionary(std::span<const UInt8> inBytes)
{
    std::string error;
    // Parse's temporary result lives to the end of this statement, so the dictionary is retained
    // before the list that holds it is let go. The reason for a failure is discarded.
    return Retained(AsDictionary(Parse(inBytes, error)));
}

KyPropertyListRef KyPropertyListCreateFromXMLData(
    KyAllocatorRef, KyDataRef inData, KyOptionFlags inMutability, KyStringRef* outError)
try {
    // Cleared first, so that the caller finds null here even if something below throws.
    if (outError != nullptr)
        *outError = nullptr;
    std::string error;
    Value list = Parse(DataBytes(inData), error);
    // Leak hands the reference to the caller, who must release the error.
    if (outError != nullptr)
        *outError = list == nullptr ? MakeString(error).Leak() : nullptr;
    // The reader already builds its arrays and dictionaries as mutable objects, so a further copy
    // is made only when the leaves must be mutable too.
    if (inMutability == kKyPropertyListMutableContainersAndLeaves)
        list = Copy(list, true, 0);
    return list.Leak();
}
PX_CATCH(nullptr)

KyPropertyListRef KyPropertyListCreateDeepCopy(KyAllocatorRef, KyPropertyListRef inList, KyOptionFlags inMutability)
try {
    // Copy builds new mutable containers for any option; the option decides only how leaves are
    // copied.
    return Copy(inList, inMutability == kKyPropertyListMutableContainersAndLeaves, 0).Leak();
}
PX_CATCH(nullptr)
