// What the plug-ins' panels share to fill their list boxes: texts kept in cells as UTF-8, the list definition that
// draws them so, and the list behind a box.
#pragma once

#include <Plexa/Controls.h>
#include <Plexa/Lists.h>

#include <Platform/KyString.h>

#include <string>
#include <vector>

namespace PanelCells {

/// A string of UTF-8 bytes; null when they are not UTF-8.
KyStringRef StringOfUtf8(const std::string& inBytes);

/// Makes the list's rows those of the texts, one a row, each cell holding its text's UTF-8 bytes.
void SetRows(ListHandle inList, const std::vector<std::string>& inTexts);

/// The list definition that draws each cell's bytes as UTF-8 text, in any script that the fonts cover.
const ListDefSpec* Utf8TextDefinition();

/// The list of a list box; null for no box.
ListHandle ListOf(ControlRef inListBox);

}
