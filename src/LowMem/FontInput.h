// The font request that was last looked up.
#pragma once

#include <Platform/Base.h>

struct FMInput {
    SInt16 family;
    SInt16 size;
    Style face;
    Boolean needBits;
    SInt16 device;
    Point numer;
    Point denom;
};

/// Until the record is set, every bit of it is 1.
void LMGetCurFMInput(FMInput* outInput);
void LMSetCurFMInput(const FMInput* inInput);

/// The process's system font.
SInt16 LMGetSysFontFam();
void LMSetSysFontFam(SInt16 inFamily);
SInt16 LMGetSysFontSize();
void LMSetSysFontSize(SInt16 inSize);

/// The process's application font, and the size that a size of 0 stands for (0: the font manager's own).
SInt16 LMGetApFontID();
void LMSetApFontID(SInt16 inFamily);
SInt16 LMGetFMDefaultSize();
void LMSetFMDefaultSize(SInt16 inSize);
/// The size that a size of 0 stands for, which a relative size is added to.
SInt16 DefaultFontSize();
