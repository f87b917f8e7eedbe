// Making, adopting and releasing a window's server window, and scaling its rectangles.
#include "TBObjects/Shape.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Platform/PlatformWindow.h"

#include <Platform/DwSEvents.h>
#include <Plexa/Private/PxShapePrivate.h>
#include <Plexa/PxGeometry.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr DwSWindowFlags kCreationFlags = kDwSToolboxWindowFlag | kDwSSolidFillWindowFlag | kDwSLegacyShadowFlag;
constexpr UInt32 kEveryServerEvent = ~UInt32 { 0 };

bool IsWindowScaled(const WindowData* inWindow, float inFactor)
{
    return inFactor != 1 && inWindow->GetScaleMode() == kPxWindowScaleModeFrameworkScaled;
}

bool CanServerHoldPixels(const DwSize& inSize)
{
    return double(inSize.width) * double(inSize.height) * sizeof(UInt32) <= double(kDwSWindowLargestPixelBytes);
}

void SetServerOptions(WindowData* ioWindow)
{
    DwSSetWindowEventMask(GetDwSConnectionID(), ioWindow->GetPlatformWindow(), kEveryServerEvent);
    if (ioWindow->HasAttribute(kWindowNoShadowAttribute) || ioWindow->GetShadowStyle() == kWindowNoShadow)
        SetWindowShadowEnabled(ioWindow, false);
    else
        AdjustPlatformWindowShadows(ioWindow, false);

    SetWindowUtilityBehavior(ioWindow, ioWindow->HasAttribute(kWindowUtilityAttribute));
    if (ioWindow->IsDesktopWindow())
        SetPlatformWindowTag(ioWindow, kDwSTagUtility);
    if (ioWindow->HasAttribute(kWindowDoesNotCycleAttribute))
        SetWindowCycles(ioWindow, false);
    ReleasePlatformWindowBackingStoreOnOrderOut(ioWindow, true);
    if (ioWindow->HasAttribute(kWindowOpaqueForEventsAttribute))
        SetWindowOpaqueForEvents(ioWindow, true);
    if (ioWindow->HasAttribute(kWindowIgnoreClicksAttribute))
        SetWindowIgnoredForEvents(ioWindow, true);
    SetWindowIgnoredForFrontWindow(ioWindow);
    SetPlatformWindowAvailability(ioWindow);

    // A window that gets its server window with its first shape may have joined a group before.
    if (ioWindow->GetGroup() != nullptr)
        SyncPlatformWindowLevel(ioWindow, ioWindow->GetGroup(), false);
}

/// The ports of a framework-scaled window count in points, while its server window is drawn in pixels.
void CountPortsInPoints(WindowData* ioWindow)
{
    const float factor = PxGetScaleFactor();
    const float pixels = IsWindowScaled(ioWindow, factor) ? factor : 1;
    for (const CGrafPtr port : { ioWindow->GetStructurePort(), ioWindow->GetGrafPort() })
        SkSetPortWindowPixelsPerUnit(port, pixels);
}

void MagnifyOnServer(DwSWindowID inWindow, float inFactor, DwPoint inPixelTopLeft)
{
    const DwSConnectionID connection = GetDwSConnectionID();
    DwAffineTransform current = DwAffineTransformIdentity;
    DwSGetWindowTransform(connection, inWindow, &current);
    const DwAffineTransform scaled = DwAffineTransformScale(DwAffineTransformIdentity, 1 / inFactor, 1 / inFactor);
    DwSSetWindowTransform(connection, inWindow, DwAffineTransformTranslate(scaled, current.tx, current.ty));

    const DwPoint origin {};
    DwSMoveWindowWithGroup(connection, inWindow, &origin);
    DwSMoveWindowWithGroup(connection, inWindow, &inPixelTopLeft);
}

}

OSStatus CreatePlatformWindow(WindowData* inWindow, const Rect* inGlobalBounds, PlatformWindowAttributes inAttributes)
{
    PX_REQUIRE_AS(inWindow != nullptr, "windowObject != NULL", nullptr, OSStatus { paramErr });
    PX_CHECK_AS(inAttributes == kPlatformWindowNoAttributes, "attributes == kPlatformWindowNoAttributes");
    PX_REQUIRE_AS(GetDwSConnectionID() != kDwSNullConnectionID, "connectionID != 0",
        "CreatePlatformWindow_CantGetConnection", windowManagerInternalErr);

    DwRect bounds = ToPxRect(*inGlobalBounds);
    ScaleWindowRect(inWindow, &bounds, nullptr);
    bounds.size = { std::max(bounds.size.width, 1.0f), std::max(bounds.size.height, 1.0f) };
    PX_REQUIRE(CanServerHoldPixels(bounds.size), "CreatePlatformWindow_TooLarge", memFullErr);
    const auto shape = Adopted(PxShapeCreateWithRect(&bounds));
    PX_REQUIRE_AS(shape != nullptr, "winRegion != NULL", "CreatePlatformWindow_CantGetWinRegion", memFullErr);
    return CreatePlatformWindowPriv(inWindow, shape, true, {});
}

OSStatus CreatePlatformWindowPriv(WindowData* ioWindow, PxShapeRef inShape, bool inIsGlobal, Point inGlobalTopLeft)
{
    PX_REQUIRE_AS(ioWindow != nullptr, "windowObject != NULL", nullptr, OSStatus { paramErr });
    PX_CHECK_AS(GetDwSConnectionID() != kDwSNullConnectionID, "connectionID != 0");
    PX_CHECK_AS(!PxShapeIsEmpty(inShape), "PxShapeIsEmpty( winRegion ) == kDwSFalse");
    FirstWindowTime();

    const bool isRetained = ioWindow->GetClass() != kNonRetainedWindowClass && !ioWindow->IsDesktopWindow();
    if (!isRetained)
        ioWindow->SetBuffered(false);

    const DwSConnectionID connection = GetDwSConnectionID();
    const UInt32 tags = 0;
    DwSWindowID window = kDwSNullWindowID;
    const auto opaque = Adopted(PxShapeCreateEmpty());
    PX_REQUIRE_AS(opaque != nullptr, "emptyShape != NULL", "CreatePlatformWindow_CantCreateEmptyRegion", memFullErr);
    PX_TRY_AS(DwSNewWindowWithOpaqueShape(connection, isRetained ? kDwSBufferedBackingType : kDwSNonRetainedBackingType,
                  inGlobalTopLeft.h, inGlobalTopLeft.v, _PxShapeGetNative(inShape), _PxShapeGetNative(opaque),
                  kCreationFlags, &tags, kDwSNumBitsInMask, &window),
        "outStatus == kDwSErrorSuccess", "CreatePlatformWindow_CantCreateWindow");
    if (!isRetained)
        DwSSetWindowAutofill(connection, window, false);
    ioWindow->SetPlatformWindow(window);
    SetServerOptions(ioWindow);

    const PxPoint topLeft = inIsGlobal ? BoundsOfShape(inShape).origin : ToPxPoint(inGlobalTopLeft);
    CountPortsInPoints(ioWindow);
    BindPortToDwWindow(ioWindow->GetStructurePort(), window, ToSkPoint(topLeft));
    BindPortToDwWindow(ioWindow->GetGrafPort(), window, {});

    const float factor = PxGetScaleFactor();
    if (factor != 1 && ioWindow->GetScaleMode() == kPxWindowScaleModeMagnified)
        MagnifyOnServer(window, factor, inIsGlobal ? ToWholePixels(topLeft) : topLeft);
    return noErr;
}

OSStatus AttachPlatformWindow(WindowData* inWindow, UInt32 inServerWindow)
{
    PX_REQUIRE_AS(inWindow != nullptr, "windowData != NULL", nullptr, OSStatus { paramErr });
    PX_CHECK_AS(inServerWindow != kDwSNullWindowID, "windowID != kDwSNullWindowID");
    FirstWindowTime();
    inWindow->SetPlatformWindow(inServerWindow);
    CountPortsInPoints(inWindow);
    SkBindPortToNativeWindow(inWindow->GetGrafPort(), inServerWindow);
    SkBindPortToNativeWindow(inWindow->GetStructurePort(), inServerWindow);

    Rect bounds {};
    GetPlatformWindowBounds(inServerWindow, &bounds);
    NoteServerPosition(inWindow, ToPxPoint(TopLeftOf(bounds)));
    const Point location = SkIsPortBuffered(inWindow->GetGrafPort()) ? Point {} : TopLeftOf(bounds);
    SetPortLocation(inWindow->GetGrafPort(), location.h, location.v);
    const SavedPort saved(inWindow->GetStructurePort());
    SetOrigin(bounds.left, bounds.top);
    return noErr;
}

void DisposePlatformWindow(WindowData* inWindow)
{
    PX_REQUIRE_AS(inWindow != nullptr, "data != NULL", nullptr);
    const DwSWindowID window = inWindow->GetPlatformWindow();
    if (window == kDwSNullWindowID)
        return;

    UnbindFromPlatformWindow(inWindow);
    SkNativeWindowDisposed(window);
    if (!IsWindowBufferExternal(inWindow))
        PX_VERIFY_AS(
            DwSReleaseWindow(GetDwSConnectionID(), window), "DwSReleaseWindow( connectionID, serverWindow ) == 0 ");
}

void LeavePlatformWindow(WindowData* inWindow)
{
    if (inWindow->GetPlatformWindow() == kDwSNullWindowID)
        return;
    if (IsWindowBufferExternal(inWindow))
        UnbindFromPlatformWindow(inWindow);
    else
        DisposePlatformWindow(inWindow);
}

void BindPortToDwWindow(CGrafPtr inPort, DwSWindowID inWindow, Point inOrigin)
{
    const SavedPort saved(inPort);
    SkBindPortToNativeWindow(inPort, inWindow);
    SetOrigin(inOrigin.h, inOrigin.v);
}

void UnbindFromPlatformWindow(WindowData* inWindow)
{
    for (const CGrafPtr port : { inWindow->GetGrafPort(), inWindow->GetStructurePort() }) {
        if (port == nullptr)
            continue;
        Rect bounds = BoundsOf(port);
        SkLocalToGlobalRect(port, &bounds);
        if (SkIsPortBuffered(port))
            SetPortLocation(port, bounds.left, bounds.top);
        SkUnbindPortFromNativeWindow(port, nullptr);
    }
    inWindow->SetPlatformWindow(kDwSNullWindowID);
}

void SetPortLocation(CGrafPtr inPort, SInt16 inX, SInt16 inY)
{
    const SavedPort saved(inPort);
    MovePortTo(inX, inY);
}

void ScaleWindowRect(const WindowData* inWindow, DwRect* ioRect, Point* ioTopLeft)
{
    const float factor = PxGetScaleFactor();
    if (!IsWindowScaled(inWindow, factor))
        return;

    const auto [origin, size] = *ioRect;
    *ioRect =
        DwRectIntegral({ { origin.x * factor, origin.y * factor }, { size.width * factor, size.height * factor } });
    if (ioTopLeft != nullptr)
        *ioTopLeft = ToSkPoint({ std::ceil(ioTopLeft->h * factor), std::ceil(ioTopLeft->v * factor) });
}

bool CanServerHoldWindow(const WindowData* inWindow, PxSize inStructureSize)
{
    DwRect bounds { {}, inStructureSize };
    ScaleWindowRect(inWindow, &bounds, nullptr);
    return CanServerHoldPixels(bounds.size);
}

void UnscaleWindowRect(const WindowData* inWindow, DwRect* ioRect)
{
    const float factor = PxGetScaleFactor();
    if (!IsWindowScaled(inWindow, factor))
        return;

    const auto [origin, size] = *ioRect;
    *ioRect =
        DwRectIntegral({ { origin.x / factor, origin.y / factor }, { size.width / factor, size.height / factor } });
}

void UnscaleWindowRect(WindowRef inWindow, Rect* ioRect)
{
    if (const WindowData* data = GetWindowData(inWindow)) {
        DwRect rect = ToPxRect(*ioRect);
        UnscaleWindowRect(data, &rect);
        ConvertDwSRectToSkRect(&rect, ioRect);
    }
}
