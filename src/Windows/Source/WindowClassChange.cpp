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

void SetFrameKind(WindowData* ioWindow, PxWindowFrameType inKind)
{
    SetControlData(_GetWindowStructureControl(ioWindow->GetWindowRef()), kControlNoPart, kFrameViewTypeTag,
        sizeof inKind, &inKind);
}

void ChangeFrame(WindowData* ioWindow, PxWindowFrameType inKind)
{
    const WindowRef window = ioWindow->GetWindowRef();
    if (const WindowAttributes lost = ioWindow->GetAttributes() & ~GetAvailableWindowAttributes(ioWindow->GetClass()))
        ChangeWindowAttributes(window, kWindowNoAttributes, lost);
    SetFrameKind(ioWindow, inKind);
}

/// What a window was before a change of class, to give back when the change cannot be made whole.
struct FormerClass {
    WindowClass windowClass;
    WindowAttributes attributes;
    bool changesFrame;
};

void GiveBackClass(WindowData* ioWindow, const FormerClass& inFormer)
{
    TakeClassAndScope(ioWindow, inFormer.windowClass);
    if (!inFormer.changesFrame)
        return;
    if (const WindowAttributes lost = inFormer.attributes & ~ioWindow->GetAttributes())
        ChangeWindowAttributes(ioWindow->GetWindowRef(), lost, kWindowNoAttributes);
    SetFrameKind(ioWindow, *FrameKindOfClass(inFormer.windowClass));
}

/// Gives a window its new class and moves it into the tier of that class. A change that runs out of memory before
/// the window is in that tier gives the window its former class back: a class must not stand in another's tier.
OSStatus TakeClassAndTier(
    WindowData* ioWindow, WindowClass inClass, WindowGroupRef inTier, std::optional<PxWindowFrameType> inFrame)
{
    const FormerClass former { ioWindow->GetClass(), ioWindow->GetAttributes(), inFrame.has_value() };
    const WindowWatch watch(ioWindow);
    try {
        TakeClassAndScope(ioWindow, inClass);
        if (inFrame)
            ChangeFrame(ioWindow, *inFrame);
    } catch (...) {
        if (!watch.IsGone())
            GiveBackClass(ioWindow, former);
        throw;
    }
    if (watch.IsGone())
        return noErr;
    // Any other failure to move is reported, and the change goes on.
    if (PX_VERIFY(SetWindowGroup(ioWindow->GetWindowRef(), inTier)) == memFullErr) {
        GiveBackClass(ioWindow, former);
        return memFullErr;
    }
    ioWindow->SetAvailability(AvailabilityFromClass(inClass));
    SetPlatformWindowAvailability(ioWindow);
    return noErr;
}

/// The tier group of a class, made before anything changes; null when there is no memory to make it.
std::optional<WindowGroupRef> TierForChange(WindowClass inClass)
{
    const WindowGroupRef tier = GetWindowGroupOfClass(inClass);
    const bool hasTier = ValidWindowClass(inClass) && TierFromClass(inClass) != kInvalidTier;
    return tier != nullptr || !hasTier ? std::optional(tier) : std::nullopt;
}

/// Answers the first failure to show or hide the window, after the rest of the change has been made.
OSStatus ApplySuspension(WindowData* ioWindow)
{
    const WindowRef window = ioWindow->GetWindowRef();
    if (ioWindow->GetClass() != kFloatingWindowClass) {
        const bool wasSuspended = (ioWindow->GetLatentVisible() & kWindowLatentVisibleSuspend) != 0;
        ioWindow->SetAttributes(ioWindow->GetAttributes() & ~kWindowHideOnSuspendAttribute);
        ioWindow->ChangeLatentVisible(0, kWindowLatentVisibleSuspend);
        return wasSuspended ? ShowHide(window, true) : OSStatus { noErr };
    }
    if (!IsAppSuspended())
        return noErr;
    // A window that the application has hidden must not come back when it resumes.
    const bool wasShown = ioWindow->IsVisible() || ioWindow->GetLatentVisible() != 0;
    const OSStatus hidden = ioWindow->IsVisible() ? ShowHide(window, false) : OSStatus { noErr };
    if (!IsValidWindowPtr(window))
        return hidden;
    ioWindow->SetAttributes(ioWindow->GetAttributes() | kWindowHideOnSuspendAttribute);
    if (!wasShown)
        return hidden;
    ioWindow->ChangeLatentVisible(kWindowLatentVisibleSuspend, 0);
    const OSStatus shown = ShowHide(window, true);
    return hidden != noErr ? hidden : shown;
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

    const auto tier = TierForChange(inClass);
    if (!tier)
        return memFullErr;

    const WindowWatch previouslyActive(GetCurrentWindowContext()->GetActiveWindow());
    const WindowWatch watch(data);
    PX_PROPAGATE(TakeClassAndTier(data, inClass, *tier, kind));
    const OSStatus suspension = watch.IsGone() ? OSStatus { noErr } : ApplySuspension(data);
    if (!watch.IsGone())
        AdjustActivation(data, previouslyActive.Get());
    return suspension;
}
PX_CATCH(memFullErr)

OSStatus SetWindowClass(WindowRef inWindow, WindowClass inClass)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "SetWindowClass_InvalidWindowRef", paramErr);
    const auto tier = TierForChange(inClass);
    if (!tier)
        return memFullErr;

    const WindowWatch previouslyActive(GetCurrentWindowContext()->GetActiveWindow());
    const WindowWatch watch(data);
    PX_PROPAGATE(TakeClassAndTier(data, inClass, *tier, std::nullopt));
    if (!watch.IsGone())
        AdjustActivation(data, previouslyActive.Get());
    return noErr;
}
PX_CATCH(memFullErr)
