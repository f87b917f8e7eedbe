// The classic cursors that stand for theme cursors: recognising them, and the colour ones that are kept.
#pragma once

#include <Platform/SketchaCursors.h>
#include <Plexa/ThemeCursors.h>

/// The colour cursor that stands for a theme cursor without theme art, from the resource chain: read at its first use
/// and kept, also when there is none. Borrowed; null for a cursor out of range or one without a colour cursor.
CCrsrHandle GetSubstituteColorCursor(ThemeCursor inCursor);

/// Which theme cursor, and which frame of it, a classic cursor shows.
bool IsStandardCursor(const Cursor& inCursor, ThemeCursor* outCursor, UInt32* outFrame);

/// Counts the steps of an animation that an application runs by setting classic cursors, and returns the step.
UInt32 AdvanceHookState(ThemeCursor inCursor, UInt32 inFrame);
void ClearHookState();
