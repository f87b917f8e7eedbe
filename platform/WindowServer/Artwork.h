// The pictures that the server draws itself.
#pragma once

#include "WindowServer/Canvas.h"

#include <span>
#include <string>
#include <vector>

namespace WindowServer {

/// The desktop's picture for a screen of one size. It is kept as runs of one colour in each row, which take a small
/// part of the pixels' memory and are quicker to copy.
class Backdrop {
public:
    Backdrop(int inWidth, int inHeight);
    bool IsForSize(int inWidth, int inHeight) const { return inWidth == fWidth && inHeight == std::ssize(fRows); }
    /// Puts the picture's pixels in a box of the screen, on a surface that holds the screen from a point of it on.
    void CopyTo(const Surface& ioScreen, const PixelBox& inBox, int inLeft = 0, int inTop = 0) const;

private:
    struct Run {
        UInt32 pixel;
        int start;
    };

    static void Paint(const Surface& ioBand, int inTop, double inWidth, double inHeight);
    static std::vector<Run> Encode(std::span<const UInt32> inRow);

    int fWidth;
    std::vector<std::vector<Run>> fRows;
};
/// Replaces a surface's pixels with the tile of an application that has set none.
void DrawApplicationTile(const Surface& ioSurface);
/// Draws the launcher bar's shelf.
void DrawShelf(const Canvas& inCanvas, const PixelBox& inBox);
/// The size of the label that names a tile, as a box at the origin.
PixelBox MeasureLabel(const Canvas& inCanvas, const std::string& inText, int inMaximumWidth);
void DrawLabelText(const Canvas& inCanvas, const std::string& inText, const PixelBox& inBox, const Color& inColor);
/// The text on a dark plate.
void DrawLabel(const Canvas& inCanvas, const std::string& inText, const PixelBox& inBox);

}
