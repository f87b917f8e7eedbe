// The text services' messages to the input-method interface server, the keyboard viewer and the text services of
// other processes. A send to a peer that is not running gives -1 at once; one that the peer does not take, -2.
#pragma once

#include "TextServicesMgr/Sources/TSMInternal.h"

#include "InputServices/InputServicesPasteboard.h"

#include <Platform/KyData.h>
#include <Platform/KyMessagePort.h>
#include <Platform/KyPropertyList.h>
#include <Platform/KySet.h>
#include <Plexa/InputSources.h>

/// The messages that the interface server is sent.
enum UIServerMessage : SInt32 {
    kUIServerInputModeChanged = 0,
    kUIServerInputModesConfigChanged = 1,
    kUIServerPaletteLoad = 3,
    kUIServerPaletteUpdate = 4,
    kUIServerSwitchBegin = 5,
    kUIServerSwitchShow = 6,
    kUIServerSwitchCommit = 7,
    kUIServerSourceChanged = 8,
    kUIServerRestrictSources = 9,
};

/// The messages that the keyboard viewer is sent, and the one for the key-focus process's text services.
enum ViewerMessage : SInt32 {
    kViewerCurrentLayout = 0,
    kViewerOverrideSpecified = 1,
    kViewerOverrideRemoved = 2,
};
constexpr SInt32 kFocusSourceSelected = 7;

/// The name of a process's port: the prefix, then its serial number's high and low words in decimal.
KyStringRef CreateTSMPortName(const ProcessSerialNumber& inProcess);
/// Opens the process's own port on the main run loop, once.
OSStatus InitializeTSMMessageReceiving();
/// Answers a message that the port received; null for none.
KyDataRef TSMMessagePortCallBack(KyMessagePortRef inLocal, SInt32 inMessageID, KyDataRef inData, void* inInfo);

/// One-way sends, with the payload in the envelope.
OSStatus TSMSendMessageToUIServer(SInt32 inMessageID, KyPropertyListRef inPayload);
OSStatus TSMSendMessageToKeyboardViewer(SInt32 inMessageID, KyPropertyListRef inPayload);
/// A one-way send of the payload itself to the key-focus process's text services.
OSStatus TSMSendMessageToKeyFocusProcessTSM(SInt32 inMessageID, KyPropertyListRef inPayload);
/// How long a send that asks for a reply waits for it: ten seconds, unless a test set it shorter.
KyTimeInterval TSMReplyTimeout();
void SetTSMReplyTimeout(KyTimeInterval inSeconds);

/// The same sends, waiting at most the reply time for the peer's reply when one is asked for (the caller releases it).
OSStatus TSMSendMessageToUIServerWithReply(SInt32 inMessageID, KyPropertyListRef inPayload, KyDataRef* outReply);
OSStatus TSMSendMessageToKeyboardViewerWithReply(SInt32 inMessageID, KyPropertyListRef inPayload, KyDataRef* outReply);
/// The process that has the key focus, found again by its Unix process id.
OSStatus GetKeyFocusProcess(ProcessSerialNumber* outProcess);
OSStatus TSMSendMessageToKeyFocusProcessTSMWithReply(
    SInt32 inMessageID, KyPropertyListRef inPayload, KyDataRef* outReply);
/// Sends the payload's own data, without the envelope, to another process's text services.
OSStatus TSMSendMessageWithReplyToTSMInProcess(
    SInt32 inMessageID, KyPropertyListRef inPayload, KyDataRef* outReply, KyStringRef inPortName);

void SendInputSourceSwitchBeginMessageToUIServer(TSMInputSourceRef inSource);
void SendInputSourceSwitchMessageToUIServer(TSMInputSourceRef inSource);
void CommitInputSourceSwitchMessageToUIServer(TSMInputSourceRef inSource);
/// paramErr for a source that is no keyboard layout, input mode or keyboard input method.
OSStatus SendInputSourceChangedMessageToUIServer(TSMInputSourceRef inSource);
void SendCurrentKeyboardLayoutMessageToKeyboardViewer();
void SendLayoutOverrideSpecifiedMessageToKeyboardViewer();
void SendLayoutOverrideRemovedMessageToKeyboardViewer();
void SendInputSourceSelectedMessageToKeyFocusTSM(TSMInputSourceRef inSource);
/// Message 0: the script's input mode changed where no open instance took it. A class other than 'inpm' or 'kybl'
/// sends nothing.
OSStatus SendInputModeChangedMessageToUIServer(
    TSMComponentID inInputID, OSType inClass, const ScriptLanguageRecord& inRecord, KyStringRef inInputMode);
/// Message 9: the selectable sources that the allowed set leaves out, flattened; all of them for no set.
OSStatus SendRestrictEnabledInputSourcesMessageToUIServer(KySetRef inAllowed);
/// The application's enabled key scripts changed: the server learns what the active document may choose.
void EnabledScriptsInfoChangedCallback(UInt8 inMenuState, UInt32 inBitArray, UInt32 inUnicode);

/// The selectable input sources of a document (null: the default one) in menu order, less those outside its
/// enabled subset and those of scripts that the application does not allow; a new array, or null.
KyArrayRef SectSelectableInputSourcesArrayFromCurrentState(TSMDocumentID inDocument);
KySetRef SectSelectableInputSourcesSetFromCurrentState(TSMDocumentID inDocument);
/// The sources of the array that the set holds, in order; the array itself for no set or an empty one.
KyArrayRef SectEnabledSubsetEnabledArray(KySetRef inSubset, KyArrayRef inSources);
/// A new set of the array's values; null for an empty array.
KySetRef KySetFromKyArrayCreate(KyArrayRef inArray);
