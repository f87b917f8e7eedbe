// The definition of a window whose frame is a tree of views. It answers by looking at those views.
#pragma once

#include "Windows/Definitions/OrvelWindowDef.h"

#include <Plexa/ControlTypes.h>

class PxViewWrapperDef : public OrvelWindowDef {
public:
    using OrvelWindowDef::OrvelWindowDef;

    static KyStringRef GetClassID();

protected:
    using OrvelWindowDef::SetupProxyDragImage;

    void DrawFrame() override;
    void DrawPart(WindowDefPartCode inPart) override;
    WindowDefPartCode HitSelf(Point inGlobalPoint) override;
    OSStatus GetRegion(WindowRegionCode inCode, RgnHandle outRegion, const Rect* inGlobalPortRect) override;
    OSStatus GetGrowImageRegion(const Rect*, RgnHandle) override { return paramErr; }
    OSStatus MeasureTitle(SInt16*, SInt16*) override { return paramErr; }
    void DragHilite(bool inHilite) override;
    OSStatus SetupProxyDragImage(RgnHandle outImageRgn, DwImageRef* outImage) override;

    /// Whether the window is in its standard state. If not, its bounds are noted as the user state.
    virtual bool GetWindowState();

private:
    PxView* FindPartView(const PxViewID& inID);
    WindowDefPartCode PartOfSubview(PxView& inSubview, PxPoint inWindowPoint);
    OSStatus GetSubviewRegion(
        const PxViewID& inID, RgnHandle outRegion, ControlPartCode inPart = kControlStructureMetaPart);
    OSStatus GetContentViewRegion(RgnHandle outRegion);
    OSStatus GetOpaqueRegion(RgnHandle outRegion);
};
