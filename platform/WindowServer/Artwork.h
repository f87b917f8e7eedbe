// The pictures that the server draws itself.
#pragma once

#include "WindowServer/Canvas.h"

#include <string>

namespace WindowServer {

/// Fills a surface with the desktop's picture.
void DrawBackdrop(const Surface& ioSurface);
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
