// Objects that move on a steady beat while memory runs out: each is told that it animates only while it gets its
// beats, one that could not start starts at its next try, and a beat that comes meanwhile still reaches them all.
#include "Controls/Definitions/PxStandardAnimator.h"
#include "Foundation/FailingAllocations.h"
#include "Support/Desk.h"
#include "Support/FreshProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <ranges>
#include <utility>
#include <vector>

namespace {

class Counter : public PxStandardAnimator {
public:
    void Animate() override { ++fBeats; }
    int TakeBeats() { return std::exchange(fBeats, 0); }

private:
    int fBeats = 0;
};

TEST(AnimationMemoryTest, AnObjectThatCouldNotStartIsNotAnimatingAndStartsAtItsNextTry)
{
    // The list keeps the room that it grew to for the rest of the process.
    if (RanInFreshProcess())
        return;
    Desk desk;
    // The first holds the shared timer. With the list of the others growing, one of them will not fit.
    std::array<Counter, 4> counters;
    counters[0].StartAnimating();
    bool refused = false;
    {
        const FailingAllocations failing(0);
        for (Counter& counter : counters | std::views::drop(1))
            counter.StartAnimating();
        refused = failing.Refused();
    }
    EXPECT_TRUE(refused);
    const auto beats = [&] {
        for (Counter& counter : counters)
            counter.TakeBeats();
        desk.Wait(4 * PxStandardAnimator::kDefaultTimerInterval).Run();
        std::array<int, counters.size()> taken {};
        std::ranges::transform(counters, taken.begin(), &Counter::TakeBeats);
        return taken;
    };
    const auto firstBeats = beats();
    for (size_t index = 0; index < counters.size(); ++index) {
        EXPECT_EQ(counters[index].IsAnimating(), firstBeats[index] > 0) << "object " << index;
        if (!counters[index].IsAnimating())
            counters[index].StartAnimating();
    }
    const auto laterBeats = beats();
    EXPECT_TRUE(std::ranges::all_of(laterBeats, [](int inBeats) { return inBeats > 0; }));
    for (Counter& counter : counters)
        counter.StopAnimating();
}

TEST(AnimationMemoryTest, BeatsThatComeWhileMemoryIsShortStillReachEveryObject)
{
    Desk desk;
    std::array<Counter, 3> counters;
    for (Counter& counter : counters)
        counter.StartAnimating();
    // The beat's copy of the list cannot be made while allocations fail.
    std::optional<FailingAllocations> failing;
    bool refused = false;
    std::vector<int> beats;
    desk.Wait(PxStandardAnimator::kDefaultTimerInterval)
        .Then([&] {
            for (Counter& counter : counters)
                counter.TakeBeats();
            failing.emplace(0);
        })
        .Wait(4 * PxStandardAnimator::kDefaultTimerInterval)
        .Then([&] {
            refused = failing->Refused();
            failing.reset();
            for (Counter& counter : counters)
                beats.push_back(counter.TakeBeats());
        })
        .Run();
    EXPECT_TRUE(refused);
    ASSERT_EQ(beats.size(), counters.size());
    for (size_t index = 0; index < counters.size(); ++index) {
        EXPECT_GT(beats[index], 0) << "object " << index;
        counters[index].StopAnimating();
    }
}

}
