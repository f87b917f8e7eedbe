// The view in the corner of a window by which it is resized.

#include "Controls/Definitions/Frames/PxGrowBoxView.h"

#include "Appearance/AppearanceCore/ThemeImages.h"
#include "Controls/Definitions/Frames/FrameViewSupport.h"
#include "Support/CallGuard.h"
#include "TBObjects/PxDebugLog.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <Plexa/Private/BuiltInClassesPrivate.h>
#include <Plexa/Private/WindowFramesPrivate.h>
#include <Plexa/ThemeMetrics.h>
#include <Plexa/WindowFrames.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/Windows.h>

namespace {

constexpr OSType kGrowBoxKind = 'grow';
constexpr OSType kTransparentTag = 'trns';
constexpr OSType kOnMetalTag = 'onme';
constexpr EventParamName kEventParamTransparent = 'trns';
constexpr SInt32 kExtraSizeOnMetal = 5;

}

PX_BUILT_IN_CLASS(_PxGrowBoxViewRegisterClass, PxGrowBoxView)

KyStringRef PxGrowBoxView::GetClassID()
{
    return RegisteredClassID<PxGrowBoxView, PxView>(KYSTR("orvel.pxgrowboxview"));
}

OSStatus PxGrowBoxView::Create(bool inTransparent, ControlRef* outControl)
{
    return CreateFrameView(
        GetClassID(), outControl, [=](EventRef ioEvent) { SetParam(ioEvent, kEventParamTransparent, inTransparent); });
}

OSStatus PxGrowBoxView::Initialize(EventRef inEvent)
{
    PX_PROPAGATE(PxView::Initialize(inEvent));
    fIsTransparent = GetParamOrZero<bool>(inEvent, kEventParamTransparent);
    return noErr;
}

void PxGrowBoxView::SetTransparent(bool inTransparent)
{
    fIsTransparent = inTransparent;
    ReshapeStructure();
    RegionChanged(kControlOpaqueMetaPart);
}

void PxGrowBoxView::PrintDebugInfo(PxDebugLog& ioLog)
{
    ioLog.Write("PxGrowBoxView\n");
    PxView::PrintDebugInfo(ioLog);
}

KyStringRef PxGrowBoxView::GetAccessibleRoleSelf(UInt64)
{
    return KYSTR("AXGrowArea");
}

ControlKind PxGrowBoxView::GetKindSelf()
{
    return { kControlKindSignatureOrvel, kGrowBoxKind };
}

OSStatus PxGrowBoxView::GetDataSelf(
    OSType inTag, ControlPartCode inPart, Size inSize, Size* outActualSize, void* outBuffer)
{
    switch (inTag) {
    case kTransparentTag: return AnswerData<Boolean>(fIsTransparent, inSize, outActualSize, outBuffer);
    case kOnMetalTag: return AnswerData<Boolean>(fIsOnMetal, inSize, outActualSize, outBuffer);
    default: return PxView::GetDataSelf(inTag, inPart, inSize, outActualSize, outBuffer);
    }
}

OSStatus PxGrowBoxView::SetDataSelf(OSType inTag, ControlPartCode inPart, Size inSize, const void* inData)
{
    switch (inTag) {
    case kTransparentTag: return TakeAndSet<bool>(inSize, inData, [&](bool inValue) { SetTransparent(inValue); });
    case kOnMetalTag: return TakeData(fIsOnMetal, inSize, inData);
    default: return PxView::SetDataSelf(inTag, inPart, inSize, inData);
    }
}

bool PxGrowBoxView::GetOptimalSizeSelf(PxSize* outSize, float* outBaseline)
{
    WindowClass windowClass = kDocumentWindowClass;
    if (GetWindowRef() != nullptr)
        GetWindowClass(GetWindowRef(), &windowClass);
    const bool isSmall = windowClass == kFloatingWindowClass || windowClass == kUtilityWindowClass;

    SInt32 side = 0;
    PX_VERIFY(GetThemeMetric(isSmall ? kThemeMetricSmallResizeControlHeight : kThemeMetricResizeControlHeight, &side));
    if (fIsOnMetal && !isSmall)
        side += kExtraSizeOnMetal;
    *outSize = ScaledSize(DwSizeMake(side, side), FrameScaleOfWindow(GetWindowRef()));
    StoreIfWanted(outBaseline, 0);
    return true;
}

OSStatus PxGrowBoxView::GetPartRegionOrShapeSelf(ControlPartCode inPart, RgnHandle ioRegion, PxShapeRef* outShape)
{
    if (inPart == kControlOpaqueMetaPart && !fIsTransparent)
        inPart = kControlStructureMetaPart;
    return PxView::GetPartRegionOrShapeSelf(inPart, ioRegion, outShape);
}

ControlPartCode PxGrowBoxView::GetPartHitSelf(const PxPoint& inPoint)
{
    return PartIfInside(*this, inPoint);
}

bool PxGrowBoxView::GetClickActivationSelf(EventRef inEvent, ClickActivationResult* outResult)
{
    const bool resizesInBackground =
        (AttributesOfWindow(GetWindowRef()) & (kWindowStandardHandlerAttribute | kWindowCompositingAttribute)) != 0;
    *outResult = resizesInBackground ? ActivationUnlessCommandKey(inEvent) : kActivateAndHandleClick;
    return true;
}

OSStatus PxGrowBoxView::TrackSelf(EventRef inEvent, ControlPartCode* outPart)
{
    ResizeWindow(GetWindowRef(), GlobalMouseOfTrackEvent(*this, inEvent), nullptr, nullptr);
    *outPart = kFramePartBody;
    return noErr;
}

void PxGrowBoxView::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    if (!PX_CHECK(inContext != NULL))
        return;
    const ThemeImageID transparentImage = fIsOnMetal ? kThemeImageGrowBoxMetal : kThemeImageGrowBoxTransparent;
    const Ref<DwImageRef> image = ThemeImage(fIsTransparent ? transparentImage : kThemeImageGrowBox);
    PxRect bounds = GetBounds();
    if (fIsOnMetal)
        bounds.size = ScaledSize(SizeOfImage(image), FrameScaleOfWindow(GetWindowRef()));
    DrawDwImageFlipped(inContext, bounds, image);
}

OSStatus _PxGrowBoxViewCreate(ControlRef* outControl)
try {
    return PxGrowBoxView::Create(false, outControl);
}
PX_CATCH(memFullErr)

OSStatus PxGrowBoxViewSetTransparent(PxViewRef inView, Boolean inTransparent)
try {
    auto* const growBox = ViewCast<PxGrowBoxView>(inView);
    PX_REQUIRE(growBox != NULL, "InvalidView", paramErr);
    growBox->SetTransparent(inTransparent != 0);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean PxGrowBoxViewIsTransparent(PxViewRef inView)
try {
    const auto* const growBox = ViewCast<PxGrowBoxView>(inView);
    PX_REQUIRE(growBox != NULL, "InvalidView", false);
    return growBox->IsTransparent();
}
PX_CATCH(false)
