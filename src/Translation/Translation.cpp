// Document translation, for which there is nothing that can be translated.

#include "Support/CallGuard.h"
#include "Support/Numeric.h"

#include <Plexa/Translation.h>

#include <algorithm>
#include <string_view>

// Answers the document translation calls with nothing on offer: the queries return noErr with an
// empty list, no paths or a document that cannot be opened, while calls that would have to convert
// a file or a scrap return paramErr. A GetScrapDataUPP is the plain function pointer itself, so
// making one allocates nothing and invoking one is a direct call. No state is kept between calls.
GetScrapDataUPP NewGetScrapDataUPP(GetScrapDataProcPtr inProc)
{
    return inProc;
}

OSErr InvokeGetScrapDataUPP(ScrapType inFormat, Handle ioData, void* inRefCon, GetScrapDataUPP inUPP)
{
    return inUPP(inFormat, ioData, inRefCon);
}

// Has nothing to release, because NewGetScrapDataUPP hands back the caller's own pointer.
void DisposeGetScrapDataUPP(GetScrapDataUPP) { }

OSErr GetFileTypesThatAppCanNativelyOpen(SInt16, OSType, FileType* outTypes)
try {
    StoreIfWanted(outTypes, 0);
    return noErr;
}
PX_CATCH(memFullErr)

OSErr ExtendFileTypeList(const FileType*, SInt16, FileType*, SInt16* outExtendedCount)
try {
    StoreIfWanted(outExtendedCount, 0);
    return noErr;
}
PX_CATCH(memFullErr)

OSErr CanDocBeOpened(const FSSpec*, SInt16, OSType, const FileType*, Boolean, DocOpenMethod* outHowToOpen,
    FileTranslationSpec* outHowToTranslate)
try {
    StoreIfWanted(outHowToOpen, kDocCannotBeOpened);
    StoreIfWanted(outHowToTranslate, FileTranslationSpec {});
    return noErr;
}
PX_CATCH(memFullErr)

SInt16 GetFileTranslationPaths(const FSSpec*, FileType, UInt16, FileTranslationSpec*)
{
    return 0;
}

OSErr GetPathFromTranslationDialog(
    const FSSpec*, const FSSpec*, const FileType*, DocOpenMethod* outHowToOpen, FileTranslationSpec* outHowToTranslate)
try {
    StoreIfWanted(outHowToOpen, kDocCannotBeOpened);
    StoreIfWanted(outHowToTranslate, FileTranslationSpec {});
    return noErr;
}
PX_CATCH(memFullErr)

OSErr TranslateFile(const FSSpec*, const FSSpec*, const FileTranslationSpec*)
{
    return paramErr;
}

// Gives the same kind for whatever document is asked about.
OSErr GetDocumentKindString(SInt16, OSType, OSType, Str63 outKind)
try {
    constexpr std::string_view kKind = "Document";
    // A Pascal string has its length in byte 0, so this stores 8 and the letters go to bytes 1 to
    // 8, without a terminating zero.
    outKind[0] = kKind.size();
    std::ranges::copy(kKind, outKind + 1);
    return noErr;
}
PX_CATCH(memFullErr)

OSErr GetTranslationExtensionName(const FileTranslationSpec*, Str31 outName)
try {
    // A length byte of zero makes the name an empty Pascal string, even though the call reports an
    // error.
    StoreIfWanted(outName, 0);
    return paramErr;
}
PX_CATCH(memFullErr)

OSErr TranslateScrap(GetScrapDataUPP, void*, ScrapType, Handle, SInt16)
{
    return paramErr;
}

OSErr SetTranslationAdvertisement(TranslationRefNum, const void*)
{
    return noErr;
}

OSErr UpdateTranslationProgress(TranslationRefNum, SInt16, Boolean* outCanceled)
try {
    StoreIfWanted(outCanceled, false);
    return noErr;
}
PX_CATCH(memFullErr)
