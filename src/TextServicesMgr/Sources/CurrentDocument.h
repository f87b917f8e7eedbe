// What the rest of the library asks about the current text services document.
#pragma once

#include <Plexa/TextServices.h>

/// For code that takes the key focus from another process for a moment, which is no reason to end an input session.
void SetTSMIgnoreNextFocusChangedNotification();
Boolean GetTSMIgnoreNextFocusChangedNotification();
void ResetTSMIgnoreNextFocusChangedNotification();
