// The entries that name the port: each binds the object to the port it is given, a window's or a plain one, and
// then makes the text object call of the same name. Changes of text and style hide the object while they work;
// drawing into a printing port draws there without binding.

#include "Dozazirudu/Display/Display.h"
#include "Dozazirudu/Document/Document.h"
#include "Support/CallGuard.h"
#include "Support/Report.h"

#include <Platform/SketchaPorts.h>
#include <Plexa/Windows.h>

namespace {

constexpr SInt16 kPrinterStatusPrinting = 2;

/// Binds the object to a port: as a window when the port is a window's, else as the port itself.
OSStatus SetNewWindow(OpaqueRUVObject* ruv, GrafPtr newPort, GrafPtr* oldPort, Boolean* isRealWindow)
{
    // The window flag and the old port are read before the attach calls below, because both
    // answers describe the binding that this call replaces.
    const CDozaziruduDisplay* display = ruv->fDozazirudu->GetDisplayHandler();
    *isRealWindow = display != nullptr && display->GetDisplayIsWindow();
    // A window is handed back as its port: that is what the entries take, and they find the window from it.
    *oldPort = ruv->fWindow != nullptr ? GetWindowPort(ruv->fWindow) : ruv->fGWorldWindow;
    // A port that belongs to no window, and a null port, both fall through to the plain attach
    // below. The second argument tells the attach call which of the two kinds its pointer is, so
    // the cast and the true go together.
    if (WindowRef window = newPort != nullptr ? GetWindowFromPort(newPort) : nullptr; window != nullptr)
        return ruv->AttachObjectToWindow(reinterpret_cast<GrafPtr>(window), true);
    // A null port arrives here too: this is how RUVLLDetachRUVObject lets go of the object's port.
    return ruv->AttachObjectToWindow(newPort, false);
}

// Goes through the object's public control call with one tag and one value. The method returns
// nothing, so a failed change ends at the check and the caller carries on.
void SetVisibilityState(OpaqueRUVObject* ruv, Boolean visible)
{
    const RUVControlTag tag = kRUVVisibilityTag;
    // Cleared first, so that the Boolean is the one thing set in the control's data.
    RUVControlData data {};
    data.uValue = visible;
    PX_VERIFY_AS(RUVSetRUVObjectControls(ruv, false, 1, &tag, &data), "status == 0 ");
}

/// Whether the port prints: its printer-status procedure says so.
Boolean Printing(GrafPtr iPort)
{
    // A null port, a port with no procedures of its own and one whose procedures leave out the
    // printer status all count as not printing. RUVLLDraw can therefore pass its port on untested.
    const CQDProcs* procs = iPort != nullptr ? GetPortGrafProcs(iPort) : nullptr;
    if (procs == nullptr || procs->printerStatusProc == nullptr)
        return false;
    // Starts as false, so a procedure that fails without writing an answer leaves the port treated
    // as a screen port.
    Boolean printing = false;
    PX_VERIFY_AS(procs->printerStatusProc(kPrinterStatusPrinting, iPort, &printing), "status == 0 ");
    return printing;
}

/// Checks the object and binds it; false when the call must not be made.
bool Bound(RUVObject inObject, GrafPtr inPort, const char* inLabel, OSStatus* outStatus = nullptr)
{
    // The label given by the entry serves this check alone; a failed attach below is reported
    // under its own label.
    if (!PX_CHECK_AS(inObject != nullptr, "iRUVObject != NULL", inLabel)) {
        if (outStatus != nullptr)
            *outStatus = paramErr;
        return false;
    }
    // The previous port and window flag are needed by SetNewWindow but not by the entries that
    // bind, so they are dropped here.
    GrafPtr old = nullptr;
    Boolean isWindow = false;
    const OSStatus status = SetNewWindow(inObject, inPort, &old, &isWindow);
    // Written before the check, so that a caller that answers a status returns the attach call's
    // own error and not a general one.
    if (outStatus != nullptr)
        *outStatus = status;
    return PX_CHECK_AS(status == noErr, "status == 0 ", "ERROR_EXIT");
}

constexpr char kParmErrLabel[] = "PARMERR_EXIT";
constexpr char kParamErrLabel[] = "PARAMERR_EXIT";

/// Binds, then makes a call that answers a status.
template<typename Call>
OSStatus BoundCall(RUVObject inObject, GrafPtr inPort, Call inCall)
{
    // Bound fills this on failure, and it is then the entry's answer without the call having been
    // made. On success the answer is the call's own.
    OSStatus status = noErr;
    if (!Bound(inObject, inPort, kParmErrLabel, &status))
        return status;
    return inCall();
}

/// Binds, hides the object for the call, and shows it again if it was shown: an object that its client hid stays
/// hidden.
template<typename Call>
OSStatus HiddenCall(RUVObject inObject, GrafPtr inPort, Call inCall)
{
    OSStatus status = noErr;
    if (!Bound(inObject, inPort, kParmErrLabel, &status))
        return status;
    // Must be read before the object is hidden: afterwards it would be false for every object, and
    // none would be shown again.
    const Boolean wasVisible = inObject->fDozazirudu->GetVisibilityState();
    SetVisibilityState(inObject, false);
    // A failure is kept and not returned at once, so that an object hidden two lines above is
    // still shown again when the call answers an error.
    status = inCall();
    PX_CHECK_AS(status == noErr, "status == 0 ");
    // Shown again after the change is complete, so the text is not seen half changed.
    if (wasVisible)
        SetVisibilityState(inObject, true);
    return status;
}

}

OSStatus RUVLLScroll(RUVObject iRUVObject, GrafPtr iPort, SInt32 idv, SInt32 idh)
try {
    // Checked here and not left to Bound, because a null port is refused too, and Bound would take
    // one as a request to bind to no port.
    PX_REQUIRE_AS(iRUVObject != nullptr, "itxn != NULL", kParamErrLabel, OSStatus { paramErr });
    PX_REQUIRE_AS(iPort != nullptr, "iPort != NULL", kParamErrLabel, OSStatus { paramErr });
    OSStatus status = noErr;
    if (!Bound(iRUVObject, iPort, kParamErrLabel, &status))
        return status;
    // The point takes the vertical distance first, then the horizontal one, in the order of the
    // entry's own parameters.
    iRUVObject->ScrollEngine(TLongPoint(idv, idh));
    // As after any other scroll, the bars follow the text before they are drawn.
    iRUVObject->AdjustScrollBarValues();
    // Drawn last: drawn before the values are adjusted, the bars would show the position from
    // before the scroll.
    iRUVObject->DrawEachControl();
    return noErr;
}
// The value named here is what the entry answers when an exception ends it. Entries that return
// nothing name none.
PX_CATCH(memFullErr)

void RUVLLClick(RUVObject iRUVObject, GrafPtr iPort, const EventRecord* iEvent)
try {
    // There is no status to return, so a click on a null object, or on one that cannot be bound,
    // is dropped after the report.
    if (Bound(iRUVObject, iPort, kParmErrLabel))
        RUVClick(iRUVObject, iEvent);
}
PX_CATCH()

void RUVLLSelectAll(RUVObject iRUVObject, GrafPtr iPort)
try {
    if (Bound(iRUVObject, iPort, kParamErrLabel))
        RUVSelectAll(iRUVObject);
}
PX_CATCH()

void RUVLLFocus(RUVObject iRUVObject, GrafPtr iPort, Boolean iBecomingFocused)
try {
    if (Bound(iRUVObject, iPort, kParmErrLabel))
        RUVFocus(iRUVObject, iBecomingFocused);
}
PX_CATCH()

void RUVLLDraw(RUVObject iRUVObject, GrafPtr iPort)
try {
    // Tested ahead of the printing case, which goes straight to RUVDraw and so misses the object
    // check inside Bound.
    if (!PX_CHECK_AS(iRUVObject != nullptr, "iRUVObject != NULL", kParmErrLabel))
        return;
    // Asked before binding: attaching the object to the printing port would take it away from the
    // port it is shown in.
    if (Printing(iPort)) {
        // The port is named in the call because the object stays bound to another one.
        RUVDraw(iRUVObject, iPort);
        return;
    }
    // On screen the object is bound first, so the draw call needs no port and gets null.
    if (Bound(iRUVObject, iPort, kParmErrLabel))
        RUVDraw(iRUVObject, nullptr);
}
PX_CATCH()

void RUVLLIdle(RUVObject iRUVObject, GrafPtr iPort)
try {
    if (Bound(iRUVObject, iPort, kParmErrLabel))
        RUVIdle(iRUVObject);
}
PX_CATCH()

void RUVLLUndo(RUVObject iRUVObject, GrafPtr iPort)
try {
    if (Bound(iRUVObject, iPort, kParmErrLabel))
        RUVUndo(iRUVObject);
}
PX_CATCH()

void RUVLLRedo(RUVObject iRUVObject, GrafPtr iPort)
try {
    if (Bound(iRUVObject, iPort, kParmErrLabel))
        RUVRedo(iRUVObject);
}
PX_CATCH()

OSStatus RUVLLCut(RUVObject iRUVObject, GrafPtr iPort)
try {
    // The lambda captures by reference. That holds because BoundCall runs it before returning and
    // does not keep it.
    return BoundCall(iRUVObject, iPort, [&] { return RUVCut(iRUVObject); });
}
PX_CATCH(memFullErr)

OSStatus RUVLLCopy(RUVObject iRUVObject, GrafPtr iPort)
try {
    return BoundCall(iRUVObject, iPort, [&] { return RUVCopy(iRUVObject); });
}
PX_CATCH(memFullErr)

OSStatus RUVLLPaste(RUVObject iRUVObject, GrafPtr iPort)
try {
    return BoundCall(iRUVObject, iPort, [&] { return RUVPaste(iRUVObject); });
}
PX_CATCH(memFullErr)

OSStatus RUVLLClear(RUVObject iRUVObject, GrafPtr iPort)
try {
    return BoundCall(iRUVObject, iPort, [&] { return RUVClear(iRUVObject); });
}
PX_CATCH(memFullErr)

void RUVLLGetSelection(RUVObject iRUVObject, GrafPtr iPort, RUVOffset* oStartOffset, RUVOffset* oEndOffset)
try {
    // When binding fails, neither offset is written, so the caller's variables keep what they
    // held.
    if (Bound(iRUVObject, iPort, kParmErrLabel))
        RUVGetSelection(iRUVObject, oStartOffset, oEndOffset);
}
PX_CATCH()

void RUVLLShowSelection(RUVObject iRUVObject, GrafPtr iPort, Boolean iShowEnd)
try {
    if (Bound(iRUVObject, iPort, kParmErrLabel))
        RUVShowSelection(iRUVObject, iShowEnd);
}
PX_CATCH()

OSStatus RUVLLSetSelection(RUVObject iRUVObject, GrafPtr iPort, RUVOffset iStartOffset, RUVOffset iEndOffset)
try {
    return BoundCall(iRUVObject, iPort, [&] { return RUVSetSelection(iRUVObject, iStartOffset, iEndOffset); });
}
PX_CATCH(memFullErr)

OSStatus RUVLLSetTypeAttributes(RUVObject iRUVObject, GrafPtr iPort, ItemCount iAttrCount,
    const RUVTypeAttributes iAttributes[], RUVOffset iStartOffset, RUVOffset iEndOffset)
try {
    // A style change can lay the text out anew, so it runs with the object hidden; HiddenCall
    // answers the status of the change itself.
    return HiddenCall(iRUVObject, iPort,
        [&] { return RUVSetTypeAttributes(iRUVObject, iAttrCount, iAttributes, iStartOffset, iEndOffset); });
}
PX_CATCH(memFullErr)

OSStatus RUVLLSetData(RUVObject iRUVObject, GrafPtr iPort, RUVDataType iDataType, const void* iDataPtr,
    ByteCount iDataSize, RUVOffset iStartOffset, RUVOffset iEndOffset)
try {
    // The same hiding as for a style change. The data pointer needs to last no longer than this
    // call, as the lambda runs inside it.
    return HiddenCall(iRUVObject, iPort,
        [&] { return RUVSetData(iRUVObject, iDataType, iDataPtr, iDataSize, iStartOffset, iEndOffset); });
}
PX_CATCH(memFullErr)

OSStatus RUVLLActivate(RUVObject iRUVObject, GrafPtr iPort, RUVFrameID iRUVFrameID, RUVScrollBarState iActiveState)
try {
    return BoundCall(iRUVObject, iPort, [&] { return RUVActivate(iRUVObject, iRUVFrameID, iActiveState); });
}
PX_CATCH(memFullErr)

OSStatus RUVLLSetBackground(RUVObject iRUVObject, GrafPtr iPort, const RUVBackground* iBackgroundInfo)
try {
    return BoundCall(iRUVObject, iPort, [&] { return RUVSetBackground(iRUVObject, iBackgroundInfo); });
}
PX_CATCH(memFullErr)

Boolean RUVLLGetAttachedWindow(RUVObject iRUVObject, WindowRef* attachedWindow)
try {
    // This entry asks and does not bind, so it takes no port and leaves the object's attachment as
    // it was.
    PX_REQUIRE_AS(iRUVObject != nullptr, "iRUVObject != NULL", kParmErrLabel, Boolean { false });
    // The window may be left out by a caller that wants just the yes or no. It is written even
    // when the answer is false, and can then be null.
    if (attachedWindow != nullptr)
        *attachedWindow = iRUVObject->fWindow;
    const CDozaziruduDisplay* display = iRUVObject->fDozazirudu->GetDisplayHandler();
    return display != nullptr && display->GetDisplayIsWindow();
}
PX_CATCH(false)

OSStatus RUVLLDetachRUVObject(RUVObject iRUVObject, GrafPtr* oDetachedPort)
try {
    PX_REQUIRE_AS(iRUVObject != nullptr, "iRUVObject != NULL", kParamErrLabel, OSStatus { paramErr });
    GrafPtr old = nullptr;
    Boolean isWindow = false;
    // Binding to a null port detaches; the port the object had comes back in old, as its window's
    // port if it had a window.
    const OSStatus status = SetNewWindow(iRUVObject, nullptr, &old, &isWindow);
    // Handed out whatever the status is, since SetNewWindow fills it before it tries to attach.
    if (oDetachedPort != nullptr)
        *oDetachedPort = old;
    return status;
}
PX_CATCH(memFullErr)

OSStatus RUVIsObjectAttachedToSpecificWindow(RUVObject iRUVObject, WindowRef iWindow, Boolean* oAttached)
try {
    // Cleared first, so that a null object still leaves a definite false behind.
    if (oAttached != nullptr)
        *oAttached = false;
    // Neither null is treated as an error: a null object is simply not attached, and without a
    // place for the answer there is nothing to do.
    if (iRUVObject == nullptr || oAttached == nullptr)
        return noErr;
    // The display must be a window's and the windows must match. Comparing alone is not enough: an
    // object on a plain port with a null fWindow would match a null iWindow.
    const CDozaziruduDisplay* display = iRUVObject->fDozazirudu->GetDisplayHandler();
    *oAttached = display != nullptr && display->GetDisplayIsWindow() && iRUVObject->fWindow == iWindow;
    return noErr;
}
PX_CATCH(memFullErr)
