// Drawing and measuring menus: their background, items and separators.
#include "Appearance/DataEngine/DataEngine.h"
#include "Appearance/Widgets/ThemeMenusInternal.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/DrawingState.h"

#include <Platform/DwSRegions.h>
#include <Platform/Scripts.h>
#include <Platform/SketchaContexts.h>

#define PX_REQUIRE_MENU_TYPE(type)                                                                                     \
    PX_REQUIRE_AS(IsValidMenuType_(type), "IsValidMenuType_( " #type " )", "InvalidType", paramErr)

namespace {

constexpr ThemeMenuItemType kItemKindMask = 0x00FF;

constexpr float kSubmenuArrowWidth = 11;
constexpr float kSubmenuArrowMargin = 8;
constexpr float kSubmenuContentInset = 39;
constexpr float kContentBottomInset = 2;

bool IsRightToLeft()
{
    return GetSysDirection() < 0;
}

OSStatus _PxThemeGetMenuBackgroundShapeInternal(
    const DwRect* inMenuRect, const PxThemeMenuDrawInfo* inMenuDrawInfo, RgnHandle ioRegion)
{
    PX_REQUIRE_RECT(inMenuRect);
    PX_REQUIRE(ioRegion != NULL, "InvalidRegion", paramErr);
    PX_REQUIRE_MENU_TYPE(inMenuDrawInfo->menuType);

    _PxThemeMenuDrawInfo info { 0, inMenuDrawInfo->menuType, kMenuCalloutNone, 0 };
    if (inMenuDrawInfo->version == kPxThemeMenuDrawInfoVersionCallout)
        info = *reinterpret_cast<const _PxThemeMenuDrawInfo*>(inMenuDrawInfo);
    return DataEngine::GetMenuBackgroundRegion(
        *inMenuRect, info.menuType, info.calloutLocation, info.calloutOffset, ioRegion);
}

/// A menu's request with a callout, which passes for the plain request that it begins with.
struct CalloutRequest {
    CalloutRequest(ThemeMenuType inType, MenuCalloutLocation inLocation, SInt16 inOffset)
        : info { kPxThemeMenuDrawInfoVersionCallout, inType, inLocation, static_cast<float>(inOffset) }
    {
    }

    operator const PxThemeMenuDrawInfo*() const { return reinterpret_cast<const PxThemeMenuDrawInfo*>(&info); }

    _PxThemeMenuDrawInfo info;
};

OSStatus DrawItemBackground(const DwRect& inItemRect, DwContextRef inContext)
{
    constexpr PxThemeMenuDrawInfo kPlainMenu { 0, kThemeMenuTypePullDown };
    const SavedGState saved(inContext);
    DwContextClipToRect(inContext, inItemRect);
    PX_TRY_THEME(PxThemeDrawMenuBackground(&inItemRect, &kPlainMenu, inContext, kPxThemeOrientationInverted),
        "CantDrawBackground");
    return noErr;
}

OSStatus DrawItemImages(const Box& inItem, const PxThemeMenuItemDrawInfo& inInfo, DwContextRef inContext)
{
    const ThemeDrawState state = inInfo.state == kThemeMenuSelected ? kThemeStatePressed
        : inInfo.state == kThemeMenuActive                          ? kThemeStateActive
                                                                    : kThemeStateInactive;
    if (inInfo.state == kThemeMenuSelected)
        PX_TRY_THEME(_ThemeImageTile(kThemeImageMenuItemSelected, kThemeImageSizeNormal, state, 0, inItem, inContext),
            "CantDrawSelectedBackground");

    const ThemeMenuItemType kind = inInfo.itemType & kItemKindMask;
    if (kind == kThemeMenuItemHierarchical) {
        const bool mirrored = IsRightToLeft();
        const float x =
            mirrored ? inItem.x + kSubmenuArrowMargin : inItem.Right() - kSubmenuArrowMargin - kSubmenuArrowWidth;
        PX_TRY_THEME(
            DrawThemeImage(kThemeImageMenuHierarchicalArrow, mirrored ? kThemeImageSizeSmall : kThemeImageSizeNormal,
                state, kImageAtStart, kImageCentered, Box(x, inItem.y, kSubmenuArrowWidth, inItem.h), inContext),
            "CantDrawHierArrow");
    } else if (kind != kThemeMenuItemPlain) {
        const ThemeImageSize direction =
            kind == kThemeMenuItemScrollUpArrow ? kThemeImageSizeSmall : kThemeImageSizeNormal;
        PX_TRY_THEME(DrawThemeImage(kThemeImageMenuScrollArrow, direction, state, kImageCentered, kImageCentered,
                         inItem, inContext),
            "CantDrawScrollArrow");
    }
    return noErr;
}

OSStatus _PxThemeDrawMenuItemInternal(const DwRect* inMenuRect, const DwRect* inItemRect,
    const PxThemeMenuItemDrawInfo* inDrawInfo, const MenuItemDrawingXUPP& inDrawProc, PxRefCon inUserData,
    DwContextRef inContext, PxThemeOrientation inOrientation, DwRect* outContentRect)
{
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_CONTEXT(inContext);
    PX_REQUIRE_RECT(inMenuRect);
    PX_REQUIRE_RECT(inItemRect);
    PX_REQUIRE_AS(IsValidMenuItemType_(inDrawInfo->itemType), "IsValidMenuItemType_( inDrawInfo->itemType )",
        "InvalidMenuItemType", paramErr);
    PX_REQUIRE_AS(
        IsValidMenuState_(inDrawInfo->state), "IsValidMenuState_( inDrawInfo->state )", "InvalidMenuState", paramErr);

    const Box item = *inItemRect;
    const auto flipped = Flipped::Upward(inContext, inOrientation, item);
    if ((inDrawInfo->itemType & kThemeMenuItemNoBackground) == 0)
        PX_PROPAGATE(DrawItemBackground(item, inContext));

    FloatRect extras;
    _PxThemeGetMenuItemInsets(inDrawInfo->itemType, &extras);
    const Box content { item.x + extras.left, item.y + extras.top, item.w - extras.left - extras.right,
        item.h - extras.top - extras.bottom };
    StoreIfWanted(outContentRect, content);
    PX_PROPAGATE(DrawItemImages(item, *inDrawInfo, inContext));

    if (inDrawProc) {
        const OwnedRegion area(DwRectToRect(item));
        const SavedClip clip(area.Get());
        // Without its clip the content could draw over the items around it.
        PX_REQUIRE_AS(
            area != nullptr && SkError() == noErr, "err == 0 ", "CantIntersectClipToRect", OSStatus { memFullErr });
        DrawMenuContent(inDrawProc, inUserData, content, kThemeTextColorMenuItemActive, inDrawInfo->state, inContext);
    }
    return noErr;
}

OSStatus DrawClassicItem(const Rect* inMenuRect, const Rect* inItemRect, ThemeMenuState inState,
    ThemeMenuItemType inItemType, const MenuItemDrawingXUPP& inDrawProc, PxRefCon inDrawData, DwContextRef inContext)
{
    const PxThemeMenuItemDrawInfo info { 0, inItemType, inState };
    return DrawInPortOrContext(inContext, [&](DwContextRef inTarget) {
        return _PxThemeDrawMenuItemInternal(RectToDwRect(inMenuRect), RectToDwRect(inItemRect), &info, inDrawProc,
            inDrawData, inTarget, kPxThemeOrientationNormal, nullptr);
    });
}

}

void DrawMenuContent(const MenuItemDrawingXUPP& inDrawProc, PxRefCon inUserData, const DwRect& inContent,
    ThemeTextColor inActiveColor, ThemeMenuState inState, DwContextRef inContext)
{
    const Rect content = DwRectToRect(inContent);
    const StSaveColorPenState pen;
    pen.Normalize();
    const SavedGState saved(inContext);
    const auto color = static_cast<ThemeTextColor>(inActiveColor + std::min<int>(inState, 2));
    _SetThemeTextColorWithContext(color, kDepthOfContext, true, inContext);
    inDrawProc(inContext, &content, kDepthOfContext, true, inUserData);
}

OSStatus PxThemeDrawMenuBackground(const PxRect* inMenuRect, const PxThemeMenuDrawInfo* inMenuDrawInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation)
try {
    PX_REQUIRE_INFO(inMenuDrawInfo);
    PX_REQUIRE_MENU_TYPE(inMenuDrawInfo->menuType);
    PX_REQUIRE_RECT(inMenuRect);

    const auto flipped = Flipped::Upward(inContext, inOrientation, *inMenuRect);
    const SavedGState saved(inContext);
    const OwnedRegion region;
    PX_REQUIRE_AS(region != NULL, "bgRegion != NULL", "CantCreateNewRgn", memFullErr);
    PX_TRY_THEME(
        _PxThemeGetMenuBackgroundShapeInternal(inMenuRect, inMenuDrawInfo, region), "CantGetMenuBackgroundRegion");
    const Owned<DwSRegionObj, DwSReleaseRegion> shape(KivRegionToNativeRegion(region));
    PX_REQUIRE(shape != NULL, "CantCreateDwRegion", memFullErr);
    PX_TRY_THEME(PxThemeSetFill(kThemeBrushMenuBackground, nullptr, inContext, kPxThemeOrientationNormal),
        "CantSetThemePenWithContext");
    DwContextReplacePathWithShapePath(inContext, shape);
    DwContextFillPath(inContext);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus DrawThemeMenuBackground(const Rect* inMenuRect, ThemeMenuType inType)
try {
    return DrawThemeMenuBackgroundWithContext(inMenuRect, inType, nullptr);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeMenuBackgroundWithContext(const Rect* inMenuRect, ThemeMenuType inType, DwContextRef inContext)
try {
    return _DrawThemeMenuBackgroundWithCallout(inMenuRect, inType, inContext, kMenuCalloutNone, 0);
}
PX_CATCH(memFullErr)

OSStatus _DrawThemeMenuBackgroundWithCallout(const Rect* inMenuRect, ThemeMenuType inType, DwContextRef inContext,
    MenuCalloutLocation inCalloutLocation, SInt16 inCalloutOffset)
try {
    const CalloutRequest request(inType, inCalloutLocation, inCalloutOffset);
    return DrawInPortOrContext(inContext, [&](DwContextRef inTarget) {
        return PxThemeDrawMenuBackground(RectToDwRect(inMenuRect), request, inTarget, kPxThemeOrientationNormal);
    });
}
PX_CATCH(memFullErr)

OSStatus PxThemeGetMenuBackgroundShape(
    const PxRect* inMenuRect, const PxThemeMenuDrawInfo* inMenuDrawInfo, PxShapeRef* outShape)
try {
    PX_REQUIRE_INFO(inMenuDrawInfo);
    return CreateShapeFromRegion(outShape, [&](RgnHandle inRegion) {
        return _PxThemeGetMenuBackgroundShapeInternal(inMenuRect, inMenuDrawInfo, inRegion);
    });
}
PX_CATCH(memFullErr)

OSStatus GetThemeMenuBackgroundRegion(const Rect* inMenuRect, ThemeMenuType inType, RgnHandle outRegion)
try {
    return _GetThemeMenuBackgroundRegionWithCallout(inMenuRect, inType, outRegion, kMenuCalloutNone, 0);
}
PX_CATCH(memFullErr)

OSStatus _GetThemeMenuBackgroundRegionWithCallout(const Rect* inMenuRect, ThemeMenuType inType, RgnHandle outRegion,
    MenuCalloutLocation inCalloutLocation, SInt16 inCalloutOffset)
try {
    return _PxThemeGetMenuBackgroundShapeInternal(
        RectToDwRect(inMenuRect), CalloutRequest(inType, inCalloutLocation, inCalloutOffset), outRegion);
}
PX_CATCH(memFullErr)

OSStatus _PxThemeGetMenuCalloutDimensions(PxSize* outSize)
try {
    static MeasuredImage sCallout(kThemeImageMenuCallout, kThemeImageSizeNormal);
    return sCallout.GetSize(outSize);
}
PX_CATCH(memFullErr)

OSStatus _PxThemeGetMenuItemInsets(ThemeMenuItemType inItemType, FloatRect* outExtras)
try {
    const float forIcon = (inItemType & kThemeMenuItemHasIcon) != 0 ? 1 : 0;
    FloatRect extras { forIcon, 0, kContentBottomInset + forIcon, 0 };
    if ((inItemType & kItemKindMask) == kThemeMenuItemHierarchical)
        (IsRightToLeft() ? extras.left : extras.right) = kSubmenuContentInset;
    StoreIfWanted(outExtras, extras);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxThemeDrawMenuItem(const PxRect* inMenuRect, const PxRect* inItemRect, const PxThemeMenuItemDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation, PxRect* outContentRect)
try {
    return _PxThemeDrawMenuItemInternal(
        inMenuRect, inItemRect, inInfo, {}, {}, inContext, inOrientation, outContentRect);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeMenuItem(const Rect* inMenuRect, const Rect* inItemRect, SInt16, SInt16, ThemeMenuState inState,
    ThemeMenuItemType inItemType, MenuItemDrawingUPP inDrawProc, PxRefCon inDrawData)
try {
    return DrawClassicItem(inMenuRect, inItemRect, inState, inItemType, { .classic = inDrawProc }, inDrawData, nullptr);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeMenuItemWithContext(const Rect* inMenuRect, const Rect* inItemRect, SInt16, SInt16,
    ThemeMenuState inState, ThemeMenuItemType inItemType, MenuItemDrawingWithContextUPP inDrawProc, PxRefCon inDrawData,
    DwContextRef inContext)
try {
    return DrawClassicItem(
        inMenuRect, inItemRect, inState, inItemType, { .withContext = inDrawProc }, inDrawData, inContext);
}
PX_CATCH(memFullErr)

// A callout changes a menu's background, never an item or a separator.
OSStatus _DrawThemeMenuItemWithCallout(const Rect* inMenuRect, const Rect* inItemRect, SInt16 inVirtualTop,
    SInt16 inVirtualBottom, ThemeMenuState inState, ThemeMenuItemType inItemType,
    MenuItemDrawingWithContextUPP inDrawProc, PxRefCon inDrawData, DwContextRef inContext, MenuCalloutLocation, SInt16)
try {
    return DrawThemeMenuItemWithContext(
        inMenuRect, inItemRect, inVirtualTop, inVirtualBottom, inState, inItemType, inDrawProc, inDrawData, inContext);
}
PX_CATCH(memFullErr)

OSStatus _DrawThemeMenuSeparatorWithCallout(const Rect* inItemRect, const Rect* inMenuRect,
    ThemeMenuItemType inItemType, DwContextRef inContext, MenuCalloutLocation, SInt16)
try {
    return DrawThemeMenuSeparatorWithContext(inItemRect, inMenuRect, inItemType, inContext);
}
PX_CATCH(memFullErr)

OSStatus PxThemeDrawMenuSeparator(const PxRect* inMenuRect, const PxRect* inItemRect,
    const PxThemeMenuItemDrawInfo* inDrawInfo, DwContextRef inContext, PxThemeOrientation inOrientation)
try {
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_RECT(inItemRect);

    const auto flipped = Flipped::Upward(inContext, inOrientation, *inItemRect);
    if (inMenuRect != nullptr
        && (inDrawInfo->itemType & (kThemeMenuItemNoBackground | kThemeMenuItemPopUpBackground)) == 0)
        PX_PROPAGATE(DrawItemBackground(*inItemRect, inContext));
    return DrawThemeImage(kThemeImageMenuSeparator, kThemeImageSizeNormal, kThemeStateActive, kImageTiled,
        kImageCentered, Box(*inItemRect).Inset(1, 0), inContext);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeMenuSeparator(const Rect* inItemRect)
try {
    return DrawThemeMenuSeparatorWithContext(inItemRect, nullptr, kThemeMenuItemPlain, nullptr);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeMenuSeparatorWithContext(
    const Rect* inItemRect, const Rect* inMenuRect, ThemeMenuItemType inItemType, DwContextRef inContext)
try {
    const PxThemeMenuItemDrawInfo info { 0, inItemType, kThemeMenuActive };
    return DrawInPortOrContext(inContext, [&](DwContextRef inTarget) {
        return PxThemeDrawMenuSeparator(RectToDwRect(inMenuRect),
            RectToDwRect(inItemRect != nullptr ? inItemRect : inMenuRect), &info, inTarget, kPxThemeOrientationNormal);
    });
}
PX_CATCH(memFullErr)

OSStatus GetThemeMenuSeparatorHeight(SInt16* height)
try {
    PX_REQUIRE_AS(height != nullptr, "height != nil", "GetThemeMenuSeparatorHeight_NilHeightPtrPassed", paramErr);
    *height = DataEngine::GetMenuSeparatorHeight();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetThemeMenuItemExtra(ThemeMenuItemType inItemType, SInt16* outHeight, SInt16* outWidth)
try {
    PX_REQUIRE_AS(outHeight != nullptr, "outHeight != nil", "GetThemeMenuItemExtra_NilHeightPtrPassed", paramErr);
    PX_REQUIRE_AS(outWidth != nullptr, "outWidth != nil", "GetThemeMenuItemExtra_NilWidthPtrPassed", paramErr);
    PX_REQUIRE_AS(
        IsValidMenuItemType_(inItemType), "valid", "GetThemeMenuItemExtra_InvalidMenuItemTypePassed", paramErr);
    return DataEngine::GetMenuItemExtra(inItemType, outHeight, outWidth);
}
PX_CATCH(memFullErr)

SInt16 GetThemeMenuTopOffset(void)
try {
    return DataEngine::GetMenuTopOffset();
}
PX_CATCH(SInt16 {})
