// Launch services (Lq). No other application can be started here: whatever would open one answers
// kLqApplicationNotFoundErr. The lists of recent items are the user's, in every process: what each application
// notes that the user opened.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

struct FSCatalogInfo;
struct FSRef;
struct FSSpec;

enum PX_TYPED(OSStatus) {
    kLqApplicationNotFoundErr = -10814,
    kLqLaunchInProgressErr = -10818
};

typedef UInt32 LqLaunchFlags;
enum PX_TYPED(LqLaunchFlags) {
    kLqLaunchDefaults = 0x00000001,
    kLqLaunchAndDisplayErrors = 0x00000040,
    kLqLaunchDontAddToRecents = 0x00000100,
    kLqLaunchDontSwitch = 0x00000200,
    kLqLaunchAsync = 0x00010000,
};

enum PX_TYPED(OSType) {
    kLqUnknownCreator = 0
};

typedef struct LqLaunchURLSpec {
    KyURLRef appURL;
    KyArrayRef itemURLs;
    const void* passThruParams;
    LqLaunchFlags launchFlags;
    void* asyncRefCon;
} LqLaunchURLSpec;

typedef struct LqLaunchFSRefSpec {
    const struct FSRef* appRef;
    ItemCount numDocs;
    const struct FSRef* itemRefs;
    const void* passThruParams;
    LqLaunchFlags launchFlags;
    void* asyncRefCon;
} LqLaunchFSRefSpec;

/// Each output may be null.
PLEXA_EXPORT OSStatus LqFindApplicationForInfo(
    OSType inCreator, KyStringRef inBundleID, KyStringRef inName, struct FSRef* outApplication, KyURLRef* outURL);
PLEXA_EXPORT OSStatus LqOpenFromURLSpec(const LqLaunchURLSpec* inSpec, KyURLRef* outLaunched);
PLEXA_EXPORT OSStatus LqOpenFromRefSpec(const LqLaunchFSRefSpec* inSpec, struct FSRef* outLaunched);
PLEXA_EXPORT OSStatus LqOpenKyURLRef(KyURLRef inURL, KyURLRef* outLaunched);

enum PX_TYPED(UInt16) {
    extendedBlock = 0x4C43,
    launchNoFileFlags = 0x0800,
    launchContinue = 0x4000
};
enum PX_TYPED(UInt32) {
    extendedBlockLen = 32
};

typedef struct LaunchParamBlockRec {
    UInt16 launchBlockID;
    UInt32 launchEPBLength;
    UInt16 launchFileFlags;
    UInt16 launchControlFlags;
    const struct FSSpec* launchAppSpec;
    ProcessSerialNumber launchProcessSN;
    void* launchAppParameters;
} LaunchParamBlockRec;

/// The process manager's older way to start an application.
PLEXA_EXPORT OSErr LaunchApplication(LaunchParamBlockRec* ioParameters);

typedef UInt32 LqRecentItemKind;
enum PX_TYPED(LqRecentItemKind) {
    kLqRecentApplication = 1,
    kLqRecentDocument = 2,
    kLqRecentServer = 3
};

/// Whether a list has changed since the last call, in this process or another of the user's; true the first time.
PLEXA_EXPORT Boolean _LqRecentItemsChanged(void);
PLEXA_EXPORT ItemCount _LqGetRecentItemCount(LqRecentItemKind inKind);
/// An array of dictionaries, the most recent first, each with the item's "DisplayName" (a string) and "Alias" (the
/// bytes of an alias of it); the caller releases it. An item whose kind the icon services know an icon for also has
/// "IconImageRef": a number that is the IconRef of that icon, which the launch service holds at least until its next
/// call, for the caller to acquire if it keeps the icon longer. An application's kind is its bundle's signature and
/// package type, a document's the type and creator of the file.
PLEXA_EXPORT OSStatus _LqCopyRecentItems(LqRecentItemKind inKind, KyArrayRef* outItems);
/// Notes that the user opened the item: it goes first in its kind's list, once, and the oldest of more than ten
/// goes. fnfErr for an item that cannot be found.
PLEXA_EXPORT OSStatus _LqAddRecentItem(LqRecentItemKind inKind, const struct FSRef* inItem);
PLEXA_EXPORT OSStatus _LqRemoveRecentItems(LqRecentItemKind inKind);

/// A status other than noErr ends the enumeration and becomes its result.
typedef OSStatus (*LqPathComponentProcPtr)(const struct FSRef* inFile, UInt32 inWhichInfo,
    const struct FSCatalogInfo* inInfo, KyStringRef inDisplayName, void* inUserData);

/// Calls the procedure for a file and for each folder above it, up to the volume.
PLEXA_EXPORT OSStatus _LqEnumerateDisplayPathComponentsForRef(const struct FSRef* inFile, OptionBits inFlags,
    UInt32 inWhichInfo, LqPathComponentProcPtr inProc, void* inUserData);

PX_END_C
