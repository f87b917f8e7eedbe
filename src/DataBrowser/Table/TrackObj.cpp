// Slider, progress bar and relevance bar content, and the tracking of a press on a slider or a scroll bar.
#include "DataBrowser/Table/TrackObj.h"

#include "Controls/Definitions/ControlDefinitionsInternal.h"
#include "DataBrowser/Core/Geometry32.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/SketchaRegions.h>
#include <Plexa/Views.h>

#include <algorithm>

namespace {

// Lays out, draws and hit-tests sliders, progress bars and relevance bars, and follows the mouse
// when a slider or scroll bar is pressed. One ThemeTrackDrawInfo, reached through Info(), is the
// state that the track and its Tracker share. Layout sets its bounds and Draw its enable state,
// which PartHit and Track read later. Track builds a Tracker, sets the press bit and runs the
// loop; Continue then moves the thumb or steps the value, calls the scroller and redraws. The
// scroller's thumb mode decides whether info.value or the thumb region holds the current value
// during the press.
constexpr ThemeTrackKind kScrollBarKinds[] = { kThemeMediumScrollBar, kThemeSmallScrollBar };
constexpr ThemeTrackKind kSliderKinds[] = { kThemeMediumSlider, kThemeSmallSlider };
constexpr ThemeTrackKind kProgressKinds[] = { kThemeMediumProgressBar, kThemeMediumIndeterminateBar, kThemeRelevanceBar,
    kThemeLargeProgressBar, kThemeLargeIndeterminateBar };
constexpr SInt32 kDefaultMaximum = 100;
constexpr OSType kSliderEndSound = 'slte';
constexpr OSType kScrollBarEndSound = 'sbte';

bool IsOneOf(ThemeTrackKind inKind, std::span<const ThemeTrackKind> inKinds)
{
    return std::ranges::find(inKinds, inKind) != inKinds.end();
}

/// The press bit of each part of a track.
ThemeTrackPressState PressBitOf(ControlPartCode inPart)
{
    // A part without a press bit gives 0, which Track checks for after setting the press state.
    switch (inPart) {
    case kThemeTrackPartDecrement: return kThemeOuterDecrementArrowPressed;
    case kThemeTrackPartInnerDecrement: return kThemeInnerDecrementArrowPressed;
    case kThemeTrackPartPageUp: return kThemePageUpPressed;
    case kThemeTrackPartThumb: return kThemeThumbPressed;
    case kThemeTrackPartPageDown: return kThemePageDownPressed;
    case kThemeTrackPartInnerIncrement: return kThemeInnerIncrementArrowPressed;
    case kThemeTrackPartIncrement: return kThemeOuterIncrementArrowPressed;
    default: return 0;
    }
}

ThemeTrackEnableState EnableStateFor(UInt32 inState, const ThemeTrackDrawInfo& inInfo)
{
    // The window or control state takes precedence over the range. An active track with min 0 and
    // max 0 has nothing to scroll, and Track then refuses the press.
    if (inState == kThemeStateInactive)
        return kThemeTrackInactive;
    if (inState == kThemeStateUnavailable || inState == kThemeStateUnavailableInactive)
        return kThemeTrackDisabled;
    return inInfo.min < inInfo.max ? kThemeTrackActive : kThemeTrackNothingToScroll;
}

PxViewRef ViewOf(ControlRef inControl)
{
    return reinterpret_cast<PxViewRef>(inControl);
}

/// Sets a field for the scope and puts its value back at the end.
template<typename Value>
class [[nodiscard]] Temporarily {
public:
    Temporarily(Value& ioField, const Value& inValue)
        : fField(ioField)
        , fSaved(ioField)
    {
        fField = inValue;
    }
    // A copy would write the saved value back a second time, at the end of its own scope.
    Temporarily(const Temporarily&) = delete;
    // Restores on early returns as well. Anything written to the field during the scope is lost,
    // so a result meant to last has to go into another field.
    ~Temporarily() { fField = fSaved; }

private:
    Value& fField;
    const Value fSaved;
};

} // namespace

// Leaves the value as it came, which tells Continue to make its own step.
void TrackObj::Scroller::operator()(SInt16, SInt32&) const { }

// The tracker

class TrackObj::Tracker : public TMouseDownLoop {
public:
    Tracker(TrackObj& ioTrack, Point& ioWhere, UInt16 inModifiers, const Scroller& inScroller, bool inCompositing,
        ControlRef inControl, const TDeviceRenderer::Context* inContext);

    bool Continue(Point& ioWhere, MouseTrackingResult inTrackingResult) override;
    SInt32 ThumbValue();
    void UpdateThumb(SInt32 inNewValue);
    void RedrawTrack();

    ControlPartCode PartHit() const { return partHit; }
    void ContinuousInRect(bool inOn) { continuousInRect = inOn; }
    OSType endOfTrack = 0;

private:
    void UpdateThumbRect() { GetRegionBounds(thumb, &thumbRect); }
    /// The move of the thumb along the track's axis, kept so that the thumb stays in the track.
    Point ClampedOffset(Point inOffset) const;
    void StepThumb(SInt32 inDelta, SInt32& outNewValue);

    // The thumb's region at its current place. With kDragGhost it is the sole record of the value
    // until the press ends.
    TRegion thumb;
    // The area the thumb moves in: the track without its arrows for a scroll bar, the full bounds
    // otherwise.
    Rect trackRect {};
    // Bounding box of the thumb region, to be refreshed with UpdateThumbRect after each change to
    // the region.
    Rect thumbRect {};
    TrackObj* track;
    // True from the moment the mouse leaves the pressed part until the next redraw inside it.
    bool pressStateChanged = false;
    // Held by reference, so the scroller must outlive the tracker.
    const Scroller& scroller;
    const bool compositing;
    const ControlRef control;
    // May be null when compositing, since RedrawTrack then just marks the view for display.
    const TDeviceRenderer::Context* context;
    ControlPartCode partHit = 0;
};

TrackObj::Tracker::Tracker(TrackObj& ioTrack, Point& ioWhere, UInt16 inModifiers, const Scroller& inScroller,
    bool inCompositing, ControlRef inControl, const TDeviceRenderer::Context* inContext)
    : track(&ioTrack)
    , scroller(inScroller)
    , compositing(inCompositing)
    , control(inControl)
    , context(inContext)
{
    partHit = track->PartHit(ioWhere);
    ThemeTrackDrawInfo& info = track->Info();
    trackRect = info.bounds;
    if (scroller.thumb == kNoGhost)
        info.attributes |= kThemeTrackThumbRgnIsNotGhost;
    else
        info.attributes &= ~kThemeTrackThumbRgnIsNotGhost;
    const bool scrollBar = track->IsScrollBar();
    // Thumb geometry must leave out the arrows, so trackRect is narrowed before the first thumb
    // region is computed from it.
    if (scrollBar)
        PX_VERIFY(GetThemeScrollBarTrackRect(
            &info.bounds, info.enableState, *track->PressState(), track->Horizontal(), &trackRect));
    UpdateThumb(info.value);
    UpdateThumbRect();
    // A slider jumps to the mouse on a press beside its thumb. A scroll bar does so when the
    // modifiers ask for it and the thumb moves without a ghost.
    const bool wanted =
        (scrollBar && scroller.thumb == kNoGhost && IsScrollToHereDesired(inModifiers)) || track->IsSlider();
    if (!wanted || (partHit != kThemeTrackPartPageUp && partHit != kThemeTrackPartPageDown))
        return;
    Rect dragRect {};
    {
        // The drag rectangle has to match the thumb region, which was also computed with trackRect
        // as the bounds.
        const Temporarily bounds(info.bounds, trackRect);
        PX_VERIFY(GetThemeTrackDragRect(&info, &dragRect));
    }
    Point start {};
    CalculateScrollToHereStartPoint(track->Horizontal(), ioWhere, &thumbRect, &dragRect, &start);
    // ioWhere is the variable that Track later hands to the mouse loop, so the loop starts from
    // the adjusted point. Hit-testing there again lets a press in the page area go on as a drag of
    // the thumb.
    ioWhere = start;
    partHit = track->PartHit(start);
    forceGetMouse = true;
}

SInt32 TrackObj::Tracker::ThumbValue()
{
    ThemeTrackDrawInfo& info = track->Info();
    // The region was built against trackRect, so it must be read back against the same bounds;
    // with the full bounds of a scroll bar the arrows would shift the result.
    const Temporarily bounds(info.bounds, trackRect);
    SInt32 position = 0;
    // Starting from the current value leaves a usable result if the theme calls fail to set one.
    SInt32 value = info.value;
    PX_VERIFY(GetThemeTrackThumbPositionFromRegion(&info, thumb, &position));
    PX_VERIFY(GetThemeTrackLiveValue(&info, position, &value));
    return value;
}

void TrackObj::Tracker::UpdateThumb(SInt32 inNewValue)
{
    ThemeTrackDrawInfo& info = track->Info();
    // The value is borrowed for the computation, so the thumb can be placed for a value the track
    // has not taken on.
    const Temporarily value(info.value, inNewValue);
    const Temporarily bounds(info.bounds, trackRect);
    PX_VERIFY(GetThemeTrackThumbRgn(&info, thumb));
}

void TrackObj::Tracker::RedrawTrack()
{
    PX_REQUIRE_AS(track != nullptr, "track != NULL", nullptr);
    // A compositing window is asked to redraw the area later. Otherwise the track is drawn at once
    // and the context synchronized, so the change shows while the mouse is still down.
    if (compositing) {
        const TRegion region(track->Info().bounds);
        PX_VERIFY(PxViewSetNeedsDisplayInRegion(ViewOf(control), region, true));
        return;
    }
    PX_REQUIRE_AS(context != nullptr, "context != NULL", nullptr);
    track->Draw(kThemeStateActive, thumb, *context);
    DwContextSynchronize(context->dwsContext());
}

Point TrackObj::Tracker::ClampedOffset(Point inOffset) const
{
    const bool horizontal = track->Horizontal();
    SInt16 along = horizontal ? inOffset.h : inOffset.v;
    const SInt16 low = horizontal ? SInt16(trackRect.left - thumbRect.left) : SInt16(trackRect.top - thumbRect.top);
    const SInt16 high =
        horizontal ? SInt16(trackRect.right - thumbRect.right) : SInt16(trackRect.bottom - thumbRect.bottom);
    // With a track from 0 to 100 and a thumb from 80 to 95, low is -80 and high is 5: an offset of
    // 12 becomes 5, and one of -90 becomes -80. Movement across the axis is dropped.
    if (along < 0)
        along = std::max(along, low);
    else
        along = std::min(along, high);
    return horizontal ? Point { 0, along } : Point { along, 0 };
}

// Moves the thumb by pixels and then reads the value from its new place. A delta of 1 is therefore
// one pixel, which in a short track with a wide range can be many values.
void TrackObj::Tracker::StepThumb(SInt32 inDelta, SInt32& outNewValue)
{
    const SInt16 step = static_cast<SInt16>(inDelta);
    if (track->Horizontal())
        OffsetRgn(thumb, step, 0);
    else
        OffsetRgn(thumb, 0, step);
    UpdateThumbRect();
    outNewValue = ThumbValue();
    if (scroller.thumb == kNoGhost)
        track->Info().value = outNewValue;
}

bool TrackObj::Tracker::Continue(Point& ioWhere, MouseTrackingResult inTrackingResult)
{
    PX_REQUIRE_AS(track != nullptr, "track != NULL", nullptr, inTrackingResult != kMouseTrackingMouseUp);
    ThemeTrackDrawInfo& info = track->Info();
    // Arrows and page areas act while the mouse is over the part first pressed. Outside it the
    // track is redrawn once without its press bit, and nothing scrolls until the mouse returns.
    if (partHit != kThemeTrackPartThumb) {
        if (inTrackingResult == kMouseTrackingMouseDragged)
            return true;
        if (track->PartHit(ioWhere) != partHit) {
            if (!pressStateChanged) {
                pressStateChanged = true;
                ThemeTrackPressState* press = track->PressState();
                const Temporarily unpressed(*press, ThemeTrackPressState(0));
                RedrawTrack();
            }
            return inTrackingResult != kMouseTrackingMouseUp;
        }
    }
    // With kDragGhost info.value keeps its value from before the press, so the old value has to
    // come from the thumb region.
    const SInt32 oldValue = scroller.thumb == kDragGhost ? ThumbValue() : info.value;
    SInt32 delta = 0;
    SInt32 newValue = oldValue;
    const bool horizontal = track->Horizontal();
    switch (partHit) {
    case kThemeTrackPartDecrement:
    case kThemeTrackPartInnerDecrement:
        if (oldValue > info.min)
            delta = -1;
        break;
    case kThemeTrackPartPageUp:
        // Paging also ends when the thumb reaches the mouse; otherwise it would run past the point
        // being held.
        if (oldValue > info.min && (horizontal ? ioWhere.h < thumbRect.left : ioWhere.v < thumbRect.top))
            delta = -1;
        break;
    case kThemeTrackPartIncrement:
    case kThemeTrackPartInnerIncrement:
        if (oldValue < info.max)
            delta = 1;
        break;
    case kThemeTrackPartPageDown:
        if (oldValue < info.max && (horizontal ? ioWhere.h > thumbRect.right : ioWhere.v > thumbRect.bottom))
            delta = 1;
        break;
    case kThemeTrackPartThumb: {
        // Point lists v before h. The offset is the movement since lastPt, not since the start of
        // the press.
        const Point offset { SInt16(ioWhere.v - lastPt.v), SInt16(ioWhere.h - lastPt.h) };
        if (scroller.thumb == kLeaveGhost) {
            // In this mode the thumb region stays put, so the value is worked out from the offset
            // and stored directly in info.
            const Temporarily bounds(info.bounds, trackRect);
            SInt32 position = 0;
            PX_VERIFY(GetThemeTrackThumbPositionFromOffset(&info, offset, &position));
            PX_VERIFY(GetThemeTrackLiveValue(&info, position, &newValue));
            info.value = newValue;
            break;
        }
        const Point moved = ClampedOffset(offset);
        OffsetRgn(thumb, moved.h, moved.v);
        UpdateThumbRect();
        newValue = ThumbValue();
        if (scroller.thumb == kNoGhost)
            info.value = newValue;
        break;
    }
    default: break;
    }
    // The scroller is called just when there is something to do; an arrow held at the end of the
    // range leaves delta at 0.
    if (delta != 0 || newValue != oldValue) {
        SInt32 asked = newValue;
        scroller(partHit, asked);
        if (partHit == kThemeTrackPartThumb) {
            // Serves merely as a value that differs from oldValue, so the tests below see a
            // change. The dragged value itself was set in the switch, and what the scroller put in
            // asked is not used.
            newValue = oldValue + 1;
        } else if (asked != newValue) {
            // The scroller chose its own target, which may lie outside the range: with a maximum
            // of 100, an asked value of 105 becomes 100.
            newValue = std::clamp(asked, info.min, info.max);
            if (scroller.thumb == kNoGhost) {
                info.value = newValue;
                UpdateThumb(newValue);
                UpdateThumbRect();
            } else if (scroller.thumb == kDragGhost) {
                UpdateThumb(newValue);
                // A small change may not move the thumb enough to read back as a different value.
                // The thumb is then placed one step from oldValue in the direction of the press.
                if (ThumbValue() == oldValue)
                    UpdateThumb(oldValue + delta);
                UpdateThumbRect();
            } else {
                info.value = newValue;
            }
        } else if (scroller.thumb == kLeaveGhost) {
            // With no thumb region to move, the step is one unit of value: 40 and a delta of 1
            // give 41.
            newValue = info.value = oldValue + delta;
        } else {
            StepThumb(delta, newValue);
        }
    }
    if (newValue == oldValue) {
        ioWhere = lastPt;
        continuousInRect = false;
    }
    // The first test brings the pressed look back when the mouse returns to the part, even if the
    // value stayed the same.
    if (pressStateChanged || newValue != oldValue) {
        RedrawTrack();
        pressStateChanged = false;
    }
    return inTrackingResult != kMouseTrackingMouseUp;
}

// The track

TrackObj::TrackObj(UInt32 inKind)
    : data(ThemeTrackDrawInfo {})
{
    ThemeTrackDrawInfo& info = Info();
    info.attributes = kThemeTrackHorizontal;
    // The zeroed info leaves min and value at 0, so a new track runs from 0 to 100.
    info.max = kDefaultMaximum;
    if (!LeftToRightSys())
        info.attributes |= kThemeTrackRightToLeft;
    switch (inKind) {
    case kDataBrowserSliderType: info.kind = kThemeMediumSlider; break;
    case kDataBrowserProgressBarType: info.kind = kThemeMediumProgressBar; break;
    case kDataBrowserRelevanceRankType: info.kind = kThemeRelevanceBar; break;
    default: break;
    }
    // trackInfo is a union, so the kind must be set before this point to choose the member to
    // initialize.
    if (IsScrollBar()) {
        info.trackInfo.scrollbar = ScrollBarTrackInfo { 0, 0 };
        info.attributes |= kThemeTrackShowThumb;
    } else if (IsSlider()) {
        info.trackInfo.slider = SliderTrackInfo { 0, 0 };
        info.attributes |= kThemeTrackShowThumb;
    } else if (IsOneOf(info.kind, kProgressKinds)) {
        info.trackInfo.progress.phase = 0;
    } else {
        PX_CHECK_MESSAGE(false, "false", "Unsupported ThemeTrackKind");
    }
}

bool TrackObj::IsScrollBar() const
{
    return IsOneOf(Info().kind, kScrollBarKinds);
}

bool TrackObj::IsSlider() const
{
    return IsOneOf(Info().kind, kSliderKinds);
}

// Points into the union member that matches the kind. A progress or relevance bar has no press
// state and gives null, so callers must check the kind or the result.
ThemeTrackPressState* TrackObj::PressState()
{
    ThemeTrackDrawInfo& info = Info();
    if (IsScrollBar())
        return &info.trackInfo.scrollbar.pressState;
    if (IsSlider())
        return &info.trackInfo.slider.pressState;
    return nullptr;
}

bool TrackObj::AcceptDataIfNewerThanCache(
    const Rect& inRect, Alignment inAlignment, const ExtraUncachedLayoutInfo& inExtraInfo, UInt32 inTimeStamp)
{
    if (!BrowserObj::AcceptDataIfNewerThanCache(inRect, inAlignment, inExtraInfo, inTimeStamp))
        return false;
    ThemeTrackDrawInfo& info = Info();
    CalcTrackRect(&info.bounds, info.kind);
    // An empty range has no proportions for the theme to work with, so the calculated rectangle
    // stands.
    if (info.min < info.max) {
        // The theme writes to a copy, so a failed call leaves info.bounds intact.
        Rect bounds = info.bounds;
        if (PX_VERIFY(GetThemeTrackBounds(&info, &bounds)) == noErr)
            info.bounds = bounds;
    }
    MarkCachedDataValidAsOfCurrentTime();
    return true;
}

void TrackObj::Draw(UInt32 inState, const TDeviceRenderer::Context& inContext)
{
    Draw(inState, nullptr, inContext);
}

void TrackObj::Draw(UInt32 inState, RgnHandle, const TDeviceRenderer::Context& inContext)
{
    PX_CHECK_AS(Prepped(), "prepped");
    ThemeTrackDrawInfo& info = Info();
    if (!inContext.RectInUpdateRgn(info.bounds))
        return;
    PxThemeTrackDrawInfo drawInfo {};
    PxRectFromSkRect(&info.bounds, &drawInfo.bounds);
    if (!IsScrollBar() && !inContext.Compositing())
        DwContextFillRect(inContext.dwsContext(), drawInfo.bounds);
    // Stored in the shared info and not just in the drawing record: a track last drawn inactive
    // will refuse a press in Track.
    info.enableState = EnableStateFor(inState, info);
    drawInfo.kind = info.kind;
    drawInfo.min = info.min;
    drawInfo.max = info.max;
    drawInfo.value = info.value;
    drawInfo.attributes = info.attributes;
    drawInfo.enableState = info.enableState;
    drawInfo.trackInfo = info.trackInfo;
    PX_VERIFY(PxThemeDrawTrack(&drawInfo, nullptr, inContext.dwsContext(), kPxThemeOrientationNormal));
}

bool TrackObj::HitTest(const Rect& inMouseRect) const
{
    PX_CHECK_AS(Prepped(), "prepped");
    const ThemeTrackDrawInfo& info = Info();
    Rect scratch;
    // A relevance bar is hit on its filled part alone, the other kinds anywhere in their bounds. A
    // region that is empty or cannot be had counts as a miss.
    if (info.kind != kThemeRelevanceBar)
        return SectRectEmptyIsValid(&info.bounds, &inMouseRect, &scratch);
    const TRegion thumb;
    if (PX_VERIFY_AS(GetThemeTrackThumbRgn(&info, thumb), "err == noErr", "CantGetThumbRegion") != noErr
        || EmptyRgn(thumb))
        return false;
    return SectRegionAndRect(thumb, &inMouseRect, &scratch);
}

ControlPartCode TrackObj::PartHit(Point inMousePt) const
{
    PX_CHECK_AS(Prepped(), "prepped");
    // Works on a copy because the bounds are narrowed below for the hit test.
    ThemeTrackDrawInfo info = Info();
    if (IsScrollBar()) {
        const ThemeTrackPressState* press = const_cast<TrackObj*>(this)->PressState();
        PX_CHECK_AS(press != nullptr, "pressState != NULL");
        Rect track = info.bounds;
        ControlPartCode arrow = 0;
        // Arrows are tested first. If none is hit, the call has supplied the rectangle without
        // them, and the rest of the track is tested against that.
        if (HitTestThemeScrollBarArrows(
                &info.bounds, info.enableState, *press, Horizontal(), inMousePt, &track, &arrow))
            return arrow;
        info.bounds = track;
    }
    ControlPartCode part = 0;
    if (!HitTestThemeTrack(&info, inMousePt, &part))
        return 0;
    return part;
}

bool TrackObj::Track(Point inWhere, UInt16 inModifiers, const Scroller& inScroller, bool inCompositing,
    ControlRef inControl, const TDeviceRenderer::Context* inContext)
{
    PX_CHECK_AS(inCompositing || inContext != nullptr, "inContext != NULL");
    PX_CHECK_AS(Prepped(), "prepped");
    ThemeTrackDrawInfo& info = Info();
    const SInt32 oldValue = info.value;
    // Refused presses leave the track untouched, before a tracker is built.
    if (!PtInRect(inWhere, &info.bounds) || info.enableState != kThemeTrackActive)
        return false;
    Tracker tracker(*this, inWhere, inModifiers, inScroller, inCompositing, inControl, inContext);
    if (IsSlider()) {
        tracker.endOfTrack = kSliderEndSound;
    } else if (IsScrollBar()) {
        tracker.endOfTrack = kScrollBarEndSound;
    } else {
        PX_CHECK_MESSAGE(false, "false", "ThemeTrackKind can't be tracked");
        return false;
    }
    ThemeTrackPressState* press = PressState();
    PX_REQUIRE_AS(press != nullptr, "pressState != NULL", nullptr, false);
    *press = PressBitOf(tracker.PartHit());
    // The press bit is set before the first redraw, so the part shows as pressed before the loop
    // begins.
    PX_CHECK_AS(*press != 0, "pressState != 0");
    tracker.RedrawTrack();
    // A thumb drag gets no tracking rectangle, so it can go on while the mouse is off the track.
    // Other parts are tracked against the track's bounds.
    const bool onThumb = tracker.PartHit() == kThemeTrackPartThumb;
    tracker.ContinuousInRect(!onThumb);
    const Rect trackingRect = info.bounds;
    tracker.Track(nullptr, inCompositing, inControl, inWhere, onThumb ? nullptr : &trackingRect);
    // With kLeaveGhost the value is already in info and the region still shows the starting place;
    // reading it would undo the change. In the other modes the region has followed the thumb.
    if (inScroller.thumb != kLeaveGhost)
        info.value = tracker.ThumbValue();
    if (*press != 0) {
        *press = 0;
        tracker.RedrawTrack();
    }
    // Reports a changed value, not a handled press: dragging the thumb away and back to its start
    // gives false.
    return info.value != oldValue;
}
