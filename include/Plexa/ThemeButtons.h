// Drawing and measuring buttons.
#pragma once

#include <Platform/KyDate.h>
#include <Plexa/ThemeTypes.h>

// Declares drawing and measuring calls for buttons in two parallel families. One takes a Rect, the
// kind as its own argument and a ThemeButtonDrawInfo; the other takes a PxRect and a
// PxThemeButtonDrawInfo, which carries the kind and the animation itself. A caller fills the
// record with state, value and adornment, then passes the same bounds and record to the draw call
// and to the measuring calls, so that the background, label space and outline belong to the button
// drawn. The Rect family draws the label through a callback, while PxThemeDrawButton hands back
// the label's rectangle.
PX_BEGIN_C

typedef UInt16 ThemeButtonKind;
// The values run from 0 to 36 and then jump to 100 to 102, so a table indexed directly by kind
// needs a check for the gap.
enum PX_TYPED(ThemeButtonKind) {
    kThemePushButton = 0,
    kThemeCheckBox = 1,
    kThemeRadioButton = 2,
    kThemeBevelButton = 3,
    kThemeArrowButton = 4,
    kThemePopupButton = 5,
    kThemeDisclosureButton = 6,
    kThemeIncDecButton = 7,
    kThemeSmallBevelButton = 8,
    kThemeLargeBevelButton = 9,
    kThemeListHeaderButton = 10,
    kThemeRoundButton = 11,
    kThemeLargeRoundButton = 12,
    kThemeSmallCheckBox = 13,
    kThemeSmallRadioButton = 14,
    kThemeRoundedBevelButton = 15,
    kThemeComboBox = 16,
    kThemeComboBoxSmall = 17,
    kThemeComboBoxMini = 18,
    kThemeMiniCheckBox = 19,
    kThemeMiniRadioButton = 20,
    kThemeIncDecButtonSmall = 21,
    kThemeIncDecButtonMini = 22,
    kThemeArrowButtonSmall = 23,
    kThemeArrowButtonMini = 24,
    kThemePushButtonNormal = 25,
    kThemePushButtonSmall = 26,
    kThemePushButtonMini = 27,
    kThemePopupButtonNormal = 28,
    kThemePopupButtonSmall = 29,
    kThemePopupButtonMini = 30,
    kThemeBevelButtonInset = 31,
    kThemePushButtonMetal = 32,
    kThemePushButtonMetalSmall = 33,
    kThemeSmallRoundButton = 34,
    kThemeButtonRounded = 35,
    kThemeButtonRoundedRecessed = 36,
    kThemeOldPushButtonMetal = 100,
    kThemeOldPushButtonMetalSmall = 101,
    kThemeOldSmallRoundButton = 102,
};

typedef UInt16 ThemeButtonValue;
// The disclosure names reuse the numbers of the first three, so a value can be read only together
// with its kind: 1 is both kThemeButtonOn and kThemeDisclosureDown. A switch cannot list both
// names as cases.
enum PX_TYPED(ThemeButtonValue) {
    kThemeButtonOff = 0,
    kThemeButtonOn = 1,
    kThemeButtonMixed = 2,
    kThemeDisclosureRight = 0,
    kThemeDisclosureDown = 1,
    kThemeDisclosureLeft = 2,
};

/// A bit means different things to different kinds.
typedef UInt16 ThemeButtonAdornment;
// The values are single bits to be combined with OR. Bits 6 to 9 each have two names: 1u << 6, or
// 64, is both kThemeAdornmentLeftNeighborSelected and kThemeAdornmentArrowLeft, so test such a bit
// only after looking at the kind. The highest bit in use is 12, which leaves 13 to 15 free in the
// 16-bit type.
enum PX_TYPED(ThemeButtonAdornment) {
    kThemeAdornmentNone = 0,
    kThemeAdornmentDefault = 1u << 0,
    kThemeAdornmentCancel = 1u << 1,
    kThemeAdornmentFocus = 1u << 2,
    kThemeAdornmentIndicatorOnly = 1u << 3,
    kThemeAdornmentRightToLeft = 1u << 4,
    kThemeAdornmentMarkOnly = 1u << 5,
    kThemeAdornmentLeftNeighborSelected = 1u << 6,
    kThemeAdornmentRightNeighborSelected = 1u << 7,
    kThemeAdornmentSortDown = 1u << 8,
    kThemeAdornmentMenu = 1u << 9,
    kThemeAdornmentDisclosureFrame = 1u << 10,
    kThemeAdornmentShadowOnly = 1u << 11,
    kThemeAdornmentNoSortArrow = 1u << 12,
    kThemeAdornmentArrowLeft = 1u << 6,
    kThemeAdornmentArrowDown = 1u << 7,
    kThemeAdornmentArrowUpAndDown = 1u << 8,
    kThemeAdornmentArrowUp = 1u << 9,
};

// Holds neither the kind nor any animation time; calls that take this record get the kind as a
// separate argument.
typedef struct ThemeButtonDrawInfo {
    ThemeDrawState state;
    ThemeButtonValue value;
    ThemeButtonAdornment adornment;
} ThemeButtonDrawInfo;

typedef struct PxThemeAnimationTimeInfo {
    KyAbsoluteTime start;
    KyAbsoluteTime current;
} PxThemeAnimationTimeInfo;

typedef struct PxThemeAnimationFrameInfo {
    UInt32 index;
} PxThemeAnimationFrameInfo;

/// A default button pulses once a second, by its animation time.
typedef struct PxThemeButtonDrawInfo {
    UInt32 version;
    ThemeDrawState state;
    ThemeButtonKind kind;
    ThemeButtonValue value;
    ThemeButtonAdornment adornment;
    // The two members share storage, so writing frame.index overwrites the beginning of time. The
    // union itself does not record which member was filled in last.
    union {
        PxThemeAnimationTimeInfo time;
        PxThemeAnimationFrameInfo frame;
    } animation;
} PxThemeButtonDrawInfo;

/// Draws a button's label.
typedef void (*ThemeButtonDrawProcPtr)(const Rect* inBounds, ThemeButtonKind inKind, const ThemeButtonDrawInfo* inInfo,
    PxRefCon inUserData, SInt16 inDepth, Boolean inIsColorDevice);
// The UPP is the same type as the plain function pointer, so the compiler does not tell the two
// apart.
typedef ThemeButtonDrawProcPtr ThemeButtonDrawUPP;
PLEXA_EXPORT ThemeButtonDrawUPP NewThemeButtonDrawUPP(ThemeButtonDrawProcPtr inProc);
PLEXA_EXPORT void DisposeThemeButtonDrawUPP(ThemeButtonDrawUPP inUPP);
// Takes the callback's own arguments in their order, with the callback itself last.
PLEXA_EXPORT void InvokeThemeButtonDrawUPP(const Rect* inBounds, ThemeButtonKind inKind,
    const ThemeButtonDrawInfo* inInfo, PxRefCon inUserData, SInt16 inDepth, Boolean inIsColorDevice,
    ThemeButtonDrawUPP inUPP);

// Unlike ThemeButtonDrawProcPtr, this callback gets the larger record, with kind and animation
// inside, and the context to draw in. The kind therefore reaches it twice, as an argument and as a
// field.
typedef void (*ThemeButtonDrawWithContextProcPtr)(const Rect* inBounds, ThemeButtonKind inKind,
    const PxThemeButtonDrawInfo* inInfo, PxRefCon inUserData, SInt16 inDepth, Boolean inIsColorDevice,
    DwContextRef inContext);
typedef ThemeButtonDrawWithContextProcPtr ThemeButtonDrawWithContextUPP;
PLEXA_EXPORT ThemeButtonDrawWithContextUPP NewThemeButtonDrawWithContextUPP(ThemeButtonDrawWithContextProcPtr inProc);
PLEXA_EXPORT void InvokeThemeButtonDrawWithContextUPP(const Rect* inBounds, ThemeButtonKind inKind,
    const PxThemeButtonDrawInfo* inInfo, PxRefCon inUserData, SInt16 inDepth, Boolean inIsColorDevice,
    DwContextRef inContext, ThemeButtonDrawWithContextUPP inUPP);
PLEXA_EXPORT void DisposeThemeButtonDrawWithContextUPP(ThemeButtonDrawWithContextUPP inUPP);

/// The label rectangle may be NULL; it is empty for a kind that has no label.
PLEXA_EXPORT OSStatus PxThemeDrawButton(const PxRect* inBounds, const PxThemeButtonDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation, PxRect* outLabelRect);

/// The previous look and both callbacks may be NULL.
PLEXA_EXPORT OSStatus DrawThemeButton(const Rect* inBounds, ThemeButtonKind inKind,
    const ThemeButtonDrawInfo* inNewInfo, const ThemeButtonDrawInfo* inPrevInfo, ThemeEraseUPP inEraseProc,
    ThemeButtonDrawUPP inLabelProc, PxRefCon inUserData);
// Start and current time are separate arguments because ThemeButtonDrawInfo has no room for them,
// whereas the label callback receives a PxThemeButtonDrawInfo, which has.
PLEXA_EXPORT OSStatus DrawThemeButtonWithContext(const Rect* inBounds, ThemeButtonKind inKind,
    const ThemeButtonDrawInfo* inNewInfo, const ThemeButtonDrawInfo* inPrevInfo, ThemeEraseUPP inEraseProc,
    ThemeButtonDrawWithContextUPP inLabelProc, PxRefCon inUserData, KyAbsoluteTime inAnimStartTime,
    KyAbsoluteTime inAnimCurrentTime, DwContextRef inContext);

/// All that drawing the button covers.
PLEXA_EXPORT OSStatus PxThemeGetButtonBackgroundBounds(
    const PxRect* inBounds, const PxThemeButtonDrawInfo* inInfo, PxRect* outBounds);
PLEXA_EXPORT OSStatus GetThemeButtonBackgroundBounds(
    const Rect* inBounds, ThemeButtonKind inKind, const ThemeButtonDrawInfo* inInfo, Rect* outRect);

/// What is left for the label.
PLEXA_EXPORT OSStatus PxThemeGetButtonContentBounds(
    const PxRect* inBounds, const PxThemeButtonDrawInfo* inInfo, PxRect* outBounds);
PLEXA_EXPORT OSStatus GetThemeButtonContentBounds(
    const Rect* inBounds, ThemeButtonKind inKind, const ThemeButtonDrawInfo* inInfo, Rect* outRect);

/// The caller releases the shape.
PLEXA_EXPORT OSStatus PxThemeGetButtonShape(
    const PxRect* inBounds, const PxThemeButtonDrawInfo* inInfo, PxShapeRef* outShape);
// The region handle is passed by value, so the caller must supply an existing region to be filled;
// PxThemeGetButtonShape instead hands out a shape through its pointer.
PLEXA_EXPORT OSStatus GetThemeButtonRegion(
    const Rect* inBounds, ThemeButtonKind inKind, const ThemeButtonDrawInfo* inInfo, RgnHandle outRegion);

PX_END_C
