// One animation of one window, and the queue and timers that advance them all.
#pragma once

#include "Windows/Animation/WindowCallbackInfo.h"

#include <Plexa/Events.h>

#include <initializer_list>
#include <memory>

/// Added to an action, asks for the call to return before the animation has ended.
constexpr WindowTransitionAction kAsyncTransitionBit = 1u << 31;

/// The base time from which the duration for a distance is worked out.
constexpr float kDefaultTransitionTime = 0.2f;

struct TransitionRequest {
    TransitionRequest(WindowTransitionEffect inEffect, WindowTransitionAction inActionWord,
        const TransitionWindowOptions* inOptions = nullptr)
        : effect(inEffect)
        , action(inActionWord & ~kAsyncTransitionBit)
        , sync((inActionWord & kAsyncTransitionBit) == 0)
        , duration(inOptions != nullptr ? inOptions->duration : 0)
        , userData(inOptions != nullptr ? inOptions->userData : nullptr)
    {
    }

    bool Shows() const { return action == kWindowShowTransitionAction; }
    bool ShowsOrHides() const { return Shows() || action == kWindowHideTransitionAction; }

    WindowTransitionEffect effect;
    WindowTransitionAction action;
    bool sync;
    EventTime duration; ///< 0 for the effect's own.
    void* userData;
};

/// An effect derives from this. While it is queued, its window is retained.
class Transition : public std::enable_shared_from_this<Transition> {
public:
    virtual ~Transition() = default;

    /// Queues a transition, which starts with the next run.
    static void Add(std::shared_ptr<Transition> inTransition);

    /// Takes a transition out of the queue again, with its completed event, unless it has ended.
    static void Withdraw(const std::shared_ptr<Transition>& inTransition);

    /// Starts what has been added, on one clock. A synchronous run returns when its transitions have ended, and
    /// answers a failure that one of them noted; a run whose timer cannot be installed answers why, with what it
    /// started still queued.
    static OSStatus Run(bool inSync);

    /// Queues transitions (null ones are passed over) and runs them. A run that cannot start takes them out of the
    /// queue again, so that a later run does not start them behind the caller's back, and answers why.
    static OSStatus Start(std::initializer_list<std::shared_ptr<Transition>> inTransitions, bool inSync);

    /// Ends the window's transitions where they are, each with its completed event.
    static void CancelForWindow(const WindowData* inWindow);

protected:
    Transition(const WindowCallbackInfo& inWindow, const TransitionRequest& inRequest, EventTime inTotalTime);

    WindowRef Window() const { return static_cast<WindowRef>(fWindowInfo.window); }

    /// Called on the first tick, after the started event.
    virtual void Begin() { }

    /// The progress is eased, and is exactly 1 on the last call.
    virtual void Step(float inProgress) = 0;

    /// Called when the transition ends without its last step.
    virtual void Cancel() { }

    /// For an effect that somebody else animates: no step is taken from the one call until the other.
    void WaitForCompletion();
    void Complete();

    /// A step that memory cut short, such as the last one's show or hide: the synchronous run answers the first.
    void NoteFailure(OSStatus inStatus)
    {
        if (fOutcome == noErr)
            fOutcome = inStatus;
    }

    const WindowCallbackInfo fWindowInfo;
    const TransitionRequest fRequest;
    const EventTime fTotalTime;

private:
    enum class State {
        kStartEvent,
        kBeginProc,
        kWaiting,
        kRunning,
        kRemove,
        kRelease,
        kDone
    };

    static void Tick();
    void Process(EventTime inNow);
    void Remove();

    State fState = State::kStartEvent;
    EventTime fStartTime = 0;
    float fPercentDone = 0;
    OSStatus fOutcome = noErr;
};

/// The seconds for a distance, which grow with its logarithm. A base time of 0 is the default one.
float GetTransitionTimeForDistance(float inDistance, float inBaseTime);

/// The easing: half a sine wave from 0 to 1.
double _BzHooke1Transform(double inFraction);

/// A number that the user has stored as a string, for every application; 0 for anything else.
double GetAnimationPreference(KyStringRef inKey);

/// Sends the started or the completed event. The window may be null.
void SendTransEvent(WindowData* inWindow, UInt32 inKind, const TransitionRequest& inRequest);
