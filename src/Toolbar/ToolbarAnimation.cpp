// The toolbar view's sliding of item views while the user drags: one timer moves every view that has a record of
// where it goes, and four gap operations are built on it.

#include "Controls/Source/ViewClassSupport.h"
#include "Toolbar/PxToolbarView.h"

#include <Plexa/EventLoop.h>
#include <Plexa/EventTimers.h>
#include <Plexa/Events.h>

#include <cmath>
#include <numbers>

namespace {

/// Where an item view goes, and when: kept on the view while it moves.
struct AnimationRec {
    PxPoint from;
    PxPoint to;
    // On the clock of GetCurrentEventTime, in seconds, as is the duration.
    EventTime startTime;
    EventTime duration;
};

// Seconds between ticks. Positions come from the clock and not from a count of ticks, so late
// ticks make the motion coarser but not longer.
constexpr EventTime kAnimationInterval = 0.001;
constexpr double kTravelScale = 70;
constexpr double kMillisecond = 0.001;

// A property of another size is treated as absent, so a partly filled record is never used.
std::optional<AnimationRec> AnimationOf(PxView* inView)
{
    AnimationRec record {};
    UInt32 size = 0;
    if (GetControlSystemProperty(inView->GetControlRef(), kPxToolbarViewAnimationTag, sizeof(record), &size, &record)
            != noErr
        || size != sizeof(record))
        return std::nullopt;
    return record;
}

void MoveOriginTo(PxView* inView, PxPoint inOrigin)
{
    PxRect frame = inView->GetFrame();
    frame.origin = inOrigin;
    inView->SetFrame(frame);
}

}

template<typename T>
static T limit(T inValue, T inLow, T inHigh)
{
    return inValue < inLow ? inLow : inValue > inHigh ? inHigh : inValue;
}

EventTime PxToolbarView::ComputeTravelTimeForInsertionOfItemViewer(float inDistance)
{
    // The added 1 inside the logarithm makes distance 0 give log 1 = 0, hence 70 ms and not an
    // infinite value. A width of 32 gives log 17 = 2.833, then 70 * 3.833 = 268.3, cut to 268 ms
    // or 0.268 s.
    const double ms = std::trunc(kTravelScale * std::fabs(std::log(inDistance / 2.0 + 1) + 1));
    return ms * kMillisecond;
}

void PxToolbarView::MoveSubViewWithAnimation(
    PxView* inView, PxPoint inNewOrigin, EventTime inStartTime, EventTime inDuration)
{
    // Starts from where the view is now, so a view redirected in mid-slide turns without a jump.
    // Setting the property replaces the earlier record.
    const AnimationRec record { inView->GetFrame().origin, inNewOrigin, inStartTime, inDuration };
    SetControlSystemProperty(inView->GetControlRef(), kPxToolbarViewAnimationTag, sizeof(record), &record);
    if (fAnimationTimer == nullptr)
        InstallEventLoopTimer(GetMainEventLoop(), 0, kAnimationInterval, AnimationTimer, this, fAnimationTimer.Out());
}

bool PxToolbarView::UpdateSubViewAnimation(PxView* inView, EventTime inTime)
{
    const auto record = AnimationOf(inView);
    if (!record)
        return false;
    // Clamped at both ends: a time before the start holds the view at its origin, and a late tick
    // cannot carry it past the target.
    const EventTime t = limit(inTime - record->startTime, 0.0, record->duration);
    // Cosine easing, slow at both ends. A quarter of the way through the time gives 0.146, so a
    // slide from 100 to 140 is then at 105 after rounding down. A duration of 0 gives 1, which
    // also avoids the division.
    const double ease = record->duration > 0 ? 0.5 - 0.5 * std::cos(std::numbers::pi * t / record->duration) : 1;
    MoveOriginTo(inView,
        { static_cast<float>(std::floor(record->from.x + (record->to.x - record->from.x) * ease)),
            static_cast<float>(std::floor(record->from.y + (record->to.y - record->from.y) * ease)) });
    if (t < record->duration)
        return true;
    RemoveControlSystemProperty(inView->GetControlRef(), kPxToolbarViewAnimationTag);
    return false;
}

void PxToolbarView::UpdateAnimation()
{
    const EventTime now = GetCurrentEventTime();
    bool animating = false;
    // Works on a copy, so a change to the row while frames are being set does not upset the loop.
    const std::vector<PxView*> views = fOrderedSubViews;
    // The |= calls the update for every view; a short-circuiting || would stop at the first one
    // still moving.
    for (PxView* view : views)
        animating |= UpdateSubViewAnimation(view, now);
    if (!animating)
        fAnimationTimer.Reset();
}

void PxToolbarView::AnimationTimer(EventLoopTimerRef, void* inView)
{
    auto* const self = static_cast<PxToolbarView*>(inView);
    const Ref<PxObject> alive = Retained(static_cast<PxObject*>(self));
    self->UpdateAnimation();
}

void PxToolbarView::KillAnimation()
{
    if (fAnimationTimer == nullptr)
        return;
    // Runs before the timer is dropped and finds only views in the row; one already taken out
    // keeps its record.
    for (PxView* view : fOrderedSubViews) {
        if (AnimationOf(view))
            RemoveControlSystemProperty(view->GetControlRef(), kPxToolbarViewAnimationTag);
    }
    fAnimationTimer.Reset();
}

OSStatus PxToolbarView::GetSubViewFinalLocation(PxView* inView, PxRect* outRect) const
{
    *outRect = inView->GetFrame();
    const auto record = AnimationOf(inView);
    if (!record)
        return controlPropertyNotFoundErr;
    outRect->origin = record->to;
    return noErr;
}

void PxToolbarView::InsertSubViewAtIndexWithAnimation(PxView* inView, KyIndex inIndex)
{
    const EventTime now = GetCurrentEventTime();
    inView->Hide(false);
    if (inView->GetParent() != this)
        AddSubView(inView);
    const auto at = static_cast<size_t>(limit<KyIndex>(inIndex, 0, static_cast<KyIndex>(fOrderedSubViews.size())));
    fOrderedSubViews.insert(fOrderedSubViews.begin() + static_cast<std::ptrdiff_t>(at), inView);
    if (const PxToolbarItemRef item = GetItemForSubView(inView))
        fItemViewMap[item] = inView;
    const float gap = Gap();
    float x = DwRectGetMinX(GetBounds()) + Margin();
    if (at > 0) {
        PxRect left {};
        // Uses the neighbour's target, as it may still be sliding. With a target of 20, a width of
        // 40 and a gap of 8, the new view goes to 68; if it is 32 wide, the next view heads for
        // 108.
        GetSubViewFinalLocation(fOrderedSubViews[at - 1], &left);
        x = DwRectGetMaxX(left) + gap;
    }
    MoveOriginTo(inView, { x, inView->GetFrame().origin.y });
    x += inView->GetFrame().size.width + gap;
    const EventTime duration = ComputeTravelTimeForInsertionOfItemViewer(inView->GetFrame().size.width);
    for (size_t i = at + 1; i < fOrderedSubViews.size(); ++i) {
        PxView* const view = fOrderedSubViews[i];
        MoveSubViewWithAnimation(view, { x, view->GetFrame().origin.y }, now, duration);
        x += view->GetFrame().size.width + gap;
    }
    CheckItems();
}

void PxToolbarView::RemoveSubViewAtIndexWithAnimation(KyIndex inIndex)
{
    PxView* const view = GetSubViewAtIndex(inIndex);
    if (!PX_CHECK(view != nullptr && !fOrderedSubViews.empty()))
        return;
    const float width = view->GetFrame().size.width;
    const EventTime duration = ComputeTravelTimeForInsertionOfItemViewer(width);
    const EventTime now = GetCurrentEventTime();
    // Must come before the erase, as the indexes still count the removed view. Shifting the
    // targets and not the present places lets quick successive removals add up: with width 32 and
    // gap 8, a view bound for 148 is sent to 108.
    for (size_t i = static_cast<size_t>(inIndex) + 1; i < fOrderedSubViews.size(); ++i) {
        PxRect final {};
        GetSubViewFinalLocation(fOrderedSubViews[i], &final);
        MoveSubViewWithAnimation(
            fOrderedSubViews[i], { final.origin.x - (width + Gap()), final.origin.y }, now, duration);
    }
    fOrderedSubViews.erase(fOrderedSubViews.begin() + static_cast<std::ptrdiff_t>(inIndex));
    if (const PxToolbarItemRef item = GetItemForSubView(view))
        fItemViewMap.erase(item);
    view->RemoveFromSuperView();
    CheckItems();
}

void PxToolbarView::MoveEmptySlotToIndexWithAnimation(KyIndex inNewIndex)
{
    const EventTime now = GetCurrentEventTime();
    const PxRect slot = fEmptySlot->GetFrame();
    const EventTime duration = ComputeTravelTimeForInsertionOfItemViewer(slot.size.width);
    const float gap = Gap();
    float x = 0;
    // Swapping with one neighbour at a time keeps the others in order: A, slot, B, C becomes A, B,
    // C, slot when moved to index 3.
    const auto exchange = [&](KyIndex inWith) {
        std::swap(
            fOrderedSubViews[static_cast<size_t>(fEmptySlotIndex)], fOrderedSubViews[static_cast<size_t>(inWith)]);
        fEmptySlotIndex = inWith;
    };
    if (inNewIndex > fEmptySlotIndex) {
        // Each passed view closes up to the left. With the slot at 20, a gap of 8 and passed
        // widths of 30 and 50, the views head for 20 and 58 and the slot jumps to 116.
        x = DwRectGetMinX(slot);
        for (KyIndex j = fEmptySlotIndex + 1; j <= inNewIndex; ++j) {
            // Fetched before the exchange, which puts the slot at this index.
            PxView* const passed = fOrderedSubViews[static_cast<size_t>(j)];
            exchange(j);
            MoveSubViewWithAnimation(passed, { x, passed->GetFrame().origin.y }, now, duration);
            x += passed->GetFrame().size.width + gap;
        }
        if (x != DwRectGetMinX(slot))
            fEmptySlot->MoveBy(x - DwRectGetMinX(slot), 0);
        return;
    }
    PX_CHECK(inNewIndex < fEmptySlotIndex);
    // Works back from the slot's right edge. With a slot 40 wide at 116, passed widths of 50 and
    // 30 give targets 106 and 68, and the slot lands at 20.
    x = DwRectGetMaxX(slot);
    for (KyIndex j = fEmptySlotIndex - 1; j >= inNewIndex; --j) {
        PxView* const passed = fOrderedSubViews[static_cast<size_t>(j)];
        exchange(j);
        x -= passed->GetFrame().size.width;
        MoveSubViewWithAnimation(passed, { x, passed->GetFrame().origin.y }, now, duration);
        x -= gap;
    }
    x -= slot.size.width;
    if (x != DwRectGetMinX(slot))
        fEmptySlot->MoveBy(x - DwRectGetMinX(slot), 0);
}

void PxToolbarView::RestoreEmptySlotWithAnimation()
{
    const EventTime now = GetCurrentEventTime();
    fEmptySlot->SetFrame(fOrigViewFrame);
    fEmptySlot->Show(true);
    const EventTime duration = ComputeTravelTimeForInsertionOfItemViewer(fOrigViewFrame.size.width);
    const float shift = fOrigViewFrame.size.width + Gap();
    const auto slide = [&](KyIndex inFirst, KyIndex inLast, float inBy) {
        for (KyIndex i = inFirst; i <= inLast; ++i) {
            PxView* const view = fOrderedSubViews[static_cast<size_t>(i)];
            PxRect final {};
            GetSubViewFinalLocation(view, &final);
            MoveSubViewWithAnimation(view, { final.origin.x + inBy, final.origin.y }, now, duration);
        }
    };
    // Only views between the two positions move. From slot 3 back to 1, those at 1 and 2 go right;
    // from 1 back to 3, those at 2 and 3 go left.
    if (fOrigEmptySlotIndex < fEmptySlotIndex)
        slide(fOrigEmptySlotIndex, fEmptySlotIndex - 1, shift);
    else if (fOrigEmptySlotIndex > fEmptySlotIndex)
        slide(fEmptySlotIndex + 1, fOrigEmptySlotIndex, -shift);
    // Follows the slides, which use the old indexes. The original index needs no correction after
    // the erase: A, B, C, slot with original index 1 becomes A, slot, B, C.
    if (fOrigEmptySlotIndex != fEmptySlotIndex) {
        fOrderedSubViews.erase(fOrderedSubViews.begin() + static_cast<std::ptrdiff_t>(fEmptySlotIndex));
        fOrderedSubViews.insert(
            fOrderedSubViews.begin() + static_cast<std::ptrdiff_t>(fOrigEmptySlotIndex), fEmptySlot);
    }
    CheckItems();
}
