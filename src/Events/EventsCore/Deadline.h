// What is left of a time-out that began when the deadline was made.
#pragma once

#include <Plexa/Events.h>

#include <algorithm>

class Deadline {
public:
    explicit Deadline(EventTimeout inTimeout)
        : fIsEndless(inTimeout == kEventDurationForever)
        , fEnd(fIsEndless ? 0 : GetCurrentEventTime() + inTimeout)
    {
    }

    bool HasPassed() const { return !fIsEndless && !(GetCurrentEventTime() <= fEnd); }

    /// Never below 0, so that it cannot turn into kEventDurationForever.
    EventTimeout Remaining() const
    {
        return fIsEndless ? kEventDurationForever : std::max(0.0, fEnd - GetCurrentEventTime());
    }

private:
    bool fIsEndless;
    EventTime fEnd;
};
