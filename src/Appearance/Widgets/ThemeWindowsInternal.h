// What the window frame calls share, and the frames that are drawn from images rather than from layouts.
#pragma once

#include "Appearance/Widgets/RoundedClip.h"
#include "Appearance/Widgets/WidgetSupport.h"

constexpr ThemeWindowAttributes kValidAttributes = 0x1FFD;
constexpr ThemeWindowAttributes kThemeWindowAttrAnyZoom = kThemeWindowAttrHorizontalZoom | kThemeWindowAttrVerticalZoom;

#define PX_REQUIRE_WINDOW_ATTRIBUTES(label, result)                                                                    \
    PX_REQUIRE_AS((inDrawInfo->attributes & ~kValidAttributes) == 0,                                                   \
        "((inDrawInfo->attributes) & ~kValidAttributes) == 0", label, result)

/// The states in which a close box shows that the document is modified.
enum : ThemeDrawState {
    kCloseBoxModified = 3,
    kCloseBoxModifiedPressed = 4,
    kCloseBoxModifiedInactive = 5,
};

/// Draws a frame of any type around its content, in a context whose y axis points up. A type without a title leaves
/// the title's rectangle alone.
OSStatus DrawUnrolledWindowFrame(
    const DwRect& inContent, const PxThemeWindowDrawInfo& inInfo, DwContextRef inContext, DwRect* outTitleRect);

/// Fills a rectangle with the metal texture.
OSStatus _PxThemeDrawMetalWithProvider(const DwRect& inRect, DwContextRef inContext);
