// Controls that a classic definition procedure drives.
#include "InputTest.h"

#include "Controls/Source/Classic/ControlRegistry.h"
#include "Controls/Source/DefinitionEvent.h"
#include "Foundation/FailingAllocations.h"
#include "Support/ByteStream.h"
#include "Support/ReportLog.h"
#include "Support/ScopeGuard.h"
#include "ToolboxUtils/Drawing/SavedState.h"

#include <Platform/Resources.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>

namespace {

// A proc id is this number times 16 plus a variant from 0 to 15, so variant 5 gives 200 * 16 + 5 =
// 3205.
constexpr SInt16 kDefinitionID = 200;
// The one tag for which Definition returns noErr to a data request; it answers others with
// kDataNotSupportedErr.
constexpr OSType kDataTag = 'data';
// A Rect lists top, left, bottom, right: this is 20 high and 200 wide. The hit-test points and
// drags in the tests are chosen against these edges.
constexpr Rect kBounds { 20, 20, 40, 220 };
constexpr SInt16 kScrollStartShift =
    7; ///< How far the definition moves the point that scrolling to a click starts from.
// A Pascal string: the length byte 4, then the four characters. The hex escape ends at K, which is
// no hex digit; a title starting with a digit or with A to F would be swallowed by the escape.
const auto kTitle = reinterpret_cast<ConstStr255Param>("\x04Keep");

// Definition adds one entry to each of these three vectors per message, so the same index
// describes the same call. That holds only while they are cleared together: some tests clear just
// the messages and ports, after which gVariants no longer lines up.
std::vector<ControlDefProcMessage> gMessages;
std::vector<SInt16> gVariants;
std::vector<GrafPtr> gPorts;
// The feature bits that Definition reports. Zero also makes it deny support for the new messages,
// so it is then not asked for features at all.
UInt32 gFeatures;
// Answers that replace those of the switch in Definition. An entry of 0 counts as an answer too,
// since the lookup asks whether the key is present. New empties the map, so a test fills it after
// making its control.
std::map<ControlDefProcMessage, PxRefCon> gAnswers;
// A copy of the record that came with the last key message, taken because the parameter is only a
// pointer to it.
ControlKeyDownRec gKey;
// The raw parameter of the last message. Tests compare it as a number or an address and do not
// follow it.
PxRefCon gLastParam;
Point gClickActivationPoint;

/// A track whose thumb is its first ten pixels.
/// Run as the definition returns its answer to a message.
std::function<void(ControlDefProcMessage)> gBeforeAnswer;

// The definition procedure under test. It first records the call, then does the side effects for a
// key or a scroll start, then looks for a replacement answer, and only then reaches the switch. A
// replaced message therefore skips whatever its case would have written through the parameter.
PxRefCon Definition(SInt16 inVariant, ControlRef inControl, ControlDefProcMessage inMessage, PxRefCon inParam)
{
    // The guard is destroyed after the return value has been computed, on whichever path returns.
    // What the hook starts, such as a memory shortage, thus strikes the code that receives the
    // answer and not the definition itself.
    const ScopeExit answered([inMessage] {
        // Calling an empty std::function throws, and the hook is empty except while a test has set
        // it.
        if (gBeforeAnswer)
            gBeforeAnswer(inMessage);
    });
    gMessages.push_back(inMessage);
    gVariants.push_back(inVariant);
    // The port that is current during the call, which shows whether the sender switched to the
    // view's port or left the caller's in place.
    gPorts.push_back(GetSkGlobalsThePort());
    gLastParam = inParam;
    if (inMessage == kControlMsgKeyDown)
        gKey = *reinterpret_cast<const ControlKeyDownRec*>(inParam);
    // The point is moved before the replacement answer is looked up, so it has moved even when the
    // answer is 0. That lets a test see that a declined answer leaves the event's own point alone.
    if (inMessage == kControlMsgGetScrollToHereStartPoint)
        reinterpret_cast<Point*>(inParam)->h += kScrollStartShift;
    if (const auto answer = gAnswers.find(inMessage); answer != gAnswers.end())
        return answer->second;
    // A point travels packed, vertical in the high half and horizontal in the low: 25 << 16 | 100
    // unpacks to v 25, h 100. Messages whose parameter is a pointer do not use these two.
    const auto high = static_cast<SInt16>(inParam >> 16), low = static_cast<SInt16>(inParam);
    switch (inMessage) {
    // Without this answer the sender treats the definition as an old one and does not go on to ask
    // for its features.
    case kControlMsgTestNewMsgSupport: return gFeatures != 0 ? PxRefCon { kControlSupportsNewMessages } : 0;
    case kControlMsgGetFeatures: return gFeatures;
    case kControlMsgHitTest:
        // PtInRect leaves out the bottom and right edges, so v from 20 to 39 and h from 20 to 219
        // are inside.
        if (!PtInRect(Point { high, low }, &kBounds))
            return kControlNoPart;
        // The thumb ends before h 30: a click at h 25 gives the indicator and one at h 100 the
        // button part.
        return low < kBounds.left + 10 ? kViewPartIndicator : kViewPartButton;
    case kControlMsgCalcControlRegion: RectRgn(reinterpret_cast<RgnHandle>(inParam), &kBounds); return 0;
    // SetRectRgn takes left, top, right, bottom, unlike a Rect. This is h 20 to 30 and v 20 to 40,
    // the same thumb that the hit test reports.
    case kControlMsgCalcIndicatorRegion: SetRectRgn(reinterpret_cast<RgnHandle>(inParam), 20, 20, 30, 40); return 0;
    // The whole track serves both as the limit and as the slop of the drag, and the thumb moves
    // along the horizontal axis alone.
    case kControlMsgGetDragConstraint:
        *reinterpret_cast<IndicatorDragConstraint*>(inParam) = { kBounds, kBounds, kIndicatorAxisHorizontal };
        return 0;
    // The horizontal distance of the drag becomes the value one to one, so dragging the thumb 50
    // pixels to the right from value 0 sets 50.
    case kControlMsgPositionIndicator: SetControlValue(inControl, low); return 0;
    case kControlMsgContextualMenuClick:
        reinterpret_cast<ControlContextualMenuClickRec*>(inParam)->menuDisplayed = true;
        return 0;
    case kControlMsgGetClickActivation: {
        auto& click = *reinterpret_cast<ControlClickActivationRec*>(inParam);
        // Kept as it arrives, so that a test can check that the sender converted it to local
        // coordinates.
        gClickActivationPoint = click.localPoint;
        click.result = kActivateAndHandleClick;
        return 0;
    }
    case kControlMsgGetData: {
        auto& access = *reinterpret_cast<ControlDataAccessRec*>(inParam);
        // The size and the variant are written whatever the tag is, and only the returned status
        // depends on the tag. The caller's buffer must hold at least the two bytes of an SInt16.
        access.size = sizeof(inVariant);
        *reinterpret_cast<SInt16*>(access.dataPtr) = inVariant;
        return access.tag == kDataTag ? OSStatus { noErr } : kDataNotSupportedErr;
    }
    default: return 0;
    }
}

std::string TitleOf(ControlRef inControl)
{
    // Byte 0 holds the length and the text starts at byte 1. Zeroing the buffer makes the result
    // empty if no title is written.
    Str255 title {};
    GetControlTitle(inControl, title);
    return { reinterpret_cast<const char*>(title + 1), title[0] };
}

// The conversion registered with the definition: it turns the arguments of NewControl into
// collection items. It passes on the maximum alone, so a test can tell that the value, minimum,
// title and reference constant are dropped unless a conversion writes them.
OSStatus Convert(
    const Rect*, SInt16, Boolean, SInt16 inMaximum, SInt16, SInt16, PxRefCon, ConstStr255Param, Collection ioData)
{
    // Widened first, because the item is stored as four bytes while the argument has two.
    const SInt32 maximum = inMaximum;
    return AddCollectionItem(ioData, kControlCollectionTagMaximum, 0, sizeof(maximum), &maximum);
}

// Registers the definition for each test and makes controls that it drives. GoogleTest builds a
// new fixture per test, so the registration is in place again after a test that removes it.
class ClassicDefinitionTest : public InputTest {
protected:
    ClassicDefinitionTest()
        : InputTest(kWindowNoAttributes)
    {
        const ControlDefSpec definition { kControlDefProcPtr, { Definition } };
        // The number 127 is refused with paramErr, while 200, with the same spec and conversion,
        // is accepted.
        EXPECT_EQ(RegisterControlDefinition(127, &definition, Convert), paramErr);
        EXPECT_EQ(RegisterControlDefinition(kDefinitionID, &definition, Convert), noErr);
    }

    // Makes a control with range 0 to 500 and value 0 on the registered definition. The logs are
    // cleared and the features set before NewControl, because creation itself already sends
    // messages: afterwards gMessages begins with the initialize message. gKey, gLastParam and
    // gBeforeAnswer keep what they had.
    ControlRef New(UInt32 inFeatures, SInt16 inVariant = 0)
    {
        gFeatures = inFeatures;
        gMessages.clear();
        gVariants.clear();
        gPorts.clear();
        gAnswers.clear();
        return NewControl(fWindow, &kBounds, nullptr, true, 0, 0, 500, kDefinitionID * 16 + inVariant, 0);
    }

    // Looks only at the messages since gMessages was last cleared, by New or by the test.
    static bool Got(ControlDefProcMessage inMessage) { return std::ranges::count(gMessages, inMessage) != 0; }
};

// Contrasts a definition that reports no features with one that reports two, then removes the
// registration.
TEST_F(ClassicDefinitionTest, FeaturesDecideWhichMessagesAreSent)
{
    const ControlRef old = New(0);
    // Starts as true so that the false checked below must have been written by the call.
    Boolean displayed = true;
    EXPECT_EQ(HandleControlContextualMenuClick(old, { 25, 100 }, &displayed), noErr);
    EXPECT_FALSE(displayed);
    EXPECT_FALSE(Got(kControlMsgGetFeatures));
    DisposeControl(old);
    EXPECT_EQ(gMessages.back(), kControlMsgDispose);

    const ControlRef control = New(kControlSupportsDataAccess | kControlSupportsContextualMenus, 5);
    // Cuts off whatever followed, so that only the opening sequence is compared. The order
    // matters: support for the new messages is asked before the features.
    gMessages.resize(3);
    EXPECT_EQ(gMessages,
        (std::vector<SInt16> { kControlMsgInitialize, kControlMsgTestNewMsgSupport, kControlMsgGetFeatures }));
    HandleControlContextualMenuClick(control, { 25, 100 }, &displayed);
    EXPECT_TRUE(displayed);
    // Sixteen bytes are offered and two used, so the size reported must come from the definition's
    // answer and not from the buffer.
    SInt16 buffer[8] {};
    Size size = 0;
    EXPECT_EQ(GetControlData(control, kControlNoPart, kDataTag, sizeof(buffer), buffer, &size), noErr);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(buffer[0], 5);

    // Registering a null spec removes the definition, after which its proc ids make no control.
    RegisterControlDefinition(kDefinitionID, nullptr, nullptr);
    EXPECT_EQ(New(0), nullptr);
}

// Sends the same key to a control without the focus feature and to one with it, then passes null
// arguments to the key and click activation calls.
TEST_F(ClassicDefinitionTest, AKeyReachesOnlyADefinitionThatTakesTheFocus)
{
    const ControlRef unfocusable = New(kControlSupportsDataAccess);
    EXPECT_EQ(HandleControlKey(unfocusable, kVirtualKeyTab, kTabCharCode, shiftKey), kControlNoPart);
    EXPECT_FALSE(Got(kControlMsgKeyDown));

    const ControlRef focusable = New(kControlSupportsFocus);
    // The low 16 bits are 5 and the high ones 0x1234. A part code has 16 bits, so HandleControlKey
    // must return 5.
    constexpr PxRefCon kAnswerWithHighBits = 0x12340005;
    gAnswers[kControlMsgKeyDown] = kAnswerWithHighBits;
    // Cleared so that the fields checked below can only come from this key.
    gKey = {};
    EXPECT_EQ(HandleControlKey(focusable, kVirtualKeyTab, kTabCharCode, shiftKey), 5) << "the part is the low half";
    EXPECT_EQ(gKey.modifiers, shiftKey);
    EXPECT_EQ(gKey.keyCode, kVirtualKeyTab);
    EXPECT_EQ(gKey.charCode, kTabCharCode);
    // The key message ran in the port of the control's window.
    EXPECT_EQ(gPorts.back(), GetWindowPort(fWindow));

    // Made before the three calls with bad arguments, whose reports are looked up by label below.
    const ReportLog log;
    ClickActivationResult activation = 0;
    EXPECT_EQ(HandleControlKey(nullptr, kVirtualKeyTab, kTabCharCode, 0), kControlNoPart);
    EXPECT_EQ(GetControlClickActivation(nullptr, { 25, 100 }, 0, &activation), paramErr);
    EXPECT_EQ(GetControlClickActivation(focusable, { 25, 100 }, 0, nullptr), paramErr);
    for (const char* label : { "InvalidControlRef", "InvalidControl", "InvalidActivationResultPtr" })
        EXPECT_TRUE(log.HasLabel(label)) << label;
}

// Creates, queries and disposes one control, then compares the variant seen with every message in
// between.
TEST_F(ClassicDefinitionTest, EveryMessageCarriesTheVariantOfTheProcID)
{
    constexpr SInt16 kVariant = 5;
    const ControlRef control = New(kControlSupportsDataAccess, kVariant);
    ASSERT_NE(control, nullptr);
    // The later checks index the vector, so the test stops here if creation sent too little.
    ASSERT_GE(gMessages.size(), 3U);
    EXPECT_EQ(gMessages[0], kControlMsgInitialize);
    SInt16 buffer = 0;
    GetControlData(control, kControlNoPart, kDataTag, sizeof(buffer), &buffer, nullptr);
    DisposeControl(control);
    EXPECT_EQ(gMessages.back(), kControlMsgDispose);
    // New cleared both vectors together and nothing has cleared either since, so index i is the
    // same call in both.
    for (size_t i = 0; i < gMessages.size(); ++i)
        EXPECT_EQ(gVariants[i], kVariant) << "message " << gMessages[i];
}

// Follows a control through finding, clicking, dragging and the disposal of all controls in its
// window.
TEST_F(ClassicDefinitionTest, IsFoundTrackedAndDraggedInPortCoordinates)
{
    const ControlRef control = New(kControlSupportsGhosting);
    // Has the same bounds as the first and is made after it, yet FindControl below returns the
    // first.
    const ControlRef coveringLater = New(kControlSupportsGhosting);
    ControlRef found = nullptr;
    EXPECT_EQ(FindControl({ 25, 100 }, fWindow, &found), kViewPartButton);
    EXPECT_EQ(found, control);
    DisposeControl(coveringLater);

    Note(control, kEventControlHit, "hit");
    // At takes the horizontal coordinate first, unlike a Point. The click at h 100 lands beside
    // the thumb; the drag starts at h 25 inside it and ends at 75, a move of 50 that becomes the
    // value. Each of the two gives one hit event.
    fDesk.Click(At(100, 25)).Drag(At(25, 30), At(75, 30));
    EXPECT_EQ(Settle(), (Log { "hit", "hit" }));
    EXPECT_TRUE(Got(kControlMsgDrawGhost));
    EXPECT_EQ(GetControlValue(control), 50);

    KillControls(fWindow);
    EXPECT_FALSE(IsValidControlHandle(control));
    EXPECT_EQ(GetKeyboardFocus(fWindow, &found), kNoRootControlErr);
}

// Sends classic messages to a view that has no classic definition behind it and checks that it
// answers them itself.
TEST_F(ClassicDefinitionTest, AnyViewAnswersTheCommonMessages)
{
    const PxViewRef view = Make(fRoot);
    ControlKind kind {};
    // The record names the tag, the part, the buffer size and the buffer, in that order.
    ControlDataAccessRec access { kControlKindTag, 0, sizeof(kind), reinterpret_cast<Ptr>(&kind) };
    SendControlMessage(view, kControlMsgGetData, &access);
    EXPECT_EQ(kind.kind, kControlKindBaseView);
    EXPECT_EQ(SendControlMessage(view, kControlMsgTestNewMsgSupport, nullptr), kControlSupportsNewMessages);

    Size size = 0;
    EXPECT_EQ(GetControlDataSize(view, 0, kControlKindTag, &size), noErr);
    EXPECT_EQ(size, Size { sizeof(kind) });
    // Two bytes is not the length that this tag takes, so the call is refused by size.
    EXPECT_EQ(SetControlData(view, 0, kControlDontInvalidateOnVisChangeTag, 2, &kind), kDataSizeMismatchErr);
}

// Replaces the answers to two messages with values whose bits lie in different halves and checks
// what the events make of them.
TEST_F(ClassicDefinitionTest, AnswersAreReadWholeAndADeclineLeavesTheEventUnanswered)
{
    const ControlRef control = New(kControlSupportsDragAndDrop | kControlIdlesWithTimer);
    SetControlDragTrackingEnabled(control, true);
    // Returns the event along with the status, so that the caller can read the parameters that
    // handling it has written.
    const auto send = [&](UInt32 inKind, auto&& inFill) {
        Ref<EventRef> event;
        CreateEvent(nullptr, kEventClassControl, inKind, 0, kEventAttributeNone, event.Out());
        inFill(event.Get());
        return std::pair { SendEventToEventTarget(event, GetControlEventTarget(control)), event };
    };
    const auto askForDrag = [&] {
        // The drag reference is a mere placeholder value: Definition does not look at it.
        const auto [status, event] = send(kEventControlDragWithin, [](EventRef inEvent) {
            SetParam(inEvent, kEventParamDragRef, reinterpret_cast<DragRef>(uintptr_t { 1 }));
        });
        // A refusal to take the drag still counts as a handled event; the verdict is in the
        // parameter alone.
        EXPECT_EQ(status, noErr);
        return GetParamOrZero<Boolean>(event, kEventParamControlWouldAcceptDrop);
    };
    constexpr Point kClick { 25, 100 };
    const auto askWhereToScroll = [&] {
        const auto [status, event] = send(kEventControlGetScrollToHereStartPoint, [&](EventRef inEvent) {
            SetParam(inEvent, kEventParamMouseLocation, kClick);
            SetParam(inEvent, kEventParamKeyModifiers, UInt32 { 0 });
        });
        // Reads the point back from the event: h is 100 when nothing replaced it and 100 + 7 = 107
        // when the moved point was stored.
        return std::pair { status, GetParamOrZero<Point>(event, kEventParamMouseLocation).h };
    };

    // A drag answer is a truth value: any bit of it set wants the drag.
    const struct {
        PxRefCon answer;
        bool likes;
    } drags[] = { { 0, false }, { 1, true }, { 0x100, true }, { 0x1FF, true } };
    // The row 0x100 has an empty low byte, so cutting the answer down to a one-byte Boolean before
    // testing it would turn a yes into a no.
    for (const auto& d : drags) {
        gAnswers[kControlMsgDragWithin] = d.answer;
        EXPECT_EQ(askForDrag() != 0, d.likes) << d.answer;
    }

    // Any answer but 0 gives the point that the definition moved; 0 declines.
    const struct {
        PxRefCon answer;
        OSStatus status;
        SInt16 startH;
    } starts[] = { { 0, eventNotHandledErr, kClick.h }, { 0x10000, noErr, kClick.h + kScrollStartShift },
        { kViewPartIndicator, noErr, kClick.h + kScrollStartShift },
        { 0x10000 | kViewPartIndicator, noErr, kClick.h + kScrollStartShift } };
    // The row 0x10000 has an empty low half: read as a 16-bit part it would look like 0 and
    // wrongly decline.
    for (const auto& c : starts) {
        gAnswers[kControlMsgGetScrollToHereStartPoint] = c.answer;
        EXPECT_EQ(askWhereToScroll(), std::pair(c.status, c.startH)) << c.answer;
    }
}

// The definition hears of a subview added or removed, which is then left to the view's own subview hooks, and of a
// subview's change, which it answers; and it is asked how a click activates.
TEST_F(ClassicDefinitionTest, ASubviewsNewsAndAClickActivationReachTheDefinition)
{
    const ControlRef control = New(kControlSupportsClickActivation);
    const auto send = [&](OSType inClass, UInt32 inKind, auto&& inFill) {
        Ref<EventRef> event;
        CreateEvent(nullptr, inClass, inKind, 0, kEventAttributeNone, event.Out());
        inFill(event.Get());
        return std::pair { SendEventToEventTarget(event, GetControlEventTarget(control)), event };
    };

    // The status separates the rows: the message arrives in all three, but only the value change
    // counts as handled.
    const struct {
        UInt32 kind;
        ControlDefProcMessage message;
        OSStatus status;
    } news[] = { { kEventControlAddedSubControl, kControlMsgSubControlAdded, eventNotHandledErr },
        { kEventControlRemovingSubControl, kControlMsgSubControlRemoved, eventNotHandledErr },
        { kEventControlSubValueChanged, kControlMsgSubValueChanged, noErr } };
    for (const auto& n : news) {
        // The control is passed as its own subview, which is enough here because only the address
        // that reaches the definition is compared.
        const auto [status, event] = send(kEventClassControl, n.kind,
            [&](EventRef inEvent) { SetParam(inEvent, kEventParamControlSubControl, control); });
        EXPECT_EQ(status, n.status) << n.kind;
        EXPECT_EQ(gMessages.back(), n.message) << n.kind;
        EXPECT_EQ(gLastParam, reinterpret_cast<PxRefCon>(control)) << n.kind;
    }

    constexpr Point kGlobal { 140, 260 };
    // Converted by hand for comparison with what the definition receives. GlobalToLocal works on
    // the current port, so the window's port is made current for that one call.
    Point local = kGlobal;
    {
        const SavedPort port(GetWindowPort(fWindow));
        GlobalToLocal(&local);
    }
    // This is an event of the window class, yet it is sent straight to the control's target.
    const auto [asked, activation] = send(kEventClassWindow, kEventWindowGetClickActivation, [&](EventRef inEvent) {
        SetParam(inEvent, kEventParamMouseLocation, kGlobal);
        SetParam(inEvent, kEventParamKeyModifiers, UInt32 { 0 });
    });
    EXPECT_EQ(asked, noErr);
    EXPECT_EQ(GetParamOrZero<ClickActivationResult>(activation, kEventParamClickActivation), kActivateAndHandleClick);
    EXPECT_EQ(gClickActivationPoint.h, local.h);
    EXPECT_EQ(gClickActivationPoint.v, local.v);
}

// A hit test hands the definition the event's point as a legacy point and keeps the low half of its answer as the
// part; a draw runs in the port that the event names, else in the view's, and leaves the caller's port current.
TEST_F(ClassicDefinitionTest, AHitTestAndADrawCarryTheEventsPointAndPort)
{
    const ControlRef control = New(0);
    const auto send = [&](UInt32 inKind, auto&& inFill) {
        Ref<EventRef> event;
        CreateEvent(nullptr, kEventClassControl, inKind, 0, kEventAttributeNone, event.Out());
        inFill(event.Get());
        return std::pair { SendEventToEventTarget(event, GetControlEventTarget(control)), event };
    };

    // One bit above the low half is set, so the part compares equal only if the answer is cut to
    // 16 bits.
    constexpr PxRefCon kIndicatorWithHighBits = 0x00010000 | kViewPartIndicator;
    gAnswers[kControlMsgHitTest] = kIndicatorWithHighBits;
    const auto [hit, hitEvent] = send(kEventControlHitTest, [](EventRef inEvent) {
        // A PxPoint gives the horizontal coordinate first. The fractions are lost on the way:
        // 100.25 and 25.25 arrive as 100 and 25.
        SetParam(inEvent, kEventParamMouseLocation, PxPoint { 100.25f, 25.25f });
    });
    EXPECT_EQ(hit, noErr);
    EXPECT_EQ(gMessages.back(), kControlMsgHitTest);
    EXPECT_EQ(gLastParam, PxRefCon { 25 << 16 | 100 }) << "v in the high half, h in the low";
    EXPECT_EQ(GetParamOrZero<ControlPartCode>(hitEvent, kEventParamControlPart), kViewPartIndicator);

    const GrafPtr viewPort = GetWindowPort(fWindow);
    // A port distinct from both the view's and the one that the event names, so a draw in the
    // caller's port by mistake would show.
    const GrafPtr callers = CreateNewPort();
    const GrafPtr given = CreateNewPort();
    const struct {
        GrafPtr named, drawnIn;
    } draws[] = { { given, given }, { nullptr, viewPort } };
    for (const auto& d : draws) {
        SetPort(callers);
        gMessages.clear();
        gPorts.clear();
        const auto [drawn, drawEvent] = send(kEventControlDraw, [&](EventRef inEvent) {
            SetParam(inEvent, kEventParamControlPart, kControlStructureMetaPart);
            // For the second row the parameter is left out altogether instead of being set to
            // null.
            if (d.named != nullptr)
                SetParam(inEvent, kEventParamGrafPort, d.named);
        });
        EXPECT_EQ(drawn, noErr);
        // Exactly one draw must have come, which also makes reading gPorts[0] below valid.
        ASSERT_EQ(gMessages, std::vector<SInt16> { kControlMsgDraw });
        // The part code is negative, so in the wider parameter its upper bits must be ones and not
        // zeros.
        EXPECT_EQ(gLastParam, static_cast<PxRefCon>(kControlStructureMetaPart)) << "the part sign-extended";
        EXPECT_EQ(gPorts[0], d.drawnIn);
        EXPECT_EQ(GetSkGlobalsThePort(), callers);
    }
    // The caller's port is still current here, so another is made current before it is disposed
    // of.
    SetPort(viewPort);
    DisposePort(given);
    DisposePort(callers);
}

// Messages that the caller has set the port up for run in the current port, the others in the view's.
TEST_F(ClassicDefinitionTest, AnArbitraryMessageRunsInThePortItsKindAsksFor)
{
    const ControlRef control = New(0);
    const GrafPtr viewPort = GetWindowPort(fWindow);
    const GrafPtr current = CreateNewPort();
    const struct {
        // What is sent and what arrives differ in one row: drawing in the current port reaches the
        // definition as a plain draw.
        ControlDefProcMessage sent, received;
        GrafPtr port;
    } cases[] = {
        { kControlMsgDrawInCurrentPort, kControlMsgDraw, current },
        { kControlMsgSetUpBackground, kControlMsgSetUpBackground, current },
        { kControlMsgApplyTextColor, kControlMsgApplyTextColor, current },
        { kControlMsgHitTest, kControlMsgHitTest, viewPort },
    };
    for (const auto& c : cases) {
        SetPort(current);
        gMessages.clear();
        gPorts.clear();
        // A null parameter will do for these messages: Definition reads it as the point 0, 0 for
        // the hit test and ignores it for the others.
        SendControlMessage(control, c.sent, nullptr);
        ASSERT_EQ(gMessages.size(), 1U) << c.sent;
        EXPECT_EQ(gMessages[0], c.received) << c.sent;
        EXPECT_EQ(gPorts[0], c.port) << c.sent;
        // The current port must be back even where the message ran in the view's.
        EXPECT_EQ(GetSkGlobalsThePort(), current) << c.sent;
    }
    SetPort(viewPort);
    DisposePort(current);
}

// Without the feature of its own region message, a definition gives the regions of its structure and its indicator
// alone, and the view answers for the other parts.
TEST_F(ClassicDefinitionTest, ADefinitionWithoutRegionRequestsGivesOnlyItsWholeAndItsIndicator)
{
    // No features are reported, so the definition cannot be sent the separate region message.
    const ControlRef control = New(0);
    const RgnHandle region = NewRgn();
    const struct {
        ControlPartCode part;
        ControlDefProcMessage message;
    } cases[] = { { kControlStructureMetaPart, kControlMsgCalcControlRegion },
        { kViewPartIndicator, kControlMsgCalcIndicatorRegion } };
    for (const auto& c : cases) {
        // A nonzero answer must not become the status. It also bypasses the case that fills the
        // region, so the region's shape is not checked here.
        gAnswers[c.message] = 1;
        gMessages.clear();
        EXPECT_EQ(GetControlRegion(control, c.part, region), noErr) << c.part << " whatever the definition answers";
        EXPECT_TRUE(Got(c.message)) << c.part;
    }
    gMessages.clear();
    // The button part is neither the structure nor the indicator, so none of the three region
    // messages may reach the definition.
    GetControlRegion(control, kViewPartButton, region);
    EXPECT_FALSE(Got(kControlMsgGetRegion) || Got(kControlMsgCalcControlRegion) || Got(kControlMsgCalcIndicatorRegion));
    DisposeRgn(region);
}

// Checks the bounds once with memory to spare, then repeats the request with allocations refused.
TEST_F(ClassicDefinitionTest, APartsBoundsAreThoseOfItsRegionOrAMemoryFailureWhenNoRegionCanBeMade)
{
    FailingAllocations::LoadTheUnwinder();
    const ControlRef control = New(0);
    // The caller decides how the send is run. Only the send goes through inDuring, so creating the
    // event and setting its part take place outside the shortage.
    const auto askForBounds = [&](auto&& inDuring) {
        Ref<EventRef> event;
        CreateEvent(nullptr, kEventClassControl, kEventControlGetPartBounds, 0, kEventAttributeNone, event.Out());
        SetParam(event.Get(), kEventParamControlPart, ControlPartCode { kControlStructureMetaPart });
        const OSStatus status = inDuring([&] { return SendEventToEventTarget(event, GetControlEventTarget(control)); });
        return std::pair { status, GetParamOrZero<Rect>(event, kEventParamControlPartBounds) };
    };
    // Runs the send as it is, with no shortage, to establish the right answer.
    const auto [status, bounds] = askForBounds([](auto&& inSend) { return inSend(); });
    EXPECT_EQ(status, noErr);
    EXPECT_TRUE(EqualRect(&bounds, &kBounds));

    SweepFailingAllocations(
        "Asking for a part's bounds", 200,
        [&](FailingRun& ioRun) {
            const auto [failed, none] = askForBounds([&](auto&& inSend) { return ioRun.During(inSend); });
            // A failed run must report memFullErr and leave no bounds in the event; the zero
            // rectangle read back then counts as empty.
            if (failed != noErr) {
                EXPECT_EQ(failed, memFullErr) << ioRun.Allowed();
                EXPECT_TRUE(EmptyRect(&none)) << ioRun.Allowed();
            }
        },
        FailingAllocations::Failures::kOne);
}

TEST_F(ClassicDefinitionTest, AControlThatMemoryRunsShortForIsDrivenByItsDefinitionOrNotMadeAtAll)
{
    FailingAllocations::LoadTheUnwinder();
    // The definition notes its messages without allocating.
    gMessages.reserve(64);
    // New clears the vectors, but clear keeps their capacity, so up to 64 messages are noted
    // without touching the allocator during the run.
    gVariants.reserve(64);
    gPorts.reserve(64);
    SweepFailingAllocations(
        "Making a classic control", 400,
        [&](FailingRun& ioRun) {
            const ControlRef control = ioRun.During([&] { return New(kControlWantsActivate); });
            // No control at all is an acceptable result of a shortage. One that is returned must
            // pass all the checks below.
            if (control == nullptr)
                return;
            EXPECT_TRUE(Got(kControlMsgInitialize)) << ioRun.Allowed();
            // Drops the creation messages, so that those checked next come from a definition still
            // attached to the control.
            gMessages.clear();
            DeactivateControl(control);
            // Deactivation is announced by the activate message as well.
            EXPECT_TRUE(Got(kControlMsgActivate)) << ioRun.Allowed();
            DisposeControl(control);
            EXPECT_TRUE(Got(kControlMsgDispose)) << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
}

// An event whose answer is a part is answered with a failure when memory is too short to store the part, never as
// handled without one.
TEST_F(ClassicDefinitionTest, APartThatMemoryIsTooShortToStoreAnswersMemFullErr)
{
    FailingAllocations::LoadTheUnwinder();
    const ControlRef control = New(kControlHandlesTracking);
    // Definition has no case for this message, so without the entry it would answer 0. The hit
    // test needs none: the point at h 100 gives the button part.
    gAnswers[kControlMsgHandleTracking] = kViewPartIndicator;
    // An event's parameters beyond the first few have room of their own, which doubles as it fills: the part stored
    // after a full room of them needs a larger one. (A focus change replaces the part that it carries, in place.)
    constexpr UInt32 kFullRoom = 64;
    const struct {
        const char* what;
        UInt32 kind;
        ControlDefProcMessage message;
        std::function<void(EventRef)> fill;
        // Must match the number of parameters that fill sets, since the count of fillers is worked
        // out from it.
        UInt32 filled;
        ControlPartCode part;
    } cases[] = {
        { "a hit test", kEventControlHitTest, kControlMsgHitTest,
            [](EventRef inEvent) {
                SetParam(inEvent, kEventParamMouseLocation, Point { 25, 100 });
            },
            1, kViewPartButton },
        { "a track", kEventControlTrack, kControlMsgHandleTracking,
            [](EventRef inEvent) {
                SetParam(inEvent, kEventParamMouseLocation, Point { 25, 25 });
                SetParam(inEvent, kEventParamKeyModifiers, UInt32 { 0 });
                SetParam(inEvent, kEventParamControlAction, ControlActionUPP { nullptr });
            },
            3, kViewPartIndicator },
    };
    // Each event is held to the end, so that the next is not one whose room has grown already.
    std::vector<Ref<EventRef>> sent;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<EventRef> event;
        ASSERT_EQ(CreateEvent(nullptr, kEventClassControl, c.kind, 0, kEventAttributeNone, event.Out()), noErr);
        SetParam(event.Get(), kEventParamDirectObject, control);
        // The fillers then bring the total to 64. For the hit test two parameters are present, the
        // control and the point, so fillers 2 to 63 add 62; for the track four are present and 60
        // are added. Adding the counter to the name keeps each filler distinct, as a repeated name
        // would replace a parameter instead of adding one.
        c.fill(event.Get());
        // The control and what the sender fills in come first.
        for (UInt32 filler = 1 + c.filled; filler < kFullRoom; ++filler)
            ASSERT_EQ(SetParam(event.Get(), 'fil\0' + filler, UInt32 { filler }), noErr);
        // Memory runs short once the definition has answered.
        FailingAllocationsFrom shortage(0);
        // The hook holds a reference to shortage, which lives for one pass of the loop, so it has
        // to be removed before the pass ends.
        gBeforeAnswer = [&](ControlDefProcMessage inMessage) {
            if (inMessage == c.message)
                shortage.Begin();
        };
        const OSStatus status = SendEventToEventTarget(event, GetControlEventTarget(control));
        // Ended before the checks, which may need memory of their own.
        shortage.End();
        gBeforeAnswer = nullptr;
        // Shows that an allocation really was refused; without that the status below would prove
        // nothing about a shortage.
        ASSERT_TRUE(shortage.Refused());
        EXPECT_EQ(status, memFullErr);
        EXPECT_EQ(GetParamOrZero<ControlPartCode>(event, kEventParamControlPart), kControlNoPart);
        // With memory back the same event is answered with the part.
        EXPECT_EQ(SendEventToEventTarget(event, GetControlEventTarget(control)), noErr);
        // The hook is gone by now, so the second send runs with memory available and stores the
        // part.
        EXPECT_EQ(GetParamOrZero<ControlPartCode>(event, kEventParamControlPart), c.part);
        sent.push_back(std::move(event));
    }
}

// Makes one hidden control per row and compares its kind, variant, numbers, reference constant,
// visibility and title.
TEST_F(ClassicDefinitionTest, AStandardProcIDMakesItsKindAndKeepsOnlyTheNumbersThatTheKindLeavesOver)
{
    // The numbers go in as value 5, minimum 2 and maximum 9, unless a row says otherwise. Where the kind leaves
    // them over they are set in that order, each clamped: a kind whose range starts empty keeps the value 2.
    const struct {
        SInt16 procID;
        OSType kind;
        // What the control must hold afterwards. In the row for 144 the value 5 goes in but is
        // clamped before the maximum of 9 is set, so it ends as 2.
        SInt32 value, minimum, maximum;
        // The arguments for NewControl. Rows that give only the expected numbers take these
        // defaults.
        SInt16 inValue = 5, inMinimum = 2, inMaximum = 9;
    } cases[] = {
        { 0, kControlKindPushButton, 0, 0, 0, 5, 0, 9 },   // a push button has no maximum
        { 8, kControlKindPushButton, 0, 0, 0, 5, 0, 9 },   // the button family reads three bits only
        { 6, kControlKindPushButton, 0, 0, 0, 5, 0, 128 }, // the maximum names the icon
        { 1, kControlKindCheckBox, 1, 0, 1, 1, 0, 1 },
        { -15, kControlKindCheckBox, 1, 0, 1, 1, 0, 1 }, // the id is 0 and the variant 1
        { 4, kControlKindRadioButton, 1, 0, 1, 1, 0, 1 },
        { 368, kControlKindPushButton, 0, 0, 0, 5, 0, 9 },
        { 16, kControlKindScrollBar, 5, 2, 9 },
        { 384, kControlKindScrollBar, 5, 2, 9 },
        { 48, kControlKindSlider, 5, 2, 9 },
        { 50, kControlKindSlider, 2, 2, 9 }, // the value counts the tick marks and the slider starts at its minimum
        { 64, kControlKindDisclosureTriangle, 1, 0, 1, 1, 0, 1 },
        { 80, kControlKindProgressBar, 5, 2, 9 },
        { 81, kControlKindRelevanceBar, 5, 2, 9 },
        { 96, kControlKindLittleArrows, 5, 2, 9 },
        { 112, kControlKindChasingArrows, 2, 2, 9 },
        { 144, kControlKindSeparator, 2, 2, 9 },
        { 160, kControlKindGroupBox, 2, 2, 9 },
        { 161, kControlKindCheckGroupBox, 1, 0, 1, 1, 0, 1 },
        { 162, kControlKindPopupButton, 0, 0, 0, 0, kControlPopupButtonNoMenuID, 40 }, // its menu and title width
        { 176, kControlKindImageWell, 0, 0, 0, 5, 0, 9 },                              // the numbers name its content
        { 192, kControlKindPopupArrow, 2, 2, 9 },
        { 224, kControlKindPlacard, 2, 2, 9 },
        { 240, kControlKindClock, 2, 2, 9 },
        { 256, kControlKindUserPane, 2, 2, 9 },
        { 272, kControlKindEditText, 2, 2, 9 },
        { 288, kControlKindStaticText, 2, 2, 9 },
        { 320, kControlKindIcon, 2, 2, 9 },
        { 336, kControlKindWindowHeader, 2, 2, 9 },
        { 416, kControlKindRadioGroup, 2, 2, 9 },
        { 448, kControlKindShrinkToFitEditText, 2, 2, 9 },
        { 480, kControlKindDisclosureButton, 1, 0, 1, 1, 0, 1 },
        { 496, kControlKindRoundButton, 0, 0, 0 },
        { 912, kControlKindEditUnicodeText, 0, 0, 0 },
        { 1008, kControlKindPopupButton, 0, 0, 0, 0, kControlPopupButtonNoMenuID, 40 },
    };
    for (const auto& c : cases) {
        const ControlRef control =
            NewControl(fWindow, &kBounds, kTitle, false, c.inValue, c.inMinimum, c.inMaximum, c.procID, 77);
        ASSERT_NE(control, nullptr) << c.procID;
        ControlKind kind {};
        GetControlKind(control, &kind);
        EXPECT_EQ(kind.kind, c.kind) << c.procID;
        // The variant is the low four bits: 50 is 3 * 16 + 2 and gives 2, and -15 ends in the bits
        // 0001 and gives 1.
        EXPECT_EQ(GetControlVariant(control), c.procID & 15) << c.procID;
        EXPECT_EQ(
            std::tuple(GetControl32BitValue(control), GetControl32BitMinimum(control), GetControl32BitMaximum(control)),
            std::tuple(c.value, c.minimum, c.maximum))
            << c.procID;
        EXPECT_EQ(GetControlReference(control), 77) << c.procID;
        EXPECT_FALSE(IsControlVisible(control)) << c.procID;
        EXPECT_EQ(TitleOf(control), "Keep") << c.procID;
        DisposeControl(control);
    }
    // No control comes of these: 5 is variant 5 of id 0, 208 is variant 0 of id 13, and -16 has
    // variant 0, where -15 above still makes a check box.
    for (const SInt16 nothing : { 5, 208, -16 })
        EXPECT_EQ(NewControl(fWindow, &kBounds, nullptr, true, 0, 0, 1, nothing, 0), nullptr) << nothing;
}

// Passes the same arguments to a definition with a conversion and to one without, and checks what
// survives.
TEST_F(ClassicDefinitionTest, ARegisteredDefinitionTakesOnlyWhatItsConversionWritesAndIsShownWhateverIsAsked)
{
    // Value 3, minimum 1, maximum 400, reference 77, a title and hidden are asked for. Convert
    // writes the maximum alone, so only the 400 gets through, and the control is visible
    // regardless.
    const ControlRef converted = NewControl(fWindow, &kBounds, kTitle, false, 3, 1, 400, kDefinitionID * 16 + 2, 77);
    ASSERT_NE(converted, nullptr);
    EXPECT_TRUE(IsControlVisible(converted));
    EXPECT_EQ(GetControlVariant(converted), 2);
    EXPECT_EQ(GetControl32BitMaximum(converted), 400);
    EXPECT_EQ(GetControl32BitValue(converted), 0) << "the conversion wrote no value";
    EXPECT_EQ(GetControlReference(converted), 0);
    EXPECT_EQ(TitleOf(converted), "");

    constexpr SInt16 kUnconverted = kDefinitionID + 1;
    const ControlDefSpec definition { kControlDefProcPtr, { Definition } };
    // A null conversion is accepted at registration; the control then takes none of the numbers,
    // and even its maximum stays 0.
    ASSERT_EQ(RegisterControlDefinition(kUnconverted, &definition, nullptr), noErr);
    const ControlRef plain = NewControl(fWindow, &kBounds, kTitle, false, 3, 1, 400, kUnconverted * 16 + 1, 77);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(IsControlVisible(plain));
    EXPECT_EQ(GetControlVariant(plain), 1);
    EXPECT_EQ(std::tuple(GetControl32BitValue(plain), GetControl32BitMaximum(plain)), std::tuple(0, 0));
    EXPECT_EQ(GetControlReference(plain), 0);
    // Removes the second definition, and the call that worked above must then return null.
    RegisterControlDefinition(kUnconverted, nullptr, nullptr);
    EXPECT_EQ(NewControl(fWindow, &kBounds, kTitle, false, 3, 1, 400, kUnconverted * 16 + 1, 77), nullptr);
}

TEST_F(ClassicDefinitionTest, ATemplateMakesItsControlAndARegisteredOneRecordsItsProcID)
{
    constexpr SInt16 kTemplate = 900, kCheckBoxProcID = 1, kMissing = 901;
    const ControlRef registered = NewControl(fWindow, &kBounds, nullptr, true, 0, 0, 500, kDefinitionID * 16 + 3, 0);
    SInt16 procID = 0;
    // The whole proc id, 200 * 16 + 3 = 3203, is kept as a property of the control, with the
    // variant still in it.
    GetControlProperty(registered, kControlArchivingCreator, kControlProcIDTag, sizeof(procID), nullptr, &procID);
    EXPECT_EQ(procID, kDefinitionID * 16 + 3);
    EXPECT_EQ(GetControlVariant(registered), 3);

    // Bounds, value, visible and a filler byte, maximum, minimum, proc id, reference constant, title.
    BigEndianWriter writer;
    // The writes must follow the layout exactly, as the template has no field names: 8 bytes of
    // bounds, 2 of value, the visible byte and its filler, and so on. The title comes last because
    // its length varies.
    writer.Write<Rect>({ 30, 40, 50, 140 }).Write<SInt16>(1).Write<UInt8>(1).Write<UInt8>(0);
    writer.Write<SInt16>(1).Write<SInt16>(0).Write<SInt16>(kCheckBoxProcID).Write<SInt32>(77);
    writer.WriteCountedString(kTitle);
    // The entry points into the writer's buffer, so nothing more may be written once it has been
    // made.
    const RMResourceEntry entry { 'CNTL', kTemplate, nullptr, writer.Bytes().data(), Size(writer.Bytes().size()) };
    RMAddSystemResource(&entry);

    const ControlRef made = GetNewControl(kTemplate, fWindow);
    ASSERT_NE(made, nullptr);
    Rect bounds {};
    GetControlBounds(made, &bounds);
    EXPECT_EQ(std::tuple(bounds.top, bounds.left, bounds.bottom, bounds.right), std::tuple(30, 40, 50, 140));
    ControlKind kind {};
    GetControlKind(made, &kind);
    EXPECT_EQ(kind.kind, kControlKindCheckBox);
    EXPECT_EQ(std::tuple(GetControl32BitValue(made), GetControl32BitMaximum(made)), std::tuple(1, 1));
    EXPECT_EQ(GetControlReference(made), 77);
    EXPECT_TRUE(IsControlVisible(made));
    EXPECT_EQ(TitleOf(made), "Keep");
    // No template is added under this number, so there is nothing to make a control from.
    EXPECT_EQ(GetNewControl(kMissing, fWindow), nullptr);
}

}

// Allows no allocation at first and one more per pass until setting the clip succeeds, checking
// after each pass that the view has either the whole clip or none.
TEST_F(ClassicDefinitionTest, AClipThatMemoryRunsShortForIsNotKept)
{
    const PxViewRef view = Make(fRoot);
    const RgnHandle clip = NewRgn(), copy = NewRgn();
    SetRectRgn(clip, 5, 6, 7, 8);
    bool ranShort = false;
    // Starts as a failure so that the loop is entered; the limit of 20 ends it should the call go
    // on failing.
    OSStatus status = memFullErr;
    for (std::size_t allowed = 0; status != noErr && allowed < 20; ++allowed) {
        status = FailingAllocations::During(allowed, [&] { return _SetControlClipRegion(view, clip, 0); });
        Boolean hasClip = false;
        // Runs outside the shortage, so a missing clip means that none was kept and not that
        // copying it failed.
        EXPECT_EQ(_CopyControlClipRegion(view, copy, &hasClip), noErr);
        if (status == memFullErr) {
            ranShort = true;
            EXPECT_FALSE(hasClip) << allowed << " allocations allowed";
        } else {
            EXPECT_EQ(status, noErr);
            EXPECT_TRUE(hasClip && EqualRgn(copy, clip));
        }
    }
    // At least one pass must have failed, or the check that no clip remains was not made at all.
    EXPECT_TRUE(ranShort);
    EXPECT_EQ(status, noErr);
    DisposeRgn(copy);
    DisposeRgn(clip);
}

TEST_F(ClassicDefinitionTest, AControlHasNoAuxiliaryRecordAClipOnlyWhenGivenOneAndNoDefinitionOfAnUnknownType)
{
    char placeholder = 0;
    // A non-null start value, so that the null checked below must have been written by the call.
    Handle record = reinterpret_cast<Handle>(&placeholder);
    EXPECT_FALSE(GetAuxiliaryControlRecord(nullptr, &record));
    EXPECT_EQ(record, nullptr);

    const PxViewRef view = Make(fRoot);
    const RgnHandle region = NewRgn();
    // A recognizable shape: it is still there after the copy below, which shows that copying a
    // missing clip leaves the region alone.
    SetRectRgn(region, 1, 2, 3, 4);
    Boolean hasClip = true;
    // Removing a clip from a view that has none is no error.
    EXPECT_EQ(_SetControlClipRegion(view, nullptr, 0), noErr);
    EXPECT_EQ(_CopyControlClipRegion(view, region, &hasClip), noErr);
    EXPECT_FALSE(hasClip);
    Rect bounds {};
    GetRegionBounds(region, &bounds);
    // The region was given as left 1, top 2, right 3, bottom 4, hence the order 2, 1, 4, 3 here.
    EXPECT_EQ(std::tie(bounds.top, bounds.left, bounds.bottom, bounds.right), std::tuple(2, 1, 4, 3));

    const RgnHandle clip = NewRgn();
    SetRectRgn(clip, 5, 6, 7, 8);
    EXPECT_EQ(_SetControlClipRegion(view, clip, 0), noErr);
    EXPECT_EQ(_CopyControlClipRegion(view, region, &hasClip), noErr);
    EXPECT_TRUE(hasClip);
    EXPECT_TRUE(EqualRgn(region, clip));
    // A null region takes away the clip just set, and the copy then reports none.
    EXPECT_EQ(_SetControlClipRegion(view, nullptr, 0), noErr);
    EXPECT_EQ(_CopyControlClipRegion(view, region, &hasClip), noErr);
    EXPECT_FALSE(hasClip);
    DisposeRgn(clip);
    DisposeRgn(region);

    ControlDefSpec unknown {};
    unknown.defType = static_cast<ControlDefType>(2);
    const Rect place { 0, 0, 20, 20 };
    // Preset to a known view, so that a write to the output on failure would show.
    ControlRef made = view;
    EXPECT_EQ(PxViewCreateCustom(fRoot, &place, &unknown, nullptr, &made), paramErr);
    EXPECT_EQ(made, view) << "the caller's output is left as it was";
}
