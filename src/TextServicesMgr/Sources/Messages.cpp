// The text services' messages to the input-method interface server, the keyboard viewer and the text services of
// other processes, and the process's own port, which answers theirs. Payloads are XML property lists.

#include "TextServicesMgr/Sources/Messages.h"

#include "TextServicesMgr/Sources/InputSourceSelection.h"

#include "InputServices/InputServices.h"
#include "InputSources/InputSources.h"
#include "InputSources/InputSourcesPrivate.h"
#include "Keyboards/Source/InternationalPrefs.h"
#include "Keyboards/Source/KeyboardMenu.h"
#include "Menus/Source/MenuSharedUtils.h"
#include "Support/ByteStream.h"
#include "Support/CallGuard.h"
#include "Support/KyValues.h"
#include "Support/Ref.h"
#include "Support/Report.h"

#include <Platform/KyDictionary.h>
#include <Platform/KyMessagePort.h>
#include <Platform/KyNumber.h>
#include <Platform/KyPropertyList.h>
#include <Platform/KySet.h>
#include <Platform/Processes.h>
#include <Platform/Scripts.h>
#include <Plexa/KeyboardLayouts.h>
#include <Plexa/MenuItems.h>
#include <Plexa/Menus.h>
#include <Plexa/Private/MenuTrackingPrivate.h>
#include <Plexa/Private/MenusPrivate.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr const char* kUIServerPortName = "orvel.tsm.uiserver";
constexpr const char* kKeyboardViewerPortName = "orvel.tsm.keyboardviewer";
constexpr const char* kProcessPortPrefix = "orvel.tsm.portname.psn_";
constexpr KyTimeInterval kReplyTimeout = 10.0;
KyTimeInterval sReplyTimeout = kReplyTimeout;
constexpr SInt32 kPortNotMade = -1;
constexpr SInt32 kNoMainRunLoop = -2;
constexpr SInt32 kNoRunLoopSource = -3;
constexpr OSStatus kNoPeer = -1;
constexpr OSStatus kNotTaken = -2;
constexpr SInt32 kLastMessageID = 20;

enum ReceivedMessage : SInt32 {
    kReceivedConfigChanged = 1,
    kReceivedMenuCommand = 2,
    kReceivedFlattenMenu = 3,
    kReceivedPaletteUpdate = 4,
    kReceivedPaletteItemHit = 5,
    kReceivedPaletteMenu = 6,
    kReceivedSelectSource = 7,
    kReceivedToggleSource = 8,
    kReceivedCurrentLayout = 20,
};

KyStringRef String(const char* inText)
{
    return KyStringCreateWithCString(nullptr, inText, kKyStringEncodingUTF8);
}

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
    // The serial number travels big-endian, high word first, whatever the order of this machine.
    BigEndianWriter serial;
    serial.Write<UInt32>(current.highLongOfPSN).Write<UInt32>(current.lowLongOfPSN);
    const auto sender = Adopted(KyDataCreate(nullptr, serial.Bytes().data(), KyIndex(serial.Bytes().size())));
    const auto envelope = Adopted(
        KyDictionaryCreateMutable(nullptr, 2, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    const auto senderKey = Adopted(String("tsmMessagePSNKey"));
    const auto objectKey = Adopted(String("tsmMessageObjectKey"));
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
    const Owned<KyMessagePortRef, KyMessagePortRelease> remote(KyMessagePortCreateRemote(nullptr, inPortName));
    if (remote == nullptr)
        return kNoPeer;
    const bool waits = outReply != nullptr;
    const KyTimeInterval timeout = waits ? sReplyTimeout : 0;
    const SInt32 sent = KyMessagePortSendRequest(
        remote.Get(), inMessageID, inData, timeout, timeout, waits ? kKyRunLoopCommonModes : nullptr, outReply);
    return sent == kKyMessagePortSuccess ? OSStatus { noErr } : kNotTaken;
}

OSStatus TSMSendMessageWithReplyToProcess(
    SInt32 inMessageID, KyPropertyListRef inPayload, KyDataRef* outReply, KyStringRef inPortName)
{
    OSStatus err = noErr;
    const auto data = Adopted(EnvelopeOf(inPayload, &err));
    if (data.Get() == nullptr)
        return err;
    return Send(inMessageID, data.Get(), outReply, inPortName);
}

OSStatus SendToNamed(const char* inPortName, SInt32 inMessageID, KyPropertyListRef inPayload, KyDataRef* outReply)
{
    const auto name = Adopted(String(inPortName));
    return TSMSendMessageWithReplyToProcess(inMessageID, inPayload, outReply, name.Get());
}

/// A flattened input source, or nothing when it cannot be flattened.
Ref<KyDictionaryRef> Flattened(TSMInputSourceRef inSource)
{
    Ref<KyDictionaryRef> flat;
    if (inSource == nullptr || !_CreateFlattenedInputSource(inSource, flat.Out()))
        return nullptr;
    return flat;
}

void SendSourceToUIServer(SInt32 inMessageID, TSMInputSourceRef inSource)
{
    if (const auto flat = Flattened(inSource))
        TSMSendMessageToUIServer(inMessageID, flat.Get());
}

/// The current script's keyboard layout, as the viewer is told of it.
SInt32 CurrentKeyboardLayoutID()
{
    return static_cast<SInt16>(GetScriptVariable(utGetCurrentScript(), smScriptKeys));
}

KyDataRef StatusReply(SInt32 inStatus)
{
    const auto reply = Adopted(
        KyDictionaryCreateMutable(nullptr, 1, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    const auto key = Adopted(String("tsmInputModeReplyToServerErrorKey"));
    const auto value = Adopted(KyNumberCreate(nullptr, kKyNumberSInt32Type, &inStatus));
    if (reply.Get() == nullptr || value.Get() == nullptr)
        return nullptr;
    KyDictionarySetValue(reply.Get(), key.Get(), value.Get());
    return XMLOf(reply.Get());
}

/// A payload that must be a property list; nothing for one that cannot be read.
Ref<KyPropertyListRef> ReadPayload(KyDataRef inData)
{
    if (inData == nullptr)
        return nullptr;
    KyStringRef error = nullptr;
    KyPropertyListRef list = KyPropertyListCreateFromXMLData(nullptr, inData, 0, &error);
    if (error != nullptr) {
        PX_REPORT("error == NULL", "TSMMessagePortCallBack_Err", paramErr);
        KyRelease(error);
    }
    return Adopted(list);
}

/// The payload of a message that must carry a dictionary; one that cannot be read or is none is reported, and the
/// message gets no reply.
Ref<KyPropertyListRef> DictionaryPayload(KyDataRef inData)
{
    auto payload = ReadPayload(inData);
    if (payload == nullptr || KyGetTypeID(payload.Get()) != KyDictionaryGetTypeID()) {
        PX_REPORT("payload is a dictionary", "TSMMessagePortCallBack_Err", paramErr);
        return {};
    }
    return payload;
}

KyDataRef SelectFlattenedSource(KyDataRef inData, bool inToggle)
{
    const auto payload = DictionaryPayload(inData);
    if (payload == nullptr)
        return nullptr;
    const auto source = Adopted(_CreateUnflattenedInputSource(payload.Get()));
    OSStatus status = noErr;
    if (source.Get() != nullptr) {
        if (!inToggle) {
            status = _TSMSetInputSourceSelected(source.Get(), true, true);
        } else {
            const auto selected =
                static_cast<KyBooleanRef>(TSMGetInputSourceProperty(source.Get(), kTSMInputSourcePropertyIsSelected));
            const bool isSelected = selected != nullptr && KyBooleanGetValue(selected);
            status = isSelected ? TSMDeselectInputSource(source.Get()) : TSMSelectInputSource(source.Get());
        }
    }
    if (!inToggle)
        TearDownCurrentInputSourceStack();
    return StatusReply(status);
}

/// The menus of the input method's menu tree by tag, kept from the last flattening for the server's choices.
KyDictionaryRef sTaggedMenusDic = nullptr;

/// The context of a menu chosen from the menu bar.
constexpr UInt32 kMenuBarPullDownContext = 0x10101;
constexpr OptionBits kFlattenMenuOptions = 7;
constexpr UInt32 kFlattenMenuVersion = 1;

/// The current script's default keyboard input method's instance in the active document, or null.
ComponentInstance CurrentInputMethodInstance()
{
    if (gActiveDocID == nullptr)
        return nullptr;
    const DefaultIMInstanceElem* element =
        FindDefIMInstanceElem(gActiveDocID, utGetCurrentScript(), kKeyboardInputMethodClass);
    return element != nullptr ? element->openedDefIMCInstance : nullptr;
}

std::optional<SInt32> NumberIn(KyDictionaryRef inPayload, const char* inKey)
{
    return NumberValue<SInt32>(DictionaryValue<KyNumberRef>(inPayload, MakeString(inKey)));
}

KyDataRef ChooseMenuItem(KyDataRef inData)
{
    const auto payload = ReadPayload(inData);
    const auto item = NumberIn(KyCast<KyDictionaryRef>(payload.Get()), "tsmMenuCommandSelectedMenuItemKey");
    if (!PX_CHECK_AS(item && *item >= 0 && *item <= INT16_MAX, "item fits SInt16", "TSMMessagePortCallBack_Err"))
        return nullptr;
    const ScriptCode script = utGetCurrentScript();
    if (!utScriptNeedsInputMethod(script, kKeyboardInputMethodClass))
        return nullptr;
    MenuRef menu = GetDefIMInfoMenu(script, kKeyboardInputMethodClass);
    if (!PX_CHECK_AS(menu != nullptr, "menu != NULL", "TSMMessagePortCallBack_NoMenu"))
        return nullptr;
    const auto tag = NumberIn(KyCast<KyDictionaryRef>(payload.Get()), "tsmMenuCommandSelectedItemMenuTagKey");
    if (sTaggedMenusDic != nullptr && tag) {
        // The flattening keys its menus by the tag value itself, not by a number object.
        const auto key = reinterpret_cast<const void*>(static_cast<uintptr_t>(*tag));
        if (const void* tagged = KyDictionaryGetValue(sTaggedMenusDic, key))
            menu = static_cast<MenuRef>(const_cast<void*>(tagged));
    }
    const auto index = static_cast<MenuItemIndex>(*item);
    MenuCommand command = 0;
    GetMenuItemCommandID(menu, index, &command);
    _SimulateMenuOpening(menu, kMenuBarPullDownContext, nullptr);
    const UInt32 result = (UInt32(UInt16(GetMenuID(menu))) << 16) | index;
    PX_VERIFY(SendMenuItemSelectedEvent(menu, result, command, kMenuBarPullDownContext, 0), "ChooseMenuItem");
    _SimulateMenuClosed(menu, kMenuBarPullDownContext);
    return nullptr;
}

KyDataRef FlattenedInputMethodMenu()
{
    const ScriptCode script = utGetCurrentScript();
    if (!utScriptNeedsInputMethod(script, kKeyboardInputMethodClass))
        return nullptr;
    const auto reply = MakeMutableDictionary();
    if (const MenuRef menu = GetDefIMInfoMenu(script, kKeyboardInputMethodClass)) {
        if (sTaggedMenusDic != nullptr)
            KyRelease(sTaggedMenusDic);
        sTaggedMenusDic = nullptr;
        Ref<KyArrayRef> items;
        if (_FlattenMenuItems2(
                menu, kFlattenMenuOptions, kMenuBarPullDownContext, kFlattenMenuVersion, items.Out(), &sTaggedMenusDic)
                == noErr
            && items != nullptr)
            KyDictionarySetValue(reply, MakeString("tsmFlattenedInputMethodMenuKey"), items);
    }
    const ComponentInstance instance = CurrentInputMethodInstance();
    if (instance != nullptr && ComponentFunctionImplemented(instance, kCMCopyTextServiceInputModeList)) {
        Ref<KyDictionaryRef> modes;
        if (CopyTextServiceInputModeList(instance, modes.Out()) == noErr && modes != nullptr)
            KyDictionarySetValue(reply, MakeString("tsmFlattenedInputModeListKey"), modes);
    }
    return XMLOf(reply);
}

KyDataRef PaletteItemHit(KyDataRef inData)
{
    const auto payload = DictionaryPayload(inData);
    const auto dictionary = KyCast<KyDictionaryRef>(payload.Get());
    const auto item = NumberIn(dictionary, "tsInputModePaletteItemIDKey");
    const auto state = NumberIn(dictionary, "tsInputModePaletteItemStateKey");
    if (!item || !state)
        return nullptr;
    const ComponentInstance instance = CurrentInputMethodInstance();
    if (instance != nullptr && ComponentFunctionImplemented(instance, kCMInputModePaletteItemHit))
        InputModePaletteItemHit(instance, static_cast<OSType>(*item), static_cast<UInt32>(*state));
    return nullptr;
}

KyDataRef PaletteMenu(KyDataRef inData)
{
    const auto payload = DictionaryPayload(inData);
    const auto item = NumberIn(KyCast<KyDictionaryRef>(payload.Get()), "tsInputModePaletteItemIDKey");
    const ComponentInstance instance = CurrentInputMethodInstance();
    if (!item || instance == nullptr || !ComponentFunctionImplemented(instance, kCMGetInputModePaletteMenu))
        return nullptr;
    Ref<KyArrayRef> items;
    if (GetInputModePaletteMenu(instance, static_cast<OSType>(*item), items.Out()) != noErr || items == nullptr)
        return nullptr;
    const auto reply = MakeMutableDictionary();
    KyDictionarySetValue(reply, MakeString("tsInputModePaletteMenuArrayKey"), items);
    return XMLOf(reply);
}

KyDataRef CurrentLayoutReply()
{
    const auto reply = Adopted(
        KyDictionaryCreateMutable(nullptr, 1, &kKyTypeDictionaryKeyCallBacks, &kKyTypeDictionaryValueCallBacks));
    const auto key = Adopted(String("tsmCurrentKeyboardLayoutKey"));
    const SInt32 layout = CurrentKeyboardLayoutID();
    const auto value = Adopted(KyNumberCreate(nullptr, kKyNumberSInt32Type, &layout));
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
try {
    if (inMessageID < 0 || inMessageID > kLastMessageID)
        return nullptr;
    switch (inMessageID) {
    case kReceivedConfigChanged:
    case kReceivedPaletteUpdate: return StatusReply(paramErr);
    case kReceivedMenuCommand: return ChooseMenuItem(inData);
    case kReceivedFlattenMenu: return FlattenedInputMethodMenu();
    case kReceivedPaletteItemHit: return PaletteItemHit(inData);
    case kReceivedPaletteMenu: return PaletteMenu(inData);
    case kReceivedSelectSource: return SelectFlattenedSource(inData, false);
    case kReceivedToggleSource: return SelectFlattenedSource(inData, true);
    case kReceivedCurrentLayout: return CurrentLayoutReply();
    default: return nullptr;
    }
}
// A message that memory runs out for gets no reply data, as one that cannot be read.
PX_CATCH(KyDataRef { nullptr })

OSStatus InitializeTSMMessageReceiving()
{
    static bool sReceiving = false;
    if (sReceiving)
        return noErr;
    ProcessSerialNumber current {};
    PX_PROPAGATE(GetCurrentProcess(&current));
    const auto name = Adopted(CreateTSMPortName(current));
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

OSStatus TSMSendMessageToUIServerWithReply(SInt32 inMessageID, KyPropertyListRef inPayload, KyDataRef* outReply)
{
    return SendToNamed(kUIServerPortName, inMessageID, inPayload, outReply);
}

OSStatus TSMSendMessageToUIServer(SInt32 inMessageID, KyPropertyListRef inPayload)
{
    return TSMSendMessageToUIServerWithReply(inMessageID, inPayload, nullptr);
}

OSStatus TSMSendMessageToKeyboardViewerWithReply(SInt32 inMessageID, KyPropertyListRef inPayload, KyDataRef* outReply)
{
    return SendToNamed(kKeyboardViewerPortName, inMessageID, inPayload, outReply);
}

OSStatus TSMSendMessageToKeyboardViewer(SInt32 inMessageID, KyPropertyListRef inPayload)
{
    return TSMSendMessageToKeyboardViewerWithReply(inMessageID, inPayload, nullptr);
}

OSStatus TSMSendMessageWithReplyToTSMInProcess(
    SInt32 inMessageID, KyPropertyListRef inPayload, KyDataRef* outReply, KyStringRef inPortName)
{
    const auto data = Adopted(XMLOf(inPayload));
    if (data.Get() == nullptr)
        return memFullErr;
    return Send(inMessageID, data.Get(), outReply, inPortName);
}

OSStatus GetKeyFocusProcess(ProcessSerialNumber* outProcess)
{
    ProcessSerialNumber focus {};
    PX_PROPAGATE(TPSGetKeyFocusProcess(&focus));
    TPSProcessInfoRec info {};
    PX_PROPAGATE(TPSGetProcessInfo(&focus, &info, nullptr, 0));
    return GetProcessForPID(info.unixPID, outProcess);
}

OSStatus TSMSendMessageToKeyFocusProcessTSMWithReply(
    SInt32 inMessageID, KyPropertyListRef inPayload, KyDataRef* outReply)
{
    ProcessSerialNumber focus {};
    PX_PROPAGATE(GetKeyFocusProcess(&focus));
    const auto name = Adopted(CreateTSMPortName(focus));
    return TSMSendMessageWithReplyToTSMInProcess(inMessageID, inPayload, outReply, name.Get());
}

OSStatus TSMSendMessageToKeyFocusProcessTSM(SInt32 inMessageID, KyPropertyListRef inPayload)
{
    return TSMSendMessageToKeyFocusProcessTSMWithReply(inMessageID, inPayload, nullptr);
}

OSStatus TSMSendInputModesConfigChangedNotificaton()
try {
    return TSMSendMessageToUIServer(kUIServerInputModesConfigChanged, nullptr);
}
PX_CATCH(memFullErr)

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
    const auto number = Adopted(KyNumberCreate(nullptr, kKyNumberSInt32Type, &layout));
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
    if (const auto flat = Flattened(inSource))
        TSMSendMessageToKeyFocusProcessTSM(kFocusSourceSelected, flat.Get());
}

namespace {

/// The name that the server shows for an input method or a keyboard layout.
OSStatus CreateInputNameString(TSMComponentID inInputID, OSType inClass, Ref<KyStringRef>& outName)
{
    if (inClass == kKeyboardLayoutInputClass) {
        KeyboardLayoutRef layout = nullptr;
        PX_PROPAGATE(KLGetKeyboardLayoutWithIdentifier(static_cast<SInt32>(inInputID), &layout));
        const void* name = nullptr;
        PX_PROPAGATE(KLGetKeyboardLayoutProperty(layout, kKLName, &name));
        outName = Retained(static_cast<KyStringRef>(name));
        return noErr;
    }
    ComponentDescription description {};
    Str255 name {};
    PX_PROPAGATE(ReadComponentDescriptionAndName(ConvertToComponentID(inInputID), &description, name));
    if (name[0] == 0)
        return memFullErr;
    const ScriptCode script = ScriptOfComponentFlags(description.componentFlags);
    const KyStringEncoding encoding = script == smUnicodeScript ? kKyStringEncodingUTF8 : KyStringEncoding(script);
    outName = Adopted(KyStringCreateWithPascalString(nullptr, name, encoding));
    return outName != nullptr ? OSStatus { noErr } : OSStatus { memFullErr };
}

/// The bits of a script's enabled state for the application.
constexpr UInt32 kScriptEnabledForApplication = 1;
constexpr UInt32 kScriptAsciiOnly = 2;

/// Keeps the sources whose script this application allows, walking from the last to the first.
void DropSourcesOfDisabledScripts(KyMutableArrayRef ioSources)
{
    for (KyIndex i = KyArrayGetCount(ioSources); i-- > 0;) {
        const auto source = InputSourceValue(KyArrayGetValueAtIndex(ioSources, i));
        const auto script = NumberValue<SInt32>(TSMGetInputSourceProperty(source, kTSMInputSourcePropertyScriptCode));
        const UInt32 bits = script ? GetScriptEnabledStateBitField(static_cast<ScriptCode>(*script)) : 0;
        const bool allowed = (bits & kScriptEnabledForApplication) != 0
            && ((bits & kScriptAsciiOnly) == 0 || TSMIsInputSourceAsciiCapable(source));
        if (!allowed)
            KyArrayRemoveValueAtIndex(ioSources, i);
    }
}

OSStatus SendPaletteButtons(SInt32 inMessageID, KyArrayRef inButtons, const char* inKey)
{
    const auto payload = MakeMutableDictionary();
    KyDictionarySetValue(payload, MakeString(inKey), inButtons);
    return TSMSendMessageToUIServer(inMessageID, payload);
}

}

OSStatus SendInputModeChangedMessageToUIServer(
    TSMComponentID inInputID, OSType inClass, const ScriptLanguageRecord& inRecord, KyStringRef inInputMode)
{
    if (!PX_CHECK_AS(inClass == kKeyboardInputMethodClass || inClass == kKeyboardLayoutInputClass,
            "inClass == kKeyboardInputMethodClass || inClass == kKeyboardLayoutInputClass",
            "SendInputModeChangedMessageToUIServer_BadClass"))
        return noErr;
    Ref<KyStringRef> name;
    PX_PROPAGATE(CreateInputNameString(inInputID, inClass, name));
    const auto payload = MakeMutableDictionary();
    KyDictionarySetValue(payload, MakeString("tsmInputModeSelectedInputSourceNameKey"), name);
    KyDictionarySetValue(payload, MakeString("tsmInputModeSelectedClassKey"), MakeClassKey(inClass));
    if (KyStringRef script = GetScriptKeyString(inRecord.fScript))
        KyDictionarySetValue(payload, MakeString("tsmInputModeSelectedInputModeScriptKey"), script);
    if (inInputMode != nullptr)
        KyDictionarySetValue(payload, MakeString("tsmInputModeSelectedInputModeKey"), inInputMode);
    return TSMSendMessageToUIServer(kUIServerInputModeChanged, payload);
}

OSStatus TSMInputModePaletteLoadButtons(KyArrayRef inButtons)
try {
    if (!PX_CHECK_AS(inButtons != nullptr, "inButtons != NULL", "TSMInputModePaletteLoadButtons_NullArray"))
        return paramErr;
    return SendPaletteButtons(kUIServerPaletteLoad, inButtons, "tsInputModePaletteLoadArrayKey");
}
PX_CATCH(memFullErr)

OSStatus TSMInputModePaletteUpdateButtons(KyArrayRef inButtons)
try {
    if (!PX_CHECK_AS(inButtons != nullptr, "inButtons != NULL", "TSMInputModePaletteUpdateButtons_NullArray"))
        return paramErr;
    return SendPaletteButtons(kUIServerPaletteUpdate, inButtons, "tsInputModePaletteUpdateArrayKey");
}
PX_CATCH(memFullErr)

KyArrayRef SectEnabledSubsetEnabledArray(KySetRef inSubset, KyArrayRef inSources)
{
    if (inSubset == nullptr || KySetGetCount(inSubset) == 0 || KyArrayGetCount(inSources) == 0)
        return static_cast<KyArrayRef>(KyRetain(inSources));
    auto kept = MakeMutableArray();
    for (const KyTypeRef source : ValuesOfArray(inSources)) {
        if (KySetContainsValue(inSubset, source))
            KyArrayAppendValue(kept, source);
    }
    return kept.Leak();
}

KySetRef KySetFromKyArrayCreate(KyArrayRef inArray)
{
    if (inArray == nullptr || KyArrayGetCount(inArray) == 0)
        return nullptr;
    auto set = Adopted(KySetCreateMutable(nullptr, 0, &kKyTypeSetCallBacks));
    for (const KyTypeRef value : ValuesOfArray(inArray))
        KySetAddValue(set, value);
    return set.Leak();
}

KyArrayRef SectSelectableInputSourcesArrayFromCurrentState(TSMDocumentID inDocument)
{
    TSMDocumentID document = inDocument;
    if (document == nullptr) {
        if (gDefaultDocID == nullptr && InitializeDefaultContext() != noErr) {
            PX_REPORT("err == noErr", "SectSelectableInputSourcesArrayFromCurrentState_NoDefault", paramErr);
            return nullptr;
        }
        document = gDefaultDocID;
    }
    const auto selectable = Adopted(_TSMCopySelectableInputSourcesInUIOrder());
    if (!PX_CHECK_AS(selectable != nullptr, "selectable != NULL", "SectSelectableInputSourcesArrayFromCurrentState"))
        return nullptr;
    const auto subset = Adopted(
        static_cast<KySetRef>(CopyTSMDocumentKyTypeProperty(document, kTSMDocumentEnabledInputSourcesPropertyTag)));
    const auto inSubset = Adopted(SectEnabledSubsetEnabledArray(subset, selectable));
    const auto result = Adopted(KyArrayCreateMutableCopy(nullptr, 0, inSubset));
    if (!PX_CHECK_AS(KyArrayGetCount(result) > 0, "count > 0"))
        return result.Get() != nullptr ? static_cast<KyArrayRef>(KyRetain(result)) : nullptr;
    DropSourcesOfDisabledScripts(result);
    return static_cast<KyArrayRef>(KyRetain(result));
}

KySetRef SectSelectableInputSourcesSetFromCurrentState(TSMDocumentID inDocument)
{
    const auto sources = Adopted(SectSelectableInputSourcesArrayFromCurrentState(inDocument));
    return KySetFromKyArrayCreate(sources);
}

OSStatus SendRestrictEnabledInputSourcesMessageToUIServer(KySetRef inAllowed)
{
    const auto selectable = Adopted(_TSMCopySelectableInputSourcesInUIOrder());
    if (selectable == nullptr) {
        PX_REPORT("selectable != NULL", "SendRestrictEnabledInputSourcesMessageToUIServer_AllDisabled", noErr);
        return TSMSendMessageToUIServer(kUIServerRestrictSources, nullptr);
    }
    const bool allDisallowed = inAllowed == nullptr || KySetGetCount(inAllowed) == 0;
    const auto flattened = MakeMutableArray();
    for (const KyTypeRef source : ValuesOfArray(selectable)) {
        if (!allDisallowed && KySetContainsValue(inAllowed, source))
            continue;
        if (const auto flat = Flattened(InputSourceValue(source)))
            KyArrayAppendValue(flattened, flat);
    }
    if (KyArrayGetCount(flattened) == 0)
        return TSMSendMessageToUIServer(kUIServerRestrictSources, nullptr);
    const auto copy = Adopted(KyArrayCreateCopy(nullptr, flattened));
    return TSMSendMessageToUIServer(kUIServerRestrictSources, copy);
}

void EnabledScriptsInfoChangedCallback(UInt8, UInt32, UInt32)
{
    if (!IsTSMFrontProcess())
        return;
    const auto allowed = Adopted(SectSelectableInputSourcesSetFromCurrentState(gActiveDocID));
    SendRestrictEnabledInputSourcesMessageToUIServer(allowed);
}

KyTimeInterval TSMReplyTimeout()
{
    return sReplyTimeout;
}

void SetTSMReplyTimeout(KyTimeInterval inSeconds)
{
    sReplyTimeout = inSeconds;
}
