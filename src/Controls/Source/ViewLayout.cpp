// Keeping a view in place: it watches its relatives, and follows when their frames change.
#include "Controls/Source/PxViewInternal.h"
#include "Events/EventParameters.h"

#include <Plexa/Windows.h>

#include <algorithm>
#include <cmath>
#include <new>

/// A view's layout record, with one handler on each view that the record makes it follow.
class ViewLayout {
public:
    /// A layout of the view, or null when memory is short.
    static ViewLayout* Create(PxView& inView) noexcept
    try {
        return new ViewLayout(inView);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    ViewLayout(const ViewLayout&) = delete;
    // The handlers hold a bare pointer to this layout, so none may stay installed after it; an
    // empty list keeps none.
    ~ViewLayout() { RemoveWatchersExcept({}); }

    const PxLayoutInfo& GetInfo() const { return fInfo; }
    void SetInfo(const PxLayoutInfo& inInfo);
    bool IsPertinent() const { return !BindingsInForce().empty(); }
    void ReinstallWatchers();
    OSStatus Apply();

private:
    /// A handler once installed must be kept, or it would outlive the layout: the room for one on each relative that
    /// the slots can name is taken at the start.
    explicit ViewLayout(PxView& inView)
        : fView(inView)
    {
        fWatchers.reserve(kMaxLayoutWatchers);
    }

    // Four sides, two scales and two positions can each name a different view, which makes eight.
    static constexpr size_t kMaxLayoutWatchers = 8;

    struct Watcher {
        ViewWatch relative;
        EventHandlerRef handler;
    };

    /// What has happened to a relative.
    struct Change {
        const PxView* relative;
        const PxView* trigger; ///< The view whose own frame changed: the relative, or an ancestor of it.
        PxRect previous;
        PxRect current;
    };

    /// One direction of the record and of a rectangle.
    struct Axis {
        PxSideBinding PxBinding::*min;
        PxSideBinding PxBinding::*max;
        PxAxisScale PxScaling::*scale;
        PxAxisPosition PxPositioning::*position;
        float PxPoint::*origin;
        float PxSize::*size;
    };
    static constexpr Axis kAxes[] = {
        { &PxBinding::left, &PxBinding::right, &PxScaling::x, &PxPositioning::x, &PxPoint::x, &PxSize::width },
        { &PxBinding::top, &PxBinding::bottom, &PxScaling::y, &PxPositioning::y, &PxPoint::y, &PxSize::height },
    };

    static OSStatus LayoutEventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inLayout);
    OSStatus LayoutHandleEvent(EventRef inEvent);
    void LayoutRelativeBoundsChanged(const Change& inChange);
    void FollowMove(const Axis& inAxis, const Change& inChange, PxRect& ioFrame) const;
    void FollowResize(const Axis& inAxis, const Change& inChange, PxRect& ioFrame) const;
    void ScaleAndPosition(const Axis& inAxis, const Change& inChange, PxRect& ioFrame) const;

    PxView* Resolve(PxViewRef inToView) const
    {
        return inToView != nullptr ? PxView::FindPxView(inToView) : fView.GetParent();
    }
    /// Whether a side is bound to a view that does not move with this one.
    bool IsHeldElsewhere(const PxSideBinding& inSide, const Change& inChange) const;
    std::vector<PxViewRef> BindingsInForce() const;
    void RemoveWatchersExcept(const std::vector<PxView*>& inWanted);

    PxView& fView;
    PxLayoutInfo fInfo {};
    std::vector<Watcher> fWatchers;
    std::vector<const PxView*> fFollowing; ///< The relatives whose changes are being followed just now.
};

static float RoundedWithHalfAdded(float inValue)
{
    // Halves round away from zero, so 9.4 gives 10, 10 gives 11 and -3 stays -3.
    return std::round(inValue + 0.5f);
}

void ViewLayout::SetInfo(const PxLayoutInfo& inInfo)
{
    fInfo = inInfo;
    ReinstallWatchers();
}

// Gives the view named by each slot in use. A null entry stands for the parent, and a view named
// twice is listed twice.
std::vector<PxViewRef> ViewLayout::BindingsInForce() const
{
    std::vector<PxViewRef> views;
    for (const PxSideBinding& side :
        { fInfo.binding.top, fInfo.binding.left, fInfo.binding.bottom, fInfo.binding.right }) {
        if (side.kind != kPxLayoutBindNone)
            views.push_back(side.toView);
    }
    for (const Axis& axis : kAxes) {
        if (const PxAxisPosition& position = fInfo.position.*axis.position; position.kind != kPxLayoutPositionNone)
            views.push_back(position.toView);
        if (const PxAxisScale& scale = fInfo.scale.*axis.scale; scale.ratio != 0)
            views.push_back(scale.toView);
    }
    return views;
}

void ViewLayout::RemoveWatchersExcept(const std::vector<PxView*>& inWanted)
{
    // A relative that was destroyed has taken the handler with it.
    std::erase_if(fWatchers, [&](const Watcher& inWatcher) {
        if (!inWatcher.relative)
            return true;
        if (std::ranges::count(inWanted, inWatcher.relative.Get()) != 0)
            return false;
        RemoveEventHandler(inWatcher.handler);
        return true;
    });
}

// Brings the handlers in line with the record: watchers still wanted stay, others go, and new ones
// are added.
void ViewLayout::ReinstallWatchers()
{
    static constexpr EventTypeSpec kEvents[] = { { kEventClassControl, kEventControlBoundsChanged },
        { kEventClassControl, kEventControlAncestorPositionChangedPrivate } };

    std::vector<PxView*> wanted;
    for (const PxViewRef toView : BindingsInForce())
        wanted.push_back(Resolve(toView));
    // Dropping comes before adding, so the list never outgrows its reserved room and adding needs
    // no memory.
    RemoveWatchersExcept(wanted);

    for (PxView* const relative : wanted) {
        const auto watchesIt = [&](const Watcher& inWatcher) { return inWatcher.relative.Get() == relative; };
        // Two slots may name one view: the second finds the watcher just added and is passed over,
        // so each change is followed once.
        if (relative == nullptr || std::ranges::any_of(fWatchers, watchesIt))
            continue;
        EventHandlerRef handler = nullptr;
        if (InstallEventHandler(
                relative->GetEventTarget(), LayoutEventHandler, std::size(kEvents), kEvents, this, &handler)
            == noErr)
            fWatchers.push_back({ ViewWatch(relative), handler });
    }
}

OSStatus ViewLayout::LayoutEventHandler(EventHandlerCallRef, EventRef inEvent, void* inLayout)
{
    return static_cast<ViewLayout*>(inLayout)->LayoutHandleEvent(inEvent);
}

OSStatus ViewLayout::LayoutHandleEvent(EventRef inEvent)
{
    if (!fView.IsLayoutActive())
        return noErr;
    ControlRef subject = nullptr;
    Change change {};
    PX_TRY(ReadParam(inEvent, kEventParamDirectObject, subject), "CantGetParameter");
    PX_TRY(ReadParam(inEvent, kEventParamOriginalBounds, change.previous), "CantGetParameter");
    PX_TRY(ReadParam(inEvent, kEventParamCurrentBounds, change.current), "CantGetParameter");
    PX_REQUIRE_VIEW(relative, subject, "CantGetParameter", kInvalidViewErr);
    if (relative == &fView)
        return noErr;
    change.relative = change.trigger = relative;

    if (GetEventKind(inEvent) == kEventControlAncestorPositionChangedPrivate) {
        PX_REQUIRE_VIEW(ancestor, GetParamOrZero<ControlRef>(inEvent, kEventParamControlAncestor), "CantGetParameter",
            eventParameterNotFoundErr);
        // The bounds in this event are the ancestor's. Its shift is taken off the relative's
        // present frame: an ancestor going from 10 to 25 and a relative at 40 give a previous
        // origin of 25, so the move reads as 15 and the growth as 0.
        PxRect previous = relative->GetFrame();
        previous.origin.x -= change.current.origin.x - change.previous.origin.x;
        previous.origin.y -= change.current.origin.y - change.previous.origin.y;
        change = { relative, ancestor, previous, relative->GetFrame() };
    }
    LayoutRelativeBoundsChanged(change);
    return noErr;
}

// Works out both axes in one copy of the frame and sets it once. In each axis, moving and resizing
// come before scaling and positioning, which have the last word and need the final size.
void ViewLayout::LayoutRelativeBoundsChanged(const Change& inChange)
{
    // Two views that are bound to each other would hand a move back and forth for ever.
    if (std::ranges::count(fFollowing, inChange.relative) != 0)
        return;

    // When an ancestor of both views moves, their sides stay as far apart as they were.
    const bool carriedAlong = inChange.trigger != inChange.relative && inChange.trigger != &fView
        && inChange.trigger->ContainsSubview(&fView);
    PxRect frame = fView.GetFrame();
    for (const Axis& axis : kAxes) {
        if (!carriedAlong) {
            FollowMove(axis, inChange, frame);
            FollowResize(axis, inChange, frame);
        }
        ScaleAndPosition(axis, inChange, frame);
    }

    // Setting the frame may destroy the view, and this layout with it; the list is then gone and
    // must not be touched.
    const ViewWatch view(&fView);
    // Listed only while the frame is set: a change that comes back from the same relative in that
    // time is dropped. Nested calls remove their own entry, so the last one is this call's.
    fFollowing.push_back(inChange.relative);
    fView.SetFrame(frame);
    if (view)
        fFollowing.pop_back();
}

bool ViewLayout::IsHeldElsewhere(const PxSideBinding& inSide, const Change& inChange) const
{
    const PxView* const holder = Resolve(inSide.toView);
    return inSide.kind != kPxLayoutBindNone && holder != inChange.relative && !fView.ContainsSubview(holder);
}

void ViewLayout::FollowMove(const Axis& inAxis, const Change& inChange, PxRect& ioFrame) const
{
    const float move = inChange.current.origin.*inAxis.origin - inChange.previous.origin.*inAxis.origin;
    const PxSideBinding& min = fInfo.binding.*inAxis.min;
    const PxSideBinding& max = fInfo.binding.*inAxis.max;
    const bool minNamesIt = Resolve(min.toView) == inChange.relative;
    float& origin = ioFrame.origin.*inAxis.origin;
    float& size = ioFrame.size.*inAxis.size;

    // With both sides on one relative this branch takes the change, so the view shifts and keeps
    // its size.
    if (min.kind != kPxLayoutBindNone && minNamesIt) {
        // A relative that contains the view has carried it along already, so its origin within the
        // parent stays.
        if (!inChange.relative->ContainsSubview(&fView))
            origin += move;
        // The far side must stay where it is: a move of 5 takes a view at 20, 100 long, to 25 and
        // 95, with its end still at 120.
        if (IsHeldElsewhere(max, inChange) && !inChange.trigger->ContainsSubview(Resolve(max.toView)))
            size -= move;
    } else if (max.kind != kPxLayoutBindNone && Resolve(max.toView) == inChange.relative) {
        // When only the far side is bound, the whole view shifts; with a near side held by another
        // view the size takes the move, so 100 becomes 105 for a move of 5.
        if (min.kind == kPxLayoutBindNone && !inChange.trigger->ContainsSubview(&fView))
            origin += move;
        else if (!minNamesIt && inChange.trigger != &fView)
            size += move;
    }
}

// Only the far edge of the relative moves when it grows, so a side bound to its near edge needs
// nothing of its own here.
void ViewLayout::FollowResize(const Axis& inAxis, const Change& inChange, PxRect& ioFrame) const
{
    const float growth = inChange.current.size.*inAxis.size - inChange.previous.size.*inAxis.size;
    const PxSideBinding& min = fInfo.binding.*inAxis.min;
    const PxSideBinding& max = fInfo.binding.*inAxis.max;
    const auto follows = [&](const PxSideBinding& inSide, PxBindingKind inEdge) {
        return inSide.kind == inEdge && Resolve(inSide.toView) == inChange.relative;
    };
    float& origin = ioFrame.origin.*inAxis.origin;
    float& size = ioFrame.size.*inAxis.size;

    if (follows(min, kPxLayoutBindMax)) {
        origin += growth;
        // A relative that grows by 10 pushes a view at 100, 50 long, to 110; when its far side is
        // held, it shrinks to 40 and still ends at 150.
        if (follows(max, kPxLayoutBindMin) || IsHeldElsewhere(max, inChange))
            size -= growth;
    } else if (follows(max, kPxLayoutBindMax)) {
        (min.kind == kPxLayoutBindNone ? origin : size) += growth;
    }
}

void ViewLayout::ScaleAndPosition(const Axis& inAxis, const Change& inChange, PxRect& ioFrame) const
{
    const float extent = inChange.current.size.*inAxis.size;
    float& origin = ioFrame.origin.*inAxis.origin;
    float& size = ioFrame.size.*inAxis.size;
    // A ratio of zero means no scaling. The size is set before the position, which depends on it.
    if (const PxAxisScale& scale = fInfo.scale.*inAxis.scale;
        scale.ratio != 0 && Resolve(scale.toView) == inChange.relative)
        size = RoundedWithHalfAdded(scale.ratio * extent);

    const PxAxisPosition& position = fInfo.position.*inAxis.position;
    if (position.kind == kPxLayoutPositionNone || Resolve(position.toView) != inChange.relative)
        return;
    // A frame is measured in its parent, so against the parent itself the start is 0 and not the
    // parent's own origin.
    const float start = position.toView != nullptr ? inChange.current.origin.*inAxis.origin : 0;
    switch (position.kind) {
    // With an extent of 200 and a size of 50, half the gap is 75, which becomes 76 by the half
    // added; the far end would give 150.
    case kPxLayoutPositionCenter: origin = start + RoundedWithHalfAdded((extent - size) / 2); break;
    case kPxLayoutPositionMin: origin = start; break;
    case kPxLayoutPositionMax: origin = start + extent - size; break;
    }
    origin += position.offset;
}

// Puts positions and scales in force at once. Each relative is passed with the same frame before
// and after, so move and growth are 0 and side bindings change nothing.
OSStatus ViewLayout::Apply()
{
    // Copied out first, because setting the frame may replace the record or destroy the layout
    // while the steps run.
    const struct {
        bool inForce;
        PxViewRef toView;
    } steps[] = {
        { fInfo.position.x.kind != kPxLayoutPositionNone, fInfo.position.x.toView },
        { fInfo.position.y.kind != kPxLayoutPositionNone, fInfo.position.y.toView },
        { fInfo.scale.x.ratio != 0, fInfo.scale.x.toView },
        { fInfo.scale.y.ratio != 0, fInfo.scale.y.toView },
    };
    const ViewWatch view(&fView);
    for (const auto& step : steps) {
        if (!view || !step.inForce)
            continue;
        const PxView* const relative = Resolve(step.toView);
        PX_REQUIRE(
            relative != nullptr, "CantGetParent", step.toView != nullptr ? OSStatus { kInvalidViewErr } : paramErr);
        LayoutRelativeBoundsChanged({ relative, relative, relative->GetFrame(), relative->GetFrame() });
    }
    return noErr;
}

void PxView::LayoutDeleter::operator()(ViewLayout* inLayout) const
{
    // Deleted here, where the class is fully defined, so its destructor runs and removes the
    // handlers.
    delete inLayout;
}

OSStatus PxView::GetLayoutInfo(PxLayoutInfo* outInfo) const
{
    PX_REQUIRE(outInfo != nullptr, "BadParam", paramErr);
    PX_REQUIRE(outInfo->version == kPxLayoutInfoVersionZero, "BadVersion", paramErr);
    *outInfo = fLayoutData ? fLayoutData->GetInfo() : PxLayoutInfo {};
    return noErr;
}

OSStatus PxView::SetLayoutInfo(const PxLayoutInfo* inInfo)
{
    PX_REQUIRE(inInfo != nullptr, "BadParam", paramErr);
    if (!fLayoutData)
        fLayoutData.reset(ViewLayout::Create(*this));
    PX_REQUIRE(fLayoutData != nullptr, "CantAllocateLayoutData", memFullErr);
    fLayoutData->SetInfo(*inInfo);

    const WindowRef window = GetWindowRef();
    if (window == nullptr)
        return noErr;
    NewEvent event(kEventClassControl, kEventControlLayoutInfoChanged);
    PX_TRY(event.Status(), "CantCreateEvent");
    PX_TRY(event.With(kEventParamDirectObject, GetControlRef()).Status(), "CantSetParameter");
    const OSStatus status = event.Send(GetWindowEventTarget(window));
    // No handler for the event is not a failure.
    return status == eventNotHandledErr ? noErr : status;
}

bool PxView::IsLayoutPertinent() const
{
    return fLayoutData && fLayoutData->IsPertinent();
}

OSStatus PxView::ApplyLayout()
{
    return fLayoutData ? fLayoutData->Apply() : noErr;
}

void PxView::AdjustLayoutHandlersForNewParent()
{
    // A slot with no named view means the parent, so its handler must move from the old parent to
    // the new one.
    if (fLayoutData)
        fLayoutData->ReinstallWatchers();
}
