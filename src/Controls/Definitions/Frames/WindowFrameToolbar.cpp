// The window frame view: the strip between the title bar and the content in which a toolbar shows.

#include "Appearance/AppearanceCore/ThemeImages.h"
#include "Controls/Definitions/Frames/PxWindowFrameView.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Support/ScopeGuard.h"
#include "Toolbar/PxToolbar.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Source/WindowWatch.h"

#include <Platform/DwSConnection.h>
#include <Platform/Resources.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/PxObject.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/Windows.h>

#include <cmath>

namespace {

// Keeps the strip's height, the window's size and the toolbar view in step with the attached
// toolbar. Toolbar events reach ToolbarEventHandler, which, unless a multiple change is open, has
// HandleToolbarDisplayModeChanged compare the optimal height with fToolbarHeight. ResizeToolbar
// then starts SlideToolbarBand with OffsetWindowContent as its callback, and that callback stores
// the new height and resizes the window. While fIsToolbarAnimating is set, PaintWindow paints from
// fToolbarImage and fWindowImage instead of the live views. The config sheet borrows the same
// showing and hiding, and it has to end before the toolbar is changed.
constexpr EventTypeSpec kToolbarEvents[] = {
    { kEventClassToolbar, kEventToolbarDisplayModeChanged },
    { kEventClassToolbar, kEventToolbarDisplaySizeChanged },
    { kEventClassToolbar, kEventToolbarBeginMultiChange },
    { kEventClassToolbar, kEventToolbarEndMultiChange },
    { kEventClassToolbar, kEventToolbarItemAdded },
    { kEventClassToolbar, kEventToolbarItemRemoved },
    { kEventClassToolbar, kEventToolbarLayoutChanged },
};

// The frame's handler listens for these only while a toolbar is attached: AttachToolbar adds them
// for the first one and DetachToolbar takes them away.
constexpr EventTypeSpec kWindowEventsWithToolbar[] = {
    { kEventClassCommand, kEventCommandProcess },
    { kEventClassCommand, kEventCommandUpdateStatus },
    { kEventClassWindow, kEventWindowShowToolbar },
    { kEventClassWindow, kEventWindowHideToolbar },
    { kEventClassWindow, kEventWindowIsToolbarVisible },
    { kEventClassWindow, kEventWindowPaint },
};

// Added to the frame's handler for each run of the sheet and removed when that run ends.
constexpr EventTypeSpec kSheetDoneEvent { kEventClassToolbarConfigSheet, kEventToolbarConfigSheetDone };

// The time grows with the logarithm of the distance, so long slides are relatively faster: 100
// gives ln 2 * 181 / 428.57, about 0.29 seconds, and 300 gives ln 4, just twice that. The distance
// must not be negative; ResizeToolbar passes an absolute value.
EventTime GetAnimationTime(double inDistance)
{
    constexpr double kVelocity = 428.57144;
    constexpr double kUnitDistance = 100;
    constexpr double kStretch = 181;
    return std::log1p(inDistance / kUnitDistance) * kStretch / kVelocity;
}

// A null toolbar yields a null identifier, which callers test before they compare.
Ref<KyStringRef> IdentifierOf(PxToolbarRef inToolbar)
{
    Ref<KyStringRef> identifier;
    if (inToolbar != nullptr)
        PxToolbarCopyIdentifier(inToolbar, identifier.Out());
    return identifier;
}

}

void PxWindowFrameView::SetToolbar(PxToolbarRef inToolbar)
{
    if (inToolbar == fToolbar)
        return;
    // The sheet ends while the old toolbar and its view are still in place, because ending it
    // works on that view and may hide the strip.
    ToolbarConfigSheetDone();
    inToolbar != nullptr ? AttachToolbar(inToolbar) : DetachToolbar();
}

void PxWindowFrameView::AttachToolbar(PxToolbarRef inToolbar)
{
    // The view is made once and reused when one toolbar replaces another; only the toolbar inside
    // it changes.
    if (!fToolbarView)
        fToolbarView = ChildView(CreateToolbarView(GetWindowRef(), inToolbar));
    if (fToolbarView)
        _PxToolbarViewSetToolbar(fToolbarView->GetControlRef(), inToolbar);
    InstallToolboxHandler(
        PxObjectGetEventTarget(inToolbar), ToolbarEventHandler, kToolbarEvents, this, fToolbarHandlerRef.Out());
    SetEventHandlerDebugName(fToolbarHandlerRef, KYSTR("PxWindowFrameView Toolbar"));
    // fToolbar still holds the previous toolbar here, so null means that this is the first one.
    // Storing the new toolbar any earlier would keep the window events from being added.
    if (fToolbar == nullptr)
        AddEventTypesToHandler(fHandlerRef, std::size(kWindowEventsWithToolbar), kWindowEventsWithToolbar);
    fToolbar = Retained(inToolbar);
    SetToolbarViewFlag(fToolbarView.Get(), kPxToolbarViewRenderBackgroundTag, IsStandardAppearance());
    // A replacement may need another height. With the strip hidden this returns at once, so
    // attaching does not show the toolbar.
    HandleToolbarDisplayModeChanged();
}

void PxWindowFrameView::DetachToolbar()
{
    // Hiding comes first because it needs both the view and fToolbar, which are let go below.
    ShowHideToolbar(false, false);
    RemoveEventTypesFromHandler(fHandlerRef, std::size(kWindowEventsWithToolbar), kWindowEventsWithToolbar);
    fToolbarHandlerRef.Reset();
    fToolbarView.Remove();
    fToolbar.Reset();
}

OSStatus PxWindowFrameView::ToolbarEventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inFrame)
{
    // Retained so that the frame outlasts whatever the handlers called below do to the window.
    const Ref<PxWindowFrameView> frame = Retained(static_cast<PxWindowFrameView*>(inFrame));
    switch (GetEventKind(inEvent)) {
    case kEventToolbarBeginMultiChange: frame->fIsToolbarChanging = true; break;
    case kEventToolbarEndMultiChange: frame->fIsToolbarChanging = false; break;
    // The other handlers run first, so the height measured below takes in what they changed.
    default: CallNextEventHandler(inCall, inEvent); break;
    }
    // A begin, three added items and an end measure the toolbar only once: the flag holds back the
    // first four events, and the end clears it before this test.
    if (!frame->fIsToolbarChanging)
        frame->HandleToolbarDisplayModeChanged();
    return noErr;
}

void PxWindowFrameView::ShowHideToolbar(bool inShow, bool inAnimate)
{
    if (!fToolbarView || IsToolbarVisible() == inShow)
        return;
    if (!inShow) {
        fToolbarView->Hide(false);
        ResizeToolbar(0, inAnimate);
        return _PxToolbarNotifyWindowWillHide(fToolbar);
    }

    // The first showing loads the toolbar's configuration, on which the height depends.
    _PxToolbarNotifyWindowWillShow(fToolbar);
    ResizeToolbar(ToCoordinate(GetOptimalToolbarRect().size.height), inAnimate);
    // Tested again because the resizing can run the event loop, in which the toolbar may be
    // detached.
    if (fToolbarView) {
        fToolbarView->SetFrame(GetToolbarRect(fToolbarHeight));
        fToolbarView->Show(false);
    }
}

bool PxWindowFrameView::ToggleToolbarVisible()
{
    ShowHideToolbar(!IsToolbarVisible(), true);
    // Tells whether there is a toolbar view to toggle, not whether the strip now shows.
    return static_cast<bool>(fToolbarView);
}

bool PxWindowFrameView::ToggleAllToolbarsVisible()
{
    const Ref<KyStringRef> identifier = IdentifierOf(fToolbar);
    if (!fToolbarView || identifier == nullptr)
        return false;
    // The event is chosen once, from this window's state, so that all matching windows end up
    // alike; toggling each would merely swap those that differ.
    const NewEvent event(kEventClassWindow, IsToolbarVisible() ? kEventWindowHideToolbar : kEventWindowShowToolbar);
    WindowClass windowClass = kDocumentWindowClass;
    GetWindowClass(GetWindowRef(), &windowClass);
    ForEachSurvivingWindow([&](WindowData* inWindow) {
        const Ref<KyStringRef> other = IdentifierOf(inWindow->GetToolbar());
        // A window matches when it has the same class and a toolbar with the same identifier. This
        // window is reached in the same way as the others.
        if (inWindow->GetClass() == windowClass && other != nullptr && KyEqual(other, identifier))
            event.Send(inWindow->GetEventTarget(), kEventTargetDontPropagate);
    });
    return true;
}

bool PxWindowFrameView::CycleToolbarMode(bool inBackwards)
{
    PxToolbar* const toolbar = FindObject<PxToolbar>(fToolbar.Get());
    if (!fToolbarView || toolbar == nullptr)
        return false;
    inBackwards ? toolbar->SwitchToPreviousSizeAndDisplayMode() : toolbar->SwitchToNextSizeAndDisplayMode();
    return true;
}

void PxWindowFrameView::HandleToolbarDisplayModeChanged()
{
    if (!IsToolbarVisible())
        return;
    // The change is worked out before ResizeToolbar alters fToolbarHeight. Going from 50 to 38
    // gives -12, and an open config sheet moves by that amount to stay with the strip's edge.
    const SInt16 height = ToCoordinate(GetOptimalToolbarRect().size.height);
    if (const SInt16 change = height - fToolbarHeight; change != 0) {
        ResizeToolbar(height, false);
        MoveToolbarConfigSheet(fToolbarConfigSheet.get(), change);
    }
}

PxRect PxWindowFrameView::GetToolbarRect(float inHeight)
{
    // The bottom inset of 0 has no effect, as the height is replaced on the next line.
    PxRect strip = InsetByMetrics(GetBounds(), { TitleBarHeight(), Metrics().left, 0, Metrics().right });
    strip.size.height = inHeight;
    return strip;
}

PxRect PxWindowFrameView::GetOptimalToolbarRect()
{
    if (!fToolbarView)
        return GetToolbarRect(0);
    // Measuring must not paint, so drawing is off until the size is known.
    const DrawingDisabled quiet(fToolbarView.Get());
    return GetToolbarRect(OptimalSizeOf(*fToolbarView.Get()).height);
}

void PxWindowFrameView::PrepareToolbarImage()
{
    // The view gets its full optimal size first, so that the image holds the whole toolbar however
    // low the strip is at the moment. The caller must have made sure that there is a view.
    fToolbarView->SetFrame(GetOptimalToolbarRect());
    fToolbarImage = fToolbarView->CreateOffscreenImage(nullptr);
}

void PxWindowFrameView::ResizeToolbar(SInt16 inNewHeight, bool inAnimate)
{
    // A handler of the bounds events may close the window in mid-slide.
    const Ref<WindowData> window = Retained(GetWindowDataQuietly(GetWindowRef()));
    if (inNewHeight == fToolbarHeight || window == nullptr)
        return;

    const bool isSeen = window->IsVisible() && fToolbarView;
    // Set for the length of this call, and only for a visible window with a toolbar view; it is
    // what makes PaintWindow take over.
    const ScopedValue animating(fIsToolbarAnimating, isSeen);
    std::optional<DrawingDisabled> drawnFromImage;
    if (isSeen) {
        if (!window->IsComposited())
            fWindowImage.Reset(CreateDwSWindowCopy(window->GetPlatformWindow()));
        // The image has to be taken before drawing is disabled for the view on the next line.
        PrepareToolbarImage();
        drawnFromImage.emplace(fToolbarView.Get());
    }
    const EventTime duration = isSeen && inAnimate ? GetAnimationTime(std::abs(inNewHeight - fToolbarHeight)) : 0;
    SlideToolbarBand(fToolbarHeight, inNewHeight, duration,
        std::bind_front(&PxWindowFrameView::OffsetWindowContent, this, window->GetWindowRef()));

    // Live drawing comes back and the images go before the view is invalidated, so the next paint
    // shows the real toolbar.
    drawnFromImage.reset();
    fToolbarImage.Reset();
    fWindowImage.Reset();
    if (IsToolbarVisible())
        fToolbarView->InvalidateSubtree();
}

/// The window grows or shrinks at the bottom, so that the content keeps its size.
void PxWindowFrameView::OffsetWindowContent(WindowRef inWindow, SInt16 inNewHeight, SInt16 inChange)
{
    Rect structure {};
    GetWindowBounds(inWindow, kWindowStructureRgn, &structure);
    structure.bottom += inChange;

    // The exchange stores the new height and yields the old one, and the taller of the two is
    // invalidated. Shrinking from 50 to 30 thus repaints all 50, including the part given up.
    Invalidate(GetToolbarRect(std::max(std::exchange(fToolbarHeight, inNewHeight), inNewHeight)));
    // Cached metrics belong to the old height, so they are dropped before the resizing below can
    // ask for them.
    fMetrics.reset();
    SetWindowBounds(inWindow, kWindowStructureRgn, &structure);
    // One pass through the loop without waiting flushes the window, so that each step of a slide
    // can be seen.
    RunCurrentEventLoopInMode(
        kEventDurationNoWait, WindowFlushRunLoopMode(), kEventLoopReturnAfterSource | kEventLoopFlushWindows);
}

void PxWindowFrameView::DrawToolbarImage(DwContextRef inContext)
{
    const PxRect strip = GetToolbarRect(fToolbarHeight);
    PxRect place = GetToolbarRect(SizeOfImage(fToolbarImage).height);
    // Also keeps the division below from having a zero divisor.
    if (!PX_CHECK(place.size.height != 0))
        return;

    const SavedGState saved(inContext);
    DwContextClipToRect(inContext, strip);
    // With the strip at 20 and the image at 50, the plastic look draws the image in place at an
    // alpha of 0.4. Otherwise the image moves up by 30, so its lower edge follows the strip's, and
    // the clip cuts off the rest.
    if (IsPlastic())
        DwContextSetAlpha(inContext, std::min(strip.size.height / place.size.height, 1.0f));
    else
        place.origin.y -= place.size.height - strip.size.height;
    DrawDwImageFlipped(inContext, place, fToolbarImage);
}

bool PxWindowFrameView::PaintWindow()
{
    if (!fIsToolbarAnimating)
        return false;
    if (fToolbarImage != nullptr) {
        const DwContextRef context = _GetWindowDwContext(GetWindowRef());
        DrawToolbarImage(context);
        DwContextFlush(context);
    }
    if (fWindowImage != kDwSNullWindowID && fContent) {
        DwRect snapshot {};
        DwSGetWindowBounds(DwSMainConnectionID(), fWindowImage, &snapshot);
        const float height = fContent->GetFrame().size.height;
        // Takes the lowest part of the snapshot, as tall as the content: a snapshot of 400 and a
        // content of 300 start at 100.
        const DwRect source = DwRectMake(0, snapshot.size.height - height, snapshot.size.width, height);
        CopyWindowImageRect(fWindowImage, GetNativeWindowFromWindowRef(GetWindowRef()), &source, DwPointZero);
        // The copied pixels stand for the content, which therefore needs no drawing of its own in
        // this step.
        fContent->Validate();
    }
    return true;
}

OSStatus PxWindowFrameView::RunToolbarConfigSheet()
{
    if (fToolbar == nullptr)
        return kNoToolbarErr;
    // The sheet and the event type are obtained before any state changes, so a failure leaves the
    // frame as it was.
    auto sheet = PxToolbarConfigSheet::Create(fToolbar, GetWindowRef());
    if (sheet == nullptr)
        return resNotFound;
    // A sheet whose end the frame could not hear of would leave the toolbar being customised for good.
    PX_PROPAGATE(AddEventTypesToHandler(fHandlerRef, 1, &kSheetDoneEvent));

    // Read before the strip is shown, as afterwards it would no longer tell how the user had it.
    fToolbarShouldHideAfterConfig = !IsToolbarVisible();
    ShowHideToolbar(true, true);
    fToolbarConfigSheet = std::move(sheet);
    SetToolbarViewFlag(fToolbarView.Get(), kPxToolbarViewConfigModeTag, true);
    fToolbarConfigSheet->Show();
    return noErr;
}

void PxWindowFrameView::ToolbarConfigSheetDone()
{
    // SetToolbar comes here on every change of toolbar, with or without a sheet. A false result
    // leaves the visibility and the event types alone.
    if (!EndToolbarConfigSheet(std::move(fToolbarConfigSheet), fToolbarView.Get()))
        return;
    if (fToolbarShouldHideAfterConfig)
        ShowHideToolbar(false, true);
    RemoveEventTypesFromHandler(fHandlerRef, 1, &kSheetDoneEvent);
}
