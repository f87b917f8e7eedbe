// The images of what holds or divides other things: groups, panes, tabs, segments, wells, headers and round fields.

#include "Artwork.h"

namespace {

// Adds images that are mostly cut into pieces, so that corners and caps keep their shape while the
// middle can fill any length. A painter draws the whole shape through DrawFace, and the piece
// lists passed to Artwork::Add say which image IDs take which part. The order of those IDs is
// shared with the tab and pane layouts, which reckon them from the first one. Sizes, margins and
// caps come from common constants, so images and layouts agree.
constexpr ThemeImageSize kSize = kThemeImageSizeNormal;
// OnInactive is here but OnDisabled is not; the tab layouts accordingly use kStateOnInactive for a
// front tab that is either inactive or disabled.
constexpr Looks kTabLooks { Look::Disabled, Look::Normal, Look::Pressed, Look::On, Look::OnPressed, Look::OnInactive,
    Look::Rollover, Look::Inactive, Look::Disabled };

// The look is ignored, and the face is not raised, so no shadow shows through a translucent fill.
Painter Panel(Insets inMargin, double inRadius, Color inFill, Color inEdge)
{
    return [=](Canvas& ioCanvas, const Shade&) {
        DrawFace(ioCanvas, ioCanvas.Bounds().Inset(inMargin), inRadius, { inFill, inEdge });
    };
}

void AddGroups(Artwork& ioArt)
{
    // The groups are translucent so that they suit any background, and one another when nested.
    const struct {
        // The first of nine consecutive IDs, row by row from the top left.
        ThemeImageID first;
        Color fill, edge;
    } groups[] = {
        { kThemeImageTabPaneTopLeft, kPaneSurface, kSoftEdge },
        { kThemeImagePrimaryGroupTopLeft, kInk.WithAlpha(0.028), kInk.WithAlpha(0.12) },
        { kThemeImageSecondaryGroupTopLeft, kInk.WithAlpha(0.045), kInk.WithAlpha(0.04) },
        { kThemeImageInsetTabPaneTopLeft, kSunkenSurface, kEdge },
    };
    // Nesting deepens the tint: one primary group covers the background with 2.8 % ink, two with
    // about 5.5 %. The margin left free around the shape is made up for in the pane's layout.
    for (const auto& group : groups)
        ioArt.Add(NinePieces::InRows(group.first, { kPaneCorner, kPaneCorner, kPaneCorner, kPaneCorner }), kSize,
            { Panel(kPaneMargin, 6, group.fill, group.edge) });
}

void AddWells(Artwork& ioArt)
{
    // The library fills this well's middle itself, with the same black.
    ioArt.Add(NinePieces::InRows(kThemeImageWellTopLeft, { 6, 6, 6, 6 }), kSize,
        { Panel({}, 5, kBlack.WithAlpha(25.0 / 255), kBlack.WithAlpha(0.15)) });

    const Painter generic = [](Canvas& ioCanvas, const Shade& inShade) {
        // A pressed well is shown as one that is on, with the accent's tint. Only fill and edge
        // are passed on, which drops the shadow that ButtonFace may ask for.
        const Face face = (inShade.look == Look::Pressed ? inShade.With(Look::On) : inShade).ButtonFace();
        DrawFace(ioCanvas, ioCanvas.Bounds().Inset(2), 6, { face.fill, face.edge });
    };
    const NinePieces pieces {
        { kThemeImageGenericWellTopLeft, kThemeImageGenericWellTop, kThemeImageGenericWellTopRight,
            kThemeImageGenericWellLeft, kThemeImageGenericWellCenter, kThemeImageGenericWellRight,
            kThemeImageGenericWellBottomLeft, kThemeImageGenericWellBottom, kThemeImageGenericWellBottomRight },
        { 13, 9, 8, 9 }
    };
    ioArt.Add(pieces, kSize, { generic, kButtonLooks });
}

/// Tabs and segments have four images in a row: both caps, the middle and the separator.
void AddJoinedButtons(Artwork& ioArt, ThemeImageID inFirst, ThemeImageSize inSize, const ButtonGeometry& inGeometry,
    Subject inSubject, double inRadius)
{
    // A transposed image gets no shadow, because the row below the face would end up beside it.
    // The subject is a copy, so its painter can be replaced here while its looks and direction
    // stay.
    inSubject.paint = [=](Canvas& ioCanvas, const Shade& inShade) {
        const Face face = inShade.ButtonFace();
        DrawFace(ioCanvas, ioCanvas.Bounds().Inset(inGeometry.margin), inRadius,
            { face.fill, face.edge, face.glyph, face.raised && !inSubject.transposed });
    };
    // The pieces are wanted as left, middle, right, but the IDs run left cap, right cap, middle;
    // hence 2 before 1.
    ioArt.Add({ inFirst, inFirst + 2, inFirst + 1, kTabCap, kTabCap }, inSize, inSubject, inGeometry.imageHeight);

    // The separator is one pixel of edge colour, inset like the face so that it does not stick out
    // above or below it.
    inSubject.paint = [=](Canvas& ioCanvas, const Shade& inShade) {
        ioCanvas.Fill(ioCanvas.Bounds().Inset(inGeometry.margin), inShade.ButtonFace().edge);
    };
    ioArt.Add(inFirst + 3, inSize, inSubject, { 1, inGeometry.imageHeight });
}

void AddTabsAndSegments(Artwork& ioArt)
{
    // Indexed by size, so a control size must be below 3. The bottom margin of 1 leaves a row for
    // the shadow: of 22 pixels the face takes 21. The mini segment fills its image and has no such
    // row.
    constexpr ButtonGeometry kSegment[] = { { 22, { 0, 0, 1, 0 } }, { 19, { 0, 0, 1, 0 } }, { 15, {} } };
    for (const ThemeImageSize size : kControlSizes) {
        AddJoinedButtons(
            ioArt, kThemeImageTabRowStartCap, size, kTab[size], { .looks = kTabLooks }, kControlRadius[size]);
        AddJoinedButtons(ioArt, kThemeImageTabColumnStartCap, size, kTab[size],
            { .looks = kTabLooks, .transposed = true }, kControlRadius[size]);
        AddJoinedButtons(
            ioArt, kThemeImageSegmentLeft, size, kSegment[size], { .looks = kSelectableLooks }, kControlRadius[size]);
    }
    AddJoinedButtons(ioArt, kThemeImageInsetSegmentLeft, kSize, kSegment[kSize], { .looks = kSelectableLooks },
        kControlRadius[kThemeImageSizeMini]);
}

void AddHeaders(Artwork& ioArt)
{
    const Painter surface = [](Canvas& ioCanvas, const Shade& inShade) {
        ioCanvas.Fill(ioCanvas.Bounds(),
            inShade.look == Look::Pressed ? kSoftEdge
                : inShade.IsDimmed()      ? kWindowSurface
                                          : kPaneSurface);
    };
    // The surface is one flat colour without an edge, so the pieces meet unseen.
    ioArt.Add({ kThemeImageHeaderLeft, kThemeImageHeaderCenter, kThemeImageHeaderRight, 3, 3 }, kSize,
        { surface, kButtonLooks }, kTileLength);
    ioArt.Add(kThemeImagePlacard, kSize, { surface, kButtonLooks }, { kTileLength, kTileLength });
}

void DrawMagnifier(Canvas& ioCanvas, const Shade& inShade, bool inHasMenu)
{
    // One unit is a pixel in a field of normal height, and the drawing shrinks with the smaller
    // ones. The strokes keep their width, so that they do not become too thin.
    const double unit = ioCanvas.Bounds().height / kFieldHeight[kSize];
    const Color color = inShade.look == Look::Pressed ? kInk : kDimInk;
    ioCanvas.Arc({ 9 * unit, 10 * unit }, 3.8 * unit, 0, 1, color, 1.4);
    ioCanvas.Line({ { 12 * unit, 13 * unit }, { 14.5 * unit, 15.5 * unit } }, color, 1.4);
    if (inHasMenu)
        ioCanvas.Chevron({ 17.5 * unit, 11 * unit }, 2 * unit, Direction::Down, color, 1.2);
}

void DrawCancel(Canvas& ioCanvas, const Shade& inShade)
{
    const Spot center = ioCanvas.Bounds().Center();
    const double radius = ioCanvas.Bounds().height * 0.31;
    ioCanvas.Dot(center, radius, inShade.look == Look::Pressed ? kGlyph : Color { 0x98A0AB });
    // An eighth and three eighths of a turn are the diagonals. Each line runs to the point half a
    // turn on, straight through the centre, and the two make a cross.
    for (const double turns : { 0.125, 0.375 })
        ioCanvas.Line(
            { AroundClock(center, radius / 2, turns), AroundClock(center, radius / 2, turns + 0.5) }, kWhite, 1.4);
}

void AddRoundFields(Artwork& ioArt)
{
    // Indexed by size, like the field heights.
    constexpr int kCap[] = { 12, 12, 10 };
    const Painter field = [](Canvas& ioCanvas, const Shade& inShade) {
        DrawFace(ioCanvas, ioCanvas.Bounds(), kRound, { kWhite, inShade.IsDimmed() ? kSoftEdge : kEdge });
    };
    const auto magnifier = [](bool inHasMenu) -> Painter {
        return [=](Canvas& ioCanvas, const Shade& inShade) { DrawMagnifier(ioCanvas, inShade, inHasMenu); };
    };

    for (const ThemeImageSize size : kControlSizes) {
        const int height = kFieldHeight[size];
        ioArt.Add({ kThemeImageControlRoundTextLeft, kThemeImageControlRoundTextCenter,
                      kThemeImageControlRoundTextRight, kCap[size], kCap[size] },
            size, { field, kActiveOrNot }, height);
        ioArt.Add(kThemeImageControlRoundTextCancel, size, { DrawCancel, kButtonLooks }, { height, height });
        // Drawn at the size of the icon's place, so that nothing is stretched.
        const Extent search { kSearchIconWidth[size], height };
        ioArt.Add(kThemeImageControlRoundTextSearch, size, { magnifier(false), kButtonLooks }, search);
        ioArt.Add(kThemeImageControlRoundTextSearchMenu, size, { magnifier(true), kButtonLooks }, search);
    }
}

}

void AddPanelArt(Artwork& ioArt)
{
    AddGroups(ioArt);
    AddWells(ioArt);
    AddTabsAndSegments(ioArt);
    AddHeaders(ioArt);
    AddRoundFields(ioArt);
}
