// The listeners for the system's interface mode, which exist only while a window needs them.
#pragma once

/// Count the windows that hide in full-screen mode.
void InstallMenuBarListeners();
void RemoveMenuBarListeners();

/// Counts the visible windows that have a collapse box.
void UpdateCollapsableCount(bool inAdded);
