// What the value indicators share.

#include "Controls/Definitions/Indicators/IndicatorSupport.h"

#include "Controls/Source/Input/ViewTracking.h"
#include "Controls/Source/ViewPortDrawing.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/PortUtilities.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Plexa/Windows.h>

#include <cmath>

ValueOrError ValueForAccessibleFraction(const PxView& inView, EventRef inEvent)
{
    KyTypeRef number = nullptr;
    const OSStatus status = ReadParam(inEvent, kEventParamAccessibleAttributeValue, number);
    if (PX_VERIFY(status, "CantGetValue") != noErr)
        return { 0, status };
    const std::optional<double> fraction = NumberValue<double>(number);
    if (!fraction || std::isnan(*fraction))
        return { 0, kAXErrorIllegalArgument };

    // The fraction is given in single precision, and the part of the range is worked out in it too: in double
    // precision a fraction read from the view would fall just short of its value and be cut to the one below. The
    // range is taken in double precision, where no difference of 32-bit values overflows; past either end the value
    // is clamped, so holding the fraction to them first changes nothing and keeps the conversions defined.
    const double minimum = inView.GetMinimum();
    const double maximum = inView.GetMaximum();
    const auto part = static_cast<float>(maximum - minimum) * static_cast<float>(std::clamp(*fraction, 0.0, 1.0));
    const double value = minimum + std::trunc(double { part });
    return { static_cast<SInt32>(std::clamp(value, std::min(minimum, maximum), std::max(minimum, maximum))), noErr };
}

OSStatus AnswerDragConstraint(
    EventRef ioEvent, const char* inLabel, const std::function<void(IndicatorDragConstraint&)>& inCalcLimits)
{
    Point mouse {};
    PX_TRY(ReadParam(ioEvent, kEventParamMouseLocation, mouse), inLabel);
    IndicatorDragConstraint constraint {};
    constraint.limitRect.top = mouse.v;
    constraint.limitRect.left = mouse.h;
    inCalcLimits(constraint);
    return SetParam(ioEvent, kEventParamControlIndicatorDragConstraint, typeIndicatorDragConstraint, constraint);
}

void CallActionProc(PxView& inView, ControlPartCode inPart)
{
    if (const ControlActionUPP action = inView.GetContrlAction(); IsCallableAction(action))
        InvokeControlActionUPP(inView.GetControlRef(), inPart, action);
}

OSStatus CreatePartElement(const PxView& inView, UInt64 inIdentifier, AXUIElementRef* outElement)
{
    *outElement = AXUIElementCreateWithPxObjectAndIdentifier(inView.GetEncodedRef(), inIdentifier);
    return *outElement != nullptr ? OSStatus { noErr } : memFullErr;
}

OSStatus AppendPartAttributeNames(PxView& inView, UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    inView.PxView::GetAllAccessibleAttributeNamesSelf(inIdentifier, ioNames);
    for (const KyStringRef name :
        { KYSTR("AXWindow"), KYSTR("AXTopLevelUIElement"), KYSTR("AXPosition"), KYSTR("AXSize"), KYSTR("AXEnabled") })
        AppendOrThrow(ioNames, name);
    return noErr;
}

bool IsPartAttribute(UInt32 inAttributeID)
{
    switch (inAttributeID) {
    case kAXAttributeWindow:
    case kAXAttributeTopLevelUIElement:
    case kAXAttributePosition:
    case kAXAttributeSize:
    case kAXAttributeEnabled: return true;
    default: return false;
    }
}

bool AnswerRangeAttributeSettable(UInt64 inIdentifier, UInt32 inAttributeID, bool inValueSettable, Boolean* outSettable)
{
    if (inIdentifier != 0) {
        if (!IsPartAttribute(inAttributeID))
            return false;
        *outSettable = false;
        return true;
    }
    switch (inAttributeID) {
    case kAXAttributeValue: *outSettable = inValueSettable; return true;
    case kAXAttributeMinValue:
    case kAXAttributeMaxValue:
    case kAXAttributeOrientation: *outSettable = false; return true;
    default: return false;
    }
}

OSStatus AnswerPartAttribute(
    PxView& inView, KyStringRef inName, UInt32 inAttributeID, const PxRect& inPartBounds, EventRef ioEvent)
{
    switch (inAttributeID) {
    case kAXAttributePosition: {
        PxPoint position {};
        PX_PROPAGATE(inView.LocalToGlobalPoint(inPartBounds.origin, &position));
        return SetParam(ioEvent, kEventParamAccessibleAttributeValue, position);
    }
    case kAXAttributeSize: return SetParam(ioEvent, kEventParamAccessibleAttributeValue, inPartBounds.size);
    default: return inView.GetNamedAccessibleAttribute(0, inName, inAttributeID, ioEvent);
    }
}

OSStatus AnswerOrientation(const PxView& inView, EventRef ioEvent)
{
    return SetParam(ioEvent, kEventParamAccessibleAttributeValue,
        IsWiderThanHigh(inView) ? KYSTR("AXHorizontalOrientation") : KYSTR("AXVerticalOrientation"));
}

OSStatus AnswerFractionRangeEnd(UInt32 inAttributeID, EventRef ioEvent)
{
    switch (inAttributeID) {
    case kAXAttributeMinValue: return AnswerAccessibleFloat(ioEvent, 0);
    case kAXAttributeMaxValue: return AnswerAccessibleFloat(ioEvent, 1);
    default: return eventNotHandledErr;
    }
}

OSStatus AppendPressAction(PxView& inView, UInt64 inIdentifier, KyMutableArrayRef ioNames)
{
    inView.PxView::GetAllAccessibleActionNamesSelf(inIdentifier, ioNames);
    AppendOrThrow(ioNames, KYSTR("AXPress"));
    return noErr;
}

OSStatus CopyPressDescription(KyStringRef* outDescription)
{
    *outDescription = PxCopyAccessibilityActionDescription(KYSTR("AXPress"));
    return *outDescription != nullptr ? OSStatus { noErr } : eventNotHandledErr;
}

bool DrawPortBasedFrame(PxView& inView, const Rect& inArea)
{
    if (const RgnHandle clip = GetControlAggregateClipRegion(&inView); clip != nullptr && !RectInRgn(&inArea, clip))
        return false;
    const CGrafPtr port = GetWindowPort(inView.GetWindowRef());
    const SavedPort savedPort(port);
    // Without a region to put the clip back from, the frame would leave the window clipped to the indicator.
    const OwnedRegion savedClip;
    PX_REQUIRE(savedClip != nullptr, "ClipSaveAllocationFailed", false);
    GetClip(savedClip);
    const Point origin = TopLeftOf(BoundsOf(port));
    SetOrigin(0, 0);
    ClipRect(&inArea);
    Draw1Control(inView.GetControlRef());
    SetOrigin(origin.h, origin.v);
    SetClip(savedClip);
    return true;
}

bool WouldShow(const PxView& inView)
{
    GrafPtr port = nullptr;
    Rect bounds {};
    return ControlIsVisible(inView.GetControlRef(), &port, &bounds);
}

bool CanShowFrame(const PxView& inView, bool inHasDrawnNormally)
{
    return inHasDrawnNormally && inView.IsVisible() && IsWindowVisible(inView.GetWindowRef());
}
