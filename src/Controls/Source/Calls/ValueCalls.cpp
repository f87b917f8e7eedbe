// The calls on a view's value and its range.
#include "Controls/Source/PxViewInternal.h"

SInt32 PxViewGetValue(PxViewRef inView)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", 0);
    return view->GetValue();
}

OSStatus PxViewSetValue(PxViewRef inView, SInt32 inValue)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    view->SetValue(inValue);
    return noErr;
}

SInt32 GetControl32BitValue(ControlRef inControl)
{
    PX_REQUIRE_VIEW(view, inControl, "InvalidControl", 0);
    return view->GetValue();
}

void SetControl32BitValue(ControlRef inControl, SInt32 inValue)
{
    PX_REQUIRE_VIEW(view, inControl, "InvalidControl");
    view->SetValue(inValue);
}

SInt16 GetControlValue(ControlRef inControl)
{
    return PxView::TruncateSInt32toSInt16(GetControl32BitValue(inControl));
}

void SetControlValue(ControlRef inControl, SInt16 inValue)
{
    SetControl32BitValue(inControl, inValue);
}

SInt32 PxViewGetMinimum(PxViewRef inView)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", 0);
    return view->GetMinimum();
}

OSStatus PxViewSetMinimum(PxViewRef inView, SInt32 inMinimum)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    view->SetMinimum(inMinimum);
    return noErr;
}

SInt32 GetControl32BitMinimum(ControlRef inControl)
{
    PX_REQUIRE_VIEW(view, inControl, "InvalidControl", 0);
    return view->GetMinimum();
}

void SetControl32BitMinimum(ControlRef inControl, SInt32 inMinimum)
{
    PX_REQUIRE_VIEW(view, inControl, "InvalidControl");
    view->SetMinimum(inMinimum);
}

SInt16 GetControlMinimum(ControlRef inControl)
{
    return PxView::TruncateSInt32toSInt16(GetControl32BitMinimum(inControl));
}

void SetControlMinimum(ControlRef inControl, SInt16 inMinimum)
{
    SetControl32BitMinimum(inControl, inMinimum);
}

SInt32 PxViewGetMaximum(PxViewRef inView)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", 0);
    return view->GetMaximum();
}

OSStatus PxViewSetMaximum(PxViewRef inView, SInt32 inMaximum)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    view->SetMaximum(inMaximum);
    return noErr;
}

SInt32 GetControl32BitMaximum(ControlRef inControl)
{
    PX_REQUIRE_VIEW(view, inControl, "InvalidControl", 0);
    return view->GetMaximum();
}

void SetControl32BitMaximum(ControlRef inControl, SInt32 inMaximum)
{
    PX_REQUIRE_VIEW(view, inControl, "InvalidControl");
    view->SetMaximum(inMaximum);
}

SInt16 GetControlMaximum(ControlRef inControl)
{
    return PxView::TruncateSInt32toSInt16(GetControl32BitMaximum(inControl));
}

void SetControlMaximum(ControlRef inControl, SInt16 inMaximum)
{
    SetControl32BitMaximum(inControl, inMaximum);
}

SInt32 PxViewGetViewSize(PxViewRef inView)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", 0);
    return view->GetViewSize();
}

OSStatus PxViewSetViewSize(PxViewRef inView, SInt32 inViewSize)
{
    PX_REQUIRE_VIEW(view, inView, "InvalidView", kInvalidViewErr);
    view->SetViewSize(inViewSize);
    return noErr;
}

SInt32 GetControlViewSize(ControlRef inControl)
{
    PX_REQUIRE_VIEW(view, inControl, "InvalidControl", 0);
    return view->GetViewSize();
}

void SetControlViewSize(ControlRef inControl, SInt32 inViewSize)
{
    PX_REQUIRE_VIEW(view, inControl, "InvalidControl");
    view->SetViewSize(inViewSize);
}
