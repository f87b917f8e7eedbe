// The font calls of Runa, the Unicode layout library: the list of faces, their names and variations, and fallback
// lists. Every output may be null, and a font that does not exist gives kRunaInvalidFontErr.
#pragma once

#include <Platform/Fonts.h>

PX_BEGIN_C

typedef FMFont RunaFontID;
typedef UInt32 FontNameCode;
typedef UInt32 FontPlatformCode;
typedef UInt32 FontScriptCode;
typedef UInt32 FontLanguageCode;
typedef FourCharCode RunaFontVariationAxis;
typedef Fixed RunaFontVariationValue;
typedef UInt16 RunaFontFallbackMethod;
typedef struct OpaqueRunaFontFallbacks* RunaFontFallbacks;

enum PX_TYPED(OSStatus) {
    kRunaInvalidFontErr = -8796,
    kRunaNotSetErr = -8801,
};

enum PX_TYPED(FontNameCode) {
    kFontFamilyName = 1,
    kFontStyleName = 2,
    kFontFullName = 4,
    kFontPostScriptName = 6,
};

enum PX_TYPED(UInt32) {
    kFontUnicodePlatform = 0, ///< Names are big-endian UTF-16.
    kFontLegacyPlatform = 1,  ///< Names are bytes in their script's encoding.
    kFontRomanScript = 0,
    kFontEnglishLanguage = 0,
    kFontNoPlatformCode = 0xFFFFFFFF, ///< These three match anything.
    kFontNoScriptCode = 0xFFFFFFFF,
    kFontNoLanguageCode = 0xFFFFFFFF,
};

enum PX_TYPED(RunaFontFallbackMethod) {
    kRunaDefaultFontFallbacks = 0,
    kRunaLastResortOnlyFallback = 1,
    kRunaSequentialFallbacksPreferred = 2,
    kRunaSequentialFallbacksExclusive = 3,
};

PLEXA_EXPORT OSStatus RunaFontCount(ItemCount* outCount);
/// Fills in as many as there is room for, and gives the full count.
PLEXA_EXPORT OSStatus RunaGetFontIDs(RunaFontID* outFonts, ItemCount inCapacity, ItemCount* outCount);

PLEXA_EXPORT OSStatus RunaCountFontNames(RunaFontID inFont, ItemCount* outCount);
/// Reads the name at an index from 0: up to inCapacity bytes of it, and its full length. paramErr past the last.
PLEXA_EXPORT OSStatus RunaGetIndFontName(RunaFontID inFont, ItemCount inIndex, ByteCount inCapacity, Ptr outName,
    ByteCount* outLength, FontNameCode* outCode, FontPlatformCode* outPlatform, FontScriptCode* outScript,
    FontLanguageCode* outLanguage);
/// Reads the first name that matches; kRunaNotSetErr when none does.
PLEXA_EXPORT OSStatus RunaFindFontName(RunaFontID inFont, FontNameCode inCode, FontPlatformCode inPlatform,
    FontScriptCode inScript, FontLanguageCode inLanguage, ByteCount inCapacity, Ptr outName, ByteCount* outLength,
    ItemCount* outIndex);

/// The first face that has a name of these bytes and codes (the kFontNo... codes match any);
/// kRunaInvalidFontErr when none has. The full name "Orvel Sans" (kFontFullName) is the system font's plain face.
PLEXA_EXPORT OSStatus RunaFindFontFromName(const char* iName, ByteCount iNameLength, FontNameCode iFontNameCode,
    FontPlatformCode iFontNamePlatform, FontScriptCode iFontNameScript, FontLanguageCode iFontNameLanguage,
    RunaFontID* oFontID);

PLEXA_EXPORT OSStatus RunaCountFontVariations(RunaFontID inFont, ItemCount* outCount);
/// Describes the variation axis at an index from 0; paramErr past the last.
PLEXA_EXPORT OSStatus RunaGetIndFontVariation(RunaFontID inFont, ItemCount inIndex, RunaFontVariationAxis* outAxis,
    RunaFontVariationValue* outMinimum, RunaFontVariationValue* outMaximum, RunaFontVariationValue* outDefault);
PLEXA_EXPORT OSStatus RunaCountFontInstances(RunaFontID inFont, ItemCount* outCount);
/// The axis values of the named instance at an index from 0; paramErr past the last.
PLEXA_EXPORT OSStatus RunaGetFontInstance(RunaFontID inFont, ItemCount inIndex, ItemCount inCapacity,
    RunaFontVariationAxis* outAxes, RunaFontVariationValue* outValues, ItemCount* outCount);
PLEXA_EXPORT OSStatus RunaGetFontInstanceNameCode(RunaFontID inFont, ItemCount inIndex, FontNameCode* outCode);

/// Makes an empty list of fonts to try for missing characters. The caller disposes of it.
PLEXA_EXPORT OSStatus RunaCreateFontFallbacks(RunaFontFallbacks* outFallbacks);
PLEXA_EXPORT OSStatus RunaDisposeFontFallbacks(RunaFontFallbacks inFallbacks);
PLEXA_EXPORT OSStatus RunaSetObjFontFallbacks(
    RunaFontFallbacks inFallbacks, ItemCount inCount, const RunaFontID* inFonts, RunaFontFallbackMethod inMethod);

PX_END_C
