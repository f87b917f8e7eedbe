// The cursors of the theme.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

typedef UInt32 ThemeCursor;
enum PX_TYPED(ThemeCursor) {
    kThemeArrowCursor = 0,
    kThemeResizeLeftRightCursor = 17,
    kThemeResizeUpDownCursor = 21,
};

/// themeBadCursorIndexErr for an unknown cursor.
PLEXA_EXPORT OSStatus SetThemeCursor(ThemeCursor inCursor);

PX_END_C
