// Window frames drawn straight from images, one routine for each type, for the "PlexkitUnrolledWindows" preference.
#include "Appearance/Widgets/ThemeWindowsInternal.h"
#include "Support/ScopeGuard.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kTitleBarHeight = 22;
constexpr float kAlertTitleHeight = 27;
constexpr float kWidgetSpacing = 22;
// Kept free at both ends of a document title bar: on a bar from 0 to 300 with a close box, the
// title has 75 to 225 to itself.
constexpr float kTitleLimit = 75;
// Replaces the left limit only, when there is no close box.
constexpr float kTitleLimitWithoutWidgets = 31;
constexpr FloatRect kFrameEdges { 11, 11, 11, 11 };

constexpr Draw3PieceInfo kTitleBar { kThemeImageWindowTitleBarLeft, kThemeImageWindowTitleBarRight,
    kThemeImageWindowTitleBar, { 27, 12, 0, 12 }, 0, 0 };
// The centre piece is 0 here and in the drawer's frame, because FillRounded has already painted
// the inside when DrawEdges lays the border over it.
constexpr Draw9PieceInfo kMetalFrame { kThemeImageWindowMetalTopLeft, kThemeImageWindowMetalTop,
    kThemeImageWindowMetalTopRight, kThemeImageWindowMetalLeft, 0, kThemeImageWindowMetalRight,
    kThemeImageWindowMetalBottomLeft, kThemeImageWindowMetalBottom, kThemeImageWindowMetalBottomRight, kFrameEdges, 0,
    0 };
constexpr Draw9PieceInfo kDrawerFrame { kThemeImageDrawerTopLeft, kThemeImageDrawerTop, kThemeImageDrawerTopRight,
    kThemeImageDrawerLeft, 0, kThemeImageDrawerRight, kThemeImageDrawerBottomLeft, kThemeImageDrawerBottom,
    kThemeImageDrawerBottomRight, kFrameEdges, 0, 0 };

/// For a side title bar the offsets step down from the top, and the limits are the upper and the lower one.
struct WindowInfo {
    float titleBarHeight, firstBoxOffset, boxSpacing, toolbarButtonOffset, boxVOffset, toolbarButtonVOffset;
    // The left limit counts from the place of the last widget drawn, not from the edge of the bar,
    // so the title gives way as widgets are added. The right limit counts from the opposite end of
    // the bar.
    float leftLimit, rightLimit;
    ThemeImageSize titleBarImageSize, boxImageSize;
};
constexpr WindowInfo kUtilityTitled { 16, 5, 18, 4, 1, 3, 18, 5, kThemeImageSizeNormal, kThemeImageSizeSmall };
constexpr WindowInfo kUtilityUntitled { 12, 5, 13, 3, 2, 2, 5, 5, kThemeImageSizeSmall, kThemeImageSizeMini };
constexpr WindowInfo kSideTitled { 16, 18, 18, 2, 1, 25, 18, 5, kThemeImageSizeNormal, kThemeImageSizeSmall };
constexpr WindowInfo kSideUntitled { 12, 13, 13, 2, 2, 18, 0, 0, kThemeImageSizeSmall, kThemeImageSizeMini };

struct Span {
    float start, length;
};

/// A title is centred on its frame as far as its limits allow, and cut to fit between them.
Span FitTitle(float inLength, float inCenter, float inMin, float inMax)
{
    // For limits 31 and 225 and centre 150, a title of 180 would start at 60 and end at 240, so it
    // is pushed back to 45. One of 300 is cut to 194 and starts at 31. If the limits cross, the
    // length is 0 and the start is the lower limit.
    const float length = std::max(0.0f, std::min(inLength, inMax - inMin));
    return { std::max(inMin, std::min(std::floor(inCenter - length / 2), inMax - length)), length };
}

// Holds what one drawing of a frame needs. The info and the title are references to the caller's
// objects, so an instance must not outlive the call that made it. The title is a pure output:
// routines that place none leave the caller's rectangle as it was.
class UnrolledFrame {
public:
    UnrolledFrame(
        const DwRect& inContent, const PxThemeWindowDrawInfo& inInfo, DwContextRef inContext, DwRect& outTitle)
        : fContent(inContent)
        , fInfo(inInfo)
        , fContext(inContext)
        , fTitle(outTitle)
    {
    }

    OSStatus _PxThemeDrawDocumentWindow();
    OSStatus _PxThemeDrawMetalWindow();
    OSStatus _PxThemeDrawDialogWindow();
    OSStatus _PxThemeDrawMovableWindow();
    OSStatus _PxThemeDrawAlertWindow();
    OSStatus _PxThemeDrawUtilityWindow();
    OSStatus _PxThemeDrawUtilitySideWindow();
    OSStatus _PxThemeDrawDrawerWindow();

    // True if at least one of the given bits is set, which lets a mask of several attributes be
    // asked for at once.
    bool Has(ThemeWindowAttributes inAttributes) const { return (fInfo.attributes & inAttributes) != 0; }

private:
    // With y pointing up, the content's top edge is the bottom of the title bar.
    Box Above(float inHeight) const { return { fContent.x, fContent.Top(), fContent.w, inHeight }; }

    void PlaceTitle(float inLeftLimit, float inRightLimit)
    {
        // The centre is that of the content, not of the room between the limits, so unequal limits
        // move the title only when it would cross one of them.
        const Span span = FitTitle(fInfo.titleWidth, fContent.x + fContent.w / 2, inLeftLimit, inRightLimit);
        fTitle = Box(span.start, fContent.Top(), span.length, kTitleBarHeight);
    }

    /// Draws an element at the bottom right of an area, if the window has it.
    OSStatus DrawInCorner(ThemeWindowAttributes inElement, ThemeImageID inID, ThemeImageSize inSize, const Box& inArea)
    {
        // A missing element counts as success, so callers need not test the attribute first.
        return Has(inElement) ? DrawThemeImage(inID, inSize, fInfo.state, kImageAtEnd, kImageAtEnd, inArea, fContext)
                              : noErr;
    }

    OSStatus DrawTitleBar(const Box& inBar);
    OSStatus DrawWidgets(ThemeImageID inCloseBox, ThemeImageSize inSize, DwPoint inStep, Box& ioPlace);
    OSStatus DrawDocumentElements(DwPoint inWidgetOffset, DwPoint inToolbarOffset, ThemeImageID inGrowBox);
    OSStatus FillRounded(const Box& inFrame, bool inMetal);
    OSStatus DrawEdges(const Draw9PieceInfo& inPieces, const Box& inFrame);

    const Box fContent;
    const PxThemeWindowDrawInfo& fInfo;
    const DwContextRef fContext;
    DwRect& fTitle;
};

OSStatus UnrolledFrame::DrawTitleBar(const Box& inBar)
{
    PX_TRY_THEME(
        _ThemeImageDraw3Piece(kTitleBar, kThemeImageSizeNormal, fInfo.state, inBar, true, false, fContext), "CantDraw");
    return noErr;
}

// The row ends at the first widget that the window lacks. The place is left at the last one drawn.
OSStatus UnrolledFrame::DrawWidgets(ThemeImageID inCloseBox, ThemeImageSize inSize, DwPoint inStep, Box& ioPlace)
{
    // The position in this list is added to the close box's image ID, so the order must match that
    // of the images: the zoom box is `inCloseBox + 2`.
    constexpr ThemeWindowAttributes kWidgets[] = { kThemeWindowAttrCloseBox, kThemeWindowAttrCollapseBox,
        kThemeWindowAttrAnyZoom };
    for (ThemeImageID index = 0; index < std::ssize(kWidgets) && Has(kWidgets[index]); ++index) {
        // Stepping before each widget but the first, rather than after each one, keeps the place
        // on the last widget, from which the callers measure the title's limit. Three widgets
        // spaced by 22 move it by 44, and a window without a close box leaves it alone.
        if (index > 0)
            ioPlace = ioPlace.Moved(inStep.x, inStep.y);
        // Only the close box shows that the document is modified, and that state then replaces the
        // window's own.
        const bool modified = index == 0 && Has(kThemeWindowAttrModified);
        PX_TRY_THEME(DrawThemeImage(inCloseBox + index, inSize, modified ? kCloseBoxModified : fInfo.state,
                         kImageAtStart, kImageAtEnd, ioPlace, fContext),
            "CantDraw");
    }
    return noErr;
}

OSStatus UnrolledFrame::DrawDocumentElements(DwPoint inWidgetOffset, DwPoint inToolbarOffset, ThemeImageID inGrowBox)
{
    const Box bar = Above(kTitleBarHeight);
    Box place = bar.Moved(inWidgetOffset.x, inWidgetOffset.y);
    PX_PROPAGATE(DrawWidgets(kThemeImageWindowMetalCloseBox, kThemeImageSizeNormal, { kWidgetSpacing, 0 }, place));
    PlaceTitle(
        bar.x + (Has(kThemeWindowAttrCloseBox) ? kTitleLimit : kTitleLimitWithoutWidgets), bar.Right() - kTitleLimit);
    // The status is held back until the grow box has been tried, so a toolbar button that fails
    // does not cost the window its grow box. If both fail, the grow box's status is the one
    // returned.
    const OSStatus status = DrawInCorner(kThemeWindowAttrToolbarButton, kThemeImageWindowMetalToolbarButton,
        kThemeImageSizeNormal, bar.Moved(inToolbarOffset.x, inToolbarOffset.y));
    PX_PROPAGATE(DrawInCorner(kThemeWindowAttrGrowBox, inGrowBox, kThemeImageSizeNormal, fContent));
    return status;
}

OSStatus UnrolledFrame::FillRounded(const Box& inFrame, bool inMetal)
{
    constexpr PxThemeBackgroundDrawInfo kMetal { 0, kThemeStateActive, kThemeBackgroundMetal };
    const DwRect frame = inFrame;
    // Undoes the rounded clip and the pattern phase on every return, so the edges drawn next are
    // not clipped by them.
    const SavedGState saved(fContext);
    ClipRounded(fContext, frame, nullptr);
    if (inMetal)
        return PxThemeDrawBackground(&frame, &kMetal, fContext, kPxThemeOrientationInverted);

    const DwPoint phase = DwPointApplyAffineTransform({ inFrame.h, 0 }, DwContextGetCTM(fContext));
    DwContextSetPatternPhase(fContext, { phase.x, phase.y });
    PX_PROPAGATE(PxThemeSetFill(kThemeBrushDrawerBackground, nullptr, fContext, kPxThemeOrientationInverted));
    DwContextFillRect(fContext, frame);
    return noErr;
}

OSStatus UnrolledFrame::DrawEdges(const Draw9PieceInfo& inPieces, const Box& inFrame)
{
    PX_TRY_THEME(_ThemeImageDraw9Piece(inPieces, kThemeImageSizeNormal, fInfo.state, inFrame, false, false, fContext),
        "CantDraw");
    return noErr;
}

OSStatus UnrolledFrame::_PxThemeDrawDocumentWindow()
{
    // DrawInCorner aligns the button with the bottom right of the bar, so its negative x moves it
    // inward and its positive y lifts it. The widgets start from the bottom left, so both of their
    // offsets are positive.
    constexpr DwPoint kWidgetOffset { 8, 2 }, kToolbarOffset { -5, 3 };
    PX_PROPAGATE(DrawTitleBar(Above(kTitleBarHeight)));
    return DrawDocumentElements(kWidgetOffset, kToolbarOffset, kThemeImageGrowBox);
}

OSStatus UnrolledFrame::_PxThemeDrawMetalWindow()
{
    constexpr float kBorder = 5;
    constexpr DwPoint kWidgetOffset { 3, 1 }, kToolbarOffset { -3, 1 };
    Box frame = fContent.Inset(-kBorder);
    // The inset has already added 5 on each side, and this raises the top border to the full title
    // bar: a content of 300 by 200 gives a frame of 310 by 227, which is 5 + 200 + 22 high.
    frame.h += kTitleBarHeight - kBorder;
    // The fill covers the whole frame, so it has to come before the edges and the widgets.
    PX_TRY_THEME(FillRounded(frame, true), "CantDrawBackground");
    PX_PROPAGATE(DrawEdges(kMetalFrame, frame));
    return DrawDocumentElements(kWidgetOffset, kToolbarOffset, kThemeImageGrowBoxMetal);
}

// Fills the content and leaves the title alone, which lets the movable dialog call it after
// placing its own title.
OSStatus UnrolledFrame::_PxThemeDrawDialogWindow()
{
    PX_TRY_THEME(PxThemeSetFill(kThemeBrushDialogBackgroundActive, nullptr, fContext, kPxThemeOrientationInverted),
        "CantSetFill");
    DwContextFillRect(fContext, fContent);
    return noErr;
}

OSStatus UnrolledFrame::_PxThemeDrawMovableWindow()
{
    constexpr float kEdge = 4;
    // The frame is 4 wider than the content on each side, and the title may use that whole width
    // because this window draws no widgets in its bar.
    const Box sides = fContent.Inset(-kEdge, 0);
    PX_PROPAGATE(DrawTitleBar(Above(kTitleBarHeight).Inset(-kEdge, 0)));
    PlaceTitle(sides.x, sides.Right());
    // A dialog gets a filled background and perhaps a grow box, while a movable alert goes on to
    // the two side edges and its content stays unfilled.
    if (fInfo.windowType == kThemeMovableDialogWindow) {
        PX_PROPAGATE(_PxThemeDrawDialogWindow());
        return DrawInCorner(kThemeWindowAttrGrowBox, kThemeImageGrowBox, kThemeImageSizeNormal, sides);
    }

    // Limits each tiled edge to a strip 4 wide and as high as the content, one at each end of
    // `sides`.
    const DwSize clip { kEdge, fContent.h };
    for (const ThemeImageDrawMethod side : { kImageAtStart, kImageAtEnd }) {
        PX_TRY_THEME(_ThemeImageDraw(kThemeImageAlertEdge, kThemeImageSizeNormal, fInfo.state, 0, side, kImageTiled,
                         sides, &clip, false, fContext),
            "CantDraw");
    }
    return noErr;
}

OSStatus UnrolledFrame::_PxThemeDrawAlertWindow()
{
    PX_TRY_THEME(DrawInCorner(kThemeWindowAttrGrowBox, kThemeImageGrowBoxTransparent, kThemeImageSizeNormal, fContent),
        "CantDraw");
    // Moving the area down by its own height puts the title inside the content, along its top: for
    // a content from 0 to 100 it spans 73 to 100.
    fTitle = Above(kAlertTitleHeight).Moved(0, -kAlertTitleHeight);
    return noErr;
}

OSStatus UnrolledFrame::_PxThemeDrawUtilityWindow()
{
    // The presence of a title selects the whole set of measures, from the bar's height to the
    // image sizes.
    const WindowInfo& r = Has(kThemeWindowAttrTitleText) ? kUtilityTitled : kUtilityUntitled;
    const Box bar = Above(r.titleBarHeight);
    PX_TRY_THEME(DrawThemeImage(kThemeImageWindowUtilityTitleBar, r.titleBarImageSize, fInfo.state, kImageTiled,
                     kImageAtStart, bar, fContext),
        "CantDraw");
    // Without a close box no widget is drawn, and the zero offset makes the title's left limit
    // count from the edge of the bar.
    Box place = bar.Moved(Has(kThemeWindowAttrCloseBox) ? r.firstBoxOffset : 0, r.boxVOffset);
    PX_PROPAGATE(DrawWidgets(kThemeImageWindowCloseBox, r.boxImageSize, { r.boxSpacing, 0 }, place));

    if (Has(kThemeWindowAttrTitleText)) {
        const float toolbarButton = Has(kThemeWindowAttrToolbarButton)
            ? r.toolbarButtonOffset + SizeOfThemeImage(kThemeImageWindowToolbarButton, r.boxImageSize).width
            : 0;
        // On a bar starting at 0 with all three widgets, the last one is at 5 + 18 + 18 = 41, so
        // the title may start at 59. A toolbar button takes its width and its offset off the right
        // end as well.
        PlaceTitle(place.x + r.leftLimit, bar.Right() - toolbarButton - r.rightLimit);
    }
    const OSStatus status = DrawInCorner(kThemeWindowAttrToolbarButton, kThemeImageWindowToolbarButton, r.boxImageSize,
        bar.Moved(-r.toolbarButtonOffset, r.toolbarButtonVOffset));
    PX_PROPAGATE(DrawInCorner(kThemeWindowAttrGrowBox, kThemeImageGrowBox, kThemeImageSizeSmall, fContent));
    return status;
}

OSStatus UnrolledFrame::_PxThemeDrawUtilitySideWindow()
{
    const WindowInfo& r = Has(kThemeWindowAttrTitleText) ? kSideTitled : kSideUntitled;
    const Box bar { fContent.x - r.titleBarHeight, fContent.y, r.titleBarHeight, fContent.h };
    PX_TRY_THEME(DrawThemeImage(kThemeImageWindowSideTitleBar, r.titleBarImageSize, fInfo.state, kImageAtStart,
                     kImageTiled, bar, fContext),
        "CantDraw");
    // A widget sits at the bottom left of its place, so the whole bar is shifted up until its
    // lower edge is where the first box belongs. The negative step then walks down from there.
    Box place = bar.Moved(r.boxVOffset, bar.h - (Has(kThemeWindowAttrCloseBox) ? r.firstBoxOffset : 0));
    PX_PROPAGATE(DrawWidgets(kThemeImageWindowCloseBox, r.boxImageSize, { 0, -r.boxSpacing }, place));

    if (Has(kThemeWindowAttrTitleText)) {
        // The title's width runs along the bar's height here. On a bar from 0 to 200 with three
        // widgets, the boxes stand at 182, 164 and 146, which leaves the title 5 to 128.
        const Span span = FitTitle(fInfo.titleWidth, bar.y + bar.h / 2, bar.y + r.rightLimit, place.y - r.leftLimit);
        fTitle = Box(bar.x, span.start, bar.w, span.length);
    }
    return DrawInCorner(kThemeWindowAttrGrowBox, kThemeImageGrowBox, kThemeImageSizeSmall, fContent);
}

namespace {

/// The first textured drawer checks once that the theme's dimple is square, as the handle's place takes it to be.
void CheckDimpleIsSquare()
{
    // The static's initializer runs on the first call only, even with several threads. If the size
    // cannot be had, the comparison is skipped and not tried again later.
    [[maybe_unused]] static const bool sChecked = [] {
        DwSize size {};
        if (PX_VERIFY(
                _ThemeImageGetSize(kThemeImageSplitterDimpleMetal, kThemeImageSizeNormal, kThemeStateActive, &size))
            == noErr)
            PX_CHECK(size.width == size.height);
        return true;
    }();
}

}

OSStatus UnrolledFrame::_PxThemeDrawDrawerWindow()
{
    constexpr float kBorder = 8, kTopBorder = 14, kHandleLength = 12, kHandleAlpha = 0.5f;
    const bool metal = Has(kThemeWindowAttrMetal);
    Box frame = fContent.Inset(-kBorder);
    // The border is 8 on three sides and 14 at the top: a content of 300 by 200 gives a frame of
    // 316 by 222.
    frame.h += kTopBorder - kBorder;
    PX_TRY_THEME(FillRounded(frame, metal), "CantDrawFill");
    PX_PROPAGATE(DrawEdges(metal ? kMetalFrame : kDrawerFrame, frame));
    if (metal) {
        CheckDimpleIsSquare();
        return DrawThemeImage(kThemeImageSplitterDimpleMetal, kThemeImageSizeNormal, kThemeStateActive, kImageAtStart,
            kImageCentered, frame.Moved(1, 0), fContext);
    }

    // The plain drawer's handle is a half-transparent black line, 1 wide and 12 long, halfway up
    // the left edge. In a frame 222 high it starts 105 above the bottom.
    FillBoxes(fContext, 0, kHandleAlpha,
        { { frame.x + 1, frame.y + std::floor(frame.h - kHandleLength) / 2, 1, kHandleLength } });
    return noErr;
}

}

OSStatus DrawUnrolledWindowFrame(
    const DwRect& inContent, const PxThemeWindowDrawInfo& inInfo, DwContextRef inContext, DwRect* outTitleRect)
{
    // The frame routines set fill colours without restoring them, so the caller's graphics state
    // is put back here for all of them.
    const SavedGState saved(inContext);
    // The title rectangle is dereferenced at once, so it must not be null even for window types
    // that place no title.
    UnrolledFrame frame(inContent, inInfo, inContext, *outTitleRect);
    switch (inInfo.windowType) {
    case kThemeDocumentWindow:
        return frame.Has(kThemeWindowAttrMetal) ? frame._PxThemeDrawMetalWindow() : frame._PxThemeDrawDocumentWindow();
    case kThemeDialogWindow: return frame._PxThemeDrawDialogWindow();
    case kThemeMovableDialogWindow:
    case kThemeMovableAlertWindow: return frame._PxThemeDrawMovableWindow();
    case kThemeAlertWindow:
    case kThemeSheetWindow: return frame._PxThemeDrawAlertWindow();
    // These types have nothing to draw, which is a success, unlike an unknown type.
    case kThemePlainDialogWindow:
    case kThemeShadowDialogWindow:
    case kThemePopupWindow: return noErr;
    case kThemeUtilityWindow: return frame._PxThemeDrawUtilityWindow();
    case kThemeUtilitySideWindow: return frame._PxThemeDrawUtilitySideWindow();
    case kThemeDrawerWindow: return frame._PxThemeDrawDrawerWindow();
    default: return paramErr;
    }
}

OSStatus _PxThemeDrawMetalWithProvider(const DwRect& inRect, DwContextRef inContext)
{
    // Created on first use, then kept and shared by all later calls.
    static DwImageRef sImages[2];
    {
        PX_VERIFY(_PxThemeThreadLock(kPxThemeThreadLockMetalDrawing));
        // Unlocks on every way out of the block, including the early return when an image cannot
        // be created.
        const ScopeExit unlock([] { PX_VERIFY(_PxThemeThreadUnlock(kPxThemeThreadLockMetalDrawing)); });
        ThemeImageID id = kThemeImageMetalBackground;
        for (DwImageRef& image : sImages) {
            // Only slots that are still null are filled, so a call after a failure does not create
            // again what is already there.
            if (image == nullptr)
                PX_TRY_THEME(_ThemeImageCreate(id, kThemeImageSizeNormal, kThemeStateActive, &image), "InvalidID");
            ++id;
        }
    }

    // The sheen is stretched across the rectangle, and the grain repeats over it.
    const SavedGState saved(inContext);
    // Tiles repeat beyond the rectangle they are given, so the clip is what confines both images
    // to the area.
    DwContextClipToRect(inContext, inRect);
    const auto& [sheen, grain] = sImages;
    DwContextDrawTiledImage(inContext, { inRect.origin, { inRect.size.width, SizeOfImage(sheen).height } }, sheen);
    DwContextDrawTiledImage(inContext, { inRect.origin, SizeOfImage(grain) }, grain);
    return noErr;
}
