// The window frame view: clicks, rollover, the events of its window, commands and modality.

#include "Controls/Definitions/Frames/PxWindowFrameView.h"
#include "Controls/Source/ViewMessages.h"
#include "Windows/Definitions/GrowOutline.h"

#include <Plexa/CommandEvents.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/UserFocus.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/Windows.h>

namespace {

// What WatchWindow registers for. HandleWindowEvent has cases for further kinds, such as painting,
// which this list does not bring in: a new case there is reached only if some registration names
// its kind.
constexpr EventTypeSpec kEvents[] = {
    { kEventClassWindow, kEventWindowShown },
    { kEventClassWindow, kEventWindowAttributesChanged },
    { kEventClassWindow, kEventWindowTitleChanged },
    { kEventClassWindow, kEventWindowProxyChanged },
    { kEventClassWindow, kEventWindowToolbarSwitchMode },
    { kEventClassWindow, kEventWindowSetToolbar },
    { kEventClassWindow, kEventWindowFocusToolbar },
    { kEventClassWindow, kEventWindowGetGrowImageRegion },
    { kEventClassWindow, kEventWindowWentAppModal },
    { kEventClassWindow, kEventWindowBecameModalTarget },
    { kEventClassWindow, kEventWindowNoLongerModalTarget },
    { kEventClassWindow, kEventWindowCollapsableChanged },
};

// Accepts null, so callers can pass a button or toolbar that the window does not have.
void SetEnabled(PxView* ioView, bool inEnabled)
{
    if (ioView != nullptr)
        inEnabled ? ioView->Enable(true) : ioView->Disable(true);
}

}

ControlPartCode PxWindowFrameView::GetPartHitSelf(const PxPoint& inPoint)
{
    return PartIfInside(*this, inPoint);
}

OSStatus PxWindowFrameView::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    // Windows with the async drag attribute are not dragged from here. For the others DragWindow
    // returns once the mouse is released, so the part is reported after the move is over.
    if ((AttributesOfWindow(GetWindowRef()) & kWindowAsyncDragAttribute) == 0)
        DragWindow(GetWindowRef(), GlobalMouseOfTrackEvent(*this, inEvent), nullptr);
    *outPart = kFramePartBody;
    return noErr;
}

bool PxWindowFrameView::GetClickActivationSelf(EventRef inEvent, ClickActivationResult* outResult)
{
    *outResult = ActivationUnlessCommandKey(inEvent);
    return true;
}

// Does nothing while the window is hidden, which is why the shown event calls it again after
// layouts that came too early.
void PxWindowFrameView::AdjustTrackingAreas()
{
    if (fIsModal || GetWindowRef() == nullptr || !IsWindowVisible(GetWindowRef()))
        return;
    PxRect stoplight {};
    // Without a visible close box the area stays empty, even if other buttons show. Otherwise it
    // spans the gaps too: buttons at 8 to 22, 29 to 43 and 50 to 64 give one area from 8 to 64, so
    // the rollover does not flicker between them.
    if (fCloseBox && !fCloseBox->IsHidden()) {
        stoplight = fCloseBox->GetFrame();
        for (const PxView* const button : StoplightButtons()) {
            if (!button->IsHidden())
                stoplight = DwRectUnion(stoplight, button->GetFrame());
        }
    }
    fStoplightArea.Set(*this, stoplight);
    // An empty rectangle takes the place of the old area once the button is hidden or gone.
    fToolbarPillArea.Set(
        *this, fToolbarButton && !fToolbarButton->IsHidden() ? fToolbarButton->GetFrame() : DwRectZero);
}

bool PxWindowFrameView::SetRollover(PxViewTrackingAreaRef inArea, bool inRollover)
{
    if (fToolbarPillArea.Is(inArea) && fToolbarButton)
        SetViewData<Boolean>(fToolbarButton->GetControlRef(), kWindowButtonRolloverTag, inRollover);
    if (!fStoplightArea.Is(inArea))
        return false;
    // The whole group changes together, whichever button the pointer is over.
    for (const PxView* const button : StoplightButtons())
        SetViewData<Boolean>(button->GetControlRef(), kWindowButtonRolloverTag, inRollover);
    return true;
}

// Works out each state afresh from the attributes and modal flags, so it can be called after any
// change, in any order. A plain modal target loses its close box and toolbar button but can still
// be collapsed and zoomed; under app modality all four are disabled.
void PxWindowFrameView::EnableButtons()
{
    const bool isFree = !fIsModalTarget && !fIsAppModalTarget;
    SetEnabled(fCloseBox.Get(), Has(kWindowCloseBoxAttribute) && isFree);
    SetEnabled(fCollapseBox.Get(), Has(kWindowCollapseBoxAttribute) && fCollapsingAllowed && !fIsAppModalTarget);
    SetEnabled(fZoomBox.Get(), Has(kWindowFullZoomAttribute) && !fIsAppModalTarget);
    SetEnabled(fToolbarButton.Get(), isFree);
}

void PxWindowFrameView::CollapsableChanged(bool inCollapsingAllowed)
{
    // The flag has to be stored first, as EnableButtons reads the fields and takes no arguments.
    // The two modality methods below keep the same order.
    fCollapsingAllowed = inCollapsingAllowed;
    EnableButtons();
}

void PxWindowFrameView::BecomeModalTarget(bool inModalNow)
{
    fIsModalTarget = inModalNow;
    EnableButtons();
    // During configuration the toolbar itself is being arranged, so it must go on taking input
    // although its window is a modal target.
    if (!IsToolbarConfigSheetRunning())
        SetEnabled(fToolbarView.Get(), !inModalNow);
}

void PxWindowFrameView::AppModalityChanged(WindowRef inModalWindow)
{
    // A null window means that the app modal state has ended.
    fIsAppModalTarget = inModalWindow != nullptr;
    EnableButtons();
}

void PxWindowFrameView::WatchWindow(WindowRef inWindow)
{
    MoveHandlerToWindow(fHandlerRef, inWindow, EventHandler, kEvents, this, KYSTR("PxWindowFrameView"));
}

OSStatus PxWindowFrameView::EventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inFrame)
{
    // Handling an event can lead to the frame's release, for instance when the window closes; this
    // reference keeps it alive until the handler returns.
    const Ref<PxWindowFrameView> frame = Retained(static_cast<PxWindowFrameView*>(inFrame));
    switch (GetEventClass(inEvent)) {
    case kEventClassWindow: return frame->HandleWindowEvent(inCall, inEvent);
    case kEventClassCommand: return frame->HandleCommandEvent(inEvent);
    // Any class other than the two above counts as the end of the configuration sheet, so
    // registering for a third class needs a case of its own.
    default: frame->ToolbarConfigSheetDone(); return noErr;
    }
}

// Cases that break do their work and still answer eventNotHandledErr, so other handlers hear of
// the change too. Cases that return noErr end the event here.
OSStatus PxWindowFrameView::HandleWindowEvent(EventHandlerCallRef inCall, EventRef ioEvent)
{
    switch (const UInt32 kind = GetEventKind(ioEvent)) {
    case kEventWindowShown: AdjustTrackingAreas(); break;
    case kEventWindowAttributesChanged: AttributesChanged(); break;
    case kEventWindowTitleChanged:
    case kEventWindowProxyChanged: UpdateTitle(true); break;
    case kEventWindowToolbarSwitchMode:
        return SwitchToolbarMode(GetParamOrZero<UInt32>(ioEvent, kEventParamKeyModifiers));
    case kEventWindowSetToolbar:
        // An event without the parameter leaves the toolbar as it is; a null toolbar that is
        // present is passed on.
        if (const auto toolbar = GetParam<PxToolbarRef>(ioEvent, kEventParamToolbar, typePxToolbarRef))
            SetToolbar(*toolbar);
        return noErr;
    case kEventWindowFocusToolbar: return FocusToolbar();
    case kEventWindowGetGrowImageRegion:
        return AnswerGrowImageRequest(ioEvent, std::bind_front(&PxWindowFrameView::GetGrowImageRegion, this));
    case kEventWindowWentAppModal:
        AppModalityChanged(GetParamOrZero<WindowRef>(ioEvent, kEventParamModalWindow));
        return noErr;
    case kEventWindowBecameModalTarget:
    case kEventWindowNoLongerModalTarget: BecomeModalTarget(kind == kEventWindowBecameModalTarget); return noErr;
    case kEventWindowCollapsableChanged:
        // If the parameter cannot be read, the old setting stays, rather than a false that would
        // disable the collapse box.
        if (bool allowed = false; PX_VERIFY(ReadParam(ioEvent, kEventParamCollapsingAllowed, allowed)) == noErr)
            CollapsableChanged(allowed);
        return noErr;
    case kEventWindowShowToolbar:
    case kEventWindowHideToolbar:
        // An event that does not say is animated.
        ShowHideToolbar(kind == kEventWindowShowToolbar, GetParam<bool>(ioEvent, kEventParamAnimate).value_or(true));
        return noErr;
    case kEventWindowIsToolbarVisible: return SetParam(ioEvent, kEventParamVisible, IsToolbarVisible());
    case kEventWindowPaint: return HandlePaint(inCall, ioEvent);
    }
    return eventNotHandledErr;
}

// Looks at the command and option keys alone when choosing, so other modifiers do not change the
// case; shift matters just for the cycling with command.
OSStatus PxWindowFrameView::SwitchToolbarMode(UInt32 inModifiers)
{
    switch (inModifiers & (cmdKey | optionKey)) {
    case cmdKey | optionKey: {
        PxCommand command { kPxCommandFromWindow, kPxCommandCustomizeToolbar, {} };
        command.window = GetWindowRef();
        // Sent as a command instead of opening the sheet directly, so it passes through the normal
        // handlers and their checks.
        return SendPxCommandToTarget(&command, inModifiers, GetEventTarget());
    }
    case cmdKey: return HandledIf(IsToolbarVisible() && CycleToolbarMode((inModifiers & shiftKey) != 0));
    case optionKey: return HandledIf(ToggleAllToolbarsVisible());
    default: return HandledIf(ToggleToolbarVisible());
    }
}

OSStatus PxWindowFrameView::FocusToolbar()
{
    if (!fToolbarView)
        return eventNotHandledErr;
    ShowHideToolbar(true, true);
    // Checked a second time because showing the toolbar can run other code that drops the view.
    // Focus that is already inside the toolbar is left where it is.
    if (fToolbarView && !fToolbarView->SubtreeContainsKeyboardFocus(false))
        PxViewAdvanceFocus(fToolbarView->GetControlRef(), 0);
    return noErr;
}

OSStatus PxWindowFrameView::HandlePaint(EventHandlerCallRef inCall, EventRef inEvent)
{
    // A textured frame lies behind the toolbar, so it is painted first.
    const OSStatus status = IsStandardAppearance() ? eventNotHandledErr : CallNextEventHandler(inCall, inEvent);
    // If nothing was painted here, the answer is that of the handlers called before, or not
    // handled for a standard frame, so that the event travels on.
    return PaintWindow() ? noErr : status;
}

OSStatus PxWindowFrameView::HandleCommandEvent(EventRef inEvent)
{
    PxCommand command {};
    PX_TRY(ReadParam(inEvent, kEventParamDirectObject, command), "MissingParameter");
    // Every kind other than processing is treated as a status request, so no third command kind
    // should be routed here.
    return HandledIf(
        GetEventKind(inEvent) == kEventCommandProcess ? ProcessCommand(command) : UpdateCommandStatus(command));
}

bool PxWindowFrameView::ProcessCommand(const PxCommand& inCommand)
{
    const bool toolbarIsFree = fToolbar != nullptr && !IsToolbarConfigSheetRunning();
    switch (inCommand.commandID) {
    case kPxCommandShowToolbar:
    case kPxCommandHideToolbar:
        if (toolbarIsFree)
            ShowHideToolbar(inCommand.commandID == kPxCommandShowToolbar, true);
        // With no toolbar, or with the sheet open, show and hide stay unhandled and others may
        // take them. Customize below is claimed even when it does nothing.
        return toolbarIsFree;
    case kPxCommandCustomizeToolbar:
        if (toolbarIsFree && !fIsModalTarget && IsToolbarConfigurable(fToolbar))
            RunToolbarConfigSheet();
        return true;
    default: return false;
    }
}

bool PxWindowFrameView::UpdateCommandStatus(const PxCommand& inCommand)
{
    // Only a command from a menu has an item to enable.
    if ((inCommand.attributes & kPxCommandFromMenu) == 0)
        return false;
    const bool toolbarIsFree = fToolbar != nullptr && !IsToolbarConfigSheetRunning();
    switch (inCommand.commandID) {
    case kPxCommandShowToolbar: SetCommandItemEnabled(inCommand, toolbarIsFree && !IsToolbarVisible()); return true;
    case kPxCommandHideToolbar: SetCommandItemEnabled(inCommand, toolbarIsFree && IsToolbarVisible()); return true;
    case kPxCommandCustomizeToolbar:
        SetCommandItemEnabled(inCommand, toolbarIsFree && !fIsModalTarget && IsToolbarConfigurable(fToolbar));
        return true;
    // Sets the item but answers false, so handlers further on can still decide about closing. A
    // window without a close box gets an enabled item.
    case kPxCommandClose: SetCommandItemEnabled(inCommand, !fCloseBox || fCloseBox->IsEnabled()); return false;
    default: return false;
    }
}
