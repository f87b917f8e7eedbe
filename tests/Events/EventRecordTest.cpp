// Event records, their parameters and the conversions between types.

#include "Events/EventFixtures.h"
#include "Events/EventParameters.h"
#include "Foundation/FailingAllocations.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

// Checks how event records hold their parameters, convert them between types and pass on their
// ownership, by storing a value through one call and comparing what another returns with a result
// worked out by hand. Events are mostly built with the TestEvent fixture, whose Set and Get fall
// back to the name kValue when none is given. The text input tests add Orvel events that are
// attached by address, so such an event has to stay undisposed until the last read through its
// owner. The last two tests depend on state shared by the whole process, the pool of released
// records, and therefore first bring that pool into a known condition.
TEST(EventRecordTest, ReferencesAreRetainedByAnEventAndItsCopy)
{
    const Ref<KyStringRef> text = MakeString("a string of the test's own");
    const TestEvent inner;
    TestEvent event;
    event.Set(typeKyStringRef, text.Get()).Set(typeEventRef, inner.get(), kEventParamEventRef);
    TestEvent copy(CopyEventAs(nullptr, event, 'othr', 7));
    EXPECT_EQ(GetEventKind(copy), 7U);
    // One count belongs to the test's own Ref, one to the parameter of the event and one to that
    // of the copy, which makes 3. The inner event is counted the same way.
    EXPECT_EQ(KyGetRetainCount(text), 3);
    EXPECT_EQ(GetEventRetainCount(inner), 3U);

    event.reset();
    // With the original gone, the copy alone still holds both objects. Removing the string here
    // and dropping the copy later shows that a removed parameter and a destroyed event both give
    // back their count.
    RemoveEventParameter(copy, kValue);
    EXPECT_EQ(KyGetRetainCount(text), 1);
    copy.reset();
    EXPECT_EQ(GetEventRetainCount(inner), 1U);
}

TEST(EventRecordTest, ABorrowedValueCanBeStoredBack)
{
    const TestEvent event;
    // The temporary dies at the end of this statement, so from here on the parameter holds the
    // only reference to event 42.
    event.Set(typeEventRef, TestEvent(42).get());
    // The value read is borrowed from the very parameter being replaced. The new value has to be
    // retained before the old one is released, or event 42 would be destroyed while it is being
    // stored.
    event.Set(typeEventRef, event.Get<EventRef>(typeEventRef));
    // A new event can take the record of one just released. Had 42 been freed too early, this one
    // could sit in its memory and the read below would give 43.
    const TestEvent other(43);
    EXPECT_EQ(GetEventKind(event.Get<EventRef>(typeEventRef)), 42U);
}

TEST(EventRecordTest, ManyLargeValuesSurviveACopy)
{
    using Block = std::array<UInt32, 9>;
    TestEvent event;
    // Thirty blocks of 36 bytes make 1080 bytes under one type, told apart by their name. The name
    // stands in the first and last element, so a block that is cut short or mixed up with another
    // shows in the check of back().
    for (UInt32 name = 1; name <= 30; ++name)
        event.Set('blok', Block { name, 0, 0, 0, 0, 0, 0, 0, name }, name);
    // Assigning the copy over its source releases the source before anything is read, so the
    // values must belong to the copy itself.
    event = TestEvent(CopyEvent(event));
    for (UInt32 name = 1; name <= 30; ++name)
        EXPECT_EQ(event.Get<Block>('blok', name).back(), name);
}

TEST(EventRecordTest, GeometryAndNumbersConvert)
{
    const TestEvent event;
    const auto point = event.Set(typePxPoint, PxPoint { 10.7f, -3.2f }).Get<Point>(typeSkPoint);
    // Fractions are cut toward zero: rounding would give 11 for 10.7, and rounding down would give
    // -4 for -3.2. The unary plus turns the coordinates into int so that the pairs have the same
    // type.
    EXPECT_EQ(std::pair(+point.h, +point.v), std::pair(10, -3));
    // A coordinate beyond 16 bits wraps and is not clamped: 40000 - 65536 = -25536.
    EXPECT_EQ(event.Set(typePxPoint, PxPoint { 40000, 0 }).Get<Point>(typeSkPoint).h, -25536);
    // Origin and size are cut separately and then added: 0 + 10 = 10. Adding first would give 0.5
    // + 10.7 = 11.2 and a right edge of 11.
    EXPECT_EQ(event.Set(typePxRect, PxRect { { 0.5f, 0.5f }, { 10.7f, 10.7f } }).Get<Rect>(typeSkRectangle).right, 10);
    // The fields of Rect run top, left, bottom, right, so the height is 5 - 10 = -5. An inverted
    // rectangle keeps its negative height.
    EXPECT_EQ(event.Set(typeSkRectangle, Rect { 10, 20, 5, 25 }).Get<PxRect>(typePxRect).size.height, -5);
    EXPECT_EQ(event.Set(typeKyTypeRef, MakeNumber(-1).Get()).Get<UInt32>(typeUInt32), 0xFFFFFFFF);
    // This reads the number -1 stored by the line before. A number other than zero becomes exactly
    // 1, not its low byte 0xFF.
    EXPECT_EQ(event.Get<Boolean>(typeBoolean), 1);
    // Widening keeps the sign: the bits of -7 are 0xFFF9, which would read as 65529 if the upper
    // half were filled with zeros.
    EXPECT_EQ(event.Set(typeSInt16, SInt16 { -7 }).Get<SInt32>(typeSInt32), -7);

    const PxPoint wrapped { 3, 4 };
    // Adopted takes over the reference that the create call returns and drops it at the end of the
    // statement, so the read below relies on the reference that the event holds.
    event.Set(typeKyTypeRef, Adopted(AXValueCreate(kAXValueDwPointType, &wrapped)).Get());
    EXPECT_EQ(event.Get<Point>(typeSkPoint).v, 4);
}

TEST(EventRecordTest, ObjectsReadAsThemselvesOrAsTruthAndAStringIsNoAccessibleObject)
{
    const TestEvent event;
    event.Set(typeKyTypeRef, static_cast<KyTypeRef>(kKyBooleanTrue));
    EXPECT_EQ(event.Get<Boolean>(typeBoolean), 1);
    event.Set(typeKyTypeRef, MakeNumber(0).Get());
    // An object is judged by its value and not by its presence: a number object holding 0 is
    // false.
    EXPECT_EQ(event.Get<Boolean>(typeBoolean), 0);

    const KyStringRef text = KYSTR("hello");
    event.Set(typeKyStringRef, text);
    // The pointer itself is compared, so a string read as a plain object has to be the same object
    // and not a converted one.
    EXPECT_EQ(event.Get<KyTypeRef>(typeKyTypeRef), text);

    // Only an accessibility element is an accessible object; anything else is left to the coercions, which fail.
    event.Set(typeKyTypeRef, static_cast<KyTypeRef>(text));
    UInt32 size = 0;
    KyTypeRef untouched = nullptr;
    // The output buffer is large enough for a pointer, so the failure comes from the type alone.
    // The checks below show that a failed read leaves no pointer and no size behind.
    EXPECT_EQ(GetEventParameter(event, kValue, typeAccessibleObjectRef, nullptr, sizeof(untouched), &size, &untouched),
        errOvCoercionFail);
    EXPECT_EQ(untouched, nullptr);
    EXPECT_EQ(size, 0u);
}

TEST(EventRecordTest, AShortBufferIsNotOverrun)
{
    const TestEvent event;
    UInt32 size = 0;
    // The filler 9 occurs in neither value stored below, so a unit that still holds it was not
    // written.
    std::array<UniChar, 4> units { 9, 9, 9, 9 };
    event.Set(typeKyStringRef, KYSTR("hello"));
    // Six bytes take three UniChars of the five. A short buffer is no error: the read copies what
    // fits and reports the full size, 5 * 2 = 10, from which a caller can tell that the text was
    // cut.
    EXPECT_EQ(GetEventParameter(event, kValue, typeUnicodeText, nullptr, 6, &size, units.data()), noErr);
    EXPECT_EQ(units, (std::array<UniChar, 4> { 'h', 'e', 'l', 9 }));
    EXPECT_EQ(size, 10U);

    event.Set(typePxRect, PxRect { { 1, 2 }, { 3, 4 } });
    // The same limit holds for a converted value. Four bytes take the first two fields of the
    // Rect, top 2 and left 1, while the 'l' of the earlier read and the filler stay in place.
    EXPECT_EQ(GetEventParameter(event, kValue, typeSkRectangle, nullptr, 4, &size, units.data()), noErr);
    EXPECT_EQ(units, (std::array<UniChar, 4> { 2, 1, 'l', 9 }));
    EXPECT_EQ(size, sizeof(Rect));
    // A rectangle is not reduced to its size part, and the 8 bytes offered would be enough, so
    // this is a refused conversion and not a lack of room.
    EXPECT_EQ(GetEventParameter(event, kValue, typePxSize, nullptr, 8, &size, units.data()), errOvCoercionFail);
}

TEST(EventRecordTest, APromiseIsMissingUntilItIsKept)
{
    // Refuses as long as the value is 0 and otherwise stores it under the promised name and type,
    // which is how a promise is kept.
    const auto keep = [](EventRef inEvent, EventParamName inName, EventParamType inType, void* inValue) -> Boolean {
        return *static_cast<SInt32*>(inValue) != 0
            && SetEventParameter(inEvent, inName, inType, sizeof(SInt32), inValue) == noErr;
    };
    const TestEvent event;
    SInt32 value = 0;
    UInt32 size = 0;
    // The promise carries the address of value, so that variable has to live as long as the
    // promise may still be called.
    SetEventParameterWithPromise(event, kValue, typeSInt32, keep, &value);
    // Even a query for the size alone reports the parameter as missing while the callback refuses.
    // The refusal does not use up the promise, since the next read succeeds.
    EXPECT_EQ(GetEventParameter(event, kValue, typeWildCard, nullptr, 0, &size, nullptr), eventParameterNotFoundErr);
    value = 5;
    EXPECT_EQ(event.Get<SInt32>(typeSInt32), 5);
    value = 6;
    // The first successful read put 5 in the place of the promise. The callback is not asked
    // again, or this would give 6.
    EXPECT_EQ(event.Get<SInt32>(typeSInt32), 5);
}

TEST(EventRecordTest, TheLibrarysTypedReadAnswersAsAnyRead)
{
    // A value stored as the type and size asked for is copied as it is; every other read goes the general way.
    const auto keep = [](EventRef inEvent, EventParamName inName, EventParamType inType, void*) -> Boolean {
        const SInt32 kept = 8;
        return SetEventParameter(inEvent, inName, inType, sizeof(kept), &kept) == noErr;
    };
    const auto refuse = [](EventRef, EventParamName, EventParamType, void*) -> Boolean { return false; };
    const TestEvent event;
    event.Set(typeSInt32, SInt32 { -5 }, 'same').Set(typeSInt16, SInt16 { -7 }, 'wide');
    event.Set(typeSInt64, SInt64 { 0x1122334455667788 }, 'long').Set(typePxRect, PxRect { { 1, 2 }, { 3, 4 } }, 'rect');
    event.Set(typeFloat32, 2.25f, 'real');
    const SInt16 half = 9;
    // Two bytes are stored under a type that normally has four, so the type matches the reads
    // below but the size does not.
    SetEventParameter(event, 'half', typeSInt32, sizeof(half), &half);
    SetEventParameterWithPromise(event, 'kept', typeSInt32, keep, nullptr);
    SetEventParameterWithPromise(event, 'none', typeSInt32, refuse, nullptr);

    // The values follow from how four bytes are filled. 'real' is cut from 2.25 to 2, 'long' gives
    // the low half of its number because the low bytes come first in memory, and 'half' writes two
    // bytes and leaves the zeros above them, which makes 9.
    const struct {
        EventParamName name;
        EventParamType type;
        OSStatus status;
        SInt32 value;
    } reads[] = {
        { 'same', typeSInt32, noErr, -5 },
        { 'wide', typeSInt32, noErr, -7 },
        { 'real', typeSInt32, noErr, 2 },
        { 'long', typeSInt64, noErr, 0x55667788 },
        { 'half', typeSInt32, noErr, 9 },
        { 'rect', typePxSize, errOvCoercionFail, 0 },
        { 'kept', typeSInt32, noErr, 8 },
        { 'none', typeSInt32, eventParameterNotFoundErr, 0 },
        { 'miss', typeSInt32, eventParameterNotFoundErr, 0 },
    };
    for (const auto& read : reads) {
        SCOPED_TRACE(read.name);
        // Both variables must start at 0: the failing rows expect them untouched, and 'half'
        // relies on its upper two bytes being zero already.
        SInt32 typed = 0;
        SInt32 general = 0;
        // The typed read and the general read below must agree in status and in value, whichever
        // way the typed one takes.
        EXPECT_EQ(ReadEventParam(event, read.name, read.type, sizeof(typed), &typed), read.status);
        EXPECT_EQ(
            GetEventParameter(event, read.name, read.type, nullptr, sizeof(general), nullptr, &general), read.status);
        EXPECT_EQ(typed, read.value);
        EXPECT_EQ(general, read.value);
    }
}

TEST(EventRecordTest, TextInputValuesGoThroughTheWrappedEvent)
{
    OrvelEvent wrapped;
    const OvAddressDesc nobody { typeNull, nullptr };
    ASSERT_EQ(OvCreateOrvelEvent('tsvc', 'updt', &nobody, 0, 0, &wrapped), noErr);
    const TestEvent event(kEventTextInputUpdateActiveInputArea, kEventClassTextInput);
    SInt32 length = 0;
    // The two errors differ in meaning: a fix length belongs to this kind of event but is not
    // there yet, while a text offset does not belong to this kind at all.
    EXPECT_EQ(GetTextInputEventFixLength(event, &length), eventParameterNotFoundErr);
    EXPECT_EQ(GetTextInputEventTextOffset(event, &length), paramErr);

    // From here on the setters write into the wrapped event, which is why the length can be read
    // from it directly under 'fixl'.
    event.Set(typeOrvelEvent, &wrapped, kEventParamTextInputSendOrvelEvent);
    SetTextInputEventFixLength(event, 12);
    EXPECT_EQ(OvGetParamPtr(&wrapped, 'fixl', typeSInt32, nullptr, &length, sizeof(length), nullptr), noErr);
    EXPECT_EQ(length, 12);

    UInt32 size = sizeof(length);
    SetTextInputEventText(event, "0123456789", 10);
    // The room offered is 4 bytes and the text has 10. Unlike a plain parameter read, this one
    // fails and does not cut the text.
    EXPECT_EQ(GetTextInputEventText(event, &length, &size), memFullErr);
    // Without a buffer the call only reports the size, so the room passed in does not matter.
    EXPECT_EQ(GetTextInputEventText(event, nullptr, &size), noErr);
    EXPECT_EQ(size, 10U);
    OvDisposeDesc(&wrapped);
}

TEST(EventRecordTest, TextInputEventsAreOfKnownKindsAndEachSideAsksForItsOwn)
{
    const struct {
        UInt32 kind;
        OSStatus status;
    } kinds[] = {
        { kEventTextInputUpdateActiveInputArea, noErr },
        { kEventTextInputUnicodeText, paramErr },
        { 13, paramErr },
        { kEventTextInputIsMouseEventInInlineInputArea, noErr },
        { kEventTextInputControlTextRegion, noErr },
        { 16, paramErr },
    };
    for (const auto& c : kinds) {
        EventRef made = nullptr;
        EXPECT_EQ(CreateTextInputEvent(c.kind, 0, &made), c.status) << c.kind;
        // Takes over the created event and releases it at the end of the pass. In the refused rows
        // it is given null.
        const TestEvent owned(made);
    }

    const TestEvent update(kEventTextInputUpdateActiveInputArea, kEventClassTextInput);
    ComponentInstance instance = nullptr;
    // An update event has no reply component, so the question itself is wrong. The component on
    // the next line is one it may carry, and there only the value is missing.
    EXPECT_EQ(GetTextInputEventReplyComponentInstance(update, &instance), paramErr);
    EXPECT_EQ(GetTextInputEventComponentInstance(update, &instance), eventParameterNotFoundErr);
    SInt32 length = 0;
    EXPECT_EQ(GetTextInputEventFixLength(TestEvent(kEventTextInputUnicodeForKeyEvent, kEventClassTextInput), &length),
        paramErr);
    // The class is checked as well as the kind, and an event of another class gets an error of its
    // own.
    EXPECT_EQ(GetTextInputEventFixLength(TestEvent(), &length), eventClassIncorrectErr);
}

TEST(EventRecordTest, ATextInputValueThatIsMissingIsReportedByItsNameUnlessItsSizeIsAllThatIsAsked)
{
    const TestEvent update(kEventTextInputUpdateActiveInputArea, kEventClassTextInput);
    const TestEvent posToOffset(kEventTextInputPosToOffset, kEventClassTextInput);
    const TestEvent forKey(kEventTextInputUnicodeForKeyEvent, kEventClassTextInput);
    const TestEvent offsetToPos(kEventTextInputOffsetToPos, kEventClassTextInput);
    // These two values are set so that the last two rows find something to read. Their success
    // then shows that a null output is accepted, not that the check was skipped.
    SetTextInputEventLeadingEdge(offsetToPos, true);
    SetTextInputEventTextOffset(offsetToPos, 3);
    const struct {
        const char* call;
        std::function<OSStatus()> run;
        OSStatus status;
        const char* text;
    } cases[] = {
        { "fix length", [&] { return GetTextInputEventFixLength(update, nullptr); }, paramErr,
            "Plexa: outFixLength != NULL" },
        { "reply component instance", [&] { return GetTextInputEventReplyComponentInstance(posToOffset, nullptr); },
            paramErr, "Plexa: outReplyComponentInstance != NULL" },
        { "key event", [&] { return GetTextInputEventKeyboardEvent(forKey, nullptr); }, paramErr,
            "Plexa: outKeyboardEvent != NULL" },
        { "key event record", [&] { return SetTextInputEventKeyboardEventRecord(forKey, nullptr); }, paramErr,
            "Plexa: inEventRecord != NULL" },
        { "pin range", [&] { return SetTextInputEventPinRange(update, nullptr); }, paramErr,
            "Plexa: inPinRange != NULL" },
        { "leading edge", [&] { return GetTextInputEventLeadingEdge(offsetToPos, nullptr); }, noErr, nullptr },
        { "text offset", [&] { return GetTextInputEventTextOffset(offsetToPos, nullptr); }, noErr, nullptr },
    };
    for (const auto& c : cases) {
        // Made anew for each case, so that the count below covers the reports of that one call.
        const ReportLog log;
        EXPECT_EQ(c.run(), c.status) << c.call;
        // Stops the test when the count is wrong, because the next check reads the first report
        // without asking whether there is one.
        ASSERT_EQ(log.Reports().size(), c.text != nullptr ? 1U : 0U) << c.call;
        if (c.text != nullptr) {
            EXPECT_EQ(log.Reports()[0].text, c.text) << c.call;
        }
    }
}

TEST(EventRecordTest, AttributesAreCheckedAtCreationOnlyAndACopyAsAnotherKindIsOfferedAfresh)
{
    EventRef made = nullptr;
    // Creation accepts attributes made up of the bits 1, 2 and 4, which together are 7. The next
    // bit, 8, is refused and the output stays null.
    EXPECT_EQ(CreateEvent(nullptr, kTestClass, 1, 0, 8, &made), paramErr);
    EXPECT_EQ(made, nullptr);
    ASSERT_EQ(CreateEvent(nullptr, kTestClass, 1, 0, 7, &made), noErr);
    const TestEvent event(made);
    // The same bit may not be set and cleared in one call. The request is refused as a whole and
    // the attributes remain 7.
    EXPECT_EQ(ChangeEventAttributes(event, 4, 4), paramErr);
    EXPECT_EQ(GetEventAttributes(event), 7U);
    // The second argument is set and the third cleared: 7 without the user event bit 1 is 6, and
    // the offered bit is added although this is no longer creation.
    EXPECT_EQ(ChangeEventAttributes(event, kEventAttributeOffered, kEventAttributeUserEvent), noErr);
    EXPECT_EQ(GetEventAttributes(event), kEventAttributeOffered | 6);

    DwSEventRecord platform {};
    platform.major = 1;
    SetEventPlatformEvent(event, &platform);
    // A copy under another class and kind keeps the attributes 6 but loses the offered mark and
    // the platform record. A plain copy, checked below, keeps the record.
    const TestEvent copy(CopyEventAs(nullptr, event, 'othr', 7));
    EXPECT_EQ(GetEventAttributes(copy), 6U);
    EXPECT_FALSE(GetEventPlatformEventRecord(copy, &platform));
    EXPECT_TRUE(GetEventPlatformEventRecord(TestEvent(CopyEvent(event)), &platform));

    UInt32 value = 0;
    event.Set<UInt32>(typeUInt32, 3);
    // A read of any type that also asks for the bytes must ask for the type too, or the caller
    // could not tell what it received.
    EXPECT_EQ(GetEventParameter(event, kValue, typeWildCard, nullptr, sizeof(value), nullptr, &value), paramErr);
    EventParamType type = 0;
    UInt32 size = 0;
    // With no room and no buffer the call copies nothing and only tells the type and the size.
    EXPECT_EQ(GetEventParameter(event, kValue, typeWildCard, &type, 0, &size, nullptr), noErr);
    EXPECT_EQ(type, typeUInt32);
    EXPECT_EQ(size, sizeof(UInt32));
}

TEST(EventRecordTest, AWrappedValueIsReadAsFarAsItFitsUnlessItMustComeWhole)
{
    OrvelEvent wrapped;
    const OvAddressDesc nobody { typeNull, nullptr };
    ASSERT_EQ(OvCreateOrvelEvent('tsvc', 'updt', &nobody, 0, 0, &wrapped), noErr);
    // Eight bytes are stored where the readers below expect four.
    const SInt32 tooLong[] = { 12, 34 };
    ASSERT_EQ(OvPutParamPtr(&wrapped, 'fixl', typeSInt32, tooLong, sizeof(tooLong)), noErr);
    ASSERT_EQ(OvPutParamPtr(&wrapped, 'ofst', typeSInt32, tooLong, sizeof(tooLong)), noErr);

    const TestEvent update(kEventTextInputUpdateActiveInputArea, kEventClassTextInput);
    update.Set(typeOrvelEvent, &wrapped, kEventParamTextInputSendOrvelEvent);
    SInt32 value = 0;
    // The fix length is read as far as it fits, so the first number, 12, arrives and the second is
    // dropped.
    EXPECT_EQ(GetTextInputEventFixLength(update, &value), noErr);
    EXPECT_EQ(value, 12);

    const TestEvent offsetToPos(kEventTextInputOffsetToPos, kEventClassTextInput);
    offsetToPos.Set(typeOrvelEvent, &wrapped, kEventParamTextInputSendOrvelEvent);
    // The text offset has to come whole. The same eight bytes that gave a fix length are an error
    // here.
    EXPECT_EQ(GetTextInputEventTextOffset(offsetToPos, &value), memFullErr);
    OvDisposeDesc(&wrapped);
}

// A value that one side reads and the other writes: the key event is written into the reply and read from the send
// event, and a text region request the other way round. Without the wrapped event of a side the event keeps the value.
TEST(EventRecordTest, ATextInputValueGoesToTheWrappedEventOfItsDirectionOrStaysOnTheEvent)
{
    const OvAddressDesc nobody { typeNull, nullptr };
    OrvelEvent send, reply;
    ASSERT_EQ(OvCreateOrvelEvent('tsvc', 'unim', &nobody, 0, 0, &send), noErr);
    ASSERT_EQ(OvCreateOrvelEvent('tsvc', 'crgn', &nobody, 0, 0, &reply), noErr);

    const TestEvent forKey(kEventTextInputUnicodeForKeyEvent, kEventClassTextInput);
    forKey.Set(typeOrvelEvent, &send, kEventParamTextInputSendOrvelEvent);
    const TestEvent key(kEventRawKeyDown, kEventClassKeyboard);
    EXPECT_EQ(SetTextInputEventKeyboardEvent(forKey, key), noErr);
    DescType type = typeNull;
    Size size = 0;
    // The key event belongs in the reply, and no reply is attached. It must not end up in the send
    // event instead, so the event itself keeps it, as the next check shows.
    EXPECT_EQ(OvSizeOfParam(&send, keyOvKeyboardEvent, &type, &size), errOvDescNotFound);
    EXPECT_EQ(forKey.Get<EventRef>(typeEventRef, kEventParamTextInputSendKeyboardEvent), key.get());
    EventRef read = nullptr;
    // The read looks for the key on the send side. The attached send event has none, so the value
    // kept on the event is found.
    EXPECT_EQ(GetTextInputEventKeyboardEvent(forKey, &read), noErr);
    EXPECT_EQ(read, key.get());

    const TestEvent region(kEventTextInputControlTextRegion, kEventClassTextInput);
    region.Set(typeOrvelEvent, &send, kEventParamTextInputSendOrvelEvent);
    region.Set(typeOrvelEvent, &reply, kEventParamTextInputReplyOrvelEvent);
    EXPECT_EQ(SetTextInputEventControlTextRegionRequest(region, 7), noErr);
    UInt32 request = 0;
    EXPECT_EQ(
        OvGetParamPtr(&send, keyOvControlTextRegionRequest, typeUInt32, nullptr, &request, sizeof(request), nullptr),
        noErr);
    EXPECT_EQ(request, 7u);
    // The 7 just written lies in the send event. With a reply attached but empty, the read fails
    // and does not fall back to the other side.
    EXPECT_EQ(GetTextInputEventControlTextRegionRequest(region, &request), eventParameterNotFoundErr)
        << "the request is read from the reply";
    // Differs from the 7 in the send event, so the result shows which side was read.
    const UInt32 answered = 9;
    ASSERT_EQ(OvPutParamPtr(&reply, keyOvControlTextRegionRequest, typeUInt32, &answered, sizeof(answered)), noErr);
    EXPECT_EQ(GetTextInputEventControlTextRegionRequest(region, &request), noErr);
    EXPECT_EQ(request, answered);
    OvDisposeDesc(&send);
    OvDisposeDesc(&reply);
}

// The wrapped events are had together or not at all; of the send information only the filter's absence fails the read.
TEST(EventRecordTest, TheOriginalEventsComeInPairsAndTheSendInformationFailsOnlyWithoutItsFilter)
{
    const OvAddressDesc nobody { typeNull, nullptr };
    OrvelEvent send;
    ASSERT_EQ(OvCreateOrvelEvent('tsvc', 'updt', &nobody, 0, 0, &send), noErr);
    const TestEvent update(kEventTextInputUpdateActiveInputArea, kEventClassTextInput);
    update.Set(typeOrvelEvent, &send, kEventParamTextInputSendOrvelEvent);
    OrvelEvent* sendOut = nullptr;
    OrvelEvent* replyOut = nullptr;
    {
        const ReportLog log;
        EXPECT_EQ(GetTextInputEventOriginalOrvelEvents(update, &sendOut, nullptr), paramErr);
        EXPECT_TRUE(log.HasLabel("GetTextInputEventOriginalOrvelEvents_InvalidOvParams"));
    }
    // The send event is handed out although the call fails for want of a reply, so a filled output
    // does not mean success. The address is that of the attached event itself, not of a copy.
    EXPECT_EQ(GetTextInputEventOriginalOrvelEvents(update, &sendOut, &replyOut), eventParameterNotFoundErr);
    EXPECT_EQ(sendOut, &send);
    EXPECT_EQ(GetTextInputEventOriginalOrvelEvents(TestEvent(), &sendOut, &replyOut), eventClassIncorrectErr);

    OvSendMode mode = 0;
    OvSendPriority priority = 0;
    SInt32 ticks = 0;
    OvIdleUPP idle = nullptr;
    OvFilterUPP filter = nullptr;
    const auto readInfo = [&] { return GetTextInputEventOvSendInfo(update, &mode, &priority, &ticks, &idle, &filter); };
    // One null output is enough to refuse the call, before it matters which values are present.
    EXPECT_EQ(GetTextInputEventOvSendInfo(update, &mode, nullptr, &ticks, &idle, &filter), paramErr);
    EXPECT_EQ(readInfo(), eventParameterNotFoundErr);
    update.Set<SInt32>(typeSInt32, 12, kEventParamTextInputOvSendTimeoutTicks);
    // The filter counts as present once it is stored, even when it is null.
    update.Set<OvFilterUPP>(typeUInt32, nullptr, kEventParamTextInputOvSendFilterProc);
    // Started only now, so that the reports of the failed reads above are not counted for the
    // successful one.
    const ReportLog log;
    EXPECT_EQ(readInfo(), noErr) << "a missing mode, priority or idle procedure is only reported";
    EXPECT_EQ(ticks, 12);
    EXPECT_FALSE(log.Reports().empty());
    OvDisposeDesc(&send);
}

// Without a Unicode document the text of a text input event is read as bytes, converted from the stored Unicode.
TEST(EventRecordTest, TextInputTextIsReadInTheTypeThatTheCurrentDocumentTakes)
{
    const TestEvent update(kEventTextInputUpdateActiveInputArea, kEventClassTextInput);
    const UniChar text[] = { 'h', 'i' };
    ASSERT_EQ(SetEventParameter(update, kEventParamTextInputSendText, typeUnicodeText, sizeof(text), text), noErr);
    char bytes[8] {};
    UInt32 size = sizeof(bytes);
    EXPECT_EQ(GetTextInputEventText(update, bytes, &size), noErr);
    // The size goes in as the room of the buffer, 8, and comes back as the bytes used, 2, one for
    // each of the two characters.
    EXPECT_EQ(std::string(bytes, size), "hi");

    // The length is given in bytes, here 4 for two characters. This setter stores the text as
    // Unicode, while the plain setter below replaces the same parameter with bytes.
    ASSERT_EQ(SetUnicodeTextInputEventSendText(update, text, sizeof(text)), noErr);
    EventParamType type = 0;
    EXPECT_EQ(GetEventParameter(update, kEventParamTextInputSendText, typeWildCard, &type, 0, nullptr, nullptr), noErr);
    EXPECT_EQ(type, typeUnicodeText);
    ASSERT_EQ(SetTextInputEventText(update, "abc", 3), noErr);
    EXPECT_EQ(GetEventParameter(update, kEventParamTextInputSendText, typeWildCard, &type, 0, nullptr, nullptr), noErr);
    EXPECT_EQ(type, typeChar);
}

TEST(EventRecordTest, AKeyCharacterIsOneByteAndAFailedReadGivesItsOwnStatus)
{
    EventRef created = nullptr;
    ASSERT_EQ(CreateKeyboardEvent(kEventRawKeyDown, 0, 'a', kVirtualKeyA, 0, &created), noErr);
    const TestEvent event(created);
    UInt32 character = 0;
    EXPECT_EQ(GetKeyboardEventKeyChar(event.get(), &character), noErr);
    EXPECT_EQ(character, UInt32 { 'a' });

    const char two[] = { 'a', 'b' };
    ASSERT_EQ(SetEventParameter(event.get(), kEventParamKeyKivCharCodes, typeChar, sizeof(two), two), noErr);
    // Two bytes are not one character. The read treats the character as missing and does not
    // return the first byte.
    EXPECT_EQ(GetKeyboardEventKeyChar(event.get(), &character), eventParameterNotFoundErr);

    const Rect notText { 1, 2, 3, 4 };
    ASSERT_EQ(
        SetEventParameter(event.get(), kEventParamKeyKivCharCodes, typeSkRectangle, sizeof(notText), &notText), noErr);
    UInt32 size = 0;
    // The expected status is taken from a plain read of the same parameter, so the test does not
    // depend on which error a rectangle read as text gives.
    const OSStatus unreadable =
        GetEventParameter(event.get(), kEventParamKeyKivCharCodes, typeChar, nullptr, 1, &size, &character);
    ASSERT_NE(unreadable, noErr);
    EXPECT_EQ(GetKeyboardEventKeyChar(event.get(), &character), unreadable);
}

// A key event keeps one byte of its character and takes Unicode text only when it is given; its classic form
// follows its kind, and text that an input method made stands as 'a' where the byte is missing.
TEST(EventRecordTest, AKeyEventsClassicFormFollowsItsKindAndItsOneByte)
{
    EventRef created = nullptr;
    ASSERT_EQ(CreateKeyboardEvent(kEventRawKeyDown, 0, 0x141, kVirtualKeyA, cmdKey, &created), noErr);
    const TestEvent key(created);
    EXPECT_EQ(GetEventAttributes(key), kEventAttributeUserEvent | kEventAttributeFocusEvent);
    UInt32 character = 0;
    ASSERT_EQ(GetKeyboardEventKeyChar(key, &character), noErr);
    // Only the low byte of 0x141 is kept, which is 0x41.
    EXPECT_EQ(character, 0x41u);
    UInt32 size = 0;
    // Creation stores no Unicode text, and none is derived from the character. Setting the
    // character below is what makes it readable.
    EXPECT_EQ(GetKeyboardEventUnicodes(key, 0, &size, nullptr), eventParameterNotFoundErr);
    ASSERT_EQ(SetKeyboardEventKeyChar(key, 0xA5), noErr);
    UniChar unicode = 0;
    ASSERT_EQ(GetKeyboardEventUnicodes(key, sizeof(unicode), &size, &unicode), noErr);
    EXPECT_EQ(unicode, 0xA5) << "taken as it is, not converted";

    EventRecord record {};
    ASSERT_TRUE(ConvertEventRefToEventRecord(key, &record));
    // The message holds the key code in its second byte and the character in its lowest.
    EXPECT_EQ(std::tuple(record.what, record.message, record.modifiers),
        std::tuple(EventKind { keyDown }, UInt32 { kVirtualKeyA } << 8 | 0xA5, EventModifiers { cmdKey }));

    const char two[] = { 'x', 'y' };
    ASSERT_EQ(SetKeyboardEventKivCharCodes(key, two, sizeof(two)), noErr);
    // With two bytes stored there is no single character to put into the message, so the general
    // conversion fails. The raw key conversion below succeeds by using 'a' in its place.
    EXPECT_FALSE(ConvertEventRefToEventRecord(key, &record));
    // Clears the result of the earlier conversion and leaves a mark in the time field, which the
    // conversion must not touch.
    record = { .when = 7 };
    EXPECT_TRUE(ConvertRawKeyToEventRecord(key, &record));
    EXPECT_EQ(std::tuple(record.what, record.message & charCodeMask, record.when),
        std::tuple(EventKind { keyDown }, UInt32 { 'a' }, 7U));

    ASSERT_EQ(CreateKeyboardEvent(kEventRawKeyModifiersChanged, 0, 0, 0, shiftKey, &created), noErr);
    const TestEvent modifiers(created);
    EXPECT_EQ(GetEventAttributes(modifiers),
        kEventAttributeUserEvent | kEventAttributeFocusEvent | kEventAttributeSendToAllHandlers);
    // A change of modifiers alone has no classic key event to stand for it.
    EXPECT_FALSE(ConvertRawKeyToEventRecord(modifiers, &record));
    EXPECT_EQ(CreateKeyboardEvent(kEventHotKeyPressed, 0, 0, 0, 0, &created), paramErr);
    // The mouse button bit is not a keyboard modifier, so it is refused even for a valid kind.
    EXPECT_EQ(CreateKeyboardEvent(kEventRawKeyDown, 0, 0, 0, btnState, &created), paramErr);
}

TEST(EventRecordTest, ANewEventTakesTheRecordOfTheLowestSlotThatHoldsOne)
{
    // Has to equal the number of slots in the pool, or the statements below about which slots are
    // free no longer hold.
    constexpr size_t kPooled = 10;
    const auto create = [] {
        EventRef event = nullptr;
        // A fatal assertion cannot be used in a function that returns a value, so a failure is
        // only recorded here.
        EXPECT_EQ(CreateEvent(nullptr, 'test', 1, 0, kEventAttributeNone, &event), noErr);
        return event;
    };
    // Holding as many events as the pool has slots leaves every slot free; releasing them fills the slots in order.
    std::array<EventRef, kPooled> released {};
    std::ranges::generate(released, create);
    for (EventRef each : released)
        ReleaseEvent(each);

    const EventRef first = create(), second = create();
    EXPECT_EQ(first, released[0]);
    EXPECT_EQ(second, released[1]);
    // The record released first fills the lowest free slot, and is taken again first.
    ReleaseEvent(second);
    ReleaseEvent(first);
    // The elements of a braced list are evaluated from left to right, so the first one takes the
    // lowest slot, where second was put.
    const EventRef again[] = { create(), create() };
    EXPECT_EQ(again[0], second);
    EXPECT_EQ(again[1], first);
    for (EventRef each : again)
        ReleaseEvent(each);
}

TEST(EventRecordTest, RecordsReleasedBeyondThePoolLeaveTheirRoomForLaterEventsUpToABound)
{
    if (!FailingAllocations::FailsTheCAllocator())
        GTEST_SKIP() << "records come from the C allocator, which fails only without a sanitiser";
    constexpr size_t kPooled = 10;
    // Far more than a burst of queued events needs, so that not all of their room can be kept.
    constexpr size_t kBurst = 5000;
    // Hands the status back instead of checking it, because running out of memory is the expected
    // end of the loop below.
    const auto create = [](EventRef* outEvent) {
        return CreateEvent(nullptr, 'test', 1, 0, kEventAttributeNone, outEvent);
    };
    std::vector<EventRef> released(kBurst);
    for (EventRef& each : released)
        ASSERT_EQ(create(&each), noErr);
    // The first ten fill the slots of the pool. The other 4990 find it full and go on to what is
    // kept beyond it.
    for (EventRef each : released)
        ReleaseEvent(each);

    std::vector<EventRef> again;
    // The room is taken before allocations start to fail, since growing the vector inside the
    // block would itself need memory.
    again.reserve(kBurst + 1);
    OSStatus last = noErr;
    {
        const FailingAllocations noMemory;
        // With no new memory to be had, a create succeeds only on room that was kept. The loop
        // stops at the first failure, or at the full burst, which would mean that nothing was
        // given back.
        while (again.size() < kBurst && (last = create(&again.emplace_back())) == noErr) { }
    }
    EXPECT_EQ(last, memFullErr) << "the room of every record was kept";
    // The entry was added before the create that failed, so the last one holds no event.
    again.pop_back();
    ASSERT_GT(again.size(), kPooled) << "the room of a record released beyond the pool was not kept";
    // The pool hands out what its slots hold first, in the order in which they were filled.
    EXPECT_TRUE(std::equal(again.begin(), again.begin() + kPooled, released.begin()));
    for (EventRef each : again) {
        // A record that is used again must start afresh, with one reference and in no queue,
        // whatever its earlier use left in it.
        EXPECT_EQ(GetEventRetainCount(each), 1U);
        EXPECT_EQ(GetEventQueue(each, nullptr), false);
        ReleaseEvent(each);
    }
}
