// Unicode key translation over 'uchr' data, every read checked against the data's extent.

#include <Platform/UnicodeKeyTranslation.h>

#include "Support/CallGuard.h"
#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

namespace {

/// Data larger than this is not key-translation data.
constexpr size_t kLargestLayout = 16 * 1024 * 1024;
constexpr size_t kTypeHeaderSize = sizeof(UCKeyboardTypeHeader);
// Sizes in bytes. Entry i of a section lies at the section's offset, plus its header size, plus i
// times the entry size; the walker and KeyLayout both count on this.
constexpr size_t kFeatureInfoSize = 8;
constexpr size_t kModifiersHeaderSize = 8, kTableIndexHeaderSize = 8, kRecordsIndexHeaderSize = 4;
constexpr size_t kStateRecordHeaderSize = 8, kTerminalEntrySize = 4, kRangeEntrySize = 8;
constexpr size_t kTerminatorsHeaderSize = 4, kSequenceHeaderSize = 4;
constexpr UInt32 kLargestState = 0xFFFF;

// Type headers are stepped through by this size, so padding in the struct would misplace those
// after the first.
static_assert(kTypeHeaderSize == 28);
static_assert(offsetof(UCKeyboardLayout, keyboardTypeList) == kUCKeyboardLayoutHeaderSize);

/// Native-order reads that never pass the end; a read that would gives nothing.
class LayoutBytes {
public:
    // Keeps a view and no copy: the caller's data has to outlive this object and whatever reads
    // through it.
    explicit LayoutBytes(std::span<const UInt8> inBytes)
        : fBytes(inBytes)
    {
    }

    size_t Size() const { return fBytes.size(); }

    // Divides the room that is left instead of multiplying the count, which could overflow; the
    // first test keeps the subtraction from wrapping. With 100 bytes, three items of 4 at offset
    // 90 fail, as 10 / 4 leaves room for two. The item size must not be zero.
    bool Holds(size_t inOffset, size_t inCount, size_t inItemSize) const
    {
        return inOffset <= fBytes.size() && inCount <= (fBytes.size() - inOffset) / inItemSize;
    }

    template<typename T>
    std::optional<T> At(size_t inOffset) const
    {
        if (!Holds(inOffset, 1, sizeof(T)))
            return std::nullopt;
        // Offsets come from the data and may not be aligned for T, so the value is copied out
        // rather than read through a cast pointer.
        T value;
        std::memcpy(&value, fBytes.data() + inOffset, sizeof(T));
        return value;
    }

    // A read past the end gives zero, which looks the same as a stored zero. Where that matters,
    // the walker also checks the extent with Reach or Span.
    template<typename T>
    T Get(size_t inOffset) const
    {
        return At<T>(inOffset).value_or(T {});
    }

private:
    std::span<const UInt8> fBytes;
};

/// Walks every section that the data points to, checking formats, counts and offsets against its extent, and keeps
/// the end of the furthest one.
class LayoutWalker {
public:
    explicit LayoutWalker(const LayoutBytes& inBytes)
        : fBytes(inBytes)
    {
    }

    /// The extent of the data, or nothing when any part of it is bad.
    std::optional<size_t> Walk()
    {
        if (fBytes.Get<UInt16>(0) != kUCKeyLayoutHeaderFormat || !Reach(0, kUCKeyboardLayoutHeaderSize))
            return std::nullopt;
        const UInt32 typeCount = fBytes.Get<UInt32>(offsetof(UCKeyboardLayout, keyboardTypeCount));
        // At least one type header is required, because KeyLayout falls back on the first when no
        // range fits.
        if (typeCount == 0 || !Span(kUCKeyboardLayoutHeaderSize, typeCount, kTypeHeaderSize))
            return std::nullopt;
        // An offset of zero means that the section is absent.
        if (const UInt32 feature = fBytes.Get<UInt32>(offsetof(UCKeyboardLayout, keyLayoutFeatureInfoOffset));
            feature != 0 && !Section(feature, kUCKeyLayoutFeatureInfoFormat, kFeatureInfoSize))
            return std::nullopt;
        for (UInt32 i = 0; i < typeCount; ++i) {
            if (!TypeHeader(kUCKeyboardLayoutHeaderSize + size_t { i } * kTypeHeaderSize))
                return std::nullopt;
        }
        // Sections may lie in any order, so the extent is the furthest end reached and not the end
        // of the section walked last.
        return fEnd;
    }

private:
    bool Reach(size_t inOffset, size_t inSize)
    {
        if (!fBytes.Holds(inOffset, inSize, 1))
            return false;
        // The sum cannot overflow, since Holds has just shown that it lies within the data.
        fEnd = std::max(fEnd, inOffset + inSize);
        return true;
    }

    bool Span(size_t inOffset, size_t inCount, size_t inItemSize)
    {
        // Holds must come first: once it passes, the product is no larger than the data and cannot
        // overflow.
        return fBytes.Holds(inOffset, inCount, inItemSize) && Reach(inOffset, inCount * inItemSize);
    }

    bool Section(size_t inOffset, UInt16 inFormat, size_t inHeaderSize)
    {
        return fBytes.Get<UInt16>(inOffset) == inFormat && Reach(inOffset, inHeaderSize);
    }

    // The modifier map and the key tables are required; records, terminators and sequences may
    // each be absent, with an offset of zero. These offsets count from the start of the whole
    // data, not from this header.
    bool TypeHeader(size_t inHeader)
    {
        const auto field = [&](size_t inField) { return fBytes.Get<UInt32>(inHeader + inField); };
        const UInt32 records = field(offsetof(UCKeyboardTypeHeader, keyStateRecordsIndexOffset));
        const UInt32 terminators = field(offsetof(UCKeyboardTypeHeader, keyStateTerminatorsOffset));
        const UInt32 sequences = field(offsetof(UCKeyboardTypeHeader, keySequenceDataIndexOffset));
        return Modifiers(field(offsetof(UCKeyboardTypeHeader, keyModifiersToTableNumOffset)))
            && Tables(field(offsetof(UCKeyboardTypeHeader, keyToCharTableIndexOffset)))
            && (records == 0 || Records(records)) && (terminators == 0 || Terminators(terminators))
            && (sequences == 0 || Sequences(sequences));
    }

    // The map has one byte for each modifier combination, with the count at offset 4. Its table
    // numbers are not compared with the number of tables here; KeyOutput does that for each key.
    bool Modifiers(size_t inOffset)
    {
        return Section(inOffset, kUCKeyModifiersToTableNumFormat, kModifiersHeaderSize)
            && Span(inOffset + kModifiersHeaderSize, fBytes.Get<UInt32>(inOffset + 4), 1);
    }

    bool Tables(size_t inOffset)
    {
        if (!Section(inOffset, kUCKeyToCharTableIndexFormat, kTableIndexHeaderSize))
            return false;
        // One size, in keys, serves for all tables of the index; each key takes two bytes.
        const UInt16 tableSize = fBytes.Get<UInt16>(inOffset + 2);
        const UInt32 count = fBytes.Get<UInt32>(inOffset + 4);
        if (count == 0 || !Span(inOffset + kTableIndexHeaderSize, count, sizeof(UInt32)))
            return false;
        for (UInt32 i = 0; i < count; ++i) {
            if (!Span(fBytes.Get<UInt32>(inOffset + kTableIndexHeaderSize + size_t { i } * 4), tableSize, 2))
                return false;
        }
        return true;
    }

    bool Records(size_t inOffset)
    {
        if (!Section(inOffset, kUCKeyStateRecordsIndexFormat, kRecordsIndexHeaderSize))
            return false;
        const UInt16 count = fBytes.Get<UInt16>(inOffset + 2);
        if (!Span(inOffset + kRecordsIndexHeaderSize, count, sizeof(UInt32)))
            return false;
        for (UInt16 i = 0; i < count; ++i) {
            if (!Record(fBytes.Get<UInt32>(inOffset + kRecordsIndexHeaderSize + size_t { i } * 4)))
                return false;
        }
        return true;
    }

    // A record holds the output for state 0 at offset 0, the next state at 2, the entry count at 4
    // and the entry format at 6, with the entries from 8 on.
    bool Record(size_t inOffset)
    {
        if (!Reach(inOffset, kStateRecordHeaderSize))
            return false;
        const UInt16 count = fBytes.Get<UInt16>(inOffset + 4);
        switch (fBytes.Get<UInt16>(inOffset + 6)) {
        // StepIn reads whatever is not a terminal entry as a range entry, so a record without a
        // format must have no entries.
        case kUCKeyStateEntryNoneFormat: return count == 0;
        case kUCKeyStateEntryTerminalFormat: return Span(inOffset + kStateRecordHeaderSize, count, kTerminalEntrySize);
        case kUCKeyStateEntryRangeFormat: return Span(inOffset + kStateRecordHeaderSize, count, kRangeEntrySize);
        default: return false;
        }
    }

    bool Terminators(size_t inOffset)
    {
        return Section(inOffset, kUCKeyStateTerminatorsFormat, kTerminatorsHeaderSize)
            && Span(inOffset + kTerminatorsHeaderSize, fBytes.Get<UInt16>(inOffset + 2), sizeof(UInt16));
    }

    bool Sequences(size_t inOffset)
    {
        if (!Section(inOffset, kUCKeySequenceDataIndexFormat, kSequenceHeaderSize))
            return false;
        const size_t count = fBytes.Get<UInt16>(inOffset + 2);
        // There is one more offset than there are sequences: sequence i runs from offset i to
        // offset i + 1, and the last offset closes the last sequence.
        if (!Span(inOffset + kSequenceHeaderSize, count + 1, sizeof(UInt16)))
            return false;
        // Sequences have to start behind the offsets themselves. With two sequences that is 4 + 3
        // * 2 = 10, so offsets 10, 14 and 16 pass and give two units and one unit.
        size_t previous = kSequenceHeaderSize + (count + 1) * sizeof(UInt16);
        for (size_t i = 0; i <= count; ++i) {
            const size_t entry = fBytes.Get<UInt16>(inOffset + kSequenceHeaderSize + i * 2);
            // Offsets count from the section's start. They may not go down and must lie whole
            // units apart, which Emit and LongestSequence rely on when they subtract them or step
            // by two.
            if (entry < previous || (entry - previous) % 2 != 0 || !Reach(inOffset, entry))
                return false;
            previous = entry;
        }
        return true;
    }

    const LayoutBytes& fBytes;
    size_t fEnd = 0;
};

std::optional<size_t> ExtentOf(const void* inData, size_t inSize)
{
    if (inData == nullptr)
        return std::nullopt;
    // Needs a name of its own, as the walker keeps a reference to it. Reads stop at the size limit
    // even where the caller's buffer is larger.
    const LayoutBytes bytes({ static_cast<const UInt8*>(inData), std::min(inSize, kLargestLayout) });
    return LayoutWalker(bytes).Walk();
}

/// Characters gathered for one key, committed only when all of them fit.
class Output {
public:
    Output(UniChar* inBuffer, UniCharCount inCapacity)
        : fBuffer(inBuffer)
        , fCapacity(inCapacity)
    {
    }

    // Goes on counting past the capacity without writing, which is how Fits learns of the
    // overflow. Units that fit go straight into the caller's buffer, so a null buffer works with a
    // capacity of zero.
    void Add(UniChar inUnit)
    {
        if (fCount < fCapacity)
            fBuffer[fCount] = inUnit;
        ++fCount;
    }

    bool Fits() const { return fCount <= fCapacity; }
    UniCharCount Count() const { return fCount; }

private:
    UniChar* fBuffer;
    UniCharCount fCapacity;
    UniCharCount fCount = 0;
};

/// One keyboard type's view of checked data.
class KeyLayout {
public:
    // The bytes must have passed LayoutWalker, since the lookups below do not check formats again,
    // and they must outlive this view.
    KeyLayout(const LayoutBytes& inBytes, UInt32 inKeyboardType)
        : fBytes(inBytes)
        , fHeader(HeaderFor(inKeyboardType))
    {
    }

    UCKeyCharSeq KeyOutput(UInt16 inKeyCode, UInt32 inModifiers) const
    {
        const size_t index = Field(offsetof(UCKeyboardTypeHeader, keyToCharTableIndexOffset));
        const UInt16 tableSize = fBytes.Get<UInt16>(index + 2);
        // The low eight bits of the modifier state pick the table.
        const UInt32 table = TableNumber(inModifiers & 0xFF);
        // A table number or key code out of range makes the key give nothing, rather than reading
        // another table's entries.
        if (table >= fBytes.Get<UInt32>(index + 4) || inKeyCode >= tableSize)
            return kUCKeyOutputNone;
        const size_t start = fBytes.Get<UInt32>(index + kTableIndexHeaderSize + size_t { table } * 4);
        return fBytes.Get<UInt16>(start + size_t { inKeyCode } * 2);
    }

    /// The state record that a key-table value runs, if it is an action.
    std::optional<size_t> ActionRecord(UCKeyCharSeq inValue) const
    {
        const size_t index = Field(offsetof(UCKeyboardTypeHeader, keyStateRecordsIndexOffset));
        // Without a records section no value is an action, and Translate hands it to Emit as
        // ordinary output.
        if ((inValue & kUCKeyOutputTestForIndexMask) != kUCKeyOutputStateIndexMask || index == 0)
            return std::nullopt;
        const UInt16 which = inValue & kUCKeyOutputGetIndexMask;
        if (which >= fBytes.Get<UInt16>(index + 2))
            return std::nullopt;
        return fBytes.Get<UInt32>(index + kRecordsIndexHeaderSize + size_t { which } * 4);
    }

    // A next state of 0 means that no dead key is left pending.
    struct Step {
        UCKeyCharSeq output;
        UInt32 next;
    };

    /// What the action does in a state other than 0, if it says.
    std::optional<Step> StepIn(size_t inRecord, UInt32 inState) const
    {
        const UInt16 count = fBytes.Get<UInt16>(inRecord + 4);
        const UInt16 format = fBytes.Get<UInt16>(inRecord + 6);
        // The first entry that covers the state wins.
        for (size_t i = 0; i < count; ++i) {
            if (format == kUCKeyStateEntryTerminalFormat) {
                const size_t entry = inRecord + kStateRecordHeaderSize + i * kTerminalEntrySize;
                // A terminal entry answers to one state and always ends the composition.
                if (fBytes.Get<UInt16>(entry) == inState)
                    return Step { fBytes.Get<UInt16>(entry + 2), 0 };
                continue;
            }
            const size_t entry = inRecord + kStateRecordHeaderSize + i * kRangeEntrySize;
            const UInt32 start = fBytes.Get<UInt16>(entry);
            // The range includes both its ends: a start of 5 and a range of 3 cover states 5 to 8.
            if (inState < start || inState > start + fBytes.Get<UInt8>(entry + 2))
                continue;
            const UInt32 next = fBytes.Get<UInt16>(entry + 6);
            const UInt32 advance = (inState - start) * fBytes.Get<UInt8>(entry + 3);
            // The next state moves on with the place in the range: with start 5, multiplier 2 and
            // next 10, state 7 leads to 10 + 2 * 2 = 14. A next of 0 is left alone, so that it
            // ends the composition for the whole range. The mask keeps the result to 16 bits, the
            // width in which the data stores states.
            return Step { fBytes.Get<UInt16>(entry + 4), next == 0 ? 0 : (next + advance) & kLargestState };
        }
        return std::nullopt;
    }

    Step StateZero(size_t inRecord) const { return { fBytes.Get<UInt16>(inRecord), fBytes.Get<UInt16>(inRecord + 2) }; }

    // State 0 has no terminator, so the list begins with state 1: state 3 uses the third entry, at
    // 4 + 2 * 2 = 8 bytes into the section. States past the list give no output.
    UCKeyCharSeq Terminator(UInt32 inState) const
    {
        const size_t terminators = Field(offsetof(UCKeyboardTypeHeader, keyStateTerminatorsOffset));
        if (terminators == 0 || inState == 0 || inState > fBytes.Get<UInt16>(terminators + 2))
            return kUCKeyOutputNone;
        return fBytes.Get<UInt16>(terminators + kTerminatorsHeaderSize + (inState - 1) * 2);
    }

    /// Adds what an output value stands for. In a key table the action range was taken out before.
    void Emit(UCKeyCharSeq inValue, Output& ioOutput) const
    {
        if (inValue == kUCKeyOutputNone)
            return;
        const size_t sequences = Field(offsetof(UCKeyboardTypeHeader, keySequenceDataIndexOffset));
        const UInt16 which = inValue & kUCKeyOutputGetIndexMask;
        // Whatever is not the index of an existing sequence is itself the character, and is added
        // as one unit.
        if ((inValue & kUCKeyOutputTestForIndexMask) != kUCKeyOutputSequenceIndexMask || sequences == 0
            || which >= fBytes.Get<UInt16>(sequences + 2)) {
            ioOutput.Add(inValue);
            return;
        }
        const size_t offsets = sequences + kSequenceHeaderSize + size_t { which } * 2;
        const size_t end = fBytes.Get<UInt16>(offsets + 2);
        for (size_t unit = fBytes.Get<UInt16>(offsets); unit < end; unit += 2)
            ioOutput.Add(fBytes.Get<UInt16>(sequences + unit));
    }

    /// The longest sequence, in code units, and whether any state has a terminator.
    UniCharCount LongestSequence() const
    {
        const size_t sequences = Field(offsetof(UCKeyboardTypeHeader, keySequenceDataIndexOffset));
        // Starts at one because a plain output value is a single unit, even in a layout without
        // sequences.
        UniCharCount longest = 1;
        const size_t count = sequences != 0 ? fBytes.Get<UInt16>(sequences + 2) : 0;
        for (size_t i = 0; i < count; ++i) {
            const size_t offsets = sequences + kSequenceHeaderSize + i * 2;
            longest =
                std::max<UniCharCount>(longest, (fBytes.Get<UInt16>(offsets + 2) - fBytes.Get<UInt16>(offsets)) / 2);
        }
        return longest;
    }

    bool HasTerminators() const { return Field(offsetof(UCKeyboardTypeHeader, keyStateTerminatorsOffset)) != 0; }

private:
    // Takes the first header whose range, both ends included, holds the keyboard type. A type that
    // none of them names gets the first header, so a layout still answers for unknown keyboards.
    size_t HeaderFor(UInt32 inKeyboardType) const
    {
        const UInt32 count = fBytes.Get<UInt32>(offsetof(UCKeyboardLayout, keyboardTypeCount));
        for (UInt32 i = 0; i < count; ++i) {
            const size_t header = kUCKeyboardLayoutHeaderSize + size_t { i } * kTypeHeaderSize;
            if (fBytes.Get<UInt32>(header) <= inKeyboardType && inKeyboardType <= fBytes.Get<UInt32>(header + 4))
                return header;
        }
        return kUCKeyboardLayoutHeaderSize;
    }

    size_t Field(size_t inField) const { return fBytes.Get<UInt32>(fHeader + inField); }

    UInt32 TableNumber(UInt32 inCombination) const
    {
        const size_t map = Field(offsetof(UCKeyboardTypeHeader, keyModifiersToTableNumOffset));
        // Combinations past the end of the map share the default table number at offset 2: with
        // four entries, combination 9 uses the default.
        if (inCombination >= fBytes.Get<UInt32>(map + 4))
            return fBytes.Get<UInt16>(map + 2);
        return fBytes.Get<UInt8>(map + kModifiersHeaderSize + inCombination);
    }

    // Has to stay declared before fHeader: members are initialised in this order, and HeaderFor
    // reads through fBytes to find the header.
    const LayoutBytes& fBytes;
    size_t fHeader;
};

/// Runs one key through the layout, adding its characters; answers the state that follows.
UInt32 Translate(
    const KeyLayout& inLayout, UInt16 inKeyCode, UInt32 inModifiers, UInt32 inState, bool inDeadKeys, Output& ioOutput)
{
    const UCKeyCharSeq value = inLayout.KeyOutput(inKeyCode, inModifiers);
    const std::optional<size_t> record = inLayout.ActionRecord(value);
    // A key that is no action cannot combine with a pending dead key. The dead key's own character
    // goes out first, then the key's, and the state returns to 0.
    if (!record) {
        inLayout.Emit(inLayout.Terminator(inState), ioOutput);
        inLayout.Emit(value, ioOutput);
        return 0;
    }
    std::optional<KeyLayout::Step> step;
    if (inState != 0)
        step = inLayout.StepIn(*record, inState);
    // The action says nothing for the pending state, or none is pending. What was pending is
    // finished by its terminator, which must come before the key's output, and the action then
    // runs as from state 0. In state 0 the terminator adds nothing.
    if (!step) {
        inLayout.Emit(inLayout.Terminator(inState), ioOutput);
        step = inLayout.StateZero(*record);
    }
    inLayout.Emit(step->output, ioOutput);
    // With dead keys off nothing may stay pending, so a dead key shows its terminator at once.
    if (!inDeadKeys)
        inLayout.Emit(inLayout.Terminator(step->next), ioOutput);
    return step->next;
}

}

OSStatus UCKeyboardLayoutCheck(const void* inData, size_t inSize)
try {
    // Refuses a size above the limit outright, while UCKeyboardLayoutGetSize accepts a larger
    // buffer and looks for the layout within the limit.
    return inSize <= kLargestLayout && ExtentOf(inData, inSize) ? noErr : kUCInvalidKeyLayoutErr;
}
PX_CATCH(memFullErr)

size_t UCKeyboardLayoutGetSize(const UCKeyboardLayout* inLayout, size_t inLayoutSize)
try {
    // Zero stands for bad data; a good layout has at least its header and one type header, so its
    // size is never zero.
    return ExtentOf(inLayout, inLayoutSize).value_or(0);
}
PX_CATCH(size_t {})

OSStatus UCKeyboardLayoutStringMax(const UCKeyboardLayout* inLayout, size_t inLayoutSize, UniCharCount* outMaxLength)
try {
    if (inLayout == nullptr || outMaxLength == nullptr)
        return paramErr;
    const size_t size = UCKeyboardLayoutGetSize(inLayout, inLayoutSize);
    if (size == 0)
        return kUCInvalidKeyLayoutErr;
    // From here on the view ends at the layout's own extent, not at the end of the caller's
    // buffer.
    const LayoutBytes bytes({ reinterpret_cast<const UInt8*>(inLayout), size });
    // Where the layout states its longest output itself, that figure is given as it stands and the
    // sequences are not measured.
    if (const size_t feature = bytes.Get<UInt32>(offsetof(UCKeyboardLayout, keyLayoutFeatureInfoOffset));
        feature != 0) {
        *outMaxLength = bytes.Get<UInt32>(feature + 4);
        return noErr;
    }
    // Takes the largest need of all keyboard types, as the caller names none. A longest sequence
    // of three units in a type with terminators asks for six.
    UniCharCount longest = 0;
    const UInt32 count = bytes.Get<UInt32>(offsetof(UCKeyboardLayout, keyboardTypeCount));
    for (UInt32 i = 0; i < count; ++i) {
        const KeyLayout layout(bytes, bytes.Get<UInt32>(kUCKeyboardLayoutHeaderSize + size_t { i } * kTypeHeaderSize));
        // A pending dead key's own character may come before the key's.
        longest = std::max(longest, layout.LongestSequence() * (layout.HasTerminators() ? 2 : 1));
    }
    *outMaxLength = longest;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus UCKeyTranslate(const UCKeyboardLayout* inLayout, size_t inLayoutSize, UInt16 inVirtualKeyCode,
    UInt16 inKeyAction, UInt32 inModifierKeyState, UInt32 inKeyboardType, OptionBits inKeyTranslateOptions,
    UInt32* ioDeadKeyState, UniCharCount inMaxStringLength, UniCharCount* outActualStringLength,
    UniChar outUnicodeString[])
try {
    // A null buffer is allowed with a length of zero; a key that gives characters then answers
    // that the buffer is too small.
    if (inLayout == nullptr || ioDeadKeyState == nullptr || outActualStringLength == nullptr
        || (outUnicodeString == nullptr && inMaxStringLength != 0) || inKeyAction > kUCKeyActionDisplay)
        return paramErr;
    *outActualStringLength = 0;
    const size_t size = UCKeyboardLayoutGetSize(inLayout, inLayoutSize);
    if (size == 0)
        return kUCInvalidKeyLayoutErr;
    // Without dead-key processing the key is seen alone, and the pending state is neither used nor changed. A key
    // going up is seen so too: it carries its own characters, as a key of a layout of codes does, and leaves a
    // pending dead key for the next key that goes down.
    const bool deadKeys = (inKeyTranslateOptions & kUCKeyTranslateNoDeadKeysMask) == 0
        && inKeyAction != kUCKeyActionDisplay && inKeyAction != kUCKeyActionUp;
    const LayoutBytes bytes({ reinterpret_cast<const UInt8*>(inLayout), size });
    const KeyLayout layout(bytes, inKeyboardType);
    Output output(outUnicodeString, inMaxStringLength);
    // The new state is held back here, as it may be stored only once the output is known to fit.
    const UInt32 next =
        Translate(layout, inVirtualKeyCode, inModifierKeyState, deadKeys ? *ioDeadKeyState : 0, deadKeys, output);
    // Returns with the length still zero and the dead-key state untouched, so the caller can
    // repeat the same key with a larger buffer.
    if (!output.Fits())
        return kUCOutputBufferTooSmall;
    *outActualStringLength = output.Count();
    if (deadKeys)
        *ioDeadKeyState = next;
    return noErr;
}
PX_CATCH(memFullErr)
