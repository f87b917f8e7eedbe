// The handler that every view has: it unpacks an event, calls the hook that goes with it, and packs the answer.
#include "Controls/Source/DefinitionEvent.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Controls/Source/ViewMessages.h"
#include "ToolboxUtils/Drawing/OwnedRegion.h"

#include <Plexa/TextInputEvents.h>
#include <Plexa/WindowPainting.h>
#include <Plexa/Windows.h>

#include <memory>
#include <new>
#include <span>

namespace {

// Declares the variable in the enclosing scope and fills it from the event, which must be called
// ioEvent there. The last arguments are the parameter's name and, where it has to be spelled out,
// its type, as with typePtr.
#define REQUIRED(Type, variable, ...) PX_REQUIRE_PARAM(Type, variable, "MissingParameter", ioEvent, __VA_ARGS__)

// The status of storing the answer is dropped, so the event counts as handled even if the
// parameter could not be set. Functions that return SetParam directly pass that failure on
// instead.
template<typename T>
OSStatus AnswerWith(EventRef ioEvent, EventParamName inName, const T& inValue)
{
    SetParam(ioEvent, inName, inValue);
    return noErr;
}

OSStatus Hit(PxView& ioView, EventRef ioEvent)
{
    ControlRef control = nullptr;
    // A missing direct object does not stop the hit: control then stays null and the hook is
    // called all the same.
    PX_VERIFY(ReadParam(ioEvent, kEventParamDirectObject, control));
    return HandledIf(ioView.ControlHitSelf(control, GetParamOrZero<ControlPartCode>(ioEvent, kEventParamControlPart),
        GetParamOrZero<UInt32>(ioEvent, kEventParamKeyModifiers)));
}

// Serves both the simulated click and the simulated hit, whose hooks have the same signature; the
// dispatcher chooses by passing a pointer to the member.
OSStatus Simulate(PxView& ioView, EventRef ioEvent, decltype(&PxView::SimulateHitSelf) inHook)
{
    REQUIRED(ControlPartCode, part, kEventParamControlPart);
    REQUIRED(UInt32, modifiers, kEventParamKeyModifiers);
    // A hook that succeeds without naming a part therefore answers kControlNoPart, never an
    // uninitialized value.
    ControlPartCode partHit = kControlNoPart;
    PX_PROPAGATE((ioView.*inHook)(part, modifiers, &partHit));
    return AnswerWith(ioEvent, kEventParamControlPart, partHit);
}

OSStatus HitTest(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(PxPoint, where, kEventParamMouseLocation);
    ControlPartCode part = kControlNoPart;
    // The hook's own result is not needed, because the part says it all: a miss is answered as
    // kControlNoPart, and the event still counts as handled.
    ioView.IsHitByPointSelf(where, &part);
    return AnswerWith(ioEvent, kEventParamControlPart, part);
}

OSStatus Draw(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(PxShapeRef, limit, kEventParamShape);
    // Only the limiting shape is compulsory. Without a part or a context in the event, zero and
    // null are passed on.
    ioView.DrawCacheOrSelf(GetParamOrZero<ControlPartCode>(ioEvent, kEventParamControlPart), limit,
        GetParamOrZero<DwContextRef>(ioEvent, kEventParamDwContextRef));
    return noErr;
}

OSStatus ApplyBackground(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(SInt16, depth, kEventParamControlDrawDepth);
    REQUIRED(bool, inColor, kEventParamControlDrawInColor);
    return HandledIf(
        ioView.ApplyBackgroundSelf(depth, inColor, GetParamOrZero<DwContextRef>(ioEvent, kEventParamDwContextRef)));
}

OSStatus ApplyTextColor(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(ControlRef, control, kEventParamControlSubControl);
    // The color is for the subview named in the event, while ioView is the one that supplies it. A
    // control that is no PxView leaves the event unhandled, and the test for null keeps the hook
    // from being called.
    const PxView* const subview = PxView::FindPxView(control);
    const auto context = GetParamOrZero<DwContextRef>(ioEvent, kEventParamDwContextRef);
    return HandledIf(subview != nullptr && ioView.ApplyTextColorSelf(context, subview->ShouldAcceptInput()));
}

OSStatus SetFocusPart(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(ControlFocusPart, desired, kEventParamControlPart);
    ControlPartCode actual = kControlNoPart;
    if (!ioView.SetFocusPartSelf(desired, GetParamOrZero<bool>(ioEvent, kEventParamControlFocusEverything), &actual))
        return eventNotHandledErr;
    // The answer is the part that the hook settled on, which need not be the one asked for.
    return AnswerWith(ioEvent, kEventParamControlPart, actual);
}

OSStatus ContextualMenuClick(PxView& ioView, EventRef ioEvent)
{
    // When no point in the view can be worked out, the location in the event is taken as it
    // stands, or the zero point if there is none.
    const PxPoint where =
        MouseInView(ioView, ioEvent).value_or(GetParamOrZero<PxPoint>(ioEvent, kEventParamMouseLocation));
    return HandledIf(ioView.ContextualMenuClickSelf(where));
}

bool IsRootOfPortBasedOverlay(const PxView& inView)
{
    const WindowRef window = inView.GetWindowRef();
    WindowClass windowClass = 0;
    // The order of these tests matters: the window must be known to exist before its class is
    // asked for, and windowClass means something only once that call has succeeded.
    return inView.GetIsRoot() && inView.GetParent() == nullptr && window != nullptr
        && GetWindowClass(window, &windowClass) == noErr && windowClass == kOverlayWindowClass
        && !inView.IsWindowCompositing();
}

OSStatus Click(PxView& ioView, EventRef ioEvent)
{
    // Port-based views are tracked by the window's handler, or by the application, through the classic calls.
    if (IsRootOfPortBasedOverlay(ioView) || !ioView.IsCompositingEnabled())
        return eventNotHandledErr;
    return ioView.ClickSelf(ioEvent);
}

OSStatus GetNextFocusCandidate(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(ControlFocusPart, direction, kEventParamControlPart);
    PxView* const start = PxView::FindPxView(GetParamOrZero<ControlRef>(ioEvent, kEventParamStartControl));
    // Finding no candidate is an answer too: the event is handled, and the lack of a next control
    // in it tells the sender so.
    if (const PxView* const candidate = ioView.GetNextFocusCandidateSelf(start, direction))
        SetParam(ioEvent, kEventParamNextControl, candidate->GetControlRef());
    return noErr;
}

OSStatus GetAutoToggleValue(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(ControlPartCode, part, kEventParamControlPart);
    SInt32 value = 0;
    PX_PROPAGATE(ioView.GetAutoToggleValueSelf(part, &value));
    return AnswerWith(ioEvent, kEventParamControlValue, value);
}

OSStatus InterceptSubviewClick(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(EventRef, mouseEvent, kEventParamEventRef);
    return HandledIf(ioView.InterceptSubviewClickSelf(mouseEvent));
}

OSStatus GetClickActivation(PxView& ioView, EventRef ioEvent)
{
    // The preset value is what goes out if the hook returns true without choosing a result. If it
    // returns false, nothing is stored and the event is passed on.
    ClickActivationResult result = kDoNotActivateAndIgnoreClick;
    if (!ioView.GetClickActivationSelf(ioEvent, &result))
        return eventNotHandledErr;
    return SetParam(ioEvent, kEventParamClickActivation, result);
}

OSStatus Drag(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(DragRef, drag, kEventParamDragRef);
    switch (GetEventKind(ioEvent)) {
    case kEventControlDragEnter:
        // A refusal on entering leaves the event unhandled. The two cases that follow differ: they
        // store the hook's answer even when it is false.
        return ioView.DragEnterSelf(drag) ? AnswerWith(ioEvent, kEventParamControlWouldAcceptDrop, true)
                                          : eventNotHandledErr;
    case kEventControlDragWithin:
        return AnswerWith(ioEvent, kEventParamControlWouldAcceptDrop, ioView.DragWithinSelf(drag));
    case kEventControlDragLeave:
        return AnswerWith(ioEvent, kEventParamControlWouldAcceptDrop, ioView.DragLeaveSelf(drag));
    case kEventControlDragReceive: return ioView.DragReceiveSelf(drag);
    // The one other kind that HandleControlEvent sends here is kEventControlGetSubviewForDrag, so
    // a new drag event needs a case of its own before this line.
    default: return AnswerWith(ioEvent, kEventParamControlSubview, RefOfView(ioView.GetDragSubviewSelf(drag)));
    }
}

OSStatus InvalidateForSizeChange(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(PxRect, original, kEventParamOriginalBounds);
    REQUIRED(PxRect, current, kEventParamCurrentBounds);
    ioView.InvalidateForSizeChangeSelf(original, current);
    return noErr;
}

OSStatus CrossTrackingArea(PxView& ioView, EventRef ioEvent, decltype(&PxView::TrackingAreaEnteredSelf) inHook)
{
    REQUIRED(PxViewTrackingAreaRef, area, kEventParamPxViewTrackingArea, typePxViewTrackingAreaRef);
    return HandledIf((ioView.*inHook)(area));
}

OSStatus Track(PxView& ioView, EventRef ioEvent)
{
    ControlPartCode part = kControlNoPart;
    PX_PROPAGATE(ioView.TrackSelf(ioEvent, &part));
    // The tracking is already over at this point, so trouble in storing the part is reported but
    // does not turn the result into an error.
    PX_VERIFY(SetParam(ioEvent, kEventParamControlPart, part));
    return noErr;
}

OSStatus GetPartRegion(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(ControlPartCode, part, kEventParamControlPart);
    // A sender that does not prefer a shape supplies a region of its own, which the hook fills in
    // place. Otherwise the hook makes a shape, and that is returned through the event. The output
    // that is not wanted is passed as null, which is how the hook can tell the two requests apart.
    if (!GetParamOrZero<bool>(ioEvent, kEventParamControlPrefersShape)) {
        REQUIRED(RgnHandle, region, kEventParamControlRegion);
        return ioView.GetPartRegionOrShapeSelf(part, region, nullptr);
    }
    Ref<PxShapeRef> shape;
    PX_PROPAGATE(ioView.GetPartRegionOrShapeSelf(part, nullptr, shape.Out()));
    PX_CHECK_AS(shape != nullptr, "shape != NULL");
    return SetParam(ioEvent, kEventParamShape, shape);
}

OSStatus GetPartBounds(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(ControlPartCode, part, kEventParamControlPart);
    PxRect bounds {};
    PX_PROPAGATE(ioView.GetPartBoundsSelf(part, &bounds));
    return AnswerWith(ioEvent, kEventParamControlPartBounds, bounds);
}

OSStatus AccessData(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(ControlPartCode, part, kEventParamControlPart);
    REQUIRED(OSType, tag, kEventParamControlDataTag);
    REQUIRED(void*, buffer, kEventParamControlDataBuffer, typePtr);
    REQUIRED(Size, size, kEventParamControlDataBufferSize);
    // Setting and getting carry the same four parameters, so one function reads them for both and
    // parts ways only here.
    if (GetEventKind(ioEvent) == kEventControlSetData)
        return ioView.SetDataSelf(tag, part, size, buffer);

    // The size that the data needs is answered even when the buffer does not fit it.
    Size actualSize = size;
    // With a buffer of 4 bytes and data of 16, the hook may fail but set actualSize to 16; as that
    // differs from 4, it is stored for the sender to try again. A tag that is not supported leaves
    // actualSize at 4, and the event's size is not touched.
    const OSStatus status = ioView.GetDataSelf(tag, part, size, &actualSize, buffer);
    if (status == noErr || actualSize != size)
        PX_VERIFY(SetParam(ioEvent, kEventParamControlDataBufferSize, actualSize));
    return status;
}

OSStatus GetSizeConstraints(PxView& ioView, EventRef ioEvent)
{
    PxSize minimum {}, maximum {};
    if (!ioView.GetSizeConstraintsSelf(&minimum, &maximum))
        return eventNotHandledErr;
    SetParam(ioEvent, kEventParamMinimumSize, minimum);
    return AnswerWith(ioEvent, kEventParamMaximumSize, maximum);
}

OSStatus GetFrameMetrics(PxView& ioView, EventRef ioEvent)
{
    PxViewFrameMetrics metrics {};
    if (!ioView.GetFrameMetricsSelf(&metrics))
        return eventNotHandledErr;
    return SetParam(ioEvent, kEventParamControlFrameMetrics, metrics);
}

OSStatus GetOptimalBounds(PxView& ioView, EventRef ioEvent)
{
    // Starting from the frame keeps the view's origin in the answer, since the hook is given only
    // the size to change.
    PxRect bounds = ioView.GetFrame();
    float baseline = 0;
    if (!ioView.GetOptimalSizeSelf(&bounds.size, &baseline))
        return eventNotHandledErr;
    SetParam(ioEvent, kEventParamControlOptimalBounds, bounds);
    return AnswerWith(ioEvent, kEventParamControlOptimalBaselineOffset, ToCoordinate(baseline));
}

OSStatus WantsMouseEvent(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(EventRef, mouseEvent, kEventParamMouseEvent);
    bool intercept = false;
    // The hook runs while the arguments of this call are evaluated, so intercept has its final
    // value before the next line sends it.
    SetParam(ioEvent, kEventParamResult, ioView.WantsMouseEventSelf(mouseEvent, &intercept));
    return AnswerWith(ioEvent, kEventParamIntercept, intercept);
}

// For hooks that take nothing and answer nothing. Being told is enough for the event to count as
// handled, whatever the hook did.
OSStatus Tell(PxView& ioView, void (PxView::*inHook)())
{
    (ioView.*inHook)();
    return noErr;
}

OSStatus TellOfSubview(PxView& ioView, EventRef ioEvent, decltype(&PxView::SubviewAddedSelf) inHook)
{
    REQUIRED(ControlRef, control, kEventParamControlSubControl);
    PxView* const subview = PxView::FindPxView(control);
    // For a control that is no PxView there is nothing to hand to the hook. It is skipped, and the
    // event still counts as handled.
    if (PX_CHECK_AS(subview != nullptr, "subview != NULL"))
        (ioView.*inHook)(subview);
    return noErr;
}

OSStatus TellOfBounds(PxView& ioView, EventRef ioEvent, decltype(&PxView::BoundsChangedSelf) inHook)
{
    REQUIRED(OptionBits, changes, kEventParamAttributes);
    REQUIRED(PxRect, original, kEventParamOriginalBounds);
    REQUIRED(PxRect, current, kEventParamCurrentBounds);
    (ioView.*inHook)(changes, original, current);
    return noErr;
}

OSStatus OwningWindowChanged(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(WindowRef, original, kEventParamControlOriginalOwningWindow);
    REQUIRED(WindowRef, current, kEventParamControlCurrentOwningWindow);
    ioView.OwningWindowChangedSelf(original, current);
    return noErr;
}

OSStatus HiliteChanged(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(ControlPartCode, previous, kEventParamControlPreviousPart);
    REQUIRED(ControlPartCode, current, kEventParamControlCurrentPart);
    ioView.HiliteChangedSelf(previous, current);
    return noErr;
}

// Maps each kind of control event to the function that unpacks it. A kind without a case must
// return eventNotHandledErr, so that the event can go on to other handlers; returning noErr would
// swallow it.
OSStatus HandleControlEvent(PxView& ioView, EventRef ioEvent)
{
    switch (GetEventKind(ioEvent)) {
    // Initialization is answered with the view's behaviors as its feature bits.
    case kEventControlInitialize: return AnswerWith(ioEvent, kEventParamControlFeatures, ioView.GetBehaviors());
    case kEventControlSetData:
    case kEventControlGetData: return AccessData(ioView, ioEvent);
    case kEventControlArbitraryMessage: return AnswerClassicMessage(ioView, ioEvent);

    case kEventControlDraw: return Draw(ioView, ioEvent);
    case kEventControlApplyBackground: return ApplyBackground(ioView, ioEvent);
    case kEventControlApplyTextColor: return ApplyTextColor(ioView, ioEvent);
    case kEventControlInvalidateForSizeChange: return InvalidateForSizeChange(ioView, ioEvent);

    case kEventControlGetPartRegion: return GetPartRegion(ioView, ioEvent);
    case kEventControlGetPartBounds: return GetPartBounds(ioView, ioEvent);
    case kEventControlGetSizeConstraints: return GetSizeConstraints(ioView, ioEvent);
    case kEventControlGetFrameMetrics: return GetFrameMetrics(ioView, ioEvent);
    case kEventControlGetOptimalBounds: return GetOptimalBounds(ioView, ioEvent);
    case kEventControlLayoutChildren: return HandledIf(ioView.LayoutChildrenSelf());

    case kEventControlHitTest: return HitTest(ioView, ioEvent);
    case kEventControlWantsMouseEvent: return WantsMouseEvent(ioView, ioEvent);
    case kEventControlInterceptSubviewClick: return InterceptSubviewClick(ioView, ioEvent);
    case kEventControlGetClickActivation: return GetClickActivation(ioView, ioEvent);
    case kEventControlClick: return Click(ioView, ioEvent);
    case kEventControlContextualMenuClick: return ContextualMenuClick(ioView, ioEvent);
    case kEventControlTrack: return Track(ioView, ioEvent);
    case kEventControlSimulateClick: return Simulate(ioView, ioEvent, &PxView::SimulateClickSelf);
    case kEventControlSimulateHit: return Simulate(ioView, ioEvent, &PxView::SimulateHitSelf);
    case kEventControlGetAutoToggleValue: return GetAutoToggleValue(ioView, ioEvent);
    case kEventControlHit: return Hit(ioView, ioEvent);
    case kEventControlTrackingAreaEntered: return CrossTrackingArea(ioView, ioEvent, &PxView::TrackingAreaEnteredSelf);
    case kEventControlTrackingAreaExited: return CrossTrackingArea(ioView, ioEvent, &PxView::TrackingAreaExitedSelf);

    case kEventControlDragEnter:
    case kEventControlDragWithin:
    case kEventControlDragLeave:
    case kEventControlDragReceive:
    case kEventControlGetSubviewForDrag: return Drag(ioView, ioEvent);

    case kEventControlSetFocusPart: return SetFocusPart(ioView, ioEvent);
    case kEventControlGetFocusPart: return SetParam(ioEvent, kEventParamControlPart, ioView.GetFocusPartSelf());
    case kEventControlGetNextFocusCandidate: return GetNextFocusCandidate(ioView, ioEvent);

    // Both kinds reach the same hook without an argument, so an override has to ask the view
    // whether it is active now.
    case kEventControlActivate:
    case kEventControlDeactivate: return Tell(ioView, &PxView::ActivationChangedSelf);
    case kEventControlEnabledStateChanged: return Tell(ioView, &PxView::EnabledStateChangedSelf);
    case kEventControlVisibilityChanged: return Tell(ioView, &PxView::VisibilityChangedSelf);
    case kEventControlValueFieldChanged: return Tell(ioView, &PxView::ValueFieldChangedSelf);
    case kEventControlTitleChanged: return Tell(ioView, &PxView::TitleChangedSelf);
    case kEventControlHiliteChanged: return HiliteChanged(ioView, ioEvent);
    case kEventControlOwningWindowChanged: return OwningWindowChanged(ioView, ioEvent);
    case kEventControlBoundsChanged: return TellOfBounds(ioView, ioEvent, &PxView::BoundsChangedSelf);
    case kEventControlParentBoundsChanged: return TellOfBounds(ioView, ioEvent, &PxView::ParentBoundsChangedSelf);
    case kEventControlAddedSubControl: return TellOfSubview(ioView, ioEvent, &PxView::SubviewAddedSelf);
    case kEventControlRemovingSubControl: return TellOfSubview(ioView, ioEvent, &PxView::SubviewRemovedSelf);
    case kEventControlSubValueChanged: return TellOfSubview(ioView, ioEvent, &PxView::SubviewValueChangedSelf);
    default: return eventNotHandledErr;
    }
}

/// Where the characters of text input are read: one in place, more in memory of their own.
struct TextBuffer {
    // Input of a single character needs no allocation. The span that ReadCharacters returns may
    // point at this very member, so the buffer must neither move nor go away while the span is in
    // use.
    UniChar single = 0;
    std::unique_ptr<UniChar[]> more;
};

/// The characters of the input, or none when they cannot be read, not even for want of memory: the text then goes on
/// to whoever comes next.
std::span<const UniChar> ReadCharacters(EventRef inEvent, size_t inCount, TextBuffer& outBuffer)
{
    UniChar* characters = &outBuffer.single;
    if (inCount > 1) {
        // The nothrow form gives null when memory runs out, which the test below turns into an
        // empty span instead of an exception passing through the event handler.
        outBuffer.more.reset(new (std::nothrow) UniChar[inCount]);
        characters = outBuffer.more.get();
    }
    if (inCount == 0 || characters == nullptr)
        return {};
    // The parameter's size is in bytes, not characters: 3 characters of 2 bytes each ask for 6.
    const OSStatus status = GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr,
        static_cast<UInt32>(inCount * sizeof(UniChar)), nullptr, characters);
    if (PX_VERIFY(status, "TextInputCantGetCharacters") != noErr)
        return {};
    return { characters, inCount };
}

OSStatus HandleTextInput(PxView& ioView, EventRef inEvent)
{
    // Text is only for the view that has its window's focus and is active, enabled and visible.
    // For others the event is left unhandled before any of it is read.
    if (PxView::GetFocusForWindow(ioView.GetWindowRef()) != &ioView || !ioView.IsActive() || !ioView.IsEnabled()
        || !ioView.IsVisible())
        return eventNotHandledErr;

    const auto keyEvent = GetParamOrZero<EventRef>(inEvent, kEventParamTextInputSendKeyboardEvent);
    // The modifiers belong to the keystroke, which travels as an event inside this one. Text that
    // came without a keystroke is given none.
    const UInt32 modifiers = keyEvent != nullptr ? GetParamOrZero<UInt32>(keyEvent, kEventParamKeyModifiers) : 0;

    UInt32 size = 0;
    // This first call has no buffer and only asks for the size in bytes. If it fails, size remains
    // 0, the text is empty, and the event ends up unhandled.
    GetEventParameter(inEvent, kEventParamTextInputSendText, typeUnicodeText, nullptr, 0, &size, nullptr);
    TextBuffer buffer;
    const std::span<const UniChar> text = ReadCharacters(inEvent, size / sizeof(UniChar), buffer);
    // The hook may dispose of the view, so the watch is tested before every character, not just
    // once.
    const ViewWatch view(&ioView);
    for (const UniChar character : text) {
        // The first character that is accepted settles the whole event. Of two characters, the
        // second is offered only if the first was refused; the hook also receives the event, from
        // which it can read the full text.
        if (view && view->AcceptTextInputSelf(character, modifiers, inEvent))
            return noErr;
    }
    return eventNotHandledErr;
}

OSStatus GetScrollingInfo(PxView& ioView, EventRef ioEvent)
{
    PxSize imageSize {}, viewSize {}, lineSize {};
    PxPoint origin {};
    // All four values start at zero, so whatever the hook leaves alone is answered as zero.
    // Nothing is stored when it returns false.
    if (!ioView.GetScrollingInfoSelf(&imageSize, &viewSize, &lineSize, &origin))
        return eventNotHandledErr;
    SetParam(ioEvent, kEventParamImageSize, imageSize);
    SetParam(ioEvent, kEventParamViewSize, viewSize);
    SetParam(ioEvent, kEventParamOrigin, origin);
    return AnswerWith(ioEvent, kEventParamLineSize, lineSize);
}

OSStatus ScrollTo(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(PxPoint, origin, kEventParamOrigin);
    ioView.ScrollToLocationSelf(origin);
    return noErr;
}

OSStatus RedrawForWindowFocus(PxView& ioView)
{
    // A composited view marks itself for redrawing. A port-based one has to add its structure
    // region to the window's update region instead, and without a window there is nothing to do.
    if (ioView.IsCompositingEnabled()) {
        ioView.Invalidate();
    } else if (const WindowRef window = ioView.GetWindowRef()) {
        const OwnedRegion structure;
        ioView.GetPartRegion(kControlStructureMetaPart, structure);
        InvalWindowRgn(window, structure);
    }
    return noErr;
}

}

OSStatus PxView::EventHandler(EventHandlerCallRef, EventRef inEvent, void* inView)
{
    // The cast is not checked: the pointer registered with this handler must have been a PxView*,
    // and the view must still exist when an event arrives.
    PxView& view = *static_cast<PxView*>(inView);
    if (GetEventClass(inEvent) == kEventClassControl)
        return HandleControlEvent(view, inEvent);
    if (IsEvent(inEvent, kEventClassCommand, kEventCommandProcess))
        return HandledIf(view.ProcessCommandSelf(GetParamOrZero<PxCommand>(inEvent, kEventParamDirectObject)));
    if (IsEvent(inEvent, kEventClassTextInput, kEventTextInputUnicodeForKeyEvent))
        return HandleTextInput(view, inEvent);
    // The :: below is needed because a plain name inside a member function is looked up in the
    // class first, and the free function with two arguments is the one meant.
    if (IsEvent(inEvent, kEventClassScrollable, kEventScrollableGetInfo))
        return ::GetScrollingInfo(view, inEvent);
    if (IsEvent(inEvent, kEventClassScrollable, kEventScrollableScrollTo))
        return ScrollTo(view, inEvent);
    // Gaining and losing the focus lead to the same redraw, since the look may depend on it in
    // either direction.
    if (IsEvent(inEvent, kEventClassWindow, kEventWindowFocusAcquired)
        || IsEvent(inEvent, kEventClassWindow, kEventWindowFocusRelinquish))
        return RedrawForWindowFocus(view);
    return eventNotHandledErr;
}

EventTargetRef PxView::GetNextTarget(EventTargetRef, EventRef, void* inView)
{
    // What the content leaves unhandled is none of the frame's business.
    PxView& view = *static_cast<PxView*>(inView);
    // Unhandled events climb from parent to parent in this way. A root, a view without a parent
    // and a content view hand them to the window, and the chain ends with null if there is no
    // window.
    if (!view.fIsRoot && view.fParentPane != nullptr && !view.IsOfKind(kControlKindContentView))
        return view.fParentPane->GetEventTarget();
    const WindowRef window = view.GetWindowRef();
    return window != nullptr ? GetWindowEventTarget(window) : nullptr;
}

OSStatus PxView::SetDataSelf(OSType inTag, ControlPartCode, Size inSize, const void* inData)
{
    if (inTag == kControlDontInvalidateOnVisChangeTag)
        return TakeData(fDontInvalidateOnVisChange, inSize, inData);
    if (inTag != kControlSizeTag)
        return kDataNotSupportedErr;

    ControlSize size = kControlSizeNormal;
    // The value is read into a local first, so that a size which IsSizeAllowedSelf refuses leaves
    // the view as it was. The sender gets the same error for it as for an unknown tag.
    PX_PROPAGATE(TakeData(size, inSize, inData));
    if (!IsSizeAllowedSelf(size))
        return kDataNotSupportedErr;
    SetSizeInternal(size);
    return noErr;
}

OSStatus PxView::GetDataSelf(OSType inTag, ControlPartCode, Size inSize, Size* outActualSize, void* outBuffer)
{
    // The tags differ from those of SetDataSelf: the kind can only be read, and
    // kControlDontInvalidateOnVisChangeTag can only be set.
    switch (inTag) {
    case kControlSizeTag: return AnswerData(fSize, inSize, outActualSize, outBuffer);
    case kControlKindTag: return AnswerData(GetKindSelf(), inSize, outActualSize, outBuffer);
    default: return kDataNotSupportedErr;
    }
}

void PxView::ValueFieldChangedSelf()
{
    // A port-based view draws its indicator at once, without its subviews. For a composited view
    // this hook does nothing.
    if (!IsCompositingEnabled())
        Draw(kViewPartIndicator, GetSkPort(), kDrawControlOptionsDontDrawSubviews);
}

void PxView::ParentBoundsChangedSelf(OptionBits, const PxRect& inOldFrame, const PxRect& inNewFrame)
{
    // The frame of a port-based view is in the port's coordinates, not in its parent's.
    if (IsCompositingEnabled() || fIsRoot || DwPointEqualToPoint(inOldFrame.origin, inNewFrame.origin))
        return;
    // The view follows its parent by the same distance: if the parent goes from (10, 10) to (30,
    // 15), a view at (50, 40) goes to (70, 45). SetFrame then informs this view's own subviews, so
    // the move spreads down the tree. A parent that only changed its size has returned above.
    SetFrame(
        DwRectOffset(fFrame, inNewFrame.origin.x - inOldFrame.origin.x, inNewFrame.origin.y - inOldFrame.origin.y));
}
