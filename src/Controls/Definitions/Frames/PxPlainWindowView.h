// The root view of a composited window that has at most a line for a frame.
#pragma once

#include "Controls/Definitions/Frames/FrameViewSupport.h"

class PxPlainWindowView : public PxView {
public:
    using Variant = UInt32;

    explicit PxPlainWindowView(PxObjectRef inRef);

    static KyStringRef GetClassID();
    static OSStatus Create(Variant inVariant, ControlRef* outControl);

    OSStatus Initialize(EventRef inEvent) override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;
    ControlKind GetKindSelf() override;
    UInt32 GetBehaviors() override { return PxView::GetBehaviors() | kControlSupportsEmbedding; }
    bool GetFrameMetricsSelf(PxViewFrameMetrics* outMetrics) override;
    bool LayoutChildrenSelf() override;
    void BoundsChangedSelf(OptionBits, const PxRect&, const PxRect&) override { LayoutChildren(); }
    void OwningWindowChangedSelf(WindowRef inOld, WindowRef inNew) override;
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;

private:
    ChildView<PxContentView> fContent;
    Variant fVariant = kPlainWindowViewFramed;
};
