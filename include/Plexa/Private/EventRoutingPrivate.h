// The private calls of the event source, the dispatcher, modal states, system-wide keys and tracking loops.
#pragma once

#include <Platform/DwSEventRecord.h>
#include <Platform/DwSHotKeys.h>
#include <Plexa/MouseTracking.h>
#include <Plexa/WindowModality.h>

PX_BEGIN_C

/// The one-time start-up of the event system.
PLEXA_EXPORT void _FirstEventTime(void);
/// Let input arrive, or no longer, while the main run loop runs in a mode.
PLEXA_EXPORT void _PlexkitAddEventSourceToMode(KyStringRef inMode);
PLEXA_EXPORT void _PlexkitRemoveEventSourceFromMode(KyStringRef inMode);
/// Makes an event of a record of the window server, and posts it to the main queue.
PLEXA_EXPORT void ConvertPlatformEventRecordAndPost(
    const DwSEventRecord* inEvent, EventPriority inPriority, Boolean inSignal);

/// Sends an event to the dispatcher's target. The second tells whether it was handled.
PLEXA_EXPORT OSStatus ToolboxEventDispatcher(EventRef inEvent);
PLEXA_EXPORT Boolean PlexkitEventDispatcher(EventRef inEvent);
/// The same as GetCurrentEventButtonState.
PLEXA_EXPORT UInt32 _GetCurrentEventButtonState(void);

/// While this is on, as it is at first, a click in the background leaves activation to the window's handlers.
PLEXA_EXPORT Boolean _GetDeferredActivateEnabled(void);
PLEXA_EXPORT void _SetDeferredActivateEnabled(Boolean inEnabled);

typedef struct ModalState* AppModalStateRef;

/// Begin and end an application-modal state. The window may be NULL; closing it ends the state.
PLEXA_EXPORT OSStatus _BeginAppModalState(WindowRef inWindow, AppModalStateRef* outState);
PLEXA_EXPORT OSStatus _EndAppModalState(AppModalStateRef inState);
/// Run and quit a modal loop in such a state. One that is not live gives paramErr.
PLEXA_EXPORT OSStatus _RunAppModalLoop(AppModalStateRef inState);
PLEXA_EXPORT OSStatus _QuitAppModalLoop(AppModalStateRef inState);

/// The two symbolic hot keys that the window server does not keep.
enum PX_TYPED(DwSSymbolicHotKey) {
    kPxHotKeyKana = 1000,
    kPxHotKeyEisu = 1001,
};

/// Whether a raw key is one of the system-wide keys that concern every application; the hot key is -1 if not.
PLEXA_EXPORT Boolean _IsSymbolicHotKeyEvent(EventRef inEvent, DwSSymbolicHotKey* outHotKey, Boolean* outEnabled);
/// The key of one of those; paramErr for any other. Outputs may be NULL.
PLEXA_EXPORT OSStatus _GetSymbolicHotKeyValue(
    DwSSymbolicHotKey inHotKey, UInt32* outKeyCode, UInt32* outModifiers, Boolean* outEnabled);

/// The user's choice, for all applications, of whether Tab visits every control.
PLEXA_EXPORT Boolean _IsFullTabbingEnabled(void);
PLEXA_EXPORT OSStatus _SetFullTabbingEnabled(Boolean inEnabled);

/// The bits of a coalescing state. With none set, all motion is merged.
enum PX_TYPED(UInt8) {
    kMouseCoalescingDisabled = 1u << 0,
    kMouseCoalescingNoMoves = 1u << 1,
    kMouseCoalescingNoDrags = 1u << 2,
    kMouseCoalescingOnlyForPen = 1u << 3, ///< The other bits count only while one of the pen buttons is down.
};

/// The newest state that has not been removed overrides SetMouseCoalescingEnabled. outPenButtons may be NULL.
PLEXA_EXPORT UInt32 _PushMouseCoalescingState(UInt8 inNewState);
PLEXA_EXPORT UInt32 _PushMouseCoalescingStateWithPenButtons(UInt8 inNewState, UInt16 inPenButtons);
PLEXA_EXPORT void _RemoveMouseCoalescingState(UInt32 inToken);
PLEXA_EXPORT UInt8 _GetMouseCoalescingState(void);
PLEXA_EXPORT UInt8 _GetMouseCoalescingStateWithPenButtons(UInt16* outPenButtons);

/// Other forms of TrackMouseLocationWithOptions. The caller releases the event, which is NULL after a time-out.
PLEXA_EXPORT OSStatus _TrackMouseLocationWithOptions(
    GrafPtr inPort, OptionBits inOptions, EventTimeout inTimeout, Point* outWhere, MouseTrackingResult* outResult);
PLEXA_EXPORT OSStatus _TrackMouseLocationWithOptions2(GrafPtr inPort, OptionBits inOptions, EventTimeout inTimeout,
    Point* outWhere, UInt32* outModifiers, MouseTrackingResult* outResult);
PLEXA_EXPORT OSStatus _TrackMouseLocationReturningEvent(GrafPtr inPort, OptionBits inOptions, EventTimeout inTimeout,
    Point* outWhere, UInt32* outModifiers, EventRef* outEvent, MouseTrackingResult* outResult);

/// Post key presses to the main queue, for use from a debugger. Each returns 0.
PLEXA_EXPORT int DebugTypeChar(char inCharacter);
PLEXA_EXPORT int DebugTypeCommandChar(char inCharacter);
PLEXA_EXPORT int DebugTypeHello(void);

PX_END_C
