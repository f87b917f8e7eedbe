// The modality of windows, and what it makes of a click in a window that is blocked.

#include "Controls/Definitions/Frames/FrameViewSupport.h"
#include "Events/EventDispatcher.h"
#include "Events/EventParameters.h"
#include "Events/Routing/RoutingInternal.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "Windows/Source/WindowModalityChange.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Platform/Sound.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/Events.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/Types.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowModality.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowTypes.h>
#include <Plexa/Windows.h>

namespace {

// Keeps the modality of each window as a window property and works out from it whether a click is
// blocked by another window. SetWindowModality writes the property and tells a window-modal
// window's target when that relation begins or ends. For a click, HandlePossibleModalClick puts
// the question to the clicked window as an event through GetWindowClickModality, then passes the
// click on, swallows it, brings the windows forward or beeps. DetermineWindowClickModality
// computes such an answer by walking the windows in front of the clicked one. The target is filled
// in only for window-modal windows.
struct Modality {
    WindowModality kind = kWindowModalityNone;
    WindowRef target = nullptr;
};

constexpr WindowProperty<Modality> kModalityProperty { 'moda' };

Modality ModalityOf(WindowRef inWindow)
{
    // A window without the property reads as not modal and without a target, so callers need not
    // tell "never set" from "removed".
    return kModalityProperty.Get(inWindow).value_or(Modality {});
}

/// A window can still be moved, sized and put away while its sheet is open.
bool DoesSheetBlockPart(WindowPartCode inPart)
{
    return inPart != inDrag && inPart != inGrow && inPart != inZoomIn && inPart != inZoomOut && inPart != inCollapseBox
        && inPart != inStructure;
}

void TellModalTarget(WindowRef inTarget, UInt32 inKind)
{
    // The property holds a plain reference, and the target may have been disposed of since it was
    // stored. A null target is reported, a stale one is passed over quietly.
    if (PX_CHECK(inTarget != NULL) && IsValidWindowPtr(inTarget))
        NewEvent(kEventClassWindow, inKind).Notify(GetWindowEventTarget(inTarget));
}

}

OSStatus SetWindowModality(WindowRef inWindow, WindowModality inModality, WindowRef inTarget)
try {
    PX_REQUIRE(IsValidWindowPtr(inWindow), "SetWindowModality_InvalidWindowPassed", errInvalidWindowRef);
    const bool isWindowModal = inModality == kWindowModalityWindowModal;
    // The comparison relies on window-modal being the greatest kind that is accepted. A target
    // passed with a lower kind is allowed but not stored.
    PX_REQUIRE(inModality < kWindowModalityWindowModal || (isWindowModal && inTarget != NULL),
        "SetWindowModality_InvalidModalityPassed", paramErr);

    // Read before the property is overwritten or removed, because the farewell to the former
    // target needs the old value.
    const Modality old = ModalityOf(inWindow);
    OSStatus status = noErr;
    // Any kind other than none and window-modal is stored as app-modal, and GetWindowModality
    // reports it as that. Removal is tried only where a modality was stored.
    if (isWindowModal)
        status = kModalityProperty.Set(inWindow, { kWindowModalityWindowModal, inTarget });
    else if (inModality != kWindowModalityNone)
        status = kModalityProperty.Set(inWindow, { kWindowModalityAppModal, nullptr });
    else if (old.kind != kWindowModalityNone)
        PX_VERIFY(kModalityProperty.Remove(inWindow));

    // A modality that could not be stored has changed nothing that a target would have to hear of.
    const bool changed = status == noErr;
    const bool wasWindowModal = old.kind == kWindowModalityWindowModal;
    // Only a step into or out of window modality is announced. Going from app-modal to none, for
    // instance, sends nothing.
    if (changed && isWindowModal && !wasWindowModal)
        TellModalTarget(inTarget, kEventWindowBecameModalTarget);
    else if (changed && wasWindowModal && !isWindowModal)
        TellModalTarget(old.target, kEventWindowNoLongerModalTarget);

    // Runs after the property is written and the target told, so that it finds the new state.
    CheckForModalityChange();
    return status;
}
PX_CATCH(memFullErr)

OSStatus GetWindowModality(WindowRef inWindow, WindowModality* outModality, WindowRef* outTarget)
try {
    PX_REQUIRE(IsValidWindowPtr(inWindow), "GetWindowModality_InvalidWindowPassed", errInvalidWindowRef);
    PX_REQUIRE(outModality != NULL, "GetWindowModality_NilModalityPassed", paramErr);
    const Modality modality = ModalityOf(inWindow);
    *outModality = modality.kind;
    // The target may be left out by the caller, while the modality may not.
    StoreIfWanted(outTarget, modality.target);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean IsWindowModalTarget(WindowRef inWindow, WindowRef* outModalWindow)
{
    // The search runs from the front of the window list towards the back, so of several sheets on
    // one target the frontmost is found. When there is none, null is stored for the caller.
    const WindowRef modal = FindWindowFrom(GetWindowList(), [=](WindowRef inOther) {
        const Modality modality = ModalityOf(inOther);
        return modality.kind == kWindowModalityWindowModal && modality.target == inWindow;
    });
    StoreIfWanted(outModalWindow, modal);
    return modal != nullptr;
}

Boolean PxWindowIsDocumentModalTarget(WindowRef inWindow, WindowRef* outModalWindow)
try {
    return IsWindowModalTarget(inWindow, outModalWindow);
}
PX_CATCH(false)

Boolean IsActiveWindowOfGroup(WindowRef inWindow)
{
    WindowRef modal = nullptr;
    // A document counts as active while its sheet is the active window, even though the document
    // itself is not.
    return IsWindowActive(inWindow) || (IsWindowModalTarget(inWindow, &modal) && IsWindowActive(modal));
}

PxModalClickResult GetWindowClickModality(WindowRef inWindow, WindowPartCode inPart, UInt32 inModifiers,
    EventRef inMouseEvent, WindowRef* outModalWindow, WindowModality* outModality)
{
    // Cleared first, so that an unanswered question or an answer without the modal bit leaves the
    // caller with no window and no modality.
    StoreIfWanted(outModalWindow, nullptr);
    StoreIfWanted(outModality, kWindowModalityNone);

    NewEvent question(kEventClassWindow, kEventWindowGetClickModality);
    question.With(kEventParamDirectObject, inWindow)
        .With(kEventParamWindowPartCode, inPart)
        .With(kEventParamKeyModifiers, inModifiers)
        .WithIf(inMouseEvent != nullptr, kEventParamEventRef, inMouseEvent);
    // When no handler answers, the click counts as not blocked.
    if (question.Send(GetWindowEventTarget(inWindow)) != noErr)
        return 0;

    const auto result = GetParamOrZero<PxModalClickResult>(question, kEventParamModalClickResult);
    if (result & kPxModalClickIsModal) {
        StoreIfWanted(outModalWindow, GetParamOrZero<WindowRef>(question, kEventParamModalWindow));
        StoreIfWanted(outModality, GetParamOrZero<WindowModality>(question, kEventParamWindowModality));
    }
    return result;
}

PxModalClickResult DetermineWindowClickModality(WindowRef inWindow, WindowPartCode inPart, UInt16 inModifiers,
    UInt32 inClickCount, WindowRef* outModalWindow, WindowModality* outModality)
{
    const SInt32 level = _GetWindowLevel(inWindow);
    // A second click in the title bar has a count of 2 and is not taken for the start of a drag.
    const bool startsDrag = inPart == inDrag && inClickCount == 1;
    bool isBlocked = false;
    bool announce = true;

    // Only windows in front of the clicked one can block it. The walk goes on after the first
    // blocker, so an app-modal window further forward replaces what was stored: with a sheet
    // directly in front and an app-modal dialog before that, the dialog is reported.
    for (WindowRef window = GetPreviousWindow(inWindow); window != nullptr; window = GetPreviousWindow(window)) {
        const Modality modality = ModalityOf(window);
        // Hidden and collapsed windows do not block, but one that is invisible solely because it
        // may become modal still counts.
        if (modality.kind == kWindowModalityNone || !IsWindowVisibleButFor(window, kWindowLatentVisibleMayBecomeModal)
            || IsWindowCollapsed(window))
            continue;

        if (modality.kind == kWindowModalityWindowModal) {
            // A sheet blocks its own target alone, and it does not replace a blocker that was
            // already found nearer to the clicked window.
            if (isBlocked || modality.target != inWindow || !DoesSheetBlockPart(inPart))
                continue;
        } else if (_GetWindowLevel(window) < level || (startsDrag && (inModifiers & cmdKey))) {
            // An app-modal window in a lower level does not block, and neither does any app-modal
            // window when a drag starts with the command key down.
            continue;
        } else if (startsDrag && (ExpectedWindowAttributes(inWindow) & kWindowAsyncDragAttribute)) {
            // The server is moving the window already.
            announce = false;
        }
        isBlocked = true;
        StoreIfWanted(outModalWindow, window);
        StoreIfWanted(outModality, modality.kind);
    }

    if (!isBlocked)
        return 0;
    // Without the announce bit the click is still blocked, but HandlePossibleModalClick does not
    // beep for it. The unary plus promotes the enumerator to a plain integer, like the other arm.
    return announce ? kPxModalClickIsModal | kPxModalClickAnnounce : +kPxModalClickIsModal;
}

void BringModalAndTargetWindowToFront(WindowRef inModalWindow, WindowRef inTargetWindow)
{
    PX_REQUIRE(inModalWindow != NULL && inTargetWindow != NULL, nullptr);
    // The modal window is selected first, so that the target can then be placed right behind it. A
    // window that is its own target is not reordered.
    _RequestWindowSelection(inModalWindow, inContent, 0);
    if (inTargetWindow != inModalWindow)
        SendBehind(inTargetWindow, inModalWindow);
}

OSStatus HandlePossibleModalClick(WindowRef inWindow, EventRef inEvent, WindowPartCode inPart)
{
    const auto modifiers = ExpectedParam<UInt32>(inEvent, kEventParamKeyModifiers);
    WindowRef modalWindow = nullptr;
    WindowModality modality = kWindowModalityNone;
    const PxModalClickResult result =
        GetWindowClickModality(inWindow, inPart, modifiers, inEvent, &modalWindow, &modality);
    // An answer may say that the window is modal and still let the event through.
    if (result == 0 || (result & kPxModalClickAllowEvent))
        return eventNotHandledErr;
    // The release of a blocked click ends here, so that it causes no second beep or reordering
    // after the press.
    if (GetEventKind(inEvent) == kEventMouseUp)
        return ShouldNotHandleMouseUpForWindow() ? +eventNotHandledErr : noErr;

    PX_CHECK(modality != kWindowModalityNone && modality <= kWindowModalityWindowModal);
    PX_CHECK(modalWindow != inWindow);
    const bool isSheet = modality == kWindowModalityWindowModal;
    // A sheet is brought forward whether or not activeFlag is set, other modal windows only when
    // it is. A sheet that is already the front non-floating window stays where it is.
    if (isSheet || (modifiers & activeFlag)) {
        if (modalWindow != nullptr && (!isSheet || modalWindow != FrontNonFloatingWindow()))
            BringModalAndTargetWindowToFront(modalWindow, inWindow);
    } else if (result & kPxModalClickAnnounce) {
        SysBeep(kRefusalBeep);
    }
    // The blocked click counts as handled even when there was neither a beep nor a reordering, so
    // it goes no further.
    return noErr;
}
