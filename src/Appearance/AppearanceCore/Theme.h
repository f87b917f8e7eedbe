// The current theme: its file, the data that it hands out by type and id, and its colour variant.
#pragma once

#include "Appearance/AppearanceCore/PixMapList.h"
#include "Appearance/AppearanceCore/ThemeDataTable.h"

#include <Platform/Files.h>
#include <Platform/SketchaDrawing.h>
#include <Plexa/Private/ListenersPrivate.h>
#include <Plexa/ThemeVariants.h>

#include <map>
#include <memory>

enum : ThemeVariantIndex {
    kThemeVariantBlue = 0,
    kThemeVariantUnnamed = 1,
    kThemeVariantGraphite = 2,
    kThemeVariantCurrent = 10000,
};

/// What a brush resolves to. Everything in it is the theme's.
struct ThemeBrushRec {
    RGBColor rgb {};
    PixPatHandle ppat = nullptr;
    PixMapListRec pixmapListP;
    SInt16 pixmapID = 0;
    UInt16 pixmapIndex = 0;
    CTabHandle pixmapCTabH = nullptr;
};

struct PlutEntryVersOne {
    SInt16 patternID;
    RGBColor color;
    SInt16 pixmapID;
    UInt16 pixmapIndex;
};

class TTheme {
public:
    /// Opens the theme on first use, and ends the process if its file is missing or damaged.
    static TTheme* GetCurrent();

    TTheme() = default;
    TTheme(const TTheme&) = delete;
    ~TTheme();

    OSStatus Open(const FSRef& inThemeFile);
    OSStatus Close();
    bool IsOpen() const { return fMappedThemeRef != nullptr; }
    OSStatus DisposeThemeData();

    /// Missing data is empty. Data that memory is too short to read or convert throws std::bad_alloc.
    ThemeData GetData(ResType inType, SInt16 inID) { return GetDataForVariant(inType, inID, kThemeVariantCurrent); }
    ThemeData GetDataForVariant(ResType inType, SInt16 inID, ThemeVariantIndex inVariant);

    /// The index is the complement of a position in the built-in table; see IndexOfLayout.
    ThemeData GetIndexedData(SInt16 inIndex) { return GetIndexedDataForVariant(inIndex, kThemeVariantCurrent); }
    ThemeData GetIndexedDataForVariant(SInt16 inIndex, ThemeVariantIndex inVariant);
    LayoutDataCache* GetDataCache(ResType inType, SInt16 inID);

    ThemeVariantIndex GetCurrentVariant();
    OSStatus SetCurrentVariant(ThemeVariantIndex inIndex);
    OSStatus SetVariantFromPrefs();
    static void ToolboxListener(ToolboxMessage inMessage, void* inData, void* inUserData);

    /// Either result may be unwanted.
    void GetNameAndVariant(Str255 outName, Str255 outVariant);
    void CopyNameAndVariantAsKyStrings(KyStringRef* outName, KyStringRef* outVariant);
    KyStringRef CopyIdentifier();

    OSStatus GetBrush(SInt16 inBrushID, ThemeBrushRec* outBrush);
    OSStatus GetTextColor(SInt16 inIndex, RGBColor* outColor);

    UInt16 GetMinimumDepth() const { return fMinimumDepth; }
    UInt16 GetRecommendedDepth() const { return fRecommendedDepth; }
    UInt16 GetMenuBarHeight() const { return fMenuBarHeight; }
    UInt16 GetMenuSeparatorHeight() const { return fMenuSeparatorHeight; }
    UInt16 GetMinimumHorizontalThumbWidth() const { return fMinHorizThumbWidth; }
    UInt16 GetMinimumVerticalThumbHeight() const { return fMinVertThumbHeight; }
    UInt16 GetSmallMinimumHorizontalThumbWidth() const { return fMinSmallHorizThumbWidth; }
    UInt16 GetSmallMinimumVerticalThumbHeight() const { return fMinSmallVertThumbHeight; }
    UInt16 GetSliderMinimumHorizontalThumbWidth() const { return fMinSliderHorizThumbWidth; }
    UInt16 GetSliderMinimumVerticalThumbHeight() const { return fMinSliderVertThumbHeight; }
    SInt16 GetSliderHorizontalTickOffset() const { return fHorizSliderTickOffset; }
    SInt16 GetSliderVerticalTickOffset() const { return fVertSliderTickOffset; }
    SInt16 GetPopupWindowLeftOffset() const { return fPopupWindowLeftOffset; }
    SInt16 GetPopupWindowRightOffset() const { return fPopupWindowRightOffset; }
    SInt16 GetMenuTitleLeftOffset() const { return fMenuTitleLeftOffset; }
    SInt16 GetMenuTitleRightOffset() const { return fMenuTitleRightOffset; }
    SInt16 GetMenuTopOffset() const { return fMenuTopOffset; }

private:
    struct ThemeBrushDictItem {
        ThemeBrushRec brush;
        Owned<PixPatHandle, DisposePixPat> pattern;
    };
    using BrushCache = std::map<SInt16, ThemeBrushDictItem>;

    OSStatus LoadThemeInformation();
    void InitializeThemeData();
    bool FindThemeDataInTable(
        ResType inType, SInt16 inID, ThemeDataTable* inTable, ThemeVariantIndex inVariant, ThemeData* outData);
    ThemeDataTableEntry* FindThemeDataEntry(ResType inType, SInt16 inID, ThemeDataTable* inTable);
    bool LoadOnePlutEntry(SInt16 inPlutID, SInt32 inIndex, ThemeBrushDictItem* outItem);
    bool LoadBrush(const PlutEntryVersOne& inEntry, ThemeBrushDictItem* outItem);

    FSRef fFileSpec {};
    MappedResourceFileRef fMappedThemeRef = nullptr;
    std::unique_ptr<ThemeDataTable> fDirectDataTable;
    std::unique_ptr<ThemeDataTable> fIndirectDataTable;
    ThemeDataTableEntry* fLastDataEntryCache = nullptr;
    ThemeVariantIndex fCurrentVariant = 0;
    ByteSpan fColorList;
    BrushCache fSystemPlutCache;
    BrushCache fThemePlutCache;

    UInt16 fMinimumDepth = 0;
    UInt16 fRecommendedDepth = 0;
    UInt16 fMenuBarHeight = 0;
    UInt16 fMenuSeparatorHeight = 0;
    UInt16 fMinHorizThumbWidth = 0;
    UInt16 fMinVertThumbHeight = 0;
    UInt16 fMinSmallHorizThumbWidth = 0;
    UInt16 fMinSmallVertThumbHeight = 0;
    UInt16 fMinSliderHorizThumbWidth = 0;
    UInt16 fMinSliderVertThumbHeight = 0;
    SInt16 fHorizSliderTickOffset = 0;
    SInt16 fVertSliderTickOffset = 0;
    SInt16 fPopupWindowLeftOffset = 0;
    SInt16 fPopupWindowRightOffset = 0;
    SInt16 fMenuTitleLeftOffset = 0;
    SInt16 fMenuTitleRightOffset = 0;
    SInt16 fMenuTopOffset = 0;
};

OSStatus MakeThemeFSRef(FSRef* outThemeFile);
OSStatus MakeThemeFileSpec(FSSpec* outThemeFile);

/// The one mapping of the theme file, which stays the library's.
OSStatus OpenThemeResFileMapped(MappedResourceFileRef* outRef);

/// Opens the theme file in the resource chain; -1 when it cannot be found.
SInt16 OpenThemeResFile();
