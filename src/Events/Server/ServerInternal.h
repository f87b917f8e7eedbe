// What the event source and the converters of the window server's records share.
#pragma once

#include <Platform/DwSEventRecord.h>
#include <Platform/KyKernelPort.h>
#include <Plexa/Events.h>
#include <Plexa/HotKeys.h>

#include <cstdio>

/// The owner type of the tracking areas that stand for mouse tracking regions.
constexpr OSType kTrackingRegionOwner = 'mtrk';

/// True when the window server's input now reaches the main run loop; false for a daemon. Throws when memory is too
/// short for the server's port or the source.
bool BindDwSToRunLoop();
/// A source for the event port of a connection. The caller releases it, and the port if it asks for that.
KyRunLoopSourceRef CreateEventLoopSource(DwSConnectionID inConnection, KyKernelPortRef* outPort);
Boolean PullEventsFromWindowServerOnConnection(DwSConnectionID inConnection, bool inMonitored);
/// Asks for changes of the modifiers while another process has the keys, or gives them up.
void UpdateEventMaskForModifiers(bool inNeedModifiers);
/// The seconds between flushes of the windows for a display of this many hertz: about half its rate, and out of step
/// with it. A rate of 0 or less counts as 60.
EventTime FlushTimeoutForRefreshRate(SInt32 inRate);
/// Prints the rate of records once a second from now on.
void StartEventRateMeter();
bool IsLiveResizeTestHotKey(EventHotKeyRef inHotKey);

void ConvertPlatformEventRecordAndPostWithOptions(
    const DwSEventRecord* inEvent, EventPriority inPriority, bool inSignal, bool inMonitored);
/// A generic event that only carries the record; the caller releases it.
EventRef CreatePlatformEvent(const DwSEventRecord* inRecord);
/// For use from a debugger.
void PrintDwSEvent(FILE* inFile, const DwSEventRecord* inRecord);

UInt32 GetKivModifiers(const DwSEventRecord* inRecord);
OSStatus SetTabletRecord(EventRef ioEvent, bool inIsPoint, const DwSTabletData& inData);

inline EventTime TimeOfRecord(const DwSEventRecord& inRecord)
{
    constexpr double kNanosecondsPerSecond = 1e9;
    return static_cast<double>(inRecord.time) / kNanosecondsPerSecond;
}

// Each converter gives an event for the caller to release, or none. A failure after the event was made keeps it from
// being posted. What a converter changes in the record shows in the copy that the event carries.
OSStatus CreateMouseButtonEventFromDwEvent(DwSEventRecord& ioRecord, EventRef* outEvent);
OSStatus CreateMouseMovedEvent(const DwSEventRecord& inRecord, EventRef* outEvent);
OSStatus CreateCrossingEvent(const DwSEventRecord& inRecord, EventRef* outEvent);
OSStatus CreateWheelEvent(DwSEventRecord& ioRecord, bool inMonitored, EventRef* outEvent);
OSStatus CreatePxTrackingAreaEvent(const DwSEventRecord* inRecord, EventRef* outEvent);
OSStatus ConvertMouseTrackingRegionEvent(const DwSEventRecord* inRecord, EventRef* outEvent);
OSStatus CreateActivationEvent(const DwSEventRecord& inRecord, EventRef* outEvent);
OSStatus CreateSystemDefinedEvent(const DwSEventRecord& inRecord, EventRef* outEvent);
OSStatus CreateDwSNotificationEvent(const DwSEventRecord* inRecord, EventRef* outEvent);

/// Makes the next mouse event read the buttons from the devices.
void InvalidateMouseButtonStates();
/// Activates a background application for a mouse-down, unless that is left to the window.
void BlockActivate(SInt16 inEventNum, EventRef inEvent, WindowRef inWindow);

/// Merges motion into the event that still waits in the main queue, and says whether it did.
bool CoalesceMouseEvent(EventRef inEvent);

/// Takes an event that is kept for reuse out of the main queue, and says whether it was there. It may be null.
bool WithdrawEvent(EventRef inEvent);
/// Takes the crossing event of the other way out of the main queue, where a crossing back cancels it, and says
/// whether it was there. It may be null; it is one that a tracking area or region keeps for reuse.
bool CancelCrossing(EventRef inOther);
/// Readies such an event to be posted once more.
void RenewEvent(EventRef ioEvent, EventTime inTime);
