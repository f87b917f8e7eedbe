// The process manager and the private process services.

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
{
    return AnswerWho(true, outProcess);
}

OSErr GetFrontProcess(ProcessSerialNumber* outProcess)
{
    return AnswerWho(LockedServer()->process.IsFront(), outProcess);
}

OSErr _GetFrontUIProcess(ProcessSerialNumber* outProcess)
{
    return AnswerWho(LockedServer()->process.OwnsMenuBar(), outProcess);
}

OSErr GetNextProcess(ProcessSerialNumber* ioProcess)
{
    if (ioProcess == nullptr)
        return paramErr;
    if (ioProcess->highLongOfPSN == 0 && ioProcess->lowLongOfPSN == kNoProcess)
        return AnswerWho(true, ioProcess);
    *ioProcess = { 0, kNoProcess };
    return procNotFound;
}

OSStatus GetProcessForPID(pid_t inPID, ProcessSerialNumber* outProcess)
{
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

OSErr SameProcess(const ProcessSerialNumber* inFirst, const ProcessSerialNumber* inSecond, Boolean* outSame)
{
    if (inFirst == nullptr || inSecond == nullptr || outSame == nullptr)
        return paramErr;
    *outSame = TPSEqualProcess(inFirst, inSecond);
    return noErr;
}

Boolean TPSEqualProcess(const ProcessSerialNumber* inFirst, const ProcessSerialNumber* inSecond)
{
    if (IsThisProcess(inFirst))
        return IsThisProcess(inSecond);
    return inFirst && inSecond && inFirst->highLongOfPSN == inSecond->highLongOfPSN
        && inFirst->lowLongOfPSN == inSecond->lowLongOfPSN;
}

OSStatus TPSGetProcessInfo(
    const ProcessSerialNumber* inProcess, TPSProcessInfoRec* outInfo, char* outName, size_t inNameSize)
{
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

OSErr GetProcessInformation(const ProcessSerialNumber* inProcess, ProcessInfoRec* ioInfo)
{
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

OSStatus GetProcessBundleLocation(const ProcessSerialNumber* inProcess, FSRef* outLocation)
{
    if (!IsThisProcess(inProcess))
        return procNotFound;
    const KyBundleRef bundle = KyBundleGetMainBundle();
    if (bundle != nullptr && KyBundleGetIdentifier(bundle) != nullptr
        && KyURLGetFSRef(Adopted(KyBundleCopyBundleURL(bundle)), outLocation))
        return noErr;

    const Owned<char*, std::free> executable(realpath("/proc/self/exe", nullptr));
    return executable ? FSPathMakeRef(reinterpret_cast<const UInt8*>(executable.Get()), outLocation, nullptr) : fnfErr;
}

OSStatus CopyProcessName(const ProcessSerialNumber* inProcess, KyStringRef* outName)
{
    if (outName == nullptr)
        return paramErr;
    return WithProcess(inProcess, [&](Process& inFound) -> OSStatus {
        *outName = KyStringCreateWithCString(nullptr, inFound.Name().c_str(), kKyStringEncodingUTF8);
        return *outName != nullptr ? noErr : memFullErr;
    });
}

KyDictionaryRef ProcessInformationCopyDictionary(const ProcessSerialNumber* inProcess, UInt32)
{
    Ref<KyStringRef> name;
    if (CopyProcessName(inProcess, name.Out()) != noErr)
        return nullptr;
    const double age = Now() - LockedServer()->process.LaunchTime();
    const auto launchDate = Adopted(KyDateCreate(nullptr, KyAbsoluteTimeGetCurrent() - age));
    return MakeDictionary(
        { { KYSTR("pid"), MakeNumber(getpid()) }, { KYSTR("Name"), name }, { kLqLaunchTimeKey, launchDate } })
        .Leak();
}

OSErr SetFrontProcess(const ProcessSerialNumber* inProcess)
{
    return WithProcess(inProcess, [](Process& ioProcess) {
        if (!ioProcess.IsFront())
            ioProcess.BringToFront();
    });
}

OSStatus TPSSetFrontProcess(const ProcessSerialNumber* inProcess)
{
    return WithProcess(inProcess, [](Process& ioProcess) { ioProcess.BringToFront(); });
}

Boolean IsProcessVisible(const ProcessSerialNumber* inProcess)
{
    return IsThisProcess(inProcess) && !LockedServer()->process.IsHidden();
}

OSErr ShowHideProcess(const ProcessSerialNumber* inProcess, Boolean inVisible)
{
    return WithProcess(inProcess, [&](Process& ioProcess) { ioProcess.RequestVisibility(inVisible); });
}

OSErr WakeUpProcess(const ProcessSerialNumber* inProcess)
{
    if (!IsThisProcess(inProcess))
        return procNotFound;
    if (const auto hook = sWakeUpHook.load())
        hook();
    return noErr;
}

void _SetPlexkitWakeUpHook(void (*inHook)(void))
{
    sWakeUpHook = inHook;
}

OSErr KillProcess(const ProcessSerialNumber* inProcess)
{
    if (!IsThisProcess(inProcess))
        return procNotFound;
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
}

void ExitToShell()
{
    std::exit(EXIT_SUCCESS);
}

UInt32 ApplicationTypeGet()
{
    return GetApplicationIsDaemon() ? kApplicationTypeDaemon : kApplicationTypeForeground;
}

Boolean GetApplicationIsDaemon()
{
    static const bool sIsDaemon = BundleFlag(KYSTR("LqDaemon"));
    return sIsDaemon;
}

OSStatus TPSSetNotifications(UInt32 inMask)
{
    LockedServer()->process.wantedNotifications |= inMask;
    return noErr;
}

OSStatus TPSClearNotifications(UInt32 inMask)
{
    LockedServer()->process.wantedNotifications &= ~inMask;
    return noErr;
}

OSStatus TPSSignalAppReady(const ProcessSerialNumber* inProcess)
{
    return WithProcess(inProcess, [](Process& ioProcess) { ioProcess.SignalReady(); });
}

OSStatus TPSSetProcessAttributes(const ProcessSerialNumber* inProcess, UInt32 inAttributes, UInt32 inMask, UInt32)
{
    return WithProcess(inProcess, [&](Process& ioProcess) {
        ioProcess.SetAttributes((ioProcess.Attributes() & ~inMask) | (inAttributes & inMask));
    });
}

OSStatus TPSGetKeyFocusProcess(ProcessSerialNumber* outProcess)
{
    return AnswerWho(LockedServer()->process.HasKeyFocus(), outProcess);
}

OSStatus TPSStealKeyFocus(const ProcessSerialNumber* inProcess, UInt32)
{
    return WithProcess(inProcess, [](Process& ioProcess) { ioProcess.SetKeyFocusStolen(true); });
}

OSStatus TPSReleaseKeyFocus(const ProcessSerialNumber* inProcess)
{
    return WithProcess(inProcess, [](Process& ioProcess) { ioProcess.SetKeyFocusStolen(false); });
}

OSStatus TPSOverrideKeyRegistration(const ProcessSerialNumber* inProcess, UInt32 inClass)
{
    return OverrideKeyClass(inProcess, inClass, true);
}

OSStatus TPSUnoverrideKeyRegistration(const ProcessSerialNumber* inProcess, UInt32 inClass)
{
    return OverrideKeyClass(inProcess, inClass, false);
}

OSStatus TPSPostHideReq(const ProcessSerialNumber* inProcess)
{
    return ShowHideProcess(inProcess, false);
}

OSStatus TPSPostShowReq(const ProcessSerialNumber* inProcess)
{
    return ShowHideProcess(inProcess, true);
}

OSStatus TPSPostHideMostReq(const ProcessSerialNumber* inProcess)
{
    return IsSystemProcess(inProcess) ? TPSPostHideReq(&Process::SerialNumber())
                                      : WithProcess(inProcess, [](Process&) {});
}

OSStatus TPSPostShowAllReq()
{
    return TPSPostShowReq(&Process::SerialNumber());
}

OSStatus TPSDequeueServiceReq(TPSServiceRequest* outRequest)
{
    const auto request = LockedServer()->process.TakeRequest();
    if (!request)
        return procNotFound;
    StoreIfWanted(outRequest, *request);
    return noErr;
}

OSStatus TPSCompleteServiceReq(UInt32 inID, OSStatus inResult)
{
    return LockedServer()->process.CompleteRequest(inID, inResult == noErr) ? noErr : paramErr;
}

OSStatus TPSGetHiddenProcessCount(UInt32 inAttributes, UInt32 inMask, UInt32* outVisible, UInt32* outHidden)
{
    return WithProcess(&Process::SerialNumber(), [&](Process& inProcess) {
        const bool counts = (inProcess.Attributes() & inMask) == inAttributes;
        StoreIfWanted(outVisible, counts && !inProcess.IsHidden());
        StoreIfWanted(outHidden, counts && inProcess.IsHidden());
    });
}
