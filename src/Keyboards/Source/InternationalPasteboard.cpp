// The keyboard menu's build information ("OrvelKeyboardMenuBuildInfoPasteboard") and the international cache
// ("OrvelInternationalPasteboard"): each published in a generation of its own, and read by the other processes.

#include "Keyboards/Source/InternationalPasteboard.h"

#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"

#include <Platform/Memory.h>
#include <Platform/Scripts.h>
#include <Plexa/KeyboardLayouts.h>

#include <algorithm>
#include <cstring>

namespace {

// Shares two kinds of data between processes through pasteboards: the input items as a flat block
// of bytes, and the initial values of the international settings. FlattenInputItems and
// UnflattenInputItems define the byte format, a header followed by records of one fixed size, and
// must change together. Publish starts a new generation for each write, and CopyCurrent reads it
// back. What is read is checked before use, and a getter that answers false tells its caller to
// build the data itself.
constexpr UInt32 kBuildInfoItem = 'KbdM';
constexpr UInt32 kInternationalItem = 'Intl';
constexpr const char* kBuildInfoFlavor = "OrvelKeyboardMenuBuildInfoFlavor";
constexpr const char* kInternationalFlavor = "OrvelInternationalCacheFlavor";
// Names are measured in UTF-16 units here but in bytes in the records: two bytes to a unit.
constexpr size_t kMaximumNameUnits = kBuildInfoNameBytes / sizeof(UniChar);

// Where the fields lie in the header and in a record.
constexpr size_t kArraySizeAt = 0, kInputItemsCountAt = 2, kSelectableItemsCountAt = 6, kInputMethodScriptsAt = 10;
// Byte 15 belongs to no field and stays 0, because the block starts zeroed. The name comes last
// and has a fixed space, so record i begins at header size plus i times record size.
constexpr size_t kInputIdAt = 0, kInputTypeAt = 4, kInputClassAt = 8, kIsDefaultAt = 12, kIsSelectedAt = 13,
                 kIsInvisibleAt = 14, kScriptAt = 16, kNameSizeAt = 18, kNameAt = 22;
static_assert(kNameAt + kBuildInfoNameBytes == kBuildInfoRecordSize);
static_assert(kInputMethodScriptsAt + sizeof(UInt32) == kBuildInfoHeaderSize);

// Callers name T explicitly because it sets how many bytes are written. Put and Take check no
// bounds: the caller must already know that the field lies within the bytes.
template<typename T>
void Put(std::vector<UInt8>& ioBytes, size_t inAt, T inValue)
{
    std::memcpy(ioBytes.data() + inAt, &inValue, sizeof inValue);
}

template<typename T>
T Take(ByteSpan inBytes, size_t inAt)
{
    T value {};
    std::memcpy(&value, inBytes.data() + inAt, sizeof value);
    return value;
}

// Creates the pasteboard on first use and keeps it in the global that was passed in. A failed
// creation leaves the global null, so the next call tries again.
KyPasteboardRef Named(KyPasteboardRef& ioPasteboard, const char* inName)
{
    if (ioPasteboard == nullptr)
        ioPasteboard = KyPasteboardCreate(nullptr, MakeString(inName));
    return ioPasteboard;
}

/// Begins a generation and sets the data; null data sets none.
void Publish(KyPasteboardRef inPasteboard, UInt32 inItem, const char* inFlavor, KyDataRef inData)
{
    KyPasteboardBeginGenerationReturn begun {};
    KyPasteboardBeginGeneration(&begun, inPasteboard);
    if (!PX_CHECK_AS(begun.error == noErr, "err == noErr"))
        return;
    if (inData != nullptr)
        PX_CHECK_AS(
            KyPasteboardSetData(inPasteboard, begun.generation, inItem, MakeString(inFlavor), inData, 0) == noErr,
            "err == noErr");
}

// Null covers a missing pasteboard, missing data and a failed copy alike.
Ref<KyDataRef> CopyCurrent(KyPasteboardRef inPasteboard, UInt32 inItem, const char* inFlavor)
{
    if (inPasteboard == nullptr)
        return nullptr;
    KyPasteboardCopyDataReturn copied {};
    KyPasteboardCopyData(&copied, inPasteboard, -1, inItem, MakeString(inFlavor));
    // Adopted before the error is looked at, so data that arrives together with an error is still
    // released.
    const auto data = Adopted(copied.data);
    return copied.error == noErr ? data : nullptr;
}

void WriteRecord(std::vector<UInt8>& ioBytes, size_t inAt, const InputItemTempInfo& inItem)
{
    Put<UInt32>(ioBytes, inAt + kInputIdAt, static_cast<UInt32>(inItem.inputId));
    Put<UInt32>(ioBytes, inAt + kInputTypeAt, inItem.inputType);
    Put<UInt32>(ioBytes, inAt + kInputClassAt, inItem.inputClass);
    Put<UInt8>(ioBytes, inAt + kIsDefaultAt, inItem.isDefaultInput);
    Put<UInt8>(ioBytes, inAt + kIsSelectedAt, inItem.isSelectedInput);
    Put<UInt8>(ioBytes, inAt + kIsInvisibleAt, inItem.isInvisible);
    Put<SInt16>(ioBytes, inAt + kScriptAt, inItem.script);
    // A name longer than its space is cut to kMaximumNameUnits; without the limit it would run
    // into the next record.
    const auto units = static_cast<size_t>(std::min<KyIndex>(KyStringGetLength(inItem.name), kMaximumNameUnits));
    if (units > 0) {
        std::vector<UniChar> name(units);
        KyStringGetCharacters(inItem.name, { 0, static_cast<KyIndex>(units) }, name.data());
        std::memcpy(ioBytes.data() + inAt + kNameAt, name.data(), units * sizeof(UniChar));
    }
    // The size is in bytes: a name of 5 units is stored as 10.
    Put<UInt32>(ioBytes, inAt + kNameSizeAt, static_cast<UInt32>(units * sizeof(UniChar)));
}

// Rebuilds one item from a span of exactly one record. No result means that the record cannot be
// used, and UnflattenInputItems then gives up the whole list.
std::optional<InputItemTempInfo> ReadRecord(ByteSpan inRecord)
{
    const auto nameSize = Take<UInt32>(inRecord, kNameSizeAt);
    // Checked before anything is copied: the size comes from outside, and a larger one would make
    // the name copy read past the record.
    if (nameSize > kBuildInfoNameBytes)
        return std::nullopt;
    InputItemTempInfo item;
    item.inputId = static_cast<SInt32>(Take<UInt32>(inRecord, kInputIdAt));
    item.inputType = Take<UInt32>(inRecord, kInputTypeAt);
    item.inputClass = Take<UInt32>(inRecord, kInputClassAt);
    item.isDefaultInput = Take<UInt8>(inRecord, kIsDefaultAt) != 0;
    item.isSelectedInput = Take<UInt8>(inRecord, kIsSelectedAt) != 0;
    item.isInvisible = Take<UInt8>(inRecord, kIsInvisibleAt) != 0;
    item.script = Take<SInt16>(inRecord, kScriptAt);
    // An odd byte size rounds down, so 7 bytes give 3 units. With no units the item keeps no name.
    const size_t units = nameSize / sizeof(UniChar);
    if (units > 0) {
        std::vector<UniChar> name(units);
        std::memcpy(name.data(), inRecord.data() + kNameAt, units * sizeof(UniChar));
        item.name = Adopted(KyStringCreateWithCharacters(nullptr, name.data(), static_cast<KyIndex>(units)));
        // A name that memory was too short to make leaves the record unread: read without it, its input would drop
        // out of the menu and of the enabled sources.
        if (item.name == nullptr)
            return std::nullopt;
    }
    return item;
}

KyPasteboardRef gKeyboardMenuPasteboard = nullptr;
KyPasteboardRef gInternationalPasteboard = nullptr;

}

std::vector<UInt8> FlattenInputItems(const InputItems& inItems, UInt32 inInputMethodScripts)
{
    // The record count comes from the two counters, not from the vector. If the vector is shorter,
    // the remaining records stay zeroed.
    const size_t count = inItems.inputItemsCount + inItems.selectableItemsCount;
    std::vector<UInt8> bytes(kBuildInfoHeaderSize + kBuildInfoRecordSize * count);
    Put<UInt32>(bytes, kInputMethodScriptsAt, inInputMethodScripts);
    Put<UInt16>(bytes, kArraySizeAt, static_cast<UInt16>(count));
    Put<UInt32>(bytes, kInputItemsCountAt, inItems.inputItemsCount);
    Put<UInt32>(bytes, kSelectableItemsCountAt, inItems.selectableItemsCount);
    for (size_t i = 0; i < count && i < inItems.items.size(); ++i)
        WriteRecord(bytes, kBuildInfoHeaderSize + kBuildInfoRecordSize * i, inItems.items[i]);
    return bytes;
}

// Accepts the block whole or not at all: one bad record refuses the list, and
// outInputMethodScripts is written only after the last record has been read.
std::optional<InputItems> UnflattenInputItems(ByteSpan inBytes, UInt32* outInputMethodScripts)
{
    // Requires the header and one record, so an empty block, as ResetPasteboardInputItemTempInfo
    // publishes, is refused. It also keeps the subtraction below from going under zero.
    if (inBytes.size() < kBuildInfoHeaderSize + kBuildInfoRecordSize)
        return std::nullopt;
    const auto arraySize = Take<UInt16>(inBytes, kArraySizeAt);
    InputItems result;
    result.inputItemsCount = Take<UInt32>(inBytes, kInputItemsCountAt);
    result.selectableItemsCount = Take<UInt32>(inBytes, kSelectableItemsCountAt);
    // The counts come from another process: they must add up, and the records must lie in the data.
    const UInt64 total = UInt64 { result.inputItemsCount } + result.selectableItemsCount;
    // Division rounds down, so a partial record at the end does not count as one.
    if (total != arraySize || (inBytes.size() - kBuildInfoHeaderSize) / kBuildInfoRecordSize < arraySize)
        return std::nullopt;
    for (size_t i = 0; i < arraySize; ++i) {
        auto item = ReadRecord(inBytes.subspan(kBuildInfoHeaderSize + kBuildInfoRecordSize * i, kBuildInfoRecordSize));
        if (!item)
            return std::nullopt;
        result.items.push_back(std::move(*item));
    }
    StoreIfWanted(outInputMethodScripts, Take<UInt32>(inBytes, kInputMethodScriptsAt));
    return result;
}

KyPasteboardRef KeyboardMenuGetBuildInfoPasteboard()
{
    const KyPasteboardRef pasteboard = Named(gKeyboardMenuPasteboard, "OrvelKeyboardMenuBuildInfoPasteboard");
    PX_CHECK_AS(gKeyboardMenuPasteboard != nullptr, "gKeyboardMenuPasteboard != NULL");
    return pasteboard;
}

// Publishes the items for other processes, with the script set that GetPasteboardInputItemTempInfo
// hands back beside them. Without a pasteboard nothing happens, and the caller still has its own
// list.
void SetPasteboardInputItemTempInfo(const InputItems& inItems, UInt32 inInputMethodScripts)
{
    const KyPasteboardRef pasteboard = KeyboardMenuGetBuildInfoPasteboard();
    if (pasteboard == nullptr)
        return;
    const std::vector<UInt8> bytes = FlattenInputItems(inItems, inInputMethodScripts);
    Publish(pasteboard, kBuildInfoItem, kBuildInfoFlavor, MakeData(bytes.data(), bytes.size()));
}

namespace {

/// Whether every keyboard layout that the items name is one that this process has. The items are shared by every
/// process of the user, and a layout made from one display's keymap is not there for a program on another screen.
bool NamesOnlyLayoutsOfThisProcess(const InputItems& inItems)
{
    return std::ranges::all_of(inItems.items, [](const InputItemTempInfo& inItem) {
        KeyboardLayoutRef layout = nullptr;
        // Input methods and palettes pass unchecked; a layout passes when its identifier can be
        // resolved here.
        return inItem.inputClass != kKeyboardLayoutInputClass
            || (KLGetKeyboardLayoutWithIdentifier(inItem.inputId, &layout) == noErr && layout != nullptr);
    });
}

}

// Reads the shared items. On false, both outputs are left untouched and CopyInputItems builds a
// new list.
Boolean GetPasteboardInputItemTempInfo(InputItems& outItems, UInt32* outInputMethodScripts)
{
    const Ref<KyDataRef> data = CopyCurrent(KeyboardMenuGetBuildInfoPasteboard(), kBuildInfoItem, kBuildInfoFlavor);
    if (data == nullptr)
        return false;
    UInt32 scripts = 0;
    auto items = UnflattenInputItems(BytesOfData(data), &scripts);
    if (!items || !NamesOnlyLayoutsOfThisProcess(*items))
        return false;
    StoreIfWanted(outInputMethodScripts, scripts);
    outItems = std::move(*items);
    return true;
}

// Replaces the shared items with an empty block. Readers find it too short and build the list
// anew, which is how a change in the enabled inputs can reach them.
void ResetPasteboardInputItemTempInfo()
{
    if (const KyPasteboardRef pasteboard = KeyboardMenuGetBuildInfoPasteboard())
        Publish(pasteboard, kBuildInfoItem, kBuildInfoFlavor, MakeData(nullptr, 0));
}

KyPasteboardRef InternationalGetPasteboard()
{
    const KyPasteboardRef pasteboard = Named(gInternationalPasteboard, "OrvelInternationalPasteboard");
    PX_CHECK_AS(gInternationalPasteboard != nullptr, "gInternationalPasteboard != NULL");
    return pasteboard;
}

// Publishes the block that IntlGetInitValues returns. Without a block a new generation is still
// begun, but no data is set in it.
void SetPasteboardInternationalCache()
{
    const KyPasteboardRef pasteboard = InternationalGetPasteboard();
    if (pasteboard == nullptr)
        return;
    Ptr block = nullptr;
    Size size = 0;
    IntlGetInitValues(&block, &size);
    Ref<KyDataRef> data;
    if (block != nullptr) {
        data = MakeData(block, static_cast<size_t>(size));
        // The block is this function's to dispose of, and that has to wait until the data has been
        // made from it.
        DisposePtr(block);
    }
    Publish(pasteboard, kInternationalItem, kInternationalFlavor, data);
}

// True only when there was data and IntlSetInitValues accepted it. Data of length 0 counts as
// none.
Boolean GetPasteboardInternationalCache()
{
    const Ref<KyDataRef> data = CopyCurrent(InternationalGetPasteboard(), kInternationalItem, kInternationalFlavor);
    if (data == nullptr || KyDataGetLength(data) == 0)
        return false;
    return IntlSetInitValues(KyDataGetBytePtr(data), KyDataGetLength(data)) == noErr;
}
