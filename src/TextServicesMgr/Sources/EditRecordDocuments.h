// What edit records ask of the text services about the documents of their interface.
#pragma once

#include <Plexa/TextServices.h>

/// Whether the handle is the interface record of a live document of the classic edit record's interface.
bool IsLiveTSMTERecord(TSMTERecHandle inRecord);

/// Whether the application uses the bottom-line window: false for one that has not used text services yet, which has
/// no state of the window to read and does not use it.
Boolean IsInputWindowInForce();

/// Whether the active document uses the bottom-line window and the window holds text.
Boolean TSMBottomLineWindowHasText();
/// Confirms the active document's input when the bottom-line window holds text.
OSStatus FlushTSMBottomLineWindow();
