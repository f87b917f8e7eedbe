// The pictures of the data browser's cells: the seven label strips that a row's label colours, and the arrows of a
// popup menu without a button, dark and light, each written as a PNG beside the theme file.

#include "Artwork.h"
#include "Palette.h"

#include <string>

namespace {

constexpr Extent kLabelStrip { 16, 16 };
constexpr Extent kPopupArrows { 7, 11 };

struct LabelColors {
    const char* name;
    Color top;
    Color bottom;
};

/// From label 1 to 7; each strip is lighter at the top, as light falls on it.
constexpr LabelColors kLabels[] = {
    { "grey_middle", { 0xC9CDD3 }, { 0xA9AFB8 } },
    { "green_middle", { 0xB9E6A1 }, { 0x8DCB6E } },
    { "purple_middle", { 0xD8BDEB }, { 0xB894D6 } },
    { "blue_middle", { 0xA9CDF7 }, { 0x7FAEEB } },
    { "yellow_middle", { 0xF9EB95 }, { 0xEDD45E } },
    { "red_middle", { 0xF6A9A2 }, { 0xE77C73 } },
    { "orange_middle", { 0xF9CB93 }, { 0xF0A75B } },
};

void DrawArrows(Canvas& ioCanvas, Color inColor)
{
    const Box bounds = ioCanvas.Bounds();
    const double middle = bounds.width / 2;
    ioCanvas.Polygon({ { middle, 0.5 }, { bounds.width - 0.5, 4.5 }, { 0.5, 4.5 } }, inColor);
    ioCanvas.Polygon(
        { { 0.5, bounds.height - 4.5 }, { bounds.width - 0.5, bounds.height - 4.5 }, { middle, bounds.height - 0.5 } },
        inColor);
}

bool Write(const std::string& inFolder, const char* inName, const Canvas& inCanvas)
{
    return inCanvas.WritePNG(inFolder + "/" + inName + ".png");
}

}

bool WriteBrowserPictures(const std::string& inFolder)
{
    for (const LabelColors& label : kLabels) {
        Canvas canvas(kLabelStrip);
        canvas.FillGradient(canvas.Bounds(), label.top, label.bottom);
        if (!Write(inFolder, label.name, canvas))
            return false;
    }
    const struct {
        const char* name;
        Color color;
    } arrows[] = { { "popupArrows_black", kInk }, { "popupArrows_white", kWhite } };
    for (const auto& picture : arrows) {
        Canvas canvas(kPopupArrows);
        DrawArrows(canvas, picture.color);
        if (!Write(inFolder, picture.name, canvas))
            return false;
    }
    return true;
}
