// The view that shows a window's title and its proxy icon.
#pragma once

#include "Controls/Source/PxViewInternal.h"
#include "Events/EventOwners.h"

#include <Plexa/ThemeText.h>

// Works as a control of its own inside the frame: the Self overrides answer for drawing, hits,
// size and accessibility, while one static handler receives events and is given the view as a bare
// pointer. What is costly to find out is kept in fields, each group with a dirty flag beside it.
// Both flags start out true, so the zero size and the false in fHasProxy are placeholders until
// they have been worked out.
class PxWindowTitleView : public PxView {
public:
    explicit PxWindowTitleView(PxObjectRef inRef);

    static KyStringRef GetClassID();
    static OSStatus Create(ControlRef* outControl);

    /// A rotated title reads upward, in a title bar at the side.
    void SetRotated(bool inRotated);

    void PrintDebugInfo(PxDebugLog& ioLog) override;
    OSStatus GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren) override;
    OSStatus GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent) override;
    OSStatus GetAccessibleChildAtPointSelf(
        UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild) override;
    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override;

    OSStatus ClickSelf(EventRef inEvent) override;
    ControlKind GetKindSelf() override;
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override;
    bool GetClickActivationSelf(EventRef inEvent, ClickActivationResult* outResult) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    void OwningWindowChangedSelf(WindowRef inOld, WindowRef inNew) override;
    void DrawSelf(ControlPartCode inPart, PxShapeRef inLimit, DwContextRef inContext) override;
    bool IsSizeAllowedSelf(ControlSize inSize) override;
    // Marks the measurement as stale instead of measuring here, so a run of size changes costs no
    // text layout in this method.
    void SizeChangedSelf(ControlSize) override { fTextSizeDirty = true; }

private:
    // Static, because the toolbox calls it as a plain function; inView carries the view back in.
    static OSStatus EventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inView);

    OSStatus HandleWindowEvent(UInt32 inKind);
    OSStatus HandleWindowAccessibility(EventHandlerCallRef inCall, EventRef ioEvent);
    OSStatus GetProxyAttribute(KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent);
    OSStatus CreateElement(UInt64 inIdentifier, AXUIElementRef* outElement);

    bool HasProxy();
    PxRect GetProxyBounds();
    void DrawProxy(DwContextRef inContext);
    bool TrackProxyClick(EventRef inEvent, PxPoint inWindowPoint, UInt32 inModifiers);

    ThemeFontID GetThemeFontID() const;
    PxThemeTextInfo GetTextInfo() const;
    Ref<KyStringRef> CopyWindowTitle() const;
    /// The start of the title, as far as a title bar could show it.
    Ref<KyStringRef> CopyShownTitle() const;
    // Not const, unlike the getters above it, as it may have to refresh fTextSize and its flag.
    PxSize GetTextSize();

    PxSize fTextSize {};
    bool fTextSizeDirty = true;
    bool fProxyInfoDirty = true;
    bool fHasProxy = false;
    bool fIsRotated = false;
    // The handler holds no reference to the view through its bare pointer, so it must be gone
    // before the view is.
    OwnedEventHandler fHandlerRef;
};
