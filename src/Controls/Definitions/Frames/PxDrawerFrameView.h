// The root view of a drawer: a rounded border, which is resized from the edge that faces away from the parent.
#pragma once

#include "Controls/Definitions/Frames/FrameViewSupport.h"

class DrawerWindowDef;

class PxDrawerFrameView : public PxView {
public:
    explicit PxDrawerFrameView(PxObjectRef inRef);

    static KyStringRef GetClassID();
    static OSStatus Create(ControlRef* outControl);

    /// The drawer is metal exactly when its new parent is.
    void ParentChanged(WindowRef inParent);

    OSStatus Initialize(EventRef inEvent) override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;
    ControlKind GetKindSelf() override;
    UInt32 GetBehaviors() override { return PxView::GetBehaviors() | kControlSupportsEmbedding; }
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override;
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    bool GetFrameMetricsSelf(PxViewFrameMetrics* outMetrics) override;
    void BoundsChangedSelf(OptionBits inChanges, const PxRect& inOldFrame, const PxRect& inNewFrame) override;
    void OwningWindowChangedSelf(WindowRef inOld, WindowRef inNew) override;
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    bool TrackingAreaEnteredSelf(PxViewTrackingAreaRef inArea) override;
    bool TrackingAreaExitedSelf(PxViewTrackingAreaRef inArea) override;

private:
    static OSStatus EventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inView);

    DrawerWindowDef* GetDrawerWindow() const;
    WindowRef GetDrawerParent() const;
    OptionBits GetEdge() const;
    bool IsResizable() const { return (AttributesOfWindow(GetWindowRef()) & kWindowResizableAttribute) != 0; }
    bool IsMetal() const { return (AttributesOfWindow(GetWindowRef()) & kWindowMetalAttribute) != 0; }
    void SetMetal(bool inMetal);
    void AttributesChanged();

    const PxViewFrameMetrics& Metrics();
    PxRect GetGripperBounds() const;
    PxRect GetResizeBounds() const;
    OSStatus GetGrowImageRegion(const Rect& inContent, RgnHandle ioRegion);
    void AdjustTrackingAreas();
    void RestoreCursor();

    void DrawMetalBackground(ThemeDrawState inState, DwContextRef inContext) const;
    void DrawPlainBackground(DwContextRef inContext) const;
    void DrawBorder(ThemeDrawState inState, DwContextRef inContext) const;
    void DrawGripper(ThemeDrawState inState, DwContextRef inContext) const;

    ChildView<PxContentView> fContent;
    std::optional<PxViewFrameMetrics> fMetrics;
    OwnedEventHandler fHandlerRef;
    RectTrackingArea fResizeArea;
    bool fShowingResizeCursor = false;
    WindowAttributes fAttributes = kWindowNoAttributes;
};

/// paramErr for a view of another class.
OSStatus PxDrawerViewParentChanged(ControlRef inView, WindowRef inParent);
