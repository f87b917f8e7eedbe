// The procedures through which an application gives a user pane its behaviour. They draw in the current port.
#pragma once

#include <Plexa/ControlDefProcs.h>

// Declares the callback types that supply a user pane's drawing, hit testing, tracking, idling,
// typing, activation, focus and background, with calls to make, dispose and invoke them. An
// application writes a function with one of the ProcPtr signatures, turns it into a UPP with the
// matching New call, and gives it to the pane as control data under the matching tag. The UPP
// types are aliases of the function pointer types, so the compiler does not notice when the New
// call is left out.
PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindUserPane = 'upan'
};

/// The pane's data: each is a procedure, but for the dialog item's number, an SInt16 that can only be set.
enum PX_TYPED(OSType) {
    // These values are compiled into the callers, so changing one breaks applications already
    // built. With the first character in the high byte, 'draw' is 0x64726177.
    kControlUserPaneDrawProcTag = 'draw',
    kControlUserPaneHitTestProcTag = 'hitt',
    kControlUserPaneTrackingProcTag = 'trak',
    kControlUserPaneIdleProcTag = 'idle',
    kControlUserPaneKeyDownProcTag = 'keyd',
    kControlUserPaneActivateProcTag = 'acti',
    kControlUserPaneFocusProcTag = 'foci',
    kControlUserPaneBackgroundProcTag = 'back',
    kControlUserItemDrawProcTag = 'uidp',
    kControlUserItemNumberTag = 'uidi',
};

typedef void (*ControlUserPaneDrawProcPtr)(ControlRef inControl, ControlPartCode inPart);
typedef ControlUserPaneDrawProcPtr ControlUserPaneDrawUPP;
PLEXA_EXPORT ControlUserPaneDrawUPP NewControlUserPaneDrawUPP(ControlUserPaneDrawProcPtr inProc);
PLEXA_EXPORT void DisposeControlUserPaneDrawUPP(ControlUserPaneDrawUPP inUPP);
// The UPP comes last, after the procedure's own arguments in their own order; the other Invoke
// calls follow the same pattern.
PLEXA_EXPORT void InvokeControlUserPaneDrawUPP(
    ControlRef inControl, ControlPartCode inPart, ControlUserPaneDrawUPP inUPP);

typedef ControlPartCode (*ControlUserPaneHitTestProcPtr)(ControlRef inControl, Point inWhere);
typedef ControlUserPaneHitTestProcPtr ControlUserPaneHitTestUPP;
PLEXA_EXPORT ControlUserPaneHitTestUPP NewControlUserPaneHitTestUPP(ControlUserPaneHitTestProcPtr inProc);
PLEXA_EXPORT void DisposeControlUserPaneHitTestUPP(ControlUserPaneHitTestUPP inUPP);
PLEXA_EXPORT ControlPartCode InvokeControlUserPaneHitTestUPP(
    ControlRef inControl, Point inWhere, ControlUserPaneHitTestUPP inUPP);

// The tracking procedure receives the action to call as an argument, and returns a part code as
// the hit test does.
typedef ControlPartCode (*ControlUserPaneTrackingProcPtr)(
    ControlRef inControl, Point inStart, ControlActionUPP inAction);
typedef ControlUserPaneTrackingProcPtr ControlUserPaneTrackingUPP;
PLEXA_EXPORT ControlUserPaneTrackingUPP NewControlUserPaneTrackingUPP(ControlUserPaneTrackingProcPtr inProc);
PLEXA_EXPORT void DisposeControlUserPaneTrackingUPP(ControlUserPaneTrackingUPP inUPP);
PLEXA_EXPORT ControlPartCode InvokeControlUserPaneTrackingUPP(
    ControlRef inControl, Point inStart, ControlActionUPP inAction, ControlUserPaneTrackingUPP inUPP);

// Nothing but the control is passed, so whatever must last from one call to the next has to be
// kept elsewhere.
typedef void (*ControlUserPaneIdleProcPtr)(ControlRef inControl);
typedef ControlUserPaneIdleProcPtr ControlUserPaneIdleUPP;
PLEXA_EXPORT ControlUserPaneIdleUPP NewControlUserPaneIdleUPP(ControlUserPaneIdleProcPtr inProc);
PLEXA_EXPORT void DisposeControlUserPaneIdleUPP(ControlUserPaneIdleUPP inUPP);
PLEXA_EXPORT void InvokeControlUserPaneIdleUPP(ControlRef inControl, ControlUserPaneIdleUPP inUPP);

// The three numbers have the same type, so swapping the key code and the character code still
// compiles. The modifiers are 16 bits wide: a UInt32 word of 0x10200 would arrive as 0x0200.
typedef ControlPartCode (*ControlUserPaneKeyDownProcPtr)(
    ControlRef inControl, SInt16 inKeyCode, SInt16 inCharCode, SInt16 inModifiers);
typedef ControlUserPaneKeyDownProcPtr ControlUserPaneKeyDownUPP;
PLEXA_EXPORT ControlUserPaneKeyDownUPP NewControlUserPaneKeyDownUPP(ControlUserPaneKeyDownProcPtr inProc);
PLEXA_EXPORT void DisposeControlUserPaneKeyDownUPP(ControlUserPaneKeyDownUPP inUPP);
PLEXA_EXPORT ControlPartCode InvokeControlUserPaneKeyDownUPP(
    ControlRef inControl, SInt16 inKeyCode, SInt16 inCharCode, SInt16 inModifiers, ControlUserPaneKeyDownUPP inUPP);

// One procedure serves both directions, and must look at inActivating to tell them apart.
typedef void (*ControlUserPaneActivateProcPtr)(ControlRef inControl, Boolean inActivating);
typedef ControlUserPaneActivateProcPtr ControlUserPaneActivateUPP;
PLEXA_EXPORT ControlUserPaneActivateUPP NewControlUserPaneActivateUPP(ControlUserPaneActivateProcPtr inProc);
PLEXA_EXPORT void DisposeControlUserPaneActivateUPP(ControlUserPaneActivateUPP inUPP);
PLEXA_EXPORT void InvokeControlUserPaneActivateUPP(
    ControlRef inControl, Boolean inActivating, ControlUserPaneActivateUPP inUPP);

typedef ControlPartCode (*ControlUserPaneFocusProcPtr)(ControlRef inControl, ControlFocusPart inAction);
typedef ControlUserPaneFocusProcPtr ControlUserPaneFocusUPP;
PLEXA_EXPORT ControlUserPaneFocusUPP NewControlUserPaneFocusUPP(ControlUserPaneFocusProcPtr inProc);
PLEXA_EXPORT void DisposeControlUserPaneFocusUPP(ControlUserPaneFocusUPP inUPP);
PLEXA_EXPORT ControlPartCode InvokeControlUserPaneFocusUPP(
    ControlRef inControl, ControlFocusPart inAction, ControlUserPaneFocusUPP inUPP);

// The record is not const, so the procedure can write its answer through inInfo; it has no return
// value to carry one.
typedef void (*ControlUserPaneBackgroundProcPtr)(ControlRef inControl, ControlBackgroundRec* inInfo);
typedef ControlUserPaneBackgroundProcPtr ControlUserPaneBackgroundUPP;
PLEXA_EXPORT ControlUserPaneBackgroundUPP NewControlUserPaneBackgroundUPP(ControlUserPaneBackgroundProcPtr inProc);
PLEXA_EXPORT void DisposeControlUserPaneBackgroundUPP(ControlUserPaneBackgroundUPP inUPP);
PLEXA_EXPORT void InvokeControlUserPaneBackgroundUPP(
    ControlRef inControl, ControlBackgroundRec* inInfo, ControlUserPaneBackgroundUPP inUPP);

// This one gets a dialog and an item number instead of a control, so a ControlUserPaneDrawProcPtr
// cannot stand in for it. The number is an SInt16, like the data of kControlUserItemNumberTag.
typedef void (*UserItemProcPtr)(DialogRef inDialog, SInt16 inItem);
typedef UserItemProcPtr UserItemUPP;
PLEXA_EXPORT UserItemUPP NewUserItemUPP(UserItemProcPtr inProc);
PLEXA_EXPORT void DisposeUserItemUPP(UserItemUPP inUPP);
PLEXA_EXPORT void InvokeUserItemUPP(DialogRef inDialog, SInt16 inItem, UserItemUPP inUPP);

/// Makes a visible pane that the window owns. The features are the kControlSupports... bits. The window may be null.
PLEXA_EXPORT OSStatus CreateUserPaneControl(
    WindowRef inWindow, const Rect* inBounds, UInt32 inFeatures, ControlRef* outControl);

PX_END_C
