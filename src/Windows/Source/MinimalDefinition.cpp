// The least that a definition must answer, and the classes of window that answer little more.

#include "Windows/Source/MinimalDefinition.h"

#include "Events/EventParameters.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowCreation.h"

#include <Platform/SketchaDrawing.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/Private/WindowObjectPrivate.h>

#include <span>

namespace {

constexpr SInt16 kPlainBorderWidth = 1;

Rect GlobalBoundsWithBorder(WindowRef inWindow, SInt16 inBorderWidth)
{
    Rect bounds {};
    GetWindowGlobalBounds(inWindow, &bounds);
    InsetRect(&bounds, -inBorderWidth, -inBorderWidth);
    return bounds;
}

OSStatus AnswerGetRegion(EventRef inEvent, SInt16 inBorderWidth)
{
    const auto code = GetParamOrZero<WindowRegionCode>(inEvent, kEventParamWindowRegionCode);
    if (code != kWindowStructureRgn && code != kWindowContentRgn)
        return errWindowRegionCodeInvalid;
    const Rect bounds = GlobalBoundsWithBorder(
        GetParamOrZero<WindowRef>(inEvent, kEventParamDirectObject), code == kWindowStructureRgn ? inBorderWidth : 0);
    RectRgn(GetParamOrZero<RgnHandle>(inEvent, kEventParamRgnHandle), &bounds);
    return noErr;
}

OSStatus SimpleWindowDef(EventHandlerCallRef, EventRef inEvent, void*)
{
    return IsEvent(inEvent, kEventClassWindow, kEventWindowPaint) ? noErr : AnswerAsMinimalDefinition(inEvent);
}

OSStatus ConstructPlainWindow(EventHandlerCallRef inCall, EventRef ioEvent)
{
    SetParam(ioEvent, kEventParamNewWindowClass, typeWindowClass, kDocumentWindowClass);
    PX_PROPAGATE(CallNextEventHandler(inCall, ioEvent));
    if (EventHandlerRef handler = nullptr; GetEventHandlerFromCallRef(inCall, &handler) == noErr)
        SetEventHandlerUserData(handler, GetParamOrZero<void*>(ioEvent, kEventParamToolboxObjectInstance));
    return noErr;
}

OSStatus PlainWindowClassHandler(EventHandlerCallRef inCall, EventRef inEvent, void*)
{
    if (GetEventClass(inEvent) == kEventClassToolboxObject)
        return ConstructPlainWindow(inCall, inEvent);
    if (!IsEvent(inEvent, kEventClassWindow, kEventWindowDrawFrame))
        return AnswerAsMinimalDefinition(inEvent, kPlainBorderWidth);

    // Where there is a shadow, its rim is the border.
    const auto window = GetParamOrZero<WindowRef>(inEvent, kEventParamDirectObject);
    if (_TestWindowAttribute(window, kWindowNoShadowAttribute)) {
        const Rect frame = GlobalBoundsWithBorder(window, kPlainBorderWidth);
        FrameRect(&frame);
    }
    return noErr;
}

ToolboxObjectClassRef RegisterDefinitionClass(
    KyStringRef inClassID, std::span<const EventTypeSpec> inEvents, EventHandlerUPP inHandler)
{
    ToolboxObjectClassRef classRef = nullptr;
    PX_VERIFY(RegisterToolboxObjectClass(
        inClassID, nullptr, inEvents.size(), inEvents.data(), inHandler, nullptr, &classRef));
    return classRef;
}

}

OSStatus AnswerAsMinimalDefinition(EventRef ioEvent, SInt16 inBorderWidth)
{
    if (GetEventClass(ioEvent) != kEventClassWindow)
        return eventNotHandledErr;
    switch (GetEventKind(ioEvent)) {
    case kEventWindowInit: return SetParam(ioEvent, kEventParamWindowFeatures, kWindowCanGetWindowRegion);
    case kEventWindowHitTest: return SetParam(ioEvent, kEventParamWindowDefPart, wInContent);
    case kEventWindowGetRegion: return AnswerGetRegion(ioEvent, inBorderWidth);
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
    static const ToolboxObjectClassRef sClass =
        RegisterDefinitionClass(KYSTR("orvel.plexa.window.external"), kClassEvents, SimpleWindowDef);
    return sClass;
}

ToolboxObjectClassRef GetPlainWindowClass()
{
    static constexpr EventTypeSpec kClassEvents[] = {
        { kEventClassToolboxObject, kEventToolboxObjectConstruct },
        { kEventClassWindow, kEventWindowInit },
        { kEventClassWindow, kEventWindowHitTest },
        { kEventClassWindow, kEventWindowDrawFrame },
        { kEventClassWindow, kEventWindowGetRegion },
    };
    static const ToolboxObjectClassRef sClass =
        RegisterDefinitionClass(KYSTR("orvel.plexa.window.plain"), kClassEvents, PlainWindowClassHandler);
    return sClass;
}
