// The shared beat of the objects that animate: one timer for all of them, each beat reaching the latest started
// first and every object once.
#include "Controls/Definitions/PxStandardAnimator.h"
#include "Support/Desk.h"
#include "Support/ReportLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr EventTimerInterval kSomeBeats = 4 * PxStandardAnimator::kDefaultTimerInterval;

/// Notes its name in a log on each beat; one that is told so stops itself on its first.
class Named : public PxStandardAnimator {
public:
    Named(char inName, std::string& ioLog, bool inStopsOnFirstBeat = false)
        : fName(inName)
        , fLog(ioLog)
        , fStopsOnFirstBeat(inStopsOnFirstBeat)
    {
    }

    void Animate() override
    {
        fLog += fName;
        if (fStopsOnFirstBeat)
            StopAnimating();
    }

private:
    const char fName;
    std::string& fLog;
    const bool fStopsOnFirstBeat;
};

/// The log of beats that each reach the same objects, in the same order.
bool IsRepeated(const std::string& inLog, const std::string& inBeat)
{
    if (inLog.empty() || inLog.size() % inBeat.size() != 0)
        return false;
    for (size_t at = 0; at < inLog.size(); at += inBeat.size()) {
        if (inLog.compare(at, inBeat.size(), inBeat) != 0)
            return false;
    }
    return true;
}

TEST(AnimatorTest, EachBeatReachesTheLatestStartedFirstEvenWhenOneStopsItselfOnIt)
{
    Desk desk;
    std::string log;
    Named first('A', log), stopping('B', log, true), last('C', log);
    for (Named* named : { &first, &stopping, &last })
        named->StartAnimating();
    desk.Wait(kSomeBeats).Run();
    ASSERT_GE(log.size(), 5u) << log;
    EXPECT_EQ(log.substr(0, 3), "CBA") << "the beat on which B stops still reaches A";
    EXPECT_TRUE(IsRepeated(log.substr(3), "CA")) << log;
    EXPECT_FALSE(stopping.IsAnimating());

    first.StopAnimating();
    last.StopAnimating();
    log.clear();
    desk.Wait(kSomeBeats).Run();
    EXPECT_EQ(log, "") << "no beats once every object has stopped";
    last.StartAnimating();
    desk.Wait(kSomeBeats).Run();
    EXPECT_TRUE(IsRepeated(log, "C")) << "the beat comes back with the next start: " << log;
    last.StopAnimating();
}

TEST(AnimatorTest, AnObjectIsListedOnceAndOnlyWhileItLives)
{
    Desk desk;
    std::string log;
    Named kept('K', log);
    kept.StartAnimating();
    {
        const auto gone = std::make_unique<Named>('G', log);
        gone->StartAnimating();
    }
    {
        const ReportLog reports;
        kept.StartAnimating();
        EXPECT_TRUE(reports.HasLabel("AlreadyAnimating"));
    }
    Named stopped('S', log);
    {
        const ReportLog reports;
        stopped.StopAnimating();
        EXPECT_TRUE(reports.HasLabel("NotAnimating"));
    }
    desk.Wait(kSomeBeats).Run();
    EXPECT_TRUE(IsRepeated(log, "K")) << log;
    kept.StopAnimating();
}

}
