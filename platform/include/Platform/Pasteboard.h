// Pasteboards: named lists of items, each in several flavors, shared by the processes of the session.
#pragma once

#include <Platform/Base.h>
#include <Platform/KyBase.h>

PX_BEGIN_C

/// A Kybase object.
typedef struct OpaquePasteboardRef* PasteboardRef;
typedef void* PasteboardItemID;

#define kPasteboardClipboard KYSTR("orvel.pasteboard.clipboard")
#define kPasteboardFind KYSTR("Orvel KyPasteboard find")
#define kPasteboardUniqueName ((KyStringRef)NULL)
#define kPasteboardPromisedData ((KyDataRef)NULL)

enum PX_TYPED(OSStatus) {
    badPasteboardSyncErr = -25130,
    badPasteboardIndexErr = -25131,
    badPasteboardItemErr = -25132,
    badPasteboardFlavorErr = -25133,
    duplicatePasteboardFlavorErr = -25134,
    notPasteboardOwnerErr = -25135,
    noPasteboardPromiseKeeperErr = -25136,
};

typedef OptionBits PasteboardSyncFlags;
enum PX_TYPED(PasteboardSyncFlags) {
    kPasteboardModified = 1,
    kPasteboardClientIsOwner = 2
};

typedef OptionBits PasteboardFlavorFlags;
enum PX_TYPED(PasteboardFlavorFlags) {
    kPasteboardFlavorNoFlags = 0,
    kPasteboardFlavorSenderOnly = 1,
    kPasteboardFlavorPromised = 0x200
};

/// Puts the promised flavor. It is called when the data is first wanted: on the main run loop for another process.
typedef OSStatus (*PasteboardPromiseKeeperProcPtr)(
    PasteboardRef inPasteboard, PasteboardItemID inItem, KyStringRef inFlavor, void* inContext);

/// Opens the pasteboard of that name, or one with a new name; the caller releases it.
PLEXA_EXPORT OSStatus PasteboardCreate(KyStringRef inName, PasteboardRef* outPasteboard);

/// Catches up with the shared contents. After somebody else has cleared the pasteboard, reading gives
/// badPasteboardSyncErr until this is called.
PLEXA_EXPORT PasteboardSyncFlags PasteboardSynchronize(PasteboardRef inPasteboard);

/// Empties the pasteboard and makes this process its owner, who alone may put flavors.
PLEXA_EXPORT OSStatus PasteboardClear(PasteboardRef inPasteboard);

/// The number of items.
PLEXA_EXPORT OSStatus PasteboardGetItemCount(PasteboardRef inPasteboard, KyIndex* outCount);

/// The item at an index, from 1.
PLEXA_EXPORT OSStatus PasteboardGetItemIdentifier(
    PasteboardRef inPasteboard, SInt32 inIndex, PasteboardItemID* outItem);

/// The item's type identifiers in the order in which they were put; the caller releases the array.
PLEXA_EXPORT OSStatus PasteboardCopyItemFlavors(
    PasteboardRef inPasteboard, PasteboardItemID inItem, KyArrayRef* outFlavors);
PLEXA_EXPORT OSStatus PasteboardGetItemFlavorFlags(
    PasteboardRef inPasteboard, PasteboardItemID inItem, KyStringRef inFlavor, PasteboardFlavorFlags* outFlags);

/// The flavor's data, which the caller releases. A promise is called in; a keeper's failure is returned.
PLEXA_EXPORT OSStatus PasteboardCopyItemFlavorData(
    PasteboardRef inPasteboard, PasteboardItemID inItem, KyStringRef inFlavor, KyDataRef* outData);

/// Adds a flavor, or for null data the promise of one. Data may be put in place of a promise.
PLEXA_EXPORT OSStatus PasteboardPutItemFlavor(PasteboardRef inPasteboard, PasteboardItemID inItem, KyStringRef inFlavor,
    KyDataRef inData, PasteboardFlavorFlags inFlags);
/// While the check is off, putting a flavor that the item already has replaces its data; it is on at first.
PLEXA_EXPORT void PasteboardToggleDuplicateFlavorCheck(Boolean inCheck);
PLEXA_EXPORT OSStatus PasteboardSetPromiseKeeper(
    PasteboardRef inPasteboard, PasteboardPromiseKeeperProcPtr inKeeper, void* inContext);

/// Calls in every promise that this process has made on the pasteboard.
PLEXA_EXPORT OSStatus PasteboardResolvePromises(PasteboardRef inPasteboard);

PX_END_C
