// What the drawing routines of all widgets share. Unless they say otherwise they work with y pointing up.
#pragma once

#include "Appearance/AppearanceCore/ThemeContext.h"
#include "Appearance/AppearanceCore/ThemeDrawState.h"
#include "Appearance/AppearanceCore/ThemeImages.h"
#include "Appearance/AppearanceCore/ThemeMetricValues.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <initializer_list>

/// When a step of drawing or measuring fails, reports and returns its status.
#define PX_TRY_THEME(call, label) PX_TRY_AS(call, "err == 0 ", label)

/// A separator or a pane is in a state that exists, and is never pressed.
#define PX_REQUIRE_UNPRESSED(state)                                                                                    \
    do {                                                                                                               \
        PX_REQUIRE_AS(state.OriginalIsValid(), "state.OriginalIsValid()", "InvalidState", paramErr);                   \
        PX_REQUIRE_AS(state.PressedBits() == 0, "state.PressedBits() == 0", "InvalidState", paramErr);                 \
    } while (false)

constexpr float kFullGrayLevel = 255;

/// A rectangle as four numbers and its far edges, for the routines that compute with them: `const Box b(rect)`.
struct Box {
    constexpr Box(float inX, float inY, float inWidth, float inHeight)
        : x(inX)
        , y(inY)
        , w(inWidth)
        , h(inHeight)
    {
    }
    constexpr Box(const DwRect& inRect)
        : Box(inRect.origin.x, inRect.origin.y, inRect.size.width, inRect.size.height)
    {
    }

    constexpr operator DwRect() const { return { { x, y }, { w, h } }; }

    constexpr float Right() const { return x + w; }
    constexpr float Top() const { return y + h; }
    constexpr Box Inset(float inX, float inY) const { return { x + inX, y + inY, w - 2 * inX, h - 2 * inY }; }
    constexpr Box Inset(float inAmount) const { return Inset(inAmount, inAmount); }
    constexpr Box Moved(float inX, float inY) const { return { x + inX, y + inY, w, h }; }

    /// As it is seen from the other side of a flip about `inBounds`.
    constexpr Box MirroredIn(const Box& inBounds) const { return { x, inBounds.y + inBounds.Top() - Top(), w, h }; }

    float x, y, w, h;
};

inline void FillBoxes(DwContextRef inContext, std::initializer_list<Box> inBoxes)
{
    for (const Box& box : inBoxes)
        DwContextFillRect(inContext, box);
}

inline void FillBoxes(DwContextRef inContext, float inGray, float inAlpha, std::initializer_list<Box> inBoxes)
{
    DwContextSetGrayFillColor(inContext, inGray, inAlpha);
    FillBoxes(inContext, inBoxes);
}

/// Halfway to white.
constexpr float DimmedGray(float inGray)
{
    return inGray / 2 + 0.5f;
}

inline Converted<PxThemeButtonDrawInfo> ConvertedButtonInfo(ThemeButtonKind inKind, const ThemeButtonDrawInfo* inInfo)
{
    return { inInfo, [=](const ThemeButtonDrawInfo& inClassic) { return ButtonDrawInfoToPxTheme(inKind, inClassic); } };
}

/// Scales an image into a rectangle.
inline OSStatus DrawScaledImage(ThemeImageID inID, ThemeDrawState inState, const Box& inBox, DwContextRef inContext)
{
    Ref<DwImageRef> image;
    PX_TRY_THEME(_ThemeImageCreate(inID, kThemeImageSizeNormal, inState, image.Out()), "CantCreateImage");
    DwContextDrawImage(inContext, inBox, image);
    return noErr;
}

/// The size of an image that never changes, measured on the first request that succeeds.
class MeasuredImage {
public:
    constexpr MeasuredImage(ThemeImageID inID, ThemeImageSize inSize)
        : fID(inID)
        , fImageSize(inSize)
    {
    }

    OSStatus GetSize(DwSize* outSize)
    {
        if (!fMeasuredSize) {
            Ref<DwImageRef> image;
            PX_TRY_THEME(_ThemeImageCreate(fID, fImageSize, kThemeStateActive, image.Out()), "CantCreateThemeImage");
            fMeasuredSize = SizeOfImage(image);
        }
        StoreIfWanted(outSize, *fMeasuredSize);
        return noErr;
    }

private:
    ThemeImageID fID;
    ThemeImageSize fImageSize;
    std::optional<DwSize> fMeasuredSize;
};

/// The colours in which the "PlexkitShowThemeBounds" preference outlines the rectangles of a widget.
namespace BoundsColor {
constexpr RGBAColor kButton { 1, 0, 0, 0.5f };
constexpr RGBAColor kButtonOutset { 1, 1, 0, 0.5f };
constexpr RGBAColor kButtonLabel { 0, 0, 1, 0.5f };
constexpr RGBAColor kWhite { 1, 1, 1, 0.2f };
constexpr RGBAColor kMagenta { 1, 0, 1, 0.4f };
constexpr RGBAColor kGreen { 0, 1, 0, 0.4f };
constexpr RGBAColor kRed { 1, 0, 0, 0.4f };
constexpr RGBAColor kBlack { 0, 0, 0, 0.4f };
}
