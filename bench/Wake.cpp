// Another thread posts to the sleeping main loop, and waits until the handler has run.

#include "NumberedEvents.h"

#include <semaphore>
#include <thread>

namespace {

constexpr int kRoundTrips = 5000;

void Run()
{
    std::binary_semaphore answered(0);
    const NumberReceiver receiver([&](SInt32) { answered.release(); });
    const std::jthread worker([&] {
        Report(kRoundTrips, [&] {
            for (int i = 0; i < kRoundTrips; ++i) {
                NumberReceiver::Post(1);
                answered.acquire();
            }
        });
        QuitEventLoop(GetMainEventLoop());
    });
    receiver.Deliver(kEventDurationForever);
}

const Workload sWorkload("wake", Run);

}
