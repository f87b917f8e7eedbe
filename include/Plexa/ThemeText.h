// The fonts of the theme, and text drawn in them.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

enum PX_TYPED(ThemeFontID) {
    kThemeMenuTitleFont = 100,
    kThemeMenuItemFont = 101,
};

enum PX_TYPED(ThemeFontID) {
    kThemeSystemFont = 0,
    kThemeSmallSystemFont = 1,
    kThemeSmallEmphasizedSystemFont = 2,
};

/// Gives the current port the font, size and face of a theme font.
PLEXA_EXPORT OSStatus UseThemeFont(ThemeFontID inThemeFontID, ScriptCode inScriptID);

PX_END_C
