// The keyboard menu's icons in the system file.
#pragma once

#include <Platform/Base.h>

constexpr SInt16 kKeyboardInputIconID = -16491;
constexpr SInt16 kInputMethodIconID = -16492;

/// Adds them to the system file, once.
void InstallKeyboardMenuIcons();
