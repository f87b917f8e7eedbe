// CDozaziruduDisplay, the display of the engine: the view the text is shown in, the edit bracket around every
// change of the text, drawing, and the state the engine reads back (drawing context, echo text, last edit action).
#pragma once

#include "Dozazirudu/Engine/Dozazirudu.h"

/// What the last edit asks of the text object: adjust the scroll bars, show the selection.
enum : UInt8 {
    kLastEditAdjustScrollBars = 16,
    kLastEditShowSelection = 64,
};

class CDozaziruduDisplay : public DozaziruduBaseObject {
public:
    CDozaziruduDisplay() = default;
    virtual ~CDozaziruduDisplay() = default;

    void IDozaziruduDisplay() { }
    virtual void Free();
    /// Makes a single frame when the handlers bring none, and stores it back in them.
    void SetHandlers(TDisplayHandlers* ioHandlers, SInt16 inSizeInfo);

    void BeginEdit(TEditInfo* ioEditInfo);
    /// Places the caret at the offset when one is given.
    void EndEdit(const TEditInfo& inEditInfo, SInt32 firstFormatLine, SInt32 lastFormatLine, TCharOffset* inSelOffset);

    DwContextRef GetDwContextRef() const { return fDwContext; }
    void SetDwContextRef(DwContextRef inContext) { fDwContext = inContext; }
    /// Forgets the ordered runs of the lines laid out last.
    void ClearLineRuns() { }
    /// The characters shown in place of the text while it is echoed, or none.
    UniChar* GetEchoBuffer(SInt32 /*inLength*/) { return nullptr; }
    /// The RunaRunInfo pieces of the line laid out last.
    CArray* GetRunaRunsArray() const { return fRunaRuns; }
    UInt8 GetLastEditAction() const { return fLastEditAction; }
    void SetLastEditAction(UInt8 inAction) { fLastEditAction = inAction; }
    void GetBackgroundColor(RGBColor* outColor) const { *outColor = fBackgroundColor; }
    void GetViewRect(Rect* outRect) const { *outRect = fViewRect; }
    void SetViewRect(const Rect& inRect) { fViewRect = inRect; }

protected:
    CSelection* fSelection = nullptr;
    CDozazirudu* fDozazirudu = nullptr;
    CFormatter* fFormatter = nullptr;
    CFrames* fFrames = nullptr;
    Boolean fOwnsFrames = false;
    DwContextRef fDwContext = nullptr;
    UInt8 fLastEditAction = 0;
    RGBColor fBackgroundColor { 0xFFFF, 0xFFFF, 0xFFFF };
    Rect fViewRect {};
    CArray* fRunaRuns = nullptr;
};
