// Until edit records take inline input, no hole is ever opened, so there is none to find, shift or draw.

#include "TextEdit/TextEditInternal.h"

void InstallTSMHandlers() { }

TEInlineHoleRec* FindInlineInputHole(TEHandle inTE)
{
    for (TEInlineHoleRec* hole = Dispatch(inTE).fInlineHoleList; hole != nullptr; hole = hole->fNext) {
        if (hole->fInlineHoleKind == 1)
            return hole;
    }
    return nullptr;
}

void RemoveInlineHolesInRange(TEHandle, SInt32, SInt32) { }

Boolean BeginShiftInlineHoles(TEHandle, SInt32, SInt32, Boolean)
{
    return false;
}

void EndShiftInlineHoles(TEHandle, SInt32) { }

void DoTSMHilite(TEHandle, TEInlineHoleRec*, SInt32, SInt32) { }
