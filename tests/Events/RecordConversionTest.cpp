// The events that the window server's records become in the main queue: buttons and their chord, keys, crossings
// of areas that nobody in the library owns, and the records that have no conversion of their own.

#include "Events/EventParameters.h"
#include "Events/Server/ServerInternal.h"
#include "Support/Ref.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSEventRecord.h>
#include <Plexa/Plexa.h>

#include <gtest/gtest.h>

namespace {

// Used where a test wants a record to take the general path: it comes out as a window server event
// whose kind is this number.
constexpr DwSEventType kUnknownRecordType = 30;
// An owner in a tracking record that leads to no window and no tracking region.
constexpr UInt32 kForeignOwner = 'othr';
constexpr EventAttributes kSynthesizedAttribute = 1u << 4;

// The braces zero the whole record, so whatever a test does not set afterwards reads as 0: no
// flags, no deltas, no connection.
DwSEventRecord Record(DwSEventType inType)
{
    DwSEventRecord record {};
    record.major = kDwSEventRecordVersion;
    record.type = inType;
    record.location = { 40, 30 };
    return record;
}

/// The event that the record becomes, taken out of the main queue; null when it is posted as nothing.
Ref<EventRef> Converted(const DwSEventRecord& inRecord, bool inMonitored = false)
{
    // The queue is emptied first, so that what is found afterwards can have come from this record
    // alone. More than one event from one record fails the check on the count.
    FlushEventQueue(GetMainEventQueue());
    ConvertPlatformEventRecordAndPostWithOptions(&inRecord, kEventPriorityStandard, false, inMonitored);
    EXPECT_LE(GetNumEventsInQueue(GetMainEventQueue()), 1u);
    // With no type list, an event of any kind matches. The acquired reference is adopted by the
    // Ref, so the event can leave the queue below and still be handed to the caller.
    auto event = Adopted(AcquireFirstMatchingEventInQueue(GetMainEventQueue(), 0, nullptr, kEventQueueOptionsNone));
    if (event != nullptr)
        RemoveEventFromQueue(GetMainEventQueue(), event);
    return event;
}

// The record's type already names the right button, so those cases leave the number at 0; the
// "other" types need it to tell which button is meant.
DwSEventRecord Button(DwSEventType inType, SInt8 inButtonNumber = 0)
{
    DwSEventRecord record = Record(inType);
    record.data.mouse.buttonNumber = inButtonNumber;
    record.data.mouse.click = 1;
    return record;
}

}

TEST(RecordConversionTest, EachButtonHasItsNumberAndItsBitInTheChordWhileItIsDown)
{
    // The chord is carried from one record to the next, so button states left by earlier input
    // have to go first, or the first case would start with foreign bits.
    InvalidateMouseButtonStates();
    // The cases depend on their order. Right down sets 0x2, and the third button adds 0x4 to make
    // 0x6. The drag changes nothing; right up leaves 0x4, and third up leaves 0. An up event's
    // chord therefore no longer holds the button that was let go.
    const struct {
        const char* what;
        DwSEventRecord record;
        UInt32 kind;
        EventMouseButton button;
        UInt32 chord;
    } cases[] = {
        { "right down", Button(kDwSEventRightMouseDown), kEventMouseDown, kEventMouseButtonSecondary, 0x2 },
        { "third down", Button(kDwSEventOtherMouseDown, 2), kEventMouseDown, kEventMouseButtonTertiary, 0x6 },
        { "right dragged", Button(kDwSEventRightMouseDragged), kEventMouseDragged, kEventMouseButtonSecondary, 0x6 },
        { "right up", Button(kDwSEventRightMouseUp), kEventMouseUp, kEventMouseButtonSecondary, 0x4 },
        { "third up", Button(kDwSEventOtherMouseUp, 2), kEventMouseUp, kEventMouseButtonTertiary, 0 },
    };
    for (const auto& c : cases) {
        const Ref<EventRef> event = Converted(c.record);
        ASSERT_NE(event, nullptr) << c.what;
        EXPECT_EQ(GetEventClass(event), kEventClassMouse) << c.what;
        EXPECT_EQ(GetEventKind(event), c.kind) << c.what;
        EXPECT_EQ(GetParam<EventMouseButton>(event, kEventParamMouseButton), c.button) << c.what;
        EXPECT_EQ(GetParam<UInt32>(event, kEventParamMouseChord), c.chord) << c.what;
        EXPECT_EQ(GetParam<UInt32>(event, kEventParamClickCount), 1u) << c.what;
    }
}

TEST(RecordConversionTest, AKeyRecordIsADownARepeatOrAnUpWithTheKeyboardAndItsModifiers)
{
    // The characters are the key translation's, which fills them in once the key is posted.
    const struct {
        const char* what;
        DwSEventType type;
        SInt16 repeat;
        UInt32 kind;
    } cases[] = {
        { "key down", kDwSEventKeyDown, 0, kEventRawKeyDown },
        { "repeat", kDwSEventKeyDown, 1, kEventRawKeyRepeat },
        { "key up", kDwSEventKeyUp, 0, kEventRawKeyUp },
    };
    constexpr UInt16 kKeyCode = 0;
    constexpr UInt32 kKeyboardType = 40;
    for (const auto& c : cases) {
        DwSEventRecord record = Record(c.type);
        // A down and a repeat have the same record type; this field alone decides which of the two
        // kinds the event gets.
        record.data.key.repeat = c.repeat;
        record.data.key.charCode = 'a';
        record.data.key.keyCode = kKeyCode;
        record.data.key.keyboardType = kKeyboardType;
        // Two flags of the server become two bits of the event's modifiers: shift becomes
        // shiftKey, and the numeric pad flag becomes the num lock mask. The comparison below is
        // exact, so a further bit would fail it.
        record.flags = kDwSFlagShift | kDwSFlagNumericPad;
        const Ref<EventRef> event = Converted(record);
        ASSERT_NE(event, nullptr) << c.what;
        EXPECT_EQ(GetEventClass(event), kEventClassKeyboard) << c.what;
        EXPECT_EQ(GetEventKind(event), c.kind) << c.what;
        EXPECT_EQ(GetParam<UInt32>(event, kEventParamKeyCode), kKeyCode) << c.what;
        EXPECT_EQ(GetParam<UInt32>(event, kEventParamKeyboardType), kKeyboardType) << c.what;
        EXPECT_EQ(GetParam<UInt32>(event, kEventParamKeyModifiers), UInt32 { shiftKey | kEventKeyModifierNumLockMask })
            << c.what;
    }
}

TEST(RecordConversionTest, ARecordWithoutAConversionOfItsOwnIsPostedAsItsTypeWithTheRecord)
{
    DwSEventRecord wheel = Record(kDwSEventScrollWheel);
    // The third axis is the one that moves here. With axes 1 and 2 at 0 the record gives no wheel
    // event and goes the general way, like the unknown type.
    wheel.data.scrollWheel.deltaAxis3 = 1;
    for (const DwSEventRecord& record : { Record(kUnknownRecordType), Record(kDwSEventAppDefined), wheel }) {
        const Ref<EventRef> event = Converted(record);
        ASSERT_NE(event, nullptr) << record.type;
        EXPECT_EQ(GetEventClass(event), kEventClassWindowServer) << record.type;
        EXPECT_EQ(GetEventKind(event), record.type) << record.type;
        DwSEventRecord attached {};
        // The whole record travels with the event, so a handler can still read what the general
        // event has no parameters for.
        EXPECT_TRUE(GetEventPlatformEventRecord(event, &attached)) << record.type;
        EXPECT_EQ(attached.type, record.type) << record.type;
    }
}

TEST(RecordConversionTest, ACrossingOfAnAreaOfNoKnownOwnerIsAPlainEnteredOrExitedEvent)
{
    for (const DwSEventType type : { kDwSEventMouseEntered, kDwSEventMouseExited }) {
        DwSEventRecord record = Record(type);
        record.data.tracking.userData = kForeignOwner;
        const Ref<EventRef> event = Converted(record);
        ASSERT_NE(event, nullptr) << type;
        EXPECT_EQ(GetEventClass(event), kEventClassMouse) << type;
        EXPECT_EQ(GetEventKind(event), type == kDwSEventMouseEntered ? kEventMouseEntered : kEventMouseExited);
        // The place is known from the record itself, but a foreign owner gives neither a window
        // nor a region to name, so those parameters are absent rather than null.
        EXPECT_TRUE(HasParam(event, kEventParamMouseLocation)) << type;
        EXPECT_FALSE(HasParam(event, kEventParamWindowRef)) << type;
        EXPECT_FALSE(HasParam(event, kEventParamMouseTrackingRef)) << type;
    }
}

TEST(RecordConversionTest, AMadeUpRecordIsMarkedAndAMonitoredOneFromThisProcessIsDropped)
{
    DwSEventRecord made = Record(kUnknownRecordType);
    made.flags = kDwSFlagSynthesized;
    const Ref<EventRef> event = Converted(made);
    ASSERT_NE(event, nullptr);
    EXPECT_NE(GetEventAttributes(event) & kSynthesizedAttribute, 0u);

    // The connection tells whose record it is. With this process's own identifier the monitored
    // record gives no event; with that identifier plus 1 it is posted and marked as monitored.
    DwSEventRecord own = Record(kUnknownRecordType);
    own.connection = GetDwSConnectionID();
    EXPECT_EQ(Converted(own, true), nullptr);
    own.connection = GetDwSConnectionID() + 1;
    const Ref<EventRef> monitored = Converted(own, true);
    ASSERT_NE(monitored, nullptr);
    EXPECT_NE(GetEventAttributes(monitored) & kEventAttributeMonitored, 0u);
}

TEST(RecordConversionTest, AWheelRecordGivesItsAxisAndDeltaAndASmoothOneAlsoAPlainCompanion)
{
    // Lines go into deltaAxis1 and points into pointDeltaAxis1. The continuous mark in reserved1
    // is what makes the record a smooth scroll instead of a plain wheel move.
    const auto wheel = [](SInt16 inLines, SInt32 inPoints, bool inContinuous, DwSEventFlags inFlags) {
        DwSEventRecord record = Record(kDwSEventScrollWheel);
        record.data.scrollWheel.deltaAxis1 = inLines;
        record.data.scrollWheel.pointDeltaAxis1 = inPoints;
        record.data.scrollWheel.reserved1 = inContinuous ? kDwSScrollIsContinuous : 0;
        record.flags = inFlags;
        return record;
    };
    using Line = std::pair<int, int>;
    const auto lineDelta = [](EventRef inEvent) {
        return Line(GetParamOrZero<EventMouseWheelAxis>(inEvent, kEventParamMouseWheelAxis),
            GetParamOrZero<SInt32>(inEvent, kEventParamMouseWheelDelta));
    };

    const Ref<EventRef> plain = Converted(wheel(2, 0, false, 0));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(GetEventKind(plain), kEventMouseWheelMoved);
    EXPECT_EQ(lineDelta(plain), Line(kEventMouseWheelAxisY, 2));

    // Shift turns the vertical wheel sideways, and the record that the event carries shows it so.
    const Ref<EventRef> shifted = Converted(wheel(2, 0, false, kDwSFlagShift));
    ASSERT_NE(shifted, nullptr);
    EXPECT_EQ(lineDelta(shifted), Line(kEventMouseWheelAxisX, 2));
    DwSEventRecord attached {};
    ASSERT_TRUE(GetEventPlatformEventRecord(shifted, &attached));
    // The 2 lines have moved from axis 1 to axis 2 in the attached record as well, so a handler
    // that reads the record agrees with one that reads the parameters.
    EXPECT_EQ(std::pair(attached.data.scrollWheel.deltaAxis1, attached.data.scrollWheel.deltaAxis2),
        std::pair(SInt16 { 0 }, SInt16 { 2 }));

    // Without point deltas a smooth scroll gives the sign of the lines; its companion gives the lines themselves.
    const Ref<EventRef> smooth = Converted(wheel(-3, 0, true, 0));
    ASSERT_NE(smooth, nullptr);
    EXPECT_EQ(GetEventKind(smooth), kEventMouseScroll);
    // Of -3 lines just the sign is left, -1. The horizontal delta is absent, not 0, because that
    // axis did not move.
    EXPECT_EQ(GetParam<SInt32>(smooth, kEventParamMouseWheelSmoothVerticalDelta), -1);
    EXPECT_FALSE(HasParam(smooth, kEventParamMouseWheelSmoothHorizontalDelta));
    // The plain event is carried as a parameter of the smooth one. It has the full -3 lines and no
    // smooth delta, so it looks like the event of an ordinary wheel.
    const auto companion = GetParamOrZero<EventRef>(smooth, kEventParamEventRef);
    ASSERT_NE(companion, nullptr);
    EXPECT_EQ(std::pair(GetEventClass(companion), GetEventKind(companion)),
        std::pair(UInt32 { kEventClassMouse }, UInt32 { kEventMouseWheelMoved }));
    EXPECT_EQ(lineDelta(companion), Line(kEventMouseWheelAxisY, -3));
    EXPECT_FALSE(HasParam(companion, kEventParamMouseWheelSmoothVerticalDelta));

    // Given points are passed on as they are, 15 here. Zero lines would make a plain event that
    // reports no movement, so none is attached.
    const Ref<EventRef> pixels = Converted(wheel(0, 15, true, 0));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(GetParam<SInt32>(pixels, kEventParamMouseWheelSmoothVerticalDelta), 15);
    EXPECT_FALSE(HasParam(pixels, kEventParamEventRef)) << "no lines, no companion";
}
