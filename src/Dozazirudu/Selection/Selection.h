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

    void Idle() { }
    void SetCursor(Point /*inWhere*/) { }
    /// Tracks a click; whether the selection changed.
    Boolean Click(
        const EventRecord& /*inEvent*/, ClickCommandInfo* /*ioCommand*/, TClickProc /*inProc*/, void* /*inData*/)
    {
        return false;
    }
    /// Moves the selection for an arrow key; whether it changed.
    Boolean ArrowKey(UInt8 /*inKey*/, UInt16 /*inModifiers*/) { return false; }
    void GetSelectionRange(TCharOffsetRange* outRange) const { *outRange = fSelRange; }
    /// Holds the range to the text.
    void SetSelectionRange(const TCharOffsetRange& inRange, Boolean inForceOn, Boolean inAdjustSpellingMarks);

    // What the display asks of the selection.
    /// Forgets what is drawn of the selection.
    void Invalid(Boolean /*inRedraw*/) { }
    void DisableDrawing() { --fDrawingLevel; }
    void EnableDrawing() { ++fDrawingLevel; }
    void Focus(Boolean inBecomingFocused, Boolean /*inTurnSelOn*/) { fSelState = inBecomingFocused ? 1 : 2; }
    /// Draws the highlight or the caret, within the rectangle when one is given.
    void Draw(const Rect* /*inRect*/) { }
    /// 0 not shown, 1 active, 2 inactive.
    SInt8 GetSelStat() const { return fSelState; }
    void SetSelStat(SInt8 inState, Boolean /*inAdjustSpellingMarks*/) { fSelState = inState; }
    /// Moves an offset off the inside of a character that cannot be split.
    void AdjustCharOffset(TCharOffset* /*ioOffset*/) const { }
    void UpdateAnchors(const TCharOffsetRange& /*inRange*/, Boolean /*inStart*/, Boolean /*inEnd*/) { }
    /// Keeps the caret shown a while before it blinks again.
    void DelayCaret() { }
    /// The caret's rectangle in scaled absolute space; false when none is known.
    bool GetCaretRect(TLongRect* /*outRect*/) const { return false; }

protected:
    SInt8 fSelState = 0;
    SInt16 fDrawingLevel = 0;
    CDozazirudu* fDozazirudu = nullptr;
    CDozaziruduDisplay* fDisplay = nullptr;
    TCharOffsetRange fSelRange { 0, 0 };
};
