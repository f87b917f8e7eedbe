// The images of the buttons that have a body: push, pop-up, arrow, bevel and round buttons, and list headers.

#include "Artwork.h"

namespace {

/// A default button pulses between its pressed look and state 4.
constexpr Looks kPushLooks { Look::Inactive, Look::Normal, Look::OnPressed, Look::OnPressed, Look::On, Look::Inactive,
    Look::Rollover, Look::Disabled, Look::Disabled };
// The top-left corner's fixed list keeps one image for inactive, state 5, rollover and both
// unavailable states, and Store gives a shared image the look of the unavailable state. All five
// are Inactive here, so that image agrees with the pieces that have lists of their own.
constexpr Looks kTallPushLooks { Look::Inactive, Look::Normal, Look::OnPressed, Look::OnPressed, Look::On,
    Look::Inactive, Look::Inactive, Look::Inactive, Look::Inactive };
// Pressed stands for the upper arrow held down and PressedSecond for the lower one;
// DrawLittleArrows fills the matching half.
constexpr Looks kArrowPairLooks { Look::Inactive, Look::Normal, Look::Pressed, Look::PressedSecond, Look::Normal,
    Look::Inactive, Look::Normal, Look::Disabled, Look::Disabled };

/// Bevel buttons and arrow buttons tell their variants apart by the image size.
constexpr ThemeImageSize kSizeForOn = kThemeImageSizeSmall;

// The margin is room left around the face in the image. The painter follows whatever canvas it
// gets, so one painter serves all the pieces of a control, and it copies its settings, since it
// outlives this call.
Painter Body(Insets inMargin, double inRadius, bool inOn = false)
{
    return [=](Canvas& ioCanvas, const Shade& inShade) {
        DrawFace(
            ioCanvas, ioCanvas.Bounds().Inset(inMargin), inRadius, (inOn ? inShade.TurnedOn() : inShade).ButtonFace());
    };
}

Painter Arrow(Direction inDirection, double inReach)
{
    return [=](Canvas& ioCanvas, const Shade& inShade) {
        ioCanvas.Chevron(ioCanvas.Bounds().Center(), inReach, inDirection, inShade.ButtonFace().glyph);
    };
}

void DrawUpAndDown(Canvas& ioCanvas, Spot inCenter, double inReach, Color inColor)
{
    const double apart = inReach / 2 + 1.75;
    ioCanvas.Chevron({ inCenter.x, inCenter.y - apart }, inReach, Direction::Up, inColor, 1.4);
    ioCanvas.Chevron({ inCenter.x, inCenter.y + apart }, inReach, Direction::Down, inColor, 1.4);
}

void AddPushButtons(Artwork& ioArt)
{
    for (const ThemeImageSize size : kControlSizes) {
        const ButtonGeometry& button = kPushButton[size];
        const int cap = button.margin.left + 8;
        ioArt.Add(
            { kThemeImagePushButtonLeft, kThemeImagePushButtonCenter, kThemeImagePushButtonRight, cap, cap, true },
            size, { Body(button.margin, kControlRadius[size]), kPushLooks }, button.imageHeight);
    }

    // The edges are top, left, bottom and right. As halfShown doubles the width only, the top-left
    // image is 28 by 13 and the bottom-left one 28 by 17.
    NinePieces tall = NinePieces::CornersFirst(kThemeImagePushButton9TopLeft, { 13, 14, 17, 14 });
    tall.halfShown = true;
    ioArt.Add(tall, kThemeImageSizeNormal,
        { Body(kPushButton[kThemeImageSizeNormal].margin, kControlRadius[kThemeImageSizeNormal]), kTallPushLooks });

    for (const ThemeImageSize size : { kThemeImageSizeNormal, kThemeImageSizeSmall }) {
        ioArt.Add(
            { kThemeImagePushButtonMetalLeft, kThemeImagePushButtonMetalCenter, kThemeImagePushButtonMetalRight, 6, 6 },
            size, { Body(kMetalButton[size].margin, kControlRadius[kThemeImageSizeMini]), kButtonLooks },
            kMetalButton[size].imageHeight);
    }
}

// inSize may be normal or small only, as kRightCap has two entries. The left and middle columns
// come from one painting, the right column from another.
void AddPopupButton(Artwork& ioArt, ThemeImageSize inSize)
{
    constexpr int kRightCap[] = { 15, 13 };
    const Insets edges { 8, 10, 10, kRightCap[inSize] };
    const Insets margin = kPopupButton[inSize].margin;

    NinePieces pieces = NinePieces::CornersFirst(kThemeImagePopupButton9TopLeft, edges);
    pieces.halfShown = true;
    // In row order these three are the right column, which is drawn separately below. Its width
    // still counts in this painting, so the middle pieces are cut clear of the right-hand edge.
    pieces.ids[2] = pieces.ids[5] = pieces.ids[8] = kNoImage;
    ioArt.Add(pieces, inSize, { Body(margin, kControlRadius[inSize]), kButtonLooks });

    // The right column is a narrow button in itself: its left half serves a pop-up that is only an indicator.
    const Subject column { Body({ margin.top, margin.right, margin.bottom, margin.right }, kControlRadius[inSize]),
        kButtonLooks };
    // Twice the right cap with no tile between: 30 wide at normal size, 26 at small. The heights
    // match those of the nine pieces, so the rows meet.
    const Extent whole { 2 * edges.right, edges.top + kTileLength + edges.bottom };
    ioArt.Add(kThemeImagePopupButton9TopRight, inSize, column, whole, Whole({ whole.width, edges.top }));
    ioArt.Add(
        kThemeImagePopupButton9Right, inSize, column, whole, Whole({ whole.width, kTileLength }).Moved(0, edges.top));
    ioArt.Add(kThemeImagePopupButton9BottomRight, inSize, column, whole,
        Whole(whole).Inset({ .top = edges.top + kTileLength }));

    // In the normal image, 12 high, a reach of 3 puts the two chevrons at 2.75 and 9.25; in the
    // small one, 11 high, a reach of 2.5 puts them at 2.5 and 8.5.
    const double reach = inSize == kThemeImageSizeNormal ? 3 : 2.5;
    const Painter arrows = [=](Canvas& ioCanvas, const Shade& inShade) {
        DrawUpAndDown(ioCanvas, ioCanvas.Bounds().Center(), reach, inShade.ButtonFace().glyph);
    };
    ioArt.Add(kThemeImagePopupButtonArrows, inSize, { arrows, kButtonLooks },
        inSize == kThemeImageSizeNormal ? Extent { 9, 12 } : Extent { 7, 11 });
    const Painter pullDown = [=](Canvas& ioCanvas, const Shade& inShade) {
        ioCanvas.Chevron(ioCanvas.Bounds().Center(), reach, Direction::Down, inShade.ButtonFace().glyph);
    };
    ioArt.Add(kThemeImagePopupButtonPullDownArrow, inSize, { pullDown, kButtonLooks },
        inSize == kThemeImageSizeNormal ? Extent { 9, 12 } : Extent { 7, 11 });
}

void AddMiniPopupButton(Artwork& ioArt)
{
    constexpr ThemeImageSize kSize = kThemeImageSizeMini;
    constexpr int kHeight = kPopupButton[kSize].imageHeight;
    const Painter paint = [](Canvas& ioCanvas, const Shade& inShade) {
        const Box box = ioCanvas.Bounds();
        DrawFace(ioCanvas, box, kControlRadius[kSize], inShade.ButtonFace());
        // Measured from the right edge, so the arrows fall in the middle of the right cap, which
        // is kHeight wide, however wide the painting is.
        DrawUpAndDown(ioCanvas, { box.Right() - kHeight / 2.0, box.Center().y }, 2, inShade.ButtonFace().glyph);
    };
    ioArt.Add({ kThemeImagePopupButtonLeft, kThemeImagePopupButtonCenter, kThemeImagePopupButtonRight, 6, kHeight },
        kSize, { paint, kButtonLooks }, kHeight);
    // On a canvas as wide as the cap, the same painter gives a small button with the arrows at its
    // centre.
    ioArt.Add(kThemeImagePopupButtonIndicator, kSize, { paint, kButtonLooks }, { kHeight, kHeight });
}

void AddArrowButtons(Artwork& ioArt)
{
    const Subject capped { Body({ 2, 3, 2, 3 }, kControlRadius[kThemeImageSizeNormal]), kButtonLooks };
    const Extent caps { kArrowButtonBody[kThemeImageSizeNormal].width + 5,
        kArrowButtonBody[kThemeImageSizeNormal].height + 4 };
    ioArt.Add(kThemeImageArrowButtonCaps, kThemeImageSizeNormal, capped, caps);
    ioArt.Add(kThemeImageArrowButtonCenter, kThemeImageSizeNormal, capped, caps,
        Whole({ 1, caps.height }).Moved(caps.width / 2, 0));

    // Here the size picks the direction and not the scale: the three images share one extent and
    // one reach.
    constexpr Direction kGlyphs[] = { Direction::Down, Direction::Up, Direction::Left };
    for (const ThemeImageSize size : kControlSizes)
        ioArt.Add(kThemeImageArrowButtonGlyph, size, { Arrow(kGlyphs[size], 3.5), kButtonLooks }, { 11, 10 });

    // The first field is the slot in the image map, the second the size that is drawn. Each body
    // fills two slots, one per direction: the small one is Down under small and Up under large.
    const struct {
        ThemeImageSize size, body;
        int left;
        Direction direction;
    } singles[] = {
        { kThemeImageSizeSmall, kThemeImageSizeSmall, 2, Direction::Down },
        { kThemeImageSizeLarge, kThemeImageSizeSmall, 2, Direction::Up },
        { kThemeImageSizeMini, kThemeImageSizeMini, 0, Direction::Down },
        { kThemeImageSizeLargest, kThemeImageSizeMini, 0, Direction::Up },
    };
    for (const auto& single : singles) {
        const Extent body = kArrowButtonBody[single.body];
        const Painter paint = [=](Canvas& ioCanvas, const Shade& inShade) {
            const Box box = Whole(body).Moved(single.left, 0);
            DrawFace(ioCanvas, box, kControlRadius[single.body], inShade.ButtonFace());
            ioCanvas.Chevron(box.Center(), 3, single.direction, inShade.ButtonFace().glyph);
        };
        // The large slot goes to fixed list 4610, where images 3 and 4 are active and pressed, and
        // the other states share image 5, which takes the disabled look.
        ioArt.Add(kThemeImageArrowButton, single.size, { paint, kButtonLooks },
            { body.width + 2 * single.left, body.height + 1 });
    }
}

void AddBevelButtons(Artwork& ioArt)
{
    const NinePieces square { { kThemeImageBevelTopLeft, kThemeImageBevelTop, kThemeImageBevelTopRight,
                                  kThemeImageBevelLeft, kThemeImageBevelCenter, kThemeImageBevelRight,
                                  kThemeImageBevelBottomLeft, kThemeImageBevelBottom, kThemeImageBevelBottomRight },
        { 6, 3, 4, 3 } };
    const NinePieces rounded = NinePieces::CornersFirst(kThemeImageRoundedBevelTopLeft, { 8, 9, 13, 9 });
    for (const ThemeImageSize size : { ThemeImageSize(kThemeImageSizeNormal), kSizeForOn }) {
        ioArt.Add(square, size, { Body({}, 2, size == kSizeForOn), kButtonLooks });
        ioArt.Add(rounded, size, { Body({ 2, 2, 3, 2 }, 6, size == kSizeForOn), kButtonLooks });
    }
}

/// A question mark that fills about half of a face of the given diameter: a hook, its stem and a dot.
void DrawHelpGlyph(Canvas& ioCanvas, Box inFace, Color inColor)
{
    constexpr double kHookStart = -0.2;
    constexpr double kHookEnd = 0.42;
    // The measures below are scaled from a face 17 wide, the diameter of the help button, where a
    // unit is one pixel.
    const double unit = inFace.width / 17;
    const Spot center = inFace.Center();
    const Spot hook { center.x, center.y - 2.2 * unit };
    const double radius = 2.8 * unit;
    const double width = 1.7 * unit;
    // The arc and the stem share the same centre, radius and end angle, so the stem begins where
    // the arc stops; changing one without the other would part them.
    const Spot hookEnd = AroundClock(hook, radius, kHookEnd);

    ioCanvas.Arc(hook, radius, kHookStart, kHookEnd, inColor, width);
    ioCanvas.Line(
        { hookEnd, { center.x, hookEnd.y + 0.8 * unit }, { center.x, center.y + 1.6 * unit } }, inColor, width);
    ioCanvas.Dot({ center.x, center.y + 4.6 * unit }, 1.15 * unit, inColor);
}

void AddRoundButtons(Artwork& ioArt)
{
    // The library draws them low by `shift`, to leave room for a shadow. The small one is the help button.
    const struct {
        ThemeImageSize size;
        int diameter, shift;
        bool help;
    } buttons[] = { { kThemeImageSizeNormal, 20, 2, false }, { kThemeImageSizeLarge, 25, 2, false },
        { kThemeImageSizeSmall, 17, 1, true } };
    for (const auto& [size, diameter, shift, help] : buttons) {
        // Takes from the image what its extent adds to the diameter, so the face stays round and
        // sits at the top. At 20 with a shift of 2 the image is 22 by 26 and the face 20 by 20,
        // its centre 2 above the image's.
        const Insets margin { 1, 1, 1 + 2 * shift, 1 };
        const Painter body = Body(margin, kRound);
        const Painter paint = !help ? body : [=](Canvas& ioCanvas, const Shade& inShade) {
            body(ioCanvas, inShade);
            DrawHelpGlyph(ioCanvas, ioCanvas.Bounds().Inset(margin), inShade.ButtonFace().glyph);
        };
        ioArt.Add(kThemeImageRoundButton, size, { paint, kButtonLooks }, { diameter + 2, diameter + 2 + 2 * shift });
    }
}

void DrawLittleArrows(Canvas& ioCanvas, const Shade& inShade, Box inBox, ThemeImageSize inSize)
{
    const bool pressed = inShade.look == Look::Pressed || inShade.look == Look::PressedSecond;
    const Face face = (pressed ? inShade.With(Look::Normal) : inShade).ButtonFace();
    const double radius = kControlRadius[inSize] - 1;
    // Cut to a whole number so that the divider falls on a pixel row. With a height of 21, half is
    // 10: both halves are 11 high and share row 10, which the divider covers.
    const double half = int(inBox.height / 2);
    const Box upper { inBox.x, inBox.y, inBox.width, half + 1 };
    const Box lower { inBox.x, inBox.y + half, inBox.width, inBox.height - half };

    DrawFace(ioCanvas, inBox, radius, face);
    // Has to follow DrawFace, whose edge would otherwise be cut away. It keeps the square fills
    // inside the rounded outline, and stays in force for the divider and the chevrons.
    ioCanvas.Clip(inBox.Inset(1), radius - 1);
    if (pressed)
        ioCanvas.Fill(inShade.look == Look::Pressed ? upper : lower, inShade.accent.softPressed);
    ioCanvas.Fill({ inBox.x, lower.y, inBox.width, 1 }, kSoftEdge);

    const double reach = inSize == kThemeImageSizeNormal ? 2.5 : 2;
    ioCanvas.Chevron(upper.Center(), reach, Direction::Up, face.glyph, 1.3);
    ioCanvas.Chevron(lower.Center(), reach, Direction::Down, face.glyph, 1.3);
}

void AddLittleArrows(Artwork& ioArt)
{
    for (const ThemeImageSize size : kControlSizes) {
        const Extent body = kLittleArrowsBody[size];
        const int left = size == kThemeImageSizeNormal ? 3 : 0;
        const Painter paint = [=](Canvas& ioCanvas, const Shade& inShade) {
            DrawLittleArrows(ioCanvas, inShade, Whole(body).Moved(left, 0), size);
        };
        ioArt.Add(kThemeImageLittleArrows, size, { paint, kArrowPairLooks }, { left + body.width, body.height + 1 });
    }
}

void AddComboBoxes(Artwork& ioArt)
{
    constexpr int kIndicatorWidth[] = { 17, 14, 15 };
    // Extra width to the right of the indicator: the normal image is 19 wide with the indicator in
    // the first 17.
    constexpr int kOverhang[] = { 2, 2, 0 };
    for (const ThemeImageSize size : kControlSizes) {
        const Painter field = [=](Canvas& ioCanvas, const Shade& inShade) {
            DrawFace(
                ioCanvas, ioCanvas.Bounds(), kControlRadius[size], { kWhite, inShade.IsDimmed() ? kSoftEdge : kEdge });
        };
        ioArt.Add({ kThemeImageEditTextLeft, kThemeImageEditTextCenter, kThemeImageEditTextRight, 6, 6 }, size,
            { field, kActiveOrNot }, kFieldHeight[size]);
        // The same field as a frame of any height, for text that takes several lines.
        const int corner = int(kControlRadius[size]) + 1;
        NinePieces frame = NinePieces::CornersFirst(kThemeImageEditFrameTopLeft, { corner, corner, corner, corner });
        // Place 4 in row order is the centre, so the frame has no image for its inside.
        frame.ids[4] = kNoImage;
        ioArt.Add(frame, size, { field, kActiveOrNot });

        const Extent image { kIndicatorWidth[size] + kOverhang[size], kFieldHeight[size] };
        const Painter indicator = [=](Canvas& ioCanvas, const Shade& inShade) {
            const Box box = Whole({ kIndicatorWidth[size], image.height });
            const Face face = inShade.ButtonFace();
            // The face starts kTileLength to the left of the canvas, which cuts off its left edge
            // and corners; the right corners stay round, and the left side is straight against the
            // field.
            DrawFace(ioCanvas, box.Inset({ .left = -kTileLength }), kControlRadius[size], { face.fill, face.edge });
            ioCanvas.Fill(Whole({ 1, image.height - 2 }).Moved(0, 1), kSoftEdge);
            ioCanvas.Chevron(box.Center(), size == kThemeImageSizeNormal ? 3 : 2.5, Direction::Down, face.glyph);
        };
        ioArt.Add(kThemeImageComboBoxIndicator, size, { indicator, kButtonLooks }, image);
    }
}

void AddListHeaders(Artwork& ioArt)
{
    const auto header = [](bool inSelected) -> Painter {
        return [=](Canvas& ioCanvas, const Shade& inShade) {
            const Box box = ioCanvas.Bounds();
            ioCanvas.Fill(box, (inSelected ? inShade.TurnedOn() : inShade).ButtonFace().fill);
            // The end piece is 1 wide, so this line lies in it alone and does not repeat with the
            // middle.
            ioCanvas.Fill({ box.Right() - 1, 0, 1, box.height }, kSoftEdge);
            ioCanvas.Fill({ 0, box.Bottom() - 1, box.width, 1 }, inShade.IsDimmed() ? kSoftEdge : kEdge);
        };
    };
    constexpr ThemeImageSize kSize = kThemeImageSizeNormal;
    ioArt.Add(
        { kThemeImageListHeaderButtonLeft, kThemeImageListHeaderButtonCenter, kThemeImageListHeaderButtonRight, 1, 1 },
        kSize, { header(false), kButtonLooks }, kListHeaderHeight);
    ioArt.Add({ kThemeImageListHeaderButtonSelectedLeft, kThemeImageListHeaderButtonSelectedCenter,
                  kThemeImageListHeaderButtonSelectedRight, 1, 1 },
        kSize, { header(true), kButtonLooks }, kListHeaderHeight);

    constexpr Extent kGlyphImage { 9, 8 };
    ioArt.Add(kThemeImageListHeaderButtonMenu, kSize, { Arrow(Direction::Down, 2.5), kButtonLooks }, kGlyphImage);
    // The size selects the direction of the arrow: Up under normal, Down under small.
    ioArt.Add(kThemeImageListHeaderButtonSortArrow, kThemeImageSizeNormal, { Arrow(Direction::Up, 3), kButtonLooks },
        kGlyphImage);
    ioArt.Add(kThemeImageListHeaderButtonSortArrow, kThemeImageSizeSmall, { Arrow(Direction::Down, 3), kButtonLooks },
        kGlyphImage);
}

}

// Each image without a fixed list takes the next number, so reordering these calls renumbers
// lists. The lists and the map stay in agreement, as both take the number from the same location.
void AddButtonArt(Artwork& ioArt)
{
    AddPushButtons(ioArt);
    AddPopupButton(ioArt, kThemeImageSizeNormal);
    AddPopupButton(ioArt, kThemeImageSizeSmall);
    AddMiniPopupButton(ioArt);
    AddArrowButtons(ioArt);
    AddBevelButtons(ioArt);
    AddRoundButtons(ioArt);
    AddLittleArrows(ioArt);
    AddComboBoxes(ioArt);
    AddListHeaders(ioArt);
}
