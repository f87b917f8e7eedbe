// Drawing, measuring and hit-testing scroll bars, sliders and progress bars.
#pragma once

#include <Plexa/ThemeTypes.h>

PX_BEGIN_C

typedef UInt16 ThemeTrackKind;
enum PX_TYPED(ThemeTrackKind) {
    kThemeMediumScrollBar = 0,
    kThemeSmallScrollBar = 1,
    kThemeMediumSlider = 2,
    kThemeMediumProgressBar = 3,
    kThemeMediumIndeterminateBar = 4,
    kThemeRelevanceBar = 5,
    kThemeSmallSlider = 6,
    kThemeLargeProgressBar = 7,
    kThemeLargeIndeterminateBar = 8,
    kThemeMiniSlider = 10,
};

typedef UInt16 ThemeTrackAttributes;
enum PX_TYPED(ThemeTrackAttributes) {
    kThemeTrackHorizontal = 1u << 0,
    kThemeTrackRightToLeft = 1u << 1,
    kThemeTrackShowThumb = 1u << 2,
    kThemeTrackThumbRgnIsNotGhost = 1u << 3,
    kThemeTrackNoScrollBarArrows = 1u << 4,
    kThemeTrackHasFocus = 1u << 5,
};

typedef UInt8 ThemeTrackEnableState;
enum PX_TYPED(ThemeTrackEnableState) {
    kThemeTrackActive = 0,
    kThemeTrackDisabled = 1,
    kThemeTrackNothingToScroll = 2,
    kThemeTrackInactive = 3,
};

typedef UInt8 ThemeTrackPressState;
enum PX_TYPED(ThemeTrackPressState) {
    kThemeOuterDecrementArrowPressed = 1u << 0,
    kThemeInnerDecrementArrowPressed = 1u << 1,
    kThemePageUpPressed = 1u << 2,
    kThemeThumbPressed = 1u << 3,
    kThemePageDownPressed = 1u << 4,
    kThemeInnerIncrementArrowPressed = 1u << 5,
    kThemeOuterIncrementArrowPressed = 1u << 6,
};

/// On a vertical slider, upward is to the left.
typedef UInt8 ThemeThumbDirection;
enum PX_TYPED(ThemeThumbDirection) {
    kThemeThumbPlain = 0,
    kThemeThumbUpward = 1,
    kThemeThumbDownward = 2,
};

enum PX_TYPED(ControlPartCode) {
    kThemeTrackPartDecrement = 20,
    kThemeTrackPartIncrement = 21,
    kThemeTrackPartPageUp = 22,
    kThemeTrackPartPageDown = 23,
    kThemeTrackPartInnerDecrement = 28,
    kThemeTrackPartInnerIncrement = 29,
    kThemeTrackPartThumb = 129,
};

typedef struct ScrollBarTrackInfo {
    SInt32 viewsize;
    ThemeTrackPressState pressState;
} ScrollBarTrackInfo;

typedef struct SliderTrackInfo {
    ThemeThumbDirection thumbDir;
    ThemeTrackPressState pressState;
} SliderTrackInfo;

typedef struct ProgressTrackInfo {
    UInt8 phase;
} ProgressTrackInfo;

typedef union ThemeTrackInfo {
    ScrollBarTrackInfo scrollbar;
    SliderTrackInfo slider;
    ProgressTrackInfo progress;
} ThemeTrackInfo;

typedef struct PxThemeTrackDrawInfo {
    UInt32 version;
    ThemeTrackKind kind;
    PxRect bounds;
    SInt32 min;
    SInt32 max;
    SInt32 value;
    UInt32 reserved;
    ThemeTrackAttributes attributes;
    ThemeTrackEnableState enableState;
    UInt8 filler1;
    ThemeTrackInfo trackInfo;
} PxThemeTrackDrawInfo;

typedef struct ThemeTrackDrawInfo {
    ThemeTrackKind kind;
    Rect bounds;
    SInt32 min;
    SInt32 max;
    SInt32 value;
    UInt32 reserved;
    ThemeTrackAttributes attributes;
    ThemeTrackEnableState enableState;
    UInt8 filler1;
    ThemeTrackInfo trackInfo;
} ThemeTrackDrawInfo;

typedef struct PxScrollBarTrackInfo {
    UInt32 version;
    ThemeTrackEnableState enableState;
    ThemeTrackPressState pressState;
    float viewsize;
} PxScrollBarTrackInfo;

typedef struct PxThemeTickMarkDrawInfo {
    UInt32 version;
    ThemeDrawState state;
} PxThemeTickMarkDrawInfo;

/// The ghost is the thumb of a drag under way, or NULL.
PLEXA_EXPORT OSStatus PxThemeDrawTrack(const PxThemeTrackDrawInfo* inInfo, const PxRect* inGhostRect,
    DwContextRef inContext, PxThemeOrientation inOrientation);
PLEXA_EXPORT OSStatus DrawThemeTrack(
    const ThemeTrackDrawInfo* inInfo, RgnHandle inGhost, ThemeEraseUPP inEraseProc, PxRefCon inEraseData);
PLEXA_EXPORT OSStatus DrawThemeTrackWithContext(const ThemeTrackDrawInfo* inInfo, RgnHandle inGhost,
    ThemeEraseUPP inEraseProc, PxRefCon inEraseData, DwContextRef inContext);

/// Two or more ticks, beside a slider whose thumb points.
PLEXA_EXPORT OSStatus PxThemeDrawTrackTickMarks(
    const PxThemeTrackDrawInfo* inInfo, ItemCount inNumTicks, DwContextRef inContext, PxThemeOrientation inOrientation);
PLEXA_EXPORT OSStatus DrawThemeTrackTickMarks(
    const ThemeTrackDrawInfo* inInfo, ItemCount inNumTicks, ThemeEraseUPP inEraseProc, PxRefCon inEraseData);
PLEXA_EXPORT OSStatus DrawThemeTrackTickMarksWithContext(const ThemeTrackDrawInfo* inInfo, ItemCount inNumTicks,
    ThemeEraseUPP inEraseProc, PxRefCon inEraseData, DwContextRef inContext);
PLEXA_EXPORT OSStatus PxThemeDrawTickMark(const PxRect* inBounds, const PxThemeTickMarkDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation);
PLEXA_EXPORT OSStatus DrawThemeTickMark(const Rect* inRect, ThemeDrawState inState);
PLEXA_EXPORT OSStatus DrawThemeTickMarkWithContext(const Rect* inRect, ThemeDrawState inState,
    ThemeEraseUPP inEraseProc, PxRefCon inEraseData, DwContextRef inContext);

/// Whether the thumb, or the track on one side of it, is under the point. Only an active track is hit.
PLEXA_EXPORT Boolean PxThemeHitTestTrack(
    const PxThemeTrackDrawInfo* inInfo, const PxPoint* inPoint, ControlPartCode* outPart);
PLEXA_EXPORT Boolean HitTestThemeTrack(const ThemeTrackDrawInfo* inInfo, Point inPoint, ControlPartCode* outPart);

/// All that drawing the track covers.
PLEXA_EXPORT OSStatus PxThemeGetTrackBounds(const PxThemeTrackDrawInfo* inInfo, PxRect* outBounds);
PLEXA_EXPORT OSStatus GetThemeTrackBounds(const ThemeTrackDrawInfo* inInfo, Rect* outBounds);

/// Where the thumb travels.
PLEXA_EXPORT OSStatus PxThemeGetTrackDragRect(const PxThemeTrackDrawInfo* inInfo, PxRect* outDragRect);
PLEXA_EXPORT OSStatus GetThemeTrackDragRect(const ThemeTrackDrawInfo* inInfo, Rect* outDragRect);

/// The caller releases the shape.
PLEXA_EXPORT OSStatus PxThemeGetTrackThumbShape(const PxThemeTrackDrawInfo* inInfo, PxShapeRef* outShape);
PLEXA_EXPORT OSStatus GetThemeTrackThumbRgn(const ThemeTrackDrawInfo* inInfo, RgnHandle outRegion);

PLEXA_EXPORT OSStatus PxThemeGetTrackPartBounds(
    const PxThemeTrackDrawInfo* inInfo, ControlPartCode inPart, PxRect* outBounds);

/// A scroll bar's parts, from its minimum end. Either output may be NULL.
PLEXA_EXPORT OSStatus PxThemeGetTrackParts(
    const PxThemeTrackDrawInfo* inInfo, UInt32* outCount, UInt32 inMaxParts, ControlPartCode* outParts);

/// A position is the thumb's distance from the start of its travel.
PLEXA_EXPORT OSStatus PxThemeGetTrackThumbPositionFromOffset(
    const PxThemeTrackDrawInfo* inInfo, const PxPoint* inOffset, float* outPosition);
PLEXA_EXPORT OSStatus GetThemeTrackThumbPositionFromOffset(
    const ThemeTrackDrawInfo* inInfo, Point inOffset, SInt32* outPosition);
PLEXA_EXPORT OSStatus PxThemeGetTrackThumbPositionFromBounds(
    const PxThemeTrackDrawInfo* inInfo, const PxRect* inThumbBounds, float* outPosition);
PLEXA_EXPORT OSStatus GetThemeTrackThumbPositionFromRegion(
    const ThemeTrackDrawInfo* inInfo, RgnHandle inThumb, SInt32* outPosition);

/// The value that a position stands for; paramErr for one outside the travel.
PLEXA_EXPORT OSStatus PxThemeGetTrackLiveValue(const PxThemeTrackDrawInfo* inInfo, float inPosition, SInt32* outValue);
PLEXA_EXPORT OSStatus GetThemeTrackLiveValue(const ThemeTrackDrawInfo* inInfo, SInt32 inPosition, SInt32* outValue);

/// The arrows are part of the track, so these draw nothing and the track is the whole scroll bar.
PLEXA_EXPORT OSStatus DrawThemeScrollBarArrows(const Rect* inBounds, ThemeTrackEnableState inEnableState,
    ThemeTrackPressState inPressState, Boolean inIsHorizontal, Rect* outTrack);
PLEXA_EXPORT OSStatus DrawThemeScrollBarArrowsWithContext(const Rect* inBounds, ThemeTrackEnableState inEnableState,
    ThemeTrackPressState inPressState, Boolean inIsHorizontal, Rect* outTrack, DwContextRef inContext);
PLEXA_EXPORT OSStatus GetThemeScrollBarTrackRect(const Rect* inBounds, ThemeTrackEnableState inEnableState,
    ThemeTrackPressState inPressState, Boolean inIsHorizontal, Rect* outTrack);
PLEXA_EXPORT OSStatus PxThemeGetScrollBarTrackRect(
    const PxRect* inBounds, const PxScrollBarTrackInfo* inTrackInfo, Boolean inIsHorizontal, PxRect* outTrack);

/// Whether an arrow is under the point. The track may be NULL.
PLEXA_EXPORT Boolean PxThemeHitTestScrollBarArrows(const PxRect* inBounds, const PxScrollBarTrackInfo* inTrackInfo,
    Boolean inIsHorizontal, const PxPoint* inPoint, PxRect* outTrack, ControlPartCode* outPart);
PLEXA_EXPORT Boolean HitTestThemeScrollBarArrows(const Rect* inBounds, ThemeTrackEnableState inEnableState,
    ThemeTrackPressState inPressState, Boolean inIsHorizontal, Point inPoint, Rect* outTrack, ControlPartCode* outPart);

PX_END_C
