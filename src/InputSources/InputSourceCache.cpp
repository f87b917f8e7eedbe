// Opening the input-source cache, checking its block, dropping it when it is rebuilt, and assembling a new block at
// the end of a build.

#include "InputSources/InputSourceCache.h"

#include "InputSources/InputMethodDiscovery.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include "InputServices/KeyboardMenuServices.h"
#include "Keyboards/Source/KeyboardLayoutAccess.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/KyArray.h>
#include <Platform/KyDictionary.h>
#include <Platform/KyString.h>
#include <Platform/TextEncodings.h>
#include <Platform/UnicodeKeyTranslation.h>
#include <Plexa/Private/ListenersPrivate.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

// An open that is not a rebuild starts from this value, and the first attempt adds the retry bit
// to it: 1 + 4 = 5. A rebuild resets the options to 0 first, so the same attempt passes 4.
constexpr UInt32 kOpenOptionsStart = 1;
constexpr UInt32 kOpenOptionsRetryBit = 4;
constexpr size_t kAlignment = 4;

struct InterrogatorContext {
    InputSourceCacheRebuildCallback rebuildCallback;
};

/// The opened data; a block once opened is never closed, so that pointers into it stay good.
const IntlFCCachedData* sInputSourceCacheData = nullptr;
/// Every block opened, held for the life of the process (never destroyed, even at exit): records made from a
/// replaced block still read it.
auto* const sOpenedBlocks = new std::vector<const IntlFCCachedData*>;
const InputSourceDataInfo* sInputSourceCacheArray = nullptr;
// Goes up by one in InputSourceCacheInvalidate_Internal. Code saves the level, does work that may
// rebuild the block, and compares: a different level means that a rebuild was reported in between.
UInt32 sCacheRebuildLevel = 0;
InvalidateInputSourceArrayProc sInvalidateInputSourceArrayCallback = nullptr;
Ref<KyArrayRef> sNewComponentArray;

// Indexed by bit number of the rebuild mask: bit 0 has no callback, bit 1 (mask value 2) drops the
// source array.
constexpr void (*sCacheRebuildCallbacks[])() = { nullptr, InvalidateInputSourceCacheArray };

struct Attempt {
    // False skips the open and treats the component as not found, which leads straight to
    // recreating it.
    bool opens;
    UInt32 options;   ///< 0: added to the options so far.
    bool mayRecreate; ///< Only with an open of the first kind when that is the caller's.
};

// Tried in order until a block is accepted or a status rules out another try. A rebuild starts at
// the first row, recreating the component and then opening with options 4, 1 and 4. Other callers
// start at the second row and open with 5, 1 and 4.
constexpr Attempt kAttempts[] = {
    { false, 0, true },
    { true, 0, false },
    { true, 1, false },
    { true, 4, false },
};
// An index into kAttempts, the row with options 1; it must follow any change in the order of the
// rows. The row after it is what opens a component recreated here.
constexpr size_t kRecreateOnOpenAttempt = 2;

constexpr SInt16 kSearchDomains[] = { kSystemDomain, kLocalDomain, kNetworkDomain, kUserDomain };

// Success counts as retryable because an accepted block has already left the loop: noErr here
// means that the component was just deleted or created, or that the open gave no data.
bool IsRetryable(OSStatus inStatus)
{
    return inStatus == noErr || inStatus == kIntlFCRetryErr || inStatus == kIntlFCComponentNotFound;
}

// Goes beyond the header: the check also walks both tables and the pieces their entries point to.
bool HasUsableHeader(const IntlFCCachedData* inData)
{
    if (inData == nullptr || inData->data == nullptr)
        return false;
    return IsValidInputSourceCache(ByteSpan(static_cast<const UInt8*>(inData->data), inData->size));
}

// The text is copied without a length check, so it must fit the criterion's array. The size is in
// bytes and leaves out the terminator: "bundle" gives 6.
IntlFCBundleType BundleCriterion(std::string_view inText)
{
    IntlFCBundleType criterion { kTextEncodingUTF8, static_cast<UInt32>(inText.size()), {} };
    std::memcpy(criterion.text, inText.data(), inText.size());
    return criterion;
}

IntlFCFileExtension ExtensionCriterion(std::string_view inText)
{
    IntlFCFileExtension criterion { static_cast<UInt32>(inText.size()), {} };
    std::memcpy(criterion.text, inText.data(), inText.size());
    return criterion;
}

/// Describes the component: the Keyboard Layouts folders of the four domains, and bundles, XML and resource files.
OSStatus CreateCacheComponent()
{
    IntlFCComponentObject object = nullptr;
    OSStatus status = IntlFCCreateNewComponentObject(kInputSourceCacheComponent, &object);
    for (const SInt16 domain : kSearchDomains) {
        const IntlFCFolderManagerAccessMethod folder { domain, kKeyboardLayoutsFolderType };
        if (status == noErr)
            status = IntlFCAddSearchDirectory(kIntlFCFolderManagerAccess, &folder, object);
    }
    const IntlFCBundleType bundles = BundleCriterion("bundle");
    const IntlFCFileExtension xml = ExtensionCriterion("keylayout");
    const IntlFCFileExtension resources = ExtensionCriterion("rsrc");
    if (status == noErr)
        status = IntlFCAddSearchCriteria(kIntlFCBundleTypeCriteria, &bundles, object);
    for (const IntlFCFileExtension* extension : { &xml, &resources }) {
        if (status == noErr)
            status = IntlFCAddSearchCriteria(kIntlFCFileExtensionCriteria, extension, object);
    }
    if (status == noErr)
        status = IntlFCWriteComponentObject(object);
    // Reached on failure too: each step above is skipped once the status is an error, so the
    // object is disposed of on either path.
    IntlFCDisposeComponentObject(&object);
    PX_CHECK_AS(status == noErr, "fcStatus == 0 ");
    return status;
}

// Offsets count from inBlockStart. The sum is made in 64 bits, so it cannot wrap: offset
// 0xFFFFFFF0 with size 0x20 gives 4294967312 plus the start, not 16. With a start of 4096 and an
// end of 8192, offset 4000 and size 96 just fit, and size 97 does not. An empty piece must have
// offset 0.
bool PieceFits(UInt64 inBlockStart, UInt64 inBlockEnd, UInt32 inOffset, UInt32 inSize)
{
    if (inSize == 0)
        return inOffset == 0;
    return inBlockStart + inOffset + inSize <= inBlockEnd;
}

// Sizes include the terminator, so "abc" has size 4 and its fourth byte must be zero. The fit is
// tested first, which keeps the index of that last byte inside the block.
bool StringFits(ByteSpan inBlock, UInt64 inStart, UInt64 inEnd, UInt32 inOffset, UInt32 inSize)
{
    return PieceFits(inStart, inEnd, inOffset, inSize)
        && (inSize == 0 || inBlock[inStart + inOffset + inSize - 1] == 0);
}

bool IsValidLayoutEntry(ByteSpan inBlock, UInt64 inStart, const KeyboardLayoutDataInfo& inEntry)
{
    const UInt64 end = inBlock.size();
    if (inEntry.kind < kKLKCHRuchrKind || inEntry.kind > kKLuchrKind || inEntry.nameSize == 0)
        return false;
    const bool fits = PieceFits(inStart, end, inEntry.kchrOffset, inEntry.kchrSize)
        && PieceFits(inStart, end, inEntry.uchrOffset, inEntry.uchrSize)
        && PieceFits(inStart, end, inEntry.iconOffset, inEntry.iconSize)
        && PieceFits(inStart, end, inEntry.itlkOffset, inEntry.itlkSize)
        && StringFits(inBlock, inStart, end, inEntry.nameOffset, inEntry.nameSize)
        && StringFits(inBlock, inStart, end, inEntry.bundlePathOffset, inEntry.bundlePathSize);
    // The key layout data is looked at only once its piece is known to fit; otherwise the subspan
    // could reach past the block. A layout without such data skips the check.
    return fits
        && (inEntry.kchrSize == 0
            || IsWholeKeyLayoutData(inBlock.subspan(inStart + inEntry.kchrOffset, inEntry.kchrSize)));
}

bool IsValidSourceEntry(
    ByteSpan inBlock, const InputSourceDataCacheHeader& inHeader, const InputSourceDataInfo& inEntry)
{
    const UInt64 strings = inHeader.inputSourceDataBlockOffset;
    const UInt64 resources = inHeader.resourceBlockOffset;
    switch (inEntry.kind) {
    case kInputSourceCacheKeyboardLayout: return inEntry.bundleIDSize == 0 && inEntry.inputModeSize == 0;
    case kInputSourceCacheKeyboardInputMethod:
    case kInputSourceCacheNonKeyboardInputMethod:
    case kInputSourceCacheInputMode:
        // These kinds have a bundle identifier and no name of their own. Their strings must lie
        // between the start of the string block and the start of the resource block. An empty
        // input mode is accepted, with offset 0.
        return inEntry.bundleIDSize != 0 && inEntry.nameSize == 0
            && StringFits(inBlock, strings, resources, inEntry.bundleIDOffset, inEntry.bundleIDSize)
            && StringFits(inBlock, strings, resources, inEntry.inputModeOffset, inEntry.inputModeSize);
    default: return false;
    }
}

// The count must already be known not to be negative: cast to size_t, -1 would become a huge
// length. The result is a view into the block and lives no longer than it.
template<typename T>
std::span<const T> TableAt(ByteSpan inBlock, UInt32 inOffset, SInt32 inCount)
{
    return { reinterpret_cast<const T*>(inBlock.data() + inOffset), static_cast<size_t>(inCount) };
}

}

// Accepts one arrangement only: header, layout table, source table, string block, resource block,
// with the tables directly after one another. The accessors at the end of this file add offsets
// without checking them, so they depend on a block having passed here.
bool IsValidInputSourceCache(ByteSpan inBlock)
{
    InputSourceDataCacheHeader header;
    if (inBlock.size() < sizeof(header)
        || reinterpret_cast<uintptr_t>(inBlock.data()) % alignof(InputSourceDataCacheHeader) != 0)
        return false;
    // Copied only after the size test, so that a block shorter than a header is never read.
    std::memcpy(&header, inBlock.data(), sizeof(header));
    // Negative counts are taken as 0 here to keep the sums meaningful, and are refused below. The
    // 64-bit products cannot overflow for 32-bit counts.
    const UInt64 layoutsEnd =
        UInt64(sizeof(header)) + UInt64(std::max(header.kbLayoutTableCount, 0)) * sizeof(KeyboardLayoutDataInfo);
    const UInt64 sourcesEnd =
        layoutsEnd + UInt64(std::max(header.inputSourceTableCount, 0)) * sizeof(InputSourceDataInfo);
    // The source count may not be below the layout count, since the loop below reads sources[i]
    // for each layout and the tail starts at layouts.size(). The resource block starting at or
    // after the end of the sources, and within the block, also proves that both tables fit.
    if (header.cacheFormatVersion != kInputSourceCacheFormatVersion
        || header.magicCookie != kInputSourceCacheMagicCookie || header.kbLayoutTableCount < 0
        || header.inputSourceTableCount < header.kbLayoutTableCount || header.kbLayoutTableOffset != sizeof(header)
        || header.inputSourceTableOffset != layoutsEnd || header.inputSourceDataBlockOffset != sourcesEnd
        || header.resourceBlockOffset < sourcesEnd || header.resourceBlockOffset > inBlock.size()
        || header.resourceBlockOffset % kAlignment != 0)
        return false;

    const auto layouts =
        TableAt<KeyboardLayoutDataInfo>(inBlock, header.kbLayoutTableOffset, header.kbLayoutTableCount);
    const auto sources =
        TableAt<InputSourceDataInfo>(inBlock, header.inputSourceTableOffset, header.inputSourceTableCount);
    // Source i repeats layout i: same identifier and same name piece. The name offsets of these
    // entries therefore count from the resource block, not from the string block.
    for (size_t i = 0; i < layouts.size(); ++i) {
        const auto& layout = layouts[i];
        const auto& source = sources[i];
        if (!IsValidLayoutEntry(inBlock, header.resourceBlockOffset, layout)
            || source.kind != kInputSourceCacheKeyboardLayout || source.identifier != layout.identifier
            || source.nameOffset != layout.nameOffset || source.nameSize != layout.nameSize)
            return false;
    }
    // With no layout allowed in the tail, a source's index is below the layout count exactly when
    // it is a keyboard layout.
    return std::ranges::all_of(sources.subspan(layouts.size()), [&](const InputSourceDataInfo& inEntry) {
        return inEntry.kind != kInputSourceCacheKeyboardLayout && IsValidSourceEntry(inBlock, header, inEntry);
    });
}

// Returns the accepted block, or null. The block stays in sOpenedBlocks, so callers must not close
// it. sInputSourceCacheData is not set here: GetInputSourceCache stores the result, while
// rebuilding callers rely on the callback to clear the old pointer.
const IntlFCCachedData* InitializeInputSourceCache(
    UInt32 inUpdateOptions, InputSourceCacheRebuildCallback inCacheRebuildCallback)
{
    // The library's own text services are among those that the cache lists; registered later, they would make it
    // out of date at once.
    CallRegisterSystemComponents();
    // The block opened below is kept among these; the room is made first, since memory that ran short once it is
    // open would lose it.
    try {
        sOpenedBlocks->reserve(sOpenedBlocks->size() + 1);
    } catch (const std::bad_alloc&) {
        PX_REPORT("openedBlocks", "InitializeInputSourceCache_NoMemory", memFullErr);
        return nullptr;
    }
    const UInt32 rebuildLevel = sCacheRebuildLevel;
    const FileInterrogatorUPP interrogatorUPP = NewFileInterrogatorUPP(KeyboardLayoutFileInterrogator);
    PX_REQUIRE_AS(interrogatorUPP != nullptr, "interrogatorUPP != NULL", "InitializeInputSourceCache_NoUPP",
        (const IntlFCCachedData*)nullptr);
    InterrogatorContext context { inCacheRebuildCallback };

    IntlFCCachedData* accepted = nullptr;
    UInt32 options = kOpenOptionsStart;
    OSStatus status = noErr;
    for (size_t attempt = inUpdateOptions == kInputSourceCacheRebuild ? 0 : 1; attempt < std::size(kAttempts);
         ++attempt) {
        const Attempt& step = kAttempts[attempt];
        // A caller that merely opens gets a missing component created at the options 1 attempt,
        // after the first open has also failed to give a block.
        const bool mayRecreate =
            step.mayRecreate || (attempt == kRecreateOnOpenAttempt && inUpdateOptions == kInputSourceCacheOpen);
        IntlFCCachedData* data = nullptr;
        if (!step.opens) {
            status = kIntlFCComponentNotFound;
            options = 0;
        } else {
            options = step.options != 0 ? step.options : options + kOpenOptionsRetryBit;
            status = IntlFCOpenComponentData(kInputSourceCacheComponent, interrogatorUPP, &context, options, &data);
        }
        if (status == noErr && data != nullptr) {
            if (HasUsableHeader(data)) {
                accepted = data;
                break;
            }
            // A refused block may be closed because no pointer into it has been handed out. The
            // status then becomes that of the deletion, so a deletion that fails with another
            // error ends the attempts.
            IntlFCCloseComponentData(&data);
            status = IntlFCDeleteComponent(kInputSourceCacheComponent);
        } else if (status == kIntlFCComponentNotFound && mayRecreate) {
            IntlFCDeleteComponent(kInputSourceCacheComponent);
        }
        if (mayRecreate && IsRetryable(status))
            status = CreateCacheComponent();
        if (!IsRetryable(status))
            break;
    }
    // The level was saved before the opens, so the message goes out only if the invalidation
    // callback ran meanwhile and a block was obtained.
    if (accepted != nullptr && sCacheRebuildLevel != rebuildLevel)
        BroadcastInputSourcesInstalledChanged();
    DisposeFileInterrogatorUPP(interrogatorUPP);
    if (accepted != nullptr)
        sOpenedBlocks->push_back(accepted);
    return accepted;
}

const IntlFCCachedData* GetInputSourceCache()
{
    if (sInputSourceCacheData == nullptr) {
        // The callback may clear this pointer during the call; the assignment comes afterwards and
        // so keeps the new block. After a failure the pointer stays null and the next call tries
        // again.
        sInputSourceCacheData = InitializeInputSourceCache(kInputSourceCacheOpen, InputSourceCacheInvalidate_Internal);
        PX_CHECK_AS(sInputSourceCacheData != nullptr, "sInputSourceCacheData != NULL");
    }
    return sInputSourceCacheData;
}

const InputSourceDataCacheHeader* GetInputSourceCacheHeader()
{
    const IntlFCCachedData* inputSourceCache = GetInputSourceCache();
    PX_REQUIRE_AS(
        inputSourceCache != nullptr, "inputSourceCache != NULL", nullptr, (const InputSourceDataCacheHeader*)nullptr);
    const auto* header = static_cast<const InputSourceDataCacheHeader*>(inputSourceCache->data);
    PX_REQUIRE_AS(header != nullptr, "header != NULL", nullptr, (const InputSourceDataCacheHeader*)nullptr);
    return header;
}

const InputSourceDataInfo* ExtractInputSourceArrayFromCache()
{
    const auto* header = GetInputSourceCacheHeader();
    if (header == nullptr)
        return nullptr;
    return reinterpret_cast<const InputSourceDataInfo*>(
        reinterpret_cast<const UInt8*>(header) + header->inputSourceTableOffset);
}

namespace {

/// Only processes that may see input methods come and go compare the component manager with the cache: the file
/// browser, the login process, its password dialogs and command-line processes, which have no bundle identifier.
/// Input methods are not files, so the folder cache cannot tell.
bool ComparesInstalledInputMethods()
{
    const KyStringRef process = PlexkitGetProcessID();
    return KyEqual(process, kTilloProcessID) || KyEqual(process, kLoginProcessID)
        || KyEqual(process, kAuthenticationProcessID) || KyStringGetLength(process) == 0;
}

/// Rebuilds a block that no longer lists the installed input methods or their modes. A table that memory is too
/// short to read whole is not compared: what it left out would be enabled as newly installed.
void CompareInstalledInputMethods(UInt32 inRebuildLevel)
{
    CacheCompareContext context;
    Ref<KyArrayRef> table;
    // A changed level means that the block was rebuilt while it was being opened, so comparing it
    // again would be wasted work.
    if (sCacheRebuildLevel == inRebuildLevel) {
        table = Adopted(ConvertWholeInputSourceCacheArray(GetInputSourceCacheHeader()));
        if (table == nullptr)
            return;
        if (DiffComponentMgrAndInpSrcCache(table, context)) {
            // Stored before the rebuild, so that it can be read through GetNewComponentArray
            // during the build.
            SetNewComponentArray(context.newComponentArray);
            InitializeInputSourceCache(kInputSourceCacheRebuild, InputSourceCacheInvalidate_Internal);
            // The rebuild's result is not used: once the callback has cleared the block pointer,
            // this call opens the new block. Going through GetInputSourceCacheArray instead could
            // start the comparison over.
            sInputSourceCacheArray = ExtractInputSourceArrayFromCache();
            context.newComponentArray = nullptr;
        }
    }
    // Skipped when the first comparison led to a reported rebuild. Otherwise the modes are
    // compared using the same table and context.
    if (sCacheRebuildLevel == inRebuildLevel) {
        if (table == nullptr)
            table = Adopted(ConvertWholeInputSourceCacheArray(GetInputSourceCacheHeader()));
        if (table != nullptr && DiffInputModesAndInpSrcCache(table, context)) {
            // Changed modes bring no new components, so a list left from before must not remain.
            SetNewComponentArray(nullptr);
            InitializeInputSourceCache(kInputSourceCacheRebuild, InputSourceCacheInvalidate_Internal);
            sInputSourceCacheArray = ExtractInputSourceArrayFromCache();
        }
    }
}

}

// Loads the array on first use or after an invalidation, and otherwise returns the one held. The
// result can be null, even after a good first load, if a rebuild leaves no block to open.
const InputSourceDataInfo* GetInputSourceCacheArray(const InputSourceDataCacheHeader** outHeader)
{
    if (sInputSourceCacheArray == nullptr) {
        const UInt32 rebuildLevel = sCacheRebuildLevel;
        sInputSourceCacheArray = ExtractInputSourceArrayFromCache();
        PX_REQUIRE_AS(sInputSourceCacheArray != nullptr, "sInputSourceCacheArray != NULL",
            "GetInputSourceCacheArray_NULL", (const InputSourceDataInfo*)nullptr);
        if (ComparesInstalledInputMethods())
            CompareInstalledInputMethods(rebuildLevel);
    }
    // Fetched after the comparison, which may have replaced the block; an earlier header could
    // belong to the old one.
    StoreIfWanted(outHeader, GetInputSourceCacheHeader());
    return sInputSourceCacheArray;
}

// Only forgets the pointer. The block stays open, so entries already taken from it can still be
// read.
void InvalidateInputSourceCachePtr()
{
    sInputSourceCacheData = nullptr;
}

void InvalidateInputSourceCacheArray()
{
    // Cleared before the callback runs, so that a callback asking for the array does not get the
    // old one.
    sInputSourceCacheArray = nullptr;
    if (sInvalidateInputSourceArrayCallback != nullptr)
        sInvalidateInputSourceArrayCallback();
}

void CallbackInputSourceInvalidators(UInt32 inRebuildKindMask)
{
    for (size_t bit = 0; bit < std::size(sCacheRebuildCallbacks); ++bit) {
        // A mask of 2 calls InvalidateInputSourceCacheArray, a mask of 1 calls nothing, and bits
        // past the table are ignored.
        if ((inRebuildKindMask & (1u << bit)) != 0 && sCacheRebuildCallbacks[bit] != nullptr)
            sCacheRebuildCallbacks[bit]();
    }
}

void InputSourceCacheInvalidate_Internal(UInt32 inRebuildKindMask)
{
    InvalidateInputSourceCachePtr();
    CallbackInputSourceInvalidators(inRebuildKindMask);
    ++sCacheRebuildLevel;
}

// There is a single slot: a new callback replaces the one before, and null turns the call off.
void RegisterInvalidateInputSourceArrayCallback(InvalidateInputSourceArrayProc inProc)
{
    sInvalidateInputSourceArrayCallback = inProc;
}

// Drops the pointer and the array but leaves the rebuild level alone, so the next access opens the
// cache again without this counting as a rebuild.
void islcInputSourceCacheInvalidate()
{
    InvalidateInputSourceCachePtr();
    CallbackInputSourceInvalidators(~0u);
}

void islcRebuildInputSourceCache(UInt32)
{
    InitializeInputSourceCache(kInputSourceCacheRebuild, InputSourceCacheInvalidate_Internal);
}

void BroadcastInputSourcesInstalledChanged()
{
    // The process id travels as the pointer's value; it is not an address to read from.
    BroadcastToolboxMessage(kToolboxMessageInstalledInputSourcesChanged, reinterpret_cast<void*>(intptr_t(getpid())));
}

void SetNewComponentArray(KyArrayRef inNewComponentArray)
{
    sNewComponentArray = Retained(inNewComponentArray);
}

// The caller gets no reference of its own and must retain the array to keep it past the next set
// or release.
KyArrayRef GetNewComponentArray()
{
    return sNewComponentArray;
}

void ReleaseNewComponentArray()
{
    sNewComponentArray = nullptr;
}

std::span<const KeyboardLayoutDataInfo> KeyboardLayoutTable(const InputSourceDataCacheHeader* inHeader)
{
    if (inHeader == nullptr)
        return {};
    return { reinterpret_cast<const KeyboardLayoutDataInfo*>(
                 reinterpret_cast<const UInt8*>(inHeader) + inHeader->kbLayoutTableOffset),
        static_cast<size_t>(inHeader->kbLayoutTableCount) };
}

// Gives a view, not a copy. With a resource block at 4096, offset 32 and size 10 give bytes 4128
// to 4137.
ByteSpan ResourceBlockPiece(const InputSourceDataCacheHeader* inHeader, UInt32 inOffset, UInt32 inSize)
{
    if (inHeader == nullptr || inSize == 0)
        return {};
    return { reinterpret_cast<const UInt8*>(inHeader) + inHeader->resourceBlockOffset + inOffset, inSize };
}

// The stored size counts the terminator and the view does not: size 4 gives 3 characters. Size 0
// returns early, as 0 - 1 would wrap to a huge length.
std::string_view StringBlockString(const InputSourceDataCacheHeader* inHeader, UInt32 inOffset, UInt32 inSize)
{
    if (inHeader == nullptr || inSize == 0)
        return {};
    return { reinterpret_cast<const char*>(inHeader) + inHeader->inputSourceDataBlockOffset + inOffset, inSize - 1 };
}
