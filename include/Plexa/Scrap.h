// The scrap: the clipboard and other named stores that processes share, with data kept by four-character flavor.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

/// A stamp of a scrap's state. It goes stale when the scrap is cleared, or changed by another process.
typedef struct OpaqueScrapRef* ScrapRef;
typedef FourCharCode ScrapFlavorType;
typedef UInt32 ScrapFlavorFlags;

#define kScrapClipboardScrap KYSTR("orvel.scrap.clipboard")
#define kScrapFindScrap KYSTR("orvel.scrap.find")

enum PX_TYPED(OSStatus) {
    noScrapErr = -100, ///< The scrap must be cleared before it is written.
    noTypeErr = -102,
    duplicateScrapFlavorErr = -4989,
    badScrapRefErr = -4990,
    noScrapPromiseKeeperErr = -4993,
    illegalScrapFlavorFlagsErr = -4997,
    illegalScrapFlavorTypeErr = -4998,
    illegalScrapFlavorSizeErr = -4999,
};

enum PX_TYPED(ScrapFlavorType) {
    kScrapFlavorTypeText = 'TEXT',
    kScrapFlavorTypeTextStyle = 'styl',
    kScrapFlavorTypeUnicode = 'utxt',
    kScrapFlavorTypePicture = 'PICT',
    kScrapReservedFlavorType = 'srft', ///< Can be neither read nor written.
};

enum PX_TYPED(ScrapFlavorFlags) {
    kScrapFlavorMaskNone = 0,
    kScrapFlavorMaskSenderOnly = 1,
    kScrapFlavorMaskReserved = ~kScrapFlavorMaskSenderOnly,
};

enum PX_TYPED(Size) {
    kScrapFlavorSizeUnknown = -1
};

enum PX_TYPED(OptionBits) {
    kScrapGetNamedScrap = 0,
    kScrapClearNamedScrap = 1
};

typedef struct ScrapFlavorInfo {
    ScrapFlavorType flavorType;
    ScrapFlavorFlags flavorFlags;
} ScrapFlavorInfo;

/// Puts a promised flavor on the scrap, when it is first read and at the latest when the application quits.
typedef OSStatus (*ScrapPromiseKeeperProcPtr)(ScrapRef inScrap, ScrapFlavorType inFlavorType, void* inUserData);
typedef ScrapPromiseKeeperProcPtr ScrapPromiseKeeperUPP;

PLEXA_EXPORT ScrapPromiseKeeperUPP NewScrapPromiseKeeperUPP(ScrapPromiseKeeperProcPtr inProc);
PLEXA_EXPORT OSStatus InvokeScrapPromiseKeeperUPP(
    ScrapRef inScrap, ScrapFlavorType inFlavorType, void* inUserData, ScrapPromiseKeeperUPP inUPP);
PLEXA_EXPORT void DisposeScrapPromiseKeeperUPP(ScrapPromiseKeeperUPP inUPP);

/// The current reference of a named scrap, which is cleared first if the options say so.
PLEXA_EXPORT OSStatus GetScrapByName(KyStringRef inName, OptionBits inOptions, ScrapRef* outScrap);

/// The current reference of the clipboard.
PLEXA_EXPORT OSStatus GetCurrentScrap(ScrapRef* outScrap);

/// Empties the clipboard, so that this process may write to it.
PLEXA_EXPORT OSStatus ClearCurrentScrap(void);

/// Empties a scrap and stores its new reference.
PLEXA_EXPORT OSStatus ClearScrap(ScrapRef* ioScrap);

/// The number of flavors on the scrap.
PLEXA_EXPORT OSStatus GetScrapFlavorCount(ScrapRef inScrap, UInt32* outCount);

/// Lists at most `*ioCount` flavors, and stores how many it listed.
PLEXA_EXPORT OSStatus GetScrapFlavorInfoList(ScrapRef inScrap, UInt32* ioCount, ScrapFlavorInfo outInfo[]);

/// A flavor's flags; noTypeErr when the scrap lacks it.
PLEXA_EXPORT OSStatus GetScrapFlavorFlags(ScrapRef inScrap, ScrapFlavorType inFlavorType, ScrapFlavorFlags* outFlags);

/// A flavor's size; noTypeErr when the scrap lacks it.
PLEXA_EXPORT OSStatus GetScrapFlavorSize(ScrapRef inScrap, ScrapFlavorType inFlavorType, Size* outByteCount);

/// Copies at most `*ioByteCount` bytes of a flavor, and stores its whole size.
PLEXA_EXPORT OSStatus GetScrapFlavorData(
    ScrapRef inScrap, ScrapFlavorType inFlavorType, Size* ioByteCount, void* outData);

/// Adds a flavor to a scrap that this process has cleared. NULL data with a size other than 0 promises it.
PLEXA_EXPORT OSStatus PutScrapFlavor(
    ScrapRef inScrap, ScrapFlavorType inFlavorType, ScrapFlavorFlags inFlags, Size inSize, const void* inData);

/// Sets the process's one promise keeper.
PLEXA_EXPORT OSStatus SetScrapPromiseKeeper(ScrapRef inScrap, ScrapPromiseKeeperUPP inKeeper, const void* inUserData);

/// Has every outstanding promise kept now.
PLEXA_EXPORT OSStatus CallInScrapPromises(void);

/// These do nothing: the scrap is always at hand.
PLEXA_EXPORT OSStatus LoadScrap(void);
PLEXA_EXPORT OSStatus UnloadScrap(void);

/// Reads a flavor of the clipboard into a handle, which may be NULL. Returns its size, or a negative status.
PLEXA_EXPORT SInt32 GetScrap(Handle ioDestination, ScrapFlavorType inFlavorType, SInt32* outOffset);

/// PutScrapFlavor on the clipboard, without flags.
PLEXA_EXPORT OSStatus PutScrap(SInt32 inByteCount, ScrapFlavorType inFlavorType, const void* inSource);

/// The same as ClearCurrentScrap.
PLEXA_EXPORT OSStatus ZeroScrap(void);

PX_END_C
