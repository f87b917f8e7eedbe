// The decoder's reads that stay inside the library.
#pragma once

#include <Plexa/Private/FwXDecoderPrivate.h>

/// Numbers parted by single spaces. Those that the text lacks are 0.
Rect FwXDecoderDecodeRectangle(FwXDecoderRef inDecoder, KyStringRef inName, Rect inDefault);
PxRect FwXDecoderDecodePxRect(FwXDecoderRef inDecoder, KyStringRef inName, PxRect inDefault);
Point FwXDecoderDecodePoint(FwXDecoderRef inDecoder, KyStringRef inName, Point inDefault);
RGBColor FwXDecoderDecodeRGBColor(FwXDecoderRef inDecoder, KyStringRef inName, RGBColor inDefault);

/// Prints a line on standard error.
void FwLog(KyStringRef inMessage);
