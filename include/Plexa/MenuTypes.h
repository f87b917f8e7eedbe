// The statuses, attributes, records and definition messages that the menu calls share.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

enum PX_TYPED(OSStatus) {
    menuPropertyInvalidErr = -5603, ///< The creator is the library's own.
    menuPropertyNotFoundErr = -5604,
    menuNotFoundErr = -5620, ///< The menu is not open, or nothing is being tracked.
    menuUsesSystemDefErr = -5621,
    menuItemNotFoundErr = -5622,
    menuInvalidErr = -5623,
};

typedef OptionBits MenuAttributes;
enum PX_TYPED(MenuAttributes) {
    kMenuAttrExcludesMarkColumn = 1u << 0,
    kMenuAttrAutoDisable = 1u << 2,
    kMenuAttrUsePencilGlyph = 1u << 3,
    kMenuAttrHidden = 1u << 4,
    kMenuAttrCondenseSeparators = 1u << 5,
    kMenuAttrDoNotCacheImage = 1u << 6,
    kMenuAttrDoNotUseUserCommandKeys = 1u << 7,
};

typedef OptionBits MenuItemAttributes;
enum PX_TYPED(MenuItemAttributes) {
    kMenuItemAttrDisabled = 1u << 0,
    kMenuItemAttrIconDisabled = 1u << 1,
    kMenuItemAttrSubmenuParentChoosable = 1u << 2,
    kMenuItemAttrDynamic = 1u << 3,              ///< One of a group of alternates, of which the modifier keys show one.
    kMenuItemAttrNotPreviousAlternate = 1u << 4, ///< Starts a new group.
    kMenuItemAttrHidden = 1u << 5,
    kMenuItemAttrSeparator = 1u << 6,
    kMenuItemAttrSectionHeader = 1u << 7,
    kMenuItemAttrIgnoreMeta = 1u << 8, ///< A leading dash does not make a separator.
    kMenuItemAttrAutoRepeat = 1u << 9,
    kMenuItemAttrUseVirtualKey = 1u << 10,
    kMenuItemAttrCustomDraw = 1u << 11,
    kMenuItemAttrIncludeInCmdKeyMatching = 1u << 12, ///< Even while it is hidden.
    kMenuItemAttrAutoDisable = 1u << 13,             ///< Disabled when nobody handles its command.
    kMenuItemAttrUpdateSingleItem = 1u << 14,
};

/// The modifier keys of an item's key equivalent. Command is needed unless it is ruled out.
enum PX_TYPED(UInt8) {
    kMenuNoModifiers = 0,
    kMenuShiftModifier = 1 << 0,
    kMenuOptionModifier = 1 << 1,
    kMenuControlModifier = 1 << 2,
    kMenuNoCommandModifier = 1 << 3,
};

/// What the icon value of an item or a title is.
enum PX_TYPED(UInt8) {
    kMenuNoIcon = 0,
    kMenuIconType = 1,
    kMenuShrinkIconType = 2,
    kMenuSmallIconType = 3,
    kMenuColorIconType = 4,
    kMenuIconSuiteType = 5,
    kMenuIconRefType = 6,
    kMenuDwImageRefType = 7,
    kMenuSystemIconSelectorType = 8, ///< A four-character code in place of the handle.
    kMenuIconResourceType = 9,       ///< A string that names the icon.
    kMenuIconDictionaryType = 10,
    kMenuIconNotOwnedFlag = 0x80, ///< Added to a title's icon type: the suite stays the caller's.
};

enum PX_TYPED(TextEncoding) {
    kMenuNoTextEncoding = 0xFFFFFFFE,
};

/// Command characters in this range are not keys: they say how the item's other classic bytes are read.
enum PX_TYPED(UInt8) {
    firstAltMenuCmd = 0x1A,
    kMenuCmdTinyIcon = 0x1A,
    kMenuCmdSubmenu = 0x1B, ///< The mark is the submenu's ID.
    kMenuCmdScript = 0x1C,  ///< The icon number is a script code.
    kMenuCmdShrunkenIcon = 0x1D,
    kMenuCmdSmallIcon = 0x1E,
    lastAltMenuCmd = 0x21,
};

/// The glyphs that stand for special keys.
enum PX_TYPED(SInt16) {
    kMenuNullGlyph = 0,
    kMenuTabRightGlyph = 2,
    kMenuTabLeftGlyph = 3,
    kMenuEnterGlyph = 4,
    kMenuShiftGlyph = 5,
    kMenuControlGlyph = 6,
    kMenuOptionGlyph = 7,
    kMenuSpaceGlyph = 9,
    kMenuDeleteRightGlyph = 10,
    kMenuReturnGlyph = 11,
    kMenuCommandGlyph = 17,
    kMenuDeleteLeftGlyph = 23,
    kMenuEscapeGlyph = 27,
    kMenuClearGlyph = 28,
    kMenuPageUpGlyph = 98,
    kMenuCapsLockGlyph = 99,
    kMenuLeftArrowGlyph = 100,
    kMenuRightArrowGlyph = 101,
    kMenuHomeGlyph = 102,
    kMenuHelpGlyph = 103,
    kMenuUpArrowGlyph = 104,
    kMenuEndGlyph = 105,
    kMenuDownArrowGlyph = 106,
    kMenuPageDownGlyph = 107,
    kMenuPowerGlyph = 110,
    kMenuF1Glyph = 111,
    kMenuF12Glyph = 122,
    kMenuF13Glyph = 135,
    kMenuF15Glyph = 137,
    kMenuEisuGlyph = 141,
    kMenuKanaGlyph = 142,
    kMenuF16Glyph = 143,
};

/// Where a menu is shown and why it is asked about, in the events that carry a context.
enum PX_TYPED(UInt32) {
    kMenuContextMenuBar = 1u << 0,
    kMenuContextPullDown = 1u << 8,
    kMenuContextPopUp = 1u << 9,
    kMenuContextSubmenu = 1u << 10,
    kMenuContextMenuBarTracking = 1u << 16,
    kMenuContextPopUpTracking = 1u << 17,
    kMenuContextKeyMatching = 1u << 18,
    kMenuContextMenuEnabling = 1u << 19,
    kMenuContextCommandIDSearch = 1u << 20,
};

/// An open menu. The rectangle and the two edges are global.
typedef struct MenuTrackingData {
    MenuRef menu;
    MenuItemIndex itemSelected;
    MenuItemIndex itemUnderMouse;
    Rect itemRect;
    SInt32 virtualMenuTop;
    SInt32 virtualMenuBottom;
} MenuTrackingData;

/// The messages of a definition procedure.
enum PX_TYPED(SInt16) {
    kMenuDrawMsg = 0,
    kMenuSizeMsg = 2,
    kMenuPopUpMsg = 3,
    kMenuCalcItemMsg = 5,
    kMenuThemeSavvyMsg = 7,
    kMenuInitMsg = 8,
    kMenuDisposeMsg = 9,
    kMenuFindItemMsg = 10,
    kMenuHiliteItemMsg = 11,
    kMenuDrawItemsMsg = 12,
};

/// What the item argument of kMenuDrawItemsMsg points to.
typedef struct MenuItemRange {
    MenuItemIndex firstItem;
    MenuItemIndex lastItem;
} MenuItemRange;

typedef void (*MenuDefProcPtr)(SInt16 inMessage, MenuRef inMenu, Rect* ioRect, Point inWhere, SInt16* ioWhichItem);
typedef MenuDefProcPtr MenuDefUPP;

/// The wrappers of a definition procedure: New returns it, Invoke calls it, Dispose does nothing.
PLEXA_EXPORT MenuDefUPP NewMenuDefUPP(MenuDefProcPtr inProc);
PLEXA_EXPORT void InvokeMenuDefUPP(
    SInt16 inMessage, MenuRef inMenu, Rect* ioRect, Point inWhere, SInt16* ioWhichItem, MenuDefUPP inProc);
PLEXA_EXPORT void DisposeMenuDefUPP(MenuDefUPP inProc);

typedef UInt32 MenuDefType;
enum PX_TYPED(MenuDefType) {
    kMenuDefProcPtr = 0,
    kMenuDefClassID = 1,
};

/// The system's own definition resource IDs.
enum PX_TYPED(SInt16) {
    textMenuProc = 0,
    kMenuStdMenuProc = 63,
};

/// What draws a menu: a procedure, or a view of the given class.
typedef struct MenuDefSpec {
    MenuDefType defType;
    union {
        MenuDefUPP defProc;
        struct {
            KyStringRef classID;
            EventRef initEvent; ///< May be null.
        } view;
    } u;
} MenuDefSpec;

#define kPxStandardMenuViewClassID KYSTR("orvel.PxStandardMenuView")

typedef UInt64 MenuItemDataFlags;
enum PX_TYPED(UInt32) {
    kMenuItemDataText = 1u << 0,
    kMenuItemDataMark = 1u << 1,
    kMenuItemDataCmdKey = 1u << 2,
    kMenuItemDataCmdKeyGlyph = 1u << 3,
    kMenuItemDataCmdKeyModifiers = 1u << 4,
    kMenuItemDataStyle = 1u << 5,
    kMenuItemDataEnabled = 1u << 6,
    kMenuItemDataIconEnabled = 1u << 7,
    kMenuItemDataIconID = 1u << 8,
    kMenuItemDataIconHandle = 1u << 9,
    kMenuItemDataCommandID = 1u << 10,
    kMenuItemDataTextEncoding = 1u << 11,
    kMenuItemDataSubmenuID = 1u << 12,
    kMenuItemDataSubmenuHandle = 1u << 13,
    kMenuItemDataFontID = 1u << 14,
    kMenuItemDataRefcon = 1u << 15,
    kMenuItemDataAttributes = 1u << 16,
    kMenuItemDataKyString = 1u << 17,
    kMenuItemDataProperties = 1u << 18,
    kMenuItemDataIndent = 1u << 19,
    kMenuItemDataCmdVirtualKey = 1u << 20,
    kMenuItemDataAllData = (1u << 21) - 1,
};

/// Many values of one item; whichData says which.
typedef struct MenuItemDataRec {
    MenuItemDataFlags whichData;
    StringPtr text; ///< Points to the caller's Str255.
    UniChar mark;
    UniChar cmdKey;
    UInt32 cmdKeyGlyph;
    UInt32 cmdKeyModifiers;
    Style style;
    Boolean enabled;
    Boolean iconEnabled;
    UInt8 filler1;
    SInt32 iconID;
    UInt32 iconType;
    Handle iconHandle;
    MenuCommand cmdID;
    TextEncoding encoding;
    MenuID submenuID;
    MenuRef submenuHandle;
    SInt32 fontID;
    PxRefCon refcon;
    MenuItemAttributes attr;
    KyStringRef kyText;
    Collection properties;
    UInt32 indent;
    UInt16 cmdVirtualKey;
} MenuItemDataRec;

PX_END_C
