// The dual-icon text view, through a field of its kind with a menu icon on the left and a momentary one on the
// right: its parts, the walk of its focus, its icons' actions, the accepted text, and the icons' accessibility.

#include "InputTest.h"
#include "Support/EventCounter.h"

#include "Controls/Definitions/Text/UnicodeDualIconTextView.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Support/KyValues.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <array>

namespace {

// Exercises the dual-icon view through a small subclass that supplies the two icons' parts, bounds
// and behaviour and records what the view asks of it. The fixture's MakeField creates one such
// field in the window and keeps it in fField, which the other helpers and the tests read, so it
// has to be called first. Some tests call the view's own methods directly; others script clicks
// and keys on fDesk, run them, and call Settle so that queued work is done before they look.
// Results come back through press counters, recorded drawing states, control data and
// accessibility elements.
constexpr ControlPartCode kMenuPart = 1, kCancelPart = 2;
// With MakeField's width of 200, the left icon covers 0 to 16, the text 16 to 184 and the right
// icon 184 to 200. The offsets 4, 100 and 196 used by the tests fall in these three areas.
constexpr float kIconWidth = 16;

// Answers the view's questions about its icons and replaces the drawing with a record of the state
// passed in. The right icon's behaviour is not overridden, so it keeps the base class's answer,
// while the left one asks for a menu.
class IconField : public PxDualIconTextView {
public:
    using PxDualIconTextView::PxDualIconTextView;
    static KyStringRef GetClassID() { return RegisteredClassID<IconField, PxView>(KYSTR("test.IconField")); }

    bool HasLeftIcon() override { return true; }
    bool HasRightIcon() override { return true; }
    ControlPartCode GetLeftIconPart() override { return kMenuPart; }
    ControlPartCode GetRightIconPart() override { return kCancelPart; }
    IconBehavior GetLeftIconBehavior() override { return kDisplayMenu; }
    void LeftIconPressed() override { ++leftPresses; }
    void RightIconPressed() override { ++rightPresses; }
    void GetLeftIconBounds(PxRect* outBounds) override { *outBounds = Edge(0); }
    void GetRightIconBounds(PxRect* outBounds) override { *outBounds = Edge(GetBounds().size.width - kIconWidth); }
    // The inset takes 16 from the left and 16 from the right and nothing from the height, so the
    // text lies exactly between the two icons.
    void GetTextFieldBounds(PxRect* outBounds) override { *outBounds = DwRectInset(GetBounds(), kIconWidth, 0); }
    void DrawFrame(DwContextRef, ThemeDrawState inState) override { drawnStates[0] = inState; }
    void DrawLeftIcon(DwContextRef, ThemeDrawState inState) override { drawnStates[1] = inState; }
    void DrawRightIcon(DwContextRef, ThemeDrawState inState) override { drawnStates[2] = inState; }

    int leftPresses = 0;
    int rightPresses = 0;
    /// The states in which the frame, the left icon and the right icon were last drawn.
    std::array<ThemeDrawState, 3> drawnStates { 9, 9, 9 };

private:
    // A strip as wide as an icon and as high as the view, inLeft from its left edge. It adds the
    // origin of the bounds, so it also holds for bounds that do not start at zero.
    PxRect Edge(float inLeft)
    {
        const PxRect bounds = GetBounds();
        return { { bounds.origin.x + inLeft, bounds.origin.y }, { kIconWidth, bounds.size.height } };
    }
};

class DualIconTextViewTest : public InputTest {
protected:
    // Builds the field the way the toolbox builds a registered class: a construct event carries
    // the root, the bounds and the text to PxObjectCreate. The reference returned and fField name
    // the same object, one for calling C++ methods and the other for toolbox calls.
    IconField& MakeField(KyStringRef inText)
    {
        // Top, left, bottom, right: 200 wide and 20 high.
        const Rect bounds { 20, 20, 40, 220 };
        Ref<EventRef> event;
        EXPECT_EQ(CreateControlConstructEvent(fRoot, &bounds, nullptr, event.Out()), noErr);
        SetParam(event, kEventParamText, inText);
        PxObjectRef object = nullptr;
        EXPECT_EQ(PxObjectCreate(IconField::GetClassID(), event, &object), noErr);
        fField = reinterpret_cast<ControlRef>(object);
        // Hits, clicks and drawing need a visible view, so the field is shown before a test gets
        // it.
        SetControlVisibility(fField, true, true);
        return *ViewCast<IconField>(fField);
    }

    // Takes a distance from the field's left edge and tests a point 5 below its top, in the view's
    // own coordinates. The part starts as 0, so a miss reads as no part.
    ControlPartCode PartAt(float inX)
    {
        PxRect bounds {};
        PxViewGetBounds(fField, &bounds);
        const PxPoint point { bounds.origin.x + inX, bounds.origin.y + 5 };
        PxViewPartCode part = 0;
        PxViewGetPartHit(fField, &point, &part);
        return part;
    }

    ControlRef fField = nullptr;
};

TEST_F(DualIconTextViewTest, TheFocusWalksFromIconToTextToIconOnlyWithFullKeyboardAccess)
{
    IconField& field = MakeField(KYSTR("text"));
    EXPECT_EQ(PartAt(4), kMenuPart);
    EXPECT_EQ(PartAt(100), kControlEditTextPart);
    EXPECT_EQ(PartAt(196), kCancelPart);

    // Asks for the next or previous part up to four times, which is three parts and the step out
    // of the field, and stops at no part. Each walk therefore leaves the field unfocused, which is
    // where the following walk begins. The -9 would show a call that left its answer unset.
    const auto walk = [&field](ControlFocusPart inDirection, bool inEverything) {
        std::vector<ControlPartCode> parts;
        for (int step = 0; step < 4; ++step) {
            ControlPartCode part = -9;
            field.SetFocusPartSelf(inDirection, inEverything, &part);
            parts.push_back(part);
            if (part == kControlNoPart)
                break;
        }
        return parts;
    };
    EXPECT_EQ(walk(kControlFocusNextPart, true), (std::vector<ControlPartCode> { kMenuPart, 5, kCancelPart, 0 }));
    EXPECT_EQ(walk(kControlFocusPrevPart, true), (std::vector<ControlPartCode> { kCancelPart, 5, kMenuPart, 0 }));
    // Without full keyboard access the icons are passed over: the text part comes first and the
    // step after it leaves the field.
    EXPECT_EQ(walk(kControlFocusNextPart, false), (std::vector<ControlPartCode> { 5, 0 }));

    const Boolean locked = true;
    // The lock is one byte, and a size of 2 is refused before the right size is tried, so the
    // field is still unlocked here.
    EXPECT_EQ(SetControlData(fField, 0, kControlEditTextLockedTag, 2, &locked), kDataSizeMismatchErr);
    EXPECT_EQ(SetControlData(fField, 0, kControlEditTextLockedTag, 1, &locked), noErr);
    ControlPartCode part = -9;
    EXPECT_FALSE(field.SetFocusPartSelf(kControlEditTextPart, false, &part));
    // A refused focus leaves the caller's part as it was, not set to no part.
    EXPECT_EQ(part, -9);
}

TEST_F(DualIconTextViewTest, AMenuIconActsAtOnceAndAMomentaryOneWhenReleasedOverIt)
{
    IconField& field = MakeField(KYSTR("text"));
    ControlPartCode hit = 0;
    // A simulated hit on the menu icon counts as a press with no mouse release behind it.
    EXPECT_EQ(field.SimulateHitSelf(kMenuPart, 0, &hit), noErr);
    EXPECT_EQ(hit, kMenuPart);
    EXPECT_EQ(field.leftPresses, 1);
    EXPECT_EQ(field.rightPresses, 0);
    Settle();
    const PxRect frame = FrameOf(fField);
    fDesk.Click(At(frame.origin.x + 196, frame.origin.y + 5)).Run();
    EXPECT_EQ(field.rightPresses, 1);
    // The press begins on the right icon at 196 but is released over the text's column and far
    // below the field, so the count stays at the 1 of the click before.
    fDesk.Press(At(frame.origin.x + 196, frame.origin.y + 5)).MoveTo(At(frame.origin.x + 100, 250)).Release().Run();
    EXPECT_EQ(field.rightPresses, 1);
}

TEST_F(DualIconTextViewTest, ReturnInTheTextSelectsItAll)
{
    MakeField(KYSTR("all of it"));
    ASSERT_EQ(SetKeyboardFocus(fWindow, fField, kControlEditTextPart), noErr);
    Settle();
    // A caret inside the text, with nothing selected, so that the selection of 0 to 9 can come
    // only from the Return key. The text has nine characters, and reading it back shows that no
    // line break was typed.
    EXPECT_EQ(SetViewData(fField, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 2, 2 }), noErr);
    fDesk.Key(kVirtualKeyReturn).Run();
    ControlEditTextSelectionRec selection {};
    EXPECT_EQ(GetViewData(fField, kControlEditTextSelectionTag, &selection), noErr);
    EXPECT_EQ(selection.selStart, 0);
    EXPECT_EQ(selection.selEnd, 9);
    KyStringRef text = nullptr;
    EXPECT_EQ(GetViewData(fField, kControlEditTextKyStringTag, &text), noErr);
    EXPECT_EQ(ToStdString(text), "all of it");
    KyRelease(text);
}

TEST_F(DualIconTextViewTest, TheTextElementStandsForTheFieldWithTheIconsAsItsLastChildren)
{
    MakeField(KYSTR("text"));
    Settle();
    // Identifier 0 stands for the view itself; its parts have elements with identifiers of their
    // own.
    const auto field = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(fField), 0));
    Ref<KyTypeRef> children;
    ASSERT_EQ(AXUIElementCopyAttributeValue(field, KYSTR("AXChildren"), children.Out()), noErr);
    ASSERT_EQ(KyArrayGetCount(static_cast<KyArrayRef>(children.Get())), 1);
    const auto text = static_cast<AXUIElementRef>(
        const_cast<void*>(KyArrayGetValueAtIndex(static_cast<KyArrayRef>(children.Get()), 0)));

    Ref<KyTypeRef> icons;
    ASSERT_EQ(AXUIElementCopyAttributeValue(text, KYSTR("AXChildren"), icons.Out()), noErr);
    const auto array = static_cast<KyArrayRef>(icons.Get());
    ASSERT_GE(KyArrayGetCount(array), 2);
    const KyIndex count = KyArrayGetCount(array);
    std::vector<std::string> roles;
    // The icons are counted from the end, because the text may have other children before them.
    // The left icon is at count - 2 with identifier 150, the right one at count - 1 with 151.
    for (KyIndex index = count - 2; index < count; ++index) {
        const auto icon = static_cast<AXUIElementRef>(const_cast<void*>(KyArrayGetValueAtIndex(array, index)));
        UInt64 identifier = 0;
        AXUIElementGetIdentifier(icon, &identifier);
        EXPECT_EQ(identifier, UInt64(index == count - 2 ? 150 : 151));
        Ref<KyTypeRef> role;
        ASSERT_EQ(AXUIElementCopyAttributeValue(icon, KYSTR("AXRole"), role.Out()), noErr);
        roles.push_back(ToStdString(static_cast<KyStringRef>(role.Get())));
    }
    // The roles follow the behaviours: the icon that shows a menu is a menu button, the other a
    // plain button.
    EXPECT_EQ(roles, (std::vector<std::string> { "AXMenuButton", "AXButton" }));
}

TEST_F(DualIconTextViewTest, APointOverAnIconFindsThatIconAndOneOverTheTextFindsTheText)
{
    MakeField(KYSTR("text"));
    Settle();
    // Looks up the element at a point of the window, where the field starts at 20: 212 is 192 into
    // the field and so on the right icon, 28 is 8 into it and on the left one, and 120 is in the
    // text. The height of 30 is halfway down the field.
    const auto identifierAt = [](float inX) {
        const DwPoint where = At(inX, 30);
        Ref<AXUIElementRef> found;
        EXPECT_EQ(
            AXUIElementCopyElementAtPosition(Adopted(AXUIElementCreateApplication()), where.x, where.y, found.Out()),
            noErr);
        // Stays 99 when nothing is found, which keeps that apart from the 0 expected for the text.
        UInt64 identifier = 99;
        if (found != nullptr)
            AXUIElementGetIdentifier(found, &identifier);
        Ref<KyTypeRef> role;
        if (found != nullptr)
            AXUIElementCopyAttributeValue(found, KYSTR("AXRole"), role.Out());
        return std::pair { identifier, role != nullptr ? ToStdString(KyCast<KyStringRef>(role.Get())) : "" };
    };
    EXPECT_EQ(identifierAt(212), (std::pair<UInt64, std::string> { 151, "AXButton" }));
    EXPECT_EQ(identifierAt(28), (std::pair<UInt64, std::string> { 150, "AXMenuButton" }));
    EXPECT_EQ(identifierAt(120), (std::pair<UInt64, std::string> { 0, "AXTextField" }));
}

TEST_F(DualIconTextViewTest, TheTextElementConfirmsFromTheQueueAndTakesOnlyATrueFocus)
{
    MakeField(KYSTR("text"));
    Settle();
    const auto field = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(fField), 0));
    Ref<KyTypeRef> children;
    ASSERT_EQ(AXUIElementCopyAttributeValue(field, KYSTR("AXChildren"), children.Out()), noErr);
    ASSERT_EQ(KyArrayGetCount(static_cast<KyArrayRef>(children.Get())), 1);
    const auto text = static_cast<AXUIElementRef>(
        const_cast<void*>(KyArrayGetValueAtIndex(static_cast<KyArrayRef>(children.Get()), 0)));

    int accepted = 0;
    InstallEventCounter(GetControlEventTarget(fField), kEventClassTextField, kEventTextAccepted, &accepted);
    EXPECT_EQ(AXUIElementPerformAction(text, KYSTR("AXConfirm")), noErr);
    // The action returns before the event is sent, so the count moves only after Settle has let
    // the queue run.
    EXPECT_EQ(accepted, 0) << "the confirmation waits for the queue";
    Settle();
    EXPECT_EQ(accepted, 1);

    // Taking the focus away is answered without an error while nothing is focused, and must not
    // focus the field by mistake.
    EXPECT_EQ(AXUIElementSetAttributeValue(text, KYSTR("AXFocused"), kKyBooleanFalse), noErr);
    EXPECT_EQ(InputTest::Focus(), nullptr);
    EXPECT_EQ(AXUIElementSetAttributeValue(text, KYSTR("AXFocused"), kKyBooleanTrue), noErr);
    EXPECT_EQ(InputTest::Focus(), reinterpret_cast<PxViewRef>(fField));
    ControlPartCode part = kControlNoPart;
    PxViewGetFocusPart(reinterpret_cast<PxViewRef>(fField), &part);
    EXPECT_EQ(part, kControlEditTextPart);
}

TEST_F(DualIconTextViewTest, AClickInTheTextFocusesItThereAndALockedFieldTakesNeitherFocusNorCaret)
{
    MakeField(KYSTR("some text"));
    Settle();
    const PxRect frame = FrameOf(fField);
    const auto selection = [this] {
        ControlEditTextSelectionRec range {};
        EXPECT_EQ(GetViewData(fField, kControlEditTextSelectionTag, &range), noErr);
        return std::pair { range.selStart, range.selEnd };
    };
    fDesk.Click(At(frame.origin.x + 60, frame.origin.y + 10)).Run();
    EXPECT_EQ(InputTest::Focus(), reinterpret_cast<PxViewRef>(fField));
    ControlPartCode part = kControlNoPart;
    PxViewGetFocusPart(reinterpret_cast<PxViewRef>(fField), &part);
    EXPECT_EQ(part, kControlEditTextPart);
    const auto caret = selection();
    // Equal ends mean a caret. Had the click left the whole text selected, they would be 0 and 9.
    EXPECT_EQ(caret.first, caret.second);
    EXPECT_GT(caret.first, 0) << "the caret stands where the text was clicked";
    EXPECT_LT(caret.first, 9);

    Size size = 0;
    // With no buffer the call reports just the size, which is how a caller learns how much to
    // provide.
    EXPECT_EQ(GetControlData(fField, 0, kControlEditTextLockedTag, 0, nullptr, &size), noErr);
    EXPECT_EQ(size, 1);
    const Boolean locked = true;
    ASSERT_EQ(SetControlData(fField, 0, kControlEditTextLockedTag, 1, &locked), noErr);
    EXPECT_EQ(InputTest::Focus(), nullptr) << "locking the focused field takes the focus away";
    // Read after the lock and not before it, since losing the focus may itself change the
    // selection reported. The later click is compared with this state.
    const auto unfocused = selection();
    Boolean kept = false;
    UInt16 wide = 0;
    EXPECT_EQ(GetControlData(fField, 0, kControlEditTextLockedTag, sizeof(wide), &wide, nullptr), kDataSizeMismatchErr);
    EXPECT_EQ(GetControlData(fField, 0, kControlEditTextLockedTag, 1, &kept, nullptr), noErr);
    EXPECT_TRUE(kept);
    // 170 is still inside the text area but well away from the first click at 60, so a caret that
    // followed this click would be noticed.
    fDesk.Click(At(frame.origin.x + 170, frame.origin.y + 10)).Run();
    EXPECT_EQ(InputTest::Focus(), nullptr);
    EXPECT_EQ(selection(), unfocused) << "a click in a locked field leaves the selection";
    EXPECT_NE(SetKeyboardFocus(fWindow, fField, kControlEditTextPart), noErr);
    EXPECT_EQ(InputTest::Focus(), nullptr);
}

TEST_F(DualIconTextViewTest, ASpacePressesTheFocusedIconAndIsTypedIntoTheFocusedText)
{
    IconField& field = MakeField(KYSTR("text"));
    Settle();
    ASSERT_EQ(SetKeyboardFocus(fWindow, fField, kMenuPart), noErr);
    fDesk.Type(" ").Run();
    EXPECT_EQ(field.leftPresses, 1);
    ASSERT_EQ(SetKeyboardFocus(fWindow, fField, kCancelPart), noErr);
    fDesk.Type(" ").Run();
    EXPECT_EQ(field.rightPresses, 1);
    ASSERT_EQ(SetKeyboardFocus(fWindow, fField, kControlEditTextPart), noErr);
    // The caret goes behind the last character first; with the whole text selected, the space
    // would replace it instead of giving "text ".
    EXPECT_EQ(SetViewData(fField, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 4, 4 }), noErr);
    fDesk.Type(" ").Run();
    // Both counts keep the 1 they had from the icons, so the space went to the text and pressed
    // nothing.
    EXPECT_EQ(std::pair(field.leftPresses, field.rightPresses), std::pair(1, 1));
    KyStringRef text = nullptr;
    EXPECT_EQ(GetViewData(fField, kControlEditTextKyStringTag, &text), noErr);
    EXPECT_EQ(ToStdString(text), "text ");
    KyRelease(text);
}

TEST_F(DualIconTextViewTest, AFieldThatTakesNoInputDrawsItsFrameAndIconsInactive)
{
    IconField& field = MakeField(KYSTR("text"));
    Settle();
    // Marks the three slots with 9, forces a redraw and returns what the drawing methods recorded.
    // A part that is not drawn keeps its 9 and fails the comparison.
    const auto drawn = [&] {
        field.drawnStates = { 9, 9, 9 };
        PxViewSetNeedsDisplay(reinterpret_cast<PxViewRef>(fField), true);
        Settle();
        return field.drawnStates;
    };
    using States = std::array<ThemeDrawState, 3>;
    EXPECT_EQ(drawn(), (States { kThemeStateActive, kThemeStateActive, kThemeStateActive }));
    DisableControl(fField);
    EXPECT_EQ(drawn(), (States { kThemeStateInactive, kThemeStateInactive, kThemeStateInactive }));
    // Enabling the field again shows that the state is taken anew at each drawing and does not
    // stick once inactive.
    EnableControl(fField);
    EXPECT_EQ(drawn(), (States { kThemeStateActive, kThemeStateActive, kThemeStateActive }));
}

}
