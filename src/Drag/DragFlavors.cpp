// Drag items and flavours. They live on the drag's pasteboard, flavours named there by the type identifier of their
// four-character type; promised data is asked of the sender's send procedure.

#include "Drag/DragInfo.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/Report.h"

#include <Platform/KyArray.h>
#include <Platform/KyData.h>
#include <Platform/KyString.h>
#include <Platform/TypeIdentifiers.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

namespace {

// Adds, fills, counts and reads the flavours of drag items by turning each call into one on the
// drag's pasteboard. Four-character types become identifiers on the way in and identifiers become
// types on the way out, and the pasteboard's item and flavour errors become the drag's. A flavour
// added without data is a promise: reading it makes the pasteboard call the promise keeper, which
// asks the send procedure held in the drag's DragInfo. The identifiers found so far and the
// flavours of the item asked last are static and have no lock.
constexpr OSStatus kNoTypeForIdentifier = -37;

/// Identifiers of four-character types, never released.
KyStringRef GetUTIFromOSType(OSType inType)
{
    // Entries are handed out without a reference of their own, so none may be released or erased
    // while the process runs. A failed lookup is not stored and is tried again at the next call.
    static auto* const sUTIDict = new std::unordered_map<OSType, KyStringRef>;
    if (const auto found = sUTIDict->find(inType); found != sUTIDict->end())
        return found->second;
    const Ref<KyStringRef> tag = Adopted(UTCreateStringForOSType(inType));
    PX_REQUIRE(tag != nullptr, "GetUTIFromOSType_NoTag", KyStringRef { nullptr });
    const KyStringRef identifier = UTTypeCreatePreferredIdentifierForTag(kUTTagClassOSType, tag, nullptr);
    PX_REQUIRE(identifier != nullptr, "GetUTIFromOSType_NoIdentifier", KyStringRef { nullptr });
    sUTIDict->emplace(inType, identifier);
    return identifier;
}

/// 0 for an identifier that has no four-character type.
OSType OSTypeFromUTI(KyStringRef inIdentifier)
{
    const Ref<KyStringRef> tag = Adopted(UTTypeCopyPreferredTagWithClass(inIdentifier, kUTTagClassOSType));
    // A null tag is the ordinary case of a flavour that has no four-character type, so it is
    // answered with 0 and not treated as an error.
    return tag != nullptr ? UTGetOSTypeFromString(tag) : 0;
}

// Errors other than the two tested keep their number, cut to 16 bits, and noErr stays 0. With
// inFlavorsToo false a flavour error passes unmapped too, for a call that named no flavour.
OSErr MapPasteboardError(OSStatus inStatus, bool inFlavorsToo = true)
{
    if (inStatus == badPasteboardItemErr)
        return badDragItemErr;
    if (inStatus == badPasteboardFlavorErr && inFlavorsToo)
        return badDragFlavorErr;
    return OSErr(inStatus);
}

OSStatus PasteboardOf(DragRef inDrag, PasteboardRef* outPasteboard)
{
    return PX_VERIFY_AS(GetDragPasteboard(inDrag, outPasteboard), "GetDragPasteboard( theDrag, &pasteboard ) == 0 ");
}

PasteboardItemID ItemID(DragItemRef inItem)
{
    // A drag item reference is the pasteboard's item identifier under another type, so no table
    // links the two.
    return reinterpret_cast<PasteboardItemID>(inItem);
}

/// The identifiers of all an item's flavours, and the four-character types of those that have one, in the pasteboard's
/// order.
struct TypedFlavors {
    // The two lists do not run in step: of five identifiers, two without a type leave three types,
    // and types[2] may belong to the fifth identifier.
    Ref<KyArrayRef> identifiers;
    std::vector<OSType> types;
};

/// A count as the calls that take a 16-bit index give it: past the last index, the ones that can be had.
UInt16 CountOfIndexes(size_t inCount)
{
    // A count of 70000 comes out as 65535, where a plain cast would wrap it to 4464.
    return UInt16(std::min<size_t>(inCount, std::numeric_limits<UInt16>::max()));
}

/// The types of the item asked last are kept with the identifiers they were mapped from: the pasteboard hands out
/// the same identifiers for as long as the item's flavours stay as they are, and a receiver asks for its flavours
/// one index at a time, so that mapping them all on each call would make a walk of them quadratic.
OSErr CopyTypedFlavors(PasteboardRef inPasteboard, DragItemRef inItem, const TypedFlavors** outFlavors)
{
    // The result points into this one record, so a caller must finish with it before it asks for
    // another item. Holding a reference to the array also keeps its address from being taken by a
    // new array.
    static auto* const sLastAsked = new TypedFlavors;
    Ref<KyArrayRef> identifiers;
    PX_PROPAGATE(MapPasteboardError(PasteboardCopyItemFlavors(inPasteboard, ItemID(inItem), identifiers.Out()), false));
    if (identifiers != sLastAsked->identifiers) {
        // The types are gathered aside and put in place together with their identifiers, so memory
        // running out midway leaves the former pair matching.
        std::vector<OSType> types;
        const KyIndex count = KyArrayGetCount(identifiers);
        types.reserve(size_t(count));
        for (KyIndex index = 0; index < count; ++index) {
            const OSType type = OSTypeFromUTI(static_cast<KyStringRef>(KyArrayGetValueAtIndex(identifiers, index)));
            if (type != 0)
                types.push_back(type);
        }
        *sLastAsked = { std::move(identifiers), std::move(types) };
    }
    *outFlavors = sLastAsked;
    return noErr;
}

OSStatus DragPasteboardPromiseKeeper(PasteboardRef, PasteboardItemID inItem, KyStringRef inFlavor, void* inContext)
{
    const auto* info = static_cast<const DragInfo*>(inContext);
    // The send procedure is looked up when the data is wanted, not when the promise is made, so a
    // sender may set it after adding its flavours.
    if (info == nullptr || info->sendProc == nullptr)
        return cantGetFlavorErr;
    const OSType type = OSTypeFromUTI(inFlavor);
    // The send procedure knows flavours by four-character type alone, so an identifier without one
    // cannot be asked of it.
    PX_REQUIRE(type != 0, "DragPasteboardPromiseKeeper_NoType", kNoTypeForIdentifier);
    return info->sendProc(type, info->sendProcRefCon, reinterpret_cast<DragItemRef>(inItem), info->vantorRef);
}

OSStatus CopyFlavorData(PasteboardRef inPasteboard, DragItemRef inItem, KyStringRef inFlavor, Ref<KyDataRef>& outData)
{
    return PasteboardCopyItemFlavorData(inPasteboard, ItemID(inItem), inFlavor, outData.Out());
}

/// The flavour's identifier on the drag's pasteboard, or an error.
OSStatus Locate(DragRef inDrag, FlavorType inType, PasteboardRef* outPasteboard, KyStringRef* outFlavor)
{
    // The pasteboard is found first, so a bad drag is reported as such; a type that gets no
    // identifier gives memFullErr whatever the cause.
    PX_PROPAGATE(PasteboardOf(inDrag, outPasteboard));
    *outFlavor = GetUTIFromOSType(inType);
    return *outFlavor != nullptr ? OSStatus(noErr) : OSStatus(memFullErr);
}

/// A copy of the flavour's data, which may call in a promise.
OSErr CopyDataOf(DragRef inDrag, DragItemRef inItem, FlavorType inType, Ref<KyDataRef>& outData)
{
    PasteboardRef pasteboard = nullptr;
    KyStringRef flavor = nullptr;
    PX_PROPAGATE(Locate(inDrag, inType, &pasteboard, &flavor));
    return MapPasteboardError(CopyFlavorData(pasteboard, inItem, flavor, outData));
}

OSErr PutReplacing(PasteboardRef inPasteboard, DragItemRef inItem, KyStringRef inFlavor,
    const std::vector<UInt8>& inBytes, FlavorFlags inFlags)
{
    const Ref<KyDataRef> data = Adopted(KyDataCreate(nullptr, inBytes.data(), KyIndex(inBytes.size())));
    PX_REQUIRE(data != nullptr, "SetDragItemFlavorData_NoData", OSErr { memFullErr });
    // The duplicate check is off for this one put, so that the flavour already there can be
    // replaced. Nothing may return between the two toggles, or the check would stay off for later
    // puts.
    PasteboardToggleDuplicateFlavorCheck(false);
    const OSStatus status = PasteboardPutItemFlavor(inPasteboard, ItemID(inItem), inFlavor, data, inFlags);
    PasteboardToggleDuplicateFlavorCheck(true);
    return MapPasteboardError(status);
}

} // namespace

OSErr AddDragItemFlavor(
    DragRef inDrag, DragItemRef inItem, FlavorType inType, const void* inData, Size inSize, FlavorFlags inFlags)
try {
    PX_REQUIRE((inFlags & ~kDragUserFlagsMask) == 0, "AddDragItemFlavor_BadFlags", OSErr { paramErr });
    // The size counts only when there is data: a promise may come with any size, which is then
    // ignored.
    PX_REQUIRE(inData == nullptr || inSize >= 0, "AddDragItemFlavor_NegativeSize", OSErr { paramErr });
    PasteboardRef pasteboard = nullptr;
    PX_PROPAGATE(PasteboardOf(inDrag, &pasteboard));
    const KyStringRef flavor = GetUTIFromOSType(inType);
    PX_REQUIRE(flavor != nullptr, "AddDragItemFlavor_NoIdentifier", OSErr { memFullErr });
    Ref<KyDataRef> data;
    // Left null for a promise, and it is this null that tells the pasteboard below that the data
    // comes later.
    if (inData != nullptr) {
        data = Adopted(KyDataCreate(nullptr, static_cast<const UInt8*>(inData), KyIndex(inSize)));
        PX_REQUIRE(data != nullptr, "AddDragItemFlavor_NoData", OSErr { memFullErr });
    }
    DragInfo* info = nullptr;
    PX_REQUIRE(GetDragInfo(inDrag, &info), "AddDragItemFlavor_NoRecord", OSErr { badDragRefErr });

    // Set before the put, so that no promise stands on the pasteboard without a keeper. The record
    // goes along as context and so has to outlive the promises.
    PasteboardSetPromiseKeeper(pasteboard, DragPasteboardPromiseKeeper, info);
    const OSStatus status =
        PX_VERIFY(PasteboardPutItemFlavor(pasteboard, ItemID(inItem), flavor, data ? data.Get() : nullptr, inFlags));
    // A flavour of the delete type allows deletion both for drags within the process and for those
    // that leave it. This waits for the put to succeed, so a failed add leaves the allowed actions
    // as they were.
    if (status == noErr && inType == kDragFlavorTypeDelete) {
        SetDragAllowableActions(inDrag, kDragActionDelete, true);
        SetDragAllowableActions(inDrag, kDragActionDelete, false);
    }
    return MapPasteboardError(status);
}
PX_CATCH(memFullErr)

OSErr SetDragItemFlavorData(
    DragRef inDrag, DragItemRef inItem, FlavorType inType, const void* inData, Size inSize, UInt32 inOffset)
try {
    // Null does not mean a promise here, as it does in AddDragItemFlavor.
    PX_REQUIRE(inData != nullptr, "SetDragItemFlavorData_NullData", OSErr { paramErr });
    PX_REQUIRE(inSize >= 0, "SetDragItemFlavorData_NegativeSize", OSErr { paramErr });
    PasteboardRef pasteboard = nullptr;
    KyStringRef flavor = nullptr;
    PX_PROPAGATE(Locate(inDrag, inType, &pasteboard, &flavor));
    PasteboardFlavorFlags flags = 0;
    // Also the test that the item has the flavour already: this call fills or changes one and adds
    // none.
    PX_TRY(MapPasteboardError(PasteboardGetItemFlavorFlags(pasteboard, ItemID(inItem), flavor, &flags)),
        "SetDragItemFlavorData_NoFlags");

    const auto* given = static_cast<const UInt8*>(inData);
    std::vector<UInt8> bytes;
    // Copying a promised flavour would call in the send procedure, which may be the very caller
    // that is now delivering the data. So a promise is taken to have no old bytes, and the given
    // ones become all of its data.
    if ((flags & kPasteboardFlavorPromised) == 0) {
        Ref<KyDataRef> old;
        PX_TRY(MapPasteboardError(CopyFlavorData(pasteboard, inItem, flavor, old)), "SetDragItemFlavorData_NoData");
        const KyIndex length = KyDataGetLength(old);
        // An offset equal to the length is allowed and appends.
        PX_REQUIRE(KyIndex(inOffset) <= length, "SetDragItemFlavorData_OffsetBeyondData", OSErr { paramErr });
        bytes.assign(KyDataGetBytePtr(old), KyDataGetBytePtr(old) + inOffset);
    }
    // The given bytes end the data: three bytes put at offset 4 of ten make seven, the first four
    // old and the last three new.
    bytes.insert(bytes.end(), given, given + inSize);
    // The flags read above may hold bits of the pasteboard's own, such as the promised one; the
    // mask puts back just those that a sender may set.
    return PutReplacing(pasteboard, inItem, flavor, bytes, flags & kDragUserFlagsMask);
}
PX_CATCH(memFullErr)

OSErr SetDragSendProc(DragRef inDrag, DragSendDataUPP inProc, void* inRefCon)
try {
    DragInfo* info = nullptr;
    if (!GetDragInfo(inDrag, &info))
        return badDragRefErr;
    if (inProc == nullptr)
        return paramErr;
    PasteboardRef pasteboard = nullptr;
    // Fetched just as a check: a drag without a pasteboard is refused before the record changes,
    // so the former procedure stays.
    PX_PROPAGATE(PasteboardOf(inDrag, &pasteboard));
    info->sendProc = inProc;
    info->sendProcRefCon = inRefCon;
    return noErr;
}
PX_CATCH(memFullErr)

OSErr CountDragItems(DragRef inDrag, UInt16* outCount)
try {
    if (outCount == nullptr)
        return paramErr;
    PasteboardRef pasteboard = nullptr;
    PX_PROPAGATE(PasteboardOf(inDrag, &pasteboard));
    KyIndex count = 0;
    PX_TRY(PasteboardGetItemCount(pasteboard, &count), "CountDragItems_NoCount");
    *outCount = CountOfIndexes(size_t(count));
    return noErr;
}
PX_CATCH(memFullErr)

OSErr GetDragItemReferenceNumber(DragRef inDrag, UInt16 inIndex, DragItemRef* outItem)
try {
    if (outItem == nullptr)
        return paramErr;
    PasteboardRef pasteboard = nullptr;
    PX_PROPAGATE(PasteboardOf(inDrag, &pasteboard));
    PasteboardItemID item = nullptr;
    const OSStatus status = PasteboardGetItemIdentifier(pasteboard, inIndex, &item);
    // An index outside the items has its own pasteboard error, which MapPasteboardError does not
    // cover.
    if (status == badPasteboardIndexErr)
        return badDragItemErr;
    PX_PROPAGATE(status);
    *outItem = reinterpret_cast<DragItemRef>(item);
    return noErr;
}
PX_CATCH(memFullErr)

OSErr CountDragItemFlavors(DragRef inDrag, DragItemRef inItem, UInt16* outCount)
try {
    if (outCount == nullptr)
        return paramErr;
    PasteboardRef pasteboard = nullptr;
    PX_PROPAGATE(PasteboardOf(inDrag, &pasteboard));
    const TypedFlavors* flavors = nullptr;
    // Flavours without a four-character type are left out of the count, so indexes from 1 up to it
    // all give a type in GetFlavorType.
    PX_PROPAGATE(CopyTypedFlavors(pasteboard, inItem, &flavors));
    *outCount = CountOfIndexes(flavors->types.size());
    return noErr;
}
PX_CATCH(memFullErr)

OSErr GetFlavorType(DragRef inDrag, DragItemRef inItem, UInt16 inIndex, FlavorType* outType)
try {
    if (outType == nullptr)
        return paramErr;
    *outType = 0;
    PasteboardRef pasteboard = nullptr;
    PX_PROPAGATE(PasteboardOf(inDrag, &pasteboard));
    const TypedFlavors* flavors = nullptr;
    PX_PROPAGATE(CopyTypedFlavors(pasteboard, inItem, &flavors));
    // With five identifiers and three types, indexes 1 to 3 give types. 4 and 5 exist on the
    // pasteboard and fail quietly below, while 0 and 6 fail this check; the error is the same.
    PX_REQUIRE(inIndex != 0 && inIndex <= KyArrayGetCount(flavors->identifiers), "GetFlavorType_BadIndex",
        OSErr { badDragFlavorErr });
    // Past the flavours that have a four-character type.
    if (inIndex > flavors->types.size())
        return badDragFlavorErr;
    *outType = flavors->types[inIndex - 1];
    return noErr;
}
PX_CATCH(memFullErr)

OSErr GetFlavorFlags(DragRef inDrag, DragItemRef inItem, FlavorType inType, FlavorFlags* outFlags)
try {
    if (outFlags == nullptr)
        return paramErr;
    PasteboardRef pasteboard = nullptr;
    KyStringRef flavor = nullptr;
    PX_PROPAGATE(Locate(inDrag, inType, &pasteboard, &flavor));
    PasteboardFlavorFlags flags = 0;
    // The flags go out unmasked, so a receiver can see the promised bit as well as the sender's
    // own.
    PX_PROPAGATE(MapPasteboardError(PasteboardGetItemFlavorFlags(pasteboard, ItemID(inItem), flavor, &flags)));
    *outFlags = flags;
    return noErr;
}
PX_CATCH(memFullErr)

OSErr GetFlavorDataSize(DragRef inDrag, DragItemRef inItem, FlavorType inType, Size* outSize)
try {
    if (outSize == nullptr)
        return paramErr;
    Ref<KyDataRef> data;
    // The size is known only from the data itself, so asking the size of a promised flavour
    // already makes the sender deliver it.
    PX_PROPAGATE(CopyDataOf(inDrag, inItem, inType, data));
    *outSize = KyDataGetLength(data);
    return noErr;
}
PX_CATCH(memFullErr)

OSErr GetFlavorData(DragRef inDrag, DragItemRef inItem, FlavorType inType, void* outData, Size* ioSize, UInt32 inOffset)
try {
    if (ioSize == nullptr || *ioSize < 0)
        return paramErr;
    Ref<KyDataRef> data;
    PX_PROPAGATE(CopyDataOf(inDrag, inItem, inType, data));
    const KyIndex length = KyDataGetLength(data);
    PX_REQUIRE(KyIndex(inOffset) <= length, "GetFlavorData_OffsetBeyondData", OSErr { paramErr });
    // Of ten bytes read from offset 4, a buffer of 20 gets six and a buffer of 3 gets three. An
    // offset at the very end gives a count of 0 and no error.
    const Size count = std::min<Size>(*ioSize, length - KyIndex(inOffset));
    // Without a buffer the count is still worked out and returned, limited by the size that came
    // in.
    if (outData != nullptr && count > 0)
        memcpy(outData, KyDataGetBytePtr(data) + inOffset, size_t(count));
    *ioSize = count;
    return noErr;
}
PX_CATCH(memFullErr)

OSErr SetDragItemBounds(DragRef inDrag, DragItemRef inItem, const Rect* inBounds)
try {
    if (inBounds == nullptr)
        return paramErr;
    // Edges become origin and size: left 10 and right 110 give x 10 and width 100.
    const DwRect bounds { { float(inBounds->left), float(inBounds->top) },
        { float(inBounds->right - inBounds->left), float(inBounds->bottom - inBounds->top) } };
    return OSErr(VantorSetItemBounds(inDrag, ItemID(inItem), bounds));
}
PX_CATCH(memFullErr)

OSErr GetDragItemBounds(DragRef inDrag, DragItemRef inItem, Rect* outBounds)
try {
    DwRect bounds {};
    const OSStatus status = VantorGetItemBounds(inDrag, ItemID(inItem), &bounds);
    // A null rectangle is no error: the caller still gets the status of the lookup.
    if (status != noErr || outBounds == nullptr)
        return OSErr(status);
    outBounds->top = ToCoordinate(std::trunc(bounds.origin.y));
    outBounds->left = ToCoordinate(std::trunc(bounds.origin.x));
    // Bottom and right start from the truncated top and left, so those two must be set first. A
    // top of 10.6 and a height of 20.6 give 10 and 30, though the exact bottom edge is 31.2.
    outBounds->bottom = ToCoordinate(std::trunc(outBounds->top + bounds.size.height));
    outBounds->right = ToCoordinate(std::trunc(outBounds->left + bounds.size.width));
    return noErr;
}
PX_CATCH(memFullErr)
