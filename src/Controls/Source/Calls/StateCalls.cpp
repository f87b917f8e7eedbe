// The calls that show, activate, enable and hilite views, and suspend their layout.
#include "Controls/Source/PxViewInternal.h"
#include "Support/Numeric.h"

OSStatus PxViewSetVisible(PxViewRef inView, Boolean inVisible)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    view->SetVisible(inVisible);
    return noErr;
}

OSStatus SetControlVisibility(ControlRef inControl, Boolean inIsVisible, Boolean inDraw)
{
    PX_REQUIRE_VIEW(view, inControl, "badControl", paramErr);
    view->SetVisible(inIsVisible, inDraw || view->IsCompositingEnabled());
    return noErr;
}

void ShowControl(ControlRef inControl)
{
    PX_REQUIRE_VIEW(view, inControl, "paramErr_ShowControl_invalidControlRef");
    view->Show(true);
}

void HideControl(ControlRef inControl)
{
    PX_REQUIRE_VIEW(view, inControl, "paramErr_HideControl_invalidControlRef");
    view->Hide(true);
}

Boolean PxViewIsVisible(PxViewRef inView)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", false);
    return view->IsVisible();
}

Boolean IsControlVisible(ControlRef inControl)
{
    return PxViewIsVisible(inControl);
}

Boolean PxViewIsLatentlyVisible(PxViewRef inView)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", false);
    return view->IsLatentlyVisible();
}

OSStatus _PxViewSetPendingVisible(PxViewRef inRoot)
{
    PX_REQUIRE_VIEW(data, inRoot, "InvalidControl", paramErr);
    PX_REQUIRE_AS(data->GetParentPane() == nullptr, "data->GetParentPane() == NULL", "NotTheRoot", paramErr);
    data->SetPendingVisible();
    return noErr;
}

OSStatus PxViewSetActivated(PxViewRef inView, Boolean inActivated)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    inActivated ? view->Activate(true) : view->Deactivate(true);
    return noErr;
}

OSStatus ActivateControl(ControlRef inControl)
{
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    view->Activate(true);
    return noErr;
}

OSStatus DeactivateControl(ControlRef inControl)
{
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    view->Deactivate(true);
    return noErr;
}

Boolean PxViewIsActive(PxViewRef inView, Boolean* outIsLatent)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", false);
    StoreIfWanted(outIsLatent, view->IsPendingActive());
    return view->IsActive();
}

Boolean IsControlActive(ControlRef inControl)
{
    PX_REQUIRE_VIEW(view, inControl, "badControl", false);
    return view->IsActive();
}

OSStatus PxViewSetEnabled(PxViewRef inView, Boolean inEnabled)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    inEnabled ? view->Enable(true) : view->Disable(true);
    return noErr;
}

OSStatus EnableControl(ControlRef inControl)
{
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    view->Enable(true);
    return noErr;
}

OSStatus DisableControl(ControlRef inControl)
{
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    view->Disable(true);
    return noErr;
}

Boolean PxViewIsEnabled(PxViewRef inView, Boolean* outIsLatent)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", false);
    StoreIfWanted(outIsLatent, view->IsPendingEnabled());
    return view->IsEnabled();
}

Boolean IsControlEnabled(ControlRef inControl)
{
    PX_REQUIRE_VIEW(view, inControl, "badControl", false);
    return view->IsEnabled();
}

OSStatus PxViewSetHilite(PxViewRef inView, PxViewPartCode inHilite)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    view->SetHilite(inHilite);
    return noErr;
}

void HiliteControl(ControlRef inControl, ControlPartCode inHilite)
{
    PX_REQUIRE_VIEW(view, inControl, "invalidControlRef");
    view->SetHilite(inHilite);
}

UInt16 GetControlHilite(ControlRef inControl)
{
    PX_REQUIRE_VIEW(view, inControl, "InvalidControl", 0);
    return view->GetSyntheticHilite();
}

Boolean IsControlHilited(ControlRef inControl)
{
    return GetControlHilite(inControl) != kControlNoPart;
}

OSStatus PxViewSetClickThrough(PxViewRef inView, Boolean inClickThrough)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    view->SetClickThrough(inClickThrough);
    return noErr;
}

Boolean PxViewGetClickThrough(PxViewRef inView)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", false);
    return view->GetClickThrough();
}
