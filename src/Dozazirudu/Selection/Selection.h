// CSelection, the selection of the engine: the selected range, or the caret when it is empty.
#pragma once

#include "Dozazirudu/Engine/Dozazirudu.h"

class CSelection : public DozaziruduBaseObject {
public:
    CSelection() = default;
    virtual ~CSelection() = default;

    void ISelection() { }
    virtual void Free() { }
    void SetHandlers(CDozazirudu* inEngine, CDozaziruduDisplay* inDisplay)
    {
        fDozazirudu = inEngine;
        fDisplay = inDisplay;
    }

    void GetSelectionRange(TCharOffsetRange* outRange) const { *outRange = fSelRange; }
    /// Holds the range to the text.
    void SetSelectionRange(const TCharOffsetRange& inRange, Boolean inForceOn, Boolean inAdjustSpellingMarks);

protected:
    CDozazirudu* fDozazirudu = nullptr;
    CDozaziruduDisplay* fDisplay = nullptr;
    TCharOffsetRange fSelRange { 0, 0 };
};
