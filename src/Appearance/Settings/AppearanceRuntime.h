// The appearance's process-wide state, and how a change of it is made known.
#pragma once

#include <Platform/KyDate.h>
#include <Plexa/Appearance.h>
#include <Plexa/Private/ListenersPrivate.h>

struct AppearanceGlobals {
    UInt32 localizeFlags;
    UInt8 emphasisStyle;
    UInt16 subControlGlyph;
    UInt16 subOptionGlyph;
    UInt16 subShiftGlyph;
    KyAbsoluteTime animTimeout;
};

AppearanceGlobals* GetAppearanceGlobals();

/// Once for each process; answers the status of the start-up step.
OSStatus INIT_Appearance();
/// The start-up step: theme font smoothing on, from the size that the system's script smooths from. Answers the
/// status of turning it on.
SInt16 AppearanceStartup();
OSStatus InitAppearanceFonts();
OSStatus SetThemeFontSmoothingInternal(bool inEnable, UInt16 inMinSize);

struct FontEntry {
    SInt16 fontSize; ///< 0 is the default.
    SInt16 fontStyle;
    Str255 fontName;
};

/// What else to do about a font that is set.
struct FontChange {
    bool refreshScreen = false;
    bool saveToPrefs = false;
    bool broadcast = false;
};
OSStatus InternalSetFont(ThemeFontID inFont, const FontEntry& inEntry, ScriptCode inScript, FontChange inChange);

OSStatus SetThemeScrollBarThumbStyleInternal(ThemeScrollBarThumbStyle inStyle);
OSStatus SetThemeScrollBarArrowStyleInternal(ThemeScrollBarArrowStyle inStyle);
OSStatus SetThemeCheckBoxStyleInternal(ThemeCheckBoxStyle inStyle);
ThemeScrollBarArrowStyle SetScrollBarVariantFromPrefs();
void AppearanceToolboxListener(ToolboxMessage inMessage, void* inData, void* inUserData);

OSStatus NotifyThisClient(OSType inEvent);
OSStatus NotifyAllClients(OSType inEvent);

struct ThemeTransferData {
    SInt16 oldMenuBarHeight;
};

OSStatus DisconnectTheme(ThemeTransferData* outData);
OSStatus ReconnectTheme(const ThemeTransferData& inData);
void ResetMenuBarHeight(SInt16 inOldHeight, SInt16 inNewHeight);
