// Giving an existing window another class.
#include "Controls/Source/PxViewInternal.h"
#include "Events/EventRouting.h"
#include "Support/CallGuard.h"
#include "Windows/Definitions/StandardDefinitions.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowActivation.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowSelection.h"
#include "Windows/Source/WindowWatch.h"

#include <Plexa/Controls.h>
#include <Plexa/WindowGroups.h>
#include <Plexa/WindowOrder.h>

#include <optional>

namespace {

/// Only the classes that the standard frame view can draw have a kind.
std::optional<PxWindowFrameType> FrameKindOfClass(WindowClass inClass)
{
    switch (inClass) {
    case kDocumentWindowClass: return kDocumentFrameType;
    case kMovableModalWindowClass: return kModalFrameType;
    case kFloatingWindowClass:
    case kUtilityWindowClass: return kUtilityFrameType;
    default: return std::nullopt;
    }
}

void TakeClassAndScope(WindowData* ioWindow, WindowClass inClass)
{
    ioWindow->SetClass(inClass);
    SetWindowActivationScope(ioWindow->GetWindowRef(), ScopeFromClass(inClass));
}

void JoinTierOfClass(WindowData* ioWindow)
{
    ioWindow->SetAvailability(AvailabilityFromClass(ioWindow->GetClass()));
    SetPlatformWindowAvailability(ioWindow);
    PX_VERIFY(SetWindowGroup(ioWindow->GetWindowRef(), GetWindowGroupOfClass(ioWindow->GetClass())));
}

void ChangeFrame(WindowData* ioWindow, PxWindowFrameType inKind)
{
    const WindowRef window = ioWindow->GetWindowRef();
    if (const WindowAttributes lost = ioWindow->GetAttributes() & ~GetAvailableWindowAttributes(ioWindow->GetClass()))
        ChangeWindowAttributes(window, kWindowNoAttributes, lost);
    SetControlData(_GetWindowStructureControl(window), kControlNoPart, kFrameViewTypeTag, sizeof inKind, &inKind);
}

void ApplySuspension(WindowData* ioWindow)
{
    const WindowRef window = ioWindow->GetWindowRef();
    if (ioWindow->GetClass() != kFloatingWindowClass) {
        const bool wasSuspended = (ioWindow->GetLatentVisible() & kWindowLatentVisibleSuspend) != 0;
        ioWindow->SetAttributes(ioWindow->GetAttributes() & ~kWindowHideOnSuspendAttribute);
        ioWindow->ChangeLatentVisible(0, kWindowLatentVisibleSuspend);
        if (wasSuspended)
            ShowHide(window, true);
    } else if (IsAppSuspended()) {
        // A window that the application has hidden must not come back when it resumes.
        const bool wasShown = ioWindow->IsVisible() || ioWindow->GetLatentVisible() != 0;
        if (ioWindow->IsVisible())
            ShowHide(window, false);
        if (!IsValidWindowPtr(window))
            return;
        ioWindow->SetAttributes(ioWindow->GetAttributes() | kWindowHideOnSuspendAttribute);
        if (wasShown) {
            ioWindow->ChangeLatentVisible(kWindowLatentVisibleSuspend, 0);
            ShowHide(window, true);
        }
    }
}

void AdjustActivation(WindowData* inWindow, WindowData* inPreviouslyActive)
{
    WindowContext* context = GetCurrentWindowContext();
    if (inWindow == inPreviouslyActive && !ScopeAffectsOthers(inWindow->GetScope())) {
        // With its new scope, deactivating the window would leave it recorded as the active one.
        context->SetActiveWindow(nullptr);
        AdjustToNewWindowActivation(inWindow, context, nullptr, nullptr);
    } else {
        PotentiallyAdjustToNewWindowActivation(inWindow, inPreviouslyActive, context, nullptr, nullptr);
    }
    NoteWindowOrderChange();
}

}

OSStatus PxWindowChangeClass(WindowRef inWindow, WindowClass inClass)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "InvalidWindowRef", paramErr);
    PX_REQUIRE(data->IsBackedByView(), "WindowNotCapable", paramErr);
    PX_REQUIRE(data->GetStructureControl()->IsOfClass(KYSTR("orvel.PxWindowFrameView")), "WindowNotCapable", paramErr);
    const auto kind = FrameKindOfClass(inClass);
    PX_REQUIRE(kind.has_value(), "NewClassNotSupported", paramErr);
    if (!FrameKindOfClass(data->GetClass()))
        return paramErr;

    const WindowWatch previouslyActive(GetCurrentWindowContext()->GetActiveWindow());
    const WindowWatch watch(data);
    TakeClassAndScope(data, inClass);
    ChangeFrame(data, *kind);
    if (!watch.IsGone())
        JoinTierOfClass(data);
    if (!watch.IsGone())
        ApplySuspension(data);
    if (!watch.IsGone())
        AdjustActivation(data, previouslyActive.Get());
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus SetWindowClass(WindowRef inWindow, WindowClass inClass)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "SetWindowClass_InvalidWindowRef", paramErr);
    const WindowWatch previouslyActive(GetCurrentWindowContext()->GetActiveWindow());
    const WindowWatch watch(data);
    TakeClassAndScope(data, inClass);
    JoinTierOfClass(data);
    if (!watch.IsGone())
        AdjustActivation(data, previouslyActive.Get());
    return noErr;
}
PX_CATCH(memFullErr)
