// The font request that was last looked up.

#include "LowMem/FontInput.h"

namespace {

FMInput sCurrentInput = { -1, -1, 0xFF, 0xFF, -1, { -1, -1 }, { -1, -1 } };

}

void LMGetCurFMInput(FMInput* outInput)
{
    *outInput = sCurrentInput;
}

void LMSetCurFMInput(const FMInput* inInput)
{
    sCurrentInput = *inInput;
}
