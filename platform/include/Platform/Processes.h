// The process manager and the private process services (TPS). The window server knows one process, this one;
// while the host's window lacks the focus, the system process stands for whatever has it.
#pragma once

#include <sys/types.h>

#include <Platform/Base.h>
#include <Platform/KyBase.h>

PX_BEGIN_C

struct FSRef;
struct FSSpec;

enum PX_TYPED(OSStatus) {
    procNotFound = -600
};
enum PX_TYPED(UInt32) {
    kNoProcess = 0,
    kSystemProcess = 1,
    kCurrentProcess = 2
};

/// The bits of `processMode`, and of the attribute word of the process services.
enum PX_TYPED(UInt32) {
    modeGetAppDiedMsg = 0x00000100,
    modeOnlyBackground = 0x00000400,
    kTPSAttributeBackgroundOnly = 0x00000400,
    kTPSAttributeUIElement = 0x00010000,
    kTPSAttributeWantsAttention = 0x00400000,
    kTPSAttributeUIModeMask = 0x70000000,
    kTPSAttributeUIModeShift = 28,
};

typedef struct ProcessInfoRec {
    UInt32 processInfoLength;
    StringPtr processName; ///< Room for 32 bytes, or null.
    ProcessSerialNumber processNumber;
    OSType processType;
    OSType processSignature;
    UInt32 processMode;
    Ptr processLocation;
    UInt32 processSize;
    UInt32 processFreeMem;
    ProcessSerialNumber processLauncher;
    UInt32 processLaunchDate; ///< In ticks since start-up.
    UInt32 processActiveTime;
    struct FSSpec* processAppSpec; ///< Filled with the application's file, or null.
} ProcessInfoRec;

/// Each call answers procNotFound for a serial number that names no process. {0, kCurrentProcess} names this one.
PLEXA_EXPORT OSErr GetCurrentProcess(ProcessSerialNumber* outProcess);
PLEXA_EXPORT OSErr GetFrontProcess(ProcessSerialNumber* outProcess);
/// The process whose menu bar is shown.
PLEXA_EXPORT OSErr _GetFrontUIProcess(ProcessSerialNumber* outProcess);
/// Steps through the applications, starting from {0, kNoProcess}; procNotFound after the last.
PLEXA_EXPORT OSErr GetNextProcess(ProcessSerialNumber* ioProcess);
/// The application whose Unix process id is given; procNotFound when none is.
PLEXA_EXPORT OSStatus GetProcessForPID(pid_t inPID, ProcessSerialNumber* outProcess);
PLEXA_EXPORT OSErr SameProcess(
    const ProcessSerialNumber* inFirst, const ProcessSerialNumber* inSecond, Boolean* outSame);
PLEXA_EXPORT OSErr GetProcessInformation(const ProcessSerialNumber* inProcess, ProcessInfoRec* ioInfo);
/// The application's bundle, or its executable when it has none.
PLEXA_EXPORT OSStatus GetProcessBundleLocation(const ProcessSerialNumber* inProcess, struct FSRef* outLocation);
/// The caller releases the name.
PLEXA_EXPORT OSStatus CopyProcessName(const ProcessSerialNumber* inProcess, KyStringRef* outName);

#define kProcessDictionaryIncludeAllInformationMask ((UInt32)0xFFFFFFFF)
#define kLqLaunchTimeKey KYSTR("LqLaunchTime")
/// The process's "pid", "Name" and launch date; the caller releases the dictionary. Null for an unknown process.
PLEXA_EXPORT KyDictionaryRef ProcessInformationCopyDictionary(const ProcessSerialNumber* inProcess, UInt32 inMask);

/// Shows the process if it is hidden, and makes it the front one. Coming to the front sends one resume record.
PLEXA_EXPORT OSErr SetFrontProcess(const ProcessSerialNumber* inProcess);
PLEXA_EXPORT Boolean IsProcessVisible(const ProcessSerialNumber* inProcess);
/// Whether the process is visible, as IsProcessVisible says, but memFullErr when memory is too short to ask, and
/// procNotFound for a process that is not this one.
PLEXA_EXPORT OSErr _GetProcessVisibility(const ProcessSerialNumber* inProcess, Boolean* outVisible);
/// Sends the process a hide or show request.
PLEXA_EXPORT OSErr ShowHideProcess(const ProcessSerialNumber* inProcess, Boolean inVisible);
/// Ends the process's current wait for events.
PLEXA_EXPORT OSErr WakeUpProcess(const ProcessSerialNumber* inProcess);
/// Names the procedure by which WakeUpProcess does that.
PLEXA_EXPORT void _SetPlexkitWakeUpHook(void (*inHook)(void));
/// Ends the process at once.
PLEXA_EXPORT OSErr KillProcess(const ProcessSerialNumber* inProcess);
PLEXA_EXPORT void ExitToShell(void);

enum PX_TYPED(UInt32) {
    kApplicationTypeDaemon = 1,
    kApplicationTypeForeground = 2
};

/// A daemon has no window-server input. The key "LqDaemon" of the main bundle's information makes one,
/// as "LqBackgroundOnly" and "LqUIElement" set the attributes of those names.
PLEXA_EXPORT UInt32 ApplicationTypeGet(void);
PLEXA_EXPORT Boolean GetApplicationIsDaemon(void);

/// `process.notifyCode` of a notification record. Up to kTPSNotifyKeyFocusReturned, a code is also its bit for
/// TPSSetNotifications.
enum PX_TYPED(UInt32) {
    kTPSNotifyChildDied = 0x0001,
    kTPSNotifyFrontSwitched = 0x0002,
    kTPSNotifyLaunched = 0x0004,
    kTPSNotifyTerminated = 0x0008,
    kTPSNotifyAsyncLaunchFinished = 0x0009,
    kTPSNotifyServiceRequest = 0x0010,
    kTPSNotifyBecameForeground = 0x0080,
    kTPSNotifyLostKeyFocus = 0x1000,
    kTPSNotifyNameChanged = 0x2000,
    kTPSNotifyKeyFocusTaken = 0x4000,
    kTPSNotifyKeyFocusReturned = 0x8000,
    kTPSNotifyAttributesChanged = 0xF101,
    kTPSNotifyFrontUIModeChanged = 0xF103,
    kTPSNotifyUIModeMask = 0xA0000, ///< Asks for the two codes above.
};

/// Adds to, and takes from, the notifications that the process wants.
PLEXA_EXPORT OSStatus TPSSetNotifications(UInt32 inMask);
PLEXA_EXPORT OSStatus TPSClearNotifications(UInt32 inMask);
/// The process takes events from now on: the front process gets its first resume record.
PLEXA_EXPORT OSStatus TPSSignalAppReady(const ProcessSerialNumber* inProcess);
/// Makes the process the front one. Exactly one resume record follows, even when it was in front already.
PLEXA_EXPORT OSStatus TPSSetFrontProcess(const ProcessSerialNumber* inProcess);
PLEXA_EXPORT Boolean TPSEqualProcess(const ProcessSerialNumber* inFirst, const ProcessSerialNumber* inSecond);

typedef struct TPSProcessInfoRec {
    ProcessSerialNumber parent;
    UInt64 launchDate; ///< Nanoseconds since start-up.
    UInt32 attributes;
    OSType type;
    OSType creator;
    SInt32 unixPID;
} TPSProcessInfoRec;

/// The process's record, and its name in UTF-8 cut to fit `inNameSize` bytes. Either output may be null.
PLEXA_EXPORT OSStatus TPSGetProcessInfo(
    const ProcessSerialNumber* inProcess, TPSProcessInfoRec* outInfo, char* outName, size_t inNameSize);
/// Replaces the attribute bits of `inMask`.
PLEXA_EXPORT OSStatus TPSSetProcessAttributes(
    const ProcessSerialNumber* inProcess, UInt32 inAttributes, UInt32 inMask, UInt32 inFlags);

enum PX_TYPED(UInt32) {
    kTPSStealFocusWithoutActivating = 0x80
};

/// The key-focus process is the front one, unless another has stolen the focus.
PLEXA_EXPORT OSStatus TPSGetKeyFocusProcess(ProcessSerialNumber* outProcess);
PLEXA_EXPORT OSStatus TPSStealKeyFocus(const ProcessSerialNumber* inProcess, UInt32 inOptions);
PLEXA_EXPORT OSStatus TPSReleaseKeyFocus(const ProcessSerialNumber* inProcess);

/// The host's own key combinations are out of reach: these only record that a class (0 to 31) is not to act, or may
/// act again.
PLEXA_EXPORT OSStatus TPSOverrideKeyRegistration(const ProcessSerialNumber* inProcess, UInt32 inClass);
PLEXA_EXPORT OSStatus TPSUnoverrideKeyRegistration(const ProcessSerialNumber* inProcess, UInt32 inClass);

enum PX_TYPED(UInt32) {
    kTPSServiceRequestHide = 2,
    kTPSServiceRequestShow = 3
};

typedef struct TPSServiceRequest {
    UInt32 kind;
    UInt32 id;
    UInt32 reserved[8];
} TPSServiceRequest;

/// Each sends the process a kTPSNotifyServiceRequest record, unless it is already as asked.
PLEXA_EXPORT OSStatus TPSPostHideReq(const ProcessSerialNumber* inProcess);
PLEXA_EXPORT OSStatus TPSPostShowReq(const ProcessSerialNumber* inProcess);
/// Hides every process but this one.
PLEXA_EXPORT OSStatus TPSPostHideMostReq(const ProcessSerialNumber* inProcess);
PLEXA_EXPORT OSStatus TPSPostShowAllReq(void);
/// Takes the oldest request; procNotFound when none waits.
PLEXA_EXPORT OSStatus TPSDequeueServiceReq(TPSServiceRequest* outRequest);
/// Answers a request by its `id`. With noErr the process counts as hidden or shown from now on.
PLEXA_EXPORT OSStatus TPSCompleteServiceReq(UInt32 inID, OSStatus inResult);
/// Counts the processes whose attributes under `inMask` equal `inAttributes`. Either output may be null.
PLEXA_EXPORT OSStatus TPSGetHiddenProcessCount(
    UInt32 inAttributes, UInt32 inMask, UInt32* outVisible, UInt32* outHidden);

PX_END_C
