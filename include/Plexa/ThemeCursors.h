// Cursors by role.
#pragma once

#include <Plexa/ThemeTypes.h>

PX_BEGIN_C

typedef UInt32 ThemeCursor;
enum PX_TYPED(ThemeCursor) {
    kThemeArrowCursor = 0,
    kThemeCopyArrowCursor = 1,
    kThemeAliasArrowCursor = 2,
    kThemeContextualMenuArrowCursor = 3,
    kThemeIBeamCursor = 4,
    kThemeCrossCursor = 5,
    kThemePlusCursor = 6,
    kThemeWatchCursor = 7,
    kThemeClosedHandCursor = 8,
    kThemeOpenHandCursor = 9,
    kThemePointingHandCursor = 10,
    kThemeCountingUpHandCursor = 11,
    kThemeCountingDownHandCursor = 12,
    kThemeCountingUpAndDownHandCursor = 13,
    kThemeSpinningCursor = 14,
    kThemeResizeLeftCursor = 15,
    kThemeResizeRightCursor = 16,
    kThemeResizeLeftRightCursor = 17,
    kThemeNotAllowedCursor = 18,
    kThemeResizeUpCursor = 19,
    kThemeResizeDownCursor = 20,
    kThemeResizeUpDownCursor = 21,
    kThemePoofCursor = 22,
};

enum PX_TYPED(OptionBits) {
    kThemeCursorAnimate = 1u << 0,
    kThemeCursorFromBackground = 1u << 1,
};

/// themeBadCursorIndexErr for an unknown cursor, and for animating one that has no animation.
/// The caller counts the steps, and each shows the next frame.
PLEXA_EXPORT OSStatus SetThemeCursor(ThemeCursor inCursor);
PLEXA_EXPORT OSStatus SetAnimatedThemeCursor(ThemeCursor inCursor, UInt32 inAnimationStep);
PLEXA_EXPORT OSStatus SetThemeCursorWithOptions(ThemeCursor inCursor, OptionBits inOptions, UInt32 inAnimationStep);

PX_END_C
