// The ports of a window, and the port that stands for the desktop.

#include "Windows/Source/WindowPorts.h"

#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowData.h"

#include <Plexa/Private/BuiltInClassesPrivate.h>

namespace {

void FitPortToShape(CGrafPtr ioPort, RgnHandle inShape)
{
    const Rect bounds = BoundsOf(inShape);
    PlexkitSetPortSize(ioPort, static_cast<SInt16>(RectWidth(bounds)), static_cast<SInt16>(RectHeight(bounds)));
    SkSetPortShape(ioPort, inShape);
    SetPortVisibleRegion(ioPort, inShape);
    SetPortClipRegion(ioPort, inShape);
}

}

void SyncStructurePort(WindowData* inWindow)
{
    const CGrafPtr port = inWindow->GetStructurePort();
    if (inWindow->HasFeature(kWindowUsesLocalCoordinates)) {
        PlexkitSetPortLocation(port, 0, 0);
        PlexkitSetPortOrigin(port, 0, 0);
        FitPortToShape(port, inWindow->GetStructureRegion());
        return;
    }

    if (!SkIsPortBuffered(port)) {
        Rect serverBounds {};
        GetPlatformWindowBoundsAsSkRect(inWindow, &serverBounds);
        PlexkitSetPortLocation(port, serverBounds.left, serverBounds.top);
    }
    const OwnedRegion shape = OwnedRegion::CopyOf(inWindow->GetStructureRegion());
    PlexkitWindowToLocalRegion(port, shape);
    FitPortToShape(port, shape);
}

void OpenPortClipAndVisRgn(CGrafPtr inPort)
{
    const OwnedRegion everything(kWideOpenRect);
    PX_REQUIRE(everything != NULL, "exception_OpenPortClipAndVisRgn_NoRegion");
    SetPortClipRegion(inPort, everything);
    SetPortVisibleRegion(inPort, everything);
}

void GetDeviceBounds(GDHandle inDevice, Rect* ioBounds)
{
    if (inDevice != nullptr)
        *ioBounds = (*inDevice)->gdRect;
}

CGrafPtr GetWindowPort(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowPort_InvalidWindowRef", nullptr);
    return data->GetGrafPort();
}
PX_CATCH(nullptr)

CGrafPtr GetWindowStructurePort(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "GetWindowStructurePort_InvalidWindow", nullptr);
    return data->GetStructurePort();
}
PX_CATCH(nullptr)

void SetPortWindowPort(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_SetPortWindowPort_InvalidWindowRef");
    SetPort(data->GetGrafPort());
}
PX_CATCH()

Rect* GetWindowPortBounds(WindowRef inWindow, Rect* outBounds)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_GetWindowPortBounds_InvalidWindowRef", outBounds);
    return GetPortBounds(data->GetGrafPort(), outBounds);
}
PX_CATCH(nullptr)

WindowRef GetWindowFromPort(CGrafPtr inPort)
try {
    const UInt32 serverWindow = SkGetNativeWindowFromPort(inPort);
    return serverWindow != 0 ? GetWindowRefFromNativeWindow(serverWindow) : nullptr;
}
PX_CATCH(nullptr)

CGrafPtr CreatePortForWindow(WindowRef inWindow)
try {
    const WindowData* const data = GetWindowDataQuietly(inWindow);
    const SavedPort savedPort;
    return data != nullptr ? CreateSubPort(data->GetGrafPort()) : nullptr;
}
PX_CATCH(nullptr)

OSStatus PxWindowFlush(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindowRef", errInvalidWindowRef);
    _FlushWindow(inWindow);
    return noErr;
}
PX_CATCH(memFullErr)

CGrafPtr GetDesktopPort()
try {
    static CGrafPtr gDesktopPort = nullptr;
    if (gDesktopPort == nullptr) {
        const SavedPort savedPort;
        gDesktopPort = CreateNewPort();
        PX_CHECK(gDesktopPort != NULL);
    }
    return gDesktopPort;
}
PX_CATCH(nullptr)

void GetWMgrPort(GrafPtr* outPort)
try {
    StoreIfWanted(outPort, GetDesktopPort());
}
PX_CATCH()

void GetCWMgrPort(CGrafPtr* outPort)
try {
    GetWMgrPort(outPort);
}
PX_CATCH()

void WindowsINITIALIZE()
try {
    SetPort(GetDesktopPort());
    INIT_WindowMenu();
}
PX_CATCH()
