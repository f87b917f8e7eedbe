// Input from the window server: the event port, the state of the devices, capture, tracking areas and the cursor.
#pragma once

#include <Platform/DwSEventRecord.h>
#include <Platform/KyKernelPort.h>

PX_BEGIN_C

/// The port that gets a message when records wait for the connection.
PLEXA_EXPORT DwSError DwSGetEventPort(DwSConnectionID inConnection, KernelPort* outPort);
/// Acknowledges such a message, so that the next record sends another.
PLEXA_EXPORT DwSError DwSExtractEventRecordsFromMessage(DwSConnectionID inConnection, const void* inMessage);
/// Takes the oldest record. Never blocks, and needs no message first: kDwSErrorNoneAvailable when none waits.
PLEXA_EXPORT DwSError DwSGetNextEventRecord(DwSConnectionID inConnection, DwSEventRecord* outRecord, size_t inSize);

/// The types of input that the connection receives although they are not meant for it.
PLEXA_EXPORT DwSError DwSGetBackgroundEventMask(DwSConnectionID inConnection, DwSEventMask* outMask);
PLEXA_EXPORT DwSError DwSSetBackgroundEventMask(DwSConnectionID inConnection, DwSEventMask inMask);
/// The types of motion of which a new record replaces one that still waits. None at first.
PLEXA_EXPORT DwSError DwSGetCoalesceEventsMask(DwSConnectionID inConnection, DwSEventMask* outMask);
PLEXA_EXPORT DwSError DwSCoalesceEventsInMask(DwSConnectionID inConnection, DwSEventMask inMask);
/// The types of mouse input that a window reports. All at first.
PLEXA_EXPORT DwSError DwSSetWindowEventMask(DwSConnectionID inConnection, DwSWindowID inWindow, DwSEventMask inMask);

/// Addresses mouse records of the masked types to a window wherever the pointer is; a mask of 0 ends that.
PLEXA_EXPORT DwSError DwSSetEventCaptureWindowAndMask(
    DwSConnectionID inConnection, DwSWindowID inWindow, DwSEventMask inMask);
/// Captures all mouse input for a window from a record in `inStartMask` to one in `inEndMask`, each time; masks of 0
/// end that.
PLEXA_EXPORT DwSError DwSSetEventCapture(
    DwSConnectionID inConnection, DwSWindowID inWindow, DwSEventMask inStartMask, DwSEventMask inEndMask);

/// Reports the pointer's crossings of a shape in window coordinates, with the identifier and owner type given here.
/// `inAssumeInside` says where the pointer counts as being now. An area goes with its window.
PLEXA_EXPORT DwSError DwSAddTrackingArea(DwSConnectionID inConnection, DwSWindowID inWindow, DwSRegionObj inShape,
    void* inIdentifier, Boolean inAssumeInside, OSType inOwnerType);
/// A shape that moves under or away from the pointer reports a crossing.
PLEXA_EXPORT DwSError DwSSetTrackingAreaShape(DwSConnectionID inConnection, DwSWindowID inWindow, void* inIdentifier,
    DwSRegionObj inShape, Boolean inAssumeInside);
PLEXA_EXPORT DwSError DwSSetTrackingAreaEnabled(
    DwSConnectionID inConnection, DwSWindowID inWindow, void* inIdentifier, Boolean inEnabled);
PLEXA_EXPORT DwSError DwSRemoveTrackingArea(DwSConnectionID inConnection, DwSWindowID inWindow, void* inIdentifier);

PLEXA_EXPORT DwSError DwSGetCurrentCursorLocation(DwSConnectionID inConnection, DwPoint* outLocation);
PLEXA_EXPORT DwPoint DwSCurrentInputPointerPosition(void);

enum PX_TYPED(UInt32) {
    kDwSRightButtonStateBit = 1,
    kDwSLeftButtonStateBit = 2
};
PLEXA_EXPORT DwSError DwSGetCurrentMouseButtonState(DwSConnectionID inConnection, UInt32* outState);

/// Whose view of the devices a query asks for. With one session the two agree.
typedef UInt32 DwSInputSource;
enum PX_TYPED(DwSInputSource) {
    kDwSSessionInput = 0,
    kDwSHardwareInput = 1
};

typedef UInt32 DwSModifierKey;
enum PX_TYPED(DwSModifierKey) {
    kDwSModifierKeyCapsLock = 0,
    kDwSModifierKeyShift = 1,
    kDwSModifierKeyControl = 2,
    kDwSModifierKeyOption = 3,
    kDwSModifierKeyCommand = 4,
    kDwSModifierKeyNumericPad = 5,
    kDwSModifierKeyFunction = 7,
};

/// Buttons count from 0, the primary one.
PLEXA_EXPORT Boolean DwSInputButtonState(DwSInputSource inSource, UInt32 inButton);
PLEXA_EXPORT Boolean DwSInputModifierKeyState(DwSInputSource inSource, DwSModifierKey inKey);
/// The seconds since the last input of that type, or of any type for kDwSAnyInputEventType, counted from the
/// launch of the process at most.
PLEXA_EXPORT double DwSSecondsSinceLastInputEvent(DwSEventType inType);
/// Fills 16 bytes: key code k is bit k % 8 of byte k / 8.
PLEXA_EXPORT void DwSGetKeys(void* outKeyMap);

/// While any connection asks for secure input, no background mask lets a key through.
PLEXA_EXPORT DwSError DwSSetSecureEventInput(DwSConnectionID inConnection, Boolean inSecure);
PLEXA_EXPORT Boolean DwSIsSecureEventInputSet(void);

/// Presses or releases a key as the keyboard would.
PLEXA_EXPORT DwSError DwPostKeyboardEvent(UInt16 inCharacter, UInt16 inKeyCode, Boolean inDown);

typedef SInt32 DwSCursorID;
enum PX_TYPED(DwSCursorID) {
    kDwSCursorArrow = 0,
    kDwSCursorIBeam = 1,
    kDwSCursorIBeamXor = 2,
    kDwSCursorAlias = 3,
    kDwSCursorCopy = 4,
    kDwSCursorMove = 5,
    kDwSCursorContextualMenu = 6,
    kDwSCursorWait = 7,
    kDwSCursorEmpty = 8,
    kDwSCursorCustom = -1, ///< What DwSGetCurrentCursor answers for an image.
};

PLEXA_EXPORT DwSError DwSSetSystemDefinedCursor(DwSConnectionID inConnection, DwSCursorID inCursor);
/// Sets the cursor to a copy of an image: rows of premultiplied pixels, alpha in the high byte, at most 256 each way.
PLEXA_EXPORT DwSError DwSSetCursorImage(
    DwSConnectionID inConnection, const UInt32* inPixels, SInt32 inWidth, SInt32 inHeight, DwPoint inHotSpot);
/// The cursor in force, a number that changes whenever it does, and whether it shows. Each output may be null.
PLEXA_EXPORT DwSError DwSGetCurrentCursor(
    DwSConnectionID inConnection, DwSCursorID* outCursor, UInt32* outSeed, Boolean* outVisible);
/// Hiding nests.
PLEXA_EXPORT DwSError DwSHideCursor(DwSConnectionID inConnection);
/// Hides the cursor until the mouse next moves.
PLEXA_EXPORT DwSError DwSObscureCursor(DwSConnectionID inConnection);
PLEXA_EXPORT DwSError DwSShowCursor(DwSConnectionID inConnection);

PX_END_C
