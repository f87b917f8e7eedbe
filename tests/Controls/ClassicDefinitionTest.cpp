// Controls that a classic definition procedure drives.
#include "InputTest.h"

#include <algorithm>
#include <map>

namespace {

constexpr SInt16 kDefinitionID = 200;
constexpr OSType kDataTag = 'data';
constexpr Rect kBounds { 20, 20, 40, 220 };

std::vector<ControlDefProcMessage> gMessages;
UInt32 gFeatures;
std::map<ControlDefProcMessage, PxRefCon> gAnswers;

/// A track whose thumb is its first ten pixels.
PxRefCon Definition(SInt16 inVariant, ControlRef inControl, ControlDefProcMessage inMessage, PxRefCon inParam)
{
    gMessages.push_back(inMessage);
    if (const auto answer = gAnswers.find(inMessage); answer != gAnswers.end())
        return answer->second;
    const auto high = static_cast<SInt16>(inParam >> 16), low = static_cast<SInt16>(inParam);
    switch (inMessage) {
    case kControlMsgTestNewMsgSupport: return gFeatures != 0 ? PxRefCon { kControlSupportsNewMessages } : 0;
    case kControlMsgGetFeatures: return gFeatures;
    case kControlMsgHitTest:
        if (!PtInRect(Point { high, low }, &kBounds))
            return kControlNoPart;
        return low < kBounds.left + 10 ? kViewPartIndicator : kViewPartButton;
    case kControlMsgCalcControlRegion: RectRgn(reinterpret_cast<RgnHandle>(inParam), &kBounds); return 0;
    case kControlMsgCalcIndicatorRegion: SetRectRgn(reinterpret_cast<RgnHandle>(inParam), 20, 20, 30, 40); return 0;
    case kControlMsgGetDragConstraint:
        *reinterpret_cast<IndicatorDragConstraint*>(inParam) = { kBounds, kBounds, kIndicatorAxisHorizontal };
        return 0;
    case kControlMsgPositionIndicator: SetControlValue(inControl, low); return 0;
    case kControlMsgContextualMenuClick:
        reinterpret_cast<ControlContextualMenuClickRec*>(inParam)->menuDisplayed = true;
        return 0;
    case kControlMsgGetData: {
        auto& access = *reinterpret_cast<ControlDataAccessRec*>(inParam);
        access.size = sizeof(inVariant);
        *reinterpret_cast<SInt16*>(access.dataPtr) = inVariant;
        return access.tag == kDataTag ? OSStatus { noErr } : kDataNotSupportedErr;
    }
    default: return 0;
    }
}

OSStatus Convert(
    const Rect*, SInt16, Boolean, SInt16 inMaximum, SInt16, SInt16, PxRefCon, ConstStr255Param, Collection ioData)
{
    const SInt32 maximum = inMaximum;
    return AddCollectionItem(ioData, kControlCollectionTagMaximum, 0, sizeof(maximum), &maximum);
}

class ClassicDefinitionTest : public InputTest {
protected:
    ClassicDefinitionTest()
        : InputTest(kWindowNoAttributes)
    {
        const ControlDefSpec definition { kControlDefProcPtr, { Definition } };
        EXPECT_EQ(RegisterControlDefinition(127, &definition, Convert), paramErr);
        EXPECT_EQ(RegisterControlDefinition(kDefinitionID, &definition, Convert), noErr);
    }

    ControlRef New(UInt32 inFeatures, SInt16 inVariant = 0)
    {
        gFeatures = inFeatures;
        gMessages.clear();
        gAnswers.clear();
        return NewControl(fWindow, &kBounds, nullptr, true, 0, 0, 500, kDefinitionID * 16 + inVariant, 0);
    }

    static bool Got(ControlDefProcMessage inMessage) { return std::ranges::count(gMessages, inMessage) != 0; }
};

TEST_F(ClassicDefinitionTest, FeaturesDecideWhichMessagesAreSent)
{
    const ControlRef old = New(0);
    Boolean displayed = true;
    EXPECT_EQ(HandleControlContextualMenuClick(old, { 25, 100 }, &displayed), noErr);
    EXPECT_FALSE(displayed);
    EXPECT_FALSE(Got(kControlMsgGetFeatures));
    DisposeControl(old);
    EXPECT_EQ(gMessages.back(), kControlMsgDispose);

    const ControlRef control = New(kControlSupportsDataAccess | kControlSupportsContextualMenus, 5);
    gMessages.resize(3);
    EXPECT_EQ(gMessages,
        (std::vector<SInt16> { kControlMsgInitialize, kControlMsgTestNewMsgSupport, kControlMsgGetFeatures }));
    HandleControlContextualMenuClick(control, { 25, 100 }, &displayed);
    EXPECT_TRUE(displayed);
    SInt16 buffer[8] {};
    Size size = 0;
    EXPECT_EQ(GetControlData(control, kControlNoPart, kDataTag, sizeof(buffer), buffer, &size), noErr);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(buffer[0], 5);

    RegisterControlDefinition(kDefinitionID, nullptr, nullptr);
    EXPECT_EQ(New(0), nullptr);
}

TEST_F(ClassicDefinitionTest, IsFoundTrackedAndDraggedInPortCoordinates)
{
    const ControlRef control = New(kControlSupportsGhosting);
    const ControlRef coveringLater = New(kControlSupportsGhosting);
    ControlRef found = nullptr;
    EXPECT_EQ(FindControl({ 25, 100 }, fWindow, &found), kViewPartButton);
    EXPECT_EQ(found, control);
    DisposeControl(coveringLater);

    Note(control, kEventControlHit, "hit");
    fDesk.Click(At(100, 25)).Drag(At(25, 30), At(75, 30));
    EXPECT_EQ(Settle(), (Log { "hit", "hit" }));
    EXPECT_TRUE(Got(kControlMsgDrawGhost));
    EXPECT_EQ(GetControlValue(control), 50);

    KillControls(fWindow);
    EXPECT_FALSE(IsValidControlHandle(control));
    EXPECT_EQ(GetKeyboardFocus(fWindow, &found), kNoRootControlErr);
}

TEST_F(ClassicDefinitionTest, AnyViewAnswersTheCommonMessages)
{
    const PxViewRef view = Make(fRoot);
    ControlKind kind {};
    ControlDataAccessRec access { kControlKindTag, 0, sizeof(kind), reinterpret_cast<Ptr>(&kind) };
    SendControlMessage(view, kControlMsgGetData, &access);
    EXPECT_EQ(kind.kind, kControlKindBaseView);
    EXPECT_EQ(SendControlMessage(view, kControlMsgTestNewMsgSupport, nullptr), kControlSupportsNewMessages);

    Size size = 0;
    EXPECT_EQ(GetControlDataSize(view, 0, kControlKindTag, &size), noErr);
    EXPECT_EQ(size, Size { sizeof(kind) });
    EXPECT_EQ(SetControlData(view, 0, kControlDontInvalidateOnVisChangeTag, 2, &kind), kDataSizeMismatchErr);
}

TEST_F(ClassicDefinitionTest, AnswersAreReadWholeAndADeclineLeavesTheEventUnanswered)
{
    const ControlRef control = New(kControlSupportsDragAndDrop | kControlIdlesWithTimer);
    SetControlDragTrackingEnabled(control, true);
    const auto send = [&](UInt32 inKind, auto&& inFill) {
        Ref<EventRef> event;
        CreateEvent(nullptr, kEventClassControl, inKind, 0, kEventAttributeNone, event.Out());
        inFill(event.Get());
        return std::pair { SendEventToEventTarget(event, GetControlEventTarget(control)), event };
    };
    const auto askForDrag = [&] {
        const auto [status, event] = send(kEventControlDragWithin, [](EventRef inEvent) {
            SetParam(inEvent, kEventParamDragRef, reinterpret_cast<DragRef>(uintptr_t { 1 }));
        });
        EXPECT_EQ(status, noErr);
        return GetParamOrZero<Boolean>(event, kEventParamControlWouldAcceptDrop);
    };
    const auto askWhereToScroll = [&] {
        return send(kEventControlGetScrollToHereStartPoint, [](EventRef inEvent) {
            SetParam(inEvent, kEventParamMouseLocation, Point { 25, 100 });
            SetParam(inEvent, kEventParamKeyModifiers, UInt32 { 0 });
        }).first;
    };

    gAnswers[kControlMsgDragWithin] = 0x100;
    EXPECT_TRUE(askForDrag()) << "an answer whose low byte is 0 still wants the drag";
    gAnswers[kControlMsgDragWithin] = 0;
    EXPECT_FALSE(askForDrag());

    const struct {
        PxRefCon answer;
        OSStatus status;
    } cases[] = { { 0, eventNotHandledErr }, { 0x10000, noErr }, { kViewPartIndicator, noErr } };
    for (const auto& c : cases) {
        gAnswers[kControlMsgGetScrollToHereStartPoint] = c.answer;
        EXPECT_EQ(askWhereToScroll(), c.status) << c.answer;
    }
}

}
