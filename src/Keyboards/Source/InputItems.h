// What the input items of the keyboard menu give the input sources and the text services manager.
#pragma once

#include "Keyboards/Source/KeyboardMenuItems.h"

#include <Platform/KyArray.h>
#include <Platform/KyDictionary.h>

/// Appends a preferences descriptor for each visible enabled keyboard layout; throws std::bad_alloc where memory is
/// too short for one, as the list stands for the enabled layouts and one left out of it would be disabled.
void ReadAllEnabledKeyboardLayoutsIntoInputSourceArray(KyMutableArrayRef ioArray);

/// The enabled input sources and modes: "orvel.tsm.inputSourceDictKey" holds them by class and name,
/// "orvel.tsm.inputSourceArrayKey" in order of script, then layouts, input methods and input modes. The caller
/// releases the dictionary.
OSStatus CopyEnabledInputSourcesAndInputModes(KyDictionaryRef* outDict);
OSStatus CopyEnabledInputSourcesAndInputModesWithOrderedArray(KyDictionaryRef* outDict, KyArrayRef* outOrdered);
