// Zooming a window between its user state and its standard state.

#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Windows/Geometry/ScreenConstraints.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowWatch.h"

#include <Platform/SketchaPorts.h>

#include <algorithm>

namespace {

// Moves a window between two stored rectangles, the user state and the standard state, and tells
// whether it is in the standard one. Zooming out to an ideal size asks the window for its standard
// state by event, stores the current bounds as the user state and then applies the new one.
// Zooming back in copies the ideal user state over the ordinary one first. Both directions end in
// ZoomWindowIn, which reads the stored state, so the states must be set before it is called.
constexpr SInt16 kStandardStateSlop = 7;

// PtInRect leaves out the right and bottom edges, so for a reference of 100 the values 93 to 106
// match and 107 does not.
bool CheckPoint(Point inReference, Point inTested)
{
    Rect near = RectAt(inReference, {});
    InsetRect(&near, -kStandardStateSlop, -kStandardStateSlop);
    return PtInRect(inTested, &near);
}

bool CornersMatch(const Rect& inReference, const Rect& inTested)
{
    return CheckPoint(TopLeftOf(inReference), TopLeftOf(inTested))
        && CheckPoint(BottomRightOf(inReference), BottomRightOf(inTested));
}

void ExpandIfCollapsed(WindowRef inWindow)
{
    if (IsWindowCollapsed(inWindow))
        CollapseWindow(inWindow, false);
}

// The size travels in the event and the bounds come back in it. If sending fails, outState keeps
// what the caller put there, so callers start it at zero.
OSStatus GetIdealStandardState(WindowRef inWindow, Point inIdealSize, Rect& outState)
{
    NewEvent event(kEventClassWindow, kEventWindowGetIdealStandardState);
    event.With(kEventParamDirectObject, inWindow).With(kEventParamDimensions, ToPxRect(RectAt({}, inIdealSize)).size);
    PX_PROPAGATE(event.Send(GetWindowEventTarget(inWindow)));
    ReadParam(event, kEventParamBounds, outState);
    return noErr;
}

// Serves both directions in spite of its name: inZoomIn selects the user state, any other part the
// standard state.
OSStatus ZoomWindowIn(WindowRef inWindow, WindowPartCode inPart)
{
    ExpandIfCollapsed(inWindow);
    Rect newState {};
    (inPart == inZoomIn ? GetWindowUserState : GetWindowStandardState)(inWindow, &newState);
    PX_REQUIRE_AS(
        !EmptyRect(&newState), "not EmptyRect( &newState )", "exception_ZoomWindow_InvalidZoomRect", paramErr);
    // Already there, so neither a bounds change nor a zoomed event follows.
    if (newState == WindowBoundsOf(inWindow, kWindowContentRgn))
        return noErr;

    SetWindowBoundsInternal(inWindow, kWindowContentRgn, &newState, nullptr, kWindowBoundsChangeZoom);
    // Looked up afresh because the bounds change can run handlers that dispose of the window. The
    // zoom itself has then been done, hence noErr.
    WindowData* const data = GetWindowDataQuietly(inWindow);
    if (data == nullptr)
        return noErr;
    if (IsWindowVisibleInContext(data)) {
        Rect portBounds {};
        InvalWindowRect(inWindow, GetPortBounds(data->GetGrafPort(), &portBounds));
    }
    NewEvent(kEventClassWindow, kEventWindowZoomed)
        .With(kEventParamDirectObject, inWindow)
        .With(kEventParamWindowPartCode, inPart)
        .Send(data->GetEventTarget(), kEventTargetSendToAllHandlers);
    return noErr;
}

OSStatus ZoomWindowOut(WindowRef inWindow, Point* ioIdealSize)
{
    PX_REQUIRE(ioIdealSize != NULL, "exception_ZoomWindowOut_InvalidParameter", paramErr);
    ExpandIfCollapsed(inWindow);
    Rect standardState {};
    // Asked before any state is stored, so a failure leaves both states as they were.
    PX_TRY_AS(GetIdealStandardState(inWindow, *ioIdealSize, standardState), "outStatus == 0 ",
        "exception_ZoomWindowOut_CannotComputeStdState");
    *ioIdealSize = SizeOf(standardState);

    // Must be read before the zoom, which replaces these bounds. They are what a later zoom in
    // returns to.
    const Rect userState = GlobalPortBoundsOf(inWindow);
    SetWindowUserState(inWindow, &userState);
    SetWindowIdealUserState(inWindow, &userState);
    SetWindowStandardState(inWindow, &standardState);
    return ZoomWindowIn(inWindow, inZoomOut);
}

}

void ZoomWindow(WindowRef inWindow, WindowPartCode inPart, Boolean)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_ZoomWindow_InvalidWindowPtr");
    // There is no result to hand back, so the status is dropped. The unnamed Boolean has no effect
    // here.
    ZoomWindowIn(inWindow, inPart);
}
PX_CATCH()

OSStatus ZoomWindowIdeal(WindowRef inWindow, WindowPartCode inPart, Point* ioIdealSize)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_ZoomWindowIdeal_InvalidWindowPtr", errInvalidWindowRef);
    if (inPart == inZoomOut)
        return ZoomWindowOut(inWindow, ioIdealSize);
    if (!PX_CHECK_MESSAGE(inPart == inZoomIn, "", "ZoomWindowIdeal: invalid part code"))
        return paramErr;

    Rect userState {};
    GetWindowIdealUserState(inWindow, &userState);
    // ZoomWindowIn reads the ordinary user state, so the ideal one has to be copied there first.
    // If none was stored, this is the window's current port bounds.
    SetWindowUserState(inWindow, &userState);
    return ZoomWindowIn(inWindow, inZoomIn);
}
PX_CATCH(memFullErr)

OSStatus ComputeIdealStandardState(WindowRef inWindow, Point inIdealSize, Rect* outStandardState)
{
    PX_REQUIRE_WINDOW(data, inWindow, "exception_ComputeIdealStandardState_InvalidWindow", errInvalidWindowRef);
    Rect widths {};
    PX_TRY_AS(GetWindowStructureWidths(inWindow, &widths), "err == 0 ",
        "exception_ComputeIdealStandardState_CouldntGetStructure");
    const Rect current = GlobalPortBoundsOf(inWindow);
    const Rect screen = GetScreenWithMostOf(current);

    // Starts at the screen's size, so the limit is the screen unless the window supplies another.
    PxPoint maximum = ToPxPoint(SizeOf(screen));
    GetResizeLimit(inWindow, kEventWindowGetMaximumSize, &maximum);
    // The smallest of wish, screen and limit wins in each direction: 2000 by 600 on a 1440 by 900
    // screen with a limit of 1200 by 1200 gives 1200 by 600.
    const Point size = MakePoint(std::min({ SInt32 { inIdealSize.h }, RectWidth(screen), ToSInt32(maximum.x) }),
        std::min({ SInt32 { inIdealSize.v }, RectHeight(screen), ToSInt32(maximum.y) }));

    // The frame is put on before fitting, since the whole structure has to fit on the screen, and
    // taken off again for the result. Content as wide as the screen would otherwise push its
    // borders past the edge.
    Rect structure = WithFrame(RectAt(TopLeftOf(current), size), widths);
    FitRectOnScreen(structure, screen, kWindowConstrainMayResize, {}, &structure);
    *outStandardState = WithoutFrame(structure, widths);
    return noErr;
}

Boolean IsWindowInStandardState(WindowRef inWindow, const Point* inIdealSize, Rect* outIdealStandardState)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_IsWindowInStandardState_InvalidWindowPtr", false);
    Rect standardState {};
    if (inIdealSize != nullptr)
        GetIdealStandardState(inWindow, *inIdealSize, standardState);
    else
        GetWindowStandardState(inWindow, &standardState);
    // Stored before the comparison, so the caller gets the state whichever answer follows.
    StoreIfWanted(outIdealStandardState, standardState);

    const Rect current = GlobalPortBoundsOf(inWindow);
    // The top left is the window's own, so this compares size alone: a window of the ideal size
    // counts as standard wherever it stands.
    if (inIdealSize != nullptr && CornersMatch(RectAt(TopLeftOf(current), *inIdealSize), current))
        return true;
    return CornersMatch(standardState, current);
}
PX_CATCH(false)

OSStatus GetWindowIdealUserState(WindowRef inWindow, Rect* userState)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowIdealUserState_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(userState != NULL, "exception_GetWindowIdealUserState_InvalidParameter", paramErr);
    *userState = IsZeroRect(data->GetIdealUserState()) ? GlobalPortBoundsOf(inWindow) : data->GetIdealUserState();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetWindowIdealUserState(WindowRef inWindow, const Rect* userState)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetWindowIdealUserState_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(userState != NULL, "exception_SetWindowIdealUserState_InvalidParameter", paramErr);
    // All zeros stand for no stored state, so storing such a rectangle makes
    // GetWindowIdealUserState answer with the current bounds again.
    data->SetIdealUserState(*userState);
    return noErr;
}
PX_CATCH(memFullErr)
