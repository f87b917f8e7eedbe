// The root view of a sheet.

#include "Controls/Definitions/Frames/PxSheetWindowView.h"

#include "Controls/Definitions/Frames/PxContentView.h"
#include "Controls/Definitions/Frames/PxGrowBoxView.h"
#include "TBObjects/PxDebugLog.h"
#include "Windows/Definitions/GrowOutline.h"

#include <Plexa/ThemeColors.h>
#include <Plexa/Windows.h>

static constexpr OSType kSheetViewKind = 'shtv';
static constexpr EventTypeSpec kEvents[] = {
    { kEventClassWindow, kEventWindowAttributesChanged },
    { kEventClassWindow, kEventWindowGetGrowImageRegion },
};

KyStringRef PxSheetWindowView::GetClassID()
{
    return RegisteredClassID<PxSheetWindowView, PxView>(KYSTR("orvel.PxSheetWindowView"));
}

OSStatus PxSheetWindowView::Create(ControlRef* outControl)
{
    return CreateFrameView(GetClassID(), outControl);
}

PxSheetWindowView::PxSheetWindowView(PxObjectRef inRef)
    : PxView(inRef)
{
    SetAccessibilityIgnored(true);
    RequestNotification(kOwningWindowChanged);
}

OSStatus PxSheetWindowView::Initialize(EventRef inEvent)
{
    PX_TRY(PxView::Initialize(inEvent), "CantInitPxView");
    PX_PROPAGATE(AddContentView(*this, fContent));
    fContent->SetThemeBrush(kThemeBrushSheetBackgroundOpaque);
    return noErr;
}

void PxSheetWindowView::PrintDebugInfo(PxDebugLog& ioLog)
{
    ioLog.Write("PxSheetWindowView\n");
    PxView::PrintDebugInfo(ioLog);
}

ControlKind PxSheetWindowView::GetKindSelf()
{
    return { kControlKindSignatureOrvel, kSheetViewKind };
}

void PxSheetWindowView::BoundsChangedSelf(OptionBits, const PxRect&, const PxRect&)
{
    const ViewWatch self(this);
    if (fContent)
        fContent->SetFrame(GetBounds());
    if (self)
        LayoutChildren();
}

bool PxSheetWindowView::LayoutChildrenSelf()
{
    if (fGrowBox)
        fGrowBox->SetFrame(RectInCorner(GetBounds(), Corner::kBottomRight, fGrowBox->GetFrame().size));
    return true;
}

void PxSheetWindowView::OwningWindowChangedSelf(WindowRef, WindowRef inNew)
{
    MoveHandlerToWindow(fHandler, inNew, EventHandler, kEvents, this, KYSTR("PxSheetWindowView"));
    if (inNew == nullptr)
        return;
    UpdateGrowBox();
    PxWindowChangeFeatures(inNew, 0, kWindowIsOpaque);
}

void PxSheetWindowView::UpdateGrowBox()
{
    if ((AttributesOfWindow(GetWindowRef()) & kWindowResizableAttribute) == 0)
        return fGrowBox.Remove();
    if (!fGrowBox)
        fGrowBox = AddGrowBox(*this, true);
    LayoutChildren();
}

OSStatus PxSheetWindowView::EventHandler(EventHandlerCallRef, EventRef inEvent, void* inView)
{
    auto* const view = static_cast<PxSheetWindowView*>(inView);
    if (GetEventKind(inEvent) == kEventWindowGetGrowImageRegion)
        return AnswerGrowImageRequest(inEvent, std::bind_front(&PxSheetWindowView::GetGrowImageRegion, view));
    view->UpdateGrowBox();
    return eventNotHandledErr;
}

OSStatus PxSheetWindowView::GetGrowImageRegion(const Rect& inGlobalPortRect, RgnHandle ioRegion)
{
    SetEmptyRgn(ioRegion);
    PX_PROPAGATE(AddOutline(inGlobalPortRect, ioRegion));
    return fGrowBox ? AddGrowBoxOutline(inGlobalPortRect, fGrowBox->GetFrame().size, ioRegion) : noErr;
}
