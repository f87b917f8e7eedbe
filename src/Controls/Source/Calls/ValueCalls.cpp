// The calls on a view's value and its range.
#include "Controls/Source/PxViewInternal.h"

// The value, the minimum, the maximum and the view size each have the same family of calls; these serve them all.
namespace {

using NumberGetter = SInt32 (PxView::*)() const;
using NumberSetter = void (PxView::*)(SInt32);

template<NumberGetter kGet>
SInt32 GetNumber(PxViewRef inView, const char* inLabel)
{
    PX_REQUIRE_VIEW(view, inView, inLabel, SInt32 { 0 });
    return (view->*kGet)();
}

/// Reports with the failure's status; the calls that return nothing give noErr.
template<NumberSetter kSet>
OSStatus SetNumber(PxViewRef inView, SInt32 inNumber, const char* inLabel, OSStatus inFailure)
{
    PX_REQUIRE_VIEW(view, inView, inLabel, inFailure);
    (view->*kSet)(inNumber);
    return noErr;
}

}

SInt32 PxViewGetValue(PxViewRef inView)
{
    return GetNumber<&PxView::GetValue>(inView, "InvalidView");
}

OSStatus PxViewSetValue(PxViewRef inView, SInt32 inValue)
{
    return SetNumber<&PxView::SetValue>(inView, inValue, "InvalidView", kInvalidViewErr);
}

SInt32 GetControl32BitValue(ControlRef inControl)
{
    return GetNumber<&PxView::GetValue>(inControl, "InvalidControl");
}

void SetControl32BitValue(ControlRef inControl, SInt32 inValue)
{
    SetNumber<&PxView::SetValue>(inControl, inValue, "InvalidControl", noErr);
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
    return GetNumber<&PxView::GetMinimum>(inView, "InvalidView");
}

OSStatus PxViewSetMinimum(PxViewRef inView, SInt32 inMinimum)
{
    return SetNumber<&PxView::SetMinimum>(inView, inMinimum, "InvalidView", kInvalidViewErr);
}

SInt32 GetControl32BitMinimum(ControlRef inControl)
{
    return GetNumber<&PxView::GetMinimum>(inControl, "InvalidControl");
}

void SetControl32BitMinimum(ControlRef inControl, SInt32 inMinimum)
{
    SetNumber<&PxView::SetMinimum>(inControl, inMinimum, "InvalidControl", noErr);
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
    return GetNumber<&PxView::GetMaximum>(inView, "InvalidView");
}

OSStatus PxViewSetMaximum(PxViewRef inView, SInt32 inMaximum)
{
    return SetNumber<&PxView::SetMaximum>(inView, inMaximum, "InvalidView", kInvalidViewErr);
}

SInt32 GetControl32BitMaximum(ControlRef inControl)
{
    return GetNumber<&PxView::GetMaximum>(inControl, "InvalidControl");
}

void SetControl32BitMaximum(ControlRef inControl, SInt32 inMaximum)
{
    SetNumber<&PxView::SetMaximum>(inControl, inMaximum, "InvalidControl", noErr);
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
    return GetNumber<&PxView::GetViewSize>(inView, "InvalidView");
}

OSStatus PxViewSetViewSize(PxViewRef inView, SInt32 inViewSize)
{
    return SetNumber<&PxView::SetViewSize>(inView, inViewSize, "InvalidView", kInvalidViewErr);
}

SInt32 GetControlViewSize(ControlRef inControl)
{
    return GetNumber<&PxView::GetViewSize>(inControl, "InvalidControl");
}

void SetControlViewSize(ControlRef inControl, SInt32 inViewSize)
{
    SetNumber<&PxView::SetViewSize>(inControl, inViewSize, "InvalidControl", noErr);
}
