// The basic handler that every window has, the standard handler that it may ask for, and their window events.

#include "Events/WindowHandlers/WindowEventHandler.h"
#include "Controls/Definitions/Frames/FrameViewSupport.h"
#include "Events/EventOwners.h"
#include "Events/EventParameters.h"
#include "Events/EventRouting.h"
#include "Events/EventsCore/EventQueueInternal.h"
#include "Events/HandlerIndex.h"
#include "Events/Routing/RoutingInternal.h"
#include "Events/WindowHandlers/WindowHandlerSteps.h"
#include "Menus/Source/MenuBarInternal.h"
#include "Support/Numeric.h"
#include "Support/Ref.h"
#include "Support/Report.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"
#include "ToolboxUtils/Drawing/SavedState.h"
#include "ToolboxUtils/Process/CompatibilitySwitches.h"
#include "Windows/Launcher/LauncherLink.h"
#include "Windows/Source/WindowBounds.h"
#include "Windows/Source/WindowSystemProperties.h"

#include <Platform/DwSConnection.h>
#include <Platform/DwSEventRecord.h>
#include <Platform/DwSEvents.h>
#include <Platform/KyBase.h>
#include <Platform/Processes.h>
#include <Platform/SketchaGeometry.h>
#include <Platform/SketchaRegions.h>
#include <Plexa/Application.h>
#include <Plexa/ApplicationEvents.h>
#include <Plexa/CommandEvents.h>
#include <Plexa/ControlEvents.h>
#include <Plexa/ControlTypes.h>
#include <Plexa/Controls.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/EventQueue.h>
#include <Plexa/EventTargets.h>
#include <Plexa/Events.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/LauncherTiles.h>
#include <Plexa/MouseEvents.h>
#include <Plexa/Private/EventTargetsPrivate.h>
#include <Plexa/Private/WindowObjectPrivate.h>
#include <Plexa/Private/WindowsPrivate.h>
#include <Plexa/TextInputEvents.h>
#include <Plexa/Types.h>
#include <Plexa/UserFocus.h>
#include <Plexa/Views.h>
#include <Plexa/WindowEvents.h>
#include <Plexa/WindowGeometry.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/WindowTypes.h>
#include <Plexa/Windows.h>

namespace {

constexpr EventTypeSpec Win(UInt32 inKind)
{
    return { kEventClassWindow, inKind };
}

/// The last entry is only for applications that need it.
constexpr EventTypeSpec kBasicEvents[] = { { kEventClassMouse, kEventMouseDown }, { kEventClassMouse, kEventMouseUp },
    Win(kEventWindowFocusAcquired), Win(kEventWindowFocusRelinquish), Win(kEventWindowFocusDrawer),
    Win(kEventWindowClickCollapseRgn), Win(kEventWindowClickToolbarButtonRgn), Win(kEventWindowCollapse),
    Win(kEventWindowCollapseAll), Win(kEventWindowExpand), Win(kEventWindowExpandAll), Win(kEventWindowZoom),
    Win(kEventWindowShown), Win(kEventWindowHidden), Win(kEventWindowGetClickActivation),
    Win(kEventWindowRestoreFromQuaylo), Win(kEventWindowConstrain), Win(kEventWindowGetMinimumSize),
    Win(kEventWindowGetMaximumSize), Win(kEventWindowGetQuayloTileMenu), Win(kEventWindowGetIdealStandardState),
    { kEventClassCommand, kEventCommandProcess } };

constexpr EventTypeSpec kStandardEventList[] = { { kEventClassTextInput, kEventTextInputUnicodeForKeyEvent },
    { kEventClassMouse, kEventMouseDown }, { kEventClassMouse, kEventMouseUp },
    { kEventClassMouse, kEventMouseWheelMoved }, { kEventClassMouse, kEventMouseScroll },
    { kEventClassCommand, kEventCommandProcess }, { kEventClassCommand, kEventCommandUpdateStatus },
    Win(kEventWindowDrawContent), Win(kEventWindowUpdate), Win(kEventWindowDeactivated), Win(kEventWindowActivated),
    Win(kEventWindowHandleDeactivate), Win(kEventWindowHandleActivate), Win(kEventWindowBoundsChanged),
    Win(kEventWindowFocusContent), Win(kEventWindowClickContentRgn), Win(kEventWindowClickProxyIconRgn),
    Win(kEventWindowClickDragRgn), Win(kEventWindowClickResizeRgn), Win(kEventWindowClickCollapseRgn),
    Win(kEventWindowClickZoomRgn), Win(kEventWindowClickCloseRgn), Win(kEventWindowClickToolbarButtonRgn),
    Win(kEventWindowClickStructureRgn), Win(kEventWindowGetClickActivation), Win(kEventWindowGetActiveClickActivation),
    Win(kEventWindowToolbarSwitchMode), { kEventClassControl, kEventControlClick }, Win(kEventWindowCollapse),
    Win(kEventWindowExpand), Win(kEventWindowCollapseAll), Win(kEventWindowExpandAll), Win(kEventWindowZoom),
    Win(kEventWindowClose), Win(kEventWindowZoomAll), Win(kEventWindowCloseAll), Win(kEventWindowConstrain) };

constexpr WindowProperty<EventHandlerRef> kStandardHandlerProperty { 'shnd' };
constexpr DwSEventMask kUtilityEventMask = DwSEventMaskBit(kDwSEventMouseMoved) | DwSEventMaskBit(kDwSEventFlagsChanged)
    | DwSEventMaskBit(kDwSEventScrollWheel);

SInt32 sVisUtilityCount = 0;

ClickActivationResult BasicClickActivation(WindowRef inWindow, WindowPartCode inPart, UInt32 inModifiers)
{
    switch (inPart) {
    case inDrag: return inModifiers & cmdKey ? kDoNotActivateAndHandleClick : kActivateAndHandleClick;
    case inGrow:
    case inZoomIn:
    case inZoomOut: return kActivateAndHandleClick;
    case inGoAway:
        return DoesWindowCloseBoxShowModified(inWindow) ? kActivateAndHandleClick : kDoNotActivateAndHandleClick;
    case inCollapseBox:
    case inToolbarButton: return kDoNotActivateAndHandleClick;
    default: return kActivateAndIgnoreClick;
    }
}

OSStatus AnswerStandardClickActivation(WindowRef inWindow, EventRef ioEvent)
{
    const auto answer = [=](ClickActivationResult inResult) {
        return SetParam(ioEvent, kEventParamClickActivation, inResult);
    };
    const WindowAttributes attributes = ExpectedWindowAttributes(ModalTargetOrSelf(inWindow));
    const auto part = GetParamOrZero<WindowPartCode>(ioEvent, kEventParamWindowDefPart);
    if (part == inContent || (part == inStructure && (attributes & kWindowCompositingAttribute))) {
        const bool clicksThrough = GetEventKind(ioEvent) == kEventWindowGetActiveClickActivation
            || (attributes & kWindowUtilityAttribute) || ScopeOfWindow(inWindow) == kWindowActivationScopeIndependent;
        return answer(clicksThrough ? kActivateAndHandleClick : kActivateAndIgnoreClick);
    }
    switch (part) {
    case inDrag:
    case inGrow: return answer(BasicClickActivation(inWindow, inDrag, ModifiersOf(ioEvent)));
    case inGoAway: return answer(BasicClickActivation(inWindow, inGoAway, 0));
    case inZoomIn:
    case inZoomOut:
    case inCollapseBox:
    case inToolbarButton: return answer(kDoNotActivateAndHandleClick);
    default: return eventNotHandledErr;
    }
}

void UpdateContent(WindowRef inWindow, EventTime inWhen)
{
    const auto keep = Retained(inWindow);
    const SavedPort port(GetWindowPort(inWindow));
    BeginUpdate(inWindow);
    SendWindowEvent(inWindow, kEventWindowDrawContent, inWhen);
    EndUpdate(inWindow);
}

/// The tracking loop of a live resize takes no update events, so the window's is dispatched from here.
void UpdateDuringLiveResize(WindowRef inWindow, EventRef inEvent)
{
    if (!(GetParamOrZero<UInt32>(inEvent, kEventParamAttributes) & kWindowBoundsChangeUserResize)
        || !_TestWindowAttribute(inWindow, kWindowLiveResizeAttribute))
        return;
    if (const auto update = Retained(FindSpecificEventInQueue(GetMainEventQueue(), FindUpdateForWindow, inWindow))) {
        PX_VERIFY(RemoveEventFromQueue(GetMainEventQueue(), update));
        SendEventToEventTarget(update, GetEventDispatcherTarget());
    }
}

void ChangeKeyFocus(WindowRef inWindow, EventRef inEvent)
{
    if (_TestWindowAttribute(inWindow, kWindowUtilityAttribute)) {
        if (GetEventKind(inEvent) == kEventWindowFocusAcquired)
            TPSStealKeyFocus(&kThisProcess, kTPSStealFocusWithoutActivating);
        else
            TPSReleaseKeyFocus(&kThisProcess);
    }
    if (ControlRef view = nullptr;
        GetKeyboardFocus(inWindow, &view) == noErr && view != nullptr && IsControlActive(view))
        SendEventToEventTargetWithOptions(inEvent, GetControlEventTarget(view), kEventTargetDontPropagate);
}

/// A window that the user had put under the launcher bar stays there.
bool ShouldConstrain(WindowRef inWindow, WindowRegionCode inRegion, EventRef inEvent)
{
    constexpr UInt32 kReasonThatMovesNothing = 1;
    const auto reason = GetParamOrZero<UInt32>(inEvent, kEventParamQuayloChangedReason);
    if (reason == kReasonThatMovesNothing || _TestWindowAttribute(inWindow, kWindowNoConstrainAttribute))
        return false;
    if (reason != 0) {
        const auto previousBar = ExpectedParam<Rect>(inEvent, kEventParamPreviousQuayloRect);
        Rect bounds {};
        if (GetWindowBounds(inWindow, inRegion, &bounds) != noErr || EmptyRect(&bounds))
            GetWindowBounds(inWindow, kWindowStructureRgn, &bounds);
        if (SectRect(&bounds, &previousBar, &bounds))
            return false;
    }

    const auto changed = GetParamOrZero<RgnHandle>(inEvent, kEventParamRgnHandle);
    if (changed == nullptr)
        return true;
    // Without room to work out the overlap, the window is constrained as if it lay under the change.
    const OwnedRegion overlap;
    if (overlap == nullptr)
        return true;
    GetWindowRegion(inWindow, kWindowStructureRgn, overlap);
    SectRgn(overlap, changed, overlap);
    return !EmptyRgn(overlap);
}

void Constrain(WindowRef inWindow, EventRef inEvent)
{
    const auto region = GetParam<WindowRegionCode>(inEvent, kEventParamWindowRegionCode).value_or(kWindowDragRgn);
    if (!ShouldConstrain(inWindow, region, inEvent))
        return;
    const auto options = GetParam<UInt32>(inEvent, kEventParamAttributes)
                             .value_or(kWindowConstrainMoveRegardlessOfFit | kWindowConstrainAllowPartial);
    const auto available = GetParam<Rect>(inEvent, kEventParamAvailableBounds);
    PX_CHECK(available.has_value());

    const auto minimum = GetParam<Point>(inEvent, kEventParamWindowMinimumConstrainSize);
    const bool hasMinimum = minimum && (options & kWindowConstrainUseSpecifiedMinimum & ~kWindowConstrainMoveMinimum);
    Rect buffer = hasMinimum ? Rect { minimum->v, minimum->h, 0, 0 } : Rect {};
    ConstrainWindowToScreen(
        inWindow, region, options, available ? &*available : nullptr, hasMinimum ? &buffer : nullptr);
}

/// Truncated toward zero, and pinned to the range of a coordinate: a size too large for a point wrapped would be
/// negative.
SInt16 ToPinnedCoordinate(double inValue)
{
    using Limits = std::numeric_limits<SInt16>;
    return static_cast<SInt16>(std::clamp<SInt32>(ToSInt32(inValue), Limits::min(), Limits::max()));
}

Point SizeAsPoint(PxSize inSize)
{
    return { ToPinnedCoordinate(inSize.height), ToPinnedCoordinate(inSize.width) };
}

OSStatus AnswerQuery(WindowRef inWindow, EventRef ioEvent, UInt32 inKind)
{
    if (inKind == kEventWindowGetIdealStandardState) {
        Rect bounds {};
        PX_PROPAGATE(ComputeIdealStandardState(
            inWindow, SizeAsPoint(ExpectedParam<PxSize>(ioEvent, kEventParamDimensions)), &bounds));
        return SetParam(ioEvent, kEventParamBounds, bounds);
    }
    PxSize minimum {};
    PxSize maximum {};
    GetWindowResizeLimits(inWindow, &minimum, &maximum);
    return SetParam(
        ioEvent, kEventParamDimensions, SizeAsPoint(inKind == kEventWindowGetMinimumSize ? minimum : maximum));
}

void Zoom(WindowRef inWindow, EventRef inEvent)
{
    if (IsAppSuspended() && !_TestWindowAttribute(inWindow, kWindowUtilityAttribute))
        ForceActivate(inWindow, nullptr);
    if (GetEventKind(inEvent) == kEventWindowZoomAll)
        ZoomAllWindows(inWindow);
    else
        ZoomOneWindow(inWindow, GetParamOrZero<WindowPartCode>(inEvent, kEventParamWindowPartCode));
}

void ChangeRoot(WindowRef inWindow, UInt32 inKind)
{
    ControlRef root = nullptr;
    if (GetRootControl(inWindow, &root) != noErr || root == nullptr)
        return;
    if (inKind == kEventWindowHandleActivate)
        ActivateControl(root);
    else if (inKind == kEventWindowHandleDeactivate)
        DeactivateControl(root);
    else if (!PxViewSubtreeContainsFocus(root))
        PxViewAdvanceFocus(root, 0);
}

OSStatus HandleWindowEvent(EventRef inEvent)
{
    const auto window = GetParamOrZero<WindowRef>(inEvent, kEventParamDirectObject);
    switch (const UInt32 kind = GetEventKind(inEvent)) {
    case kEventWindowUpdate: UpdateContent(window, GetEventTime(inEvent)); break;
    case kEventWindowDrawContent: UpdateControls(window, nullptr); break;
    case kEventWindowActivated: SendWindowEvent(window, kEventWindowHandleActivate, GetEventTime(inEvent)); break;
    case kEventWindowDeactivated: SendWindowEvent(window, kEventWindowHandleDeactivate, GetEventTime(inEvent)); break;
    case kEventWindowGetClickActivation:
    case kEventWindowGetActiveClickActivation: return AnswerStandardClickActivation(window, inEvent);
    case kEventWindowShown: UpdateProcessEventMask(window, true); break;
    case kEventWindowHidden: UpdateProcessEventMask(window, false); return eventNotHandledErr;
    case kEventWindowBoundsChanged: UpdateDuringLiveResize(window, inEvent); break;
    case kEventWindowCollapse:
    case kEventWindowExpand: CollapseWindow(window, kind == kEventWindowCollapse); break;
    case kEventWindowCollapseAll:
    case kEventWindowExpandAll: CollapseAllWindows(kind == kEventWindowCollapseAll); break;
    case kEventWindowClose: DisposeWindow(window); break;
    case kEventWindowCloseAll: CloseAllWindows(window); break;
    case kEventWindowZoom:
    case kEventWindowZoomAll: Zoom(window, inEvent); break;
    case kEventWindowGetMinimumSize:
    case kEventWindowGetMaximumSize:
    case kEventWindowGetIdealStandardState: return AnswerQuery(window, inEvent, kind);
    case kEventWindowConstrain: Constrain(window, inEvent); break;
    case kEventWindowRestoreFromQuaylo: return RestoreWindowFromQuaylo(window);
    case kEventWindowGetQuayloTileMenu: return AnswerWithMenu(inEvent, GetWindowQuayloTileMenu(window));
    case kEventWindowHandleActivate:
    case kEventWindowHandleDeactivate:
    case kEventWindowFocusContent: ChangeRoot(window, kind); break;
    case kEventWindowFocusAcquired:
    case kEventWindowFocusRelinquish: ChangeKeyFocus(window, inEvent); break;
    case kEventWindowFocusDrawer: HandleFocusOnDrawer(window, inEvent); break;
    default: return HandleRegionClick(window, inEvent);
    }
    return noErr;
}

OSStatus BasicWindowHandler(EventHandlerCallRef inCall, EventRef inEvent, void*)
{
    if (GetEventClass(inEvent) == kEventClassMouse)
        return HandleBasicMouseEvent(inCall, inEvent);
    if (GetEventClass(inEvent) == kEventClassCommand) {
        const bool selects =
            ExpectedParam<PxCommand>(inEvent, kEventParamDirectObject).commandID == kPxCommandSelectWindow;
        return selects ? HandleWindowCommandEvent(inEvent) : eventNotHandledErr;
    }
    if (GetEventKind(inEvent) != kEventWindowGetClickActivation)
        return HandleWindowEvent(inEvent);
    return SetParam(inEvent, kEventParamClickActivation,
        BasicClickActivation(GetParamOrZero<WindowRef>(inEvent, kEventParamDirectObject),
            GetParamOrZero<WindowPartCode>(inEvent, kEventParamWindowDefPart), ModifiersOf(inEvent)));
}

OSStatus StandardWindowEventHandler(EventHandlerCallRef inCall, EventRef inEvent, void* inWindow)
{
    switch (GetEventClass(inEvent)) {
    case kEventClassMouse: return HandleStandardMouseEvent(inCall, inEvent);
    case kEventClassTextInput: return HandleWindowTextInput(inEvent, static_cast<WindowRef>(inWindow));
    case kEventClassCommand: return HandleWindowCommandEvent(inEvent);
    case kEventClassControl: return DoControlClick(inEvent);
    default: return HandleWindowEvent(inEvent);
    }
}

}

OSStatus InstallBasicWindowHandler(WindowRef inWindow)
{
    const size_t count = std::size(kBasicEvents) - (ShouldHandleSelectWindowCommandInBasicHandler() ? 0 : 1);
    // The name is made before the handler goes in: a name that memory is too short for leaves nothing installed.
    const KyStringRef name = KYSTR("orvel.plexa.window.basic");
    EventHandlerRef handler = nullptr;
    const OSStatus status = PX_VERIFY(InstallToolboxHandler(
        GetWindowEventTarget(inWindow), BasicWindowHandler, { kBasicEvents, count }, inWindow, &handler));
    SetEventHandlerDebugName(handler, name);
    return status;
}

OSStatus InstallStandardHandlerHook(EventTargetRef inTarget, void* inUserData)
{
    const auto window = static_cast<WindowRef>(inUserData);
    EventHandlerRef installed = nullptr;
    // Only a window that has no handler yet gets one: a window that cannot be read gets none.
    if (const OSStatus read = kStandardHandlerProperty.Read(window, &installed); read != errWindowPropertyNotFound)
        return read;
    const KyStringRef name = KYSTR("orvel.plexa.window.standard");
    EventHandlerRef handler = nullptr;
    PX_PROPAGATE(InstallToolboxHandler(inTarget, StandardWindowEventHandler, kStandardEventList, window, &handler));
    SetEventHandlerDebugName(handler, name);
    // A handler that the window cannot keep a note of could never be removed.
    const OSStatus status = kStandardHandlerProperty.Set(window, handler);
    if (status != noErr)
        RemoveEventHandler(handler);
    return status;
}

OSStatus RemoveStandardHandlerHook(EventTargetRef, void* inUserData)
{
    const auto window = static_cast<WindowRef>(inUserData);
    EventHandlerRef handler = nullptr;
    PX_PROPAGATE(kStandardHandlerProperty.Read(window, &handler));
    RemoveEventHandler(handler);
    return kStandardHandlerProperty.Remove(window);
}

EventRef BuildWindowEvent(WindowRef inWindow, UInt32 inKind, EventTime inWhen, const Point* inWhere, UInt32 inModifiers)
{
    EventRef event = nullptr;
    if (CreateWindowEvent(inKind, inWhen, inWindow, &event) != noErr)
        return nullptr;
    if (inWhere != nullptr)
        SetParam(event, kEventParamMouseLocation, *inWhere);
    SetParam(event, kEventParamKeyModifiers, inModifiers);
    return event;
}

OSStatus SendWindowEvent(WindowRef inWindow, UInt32 inKind, EventTime inWhen, const Point* inWhere, UInt32 inModifiers,
    WindowPartCode inPart, EventTargetOptions inOptions)
{
    const auto event = Adopted(BuildWindowEvent(inWindow, inKind, inWhen, inWhere, inModifiers));
    if (event == nullptr)
        return eventNotHandledErr;
    if (inPart != inDesk)
        SetParam(event, kEventParamWindowPartCode, inPart);
    return SendEventToEventTargetWithOptions(event, GetWindowEventTarget(inWindow), inOptions);
}

OSStatus SendWindowFocusContent(WindowRef inWindow, EventRef inEvent)
{
    Ref<EventRef> event;
    PX_PROPAGATE(CreateWindowEvent(kEventWindowFocusContent, GetEventTime(inEvent), inWindow, event.Out()));
    SendEventToEventTargetWithOptions(event, GetWindowEventTarget(inWindow), kEventTargetDontPropagate);
    return noErr;
}

Boolean FindUpdateForWindow(EventRef inEvent, void* inCompareData)
{
    return IsEvent(inEvent, kEventClassWindow, kEventWindowUpdate)
        && GetParamOrZero<WindowRef>(inEvent, kEventParamDirectObject) == inCompareData;
}

void UpdateProcessEventMask(WindowRef inWindow, bool inShown)
{
    if (!(ExpectedWindowAttributes(inWindow) & kWindowUtilityAttribute))
        return;
    const SInt32 old = std::exchange(sVisUtilityCount, sVisUtilityCount + (inShown ? 1 : -1));
    if (old == 0 || sVisUtilityCount == 0)
        SyncPlatformEventMask();
}

UInt32 GetAppEventMask()
{
    static const DwSEventMask sAppMask = [] {
        DwSEventMask mask = 0;
        DwSGetBackgroundEventMask(GetDwSConnectionID(), &mask);
        return mask;
    }();
    return sAppMask;
}

UInt32 GetCurrentEventMask()
{
    return GetMenuBarMask() | (sVisUtilityCount != 0 ? kUtilityEventMask : 0) | GetAppEventMask();
}
