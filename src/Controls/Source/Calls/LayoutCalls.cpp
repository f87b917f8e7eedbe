// The calls that set, apply and suspend a view's layout.
#include "Controls/Source/PxViewInternal.h"

OSStatus PxViewGetLayoutInfo(PxViewRef inView, PxLayoutInfo* outInfo)
{
    PX_REQUIRE_AS(inView != nullptr, "inView != NULL", "BadParam", paramErr);
    PX_REQUIRE_VIEW(view, inView, "BadParam", kInvalidViewErr);
    return view->GetLayoutInfo(outInfo);
}

OSStatus PxViewSetLayoutInfo(PxViewRef inView, const PxLayoutInfo* inInfo)
{
    PX_REQUIRE_AS(inView != nullptr, "inView != NULL", "BadParam", paramErr);
    PX_REQUIRE_VIEW(view, inView, "BadParam", kInvalidViewErr);
    return view->SetLayoutInfo(inInfo);
}

OSStatus PxViewApplyLayout(PxViewRef inView)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", noErr);
    return view->ApplyLayout();
}

OSStatus PxViewSuspendLayout(PxViewRef inView)
{
    PX_REQUIRE_AS(inView != nullptr, "inView != NULL", "BadParam", paramErr);
    PX_REQUIRE_VIEW(view, inView, "BadParam", kInvalidViewErr);
    view->SetLayoutActiveState(ViewState::kOff);
    return noErr;
}

OSStatus PxViewResumeLayout(PxViewRef inView)
{
    PX_REQUIRE_AS(inView != nullptr, "inView != NULL", "BadParam", paramErr);
    PX_REQUIRE_VIEW(view, inView, "BadParam", kInvalidViewErr);
    view->SetLayoutActiveState(ViewState::kOn);
    return noErr;
}

Boolean PxViewIsLayoutActive(PxViewRef inView)
{
    PX_REQUIRE_AS(inView != nullptr, "inView != NULL", "BadParam", false);
    PX_REQUIRE_VIEW(view, inView, "BadParam", false);
    return view->IsLayoutActive();
}

Boolean PxViewIsLayoutLatentlyActive(PxViewRef inView)
{
    PX_REQUIRE_AS(inView != nullptr, "inView != NULL", "BadParam", false);
    PX_REQUIRE_VIEW(view, inView, "BadParam", false);
    return view->IsLayoutPendingActive();
}
