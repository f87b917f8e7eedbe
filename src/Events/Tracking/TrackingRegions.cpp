// Mouse tracking regions: their lives, their clipping to the window, and their crossing events.

#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Events/Server/ServerInternal.h"
#include "Events/Tracking/MouseTracking.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "Windows/Platform/DwSPlatform.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSEventRecord.h>
#include <Platform/DwSEvents.h>
#include <Platform/DwSRegions.h>
#include <Platform/DwSTypes.h>
#include <Platform/SketchaContexts.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/Events.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/MouseTrackingRegions.h>
#include <Plexa/Private/EventTargetsPrivate.h>
#include <Plexa/Private/StandardEventsPrivate.h>
#include <Plexa/TypeCodes.h>
#include <Plexa/Types.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowTypes.h>
#include <Plexa/Windows.h>

#include <algorithm>
#include <memory>

struct OpaqueMouseTrackingRef {
    WindowRef theWindow; ///< Null once the window has gone.
    DwSWindowID dwsWindow;
    MouseTrackingRegionID theID;
    MouseTrackingOptions theOptions;
    PxRefCon refCon;
    OwnedEventTarget theTarget;
    OwnedRegion shape; ///< In window coordinates.
    Ref<EventRef> enteredEvent = {};
    Ref<EventRef> exitedEvent = {};
    UInt32 refCount = 1;
};

namespace {

using TrackingRegion = OpaqueMouseTrackingRef;
using ServerRegion = Owned<DwSRegionObj, DwSReleaseRegion>;

/// In order of creation.
Immortal<std::vector<std::unique_ptr<TrackingRegion>>> sRegions;

bool IsLive(MouseTrackingRef inRef)
{
    return std::ranges::any_of(*sRegions, [=](const auto& inRegion) { return inRegion.get() == inRef; });
}

std::vector<MouseTrackingRef> RegionsOf(WindowRef inWindow, std::optional<OSType> inSignature)
{
    std::vector<MouseTrackingRef> regions;
    for (const auto& region : *sRegions) {
        if (region->theWindow == inWindow && (!inSignature || region->theID.signature == inSignature))
            regions.push_back(region.get());
    }
    return regions;
}

OwnedRegion CreateWindowRegionWithMouseTrackingOptions(
    WindowRef inWindow, RgnHandle inRegion, MouseTrackingOptions inOptions)
{
    OwnedRegion region = OwnedRegion::CopyOf(inRegion);
    if (inOptions == kMouseTrackingOptionsLocalClip)
        PlexkitLocalToWindowRegion(GetWindowPort(inWindow), region);
    else if (inOptions == kMouseTrackingOptionsGlobalClip)
        PlexkitGlobalToWindowRegion(inWindow, region);
    return region;
}

/// The part of the region that lies in its window and in the caller's clip.
OSStatus CalculateExposedRegion(const TrackingRegion& inRegion, RgnHandle inClip, ServerRegion& outShape)
{
    const OwnedRegion exposed;
    const WindowRegionCode code =
        inRegion.theOptions == kMouseTrackingOptionsLocalClip ? kWindowContentRgn : kWindowStructureRgn;
    PX_TRY(GetWindowRegion(inRegion.theWindow, code, exposed), "exception_WindowClip_GetWindowClip");
    PlexkitGlobalToWindowRegion(inRegion.theWindow, exposed);
    if (inClip != nullptr)
        SectRgn(exposed, CreateWindowRegionWithMouseTrackingOptions(inRegion.theWindow, inClip, inRegion.theOptions),
            exposed);
    SectRgn(exposed, inRegion.shape, exposed);
    outShape.Reset(KivRegionToNativeRegion(exposed));
    return outShape != nullptr ? noErr : +memFullErr;
}

OSStatus ResetMouseTrackingRegionWithClientClip(MouseTrackingRef inRef, RgnHandle inClip)
{
    ServerRegion shape;
    PX_TRY(CalculateExposedRegion(*inRef, inClip, shape), "exception_ResetMTR_CalcDwSRegion");
    return DwSSetTrackingAreaShape(GetDwSContext(), inRef->dwsWindow, inRef, shape, false);
}

/// Applies a call to each region of a signature, until it fails.
template<typename Function>
OSStatus ForSignature(WindowRef inWindow, OSType inSignature, const char* inNoListLabel, const char* inNoSignatureLabel,
    Function inFunction)
{
    PX_REQUIRE(!RegionsOf(inWindow, std::nullopt).empty(), inNoListLabel, errWindowPropertyNotFound);
    const auto regions = RegionsOf(inWindow, inSignature);
    PX_REQUIRE(!regions.empty(), inNoSignatureLabel, paramErr);
    for (const MouseTrackingRef region : regions)
        PX_PROPAGATE(inFunction(region));
    return noErr;
}

OSStatus CreateOrUpdateMouseTrackingEvent(const DwSEventRecord& inRecord, Ref<EventRef>& ioEvent)
{
    if (ioEvent == nullptr)
        return CreateMouseEvent(inRecord.type == kDwSEventMouseEntered ? kEventMouseEntered : kEventMouseExited,
            TimeOfRecord(inRecord), inRecord.location, GetKivModifiers(&inRecord), ioEvent.Out());
    RenewEvent(ioEvent, TimeOfRecord(inRecord));
    SetParam(ioEvent, kEventParamMouseLocation, inRecord.location);
    return SetParam(ioEvent, kEventParamKeyModifiers, GetKivModifiers(&inRecord));
}

}

OSStatus CreateMouseTrackingRegion(WindowRef inWindow, RgnHandle inRegion, RgnHandle inClip,
    MouseTrackingOptions inOptions, MouseTrackingRegionID inID, PxRefCon inRefCon, EventTargetRef inTargetToNotify,
    MouseTrackingRef* outMouseTrackingRef)
{
    PX_REQUIRE(IsValidWindowPtr(inWindow), "exception_InvalidWindowRef", paramErr);
    PX_REQUIRE(inRegion != NULL && !EmptyRgn(inRegion), "exception_InvalidRegion", paramErr);
    PX_REQUIRE(inOptions <= kMouseTrackingOptionsWindowClip, "exception_InvalidOptions", paramErr);
    PX_REQUIRE(outMouseTrackingRef != NULL, "exception_InvalidOutParam", paramErr);
    const auto kin = RegionsOf(inWindow, inID.signature);
    PX_REQUIRE(kin.empty() || kin.front()->theOptions == inOptions, "exception_InvalidOptions", paramErr);
    *outMouseTrackingRef = nullptr;
    const DwSWindowID dwsWindow = GetNativeWindowFromWindowRef(inWindow);
    PX_REQUIRE(dwsWindow != 0, "exception_InvalidWindowFromDw", paramErr);

    OwnedEventTarget target(
        RetainEventTarget(inTargetToNotify != nullptr ? inTargetToNotify : GetWindowEventTarget(inWindow)));
    auto region = std::make_unique<TrackingRegion>(TrackingRegion { inWindow, dwsWindow, inID, inOptions, inRefCon,
        std::move(target), CreateWindowRegionWithMouseTrackingOptions(inWindow, inRegion, inOptions) });
    ServerRegion shape;
    if (inOptions == kMouseTrackingOptionsWindowClip)
        shape.Reset(KivRegionToNativeRegion(region->shape));
    else
        PX_TRY(CalculateExposedRegion(*region, inClip, shape), "exception_CreateMTRegion");
    PX_PROPAGATE(DwSAddTrackingArea(GetDwSContext(), dwsWindow, shape, region.get(), false, kTrackingRegionOwner));
    *outMouseTrackingRef = sRegions->emplace_back(std::move(region)).get();
    return noErr;
}

OSStatus RetainMouseTrackingRegion(MouseTrackingRef inRef)
{
    if (PX_CHECK(IsLive(inRef), "exception_Retain_BadRef"))
        ++inRef->refCount;
    return noErr;
}

OSStatus ReleaseMouseTrackingRegion(MouseTrackingRef inRef)
{
    PX_REQUIRE(IsLive(inRef), "exception_BadMouseRef", paramErr);
    if (--inRef->refCount != 0)
        return noErr;
    if (inRef->theWindow != nullptr)
        DwSRemoveTrackingArea(GetDwSContext(), inRef->dwsWindow, inRef);
    std::erase_if(*sRegions, [=](const auto& inRegion) { return inRegion.get() == inRef; });
    return noErr;
}

OSStatus ChangeMouseTrackingRegion(MouseTrackingRef inRef, RgnHandle inRegion, RgnHandle inClip)
{
    PX_REQUIRE(IsLive(inRef) && inRef->theWindow != NULL, "exception_ChangeRegion_BadRef", paramErr);
    PX_REQUIRE(inRegion != NULL, "exception_ChangeRegion_NoRegion", paramErr);
    inRef->shape = CreateWindowRegionWithMouseTrackingOptions(inRef->theWindow, inRegion, inRef->theOptions);
    return ResetMouseTrackingRegionWithClientClip(inRef, inClip);
}

OSStatus ClipMouseTrackingRegion(MouseTrackingRef inRef, RgnHandle inClip)
{
    PX_REQUIRE(IsLive(inRef), "exception_Update_BadRef", paramErr);
    return ResetMouseTrackingRegionWithClientClip(inRef, inClip);
}

OSStatus MoveMouseTrackingRegion(MouseTrackingRef inRef, SInt16 inDeltaH, SInt16 inDeltaV, RgnHandle inClip)
{
    PX_REQUIRE(IsLive(inRef), "exception_MoveMouseBadRef", paramErr);
    PX_REQUIRE(inDeltaH != 0 || inDeltaV != 0, "MoveMouse_NoMovement", noErr);
    OffsetRgn(inRef->shape, inDeltaH, inDeltaV);
    return ResetMouseTrackingRegionWithClientClip(inRef, inClip);
}

OSStatus SetMouseTrackingRegionEnabled(MouseTrackingRef inRef, Boolean inEnabled)
{
    PX_REQUIRE(IsLive(inRef), "exception_BadMouseRef", paramErr);
    return DwSSetTrackingAreaEnabled(GetDwSContext(), inRef->dwsWindow, inRef, inEnabled);
}

OSStatus GetMouseTrackingRegionID(MouseTrackingRef inRef, MouseTrackingRegionID* outID)
{
    PX_REQUIRE(outID != NULL, "exception_GetRegionID_BadID", paramErr);
    PX_REQUIRE(IsLive(inRef), "exception_NaughtyRef", paramErr);
    *outID = inRef->theID;
    return noErr;
}

OSStatus GetMouseTrackingRegionRefCon(MouseTrackingRef inRef, PxRefCon* outRefCon)
{
    PX_REQUIRE(outRefCon != NULL, "exception_GetRefCon_BadRef", paramErr);
    *outRefCon = {};
    PX_REQUIRE(IsLive(inRef), "exception_GetRefConInvalidRef", paramErr);
    *outRefCon = inRef->refCon;
    return noErr;
}

OSStatus SetMouseTrackingRegionRefCon(MouseTrackingRef inRef, PxRefCon inRefCon)
{
    PX_REQUIRE(IsLive(inRef), "GetRefConInvalidRef", paramErr);
    inRef->refCon = inRefCon;
    return noErr;
}

OSStatus _CopyMouseTrackingRegionShape(MouseTrackingRef inRef, RgnHandle* outRgn)
{
    PX_REQUIRE(IsLive(inRef), "InvalidMouseTrackingRef", paramErr);
    *outRgn = OwnedRegion::CopyOf(inRef->shape).Leak();
    return noErr;
}

EventTargetRef GetMouseTrackingEventTargetRef(MouseTrackingRef inRef)
{
    PX_REQUIRE(IsLive(inRef), "exception_invalidRef", EventTargetRef {});
    return inRef->theTarget.Get();
}

OSStatus ClipWindowMouseTrackingRegions(WindowRef inWindow, OSType inSignature, RgnHandle inClip)
{
    PX_REQUIRE(IsValidWindowPtr(inWindow), "exception_UpdateWindowMouse_InvalidWindow", paramErr);
    return ForSignature(inWindow, inSignature, "exception_UpdateWindowMouse_NoList",
        "exception_UpdateWindowMouse_NoSig",
        [=](MouseTrackingRef inRef) { return ClipMouseTrackingRegion(inRef, inClip); });
}

OSStatus MoveWindowMouseTrackingRegions(
    WindowRef inWindow, OSType inSignature, SInt16 inDeltaH, SInt16 inDeltaV, RgnHandle inClip)
{
    PX_REQUIRE(IsValidWindowPtr(inWindow), "exception_MoveWindowMouse_InvalidWindow", paramErr);
    PX_REQUIRE(inDeltaH != 0 || inDeltaV != 0, "exception_MoveWindowMouse_NoMovement", noErr);
    return ForSignature(inWindow, inSignature, "exception_MoveWindowMouse_CantGetList",
        "exception_MoveWindowMouse_NoSigList",
        [=](MouseTrackingRef inRef) { return MoveMouseTrackingRegion(inRef, inDeltaH, inDeltaV, inClip); });
}

OSStatus SetWindowMouseTrackingRegionsEnabled(WindowRef inWindow, OSType inSignature, Boolean inEnabled)
{
    PX_REQUIRE(IsValidWindowPtr(inWindow), "exception_SetEnabled_BadWindow", paramErr);
    return ForSignature(inWindow, inSignature, "exception_SetWindowEnabled_CantGetList",
        "exception_SetWindowEnabled_NoSigList",
        [=](MouseTrackingRef inRef) { return SetMouseTrackingRegionEnabled(inRef, inEnabled); });
}

OSStatus ReleaseWindowMouseTrackingRegions(WindowRef inWindow, OSType inSignature)
{
    PX_REQUIRE(IsValidWindowPtr(inWindow), nullptr, paramErr);
    return ForSignature(
        inWindow, inSignature, nullptr, "exception_ReleaseWindowMouse_NoSigList", ReleaseMouseTrackingRegion);
}

void DisposeAllMouseTrackingRegionsInWindow(WindowRef inWindow)
{
    for (const MouseTrackingRef region : RegionsOf(inWindow, std::nullopt))
        region->theWindow = nullptr;
}

OSStatus ConvertMouseTrackingRegionEvent(const DwSEventRecord* inRecord, EventRef* outEvent)
{
    const WindowRef window = GetWindowFromPlatformWindow(inRecord->window);
    if (!PX_CHECK(window != NULL, "exception_ConvertMouseTrackingRegionEvent_InvalidWindow")) {
        Ref<EventRef> plain;
        const OSStatus status = CreateOrUpdateMouseTrackingEvent(*inRecord, plain);
        *outEvent = plain.Leak();
        return status;
    }
    const auto region = static_cast<MouseTrackingRef>(inRecord->data.tracking.trackingNum);
    PX_REQUIRE(IsLive(region), "exception_ConvertMouseTrackingRegionEvent_BadMouseRef", paramErr);

    const bool entered = inRecord->type == kDwSEventMouseEntered;
    if (WithdrawEvent(entered ? region->exitedEvent : region->enteredEvent))
        return noErr;
    Ref<EventRef>& event = entered ? region->enteredEvent : region->exitedEvent;
    PX_TRY(CreateOrUpdateMouseTrackingEvent(*inRecord, event),
        "exception_ConvertMouseTrackingRegionEvent_CouldntCreateEvent");

    PxPoint where = inRecord->location;
    PlexkitGlobalToWindowPxPoint(window, &where);
    SetParam(event, kEventParamWindowRef, window);
    SetParam(event, kEventParamMouseTrackingRef, typeMouseTrackingRef, region);
    SetParam(event, kEventParamWindowMouseLocation, where);
    *outEvent = RetainEvent(event);
    return noErr;
}
