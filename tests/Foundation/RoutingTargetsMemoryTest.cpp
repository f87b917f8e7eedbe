// The targets of which a process has one, made while memory runs short: a target that cannot be made is reported and
// is made at the next request.

#include "Foundation/FailingAllocations.h"
#include "Support/FreshProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

namespace {

/// More than the making of such a target asks for.
constexpr std::size_t kMostAllowed = 200;
/// Room for the text of a report, which is short.
constexpr std::size_t kReportRoom = 128;

}

TEST(RoutingTargetsMemoryTest, ATargetThatCannotBeMadeIsReportedAndMadeAtTheNextRequest)
{
    // Each target is made at its first request in a process.
    if (RanInFreshProcess())
        return;
    FailingAllocations::LoadTheUnwinder();
    const struct {
        EventTargetRef (*request)();
        const char* report;
    } cases[] = {
        { GetEventDispatcherTarget, "Plexa: gDispatcher != NULL" },
        { GetUserFocusEventTarget, "Plexa: sUserFocus != NULL" },
        { GetMenuBarEventTarget, "Plexa: sMenuBar != NULL" },
        { GetEventMonitorTarget, "Plexa: sEventMonitor != NULL" },
    };
    for (const auto& c : cases) {
        bool sawNone = false;
        for (std::size_t allowed = 0; allowed <= kMostAllowed; ++allowed) {
            EventTargetRef target = nullptr;
            bool refused = false;
            std::array<char, kReportRoom> report {};
            {
                const FailingAllocations failing(allowed);
                target = c.request();
                refused = failing.Refused();
                std::strncpy(report.data(), failing.LastText(), report.size() - 1);
            }
            if (target == nullptr) {
                sawNone = true;
                EXPECT_STREQ(report.data(), c.report) << "after " << allowed << " allocations";
            }
            if (!refused)
                break;
        }
        EXPECT_TRUE(sawNone) << c.report;
        EXPECT_NE(c.request(), nullptr) << c.report;
    }
}
