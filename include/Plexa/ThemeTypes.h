// What all theme drawing shares: states, orientations, statuses and the erase callback.
//
// The Px calls draw into a context. The classic calls draw into the current port, and their WithContext forms into
// a context of that port whose y axis still points up. All of them give paramErr for a bad argument.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

enum PX_TYPED(OSStatus) {
    themeInvalidBrushErr = -30560,
    themeProcessRegisteredErr = -30561,
    themeProcessNotRegisteredErr = -30562,
    themeBadTextColorErr = -30563,
    themeHasNoAccentsErr = -30564,
    themeBadCursorIndexErr = -30565,
    themeNoAppropriateBrushErr = -30568,
    themeNoSuchVariantErr = -30572,
    themeNoLayoutErr = -30578,
    themeBadInformationErr = -30579,
};

enum PX_TYPED(ThemeDrawState) {
    kThemeStateInactive = 0,
    kThemeStateActive = 1,
    kThemeStatePressed = 2,
    kThemeStatePressedUp = 2,
    kThemeStatePressedDown = 3,
    kThemeStateRollover = 6,
    kThemeStateUnavailable = 7,
    kThemeStateUnavailableInactive = 8,
};

/// A state with kThemeDrawStateBitField is a set of these bits.
enum PX_TYPED(ThemeDrawState) {
    kThemeDrawStateBitInactive = 1u << 0,
    kThemeDrawStateBitDisabled = 1u << 1,
    kThemeDrawStateBitClearInactive = 1u << 2,
    kThemeDrawStateBitRollover = 1u << 3,
    kThemeDrawStateBitNothingToScroll = 1u << 4,
    kThemeDrawStateBitNoFocus = 1u << 5,
    kThemeDrawStateBitPressedDown = 1u << 29,
    kThemeDrawStateBitPressedUp = 1u << 30,
    kThemeDrawStateBitField = 1u << 31,
};

/// Normal is for a context whose y axis points down, as a view's does.
typedef UInt32 PxThemeOrientation;
enum PX_TYPED(PxThemeOrientation) {
    kPxThemeOrientationNormal = 0,
    kPxThemeOrientationInverted = 1,
};

/// Erases what lies behind an element before it is drawn.
typedef void (*ThemeEraseProcPtr)(const Rect* inBounds, PxRefCon inEraseData, SInt16 inDepth, Boolean inIsColorDevice);
typedef ThemeEraseProcPtr ThemeEraseUPP;
PLEXA_EXPORT ThemeEraseUPP NewThemeEraseUPP(ThemeEraseProcPtr inProc);
PLEXA_EXPORT void DisposeThemeEraseUPP(ThemeEraseUPP inUPP);
PLEXA_EXPORT void InvokeThemeEraseUPP(
    const Rect* inBounds, PxRefCon inEraseData, SInt16 inDepth, Boolean inIsColorDevice, ThemeEraseUPP inUPP);

/// The current port's colours and pen.
typedef struct OpaqueThemeDrawingState* ThemeDrawingState;

/// The caller disposes of the state, or has SetThemeDrawingState do so.
PLEXA_EXPORT OSStatus GetThemeDrawingState(ThemeDrawingState* outState);
PLEXA_EXPORT OSStatus SetThemeDrawingState(ThemeDrawingState inState, Boolean inDisposeNow);
PLEXA_EXPORT OSStatus DisposeThemeDrawingState(ThemeDrawingState inState);

/// Black on white, with the normal pen.
PLEXA_EXPORT OSStatus NormalizeThemeDrawingState(void);

/// A context of a port, for the WithContext calls.
PLEXA_EXPORT OSStatus CreateThemeDrawingContextForPort(GrafPtr inPort, DwContextRef* outContext);
PLEXA_EXPORT OSStatus DisposeThemeDrawingContext(DwContextRef inContext);

PX_END_C
