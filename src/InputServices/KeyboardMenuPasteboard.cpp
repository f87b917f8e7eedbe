// The keyboard-menu state that the frontmost process publishes: a record per script and input method of each
// class, the class defaults that name the current record of each class, and the preferred and previous key
// scripts. The handwriting class's switch has its own pasteboard.

#include "InputServices/InputServicesPasteboard.h"

#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include <Platform/KyData.h>

#include <optional>

namespace {

// The state flavour's header and records.
constexpr size_t kArraySizeOffset = 0;
constexpr size_t kPrefScriptOffset = 2;
constexpr size_t kPreviousScriptOffset = 6;
static_assert(kPreviousScriptOffset + sizeof(SInt32) == kKeyboardMenuStateHeaderSize);
constexpr size_t kDeactivateOffset = 0;
constexpr size_t kClassOffset = 2;
constexpr size_t kScriptOffset = 6;
constexpr size_t kComponentOffset = 10;
static_assert(kComponentOffset + sizeof(UInt32) == kKeyboardMenuStateRecSize);
// The class-default flavour.
constexpr size_t kDefaultClassOffset = 0;
constexpr size_t kDefaultRecOffset = 4;
static_assert(kDefaultRecOffset + sizeof(UInt16) == kKeyboardMenuClassDefaultRecSize);
/// The least that a reader keeps: the header and one record.
constexpr size_t kStateMinimumSize = kKeyboardMenuStateHeaderSize + kKeyboardMenuStateRecSize;
constexpr size_t kClassDefaultMinimumSize = kKeyboardMenuClassDefaultHeaderSize + kKeyboardMenuClassDefaultRecSize;
static_assert(kStateMinimumSize == 24 && kClassDefaultMinimumSize == 8);
constexpr size_t kScrivaEnabledOffset = 0;
constexpr size_t kScrivaReservedOffset = 4;
static_assert(kScrivaReservedOffset + sizeof(SInt32) == kKeyboardMenuScrivaInfoSize);
constexpr UInt32 kScriptCodeMask = 0xFFFF;

#define kKeyboardMenuPasteboardName KYSTR("OrvelKeyboardMenuPasteboard")
#define kKeyboardMenuStateFlavor KYSTR("OrvelKeyboardMenuStateFlavor")
#define kKeyboardClassDefaultFlavor KYSTR("OrvelKeyboardClassDefaultFlavor")
#define kScrivaPasteboardName KYSTR("OrvelInputServicesScrivaPasteboard")
#define kScrivaFlavor KYSTR("OrvelInputServicesScrivaFlavor")

struct MenuState {
    SInt32 prefScript = -1;
    SInt32 previousScript = -1;
    std::vector<KeyboardMenuStateRec> records;
};

struct ClassDefault {
    TextServiceClass tsClass = 0;
    UInt16 defaultRec = 0;
};

struct PasteboardState {
    KyPasteboardRef pasteboard = nullptr;
    KyPasteboardRef scrivaPasteboard = nullptr;
    std::optional<MenuState> state;
    std::optional<std::vector<ClassDefault>> classDefaults;
    KyIndex currentGeneration = 0;
    std::optional<KeyboardMenuStateRec> pending;
    SInt16 writePreferredScript = 0;
    PasteboardInputMethodErrorInfo errorInfo;
};

PasteboardState& TheState()
{
    static auto* const state = new PasteboardState;
    return *state;
}

KeyboardMenuStateRec& Pending()
{
    auto& pending = TheState().pending;
    if (!pending)
        pending = KeyboardMenuStateRec {};
    return *pending;
}

/// The records that the data holds: never more than its length has room for.
std::optional<MenuState> ParseState(ByteSpan inBytes)
{
    if (inBytes.size() < kStateMinimumSize)
        return std::nullopt;
    MenuState state;
    const size_t room = (inBytes.size() - kKeyboardMenuStateHeaderSize) / kKeyboardMenuStateRecSize;
    const size_t count = std::min<size_t>(ReadPackedField<UInt16>(inBytes.data(), kArraySizeOffset), room);
    state.prefScript = ReadPackedField<SInt32>(inBytes.data(), kPrefScriptOffset);
    state.previousScript = ReadPackedField<SInt32>(inBytes.data(), kPreviousScriptOffset);
    for (size_t i = 0; i < count; ++i) {
        const UInt8* rec = inBytes.data() + kKeyboardMenuStateHeaderSize + i * kKeyboardMenuStateRecSize;
        state.records.push_back(
            { ReadPackedField<UInt16>(rec, kDeactivateOffset), ReadPackedField<UInt32>(rec, kClassOffset),
                ReadPackedField<UInt32>(rec, kScriptOffset), ReadPackedField<UInt32>(rec, kComponentOffset) });
    }
    return state;
}

std::optional<std::vector<ClassDefault>> ParseClassDefaults(ByteSpan inBytes)
{
    if (inBytes.size() < kClassDefaultMinimumSize)
        return std::nullopt;
    const size_t room = (inBytes.size() - kKeyboardMenuClassDefaultHeaderSize) / kKeyboardMenuClassDefaultRecSize;
    const size_t count = std::min<size_t>(ReadPackedField<UInt16>(inBytes.data(), kArraySizeOffset), room);
    std::vector<ClassDefault> defaults;
    for (size_t i = 0; i < count; ++i) {
        const UInt8* rec = inBytes.data() + kKeyboardMenuClassDefaultHeaderSize + i * kKeyboardMenuClassDefaultRecSize;
        defaults.push_back(
            { ReadPackedField<UInt32>(rec, kDefaultClassOffset), ReadPackedField<UInt16>(rec, kDefaultRecOffset) });
    }
    return defaults;
}

std::vector<UInt8> FlattenState(const MenuState& inState)
{
    std::vector<UInt8> bytes(kKeyboardMenuStateHeaderSize + inState.records.size() * kKeyboardMenuStateRecSize);
    WritePackedField<UInt16>(bytes.data(), kArraySizeOffset, static_cast<UInt16>(inState.records.size()));
    WritePackedField<SInt32>(bytes.data(), kPrefScriptOffset, inState.prefScript);
    WritePackedField<SInt32>(bytes.data(), kPreviousScriptOffset, inState.previousScript);
    for (size_t i = 0; i < inState.records.size(); ++i) {
        UInt8* rec = bytes.data() + kKeyboardMenuStateHeaderSize + i * kKeyboardMenuStateRecSize;
        WritePackedField<UInt16>(rec, kDeactivateOffset, inState.records[i].deactivate);
        WritePackedField<UInt32>(rec, kClassOffset, inState.records[i].tsClass);
        WritePackedField<UInt32>(rec, kScriptOffset, inState.records[i].script);
        WritePackedField<UInt32>(rec, kComponentOffset, inState.records[i].component);
    }
    return bytes;
}

std::vector<UInt8> FlattenClassDefaults(const std::vector<ClassDefault>& inDefaults)
{
    std::vector<UInt8> bytes(
        kKeyboardMenuClassDefaultHeaderSize + inDefaults.size() * kKeyboardMenuClassDefaultRecSize);
    WritePackedField<UInt16>(bytes.data(), kArraySizeOffset, static_cast<UInt16>(inDefaults.size()));
    for (size_t i = 0; i < inDefaults.size(); ++i) {
        UInt8* rec = bytes.data() + kKeyboardMenuClassDefaultHeaderSize + i * kKeyboardMenuClassDefaultRecSize;
        WritePackedField<UInt32>(rec, kDefaultClassOffset, inDefaults[i].tsClass);
        WritePackedField<UInt16>(rec, kDefaultRecOffset, inDefaults[i].defaultRec);
    }
    return bytes;
}

// The record primitives over the local copies.

bool PBFindRec(UInt32 inScript, UInt32 inComponent, size_t& ioIndex)
{
    const auto& records = TheState().state->records;
    PX_REQUIRE_AS(!records.empty(), "gPasteboardBuffer->arraySize > 0", "PBFindRec_Err", false);
    for (size_t i = ioIndex; i < records.size(); ++i) {
        if ((records[i].script & kScriptCodeMask) == (inScript & kScriptCodeMask)
            && records[i].component == inComponent) {
            ioIndex = i;
            return true;
        }
    }
    return false;
}

/// The default record of a class: the first when the class has no entry, or names a record that is not there.
size_t PBFindClassDefaultIndex(TextServiceClass inClass)
{
    const auto& s = TheState();
    if (!s.classDefaults)
        return 0;
    for (const ClassDefault& entry : *s.classDefaults) {
        if (entry.tsClass == inClass)
            return s.state && entry.defaultRec < s.state->records.size() ? entry.defaultRec : 0;
    }
    return 0;
}

void PBSetClassDefaultIndex(TextServiceClass inClass, size_t inIndex)
{
    auto& defaults = *TheState().classDefaults;
    for (ClassDefault& entry : defaults) {
        if (entry.tsClass == inClass) {
            entry.defaultRec = static_cast<UInt16>(inIndex);
            return;
        }
    }
    defaults.push_back({ inClass, static_cast<UInt16>(inIndex) });
}

void PBAddRec(const KeyboardMenuStateRec& inRec)
{
    auto& records = TheState().state->records;
    records.push_back(inRec);
    PBSetClassDefaultIndex(inRec.tsClass, records.size() - 1);
}

void PBReplaceRec(const KeyboardMenuStateRec& inRec, size_t inIndex)
{
    TheState().state->records[inIndex] = inRec;
    PBSetClassDefaultIndex(inRec.tsClass, inIndex);
}

std::optional<KeyboardMenuStateRec> PBGetDefaultRec(TextServiceClass inClass)
{
    const auto& s = TheState();
    if (!s.state || s.state->records.empty())
        return std::nullopt;
    return s.state->records[PBFindClassDefaultIndex(inClass)];
}

/// Drops the marked records that are not the default of their class; the defaults follow their records.
void PBCleanup()
{
    auto& s = TheState();
    auto& records = s.state->records;
    if (records.size() < 2)
        return;
    std::vector<bool> isDefault(records.size(), false);
    for (size_t i = 0; i < records.size(); ++i)
        isDefault[i] = PBFindClassDefaultIndex(records[i].tsClass) == i;
    std::vector<KeyboardMenuStateRec> kept;
    std::vector<size_t> newIndex(records.size(), 0);
    for (size_t i = 0; i < records.size(); ++i) {
        newIndex[i] = kept.size();
        if (records[i].deactivate == 0 || isDefault[i])
            kept.push_back(records[i]);
    }
    if (kept.size() == records.size())
        return;
    for (ClassDefault& entry : *s.classDefaults) {
        if (entry.defaultRec < records.size())
            entry.defaultRec = static_cast<UInt16>(newIndex[entry.defaultRec]);
    }
    records = std::move(kept);
}

/// Publishes both flavours in one generation; only the frontmost process does.
Boolean SetKeyboardMenuStateFlavor()
{
    auto& s = TheState();
    const KyPasteboardRef pasteboard = KeyboardMenuGetPasteboard();
    PX_CHECK_AS(pasteboard != nullptr, "pasteboard != NULL", "SetKeyboardMenuStateFlavor_Err");
    if (!s.classDefaults)
        s.classDefaults = std::vector<ClassDefault> { { kKeyboardInputMethodClass, 0 } };
    if (!s.state)
        s.state = MenuState { -1, -1, { Pending() } };
    const auto stateBytes = FlattenState(*s.state);
    const auto defaultBytes = FlattenClassDefaults(*s.classDefaults);
    Boolean published = false;
    if (pasteboard != nullptr && IsTSMFrontProcess()) {
        KyPasteboardBeginGenerationReturn begun {};
        KyPasteboardBeginGeneration(&begun, pasteboard);
        SInt32 status = begun.error;
        if (status == noErr) {
            s.currentGeneration = begun.generation;
            status = KyPasteboardSetData(pasteboard, begun.generation, kInputServicesPasteboardItem,
                kKeyboardMenuStateFlavor, MakeData(stateBytes.data(), stateBytes.size()), 0);
        }
        if (status == noErr)
            status = KyPasteboardSetData(pasteboard, begun.generation, kInputServicesPasteboardItem,
                kKeyboardClassDefaultFlavor, MakeData(defaultBytes.data(), defaultBytes.size()), 0);
        s.errorInfo.error = status;
        published = status == noErr;
    }
    s.errorInfo.errGeneration = s.currentGeneration;
    return published;
}

Ref<KyDataRef> CopyFlavor(
    KyPasteboardRef inPasteboard, KyIndex inGeneration, KyStringRef inFlavor, KyIndex* outGeneration)
{
    KyPasteboardCopyDataReturn copied {};
    KyPasteboardCopyData(&copied, inPasteboard, inGeneration, kInputServicesPasteboardItem, inFlavor);
    auto data = Adopted(copied.data);
    if (copied.error != noErr || data == nullptr)
        return nullptr;
    StoreIfWanted(outGeneration, copied.generation);
    return data;
}

}

KyPasteboardRef KeyboardMenuGetPasteboard()
{
    return GetNamedPasteboard(TheState().pasteboard, kKeyboardMenuPasteboardName);
}

Boolean GetPasteboardKeyboardMenuState()
{
    auto& s = TheState();
    const KyPasteboardRef pasteboard = KeyboardMenuGetPasteboard();
    if (pasteboard == nullptr || KyPasteboardGetGenerationCount(pasteboard) == s.currentGeneration)
        return false;
    s.state.reset();
    s.classDefaults.reset();
    KyIndex generation = -1;
    const auto stateData = CopyFlavor(pasteboard, -1, kKeyboardMenuStateFlavor, &generation);
    if (stateData == nullptr)
        return false;
    s.currentGeneration = generation;
    s.state = ParseState(BytesOfData(stateData));
    const auto defaultData = CopyFlavor(pasteboard, generation, kKeyboardClassDefaultFlavor, nullptr);
    if (defaultData == nullptr)
        return false;
    s.classDefaults = ParseClassDefaults(BytesOfData(defaultData));
    return s.classDefaults.has_value();
}

Boolean IsPasteboardKeyboardMenuStateAvailable()
{
    GetPasteboardKeyboardMenuState();
    const auto& s = TheState();
    return s.state.has_value() && s.classDefaults.has_value();
}

void SetPasteboardDefaultInputMethodOfClass(ScriptCode inScript, TextServiceClass inClass, TSMComponentID inComponent)
{
    KeyboardMenuStateRec& pending = Pending();
    pending.script = static_cast<UInt32>(static_cast<SInt32>(inScript));
    pending.tsClass = inClass;
    pending.component = static_cast<UInt32>(inComponent);
    pending.deactivate = 0;
}

Boolean SetPasteboardKeyScript(SInt32 inScript)
{
    auto& s = TheState();
    KeyboardMenuStateRec& pending = Pending();
    PX_CHECK_AS((pending.script & kScriptCodeMask) == (static_cast<UInt32>(inScript) & kScriptCodeMask),
        "gPasteboardKeyboardMenuState->script == ( inScript & 0x0FFFF )");
    pending.script = static_cast<UInt32>(inScript);
    pending.deactivate = 0;
    GetPasteboardKeyboardMenuState();
    if (!s.state) {
        // The first commit on an empty pasteboard, or on one that a reset emptied, creates the state below; only a
        // state that is there and cannot be read is a fault.
        const KyPasteboardRef pasteboard = KeyboardMenuGetPasteboard();
        const auto unread =
            pasteboard != nullptr ? CopyFlavor(pasteboard, -1, kKeyboardMenuStateFlavor, nullptr) : Ref<KyDataRef>();
        if (unread != nullptr && KyDataGetLength(unread) > 0)
            PX_REPORT("gPasteboardBuffer != NULL", "SetPasteboardKeyScript_Err", noErr);
    } else if (!s.classDefaults) {
        PX_REPORT("gClassDefaultBuffer != NULL", "SetPasteboardKeyScript_Err", noErr);
    } else {
        if (s.writePreferredScript == 0)
            s.state->prefScript = inScript;
        size_t index = 0;
        if (!s.state->records.empty() && PBFindRec(pending.script, pending.component, index))
            PBReplaceRec(pending, index);
        else
            PBAddRec(pending);
        PBCleanup();
        pending = KeyboardMenuStateRec {};
    }
    return SetKeyboardMenuStateFlavor();
}

Boolean GetPasteboardKeyScript(SInt32* outScript)
{
    GetPasteboardKeyboardMenuState();
    const auto& s = TheState();
    if (!s.classDefaults)
        return false;
    const auto record = PBGetDefaultRec(kKeyboardInputMethodClass);
    if (!record)
        return false;
    StoreIfWanted(outScript, static_cast<SInt32>(record->script));
    return true;
}

Boolean GetPasteboardDefaultInputMethodOfClass(
    ScriptCode inScript, TextServiceClass inClass, TSMComponentID* outComponent)
{
    GetPasteboardKeyboardMenuState();
    const auto& s = TheState();
    PX_REQUIRE_AS(s.state.has_value(), "gPasteboardBuffer != NULL", "GetPasteboardDefaultInputMethod_Err", false);
    PX_REQUIRE_AS(
        s.classDefaults.has_value(), "gClassDefaultBuffer != NULL", "GetPasteboardDefaultInputMethod_Err", false);
    const auto record = PBGetDefaultRec(inClass);
    if (!record || static_cast<SInt16>(record->script & kScriptCodeMask) != inScript)
        return false;
    StoreIfWanted(outComponent, static_cast<TSMComponentID>(record->component));
    return true;
}

void SetPasteboardPreferredKeyScript(SInt32 inScript)
{
    if (auto& state = TheState().state)
        state->prefScript = inScript;
}

SInt32 GetPasteboardPreferredKeyScript()
{
    GetPasteboardKeyboardMenuState();
    const auto& state = TheState().state;
    return state ? state->prefScript : -1;
}

void SetPasteboardPreviousKeyScript(SInt32 inScript)
{
    if (auto& state = TheState().state)
        state->previousScript = static_cast<SInt16>(inScript);
}

Boolean GetPasteboardPreviousKeyScript(ScriptCode* outScript)
{
    GetPasteboardKeyboardMenuState();
    const auto& state = TheState().state;
    if (!state)
        return false;
    StoreIfWanted(outScript, static_cast<ScriptCode>(state->previousScript & kScriptCodeMask));
    return true;
}

void BeginPasteboardDontWritePreferredScript()
{
    ++TheState().writePreferredScript;
}

void EndPasteboardDontWritePreferredScript()
{
    --TheState().writePreferredScript;
}

OSStatus MarkDeletePasteboardInputMethodComponent(ScriptCode inScript, TextServiceClass, TSMComponentID inComponent)
{
    auto& state = TheState().state;
    PX_REQUIRE_AS(state.has_value(), "gPasteboardBuffer != NULL", nullptr, OSStatus { noErr });
    for (KeyboardMenuStateRec& record : state->records) {
        if (static_cast<SInt16>(record.script & kScriptCodeMask) == inScript
            && record.component == static_cast<UInt32>(inComponent)) {
            record.deactivate = 1;
            break;
        }
    }
    return noErr;
}

struct PasteboardInputMethodIterator {
    SInt16 currentIndex = -1;
    UInt16 arraySize = 0;
};

Boolean CreatePasteboardInputMethodIterator(PasteboardInputMethodIteratorRef* iterP)
{
    PX_REQUIRE_AS(iterP != nullptr, "iterP != NULL", nullptr, false);
    *iterP = nullptr;
    GetPasteboardKeyboardMenuState();
    const auto& state = TheState().state;
    if (!state)
        return false;
    *iterP = new PasteboardInputMethodIterator { -1, static_cast<UInt16>(state->records.size()) };
    return true;
}

/// A record of the current local state; null past its end or without one.
static KeyboardMenuStateRec* StateRecord(SInt32 inIndex)
{
    auto& state = TheState().state;
    return state ? RecordAtPlace(state->records, inIndex) : nullptr;
}

/// A record of the current local state, while the iterator's place is still in it.
static KeyboardMenuStateRec* IteratorRecord(PasteboardInputMethodIteratorRef inIter)
{
    return inIter != nullptr ? StateRecord(inIter->currentIndex) : nullptr;
}

/// What a record of the current local state holds; a record marked for deletion reads as all zero.
static Boolean GetPasteboardInputMethodIndex(
    SInt32 inIndex, ScriptCode* outScript, TextServiceClass* outClass, TSMComponentID* outComponent)
{
    const KeyboardMenuStateRec* record = StateRecord(inIndex);
    if (record == nullptr)
        return false;
    StoreInputMethod(*record, &KeyboardMenuStateRec::deactivate,
        static_cast<ScriptCode>(record->script & kScriptCodeMask), outScript, outClass, outComponent);
    return true;
}

Boolean GetNextPasteboardInputMethod(PasteboardInputMethodIteratorRef inIter, ScriptCode* outScript,
    TextServiceClass* outClass, TSMComponentID* outComponent)
{
    if (inIter == nullptr || inIter->currentIndex + 1 >= inIter->arraySize)
        return false;
    ++inIter->currentIndex;
    return GetPasteboardInputMethodIndex(inIter->currentIndex, outScript, outClass, outComponent);
}

OSStatus MarkDeletePasteboardInputMethod(PasteboardInputMethodIteratorRef inIter)
{
    if (!MarkForDeletion(IteratorRecord(inIter), &KeyboardMenuStateRec::deactivate))
        PX_REPORT("gPasteboardBuffer->arraySize > index", "PBMarkDeleteRec_Err", noErr);
    return noErr;
}

Boolean IsMarkDeletePasteboardInputMethod(PasteboardInputMethodIteratorRef inIter)
{
    return IsMarkedForDeletion(IteratorRecord(inIter), &KeyboardMenuStateRec::deactivate);
}

void DisposePasteboardInputMethodIterator(PasteboardInputMethodIteratorRef inIter)
{
    delete inIter;
}

void GetPasteboardInputMethodErrorInfo(PasteboardInputMethodErrorInfo* outInfo)
{
    TakePasteboardErrorInfo(TheState().errorInfo, outInfo);
}

Boolean GetPasteboardCurrentGeneration(KyIndex* outGeneration)
{
    const KyPasteboardRef pasteboard = KeyboardMenuGetPasteboard();
    if (pasteboard == nullptr)
        return false;
    StoreIfWanted(outGeneration, KyPasteboardGetGenerationCount(pasteboard));
    return true;
}

void ResetKeyboardMenuState()
{
    const KyPasteboardRef pasteboard = KeyboardMenuGetPasteboard();
    if (pasteboard == nullptr)
        return;
    KyPasteboardBeginGenerationReturn begun {};
    KyPasteboardBeginGeneration(&begun, pasteboard);
    if (begun.error != noErr)
        return;
    const auto empty = MakeData(nullptr, 0);
    KyPasteboardSetData(pasteboard, begun.generation, kInputServicesPasteboardItem, kKeyboardMenuStateFlavor, empty, 0);
    KyPasteboardSetData(
        pasteboard, begun.generation, kInputServicesPasteboardItem, kKeyboardClassDefaultFlavor, empty, 0);
}

KyPasteboardRef GetScrivaIMPasteboardRef()
{
    return GetNamedPasteboard(TheState().scrivaPasteboard, kScrivaPasteboardName);
}

void ResetPasteboardScrivaInfo()
{
    if (const KyPasteboardRef pasteboard = GetScrivaIMPasteboardRef())
        PublishPasteboardData(pasteboard, kInputServicesPasteboardItem, kScrivaFlavor, MakeData(nullptr, 0), nullptr);
}

void SetPasteboardScrivaEnabled(Boolean inEnabled)
{
    const KyPasteboardRef pasteboard = GetScrivaIMPasteboardRef();
    if (pasteboard == nullptr)
        return;
    UInt8 info[kKeyboardMenuScrivaInfoSize] {};
    WritePackedField<SInt32>(info, kScrivaEnabledOffset, inEnabled ? 1 : 0);
    WritePackedField<SInt32>(info, kScrivaReservedOffset, 0);
    PublishPasteboardData(
        pasteboard, kInputServicesPasteboardItem, kScrivaFlavor, MakeData(info, sizeof(info)), nullptr);
}

Boolean GetPasteboardScrivaEnabled(Boolean* outEnabled)
{
    const KyPasteboardRef pasteboard = GetScrivaIMPasteboardRef();
    if (pasteboard == nullptr)
        return false;
    const auto data = CopyFlavor(pasteboard, -1, kScrivaFlavor, nullptr);
    if (data == nullptr || size_t(KyDataGetLength(data)) < kKeyboardMenuScrivaInfoSize)
        return false;
    const auto enabled = ReadPackedField<SInt32>(KyDataGetBytePtr(data), kScrivaEnabledOffset);
    StoreIfWanted(outEnabled, static_cast<Boolean>((enabled & 0xFF) != 0));
    return true;
}
