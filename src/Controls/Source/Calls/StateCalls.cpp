// The calls that show, activate, enable and hilite views, and suspend their layout.
#include "Controls/Source/PxViewInternal.h"
#include "Support/CallGuard.h"
#include "Support/Numeric.h"

OSStatus PxViewSetVisible(PxViewRef inView, Boolean inVisible)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidControl", kInvalidViewErr);
    view->SetVisible(inVisible);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetControlVisibility(ControlRef inControl, Boolean inIsVisible, Boolean inDraw)
try {
    PX_REQUIRE_VIEW(view, inControl, "badControl", paramErr);
    view->SetVisible(inIsVisible, inDraw || view->IsCompositingEnabled());
    return noErr;
}
PX_CATCH(memFullErr)

void ShowControl(ControlRef inControl)
try {
    PX_REQUIRE_VIEW(view, inControl, "paramErr_ShowControl_invalidControlRef");
    view->Show(true);
}
PX_CATCH()

void HideControl(ControlRef inControl)
try {
    PX_REQUIRE_VIEW(view, inControl, "paramErr_HideControl_invalidControlRef");
    view->Hide(true);
}
PX_CATCH()

Boolean PxViewIsVisible(PxViewRef inView)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", false);
    return view->IsVisible();
}
PX_CATCH(false)

Boolean IsControlVisible(ControlRef inControl)
try {
    return PxViewIsVisible(inControl);
}
PX_CATCH(false)

Boolean PxViewIsLatentlyVisible(PxViewRef inView)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", false);
    return view->IsLatentlyVisible();
}
PX_CATCH(false)

OSStatus _PxViewSetPendingVisible(PxViewRef inRoot)
try {
    PX_REQUIRE_VIEW(data, inRoot, "InvalidControl", paramErr);
    PX_REQUIRE_AS(data->GetParentPane() == nullptr, "data->GetParentPane() == NULL", "NotTheRoot", paramErr);
    data->SetPendingVisible();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewSetActivated(PxViewRef inView, Boolean inActivated)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    inActivated ? view->Activate(true) : view->Deactivate(true);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ActivateControl(ControlRef inControl)
try {
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    view->Activate(true);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus DeactivateControl(ControlRef inControl)
try {
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    view->Deactivate(true);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean PxViewIsActive(PxViewRef inView, Boolean* outIsLatent)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", false);
    StoreIfWanted(outIsLatent, view->IsPendingActive());
    return view->IsActive();
}
PX_CATCH(false)

Boolean IsControlActive(ControlRef inControl)
try {
    PX_REQUIRE_VIEW(view, inControl, "badControl", false);
    return view->IsActive();
}
PX_CATCH(false)

OSStatus PxViewSetEnabled(PxViewRef inView, Boolean inEnabled)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    inEnabled ? view->Enable(true) : view->Disable(true);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus EnableControl(ControlRef inControl)
try {
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    view->Enable(true);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus DisableControl(ControlRef inControl)
try {
    PX_REQUIRE_VIEW(view, inControl, "badControl", kInvalidViewErr);
    view->Disable(true);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean PxViewIsEnabled(PxViewRef inView, Boolean* outIsLatent)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", false);
    StoreIfWanted(outIsLatent, view->IsPendingEnabled());
    return view->IsEnabled();
}
PX_CATCH(false)

Boolean IsControlEnabled(ControlRef inControl)
try {
    PX_REQUIRE_VIEW(view, inControl, "badControl", false);
    return view->IsEnabled();
}
PX_CATCH(false)

OSStatus PxViewSetHilite(PxViewRef inView, PxViewPartCode inHilite)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    view->SetHilite(inHilite);
    return noErr;
}
PX_CATCH(memFullErr)

void HiliteControl(ControlRef inControl, ControlPartCode inHilite)
try {
    PX_REQUIRE_VIEW(view, inControl, "invalidControlRef");
    view->SetHilite(inHilite);
}
PX_CATCH()

UInt16 GetControlHilite(ControlRef inControl)
try {
    PX_REQUIRE_VIEW(view, inControl, "InvalidControl", 0);
    return view->GetSyntheticHilite();
}
PX_CATCH(UInt16 {})

Boolean IsControlHilited(ControlRef inControl)
try {
    return GetControlHilite(inControl) != kControlNoPart;
}
PX_CATCH(false)

OSStatus PxViewSetClickThrough(PxViewRef inView, Boolean inClickThrough)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    view->SetClickThrough(inClickThrough);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean PxViewGetClickThrough(PxViewRef inView)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", false);
    return view->GetClickThrough();
}
PX_CATCH(false)
