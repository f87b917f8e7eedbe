// The list of animating objects and their timer.

#include "Controls/Definitions/PxStandardAnimator.h"

#include "Support/Report.h"
#include "Support/ScopeGuard.h"

#include <Plexa/EventLoop.h>

#include <algorithm>
#include <new>
#include <vector>

namespace {

EventLoopTimerRef sTimerRef = nullptr;

/// In the order in which they started.
std::vector<PxStandardAnimator*>& Clients()
{
    static Immortal<std::vector<PxStandardAnimator*>> sClients;
    return *sClients;
}

}

PxStandardAnimator::~PxStandardAnimator()
{
    if (fAnimating)
        StopAnimating();
}

void PxStandardAnimator::StartAnimating()
{
    PX_REQUIRE(!fAnimating, "AlreadyAnimating");
    // Marked only once listed: an object that memory was too short to list stays stopped, and its next start lists it.
    try {
        Clients().push_back(this);
    } catch (const std::bad_alloc&) {
        PX_REPORT("Clients().push_back(this)", "CantAppendToArray", memFullErr);
        return;
    }
    fAnimating = true;
    // A timer left from before is kept rather than joined by a second, which would beat every object twice.
    if (Clients().size() == 1 && PX_CHECK(sTimerRef == NULL)) {
        PX_VERIFY(InstallEventLoopTimer(
            GetMainEventLoop(), kEventDurationNoWait, kDefaultTimerInterval, TimerProc, nullptr, &sTimerRef));
    }
}

void PxStandardAnimator::StopAnimating()
{
    PX_REQUIRE(fAnimating, "NotAnimating");
    fAnimating = false;
    std::erase(Clients(), this);
    if (Clients().empty() && PX_CHECK(sTimerRef != NULL))
        PX_VERIFY(RemoveEventLoopTimer(std::exchange(sTimerRef, nullptr)));
}

void PxStandardAnimator::TimerProc(EventLoopTimerRef, void*)
{
    std::vector<PxStandardAnimator*> latestFirst;
    try {
        latestFirst.assign(Clients().rbegin(), Clients().rend());
    } catch (const std::bad_alloc&) {
        // Without room for a copy the beat walks the live list from its end, which still reaches every object once
        // while each stops at most itself.
        for (size_t index = Clients().size(); index > 0; index = std::min(index - 1, Clients().size()))
            Clients()[index - 1]->Animate();
        return;
    }
    for (PxStandardAnimator* client : latestFirst) {
        if (std::ranges::find(Clients(), client) != Clients().end())
            client->Animate();
    }
}
