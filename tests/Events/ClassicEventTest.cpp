// The classic interface: records, masks, waits and key translation.

#include "Events/EventFixtures.h"
#include "Support/ByteStream.h"

#include <Platform/DwSInjection.h>

#include <vector>

// Posts events to the process's main queue, or injects button input at the window server, and
// checks what the classic calls return as EventRecords and what they leave queued. That queue is
// shared with the other tests of the process, so tests that depend on its contents first drain it.
// The second half gives KeyTranslate sequences of key codes with a state word that carries a
// pending accent from one call to the next. Its layout data is the default one, one built byte by
// byte, or a damaged copy in a handle.
TEST(ClassicEventTest, PeekingRunsNoHandlerAndTakingOffersAnEventOnce)
{
    // An event that another test left would come before the one posted here.
    FlushEventQueue(GetMainEventQueue());
    int offers = 0;
    // The lambda captures offers by reference and InstallFunction never discards it, so the
    // handler has to be removed before this test returns.
    const EventHandlerRef handler = InstallFunction(GetEventDispatcherTarget(),
        [&](EventHandlerCallRef, EventRef) { return ++offers, eventTargetRefusedErr; },
        { kEventClassKeyboard, kEventRawKeyDown });
    // A key message holds the key code in bits 8 to 15 and the character in the low byte. The
    // shift binds tighter than the or, so no parentheses are needed.
    constexpr UInt32 kKeyA = kVirtualKeyA << 8 | 'a';
    EventRecord record;
    PostEvent(keyDown, kKeyA);
    EXPECT_TRUE(EventAvail(keyDownMask, &record));
    EXPECT_EQ(offers, 0);
    // The mask does not match the key event, so the call fails and must leave it queued for the
    // next one. The single offer counted at the end shows that neither this call nor the peek ran
    // the handler.
    EXPECT_FALSE(GetNextEvent(mDownMask, &record));
    EXPECT_TRUE(GetNextEvent(keyDownMask, &record));
    EXPECT_EQ(record.message, kKeyA);
    EXPECT_EQ(offers, 1);
    RemoveEventHandler(handler);
}

TEST(ClassicEventTest, AnEventWithoutAClassicFormIsDiscardedWhetherOrNotAHandlerTakesIt)
{
    // Registered for kind 1 alone, which leaves kind 2 without a handler. The two rounds below use
    // one kind each.
    const EventHandlerRef handler = InstallFunction(
        GetEventDispatcherTarget(), [](EventHandlerCallRef, EventRef) { return noErr; }, kTestType);
    // The discard is observed through the trace on standard output, so tracing has to be on for
    // both kinds before they are posted. It is switched off again at the end.
    _TraceEvent(kTestClass, kTestType.eventKind, true);
    _TraceEvent(kTestClass, kTestType.eventKind + 1, true);
    for (const bool taken : { true, false }) {
        const TestEvent event(taken ? kTestType.eventKind : kTestType.eventKind + 1);
        Post(event);
        EventRecord record;
        testing::internal::CaptureStdout();
        // Runs until no classic event is left. The event posted above has to disappear on the way,
        // although it never fills a record.
        while (GetNextEvent(everyEvent, &record)) { }
        const std::string trace = testing::internal::GetCapturedStdout();
        EXPECT_NE(trace.find("Event Discarded:"), std::string::npos) << "taken " << taken << ":\n" << trace;
        EXPECT_FALSE(IsEventInQueue(GetMainEventQueue(), event));
    }
    _TraceEvent(kTestClass, kTestType.eventKind, false);
    _TraceEvent(kTestClass, kTestType.eventKind + 1, false);
    RemoveEventHandler(handler);
}

TEST(ClassicEventTest, MouseEventsConvertByButton)
{
    // Button 2 becomes a click with controlKey, and button 3 has no classic form and gives
    // nullEvent. In classic modifiers btnState is set while the button is up, so a move carries it
    // and a drag does not.
    const struct {
        UInt32 kind;
        EventMouseButton button;
        EventKind what;
        EventModifiers modifiers;
    } cases[] = { { kEventMouseDown, 1, mouseDown, 0 }, { kEventMouseUp, 2, mouseUp, controlKey },
        { kEventMouseDown, 3, nullEvent, 0 }, { kEventMouseMoved, 1, osEvt, btnState },
        { kEventMouseDragged, 1, osEvt, 0 } };
    for (const auto& c : cases) {
        EventRef created = nullptr;
        // Created at 2 seconds, which the record gives in ticks of a sixtieth of a second: 2 * 60
        // = 120.
        ASSERT_EQ(CreateMouseEvent(c.kind, 2, { 30, 40 }, 0, &created), noErr);
        EventRecord record;
        // The temporary TestEvent owns the created event and releases it at the end of this
        // statement, after the conversion has read it.
        ConvertEventRefToEventRecord(
            TestEvent(created).Set(typeMouseButton, c.button, kEventParamMouseButton), &record);
        EXPECT_EQ(std::tuple(record.what, record.modifiers, record.when, +record.where.h),
            std::tuple(c.what, c.modifiers, 120U, 30));
    }
}

TEST(ClassicEventTest, BeingOutsideTheMouseRegionIsReportedOnce)
{
    SimulatedClockStart();
    EventRecord record;
    // Empties the queue without a mouse region, so that no older event can answer the waits below.
    while (WaitNextEvent(everyEvent, &record, 1, nullptr)) { }
    // A new region is empty, so the mouse is outside it wherever it stands.
    const RgnHandle nowhere = NewRgn();
    EXPECT_TRUE(WaitNextEvent(everyEvent, &record, 10, nowhere));
    EXPECT_EQ(record.message, 0xFA000000U);
    // The mouse has not moved and the region is the same, so the wait runs its 10 ticks out
    // instead of reporting again.
    EXPECT_FALSE(WaitNextEvent(everyEvent, &record, 10, nowhere));
    DisposeRgn(nowhere);
}

TEST(ClassicEventTest, FlushingSparesUpdatesAndStopsAtTheStopMask)
{
    const TestEvent update(kEventWindowUpdate, kEventClassWindow);
    const TestEvent before(kEventRawKeyDown, kEventClassKeyboard);
    const TestEvent after(kEventRawKeyDown, kEventClassKeyboard);
    Post(update);
    Post(before);
    PostEvent(mouseUp, 0);
    Post(after);
    // The queue holds update, key, mouse-up, key. The update is passed over without ending the
    // flush although its bit is in the stop mask, the first key goes, and the mouse-up ends the
    // flush before the second key.
    FlushEvents(everyEvent, mUpMask | updateMask);
    EXPECT_TRUE(GetEventQueue(update, nullptr));
    EXPECT_FALSE(GetEventQueue(before, nullptr));
    EXPECT_TRUE(GetEventQueue(after, nullptr));
}

// While the button is held, a press or a release that waits, in the queue or still at the window server, ends it;
// waiting for the release takes that release away.
TEST(ClassicEventTest, TheButtonIsStillDownOnlyWhileNoClickOrReleaseWaits)
{
    // Whatever this pass of the loop puts in the queue is removed by the flush that follows, so
    // the order matters.
    RunCurrentEventLoop(kEventDurationNoWait);
    FlushEventQueue(GetMainEventQueue());
    DwSInjectMouseButton(0, true, 1);
    EXPECT_FALSE(StillDown()) << "the press is still to be taken";
    // Takes the waiting press away but not the state of the button, which is still held. That is
    // why StillDown now answers true.
    FlushEventQueue(GetMainEventQueue());
    EXPECT_TRUE(StillDown());
    EXPECT_TRUE(WaitMouseUp());

    // This release exists in the queue alone; the injected button stays down. WaitMouseUp reports
    // and removes it, and StillDown is true again afterwards.
    ASSERT_EQ(PostEvent(mouseUp, 0), noErr);
    EXPECT_FALSE(StillDown());
    EXPECT_FALSE(WaitMouseUp());
    EXPECT_TRUE(StillDown()) << "the release is taken away";

    // Lets go of the injected button for good, so that later tests do not find it held. The flush
    // then clears what is left in the queue.
    DwSInjectMouseButton(0, false, 0);
    EXPECT_FALSE(StillDown());
    FlushEvents(everyEvent, 0);
}

TEST(ClassicEventTest, DeadKeysCombineWithWhatFollows)
{
    constexpr UInt16 kTilde = optionKey | kVirtualKeyN;
    constexpr UInt16 kReleased = 0x80;
    // Option-N gives 0 and leaves the tilde pending, and its release gives '~' without ending
    // that. N then completes it to 0x96, n with tilde in Mac Roman. A second option-N gives one
    // '~' and stays pending, so X, which does not combine, returns the accent in the high half and
    // 'x' in the low half.
    const std::pair<UInt16, UInt32> strokes[] = { { shiftKey | kVirtualKeyGrave, '~' }, { kTilde, 0 },
        { kTilde | kReleased, '~' }, { kVirtualKeyN, 0x96 }, { kTilde, 0 }, { kTilde, '~' },
        { kVirtualKeyX, '~' << 16 | 'x' }, { alphaLock | kVirtualKeyB, 'B' } };
    // Has to start at 0, meaning nothing pending, and to be the same variable for the whole
    // sequence.
    UInt32 state = 0;
    for (const auto& [code, expected] : strokes)
        EXPECT_EQ(KeyTranslate(nullptr, code, &state), expected) << code;
}

namespace {

/// 'KCHR' data of one table: key 0 types 'a', key 1 is an accent that completes 'e', key 3 an accent that
/// completes nothing.
std::vector<UInt8> TwoAccentLayout()
{
    constexpr size_t kModifierTableSize = 256;
    constexpr size_t kKeysPerTable = 128;
    // Indexed by key code. Keys 1 and 3 keep the value 0, and their accents are described in the
    // dead-key section below.
    std::vector<UInt8> table(kKeysPerTable, 0);
    table[0] = 'a';
    table[2] = 'e';
    BigEndianWriter data;
    // The modifier table is all zeros, so every modifier byte selects table 0, the one table there
    // is.
    data.Write<UInt16>(0).WriteBytes(std::vector<UInt8>(kModifierTableSize, 0).data(), kModifierTableSize);
    data.Write<UInt16>(1).WriteBytes(table.data(), table.size());
    data.Write<UInt16>(2);
    // One accent: table 0, key 1, one completion that turns 'e' into 0xE9, then the 16-bit
    // character given when nothing matches. The next record has a completion count of 0 and so
    // goes straight to that character.
    data.Write<UInt8>(0).Write<UInt8>(1).Write<UInt16>(1).Write<UInt8>('e').Write<UInt8>(0xE9).Write<UInt16>('`');
    data.Write<UInt8>(0).Write<UInt8>(3).Write<UInt16>(0).Write<UInt16>('^');
    return data.Take();
}

}

TEST(ClassicEventTest, AnAccentThatCompletesNothingGivesItselfAtOnceAfterAnyAccentPending)
{
    constexpr UInt16 kReleased = 0x80;
    const std::vector<UInt8> layout = TwoAccentLayout();
    // Key 3 answers '^' at once. After key 1 it answers with both accents, '`' in the high half
    // and '^' in the low half, and clears the state. The release of key 1 gives '`' but keeps it
    // pending.
    const struct {
        UInt16 code;
        UInt32 result;
        bool pending;
    } strokes[] = { { 3, '^', false }, { 1, 0, true }, { 1 | kReleased, '`', true }, { 3, '`' << 16 | '^', false },
        { 3 | kReleased, '^', false }, { 1, 0, true }, { 2, 0xE9, false } };
    UInt32 state = 0;
    for (const auto& stroke : strokes) {
        EXPECT_EQ(KeyTranslate(layout.data(), stroke.code, &state), stroke.result) << stroke.code;
        EXPECT_EQ(state != 0, stroke.pending) << stroke.code;
    }

    // A state that names no accent of this layout is nothing pending.
    state = 12345;
    EXPECT_EQ(KeyTranslate(layout.data(), 0, &state), UInt32 { 'a' });
    EXPECT_EQ(state, 0u);
}

TEST(ClassicEventTest, KeysAreRemappedForTheKeyboardType)
{
    const UInt8 remapping[] = { 0, 1, 0, 205, 0, kVirtualKeyA, 0, 0x7F, 0, kVirtualKeyQ };
    UInt32 state = 0;
    // The same table turns A into Q for keyboard type 35 and leaves it alone for type 194. The
    // capital shows that the shift survives the remapping.
    EXPECT_EQ(KeyTranslateWithKeyboardType(nullptr, shiftKey | kVirtualKeyA, &state, 35, remapping), UInt32 { 'Q' });
    EXPECT_EQ(KeyTranslateWithKeyboardType(nullptr, kVirtualKeyA, &state, 194, remapping), UInt32 { 'a' });
}

namespace {

/// A handle holding a copy of the default layout's 'KCHR' data, as a resource would come.
Handle DefaultLayoutHandle()
{
    KeyboardLayoutRef layout = nullptr;
    const void* data = nullptr;
    // The size property is returned as the pointer value itself, so it is cast to an integer below
    // and never dereferenced.
    const void* size = nullptr;
    if (KLGetKeyboardLayoutWithIdentifier(0, &layout) != noErr
        || KLGetKeyboardLayoutProperty(layout, kKLKCHRData, &data) != noErr
        || KLGetKeyboardLayoutProperty(layout, kKLKCHRSize, &size) != noErr)
        return nullptr;
    Handle handle = nullptr;
    // Copies the bytes, so a test may overwrite or shorten them without touching the layout. The
    // caller disposes of the handle.
    PtrToHand(data, &handle, Size(reinterpret_cast<intptr_t>(size)));
    return handle;
}

/// Whether every key code, with every modifier byte, translates to nothing and leaves the state alone.
bool TranslatesEveryKeyToNothing(const void* inData)
{
    // The counter is wider than a key code because a 16-bit one would wrap from 0xFFFF to 0 and
    // never end the loop.
    for (UInt32 code = 0; code <= 0xFFFF; ++code) {
        UInt32 state = 0;
        if (KeyTranslate(inData, UInt16(code), &state) != 0 || state != 0)
            return false;
    }
    return true;
}

}

TEST(ClassicEventTest, KeyTranslationDataInAHandleIsCheckedAgainstItsSize)
{
    // The table count follows a 2-byte version and the 256-byte modifier table: 2 + 256 = 258.
    constexpr size_t kTableCountOffset = 258;
    constexpr size_t kDeadKeyCountsStart = 897;
    const Handle handle = DefaultLayoutHandle();
    ASSERT_NE(handle, nullptr);
    const Size whole = GetHandleSize(handle);
    ASSERT_GT(whole, Size(kDeadKeyCountsStart));
    UInt32 state = 0;
    // Shows that the copy translates before it is damaged. KeyTranslate is given the data pointer
    // and no size.
    EXPECT_EQ(KeyTranslate(*handle, kVirtualKeyA, &state), UInt32 { 'a' });

    // No tables: the dead-key section would begin inside the first table and run past the end.
    (*handle)[kTableCountOffset] = 0;
    (*handle)[kTableCountOffset + 1] = 0;
    EXPECT_TRUE(TranslatesEveryKeyToNothing(*handle));

    const Handle intact = DefaultLayoutHandle();
    for (const Size cut : { Size(kTableCountOffset), Size(kDeadKeyCountsStart), whole - 1 }) {
        SetHandleSize(intact, cut);
        EXPECT_TRUE(TranslatesEveryKeyToNothing(*intact)) << cut;
    }
    DisposeHandle(intact);
    DisposeHandle(handle);
}
