// Until the design-file loader is built, no design file opens and no stored parameter is understood.

#include <Plexa/Private/InterfaceFilesPrivate.h>

OSStatus CreateBrevReferenceWithKyBundle(KyBundleRef, KyStringRef, FwBrevRef*)
{
    return unimpErr;
}

OSStatus CreateBrevReferenceFromURLInSimulator(KyURLRef, FwBrevRef*, Boolean)
{
    return unimpErr;
}

void FwSetEventParametersFromDictionary(EventRef, KyDictionaryRef, Boolean) { }

void DisposeBrevReference(FwBrevRef) { }

OSStatus CreateWindowFromBrev(FwBrevRef, KyStringRef, WindowRef*)
{
    return unimpErr;
}

OSStatus CreateMenuFromBrev(FwBrevRef, KyStringRef, MenuRef*)
{
    return unimpErr;
}
