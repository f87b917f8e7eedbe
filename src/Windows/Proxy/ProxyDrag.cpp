// Dragging a window's proxy icon, and telling that from a drag of the window.

#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Data/FileHelpers.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Proxy/ProxyIcon.h"
#include "Windows/Source/WindowData.h"
#include "Windows/Source/WindowSystemProperties.h"
#include "Windows/Source/WorkRegions.h"

#include <Platform/Clock.h>
#include <Platform/SketchaPixels.h>
#include <Plexa/Application.h>
#include <Plexa/InputState.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/Private/DragPrivate.h>
#include <Plexa/Private/EventRoutingPrivate.h>
#include <Plexa/Private/WindowObjectPrivate.h>

#include <Plexa/Events.h>
#include <cstdlib>

namespace {

constexpr WindowProperty<ProxyDragImageInfo> kDragImage { 'dimg' };
constexpr DragItemRef kProxyItem = 'prxy';
constexpr FlavorType kProxyFlavor = 'prxy';

/// A mouse that leaves this soon, by this much, wants to drag the window.
constexpr EventTime kWindowDragDelay = 0.125;
constexpr int kWanderDistance = 4;

bool WithinWanderDistance(Point inFirst, Point inSecond)
{
    return std::abs(inFirst.h - inSecond.h) + std::abs(inFirst.v - inSecond.v) < kWanderDistance;
}

EventTime TimeOfPress()
{
    const EventRef event = GetCurrentEvent();
    return event != nullptr && IsEvent(event, kEventClassMouse, kEventMouseDown) ? GetEventTime(event)
                                                                                 : GetCurrentEventTime();
}

bool MouseLeavesBefore(EventTime inDeadline)
{
    const ScopedUserActivity activity;
    Point start {};
    GetGlobalMouse(&start);
    for (Point where = start; WithinWanderDistance(start, where);) {
        MouseTrackingResult result = kMouseTrackingTimedOut;
        const OSStatus status =
            _TrackMouseLocationWithOptions(AllOnes<GrafPtr>(), kTrackMouseLocationOptionDontConsumeMouseUp,
                std::max(inDeadline - GetCurrentEventTime(), 0.0), &where, &result);
        if (status != noErr || result == kMouseTrackingTimedOut || result == kMouseTrackingMouseUp)
            return false;
    }
    return true;
}

/// A 32-bit world's pixels are already the drag image's words, alpha first.
OSStatus SetDragImageFromWorld(DragRef inDrag, GWorldPtr ioWorld)
{
    const PixMapHandle pixMap = GetGWorldPixMap(ioWorld);
    PX_REQUIRE(LockPixels(pixMap) && GetPixDepth(pixMap) == sizeof(UInt32) * CHAR_BIT, nullptr, paramErr);
    Rect bounds {};
    GetPixBounds(pixMap, &bounds);
    const RGBA32Image image { GetPixBaseAddr(pixMap), static_cast<UInt32>(RectWidth(bounds)),
        static_cast<UInt32>(RectHeight(bounds)), static_cast<UInt32>(GetPixRowBytes(pixMap)) };
    const OSStatus status = SetDragImageWithRGBA32(inDrag, &image, TopLeftOf(bounds), 0);
    UnlockPixels(pixMap);
    return status;
}

OSStatus SetupProxyDragImage(WindowData* inWindow, DragRef inDrag, ProxyDragImageInfo& ioImage)
{
    WindowDefinitionSetupDragProxyImage(inWindow, &ioImage);
    if (ioImage.imageGWorld != nullptr)
        return SetDragImageFromWorld(inDrag, ioImage.imageGWorld);
    if (ioImage.image != nullptr) {
        Point mouse {};
        GetGlobalMouse(&mouse);
        const Rect outline = BoundsOf(ioImage.outlineRgn);
        const PxPoint offset = ToPxPoint(MakePoint(outline.left - mouse.h, outline.top - mouse.v));
        SetDragImageWithDwImage(inDrag, ioImage.image, &offset, 0);
    }
    return noErr;
}

void TearDownProxyDragImage(const ProxyDragImageInfo& inImage)
{
    const Owned<RgnHandle, ReleaseWorkRgn> imageRgn(inImage.imageRgn);
    const Owned<RgnHandle, ReleaseWorkRgn> outlineRgn(inImage.outlineRgn);
    const Owned<GWorldPtr, DisposeGWorld> world(inImage.imageGWorld);
    const Ref<DwImageRef> image = Adopted(inImage.image);
}

OSStatus AttachDragImage(WindowData* inWindow, DragRef inDrag, RgnHandle outOutline)
{
    ProxyDragImageInfo dragImageStuff { .imageRgn = GetWorkRgn(), .outlineRgn = GetWorkRgn() };
    ScopeExit tearDown([&] { TearDownProxyDragImage(dragImageStuff); });
    PX_REQUIRE(dragImageStuff.imageRgn != NULL, "exception_BeginWindowProxyDrag_CannotAllocateImageRegion", memFullErr);
    PX_REQUIRE(
        dragImageStuff.outlineRgn != NULL, "exception_BeginWindowProxyDrag_CannotAllocateOutlineRegion", memFullErr);
    PX_TRY_AS(SetupProxyDragImage(inWindow, inDrag, dragImageStuff), "outStatus == 0 ",
        "exception_BeginWindowProxyDrag_CannotSetupDragImage");
    PX_CHECK(not EmptyRgn(dragImageStuff.outlineRgn));
    CopyRgn(dragImageStuff.outlineRgn, outOutline);
    PX_TRY_AS(kDragImage.Set(inWindow->GetWindowRef(), dragImageStuff), "outStatus == 0 ",
        "exception_BeginWindowProxyDrag_CannotStoreDragImageToWindow");
    tearDown.Dismiss();
    return noErr;
}

OSStatus AddFileFlavor(WindowRef inWindow, DragRef ioDrag)
{
    FSRef file {};
    if (PxWindowGetProxyFSRef(inWindow, &file) != noErr)
        return noErr;
    FileFlavor flavor {};
    PX_TRY_AS(BuildDragFileFlavor(&file, &flavor), "outStatus == 0 ",
        "exception_TrackWindowProxyDrag_CannotBuildDragFileFlavor");
    return PX_VERIFY_AS(AddDragItemFlavor(ioDrag, kProxyItem, kDragFlavorTypeFile, &flavor, sizeof(flavor), 0),
        "outStatus == 0 ", "exception_TrackWindowProxyDrag_CannotAddDragItemFlavor");
}

}

Boolean _CanWindowTrackProxyDrag(WindowRef inWindow)
try {
    OwnedAlias alias;
    return !IsWindowModified(inWindow) || GetWindowProxyAlias(inWindow, alias.Out()) != noErr;
}
PX_CATCH(false)

OSStatus BeginWindowProxyDrag(WindowRef inWindow, DragRef* outNewDrag, RgnHandle outRgn)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_BeginWindowProxyDrag_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(outNewDrag != NULL, "exception_BeginWindowProxyDrag_nilOutNewDrag", paramErr);
    *outNewDrag = nullptr;
    PX_REQUIRE(outRgn != NULL, "exception_BeginWindowProxyDrag_nilOutRgn", paramErr);
    IconRef icon = nullptr;
    PX_REQUIRE_AS(GetWindowProxyIcon(inWindow, &icon) == noErr, "GetWindowProxyIcon( window, &theProxyIcon) == 0 ",
        nullptr, errWindowDoesNotHaveProxy);

    Owned<DragRef, DisposeDrag> drag;
    PX_TRY_AS(NewDrag(drag.Out()), "outStatus == 0 ", "exception_BeginWindowProxyDrag_NewDrag");
    const Boolean isProxy = true;
    PX_VERIFY(AddDragItemFlavor(drag, kProxyItem, kProxyFlavor, &isProxy, sizeof(isProxy), flavorNotSaved));
    PX_PROPAGATE(AttachDragImage(data, drag, outRgn));

    DragActions actions = kDragActionCopy | kDragActionAlias | kDragActionGeneric;
    if (!ProxyIsOnReadOnlyVolume(inWindow))
        actions |= kDragActionMove | kDragActionDelete;
    PX_VERIFY_AS(
        SetDragAllowableActions(drag, actions, false), "SetDragAllowableActions( *outNewDrag, actions, false ) == 0 ");
    *outNewDrag = drag.Leak();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus TrackWindowProxyFromExistingDrag(WindowRef inWindow, Point inStart, DragRef inDrag, RgnHandle inDragRgn)
try {
    PX_REQUIRE_AS(GetWindowData(inWindow) != nullptr, "GetWindowData(window) != NULL",
        "exception_TrackWindowProxyFromExistingDrag_InvalidWindowPtr", errInvalidWindowRef);
    if (MouseLeavesBefore(TimeOfPress() + kWindowDragDelay))
        return errUserWantsToDragWindow;
    if (!_CanWindowTrackProxyDrag(inWindow))
        return windowWrongStateErr;

    HiliteWindowFrameForDrag(inWindow, true);
    if (!WaitMouseMoved(inStart))
        return userCanceledErr;
    PX_PROPAGATE(AddFileFlavor(inWindow, inDrag));
    const EventRecord press { mouseDown, reinterpret_cast<uintptr_t>(inWindow), TickCount(), inStart, 0 };
    return TrackDrag(inDrag, &press, inDragRgn);
}
PX_CATCH(memFullErr)

OSStatus EndWindowProxyDrag(WindowRef inWindow, DragRef inDrag)
try {
    PX_REQUIRE_AS(GetWindowData(inWindow) != nullptr, "GetWindowData(window) != NULL",
        "exception_EndWindowProxyDrag_InvalidWindowPtr", errInvalidWindowRef);
    PX_REQUIRE_AS(inDrag != nullptr, "theDrag != NULL", "exception_EndWindowProxyDrag_nilTheDrag", paramErr);
    DisposeDrag(inDrag);
    HiliteWindowFrameForDrag(inWindow, false);

    const std::optional<ProxyDragImageInfo> image = kDragImage.Get(inWindow);
    PX_REQUIRE_AS(image.has_value(), "outStatus == 0 ", "exception_EndWindowProxyDrag_CannotFindDragImageData",
        errWindowPropertyNotFound);
    TearDownProxyDragImage(*image);
    return kDragImage.Remove(inWindow);
}
PX_CATCH(memFullErr)

OSStatus TrackWindowProxyDrag(WindowRef inWindow, Point inStart)
try {
    if (!_CanWindowTrackProxyDrag(inWindow))
        return windowWrongStateErr;
    FSRef file {};
    PX_PROPAGATE(PxWindowGetProxyFSRef(inWindow, &file));

    const OwnedRegion theRegion;
    PX_REQUIRE(theRegion != NULL, "exception_TrackWindowProxyDrag_CantAllocateRegion", memFullErr);
    DragRef drag = nullptr;
    PX_TRY_AS(BeginWindowProxyDrag(inWindow, &drag, theRegion), "outStatus == 0 ",
        "exception_TrackWindowProxyDrag_CannotBegin");
    const OSStatus status = TrackWindowProxyFromExistingDrag(inWindow, inStart, drag, theRegion);
    EndWindowProxyDrag(inWindow, drag);
    return status;
}
PX_CATCH(memFullErr)
