// The frames of text fields and lists, wells, and the focus ring around a rectangle.
#include "Appearance/Widgets/WidgetSupport.h"
#include "Support/CallGuard.h"

#include <Platform/SketchaDrawing.h>

namespace {

void _PxThemeDrawFrameSquare(const Box& inBounds, bool inDimmed, DwContextRef inContext)
{
    const auto [x, y, w, h] = inBounds.Inset(-1);
    const float right = x + w - 1, top = y + h - 1;
    const struct {
        UInt8 level;
        std::initializer_list<Box> boxes;
    } shades[] = {
        { 105, { { x, top, 1, 1 }, { right, top, 1, 1 } } },
        { 119, { { x + 1, top, 1, 1 }, { right - 1, top, 1, 1 } } },
        { 125, { { x + 2, top, w - 4, 1 } } },
        { 154, { { x, top - 1, 1, 1 }, { right, top - 1, 1, 1 } } },
        { 185, { { x, y, 1, 1 }, { right, y, 1, 1 }, { x + 1, top - 1, 1, 1 }, { right - 1, top - 1, 1, 1 } } },
        { 195, { { x, y + 1, 1, h - 3 }, { right, y + 1, 1, h - 3 }, { x + 2, top - 1, w - 4, 1 } } },
        { 240, { { x + 1, y + 1, 1, h - 3 }, { right - 1, y + 1, 1, h - 3 } } },
        { 254, { { x + 2, y + 1, w - 4, 1 } } },
        { 207, { { x + 1, y, 1, 1 }, { right - 1, y, 1, 1 } } },
        { 221, { { x + 2, y, w - 4, 1 } } },
    };
    for (const auto& shade : shades) {
        const float gray = shade.level / kFullGrayLevel;
        FillBoxes(inContext, inDimmed ? DimmedGray(gray) : gray, 1, shade.boxes);
    }
}

void _PxThemeDrawFrameListBox(const Box& b, bool inDimmed, DwContextRef inContext)
{
    constexpr float kTopAlpha = 100, kSideAlpha = 50, kLightAlpha = 126;
    const float strength = (inDimmed ? 0.5f : 1) / kFullGrayLevel;
    const Box bottom { b.x - 1, b.y - 1, b.w + 2, 1 };
    FillBoxes(inContext, 0, kTopAlpha * strength, { bottom.Moved(0, b.h + 1) });
    FillBoxes(inContext, 0, kSideAlpha * strength, { bottom, { b.x - 1, b.y, 1, b.h }, { b.Right(), b.y, 1, b.h } });
    FillBoxes(inContext, 1, kLightAlpha * strength, { bottom.Moved(0, -1) });
}

OSStatus _PxThemeDrawFrameRound(const DwRect& inBounds, const PxThemeFrameDrawInfo& inInfo, DwContextRef inContext)
{
    constexpr FloatRect kEdgeSizes[] = { { 22, 12, 0, 12 }, { 19, 12, 0, 12 }, { 15, 10, 0, 10 } };
    const ThemeImageSize size = inInfo.kind - kPxThemeFrameTextFieldRound;
    const Draw3PieceInfo pieces { kThemeImageControlRoundTextLeft, kThemeImageControlRoundTextRight,
        kThemeImageControlRoundTextCenter, kEdgeSizes[size], 0, 0 };
    PX_TRY_THEME(
        _ThemeImageDraw3Piece(pieces, size, inInfo.state, inBounds, true, inInfo.isFocused, inContext), "CantDraw");
    return noErr;
}

void DrawPlainWell(const Box& b, DwContextRef inContext)
{
    constexpr float kEdgeAlpha = 0.25f, kFloorAlpha = 0.1f;
    FillBoxes(inContext, 0, kEdgeAlpha, { { b.x, b.y, 1, b.h }, { b.Right() - 1, b.y, 1, b.h } });
    FillBoxes(inContext, 0, kFloorAlpha, { { b.x + 1, b.y, b.w - 1, b.h } });
}

OSStatus DrawFramedWell(const Box& b, ThemeDrawState inState, DwContextRef inContext)
{
    constexpr float kFloorAlpha = 25 / kFullGrayLevel;
    Ref<DwImageRef> corner;
    PX_TRY_THEME(
        _ThemeImageCreate(kThemeImageWellBottomLeft, kThemeImageSizeNormal, inState, corner.Out()), "CantCreateImage");
    const float s = SizeOfImage(corner).width;
    const Box c = b.Inset(s);
    const std::pair<ThemeImageID, Box> pieces[] = {
        { kThemeImageWellBottomLeft, { b.x, b.y, s, s } },
        { kThemeImageWellBottom, { c.x, b.y, c.w, s } },
        { kThemeImageWellBottomRight, { c.Right(), b.y, s, s } },
        { kThemeImageWellLeft, { b.x, c.y, s, c.h } },
        { kThemeImageWellCenter, c },
        { kThemeImageWellRight, { c.Right(), c.y, s, c.h } },
        { kThemeImageWellTopLeft, { b.x, c.Top(), s, s } },
        { kThemeImageWellTop, { c.x, c.Top(), c.w, s } },
        { kThemeImageWellTopRight, { c.Right(), c.Top(), s, s } },
    };
    for (const auto& [image, box] : pieces) {
        if (image == kThemeImageWellCenter)
            FillBoxes(inContext, 0, kFloorAlpha, { box });
        else
            PX_PROPAGATE(DrawScaledImage(image, inState, box, inContext));
    }
    return noErr;
}

auto FrameDrawing(const Rect* inRect, PxThemeFrameKind inKind, ThemeDrawState inState, Boolean inFocused)
{
    return Forwarding(PxThemeDrawFrame, inRect, { 0, inKind, inState, inFocused });
}

}

OSStatus PxThemeDrawFrame(const PxRect* inBounds, const PxThemeFrameDrawInfo* inDrawInfo, DwContextRef inContext,
    PxThemeOrientation inOrientation)
try {
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_RECT(inBounds);
    PX_REQUIRE_CONTEXT(inContext);

    const auto flipped = Flipped::Upward(inContext, inOrientation, *inBounds);
    const SavedGState saved(inContext);
    const PxThemeFrameKind kind = inDrawInfo->kind;
    if (kind >= kPxThemeFrameTextFieldRound && kind <= kPxThemeFrameTextFieldRoundMini)
        return _PxThemeDrawFrameRound(*inBounds, *inDrawInfo, inContext);
    if (kind != kPxThemeFrameTextFieldSquare && kind != kPxThemeFrameListBox)
        return noErr;

    const auto draw = kind == kPxThemeFrameListBox ? _PxThemeDrawFrameListBox : _PxThemeDrawFrameSquare;
    draw(*inBounds, IsStateInactiveOrDisabled(inDrawInfo->state), inContext);
    return PxThemeDrawFocusRect(
        inBounds, ShouldDrawFocus(inDrawInfo->isFocused, inDrawInfo->state), inContext, kPxThemeOrientationInverted);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeEditTextFrame(const Rect* inRect, ThemeDrawState inState)
try {
    return DrawInPort(FrameDrawing(inRect, kPxThemeFrameTextFieldSquare, inState, false));
}
PX_CATCH(memFullErr)

OSStatus DrawThemeEditTextFrameWithContext(
    const Rect* inRect, ThemeDrawState inState, Boolean inFocused, DwContextRef inContext)
try {
    return DrawInPortContext(inContext, FrameDrawing(inRect, kPxThemeFrameTextFieldSquare, inState, inFocused));
}
PX_CATCH(memFullErr)

OSStatus DrawThemeListBoxFrame(const Rect* inRect, ThemeDrawState inState)
try {
    return DrawInPort(FrameDrawing(inRect, kPxThemeFrameListBox, inState, false));
}
PX_CATCH(memFullErr)

OSStatus DrawThemeListBoxFrameWithContext(
    const Rect* inRect, ThemeDrawState inState, Boolean inFocused, DwContextRef inContext)
try {
    return DrawInPortContext(inContext, FrameDrawing(inRect, kPxThemeFrameListBox, inState, inFocused));
}
PX_CATCH(memFullErr)

OSStatus _DrawThemeRoundTextFieldWithContext(
    const Rect* inRect, PxThemeFrameKind inKind, ThemeDrawState inState, Boolean inFocused, DwContextRef inContext)
try {
    return DrawInPortContext(inContext, FrameDrawing(inRect, inKind, inState, inFocused));
}
PX_CATCH(memFullErr)

OSStatus PxThemeDrawGenericWell(const PxRect* inBounds, const PxThemeButtonDrawInfo* inDrawInfo, DwContextRef inContext,
    PxThemeOrientation inOrientation)
try {
    constexpr float kOutset = 3;
    constexpr Draw9PieceInfo kPieces { kThemeImageGenericWellTopLeft, kThemeImageGenericWellTop,
        kThemeImageGenericWellTopRight, kThemeImageGenericWellLeft, kThemeImageGenericWellCenter,
        kThemeImageGenericWellRight, kThemeImageGenericWellBottomLeft, kThemeImageGenericWellBottom,
        kThemeImageGenericWellBottomRight, { 13, 9, 8, 9 }, 0, 0 };
    PX_REQUIRE_RECT(inBounds);
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_CONTEXT(inContext);

    const auto flipped = Flipped::Upward(inContext, inOrientation, *inBounds);
    return _ThemeImageDraw9Piece(kPieces, kThemeImageSizeNormal, inDrawInfo->state, Box(*inBounds).Inset(-kOutset),
        (inDrawInfo->adornment & kThemeAdornmentIndicatorOnly) != 0, false, inContext);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeGenericWell(const Rect* inRect, ThemeDrawState inState, Boolean inFillCenter)
try {
    const ThemeButtonDrawInfo info { inState, kThemeButtonOff,
        inFillCenter ? kThemeAdornmentIndicatorOnly : kThemeAdornmentNone };
    return DrawInPort(Forwarding(PxThemeDrawGenericWell, inRect, ButtonDrawInfoToPxTheme(kThemePushButton, info)));
}
PX_CATCH(memFullErr)

OSStatus DrawThemeGenericWellWithContext(const Rect* inRect, const ThemeButtonDrawInfo* inInfo, DwContextRef inContext)
try {
    return DrawInPortContext(inContext, [&](DwContextRef) {
        return PxThemeDrawGenericWell(
            RectToDwRect(inRect), ConvertedButtonInfo(kThemePushButton, inInfo), inContext, kPxThemeOrientationNormal);
    });
}
PX_CATCH(memFullErr)

OSStatus _PxThemeDrawWell(const PxRect* inBounds, const PxThemeWellDrawInfo* inDrawInfo, DwContextRef inContext,
    PxThemeOrientation inOrientation)
try {
    PX_REQUIRE(inBounds != NULL, "InvalidRect", paramErr);
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_CONTEXT(inContext);

    const auto flipped = Flipped::Upward(inContext, inOrientation, *inBounds);
    const SavedGState saved(inContext);
    if (inDrawInfo->kind == kPxThemeWellKindPlain)
        DrawPlainWell(*inBounds, inContext);
    return inDrawInfo->kind == kPxThemeWellKindFramed ? DrawFramedWell(*inBounds, inDrawInfo->state, inContext) : noErr;
}
PX_CATCH(memFullErr)

OSStatus PxThemeDrawFocusRect(
    const PxRect* inRect, Boolean inHasFocus, DwContextRef inContext, PxThemeOrientation inOrientation)
try {
    if (!inHasFocus)
        return noErr;
    PX_REQUIRE_RECT(inRect);
    // The ring lies wholly outside the rectangle, so a drawing clipped to its inside shows none of it.
    if (DwRectContainsRect(*inRect, DwContextGetClipBoundingBox(inContext)))
        return noErr;

    const auto flipped = Flipped::Downward(inContext, inOrientation, *inRect);
    return FillAsFocusRing(inContext, [&] { FillBoxes(inContext, 1, 1, { Box(*inRect).Inset(-1) }); });
}
PX_CATCH(memFullErr)

OSStatus DrawThemeFocusRect(const Rect* inRect, Boolean inHasFocus)
try {
    if (inHasFocus) {
        return DrawInPort([&](DwContextRef inContext) {
            return PxThemeDrawFocusRect(RectToDwRect(inRect), true, inContext, kPxThemeOrientationNormal);
        });
    }

    PX_REQUIRE(inRect != NULL, "InvalidRect", paramErr);
    const auto inset = static_cast<SInt16>(-MetricValue(kThemeMetricFocusRectOutset,
        PX_REPORT_PREFIX "GetThemeMetric( kThemeMetricFocusRectOutset, &focusOutset ) == 0 "));
    Rect outer = *inRect;
    InsetRect(&outer, inset, inset);
    const OwnedRegion band;
    PX_REQUIRE_AS(band != nullptr, "eraseRegion != NULL", "CantCreateRegion", OSStatus { memFullErr });
    const OwnedRegion inside;
    PX_REQUIRE_AS(inside != nullptr, "punchOutRegion != NULL", "CantCreateRegion", OSStatus { memFullErr });
    // A region call that memory cuts short leaves SkError set: without the inside, the erase would take it too.
    RectRgn(band, &outer);
    PX_PROPAGATE(SkError());
    RectRgn(inside, inRect);
    PX_PROPAGATE(SkError());
    DiffRgn(band, inside, band);
    PX_PROPAGATE(SkError());
    EraseRgn(band);
    return SkError();
}
PX_CATCH(memFullErr)
