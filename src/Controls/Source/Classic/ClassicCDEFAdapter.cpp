// The class of views that a classic definition procedure drives.
#include "Controls/Source/Classic/ClassicCDEFAdapter.h"

#include "Controls/Source/Classic/ControlRegistry.h"
#include "Controls/Source/DefinitionEvent.h"
#include "Controls/Source/ViewMessages.h"
#include "Controls/Source/ViewPortDrawing.h"
#include "Support/CallGuard.h"
#include "TBObjects/ArchiveKeys.h"
#include "ToolboxUtils/Drawing/DrawingState.h"
#include "ToolboxUtils/Drawing/Geometry.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Plexa/Private/BuiltInClassesPrivate.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>

namespace {

// The two labels belong to the two directions, the first to a failed encode and the second to a
// failed decode. Encode and InitializeFromArchive share this one key, so the name and type cannot
// drift apart between them.
constexpr ArchiveKey<SInt16> kProcIDKey { "PxProcID", "ClassicCDEFAdapter_CantEncodeProcID",
    "ClassicCDEFAdapter_CantDecodeCDEFProcID" };

// Declares the variable, fills it from the event and leaves the function if the parameter is
// missing, so a translation with incomplete input never reaches the definition. It expects the
// enclosing function to call its event ioEvent.
#define REQUIRED(Type, variable, name, label) PX_REQUIRE_PARAM(Type, variable, label, ioEvent, name)

/// Where a definition draws while it handles a message.
enum class Setting {
    // The caller has already made the right port current, and colours that the definition sets
    // there must remain.
    kCurrentPort,
    kOwningPort,
    // As kOwningPort, but the view's background colour is applied first, and the port's colours
    // and pen are put back afterwards.
    kOwningPortWithBackground
};

// A view without a procedure answers 0. DispatchForStatus reads that as noErr and AnswerWithPart
// as part 0, so such a view stays inert rather than failing each message.
PxRefCon CallDefinition(const PxView& inView, ControlDefProcMessage inMessage, PxRefCon inParam)
{
    PX_REQUIRE(inView.GetDefProc() != nullptr, "CantGetDefProc", 0);
    return InvokeControlDefUPP(inView.GetVariant(), inView.GetControlRef(), inMessage, inParam, inView.GetDefProc());
}

// Every message to the definition passes through here. The port, the glyph state and, if asked,
// the colours are saved in that order and restored in the reverse sense around the call, so the
// definition may change them freely. With kCurrentPort or kOwningPort the colours are not saved,
// and what the definition sets stays in the port.
PxRefCon DispatchMessage(
    PxView& ioView, ControlDefProcMessage inMessage, PxRefCon inParam, Setting inSetting = Setting::kOwningPort)
{
    // Without a window there is no port to prepare, but the definition must still hear of messages
    // such as initialization and disposal, so it is called directly.
    if (ioView.GetWindowRef() == nullptr)
        return CallDefinition(ioView, inMessage, inParam);

    // The port is saved even for kCurrentPort, since the definition may switch ports itself while
    // it handles the message.
    const SavedPort savedPort;
    if (inSetting != Setting::kCurrentPort)
        SetPort(ioView.GetSkPort());
    GlyphState glyphState {};
    NormalizeGlyphState(&glyphState);
    // The optional leaves the colours unsaved unless they are about to change. The save has to
    // follow SetPort, because it concerns the current port, and precede ApplyBackColor, or the new
    // background would be saved as the old one.
    std::optional<StSaveColorPenState> savedColors;
    if (inSetting == Setting::kOwningPortWithBackground) {
        savedColors.emplace();
        ioView.ApplyBackColor(nullptr);
    }
    const PxRefCon answer = CallDefinition(ioView, inMessage, inParam);
    // This runs before the locals are destroyed, so the glyph state is put back while the port it
    // was taken from is still meant to be current.
    RestoreGlyphState(&glyphState);
    return answer;
}

OSStatus DispatchForStatus(PxView& ioView, ControlDefProcMessage inMessage, const void* inParam)
{
    return static_cast<OSStatus>(DispatchMessage(ioView, inMessage, MessageParam(inParam)));
}

/// Stores the definition's answer as the event's part. A part that cannot be stored fails the event: answered
/// without one, the sender would take the missing part for none.
OSStatus AnswerWithPart(EventRef ioEvent, PxRefCon inAnswer)
{
    // The answer is narrowed to the width of a part code, so upper bits that a definition leaves
    // set are dropped: 0x1000A becomes part 10.
    return PX_VERIFY(SetParam(ioEvent, kEventParamControlPart, static_cast<ControlPartCode>(inAnswer)));
}

/// The port that an event names, or else the current one.
GrafPtr PortOfEvent(EventRef inEvent)
{
    const auto port = GetParamOrZero<GrafPtr>(inEvent, kEventParamGrafPort);
    return port != nullptr ? port : GetSkGlobalsThePort();
}

// Starts the definition in a fixed order: it initializes itself, then says whether it knows the
// newer messages, and only then is asked for its features. A failed initialization ends the
// sequence, and the definition is not asked the rest.
OSStatus SendCDEFInit(PxView& ioView, EventRef ioEvent)
{
    const auto data = GetParamOrZero<Collection>(ioEvent, kEventParamInitCollection);
    PX_TRY(DispatchForStatus(ioView, kControlMsgInitialize, data), "CantSendInitCntl");

    const auto support = static_cast<SInt32>(DispatchMessage(ioView, kControlMsgTestNewMsgSupport, 0));
    const OSStatus status = PX_VERIFY(SetParam(ioEvent, kEventParamControlSupportsNewMessages, support));
    // The answer must be exactly this constant. A definition that predates the newer messages may
    // answer anything to one it does not know, so it is not asked for features, and the event gets
    // none from here.
    if (support != kControlSupportsNewMessages)
        return status;
    const auto features = static_cast<UInt32>(DispatchMessage(ioView, kControlMsgGetFeatures, 0));
    return PX_VERIFY(SetParam(ioEvent, kEventParamControlFeatures, features));
}

// For messages whose answer does not matter. The parameter is fixed by the table row, for example
// true for activation and false for deactivation under one message, and the event counts as
// handled.
template<ControlDefProcMessage Message, PxRefCon Param = 0>
OSStatus Tell(PxView& ioView, EventRef)
{
    DispatchMessage(ioView, Message, Param);
    return noErr;
}

// Result is chosen per table row: eventNotHandledErr lets the event go on to other handlers after
// the definition has been told, while noErr ends it here.
template<ControlDefProcMessage Message, OSStatus Result>
OSStatus TellOfSubControl(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(ControlRef, subControl, kEventParamControlSubControl, "CantGetSubControl");
    DispatchMessage(ioView, Message, MessageParam(subControl));
    return Result;
}

OSStatus GetOptimalBounds(PxView& ioView, EventRef ioEvent)
{
    const Rect frame = ioView.GetSkFrame();
    // The record starts at zero, so a definition that fills in nothing yields an empty rectangle
    // at the frame's top left corner and a baseline of 0. The width and height are sizes, and the
    // frame's corner turns them into bounds. With left at 32000 and a width of 1000, the right
    // edge is held at 32767 instead of 33000.
    ControlCalcSizeRec size {};
    DispatchMessage(ioView, kControlMsgCalcBestRect, MessageParam(&size));
    // The far edges stop at what 16 bits hold: a best size that barely fits must not wrap them.
    const Rect bounds = MakeRect(frame.left, frame.top, std::min<SInt32>(frame.left + size.width, INT16_MAX),
        std::min<SInt32>(frame.top + size.height, INT16_MAX));
    PX_TRY(SetParam(ioEvent, kEventParamControlOptimalBounds, bounds), "CantAddOptimalBounds");
    return PX_VERIFY(
        SetParam(ioEvent, kEventParamControlOptimalBaselineOffset, size.baseLine), "CantAddOptimalBaselineOffset");
}

OSStatus HitTest(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(Point, where, kEventParamMouseLocation, "HitTest_CantGetMouseLocation");
    // The point travels packed into the message word itself, not behind a pointer. Going through
    // SInt32 keeps the sign when PxRefCon is wider than 32 bits.
    return AnswerWithPart(ioEvent, DispatchMessage(ioView, kControlMsgHitTest, static_cast<SInt32>(PackPoint(where))));
}

OSStatus Draw(PxView& ioView, EventRef ioEvent)
{
    // A port named by the event is where drawing has to land, perhaps not the view's own, so the
    // dispatch is told to leave it current. Without one, DispatchMessage switches to the view's
    // port. A missing part reaches the definition as 0.
    const bool hasPort = GetParamOrZero<GrafPtr>(ioEvent, kEventParamGrafPort) != nullptr;
    const SavedPort savedPort(PortOfEvent(ioEvent));
    DispatchMessage(ioView, kControlMsgDraw, GetParamOrZero<ControlPartCode>(ioEvent, kEventParamControlPart),
        hasPort ? Setting::kCurrentPort : Setting::kOwningPort);
    return noErr;
}

OSStatus ApplyBackground(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(SInt16, depth, kEventParamControlDrawDepth, "CantGetControlDrawDepth");
    REQUIRED(Boolean, inColor, kEventParamControlDrawInColor, "CantGetControlDrawInColor");
    ControlBackgroundRec background { depth, inColor };
    const SavedPort savedPort(PortOfEvent(ioEvent));
    // The definition leaves its result in the port as colour or pattern. kCurrentPort keeps that
    // port selected and saves no colours, so the background is still set when the caller goes on
    // to draw.
    DispatchMessage(ioView, kControlMsgSetUpBackground, MessageParam(&background), Setting::kCurrentPort);
    return noErr;
}

OSStatus ApplyTextColor(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(ControlRef, subControl, kEventParamControlSubControl, "CantGetSubControl");
    REQUIRED(SInt16, depth, kEventParamControlDrawDepth, "CantGetControlDrawDepth");
    REQUIRED(Boolean, inColor, kEventParamControlDrawInColor, "CantGetControlDrawInColor");
    // The active state is that of the subcontrol whose text is to be drawn, not of this view,
    // which merely supplies the background.
    ControlApplyTextColorRec text { depth, inColor, IsControlActive(subControl) };
    const SavedPort savedPort(PortOfEvent(ioEvent));
    DispatchMessage(ioView, kControlMsgApplyTextColor, MessageParam(&text), Setting::kCurrentPort);
    // This reads the foreground colour of the current port, so it has to follow the message and
    // run while savedPort still holds the event's port.
    ApplyCurrentPortForeColorToContext(GetParamOrZero<DwContextRef>(ioEvent, kEventParamDwContextRef));
    return noErr;
}

OSStatus SetFocusPart(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(ControlFocusPart, part, kEventParamControlPart, "CantGetControlPart");
    // A definition may redraw itself when the focus moves, so it gets the view's background
    // colour, and its port gets its colours back afterwards.
    return AnswerWithPart(ioEvent, DispatchMessage(ioView, kControlMsgFocus, part, Setting::kOwningPortWithBackground));
}

OSStatus SetCursor(PxView& ioView, EventRef ioEvent)
try {
    REQUIRED(Point, where, kEventParamMouseLocation, "CantGetMouseLocation");
    REQUIRED(UInt32, modifiers, kEventParamKeyModifiers, "CantGetKeyModifiers");
    // The definition reports through the last field of the record. It starts as false, so a
    // definition that ignores the message leaves the event unhandled, even though the dispatch
    // returned noErr.
    ControlSetCursorRec cursor { where, static_cast<UInt16>(modifiers), false };
    PX_TRY(DispatchForStatus(ioView, kControlMsgSetCursor, &cursor), "SetCursorMessageFailed");
    return HandledIf(cursor.cursorWasSet);
}
PX_CATCH(memFullErr)

OSStatus ContextualMenuClick(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(Point, where, kEventParamMouseLocation, "CantGetMouseLocation");
    // As with the cursor, the flag and not the status says whether the click was used: noErr with
    // no menu displayed leaves the event for others.
    ControlContextualMenuClickRec click { where, false };
    PX_TRY(DispatchForStatus(ioView, kControlMsgContextualMenuClick, &click), "ContextualMenuClickMessageFailed");
    return HandledIf(click.menuDisplayed);
}

OSStatus GetClickActivation(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(Point, where, kEventParamMouseLocation, "CantGetMouseLocation");
    REQUIRED(UInt32, modifiers, kEventParamKeyModifiers, "CantGetKeyModifiers");
    // The result is preset, so a definition that does not fill it in activates the window and
    // ignores the click.
    ControlClickActivationRec click { where, static_cast<UInt16>(modifiers), kActivateAndIgnoreClick };
    const SavedPort savedPort(ioView.GetSkPort());
    // The conversion uses the current port, so the view's port has to be selected first. If the
    // port's corner lies at global v 100 and h 50, a click at v 120 and h 60 becomes v 20 and h
    // 10.
    GlobalToLocal(&click.localPoint);
    PX_TRY(DispatchForStatus(ioView, kControlMsgGetClickActivation, &click), nullptr);
    return SetParam(ioEvent, kEventParamClickActivation, click.result);
}

// One body serves the four drag messages, but the same word means two things: for
// kControlMsgDragReceive it is a status, for the others a yes or no about accepting the drop.
template<ControlDefProcMessage Message>
OSStatus Drag(PxView& ioView, EventRef ioEvent)
{
    // The drag feature of the definition is not enough: the view must also have drag tracking
    // switched on, or the event is left unanswered.
    if (!ioView.GetTracksDrags())
        return eventNotHandledErr;
    REQUIRED(DragRef, drag, kEventParamDragRef, "CantGetDrag");
    const OSStatus answer = DispatchForStatus(ioView, Message, drag);
    if (Message == kControlMsgDragReceive)
        return answer;
    // Any nonzero answer counts as acceptance, and the explicit comparison keeps the parameter to
    // a plain true or false.
    return SetParam(ioEvent, kEventParamControlWouldAcceptDrop, Boolean { answer != 0 });
}

OSStatus Track(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(Point, where, kEventParamMouseLocation, "CantGetMouseLocation");
    REQUIRED(UInt32, modifiers, kEventParamKeyModifiers, "CantGetKeyModifiers");
    REQUIRED(ControlActionUPP, action, kEventParamControlAction, "CantGetControlAction");
    // The definition does the whole tracking itself, so it also receives the action procedure to
    // call meanwhile. The part it ends on comes back as the answer.
    ControlTrackingRec tracking { where, static_cast<UInt16>(modifiers), action };
    return AnswerWithPart(ioEvent, DispatchMessage(ioView, kControlMsgHandleTracking, MessageParam(&tracking)));
}

OSStatus GetScrollToHereStartPoint(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(Point, where, kEventParamMouseLocation, "CantGetMouseLocation");
    REQUIRED(UInt32, modifiers, kEventParamKeyModifiers, "CantGetKeyModifiers");
    // The definition reads this structure through a pointer, so the order and width of the fields
    // are part of the message. The modifiers keep all 32 bits here, while the tracking record
    // takes 16.
    struct {
        Point point;
        UInt32 modifiers;
    } start { where, modifiers };
    // A definition that answers 0 declines: the event goes unanswered, and no scroll to the point begins. The answer
    // is read whole, unlike the part codes of hit testing and tracking.
    if (DispatchMessage(ioView, kControlMsgGetScrollToHereStartPoint, MessageParam(&start)) == 0)
        return eventNotHandledErr;
    // The definition may have moved the point. It goes back in the same parameter that brought the
    // mouse location in, so the sender finds the start point there.
    PX_TRY(SetParam(ioEvent, kEventParamMouseLocation, start.point), "CantStuffMouseLocation");
    return noErr;
}

OSStatus GetIndicatorDragConstraint(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(Point, where, kEventParamMouseLocation, "CantGetMouseLocation");
    // The mouse location is passed in as the top left of limitRect: v 40 and h 12 give a rectangle
    // of 40, 12, 0, 0. The definition overwrites the record with its real limits, and all of it is
    // then stored in the event.
    IndicatorDragConstraint constraint { .limitRect { where.v, where.h, 0, 0 } };
    DispatchMessage(ioView, kControlMsgGetDragConstraint, MessageParam(&constraint));
    return SetParam(ioEvent, kEventParamControlIndicatorDragConstraint, constraint);
}

OSStatus IndicatorMoved(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(RgnHandle, indicator, kEventParamControlIndicatorRegion, "CantGetControlIndicatorRegion");
    REQUIRED(bool, isGhosting, kEventParamControlIsGhosting, "CantGetControlIsGhosting");
    // While a ghost is dragged, the control's value must not change yet, so the definition just
    // draws the outline. With live dragging it works out the value from the indicator's region
    // instead.
    DispatchMessage(ioView, isGhosting ? kControlMsgDrawGhost : kControlMsgCalcValueFromPos, MessageParam(indicator));
    return noErr;
}

OSStatus GhostingFinished(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(Point, offset, kEventParamControlIndicatorOffset, "CantGetControlIndicatorOffset");
    // This is the second half of a ghosted drag: the definition now gets the total offset, packed
    // into the message word, and places the indicator itself.
    DispatchMessage(ioView, kControlMsgPositionIndicator, static_cast<SInt32>(PackPoint(offset)));
    return noErr;
}

OSStatus GetPartRegion(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(ControlPartCode, part, kEventParamControlPart, "CantGetControlPart");
    REQUIRED(RgnHandle, region, kEventParamControlRegion, "CantGetControlRegion");
    // Definitions that know kControlMsgGetRegion can answer for any part. An unknown part is
    // turned into eventNotHandledErr, so the base view gets a chance to answer it, while other
    // errors pass through.
    if (ioView.HasClassicFeature(kControlSupportsGetRegion)) {
        ControlGetRegionRec request { region, part };
        const OSStatus status = DispatchForStatus(ioView, kControlMsgGetRegion, &request);
        return status == kInvalidPartCodeErr ? eventNotHandledErr : status;
    }
    // The older messages cover just the whole control and its indicator. Other parts are left
    // unanswered, so an untouched region is not presented as a result.
    if (part != kControlStructureMetaPart && part != kViewPartIndicator)
        return eventNotHandledErr;
    DispatchMessage(ioView, part == kViewPartIndicator ? kControlMsgCalcIndicatorRegion : kControlMsgCalcControlRegion,
        MessageParam(region));
    return noErr;
}

OSStatus GetPartBounds(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(ControlPartCode, part, kEventParamControlPart, "CantGetControlPart");
    const OwnedRegion region;
    PX_REQUIRE(region != NULL, "CantAllocateRegion", memFullErr);
    // The bounds are derived from the region that the control reports for the part, so the two
    // agree without a separate question to the definition. The region is a temporary one, and
    // OwnedRegion disposes of it on each way out.
    PX_PROPAGATE(GetControlRegion(ioView.GetControlRef(), part, region));
    return SetParam(ioEvent, kEventParamControlPartBounds, BoundsOf(region));
}

template<ControlDefProcMessage Message>
OSStatus AccessData(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(OSType, tag, kEventParamControlDataTag, "CantGetControlDataTag");
    REQUIRED(ControlPartCode, part, kEventParamControlPart, "CantGetControlPart");
    // The buffer needs its type named explicitly, which REQUIRED has no argument for, so the
    // underlying macro is used directly.
    PX_REQUIRE_PARAM(Ptr, buffer, "CantGetControlDataBuffer", ioEvent, kEventParamControlDataBuffer, typePtr);
    REQUIRED(Size, size, kEventParamControlDataBufferSize, "CantGetControlDataBufferSize");
    // The definition works straight on the caller's buffer. The size goes in as the space or data
    // available and can come back changed: with a 256-byte buffer and 12 bytes of data, the
    // definition sets 12, and a get stores that in the event.
    ControlDataAccessRec access { tag, part, size, buffer };
    const OSStatus status = DispatchForStatus(ioView, Message, &access);
    // Setting data has nothing to send back but the status, so the size in the event is left
    // alone.
    if (Message == kControlMsgSetData)
        return status;
    PX_TRY(status, "GetDataMessageFailed");
    return PX_VERIFY(SetParam(ioEvent, kEventParamControlDataBufferSize, access.size), "CantStuffDataBufferSize");
}

OSStatus ArbitraryMessage(PxView& ioView, EventRef ioEvent)
{
    REQUIRED(ControlDefProcMessage, message, kEventParamControlMessage, "CantGetControlMessage");
    PxRefCon param = 0;
    PX_TRY(ReadMessageWord(ioEvent, kEventParamControlParam, param), "CantGetControlParam");

    // This has to be decided before the message is rewritten below. Once
    // kControlMsgDrawInCurrentPort has become kControlMsgDraw, nothing would show that the sender
    // prepared the port, and drawing would go to the view's own port.
    const bool portIsPrepared = message == kControlMsgSetUpBackground || message == kControlMsgApplyTextColor
        || message == kControlMsgDrawInCurrentPort;
    if (message == kControlMsgDrawInCurrentPort)
        message = kControlMsgDraw;
    const PxRefCon answer =
        DispatchMessage(ioView, message, param, portIsPrepared ? Setting::kCurrentPort : Setting::kOwningPort);
    // The definition's answer travels in this parameter alone. The event counts as handled
    // whatever the answer is, since an arbitrary message has no common meaning for it.
    PX_VERIFY(SetParam(ioEvent, kEventParamControlResult, answer));
    return noErr;
}

// One row of the table that maps a toolbox event to the function that turns it into a definition
// message.
struct Translation {
    UInt32 kind;
    OSStatus (*translate)(PxView& ioView, EventRef ioEvent);
    UInt32 neededFeature = 0; ///< A definition without it leaves the event to the base view.
    // Nearly all rows concern control events, so a row names its class only when it differs, as
    // the click activation row does.
    OSType eventClass = kEventClassControl;
};

// EventHandler takes the row that matches both class and kind, and the event list for installation
// is made from the same rows, so a new translation needs an entry here and nothing else. Rows
// without a feature apply to every definition, including those that report none.
constexpr Translation kTranslations[] = {
    { kEventControlInitialize, SendCDEFInit },
    { kEventControlDispose, Tell<kControlMsgDispose> },
    { kEventControlGetOptimalBounds, GetOptimalBounds, kControlSupportsCalcBestRect },
    { kEventControlAddedSubControl, TellOfSubControl<kControlMsgSubControlAdded, eventNotHandledErr> },
    { kEventControlRemovingSubControl, TellOfSubControl<kControlMsgSubControlRemoved, eventNotHandledErr> },
    // Answered once told: the news is sent on up the containment, so that left unanswered it would reach the parent,
    // whose subview hooks would take this view's subview for one of their own.
    { kEventControlSubValueChanged, TellOfSubControl<kControlMsgSubValueChanged, noErr> },
    { kEventControlHitTest, HitTest },
    { kEventControlDraw, Draw },
    { kEventControlApplyBackground, ApplyBackground, kControlHasSpecialBackground },
    { kEventControlApplyTextColor, ApplyTextColor, kControlHasSpecialBackground },
    { kEventControlSetFocusPart, SetFocusPart, kControlSupportsFocus },
    { kEventControlActivate, Tell<kControlMsgActivate, true>, kControlWantsActivate },
    { kEventControlDeactivate, Tell<kControlMsgActivate, false>, kControlWantsActivate },
    { kEventControlSetCursor, SetCursor, kControlSupportsSetCursor },
    { kEventControlContextualMenuClick, ContextualMenuClick, kControlSupportsContextualMenus },
    { kEventControlDragEnter, Drag<kControlMsgDragEnter>, kControlSupportsDragAndDrop },
    { kEventControlDragLeave, Drag<kControlMsgDragLeave>, kControlSupportsDragAndDrop },
    { kEventControlDragWithin, Drag<kControlMsgDragWithin>, kControlSupportsDragAndDrop },
    { kEventControlDragReceive, Drag<kControlMsgDragReceive>, kControlSupportsDragAndDrop },
    { kEventControlTrack, Track, kControlHandlesTracking },
    { kEventControlGetScrollToHereStartPoint, GetScrollToHereStartPoint, kControlIdlesWithTimer },
    { kEventControlGetIndicatorDragConstraint, GetIndicatorDragConstraint },
    { kEventControlIndicatorMoved, IndicatorMoved },
    { kEventControlGhostingFinished, GhostingFinished },
    { kEventControlGetPartRegion, GetPartRegion },
    { kEventControlGetPartBounds, GetPartBounds },
    { kEventControlSetData, AccessData<kControlMsgSetData>, kControlSupportsDataAccess },
    { kEventControlGetData, AccessData<kControlMsgGetData>, kControlSupportsDataAccess },
    { kEventControlArbitraryMessage, ArbitraryMessage },
    { kEventWindowGetClickActivation, GetClickActivation, kControlSupportsClickActivation, kEventClassWindow },
};

// Built at compile time with one entry per row, in the same order, so the handler is registered
// for exactly the events that the table can translate.
constexpr auto kEvents = [] {
    std::array<EventTypeSpec, std::size(kTranslations)> types {};
    std::ranges::transform(kTranslations, types.begin(), [](const Translation& inRow) {
        return EventTypeSpec { inRow.eventClass, inRow.kind };
    });
    return types;
}();

}

PX_BUILT_IN_CLASS(_ClassicCDEFAdapterRegisterClass, ClassicCDEFAdapter)

KyStringRef ClassicCDEFAdapter::GetClassID()
{
    return RegisteredClassID<ClassicCDEFAdapter, PxView>(KYSTR("orvel.plexa.view.cdefadapter"));
}

ClassicCDEFAdapter::ClassicCDEFAdapter(PxObjectRef inRef)
    : PxView(inRef)
{
    // The handler outlasts this class's part of the object, since the base view's destructor sends the last message.
    // Without it the definition would never hear of its control, so memory too short for it makes no control; a
    // target that memory is too short for fails the making by itself.
    const EventTargetRef target = GetEventTarget();
    // The handler gets the control reference as its data and not this object's address.
    // EventHandler can then look the view up by reference, which still suits the events sent while
    // the object is being destroyed.
    if (target != nullptr
        && InstallEventHandler(target, EventHandler, kEvents.size(), kEvents.data(), GetControlRef(), nullptr) != noErr)
        throw std::bad_alloc();
}

OSStatus ClassicCDEFAdapter::EventHandler(EventHandlerCallRef, EventRef inEvent, void* inControl)
{
    PxView* const view = FindPxView(static_cast<ControlRef>(inControl));
    const auto row = std::ranges::find_if(
        kTranslations, [&](const Translation& inRow) { return IsEvent(inEvent, inRow.eventClass, inRow.kind); });
    // The end of the table is tested before the row is used. An unknown view, an event without a
    // row and a missing feature all give eventNotHandledErr, which leaves the event to the base
    // view.
    if (view == nullptr || row == std::end(kTranslations)
        || (row->neededFeature != 0 && !view->HasClassicFeature(row->neededFeature)))
        return eventNotHandledErr;
    return row->translate(*view, inEvent);
}

OSStatus ClassicCDEFAdapter::Initialize(EventRef inEvent)
{
    PX_REQUIRE_PARAM(
        ControlDefSpec, definition, "ParameterMissing", inEvent, kEventParamControlDefSpec, typeControlDefSpec);
    // The procedure and the variant are in place before the base view initializes, so a message
    // that arrives from then on already finds them. An event without a variant leaves the view's
    // present one as it is.
    SetDefProc(definition.u.defProc);
    if (const auto variant = GetParam<ControlVariant>(inEvent, kEventParamControlVariant))
        SetVariant(*variant);
    return PxView::Initialize(inEvent);
}

OSStatus ClassicCDEFAdapter::InitializeFromArchive(EventRef inEvent, PxArchiveRef inArchive)
{
    SInt16 procID = 0;
    PX_PROPAGATE(ArchiveReader(inArchive).Get(kProcIDKey, procID).Status());

    ControlDefSpec definition {};
    // The id packs two numbers: the quotient names the definition and the remainder its variant.
    // With 16 variants per definition, 371 would be definition 23 and variant 3.
    if (const auto registered = FindControlDefinition(procID / kVariantsPerDefinition)) {
        // The registered definition is also put into the event, because the same event goes on to
        // PxView::InitializeFromArchive below.
        PX_VERIFY(SetParam(inEvent, kEventParamCustomControlDefinition, typeCustomControlDefinition, *registered));
        definition = registered->defSpec;
    } else {
        // When nothing is registered for the id, the event may bring a definition itself. If it
        // does not, the zeroed record leads to a null procedure, and CallDefinition then answers
        // 0.
        ReadParam(inEvent, kEventParamControlDefSpec, typeControlDefSpec, definition);
    }
    // The archive chooses the id, and what is registered there may be a class, which cannot be called.
    SetDefProc(definition.defType == kControlDefProcPtr ? definition.u.defProc : nullptr);
    SetVariant(procID % kVariantsPerDefinition);
    // The id is remembered as a property of the control so that Encode can write it again. Zero
    // needs no property, since Encode starts from 0 anyway.
    if (procID != 0)
        SetControlProperty(GetControlRef(), kControlArchivingCreator, kControlProcIDTag, sizeof(procID), &procID);
    return PxView::InitializeFromArchive(inEvent, inArchive);
}

OSStatus ClassicCDEFAdapter::Encode(PxArchiveRef inArchive)
{
    PX_PROPAGATE(PxView::Encode(inArchive));
    SInt16 procID = 0;
    // A control without the property, for example one not made from an archive and never given it,
    // leaves procID at 0.
    GetControlProperty(GetControlRef(), kControlArchivingCreator, kControlProcIDTag, sizeof(procID), nullptr, &procID);
    // An id of 0 is not written. InitializeFromArchive starts from 0 as well, so both sides agree
    // on what that value means.
    return ArchiveWriter(inArchive).PutUnless(kProcIDKey, procID, 0).Status();
}
