// Showing and hiding windows, and the reasons that keep a shown window off the screen.

#include "Windows/Source/WindowVisibility.h"

#include "Controls/Source/PxViewInternal.h"
#include "Events/Application/PxApplication.h"
#include "Events/EventRouting.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Support/CallGuard.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Launcher/LauncherLink.h"
#include "Windows/Menu/WindowMenu.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/ActiveWindowWatch.h"
#include "Windows/Source/Groups/WindowGroupsInternal.h"
#include "Windows/Source/WindowActivateEvents.h"
#include "Windows/Source/WindowClasses.h"
#include "Windows/Source/WindowList.h"
#include "Windows/Source/WindowModalityChange.h"
#include "Windows/Source/WindowPaint.h"

#include <Platform/SketchaPorts.h>
#include <Plexa/Accessibility.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Private/AccessibilityPrivate.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowGroups.h>
#include <Plexa/WindowOrder.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory_resource>
#include <span>
#include <vector>

namespace {

/// One window's change, between its two halves.
struct VisChangeState {
    // A watch and not a pointer, since handlers run between the two halves and may dispose of the
    // window.
    WindowWatch window;
    bool vis;
    // Set when the change really begins, after the handlers have run. It decides whether the
    // window goes on to the server and to its second half.
    bool visChanged = false;
    Owned<WindowGroupRef, ReleaseWindowGroup> liftedGroup {}; ///< The group that does not layer together meanwhile.
};

// Utility windows, menus and the menu bar's own window are not held back when the application is
// hidden.
bool HidesWithApplication(const WindowData* inWindow)
{
    return !inWindow->HasAttribute(kWindowUtilityAttribute) && inWindow->GetClass() != kMenuWindowClass
        && inWindow->GetWindowRef() != _GetMenuBarWindow(false);
}

// Works the reasons out afresh from the present state and changes nothing. Several can hold at
// once: a floating window with a collapsed owner, while floating windows are hidden, gets both
// bits.
WindowLatentVisibility ReasonsThatHold(WindowData* inWindow)
{
    WindowLatentVisibility reasons = 0;
    if (inWindow->GetClass() == kFloatingWindowClass && !AreFloatingWindowsVisible())
        reasons |= kWindowLatentVisibleFloater;
    if (inWindow->HasAttribute(kWindowHideOnSuspendAttribute) && IsAppSuspended())
        reasons |= kWindowLatentVisibleSuspend;
    if (inWindow->HasAttribute(kWindowHideOnFullScreenAttribute) && InFullScreenMode())
        reasons |= kWindowLatentVisibleFullScreen;
    if (IsAppHidden() && HidesWithApplication(inWindow))
        reasons |= kWindowLatentVisibleAppHidden;
    if (IsWindowOwnerCollapsed(inWindow))
        reasons |= kWindowLatentVisibleCollapsedOwner;
    // A window that is itself collapsed is not given this reason, even if its group is collapsed.
    if (!inWindow->IsCollapsed() && IsWindowInCollapsedGroup(inWindow))
        reasons |= kWindowLatentVisibleCollapsedGroup;
    return reasons;
}

// Takes the attribute off the group for the length of the change; PostUpdateWindowVisibility puts
// it back. If two windows of one group are in a call, the first finds the attribute and records
// the group, and the second finds it gone and records nothing, so it is restored once. A group
// that never had it is not given it.
void LiftLayerTogether(WindowData* inWindow, VisChangeState& ioState)
{
    const WindowGroupRef group = inWindow->GetGroup();
    if (group == nullptr || !TestWindowGroupAttributes(group, kWindowGroupAttrLayerTogether)
        || !IsDwOrderingEnabledForWindow(inWindow))
        return;
    // The state owns a reference of its own, so the group can still be restored after its windows
    // are gone.
    RetainWindowGroup(group);
    ioState.liftedGroup.Reset(group);
    ChangeWindowGroupSystemAttributes(group, 0, kWindowGroupAttrLayerTogether);
}

// Draws the views before the window is ordered on the server, which ShowHideOnServer does later,
// so that it comes up with its content. Showing and rendering may both run code that disposes of
// the window, hence a test after each.
void RenderBeforeShowing(WindowData* inWindow, PxView* inRoot)
{
    const WindowWatch watch(inWindow);
    inRoot->Show(true);
    if (watch.IsGone())
        return;
    // Content that was drawn ahead is only marked valid; rendering it here would draw it a second
    // time.
    if (inWindow->IsContentPrerendered())
        inRoot->ValidateSubtree();
    else
        inRoot->Render(kDrawControlOptionsValidateDraw, inWindow->GetDwContext());
    if (watch.IsGone())
        return;
    if (inWindow->GetShadowNeedsUpdate())
        AdjustPlatformWindowShadows(inWindow, inWindow->IsHighlighted());
    if (inWindow->GetShadowNeedsInvalidate())
        InvalidateWindowShadow(inWindow->GetWindowRef());
    PX_CHECK_AS(!inRoot->GetNeedsDisplay(), "!structure->NeedsDisplay()");
}

// Marks the window visible and then draws it by one of two ways: through its views if it is
// composited and has a root, or else through PaintWindow. Content that was drawn ahead is not
// painted again.
void BecomeVisible(WindowData* inWindow, PxView* inRoot)
{
    const WindowWatch watch(inWindow);
    inWindow->SetVisible(true);
    if (!inWindow->IsBuffered())
        CalculateWindowRegions(inWindow, false);
    if (inWindow->IsComposited() && inRoot != nullptr)
        RenderBeforeShowing(inWindow, inRoot);
    else if (!inWindow->IsContentPrerendered())
        PaintWindow(inWindow, nullptr, kPaintReasonShow, true);
    // The painting went into a buffer, which has to be flushed to be seen. The watch is asked
    // first, as painting may have ended the window.
    if (!watch.IsGone() && inWindow->IsBuffered() && !inWindow->IsContentPrerendered())
        SkFlushPortBuffer(inWindow->GetStructurePort(), nullptr);
}

void BecomeHidden(WindowData* inWindow, PxView* inRoot)
{
    const WindowWatch watch(inWindow);
    // This comes while the window still counts as visible; SetVisible(false) follows once the
    // window is known to have survived.
    if (inWindow->IsComposited() && inRoot != nullptr)
        inRoot->SetPendingVisible();
    if (watch.IsGone())
        return;
    // Prerendered content serves for one showing. With the mark cleared, the next showing draws
    // the window anew.
    inWindow->SetContentPrerendered(false);
    inWindow->SetVisible(false);
    if (!inWindow->IsBuffered())
        CalculateWindowRegions(inWindow, false);
}

// The first half of a real change: handlers are told, the state is looked at again, and only then
// is anything altered. If a handler has already brought the window to the wanted state, visChanged
// stays false and neither the server nor the second event follows from here.
void ChangeRealVisibility(WindowData* inWindow, VisChangeState& ioState)
{
    PxView* const root = inWindow->GetStructureControl();
    PX_CHECK_AS(root != nullptr, "structure != NULL");
    SendSimpleWindowEvent(
        inWindow, ioState.vis ? kEventWindowShowing : kEventWindowHiding, kEventTargetSendToAllHandlers);

    // A handler may have disposed of the window, or have made this very change.
    if (ioState.window.IsGone() || inWindow->IsVisible() == ioState.vis)
        return;
    ioState.visChanged = true;
    // Must come before the window changes and after the handlers, so that nothing is lifted for a
    // change that is not made.
    LiftLayerTogether(inWindow, ioState);
    if (ioState.vis)
        BecomeVisible(inWindow, root);
    else
        BecomeHidden(inWindow, root);
}

// Takes a hidden window out of the places it held: active window, user focus, window menu and
// minimised state. No successor is chosen here; HideWindow does that afterwards, from what it
// noted before the change.
void GiveUpRoles(WindowData* inWindow)
{
    if (inWindow->GetContext()->GetActiveWindow() == inWindow) {
        inWindow->GetContext()->SetActiveWindow(nullptr);
        SetFrontPlatformWindow(nullptr, true);
    }
    const WindowWatch watch(inWindow);
    // Moving the focus may run handlers, so the window is tested again before it is used below.
    if (GetUserFocusWindow() == inWindow->GetWindowRef())
        SetUserFocusWindow(kUserFocusAuto);
    if (watch.IsGone())
        return;
    RemoveWindowFromWindowMenu(inWindow);
    if (inWindow->IsCollapsed()) {
        RemoveFromQuaylo(inWindow);
        inWindow->SetCollapsed(false);
    }
}

void UpdateWindowVisibility(WindowData* inWindow, VisChangeState& ioState)
{
    // A reason holds a window back, but never keeps one on the screen: a minimised one stays visible under any.
    const bool isHeldBack = UpdateLatentWindowVisibility(inWindow, ioState.vis) && ioState.vis;
    // The reasons were brought up to date above even if nothing changes here. For a floating
    // window shown while floating windows are hidden, the reason is recorded, this step is
    // skipped, and the window stays off the screen.
    if (!isHeldBack && inWindow->IsVisible() != ioState.vis)
        ChangeRealVisibility(inWindow, ioState);

    // A window that is away only with its application keeps its roles.
    if (ioState.window.IsGone()
        || WindowIsInvisibleOnlyForThisReason(inWindow->GetLatentVisible(), kWindowLatentVisibleMayBecomeModal))
        return;
    if (!ioState.vis)
        GiveUpRoles(inWindow);
    else if (inWindow->HasAttribute(kWindowInWindowMenuAttribute))
        AddWindowToWindowMenu(inWindow);
}

// Keeps the answer in the window so that it need not be asked for at every change. If either the
// element or its parent cannot be had, the answer stays marked as not valid and is sought again
// next time.
void FindOutIfChildOfApplication(WindowData* ioWindow)
{
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(ioWindow->GetEncodedRef(), 0));
    if (element == nullptr)
        return;
    if (const auto parent = Adopted(_AXUIElementCopyParentPxObject(element))) {
        ioWindow->SetChildOfApp(parent == PxApplication::GetApplication());
        ioWindow->SetChildOfAppValid(true);
    }
}

void TellAccessibilityClients(WindowData* ioWindow, bool inShown)
{
    // For a hide this normally uses the answer found at the showing.
    if (!ioWindow->IsChildOfAppValid())
        FindOutIfChildOfApplication(ioWindow);
    if (!ioWindow->IsChildOfApp())
        return;
    const PxObjectRef object = ioWindow->GetEncodedRef();
    if (inShown) {
        const bool isHelpTag = ioWindow->GetClass() == kHelpWindowClass;
        // A showing posts two notices, the general one and then the one for a help tag or a
        // window; a hide posts one.
        AXNotificationPxObjectNotify(KYSTR("AXCreated"), object, 0);
        AXNotificationPxObjectNotify(isHelpTag ? KYSTR("AXHelpTagCreated") : KYSTR("AXWindowCreated"), object, 0);
    } else {
        AXNotificationPxObjectNotify(KYSTR("AXUIElementDestroyed"), object, 0);
        // The parent may be another one by the next showing, so the answer is dropped with the
        // window.
        ioWindow->SetChildOfAppValid(false);
    }
}

// The second half, run after the server has been told. It works from the watch alone, because the
// window may have gone since the first half.
void PostUpdateWindowVisibility(const VisChangeState& inState)
{
    // Stands outside the tests of the window: the group must get its attribute back even if the
    // window no longer exists. It also comes before the event, so handlers find the group as it
    // was.
    if (inState.liftedGroup != nullptr)
        ChangeWindowGroupSystemAttributes(inState.liftedGroup, kWindowGroupAttrLayerTogether, 0);
    if (WindowData* const data = inState.window.Get())
        SendSimpleWindowEvent(
            data, inState.vis ? kEventWindowShown : kEventWindowHidden, kEventTargetSendToAllHandlers);
    // The watch is read again because a handler of the event above may have disposed of the
    // window.
    if (WindowData* const data = inState.window.Get()) {
        UpdateRotatableWindowList(data, inState.vis ? kWindowListShown : kWindowListHidden, kWindowActivationScopeNone);
        TellAccessibilityClients(data, inState.vis);
    }
}

/// The windows of one call that the call itself holds, so that hiding a window as it is disposed of asks for no
/// memory; a call of more takes the rest from the heap.
constexpr size_t kWindowsHeldInPlace = 4;
// One state and one pointer for each window, and some slack: a byte array has no alignment to
// speak of, so up to alignof(VisChangeState) - 1 bytes may be skipped before the first state.
constexpr size_t kRoomHeldInPlace =
    kWindowsHeldInPlace * (sizeof(VisChangeState) + sizeof(WindowData*)) + alignof(VisChangeState);

/// Whether showing or hiding the window orders it on the server: one whose ordering is off, as when it is disposed
/// of, or that has no server window, is left out there.
bool ReachesServer(WindowData* inWindow)
{
    return inWindow->GetPlatformWindow() != kDwSNullWindowID && IsDwOrderingEnabledForWindow(inWindow);
}

/// The room that showing and hiding a batch of windows on the server needs, taken before any window changes.
struct ServerRoom {
    ServerRoom(std::span<const VisChangeState> inChanges, std::pmr::memory_resource* inMemory)
        : windows(inMemory)
    {
        // Room for every change, so that the push_back in ShowHideOnServer never has to allocate.
        windows.reserve(inChanges.size());
        const auto ordered = std::ranges::count_if(inChanges, [](const VisChangeState& inChange) {
            WindowData* const data = inChange.window.Get();
            return data != nullptr && ReachesServer(data);
        });
        // Counts only windows that the server will order. Of three changes with one lacking a
        // server window, windows has room for three and orders for twice kShowHideOrdersPerWindow.
        orders.Reserve(kShowHideOrdersPerWindow * static_cast<size_t>(ordered));
    }

    std::pmr::vector<WindowData*> windows;
    OrderBatch orders;
};

// Sends the whole batch in one call. Windows that have gone, or whose visibility did not change,
// are left out; if none remain the server is not called and the answer is noErr.
OSStatus ShowHideOnServer(std::span<const VisChangeState> inChanges, ServerRoom& ioRoom)
{
    for (const VisChangeState& change : inChanges) {
        if (WindowData* const data = change.window.Get(); data != nullptr && change.visChanged)
            ioRoom.windows.push_back(data);
    }
    return ioRoom.windows.empty() ? OSStatus { noErr } : ShowHidePlatformWindows(ioRoom.windows, ioRoom.orders);
}

}

// The reasons that hold go in as the first argument for a show and as the second for a hide. The
// result tells of the reasons alone, in either direction, so a caller that hides must not take
// true to mean that the window was held back.
bool UpdateLatentWindowVisibility(WindowData* inWindow, bool inShow)
{
    const WindowLatentVisibility reasons = ReasonsThatHold(inWindow);
    inWindow->ChangeLatentVisible(inShow ? reasons : 0, inShow ? 0 : reasons);
    return reasons != 0;
}

// Goes through the window's group and all its parents. A group without an owner does not end the
// search.
bool IsWindowOwnerCollapsed(WindowData* inWindow)
{
    for (WindowGroupRef group = inWindow->GetGroup(); group != nullptr; group = GetWindowGroupParent(group)) {
        const WindowData* const owner = GetWindowDataQuietly(GetWindowGroupOwner(group));
        if (owner != nullptr && owner->IsCollapsed())
            return true;
    }
    return false;
}

// Unlike the search for an owner, this one ends at the first group without the hide-on-collapse
// attribute. If a window's group has it, the parent lacks it and the grandparent is collapsed, the
// answer is false.
bool IsWindowInCollapsedGroup(WindowData* inWindow)
{
    for (WindowGroupRef group = inWindow->GetGroup();
         group != nullptr && TestWindowGroupAttributes(group, kWindowGroupAttrHideOnCollapse);
         group = GetWindowGroupParent(group)) {
        if (TestWindowGroupAttributes(group, kWindowGroupAttrCollapsed))
            return true;
    }
    return false;
}

Boolean IsWindowVisible(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_IsWindowVisible_InvalidWindowRef", false);
    return data->IsVisible();
}
PX_CATCH(false)

Boolean IsWindowLatentVisible(WindowRef inWindow, WindowLatentVisibility* outLatentVisible)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_IsWindowLatentVisible_InvalidWindowRef", false);
    // The caller may pass null if it wants only the visibility.
    if (outLatentVisible != nullptr) {
        *outLatentVisible = data->GetLatentVisible();
        PX_CHECK_AS(!data->IsVisible() || *outLatentVisible == 0, "*outLatentVisible == 0");
    }
    return data->IsVisible();
}
PX_CATCH(false)

OSStatus _ShowHideWindows(ItemCount inCount, const WindowRef* inWindows, const Boolean* inVisibilities)
try {
    // The order of the declarations matters: the vectors go first at the end, then the resource,
    // then the bytes they lie in.
    std::array<std::byte, kRoomHeldInPlace> inPlace;
    std::pmr::monotonic_buffer_resource memory(inPlace.data(), inPlace.size());
    std::pmr::vector<VisChangeState> changes(&memory);
    // A monotonic resource does not reuse what a growing vector gives back, so the room is asked
    // for once.
    changes.reserve(inCount);
    for (ItemCount i = 0; i < inCount; ++i)
        changes.push_back({ WindowWatch(GetWindowData(inWindows[i])), inVisibilities[i] != 0 });
    // A window changed in the list must reach the screen: the room for that is taken before the first change.
    ServerRoom room(changes, &memory);
    // A step that runs out of memory stops only itself: each window whose visibility changed goes on to the server
    // and to its second half all the same, and the call answers the failure.
    OSStatus status = noErr;
    // The step runs whatever the status is, because the call stands in the initializer of the if.
    // Only the first failure is kept: after memFullErr from one window, a later success or another
    // failure leaves the answer at memFullErr.
    const auto guarded = [&status](auto inStep) {
        if (const OSStatus failure = CallGuarded("_ShowHideWindows", inStep, OSStatus { memFullErr }); status == noErr)
            status = failure;
    };
    // All first halves come before the single call to the server, and the second halves after it,
    // so the shown and hidden events are sent once the whole batch has been through the server
    // step.
    for (VisChangeState& change : changes) {
        if (WindowData* const data = change.window.Get())
            guarded([&] { return UpdateWindowVisibility(data, change), OSStatus { noErr }; });
    }

    guarded([&] { return ShowHideOnServer(changes, room); });
    for (const VisChangeState& change : changes) {
        if (change.visChanged)
            guarded([&] { return PostUpdateWindowVisibility(change), OSStatus { noErr }; });
    }
    // These run once for the batch, and also after a failed step, since some windows may have
    // changed.
    CheckForModalityChange();
    CheckForMainWindowChange();
    return status;
}
PX_CATCH(memFullErr)

OSStatus ShowHide(WindowRef inWindow, Boolean inShow)
try {
    return _ShowHideWindows(1, &inWindow, &inShow);
}
PX_CATCH(memFullErr)

void ShowWindow(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_ShowWindow_InvalidWindowPtr");
    const WindowWatch watch(data);
    // Noted before the showing, whose handlers may activate something else; as a watch it yields
    // null if that window goes meanwhile.
    const WindowWatch previouslyActive(data->GetContext()->GetActiveWindow());
    const UpdateHold hold(UpdateHold::kNow);
    ShowHide(inWindow, true);
    if (!watch.IsGone())
        PotentiallyAdjustActivationOnOrderIn(data, previouslyActive.Get());
    CheckForMainWindowChange();
}
PX_CATCH()

void HideWindow(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_HideWindow_InvalidWindowPtr");
    // Done even for a window that is not on the screen: one that was only held back loses its
    // reasons here, and nothing is left to hide.
    UpdateLatentWindowVisibility(data, false);
    if (!data->IsVisible())
        return;

    const WindowWatch watch(data);
    // Must be made before the hide, because GiveUpRoles clears the active window. The context and
    // the scope are read early as well, since the window may not outlive the call.
    const ActiveWindowWatch active(data);
    WindowContext* const context = data->GetContext();
    const bool affectsOthers = ScopeAffectsOthers(data->GetScope());
    ShowHide(inWindow, false);
    // A window that could not be hidden keeps its activation.
    if ((!watch.IsGone() && data->IsVisible()) || !active.NeedsSuccessor())
        return;

    // If the window is gone there is nothing to promote from, and the adjustment below gets a null
    // front window.
    const WindowWatch newFront(watch.IsGone() ? nullptr : PromoteFrontWindow(context, data));
    if (affectsOthers)
        AdjustToNewWindowActivation(active.Active(), context, nullptr, newFront.Get());
}
PX_CATCH()
