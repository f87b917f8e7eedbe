// The calls on a view's value and its range.
#include "Controls/Source/PxViewInternal.h"
#include "Support/CallGuard.h"

// The value, the minimum, the maximum and the view size each have the same family of calls; these serve them all.
namespace {

using NumberGetter = SInt32 (PxView::*)() const;
using NumberSetter = void (PxView::*)(SInt32);

// The getter is a template argument, so each use names its property at compile time, and the label
// alone varies with the family of calls. An invalid view reads as 0, which a caller cannot tell
// from a real 0.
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
    // The caller picks the failure status because the two families differ: the PxView setters
    // report kInvalidViewErr, while the void Control setters have no status to return.
    PX_REQUIRE_VIEW(view, inView, inLabel, inFailure);
    (view->*kSet)(inNumber);
    return noErr;
}

}

SInt32 PxViewGetValue(PxViewRef inView)
try {
    return GetNumber<&PxView::GetValue>(inView, "InvalidView");
}
PX_CATCH(SInt32 {})

OSStatus PxViewSetValue(PxViewRef inView, SInt32 inValue)
try {
    // The number goes to the view as given. This layer does not compare it with the minimum or
    // maximum; any such limit is up to the PxView setter.
    return SetNumber<&PxView::SetValue>(inView, inValue, "InvalidView", kInvalidViewErr);
}
PX_CATCH(memFullErr)

SInt32 GetControl32BitValue(ControlRef inControl)
try {
    return GetNumber<&PxView::GetValue>(inControl, "InvalidControl");
}
PX_CATCH(SInt32 {})

void SetControl32BitValue(ControlRef inControl, SInt32 inValue)
try {
    // The status is dropped, so setting the value of an invalid control does nothing that the
    // caller can detect.
    SetNumber<&PxView::SetValue>(inControl, inValue, "InvalidControl", noErr);
}
PX_CATCH()

SInt16 GetControlValue(ControlRef inControl)
try {
    // Reads the full 32-bit value and then narrows it, so a value outside -32768 to 32767 cannot
    // come back intact. Code that needs such values has to use GetControl32BitValue.
    return PxView::TruncateSInt32toSInt16(GetControl32BitValue(inControl));
}
PX_CATCH(SInt16 {})

void SetControlValue(ControlRef inControl, SInt16 inValue)
try {
    // Widening keeps the sign: an inValue of -1 arrives as the 32-bit -1.
    SetControl32BitValue(inControl, inValue);
}
PX_CATCH()

SInt32 PxViewGetMinimum(PxViewRef inView)
try {
    return GetNumber<&PxView::GetMinimum>(inView, "InvalidView");
}
PX_CATCH(SInt32 {})

OSStatus PxViewSetMinimum(PxViewRef inView, SInt32 inMinimum)
try {
    return SetNumber<&PxView::SetMinimum>(inView, inMinimum, "InvalidView", kInvalidViewErr);
}
PX_CATCH(memFullErr)

SInt32 GetControl32BitMinimum(ControlRef inControl)
try {
    return GetNumber<&PxView::GetMinimum>(inControl, "InvalidControl");
}
PX_CATCH(SInt32 {})

void SetControl32BitMinimum(ControlRef inControl, SInt32 inMinimum)
try {
    SetNumber<&PxView::SetMinimum>(inControl, inMinimum, "InvalidControl", noErr);
}
PX_CATCH()

SInt16 GetControlMinimum(ControlRef inControl)
try {
    // The minimum is narrowed in the same way as the value, so both 16-bit getters treat large
    // numbers alike.
    return PxView::TruncateSInt32toSInt16(GetControl32BitMinimum(inControl));
}
PX_CATCH(SInt16 {})

void SetControlMinimum(ControlRef inControl, SInt16 inMinimum)
try {
    SetControl32BitMinimum(inControl, inMinimum);
}
PX_CATCH()

SInt32 PxViewGetMaximum(PxViewRef inView)
try {
    return GetNumber<&PxView::GetMaximum>(inView, "InvalidView");
}
PX_CATCH(SInt32 {})

OSStatus PxViewSetMaximum(PxViewRef inView, SInt32 inMaximum)
try {
    // The minimum and the maximum are set by separate calls, and neither call here looks at the
    // other end of the range.
    return SetNumber<&PxView::SetMaximum>(inView, inMaximum, "InvalidView", kInvalidViewErr);
}
PX_CATCH(memFullErr)

SInt32 GetControl32BitMaximum(ControlRef inControl)
try {
    return GetNumber<&PxView::GetMaximum>(inControl, "InvalidControl");
}
PX_CATCH(SInt32 {})

void SetControl32BitMaximum(ControlRef inControl, SInt32 inMaximum)
try {
    SetNumber<&PxView::SetMaximum>(inControl, inMaximum, "InvalidControl", noErr);
}
PX_CATCH()

SInt16 GetControlMaximum(ControlRef inControl)
try {
    return PxView::TruncateSInt32toSInt16(GetControl32BitMaximum(inControl));
}
PX_CATCH(SInt16 {})

void SetControlMaximum(ControlRef inControl, SInt16 inMaximum)
try {
    SetControl32BitMaximum(inControl, inMaximum);
}
PX_CATCH()

SInt32 PxViewGetViewSize(PxViewRef inView)
try {
    return GetNumber<&PxView::GetViewSize>(inView, "InvalidView");
}
PX_CATCH(SInt32 {})

OSStatus PxViewSetViewSize(PxViewRef inView, SInt32 inViewSize)
try {
    return SetNumber<&PxView::SetViewSize>(inView, inViewSize, "InvalidView", kInvalidViewErr);
}
PX_CATCH(memFullErr)

SInt32 GetControlViewSize(ControlRef inControl)
try {
    return GetNumber<&PxView::GetViewSize>(inControl, "InvalidControl");
}
PX_CATCH(SInt32 {})

void SetControlViewSize(ControlRef inControl, SInt32 inViewSize)
try {
    // The view size has no 16-bit pair of calls: this older-style setter already takes 32 bits, so
    // nothing is widened or narrowed.
    SetNumber<&PxView::SetViewSize>(inControl, inViewSize, "InvalidControl", noErr);
}
PX_CATCH()
