// Until inline input of the Unicode engine is built, an input method's text is not composed in place.

#include "Dozazirudu/Unicode/UnicodeDozazirudu.h"

OSStatus CUnicodeDozazirudu::FixActiveInputAreaEvent(const UniChar* inFixText, SInt32 inFixSize)
{
    return CTSMDozazirudu::FixActiveInputAreaEvent(inFixText, inFixSize);
}

OSStatus CUnicodeDozazirudu::UpdateActiveInputEvent(
    const UniChar*, SInt32, SInt32, const TextRangeArray*, const TextRangeArray*)
{
    return unimpErr;
}
