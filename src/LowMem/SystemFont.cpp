// The family and the size of the process's system font.

#include "LowMem/FontInput.h"

#include <Platform/Fonts.h>
#include <Platform/SketchaText.h>

namespace {

SInt16 gSysFontFam = kSystemFontFamily;
SInt16 gSysFontSize = kSystemFontSize;
SInt16 gApFontID = kApplicationFontFamily;
SInt16 gFMDefaultSize = 0;

}

SInt16 LMGetSysFontFam()
{
    return gSysFontFam;
}

void LMSetSysFontFam(SInt16 inFamily)
{
    gSysFontFam = inFamily;
}

SInt16 LMGetSysFontSize()
{
    return gSysFontSize;
}

void LMSetSysFontSize(SInt16 inSize)
{
    gSysFontSize = inSize;
}

SInt16 LMGetApFontID()
{
    return gApFontID;
}

void LMSetApFontID(SInt16 inFamily)
{
    gApFontID = inFamily;
}

SInt16 LMGetFMDefaultSize()
{
    return gFMDefaultSize;
}

void LMSetFMDefaultSize(SInt16 inSize)
{
    gFMDefaultSize = inSize;
}

SInt16 DefaultFontSize()
{
    return gFMDefaultSize != 0 ? gFMDefaultSize : GetDefFontSize();
}
