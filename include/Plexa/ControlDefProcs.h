// Custom controls: the messages and records of classic definition procedures, and how definitions are registered.
#pragma once

#include <Plexa/ControlTypes.h>

PX_BEGIN_C

typedef SInt16 ControlDefProcMessage;
enum PX_TYPED(ControlDefProcMessage) {
    kControlMsgDraw = 0,
    kControlMsgHitTest = 1,
    kControlMsgInitialize = 3,
    kControlMsgDispose = 4,
    kControlMsgPositionIndicator = 5,
    kControlMsgGetDragConstraint = 6,
    kControlMsgDrag = 7,
    kControlMsgAutoTrack = 8,
    kControlMsgCalcControlRegion = 10,
    kControlMsgCalcIndicatorRegion = 11,
    kControlMsgDrawGhost = 13,
    kControlMsgCalcBestRect = 14,
    kControlMsgHandleTracking = 15,
    kControlMsgFocus = 16,
    kControlMsgKeyDown = 17,
    kControlMsgIdle = 18,
    kControlMsgGetFeatures = 19,
    kControlMsgSetData = 20,
    kControlMsgGetData = 21,
    kControlMsgActivate = 22,
    kControlMsgSetUpBackground = 23,
    kControlMsgSubValueChanged = 25,
    kControlMsgCalcValueFromPos = 26,
    kControlMsgTestNewMsgSupport = 27,
    kControlMsgSubControlAdded = 28,
    kControlMsgSubControlRemoved = 29,
    kControlMsgApplyTextColor = 30,
    kControlMsgGetRegion = 31,
    kControlMsgSetCursor = 33,
    kControlMsgDragEnter = 38,
    kControlMsgDragLeave = 39,
    kControlMsgDragWithin = 40,
    kControlMsgDragReceive = 41,
    kControlMsgFirstEditCommand = 42,
    kControlMsgLastEditCommand = 45,
    kControlMsgContextualMenuClick = 47,
    kControlMsgGetClickActivation = 48,
    kControlMsgGetScrollToHereStartPoint = 49,
    kControlMsgDrawInCurrentPort = 127,
};

/// The answer to kControlMsgTestNewMsgSupport of a definition that knows the newer messages.
enum PX_TYPED(SInt32) {
    kControlSupportsNewMessages = ' ok '
};

typedef struct ControlTrackingRec {
    Point startPt;
    UInt16 modifiers;
    ControlActionUPP action;
} ControlTrackingRec;

typedef struct ControlKeyDownRec {
    UInt16 modifiers;
    SInt16 keyCode;
    SInt16 charCode;
} ControlKeyDownRec;

typedef struct ControlSetCursorRec {
    Point localPoint;
    UInt16 modifiers;
    Boolean cursorWasSet;
} ControlSetCursorRec;

typedef struct ControlCalcSizeRec {
    SInt16 height;
    SInt16 width;
    SInt16 baseLine;
} ControlCalcSizeRec;

typedef struct ControlBackgroundRec {
    SInt16 depth;
    Boolean colorDevice;
} ControlBackgroundRec;

typedef struct ControlApplyTextColorRec {
    SInt16 depth;
    Boolean colorDevice;
    Boolean active;
} ControlApplyTextColorRec;

typedef struct ControlDataAccessRec {
    OSType tag;
    SInt32 part;
    Size size;
    Ptr dataPtr;
} ControlDataAccessRec;

typedef struct ControlGetRegionRec {
    RgnHandle region;
    ControlPartCode part;
} ControlGetRegionRec;

typedef struct ControlContextualMenuClickRec {
    Point localPoint;
    Boolean menuDisplayed;
} ControlContextualMenuClickRec;

typedef struct ControlClickActivationRec {
    Point localPoint;
    UInt16 modifiers;
    ClickActivationResult result;
} ControlClickActivationRec;

/// The items of the collection that a control is initialised from; each has the id 0.
enum PX_TYPED(OSType) {
    kControlCollectionTagMinimum = 'min ',      ///< SInt32.
    kControlCollectionTagMaximum = 'max ',      ///< SInt32.
    kControlCollectionTagValue = 'valu',        ///< SInt32.
    kControlCollectionTagRefCon = 'refc',       ///< SInt32 or PxRefCon.
    kControlCollectionTagVariant = 'varc',      ///< SInt16.
    kControlCollectionTagUnicodeTitle = 'uttl', ///< The external representation of a Unicode string.
    kControlCollectionTagTitle = 'titl',        ///< Characters in the application's encoding, without a length byte.
};

/// A classic definition. The parameter is a number, a packed point or an address, as the message says.
typedef PxRefCon (*ControlDefProcPtr)(
    SInt16 inVariant, ControlRef inControl, ControlDefProcMessage inMessage, PxRefCon inParam);
typedef ControlDefProcPtr ControlDefUPP;
PLEXA_EXPORT ControlDefUPP NewControlDefUPP(ControlDefProcPtr inProc);
PLEXA_EXPORT PxRefCon InvokeControlDefUPP(
    SInt16 inVariant, ControlRef inControl, ControlDefProcMessage inMessage, PxRefCon inParam, ControlDefUPP inUPP);
PLEXA_EXPORT void DisposeControlDefUPP(ControlDefUPP inUPP);

/// Writes the arguments of NewControl into the collection that the definition is initialised from.
typedef OSStatus (*ControlCNTLToCollectionProcPtr)(const Rect* inBounds, SInt16 inValue, Boolean inVisible,
    SInt16 inMaximum, SInt16 inMinimum, SInt16 inProcID, PxRefCon inRefCon, ConstStr255Param inTitle,
    Collection ioCollection);
typedef ControlCNTLToCollectionProcPtr ControlCNTLToCollectionUPP;
PLEXA_EXPORT ControlCNTLToCollectionUPP NewControlCNTLToCollectionUPP(ControlCNTLToCollectionProcPtr inProc);
PLEXA_EXPORT OSStatus InvokeControlCNTLToCollectionUPP(const Rect* inBounds, SInt16 inValue, Boolean inVisible,
    SInt16 inMaximum, SInt16 inMinimum, SInt16 inProcID, PxRefCon inRefCon, ConstStr255Param inTitle,
    Collection ioCollection, ControlCNTLToCollectionUPP inUPP);
PLEXA_EXPORT void DisposeControlCNTLToCollectionUPP(ControlCNTLToCollectionUPP inUPP);

typedef UInt32 ControlDefType;
enum PX_TYPED(ControlDefType) {
    kControlDefProcPtr = 0,
    kControlDefObjectClass = 1
};

typedef struct ControlDefSpec {
    ControlDefType defType;
    union {
        ControlDefUPP defProc;
        void* classRef;
    } u;
} ControlDefSpec;

/// Makes a visible control of a custom definition in the window. paramErr for an incomplete specification.
PLEXA_EXPORT OSStatus CreateCustomControl(WindowRef inWindow, const Rect* inBounds, const ControlDefSpec* inDefinition,
    Collection inInitData, ControlRef* outControl);
/// The same inside a given view.
PLEXA_EXPORT OSStatus PxViewCreateCustom(PxViewRef inParent, const Rect* inBounds, const ControlDefSpec* inDefinition,
    Collection inInitData, ControlRef* outControl);
/// Lets NewControl make controls of this definition id; a null definition removes it. Ids 0 to 127 are refused.
PLEXA_EXPORT OSStatus RegisterControlDefinition(
    SInt16 inCDEFResID, const ControlDefSpec* inDefinition, ControlCNTLToCollectionUPP inConversionProc);
/// Sends a classic message to the control's definition and returns its answer; 0 for an invalid control.
PLEXA_EXPORT PxRefCon SendControlMessage(ControlRef inControl, ControlDefProcMessage inMessage, void* inParam);
/// The handle that a classic definition keeps its own data in. The control does not dispose of it.
PLEXA_EXPORT Handle GetControlDataHandle(ControlRef inControl);
PLEXA_EXPORT void SetControlDataHandle(ControlRef inControl, Handle inData);

PX_END_C
