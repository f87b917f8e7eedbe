// Mouse tracking regions: their lives, their clipping to the window, and their crossing events.

#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Events/Server/ServerInternal.h"
#include "Events/Tracking/MouseTracking.h"
#include "Support/CallGuard.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "Support/RuntimeType.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Runtime/RefTable.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSEventRecord.h>
#include <Platform/DwSEvents.h>
#include <Platform/DwSRegions.h>
#include <Platform/DwSTypes.h>
#include <Platform/KyArray.h>
#include <Platform/KyDictionary.h>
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

#include <new>
#include <utility>

namespace {

/// What a region holds between its guard words.
struct TrackingState {
    WindowRef theWindow = nullptr; ///< Null once the window has gone.
    DwSWindowID dwsWindow = 0;
    MouseTrackingRegionID theID {};
    MouseTrackingOptions theOptions = 0;
    PxRefCon refCon = 0;
    OwnedEventTarget theTarget;
    OwnedRegion shape; ///< In window coordinates.
    Ref<EventRef> enteredEvent = {};
    Ref<EventRef> exitedEvent = {};
    bool windowBeingDisposed = false;
    bool inServer = false; ///< The window server holds the area.
    bool inList = false;   ///< The window has a list that may hold the region.
};

}

/// A Kybase object, which its owners retain and release.
struct OpaqueMouseTrackingRef {
    KyRuntimeBase base;
    UInt32 debugStart;
    TrackingState state;
    UInt32 debugEnd;
};

namespace {

using TrackingRegion = OpaqueMouseTrackingRef;
using ServerRegion = Owned<DwSRegionObj, DwSReleaseRegion>;
using SignatureArrays = KyMutableDictionaryRef;

constexpr UInt32 kAliveStart = 'MTRK';
constexpr UInt32 kAliveEnd = 'mtrk';
constexpr UInt32 kDeadStart = 'DEAD';
constexpr UInt32 kDeadEnd = 'END ';

/// The window's regions: for each signature, an array of its regions in the order they were made.
constexpr WindowProperty<SignatureArrays> kTrackingList { 'mtrs' };

RefTable<MouseTrackingRef, TrackingRegion>& LiveRegions()
{
    static RefTable<MouseTrackingRef, TrackingRegion> sTable;
    return sTable;
}

bool IsValidMouseTrackingData(const TrackingRegion* inRegion)
{
    if (inRegion == nullptr || inRegion->debugStart != kAliveStart || inRegion->debugEnd != kAliveEnd)
        return false;
    PX_CHECK(inRegion->state.theWindow == nullptr || IsValidWindowPtr(inRegion->state.theWindow),
        "IsValidWindowPtr( region->state.theWindow )");
    return true;
}

/// The live region, or null for a reference that is not one.
TrackingRegion* ValidateMouseTrackingRef(MouseTrackingRef inRef)
{
    TrackingRegion* const region = LiveRegions().Find(inRef);
    return IsValidMouseTrackingData(region) ? region : nullptr;
}

bool IsLive(MouseTrackingRef inRef)
{
    return ValidateMouseTrackingRef(inRef) != nullptr;
}

/// Whether a region can be shaped, moved or clipped. A region whose window has gone is refused with the bad
/// references: its shape is kept in the coordinates of a window that is no longer there to convert it, and no window
/// server would track it; the refusal leaves the shape as it was.
bool IsLiveInWindow(MouseTrackingRef inRef)
{
    return IsLive(inRef) && inRef->state.theWindow != nullptr;
}

const void* SignatureKey(OSType inSignature)
{
    return reinterpret_cast<const void*>(uintptr_t { inSignature });
}

KyMutableArrayRef SignatureArray(SignatureArrays inList, OSType inSignature)
{
    return static_cast<KyMutableArrayRef>(const_cast<void*>(KyDictionaryGetValue(inList, SignatureKey(inSignature))));
}

OSStatus GetWindowTrackingList(WindowRef inWindow, SignatureArrays* outList)
{
    *outList = nullptr;
    return GetWindowSystemProperty(inWindow, kTrackingList.tag, sizeof(*outList), nullptr, outList);
}

std::vector<MouseTrackingRef> RegionsIn(KyArrayRef inArray)
{
    std::vector<const void*> values(KyArrayGetCount(inArray));
    KyArrayGetValues(inArray, KyRangeMake(0, KyIndex(values.size())), values.data());
    std::vector<MouseTrackingRef> regions;
    for (const void* const value : values)
        regions.push_back(static_cast<MouseTrackingRef>(const_cast<void*>(value)));
    return regions;
}

/// The window's regions of one signature, in the order they were made.
std::vector<MouseTrackingRef> RegionsOf(WindowRef inWindow, OSType inSignature)
{
    SignatureArrays list = nullptr;
    if (GetWindowTrackingList(inWindow, &list) != noErr)
        return {};
    return RegionsIn(SignatureArray(list, inSignature));
}

OSStatus AddMouseTrackingRegionToWindowList(WindowRef inWindow, TrackingRegion* inRegion)
{
    PX_CHECK(IsValidMouseTrackingData(inRegion), "IsValidMouseTrackingData( region )");
    SignatureArrays list = nullptr;
    const OSStatus status = GetWindowTrackingList(inWindow, &list);
    if (status == errWindowPropertyNotFound) {
        list = KyDictionaryCreateMutable(nullptr, 0, nullptr, &kKyTypeDictionaryValueCallBacks);
        PX_REQUIRE(list != NULL, "exception_AddMouse_NoKyDict", memFullErr);
        const OSStatus stored = kTrackingList.Set(inWindow, list);
        if (stored != noErr)
            KyRelease(list);
        PX_TRY(stored, "exception_AddMouse_AddTrackingList");
    } else if (status != noErr) {
        return status;
    }
    inRegion->state.inList = true;
    const OSType signature = inRegion->state.theID.signature;
    if (SignatureArray(list, signature) == nullptr) {
        const auto array = Adopted(KyArrayCreateMutable(nullptr, 0, nullptr));
        PX_REQUIRE(array != NULL, "exception_AddMouse_NoArray", memFullErr);
        KyDictionarySetValue(list, SignatureKey(signature), array);
    }
    // The collections give up quietly when they cannot grow; a region that is not listed would be lost to its window.
    const KyMutableArrayRef array = SignatureArray(list, signature);
    PX_REQUIRE(array != NULL, "exception_AddMouse_NoArray", memFullErr);
    const KyIndex count = KyArrayGetCount(array);
    KyArrayAppendValue(array, inRegion);
    PX_REQUIRE(KyArrayGetCount(array) > count, "exception_AddMouse_CantAppend", memFullErr);
    return noErr;
}

/// Also drops what an addition that failed part-way left empty.
void RemoveMouseTrackingRegionFromWindowList(WindowRef inWindow, const TrackingRegion* inRegion)
{
    SignatureArrays list = nullptr;
    if (!PX_CHECK(GetWindowTrackingList(inWindow, &list) == noErr,
            "exception_RemoveTrackingAreaFromList_GetWindowTrackingList"))
        return;
    const OSType signature = inRegion->state.theID.signature;
    if (const KyMutableArrayRef array = SignatureArray(list, signature)) {
        const KyIndex index = KyArrayGetFirstIndexOfValue(array, KyRangeMake(0, KyArrayGetCount(array)), inRegion);
        if (index >= 0)
            KyArrayRemoveValueAtIndex(array, index);
        if (KyArrayGetCount(array) == 0)
            KyDictionaryRemoveValue(list, SignatureKey(signature));
    }
    if (KyDictionaryGetCount(list) == 0) {
        kTrackingList.Remove(inWindow);
        KyRelease(list);
    }
}

void InitRegion(KyTypeRef inObject)
{
    auto* const region = static_cast<TrackingRegion*>(const_cast<void*>(inObject));
    region->debugStart = kAliveStart;
    new (&region->state) TrackingState {};
    region->debugEnd = kAliveEnd;
}

/// The last release: the region leaves its window's list and the window server, unless the window went first.
void FinalizeRegion(KyTypeRef inObject)
{
    auto* const region = static_cast<TrackingRegion*>(const_cast<void*>(inObject));
    PX_CHECK(IsValidMouseTrackingData(region), "IsValidMouseTrackingData( region )");
    TrackingState& state = region->state;
    // A region whose making failed undoes only the steps it reached.
    if (!state.windowBeingDisposed && state.theWindow != nullptr) {
        if (state.inList)
            RemoveMouseTrackingRegionFromWindowList(state.theWindow, region);
        if (state.inServer)
            DwSRemoveTrackingArea(GetDwSContext(), state.dwsWindow, region);
    }
    state.~TrackingState();
    LiveRegions().Remove(region);
    region->debugStart = kDeadStart;
    region->debugEnd = kDeadEnd;
}

KyTypeID MouseTrackingRegionTypeID()
{
    static constexpr KyRuntimeClass kClass = {
        .className = "MouseTrackingRegion",
        .init = InitRegion,
        .finalize = FinalizeRegion,
    };
    static RuntimeType sType(kClass);
    return sType.ID();
}

/// A new region with its guard words set and all else empty, entered in the table of live regions.
Ref<MouseTrackingRef> NewRegion()
{
    // The table comes first: the last release of a region takes it out of the table, and must find it made.
    auto& table = LiveRegions();
    constexpr KyIndex kExtraBytes = sizeof(TrackingRegion) - sizeof(KyRuntimeBase);
    const KyTypeRef object = _KyRuntimeCreateInstance(nullptr, MouseTrackingRegionTypeID(), kExtraBytes, nullptr);
    auto region = Adopted(static_cast<TrackingRegion*>(const_cast<void*>(object)));
    if (region != nullptr)
        table.Add(region.Get(), region.Get());
    return region;
}

/// The caller's region in window coordinates; a region that cannot be made or converted is answered with the status
/// of the step that failed, and `outRegion` is left null.
OSStatus CreateWindowRegionWithMouseTrackingOptions(
    WindowRef inWindow, RgnHandle inRegion, MouseTrackingOptions inOptions, OwnedRegion& outRegion)
{
    PX_CHECK(inRegion != nullptr);
    PX_CHECK(IsValidWindowPtr(inWindow));
    outRegion = OwnedRegion::CopyOf(inRegion);
    PX_REQUIRE(outRegion != nullptr, "exception_CreateAndCopy_NoAlloc", memFullErr);
    OSStatus status = SkError();
    if (inOptions == kMouseTrackingOptionsLocalClip && status == noErr) {
        PlexkitLocalToWindowRegion(GetWindowPort(inWindow), outRegion);
        status = SkError();
    } else if (inOptions == kMouseTrackingOptionsGlobalClip && status == noErr) {
        status = PlexkitGlobalToWindowRegion(inWindow, outRegion);
    }
    if (status != noErr)
        outRegion.Reset();
    return status;
}

/// Where regions of these options may be seen: the window's content or structure, within the caller's clip (already in
/// window coordinates), in window coordinates.
OSStatus GetWindowClip(WindowRef inWindow, MouseTrackingOptions inOptions, RgnHandle inClip, RgnHandle outClip)
{
    PX_CHECK(IsValidWindowPtr(inWindow));
    PX_REQUIRE(outClip != NULL, "exception_WindowClip_BadRgn", paramErr);
    const WindowRegionCode code = inOptions == kMouseTrackingOptionsLocalClip ? kWindowContentRgn : kWindowStructureRgn;
    PX_TRY(GetWindowRegion(inWindow, code, outClip), "exception_WindowClip_GetWindowClip");
    PX_PROPAGATE(PlexkitGlobalToWindowRegion(inWindow, outClip));
    if (inClip != nullptr)
        SectRgn(outClip, inClip, outClip);
    return SkError();
}

/// The window clip of regions of these options within the caller's clip, given by the options.
OSStatus CalculateWindowClip(WindowRef inWindow, MouseTrackingOptions inOptions, RgnHandle inClip, OwnedRegion& outClip)
{
    PX_CHECK(IsValidWindowPtr(inWindow));
    PX_CHECK(inOptions <= kMouseTrackingOptionsWindowClip);
    outClip = OwnedRegion();
    PX_REQUIRE(outClip != NULL, "exception_CalcDwSWClip_RegionAlloc", memFullErr);
    OwnedRegion clientClip { RgnHandle {} };
    if (inClip != nullptr)
        PX_TRY(CreateWindowRegionWithMouseTrackingOptions(inWindow, inClip, inOptions, clientClip),
            "exception_CalcDwSWClip_ClipAlloc");
    PX_TRY(GetWindowClip(inWindow, inOptions, clientClip.Get(), outClip), "exception_CalcDwSWClip_GetWindowClip");
    return noErr;
}

/// The part of the region that lies in a clip of its window.
OSStatus IntersectWithClip(const TrackingRegion& inRegion, RgnHandle inWindowClip, ServerRegion& outShape)
{
    const OwnedRegion exposed;
    PX_REQUIRE(exposed != NULL, nullptr, memFullErr);
    SectRgn(inWindowClip, inRegion.state.shape, exposed);
    PX_PROPAGATE(SkError());
    outShape.Reset(KivRegionToNativeRegion(exposed));
    return outShape != nullptr ? noErr : +memFullErr;
}

/// The part of the region that lies in its window and in the caller's clip.
OSStatus CalculateExposedMouseTrackingDwSRegionWithClientClip(
    const TrackingRegion& inRegion, RgnHandle inClip, ServerRegion& outShape)
{
    PX_CHECK(inRegion.state.shape != nullptr);
    OwnedRegion clip;
    PX_TRY(CalculateWindowClip(inRegion.state.theWindow, inRegion.state.theOptions, inClip, clip),
        "exception_CalculateDwSRegion_GetDwSClip");
    return IntersectWithClip(inRegion, clip, outShape);
}

OSStatus RegisterShape(MouseTrackingRef inRef, DwSRegionObj inShape)
{
    return DwSSetTrackingAreaShape(GetDwSContext(), inRef->state.dwsWindow, inRef, inShape, false);
}

OSStatus ResetMouseTrackingRegionWithClientClip(MouseTrackingRef inRef, RgnHandle inClip)
{
    ServerRegion shape;
    PX_TRY(CalculateExposedMouseTrackingDwSRegionWithClientClip(*inRef, inClip, shape),
        "exception_ResetMTR_CalcDwSRegion");
    return RegisterShape(inRef, shape);
}

/// Gives the region a new shape and registers it again within the caller's clip. The region keeps the shape that the
/// window server tracks: the old one, unless the new one is registered, which `ioShape` then holds.
OSStatus ReplaceShape(MouseTrackingRef inRef, OwnedRegion& ioShape, RgnHandle inClip)
{
    std::swap(inRef->state.shape, ioShape);
    ScopeExit keepOld([&] { std::swap(inRef->state.shape, ioShape); });
    const OSStatus status = ResetMouseTrackingRegionWithClientClip(inRef, inClip);
    if (status == noErr)
        keepOld.Dismiss();
    return status;
}

/// The regions of a signature, or a failure for a window that has none.
OSStatus GetSignatureRegions(WindowRef inWindow, OSType inSignature, const char* inNoListLabel,
    const char* inNoSignatureLabel, std::vector<MouseTrackingRef>& outRegions)
{
    SignatureArrays list = nullptr;
    PX_TRY(GetWindowTrackingList(inWindow, &list), inNoListLabel);
    outRegions = RegionsOf(inWindow, inSignature);
    PX_REQUIRE(!outRegions.empty(), inNoSignatureLabel, paramErr);
    return noErr;
}

/// Applies a call to each region of a signature, until it fails.
template<typename Function>
OSStatus ForSignature(WindowRef inWindow, OSType inSignature, const char* inNoListLabel, const char* inNoSignatureLabel,
    Function inFunction)
{
    std::vector<MouseTrackingRef> regions;
    PX_PROPAGATE(GetSignatureRegions(inWindow, inSignature, inNoListLabel, inNoSignatureLabel, regions));
    for (const MouseTrackingRef region : regions)
        PX_PROPAGATE(inFunction(region));
    return noErr;
}

/// The labels of a call that registers all regions of a signature again.
struct ReshapeLabels {
    const char* noList;
    const char* noSignature;
    const char* noClip;
    const char* noIntersection;
};

/// Moves the region's shape where it lies; a shape that memory is too short to move stays where it was.
OSStatus OffsetShape(TrackingRegion& ioRegion, SInt16 inDeltaH, SInt16 inDeltaV)
{
    if (inDeltaH == 0 && inDeltaV == 0)
        return noErr;
    OffsetRgn(ioRegion.state.shape, inDeltaH, inDeltaV);
    return SkError();
}

/// Moves the regions of a signature by a distance, which may be none, and registers each again within one clip: the
/// regions share their options and so their clip. A region that cannot be moved or registered leaves the others to go
/// on, so that they move together. The answer is the first failure, not the last region's status: a region that was
/// left unregistered is not answered as done because one after it was registered.
OSStatus ReshapeSignature(WindowRef inWindow, OSType inSignature, RgnHandle inClip, SInt16 inDeltaH, SInt16 inDeltaV,
    const ReshapeLabels& inLabels)
{
    std::vector<MouseTrackingRef> regions;
    PX_PROPAGATE(GetSignatureRegions(inWindow, inSignature, inLabels.noList, inLabels.noSignature, regions));
    OwnedRegion clip;
    PX_TRY(CalculateWindowClip(inWindow, regions.front()->state.theOptions, inClip, clip), inLabels.noClip);

    OSStatus status = noErr;
    for (const MouseTrackingRef region : regions) {
        PX_CHECK(IsLive(region) && region->state.theWindow == inWindow && region->state.theID.signature == inSignature);
        const OSStatus registered = CallGuarded(
            inLabels.noIntersection,
            [&] {
                ServerRegion shape;
                PX_TRY(OffsetShape(*region, inDeltaH, inDeltaV), inLabels.noIntersection);
                PX_TRY(IntersectWithClip(*region, clip, shape), inLabels.noIntersection);
                return RegisterShape(region, shape);
            },
            OSStatus { memFullErr });
        if (status == noErr)
            status = registered;
    }
    return status;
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
try {
    PX_REQUIRE(IsValidWindowPtr(inWindow), "exception_InvalidWindowRef", paramErr);
    PX_REQUIRE(inRegion != NULL && !EmptyRgn(inRegion), "exception_InvalidRegion", paramErr);
    PX_REQUIRE(inOptions <= kMouseTrackingOptionsWindowClip, "exception_InvalidOptions", paramErr);
    PX_REQUIRE(outMouseTrackingRef != NULL, "exception_InvalidOutParam", paramErr);
    const auto kin = RegionsOf(inWindow, inID.signature);
    PX_REQUIRE(kin.empty() || kin.front()->state.theOptions == inOptions, "exception_InvalidOptions", paramErr);
    *outMouseTrackingRef = nullptr;

    auto owned = NewRegion();
    PX_REQUIRE(owned != NULL, "exception_CantAllocateTrackingRegionObject", memFullErr);
    TrackingRegion* const object = owned.Get();
    TrackingState& region = object->state;
    region.theWindow = inWindow;
    region.dwsWindow = GetNativeWindowFromWindowRef(inWindow);
    region.theID = inID;
    region.theOptions = inOptions;
    region.refCon = inRefCon;
    region.theTarget.Reset(
        RetainEventTarget(inTargetToNotify != nullptr ? inTargetToNotify : GetWindowEventTarget(inWindow)));
    PX_REQUIRE(region.dwsWindow != 0, "exception_InvalidWindowFromDw", paramErr);

    PX_TRY(CreateWindowRegionWithMouseTrackingOptions(inWindow, inRegion, inOptions, region.shape),
        "exception_ClientRegionAllocFailed");
    PX_CHECK(!EmptyRgn(region.shape));
    ServerRegion shape;
    if (inOptions == kMouseTrackingOptionsWindowClip) {
        shape.Reset(KivRegionToNativeRegion(region.shape));
        PX_REQUIRE(shape != NULL, "exception_CantAllocateDwSRegion", memFullErr);
    } else
        PX_TRY(
            CalculateExposedMouseTrackingDwSRegionWithClientClip(*object, inClip, shape), "exception_CreateMTRegion");
    PX_PROPAGATE(DwSAddTrackingArea(GetDwSContext(), region.dwsWindow, shape, object, false, kTrackingRegionOwner));
    region.inServer = true;
    PX_PROPAGATE(AddMouseTrackingRegionToWindowList(inWindow, object));
    *outMouseTrackingRef = owned.Leak();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus RetainMouseTrackingRegion(MouseTrackingRef inRef)
try {
    if (PX_CHECK(IsLive(inRef), "exception_Retain_BadRef"))
        KyRetain(inRef);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ReleaseMouseTrackingRegion(MouseTrackingRef inRef)
try {
    PX_REQUIRE(IsLive(inRef), "exception_BadMouseRef", paramErr);
    KyRelease(inRef);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ChangeMouseTrackingRegion(MouseTrackingRef inRef, RgnHandle inRegion, RgnHandle inClip)
try {
    PX_REQUIRE(IsLiveInWindow(inRef), "exception_ChangeRegion_BadRef", paramErr);
    PX_REQUIRE(inRegion != NULL, "exception_ChangeRegion_NoRegion", paramErr);
    // An empty region is taken, and tracks nothing until it is changed again.
    PX_CHECK(!EmptyRgn(inRegion));
    OwnedRegion shape { RgnHandle {} };
    PX_TRY(CreateWindowRegionWithMouseTrackingOptions(inRef->state.theWindow, inRegion, inRef->state.theOptions, shape),
        "exception_ChangeRegion_AllocateRegion");
    return ReplaceShape(inRef, shape, inClip);
}
PX_CATCH(memFullErr)

OSStatus ClipMouseTrackingRegion(MouseTrackingRef inRef, RgnHandle inClip)
try {
    PX_REQUIRE(IsLiveInWindow(inRef), "exception_Update_BadRef", paramErr);
    return ResetMouseTrackingRegionWithClientClip(inRef, inClip);
}
PX_CATCH(memFullErr)

OSStatus MoveMouseTrackingRegion(MouseTrackingRef inRef, SInt16 inDeltaH, SInt16 inDeltaV, RgnHandle inClip)
try {
    PX_REQUIRE(IsLiveInWindow(inRef), "exception_MoveMouseBadRef", paramErr);
    PX_REQUIRE(inDeltaH != 0 || inDeltaV != 0, "MoveMouse_NoMovement", noErr);
    OwnedRegion moved = OwnedRegion::CopyOf(inRef->state.shape);
    PX_REQUIRE(moved != NULL && SkError() == noErr, "exception_MoveMouse_OffsetRegion", memFullErr);
    OffsetRgn(moved, inDeltaH, inDeltaV);
    PX_TRY(SkError(), "exception_MoveMouse_OffsetRegion");
    return ReplaceShape(inRef, moved, inClip);
}
PX_CATCH(memFullErr)

OSStatus SetMouseTrackingRegionEnabled(MouseTrackingRef inRef, Boolean inEnabled)
try {
    PX_REQUIRE(IsLive(inRef), "exception_BadMouseRef", paramErr);
    return DwSSetTrackingAreaEnabled(GetDwSContext(), inRef->state.dwsWindow, inRef, inEnabled);
}
PX_CATCH(memFullErr)

OSStatus GetMouseTrackingRegionID(MouseTrackingRef inRef, MouseTrackingRegionID* outID)
try {
    PX_REQUIRE(outID != NULL, "exception_GetRegionID_BadID", paramErr);
    PX_REQUIRE(IsLive(inRef), "exception_NaughtyRef", paramErr);
    *outID = inRef->state.theID;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetMouseTrackingRegionRefCon(MouseTrackingRef inRef, PxRefCon* outRefCon)
try {
    PX_REQUIRE(outRefCon != NULL, "exception_GetRefCon_BadRef", paramErr);
    *outRefCon = {};
    PX_REQUIRE(IsLive(inRef), "exception_GetRefConInvalidRef", paramErr);
    *outRefCon = inRef->state.refCon;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetMouseTrackingRegionRefCon(MouseTrackingRef inRef, PxRefCon inRefCon)
{
    PX_REQUIRE(IsLive(inRef), "GetRefConInvalidRef", paramErr);
    inRef->state.refCon = inRefCon;
    return noErr;
}

OSStatus _CopyMouseTrackingRegionShape(MouseTrackingRef inRef, RgnHandle* outRgn)
{
    PX_REQUIRE(IsLive(inRef), "InvalidMouseTrackingRef", paramErr);
    OwnedRegion copy = OwnedRegion::CopyOf(inRef->state.shape);
    PX_REQUIRE(copy != NULL && SkError() == noErr, nullptr, memFullErr);
    *outRgn = copy.Leak();
    return noErr;
}

EventTargetRef GetMouseTrackingEventTargetRef(MouseTrackingRef inRef)
{
    PX_REQUIRE(IsLive(inRef), "exception_invalidRef", EventTargetRef {});
    return inRef->state.theTarget.Get();
}

OSStatus ClipWindowMouseTrackingRegions(WindowRef inWindow, OSType inSignature, RgnHandle inClip)
try {
    PX_REQUIRE(IsValidWindowPtr(inWindow), "exception_UpdateWindowMouse_InvalidWindow", paramErr);
    return ReshapeSignature(inWindow, inSignature, inClip, 0, 0,
        { "exception_UpdateWindowMouse_NoList", "exception_UpdateWindowMouse_NoSig",
            "exception_UpdateWindowMouse_DwSClip", "exception_UpdateWindowMouse_DwSIntersect" });
}
PX_CATCH(memFullErr)

OSStatus MoveWindowMouseTrackingRegions(
    WindowRef inWindow, OSType inSignature, SInt16 inDeltaH, SInt16 inDeltaV, RgnHandle inClip)
try {
    PX_REQUIRE(IsValidWindowPtr(inWindow), "exception_MoveWindowMouse_InvalidWindow", paramErr);
    PX_REQUIRE(inDeltaH != 0 || inDeltaV != 0, "exception_MoveWindowMouse_NoMovement", noErr);
    return ReshapeSignature(inWindow, inSignature, inClip, inDeltaH, inDeltaV,
        { "exception_MoveWindowMouse_CantGetList", "exception_MoveWindowMouse_NoSigList",
            "exception_MoveWindowMouse_NoClip", "exception_MoveWindowMouse_DwSIntersect" });
}
PX_CATCH(memFullErr)

OSStatus SetWindowMouseTrackingRegionsEnabled(WindowRef inWindow, OSType inSignature, Boolean inEnabled)
try {
    PX_REQUIRE(IsValidWindowPtr(inWindow), "exception_SetEnabled_BadWindow", paramErr);
    return ForSignature(inWindow, inSignature, "exception_SetWindowEnabled_CantGetList",
        "exception_SetWindowEnabled_NoSigList",
        [=](MouseTrackingRef inRef) { return SetMouseTrackingRegionEnabled(inRef, inEnabled); });
}
PX_CATCH(memFullErr)

OSStatus ReleaseWindowMouseTrackingRegions(WindowRef inWindow, OSType inSignature)
try {
    PX_REQUIRE(IsValidWindowPtr(inWindow), nullptr, paramErr);
    return ForSignature(
        inWindow, inSignature, nullptr, "exception_ReleaseWindowMouse_NoSigList", ReleaseMouseTrackingRegion);
}
PX_CATCH(memFullErr)

void DisposeAllMouseTrackingRegionsInWindow(WindowRef inWindow)
{
    SignatureArrays list = nullptr;
    if (GetWindowTrackingList(inWindow, &list) != noErr)
        return;
    // The window's destructor calls this, so nothing here may allocate.
    const auto cutLoose = [](const void*, const void* inArray, void*) {
        const auto array = static_cast<KyArrayRef>(inArray);
        for (KyIndex index = 0; index < KyArrayGetCount(array); ++index) {
            const auto region = static_cast<MouseTrackingRef>(const_cast<void*>(KyArrayGetValueAtIndex(array, index)));
            PX_CHECK(IsValidMouseTrackingData(region), "IsValidMouseTrackingData( region )");
            region->state.windowBeingDisposed = true;
            region->state.theWindow = nullptr;
        }
    };
    KyDictionaryApplyFunction(list, cutLoose, nullptr);
    kTrackingList.Remove(inWindow);
    KyRelease(list);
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
    if (CancelCrossing(entered ? region->state.exitedEvent : region->state.enteredEvent))
        return noErr;
    Ref<EventRef>& event = entered ? region->state.enteredEvent : region->state.exitedEvent;
    PX_TRY(CreateOrUpdateMouseTrackingEvent(*inRecord, event),
        "exception_ConvertMouseTrackingRegionEvent_CouldntCreateEvent");

    PxPoint where = inRecord->location;
    // The crossing is posted even where the window point cannot be worked out: the event is already made.
    PX_VERIFY(PlexkitGlobalToWindowPxPoint(window, &where));
    SetParam(event, kEventParamWindowRef, window);
    SetParam(event, kEventParamMouseTrackingRef, typeMouseTrackingRef, region);
    SetParam(event, kEventParamWindowMouseLocation, where);
    *outEvent = RetainEvent(event);
    return noErr;
}
