// The slider: a thumb on a band of the theme's track, perhaps with tick marks. A click in the track always jumps.

#include "Controls/Definitions/General/PxFocusableView.h"
#include "Controls/Definitions/Indicators/IndicatorSupport.h"
#include "Events/EventOwners.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"

#include <Plexa/KeyCodes.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/Slider.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/Windows.h>

#include <cmath>

namespace {

// Implements the slider view and the function that creates one. GetTrackInfo describes the slider
// afresh from its value, range, hilite, bounds and theme metrics, and drawing, hit testing,
// dragging and the keyboard hand that description to the theme. In a drag, HandleEvent answers the
// limits and the grip point, then follows the moving thumb with a new value or a ghost, and sets
// the value from the offset once ghosting ends. Arrow keys and accessibility increments share
// Step, which moves the thumb by pixels until the value changes. The ghost rectangle links
// DrawGhostThumb to DrawSelf, and the cached thumb rectangle is refreshed before it is used.
constexpr ArchiveKey<bool> kLiveTrackingKey { "PxLiveTracking", PX_KEY_LABELS("PxSlider", "LiveTracking") };
constexpr ArchiveKey<SInt16> kOrientationKey { "PxOrientation", PX_KEY_LABELS("PxSlider", "Orientation") };
constexpr ArchiveKey<SInt16> kNumTicksKey { "PxNumTicks", PX_KEY_LABELS("PxSlider", "NumTicks") };

// The behaviors that do not vary between sliders; GetBehaviors adds live feedback for those that
// track live.
constexpr UInt32 kSliderBehaviors = kControlSupportsGhosting | kControlSupportsDataAccess | kControlSupportsCalcBestRect
    | kControlSupportsGetRegion | kControlIdlesWithTimer;
// How far the slop rectangle reaches beyond the slider, along its length and across it.
// CalcDragLimits negates both to grow the bounds: a horizontal slider of 200 by 20 gets a slop
// rectangle of 400 by 60.
constexpr float kSlopAlong = 100;
constexpr float kSlopAcross = 20;
// Identifier 0 is the slider itself. The thumb has the highest identifier in use, and the tests
// for an identifier above it rely on that.
constexpr UInt64 kThumbElement = 1;

// An event needs both an entry here and a case in HandleEvent: without the entry the handler is
// not called for it, without the case it is answered as not handled.
constexpr EventTypeSpec kSliderEvents[] = {
    { kEventClassControl, kEventControlIndicatorMoved },
    { kEventClassControl, kEventControlGetIndicatorDragConstraint },
    { kEventClassControl, kEventControlGetScrollToHereStartPoint },
    { kEventClassControl, kEventControlGhostingFinished },
};

/// The band of the track across the slider, and the length of its tick marks, by lie and size.
struct BandMetrics {
    ThemeTrackKind kind;
    // Names a theme metric and is not itself a length; MetricValue has to look it up before it can
    // be used in geometry.
    ThemeMetric thickness;
    ThemeMetric tickLength;
};

// ForSize picks one of three rows, for the normal, small and mini sizes. Both lies use the same
// three track kinds, so the direction must reach the theme through the attributes instead.
BandMetrics BandFor(bool inHorizontal, ControlSize inSize)
{
    if (inHorizontal)
        return ForSize(inSize,
            BandMetrics { kThemeMediumSlider, kThemeMetricHSliderHeight, kThemeMetricHSliderTickHeight },
            { kThemeSmallSlider, kThemeMetricSmallHSliderHeight, kThemeMetricSmallHSliderTickHeight },
            { kThemeMiniSlider, kThemeMetricMiniHSliderHeight, kThemeMetricMiniHSliderTickHeight });
    // For a vertical slider the thickness and the tick length are widths, since both are measured
    // across the track.
    return ForSize(inSize, BandMetrics { kThemeMediumSlider, kThemeMetricVSliderWidth, kThemeMetricVSliderTickWidth },
        { kThemeSmallSlider, kThemeMetricSmallVSliderWidth, kThemeMetricSmallVSliderTickWidth },
        { kThemeMiniSlider, kThemeMetricMiniVSliderWidth, kThemeMetricMiniVSliderTickWidth });
}

// The bounds of a region are whole numbers, so values worked out from a dragged region start from
// whole-pixel positions.
PxRect BoundsOfRegion(RgnHandle inRegion)
{
    Rect bounds {};
    GetRegionBounds(inRegion, &bounds);
    return ToPxRect(bounds);
}

/// The number of repeats of an arrow key in a row, shared by every slider: the longer the key is held, the larger the
/// steps.
UInt32 sKeyRepeatCount = 0;

// The value, range and bounds stay with the view; this class adds the settings that are archived
// and the rectangles of the thumb and its ghost. Superclass calls mostly name PxView directly and
// so pass over PxFocusableView; the hilite change is one that goes through it.
class PxSlider : public PxFocusableView {
public:
    explicit PxSlider(PxObjectRef inRef);
    static KyStringRef GetClassID()
    {
        // Registered as a subclass of PxView, though in C++ PxFocusableView stands between the
        // two.
        return RegisteredBuiltInClassID<PxSlider, PxView>(KYSTR("orvel.PxSlider"), "PxSlider");
    }

    OSStatus Initialize(EventRef inEvent) override;
    OSStatus InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive) override;
    OSStatus Encode(PxArchiveRef inArchive) override;
    void PrintDebugInfo(PxDebugLog& ioLog) override;

    ControlKind GetKindSelf() override { return { kControlKindSignatureOrvel, kControlKindSlider }; }
    UInt32 GetBehaviors() override
    {
        // The live feedback bit follows this slider's own flag, so two sliders can report
        // different behaviors.
        return PxView::GetBehaviors() | kSliderBehaviors
            | (fLiveTracking ? UInt32 { kControlSupportsLiveFeedback } : 0);
    }
    bool IsSizeAllowedSelf(ControlSize inSize) override { return IsNormalSmallOrMini(inSize); }
    bool GetOptimalSizeSelf(PxSize* outSize, float* outBaseline) override;
    ControlPartCode GetPartHitSelf(const PxPoint& inPoint) override;
    OSStatus GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape) override;
    void HiliteChangedSelf(ControlPartCode inOldPart, ControlPartCode inNewPart) override;
    OSStatus SimulateHitSelf(ControlPartCode, UInt32, ControlPartCode*) override;
    void DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext) override;
    bool SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual) override;
    bool AcceptTextInputSelf(UniChar inChar, UInt32 inModifiers, EventRef inEvent) override;

    OSStatus GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren) override;
    OSStatus GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent) override;
    OSStatus GetAccessibleChildAtPointSelf(
        UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild) override;
    OSStatus GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild) override;
    OSStatus GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus GetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent) override;
    OSStatus SetNamedAccessibleAttributeSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent) override;
    OSStatus IsNamedAccessibleAttributeSettableSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable) override;
    KyStringRef GetAccessibleRoleSelf(UInt64 inIdentifier) override;
    OSStatus GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames) override;
    OSStatus CopyAccessibleActionDescriptionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription) override;
    OSStatus PerformAccessibleActionSelf(
        UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued) override;

private:
    static OSStatus HandleStateChangedHook(EventHandlerCallRef, EventRef inEvent, void* inSlider);
    OSStatus HandleEvent(EventRef inEvent);
    OSStatus InitializeCommon();

    bool IsHorizontal() const { return IsWiderThanHigh(*this); }
    ThemeThumbDirection GetTrackAlignment() const;
    PxThemeTrackDrawInfo GetTrackInfo(ControlPartCode inPart);
    PxRect EnlargeBoundsForTickMarks(const PxRect& inBounds, const PxThemeTrackDrawInfo& inInfo) const;
    PxRect GetDrawingBounds(const PxThemeTrackDrawInfo& inInfo) const;
    void DrawTrack(const PxThemeTrackDrawInfo& inInfo, const PxRect* inGhost, DwContextRef inContext);

    void CalcDragLimits(IndicatorDragConstraint& ioConstraint);
    std::optional<Point> FindScrollToHerePart(Point inMouse);
    void LiveUpdate(RgnHandle inRegion);
    void DrawGhostThumb(RgnHandle inRegion);
    void SetRelativePosition(Point inOffset);
    std::optional<SInt32> CalcValueFromIndicatorPosition(const PxRect& inThumb);
    /// The thumb where the value puts it, which is where the last drawing left it, if the slider has been drawn.
    const PxRect& UpdateThumbBounds();
    /// Moves the thumb toward the maximum or the minimum, as an arrow key does.
    bool Step(bool inIncrease, EventRef inKeyEvent);

    // Which way the thumb points, not how the slider lies: the lie comes from the bounds through
    // IsHorizontal.
    UInt16 fOrientation = kControlSliderPointsDownOrRight;
    UInt16 fNumTicks = 0;
    bool fLiveTracking = false;
    // Set while a composited drag shows a ghost and cleared when ghosting finishes; fGhostBounds
    // counts only while this is true.
    bool fHasGhostBounds = false;
    // A cache that both DrawSelf and UpdateThumbBounds overwrite. A reference obtained from
    // UpdateThumbBounds refers to this field, so it changes with the next refresh; code that wants
    // to move the rectangle must copy it, as Step does.
    PxRect fThumbBounds {};
    PxRect fGhostBounds {};
};

PxSlider::PxSlider(PxObjectRef inRef)
    : PxFocusableView(inRef)
{
    // Changes of activation, hilite, enabling and value invalidate the view, which is why the code
    // that calls SetValue does not ask for a redraw as well.
    ChangeAutoInvalidateFlags(kOnActivation | kOnHilite | kOnEnabling | kOnValue, 0);
    // The same part that SetFocusPartSelf gives the keyboard focus to; the two must agree.
    SetAccessibilityFocusPart(kThemeTrackPartThumb);
    // Accessibility clients see the value as a fraction of the range, not as the control's own
    // number. The getter and setter of the attributes below convert accordingly.
    SetAccessibilityAttributes(kAAValueMinMax | kAAValueMinMaxIsZeroToOne);
}

OSStatus PxSlider::Initialize(EventRef inEvent)
{
    // The results of these reads are not checked, so a construction event that lacks the
    // parameters still makes a slider.
    ReadParam(inEvent, kEventParamControlOrientation, fOrientation);
    // Typed as a 32-bit number, and two bytes long.
    ReadParam(inEvent, kEventParamControlSliderTickMarks, typeUInt32, fNumTicks);
    ReadParam(inEvent, kEventParamControlSliderLiveTracking, fLiveTracking);
    PX_PROPAGATE(PxView::Initialize(inEvent));
    // Comes last because it looks at the orientation and tick count read above.
    return InitializeCommon();
}

OSStatus PxSlider::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxSlider_CantInitializePxView");
    // Encode leaves out settings that equal its defaults, so an archive may lack these keys. The
    // keys must stay the ones Encode writes.
    PX_PROPAGATE(ArchiveReader(inArchive)
                     .Get(kLiveTrackingKey, fLiveTracking)
                     .Get(kOrientationKey, fOrientation)
                     .Get(kNumTicksKey, fNumTicks)
                     .Status());
    return InitializeCommon();
}

OSStatus PxSlider::InitializeCommon()
{
    SetArchivingIgnored(false);
    // The handler sits on the slider's own event target with this object as its user data, which
    // HandleStateChangedHook casts back.
    PX_PROPAGATE(PX_VERIFY(InstallToolboxHandler(GetEventTarget(), HandleStateChangedHook, kSliderEvents, this)));
    // A thumb that does not point has no side for tick marks to lie on. A request for 10 of them
    // is dropped here, so later drawing, measuring and archiving see 0.
    if (fOrientation == kControlSliderDoesNotPoint)
        fNumTicks = 0;
    return noErr;
}

OSStatus PxSlider::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxView::Encode(inArchive), "PxSlider_CantEncodeSuperClass");
    // The third argument is the value to leave out and must match the field's initial value. For
    // the orientation, 0 is the one that points down or right, the first in the list of names in
    // PrintDebugInfo.
    return ArchiveWriter(inArchive)
        .PutUnless(kLiveTrackingKey, fLiveTracking, false)
        .PutUnless(kOrientationKey, fOrientation, 0)
        .PutUnless(kNumTicksKey, fNumTicks, 0)
        .Status();
}

void PxSlider::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        // The section lasts as long as this object; the inner block ends it before PxView writes
        // its own properties.
        const PxDebugLog::Section section(ioLog, "PxSlider");
        // The names are picked by number, so their order must follow the values of the orientation
        // constants.
        ioLog.WriteProperty("Orientation", "%s", NameAt(fOrientation, { "Down/Right", "Up/Left", "No Point" }));
        ioLog.WriteProperty("Num Tick Marks", "%d", fNumTicks);
        ioLog.WriteProperty("Live Tracking?", "%s", YesOrNo(fLiveTracking));
    }
    PxView::PrintDebugInfo(ioLog);
}

// Upward also stands for leftward on a vertical slider, so the geometry below tests this one value
// for both lies.
ThemeThumbDirection PxSlider::GetTrackAlignment() const
{
    switch (fOrientation) {
    case kControlSliderDoesNotPoint: return kThemeThumbPlain;
    case kControlSliderPointsUpOrLeft: return kThemeThumbUpward;
    // Takes in the down-or-right orientation and also a number that is none of the constants,
    // which an archive could hold.
    default: return kThemeThumbDownward;
    }
}

// The one description of the slider that the theme calls work from. inPart affects nothing but the
// pressed state; the geometry and the value are the same whichever part is passed.
PxThemeTrackDrawInfo PxSlider::GetTrackInfo(ControlPartCode inPart)
{
    PxThemeTrackDrawInfo info {};
    // Disabled is tested first, so a disabled slider in an inactive window counts as disabled.
    info.enableState = !IsEnabled() ? kThemeTrackDisabled : !IsActive() ? kThemeTrackInactive : kThemeTrackActive;
    info.min = GetMinimum();
    info.max = GetMaximum();
    info.value = GetValue();

    const ControlPartCode hilite = GetSyntheticHilite();
    // Passing the thumb means taking whatever part is hilited: with page-up hilited, the result is
    // page-up pressed. Another part counts as pressed only if it is the hilited one, and
    // kControlNoPart gives no pressed state at all.
    const ControlPartCode part = inPart == kThemeTrackPartThumb ? hilite : inPart;
    ThemeTrackPressState press = 0;
    if (part != kControlNoPart && part == hilite) {
        press = part == kThemeTrackPartPageUp ? kThemePageUpPressed
            : part == kThemeTrackPartPageDown ? kThemePageDownPressed
            : part == kThemeTrackPartThumb    ? kThemeThumbPressed
                                              : 0;
    }
    info.trackInfo.slider = { GetTrackAlignment(), press };

    const bool horizontal = IsHorizontal();
    // On a slider the second bit has the theme run the value from the bottom up.
    info.attributes = kThemeTrackShowThumb | (horizontal ? kThemeTrackHorizontal : kThemeTrackRightToLeft);
    // Reflects the view's focus part alone. DrawSelf takes the bit away again where the window
    // does not have the user focus.
    SetBits(info.attributes, kThemeTrackHasFocus, GetFocusPartSelf() != kControlNoPart);

    const PxRect bounds = GetBounds();
    const BandMetrics band = BandFor(horizontal, GetSizeInternal());
    info.kind = band.kind;
    info.bounds = bounds;
    const auto thickness = float(MetricValue(band.thickness));
    // The band lies along the top or left edge, but along the bottom or right one when the thumb
    // points up or left, which leaves the room on the pointing side for tick marks. In a
    // horizontal slider 40 high with its top at 0, a band 18 thick then starts at 22.
    const bool againstFarEdge = GetTrackAlignment() == kThemeThumbUpward;
    if (horizontal) {
        info.bounds.size.height = thickness;
        if (againstFarEdge)
            info.bounds.origin.y = DwRectGetMaxY(bounds) - thickness;
    } else {
        info.bounds.size.width = thickness;
        if (againstFarEdge)
            info.bounds.origin.x = DwRectGetMaxX(bounds) - thickness;
    }
    // Keeps a thin slider's band inside the view. With a height of 10 and a band of 18 against the
    // far edge, the band starts at -8 and is cut to 0 through 10.
    info.bounds = DwRectIntersection(info.bounds, bounds);
    return info;
}

// Extends the band by the length of a tick mark on the side the thumb points to. With the thumb
// pointing up, a band from 22 to 40 and ticks 8 long, the ticks' rectangle runs from 14 to 40.
PxRect PxSlider::EnlargeBoundsForTickMarks(const PxRect& inBounds, const PxThemeTrackDrawInfo& inInfo) const
{
    if (fNumTicks <= 1)
        return inBounds;
    const bool horizontal = IsHorizontal();
    const auto tick = float(MetricValue(BandFor(horizontal, GetSizeInternal()).tickLength));
    const bool towardNearEdge = GetTrackAlignment() == kThemeThumbUpward;
    PxRect ticks = inInfo.bounds;
    if (horizontal) {
        ticks.size.height += tick;
        // The size has already grown by the tick length, so moving the origin back by as much
        // keeps the far edge where it was.
        if (towardNearEdge)
            ticks.origin.y -= tick;
    } else {
        ticks.size.width += tick;
        if (towardNearEdge)
            ticks.origin.x -= tick;
    }
    // The union keeps the part of inBounds that reaches beyond the band.
    return DwRectUnion(inBounds, ticks);
}

PxRect PxSlider::GetDrawingBounds(const PxThemeTrackDrawInfo& inInfo) const
{
    // Begins as the band, since the theme's answer below is used without a branch for failure.
    PxRect bounds = inInfo.bounds;
    PX_VERIFY(PxThemeGetTrackBounds(&inInfo, &bounds));
    return EnlargeBoundsForTickMarks(bounds, inInfo);
}

// Keeps the present length and replaces the other dimension with the theme's thickness: 200 by 40
// with a thickness of 18 becomes 200 by 18. The baseline is optional, but outSize is written
// without a test and must not be null.
bool PxSlider::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    const Rect bounds = GetSkBounds();
    *outSize = { float(bounds.right - bounds.left), float(bounds.bottom - bounds.top) };
    StoreIfWanted(outBaseline, 0);
    const auto thickness = float(MetricValue(BandFor(IsHorizontal(), GetSizeInternal()).thickness));
    (IsHorizontal() ? outSize->height : outSize->width) = thickness;
    return true;
}

ControlPartCode PxSlider::GetPartHitSelf(const PxPoint& inPoint)
{
    // The scroll-to-here and accessibility queries come through here too, so they also find no
    // thumb on a slider that is hidden or refuses input.
    if (!IsVisible() || !ShouldAcceptInput() || !DwRectContainsPoint(GetBounds(), inPoint))
        return kControlNoPart;
    const PxThemeTrackDrawInfo info = GetTrackInfo(kControlNoPart);
    // Preset, because the result of the theme's hit test is not looked at.
    ControlPartCode part = kControlNoPart;
    PxThemeHitTestTrack(&info, &inPoint, &part);
    return part;
}

OSStatus PxSlider::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    const PxThemeTrackDrawInfo info = GetTrackInfo(inPart);
    // The structure takes in the tick marks, which lie outside the band.
    if (inPart == kControlStructureMetaPart)
        return AnswerPartShape(GetDrawingBounds(info), ioRegion, outShape);
    if (inPart != kThemeTrackPartThumb)
        return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    PxShapeRef thumb = nullptr;
    // Unlike UpdateThumbBounds, this leaves the focus bit as GetTrackInfo set it, so the shape is
    // that of the thumb in its present focus state.
    PX_TRY(PxThemeGetTrackThumbShape(&info, &thumb), "CantGetThumbShape");
    // Adopt takes over the reference that came from the theme, so no separate release is needed
    // here.
    return AnswerPartShape(Shape::Adopt(thumb), ioRegion, outShape);
}

void PxSlider::HiliteChangedSelf(ControlPartCode inOldPart, ControlPartCode inNewPart)
{
    if (IsCompositingEnabled())
        Invalidate(GetPartShape(kThemeTrackPartThumb));
    PxFocusableView::HiliteChangedSelf(inOldPart, inNewPart);
}

OSStatus PxSlider::SimulateHitSelf(ControlPartCode, UInt32, ControlPartCode*)
{
    // Moves nothing itself: the new value has to be set before the click is simulated, as Step and
    // the accessibility setter do, so that the action procedure finds it in place.
    CallActionProc(*this, kThemeTrackPartThumb);
    return noErr;
}

void PxSlider::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    const ControlPartCode hilite = GetSyntheticHilite();
    // Only a hilited thumb is drawn pressed. With page-up hilited, kControlNoPart is passed and
    // the press state comes out as 0.
    PxThemeTrackDrawInfo info = GetTrackInfo(hilite == kThemeTrackPartThumb ? kThemeTrackPartThumb : kControlNoPart);

    PxThemeTrackDrawInfo unfocused = info;
    // The thumb is measured without the focus bit, so the cached bounds are the same whether or
    // not the slider has the focus.
    unfocused.attributes &= ~kThemeTrackHasFocus;
    PxShapeRef thumb = nullptr;
    PX_REQUIRE(PxThemeGetTrackThumbShape(&unfocused, &thumb) == noErr, "CantGetThumbShape");
    fThumbBounds = Shape::Adopt(thumb).Bounds();

    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE(context.Get() != nullptr, "CantCreateContext");
    // Erases the tick marks' area along with the track, as the drawing bounds include both.
    EraseBehindPortBasedView(*this, GetDrawingBounds(info));
    // The view keeps its focus part while another window has the user focus, and the theme must
    // not show it then.
    if (GetWindowRef() != GetUserFocusWindow())
        info.attributes &= ~kThemeTrackHasFocus;
    // A null ghost means the track is drawn with the thumb alone.
    DrawTrack(info, fHasGhostBounds ? &fGhostBounds : nullptr, context);
}

void PxSlider::DrawTrack(const PxThemeTrackDrawInfo& inInfo, const PxRect* inGhost, DwContextRef inContext)
{
    PX_VERIFY(PxThemeDrawTrack(&inInfo, inGhost, inContext, kPxThemeOrientationNormal));
    if (fNumTicks != 0)
        PX_VERIFY(PxThemeDrawTrackTickMarks(&inInfo, fNumTicks, inContext, kPxThemeOrientationNormal));
}

bool PxSlider::SetFocusPartSelf(ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outActual)
{
    // A slider without live tracking refuses the focus. The second operand is then not evaluated,
    // so outActual stays unwritten.
    return fLiveTracking
        && SetFocusPartSimple(
            inDesired, inFocusEverything, false, kThemeTrackPartThumb, kThemeTrackPartThumb, outActual);
}

// The drag of the thumb, which the view core runs.

OSStatus PxSlider::HandleStateChangedHook(EventHandlerCallRef, EventRef inEvent, void* inSlider)
{
    return static_cast<PxSlider*>(inSlider)->HandleEvent(inEvent);
}

OSStatus PxSlider::HandleEvent(EventRef inEvent)
{
    switch (GetEventKind(inEvent)) {
    case kEventControlGetIndicatorDragConstraint:
        // The lambda receives the constraint with the mouse location already in it, and
        // CalcDragLimits relies on that.
        return AnswerDragConstraint(inEvent, "CantGetMouseLocation",
            [this](IndicatorDragConstraint& ioConstraint) { CalcDragLimits(ioConstraint); });
    case kEventControlGetScrollToHereStartPoint: {
        Point mouse {};
        PX_TRY(ReadParam(inEvent, kEventParamMouseLocation, mouse), "CantGetMouseLocation");
        const std::optional<Point> start = FindScrollToHerePart(mouse);
        // Declining leaves the mouse location in the event untouched, so the drag starts from the
        // point where the thumb was clicked.
        if (!start)
            return eventNotHandledErr;
        // The answer goes back in the parameter that brought the click, replacing it with the grip
        // point.
        PX_TRY(SetParam(inEvent, kEventParamMouseLocation, *start), "CantStuffMouseLocation");
        return noErr;
    }
    case kEventControlIndicatorMoved: {
        RgnHandle region = nullptr;
        bool ghosting = false;
        PX_TRY(ReadParam(inEvent, kEventParamControlIndicatorRegion, region), "CantGetControlIndicatorRegion");
        PX_TRY(ReadParam(inEvent, kEventParamControlIsGhosting, ghosting), "CantGetControlIsGhosting");
        // The parameter can be read successfully and still hold a null handle, and both branches
        // below need a region.
        PX_REQUIRE(region != nullptr, "CantGetControlIndicatorRegion", paramErr);
        ghosting ? DrawGhostThumb(region) : LiveUpdate(region);
        return noErr;
    }
    case kEventControlGhostingFinished: {
        Point offset {};
        PX_TRY(ReadParam(inEvent, kEventParamControlIndicatorOffset, offset), "CantGetControlIndicatorOffset");
        // Cleared before the value is set, so a redraw that the new value causes no longer
        // includes the ghost.
        fHasGhostBounds = false;
        SetRelativePosition(offset);
        return noErr;
    }
    default: return eventNotHandledErr;
    }
}

const PxRect& PxSlider::UpdateThumbBounds()
{
    PxThemeTrackDrawInfo info = GetTrackInfo(kThemeTrackPartThumb);
    info.attributes &= ~kThemeTrackHasFocus;
    PxShapeRef thumb = nullptr;
    // If the theme cannot supply the shape, the earlier bounds stay and are returned.
    if (PX_VERIFY(PxThemeGetTrackThumbShape(&info, &thumb), "CantGetThumbShape") == noErr)
        fThumbBounds = Shape::Adopt(thumb).Bounds();
    return fThumbBounds;
}

void PxSlider::CalcDragLimits(IndicatorDragConstraint& ioConstraint)
{
    // On entry the top left corner of limitRect holds the mouse location. It has to be saved
    // before the drag rectangle overwrites it below.
    const Point mouse { ioConstraint.limitRect.top, ioConstraint.limitRect.left };
    const bool horizontal = IsHorizontal();
    ioConstraint.axis = horizontal ? kIndicatorAxisHorizontal : kIndicatorAxisVertical;
    const PxThemeTrackDrawInfo info = GetTrackInfo(kControlNoPart);
    PxRect drag {};
    PX_VERIFY(PxThemeGetTrackDragRect(&info, &drag), "CantGetDragRect");
    PxRectToSkRect(&drag, &ioConstraint.limitRect);
    const PxRect bounds = ToPxRect(GetSkBounds());
    ioConstraint.slopRect = ToSkRect(
        horizontal ? DwRectInset(bounds, -kSlopAlong, -kSlopAcross) : DwRectInset(bounds, -kSlopAcross, -kSlopAlong));
    // Comes after the theme's drag rectangle is in place, because the steps below combine the
    // thumb's edges, the mouse and that rectangle.
    const PxRect& thumb = UpdateThumbBounds();
    Rect& limit = ioConstraint.limitRect;
    if (horizontal) {
        // Turns limits for the thumb's edges into limits for the mouse, which keeps its distance
        // from them. With a drag area from 10 to 190, a thumb from 50 to 70 and the mouse at 55,
        // the left limit is 10 + 55 - 50 = 15.
        limit.left = SInt16(limit.left + mouse.h - SInt16(DwRectGetMinX(thumb)));
        // The right side of a Rect is exclusive, hence the added 1. With the same numbers it is
        // 190 + 55 - 70 + 1 = 176, so the mouse can reach 175, where the thumb's end is at 190.
        limit.right = SInt16(limit.right + mouse.h - SInt16(DwRectGetMaxX(thumb)) + 1);
    } else {
        // The same conversion along the other axis; the sides across the track keep the values of
        // the drag rectangle.
        limit.top = SInt16(limit.top + mouse.v - SInt16(DwRectGetMinY(thumb)));
        limit.bottom = SInt16(limit.bottom + mouse.v - SInt16(DwRectGetMaxY(thumb)) + 1);
    }
}

/// Where the thumb is to be taken hold of so that its middle comes under the click, or flush with the end of the
/// track near it. None for a click on the thumb itself, which is dragged from where it is held.
std::optional<Point> PxSlider::FindScrollToHerePart(Point inMouse)
{
    if (GetPartHitSelf(PxPoint { float(inMouse.h), float(inMouse.v) }) == kThemeTrackPartThumb)
        return std::nullopt;
    const PxThemeTrackDrawInfo info = GetTrackInfo(kControlNoPart);
    PxRect drag {};
    PX_VERIFY(PxThemeGetTrackDragRect(&info, &drag), "CantGetDragRect");
    const PxRect& thumb = UpdateThumbBounds();
    // Answers a point on the thumb where it now is; dragging from there to the click brings the
    // thumb to its place. With a thumb from 50 to 70, a drag area from 10 to 190 and a click at
    // 100, the grip is the middle, 60.
    const auto grip = [](SInt16 inClick, float inThumbMin, float inThumbMax, float inDragMin, float inDragMax) {
        const auto half = SInt16(SInt16(inThumbMax - inThumbMin) >> 1);
        // Centering would push the thumb past the far end. In that example a click at 185 gives
        // 185 + 10 > 190, and the grip becomes 70 - 5 - 1 = 64, toward the thumb's far edge.
        if (inClick + half > SInt16(inDragMax))
            return SInt16(SInt16(inThumbMax) - (SInt16(inDragMax) - inClick) - 1);
        // Centering would push the thumb past the near end. A click at 12 gives 12 - 10 < 10, and
        // the grip becomes 50 + 2 = 52; the move of -40 then puts the thumb's start exactly at 10.
        if (inClick - half < SInt16(inDragMin))
            return SInt16(SInt16(inThumbMin) + (inClick - SInt16(inDragMin)));
        return SInt16(SInt16(inThumbMin) + half);
    };
    // A Point lists the vertical coordinate first, so the grip is the second member here and the
    // first for a vertical slider. The other coordinate is the thumb's middle.
    if (IsHorizontal())
        return Point { SInt16(DwRectGetMidY(thumb)),
            grip(inMouse.h, DwRectGetMinX(thumb), DwRectGetMaxX(thumb), DwRectGetMinX(drag), DwRectGetMaxX(drag)) };
    return Point { grip(
                       inMouse.v, DwRectGetMinY(thumb), DwRectGetMaxY(thumb), DwRectGetMinY(drag), DwRectGetMaxY(drag)),
        SInt16(DwRectGetMidX(thumb)) };
}

// Goes from bounds to the theme's thumb position, and from there to a value. A failure of either
// step gives no value, and the callers then leave the slider as it is.
std::optional<SInt32> PxSlider::CalcValueFromIndicatorPosition(const PxRect& inThumb)
{
    const PxThemeTrackDrawInfo info = GetTrackInfo(kThemeTrackPartThumb);
    float position = 0;
    SInt32 value = 0;
    if (PX_VERIFY(PxThemeGetTrackThumbPositionFromBounds(&info, &inThumb, &position)) != noErr
        || PX_VERIFY(PxThemeGetTrackLiveValue(&info, position, &value)) != noErr)
        return std::nullopt;
    return value;
}

void PxSlider::LiveUpdate(RgnHandle inRegion)
{
    // The region gives the thumb's absolute place, so each move is worked out anew and rounding
    // does not add up over a drag.
    if (const auto value = CalcValueFromIndicatorPosition(BoundsOfRegion(inRegion)))
        SetValue(*value);
}

void PxSlider::DrawGhostThumb(RgnHandle inRegion)
{
    // With compositing the ghost is just recorded, and the next DrawSelf paints it. Otherwise it
    // is drawn at once and the ghost fields stay untouched.
    if (IsCompositingEnabled()) {
        fGhostBounds = BoundsOfRegion(inRegion);
        fHasGhostBounds = true;
        return Invalidate();
    }
    // Drawing straight into the port does not pass through the view's own drawing, so visibility
    // has to be checked here.
    if (!WouldShow(*this))
        return;
    PxThemeTrackDrawInfo info = GetTrackInfo(kThemeTrackPartThumb);
    info.attributes &= ~kThemeTrackHasFocus;
    const PxRect area = GetDrawingBounds(info);
    const Rect clip = ToSkRect(area);
    RgnHandle savedClip = nullptr;
    // The clip covers the whole drawing area, tick marks included, and the former one is kept for
    // the end of the method.
    PX_VERIFY(SetupClipForDrawing(GetSkPort(), &clip, &savedClip));
    if (const DwContextRef context = CreateDrawContext(); PX_CHECK(context != nullptr, "CantCreateContext")) {
        EraseBehindPortBasedView(*this, area);
        const PxRect ghost = BoundsOfRegion(inRegion);
        DrawTrack(info, &ghost, context);
        ReleaseDrawContext(context);
    }
    // Outside the block above, so the clip is restored even if no context could be made.
    RestoreClipAfterDrawing(savedClip);
}

// Takes a distance from the thumb's present place rather than a new rectangle, so the track info
// must still describe the old value. The part of the offset that runs across the slider is set to
// zero first.
void PxSlider::SetRelativePosition(Point inOffset)
{
    const SInt32 oldValue = GetValue();
    (IsHorizontal() ? inOffset.v : inOffset.h) = 0;
    const PxThemeTrackDrawInfo info = GetTrackInfo(kThemeTrackPartThumb);
    const PxPoint offset { float(inOffset.h), float(inOffset.v) };
    float position = 0;
    SInt32 value = 0;
    // An unchanged value is not set again, and a failed conversion leaves the slider where it was.
    if (PxThemeGetTrackThumbPositionFromOffset(&info, &offset, &position) == noErr
        && PxThemeGetTrackLiveValue(&info, position, &value) == noErr && value != oldValue)
        SetValue(value);
}

// The keyboard. The steps are in pixels of the thumb's travel, each at least enough to change the value.

bool PxSlider::AcceptTextInputSelf(UniChar inChar, UInt32, EventRef inEvent)
{
    // Up and right increase, down and left decrease, whichever way the slider lies. Other
    // characters are answered with false, as not taken.
    switch (inChar) {
    case kUpArrowCharCode:
    case kRightArrowCharCode: return Step(true, inEvent);
    case kDownArrowCharCode:
    case kLeftArrowCharCode: return Step(false, inEvent);
    default: return false;
    }
}

bool PxSlider::Step(bool inIncrease, EventRef inTextEvent)
{
    // At the end of the range the key still counts as handled, so it is not passed on as unused.
    if (GetValue() == (inIncrease ? GetMaximum() : GetMinimum()))
        return true;

    // A fresh key press moves by one pixel. Successive repeats divide the count by two and add
    // one, which gives 1, 1, 2, 2, 3 and so on. Without a key event, as for an accessibility
    // action, the step is one pixel too and the count starts over.
    UInt32 pixels = 1;
    EventRef keyEvent = nullptr;
    if (inTextEvent != nullptr && ReadParam(inTextEvent, kEventParamTextInputSendKeyboardEvent, keyEvent) == noErr
        && keyEvent != nullptr && GetEventKind(keyEvent) == kEventRawKeyRepeat)
        pixels = sKeyRepeatCount++ / 2 + 1;
    else
        sKeyRepeatCount = 0;

    // From the thumb of the current value, not that of the last drawing, which may be stale or missing.
    PxRect thumb = UpdateThumbBounds();
    const PxThemeTrackDrawInfo info = GetTrackInfo(kThemeTrackPartThumb);
    PxRect drag {};
    if (PX_VERIFY(PxThemeGetTrackDragRect(&info, &drag), "CantGetDragRect") != noErr)
        return true;

    // The theme runs a vertical slider's value from the bottom up.
    const bool horizontal = IsHorizontal();
    // Increasing moves right on a horizontal slider and up, to a smaller y, on a vertical one. The
    // comparison yields 1 for horizontal increase and vertical decrease, and -1 for the other two.
    const float direction = (inIncrease == horizontal) ? 1.f : -1.f;
    // A reference into the local copy of the thumb, so assigning to it moves the rectangle that is
    // converted to a value below.
    float& position = horizontal ? thumb.origin.x : thumb.origin.y;
    const float length = horizontal ? thumb.size.width : thumb.size.height;
    const float first = horizontal ? DwRectGetMinX(drag) : DwRectGetMinY(drag);
    // The farthest place for the thumb's start, not its end: a drag area up to 190 and a thumb 20
    // long give 170.
    const float last = (horizontal ? DwRectGetMaxX(drag) : DwRectGetMaxY(drag)) - length;
    // A thumb with no room to travel cannot change the value. The test also keeps the bounds given
    // to std::clamp in order, which it requires.
    if (last <= first)
        return true;

    const SInt32 oldValue = GetValue();
    std::optional<SInt32> value;
    // One step may be too short to reach another value: a range of 0 to 10 over 160 pixels has
    // about 16 pixels to a value. The thumb is moved on until the value differs, the conversion
    // fails or an end is reached. The exact comparison with the ends works because std::clamp
    // returns those very numbers.
    do {
        position = std::clamp(position + direction * float(pixels), first, last);
        value = CalcValueFromIndicatorPosition(thumb);
    } while (value && *value == oldValue && position != first && position != last);
    if (!value || *value == oldValue)
        return true;

    // Setting the value can run other code that disposes of the slider, so the watch is tested
    // before another method is called on it.
    const ViewWatch self(this);
    SetValue(*value);
    // Runs the slider's action for the new value. The answer is false if the slider is gone or the
    // simulated click fails.
    return self && SimulateClick(kThemeTrackPartThumb, 0, nullptr) == noErr;
}

// Accessibility: the slider, and its thumb as its one child. An entry that memory cannot add to a list throws
// std::bad_alloc, and the request answers the failure: a client takes a list short of an entry for the truth.

KyStringRef PxSlider::GetAccessibleRoleSelf(UInt64 inIdentifier)
{
    switch (inIdentifier) {
    case 0: return KYSTR("AXSlider");
    case kThumbElement: return KYSTR("AXValueIndicator");
    default: return KYSTR("AXUnknown");
    }
}

OSStatus PxSlider::GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren)
{
    switch (inIdentifier) {
    case 0: {
        // The element is made anew for each request; the identifier is what ties it to the thumb.
        Ref<AXUIElementRef> thumb;
        PX_TRY(CreatePartElement(*this, kThumbElement, thumb.Out()), "CantCreateChildForIndicator");
        AppendOrThrow(ioChildren, thumb);
        return noErr;
    }
    // Success with nothing added says that the thumb has no children, whereas an unknown
    // identifier is answered as not handled.
    case kThumbElement: return noErr;
    default: return eventNotHandledErr;
    }
}

OSStatus PxSlider::GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent)
{
    switch (inIdentifier) {
    case 0: return PxView::GetAccessibleParentSelf(inIdentifier, outParent);
    // The thumb's parent is the slider's own element, identifier 0, and not the view that contains
    // the slider.
    case kThumbElement: return PX_VERIFY(CreatePartElement(*this, 0, outParent), "CantCreateParent");
    default: return eventNotHandledErr;
    }
}

OSStatus PxSlider::GetAccessibleChildAtPointSelf(
    UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild)
{
    *outChild = nullptr;
    // The child was set to null beforehand, so success here means that nothing lies deeper than
    // the element asked about.
    if (inIdentifier == kThumbElement)
        return noErr;
    if (inIdentifier != 0)
        return eventNotHandledErr;
    PxPoint where {};
    // The client's point is global, while hit testing works in the view's own coordinates.
    PX_PROPAGATE(GlobalToLocalPoint(inGlobalPoint, &where));
    if (GetPartHitSelf(where) != kThemeTrackPartThumb)
        return noErr;
    return PX_VERIFY(CreatePartElement(*this, kThumbElement, outChild), "CantCreateAccessibleObject");
}

OSStatus PxSlider::GetAccessibleChildAtFocusSelf(UInt64 inIdentifier, AXUIElementRef* outChild)
{
    *outChild = nullptr;
    if (inIdentifier == kThumbElement)
        return noErr;
    if (inIdentifier != 0)
        return eventNotHandledErr;
    // Only the thumb can be the focused child; with the focus elsewhere the null set above stands.
    return GetFocusPartSelf() == kThemeTrackPartThumb ? CreatePartElement(*this, kThumbElement, outChild) : noErr;
}

OSStatus PxSlider::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    switch (inIdentifier) {
    case 0:
        PX_PROPAGATE(PxView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames));
        AppendOrThrow(ioNames, KYSTR("AXOrientation"));
        return noErr;
    case kThumbElement: return AppendPartAttributeNames(*this, inIdentifier, ioNames);
    default: PxView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames); return eventNotHandledErr;
    }
}

OSStatus PxSlider::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    if (inIdentifier == 0) {
        if (inAttributeID == kAXAttributeOrientation)
            return AnswerOrientation(*this, ioEvent);
        // eventNotHandledErr means that the attribute is not an end of the range, and the search
        // goes on below. Success and real failures both end it.
        if (const OSStatus status = AnswerFractionRangeEnd(inAttributeID, ioEvent); status != eventNotHandledErr)
            return status;
    }
    // The thumb's bounds are asked of the theme at the time of the request, so they do not depend
    // on an earlier drawing.
    if (inIdentifier == kThumbElement && IsPartAttribute(inAttributeID)) {
        const PxThemeTrackDrawInfo info = GetTrackInfo(kThemeTrackPartThumb);
        PxRect thumb {};
        PX_VERIFY(PxThemeGetTrackPartBounds(&info, kThemeTrackPartThumb, &thumb));
        return AnswerPartAttribute(*this, inName, inAttributeID, thumb, ioEvent);
    }
    // The slider's remaining attributes and those of the thumb go on to PxView; higher identifiers
    // belong to no element here.
    if (inIdentifier > kThumbElement)
        return eventNotHandledErr;
    return PxView::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
}

OSStatus PxSlider::SetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent)
{
    // The slider's value is the one attribute set here; the others, and those of the thumb, are
    // left to PxView.
    if (inIdentifier != 0 || inAttributeID != kAXAttributeValue)
        return PxView::SetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, inEvent);
    const ValueOrError value = ValueForAccessibleFraction(*this, inEvent);
    // A fraction that cannot be turned into a value ends the request before the slider is touched.
    PX_PROPAGATE(value.status);
    const ViewWatch self(this);
    SetValue(value.value);
    // Runs the action as Step does after a key, but only if the slider outlived the change. The
    // value is set by then, so the result of the click does not alter the answer.
    if (self)
        SimulateClick(kThemeTrackPartThumb, 0, nullptr);
    return noErr;
}

OSStatus PxSlider::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    if (inIdentifier > kThumbElement)
        return eventNotHandledErr;
    if (AnswerRangeAttributeSettable(inIdentifier, inAttributeID, true, outSettable))
        return noErr;
    return PxView::IsNamedAccessibleAttributeSettableSelf(inIdentifier, inName, inAttributeID, outSettable);
}

OSStatus PxSlider::GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    const OSStatus status = PxView::GetAllAccessibleActionNamesSelf(inIdentifier, ioNames);
    // The thumb gets no actions of its own; these two names must match the action numbers that
    // PerformAccessibleActionSelf accepts.
    if (inIdentifier == 0) {
        AppendOrThrow(ioNames, KYSTR("AXIncrement"));
        AppendOrThrow(ioNames, KYSTR("AXDecrement"));
    }
    return status;
}

OSStatus PxSlider::CopyAccessibleActionDescriptionSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription)
{
    if (inIdentifier == 0 && (inActionID == kAXActionIncrement || inActionID == kAXActionDecrement)) {
        *outDescription = PxCopyAccessibilityActionDescription(inName);
        // Without a description for the name, the question falls through to PxView.
        if (*outDescription != nullptr)
            return noErr;
    }
    return PxView::CopyAccessibleActionDescriptionSelf(inIdentifier, inName, inActionID, outDescription);
}

OSStatus PxSlider::PerformAccessibleActionSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued)
{
    if (inIdentifier != 0 || (inActionID != kAXActionIncrement && inActionID != kAXActionDecrement))
        return PxView::PerformAccessibleActionSelf(inIdentifier, inName, inActionID, inQueued);
    // Has the effect of a single arrow key press, including the reset of the repeat count that the
    // sliders share. Its result is dropped, so a step at the end of the range also answers
    // success.
    Step(inActionID == kAXActionIncrement, nullptr);
    return noErr;
}

}

PX_BUILT_IN_CLASS(_PxSliderRegisterClass, PxSlider)

OSStatus CreateSliderControl(WindowRef inWindow, const Rect* inBounds, SInt32 inValue, SInt32 inMinimum,
    SInt32 inMaximum, ControlSliderOrientation inOrientation, UInt16 inTickMarks, Boolean inLiveTracking,
    ControlActionUPP inLiveTrackingProc, ControlRef* outControl)
try {
    ControlRef control = nullptr;
    // The tick count is a UInt16 sent under typeUInt32, and Initialize reads it the same way; the
    // two must be changed together.
    PX_PROPAGATE(ControlBuilder(inWindow, inBounds, "CantCreateConstructEvent")
                     .With(kEventParamControlMinimum, typeSInt32, inMinimum)
                     .With(kEventParamControlMaximum, typeSInt32, inMaximum)
                     .With(kEventParamControlValue, typeSInt32, inValue)
                     .With(kEventParamControlOrientation, inOrientation)
                     .With(kEventParamControlSliderTickMarks, typeUInt32, inTickMarks)
                     .With(kEventParamControlSliderLiveTracking, inLiveTracking)
                     .Create(PxSlider::GetClassID(), &control));
    // A procedure passed for a slider without live tracking is ignored.
    if (inLiveTracking)
        SetControlAction(control, inLiveTrackingProc);
    // The caller may pass null for outControl if it does not need the reference.
    StoreIfWanted(outControl, control);
    return noErr;
}
PX_CATCH(memFullErr)
