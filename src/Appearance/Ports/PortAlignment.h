// Moving the origin of a port, or of its patterns. Only the pattern calls take a port that is not the current one.
#pragma once

#include "Appearance/AppearanceCore/ThemeContext.h"

Point GetPatternOrigin(GrafPtr inPort);

inline void RestorePatternOrigin(GrafPtr inPort, Point inOrigin)
{
    SetupPatternOrigin(inPort, inOrigin);
}

/// Lowers every pixel's coordinates by the shift, or sets the origin. The clip goes on covering the same pixels.
void SetupPortOrigin(GrafPtr inPort, Point inShift);
void RestorePortOrigin(GrafPtr inPort, Point inOrigin);

/// Makes the rectangle's corner, chosen by kAlignToRight and kAlignToBottom, the point (0, 0).
void AlignPortToRect(GrafPtr inPort, UInt8 inFlags, Rect* ioRect);

/// Such a region is never moved, lest its coordinates overflow.
bool WideOpenRgn(RgnHandle inRegion);
