// Activation and deactivation of a record, its caret blinking from idle calls or from a timer, and its redraw.

#include "TextEdit/TextEditInternal.h"

#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Plexa/Application.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/InputState.h>
#include <Plexa/MenuEvents.h>

#include <Platform/Clock.h>
#include <Platform/Platform.h>

namespace {

// GetCaretTime answers in ticks, sixty to the second, while event loop timers take seconds, so the
// timer path divides by this and the idle path does not.
constexpr double kTicksPerSecond = 60.0;

/// The one interface type that a record asks its own document for; documents serve others only.
constexpr OSType kTextEditInterfaceType = 'teIn';

double HalfCaretSeconds()
{
    // The division is in floating point, so no fraction is lost: a caret time of 30 ticks gives 30
    // / 60 / 2 = 0.25 seconds between flips.
    return GetCaretTime() / kTicksPerSecond / 2;
}

UInt32 HalfCaretTicks()
{
    return GetCaretTime() / 2;
}

// One step of blinking, shared by TEIdle and the timer. Pending buffered text goes first and uses
// up the step; otherwise the caret is flipped once half the caret time has passed since the last
// flip.
void DoTEIdle(TEHandle inTE)
{
    // While TEClick is tracking the mouse it has hidden the caret itself, so a timer firing inside
    // that loop must not draw it.
    if (Rec(inTE).active == 0 || IsTrackingTEClick())
        return;
    if (CheckFlushTextBuffer(inTE)) {
        // The caret is taken off at its old place before the flush can change the text, and is
        // drawn again only once the text and the leading edge flag are settled.
        const TEEntry entry(inTE);
        HideCaret(inTE);
        FlushTextBuffer(inTE);
        SetLeadingEdgeClick(inTE, false);
        ShowCaret(inTE);
        return;
    }
    // Only an insertion point blinks; a selected range has no caret to flip.
    if (Rec(inTE).selStart != Rec(inTE).selEnd)
        return;
    const UInt32 now = TickCount();
    // The comparison is strict: with a last flip at tick 100 and half the caret time at 15,
    // nothing happens at tick 115 and the caret flips at 116.
    if (Rec(inTE).caretTime + HalfCaretTicks() < now) {
        const TEEntry entry(inTE);
        if (IsCaretOn(Rec(inTE)))
            HideCaret(inTE);
        else
            ShowCaret(inTE);
        Rec(inTE).caretTime = now;
    }
}

void TEIdleTimer(EventLoopTimerRef, void* inUserData)
{
    DoTEIdle(static_cast<TEHandle>(inUserData));
}

// The reference is cleared with the timer, so a second call does nothing and PushCaretTimer never
// reaches a removed timer.
void RemoveCaretTimer(TEHandle inTE)
{
    if (Dispatch(inTE).fTEIdleTimerRef != nullptr) {
        RemoveEventLoopTimer(Dispatch(inTE).fTEIdleTimerRef);
        Dispatch(inTE).fTEIdleTimerRef = nullptr;
    }
}

/// Replaces the record's caret timer: an end of menu tracking may come without its begin, and a timer left behind
/// would fire for the record after it is disposed.
void InstallCaretTimer(TEHandle inTE)
{
    RemoveCaretTimer(inTE);
    EventLoopTimerRef timer = nullptr;
    if (InstallEventLoopTimer(GetMainEventLoop(), HalfCaretSeconds(), HalfCaretSeconds(), TEIdleTimer, inTE, &timer)
        == noErr)
        Dispatch(inTE).fTEIdleTimerRef = timer;
}

// Stops the blinking while a menu is tracked and starts it again afterwards. The feature flag is
// read again at the end of tracking, so a record whose idle timer was switched off meanwhile gets
// no new one.
OSStatus TEIdleMenuTrackingHandler(EventHandlerCallRef, EventRef inEvent, void* inUserData)
{
    const auto hTE = static_cast<TEHandle>(inUserData);
    if (GetEventClass(inEvent) == kEventClassMenu) {
        if (GetEventKind(inEvent) == kEventMenuBeginTracking)
            RemoveCaretTimer(hTE);
        else if (GetEventKind(inEvent) == kEventMenuEndTracking && GetFeatureFlag(hTE, teFeatureIdleTimer))
            InstallCaretTimer(hTE);
    }
    // The events are only observed; answering that they were not handled lets the other handlers
    // have them too.
    return eventNotHandledErr;
}

constexpr EventTypeSpec kMenuTrackingEvents[] = {
    { kEventClassMenu, kEventMenuBeginTracking },
    { kEventClassMenu, kEventMenuEndTracking },
};

// Answers the record's document, creating it on first use and keeping it for later activations.
// fAllocatedTSMDocument is set only for a document made here, which tells it from one that was
// already in the field. Null comes back when creation fails, and TEActivate then goes on without a
// document.
TSMDocumentID CreateTSMDocument(TEHandle inTE)
{
    TEDispatchRec& dispatch = Dispatch(inTE);
    if (dispatch.fTSMDocument == nullptr) {
        OSType types[] = { kTextEditInterfaceType };
        TSMDocumentID document = nullptr;
        if (NewTSMDocument(1, types, &document, reinterpret_cast<PxRefCon>(inTE)) == noErr && document != nullptr) {
            Dispatch(inTE).fTSMDocument = document;
            Dispatch(inTE).fAllocatedTSMDocument = true;
        }
    }
    return Dispatch(inTE).fTSMDocument;
}

}

// Puts the next flip half a caret time from now, so a caret that was just drawn stays visible for
// a full phase. A record without a timer is left alone.
void PushCaretTimer(TEHandle inTE)
{
    if (const EventLoopTimerRef timer = Dispatch(inTE).fTEIdleTimerRef)
        SetEventLoopTimerNextFireTime(timer, HalfCaretSeconds());
}

void TEActivate(TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TEActivate_NoRecord");
    // A second activation must stop here, or it would install another menu handler and lose the
    // reference to the first.
    if (Rec(inTE).active != 0)
        return;
    {
        const TEEntry entry(inTE);
        const bool hasHole = FindInlineInputHole(inTE) != nullptr;
        if (hasHole)
            BeginTSMCaret(inTE);
        // With outline highlighting an inactive record still shows its selection, so that drawing
        // is turned off while active is still 0, and the selection is turned on again after active
        // becomes 1.
        if (GetFeatureFlag(inTE, teFeatureOutlineHilite) && !hasHole)
            TurnSelectionOnOff(false, inTE);
        Rec(inTE).active = 1;
        ValidateAnchorPoint(inTE);
        if (!hasHole && Rec(inTE).selStart != Rec(inTE).selEnd)
            TurnSelectionOnOff(true, inTE);
        if (hasHole)
            EndTSMCaret(inTE, false);
        ActivateAllInlineHoles(inTE);
    }
    if (GetFeatureFlag(inTE, teFeatureIdleTimer)) {
        InstallCaretTimer(inTE);
        EventHandlerRef handler = nullptr;
        // The handler holds the record's handle as its user data, so the reference is kept for
        // DeactivateTE to remove it.
        if (InstallEventHandler(GetApplicationEventTarget(), TEIdleMenuTrackingHandler, std::size(kMenuTrackingEvents),
                kMenuTrackingEvents, inTE, &handler)
            == noErr)
            Dispatch(inTE).fTEIdleEventHandlerRef = handler;
    }
    if (GetFeatureFlag(inTE, teFeatureTextServices)) {
        if (const TSMDocumentID document = CreateTSMDocument(inTE))
            ActivateTSMDocument(document);
    }
}
PX_CATCH()

void TEDeactivate(TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TEDeactivate_NoRecord");
    if (Rec(inTE).active != 0)
        DeactivateTE(inTE, false);
}
PX_CATCH()

void DeactivateTE(TEHandle inTE, bool inFromDispose)
{
    {
        const TEEntry entry(inTE);
        DisposeOffScrWorld(inTE);
        const bool hasHole = DeactivateAllInlineHoles(inTE) != nullptr;
        if (!inFromDispose) {
            // The selection is turned off while the record still counts as active, and turned on
            // again after the change only for outline highlighting, the mirror of the order in
            // TEActivate.
            if (hasHole)
                BeginTSMCaret(inTE);
            else
                TurnSelectionOnOff(false, inTE);
            Rec(inTE).active = 0;
            if (GetFeatureFlag(inTE, teFeatureOutlineHilite) && !hasHole)
                TurnSelectionOnOff(true, inTE);
            if (hasHole)
                EndTSMCaret(inTE, false);
        } else {
            Rec(inTE).active = 0;
        }
    }
    RemoveCaretTimer(inTE);
    if (Dispatch(inTE).fTEIdleEventHandlerRef != nullptr) {
        RemoveEventHandler(Dispatch(inTE).fTEIdleEventHandlerRef);
        Dispatch(inTE).fTEIdleEventHandlerRef = nullptr;
    }
    if (!inFromDispose && GetFeatureFlag(inTE, teFeatureTextServices) && Dispatch(inTE).fTSMDocument != nullptr)
        DeactivateTSMDocument(Dispatch(inTE).fTSMDocument);
}

void TEIdle(TEHandle inTE)
try {
    // A record with the idle timer feature blinks from its timer, so idle calls are ignored for
    // it; a null record is passed over without a report.
    if (inTE != nullptr && !GetFeatureFlag(inTE, teFeatureIdleTimer))
        DoTEIdle(inTE);
}
PX_CATCH()

void TEShowHideCaret(Boolean inTurnOn, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TEShowHideCaret_NoRecord");
    const TERec& te = Rec(inTE);
    // Nothing is drawn for an inactive record, for a selected range, or when the caret is already
    // in the wanted state.
    if (te.active == 0 || te.selStart != te.selEnd || IsCaretOn(te) == static_cast<bool>(inTurnOn))
        return;
    const TEEntry entry(inTE);
    if (inTurnOn)
        ShowCaret(inTE);
    else
        HideCaret(inTE);
}
PX_CATCH()

void TEUpdate(const Rect* inUpdate, TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr && inUpdate != nullptr, "TEUpdate_NoRecord");
    const TEEntry entry(inTE);
    DoUpdateRect(*inUpdate, inTE);
}
PX_CATCH()

void TEConfirmInlineInput(TEHandle inTE)
try {
    PX_REQUIRE(inTE != nullptr, "TEConfirmInlineInput_NoRecord");
    if (Dispatch(inTE).fTSMDocument != nullptr)
        FixTSMDocument(Dispatch(inTE).fTSMDocument);
}
PX_CATCH()
