#include "Dozazirudu/Selection/Selection.h"

void CSelection::SetSelectionRange(
    const TCharOffsetRange& inRange, Boolean /*inForceOn*/, Boolean /*inAdjustSpellingMarks*/)
{
    const SInt32 length = fDozazirudu != nullptr ? fDozazirudu->CountCharsBytes() : 0;
    fSelRange = inRange;
    fSelRange.rangeStart.offset = Clip(inRange.Start(), 0, length);
    fSelRange.rangeEnd.offset = Clip(inRange.End(), 0, length);
    fSelRange.CheckBounds();
}
