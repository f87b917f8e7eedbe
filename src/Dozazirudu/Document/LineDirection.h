// The user's line direction: the preference that decides in which direction new text objects run.
#pragma once

#include <Platform/Base.h>

/// True when the user's lines run right to left; read once, and again after the preference changed.
Boolean GetLineDirectionPreference();
/// -1 for right to left, 0 for left to right.
SInt16 GetDefaultLineDirection();
