// The shared pasteboard layer and the three text-service collections: the installed text services with the
// numbers that every process gives them, the enabled input methods and the enabled key scripts.

#include "InputServices/InputServicesPasteboard.h"

#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyData.h>
#include <Platform/KyString.h>
#include <Platform/Memory.h>
#include <Platform/Scripts.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <utility>

namespace {

// Builds, publishes and reads back collections of text services, one working buffer and one named
// pasteboard per selector. Additions gather in the buffer until the collection is set, which
// flattens it to packed bytes, publishes them and empties the buffer. Readers parse those bytes
// back into the same buffer, and an iterator then takes the elements away as its own snapshot. A
// process-wide table pairs text-service numbers with component ids, and the two conversions at the
// end fill it by matching component names against the installed collection. When the installed
// collection has no pasteboard to go to, the process keeps the bytes and reads them instead.
constexpr size_t kSelectorCount = 3;
constexpr UInt16 kCollectionGrowth = 4;
// 6 + 4 * 266 = 1070: a header with room for four elements. ParseCollection uses it as the step in
// which capacity is worked out from a payload's length.
constexpr size_t kCollectionBlockSize =
    kTextServiceCollectionHeaderSize + kCollectionGrowth * kTextServiceCollectionElemSize;
static_assert(kCollectionBlockSize == 1070);

// The header.
constexpr size_t kValidCountOffset = 0;
// Flattening writes the number of elements here. Parsing doesn't read it back, but counts the
// whole records in the data instead.
constexpr size_t kElemIndexOffset = 2;
constexpr size_t kElemMaxOffset = 4;
static_assert(kElemMaxOffset + sizeof(UInt16) == kTextServiceCollectionHeaderSize);
// An element.
constexpr size_t kElemComponentOffset = 0;
constexpr size_t kElemClassOffset = 4;
constexpr size_t kElemScriptOffset = 8;
constexpr size_t kElemNameOffset = 10;
// 10 + 256 = 266, so the name field ends exactly where the next element begins.
static_assert(kElemNameOffset + kStr255Size == kTextServiceCollectionElemSize);

// Indexed by selector, so the order must follow PasteboardCollectionSelector; the same holds for
// the flavours below.
constexpr const char* kPasteboardNames[kSelectorCount] = { "OrvelInputServicesIMPasteboard",
    "OrvelInputServicesEnabledIMPasteboard", "OrvelInputServicesEnabledKSPasteboard" };
// The first two selectors share a flavour name; what keeps their data apart is the pasteboard, not
// the flavour.
constexpr const char* kFlavorNames[kSelectorCount] = { "OrvelInputServicesTextServiceFlavor",
    "OrvelInputServicesTextServiceFlavor", "OrvelInputServicesEnabledKeyScriptFlavor" };

/// A working buffer: the header's counts and the elements present.
struct TSCollection {
    // Raised with each addition, or taken as published. An iterator whose count is zero yields
    // nothing, even when elements are present.
    UInt16 validCount = 0;
    UInt16 elemMax = kCollectionGrowth;
    std::vector<TextServiceCollectionElem> elems;
};

// The state shared by the functions below; the arrays are indexed by selector, so a selector must
// pass IsSelector before it is used as an index.
struct LayerState {
    std::array<KyPasteboardRef, kSelectorCount> pasteboards {};
    // Empty until something is added, filled or checked, and emptied again by publishing,
    // resetting, discarding or creating an iterator.
    std::array<std::optional<TSCollection>, kSelectorCount> buffers;
    // Set only when the installed collection is published while its pasteboard cannot be had.
    // While it is set, iterators and the number lookups read it in preference to the pasteboard.
    Ref<KyDataRef> retainedInstalledData;
    bool unavailable = false;
    /// Pairs of a text service's number and the process's component, as its 32-bit id; never shrinks.
    std::vector<std::pair<TSMComponentID, UInt32>> idRecords;
};

LayerState& State()
{
    // Made without allocating, so that no first use fails for lack of memory.
    static Immortal<LayerState> sState;
    return *sState;
}

// The selector is unsigned, so one comparison covers the whole range: 0 to 2 pass, and a negative
// value converted to UInt32 is far too large.
bool IsSelector(UInt32 inSel)
{
    return inSel < kSelectorCount;
}

Ref<KyStringRef> Flavor(UInt32 inSel)
{
    return MakeString(kFlavorNames[inSel]);
}

/// The collection in published bytes: at least the header; the elements that whole records hold.
std::optional<TSCollection> ParseCollection(ByteSpan inBytes)
{
    if (inBytes.size() < kTextServiceCollectionHeaderSize)
        return std::nullopt;
    // Capacity is derived from the length, rounded up to the next block: five elements take 6 + 5
    // * 266 = 1336 bytes, which gives 2140 allocated and (2140 - 6) / 266 = 8 places. A length
    // that is already a whole number of blocks still gains one, so 1070 bytes also give 8. The
    // result is thus never below the number of elements parsed.
    const size_t allocated = inBytes.size() / kCollectionBlockSize * kCollectionBlockSize + kCollectionBlockSize;
    TSCollection collection;
    collection.validCount = ReadPackedField<UInt16>(inBytes.data(), kValidCountOffset);
    collection.elemMax =
        static_cast<UInt16>((allocated - kTextServiceCollectionHeaderSize) / kTextServiceCollectionElemSize);
    // Rounds down, so a truncated last record is dropped: 1000 bytes give 994 / 266 = 3 elements.
    // Every read in the loop below therefore stays inside the data.
    const size_t count = (inBytes.size() - kTextServiceCollectionHeaderSize) / kTextServiceCollectionElemSize;
    try {
        // The one allocation that depends on the published length; with the room reserved, the
        // appends below don't reallocate.
        collection.elems.reserve(count);
    } catch (const std::bad_alloc&) {
        PX_REPORT("gPBKBTSCollectionHeader[ sel ] != NULL", nullptr, memFullErr);
        return std::nullopt;
    }
    for (size_t i = 0; i < count; ++i) {
        const UInt8* elem = inBytes.data() + kTextServiceCollectionHeaderSize + i * kTextServiceCollectionElemSize;
        TextServiceCollectionElem parsed;
        parsed.component = ReadPackedField<UInt32>(elem, kElemComponentOffset);
        parsed.tsClass = ReadPackedField<UInt32>(elem, kElemClassOffset);
        parsed.script = ReadPackedField<SInt16>(elem, kElemScriptOffset);
        // Copies the whole field and not just the name's length, so any length byte up to 255
        // describes bytes that are inside the array.
        std::memcpy(parsed.componentName.data(), elem + kElemNameOffset, kStr255Size);
        collection.elems.push_back(parsed);
    }
    return collection;
}

Ref<KyDataRef> CopyCollectionData(UInt32 inSel)
{
    const KyPasteboardRef pasteboard = GetIMPasteboardRef(inSel);
    if (pasteboard == nullptr)
        return nullptr;
    KyPasteboardCopyDataReturn copied {};
    KyPasteboardCopyData(&copied, pasteboard, -1, kInputServicesPasteboardItem, Flavor(inSel));
    // Takes over the returned data before the error is looked at, so that it is released on the
    // failing path too.
    auto data = Adopted(copied.data);
    if (copied.error != noErr)
        return nullptr;
    return data;
}

// Stores 0 first, so a caller that ignores the result sees 0 for a number that is not recorded.
bool IDRecContainsID(TSMComponentID inTSMID, UInt32* outComponent)
{
    StoreIfWanted(outComponent, 0u);
    const auto& records = State().idRecords;
    const auto found = std::ranges::find(records, inTSMID, &std::pair<TSMComponentID, UInt32>::first);
    if (found == records.end())
        return false;
    StoreIfWanted(outComponent, found->second);
    return true;
}

bool IDRecContainsComponent(UInt32 inComponentID, TSMComponentID* outTSMID)
{
    StoreIfWanted(outTSMID, 0);
    const auto& records = State().idRecords;
    const auto found = std::ranges::find(records, inComponentID, &std::pair<TSMComponentID, UInt32>::second);
    if (found == records.end())
        return false;
    StoreIfWanted(outTSMID, found->first);
    return true;
}

/// Records a pair; memFullErr, with nothing recorded, where memory is too short for it.
OSStatus AppendIDRec(TSMComponentID inTSMID, UInt32 inComponentID)
{
    // A number that is already recorded keeps its first component. With the next check, which
    // refuses a component already in the table, each number and each component appears at most
    // once, so lookups in either direction have one answer.
    if (IDRecContainsID(inTSMID, nullptr))
        return noErr;
    PX_REQUIRE_AS(!IDRecContainsComponent(inComponentID, nullptr), "! IDRecContainsComponent( inComponentID, NULL )",
        "AppendIDRec_Exit", OSStatus { noErr });
    auto& records = State().idRecords;
    // The first pair makes the table; a later one may have to grow it.
    const bool makesTheTable = records.empty();
    try {
        // When growing fails, emplace_back leaves the vector as it was, so the pairs recorded
        // earlier stay usable.
        records.emplace_back(inTSMID, inComponentID);
    } catch (const std::bad_alloc&) {
        if (makesTheTable)
            PX_REPORT("idRecArray != NULL", "AppendIDRec_Err_4", memFullErr);
        else
            PX_REPORT("pairArray != NULL", "AppendIDRec_Err_3", memFullErr);
        return memFullErr;
    }
    return noErr;
}

/// A component's name, or nothing when it cannot be read or is empty; a handle that cannot be made is reported
/// with the label of the conversion that asked.
std::optional<PasteboardName> ComponentName(Component inComponent, const char* inFailureLabel)
{
    const Handle name = NewHandle(0);
    PX_REQUIRE_AS(name != nullptr, "name != NULL", inFailureLabel, std::optional<PasteboardName> {});
    ComponentDescription description {};
    std::optional<PasteboardName> result;
    // The handle receives a length-prefixed string. Its size is tested before its first byte is
    // read, and a first byte of 0 means an empty name.
    if (GetComponentInfo(inComponent, &description, name, nullptr, nullptr) == noErr && GetHandleSize(name) > 0
        && **name != 0)
        result = MakePasteboardName(reinterpret_cast<ConstStringPtr>(*name));
    // The name has been copied into the result by now, so nothing points into the handle once it
    // is gone.
    DisposeHandle(name);
    return result;
}

bool NamesEqual(const PasteboardName& inA, const PasteboardName& inB)
{
    // Both flags are true, so case and diacritical marks count: names that differ only in capitals
    // are different text services.
    return EqualString(inA.data(), inB.data(), true, true);
}

ComponentDescription TextServiceSearchKey()
{
    // Zero subtype and manufacturer match any component of the type; the flag is given in the mask
    // as well, so only components that have it set are found.
    return { 'tsvc', 0, 0, 0x8000, 0x8000 };
}

/// The installed collection as this process sees it: its retained copy when the pasteboard is unavailable.
std::optional<TSCollection> ReadInstalledCollection()
{
    auto& state = State();
    if (state.retainedInstalledData != nullptr)
        return ParseCollection(BytesOfData(state.retainedInstalledData));
    const auto data = CopyCollectionData(kPBInstalledTextServiceComponent);
    // Zero-length data is what a reset publishes, and is taken as no collection.
    if (data == nullptr || KyDataGetLength(data) == 0)
        return std::nullopt;
    return ParseCollection(BytesOfData(data));
}

}

PasteboardName MakePasteboardName(ConstStringPtr inName)
{
    PasteboardName name {};
    // The length byte is at most 255, so at most 256 bytes are copied, which just fits. A
    // three-letter name copies 4 bytes, and the rest stays zero.
    if (inName != nullptr)
        std::memcpy(name.data(), inName, size_t { inName[0] } + 1);
    return name;
}

// Writes only the length byte and the characters it counts; the caller's buffer must hold that
// many, up to 256 bytes.
void CopyPasteboardName(const PasteboardName& inName, StringPtr outName)
{
    if (outName != nullptr)
        std::memcpy(outName, inName.data(), size_t { inName[0] } + 1);
}

SInt32 PublishPasteboardData(
    KyPasteboardRef inPasteboard, UInt32 inItem, KyStringRef inFlavor, KyDataRef inData, KyIndex* outGeneration)
{
    KyPasteboardBeginGenerationReturn begun {};
    KyPasteboardBeginGeneration(&begun, inPasteboard);
    if (begun.error != noErr)
        return begun.error;
    // Stored as soon as the generation has begun, so the caller has it even when setting the data
    // fails. When beginning fails, the caller's variable is left untouched.
    StoreIfWanted(outGeneration, begun.generation);
    return KyPasteboardSetData(inPasteboard, begun.generation, inItem, inFlavor, inData, 0);
}

void TakePasteboardErrorInfo(PasteboardInputMethodErrorInfo& ioInfo, PasteboardInputMethodErrorInfo* outInfo)
{
    // The copy must come before the clearing, or the caller would get noErr. The generation stays
    // as it was in the kept record.
    StoreIfWanted(outInfo, ioInfo);
    ioInfo.error = noErr;
}

KyPasteboardRef GetNamedPasteboard(KyPasteboardRef& ioCached, KyStringRef inName)
{
    if (ioCached == nullptr)
        ioCached = KyPasteboardCreate(nullptr, inName);
    return ioCached;
}

std::vector<UInt8> FlattenTextServiceCollection(
    UInt16 inValidCount, UInt16 inElemMax, const std::vector<TextServiceCollectionElem>& inElems)
{
    // Sized by the elements present and not by the capacity, so an empty collection is 6 bytes
    // long.
    std::vector<UInt8> bytes(kTextServiceCollectionHeaderSize + inElems.size() * kTextServiceCollectionElemSize);
    WritePackedField<UInt16>(bytes.data(), kValidCountOffset, inValidCount);
    WritePackedField<UInt16>(bytes.data(), kElemIndexOffset, static_cast<UInt16>(inElems.size()));
    WritePackedField<UInt16>(bytes.data(), kElemMaxOffset, inElemMax);
    for (size_t i = 0; i < inElems.size(); ++i) {
        UInt8* elem = bytes.data() + kTextServiceCollectionHeaderSize + i * kTextServiceCollectionElemSize;
        WritePackedField<UInt32>(elem, kElemComponentOffset, inElems[i].component);
        WritePackedField<UInt32>(elem, kElemClassOffset, inElems[i].tsClass);
        WritePackedField<SInt16>(elem, kElemScriptOffset, inElems[i].script);
        std::memcpy(elem + kElemNameOffset, inElems[i].componentName.data(), kStr255Size);
    }
    return bytes;
}

KyPasteboardRef GetIMPasteboardRef(UInt32 inSel)
{
    PX_REQUIRE_AS(IsSelector(inSel), "gKeyboardMenuPasteboard[ sel ] != NULL", nullptr, (KyPasteboardRef) nullptr);
    return GetNamedPasteboard(State().pasteboards[inSel], MakeString(kPasteboardNames[inSel]));
}

// Makes an empty buffer only where there is none; additions that are waiting to be published are
// kept.
void CheckPasteboardTextServiceCollection(UInt32 inSel)
{
    if (IsSelector(inSel) && !State().buffers[inSel])
        State().buffers[inSel] = TSCollection {};
}

// Appends to whatever the buffer holds, including a collection just read from the pasteboard.
// Nothing is visible to other processes until SetPasteboardTextServiceCollection runs.
void AddPasteboardTextServiceComponentInfo(UInt32 inSel, Component inComponent, TSMComponentID inTSMID,
    TextServiceClass inClass, ScriptCode inScript, ConstStringPtr inComponentName)
{
    PX_REQUIRE(IsSelector(inSel), "AddPasteboardTextServiceComponentInfo_Err");
    CheckPasteboardTextServiceCollection(inSel);
    TSCollection& collection = *State().buffers[inSel];
    // Capacity grows by four when full: the fifth element raises it from 4 to 8. It is only a
    // number for the header, as the vector manages its own memory.
    if (collection.elems.size() >= collection.elemMax)
        collection.elemMax = static_cast<UInt16>(collection.elemMax + kCollectionGrowth);
    collection.elems.push_back(
        { static_cast<UInt32>(inTSMID), inClass, inScript, MakePasteboardName(inComponentName) });
    ++collection.validCount;
    // Only the installed collection assigns numbers to components, so the other selectors leave
    // the table alone and ignore the component passed in.
    if (inSel == kPBInstalledTextServiceComponent)
        AppendIDRec(inTSMID, GetComponentID(inComponent));
}

void SetPasteboardTextServiceCollection(UInt32 inSel)
{
    PX_REQUIRE(IsSelector(inSel), "SetPasteboardTextServiceCollection_Err");
    auto& state = State();
    const KyPasteboardRef pasteboard = GetIMPasteboardRef(inSel);
    // Ensures a buffer to dereference; with no additions made, a header with a count of zero is
    // published.
    CheckPasteboardTextServiceCollection(inSel);
    const TSCollection& collection = *state.buffers[inSel];
    const auto bytes = FlattenTextServiceCollection(collection.validCount, collection.elemMax, collection.elems);
    const auto data = MakeData(bytes.data(), bytes.size());
    if (pasteboard != nullptr) {
        // A publishing error is reported but not returned, and the buffer is emptied all the same,
        // so a caller that wants another attempt has to add the elements again.
        PX_VERIFY(PublishPasteboardData(pasteboard, kInputServicesPasteboardItem, Flavor(inSel), data, nullptr),
            "SetPasteboardTextServiceCollection_Err");
    } else if (inSel == kPBInstalledTextServiceComponent) {
        state.retainedInstalledData = data;
        state.unavailable = true;
    }
    state.buffers[inSel].reset();
}

void ResetPasteboardTextServiceCollection(UInt32 inSel)
{
    PX_REQUIRE_AS(inSel != kPBInstalledTextServiceComponent && IsSelector(inSel),
        "sel != kPBInstalledTextServiceComponent", "ResetPasteboardTextServiceCollection_Err");
    if (const KyPasteboardRef pasteboard = GetIMPasteboardRef(inSel)) {
        // No bytes at all, unlike the 6-byte header of an empty collection: ParseCollection
        // refuses it, so readers are told there is no collection.
        const auto empty = MakeData(nullptr, 0);
        PX_VERIFY(PublishPasteboardData(pasteboard, kInputServicesPasteboardItem, Flavor(inSel), empty, nullptr),
            "ResetPasteboardTextServiceCollection_Err");
    }
    State().buffers[inSel].reset();
}

void DiscardPasteboardTextServiceCollection(UInt32 inSel)
{
    if (IsSelector(inSel))
        State().buffers[inSel].reset();
}

Boolean FillTextServiceCollectionFromData(KyDataRef inData, UInt32 inSel)
{
    if (inData == nullptr || !IsSelector(inSel))
        return false;
    // Parsed aside first, so data that cannot be read leaves the existing buffer as it was.
    auto collection = ParseCollection(BytesOfData(inData));
    if (!collection)
        return false;
    State().buffers[inSel] = std::move(collection);
    return true;
}

Boolean GetPasteboardTextServiceCollection(UInt32 inSel)
{
    if (!IsSelector(inSel))
        return false;
    const auto data = CopyCollectionData(inSel);
    return data != nullptr && FillTextServiceCollectionFromData(data, inSel);
}

struct PasteboardTextServiceCollectionIterator {
    // Wider than a peer's 16-bit count, so that the place after the last element is still past it.
    SInt32 currentIndex = -1;
    UInt16 validCount = 0;
    std::vector<TextServiceCollectionElem> elems;
};

// The caller owns the iterator and must hand it to DisposePasteboardTextServiceCollectionIterator.
// Reading goes through the selector's working buffer, so on success any additions not yet
// published are lost; on failure the iterator is null and the buffer keeps its content.
Boolean CreatePasteboardTextServiceCollectionIterator(UInt32 inSel, PasteboardTextServiceCollectionIteratorRef* iterP)
{
    PX_REQUIRE_AS(iterP != nullptr, "iterP != NULL", "CreatePasteboardTextServiceCollectionIterator_Err", false);
    *iterP = nullptr;
    auto& state = State();
    const bool filled = inSel == kPBInstalledTextServiceComponent && state.retainedInstalledData != nullptr
        ? FillTextServiceCollectionFromData(state.retainedInstalledData, inSel)
        : GetPasteboardTextServiceCollection(inSel);
    if (!filled)
        return false;
    auto iterator = std::make_unique<PasteboardTextServiceCollectionIterator>();
    iterator->validCount = state.buffers[inSel]->validCount;
    // Moved out and not copied, which is why the buffer is dropped next: it would otherwise keep a
    // count without its elements.
    iterator->elems = std::move(state.buffers[inSel]->elems);
    state.buffers[inSel].reset();
    *iterP = iterator.release();
    return true;
}

void ResetPasteboardTextServiceCollectionIterator(PasteboardTextServiceCollectionIteratorRef inIter)
{
    PX_REQUIRE_AS(inIter != nullptr, "iter != NULL", "ResetPasteboardTextServiceCollectionIterator_Err");
    inIter->currentIndex = -1;
}

Boolean GetNextPasteboardTextServiceCollection(PasteboardTextServiceCollectionIteratorRef inIter, UInt32* outComponent,
    TextServiceClass* outClass, ScriptCode* outScript, StringPtr outComponentName)
{
    if (inIter == nullptr || inIter->validCount == 0)
        return false;
    // Tests the next place before moving to it. With two elements, place 1 gives 2 >= 2 and the
    // walk ends; the index stays put, so further calls also return false, with the outputs
    // untouched, until a reset.
    if (size_t(inIter->currentIndex + 1) >= inIter->elems.size())
        return false;
    const TextServiceCollectionElem& elem = inIter->elems[size_t(++inIter->currentIndex)];
    StoreIfWanted(outComponent, elem.component);
    StoreIfWanted(outClass, elem.tsClass);
    StoreIfWanted(outScript, elem.script);
    CopyPasteboardName(elem.componentName, outComponentName);
    return true;
}

void DisposePasteboardTextServiceCollectionIterator(PasteboardTextServiceCollectionIteratorRef inIter)
{
    PX_REQUIRE_AS(inIter != nullptr, "iter != NULL", "DisposePasteboardTextServiceCollectionIterator_Err");
    delete inIter;
}

void SetPasteboardUnavailable(Boolean inAvail)
{
    State().unavailable = inAvail;
}

Boolean IsPasteboardUnavailable()
{
    return State().unavailable;
}

// Looks in the table first and walks the process's components only for a number not yet recorded.
// Returns null for a number of 0 or less, without an installed collection, or when no component
// bears the name installed under that number.
Component ConvertToComponentID(TSMComponentID inTSMID)
{
    if (inTSMID <= 0)
        return nullptr;
    UInt32 known = 0;
    if (IDRecContainsID(inTSMID, &known))
        return GetComponentFromID(known);
    const auto installed = ReadInstalledCollection();
    if (!installed)
        return nullptr;
    // One walk resolves every installed text service of the process. The component asked for is the answer even
    // where memory was too short to record it.
    Component unrecorded = nullptr;
    const ComponentDescription key = TextServiceSearchKey();
    for (Component component = FindNextComponent(nullptr, &key); component != nullptr;
         component = FindNextComponent(component, &key)) {
        // A component whose name cannot be had is passed over, so it doesn't stop the others from
        // being resolved.
        const auto name = ComponentName(component, "GetComponentIDFromTSMID_Exit");
        if (!name)
            continue;
        const auto match = std::ranges::find_if(installed->elems,
            [&](const TextServiceCollectionElem& inElem) { return NamesEqual(inElem.componentName, *name); });
        if (match == installed->elems.end())
            continue;
        const auto tsmID = static_cast<TSMComponentID>(match->component);
        // Where two components share an installed name, the first one found is recorded; the
        // second finds the number taken and changes nothing.
        if (AppendIDRec(tsmID, GetComponentID(component)) == memFullErr && tsmID == inTSMID && unrecorded == nullptr)
            unrecorded = component;
    }
    return IDRecContainsID(inTSMID, &known) ? GetComponentFromID(known) : unrecorded;
}

// Returns 0, which ConvertToComponentID refuses as a number, when the component has no id or no
// readable name, or when its name is not in the installed collection.
TSMComponentID ConvertToTSMID(Component inComponentID)
{
    const UInt32 componentID = GetComponentID(inComponentID);
    if (componentID == 0)
        return 0;
    TSMComponentID known = 0;
    if (IDRecContainsComponent(componentID, &known))
        return known;
    const auto installed = ReadInstalledCollection();
    const auto name = ComponentName(inComponentID, "GetTSMIDFromComponentID_Exit");
    if (!installed || !name)
        return 0;
    const auto match = std::ranges::find_if(installed->elems,
        [&](const TextServiceCollectionElem& inElem) { return NamesEqual(inElem.componentName, *name); });
    if (match == installed->elems.end())
        return 0;
    const auto tsmID = static_cast<TSMComponentID>(match - installed->elems.begin() + 1);
    // The result is not needed: if memory is too short to record the pair, the number is still
    // returned and the next call searches again.
    AppendIDRec(tsmID, componentID);
    return tsmID;
}
