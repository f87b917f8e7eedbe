// The document is activated again when the application comes to the front: a quarter of a second after the
// application's activation, or at once after its first window's, whichever comes first. Also the queries about
// the active document.

#include "TextServicesMgr/Sources/CurrentDocument.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "TextServicesMgr/Sources/TSMInternal.h"

#include "Events/EventParameters.h"
#include "Events/Tracking/MouseTracking.h"
#include "InputServices/InputServices.h"
#include "InputSources/TextInputGlobals.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "TextServicesMgr/Sources/InlineHoles.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/KyRunLoop.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/EventLoop.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventTimers.h>
#include <Plexa/Private/EventLoopPrivate.h>
#include <Plexa/Private/TextServicesPrivate.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowTypes.h>

namespace {

constexpr EventTimerInterval kApplicationActivationDelay = 0.25;
// A negative first delay keeps a new timer from firing by itself; Arm sets the real time
// separately.
constexpr EventTimerInterval kDormant = -1.0;

/// The process that shows the system's menu extras, which has no documents of its own to reactivate.
#define kMenuExtrasProcessID KYSTR("orvel.menuextras")

// Each reference doubles as the sign that its timer is installed, and null means none.
// ReactivateFromTimer also compares against it, so it must be cleared whenever the timer is
// removed.
EventLoopTimerRef sActivateTSMDocument_Timer = nullptr;
EventLoopTimerRef sActivateTSMDocument_AfterWindowActivate_Timer = nullptr;
bool sWindowActivatedObserverInstalled = false;

// Activates the active document again, or the default one when none is active, creating the
// default document first if need be. Both timers and TSMActivateDefaultTSMDocumentIfNeeded come
// through here.
OSStatus CallMyActivateTSMDocument()
{
    if (gActiveDocID != nullptr)
        return MyActivateTSMDocument(gActiveDocID);
    if (gDefaultDocID == nullptr)
        PX_PROPAGATE(InitializeDefaultContext());
    return MyActivateTSMDocument(gDefaultDocID);
}

// Nothing happens if the process has lost the front by the time the timer fires, or if the timer
// is not the one still kept. The second test turns away a firing that arrives after Remove has
// cleared the reference.
void ReactivateFromTimer(EventLoopTimerRef inTimer, EventLoopTimerRef inKept, const char* inLabel)
{
    if (IsTSMFrontProcess() && inKept != nullptr && inTimer == inKept)
        PX_VERIFY(CallMyActivateTSMDocument(), inLabel);
}

void ActivateTSMDocument_TimerHandler(EventLoopTimerRef inTimer, void*)
{
    ReactivateFromTimer(inTimer, sActivateTSMDocument_Timer, "ActivateTSMDocument_TimerHandler");
}

void ActivateTSMDocument_AfterWindowActivate_TimerHandler(EventLoopTimerRef inTimer, void*)
{
    ReactivateFromTimer(inTimer, sActivateTSMDocument_AfterWindowActivate_Timer,
        "ActivateTSMDocument_AfterWindowActivate_TimerHandler");
}

/// Installs the timer dormant the first time, then sets when it fires next; the timer is kept for later turns.
void Arm(EventLoopTimerRef& ioTimer, EventLoopTimerProcPtr inHandler, EventTimerInterval inDelay)
{
    // Installation happens once per timer, in the common run-loop modes, so that it can also fire
    // while the loop runs in another of those modes, such as during tracking. On failure the
    // reference goes back to null and the next call tries again.
    if (ioTimer == nullptr
        && InstallEventLoopTimerInMode(
               GetCurrentEventLoop(), kKyRunLoopCommonModes, kDormant, 0, inHandler, nullptr, &ioTimer)
            != noErr) {
        PX_REPORT("err == noErr", "InstallActivateTSMDocument_Timer", paramErr);
        ioTimer = nullptr;
        return;
    }
    // Arming a timer that is already waiting moves its time and does not add a second firing:
    // armed at 0 and again at 0.1 seconds with a delay of 0.25, it fires at 0.35.
    SetEventLoopTimerNextFireTime(ioTimer, inDelay);
}

void Remove(EventLoopTimerRef& ioTimer)
{
    if (ioTimer != nullptr)
        RemoveEventLoopTimer(ioTimer);
    ioTimer = nullptr;
}

// Reacts to one window activation and then takes itself out, so later windows do not activate the
// document again. It cancels the quarter-second timer as well: if the application is activated at
// 0 and a window at 0.1 seconds, the document is activated just after 0.1 and not again at 0.25.
void WindowActivated_EventObserver(EventLoopObserverTime, EventRef inEvent, void*)
{
    if (GetEventClass(inEvent) != kEventClassWindow || GetEventKind(inEvent) != kEventWindowActivated)
        return;
    RemoveWindowActivated_Observer();
    RemoveActivateTSMDocument_Timer();
    // A timer with no delay lets the activation run from the event loop, after this observer has
    // returned, and not in the middle of the posting of the window's event.
    InstallActivateTSMDocument_AfterWindowActivate_Timer();
}

bool IsMenuExtrasProcess()
{
    const KyStringRef identifier = PlexkitGetProcessID();
    return identifier != nullptr && KyEqual(identifier, kMenuExtrasProcessID);
}

}

void InstallActivateTSMDocument_Timer()
{
    Arm(sActivateTSMDocument_Timer, ActivateTSMDocument_TimerHandler, kApplicationActivationDelay);
}

void RemoveActivateTSMDocument_Timer()
{
    Remove(sActivateTSMDocument_Timer);
}

void InstallActivateTSMDocument_AfterWindowActivate_Timer()
{
    Arm(sActivateTSMDocument_AfterWindowActivate_Timer, ActivateTSMDocument_AfterWindowActivate_TimerHandler, 0);
}

void RemoveActivateTSMDocument_AfterWindowActivate_Timer()
{
    Remove(sActivateTSMDocument_AfterWindowActivate_Timer);
}

// The flag keeps a second application activation from installing the observer twice, and it is set
// only on success, so a failed installation can be tried again.
void InstallWindowActivated_Observer()
{
    if (!sWindowActivatedObserverInstalled
        && _InstallEventLoopObserver(WindowActivated_EventObserver, kEventLoopObserveEventPosted, nullptr) == noErr)
        sWindowActivatedObserverInstalled = true;
}

void RemoveWindowActivated_Observer()
{
    if (sWindowActivatedObserverInstalled)
        _RemoveEventLoopObserver(WindowActivated_EventObserver);
    sWindowActivatedObserverInstalled = false;
}

void RemoveActivationTimersAndObserver()
{
    RemoveWindowActivated_Observer();
    RemoveActivateTSMDocument_Timer();
    RemoveActivateTSMDocument_AfterWindowActivate_Timer();
}

// Marks the context active at once but leaves the document to the timer or the window observer,
// whichever of them acts. The menu extras process stops after the mark, since it has no document
// to bring back.
OSStatus TSMHandleAppActivatedEvent()
{
    SetTSMContextActiveState(true);
    if (IsMenuExtrasProcess())
        return noErr;
    InstallActivateTSMDocument_Timer();
    InstallWindowActivated_Observer();
    return noErr;
}

OSStatus TSMHandleAppDeactivate()
{
    SetTSMContextActiveState(false);
    // The pending timers and the observer go first, so that none of them activates a document for
    // an application that has just left the front.
    RemoveActivationTimersAndObserver();
    // Only the default document is deactivated here. One that belongs to the application stays in
    // gActiveDocID, where CallMyActivateTSMDocument finds it on return.
    if (gActiveDocID != nullptr && gActiveDocID == gDefaultDocID)
        MyDeactivateTSMDocument(gActiveDocID, false);
    return noErr;
}

// Applies only when there is neither an active nor a default document, so the call below takes the
// path that creates the default one. The script must also have a default input mode; without one
// nothing is activated.
void TSMActivateDefaultTSMDocumentIfNeeded(ScriptCode inScript)
{
    if (gKeyScriptFromActivateTSMDocumentSem || gActiveDocID != nullptr || gDefaultDocID != nullptr
        || !ShouldActivateDefaultTSMDocumentInBackground())
        return;
    Ref<KyStringRef> mode;
    TSMComponentID component = 0;
    if (CopyDefaultInputMode(inScript, mode.Out(), &component) != noErr || mode == nullptr)
        return;
    const Boolean wasActive = IsTSMContextActive();
    // The context is marked active just for the length of the activation, as the process may be in
    // the background, and its earlier state is put back afterwards.
    SetTSMContextActiveState(true);
    PX_VERIFY(CallMyActivateTSMDocument(), "TSMActivateDefaultTSMDocumentIfNeeded");
    SetTSMContextActiveState(wasActive);
}

Boolean _IsCurrentTSMDocumentUnicodePriv()
{
    // The first document that exists decides, in the order active, activating, default. While a
    // switch is under way and none is active, the activating document answers. With none at all
    // the answer is false.
    for (const TSMDocumentID document : { gActiveDocID, gActivatingDocID, gDefaultDocID }) {
        if (document != nullptr)
            return utIsTSMDocUnicodeAware(document);
    }
    return false;
}

Boolean _IsTSMDocumentUsingAsciiInput(TSMDocumentID inDocument, TSMInputSourceRef* outInputSource)
{
    if (outInputSource != nullptr)
        *outInputSource = nullptr;
    TSMDocumentID document = inDocument;
    // Each fallback is taken only while no document has been found, so a document passed in wins,
    // then the active, the activating and the default one.
    for (const TSMDocumentID fallback : { gActiveDocID, gActivatingDocID, gDefaultDocID }) {
        if (document == nullptr)
            document = fallback;
    }
    Ref<TSMInputSourceRef> source;
    // The record keeps its own reference to the source, so another is retained here, while the
    // create call below already hands one over to be adopted. Either way the local holder owns
    // exactly one.
    if (document != nullptr && AreInputSourcesPerDocument())
        source = Retained(RecordOf(document).iDocLastUsedInputSource);
    if (source == nullptr)
        source = Adopted(TSMCurrentKeyboardInputSourceRefCreate());
    const bool ascii = source != nullptr && TSMIsInputSourceAsciiCapable(source);
    // The caller receives a reference, and must release it, only when the answer is true.
    // Otherwise the output stays null and the holder releases the source.
    if (ascii && outInputSource != nullptr)
        *outInputSource = source.Leak();
    return ascii;
}

// The default document is not the application's own, so it is reported as null, the same as no
// active document.
TSMDocumentID TSMGetActiveDocument()
{
    return gActiveDocID != gDefaultDocID ? gActiveDocID : nullptr;
}

// Stricter than _IsCurrentTSMDocumentUnicodePriv: the default document and one still being
// activated do not count.
Boolean IsCurrentTSMDocumentUnicode()
try {
    return gActiveDocID != nullptr && gActiveDocID != gDefaultDocID && utIsTSMDocUnicodeAware(gActiveDocID);
}
PX_CATCH(false)

OSErr UseInputWindow(TSMDocumentID inDocument, Boolean inUseWindow)
try {
    if (reinterpret_cast<uintptr_t>(inDocument) == UINTPTR_MAX)
        return paramErr;
    if (inUseWindow && gSWMContext == nullptr)
        PX_PROPAGATE(swmDoOpen(&gSWMContext));
    // A dead key shown inline belongs to the way of typing being left, so its session is ended
    // before the window takes over.
    if (inUseWindow)
        ClearDeadKeyInlineSession(inDocument != nullptr ? inDocument : gActiveDocID);
    OSErr result = noErr;
    if (inDocument == nullptr) {
        PX_PROPAGATE(EnsureActiveDocument("UseInputWindow_DefaultDocBail", "UseInputWindow_NoActiveDoc"));
        // Read before the application's flag changes, because utDocNeedsInputWindow takes that
        // flag into account. Read later, turning the window off would look as if it had not been
        // in use, and it would not be closed.
        const bool activeUsed = utDocNeedsInputWindow(gActiveDocID);
        Boolean appUsesWindow = false;
        PX_PROPAGATE(utGetAppsUseInputWindowFlag(&appUsesWindow));
        if (appUsesWindow != inUseWindow) {
            gAppUseInputWindowP = inUseWindow;
            if (activeUsed && !inUseWindow) {
                // Text still being composed is fixed before its window is closed; the other order
                // would take away the window with the composition still in it.
                result = FixTSMDocument(gActiveDocID);
                utCloseSWMWindow(gActiveDocID, false);
            } else if (!activeUsed && inUseWindow) {
                RecordOf(gActiveDocID).iDocSWMContext = gSWMContext;
            }
        }
    } else {
        PX_PROPAGATE(utVerifyTSMDocID(inDocument));
        const bool used = GetTSMDocumentTypeProperty(inDocument, kTSMDocumentUseInputWindowPropertyTag);
        // The cast makes any nonzero Boolean compare as true. Asking for the state that the
        // document already has changes no flag and closes nothing.
        if (used != static_cast<bool>(inUseWindow)) {
            PX_PROPAGATE(utUpdateDocUseIWFlag(inDocument, inUseWindow));
            if (!inUseWindow && inDocument == gActiveDocID) {
                result = FixTSMDocument(inDocument);
                utCloseSWMWindow(inDocument, false);
            } else if (inUseWindow) {
                RecordOf(inDocument).iDocSWMContext = gSWMContext;
            }
        }
    }
    // The window changes whether the active document takes Unicode, and so its type-4 input.
    if (gActiveDocID != nullptr)
        utAdjustType4InputState(gActiveDocID, utGetCurrentScript());
    // Fixing a document that turns out not to be active leaves nothing to fix, so that status is
    // reported as success. Other failures to fix are returned, though the window setting has
    // changed by then.
    return result == tsmDocNotActiveErr ? OSErr { noErr } : result;
}
PX_CATCH(memFullErr)

Boolean GetUseInputWindowState(TSMDocumentID inDocument)
try {
    if (inDocument != nullptr)
        return utVerifyTSMDocID(inDocument) == noErr && utDocNeedsInputWindow(inDocument);
    Boolean appUsesWindow = false;
    // With no document named, an application that never registered gets true, because the flag
    // cannot be read for it. IsInputWindowInForce answers false in the same case.
    return utGetAppsUseInputWindowFlag(&appUsesWindow) != noErr || appUsesWindow;
}
PX_CATCH(false)

OSStatus TSMSetInlineInputRegion(TSMDocumentID inDocument, WindowRef inWindow, RgnHandle inRegion)
try {
    PX_PROPAGATE(utVerifyTSMDocID(inDocument));
    TSMDocumentRecord& record = RecordOf(inDocument);
    record.iDocInputFocusWindow = inWindow;
    // The handle itself is kept, not a copy of the region, so the caller must not dispose of it
    // while the document still refers to it. A null handle clears the setting, and
    // TSMIsEventInsideWindowInlineRegion then falls back to the window's content.
    record.iDocInlineInputRegion = inRegion;
    record.iDocInlineRegionSetByApp = inRegion != nullptr;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus TSMIsEventInsideWindowInlineRegion(EventRef inEvent, WindowRef inWindow, Boolean* outIsInside)
try {
    *outIsInside = false;
    if (gActiveDocID == nullptr)
        return tsmInvalidDocIDErr;
    const TSMDocumentRecord& record = RecordOf(gActiveDocID);
    const DefaultIMInstanceElem* method =
        FindDefIMInstanceElem(gActiveDocID, utGetCurrentScript(), kKeyboardInputMethodClass);
    // The answer stays false, without an error, unless the window is the document's focus window
    // and its keyboard input method is open with an inline hole under way.
    if (record.iDocInputFocusWindow != inWindow || method == nullptr || method->openedDefIMCInstance == nullptr
        || FindTSMInlineInputHole(method->openedDefIMCInstance) == nullptr)
        return noErr;
    const auto where = GetParam<PxPoint>(inEvent, kEventParamMouseLocation);
    if (!where)
        return noErr;
    const Point point = ToSkPoint(*where);
    // A region set by the application is in the window's own coordinates, so the global mouse
    // point is converted before the test. The content region used otherwise is global and takes
    // the point as it is.
    if (record.iDocInlineRegionSetByApp) {
        Point local {};
        GlobalPointToWindowPoint(point, inWindow, &local);
        *outIsInside = PtInRgn(local, record.iDocInlineInputRegion);
        return noErr;
    }
    // The temporary region is ours and is disposed of on both outcomes. If the window's region
    // cannot be read, the answer stays false.
    const RgnHandle content = NewRgn();
    if (content == nullptr)
        return memFullErr;
    if (GetWindowRegion(inWindow, kWindowContentRgn, content) == noErr)
        *outIsInside = PtInRgn(point, content);
    DisposeRgn(content);
    return noErr;
}
PX_CATCH(memFullErr)

UInt32 TSMGetDeadKeyState()
try {
    Boolean hasUnicode = false;
    Boolean hasBytes = false;
    CheckExistsUCHRKCHR(utGetCurrentScript(), &hasUnicode, &hasBytes);
    PX_CHECK(hasUnicode || hasBytes, "TSMGetDeadKeyState_NoLayoutData");
    // The Unicode state is preferred when the script has both kinds of layout data; the byte
    // layout's state is used when that is the only kind. With neither, the answer is 0.
    return hasUnicode || hasBytes ? GetDeadKeyState(hasUnicode) : 0;
}
PX_CATCH(UInt32 {})

void TSMSetDeadKeyState(UInt32 inNewState)
try {
    SaveDeadKeyState(inNewState);
}
PX_CATCH()
