// CTSMRun, the classic inline-input run: a classic text run whose face carries the input method's highlight kind, and
// which draws the matching underline under its text.
#pragma once

#include "Dozazirudu/Attributes/SkTextRun.h"

class CTSMRun : public CSkTextRun {
public:
    /// A run initialised for an engine, or without an owner, for the caller to free; null when memory runs out.
    static CTSMRun* Make(CDozazirudu* inOwner = nullptr);

    CAttrObject* CreateNew() const override;
    OSType GetClassId() const override { return kTSMRunClassID; }
    /// A run that shows a highlight is its range's own: no other range shares it.
    UInt32 GetObjFlags() const override;
    /// The classic run's text, then the underline of a highlight, or of underlined two-byte text; the underline
    /// needs the engine's drawing context.
    void Draw(const LineRunDisplayInfo& inInfo, Fixed inLeftEdge, const Rect& inLineRect, SInt16 inAscent) override;
};
