// The theme's identity and its colour variants.
#pragma once

#include <Plexa/ThemeTypes.h>

PX_BEGIN_C

/// The current variant counts from 0; the variants of a list count from 1.
typedef SInt16 ThemeVariantIndex;

typedef struct ThemeVariant {
    Str255 name;
    UInt16 resID;
    RGBColor colorSample;
} ThemeVariant;

/// A packed, big-endian list of variants.
typedef struct ThemeVariantList ThemeVariantList;

typedef void (*ThemeVariantIteratorProcPtr)(const ThemeVariant* inVariant, void* inUserData);

/// The caller releases the string.
PLEXA_EXPORT OSStatus CopyThemeIdentifier(KyStringRef* outIdentifier);

/// There is one theme, so its name is not looked at. The caller disposes of the list with DisposePtr.
PLEXA_EXPORT OSStatus GetThemeVariantList(ConstStr255Param inThemeName, ThemeVariantList** outList);
PLEXA_EXPORT OSStatus IterateThemeVariants(
    ConstStr255Param inThemeName, ThemeVariantIteratorProcPtr inProc, void* inUserData);
PLEXA_EXPORT OSStatus CountThemeVariants(const ThemeVariantList* inList, SInt16* outCount);

/// themeNoSuchVariantErr when the list has no such variant. Case does not matter in a name.
PLEXA_EXPORT OSStatus GetIndThemeVariant(const ThemeVariantList* inList, SInt16 inIndex, ThemeVariant* outVariant);
PLEXA_EXPORT OSStatus GetThemeVariantByName(
    const ThemeVariantList* inList, ConstStr255Param inName, ThemeVariant* outVariant);

PLEXA_EXPORT OSStatus GetThemeCurrentVariant(ThemeVariantIndex* outIndex);
PLEXA_EXPORT OSStatus SetThemeCurrentVariant(ThemeVariantIndex inIndex);

/// The theme cannot be exchanged: no file type is a theme's, SetTheme gives unimpErr, and there is none to iterate.
PLEXA_EXPORT Boolean IsValidThemeFileType(OSType inType);
PLEXA_EXPORT Boolean IsValidAppearanceFileType(OSType inType);
PLEXA_EXPORT OSStatus SetTheme(void);
PLEXA_EXPORT OSStatus IterateThemes(const void* inProc, void* inUserData);

/// The sound that a drag makes: over a boundary or with a window.
typedef OSType ThemeDragSoundKind;

/// The theme has no sounds: these succeed and do nothing.
PLEXA_EXPORT OSStatus InitThemeSounds(void);
PLEXA_EXPORT OSStatus BeginThemeDragSound(ThemeDragSoundKind inKind);
PLEXA_EXPORT OSStatus EndThemeDragSound(void);

PX_END_C
