// The rich-text bundle is not part of this system: every entry point answers that it cannot be loaded.

#include "Dozazirudu/IO/RichTextBundle.h"

namespace {

template<typename... Outputs>
OSStatus Unavailable(Outputs*... ioOutputs)
{
    ((*ioOutputs = nullptr), ...);
    return kRichTextBundleUnavailableErr;
}

}

OSStatus CallReadRTFData(KyDataRef, KyStringRef* outText, KyArrayRef* outRuns, KyDictionaryRef* outAttributes)
{
    return Unavailable(outText, outRuns, outAttributes);
}

OSStatus CallReadRTFDData(KyDataRef, KyStringRef* outText, KyArrayRef* outRuns, KyDictionaryRef* outAttributes)
{
    return Unavailable(outText, outRuns, outAttributes);
}

OSStatus CallReadRTFDoc(KyURLRef, KyStringRef* outText, KyArrayRef* outRuns, KyDictionaryRef* outAttributes)
{
    return Unavailable(outText, outRuns, outAttributes);
}

OSStatus CallWriteRTFDoc(KyURLRef, KyStringRef, KyArrayRef, KyDictionaryRef)
{
    return kRichTextBundleUnavailableErr;
}

OSStatus CallFlattenRTFDoc(KyStringRef, KyArrayRef, KyDictionaryRef, KyDataRef* outData)
{
    return Unavailable(outData);
}
