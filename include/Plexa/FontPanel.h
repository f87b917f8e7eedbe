// The font panel, which lives in the common panels library. Without that library each call gives unimpErr, or false.
#pragma once

#include <Plexa/Types.h>

PX_BEGIN_C

PLEXA_EXPORT OSStatus FPShowHideFontPanel(void);
PLEXA_EXPORT Boolean FPIsFontPanelVisible(void);
/// Tells the panel the styles of the selection, and the target that is to get its events.
PLEXA_EXPORT OSStatus SetFontInfoForSelection(
    OSType inStyleType, UInt32 inNumStyles, void* inStyles, EventTargetRef inEventTarget);

PX_END_C
