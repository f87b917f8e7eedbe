// The international resources of the resource chain, the scripts that own their ids, and the locales that they serve.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

/// The number of resources of an international type ('itl0', 'itl1', 'itl2', 'itl4', 'itl5', 'itlb', 'itlc') in
/// the resource chain; paramErr for another type or a null count.
PLEXA_EXPORT OSStatus IntlCountResources(OSType inIntlResType, SInt32* outResCount);

/// The id and name of the indexed resource of an international type, without loading it; the resource manager's
/// error when there is none.
PLEXA_EXPORT OSStatus IntlGetIndexedResInfo(
    OSType inIntlResType, SInt16 inResIndex, SInt16* outResID, Str255 outResName);

/// The script that owns a resource id: 0 below 16,384, 512 ids a script above, the Unicode script for a negative id.
PLEXA_EXPORT ScriptCode IntlResourceIDToScriptCode(SInt16 inResID);

/// The id kept for a script's customised resources: the last of its range.
PLEXA_EXPORT SInt16 IntlGetScriptCustomResourceID(ScriptCode inScriptCode);

/// The 'itl0'/'itl1' id of a locale's region (-1 for a language alone) and the 'itl2' id of its language, a
/// collation keyword ("zh_TW@collation=stroke") choosing among sortings. paramErr, and -1 for both, for a locale
/// that has none, or when neither output is given.
PLEXA_EXPORT OSStatus GetItlResourceIDsForLocale(KyStringRef inLocale, SInt16* outIdItl0Itl1, SInt16* outIdItl2);

/// The locale of a region's resource id, and the language of a sorting's; null for an id that has none. The caller
/// releases the string.
PLEXA_EXPORT KyStringRef CreateLocaleIdentifierForItl0Itl1ResID(KyAllocatorRef inAllocator, SInt16 inIdItl0Itl1);
PLEXA_EXPORT KyStringRef CreateLanguageIdentifierForItl2ResID(KyAllocatorRef inAllocator, SInt16 inIdItl2);

PX_END_C
