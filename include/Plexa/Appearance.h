// The appearance as a whole: its name, the user's choices, and the notice that they have changed.
#pragma once

#include <Platform/Collections.h>
#include <Platform/Memory.h>
#include <Platform/Processes.h>
#include <Platform/SketchaTypes.h>
#include <Plexa/ThemeMetrics.h>
#include <Plexa/ThemeTypes.h>

PX_BEGIN_C

/// The inter-application events that tell a process of a change.
enum PX_TYPED(OSType) {
    kAppearanceEventClass = 'appr',
    kOvAppearanceChanged = 'thme',
    kOvThemeReconnected = 'thre',
    kOvSystemFontChanged = 'sysf',
    kOvSmallSystemFontChanged = 'ssfn',
    kOvViewsFontChanged = 'vfnt',
};

/// Sent to the application, with the new arrow style as its direct object.
enum PX_TYPED(UInt32) {
    kEventClassAppearance = 'appm',
    kEventAppearanceScrollBarVariantChanged = 1,
};

/// The items, each with id 0, that GetTheme gives.
enum PX_TYPED(CollectionTag) {
    kThemeNameTag = 'name',                 ///< A counted string.
    kThemeVariantNameTag = 'varn',          ///< The same; absent for a variant without a name.
    kThemeHighlightColorTag = 'hcol',       ///< RGBColor
    kThemeScrollBarArrowStyleTag = 'sbar',  ///< ThemeScrollBarArrowStyle
    kThemeScrollBarThumbStyleTag = 'sbth',  ///< ThemeScrollBarThumbStyle
    kThemeDoubleClickCollapsesTag = 'coll', ///< Boolean
    kThemeTintTag = 'tint',                 ///< RGBColor
};

PLEXA_EXPORT OSStatus GetTheme(Collection ioCollection);

/// One of the names may be NULL.
PLEXA_EXPORT OSStatus GetAppearance(Str255 outTheme, Str255 outVariant);

/// Changes the colour in every port that used the old one, and stores it for the user.
PLEXA_EXPORT OSStatus SetHighlightColor(const RGBColor* inColor, Boolean inRefreshScreen);

/// These are the user's to choose: each call gives unimpErr.
PLEXA_EXPORT OSStatus SetAppearance(ConstStr255Param inFileName, ConstStr255Param inVariant, Boolean inRefreshScreen);
PLEXA_EXPORT OSStatus SetThemeScrollBarThumbStyle(ThemeScrollBarThumbStyle inStyle, Boolean inApplyNow);
PLEXA_EXPORT OSStatus SetThemeScrollBarArrowStyle(ThemeScrollBarArrowStyle inStyle, Boolean inApplyNow);
PLEXA_EXPORT OSStatus SetThemeCheckBoxStyle(ThemeCheckBoxStyle inStyle, Boolean inApplyNow);

typedef UInt16 ThemeMenuBarShape;
PLEXA_EXPORT ThemeMenuBarShape GetThemeMenuBarShape(void);
PLEXA_EXPORT SInt16 GetThemeMinimumDepth(void);
PLEXA_EXPORT SInt16 GetThemeRecommendedDepth(void);
PLEXA_EXPORT Boolean CanThemeDrawOnAllMonitors(void);

/// The theme has none: themeHasNoAccentsErr.
PLEXA_EXPORT OSStatus GetThemeAccentColors(CTabHandle* outColors);

/// The theme has no sounds: this succeeds and does nothing.
typedef OSType ThemeSoundKind;
PLEXA_EXPORT OSStatus PlayThemeSound(ThemeSoundKind inKind);

/// Every process is a client, whether it registers or not.
PLEXA_EXPORT OSStatus RegisterAppearanceClient(void);
PLEXA_EXPORT OSStatus UnregisterAppearanceClient(void);
PLEXA_EXPORT Boolean IsAppearanceClient(const ProcessSerialNumber* inProcess);

typedef UInt32 AppearancePrefKind;
enum PX_TYPED(AppearancePrefKind) {
    kAppearancePrefsGeneral = 1,
    kAppearancePrefsZinnetEngine = 2,
    kAppearancePrefsDataEngine = 3,
};

/// The name of the dictionary that holds a kind's preferences; the buffer has room for 32 bytes.
PLEXA_EXPORT OSStatus GetAppearancePrefString(AppearancePrefKind inKind, char* outName);

/// No more is read than `*ioSize` says, and it then holds the stored size. collectionItemNotFoundErr for an absent one.
PLEXA_EXPORT OSStatus GetAppearancePref(
    AppearancePrefKind inKind, OSType inTag, SInt32 inID, SInt32* ioSize, void* outData);
PLEXA_EXPORT OSStatus SetAppearancePref(
    AppearancePrefKind inKind, OSType inTag, SInt32 inID, SInt32 inSize, const void* inData);
PLEXA_EXPORT OSStatus GetAppearancePrefHandle(AppearancePrefKind inKind, OSType inTag, SInt32 inID, Handle ioData);
PLEXA_EXPORT OSStatus SetAppearancePrefHandle(AppearancePrefKind inKind, OSType inTag, SInt32 inID, Handle inData);

/// A string resource of the current chain.
PLEXA_EXPORT OSStatus GetAppearanceString(SInt16 inID, Str255 outString);

PX_END_C
