// The images of the menu bar and of menus.

#include "Artwork.h"

namespace {

// Adds the menu images to the Artwork, most of them in the normal size. Bars and selections are
// flat fills, so their caps and tiles join without a seam. Arrows and item marks take their colour
// from ItemColor when they are painted, so one painter serves all their looks. DrawMenuCallout is
// also used by the menu layouts, which need it pointing in other directions.
constexpr ThemeImageSize kSize = kThemeImageSizeNormal;

/// What lies on a selected item is white.
Color ItemColor(const Shade& inShade)
{
    // Pressed stands for the selected item, whose background DrawSelection fills with the strong
    // accent; dark ink would be hard to read there.
    return inShade.look == Look::Pressed ? kWhite : inShade.IsDimmed() ? kEdge : kInk;
}

void DrawBar(Canvas& ioCanvas, const Shade&)
{
    // The line's colour goes over the whole bar first, and the surface then covers all but the
    // bottom row. In the other order the surface would be lost.
    ioCanvas.Fill(ioCanvas.Bounds(), kSoftEdge);
    ioCanvas.Fill(ioCanvas.Bounds().Inset({ .bottom = 1 }), kPaneSurface);
}

void DrawSelection(Canvas& ioCanvas, const Shade& inShade)
{
    ioCanvas.Fill(ioCanvas.Bounds(), inShade.accent.strong);
}

/// Four strands woven round a square.
void DrawLogo(Canvas& ioCanvas, const Shade& inShade)
{
    const bool selected = inShade.look == Look::Pressed;
    // The strands form a pinwheel of 13 by 13 with gaps of one pixel and an open middle. Lying
    // strands, wider than high, get the accent and upright ones the ink; when selected, all turn
    // white.
    const Box strands[] = { { 0, 0, 8, 4 }, { 5, 9, 8, 4 }, { 9, 0, 4, 8 }, { 0, 5, 4, 8 } };
    for (const Box& strand : strands)
        ioCanvas.Fill(strand.Moved(2, 4),
            selected                           ? kWhite
                : strand.width > strand.height ? inShade.accent.strong
                                               : kInk,
            1.5);
}

Painter Arrow(Direction inDirection)
{
    return [=](Canvas& ioCanvas, const Shade& inShade) {
        ioCanvas.Chevron(ioCanvas.Bounds().Center(), 3.5, inDirection, ItemColor(inShade));
    };
}

void AddItemMarks(Artwork& ioArt)
{
    const std::pair<SInt16, Painter> marks[] = {
        { 260,
            [](Canvas& ioCanvas, const Shade& inShade) {
                ioCanvas.Line({ { 1.3, 5.5 }, { 4, 8.5 }, { 9.3, 1.6 } }, ItemColor(inShade), 1.7);
            } },
        { 261,
            [](Canvas& ioCanvas, const Shade& inShade) {
                ioCanvas.Polygon({ { 5, 1.5 }, { 8.5, 5 }, { 5, 8.5 }, { 1.5, 5 } }, ItemColor(inShade), 1);
            } },
        { 262,
            [](Canvas& ioCanvas, const Shade& inShade) {
                ioCanvas.Dot({ 5, 5 }, 3, ItemColor(inShade));
            } },
        { 263,
            [](Canvas& ioCanvas, const Shade& inShade) {
                ioCanvas.Fill({ 1, 4, 8, 2 }, ItemColor(inShade), 1);
            } },
    };
    // Positions in these painters are pixels of the 11 by 10 image, so a change of its extent
    // means moving the points too.
    for (const auto& [listID, paint] : marks)
        ioArt.AddList(listID, paint, { Look::Normal, Look::Pressed, Look::Disabled }, { 11, 10 });
}

}

// The tip lies on the edge opposite the base: with a height of 8, pointing up puts the base at 8
// and the tip at 0. The fill is the menu's own colour, so the two merge.
void DrawMenuCallout(Canvas& ioCanvas, bool inPointsUp)
{
    const Box box = ioCanvas.Bounds();
    const double base = inPointsUp ? box.height : 0;
    ioCanvas.Polygon({ { 0, base }, { box.width, base }, { box.width / 2, box.height - base } }, kMenuSurface);
}

void AddMenuArt(Artwork& ioArt)
{
    ioArt.Add(kThemeImageMenuCallout, kSize,
        { [](Canvas& ioCanvas, const Shade&) { DrawMenuCallout(ioCanvas, true); } }, kMenuCallout);
    ioArt.Add(kThemeImageMenuBarCaps, kSize, { DrawBar }, { 16, kMenuBarHeight });
    ioArt.Add(kThemeImageMenuBar, kSize, { DrawBar }, { kTileLength, kMenuBarHeight });
    ioArt.Add(kThemeImageMenuTitleSelected, kSize, { DrawSelection }, { kTileLength, kMenuBarHeight });
    ioArt.Add(kThemeImageMenuTitleSelectedCaps, kSize, { DrawSelection }, { 16, kMenuBarHeight });
    ioArt.Add(kThemeImageMenuItemSelected, kSize, { DrawSelection }, { kTileLength, kTileLength });
    ioArt.Add(kThemeImageMenuSeparator, kSize, { Flat(kSoftEdge) }, { kTileLength, 1 });
    ioArt.Add(kThemeImageMenuLogo, kSize, { DrawLogo, kButtonLooks }, { kMenuLogoWidth, kMenuBarHeight });

    constexpr Extent kArrowImage { 11, 11 };
    // The size constants of the next four images tell directions, not scales: normal is right or
    // down, small is left or up.
    ioArt.Add(kThemeImageMenuHierarchicalArrow, kThemeImageSizeNormal, { Arrow(Direction::Right), kButtonLooks },
        kArrowImage);
    ioArt.Add(
        kThemeImageMenuHierarchicalArrow, kThemeImageSizeSmall, { Arrow(Direction::Left), kButtonLooks }, kArrowImage);
    ioArt.Add(kThemeImageMenuScrollArrow, kThemeImageSizeNormal, { Arrow(Direction::Down), kButtonLooks }, kArrowImage);
    ioArt.Add(kThemeImageMenuScrollArrow, kThemeImageSizeSmall, { Arrow(Direction::Up), kButtonLooks }, kArrowImage);
    AddItemMarks(ioArt);
}
