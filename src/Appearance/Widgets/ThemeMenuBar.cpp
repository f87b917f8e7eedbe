// Drawing and measuring the menu bar and its titles.
#include "Appearance/DataEngine/DataEngine.h"
#include "Appearance/Widgets/ThemeMenusInternal.h"
#include "Support/CallGuard.h"

#include <Plexa/PxGeometry.h>

namespace {

constexpr float kBarHeight = 22;
constexpr float kBarCapWidth = 8;
constexpr float kTitleInset = 8;
constexpr SInt16 kTitleExtra = 18;
constexpr SInt16 kSquishedTitleExtra = 10;
constexpr SInt16 kLogoTitleWidth = 17;

ThemeImageID TitleBackground(ThemeMenuState inState)
{
    return inState == kThemeMenuSelected ? kThemeImageMenuTitleSelected : kThemeImageMenuBar;
}

OSStatus _PxThemeDrawMenuTitleInternal(const DwRect* inMenuBarRect, const DwRect* inTitleRect,
    const PxThemeMenuTitleDrawInfo* inDrawInfo, const MenuTitleDrawingXUPP& inTitleProc, PxRefCon inTitleData,
    DwContextRef inContext, PxThemeOrientation inOrientation, DwRect* outLabelRect)
{
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_RECT(inMenuBarRect);
    PX_REQUIRE_RECT(inTitleRect);
    PX_REQUIRE_AS(
        IsValidMenuState_(inDrawInfo->state), "VALID_MENU_STATE( inDrawInfo->state )", "InvalidState", paramErr);
    PX_REQUIRE_CONTEXT(inContext);
    if ((inDrawInfo->attributes & ~kThemeMenuTitleCondensed) != 0)
        return paramErr;

    const auto flipped = Flipped::Upward(inContext, inOrientation, *inMenuBarRect);
    PX_TRY_THEME(DrawThemeImage(TitleBackground(inDrawInfo->state), kThemeImageSizeNormal, kThemeStateActive,
                     kImageTiled, kImageAtStart, *inTitleRect, inContext),
        "CantDrawImage");

    const float inset = inDrawInfo->attributes == kThemeMenuTitleCondensed
        ? std::max<float>(kSquishedTitleExtra, inDrawInfo->condensedTitleExtra) / 2
        : kTitleInset;
    const DwRect label = DwRectIntegral(DwRectInset(*inTitleRect, inset, 0));
    StoreIfWanted(outLabelRect, label);
    if (inTitleProc) {
        const SavedGState saved(inContext);
        DwContextClipToRect(inContext, label);
        DrawMenuContent(inTitleProc, inTitleData, label, kThemeTextColorRootMenuActive, inDrawInfo->state, inContext);
    }
    return noErr;
}

auto TitleDrawing(const Rect* inMenuBarRect, const Rect* inTitleRect, ThemeMenuState inState, UInt32 inAttributes,
    MenuTitleDrawingXUPP inTitleProc, PxRefCon inTitleData)
{
    return [=](DwContextRef inContext) {
        const PxThemeMenuTitleDrawInfo info { 0, inState, inAttributes, 0 };
        return _PxThemeDrawMenuTitleInternal(RectToDwRect(inMenuBarRect), RectToDwRect(inTitleRect), &info, inTitleProc,
            inTitleData, inContext, kPxThemeOrientationNormal, nullptr);
    };
}

}

OSStatus PxThemeDrawMenuBarBackground(const PxRect* inBounds, const PxThemeMenuBarDrawInfo* inDrawInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation)
try {
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_RECT(inBounds);
    PX_REQUIRE_AS(inDrawInfo->state <= kThemeMenuBarSelected, "VALID_MENUBAR_STATE( inDrawInfo->state )",
        "InvalidState", paramErr);
    PX_REQUIRE_CONTEXT(inContext);

    const float height = PxGetScaleFactor() == 1 ? kBarHeight : inBounds->size.height;
    const Draw3PieceInfo pieces { kThemeImageMenuBarCaps, kThemeImageMenuBarCaps, kThemeImageMenuBar,
        { height, kBarCapWidth, 0, kBarCapWidth }, 0, 0 };
    const auto flipped = Flipped::Upward(inContext, inOrientation, *inBounds);
    return _ThemeImageDraw3Piece(pieces, kThemeImageSizeNormal, kThemeStateActive, *inBounds, true, false, inContext);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeMenuBarBackground(const Rect* inBounds, ThemeMenuBarState inState, UInt32 inAttributes)
try {
    return DrawInPort(Forwarding(PxThemeDrawMenuBarBackground, inBounds, { 0, inState, inAttributes }));
}
PX_CATCH(memFullErr)

OSStatus DrawThemeMenuBarBackgroundWithContext(
    const Rect* inBounds, ThemeMenuBarState inState, UInt32 inAttributes, DwContextRef inContext)
try {
    return DrawInPortContext(
        inContext, Forwarding(PxThemeDrawMenuBarBackground, inBounds, { 0, inState, inAttributes }));
}
PX_CATCH(memFullErr)

OSStatus PxThemeDrawMenuTitle(const PxRect* inMenuBarRect, const PxRect* inTitleRect,
    const PxThemeMenuTitleDrawInfo* inInfo, DwContextRef inContext, PxThemeOrientation inOrientation,
    PxRect* outLabelRect)
try {
    return _PxThemeDrawMenuTitleInternal(
        inMenuBarRect, inTitleRect, inInfo, {}, {}, inContext, inOrientation, outLabelRect);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeMenuTitle(const Rect* inMenuBarRect, const Rect* inTitleRect, ThemeMenuState inState,
    UInt32 inAttributes, MenuTitleDrawingUPP inTitleProc, PxRefCon inTitleData)
try {
    return DrawInPort(
        TitleDrawing(inMenuBarRect, inTitleRect, inState, inAttributes, { .classic = inTitleProc }, inTitleData));
}
PX_CATCH(memFullErr)

OSStatus DrawThemeMenuTitleWithContext(const Rect* inMenuBarRect, const Rect* inTitleRect, ThemeMenuState inState,
    UInt32 inAttributes, MenuTitleDrawingWithContextUPP inTitleProc, PxRefCon inTitleData, DwContextRef inContext)
try {
    return DrawInPortContext(inContext,
        TitleDrawing(inMenuBarRect, inTitleRect, inState, inAttributes, { .withContext = inTitleProc }, inTitleData));
}
PX_CATCH(memFullErr)

OSStatus _PxThemeDrawOrvelMenuTitle(const PxRect*, const PxRect* inTitleRect, ThemeMenuState inState, UInt32,
    const void*, PxRefCon, DwContextRef inContext, PxThemeOrientation inOrientation)
try {
    PX_REQUIRE(inTitleRect != NULL, "InvalidRect", paramErr);
    const ThemeDrawState state = inState == kThemeMenuSelected ? kThemeStatePressed : kThemeStateActive;
    const auto place = [&](ThemeImageID inID, ThemeImageDrawMethod inMethod) {
        return ThemeImageDrawInfo { inID, kThemeImageSizeNormal, state, *inTitleRect, inMethod, kImageAtStart, {}, {},
            0 };
    };
    const ThemeImageDrawInfo images[] = { place(TitleBackground(inState), kImageStretched),
        place(kThemeImageMenuLogo, kImageCentered) };
    const auto flipped = Flipped::Upward(inContext, inOrientation, *inTitleRect);
    return _ThemeImageDrawMultiple(images, std::size(images), false, inContext);
}
PX_CATCH(memFullErr)

OSStatus _DrawThemeOrvelMenuTitle(const Rect* inMenuBarRect, const Rect* inTitleRect, ThemeMenuState inState,
    UInt32 inAttributes, DwContextRef inContext)
try {
    return DrawInPortContext(inContext, [&](DwContextRef) {
        return _PxThemeDrawOrvelMenuTitle(RectToDwRect(inMenuBarRect), RectToDwRect(inTitleRect), inState, inAttributes,
            nullptr, {}, inContext, kPxThemeOrientationNormal);
    });
}
PX_CATCH(memFullErr)

OSStatus _GetThemeOrvelMenuTitleWidth(SInt16* outWidth)
try {
    PX_REQUIRE(outWidth != NULL, "GetOrvelMenuTitleWidth_BadReturnBuffer", paramErr);
    *outWidth = kLogoTitleWidth;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus _PxThemeGetMenuBarLogoRect(const PxRect* inMenuRect, PxRect* outLogoRect)
try {
    PX_REQUIRE(inMenuRect != NULL, "InvalidMenuRect", paramErr);
    PX_REQUIRE(outLogoRect != NULL, "InvalidLogoRect", paramErr);
    return DataEngine::GetMenuBarLogoRect(*inMenuRect, outLogoRect);
}
PX_CATCH(memFullErr)

OSStatus GetThemeMenuBarLogoRect(const Rect* inMenuRect, Rect* outLogoRect)
try {
    DwRect logo;
    PX_PROPAGATE(_PxThemeGetMenuBarLogoRect(RectToDwRect(inMenuRect), outLogoRect != nullptr ? &logo : nullptr));
    *outLogoRect = DwRectToRect(logo);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetThemeMenuBarHeight(SInt16* outHeight)
try {
    if (outHeight == nullptr)
        return paramErr;
    *outHeight = DataEngine::GetMenuBarHeight();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetThemeMenuTitleExtra(SInt16* outWidth, Boolean inIsSquished)
try {
    PX_REQUIRE_AS(outWidth != nullptr, "outWidth != nil", "GetThemeMenuTitleExtra_NilWidthPtrPassed", paramErr);
    *outWidth = inIsSquished ? kSquishedTitleExtra : kTitleExtra;
    return noErr;
}
PX_CATCH(memFullErr)

SInt16 GetThemeMenuTitleOffset(Boolean inLeftAligned)
try {
    return DataEngine::GetMenuTitleOffset(inLeftAligned);
}
PX_CATCH(SInt16 {})
