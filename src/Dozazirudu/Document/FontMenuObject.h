// The font menu object: a client's menu filled with every font of the layout library, by family and style, with
// a submenu for each family of several styles; choosing an item sets that font on a text object's selection.
#pragma once

#include "Dozazirudu/Common/DozaziruduCommon.h"

#include <Platform/Runa.h>
#include <Platform/RunaFonts.h>
#include <Plexa/Menus.h>
#include <Plexa/UnicodeTextObjects.h>

#include <utility>
#include <vector>

/// The instance index of a font at its default variation values, and of no instance.
constexpr SInt16 kFontDefaultInstance = 32767;
constexpr SInt16 kFontNoInstance = -1;

/// One entry of the menu while it is built: the font, its instance and its family and style names.
struct FontNamesRecord {
    UInt32 fontID = 0;
    SInt16 familyScript = 0;
    SInt16 styleScript = 0;
    UInt32 familyLength = 0;
    UInt32 styleLength = 0;
    SInt16 instanceIndex = kFontDefaultInstance;
    UInt32 styleOffset = 0;
    std::vector<UInt8> names;
};

/// The three codes of a font name; 0xFFFFFFFF in a preference stands for any value.
struct FontNameEncoding {
    UInt32 platform;
    UInt32 script;
    UInt32 language;
};

struct OpaqueRUVFontMenuObject : DozaziruduBaseObject {
    OpaqueRUVFontMenuObject(MenuRef inMenu, SInt16 inMenuID, SInt16 inStartHierMenuID);
    ~OpaqueRUVFontMenuObject();
    OpaqueRUVFontMenuObject(const OpaqueRUVFontMenuObject&) = delete;
    OpaqueRUVFontMenuObject& operator=(const OpaqueRUVFontMenuObject&) = delete;

    /// Whether building the menus worked; an object that failed is not handed out.
    OSStatus BuildStatus() const { return fBuildStatus; }
    OSStatus GetFontMenuHandle(MenuRef* outMenu, SInt16* outMenuID) const;
    Boolean IsFontMenu(SInt16 inMenuID) const;
    OSStatus SetFont(RUVObject inObject, SInt16 inMenuID, SInt16 inItem);
    void PrepareFontMenu(RUVObject inObject);
    void SetCheckMark(SInt16 inMenuID, SInt16 inItem);
    void ClearOldCheckMark();
    Boolean FindFontMenuForFont(MenuRef inMenu, ItemCount inCount, const RUVTypeAttributes* inAttributes,
        SInt16* ioMenuID, SInt16* outItem) const;
    RunaFontID GetFontForFontMenuItem(SInt16 inMenuID, SInt16 inItem, SInt16* ioInstance) const;
    /// The legacy font number of a main-menu item's name, or 0.
    SInt16 GetSkFontFamily(SInt16 inMenuID, SInt16 inItem) const;

    MenuRef fFontMenuHdl;
    SInt16 fFontMenuID;
    SInt16 fNumSubmenus = 0;
    SInt16 fLowHierMenu;
    SInt16 fHighHierMenu;
    SInt16 fLastMenuIDChecked = 0;
    SInt16 fLastMenuItemChecked = 0;
    SInt16 fLastMenuItemOnMainMenuChecked = 0;

private:
    OSStatus BuildRunoFontMenu();
    OSStatus FontListToHierarchialMenu(
        MenuRef inMenu, SInt16 inFirstID, const std::vector<FontNamesRecord*>& inList, SInt16* outSubmenus);
    OSStatus fBuildStatus = noErr;
    /// The submenus this object made and inserted, each under its ID: the only menus that it disposes of.
    std::vector<std::pair<MenuID, MenuRef>> fMadeSubmenus;
};

// The building steps, each usable alone.

/// The record of a font, an instance and a style name code; null for a hidden font or one without names.
FontNamesRecord* BuildFontNamesRecord(RunaFontID inFont, SInt16 inInstance, FontNameCode inStyleCode);
/// The style name code of a font's named instance: the layout library's call, or one that stands in for it.
using InstanceNameCodeProc = OSStatus (*)(RunaFontID inFont, ItemCount inIndex, FontNameCode* outCode);
/// Inserts a record for each named instance of the font, going on past one whose name code cannot be had; the
/// status of the last name-code or insertion call (noErr for none, and for a duplicate left out).
OSStatus InsertInstanceRecords(RunaFontID inFont, ItemCount inInstances, std::vector<FontNamesRecord*>* ioList,
    InstanceNameCodeProc inNameCode = RunaGetFontInstanceNameCode);
SInt16 CompareFontNames(const FontNamesRecord& inFirst, const FontNamesRecord& inSecond);
/// Inserts a record in order; -48 for one equal to a record already there, which is not inserted.
OSStatus InsertFontInSortedList(FontNamesRecord* inRecord, std::vector<FontNamesRecord*>* ioList);
/// A new menu titled with the bytes, cut to 255.
MenuRef NewMenuName(SInt16 inMenuID, UInt32 inLength, const UInt8* inBytes);
/// Appends a name as a literal item, cut to 255 bytes without splitting a character of the script; its index.
MenuItemIndex AppendMenuName(MenuRef inMenu, UInt32 inLength, const UInt8* inBytes, ScriptCode inScript);
void RUVEnableItem(MenuRef inMenu, SInt16 inItem);
void RUVDisableItem(MenuRef inMenu, SInt16 inItem);

// Named instances.

/// The first named instance whose values are the given ones, or -1.
SInt16 InstanceMatchingVariations(RunaFontID inFont, ItemCount inCount, const RunaFontVariationValue* inValues);
/// The named instance at the font's default values, or 32767.
SInt16 InstanceMatchingDefaultVariations(RunaFontID inFont);
/// The named instance of the font that a layout style's variations select: 32767 at the defaults, -1 for none.
OSStatus runaGetStyleFontInstance(RunaStyle inStyle, RunaFontID inFont, SInt16* outInstance);

// The best name of a font for the given preferences.

Boolean BetterEncoding(const FontNameEncoding& inNew, const FontNameEncoding& inOld, const FontNameEncoding& inWanted);
OSStatus runaFindBestFontName(RunaFontID inFont, FontNameCode inCode, FontPlatformCode* ioPlatform,
    FontScriptCode* ioScript, FontLanguageCode* ioLanguage, ByteCount inMaximumLength, Ptr outName,
    ByteCount* outLength, ItemCount* outIndex);

/// Whether a menu ID is one of the object's menus (false for no object).
Boolean RUVFontMenuObjectIsFontMenu(RUVFontMenuObject iFontMenuObject, MenuID iMenuID);
