// Which window is active, and how the floating and utility windows follow it.
#include "Windows/Source/WindowActivation.h"

#include "Events/EventDispatcher.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/Groups/WindowGroupData.h"
#include "Windows/Source/WindowActivateEvents.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowList.h"
#include "Windows/Source/WindowSelection.h"
#include "Windows/Source/WindowWatch.h"

#include <Plexa/WindowModality.h>
#include <Plexa/WindowOrder.h>
#include <Plexa/WindowPalettes.h>

namespace {

WindowData* FrontNonFloatingWindowStartingAt(WindowData* inStart)
{
    return FindWindowFrom(inStart, [](const WindowData* inWindow) {
        return !inWindow->IsCollapsed() && WindowCountsAsShown(inWindow) && ScopeAffectsOthers(inWindow->GetScope());
    });
}

WindowData* PickNewActiveWindow(WindowData* inFirstCandidate, WindowData* inCurrentlyActive)
{
    WindowData* pick = inCurrentlyActive;
    if (pick == nullptr)
        pick = FrontNonFloatingWindowStartingAt(inFirstCandidate);
    return pick != nullptr ? pick : FrontNonFloatingWindowStartingAt(GetFirstWindowData());
}

bool SharesActivation(const WindowData* inWindow, const WindowData* inActiveWindow)
{
    if (inActiveWindow == nullptr || inWindow == inActiveWindow)
        return inActiveWindow != nullptr;
    const WindowGroupData* group = GroupOfWindow(inWindow);
    PX_REQUIRE_AS(group != nullptr, "data != NULL", nullptr, false);
    return group->IsSharedActivation() && GroupOfWindow(inActiveWindow) == group;
}

void ActivateWithPalette(WindowData* inWindow, bool inDisableUpdates)
{
    const WindowWatch watch(inWindow);
    HiliteAndActivateWindow(inWindow, true, true, inDisableUpdates);
    if (!watch.IsGone())
        ActivatePalette(inWindow->GetWindowRef());
}

void SwitchActiveWindow(WindowData* inOld, WindowData* inNew)
{
    UpdateHold hold;
    const WindowWatch watch(inNew);
    if (inOld != nullptr && !SharesActivation(inOld, inNew)) {
        hold.Begin();
        HiliteAndActivateWindow(inOld, false, true, false);
    }
    if (!watch.IsGone() && inNew != GetCurrentWindowContext()->GetActiveWindow()) {
        hold.Begin();
        ActivateWithPalette(inNew, false);
    }
}

void ReactivateWindow(WindowData* inWindow)
{
    if (inWindow->IsHighlighted() && !ShouldAlwaysSendActivateEvent())
        return;
    if (GetFrontWindowOfGroup(inWindow->GetGroup(), true) == inWindow->GetWindowRef())
        ActivateWithPalette(inWindow, true);
}

/// A window whose scope affects others is only highlighted: the activation stays with the active window.
template<typename Test>
void HighlightWindowsWhere(bool inActive, Test inTest)
{
    const auto mustChange = [&](const WindowData* inWindow) {
        return inWindow->IsHighlighted() != inActive && inTest(inWindow);
    };
    if (FindWindowFrom(GetFirstWindowData(), mustChange) == nullptr)
        return;

    const UpdateHold hold(UpdateHold::kNow);
    ForEachSurvivingWindow([&](WindowData* inWindow) {
        if (mustChange(inWindow))
            HiliteAndActivateWindow(inWindow, inActive, !ScopeAffectsOthers(inWindow->GetScope()), false);
    });
}

void RefreshFloatersAndUtilities()
{
    ActivateFloatingWindows();
    ActivateUtilityWindows();
}

}

void AdjustToNewWindowActivation(WindowData* inPreviouslyActive, WindowContext* inContext,
    WindowData* inCurrentlyActive, WindowData* inFirstCandidate)
{
    if (inPreviouslyActive == nullptr || inPreviouslyActive->GetContext() == inContext) {
        WindowData* pick = PickNewActiveWindow(inFirstCandidate, inCurrentlyActive);
        if (pick != inPreviouslyActive)
            SwitchActiveWindow(inPreviouslyActive, pick);
        else if (pick != nullptr)
            ReactivateWindow(pick);
    }
    RefreshFloatersAndUtilities();
}

void PotentiallyAdjustToNewWindowActivation(WindowData* inModifiedWindow, WindowData* inPreviouslyActive,
    WindowContext* inContext, WindowData* inCurrentlyActive, WindowData* inFirstCandidate)
{
    if (ScopeAffectsOthers(inModifiedWindow->GetScope())
        && SharesActivation(inModifiedWindow, PickNewActiveWindow(inFirstCandidate, inCurrentlyActive)))
        AdjustToNewWindowActivation(inPreviouslyActive, inContext, inCurrentlyActive, inFirstCandidate);
    else
        RefreshFloatersAndUtilities();
}

void PotentiallyAdjustActivationOnOrderIn(WindowData* inWindow, WindowData* inPreviouslyActive)
{
    if (!ScopeAffectsOthers(inWindow->GetScope()))
        HiliteAndActivateWindow(inWindow, true, true, true);
    else if (SharesActivation(inWindow, PickNewActiveWindow(inWindow, nullptr)))
        AdjustToNewWindowActivation(inPreviouslyActive, inWindow->GetContext(), nullptr, nullptr);
}

void AdjustActivationOnOrderIn(WindowData* inWindow, WindowData* inPreviouslyActive)
{
    if (ScopeAffectsOthers(inWindow->GetScope()))
        AdjustToNewWindowActivation(inPreviouslyActive, inWindow->GetContext(), nullptr, nullptr);
    else
        HiliteAndActivateWindow(inWindow, true, true, true);
    NoteWindowOrderChange();
}

WindowData* PromoteFrontWindow(WindowContext*, WindowData* inAfterWindow)
{
    PX_REQUIRE_AS(inAfterWindow != nullptr, "afterWindow != NULL && afterWindow != (WindowData*) kFirstWindowOfClass",
        nullptr, nullptr);
    WindowData* next = FindWindowFrom(inAfterWindow->GetNextWindow(), [](const WindowData* inWindow) {
        return inWindow->GetScope() == kWindowActivationScopeAll && inWindow->IsVisible();
    });
    if (next != nullptr)
        _ReorderWindowsTogether(inAfterWindow->GetWindowRef(), next->GetWindowRef());
    return next;
}

void ActivateFloatingWindows()
{
    WindowModality modality = kWindowModalityNone;
    if (const WindowRef front = FrontNonFloatingWindow())
        GetWindowModality(front, &modality, nullptr);
    HighlightWindowsWhere(modality != kWindowModalityAppModal, [](const WindowData* inWindow) {
        return inWindow->IsVisible() && inWindow->GetScope() == kWindowActivationScopeIndependent
            && !inWindow->HasAttribute(kWindowUtilityAttribute);
    });
}

void DeactivateFloatingWindows()
{
    // Their state follows from the front window alone.
    ActivateFloatingWindows();
}

void ActivateUtilityWindows()
{
    // A document with the utility attribute stays highlighted; taking the activation back each time would leave the
    // window that was just selected highlighted and inactive.
    HighlightWindowsWhere(true, [](const WindowData* inWindow) {
        return inWindow->HasAttribute(kWindowUtilityAttribute) && !inWindow->IsTearingDown();
    });
}

bool SharedActivation(WindowRef inWindow, WindowRef inActiveWindow)
{
    const WindowData* window = GetWindowData(inWindow);
    return window != nullptr && SharesActivation(window, GetWindowData(inActiveWindow));
}

WindowRef FrontNonFloatingWindow()
try {
    return GetWindowRefOrNULL(FrontNonFloatingWindowStartingAt(GetFirstWindowData()));
}
PX_CATCH(nullptr)

WindowRef ActiveNonFloatingWindow()
try {
    return GetWindowRefOrNULL(GetCurrentWindowContext()->GetActiveWindow());
}
PX_CATCH(nullptr)

Boolean IsWindowActive(WindowRef inWindow)
try {
    PX_REQUIRE_MEMBER(data, inWindow, "exception_IsWindowActive_InvalidWindow", false);
    if (!data->IsVisible())
        return false;

    const WindowData* active = GetCurrentWindowContext()->GetActiveWindow();
    const bool isActive = data->GetScope() == kWindowActivationScopeAll && active != nullptr
        ? SharesActivation(data, active)
        : data->IsHighlighted() && WindowIsFront(data, GroupOfWindow(data));
    return isActive && !IsWindowModalTarget(inWindow, nullptr);
}
PX_CATCH(false)

OSStatus ActivateWindow(WindowRef inWindow, Boolean inActivate)
try {
    PX_REQUIRE_MEMBER(data, inWindow, "exception_ActivateWindow_InvalidWindow", errInvalidWindowRef);
    PostWindowActivateEvent(inWindow, inActivate);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus GetWindowActivationScope(WindowRef inWindow, WindowActivationScope* outScope)
try {
    PX_REQUIRE_MEMBER(data, inWindow, "exception_GetWindowActivationScope_InvalidWindow", errInvalidWindowRef);
    PX_REQUIRE(outScope != nullptr, "exception_GetWindowActivationScope_NullScope", paramErr);
    *outScope = data->GetScope();
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetWindowActivationScope(WindowRef inWindow, WindowActivationScope inScope)
try {
    PX_REQUIRE_MEMBER(data, inWindow, "exception_SetWindowActivationScope_InvalidWindow", errInvalidWindowRef);
    PX_REQUIRE_AS(inScope <= kWindowActivationScopeAll,
        "inScope >= kWindowActivationScopeNone && inScope <= kWindowActivationScopeAll",
        "exception_SetWindowActivationScope_InvalidScope", paramErr);

    const WindowActivationScope oldScope = data->GetScope();
    data->SetScope(inScope);
    SetWindowIgnoredForFrontWindow(data);
    UpdateRotatableWindowList(data, kWindowListScopeChanged, oldScope);
    return noErr;
}
PX_CATCH(memFullErr)
