// Attaching a sheet to its parent, which it blocks and follows, and detaching it again.

#include "Controls/Source/PxViewInternal.h"
#include "Events/EventDispatcher.h"
#include "Events/EventParameters.h"
#include "Support/CallGuard.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "Windows/Animation/AttachedWindows.h"
#include "Windows/Animation/SheetAnimation.h"
#include "Windows/Animation/TransitionEffects.h"
#include "Windows/Definitions/DefinitionRequests.h"
#include "Windows/Geometry/MoveTogether.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowActivateEvents.h"
#include "Windows/Source/WindowPaint.h"
#include "Windows/Source/WindowSystemProperties.h"
#include "Windows/Source/WindowWatch.h"

#include <Platform/KyString.h>
#include <Plexa/Private/WindowObjectPrivate.h>
#include <Plexa/WindowModality.h>
#include <Plexa/WindowOrder.h>

namespace {

using HandlerProperty = WindowProperty<EventHandlerRef>;
// The handlers are kept on the windows they watch, one on the sheet and one on its parent, so that
// detaching can find and remove them from the two windows alone.
constexpr HandlerProperty kWindowSheetHandlerTag { 'wshl' };
constexpr HandlerProperty kWindowSheetParentHandlerTag { 'wphl' };
// Present from the start of a sheet resize to its end. It is removed rather than set to false, as
// one of its readers only asks whether it is there.
constexpr WindowProperty<Boolean> kInResizeTransition { 'wsit' };

bool IsSheetWindow(const WindowData* inWindow)
{
    return inWindow->GetClass() == kSheetWindowClass || inWindow->GetClass() == kSheetAlertWindowClass;
}

WindowRef ParentOf(WindowRef inSheet)
{
    // GetSheetWindowParent writes nothing when it rejects the window, so null stands for an
    // invalid window and one that is no sheet, as well as for a sheet without a parent.
    WindowRef parent = nullptr;
    GetSheetWindowParent(inSheet, &parent);
    return parent;
}

Rect AlignBoundsOf(WindowRef inParent)
{
    return WindowCallbackInfo::For(inParent).GetSheetAlignBounds();
}

void DrawWindowFrame(WindowData* inWindow)
{
    const SavedPort savedPort(inWindow->GetStructurePort());
    DrawWindowDefinitionInCurrentPort(inWindow, wNoHit);
}

void PostActivateToGroup(WindowGroupRef inGroup, WindowRef inExcept, bool inActive)
{
    for (const WindowRef window : WindowsOfGroup(inGroup)) {
        // The group's list may hold a window whose data is not to be had; it is skipped quietly.
        if (WindowData* const data = GetWindowDataQuietly(window); data != nullptr && window != inExcept)
            PostActivateEvent(data, inActive);
    }
}

SInt32 LevelOf(WindowGroupRef inGroup)
{
    SInt32 level = 0;
    PX_VERIFY(GetWindowGroupLevel(inGroup, &level));
    return level;
}

/// Only a child of the root can have a level, so that is where the group of a parent with its own level goes.
void InsertGroupIntoHierarchy(WindowGroupRef inGroup, WindowRef inParent, WindowGroupRef inParentGroup)
{
    const WindowGroupRef base = GetBaseWindowGroup(inParentGroup);
    const SInt32 parentLevel = _GetWindowLevel(inParent);
    // The parent has no level of its own, so the new group can simply take its place inside the
    // parent's group.
    if (parentLevel == LevelOf(base)) {
        SetWindowGroupParent(inGroup, inParentGroup);
        return;
    }

    const WindowGroupRef root = GetWindowGroupOfClass(kAllWindowClasses);
    std::vector<void*> tiers(CountWindowGroupContents(root, 0));
    GetWindowGroupContents(root, 0, tiers.size(), nullptr, tiers.data());
    // The group must not be measured against itself, or it could end up being sent behind itself.
    std::erase(tiers, inGroup);
    WindowGroupRef behind = kFirstWindowGroup;
    for (void* const tier : tiers) {
        // Stops at the first tier that is not above the parent's base group. With tiers at levels
        // 20, 8 and 0 and a base at 0, the group goes right behind the one at 8 and so stays ahead
        // of the base. If no tier is higher, it goes first.
        if (LevelOf(static_cast<WindowGroupRef>(tier)) <= LevelOf(base))
            break;
        behind = static_cast<WindowGroupRef>(tier);
    }
    SetWindowGroupLevel(inGroup, parentLevel);
    SetWindowGroupParent(inGroup, root);
    SendWindowGroupBehind(inGroup, behind);
}

OSStatus SheetParentHandler(EventHandlerCallRef, EventRef inEvent, void* inSheet)
{
    const auto sheet = static_cast<WindowRef>(inSheet);
    const auto parent = GetParamOrZero<WindowRef>(inEvent, kEventParamDirectObject);
    const auto attributes = GetParamOrZero<UInt32>(inEvent, kEventParamAttributes);
    // Only a new size calls for hanging the sheet anew; when the parent merely moves, the group's
    // move-together bond takes the sheet along.
    if ((attributes & kWindowBoundsChangeSizeChanged) != 0) {
        const Rect bounds = AlignedOnParent(AlignBoundsOf(parent), StructureBoundsOf(sheet));
        // While this object lives the sheet can be placed without the group moving the parent in
        // turn.
        const MovingApart apart(GetWindowGroup(sheet));
        _SetWindowBoundsWithOptions(sheet, kWindowStructureRgn, &bounds, attributes & kWindowBoundsChangeUserResize);
    }
    // Once the parent has changed its bounds, the place recorded before the show no longer holds,
    // and HideSheetWindow must not slide it back there. This handler is installed after the show's
    // transition, so the slide that makes room does not drop the record.
    RemoveWindowLatentPosition(parent);
    return eventNotHandledErr;
}

OSStatus KeepSheetOnParent(EventHandlerCallRef inCall, EventRef ioEvent, WindowRef inSheet)
{
    const WindowRef parent = ParentOf(inSheet);
    if (parent == nullptr)
        return eventNotHandledErr;
    // Read before the other handlers run; the same metrics serve to add the frame and to take it
    // off again, so the two conversions cancel out.
    const Rect metrics = GetWindowData(inSheet)->GetFrameMetrics();
    // The other handlers go first, so that this one has the last word on where the sheet ends up.
    if (const OSStatus status = CallNextEventHandler(inCall, ioEvent); !MayGoOnAfter(status))
        return status;

    const Rect align = AlignBoundsOf(parent);
    const bool inTransition = kInResizeTransition.Get(inSheet).value_or(false);
    // The event carries content bounds, but a sheet hangs by its structure. The frame is added for
    // the sums and taken off again before the result is stored.
    Rect structure = WithFrame(GetParamOrZero<Rect>(ioEvent, kEventParamCurrentBounds), metrics);
    // During a resize transition only the top is held to the parent: a top of 130 under an edge at
    // 122 moves up by 8, while the steps remain free to move sideways. Otherwise a new size is
    // centred anew, and a plain move passes as it is.
    if (inTransition)
        structure = MovedBy(structure, 0, align.top - structure.top);
    else if ((GetParamOrZero<UInt32>(ioEvent, kEventParamAttributes) & kWindowBoundsChangeSizeChanged) != 0)
        structure = AlignedOnParent(align, structure);

    const Rect content = WithoutFrame(structure, metrics);
    SetParam(ioEvent, kEventParamCurrentBounds, content);
    // A sheet about to move by itself must not drag its parent along. The bond is restored when
    // the bounds have changed. In a resize transition NoteSheetTransition has already dropped it
    // for the whole run.
    if (!inTransition && TopLeftOf(content) != TopLeftOf(GetParamOrZero<Rect>(ioEvent, kEventParamPreviousBounds)))
        SetMovesTogether(GetWindowGroup(inSheet), false);
    return noErr;
}

void NoteSheetTransition(EventRef inEvent, WindowRef inSheet, bool inStarted)
{
    // Shows, hides and other effects leave the bond and the mark alone; only a resize with the
    // sheet effect counts.
    if (GetParamOrZero<UInt32>(inEvent, kEventParamWindowTransitionEffect) != kWindowSheetTransitionEffect
        || GetParamOrZero<UInt32>(inEvent, kEventParamWindowTransitionAction) != kWindowResizeTransitionAction)
        return;
    if (inStarted)
        kInResizeTransition.Set(inSheet, true);
    else
        kInResizeTransition.Remove(inSheet);
    // The bond is off for the whole transition, since sheet and parent are then moved separately,
    // and back on at its end.
    SetMovesTogether(GetWindowGroup(inSheet), !inStarted);
}

OSStatus SheetEventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inSheet)
{
    const auto sheet = static_cast<WindowRef>(inSheet);
    switch (GetEventKind(inEvent)) {
    case kEventWindowBoundsChanging: return KeepSheetOnParent(inCall, inEvent, sheet);
    case kEventWindowBoundsChanged:
        // Each step of a resize transition also ends up here; restoring the bond then would tie
        // the windows together halfway.
        if (!kInResizeTransition.Get(sheet))
            SetMovesTogether(GetWindowGroup(sheet), true);
        break;
    case kEventWindowTransitionStarted: NoteSheetTransition(inEvent, sheet, true); break;
    case kEventWindowTransitionCompleted: NoteSheetTransition(inEvent, sheet, false); break;
    // Of the kinds registered only the closing is left: the parent has to be freed from its sheet
    // before the sheet is gone.
    default: DetachSheetWindow(sheet); break;
    }
    return eventNotHandledErr;
}

void InstallHandlers(WindowRef inSheet, WindowRef inParent)
{
    static constexpr EventTypeSpec kParentEvents[] = { { kEventClassWindow, kEventWindowBoundsChanged } };
    static constexpr EventTypeSpec kSheetEvents[] = { { kEventClassWindow, kEventWindowBoundsChanging },
        { kEventClassWindow, kEventWindowBoundsChanged }, { kEventClassWindow, kEventWindowTransitionStarted },
        { kEventClassWindow, kEventWindowTransitionCompleted }, { kEventClassWindow, kEventWindowClosed } };

    EventHandlerRef handler = nullptr;
    // Both handlers get the sheet as their data. The parent's handler learns its own window from
    // the event.
    InstallEventHandler(
        GetWindowEventTarget(inParent), SheetParentHandler, std::size(kParentEvents), kParentEvents, inSheet, &handler);
    kWindowSheetParentHandlerTag.Set(inParent, handler);
    InstallEventHandler(
        GetWindowEventTarget(inSheet), SheetEventHandler, std::size(kSheetEvents), kSheetEvents, inSheet, &handler);
    kWindowSheetHandlerTag.Set(inSheet, handler);
}

void RemoveHandler(WindowRef inWindow, HandlerProperty inProperty)
{
    // Does nothing when no handler was stored, as for a sheet that is detached because its show
    // transition failed, before any were installed.
    if (const auto handler = inProperty.Get(inWindow)) {
        inProperty.Remove(inWindow);
        RemoveEventHandler(*handler);
    }
}

void TakeOverActivation(WindowData* inSheet, WindowData* inParent, WindowGroupRef inGroup)
{
    const WindowRef sheet = inSheet->GetWindowRef();
    // Has to be read before the sheet comes to the front and the activation changes hands.
    const bool parentWasActive = inParent->IsHighlighted();
    BringToFront(sheet);

    const UpdateHold hold(UpdateHold::kNow);
    // The sheet is left out, as it is to become the active window itself further down.
    if (parentWasActive)
        PostActivateToGroup(inGroup, sheet, false);
    // Undone by EnableActivates, either on detaching or when ShowSheetWindow backs out; each call
    // here needs one of those.
    DisableActivates(inParent->GetWindowRef());
    ChangeWindowGroupAttributes(inGroup, kWindowGroupAttrSharedActivation, 0);
    HiliteAndActivateWindow(inSheet, parentWasActive, false, false);
    // This is what attaches the sheet: ParentOf answers with the window that it is modal to. It
    // comes last of the changes, so until here the sheet counts as having no parent.
    SetWindowModality(sheet, kWindowModalityWindowModal, inParent->GetWindowRef());
    // The frame is redrawn to show the parent's new state behind the sheet.
    DrawWindowFrame(inParent);
}

OSStatus DetachSheetInternal(WindowRef inSheet, bool inWasActive)
{
    PX_REQUIRE_WINDOW(data, inSheet, "exception_DetachSheetWindow_InvalidWindow", errInvalidWindowRef);
    const WindowRef parentWindow = ParentOf(inSheet);
    PX_REQUIRE(parentWindow != NULL, "exception_DetachSheetWindow_SheetHasNoParent", paramErr);
    // Takes over the reference that ShowSheetWindow retained and gives it up when the function
    // returns. The parent thus stays alive through all the steps below, and a detach must follow
    // exactly one attach.
    const Ref<WindowData> parent = Adopted(GetWindowData(parentWindow));
    // Noted before the sheet leaves, to tell afterwards whether the parent is still in that group.
    const WindowGroupRef group = data->GetGroup();

    // The handlers go first, so that nothing done below is taken for a move or a resize to follow.
    RemoveHandler(inSheet, kWindowSheetHandlerTag);
    RemoveHandler(parentWindow, kWindowSheetParentHandlerTag);
    ReleaseSheetTransition(inSheet);
    LeaveCommonGroup(inSheet, parentWindow);
    // From here on the sheet has no parent, and a second detach is turned away with paramErr. The
    // closed notification therefore goes out when the sheet is already free.
    SetWindowModality(inSheet, kWindowModalityNone, nullptr);
    SendAttachedWindowNotification(kEventWindowSheetClosed, inSheet, parentWindow);

    // Must come before the activation that is posted below, which the parent would otherwise be
    // barred from.
    EnableActivates(parentWindow);
    DrawWindowFrame(parent);
    // If the parent is still in the group, all of its windows become active together; if the group
    // was left by both, only the parent does.
    if (inWasActive && parent->GetGroup() == group)
        PostActivateToGroup(group, nullptr, true);
    else if (inWasActive)
        PostActivateEvent(parent, true);
    return noErr;
}

}

OSStatus GetSheetWindowParent(WindowRef inSheet, WindowRef* outParentWindow)
try {
    // A window that is invalid or no sheet is rejected before the result is written, so the
    // caller's variable keeps its value then.
    PX_REQUIRE_WINDOW(data, inSheet, "exception_GetSheetParent_InvalidWindowRef", errInvalidWindowRef);
    PX_REQUIRE(outParentWindow != NULL, nullptr, paramErr);
    PX_REQUIRE(IsSheetWindow(data), "exception_GetSheetParent_WindowIsNotASheet", paramErr);
    *outParentWindow = nullptr;
    // No link of its own is stored: the parent is the window that the sheet is modal to. A sheet
    // that is not attached gives null and noErr.
    WindowModality modality = kWindowModalityNone;
    GetWindowModality(inSheet, &modality, outParentWindow);
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus ShowSheetWindow(WindowRef inSheet, WindowRef inParent)
try {
    PX_REQUIRE_WINDOW(data, inSheet, "exception_ShowSheetWindow_InvalidSheetWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(IsSheetWindow(data), "exception_ShowSheetWindow_WindowIsNotASheet", paramErr);
    PX_REQUIRE(inSheet != inParent, "exception_ShowSheetWindow_SheetAndParentAreTheSame", paramErr);
    PX_REQUIRE(ParentOf(inSheet) == NULL, "exception_ShowSheetWindow_SheetAlreadyHasParent", paramErr);
    // A parent takes one window-modal window at a time, so a second sheet is refused until the
    // first is detached.
    PX_REQUIRE(
        !IsWindowModalTarget(inParent, NULL), "exception_ShowSheetWindow_ParentIsAlreadyWindowModalTarget", paramErr);

    // The handlers of the notification below, and those of the transition, may let go of the
    // sheet.
    const Ref<WindowData> hold = HoldWindow(data);
    // Nothing has been changed yet, so a handler that objects leaves both windows as they were.
    PX_TRY(SendAttachedWindowNotification(kEventWindowSheetOpening, inSheet, inParent),
        "exception_ShowSheetWindow_Canceled");
    if (IsWindowCollapsed(inParent))
        CollapseWindow(inParent, false);
    // The parent's data is fetched only now, after the handlers have run, as they may have done
    // away with the window.
    PX_REQUIRE_WINDOW(parent, inParent, "exception_ShowSheetWindow_InvalidParentWindowPtr", errInvalidWindowRef);
    PX_REQUIRE(!IsSheetWindow(parent), "exception_ShowSheetWindow_CantOpenSheetOnSheet", paramErr);

    WindowGroupRef group = nullptr;
    PX_TRY(JoinCommonGroup(inSheet, inParent, kWindowGroupAttrHideOnCollapse, InsertGroupIntoHierarchy, &group),
        "exception_ShowSheet_CouldntCreateGroup");
    // Held for as long as the sheet is attached. DetachSheetInternal adopts this reference; until
    // the sheet is modal, the scope guard below gives it back instead.
    RetainWindow(inParent);
    // Until it is modal to its parent, nothing finds the sheet attached to detach it: a show that memory cuts short
    // before then undoes the joining here.
    ScopeExit unjoined([&] {
        LeaveCommonGroup(inSheet, inParent);
        EnableActivates(inParent);
        ReleaseWindow(inParent);
    });
    TakeOverActivation(data, parent, group);
    // Setting the modality may fail for lack of memory; asking for the parent shows whether it
    // took. Only when it did can detaching do the cleaning up, so only then is the guard
    // dismissed.
    PX_REQUIRE(ParentOf(inSheet) == inParent, nullptr, memFullErr);
    unjoined.Dismiss();

    const OSStatus status = TransitionWindowAndParent(
        inSheet, inParent, kWindowSheetTransitionEffect, kWindowShowTransitionAction, nullptr);
    // Something that ran during the transition has detached the sheet, and the detach has already
    // cleaned up.
    if (ParentOf(inSheet) != inParent)
        return status;
    // These bonds wait until the transition is over, because in it the parent may slide away on
    // its own while the sheet's place is worked out separately.
    ChangeWindowGroupAttributes(group, kWindowGroupAttrMoveTogether | kWindowGroupAttrLayerTogether, 0);
    // The position recorded for the way back is dropped, and the detach undoes group, modality and
    // the reference to the parent.
    if (status != noErr) {
        RemoveWindowLatentPosition(inParent);
        DetachSheetWindow(inSheet);
        return status;
    }

    // Installed last, so the handlers do not react to the moves of the show itself.
    InstallHandlers(inSheet, inParent);
    SendAttachedWindowNotification(kEventWindowSheetOpened, inSheet, inParent);
    AnnounceAttachedWindow(inSheet, inParent, KYSTR("AXSheetCreated"));
    return noErr;
}
PX_CATCH(memFullErr)

OSStatus HideSheetWindow(WindowRef inSheet)
try {
    constexpr WindowGroupAttributes kBonds = kWindowGroupAttrSharedActivation | kWindowGroupAttrMoveTogether;

    PX_REQUIRE_WINDOW(data, inSheet, "exception_HideSheetWindow_InvalidWindowPtr", errInvalidWindowRef);
    const WindowRef parent = ParentOf(inSheet);
    PX_REQUIRE(parent != NULL, "exception_HideSheetWindow_SheetHasNoParent", paramErr);
    const Ref<WindowData> hold = HoldWindow(data);
    PX_TRY(SendAttachedWindowNotification(kEventWindowSheetClosing, inSheet, parent),
        "exception_HideSheetWindow_Canceled");

    // Read before the hide, since afterwards the sheet is no longer highlighted;
    // DetachSheetInternal is told the answer below.
    const bool wasActive = data->IsHighlighted();
    // Takes the bonds off for the hide, so that the parent can slide back without pulling the
    // sheet with it.
    ChangeWindowGroupAttributes(data->GetGroup(), 0, kBonds);
    std::optional<Rect> parentTarget;
    if (PxPoint position {}; GetWindowLatentPosition(parent, &position)) {
        // Only the origin comes from the record and the size is the present one. A parent that was
        // moved from a top of 400 up to 350 to make room goes back to 400.
        parentTarget = RectAt(ToSkPoint(position), SizeOf(StructureBoundsOf(parent)));
        RemoveWindowLatentPosition(parent);
    }
    const OSStatus status = TransitionWindowAndParent(inSheet, parent, kWindowSheetTransitionEffect,
        kWindowHideTransitionAction, parentTarget ? &*parentTarget : nullptr);
    AnnounceDetachedWindow(inSheet);
    // The sheet was detached while it rolled up, so there is nothing left to undo.
    if (ParentOf(inSheet) == nullptr)
        return status;

    // A sheet that was off the screen only for now must not come back without its parent.
    if (IsWindowLatentVisible(inSheet, nullptr) || data->IsVisible())
        HideWithoutZOrderChange(data);
    // The group may live on with the parent and others in it, so it gets back the bonds it had.
    ChangeWindowGroupAttributes(data->GetGroup(), kBonds, 0);
    // Detaches even when the transition failed; the caller still gets the transition's status.
    DetachSheetInternal(inSheet, wasActive);
    return status;
}
PX_CATCH(memFullErr)

OSStatus DetachSheetWindow(WindowRef inSheet)
try {
    // The window is tested before its highlighting is asked for. An invalid one counts as inactive
    // here and is then rejected by DetachSheetInternal.
    return DetachSheetInternal(inSheet, IsValidWindowPtr(inSheet) && IsWindowHilited(inSheet));
}
PX_CATCH(memFullErr)

OSStatus _DetachSheetWindow(WindowRef inSheet)
try {
    return DetachSheetWindow(inSheet);
}
PX_CATCH(memFullErr)

OSStatus _DrawWindowContents(WindowRef inWindow)
try {
    PX_REQUIRE_WINDOW(data, inWindow, "exception_DrawWindowContents_InvalidWindow", errInvalidWindowRef);
    PX_REQUIRE(data->GetStructureControl() != NULL, nullptr, windowManagerInternalErr);
    // Painting may run code that lets go of the window, and its data is needed up to the flush.
    const Ref<WindowData> hold = HoldWindow(data);
    // A composited window draws through its views, so their root has to count as shown, although
    // the window itself may still be hidden.
    if (data->IsComposited())
        data->GetStructureControl()->Show(true);
    // The regions come before the painting that depends on them, as a hidden window may not have
    // them up to date.
    CalculateWindowRegions(data, false);
    PaintWindow(data, nullptr, kPaintReasonShow, true);
    // Notes that the contents are already there for when the window is shown; the flush then hands
    // the drawing on.
    data->SetContentPrerendered(true);
    SkFlushPortBuffer(data->GetGrafPort(), nullptr);
    return noErr;
}
PX_CATCH(memFullErr)
