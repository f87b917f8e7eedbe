// Following a press on a part of a view until the button is released.
#include "Controls/Source/Input/ViewTracking.h"

#include "Appearance/AppearanceCore/ThemeAnimationTimeout.h"
#include "Controls/Source/DefinitionEvent.h"
#include "Controls/Source/DefinitionEvents.h"
#include "Controls/Source/ViewMessages.h"
#include "Events/Tracking/MouseTracking.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/AutoreleasePool.h"

#include <Plexa/Application.h>
#include <Plexa/EventLoop.h>
#include <Plexa/InputState.h>
#include <Plexa/MouseTracking.h>

#include <algorithm>

namespace {

/// One run of the loop that hilites a part while the mouse is over it, and repeats its action.
class PartTracker {
public:
    PartTracker(PxView* inView, ControlPartCode inPart, ControlActionUPP inAction, const GlyphState* inGlyphState,
        UInt32& ioModifiers)
        : fView(inView)
        , fAction(inAction)
        , fGlyphState(inGlyphState)
        , fModifiers(ioModifiers)
        , fPart(inPart)
        , fTrackedPart(inPart)
    {
    }

    ControlPartCode Run()
    {
        const TMouseCoalescer coalescer;
        while (Step()) { }
        // Only the press's own highlight goes: asked for no part, a view's highlight would make it active or
        // enabled again when it was made inactive or disabled before or during the press.
        if (fView && fTrackedPart <= kViewPartLastFixed)
            HilitePane(fView.Get(), kControlNoPart);
        return fPart;
    }

private:
    bool Step()
    {
        const ScopedAutoreleasePool pool;
        HilitePane(fView.Get(), fPart);
        if (fView && fFires && fAction != nullptr)
            Fire();
        if (!fView)
            return false;

        const bool repeatWasScheduled = fNextActionTime.has_value();
        PxPoint where {};
        const MouseTrackingResult result = WaitForMouse(where);
        if (!fView || result == kMouseTrackingMouseUp || fTrackedPart > kViewPartLastFixed)
            return false;

        const ControlPartCode part = fView->GetRawPartHit(where);
        if (fTrackedPart == kControlNoPart || (IsUpOrDownButtonPart(fTrackedPart) && IsUpOrDownButtonPart(part)))
            fTrackedPart = part;
        fFires = part != fPart || result == kMouseTrackingTimedOut || !repeatWasScheduled;
        fPart = part == fTrackedPart ? part : ControlPartCode { kControlNoPart };
        return static_cast<bool>(fView);
    }

    void Fire()
    {
        const EventTime now = GetCurrentEventTime();
        ControlPartCode actionPart = fPart;
        Boolean autoRepeats = false;
        SendControlDefGetActionProcPart(fView.Get(), fPart, fModifiers, &actionPart, &autoRepeats);
        if (fView)
            CallControlActionProcGlyphState(fAction, fView->GetControlRef(), actionPart, fGlyphState);

        fNextActionTime.reset();
        const bool scrolls = fPart >= kViewPartUpButton && fPart <= kViewPartPageDown;
        if (fView && (autoRepeats || scrolls) && !IsAtLimit())
            fNextActionTime = now + CalculateDecayedScrollDelay(fStartTime, now);
    }

    bool IsAtLimit() const
    {
        const bool up = fPart == kViewPartUpButton || fPart == kViewPartPageUp;
        const bool towardMinimum = up != fView->HasFeature(kControlInvertsUpDownMeaning);
        return fView->GetValue() == (towardMinimum ? fView->GetMinimum() : fView->GetMaximum());
    }

    MouseTrackingResult WaitForMouse(PxPoint& outWhere)
    {
        const bool buttonIsUp = GetCurrentEventButtonState() == 0;
        EventTimeout timeout = kEventDurationForever;
        if (buttonIsUp)
            timeout = 0;
        else if (fNextActionTime)
            timeout = std::max(0.0, *fNextActionTime - GetCurrentEventTime());

        const WindowRef window = GetWindowForTML(fView.Get());
        Point location {};
        MouseTrackingResult result = 0;
        const OSStatus status = TrackMouseLocationWithOptions(WindowAsTrackingPort(window),
            kTrackMouseLocationOptionWindowCoordinates, timeout, &location, &fModifiers, &result);
        if (status != noErr || !fView)
            return kMouseTrackingMouseUp;

        if (window == fView->GetWindowRef()) {
            fView->WindowToLocalPoint(ToPxPoint(location), &outWhere);
        } else {
            GetMouse(&location);
            outWhere = ToPxPoint(location);
        }
        const bool nothingMoreComes =
            buttonIsUp && (result == kMouseTrackingTimedOut || result == kMouseTrackingMouseMoved);
        return nothingMoreComes ? MouseTrackingResult { kMouseTrackingMouseUp } : result;
    }

    const ViewWatch fView;
    const ControlActionUPP fAction;
    const GlyphState* const fGlyphState;
    const EventTime fStartTime = GetCurrentEventTime();
    UInt32& fModifiers;
    ControlPartCode fPart; ///< The tracked part while the mouse is over it, else none.
    ControlPartCode fTrackedPart;
    std::optional<EventTime> fNextActionTime;
    bool fFires = true;
};

ControlPartCode TrackPress(
    PxView& ioView, PxPoint inWhere, UInt32& ioModifiers, ControlActionUPP inAction, const GlyphState& inGlyphState)
{
    const ViewWatch view(&ioView);
    const bool playSound = view->HasClassicFeature(kControlPlaysTrackingSounds);
    const bool scrollToHere = (!IsCallableAction(inAction) || view->HasFeature(kControlSupportsLiveFeedback))
        && SendControlDefGetScrollToHereStartPoint(&ioView, PxPoint(inWhere), ioModifiers, &inWhere) == noErr;
    if (!view)
        return kControlNoPart;
    const ControlPartCode part = view->GetRawPartHit(inWhere);
    if (!view)
        return kControlNoPart;

    if (part > kViewPartLastFixed)
        return view->DragIndicator(inWhere, &ioModifiers, inAction, &inGlyphState, playSound, scrollToHere);
    if (inAction == kControlOwnAction)
        return view->ArchaicAutoTrackInternal(playSound, part);
    return view->BasicTrackInternal(inWhere, ioModifiers, part, inAction, playSound, &inGlyphState, &ioModifiers);
}

}

OSStatus PxView::Track(const PxPoint& inWhere, UInt32* ioModifiers, ControlActionUPP inAction, EventRef inMouseEvent,
    ControlPartCode* outPart)
{
    return SendControlDefTrack(this, inWhere, ioModifiers, inAction, inMouseEvent, outPart);
}

OSStatus PxView::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    const TMouseCoalescer coalescer;
    PX_REQUIRE(outPart != nullptr, "InvalidOutput", paramErr);
    *outPart = kControlNoPart;
    PX_REQUIRE(IsEnabled() && IsVisible(), "CantTrackDisabledOrInvisibleControl", kViewHiddenOrDisabledErr);
    PX_REQUIRE_PARAM(PxPoint, where, "MissingParameter", inEvent, kEventParamMouseLocation);
    PX_REQUIRE_PARAM(UInt32, modifiers, "MissingParameter", inEvent, kEventParamKeyModifiers);

    const SavedPort savedPort(GetSkPort());
    GlyphState glyphState {};
    NormalizeGlyphState(&glyphState);
    *outPart = TrackPress(
        *this, where, modifiers, GetParamOrZero<ControlActionUPP>(inEvent, kEventParamControlAction), glyphState);
    RecordAnimationTimeout();
    RestoreGlyphState(&glyphState);
    PX_VERIFY(SetParam(inEvent, kEventParamKeyModifiers, modifiers));
    return noErr;
}

ControlPartCode PxView::BasicTrackInternal(const PxPoint&, UInt32 inModifiers, ControlPartCode inStartPart,
    ControlActionUPP inAction, bool, const GlyphState* inGlyphState, UInt32* outFinalModifiers)
{
    PX_REQUIRE(outFinalModifiers != nullptr, "InvalidOutput", kControlNoPart);
    *outFinalModifiers = inModifiers;
    return PartTracker(this, inStartPart, inAction, inGlyphState, *outFinalModifiers).Run();
}

ControlPartCode PxView::ArchaicAutoTrackInternal(bool, ControlPartCode inPart)
{
    // The press's highlight only, as in the other tracking: asked for no part, a view's highlight would make it active
    // or enabled again when it was inactive or disabled before or during the press.
    const ViewWatch self(this);
    HilitePane(this, inPart);
    if (self)
        SendControlDefArbitraryMessage(this, kControlMsgAutoTrack, inPart, nullptr);
    if (self)
        HilitePane(this, kControlNoPart);
    return inPart;
}

void CallControlActionProcGlyphState(
    ControlActionUPP inAction, ControlRef inControl, ControlPartCode inPart, const GlyphState* inGlyphState)
{
    RestoreGlyphState(inGlyphState);
    InvokeControlActionUPP(inControl, inPart, inAction);
    GlyphState leftByAction {};
    NormalizeGlyphState(&leftByAction);
}

OSStatus ScrollDelay(UInt32 inStartTicks, UInt32 inActionTicks, ControlPartCode)
{
    constexpr EventTypeSpec kButtonChanges[] = { { kEventClassMouse, kEventMouseDown },
        { kEventClassMouse, kEventMouseUp } };
    const EventTime delay =
        CalculateDecayedScrollDelay(TicksToEventTime(inStartTicks), TicksToEventTime(inActionTicks));
    EventRef waiting = nullptr;
    ReceiveNextEvent(std::size(kButtonChanges), kButtonChanges, delay, false, &waiting);
    return noErr;
}
