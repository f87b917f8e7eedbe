// What the tests of text services share: documents that go when the test ends, and a text service of the test's own.
#pragma once

#include "Support/Desk.h"
#include "Support/Ref.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

/// A text service registered for the test: it records the requests it is sent and answers events as told.
class TestTextService {
public:
    TestTextService(OSType inClass, ScriptCode inScript, std::vector<ScriptCode> inSupported = {});
    ~TestTextService();

    Component GetComponent() const { return fComponent; }
    /// Enables the service among the input methods of its class, as the user would.
    void Enable() const;

    /// The selectors of the requests, in their order, without opening and closing.
    std::vector<SInt16> fRequests;
    /// Answers the offered events; takes none when unset.
    std::function<ComponentResult(EventRef)> fOnEvent;
    /// Sees each other request as it arrives, before it is answered with noErr.
    std::function<void(const ComponentParameters&)> fOnRequest;
    /// What the service answers when it is opened; an instance refused is not kept open.
    ComponentResult fOpenResult = noErr;
    std::vector<ComponentInstance> fOpen;
    /// The menu that the service hands out; none when unset.
    MenuRef fMenu = nullptr;

private:
    static ComponentResult Entry(ComponentParameters* inParams, Handle inStorage);

    Component fComponent = nullptr;
    OSType fClass = 0;
    std::vector<ScriptCode> fSupported;
};

/// What one update of the active input area brought the document: its text, fix length and hilite styles.
struct Update {
    std::u16string text;
    SInt32 fixLength = 0;
    std::vector<SInt16> styles;

    bool operator==(const Update&) const = default;
};

std::ostream& operator<<(std::ostream& ioStream, const Update& inUpdate);

/// The update that a text input event asks for.
Update UpdateOf(EventRef inEvent);

class TextServicesTest : public testing::Test {
protected:
    ~TextServicesTest() override
    {
        for (const EventHandlerRef handler : fHandlers)
            RemoveEventHandler(handler);
        for (const TSMDocumentID document : fDocuments)
            DeleteTSMDocument(document);
    }

    TSMDocumentID NewDocument(std::vector<OSType> inTypes, PxRefCon inRefCon = 0)
    {
        TSMDocumentID document = nullptr;
        const OSErr err = NewTSMDocument(static_cast<SInt16>(inTypes.size()), inTypes.data(), &document, inRefCon);
        EXPECT_EQ(err, noErr);
        if (document != nullptr)
            fDocuments.push_back(document);
        return document;
    }

    using Handler = std::function<OSStatus(EventRef)>;

    void InstallHandler(EventTargetRef inTarget, EventTypeSpec inType, Handler inHandler)
    {
        const auto proc = [](EventHandlerCallRef, EventRef inEvent, void* inData) -> OSStatus {
            return (*static_cast<Handler*>(inData))(inEvent);
        };
        InstallEventHandler(
            inTarget, proc, 1, &inType, &fHandlerFunctions.emplace_back(inHandler), &fHandlers.emplace_back());
    }

    /// Takes each update of the active input area that reaches the application, and records it.
    void RecordUpdates(std::vector<Update>& outUpdates)
    {
        InstallHandler(GetEventDispatcherTarget(), { kEventClassTextInput, kEventTextInputUpdateActiveInputArea },
            [&outUpdates](EventRef inEvent) {
                outUpdates.push_back(UpdateOf(inEvent));
                return OSStatus { noErr };
            });
    }

    std::vector<TSMDocumentID> fDocuments;
    std::list<Handler> fHandlerFunctions;
    std::vector<EventHandlerRef> fHandlers;
};

/// A document of the text-service interface and an open instance of the test's Roman input method in it.
class InputMethodTest : public TextServicesTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TestTextService fService { kKeyboardInputMethodClass, smRoman };
    TSMDocumentID fDocument = nullptr;
    ComponentInstance fInstance = nullptr;
};

/// Makes the script an enabled one and the key script, and the one that the keyboard menu records as the user's
/// preferred script; documents no longer keep input sources of their own.
void UseKeyScript(ScriptCode inScript);

/// Installs a copy of the built-in layout under the id, in which the plain key types the character instead; null
/// when it cannot be installed.
KeyboardLayoutRef InstallSwappedLayout(ResID inLayoutID, UInt16 inKeyCode, UInt8 inCharacter);

/// The library's own keyboard layout, which every test process has.
inline KeyboardLayoutRef BuiltInLayout()
{
    KeyboardLayoutRef layout = nullptr;
    return KLGetKeyboardLayoutWithIdentifier(0, &layout) == noErr ? layout : nullptr;
}

/// The Unicode text that a text input event carries.
std::u16string SentText(EventRef inEvent);

/// The first installed input source that the test accepts, looked for with access unrestricted; null when none is.
Ref<TSMInputSourceRef> FindInputSource(const std::function<bool(TSMInputSourceRef)>& inAccepts);

/// A message that a test port received, its data retained.
struct Received {
    SInt32 id = -1;
    KyDataRef data = nullptr;
};

inline KyDataRef Record(KyMessagePortRef, SInt32 inMessageID, KyDataRef inData, void* inInfo)
{
    auto& received = *static_cast<std::vector<Received>*>(inInfo);
    received.push_back({ inMessageID, inData != nullptr ? static_cast<KyDataRef>(KyRetain(inData)) : nullptr });
    return nullptr;
}

/// The ids of the messages received since the last call, their data released.
inline std::vector<SInt32> TakeMessageIds(std::vector<Received>& ioReceived)
{
    std::vector<SInt32> ids;
    for (const Received& message : std::exchange(ioReceived, {})) {
        ids.push_back(message.id);
        if (message.data != nullptr)
            KyRelease(message.data);
    }
    return ids;
}

/// Lets the run loop deliver what the ports received.
inline void RunLoopBriefly()
{
    for (int turn = 0; turn < 5; ++turn)
        KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0.05, true);
}

/// A port of the test's own under a name, answered by the test's run loop.
class LocalPort {
public:
    LocalPort(const char* inName, KyMessagePortCallBack inCallBack, void* inInfo)
    {
        KyStringRef name = KyStringCreateWithCString(nullptr, inName, kKyStringEncodingUTF8);
        fPort = KyMessagePortCreateLocal(nullptr, name, inCallBack, inInfo);
        KyRelease(name);
        if (fPort != nullptr) {
            fSource = KyMessagePortCreateRunLoopSource(nullptr, fPort, 0);
            KyRunLoopAddSource(KyRunLoopGetCurrent(), fSource, kKyRunLoopDefaultMode);
        }
    }
    ~LocalPort()
    {
        KyMessagePortRelease(fPort);
        if (fSource != nullptr)
            KyRelease(fSource);
    }
    LocalPort(const LocalPort&) = delete;
    LocalPort& operator=(const LocalPort&) = delete;

    bool IsOpen() const { return fPort != nullptr; }

private:
    KyMessagePortRef fPort = nullptr;
    KyRunLoopSourceRef fSource = nullptr;
};
