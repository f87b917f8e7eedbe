// The folder cache: data that a component builds from the files of watched folders, kept for every process of the
// user and built again when the folders change.
#pragma once

#include <Platform/Base.h>
#include <Platform/Files.h>

PX_BEGIN_C

/// What the open and build calls answer besides noErr.
enum PX_TYPED(OSStatus) {
    kIntlFCRetryErr = 1,           ///< Another process replaced the data while it was read; try again.
    kIntlFCInterrogatorFailed = 6, ///< The interrogator built nothing.
    kIntlFCComponentNotFound = 11, ///< The component, or its data, does not exist.
};

/// Open options.
enum PX_TYPED(UInt32) {
    kIntlFCRebuildIfStale = 1, ///< Build the data again when the folders changed since it was built.
    kIntlFCBuildIfMissing = 4, ///< Build the data when there is none.
};

/// How a search directory is given.
enum PX_TYPED(UInt32) {
    kIntlFCFolderManagerAccess = 1,
};

/// What a file must be to be handed to the interrogator.
enum PX_TYPED(UInt16) {
    kIntlFCFileTypeCriteria = 1,
    kIntlFCBundleTypeCriteria = 2,    ///< A folder whose extension is the type text.
    kIntlFCFileExtensionCriteria = 3, ///< A file with this extension.
};

enum {
    kIntlFCCriteriaTextLength = 12
};

typedef struct IntlFCFolderManagerAccessMethod {
    SInt16 domain;
    OSType folderType;
} IntlFCFolderManagerAccessMethod;

typedef struct IntlFCBundleType {
    TextEncoding encoding;
    UInt32 length;
    char text[kIntlFCCriteriaTextLength];
} IntlFCBundleType;

typedef struct IntlFCFileExtension {
    UInt32 length;
    char text[kIntlFCCriteriaTextLength];
} IntlFCFileExtension;

/// One thing found: for bundles, every bundle of one folder; for a file extension, one file.
typedef struct IntlFCFileInfo {
    UInt16 criteriaType;
    const void* criterion; ///< The record that matched.
    union {
        KyArrayRef bundleArray; ///< KyBundleRef values, borrowed.
        KyURLRef url;           ///< Borrowed.
        FSRef fileRef;
        UInt8 reserved[80];
    } info;
} IntlFCFileInfo;

/// The data of a component. The block is mapped read-only and stays valid until the record is closed.
typedef struct IntlFCCachedData {
    const void* data;
    UInt32 size;
    void* reserved; ///< The folder cache's own.
} IntlFCCachedData;

/// Builds a component's data from what its folders hold: answers noErr with a block made with malloc, which the
/// folder cache takes and frees, or kIntlFCInterrogatorFailed and no block.
typedef OSStatus (*FileInterrogatorProcPtr)(void* inRefCon, const IntlFCFileInfo* inFileInfo, UInt32 inNumberOfFileInfo,
    const IntlFCCachedData* inCurrentCachedData, IntlFCCachedData* outNewCachedData);
typedef FileInterrogatorProcPtr FileInterrogatorUPP;

typedef struct OpaqueIntlFCComponentObject* IntlFCComponentObject;

PLEXA_EXPORT FileInterrogatorUPP NewFileInterrogatorUPP(FileInterrogatorProcPtr inProc);
PLEXA_EXPORT void DisposeFileInterrogatorUPP(FileInterrogatorUPP inUPP);

/// The component's data, which the caller closes. kIntlFCComponentNotFound when the component was never written or
/// has no data and the options do not say to build it; else the interrogator's status when a build fails.
PLEXA_EXPORT OSStatus IntlFCOpenComponentData(OSType inComponentType, FileInterrogatorUPP inInterrogator,
    void* inRefCon, UInt32 inOpenOptions, IntlFCCachedData** outData);
PLEXA_EXPORT OSStatus IntlFCCloseComponentData(IntlFCCachedData** ioData);

/// Forgets the component and its data; mappings that are open stay valid.
PLEXA_EXPORT OSStatus IntlFCDeleteComponent(OSType inComponentType);

/// A description of a component, written with IntlFCWriteComponentObject and disposed of by the caller.
PLEXA_EXPORT OSStatus IntlFCCreateNewComponentObject(OSType inComponentType, IntlFCComponentObject* outObject);
PLEXA_EXPORT OSStatus IntlFCAddSearchDirectory(
    UInt32 inAccessMethod, const void* inDirectory, IntlFCComponentObject inObject);
PLEXA_EXPORT OSStatus IntlFCAddSearchCriteria(
    UInt16 inCriteriaType, const void* inCriteria, IntlFCComponentObject inObject);
PLEXA_EXPORT OSStatus IntlFCWriteComponentObject(IntlFCComponentObject inObject);
PLEXA_EXPORT void IntlFCDisposeComponentObject(IntlFCComponentObject* ioObject);

PX_END_C
