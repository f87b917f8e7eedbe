// Dialogs.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

/// The dialog that a window belongs to, or NULL.
PLEXA_EXPORT DialogRef GetDialogFromWindow(WindowRef inWindow);

PX_END_C
