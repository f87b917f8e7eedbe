// Descriptors, their coercions, and events that the process sends to itself.

#include "Support/FreshProcess.h"

#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

namespace {

// A descriptor that disposes of itself. It starts out as null, so it may be passed as a result and
// disposed of even if the call failed. It cannot be copied, since two copies would dispose of the
// same data.
struct Desc : OvDesc {
    Desc() { OvInitializeDesc(this); }
    Desc(const Desc&) = delete;
    ~Desc() { OvDisposeDesc(this); }

    std::string Data() const
    {
        std::string data(OvGetDescDataSize(this), '\0');
        OvGetDescData(this, data.data(), data.size());
        return data;
    }
};

// The value's bytes as they lie in memory, which is the form a descriptor's data has.
template<typename T>
std::string Raw(T inValue)
{
    return { reinterpret_cast<const char*>(&inValue), sizeof inValue };
}

// Sends a core event, by default to this very process, with the text "42" as its direct object.
// The result is what the sending returns, which for a handled event is the handler's status.
OSErr Send(OvEventID inID, OvSendMode inMode = kOvNoReply, OrvelEvent* outReply = nullptr,
    ProcessSerialNumber inTarget = { 0, kCurrentProcess })
{
    Desc target;
    Desc event;
    OvCreateDesc(typeProcessSerialNumber, &inTarget, sizeof inTarget, &target);
    OvCreateOrvelEvent(kCoreEventClass, inID, &target, kAutoGenerateReturnID, kAnyTransactionID, &event);
    OvPutParamPtr(&event, keyDirectObject, typeChar, "42", 2);
    return OvSendMessage(&event, outReply, inMode, kOvDefaultTimeout);
}

// Asks for the direct object as a number, so the text "42" is coerced to 42 on the way. It gives 0
// when there is none or it is no number.
SInt32 DirectNumber(const OrvelEvent* inEvent)
{
    SInt32 number = 0;
    OvGetParamPtr(inEvent, keyDirectObject, typeSInt32, nullptr, &number, sizeof number, nullptr);
    return number;
}

// The status to answer is the reference constant given at installation, so this one handler can
// accept, refuse or decline an event.
OSErr AnswerWithRefCon(const OrvelEvent*, OrvelEvent*, PxRefCon inStatus)
{
    return static_cast<OSErr>(inStatus);
}

}

TEST(DescriptorTest, IsCoercedOnlyWhereTheValueFits)
{
    // A case without a result must fail. 40000 is above the 32767 that an SInt16 holds, -1 has no
    // unsigned form, one byte is too short for an SInt32, and 2.75 is rounded to 3, not cut to 2.
    // Byte 0x8E is é in Mac Roman, which has no snowman.
    const struct {
        DescType from;
        std::string data;
        DescType to;
        std::optional<std::string> result;
    } cases[] = {
        { typeSInt32, Raw<SInt32>(-5), typeSInt16, Raw<SInt16>(-5) },
        { typeSInt32, Raw<SInt32>(40000), typeSInt16, {} },
        { typeSInt16, Raw<SInt16>(-1), typeUInt32, {} },
        { typeSInt32, "\1", typeSInt64, {} },
        { typeIEEE64BitFloatingPoint, Raw(2.75), typeSInt32, Raw<SInt32>(3) },
        { typeIEEE64BitFloatingPoint, Raw(std::nan("")), typeSInt32, {} },
        { typeIEEE32BitFloatingPoint, Raw(0.1f), typeChar, "0.1" },
        { typeChar, "12x", typeSInt32, {} },
        { typeChar, "\x8E", typeUnicodeText, Raw(u'é') },
        { typeUnicodeText, Raw(u'☃'), typeChar, {} },
        { typeTrue, "", typeBoolean, "\1" },
        { typeType, Raw<OSType>('abcd'), typeChar, "abcd" },
        { typeChar, "text", typeOvRecord, {} },
        { typeSInt32, Raw<SInt32>(1), 'wind', {} },
    };
    for (const auto& c : cases) {
        // A failure is reported with the index of its case in the table.
        SCOPED_TRACE(&c - cases);
        Desc result;
        EXPECT_EQ(OvCoercePtr(c.from, c.data.data(), c.data.size(), c.to, &result), c.result ? 0 : errOvCoercionFail);
        // A failed coercion leaves a null descriptor without data.
        EXPECT_EQ(result.descriptorType, c.result ? c.to : typeNull);
        EXPECT_EQ(result.Data(), c.result.value_or(""));
    }
}

TEST(DescriptorTest, NestedValuesSurviveFlatteningAndDamageIsRefused)
{
    Desc list;
    Desc record;
    OvCreateList(nullptr, 0, false, &list);
    OvCreateList(nullptr, 0, true, &record);
    Desc one;
    Desc two;
    OvCreateDesc(typeChar, "one", 3, &one);
    OvCreateDesc(typeChar, "two", 3, &two);
    OvPutDesc(&list, 0, &one);
    OvPutDesc(&list, 0, &two);
    // Index 0 appends, so the list has two items by now. Index 4 would leave a gap at 3 and is
    // refused.
    EXPECT_EQ(OvPutDesc(&list, 4, &one), errOvIllegalIndex);
    OvPutParamDesc(&record, 'subs', &list);

    const std::string flat = record.Data();
    Desc copy;
    // A record that breaks off at any point has to be refused as a whole.
    for (size_t size = 1; size < flat.size(); ++size)
        EXPECT_EQ(OvCreateDesc(typeOvRecord, flat.data(), size, &copy), errOvCorruptData) << size;
    // Bytes of a record that come under another type are still taken as a record.
    ASSERT_EQ(OvCoercePtr(typeStyledText, flat.data(), flat.size(), typeOvRecord, &copy), noErr);
    Desc inner;
    EXPECT_EQ(OvGetParamDesc(&copy, 'none', typeWildCard, &inner), errOvDescNotFound);
    ASSERT_EQ(OvGetParamDesc(&copy, 'subs', typeOvList, &inner), noErr);
    Desc second;
    // Indexes in a list begin at 1, so this is the second item.
    EXPECT_EQ(OvGetNthDesc(&inner, 2, typeChar, nullptr, &second), noErr);
    EXPECT_EQ(second.Data(), "two");
}

TEST(OvEventTest, TheApplicationsHandlerComesBeforeTheSystems)
{
    EXPECT_EQ(Send(kOvQuitApplication), errOvEventNotHandled);
    OvInstallEventHandler(kCoreEventClass, kOvQuitApplication, AnswerWithRefCon, noErr, true);
    EXPECT_EQ(Send(kOvQuitApplication), noErr);
    // The application's handler wins although it is installed for any event ID and the system's
    // for exactly this one.
    OvInstallEventHandler(kCoreEventClass, typeWildCard, AnswerWithRefCon, userCanceledErr, false);
    EXPECT_EQ(Send(kOvQuitApplication), userCanceledErr);
    // Installing for the same class and ID replaces the handler before it. This one declines the
    // event, which then goes on to the system's handler and its noErr.
    OvInstallEventHandler(kCoreEventClass, typeWildCard, AnswerWithRefCon, errOvEventNotHandled, false);
    EXPECT_EQ(Send(kOvQuitApplication), noErr);
    EXPECT_EQ(Send(kOvQuitApplication, kOvNoReply, nullptr, { 9, 9 }), procNotFound);

    // The last argument chooses the system's table or the application's. The handler is in the
    // system's, so it is not found in the other.
    EXPECT_EQ(OvRemoveEventHandler(kCoreEventClass, kOvQuitApplication, AnswerWithRefCon, false), errOvHandlerNotFound);
    EXPECT_EQ(OvRemoveEventHandler(kCoreEventClass, kOvQuitApplication, AnswerWithRefCon, true), noErr);
    EXPECT_EQ(Send(kOvQuitApplication), errOvEventNotHandled);
    // Left in place, the wildcard handler could answer core events of later tests in the same
    // process.
    EXPECT_EQ(OvRemoveEventHandler(kCoreEventClass, typeWildCard, AnswerWithRefCon, false), noErr);
}

TEST(OvEventTest, TheReplyCarriesWhatTheHandlerPutInIt)
{
    // Reads 42 from the event and puts 84 into the reply, which the sender gets because it waits
    // for one.
    const auto twice = [](const OrvelEvent* inEvent, OrvelEvent* ioReply, PxRefCon) {
        const SInt32 number = 2 * DirectNumber(inEvent);
        return OvPutParamPtr(ioReply, keyDirectObject, typeSInt32, &number, sizeof number);
    };
    OvInstallEventHandler(kCoreEventClass, 'twic', twice, 0, false);
    Desc reply;
    EXPECT_EQ(Send('twic', kOvWaitReply, &reply), noErr);
    EXPECT_EQ(DirectNumber(&reply), 84);
}

TEST(OvEventTest, ASuspendedEventLivesUntilItIsResumed)
{
    static OrvelEvent sSuspended;
    const auto suspend = [](const OrvelEvent*, OrvelEvent*, PxRefCon) {
        // Keeps the event's descriptor for use after the handler has returned.
        ovGetTheCurrentEvent(&sSuspended);
        return ovSuspendTheCurrentEvent(&sSuspended);
    };
    OvInstallEventHandler(kCoreEventClass, 'wait', suspend, 0, false);
    ASSERT_EQ(Send('wait'), noErr);
    // Send has disposed of its own descriptor by now, so the suspended event must have kept its
    // data alive.
    EXPECT_EQ(DirectNumber(&sSuspended), 42);
    // Resuming with a handler runs it with the given reference constant and returns its status.
    // That ends the event, so a second resumption no longer finds one.
    EXPECT_EQ(ovResumeTheCurrentEvent(&sSuspended, nullptr, AnswerWithRefCon, ioErr), ioErr);
    EXPECT_EQ(ovResumeTheCurrentEvent(&sSuspended, nullptr, kOvNoDispatch, 0), errOvNotOrvelEvent);
}

TEST(OvEventTest, AnEventForTheTrueSerialNumberWaitsInTheToolboxsQueue)
{
    // The toolbox's table that it hands over stays the process's.
    if (RanInFreshProcess())
        return;
    static std::vector<UInt32> sQueue;
    OvFrameworkHelpers toolbox { 1 };
    toolbox.InitializeHighLevelEvents = [] {};
    toolbox.GetMainEventQueue = reinterpret_cast<ProcPtr>(+[]() -> void* { return &sQueue; });
    toolbox.ReleaseEvent = reinterpret_cast<ProcPtr>(+[](void*) {});
    toolbox.PostEventToQueue = reinterpret_cast<ProcPtr>(+[](void*, void*, SInt16) -> OSStatus { return noErr; });
    toolbox.CreateHighLevelEvent =
        reinterpret_cast<ProcPtr>(+[](const EventRecord* inRecord, UInt32 inData, void**) -> OSStatus {
            // A high-level event carries its class in the message field and its ID in the four
            // bytes of the mouse position.
            EXPECT_EQ(inRecord->message, kCoreEventClass);
            EXPECT_EQ(std::bit_cast<OvEventID>(inRecord->where), kOvQuitApplication);
            sQueue.push_back(inData);
            return noErr;
        });
    ovInitializeFromPlexa(&toolbox);
    OvInstallEventHandler(kCoreEventClass, kOvQuitApplication, AnswerWithRefCon, userCanceledErr, false);

    // The actual serial number, unlike kCurrentProcess, sends the event through the queue. So Send
    // returns noErr, although the handler would answer userCanceledErr: it has not run yet.
    ProcessSerialNumber self {};
    GetCurrentProcess(&self);
    EXPECT_EQ(Send(kOvQuitApplication, kOvNoReply, nullptr, self), noErr);
    ASSERT_EQ(sQueue.size(), 1u);
    const EventRecord record {};
    // Makes the queued event the one that is processed next. Once it has been handled nothing is
    // outstanding, and a second call says so.
    pushHighLevelEvent(sQueue[0]);
    EXPECT_EQ(ovProcessOrvelEvent(&record), userCanceledErr);
    EXPECT_EQ(ovProcessOrvelEvent(&record), noOutstandingHLE);
}
