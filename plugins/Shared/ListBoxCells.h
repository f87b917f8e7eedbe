// What the plug-ins' panels share to fill their list boxes: texts turned into cells and the list behind a box.
#pragma once

#include <Plexa/Controls.h>
#include <Plexa/Lists.h>

#include <Platform/KyString.h>

#include <string>

namespace PanelCells {

/// A string of UTF-8 bytes; null when they are not UTF-8.
KyStringRef StringOfUtf8(const std::string& inBytes);

/// A list cell's bytes: the UTF-8 text in the system's 8-bit encoding, a letter it lacks shown as '?'.
std::string CellBytes(const std::string& inText);

/// The list of a list box; null for no box.
ListHandle ListOf(ControlRef inListBox);

}
