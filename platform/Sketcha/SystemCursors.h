// The artwork of the system's cursors. A look-up gives nothing for a number that it does not know.
#pragma once

#include "Sketcha/Area.h"

#include <Platform/SketchaCursors.h>

#include <optional>

namespace Sketcha {

inline constexpr int kCursorSide = 16;

constexpr UInt16 CursorBit(int inX)
{
    return 1 << (kCursorSide - 1 - inX);
}
void SetCursorBits(Bits16& outBits, const Area& inArea);

Cursor ArrowCursor();
std::optional<Cursor> SystemCursor(SInt16 inID);
std::optional<Cursor> CountingHandCursor(SInt16 inID);
std::optional<Cursor> ServiceCursor(TessidCursor inCursor);

}
