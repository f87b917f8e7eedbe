// Remembering the active window while another window goes away, to know afterwards whether one must be activated.
#pragma once

#include "Windows/Source/WindowActivation.h"
#include "Windows/Source/WindowWatch.h"

class ActiveWindowWatch {
public:
    explicit ActiveWindowWatch(const WindowData* inLeaving)
        : fActive(inLeaving->GetContext()->GetActiveWindow())
        , fWasLeavingActive(fActive.Get() == inLeaving)
        , fIsShared(!fWasLeavingActive && !fActive.IsGone()
              && SharedActivation(inLeaving->GetWindowRef(), fActive.Get()->GetWindowRef()))
    {
    }

    /// The window that was active, unless it has been closed since.
    WindowData* Active() const { return fActive.Get(); }

    /// Whether the leaving window was the active one, or has taken the active one off the screen with it.
    bool NeedsSuccessor() const
    {
        return fWasLeavingActive || (fIsShared && Active() != nullptr && !Active()->IsVisible());
    }

private:
    const WindowWatch fActive;
    const bool fWasLeavingActive;
    const bool fIsShared;
};
