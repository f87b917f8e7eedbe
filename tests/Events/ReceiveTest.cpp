// Taking events on the real clock with a window on screen: what each take still does while events are queued.

#include "Events/EventFixtures.h"
#include "Support/Ref.h"
#include "Support/ScopeGuard.h"

#include <unistd.h>

namespace {

/// The loop looks at its file descriptors at least once in so many takes.
constexpr int kMostTakesWithoutInput = 64;

// Each test gets a compositing window on screen, so that a take has something to draw, and posts
// events numbered from 0 that it takes back one at a time. The number a take returns tells both
// that an event came and that it came in posting order.
class ReceiveTest : public testing::Test {
protected:
    ReceiveTest()
    {
        const Rect bounds { 100, 100, 300, 300 };
        EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowCompositingAttribute, &bounds, &fWindow), noErr);
        ShowWindow(fWindow);
    }
    ~ReceiveTest() override { DisposeWindow(fWindow); }

    static void PostNumbered(int inCount)
    {
        // The count must not be negative: the cast would turn it into a huge unsigned number.
        for (UInt32 number = 0; number < static_cast<UInt32>(inCount); ++number)
            Post(TestEvent().Set(typeUInt32, number));
    }

    /// The number that the next test event carries, taken without waiting; -1 when there is none.
    static SInt64 TakeNumber()
    {
        EventRef taken = nullptr;
        // The type list holds the test type alone, so other events that the window causes stay
        // queued and cannot upset the count. The 64-bit result leaves -1 free beside every UInt32
        // number.
        if (ReceiveNextEvent(1, &kTestType, kEventDurationNoWait, true, &taken) != noErr)
            return -1;
        return TestEvent(taken).Get<UInt32>(typeUInt32);
    }

    WindowRef fWindow = nullptr;
};

}

TEST_F(ReceiveTest, EachTakeRendersTheWindowsAndFiresTheDueTimers)
{
    constexpr int kTakes = 8;
    int firings = 0;
    EventLoopTimerRef timer = nullptr;
    const auto count = [](EventLoopTimerRef, void* ioFirings) { ++*static_cast<int*>(ioFirings); };
    // With a first firing put off forever and an interval of 0, the timer fires just when the loop
    // below sets its next fire time, once for each setting.
    ASSERT_EQ(InstallEventLoopTimer(GetMainEventLoop(), kEventDurationForever, 0, count, &firings, &timer), noErr);
    const PxViewRef root = _GetWindowStructureControl(fWindow);
    PostNumbered(kTakes);

    for (int take = 0; take < kTakes; ++take) {
        // Both are made due again before the take. After take 0 the count must be 1 and after take
        // 7 it must be 8, so a take that skipped the timer or fired it twice fails at once.
        PxViewSetNeedsDisplay(root, true);
        SetEventLoopTimerNextFireTime(timer, kEventDurationNoWait);
        EXPECT_EQ(TakeNumber(), take);
        EXPECT_FALSE(PxViewGetNeedsDisplay(root)) << "take " << take;
        EXPECT_EQ(firings, take + 1);
    }
    EXPECT_EQ(TakeNumber(), -1);
    RemoveEventLoopTimer(timer);
}

TEST_F(ReceiveTest, EachTakeIsOneRunOfTheLoopForItsObservers)
{
    constexpr int kTakes = 3;
    // Static, because the two callbacks are lambdas without a capture and reach it as static
    // storage.
    static std::string sLog;
    const auto aroundRuns = [](EventLoopObserverTime inWhen, EventRef, void*) {
        sLog += inWhen == kEventLoopObserveBeforeRun ? '(' : ')';
    };
    ASSERT_EQ(
        _InstallEventLoopObserver(aroundRuns, kEventLoopObserveBeforeRun | kEventLoopObserveAfterRun, nullptr), noErr);
    const auto observer = Adopted(KyRunLoopObserverCreate(
        nullptr, kKyRunLoopEntry | kKyRunLoopExit, true, 0,
        [](KyRunLoopObserverRef, KyRunLoopActivity inActivity, void*) {
            sLog += inActivity == kKyRunLoopEntry ? 'e' : 'x';
        },
        nullptr));
    KyRunLoopAddObserver(GetKyRunLoopFromEventLoop(GetMainEventLoop()), observer, kKyRunLoopCommonModes);
    PostNumbered(kTakes);
    sLog.clear();

    for (int take = 0; take < kTakes; ++take) {
        EXPECT_EQ(TakeNumber(), take);
        // The exchange empties the log for the next take. The event loop's marks must enclose the
        // run loop's; two runs in one take would give "(ex)(ex)", and an answer straight from the
        // queue would give nothing.
        EXPECT_EQ(std::exchange(sLog, {}), "(ex)") << "take " << take;
    }
    KyRunLoopObserverInvalidate(observer);
    EXPECT_EQ(_RemoveEventLoopObserver(aroundRuns), noErr);
}

TEST_F(ReceiveTest, InputIsReadWhileEventsKeepComing)
{
    // 128 events against a limit of 64 takes, so the queue is still well filled when the input
    // must have been read.
    constexpr int kEvents = 2 * kMostTakesWithoutInput;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The loop below counts finished takes in taken, and the callback copies that count to
    // readAfter, which stays -1 if the byte is not read.
    struct Reader {
        int descriptor;
        int taken = 0;
        int readAfter = -1;
    } reader { ends[0] };
    const KyRunLoopSourceContext context = { .info = &reader, .perform = [](void* ioReader) {
                                                auto& reader = *static_cast<Reader*>(ioReader);
                                                char byte;
                                                EXPECT_EQ(read(reader.descriptor, &byte, 1), 1);
                                                reader.readAfter = reader.taken;
                                            } };
    const auto source = Adopted(KyRunLoopSourceCreateWithFileDescriptor(nullptr, 0, ends[0], &context));
    // The source is invalidated before the descriptors close, so that the run loop does not watch
    // a closed one. As a scope guard this also happens when an ASSERT leaves the test early.
    const ScopeExit stopReading([&] {
        KyRunLoopSourceInvalidate(source);
        close(ends[0]);
        close(ends[1]);
    });
    KyRunLoopAddSource(GetKyRunLoopFromEventLoop(GetMainEventLoop()), source, kKyRunLoopCommonModes);
    PostNumbered(kEvents);
    ASSERT_EQ(write(ends[1], "x", 1), 1);

    for (; reader.taken < kEvents; ++reader.taken)
        ASSERT_EQ(TakeNumber(), reader.taken);
    // The count goes up after a take has returned, so 0 means that the byte was read during the
    // first take.
    EXPECT_GE(reader.readAfter, 0);
    EXPECT_LE(reader.readAfter, kMostTakesWithoutInput);
}
