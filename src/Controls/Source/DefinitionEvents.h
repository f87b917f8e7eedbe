// The senders of the control events by which the core asks a view's definition something, or tells it of a change.
//
// Each returns eventNotHandledErr, and leaves its outputs alone, when nobody answers.
// Those with a direct path to their hook are members of PxView.
#pragma once

#include <Plexa/ControlDefProcs.h>

class PxView;

OSStatus SendControlDefInitialize(PxView* inView, Collection inInitData, SInt32* outNewMessages, UInt32* outFeatures);
OSStatus SendControlDefDispose(PxView* inView);

/// An event without parameters, to the view's own target.
OSStatus SendSimpleControlEvent(PxView* inView, UInt32 inKind);
OSStatus SendControlActivated(PxView* inView);
OSStatus SendControlDeactivated(PxView* inView);
OSStatus SendControlEnabledStateChanged(PxView* inView);
OSStatus SendControlTitleChanged(PxView* inView);
OSStatus SendControlStructureRegionChanged(ControlRef inControl);
OSStatus SendControlCompositingModeChanged(PxView* inView);
OSStatus SendControlDefValueFieldChanged(PxView* inView);
OSStatus SendControlDefHiliteChanged(PxView* inView, ControlPartCode inOldPart, ControlPartCode inNewPart);
OSStatus SendControlDefAddedSubControl(PxView* inView, ControlRef inSubControl);
void SendControlSubValueChanged(PxView* inParent, PxView* inSubview);

/// The hit and the command go on to the view's ancestors, its window and the application.
OSStatus SendControlHit(PxView* inView, ControlPartCode inPart, UInt32 inModifiers);
OSStatus SendControlCommand(PxView* inView, UInt32 inCommandID, UInt32 inModifiers);
OSStatus SendControlSimulateHit(PxView* inView, ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart);
OSStatus SendControlDefGetAutoToggleValue(PxView* inView, ControlPartCode inPart, SInt32* outValue);
OSStatus SendControlDefSetCursor(PxView* inView, Point inWhere, UInt32 inModifiers);

/// The mouse event, if there is one, lends the track event its parameters.
OSStatus SendControlDefTrack(PxView* inView, const PxPoint& inPoint, UInt32* ioModifiers, ControlActionUPP inAction,
    EventRef inMouseEvent, ControlPartCode* outPart);
/// Unanswered, the part stays the same and does not repeat.
OSStatus SendControlDefGetActionProcPart(
    PxView* inView, ControlPartCode inPart, UInt32 inModifiers, ControlPartCode* outPart, Boolean* outAutoRepeats);
OSStatus SendControlDefGetScrollToHereStartPoint(
    PxView* inView, const PxPoint& inPoint, UInt32 inModifiers, PxPoint* outStart);
OSStatus SendControlDefGetIndicatorDragConstraint(
    PxView* inView, const PxPoint& inPoint, UInt32 inModifiers, IndicatorDragConstraint* outConstraint);
OSStatus SendControlDefIndicatorMoved(PxView* inView, RgnHandle inIndicator, bool inIsGhosting);
OSStatus SendControlDefGhostingFinished(PxView* inView, Point inOffset);

OSStatus SendControlDefSetFocusPart(
    PxView* inView, ControlFocusPart inDesired, bool inFocusEverything, ControlPartCode* outNewFocus);
OSStatus SendControlDefGetFocusPart(PxView* inView, ControlPartCode* outPart);
OSStatus SendControlGetNextFocusCandidate(
    PxView* inView, ControlFocusPart inDirection, PxView* inStart, PxView** outNext);

/// The kind is that of a drag entering, moving within or leaving.
OSStatus SendControlDefDragTrackEvent(PxView* inView, UInt32 inKind, DragRef inDrag, Boolean* outLikesDrag);
OSStatus SendControlDefDragReceive(PxView* inView, DragRef inDrag);

/// These ask a view to set up a colour for one of the views inside it. The port and the context may be null.
OSStatus SendControlDefApplyBackground(
    PxView* inView, ControlRef inSubControl, GrafPtr inPort, SInt16 inDepth, bool inColor, DwContextRef inContext);
OSStatus SendControlDefApplyTextColor(
    PxView* inView, ControlRef inSubControl, GrafPtr inPort, DwContextRef inContext, SInt16 inDepth, bool inColor);

OSStatus SendControlDefGetRegion(PxView* inView, ControlPartCode inPart, RgnHandle ioRegion);
OSStatus SendControlDefCopyPartRangeShape(
    PxView* inView, ControlPartCode inFirst, ControlPartCode inLast, PxShapeRef* outShape);
OSStatus SendControlDefGetPartBounds(PxView* inView, ControlPartCode inPart, PxRect* outBounds);

OSStatus SendControlDefSetData(PxView* inView, OSType inTag, ControlPartCode inPart, const void* inData, Size inSize);
OSStatus SendControlDefGetData(
    PxView* inView, OSType inTag, ControlPartCode inPart, void* outBuffer, Size inSize, Size* outActualSize);
/// The result, if wanted, is 0 when the answer has none.
OSStatus SendControlDefArbitraryMessage(
    PxView* inView, ControlDefProcMessage inMessage, PxRefCon inParam, PxRefCon* outResult);
