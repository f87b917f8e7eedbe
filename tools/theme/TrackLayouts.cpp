// The layouts of tracks. They draw progress bars, and give the geometry of scroll bars, sliders and relevance bars.

#include "Layout.h"

namespace {

// Builds the layouts of tracks from parts, each an area with region codes and the attributes it
// depends on, and adds them to the theme file under fixed ids. Scroll bars and sliders get only
// areas, with AddThumb dividing the travel. ProgressLayout also gives its parts images, which it
// registers in Artwork as it goes. Positions are worked out for a horizontal track, and the flag
// passed to Layout turns it upright.
constexpr UInt32 kThumbRegion = Region(0);
constexpr UInt32 kAfterThumbRegion = Region(1);
constexpr UInt32 kBeforeThumbRegion = Region(2);
constexpr UInt32 kDragRegion = Region(3);
constexpr UInt32 kDecrementRegion = Region(4);
constexpr UInt32 kIncrementRegion = Region(5);
// Has the same value as kTickRegion: one marks scroll bars, the other sliders, and no layout here
// has both.
constexpr UInt32 kInnerArrowRegion = Region(29);
constexpr UInt32 kTickRegion = Region(29);

constexpr UInt32 kHasThumb = 0x10;
constexpr UInt32 kHasNoArrows = 0x40;
// Numbers of the values that move an edge. A progress bar uses this one as the end of its fill.
constexpr int kThumbStartMeta = 2;
constexpr int kThumbEndMeta = 3;

enum class End {
    Cap,
    Arrow,
    Pair
};

/// The thumb within its travel, and what lies on either side of it, with the attributes that the travel needs or
/// excludes.
void AddThumb(Layout& ioLayout, Area inTravel, UInt32 inWhen = 0, UInt32 inUnless = 0)
{
    const Edge start = ioLayout.Plus(inTravel.left, kThumbStartMeta);
    // Both ends of the thumb are counted from the start of the travel, not one from the other.
    const Edge end = ioLayout.Plus(inTravel.left, kThumbEndMeta);
    ioLayout.Add({ inTravel.top, start, inTravel.bottom, end }, kThumbRegion).When(kHasThumb | inWhen).Unless(inUnless);
    ioLayout.Add({ inTravel.top, inTravel.left, inTravel.bottom, start }, kBeforeThumbRegion)
        .When(kHasThumb | inWhen)
        .Unless(inUnless);
    ioLayout.Add({ inTravel.top, end, inTravel.bottom, inTravel.right }, kAfterThumbRegion)
        .When(kHasThumb | inWhen)
        .Unless(inUnless);
}

void AddArrowPair(Layout& ioLayout, Edge inLeft, Edge inRight, UInt32 inFirstMark, UInt32 inSecondMark)
{
    const Edge middle = ioLayout.Middle(inLeft, inRight);
    ioLayout.Add({ .left = inLeft, .right = middle }, kDecrementRegion | inFirstMark).Unless(kHasNoArrows);
    ioLayout.Add({ .left = middle, .right = inRight }, kIncrementRegion | inSecondMark).Unless(kHasNoArrows);
}

/// The drag area and the thumb of a scroll bar that its client asks to have no arrows: a plain cap at either end.
void AddTravelWithoutArrows(Layout& ioLayout, const ScrollBarGeometry& inBar)
{
    const Area travel = ioLayout.Inset({ .left = inBar.cap, .right = inBar.cap });
    ioLayout.Add(travel, kDragRegion).When(kHasNoArrows);
    AddThumb(ioLayout, travel, kHasNoArrows);
}

Layout ScrollBar(const ScrollBarGeometry& inBar, End inStart, End inEnd, bool inVertical)
{
    const auto length = [&](End inKind) {
        return inKind == End::Pair ? inBar.arrowPair : inKind == End::Arrow ? inBar.arrow : inBar.cap;
    };
    // With pairs at both ends each arrow exists twice. The mark tells the inner two apart: the
    // second of the start pair and the first of the end pair.
    const UInt32 inner = inStart == End::Pair && inEnd == End::Pair ? kInnerArrowRegion : 0;

    Layout layout(inVertical);
    const Area travel = layout.Inset({ .left = length(inStart), .right = length(inEnd) });
    layout.Add({}, kWholeRegion);
    layout.Add(travel, kDragRegion).Unless(kHasNoArrows);
    AddThumb(layout, travel, 0, kHasNoArrows);
    // One layout holds both forms: the travel above counts while kHasNoArrows is clear, the one
    // added here while it is set.
    AddTravelWithoutArrows(layout, inBar);

    if (inStart == End::Arrow)
        layout.Add({ .right = travel.left }, kDecrementRegion).Unless(kHasNoArrows);
    else if (inStart == End::Pair)
        AddArrowPair(layout, Edge::Left, travel.left, 0, inner);
    if (inEnd == End::Arrow)
        layout.Add({ .left = travel.right }, kIncrementRegion).Unless(kHasNoArrows);
    else if (inEnd == End::Pair)
        AddArrowPair(layout, travel.right, Edge::Right, inner, 0);
    return layout;
}

/// A track with no parts of its own.
Layout PlainTrack()
{
    Layout layout;
    layout.Add({}, kWholeRegion | kDragRegion);
    return layout;
}

void AddScrollBars(ThemeFile& ioFile, SInt16 inFirstID, const ScrollBarGeometry& inBar, bool inVertical)
{
    // The order sets the ids. From 400 on they are: arrows at either end, a pair at the end, a
    // pair at the start, pairs at both.
    constexpr std::pair<End, End> kArrangements[] = { { End::Arrow, End::Arrow }, { End::Cap, End::Pair },
        { End::Pair, End::Cap }, { End::Pair, End::Pair } };
    for (const auto& [start, end] : kArrangements)
        ScrollBar(inBar, start, end, inVertical).AddTo(ioFile, inFirstID++);
    // By now inFirstID has moved on by four, so a bar takes five ids in all, and the callers'
    // first ids must lie at least five apart.
    PlainTrack().AddTo(ioFile, inFirstID);
}

Layout Slider(const SliderGeometry& inSlider, ThumbDirection inDirection, bool inVertical)
{
    Layout layout(inVertical);
    // Centres the band: in a height of 30 a band of 20 starts halfway between 0 and 30 - 20, at 5.
    // The strips count from there.
    const Edge band = layout.Middle(Edge::Top, layout.Offset(Edge::Bottom, -inSlider.band));
    const auto strip = [&](int inStart, int inEnd) {
        return Area { .top = layout.Offset(band, inStart), .bottom = layout.Offset(band, inEnd) };
    };

    const Area travel = strip(inSlider.thumbStart[inDirection], inSlider.thumbEnd[inDirection]);
    layout.Add(travel, kWholeRegion);
    layout.Add(strip(inSlider.trackStart[inDirection], inSlider.trackStart[inDirection] + inSlider.trackThickness),
        kDragRegion);
    if (inDirection != kThumbPlain)
        layout.Add(strip(inSlider.tickStart[inDirection], inSlider.tickStart[inDirection] + inSlider.tickLength),
            kWholeRegion | kTickRegion);
    AddThumb(layout, travel);
    return layout;
}

void AddSliders(ThemeFile& ioFile)
{
    constexpr SInt16 kHorizontalIDs[][kThumbDirectionCount] = { { 420, 421, 422 }, { 460, 461, 462 },
        { 468, 469, 470 } };
    // Backward and forward swap places against the horizontal ids: 427 is the backward thumb's and
    // 426 the forward one's.
    constexpr SInt16 kVerticalIDs[][kThumbDirectionCount] = { { 425, 427, 426 }, { 465, 467, 466 }, { 471, 473, 472 } };
    for (const ThemeImageSize size : kControlSizes) {
        for (const ThumbDirection direction : { kThumbPlain, kThumbBackward, kThumbForward }) {
            Slider(kHorizontalSlider[size], direction, false).AddTo(ioFile, kHorizontalIDs[size][direction]);
            Slider(kVerticalSlider[size], direction, true).AddTo(ioFile, kVerticalIDs[size][direction]);
        }
    }
}

// Given with the fill alone, since the trough is painted the same in each state.
const StateChoice kDimmedStates { { kLayoutInactive, kStateInactive }, { kLayoutDisabled, kStateUnavailable } };

// Makes one layout for one bar. Determinate and Indeterminate both add to the layout that the
// constructor began, so an object is good for a single call to one of them. The layout they return
// belongs to the object and has to be used while that exists.
class ProgressLayout {
public:
    ProgressLayout(Artwork& ioArt, const ProgressGeometry& inBar, bool inVertical)
        : fArt(ioArt)
        , fBar(inBar)
        , fVertical(inVertical)
        , fLayout(inVertical)
    {
        fTop = fLayout.Middle(Edge::Top, fLayout.Offset(Edge::Bottom, -inBar.thickness));
        fBottom = fLayout.Offset(fTop, inBar.thickness);
        fEdges = { Edge::Left, fLayout.Offset(Edge::Left, inBar.cap), fLayout.Offset(Edge::Right, -inBar.cap),
            Edge::Right };
        fLayout.Add({ .top = fTop, .bottom = fBottom }, kDragRegion);
    }

    const Layout& Determinate()
    {
        for (int piece = 0; piece < kPieceCount; ++piece)
            Add(fEdges, piece).Showing(Cut({ ProgressTrough(fBar) }, piece));

        // Asked for once, before the loop, because each call adds new edges to the layout.
        const Edges filled = FilledEdges();
        for (int piece = 0; piece < kPieceCount; ++piece)
            Add(filled, piece).When(kHasThumb).Showing(Cut({ ProgressFill(fBar), kActiveOrNot }, piece), kDimmedStates);
        return fLayout;
    }

    const Layout& Indeterminate()
    {
        for (int piece = 0; piece < kPieceCount; ++piece)
            Add(fEdges, piece).Showing(Cut({ ProgressFill(fBar), kActiveOrNot }, piece), kDimmedStates);

        // The stripes are one row of tiles over all three pieces, so that they run on unbroken at any length.
        const ThemeImageLocation stripes = Cut({ ProgressSheen(fBar), kOneLook, kStripePeriod }, 1);
        fLayout.Add({ .top = fTop, .bottom = fBottom }, kWholeRegion).Animated(stripes, stripes);
        return fLayout;
    }

private:
    static constexpr int kPieceCount = 3;
    using Edges = std::array<Edge, kPieceCount + 1>;

    /// The fill has the trough's three pieces, each cut short where the value ends. An upright one rises.
    Edges FilledEdges()
    {
        const Edge start = fVertical ? Edge::Right : Edge::Left;
        const auto addValueEdge = [&] {
            return fVertical ? fLayout.Minus(start, kThumbStartMeta) : fLayout.Plus(start, kThumbStartMeta);
        };
        const Edge end = addValueEdge();
        // StoppingAt limits the edge added last, so the result of this call is not needed, but
        // nothing may come between the two. The value edge is added a second time below for the
        // same reason.
        fLayout.Offset(start, fVertical ? -fBar.cap : fBar.cap);
        const Edge capEnd = fLayout.StoppingAt(end);
        addValueEdge();
        // With a cap of 4 in a bar 100 long, a value of 2 gives the edges 0, 2, 2, 2 and leaves
        // two pieces empty; 50 gives 0, 4, 50, 50; 98 gives 0, 4, 96, 98.
        const Edge middleEnd = fLayout.StoppingAt(fEdges[fVertical ? 1 : 2]);
        // Edges run from left to right, so an upright bar lists them from the value back to the
        // start.
        return fVertical ? Edges { end, middleEnd, capEnd, start } : Edges { start, capEnd, middleEnd, end };
    }

    Part& Add(const Edges& inEdges, int inPiece)
    {
        return fLayout.Add({ fTop, inEdges[inPiece], fBottom, inEdges[inPiece + 1] }, kWholeRegion);
    }

    ThemeImageLocation Cut(Subject inSubject, int inPiece)
    {
        // The picture is a cap, one tile and a cap. If a cap is 4 and a tile 32, the cuts lie at
        // 0, 4, 36 and 40, and piece 1 is 32 wide from 4.
        const int starts[] = { 0, fBar.cap, fBar.cap + kTileLength, 2 * fBar.cap + kTileLength };
        inSubject.transposed = fVertical;
        return fArt.AddList(inSubject, { starts[kPieceCount], fBar.thickness },
            Whole({ starts[inPiece + 1] - starts[inPiece], fBar.thickness }).Moved(starts[inPiece], 0));
    }

    Artwork& fArt;
    const ProgressGeometry& fBar;
    bool fVertical;
    Layout fLayout;
    Edge fTop;
    Edge fBottom;
    Edges fEdges;
};

}

void AddTrackLayouts(ThemeFile& ioFile, Artwork& ioArt)
{
    AddScrollBars(ioFile, 400, kScrollBar[kThemeImageSizeNormal], false);
    AddScrollBars(ioFile, 405, kScrollBar[kThemeImageSizeNormal], true);
    AddScrollBars(ioFile, 410, kScrollBar[kThemeImageSizeSmall], false);
    AddScrollBars(ioFile, 415, kScrollBar[kThemeImageSizeSmall], true);
    AddSliders(ioFile);

    // Each vertical bar follows its horizontal one.
    for (const bool vertical : { false, true }) {
        // Each layout has a new object, which lives until the end of the statement, so AddTo can
        // still read it. The flag counts as 0 or 1: 430 is horizontal, 431 upright.
        ProgressLayout(ioArt, kProgressBar[kThemeImageSizeNormal], vertical)
            .Determinate()
            .AddTo(ioFile, 430 + vertical);
        ProgressLayout(ioArt, kProgressBar[kThemeImageSizeSmall], vertical).Determinate().AddTo(ioFile, 435 + vertical);
        ProgressLayout(ioArt, kProgressBar[kThemeImageSizeNormal], vertical)
            .Indeterminate()
            .AddTo(ioFile, 440 + vertical);
        ProgressLayout(ioArt, kProgressBar[kThemeImageSizeSmall], vertical)
            .Indeterminate()
            .AddTo(ioFile, 445 + vertical);
    }

    constexpr SInt16 kRelevanceBarID = 450;
    PlainTrack().AddTo(ioFile, kRelevanceBarID);
}
