// The saved image of a menu, hung on the menu, and what it was made for.
#pragma once

#include <Platform/DwSTypes.h>
#include <Platform/SketchaTypes.h>

struct MenuCacheElement {
    ~MenuCacheElement();

    DwSWindowID windowImage = kDwSNullWindowID; ///< A copy of the menu window's shape and image; released with this.
    SInt16 sysJust = 0;
    SInt32 atMenuBottom = 0;
    SInt32 width = 0;
    SInt32 height = 0;
    SInt32 topMenuItem = 0;
    GDHandle device = nullptr; ///< The screen that holds the cached rectangle's top-left corner.
};
