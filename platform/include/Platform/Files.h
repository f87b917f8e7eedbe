// File references, file specifications, catalog information, folders and open files.
#pragma once

#include <Platform/Base.h>
#include <Platform/DateTime.h>
#include <Platform/KyBase.h>

PX_BEGIN_C

enum PX_TYPED(OSStatus) {
    dskFulErr = -34,
    nsvErr = -35,
    bdNamErr = -37,
    wPrErr = -44,
    fBsyErr = -47,
    dupFNErr = -48,
    posErr = -40,
    rfNumErr = -51,
    permErr = -54,
    wrPermErr = -61,
    dirNFErr = -120,
    errFSBadFSRef = -1401,
    errFSNotAFolder = -1407,
    errFSNoMoreItems = -1417,
    errFSRefsDifferent = -1420,
    pathTooLongErr = -2110,
};

typedef SInt16 FSVolumeRefNum;

/// Names an existing file or folder, and follows it when it is renamed or moved nearby. Good only in this process.
typedef struct FSRef {
    UInt8 hidden[80];
} FSRef;

/// Names an item, which need not exist, by its folder and its name in UTF-8. Good only in this process.
typedef struct FSSpec {
    FSVolumeRefNum vRefNum;
    SInt32 parID;
    Str63 name;
} FSSpec;

typedef struct FSUniStr255 {
    UInt16 length;
    UniChar unicode[255];
} FSUniStr255;

/// What the file browser knows of a file. Type and creator are 0 unless somebody has set them.
typedef struct FileInfo {
    OSType fileType;
    OSType fileCreator;
    UInt16 fileFlags;
} FileInfo;

enum PX_TYPED(UInt16) {
    kFileIsInvisible = 0x4000
};

typedef UInt32 FSCatalogInfoBitmap;
enum PX_TYPED(FSCatalogInfoBitmap) {
    kFSCatInfoNone = 0,
    kFSCatInfoNodeFlags = 0x2,
    kFSCatInfoVolume = 0x4,
    kFSCatInfoParentDirID = 0x8,
    kFSCatInfoNodeID = 0x10,
    kFSCatInfoCreateDate = 0x20,
    kFSCatInfoContentMod = 0x40,
    kFSCatInfoPermissions = 0x400,
    kFSCatInfoFileInfo = 0x800,
    kFSCatInfoExtendedFileInfo = 0x1000,
    kFSCatInfoDataSizes = 0x4000,
    kFSCatInfoUserAccess = 0x80000,
};

enum PX_TYPED(UInt16) {
    kFSNodeLockedMask = 0x1,
    kFSNodeIsDirectoryMask = 0x10
};

/// The parent directory of every volume's root, which no folder is, and the number of every volume's root, which no
/// other folder has.
enum {
    fsRtParID = 1,
    fsRtDirID = 2
};

typedef struct FSCatalogInfo {
    UInt16 nodeFlags;
    FSVolumeRefNum volume;
    UInt32 parentDirID;
    UInt32 nodeID; ///< For a folder, the parID of its items.
    UTCDateTime createDate;
    UTCDateTime contentModDate;
    UInt16 mode;
    FileInfo fileInfo;
    UInt64 dataLogicalSize;
} FSCatalogInfo;

typedef UInt32 FSVolumeInfoBitmap;
enum PX_TYPED(FSVolumeInfoBitmap) {
    kFSVolInfoNone = 0,
    kFSVolInfoFlags = 0x4000
};
enum PX_TYPED(UInt16) {
    kFSVolFlagHardwareLockedMask = 0x0080,
    kFSVolFlagSoftwareLockedMask = 0x8000
};

typedef struct FSVolumeInfo {
    UInt16 flags;
} FSVolumeInfo;

typedef struct GetVolParmsInfoBuffer {
    UInt32 vMServerAdr; ///< Not 0 for a network volume.
} GetVolParmsInfoBuffer;

/// Makes a reference from a path in UTF-8; fnfErr when nothing is there. outIsDirectory may be null.
PLEXA_EXPORT OSStatus FSPathMakeRef(const UInt8* inPath, FSRef* outRef, Boolean* outIsDirectory);

/// The item's present path, zero-terminated; pathTooLongErr when it does not fit.
PLEXA_EXPORT OSStatus FSRefMakePath(const FSRef* inRef, UInt8* outPath, UInt32 inMaxPathSize);

/// noErr when both name the same item, else errFSRefsDifferent.
PLEXA_EXPORT OSErr FSCompareFSRefs(const FSRef* inFirst, const FSRef* inSecond);

/// Describes an item; every output may be null. The root folder's parent reference is all zeros.
PLEXA_EXPORT OSErr FSGetCatalogInfo(const FSRef* inRef, FSCatalogInfoBitmap inWhich, FSCatalogInfo* outInfo,
    FSUniStr255* outName, FSSpec* outSpec, FSRef* outParent);

/// Sets the file information (kFSCatInfoFileInfo); fails where the file system cannot keep it.
PLEXA_EXPORT OSErr FSSetCatalogInfo(const FSRef* inRef, FSCatalogInfoBitmap inWhich, const FSCatalogInfo* inInfo);

/// Describes the volume with that number (inIndex must be 0); every output may be null.
PLEXA_EXPORT OSErr FSGetVolumeInfo(FSVolumeRefNum inVolume, ItemCount inIndex, FSVolumeRefNum* outVolume,
    FSVolumeInfoBitmap inWhich, FSVolumeInfo* outInfo, FSUniStr255* outName, FSRef* outRoot);
PLEXA_EXPORT OSStatus FSGetVolumeParms(FSVolumeRefNum inVolume, GetVolParmsInfoBuffer* outParameters, ByteCount inSize);

/// Specifies an item of a folder, the folder itself for an empty name. fnfErr leaves a good specification of a
/// file that is yet to be made.
PLEXA_EXPORT OSErr FSMakeFSSpec(FSVolumeRefNum inVolume, SInt32 inFolderID, ConstStr255Param inName, FSSpec* outSpec);
PLEXA_EXPORT OSErr FSpMakeFSRef(const FSSpec* inSpec, FSRef* outRef);

/// Makes an empty file; dupFNErr when there is one.
PLEXA_EXPORT OSErr FSpCreate(const FSSpec* inSpec, OSType inCreator, OSType inType, ScriptCode inScript);
/// Makes an empty file that only its owner may read and write; dupFNErr when there is one.
PLEXA_EXPORT OSErr FSpCreatePrivate(const FSSpec* inSpec, OSType inCreator, OSType inType, ScriptCode inScript);
PLEXA_EXPORT OSErr FSpDelete(const FSSpec* inSpec);

enum PX_TYPED(SInt8) {
    fsCurPerm = 0,
    fsRdPerm = 1,
    fsWrPerm = 2,
    fsRdWrPerm = 3
};

/// Opens a file's data; the caller closes it with FSClose.
PLEXA_EXPORT OSErr FSpOpenDF(const FSSpec* inSpec, SInt8 inPermission, SInt16* outRefNum);

/// Transfer *ioCount bytes at the file's mark, move the mark past them and store how many were transferred. A read
/// that meets the end of the file gives eofErr with what it read.
PLEXA_EXPORT OSErr FSRead(SInt16 inRefNum, SInt32* ioCount, void* outBuffer);
PLEXA_EXPORT OSErr FSWrite(SInt16 inRefNum, SInt32* ioCount, const void* inBuffer);

enum PX_TYPED(UInt16) {
    fsAtMark = 0,
    fsFromStart = 1,
    fsFromLEOF = 2,
    fsFromMark = 3
};

/// The length of an open file, and a new length: a shorter one cuts the file, a longer one adds zero bytes.
PLEXA_EXPORT OSErr GetEOF(SInt16 inRefNum, SInt32* outLength);
PLEXA_EXPORT OSErr SetEOF(SInt16 inRefNum, SInt32 inLength);
/// Where the next transfer starts; a mark before the start is posErr, past the end eofErr (the mark goes to the end).
PLEXA_EXPORT OSErr GetFPos(SInt16 inRefNum, SInt32* outMark);
PLEXA_EXPORT OSErr SetFPos(SInt16 inRefNum, SInt16 inMode, SInt32 inOffset);
PLEXA_EXPORT OSErr FSClose(SInt16 inRefNum);

/// The file behind an open data or resource file; rfNumErr when the number is not open.
PLEXA_EXPORT OSErr FSGetOpenFileRef(SInt16 inRefNum, FSRef* outRef);
/// How many data and resource files the process has open: a call that opens a file and closes it before it returns
/// leaves the count as it was.
PLEXA_EXPORT ItemCount FSCountOpenFiles(void);

typedef struct OpaqueFSIterator* FSIterator;
enum PX_TYPED(OptionBits) {
    kFSIterateFlat = 0
};

/// Lists a folder's items in the order of their names; the caller closes the iterator.
PLEXA_EXPORT OSErr FSOpenIterator(const FSRef* inFolder, OptionBits inFlags, FSIterator* outIterator);
PLEXA_EXPORT OSErr FSCloseIterator(FSIterator inIterator);

/// One bulk read. Each array may be null, or has room for maximumItems.
typedef struct FSCatalogBulkParam {
    FSIterator iterator;
    ItemCount maximumItems;
    ItemCount actualItems;
    FSCatalogInfoBitmap whichInfo;
    FSCatalogInfo* catalogInfo;
    FSRef* refs;
    FSSpec* specs;
    FSUniStr255* names;
} FSCatalogBulkParam;

/// Reads the next items; errFSNoMoreItems, with the last of them, when the folder ran out.
PLEXA_EXPORT OSErr PBGetCatalogInfoBulkSync(FSCatalogBulkParam* ioParameters);

enum PX_TYPED(SInt16) {
    kOnSystemDisk = -32768,
    kOnAppropriateDisk = -32767,
    kSystemDomain = -32766,
    kLocalDomain = -32765,
    kNetworkDomain = -32764,
    kUserDomain = -32763
};
enum PX_TYPED(OSType) {
    kDesktopFolderType = 'desk',
    kTrashFolderType = 'trsh',
    kApplicationsFolderType = 'apps',
    kContextualMenuItemsFolderType = 'cmnu',
    kKeyboardLayoutsFolderType = 'klay',
    kCurrentUserFolderType = 'cusr',
    kPreferencesFolderType = 'pref',
    kTemporaryFolderType = 'temp', ///< The user's own, which nobody else may enter.
};
enum PX_TYPED(Boolean) {
    kDontCreateFolder = 0,
    kCreateFolder = 1
};

/// Finds a standard folder of a domain (a volume stands for the user's); fnfErr when it is not there.
PLEXA_EXPORT OSErr FSFindFolder(SInt16 inDomain, OSType inFolderType, Boolean inCreate, FSRef* outRef);
/// The same folder as a volume and the folder number that specifications of its items take.
PLEXA_EXPORT OSErr FindFolder(
    SInt16 inVolume, OSType inFolderType, Boolean inCreate, SInt16* outVolume, SInt32* outFolderID);

PX_END_C
