// What the rest of the library asks about the current text services document.
#pragma once

#include <Platform/Base.h>

/// False when there is none.
Boolean IsCurrentTSMDocumentUnicode();

/// For code that takes the key focus from another process for a moment, which is no reason to end an input session.
void SetTSMIgnoreNextFocusChangedNotification();
Boolean GetTSMIgnoreNextFocusChangedNotification();
void ResetTSMIgnoreNextFocusChangedNotification();
