// Recognising the classic cursors that stand for theme cursors.
#pragma once

#include <Platform/SketchaCursors.h>
#include <Plexa/ThemeCursors.h>

/// Which theme cursor, and which frame of it, a classic cursor shows.
bool IsStandardCursor(const Cursor& inCursor, ThemeCursor* outCursor, UInt32* outFrame);

/// Counts the steps of an animation that an application runs by setting classic cursors, and returns the step.
UInt32 AdvanceHookState(ThemeCursor inCursor, UInt32 inFrame);
void ClearHookState();
