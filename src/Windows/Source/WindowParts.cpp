// Finding the window and the part under a point, tracking the frame's buttons, and highlighting the frame.

#include "Controls/Source/PxViewInternal.h"
#include "Events/EventDispatcher.h"
#include "Events/Tracking/MouseTracking.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Definitions/StandardDefinitions.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowActivateEvents.h"
#include "Windows/Source/WindowWatch.h"

#include <Plexa/Application.h>
#include <Plexa/MenuBar.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/Private/WindowObjectPrivate.h>

namespace {

constexpr SInt16 kPartOffset = inContent - SInt16 { wInContent };

WindowDefPartCode HitCodeOfPart(WindowPartCode inPart)
{
    return inPart != inDesk ? static_cast<WindowDefPartCode>(inPart - kPartOffset) : WindowDefPartCode { wNoHit };
}

/// The proxy of a window that waits for a sheet cannot be dragged, so it counts as title bar.
WindowPartCode UsablePart(WindowRef inWindow, WindowPartCode inPart)
{
    return inPart == inProxyIcon && IsWindowModalTarget(inWindow, nullptr) ? WindowPartCode { inDrag } : inPart;
}

/// Keeps the button drawn pressed while the mouse is over it, and returns whether it was released there.
bool TrackButton(WindowData* inWindow, Point inGlobalPoint, WindowDefPartCode inButton)
{
    const WindowWatch watch(inWindow);
    const SavedPort savedPort(inWindow->GetStructurePort());
    Point where = inGlobalPoint;
    GlobalToLocal(&where);

    bool isInside = false;
    MouseTrackingResult result = kMouseTrackingMouseDown;
    do {
        PlexkitLocalToWindowPoint(inWindow->GetStructurePort(), &where);
        const bool wasInside = std::exchange(isInside, HitTestWindowDefinition(inWindow, where) == inButton);
        inWindow->SetWidgetHilite(isInside ? inButton : 0);
        if (isInside != wasInside)
            DrawWindowDefinition(inWindow, inButton);
        if (TrackMouseLocation(nullptr, &where, &result) != noErr)
            break;
    } while (result != kMouseTrackingMouseUp && !watch.IsGone());
    if (watch.IsGone())
        return false;

    inWindow->SetWidgetHilite(wNoHit);
    if (isInside)
        DrawWindowDefinition(inWindow, inButton);
    return isInside;
}

SInt16 PinCoordinate(SInt16 inValue, SInt16 inLow, SInt16 inHigh)
{
    const SInt16 value = std::max(inValue, inLow);
    return value < inHigh ? value : static_cast<SInt16>(inHigh - 1);
}

}

OSStatus FindWindowOfClass(const Point* inWhere, WindowClass inClass, WindowRef* outWindow, WindowPartCode* outPart)
try {
    PX_REQUIRE_AS(inWhere != nullptr, "where != NULL", "exception_FindWindowOfClass_nilWhere", paramErr);
    WindowRef window = nullptr;
    WindowPartCode part = inDesk;
    {
        const SavedPort savedPort(GetDesktopPort());
        Boolean isInBar = false;
        MenuRef menu = nullptr;
        MBarHit(*inWhere, &isInBar, &menu);
        if (isInBar)
            part = inMenuBar;
        else
            FindPlatformWindow(*inWhere, &window, &part);
    }

    const WindowData* const data = GetWindowDataQuietly(window);
    if (data != nullptr && inClass != kAllWindowClasses && data->GetClass() != inClass) {
        window = nullptr;
        part = inDesk;
    }
    StoreIfWanted(outPart, window != nullptr ? UsablePart(window, part) : part);
    StoreIfWanted(outWindow, window);
    return window != nullptr ? OSStatus { noErr } : OSStatus { errWindowNotFound };
}
PX_CATCH(memFullErr)

WindowPartCode FindWindow(Point inPoint, WindowRef* outWindow)
try {
    WindowPartCode part = inDesk;
    FindWindowOfClass(&inPoint, kAllWindowClasses, outWindow, &part);
    return part;
}
PX_CATCH(WindowPartCode {})

WindowPartCode GlobalFindWindow(Point inPoint, WindowRef* outWindow)
try {
    return FindWindow(inPoint, outWindow);
}
PX_CATCH(WindowPartCode {})

OSStatus _FindWindowPartHit(WindowRef inWindow, Point inWindowPoint, WindowPartCode* outPart)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindowRef", errInvalidWindowRef);
    PX_REQUIRE(outPart != NULL, "InvalidOutput", paramErr);
    *outPart = inDesk;
    if (const WindowDefPartCode hit = HitTestWindowDefinition(data, inWindowPoint); hit != wNoHit) {
        *outPart = data->GetWindowKind() < 0 ? WindowPartCode { inSysWindow }
                                             : UsablePart(inWindow, static_cast<WindowPartCode>(hit + kPartOffset));
    }
    return noErr;
}
PX_CATCH(memFullErr)

Boolean TrackBox(WindowRef inWindow, Point inPoint, WindowPartCode inPart)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_TrackBox_InvalidWindowPtr", false);
    const TMouseCoalescer coalescer;
    if (GetCurrentEventButtonState() == 0 || !TrackButton(data, inPoint, HitCodeOfPart(inPart)))
        return false;
    if ((inPart == inZoomIn || inPart == inZoomOut) && IsWindowCollapsed(inWindow))
        CollapseWindow(inWindow, false);
    return true;
}
PX_CATCH(false)

Boolean TrackGoAway(WindowRef inWindow, Point inPoint)
try {
    return TrackBox(inWindow, inPoint, inGoAway);
}
PX_CATCH(false)

OSStatus _HiliteWindowWidget(WindowRef inWindow, WindowPartCode inPart, Boolean inHilite)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_HiliteWindowWidget_InvalidWindow", errInvalidWindowRef);
    data->SetWidgetHilite(inHilite ? HitCodeOfPart(inPart) : 0);
    DrawWindowDefinition(data, HitCodeOfPart(inPart));
    _FlushWindow(inWindow);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetWindowWidgetHilite(WindowRef inWindow, WindowDefPartCode* outHilite)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "GetWindowWidgetHilite_InvalidWindowPtr", errInvalidWindowRef);
    StoreIfWanted(outHilite, static_cast<WindowDefPartCode>(data->GetWidgetHilite()));
    return noErr;
}
PX_CATCH(memFullErr)

void HighlightWindowCore(WindowData* inWindow, bool inHighlight)
{
    inWindow->SetHighlighted(inHighlight);
    if (!inWindow->IsVisible()) {
        AdjustPlatformWindowShadows(inWindow, inHighlight);
        return;
    }

    const SavedPort savedPort(inWindow->GetStructurePort());
    if (inWindow->IsBackedByView()) {
        const Boolean isKey = inHighlight;
        inWindow->SetShadowNeedsUpdate(true);
        SetControlData(
            RefOfView(inWindow->GetStructureControl()), kControlNoPart, kFrameViewIsKeyTag, sizeof(isKey), &isKey);
    } else {
        DrawWindowDefinition(inWindow, wNoHit);
        AdjustPlatformWindowShadows(inWindow, inHighlight);
    }
}

void HiliteWindow(WindowRef inWindow, Boolean inHighlight)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_HiliteWindow_InvalidWindowPtr");
    if (data->IsHighlighted() == (inHighlight != 0))
        return;
    const UpdateHold hold(UpdateHold::kNow);
    HighlightWindowCore(data, inHighlight);
}
PX_CATCH()

void DrawGrowIcon(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_DrawGrowIcon_InvalidWindowPtr");
    const SavedPort savedPort(data->GetStructurePort());
    DrawWindowDefinitionGrowBox(data);
}
PX_CATCH()

Boolean PinMouseToRect(const Rect* inRect, Point* ioPoint)
try {
    const Point pinned { PinCoordinate(ioPoint->v, inRect->top, inRect->bottom),
        PinCoordinate(ioPoint->h, inRect->left, inRect->right) };
    return std::exchange(*ioPoint, pinned) != pinned;
}
PX_CATCH(false)

SInt32 PinRect(const Rect* inRect, Point inPoint)
try {
    PinMouseToRect(inRect, &inPoint);
    return static_cast<SInt32>(PackPoint(inPoint));
}
PX_CATCH(SInt32 {})
