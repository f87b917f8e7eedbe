// Opening and closing the theme, finding its data, and following the user's colour variant.

#include "Appearance/AppearanceCore/Theme.h"

#include "Appearance/Layouts/LayoutEngine.h"
#include "Appearance/Settings/AppearanceRuntime.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/DrawingGeneration.h"
#include "ToolboxUtils/Drawing/IconReference.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/KyBundle.h>
#include <Platform/KyPreferences.h>
#include <Platform/KyURL.h>
#include <Platform/Memory.h>
#include <Plexa/International.h>
#include <Plexa/MenuBar.h>
#include <Plexa/Private/ThemePrivate.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Keeps the one theme of the process: it maps the theme file, answers requests for data by type,
// id and colour variant, and follows the user's choice of variant. Opening reads the fixed
// measurements and registers the icons, while the data tables are built at the first request that
// needs them. A request by id asks the file's own table first and falls back on the built-in one.
// The tables, the last entry found and the current variant belong together and are dropped
// together by DisposeThemeData. When the variant changes, ToolboxListener rereads the preference,
// empties the image cache and then notifies the client.
constexpr SInt16 kIndirectTableID = 1;
constexpr ResType kTypeIconTable = 'tic#';
constexpr SInt16 kIconTableID = 384;

/// Calls `inChange(icon, resourceID)` for each system icon that the theme replaces.
template<typename Change>
OSStatus ForEachThemeIcon(MappedResourceFileRef inFile, Change inChange)
{
    const ByteSpan table = MappedResource(inFile, kTypeIconTable, kIconTableID);
    PX_REQUIRE(!table.empty(), "LoadThemeIconTableFailed", resNotFound);
    BigEndianReader reader(table);
    const auto version = reader.Read<SInt16>();
    // A table of another version is reported but counts as success, and no icon is touched.
    PX_REQUIRE(version == 0, "IconListVersionErr", noErr);

    // Each row takes 8 bytes: a four-byte name, a two-byte id and two bytes that are skipped. A
    // count of zero or less runs no turn, and a table that ends early keeps the changes made for
    // its complete rows.
    for (SInt16 left = reader.Read<SInt16>(); left > 0; --left) {
        const auto name = reader.Read<OSType>();
        const auto resourceID = reader.Read<SInt16>();
        reader.Skip(sizeof(SInt16));
        if (!reader.Ok())
            break;
        Ref<IconRef> icon;
        // One icon that fails is reported and passed over, so the others still get their change
        // and the caller still sees noErr.
        if (PX_VERIFY(GetIconRef(0, kSystemIconsCreator, name, icon.Out())) == noErr)
            PX_VERIFY(inChange(icon, resourceID));
    }
    return noErr;
}

OSStatus RegisterThemeIcons(const FSRef& inFile, MappedResourceFileRef inMapping)
{
    return ForEachThemeIcon(
        inMapping, [&](IconRef inIcon, SInt16 inID) { return OverrideIconRefFromResource(inIcon, &inFile, inID); });
}

OSStatus UnregisterThemeIcons(MappedResourceFileRef inMapping)
{
    return ForEachThemeIcon(inMapping, [](IconRef inIcon, SInt16) { return RemoveIconRefOverride(inIcon); });
}

ThemeVariantIndex VariantOfPreference(SInt32 inPreference)
{
    enum {
        kPreferBlue = 1,
        kPreferGraphite = 6,
        kPreferUnnamed = 7
    };
    // Preference numbers are not variant indexes: 1 becomes index 0, 6 becomes 2 and 7 becomes 1.
    // Any other number is reported and taken as blue.
    switch (inPreference) {
    case kPreferBlue: return kThemeVariantBlue;
    case kPreferGraphite: return kThemeVariantGraphite;
    case kPreferUnnamed: return kThemeVariantUnnamed;
    }
    PX_CHECK_MESSAGE(false, "", "Invalid variant read from preferences in SetOrvelLumoColorVariantFromPrefs");
    return kThemeVariantBlue;
}

KyStringRef CopyAppearanceString(KyStringRef inKey)
{
    // The key is also given as the default value, so a text without a translation comes back as
    // the key itself.
    return KyBundleCopyLocalizedString(PlexkitGetBundle(), inKey, inKey, KYSTR("Appearance"));
}

void StoreCountedString(KyStringRef inString, Str255 outString)
{
    // A string that cannot be converted leaves a counted string of length 0 rather than whatever
    // the buffer held.
    if (outString != nullptr
        && !KyStringGetPascalString(inString, outString, sizeof(Str255), GetApplicationTextEncoding()))
        outString[0] = 0;
}

/// The bytes that must be free for a theme that cannot be opened to count as damaged rather than short of memory.
constexpr size_t kSpareBytes = 64 * 1024;

std::unique_ptr<TTheme> OpenTheme()
{
    FSRef file {};
    auto theme = std::make_unique<TTheme>();
    // If a step fails, the theme is destroyed on return, and its destructor closes it if the file
    // had already been mapped.
    if (PX_VERIFY(MakeThemeFSRef(&file), "MakeThemeFileSpecFailed") == noErr && theme->Open(file) == noErr)
        return theme;
    return nullptr;
}

// The calls on the way to the file answer a lack of memory as they answer a missing file. So a theme that cannot be
// opened is tried once more, and only one that fails again while memory is to spare ends the process; while memory
// is short the failure is thrown, the call that needed the theme answers it, and a later use opens the theme.
TTheme* OpenThemeOrAbort()
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (auto theme = OpenTheme())
            return theme.release();
    }
    // The block is only a probe and is freed at once. If 64 KB can be had, memory was not the
    // reason for the failure.
    if (std::unique_ptr<char[]>(new (std::nothrow) char[kSpareBytes]) == nullptr)
        throw std::bad_alloc();
    std::puts("Plexa is damaged. Aborting...");
    // abort does not promise to flush the stream, so without this the message could be lost.
    std::fflush(stdout);
    std::abort();
}

}

OSStatus MakeThemeFSRef(FSRef* outThemeFile)
{
    // The copied URL is owned here and is released on every way out, the failing ones included.
    const Ref<KyURLRef> url = Adopted(
        KyBundleCopyResourceURLForLocalization(PlexkitGetBundle(), KYSTR("Extras"), KYSTR("rsrc"), nullptr, nullptr));
    PX_REQUIRE(url != NULL, "CantGetURL", kybaseUnknownErr);
    if (PlexkitGetEnvironmentVariable(KYSTR("PlexkitShowThemeDataSource")) != 0) {
        const auto path = Adopted(KyURLCopyFileSystemPath(url, kKyURLPOSIXPathStyle));
        std::printf("Retreiving Extras.rsrc from %s\n", ToStdString(path).c_str());
    }
    PX_REQUIRE(KyURLGetFSRef(url, outThemeFile), "CantGetFSRef", kybaseUnknownErr);
    return noErr;
}

OSStatus MakeThemeFileSpec(FSSpec* outThemeFile)
{
    FSRef file {};
    PX_TRY(MakeThemeFSRef(&file), "CantMakeThemeFSRef");
    PX_TRY(FSGetCatalogInfo(&file, 0, nullptr, nullptr, outThemeFile, nullptr), "CantMakeThemeFileSpec");
    return noErr;
}

OSStatus OpenThemeResFileMapped(MappedResourceFileRef* outRef)
{
    static MappedResourceFileRef sMapping;
    // Later calls share the first mapping. When opening fails, the call returns before it writes
    // the caller's result.
    if (sMapping == nullptr) {
        FSRef file {};
        PX_TRY(MakeThemeFSRef(&file), "CantMakeThemeFSRef");
        PX_TRY(RMOpenResourceFileRef(&file, 0, 0, &sMapping), "CantOpenResourceFile");
    }
    *outRef = sMapping;
    return noErr;
}

SInt16 OpenThemeResFile()
{
    FSSpec file {};
    return MakeThemeFileSpec(&file) == noErr ? FSpOpenResFile(&file, fsRdPerm) : -1;
}

TTheme* TTheme::GetCurrent()
{
    // An exception from the opening leaves the static uninitialised, so the next call tries again.
    // Once set, the theme is never deleted, and the pointer stays good until the process ends.
    static TTheme* const sTheme = OpenThemeOrAbort();
    return sTheme;
}

TTheme::~TTheme()
{
    if (IsOpen())
        Close();
}

OSStatus TTheme::Open(const FSRef& inThemeFile)
{
    PX_CHECK(!IsOpen());
    fFileSpec = inThemeFile;
    // The mapping comes first, because the theme information and the icon table are both read
    // through it, and IsOpen goes by it.
    PX_TRY(OpenThemeResFileMapped(&fMappedThemeRef), "ThemeDidNotOpen");
    PX_TRY(LoadThemeInformation(), "BadThemeInfo");
    // The result is dropped on purpose of the flow: a theme whose icons cannot be registered still
    // opens.
    RegisterThemeIcons(fFileSpec, fMappedThemeRef);
    ReleaseLayoutGlobals();
    return noErr;
}

// The mapping stays: it is the process's, and images that callers still hold borrow their pixels from it.
OSStatus TTheme::Close()
{
    PX_CHECK(IsOpen());
    // The icon table is read again to find which overrides to remove, so this has to run before
    // the mapping is forgotten.
    UnregisterThemeIcons(fMappedThemeRef);
    DisposeThemeData();
    fMappedThemeRef = nullptr;
    fCurrentVariant = 0;
    return noErr;
}

OSStatus TTheme::DisposeThemeData()
{
    fSystemPlutCache.clear();
    fThemePlutCache.clear();
    // This points to an entry of one of the tables and must not outlive them. With the direct
    // table gone, the next request builds everything anew.
    fLastDataEntryCache = nullptr;
    fIndirectDataTable.reset();
    fDirectDataTable.reset();
    return noErr;
}

OSStatus TTheme::LoadThemeInformation()
{
    constexpr size_t kRecordSize = 48;
    const ByteSpan record = MappedResource(fMappedThemeRef, kTypeThemeInformation, kThemeInformationID);
    PX_REQUIRE(!record.empty(), "LoadThemeInformation_NoThemeInformation", themeBadInformationErr);
    // The size must match exactly. The version and the nineteen two-byte fields after it use 40 of
    // the 48 bytes.
    PX_REQUIRE(record.size() == kRecordSize, "LoadThemeInformation_BadRecordSize", themeBadInformationErr);
    BigEndianReader reader(record);
    const auto version = reader.Read<UInt16>();
    PX_REQUIRE(version == 0, "LoadThemeInformation_UnsupportedVersion", themeBadInformationErr);

    // A fold over the comma operator runs from left to right, so the order of the arguments below
    // is the order of the fields in the file. Moving one would shift the values of its neighbours.
    const auto read = [&]<typename... Field>(Field&... outFields) { ((outFields = reader.Read<Field>()), ...); };
    UInt16 padding, fileVersion;
    // The padding and the file version are read only to step over them.
    read(padding, fMinimumDepth, fRecommendedDepth, fMenuBarHeight, fMenuSeparatorHeight, fMinHorizThumbWidth,
        fMinVertThumbHeight, fHorizSliderTickOffset, fVertSliderTickOffset, fPopupWindowLeftOffset,
        fPopupWindowRightOffset, fMenuTitleLeftOffset, fMenuTitleRightOffset, fMenuTopOffset, fileVersion,
        fMinSmallHorizThumbWidth, fMinSmallVertThumbHeight, fMinSliderHorizThumbWidth, fMinSliderVertThumbHeight);
    return noErr;
}

void TTheme::InitializeThemeData()
{
    // The direct table doubles as the mark that the build has begun. SetVariantFromPrefs below
    // comes back here through SetCurrentVariant, and this test ends that inner call instead of
    // letting it recurse.
    if (fDirectDataTable != nullptr)
        return;
    const ByteSpan variants = MappedResource(fMappedThemeRef, kTypeVariantList, kVariantListID);
    fCurrentVariant = 0;
    // A step that memory does not suffice for undoes those before it, so that the next request takes them all again:
    // kept, the built-in table alone would end every later request here, without the file's table or the variant.
    ScopeExit unmade([this] { DisposeThemeData(); });
    fDirectDataTable = std::make_unique<ThemeDataTable>(fMappedThemeRef, DirectThemeDataEntries(), variants);
    // The file's table is optional. Without rows the pointer stays null, and lookups go on to the
    // built-in table.
    if (const ByteSpan rows = MappedResource(fMappedThemeRef, kTypeDataTable, kIndirectTableID); !rows.empty())
        fIndirectDataTable = std::make_unique<ThemeDataTable>(fMappedThemeRef, ReadDataTableRows(rows), variants);
    // The variant's read and the listener answer a shortage without throwing. Kept, the build would draw blue for a
    // variant chosen otherwise, or never hear a change of it, for as long as the process lasts.
    const MemoryShortageWatch shortage;
    INIT_Appearance();
    SetVariantFromPrefs();
    const OSStatus listening =
        RegisterSystemToolboxListener(ToolboxListener, kToolboxMessageColorVariantChanged, nullptr);
    // The throw sets off the guard, which drops both tables. A listener that fails for another
    // reason than memory does not stop the build.
    if (listening == memFullErr || shortage.Happened())
        throw std::bad_alloc();
    unmade.Dismiss();
}

ThemeDataTableEntry* TTheme::FindThemeDataEntry(ResType inType, SInt16 inID, ThemeDataTable* inTable)
{
    // The remembered entry is returned whichever table is asked, so a caller that wants to move on
    // to a second table has to clear it first.
    if (fLastDataEntryCache != nullptr && fLastDataEntryCache->dataType == inType
        && fLastDataEntryCache->localID == inID)
        return fLastDataEntryCache;
    ThemeDataTableEntry* entry = inTable != nullptr ? inTable->Find(inType, inID) : nullptr;
    // A miss leaves the earlier entry remembered.
    if (entry != nullptr)
        fLastDataEntryCache = entry;
    return entry;
}

bool TTheme::FindThemeDataInTable(
    ResType inType, SInt16 inID, ThemeDataTable* inTable, ThemeVariantIndex inVariant, ThemeData* outData)
{
    if (inTable == nullptr)
        return false;
    // A variant that this table lacks counts as not found, so the caller can still try the other
    // table.
    PX_REQUIRE(inTable->HasVariant(inVariant), "FindThemeDataInTable_BadVariantIndex", false);
    ThemeDataTableEntry* entry = FindThemeDataEntry(inType, inID, inTable);
    if (entry == nullptr)
        return false;
    *outData = inTable->DataOf(*entry, inVariant);
    // An entry marked optional may be empty and still ends the search: the caller gets empty data,
    // and the built-in table is not asked.
    if (*outData || (entry->flags & ThemeDataTableRsrc::kOptional))
        return true;
    // Or the next table's search would end at this empty entry.
    fLastDataEntryCache = nullptr;
    return false;
}

ThemeData TTheme::GetDataForVariant(ResType inType, SInt16 inID, ThemeVariantIndex inVariant)
{
    // This has to come before the variant is resolved, since the build is what sets the current
    // one from the preferences.
    InitializeThemeData();
    const ThemeVariantIndex variant = inVariant == kThemeVariantCurrent ? fCurrentVariant : inVariant;
    ThemeData data;
    // An entry in the file's table hides the built-in one of the same type and id.
    if (!FindThemeDataInTable(inType, inID, fIndirectDataTable.get(), variant, &data))
        FindThemeDataInTable(inType, inID, fDirectDataTable.get(), variant, &data);
    return data;
}

ThemeData TTheme::GetIndexedDataForVariant(SInt16 inIndex, ThemeVariantIndex inVariant)
{
    InitializeThemeData();
    if (!PX_CHECK(inIndex < 0))
        return {};
    const ThemeVariantIndex variant = inVariant == kThemeVariantCurrent ? fCurrentVariant : inVariant;
    // The complement maps -1 to position 0 and -5 to position 4. An index of zero or more was
    // refused above, so the result cannot be negative.
    const auto position = static_cast<size_t>(~inIndex);
    PX_REQUIRE(position < fDirectDataTable->EntryCount(), "GetIndexedThemeData_DirectIndexOutOfRange", ThemeData {});
    PX_REQUIRE(fDirectDataTable->HasVariant(variant), "GetIndexedThemeData_VariantOutOfRange", ThemeData {});
    return fDirectDataTable->DataOf(fDirectDataTable->EntryAt(position), variant);
}

LayoutDataCache* TTheme::GetDataCache(ResType inType, SInt16 inID)
{
    // The tables are not built here, so before the first request for data the answer is null.
    // Unlike a request for data, this looks in the built-in table first, and the first entry found
    // decides, even if it has no cache.
    for (ThemeDataTable* table : { fDirectDataTable.get(), fIndirectDataTable.get() }) {
        if (const ThemeDataTableEntry* entry = FindThemeDataEntry(inType, inID, table))
            return entry->dataCache.get();
    }
    return nullptr;
}

ThemeVariantIndex TTheme::GetCurrentVariant()
{
    InitializeThemeData();
    return fCurrentVariant;
}

OSStatus TTheme::SetCurrentVariant(ThemeVariantIndex inIndex)
{
    InitializeThemeData();
    // The built-in table decides which variants exist. A refused index leaves the variant as it
    // was and marks nothing as changed.
    if (!fDirectDataTable->HasVariant(inIndex))
        return paramErr;
    fCurrentVariant = inIndex;
    NoteDrawingChanged();
    return noErr;
}

OSStatus TTheme::SetVariantFromPrefs()
{
    const MemoryShortageWatch shortage;
    const auto value =
        Adopted(KyPreferencesCopyAppValue(KYSTR("OrvelLumoColorVariant"), kKyPreferencesCurrentApplication));
    const auto preference = NumberValue<SInt32>(value);
    // A preference that memory was too short to read is not the want of one, which would choose blue: the variant
    // stays as it is.
    if (!preference && shortage.Happened())
        return memFullErr;
    // Without a stored preference the variant is blue, and so it is for a number that
    // VariantOfPreference does not know.
    return SetCurrentVariant(preference ? VariantOfPreference(*preference) : ThemeVariantIndex(kThemeVariantBlue));
}

void TTheme::ToolboxListener(ToolboxMessage inMessage, void*, void*)
{
    if (inMessage != kToolboxMessageColorVariantChanged)
        return;
    // The preferences are synchronized before they are read, or the process could still see the
    // old value. The variant is set before the image cache is emptied and the client is told, so
    // that what is drawn in answer uses the new one.
    KyPreferencesAppSynchronize(kKyPreferencesCurrentApplication);
    GetCurrent()->SetVariantFromPrefs();
    _PxThemeInvalidateImageCache();
    InvalMenuBar();
    NotifyThisClient(kOvAppearanceChanged);
}

void TTheme::CopyNameAndVariantAsKyStrings(KyStringRef* outName, KyStringRef* outVariant)
{
    if (outName != nullptr)
        *outName = CopyAppearanceString(KYSTR("Lumo"));
    if (outVariant == nullptr)
        return;
    // Each case hands over a string that the caller has to release. A variant without a name of
    // its own also gets a string, not null.
    switch (GetCurrentVariant()) {
    case kThemeVariantBlue: *outVariant = CopyAppearanceString(KYSTR("Blue")); break;
    case kThemeVariantGraphite: *outVariant = CopyAppearanceString(KYSTR("Graphite")); break;
    default: *outVariant = MakeString("").Leak();
    }
}

void TTheme::GetNameAndVariant(Str255 outName, Str255 outVariant)
{
    // Both strings are made even if one is unwanted. StoreCountedString passes over a null buffer,
    // and the references release the strings.
    Ref<KyStringRef> name, variant;
    CopyNameAndVariantAsKyStrings(name.Out(), variant.Out());
    StoreCountedString(name, outName);
    StoreCountedString(variant, outVariant);
}

KyStringRef TTheme::CopyIdentifier()
{
    // These are fixed and not localized, unlike the names above, so they stay the same in every
    // language. The caller owns the result.
    switch (GetCurrentVariant()) {
    case kThemeVariantBlue: return MakeString("orvel.theme.appearance.lumo.blue").Leak();
    case kThemeVariantGraphite: return MakeString("orvel.theme.appearance.lumo.graphite").Leak();
    default: return MakeString("orvel.theme.appearance.lumo").Leak();
    }
}
