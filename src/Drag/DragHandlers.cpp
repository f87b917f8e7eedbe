// Tracking and receive handlers of windows. Each classic handler has a mapping record whose service handler calls it
// with the toolbox window and its port made current; drags of other processes get a record for as long as they are
// over this one.

#include "Drag/DragInfo.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Platform/DwSPlatform.h"

#include <Platform/SketchaPorts.h>
#include <Plexa/Private/DragPrivate.h>
#include <Plexa/Windows.h>

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace {

// Links classic tracking and receive handlers to the drag service. Installing one stores a record
// in sMappers under a key made from its arguments and registers a mapper function with the
// service, the record as its context. When the service calls, the mapper finds the toolbox window,
// sets its port and calls the classic procedure. Removal builds the key anew, so it must use the
// same form of call as the installation, and the same reference constant where that counts. The
// first installation also sets up an interceptor that gives foreign drags a DragInfo.
enum class HandlerType : uintptr_t {
    kTracking = 0,
    kReceive = 1
};

// The service holds this record's plain address, so it must not move or go while registered; the
// map owns it through a pointer and may grow freely. The service fills in ref, which removal
// needs.
struct HandlerMapper {
    WindowRef window;
    void* proc;
    void* refCon;
    VantorHandlerRef ref;
};

/// The procedure, the window, the reference constant (0 when it is ignored), and the handler type doubled, plus one
/// when the reference constant is ignored. Every word is pointer-wide.
using MapperKey = std::tuple<uintptr_t, uintptr_t, uintptr_t, uintptr_t>;

bool sInitialized = false;
std::map<MapperKey, std::unique_ptr<HandlerMapper>>* sMappers = nullptr;
VantorHandlerRef sHandlerRef = nullptr;
// The record of the foreign drag now over the process, one at a time, or null.
DragInfo* sWrapperInfo = nullptr;

MapperKey CreateMapperKey(HandlerType inType, void* inProc, WindowRef inWindow, void* inRefCon, bool inIgnoreRefCon)
{
    // Tracking gives 0, or 1 with the constant ignored; receive gives 2 or 3. Halving gives the
    // type back, and the two forms of installation cannot meet in one key.
    const auto type = static_cast<uintptr_t>(inType) * 2 + (inIgnoreRefCon ? 1 : 0);
    return { reinterpret_cast<uintptr_t>(inProc), reinterpret_cast<uintptr_t>(inWindow),
        inIgnoreRefCon ? 0 : reinterpret_cast<uintptr_t>(inRefCon), type };
}

DwSWindowID ServiceWindowOf(WindowRef inWindow)
{
    // A null window stands for a handler that is not tied to one window, which the service knows
    // by its null identifier.
    return inWindow != nullptr ? SkGetNativeWindowFromPort(GetWindowPort(inWindow)) : DwSWindowID { kDwSNullWindowID };
}

void FlushIfBuffered(CGrafPtr inPort)
{
    // Drawing in a buffered port shows only after a flush, so a handler's highlight would
    // otherwise lag behind the drag.
    if (SkIsPortBuffered(inPort))
        SkFlushPortBuffer(inPort, nullptr);
}

OSErr TalvinTrackingMapper(VantorTrackingMessage inMessage, DwSWindowID inWindow, void* inMapper, VantorRef inDrag)
{
    const auto* mapper = static_cast<const HandlerMapper*>(inMapper);
    if (mapper == nullptr || mapper->proc == nullptr)
        return handlerNotFoundErr;
    // The service's begin and end of tracking are kept from classic handlers, which start with the
    // enter-handler message.
    if (inMessage == kVantorTrackingBegin || inMessage == kVantorTrackingEnd)
        return noErr;
    WindowRef window = GetWindowFromPlatformWindow(inWindow);
    if (window != nullptr)
        SetPortWindowPort(window);
    const bool handlerMessage = inMessage == kVantorTrackingEnterHandler || inMessage == kVantorTrackingLeaveHandler;
    // Entering and leaving the handler concern no single window, so a handler installed for all
    // windows gets null with them. One installed for a window gets that window with every message
    // passed on.
    const WindowRef given = handlerMessage && mapper->window == nullptr ? nullptr : window;
    const auto proc = reinterpret_cast<DragTrackingHandlerUPP>(mapper->proc);
    const OSErr result = proc(inMessage, given, mapper->refCon, inDrag);
    if (window != nullptr)
        FlushIfBuffered(GetWindowPort(window));
    return result;
}

OSErr TalvinReceiveMapper(DwSWindowID inWindow, void* inMapper, VantorRef inDrag)
{
    const auto* mapper = static_cast<const HandlerMapper*>(inMapper);
    if (mapper == nullptr || mapper->proc == nullptr)
        return handlerNotFoundErr;
    const WindowRef window = GetWindowFromPlatformWindow(inWindow);
    // Tracking goes on without a toolbox window, but a drop needs one to land in, so it is turned
    // down as cancelled.
    PX_REQUIRE(window != nullptr, "TalvinReceiveMapper_UnknownWindow", OSErr { userCanceledErr });
    // Puts the former port back when the function returns, after the flush.
    const SavedPort saved;
    SetPortWindowPort(window);
    const auto proc = reinterpret_cast<DragReceiveHandlerUPP>(mapper->proc);
    const OSErr result = proc(window, mapper->refCon, inDrag);
    FlushIfBuffered(GetWindowPort(window));
    return result;
}

/// Gives a drag that this process did not make a record while it is over the process.
OSErr TemporaryDragInterceptor(VantorTrackingMessage inMessage, DwSWindowID, void*, VantorRef inDrag)
{
    DragInfo* info = nullptr;
    // A drag begun in this process has its record already and gets no second one.
    if (inMessage == kVantorTrackingBegin && !GetDragInfo(inDrag, &info) && sWrapperInfo == nullptr) {
        if (CreateDragWrapper(inDrag, &sWrapperInfo) == noErr && InitDragRegion(sWrapperInfo) != noErr) {
            DisposeDragWrapper(sWrapperInfo);
            sWrapperInfo = nullptr;
        }
    } else if (inMessage == kVantorTrackingEnd && sWrapperInfo != nullptr && sWrapperInfo->vantorRef == inDrag) {
        // The pointer is cleared before the record is freed, so nothing can find it half gone. The
        // end of some other drag does not match and leaves it alone.
        DisposeDragWrapper(std::exchange(sWrapperInfo, nullptr));
    }
    return noErr;
}

OSErr DragInputMapper(DwPoint* ioMouse, UInt32* ioModifiers, void* inInfo, VantorRef)
{
    const auto* info = static_cast<const DragInfo*>(inInfo);
    // A Point holds the vertical coordinate first, so y comes before x here, and the two change
    // places again on the way back.
    Point mouse { ToCoordinate(std::trunc(ioMouse->y)), ToCoordinate(std::trunc(ioMouse->x)) };
    auto modifiers = SInt16(VantorModifiersToKivModifiers(*ioModifiers));
    // Called without a null test, because SetDragInputProc registers this mapper just for a
    // procedure that is there and takes it off for a null one.
    const OSErr result = info->inputProc(&mouse, &modifiers, info->inputProcRefCon, info->vantorRef);
    // After an error the service's mouse and modifiers stay as they came, whatever the procedure
    // did to its copies.
    if (result == noErr) {
        *ioMouse = { float(mouse.h), float(mouse.v) };
        *ioModifiers = KivModifiersToVantorModifiers(EventModifiers(modifiers));
    }
    return result;
}

void InitializeDragMapping()
{
    if (sInitialized)
        return;
    InitializeVantor();
    // Tested apart from sInitialized: when a failed start is tried again, the map may already hold
    // handlers and must be kept.
    if (sMappers == nullptr)
        sMappers = new std::map<MapperKey, std::unique_ptr<HandlerMapper>>;
    // An interceptor that memory was too short for is installed at the next use.
    sInitialized =
        VantorInstallTrackingHandler(TemporaryDragInterceptor, kDwSNullWindowID, nullptr, &sHandlerRef) == noErr;
}

OSStatus InstallHandlerMapper(HandlerType inType, void* inProc, WindowRef inWindow, void* inRefCon, bool inIgnoreRefCon)
{
    InitializeDragMapping();
    const MapperKey key = CreateMapperKey(inType, inProc, inWindow, inRefCon, inIgnoreRefCon);
    // When the reference constant is ignored, the same procedure on the same window counts as a
    // duplicate even with another constant.
    if (sMappers->contains(key))
        return duplicateHandlerErr;
    // Stored before the service has it, so that a failure to store cannot leave the service calling a freed mapper.
    const auto stored =
        sMappers->emplace(key, std::make_unique<HandlerMapper>(HandlerMapper { inWindow, inProc, inRefCon, nullptr }))
            .first;
    HandlerMapper* const mapper = stored->second.get();
    const DwSWindowID window = ServiceWindowOf(inWindow);
    const OSStatus status = inType == HandlerType::kReceive
        ? VantorInstallReceiveHandler(TalvinReceiveMapper, window, mapper, &mapper->ref)
        : VantorInstallTrackingHandler(TalvinTrackingMapper, window, mapper, &mapper->ref);
    // Success is judged by the low 16 bits, the part that an OSErr keeps. On failure the entry is
    // taken out again, so that another try is not refused as a duplicate.
    if (LowHalf(UInt32(status)) != 0) {
        sMappers->erase(stored);
        return status;
    }
    return noErr;
}

OSStatus RemoveMapper(HandlerType inType, const std::map<MapperKey, std::unique_ptr<HandlerMapper>>::iterator inFound)
{
    const HandlerMapper& mapper = *inFound->second;
    const DwSWindowID window = ServiceWindowOf(mapper.window);
    const OSStatus status = inType == HandlerType::kReceive ? VantorRemoveReceiveHandler(window, mapper.ref)
                                                            : VantorRemoveTrackingHandler(window, mapper.ref);
    // Erased after the service has let go of it, and even if the service reports an error; the
    // mapper reference is dead from here on.
    sMappers->erase(inFound);
    return status;
}

OSStatus DisposeHandlerMapper(HandlerType inType, void* inProc, WindowRef inWindow, void* inRefCon, bool inIgnoreRefCon)
{
    if (sMappers == nullptr)
        return handlerNotFoundErr;
    const auto found = sMappers->find(CreateMapperKey(inType, inProc, inWindow, inRefCon, inIgnoreRefCon));
    if (found == sMappers->end())
        return handlerNotFoundErr;
    return RemoveMapper(inType, found);
}

void* ProcOf(DragTrackingHandlerUPP inProc)
{
    return reinterpret_cast<void*>(inProc);
}

void* ProcOf(DragReceiveHandlerUPP inProc)
{
    return reinterpret_cast<void*>(inProc);
}

} // namespace

OSErr InstallTrackingHandler(DragTrackingHandlerUPP inHandler, WindowRef inWindow, void* inRefCon)
try {
    // The constant is still stored and passed to the handler; it is just left out of the key,
    // since RemoveTrackingHandler has none to give.
    return OSErr(InstallHandlerMapper(HandlerType::kTracking, ProcOf(inHandler), inWindow, inRefCon, true));
}
PX_CATCH(memFullErr)

OSErr InstallReceiveHandler(DragReceiveHandlerUPP inHandler, WindowRef inWindow, void* inRefCon)
try {
    return OSErr(InstallHandlerMapper(HandlerType::kReceive, ProcOf(inHandler), inWindow, inRefCon, true));
}
PX_CATCH(memFullErr)

OSErr RemoveTrackingHandler(DragTrackingHandlerUPP inHandler, WindowRef inWindow)
try {
    return OSErr(DisposeHandlerMapper(HandlerType::kTracking, ProcOf(inHandler), inWindow, nullptr, true));
}
PX_CATCH(memFullErr)

OSErr RemoveReceiveHandler(DragReceiveHandlerUPP inHandler, WindowRef inWindow)
try {
    return OSErr(DisposeHandlerMapper(HandlerType::kReceive, ProcOf(inHandler), inWindow, nullptr, true));
}
PX_CATCH(memFullErr)

OSStatus _InstallTrackingHandlerUsingRefCon(DragTrackingHandlerUPP inHandler, WindowRef inWindow, void* inRefCon)
try {
    return InstallHandlerMapper(HandlerType::kTracking, ProcOf(inHandler), inWindow, inRefCon, false);
}
PX_CATCH(memFullErr)

OSStatus _InstallReceiveHandlerUsingRefCon(DragReceiveHandlerUPP inHandler, WindowRef inWindow, void* inRefCon)
try {
    return InstallHandlerMapper(HandlerType::kReceive, ProcOf(inHandler), inWindow, inRefCon, false);
}
PX_CATCH(memFullErr)

OSStatus _RemoveTrackingHandlerUsingRefCon(DragTrackingHandlerUPP inHandler, WindowRef inWindow, void* inRefCon)
try {
    // The constant is part of the key here, so one that differs from the installed one gives
    // handlerNotFoundErr.
    return DisposeHandlerMapper(HandlerType::kTracking, ProcOf(inHandler), inWindow, inRefCon, false);
}
PX_CATCH(memFullErr)

OSStatus _RemoveReceiveHandlerUsingRefCon(DragReceiveHandlerUPP inHandler, WindowRef inWindow, void* inRefCon)
try {
    return DisposeHandlerMapper(HandlerType::kReceive, ProcOf(inHandler), inWindow, inRefCon, false);
}
PX_CATCH(memFullErr)

// The service's handlers go too, so that nothing calls into the freed records.
void _RemoveDragHandlersFromWindow(WindowRef inWindow)
try {
    // A null window would match the handlers installed for all windows and remove those.
    if (sMappers == nullptr || inWindow == nullptr)
        return;
    for (auto entry = sMappers->begin(); entry != sMappers->end();) {
        // Taken before the removal, which makes the current iterator invalid but no other.
        const auto next = std::next(entry);
        if (entry->second->window == inWindow) {
            const auto type = static_cast<HandlerType>(std::get<3>(entry->first) / 2);
            RemoveMapper(type, entry);
        }
        entry = next;
    }
}
PX_CATCH()

OSStatus SetDragInputProc(DragRef inDrag, DragInputUPP inProc, void* inRefCon)
try {
    DragInfo* info = nullptr;
    if (!GetDragInfo(inDrag, &info))
        return badDragRefErr;
    // The record is filled before the service gets the mapper, which reads the procedure from
    // there.
    info->inputProc = inProc;
    info->inputProcRefCon = inRefCon;
    if (inProc != nullptr)
        VantorSetInputProc(inDrag, DragInputMapper, info);
    else
        VantorSetInputProc(inDrag, nullptr, nullptr);
    return noErr;
}
PX_CATCH(memFullErr)

bool IsDragOfThisProcess(DragRef inDrag)
{
    DragInfo* info = nullptr;
    // A foreign drag also has a record while it is over this process, so having one is not enough:
    // it must not be the interceptor's.
    return GetDragInfo(inDrag, &info) && info != sWrapperInfo;
}
