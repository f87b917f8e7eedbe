// The base of the built-in window definitions.

#include "Windows/Definitions/OrvelWindowDef.h"

#include "Controls/Source/ViewMessages.h"
#include "Events/EventParameters.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "Windows/Definitions/GrowOutline.h"
#include "Windows/Source/WindowBounds.h"

#include <Plexa/CommandEvents.h>
#include <Plexa/PxObject.h>
#include <Plexa/WindowGeometry.h>

// Receives window events through one handler and turns them into virtual calls, so that a
// definition overrides operations and need not unpack events. The constructor installs the handler
// for the types listed here, ClassHandler finds the object again, and HandleEvent passes window
// events to HandleRequest. The Answer methods read parameters, call the virtual operation and
// write the results back into the same event. Whatever comes back as eventNotHandledErr goes on to
// PxObject. A new request needs both an entry here and a case in HandleRequest.
static constexpr EventTypeSpec kEvents[] = {
    { kEventClassWindow, kEventWindowInit },
    { kEventClassWindow, kEventWindowPaint },
    { kEventClassWindow, kEventWindowDrawFrame },
    { kEventClassWindow, kEventWindowDrawPart },
    { kEventClassWindow, kEventWindowDrawGrowBox },
    { kEventClassWindow, kEventWindowHitTest },
    { kEventClassWindow, kEventWindowGetRegion },
    { kEventClassWindow, kEventWindowStateChanged },
    { kEventClassWindow, kEventWindowModified },
    { kEventClassWindow, kEventWindowSetupProxyDragImage },
    { kEventClassWindow, kEventWindowGetGrowImageRegion },
    { kEventClassWindow, kEventWindowGetGrowSides },
    { kEventClassWindow, kEventWindowMeasureTitle },
    { kEventClassWindow, kEventWindowDragHilite },
    { kEventClassWindow, kEventWindowGetFrameMetrics },
    { kEventClassWindow, kEventWindowShowToolbar },
    { kEventClassWindow, kEventWindowHideToolbar },
    { kEventClassWindow, kEventWindowIsToolbarVisible },
    { kEventClassWindow, kEventWindowToolbarSwitchMode },
    { kEventClassWindow, kEventWindowSetToolbar },
    { kEventClassCommand, kEventCommandProcess },
    { kEventClassCommand, kEventCommandUpdateStatus },
};

OrvelWindowDef::OrvelWindowDef(PxObjectRef inRef)
    : WindowData(inRef)
{
    // The object itself is the handler's data, which ClassHandler casts back to OrvelWindowDef.
    // Later calls of AddEventType extend this same handler, so it has to exist before a subclass
    // registers more types.
    NoteHandlerInstalled(InstallToolboxHandler(GetEventTarget(), ClassHandler, kEvents, this, fHandler.Out()));
    SetUseAutomaticShadowInvalidation(false);
}

OSStatus OrvelWindowDef::AllowArchiving()
{
    return PX_VERIFY(PxObjectSetArchivingIgnored(GetEncodedRef(), false), "OrvelWindowDef_CantSetArchivingIgnored");
}

OSStatus OrvelWindowDef::Initialize(EventRef inEvent)
{
    OSStatus status = WindowData::Initialize(inEvent);
    // InitWithEvent is the subclass's hook and runs only on a window that the base has set up. The
    // archive path does not call it.
    if (status == noErr)
        status = InitWithEvent(inEvent);
    // Tried even after a failure above, but the earlier error is the one reported.
    const OSStatus archivingStatus = AllowArchiving();
    return status != noErr ? status : archivingStatus;
}

OSStatus OrvelWindowDef::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    PX_TRY(WindowData::InitializeFromArchive(inEvent, inArchive), "OrvelWindowDef_CantInitializeSuperClass");
    return AllowArchiving();
}

OSStatus OrvelWindowDef::Encode(PxArchiveRef inArchive)
{
    return PX_VERIFY(WindowData::Encode(inArchive), "OrvelWindowDef_CantEncodeSuperClass");
}

void OrvelWindowDef::RegisterForEvent(UInt32 inClass, UInt32 inKind)
{
    NoteHandlerInstalled(AddEventType(inClass, inKind));
}

OSStatus OrvelWindowDef::AddEventType(UInt32 inClass, UInt32 inKind)
{
    const EventTypeSpec type { inClass, inKind };
    return AddEventTypesToHandler(fHandler, 1, &type);
}

OSStatus OrvelWindowDef::ClassHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inDefinition)
{
    return static_cast<OrvelWindowDef*>(inDefinition)->HandleEvent(inCall, inEvent);
}

OSStatus OrvelWindowDef::HandleEvent(EventHandlerCallRef inCall, EventRef inEvent)
{
    // Events of other classes, such as the commands in the list, count as not handled here and so
    // go straight to PxObject.
    const OSStatus status = GetEventClass(inEvent) == kEventClassWindow ? HandleRequest(inEvent) : eventNotHandledErr;
    // Only eventNotHandledErr passes the event on. A real error from a request ends here and is
    // returned to the sender.
    return status != eventNotHandledErr ? status : PxObject::HandleEvent(inCall, inEvent);
}

OSStatus OrvelWindowDef::HandleRequest(EventRef ioEvent)
{
    switch (const UInt32 kind = GetEventKind(ioEvent)) {
    case kEventWindowInit:
        // The features travel back in the event, and are written before the subclass's hook runs.
        SetParam(ioEvent, kEventParamWindowFeatures, GetFeatures());
        InitializeWindowData();
        break;
    case kEventWindowPaint: return HandledIf(Paint());
    case kEventWindowDrawFrame: DrawFrame(); break;
    // A missing part reads as zero, which is wNoHit and so means the whole frame.
    case kEventWindowDrawPart: DrawPart(GetParamOrZero<WindowDefPartCode>(ioEvent, kEventParamWindowDefPart)); break;
    case kEventWindowDrawGrowBox: DrawGrowRegionAndDelimiters(); break;
    case kEventWindowHitTest: return AnswerHitTest(ioEvent);
    case kEventWindowGetRegion: return AnswerRegion(ioEvent);
    case kEventWindowStateChanged:
        StateChanged(GetParamOrZero<UInt32>(ioEvent, kEventParamWindowStateChangedFlags));
        break;
    case kEventWindowModified: SetModified(GetParamOrZero<bool>(ioEvent, kEventParamWindowModifiedFlag)); break;
    case kEventWindowSetupProxyDragImage: return AnswerProxyDragImage(ioEvent);
    case kEventWindowDragHilite: DragHilite(GetParamOrZero<bool>(ioEvent, kEventParamWindowDragHiliteFlag)); break;
    case kEventWindowMeasureTitle: return AnswerMeasureTitle(ioEvent);
    case kEventWindowGetFrameMetrics: {
        Rect metrics {};
        GetFrameMetrics(&metrics);
        return SetParam(ioEvent, kEventParamWindowFrameMetrics, metrics);
    }
    case kEventWindowGetGrowSides:
        return SetParam(ioEvent, kEventParamWindowGrowSides,
            GetGrowSides(GetParamOrZero<Point>(ioEvent, kEventParamMouseLocation)));
    case kEventWindowSetToolbar:
        // Without a toolbar parameter SetToolbar is not called, yet the request still counts as
        // handled.
        if (const auto toolbar = GetParam<PxToolbarRef>(ioEvent, kEventParamToolbar, typePxToolbarRef))
            SetToolbar(*toolbar);
        break;
    case kEventWindowShowToolbar:
    case kEventWindowHideToolbar:
        // A request that does not mention animation is animated.
        ShowHideToolbar(kind == kEventWindowShowToolbar, GetParam<bool>(ioEvent, kEventParamAnimate).value_or(true));
        break;
    case kEventWindowIsToolbarVisible: return SetParam(ioEvent, kEventParamVisible, IsToolbarVisible());
    case kEventWindowToolbarSwitchMode: return HandledIf(ToggleToolbarVisible());
    case kEventWindowGetGrowImageRegion:
        return AnswerGrowImageRequest(
            ioEvent, [this](const Rect& inRect, RgnHandle ioRegion) { return GetGrowImageRegion(&inRect, ioRegion); });
    default: return eventNotHandledErr;
    }
    return noErr;
}

OSStatus OrvelWindowDef::AnswerHitTest(EventRef ioEvent)
{
    auto where = GetParamOrZero<Point>(ioEvent, kEventParamMouseLocation);
    // A definition that works in local coordinates gets the window location from the event if it
    // is there. Otherwise the global point is converted and stored in the event, so that later
    // readers find it. Without the feature HitSelf receives the global point.
    if ((GetFeatures() & kWindowUsesLocalCoordinates) != 0
        && ReadParam(ioEvent, kEventParamWindowMouseLocation, where) != noErr) {
        PlexkitGlobalToWindowPoint(GetWindowRef(), &where);
        SetParam(ioEvent, kEventParamWindowMouseLocation, where);
    }
    return SetParam(ioEvent, kEventParamWindowDefPart, HitSelf(where));
}

OSStatus OrvelWindowDef::AnswerRegion(EventRef inEvent)
{
    WindowRegionCode code = 0;
    RgnHandle region = nullptr;
    PX_PROPAGATE(ReadParam(inEvent, kEventParamWindowRegionCode, code));
    PX_PROPAGATE(ReadParam(inEvent, kEventParamRgnHandle, region));
    // The bounds are optional, unlike the code and the region: without them GetRegion gets null
    // and uses the window's present bounds.
    const auto bounds = GetParam<Rect>(inEvent, kEventParamWindowContentBounds);
    return GetRegion(code, region, bounds ? &*bounds : nullptr);
}

OSStatus OrvelWindowDef::AnswerProxyDragImage(EventRef ioEvent)
{
    RgnHandle imageRegion = nullptr;
    RgnHandle outlineRegion = nullptr;
    PX_PROPAGATE(ReadParam(ioEvent, kEventParamWindowProxyImageRgn, imageRegion));
    PX_PROPAGATE(ReadParam(ioEvent, kEventParamWindowProxyOutlineRgn, outlineRegion));

    DwImageRef image = nullptr;
    // The image form is asked first. Only eventNotHandledErr leads to the GWorld form below; any
    // other error ends the request.
    if (const OSStatus status = SetupProxyDragImage(imageRegion, &image); status != eventNotHandledErr) {
        PX_PROPAGATE(status);
        // This form supplies no outline of its own, so the image's region doubles as the outline.
        // The GWorld form fills in both regions itself.
        CopyRgn(imageRegion, outlineRegion);
        return SetParam(ioEvent, kEventParamDwImageRef, image);
    }

    GWorldPtr world = nullptr;
    PX_PROPAGATE(SetupProxyDragImage(imageRegion, outlineRegion, &world));
    return SetParam(ioEvent, kEventParamWindowProxyGWorldPtr, typeGWorldPtr, world);
}

OSStatus OrvelWindowDef::AnswerMeasureTitle(EventRef ioEvent)
{
    SInt16 fullWidth = 0;
    SInt16 textWidth = 0;
    // A definition that does not measure titles leaves here with eventNotHandledErr, before any
    // width is written, so the sender does not mistake the zeros above for an answer.
    PX_PROPAGATE(MeasureTitle(&fullWidth, &textWidth));
    SetParam(ioEvent, kEventParamWindowTitleFullWidth, fullWidth);
    return SetParam(ioEvent, kEventParamWindowTitleTextWidth, textWidth);
}

Rect OrvelWindowDef::PortRectOrGiven(const Rect* inGlobalPortRect) const
{
    if (inGlobalPortRect != nullptr)
        return *inGlobalPortRect;
    Rect bounds {};
    GetWindowGlobalBounds(GetWindowRef(), &bounds);
    return bounds;
}

OSStatus OrvelWindowDef::GetRegion(WindowRegionCode inCode, RgnHandle outRegion, const Rect* inGlobalPortRect)
{
    switch (inCode) {
    case kWindowStructureRgn:
    case kWindowContentRgn: {
        // Structure and content are the same rectangle, which means no frame. A definition with a
        // frame overrides the structure and can leave the content to this method.
        const Rect bounds = PortRectOrGiven(inGlobalPortRect);
        RectRgn(outRegion, &bounds);
        return noErr;
    }
    case kWindowOpaqueRgn:
    case kWindowFrameWithoutTitleBarRgn:
    case kWindowSheetAlignRgn:
        // Asks the window, not this method, for the content, and in local coordinates, unlike the
        // global rectangle above.
        return GetWindowRegion(GetWindowRef(), kWindowContentRgn | kWindowLocalRgnMask, outRegion);
    default: return errWindowRegionCodeInvalid;
    }
}

OSStatus OrvelWindowDef::GetGrowImageRegion(const Rect*, RgnHandle ioRegion)
{
    // An empty region with noErr is a valid answer: there is no outline to show.
    SetEmptyRgn(ioRegion);
    return noErr;
}
