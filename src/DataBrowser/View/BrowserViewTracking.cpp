// A click in a browser view: the edit field, a scroll bar, the column resizer or the content; for the content the
// view style tracks the item, and then a drag, a double click, panning, a marquee or an automatic edit follows.
// Also the view's part in drags over it.
#include "DataBrowser/View/BrowserView.h"

#include "DataBrowser/Core/Geometry32.h"
#include "DataBrowser/Core/RenderContext.h"
#include "Support/Report.h"

#include <Platform/Clock.h>
#include <Plexa/Controls.h>
#include <Plexa/Drag.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/ThemeCursors.h>
#include <Plexa/Views.h>
#include <Plexa/WindowOrder.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr UInt16 kCommandModifier = 0x0100;
constexpr UInt16 kOptionModifier = 0x0800;
constexpr UInt16 kContentDropModifiers = 0x1B00;
constexpr BrowserSelectionFlags kDragSelectFlag = 0x01;
constexpr BrowserSelectionFlags kNoMarqueeFlags = kBrowserSelectOnlyOne | 0x10;
constexpr EventKind kMouseDownWhat = mouseDown;
constexpr const char* kFirstItemLookupReport =
    PX_REPORT_PREFIX "GetDragItemReferenceNumber(theDrag, 1, &itemRef) == 0 ";
constexpr const char* kDragItemLookupReport =
    PX_REPORT_PREFIX "::GetDragItemReferenceNumber(theDrag, 1, &itemRef) == 0 ";

bool IsScrollBarPart(ControlPartCode inPart)
{
    return (inPart >= kViewPartUpButton && inPart <= kViewPartPageDown) || inPart == kViewPartSecondUpButton
        || inPart == kViewPartSecondDownButton || inPart == kViewPartIndicator;
}

}

std::optional<DragItemRef> FirstDragItem(DragRef inDrag, const char* inLookupReport)
{
    UInt16 count = 0;
    if (CountDragItems(inDrag, &count) != noErr || count == 0)
        return std::nullopt;
    DragItemRef item = 0;
    if (!CheckCondition(GetDragItemReferenceNumber(inDrag, 1, &item) == noErr, inLookupReport, __FILE__, __LINE__))
        return std::nullopt;
    return item;
}

std::optional<DragItemRef> FirstDragItem(DragRef inDrag)
{
    return FirstDragItem(inDrag, kFirstItemLookupReport);
}

namespace {

/// Scrolls a view with the mouse while the button is held, so that the content follows the mouse.
class PanView {
public:
    explicit PanView(TBrowserView& inView)
        : fView(&inView)
    {
        PX_CHECK_AS(fView != nullptr, "view != NULL");
    }

    /// One step: scrolls by the mouse's movement since the last step; false once the button is up.
    bool Continue(Point& ioMousePt, MouseTrackingResult inResult)
    {
        if (inResult == kMouseTrackingMouseUp || inResult == kMouseTrackingUserCancelled)
            return false;
        SInt32 horiz = ioMousePt.h - lastPt.h;
        SInt32 vert = ioMousePt.v - lastPt.v;
        fView->Scroll(horiz, vert);
        ioMousePt.h = static_cast<SInt16>(lastPt.h + horiz);
        ioMousePt.v = static_cast<SInt16>(lastPt.v + vert);
        return true;
    }

    void Track(Point inStart)
    {
        SetThemeCursor(kThemeOpenHandCursor);
        lastPt = inStart;
        for (;;) {
            MouseTrackingResult result = kMouseTrackingMouseUp;
            Point where {};
            if (TrackMouseLocation(kTrackMouseGlobalPort, &where, &result) != noErr)
                break;
            fView->Browser().GlobalToViewPoint(&where);
            if (!Continue(where, result))
                break;
            lastPt = where;
        }
        SetThemeCursor(kThemeArrowCursor);
        fView->PostHScrollUpdate();
        fView->PostVScrollUpdate();
    }

    Point lastPt {};

private:
    NonOwningSharedPtr_TBrowserView fView;
};

/// A click on an item of a window behind is taken without bringing the window forward, so that a drag may start
/// from it there; a click that ended without a drag brings the window forward, as any other click does.
void BringWindowForwardAfterClick(ControlRef inControl, UInt16 inModifiers)
{
    // A handler told of the click may have disposed of the browser, and its window with it.
    if (!IsValidControlHandle(inControl))
        return;
    const WindowRef window = GetControlOwner(inControl);
    if (window != nullptr && !IsWindowActive(window))
        _RequestWindowSelection(window, inContent, inModifiers);
}

}

ControlPartCode TBrowserView::Track(Point inWhere, SInt32 inWhen, UInt16 inModifiers)
{
    ControlPartCode part = kControlNoPart;
    SetCursor(inWhere, inModifiers, part);
    if (part == kBrowserViewEditTextPart) {
        PX_CHECK(Browser().EditingText());
        return HandleControlClick(Browser().EditText(), inWhere, inModifiers, nullptr);
    }
    if (!CancelEditSession(true))
        return part;
    Browser().AutoEditStopWaiting();
    const ControlRef control = Browser().GetControlRef();
    SetKeyboardFocus(Browser().GetWindow(), control, kBrowserViewContentHitPart);
    // A handler of the focus change may have disposed of the browser, and this view with it.
    if (!IsValidControlHandle(control))
        return kControlNoPart;
    if (part == kControlNoPart)
        return part;
    if (part == kBrowserViewColumnResizerHitPart) {
        PX_CHECK(HasColumnResizer());
        const Rect resizer = Bounds(kBrowserViewCornerPart);
        if (PtInRect(inWhere, &resizer))
            TrackColumnResizer(inWhere, inWhen, inModifiers);
        return part;
    }
    if (IsScrollBarPart(part)) {
        if (!Browser().ContextualMenuClick() && !Browser().CompositingEnabled())
            TrackScrollBar(inWhere);
        return part;
    }
    if (part == kBrowserViewDraggedPart || part == static_cast<ControlPartCode>(kBrowserViewWholeViewPart))
        part = kBrowserViewContentHitPart;
    ClickItem(inWhere);
    TrackMouse(part, inWhere, inWhen, inModifiers);
    if (part != kBrowserViewDraggedPart)
        BringWindowForwardAfterClick(control, inModifiers);
    return part;
}

void TBrowserView::TrackScrollBar(Point inWhere)
{
    for (const WhichScrollBar which : { VScrollBar, HScrollBar }) {
        const bool vertical = which == VScrollBar;
        if (!(vertical ? HasVScrollBar() : HasHScrollBar()))
            continue;
        const Rect bounds = Bounds(vertical ? kBrowserViewVScrollBarPart : kBrowserViewHScrollBarPart);
        if (!PtInRect(inWhere, &bounds))
            continue;
        const ControlRef bar = AcquireScrollBar(which);
        if (bar == nullptr)
            return;
        fFlags.SetFlagOn(kLiveScrolling);
        bool changed = false;
        bool gone = false;
        {
            Rect constraint {};
            const bool constrained = GetDrawConstrainRect(&constraint);
            CGrafPtr port = nullptr;
            GetPort(reinterpret_cast<GrafPtr*>(&port));
            const TClipRegionIntersector clip(port, constrained ? &constraint : nullptr);
            const TScrollBarPrep prepared(*this, bar, bounds);
            const SInt32 before = GetControl32BitValue(bar);
            TrackControl(bar, inWhere, &TBrowserView::TrackScrollCallback);
            // A handler may have disposed of the browser, and its scroll bar with it, while the bar was tracked:
            // then this view is gone too, and nothing of it may be touched.
            gone = !IsValidControlHandle(bar);
            changed = !gone && GetControl32BitValue(bar) != before;
        }
        if (gone)
            return;
        fFlags.SetFlagOff(kLiveScrolling);
        if (changed) {
            if (vertical)
                PostVScrollUpdate();
            else
                PostHScrollUpdate();
        }
        return;
    }
}

void TBrowserView::TrackMouse(ControlPartCode& ioPart, Point inWhere, SInt32 inWhen, UInt16 inModifiers)
{
    const Rect content = Bounds(kBrowserViewContentPart);
    if (!PtInRect(inWhere, &content))
        return;
    IBrowser& browser = Browser();
    const CacheSelectionNotifications cache(&browser, false);
    const TrackingResult result = TrackItem(inWhere, inWhen, inModifiers);
    if (result.flags == kTrackingDone || browser.ContextualMenuClick())
        return;
    if (result.flags.IsFlagOn(kTrackingItemHit | kTrackingDraggable) && result.flags.IsFlagOff(kTrackingNoDrag)) {
        Point global = inWhere;
        browser.ViewToGlobalPoint(&global);
        browser.StartWaitingForDragStart();
        const bool moved = WaitMouseMoved(global);
        browser.DoneWaitingForDragStart();
        if (moved && StartDrag(ioPart, global, inWhen, inModifiers, result))
            return;
    }
    if (browser.DoubleClick(inWhere, inWhen) && result.flags.IsFlagOn(kTrackingDraggable)) {
        browser.AutoEditStopWaiting();
        browser.NotifyItemEvent(result.clickedItem, kItemDoubleClickedNotification, nullptr);
        return;
    }
    const bool canScroll = fMaxOffset.h != 0 || fMaxOffset.v != 0;
    if (canScroll && (inModifiers & (kCommandModifier | kOptionModifier)) == (kCommandModifier | kOptionModifier)) {
        PanView panner(*this);
        panner.Track(inWhere);
        return;
    }
    const Flags_BrowserSelectionFlags& flags = DataProxy().SelectionFlags;
    if (flags.IsFlagOn(kDragSelectFlag) && (flags() & kNoMarqueeFlags) == 0 && (result.flags & kTrackingItemHit) == 0) {
        const bool drawMarquee = result.flags.IsFlagOn(kTrackingDrawMarquee);
        if (Browser().CompositingEnabled()) {
            TrackSelection(inWhere, drawMarquee, &content, &fOffset);
        } else {
            const Rect whole = Bounds(kBrowserViewWholeViewPart);
            ::TrackSelection(inWhere, drawMarquee, &content, &whole, &fOffset, &TBrowserView::ScrollSelection,
                &TBrowserView::RefreshSelection, &TBrowserView::UpdateSelection, this);
        }
        LastClickValid(false);
        return;
    }
    BrowserItemID item = kDataBrowserNoItem;
    BrowserPropertyID property = kDataBrowserNoProperty;
    if (result.flags.IsFlagOn(kTrackingMayAutoEdit) && GetItemAndPropertyOfSelection(true, &item, &property))
        browser.AutoEditStartWaiting(item, property);
    else
        browser.AutoEditStopWaiting();
}

bool TBrowserView::StartDrag(
    ControlPartCode& ioPart, Point inGlobal, SInt32 inWhen, UInt16 inModifiers, const TrackingResult&)
{
    DragRef drag = nullptr;
    PX_VERIFY(NewDrag(&drag));
    if (drag == nullptr)
        return false;
    EventRecord event {};
    event.what = kMouseDownWhat;
    event.message = 0;
    event.when = static_cast<UInt32>(inWhen);
    event.where = inGlobal;
    event.modifiers = inModifiers;
    SInt32 outcome = noErr;
    const bool dragged = DragItem(drag, event, outcome);
    if (dragged) {
        ioPart = kBrowserViewDraggedPart;
        Browser().NotifyDragCompleted(drag, outcome);
    }
    PX_VERIFY(DisposeDrag(drag));
    return dragged;
}

OSStatus TBrowserView::DragItem(DragRef inDrag, const EventRecord& inEvent, RgnHandle inDragRegion)
{
    // A first item that cannot be had is not marked, and its drag is not run: the mark, added under a reference
    // that the drag lacks, would make an item of its own, which the receiver would take for a dragged one.
    const std::optional<DragItemRef> first = FirstDragItem(inDrag, kDragItemLookupReport);
    if (!first)
        return noErr;
    Browser().AutoEditStopWaiting();
    LastClickValid(false);
    const auto originator = reinterpret_cast<std::uintptr_t>(this);
    PX_VERIFY_AS(
        AddDragItemFlavor(inDrag, *first, kDragSenderFlavor, &originator, sizeof(originator), kDragSenderFlavorFlags),
        "::AddDragItemFlavor(theDrag, itemRef, kDragSenderFlavor, &originator, sizeof(originator), flags) == 0 ");
    return TrackDrag(inDrag, &inEvent, inDragRegion);
}

bool TBrowserView::DragOriginatedElsewhere(DragRef inDrag) const
{
    UInt16 count = 0;
    if (CountDragItems(inDrag, &count) != noErr || count == 0)
        return false;
    // A first item that cannot be had carries no mark of this view, so the drag is taken as another's.
    const std::optional<DragItemRef> first = FirstDragItem(inDrag);
    if (!first)
        return true;
    std::uintptr_t sender = 0;
    Size size = sizeof(sender);
    if (GetFlavorData(inDrag, *first, kDragSenderFlavor, &sender, &size, 0) != noErr || size != Size(sizeof(sender)))
        return true;
    return sender != reinterpret_cast<std::uintptr_t>(this);
}

bool TBrowserView::HiliteContentDrop(DragRef inDrag) const
{
    return DragOriginatedElsewhere(inDrag);
}

bool TBrowserView::AcceptAsContentDrop(DragRef inDrag) const
{
    if (DragOriginatedElsewhere(inDrag))
        return true;
    SInt16 modifiers = 0;
    SInt16 down = 0;
    SInt16 up = 0;
    GetDragModifiers(inDrag, &modifiers, &down, &up);
    return (static_cast<UInt16>(modifiers) & kContentDropModifiers) != 0;
}

OSStatus TBrowserView::DragReceive(DragRef inDrag)
{
    LastClickValid(false);
    if (AcceptContentDrops() && AcceptAsContentDrop(inDrag)
        && Browser().ReceiveDrag(Root(), kDataBrowserNoProperty, inDrag, Browser().GetDragStateFlags()))
        return noErr;
    return dragNotAcceptedErr;
}
