// What a button covers, what it leaves for its content, and its shape.
#include "Appearance/DataEngine/DataEngine.h"
#include "Appearance/Widgets/ThemeButtonsInternal.h"
#include "Support/CallGuard.h"

namespace {

/// The content of a kind that is drawn by code, and so has no layout.
std::optional<Box> ContentWithoutLayout(ThemeButtonKind inKind, const Box& b)
{
    // The content reaches one lower while its top stays put: (0, 0, 50, 20) becomes (0, -1, 50,
    // 21).
    if (inKind == kThemeBevelButtonInset)
        return Box { b.x, b.y - 1, b.w, b.h + 1 };
    // The height comes from the kind and not from the bounds, and is measured up from their foot.
    if (inKind == kThemeButtonRounded || inKind == kThemeButtonRoundedRecessed)
        return Box { b.x, b.y, b.w, RoundedButtonHeight(inKind, kRoundedHeightReportsForBounds) };
    return std::nullopt;
}

}

OSStatus PxThemeGetButtonBackgroundBounds(
    const PxRect* inBounds, const PxThemeButtonDrawInfo* inDrawInfo, PxRect* outBounds)
try {
    constexpr float kFocusOutset = 3;
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE(outBounds != NULL, "InvalidOutRectPtr", paramErr);
    PX_REQUIRE_RECT(inBounds);
    // The checks must come first, as the kind and the rectangle are read through the pointers
    // here. The background is the content grown by 3 on each side: an inset bevel of (0, 0, 50,
    // 20) has the content (0, -1, 50, 21) and so the background (-3, -4, 56, 27).
    if (const auto content = ContentWithoutLayout(inDrawInfo->kind, *inBounds)) {
        *outBounds = content->Inset(-kFocusOutset);
        return noErr;
    }
    return DataEngine::GetButtonBackgroundBounds(
        *inBounds, inDrawInfo->kind, TThemeButtonDrawInfo(inDrawInfo), outBounds);
}
// Closes the try that spans the whole body, argument checks included.
PX_CATCH(memFullErr)

OSStatus PxThemeGetButtonContentBounds(
    const PxRect* inBounds, const PxThemeButtonDrawInfo* inDrawInfo, PxRect* outBounds)
try {
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE(outBounds != NULL, "InvalidOutRectPtr", paramErr);
    // A null check alone, where the background bounds use PX_REQUIRE_RECT.
    PX_REQUIRE(inBounds != NULL, "InvalidRect", paramErr);
    if (const auto content = ContentWithoutLayout(inDrawInfo->kind, *inBounds)) {
        *outBounds = *content;
        return noErr;
    }
    return DataEngine::GetButtonContentBounds(*inBounds, inDrawInfo->kind, TThemeButtonDrawInfo(inDrawInfo), outBounds);
}
PX_CATCH(memFullErr)

OSStatus _PxThemeGetButtonShapeInternal(
    const DwRect* inBounds, const PxThemeButtonDrawInfo* inDrawInfo, RgnHandle outRegion)
{
    // There is no try here, because both callers below wrap this call in their own.
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_RECT(inBounds);
    PX_REQUIRE(outRegion != NULL, "InvalidRegion", paramErr);
    return DataEngine::GetButtonRegion(*inBounds, inDrawInfo->kind, TThemeButtonDrawInfo(inDrawInfo), outRegion);
}

OSStatus PxThemeGetButtonShape(const PxRect* inBounds, const PxThemeButtonDrawInfo* inInfo, PxShapeRef* outShape)
try {
    // The lambda fills the region it is handed, and its status tells whether that worked. It
    // captures the parameters by reference, so it must not be kept beyond this call.
    return CreateShapeFromRegion(
        outShape, [&](RgnHandle inRegion) { return _PxThemeGetButtonShapeInternal(inBounds, inInfo, inRegion); });
}
PX_CATCH(memFullErr)

OSStatus GetThemeButtonBackgroundBounds(
    const Rect* inBounds, ThemeButtonKind inKind, const ThemeButtonDrawInfo* inInfo, Rect* outRect)
try {
    PX_REQUIRE(outRect != NULL, "InvalidOutRectPtr", paramErr);
    DwRect bounds;
    // Only outRect is checked above, as it is written here; the other arguments are converted and
    // then meet the checks of the function called.
    PX_TRY_THEME(PxThemeGetButtonBackgroundBounds(RectToDwRect(inBounds), ConvertedButtonInfo(inKind, inInfo), &bounds),
        "CantGetThemeButtonBackgroundBounds");
    *outRect = DwRectToRect(bounds);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetThemeButtonContentBounds(
    const Rect* inBounds, ThemeButtonKind inKind, const ThemeButtonDrawInfo* inInfo, Rect* outRect)
try {
    PX_REQUIRE(outRect != NULL, "InvalidOutRectPtr", paramErr);
    DwRect bounds;
    // The result goes through a DwRect, since the caller's Rect is of another type and can't be
    // filled directly.
    PX_TRY_THEME(PxThemeGetButtonContentBounds(RectToDwRect(inBounds), ConvertedButtonInfo(inKind, inInfo), &bounds),
        "CantGetThemeButtonContentBounds");
    *outRect = DwRectToRect(bounds);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetThemeButtonRegion(
    const Rect* inBounds, ThemeButtonKind inKind, const ThemeButtonDrawInfo* inInfo, RgnHandle outRegion)
try {
    // The region is the caller's and is filled in place, so nothing has to be converted back.
    return _PxThemeGetButtonShapeInternal(RectToDwRect(inBounds), ConvertedButtonInfo(inKind, inInfo), outRegion);
}
PX_CATCH(memFullErr)
