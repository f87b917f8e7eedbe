// The text services' messages: the names of the ports, the envelope that the interface server receives, and the
// answers of the process's own port.

#include "TextServicesMgr/Fixtures.h"

#include "Foundation/FailingAllocations.h"
#include "InputSources/InputSources.h"
#include "InputSources/LayoutFiles.h"
#include "Keyboards/Source/KeyboardMenu.h"
#include "Support/ByteStream.h"

#include "Support/FreshProcess.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "TextServicesMgr/Sources/CurrentDocument.h"
#include "TextServicesMgr/Sources/Diagnostics.h"
#include "TextServicesMgr/Sources/InputRouting.h"
#include "TextServicesMgr/Sources/KeyboardMenuMode.h"
#include "TextServicesMgr/Sources/Messages.h"

#include <Platform/DwSHotKeys.h>
#include <Platform/KySet.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <unistd.h>

namespace {

// The caller owns the string that this returns, so each use either releases it with KyRelease or
// hands it to Adopted.
KyStringRef String(const char* inText)
{
    return KyStringCreateWithCString(nullptr, inText, kKyStringEncodingUTF8);
}

// Meant for short names: the buffer holds 127 bytes and a terminator. It starts zeroed, so it ends
// in a terminator even where nothing is written to it.
std::string TextOf(KyStringRef inString)
{
    char buffer[128] {};
    KyStringGetCString(inString, buffer, sizeof(buffer), kKyStringEncodingUTF8);
    return buffer;
}

}

TEST(MessagesTest, AProcessPortIsNamedAfterItsSerialNumber)
{
    // The serial number is given as its high and low halves. A high half of 0 and a low half of
    // 2000 must end the name in 02000.
    KyStringRef name = CreateTSMPortName({ 0, 2000 });
    EXPECT_EQ(TextOf(name), "orvel.tsm.portname.psn_02000");
    KyRelease(name);
    // Ports live in a folder, so a name with a path in it could reach outside that folder. Both
    // the receiving and the sending side must refuse it with null.
    KyStringRef unsafe = String("../escape");
    EXPECT_EQ(KyMessagePortCreateLocal(nullptr, unsafe, Record, nullptr), nullptr);
    EXPECT_EQ(KyMessagePortCreateRemote(nullptr, unsafe), nullptr);
    KyRelease(unsafe);
}

// Programs that run at once meet in one folder of ports: each has a serial number, and so a port, of its own.
TEST(MessagesTest, TwoProgramsRunningAtOnceEachReceiveOnAPortOfTheirOwn)
{
    // The fresh process makes its port in this one's folder of ports, while this one holds its own there.
    constexpr const char* kSharedFolderVariable = "PLEXA_TEST_SHARED_RUNTIME";
    // The variable is set only in the second run of this test, the one in the fresh process. There
    // it redirects the runtime folder, and it has to do so before the port below is made, or the
    // two programs would never meet in one folder.
    if (const char* shared = std::getenv(kSharedFolderVariable))
        setenv("XDG_RUNTIME_DIR", shared, true);
    // Both processes pass here. The first still holds its port when the second arrives, so noErr
    // in the second shows that the two names differ.
    EXPECT_EQ(InitializeTSMMessageReceiving(), noErr);
    setenv(kSharedFolderVariable, std::getenv("XDG_RUNTIME_DIR"), true);
    // This runs the same test again in a new process, which inherits the variable set above. The
    // result is not needed, since only the clean-up follows in either process.
    RanInFreshProcess();
    unsetenv(kSharedFolderVariable);
}

TEST(MessagesTest, TheKeyFocusProcessIsFoundByItsProcessID)
{
    ProcessSerialNumber focus {}, current {}, found {};
    ASSERT_EQ(GetCurrentProcess(&current), noErr);
    ASSERT_EQ(TPSGetKeyFocusProcess(&focus), noErr);
    // The lookup can be compared with a known answer only while this process has the key focus
    // itself. On a desktop where another program has it, the test is skipped and does not fail.
    if (!TPSEqualProcess(&focus, &current))
        GTEST_SKIP() << "another process has the key focus";
    ASSERT_EQ(GetKeyFocusProcess(&found), noErr);
    EXPECT_TRUE(TPSEqualProcess(&found, &current));
    EXPECT_EQ(GetProcessForPID(getpid(), &found), noErr);
    EXPECT_TRUE(TPSEqualProcess(&found, &current));
    // No process has a negative ID, so the search has to end in procNotFound.
    EXPECT_EQ(GetProcessForPID(-5, &found), procNotFound);
}

TEST(MessagesTest, WithoutAPeerASendFailsAtOnce)
{
    const auto start = std::chrono::steady_clock::now();
    // The result -1 means that there was no port to send to, as against the -2 of a peer that
    // stays silent in the next test. The second allowed below is far less than the reply timeout
    // of ten seconds, so a send that waited for a peer to turn up would be caught.
    EXPECT_EQ(TSMSendMessageToKeyboardViewer(kViewerOverrideRemoved, nullptr), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(MessagesTest, ASendThatWaitsGivesUpWhenThePeerNeverAnswers)
{
    EXPECT_EQ(TSMReplyTimeout(), 10.0);
    // A port that is open but never served: its run loop does not take the message.
    const auto name = Adopted(KyStringCreateWithCString(nullptr, "orvel.tsm.uiserver", kKyStringEncodingUTF8));
    // The port belongs to this thread, which is itself blocked in the send below and never runs
    // its loop meanwhile. The connection therefore succeeds and the reply cannot come.
    KyMessagePortRef silent = KyMessagePortCreateLocal(nullptr, name, Record, nullptr);
    ASSERT_NE(silent, nullptr);
    constexpr KyTimeInterval kShortWait = 0.3;
    // The timeout is shared by the whole process. It is put back to ten seconds before the
    // expectations that follow the send, so that later tests find the usual value.
    SetTSMReplyTimeout(kShortWait);
    KyDataRef reply = nullptr;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(TSMSendMessageToUIServerWithReply(kUIServerInputModesConfigChanged, nullptr, &reply), -2);
    const auto waited = std::chrono::steady_clock::now() - start;
    SetTSMReplyTimeout(10.0);
    EXPECT_EQ(reply, nullptr);
    // The bounds leave room on both sides of the 0.3 seconds: 250 milliseconds allows for coarse
    // timers, and five seconds allows for a slow machine while still ruling out the default of
    // ten.
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_LT(waited, std::chrono::seconds(5));
    KyMessagePortRelease(silent);
}

TEST(MessagesTest, TheServerReceivesTheSenderAndThePayloadInTheEnvelope)
{
    std::vector<Received> received;
    const LocalPort server("orvel.tsm.uiserver", Record, &received);
    ASSERT_TRUE(server.IsOpen());
    KyNumberRef layout = nullptr;
    const SInt32 value = 7;
    layout = KyNumberCreate(nullptr, kKyNumberSInt32Type, &value);
    // The first message has no payload and the second has a number, so the two envelopes can
    // differ only in the object entry checked below. Both sends return before this thread runs its
    // loop, so a send without a reply does not wait for the server to take the message.
    EXPECT_EQ(TSMSendMessageToUIServer(kUIServerInputModesConfigChanged, nullptr), noErr);
    EXPECT_EQ(TSMSendMessageToUIServer(kUIServerSourceChanged, layout), noErr);
    KyRelease(layout);
    RunLoopBriefly();
    // The size is asserted because the lines below index both entries.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].id, kUIServerInputModesConfigChanged);
    EXPECT_EQ(received[1].id, kUIServerSourceChanged);
    for (const Received& message : received) {
        ASSERT_NE(message.data, nullptr);
        auto envelope =
            static_cast<KyDictionaryRef>(KyPropertyListCreateFromXMLData(nullptr, message.data, 0, nullptr));
        ASSERT_NE(envelope, nullptr);
        KyStringRef senderKey = String("tsmMessagePSNKey");
        KyStringRef objectKey = String("tsmMessageObjectKey");
        const auto sender = static_cast<KyDataRef>(KyDictionaryGetValue(envelope, senderKey));
        ASSERT_NE(sender, nullptr);
        // The sender travels as raw bytes: the high half and then the low half of the serial
        // number, each four bytes with the most significant first. For a high half of 0 and a low
        // half of 2000 the bytes are 00 00 00 00 00 00 07 D0.
        ASSERT_EQ(KyDataGetLength(sender), 8);
        ProcessSerialNumber current {};
        GetCurrentProcess(&current);
        BigEndianReader serial(KyDataGetBytePtr(sender), 8);
        EXPECT_EQ(serial.Read<UInt32>(), current.highLongOfPSN);
        EXPECT_EQ(serial.Read<UInt32>(), current.lowLongOfPSN);
        // The object key must be missing altogether when no payload was given, and present when
        // there was one. Comparing the two conditions checks both messages in one line.
        EXPECT_EQ(KyDictionaryGetValue(envelope, objectKey) != nullptr, message.id == kUIServerSourceChanged);
        KyRelease(senderKey);
        KyRelease(objectKey);
        KyRelease(envelope);
        // The data of a recorded message is the test's to release, once the envelope has been
        // parsed from it.
        KyRelease(message.data);
    }
}

TEST(MessagesTest, TheProcessPortAnswersWhatItDoesNotTakeWithAStatus)
{
    // The real callback is served here under a name made up for the test, so the peer's requests
    // run through the same code as those to the process's own port.
    const LocalPort own("orvel.tsm.portname.test", TSMMessagePortCallBack, nullptr);
    ASSERT_TRUE(own.IsOpen());
    std::vector<SInt32> statuses;
    std::vector<bool> answered;
    std::atomic<int> done { 0 };
    // The callback runs from this thread's run loop while the sender blocks for its reply. The two
    // must be on different threads, or the request would wait for a loop that nobody runs.
    std::thread peer([&] {
        KyStringRef name = String("orvel.tsm.portname.test");
        for (const SInt32 id : { 1, 4, 21 }) {
            KyMessagePortRef remote = KyMessagePortCreateRemote(nullptr, name);
            KyDataRef reply = nullptr;
            // The -9 stands for a port that could not be reached. It keeps that case apart from a
            // send that reports success without a reply.
            const SInt32 sent = remote != nullptr
                ? KyMessagePortSendRequest(remote, id, nullptr, 10, 10, kKyRunLoopDefaultMode, &reply)
                : -9;
            answered.push_back(sent == 0 && reply != nullptr);
            SInt32 status = 0;
            if (reply != nullptr) {
                auto dict = static_cast<KyDictionaryRef>(KyPropertyListCreateFromXMLData(nullptr, reply, 0, nullptr));
                KyStringRef key = String("tsmInputModeReplyToServerErrorKey");
                if (dict != nullptr)
                    KyNumberGetValue(
                        static_cast<KyNumberRef>(KyDictionaryGetValue(dict, key)), kKyNumberSInt32Type, &status);
                KyRelease(key);
                if (dict != nullptr)
                    KyRelease(dict);
                KyRelease(reply);
            }
            statuses.push_back(status);
            KyMessagePortRelease(remote);
            // The count goes up only after both results of a round are stored, so the loop outside
            // keeps serving until the last round is complete.
            ++done;
        }
        KyRelease(name);
    });
    // The loop's seconds may be simulated ones, which pass at once: wait in real time for the peer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Each turn lasts at most 0.05 seconds or ends after one source is handled, so the count and
    // the deadline are looked at often.
    while (done < 3 && std::chrono::steady_clock::now() < deadline)
        KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0.05, true);
    // The vectors have no lock of their own: they may be read only after the join. The join ends
    // even if the deadline passed, because each send has time limits.
    peer.join();
    EXPECT_EQ(answered, (std::vector<bool> { true, true, false }));
    // Messages 1 and 4 came without data and are answered with paramErr. Message 21 gets no reply
    // at all, so its 0 is only the starting value of the status and not an answer of success.
    EXPECT_EQ(statuses, (std::vector<SInt32> { paramErr, paramErr, 0 }));
}

TEST(MessagesTest, AnotherProcesssTextServicesAreSentThePayloadItselfAndAnswer)
{
    const LocalPort own("orvel.tsm.portname.reply", TSMMessagePortCallBack, nullptr);
    ASSERT_TRUE(own.IsOpen());
    std::atomic<bool> done { false };
    // Both starting values differ from what a good run gives, so a peer that failed early cannot
    // pass for one that was answered.
    OSStatus sent = -9;
    SInt32 layout = -1;
    std::thread peer([&] {
        const auto name = MakeString("orvel.tsm.portname.reply");
        KyDataRef reply = nullptr;
        // The send blocks until the main thread serves the port, which is why it has a thread of
        // its own. The dictionary is empty but present: a null payload is refused, as the end of
        // the test shows.
        sent = TSMSendMessageWithReplyToTSMInProcess(20, MakeMutableDictionary(), &reply, name);
        if (reply != nullptr) {
            const auto answer = AdoptedAs<KyDictionaryRef>(KyPropertyListCreateFromXMLData(nullptr, reply, 0, nullptr));
            layout = NumberValue<SInt32>(DictionaryValue<KyNumberRef>(answer, KYSTR("tsmCurrentKeyboardLayoutKey")))
                         .value_or(-1);
            KyRelease(reply);
        }
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < deadline)
        KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0.05, true);
    peer.join();
    EXPECT_EQ(sent, noErr);
    // The script variable is narrowed to a signed 16-bit number before the comparison. A value of
    // 49152, for instance, would be compared as -16384.
    EXPECT_EQ(layout, static_cast<SInt16>(GetScriptVariable(utGetCurrentScript(), smScriptKeys)));
    // Without a payload there is nothing to send.
    EXPECT_EQ(TSMSendMessageWithReplyToTSMInProcess(20, nullptr, nullptr, MakeString("orvel.tsm.portname.reply")),
        memFullErr);
}

namespace {

// Listing the folder opens a descriptor of its own, which is counted too. That happens at each
// call, so two counts can be compared though each is one too high.
std::ptrdiff_t OpenDescriptors()
{
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator());
}

}

TEST(MessagesTest, AMessageThatMemoryRunsOutForIsAnsweredAtOnceAndLeavesNoConnectionOpen)
{
    constexpr const char* kPortName = "orvel.tsm.portname.short";
    const LocalPort own(kPortName, TSMMessagePortCallBack, nullptr);
    ASSERT_TRUE(own.IsOpen());
    constexpr KyTimeInterval kPeerWait = 2.0;
    // This lies below the two seconds that the peer waits. A peer left to wait out its time would
    // not be done when the loop gives up at 1.5 seconds.
    const auto kAtOnce = std::chrono::milliseconds(1500);
    // Counted after the port is opened, so that the port's own descriptors belong to the baseline
    // and only those left over from a connection show up as a difference.
    const std::ptrdiff_t open = OpenDescriptors();
    SweepFailingAllocations(
        "answering a message", 500,
        [&](FailingRun& inRun) {
            std::atomic<bool> done { false };
            SInt32 sent = -9;
            std::thread peer([&] {
                KyMessagePortRef remote = KyMessagePortCreateRemote(nullptr, MakeString(kPortName));
                KyDataRef reply = nullptr;
                if (remote != nullptr)
                    sent = KyMessagePortSendRequest(
                        remote, 20, nullptr, kPeerWait, kPeerWait, kKyRunLoopDefaultMode, &reply);
                if (reply != nullptr)
                    KyRelease(reply);
                KyMessagePortRelease(remote);
                done = true;
            });
            // Only the answering thread is short of memory; the loop's seconds may be simulated, so time is real.
            const auto start = std::chrono::steady_clock::now();
            // The failing allocations are confined to this block, which only serves the port.
            // Making the thread, joining it and building the messages of the checks stay outside.
            inRun.During([&] {
                while (!done && std::chrono::steady_clock::now() - start < kAtOnce)
                    KyRunLoopRunInMode(kKyRunLoopDefaultMode, 0.05, true);
            });
            // The peer must have ended before its result is read and before descriptors are
            // counted, since its own end of the connection is open until it releases the port.
            peer.join();
            const std::string where = "after " + std::to_string(inRun.Allowed());
            // The peer hears at once, with an answer or with the connection closed, and never waits out its time.
            ASSERT_TRUE(done) << where;
            EXPECT_NE(sent, kKyMessagePortReceiveTimeout) << where;
            // The value is still -9 only if the peer found no port to send to, and then the run
            // would have tested nothing.
            EXPECT_NE(sent, -9) << where;
            // Checked after each run, so that a leak is reported with the number of allocations
            // that led to it. A failed assertion here leaves the lambda and not the whole test.
            ASSERT_EQ(OpenDescriptors(), open) << where;
        },
        FailingAllocations::Failures::kOne);
}

TEST(MessagesTest, MenuAndPaletteMessagesWithoutAKeyboardInputMethodGetNoAnswer)
{
    const auto payload = MakeMutableDictionary();
    // The payload has an entry for the menu messages and for the palette ones, so missing entries
    // are not the reason that no answer comes.
    KyDictionarySetValue(payload, KYSTR("tsmMenuCommandSelectedMenuItemKey"), MakeNumber<SInt32>(1));
    KyDictionarySetValue(payload, KYSTR("tsInputModePaletteItemIDKey"), MakeNumber<SInt32>(1));
    KyDictionarySetValue(payload, KYSTR("tsInputModePaletteItemStateKey"), MakeNumber<SInt32>(1));
    const auto xml = Adopted(KyPropertyListCreateXMLData(nullptr, payload));
    // The precondition of the test: with a script that needs a keyboard input method, the messages
    // below could find one to act on.
    ASSERT_FALSE(utScriptNeedsInputMethod(utGetCurrentScript(), kKeyboardInputMethodClass));
    for (const SInt32 id : { 2, 3, 5, 6 })
        EXPECT_EQ(TSMMessagePortCallBack(nullptr, id, xml, nullptr), nullptr) << id;
    // An item that does not fit 16 bits is no item.
    KyDictionarySetValue(payload, KYSTR("tsmMenuCommandSelectedMenuItemKey"), MakeNumber<SInt32>(70000));
    // 70000 is beyond a signed 16-bit number. Cut down to its low 16 bits it would become 4464,
    // which looks like an ordinary item.
    const auto tooLarge = Adopted(KyPropertyListCreateXMLData(nullptr, payload));
    EXPECT_EQ(TSMMessagePortCallBack(nullptr, 2, tooLarge, nullptr), nullptr);
}

TEST(HotKeySettingsTest, TheSwitchingHotKeysStatesFollowTheWindowServer)
{
    if (RanInFreshProcess())
        return;
    // The two keys are set to opposite states, so an update that mixed them up would be noticed:
    // 60 is the one read back as command-space and 61 as command-option-space.
    DwSSetSymbolicHotKeyEnabled(60, false);
    DwSSetSymbolicHotKeyEnabled(61, true);
    TSMUpdateHotKeySettings();
    EXPECT_FALSE(GetCommandSpaceState());
    EXPECT_TRUE(GetCommandOptionSpaceState());
    DwSSetSymbolicHotKeyEnabled(60, true);
    // The new state of key 60 is taken over by another update, which shows that the settings can
    // be refreshed more than once in a process.
    TSMUpdateHotKeySettings();
    EXPECT_TRUE(GetCommandSpaceState());
}

TEST(HotKeySettingsTest, TheOldKeyboardMenuIsAskedForByTheEnvironment)
{
    if (RanInFreshProcess())
        return;
    setenv("TSMOldKeyboardMenuEnabled", "1", 1);
    EXPECT_TRUE(IsOldKeyboardMenuEnabled());
    // Being set is what counts, not the value: "0" asks for the old menu just as "1" does.
    setenv("TSMOldKeyboardMenuEnabled", "0", 1);
    EXPECT_TRUE(IsOldKeyboardMenuEnabled());
    unsetenv("TSMOldKeyboardMenuEnabled");
}

TEST(DiagnosticsTest, TheTestFilterReplacesSomeSingleCharacters)
{
    // A character may be replaced by another, by nothing or by two. An empty replacement still
    // returns noErr, which sets it apart from text that is not handled. The doubled character
    // shows that only a text of exactly one character is looked up, since the same character alone
    // is replaced.
    const struct {
        std::u16string typed;
        OSStatus result;
        std::u16string replaced;
    } cases[] = { { u"\u3042", noErr, u"z" }, { u"\u3048", noErr, u"" }, { u"\u570B", noErr, u"\u4E2D\u570B" },
        { u"\u3042\u3042", eventNotHandledErr, u"" }, { u"a", eventNotHandledErr, u"" } };
    for (const auto& c : cases) {
        EventRef event = nullptr;
        CreateEvent(nullptr, kEventClassTextInput, kEventTextInputFilterText, 0, 0, &event);
        // The size of the parameter is in bytes: one UTF-16 unit is 2 and the doubled character is
        // 4.
        SetEventParameter(event, kEventParamTextInputSendText, typeUnicodeText,
            static_cast<UInt32>(c.typed.size() * sizeof(UniChar)), c.typed.data());
        EXPECT_EQ(TSMTestTextFilterHandler(nullptr, event, nullptr), c.result);
        UInt32 size = 0;
        std::u16string replaced;
        // The first call asks only for the size and the second fetches the text. A reply of two
        // characters gives 4 bytes, and so a string of 2 units. Without a reply parameter the
        // string stays empty, as the unhandled cases expect.
        if (GetEventParameter(event, kEventParamTextInputReplyText, typeUnicodeText, nullptr, 0, &size, nullptr)
            == noErr) {
            replaced.resize(size / sizeof(UniChar));
            GetEventParameter(
                event, kEventParamTextInputReplyText, typeUnicodeText, nullptr, size, nullptr, replaced.data());
        }
        EXPECT_EQ(replaced, c.replaced);
        ReleaseEvent(event);
    }
}

TEST(DiagnosticsTest, InClientSimulationShiftOptionKPostsAKanaKey)
{
    if (RanInFreshProcess())
        return;
    // The simulation is switched on through the environment, which the fresh process takes with it
    // when it ends.
    setenv("TSMClientSimulation", "1", 1);
    ASSERT_TRUE(TSMSimulateClient());
    // Events already waiting would spoil the count of exactly one below.
    FlushEventQueue(GetMainEventQueue());
    constexpr UInt32 kKeyCodeK = 40;
    constexpr UInt32 kKeyCodeG = 5;
    EventRef typed = nullptr;
    CreateKeyboardEvent(kEventRawKeyDown, 0, 'k', kKeyCodeK, shiftKey | optionKey, &typed);
    EXPECT_EQ(EventIsTSMKeyTest(typed), noErr);
    ReleaseEvent(typed);
    ASSERT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 1u);
    EventRef posted = AcquireFirstMatchingEventInQueue(GetMainEventQueue(), 0, nullptr, kEventQueueOptionsNone);
    ASSERT_NE(posted, nullptr);
    UInt32 code = 0;
    GetEventParameter(posted, kEventParamKeyCode, typeUInt32, nullptr, sizeof(code), nullptr, &code);
    // The typed K had key code 40. The posted event has 104, so it is a new key and not the typed
    // one passed on.
    EXPECT_EQ(code, 104u);
    ReleaseEvent(posted);
    // The queue is emptied of the posted event before the second key is tried. G with the same
    // modifiers is then left unhandled, so shift and option alone do not set off the simulation.
    FlushEventQueue(GetMainEventQueue());
    CreateKeyboardEvent(kEventRawKeyDown, 0, 'g', kKeyCodeG, shiftKey | optionKey, &typed);
    EXPECT_EQ(EventIsTSMKeyTest(typed), eventNotHandledErr);
    ReleaseEvent(typed);
}

TEST(FocusNotificationsTest, TheIgnoreFlagLastsUntilTheFocusComesBackToThisProcess)
{
    DwSEventRecord record {};
    record.data.process.notifyCode = kTPSNotifyKeyFocusReturned;
    record.data.process.targetHiPSN = 0;
    // A serial number that is not this process's: the focus goes elsewhere, and the flag must
    // outlast that notification.
    record.data.process.targetLoPSN = 999999;
    SetTSMIgnoreNextFocusChangedNotification();
    TSMHandleDwNotification(&record);
    EXPECT_TRUE(GetTSMIgnoreNextFocusChangedNotification());
    // With a high half of 0, kCurrentProcess names the calling process, whatever its real serial
    // number is.
    record.data.process.targetLoPSN = kCurrentProcess;
    TSMHandleDwNotification(&record);
    EXPECT_FALSE(GetTSMIgnoreNextFocusChangedNotification());
}

// The deactivation is the process's own from then on, though the window server still has it in front: the test runs
// in a process of its own, so that no later one starts inactive.
TEST(FocusNotificationsTest, ASimulatedDeactivationLeavesTheScriptServicesNoLongerInFront)
{
    if (RanInFreshProcess())
        return;
    TSMSimulateAppActivated();
    EXPECT_TRUE(IsTSMSimulatedFrontMost());
    // The global flag has to move together with the simulated state, both on activation and on
    // deactivation.
    EXPECT_TRUE(gThisAppIsActive);
    TSMSimulateAppDeactivated();
    EXPECT_FALSE(IsTSMSimulatedFrontMost());
    EXPECT_FALSE(gThisAppIsActive);
}

// The process is made a user-interface element before anything asks what it is, so that the test runs in a process
// of its own.
TEST(FocusNotificationsTest, AnElementOutOfFrontIsActivatedAndDeactivatedByTheKeyFocusAlone)
{
    if (RanInFreshProcess())
        return;
    const ProcessSerialNumber self { 0, kCurrentProcess };
    ASSERT_EQ(TPSSetProcessAttributes(&self, kTPSAttributeUIElement, kTPSAttributeUIElement, 0), noErr);
    constexpr UInt16 kKeyFocusChanged = 0xF102;
    constexpr UInt32 kOther = 999999;
    constexpr UInt32 kLost = 0, kGained = 1, kNeither = 2;
    // Sends one notification and returns whether the process counts as in front afterwards. The
    // high half of the target stays 0 from the initialised record.
    const auto notify = [](UInt16 inCode, UInt32 inTarget, UInt32 inGained) {
        DwSEventRecord record {};
        record.data.process.notifyCode = inCode;
        record.data.process.targetLoPSN = inTarget;
        record.data.process.misc1 = inGained;
        TSMHandleDwNotification(&record);
        return IsTSMSimulatedFrontMost();
    };
    Desk desk;
    // The process must be out of front first, because the key focus moves the simulated state only
    // then, as the end of the test shows.
    desk.SwitchAway().Run();
    // The steps build on one another: each starts from the state that the one before left, so
    // their order matters. The fourth and fifth send the same notification. With the ignore flag
    // set the process stays out of front, and without it the process comes to the front. The
    // eighth shows that another process losing the focus changes nothing here, while the ninth,
    // the same loss for this process, takes it out of front.
    const struct {
        UInt16 code;
        UInt32 target;
        UInt32 gained;
        bool ignoring;
        bool front;
    } steps[] = {
        { kTPSNotifyKeyFocusReturned, kCurrentProcess, kLost, false, true },
        { kKeyFocusChanged, kOther, kNeither, false, true },
        { kKeyFocusChanged, kOther, kGained, false, false },
        { kKeyFocusChanged, kCurrentProcess, kGained, true, false },
        { kKeyFocusChanged, kCurrentProcess, kGained, false, true },
        { kKeyFocusChanged, kOther, kLost, false, false },
        { kTPSNotifyKeyFocusReturned, kCurrentProcess, kLost, false, true },
        { kTPSNotifyLostKeyFocus, kOther, kLost, false, true },
        { kTPSNotifyLostKeyFocus, kCurrentProcess, kLost, false, false },
    };
    for (const auto& step : steps) {
        if (step.ignoring)
            SetTSMIgnoreNextFocusChangedNotification();
        EXPECT_EQ(notify(step.code, step.target, step.gained), step.front)
            << std::hex << step.code << " for " << std::dec << step.target << ", " << step.gained;
        EXPECT_EQ(gThisAppIsActive, step.front);
        // In the step that sets the flag, a single notification must use it up. Otherwise the
        // fifth step would be ignored as well.
        EXPECT_FALSE(GetTSMIgnoreNextFocusChangedNotification());
    }
    // An element in front has its own activation, and is never simulated into or out of it.
    desk.SwitchBack().Run();
    // The last step left the state false, and the notification that made it true in the first step
    // no longer does so.
    EXPECT_FALSE(notify(kTPSNotifyKeyFocusReturned, kCurrentProcess, kLost));
    TSMSimulateAppActivated();
    // The other direction: another process gaining the focus ended the simulated state in the
    // third step, but leaves it alone while the element is really in front.
    EXPECT_TRUE(notify(kKeyFocusChanged, kOther, kGained));
}

TEST(MessagesTest, AnItemChosenInASubmenuOfTheInputMethodsMenuIsThatSubmenusItem)
{
    // Declared first, so that the service outlives the clean-up at the end of the test, where the
    // script's entries that refer to it are cleared.
    const TestTextService method(kKeyboardInputMethodClass, smRoman);
    const ScriptCode script = utGetCurrentScript();
    MenuRef top = nullptr;
    MenuRef sub = nullptr;
    ASSERT_EQ(CreateNewMenu(300, 0, &top), noErr);
    ASSERT_EQ(CreateNewMenu(301, 0, &sub), noErr);
    AppendMenuItemTextWithKyString(top, MakeString("Top"), 0, 'topc', nullptr);
    AppendMenuItemTextWithKyString(top, MakeString("More"), 0, 0, nullptr);
    // The submenu hangs on item 2 of the top menu. Item 1 exists in both menus, with different
    // commands, so an item number alone does not tell which one was chosen.
    SetMenuItemHierarchicalMenu(top, 2, sub);
    AppendMenuItemTextWithKyString(sub, MakeString("Inner"), 0, 'subc', nullptr);
    // Both the component and the menu are registered for the current script, which is where the
    // callback looks for the input method and its menu.
    SetDefIMInfoComponent(script, kKeyboardInputMethodClass, method.GetComponent());
    SetDefIMInfoMenu(script, kKeyboardInputMethodClass, top);

    // Message 3 answers with the menu flattened into one list. It has to come before the choices
    // below, because the tags that they send back are taken from this reply.
    const auto flattened = Adopted(TSMMessagePortCallBack(nullptr, 3, nullptr, nullptr));
    ASSERT_NE(flattened, nullptr);
    const auto reply = AdoptedAs<KyDictionaryRef>(KyPropertyListCreateFromXMLData(nullptr, flattened, 0, nullptr));
    const auto items = DictionaryValue<KyArrayRef>(reply, KYSTR("tsmFlattenedInputMethodMenuKey"));
    ASSERT_NE(items, nullptr);
    // The first entry of the list is an item of the top menu, so its tag stands for that menu. The
    // submenu is expected to have the next number.
    const auto topTag = NumberValue<SInt32>(DictionaryValue<KyNumberRef>(
        static_cast<KyDictionaryRef>(KyArrayGetValueAtIndex(items, 0)), KYSTR("flattened-tag")));
    ASSERT_TRUE(topTag);

    std::vector<MenuCommand> chosen;
    const EventTypeSpec process { kEventClassCommand, kEventCommandProcess };
    EventHandlerRef handler = nullptr;
    InstallEventHandler(
        GetApplicationEventTarget(),
        [](EventHandlerCallRef, EventRef inEvent, void* inChosen) {
            PxCommand command {};
            GetEventParameter(
                inEvent, kEventParamDirectObject, typePxCommand, nullptr, sizeof(command), nullptr, &command);
            // The handler records the command and reports it as handled, so that it goes no
            // further.
            static_cast<std::vector<MenuCommand>*>(inChosen)->push_back(command.commandID);
            return OSStatus { noErr };
        },
        1, &process, &chosen, &handler);
    const auto payload = MakeMutableDictionary();
    KyDictionarySetValue(payload, KYSTR("tsmMenuCommandSelectedMenuItemKey"), MakeNumber<SInt32>(1));
    // The item number stays 1 and only the tag changes. If the tag were ignored, both rounds would
    // give 'topc'.
    for (const SInt32 tag : { *topTag, *topTag + 1 }) {
        KyDictionarySetValue(payload, KYSTR("tsmMenuCommandSelectedItemMenuTagKey"), MakeNumber<SInt32>(tag));
        const auto xml = Adopted(KyPropertyListCreateXMLData(nullptr, payload));
        // A choice has no reply even when it succeeds, so the recorded commands are the only proof
        // that it was carried out.
        EXPECT_EQ(TSMMessagePortCallBack(nullptr, 2, xml, nullptr), nullptr);
    }
    EXPECT_EQ(chosen, (std::vector<MenuCommand> { 'topc', 'subc' }));
    // The handler holds a pointer to the local vector and must be gone before that vector is.
    RemoveEventHandler(handler);
    // The script's entry is cleared before the menu that it points to is disposed of.
    SetDefIMInfoMenu(script, kKeyboardInputMethodClass, nullptr);
    SetDefIMInfoComponent(script, kKeyboardInputMethodClass, nullptr);
    DisposeMenu(sub);
    DisposeMenu(top);
}

TEST(MessagesTest, AMessageWhosePayloadIsNoDictionaryIsReportedAndGetsNoReply)
{
    // The data is a well-formed property list holding an empty array. It therefore parses, and
    // what is refused is its type.
    const auto notADictionary = Adopted(KyPropertyListCreateXMLData(nullptr, MakeMutableArray()));
    for (const SInt32 id : { 5, 6, 7, 8 }) {
        // A new log for each message, so that the report of one cannot pass for the report of the
        // next.
        const ReportLog log;
        EXPECT_EQ(TSMMessagePortCallBack(nullptr, id, notADictionary, nullptr), nullptr) << id;
        EXPECT_TRUE(log.HasLabel("TSMMessagePortCallBack_Err")) << id;
    }
}

TEST(MessagesTest, TheServerIsToldOfTheSelectableSourcesThatAreNotAllowed)
{
    // A second layout beside the built-in one; the layout folders and the input-source table are the process's own.
    if (RanInFreshProcess())
        return;
    constexpr ResID kSecondLayoutID = 300;
    InstallLayoutCopy("second.rsrc", kSecondLayoutID, "Second");
    const auto second = Adopted(TSMCreateInputSourceForKeyboardLayoutID(kSecondLayoutID));
    ASSERT_NE(second, nullptr);
    // A layout that is merely installed is not enough: it is enabled so that it joins the
    // selectable sources copied next.
    ASSERT_EQ(TSMEnableInputSource(second), noErr);
    const auto selectable = Adopted(_TSMCopySelectableInputSourcesInUIOrder());
    ASSERT_NE(selectable, nullptr);
    const KyIndex count = KyArrayGetCount(selectable);
    // With a single source, the case that allows only the first would leave nothing to disallow
    // and would repeat the case that allows all.
    ASSERT_GE(count, 2);
    const auto sourceAt = [&](KyIndex inIndex) {
        return static_cast<TSMInputSourceRef>(const_cast<void*>(KyArrayGetValueAtIndex(selectable, inIndex)));
    };
    // The end is exclusive: (0, count) takes all sources, (0, 1) the first alone, and (0, 0) makes
    // an empty set.
    const auto setOf = [&](KyIndex inFirst, KyIndex inEnd) {
        auto set = Adopted(KySetCreateMutable(nullptr, 0, &kKyTypeSetCallBacks));
        for (KyIndex i = inFirst; i < inEnd; ++i)
            KySetAddValue(set, sourceAt(i));
        return set;
    };
    // Makes the dictionary that the message should hold for a source. The caller owns the new
    // dictionary, so it is adopted.
    const auto flattened = [&](KyIndex inIndex) {
        KyDictionaryRef flat = nullptr;
        EXPECT_TRUE(_CreateFlattenedInputSource(sourceAt(inIndex), &flat));
        return Adopted(flat);
    };

    std::vector<Received> received;
    const LocalPort server("orvel.tsm.uiserver", Record, &received);
    ASSERT_TRUE(server.IsOpen());
    const auto all = setOf(0, count);
    const auto onlyFirst = setOf(0, 1);
    const auto empty = setOf(0, 0);
    // What each set allows, and the first selectable source that the message names as not allowed.
    const struct {
        // A null set allows nothing, just like an empty one: both expect the list of disallowed
        // sources to start at index 0.
        KySetRef allowed;
        KyIndex firstDisallowed;
    } cases[] = { { all, count }, { onlyFirst, 1 }, { empty, 0 }, { nullptr, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(SendRestrictEnabledInputSourcesMessageToUIServer(c.allowed), noErr);
    RunLoopBriefly();
    // One message is expected for each case, even where there is nothing to disallow. The loop
    // below pairs them by index and relies on their arriving in the order sent.
    ASSERT_EQ(received.size(), std::size(cases));

    const auto objectKey = Adopted(String("tsmMessageObjectKey"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(received[i].id, kUIServerRestrictSources);
        const auto envelope = Adopted(
            static_cast<KyDictionaryRef>(KyPropertyListCreateFromXMLData(nullptr, received[i].data, 0, nullptr)));
        KyRelease(received[i].data);
        ASSERT_NE(envelope, nullptr);
        // The cast gives null for an object of another type, which the assertion further down then
        // catches.
        const auto payload = KyCast<KyArrayRef>(KyDictionaryGetValue(envelope, objectKey));
        // With three selectable sources, for example, the four cases expect 0, 2, 3 and 3 entries.
        const KyIndex disallowed = count - cases[i].firstDisallowed;
        if (disallowed == 0) {
            EXPECT_EQ(KyDictionaryGetValue(envelope, objectKey), nullptr) << "all allowed: no payload";
            continue;
        }
        ASSERT_NE(payload, nullptr) << i;
        ASSERT_EQ(KyArrayGetCount(payload), disallowed) << i;
        for (KyIndex j = 0; j < disallowed; ++j) {
            // The dictionaries are compared by content, since the expected one is made afresh
            // here. The allowed sources went in as a set, which has no order, so the order of the
            // payload must come from the menu's.
            EXPECT_TRUE(KyEqual(KyArrayGetValueAtIndex(payload, j), flattened(cases[i].firstDisallowed + j)))
                << "case " << i << ", in menu order at " << j;
        }
    }
}
