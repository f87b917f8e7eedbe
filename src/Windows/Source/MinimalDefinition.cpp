// The least that a definition must answer, and the classes of window that answer little more.

#include "Windows/Source/MinimalDefinition.h"

#include "Events/EventParameters.h"
#include "Windows/Definitions/StandardDefinitions.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowCreation.h"

#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/Private/WindowObjectPrivate.h>

#include <span>

namespace {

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

ToolboxObjectClassRef RegisterDefinitionClass(
    KyStringRef inClassID, std::span<const EventTypeSpec> inEvents, EventHandlerUPP inHandler)
{
    ToolboxObjectClassRef classRef = nullptr;
    PX_VERIFY(RegisterToolboxObjectClass(
        inClassID, nullptr, inEvents.size(), inEvents.data(), inHandler, nullptr, &classRef));
    return classRef;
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
    static const ToolboxObjectClassRef sClass =
        RegisterDefinitionClass(KYSTR("orvel.plexa.window.external"), kClassEvents, SimpleWindowDef);
    return sClass;
}

ToolboxObjectClassRef GetPlainWindowClass()
{
    // The plain dialog definition answers to the same identifier and draws the same one-pixel frame, so it is
    // the class, whichever of the two is asked for first; a second class could not be registered under it.
    static const ToolboxObjectClassRef sClass = [] {
        ToolboxObjectClassRef classRef = nullptr;
        PX_VERIFY(FindToolboxObjectClass(GetStandardDefinitionClassID(StandardDefinition::kPlainDialogDef), &classRef));
        return classRef;
    }();
    return sClass;
}
