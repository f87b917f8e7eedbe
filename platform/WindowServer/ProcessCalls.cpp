// The process manager and the private process services.

#include "Support/CallGuard.h"
#include "Support/Numeric.h"
#include "WindowServer/Dictionaries.h"
#include "WindowServer/Server.h"

#include <Platform/Clock.h>
#include <Platform/Files.h>
#include <Platform/KyBundle.h>
#include <Platform/KyDate.h>
#include <Platform/KyString.h>
#include <Platform/KyURL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace WindowServer;

namespace {

constexpr OSType kApplicationFileType = 'APPL';
constexpr OSType kUnknownSignature = 0x3F3F3F3F;
constexpr UInt32 kKeyClassCount = 32;

std::atomic<void (*)()> sWakeUpHook;

bool IsThisProcess(const ProcessSerialNumber* inProcess)
{
    return inProcess != nullptr && inProcess->highLongOfPSN == 0
        && (inProcess->lowLongOfPSN == kCurrentProcess
            || inProcess->lowLongOfPSN == Process::SerialNumber().lowLongOfPSN);
}

bool IsSystemProcess(const ProcessSerialNumber* inProcess)
{
    return inProcess != nullptr && inProcess->highLongOfPSN == 0 && inProcess->lowLongOfPSN == kSystemProcess;
}

OSErr AnswerWho(bool inIsThisProcess, ProcessSerialNumber* outProcess)
{
    if (outProcess == nullptr)
        return paramErr;
    *outProcess = inIsThisProcess ? Process::SerialNumber() : Process::kSystemSerialNumber;
    return noErr;
}

template<typename Function>
OSErr WithProcess(const ProcessSerialNumber* inProcess, Function inFunction)
{
    if (!IsThisProcess(inProcess))
        return inProcess == nullptr ? OSErr(paramErr) : OSErr(procNotFound);
    return OSErr(StatusOf(inFunction, LockedServer()->process));
}

OSStatus OverrideKeyClass(const ProcessSerialNumber* inProcess, UInt32 inClass, bool inOverride)
{
    if (inClass >= kKeyClassCount)
        return paramErr;
    return WithProcess(
        inProcess, [&](Process& ioProcess) { SetBits(ioProcess.overriddenKeyClasses, 1u << inClass, inOverride); });
}

/// As much of a UTF-8 text as fits, without a broken character at its end.
std::string_view Fitted(std::string_view inText, size_t inRoom)
{
    constexpr UInt8 kLeadBits = 0xC0, kContinuation = 0x80;
    size_t length = std::min(inText.size(), inRoom);
    while (length > 0 && length < inText.size() && (inText[length] & kLeadBits) == kContinuation)
        --length;
    return inText.substr(0, length);
}

}

OSErr GetCurrentProcess(ProcessSerialNumber* outProcess)
try {
    return AnswerWho(true, outProcess);
}
PX_CATCH(memFullErr)

OSErr GetFrontProcess(ProcessSerialNumber* outProcess)
try {
    return AnswerWho(LockedServer()->process.IsFront(), outProcess);
}
PX_CATCH(memFullErr)

OSErr _GetFrontUIProcess(ProcessSerialNumber* outProcess)
try {
    return AnswerWho(LockedServer()->process.OwnsMenuBar(), outProcess);
}
PX_CATCH(memFullErr)

OSErr GetNextProcess(ProcessSerialNumber* ioProcess)
try {
    if (ioProcess == nullptr)
        return paramErr;
    if (ioProcess->highLongOfPSN == 0 && ioProcess->lowLongOfPSN == kNoProcess)
        return AnswerWho(true, ioProcess);
    *ioProcess = { 0, kNoProcess };
    return procNotFound;
}
PX_CATCH(memFullErr)

OSStatus GetProcessForPID(pid_t inPID, ProcessSerialNumber* outProcess)
try {
    if (outProcess == nullptr)
        return paramErr;
    ProcessSerialNumber process { 0, kNoProcess };
    while (GetNextProcess(&process) == noErr) {
        TPSProcessInfoRec info {};
        if (TPSGetProcessInfo(&process, &info, nullptr, 0) == noErr && info.unixPID == inPID) {
            *outProcess = process;
            return noErr;
        }
    }
    *outProcess = { 0, kNoProcess };
    return procNotFound;
}
PX_CATCH(memFullErr)

OSErr SameProcess(const ProcessSerialNumber* inFirst, const ProcessSerialNumber* inSecond, Boolean* outSame)
try {
    if (inFirst == nullptr || inSecond == nullptr || outSame == nullptr)
        return paramErr;
    *outSame = TPSEqualProcess(inFirst, inSecond);
    return noErr;
}
PX_CATCH(memFullErr)

Boolean TPSEqualProcess(const ProcessSerialNumber* inFirst, const ProcessSerialNumber* inSecond)
try {
    if (IsThisProcess(inFirst))
        return IsThisProcess(inSecond);
    return inFirst && inSecond && inFirst->highLongOfPSN == inSecond->highLongOfPSN
        && inFirst->lowLongOfPSN == inSecond->lowLongOfPSN;
}
PX_CATCH(false)

OSStatus TPSGetProcessInfo(
    const ProcessSerialNumber* inProcess, TPSProcessInfoRec* outInfo, char* outName, size_t inNameSize)
try {
    TPSProcessInfoRec info { .type = kApplicationFileType, .creator = kUnknownSignature };
    std::string name = "System";
    const OSStatus status = WithProcess(inProcess, [&](Process& inFound) {
        info.parent = Process::kSystemSerialNumber;
        info.launchDate = UInt64(inFound.LaunchTime() * kNanosecondsPerSecond);
        info.attributes = inFound.Attributes();
        info.unixPID = getpid();
        if (const KyBundleRef bundle = KyBundleGetMainBundle())
            KyBundleGetPackageInfo(bundle, nullptr, &info.creator);
        name = inFound.Name();
    });
    if (status != noErr && !IsSystemProcess(inProcess))
        return status;

    StoreIfWanted(outInfo, info);
    if (outName != nullptr && inNameSize > 0)
        outName[Fitted(name, inNameSize - 1).copy(outName, inNameSize)] = '\0';
    return noErr;
}
PX_CATCH(memFullErr)

OSErr GetProcessInformation(const ProcessSerialNumber* inProcess, ProcessInfoRec* ioInfo)
try {
    TPSProcessInfoRec info;
    char name[sizeof(Str31)];
    if (ioInfo == nullptr)
        return paramErr;
    if (const OSStatus status = TPSGetProcessInfo(inProcess, &info, name, sizeof name))
        return OSErr(status);

    *ioInfo = { .processInfoLength = ioInfo->processInfoLength,
        .processName = ioInfo->processName,
        .processNumber = IsThisProcess(inProcess) ? Process::SerialNumber() : *inProcess,
        .processType = info.type,
        .processSignature = info.creator,
        .processMode = info.attributes,
        .processLauncher = info.parent,
        .processLaunchDate = UInt32(UInt64(info.launchDate / kNanosecondsPerSecond * kTicksPerSecond)),
        .processAppSpec = ioInfo->processAppSpec };
    if (ioInfo->processName != nullptr)
        ioInfo->processName[0] =
            UInt8(std::string_view(name).copy(reinterpret_cast<char*>(ioInfo->processName + 1), sizeof name - 1));
    if (ioInfo->processAppSpec == nullptr)
        return noErr;

    FSRef location;
    if (const OSStatus status = GetProcessBundleLocation(inProcess, &location))
        return OSErr(status);
    return FSGetCatalogInfo(&location, kFSCatInfoNone, nullptr, nullptr, ioInfo->processAppSpec, nullptr);
}
PX_CATCH(memFullErr)

OSStatus GetProcessBundleLocation(const ProcessSerialNumber* inProcess, FSRef* outLocation)
try {
    if (!IsThisProcess(inProcess))
        return procNotFound;
    const KyBundleRef bundle = KyBundleGetMainBundle();
    if (bundle != nullptr && KyBundleGetIdentifier(bundle) != nullptr
        && KyURLGetFSRef(Adopted(KyBundleCopyBundleURL(bundle)), outLocation))
        return noErr;

    const Owned<char*, std::free> executable(realpath("/proc/self/exe", nullptr));
    return executable ? FSPathMakeRef(reinterpret_cast<const UInt8*>(executable.Get()), outLocation, nullptr) : fnfErr;
}
PX_CATCH(memFullErr)

OSStatus CopyProcessName(const ProcessSerialNumber* inProcess, KyStringRef* outName)
try {
    if (outName == nullptr)
        return paramErr;
    return WithProcess(inProcess, [&](Process& inFound) -> OSStatus {
        *outName = KyStringCreateWithCString(nullptr, inFound.Name().c_str(), kKyStringEncodingUTF8);
        return *outName != nullptr ? noErr : memFullErr;
    });
}
PX_CATCH(memFullErr)

KyDictionaryRef ProcessInformationCopyDictionary(const ProcessSerialNumber* inProcess, UInt32)
try {
    Ref<KyStringRef> name;
    if (CopyProcessName(inProcess, name.Out()) != noErr)
        return nullptr;
    const double age = Now() - LockedServer()->process.LaunchTime();
    const auto launchDate = Adopted(KyDateCreate(nullptr, KyAbsoluteTimeGetCurrent() - age));
    return MakeDictionary(
        { { KYSTR("pid"), MakeNumber(getpid()) }, { KYSTR("Name"), name }, { kLqLaunchTimeKey, launchDate } })
        .Leak();
}
PX_CATCH(nullptr)

OSErr SetFrontProcess(const ProcessSerialNumber* inProcess)
try {
    return WithProcess(inProcess, [](Process& ioProcess) {
        if (!ioProcess.IsFront())
            ioProcess.BringToFront();
    });
}
PX_CATCH(memFullErr)

OSStatus TPSSetFrontProcess(const ProcessSerialNumber* inProcess)
try {
    return WithProcess(inProcess, [](Process& ioProcess) { ioProcess.BringToFront(); });
}
PX_CATCH(memFullErr)

Boolean IsProcessVisible(const ProcessSerialNumber* inProcess)
{
    Boolean visible = false;
    return _GetProcessVisibility(inProcess, &visible) == noErr && visible;
}

OSErr _GetProcessVisibility(const ProcessSerialNumber* inProcess, Boolean* outVisible)
try {
    if (outVisible == nullptr)
        return paramErr;
    if (!IsThisProcess(inProcess))
        return procNotFound;
    *outVisible = !LockedServer()->process.IsHidden();
    return noErr;
}
PX_CATCH(memFullErr)

OSErr ShowHideProcess(const ProcessSerialNumber* inProcess, Boolean inVisible)
try {
    return WithProcess(inProcess, [&](Process& ioProcess) { ioProcess.RequestVisibility(inVisible); });
}
PX_CATCH(memFullErr)

OSErr WakeUpProcess(const ProcessSerialNumber* inProcess)
try {
    if (!IsThisProcess(inProcess))
        return procNotFound;
    if (const auto hook = sWakeUpHook.load())
        hook();
    return noErr;
}
PX_CATCH(memFullErr)

void _SetPlexkitWakeUpHook(void (*inHook)(void))
{
    sWakeUpHook = inHook;
}

OSErr KillProcess(const ProcessSerialNumber* inProcess)
try {
    if (!IsThisProcess(inProcess))
        return procNotFound;
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}
PX_CATCH(memFullErr)

void ExitToShell()
try {
    std::exit(EXIT_SUCCESS);
}
PX_CATCH()

UInt32 ApplicationTypeGet()
try {
    return GetApplicationIsDaemon() ? kApplicationTypeDaemon : kApplicationTypeForeground;
}
PX_CATCH(UInt32 {})

Boolean GetApplicationIsDaemon()
try {
    static const bool sIsDaemon = BundleFlag(KYSTR("LqDaemon"));
    return sIsDaemon;
}
PX_CATCH(false)

OSStatus TPSSetNotifications(UInt32 inMask)
try {
    LockedServer()->process.wantedNotifications |= inMask;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus TPSClearNotifications(UInt32 inMask)
try {
    LockedServer()->process.wantedNotifications &= ~inMask;
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus TPSSignalAppReady(const ProcessSerialNumber* inProcess)
try {
    return WithProcess(inProcess, [](Process& ioProcess) { ioProcess.SignalReady(); });
}
PX_CATCH(memFullErr)

OSStatus TPSSetProcessAttributes(const ProcessSerialNumber* inProcess, UInt32 inAttributes, UInt32 inMask, UInt32)
try {
    return WithProcess(inProcess, [&](Process& ioProcess) {
        ioProcess.SetAttributes((ioProcess.Attributes() & ~inMask) | (inAttributes & inMask));
    });
}
PX_CATCH(memFullErr)

OSStatus TPSGetKeyFocusProcess(ProcessSerialNumber* outProcess)
try {
    return AnswerWho(LockedServer()->process.HasKeyFocus(), outProcess);
}
PX_CATCH(memFullErr)

OSStatus TPSStealKeyFocus(const ProcessSerialNumber* inProcess, UInt32)
try {
    return WithProcess(inProcess, [](Process& ioProcess) { ioProcess.SetKeyFocusStolen(true); });
}
PX_CATCH(memFullErr)

OSStatus TPSReleaseKeyFocus(const ProcessSerialNumber* inProcess)
try {
    return WithProcess(inProcess, [](Process& ioProcess) { ioProcess.SetKeyFocusStolen(false); });
}
PX_CATCH(memFullErr)

OSStatus TPSOverrideKeyRegistration(const ProcessSerialNumber* inProcess, UInt32 inClass)
try {
    return OverrideKeyClass(inProcess, inClass, true);
}
PX_CATCH(memFullErr)

OSStatus TPSUnoverrideKeyRegistration(const ProcessSerialNumber* inProcess, UInt32 inClass)
try {
    return OverrideKeyClass(inProcess, inClass, false);
}
PX_CATCH(memFullErr)

OSStatus TPSPostHideReq(const ProcessSerialNumber* inProcess)
try {
    return ShowHideProcess(inProcess, false);
}
PX_CATCH(memFullErr)

OSStatus TPSPostShowReq(const ProcessSerialNumber* inProcess)
try {
    return ShowHideProcess(inProcess, true);
}
PX_CATCH(memFullErr)

OSStatus TPSPostHideMostReq(const ProcessSerialNumber* inProcess)
try {
    return IsSystemProcess(inProcess) ? TPSPostHideReq(&Process::SerialNumber())
                                      : WithProcess(inProcess, [](Process&) {});
}
PX_CATCH(memFullErr)

OSStatus TPSPostShowAllReq()
try {
    return TPSPostShowReq(&Process::SerialNumber());
}
PX_CATCH(memFullErr)

OSStatus TPSDequeueServiceReq(TPSServiceRequest* outRequest)
try {
    const auto request = LockedServer()->process.TakeRequest();
    if (!request)
        return procNotFound;
    StoreIfWanted(outRequest, *request);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus TPSCompleteServiceReq(UInt32 inID, OSStatus inResult)
try {
    return LockedServer()->process.CompleteRequest(inID, inResult == noErr) ? noErr : paramErr;
}
PX_CATCH(memFullErr)

OSStatus TPSGetHiddenProcessCount(UInt32 inAttributes, UInt32 inMask, UInt32* outVisible, UInt32* outHidden)
try {
    return WithProcess(&Process::SerialNumber(), [&](Process& inProcess) {
        const bool counts = (inProcess.Attributes() & inMask) == inAttributes;
        StoreIfWanted(outVisible, counts && !inProcess.IsHidden());
        StoreIfWanted(outHidden, counts && inProcess.IsHidden());
    });
}
PX_CATCH(memFullErr)
