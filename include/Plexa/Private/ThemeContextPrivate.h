// Contexts for theme drawing in a port, and text colours in a context.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

enum PX_TYPED(OptionBits) {
    kThemePortContextWithAlpha = 0x02,
    kThemePortContextSynchronize = 0x20,                            ///< Before it is released.
    kThemePortContextForView = 0x1C | kThemePortContextSynchronize, ///< What views pass; the other bits are not read.
};

/// A context that draws into a port, with y growing upward. Give it back with the same options.
PLEXA_EXPORT OSStatus _PxThemeCreatePortContext(GrafPtr inPort, OptionBits inOptions, DwContextRef* outContext);
PLEXA_EXPORT OSStatus _PxThemeReleasePortContext(DwContextRef inContext, OptionBits inOptions);

/// A context in the coordinates of the current port.
PLEXA_EXPORT OSStatus _PxThemeCreateContext(DwContextRef* outContext);
PLEXA_EXPORT OSStatus _PxThemeReleaseContext(DwContextRef inContext);

/// Flips a context by the height of a port; null means the current one.
PLEXA_EXPORT OSStatus _PxThemePrepareContext(GrafPtr inPort, DwContextRef inContext);

/// The colour of text on a background; fails for a brush that has none.
PLEXA_EXPORT OSStatus _GetThemeTextColorForThemeBrush(ThemeBrush inBrush, Boolean inActive, ThemeTextColor* outColor);

/// Makes the colour the current port's foreground and, if there is a context, its fill colour.
PLEXA_EXPORT OSStatus _SetThemeTextColorWithContext(
    ThemeTextColor inColor, SInt16 inDepth, Boolean inIsColorDevice, DwContextRef inContext);

PX_END_C
