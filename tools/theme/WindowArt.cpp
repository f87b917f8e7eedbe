// The images of window frames: title bars, their widgets, grow boxes, and the textured and drawer frames.

#include "Artwork.h"

namespace {

// The size that images made in one size only are added under. It also picks the row of kTitleBar
// that gives the bars their height.
constexpr ThemeImageSize kSize = kThemeImageSizeNormal;
constexpr Color kActiveBarTop { 0xEBEDF0 };
constexpr Color kActiveBarBottom { 0xE0E3E8 };
constexpr Color kInactiveBar { 0xF6F7F8 };

// AddWidgets adds these values to the ID of a close box, so their order must stay that of the
// consecutive image IDs.
enum class Widget {
    Close,
    Collapse,
    Zoom,
    Toolbar
};

/// To a close box, "on" means that the document has been changed.
Face WidgetFace(const Shade& inShade)
{
    // Looks without a case of their own, Look::On among them, fall to the default. A changed
    // document's close box thus has the colors of a normal one and differs only by the dot that
    // DrawWidget puts in it.
    switch (inShade.look) {
    case Look::Rollover: return { kWhite, kEdge, kInk };
    case Look::Pressed:
    case Look::OnPressed: return { inShade.accent.strong, inShade.accent.strong, kWhite };
    case Look::Inactive:
    case Look::OnInactive: return { { 0xEBEDF0 }, { 0xEBEDF0 }, { 0xA3AAB4 } };
    case Look::Disabled: return { { 0xE4E7EB }, { 0xE0E3E8 }, { 0xC6CBD3 } };
    default: return { { 0xCFD4DB }, { 0xCFD4DB }, kGlyph };
    }
}

// Paints the body first and then the glyph in a smaller box inside it, so the glyph scales with
// the body. An active and an inactive window differ only in the colors that WidgetFace picks.
void DrawWidget(Canvas& ioCanvas, const Shade& inShade, Widget inWidget, Box inBody)
{
    const Face face = WidgetFace(inShade);
    // Cut to a whole number so that the glyph stays on the same pixel grid as the body: a body 14
    // high gives 4.2, hence a margin of 4 and a glyph 6 high.
    const int margin = int(inBody.height * 0.3);
    const Box glyph = inBody.Inset(margin);
    // Only the close box reads this. The other widgets draw the same glyph whether they are on or
    // not.
    const bool modified =
        inShade.look == Look::On || inShade.look == Look::OnPressed || inShade.look == Look::OnInactive;
    DrawFace(ioCanvas, inBody, inBody.height * 0.28, face);

    if (inWidget == Widget::Close && modified) {
        ioCanvas.Dot(inBody.Center(), glyph.height / 2, face.glyph);
    } else if (inWidget == Widget::Close) {
        // Half a pixel inward puts the ends of the strokes at pixel centers and keeps their
        // thickness from spreading past the glyph's box.
        const Box ends = glyph.Inset(0.5);
        ioCanvas.Line({ { ends.x, ends.y }, { ends.Right(), ends.Bottom() } }, face.glyph, 1.3);
        ioCanvas.Line({ { ends.Right(), ends.y }, { ends.x, ends.Bottom() } }, face.glyph, 1.3);
    } else if (inWidget == Widget::Collapse) {
        ioCanvas.Fill({ glyph.x, glyph.Bottom() - 1, glyph.width, 1 }, face.glyph);
    } else if (inWidget == Widget::Zoom) {
        ioCanvas.Outline(glyph, face.glyph, 1);
    } else {
        // The spacing is a whole number, so the three dots meet the pixel grid alike and look the
        // same: a body 18 wide gives 3.6, cut to 3, and centers at -3, 0 and 3 from the middle.
        for (const double offset : { -1.0, 0.0, 1.0 })
            ioCanvas.Dot({ inBody.Center().x + offset * int(inBody.width / 5), inBody.Center().y }, inBody.height / 10,
                face.glyph);
    }
}

// Adds four images under consecutive IDs, from inFirst on. Pass the ID of a close box, since the
// widget's value is the offset from it. The plain, metal and plastic sets all come from here and
// look the same.
void AddWidgets(Artwork& ioArt, ThemeImageID inFirst, ThemeImageSize inSize)
{
    const TitleBarGeometry& bar = kTitleBar[inSize];
    for (const Widget widget : { Widget::Close, Widget::Collapse, Widget::Zoom, Widget::Toolbar }) {
        const Extent extent = widget == Widget::Toolbar ? bar.toolbarButton : bar.widget;
        // A document frame sets the toolbar button lower than the others, so its body keeps to the image's top.
        const Box pill =
            inSize == kThemeImageSizeNormal ? Whole(extent).Inset({ .bottom = 5 }) : Whole(extent).Inset({ .top = 1 });
        // The toolbar button's body is worked out from its own image size, while the other three
        // share the body given in the geometry table.
        const Box body = widget == Widget::Toolbar ? pill : bar.widgetBody;
        // Captures copies, since the painter can be called after this pass of the loop, with its
        // local variables, is over.
        const Painter paint = [=](Canvas& ioCanvas, const Shade& inShade) {
            DrawWidget(ioCanvas, inShade, widget, body);
        };
        ioArt.Add(inFirst + static_cast<int>(widget), inSize, { paint, kSelectableLooks }, extent);
    }
}

// Makes a painter for a bar of any size. The radius rounds the top corners only; 0 gives the
// square bar of utility windows.
Painter TitleBar(double inRadius)
{
    return [=](Canvas& ioCanvas, const Shade& inShade) {
        const Box box = ioCanvas.Bounds();
        const bool active = !inShade.IsDimmed();
        // The negative inset stretches the clip box below the image, so the rounding of its lower
        // corners falls outside and the bar's bottom stays square. This holds while kTileLength is
        // at least the radius.
        ioCanvas.Clip(box.Inset({ .bottom = -kTileLength }), inRadius);
        // A dimmed bar gets the same color at both ends, which makes it flat.
        ioCanvas.FillGradient(box, active ? kActiveBarTop : kInactiveBar, active ? kActiveBarBottom : kInactiveBar);
        // The last pixel row is the line between bar and content. It comes after the gradient,
        // which would otherwise cover it.
        ioCanvas.Fill({ 0, box.Bottom() - 1, box.width, 1 }, active ? Color { 0xC3C8D0 } : Color { 0xE0E3E8 });
    };
}

void AddTitleBars(Artwork& ioArt)
{
    ioArt.Add({ kThemeImageWindowTitleBarLeft, kThemeImageWindowTitleBar, kThemeImageWindowTitleBarRight, kTitleBarCap,
                  kTitleBarCap, true },
        kSize, { TitleBar(kWindowRadius), kActiveOrNot }, kTitleBar[kSize].height);
    for (const ThemeImageSize size : { kThemeImageSizeNormal, kThemeImageSizeSmall }) {
        // Utility bars are filed one size below their geometry: the normal image has the height of
        // the small title bar, and the small image that of the mini one. WithUtilityBars in the
        // layouts subtracts the 1 again, so change both together.
        const Extent extent { kTileLength, kTitleBar[size + 1].height };
        // One look only: when a utility window is highlighted, just its widgets and its title are redrawn.
        ioArt.Add(kThemeImageWindowUtilityTitleBar, size, { TitleBar(0) }, extent);
        ioArt.Add(kThemeImageWindowSideTitleBar, size, { .paint = TitleBar(0), .transposed = true }, extent);
    }
    ioArt.Add(kThemeImageAlertEdge, kSize, { Flat(kActiveBarBottom) }, { 4, kTileLength });
}

// The flags are independent: opaque fills the background, gripped draws the dots, and left moves
// the dots to the left corner. DrawGrowBox does not read the ID.
struct GrowBox {
    ThemeImageID id;
    bool opaque, gripped, left;
};

void DrawGrowBox(Canvas& ioCanvas, const Shade& inShade, const GrowBox& inBox, int inMargin)
{
    const Box box = ioCanvas.Bounds();
    if (inBox.opaque)
        ioCanvas.Fill(box, { 0xF7F8F9 });
    if (!inBox.gripped)
        return;

    // A triangle of dots in the corner.
    const int count = box.width > kTitleBar[kThemeImageSizeSmall].growBox ? 3 : 2;
    // The bottom row is the longest and each row above has one dot fewer: a count of 3 gives 3 + 2
    // + 1 = 6 dots, a count of 2 gives 3.
    for (int row = 0; row < count; ++row) {
        for (int column = 0; row + column < count; ++column) {
            // The last 1 is the dot's radius, so the outermost dots touch the margin. With a
            // margin of 3 the centers lie 4, 7 and 10 pixels from the side, and the same distances
            // from the bottom.
            const double inward = inMargin + 3.0 * column + 1;
            ioCanvas.Dot({ inBox.left ? inward : box.width - inward, box.height - inMargin - 3 * row - 1 }, 1,
                inShade.IsDimmed() ? kSoftEdge : Color { 0x98A0AB });
        }
    }
}

void AddGrowBoxes(Artwork& ioArt)
{
    // Both the box and the margin are copied into the painter, which therefore does not depend on
    // the local table below.
    const auto paint = [](GrowBox inBox, int inMargin) -> Painter {
        return [=](Canvas& ioCanvas, const Shade& inShade) { DrawGrowBox(ioCanvas, inShade, inBox, inMargin); };
    };
    // Without a grip the left flag changes nothing, so the last two boxes are drawn alike under
    // different IDs.
    const GrowBox boxes[] = {
        { kThemeImageGrowBox, true, true, false },
        { kThemeImageGrowBoxLeft, true, true, true },
        { kThemeImageGrowBoxTransparent, false, true, false },
        { kThemeImageGrowBoxTransparentLeft, false, true, true },
        { kThemeImageNoGrowBox, true, false, false },
        { kThemeImageNoGrowBoxLeft, true, false, true },
    };
    for (const GrowBox& box : boxes) {
        for (const ThemeImageSize size : { kThemeImageSizeNormal, kThemeImageSizeSmall })
            ioArt.Add(
                box.id, size, { paint(box, 3), kActiveOrNot }, { kTitleBar[size].growBox, kTitleBar[size].growBox });
    }
    // The wider margin moves the first dot 8 pixels in from the sides instead of 4. The corner is
    // transparent, so the window's texture shows behind the dots.
    ioArt.Add(kThemeImageGrowBoxMetal, kSize,
        { paint({ kThemeImageGrowBoxMetal, false, true, false }, 7), kActiveOrNot }, { 20, 20 });
}

// Ignores the shade, so one look is enough. Rim does the same for an outline.
Painter Mask(double inRadius)
{
    return [=](Canvas& ioCanvas, const Shade&) { ioCanvas.Fill(ioCanvas.Bounds(), kBlack, inRadius); };
}

Painter Rim(double inRadius, Color inColor)
{
    return [=](Canvas& ioCanvas, const Shade&) { ioCanvas.Outline(ioCanvas.Bounds(), inColor, inRadius); };
}

/// A fine weave, too faint to be seen as a pattern.
void DrawTexture(Canvas& ioCanvas, const Shade&)
{
    const Box box = ioCanvas.Bounds();
    ioCanvas.Fill(box, kMetalSurface);
    for (int y = 0; y < box.height; ++y) {
        // Odd rows start 2 pixels later, so the dashes are staggered: even rows cover pixels 0, 1,
        // 4, 5 and odd rows 2, 3, 6, 7. The pattern repeats after 4 pixels across and 2 down, and
        // the image's sides must be multiples of these for tiles to join without a seam.
        for (int x = y % 2 * 2; x < box.width; x += 4)
            ioCanvas.Fill(Whole({ 2, 1 }).Moved(x, y), kWhite.WithAlpha(0.08));
    }
}

void AddTexturedFrames(Artwork& ioArt)
{
    constexpr Insets kEdges { kFrameCorner, kFrameCorner, kFrameCorner, kFrameCorner };
    // Index 4 is the center of the nine pieces. It gets no image, as a frame has only corners and
    // edges to draw.
    const auto withoutCenter = [&](ThemeImageID inFirst) {
        NinePieces pieces = NinePieces::CornersFirst(inFirst, kEdges);
        pieces.ids[4] = kNoImage;
        return pieces;
    };
    ioArt.Add(withoutCenter(kThemeImageWindowMetalTopLeft), kSize, { Rim(kFrameRadius, kWhite.WithAlpha(0.55)) });
    ioArt.Add(withoutCenter(kThemeImageDrawerTopLeft), kSize, { Rim(kFrameRadius, kInk.WithAlpha(0.1)) });
    NinePieces mask = NinePieces::CornersFirst(kThemeImageWindowMetalMaskTopLeft, kEdges);
    mask.ids[4] = kNoImage;
    ioArt.Add(mask, kSize, { Mask(kFrameRadius) });
    for (const ThemeImageID id : { kThemeImageMetalBackground, kThemeImageMetalGrain })
        ioArt.Add(id, kSize, { DrawTexture }, { 2 * kTileLength, 2 * kTileLength });
}

void AddPlasticFrame(Artwork& ioArt)
{
    // The pieces are cut at the window's radius, so the whole curve lies in the corners and the
    // edges between them are straight and can be repeated.
    constexpr Insets kEdges { kWindowRadius, kWindowRadius, kWindowRadius, kWindowRadius };
    NinePieces mask = NinePieces::CornersFirst(kThemeImageWindowPlasticMaskTopLeft, kEdges);
    mask.ids[4] = kNoImage;
    ioArt.Add(mask, kSize, { Mask(kWindowRadius) });
    // Unlike the mask, the bevel keeps its center piece.
    ioArt.Add(NinePieces::CornersFirst(kThemeImageWindowPlasticBevelTopLeft, kEdges), kSize,
        { Rim(kWindowRadius, kWhite.WithAlpha(0.5)) });
    ioArt.Add({ kThemeImageWindowPlasticTitleBarLeft, kThemeImageWindowPlasticTitleBar,
                  kThemeImageWindowPlasticTitleBarRight, kTitleBarCap, kTitleBarCap, true },
        kSize, { TitleBar(kWindowRadius), kActiveOrNot }, kTitleBar[kSize].height);
    AddWidgets(ioArt, kThemeImageWindowPlasticCloseBox, kSize);

    // The outer two looks are drawn alike, and so are the inner two: the painter only asks whether
    // the shade is dimmed.
    constexpr Looks kLooks { Look::Inactive, Look::Normal, Look::Normal, Look::Inactive };
    const Painter gradient = [](Canvas& ioCanvas, const Shade& inShade) {
        ioCanvas.FillGradient(ioCanvas.Bounds(), inShade.IsDimmed() ? kInactiveBar : kActiveBarTop,
            inShade.IsDimmed() ? kWindowSurface : kMetalSurface);
    };
    // The two sizes differ only in the height over which the gradient runs: 80 pixels, or the
    // height of a title bar.
    ioArt.Add(kThemeImagePlasticBackground, kThemeImageSizeNormal, { gradient, kLooks }, { 4, 80 });
    ioArt.Add(kThemeImagePlasticBackground, kThemeImageSizeSmall, { gradient, kLooks }, { 4, kTitleBar[kSize].height });
}

}

void AddWindowArt(Artwork& ioArt)
{
    // Utility windows look these up in the small and mini sizes, so kControlSizes must include
    // both. Document windows use the metal set, which is added in the normal size alone.
    for (const ThemeImageSize size : kControlSizes)
        AddWidgets(ioArt, kThemeImageWindowCloseBox, size);
    AddWidgets(ioArt, kThemeImageWindowMetalCloseBox, kSize);
    AddTitleBars(ioArt);
    AddGrowBoxes(ioArt);
    AddTexturedFrames(ioArt);
    AddPlasticFrame(ioArt);
}
