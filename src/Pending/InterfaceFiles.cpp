// Until the windows and views of design files are built, they are read as empty objects and no stored parameter is
// understood.

#include "FwTalvinRuntime/FwObject.h"

#include <Plexa/Private/InterfaceFilesPrivate.h>

FwMakeFunction getViewCreateFunction(KyStringRef inClassName)
{
    return KyStringHasPrefix(inClassName, KYSTR("FwTalvin")) ? MakeFwObject<FwObject> : nullptr;
}

void FwSetEventParametersFromDictionary(EventRef, KyDictionaryRef, Boolean) { }

OSStatus CreateWindowFromBrev(FwBrevRef, KyStringRef, WindowRef* outWindow)
{
    *outWindow = nullptr;
    return unimpErr;
}
