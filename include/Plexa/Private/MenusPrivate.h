// The calls on menus and their items that sibling libraries use. They fail as the public ones do.
#pragma once

#include <Platform/SketchaTypes.h>
#include <Plexa/Menus.h>

PX_BEGIN_C

/// The window server's number for the window that shows the menu, or 0.
PLEXA_EXPORT UInt32 _PxMenuGetDwWindowID(MenuRef inMenu);

/// The theme font of the title.
PLEXA_EXPORT ThemeFontID _GetMenuTitleFont(MenuRef inMenu);
PLEXA_EXPORT OSStatus _SetMenuTitleFont(MenuRef inMenu, ThemeFontID inFont);

/// The point on the menu's edge. Either output may be null.
PLEXA_EXPORT OSStatus _GetMenuCallout(MenuRef inMenu, UInt32* outLocation, UInt32* outOffset);
PLEXA_EXPORT OSStatus _SetMenuCallout(MenuRef inMenu, UInt32 inLocation, UInt32 inOffset);

/// The least width, 0 for none. Setting it widens a menu that is measured already.
PLEXA_EXPORT OSStatus _GetMenuMinimumWidth(MenuRef inMenu, UInt32* outWidth);
PLEXA_EXPORT OSStatus _SetMenuMinimumWidth(MenuRef inMenu, UInt32 inWidth);

/// The level of the menu's window. The base level stands for the default, which can only be raised.
PLEXA_EXPORT SInt32 _GetMenuWindowLevel(MenuRef inMenu);
PLEXA_EXPORT OSStatus _SetMenuWindowLevel(MenuRef inMenu, SInt32 inLevel);
PLEXA_EXPORT SInt32 _GetDefaultMenuWindowLevel(void);
PLEXA_EXPORT void _SetDefaultMenuWindowLevel(SInt32 inLevel);

/// The object that gets what the menu's target passes on. It is not retained.
PLEXA_EXPORT OSStatus _SetNextMenuCommandTarget(MenuRef inMenu, PxObjectRef inObject);

/// The menus that hold this one as a submenu, or null. The caller releases the array.
PLEXA_EXPORT OSStatus _PxMenuCopyParents(MenuRef inMenu, KyArrayRef* outParents);

/// Whether the menu may have submenus. The count, which may be null, is 0 when it is not known.
PLEXA_EXPORT Boolean _PxMenuHasSubmenus(MenuRef inMenu, ItemCount* outCount);

/// As ChangeMenuAttributes, for all 32 bits.
PLEXA_EXPORT OSStatus _PxMenuChangeSystemAttributes(MenuRef inMenu, MenuAttributes inSet, MenuAttributes inClear);

/// The size for a given type, screen and bounds; the last two may be null. userCanceledErr when nobody can measure.
PLEXA_EXPORT OSStatus _CalcMenuSizeOnDevice(
    MenuRef inMenu, ThemeMenuType inMenuType, GDHandle inDevice, const Rect* inBounds);
PLEXA_EXPORT Boolean _IsMenuSizeInvalidOnDevice(
    MenuRef inMenu, ThemeMenuType inMenuType, GDHandle inDevice, const Rect* inBounds);
PLEXA_EXPORT OSStatus _GetMenuSize(MenuRef inMenu, PxSize* outSize);

enum PX_TYPED(UInt8) {
    kMenuFontUnset = 0,
    kMenuFontTheme = 1,
    kMenuFontSketcha = 2,
};

typedef struct MenuFontSpec {
    UInt8 fontType;
    union {
        ThemeFontID themeFont;
        struct {
            SInt16 fontID;
            SInt16 fontSize;
        } skFont;
    } u;
} MenuFontSpec;

/// The font of menus that have none of their own.
PLEXA_EXPORT void _GetDefaultMenuFont(MenuFontSpec* outFont);
PLEXA_EXPORT void _SetDefaultMenuFont(const MenuFontSpec* inFont);

typedef UInt32 MenuIconSize;
enum PX_TYPED(MenuIconSize) {
    kMenuIconSizeDefault = 0,
    kMenuIconSizeMini = 1,
    kMenuIconSizeSmall = 2,
    kMenuIconSizeLarge = 3,
};

/// The size at which an item's icon is drawn.
PLEXA_EXPORT OSStatus _SetMenuItemIconSize(MenuRef inMenu, MenuItemIndex inItem, MenuIconSize inSize);
PLEXA_EXPORT OSStatus _GetMenuItemIconSize(MenuRef inMenu, MenuItemIndex inItem, MenuIconSize* outSize);

/// Whether the item is dynamic; if so, its group and the member that needs the fewest keys. Outputs may be null.
PLEXA_EXPORT Boolean _PxMenuFindDynamicGroup(
    MenuRef inMenu, MenuItemIndex inItem, MenuItemIndex* outFirst, MenuItemIndex* outLast, MenuItemIndex* outPrimary);

/// The class of a view that shows the item, and its initialization event. The caller releases the copies.
PLEXA_EXPORT OSStatus _PxMenuSetItemViewClass(
    MenuRef inMenu, MenuItemIndex inItem, KyStringRef inClassID, EventRef inInitEvent);
PLEXA_EXPORT OSStatus _PxMenuCopyItemViewClass(
    MenuRef inMenu, MenuItemIndex inItem, KyStringRef* outClassID, EventRef* outInitEvent);

/// That view, borrowed and made when it is first asked for; null when the item has no class.
PLEXA_EXPORT OSStatus _PxMenuGetItemView(
    MenuRef inMenu, MenuItemIndex inItem, ThemeMenuType inMenuType, PxViewRef* outView);

/// The menu and the item that a view shows; item 0 when the item is gone. Either output may be null.
PLEXA_EXPORT Boolean _PxMenuItemViewIsContainedInMenu(PxViewRef inView, MenuRef* outMenu, MenuItemIndex* outItem);

/// Ends the tracking of the view's menu; paramErr unless that is open.
PLEXA_EXPORT OSStatus _PxMenuItemViewCancelMenuTracking(
    PxViewRef inView, Boolean inImmediate, UInt32 inDismissalReason);

typedef struct MenuIter* MenuIteratorRef;

enum PX_TYPED(OptionBits) {
    kMenuIterRightToLeft = 1u << 0,
    kMenuIterRetain = 1u << 1, ///< Walks the root itself, not a duplicate.
    kMenuIterVisibleOnly = 1u << 2,
    kMenuIterNoLoadByID = 1u << 3,
    kMenuIterRootAsGiven = 1u << 4, ///< The bar's root stands for its own submenus, not for the whole bar.
};

/// An iterator over the submenus of a menu or, for null, the menus of the bar. The caller releases it.
PLEXA_EXPORT OSStatus _MenuIterCreate(MenuRef inRoot, Boolean inLeftToRight, MenuIteratorRef* outIter);
PLEXA_EXPORT OSStatus _MenuIterCreateInternal(MenuRef inRoot, OptionBits inOptions, MenuIteratorRef* outIter);
PLEXA_EXPORT OSStatus _MenuIterRelease(MenuIteratorRef inIter);

/// The count is taken once. Menus are borrowed, and null before the start and after the end. Indexes count from 1.
PLEXA_EXPORT ItemCount _MenuIterCount(MenuIteratorRef inIter);
PLEXA_EXPORT OSStatus _MenuIterReset(MenuIteratorRef inIter);
PLEXA_EXPORT MenuRef _MenuIterFirst(MenuIteratorRef inIter);
PLEXA_EXPORT MenuRef _MenuIterNext(MenuIteratorRef inIter);
PLEXA_EXPORT MenuRef _MenuIterCurrent(MenuIteratorRef inIter);
PLEXA_EXPORT MenuRef _MenuIterGetMenuAtIndex(MenuIteratorRef inIter, ItemCount inIndex);

typedef UInt32 FlatMenuTag;

enum PX_TYPED(UInt32) {
    kFlatMenuVersionOne = 1,
};

enum PX_TYPED(OptionBits) {
    kFlatMenuRecursive = 1u << 0,
    kFlatMenuTagMenus = 1u << 1,
    kFlatMenuSimulateOpening = 1u << 2,
};

/// The menu's own items as a property list. The dictionary from tags to menus is asked for exactly when menus are
/// tagged. The caller releases both.
PLEXA_EXPORT OSStatus _FlattenMenuItems(MenuRef inMenu, Boolean inRecursive, UInt32 inVersion, KyArrayRef* outArray);
PLEXA_EXPORT OSStatus _FlattenMenuItems2(MenuRef inMenu, OptionBits inOptions, UInt32 inMenuContext, UInt32 inVersion,
    KyArrayRef* outArray, KyDictionaryRef* outTaggedMenus);
PLEXA_EXPORT OSStatus _FlattenMenuSeparator(KyMutableArrayRef ioArray, UInt32 inVersion);

/// Inserts the items of such a list. Those before a faulty one stay. The class must be null.
PLEXA_EXPORT OSStatus _UnflattenMenuItems(
    KyArrayRef inArray, MenuRef inMenu, MenuItemIndex inAfterItem, KyStringRef inMenuClass);

/// The tag of the list that a menu was filled from.
PLEXA_EXPORT Boolean _GetUnflattenedMenuTag(MenuRef inMenu, FlatMenuTag* outTag);
PLEXA_EXPORT OSStatus _SetUnflattenedMenuTag(MenuRef inMenu, FlatMenuTag inTag);

PX_END_C
