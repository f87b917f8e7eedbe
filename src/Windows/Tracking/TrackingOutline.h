// The grey outline that shows where a window would be, while a resize is not live.
#pragma once

#include <Platform/Base.h>

class WindowData;

/// Shows the outline of the window as it would be with these structure bounds.
void DisplayOutlineWindow(WindowData* inWindow, const Rect& inStructure);
void EraseOutlineWindow();
