// Three settings that steer typing across the session: whether each document keeps its own input source, the
// keyboard layout that an application types with instead of the current one, and the key-translation tables that
// the window server is given.
#pragma once

#include <Plexa/InputSources.h>
#include <Plexa/KeyboardLayouts.h>

Boolean IsValidGlobalTextInputProperty(KyStringRef inPropertyTag);

/// Null clears the override. Only the frontmost process publishes it.
OSStatus TSMSetKeyboardLayoutOverride_Internal(KeyboardLayoutRef inKeyLayout);
/// This process's override, or the one that the frontmost process published since.
KeyboardLayoutRef TSMGetKeyboardLayoutOverride_Internal();

/// Hands the current layout's key-translation tables to the window server, for this connection or for all.
void IsSendWindowServerKeyboardLayoutUpdate(Boolean inConnectionOnly);
