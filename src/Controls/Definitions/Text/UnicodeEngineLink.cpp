// The views' link to the text engine's scrolling.
//
// The engine does not scroll by offset or by pixels yet: the text shows from its start, and the calls move nothing.

#include "Controls/Definitions/Text/UnicodeEngineLink.h"

#include "Support/Report.h"

void ShowEngineOffset(RUVObject, UInt32) { }

OSStatus ScrollEnginePixels(RUVObject inObject, SInt32* ioVertical, SInt32* ioHorizontal)
{
    PX_REQUIRE(inObject != nullptr, nullptr, OSStatus { paramErr });
    *ioVertical = 0;
    *ioHorizontal = 0;
    return noErr;
}
