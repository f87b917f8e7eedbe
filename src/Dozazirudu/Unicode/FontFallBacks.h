// CFontFallBacks, the fonts that stand in for one another over a text: pairs of a text offset and a font, sorted by
// offset, each pair covering the text from its offset to the next pair's.
#pragma once

#include "Dozazirudu/Storage/Array.h"

#include <Platform/RunaFonts.h>

class CFontFallBacks : public CLongTagArray {
public:
    /// A pair of `offsetArray`: the offset where the font begins to serve, then the font.
    struct TOffsetFont {
        SInt32 offset;
        RunaFontID fontID;
    };

    CFontFallBacks();
    ~CFontFallBacks() override;
    CFontFallBacks(const CFontFallBacks&) = delete;
    CFontFallBacks& operator=(const CFontFallBacks&) = delete;

    /// Gives the font of the pair that covers the offset (the last whose offset is not greater) to the font that
    /// newFontID points to, when the two differ. An offset before the second pair changes nothing.
    void CompareFontAtOffset(SInt32 mapOffset, RunaFontID* newFontID) const;

    CLongTagArray offsetArray;
};
