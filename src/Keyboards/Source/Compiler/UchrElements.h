// The keyboard-layout compiler's element tree: one class per element of the document, each of which checks itself
// while it is parsed and writes its part of the key-translation data.
#pragma once

#include <Platform/KyXMLTree.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Uchr {

// The general failure status. Code generation prints the reason before returning it, while
// ArraySetUniqueValue leaves the message to its caller.
constexpr OSStatus kFailed = -1;

/// The data being generated, in the host's byte order.
class GeneratedData {
public:
    // Also the offset at which the next byte will be written, which is how fix-up locations are
    // obtained.
    size_t Length() const { return fBytes.size(); }
    const std::vector<UInt8>& Bytes() const { return fBytes; }

    // Copies the value's bytes as they lie in memory. Callers name the type explicitly, since it
    // alone decides how many bytes are written; it should be a plain integer type.
    template<typename T>
    void Append(T inValue)
    {
        const auto* bytes = reinterpret_cast<const UInt8*>(&inValue);
        fBytes.insert(fBytes.end(), bytes, bytes + sizeof(T));
    }

    void AppendZeros(size_t inCount) { fBytes.insert(fBytes.end(), inCount, 0); }

    // Overwrites four bytes already present, without growing the data, so the location plus 4 must
    // not exceed the length.
    void Patch32(size_t inLocation, UInt32 inValue)
    {
        std::copy_n(reinterpret_cast<const UInt8*>(&inValue), sizeof inValue, fBytes.begin() + inLocation);
    }

private:
    std::vector<UInt8> fBytes;
};

/// Appends zero bytes up to a multiple of the boundary.
inline void PadData(GeneratedData& ioData, size_t inBoundary)
{
    // The outer remainder handles data already aligned: at length 10 and boundary 4 it adds 2
    // bytes, at length 12 it adds 0 instead of 4. The boundary must not be zero.
    ioData.AppendZeros((inBoundary - ioData.Length() % inBoundary) % inBoundary);
}

/// Prints a message on standard error after the compiler's prefix; "%@" takes the text, "%d" or "%#x" the number.
void UchrLog(const char* inMessage);
void UchrLog(const char* inFormat, const std::string& inArgument);
void UchrLog(const char* inFormat, SInt64 inArgument);

/// Every character a digit 0 to 9, as is the empty string.
bool IsNumeric(const std::string& inText);

/// The number that the text begins with, as the core library reads it: 0 without one.
SInt32 IntegerOf(const std::string& inText);

/// The most key-table data a layout may make: a reader takes no more, and parsing stops on reaching it.
constexpr size_t kLargestLayoutData = 16 * 1024 * 1024;

/// Places a value at an index of a list, which grows with empty slots; kFailed when the slot is taken.
template<typename T>
OSStatus ArraySetUniqueValue(std::vector<std::unique_ptr<T>>& ioList, size_t inIndex, std::unique_ptr<T> inValue)
{
    // Placing index 5 in a list of 2 leaves slots 2 to 4 null, so readers of such a list have to
    // expect gaps.
    if (inIndex >= ioList.size())
        ioList.resize(inIndex + 1);
    // On failure the list is unchanged and the rejected value is destroyed with the parameter.
    if (ioList[inIndex] != nullptr)
        return kFailed;
    ioList[inIndex] = std::move(inValue);
    return noErr;
}

std::string TagOf(KyXMLNodeRef inNode);

/// Prints a parsed document on standard error, node by node, one space of indentation a level: for looking at
/// what the reader made, never on the way of a compilation.
void DumpTree(KyXMLNodeRef inTree);

class XMLKeyboard;

// Base of the tree. An element is first parsed, which fills its fields, and later asked to
// generate its data. Elements that others point to call SetOffset just before their first byte;
// the keyboard's fix-ups then read dataOffset. It can be instantiated by itself, as is done to
// mark the start of a section.
class XMLElement {
public:
    virtual ~XMLElement() = default;

    virtual OSStatus Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo);
    virtual OSStatus ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo);
    virtual OSStatus ParseAllAttributes(const KyXMLElementInfo* inInfo);
    virtual OSStatus ParseAttribute(const std::string& inName, KyStringRef inValue);
    virtual OSStatus CodeGen(GeneratedData& ioData);
    // Must be called before the element appends anything, or references would point past its
    // start.
    virtual void SetOffset(GeneratedData& ioData);

    OSStatus attributeErr = noErr;
    // Position in the generated data; 0 means not yet written, and a fix-up to such an element
    // fails.
    UInt32 dataOffset = 0;
};

/// The text of an output attribute with its character references decoded, registered for sequences as needed.
std::u16string CreateProcessedOutputString(KyStringRef inValue, XMLKeyboard& ioKeyboard, bool inIsKeyOutput);

class XMLWhen;
class XMLAction;
class XMLLayout;
class XMLModifierMap;
class XMLKeyMapSet;

// One offset still to be filled in: the element it points to, where the offset lies and how many
// bytes are reserved. The element is not owned and must stay alive, at the same address, until
// Fixup has run.
struct FixUpEntry {
    const XMLElement* element;
    size_t location;
    size_t size;
};

class Root : public XMLElement {
public:
    // Constructor and destructor are defined out of line because XMLKeyboard is still incomplete
    // here, and destroying the unique_ptr needs the full type.
    Root();
    ~Root() override;

    OSStatus Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo) override;
    OSStatus CodeGen(GeneratedData& ioData) override;

    std::optional<std::string> name;
    SInt32 group = INT32_MIN;
    SInt32 id = INT32_MIN;
    GeneratedData data;
    std::unique_ptr<XMLKeyboard> keyboard;
};

// The centre of the tree: it owns the parsed layouts, maps, actions and terminators, and holds the
// tables of states, sequences and fix-ups they share. Other elements keep a reference to it and
// look each other up by identifier, so a reference is resolved during code generation, when
// definitions from anywhere in the document are known.
class XMLKeyboard : public XMLElement {
public:
    explicit XMLKeyboard(Root& inRoot);
    ~XMLKeyboard() override;

    OSStatus Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseAttribute(const std::string& inName, KyStringRef inValue) override;
    OSStatus CodeGen(GeneratedData& ioData) override;

    OSStatus AddAction(const std::string& inName, std::unique_ptr<XMLAction> inAction);
    void AddSequenceByValue(const std::u16string& inString, SInt32 inIndex);
    // Returns the sequence's index. CreateOutput passes -1 for text that has no number yet and
    // stores the result.
    SInt32 AddSequenceByIndex(const std::u16string& inString, SInt32 inIndex);
    void AddFixup(GeneratedData& ioData, const XMLElement* inElement, size_t inSize);
    OSStatus Fixup(GeneratedData& ioData);

    /// The 16-bit output value of an output string; kFailed when the sequences overflow.
    OSStatus CreateOutput(const std::optional<std::u16string>& inString, bool inKeyOutput, UInt16& outValue);

    // The result is owned by the keyboard. Code generation takes null to mean an undefined
    // reference and fails with a message.
    XMLModifierMap* FindModifierMap(const std::string& inID) const;
    XMLKeyMapSet* FindKeyMapSet(const std::string& inID) const;

    Root& uchr;
    // Zero means that no feature info is written and its offset in the header is zero.
    UInt32 maxout = 0;
    std::optional<std::vector<std::unique_ptr<XMLLayout>>> layouts;
    // Being ordered maps, these are written in order of identifier, not in document order.
    std::map<std::string, std::unique_ptr<XMLModifierMap>> modifierMaps;
    std::map<std::string, std::unique_ptr<XMLKeyMapSet>> keyMapSets;
    std::optional<std::map<std::string, std::unique_ptr<XMLAction>>> actions;
    std::optional<std::vector<std::unique_ptr<XMLWhen>>> terminators;
    // NumberStates overwrites the numbers here, so they are final only once code generation has
    // begun.
    std::map<std::string, SInt64> namedStates;
    // Maps text to its index, with -1 for text that has none yet.
    std::map<std::u16string, SInt32> sequencesByValue;
    // The position is the index that outputs carry in their low 14 bits, so entries must not be
    // reordered or removed once an output has used them.
    std::vector<std::u16string> sequencesByIndex;
    std::vector<FixUpEntry> fixups;
    // Not owned; the position is the index that key tables refer to.
    std::vector<XMLAction*> actionsByIndex;
    // Bare elements that only mark where the optional sections start. Null means the section is
    // left out, and layouts then write a zero offset.
    std::unique_ptr<XMLElement> statesPatch, termsPatch, sequencesPatch;
    // Starts at 1 because 0 is the state "none". The 64-bit type lets the count pass 65,535 so
    // that the excess can be detected.
    SInt64 nextAvailableState = 1;
    UInt32 nextAvailableSequenceIndex = 0;
    UInt32 nextAvailableActionIndex = 0;
    // The initial value leaves a distance of 0x7FFF from the first sequence value, so with no such
    // character seen, only an estimate above 32767 forces sequences.
    UInt16 lowestSeenSequenceChar = 0xFFFF;
    size_t keySlots = 0; ///< Entries of every key map's table so far, held against kLargestLayoutData.
    bool seenActions = false;
    // Must be settled before the first output is made: turning it on later would leave literals
    // already written that look like sequences.
    bool forceSequences = false;

private:
    // A layouts list that is present but empty is enough here, while both kinds of map need at
    // least one entry.
    bool ReadyForMaps() const { return layouts.has_value() && !modifierMaps.empty() && !keyMapSets.empty(); }
    OSStatus NumberStates();
    OSStatus WriteStateRecords(GeneratedData& ioData);
    OSStatus WriteTerminators(GeneratedData& ioData);
    OSStatus WriteSequences(GeneratedData& ioData);
};

// Keeps no list of its own and generates nothing; the layouts belong to the keyboard, which writes
// them.
class XMLLayouts : public XMLElement {
public:
    explicit XMLLayouts(XMLKeyboard& inKeyboard)
        : keyboard(inKeyboard)
    {
    }

    OSStatus Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseAttribute(const std::string& inName, KyStringRef inValue) override;

    XMLKeyboard& keyboard;
};

// Ties a range of keyboard types to one modifier map and one key map set, both named by identifier
// and looked up only when the layout is written.
class XMLLayout : public XMLElement {
public:
    explicit XMLLayout(XMLKeyboard& inKeyboard)
        : keyboard(inKeyboard)
    {
    }

    OSStatus Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseAttribute(const std::string& inName, KyStringRef inValue) override;
    OSStatus CodeGen(GeneratedData& ioData) override;

    static constexpr UInt32 kMissingType = INT32_MAX;
    UInt32 keyboardTypeFirst = kMissingType;
    UInt32 keyboardTypeLast = kMissingType;
    XMLKeyboard& keyboard;
    std::optional<std::string> modifierID;
    std::optional<std::string> keymapID;
};

// Table numbers by modifier combination: the combination is the index and the byte found there is
// the number of the key table to use.
class XMLModifierMap : public XMLElement {
public:
    explicit XMLModifierMap(XMLKeyboard& inKeyboard)
        : keyboard(inKeyboard)
    {
    }

    OSStatus Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseAttribute(const std::string& inName, KyStringRef inValue) override;
    OSStatus CodeGen(GeneratedData& ioData) override;

    std::string ID() const { return modifierID.value_or(std::string()); }

    // Written as the default table number if nothing replaces it, since CodeGen does not test for
    // it.
    static constexpr UInt32 kMissingDefault = 65535;
    // One entry for each setting of the eight bits in XMLModifier::kModifierBits, 2 to the power
    // 8. The two constants must change together.
    static constexpr size_t kCombinationCount = 256;
    std::optional<std::string> modifierID;
    UInt32 defaultTableNum = kMissingDefault;
    SInt32 modifiersCount = 0;
    XMLKeyboard& keyboard;
    UInt8 tables[kCombinationCount] {};
};

class XMLKeyMapSelect : public XMLElement {
public:
    explicit XMLKeyMapSelect(XMLModifierMap& inMap)
        : modifierMap(inMap)
    {
    }

    OSStatus Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseAttribute(const std::string& inName, KyStringRef inValue) override;

    // Takes the top value of the byte, so a table numbered 255 cannot be told from a missing one.
    static constexpr UInt8 kMissingIndex = 255;
    UInt8 tableNum = kMissingIndex;
    bool modifierSeen = false;
    XMLModifierMap& modifierMap;
};

enum ModifierState : SInt32 {
    // Must stay zero, because modifierStates is value-initialised and so begins with every
    // modifier off.
    kModifierOff = 0,
    kModifierOn = 1,
    kModifierBoth = 2
};

class XMLModifier : public XMLElement {
public:
    static constexpr size_t kModifierBits = 8;

    XMLModifier(XMLModifierMap& inMap, UInt8 inTableNum);

    OSStatus Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseAttribute(const std::string& inName, KyStringRef inValue) override;
    virtual void ParseModifier(const std::string& inKeyword);
    virtual void ApplyModifiers();

    XMLModifierMap& modifierMap;
    UInt8 tableNum;
    bool keysSeen = false;
    OSStatus modifierErr = noErr;
    ModifierState modifierStates[kModifierBits] {};
    SInt32 otherModifier[kModifierBits] {};
};

class XMLKeyMap;

// A group of key maps written as tables of one common width. Another set's maps may use these as
// their base, which they find by this set's identifier and the map's position.
class XMLKeyMapSet : public XMLElement {
public:
    explicit XMLKeyMapSet(XMLKeyboard& inKeyboard)
        : keyboard(inKeyboard)
    {
    }

    OSStatus Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseAttribute(const std::string& inName, KyStringRef inValue) override;
    OSStatus CodeGen(GeneratedData& ioData) override;

    std::string ID() const { return setID.value_or(std::string()); }

    std::optional<std::string> setID;
    // The position is the table index that a relative map gives in baseIndex.
    std::vector<std::unique_ptr<XMLKeyMap>> keyMaps;
    // The width of every table in the set. CodeGen may raise it to a base set's width before
    // writing.
    UInt32 keyToCharTableSize = 0;
    UInt32 keyToCharTableCount = 0;
    XMLKeyboard& keyboard;
    // While false, CodeGen does not consult base sets when working out the width.
    bool hasRelativeMaps = false;
};

class XMLKey;

// One table of keys, optionally relative to a map in another set. It needs its own set while
// writing, because the set decides how many entries there are.
class XMLKeyMap : public XMLElement {
public:
    XMLKeyMap(XMLKeyboard& inKeyboard, XMLKeyMapSet& inSet)
        : keyboard(inKeyboard)
        , mapSet(inSet)
    {
    }

    OSStatus Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseAttribute(const std::string& inName, KyStringRef inValue) override;
    OSStatus CodeGen(GeneratedData& ioData) override;

    static constexpr UInt8 kMissingIndex = 255;
    UInt8 tableID = kMissingIndex;
    // Indexed by key code. It may have null slots or be shorter than the table; both lead to the
    // base's key or no output.
    std::vector<std::unique_ptr<XMLKey>> map;
    XMLKeyboard& keyboard;
    XMLKeyMapSet& mapSet;
    // Limits what a map based on this one inherits: codes at or past it are not taken over.
    UInt32 tableSize = 0;
    std::optional<std::string> baseMapSet;
    // Has a meaning only together with baseMapSet; if that is set and this is not, code generation
    // fails.
    std::optional<SInt16> baseIndex;
};

class XMLKey : public XMLElement {
public:
    explicit XMLKey(XMLKeyboard& inKeyboard)
        : keyboard(inKeyboard)
    {
    }

    OSStatus Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseAttribute(const std::string& inName, KyStringRef inValue) override;
    OSStatus CodeGen(GeneratedData& ioData) override;

    static constexpr SInt16 kMissingCode = -1;
    // An empty output string counts as a result, although it is written as no output.
    bool HasResult() const { return output.has_value() || hasAction; }

    std::optional<std::u16string> output; ///< The output, when the key has one.
    // Looked up when the key is written, so the action may be defined after the key that uses it.
    std::string actionName;               ///< The action's name, when it has one.
    XMLKeyboard& keyboard;
    SInt16 keyCode = kMissingCode;
    bool hasAction = false;
};

// Like XMLLayouts, a container that stores nothing itself: the actions live in the keyboard, which
// writes them through actionsByIndex.
class XMLActions : public XMLElement {
public:
    explicit XMLActions(XMLKeyboard& inKeyboard)
        : keyboard(inKeyboard)
    {
    }

    OSStatus Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseAttribute(const std::string& inName, KyStringRef inValue) override;

    XMLKeyboard& keyboard;
};

// What a key does depending on the current state: one entry for state zero, which is required, and
// any number for others. Keys refer to it by index, not by name, in the generated data.
class XMLAction : public XMLElement {
public:
    explicit XMLAction(XMLKeyboard& inKeyboard)
        : keyboard(inKeyboard)
    {
    }
    // Defined out of line because XMLWhen is only declared so far, and destroying the entries
    // needs the full type.
    ~XMLAction() override;

    OSStatus Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseAttribute(const std::string& inName, KyStringRef inValue) override;
    OSStatus CodeGen(GeneratedData& ioData) override;

    std::optional<std::vector<std::unique_ptr<XMLWhen>>> stateEntries;
    std::optional<std::string> name;
    // A negative index means none was assigned; a key that uses such an action is reported as
    // referring to an undefined one.
    SInt32 index = -1;
    // Selects the longer entry format for the whole action.
    bool hasRangeEntries = false;
    XMLKeyboard& keyboard;
};

// Pairs a state, or a range of states, with an output and a next state. It serves both actions and
// terminators, which write it through different methods: CodeGen for a state entry,
// TerminatorCodeGen for a bare output value.
class XMLWhen : public XMLElement {
public:
    explicit XMLWhen(XMLKeyboard& inKeyboard)
        : keyboard(inKeyboard)
    {
    }

    OSStatus Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseAttribute(const std::string& inName, KyStringRef inValue) override;
    OSStatus CodeGen(GeneratedData& ioData) override;
    // Must succeed before curStateStart is used for sorting or indexing, and it needs the numbers
    // given by NumberStates for named states.
    OSStatus ResolveState();
    OSStatus TerminatorCodeGen(GeneratedData& ioData);

    bool HasThrough() const { return curStateEnd.has_value(); }

    XMLKeyboard& keyboard;
    std::optional<std::string> curState;
    SInt64 curStateStart = -1;
    // The last state of the range, itself included; without a value the entry covers one state.
    std::optional<SInt64> curStateEnd;
    // Must lie between 0 and 255 when a range entry is written, as the output has one byte for it.
    SInt16 deltaMultiplier = 1;
    std::optional<std::u16string> charData;
    std::optional<std::string> nextState;
    // The default of 0 leads back to the state "none".
    SInt64 nextStateNum = 0;
    // XMLAction::CodeGen sets this on single-state entries as well when the action uses the range
    // format.
    bool isRange = false;
};

// Another container without storage: the keyboard holds the terminators and writes them in order
// of state.
class XMLTerminators : public XMLElement {
public:
    explicit XMLTerminators(XMLKeyboard& inKeyboard)
        : keyboard(inKeyboard)
    {
    }

    OSStatus Parse(KyXMLNodeRef inTree, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseSubElement(KyXMLNodeRef inTree, const std::string& inTag, const KyXMLElementInfo* inInfo) override;
    OSStatus ParseAttribute(const std::string& inName, KyStringRef inValue) override;

    XMLKeyboard& keyboard;
};

}
