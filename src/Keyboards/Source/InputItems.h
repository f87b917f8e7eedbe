// What the input items of the keyboard menu give the input sources and the text services manager.
#pragma once

#include "Keyboards/Source/KeyboardMenuItems.h"

#include <Platform/KyArray.h>

/// Appends a preferences descriptor for each visible enabled keyboard layout.
void ReadAllEnabledKeyboardLayoutsIntoInputSourceArray(KyMutableArrayRef ioArray);
