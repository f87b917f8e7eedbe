// Following the mouse: the loops that wait for it, the merging of its motion, and the keys that cancel.
#pragma once

#include <Platform/SketchaTypes.h>
#include <Plexa/Events.h>

PX_BEGIN_C

typedef UInt16 MouseTrackingResult;
enum PX_TYPED(MouseTrackingResult) {
    kMouseTrackingMouseDown = 1,
    kMouseTrackingMouseUp = 2,
    kMouseTrackingMouseExited = 3,
    kMouseTrackingMouseEntered = 4,
    kMouseTrackingMouseDragged = 5,
    kMouseTrackingKeyModifiersChanged = 6,
    kMouseTrackingUserCancelled = 7,
    kMouseTrackingTimedOut = 8,
    kMouseTrackingMouseMoved = 9,
    kMouseTrackingScrollWheel = 20,
};

enum PX_TYPED(OptionBits) {
    kTrackMouseLocationOptionDontConsumeMouseUp = 1u << 0,
    /// The port argument is a window, and the points are in its coordinates, its frame included: those of its root
    /// view (PxViewGetRoot), not of its content.
    kTrackMouseLocationOptionWindowCoordinates = 1u << 1,
    kTrackMouseLocationOptionIncludeScrollWheel = 1u << 2,
};

/// In place of a port, leaves points global. NULL stands for the current port.
#define kTrackMouseGlobalPort ((GrafPtr)(intptr_t)-1)

/// Waits until the mouse does something, the modifiers change or the user cancels. Other keys are lost.
PLEXA_EXPORT OSStatus TrackMouseLocation(GrafPtr inPort, Point* outWhere, MouseTrackingResult* outResult);
/// The same with options and a time-out in seconds. outModifiers may be NULL.
PLEXA_EXPORT OSStatus TrackMouseLocationWithOptions(GrafPtr inPort, OptionBits inOptions, EventTimeout inTimeout,
    Point* outWhere, UInt32* outModifiers, MouseTrackingResult* outResult);
/// Waits until the mouse crosses the region's edge, is pressed or released, or the user cancels.
PLEXA_EXPORT OSStatus TrackMouseRegion(
    GrafPtr inPort, RgnHandle inRegion, Boolean* ioWasInRgn, MouseTrackingResult* outResult);

enum PX_TYPED(OSType) {
    kMouseParamsSticky = 'stic',
};

/// How long and how far a click may go and still stick. Either output may be NULL; another selector gives paramErr.
PLEXA_EXPORT OSStatus PxMouseTrackingGetParameters(OSType inSelector, EventTime* outTime, PxSize* outDistance);

/// Whether the event is a press of Escape or of command-period.
PLEXA_EXPORT Boolean IsUserCancelEventRef(EventRef inEvent);
/// Whether such a press is waiting. If so it is removed, with the mouse and key events ahead of it.
PLEXA_EXPORT Boolean CheckEventQueueForUserCancel(void);

/// Whether new motion is merged into the event that still waits. outOldState may be NULL.
PLEXA_EXPORT OSStatus SetMouseCoalescingEnabled(Boolean inState, Boolean* outOldState);
PLEXA_EXPORT Boolean IsMouseCoalescingEnabled(void);

PX_END_C
