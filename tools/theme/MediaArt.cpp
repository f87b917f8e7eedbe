// The picture that stands in a text for an embedded sound: a small player strip with its play button and a track,
// written as a PNG beside the theme file.

#include "Artwork.h"
#include "Palette.h"

#include <string>

namespace {

constexpr Extent kSoundPlayer { 100, 16 };
/// The play button fills the strip from here to the track; a click there plays the sound.
constexpr double kPlayLeft = 15;
constexpr double kPlayRight = 35;

void DrawSoundPlayer(Canvas& ioCanvas)
{
    const Box bounds = Whole(kSoundPlayer);
    ioCanvas.FillGradient(bounds.Inset(0.5), kPaneSurface, kMetalSurface);
    ioCanvas.Outline(bounds.Inset(0.5), kEdge, 3);
    const double middle = bounds.Center().y;
    ioCanvas.Polygon(
        { { kPlayLeft + 7, middle - 4.5 }, { kPlayLeft + 14, middle }, { kPlayLeft + 7, middle + 4.5 } }, kGlyph);
    ioCanvas.Line({ { kPlayRight + 6, middle }, { bounds.Right() - 8, middle } }, kDimInk, 2);
    ioCanvas.Dot({ kPlayRight + 6, middle }, 3, kBlue.strong);
    ioCanvas.Line({ { 6, middle - 3 }, { 6, middle + 3 } }, kDimInk, 1.5);
    ioCanvas.Line({ { 9, middle - 4.5 }, { 9, middle + 4.5 } }, kDimInk, 1.5);
}

}

bool WriteMediaPictures(const std::string& inFolder)
{
    Canvas canvas(kSoundPlayer);
    DrawSoundPlayer(canvas);
    return canvas.WritePNG(inFolder + "/MvControllerImage.png");
}
