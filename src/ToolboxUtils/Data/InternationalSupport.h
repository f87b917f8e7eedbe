// The user's language, and the library's resources in it.
#pragma once

#include <Platform/KyBase.h>
#include <Plexa/InterfaceFiles.h>
#include <Plexa/International.h>

/// Throws where memory is too short to find the main bundle's localisation.
OSStatus GetProcessScriptAndRegion(ScriptCode* outScript, RegionCode* outRegion);

/// The first of the user's languages, which the caller releases, or null.
KyStringRef CopyPreferredLanguage();
bool AreMultipleLanguagesInstalled();

/// Every window uses the system font.
void GetSystemFontForWindow(WindowRef inWindow, SInt16* outFont);
void SetSystemFontForWindow(WindowRef inWindow);
void SetSystemFontForCurLayer();

/// One of the library's design files, which the caller disposes of, or null.
FwBrevRef PlexkitLoadPreferredLanguageBrev(KyStringRef inBrevName);

/// A text from one of the library's strings tables, or from another bundle's. The caller releases it.
KyStringRef PlexkitCopyPreferredLanguageString(KyStringRef inKey, KyStringRef inTableName);
KyStringRef PlexkitCopyPreferredLanguageStringFromBundle(
    KyBundleRef inBundle, KyStringRef inKey, KyStringRef inTableName);

/// A text from the library's table "Toolbox". It is kept for the life of the process; while memory is too short to
/// fetch it, the answer is the key, and the text is fetched again at the next call.
KyStringRef ToolboxString(KyStringRef inKey);

/// Calls the procedure for a resource in each of the bundle's localizations, best first, until it returns true.
void ForEachPreferredLocalizationDo(KyBundleRef inBundle, KyStringRef inResourceName, KyStringRef inResourceType,
    bool (*inProc)(KyURLRef inURL, void* inRefcon), void* inRefcon);
