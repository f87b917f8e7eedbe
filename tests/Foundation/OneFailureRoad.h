// A call made again and again with one allocation failing on the way, the first, then the second, and so on: each
// time it answers a failure and leaves the state that it found, or succeeds with the whole result.
#pragma once

#include "Foundation/FailingAllocations.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

/// A call made with one allocation failing, from a fresh start each time.
struct OneFailureRoad {
    std::function<void()> setUp;
    std::function<bool()> call; ///< Whether it succeeded.
    std::function<std::string()> state;
    std::function<void()> tearDown;
};

/// With the first, second, third ... allocation failing, the call either fails and leaves the state it found or
/// succeeds and leaves the state of a call with all the memory it asks for. Fails the test when the call needs more
/// than `inMostAllowed` allocations.
inline void ExpectEachFailureLeavesTheStateOrAWholeResult(
    const char* inName, const OneFailureRoad& inRoad, std::size_t inMostAllowed = 3000)
{
    FailingAllocations::LoadTheUnwinder();
    inRoad.setUp();
    const std::string before = inRoad.state();
    ASSERT_TRUE(inRoad.call()) << inName;
    const std::string whole = inRoad.state();
    inRoad.tearDown();
    SweepFailingAllocations(
        inName, inMostAllowed + 1,
        [&](FailingRun& inRun) {
            inRoad.setUp();
            const bool succeeded = inRun.During(inRoad.call);
            EXPECT_EQ(inRoad.state(), succeeded ? whole : before)
                << inName << (succeeded ? " succeeds" : " fails") << " with allocation " << inRun.Allowed()
                << " refused";
            inRoad.tearDown();
        },
        FailingAllocations::Failures::kOne);
}
