// The scrap: a view of a pasteboard's first item, with four-character codes in place of type identifiers.

#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"

#include <Platform/Memory.h>
#include <Platform/Pasteboard.h>
#include <Platform/TypeIdentifiers.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/Scrap.h>

#include <bit>
#include <list>

namespace {

// Carries out scrap calls on the first item of a named pasteboard and turns pasteboard statuses
// into scrap errors. Each pasteboard name has one record in a shared list; a lookup by name
// creates it when needed, while a lookup by reference can only find it. A lookup that finds a
// record synchronizes first and gives it a new reference if the contents changed elsewhere, which
// makes the old reference unknown. Data can be promised instead of stored: the pasteboard then
// calls back through one shared keeper, and an event observer resolves what is still promised when
// the application quits.
struct ScrapInfo {
    // The pasteboard's name, after PasteboardName has replaced those of the clipboard and find
    // scraps.
    Ref<KyStringRef> name;
    Ref<PasteboardRef> pboard;
    // A token to compare, not a pointer to follow; Restamp replaces it.
    ScrapRef scrap = nullptr;
};

constexpr OptionBits kValidOptions = kScrapClearNamedScrap;
constexpr uintptr_t kScrapItemID = 'BOOP';
constexpr int kScrapRefRotation = 26;

// One keeper and its user data serve all scraps, so setting them through one reference replaces
// them for the others too.
ScrapPromiseKeeperUPP gScrapPromiseKeeper;
void* gScrapUserData;
bool sObserving;

// A list keeps its elements in place as it grows. That matters because the address of a record is
// given to the pasteboard as the promise keeper's context and used long after the call.
std::list<ScrapInfo>& Scraps()
{
    static Immortal<std::list<ScrapInfo>> sScraps;
    return *sScraps;
}

ScrapInfo* FindScrap(auto inMatches)
{
    const auto found = std::ranges::find_if(Scraps(), inMatches);
    return found != Scraps().end() ? &*found : nullptr;
}

void Restamp(ScrapInfo& ioInfo)
{
    // The counter is raised before use, so the first reference is 2 rotated left by 26 bits,
    // 0x08000000, and the next 0x0C000000. Rotation loses no bits, so different counts always give
    // different references until the counter wraps.
    static UInt32 sNextScrapRef = 1;
    ioInfo.scrap = reinterpret_cast<ScrapRef>(uintptr_t { std::rotl(++sNextScrapRef, kScrapRefRotation) });
}

OSStatus ScrapStatus(OSStatus inPasteboardStatus)
{
    // Missing items and missing flavors look the same to scrap callers: both are noTypeErr.
    // Statuses not listed pass through unchanged.
    switch (inPasteboardStatus) {
    case badPasteboardSyncErr: return badScrapRefErr;
    case badPasteboardIndexErr:
    case badPasteboardItemErr:
    case badPasteboardFlavorErr: return noTypeErr;
    case notPasteboardOwnerErr: return noScrapErr;
    case duplicatePasteboardFlavorErr:
        // A compatibility switch decides whether putting a flavor twice is an error or passes as
        // success.
        return ShouldMaskDuplicateScrapFlavorErr() ? OSStatus { noErr } : duplicateScrapFlavorErr;
    default: return inPasteboardStatus;
    }
}

// The call has an effect besides its answer: it brings this process's view of the pasteboard up to
// date, so it has to come before any read of the contents.
bool ChangedOutside(ScrapInfo& ioInfo)
{
    return PasteboardSynchronize(ioInfo.pboard) == kPasteboardModified;
}

/// Clears the pasteboard when asked, and gives the record one new reference when it needs one or was cleared.
OSStatus Refresh(ScrapInfo& ioInfo, bool inNeedsReference, bool inMakeOwner)
{
    // When the clear fails and nothing else calls for a new reference, the record keeps the one
    // that callers already hold.
    const OSStatus cleared = inMakeOwner ? ScrapStatus(PasteboardClear(ioInfo.pboard)) : OSStatus { noErr };
    if (inNeedsReference || (inMakeOwner && cleared == noErr))
        Restamp(ioInfo);
    return cleared;
}

OSStatus GetScrapInfoFromPasteboard(KyStringRef inName, bool inMakeOwner, ScrapInfo*& outInfo)
{
    outInfo = FindScrap([&](const ScrapInfo& inInfo) { return KyEqual(inInfo.name, inName); });
    // The change test is an argument, so it runs before Refresh clears anything; after the clear
    // it could no longer tell an outside change.
    if (outInfo != nullptr)
        return Refresh(*outInfo, ChangedOutside(*outInfo), inMakeOwner);

    ScrapInfo info = { Adopted(KyStringCreateCopy(nullptr, inName)) };
    // The record joins the list only after its pasteboard exists, so a failure here leaves no
    // half-made entry behind.
    PX_TRY_AS(PasteboardCreate(inName, info.pboard.Out()), "err == 0 ", "GetScrapInfo_PasteboardCreationFailed");
    // The result is not needed, since a new record is given its first reference in any case.
    PasteboardSynchronize(info.pboard);
    outInfo = &Scraps().emplace_back(std::move(info));
    return Refresh(*outInfo, true, inMakeOwner);
}

OSStatus GetScrapInfoFromRef(ScrapRef inScrap, bool inMakeOwner, ScrapInfo*& outInfo)
{
    outInfo = FindScrap([&](const ScrapInfo& inInfo) { return inInfo.scrap == inScrap; });
    if (outInfo == nullptr)
        return badScrapRefErr;
    // The record was matched before being restamped. The call that notices an outside change
    // therefore still goes through, while later calls with the old reference get badScrapRefErr.
    return Refresh(*outInfo, ChangedOutside(*outInfo), inMakeOwner);
}

// Only the two standard scraps are renamed; any other name is used for the pasteboard as given.
KyStringRef PasteboardName(KyStringRef inScrapName)
{
    if (KyEqual(inScrapName, kScrapClipboardScrap))
        return kPasteboardClipboard;
    return KyEqual(inScrapName, kScrapFindScrap) ? kPasteboardFind : inScrapName;
}

OSStatus CopyTypeIdentifier(ScrapFlavorType inFlavorType, Ref<KyStringRef>& uti)
{
    // The code goes through its string form because identifiers are looked up by tag text.
    const auto osTypeString = Adopted(UTCreateStringForOSType(inFlavorType));
    PX_REQUIRE(osTypeString, nullptr, memFullErr);
    uti = Adopted(UTTypeCreatePreferredIdentifierForTag(kUTTagClassOSType, osTypeString, nullptr));
    PX_REQUIRE(uti, nullptr, kybaseUnknownErr);
    return noErr;
}

/// The flavor type of an identifier. An identifier that is not the one that the type gives, such as one whose tag
/// is no four-character code or one spelt in capitals, has none: the scrap could not read it by that type.
std::optional<ScrapFlavorType> FlavorTypeOf(KyStringRef inIdentifier)
{
    const auto tag = Adopted(UTTypeCopyPreferredTagWithClass(inIdentifier, kUTTagClassOSType));
    if (tag == nullptr)
        return std::nullopt;
    const ScrapFlavorType type = UTGetOSTypeFromString(tag);
    Ref<KyStringRef> named;
    if (CopyTypeIdentifier(type, named) != noErr || !KyEqual(named, inIdentifier))
        return std::nullopt;
    return type;
}

/// Calls a pasteboard reader, such as PasteboardCopyItemFlavorData, for a flavor of the first item.
template<typename Result>
OSStatus ReadFlavor(ScrapRef inScrap, ScrapFlavorType inFlavorType, auto inReader, Result* outResult)
{
    ScrapInfo* info = nullptr;
    PX_PROPAGATE(GetScrapInfoFromRef(inScrap, false, info));
    Ref<KyStringRef> identifier;
    PX_PROPAGATE(CopyTypeIdentifier(inFlavorType, identifier));
    PasteboardItemID item = nullptr;
    // Items are counted from 1. On an empty pasteboard this fails with an index error, which the
    // caller sees as noTypeErr.
    PX_PROPAGATE(ScrapStatus(PasteboardGetItemIdentifier(info->pboard, 1, &item)));
    return ScrapStatus(inReader(info->pboard, item, identifier, outResult));
}

// The bytes themselves are fetched even when only their size is wanted, so asking for the size of
// a promised flavor makes the keeper deliver it.
OSStatus CopyFlavorData(ScrapRef inScrap, ScrapFlavorType flavorType, Ref<KyDataRef>& outData)
{
    PX_REQUIRE(
        flavorType != kScrapReservedFlavorType, "GetFlavorDataAndOrSize_IllegalFlavorType", illegalScrapFlavorTypeErr);
    return ReadFlavor(inScrap, flavorType, PasteboardCopyItemFlavorData, outData.Out());
}

OSStatus ListFlavors(ScrapRef inScrap, const char* inLabel, std::vector<ScrapFlavorInfo>& outFlavors)
{
    ScrapInfo* info = nullptr;
    PX_TRY_AS(GetScrapInfoFromRef(inScrap, false, info), "err == 0 ", inLabel);
    PasteboardItemID item = nullptr;
    // An empty pasteboard is a valid scrap with no flavors, so the missing first item is success
    // here, unlike in ReadFlavor.
    if (const OSStatus status = PasteboardGetItemIdentifier(info->pboard, 1, &item); status != noErr)
        return status == badPasteboardIndexErr ? noErr : ScrapStatus(status);

    Ref<KyArrayRef> identifiers;
    PX_TRY_AS(ScrapStatus(PasteboardCopyItemFlavors(info->pboard, item, identifiers.Out())), "err == 0 ",
        "GetScrapFlavorInfoList_CantGetFirstItemFlavors");
    for (const KyTypeRef value : ValuesOfArray(identifiers)) {
        const auto identifier = static_cast<KyStringRef>(value);
        const auto type = FlavorTypeOf(identifier);
        PasteboardFlavorFlags flags = 0;
        // Flavors without a scrap type, or whose flags cannot be read, are left out. The count and
        // the list both come from this function, so they agree on what is skipped.
        if (type
            && PX_VERIFY_AS(PasteboardGetItemFlavorFlags(info->pboard, item, identifier, &flags), "err == 0 ",
                   "GetScrapFlavorInfoList_CantGetFlavorFlags")
                == noErr)
            outFlavors.push_back({ *type, flags & kScrapFlavorMaskSenderOnly });
    }
    return noErr;
}

OSStatus PasteboardPromiseKeeper(PasteboardRef, PasteboardItemID, KyStringRef inIdentifier, void* inInfo)
{
    if (gScrapPromiseKeeper == nullptr)
        return noScrapPromiseKeeperErr;
    const auto type = FlavorTypeOf(inIdentifier);
    if (!type)
        return illegalScrapFlavorTypeErr;
    // The reference is read from the record at the time of the call, so the keeper gets the
    // current one even if the scrap was restamped after the promise was made.
    return gScrapPromiseKeeper(static_cast<const ScrapInfo*>(inInfo)->scrap, *type, gScrapUserData);
}

void ScrapEventObserver(EventLoopObserverTime, EventRef inEvent, void*)
{
    // Promises can be kept only while the process is running, so they are resolved when the quit
    // event is dequeued.
    if (IsEvent(inEvent, kEventClassApplication, kEventAppQuit))
        CallInScrapPromises();
}

void StartObserving()
{
    // The exchange sets the flag and tests its old value in one step, so repeated puts install a
    // single observer.
    if (!std::exchange(sObserving, true))
        _InstallEventLoopObserver(ScrapEventObserver, kEventLoopObserveEventDequeued, nullptr);
}

void StopObserving()
{
    if (std::exchange(sObserving, false))
        _RemoveEventLoopObserver(ScrapEventObserver);
}

}

// The UPP is the procedure pointer itself, so nothing is allocated and disposing of it has nothing
// to free.
ScrapPromiseKeeperUPP NewScrapPromiseKeeperUPP(ScrapPromiseKeeperProcPtr inProc)
{
    return inProc;
}

OSStatus InvokeScrapPromiseKeeperUPP(
    ScrapRef inScrap, ScrapFlavorType inFlavorType, void* inUserData, ScrapPromiseKeeperUPP inUPP)
{
    return inUPP(inScrap, inFlavorType, inUserData);
}

void DisposeScrapPromiseKeeperUPP(ScrapPromiseKeeperUPP) { }

OSStatus GetScrapByName(KyStringRef name, OptionBits options, ScrapRef* scrap)
try {
    PX_REQUIRE(name != NULL, "GetScrapByName_NullScrapName", paramErr);
    PX_REQUIRE((options & ~kValidOptions) == 0, "GetScrapByName_BadOptions", paramErr);
    PX_REQUIRE(scrap != NULL, "GetScrapByName_NullScrapRef", paramErr);

    ScrapInfo* info = nullptr;
    // The caller's reference is written only on success; if clearing fails, it is left as it was.
    PX_PROPAGATE(GetScrapInfoFromPasteboard(PasteboardName(name), (options & kScrapClearNamedScrap) != 0, info));
    *scrap = info->scrap;
    return noErr;
}
// Growing the record list can throw, and the function-level try keeps that from escaping to
// callers of this C-style interface.
PX_CATCH(memFullErr)

OSStatus GetCurrentScrap(ScrapRef* outScrap)
try {
    return GetScrapByName(kScrapClipboardScrap, kScrapGetNamedScrap, outScrap);
}
PX_CATCH(memFullErr)

OSStatus ClearCurrentScrap()
try {
    ScrapRef scrap = nullptr;
    PX_PROPAGATE(GetScrapByName(kScrapClipboardScrap, kScrapClearNamedScrap, &scrap));

    // Another scrap's promises must still be kept at the end.
    if (Scraps().size() == 1)
        StopObserving();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ClearScrap(ScrapRef* scrap)
try {
    PX_REQUIRE(scrap != NULL, "ScrapClear_NullScrapRef", paramErr);
    ScrapInfo* info = nullptr;
    // Clearing gives the record a new reference, which is why the caller passes its own by
    // address: the old value would no longer be found.
    PX_TRY_AS(GetScrapInfoFromRef(*scrap, true, info), "err == 0 ", "ClearScrap_CantClearScrapInfo");
    *scrap = info->scrap;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetScrapFlavorCount(ScrapRef inScrap, UInt32* infoCount)
try {
    PX_REQUIRE(infoCount != NULL, "GetScrapFlavorCount_NullInfoCount", paramErr);
    std::vector<ScrapFlavorInfo> flavors;
    PX_PROPAGATE(ListFlavors(inScrap, "GetScrapFlavorCount_CantGetScrapInfo", flavors));
    *infoCount = static_cast<UInt32>(flavors.size());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetScrapFlavorInfoList(ScrapRef inScrap, UInt32* infoCount, ScrapFlavorInfo flavorInfo[])
try {
    PX_REQUIRE(infoCount != NULL, "GetScrapFlavorInfoList_NullInfoCount", paramErr);
    PX_REQUIRE(flavorInfo != NULL, "GetScrapFlavorInfoList_NullInfoList", paramErr);
    std::vector<ScrapFlavorInfo> flavors;
    // On entry the count is the capacity of the array, on return the number of entries written.
    // With room for 2 and 5 flavors present, 2 are copied and the count stays 2.
    PX_PROPAGATE(ListFlavors(inScrap, "GetScrapFlavorInfoList_CantGetScrapInfo", flavors));
    *infoCount = std::min(*infoCount, static_cast<UInt32>(flavors.size()));
    std::copy_n(flavors.begin(), *infoCount, flavorInfo);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetScrapFlavorFlags(ScrapRef inScrap, ScrapFlavorType flavorType, ScrapFlavorFlags* flavorFlags)
try {
    PX_REQUIRE(flavorFlags != 0, "GetScrapFlavorFlags_BadFlavorFlags", paramErr);
    PX_REQUIRE(
        flavorType != kScrapReservedFlavorType, "GetScrapFlavorFlags_IllegalFlavorType", illegalScrapFlavorTypeErr);
    PasteboardFlavorFlags flags = 0;
    // Only the sender-only bit is passed on from these flags; others that the pasteboard reports
    // have no meaning to scrap callers.
    PX_PROPAGATE(ReadFlavor(inScrap, flavorType, PasteboardGetItemFlavorFlags, &flags));
    *flavorFlags = flags & kScrapFlavorMaskSenderOnly;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetScrapFlavorSize(ScrapRef inScrap, ScrapFlavorType inFlavorType, Size* flavorSize)
try {
    PX_REQUIRE(flavorSize != NULL, "GetFlavorDataAndOrSize_NullFlavorSize", paramErr);
    // With the switch on, a failed lookup leaves 0 in the caller's size; with it off, the old
    // value remains.
    if (ShouldInitializeScrapFlavorSizeToZero())
        *flavorSize = 0;
    Ref<KyDataRef> data;
    PX_PROPAGATE(CopyFlavorData(inScrap, inFlavorType, data));
    *flavorSize = static_cast<Size>(KyDataGetLength(data));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetScrapFlavorData(ScrapRef inScrap, ScrapFlavorType flavorType, Size* byteCount, void* destination)
try {
    PX_REQUIRE(byteCount != NULL, "GetScrapFlavorData_NullByteCount", paramErr);
    PX_REQUIRE(destination != NULL, "GetScrapFlavorData_NullDestination", paramErr);
    PX_REQUIRE(flavorType != kScrapReservedFlavorType, "GetScrapFlavorData_BadFlavorType", illegalScrapFlavorTypeErr);
    Ref<KyDataRef> data;
    PX_PROPAGATE(CopyFlavorData(inScrap, flavorType, data));

    const auto length = static_cast<Size>(KyDataGetLength(data));
    // Copies no more than the caller's room but reports the full length: with room for 10 of 25
    // bytes, 10 are copied and 25 is returned, so the caller can see that data was cut. A negative
    // count copies nothing.
    std::copy_n(KyDataGetBytePtr(data), std::clamp(*byteCount, 0, length), static_cast<UInt8*>(destination));
    *byteCount = length;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PutScrapFlavor(
    ScrapRef inScrap, ScrapFlavorType flavorType, ScrapFlavorFlags flavorFlags, Size flavorSize, const void* inData)
try {
    PX_REQUIRE(flavorType != kScrapReservedFlavorType, nullptr, illegalScrapFlavorTypeErr);
    PX_REQUIRE(flavorSize >= kScrapFlavorSizeUnknown, "PutScrapFlavor_BadFlavorSize", illegalScrapFlavorSizeErr);
    // A negative size is allowed only without data, that is, for a promise whose size is not known
    // yet.
    PX_REQUIRE(flavorSize >= 0 || inData == NULL, "PutScrapFlavor_BadFlavorSize", illegalScrapFlavorSizeErr);
    PX_REQUIRE((kScrapFlavorMaskReserved & flavorFlags) == 0, "PutScrapFlavor_BadFlags", illegalScrapFlavorFlagsErr);

    ScrapInfo* info = nullptr;
    PX_PROPAGATE(GetScrapInfoFromRef(inScrap, false, info));
    Ref<KyStringRef> identifier;
    PX_PROPAGATE(CopyTypeIdentifier(flavorType, identifier));

    Ref<KyDataRef> flavorDataRef;
    // Data that is given is stored at once, and so is a null pointer with size 0, as an empty
    // flavor. A null pointer with any other size, such as 20 or unknown, is a promise.
    if (inData != nullptr || flavorSize == 0) {
        flavorDataRef = MakeData(inData, flavorSize);
        PX_REQUIRE(flavorDataRef != NULL, nullptr, kybaseUnknownErr);
    } else {
        // The keeper has to be registered before the flavor is put, as the pasteboard takes
        // missing data as a promise only when it has a keeper to ask.
        PX_TRY_AS(ScrapStatus(PasteboardSetPromiseKeeper(info->pboard, PasteboardPromiseKeeper, info)), "err == 0 ",
            "PutScrapFlavor_CantSetPasteboardPromsieKeeper");
    }

    // One fixed identifier gathers all flavors in a single item; the readers look only at the
    // first.
    const auto item = reinterpret_cast<PasteboardItemID>(kScrapItemID);
    PX_TRY_AS(ScrapStatus(PasteboardPutItemFlavor(info->pboard, item, identifier, flavorDataRef, flavorFlags)),
        "err == 0 ", "PutScrapFlavor_CantPutFlavorData");
    // A flavor put with any flag does not start the quit observer.
    if (flavorFlags == kScrapFlavorMaskNone)
        StartObserving();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetScrapPromiseKeeper(ScrapRef inScrap, ScrapPromiseKeeperUPP inKeeper, const void* inUserData)
try {
    ScrapInfo* info = nullptr;
    PX_PROPAGATE(GetScrapInfoFromRef(inScrap, false, info));
    gScrapPromiseKeeper = inKeeper;
    gScrapUserData = const_cast<void*>(inUserData);
    // The pasteboard is given the internal keeper, which turns the identifier back into a flavor
    // type and calls the one stored above.
    PX_TRY_AS(ScrapStatus(PasteboardSetPromiseKeeper(info->pboard, PasteboardPromiseKeeper, info)), "err == 0 ",
        "SetScrapPromiseKeeper_CantSetPromsieKeeper");
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus CallInScrapPromises()
try {
    // Results are not checked, so a scrap whose promises cannot be kept does not stop the others
    // from being resolved.
    for (const ScrapInfo& info : Scraps())
        PasteboardResolvePromises(info.pboard);
    // With the promises dealt with, the observer is dropped; the next flavor put without flags
    // installs it again.
    StopObserving();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus LoadScrap()
{
    return noErr;
}

OSStatus UnloadScrap()
{
    return noErr;
}

SInt32 GetScrap(Handle ioDestination, ScrapFlavorType inFlavorType, SInt32* outOffset)
try {
    ScrapRef scrap = nullptr;
    PX_PROPAGATE(GetCurrentScrap(&scrap));
    Ref<KyDataRef> data;
    PX_PROPAGATE(CopyFlavorData(scrap, inFlavorType, data));

    const auto length = static_cast<Size>(KyDataGetLength(data));
    // Without a handle the call only reports the length, though the data is still fetched to
    // measure it.
    if (ioDestination != nullptr)
        PX_PROPAGATE(PtrToXHand(KyDataGetBytePtr(data), ioDestination, length));
    if (outOffset != nullptr)
        *outOffset = 0;
    // The length and the error codes share the return value, so callers must check for a negative
    // result before using it as a size.
    return length;
}
PX_CATCH(SInt32 { memFullErr })

OSStatus PutScrap(SInt32 inByteCount, ScrapFlavorType inFlavorType, const void* inSource)
try {
    ScrapRef scrap = nullptr;
    PX_PROPAGATE(GetCurrentScrap(&scrap));
    // A null source follows the rules of PutScrapFlavor: with a count above 0 it makes a promise.
    return PutScrapFlavor(scrap, inFlavorType, kScrapFlavorMaskNone, inByteCount, inSource);
}
PX_CATCH(memFullErr)

OSStatus ZeroScrap()
try {
    return ClearCurrentScrap();
}
PX_CATCH(memFullErr)
