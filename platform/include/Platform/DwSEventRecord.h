// The window server's raw input record.
#pragma once

#include <Platform/DwSTypes.h>

PX_BEGIN_C

typedef UInt32 DwSEventType;
enum PX_TYPED(DwSEventType) {
    kDwSAnyInputEventType = 0xFFFFFFFF,
    kDwSEventNull = 0,
    kDwSEventLeftMouseDown = 1,
    kDwSEventLeftMouseUp = 2,
    kDwSEventRightMouseDown = 3,
    kDwSEventRightMouseUp = 4,
    kDwSEventMouseMoved = 5,
    kDwSEventLeftMouseDragged = 6,
    kDwSEventRightMouseDragged = 7,
    kDwSEventMouseEntered = 8,
    kDwSEventMouseExited = 9,
    kDwSEventKeyDown = 10,
    kDwSEventKeyUp = 11,
    kDwSEventFlagsChanged = 12,
    kDwSEventKitDefined = 13,
    kDwSEventSystemDefined = 14,
    kDwSEventAppDefined = 15,
    kDwSEventTimer = 16,
    kDwSEventCursorUpdate = 17,
    kDwSEventJournaling = 18,
    kDwSEventAppSuspend = 19,
    kDwSEventAppResume = 20,
    kDwSEventAppNotification = 21,
    kDwSEventScrollWheel = 22,
    kDwSEventTabletPoint = 23,
    kDwSEventTabletProximity = 24,
    kDwSEventOtherMouseDown = 25,
    kDwSEventOtherMouseUp = 26,
    kDwSEventOtherMouseDragged = 27,
};

/// Bit n stands for record type n.
typedef UInt32 DwSEventMask;
#define DwSEventMaskBit(type) ((DwSEventMask)1 << (type))
#define kDwSAllEventsMask ((DwSEventMask)0xFFFFFFFF)
enum PX_TYPED(DwSEventMask) {
    kDwSAnyMouseDownMask = 0x0200000A,
    kDwSAnyMouseUpMask = 0x04000014,
    kDwSAnyMouseDraggedMask = 0x080000C0,
};

typedef UInt32 DwSEventFlags;
enum PX_TYPED(DwSEventFlags) {
    kDwSFlagActivatingClick = 0x00000200,
    kDwSFlagCapsLock = 0x00010000,
    kDwSFlagShift = 0x00020000,
    kDwSFlagControl = 0x00040000,
    kDwSFlagOption = 0x00080000,
    kDwSFlagCommand = 0x00100000,
    kDwSFlagNumericPad = 0x00200000,
    kDwSFlagFunction = 0x00800000,
};
#define kDwSFlagSynthesized ((DwSEventFlags)0x80000000)

/// `compound.subtype` of a kit-defined record.
enum PX_TYPED(SInt16) {
    kDwSKitWindowExposed = 0,
    kDwSKitApplicationActivated = 1,
    kDwSKitApplicationDeactivated = 2,
    kDwSKitWindowMoved = 4,
    kDwSKitScreenChanged = 8,
    kDwSKitForeignWindow = 16,
    kDwSKitSelectWindow = 19,
    kDwSKitWindowWillMove = 20,
    kDwSKitWindowMoveCompleted = 21,
};

/// `compound.subtype` of a system-defined record.
enum PX_TYPED(SInt16) {
    kDwSSystemPowerOff = 1,
    kDwSSystemDisplaysAsleep = 3,
    kDwSSystemDisplaysAwake = 4,
    kDwSSystemHotKeyPressed = 6,
    kDwSSystemHotKeyReleased = 9,
    kDwSSystemDeviceParametersChanged = 210,
    /// The host's keyboard layout came or changed: the local domain's Keyboard Layouts folder holds it anew.
    kDwSSystemHostKeyboardChanged = 211,
};

/// The identifier of the host keyboard's layout, which the window server keeps while the screen is on a host display:
/// the last of the Roman group, whose key script every layout of the host types under.
enum PX_TYPED(SInt32) {
    kDwSHostKeyboardLayoutID = 16383
};

/// `mouse.subType`.
enum PX_TYPED(UInt8) {
    kDwSMouseSubTypeNone = 0,
    kDwSMouseSubTypeTabletPoint = 1,
    kDwSMouseSubTypeTabletProximity = 2
};

/// `scrollWheel.reserved1`.
enum PX_TYPED(UInt16) {
    kDwSScrollIsContinuous = 1
};

/// `major` of every record that the server makes.
enum PX_TYPED(UInt16) {
    kDwSEventRecordVersion = 1
};

typedef struct TabletPointRec {
    SInt32 absX;
    SInt32 absY;
    SInt32 absZ;
    UInt16 buttons;
    UInt16 pressure;
    SInt16 tiltX;
    SInt16 tiltY;
    UInt16 rotation;
    SInt16 tangentialPressure;
    UInt16 deviceID;
    SInt16 vendor1;
    SInt16 vendor2;
    SInt16 vendor3;
} TabletPointRec;

typedef struct TabletProximityRec {
    UInt16 vendorID;
    UInt16 tabletID;
    UInt16 pointerID;
    UInt16 deviceID;
    UInt16 systemTabletID;
    UInt16 vendorPointerType;
    UInt32 pointerSerialNumber;
    UInt64 uniqueID;
    UInt32 capabilityMask;
    UInt8 pointerType;
    UInt8 enterProximity;
} TabletProximityRec;

typedef union DwSTabletData {
    TabletPointRec point;
    TabletProximityRec proximity;
} DwSTabletData;

typedef struct DwSMouseData {
    SInt16 reserved;
    SInt16 eventNum; ///< The same for a press, its drags and its release.
    SInt32 click;
    UInt8 pressure;
    SInt8 buttonNumber; ///< From 0.
    UInt8 subType;
    SInt16 deltaX;
    SInt16 deltaY;
    DwSTabletData tablet;
    DwSWindowID windowUnderMousePointer;
} DwSMouseData;

typedef struct DwSKeyData {
    SInt16 reserved;
    SInt16 repeat;
    UInt16 charSet;
    UInt16 charCode;
    UInt16 keyCode;
    SInt16 keyData;
    UInt32 reserved2;
    UInt32 keyboardType;
} DwSKeyData;

typedef struct DwSTrackingData {
    SInt16 reserved;
    SInt16 eventNum;
    UInt32 userData;   ///< The owner type that the area was added with.
    void* trackingNum; ///< The area's identifier.
} DwSTrackingData;

typedef struct DwSScrollWheelData {
    SInt16 deltaAxis1; ///< Lines; positive is up.
    SInt16 deltaAxis2; ///< Positive is left.
    SInt16 deltaAxis3;
    UInt16 reserved1;
    SInt32 fixedDeltaAxis1;
    SInt32 fixedDeltaAxis2;
    SInt32 fixedDeltaAxis3;
    SInt32 pointDeltaAxis1;
    SInt32 pointDeltaAxis2;
    SInt32 pointDeltaAxis3;
} DwSScrollWheelData;

/// Kit-defined and system-defined records. In a suspend or resume record `subtype` holds the activation flags.
typedef struct DwSCompoundData {
    SInt16 reserved;
    SInt16 subtype;
    void* value; ///< The hot key's identifier.
} DwSCompoundData;

typedef struct DwSProcessData {
    UInt16 notifyCode; ///< A kTPSNotify constant.
    UInt16 flags;
    UInt32 targetHiPSN;
    UInt32 targetLoPSN;
    SInt32 status;
    UInt32 misc1;
    UInt32 misc2;
    UInt32 reserved[3];
    UInt32 attributes;
} DwSProcessData;

typedef union DwSEventData {
    UInt32 words[16];
    DwSMouseData mouse;
    DwSKeyData key;
    DwSTrackingData tracking;
    DwSScrollWheelData scrollWheel;
    DwSCompoundData compound;
    DwSProcessData process;
    DwSTabletData tablet;
} DwSEventData;

typedef struct _DwSEventRecord {
    UInt16 major;
    UInt16 minor;
    UInt32 length;
    DwSEventType type;
    DwPoint location;       ///< On the screen.
    DwPoint windowLocation; ///< In `window`.
    UInt64 time;            ///< Nanoseconds since start-up.
    DwSEventFlags flags;
    DwSWindowID window;
    DwSConnectionID connection; ///< The connection that the input was meant for; 0 for the desktop.
    DwSEventData data;
} _DwSEventRecord, DwSEventRecord;

PX_END_C
