// What the input services need of the text services manager's own records.
#pragma once

#include "InputServices/InputServicesPasteboard.h"

#include <Plexa/InputSources.h>
#include <Plexa/TextServices.h>

constexpr OSStatus kTSMNoDefaultInputMethodErr = -2524;

/// The input source of a keyboard-layout id ('kybl') or of a component's 32-bit id and class, with an input mode
/// or none; a new reference or null. A restricted search is widened once.
TSMInputSourceRef _CreateInputSourceRefForParams(SInt32 inIdentifier, OSType inClass, KyStringRef inInputMode);
/// Whether the text services manager counts the text service as selected.
Boolean _TSM_IsTextServiceSelected(TSMComponentID inTSMID, OSType inClass);
void RemoveDefIMInfoElem(ScriptCode inScript, OSType inClass);
/// While on, a selection made through the input services is only recorded.
void SetTextServiceSelectedNoSaveMode(Boolean inNoSave);
