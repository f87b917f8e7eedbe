// The first half of a key's road into text: keys are translated while they wait in the queue, with the dead-key
// state that the keys before them left, and a raw key that reaches the text services is handed to the active
// document's input methods or made text.

#include "TextServicesMgr/Sources/RawKeys.h"
#include "TextServicesMgr/Sources/Diagnostics.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "TextServicesMgr/Sources/SelectedInputMethods.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include "Events/EventParameters.h"
#include "Keyboards/Source/KeyboardLayoutAccess.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Platform/Processes.h>
#include <Plexa/EventQueue.h>
#include <Plexa/KeyboardEvents.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/Private/EventsPrivate.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/WindowEvents.h>

#include <algorithm>
#include <cstdio>

namespace {

// The index is the event kind less one, so the names must stay in the order of the kinds, with
// kEventRawKeyDown equal to 1: kind 1 gives the first name and kind 4 the last. KindName checks
// that range before it indexes.
constexpr const char* kEventKindStrings[] = { "kEventRawKeyDown", "kEventRawKeyRepeat", "kEventRawKeyUp",
    "kEventRawKeyModifiersChanged" };

const char* KindName(EventRef inEvent)
{
    const UInt32 kind = GetEventKind(inEvent);
    return kind >= kEventRawKeyDown && kind <= kEventRawKeyModifiersChanged ? kEventKindStrings[kind - 1] : "";
}

/// One line of the key road's trace, printed only while tracing is on.
template<typename... Values>
void TraceLine(const char* inFormat, Values... inValues)
{
    // The test comes after the caller has worked out the values, so the parameter reads in a trace
    // call run even with tracing off. Values passed here must therefore have no side effects.
    if (!TSMTracingEvents())
        return;
    // A line without values is written as it stands, so a percent sign in it is not taken for a
    // conversion. The newline is added below for both forms, which is why the formats carry none
    // and an empty format prints a blank line between events.
    if constexpr (sizeof...(Values) == 0)
        std::fputs(inFormat, stdout);
    else
        std::printf(inFormat, inValues...);
    std::putchar('\n');
}

/// The event's own dead-key states, for the trace.
void TraceEventStates(const char* inStatesFormat, const char* inGeneralFormat, EventRef inEvent)
{
    UInt32 general = 0;
    GetKeyboardEventDeadKeyState(inEvent, &general);
    TraceLine(inStatesFormat, static_cast<long>(GetParamOrZero<UInt32>(inEvent, kEventParamUnicodeDeadKeyState)),
        static_cast<long>(GetParamOrZero<UInt32>(inEvent, kEventParamLegacyDeadKeyState)));
    TraceLine(inGeneralFormat, static_cast<long>(general));
}

void TraceProcessStates(const char* inFormat)
{
    UInt32 unicode = 0, legacy = 0;
    GetMultiDeadKeyState(&unicode, &legacy);
    TraceLine(inFormat, static_cast<long>(unicode), static_cast<long>(legacy));
}

/// A dead-key state of the source event, or 0 with a trace of why there is none.
UInt32 SourceState(EventRef inEvent, EventParamName inName, const char* inFound, const char* inMissing)
{
    UInt32 state = 0;
    const OSStatus err = inName == 0
        ? GetKeyboardEventDeadKeyState(inEvent, &state)
        : GetEventParameter(inEvent, inName, typeUInt32, nullptr, sizeof(state), nullptr, &state);
    if (err == noErr) {
        TraceLine(inFound, static_cast<long>(state));
        return state;
    }
    state = 0;
    TraceLine(inMissing, static_cast<long>(err), static_cast<long>(state));
    return state;
}

// True for presses, repeats and releases that still need a layout to give them text. Modifier
// changes have no text, and keys marked as made from text already carry theirs, so neither takes
// part in the chain of dead-key states.
bool IsKeyTransRelatedEvent(EventRef inEvent)
{
    const UInt32 kind = GetEventKind(inEvent);
    return GetEventClass(inEvent) == kEventClassKeyboard
        && (kind == kEventRawKeyDown || kind == kEventRawKeyRepeat || kind == kEventRawKeyUp)
        && !GetParamOrZero<bool>(inEvent, kEventParamRawKeyFromText);
}

// A key that WhileDispatched has marked is passed over. If it still sits in the queue while a
// receiver handles it, the search yields the key waiting behind it and not the one in hand.
Boolean TSMKeyTransRelatedComparator(EventRef inEvent, void*)
{
    return IsKeyTransRelatedEvent(inEvent) && !GetParamOrZero<bool>(inEvent, kEventParamKeyIsBeingDispatched);
}

// The event stays in the queue: this looks and does not remove. Null means that no key waits there
// for translation.
EventRef NextKeyInQueue()
{
    return FindSpecificEventInQueue(GetCurrentEventQueue(), TSMKeyTransRelatedComparator, nullptr);
}

constexpr EventParamName kGeneralDeadKeyState = 0;

// Translates inNext as though inEvent had just been typed. The states stored on inEvent become the
// process's, TSMProcessRawKeyCode runs on inNext, and the process's own states come back. For
// example, with 0 pending in the process and 5 on inEvent, inNext is translated under 5 and the
// process is at 0 again afterwards.
void KeyboardTranslateEventFromEvent(EventRef inEvent, EventRef inNext)
{
    UInt32 savedUnicode = gUCHRDeadKeyState;
    UInt32 savedLegacy = gKCHRDeadKeyState;
    GetMultiDeadKeyState(&savedUnicode, &savedLegacy);
    TraceLine("KTEventFromEvent: Saving global dead states uchr = %ld, KCHR = %ld", static_cast<long>(savedUnicode),
        static_cast<long>(savedLegacy));
    const UInt32 legacy = SourceState(inEvent, kEventParamLegacyDeadKeyState, "KTEventFromEvent: KCHR state = %ld",
        "KTEventFromEvent: Couldn't obtain KCHR state from event... Err = %ld, using state = %ld");
    const UInt32 unicode = SourceState(inEvent, kEventParamUnicodeDeadKeyState, "KTEventFromEvent: 'uchr' state = %ld",
        "KTEventFromEvent: Couldn't obtain 'uchr' state from event... Err = %ld, using state = %ld");
    SaveMultiDeadKeyState(unicode, legacy);
    UInt32 general = 0;
    // An event that was never translated has no general state. The call is then skipped, and the
    // pair stored just above, with 0 for each missing part, stands by itself.
    if (GetKeyboardEventDeadKeyState(inEvent, &general) == noErr)
        SaveDeadKeyState(general);
    SourceState(inEvent, kGeneralDeadKeyState, "KTEventFromEvent: general dead state = %ld",
        "KTEventFromEvent: Couldn't obtain general dead state from event... Err = %ld, using state = %ld");
    // The result is not checked. If inNext had no general state and its translation fails, it
    // still has none, and TranslatedDeadKeyState tries again when the key is processed.
    TSMProcessRawKeyCode(inNext);
    TraceEventStates("KTEventFromEvent: Resulting event Dead states uchr = %ld, KCHR = %ld",
        "KTEventFromEvent: Resulting general event Dead state: %ld", inNext);
    // inEvent is still on its way to a receiver, and its states become the process's in
    // ProcessKeyPress. Leaving them here would show a dead key as pending before its key was
    // handled.
    SaveMultiDeadKeyState(savedUnicode, savedLegacy);
    TraceLine("KTEventFromEvent: Restoring global dead states uchr = %ld, KCHR = %ld", static_cast<long>(savedUnicode),
        static_cast<long>(savedLegacy));
    TraceLine("");
}

/// The event's dead-key states become the process's.
void CommitDeadKeyStates(EventRef inEvent, UInt32 inState)
{
    SaveMultiDeadKeyState(GetParamOrZero<UInt32>(inEvent, kEventParamUnicodeDeadKeyState),
        GetParamOrZero<UInt32>(inEvent, kEventParamLegacyDeadKeyState));
    SaveDeadKeyState(inState);
}

/// Fills the key buffers with as much of the event's text as they hold; their counts say what they hold, which may
/// be less than the event has.
OSStatus FillKeyBuffers(EventRef inEvent)
{
    // The reported size can exceed the buffer when the event has more text than fits, so it is cut
    // to the buffer's size: 600 bytes of text in a buffer of 512 would leave a count of 512.
    // Readers can then trust the count as a bound.
    PX_PROPAGATE(GetKeyboardEventUnicodes(inEvent, sizeof(gUnicodeBuf), &gUnicodeByteCount, gUnicodeBuf));
    gUnicodeByteCount = std::min<UInt32>(gUnicodeByteCount, sizeof(gUnicodeBuf));
    UInt32 count = 0;
    // A read with no buffer tells whether the event has character codes at all, since
    // TSMProcessRawKeyCode removes the parameter from a key that gives none. The count is zeroed
    // next, so that the previous key's codes are not taken for this one's.
    gKivCharDataAvailable = GetKeyboardEventKivCharCodes(inEvent, 0, &count, nullptr) == noErr;
    gCharCodeCount = 0;
    if (gKivCharDataAvailable)
        PX_PROPAGATE(GetKeyboardEventKivCharCodes(inEvent, sizeof(gCharCodeBuf), &gCharCodeCount, gCharCodeBuf));
    gCharCodeCount = std::min<UInt32>(gCharCodeCount, sizeof(gCharCodeBuf));
    return noErr;
}

/// The event's general dead-key state, translating it first when it never was.
OSStatus TranslatedDeadKeyState(EventRef inEvent, UInt32& outState)
{
    OSStatus status = GetKeyboardEventDeadKeyState(inEvent, &outState);
    // Keys that waited in the queue were normally translated by the observers; one that arrives
    // without a state is translated now, under the process's current states. Errors other than a
    // missing parameter go straight back to the caller.
    if (status == eventParameterNotFoundErr) {
        TraceLine("TSMProcessRawKeyEvent: *** UnTranslated %s", KindName(inEvent));
        PX_PROPAGATE(TSMProcessRawKeyCode(inEvent));
        status = GetKeyboardEventDeadKeyState(inEvent, &outState);
    }
    return status;
}

/// Hands the event over with its being-dispatched mark set, and puts the mark back after.
template<typename Step>
auto WhileDispatched(EventRef inEvent, Step inStep)
{
    // The earlier value is kept and put back, not simply cleared, so a nested call for the same
    // event does not remove the mark that the outer call still relies on.
    const bool was = GetParamOrZero<bool>(inEvent, kEventParamKeyIsBeingDispatched);
    SetParam(inEvent, kEventParamKeyIsBeingDispatched, true);
    const auto result = inStep();
    SetParam(inEvent, kEventParamKeyIsBeingDispatched, was);
    return result;
}

/// Offers the event to the active document's input methods of the current script; true when one took it.
bool OfferToInputMethods(EventRef inEvent)
{
    // The instances are asked in order and the first nonzero answer ends the search, so at most
    // one input method takes the event. An instance without a record in the component list is
    // skipped.
    for (const ComponentInstance instance : utScriptComponentInstancesForDoc(gActiveDocID, utGetCurrentScript())) {
        const ComponentInstanceXElem* element = FindComponentInstanceElem(instance);
        if (element != nullptr && TSMEventToInputMethod(inEvent, gActiveDocID, element->compInstanceClass) != 0)
            return true;
    }
    return false;
}

Boolean CurrentProcessHasKeyFocus()
{
    ProcessSerialNumber focus {};
    if (TPSGetKeyFocusProcess(&focus) != noErr)
        return false;
    // kCurrentProcess is a placeholder and not a real serial number, so the two must be compared
    // through TPSEqualProcess; comparing the fields directly would not match.
    const ProcessSerialNumber current { 0, kCurrentProcess };
    return TPSEqualProcess(&focus, &current);
}

// Opens the shared window context on first use and ties it to the active document before the event
// goes in, so a document must be active already. A failed opening is answered with
// eventNotHandledErr, which lets DeliverKeyPress go on to the ordinary input methods.
OSStatus OfferToBottomLineWindow(EventRef inEvent, const char* inFailureLabel)
{
    if (gSWMContext == nullptr && swmDoOpen(&gSWMContext) != noErr) {
        PX_REPORT("err == noErr", inFailureLabel, eventNotHandledErr);
        return eventNotHandledErr;
    }
    RecordOf(gActiveDocID).iDocSWMContext = gSWMContext;
    return swmDoEvent(gSWMContext, inEvent);
}

// Tries the receivers in a fixed order: the simulated test client, the bottom-line window, then
// TSMKeyEvent. eventNotHandledErr passes the key to the next one; any other status from the first
// two, an error included, ends the search. The key buffers are filled before the first of them is
// asked.
OSStatus DeliverKeyPress(EventRef inEvent)
{
    PX_PROPAGATE(FillKeyBuffers(inEvent));
    if (TSMSimulateClient()) {
        if (const OSStatus tested = EventIsTSMKeyTest(inEvent); tested != eventNotHandledErr)
            return tested;
    }
    if (utDocNeedsInputWindow(gActiveDocID)) {
        if (const OSStatus status = OfferToBottomLineWindow(inEvent, "TSMProcessRawKeyEvent_SWMGlobalsBail");
            status != eventNotHandledErr)
            return status;
    }
    const Boolean taken = WhileDispatched(inEvent, [&] { return TSMKeyEvent(inEvent, gActiveDocID); });
    return taken ? OSStatus { noErr } : +eventNotHandledErr;
}

// The committing half of a key press. The key's own states, worked out while it waited or just
// now, become the process's before delivery, and they stay unless delivery fails. If translation
// itself fails, the function returns before touching the process's states.
OSStatus ProcessKeyPress(EventRef inEvent)
{
    SetParam(inEvent, kEventParamPreserveDeadKeyState, true);
    UInt32 state = 0;
    PX_PROPAGATE(TranslatedDeadKeyState(inEvent, state));
    // A key that fails on its way, memory running short for instance, is not typed: the dead key before it stays
    // pending, as the accent that its session shows still says, so that the next key completes or confirms it.
    ScopeExit restore([unicode = gUCHRDeadKeyState, legacy = gKCHRDeadKeyState] {
        gUCHRDeadKeyState = unicode;
        gKCHRDeadKeyState = legacy;
    });
    // This must come after the guard above, which copied the old states when it was made.
    // Committing first would make the guard restore the new ones.
    CommitDeadKeyStates(inEvent, state);
    TraceEventStates("TSMProcessRawKeyEvent: Commiting event Dead states uchr = %ld, KCHR = %ld",
        "TSMProcessRawKeyEvent: Commiting general event Dead state: %ld", inEvent);
    TraceLine("");
    const OSStatus status = DeliverKeyPress(inEvent);
    // An unhandled key counts as typed too, since it goes back to the caller to be dealt with
    // there. Its dead-key state must therefore stand, and only a real error brings the old one
    // back.
    if (status == noErr || status == eventNotHandledErr)
        restore.Dismiss();
    return status;
}

// Serves key releases and modifier changes. They go to the input methods alone, without filling
// the key buffers or committing a dead-key state, and are left unhandled when another process has
// the key focus.
OSStatus ProcessKeyRelease(EventRef inEvent)
{
    if (!CurrentProcessHasKeyFocus())
        return eventNotHandledErr;
    const bool taken = WhileDispatched(inEvent, [&] { return OfferToInputMethods(inEvent); });
    return taken ? OSStatus { noErr } : +eventNotHandledErr;
}

}

void KeyEventPostedObserver(EventLoopObserverTime, EventRef inEvent, void*)
{
    if (!IsKeyTransRelatedEvent(inEvent))
        return;
    TraceLine("Posted observer: %s", KindName(inEvent));
    // With no key waiting before it, the states of the process are the right ones for this key, so
    // it is translated at once. A key posted behind others must wait for the states of the key
    // before it: with A, B and C queued, A is translated here, B when A is dequeued, and C when B
    // is.
    if (NextKeyInQueue() == inEvent) {
        TraceLine("Posted observer: Event at head of queue...");
        TraceProcessStates("Posted observer: Translating with Dead states uchr = %ld, KCHR = %ld");
        TSMProcessRawKeyCode(inEvent);
        TraceEventStates("Posted observer: Resulting event Dead states uchr = %ld, KCHR = %ld",
            "Posted observer: Resulting general event Dead state: %ld", inEvent);
    }
    TraceLine("");
}

void KeyEventDeQueuedObserver(EventLoopObserverTime, EventRef inEvent, void*)
{
    if (!IsKeyTransRelatedEvent(inEvent))
        return;
    TraceLine("Dequeue observer: %s", KindName(inEvent));
    EventRef next = NextKeyInQueue();
    // The search can return the very event being dequeued if the queue still lists it. That counts
    // as no next key, since an event cannot be the source of its own states.
    if (next == nullptr || next == inEvent) {
        TraceLine("Dequeue observer: No more key events in queue!");
    } else if (GetEventKind(next) == kEventRawKeyUp || GetEventKind(inEvent) == kEventRawKeyUp) {
        TraceLine(GetEventKind(next) == kEventRawKeyUp
                ? "Dequeue observer: NEXT event is keyUp, calling TSMProcessRawKeyCode..."
                : "Dequeue observer: NEXT event is keyDown, THIS event is keyUp");
        TraceProcessStates("Dequeue observer: Translating event with global dead states uchr = %ld, KCHR = %ld");
        TSMProcessRawKeyCode(next);
        TraceEventStates("Dequeue observer: Resulting event Dead states uchr = %ld, KCHR = %ld",
            "Dequeue observer: Resulting general event Dead state: %ld", next);
    } else {
        TraceLine("Dequeue observer: NEXT event is keyDown, THIS event keyDown... calling KeyTransEventFromEvent");
        // Two presses in a row: this one has not been processed yet, so the process does not know
        // its state. The next key must take it from the event itself.
        KeyboardTranslateEventFromEvent(inEvent, next);
    }
    TraceLine("");
}

// Turns a key code into text and stores everything on the event: the Unicode text, any character
// codes and the three dead-key states. Committing those states to the process is left to
// ProcessKeyPress, which is what allows a key to be translated well before its turn. A modifier
// change returns noErr with nothing added.
OSStatus TSMProcessRawKeyCode(EventRef ioEvent)
try {
    PX_REQUIRE(GetEventClass(ioEvent) == kEventClassKeyboard, "TSMProcessRawKeyCode_NotAKey", +eventNotHandledErr);
    const UInt32 kind = GetEventKind(ioEvent);
    if (kind != kEventRawKeyDown && kind != kEventRawKeyRepeat && kind != kEventRawKeyUp)
        return noErr;
    TSMTempDeadKeyStorageRecord storage;
    KeyboardLayoutRef override = NoteTypingLayoutData(storage);
    // The layout noted for typing comes first; a former host's layout for this key is tried when
    // there is none. Even with no layout reference at all, translation goes on if the storage
    // holds data of either kind.
    if (override == nullptr && (override = FormerHostKeyboardLayoutOfKey(ioEvent)) != nullptr)
        NoteLayoutData(override, storage);
    PX_REQUIRE(override != nullptr || storage.existsUchr || storage.existsKCHR, "TSMProcessRawKeyCode_NoLayoutData",
        OSStatus { resNotFound });
    // A key held with the command key is a shortcut, no part of a dead key's sequence: it is read as if none were
    // pending, so that it gives its one character as a key equivalent must, and it leaves none pending, as hosts drop
    // an accent typed before a shortcut.
    const bool shortcut =
        kind != kEventRawKeyUp && (GetParamOrZero<UInt32>(ioEvent, kEventParamKeyModifiers) & cmdKey) != 0;
    PX_PROPAGATE(shortcut ? TSMKeyTranslateEventWithoutDeadKey(ioEvent, override, &storage, 0, CodesMode::Tolerant)
                          : TSMKeyTranslateEvent(ioEvent, override, &storage, 0, CodesMode::Tolerant));
    PX_PROPAGATE(SetKeyboardEventUnicodes(ioEvent, storage.unicodeBuf, storage.unicodeByteCount));
    // A key can be translated more than once, as after a reset. Codes left from an earlier pass
    // must go when this one gives none, because FillKeyBuffers takes the parameter's presence to
    // mean that there are codes.
    if (storage.kivCharDataAvail && storage.charCodeCount > 0)
        PX_PROPAGATE(SetKeyboardEventKivCharCodes(ioEvent, storage.charCodeBuf, storage.charCodeCount));
    else
        RemoveEventParameter(ioEvent, kEventParamKeyKivCharCodes);
    // TranslatedDeadKeyState reads the presence of this state as the sign of a translated key. It
    // is written after the text, so a failure while storing the text of a new event leaves it
    // unmarked, to be translated again.
    PX_PROPAGATE(SetKeyboardEventDeadKeyState(ioEvent, storage.deadKeyState));
    PX_PROPAGATE(SetParam(ioEvent, kEventParamUnicodeDeadKeyState, storage.uchrDeadKeyState));
    return SetParam(ioEvent, kEventParamLegacyDeadKeyState, storage.kchrDeadKeyState);
}
PX_CATCH(memFullErr)

OSStatus TSMProcessRawKeyEvent(EventRef inEvent)
try {
    PX_REQUIRE(GetEventClass(inEvent) == kEventClassKeyboard, "TSMProcessRawKeyEvent_NotAKey", +eventNotHandledErr);
    if (EnsureActiveDocument("TSMProcessRawKeyEvent_DefaultDocBail", "TSMProcessRawKeyEvent_NoActiveDoc") != noErr)
        return eventNotHandledErr;
    switch (GetEventKind(inEvent)) {
    case kEventRawKeyDown:
    case kEventRawKeyRepeat:
        TraceLine("TSMProcessRawKeyEvent: Processing %s", KindName(inEvent));
        return ProcessKeyPress(inEvent);
    case kEventRawKeyUp: {
        TraceLine("TSMProcessRawKeyEvent: Processing %s", KindName(inEvent));
        // The state is asked for just to have the release translated, and the value is then
        // dropped. A release thus leaves the process's pending dead key as it was.
        UInt32 state = 0;
        const OSStatus status = TranslatedDeadKeyState(inEvent, state);
        TraceLine("");
        PX_PROPAGATE(status);
        return ProcessKeyRelease(inEvent);
    }
    // Modifier changes skip TranslatedDeadKeyState: TSMProcessRawKeyCode gives them no state, so
    // the second read there would fail and the event would not reach the input methods.
    case kEventRawKeyModifiersChanged: return ProcessKeyRelease(inEvent);
    default: return eventNotHandledErr;
    }
}
PX_CATCH(memFullErr)

OSStatus TSMProcessMouseEvent(EventRef inEvent)
try {
    const OSType eventClass = GetEventClass(inEvent);
    const UInt32 kind = GetEventKind(inEvent);
    const bool accepted = (eventClass == kEventClassMouse
                              && (kind == kEventMouseDown || kind == kEventMouseUp || kind == kEventMouseDragged))
        || (eventClass == kEventClassWindow && kind == kEventWindowCursorChange);
    PX_REQUIRE(accepted, "TSMProcessMouseEvent_NotAMouseEvent", +eventNotHandledErr);
    if (EnsureActiveDocument("TSMProcessMouseEvent_DefaultDocBail", "TSMProcessMouseEvent_NoActiveDoc") != noErr)
        return eventNotHandledErr;
    // The order is the reverse of that for key presses: here the input methods are asked first and
    // the bottom-line window gets what they leave.
    if (OfferToInputMethods(inEvent))
        return noErr;
    if (utDocNeedsInputWindow(gActiveDocID))
        return OfferToBottomLineWindow(inEvent, "TSMProcessMouseEvent_SWMGlobalsBail");
    return eventNotHandledErr;
}
PX_CATCH(memFullErr)

OSStatus TSMResetDeadKeyStateFromEvent(EventRef inEvent)
try {
    // The process's state is cleared before the queue is dealt with, because retranslating the
    // next key saves the process's states and puts them back. Done the other way round, the old
    // state could be what is put back.
    SaveDeadKeyState(0);
    ResetEventQueueAndEventDeadKeyState(inEvent);
    return noErr;
}
PX_CATCH(memFullErr)

void ResetEventQueueAndEventDeadKeyState(EventRef inEvent)
{
    const UInt32 kind = GetEventKind(inEvent);
    if (GetEventClass(inEvent) != kEventClassKeyboard || (kind != kEventRawKeyDown && kind != kEventRawKeyRepeat))
        return;
    TraceLine("ResetQueueAndEvent:  Clearing state in current event");
    SetKeyboardEventDeadKeyState(inEvent, 0);
    SetParam(inEvent, kEventParamUnicodeDeadKeyState, UInt32 { 0 });
    SetParam(inEvent, kEventParamLegacyDeadKeyState, UInt32 { 0 });
    EventRef next = NextKeyInQueue();
    if (next == nullptr) {
        TraceLine("ResetQueueAndEvent:  No key events in queue...");
    } else if (next == inEvent) {
        TraceLine("ResetQueueAndEvent:  current event still in queue, Done.");
    } else {
        TraceLine("ResetQueueAndEvent:  Found another event (%s), calling KTEventFromEvent...", KindName(next));
        KeyboardTranslateEventFromEvent(inEvent, next);
    }
    TraceLine("");
}

namespace {

/// Marks a tablet event that the handwriting input methods were offered already.
constexpr EventParamName kEventParamTabletOffered = 'talp';

// Stored for the two accessors at the end; the tablet and Scriva handlers here do not consult it.
Boolean gScrivaWithMouseEnabled = false;

/// Offers the event to the active document's selected handwriting input methods; true when one took it.
bool OfferToHandwritingInputMethods(EventRef inEvent)
{
    for (const ComponentInstance instance : utSelectedComponentInstancesOfClass(gActiveDocID, kInkInputMethodClass)) {
        if (TSMEventToTextService(inEvent, instance, gActiveDocID, false) != 0)
            return true;
    }
    return false;
}

}

OSStatus TSMProcessTabletEvent(EventRef inEvent)
try {
    if (EnsureActiveDocument("TSMProcessTabletEvent_DefaultDocBail", "TSMProcessTabletEvent_NoActiveDoc") != noErr)
        return eventNotHandledErr;
    UInt32 offered = 0;
    // Presence alone counts, not the value. An event that comes round again is left unhandled and
    // not offered twice.
    if (GetEventParameter(inEvent, kEventParamTabletOffered, typeUInt32, nullptr, sizeof(offered), nullptr, &offered)
        == noErr)
        return eventNotHandledErr;
    // Marked before the offer, so that the same event sent back in while an input method works on
    // it is already recognised.
    SetParam(inEvent, kEventParamTabletOffered, UInt32 { 1 });
    return OfferToHandwritingInputMethods(inEvent) ? OSStatus { noErr } : OSStatus { eventNotHandledErr };
}
PX_CATCH(memFullErr)

OSStatus TSMProcessScrivaEvent(EventRef inEvent)
try {
    if (EnsureActiveDocument("TSMProcessScrivaEvent_DefaultDocBail", "TSMProcessScrivaEvent_NoActiveDoc") != noErr)
        return eventNotHandledErr;
    return OfferToHandwritingInputMethods(inEvent) ? OSStatus { noErr } : OSStatus { eventNotHandledErr };
}
PX_CATCH(memFullErr)

Boolean TSMIsScrivaWithMouseEnabled()
{
    return gScrivaWithMouseEnabled;
}

void TSMSetScrivaWithMouseEnabled(Boolean inEnabled)
{
    gScrivaWithMouseEnabled = inEnabled;
}
