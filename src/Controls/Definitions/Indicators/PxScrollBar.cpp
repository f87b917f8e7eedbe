// The scroll bar: the theme's track with arrows, two page areas and a thumb as long as the view size makes it.

#include "Controls/Definitions/Indicators/PxScrollBar.h"

#include "Controls/Source/DefinitionEvent.h"
#include "Events/EventOwners.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"

#include <Plexa/KeyCodes.h>
#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/ScrollBar.h>
#include <Plexa/Windows.h>

#include <cmath>

namespace {

constexpr ArchiveKey<bool> kLiveTrackingKey { "PxLiveTracking", PX_KEY_LABELS("PxScrollBar", "LiveTracking") };

// GetBehaviors adds these to whatever PxView reports. Live feedback isn't among them because it
// depends on the flag of each bar.
constexpr UInt32 kScrollBarBehaviors = kControlSupportsGhosting | kControlSupportsDataAccess
    | kControlSupportsCalcBestRect | kControlSupportsGetRegion | kControlIdlesWithTimer;
constexpr UInt32 kOptionKeyModifier = optionKey;
// Applied as a negative inset, so it widens the slop rectangle on every side: bounds running from
// 200 to 215 across the bar give a slop from 100 to 315.
constexpr float kSlop = 100;
// Bounds both the array handed to the theme and the loop that reads it back in
// GetAccessibleChildrenSelf.
constexpr UInt32 kMaxParts = 7;

// Must match the switch in HandleEvent: a case added there gets no events through this handler
// until its kind is listed here as well.
constexpr EventTypeSpec kScrollBarEvents[] = {
    { kEventClassControl, kEventControlIndicatorMoved },
    { kEventClassControl, kEventControlGetIndicatorDragConstraint },
    { kEventClassControl, kEventControlGetScrollToHereStartPoint },
    { kEventClassControl, kEventControlGhostingFinished },
    { kEventClassControl, kEventControlGetActionProcPart },
    { kEventClassControl, kEventControlArbitraryMessage },
};

// Decides which parts repeat while the mouse is held. The inner arrows give false, so
// GetActionProcPart folds them into the outer ones before asking.
bool IsArrowOrPage(ControlPartCode inPart)
{
    switch (inPart) {
    case kThemeTrackPartDecrement:
    case kThemeTrackPartIncrement:
    case kThemeTrackPartPageUp:
    case kThemeTrackPartPageDown: return true;
    default: return false;
    }
}

// Takes raw parts, as accessibility identifiers carry them, so the inner arrows are named here
// too. The thumb is the part that can't be pressed.
bool IsPressablePart(ControlPartCode inPart)
{
    return IsArrowOrPage(inPart) || inPart == kThemeTrackPartInnerDecrement || inPart == kThemeTrackPartInnerIncrement;
}

// Undoes the widening UInt64(SInt64(part)) used where part elements are created. Going through the
// signed type keeps negative codes intact: -1 widens to all one bits and narrows back to -1.
ControlPartCode PartOfIdentifier(UInt64 inIdentifier)
{
    return static_cast<ControlPartCode>(static_cast<SInt64>(inIdentifier));
}

// Keeps only the bounding rectangle; a thumb region with rounded ends loses its outline, which is
// enough to place the thumb.
PxRect BoundsOfRegion(RgnHandle inRegion)
{
    Rect bounds {};
    GetRegionBounds(inRegion, &bounds);
    return ToPxRect(bounds);
}

}

PxScrollBar::PxScrollBar(PxObjectRef inRef)
    : PxView(inRef)
{
    // With the automatic size, IsSmall judges by the thickness of the bounds until someone sets an
    // explicit size.
    SetSizeInternal(kControlSizeAuto);
    // Each of these changes alters what GetTrackInfo hands to the theme, so the picture is stale
    // after any of them.
    ChangeAutoInvalidateFlags(kOnActivation | kOnHilite | kOnEnabling | kOnValue, 0);
    SetAccessibilityAttributes(kAAValueMinMax | kAAValueMinMaxIsZeroToOne);
}

OSStatus PxScrollBar::Initialize(EventRef inEvent)
{
    // The status is dropped on purpose of the flow: a construct event without this parameter must
    // not stop the creation. The flag is read before the base initializes because GetBehaviors
    // depends on it.
    ReadParam(inEvent, kEventParamControlScrollBarLiveTracking, fLiveTracking);
    PX_PROPAGATE(PxView::Initialize(inEvent));
    return InitializeCommon();
}

OSStatus PxScrollBar::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(PxView::InitializeFromArchive(inEvent, inArchive), "PxScrollBar_CantInitializePxView");
    PX_PROPAGATE(ArchiveReader(inArchive).Get(kLiveTrackingKey, fLiveTracking).Status());
    return InitializeCommon();
}

// Last step of both ways to initialize, from an event and from an archive, so that a bar gets the
// same handler either way.
OSStatus PxScrollBar::InitializeCommon()
{
    SetArchivingIgnored(false);
    ChangeFeatures(kPxViewIsOpaque, 0);
    // The view itself is the handler's user data, which ScrollBarEventHandler casts back. A
    // failure here fails the whole initialization, since a bar without the handler could not have
    // its thumb dragged.
    return PX_VERIFY(InstallToolboxHandler(GetEventTarget(), ScrollBarEventHandler, kScrollBarEvents, this));
}

OSStatus PxScrollBar::Encode(PxArchiveRef inArchive)
{
    PX_TRY(PxView::Encode(inArchive), "PxScrollBar_CantEncodeSuperClass");
    // False is the value left out of the archive, so only a live tracking bar writes the key.
    return ArchiveWriter(inArchive).PutUnless(kLiveTrackingKey, fLiveTracking, false).Status();
}

void PxScrollBar::PrintDebugInfo(PxDebugLog& ioLog)
{
    {
        // The braces end the section's lifetime before the base class prints its own part.
        const PxDebugLog::Section section(ioLog, "PxScrollBar");
        DisplayDebugInfoForControlSize(GetSizeInternal(), ioLog);
        ioLog.WriteProperty("Live Tracking", "%s", YesOrNo(fLiveTracking));
    }
    PxView::PrintDebugInfo(ioLog);
}

ControlKind PxScrollBar::GetKindSelf()
{
    return { kControlKindSignatureOrvel, kControlKindScrollBar };
}

UInt32 PxScrollBar::GetBehaviors()
{
    // Worked out on every call, so the answer follows the current value of fLiveTracking.
    return PxView::GetBehaviors() | kScrollBarBehaviors | (fLiveTracking ? UInt32 { kControlSupportsLiveFeedback } : 0);
}

OSStatus PxScrollBar::GetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, Size* outSize, void* outBuffer)
{
    if (inTag != kControlScrollBarShowsArrowsTag)
        return PxView::GetDataSelf(inTag, inPart, inSize, outSize, outBuffer);
    // The tag speaks of arrows shown while the field records arrows missing, so the value is
    // inverted here and again in SetDataSelf. A bar with fNoArrows false answers true.
    return AnswerData(Boolean { !fNoArrows }, inSize, outSize, outBuffer);
}

OSStatus PxScrollBar::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    if (inTag != kControlScrollBarShowsArrowsTag)
        return PxView::SetDataSelf(inTag, inPart, inSize, inData);
    // Null data counts as success and leaves the arrows as they are.
    if (inData == nullptr)
        return noErr;
    return TakeAndSet<bool>(inSize, inData, [&](bool inShows) { fNoArrows = !inShows; });
}

bool PxScrollBar::IsSizeAllowedSelf(ControlSize inSize)
{
    return inSize == kControlSizeNormal || inSize == kControlSizeSmall || inSize == kControlSizeAuto;
}

// An explicit size wins; only the automatic size looks at the bounds. Thickness is measured across
// the bar: height when horizontal, width when vertical. The comparison is strict, so with a theme
// width of 15 a vertical bar 15 wide is normal and one 14 wide is small.
bool PxScrollBar::IsSmall() const
{
    const ControlSize size = GetSizeInternal();
    if (size != kControlSizeAuto)
        return size == kControlSizeSmall;
    const Rect bounds = GetSkBounds();
    const int thickness = IsHorizontal() ? bounds.bottom - bounds.top : bounds.right - bounds.left;
    return thickness < MetricValue(kThemeMetricScrollBarWidth);
}

// Only the thickness is prescribed; the length stays as it is. A horizontal bar 200 long and 40
// high, with a theme width of 15, answers 200 by 15. In automatic size the choice between the two
// metrics itself depends on the current bounds, through IsSmall.
bool PxScrollBar::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    const Rect bounds = GetSkBounds();
    *outSize = { float(bounds.right - bounds.left), float(bounds.bottom - bounds.top) };
    StoreIfWanted(outBaseline, 0);
    const auto thickness = float(MetricValue(IsSmall() ? kThemeMetricSmallScrollBarWidth : kThemeMetricScrollBarWidth));
    (IsHorizontal() ? outSize->height : outSize->width) = thickness;
    return true;
}

// The order of the tests is the precedence: a disabled bar in an inactive window is drawn
// disabled. After that the hilite, which can hold a state instead of a pressed part, overrides the
// range. Mouse hits count only when the result is kThemeTrackActive, so a change here also changes
// what can be clicked.
ThemeTrackEnableState PxScrollBar::GetTrackEnableState() const
{
    if (!IsEnabled())
        return kThemeTrackDisabled;
    if (!IsActive())
        return kThemeTrackInactive;
    switch (GetRawHilite()) {
    case kControlInactivePart: return kThemeTrackNothingToScroll;
    case kControlDisabledPart: return kThemeTrackDisabled;
    default: return HasRange() ? kThemeTrackActive : kThemeTrackNothingToScroll;
    }
}

// Reads the raw hilite, without GetLogicalPartForRawPart, so that an inner arrow is drawn pressed
// itself rather than its outer twin. A hilite that names no part of the track gives 0, nothing
// pressed.
ThemeTrackPressState PxScrollBar::GetTrackPressState() const
{
    switch (GetRawHilite()) {
    case kThemeTrackPartDecrement: return kThemeOuterDecrementArrowPressed;
    case kThemeTrackPartIncrement: return kThemeOuterIncrementArrowPressed;
    case kThemeTrackPartPageUp: return kThemePageUpPressed;
    case kThemeTrackPartPageDown: return kThemePageDownPressed;
    case kThemeTrackPartInnerDecrement: return kThemeInnerDecrementArrowPressed;
    case kThemeTrackPartInnerIncrement: return kThemeInnerIncrementArrowPressed;
    case kThemeTrackPartThumb: return kThemeThumbPressed;
    default: return 0;
    }
}

// Describes the whole bar: the bounds include the arrows. Calls that measure along the track need
// those bounds narrowed first, as GetTrackInfoOfTrack does. The thumb's place here follows from
// the value; an override during a drag is passed separately by the drawing code.
PxThemeTrackDrawInfo PxScrollBar::GetTrackInfo() const
{
    PxThemeTrackDrawInfo info {};
    info.kind = IsSmall() ? kThemeSmallScrollBar : kThemeMediumScrollBar;
    info.bounds = GetBounds();
    info.min = GetMinimum();
    info.max = GetMaximum();
    info.value = GetValue();
    info.attributes = kThemeTrackShowThumb;
    SetBits(info.attributes, kThemeTrackHorizontal, IsHorizontal());
    SetBits(info.attributes, kThemeTrackNoScrollBarArrows, fNoArrows);
    info.enableState = GetTrackEnableState();
    info.trackInfo.scrollbar = { GetViewSize(), GetTrackPressState() };
    return info;
}

// Carries the same states and view size as GetTrackInfo, in the form the arrow and track rectangle
// calls take. The two are used side by side, so they must not disagree.
PxScrollBarTrackInfo PxScrollBar::GetScrollBarTrackInfo() const
{
    return { 0, GetTrackEnableState(), GetTrackPressState(), static_cast<float>(GetViewSize()) };
}

// Same as GetTrackInfo, but with the bounds cut down to the track between the arrows. The drag,
// thumb position and live value calculations rest on it.
PxThemeTrackDrawInfo PxScrollBar::GetTrackInfoOfTrack() const
{
    PxThemeTrackDrawInfo info = GetTrackInfo();
    const PxScrollBarTrackInfo scrollBarInfo = GetScrollBarTrackInfo();
    // A copy, because the call reads the bar's bounds and writes the track's into info.bounds;
    // without it input and output would be the same memory.
    const PxRect bounds = info.bounds;
    PX_VERIFY(PxThemeGetScrollBarTrackRect(&bounds, &scrollBarInfo, IsHorizontal(), &info.bounds), "CantGetTrackRect");
    return info;
}

void PxScrollBar::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    PxThemeTrackDrawInfo info = GetTrackInfo();
    const ViewDrawContext context(*this, inContext);
    PX_REQUIRE(context.Get() != nullptr, "CantCreateContext");
    // Set only during a live drag, when the override is the real thumb; a ghost leaves the bit
    // clear. Without an override the thumb is placed by the value and the bit is clear too.
    SetBits(info.attributes, kThemeTrackThumbRgnIsNotGhost, fIsThumbRectOverridden && !fThumbRegionOverrideIsGhost);
    PX_VERIFY(PxThemeDrawTrack(
        &info, fIsThumbRectOverridden ? &fThumbRectOverride : nullptr, context, kPxThemeOrientationNormal));
}

// The mouse gets an answer only from an active track. Accessibility also gets one from a disabled
// or inactive bar, so that its parts can be found, but not from one with nothing to scroll. Arrows
// are tested before the track, since their test also supplies the track's bounds for the second
// test.
ControlPartCode PxScrollBar::GetPartHitInternal(const PxPoint& inPoint, bool inForAccessibility) const
{
    PxThemeTrackDrawInfo info = GetTrackInfo();
    PxScrollBarTrackInfo scrollBarInfo = GetScrollBarTrackInfo();
    if (inForAccessibility) {
        if (info.enableState == kThemeTrackNothingToScroll)
            return kControlNoPart;
        // Both structures are changed because one goes to the arrow test and the other to the
        // track test; with only one set active the two tests would work from different states.
        info.enableState = scrollBarInfo.enableState = kThemeTrackActive;
    } else if (info.enableState != kThemeTrackActive) {
        return kControlNoPart;
    }
    if (!DwRectContainsPoint(info.bounds, inPoint))
        return kControlNoPart;

    // The theme's test of the arrows knows nothing of a track drawn without them.
    const PxRect bounds = info.bounds;
    ControlPartCode part = kControlNoPart;
    if (!fNoArrows
        && PxThemeHitTestScrollBarArrows(&bounds, &scrollBarInfo, IsHorizontal(), &inPoint, &info.bounds, &part))
        return part;
    // Cleared again, since the arrow test was given this variable and the track test may leave it
    // untouched on a miss.
    part = kControlNoPart;
    PxThemeHitTestTrack(&info, &inPoint, &part);
    return part;
}

// Merges the inner arrows, found beside the opposite arrow in some themes, with the outer ones
// that scroll the same way. Used for actions and subroles; drawing and pressing keep the raw part.
ControlPartCode PxScrollBar::GetLogicalPartForRawPart(ControlPartCode inPart)
{
    switch (inPart) {
    case kThemeTrackPartInnerDecrement: return kThemeTrackPartDecrement;
    case kThemeTrackPartInnerIncrement: return kThemeTrackPartIncrement;
    default: return inPart;
    }
}

// Only the thumb is answered here. Unlike GetTrackInfoOfTrack, a failure to find the track ends
// the call with its error, so no region is answered from the wrong bounds.
OSStatus PxScrollBar::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    if (inPart != kThemeTrackPartThumb)
        return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
    PxThemeTrackDrawInfo info = GetTrackInfo();
    const PxScrollBarTrackInfo scrollBarInfo = GetScrollBarTrackInfo();
    const PxRect bounds = info.bounds;
    PX_TRY(PxThemeGetScrollBarTrackRect(&bounds, &scrollBarInfo, IsHorizontal(), &info.bounds),
        "GetPartRegion_CantGetTrackRect");
    PxShapeRef thumb = nullptr;
    PX_TRY(PxThemeGetTrackThumbShape(&info, &thumb), "GetPartRegion_CantGetThumbShape");
    // The shape from the theme belongs to this method; adopting it hands over the release.
    return AnswerPartShape(Shape::Adopt(thumb), ioRegion, outShape);
}

OSStatus PxScrollBar::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    // Tracking runs code from outside the view, which may destroy it. The watch is tested first in
    // the condition below, so that no member is touched once the view is gone.
    const ViewWatch self(this);
    const OSStatus status = PxView::TrackSelf(inEvent, outPart);
    // The exchange clears the override however the drag ended and tells whether there was one.
    // Outside compositing the bar is then drawn again at once, with the thumb where the value puts
    // it.
    if (self && std::exchange(fIsThumbRectOverridden, false) && !IsCompositingEnabled())
        Draw1Control(GetControlRef());
    return status;
}

// A ghost is dropped once the value changes, so the thumb shows the new value. A live override has
// to stay: LiveUpdate sets it and then the value, and dropping it here would make the thumb jump
// to the nearest value instead of following the mouse.
void PxScrollBar::ValueFieldChangedSelf()
{
    if (fIsThumbRectOverridden && fThumbRegionOverrideIsGhost)
        fIsThumbRectOverridden = false;
    PxView::ValueFieldChangedSelf();
}

// The drag of the thumb, which the view core runs.

OSStatus PxScrollBar::ScrollBarEventHandler(EventHandlerCallRef, EventRef inEvent, void* inScrollBar)
{
    return static_cast<PxScrollBar*>(inScrollBar)->HandleEvent(inEvent);
}

// Returning eventNotHandledErr lets the event pass on to other handlers, which is why messages
// with a zero parameter or an unknown code end that way.
OSStatus PxScrollBar::HandleEvent(EventRef inEvent)
{
    switch (GetEventKind(inEvent)) {
    case kEventControlIndicatorMoved: {
        RgnHandle region = nullptr;
        bool ghosting = false;
        PX_TRY(ReadParam(inEvent, kEventParamControlIndicatorRegion, region), "MissingParameter");
        PX_TRY(ReadParam(inEvent, kEventParamControlIsGhosting, ghosting), "MissingParameter");
        // Two kinds of drag part here: a ghost moves only the picture and leaves the value to
        // GhostingFinished, while a live drag changes the value on every move.
        if (ghosting)
            return DrawGhostThumb(region);
        LiveUpdate(region);
        return noErr;
    }
    case kEventControlGetIndicatorDragConstraint:
        return AnswerDragConstraint(inEvent, "MissingParameter",
            [this](IndicatorDragConstraint& ioConstraint) { CalcDragLimits(ioConstraint); });
    case kEventControlGetScrollToHereStartPoint: return GetScrollToHereStartPoint(inEvent);
    case kEventControlGhostingFinished: {
        PxPoint offset {};
        PX_TRY(ReadParam(inEvent, kEventParamControlIndicatorOffset, offset), "MissingParameter");
        GhostingFinished(offset);
        return noErr;
    }
    case kEventControlGetActionProcPart: return GetActionProcPart(inEvent);
    case kEventControlArbitraryMessage: {
        SInt16 message = 0;
        PxRefCon parameter = 0;
        PX_TRY(ReadParam(inEvent, kEventParamControlMessage, message), "MissingParameter");
        // The parameter word holds a pointer or handle whose type depends on the message, so it is
        // cast only after both the message and a nonzero word have been checked.
        PX_TRY(ReadMessageWord(inEvent, kEventParamControlParam, parameter), "MissingParameter");
        if (message == kControlMsgGetDragConstraint && parameter != 0) {
            CalcDragLimits(*reinterpret_cast<IndicatorDragConstraint*>(parameter));
            return noErr;
        }
        if (message == kControlMsgCalcIndicatorRegion && parameter != 0)
            return GetPartRegionOrShapeSelf(kThemeTrackPartThumb, reinterpret_cast<RgnHandle>(parameter), nullptr);
        return eventNotHandledErr;
    }
    default: return eventNotHandledErr;
    }
}

// Replaces the part in the event with the one the action should see. With the option key, arrows
// act as page areas: an inner decrement arrow first becomes the outer one, then page up, and
// repeats. The thumb passes through and does not repeat.
OSStatus PxScrollBar::GetActionProcPart(EventRef ioEvent)
{
    UInt32 modifiers = 0;
    ControlPartCode part = kControlNoPart;
    PX_TRY(ReadParam(ioEvent, kEventParamKeyModifiers, modifiers), "CantGetKeyModifiers");
    PX_TRY(ReadParam(ioEvent, kEventParamControlPart, part), "CantGetControlPart");
    // Must come before the option test, which compares with the outer arrows only; an inner arrow
    // would otherwise never turn into a page.
    part = GetLogicalPartForRawPart(part);
    if ((modifiers & kOptionKeyModifier) != 0) {
        if (part == kThemeTrackPartDecrement)
            part = kThemeTrackPartPageUp;
        else if (part == kThemeTrackPartIncrement)
            part = kThemeTrackPartPageDown;
    }
    PX_TRY(SetParam(ioEvent, kEventParamControlPart, part), "CantSetControlPart");
    return SetParam(ioEvent, kEventParamControlPartAutoRepeats, Boolean { IsArrowOrPage(part) });
}

// Answers only a click in a page area when the user's setting and the modifiers ask for scrolling
// to the click; otherwise the event goes unhandled and the click can page as usual. The new mouse
// location is a point on the thumb where it now stands, from which the drag is to start.
OSStatus PxScrollBar::GetScrollToHereStartPoint(EventRef ioEvent)
{
    PxPoint click {};
    UInt32 modifiers = 0;
    PX_TRY(ReadParam(ioEvent, kEventParamMouseLocation, click), "CantGetMouseLocation");
    PX_TRY(ReadParam(ioEvent, kEventParamKeyModifiers, modifiers), "CantGetKeyModifiers");
    const ControlPartCode part = GetPartHitSelf(click);
    if ((part != kThemeTrackPartPageUp && part != kThemeTrackPartPageDown)
        || !IsScrollToHereDesired(static_cast<UInt16>(modifiers)))
        return eventNotHandledErr;

    PxThemeTrackDrawInfo info = GetTrackInfo();
    const PxScrollBarTrackInfo scrollBarInfo = GetScrollBarTrackInfo();
    const PxRect bounds = info.bounds;
    PX_TRY(PxThemeGetScrollBarTrackRect(&bounds, &scrollBarInfo, IsHorizontal(), &info.bounds), "CantGetTrackRect");
    PxRect drag {};
    PX_TRY(PxThemeGetTrackDragRect(&info, &drag), "CantGetDragRect");
    PxShapeRef thumbShape = nullptr;
    PX_TRY(PxThemeGetTrackThumbShape(&info, &thumbShape), "CantGetThumbShape");
    const PxRect thumb = Shape::Adopt(thumbShape).Bounds();
    const PxPoint start = CalculateScrollToHereStartPoint(IsHorizontal(), click, thumb, drag);
    return PX_VERIFY(SetParam(ioEvent, kEventParamMouseLocation, start), "CantSetMouseLocation");
}

/// The point of the thumb that is to come under the click: its middle, unless the thumb would leave the track.
PxPoint PxScrollBar::CalculateScrollToHereStartPoint(
    bool inHorizontal, const PxPoint& inClick, const PxRect& inThumb, const PxRect& inDrag)
{
    // Works along one axis. Take a thumb from 20 to 60 in a drag range from 0 to 100. A click at
    // 50 leaves room on both sides and grips the middle, 40. A click at 10 would push the thumb
    // below 0, so it grips 20 + 10 = 30, which brings the thumb to 0. A click at 90 would pass 100
    // and grips 60 - 10 - 1 = 49.
    const auto grip = [](float inClick, float inThumbMin, float inThumbMax, float inDragMin, float inDragMax) {
        const float half = (inThumbMax - inThumbMin) / 2;
        if (inClick + half > inDragMax)
            return inThumbMax - (inDragMax - inClick) - 1;
        if (inClick - half < inDragMin)
            return inThumbMin + (inClick - inDragMin);
        return inThumbMin + half;
    };
    // Across the bar the middle of the thumb is used, whatever the click's other coordinate was.
    if (inHorizontal)
        return { grip(inClick.x, DwRectGetMinX(inThumb), DwRectGetMaxX(inThumb), DwRectGetMinX(inDrag),
                     DwRectGetMaxX(inDrag)),
            DwRectGetMidY(inThumb) };
    return { DwRectGetMidX(inThumb),
        grip(inClick.y, DwRectGetMinY(inThumb), DwRectGetMaxY(inThumb), DwRectGetMinY(inDrag), DwRectGetMaxY(inDrag)) };
}

// Turns the range of the thumb into a range for the mouse. On entry the top left of limitRect
// holds the mouse position; on return the rectangle holds the limits.
void PxScrollBar::CalcDragLimits(IndicatorDragConstraint& ioConstraint) const
{
    // Has to be read first, because limitRect is overwritten below.
    const Point mouse { ioConstraint.limitRect.top, ioConstraint.limitRect.left };
    ioConstraint.axis = IsHorizontal() ? kIndicatorAxisHorizontal : kIndicatorAxisVertical;
    const PxThemeTrackDrawInfo info = GetTrackInfoOfTrack();
    PxRect drag {};
    PX_VERIFY(PxThemeGetTrackDragRect(&info, &drag), "CantGetDragRect");
    PxRectToSkRect(&drag, &ioConstraint.limitRect);
    ioConstraint.slopRect = ToSkRect(DwRectInset(GetBounds(), -kSlop, -kSlop));

    PxShapeRef thumbShape = nullptr;
    // Without the thumb's shape the limits stay those of the drag rectangle, not shifted for where
    // the mouse holds the thumb.
    if (PX_VERIFY(PxThemeGetTrackThumbShape(&info, &thumbShape), "CalcDragLimits_CantGetShape") != noErr)
        return;
    const PxRect thumb = Shape::Adopt(thumbShape).Bounds();
    Rect& limit = ioConstraint.limitRect;
    if (IsHorizontal()) {
        // With a drag range from 0 to 100, a thumb from 20 to 60 and the mouse at 30, the left
        // limit is 0 + 30 - 20 = 10 and the right one 100 + 30 - 60 + 1 = 71. The right edge of a
        // rectangle lies outside it, so the mouse reaches 70, where the thumb ends exactly at 100.
        limit.left = SInt16(limit.left + mouse.h - SInt16(DwRectGetMinX(thumb)));
        limit.right = SInt16(limit.right + mouse.h - SInt16(DwRectGetMaxX(thumb)) + 1);
    } else {
        limit.top = SInt16(limit.top + mouse.v - SInt16(DwRectGetMinY(thumb)));
        limit.bottom = SInt16(limit.bottom + mouse.v - SInt16(DwRectGetMaxY(thumb)) + 1);
    }
}

// The one place that starts an override. It lasts until the end of TrackSelf or GhostingFinished,
// or, for a ghost, until the value changes.
void PxScrollBar::SetOverride(RgnHandle inRegion, bool inIsGhost)
{
    fThumbRectOverride = BoundsOfRegion(inRegion);
    fIsThumbRectOverridden = true;
    fThumbRegionOverrideIsGhost = inIsGhost;
}

// The override is set before the value for two reasons: the value is computed from it, and any
// drawing that the new value causes must already show the thumb under the mouse.
void PxScrollBar::LiveUpdate(RgnHandle inRegion)
{
    SetOverride(inRegion, false);
    const SInt32 value = CalcValueFromIndicatorPosition(fThumbRectOverride);
    if (IsCompositingEnabled()) {
        SetValue(value);
        Invalidate();
        return;
    }
    // Hidden meanwhile, the view is drawn once, with the thumb where it was dragged.
    const bool visible = IsLatentlyVisible();
    SetVisible(false, false);
    SetValue(value);
    // Restores the view's own earlier visibility rather than plain true, so a bar that was hidden
    // before stays hidden.
    SetVisible(visible, false);
    Draw1Control(GetControlRef());
}

// Goes from rectangle to position along the track, then from position to value. The track's own
// bounds are needed, since positions don't count the arrows. When the position can't be found the
// answer is 0, whatever the minimum is.
SInt32 PxScrollBar::CalcValueFromIndicatorPosition(const PxRect& inThumb) const
{
    const PxThemeTrackDrawInfo info = GetTrackInfoOfTrack();
    float position = 0;
    if (PX_VERIFY(PxThemeGetTrackThumbPositionFromBounds(&info, &inThumb, &position), "CantGetThumbPosition") != noErr)
        return 0;
    SInt32 value = 0;
    PX_VERIFY(PxThemeGetTrackLiveValue(&info, position, &value));
    return value;
}

// In compositing, marking the view as changed is enough, as DrawSelf picks up the override.
// Otherwise the track is drawn right here with the ghost's rectangle, clipped to the track so that
// the arrows are left alone.
OSStatus PxScrollBar::DrawGhostThumb(RgnHandle inRegion)
{
    SetOverride(inRegion, true);
    if (IsCompositingEnabled()) {
        Invalidate();
        return noErr;
    }
    if (!IsVisible())
        return noErr;
    const SavedPort savedPort(GetWindowPort(GetWindowRef()));
    const PxThemeTrackDrawInfo info = GetTrackInfoOfTrack();
    const Rect track = ToSkRect(info.bounds);
    RgnHandle savedClip = nullptr;
    // Unclipped, the track would be drawn over what lies around it: a clip that memory cannot make draws nothing.
    PX_PROPAGATE(SetupClipForDrawing(GetSkPort(), &track, &savedClip));
    // Declared after the port was saved, so it runs before the port is put back, and it covers the
    // return below when no context can be made.
    const ScopeExit restored([savedClip] { RestoreClipAfterDrawing(savedClip); });
    const DwContextRef context = CreateDrawContext();
    PX_REQUIRE(context != nullptr, "CantCreateContext", OSStatus { memFullErr });
    // The status is kept rather than returned directly, so that the context is released after a
    // failed drawing too.
    const OSStatus status = PX_VERIFY(PxThemeDrawTrack(&info, &fThumbRectOverride, context, kPxThemeOrientationNormal));
    ReleaseDrawContext(context);
    return status;
}

// Ends a ghost drag: only now does the distance moved become a value.
void PxScrollBar::GhostingFinished(const PxPoint& inOffset)
{
    // Cleared before anything is drawn, or the ghost's rectangle would still take the thumb's
    // place.
    fIsThumbRectOverridden = false;
    const SInt32 oldValue = GetValue();
    const PxThemeTrackDrawInfo info = GetTrackInfoOfTrack();
    float position = 0;
    PX_VERIFY(PxThemeGetTrackThumbPositionFromOffset(&info, &inOffset, &position));
    SInt32 value = 0;
    // A changed value brings its own redraw. When the thumb was let go at the same value, or none
    // could be computed, a bar outside compositing is drawn here to remove the ghost.
    if (PxThemeGetTrackLiveValue(&info, position, &value) == noErr && value != oldValue)
        SetValue(value);
    else if (!IsCompositingEnabled())
        Draw1Control(GetControlRef());
}

// Accessibility: the scroll bar, and an element for each of its parts, whose identifier is the part.

KyStringRef PxScrollBar::GetAccessibleRoleSelf(UInt64 inIdentifier)
{
    if (inIdentifier == 0)
        return KYSTR("AXScrollBar");
    return PartOfIdentifier(inIdentifier) == kThemeTrackPartThumb ? KYSTR("AXValueIndicator") : KYSTR("AXButton");
}

// Inner and outer arrows share a subrole. The thumb and the bar itself, whose identifier 0 matches
// no case, get the base class's answer.
KyStringRef PxScrollBar::GetAccessibleSubRoleSelf(UInt64 inIdentifier)
{
    switch (GetLogicalPartForRawPart(PartOfIdentifier(inIdentifier))) {
    case kThemeTrackPartDecrement: return KYSTR("AXDecrementArrow");
    case kThemeTrackPartIncrement: return KYSTR("AXIncrementArrow");
    case kThemeTrackPartPageUp: return KYSTR("AXDecrementPage");
    case kThemeTrackPartPageDown: return KYSTR("AXIncrementPage");
    default: return PxView::GetAccessibleSubRoleSelf(inIdentifier);
    }
}

OSStatus PxScrollBar::GetAccessibleChildrenSelf(UInt64 inIdentifier, KyMutableArrayRef ioChildren)
{
    // Parts have no children of their own, so their list stays empty without an error.
    if (inIdentifier != 0)
        return noErr;
    const PxThemeTrackDrawInfo info = GetTrackInfo();
    UInt32 count = 0;
    ControlPartCode parts[kMaxParts] {};
    PX_VERIFY(PxThemeGetTrackParts(&info, &count, kMaxParts, parts));
    PX_CHECK_AS(count <= kMaxParts, "numberOfParts <= kMaxParts");
    // An element is made of nothing but memory: one that cannot be made fails the list rather than leaving a list
    // short of a part that a client would take for the whole.
    for (UInt32 i = 0; i < std::min(count, kMaxParts); ++i) {
        Ref<AXUIElementRef> element;
        PX_PROPAGATE(CreatePartElement(*this, UInt64(SInt64(parts[i])), element.Out()));
        AppendOrThrow(ioChildren, element);
    }
    return noErr;
}

// Every part's parent is the bar, made as the element with identifier 0.
OSStatus PxScrollBar::GetAccessibleParentSelf(UInt64 inIdentifier, AXUIElementRef* outParent)
{
    return inIdentifier == 0 ? PxView::GetAccessibleParentSelf(inIdentifier, outParent)
                             : CreatePartElement(*this, 0, outParent);
}

OSStatus PxScrollBar::GetAccessibleChildAtPointSelf(
    UInt64 inIdentifier, const PxPoint& inGlobalPoint, AXUIElementRef* outChild)
{
    *outChild = nullptr;
    if (inIdentifier != 0)
        return noErr;
    PxPoint where {};
    PX_PROPAGATE(GlobalToLocalPoint(inGlobalPoint, &where));
    const ControlPartCode part = GetPartHitInternal(where, true);
    // A miss still succeeds, with the child left null.
    return part != kControlNoPart ? CreatePartElement(*this, UInt64(SInt64(part)), outChild) : noErr;
}

OSStatus PxScrollBar::GetAllAccessibleAttributeNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    if (inIdentifier != 0)
        return AppendPartAttributeNames(*this, inIdentifier, ioNames);
    PX_PROPAGATE(PxView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames));
    AppendOrThrow(ioNames, KYSTR("AXOrientation"));
    return noErr;
}

OSStatus PxScrollBar::GetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef ioEvent)
{
    if (inIdentifier == 0) {
        if (inAttributeID == kAXAttributeOrientation)
            return AnswerOrientation(*this, ioEvent);
        // This status means the attribute isn't an end of the range, so the search goes on; any
        // other one, errors included, is final.
        if (const OSStatus status = AnswerFractionRangeEnd(inAttributeID, ioEvent); status != eventNotHandledErr)
            return status;
        // A bar with nothing to scroll reports itself as not enabled, even if the view is. With a
        // range the question falls through to the base class.
        if (inAttributeID == kAXAttributeEnabled && !HasRange())
            return SetParam(ioEvent, kEventParamAccessibleAttributeValue, false);
    } else if (IsPartAttribute(inAttributeID)) {
        // Uses the bounds of the whole bar, since the arrows are among the parts. If the theme
        // gives no bounds, the part is described by an empty rectangle.
        const PxThemeTrackDrawInfo info = GetTrackInfo();
        PxRect part {};
        PX_VERIFY(PxThemeGetTrackPartBounds(&info, PartOfIdentifier(inIdentifier), &part));
        return AnswerPartAttribute(*this, inName, inAttributeID, part, ioEvent);
    }
    return PxView::GetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, ioEvent);
}

OSStatus PxScrollBar::SetNamedAccessibleAttributeSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, EventRef inEvent)
{
    // Only the value of the bar itself is set here, and only with a range, the same condition that
    // IsNamedAccessibleAttributeSettableSelf passes on.
    if (inIdentifier != 0 || inAttributeID != kAXAttributeValue || !HasRange())
        return PxView::SetNamedAccessibleAttributeSelf(inIdentifier, inName, inAttributeID, inEvent);
    const ValueOrError value = ValueForAccessibleFraction(*this, inEvent);
    PX_PROPAGATE(value.status);
    // Setting the value can run outside code that destroys the view, so the action is called only
    // while it still exists. The action is told of the thumb, as if the user had dragged it.
    const ViewWatch self(this);
    SetValue(value.value);
    if (self)
        CallActionProc(*this, kThemeTrackPartThumb);
    return noErr;
}

OSStatus PxScrollBar::IsNamedAccessibleAttributeSettableSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inAttributeID, Boolean* outSettable)
{
    if (AnswerRangeAttributeSettable(inIdentifier, inAttributeID, HasRange(), outSettable))
        return noErr;
    return PxView::IsNamedAccessibleAttributeSettableSelf(inIdentifier, inName, inAttributeID, outSettable);
}

OSStatus PxScrollBar::GetAllAccessibleActionNamesSelf(UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    // The same test decides here, in the description and in the performing of the action; changed
    // in one place only, a press could be listed that doesn't work.
    if (inIdentifier != 0 && IsPressablePart(PartOfIdentifier(inIdentifier)))
        return AppendPressAction(*this, inIdentifier, ioNames);
    return PxView::GetAllAccessibleActionNamesSelf(inIdentifier, ioNames);
}

OSStatus PxScrollBar::CopyAccessibleActionDescriptionSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, KyStringRef* outDescription)
{
    if (inIdentifier != 0 && inActionID == kAXActionPress && IsPressablePart(PartOfIdentifier(inIdentifier)))
        return CopyPressDescription(outDescription);
    return PxView::CopyAccessibleActionDescriptionSelf(inIdentifier, inName, inActionID, outDescription);
}

OSStatus PxScrollBar::PerformAccessibleActionSelf(
    UInt64 inIdentifier, KyStringRef inName, UInt32 inActionID, bool inQueued)
{
    const ControlPartCode part = PartOfIdentifier(inIdentifier);
    if (inIdentifier == 0 || inActionID != kAXActionPress || !IsPressablePart(part))
        return PxView::PerformAccessibleActionSelf(inIdentifier, inName, inActionID, inQueued);
    // Passes the raw part, so pressing an inner arrow acts on that arrow and not on its outer
    // twin.
    SimulateClick(part, 0, nullptr);
    return noErr;
}

PX_BUILT_IN_CLASS(_PxScrollBarRegisterClass, PxScrollBar)

OSStatus CreateScrollBarControl(WindowRef inWindow, const Rect* inBounds, SInt32 inValue, SInt32 inMinimum,
    SInt32 inMaximum, SInt32 inViewSize, Boolean inLiveTracking, ControlActionUPP inLiveTrackingProc,
    ControlRef* outControl)
try {
    ControlRef control = nullptr;
    // The view size has no parameter in the construct event; it is set through the callback, once
    // there is a control to set it on.
    PX_PROPAGATE(ControlBuilder(inWindow, inBounds, "CantCreateConstructEvent")
                     .With(kEventParamControlMinimum, typeSInt32, inMinimum)
                     .With(kEventParamControlMaximum, typeSInt32, inMaximum)
                     .With(kEventParamControlValue, typeSInt32, inValue)
                     .WithIfStored(kEventParamControlScrollBarLiveTracking, inLiveTracking)
                     .Create(PxScrollBar::GetClassID(), &control,
                         [inViewSize](ControlRef inBar) { SetControlViewSize(inBar, inViewSize); }));
    // Without live tracking the action procedure passed in is ignored.
    if (inLiveTracking)
        SetControlAction(control, inLiveTrackingProc);
    StoreIfWanted(outControl, control);
    return noErr;
}
// Turns an exception into an error code, so that none leaves this function for its callers.
PX_CATCH(memFullErr)
