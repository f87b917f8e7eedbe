// A window's visible region, its update region, and the bracket that narrows the one to the other.

#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Painting/WindowBackground.h"
#include "Windows/Source/WindowActivateEvents.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WindowPaint.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Platform/SketchaDrawing.h>
#include <Plexa/Private/WindowGeometryPrivate.h>
#include <Plexa/ThemeTypes.h>

namespace {

// Keeps the record of what a window must redraw and limits drawing to it during an update. The
// four Inval and Valid calls end in ValidateWindowRgn, which turns a local region into window
// coordinates and posts or clears it. BeginUpdate saves the visible region, cuts it down to the
// update region and clears the update; EndUpdate puts the saved region back. The saved region
// lives in the WindowData between the two calls, so they must come in pairs.
OSStatus ValidateWindowRgn(WindowRef inWindow, RgnHandle theRgn, bool inValid)
{
    PX_REQUIRE(theRgn != NULL, "exception_ValidateWindowRgn_nilTheRgn", paramErr);
    PX_REQUIRE_WINDOW(data, inWindow, "exception_ValidateWindowRgn_InvalidWindowPtr", errInvalidWindowRef);
    // A hidden window records nothing, yet the caller gets noErr.
    if (!IsWindowVisibleInContext(data))
        return noErr;

    // The conversion below shifts the region in place, so it works on a copy and the caller's
    // region stays as it was.
    const WorkRegion region(theRgn);
    PX_REQUIRE(region != NULL, "CannotCopyRgn", memFullErr);
    LocalToWindowRegion(data, data->GetGrafPort(), region);
    PX_PROPAGATE(SkError());
    return (inValid ? ClearUpdateEvent : PostUpdateEvent)(data, region);
}

// Only the rectangle is checked here; the window is checked in ValidateWindowRgn, so a null
// rectangle gives paramErr even when the window is invalid too.
OSStatus ValidateWindowRect(WindowRef inWindow, const Rect* inRect, bool inValid)
{
    PX_REQUIRE(inRect != NULL, "InvalidRect", paramErr);
    const WorkRegion rectRgn;
    PX_REQUIRE(rectRgn != NULL, "CannotAllocateRectRgn", memFullErr);
    RectRgn(rectRgn, inRect);
    PX_PROPAGATE(SkError());
    return ValidateWindowRgn(inWindow, rectRgn, inValid);
}

/// Wipes out a focus ring that a view has left behind.
void EraseForLostFocus(WindowData* inWindow, RgnHandle inLocalRegion)
{
    // The property's presence alone is the signal, so only its size is asked for. It is removed
    // after the erase, which makes this happen once per lost focus.
    const WindowRef window = inWindow->GetWindowRef();
    ByteCount size = 0;
    if (GetWindowSystemPropertySize(window, kWindowEraseForFocusTag, &size) != noErr)
        return;

    const SavedPort savedPort(inWindow->GetGrafPort());
    ThemeDrawingState state = nullptr;
    // Saved before the window's background is set, so that the caller's drawing settings survive;
    // the true passed on restoring also disposes of the state.
    GetThemeDrawingState(&state);
    SetThemeBackgroundForWindow(window, kWindowBackgroundDepth, true);
    EraseRgn(inLocalRegion);
    SetThemeDrawingState(state, true);
    RemoveWindowSystemProperty(window, kWindowEraseForFocusTag);
}

}

void WindowData::CalculateVisibleRegion()
{
    const WorkRegion visible;
    // A window that is hidden and has no persistent buffer skips this block: its port keeps its
    // shape but gets an empty visible region, so drawing has no effect.
    if (IsVisible() || IsWindowBufferPersistent(this)) {
        CopyRgn(fContentRegion, visible);
        WindowToLocalRegion(this, fGrafPort, visible);
        SkSetPortShape(fGrafPort, visible);
    }
    SetPortVisibleRegion(fGrafPort, visible);
}

void CalcVis(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(windowObject, inWindow, "exception_CalcVis_InvalidWindowPtr");
    windowObject->CalculateVisibleRegion();
}
PX_CATCH()

void CalcVisBehind(WindowRef inStartWindow, RgnHandle)
try {
    PX_REQUIRE_WINDOW(windowObject, inStartWindow, "exception_CalcVisBehind_InvalidWindowPtr");
    // Only the given window is recalculated. The region is ignored and the windows behind are left
    // alone, because no window covers another's pixels.
    windowObject->CalculateVisibleRegion();
}
PX_CATCH()

void CalcVisBehindAggregate(WindowRef inStartWindow, RgnHandle inClobbered, RgnHandle)
try {
    CalcVisBehind(inStartWindow, inClobbered);
}
PX_CATCH()

void ClipAbove(WindowRef)
{
    // Each window has pixels of its own, so none can draw over another.
}

OSStatus InvalWindowRect(WindowRef inWindow, const Rect* inBounds)
try {
    return ValidateWindowRect(inWindow, inBounds, false);
}
PX_CATCH(memFullErr)

OSStatus InvalWindowRgn(WindowRef inWindow, RgnHandle inRegion)
try {
    return ValidateWindowRgn(inWindow, inRegion, false);
}
PX_CATCH(memFullErr)

OSStatus ValidWindowRect(WindowRef inWindow, const Rect* inBounds)
try {
    return ValidateWindowRect(inWindow, inBounds, true);
}
PX_CATCH(memFullErr)

OSStatus ValidWindowRgn(WindowRef inWindow, RgnHandle inRegion)
try {
    return ValidateWindowRgn(inWindow, inRegion, true);
}
PX_CATCH(memFullErr)

void BeginUpdate(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_BeginUpdate_InvalidWindowPtr");
    const CGrafPtr port = data->GetGrafPort();
    const WorkRegion realVisRgn;
    PX_REQUIRE(realVisRgn != NULL, "exception_BeginUpdate_GetWorkRgn_realVisRgn");
    GetPortVisibleRegion(port, realVisRgn);
    // From here to the intersection all regions are in window coordinates. The saved copy stays in
    // them too, so it remains right if the port's origin moves before EndUpdate converts it back.
    LocalToWindowRegion(data, port, realVisRgn);

    // A nested call finds the visible region narrowed already, so it leaves the saved one alone.
    if (PX_CHECK_MESSAGE(
            data->GetSavedVisRgn() == nullptr, "", "Ack! Somebody called us in a nested fashion. Bad Client!")) {
        const RgnHandle savedVisRgn = GetRgnForSavedVisRgn();
        PX_REQUIRE(savedVisRgn != NULL, "SavedVisRgnAllocationFailed");
        CopyRgn(realVisRgn, savedVisRgn);
        data->SetSavedVisRgn(savedVisRgn);
    }

    // A visible region of 0, 0, 200, 100 (left, top, right, bottom) and an update region of 150,
    // 50, 300, 120 leave 150, 50, 200, 100 to draw in.
    SectRgn(realVisRgn, data->GetUpdateRegion(), realVisRgn);
    WindowToLocalRegion(data, port, realVisRgn);
    SetPortVisibleRegion(port, realVisRgn);
    // Must follow the intersection, which still needs the update region. The focus erase comes
    // last, when the port is already narrowed to the same area.
    ClearUpdateEvent(data, nullptr);
    EraseForLostFocus(data, realVisRgn);
}
PX_CATCH()

void EndUpdate(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_EndUpdate_InvalidWindowPtr");
    // Takes over the saved region and releases it on return. After nested BeginUpdate calls the
    // first EndUpdate restores the full region, and the next finds none and recalculates it
    // instead.
    const Owned<RgnHandle, ReleaseSavedVisRgn> saved(data->GetSavedVisRgn());
    if (!PX_CHECK_MESSAGE(saved != nullptr, "",
            "EndUpdate: called without a previous call to BeginUpdate.  Not generally a good idea.")) {
        data->CalculateVisibleRegion();
        return;
    }
    // Cleared so that the window does not keep a released region and the next BeginUpdate does not
    // take itself for a nested call.
    data->SetSavedVisRgn(nullptr);
    WindowToLocalRegion(data, data->GetGrafPort(), saved);
    SetPortVisibleRegion(data->GetGrafPort(), saved);
}
PX_CATCH()
