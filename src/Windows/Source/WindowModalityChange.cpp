// Telling the windows and the application when another window, or none, has become application-modal.

#include "Windows/Source/WindowModalityChange.h"

#include "Events/EventParameters.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Source/WindowWatch.h"

#include <Plexa/Application.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/WindowModality.h>
#include <Plexa/WindowOrder.h>

namespace {

// Remembers which window is application-modal and reports a change of it. A check works out the
// present modal window from the order and visibility of the windows, compares it with the
// remembered one and stops if they are equal. Otherwise the windows behind are told first and the
// application last.
WindowRef sAppModalWindow = nullptr;

WindowRef GetAppModalWindow()
{
    const WindowData* data = GetWindowData(FrontNonFloatingWindow());
    // Sheets and windows off screen are passed over, and only the first one left is asked. A modal
    // window behind an ordinary one therefore does not count.
    while (data != nullptr && (data->GetClass() == kSheetWindowClass || !IsWindowOnScreen(data)))
        data = data->GetNextWindow();
    WindowModality modality = kWindowModalityNone;
    if (data != nullptr)
        GetWindowModality(data->GetWindowRef(), &modality, nullptr);
    return modality == kWindowModalityAppModal ? data->GetWindowRef() : nullptr;
}

void SendModalityEvent(OSType inClass, UInt32 inKind, WindowRef inModalWindow, EventTargetRef inTarget)
{
    NewEvent(inClass, inKind).WithIf(inModalWindow != nullptr, kEventParamModalWindow, inModalWindow).Notify(inTarget);
}

void SendWindowModalityChanged(WindowData* inWindow, WindowRef inModalWindow)
{
    if (!inWindow->IsBackedByView()) {
        StateChangedWindowDefinition(
            inWindow, inModalWindow != nullptr ? kWindowStateBehindModal : kWindowStateNoLongerBehindModal);
    }
    SendModalityEvent(kEventClassWindow, kEventWindowWentAppModal, inModalWindow, inWindow->GetEventTarget());
}

}

void CheckForModalityChange()
{
    const WindowRef newModal = GetAppModalWindow();
    // The new window is stored before anything is sent, so a check made from within a handler
    // compares with the new state and does not repeat this change.
    const WindowRef oldModal = std::exchange(sAppModalWindow, newModal);
    if (newModal == oldModal)
        return;

    // Only the windows behind the foremost of the two are affected, and only those behind the new one are blocked.
    bool isAffected = false;
    WindowRef blocker = nullptr;
    ForEachSurvivingWindow([&](WindowData* inWindow) {
        const WindowRef window = inWindow->GetWindowRef();
        // Sending comes before the flags are updated, so the foremost modal window is not told
        // about itself. With the order Old, B, New, C, windows B and New hear that nothing blocks
        // them, and C hears of New.
        if (isAffected)
            SendWindowModalityChanged(inWindow, blocker);
        isAffected = isAffected || window == newModal || window == oldModal;
        if (window == newModal)
            blocker = newModal;
    });
    SendModalityEvent(kEventClassApplication, kEventAppModalityChanged, newModal, GetApplicationEventTarget());
}
