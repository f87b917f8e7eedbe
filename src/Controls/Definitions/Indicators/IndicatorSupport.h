// What the value indicators share: their lie, their value as accessibility clients see it, the elements of their
// parts, and the frames that the animated ones draw in port-based windows.
#pragma once

#include "Accessibility/AccessibilityInternal.h"
#include "Controls/Definitions/StandardControl.h"

#include <Plexa/ThemeTracks.h>

#include <functional>

/// An indicator lies along its longer side; a square one stands upright.
inline bool IsWiderThanHigh(const PxView& inView)
{
    const Rect bounds = inView.GetSkBounds();
    return bounds.right - bounds.left > bounds.bottom - bounds.top;
}

/// Answers noErr, with the value, or an error and no value.
struct ValueOrError {
    SInt32 value = 0;
    OSStatus status = noErr;
};

/// The value that a client's fraction of the range stands for, which is the nearer end of the range when the fraction
/// lies outside it. kAXErrorIllegalArgument when the client gave no number, or one that is not a number.
ValueOrError ValueForAccessibleFraction(const PxView& inView, EventRef inEvent);

/// Answers a request for the limits of a thumb's drag: the limit rectangle starts at the event's mouse location and
/// inCalcLimits does the rest. inLabel names the failure to read the location.
OSStatus AnswerDragConstraint(
    EventRef ioEvent, const char* inLabel, const std::function<void(IndicatorDragConstraint&)>& inCalcLimits);

/// Calls the view's action procedure, if it has one, with a part.
void CallActionProc(PxView& inView, ControlPartCode inPart);

/// The element of a view or of one of its parts. memFullErr when it cannot be made.
OSStatus CreatePartElement(const PxView& inView, UInt64 inIdentifier, AXUIElementRef* outElement);

/// The attributes of a part element, which has no value of its own: the base names, then these. A name that memory
/// cannot add throws std::bad_alloc, and the request answers the failure: a list short of a name is taken for the
/// truth.
OSStatus AppendPartAttributeNames(PxView& inView, UInt64 inIdentifier, KyMutableArrayRef ioNames);
bool IsPartAttribute(UInt32 inAttributeID);
/// Whether a range indicator or a part of it lets a client set an attribute: the value only where inValueSettable;
/// never the ends of the range, the orientation or a part's attributes. False, and nothing stored, for any other
/// attribute, which the base class answers.
bool AnswerRangeAttributeSettable(
    UInt64 inIdentifier, UInt32 inAttributeID, bool inValueSettable, Boolean* outSettable);
/// The window, the top element and the enabling are the view's; the position and the size are those of the part's
/// rectangle, in the view's coordinates.
OSStatus AnswerPartAttribute(
    PxView& inView, KyStringRef inName, UInt32 inAttributeID, const PxRect& inPartBounds, EventRef ioEvent);
OSStatus AnswerOrientation(const PxView& inView, EventRef ioEvent);
/// "AXMinValue" 0.0 and "AXMaxValue" 1.0, numbers of floating-point type like the fraction that is the value of a
/// scroll bar or a slider; eventNotHandledErr for any other attribute.
OSStatus AnswerFractionRangeEnd(UInt32 inAttributeID, EventRef ioEvent);
/// "AXPress" and its description, for the parts that can be pressed; the name is added as the part names are.
OSStatus AppendPressAction(PxView& inView, UInt64 inIdentifier, KyMutableArrayRef ioNames);
OSStatus CopyPressDescription(KyStringRef* outDescription);

/// Draws a port-based view at once, clipped to an area of it. False, and nothing drawn, when its ancestors clip the
/// area away. The area is in the port's coordinates.
bool DrawPortBasedFrame(PxView& inView, const Rect& inArea);
/// Whether drawing in the current port would show anything of the view.
bool WouldShow(const PxView& inView);
/// Whether an animated view can show a frame now: it has been drawn since it last stopped, it and its window show.
bool CanShowFrame(const PxView& inView, bool inHasDrawnNormally);
