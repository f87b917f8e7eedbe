// Reading the entries of the input-source table, as kinds, strings and descriptors, and finding them again.

#include "InputSources/InputSourceCache.h"

#include "InputSources/InputMethodDiscovery.h"

#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/KyArray.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyNumber.h>
#include <Platform/KyString.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Reads the input-source table of the open block in place and turns its entries into strings,
// identifiers and descriptor dictionaries, then finds entries again from such values. Access by
// index goes through islcGetInputSourceDataInCacheAtIndex, which checks the range, while searches
// by name or bundle ID use WalkEntries. Descriptors are built one entry at a time and gathered in
// table order, so a position in the array is also a table index. A separate pair of functions
// writes and reads a per-user dump file holding a 32-bit size followed by the data.
constexpr size_t kLayoutIDDigits = 15;

// Ties a kind's number in the block to its text in a descriptor and to the constant that callers
// receive.
struct KindName {
    SInt32 kind;
    const char* descriptorKind;
    KyStringRef sourceKind;
};

// Answers null for a number outside the table, which a caller with a kind read from the block has
// to expect.
const KindName* KindOf(SInt32 inKind)
{
    // Static, so that the returned pointer outlives the call. A new kind needs a row here as well
    // as a value in the enum.
    static const KindName sKinds[] = {
        { kInputSourceCacheKeyboardLayout, kCacheKindKeyboardLayout, kTSMInputSourceKindKeyboardLayout },
        { kInputSourceCacheKeyboardInputMethod, kCacheKindKeyboardInputMethod, kTSMInputSourceKindKeyboardInputMethod },
        { kInputSourceCacheNonKeyboardInputMethod, kCacheKindNonKeyboardInputMethod,
            kTSMInputSourceKindNonKeyboardInputMethod },
        { kInputSourceCacheInputMode, kCacheKindInputMode, kTSMInputSourceKindKeyboardInputMode },
    };
    for (const KindName& name : sKinds) {
        if (name.kind == inKind)
            return &name;
    }
    return nullptr;
}

std::string_view LayoutName(const InputSourceDataCacheHeader* inHeader, const InputSourceDataInfo& inEntry)
{
    const ByteSpan name = ResourceBlockPiece(inHeader, inEntry.nameOffset, inEntry.nameSize);
    // The stored size counts the NUL: "Plexa Standard" has size 15 and gives a view of 14
    // characters. Testing for empty first keeps size - 1 from wrapping round. The view points into
    // the block and is good only while that block stays open.
    return name.empty() ? std::string_view()
                        : std::string_view(reinterpret_cast<const char*>(name.data()), name.size() - 1);
}

std::string_view BundleID(const InputSourceDataCacheHeader* inHeader, const InputSourceDataInfo& inEntry)
{
    return StringBlockString(inHeader, inEntry.bundleIDOffset, inEntry.bundleIDSize);
}

std::string_view InputMode(const InputSourceDataCacheHeader* inHeader, const InputSourceDataInfo& inEntry)
{
    return StringBlockString(inHeader, inEntry.inputModeOffset, inEntry.inputModeSize);
}

bool IsInputMethod(SInt32 inKind)
{
    // Input modes are left out: they are entries of their own that share a method's bundle ID.
    return inKind == kInputSourceCacheKeyboardInputMethod || inKind == kInputSourceCacheNonKeyboardInputMethod;
}

/// The table with its header, and each entry; the walk stops when the callback says so.
template<typename Visit>
bool WalkEntries(Visit inVisit)
{
    // True means that the visitor stopped the walk; a missing cache, an empty table and a walk
    // that ran to its end all give false.
    const InputSourceDataCacheHeader* header = GetInputSourceCacheHeader();
    PX_REQUIRE_AS(header != nullptr, "header != NULL", nullptr, false);
    const InputSourceDataInfo* table = GetInputSourceCacheArray(nullptr);
    for (SInt32 i = 0; table != nullptr && i < header->inputSourceTableCount; ++i) {
        if (inVisit(header, table[i], i))
            return true;
    }
    return false;
}

}

SInt32 islcGetInputSourceCountInCache()
{
    const InputSourceDataCacheHeader* header = nullptr;
    // The same call that answers the table fills in the header, so the header is read only after
    // the table proved non-null.
    return GetInputSourceCacheArray(&header) != nullptr ? header->inputSourceTableCount : 0;
}

// The result points into the open block and is not the caller's to free. On failure outHeader is
// left untouched, so callers start theirs at null.
const InputSourceDataInfo* islcGetInputSourceDataInCacheAtIndex(
    SInt32 inCacheIndex, const InputSourceDataCacheHeader** outHeader)
{
    const InputSourceDataCacheHeader* header = nullptr;
    const InputSourceDataInfo* cacheArray = GetInputSourceCacheArray(&header);
    PX_REQUIRE_AS(cacheArray != nullptr, "cacheArray != NULL", nullptr, (const InputSourceDataInfo*)nullptr);
    // The index is signed, so a negative one has to be refused as well as one at or past the
    // count.
    PX_REQUIRE_AS(inCacheIndex >= 0 && inCacheIndex < header->inputSourceTableCount,
        "inCacheIndex < islcGetInputSourceCountInCache()", nullptr, (const InputSourceDataInfo*)nullptr);
    StoreIfWanted(outHeader, header);
    return &cacheArray[inCacheIndex];
}

KyStringRef islcCreateInputKindFromCacheElem(SInt32 inCacheIndex)
{
    const InputSourceDataInfo* inpSrcCacheInfo = islcGetInputSourceDataInCacheAtIndex(inCacheIndex, nullptr);
    PX_REQUIRE_AS(inpSrcCacheInfo != nullptr, "inpSrcCacheInfo != NULL", nullptr, (KyStringRef) nullptr);
    const KindName* kind = KindOf(inpSrcCacheInfo->kind);
    // The constant is retained because the caller releases what it gets; a kind without a row
    // gives null.
    return kind != nullptr ? Retained(kind->sourceKind).Leak() : nullptr;
}

KyStringRef islcCreateInputModeFromCacheElem(SInt32 inCacheIndex)
{
    const InputSourceDataCacheHeader* header = nullptr;
    const InputSourceDataInfo* entry = islcGetInputSourceDataInCacheAtIndex(inCacheIndex, &header);
    // A non-keyboard input method may also have a mode stored in the block, but it gets null here,
    // since the kind must be input mode.
    if (entry == nullptr || entry->kind != kInputSourceCacheInputMode || entry->inputModeSize == 0)
        return nullptr;
    return MakeString(InputMode(header, *entry)).Leak();
}

KyStringRef islcCreateBundleIDFromCacheElem(SInt32 inCacheIndex)
{
    const InputSourceDataCacheHeader* header = nullptr;
    const InputSourceDataInfo* entry = islcGetInputSourceDataInCacheAtIndex(inCacheIndex, &header);
    // Layout entries carry no bundle ID; their size was left at 0 when the block was built.
    if (entry == nullptr || entry->kind == kInputSourceCacheKeyboardLayout || entry->bundleIDSize == 0)
        return nullptr;
    return MakeString(BundleID(header, *entry)).Leak();
}

Boolean islcGetIdentifierFromCacheElem(SInt32 inCacheIndex, SInt32* outID)
{
    // Set first, so each failure below leaves 0. As 0 is also a real layout identifier, callers
    // must go by the result.
    StoreIfWanted(outID, 0);
    const InputSourceDataInfo* entry = islcGetInputSourceDataInCacheAtIndex(inCacheIndex, nullptr);
    if (entry == nullptr)
        return false;
    if (entry->kind == kInputSourceCacheKeyboardLayout) {
        StoreIfWanted(outID, entry->identifier);
        return true;
    }
    // An input method's identifier is its component, in the 32 bits that stand for it.
    const auto bundleID = Adopted(islcCreateBundleIDFromCacheElem(inCacheIndex));
    Component component = nullptr;
    if (bundleID == nullptr || !islcGetComponentFromBundleID(bundleID, &component))
        return false;
    StoreIfWanted(outID, static_cast<SInt32>(GetComponentID(component)));
    return true;
}

// The index is looked up in the open block, but names and strings are read through inHeader, so
// inHeader must be the open block's header. The options are ignored, and in-place and copied
// descriptors come out the same.
KyDictionaryRef CreateInputSourceCacheDescriptorAtIndex(
    SInt32 inCacheIndex, const InputSourceDataCacheHeader* inHeader, UInt32)
{
    const InputSourceDataInfo* entry = islcGetInputSourceDataInCacheAtIndex(inCacheIndex, nullptr);
    const KindName* kind = entry != nullptr ? KindOf(entry->kind) : nullptr;
    if (kind == nullptr || inHeader == nullptr)
        return nullptr;
    auto descriptor = MakeMutableDictionary();
    // A descriptor that memory was too short to fill would name another source, or none, so it is not made.
    const auto took = [&](KyStringRef inKey, KyTypeRef inValue) {
        // A value that could not be made counts as a failure, just like one that could not be
        // stored.
        return inValue != nullptr && StoreValue(descriptor, inKey, inValue) == noErr;
    };
    bool whole = took(kCacheDescriptorKindKey, MakeString(kind->descriptorKind));
    if (entry->kind == kInputSourceCacheKeyboardLayout) {
        const auto layouts = KeyboardLayoutTable(inHeader);
        // Layout entries come first in both tables, so entry 3 should name layout 3. The size test
        // goes first because it guards the array access. A mismatch is reported and the descriptor
        // is still made, from the input-source entry.
        PX_CHECK_AS(size_t(inCacheIndex) < layouts.size() && layouts[inCacheIndex].nameOffset == entry->nameOffset,
            "keyboardLayoutDataInfo->nameOffset == inpSrcDataInfo->nameOffset");
        const auto kyName = MakeString(LayoutName(inHeader, *entry));
        PX_REQUIRE_AS(kyName != nullptr, "kyName != NULL", nullptr, (KyDictionaryRef) nullptr);
        // Once one value has failed, the rest are not attempted.
        whole = whole && took(kCacheDescriptorLayoutIDKey, MakeNumber<SInt32>(entry->identifier))
            && took(kCacheDescriptorLayoutNameKey, kyName);
    } else {
        const auto bundleID = MakeString(BundleID(inHeader, *entry));
        PX_REQUIRE_AS(bundleID != nullptr, "bundleID != NULL", nullptr, (KyDictionaryRef) nullptr);
        whole = whole && took(kCacheDescriptorBundleIDKey, bundleID);
        // The mode key is added for this kind alone, which is what keeps a mode's descriptor
        // distinct from others with its bundle ID.
        if (entry->kind == kInputSourceCacheInputMode) {
            const auto inputMode = MakeString(InputMode(inHeader, *entry));
            PX_REQUIRE_AS(inputMode != nullptr, "inputMode != NULL", nullptr, (KyDictionaryRef) nullptr);
            whole = whole && took(kCacheDescriptorInputModeKey, inputMode);
        }
    }
    PX_REQUIRE_AS(
        whole, "descriptor != NULL", "CreateInputSourceCacheDescriptorAtIndex_NoMemory", (KyDictionaryRef) nullptr);
    return descriptor.Leak();
}

KyDictionaryRef islcCopyInputSourceDataInCacheAtIndex(SInt32 inCacheIndex)
{
    const InputSourceDataCacheHeader* header = nullptr;
    if (GetInputSourceCacheArray(&header) == nullptr)
        return nullptr;
    return CreateInputSourceCacheDescriptorAtIndex(inCacheIndex, header, kCacheDescriptorCopied);
}

// Stops at the first descriptor that cannot be made instead of skipping it, since skipping would
// shift the later ones away from their table indexes. The result may therefore be shorter than the
// table.
KyArrayRef ConvertInputSourceCacheArraytoKyType(const InputSourceDataCacheHeader* inHeader)
{
    if (inHeader == nullptr || inHeader->inputSourceTableCount == 0)
        return nullptr;
    Ref<KyMutableArrayRef> array;
    for (SInt32 i = 0; i < inHeader->inputSourceTableCount; ++i) {
        const auto inpSrcDict = Adopted(CreateInputSourceCacheDescriptorAtIndex(i, inHeader, kCacheDescriptorInPlace));
        if (!PX_CHECK_AS(inpSrcDict != nullptr, "inpSrcDict != NULL"))
            break;
        // Made only once there is something to put in it, so failing on the first entry gives null
        // and not an empty array.
        if (array == nullptr)
            array = Adopted(KyArrayCreateMutable(nullptr, inHeader->inputSourceTableCount, &kKyTypeArrayCallBacks));
        KyArrayAppendValue(array, inpSrcDict);
    }
    return array.Leak();
}

KyArrayRef ConvertWholeInputSourceCacheArray(const InputSourceDataCacheHeader* inHeader)
{
    if (inHeader == nullptr || inHeader->inputSourceTableCount == 0)
        return nullptr;
    auto array = Adopted(ConvertInputSourceCacheArraytoKyType(inHeader));
    // The partial result shows by its count: if entry 7 of 10 fails, the array holds entries 0 to
    // 6, and 7 != 10 gives null.
    if (array == nullptr || KyArrayGetCount(array) != inHeader->inputSourceTableCount) {
        PX_REPORT("the descriptor of every entry is made", "ConvertWholeInputSourceCacheArray_NoMemory", memFullErr);
        return nullptr;
    }
    return array.Leak();
}

namespace {

/// Shows the descriptors of the table whose kind is one of those given, or all of them for none.
void DumpCacheDescriptors(std::initializer_list<const char*> inKinds)
{
    const auto all = Adopted(ConvertInputSourceCacheArraytoKyType(GetInputSourceCacheHeader()));
    // No kinds given means no filter, not an empty result.
    if (inKinds.size() == 0) {
        KyShow(all);
        return;
    }
    auto chosen = MakeMutableArray();
    // A null array is treated as one without values, so the dump then shows an empty list.
    for (const KyTypeRef value : all != nullptr ? ValuesOfArray(all) : std::vector<KyTypeRef>()) {
        const auto kind = DictionaryValue<KyStringRef>(KyCast<KyDictionaryRef>(value), kCacheDescriptorKindKey);
        if (kind != nullptr
            && std::ranges::any_of(inKinds, [&](const char* inKind) { return ToStdString(kind) == inKind; }))
            KyArrayAppendValue(chosen, value);
    }
    KyShow(chosen);
}

}

void DebugDumpInputSourceCache()
{
    DumpCacheDescriptors({});
}

void DebugDumpKeyboardLayoutCache()
{
    DumpCacheDescriptors({ kCacheKindKeyboardLayout });
}

void DebugDumpInputMethodCache()
{
    // Both sorts of input method are shown; their modes have a dump of their own.
    DumpCacheDescriptors({ kCacheKindKeyboardInputMethod, kCacheKindNonKeyboardInputMethod });
}

void DebugDumpInputModeCache()
{
    DumpCacheDescriptors({ kCacheKindInputMode });
}

namespace {

constexpr const char* kInputSourceDumpName = "InputSourceDump";
constexpr mode_t kInputSourceDumpMode = 0600;
/// The data follows its size, a native 32-bit count.
constexpr off_t kInputSourceDumpDataOffset = sizeof(UInt32);
/// Descriptors below this one are the standard input, output and error.
constexpr int kFirstFreeDescriptor = 3;

/// Keeps the dump file off the standard descriptors, which a later write to one of them would reach.
int AboveStandardDescriptors(int inDescriptor)
{
    // A failed open passes straight through, so the caller sees the negative value.
    if (inDescriptor < 0 || inDescriptor >= kFirstFreeDescriptor)
        return inDescriptor;
    // If standard input was closed, open may return 0; the duplicate gets the lowest free number
    // from 3 up. The first descriptor is closed even when duplicating fails, so it does not leak.
    const int moved = fcntl(inDescriptor, F_DUPFD_CLOEXEC, kFirstFreeDescriptor);
    close(inDescriptor);
    return moved;
}

/// Moves every byte through the call, which may move fewer than it is asked to at a time.
template<typename Byte, typename Transfer>
bool TransferAllAt(Transfer inTransfer, int inFile, std::span<Byte> ioBytes, off_t inOffset)
{
    // If 60 of 100 bytes move, the next call asks for 40 at inOffset + 60. An empty span succeeds
    // without a call.
    for (size_t done = 0; done < ioBytes.size();) {
        const ssize_t moved = inTransfer(inFile, ioBytes.data() + done, ioBytes.size() - done, inOffset + off_t(done));
        // Zero counts as failure too; for a read it means that the file ended early, and retrying
        // would loop for ever.
        if (moved <= 0)
            return false;
        done += size_t(moved);
    }
    return true;
}

}

std::string InputSourceDumpFilePath(const char* inFolder)
{
    // The effective user id keeps the files of different users apart in the shared folder.
    return std::string(inFolder) + "/" + kInputSourceDumpName + "." + std::to_string(geteuid());
}

Boolean WriteInputSourceDumpFile(std::span<const UInt8> inData, const char* inFolder)
{
    // The length has to fit the 32-bit count at the head of the file.
    PX_REQUIRE(inData.size() <= UINT32_MAX, "WriteInputSourceDumpFile_TooLarge", false);
    const std::string path = InputSourceDumpFilePath(inFolder);
    // The result is not looked at: a missing file is fine, and one that could not be removed makes
    // the exclusive open below fail.
    unlink(path.c_str());
    // Whatever another process puts in the name's place before the file is made makes the write fail.
    const int file = AboveStandardDescriptors(
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kInputSourceDumpMode));
    PX_REQUIRE(file >= 0, "WriteInputSourceDumpFile_CantCreate", false);
    const ScopeExit closing([file] { close(file); });
    const UInt32 size = UInt32(inData.size());
    // The size goes first, so a write cut short leaves a file whose count exceeds its data, which
    // ReadInputSourceDumpFile turns down. Ten bytes of data make a 14-byte file.
    return TransferAllAt(pwrite, file, std::as_bytes(std::span(&size, 1)), 0)
        && TransferAllAt(pwrite, file, std::as_bytes(inData), kInputSourceDumpDataOffset);
}

std::optional<std::vector<UInt8>> ReadInputSourceDumpFile(const char* inFolder)
{
    const std::string path = InputSourceDumpFilePath(inFolder);
    // A symbolic link under this name makes the open fail and so reads as no file.
    const int file = AboveStandardDescriptors(open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    if (file < 0)
        return std::nullopt;
    const ScopeExit closing([file] { close(file); });
    // The folder is shared: a file that another user left there is not ours to read.
    struct stat info { };
    // Tests the opened descriptor rather than the path, so the file examined is the one that is
    // read, even if the name is replaced meanwhile.
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid())
        return std::nullopt;
    UInt32 size = 0;
    // The count is compared with the real length before any memory is taken for it: a 50-byte file
    // that claims 100 bytes fails, as 100 > 46. Bytes beyond the claimed size are ignored.
    if (!TransferAllAt(pread, file, std::as_writable_bytes(std::span(&size, 1)), 0)
        || off_t(size) > info.st_size - kInputSourceDumpDataOffset)
        return std::nullopt;
    // A size of 0 gives an empty vector, which is a valid dump and differs from none.
    std::vector<UInt8> data(size);
    if (!TransferAllAt(pread, file, std::as_writable_bytes(std::span(data)), kInputSourceDumpDataOffset))
        return std::nullopt;
    return data;
}

Boolean islcGetInputSourceCacheIndexFromData(
    KyDictionaryRef inInputSourceCacheData, SInt32* outIndex, KyArrayRef* ioIndexResolutionContext)
{
    // Index 0 is a valid entry, so the result, not the index, says whether the lookup worked.
    StoreIfWanted(outIndex, 0);
    const InputSourceDataCacheHeader* header = nullptr;
    if (GetInputSourceCacheArray(&header) == nullptr)
        return false;
    // An array the caller already holds is searched as it stands, without comparing it with the
    // open table. The index therefore fits the table only if that array was made from the same
    // block.
    const bool held = ioIndexResolutionContext != nullptr && *ioIndexResolutionContext != nullptr;
    const auto kyCacheArray =
        held ? Retained(*ioIndexResolutionContext) : Adopted(ConvertInputSourceCacheArraytoKyType(header));
    PX_REQUIRE_AS(kyCacheArray != nullptr, "kyCacheArray != NULL", nullptr, false);
    // Takes a second reference for the caller, because the local one is released on return. The
    // context is filled in even when the search then fails.
    if (ioIndexResolutionContext != nullptr && !held)
        *ioIndexResolutionContext = Retained(kyCacheArray.Get()).Leak();
    const auto values = ValuesOfArray(kyCacheArray);
    const auto equal = [&](KyTypeRef inValue) { return KyEqual(inValue, inInputSourceCacheData); };
    const auto count = std::ranges::count_if(values, equal);
    // Two equal entries fail just as none does, since the descriptor cannot tell which of them is
    // meant.
    PX_REQUIRE(count == 1, nullptr, false);
    // The position serves as the table index because the conversion appends in order and leaves no
    // gaps.
    StoreIfWanted(outIndex, std::ranges::find_if(values, equal) - values.begin());
    return true;
}

KyStringRef islcCreateInputSourceKindFromCacheDescriptor(KyDictionaryRef inCacheDescriptor)
{
    const auto kind = DictionaryValue<KyStringRef>(KyCast<KyDictionaryRef>(inCacheDescriptor), kCacheDescriptorKindKey);
    PX_REQUIRE_AS(KyCast<KyDictionaryRef>(inCacheDescriptor) != nullptr,
        "KyCast<KyDictionaryRef>(inCacheDescriptor) != NULL", nullptr, (KyStringRef) nullptr);
    // Relies on the kinds running from 1 to 4 without a gap and on KindOf having a row for each,
    // as its result is used without a null test. Text that matches none of them gives null.
    for (SInt32 cacheKind = kInputSourceCacheKeyboardLayout; kind != nullptr && cacheKind <= kInputSourceCacheInputMode;
         ++cacheKind) {
        if (ToStdString(kind) == KindOf(cacheKind)->descriptorKind)
            return Retained(KindOf(cacheKind)->sourceKind).Leak();
    }
    return nullptr;
}

KyNumberRef islcGetInputSourceIdentifierFromCacheDescriptor(KyDictionaryRef inCacheDescriptor)
{
    const auto descriptor = KyCast<KyDictionaryRef>(inCacheDescriptor);
    PX_REQUIRE_AS(descriptor != nullptr, "descriptor != NULL", nullptr, (KyNumberRef) nullptr);
    const auto kind = DictionaryValue<KyStringRef>(descriptor, kCacheDescriptorKindKey);
    // Input methods and modes have no identifier in their descriptors, so they get null;
    // islcGetIdentifierFromCacheElem finds theirs by index.
    if (kind == nullptr || ToStdString(kind) != kCacheKindKeyboardLayout)
        return nullptr;
    return DictionaryValue<KyNumberRef>(descriptor, kCacheDescriptorLayoutIDKey);
}

KyStringRef islcGetInputSourceBundleIDFromCacheDescriptor(KyDictionaryRef inCacheDescriptor)
{
    const auto descriptor = KyCast<KyDictionaryRef>(inCacheDescriptor);
    PX_REQUIRE_AS(descriptor != nullptr, "descriptor != NULL", nullptr, (KyStringRef) nullptr);
    // Layout descriptors are made without this key.
    return DictionaryValue<KyStringRef>(descriptor, kCacheDescriptorBundleIDKey);
}

KyStringRef islcGetInputSourceModeFromCacheDescriptor(KyDictionaryRef inCacheDescriptor)
{
    const auto descriptor = KyCast<KyDictionaryRef>(inCacheDescriptor);
    PX_REQUIRE_AS(descriptor != nullptr, "descriptor != NULL", nullptr, (KyStringRef) nullptr);
    // Of the descriptors made here, those of input modes alone hold this key.
    return DictionaryValue<KyStringRef>(descriptor, kCacheDescriptorInputModeKey);
}

Boolean islcDoesKeyboardLayoutNameFromIDMatchName(SInt32 inKBLayoutID, KyStringRef inLayoutName)
{
    const std::string wanted = ToStdString(inLayoutName);
    bool matches = false;
    // The walk's own result is not used: it says that the identifier was found, while `matches`
    // says whether the name agreed.
    WalkEntries([&](const InputSourceDataCacheHeader* inHeader, const InputSourceDataInfo& inEntry, SInt32) {
        if (inEntry.kind != kInputSourceCacheKeyboardLayout || inEntry.identifier != inKBLayoutID)
            return false;
        // The null test keeps a missing name from matching an entry whose name is empty.
        matches = inLayoutName != nullptr && LayoutName(inHeader, inEntry) == wanted;
        // Ends the walk even when the names differ, so the first layout with this identifier
        // decides.
        return true;
    });
    return matches;
}

Boolean islcFindKeyboardLayoutIDFromName(KyStringRef inLayoutName, SInt32* outKBLayoutID)
{
    const std::string wanted = ToStdString(inLayoutName);
    // If several layouts share the name, the first in the table wins. When none has it,
    // outKBLayoutID keeps its old value.
    return inLayoutName != nullptr
        && WalkEntries([&](const InputSourceDataCacheHeader* inHeader, const InputSourceDataInfo& inEntry, SInt32) {
               if (inEntry.kind != kInputSourceCacheKeyboardLayout || LayoutName(inHeader, inEntry) != wanted)
                   return false;
               StoreIfWanted(outKBLayoutID, inEntry.identifier);
               return true;
           });
}

Boolean islcFindInputMethodFromBundleID(KyStringRef inBundleID, KyStringRef inInputMode, SInt32* outInputMethodIndex)
{
    if (inBundleID == nullptr)
        return false;
    const std::string bundleID = ToStdString(inBundleID);
    const std::string mode = ToStdString(inInputMode);
    // The walk has two stages: first the method with this bundle ID, then, if a mode was asked
    // for, that mode among the later entries. It depends on a method coming before its modes in
    // the table.
    bool foundMethod = false;
    return WalkEntries(
        [&](const InputSourceDataCacheHeader* inHeader, const InputSourceDataInfo& inEntry, SInt32 inIndex) {
            if (!foundMethod) {
                if (!IsInputMethod(inEntry.kind) || BundleID(inHeader, inEntry) != bundleID)
                    return false;
                foundMethod = true;
                // The index is the method's even when a mode is wanted: with the method at 5 and
                // its mode at 9, the answer is 5. It is stored before the mode is found, so it may
                // be set although the result is false.
                StoreIfWanted(outInputMethodIndex, inIndex);
                // Without a mode to look for, the method is the whole answer and the walk ends
                // here.
                return inInputMode == nullptr;
            }
            return inEntry.kind == kInputSourceCacheInputMode && BundleID(inHeader, inEntry) == bundleID
                && InputMode(inHeader, inEntry) == mode;
        });
}

KyStringRef KBLayoutIDStringCreate(SInt32 inLayoutID)
{
    // Identifiers may be negative and keep their sign: -28673 becomes "-28673".
    return MakeString(std::to_string(inLayoutID)).Leak();
}

SInt32 KBLayoutIDStringGetIntValue(KyStringRef inString)
{
    // Fifteen characters are ample, as the longest 32-bit value, -2147483648, takes 11.
    const std::string text = ToStdString(inString).substr(0, kLayoutIDDigits);
    // Reading stops at the first character that does not fit, so "16383abc" gives 16383. Text
    // without a leading number gives 0, which looks the same as a stored "0".
    return static_cast<SInt32>(std::strtol(text.c_str(), nullptr, 10));
}
