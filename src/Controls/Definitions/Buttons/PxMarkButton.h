// What the check box and the radio button share: a mark that is off, on or mixed, with a title beside it.
#pragma once

#include "Controls/Definitions/Buttons/PxThemeButton.h"

class PxMarkButton : public PxThemeButton {
public:
    OSStatus Initialize(EventRef inEvent) override;
    UInt32 GetBehaviors() override;
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    bool IsSizeAllowedSelf(ControlSize inSize) override { return IsNormalSmallOrMini(inSize); }
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    void DrawSelf(ControlPartCode inPart, PxShapeRef, DwContextRef inContext) override;
    void HiliteChangedSelf(ControlPartCode, ControlPartCode) override { InvalidateMark(); }
    void ValueFieldChangedSelf() override;

protected:
    PxMarkButton(PxObjectRef inRef, OSType inKind);

    virtual ThemeMetric HeightMetric() const = 0;
    /// Where the mark and the title are.
    virtual PxRect ButtonRect() { return GetBounds(); }
    virtual void DrawBehindButton(ThemeDrawState, DwContextRef) { }
    virtual bool ClipsTitle() const = 0;

    void AllowMixedValue();
    void PrintSettings(PxDebugLog& ioLog, const char* inClassName);

    ControlFontStyleRec fFontStyle {};
    bool fAutoToggles = true;

private:
    PxRect MarkArea();
    void InvalidateMark();
};

/// The parameters that their Create calls have in common.
ControlBuilder MarkButtonBuilder(
    WindowRef inWindow, const Rect* inBounds, KyStringRef inTitle, SInt32 inValue, bool inAutoToggles);
