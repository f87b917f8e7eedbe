// The window whose definition is a classic procedure.

#include "Windows/Definitions/ClassicWDEFAdapter.h"

#include "Support/Numeric.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Definitions/GrowOutline.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowCreation.h"

#include <Platform/SketchaText.h>
#include <Plexa/MouseTrackingRegions.h>

namespace {

constexpr EventTypeSpec kEvents[] = {
    { kEventClassWindow, kEventWindowDrawFrame },
    { kEventClassWindow, kEventWindowDrawPart },
    { kEventClassWindow, kEventWindowGetRegion },
    { kEventClassWindow, kEventWindowHitTest },
    { kEventClassWindow, kEventWindowInit },
    { kEventClassWindow, kEventWindowDispose },
    { kEventClassWindow, kEventWindowDragHilite },
    { kEventClassWindow, kEventWindowModified },
    { kEventClassWindow, kEventWindowSetupProxyDragImage },
    { kEventClassWindow, kEventWindowStateChanged },
    { kEventClassWindow, kEventWindowGetGrowImageRegion },
    { kEventClassWindow, kEventWindowMeasureTitle },
    { kEventClassWindow, kEventWindowDrawGrowBox },
    { kEventClassMouse, kEventMouseEntered },
    { kEventClassMouse, kEventMouseExited },
};

/// The feature without which a procedure is not sent a request, or 0.
UInt32 FeatureNeededFor(UInt32 inKind)
{
    switch (inKind) {
    case kEventWindowDragHilite: return kWindowSupportsDragHilite;
    case kEventWindowModified: return kWindowSupportsModifiedBit;
    case kEventWindowSetupProxyDragImage: return kWindowCanSetupProxyDragImage;
    case kEventWindowMeasureTitle: return kWindowCanMeasureTitle;
    case kEventWindowGetGrowImageRegion: return kWindowSupportsGetGrowImageRegion;
    default: return 0;
    }
}

constexpr SInt16 kSystemFontFamily = 0;

intptr_t AddressOf(auto& inRecord)
{
    return reinterpret_cast<intptr_t>(&inRecord);
}

}

WindowDefUPP NewWindowDefUPP(WindowDefProcPtr inProc)
{
    return inProc;
}

void DisposeWindowDefUPP(WindowDefUPP) { }

intptr_t InvokeWindowDefUPP(
    SInt16 inVariant, WindowRef inWindow, SInt16 inMessage, intptr_t inParam, WindowDefUPP inUPP)
{
    return inUPP(inVariant, inWindow, inMessage, inParam);
}

KyStringRef ClassicWDEFAdapter::GetClassID()
{
    return RegisteredClassID<ClassicWDEFAdapter, WindowData>(KYSTR("orvel.plexa.window.wdefadapter"));
}

ClassicWDEFAdapter::ClassicWDEFAdapter(PxObjectRef inRef)
    : WindowData(inRef)
{
    NoteHandlerInstalled(InstallToolboxHandler(GetEventTarget(), EventHandler, kEvents, this, fHandler.Out()));
}

OSStatus ClassicWDEFAdapter::Initialize(EventRef inEvent)
{
    WindowDefSpec spec {};
    PX_TRY(ReadParam(inEvent, kEventParamNewWindowDefSpec, typeWindowDefSpec, spec), "ParameterMissing");
    if (spec.defType == kWindowDefProcID) {
        SetDefProcID(spec.u.procID);
        GetWindowDefSpec(ProcIDToResourceID(spec.u.procID), &spec);
        PX_REQUIRE(spec.defType != kWindowDefObjectClass, "NotADefinitionProcedure", paramErr);
    }
    if (spec.defType == kWindowDefProcPtr)
        SetWindowDef(spec.u.defProc);
    return WindowData::Initialize(inEvent);
}

OSStatus ClassicWDEFAdapter::EventHandler(EventHandlerCallRef, EventRef inEvent, void* inAdapter)
{
    auto* const adapter = static_cast<ClassicWDEFAdapter*>(inAdapter);
    if (adapter->GetWindowDef() == nullptr)
        return eventNotHandledErr;
    return GetEventClass(inEvent) == kEventClassMouse ? adapter->HandleTrackingRegion(inEvent)
                                                      : adapter->HandleRequest(inEvent);
}

OSStatus ClassicWDEFAdapter::HandleTrackingRegion(EventRef inEvent)
{
    const SavedPort saved(GetStructurePort());
    MouseTrackingRef region = nullptr;
    ReadParam(inEvent, kEventParamMouseTrackingRef, typeMouseTrackingRef, region);
    const SInt16 message = GetEventKind(inEvent) == kEventMouseEntered ? kWindowMsgMouseEntered : kWindowMsgMouseExited;
    return static_cast<OSStatus>(DispatchToWDEF(message, AddressOf(region)));
}

OSStatus ClassicWDEFAdapter::HandleRequest(EventRef ioEvent)
{
    const UInt32 kind = GetEventKind(ioEvent);
    if (const UInt32 needed = FeatureNeededFor(kind); needed != 0 && !HasFeature(needed))
        return eventNotHandledErr;

    switch (kind) {
    case kEventWindowDrawFrame:
    case kEventWindowDrawPart:
        DispatchToWDEF(kWindowMsgDraw, GetParamOrZero<WindowDefPartCode>(ioEvent, kEventParamWindowDefPart));
        break;
    case kEventWindowGetRegion: return AnswerRegion(ioEvent);
    case kEventWindowHitTest: {
        const auto where = static_cast<SInt32>(PackPoint(GetParamOrZero<Point>(ioEvent, kEventParamMouseLocation)));
        const auto part = static_cast<WindowDefPartCode>(DispatchToWDEF(kWindowMsgHitTest, where));
        return SetParam(ioEvent, kEventParamWindowDefPart, part);
    }
    case kEventWindowInit: AnswerInit(ioEvent); break;
    case kEventWindowDispose: DispatchToWDEF(kWindowMsgCleanUp); break;
    case kEventWindowDragHilite:
        DispatchToWDEF(kWindowMsgDragHilite, GetParamOrZero<bool>(ioEvent, kEventParamWindowDragHiliteFlag));
        break;
    case kEventWindowModified:
        DispatchToWDEF(kWindowMsgModified, GetParamOrZero<bool>(ioEvent, kEventParamWindowModifiedFlag));
        break;
    case kEventWindowSetupProxyDragImage: AnswerProxyDragImage(ioEvent); break;
    case kEventWindowStateChanged:
        DispatchToWDEF(kWindowMsgStateChanged, GetParamOrZero<UInt32>(ioEvent, kEventParamWindowStateChangedFlags));
        break;
    case kEventWindowMeasureTitle: AnswerMeasureTitle(ioEvent); break;
    case kEventWindowDrawGrowBox: DispatchToWDEF(kWindowMsgDrawGrowBox); break;
    case kEventWindowGetGrowImageRegion:
        return AnswerGrowImageRequest(ioEvent, [this](const Rect& inRect, RgnHandle ioRegion) -> OSStatus {
            GetGrowImageRegionRec record { inRect, ioRegion };
            DispatchToWDEF(kWindowMsgGetGrowImageRegion, AddressOf(record));
            return noErr;
        });
    default: return eventNotHandledErr;
    }
    return noErr;
}

OSStatus ClassicWDEFAdapter::AnswerRegion(EventRef inEvent)
{
    GetWindowRegionRec record {};
    PX_PROPAGATE(ReadParam(inEvent, kEventParamWindowRegionCode, record.regionCode));
    PX_PROPAGATE(ReadParam(inEvent, kEventParamRgnHandle, record.winRgn));
    const auto status = static_cast<OSStatus>(DispatchToWDEF(kWindowMsgGetRegion, AddressOf(record)));
    return status == errWindowRegionCodeInvalid ? eventNotHandledErr : status;
}

void ClassicWDEFAdapter::AnswerInit(EventRef ioEvent)
{
    DispatchToWDEF(kWindowMsgInitialize);
    if (UInt32 features = 0; DispatchToWDEF(kWindowMsgGetFeatures, AddressOf(features)) != 0)
        SetParam(ioEvent, kEventParamWindowFeatures, features);
}

void ClassicWDEFAdapter::AnswerProxyDragImage(EventRef ioEvent)
{
    SetupWindowProxyDragImageRec record { nullptr, GetParamOrZero<RgnHandle>(ioEvent, kEventParamWindowProxyImageRgn),
        GetParamOrZero<RgnHandle>(ioEvent, kEventParamWindowProxyOutlineRgn) };
    DispatchToWDEF(kWindowMsgSetupProxyDragImage, AddressOf(record), false);
    SetParam(ioEvent, kEventParamWindowProxyGWorldPtr, typeGWorldPtr, record.imageGWorld);
}

void ClassicWDEFAdapter::AnswerMeasureTitle(EventRef ioEvent)
{
    MeasureWindowTitleRec widths {};
    DispatchToWDEF(kWindowMsgMeasureTitle, AddressOf(widths), false);
    SetParam(ioEvent, kEventParamWindowTitleFullWidth, widths.fullTitleWidth);
    SetParam(ioEvent, kEventParamWindowTitleTextWidth, widths.titleTextWidth);
}

intptr_t ClassicWDEFAdapter::DispatchToWDEF(SInt16 inMessage, intptr_t inParameter, bool inSetUpFonts)
{
    const auto call = [&] {
        const StSaveColorPenState savedColors;
        return InvokeWindowDefUPP(
            ProcIDToVariant(GetDefProcID()), GetWindowRef(), inMessage, inParameter, GetWindowDef());
    };
    if (!inSetUpFonts)
        return call();

    const StSaveFontState savedFont;
    TextFont(kSystemFontFamily);
    TextSize(0);
    GlyphState glyphs {};
    NormalizeGlyphState(&glyphs);
    const intptr_t result = call();
    RestoreGlyphState(&glyphs);
    return result;
}
