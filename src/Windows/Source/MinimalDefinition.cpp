// The least that a definition must answer, and the classes of window that answer little more.

#include "Windows/Source/MinimalDefinition.h"

#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "Windows/Definitions/StandardDefinitions.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowCreation.h"

#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/Private/WindowObjectPrivate.h>

#include <atomic>
#include <span>

namespace {

constexpr SInt16 kPlainFrameThickness = 1;

OSStatus AnswerGetRegion(EventRef inEvent)
{
    const auto code = GetParamOrZero<WindowRegionCode>(inEvent, kEventParamWindowRegionCode);
    if (code != kWindowStructureRgn && code != kWindowContentRgn)
        return errWindowRegionCodeInvalid;
    Rect bounds {};
    GetWindowGlobalBounds(GetParamOrZero<WindowRef>(inEvent, kEventParamDirectObject), &bounds);
    RectRgn(GetParamOrZero<RgnHandle>(inEvent, kEventParamRgnHandle), &bounds);
    return noErr;
}

OSStatus SimpleWindowDef(EventHandlerCallRef, EventRef inEvent, void*)
{
    return IsEvent(inEvent, kEventClassWindow, kEventWindowPaint) ? noErr : AnswerAsMinimalDefinition(inEvent);
}

Rect GlobalBounds(EventRef inEvent)
{
    Rect bounds {};
    GetWindowGlobalBounds(GetParamOrZero<WindowRef>(inEvent, kEventParamDirectObject), &bounds);
    return bounds;
}

Rect GrownByFrame(Rect inBounds)
{
    InsetRect(&inBounds, -kPlainFrameThickness, -kPlainFrameThickness);
    return inBounds;
}

OSStatus AnswerPlainRegion(EventRef inEvent)
{
    const auto code = GetParamOrZero<WindowRegionCode>(inEvent, kEventParamWindowRegionCode);
    if (code != kWindowStructureRgn && code != kWindowContentRgn)
        return errWindowRegionCodeInvalid;
    const Rect content = GlobalBounds(inEvent);
    const Rect bounds = code == kWindowStructureRgn ? GrownByFrame(content) : content;
    RectRgn(GetParamOrZero<RgnHandle>(inEvent, kEventParamRgnHandle), &bounds);
    return noErr;
}

OSStatus DrawPlainFrame(EventRef inEvent)
{
    WindowAttributes attributes = kWindowNoAttributes;
    GetWindowAttributes(GetParamOrZero<WindowRef>(inEvent, kEventParamDirectObject), &attributes);
    if ((attributes & kWindowNoShadowAttribute) != 0) {
        const Rect frame = GrownByFrame(GlobalBounds(inEvent));
        FrameRect(&frame);
    }
    return noErr;
}

/// Makes the new window a document window, and the instance the handler's data once it is made.
OSStatus ConstructPlainWindow(EventHandlerCallRef inCallRef, EventRef ioEvent)
{
    SetParam(ioEvent, kEventParamNewWindowClass, typeWindowClass, WindowClass { kDocumentWindowClass });
    const OSStatus status = CallNextEventHandler(inCallRef, ioEvent);
    if (status != noErr)
        return status;
    EventHandlerRef handler = nullptr;
    if (const auto instance = GetParam<void*>(ioEvent, kEventParamToolboxObjectInstance, typeVoidPtr);
        instance && GetEventHandlerFromCallRef(inCallRef, &handler) == noErr)
        SetEventHandlerUserData(handler, *instance);
    return status;
}

/// Registers the class at its first use; a registration that failed, as when memory ran short, is tried again at the
/// next use.
ToolboxObjectClassRef KeptDefinitionClass(std::atomic<ToolboxObjectClassRef>& ioKept, KyStringRef inClassID,
    std::span<const EventTypeSpec> inEvents, EventHandlerUPP inHandler)
{
    const auto registered = [&] {
        ToolboxObjectClassRef classRef = nullptr;
        PX_VERIFY(RegisterToolboxObjectClass(
            inClassID, nullptr, inEvents.size(), inEvents.data(), inHandler, nullptr, &classRef));
        return classRef;
    };
    return KeptOnceFound(ioKept, registered, UnregisterToolboxObjectClass);
}

}

OSStatus AnswerAsMinimalDefinition(EventRef ioEvent)
{
    if (GetEventClass(ioEvent) != kEventClassWindow)
        return eventNotHandledErr;
    switch (GetEventKind(ioEvent)) {
    case kEventWindowInit: return SetParam(ioEvent, kEventParamWindowFeatures, kWindowCanGetWindowRegion);
    case kEventWindowHitTest: return SetParam(ioEvent, kEventParamWindowDefPart, wInContent);
    case kEventWindowGetRegion: return AnswerGetRegion(ioEvent);
    default: return eventNotHandledErr;
    }
}

ToolboxObjectClassRef GetExternalWindowClass()
{
    static constexpr EventTypeSpec kClassEvents[] = {
        { kEventClassWindow, kEventWindowInit },
        { kEventClassWindow, kEventWindowHitTest },
        { kEventClassWindow, kEventWindowPaint },
        { kEventClassWindow, kEventWindowGetRegion },
    };
    static std::atomic<ToolboxObjectClassRef> sExternalWindowClass;
    return KeptDefinitionClass(
        sExternalWindowClass, KYSTR("orvel.plexa.window.external"), kClassEvents, SimpleWindowDef);
}

ToolboxObjectClassRef GetPlainWindowClass()
try {
    // Construction is the older class's event when a caller sends it, and the initialisation that carries the new
    // window's class when the window is made.
    static constexpr EventTypeSpec kClassEvents[] = {
        { kEventClassToolboxObject, kEventToolboxObjectConstruct },
        { kEventClassPxObject, kEventPxObjectInitialize },
        { kEventClassWindow, kEventWindowInit },
        { kEventClassWindow, kEventWindowHitTest },
        { kEventClassWindow, kEventWindowDrawFrame },
        { kEventClassWindow, kEventWindowGetRegion },
    };
    // The plain dialog definition holds "orvel.plexa.window.plain", under which its windows are found, so this
    // class has an identifier of its own.
    static std::atomic<ToolboxObjectClassRef> sClass;
    return KeptDefinitionClass(sClass, KYSTR("orvel.plexa.window.plainclass"), kClassEvents, PlainWindowClassHandler);
}
PX_CATCH(nullptr)

OSStatus PlainWindowClassHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void*)
{
    if (IsEvent(inEvent, kEventClassToolboxObject, kEventToolboxObjectConstruct)
        || IsEvent(inEvent, kEventClassPxObject, kEventPxObjectInitialize))
        return ConstructPlainWindow(inCallRef, inEvent);
    if (GetEventClass(inEvent) != kEventClassWindow)
        return eventNotHandledErr;
    switch (GetEventKind(inEvent)) {
    case kEventWindowGetRegion: return AnswerPlainRegion(inEvent);
    case kEventWindowDrawFrame: return DrawPlainFrame(inEvent);
    default: return AnswerAsMinimalDefinition(inEvent);
    }
}
