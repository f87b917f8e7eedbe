// Typed values that a design file gives a view as control properties, or an object's initialise event as
// parameters: each is text with a type, converted when it is applied.
#pragma once

#include "FwTalvinRuntime/FwObject.h"

/// Sets the properties that a loaded auxiliary dictionary lists. A property whose texts do not convert is reported on
/// standard error and left out.
void FwTalvinControlApplyAuxiliaryValuesToControl(const FwDictionary& inDictionary, ControlRef inControl);

/// Sets the parameters that a loaded parameter dictionary lists, in the same way.
void FwSetEventParametersFromDictionary(EventRef ioEvent, const FwDictionary& inDictionary);
