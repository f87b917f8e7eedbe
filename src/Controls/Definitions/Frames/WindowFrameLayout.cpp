// The window frame view: how thick it is, and where its children go.

#include "Appearance/AppearanceCore/ThemeImages.h"
#include "Controls/Definitions/Frames/PxWindowFrameView.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "Windows/Definitions/ZoomStates.h"

#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/WindowGeometry.h>

#include <cmath>

namespace {

constexpr float kMetalContentIndent = 5;
constexpr float kTitleMargin = 4;
constexpr float kModalTitleMargin = 10;

// Lengths before scaling, measured along the title bar except for top, which goes across it.
struct WidgetSpacing {
    float leading, top, gap, toolbarMargin;
};
constexpr WidgetSpacing kDocumentSpacing { 8, 5, 7, 8 };
constexpr WidgetSpacing kPaletteSpacing { 5, 2, 5, 4 };

// Rounds both halves down, so the result is whole: a length of 15 in a room of 22 gives 11 - 7 =
// 4. It is negative if the length is greater, so callers must limit it.
float CenteredIn(float inRoom, float inLength)
{
    return std::floor(inRoom / 2) - std::floor(inLength / 2);
}

}

PxViewFrameMetrics PxWindowFrameView::ComputeMetrics() const
{
    PxViewFrameMetrics metrics {};
    if (fHacked)
        return metrics;

    const bool hasTitleBar = !Has(kWindowNoTitleBarAttribute);
    // The initial title counts as well, so a palette can get its full thickness before the title
    // view exists.
    const ThemeImageSize paletteVariant = fInitialTitle || fTitle ? kThemeImageSizeNormal : kThemeImageSizeSmall;
    if (fHasSideTitle) {
        if (hasTitleBar)
            metrics.left = SizeOfThemeImage(kThemeImageWindowSideTitleBar, paletteVariant).width;
    } else if (hasTitleBar) {
        metrics.top = Scaled(fIsPalette ? SizeOfThemeImage(kThemeImageWindowUtilityTitleBar, paletteVariant).height
                                        : SizeOfThemeImage(kThemeImageWindowTitleBarLeft).height);
    } else if (IsMetalDocument()) {
        metrics.top = kMetalContentIndent;
    }
    if (!fHasSideTitle && IsMetalDocument() && !fSquareBottomCorners)
        metrics.left = metrics.bottom = metrics.right = kMetalContentIndent;
    // Added last and unscaled, on top of whatever the title bar takes. TitleBarHeight relies on
    // this when it subtracts the same value.
    metrics.top += fToolbarHeight;
    return metrics;
}

const PxViewFrameMetrics& PxWindowFrameView::Metrics()
{
    // The cache does not notice changes to what it was computed from, so those must be followed by
    // a reset, as in ReshapeFrame. With 72 cached and the toolbar height since set from 50 to 0,
    // the title bar would seem to be 72 high.
    if (!fMetrics)
        fMetrics = ComputeMetrics();
    return *fMetrics;
}

bool PxWindowFrameView::GetFrameMetricsSelf(PxViewFrameMetrics* outMetrics)
{
    *outMetrics = Metrics();
    return true;
}

float PxWindowFrameView::TitleBarHeight()
{
    // A hacked frame has metrics of zero, and the subtraction would make its height negative if it
    // had a toolbar.
    return fHacked ? 0 : Metrics().top - fToolbarHeight;
}

PxRect PxWindowFrameView::TitleBarBounds()
{
    PxRect bar = GetBounds();
    if (fHasSideTitle)
        bar.size.width = Metrics().left;
    else
        bar.size.height = TitleBarHeight();
    return bar;
}

// Start and end along the bar's long direction, so one layout routine serves bars at the top and
// at the side.
PxWindowFrameView::Span PxWindowFrameView::AlongTitleBar(const PxRect& inRect) const
{
    return fHasSideTitle ? Span { inRect.origin.y, PxRectGetMaxY(&inRect) }
                         : Span { inRect.origin.x, PxRectGetMaxX(&inRect) };
}

void PxWindowFrameView::BoundsChangedSelf(OptionBits inChanges, const PxRect&, const PxRect&)
{
    if ((inChanges & kControlBoundsChangeSizeChanged) != 0)
        LayoutChildren();
}

bool PxWindowFrameView::LayoutChildrenSelf()
{
    // Setting the frames of the children can run code that releases this view, so no field may be
    // touched after LayOutContent unless the watch still holds.
    const ViewWatch self(this);
    const PxRect contentArea = LayOutContent();
    if (!self)
        return true;
    if (!fHacked) {
        // Buttons go first because the title gets the room they leave. The tracking areas follow
        // last, as they are read from the buttons' final frames.
        LayOutTitle(LayOutButtons(contentArea));
        LayOutGrowBox();
    }
    AdjustTrackingAreas();
    return true;
}

PxRect PxWindowFrameView::LayOutContent()
{
    const PxRect area = InsetByMetrics(GetBounds(), Metrics());
    if (!fHacked && fToolbarView && !fToolbarView->IsHidden())
        fToolbarView->SetFrame(GetToolbarRect(fToolbarHeight));
    if (fContent)
        fContent->SetFrame(area);
    return area;
}

/// The offset is along the title bar and across it.
void PxWindowFrameView::PlaceWidget(PxView& ioWidget, PxPoint inOffset)
{
    if (!IsMetalDocument())
        inOffset.y -= 1;
    // Swaps the axes for a side title. In a palette, { 13, 2 } has become { 13, 1 } above and ends
    // up as { 1, 12 }.
    if (fHasSideTitle)
        inOffset = { inOffset.y, inOffset.x - 1 };
    ioWidget.SetFrame(PxRect { inOffset, OptimalSizeOf(ioWidget) });
}

/// Returns the room that is left for the title.
PxWindowFrameView::Span PxWindowFrameView::LayOutButtons(const PxRect& inContentArea)
{
    const WidgetSpacing& spacing = fIsPalette ? kPaletteSpacing : kDocumentSpacing;
    const PxRect bounds = GetBounds();
    const Span bar = AlongTitleBar(bounds);

    float edge = bar.start;
    float gap = spacing.leading;
    for (PxView* const button : StoplightButtons()) {
        // The exchange gives the leading distance to the first button and the gap to the rest.
        // Unscaled document buttons 14 wide land at 8, 29 and 50, and the room for the title then
        // starts at 64 + 4 = 68.
        PlaceWidget(*button, { edge + Scaled(std::exchange(gap, spacing.gap)), bounds.origin.y + Scaled(spacing.top) });
        edge = AlongTitleBar(button->GetFrame()).end;
    }

    Span room { edge + Scaled(kTitleMargin), AlongTitleBar(inContentArea).end - Scaled(kTitleMargin) };
    // A modal window's title may use the whole bar, whatever buttons were placed.
    if (fIsModal)
        room = { bar.start + Scaled(kModalTitleMargin), bar.end - Scaled(kModalTitleMargin) };
    if (PxView* const button = fToolbarButton.Get()) {
        const float margin = Scaled(spacing.toolbarMargin);
        PlaceWidget(*button, { bar.end - OptimalSizeOf(*button).width - margin, bounds.origin.y + margin - 1 });
        room.end = AlongTitleBar(button->GetFrame()).start - Scaled(kTitleMargin);
    }
    return room;
}

void PxWindowFrameView::LayOutTitle(Span inLimits)
{
    if (!fTitle)
        return;
    const PxRect bar = TitleBarBounds();
    const PxSize size = OptimalSizeOf(*fTitle.Get());
    // Centred in the whole bar, not in the room between the buttons, and pushed along only if it
    // would touch them. In a bar 300 wide, a title of 200 would start at 50; with room from 68 it
    // starts there.
    PxPoint origin { bar.origin.x + CenteredIn(bar.size.width, size.width),
        bar.origin.y + CenteredIn(bar.size.height, size.height) };
    PxPoint limit {};
    const float nudges = fIsPalette ? 2 : 1;
    if (fHasSideTitle) {
        origin = { origin.x - nudges, std::max(origin.y, inLimits.start) };
        limit = { bar.size.width, inLimits.end };
    } else {
        origin = { std::max(origin.x, inLimits.start), origin.y - nudges * Scaled(1) };
        limit = { inLimits.end, bar.size.height };
    }

    // Shortens a title that runs past the limit, and stops at 0 when no room is left, as a
    // negative size would not do for a frame.
    const PxSize fitted { std::max(std::min(size.width, limit.x - origin.x), 0.0f),
        std::max(std::min(size.height, limit.y - origin.y), 0.0f) };
    // Done after fitting, so moving down does not cost the title any height.
    if (!fHasSideTitle && IsMetalDocument())
        origin.y += Scaled(1);
    fTitle->SetFrame(PxRect { origin, fitted });
}

void PxWindowFrameView::LayOutGrowBox()
{
    if (!fGrowBox)
        return;
    // Moves the box in from the edge on metal and plastic frames with rounded lower corners.
    const float inset = !IsStandardAppearance() && !fIsPalette && !fSquareBottomCorners ? Scaled(1) : 0;
    const PxRect corner = RectInCorner(GetBounds(), Corner::kBottomRight, OptimalSizeOf(*fGrowBox.Get()));
    fGrowBox->SetFrame(DwRectOffset(corner, -inset, -inset));
}

/// Takes on new metrics around content of the same size.
void PxWindowFrameView::ReshapeFrame(bool inKeepTopLeft)
{
    // Must be a copy, as Metrics returns a reference into the cache that the next line empties.
    const PxViewFrameMetrics old = Metrics();
    fMetrics.reset();
    const PxViewFrameMetrics now = Metrics();

    PxRect frame = GetFrame();
    // Grows or shrinks the frame by the difference, so the content keeps its size: if the top goes
    // from 22 to 72, a frame 300 high becomes 350.
    frame.size.width += now.left + now.right - old.left - old.right;
    frame.size.height += now.top + now.bottom - old.top - old.bottom;
    const ViewWatch self(this);
    // An unchanged frame brings no size change and so no layout, yet the metrics may have shifted
    // between sides; the children are then laid out directly.
    if (DwRectEqualToRect(frame, GetFrame()))
        LayoutChildren();
    else
        SetFrame(frame);
    if (!self)
        return;
    Invalidate();
    if (GetWindowRef() != nullptr)
        _ReshapeWindowAndPaintAll(GetWindowRef(), inKeepTopLeft);
}

void PxWindowFrameView::SetupZoomStates()
{
    const PxViewFrameMetrics& metrics = Metrics();
    const Rect standardState = StandardStateInside(MakeRect(ToCoordinate(metrics.left), ToCoordinate(TitleBarHeight()),
        ToCoordinate(metrics.right), ToCoordinate(metrics.bottom)));
    // Set before the conversion below, so the standard state is in place even if that fails.
    SetWindowStandardState(GetWindowRef(), &standardState);

    // Without the window's place there is no user state to give.
    PxRect content = InsetByMetrics(GetBounds(), metrics);
    // The origin is both source and target, so a copy is passed in and the input cannot change
    // while the result is written.
    if (LocalToGlobalPoint(PxPoint(content.origin), &content.origin) != noErr)
        return;
    const Rect userState = ToSkRect(content);
    SetWindowUserState(GetWindowRef(), &userState);
}
