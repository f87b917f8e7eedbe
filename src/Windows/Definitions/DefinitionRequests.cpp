// The requests that the window object sends its definition, each as a window event.

#include "Windows/Definitions/DefinitionRequests.h"

#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Proxy/ProxyIcon.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowData.h"

#include <Plexa/Private/EventTargetsPrivate.h>
#include <Plexa/Windows.h>

namespace {

constexpr WindowDefPartCode kMenuBarDefPart = -1;

/// An event that goes to the window's own target and no further.
class Request : public NewEvent {
public:
    Request(WindowData* inWindow, UInt32 inKind)
        : NewEvent(kEventClassWindow, inKind)
        , fWindow(inWindow)
    {
        With(kEventParamDirectObject, inWindow->GetWindowRef());
    }

    template<typename... Parameter>
    Request& With(EventParamName inName, const Parameter&... inParameter)
    {
        NewEvent::With(inName, inParameter...);
        return *this;
    }

    Request& ToAllHandlers(bool inToAll = true)
    {
        SetBits(fOptions, kEventTargetSendToAllHandlers, inToAll);
        return *this;
    }

    OSStatus Send() const { return NewEvent::Send(fWindow->GetEventTarget(), fOptions); }

    OSStatus SendInStructurePort(bool inNormalize = true) const
    {
        const SavedPort saved(fWindow->GetStructurePort());
        if (inNormalize)
            NormalizeColorAndPen();
        return Send();
    }

private:
    WindowData* const fWindow;
    EventTargetOptions fOptions = kEventTargetDontPropagate;
};

/// The rectangle around which a definition builds a region.
Rect ContentBoundsForRegion(WindowData* inWindow, WindowRegionCode inCode)
{
    if (inWindow->HasFeature(kWindowUsesLocalCoordinates) && inCode != kWindowStructureRgn
        && inCode != kWindowContentRgn)
        return BoundsOf(inWindow->GetContentRegion());

    Rect bounds {};
    GetWindowGlobalBounds(inWindow->GetWindowRef(), &bounds);
    return bounds;
}

}

OSStatus SendSimpleDefProcEvent(WindowData* inWindow, UInt32 inKind, bool inSendToAll)
{
    if (!IsTargetInterestedInEventType(inWindow->GetEventTarget(), kEventClassWindow, inKind))
        return noErr;
    return Request(inWindow, inKind).ToAllHandlers(inSendToAll).SendInStructurePort(inKind != kEventWindowDispose);
}

void InitWindowDefinition(WindowData* inWindow)
{
    const Request request(inWindow, kEventWindowInit);
    request.SendInStructurePort();

    constexpr UInt32 kFeaturesOfEveryDefinition = kWindowDefSupportsColorGrafPort | kWindowCanGetWindowRegion;
    const auto features = GetParam<UInt32>(request, kEventParamWindowFeatures);
    inWindow->SetFeatures(features ? inWindow->GetFeatures() | *features | kFeaturesOfEveryDefinition : 0);
    inWindow->SetSupportsFeatures(features.has_value());
    inWindow->SetFeaturesCached(true);
}

void DisposeWindowDefinition(WindowData* inWindow)
{
    SendSimpleDefProcEvent(inWindow, kEventWindowDispose, true);
}

void DrawWindowDefinition(WindowData* inWindow, WindowDefPartCode inPart)
{
    if (inPart == wNoHit)
        SendSimpleDefProcEvent(inWindow, kEventWindowDrawFrame, false);
    else
        Request(inWindow, kEventWindowDrawPart).With(kEventParamWindowDefPart, inPart).SendInStructurePort();
}

void DrawWindowDefinitionInCurrentPort(WindowData* inWindow, WindowDefPartCode inPart)
{
    DrawWindowDefinition(inWindow, inPart);
}

void DrawWindowDefinitionGrowBox(WindowData* inWindow)
{
    SendSimpleDefProcEvent(inWindow, kEventWindowDrawGrowBox, false);
}

WindowDefPartCode HitTestWindowDefinition(WindowData* inWindow, Point inWindowPoint)
{
    if (inWindow->GetClass() == kMenuBarWindowClass)
        return kMenuBarDefPart;

    Point local = inWindowPoint;
    WindowToLocalPoint(inWindow, inWindow->GetStructurePort(), &local);
    Point global = inWindowPoint;
    PlexkitWindowToGlobalPoint(inWindow->GetWindowRef(), &global);

    Request request(inWindow, kEventWindowHitTest);
    request.With(kEventParamWindowMouseLocation, local).With(kEventParamMouseLocation, global).SendInStructurePort();
    return GetParamOrZero<WindowDefPartCode>(request, kEventParamWindowDefPart);
}

OSStatus GetWindowDefinitionRegion(WindowData* inWindow, WindowRegionCode inCode, RgnHandle ioRegion)
{
    SetEmptyRgn(ioRegion);
    PX_CHECK((inCode & kWindowLocalRgnMask) == 0);

    const Rect bounds = ContentBoundsForRegion(inWindow, inCode);
    const bool keepsPositionWhenEmpty = inCode == kWindowContentRgn && !inWindow->IsBackedByView();
    Request request(inWindow, kEventWindowGetRegion);
    request.With(kEventParamWindowRegionCode, inCode).With(kEventParamWindowContentBounds, bounds);
    const OSStatus status = request.With(kEventParamRgnHandle, ioRegion).SendInStructurePort();

    if (keepsPositionWhenEmpty && EmptyRgn(ioRegion)) {
        SetEmptyRgn(ioRegion);
        OffsetRgn(ioRegion, bounds.left, bounds.top);
    }
    return status == eventNotHandledErr ? errWindowRegionCodeInvalid : status;
}

OSStatus GetWindowDefinitionGrowImageRegion(WindowData* inWindow, const Rect* inGrowRect, RgnHandle ioRegion)
{
    Request request(inWindow, kEventWindowGetGrowImageRegion);
    request.With(kEventParamWindowGrowRect, *inGrowRect).With(kEventParamRgnHandle, ioRegion);
    PX_PROPAGATE(request.Status());
    const OSStatus status = request.SendInStructurePort();
    return EmptyRgn(ioRegion) || status == eventNotHandledErr ? errWindowRegionCodeInvalid : status;
}

OSStatus GetWindowDefinitionFrameMetrics(WindowData* inWindow, Rect* outMetrics)
{
    const Request request(inWindow, kEventWindowGetFrameMetrics);
    PX_PROPAGATE(request.SendInStructurePort(false));
    return ReadParam(request, kEventParamWindowFrameMetrics, *outMetrics);
}

UInt32 WindowDefinitionGetGrowSides(WindowData* inWindow, Point inGlobalPoint)
{
    Request request(inWindow, kEventWindowGetGrowSides);
    if (request.With(kEventParamMouseLocation, inGlobalPoint).SendInStructurePort() != noErr)
        return 0;
    return GetParamOrZero<UInt32>(request, kEventParamWindowGrowSides);
}

void StateChangedWindowDefinition(WindowData* inWindow, UInt32 inFlags)
{
    Request request(inWindow, kEventWindowStateChanged);
    request.With(kEventParamWindowStateChangedFlags, inFlags).ToAllHandlers().SendInStructurePort();
}

void ModifiedWindowDefinition(WindowData* inWindow, bool inModified)
{
    const Ref<WindowData> window = Retained(inWindow);
    if (window->IsBackedByView())
        Request(window, kEventWindowDirtyStateChanged).ToAllHandlers().Send();
    Request request(window, kEventWindowModified);
    request.With(kEventParamWindowModifiedFlag, inModified).ToAllHandlers().SendInStructurePort();
}

void DragHiliteWindowDefinition(WindowData* inWindow, bool inHilite)
{
    Request(inWindow, kEventWindowDragHilite).With(kEventParamWindowDragHiliteFlag, inHilite).SendInStructurePort();
}

OSStatus MeasureTitleWindowDefinition(
    WindowData* inWindow, bool, SInt16* ioFullTitleWidth, SInt16* ioTextWidth, bool* outAnswered)
{
    const Request request(inWindow, kEventWindowMeasureTitle);
    PX_PROPAGATE(request.Status());
    StoreIfWanted(outAnswered, request.Send() != eventNotHandledErr);
    if (ioFullTitleWidth != nullptr)
        ReadParam(request, kEventParamWindowTitleFullWidth, *ioFullTitleWidth);
    if (ioTextWidth != nullptr)
        ReadParam(request, kEventParamWindowTitleTextWidth, *ioTextWidth);
    return noErr;
}

void WindowDefinitionSetupDragProxyImage(WindowData* inWindow, ProxyDragImageInfo* ioImage)
{
    Request request(inWindow, kEventWindowSetupProxyDragImage);
    request.With(kEventParamWindowProxyImageRgn, ioImage->imageRgn);
    request.With(kEventParamWindowProxyOutlineRgn, ioImage->outlineRgn).Send();
    ioImage->imageGWorld =
        GetParam<GWorldPtr>(request, kEventParamWindowProxyGWorldPtr, typeGWorldPtr).value_or(nullptr);
    ioImage->image = GetParamOrZero<DwImageRef>(request, kEventParamDwImageRef);
}

OSStatus WindowDefSetToolbar(WindowData* inWindow, PxToolbarRef inToolbar)
{
    return Request(inWindow, kEventWindowSetToolbar).With(kEventParamToolbar, typePxToolbarRef, inToolbar).Send();
}

OSStatus WindowDefShowToolbar(WindowData* inWindow, bool inAnimate)
{
    return Request(inWindow, kEventWindowShowToolbar).With(kEventParamAnimate, inAnimate).Send();
}

OSStatus WindowDefHideToolbar(WindowData* inWindow, bool inAnimate)
{
    return Request(inWindow, kEventWindowHideToolbar).With(kEventParamAnimate, inAnimate).Send();
}

bool WindowDefIsToolbarVisible(WindowData* inWindow)
{
    const Request request(inWindow, kEventWindowIsToolbarVisible);
    return request.Send() == noErr && GetParamOrZero<bool>(request, kEventParamVisible);
}

bool ShouldRecalcRegions(WindowData* inWindow, const Rect* inOriginalStructure, const Rect* inCurrentStructure)
{
    Request request(inWindow, kEventWindowShouldRecalcRegions);
    request.With(kEventParamOriginalBounds, *inOriginalStructure).With(kEventParamCurrentBounds, *inCurrentStructure);
    return request.Send() == noErr && GetParamOrZero<bool>(request, kEventParamResult);
}

OSStatus HiliteWindowFrameForDrag(WindowRef inWindow, Boolean inHilited)
try {
    PX_REQUIRE_WINDOW(window, inWindow, "exception_HiliteWindowFrameForDrag_InvalidWindowPtr", errInvalidWindowRef);
    const bool hilited = inHilited != 0;
    if (hilited != window->GetDragHilite()) {
        window->SetDragHilite(hilited);
        DragHiliteWindowDefinition(window, hilited);
    }
    return noErr;
}
PX_CATCH(memFullErr)
