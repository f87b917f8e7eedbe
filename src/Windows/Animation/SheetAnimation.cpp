// Driving the server's sheet animation, and moving the parent along when it has to make room.

#include "Windows/Animation/SheetAnimation.h"

#include "Support/KyValues.h"
#include "Support/ScopeGuard.h"
#include "Windows/Animation/AttachedWindows.h"
#include "Windows/Animation/TransitionEffects.h"
#include "Windows/Geometry/ScreenConstraints.h"
#include "Windows/Geometry/WindowRects.h"
#include "Windows/Platform/DwSPlatform.h"
#include "Windows/Source/WindowSystemProperties.h"
#include "Windows/Source/WindowWatch.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSOrdering.h>
#include <Platform/DwSWindows.h>
#include <Plexa/InputState.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowOrder.h>

#include <algorithm>

namespace {

// Margin kept between a window and the edge of the screen: it is added to the room asked for on a
// show, and taken off each side of the screen on a resize.
constexpr SInt16 kScreenMargin = 3;
// How far the slot starts inside each side edge of a metal parent; for other parents GetSheetEdges
// uses 0.
constexpr SInt32 kMetalParentInset = 6;
// Base time for a metal parent or for a sheet wider than its parent, before DurationOfSheet adapts
// it to the sheet's height.
constexpr float kSlowSheetTime = 0.3f;

// What a sheet carries while the server animates it. The window's property holds only a plain
// pointer, so ReleaseSheetTransition has to take the struct back and delete it. Members are
// destroyed in reverse order: the handler, which uses the animation, goes before the animation
// does.
struct SheetAnimationData {
    WindowCallbackInfo parentInfo;
    // Read from the parent once, on creation, so that the slot's inset and the clearing of the
    // ordering group go by the same answer for as long as the animation lives.
    bool metal;
    Owned<DwSWindowAnimation, DwSReleaseWindowAnimation> animation {};
    Owned<EventHandlerRef, RemoveEventHandler> handler {};
};

// Transitions look the animation up on each step, since detaching the sheet may release it between two.
constexpr WindowProperty<SheetAnimationData*> kAnimationProperty { 'wsad' };
// Marks the windows that WrapExtraWindow made around server windows. ExtraWindowsOf finds them by
// it, and that is how they come to be released with the animation.
constexpr WindowProperty<Boolean> kExtraWindowProperty { 'wsxt' };

SheetAnimationData* GetSheetAnimData(WindowRef inSheet)
{
    // The window is tested before its property is read, because steps and handlers may ask about a
    // sheet that is gone. Null means that there is no animation, which the callers have to expect.
    return IsValidWindowPtr(inSheet) ? kAnimationProperty.Get(inSheet).value_or(nullptr) : nullptr;
}

/// The slot that the sheet comes out of, in the sheet's own coordinates.
std::pair<float, float> GetSheetEdges(WindowRef inSheet, const SheetAnimationData& inData)
{
    // Both edges are relative to the sheet's left side, so they change when either window moves or
    // resizes. With a metal parent from 100 to 700 and a sheet at 250, the slot runs from 106 -
    // 250 = -144 to 694 - 250 = 444.
    const SInt32 sheetLeft = StructureBoundsOf(inSheet).left;
    const Rect parent = inData.parentInfo.GetStructureBounds();
    const SInt32 inset = inData.metal ? kMetalParentInset : 0;
    return { parent.left + inset - sheetLeft, parent.right - inset - sheetLeft };
}

void ClearSheetOrderingGroup(const SheetAnimationData& inData)
{
    // Only sheets on a metal parent have to do with an ordering group, and only a parent that
    // yields a window id can have it cleared.
    if (!inData.metal)
        return;
    if (const DwSWindowID parent = inData.parentInfo.GetParentIDForAnimation())
        DwSClearWindowOrderingGroup(GetDwSConnectionID(), parent);
}

/// The server may put windows of its own around a sheet on a metal parent; they are among these.
std::vector<DwSWindowID> GetOrderingGroupWindows(const SheetAnimationData* inData)
{
    // Without data, or with a parent that is not metal, the parent stays null, no property is read
    // and the result is an empty list. Callers need no test of their own.
    const WindowData* const parent = inData != nullptr && inData->metal ? inData->parentInfo.GetData() : nullptr;
    KyTypeRef value = nullptr;
    if (parent != nullptr)
        DwSGetWindowProperty(GetDwSConnectionID(), parent->GetPlatformWindow(), KYSTR("orderingGroup"), &value);

    std::vector<DwSWindowID> windows;
    if (const auto array = KyCast<KyArrayRef>(value)) {
        // An element that is no number is entered as 0 rather than skipped; null ids are then
        // erased in one go below.
        for (const KyTypeRef element : ValuesOfArray(array))
            windows.push_back(static_cast<DwSWindowID>(NumberValue<SInt32>(element).value_or(0)));
    }
    std::erase(windows, kDwSNullWindowID);
    return windows;
}

std::vector<WindowRef> ExtraWindowsOf(WindowRef inSheet)
{
    // Looks through the sheet's current group only, so an extra window has to be in that group to
    // be found and released later.
    std::vector<WindowRef> windows = WindowsOfGroup(GetWindowGroup(inSheet));
    std::erase_if(windows, [](WindowRef inWindow) { return !kExtraWindowProperty.Get(inWindow).value_or(false); });
    return windows;
}

WindowRef WrapExtraWindow(DwSWindowID inServerWindow, WindowGroupRef inGroup, WindowRef inBehind)
{
    WindowRef window = nullptr;
    // On failure the caller gets null and goes on with the next server window, keeping its place
    // in the order.
    if (_PxWindowCreateWithDwWindow(kPlainWindowClass, kWindowNoConstrainAttribute, inServerWindow, &window) != noErr)
        return nullptr;
    // The mark comes first of all: a window without it would be passed over by ExtraWindowsOf and
    // never released with the animation.
    kExtraWindowProperty.Set(window, true);
    GetWindowData(window)->SetAllowsZOrdering(true);
    SetWindowGroup(window, inGroup);
    // Without a window to go behind, this is the first of the list and goes to the front.
    if (inBehind != nullptr)
        SendBehind(window, inBehind);
    else
        BringToFront(window);
    ShowWindow(window);
    return window;
}

// Makes the window order on this side match what the server shows once the sheet is out.
// SheetEffect calls it on the last step of a show.
void AddExtraWindowsToGroup(WindowRef inSheet)
{
    const SheetAnimationData* const data = GetSheetAnimData(inSheet);
    const std::vector<DwSWindowID> serverWindows = GetOrderingGroupWindows(data);

    // Ordering in the server is switched off just around ShowWindow, as the animation already has
    // the sheet on the screen, and is switched on again before the extra windows are placed.
    _SetWindowDwOrderingEnabled(inSheet, false);
    ShowWindow(inSheet);
    _SetWindowDwOrderingEnabled(inSheet, true);

    // Carries the order from one server window to the next. For the ids 41, 77 and 52, where 77 is
    // the sheet, 41 is wrapped and brought to the front, 77 is found and only remembered, and 52
    // is wrapped and sent behind the sheet.
    WindowRef previous = nullptr;
    for (const DwSWindowID serverWindow : serverWindows) {
        WindowRef window = GetWindowFromPlatformWindow(serverWindow);
        if (window == nullptr)
            window = WrapExtraWindow(serverWindow, GetWindowGroup(inSheet), previous);
        if (window != nullptr)
            previous = window;
    }
}

void UpdateExtraWindowIDs(WindowRef inSheet, const SheetAnimationData& inData)
{
    const std::vector<DwSWindowID> serverWindows = GetOrderingGroupWindows(&inData);
    // Searches for the first id that no window stands for, by projecting each id to its window and
    // comparing with null. If every id has a window, nothing has been replaced and there is
    // nothing to do.
    const auto replacement = std::ranges::find(serverWindows, nullptr, GetWindowFromPlatformWindow);
    if (replacement == serverWindows.end())
        return;
    // The first extra window is pointed at the new id instead of being made anew, so the number of
    // extra windows and their marks stay as they were.
    if (const std::vector<WindowRef> extras = ExtraWindowsOf(inSheet); !extras.empty())
        SyncWindowToDwSWindow(extras.front(), static_cast<SInt32>(*replacement));
}

OSStatus SheetTransitionHandler(EventHandlerCallRef, EventRef inEvent, void* inSheet)
{
    const auto sheet = static_cast<WindowRef>(inSheet);
    const SheetAnimationData* const data = GetSheetAnimData(sheet);
    const UInt32 kind = GetEventKind(inEvent);
    // A closing sheet gives up its animation here. The release deletes the data and removes this
    // very handler, so the function must return without touching the data again.
    if (!PX_CHECK(data != NULL) || kind == kEventWindowClosed) {
        ReleaseSheetTransition(sheet);
        return eventNotHandledErr;
    }

    if (kind == kEventWindowBoundsChanged) {
        // The edges depend on the sheet's own left side, so a move that leaves the size alone
        // still changes them. Edges and origin are therefore sent together.
        const auto [left, right] = GetSheetEdges(sheet, *data);
        const PxPoint origin = ToPxPoint(TopLeftOf(StructureBoundsOf(sheet)));
        DwSUpdateWindowAnimationEdges(data->animation, left, right);
        DwSUpdateWindowAnimationOrigin(data->animation, origin.x, origin.y);
        UpdateExtraWindowIDs(sheet, *data);
    } else {
        // Of the kinds registered, only shown and hidden get here: the slot is hidden along with
        // the sheet and comes back with it.
        DwSWindowAnimationHideSlot(data->animation, kind == kEventWindowHidden);
    }
    ClearSheetOrderingGroup(*data);
    // The handler only watches. Reporting the event as not handled lets the others see it too.
    return eventNotHandledErr;
}

OSStatus CreateSheetAnimation(WindowRef inSheet, const WindowCallbackInfo& inParent)
{
    static constexpr EventTypeSpec kEvents[] = { { kEventClassWindow, kEventWindowShown },
        { kEventClassWindow, kEventWindowHidden }, { kEventClassWindow, kEventWindowBoundsChanged },
        { kEventClassWindow, kEventWindowClosed } };

    // The unique_ptr owns the data until the property holds it. Any early return before that
    // destroys the data, and with it the handler and the animation made so far.
    auto data = std::make_unique<SheetAnimationData>(inParent, inParent.IsMetal());
    const auto [left, right] = GetSheetEdges(inSheet, *data);
    const DwSConnectionID connection = GetDwSConnectionID();
    const DwSWindowID sheet = GetNativeWindowFromWindowRef(inSheet);
    const DwSWindowID parent = inParent.GetParentIDForAnimation();
    // The choice hangs on whether the parent gives an id for the animation, not on its being
    // metal; that is passed on as a flag of its own.
    PX_TRY(parent != kDwSNullWindowID
            ? DwSCreateMetalSheetWindowAnimationWithParent(
                connection, sheet, left, right, data->metal, parent, data->animation.Out())
            : DwSCreateSheetWindowAnimation(connection, sheet, left, right, data->animation.Out()),
        "exception_AddSheetTransition_CantCreateEffect");

    InstallEventHandler(GetWindowEventTarget(inSheet), SheetTransitionHandler, std::size(kEvents), kEvents, inSheet,
        data->handler.Out());
    PX_TRY(kAnimationProperty.Set(inSheet, data.get()), "exception_AddSheetTransition_CouldntStoreData");
    // From here on the window's property is the only way to the data, and ReleaseSheetTransition
    // is its owner.
    data.release();
    return noErr;
}

EventTime DurationOfSheet(WindowRef inSheet, const WindowCallbackInfo& inParent)
{
    const Rect sheet = StructureBoundsOf(inSheet);
    const bool slow = inParent.IsMetal() || RectWidth(sheet) > RectWidth(inParent.GetStructureBounds());
    float baseTime = slow ? kSlowSheetTime : kDefaultTransitionTime;
    // The preference counts only when it is above 0 and Control is held down. A factor of 10 then
    // makes a base time of 0.3 into 3, before the height is taken into account.
    if (const double factor = GetAnimationPreference(KYSTR("BzSheetFactor"));
        factor > 0 && (GetCurrentKeyModifiers() & controlKey) != 0)
        baseTime *= static_cast<float>(factor);
    return GetTransitionTimeForDistance(static_cast<float>(RectHeight(sheet)), baseTime);
}

/// Has the animation draw the sheet where it would hang on the parent now.
void UpdateOrigin(WindowRef inSheet)
{
    const SheetAnimationData* const data = GetSheetAnimData(inSheet);
    if (data == nullptr)
        return;
    // Worked out afresh from the parent's alignment bounds on each call, so the drawing follows a
    // parent that is moving although the sheet's own bounds stay put.
    const Rect bounds = AlignedOnParent(data->parentInfo.GetSheetAlignBounds(), StructureBoundsOf(inSheet));
    DwSUpdateWindowAnimationOrigin(data->animation, bounds.left, bounds.top);
}

// Drives the server's animation by progress, and does the real showing or hiding on the last step.
// It works without an animation too: then only the last step has an effect.
class SheetEffect : public Transition {
public:
    SheetEffect(WindowRef inSheet, const TransitionRequest& inRequest, EventTime inDuration, const Rect& inEndBounds)
        : Transition(WindowCallbackInfo::For(inSheet), inRequest, inDuration)
        , fEndBounds(inEndBounds)
    {
    }

private:
    void Step(float inProgress) override
    {
        if (const SheetAnimationData* const data = GetSheetAnimData(Window()))
            DwSSetWindowAnimationProgress(data->animation, fRequest.Shows() ? inProgress : 1 - inProgress);
        if (inProgress < 1)
            return;

        if (fRequest.Shows()) {
            // Up to now the sheet may have been drawn away from its real bounds, so they are set
            // to the end position before the window is shown.
            SetWindowBounds(Window(), kWindowStructureRgn, &fEndBounds);
            AddExtraWindowsToGroup(Window());
        } else {
            // The animation and its handler go before the window is hidden, so that the handler
            // does not answer the hide.
            ReleaseSheetTransition(Window());
            HideWithoutZOrderChange(GetWindowData(Window()));
        }
    }

    // Used for a show only; SheetTransition passes an empty rectangle for a hide.
    const Rect fEndBounds;
};

// Slides the parent and, after each step, has the sheet's animation redrawn at the parent's new
// top. The order matters: redrawn first, the sheet would trail one step behind.
class ParentMove : public BoundsTransition {
public:
    ParentMove(const WindowCallbackInfo& inParent, const TransitionRequest& inRequest, const Rect& inEndBounds,
        WindowRef inSheet)
        : BoundsTransition(inParent, inRequest, inEndBounds)
        , fSheet(GetWindowData(inSheet))
    {
    }

private:
    void Step(float inProgress) override
    {
        BoundsTransition::Step(inProgress);
        UpdateOrigin(GetWindowRefOrNULL(fSheet.Get()));
    }

    // The sheet may go away while the parent still moves, so it is looked up again on each step.
    const WindowWatch fSheet;
};

struct SheetPlacement {
    Rect sheet {};
    std::optional<Rect> parent; ///< Only when it has to move.
};

/// Hangs the sheet on its parent, and finds where the two have to go for the sheet to be on the screen.
SheetPlacement DetermineSheetAndParentPositions(WindowRef inSheet, const WindowCallbackInfo& inParent)
{
    const Rect parent = inParent.GetStructureBounds();
    const Rect sheet = AlignedOnParent(inParent.GetSheetAlignBounds(), StructureBoundsOf(inSheet));
    // The sheet really goes to its place here, since the screen check below works on the window's
    // own bounds.
    SetWindowBounds(inSheet, kWindowStructureRgn, &sheet);

    Rect constrained {};
    const OSStatus status = ConstrainWindowToScreen(inSheet, kWindowStructureRgn,
        kWindowConstrainCalcOnly | kWindowConstrainMoveRegardlessOfFit, nullptr, &constrained);
    // The sheet fits where it hangs, so the parent stays and no position is recorded.
    if (status == noErr && constrained == sheet)
        return { sheet, std::nullopt };

    // The room that the sheet needs beyond its parent. For a parent from 100 to 400 and a sheet
    // starting at 50, it is 50 + 3 = 53 on each side. A narrower sheet gives a negative number, so
    // the parent may stick out of the screen as long as the sheet does not.
    const SInt32 overhang = parent.left - sheet.left + kScreenMargin;
    const Rect room = MakeRect(overhang, 0, overhang, sheet.bottom - parent.bottom + kScreenMargin);
    // Recorded before the parent moves; afterwards its old place could no longer be read from its
    // bounds.
    inParent.RecordPosition(parent);
    const Rect moved = inParent.ConstrainedTo(WithoutFrame(inParent.GetScreenBounds(), room));
    // The sheet shifts by exactly as much as the parent, so it still hangs from the same spot.
    return { MovedBy(sheet, moved.left - parent.left, moved.top - parent.top),
        moved != parent ? std::optional(moved) : std::nullopt };
}

}

Rect AlignedOnParent(const Rect& inAlignBounds, const Rect& inSheetBounds)
{
    // For alignment bounds from 100 to 700 and a sheet 400 wide, the left side is 100 + (600 -
    // 400) / 2 = 200. A sheet 800 wide starts at 0 and sticks out equally on both sides.
    const SInt32 left = inAlignBounds.left + (RectWidth(inAlignBounds) - RectWidth(inSheetBounds)) / 2;
    return RectAt(MakePoint(left, inAlignBounds.top), SizeOf(inSheetBounds));
}

OSStatus SheetTransition(
    WindowRef inSheet, const WindowCallbackInfo& inParent, const TransitionRequest& inRequest, const Rect* rect)
{
    // Keeps the sheet's data alive to the end of the function, as drawing and transitions may run
    // code that lets go of the window.
    const Ref<WindowData> hold = HoldWindow(GetWindowData(inSheet));
    SheetPlacement placement;
    if (inRequest.Shows()) {
        PX_CHECK(rect == NULL);
        placement = DetermineSheetAndParentPositions(inSheet, inParent);
        // The contents are drawn before the animation starts, while the sheet is still hidden, so
        // that there is something to unroll.
        _DrawWindowContents(inSheet);
    } else if (rect != nullptr) {
        placement.parent = *rect;
    }

    EventTime duration = 0;
    // With an invisible parent no animation is created and the duration stays 0, yet the effect is
    // still started and does its final work.
    if (inParent.IsVisible()) {
        // A hide normally finds the animation that the show left behind. One is made only if the
        // sheet has none.
        if (GetSheetAnimData(inSheet) == nullptr)
            PX_TRY(CreateSheetAnimation(inSheet, inParent), "exception_DoSheetTransition_CouldntAddSheetTrans");
        UpdateOrigin(inSheet);
        duration = DurationOfSheet(inSheet, inParent);
    }
    const auto effect = std::make_shared<SheetEffect>(inSheet, inRequest, duration, placement.sheet);
    std::shared_ptr<Transition> parentMove;
    if (placement.parent) {
        TransitionRequest move = inRequest;
        move.effect = kWindowSlideTransitionEffect;
        move.action = kWindowMoveTransitionAction;
        // Unless the request names a duration, the parent takes as long as the sheet, so that both
        // arrive together.
        move.duration = inRequest.duration != 0 ? inRequest.duration : duration;
        parentMove = std::make_shared<ParentMove>(inParent, move, *placement.parent, inSheet);
    }

    // A transition that cannot be queued or run whole leaves nothing queued, or a later run would show the sheet.
    return Transition::Start({ effect, parentMove }, inRequest.sync);
}

OSStatus ResizeSheetTransition(
    WindowData* inSheet, WindowRef inParent, const TransitionRequest& inRequest, Point inSize)
{
    const auto sheet = WindowCallbackInfo::For(inSheet->GetWindowRef());
    const Rect current = sheet.GetStructureBounds();
    // Grows or shrinks evenly about the sheet's centre and keeps its top: from 400 wide at 200 to
    // 500 wide, the left side goes to 200 - 100 / 2 = 150.
    Rect bounds = RectAt(MakePoint(current.left - (inSize.h - RectWidth(current)) / 2, current.top), inSize);
    Rect screen = GetScreenWithMostOf(current);
    InsetRect(&screen, kScreenMargin, kScreenMargin);
    FitRectOnScreen(bounds, screen, 0, {}, &bounds);
    if (bounds == current)
        return noErr;

    // The parent goes first, because the sheet keeps to the parent's edge.
    const auto parent = WindowCallbackInfo::For(inParent);
    // Where the new size would hang if the parent stayed. If fitting to the screen pushed the
    // sheet 40 to the left of that, the parent moves 40 to the left as well.
    const Rect aligned = AlignedOnParent(parent.GetSheetAlignBounds(), bounds);
    const Rect parentBounds =
        MovedBy(parent.GetStructureBounds(), bounds.left - aligned.left, bounds.top - aligned.top);
    const bool parentMoves = bounds != aligned;
    // With nothing to see there is nothing to animate; both bounds are set at once, in the same
    // order as in the animated case.
    if (!inSheet->IsVisible()) {
        return TransitionAtOnce(inSheet, inRequest, [&] {
            if (parentMoves)
                parent.SetStructureBounds(parentBounds);
            sheet.SetStructureBounds(bounds);
        });
    }

    std::shared_ptr<Transition> parentMove;
    if (parentMoves) {
        TransitionRequest move = inRequest;
        move.effect = kWindowSlideTransitionEffect;
        parentMove = std::make_shared<BoundsTransition>(parent, move, parentBounds);
    }
    return Transition::Start(
        { parentMove, std::make_shared<BoundsTransition>(sheet, inRequest, bounds) }, inRequest.sync);
}

void ReleaseSheetTransition(WindowRef inSheet)
{
    // Takes ownership back from the property, so the data is deleted on return. A sheet without an
    // animation, or one already released, is left alone, which makes a second call harmless.
    const std::unique_ptr<SheetAnimationData> data(GetSheetAnimData(inSheet));
    if (data == nullptr)
        return;
    // The property goes first: whatever runs during the rest of the release then finds no
    // animation instead of one half taken down.
    kAnimationProperty.Remove(inSheet);
    data->handler.Reset();
    for (const WindowRef extra : ExtraWindowsOf(inSheet))
        ReleaseWindow(extra);
    data->animation.Reset();
    // Comes after the animation is gone, but still needs the parent kept in the data, which lives
    // until the function returns.
    ClearSheetOrderingGroup(*data);
}
