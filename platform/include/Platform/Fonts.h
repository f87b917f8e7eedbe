// Font families and their faces, by number and by name. The set of fonts is read once per process, when first needed.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

typedef SInt16 FMFontFamily;
typedef SInt16 FMFontStyle;
typedef UInt32 FMFont; ///< The same number is the face's RunaFontID and its RunoFontRef.
typedef UInt32 FMGeneration;
typedef UInt32 RunoFontRef;

typedef struct FMFontFamilyInstance {
    FMFontFamily fontFamily;
    FMFontStyle fontStyle;
} FMFontFamilyInstance;

typedef struct FMFontFamilyIterator {
    UInt32 next;
} FMFontFamilyIterator;

enum PX_TYPED(FMFontFamily) {
    kInvalidFontFamily = -1,
    kSystemFontFamily = 0,      ///< Stands for the system font, "Orvel Sans".
    kApplicationFontFamily = 1, ///< Stands for the same.
    kOrvelSansFontFamily = 1024,
};

enum PX_TYPED(FMFont) {
    kInvalidFont = 0
};
enum PX_TYPED(SInt16) {
    kSystemFontSize = 13
};

/// The bits of a `Style`.
enum PX_TYPED(Style) {
    kFacePlain = 0,
    kFaceBold = 0x01,
    kFaceItalic = 0x02,
    kFaceUnderline = 0x04,
    kFaceOutline = 0x08,
    kFaceShadow = 0x10,
    kFaceCondense = 0x20,
    kFaceExtend = 0x40,
};

enum PX_TYPED(OSStatus) {
    kFMIterationCompleted = -980,
    kFMInvalidFontFamilyErr = -981,
    kFMInvalidFontErr = -982,
    kFMIterationScopeModified = -983,
};

/// A number that stays the same as long as the set of fonts does.
PLEXA_EXPORT FMGeneration FMGetGeneration(void);

/// Starts a walk over the families, in the order of their names.
PLEXA_EXPORT OSStatus FMCreateFontFamilyIterator(FMFontFamilyIterator* outIterator);
PLEXA_EXPORT OSStatus FMResetFontFamilyIterator(FMFontFamilyIterator* ioIterator);
/// kFMIterationCompleted after the last family.
PLEXA_EXPORT OSStatus FMGetNextFontFamily(FMFontFamilyIterator* ioIterator, FMFontFamily* outFamily);
PLEXA_EXPORT OSStatus FMDisposeFontFamilyIterator(FMFontFamilyIterator* ioIterator);

/// Case is ignored; kInvalidFontFamily when there is no such family.
PLEXA_EXPORT FMFontFamily FMGetFontFamilyFromName(ConstStr255Param inName);
/// The installed family that the host's font configuration chooses for a kind of font: "serif", "sans-serif",
/// "monospace", "cursive" or "fantasy". kInvalidFontFamily for any other kind, or when it chooses none of those
/// that the family calls list.
PLEXA_EXPORT FMFontFamily FMGetFontFamilyForKind(const char* inKind);
/// These fail with kFMInvalidFontFamilyErr for a family that is not installed.
PLEXA_EXPORT OSStatus FMGetFontFamilyName(FMFontFamily inFamily, Str255 outName);
PLEXA_EXPORT OSStatus FMGetFontFamilyTextEncoding(FMFontFamily inFamily, TextEncoding* outEncoding);
PLEXA_EXPORT OSStatus FOGetFontFamilyTextEncoding(FMFontFamily inFamily, TextEncoding* outEncoding);
/// Finds the family's face nearest to a style, and the style bits that the face carries itself (which may be null).
PLEXA_EXPORT OSStatus FMGetFontFromFontFamilyInstance(
    FMFontFamily inFamily, FMFontStyle inStyle, FMFont* outFont, FMFontStyle* outIntrinsicStyle);
/// Either output may be null. Fails with kFMInvalidFontErr.
PLEXA_EXPORT OSStatus FMGetFontFamilyInstanceFromFont(FMFont inFont, FMFontFamily* outFamily, FMFontStyle* outStyle);
/// The caller releases the name. Fails with kFMInvalidFontErr; inOptions is reserved.
PLEXA_EXPORT OSStatus RunoFontGetPostScriptName(RunoFontRef inFont, OptionBits inOptions, KyStringRef* outName);

/// The family of that name, or 0.
PLEXA_EXPORT void GetFNum(ConstStr255Param inName, SInt16* outFamily);
/// The family's name, or an empty one.
PLEXA_EXPORT void GetFontName(SInt16 inFamily, Str255 outName);

/// Whether port text is smoothed, and from which size on (the output may be null).
PLEXA_EXPORT Boolean IsAntiAliasedTextEnabled(SInt16* outMinimumSize);
PLEXA_EXPORT OSStatus SetAntiAliasedTextEnabled(Boolean inEnable, SInt16 inMinimumSize);

PX_END_C
