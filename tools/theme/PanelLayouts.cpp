// The layouts of classic tabs and their panes, of menus, of backgrounds and of the focus ring.

#include "Layout.h"

namespace {

// Describes where images and fills go, as Layout objects made of parts, and writes each under its
// numbers in the theme file. A part's area is given by edges relative to the rectangle being
// drawn, so it follows any size. Conditions on flag bits choose between alternative parts.
// ForEachCell supplies the grid of nine for panes, menus and the focus ring. Tabs and panes look
// up images that are already in the Artwork, while menus add theirs as they go.
constexpr UInt32 kLogoRegion = Region(1);
constexpr UInt32 kContentRegion = Region(9);

/// Calls a function for the nine cells of an area with fixed edges, row by row.
template<typename Function>
void ForEachCell(Layout& ioLayout, Area inOuter, int inCorner, Function inFunction)
{
    // The corners stay inCorner wide and high, and the middle row and column take up the rest.
    // Four edges each way bound three cells, so cell (2, 0) lies between rows[2] and rows[3].
    const Area inner = ioLayout.Inset({ inCorner, inCorner, inCorner, inCorner }, inOuter);
    const Edge rows[] = { inOuter.top, inner.top, inner.bottom, inOuter.bottom };
    const Edge columns[] = { inOuter.left, inner.left, inner.right, inOuter.right };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            inFunction(Area { rows[row], columns[column], rows[row + 1], columns[column + 1] }, row, column);
    }
}

Layout Tab(const Artwork& inArt, ThemeImageSize inSize, bool inVertical)
{
    constexpr UInt32 kIsFront = 1;
    const StateChoice behind { { kLayoutInactive, kStateUnavailable }, { kLayoutPressed, kStatePressed },
        { kLayoutDisabled, kStateInactive } };
    const StateChoice front { { kLayoutActive, kStateOn }, { kLayoutInactive, kStateOnInactive },
        { kLayoutDisabled, kStateOnInactive } };
    const ButtonGeometry& tab = kTab[inSize];
    const ThemeImageID first = inVertical ? kThemeImageTabColumnStartCap : kThemeImageTabRowStartCap;

    Layout layout(inVertical);
    // The bottom is measured from the top edge, so the tab keeps the height of its image even in a
    // taller rectangle.
    const Area whole { .bottom = layout.Offset(Edge::Top, tab.imageHeight) };
    const Area middle = layout.Inset({ .left = kTabCap, .right = kTabCap }, whole);
    // The order is that of the image IDs: left cap, right cap, middle. Piece 1 thus finds first +
    // 1, the right cap.
    const Area pieces[] = { { whole.top, whole.left, whole.bottom, middle.left },
        { whole.top, middle.right, whole.bottom, whole.right }, middle };
    for (int piece = 0; piece < 3; ++piece) {
        // Each piece is added twice with opposite conditions, so one of the two shows, with the
        // states for a tab behind or in front.
        layout.Add(pieces[piece], kWholeRegion).Unless(kIsFront).Showing(inArt.Find(first + piece, inSize), behind);
        layout.Add(pieces[piece], kWholeRegion).When(kIsFront).Showing(inArt.Find(first + piece, inSize), front);
    }
    layout.Add(layout.Inset(tab.margin, middle), kContentRegion);
    return layout;
}

void AddTabs(ThemeFile& ioFile, const Artwork& inArt)
{
    // By size, for tabs along the top and bottom edges, then along the left and right.
    constexpr SInt16 kRowIDs[][2] = { { 310, 320 }, { 315, 325 }, { 351, 352 } };
    constexpr SInt16 kColumnIDs[][2] = { { 330, 340 }, { 335, 345 }, { 353, 354 } };
    for (const ThemeImageSize size : kControlSizes) {
        for (const SInt16 id : kRowIDs[size])
            Tab(inArt, size, false).AddTo(ioFile, id);
        for (const SInt16 id : kColumnIDs[size])
            Tab(inArt, size, true).AddTo(ioFile, id);
    }

    Layout pane;
    // The images keep a free margin around the drawn pane. Growing the area by that margin puts
    // the pane's edge on the rectangle: with a margin of 3 the image starts 3 pixels outside.
    const Area outer = pane.Inset({ -kPaneMargin.top, -kPaneMargin.left, -kPaneMargin.bottom, -kPaneMargin.right });
    ForEachCell(pane, outer, kPaneCorner, [&](Area inCell, int inRow, int inColumn) {
        pane.Add(inCell, kWholeRegion)
            .Showing(inArt.Find(kThemeImageTabPaneTopLeft + 3 * inRow + inColumn, kThemeImageSizeNormal));
    });
    pane.Add({}, kBackgroundRegion).Filled(kBrushTabPane);
    for (const SInt16 id : { 300, 301, 350 })
        pane.AddTo(ioFile, id);
}

void AddCallouts(Layout& ioLayout, Artwork& ioArt, Area inMenu)
{
    constexpr UInt32 kHasCallout = 0x200;
    constexpr UInt32 kOnSide = 0x400;
    constexpr UInt32 kOnFarEdge = 0x800;
    constexpr int kOffsetMeta = 4;

    for (const bool onSide : { false, true }) {
        // Going back by half the callout's width centres it on the given offset.
        const Edge along =
            ioLayout.Offset(ioLayout.Plus(onSide ? Edge::Top : Edge::Left, kOffsetMeta), -kMenuCallout.width / 2);
        for (const bool far : { false, true }) {
            // On the far side the callout starts at the menu's edge; on the near side it starts
            // its own height before it, so that its base touches the menu.
            const Edge across = far ? (onSide ? inMenu.right : inMenu.bottom)
                                    : ioLayout.Offset(onSide ? inMenu.left : inMenu.top, -kMenuCallout.height);
            const Area area = onSide ? ioLayout.Sized(along, across, { kMenuCallout.height, kMenuCallout.width })
                                     : ioLayout.Sized(across, along, kMenuCallout);
            const Subject callout { .paint = [=](Canvas& ioCanvas, const Shade&) { DrawMenuCallout(ioCanvas, !far); },
                .transposed = onSide };
            // The bits that do not apply are excluded, or several callouts would answer at once:
            // for the left side, 0x600 must be set and 0x800 clear; for the top, 0x200 set and
            // 0xC00 clear.
            const UInt32 place = (onSide ? kOnSide : 0) | (far ? kOnFarEdge : 0);
            ioLayout.Add(area, kWholeRegion)
                .When(kHasCallout | place)
                .Unless((kOnSide | kOnFarEdge) & ~place)
                .Showing(ioArt.AddList(callout, kMenuCallout, Whole(kMenuCallout)))
                .Masked();
        }
    }
}

/// The rounded ends lie beyond the rectangle, so that the shape of one item's rectangle covers all of the item.
void AddMenuShapes(ThemeFile& ioFile, Artwork& ioArt)
{
    constexpr Extent kDisc { 2 * kMenuCorner, 2 * kMenuCorner };
    const Subject disc { [](Canvas& ioCanvas, const Shade&) {
        ioCanvas.Fill(ioCanvas.Bounds(), kMenuSurface, kRound);
    } };

    Layout menu;
    // Grown by one corner above and below, so the middle row of cells is exactly the item's
    // rectangle and the corner rows lie outside it.
    const Area outer = menu.Inset({ .top = -kMenuCorner, .bottom = -kMenuCorner });
    ForEachCell(menu, outer, kMenuCorner, [&](Area inCell, int inRow, int inColumn) {
        Part& part = menu.Add(inCell, kWholeRegion);
        // Only the four corners show an image; the other cells merely add their full area to the
        // shape. Each corner cuts its quarter from the disc: the integer division turns column 0
        // into 0 and column 2 into 1, so the right half starts at kMenuCorner.
        if (inRow != 1 && inColumn != 1) {
            const Box quarter =
                Whole({ kMenuCorner, kMenuCorner }).Moved(inColumn / 2 * kMenuCorner, inRow / 2 * kMenuCorner);
            part.Showing(ioArt.AddList(disc, kDisc, quarter)).Masked();
        }
    });
    AddCallouts(menu, ioArt, outer);
    for (const SInt16 id : { 257, 258, 259 })
        menu.AddTo(ioFile, id);
}

void AddMenuBarAndItem(ThemeFile& ioFile)
{
    Layout bar;
    bar.Add({}, kWholeRegion);
    bar.Add(bar.Sized(Edge::Top, bar.Offset(Edge::Left, kMenuTitleOffset), { kMenuLogoWidth, kMenuBarHeight }),
        kLogoRegion);
    bar.AddTo(ioFile, 256);

    constexpr UInt32 kHasSubmenu = 0x004;
    constexpr UInt32 kRightToLeft = 0x100;
    constexpr int kBelowContent = 2;
    constexpr int kRoomForArrow = 39;
    // One of three content areas applies. An item 200 wide gives its content the full width
    // without a submenu, and 161 with one, the free 39 lying on the right, or on the left when the
    // text runs from right to left.
    Layout item;
    item.Add({}, kWholeRegion);
    item.Add(item.Inset({ .bottom = kBelowContent }), kContentRegion).Unless(kHasSubmenu);
    item.Add(item.Inset({ .bottom = kBelowContent, .right = kRoomForArrow }), kContentRegion)
        .When(kHasSubmenu)
        .Unless(kRightToLeft);
    item.Add(item.Inset({ .left = kRoomForArrow, .bottom = kBelowContent }), kContentRegion)
        .When(kHasSubmenu | kRightToLeft);
    item.AddTo(ioFile, 261);
}

void AddBackgrounds(ThemeFile& ioFile)
{
    const std::pair<SInt16, SInt16> backgrounds[] = { { 610, kBrushWindowHeader }, { 740, kBrushPlacard } };
    for (const auto& [id, brush] : backgrounds) {
        Layout layout;
        layout.Add({}, kWholeRegion | kBackgroundRegion).Filled(brush);
        layout.AddTo(ioFile, id);
    }

    constexpr int kRingWidth = 2;
    Layout ring;
    // The area grows by the ring's width and the corners are just as wide, so the middle cell is
    // the original rectangle. Leaving it out keeps the ring outside: around 100 by 20 it measures
    // 104 by 24.
    ForEachCell(ring, ring.Inset({ -kRingWidth, -kRingWidth, -kRingWidth, -kRingWidth }), kRingWidth,
        [&](Area inCell, int inRow, int inColumn) {
            if (inRow != 1 || inColumn != 1)
                ring.Add(inCell, kWholeRegion).Filled(kBrushFocus);
        });
    ring.AddTo(ioFile, 720);
}

}

// The tab and pane images must be in the Artwork before this is called, since AddTabs only looks
// them up.
void AddPanelLayouts(ThemeFile& ioFile, Artwork& ioArt)
{
    AddTabs(ioFile, ioArt);
    AddMenuShapes(ioFile, ioArt);
    AddMenuBarAndItem(ioFile);
    AddBackgrounds(ioFile);
}
