// The fonts that stand in for one another over a text, found by offset.

#include "Dozazirudu/Unicode/FontFallBacks.h"

namespace {

constexpr SInt16 kPairsGrowth = 4;

}

CFontFallBacks::CFontFallBacks()
{
    IArray(sizeof(RunaFontID), kPairsGrowth);
    offsetArray.IArray(sizeof(TOffsetFont), kPairsGrowth);
}

CFontFallBacks::~CFontFallBacks()
{
    offsetArray.Free();
    Free();
}

void CFontFallBacks::CompareFontAtOffset(SInt32 mapOffset, RunaFontID* newFontID) const
{
    SInt32 found = 0;
    SInt32 index = offsetArray.Search(mapOffset, &found);
    if (index >= offsetArray.CountElements() || found != mapOffset)
        --index;
    // The first pair's font is the text's own: it stands in for nothing.
    if (index < 1)
        return;
    const auto* pair = static_cast<const TOffsetFont*>(offsetArray.GetElementPtr(index));
    if (pair->fontID != *newFontID)
        *newFontID = pair->fontID;
}
