// URLs, chiefly of files. Every URL is held in its absolute form.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

struct FSRef;

typedef KyIndex KyURLPathStyle;
enum PX_TYPED(KyURLPathStyle) {
    kKyURLPOSIXPathStyle = 0
};
enum PX_TYPED(SInt32) {
    kKyURLUnknownError = -10,
    kKyURLUnknownSchemeError = -11,
    kKyURLResourceNotFoundError = -12,
    kKyURLResourceAccessViolationError = -13,
    kKyURLImproperArgumentsError = -15,
};

/// A URL from its text, resolved against inBase (or NULL); NULL when the text holds a character that must be escaped.
PLEXA_EXPORT KyURLRef KyURLCreateWithString(KyAllocatorRef inAllocator, KyStringRef inText, KyURLRef inBase);
/// File URLs; a relative path starts at the current directory.
PLEXA_EXPORT KyURLRef KyURLCreateWithFileSystemPath(
    KyAllocatorRef inAllocator, KyStringRef inPath, KyURLPathStyle inStyle, Boolean inIsDirectory);
PLEXA_EXPORT KyURLRef KyURLCreateFromFileSystemRepresentation(
    KyAllocatorRef inAllocator, const UInt8* inPath, KyIndex inLength, Boolean inIsDirectory);
/// Go down or up one level.
PLEXA_EXPORT KyURLRef KyURLCreateCopyAppendingPathComponent(
    KyAllocatorRef inAllocator, KyURLRef inURL, KyStringRef inComponent, Boolean inIsDirectory);
/// The whole text.
PLEXA_EXPORT KyStringRef KyURLGetString(KyURLRef inURL);
/// Pieces of a URL; NULL for one that it lacks.
PLEXA_EXPORT KyStringRef KyURLCopyFileSystemPath(KyURLRef inURL, KyURLPathStyle inStyle);
/// The path of a file URL as a C string; false for another scheme or too small a buffer.
PLEXA_EXPORT Boolean KyURLGetFileSystemRepresentation(
    KyURLRef inURL, Boolean inResolveAgainstBase, UInt8* outBuffer, KyIndex inBufferSize);
/// Convert between file URLs and file references; they fail when the file does not exist.
PLEXA_EXPORT KyURLRef KyURLCreateFromFSRef(KyAllocatorRef inAllocator, const struct FSRef* inRef);
PLEXA_EXPORT Boolean KyURLGetFSRef(KyURLRef inURL, struct FSRef* outRef);
/// Reads a whole file. Files have no properties here: outProperties receives an empty dictionary. Every output may be
/// NULL.
PLEXA_EXPORT Boolean KyURLCreateDataAndPropertiesFromResource(KyAllocatorRef inAllocator, KyURLRef inURL,
    KyDataRef* outData, KyDictionaryRef* outProperties, KyArrayRef inDesiredProperties, SInt32* outError);

PX_END_C
