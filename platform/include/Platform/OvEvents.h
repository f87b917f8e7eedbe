// Inter-application events: making, handling and sending them. Only the process itself can be reached.
#pragma once

#include <Platform/Base.h>
#include <Platform/OvDescriptors.h>

PX_BEGIN_C

typedef FourCharCode OvEventClass;
typedef FourCharCode OvEventID;
typedef SInt32 OvSendMode;
typedef SInt16 OvSendPriority;
typedef SInt8 OvInteractAllowed;

enum PX_TYPED(OvEventClass) {
    kCoreEventClass = 'aevt'
};
enum PX_TYPED(OvEventID) {
    kOvOpenApplication = 'oapp',
    kOvReopenApplication = 'rapp',
    kOvOpenDocuments = 'odoc',
    kOvQuitApplication = 'quit',
    kOvShowPreferences = 'pref',
    kOvApplicationDied = 'obit',
    kOvAnswer = 'ansr'
};
enum PX_TYPED(OvKeyword) {
    keyDirectObject = '----',
    keyErrorNumber = 'errn',
    keyProcessSerialNumber = 'psn ',
    keyEventClassAttr = 'evcl',
    keyEventIDAttr = 'evid',
    keyAddressAttr = 'addr',
    keyReturnIDAttr = 'rtid',
    keyTransactionIDAttr = 'tran',
};
enum PX_TYPED(OvSendMode) {
    kOvNoReply = 1,
    kOvQueueReply = 2,
    kOvWaitReply = 3,
    kOvNeverInteract = 0x10,
    kOvCanInteract = 0x20,
    kOvAlwaysInteract = 0x30,
    kOvCanSwitchLayer = 0x40,
    kOvDontRecord = 0x1000,
};
enum PX_TYPED(OvSendPriority) {
    kOvNormalPriority = 0,
    kOvHighPriority = 1
};
enum PX_TYPED(SInt32) {
    kOvDefaultTimeout = -1,
    kOvNoTimeout = -2,
    kAutoGenerateReturnID = -1,
    kAnyTransactionID = 0
};
enum PX_TYPED(OvInteractAllowed) {
    kOvInteractWithSelf = 0,
    kOvInteractWithLocal = 1,
    kOvInteractWithAll = 2
};
enum PX_TYPED(OSStatus) {
    noOutstandingHLE = -608,
    errOvNotOrvelEvent = -1707,
    errOvEventNotHandled = -1708,
    errOvUnknownSendMode = -1710,
    errOvNoUserInteraction = -1713,
    errOvUnknownAddressType = -1716,
    errOvHandlerNotFound = -1717
};

struct EventRecord;
struct NMRec;

typedef OSErr (*OvEventHandlerProcPtr)(const OrvelEvent* inEvent, OrvelEvent* ioReply, PxRefCon inRefCon);
typedef OvEventHandlerProcPtr OvEventHandlerUPP;
typedef Boolean (*OvIdleUPP)(struct EventRecord* inEvent, SInt32* ioSleepTime, RgnHandle* ioMouseRegion);
typedef Boolean (*OvFilterUPP)(
    struct EventRecord* inEvent, SInt32 inReturnID, SInt32 inTransactionID, const OvAddressDesc* inSender);

/// The dispatchers of a resumed event that are not handlers.
#define kOvNoDispatch ((OvEventHandlerUPP)0)
#define kOvUseStandardDispatch ((OvEventHandlerUPP)-1)

/// Makes an event without parameters, which the caller disposes of.
PLEXA_EXPORT OSErr OvCreateOrvelEvent(OvEventClass inClass, OvEventID inID, const OvAddressDesc* inTarget,
    SInt16 inReturnID, SInt32 inTransactionID, OrvelEvent* outEvent);

/// Each table has one handler for a class and ID, either of which may be typeWildCard. The application's table is
/// tried before the system's. Removing with a null handler removes whichever is there.
PLEXA_EXPORT OSErr OvInstallEventHandler(
    OvEventClass inClass, OvEventID inID, OvEventHandlerUPP inHandler, PxRefCon inRefCon, Boolean inIsSystemHandler);
PLEXA_EXPORT OSErr OvRemoveEventHandler(
    OvEventClass inClass, OvEventID inID, OvEventHandlerUPP inHandler, Boolean inIsSystemHandler);
PLEXA_EXPORT OSErr OvGetEventHandler(OvEventClass inClass, OvEventID inID, OvEventHandlerUPP* outHandler,
    PxRefCon* outRefCon, Boolean inIsSystemHandler);

/// An event for the current process (serial number 0, 2), or one whose reply is awaited, is dispatched at once and
/// gives its handler's status, or errOvEventNotHandled. One for the process's true serial number goes through the
/// main event queue. Any other address gives procNotFound. outReply may be null.
PLEXA_EXPORT OSStatus OvSendMessage(
    const OrvelEvent* inEvent, OrvelEvent* outReply, OvSendMode inMode, SInt32 inTimeoutTicks);

/// What the toolbox lends this library. Each entry is the call that it is named for, cast to ProcPtr.
typedef struct OvFrameworkHelpers {
    UInt32 fVersion;
    ProcPtr _DIE6, CopyBits, SetRect, NMInstall, NMRemove, EventAvail, WaitNextEvent, _DIE7, _DIE8, _DIE9, _DIE10,
        SetFrontProcess, _DIE11;
    ProcPtr CreateHighLevelEvent, _DIE12, GetHighLevelEventData, GetMainEventQueue, _DIE1, ReleaseEvent, _DIE2, _DIE3,
        _DIE4, _DIE5;
    ProcPtr InitializeHighLevelEvents, PostEventToQueue, _DIE13;
} OvFrameworkHelpers;

// The rest is for the toolbox, whose calls of the same names with a capital letter forward here.

/// Copies the table.
PLEXA_EXPORT void ovInitializeFromPlexa(const OvFrameworkHelpers* inHelpers);

/// Hands back the data of a high-level event that has left the queue: it is the one to be processed next.
PLEXA_EXPORT void pushHighLevelEvent(UInt32 inMessageData);

/// Dispatches the event that was handed back last; noOutstandingHLE when there is none.
PLEXA_EXPORT OSErr ovProcessOrvelEvent(const struct EventRecord* inRecord);
PLEXA_EXPORT OSErr ovSend(const OrvelEvent* inEvent, OrvelEvent* outReply, OvSendMode inMode, OvSendPriority inPriority,
    SInt32 inTimeoutTicks, OvIdleUPP inIdleProc, OvFilterUPP inFilterProc);

/// Keeps the event being handled, and its reply, alive until it is resumed.
PLEXA_EXPORT OSErr ovSuspendTheCurrentEvent(const OrvelEvent* inEvent);
PLEXA_EXPORT OSErr ovResumeTheCurrentEvent(
    const OrvelEvent* inEvent, const OrvelEvent* inReply, OvEventHandlerUPP inDispatcher, PxRefCon inRefCon);

/// Brings the process to the front; errOvNoUserInteraction when the sender of the current event forbade it.
PLEXA_EXPORT OSErr ovInteractWithUser(SInt32 inTimeoutTicks, struct NMRec* inNotification, OvIdleUPP inIdleProc);
PLEXA_EXPORT OSErr ovResetTimer(const OrvelEvent* inReply);
PLEXA_EXPORT OSErr ovGetInteractionAllowed(OvInteractAllowed* outLevel);
PLEXA_EXPORT OSErr ovSetInteractionAllowed(OvInteractAllowed inLevel);

/// The current event is only lent: do not dispose of it. It is null outside a handler.
PLEXA_EXPORT OSErr ovSetTheCurrentEvent(const OrvelEvent* inEvent);
PLEXA_EXPORT OSErr ovGetTheCurrentEvent(OrvelEvent* outEvent);

PX_END_C
