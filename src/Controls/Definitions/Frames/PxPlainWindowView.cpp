// The root view of a composited window that has at most a line for a frame.

#include "Controls/Definitions/Frames/PxPlainWindowView.h"

#include "Controls/Definitions/Frames/PxContentView.h"
#include "TBObjects/PxDebugLog.h"

#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/Windows.h>

static constexpr OSType kPlainViewKind = 'plnv';
static constexpr EventParamName kEventParamVariant = 'vari';
static constexpr float kLineWidth = 1;

KyStringRef PxPlainWindowView::GetClassID()
{
    return RegisteredClassID<PxPlainWindowView, PxView>(KYSTR("orvel.PxPlainWindowView"));
}

OSStatus PxPlainWindowView::Create(Variant inVariant, ControlRef* outControl)
{
    return CreateFrameView(
        GetClassID(), outControl, [=](EventRef ioEvent) { SetParam(ioEvent, kEventParamVariant, inVariant); });
}

PxPlainWindowView::PxPlainWindowView(PxObjectRef inRef)
    : PxView(inRef)
{
    SetAccessibilityIgnored(true);
    RequestNotification(kOwningWindowChanged);
}

OSStatus PxPlainWindowView::Initialize(EventRef inEvent)
{
    PX_TRY(PxView::Initialize(inEvent), "CantInitPxView");
    PX_TRY(ReadParam(inEvent, kEventParamVariant, fVariant), "CantGetVariant");
    PX_PROPAGATE(AddContentView(*this, fContent));
    if (fVariant == kPlainWindowViewTransparent)
        fContent->SetNoFill();
    return noErr;
}

void PxPlainWindowView::PrintDebugInfo(PxDebugLog& ioLog)
{
    ioLog.Write("PxPlainWindowView\n");
    PxView::PrintDebugInfo(ioLog);
}

ControlKind PxPlainWindowView::GetKindSelf()
{
    return { kControlKindSignatureOrvel, kPlainViewKind };
}

bool PxPlainWindowView::GetFrameMetricsSelf(PxViewFrameMetrics* outMetrics)
{
    const float inset = fVariant == kPlainWindowViewFramed ? kLineWidth : 0;
    *outMetrics = { inset, inset, inset, inset };
    return true;
}

bool PxPlainWindowView::LayoutChildrenSelf()
{
    PxViewFrameMetrics metrics {};
    GetFrameMetrics(&metrics);
    if (fContent)
        fContent->SetFrame(InsetByMetrics(GetBounds(), metrics));
    return true;
}

void PxPlainWindowView::OwningWindowChangedSelf(WindowRef, WindowRef inNew)
{
    if (inNew == nullptr)
        return;
    LayoutChildren();
    if (fVariant == kPlainWindowViewTransparent)
        PxWindowChangeFeatures(inNew, 0, kWindowIsOpaque);
    else
        PxWindowChangeFeatures(inNew, kWindowIsOpaque, 0);
}

void PxPlainWindowView::DrawSelf(ControlPartCode, PxShapeRef, DwContextRef inContext)
{
    if (!PX_CHECK(inContext != NULL))
        return;
    if (fVariant == kPlainWindowViewFramed) {
        DwContextStrokeRect(inContext, DwRectInset(GetBounds(), kLineWidth / 2, kLineWidth / 2));
    } else if (fVariant == kPlainWindowViewTransparent) {
        DwContextClearRect(inContext, GetBounds());
        if (GetWindowRef() != nullptr && _PxWindowRequireAutomaticShadowInvalidation(GetWindowRef()))
            PxWindowInvalidateShadow(GetWindowRef());
    }
}
