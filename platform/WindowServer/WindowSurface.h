// What the rest of the platform needs of the window server: the pixels of its windows and of the screen.
#pragma once

#include "Dwend/Surface.h"

#include <Platform/DwSTypes.h>

#include <vector>

namespace WindowServer {

/// The buffer that a window is drawn in; null for an unknown window. It stays the same object for the window's life,
/// and is resized with it. Report what you draw with Surface::Damage, and show it with Surface::Flush or
/// DwSFlushWindow. A window that is not buffered shows its damage at once.
std::shared_ptr<Dwend::Surface> WindowSurface(DwSWindowID inWindow);

/// The screen itself, brought up to date. What is drawn here shows as soon as it is reported with Surface::Damage,
/// and lasts until something else changes in that place. It stays the same object when the display is resized.
std::shared_ptr<Dwend::Surface> ScreenSurface();

/// Boxes around what was drawn in a window's buffer and is not shown yet; none for an unknown window.
std::vector<Dwend::PixelBox> UnflushedBoxes(DwSWindowID inWindow);
/// Whether it has any of them, which is quicker to know.
bool HasUnflushed(DwSWindowID inWindow);
/// Whether any window has any, which takes no lock.
bool AnyUnflushed();
/// Leaves that drawing out of the next flush.
void ForgetUnflushed(DwSWindowID inWindow);

/// A region's rectangles, in bands from the top.
std::vector<Dwend::PixelBox> BoxesOfRegion(DwSRegionObj inRegion);
/// The union of some rectangles; the caller releases it.
DwSRegionObj CreateRegion(std::span<const Dwend::PixelBox> inBoxes);

}
