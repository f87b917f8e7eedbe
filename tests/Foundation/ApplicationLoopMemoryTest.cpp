// The application's event loop when an allocation fails on its way in: the loop either runs until it is told to quit,
// or answers the failure at once and leaves nothing installed. A loop's timer likewise fires, or is refused. The
// script of a test plays to its end whatever the application runs short of.

#include "Foundation/FailingAllocations.h"
#include "Support/Desk.h"
#include "Support/FreshProcess.h"
#include "Support/Ref.h"

#include <gtest/gtest.h>

#include <Platform/KyString.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

namespace {

/// More than a loop takes from its call until the quit that ends it.
constexpr std::size_t kMostAllowed = 200;
constexpr EventTimerInterval kQuitPeriod = 0.1;

/// Asks again until a quit gets through: the quit event itself may be what memory is short for.
void QuitRepeatedly(EventLoopTimerRef, void*)
{
    QuitApplicationEventLoop();
}

}

TEST(ApplicationLoopMemoryTest, ALoopThatCannotInstallItsHandlerAnswersTheFailureAndTheNextLoopEnds)
{
    // The application object is made at the first loop of a process, and its making is one of the roads.
    if (RanInFreshProcess())
        return;
    Desk desk;
    EventLoopTimerRef timer = nullptr;
    ASSERT_EQ(
        InstallEventLoopTimer(GetMainEventLoop(), kQuitPeriod, kQuitPeriod, QuitRepeatedly, nullptr, &timer), noErr);

    bool sawFailure = false;
    SweepFailingAllocations(
        "A loop that is quit", kMostAllowed,
        [&](FailingRun& ioRun) {
            const OSStatus status = ioRun.During(RunApplicationEventLoop);
            sawFailure |= status == memFullErr;
            EXPECT_TRUE(status == noErr || status == memFullErr) << status << " after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
    EXPECT_TRUE(sawFailure);

    EXPECT_EQ(RunApplicationEventLoop(), noErr);
    RemoveEventLoopTimer(timer);
}

TEST(ApplicationLoopMemoryTest, ATimerInstalledWhileMemoryRunsShortFiresOrIsRefused)
{
    constexpr EventTimerInterval kSoon = 0.01;
    static int sFirings;
    Desk desk;
    SweepFailingAllocations(
        "Installing a timer", kMostAllowed,
        [&](FailingRun& ioRun) {
            // A mode that the loop has not met yet, as a modal loop's own is at its first use.
            const auto mode =
                Adopted(KyStringCreateWithFormat(nullptr, nullptr, KYSTR("timer mode %zu"), ioRun.Allowed()));
            sFirings = 0;
            EventLoopTimerRef timer = nullptr;
            const OSStatus status = ioRun.During([&] {
                return InstallEventLoopTimerInMode(
                    GetMainEventLoop(), mode, kSoon, 0, [](EventLoopTimerRef, void*) { ++sFirings; }, nullptr, &timer);
            });
            RunCurrentEventLoopInMode(10 * kSoon, mode, 0);
            if (status != noErr) {
                EXPECT_EQ(timer, nullptr) << "after " << ioRun.Allowed();
                EXPECT_EQ(sFirings, 0) << "after " << ioRun.Allowed();
                return;
            }
            EXPECT_EQ(sFirings, 1) << "after " << ioRun.Allowed();
            RemoveEventLoopTimer(timer);
        },
        FailingAllocations::Failures::kOne, FailingAllocations::Allocators::kCxxOnly);
}

namespace {

constexpr EventTimerInterval kFirstFire = 0.005;
/// Long enough for a timer that should not be there to show itself.
constexpr EventTimerInterval kSilence = 4 * kFirstFire;
constexpr EventTimerInterval kFireWithin = 1;

int sTimerFirings;

void CountFiring(EventLoopTimerRef, void*)
{
    ++sTimerFirings;
    QuitEventLoop(GetCurrentEventLoop());
}

void CountIdleFiring(EventLoopTimerRef inTimer, EventLoopIdleTimerMessage, void* inUserData)
{
    CountFiring(inTimer, inUserData);
}

struct TimerInstaller {
    const char* name;
    OSStatus (*install)(EventLoopTimerRef* outTimer);
};

const TimerInstaller kTimerInstallers[] = {
    { "a timer",
        [](EventLoopTimerRef* outTimer) {
            return InstallEventLoopTimer(GetMainEventLoop(), kFirstFire, 0, CountFiring, nullptr, outTimer);
        } },
    { "a timer in modes",
        [](EventLoopTimerRef* outTimer) {
            const KyTypeRef modes[] = { kKyRunLoopDefaultMode, KYSTR("another timer mode") };
            const auto array = Adopted(KyArrayCreate(nullptr, modes, std::size(modes), &kKyTypeArrayCallBacks));
            return array == nullptr
                ? memFullErr
                : InstallEventLoopTimerInMode(GetMainEventLoop(), array, kFirstFire, 0, CountFiring, nullptr, outTimer);
        } },
    { "an idle timer",
        [](EventLoopTimerRef* outTimer) {
            return InstallEventLoopIdleTimer(GetMainEventLoop(), kFirstFire, 0, CountIdleFiring, nullptr, outTimer);
        } },
    { "an older idle timer",
        [](EventLoopTimerRef* outTimer) {
            return InstallIdleTimer(GetMainEventLoop(), kFirstFire, 0, CountFiring, nullptr, outTimer);
        } },
};

}

TEST(ApplicationLoopMemoryTest, ATimerThatMemoryRunsOutForIsRefusedAndLeavesNothingBehind)
{
    // The lists of timers are made at the first installation of a process, and their making is one of the roads.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    for (const auto failures : { FailingAllocations::Failures::kAll, FailingAllocations::Failures::kOne }) {
        for (const TimerInstaller& installer : kTimerInstallers) {
            SweepFailingAllocations(
                installer.name, kMostAllowed,
                [&](FailingRun& ioRun) {
                    sTimerFirings = 0;
                    EventLoopTimerRef timer = nullptr;
                    const OSStatus status = ioRun.During([&] { return installer.install(&timer); });
                    RunCurrentEventLoop(status == noErr ? kFireWithin : kSilence);
                    if (status != noErr) {
                        EXPECT_EQ(status, memFullErr) << installer.name << " after " << ioRun.Allowed();
                        EXPECT_EQ(timer, nullptr) << installer.name << " after " << ioRun.Allowed();
                        EXPECT_EQ(sTimerFirings, 0) << installer.name << " after " << ioRun.Allowed();
                        return;
                    }
                    EXPECT_EQ(sTimerFirings, 1) << installer.name << " after " << ioRun.Allowed();
                    EXPECT_EQ(RemoveEventLoopTimer(timer), noErr) << installer.name << " after " << ioRun.Allowed();
                },
                failures);
        }
    }
}

TEST(ApplicationLoopMemoryTest, AScriptPlaysToItsEndWhateverMemoryTheApplicationLacks)
{
    // Once an event loop has run, the run loop holds the event system's sources, and a pass that memory is short for
    // ends at once: the script is played where no event loop ran before it.
    if (RanInFreshProcess())
        return;
    Desk desk(Desk::Loop::kPlatform);
    for (const auto failures : { FailingAllocations::Failures::kOne, FailingAllocations::Failures::kAll }) {
        SweepFailingAllocations(
            "A script", kMostAllowed,
            [&](FailingRun& ioRun) {
                int played = 0;
                desk.MoveTo(Point { 100, 100 }).Then([&] { ++played; }).Press(Point { 110, 110 }).Release().Then([&] {
                    ++played;
                });
                ioRun.During([&] { desk.Run(); });
                EXPECT_EQ(played, 2) << ioRun.Allowed() << " allowed";
            },
            failures);
    }
}
