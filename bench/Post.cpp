// Creates an event with one integer, posts it, takes it and hands it to one handler, in batches.

#include "NumberedEvents.h"

namespace {

constexpr int kBatchSize = 100;
constexpr int kEvents = 200000;

void PostInBatches(int inBatchSize)
{
    const int batches = kEvents / inBatchSize;
    SInt64 sum = 0;
    const NumberReceiver receiver([&](SInt32 inNumber) { sum += inNumber; });
    Report(inBatchSize * batches, [&] {
        for (int batch = 0; batch < batches; ++batch) {
            for (int i = 0; i < inBatchSize; ++i)
                NumberReceiver::Post(1);
            receiver.Deliver(kEventDurationNoWait);
        }
    });
    Require(sum == SInt64 { kRuns } * inBatchSize * batches, "events lost");
}

void Post()
{
    PostInBatches(kBatchSize);
}

/// Ten times as many events in the queue at once: an event is to cost no more than among fewer.
void PostMany()
{
    constexpr int kTenfold = 10;
    PostInBatches(kBatchSize * kTenfold);
}

const Workload sPost("post", Post);
const Workload sPostMany("post-many", PostMany);

}
