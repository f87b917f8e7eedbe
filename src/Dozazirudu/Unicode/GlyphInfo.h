// The glyph information that an input method may give with its text: for stretches of the text, the face and, when
// the glyph id is not 0, the one glyph to show in place of the characters.
#pragma once

#include <Platform/KyBase.h>
#include <Platform/RunaFonts.h>

struct TSMGlyphInfo {
    KyRange range;
    RunaFontID fontRef;
    UInt16 collection;
    UInt16 glyphID;
};

struct TSMGlyphInfoArray {
    ItemCount numGlyphInfo;
    TSMGlyphInfo glyphInfo[1];
};
