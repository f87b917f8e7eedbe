// Tracking areas, and keeping the window server told of the part of each that shows.
#include "Controls/Source/Input/TrackingAreas.h"

#include "Controls/Source/PxViewInternal.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Runtime/RefTable.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSEvents.h>
#include <Plexa/Private/PxShapePrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <memory>

namespace {

/// The areas that exist and have been published, each by its address. Their views own them: every button has one, so
/// that a set that allocates for each would cost more than the area, and a table that held every button's would be
/// far from the caches when the button goes.
RefDictionary& LiveAreas()
{
    static Immortal<RefDictionary> sAreas;
    return *sAreas;
}

// Takes an area's entered and exited events out of the main queue if they still wait there, so
// that no handler hears of a crossing for an area that is gone or about to change. An event that
// isn't queued is left as it is.
void WithdrawCrossings(const PxTrackingArea& inArea)
{
    for (const EventRef event : { inArea.enteredEvent.Get(), inArea.exitedEvent.Get() }) {
        if (event != nullptr && IsEventInQueue(GetMainEventQueue(), event))
            RemoveEventFromQueue(GetMainEventQueue(), event);
    }
}

/// The server drops the areas of a window that is going by itself.
void RemoveTrackingAreaFromWindow(PxViewTrackingAreaRef ioArea, WindowRef inWindow, bool inWindowTearingDown)
{
    // A filled lastRgn means the server knows the area. The exchange stands first so that it is
    // emptied for a window that is tearing down too; the next update then adds the area anew
    // instead of reshaping one the server has dropped.
    if (std::exchange(ioArea->lastRgn, std::nullopt) && !inWindowTearingDown)
        PX_VERIFY_AS(DwSRemoveTrackingArea(GetDwSConnectionID(), GetNativeWindowFromWindowRef(inWindow), ioArea),
            "DwSRemoveTrackingArea");
}

/// Frees the record, which is either the view's first area or one of its own.
void FreeArea(PxViewTrackingAreaRef inArea, std::optional<PxTrackingArea>& ioFirstArea)
{
    // The first area lives inside the view's optional and must be reset there. Deleting it, as the
    // line at the end does for allocated records, would free memory that was never allocated by
    // itself.
    if (ioFirstArea && inArea == &*ioFirstArea) {
        ioFirstArea.reset();
        return;
    }
    const std::unique_ptr<PxTrackingArea> owned(inArea);
}

// The order matters: the server lets go of the address first, then waiting events are withdrawn,
// then the table entry goes, and the memory last, since the steps before it still read the record
// or use its address.
void DestroyArea(PxViewTrackingAreaRef inArea, WindowRef inWindow, bool inWindowTearingDown, bool inPublished,
    std::optional<PxTrackingArea>& ioFirstArea)
{
    RemoveTrackingAreaFromWindow(inArea, inWindow, inWindowTearingDown);
    WithdrawCrossings(*inArea);
    if (inPublished)
        LiveAreas().Remove(inArea);
    FreeArea(inArea, ioFirstArea);
}

}

bool PxView::IsTrackingAreaValid(PxViewTrackingAreaRef inArea)
{
    // The address is only looked up and never followed, so a pointer to an area already freed can
    // be asked about. A first area that is not yet published also counts as invalid.
    return inArea != nullptr && LiveAreas().Find(inArea) != nullptr;
}

OSStatus PxView::AddTrackingArea(PxShapeRef inShape, PxViewTrackingAreaID inID, PxViewTrackingAreaRef* outArea)
{
    // The events first and room next, so that nothing is left half added when memory runs out: an area that its
    // view cannot hear would never tell of a crossing.
    PX_PROPAGATE(ActivateInterface(kMouseTracking));
    // Room is made before the record is, so that the Append below need not grow the list: by then
    // the record has been released, and a failure there would leave it without an owner. A full
    // list of 8 gets room for 16.
    if (fTrackingAreas.Size() == fTrackingAreas.Capacity())
        fTrackingAreas.Reserve(fTrackingAreas.Capacity() * 2);
    std::unique_ptr<PxTrackingArea> record;
    // Removing the first area doesn't clear this flag, so the place inside the view is used once
    // and later areas are allocated. Were it used again, fFirstTrackingAreaPublished could still
    // be true from its earlier tenant, and the new area would never enter the table.
    if (fMadeFirstTrackingArea) {
        record = MakeUniqueOrNull<PxTrackingArea>(inID, GetControlRef());
        PX_REQUIRE(record != nullptr, "CantAllocTrackingData", memFullErr);
    } else {
        fFirstTrackingArea.emplace(inID, GetControlRef());
    }
    const PxViewTrackingAreaRef area = record != nullptr ? record.get() : &*fFirstTrackingArea;
    if (record != nullptr)
        LiveAreas().Add(area, area);
    fMadeFirstTrackingArea = true;
    fTrackingAreas.Append(record != nullptr ? record.release() : area);
    CountTrackingAreas(1);
    // The address is handed out before the shape is set, so that PxViewNewTrackingArea can remove
    // the area again if the next call throws.
    StoreIfWanted(outArea, area);
    return ChangeTrackingArea(area, inShape);
}

OSStatus PxView::AddTrackingArea(const PxRect& inRect, PxViewTrackingAreaID inID, PxViewTrackingAreaRef* outArea)
{
    return AddTrackingArea(Shape(inRect).Get(), inID, outArea);
}

OSStatus PxView::ChangeTrackingArea(PxViewTrackingAreaRef inArea, PxShapeRef inShape)
{
    PX_CHECK(!fTrackingAreas.IsEmpty());
    // No shape means the whole visible region, which UpdateTrackingArea looks up afresh at each
    // update.
    inArea->shape = inShape != nullptr ? std::optional(Shape(inShape)) : std::nullopt;
    fTrackingAreasInvalid = true;
    if (GetWindowRef() == nullptr)
        return noErr;

    // Syncing the visible region may end the view's life, hence the watch. It comes before the
    // update because areas are cut to that region.
    const ViewWatch self(this);
    SyncVisRgnIfNeeded();
    if (self)
        UpdateTrackingAreas();
    return noErr;
}

OSStatus PxView::ChangeTrackingArea(PxViewTrackingAreaRef inArea, const PxRect& inRect)
{
    return ChangeTrackingArea(inArea, Shape(inRect).Get());
}

OSStatus PxView::SetTrackingAreaEnabled(PxViewTrackingAreaRef inArea, bool inEnabled)
{
    PX_CHECK(!fTrackingAreas.IsEmpty());
    PX_VERIFY_AS(DwSSetTrackingAreaEnabled(
                     GetDwSConnectionID(), GetNativeWindowFromWindowRef(GetWindowRef()), inArea, inEnabled),
        "DwSSetTrackingAreaEnabled");
    return noErr;
}

OSStatus PxView::RemoveTrackingArea(PxViewTrackingAreaRef inArea)
{
    // The area is compared by address only until it is found in the list. One that belongs to
    // another view, or to none, is left alone, and the answer is still noErr.
    const auto listed = std::ranges::find(fTrackingAreas, inArea);
    if (listed != fTrackingAreas.end()) {
        fTrackingAreas.Remove(listed);
        CountTrackingAreas(-1);
        DestroyArea(inArea, GetWindowRef(), false, IsTrackingAreaPublished(inArea), fFirstTrackingArea);
    }
    return noErr;
}

bool PxView::IsTrackingAreaPublished(PxViewTrackingAreaRef inArea) const
{
    // Allocated areas enter the table as they are made, so only the first area can be unpublished.
    // With a first area F and an allocated area H, F gives false until PublishTrackingArea has
    // run, while H gives true from the start.
    return fFirstTrackingAreaPublished || !fFirstTrackingArea || inArea != &*fFirstTrackingArea;
}

// Puts off the table entry of the first area until its address leaves the view, either to the
// server or to a caller of PxViewNewTrackingArea. Calling it again does nothing.
void PxView::PublishTrackingArea(PxViewTrackingAreaRef inArea)
{
    if (IsTrackingAreaPublished(inArea))
        return;
    LiveAreas().Add(inArea, inArea);
    fFirstTrackingAreaPublished = true;
}

void PxView::PrefetchTrackingAreaRemoval() const
{
    for (const PxViewTrackingAreaRef area : fTrackingAreas) {
        if (IsTrackingAreaPublished(area))
            LiveAreas().Prefetch(area);
    }
}

void PxView::RemoveTrackingAreas(WindowRef inWindow, bool inWindowTearingDown)
{
    if (fTrackingAreas.IsEmpty())
        return;
    // The size is made signed before it is negated, as an unsigned 3 would wrap instead of giving
    // -3.
    CountTrackingAreas(-static_cast<SInt32>(fTrackingAreas.Size()));
    // In the order they were added; an area leaves the list before it goes.
    while (!fTrackingAreas.IsEmpty()) {
        const PxViewTrackingAreaRef area = *fTrackingAreas.begin();
        fTrackingAreas.Remove(fTrackingAreas.begin());
        DestroyArea(area, inWindow, inWindowTearingDown, IsTrackingAreaPublished(area), fFirstTrackingArea);
    }
    fTrackingAreasInvalid = false;
}

void PxView::UpdateTrackingArea(PxViewTrackingAreaRef inArea)
{
    // Only the part that shows is tracked: an area 100 wide in a view whose visible region ends at
    // 60 is registered as 60 wide.
    const Shape wanted = ShapeToViewShape(inArea->shape ? *inArea->shape & GetVisRegion() : GetVisRegion(), nullptr);
    // An empty lastRgn equals no shape, so an area the server doesn't know always goes on to be
    // added, even when nothing of it shows.
    if (inArea->lastRgn == wanted)
        return;

    const DwSConnectionID connection = GetDwSConnectionID();
    const DwSWindowID window = GetNativeWindowFromWindowRef(GetWindowRef());
    const DwSRegionObj region = _PxShapeGetNative(wanted);
    PublishTrackingArea(inArea);
    if (inArea->lastRgn)
        PX_VERIFY_AS(DwSSetTrackingAreaShape(connection, window, inArea, region, false), "DwSSetTrackingAreaShape");
    else if (PX_VERIFY_AS(DwSAddTrackingArea(connection, window, region, inArea, false, kViewTrackingAreaOwner),
                 "DwSAddTrackingArea")
        != noErr)
        return;
    // Reached only once the server has been given the area. After a failed add lastRgn stays
    // empty, so a later update tries to add it again.
    inArea->lastRgn = wanted;
}

void PxView::UpdateTrackingAreas()
{
    if (fTrackingAreasInSubtree == 0 || GetWindowRef() == nullptr)
        return;
    // A suspension is noted on the top of its subtree only, so that a live resize walks no tree for it, and so that a
    // view linked in later is suspended with its new ancestors and no count below can wrap past zero.
    for (const PxView* view = this; view != nullptr; view = view->fParentPane) {
        // Returning here leaves fTrackingAreasInvalid set, so the work is put off and not lost.
        if (view->fTrackingAreaUpdateLevel != 0)
            return;
    }

    if (std::exchange(fTrackingAreasInvalid, false)) {
        for (const PxViewTrackingAreaRef area : fTrackingAreas)
            UpdateTrackingArea(area);
    }
    // Subviews are visited even when this view had nothing to update, since each keeps its own
    // invalid flag.
    for (PxView* subview = fFirstSubPane; subview != nullptr; subview = subview->fNextPane)
        subview->UpdateTrackingAreas();
}

// Marks the areas and leaves the new shapes to a later UpdateTrackingAreas. Given an old window,
// it also takes them off that window, which empties lastRgn and makes the update add them to the
// current one.
void PxView::InvalidateTrackingAreas(bool inRecurse, WindowRef inOldWindow)
{
    if (fTrackingAreasInSubtree == 0)
        return;
    fTrackingAreasInvalid = true;
    for (const PxViewTrackingAreaRef area : fTrackingAreas) {
        WithdrawCrossings(*area);
        if (inOldWindow != nullptr)
            RemoveTrackingAreaFromWindow(area, inOldWindow, _IsWindowTearingDown(inOldWindow));
    }
    for (PxView* subview = fFirstSubPane; inRecurse && subview != nullptr; subview = subview->fNextPane)
        subview->InvalidateTrackingAreas(true, inOldWindow);
}

void PxView::DisableTrackingAreaUpdates()
{
    ++fTrackingAreaUpdateLevel;
}

void PxView::EnableTrackingAreaUpdates()
{
    // Suspensions nest: after two calls to disable, the first enable only brings the level from 2
    // to 1 and the second updates. An unmatched enable stops at the check, before the level could
    // go below zero.
    if (PX_CHECK(fTrackingAreaUpdateLevel > 0) && --fTrackingAreaUpdateLevel == 0)
        UpdateTrackingAreas();
}

// Makes the calling function return paramErr for an unknown address. It has to come before the
// first use of inArea, such as reading its owner.
#define REQUIRE_LIVE_AREA(area)                                                                                        \
    PX_REQUIRE_AS(                                                                                                     \
        PxView::IsTrackingAreaValid(area), "PxView::IsTrackingAreaValid( inArea )", "InvalidTrackingArea", paramErr)

OSStatus PxViewNewTrackingArea(
    PxViewRef inView, PxShapeRef inShape, PxViewTrackingAreaID inID, PxViewTrackingAreaRef* outArea)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    // An area that memory runs short for goes again: the caller never has its address.
    PxViewTrackingAreaRef area = nullptr;
    ScopeExit unmade([&] {
        if (area != nullptr)
            view->RemoveTrackingArea(area);
    });
    const OSStatus status = view->AddTrackingArea(inShape, inID, &area);
    // Callers get the address next, and the other calls refuse one that isn't in the table. If no
    // area was made, the null address counts as published and nothing is added.
    view->PublishTrackingArea(area);
    unmade.Dismiss();
    StoreIfWanted(outArea, area);
    return status;
}
PX_CATCH(memFullErr)

OSStatus PxViewChangeTrackingArea(PxViewTrackingAreaRef inArea, PxShapeRef inShape)
try {
    REQUIRE_LIVE_AREA(inArea);
    PX_REQUIRE_VIEW(view, inArea->owner, "InvalidControl", kInvalidViewErr);
    return view->ChangeTrackingArea(inArea, inShape);
}
PX_CATCH(memFullErr)

OSStatus PxViewGetTrackingAreaID(PxViewTrackingAreaRef inArea, PxViewTrackingAreaID* outID)
try {
    REQUIRE_LIVE_AREA(inArea);
    PX_REQUIRE(outID != nullptr, "InvalidOutputParam", paramErr);
    *outID = inArea->id;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewDisposeTrackingArea(PxViewTrackingAreaRef inArea)
try {
    REQUIRE_LIVE_AREA(inArea);
    PX_REQUIRE_VIEW(view, inArea->owner, "InvalidControl", kInvalidViewErr);
    return view->RemoveTrackingArea(inArea);
}
PX_CATCH(memFullErr)

OSStatus _PxViewNewTrackingArea(
    PxViewRef inView, PxShapeRef inShape, PxViewTrackingAreaID inID, PxViewTrackingAreaRef* outArea)
try {
    return PxViewNewTrackingArea(inView, inShape, inID, outArea);
}
PX_CATCH(memFullErr)

OSStatus _PxViewChangeTrackingArea(PxViewTrackingAreaRef inArea, PxShapeRef inShape)
try {
    return PxViewChangeTrackingArea(inArea, inShape);
}
PX_CATCH(memFullErr)

OSStatus _PxViewGetTrackingAreaID(PxViewTrackingAreaRef inArea, PxViewTrackingAreaID* outID)
try {
    return PxViewGetTrackingAreaID(inArea, outID);
}
PX_CATCH(memFullErr)

OSStatus _PxViewDisposeTrackingArea(PxViewTrackingAreaRef inArea)
try {
    return PxViewDisposeTrackingArea(inArea);
}
PX_CATCH(memFullErr)

Boolean _PxViewIsTrackingAreaValid(PxViewTrackingAreaRef inArea)
try {
    return PxView::IsTrackingAreaValid(inArea);
}
PX_CATCH(false)

OSStatus _PxViewSetTrackingAreaUpdatesEnabled(PxViewRef inView, Boolean inEnabled)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    inEnabled ? view->EnableTrackingAreaUpdates() : view->DisableTrackingAreaUpdates();
    return noErr;
}
PX_CATCH(memFullErr)
