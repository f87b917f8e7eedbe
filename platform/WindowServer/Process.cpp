// The one process that the server serves.

#include "WindowServer/Process.h"

#include "Support/Numeric.h"
#include "WindowServer/Server.h"

#include <Platform/KyBundle.h>
#include <Platform/KyNumber.h>
#include <Platform/OvEvents.h>

#include <cerrno>

#include <unistd.h>

namespace WindowServer {

namespace {

/// A flag of a suspend record: another process has taken over the menu bar.
constexpr SInt16 kMenuBarLostFlag = 0x40;
/// Process numbers start above those that stand for no process, the system and the current process.
constexpr UInt32 kFirstSerialNumber = 0x1000;

void SendQuitEvent()
{
    OvDesc address {}, event {};
    const ProcessSerialNumber self { 0, kCurrentProcess };
    if (OvCreateDesc(typeProcessSerialNumber, &self, sizeof self, &address) == noErr
        && OvCreateOrvelEvent(
               kCoreEventClass, kOvQuitApplication, &address, kAutoGenerateReturnID, kAnyTransactionID, &event)
            == noErr)
        OvSendMessage(&event, nullptr, kOvNoReply, kOvDefaultTimeout);
    OvDisposeDesc(&event);
    OvDisposeDesc(&address);
}

KyTypeRef BundleValue(KyStringRef inKey)
{
    const KyBundleRef bundle = KyBundleGetMainBundle();
    return bundle ? KyBundleGetValueForInfoDictionaryKey(bundle, inKey) : nullptr;
}

}

bool BundleFlag(KyStringRef inKey)
{
    const KyTypeRef value = BundleValue(inKey);
    return value != nullptr && (value == kKyBooleanTrue || KyEqual(value, KYSTR("1")));
}

const ProcessSerialNumber& Process::SerialNumber()
{
    // A process made by fork keeps its parent's number, as it keeps the parent's ports.
    static const ProcessSerialNumber sNumber { 0, kFirstSerialNumber + static_cast<UInt32>(getpid()) };
    return sNumber;
}

Process::Process(Server& ioServer)
    : fServer(ioServer)
    , fLaunchTime(Now())
{
}

DwSEventRecord Process::MakeNotification(UInt32 inCode, const ProcessSerialNumber& inAbout) const
{
    DwSEventRecord record = fServer.input.MakeRecord(kDwSEventAppNotification);
    record.data.process = {
        .notifyCode = UInt16(inCode), .targetHiPSN = inAbout.highLongOfPSN, .targetLoPSN = inAbout.lowLongOfPSN
    };
    return record;
}

void Process::PostIfWanted(UInt32 inMask, const DwSEventRecord& inRecord)
{
    if ((wantedNotifications & inMask) != 0)
        fServer.Client().Post(inRecord);
}

void Process::SignalReady()
{
    if (!std::exchange(fIsReady, true) && fIsFront)
        fServer.input.PostCompound(kDwSEventAppResume, 0);
}

void Process::FrontChanged()
{
    fHasStolenKeyFocus = false;
    fServer.windows.ProcessActivationChanged(fIsFront);
    PostIfWanted(kTPSNotifyFrontSwitched,
        MakeNotification(kTPSNotifyFrontSwitched, fIsFront ? SerialNumber() : kSystemSerialNumber));
}

void Process::BringToFront(const Window* inClicked)
{
    RequestVisibility(true);
    fOwnsMenuBar = true;
    if (fIsReady)
        fServer.input.PostCompound(kDwSEventAppResume, 0, inClicked);
    if (!std::exchange(fIsFront, true))
        FrontChanged();
}

void Process::SendToBack(bool inLosesMenuBar)
{
    fOwnsMenuBar = fOwnsMenuBar && !inLosesMenuBar;
    if (!std::exchange(fIsFront, false))
        return;
    if (fIsReady)
        fServer.input.PostCompound(kDwSEventAppSuspend, inLosesMenuBar ? kMenuBarLostFlag : 0);
    FrontChanged();
}

void Process::SetHostFocus(bool inHasFocus)
{
    if (!inHasFocus) {
        fServer.input.ReleaseAllKeys();
        if (fHasStolenKeyFocus)
            fServer.Client().Post(MakeNotification(kTPSNotifyLostKeyFocus));
        fHasStolenKeyFocus = false;
        SendToBack(false);
    } else if (!fIsFront && !fIsHidden) {
        BringToFront();
    }
}

void Process::SetKeyFocusStolen(bool inStolen)
{
    fHasStolenKeyFocus = inStolen && !fIsFront;
}

void Process::AskToQuit()
{
    fServer.RunOnMainLoop(SendQuitEvent);
}

void Process::RequestVisibility(bool inVisible)
{
    const bool willBeVisible = fOpenRequests.empty() ? !fIsHidden : fOpenRequests.back().kind == kTPSServiceRequestShow;
    if (inVisible == willBeVisible)
        return;
    const TPSServiceRequest request { inVisible ? kTPSServiceRequestShow : kTPSServiceRequestHide, ++fLastRequestID };
    fWaitingRequests.push_back(request);
    fOpenRequests.push_back(request);
    fServer.Client().Post(MakeNotification(kTPSNotifyServiceRequest));
}

std::optional<TPSServiceRequest> Process::TakeRequest()
{
    if (fWaitingRequests.empty())
        return std::nullopt;
    const TPSServiceRequest request = fWaitingRequests.front();
    fWaitingRequests.pop_front();
    return request;
}

bool Process::CompleteRequest(UInt32 inID, bool inSucceeded)
{
    const auto request = std::ranges::find(fOpenRequests, inID, &TPSServiceRequest::id);
    if (request == fOpenRequests.end())
        return false;
    if (inSucceeded)
        fIsHidden = request->kind == kTPSServiceRequestHide;
    fOpenRequests.erase(fOpenRequests.begin(), request + 1);
    if (fIsHidden && fOpenRequests.empty())
        SendToBack(true);
    fServer.launcher.Rearrange(kCoreQuayloRectChangedItems);
    return true;
}

UInt32 Process::Attributes()
{
    if (!fAttributes) {
        fAttributes = 0;
        SetBits(*fAttributes, kTPSAttributeBackgroundOnly, BundleFlag(KYSTR("LqBackgroundOnly")));
        SetBits(*fAttributes, kTPSAttributeUIElement, BundleFlag(KYSTR("LqUIElement")));
    }
    return *fAttributes;
}

void Process::SetAttributes(UInt32 inAttributes)
{
    const UInt32 old = Attributes();
    if (inAttributes == old)
        return;
    fAttributes = inAttributes;

    DwSEventRecord record = MakeNotification(kTPSNotifyAttributesChanged);
    record.data.process.misc1 = record.data.process.attributes = inAttributes;
    record.data.process.misc2 = old;
    PostIfWanted(kTPSNotifyUIModeMask, record);

    constexpr UInt32 kFaceless = kTPSAttributeBackgroundOnly | kTPSAttributeUIElement;
    if ((old & kFaceless) != 0 && (inAttributes & kFaceless) == 0)
        PostIfWanted(kTPSNotifyBecameForeground, MakeNotification(kTPSNotifyBecameForeground));
}

const std::string& Process::Name()
{
    if (fName.empty())
        fName = TextOf(BundleValue(kKyBundleNameKey));
    if (fName.empty())
        fName = program_invocation_short_name;
    return fName;
}

}
