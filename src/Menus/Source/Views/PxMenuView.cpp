// A menu's view: the focus among its items, where its window goes, and how that window grows in place of scrolling.

#include "Menus/Source/Views/PxMenuView.h"

#include "Controls/Definitions/Frames/FrameViewSupport.h"
#include "Controls/Source/Input/ViewTracking.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Menus/Source/MenuExtensions.h"
#include "Menus/Source/MenuIterator.h"
#include "Menus/Source/MenuViewCalls.h"
#include "Menus/Source/Tracking/MenuSelectData.h"
#include "Menus/Source/Tracking/PopUpFrame.h"
#include "Menus/Source/Views/PxMenuWindowView.h"
#include "Support/CallGuard.h"
#include "ToolboxUtils/Drawing/CoordinateSpaces.h"
#include "ToolboxUtils/Drawing/Geometry.h"

namespace {

// Answers a menu's events for its frame view, its window's bounds and its scrolling, and keeps the
// focus on one item. The base class unpacks each event, calls an overridable method whose name
// ends in Self, and writes the results back into the same event. The menu view supplies those
// methods: it places the window by menu type, and on scrolling enlarges the window first and
// leaves only the rest to be scrolled. The menu is taken from the initialization event, and the
// later steps work on it. The free functions at the end are the way in for callers that hold just
// a view or a menu.
constexpr EventTypeSpec kEvents[] = { { kEventClassMenu, kEventMenuCreateFrameView },
    { kEventClassMenu, kEventMenuGetFrameBounds }, { kEventClassMenu, kEventMenuAdjustFrameBoundsForScroll } };
// Limits the width of the window with its frame, as a share of the screen's width.
constexpr float kGreatestShareOfScreen = 0.6f;
// A tick is about a sixtieth of a second, so each step of the flash lasts about a twentieth.
constexpr UInt32 kFlashTicks = 3;

// The metrics are the room the frame takes on each side of the content. They start at zero, so
// that values that are not filled in add no room.
PxViewFrameMetrics ContentMetricsOf(PxViewRef inFrameView)
{
    PxViewRef content = nullptr;
    PxViewFrameMetrics metrics {};
    PX_VERIFY(PxViewFindByID(inFrameView, kPxViewWindowContentID, &content));
    PX_VERIFY(_PxViewGetFrameMetrics(content, &metrics));
    return metrics;
}

// Hangs the menu below its title. If it would pass the right edge it is moved back to end there,
// and the direction turns left so that the caller learns of it: at 900 with width 200 and an edge
// at 1000, it starts at 800.
PxRect GetPullDownFrame(PxSize inSize, const PxRect& inTitle, const PxRect& inAvailable, UInt32* ioDirection)
{
    PxRect frame { { inTitle.origin.x + GetThemeMenuTitleOffset(true), DwRectGetMaxY(inTitle) }, inSize };
    if (DwRectGetMaxX(frame) > DwRectGetMaxX(inAvailable)) {
        *ioDirection = kPxMenuLeftDirection;
        frame.origin.x = DwRectGetMaxX(inAvailable) - inSize.width;
    }
    // The top stays at the title, so a menu that is too long is shortened instead of moved up.
    frame.size.height = std::min(inSize.height, DwRectGetMaxY(inAvailable) - frame.origin.y);
    return frame;
}

PxRect GetSubmenuFrame(
    PxSize inSize, float inTopInset, const PxRect& inItem, const PxRect& inAvailable, UInt32* ioDirection)
{
    const float roomOnLeft = inItem.origin.x - inAvailable.origin.x;
    const float roomOnRight = DwRectGetMaxX(inAvailable) - DwRectGetMaxX(inItem);
    bool opensLeft = *ioDirection == kPxMenuLeftDirection;
    // The side changes only if the menu doesn't fit on the preferred one and the other has more
    // room. With width 300, 200 on the left and 250 on the right, a menu opening left turns right
    // and is then cut to 250. With equal room it keeps its side.
    if (opensLeft ? inSize.width > roomOnLeft && roomOnRight > roomOnLeft
                  : inSize.width > roomOnRight && roomOnLeft > roomOnRight) {
        opensLeft = !opensLeft;
        *ioDirection = opensLeft ? kPxMenuLeftDirection : kPxMenuRightDirection;
    }
    const float width = std::min(inSize.width, opensLeft ? roomOnLeft : roomOnRight);
    const float height = std::min(inSize.height, inAvailable.size.height);
    // Taking off the top inset puts the content level with the parent item. A menu that would pass
    // the bottom moves up: for an item at 500, inset 4, height 400 and a bottom at 800, the top is
    // 400 and not 496.
    const float top = std::min(inItem.origin.y - inTopInset, DwRectGetMaxY(inAvailable) - height);
    return DwRectMake(opensLeft ? inItem.origin.x - width : DwRectGetMaxX(inItem), std::max(top, inAvailable.origin.y),
        width, height);
}

}

_PxThemeMenuDrawInfo MenuDrawInfoOf(MenuRef inMenu)
{
    const ThemeMenuType type = TrackedMenuTypeOrPullDown(inMenu);
    // These defaults describe a menu without a callout.
    UInt32 location = kMenuCalloutNone;
    UInt32 offset = 0;
    _GetMenuCallout(inMenu, &location, &offset);
    return { kPxThemeMenuDrawInfoVersionCallout, type, location, static_cast<float>(offset) };
}

ThemeMenuItemType ItemBackgroundOf(ThemeMenuType inMenuType)
{
    if (inMenuType == kThemeMenuTypeHierarchical)
        return kThemeMenuItemHierBackground;
    return inMenuType == kThemeMenuTypePopUp ? kThemeMenuItemPopUpBackground : kThemeMenuItemPlain;
}

// Gives zero unless the menu's callout is at the asked edge, so callers can add or subtract both
// edges without a test.
float CalloutHeightAt(MenuRef inMenu, MenuCalloutLocation inEdge)
{
    PxSize size {};
    if (MenuDrawInfoOf(inMenu).calloutLocation == inEdge)
        _PxThemeGetMenuCalloutDimensions(&size);
    return size.height;
}

PxBaseMenuView::PxBaseMenuView(PxObjectRef inRef)
    : PxView(inRef)
{
    SetAccessibilityIgnored(true);
    ChangeFeatures(kPxViewPostsNoFocusNotification, 0);
    ActivateInterface(kKeyboardFocus);
    // These are the events that HandleEvent answers in its switch.
    RegisterForEvents(std::size(kEvents), kEvents);
}

void PxBaseMenuView::PrintDebugInfo(PxDebugLog& ioLog)
{
    ioLog.Write("PxBaseMenuView\n");
    ioLog.WriteProperty("Menu", "0x%.8lX", reinterpret_cast<uintptr_t>(fMenu));
    PxView::PrintDebugInfo(ioLog);
}

OSStatus PxBaseMenuView::Initialize(EventRef inEvent)
{
    const OSStatus status = PxView::Initialize(inEvent);
    // Without the parameter the menu is null, and SetFocusPartSelf then refuses each change.
    fMenu = GetParamOrZero<MenuRef>(inEvent, kEventParamMenuRef);
    ChangeFeatures(kPxViewHasNoSpecialParts | kPxViewAllowsSubviews, 0);
    return status;
}

OSStatus PxBaseMenuView::HandleEvent(EventHandlerCallRef inCall, EventRef inEvent)
{
    const OSStatus status = PxView::HandleEvent(inCall, inEvent);
    // The base class comes first; only menu events that it left unhandled go on to the switch.
    if (status != eventNotHandledErr || GetEventClass(inEvent) != kEventClassMenu)
        return status;

    switch (GetEventKind(inEvent)) {
    case kEventMenuCreateFrameView: {
        PxViewRef frame = nullptr;
        PX_PROPAGATE(CreateFrameViewSelf(GetParamOrZero<EventRef>(inEvent, kEventParamEventRef), &frame));
        return SetParam(inEvent, kEventParamMenuFrameView, frame);
    }
    case kEventMenuGetFrameBounds: return AnswerFrameBounds(inEvent);
    case kEventMenuAdjustFrameBoundsForScroll: {
        // The origin goes in and out: it is read, adjusted in place and written back under the
        // same parameter.
        auto origin = GetParamOrZero<PxPoint>(inEvent, kEventParamOrigin);
        AdjustFrameBoundsForScrollSelf(GetParamOrZero<PxPoint>(inEvent, kEventParamPreviousOrigin), &origin,
            GetParamOrZero<PxRect>(inEvent, kEventParamAvailableBounds));
        return SetParam(inEvent, kEventParamOrigin, origin);
    }
    default: return eventNotHandledErr;
    }
}

// Parameters that are missing count as zero, except the device, which falls back to the main one.
OSStatus PxBaseMenuView::AnswerFrameBounds(EventRef ioEvent)
{
    const MenuFrameRequest request { GetParamOrZero<ThemeMenuType>(ioEvent, kEventParamMenuType),
        GetParamOrZero<PxViewRef>(ioEvent, kEventParamMenuFrameView),
        GetParamOrZero<PxRect>(ioEvent, kEventParamMenuItemBounds),
        GetParam<GDHandle>(ioEvent, kEventParamGDevice, typeGDHandle).value_or(GetMainDevice()),
        GetParamOrZero<PxRect>(ioEvent, kEventParamAvailableBounds),
        GetParamOrZero<UInt32>(ioEvent, kEventParamMenuSelectionOptions),
        GetParamOrZero<MenuItemIndex>(ioEvent, kEventParamMenuPopupItem),
        GetParamOrZero<PxRect>(ioEvent, kEventParamMenuPopupExclusionBounds) };
    // The direction starts as the wish of the caller and comes back as the side on which the menu
    // really opens.
    auto direction = GetParamOrZero<UInt32>(ioEvent, kEventParamMenuDirection);
    PxRect bounds {};
    PxPoint origin {};
    PX_PROPAGATE(GetFrameBoundsSelf(request, &direction, &bounds, &origin));
    SetParam(ioEvent, kEventParamBounds, bounds);
    SetParam(ioEvent, kEventParamMenuDirection, direction);
    return SetParam(ioEvent, kEventParamOrigin, origin);
}

bool PxBaseMenuView::SetFocusPartSelf(ControlFocusPart inDesired, bool, ControlPartCode* outActual)
{
    // The current part is stored first, so that a refusal still reports where the focus is.
    const ControlPartCode current = *outActual = GetFocusPart();
    if (fMenu == nullptr)
        return false;
    // Part codes are item indexes here, counted over the linked menus together.
    const auto count = static_cast<SInt32>(CountLinkedMenuItems(fMenu));
    // The two relative parts are negative, so they must be tested before the range check, which
    // would refuse them. Stepping back stops at item 1 and stepping forward at the last item.
    // Neither looks at whether the item is enabled; only a directly named item that is disabled
    // turns into no part, unless disabled items are selectable.
    if (inDesired == kControlFocusPrevPart)
        *outActual = std::max(current - 1, 1);
    else if (inDesired == kControlFocusNextPart)
        *outActual = std::min(current + 1, count);
    else if (inDesired < 0 || inDesired > count)
        return false;
    else if (inDesired == 0 || _AreDisabledItemsSelectable()
        || (IsMenuItemEnabled(fMenu, 0) && IsMenuItemEnabled(fMenu, inDesired)))
        *outActual = inDesired;
    else
        *outActual = kControlNoPart;

    if (current == *outActual)
        return true;
    PX_CHECK(IsCompositingEnabled());
    // One invalidation of both items: an item without a shape of its own must not make an empty one.
    Shape changed;
    // Both the item that loses the focus and the one that gains it change their look. No part has
    // no shape and is passed over.
    for (const ControlPartCode part : { current, *outActual }) {
        if (PxShapeRef shape = nullptr; part != kControlNoPart && CopyPartShape(part, &shape) == noErr)
            changed |= Shape::Adopt(shape);
    }
    Invalidate(changed);
    return true;
}

void PxBaseMenuView::ScrollToLocationSelf(const PxPoint& inLocation)
{
    SetBoundsOrigin(inLocation.x, inLocation.y);
    Invalidate();
}

KyStringRef PxMenuView::GetClassID()
{
    return RegisteredClassID<PxMenuView, PxView>(KYSTR("orvel.PxMenuView"));
}

PX_BUILT_IN_CLASS(_PxMenuViewRegisterClass, PxMenuView)

void PxMenuView::PrintDebugInfo(PxDebugLog& ioLog)
{
    ioLog.Write("PxMenuView\n");
    PxBaseMenuView::PrintDebugInfo(ioLog);
}

OSStatus PxMenuView::SimulateHitSelf(ControlPartCode inPart, UInt32, ControlPartCode* outPart)
{
    const WindowRef owner = GetWindowRef();
    PX_CHECK(owner != NULL);
    // Running the event loop can let other code release the view, so it is held until the flash is
    // over.
    const auto self = Retained(GetControlRef());
    // Focus is first taken away and then given to the part, which makes the item blink off and on.
    for (const ControlPartCode part : { ControlPartCode { kControlNoPart }, inPart }) {
        SetKeyboardFocus(owner, self, part);
        // Drawn at once, so that each state is on screen before the wait that shows it.
        _PxViewRender(self, kDrawControlOptionsDrawFromRoot | kDrawControlOptionsDrawInvalid, nullptr);
        RunCurrentEventLoop(TicksToEventTime(kFlashTicks));
    }
    StoreIfWanted(outPart, inPart);
    return noErr;
}

OSStatus PxMenuView::CreateFrameViewSelf(EventRef inInitEvent, PxViewRef* outView)
{
    return CreateObjectOfOwnClass(PxMenuWindowView::GetClassID(), inInitEvent, reinterpret_cast<PxObjectRef*>(outView));
}

OSStatus PxMenuView::GetFrameBoundsSelf(
    const MenuFrameRequest& inRequest, UInt32* ioDirection, PxRect* outBounds, PxPoint* outOrigin)
{
    const float topCallout = CalloutHeightAt(fMenu, kMenuCalloutTop);
    const float bottomCallout = CalloutHeightAt(fMenu, kMenuCalloutBottom);
    PxViewFrameMetrics metrics = ContentMetricsOf(inRequest.frameView);
    // The callouts are left out while the frame is placed, so that the menu's body and not its
    // callout meets the anchor. Their height is added back at the end.
    metrics.top -= topCallout;
    metrics.bottom -= bottomCallout;
    const PxSize frame { metrics.left + metrics.right, metrics.top + metrics.bottom };

    PxSize size {};
    _GetMenuSize(fMenu, &size);
    // A menu with no size has no frame: this answers a null rectangle and still succeeds.
    if (size.width == 0 || size.height == 0) {
        *outBounds = DwRectNull;
        return noErr;
    }
    const float screenWidth = ToPxRect((*inRequest.device)->gdRect).size.width;
    // The frame's share is taken off first: on a screen 1000 wide with 10 of frame, the content
    // gets at most 590 and the window 600.
    size.width = std::min(size.width, kGreatestShareOfScreen * screenWidth - frame.width);
    const PxSize framed { size.width + frame.width, size.height + frame.height };

    const PxRect& anchor = inRequest.parentItemBounds;
    // The first two cases place the whole framed size. The pop-up case gets the bare size with the
    // metrics, uses only the anchor's origin, and is the only one that sets outOrigin. Other types
    // are left unhandled.
    if (inRequest.menuType == kThemeMenuTypePullDown)
        *outBounds = GetPullDownFrame(framed, anchor, inRequest.available, ioDirection);
    else if (inRequest.menuType == kThemeMenuTypeHierarchical)
        *outBounds = GetSubmenuFrame(framed, metrics.top, anchor, inRequest.available, ioDirection);
    else if (inRequest.menuType == kThemeMenuTypePopUp)
        GetPopupFrame(GetControlRef(), fMenu, size, metrics, inRequest.available, inRequest.options, anchor.origin,
            inRequest.popUpItem, inRequest.exclusion, outBounds, outOrigin);
    else
        return eventNotHandledErr;

    // Growing upward by the top callout keeps the body where it was placed: with a callout of 10,
    // a top of 100 becomes 90 and the height gains 10.
    outBounds->origin.y -= topCallout;
    outBounds->size.height += topCallout + bottomCallout;
    // Only the upper limits are applied. They are for the content, so the frame is added to them.
    if (PxSize least {}, most {}; GetSizeConstraints(&least, &most) == noErr) {
        outBounds->size.width = std::min(outBounds->size.width, most.width + frame.width);
        outBounds->size.height = std::min(outBounds->size.height, most.height + frame.height);
    }
    return noErr;
}

// Turns scrolling into growth while the window has room. The origin comes in as the scrolled
// position and goes out reduced by what the growth already shows.
void PxMenuView::AdjustFrameBoundsForScrollSelf(
    const PxPoint& inPreviousOrigin, PxPoint* ioOrigin, const PxRect& inAvailable)
{
    const WindowRef window = GetWindowRef();
    PX_REQUIRE(window != NULL, nullptr);
    const auto gapBelow = [this] { return DwRectGetMaxY(GetParent()->GetBounds()) - DwRectGetMaxY(GetFrame()); };
    // The frame and the gap must be read before the window changes, as they are compared with the
    // new ones below.
    const PxRect oldFrame = GetFrame();
    const float oldGap = gapBelow();
    const PxViewFrameMetrics metrics = ContentMetricsOf(PxViewGetRoot(window));
    MenuData* const menu = GetMenuData(fMenu);
    _CalcMenuSize(menu);
    // The height at which all items show; the window doesn't grow past it.
    const SInt32 fullHeight = menu->GetHeight() + ToSInt32(metrics.top + metrics.bottom);

    Rect bounds {};
    GetWindowBounds(window, kWindowStructureRgn, &bounds);
    const Rect available = ToSkRect(inAvailable);
    const auto distance = static_cast<SInt32>(ioOrigin->y - inPreviousOrigin.y);
    if (ioOrigin->y > inPreviousOrigin.y) {
        // The top moves up by the scroll distance, but not past the available area or the full
        // height. With top 100, bottom 500, distance 20, available top 90 and full height 450, it
        // stops at 90; the growth of 10 leaves 10 of the 20 to scroll.
        const SInt32 top = std::max({ bounds.top - distance, SInt32 { available.top }, bounds.bottom - fullHeight });
        // Needs the old top, so it must come before the assignment below.
        ioOrigin->y -= bounds.top - top;
        bounds.top = ToCoordinate(top);
    } else {
        // Here the distance is zero or negative, so subtracting it moves the bottom down: 500 with
        // a distance of -20 becomes 520. The origin keeps its scrolled value, since the items move
        // down and the new room below holds those that would have left.
        bounds.bottom =
            ToCoordinate(std::min({ bounds.bottom - distance, SInt32 { available.bottom }, bounds.top + fullHeight }));
    }
    {
        // Covers only the resize; the block ends before the new frame is read and the view
        // invalidated.
        const DrawingDisabled disabled(this);
        SetWindowBounds(window, kWindowStructureRgn, &bounds);
    }

    // An arrow that has gone has given its room to the items.
    ioOrigin->y -= std::max(oldFrame.origin.y - GetFrame().origin.y, 0.0f) + std::max(oldGap - gapBelow(), 0.0f);
    // Growth and the room of a vanished arrow can together take off more than was scrolled, and
    // the origin must not pass the first item.
    ioOrigin->y = std::max(ioOrigin->y, 0.0f);
    if (DwRectEqualToRect(oldFrame, GetFrame()))
        return;
    // If the view has moved within its parent, all of it is redrawn. If only its size changed, the
    // added area is enough, unless that can't be invalidated by itself.
    if (!DwPointEqualToPoint(oldFrame.origin, GetFrame().origin))
        return Invalidate();
    // In the view's own coordinates both frames start at the bounds' origin.
    const PxRect now = GetBounds();
    if (!InvalidateGrownArea(*this, { now.origin, oldFrame.size }, now))
        Invalidate();
}

MenuRef PxMenuViewGetMenu(PxViewRef inView)
try {
    PX_REQUIRE_VIEW(view, inView, "exception_PxMenuViewGetMenu_InvalidView", nullptr);
    const auto* const menuView = dynamic_cast<PxMenuView*>(view);
    // A view of another class gives null.
    PX_REQUIRE(menuView != NULL, "exception_PxMenuViewGetMenu_NotPxMenuView", nullptr);
    return menuView->GetMenu();
}
PX_CATCH(nullptr)

void AdjustFrameBoundsForScroll(
    PxViewRef inView, const PxPoint& inPreviousOrigin, PxPoint* ioOrigin, const Rect& inAvailableBounds)
{
    NewEvent event(kEventClassMenu, kEventMenuAdjustFrameBoundsForScroll);
    event.With(kEventParamPreviousOrigin, inPreviousOrigin)
        .With(kEventParamOrigin, *ioOrigin)
        .With(kEventParamAvailableBounds, ToPxRect(inAvailableBounds));
    // The event goes to this view alone. If it isn't handled, the caller's origin stays as it was.
    if (event.Send(GetControlEventTarget(inView), kEventTargetDontPropagate) == noErr)
        ReadParam(event, kEventParamOrigin, *ioOrigin);
}

bool MenuData::ContentViewContainsPoint(const PxPoint& inLocation, PxViewRef* outView, PxPoint* outViewPoint)
{
    const PxViewRef view = GetPrimaryView();
    PX_REQUIRE(view != NULL, nullptr, false);
    PxPoint where = inLocation;
    // The point is taken from global to window coordinates and then to the view's own. If the
    // first step fails, the outputs are left untouched.
    if (const WindowRef window = PxViewGetWindow(view);
        window != nullptr && PlexkitGlobalToWindowPxPoint(window, &where) != noErr)
        return false;
    PxViewConvertPoint(&where, nullptr, view);
    // Both outputs are stored even if the point turns out to lie outside the view.
    StoreIfWanted(outView, view);
    StoreIfWanted(outViewPoint, where);
    return DwRectContainsPoint(PxView::FindPxView(view)->GetBounds(), where);
}

SInt16 MenuData::HitTestView(Point inLocation)
{
    PxViewRef view = nullptr;
    PxPoint where {};
    // Stays so if the point is outside the content view, so a miss answers no part.
    PxViewPartCode part = kControlNoPart;
    if (ContentViewContainsPoint(ToPxPoint(inLocation), &view, &where))
        PxViewGetPartHit(view, &where, &part);
    return part;
}

bool FindRootMenuChild(MenuData* inRoot, MenuData* inMenu, UInt16* outIndex)
{
    *outIndex = 0;
    MenuWalk walk(inRoot, kMenuIterRetain | kMenuIterVisibleOnly);
    if (PX_VERIFY(walk.Status(), "exception_FindRootMenuChild_CouldntCreateIter") != noErr)
        return false;
    while (const MenuData* const menu = walk.Next()) {
        // Counted before the comparison, so the index starts at 1: the third visible menu gives 3.
        // Zero is left to mean that the menu was not found.
        ++*outIndex;
        if (menu == inMenu)
            return true;
    }
    *outIndex = 0;
    return false;
}
