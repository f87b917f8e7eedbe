// Bundles: folders that hold "Info.xml" (a property list), resources, localised resources in folders such as
// "en.lang", and perhaps a shared library. Resources lie in "Resources" if there is such a folder, else at the top.
// The main bundle is the folder that PLEXA_MAIN_BUNDLE names, else "<program>.bundle" beside the program, else the
// program's folder.
#pragma once

#include <Platform/KyBase.h>

PX_BEGIN_C

#define kKyBundleIdentifierKey KYSTR("KyBundleIdentifier")
#define kKyBundleNameKey KYSTR("KyBundleName")
#define kKyBundleExecutableKey KYSTR("KyBundleExecutable")
#define kKyBundleVersionKey KYSTR("KyBundleVersion")
#define kKyBundleShortVersionStringKey KYSTR("KyBundleShortVersionString")
#define kKyBundleGetInfoStringKey KYSTR("KyBundleGetInfoString")
#define kKyBundleDevelopmentRegionKey KYSTR("KyBundleDevelopmentRegion")
#define kKyBundlePackageTypeKey KYSTR("KyBundlePackageType")
#define kKyBundleSignatureKey KYSTR("KyBundleSignature")

PLEXA_EXPORT KyTypeID KyBundleGetTypeID(void);
/// The application's bundle.
PLEXA_EXPORT KyBundleRef KyBundleGetMainBundle(void);
/// The main bundle, the toolbox's own ("orvel.Plexa") or one that was opened before; else NULL.
PLEXA_EXPORT KyBundleRef KyBundleGetBundleWithIdentifier(KyStringRef inIdentifier);
/// The one bundle object of a folder; NULL when there is no such folder.
PLEXA_EXPORT KyBundleRef KyBundleCreate(KyAllocatorRef inAllocator, KyURLRef inURL);

/// The information dictionary (empty when the file is missing) and its entries (NULL when absent). An entry's value
/// is the text that the bundle's localisation gives it in "InfoPlist.strings", when it gives one.
PLEXA_EXPORT KyDictionaryRef KyBundleGetInfoDictionary(KyBundleRef inBundle);
PLEXA_EXPORT KyTypeRef KyBundleGetValueForInfoDictionaryKey(KyBundleRef inBundle, KyStringRef inKey);
PLEXA_EXPORT KyStringRef KyBundleGetIdentifier(KyBundleRef inBundle);
/// The package type and signature; '????' for one that is not given. Either output may be NULL.
PLEXA_EXPORT void KyBundleGetPackageInfo(KyBundleRef inBundle, UInt32* outType, UInt32* outCreator);
/// Places in the bundle; the executable's is NULL when there is none.
PLEXA_EXPORT KyURLRef KyBundleCopyBundleURL(KyBundleRef inBundle);
/// The folder of the bundle's resources: its "Resources" folder when it has one, else the bundle's own.
PLEXA_EXPORT KyURLRef KyBundleCopyResourcesDirectoryURL(KyBundleRef inBundle);

/// Finds a resource outside the localisations, then in them in the user's order; NULL when absent. Type and
/// subdirectory may be NULL.
PLEXA_EXPORT KyURLRef KyBundleCopyResourceURL(
    KyBundleRef inBundle, KyStringRef inName, KyStringRef inType, KyStringRef inSubdirectory);
/// As above, but looks in only one localisation unless that is NULL.
PLEXA_EXPORT KyURLRef KyBundleCopyResourceURLForLocalization(KyBundleRef inBundle, KyStringRef inName,
    KyStringRef inType, KyStringRef inSubdirectory, KyStringRef inLocalization);
/// Every resource of a type (its extension) in a subdirectory (NULL: none), outside the localisations first, then in
/// them in the user's order; a name that is found twice counts once, where it is first found. Never NULL.
PLEXA_EXPORT KyArrayRef KyBundleCopyResourceURLsOfType(
    KyBundleRef inBundle, KyStringRef inType, KyStringRef inSubdirectory);
/// Looks a key up in "<table>.strings" ("Localizable" for NULL), a property list or lines of "key" = "text" in UTF-8 or
/// UTF-16 (big-endian unless a byte-order mark says otherwise); falls back on inValue, then on the key, also where the
/// table is malformed.
PLEXA_EXPORT KyStringRef KyBundleCopyLocalizedString(
    KyBundleRef inBundle, KyStringRef inKey, KyStringRef inValue, KyStringRef inTable);
/// The names of the bundle's localisations.
PLEXA_EXPORT KyArrayRef KyBundleCopyBundleLocalizations(KyBundleRef inBundle);
/// The names that match the preferences (NULL: the user's), best first, then English; failing all, the first name.
PLEXA_EXPORT KyArrayRef KyBundleCopyLocalizationsForPreferences(KyArrayRef inLocalizations, KyArrayRef inPreferences);
PLEXA_EXPORT KyArrayRef KyBundleCopyPreferredLocalizationsFromArray(KyArrayRef inLocalizations);
/// The legacy language and region codes of the main bundle's best localisation; -1 where it has none. Where memory
/// runs short they are left as they were.
PLEXA_EXPORT void _KyBundleGetLanguageAndRegionCodes(SInt32* outLanguage, SInt32* outRegion);

/// Loads the bundle's shared library, for the life of the process.
PLEXA_EXPORT Boolean KyBundleLoadExecutable(KyBundleRef inBundle);
PLEXA_EXPORT Boolean KyBundleIsExecutableLoaded(KyBundleRef inBundle);
/// An exported symbol of the bundle's code, which is loaded if need be; NULL when absent.
PLEXA_EXPORT void* KyBundleGetFunctionPointerForName(KyBundleRef inBundle, KyStringRef inName);
PLEXA_EXPORT void* KyBundleGetDataPointerForName(KyBundleRef inBundle, KyStringRef inName);

PX_END_C
