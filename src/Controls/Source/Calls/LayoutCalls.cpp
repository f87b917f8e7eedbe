// The calls that set, apply and suspend a view's layout.
#include "Controls/Source/PxViewInternal.h"
#include "Support/CallGuard.h"

OSStatus PxViewGetLayoutInfo(PxViewRef inView, PxLayoutInfo* outInfo)
try {
    PX_REQUIRE_AS(inView != nullptr, "inView != NULL", "BadParam", paramErr);
    PX_REQUIRE_VIEW(view, inView, "BadParam", kInvalidViewErr);
    return view->GetLayoutInfo(outInfo);
}
PX_CATCH(memFullErr)

OSStatus PxViewSetLayoutInfo(PxViewRef inView, const PxLayoutInfo* inInfo)
try {
    PX_REQUIRE_AS(inView != nullptr, "inView != NULL", "BadParam", paramErr);
    PX_REQUIRE_VIEW(view, inView, "BadParam", kInvalidViewErr);
    return view->SetLayoutInfo(inInfo);
}
PX_CATCH(memFullErr)

OSStatus PxViewApplyLayout(PxViewRef inView)
try {
    PX_REQUIRE_VIEW(view, inView, "InvalidView", noErr);
    return view->ApplyLayout();
}
PX_CATCH(memFullErr)

OSStatus PxViewSuspendLayout(PxViewRef inView)
try {
    PX_REQUIRE_AS(inView != nullptr, "inView != NULL", "BadParam", paramErr);
    PX_REQUIRE_VIEW(view, inView, "BadParam", kInvalidViewErr);
    view->SetLayoutActiveState(ViewState::kOff);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus PxViewResumeLayout(PxViewRef inView)
try {
    PX_REQUIRE_AS(inView != nullptr, "inView != NULL", "BadParam", paramErr);
    PX_REQUIRE_VIEW(view, inView, "BadParam", kInvalidViewErr);
    view->SetLayoutActiveState(ViewState::kOn);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean PxViewIsLayoutActive(PxViewRef inView)
try {
    PX_REQUIRE_AS(inView != nullptr, "inView != NULL", "BadParam", false);
    PX_REQUIRE_VIEW(view, inView, "BadParam", false);
    return view->IsLayoutActive();
}
PX_CATCH(false)

Boolean PxViewIsLayoutLatentlyActive(PxViewRef inView)
try {
    PX_REQUIRE_AS(inView != nullptr, "inView != NULL", "BadParam", false);
    PX_REQUIRE_VIEW(view, inView, "BadParam", false);
    return view->IsLayoutPendingActive();
}
PX_CATCH(false)
