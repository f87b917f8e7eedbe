// The classic table of menu colours.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

enum PX_TYPED(SInt16) {
    kMCAnyMenu = -97,
    kMCAnyItem = -98,
    kMCEndOfTable = -99, ///< The menu ID of the last entry.
};

/// The colours of the bar (menu 0, item 0), of a title (item 0) or of an item.
typedef struct MCEntry {
    MenuID mctID;
    SInt16 mctItem;
    RGBColor mctRGB1; ///< Titles; this title; the mark.
    RGBColor mctRGB2; ///< The menus' background; the bar behind the title; the text.
    RGBColor mctRGB3; ///< Items; this menu's items; the key equivalent.
    RGBColor mctRGB4; ///< The bar; the menu's background; the same.
    SInt16 mctReserved;
} MCEntry, *MCEntryPtr, *MCTablePtr, **MCTableHandle;

/// The first entry that matches, within the table itself, or null.
PLEXA_EXPORT MCEntryPtr GetMCEntry(MenuID inMenuID, SInt16 inItem);

/// Adds or replaces entries, and makes the backgrounds of the table agree.
PLEXA_EXPORT void SetMCEntries(SInt16 inCount, const MCEntry* inEntries);

/// Removes the first entry that matches, or with kMCAnyItem all of them.
PLEXA_EXPORT void DeleteMCEntries(MenuID inMenuID, SInt16 inItem);

/// A copy of the table, or null. The caller disposes of it; SetMCInfo installs a copy of its own.
PLEXA_EXPORT MCTableHandle GetMCInfo(void);
PLEXA_EXPORT void SetMCInfo(MCTableHandle inTable);
PLEXA_EXPORT void DisposeMCInfo(MCTableHandle inTable);

/// The table itself: -1 before it is made, null when there is none.
PLEXA_EXPORT MCTableHandle LMGetMenuCInfo(void);
PLEXA_EXPORT void LMSetMenuCInfo(MCTableHandle inTable);

PX_END_C
