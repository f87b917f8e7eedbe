// The root view of a menu's window.
#pragma once

#include "Controls/Definitions/Frames/FrameViewSupport.h"
#include "Controls/Definitions/Frames/PxContentView.h"

// Declares the view that fills a menu's window and holds one content view, which it keeps at its
// own size. Initialize creates that content view for the menu named in the event; layout, drawing
// and shape answers rely on it or on the menu.
class PxMenuWindowView : public PxView {
public:
    explicit PxMenuWindowView(PxObjectRef inRef);

    static KyStringRef GetClassID();

    void PrintDebugInfo(PxDebugLog& ioLog) override;
    OSStatus Initialize(EventRef inEvent) override;
    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kKind }; }
    UInt32 GetBehaviors() override { return PxView::GetBehaviors() | kPxViewAllowsSubviews; }
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    bool LayoutChildrenSelf() override;
    // The rectangles can be ignored because the layout reads the current bounds itself.
    void BoundsChangedSelf(OptionBits, const PxRect&, const PxRect&) override { LayoutChildrenSelf(); }
    void InvalidateForSizeChangeSelf(const PxRect& inOldBounds, const PxRect& inNewBounds) override;
    void OwningWindowChangedSelf(WindowRef inOld, WindowRef inNew) override;
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override;

private:
    static constexpr OSType kKind = 'mnwv';

    MenuRef fMenu = nullptr;
    ChildView<PxContentView> fContent;
};
