// The scroll bar. Its value, range, view size and size are the view's; it only draws, hit-tests and drags them.
#pragma once

#include "Controls/Definitions/Indicators/IndicatorSupport.h"

// Declares a view that draws and tracks a scroll bar. The public overrides take up what PxView
// asks of a control: initialization, archiving, control data, hit testing, tracking, drawing and
// accessibility. The private methods serve them: they describe the track to the theme, map points
// to parts and turn a dragged thumb rectangle back into a value. The lie and the presence of a
// range are worked out on demand, so the fields hold just two settings and an override of the
// thumb's rectangle with its flags.
class PxScrollBar : public PxView {
public:
    explicit PxScrollBar(PxObjectRef inRef);
    static KyStringRef GetClassID()
    {
        return RegisteredBuiltInClassID<PxScrollBar, PxView>(KYSTR("orvel.PxScrollBar"), "PxScrollBar");
    }

    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;

    ControlKind GetKindSelf() override;
    UInt32 GetBehaviors() override;
    OSStatus GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer) override;
    OSStatus SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData) override;
    bool IsSizeAllowedSelf(ControlSize inSize) override;
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    // Passes false for an ordinary hit test; the accessibility form of the question goes through
    // the same routine with true, so a change there affects both.
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override { return GetPartHitInternal(inPoint, false); }
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    OSStatus TrackSelf(EventRef inEvent, ControlPartCode* outPart) override;
    void ValueFieldChangedSelf() override;
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override;

    OSStatus GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren) override;
    OSStatus GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent) override;
    OSStatus GetAccessibleChildAtPointSelf(
        UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild) override;
    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    OSStatus SetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent) override;
    OSStatus IsNamedAccessibleAttributeSettableSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable) override;
    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override;
    KyStringRef GetAccessibleSubRoleSelf(UInt64 inIdentifier) override;
    OSStatus GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus CopyAccessibleActionDescriptionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription) override;
    OSStatus PerformAccessibleActionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued) override;

private:
    // Static because the toolbox calls an event handler through a plain function pointer; the last
    // argument is the user data that carries the scroll bar.
    static OSStatus ScrollBarEventHandler(EventHandlerCallRef, EventRef inEvent, void* inScrollBar);
    OSStatus HandleEvent(EventRef inEvent);
    OSStatus InitializeCommon();

    // Asked of the view at each call, so no stored flag has to be kept in step when the bounds
    // change.
    bool IsHorizontal() const { return IsWiderThanHigh(*this); }
    bool IsSmall() const;
    // The comparison is strict: a minimum and maximum of 0 give no range, and neither does a
    // maximum below the minimum, such as 0 and -1.
    bool HasRange() const { return GetMinimum() < GetMaximum(); }
    ThemeTrackEnableState GetTrackEnableState() const;
    ThemeTrackPressState GetTrackPressState() const;
    PxThemeTrackDrawInfo GetTrackInfo() const;
    PxScrollBarTrackInfo GetScrollBarTrackInfo() const;
    /// The track info whose bounds are the track between the arrows.
    PxThemeTrackDrawInfo GetTrackInfoOfTrack() const;

    ControlPartCode GetPartHitInternal(const PxPoint& inPoint, bool inForAccessibility) const;
    static ControlPartCode GetLogicalPartForRawPart(ControlPartCode inPart);
    OSStatus GetActionProcPart(EventRef ioEvent);
    OSStatus GetScrollToHereStartPoint(EventRef ioEvent);
    // Static, so the answer has to come from the four arguments: the caller must pass the thumb
    // and drag rectangles that hold at the time of the click.
    static PxPoint CalculateScrollToHereStartPoint(
        bool inHorizontal, const PxPoint& inClick, const PxRect& inThumb, const PxRect& inDrag);
    void CalcDragLimits(IndicatorDragConstraint& ioConstraint) const;
    void LiveUpdate(RgnHandle inRegion);
    /// Draws the track with a ghost thumb where the region lies; answers the failure where memory keeps it from that.
    OSStatus DrawGhostThumb(RgnHandle inRegion);
    void GhostingFinished(const PxPoint& inOffset);
    SInt32 CalcValueFromIndicatorPosition(const PxRect& inThumb) const;
    void SetOverride(RgnHandle inRegion, bool inIsGhost);

    bool fLiveTracking = false;
    bool fNoArrows = false;
    bool fThumbRegionOverrideIsGhost = false;
    // Starts false beside a rectangle of zeros, so a new scroll bar begins without an override.
    // The flag, not the contents of the rectangle, has to say whether one is in force.
    bool fIsThumbRectOverridden = false;
    PxRect fThumbRectOverride {};
};
