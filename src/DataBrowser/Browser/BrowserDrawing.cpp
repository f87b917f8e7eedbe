// How the browser's control looks and behaves as a whole: its bounds and features, drawing with its frame, focus,
// activation, tracking, hit testing and help, and the client's drawing, hit-testing, tracking and help callbacks.
#include "DataBrowser/Browser/Browser.h"

#include "Accessibility/NotificationRegistry.h"
#include "DataBrowser/Core/Geometry32.h"
#include "DataBrowser/Core/ItemData.h"
#include "DataBrowser/Core/RenderContext.h"
#include "DataBrowser/View/BrowserView.h"
#include "Events/EventParameters.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Runtime/Runtime.h"

#include <Platform/Clock.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaPorts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/Accessibility.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/EventTargets.h>
#include <Plexa/InputState.h>
#include <Plexa/PxShape.h>
#include <Plexa/Views.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

/// What the frame takes of the control's bounds on every side.
constexpr SInt16 kFrameInset = 3;
constexpr UInt32 kBrowserFeatures = 0xF21376;
// HitTest reports this one part for whatever part the view finds, so callers learn only whether
// the content was hit.
constexpr ControlPartCode kBrowserHitPart = kBrowserViewContentHitPart;
constexpr OSType kHelpContentString = kHMKyStringContent;
constexpr OSType kHelpContentNone = kHMNoContent;
constexpr ControlPartCode kFocusedState = 1;
constexpr ControlPartCode kNotFocusedState = 0;
// The all-ones value that stands for a negative client answer. TrackingAnswer gives it for every
// answer below zero, whatever its size.
constexpr ClientTrackingResult kClientNo = static_cast<ClientTrackingResult>(0xFFFFFFFF);

/// The width of the strip along the right and bottom edges that the next draw after a resize repaints.
constexpr SInt16 kDrawConstraintStrip = 20;

/// The extra drawing handler, made once when the environment asks for it.
EventHandlerUPP gHackHandler = nullptr;

// A control and its view are one object under two reference types, so the cast looks nothing up
// and gives no new reference to release.
PxViewRef ViewOf(ControlRef inControl)
{
    return reinterpret_cast<PxViewRef>(inControl);
}

// Reduces a client's answer to its sign, so that the view meets just three values: 5 becomes 1, 0
// stays 0, and -3 becomes kClientNo.
ClientTrackingResult TrackingAnswer(SInt32 inAnswer)
{
    if (inAnswer > 0)
        return 1;
    return inAnswer < 0 ? kClientNo : 0;
}

/// Keeps the browser's draw constraint up to date as its frame changes; the standard handling always goes on.
OSStatus HackHandlerProc(EventHandlerCallRef, EventRef inEvent, void* inBrowser)
{
    // The handler is installed for draw events too, but only a bounds change does any work here.
    // Parameters that cannot be read count as no change and empty rectangles.
    if (GetEventKind(inEvent) == kEventControlBoundsChanged) {
        const UInt32 changes = GetParam<UInt32>(inEvent, kEventParamAttributes).value_or(0);
        const Rect before = GetParam<Rect>(inEvent, kEventParamOriginalBounds).value_or(Rect {});
        const Rect after = GetParam<Rect>(inEvent, kEventParamCurrentBounds).value_or(Rect {});
        static_cast<TBrowser*>(inBrowser)->ConstrainNextDraw(changes, before, after);
    }
    return eventNotHandledErr;
}

// The static local runs its lambda on the first call only, so the environment is read once per
// process and a variable changed later has no effect. The handler pointer is shared by all
// browsers, while fInstalledHandler keeps track of each browser's own installation.
void InstallHackHandlerOnce()
{
    static const bool sChecked = [] {
        if (PlexkitGetEnvironmentVariable(KYSTR("PlexkitDataBrowserLShapedDrawHack")) != 0)
            gHackHandler = &HackHandlerProc;
        return true;
    }();
    (void)sChecked;
}

}

// Gives the area inside the frame, not the control's whole bounds. With a frame, a control at top
// 0, left 0, bottom 100, right 200 yields 3, 3, 97, 197. Code that needs the frame as well must
// call PlexkitControl::GetBounds, as the repainting method Draw does.
void TBrowser::GetBounds(Rect& outBounds) const
{
    PlexkitControl::GetBounds(outBounds);
    if (HasFrame())
        InsetRect(&outBounds, kFrameInset, kFrameInset);
}

void TBrowser::SetBounds(const Rect& inNewBounds, const Rect& inOldBounds)
{
    if (fBrowserView == nullptr)
        return;
    // The state is noted before hiding, so that a browser that was already hidden is not shown by
    // the resize. The view gets its new bounds while the browser is hidden.
    const bool visible = Visible();
    if (visible)
        Visible(false, false);
    fBrowserView->SetBounds(inNewBounds, inOldBounds);
    if (visible)
        Visible(true, false);
}

UInt32 TBrowser::GetControlFeatures() const
{
    return kBrowserFeatures;
}

OSStatus TBrowser::CalcRegion(RgnHandle ioRegion, ControlPartCode inPart) const
{
    // The region is emptied before the view is checked, so a caller that ignores the error still
    // holds an empty region and not its old contents.
    SetEmptyRgn(ioRegion);
    if (fBrowserView == nullptr)
        return errDataBrowserNotConfigured;
    return fBrowserView->CalcRegion(ioRegion, static_cast<UInt16>(inPart));
}

OSStatus TBrowser::CalcBestRect(ControlCalcSizeRec& ioSize) const
{
    ioSize.height = 0;
    ioSize.width = 0;
    ioSize.baseLine = 0;
    // Without a view the best size is zero by zero and the call succeeds, unlike CalcRegion, which
    // returns an error in that case.
    if (fBrowserView == nullptr)
        return noErr;
    Rect best {};
    fBrowserView->CalcBounds(kBrowserViewWholeContentPart, best);
    const SInt32 frame = HasFrame() ? FrameBoxSize() : 0;
    // The content is already cut at what 16 bits hold: the frame added to it must not turn it negative.
    ioSize.width = static_cast<SInt16>(std::min(RectWidth(best) + frame, kMax16BitCoordinate));
    ioSize.height = static_cast<SInt16>(std::min(RectHeight(best) + frame, kMax16BitCoordinate));
    return noErr;
}

// Works out what the next Draw may leave alone after a bounds change. The result waits in
// fDrawConstrainRegion and serves one draw. A change of neither position nor size leaves a waiting
// region as it is.
void TBrowser::ConstrainNextDraw(UInt32 inChanges, const Rect& inOldBounds, const Rect& inNewBounds)
{
    // A move drops the constraint even when the size changed with it: the band below assumes that
    // both rectangles share their top left corner, and after a move everything must be free to
    // draw.
    if ((inChanges & kControlBoundsChangePositionChanged) != 0) {
        SetDrawConstrainRegion(nullptr);
        return;
    }
    if ((inChanges & kControlBoundsChangeSizeChanged) == 0)
        return;
    // What the resize covered or uncovered, and a strip along the inside of the right and bottom edges.
    RgnHandle band = NewRgn();
    RectRgn(band, &inOldBounds);
    UnionRgn(band, TRegion(inNewBounds), band);
    // The part that need not be redrawn. Growing from 200 to 260 wide at a height of 100 gives a
    // common area of 180 by 80, so the band keeps columns 180 to 260 and rows 80 to 100.
    const Rect common { inOldBounds.top, inOldBounds.left,
        static_cast<SInt16>(std::min(inOldBounds.bottom, inNewBounds.bottom) - kDrawConstraintStrip),
        static_cast<SInt16>(std::min(inOldBounds.right, inNewBounds.right) - kDrawConstraintStrip) };
    DiffRgn(band, TRegion(common), band);
    // A composited browser draws in its own coordinates, where the frame is in its parent's.
    if (CompositingEnabled())
        OffsetRgn(band, static_cast<SInt16>(-inNewBounds.left), static_cast<SInt16>(-inNewBounds.top));
    SetDrawConstrainRegion(band);
}

// Takes ownership of the region and disposes of the one it replaces, so the caller must not
// dispose of what it passes. Null means that the next draw is not constrained.
void TBrowser::SetDrawConstrainRegion(RgnHandle inRegion)
{
    if (fDrawConstrainRegion != nullptr)
        DisposeRgn(fDrawConstrainRegion);
    fDrawConstrainRegion = inRegion;
}

// Settles which area to repaint, narrows it by any waiting constraint and hands it to the view.
// The method is const, yet it installs the handler and uses up the constraint, which is why it
// writes through self.
void TBrowser::Draw(DwContextRef inContext, RgnHandle inAreaToRepaint) const
{
    if (!Visible() || fBrowserView == nullptr)
        return;
    InstallHackHandlerOnce();
    auto* self = const_cast<TBrowser*>(this);
    // Installation waits for the first draw that gets this far, so resizes before it set no
    // constraint. The flag keeps later draws from adding the handler again.
    if (gHackHandler != nullptr && !fInstalledHandler) {
        const EventTypeSpec events[] = { { kEventClassControl, kEventControlBoundsChanged },
            { kEventClassControl, kEventControlDraw } };
        PX_VERIFY(InstallEventHandler(GetControlEventTarget(fControl), gHackHandler, 2, events, self, nullptr));
        self->fInstalledHandler = true;
    }
    TRegion area;
    if (inAreaToRepaint == nullptr) {
        Rect bounds {};
        // The base class's bounds include the frame, which the browser's own GetBounds would cut
        // off. The area is then limited to what the port can show, by its clip and visible
        // regions.
        PlexkitControl::GetBounds(bounds);
        if (EmptyRect(&bounds))
            return;
        CGrafPtr port = nullptr;
        GetPort(reinterpret_cast<GrafPtr*>(&port));
        area = bounds;
        const TRegion clip;
        const TRegion visible;
        GetPortClipRegion(port, clip);
        GetPortVisibleRegion(port, visible);
        SectRgn(area, clip, area);
        SectRgn(area, visible, area);
    } else {
        area = inAreaToRepaint;
    }
    // The constraint holds for this draw only. It is disposed of and cleared before the view
    // draws, so the next draw covers its full area unless another resize sets a new region.
    if (fDrawConstrainRegion != nullptr) {
        SectRgn(area, fDrawConstrainRegion, area);
        DisposeRgn(fDrawConstrainRegion);
        self->fDrawConstrainRegion = nullptr;
    }
    fBrowserView->Draw(inContext, kBrowserViewWholeViewPart, area);
}

void TBrowser::ActiveStateChanged(bool inActive)
{
    if (fBrowserView != nullptr)
        fBrowserView->ActiveStateChanged(inActive);
    // Only the frame needs repainting here, and only a visible, framed browser in a composited
    // window has it invalidated this way.
    if (!CompositingEnabled() || !Visible() || !HasFrame())
        return;
    Rect content {};
    GetBounds(content);
    Rect ring = content;
    // The ring around the content is wider or narrower depending on focus, so its size is chosen
    // from the current state. If the outset were 4, content from 10 to 90 would give an outer edge
    // from 6 to 94.
    const auto outset = static_cast<SInt16>(Focused() ? FocusRingSize() : ListBoxFrameSize());
    InsetRect(&ring, static_cast<SInt16>(-outset), static_cast<SInt16>(-outset));
    const PxRect outer = ToPxRect(ring);
    const PxRect inner = ToPxRect(content);
    PxShapeRef outerShape = PxShapeCreateWithRect(&outer);
    PxShapeRef innerShape = PxShapeCreateWithRect(&inner);
    // Subtracting the content leaves just the ring, so the content is not invalidated along with
    // it. Without both shapes there is nothing to subtract, and no invalidation is made.
    PxShapeRef frame =
        outerShape != nullptr && innerShape != nullptr ? PxShapeCreateDifference(outerShape, innerShape) : nullptr;
    if (frame != nullptr)
        PxViewSetNeedsDisplayInShape(ViewOf(fControl), frame, true);
    // Each shape came from a Create call and is owned here. Any of the three may be null, and
    // KyRelease must not be given null.
    for (PxShapeRef shape : { outerShape, innerShape, frame }) {
        if (shape != nullptr)
            KyRelease(shape);
    }
}

ControlPartCode TBrowser::Focus(ControlPartCode inPart)
{
    // A positive part asks for focus and zero gives it up. A negative one moves on: -1 focuses an
    // unfocused browser, but takes focus from a focused one, because the browser counts as a
    // single stop.
    const bool focus = inPart > 0 || (inPart < 0 && !Focused());
    if (focus != Focused()) {
        Focused(focus);
        if (focus && fBrowserView != nullptr) {
            if (AXUIElementRef element = fBrowserView->CopyAXUIElementRefForFocus()) {
                AXNotificationAXUIElementNotifyForAXUIElement(KYSTR("AXFocusedUIElementChanged"), element, element);
                KyRelease(element);
            }
        }
        // Gaining or losing focus changes the frame. A composited browser has its structure worked
        // out anew, while any other draws the frame at once.
        if (CompositingEnabled())
            PxViewReshapeStructure(ViewOf(fControl));
        else
            DrawFrame();
    }
    return Focused() ? kFocusedState : kNotFocusedState;
}

ControlPartCode TBrowser::Track(Point inWhere, SInt32 inWhen, UInt16 inModifiers)
{
    if (fBrowserView == nullptr)
        return kControlNoPart;
    // A handler may dispose of the browser while its view tracks: then nothing of it may be touched again.
    const ControlRef control = fControl;
    const ControlPartCode part = fBrowserView->Track(inWhere, inWhen, inModifiers);
    if (!IsValidControlHandle(control))
        return part;
    // Only a press that hit a part becomes the last click. It is stored after tracking, so while
    // the view tracks, the fields still describe the previous click.
    if (part != kControlNoPart) {
        fLastClickLoc = inWhere;
        UpdateClickTime();
    }
    return part;
}

ControlPartCode TBrowser::HitTest(Point inWhere) const
{
    if (fBrowserView == nullptr)
        return kControlNoPart;
    const auto modifiers = static_cast<UInt16>(GetCurrentKeyModifiers());
    return fBrowserView->HitTest(inWhere, modifiers) != kControlNoPart ? kBrowserHitPart
                                                                       : ControlPartCode { kControlNoPart };
}

bool TBrowser::SetCursor(Point inWhere, UInt16 inModifiers) const
{
    if (fBrowserView == nullptr)
        return false;
    // The view must be given somewhere to put the part, but only its yes or no is passed on.
    ControlPartCode part = kControlNoPart;
    return fBrowserView->SetCursor(inWhere, inModifiers, part);
}

// Supplying and disposing are two separate requests that must be paired. Supply records the cell
// under its hot rectangle, and dispose uses that rectangle to find the cell again.
void TBrowser::HelpContent(Point inWhere, SInt16 inRequest, SInt16* ioProvided, HMHelpContentRec* ioContent) const
{
    if (fBrowserView == nullptr)
        return;
    if (!PX_CHECK_AS(ioContent != NULL, "content != NULL"))
        return;
    if (inRequest == kHMDisposeContent) {
        // The content goes back to the cell that supplied it, which the view cannot find again.
        BrowserItemID item = kDataBrowserNoItem;
        BrowserPropertyID property = kDataBrowserNoProperty;
        if (fSuppliedHelp.TakeCell(ioContent->absHotRect, item, property)) {
            HelpContentRequest request { inRequest, ioProvided, ioContent };
            GetHelpContent(item, property, request);
        }
        return;
    }
    if (inRequest == kHMSupplyContent) {
        PX_CHECK_AS(*ioProvided == kHMContentNotProvided, "*contentProvided == kHMContentNotProvided");
        // Clearing the record makes every string null, which lets GetHelpContent tell a string
        // type that the client set without giving a string.
        std::memset(ioContent, 0, sizeof(*ioContent));
        for (HMHelpContent& content : ioContent->content)
            content.contentType = kHelpContentNone;
    }
    HelpContentRequest request { inRequest, ioProvided, ioContent };
    fBrowserView->HelpContent(inWhere, request);
    // The conversion must come before the rectangle is remembered, since disposal looks for an
    // exact match with the rectangle handed out here.
    ViewToGlobalRect(&ioContent->absHotRect);
    if (inRequest == kHMSupplyContent)
        fSuppliedHelp.Supplied(*ioProvided == kHMContentProvided, ioContent->absHotRect);
}

void TBrowser::GetHelpContent(BrowserItemID inItem, BrowserPropertyID inProperty, HelpContentRequest& ioRequest) const
{
    HMHelpContentRec* record = ioRequest.contentData;
    if (record == nullptr)
        return;
    // This drops the browser's own reference, taken when the content was supplied, before the
    // client is told to dispose of its content.
    if (ioRequest.request == kHMDisposeContent) {
        for (HMHelpContent& content : record->content) {
            if (content.contentType == kHelpContentString)
                ReleaseKyTypeRef(content.u.tagKyString);
        }
    }
    if (const DataBrowserItemHelpContentUPP help = fStandardCallbacks.u.v1.itemHelpContentCallback)
        help(fControl, inItem, inProperty, ioRequest.request, ioRequest.provided, record);
    if (ioRequest.request != kHMSupplyContent)
        return;
    // The cell is noted even when no callback is set. HelpContent later decides, through Supplied,
    // whether it is kept.
    fSuppliedHelp.Asked(inItem, inProperty);
    for (HMHelpContent& content : record->content) {
        if (content.contentType != kHelpContentString)
            continue;
        // A null string is turned into no content, so disposal will not try to release it. Any
        // other string gains a reference here that the dispose request gives back.
        if (content.u.tagKyString == nullptr)
            content.contentType = kHelpContentNone;
        else
            AcquireKyTypeRef(content.u.tagKyString);
    }
}

// Holds one pending cell. A second call before Supplied replaces the first, so the last cell asked
// is the one remembered.
void SuppliedHelpTags::Asked(BrowserItemID inItem, BrowserPropertyID inProperty)
{
    fAsked = Tag { inItem, inProperty, {}, true };
}

void SuppliedHelpTags::Supplied(bool inProvided, const Rect& inHotRect)
{
    // The pending cell is cleared whatever the outcome, so a refused request cannot be credited to
    // a later one.
    const Tag asked = std::exchange(fAsked, Tag {});
    if (!inProvided || !asked.waiting)
        return;
    fTags[fNext] = Tag { asked.item, asked.property, inHotRect, true };
    // The table is a ring: once it is full, the oldest entry is overwritten, and disposing of that
    // content finds no cell unless another entry has the same rectangle.
    fNext = (fNext + 1) % kRememberedTags;
}

bool SuppliedHelpTags::TakeCell(const Rect& inHotRect, BrowserItemID& outItem, BrowserPropertyID& outProperty)
{
    for (size_t age = 1; age <= kRememberedTags; ++age) {
        // Searches from the newest entry back. With four slots and fNext at 1, the order is 0, 3,
        // 2, 1. Adding the table's size first keeps the index from falling below zero.
        Tag& tag = fTags[(fNext + kRememberedTags - age) % kRememberedTags];
        if (!tag.waiting || !EqualRect(&tag.hotRect, &inHotRect))
            continue;
        // The entry is spent, so a second disposal with the same rectangle goes to an older match
        // or finds none.
        tag.waiting = false;
        outItem = tag.item;
        outProperty = tag.property;
        return true;
    }
    return false;
}

void TBrowser::Draw(BrowserItemID inItem, BrowserPropertyID inProperty, UInt32 inItemState, const Rect& inRect,
    SInt16 inDepth, bool inColorDevice) const
{
    if (const DataBrowserDrawItemUPP draw = fCustomCallbacks.u.v1.drawItemCallback)
        draw(fControl, inItem, inProperty, inItemState, &inRect, inDepth, inColorDevice);
}

ClientTrackingResult TBrowser::HitTest(
    BrowserItemID inItem, BrowserPropertyID inProperty, Rect& ioCell, const Rect& inMouse) const
{
    const DataBrowserHitTestUPP hitTest = fCustomCallbacks.u.v1.hitTestCallback;
    if (hitTest == nullptr)
        return 0;
    return TrackingAnswer(static_cast<SInt16>(hitTest(fControl, inItem, inProperty, &ioCell, &inMouse)));
}

// The time of the press, the unnamed parameter, is not passed on, because the client's callback
// gets only the start point and the modifiers.
ClientTrackingResult TBrowser::TrackItem(
    BrowserItemID inItem, BrowserPropertyID inProperty, Rect& ioCell, Point inStart, SInt32, UInt16 inModifiers) const
{
    const DataBrowserTrackingUPP tracking = fCustomCallbacks.u.v1.trackingCallback;
    if (tracking == nullptr)
        return 0;
    return TrackingAnswer(static_cast<SInt32>(tracking(fControl, inItem, inProperty, &ioCell, inStart, inModifiers)));
}

OSStatus TBrowser::GetItemInfoForAXUIElement(
    AXUIElementRef inElement, UInt32 inDesiredInfoVersion, DataBrowserAccessibilityItemInfo& outInfo) const
{
    // With no view the answer is an error, and outInfo is left as the caller set it.
    if (!PX_CHECK(fBrowserView != NULL))
        return errDataBrowserNotConfigured;
    return fBrowserView->GetItemInfoForAXUIElement(inElement, inDesiredInfoVersion, outInfo);
}

AXUIElementRef TBrowser::CreateAXUIElementForItemInfo(const DataBrowserAccessibilityItemInfo& inInfo) const
{
    if (!PX_CHECK(fBrowserView != NULL))
        return nullptr;
    return fBrowserView->CreateAXUIElementForItemInfo(inInfo);
}
