// Layout objects: a window frame's layout held in a rectangle, for frames that place their own views by it.
#pragma once

#include "Appearance/Layouts/ThemeLayout.h"

/// The layout of a public layout id, as the index that the theme's built-in data takes, and the attributes that it is
/// drawn with. paramErr for an id that has no layout: the attributes are then cleared and the index left alone.
OSStatus MapLayoutID(UInt32 inLayoutID, SInt16* outIndex, LayoutAttributes* outAttributes);
