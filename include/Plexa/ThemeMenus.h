// Drawing and measuring menus and the menu bar.
#pragma once

#include <Plexa/ThemeTypes.h>

// Draws a menu in layers: first the background, then each item over it, then the item's content,
// which the caller supplies. The bar follows the same plan with titles in place of items. The
// PxThemeDraw calls for items and titles can hand back the rectangle left for the content or
// label, while the older forms call a drawing procedure instead, with a context in the WithContext
// variants. The measuring calls give the heights, extra widths and offsets needed to lay the parts
// out before anything is drawn.
PX_BEGIN_C

typedef UInt16 ThemeMenuType;
enum PX_TYPED(ThemeMenuType) {
    // The first three are plain numbers and the last is a bit added to one of them: an inactive
    // pop-up menu is 1 + 256, or 257. Mask the bit off before comparing the type.
    kThemeMenuTypePullDown = 0,
    kThemeMenuTypePopUp = 1,
    kThemeMenuTypeHierarchical = 2,
    kThemeMenuTypeInactive = 1u << 8,
};

typedef UInt16 ThemeMenuState;
enum PX_TYPED(ThemeMenuState) {
    // Compare for equality, never by bit: disabled is 3, which shares its lowest bit with
    // selected. Value 2 has no name.
    kThemeMenuActive = 0,
    kThemeMenuSelected = 1,
    kThemeMenuDisabled = 3,
};

typedef UInt16 ThemeMenuBarState;
enum PX_TYPED(ThemeMenuBarState) {
    kThemeMenuBarNormal = 0,
    kThemeMenuBarSelected = 1,
};

/// One of the first four, with any of the bits.
typedef UInt16 ThemeMenuItemType;
enum PX_TYPED(ThemeMenuItemType) {
    // The low part is a number and the rest are bits: a hierarchical item at the top with an icon
    // is 1 + 256 + 32768, or 33025. A menu's only item is both at the top and at the bottom, 256 +
    // 512. The icon bit is the highest of the 16, so the type has to stay unsigned.
    kThemeMenuItemPlain = 0,
    kThemeMenuItemHierarchical = 1,
    kThemeMenuItemScrollUpArrow = 2,
    kThemeMenuItemScrollDownArrow = 3,
    kThemeMenuItemAtTop = 1u << 8,
    kThemeMenuItemAtBottom = 1u << 9,
    kThemeMenuItemHierBackground = 1u << 10,
    kThemeMenuItemPopUpBackground = 1u << 11,
    kThemeMenuItemNoBackground = 1u << 14,
    kThemeMenuItemHasIcon = 1u << 15,
};

enum PX_TYPED(UInt32) {
    kThemeMenuTitleCondensed = 1u << 0,
};

typedef struct PxThemeMenuDrawInfo {
    UInt32 version;
    ThemeMenuType menuType;
} PxThemeMenuDrawInfo;

typedef struct PxThemeMenuItemDrawInfo {
    UInt32 version;
    ThemeMenuItemType itemType;
    ThemeMenuState state;
} PxThemeMenuItemDrawInfo;

typedef struct PxThemeMenuBarDrawInfo {
    UInt32 version;
    ThemeMenuBarState state;
    UInt32 attributes;
} PxThemeMenuBarDrawInfo;

typedef struct PxThemeMenuTitleDrawInfo {
    UInt32 version;
    ThemeMenuState state;
    UInt32 attributes;
    // Has no counterpart among the arguments of DrawThemeMenuTitle or its context form, so a value
    // can be given only through this struct.
    float condensedTitleExtra;
} PxThemeMenuTitleDrawInfo;

/// Draws an item's content, with the clip and the text colour set.
typedef void (*MenuItemDrawingProcPtr)(
    const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData);
// The UPP is the procedure pointer itself under another name, so both have the same type.
typedef MenuItemDrawingProcPtr MenuItemDrawingUPP;
PLEXA_EXPORT MenuItemDrawingUPP NewMenuItemDrawingUPP(MenuItemDrawingProcPtr inProc);
// Ends the use of a UPP from NewMenuItemDrawingUPP. Call it only once no drawing call can still
// use the UPP.
PLEXA_EXPORT void DisposeMenuItemDrawingUPP(MenuItemDrawingUPP inUPP);
// Takes the procedure's own arguments in the same order, with the UPP added last.
PLEXA_EXPORT void InvokeMenuItemDrawingUPP(
    const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData, MenuItemDrawingUPP inUPP);

// The same arguments as the plain procedure with the context added at the end. The procedure
// should draw into that context, not into the port.
typedef void (*MenuItemDrawingWithContextProcPtr)(
    const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData, DwContextRef inContext);
typedef MenuItemDrawingWithContextProcPtr MenuItemDrawingWithContextUPP;
PLEXA_EXPORT MenuItemDrawingWithContextUPP NewMenuItemDrawingWithContextUPP(MenuItemDrawingWithContextProcPtr inProc);
PLEXA_EXPORT void InvokeMenuItemDrawingWithContextUPP(const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice,
    PxRefCon inUserData, DwContextRef inContext, MenuItemDrawingWithContextUPP inUPP);
PLEXA_EXPORT void DisposeMenuItemDrawingWithContextUPP(MenuItemDrawingWithContextUPP inUPP);

/// Draws a title, with the text colour set.
typedef void (*MenuTitleDrawingProcPtr)(
    const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData);
// The same signature as MenuItemDrawingUPP, so the type check does not stop one being passed for
// the other. The difference is in what is set up beforehand: a title procedure is promised the
// text colour but not a clip.
typedef MenuTitleDrawingProcPtr MenuTitleDrawingUPP;
PLEXA_EXPORT MenuTitleDrawingUPP NewMenuTitleDrawingUPP(MenuTitleDrawingProcPtr inProc);
PLEXA_EXPORT void DisposeMenuTitleDrawingUPP(MenuTitleDrawingUPP inUPP);
PLEXA_EXPORT void InvokeMenuTitleDrawingUPP(
    const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData, MenuTitleDrawingUPP inUPP);

typedef void (*MenuTitleDrawingWithContextProcPtr)(
    const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice, PxRefCon inUserData, DwContextRef inContext);
// Matches the item procedure with a context in its signature too, so take care to pass the right
// one.
typedef MenuTitleDrawingWithContextProcPtr MenuTitleDrawingWithContextUPP;
PLEXA_EXPORT MenuTitleDrawingWithContextUPP NewMenuTitleDrawingWithContextUPP(
    MenuTitleDrawingWithContextProcPtr inProc);
PLEXA_EXPORT void InvokeMenuTitleDrawingWithContextUPP(const Rect* inBounds, SInt16 inDepth, Boolean inIsColorDevice,
    PxRefCon inUserData, DwContextRef inContext, MenuTitleDrawingWithContextUPP inUPP);
PLEXA_EXPORT void DisposeMenuTitleDrawingWithContextUPP(MenuTitleDrawingWithContextUPP inUPP);

PLEXA_EXPORT OSStatus PxThemeDrawMenuBackground(const PxRect* inBounds, const PxThemeMenuDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);
PLEXA_EXPORT OSStatus DrawThemeMenuBackground(const Rect* inMenuRect, ThemeMenuType inType);
PLEXA_EXPORT OSStatus DrawThemeMenuBackgroundWithContext(
    const Rect* inMenuRect, ThemeMenuType inType, DwContextRef inContext);

/// The shape reaches beyond the rectangle at the top and the bottom. The caller releases it.
PLEXA_EXPORT OSStatus PxThemeGetMenuBackgroundShape(
    const PxRect* inMenuRect, const PxThemeMenuDrawInfo* inInfo, PxShapeRef* outShape);
// Fills a region the caller already has and goes on owning, unlike PxThemeGetMenuBackgroundShape,
// which hands over a new shape.
PLEXA_EXPORT OSStatus GetThemeMenuBackgroundRegion(const Rect* inMenuRect, ThemeMenuType inType, RgnHandle outRegion);

/// Draw all of an item but its content. The content rectangle and the procedures may be NULL.
PLEXA_EXPORT OSStatus PxThemeDrawMenuItem(const PxRect* inMenuRect, const PxRect* inItemRect,
    const PxThemeMenuItemDrawInfo* inInfo, DwContextRef inContext, PxThemeOrientation inOrientation,
    PxRect* outContentRect);
// Gives the content to a procedure instead of returning its rectangle. inVirtualTop and
// inVirtualBottom have no counterpart in PxThemeDrawMenuItem.
PLEXA_EXPORT OSStatus DrawThemeMenuItem(const Rect* inMenuRect, const Rect* inItemRect, SInt16 inVirtualTop,
    SInt16 inVirtualBottom, ThemeMenuState inState, ThemeMenuItemType inItemType, MenuItemDrawingUPP inDrawProc,
    PxRefCon inDrawData);
PLEXA_EXPORT OSStatus DrawThemeMenuItemWithContext(const Rect* inMenuRect, const Rect* inItemRect, SInt16 inVirtualTop,
    SInt16 inVirtualBottom, ThemeMenuState inState, ThemeMenuItemType inItemType,
    MenuItemDrawingWithContextUPP inDrawProc, PxRefCon inDrawData, DwContextRef inContext);

/// Without a menu rectangle only the line is drawn.
PLEXA_EXPORT OSStatus PxThemeDrawMenuSeparator(const PxRect* inMenuRect, const PxRect* inItemRect,
    const PxThemeMenuItemDrawInfo* inInfo, DwContextRef inContext, PxThemeOrientation inOrientation);
// Has no argument for the menu rectangle, so the line is all it can draw.
PLEXA_EXPORT OSStatus DrawThemeMenuSeparator(const Rect* inItemRect);
// The item rectangle comes first and the menu rectangle second, the reverse of
// PxThemeDrawMenuSeparator and the item calls. Both have the same type, so a swap goes unnoticed.
PLEXA_EXPORT OSStatus DrawThemeMenuSeparatorWithContext(
    const Rect* inItemRect, const Rect* inMenuRect, ThemeMenuItemType inItemType, DwContextRef inContext);

PLEXA_EXPORT OSStatus PxThemeDrawMenuBarBackground(const PxRect* inBounds, const PxThemeMenuBarDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);
PLEXA_EXPORT OSStatus DrawThemeMenuBarBackground(const Rect* inBounds, ThemeMenuBarState inState, UInt32 inAttributes);
PLEXA_EXPORT OSStatus DrawThemeMenuBarBackgroundWithContext(
    const Rect* inBounds, ThemeMenuBarState inState, UInt32 inAttributes, DwContextRef inContext);

/// Draw a title's background. The label rectangle and the procedures may be NULL.
PLEXA_EXPORT OSStatus PxThemeDrawMenuTitle(const PxRect* inMenuBarRect, const PxRect* inTitleRect,
    const PxThemeMenuTitleDrawInfo* inInfo, DwContextRef inContext, PxThemeOrientation inOrientation,
    PxRect* outLabelRect);
PLEXA_EXPORT OSStatus DrawThemeMenuTitle(const Rect* inMenuBarRect, const Rect* inTitleRect, ThemeMenuState inState,
    UInt32 inAttributes, MenuTitleDrawingUPP inTitleProc, PxRefCon inTitleData);
PLEXA_EXPORT OSStatus DrawThemeMenuTitleWithContext(const Rect* inMenuBarRect, const Rect* inTitleRect,
    ThemeMenuState inState, UInt32 inAttributes, MenuTitleDrawingWithContextUPP inTitleProc, PxRefCon inTitleData,
    DwContextRef inContext);

PLEXA_EXPORT OSStatus GetThemeMenuBarHeight(SInt16* outHeight);
// Separators have a height of their own, so a menu's total height adds this for each one instead
// of an ordinary item's height.
PLEXA_EXPORT OSStatus GetThemeMenuSeparatorHeight(SInt16* outHeight);

/// What an item or a title needs beyond its content.
PLEXA_EXPORT OSStatus GetThemeMenuItemExtra(ThemeMenuItemType inItemType, SInt16* outHeight, SInt16* outWidth);
// The result comes before the flag here, while the item call has its input first. Add the result
// to the width of the title's own text.
PLEXA_EXPORT OSStatus GetThemeMenuTitleExtra(SInt16* outWidth, Boolean inIsSquished);

/// From an end of the bar to the first title, and from the bar to the top of a menu.
PLEXA_EXPORT SInt16 GetThemeMenuTitleOffset(Boolean inLeftAligned);
// Returns the distance itself and no status, so a failure cannot be told from a result.
PLEXA_EXPORT SInt16 GetThemeMenuTopOffset(void);
PLEXA_EXPORT OSStatus GetThemeMenuBarLogoRect(const Rect* inMenuRect, Rect* outLogoRect);

PX_END_C
