// The buttons that are drawn by code: the inset bevel button and the two rounded ones.
#include "Appearance/Widgets/ThemeButtonsInternal.h"

#include <Platform/DwShading.h>

#include <array>
#include <cmath>
#include <numbers>

namespace {

// Indexes the two tables of grays below. The bands from kBandFirstFootLine up to kGrayCount are
// single rows at the foot, five in all, so a change to either value also changes the height left
// for the lower band.
enum BevelBand : size_t {
    kBandShadow,
    kBandTopCorners,
    kBandTop,
    kBandEdges,
    kBandUpper,
    kBandDivider,
    kBandLower,
    kBandFirstFootLine,
    kGrayCount = 12,
};

constexpr UInt8 kGrays[kGrayCount] = { 0, 131, 126, 151, 251, 236, 237, 238, 240, 241, 242, 243 };
constexpr UInt8 kPressedGrays[kGrayCount] = { 0, 131, 125, 151, 175, 165, 165, 166, 168, 168, 169, 170 };
constexpr float kShadowAlpha = 58 / kFullGrayLevel;
constexpr float kPressedShadowAlpha = 29 / kFullGrayLevel;

/// A gradient from the top down, whose first rows may be darker.
struct ShaderInfo {
    float startGray, endGray, startAlpha, endAlpha, darken;

    // A shade with equal ends still needs a gradient if its first rows are darkened, as the faces
    // of the pressed and selected recessed buttons do.
    bool IsSolid() const { return startGray == endGray && startAlpha == endAlpha && darken == 0; }
};

/// Each is the shade of a border; that of its face comes next.
enum Shade : size_t {
    kShadeRounded = 0,
    kShadeRoundedPressed = 2,
    kShadeRecessedRollover = 4,
    kShadeRecessedPressed = 6,
    kShadeRecessedSelected = 8,
    kShadeCount = 10,
};

// Indexed by Shade, a border at each even place and its face right after it. The shadings keep
// pointers to these entries, so the table must remain in static storage.
constexpr ShaderInfo sGrayValues[kShadeCount] = {
    { 0, 0, 0.26f, 0.26f, 0 },
    { 1, 0.84f, 1, 1, 0 },
    { 0, 0, 0.35f, 0.27f, 0 },
    { 0.79f, 0.94f, 1, 1, 0.12f },
    { 0, 0, 0.29f, 0.29f, 0 },
    { 0, 0, 0.27f, 0.27f, 0 },
    { 0, 0, 0.59f, 0.42f, 0 },
    { 0, 0, 0.42f, 0.42f, 0.06f },
    { 0, 0, 0.54f, 0.34f, 0 },
    { 0, 0, 0.34f, 0.34f, 0.07f },
};

// A state is either a set of bits or a single code. Testing a bit in a plain code could match by
// accident, so the form is settled first.
bool IsInState(ThemeDrawState inState, ThemeDrawState inCode, ThemeDrawState inBit)
{
    return IsBitFieldState(inState) ? (inState & inBit) != 0 : inState == inCode;
}

bool IsPressed(ThemeDrawState inState)
{
    return IsInState(inState, kThemeStatePressed, kThemeDrawStateBitPressedUp);
}

void _RoundedButtonShaderCallback(void* inInfo, const float* inValues, float* outValues)
{
    constexpr float kDarkenedPart = 0.072f;
    const auto& shade = *static_cast<const ShaderInfo*>(inInfo);
    const float darken = *inValues < kDarkenedPart ? shade.darken : 0;
    const bool opaque = shade.startAlpha == 1;
    outValues[0] = std::lerp(shade.startGray, shade.endGray, *inValues) - (opaque ? darken : 0);
    outValues[1] = std::lerp(shade.startAlpha, shade.endAlpha, *inValues) + (opaque ? 0 : darken);
}

DwShadingRef _RoundedButtonShader(const ShaderInfo& inShade)
{
    static constexpr DwFunctionCallbacks kCallbacks { 0, _RoundedButtonShaderCallback, nullptr };
    // The function holds the address of the shade, not a copy, so a temporary must not be passed.
    // The cast only satisfies the signature, as the callback does not write through it. It has one
    // input and two outputs, gray and alpha.
    const auto function =
        Adopted(DwFunctionCreate(const_cast<ShaderInfo*>(&inShade), 1, nullptr, 2, nullptr, &kCallbacks));
    // The axis has unit length; the caller scales it to the capsule.
    return DwShadingCreateAxial(Adopted(DwColorSpaceCreateDeviceGray()), { 0, 0 }, { 0, 1 }, function, false, false);
}

DwShadingRef ShadingOf(size_t inShade)
{
    // Made once, on first use, and kept for the life of the program. Solid shades have a null
    // entry, so callers check IsSolid before they ask for a shading.
    static const auto sGrayShaders = [] {
        std::array<DwShadingRef, kShadeCount> shadings {};
        for (size_t shade = 0; shade < kShadeCount; ++shade)
            shadings[shade] = sGrayValues[shade].IsSolid() ? nullptr : _RoundedButtonShader(sGrayValues[shade]);
        return shadings;
    }();
    return sGrayShaders[inShade];
}

// Adds the capsule without beginning a new path, so callers can combine it with other outlines for
// an even-odd clip. The first arc goes clockwise from 270 to 90 degrees around the left end, the
// second around the right; the second call also brings the line along the top. The width must be
// at least the height, or the centers of the ends would cross.
void _RoundedButtonDrawRoundedPath(DwContextRef inContext, const Box& inBox)
{
    constexpr float kUp = std::numbers::pi_v<float> / 2, kDown = 3 * kUp;
    const float radius = inBox.h / 2;
    DwContextMoveToPoint(inContext, inBox.x + radius, inBox.y);
    DwContextAddArc(inContext, inBox.x + radius, inBox.y + radius, radius, kDown, kUp, true);
    DwContextAddArc(inContext, inBox.Right() - radius, inBox.y + radius, radius, kUp, kDown, true);
    DwContextAddLineToPoint(inContext, inBox.x + radius, inBox.y);
}

// The capsule itself is left alone, as a recessed face lets the background through: an opaque black fill under the
// light would show through the translucent border of a rounded button and the face of a pressed recessed one, and
// make them black.
void DrawLightBelow(const Box& inCapsule, DwContextRef inContext)
{
    constexpr float kLightAlpha = 0.33f;
    const SavedGState saved(inContext);
    DwContextBeginPath(inContext);
    // With the even-odd rule, the larger rectangle and the capsule leave only what lies outside
    // the capsule. The extra point on each side makes room for the capsule moved down by one, of
    // which just a thin rim at the bottom gets painted.
    DwContextAddRect(inContext, inCapsule.Inset(-1));
    _RoundedButtonDrawRoundedPath(inContext, inCapsule);
    DwContextEOClip(inContext);
    DwContextSetGrayFillColor(inContext, 1, kLightAlpha);
    _RoundedButtonDrawRoundedPath(inContext, inCapsule.Moved(0, -1));
    DwContextFillPath(inContext);
}

void _RoundedButtonDrawRounded(size_t inShade, const Box& inCapsule, bool inStroke, DwContextRef inContext)
{
    const SavedGState saved(inContext);
    DwContextBeginPath(inContext);
    _RoundedButtonDrawRoundedPath(inContext, inCapsule);
    if (inStroke) {
        // Two nested capsules under the even-odd rule leave a ring one point wide.
        _RoundedButtonDrawRoundedPath(inContext, inCapsule.Inset(1));
        DwContextEOClip(inContext);
    } else {
        DwContextClip(inContext);
    }

    const ShaderInfo& shade = sGrayValues[inShade];
    if (shade.IsSolid())
        return FillBoxes(inContext, shade.startGray, shade.startAlpha, { inCapsule });
    // The context already points up in either orientation, so the shading starts at the visual top in both, as the
    // images of every other kind do; keyed to the orientation it would turn upside down for an inverted caller.
    DwContextTranslateCTM(inContext, inCapsule.x, inCapsule.Top());
    // Maps the unit axis onto the capsule. The negative height turns it over, so 0 falls on the
    // top edge and 1 on the bottom.
    DwContextScaleCTM(inContext, inCapsule.w, -inCapsule.h);
    DwContextDrawShading(inContext, ShadingOf(inShade));
}

void DrawCapsule(const Box& inCapsule, const PxThemeButtonDrawInfo& inInfo, DwContextRef inContext)
{
    const bool recessed = inInfo.kind != kThemeButtonRounded;
    const bool selected = inInfo.value == kThemeButtonOn;
    const bool down = selected || IsPressed(inInfo.state);
    // A recessed button that is neither down nor under the pointer has no shape of its own, so
    // nothing is painted.
    if (recessed && !down && !IsInState(inInfo.state, kThemeStateRollover, kThemeDrawStateBitRollover))
        return;

    Shade shade = down ? kShadeRoundedPressed : kShadeRounded;
    // For a recessed button, being selected wins over being pressed. A rounded one looks the same
    // in both cases.
    if (recessed)
        shade = selected ? kShadeRecessedSelected : down ? kShadeRecessedPressed : kShadeRecessedRollover;
    if (!recessed || down)
        DrawLightBelow(inCapsule, inContext);
    // A recessed border is drawn as a ring, since its face is translucent and a filled border
    // would show through. A rounded one fills the whole capsule, which its opaque face then covers
    // except for the rim.
    _RoundedButtonDrawRounded(shade, inCapsule, recessed, inContext);
    _RoundedButtonDrawRounded(shade + 1, inCapsule.Inset(1), false, inContext);
}

void DrawBevelBands(const Box& r, ThemeDrawState inState, DwContextRef inContext)
{
    const bool pressed = IsPressed(inState);
    // Pressed wins over dimmed, so a pressed bevel keeps its full grays even if its state is also
    // inactive or disabled.
    const bool dimmed = !pressed && IsStateInactiveOrDisabled(inState);
    const auto fill = [&](size_t inBand, std::initializer_list<Box> inBoxes) {
        const float gray = (pressed ? kPressedGrays : kGrays)[inBand] / kFullGrayLevel;
        const float alpha = inBand != kBandShadow ? 1 : pressed ? kPressedShadowAlpha : kShadowAlpha;
        FillBoxes(inContext, dimmed ? DimmedGray(gray) : gray, alpha, inBoxes);
    };
    // The top of the rows still to be filled. Each call of fillNextRows moves it down, so the
    // order of the calls is the layout from top to bottom, between the two side edges.
    float level = r.Top();
    const auto fillNextRows = [&](size_t inBand, float inHeight) {
        fill(inBand, { { r.x + 1, level -= inHeight, r.w - 2, inHeight } });
    };

    constexpr float kFootLines = kGrayCount - kBandFirstFootLine;
    // The shadow lies in the row just above the box, so it needs a free point there.
    fill(kBandShadow, { { r.x, r.Top(), r.w, 1 } });
    fill(kBandTopCorners, { { r.x, r.Top() - 1, 1, 1 }, { r.Right() - 1, r.Top() - 1, 1, 1 } });
    fillNextRows(kBandTop, 1);
    fill(kBandEdges, { { r.x, r.y + 1, 1, r.h - 2 }, { r.x, r.y, r.w, 1 }, { r.Right() - 1, r.y + 1, 1, r.h - 2 } });
    fillNextRows(kBandUpper, std::floor(r.h / 2) - 1);
    fillNextRows(kBandDivider, 1);
    // The rows add up to one less than the height, as the lowest row belongs to the edges. At a
    // height of 20 they are 1, 9, 1, 3 and five of 1, which makes 19.
    fillNextRows(kBandLower, std::ceil(r.h / 2) - kFootLines - 2);
    for (size_t band = kBandFirstFootLine; band < kGrayCount; ++band)
        fillNextRows(band, 1);
}

}

// Any kind other than the rounded one takes the recessed metric, in line with how DrawCapsule
// tells them apart.
float RoundedButtonHeight(ThemeButtonKind inKind, const RoundedHeightReports& inReports)
{
    const bool rounded = inKind == kThemeButtonRounded;
    return static_cast<float>(
        MetricValue(rounded ? kThemeMetricButtonRoundedHeight : kThemeMetricButtonRoundedRecessedHeight,
            rounded ? inReports.rounded : inReports.recessed));
}

OSStatus _PxThemeDrawBevelButtonInset(
    const DwRect* r, const PxThemeButtonDrawInfo* inDrawInfo, DwContextRef inContext, DwRect* outLabelRect)
{
    constexpr float kLabelInset = 2;
    // A bevel no taller than this has no room for its bands.
    constexpr float kTooShortHeight = 11;
    // Comes first, so a bevel that is too short is refused before anything is drawn or the label's
    // rectangle is stored.
    PX_REQUIRE_AS(r->size.height > kTooShortHeight, "r->size.height > 11", "TooShort", paramErr);
    const SavedGState saved(inContext);
    DrawBevelBands(*r, inDrawInfo->state, inContext);
    StoreIfWanted(outLabelRect, Box(*r).Inset(kLabelInset));
    return ShouldButtonFocus(inDrawInfo->adornment, inDrawInfo->state) ? DrawBevelButtonFocus(*r, inContext) : noErr;
}

OSStatus _PxThemeDrawRoundedButton(
    const DwRect* inBounds, const PxThemeButtonDrawInfo* inDrawInfo, DwContextRef inContext, DwRect* outLabelRect)
{
    constexpr float kLabelHInset = 6, kLabelVInset = 2;
    const Box b = *inBounds;
    // One point less than the metric, which leaves a row under the capsule for the light from
    // DrawLightBelow.
    const float height = RoundedButtonHeight(inDrawInfo->kind, kRoundedHeightReportsForDrawing) - 1;
    StoreIfWanted(outLabelRect, Box(b.x, b.y, b.w, height - 1).Inset(kLabelHInset, kLabelVInset));

    // Hangs from the top of the bounds at the metric's height; extra height in the bounds stays
    // empty below.
    const Box capsule { b.x, b.Top() - height, b.w, height };
    DrawCapsule(capsule, *inDrawInfo, inContext);
    if (ShouldButtonFocus(inDrawInfo->adornment, inDrawInfo->state)) {
        // The ring takes its outline from a full capsule filled here. It cannot rely on
        // DrawCapsule, which paints nothing for a recessed button at rest.
        const FocusRing ring(inContext, true, kDwFocusRingOrderingNone, kNoAccumulate);
        DwContextSetGrayFillColor(inContext, 1, 1);
        DwContextBeginPath(inContext);
        _RoundedButtonDrawRoundedPath(inContext, capsule);
        DwContextFillPath(inContext);
    }
    return noErr;
}
