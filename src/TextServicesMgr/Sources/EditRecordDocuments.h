// What edit records ask of the text services about the documents of their interface.
#pragma once

#include <Plexa/TextServices.h>

/// Whether the handle is the interface record of a live document of the classic edit record's interface.
bool IsLiveTSMTERecord(TSMTERecHandle inRecord);

/// Whether the active document uses the bottom-line window and the window holds text.
Boolean TSMBottomLineWindowHasText();
/// Confirms the active document's input when the bottom-line window holds text.
OSStatus FlushTSMBottomLineWindow();
