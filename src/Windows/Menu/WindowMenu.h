// The list of windows that the Window menu and the application's launcher tile show.
#pragma once

#include "Support/Ref.h"

#include <Platform/KyArray.h>
#include <Platform/KyDictionary.h>
#include <Plexa/WindowTypes.h>

class WindowData;

/// These only note that the list is out of date.
OSStatus AddWindowToWindowMenu(WindowData* inWindow);
OSStatus RemoveWindowFromWindowMenu(WindowData* inWindow);
void UpdateWindowTitleInWindowMenu(WindowData* inWindow);

/// The plain menu, never shown, of one item for each listed window in the order they entered the list; the Window
/// menu and the launcher tile copy it. Borrowed; rebuilt here when the windows changed since.
OSStatus GetWindowMenuMasterList(MenuRef* outMenu);

/// The tag of a tile menu's entries that stand for windows.
constexpr OSType kQuayloWindowEntryTag = 'wind';

/// The list as flattened menu items, which the caller releases; null when it cannot be made.
KyArrayRef CreateWindowMenuForQuaylo();

/// A flattened menu item with a text and a command.
Ref<KyMutableDictionaryRef> MakeTileMenuEntry(KyStringRef inName, UInt32 inCommand);
