// Dropping what menus remember of their looks.
#pragma once

void InvalidateAllMenuSizes();
void InvalidateAllCachedMenuPixels();

/// Lays the menu bar's titles out again, from the menus that it holds now. Always noErr.
OSStatus CalcMenuBar();
