// The pictures of the toolbar's standard items, its palette spacers, its chevron and its removal animation, each
// written as a PNG beside the theme file.

#include "Layout.h"
#include "Palette.h"

#include <string>

namespace {

// Draws six small pictures and saves each as a PNG in a folder. WriteToolbarPictures goes through
// a table of names, sizes and drawing functions, and WritePicture gives each function a new canvas
// of the right size before saving it. Most of the coordinates are fixed to suit those sizes, so a
// size and its function have to change together.
constexpr Extent kItemImage { 32, 32 };
constexpr Extent kSpacerPicture { 32, 32 };
constexpr Extent kFlexibleSpacerPicture { 48, 32 };
constexpr Extent kChevron { 10, 14 };
constexpr int kPoofFrames = 5;
constexpr Extent kPoofFrame { 32, 32 };

void DrawPrinter(Canvas& ioCanvas)
{
    ioCanvas.Fill({ 9, 3, 14, 9 }, kWhite);
    ioCanvas.Outline({ 9, 3, 14, 9 }, kDimInk);
    // The order gives the depth: the body covers the foot of the upper sheet, and the lower sheet
    // lies over the body.
    ioCanvas.Fill({ 3, 11, 26, 12 }, kGraphite.soft, 3);
    ioCanvas.Outline({ 3, 11, 26, 12 }, kGraphite.edge, 3);
    ioCanvas.Fill({ 8, 19, 16, 10 }, kWhite);
    ioCanvas.Outline({ 8, 19, 16, 10 }, kDimInk);
    ioCanvas.Line({ { 11, 23 }, { 21, 23 } }, kEdge, 1);
    ioCanvas.Line({ { 11, 26 }, { 19, 26 } }, kEdge, 1);
    ioCanvas.Dot({ 24, 15 }, 1.3, kBlue.strong);
}

void DrawFontPanel(Canvas& ioCanvas)
{
    ioCanvas.Fill({ 2.5, 2.5, 27, 27 }, kPaneSurface, 5);
    ioCanvas.Outline({ 2.5, 2.5, 27, 27 }, kEdge, 5);
    ioCanvas.Line({ { 7, 25 }, { 14, 7 }, { 21, 25 } }, kInk, 3);
    ioCanvas.Line({ { 10, 19 }, { 18, 19 } }, kInk, 2.5);
    ioCanvas.Line({ { 23, 12 }, { 23, 25 } }, kBlue.strong, 2);
}

void DrawSpacer(Canvas& ioCanvas, bool inFlexible)
{
    const Box bounds = ioCanvas.Bounds();
    ioCanvas.Outline(bounds.Inset(3.5), kEdge, 3);
    const double middle = bounds.Center().y;
    // A fixed spacer is only the frame. In the flexible one, 48 wide, the line runs from 9 to 39
    // and the arrowheads are placed at 12 and 36.
    if (!inFlexible)
        return;
    const double left = bounds.x + 9;
    const double right = bounds.Right() - 9;
    ioCanvas.Line({ { left, middle }, { right, middle } }, kDimInk, 1.5);
    ioCanvas.Chevron({ left + 3, middle }, 3, Direction::Left, kDimInk);
    ioCanvas.Chevron({ right - 3, middle }, 3, Direction::Right, kDimInk);
}

void DrawChevron(Canvas& ioCanvas)
{
    ioCanvas.Chevron({ 3.5, 7 }, 3.5, Direction::Right, kGlyph);
    ioCanvas.Chevron({ 7, 7 }, 3.5, Direction::Right, kGlyph);
}

/// A puff that swells and thins, one frame after the other from left to right.
void DrawPoof(Canvas& ioCanvas)
{
    for (int frame = 0; frame < kPoofFrames; ++frame) {
        // Frames lie side by side, 32 wide: the first is centred on 16, the last on 4 * 32 + 16 =
        // 144.
        const Spot center { frame * kPoofFrame.width + kPoofFrame.width / 2.0, kPoofFrame.height / 2.0 };
        const double growth = 4 + frame * 2.4;
        // Falls from 0.9 in the first frame to 0.22 in the last. With this step a seventh frame
        // would go below zero.
        const double alpha = 0.9 - frame * 0.17;
        for (int puff = 0; puff < 6; ++puff) {
            const Spot spot = AroundClock(center, growth, puff / 6.0 + frame * 0.05);
            // The larger grey dot goes under the white one and shows as a rim.
            ioCanvas.Dot(spot, 3 + frame * 0.8, kDimInk.WithAlpha(alpha * 0.6));
            ioCanvas.Dot(spot, 2 + frame * 0.6, kWhite.WithAlpha(alpha));
        }
    }
}

bool WritePicture(const std::string& inFolder, const char* inName, Extent inSize, void (*inDraw)(Canvas&))
{
    Canvas canvas(inSize);
    inDraw(canvas);
    return canvas.WritePNG(inFolder + "/" + inName + ".png");
}

}

// Stops at the first picture that can't be written; those before it stay in the folder.
bool WriteToolbarPictures(const std::string& inFolder)
{
    const struct {
        const char* name;
        Extent size;
        void (*draw)(Canvas&);
    } pictures[] = {
        { "PrintPanel", kItemImage, DrawPrinter },
        { "FontPanel", kItemImage, DrawFontPanel },
        { "PxToolbarSpace", kSpacerPicture, [](Canvas& ioCanvas) { DrawSpacer(ioCanvas, false); } },
        { "PxToolbarFlexibleSpace", kFlexibleSpacerPicture, [](Canvas& ioCanvas) { DrawSpacer(ioCanvas, true); } },
        { "ToolbarChevron", kChevron, DrawChevron },
        { "ToolbarPoof", { kPoofFrame.width * kPoofFrames, kPoofFrame.height }, DrawPoof },
    };
    for (const auto& picture : pictures) {
        if (!WritePicture(inFolder, picture.name, picture.size, picture.draw))
            return false;
    }
    return true;
}
