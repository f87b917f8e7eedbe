// Creates an event with one integer, posts it, takes it and hands it to one handler, in batches.

#include "NumberedEvents.h"

namespace {

constexpr int kBatchSize = 100;
constexpr int kBatches = 2000;

void Run()
{
    SInt64 sum = 0;
    const NumberReceiver receiver([&](SInt32 inNumber) { sum += inNumber; });
    Report(kBatchSize * kBatches, [&] {
        for (int batch = 0; batch < kBatches; ++batch) {
            for (int i = 0; i < kBatchSize; ++i)
                NumberReceiver::Post(1);
            receiver.Deliver(kEventDurationNoWait);
        }
    });
    Require(sum == kRuns * kBatchSize * kBatches, "events lost");
}

const Workload sWorkload("post", Run);

}
