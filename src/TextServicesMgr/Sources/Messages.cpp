// The text services' messages to the input-method interface server, the keyboard viewer and the text services of
// other processes, and the process's own port, which answers theirs. Payloads are XML property lists.

#include "TextServicesMgr/Sources/Messages.h"

#include "InputSources/InputSources.h"
#include "Support/Report.h"

#include <Platform/KyDictionary.h>
#include <Platform/KyMessagePort.h>
#include <Platform/KyNumber.h>
#include <Platform/KyPropertyList.h>
#include <Platform/Processes.h>
#include <Platform/Scripts.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace {

constexpr const char* kUIServerPortName = "orvel.tsm.uiserver";
constexpr const char* kKeyboardViewerPortName = "orvel.tsm.keyboardviewer";
constexpr const char* kProcessPortPrefix = "orvel.tsm.portname.psn_";
constexpr KyTimeInterval kReplyTimeout = 10.0;
constexpr SInt32 kPortNotMade = -1;
constexpr SInt32 kNoMainRunLoop = -2;
constexpr SInt32 kNoRunLoopSource = -3;
constexpr OSStatus kNoPeer = -1;
constexpr OSStatus kNotTaken = -2;
constexpr SInt32 kLastMessageID = 20;

enum ReceivedMessage : SInt32 {
    kReceivedConfigChanged = 1,
    kReceivedPaletteUpdate = 4,
    kReceivedSelectSource = 7,
    kReceivedToggleSource = 8,
    kReceivedCurrentLayout = 20,
};

KyStringRef String(const char* inText)
{
    return KyStringCreateWithCString(nullptr, inText, kKyStringEncodingUTF8);
}

/// Owns one Ky object until the scope ends.
template<typename T>
class Owned {
public:
    explicit Owned(T inObject = nullptr)
        : fObject(inObject)
    {
    }
    ~Owned()
    {
        if (fObject != nullptr)
            KyRelease(fObject);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T Get() const { return fObject; }
    T Release()
    {
        T object = fObject;
        fObject = nullptr;
        return object;
    }

private:
    T fObject;
};

KyDataRef XMLOf(KyPropertyListRef inList)
{
    return inList != nullptr ? KyPropertyListCreateXMLData(nullptr, inList) : nullptr;
}

/// The envelope of messages to the server and the viewer: the sender, and the payload when there is one.
KyDataRef EnvelopeOf(KyPropertyListRef inPayload, OSStatus* outErr)
{
    ProcessSerialNumber current {};
    if (const OSErr err = GetCurrentProcess(&current); err != noErr) {
        PX_REPORT("err == noErr", "TSMSendMessageWithReplyToProcess_NoProcess", err);
        *outErr = err;
        return nullptr;
    }
    const UInt32 words[2] = { current.highLongOfPSN, current.lowLongOfPSN };
    Owned<KyDataRef> sender(KyDataCreate(nullptr, reinterpret_cast<const UInt8*>(words), sizeof(words)));
    Owned<KyMutableDictionaryRef> envelope(
        KyDictionaryCreateMutable(nullptr, 2, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    Owned<KyStringRef> senderKey(String("tsmMessagePSNKey"));
    Owned<KyStringRef> objectKey(String("tsmMessageObjectKey"));
    KyDataRef data = nullptr;
    if (sender.Get() != nullptr && envelope.Get() != nullptr) {
        KyDictionarySetValue(envelope.Get(), senderKey.Get(), sender.Get());
        if (inPayload != nullptr)
            KyDictionarySetValue(envelope.Get(), objectKey.Get(), inPayload);
        data = XMLOf(envelope.Get());
    }
    if (data == nullptr) {
        PX_REPORT("data != NULL", "TSMSendMessageWithReplyToProcess_NoData", memFullErr);
        *outErr = memFullErr;
    }
    return data;
}

OSStatus Send(SInt32 inMessageID, KyDataRef inData, KyDataRef* outReply, KyStringRef inPortName)
{
    // A message port is no counted object: it has one owner, who releases it.
    const std::unique_ptr<std::remove_pointer_t<KyMessagePortRef>, decltype(&KyMessagePortRelease)> remote(
        KyMessagePortCreateRemote(nullptr, inPortName), KyMessagePortRelease);
    if (remote.get() == nullptr)
        return kNoPeer;
    const bool waits = outReply != nullptr;
    const KyTimeInterval timeout = waits ? kReplyTimeout : 0;
    const SInt32 sent = KyMessagePortSendRequest(
        remote.get(), inMessageID, inData, timeout, timeout, waits ? kKyRunLoopCommonModes : nullptr, outReply);
    return sent == kKyMessagePortSuccess ? OSStatus { noErr } : kNotTaken;
}

OSStatus TSMSendMessageWithReplyToProcess(
    SInt32 inMessageID, KyPropertyListRef inPayload, KyDataRef* outReply, KyStringRef inPortName)
{
    OSStatus err = noErr;
    Owned<KyDataRef> data(EnvelopeOf(inPayload, &err));
    if (data.Get() == nullptr)
        return err;
    return Send(inMessageID, data.Get(), outReply, inPortName);
}

OSStatus SendToNamed(const char* inPortName, SInt32 inMessageID, KyPropertyListRef inPayload)
{
    Owned<KyStringRef> name(String(inPortName));
    return TSMSendMessageWithReplyToProcess(inMessageID, inPayload, nullptr, name.Get());
}

/// A flattened input source, or nothing when it cannot be flattened.
std::optional<Owned<KyDictionaryRef>> Flattened(TSMInputSourceRef inSource)
{
    KyDictionaryRef flat = nullptr;
    if (inSource == nullptr || !_CreateFlattenedInputSource(inSource, &flat) || flat == nullptr)
        return std::nullopt;
    return std::optional<Owned<KyDictionaryRef>>(std::in_place, flat);
}

void SendSourceToUIServer(SInt32 inMessageID, TSMInputSourceRef inSource)
{
    if (auto flat = Flattened(inSource))
        TSMSendMessageToUIServer(inMessageID, flat->Get());
}

/// The current script's keyboard layout, as the viewer is told of it.
SInt32 CurrentKeyboardLayoutID()
{
    return static_cast<SInt16>(GetScriptVariable(utGetCurrentScript(), smScriptKeys));
}

KyDataRef StatusReply(SInt32 inStatus)
{
    Owned<KyMutableDictionaryRef> reply(
        KyDictionaryCreateMutable(nullptr, 1, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    Owned<KyStringRef> key(String("tsmInputModeReplyToServerErrorKey"));
    Owned<KyNumberRef> value(KyNumberCreate(nullptr, kKyNumberSInt32Type, &inStatus));
    if (reply.Get() == nullptr || value.Get() == nullptr)
        return nullptr;
    KyDictionarySetValue(reply.Get(), key.Get(), value.Get());
    return XMLOf(reply.Get());
}

/// A payload that must be a property list; nothing for one that cannot be read.
std::optional<Owned<KyPropertyListRef>> ReadPayload(KyDataRef inData)
{
    if (inData == nullptr)
        return std::nullopt;
    KyStringRef error = nullptr;
    KyPropertyListRef list = KyPropertyListCreateFromXMLData(nullptr, inData, 0, &error);
    if (error != nullptr) {
        PX_REPORT("error == NULL", "TSMMessagePortCallBack_Err", paramErr);
        KyRelease(error);
    }
    if (list == nullptr)
        return std::nullopt;
    return std::optional<Owned<KyPropertyListRef>>(std::in_place, list);
}

KyDataRef SelectFlattenedSource(KyDataRef inData, bool inToggle)
{
    const auto payload = ReadPayload(inData);
    if (!payload) {
        PX_REPORT("payload != NULL", "TSMMessagePortCallBack_Err", paramErr);
        return nullptr;
    }
    Owned<TSMInputSourceRef> source(_CreateUnflattenedInputSource(payload->Get()));
    OSStatus status = noErr;
    if (source.Get() != nullptr) {
        if (!inToggle) {
            status = TSMSelectInputSource(source.Get());
        } else {
            const auto selected =
                static_cast<KyBooleanRef>(TSMGetInputSourceProperty(source.Get(), kTSMInputSourcePropertyIsSelected));
            const bool isSelected = selected != nullptr && KyBooleanGetValue(selected);
            status = isSelected ? TSMDeselectInputSource(source.Get()) : TSMSelectInputSource(source.Get());
        }
    }
    return StatusReply(status);
}

KyDataRef CurrentLayoutReply()
{
    Owned<KyMutableDictionaryRef> reply(
        KyDictionaryCreateMutable(nullptr, 1, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    Owned<KyStringRef> key(String("tsmCurrentKeyboardLayoutKey"));
    const SInt32 layout = CurrentKeyboardLayoutID();
    Owned<KyNumberRef> value(KyNumberCreate(nullptr, kKyNumberSInt32Type, &layout));
    if (reply.Get() == nullptr || value.Get() == nullptr)
        return nullptr;
    KyDictionarySetValue(reply.Get(), key.Get(), value.Get());
    return XMLOf(reply.Get());
}

}

KyStringRef CreateTSMPortName(const ProcessSerialNumber& inProcess)
{
    const std::string name = std::string(kProcessPortPrefix)
        + std::to_string(static_cast<SInt32>(inProcess.highLongOfPSN))
        + std::to_string(static_cast<SInt32>(inProcess.lowLongOfPSN));
    return String(name.c_str());
}

KyDataRef TSMMessagePortCallBack(KyMessagePortRef, SInt32 inMessageID, KyDataRef inData, void*)
{
    if (inMessageID < 0 || inMessageID > kLastMessageID)
        return nullptr;
    switch (inMessageID) {
    case kReceivedConfigChanged:
    case kReceivedPaletteUpdate: return StatusReply(paramErr);
    case kReceivedSelectSource: return SelectFlattenedSource(inData, false);
    case kReceivedToggleSource: return SelectFlattenedSource(inData, true);
    case kReceivedCurrentLayout: return CurrentLayoutReply();
    default: return nullptr;
    }
}

OSStatus InitializeTSMMessageReceiving()
{
    static bool sReceiving = false;
    if (sReceiving)
        return noErr;
    ProcessSerialNumber current {};
    PX_PROPAGATE(GetCurrentProcess(&current));
    Owned<KyStringRef> name(CreateTSMPortName(current));
    KyMessagePortRef port = KyMessagePortCreateLocal(nullptr, name.Get(), TSMMessagePortCallBack, nullptr);
    if (port == nullptr)
        return kPortNotMade;
    const KyRunLoopRef loop = KyRunLoopGetMain();
    if (loop == nullptr) {
        KyMessagePortRelease(port);
        return kNoMainRunLoop;
    }
    KyRunLoopSourceRef source = KyMessagePortCreateRunLoopSource(nullptr, port, 0);
    if (source == nullptr) {
        KyMessagePortRelease(port);
        return kNoRunLoopSource;
    }
    // The port lives for the rest of the process, answering from the main run loop.
    KyRunLoopAddSource(loop, source, kKyRunLoopCommonModes);
    KyRelease(source);
    sReceiving = true;
    return noErr;
}

OSStatus TSMSendMessageToUIServer(SInt32 inMessageID, KyPropertyListRef inPayload)
{
    return SendToNamed(kUIServerPortName, inMessageID, inPayload);
}

OSStatus TSMSendMessageToKeyboardViewer(SInt32 inMessageID, KyPropertyListRef inPayload)
{
    return SendToNamed(kKeyboardViewerPortName, inMessageID, inPayload);
}

OSStatus TSMSendMessageToKeyFocusProcessTSM(SInt32 inMessageID, KyPropertyListRef inPayload)
{
    ProcessSerialNumber focus {};
    PX_PROPAGATE(TPSGetKeyFocusProcess(&focus));
    Owned<KyStringRef> name(CreateTSMPortName(focus));
    Owned<KyDataRef> data(XMLOf(inPayload));
    if (data.Get() == nullptr)
        return memFullErr;
    return Send(inMessageID, data.Get(), nullptr, name.Get());
}

OSStatus TSMSendInputModesConfigChangedNotificaton()
{
    return TSMSendMessageToUIServer(kUIServerInputModesConfigChanged, nullptr);
}

void SendInputSourceSwitchBeginMessageToUIServer(TSMInputSourceRef inSource)
{
    SendSourceToUIServer(kUIServerSwitchBegin, inSource);
}

void SendInputSourceSwitchMessageToUIServer(TSMInputSourceRef inSource)
{
    SendSourceToUIServer(kUIServerSwitchShow, inSource);
}

void CommitInputSourceSwitchMessageToUIServer(TSMInputSourceRef inSource)
{
    SendSourceToUIServer(kUIServerSwitchCommit, inSource);
}

OSStatus SendInputSourceChangedMessageToUIServer(TSMInputSourceRef inSource)
{
    const auto kind = static_cast<KyStringRef>(TSMGetInputSourceProperty(inSource, kTSMInputSourcePropertyKind));
    const bool keyboard = kind != nullptr
        && (KyEqual(kind, kTSMInputSourceKindKeyboardLayout) || KyEqual(kind, kTSMInputSourceKindKeyboardInputMode)
            || KyEqual(kind, kTSMInputSourceKindKeyboardInputMethod));
    if (!PX_CHECK_AS(keyboard, "a keyboard input source", "SendInputSourceChangedMessageToUIServer_NotKeyboard"))
        return paramErr;
    SendSourceToUIServer(kUIServerSourceChanged, inSource);
    return noErr;
}

void SendCurrentKeyboardLayoutMessageToKeyboardViewer()
{
    const SInt32 layout = CurrentKeyboardLayoutID();
    Owned<KyNumberRef> number(KyNumberCreate(nullptr, kKyNumberSInt32Type, &layout));
    TSMSendMessageToKeyboardViewer(kViewerCurrentLayout, number.Get());
}

void SendLayoutOverrideSpecifiedMessageToKeyboardViewer()
{
    TSMSendMessageToKeyboardViewer(kViewerOverrideSpecified, nullptr);
}

void SendLayoutOverrideRemovedMessageToKeyboardViewer()
{
    TSMSendMessageToKeyboardViewer(kViewerOverrideRemoved, nullptr);
}

void SendInputSourceSelectedMessageToKeyFocusTSM(TSMInputSourceRef inSource)
{
    if (auto flat = Flattened(inSource))
        TSMSendMessageToKeyFocusProcessTSM(kFocusSourceSelected, flat->Get());
}
