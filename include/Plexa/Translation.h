// Document translation. The interface remains for older applications; there is nothing that it can translate.
#pragma once

#include <Platform/Files.h>
#include <Plexa/Types.h>

PX_BEGIN_C

typedef OSType FileType;
typedef OSType ScrapType;
typedef SInt16 DocOpenMethod;
typedef SInt32 TranslationRefNum;
typedef struct FileTranslationSpec FileTranslationSpec;
typedef OSErr (*GetScrapDataProcPtr)(ScrapType inFormat, Handle ioData, void* inRefCon);
typedef GetScrapDataProcPtr GetScrapDataUPP;

enum PX_TYPED(DocOpenMethod) {
    kDocCannotBeOpened = 0
};

/// How a document would be translated. No call fills it in.
struct FileTranslationSpec {
    OSType componentSignature;
    const void* translationSystemInfo;
    FileType sourceType;
    FileType destinationType;
};

PLEXA_EXPORT GetScrapDataUPP NewGetScrapDataUPP(GetScrapDataProcPtr inProc);
PLEXA_EXPORT OSErr InvokeGetScrapDataUPP(ScrapType inFormat, Handle ioData, void* inRefCon, GetScrapDataUPP inUPP);
PLEXA_EXPORT void DisposeGetScrapDataUPP(GetScrapDataUPP inUPP);

/// Stores an empty list, which is one type of 0.
PLEXA_EXPORT OSErr GetFileTypesThatAppCanNativelyOpen(SInt16 inVolumeHint, OSType inSignature, FileType* outTypes);

/// Stores a count of 0.
PLEXA_EXPORT OSErr ExtendFileTypeList(
    const FileType* inTypes, SInt16 inCount, FileType* outExtendedTypes, SInt16* outExtendedCount);

/// Stores kDocCannotBeOpened, and a translation that names nothing.
PLEXA_EXPORT OSErr CanDocBeOpened(const FSSpec* inDocument, SInt16 inVolumeHint, OSType inSignature,
    const FileType* inNativeTypes, Boolean inOnlyNative, DocOpenMethod* outHowToOpen,
    FileTranslationSpec* outHowToTranslate);

/// Returns the number of paths, 0.
PLEXA_EXPORT SInt16 GetFileTranslationPaths(
    const FSSpec* inDocument, FileType inType, UInt16 inMaximum, FileTranslationSpec* outPaths);

/// Shows no dialog, and stores kDocCannotBeOpened and a translation that names nothing.
PLEXA_EXPORT OSErr GetPathFromTranslationDialog(const FSSpec* inDocument, const FSSpec* inApplication,
    const FileType* inTypes, DocOpenMethod* outHowToOpen, FileTranslationSpec* outHowToTranslate);

/// Fails with paramErr.
PLEXA_EXPORT OSErr TranslateFile(const FSSpec* inSource, const FSSpec* inDestination, const FileTranslationSpec* inHow);

/// Stores "Document".
PLEXA_EXPORT OSErr GetDocumentKindString(SInt16 inVolume, OSType inType, OSType inCreator, Str63 outKind);

/// Fails with paramErr.
PLEXA_EXPORT OSErr GetTranslationExtensionName(const FileTranslationSpec* inMethod, Str31 outName);

/// Fails with paramErr.
PLEXA_EXPORT OSErr TranslateScrap(
    GetScrapDataUPP inGetter, void* inRefCon, ScrapType inFormat, Handle outData, SInt16 inDialogID);

/// Keeps nothing.
PLEXA_EXPORT OSErr SetTranslationAdvertisement(TranslationRefNum inRefNum, const void* inAdvertisement);

/// Stores false.
PLEXA_EXPORT OSErr UpdateTranslationProgress(TranslationRefNum inRefNum, SInt16 inPercentDone, Boolean* outCanceled);

PX_END_C
