// Design-file calls for sibling libraries.
#pragma once

#include <Plexa/InterfaceFiles.h>

PX_BEGIN_C

/// Opens the design file at a URL. The caller disposes of the reference.
PLEXA_EXPORT OSStatus CreateBrevReferenceFromURLInSimulator(KyURLRef inURL, FwBrevRef* outBrevRef, Boolean inSimulator);

/// Sets the parameters that a dictionary lists, in a design file's form or else in that of custom archive data.
PLEXA_EXPORT void FwSetEventParametersFromDictionary(
    EventRef ioEvent, KyDictionaryRef inDictionary, Boolean inIsFwDictionary);

/// In the simulator: the names of the top-level objects, of the windows among them, and of the first menu.
/// The caller releases them. Null when there are none.
PLEXA_EXPORT KyArrayRef GetTopLevelObjectsFromBrevRef(FwBrevRef inBrevRef);
PLEXA_EXPORT KyArrayRef GetWindowNamesFromBrevRef(FwBrevRef inBrevRef);
PLEXA_EXPORT KyStringRef GetMainMenuNameFromBrevRef(FwBrevRef inBrevRef);

PX_END_C
