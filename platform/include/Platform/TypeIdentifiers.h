// Uniform type identifiers: the names of kinds of data, their tags and what they conform to.
#pragma once

#include <Platform/Base.h>
#include <Platform/KyBase.h>

PX_BEGIN_C

#define kUTTagClassOSType KYSTR("orvel.ostype")
#define kUTTagClassFilenameExtension KYSTR("public.filename-extension")

#define kUTTypeItem KYSTR("public.item")
#define kUTTypeData KYSTR("public.data")
#define kUTTypeFolder KYSTR("public.folder")
#define kUTTypeApplication KYSTR("orvel.application")
#define kUTTypeApplicationBundle KYSTR("orvel.application-bundle")
#define kUTTypeText KYSTR("public.text")
#define kUTTypePlainText KYSTR("public.plain-text")
#define kUTTypeTraditionalPlainText KYSTR("orvel.traditional-kiv-plain-text")
#define kUTTypeUTF8PlainText KYSTR("public.utf8-plain-text")
#define kUTTypeUTF16PlainText KYSTR("public.utf16-plain-text")
#define kUTTypeUTF16ExternalPlainText KYSTR("public.utf16-external-plain-text")
#define kUTTypeRTF KYSTR("public.rtf")
#define kUTTypeFileURL KYSTR("public.file-url")
#define kUTTypeImage KYSTR("public.image")
#define kUTTypePICT KYSTR("orvel.pict")
#define kUTTypePNG KYSTR("public.png")
#define kUTTypeJPEG KYSTR("public.jpeg")
#define kUTTypeTIFF KYSTR("public.tiff")
#define kUTTypeGIF KYSTR("public.gif")
#define kUTTypeBMP KYSTR("public.bmp")
#define kUTTypeJPEG2000 KYSTR("public.jpeg-2000")
#define kUTTypeFlatRTFD KYSTR("orvel.flat-rtfd")
#define kUTTypeRUVTextAndMultimediaData KYSTR("orvel.ruv-text-and-multimedia-data")
#define kUTTypeMovellaImage KYSTR("orvel.movella-image")
#define kUTTypeMovellaMovie KYSTR("orvel.movella-movie")

/// The identifier for a tag, which the caller releases. A tag that no known type has gets a made-up identifier,
/// which gives the tag back. inConformingTo may be null.
PLEXA_EXPORT KyStringRef UTTypeCreatePreferredIdentifierForTag(
    KyStringRef inTagClass, KyStringRef inTag, KyStringRef inConformingTo);

/// A type's tag of that class, which the caller releases; null when it has none.
PLEXA_EXPORT KyStringRef UTTypeCopyPreferredTagWithClass(KyStringRef inType, KyStringRef inTagClass);

/// Identifiers are compared without regard to case. A type conforms to itself.
PLEXA_EXPORT Boolean UTTypeEqual(KyStringRef inFirst, KyStringRef inSecond);
PLEXA_EXPORT Boolean UTTypeConformsTo(KyStringRef inType, KyStringRef inConformsTo);

/// Convert between any four-character code and its tag; a string that is no such tag gives 0.
PLEXA_EXPORT KyStringRef UTCreateStringForOSType(OSType inCode);
PLEXA_EXPORT OSType UTGetOSTypeFromString(KyStringRef inTag);

PX_END_C
