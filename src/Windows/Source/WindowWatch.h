// Noticing that a window has been disposed of, as any handler may do.
#pragma once

#include "Windows/Source/WindowData.h"

#include <vector>

/// Unlike a reference, it does not keep the window open, and it is not fooled by a new window at the same address.
class WindowWatch {
public:
    explicit WindowWatch(const WindowData* inWindow)
        : fWindow(GetWindowRefOrNULL(inWindow))
        , fSerial(inWindow != nullptr ? inWindow->GetSerial() : 0)
    {
    }

    /// Null once the window is gone.
    WindowData* Get() const
    {
        WindowData* const window = GetWindowDataQuietly(fWindow);
        return window != nullptr && window->GetSerial() == fSerial ? window : nullptr;
    }
    bool IsGone() const { return Get() == nullptr; }

private:
    WindowRef fWindow;
    UInt64 fSerial;
};

/// The other way to outlive a handler: puts off the window's end until the reference goes, unless it has begun.
inline Ref<WindowData> HoldWindow(WindowData* inWindow)
{
    return Retained(inWindow != nullptr && !inWindow->IsTearingDown() ? inWindow : nullptr);
}

/// Calls a function, front to back, for each window of the list that still exists when its turn comes.
template<typename Function>
void ForEachSurvivingWindow(Function inFunction)
{
    std::vector<WindowWatch> watches;
    for (WindowData* data = GetCurrentWindowContext()->GetWindowListHead(); data != nullptr;
         data = data->GetNextWindow())
        watches.emplace_back(data);
    for (const WindowWatch& watch : watches) {
        if (WindowData* const data = watch.Get())
            inFunction(data);
    }
}
