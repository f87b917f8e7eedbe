// The selected input methods, the enabled input modes and the default input modes, each mirrored on a pasteboard
// of its own by whichever process changes it.

#include "InputServices/InputServicesPasteboard.h"

#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Platform/KyData.h>

#include <cstdio>
#include <optional>

namespace {

// The selected input methods: a header and 16-byte records, aligned to 4 bytes.
constexpr size_t kSelValidCountOffset = 0;
constexpr size_t kSelArraySizeOffset = 2;
static_assert(kSelArraySizeOffset + sizeof(UInt16) == kTSComponentRecHeaderSize);
constexpr size_t kRecDeleteOffset = 0;
constexpr size_t kRecClassOffset = 4;
constexpr size_t kRecScriptOffset = 8;
constexpr size_t kRecComponentOffset = 12;
static_assert(kRecComponentOffset + sizeof(UInt32) == kTSComponentRecSize);
constexpr size_t kSelectedMinimumSize = kTSComponentRecHeaderSize + kTSComponentRecSize;
static_assert(kSelectedMinimumSize == 20);

// The input-mode collections.
constexpr size_t kModeValidCountOffset = 0;
constexpr size_t kModeElemIndexOffset = 2;
constexpr size_t kModeElemMaxOffset = 4;
static_assert(kModeElemMaxOffset + sizeof(UInt16) == kInputModeCollectionHeaderSize);
constexpr size_t kEnabledScriptOffset = 0;
constexpr size_t kEnabledModeOffset = 2;
constexpr size_t kEnabledNameOffset = 258;
static_assert(kEnabledNameOffset + kStr255Size == kEnabledInputModeElemSize);
constexpr size_t kDefaultScriptOffset = 0;
constexpr size_t kDefaultPrimaryOffset = 2;
constexpr size_t kDefaultModeOffset = 4;
constexpr size_t kDefaultNameOffset = 260;
static_assert(kDefaultNameOffset + kStr255Size == kDefaultInputModeElemSize);
constexpr UInt16 kModeGrowth = 4;

#define kSelectedPasteboardName KYSTR("OrvelTextServiceComponentPasteboard")
#define kSelectedFlavor KYSTR("OrvelTextServiceComponentFlavor")
#define kEnabledModesPasteboardName KYSTR("OrvelEnabledInputModesPasteboard")
#define kEnabledModesFlavor KYSTR("OrvelEnabledInputModesFlavor")
#define kDefaultModesPasteboardName KYSTR("OrvelDefaultInputModesPasteboard")
#define kDefaultModesFlavor KYSTR("OrvelDefaultInputModesFlavor")

struct TSComponentRec {
    UInt16 toBeDeleted = 0;
    TextServiceClass tsClass = 0;
    ScriptCode script = 0;
    UInt32 component = 0;
};

/// The buffer's live-record count and its slots (its array size).
struct SelectedBuffer {
    UInt16 validCount = 0;
    std::vector<TSComponentRec> slots = std::vector<TSComponentRec>(1);
};

struct InputModeElem {
    ScriptCode script = 0; ///< The default's script; unused for an enabled mode.
    ScriptCode componentScript = 0;
    PasteboardName inputModeName {};
    PasteboardName componentName {};
};

struct ModeCollection {
    UInt16 validCount = 0;
    UInt16 elemMax = kModeGrowth;
    std::vector<InputModeElem> elems;
};

/// How one of the two input-mode payloads is laid out.
struct ModeLayout {
    KyStringRef pasteboardName;
    KyStringRef flavor;
    size_t elemSize;
    bool hasScript;
};

struct PasteboardsState {
    KyPasteboardRef selectedPasteboard = nullptr;
    std::optional<SelectedBuffer> selected;
    KyIndex currentTSGeneration = 0;
    PasteboardInputMethodErrorInfo errorInfo;
    KyPasteboardRef modePasteboards[2] {};
    std::optional<ModeCollection> modes[2];
};

PasteboardsState& TheState()
{
    static auto* const state = new PasteboardsState;
    return *state;
}

const ModeLayout& LayoutOf(size_t inWhich)
{
    static const ModeLayout kLayouts[2] = { { kEnabledModesPasteboardName, kEnabledModesFlavor,
                                                kEnabledInputModeElemSize, false },
        { kDefaultModesPasteboardName, kDefaultModesFlavor, kDefaultInputModeElemSize, true } };
    return kLayouts[inWhich];
}

constexpr size_t kEnabledModes = 0;
constexpr size_t kDefaultModes = 1;

KyPasteboardRef GetSelectedIMPasteboardRef()
{
    return GetNamedPasteboard(TheState().selectedPasteboard, kSelectedPasteboardName);
}

SelectedBuffer& CheckTSComponentRecBuffer()
{
    auto& selected = TheState().selected;
    if (!selected)
        selected = SelectedBuffer {};
    return *selected;
}

bool TSPBFindRec(ScriptCode inScript, TextServiceClass inClass, UInt32 inComponent, size_t& outIndex)
{
    const auto& slots = CheckTSComponentRecBuffer().slots;
    PX_REQUIRE_AS(!slots.empty(), "gTSComponentRecHeader->arraySize > 0", "TSPBFindRec_Err", false);
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].script == inScript && slots[i].tsClass == inClass && slots[i].component == inComponent) {
            outIndex = i;
            return true;
        }
    }
    return false;
}

void TSPBAddRec(const TSComponentRec& inRec)
{
    SelectedBuffer& buffer = CheckTSComponentRecBuffer();
    if (buffer.validCount == 0) {
        buffer.slots[0] = inRec;
        buffer.validCount = 1;
        return;
    }
    buffer.slots.push_back(inRec);
    ++buffer.validCount;
}

void TSPBMarkDeleteRec(size_t inIndex)
{
    auto& slots = CheckTSComponentRecBuffer().slots;
    PX_REQUIRE_AS(inIndex < slots.size(), "gTSComponentRecHeader->arraySize > index", "TSPBMarkDeleteRec_Err");
    slots[inIndex].toBeDeleted = 1;
}

void TSPBCleanup()
{
    SelectedBuffer& buffer = CheckTSComponentRecBuffer();
    if (std::ranges::none_of(buffer.slots, [](const TSComponentRec& inRec) { return inRec.toBeDeleted != 0; }))
        return;
    std::vector<TSComponentRec> kept;
    for (const TSComponentRec& rec : buffer.slots) {
        if (rec.toBeDeleted == 0)
            kept.push_back(rec);
    }
    buffer.validCount = static_cast<UInt16>(kept.size());
    if (kept.empty())
        kept.resize(1);
    buffer.slots = std::move(kept);
}

/// The published form: the header and the first valid-count slots.
std::vector<UInt8> FlattenSelected(const SelectedBuffer& inBuffer)
{
    const size_t count = std::min<size_t>(inBuffer.validCount, inBuffer.slots.size());
    std::vector<UInt8> bytes(kTSComponentRecHeaderSize + count * kTSComponentRecSize);
    WritePackedField<UInt16>(bytes.data(), kSelValidCountOffset, inBuffer.validCount);
    WritePackedField<UInt16>(bytes.data(), kSelArraySizeOffset, static_cast<UInt16>(inBuffer.slots.size()));
    for (size_t i = 0; i < count; ++i) {
        UInt8* rec = bytes.data() + kTSComponentRecHeaderSize + i * kTSComponentRecSize;
        WritePackedField<UInt16>(rec, kRecDeleteOffset, inBuffer.slots[i].toBeDeleted);
        WritePackedField<UInt32>(rec, kRecClassOffset, inBuffer.slots[i].tsClass);
        WritePackedField<SInt16>(rec, kRecScriptOffset, inBuffer.slots[i].script);
        WritePackedField<UInt32>(rec, kRecComponentOffset, inBuffer.slots[i].component);
    }
    return bytes;
}

/// The records that the data holds; its count of live records is held to the slots that the data has room for.
SelectedBuffer ParseSelected(ByteSpan inBytes)
{
    std::vector<UInt8> padded(inBytes.begin(), inBytes.end());
    padded.resize(std::max(padded.size(), kSelectedMinimumSize), 0);
    SelectedBuffer buffer;
    const size_t slotCount = (padded.size() - kTSComponentRecHeaderSize) / kTSComponentRecSize;
    buffer.slots.assign(slotCount, {});
    for (size_t i = 0; i < slotCount; ++i) {
        const UInt8* rec = padded.data() + kTSComponentRecHeaderSize + i * kTSComponentRecSize;
        buffer.slots[i] = { ReadPackedField<UInt16>(rec, kRecDeleteOffset),
            ReadPackedField<UInt32>(rec, kRecClassOffset), ReadPackedField<SInt16>(rec, kRecScriptOffset),
            ReadPackedField<UInt32>(rec, kRecComponentOffset) };
    }
    buffer.validCount =
        std::min<UInt16>(ReadPackedField<UInt16>(padded.data(), kSelValidCountOffset), static_cast<UInt16>(slotCount));
    return buffer;
}

bool WriteSelectedTSInfoToPB()
{
    auto& s = TheState();
    s.errorInfo.error = -100;
    const SelectedBuffer& buffer = CheckTSComponentRecBuffer();
    const KyPasteboardRef pasteboard = GetSelectedIMPasteboardRef();
    PX_REQUIRE_AS(pasteboard != nullptr, "pasteboard != NULL", "WriteSelectedTSInfoToPB_Err", false);
    const auto bytes = FlattenSelected(buffer);
    KyIndex generation = s.currentTSGeneration;
    s.errorInfo.error = PublishPasteboardData(
        pasteboard, kInputServicesPasteboardItem, kSelectedFlavor, MakeData(bytes.data(), bytes.size()), &generation);
    s.currentTSGeneration = generation;
    s.errorInfo.errGeneration = s.currentTSGeneration;
    return s.errorInfo.error == noErr;
}

bool ReadSelectedTSInfoFromPB()
{
    auto& s = TheState();
    const KyPasteboardRef pasteboard = GetSelectedIMPasteboardRef();
    if (pasteboard == nullptr)
        return false;
    KyPasteboardCopyDataReturn copied {};
    KyPasteboardCopyData(&copied, pasteboard, -1, kInputServicesPasteboardItem, kSelectedFlavor);
    const auto data = Adopted(copied.data);
    if (copied.error != noErr || data == nullptr)
        return false;
    s.currentTSGeneration = copied.generation;
    s.selected = ParseSelected(BytesOfData(data));
    return true;
}

// The input-mode collections.

ModeCollection& CheckModeCollection(size_t inWhich)
{
    auto& modes = TheState().modes[inWhich];
    if (!modes)
        modes = ModeCollection {};
    return *modes;
}

void AddModeElem(size_t inWhich, const InputModeElem& inElem)
{
    ModeCollection& collection = CheckModeCollection(inWhich);
    if (collection.elems.size() >= collection.elemMax)
        collection.elemMax = static_cast<UInt16>(collection.elemMax + kModeGrowth);
    collection.elems.push_back(inElem);
    ++collection.validCount;
}

std::vector<UInt8> FlattenModes(size_t inWhich, const ModeCollection& inCollection)
{
    const ModeLayout& layout = LayoutOf(inWhich);
    std::vector<UInt8> bytes(kInputModeCollectionHeaderSize + inCollection.elems.size() * layout.elemSize);
    WritePackedField<UInt16>(bytes.data(), kModeValidCountOffset, inCollection.validCount);
    WritePackedField<UInt16>(bytes.data(), kModeElemIndexOffset, static_cast<UInt16>(inCollection.elems.size()));
    WritePackedField<UInt16>(bytes.data(), kModeElemMaxOffset, inCollection.elemMax);
    for (size_t i = 0; i < inCollection.elems.size(); ++i) {
        UInt8* elem = bytes.data() + kInputModeCollectionHeaderSize + i * layout.elemSize;
        const InputModeElem& from = inCollection.elems[i];
        if (layout.hasScript) {
            WritePackedField<SInt16>(elem, kDefaultScriptOffset, from.script);
            WritePackedField<SInt16>(elem, kDefaultPrimaryOffset, from.componentScript);
            std::memcpy(elem + kDefaultModeOffset, from.inputModeName.data(), kStr255Size);
            std::memcpy(elem + kDefaultNameOffset, from.componentName.data(), kStr255Size);
        } else {
            WritePackedField<SInt16>(elem, kEnabledScriptOffset, from.componentScript);
            std::memcpy(elem + kEnabledModeOffset, from.inputModeName.data(), kStr255Size);
            std::memcpy(elem + kEnabledNameOffset, from.componentName.data(), kStr255Size);
        }
    }
    return bytes;
}

std::optional<ModeCollection> ParseModes(size_t inWhich, ByteSpan inBytes)
{
    const ModeLayout& layout = LayoutOf(inWhich);
    if (inBytes.size() < kInputModeCollectionHeaderSize)
        return std::nullopt;
    const size_t block = kInputModeCollectionHeaderSize + kModeGrowth * layout.elemSize;
    const size_t allocated = inBytes.size() / block * block + block;
    ModeCollection collection;
    collection.validCount = ReadPackedField<UInt16>(inBytes.data(), kModeValidCountOffset);
    collection.elemMax = static_cast<UInt16>((allocated - kInputModeCollectionHeaderSize) / layout.elemSize);
    const size_t count = (inBytes.size() - kInputModeCollectionHeaderSize) / layout.elemSize;
    for (size_t i = 0; i < count; ++i) {
        const UInt8* elem = inBytes.data() + kInputModeCollectionHeaderSize + i * layout.elemSize;
        InputModeElem parsed;
        if (layout.hasScript) {
            parsed.script = ReadPackedField<SInt16>(elem, kDefaultScriptOffset);
            parsed.componentScript = ReadPackedField<SInt16>(elem, kDefaultPrimaryOffset);
            std::memcpy(parsed.inputModeName.data(), elem + kDefaultModeOffset, kStr255Size);
            std::memcpy(parsed.componentName.data(), elem + kDefaultNameOffset, kStr255Size);
        } else {
            parsed.componentScript = ReadPackedField<SInt16>(elem, kEnabledScriptOffset);
            std::memcpy(parsed.inputModeName.data(), elem + kEnabledModeOffset, kStr255Size);
            std::memcpy(parsed.componentName.data(), elem + kEnabledNameOffset, kStr255Size);
        }
        collection.elems.push_back(parsed);
    }
    return collection;
}

KyPasteboardRef ModePasteboard(size_t inWhich)
{
    return GetNamedPasteboard(TheState().modePasteboards[inWhich], LayoutOf(inWhich).pasteboardName);
}

void SetModeCollection(size_t inWhich)
{
    ModeCollection& collection = CheckModeCollection(inWhich);
    if (const KyPasteboardRef pasteboard = ModePasteboard(inWhich)) {
        const auto bytes = FlattenModes(inWhich, collection);
        PublishPasteboardData(pasteboard, kInputServicesPasteboardItem, LayoutOf(inWhich).flavor,
            MakeData(bytes.data(), bytes.size()), nullptr);
    }
    TheState().modes[inWhich].reset();
}

bool GetModeCollection(size_t inWhich)
{
    auto& modes = TheState().modes[inWhich];
    modes.reset();
    const KyPasteboardRef pasteboard = ModePasteboard(inWhich);
    if (pasteboard == nullptr)
        return false;
    KyPasteboardCopyDataReturn copied {};
    KyPasteboardCopyData(&copied, pasteboard, -1, kInputServicesPasteboardItem, LayoutOf(inWhich).flavor);
    const auto data = Adopted(copied.data);
    if (copied.error != noErr || data == nullptr || KyDataGetLength(data) == 0)
        return false;
    modes = ParseModes(inWhich, BytesOfData(data));
    return modes.has_value();
}

Boolean CreateModeIterator(size_t inWhich, PasteboardInputModeIterator** outIterator)
{
    if (!GetModeCollection(inWhich))
        return false;
    PX_REQUIRE_AS(outIterator != nullptr, "iterator != NULL", nullptr, false);
    *outIterator = new PasteboardInputModeIterator { -1, static_cast<UInt16>(TheState().modes[inWhich]->elems.size()) };
    return true;
}

const InputModeElem* NextModeElem(size_t inWhich, PasteboardInputModeIterator* inIterator)
{
    const auto& modes = TheState().modes[inWhich];
    if (inIterator == nullptr || !modes)
        return nullptr;
    const bool empty = inWhich == kEnabledModes ? modes->elems.empty() : modes->validCount == 0;
    if (empty || inIterator->currentIndex + 1 >= inIterator->arraySize
        || size_t(inIterator->currentIndex + 1) >= modes->elems.size())
        return nullptr;
    return &modes->elems[size_t(++inIterator->currentIndex)];
}

void DisposeModeIterator(size_t inWhich, PasteboardInputModeIterator* inIterator)
{
    TheState().modes[inWhich].reset();
    delete inIterator;
}

}

// The selected input methods.

Boolean AppendPasteboardSelectedInputMethodOfClass(
    ScriptCode inScript, TextServiceClass inClass, TSMComponentID inComponent)
{
    CheckTSComponentRecBuffer();
    const TSComponentRec rec { 0, inClass, inScript, static_cast<UInt32>(inComponent) };
    size_t index = 0;
    if (TSPBFindRec(inScript, inClass, rec.component, index))
        TheState().selected->slots[index] = rec;
    else
        TSPBAddRec(rec);
    return true;
}

OSStatus MarkDeletePasteboardSelectedInputMethodOfClass(
    ScriptCode inScript, TextServiceClass inClass, TSMComponentID inComponent)
{
    size_t index = 0;
    if (TSPBFindRec(inScript, inClass, static_cast<UInt32>(inComponent), index))
        TSPBMarkDeleteRec(index);
    return noErr;
}

Boolean SetPasteboardSelectedInputMethods()
{
    CheckTSComponentRecBuffer();
    TSPBCleanup();
    if (!WriteSelectedTSInfoToPB())
        return false;
    TheState().selected.reset();
    return true;
}

struct PasteboardSelectedInputMethodIterator {
    // Wider than a peer's 16-bit count, so that the place after the last slot is still past it.
    SInt32 currentIndex = -1;
};

Boolean CreatePasteboardSelectedInputMethodIterator(PasteboardSelectedInputMethodIteratorRef* iterP)
{
    PX_REQUIRE_AS(iterP != nullptr, "iterP != NULL", nullptr, false);
    *iterP = nullptr;
    if (!ReadSelectedTSInfoFromPB())
        return false;
    *iterP = new PasteboardSelectedInputMethodIterator;
    return true;
}

static TSComponentRec* CurrentSlot(PasteboardSelectedInputMethodIteratorRef inIter)
{
    auto& selected = TheState().selected;
    return inIter != nullptr && selected ? RecordAtPlace(selected->slots, inIter->currentIndex) : nullptr;
}

Boolean GetNextPasteboardSelectedInputMethod(PasteboardSelectedInputMethodIteratorRef inIter, ScriptCode* outScript,
    TextServiceClass* outClass, TSMComponentID* outComponent)
{
    const auto& selected = TheState().selected;
    if (inIter == nullptr || !selected || selected->validCount == 0)
        return false;
    ++inIter->currentIndex;
    const TSComponentRec* rec = CurrentSlot(inIter);
    if (rec == nullptr)
        return false;
    StoreInputMethod(*rec, &TSComponentRec::toBeDeleted, rec->script, outScript, outClass, outComponent);
    return true;
}

OSStatus MarkDeletePasteboardSelectedInputMethod(PasteboardSelectedInputMethodIteratorRef inIter)
{
    MarkForDeletion(CurrentSlot(inIter), &TSComponentRec::toBeDeleted);
    return noErr;
}

Boolean IsMarkDeletePasteboardSelectedInputMethod(PasteboardSelectedInputMethodIteratorRef inIter)
{
    return IsMarkedForDeletion(CurrentSlot(inIter), &TSComponentRec::toBeDeleted);
}

void DisposePasteboardSelectedInputMethodIterator(PasteboardSelectedInputMethodIteratorRef inIter)
{
    delete inIter;
}

void GetPasteboardSelectedInputMethodErrorInfo(PasteboardInputMethodErrorInfo* outInfo)
{
    TakePasteboardErrorInfo(TheState().errorInfo, outInfo);
}

void DumpSelectedInputMethodsPB(Boolean inGetPB)
{
    auto& s = TheState();
    std::optional<SelectedBuffer> copy;
    const char* name = inGetPB ? "PBHeader" : "gTSComponentRecHeader";
    if (inGetPB) {
        KyPasteboardCopyDataReturn copied {};
        if (const KyPasteboardRef pasteboard = GetSelectedIMPasteboardRef())
            KyPasteboardCopyData(&copied, pasteboard, -1, kInputServicesPasteboardItem, kSelectedFlavor);
        else
            copied.error = kKyPasteboardUnavailableErr;
        const auto data = Adopted(copied.data);
        if (copied.error != noErr || data == nullptr) {
            std::printf("PB Access error %ld\n", static_cast<long>(copied.error));
            return;
        }
        copy = ParseSelected(BytesOfData(data));
    } else if (s.selected) {
        copy = s.selected;
    } else {
        std::printf("gTSComponentRecHeader = <NULL>\n");
        return;
    }
    std::printf("%s.arraySize =  %d\n", name, static_cast<int>(copy->slots.size()));
    std::printf("%s.validCount =  %d\n", name, static_cast<int>(copy->validCount));
    std::printf(
        inGetPB ? "PB generation = %ld\n" : "gCurrentTSGeneration = %ld\n", static_cast<long>(s.currentTSGeneration));
    for (size_t i = 0; i < copy->validCount && i < copy->slots.size(); ++i) {
        const TSComponentRec& rec = copy->slots[i];
        std::printf("ToBeDeleted =     %d\n", rec.toBeDeleted);
        std::printf("Script =          %d\n", rec.script);
        std::printf("TS Class =        %4.4s\n", FourCharText(rec.tsClass).chars);
        std::printf("TSMComponent ID = 0x%lX\n", static_cast<unsigned long>(rec.component));
    }
}

// The enabled input modes.

void AddPasteboardEnabledInputModeInfo(
    ConstStringPtr inInputModeName, ScriptCode inComponentScript, ConstStringPtr inComponentName)
{
    AddModeElem(kEnabledModes,
        { 0, inComponentScript, MakePasteboardName(inInputModeName), MakePasteboardName(inComponentName) });
}

void SetPasteboardEnabledInputModeCollection()
{
    SetModeCollection(kEnabledModes);
}

void ResetPasteboardEnabledInputModeCollection()
{
    TheState().modes[kEnabledModes].reset();
}

void WithdrawPasteboardEnabledInputModeCollection()
{
    if (const KyPasteboardRef pasteboard = ModePasteboard(kEnabledModes))
        PublishPasteboardData(
            pasteboard, kInputServicesPasteboardItem, LayoutOf(kEnabledModes).flavor, MakeData(nullptr, 0), nullptr);
    TheState().modes[kEnabledModes].reset();
}

Boolean CreatePasteboardEnabledInputModeIterator(PasteboardInputModeIterator** outIterator)
{
    return CreateModeIterator(kEnabledModes, outIterator);
}

Boolean GetNextPasteboardEnabledInputMode(PasteboardInputModeIterator* inIterator, StringPtr outInputModeName,
    ScriptCode* outComponentScript, StringPtr outComponentName)
{
    const InputModeElem* elem = NextModeElem(kEnabledModes, inIterator);
    if (elem == nullptr)
        return false;
    CopyPasteboardName(elem->inputModeName, outInputModeName);
    StoreIfWanted(outComponentScript, elem->componentScript);
    CopyPasteboardName(elem->componentName, outComponentName);
    return true;
}

void DisposePasteboardEnabledInputModeIterator(PasteboardInputModeIterator* inIterator)
{
    DisposeModeIterator(kEnabledModes, inIterator);
}

KyIndex GetGenerationOfPasteboardEnabledInputModeCollection()
{
    const KyPasteboardRef pasteboard = ModePasteboard(kEnabledModes);
    return pasteboard != nullptr ? KyPasteboardGetGenerationCount(pasteboard) : -1;
}

// The default input modes.

void AddPasteboardDefaultInputModeInfo(
    ScriptCode inScript, ConstStringPtr inInputModeName, ScriptCode inCompPrimaryScript, ConstStringPtr inComponentName)
{
    AddModeElem(kDefaultModes,
        { inScript, inCompPrimaryScript, MakePasteboardName(inInputModeName), MakePasteboardName(inComponentName) });
}

void SetPasteboardDefaultInputModeCollection()
{
    SetModeCollection(kDefaultModes);
}

void ResetPasteboardDefaultInputModeCollection()
{
    TheState().modes[kDefaultModes].reset();
}

Boolean CreatePasteboardDefaultInputModeIterator(PasteboardInputModeIterator** outIterator)
{
    return CreateModeIterator(kDefaultModes, outIterator);
}

Boolean GetNextPasteboardDefaultInputMode(PasteboardInputModeIterator* inIterator, ScriptCode* outScript,
    StringPtr outInputModeName, ScriptCode* outCompPrimaryScript, StringPtr outComponentName)
{
    const InputModeElem* elem = NextModeElem(kDefaultModes, inIterator);
    if (elem == nullptr)
        return false;
    StoreIfWanted(outScript, elem->script);
    CopyPasteboardName(elem->inputModeName, outInputModeName);
    StoreIfWanted(outCompPrimaryScript, elem->componentScript);
    CopyPasteboardName(elem->componentName, outComponentName);
    return true;
}

void DisposePasteboardDefaultInputModeIterator(PasteboardInputModeIterator* inIterator)
{
    DisposeModeIterator(kDefaultModes, inIterator);
}
