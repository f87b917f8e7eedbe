// Where the keyboard menu lives.
#pragma once

/// Whether it is a menu of the application's own bar, as it once was.
bool IsOldKeyboardMenuEnabled();
