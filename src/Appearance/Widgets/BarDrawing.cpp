// Drawing relevance bars, and progress bars from images rather than from their layouts.
#include "Appearance/Widgets/ThemeTracksInternal.h"

namespace {

// Draws progress bars by tiling theme images along them, and relevance bars from a single image.
// ProgressDrawing settles its look from the draw info as it is built; Draw then paints the trough
// over the background, works out the drag area and has DrawBar tile the filled part on top. Boxes
// have their origin at the foot, so whatever hangs from the top is placed from Top(). The two drag
// bounds functions give the area that a bar fills as its value grows.
struct ProgressMetrics {
    float bgSize, startOffset, capOutset, capSize;
};
constexpr ProgressMetrics kSmallMetrics { 12, 1, 0, 2 };
constexpr ProgressMetrics kLargeVerticalMetrics { 20, 1, 3, 4 };
constexpr ProgressMetrics kLargeHorizontalMetrics { 20, 1, 1, 4 };

/// A bar's images follow that of its caps in this order. An indeterminate bar is never full.
enum ProgressImage : ThemeImageID {
    kCap,
    kTrough,
    kBar,
    kBarInactive,
    kFull,
};

bool IsLarge(ThemeTrackKind inKind)
{
    return inKind == kThemeLargeProgressBar || inKind == kThemeLargeIndeterminateBar;
}

class ProgressDrawing {
public:
    ProgressDrawing(const PxThemeTrackDrawInfo& inInfo, DwContextRef inContext)
        : fInfo(inInfo)
        , fContext(inContext)
    {
    }

    OSStatus Draw() const;

private:
    ThemeImageID ImageID(ProgressImage inImage) const;
    Box Background() const;
    OSStatus DrawTrough(Box inArea) const;
    OSStatus DrawBar(const Box& inDrag) const;

    /// Repeats an image along the bar, across it at the top or the left, as the tiled placement of an image does. The
    /// frame is given to the tiling itself, since a placed image that is tiled always shows the first one.
    OSStatus Tile(ProgressImage inImage, UInt32 inFrame, const Box& inArea) const
    {
        // One image's thickness is covered, however thick the area: an area 16 high with an image
        // 10 high gets a band in its top 10.
        const ThemeImageID id = ImageID(inImage);
        const DwSize size = SizeOfThemeImage(id, fSize, fState);
        const Box band = fHorizontal ? Box(inArea.x, inArea.Top() - size.height, inArea.w, size.height)
                                     : Box(inArea.x, inArea.y, size.width, inArea.h);
        return _ThemeImageTile(id, fSize, fState, inFrame, band, fContext);
    }

    // Members are initialised in this order: the flags read fInfo, and fSize and fMetrics read the
    // flags, so moving one up would make it read values not yet set. The info is held by reference
    // and must outlive the object.
    const PxThemeTrackDrawInfo& fInfo;
    const DwContextRef fContext;
    const bool fHorizontal = IsHorizontal(fInfo);
    const bool fLarge = IsLarge(fInfo.kind);
    const bool fIndeterminate = fInfo.kind == kThemeMediumIndeterminateBar || fInfo.kind == kThemeLargeIndeterminateBar;
    const ThemeImageSize fSize = fLarge ? kThemeImageSizeNormal : kThemeImageSizeSmall;
    const ThemeDrawState fState = ThemeTrackEnableStateToThemeDrawState(fInfo.enableState);
    const ProgressMetrics fMetrics = !fLarge ? kSmallMetrics
        : fHorizontal                        ? kLargeHorizontalMetrics
                                             : kLargeVerticalMetrics;
};

ThemeImageID ProgressDrawing::ImageID(ProgressImage inImage) const
{
    const ThemeImageID cap = fIndeterminate
        ? (fHorizontal ? kThemeImageIndeterminateHorizontalCap : kThemeImageIndeterminateVerticalCap)
        : (fHorizontal ? kThemeImageProgressHorizontalCap : kThemeImageProgressVerticalCap);
    return cap + inImage;
}

Box ProgressDrawing::Background() const
{
    const Box b = fInfo.bounds;
    const auto [size, offset, outset, cap] = fMetrics;
    // A large horizontal bar with bounds of 100 by 20 at the origin gets (-1, -1, 102, 20): it
    // hangs one below the top and sticks out one at each end.
    return fHorizontal ? Box(b.x, b.Top() - size - offset, b.w, size).Inset(-outset, 0)
                       : Box(b.x - offset, b.y, size, b.h).Inset(0, -outset);
}

OSStatus ProgressDrawing::DrawTrough(Box inArea) const
{
    const auto [size, offset, outset, cap] = fMetrics;
    if (fHorizontal || !fLarge) {
        const auto pieces = TrackPieces(ImageID(kCap), ImageID(kCap), ImageID(kTrough), fHorizontal, cap, cap, size);
        return _ThemeImageDraw3Piece(pieces, fSize, fState, inArea, fHorizontal, false, fContext);
    }

    // A large upright bar has a cap only at its foot.
    inArea.h -= outset - 1;
    // The background sticks out 3 at both ends, but the trough keeps just 1 of that at the top.
    // Bounds from 0 to 100 give a trough from -3 to 101, of which the cap takes the lowest 4 and
    // the tiles the other 100.
    const DwSize clip { size, cap };
    PX_PROPAGATE(
        _ThemeImageDraw(ImageID(kCap), fSize, fState, 0, kImageAtStart, kImageAtEnd, inArea, &clip, false, fContext));
    return Tile(kTrough, 0, { inArea.x, inArea.y + cap, inArea.w, inArea.h - cap });
}

OSStatus ProgressDrawing::DrawBar(const Box& inDrag) const
{
    // A determinate bar that is at its maximum or has nothing to scroll fills the whole drag area
    // and skips the animation.
    if (!fIndeterminate && (fInfo.enableState == kThemeTrackNothingToScroll || fInfo.value >= fInfo.max))
        return Tile(kFull, 0, inDrag);

    const ProgressImage bar = fInfo.enableState == kThemeTrackActive ? kBar : kBarInactive;
    // Starts at zero in case no count is written, and a zero count must stay out of the modulo
    // below. With 4 frames, phase 10 shows frame 2.
    UInt16 frames = 0;
    _ThemeImageGetCount(ImageID(bar), fSize, &frames);
    return Tile(bar, frames != 0 ? fInfo.trackInfo.progress.phase % frames : 0,
        fIndeterminate ? inDrag : FilledBounds(fInfo, inDrag, fHorizontal));
}

OSStatus ProgressDrawing::Draw() const
{
    const Box background = Background();
    // The trough goes first, since the bar is painted over it.
    PX_TRY_THEME(DrawTrough(background), "CantDraw");
    _PxThemeShowBounds("ProgressBackground", fContext, BoundsColor::kMagenta, background);
    // At or below the minimum a determinate bar is just its trough. An indeterminate one goes on,
    // as its value says nothing.
    if (fInfo.value <= fInfo.min && !fIndeterminate)
        return noErr;

    // The drag bounds are measured from the foot of the bounds but the background hangs from their
    // top, so a horizontal bar is moved up to meet it. For a large bar 20 high the background ends
    // at 19, and the bar, 16 high, moves from y 1 to y 3.
    Box drag = _GetProgressBarDragBounds(fInfo);
    if (fHorizontal)
        drag.y = background.Top() - drag.h;
    else if (fLarge)
        drag.x -= 1;
    _PxThemeShowBounds("ProgressDrag", fContext, BoundsColor::kRed, drag);
    return DrawBar(drag);
}

}

Box _GetProgressBarDragBounds(const PxThemeTrackDrawInfo& inInfo)
{
    constexpr float kSmallSize = 10, kLargeSize = 16, kInset = 1, kTopOffset = 1;
    const Box b = inInfo.bounds;
    // This kind is told apart for its upright form, which is shifted left by one here; Draw shifts
    // the large kinds itself.
    const bool indeterminate = inInfo.kind == kThemeMediumIndeterminateBar;
    const float size = indeterminate || inInfo.kind == kThemeMediumProgressBar ? kSmallSize : kLargeSize;
    return IsHorizontal(inInfo) ? Box(b.x, b.y + kTopOffset, b.w, size).Inset(kInset, 0)
                                : Box(indeterminate ? b.x - 1 : b.x, b.y, size, b.h).Inset(0, kInset);
}

OSStatus _PxThemeDrawProgressBar(const PxThemeTrackDrawInfo& inInfo, DwContextRef inContext)
{
    return ProgressDrawing(inInfo, inContext).Draw();
}

Box _GetRelevanceBarDragBounds(const PxThemeTrackDrawInfo& inInfo)
{
    return inInfo.bounds;
}

OSStatus _PxThemeDrawRelevanceBar(const PxThemeTrackDrawInfo& inInfo, DwContextRef inContext)
{
    constexpr ThemeImageSize kEmptyLook = kThemeImageSizeSmall;
    const Box drag = _GetRelevanceBarDragBounds(inInfo);
    // An empty or reversed range has no share to fill, so the image is drawn once in its other
    // size instead of being tiled.
    if (inInfo.min >= inInfo.max)
        return DrawThemeImage(
            kThemeImageRelevanceBar, kEmptyLook, kThemeStateActive, kImageAtStart, kImageAtStart, drag, inContext);
    return _ThemeImageTile(kThemeImageRelevanceBar, kThemeImageSizeNormal, kThemeStateActive, 0,
        FilledBounds(inInfo, drag, true), inContext);
}
