// The view in the corner of a window by which it is resized.
#pragma once

#include "Controls/Source/PxViewInternal.h"

class PxGrowBoxView : public PxView {
public:
    using PxView::PxView;

    static KyStringRef GetClassID();
    static OSStatus Create(bool inTransparent, ControlRef* outControl);

    bool IsTransparent() const { return fIsTransparent; }
    void SetTransparent(bool inTransparent);
    bool IsOnMetal() const { return fIsOnMetal; }
    /// The caller redraws.
    void SetOnMetal(bool inOnMetal) { fIsOnMetal = inOnMetal; }

    OSStatus Initialize(EventRef inEvent) override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;
    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override;
    ControlKind GetKindSelf() override;
    OSStatus GetDataSelf(
        OSType inTag, ControlPartCode inPart, Size inSize, Size* outActualSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override;
    bool GetClickActivationSelf(EventRef inEvent, ClickActivationResult* outResult) override;
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;

private:
    bool fIsTransparent = false;
    bool fIsOnMetal = false;
};
