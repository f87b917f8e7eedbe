// The segmented view: its segments, their widths, clicks, keys and commands, its archive, in both kinds of window.

#include "InputTest.h"

#include "Controls/Source/PxViewInternal.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Support/KyValues.h"
#include "ToolboxUtils/Drawing/ImageUtilities.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>
#include <Plexa/Private/SegmentViewPrivate.h>

#include <set>

namespace {

// NoteCommands logs no command but this one, so other commands passing through the same targets do
// not disturb the log.
constexpr UInt32 kCommandTwo = 'two ';

// Each test runs once in a compositing window and once in one without that attribute; the
// parameter reaches the base class through the constructor. Segments are numbered from 1
// throughout, and the same numbers serve as focus parts and accessibility identifiers.
class SegmentedViewTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    SegmentedViewTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
    }

    PxViewRef MakeSegments(std::initializer_list<const char*> inLabels, PxRect inFrame = Box(20, 20, 300, 30))
    {
        PxViewRef view = nullptr;
        EXPECT_EQ(PxSegmentedViewCreate(&inFrame, &view), noErr);
        EXPECT_EQ(PxViewAddSubview(fRoot, view), noErr);
        PxViewSetVisible(view, true);
        // The count comes before the labels because a segment must exist before anything can be
        // set on it.
        EXPECT_EQ(PxSegmentedViewSetSegmentCount(view, static_cast<UInt32>(inLabels.size())), noErr);
        UInt32 index = 0;
        for (const char* label : inLabels)
            PxSegmentedViewSetSegmentLabel(view, ++index, MakeString(label));
        return view;
    }

    // Expected sizes are read from the theme at run time, so the tests compare the view with the
    // theme and not with fixed numbers.
    static SInt32 Metric(ThemeMetric inMetric)
    {
        SInt32 value = 0;
        GetThemeMetric(inMetric, &value);
        return value;
    }

    /// The middle of a segment, on the screen.
    static DwPoint CenterOf(PxViewRef inView, UInt32 inSegment)
    {
        // Accessibility is asked where the segment lies, using the view with the segment's number
        // as identifier, so no layout is repeated here. It also works for a disabled segment. An
        // element at (40, 60) of size 50 by 30 gives (65, 75).
        const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(
            reinterpret_cast<PxObjectRef>(inView), static_cast<UInt64>(inSegment)));
        Ref<KyTypeRef> position, size;
        AXUIElementCopyAttributeValue(element, KYSTR("AXPosition"), position.Out());
        AXUIElementCopyAttributeValue(element, KYSTR("AXSize"), size.Out());
        PxRect area {};
        AXValueGetValue(static_cast<AXValueRef>(position.Get()), kAXValueDwPointType, &area.origin);
        AXValueGetValue(static_cast<AXValueRef>(size.Get()), kAXValueDwSizeType, &area.size);
        return { DwRectGetMidX(area), DwRectGetMidY(area) };
    }

    static ControlPartCode FocusPartOf(PxViewRef inView)
    {
        ControlPartCode part = kControlNoPart;
        PxViewGetFocusPart(inView, &part);
        return part;
    }

    /// Notes each command that reaches a target.
    void NoteCommands(EventTargetRef inTarget, const char* inWord)
    {
        static constexpr EventTypeSpec kType { kEventClassCommand, kEventCommandProcess };
        fWords.emplace_back(inWord);
        InstallEventHandler(
            inTarget,
            [](EventHandlerCallRef, EventRef inEvent, void* inNote) -> OSStatus {
                // The handler captures nothing, so the log and the word to write come in as a pair
                // through the user data.
                auto& note = *static_cast<std::pair<Log*, std::string>*>(inNote);
                if (GetParamOrZero<PxCommand>(inEvent, kEventParamDirectObject).commandID == kCommandTwo)
                    note.first->push_back(note.second);
                // Leaving the event unhandled lets it travel on, which is how one command can be
                // noted at the view and then at the window.
                return eventNotHandledErr;
            },
            1, &kType, &fNotes.emplace_back(&fLog, inWord), nullptr);
    }

    std::list<std::string> fWords;
    // Handlers keep the addresses of these pairs. A list leaves its elements in place as it grows,
    // where a vector could move them.
    std::list<std::pair<Log*, std::string>> fNotes;
};

INSTANTIATE_TEST_SUITE_P(Compositing, SegmentedViewTest, testing::Bool());

TEST_P(SegmentedViewTest, NewSegmentsAreMomentaryEnabledAndAutomatic)
{
    PxViewRef view = nullptr;
    // A view may be created without bounds. It is not added to a window here, so the test releases
    // it at the end.
    ASSERT_EQ(PxSegmentedViewCreate(nullptr, &view), noErr);
    EXPECT_EQ(PxSegmentedViewGetSegmentCount(view), 0u);
    ASSERT_EQ(PxSegmentedViewSetSegmentCount(view, 3), noErr);
    for (UInt32 segment = 1; segment <= 3; ++segment) {
        EXPECT_EQ(PxSegmentedViewGetSegmentBehavior(view, segment), kPxSegmentBehaviorMomentary);
        EXPECT_TRUE(PxSegmentedViewIsSegmentEnabled(view, segment));
        // The flag starts false and the label below starts as "x", so both checks prove that the
        // calls wrote their answers.
        Boolean automatic = false;
        EXPECT_EQ(PxSegmentedViewGetSegmentContentWidth(view, segment, &automatic), 0.f);
        EXPECT_TRUE(automatic);
        KyStringRef label = KYSTR("x");
        EXPECT_EQ(PxSegmentedViewCopySegmentLabel(view, segment, &label), noErr);
        EXPECT_EQ(label, nullptr);
    }
    // The control's range is 1 to the segment count, since its value names a segment.
    EXPECT_EQ(GetControl32BitMinimum(view), 1);
    EXPECT_EQ(GetControl32BitMaximum(view), 3);

    // A number out of range gets the default behaviour from the getter, while the setter below
    // refuses segment 4 of 3 with an error.
    EXPECT_EQ(PxSegmentedViewGetSegmentBehavior(view, 0), kPxSegmentBehaviorMomentary);
    EXPECT_EQ(PxSegmentedViewSetSegmentCommand(view, 4, 1), paramErr);
    EXPECT_EQ(PxSegmentedViewSetSegmentCount(fRoot, 2), kInvalidViewErr);
    EXPECT_EQ(PxSegmentedViewGetSegmentCount(fRoot), 0u);
    KyRelease(view);
}

TEST_P(SegmentedViewTest, WidthsAddTheCapsAndSeparators)
{
    const PxViewRef view = MakeSegments({ "", "", "" });
    const float contents[] = { 40, 50, 60 };
    for (UInt32 segment = 1; segment <= 3; ++segment)
        PxSegmentedViewSetSegmentContentWidth(view, segment, false, contents[segment - 1]);
    const SInt32 left = Metric(kThemeMetricSegmentLeftCapWidth), right = Metric(kThemeMetricSegmentRightCapWidth);
    const SInt32 middle = Metric(kThemeMetricSegmentMiddleCapWidth);
    const SInt32 separator = Metric(kThemeMetricSegmentSeparatorWidth);
    // An outer segment has its end cap and one middle cap, the inner one has two middle caps, and
    // the last has no separator. In total that is 150 plus the left cap, four middle caps, the
    // right cap and two separators.
    const float expected = (40 + left + middle + separator) + (50 + 2 * middle + separator) + (60 + middle + right);
    PxRect optimal {};
    ASSERT_EQ(PxViewGetOptimalBounds(view, &optimal, nullptr), noErr);
    EXPECT_EQ(optimal.size.width, expected);
    EXPECT_EQ(optimal.size.height, Metric(kThemeMetricSegmentHeight));

    // A label's width is measured and padded on both sides, then rounded up.
    PxSegmentedViewSetSegmentContentWidth(view, 1, true, 0);
    PxSegmentedViewSetSegmentLabel(view, 1, KYSTR("Label"));
    const float labelWidth = PxSegmentedViewGetSegmentContentWidth(view, 1, nullptr);
    // The padding is 17 on each side, so a label that was measured at all must come out wider than
    // 34.
    EXPECT_GT(labelWidth, 2 * 17);
    EXPECT_EQ(labelWidth, std::ceil(labelWidth));

    // A smaller size measures again with its own metrics.
    SetViewData(view, kControlSizeTag, ControlSize { kControlSizeSmall });
    // The label is unchanged, so the narrower result can only come from measuring it again for the
    // small size.
    EXPECT_LT(PxSegmentedViewGetSegmentContentWidth(view, 1, nullptr), labelWidth);
    ASSERT_EQ(PxViewGetOptimalBounds(view, &optimal, nullptr), noErr);
    EXPECT_EQ(optimal.size.height, Metric(kThemeMetricSmallSegmentHeight));
}

TEST_P(SegmentedViewTest, RadioSegmentsShareTheViewsValue)
{
    const PxViewRef view = MakeSegments({ "A", "B", "C" });
    for (UInt32 segment = 1; segment <= 3; ++segment)
        PxSegmentedViewSetSegmentBehavior(view, segment, kPxSegmentBehaviorRadio);
    // The 0 passed in does not clear the segment: setting a radio segment's value selects it, and
    // the control's value becomes its number, 2. Reading back then gives 1 for the selected
    // segment and 0 for another.
    ASSERT_EQ(PxSegmentedViewSetSegmentValue(view, 2, 0), noErr);
    EXPECT_EQ(GetControl32BitValue(view), 2);
    EXPECT_EQ(PxSegmentedViewGetSegmentValue(view, 2), 1);
    EXPECT_EQ(PxSegmentedViewGetSegmentValue(view, 1), 0);

    PxSegmentedViewSetSegmentBehavior(view, 3, kPxSegmentBehaviorToggles);
    PxSegmentedViewSetSegmentValue(view, 3, 7);
    // A toggle keeps a value of its own, 7 here, and the radio selection held in the control's
    // value stays at 2.
    EXPECT_EQ(PxSegmentedViewGetSegmentValue(view, 3), 7);
    EXPECT_EQ(GetControl32BitValue(view), 2);
}

TEST_P(SegmentedViewTest, SegmentsHoldTheirImagesAndLabels)
{
    const PxViewRef view = MakeSegments({ "A", "B", "C" });
    const auto image = Adopted(DwBitmapContextCreateImage(Adopted(
        DwBitmapContextCreate(nullptr, 16, 16, 8, 0, GetDisplayRGBColorspace(), kDwImageAlphaPremultipliedFirst))));
    // The count is taken before the view has the image, so that each later count can be compared
    // with it.
    const KyIndex before = KyGetRetainCount(image);
    ControlButtonContentInfo content { kControlContentDwImageRef, { .imageRef = image } };
    ASSERT_EQ(PxSegmentedViewSetSegmentImage(view, 3, &content), noErr);
    // The view accounts for two references while it holds the image, and the test pins that
    // number. Both must be gone once the segment is removed.
    EXPECT_EQ(KyGetRetainCount(image), before + 2);
    const ControlButtonContentInfo wrong { kControlContentIconSuiteRes, {} };
    EXPECT_EQ(PxSegmentedViewSetSegmentImage(view, 3, &wrong), paramErr);
    // The content type is filled in by the caller as a request, and asking for an icon where an
    // image is held is refused.
    ControlButtonContentInfo askedIcon { kControlContentIconRef, {} };
    EXPECT_EQ(PxSegmentedViewCopySegmentImage(view, 3, &askedIcon), paramErr);
    ControlButtonContentInfo copy { kControlContentDwImageRef, {} };
    ASSERT_EQ(PxSegmentedViewCopySegmentImage(view, 3, &copy), noErr);
    EXPECT_EQ(copy.u.imageRef, image.Get());
    // The copy gives the caller a reference of its own. Without this release the final count would
    // be one too high.
    DwImageRelease(copy.u.imageRef);

    // Growing keeps what the first segments hold; shrinking lets the last one's image go.
    ASSERT_EQ(PxSegmentedViewSetSegmentCount(view, 5), noErr);
    KyStringRef label = nullptr;
    PxSegmentedViewCopySegmentLabel(view, 2, &label);
    EXPECT_EQ(ToStdString(label), "B");
    KyRelease(label);
    EXPECT_EQ(PxSegmentedViewGetSegmentImageContentType(view, 3), kControlContentDwImageRef);
    // Going down to two segments drops the third, which held the image.
    ASSERT_EQ(PxSegmentedViewSetSegmentCount(view, 2), noErr);
    EXPECT_EQ(KyGetRetainCount(image), before);

    // An empty label counts as none: it reads back as null, not as an empty string.
    ASSERT_EQ(PxSegmentedViewSetSegmentLabel(view, 1, KYSTR("")), noErr);
    label = KYSTR("x");
    EXPECT_EQ(PxSegmentedViewCopySegmentLabel(view, 1, &label), noErr);
    EXPECT_EQ(label, nullptr);
}

TEST_P(SegmentedViewTest, ClicksSelectRadioSegmentsAndSendTheirCommands)
{
    const PxViewRef view = MakeSegments({ "One", "Two", "Three" });
    for (UInt32 segment = 1; segment <= 3; ++segment)
        PxSegmentedViewSetSegmentBehavior(view, segment, kPxSegmentBehaviorRadio);
    PxSegmentedViewSetSegmentCommand(view, 2, kCommandTwo);
    // Layout must be finished before the centres of the segments are asked for.
    Settle();
    NoteCommands(PxViewGetEventTarget(view), "view");
    NoteCommands(GetWindowEventTarget(fWindow), "window");

    fDesk.Click(CenterOf(view, 2)).Run();
    EXPECT_EQ(GetControl32BitValue(view), 2);
    // The command reaches the view first and then the window, because the handler on the view
    // leaves it unhandled.
    EXPECT_EQ(TakeLog(), (Log { "view", "window" }));

    PxSegmentedViewSetSegmentEnabled(view, 3, false);
    fDesk.Click(CenterOf(view, 3)).Run();
    EXPECT_EQ(GetControl32BitValue(view), 2) << "a disabled segment is not hit";

    // With this attribute the command starts at the user focus instead of the view, so the view's
    // handler does not see it.
    PxSegmentedViewChangeSegmentAttributes(view, 2, kPxSegmentSendCmdToUserFocus, 0);
    fDesk.Click(CenterOf(view, 2)).Run();
    EXPECT_EQ(TakeLog(), Log { "window" }) << "the user focus is the window, not the view";
}

TEST_P(SegmentedViewTest, ArrowsMoveTheFocusOverEnabledSegmentsAndSpacePresses)
{
    _SetFullTabbingEnabled(true);
    const PxViewRef view = MakeSegments({ "One", "Two", "Three", "Four" });
    for (UInt32 segment = 1; segment <= 4; ++segment)
        PxSegmentedViewSetSegmentBehavior(view, segment, kPxSegmentBehaviorRadio);
    PxSegmentedViewSetSegmentEnabled(view, 3, false);
    Settle();
    ASSERT_EQ(SetKeyboardFocus(fWindow, view, kControlFocusNextPart), noErr);
    EXPECT_EQ(FocusPartOf(view), 1);
    // Starting from 1, the right arrow goes to 2, skips the disabled 3 to reach 4, then wraps to
    // 1; the left arrow wraps back to 4.
    const struct {
        UInt16 key;
        ControlPartCode focus;
    } steps[] = {
        { kVirtualKeyRightArrow, 2 },
        { kVirtualKeyRightArrow, 4 },
        { kVirtualKeyRightArrow, 1 },
        { kVirtualKeyLeftArrow, 4 },
    };
    for (const auto& step : steps) {
        fDesk.Key(step.key).Run();
        EXPECT_EQ(FocusPartOf(view), step.focus) << step.key;
    }
    fDesk.Key(kVirtualKeySpace).Run();
    EXPECT_EQ(GetControl32BitValue(view), 4);

    // Stepping on from the last segment leaves the view.
    ControlPartCode actual = 4;
    // Unlike the right arrow, which wraps from 4 to 1, the move to the next part answers
    // kControlNoPart, so the focus can pass to another control.
    EXPECT_TRUE(PxView::FindPxView(view)->SetFocusPartSelf(kControlFocusNextPart, false, &actual));
    EXPECT_EQ(actual, kControlNoPart);
}

TEST_P(SegmentedViewTest, EachSegmentIsAnElementWithTheRoleOfItsBehaviour)
{
    _SetFullTabbingEnabled(true);
    const PxViewRef view = MakeSegments({ "Go", "Pick", "Check", "Stay", "Odd" });
    // The last behaviour, 9, is none of the named ones; its segment is expected to have no role at
    // all.
    const PxSegmentBehavior behaviours[] = { kPxSegmentBehaviorMomentary, kPxSegmentBehaviorRadio,
        kPxSegmentBehaviorToggles, kPxSegmentBehaviorSticky, 9 };
    for (UInt32 segment = 1; segment <= 5; ++segment)
        PxSegmentedViewSetSegmentBehavior(view, segment, behaviours[segment - 1]);
    PxSegmentedViewSetSegmentValue(view, 3, 1);
    PxSegmentedViewSetSegmentEnabled(view, 4, false);
    Settle();
    // Identifier 0 stands for the view itself, and 1 upwards for its segments.
    const auto element = [view](UInt64 inSegment) {
        return Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(view), inSegment));
    };
    const auto value = [](AXUIElementRef inElement, KyStringRef inName) {
        Ref<KyTypeRef> answer;
        AXUIElementCopyAttributeValue(inElement, inName, answer.Out());
        return answer;
    };
    const auto text = [&](UInt64 inSegment, KyStringRef inName) {
        const Ref<KyTypeRef> answer = value(element(inSegment), inName);
        // A missing attribute is turned into the word "none", so that it can stand in the table of
        // roles.
        return answer != nullptr ? ToStdString(KyCast<KyStringRef>(answer.Get())) : std::string("none");
    };

    EXPECT_EQ(text(0, KYSTR("AXRole")), "AXGroup");
    const Ref<KyTypeRef> children = value(element(0), KYSTR("AXChildren"));
    ASSERT_NE(children.Get(), nullptr);
    // The view may list further children, so the test asks for at least the five segments.
    EXPECT_GE(KyArrayGetCount(KyCast<KyArrayRef>(children.Get())), 5);
    const char* const roles[] = { "AXButton", "AXRadioButton", "AXCheckBox", "AXRadioButton", "none" };
    for (UInt64 segment = 1; segment <= 5; ++segment)
        EXPECT_EQ(text(segment, KYSTR("AXRole")), roles[segment - 1]) << segment;
    EXPECT_EQ(text(3, KYSTR("AXTitle")), "Check");
    EXPECT_TRUE(KyEqual(value(element(3), KYSTR("AXValue")), MakeNumber<SInt32>(1)));
    EXPECT_EQ(value(element(1), KYSTR("AXValue")), nullptr) << "a momentary segment has no value";
    EXPECT_TRUE(KyEqual(value(element(4), KYSTR("AXEnabled")), kKyBooleanFalse));
    const DwPoint disabled = CenterOf(view, 4);
    Ref<AXUIElementRef> found;
    ASSERT_EQ(
        AXUIElementCopyElementAtPosition(Adopted(AXUIElementCreateApplication()), disabled.x, disabled.y, found.Out()),
        noErr);
    EXPECT_TRUE(KyEqual(found, element(4))) << "accessibility finds a disabled segment too";

    EXPECT_EQ(AXUIElementSetAttributeValue(element(3), KYSTR("AXFocused"), kKyBooleanTrue), noErr);
    EXPECT_EQ(FocusPartOf(view), 3);
    // Focus can be given through accessibility but not taken away: setting it to false is refused,
    // and segment 3 keeps it.
    EXPECT_EQ(AXUIElementSetAttributeValue(element(3), KYSTR("AXFocused"), kKyBooleanFalse), kAXErrorIllegalArgument);
    EXPECT_EQ(FocusPartOf(view), 3);

    // The press is accepted at once but carried out later, so the value changes only after Settle
    // has let the pending events run.
    EXPECT_EQ(AXUIElementPerformAction(element(2), KYSTR("AXPress")), noErr);
    EXPECT_NE(GetControl32BitValue(view), 2) << "nothing happens inside the request";
    Settle();
    EXPECT_EQ(GetControl32BitValue(view), 2);
}

TEST_P(SegmentedViewTest, ArchiveKeepsOnlyWhatDiffersFromANewSegment)
{
    const PxViewRef view = MakeSegments({ "", "" });
    PxSegmentedViewSetSegmentLabel(view, 2, KYSTR("Two"));
    PxSegmentedViewSetSegmentCommand(view, 2, kCommandTwo);
    // Segment 1 differs from a new one in being disabled, segment 2 in its label and command, so
    // the copy must put each change back on the right segment.
    PxSegmentedViewSetSegmentEnabled(view, 1, false);
    _PxSegmentViewSetIsInset(view, true);

    const Ref<KyTypeRef> decoded = RoundTrip(view);
    ASSERT_NE(decoded.Get(), nullptr);
    const PxViewRef copy = AsControl(decoded);
    EXPECT_EQ(PxSegmentedViewGetSegmentCount(copy), 2u);
    EXPECT_EQ(PxSegmentedViewGetSegmentCommand(copy, 2), kCommandTwo);
    // A command that was not set reads as 0 in the copy.
    EXPECT_EQ(PxSegmentedViewGetSegmentCommand(copy, 1), 0u);
    EXPECT_FALSE(PxSegmentedViewIsSegmentEnabled(copy, 1));
    EXPECT_TRUE(_PxSegmentViewGetIsInset(copy));
    KyStringRef label = nullptr;
    PxSegmentedViewCopySegmentLabel(copy, 2, &label);
    EXPECT_EQ(ToStdString(label), "Two");
    KyRelease(label);
}

TEST_P(SegmentedViewTest, DrawsItsSegmentsInEachState)
{
    const PxViewRef view = MakeSegments({ "One", "Two", "Three" });
    PxSegmentedViewSetSegmentBehavior(view, 2, kPxSegmentBehaviorRadio);
    PxSegmentedViewSetSegmentValue(view, 2, 1);
    Rect area { 20, 20, 50, 320 };
    // The rectangle matches the frame that MakeSegments uses by default, 300 by 30 at (20, 20),
    // and is moved from window to screen coordinates for reading pixels.
    OffsetRect(&area, kContent.left, kContent.top);
    const auto look = [&] {
        // The controls are redrawn and the drawing allowed to finish before the pixels are read;
        // otherwise a look could show the previous state.
        DrawControls(fWindow);
        Settle();
        return Desk::Pixels(area);
    };
    const auto plain = look();
    // More than two colours rules out an empty area or a flat fill, which would make the
    // comparisons below meaningless.
    EXPECT_GT(std::set(plain.begin(), plain.end()).size(), 2u);
    DeactivateControl(view);
    EXPECT_NE(look(), plain) << "inactive";
    // Each state is undone before the next is tried, so every difference from the plain look has
    // one cause.
    ActivateControl(view);
    DisableControl(view);
    EXPECT_NE(look(), plain) << "disabled";
    EnableControl(view);
    HiliteControl(view, 3);
    EXPECT_NE(look(), plain) << "pressed";
    HiliteControl(view, kControlNoPart);
    // Matching the first look exactly shows that the states leave nothing behind, and that drawing
    // the same state twice gives the same pixels.
    EXPECT_EQ(look(), plain);
}

}
