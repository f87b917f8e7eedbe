// The keyboard-layout document's vocabulary: the parse protocol, the keyboard, its layouts, modifier maps, key maps
// and keys, output strings and the compiler's log.

#include "Keyboards/Source/Compiler/UchrElements.h"

#include "Support/KyValues.h"

#include <Platform/KyArray.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyString.h>
#include <Platform/KyUUID.h>

#include <algorithm>
#include <cstdio>

namespace Uchr {

namespace {

constexpr const char* kLogPrefix = "uchr XML compiler: ";
constexpr UInt32 kLargestCodePoint = 0x10FFFF, kLastBMP = 0xFFFF, kNoCharacter = 0xFFFF;
constexpr UInt16 kFirstActionChar = 0x4000, kLastActionChar = 0x7FFF;
constexpr UInt16 kFirstSequenceChar = 0x8000, kLastSequenceChar = 0xBFFF;

std::u16string CharactersOf(KyStringRef inString)
{
    std::u16string characters(KyStringGetLength(inString), u'\0');
    KyStringGetCharacters(inString, WholeRange(inString), reinterpret_cast<UniChar*>(characters.data()));
    return characters;
}

bool IsDigit(char16_t inCharacter, bool inHex)
{
    return (inCharacter >= u'0' && inCharacter <= u'9')
        || (inHex && ((inCharacter >= u'a' && inCharacter <= u'f') || (inCharacter >= u'A' && inCharacter <= u'F')));
}

UInt32 ValueOfReference(std::u16string_view inBody)
{
    if (inBody.empty() || inBody[0] != u'#')
        return kNoCharacter;
    const bool hex = inBody.size() > 1 && inBody[1] == u'x';
    UInt64 value = 0;
    for (const char16_t digit : inBody.substr(hex ? 2 : 1)) {
        if (!IsDigit(digit, hex))
            break;
        const UInt32 digitValue = digit <= u'9' ? digit - u'0' : (digit | 0x20) - u'a' + 10;
        value = std::min<UInt64>(value * (hex ? 16 : 10) + digitValue, kLargestCodePoint + 1);
    }
    return value > kLargestCodePoint ? kNoCharacter : static_cast<UInt32>(value);
}

void AppendCodePoint(std::u16string& ioText, UInt32 inCodePoint)
{
    if (inCodePoint <= kLastBMP) {
        ioText += static_cast<char16_t>(inCodePoint);
        return;
    }
    const UInt32 offset = inCodePoint - 0x10000;
    ioText += static_cast<char16_t>(0xD800 + (offset >> 10));
    ioText += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
}

/// Calls the element's attribute parse for a number, a byte or a signed 16-bit value.
template<typename T>
T NumberOf(KyStringRef inValue)
{
    return static_cast<T>(KyStringGetIntValue(inValue));
}

}

void UchrLog(const char* inMessage)
{
    std::fprintf(stderr, "%s%s", kLogPrefix, inMessage);
}

void UchrLog(const char* inFormat, const std::string& inArgument)
{
    std::string text = inFormat;
    if (const size_t place = text.find("%@"); place != std::string::npos)
        text.replace(place, 2, inArgument);
    UchrLog(text.c_str());
}

void UchrLog(const char* inFormat, SInt64 inArgument)
{
    char text[256];
    std::string format = inFormat;
    // Widen the conversion so that any number prints whole.
    if (const size_t place = format.find("%d"); place != std::string::npos)
        format.replace(place, 2, "%lld");
    else if (const size_t hex = format.find("%#x"); hex != std::string::npos)
        format.replace(hex, 3, "%#llx");
    std::snprintf(text, sizeof text, format.c_str(), static_cast<long long>(inArgument));
    UchrLog(text);
}

bool IsNumeric(const std::string& inText)
{
    return std::ranges::all_of(inText, [](char inCharacter) { return inCharacter >= '0' && inCharacter <= '9'; });
}

SInt32 IntegerOf(const std::string& inText)
{
    return KyStringGetIntValue(MakeString(inText).Get());
}

std::string TagOf(KyXMLNodeRef inNode)
{
    return ToStdString(KyXMLNodeGetString(inNode));
}

// The parse protocol.

OSStatus XMLElement::Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo)
{
    if (const OSStatus status = ParseAllAttributes(inInfo); status != noErr)
        return status;
    for (KyIndex i = 0; i < KyXMLNodeGetChildCount(inTree); ++i) {
        const KyXMLNodeRef child = KyXMLNodeGetChildAtIndex(inTree, i);
        const KyXMLElementInfo* childInfo = KyXMLNodeGetElementInfo(child);
        if (childInfo == nullptr)
            continue;
        if (const OSStatus status = ParseSubElement(child, TagOf(child), childInfo); status != noErr)
            return status;
    }
    return noErr;
}

OSStatus XMLElement::ParseSubElement(KyXMLNodeRef, const std::string&, const KyXMLElementInfo*)
{
    UchrLog("Illegal sub-elements found\n");
    return kFailed;
}

OSStatus XMLElement::ParseAllAttributes(const KyXMLElementInfo* inInfo)
{
    attributeErr = noErr;
    if (inInfo == nullptr)
        return attributeErr;
    for (const KyTypeRef name : ValuesOfArray(inInfo->attributeOrder)) {
        if (attributeErr != noErr)
            break;
        const auto value = static_cast<KyStringRef>(KyDictionaryGetValue(inInfo->attributes, name));
        attributeErr = ParseAttribute(ToStdString(static_cast<KyStringRef>(name)), value);
    }
    return attributeErr;
}

OSStatus XMLElement::ParseAttribute(const std::string&, KyStringRef)
{
    return noErr;
}

OSStatus XMLElement::CodeGen(GeneratedData&)
{
    return noErr;
}

void XMLElement::SetOffset(GeneratedData& ioData)
{
    dataOffset = static_cast<UInt32>(ioData.Length());
}

std::u16string CreateProcessedOutputString(KyStringRef inValue, XMLKeyboard& ioKeyboard, bool inIsKeyOutput)
{
    const std::u16string value = CharactersOf(inValue);
    std::u16string result;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != u'&') {
            result += value[i];
            continue;
        }
        const size_t end = std::min(value.find(u';', i), value.size());
        AppendCodePoint(result, ValueOfReference(std::u16string_view(value).substr(i + 1, end - i - 1)));
        i = end;
    }
    if (result.size() > 1) {
        ioKeyboard.AddSequenceByValue(result, -1);
    } else if (result.size() == 1) {
        const char16_t unit = result[0];
        if (inIsKeyOutput && unit >= kFirstActionChar && unit <= kLastActionChar)
            ioKeyboard.AddSequenceByValue(result, -1);
        if (unit >= kFirstSequenceChar && unit <= kLastSequenceChar)
            ioKeyboard.lowestSeenSequenceChar = std::min<UInt16>(ioKeyboard.lowestSeenSequenceChar, unit);
    }
    return result;
}

// The keyboard.

XMLKeyboard::XMLKeyboard(Root& inRoot)
    : uchr(inRoot)
{
}

XMLKeyboard::~XMLKeyboard() = default;

OSStatus XMLKeyboard::ParseAttribute(const std::string& inName, KyStringRef inValue)
{
    if (inName == "name")
        uchr.name = ToStdString(inValue);
    else if (inName == "group")
        uchr.group = NumberOf<SInt32>(inValue);
    else if (inName == "id")
        uchr.id = NumberOf<SInt32>(inValue);
    else if (inName == "maxout")
        maxout = NumberOf<UInt32>(inValue);
    else
        return UchrLog("Unknown attribute \"%@\" on keyboard element\n", inName), kFailed;
    return noErr;
}

OSStatus XMLKeyboard::Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo)
{
    if (const OSStatus status = XMLElement::Parse(inTree, inInfo); status != noErr)
        return status;
    OSStatus status = noErr;
    if (inInfo->isEmpty) {
        UchrLog("keyboard element is empty\n");
        status = kFailed;
    }
    if (!layouts || modifierMaps.empty() || keyMapSets.empty()) {
        UchrLog("keyboard element missing required subelements\n");
        status = kFailed;
    }
    if (!uchr.name || uchr.group == INT32_MIN || uchr.id == INT32_MIN) {
        UchrLog("keyboard element missing required attribute\n");
        status = kFailed;
    }
    return status;
}

/// Parses a child that is kept under its id in one of the keyboard's dictionaries.
template<typename Element>
OSStatus ParseKeyed(XMLKeyboard& ioKeyboard, std::map<std::string, std::unique_ptr<Element>>& ioMap,
    KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo, const char* inDuplicateMessage)
{
    auto element = std::make_unique<Element>(ioKeyboard);
    if (const OSStatus status = element->Parse(inTree, inInfo); status != noErr)
        return status;
    const std::string id = element->ID();
    if (!ioMap.try_emplace(id, std::move(element)).second)
        return UchrLog(inDuplicateMessage, id), kFailed;
    return noErr;
}

OSStatus XMLKeyboard::ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo)
{
    if (inTag == "layouts") {
        if (layouts)
            return UchrLog("Multiple layouts elements\n"), kFailed;
        layouts.emplace();
        return XMLLayouts(*this).Parse(inTree, inInfo);
    }
    if (inTag == "modifierMap") {
        if (!layouts || !keyMapSets.empty())
            return UchrLog("modifierMap element in illegal position\n"), kFailed;
        return ParseKeyed(*this, modifierMaps, inTree, inInfo, "More than one modifierMap with same ID \"%@\"\n");
    }
    if (inTag == "keyMapSet") {
        if (!layouts || modifierMaps.empty() || seenActions || terminators)
            return UchrLog("keyMapSet element in illegal position\n"), kFailed;
        return ParseKeyed(*this, keyMapSets, inTree, inInfo, "More than one keyMapSet with ID \"%@\"\n");
    }
    if (inTag == "actions") {
        if (!ReadyForMaps() || seenActions || terminators)
            return UchrLog("actions element in illegal position\n"), kFailed;
        seenActions = true;
        return XMLActions(*this).Parse(inTree, inInfo);
    }
    if (inTag == "terminators") {
        if (!ReadyForMaps() || terminators)
            return UchrLog("terminators element in illegal position\n"), kFailed;
        terminators.emplace();
        return XMLTerminators(*this).Parse(inTree, inInfo);
    }
    UchrLog("Unexpected element \"%@\" in keyboard\n", inTag);
    return kFailed;
}

void XMLKeyboard::AddSequenceByValue(const std::u16string& inString, SInt32 inIndex)
{
    sequencesByValue.try_emplace(inString, inIndex);
}

SInt32 XMLKeyboard::AddSequenceByIndex(const std::u16string& inString, SInt32 inIndex)
{
    const size_t index = inIndex < 0 ? nextAvailableSequenceIndex : static_cast<size_t>(inIndex);
    if (index < sequencesByIndex.size())
        return -1;
    sequencesByIndex.resize(index + 1);
    sequencesByIndex[index] = inString;
    nextAvailableSequenceIndex = std::max<UInt32>(nextAvailableSequenceIndex, index + 1);
    return static_cast<SInt32>(index);
}

XMLModifierMap* XMLKeyboard::FindModifierMap(const std::string& inID) const
{
    const auto found = modifierMaps.find(inID);
    return found != modifierMaps.end() ? found->second.get() : nullptr;
}

XMLKeyMapSet* XMLKeyboard::FindKeyMapSet(const std::string& inID) const
{
    const auto found = keyMapSets.find(inID);
    return found != keyMapSets.end() ? found->second.get() : nullptr;
}

// Layouts.

OSStatus XMLLayouts::ParseAttribute(const std::string& inName, KyStringRef)
{
    UchrLog("Illegal attribute \"%@\" on layouts element\n", inName);
    return kFailed;
}

OSStatus XMLLayouts::ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo)
{
    if (inTag != "layout")
        return UchrLog("Unexpected element \"%@\" in layouts\n", inTag), kFailed;
    keyboard.layouts->push_back(std::make_unique<XMLLayout>(keyboard));
    return keyboard.layouts->back()->Parse(inTree, inInfo);
}

OSStatus XMLLayouts::Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo)
{
    if (const OSStatus status = XMLElement::Parse(inTree, inInfo); status != noErr)
        return status;
    if (inInfo->isEmpty || keyboard.layouts->empty())
        return UchrLog("No layout elements in layouts\n"), kFailed;
    return noErr;
}

OSStatus XMLLayout::Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo)
{
    if (!inInfo->isEmpty)
        return UchrLog("layout element must be empty\n"), kFailed;
    if (const OSStatus status = XMLElement::Parse(inTree, inInfo); status != noErr)
        return status;
    if (keyboardTypeFirst == kMissingType || keyboardTypeLast == kMissingType || !modifierID || !keymapID)
        return UchrLog("Required attribute missing from layout element\n"), kFailed;
    return noErr;
}

OSStatus XMLLayout::ParseAttribute(const std::string& inName, KyStringRef inValue)
{
    if (inName == "first")
        keyboardTypeFirst = NumberOf<UInt32>(inValue);
    else if (inName == "last")
        keyboardTypeLast = NumberOf<UInt32>(inValue);
    else if (inName == "modifiers")
        modifierID = ToStdString(inValue);
    else if (inName == "mapSet")
        keymapID = ToStdString(inValue);
    else
        return UchrLog("Unknown attribute \"%@\" on layout element\n", inName), kFailed;
    return noErr;
}

// Modifier maps.

OSStatus XMLModifierMap::ParseAttribute(const std::string& inName, KyStringRef inValue)
{
    if (inName == "id") {
        modifierID = ToStdString(inValue);
    } else if (inName == "defaultIndex") {
        defaultTableNum = NumberOf<UInt32>(inValue);
        std::ranges::fill(tables, static_cast<UInt8>(defaultTableNum));
    } else {
        return UchrLog("Unknown attribute \"%@\" on modifierMap element\n", inName), kFailed;
    }
    return noErr;
}

OSStatus XMLModifierMap::ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo)
{
    if (inTag != "keyMapSelect")
        return UchrLog("Unexpected element \"%@\" in modifierMap\n", inTag), kFailed;
    return XMLKeyMapSelect(*this).Parse(inTree, inInfo);
}

OSStatus XMLModifierMap::Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo)
{
    if (const OSStatus status = XMLElement::Parse(inTree, inInfo); status != noErr)
        return status;
    OSStatus status = noErr;
    if (!modifierID || defaultTableNum == kMissingDefault) {
        UchrLog("Required attribute missing from modifierMap element\n");
        status = kFailed;
    }
    if (modifiersCount == 0) {
        UchrLog("No modifiers specified for modifierMap element\n");
        status = kFailed;
    }
    return status;
}

OSStatus XMLKeyMapSelect::Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo)
{
    if (inInfo->isEmpty)
        return UchrLog("keyMapSelect element cannot be empty\n"), kFailed;
    if (const OSStatus status = XMLElement::Parse(inTree, inInfo); status != noErr)
        return status;
    OSStatus status = noErr;
    if (!modifierSeen) {
        UchrLog("keyMapSelect element must contain at least one modifier\n");
        status = kFailed;
    }
    if (tableNum == kMissingIndex) {
        UchrLog("Required attribute mapIndex missing from keyMapSelect\n");
        status = kFailed;
    }
    return status;
}

OSStatus XMLKeyMapSelect::ParseAttribute(const std::string& inName, KyStringRef inValue)
{
    if (inName != "mapIndex")
        return UchrLog("Unknown attribute \"%@\" on keyMapSelect element\n", inName), kFailed;
    tableNum = NumberOf<UInt8>(inValue);
    return noErr;
}

OSStatus XMLKeyMapSelect::ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo)
{
    if (inTag != "modifier")
        return UchrLog("Unknown element \"%@\" in modifierMap element\n", inTag), kFailed;
    modifierSeen = true;
    XMLModifier modifier(modifierMap, tableNum);
    const OSStatus status = modifier.Parse(inTree, inInfo);
    if (status == noErr)
        modifier.ApplyModifiers();
    return status;
}

XMLModifier::XMLModifier(XMLModifierMap& inMap, UInt8 inTableNum)
    : modifierMap(inMap)
    , tableNum(inTableNum)
{
    for (size_t bit = 0; bit < kModifierBits; ++bit)
        otherModifier[bit] = static_cast<SInt32>(bit);
}

OSStatus XMLModifier::Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo)
{
    if (!inInfo->isEmpty)
        return UchrLog("modifier element must be empty\n"), kFailed;
    if (const OSStatus status = XMLElement::Parse(inTree, inInfo); status != noErr)
        return status;
    if (!keysSeen)
        return UchrLog("Required attribute keys missing from modifier element\n"), kFailed;
    return noErr;
}

OSStatus XMLModifier::ParseAttribute(const std::string& inName, KyStringRef inValue)
{
    if (inName != "keys")
        return UchrLog("Unknown attribute \"%@\" on modifier element\n", inName), kFailed;
    keysSeen = true;
    const std::string keys = ToStdString(inValue);
    size_t start = 0;
    while (modifierErr == noErr && start <= keys.size()) {
        const size_t end = std::min(keys.find(' ', start), keys.size());
        ParseModifier(keys.substr(start, end - start));
        start = end + 1;
    }
    return modifierErr;
}

void XMLModifier::ParseModifier(const std::string& inKeyword)
{
    constexpr struct {
        std::string_view keyword;
        SInt32 bit;
        SInt32 pair; ///< The other key of an "any" keyword, or -1.
    } kKeywords[] = {
        { "command", 0, -1 },
        { "shift", 1, -1 },
        { "caps", 2, -1 },
        { "option", 3, -1 },
        { "control", 4, -1 },
        { "rightShift", 5, -1 },
        { "rightOption", 6, -1 },
        { "rightControl", 7, -1 },
        { "anyShift", 1, 5 },
        { "anyOption", 3, 6 },
        { "anyControl", 4, 7 },
    };
    if (inKeyword.empty())
        return;
    std::string_view word = inKeyword;
    ModifierState state = kModifierOn;
    if (word.ends_with('?')) {
        state = kModifierBoth;
        word.remove_suffix(1);
    }
    for (const auto& [keyword, bit, pair] : kKeywords) {
        if (keyword != word)
            continue;
        modifierStates[bit] = state;
        if (pair >= 0) {
            modifierStates[pair] = state;
            otherModifier[bit] = pair;
            otherModifier[pair] = bit;
        }
        return;
    }
    modifierErr = kFailed;
    UchrLog("Illegal modifier \"%@\" in modifier element\n", inKeyword);
}

void XMLModifier::ApplyModifiers()
{
    SInt32 highest = -1;
    for (SInt32 bit = 0; bit < static_cast<SInt32>(kModifierBits); ++bit) {
        if (modifierStates[bit] != kModifierOff)
            highest = bit;
    }
    const auto agrees = [&](SInt32 inBit, UInt32 inCombination) {
        const ModifierState state = modifierStates[inBit];
        return state == kModifierBoth || static_cast<UInt32>(state) == ((inCombination >> inBit) & 1);
    };
    const UInt32 combinations = 1u << (highest + 1);
    for (UInt32 combination = 0; combination < combinations; ++combination) {
        bool matches = true;
        for (SInt32 bit = 0; bit < static_cast<SInt32>(kModifierBits) && matches; ++bit)
            matches = agrees(bit, combination) || agrees(otherModifier[bit], combination);
        if (!matches)
            continue;
        modifierMap.tables[combination] = tableNum;
        modifierMap.modifiersCount = std::max<SInt32>(modifierMap.modifiersCount, combination + 1);
    }
}

// Key-map sets, key maps and keys.

OSStatus XMLKeyMapSet::ParseAttribute(const std::string& inName, KyStringRef inValue)
{
    if (inName != "id")
        return UchrLog("Unknown attribute \"%@\" on keyMapSet element\n", inName), kFailed;
    setID = ToStdString(inValue);
    return noErr;
}

OSStatus XMLKeyMapSet::ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo)
{
    if (inTag != "keyMap")
        return UchrLog("Unexpected element \"%@\" in keyMapSet\n", inTag), kFailed;
    auto keyMap = std::make_unique<XMLKeyMap>(keyboard, *this);
    if (const OSStatus status = keyMap->Parse(inTree, inInfo); status != noErr)
        return status;
    const UInt8 table = keyMap->tableID;
    if (ArraySetUniqueValue(keyMaps, table, std::move(keyMap)) != noErr)
        return UchrLog("More than one keyMap with table number %d\n", SInt64 { table }), kFailed;
    return noErr;
}

OSStatus XMLKeyMapSet::Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo)
{
    if (inInfo->isEmpty)
        return UchrLog("keyMapSet element cannot be empty\n"), kFailed;
    if (const OSStatus status = XMLElement::Parse(inTree, inInfo); status != noErr)
        return status;
    keyToCharTableCount = static_cast<UInt32>(keyMaps.size());
    if (!setID)
        return UchrLog("keyMapSet element must have ID attribute\n"), kFailed;
    if (keyMaps.empty())
        return UchrLog("keyMapSet element has no keyMaps\n"), kFailed;
    if (std::ranges::any_of(keyMaps, [](const auto& inKeyMap) { return inKeyMap == nullptr; }))
        return UchrLog("keyMapSet: gap in table numbers\n"), kFailed;
    for (const auto& keyMap : keyMaps)
        keyToCharTableSize = std::max(keyToCharTableSize, keyMap->tableSize);
    return noErr;
}

OSStatus XMLKeyMap::ParseAttribute(const std::string& inName, KyStringRef inValue)
{
    if (inName == "index") {
        tableID = NumberOf<UInt8>(inValue);
    } else if (inName == "baseMapSet") {
        baseMapSet = ToStdString(inValue);
        mapSet.hasRelativeMaps = true;
    } else if (inName == "baseIndex") {
        baseIndex = NumberOf<SInt16>(inValue);
        mapSet.hasRelativeMaps = true;
    } else {
        return UchrLog("Unknown attribute \"%@\" on keyMap element\n", inName), kFailed;
    }
    return noErr;
}

OSStatus XMLKeyMap::ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo)
{
    if (inTag != "key")
        return UchrLog("Unexpected element \"%@\" in keyMap element\n", inTag), kFailed;
    auto key = std::make_unique<XMLKey>(keyboard);
    if (const OSStatus status = key->Parse(inTree, inInfo); status != noErr)
        return status;
    const SInt16 code = key->keyCode;
    const size_t slots = std::max(map.size(), static_cast<size_t>(code) + 1);
    // Refused before the list grows, so that a small file of many large key maps never allocates the tables.
    if ((keyboard.keySlots + slots - map.size()) * sizeof(UInt16) > kLargestLayoutData)
        return UchrLog("Key tables exceed %d bytes\n", SInt64 { kLargestLayoutData }), kFailed;
    keyboard.keySlots += slots - map.size();
    if (ArraySetUniqueValue(map, static_cast<size_t>(code), std::move(key)) != noErr)
        return UchrLog("More than one key with keycode %d\n", SInt64 { code }), kFailed;
    return noErr;
}

OSStatus XMLKeyMap::Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo)
{
    if (inInfo->isEmpty)
        return UchrLog("keyMap cannot be empty\n"), kFailed;
    if (const OSStatus status = XMLElement::Parse(inTree, inInfo); status != noErr)
        return status;
    if (tableID == kMissingIndex)
        return UchrLog("Required attribute index missing from keyMap element\n"), kFailed;
    tableSize = static_cast<UInt32>(map.size());
    if (tableSize == 0 && !baseMapSet)
        return UchrLog("Non-relative keyMap element must have at least one key\n"), kFailed;
    if (baseMapSet.has_value() != baseIndex.has_value())
        return UchrLog("baseKeyMap and baseIndex attributes must appear together\n"), kFailed;
    return noErr;
}

OSStatus XMLKey::ParseAttribute(const std::string& inName, KyStringRef inValue)
{
    if (inName == "code") {
        keyCode = NumberOf<SInt16>(inValue);
    } else if (inName == "output" || inName == "action") {
        if (HasResult())
            return UchrLog("key has both output and action attributes\n"), kFailed;
        if (inName == "output") {
            output = CreateProcessedOutputString(inValue, keyboard, true);
        } else {
            actionName = ToStdString(inValue);
            hasAction = true;
        }
    } else {
        return UchrLog("Unknown attribute \"%@\" on key element\n", inName), kFailed;
    }
    return noErr;
}

OSStatus XMLKey::ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo)
{
    if (inTag != "action")
        return UchrLog("Unexpected element \"%@\" in key element\n", inTag), kFailed;
    if (HasResult())
        return UchrLog("key specifies both result and anonymous action\n"), kFailed;
    auto action = std::make_unique<XMLAction>(keyboard);
    if (const OSStatus status = action->Parse(inTree, inInfo); status != noErr)
        return status;
    if (action->name)
        return UchrLog("Named actions cannot be embedded in a key element\n"), kFailed;
    const Ref<KyUUIDRef> uuid = Adopted(KyUUIDCreate(nullptr));
    const std::string name = ToStdString(Adopted(KyUUIDCreateString(nullptr, uuid.Get())).Get());
    action->name = name;
    if (const OSStatus status = keyboard.AddAction(name, std::move(action)); status != noErr)
        return status;
    actionName = name;
    hasAction = true;
    return noErr;
}

OSStatus XMLKey::Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo)
{
    if (const OSStatus status = XMLElement::Parse(inTree, inInfo); status != noErr)
        return status;
    OSStatus status = noErr;
    if (!HasResult()) {
        UchrLog("key has neither output nor action\n");
        status = kFailed;
    }
    if (keyCode == kMissingCode) {
        UchrLog("No virtual key code specified for key\n");
        status = kFailed;
    } else if (keyCode < 0) {
        // Codes are held in 16 bits and index the key tables: a negative one has no place there.
        UchrLog("Negative virtual key code %d for key\n", SInt64 { keyCode });
        status = kFailed;
    }
    return status;
}

}
