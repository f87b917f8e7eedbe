// Design-file calls for sibling libraries.
#pragma once

#include <Plexa/InterfaceFiles.h>

PX_BEGIN_C

/// Opens the design file at a URL. The caller disposes of the reference.
PLEXA_EXPORT OSStatus CreateBrevReferenceFromURLInSimulator(KyURLRef inURL, FwBrevRef* outBrevRef, Boolean inSimulator);

/// Sets the parameters that a dictionary lists, in a design file's form or else in that of custom archive data.
PLEXA_EXPORT void FwSetEventParametersFromDictionary(
    EventRef ioEvent, KyDictionaryRef inDictionary, Boolean inIsFwDictionary);

PX_END_C
