// Measuring and redrawing the title of a frame that a classic definition draws.
#pragma once

#include <Plexa/WindowTypes.h>

class WindowData;

/// In the current port's font.
SInt16 MeasureWindowTitle(WindowData* inWindow);

/// The first stores the width in the window; the second only measures.
void CalculateWindowTitleWidth(WindowData* inWindow);
SInt16 CalculateWindowTitleWidth(WindowData* inWindow, SInt16 inFont, SInt16 inSize);

void RedrawWindowAfterModifyingTitle(WindowData* inWindow);
