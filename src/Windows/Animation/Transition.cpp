// The transition engine. Handlers run inside a tick and may add or end any transition, so walks go over a copy.

#include "Windows/Animation/Transition.h"

#include "Events/EventParameters.h"
#include "Events/EventsCore/EventLoopInternal.h"
#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowData.h"

#include <Platform/KyPreferences.h>
#include <Plexa/EventLoop.h>
#include <Plexa/EventTimers.h>
#include <Plexa/Private/EventLoopPrivate.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr EventTimerInterval kTickInterval = 0.017006802721088437;
constexpr double kUnitDistance = 100;
constexpr double kDurationScale = 181;
constexpr float kVelocityScale = 150;

using Transitions = std::vector<std::shared_ptr<Transition>>;

Immortal<Transitions> sTransitions;
EventLoopTimerRef sAsyncTimer = nullptr;

float GetTransitionVelocity(float inBaseTime)
{
    static const float sVelocity = [] {
        const double time = GetAnimationPreference(KYSTR("BzWindowResizeTime"));
        return time > 0 ? static_cast<float>(kVelocityScale / time) : 0;
    }();
    return sVelocity < 1 ? kVelocityScale / inBaseTime : sVelocity;
}

}

double GetAnimationPreference(KyStringRef inKey)
{
    const auto text = AdoptedAs<KyStringRef>(
        KyPreferencesCopyValue(inKey, kKyPreferencesAnyApplication, kKyPreferencesCurrentUser, kKyPreferencesAnyHost));
    return text != nullptr ? KyStringGetDoubleValue(text) : 0;
}

// At a velocity of 750, a distance of 100 takes ln 2 * 181 / 750, about 0.17 seconds, and 300
// takes about 0.33. The added 1 makes a distance of 0 take no time.
float GetTransitionTimeForDistance(float inDistance, float inBaseTime)
{
    const float velocity = GetTransitionVelocity(inBaseTime != 0 ? inBaseTime : kDefaultTransitionTime);
    return static_cast<float>(std::log(inDistance / kUnitDistance + 1) * kDurationScale / velocity);
}

double _BzHooke1Transform(double inFraction)
{
    return (std::sin(std::numbers::pi / 2 * (2 * inFraction - 1)) + 1) / 2;
}

void SendTransEvent(WindowData* inWindow, UInt32 inKind, const TransitionRequest& inRequest)
{
    if (inWindow == nullptr)
        return;
    NewEvent(kEventClassWindow, inKind)
        .With(kEventParamDirectObject, inWindow->GetWindowRef())
        .With(kEventParamWindowTransitionAction, inRequest.action)
        .With(kEventParamWindowTransitionEffect, inRequest.effect)
        .With(kEventParamUserData, inRequest.userData)
        .Send(inWindow->GetEventTarget(), kEventTargetSendToAllHandlers);
}

Transition::Transition(const WindowCallbackInfo& inWindow, const TransitionRequest& inRequest, EventTime inTotalTime)
    : fWindowInfo(inWindow)
    , fRequest(inRequest)
    , fTotalTime(inTotalTime)
{
}

void Transition::Add(std::shared_ptr<Transition> inTransition)
{
    // Queued first: a transition that memory keeps out of the queue holds nothing.
    sTransitions->push_back(inTransition);
    inTransition->fWindowInfo.Retain();
}

void Transition::Withdraw(const std::shared_ptr<Transition>& inTransition)
{
    // An ended transition has already released its window, and one that never got into the queue
    // has not retained it, so Remove would unbalance the count for either. The comparison relies
    // on the order of State.
    if (inTransition->fState < State::kRelease && std::ranges::find(*sTransitions, inTransition) != sTransitions->end())
        inTransition->Remove();
}

OSStatus Transition::Start(std::initializer_list<std::shared_ptr<Transition>> inTransitions, bool inSync)
{
    // Set up before the first Add, so that an exception halfway also takes out those already
    // queued. Transitions that ended with a failure come through here too, but Withdraw passes
    // them over.
    ScopeExit withdrawn([&] {
        for (const auto& transition : inTransitions) {
            if (transition != nullptr)
                Withdraw(transition);
        }
    });
    for (const auto& transition : inTransitions) {
        if (transition != nullptr)
            Add(transition);
    }
    PX_PROPAGATE(Run(inSync));
    withdrawn.Dismiss();
    return noErr;
}

OSStatus Transition::Run(bool inSync)
{
    const EventTime now = GetCurrentEventTime();
    Transitions started;
    // The room is taken before the first start is stamped, so that a run cut short starts nothing.
    started.reserve(sTransitions->size());
    for (const auto& transition : *sTransitions) {
        // A start time of 0 marks what no run has started yet; those under way keep their clock.
        if (transition->fStartTime == 0) {
            transition->fStartTime = now;
            started.push_back(transition);
        }
    }

    if (!inSync) {
        // One timer serves all asynchronous runs, until Remove finds the queue empty and takes it
        // away.
        if (sAsyncTimer == nullptr)
            return InstallEventLoopTimer(
                GetCurrentEventLoop(), 0, kTickInterval, [](EventLoopTimerRef, void*) { Tick(); }, nullptr,
                &sAsyncTimer);
        return noErr;
    }

    // A handler may start a run inside this one, so each has its own timer and waits only for what it started.
    static constexpr auto sHaveEnded = [](const Transitions& inTransitions) {
        return std::ranges::all_of(inTransitions, [](const auto& inOne) { return inOne->fState == State::kDone; });
    };
    const auto tick = [](EventLoopTimerRef, void* inStarted) {
        Tick();
        if (sHaveEnded(*static_cast<const Transitions*>(inStarted)))
            QuitEventLoop(GetCurrentEventLoop());
    };
    // Declared after started, which its callback points to, so that the timer is removed first on
    // every way out.
    Owned<EventLoopTimerRef, RemoveEventLoopTimer> timer;
    PX_PROPAGATE(InstallEventLoopTimerInMode(
        GetCurrentEventLoop(), WindowTransitionRunLoopMode(), 0, kTickInterval, tick, &started, timer.Out()));
    // Tested again after each return, since the loop may be quit for another reason. A run that
    // started nothing does not wait.
    while (!sHaveEnded(started))
        RunCurrentEventLoopInMode(kEventDurationForever, WindowTransitionRunLoopMode(), 0);
    for (const auto& transition : started)
        PX_PROPAGATE(transition->fOutcome);
    return noErr;
}

void Transition::CancelForWindow(const WindowData* inWindow)
{
    for (const auto& transition : Transitions(*sTransitions)) {
        if (transition->fState < State::kRelease && transition->fWindowInfo.GetData() == inWindow)
            transition->Remove();
    }
}

void Transition::Tick()
{
    const EventTime now = GetCurrentEventTime();
    const UpdateHold hold(sTransitions->size() > 1 ? UpdateHold::kNow : UpdateHold::kWhenNeeded);
    for (const auto& transition : Transitions(*sTransitions))
        transition->Process(now);
}

// The first tick can pass through the started event, Begin and a step in one call. Each state is
// set before the call it covers, so that a tick nested in a handler does not repeat that call, and
// is tested again afterwards, as the handler may have ended the transition.
void Transition::Process(EventTime inNow)
{
    if (fState == State::kStartEvent) {
        fState = State::kBeginProc;
        SendTransEvent(fWindowInfo.GetData(), kEventWindowTransitionStarted, fRequest);
    }
    if (fState == State::kBeginProc) {
        fState = State::kRunning;
        Begin();
    }
    if (fState != State::kRunning)
        return;

    const EventTime elapsed = inNow - fStartTime;
    // At 0.125 of 0.5 seconds the fraction 0.25 eases to about 0.15. A total time of 0 goes
    // straight to 1 without a division, and so does a transition that Complete has set to 1.
    if (elapsed < fTotalTime && fPercentDone < 1)
        fPercentDone = static_cast<float>(_BzHooke1Transform(elapsed / fTotalTime));
    else
        fPercentDone = 1;
    // Set before the step, so that a cancellation from within it does not call Cancel as well.
    if (fPercentDone >= 1)
        fState = State::kRemove;

    Step(fPercentDone);
    if (fState == State::kRemove)
        Remove();
}

// The caller must hold a reference, as the erase drops the one in the queue while this still runs.
// kRelease keeps handlers from ending the transition again; kDone, set after the completed event,
// lets a synchronous run return.
void Transition::Remove()
{
    if (std::exchange(fState, State::kRelease) != State::kRemove)
        Cancel();
    SendTransEvent(fWindowInfo.GetData(), kEventWindowTransitionCompleted, fRequest);
    fState = State::kDone;

    std::erase(*sTransitions, shared_from_this());
    if (sTransitions->empty() && sAsyncTimer != nullptr)
        RemoveEventLoopTimer(std::exchange(sAsyncTimer, nullptr));
    fWindowInfo.Release();
}

void Transition::WaitForCompletion()
{
    if (fState == State::kRunning)
        fState = State::kWaiting;
}

// Leaves the last step to the next tick. A report for a transition that has already ended finds
// another state and changes nothing.
void Transition::Complete()
{
    if (fState != State::kWaiting)
        return;
    fPercentDone = 1;
    fState = State::kRunning;
}
