// The writer of XML object files: one element a line, two spaces a level, each object with an id in full once.

#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"

#include <Platform/KyDictionary.h>
#include <Plexa/Private/FwXCoderPrivate.h>

#include <cstdio>

// Builds the XML text of an object graph in one growing string, while the caller's callbacks walk
// the graph. A new coder starts with the XML declaration, and the scalar calls append one element
// at the current level. The container calls write an opening line, hand the contents to a callback
// that codes into the same coder one level deeper, then write the closing line. The ids that
// objectIDForObject gives are kept in the references dictionary, so an object met again becomes a
// reference element. The text is complete once the outermost container call has returned.
struct FwXCoder {
    void* context;
    SInt32 curLevel = 0;
    Ref<KyMutableStringRef> coding;
    Ref<KyMutableDictionaryRef> references; ///< Id to object, for the objects already written; nothing is retained.
    // Kept as a pointer and not copied, so the caller's table must outlive the coder.
    const FwXCoderCallBacks* callBacks;
};

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" standalone=\"yes\"?>\n";

/// What the text of a string element cannot hold as it is, in the order of replacement: the ampersand first, so
/// that no reference is escaped again.
constexpr std::pair<std::string_view, std::string_view> kEntityReferences[] = {
    { "&", "&amp;" },
    { "<", "&lt;" },
    { ">", "&gt;" },
    { "\"", "&quot;" },
    { "'", "&apos;" },
    { "\n", "&#10;" },
    { "\r", "&#13;" },
    { "\x7F", "&#127;" },
    { "\t", "&#09;" },
    { "\x1B", "&#27;" },
};

// Level 3 gives six blanks. A negative level counts as 0, since the cast to size_t would turn it
// into a huge length.
std::string tabs(SInt32 inLevel)
{
    return std::string(static_cast<size_t>(std::max(inLevel, 0)) * 2, ' ');
}

void EncodeEntityReference(KyMutableStringRef ioString, std::string_view inSought, std::string_view inReference)
{
    // The range is taken afresh for each pair, because the replacements before it may have made
    // the string longer.
    KyStringFindAndReplace(ioString, MakeString(inSought), MakeString(inReference), WholeRange(ioString), 0);
}

// Works on a mutable copy, so the caller's string stays as it was.
Ref<KyMutableStringRef> CreateEncodedEntityReferencesStringFromString(KyStringRef inString)
{
    auto encoded = Adopted(KyStringCreateMutableCopy(nullptr, 0, inString));
    // With A&B<C the first pass gives A&amp;B<C and the second A&amp;B&lt;C. In the other order
    // the ampersand of the new reference would be escaped as well.
    for (const auto& [character, reference] : kEntityReferences)
        EncodeEntityReference(encoded, character, reference);
    return encoded;
}

void Append(FwXCoder& ioCoder, std::string_view inText)
{
    KyStringAppend(ioCoder.coding, MakeString(inText));
}

/// A name and a value in double quotes, after a blank; nothing without a value. The value is written as it is.
std::string Attribute(std::string_view inName, KyStringRef inValue)
{
    return inValue != nullptr ? " " + std::string(inName) + "=\"" + ToStdString(inValue) + "\"" : std::string();
}

// inAttributes must bring its own leading blank, as the results of Attribute and CountAndName do,
// since nothing is put between it and the name.
std::string Tag(std::string_view inName, const std::string& inAttributes, bool inEmpty = false)
{
    return "<" + std::string(inName) + inAttributes + (inEmpty ? "/>" : ">");
}

void AppendLine(FwXCoder& ioCoder, SInt32 inLevel, const std::string& inText)
{
    Append(ioCoder, tabs(inLevel) + inText + "\n");
}

void CodeScalar(FwXCoder& ioCoder, std::string_view inTag, KyStringRef inPropertyName, KyStringRef inText)
{
    Append(ioCoder, tabs(ioCoder.curLevel) + Tag(inTag, Attribute("name", inPropertyName)));
    // The text stands right against both tags, because a blank or line break here would become
    // part of the element's value.
    KyStringAppend(ioCoder.coding, inText);
    Append(ioCoder, "</" + std::string(inTag) + ">\n");
}

// inFormat must suit inValue as it arrives in a variadic call: the short types are promoted to int
// there, and the float call widens its value to double itself.
void CodeNumber(
    FwXCoder& ioCoder, std::string_view inTag, KyStringRef inPropertyName, const char* inFormat, auto inValue)
{
    // A double's fixed-point text runs to hundreds of digits.
    std::string text(static_cast<size_t>(std::snprintf(nullptr, 0, inFormat, inValue)), '\0');
    // The size counts the closing null, which lands on the string's own terminator. For 42 the
    // measuring call returns 2, and this one writes two digits and the null.
    std::snprintf(text.data(), text.size() + 1, inFormat, inValue);
    CodeScalar(ioCoder, inTag, inPropertyName, MakeString(text));
}

void CodeCharacter(FwXCoder& ioCoder, std::string_view inTag, KyStringRef inPropertyName, UInt8 inCharacter)
{
    const auto text = Adopted(KyStringCreateWithBytes(nullptr, &inCharacter, 1, kKyStringEncodingRoman, false));
    CodeScalar(ioCoder, inTag, inPropertyName, text);
}

// Stands in for a null string, an OSType of 0 or a null container. It keeps the name, so that a
// reader can still tie it to its property.
void FwXCoderCodeNullWithIndent(FwXCoder& ioCoder, KyStringRef inPropertyName)
{
    AppendLine(ioCoder, ioCoder.curLevel, Tag("null", Attribute("name", inPropertyName), true));
}

// An empty element, whose idRef repeats the id attribute that the object got when it was written
// in full.
void FwXCoderCodeReference(FwXCoder& ioCoder, KyStringRef inObjectID, SInt32 inLevel, KyStringRef inPropertyName)
{
    AppendLine(
        ioCoder, inLevel, Tag("reference", Attribute("name", inPropertyName) + Attribute("idRef", inObjectID), true));
}

/// Writes a null element, a reference, or the element with its contents; a collection or object that is met again
/// inside its own contents is written there as a reference, since its id is known before its contents are written.
void CodeContainer(FwXCoder& ioCoder, std::string_view inTag, KyStringRef inPropertyName, const void* inItem,
    const std::string& inAttributes, void (*inCodeContents)(void*, FwXCoderRef, const void*))
{
    // Handled first, so that neither the id callback nor the contents callback is given a null
    // item.
    if (inItem == nullptr) {
        FwXCoderCodeNullWithIndent(ioCoder, inPropertyName);
        return;
    }
    // An item without an id is written in full at each meeting, as there is nothing to refer to.
    // Items that can contain themselves therefore need ids.
    const KyStringRef objectID = ioCoder.callBacks->objectIDForObject(ioCoder.context, inItem);
    if (objectID != nullptr && KyDictionaryContainsKey(ioCoder.references, objectID)) {
        FwXCoderCodeReference(ioCoder, objectID, ioCoder.curLevel, inPropertyName);
        return;
    }
    AppendLine(ioCoder, ioCoder.curLevel, Tag(inTag, inAttributes + Attribute("id", objectID)));
    if (objectID != nullptr)
        KyDictionarySetValue(ioCoder.references, objectID, inItem);
    // The old level is saved and put back, not counted down, so the closing line matches its
    // opening line even if the callback left curLevel changed. From level 1, the contents stand at
    // level 2 and both lines of the container at level 1.
    const SInt32 level = ioCoder.curLevel++;
    inCodeContents(ioCoder.context, &ioCoder, inItem);
    ioCoder.curLevel = level;
    AppendLine(ioCoder, ioCoder.curLevel, "</" + std::string(inTag) + ">");
}

// The count is the caller's and is not compared with what the contents callback writes. FwXDecoder
// takes it as a capacity and drops what goes beyond it, so it must not be too small; for a
// dictionary it counts pairs.
std::string CountAndName(SInt32 inCount, KyStringRef inPropertyName)
{
    return " count=\"" + std::to_string(inCount) + "\"" + Attribute("name", inPropertyName);
}

}

FwXCoderRef FwXCoderCreate(void* inContext, const FwXCoderCallBacks* inCallBacks)
try {
    // The null value callbacks are what keeps the dictionary from retaining the objects. The
    // caller owns the new coder and ends it with FwXCoderDelete.
    auto* coder = new FwXCoder { inContext, 0, Adopted(KyStringCreateMutable(nullptr, 0)),
        Adopted(KyDictionaryCreateMutable(nullptr, 0, &kKyTypeDictionaryKeyCallBacks, nullptr)), inCallBacks };
    Append(*coder, kDeclaration);
    return coder;
}
PX_CATCH(nullptr)

void FwXCoderDelete(FwXCoderRef inCoder)
{
    delete inCoder;
}

// Hands out the coder's own string, not a copy. It grows with later coding calls, and a caller
// that needs it after FwXCoderDelete must retain or copy it first.
KyStringRef FwXCoderGetCoding(FwXCoderRef inCoder)
{
    return inCoder->coding;
}

void FwXCoderCodeBoolean(FwXCoderRef inCoder, KyStringRef inPropertyName, Boolean inValue)
try {
    // A nonzero value of whatever size is written as TRUE, so 255 comes back from the decoder as
    // 1.
    CodeScalar(*inCoder, "boolean", inPropertyName, inValue ? KYSTR("TRUE") : KYSTR("FALSE"));
}
PX_CATCH()

void FwXCoderCodeInt(FwXCoderRef inCoder, KyStringRef inPropertyName, SInt32 inValue)
try {
    CodeNumber(*inCoder, "int", inPropertyName, "%d", inValue);
}
PX_CATCH()

void FwXCoderCodeUnsignedInt(FwXCoderRef inCoder, KyStringRef inPropertyName, UInt32 inValue)
try {
    CodeNumber(*inCoder, "unsigned_int", inPropertyName, "%u", inValue);
}
PX_CATCH()

void FwXCoderCodeFloat(FwXCoderRef inCoder, KyStringRef inPropertyName, float inValue)
try {
    // This format writes six decimals: 0.1234567 is stored as 0.123457. The double call has the
    // same limit.
    CodeNumber(*inCoder, "float", inPropertyName, "%f", static_cast<double>(inValue));
}
PX_CATCH()

void FwXCoderCodeDouble(FwXCoderRef inCoder, KyStringRef inPropertyName, double inValue)
try {
    CodeNumber(*inCoder, "double", inPropertyName, "%f", inValue);
}
PX_CATCH()

void FwXCoderCodeChar(FwXCoderRef inCoder, KyStringRef inPropertyName, char inValue)
try {
    CodeCharacter(*inCoder, "char", inPropertyName, static_cast<UInt8>(inValue));
}
PX_CATCH()

void FwXCoderCodeUnsignedChar(FwXCoderRef inCoder, KyStringRef inPropertyName, UInt8 inValue)
try {
    CodeCharacter(*inCoder, "unsigned_char", inPropertyName, inValue);
}
PX_CATCH()

void FwXCoderCodeShort(FwXCoderRef inCoder, KyStringRef inPropertyName, SInt16 inValue)
try {
    CodeNumber(*inCoder, "short", inPropertyName, "%d", inValue);
}
PX_CATCH()

void FwXCoderCodeUnsignedShort(FwXCoderRef inCoder, KyStringRef inPropertyName, UInt16 inValue)
try {
    CodeNumber(*inCoder, "unsigned_short", inPropertyName, "%u", inValue);
}
PX_CATCH()

void FwXCoderCodeLong(FwXCoderRef inCoder, KyStringRef inPropertyName, SInt32 inValue)
try {
    // The long calls take 32-bit values, so the formats of the int calls fit them too.
    CodeNumber(*inCoder, "long", inPropertyName, "%d", inValue);
}
PX_CATCH()

void FwXCoderCodeUnsignedLong(FwXCoderRef inCoder, KyStringRef inPropertyName, UInt32 inValue)
try {
    CodeNumber(*inCoder, "unsigned_long", inPropertyName, "%u", inValue);
}
PX_CATCH()

void FwXCoderCodeString(FwXCoderRef inCoder, KyStringRef inPropertyName, KyStringRef inString)
try {
    // A null string gives a null element, while an empty one gives a string element without text,
    // so the file tells the two apart.
    if (inString == nullptr)
        FwXCoderCodeNullWithIndent(*inCoder, inPropertyName);
    else
        CodeScalar(*inCoder, "string", inPropertyName, CreateEncodedEntityReferencesStringFromString(inString));
}
PX_CATCH()

void FwXCoderCodeOSType(FwXCoderRef inCoder, KyStringRef inPropertyName, OSType inOSType)
try {
    // The code's characters may be ones that XML reserves, such as an ampersand, so they are
    // escaped like a string's.
    if (const auto text = Adopted(FwCreateStringFromOSType(inOSType)))
        CodeScalar(*inCoder, "ostype", inPropertyName, CreateEncodedEntityReferencesStringFromString(text));
    else
        FwXCoderCodeNullWithIndent(*inCoder, inPropertyName);
}
PX_CATCH()

void FwXCoderCodeArray(FwXCoderRef inCoder, KyStringRef inPropertyName, const void* inArray, SInt32 inCount)
try {
    CodeContainer(*inCoder, "array", inPropertyName, inArray, CountAndName(inCount, inPropertyName),
        inCoder->callBacks->codeArray);
}
PX_CATCH()

void FwXCoderCodeDictionary(FwXCoderRef inCoder, KyStringRef inPropertyName, const void* inDictionary, SInt32 inCount)
try {
    CodeContainer(*inCoder, "dictionary", inPropertyName, inDictionary, CountAndName(inCount, inPropertyName),
        inCoder->callBacks->codeDictionary);
}
PX_CATCH()

void FwXCoderCodeObject(FwXCoderRef inCoder, KyStringRef inPropertyName, const void* inObject, KyStringRef inClassName)
try {
    // An object carries its class where a collection carries a count, since the decoder needs the
    // class name to allocate it.
    CodeContainer(*inCoder, "object", inPropertyName, inObject,
        Attribute("name", inPropertyName) + Attribute("class", inClassName), inCoder->callBacks->codeObject);
}
PX_CATCH()

KyStringRef FwCreateStringFromOSType(OSType inCode)
try {
    // 0 means that there is no code, and gives null instead of a string of four zero characters.
    if (inCode == 0)
        return nullptr;
    const FourCharText text(inCode);
    // The string is the caller's to release, which FwXCoderCodeOSType does by adopting it.
    return KyStringCreateWithBytes(
        nullptr, reinterpret_cast<const UInt8*>(text.chars), sizeof(OSType), kKyStringEncodingRoman, false);
}
PX_CATCH(nullptr)
