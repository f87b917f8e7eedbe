// Notification requests: the attention mark, the beep and the note alert.

#define PX_REPORT_PREFIX "Notification Manager: "

#include "Events/EventOwners.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Numeric.h"
#include "Support/Report.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Data/StringUtilities.h"
#include "ToolboxUtils/Process/ProcessHelpers.h"

#include <Platform/KyRunLoop.h>
#include <Platform/KyUserNotification.h>
#include <Platform/Processes.h>
#include <Platform/Sound.h>
#include <Plexa/Notifications.h>

#include <memory>
#include <mutex>

namespace {

constexpr SInt16 kBeepDuration = 8;
constexpr ProcessSerialNumber kThisProcess = { 0, kCurrentProcess };

/// The alert of a request. Ending it takes the alert down, unless it has been answered.
struct NMPrivateData {
    ~NMPrivateData()
    {
        if (ref != nullptr && !complete)
            KyUserNotificationCancel(ref);
        if (source != nullptr)
            KyRunLoopSourceInvalidate(source);
    }

    NMRecPtr nmRec = nullptr;
    EventLoopRef eventLoop = GetCurrentEventLoop();
    Ref<KyUserNotificationRef> ref;
    Ref<KyRunLoopSourceRef> source;
    OwnedEventTimer timer;
    bool complete = false;
};

/// The alerts of all threads. Each is used only by the thread that installed it.
class Alerts {
public:
    static Alerts& Shared()
    {
        static Immortal<Alerts> sShared;
        return *sShared;
    }

    /// The alert as listed, or null when the list cannot grow; the alert then ends with its owner.
    NMPrivateData* Add(std::unique_ptr<NMPrivateData>&& inData)
    {
        const std::lock_guard lock(fLock);
        return CallGuarded(
            "Alerts::Add", [&] { return fAlerts.emplace_back(std::move(inData)).get(); },
            static_cast<NMPrivateData*>(nullptr));
    }

    NMPrivateData* Find(KyUserNotificationRef inRef)
    {
        const std::lock_guard lock(fLock);
        const auto found = std::ranges::find_if(fAlerts, [&](const auto& inData) { return inData->ref == inRef; });
        return found != fAlerts.end() ? found->get() : nullptr;
    }

    /// By the request, not by its private field: in one that was never installed, that may hold anything.
    std::unique_ptr<NMPrivateData> Take(NMRecPtr inRec)
    {
        const std::lock_guard lock(fLock);
        const auto found = std::ranges::find(fAlerts, inRec, [](const auto& inData) { return inData->nmRec; });
        if (found == fAlerts.end())
            return nullptr;
        auto data = std::move(*found);
        fAlerts.erase(found);
        return data;
    }

private:
    std::mutex fLock;
    std::vector<std::unique_ptr<NMPrivateData>> fAlerts;
};

bool RemovesItself(const NMRec& inRec)
{
    return inRec.nmResp == AllOnes<NMUPP>();
}

void SetWantsAttention(bool inWanted)
{
    TPSSetProcessAttributes(
        &kThisProcess, inWanted ? UInt32 { kTPSAttributeWantsAttention } : 0, kTPSAttributeWantsAttention, 0);
    if (!inWanted)
        SpokenNotificationCancel(kSpokenNotificationProcessKind, &kThisProcess);
    else if (SpokenNotificationIsEnabled(kSpokenNotificationProcessKind))
        SpokenNotificationRegister(kSpokenNotificationProcessKind, &kThisProcess);
}

void NMCompleteTimer(EventLoopTimerRef, void* inRequest)
{
    const auto inRec = static_cast<NMRecPtr>(inRequest);
    PX_REQUIRE(inRec->nmResp != NULL, nullptr);
    PX_REQUIRE_AS(!RemovesItself(*inRec), "inRec->nmResp != (NMUPP) -1", nullptr);
    inRec->nmResp(inRec);
}

void NMSourceCallback(KyUserNotificationRef inRef, OptionBits)
{
    NMPrivateData* const data = Alerts::Shared().Find(inRef);
    if (data == nullptr)
        return;
    data->complete = true;
    if (RemovesItself(*data->nmRec)) {
        NMRemove(data->nmRec);
    } else if (data->nmRec->nmResp != nullptr) {
        PX_VERIFY_AS(InstallEventLoopTimer(data->eventLoop, 0, 0, NMCompleteTimer, data->nmRec, data->timer.Out()),
            "InstallEventLoopTimer( data->eventLoop, 0, 0, NMCompleteTimer, data->nmRec, &data->timer ) == 0");
    }
}

OSErr ShowAlert(NMRec& ioRec)
{
    const auto message = Adopted(TBStringCreateWithPascalString(ioRec.nmStr, GetApplicationTextEncoding(), false));
    PX_REQUIRE_AS(message != nullptr, "values[0] != NULL", "exception_NMInstall_CouldntMakeKyStringMessage", paramErr);
    const auto dict = MakeMutableDictionary();
    PX_REQUIRE(dict != NULL, "exception_NMInstall_CouldntCreateDict", paramErr);
    KyDictionarySetValue(dict, kKyUserNotificationAlertMessageKey, message);
    if (const KyStringRef header = GetCurrentAppNameAsKyString(); PX_CHECK_AS(header != nullptr, "values[1] != NULL"))
        KyDictionarySetValue(dict, kKyUserNotificationAlertHeaderKey, header);

    auto data = MakeUniqueOrNull<NMPrivateData>();
    PX_REQUIRE(data != NULL, "exception_NMInstall_CouldntAllocateData", memFullErr);
    data->nmRec = &ioRec;
    SInt32 error = 0;
    data->ref = Adopted(KyUserNotificationCreate(nullptr, 0, kKyUserNotificationNoteAlertLevel, &error, dict));
    PX_REQUIRE_AS(data->ref != nullptr && error == 0, "err == ERR_SUCCESS",
        "exception_NMInstall_CouldntCreateNotification", memFullErr);
    data->source = Adopted(KyUserNotificationCreateRunLoopSource(nullptr, data->ref, NMSourceCallback, 0));
    PX_REQUIRE(data->source != NULL, "exception_NMInstall_CouldntCreateSource", memFullErr);
    // The list grows before anything is committed, so that a list that cannot grow leaves no alert behind.
    NMPrivateData* const alert = Alerts::Shared().Add(std::move(data));
    PX_REQUIRE_AS(alert != nullptr, "data != NULL", "exception_NMInstall_CouldntAllocateData", memFullErr);

    KyRunLoopAddSource(GetKyRunLoopFromEventLoop(alert->eventLoop), alert->source, kKyRunLoopCommonModes);
    ioRec.nmPrivate = reinterpret_cast<PxRefCon>(alert);
    return noErr;
}

}

NMUPP NewNMUPP(NMProcPtr inProc)
{
    return inProc;
}

void InvokeNMUPP(NMRecPtr inRequest, NMUPP inUPP)
{
    inUPP(inRequest);
}

void DisposeNMUPP(NMUPP) { }

OSErr NMInstall(NMRecPtr inRec)
try {
    PX_REQUIRE(inRec != NULL, "exception_NMInstall_InvalidNMRecPtr", paramErr);
    PX_REQUIRE(inRec->qType == nmType, "exception_NMInstall_InvalidNMRecType", paramErr);

    // A request that is installed again gives up its earlier alert.
    Alerts::Shared().Take(inRec);
    inRec->nmPrivate = 0;
    inRec->nmReserved = 0;

    if (inRec->nmMark != 0 && !RemovesItself(*inRec))
        SetWantsAttention(true);
    if (inRec->nmSound == AllOnes<Handle>())
        SysBeep(kBeepDuration);
    if (inRec->nmStr != nullptr)
        return ShowAlert(*inRec);

    if (RemovesItself(*inRec))
        NMRemove(inRec);
    else if (inRec->nmResp != nullptr)
        inRec->nmResp(inRec);
    return noErr;
}
PX_CATCH(memFullErr)

OSErr NMRemove(NMRecPtr inRec)
try {
    PX_REQUIRE(inRec != NULL, "exception_NMRemove_InvalidNMRecPtr", paramErr);
    PX_REQUIRE(inRec->qType == nmType, "exception_NMRemove_InvalidNMRecType", paramErr);

    inRec->nmPrivate = 0;
    Alerts::Shared().Take(inRec);
    if (inRec->nmMark != 0)
        SetWantsAttention(false);
    return noErr;
}
PX_CATCH(memFullErr)
