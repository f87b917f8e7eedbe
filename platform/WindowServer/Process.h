// The one process that the server serves: whether it is in front, hidden or has the keys, and the records that say so.
#pragma once

#include "WindowServer/Window.h"

#include <Platform/Processes.h>

#include <deque>

namespace WindowServer {

class Server;

class Process {
public:
    /// This process's number, made from its process ID: programs that run at once meet in one folder of message
    /// ports, where each names its own port after its number.
    static const ProcessSerialNumber& SerialNumber();
    /// Stands for whatever is in front when this process is not.
    static constexpr ProcessSerialNumber kSystemSerialNumber { 0, kSystemProcess };

    explicit Process(Server& ioServer);

    bool IsFront() const { return fIsFront; }
    bool IsHidden() const { return fIsHidden; }
    bool HasKeyFocus() const { return fIsFront || fHasStolenKeyFocus; }
    bool OwnsMenuBar() const { return fOwnsMenuBar; }
    /// Seconds since start-up.
    double LaunchTime() const { return fLaunchTime; }

    void SignalReady();
    void BringToFront(const Window* inClicked = nullptr);
    /// The menu bar stays, inactive, unless the process loses that too.
    void SendToBack(bool inLosesMenuBar);
    void SetKeyFocusStolen(bool inStolen);
    void SetHostFocus(bool inHasFocus);
    void AskToQuit();

    void RequestVisibility(bool inVisible);
    std::optional<TPSServiceRequest> TakeRequest();
    bool CompleteRequest(UInt32 inID, bool inSucceeded);

    UInt32 Attributes();
    void SetAttributes(UInt32 inAttributes);
    const std::string& Name();

    UInt32 wantedNotifications = 0;
    UInt32 overriddenKeyClasses = 0;

private:
    void FrontChanged();
    DwSEventRecord MakeNotification(UInt32 inCode, const ProcessSerialNumber& inAbout = SerialNumber()) const;
    void PostIfWanted(UInt32 inMask, const DwSEventRecord& inRecord);

    Server& fServer;
    const double fLaunchTime;
    bool fIsReady = false;
    bool fIsFront = true;
    bool fOwnsMenuBar = true;
    bool fIsHidden = false;
    bool fHasStolenKeyFocus = false;
    std::optional<UInt32> fAttributes;
    std::string fName;
    std::deque<TPSServiceRequest> fWaitingRequests;
    std::vector<TPSServiceRequest> fOpenRequests;
    UInt32 fLastRequestID = 0;
};

/// Whether the main bundle's information has a true value for a key.
bool BundleFlag(KyStringRef inKey);

}
