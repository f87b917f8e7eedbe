// Writes property lists as XML.

#include "Kybase/Objects.h"
#include "Kybase/PropertyLists/PropertyList.h"
#include "Support/CallGuard.h"

#include <Platform/KyDate.h>
#include <Platform/KyNumber.h>

#include <unicode/utf.h>

#include <climits>

using namespace Kybase;

namespace {

/// The text of a number or a date.
std::string TextOf(KyTypeRef inLeaf)
{
    return ToUTF8(Made(KyCopyDescription(inLeaf)));
}

// Bytes enter at the low end of bits and digits are taken from the top of those not yet written.
// The single byte 77 gives 19, "T", with 2 bits left; these are shifted up by 4 to make 16, "Q",
// and padding completes "TQ==".
std::string ToBase64(KyDataRef inData)
{
    constexpr size_t kDigitsPerGroup = 4;
    // The remainder by 64 keeps the low six bits, so bits already written need not be cleared.
    const auto digit = [](UInt32 inBits) { return kBase64Digits[inBits % kBase64Digits.size()]; };
    std::string text;
    UInt32 bits = 0;
    int bitCount = 0;
    for (const UInt8 byte : DataBytes(inData)) {
        bits = bits << CHAR_BIT | byte;
        for (bitCount += CHAR_BIT; bitCount >= kBitsPerBase64Digit; bitCount -= kBitsPerBase64Digit)
            text += digit(bits >> (bitCount - kBitsPerBase64Digit));
    }
    if (bitCount > 0)
        text += digit(bits << (kBitsPerBase64Digit - bitCount));
    while (text.size() % kDigitsPerGroup != 0)
        text += '=';
    return text;
}

// NextCharacter moves the index on, so a surrogate pair is judged as one character. Tab, line feed
// and carriage return are the only controls let through; ICU's macro turns down surrogates and
// noncharacters such as U+FFFF.
bool CanBeXMLText(std::u16string_view inText)
{
    for (size_t index = 0; index < inText.size();) {
        const char32_t character = NextCharacter(inText, index);
        const bool isControl = character < U' ' && character != U'\t' && character != U'\n' && character != U'\r';
        if (isControl || !U_IS_UNICODE_CHAR(character))
            return false;
    }
    return true;
}

std::string EscapedText(KyStringRef inString)
{
    std::string text;
    // Going byte by byte cannot split a character, since every byte of a longer UTF-8 sequence is
    // 0x80 or above and matches none of these cases.
    for (const char byte : ToUTF8(inString)) {
        switch (byte) {
        case '&': text += "&amp;"; break;
        case '<': text += "&lt;"; break;
        case '>': text += "&gt;"; break;
        // An XML parser turns a bare carriage return into a line feed, so only a character
        // reference brings it back unchanged.
        case '\r': text += "&#13;"; break;
        default: text += byte;
        }
    }
    return text;
}

// Content and attributes go in as they are: callers escape the content, and attributes must begin
// with their own space.
std::string Element(const std::string& inName, const std::string& inContent, const std::string& inAttributes = "")
{
    return '<' + inName + inAttributes + '>' + inContent + "</" + inName + '>';
}

std::string StringElement(const std::string& inName, KyStringRef inString)
{
    if (CanBeXMLText(View(inString)))
        return Element(inName, EscapedText(inString));
    // A string holding just U+0001 becomes the bytes 0 and 1, written as "AAE=" with the attribute
    // that makes ReadString decode it.
    const auto units = Made(KyStringCreateExternalRepresentation(nullptr, inString, kKyStringEncodingUTF16BE, 0));
    return Element(inName, ToBase64(units), std::string(" ") + kEncodedStringAttribute + "=\"true\"");
}

std::string NumberElement(KyNumberRef inNumber)
{
    if (!KyNumberIsFloatType(inNumber))
        return Element("integer", TextOf(inNumber));
    // It is read back as a double, so it needs a double's digits.
    Float64 value = 0;
    KyNumberGetValue(inNumber, kKyNumberFloat64Type, &value);
    return Element("real", TextOf(Made(KyNumberCreate(nullptr, kKyNumberFloat64Type, &value))));
}

// Relies on the deep copy made beforehand: whatever is not a string, number, data or date is taken
// for a Boolean here.
std::string LeafElement(KyPropertyListRef inLeaf)
{
    const KyTypeID type = KyGetTypeID(inLeaf);
    if (type == KyStringGetTypeID())
        return StringElement("string", AsString(inLeaf));
    if (type == KyNumberGetTypeID())
        return NumberElement(static_cast<KyNumberRef>(inLeaf));
    if (type == KyDataGetTypeID())
        return Element("data", ToBase64(static_cast<KyDataRef>(inLeaf)));
    if (type == KyDateGetTypeID())
        return Element("date", TextOf(inLeaf));
    return inLeaf == kKyBooleanTrue ? "<true/>" : "<false/>";
}

void Write(KyPropertyListRef inList, size_t inDepth, std::string& ioText)
{
    // The white space added around elements falls inside containers or the root, where the reader
    // ignores it. A leaf therefore stays within one call, as white space added inside a string
    // would become content.
    const auto line = [&](size_t inIndent, const std::string& inLine) {
        ioText.append(inIndent, '\t').append(inLine) += '\n';
    };
    if (const KyArrayRef array = AsArray(inList)) {
        line(inDepth, "<array>");
        for (const KyTypeRef value : ValuesOf(array))
            Write(value, inDepth + 1, ioText);
        line(inDepth, "</array>");
    } else if (const KyDictionaryRef dictionary = AsDictionary(inList)) {
        auto pairs = PairsOf(dictionary);
        // Sorting by the keys' UTF-16 units makes the text independent of the dictionary's own
        // order; "B" comes before "a".
        std::ranges::sort(pairs, {}, [](const auto& inPair) { return View(AsString(inPair.first)); });
        line(inDepth, "<dict>");
        for (const auto& [key, value] : pairs) {
            line(inDepth + 1, StringElement("key", AsString(key)));
            Write(value, inDepth + 1, ioText);
        }
        line(inDepth, "</dict>");
    } else {
        line(inDepth, LeafElement(inList));
    }
}

}

KyDataRef KyPropertyListCreateXMLData(KyAllocatorRef inAllocator, KyPropertyListRef inList)
try {
    // Only a property list can be copied, so what follows has nothing to check.
    const auto list = Adopted(KyPropertyListCreateDeepCopy(inAllocator, inList, kKyPropertyListImmutable));
    // Null here means that the list held something that is no property list, a key that is not a
    // string, or nesting that is too deep.
    if (list == nullptr)
        return nullptr;
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<properties>\n";
    // Depth 1, because the list sits inside the root element, which the reader unwraps.
    Write(list, 1, text);
    text += "</properties>\n";
    return KyDataCreate(inAllocator, reinterpret_cast<const UInt8*>(text.data()), text.size());
}
PX_CATCH(nullptr)
