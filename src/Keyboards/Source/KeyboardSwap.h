// Keeping the classic key-translation data in step with the key script.
#pragma once

#include <Platform/Base.h>

/// The 'KCHR' data of a layout, with its 'itlk' data (null when it has none); null for a layout without 'KCHR'.
const void* GetKCHR(SInt32 inLayoutID, const void** outItlk);

/// Makes the 'KCHR' data of the key script current: that of the script's layout, else of its icon id, else of the
/// system script's icon id, else of layout 0.
void xSwapKybd();
