// Code generation: the checked element tree written out as one block of key-translation data, every offset recorded
// as a fix-up and patched once all is written.

#include "Keyboards/Source/Compiler/UchrElements.h"

#include <Platform/UnicodeKeyTranslation.h>

#include <algorithm>

namespace Uchr {

namespace {

constexpr UInt16 kNoOutput = kUCKeyOutputNone;
// A 16-bit output with its top two bits 01 names an action and with 10 a sequence; the low 14 bits
// are the index. Action 5 is 0x4005 and sequence 5 is 0x8005, so literal characters in these
// ranges may need special treatment.
constexpr UInt16 kFirstActionChar = 0x4000, kLastActionChar = 0x7FFF;
constexpr UInt16 kFirstSequenceChar = 0x8000, kLastSequenceChar = 0xBFFF;
// One past the largest state number that fits the 16-bit fields of the output.
constexpr SInt64 kStateLimit = 65536;
constexpr UInt32 kIndexLimit = 0x4000; ///< Action and sequence indices share 14 bits with their tag.
// Offsets within the sequence section are 16 bits wide, so its unpadded size may not go beyond
// what they can hold.
constexpr size_t kSequenceSectionLimit = 0xFFFF;
constexpr UInt32 kLargestRangeByte = 255;
constexpr size_t kOffsetSize = sizeof(UInt32);
constexpr size_t kTypeHeaderSize = sizeof(UCKeyboardTypeHeader);
constexpr size_t kSequenceHeaderSize = 4;

/// Has each element write itself, in order, until one fails; the map form takes the values.
template<typename Elements>
OSStatus CodeGenEach(const Elements& inElements, GeneratedData& ioData)
{
    for (const auto& entry : inElements) {
        // Vectors hold pointers to elements while maps hold pairs whose second member is the
        // pointer; the compile-time test picks the right dereference, so one template serves both.
        XMLElement& element = [&]() -> XMLElement& {
            if constexpr (requires { entry.second; })
                return *entry.second;
            else
                return *entry;
        }();
        if (const OSStatus status = element.CodeGen(ioData); status != noErr)
            return status;
    }
    return noErr;
}

}

// Turns text into one 16-bit value: absent or empty text gives kNoOutput, a single unit normally
// stands for itself, and anything else becomes a tagged sequence index. Size counts UTF-16 units,
// so one character outside the basic plane is a surrogate pair and goes through a sequence.
OSStatus XMLKeyboard::CreateOutput(const std::optional<std::u16string>& inString, bool inKeyOutput, UInt16& outValue)
{
    outValue = kNoOutput;
    if (!inString || inString->empty())
        return noErr;
    bool needsSequence = inString->size() > 1;
    if (inString->size() == 1) {
        const char16_t unit = (*inString)[0];
        // A literal may not be mistaken for a tag. In a key table U+4E00 would read as an action,
        // so it becomes a sequence there, but it stays literal in when entries and terminators.
        // Units from 0x8000 to 0xBFFF are moved only when forceSequences says the indices could
        // reach them.
        needsSequence = (inKeyOutput && unit >= kFirstActionChar && unit <= kLastActionChar)
            || (forceSequences && unit >= kFirstSequenceChar && unit <= kLastSequenceChar);
        if (!needsSequence) {
            outValue = unit;
            return noErr;
        }
    }
    // An index of -1 marks text that has no number yet, whether just inserted or registered
    // earlier without one. Repeated text finds its entry and shares one sequence. The reference
    // stays valid because std::map does not move its elements on insertion.
    SInt32& index = sequencesByValue.try_emplace(*inString, -1).first->second;
    if (index == -1)
        index = AddSequenceByIndex(*inString, -1);
    // The unsigned cast makes a negative index huge, so this one test rejects both ends of the
    // range.
    if (static_cast<UInt32>(index) >= kIndexLimit)
        return UchrLog("Too many character sequences (more than %d)\n", SInt64 { kIndexLimit - 1 }), kFailed;
    outValue = static_cast<UInt16>(kFirstSequenceChar | index);
    return noErr;
}

// Reserves room for an offset and remembers where it is. The location must be taken before the
// zeros are appended, as it is the length at that moment. The element need not have been written
// yet.
void XMLKeyboard::AddFixup(GeneratedData& ioData, const XMLElement* inElement, size_t inSize)
{
    fixups.push_back({ inElement, ioData.Length(), inSize });
    ioData.AppendZeros(inSize);
}

// Fills in the recorded offsets. It must run after the last section, when the elements referred to
// have their dataOffset.
OSStatus XMLKeyboard::Fixup(GeneratedData& ioData)
{
    for (const FixUpEntry& fixup : fixups) {
        const UInt32 offset = fixup.element->dataOffset;
        // Zero can mean "never written" because the keyboard's header comes before every element
        // that is referred to by offset.
        if (offset == 0)
            return UchrLog("Unresolved forward reference at offset %#x\n", SInt64(fixup.location)), kFailed;
        if (fixup.size < kOffsetSize && offset >> (8 * fixup.size) != 0)
            return UchrLog("Offset overflow at offset %#x\n", SInt64(fixup.location)), kFailed;
        ioData.Patch32(fixup.location, offset);
    }
    return noErr;
}

// Gives named states consecutive numbers in the order of their names, continuing from
// nextAvailableState. If that is 1, "acute" and "grave" become 1 and 2 and the counter ends at 3.
// A second run would number them all anew, so it is called once.
OSStatus XMLKeyboard::NumberStates()
{
    for (auto& [name, number] : namedStates)
        number = nextAvailableState++;
    if (nextAvailableState > kStateLimit) {
        UchrLog(
            "Highest state number referenced (%d) exceeds implementation limit of 65,535\n", nextAvailableState - 1);
        return kFailed;
    }
    return noErr;
}

// Writes the header, layouts, feature info, modifier maps, key map sets, state records,
// terminators and sequences, then patches the offsets. The optional sections must be decided on
// before the layouts are written, since each layout records a fix-up or a zero depending on
// whether the patch element exists. The first failure skips all later steps. The layouts list must
// be present.
OSStatus XMLKeyboard::CodeGen(GeneratedData& ioData)
{
    const size_t layoutCount = layouts->size();
    ioData.Append<UInt16>(kUCKeyLayoutHeaderFormat);
    ioData.Append<UInt16>(kUCKeyLayoutDataVersion);
    // The feature info directly follows the type headers, so its offset is computed here instead
    // of patched. Anything written between the layouts and the feature info would make it wrong.
    ioData.Append<UInt32>(maxout != 0 ? kUCKeyboardLayoutHeaderSize + kTypeHeaderSize * layoutCount : 0);
    ioData.Append<UInt32>(static_cast<UInt32>(layoutCount));

    // Counts both numbered sequences and registered texts, so one sequence may be counted twice.
    // Overestimating only makes the test below more cautious.
    const size_t estimate = nextAvailableSequenceIndex + sequencesByValue.size();
    if (estimate > 0)
        sequencesPatch = std::make_unique<XMLElement>();
    // Index n is written as 0x8000 + n, so a literal 0x8005 clashes once index 5 is in use. With
    // that as the lowest literal seen, an estimate of 5 uses indices 0 to 4 and is fine, while 6
    // forces such literals into sequences.
    if (estimate > static_cast<UInt16>(lowestSeenSequenceChar - kFirstSequenceChar))
        forceSequences = true;

    // Numbering comes first because the next test looks at the counter it advances.
    OSStatus status = NumberStates();
    if (status == noErr && (nextAvailableState > 1 || (actions && !actions->empty())))
        statesPatch = std::make_unique<XMLElement>();
    if (status == noErr && terminators && !terminators->empty())
        termsPatch = std::make_unique<XMLElement>();
    // Layouts come straight after the header, each filling exactly one type header.
    if (status == noErr)
        status = CodeGenEach(*layouts, ioData);
    if (status == noErr && maxout != 0) {
        ioData.Append<UInt16>(kUCKeyLayoutFeatureInfoFormat);
        ioData.Append<UInt16>(0);
        ioData.Append<UInt32>(maxout);
    }
    if (status == noErr)
        status = CodeGenEach(modifierMaps, ioData);
    if (status == noErr)
        status = CodeGenEach(keyMapSets, ioData);
    if (status == noErr && statesPatch)
        status = WriteStateRecords(ioData);
    if (status == noErr && termsPatch)
        status = WriteTerminators(ioData);
    // Sequences come last of the sections: writing key maps, actions and terminators calls
    // CreateOutput, which can still add to the list.
    if (status == noErr && sequencesPatch)
        status = WriteSequences(ioData);
    if (status == noErr)
        status = Fixup(ioData);
    return status;
}

// Writes a table of offsets, one for each action, followed by the action records. Position in
// actionsByIndex has to agree with each action's index, because that number is what the key tables
// contain.
OSStatus XMLKeyboard::WriteStateRecords(GeneratedData& ioData)
{
    if (actionsByIndex.size() >= kIndexLimit)
        return UchrLog("Too many actions (more than %d)\n", SInt64 { kIndexLimit - 1 }), kFailed;
    statesPatch->SetOffset(ioData);
    ioData.Append<UInt16>(kUCKeyStateRecordsIndexFormat);
    ioData.Append<UInt16>(static_cast<UInt16>(actionsByIndex.size()));
    for (const XMLAction* action : actionsByIndex)
        AddFixup(ioData, action, kOffsetSize);
    const OSStatus status = CodeGenEach(actionsByIndex, ioData);
    PadData(ioData, 4);
    return status;
}

// Writes one output value for each state from 1 up to the highest that has a terminator. The list
// must not be empty, which CodeGen ensures by creating termsPatch only for a non-empty one.
OSStatus XMLKeyboard::WriteTerminators(GeneratedData& ioData)
{
    termsPatch->SetOffset(ioData);
    OSStatus status = noErr;
    std::vector<XMLWhen*> byState;
    for (const auto& terminator : *terminators) {
        // The state number is meaningful only after this call.
        if (status = terminator->ResolveState(); status != noErr)
            break;
        const auto state = static_cast<size_t>(terminator->curStateStart);
        // Grows the list to reach this state but never shrinks it, as terminators may come in any
        // order of state.
        byState.resize(std::max(byState.size(), state + 1));
        if (byState[state] != nullptr) {
            UchrLog("More than one terminator for the same state\n");
            status = kFailed;
            break;
        }
        byState[state] = terminator.get();
    }
    if (status == noErr) {
        ioData.Append<UInt16>(kUCKeyStateTerminatorsFormat);
        // Slot 0 is left out, so state n is entry n - 1. Terminators for states 1 and 3 make four
        // slots and a count of 3, with kNoOutput written for state 2.
        ioData.Append<UInt16>(static_cast<UInt16>(byState.size() - 1));
        for (size_t state = 1; state < byState.size() && status == noErr; ++state) {
            if (byState[state] != nullptr)
                status = byState[state]->TerminatorCodeGen(ioData);
            else
                ioData.Append<UInt16>(kNoOutput);
        }
    }
    PadData(ioData, 4);
    return status;
}

// Writes count + 1 offsets and then the text, without separators; a sequence's length is the
// difference between its offset and the next. Two sequences of 2 and 3 units give a 10-byte front
// part and the offsets 10, 14 and 20.
OSStatus XMLKeyboard::WriteSequences(GeneratedData& ioData)
{
    const size_t count = sequencesByIndex.size();
    size_t end = kSequenceHeaderSize + (count + 1) * sizeof(UInt16);
    for (const std::u16string& sequence : sequencesByIndex)
        end += sequence.size() * sizeof(UInt16);
    // Checked before anything is appended, so the casts to 16 bits below cannot cut an offset
    // short.
    if (end > kSequenceSectionLimit)
        return UchrLog("Character sequences exceed %d bytes\n", SInt64 { kSequenceSectionLimit }), kFailed;
    sequencesPatch->SetOffset(ioData);
    ioData.Append<UInt16>(kUCKeySequenceDataIndexFormat);
    ioData.Append<UInt16>(static_cast<UInt16>(count));
    size_t offset = kSequenceHeaderSize + (count + 1) * sizeof(UInt16);
    ioData.Append<UInt16>(static_cast<UInt16>(offset));
    for (const std::u16string& sequence : sequencesByIndex) {
        offset += sequence.size() * sizeof(UInt16);
        ioData.Append<UInt16>(static_cast<UInt16>(offset));
    }
    for (const std::u16string& sequence : sequencesByIndex) {
        for (const char16_t unit : sequence)
            ioData.Append<UInt16>(unit);
    }
    PadData(ioData, 4);
    return noErr;
}

// Writes the keyboard type range and five offsets. These seven 32-bit fields must fill one
// UCKeyboardTypeHeader, as the keyboard's header arithmetic relies on its size. Both identifiers
// must be set, because they are dereferenced without a test.
OSStatus XMLLayout::CodeGen(GeneratedData& ioData)
{
    ioData.Append<UInt32>(keyboardTypeFirst);
    ioData.Append<UInt32>(keyboardTypeLast);
    const XMLModifierMap* map = keyboard.FindModifierMap(*modifierID);
    if (map == nullptr)
        return UchrLog("Reference to undefined modifierMap \"%@\"\n", *modifierID), kFailed;
    keyboard.AddFixup(ioData, map, kOffsetSize);
    const XMLKeyMapSet* set = keyboard.FindKeyMapSet(*keymapID);
    if (set == nullptr)
        return UchrLog("Reference to undefined keyMapSet \"%@\"\n", *keymapID), kFailed;
    keyboard.AddFixup(ioData, set, kOffsetSize);
    // The order is fixed by the type header: state records, terminators, sequences. A section that
    // will not be written keeps a plain zero and gets no fix-up, which would otherwise fail as
    // unresolved.
    for (const auto* patch : { &keyboard.statesPatch, &keyboard.termsPatch, &keyboard.sequencesPatch }) {
        if (*patch != nullptr)
            keyboard.AddFixup(ioData, patch->get(), kOffsetSize);
        else
            ioData.AppendZeros(kOffsetSize);
    }
    return noErr;
}

// Writes one table number for each modifier combination, in order of combination. As
// modifiersCount is used to index tables, it must not exceed kCombinationCount.
OSStatus XMLModifierMap::CodeGen(GeneratedData& ioData)
{
    SetOffset(ioData);
    ioData.Append<UInt16>(kUCKeyModifiersToTableNumFormat);
    ioData.Append<UInt16>(static_cast<UInt16>(defaultTableNum));
    ioData.Append<UInt32>(static_cast<UInt32>(modifiersCount));
    for (SInt32 combination = 0; combination < modifiersCount; ++combination)
        ioData.Append<UInt8>(tables[combination]);
    PadData(ioData, 4);
    return noErr;
}

// Writes the set's index of table offsets and then the tables, all of the same width. The count in
// the index must match the number of key maps, since one offset is written for each.
OSStatus XMLKeyMapSet::CodeGen(GeneratedData& ioData)
{
    SetOffset(ioData);
    for (const auto& keyMap : keyMaps) {
        if (!hasRelativeMaps || !keyMap->baseMapSet)
            continue;
        const XMLKeyMapSet* base = keyboard.FindKeyMapSet(*keyMap->baseMapSet);
        if (base == nullptr)
            return UchrLog("Relative keyMap references undefined mapSet \"%@\"\n", *keyMap->baseMapSet), kFailed;
        // Widens this set to its base's width, so that keys defined only in the base are not cut
        // off. A set 50 wide based on one 128 wide is written 128 wide.
        keyToCharTableSize = std::max(keyToCharTableSize, base->keyToCharTableSize);
    }
    // Widening the first factor to size_t before multiplying avoids a 32-bit overflow that could
    // slip under the limit.
    const size_t tablesSize = size_t { keyToCharTableSize } * keyToCharTableCount * sizeof(UInt16);
    if (ioData.Length() + tablesSize > kLargestLayoutData)
        return UchrLog("Key tables exceed %d bytes\n", SInt64 { kLargestLayoutData }), kFailed;
    ioData.Append<UInt16>(kUCKeyToCharTableIndexFormat);
    ioData.Append<UInt16>(static_cast<UInt16>(keyToCharTableSize));
    ioData.Append<UInt32>(keyToCharTableCount);
    for (const auto& keyMap : keyMaps)
        keyboard.AddFixup(ioData, keyMap.get(), kOffsetSize);
    const OSStatus status = CodeGenEach(keyMaps, ioData);
    PadData(ioData, 4);
    return status;
}

// Writes one value for each key code up to the set's width, not the map's own, so every table in
// the set has equal length. A relative map fills its gaps from its base.
OSStatus XMLKeyMap::CodeGen(GeneratedData& ioData)
{
    SetOffset(ioData);
    const XMLKeyMap* base = nullptr;
    if (baseMapSet) {
        const XMLKeyMapSet* baseSet = keyboard.FindKeyMapSet(*baseMapSet);
        if (baseSet == nullptr)
            return UchrLog("Relative keyMap references undefined mapSet \"%@\"\n", *baseMapSet), kFailed;
        // A missing index becomes -1 and is reported by the same test as one out of range.
        const SInt16 which = baseIndex.value_or(-1);
        if (which < 0 || static_cast<size_t>(which) >= baseSet->keyMaps.size() || baseSet->keyMaps[which] == nullptr)
            return UchrLog("Relative keyMap references undefined table index %d\n", SInt64 { which }), kFailed;
        base = baseSet->keyMaps[which].get();
    }
    OSStatus status = noErr;
    for (size_t code = 0; code < mapSet.keyToCharTableSize && status == noErr; ++code) {
        // The map's own key wins, then the base's key, then no output. Only the base's own keys
        // are consulted; a base that is itself relative does not pass on what it inherits.
        if (code < map.size() && map[code] != nullptr)
            status = map[code]->CodeGen(ioData);
        else if (base != nullptr && code < base->tableSize && code < base->map.size() && base->map[code] != nullptr)
            status = base->map[code]->CodeGen(ioData);
        else
            ioData.Append<UInt16>(kNoOutput);
    }
    return status;
}

// Writes one 16-bit value: a tagged action index if the key has an action, else its output. An
// action takes precedence when both are set. Action index 2 gives 0x4002.
OSStatus XMLKey::CodeGen(GeneratedData& ioData)
{
    if (hasAction) {
        const XMLAction* action = nullptr;
        if (keyboard.actions) {
            const auto found = keyboard.actions->find(actionName);
            action = found != keyboard.actions->end() ? found->second.get() : nullptr;
        }
        if (action == nullptr || action->index < 0)
            return UchrLog("Reference to undefined action \"%@\"\n", actionName), kFailed;
        ioData.Append<UInt16>(static_cast<UInt16>(kFirstActionChar | action->index));
        return noErr;
    }
    UInt16 value = kNoOutput;
    const OSStatus status = keyboard.CreateOutput(output, true, value);
    ioData.Append<UInt16>(value);
    return status;
}

// Writes the record for state zero, then an entry for each other state in ascending order. The
// state entries must exist, and each is resolved before sorting because the sort key is the
// resolved number.
OSStatus XMLAction::CodeGen(GeneratedData& ioData)
{
    SetOffset(ioData);
    std::vector<XMLWhen*> entries;
    for (const auto& when : *stateEntries) {
        if (const OSStatus status = when->ResolveState(); status != noErr)
            return status;
        entries.push_back(when.get());
    }
    std::ranges::stable_sort(entries, {}, &XMLWhen::curStateStart);
    // State zero has fixed fields in the record instead of an entry, so there must be a when for
    // it and it cannot be a range.
    if (entries.empty() || entries.front()->curStateStart != 0 || entries.front()->isRange)
        return UchrLog("Action does not have correct when entry for state \"none\" (zero)\n"), kFailed;

    const XMLWhen& zero = *entries.front();
    UInt16 zeroOutput = kNoOutput;
    if (const OSStatus status = keyboard.CreateOutput(zero.charData, false, zeroOutput); status != noErr)
        return status;
    const size_t others = entries.size() - 1;
    ioData.Append<UInt16>(zeroOutput);
    ioData.Append<UInt16>(static_cast<UInt16>(zero.nextStateNum));
    ioData.Append<UInt16>(static_cast<UInt16>(others));
    ioData.Append<UInt16>(hasRangeEntries ? kUCKeyStateEntryRangeFormat
            : others > 0                  ? kUCKeyStateEntryTerminalFormat
                                          : kUCKeyStateEntryNoneFormat);
    // The lowest state still free. Starting at 1 also rejects a second entry for state zero. After
    // a range from 1 through 3 it is 4, so a later entry for state 3 is refused.
    UInt16 nextFree = 1;
    for (size_t i = 1; i < entries.size(); ++i) {
        XMLWhen& when = *entries[i];
        if (when.curStateStart < nextFree)
            return UchrLog("Duplicate or overlapping when states for action \"%@\"\n", *name), kFailed;
        nextFree = static_cast<UInt16>(when.HasThrough() ? *when.curStateEnd + 1 : when.curStateStart + 1);
        // One format covers all entries of a record, so a single range makes single-state entries
        // use the longer form too.
        if (hasRangeEntries)
            when.isRange = true;
        if (const OSStatus status = when.CodeGen(ioData); status != noErr)
            return status;
    }
    return noErr;
}

// Writes an entry of 4 bytes, state and output, or for a range 8 bytes: first state, span,
// multiplier, output and next state. The short form has no field for a next state.
OSStatus XMLWhen::CodeGen(GeneratedData& ioData)
{
    UInt16 output = kNoOutput;
    OSStatus status = keyboard.CreateOutput(charData, false, output);
    if (!isRange) {
        ioData.Append<UInt16>(static_cast<UInt16>(curStateStart));
        ioData.Append<UInt16>(output);
        return status;
    }
    UInt8 range = 0, multiplier = 1;
    // The span excludes the first state: 5 through 9 gives 4, and a single state gives 0.
    const SInt64 span = HasThrough() ? *curStateEnd - curStateStart : 0;
    if (span > kLargestRangeByte) {
        UchrLog("Range exceeds 255 in when entry\n");
        status = kFailed;
    } else {
        range = static_cast<UInt8>(span);
    }
    // Through the unsigned cast a negative multiplier fails as well: -1 becomes 65535.
    if (static_cast<UInt16>(deltaMultiplier) > kLargestRangeByte) {
        UchrLog("Multiplier exceeds 255 in when entry\n");
        status = kFailed;
    } else {
        multiplier = static_cast<UInt8>(deltaMultiplier);
    }
    // The entry is written at full size even after an error, but the status returned still stops
    // the generation.
    ioData.Append<UInt16>(static_cast<UInt16>(curStateStart));
    ioData.Append<UInt8>(range);
    ioData.Append<UInt8>(multiplier);
    ioData.Append<UInt16>(output);
    ioData.Append<UInt16>(static_cast<UInt16>(nextStateNum));
    return status;
}

// Writes just the output value; the state is implied by the entry's position, which
// WriteTerminators keeps.
OSStatus XMLWhen::TerminatorCodeGen(GeneratedData& ioData)
{
    UInt16 output = kNoOutput;
    const OSStatus status = keyboard.CreateOutput(charData, false, output);
    ioData.Append<UInt16>(output);
    return status;
}

}
