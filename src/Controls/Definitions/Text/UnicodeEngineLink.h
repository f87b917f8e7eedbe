// What the text objects of the views need of the text engine's scrolling, and the layout attributes they set.
#pragma once

#include <Plexa/UnicodeTextObjects.h>

/// The layout library's attribute tags that the text fields set, beside the engine's own colour and face.
enum : RUVTypeRunAttributes {
    kTextAttributeFontIDTag = 261,
    kTextAttributeSizeTag = 262,
};

/// Scrolls the text so that an offset shows.
void ShowEngineOffset(RUVObject inObject, UInt32 inOffset);
/// Scrolls by pixels; the deltas applied come back.
OSStatus ScrollEnginePixels(RUVObject inObject, SInt32* ioVertical, SInt32* ioHorizontal);
