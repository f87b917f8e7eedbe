// Another thread posts to the sleeping main loop, and waits until the handler has run.

#include "NumberedEvents.h"

#include <cstddef>
#include <semaphore>
#include <thread>

namespace {

constexpr int kRoundTrips = 5000;
/// The unit in which processors hand memory to one another.
constexpr std::size_t kCacheLineSize = 64;

/// What the worker waits on while the main thread works on its own stack. It fills a cache line of its own: on a line
/// shared with the main thread's locals, each of their stores would take the line from the waiting worker, and the
/// round trip would count traffic of the benchmark's own making rather than the toolbox's.
struct alignas(kCacheLineSize) Answer {
    std::binary_semaphore semaphore { 0 };
};

void WakeTimes(int inRoundTrips)
{
    Answer answer;
    std::binary_semaphore& answered = answer.semaphore;
    const NumberReceiver receiver([&](SInt32) { answered.release(); });
    const std::jthread worker([&] {
        Report(inRoundTrips, [&] {
            for (int i = 0; i < inRoundTrips; ++i) {
                NumberReceiver::Post(1);
                answered.acquire();
            }
        });
        QuitEventLoop(GetMainEventLoop());
    });
    receiver.Deliver(kEventDurationForever);
}

void Wake()
{
    WakeTimes(kRoundTrips);
}

/// Ten times as many round trips in one stream: a trip is to cost no more late in it than early.
void WakeMany()
{
    constexpr int kTenfold = 10;
    WakeTimes(kRoundTrips * kTenfold);
}

const Workload sWake("wake", Wake);
const Workload sWakeMany("wake-many", WakeMany);

}
