// What a font menu records of its build, on the menu itself.
#pragma once

#include <Platform/Fonts.h>
#include <Plexa/Types.h>

enum : OSType {
    kFontMenuCreator = 'font',
    kFontMenuTag = 'fmnu',
};

/// The generation of the font catalogue that the build saw, the first of its items, the first submenu's ID, its
/// options, and how many items and submenus it made.
struct FontMenuProperty {
    FMGeneration seed;
    MenuItemIndex firstItem;
    MenuID firstHierMenuID;
    OptionBits options;
    UInt16 itemCount;
    UInt16 hierMenuCount;
};
static_assert(sizeof(FontMenuProperty) == 16);
