// Drawing one widget of a title bar, in its place or in a rectangle of its own.
#include "Appearance/Widgets/ThemeWindowsInternal.h"
#include "Support/CallGuard.h"

namespace {

/// The offsets of the close, zoom and collapse boxes are indexed by their ThemeTitleBarWidget.
struct WindowMetrics {
    // Offsets are relative to the content rectangle with y up, since the title bar lies outside
    // the content.
    float boxHeight, boxWidth;
    float boxLeft[3];
    // For a title bar on top, this is the gap from the content's upper edge up to the box. For a
    // utility side window, it is the gap from the bar's outer left edge.
    float boxTitleBarInset;
    float toolbarButtonHeight, toolbarButtonWidth, toolbarButtonRight, toolbarButtonTop;
    // Used for side windows, whose bar extends this far to the left of the content, as are the
    // boxTop offsets, which count down from the content's upper edge.
    float titleBarSize;
    float boxTop[3];
};

/// By the size of the widgets' images: a document window, and a utility window with and without a title.
constexpr WindowMetrics kWindowLayoutMetrics[] = {
    { 16, 14, { 6, 50, 28 }, 3, 15, 26, 5, 3, 22, { 0, 0, 0 } },
    { 14, 13, { 5, 41, 23 }, 1, 11, 21, 4, 3, 16, { 4, 40, 22 } },
    { 9, 8, { 5, 31, 18 }, 2, 9, 15, 3, 2, 12, { 4, 32, 18 } },
};

struct WidgetImage {
    ThemeImageID id;
    ThemeImageSize size;
};

// Chooses the image and also decides which widgets can be drawn, so it must succeed before
// WidgetBounds runs. On failure the size may be set without the id, and the result must not be
// used.
OSStatus GetWidgetImage(const PxThemeWindowWidgetDrawInfo& inInfo, WidgetImage* outImage)
{
    const bool document = inInfo.windowType == kThemeDocumentWindow;
    if (!document && inInfo.windowType != kThemeUtilityWindow && inInfo.windowType != kThemeUtilitySideWindow)
        return paramErr;
    PX_REQUIRE(inInfo.windowType != kThemeUtilitySideWindow || inInfo.widgetType != kThemeWidgetToolbarButton,
        "InvalidWidget", paramErr);

    // The title makes a difference to utility windows only: small images with one, mini without. A
    // document window has the normal size either way.
    const bool titled = (inInfo.attributes & kThemeWindowAttrTitleText) != 0;
    outImage->size = document ? kThemeImageSizeNormal : titled ? kThemeImageSizeSmall : kThemeImageSizeMini;
    switch (inInfo.widgetType) {
    // Both close boxes share an image; the mark of a modified document comes from the state that
    // ImageState picks.
    case kThemeWidgetCloseBox:
    case kThemeWidgetDirtyCloseBox:
        outImage->id = document ? kThemeImageWindowMetalCloseBox : kThemeImageWindowCloseBox;
        return noErr;
    case kThemeWidgetZoomBox:
        outImage->id = document ? kThemeImageWindowMetalZoomBox : kThemeImageWindowZoomBox;
        return noErr;
    case kThemeWidgetCollapseBox:
        outImage->id = document ? kThemeImageWindowMetalCollapseBox : kThemeImageWindowCollapseBox;
        return noErr;
    case kThemeWidgetToolbarButton:
        outImage->id = document ? kThemeImageWindowMetalToolbarButton : kThemeImageWindowToolbarButton;
        return noErr;
    // Refusing other widgets here also protects WidgetBounds, which uses the widget as an index
    // into arrays of three.
    default: return paramErr;
    }
}

ThemeDrawState ImageState(const PxThemeWindowWidgetDrawInfo& inInfo)
{
    // Only the modified close box has states of its own. For it, active, inactive and pressed
    // become the kCloseBoxModified values, and a state outside those three passes through
    // unchanged.
    if (inInfo.widgetType != kThemeWidgetDirtyCloseBox)
        return inInfo.widgetState;
    switch (inInfo.widgetState) {
    case kThemeStateActive: return kCloseBoxModified;
    case kThemeStateInactive: return kCloseBoxModifiedInactive;
    case kThemeStatePressed: return kCloseBoxModifiedPressed;
    default: return inInfo.widgetState;
    }
}

// A box's rectangle is as wide as the box is high; only its top left corner counts, for the image hangs from there.
Box WidgetBounds(const Box& c, const PxThemeWindowWidgetDrawInfo& inInfo, const WindowMetrics& m)
{
    // The button is placed from the right. In a document window whose content has its right edge
    // at 410 and its top at 200, it starts at 410 - 26 - 5 = 379 and y 203.
    if (inInfo.widgetType == kThemeWidgetToolbarButton)
        return { c.Right() - m.toolbarButtonWidth - m.toolbarButtonRight, c.Top() + m.toolbarButtonTop,
            m.toolbarButtonWidth, m.toolbarButtonHeight };

    // The modified close box sits where the plain one does, and the offset arrays have no entry
    // for it, so it has to be mapped before indexing.
    const ThemeTitleBarWidget box = inInfo.widgetType == kThemeWidgetDirtyCloseBox
        ? ThemeTitleBarWidget { kThemeWidgetCloseBox }
        : inInfo.widgetType;
    // The boxes of a side window are stacked downwards in a bar left of the content. With a title
    // and the content's top left at 100, 300, the close box has x 100 + 1 - 16 = 85 and y 300 - 4
    // - 14 = 282.
    if (inInfo.windowType == kThemeUtilitySideWindow)
        return { c.x + m.boxTitleBarInset - m.titleBarSize, c.Top() - m.boxTop[box] - m.boxHeight, m.boxHeight,
            m.boxWidth };
    return { c.x + m.boxLeft[box], c.Top() + m.boxTitleBarInset, m.boxHeight, m.boxWidth };
}

// Tells DrawWidget what its rectangle is: the window's content, from which the widget's place is
// worked out, or the widget's own bounds.
enum class Placing {
    kAroundContent,
    kInRect,
};

OSStatus DrawWidget(const DwRect* inRect, Placing inPlacing, const PxThemeWindowWidgetDrawInfo* inDrawInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation)
{
    PX_REQUIRE_INFO(inDrawInfo);
    PX_REQUIRE_RECT(inRect);
    PX_REQUIRE_WINDOW_ATTRIBUTES("InvalidAttributes", paramErr);
    PX_REQUIRE_CONTEXT(inContext);
    WidgetImage image;
    PX_PROPAGATE(GetWidgetImage(*inDrawInfo, &image));

    // The image size doubles as the index of the metrics row, so the rows must stay in the order
    // of the ThemeImageSize values.
    const Box bounds = inPlacing == Placing::kInRect
        ? Box(*inRect)
        : WidgetBounds(*inRect, *inDrawInfo, kWindowLayoutMetrics[image.size]);
    // The flip is made about the caller's rectangle, not about bounds, because bounds was derived
    // from that rectangle with y up and can lie outside it.
    const auto flipped = Flipped::Upward(inContext, inOrientation, *inRect);
    return DrawThemeImage(
        image.id, image.size, ImageState(*inDrawInfo), kImageAtStart, kImageAtStart, bounds, inContext);
}

auto WidgetDrawing(ThemeWindowType inFlavor, const Rect* inContentRect, ThemeDrawState inState,
    const ThemeWindowMetrics& inMetrics, ThemeWindowAttributes inAttributes, ThemeTitleBarWidget inWidget,
    ThemeDrawState inWindowState)
{
    // The fields are filled by position. The widget's state and the window's have the same type,
    // so swapping them would still compile.
    return Forwarding(PxThemeDrawTitleBarWidget, inContentRect,
        { 0, inState, inWidget, inWindowState, inFlavor, inAttributes, static_cast<float>(inMetrics.titleHeight),
            static_cast<float>(inMetrics.titleWidth) });
}

}

OSStatus PxThemeDrawTitleBarWidget(const PxRect* inContentRect, const PxThemeWindowWidgetDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation)
try {
    return DrawWidget(inContentRect, Placing::kAroundContent, inInfo, inContext, inOrientation);
}
PX_CATCH(memFullErr)

OSStatus _PxThemeDrawTitleBarWidgetInRect(const PxRect* inBounds, const PxThemeWindowWidgetDrawInfo* inInfo,
    DwContextRef inContext, PxThemeOrientation inOrientation)
try {
    return DrawWidget(inBounds, Placing::kInRect, inInfo, inContext, inOrientation);
}
PX_CATCH(memFullErr)

OSStatus DrawThemeTitleBarWidget(ThemeWindowType inFlavor, const Rect* inContentRect, ThemeDrawState inState,
    const ThemeWindowMetrics* inMetrics, ThemeWindowAttributes inAttributes, ThemeTitleBarWidget inWidget)
try {
    PX_REQUIRE(inMetrics != NULL, "InvalidMetrics", paramErr);
    return DrawInPort(
        WidgetDrawing(inFlavor, inContentRect, inState, *inMetrics, inAttributes, inWidget, kThemeDrawStateBitField));
}
PX_CATCH(memFullErr)

OSStatus DrawThemeTitleBarWidgetWithContext(ThemeWindowType inFlavor, const Rect* inContentRect, ThemeDrawState inState,
    const ThemeWindowMetrics* inMetrics, ThemeWindowAttributes inAttributes, ThemeTitleBarWidget inWidget,
    ThemeDrawState inWindowState, DwContextRef inContext)
try {
    PX_REQUIRE(inMetrics != NULL, "InvalidMetrics", paramErr);
    return DrawInPortContext(
        inContext, WidgetDrawing(inFlavor, inContentRect, inState, *inMetrics, inAttributes, inWidget, inWindowState));
}
PX_CATCH(memFullErr)

OSStatus DrawThemeTitleBarWidgetInRectWithContext(
    ThemeTitleBarWidget inWidget, const Rect* inRect, ThemeDrawState inState, DwContextRef inContext)
try {
    // There is no window to describe, so the type is fixed as a document window, which selects the
    // normal-sized metal images. The one state serves for both widget and window, and attributes
    // and title metrics are 0.
    return DrawInPortContext(inContext,
        Forwarding(_PxThemeDrawTitleBarWidgetInRect, inRect,
            { 0, inState, inWidget, inState, kThemeDocumentWindow, 0, 0, 0 }));
}
PX_CATCH(memFullErr)
