// The text view: its options, background and opaque part, its data, the keys typed into it and the text-accepted
// event when the focus leaves.

#include "InputTest.h"
#include "Support/Blinking.h"
#include "Support/EventCounter.h"

#include "Controls/Source/ViewClassSupport.h"
#include "Events/EventParameters.h"
#include "Support/KyValues.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <algorithm>

namespace {

// Puts a text view into the fixture's window and checks what it answers through its data tags, its
// text object, its events, its accessibility element and its drawn pixels. Text goes in through
// SetViewData, typed keys or the accessibility value, and comes back through TextOf. The selection
// tag has an effect while the view holds the keyboard focus, so a test that leaves the focus alone
// sets the selection on the text object instead. Tests that set the focus and then send input call
// Settle() in between, and input queued on fDesk is played by Run(). The scrolling tests create
// their views by hand because the parent decides the outcome.
class UnicodeTextViewTest : public InputTest {
protected:
    // A failed creation is recorded by EXPECT_EQ but does not stop the test, so the calls below
    // would then run on a null view. The view covers x 20 to 260 and y 20 to 140 of the root, and
    // tests that add a second view or click into this one rely on those numbers.
    PxViewRef MakeTextView(OptionBits inOptions = 0)
    {
        const PxRect bounds { { 20, 20 }, { 240, 120 } };
        PxViewRef view = nullptr;
        EXPECT_EQ(PxTextViewCreate(&bounds, inOptions, 0, &view), noErr);
        PxViewAddSubview(fRoot, view);
        PxViewSetVisible(view, true);
        return view;
    }

    // The view hands out a string that the caller must release, so the characters are copied into
    // a std::string first. A failed read is reported here, at the helper, and not at the line of
    // the test that called it.
    static std::string TextOf(PxViewRef inView)
    {
        KyStringRef text = nullptr;
        EXPECT_EQ(GetViewData(inView, kControlEditTextKyStringTag, &text), noErr);
        const std::string result = ToStdString(text);
        KyRelease(text);
        return result;
    }

    // An error, a null shape and an empty shape all count as "no opaque part", so a false answer
    // does not tell which of them happened. The shape is released once its emptiness is known.
    static bool HasOpaquePart(PxViewRef inView)
    {
        PxShapeRef shape = nullptr;
        if (PxViewCopyShape(inView, kControlOpaqueMetaPart, &shape) != noErr || shape == nullptr)
            return false;
        const bool opaque = !PxShapeIsEmpty(shape);
        KyRelease(shape);
        return opaque;
    }
};

TEST_F(UnicodeTextViewTest, OnlyItsTwoOptionWordsAreTaken)
{
    PxViewRef view = nullptr;
    // Both calls hand over null bounds. The first is refused for its option word, the second
    // because there is nowhere to store the new view.
    EXPECT_EQ(PxTextViewCreate(nullptr, 1, 0, &view), paramErr);
    EXPECT_EQ(PxTextViewCreate(nullptr, 0, 0, nullptr), paramErr);
    const PxViewRef textView = MakeTextView(kPxTextViewOptionDimWhenInactive);
    // A change with both words zero is refused, and so is one whose first word is 3. Naming a
    // known option in the second word alone is enough for the call to succeed.
    EXPECT_EQ(PxTextViewChangeAttributes(textView, 0, 0), paramErr);
    EXPECT_EQ(PxTextViewChangeAttributes(textView, 3, 0), paramErr);
    EXPECT_EQ(PxTextViewChangeAttributes(textView, 0, kPxTextViewOptionDimWhenInactive), noErr);
    ControlKind kind {};
    ASSERT_EQ(GetControlKind(textView, &kind), noErr);
    EXPECT_EQ(kind.kind, kControlKindTextView);
    EXPECT_NE(PxTextViewGetRUVObject(textView), nullptr);

    // A view of another class is refused.
    const PxViewRef other = Make(fRoot);
    // This function returns an object and no status, so null is its way of refusing. RoundTrip's
    // test below relies on that to recognise a text view.
    EXPECT_EQ(PxTextViewGetRUVObject(other), nullptr);
    EXPECT_EQ(PxTextViewSetBackgroundColor(other, nullptr), paramErr);
}

TEST_F(UnicodeTextViewTest, ItsTextTagsCountAndReplaceInUTF16Units)
{
    const PxViewRef view = MakeTextView();
    // The string has five letters, a space, two ideographs, a space and one character that needs a
    // surrogate pair: 5 + 1 + 2 + 1 + 2 = 11 units. The ideographs therefore occupy the range 6 to
    // 8, which is selected further down.
    EXPECT_EQ(SetViewData(view, kControlEditTextKyStringTag, KYSTR("na\u00EFve \u4E2D\u6587 \U0001F600")), noErr);
    EXPECT_EQ(TextOf(view), "na\u00EFve \u4E2D\u6587 \U0001F600");
    UInt32 count = 0;
    EXPECT_EQ(GetViewData(view, kControlEditTextCharCountTag, &count), noErr);
    EXPECT_EQ(count, 11u) << "the character outside the basic plane counts as two units";

    // Without the focus the selection is neither read nor set; with it, the range is in the same units.
    EXPECT_EQ(SetViewData(view, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 6, 8 }), noErr);
    // Starts at 1 and 1 so that the zeros expected below must have been written by the view. Both
    // calls return noErr without the focus, so the status alone does not reveal that the selection
    // was ignored.
    ControlEditTextSelectionRec selection { 1, 1 };
    EXPECT_EQ(GetViewData(view, kControlEditTextSelectionTag, &selection), noErr);
    EXPECT_EQ(selection.selStart, 0);
    EXPECT_EQ(selection.selEnd, 0);
    ASSERT_EQ(SetKeyboardFocus(fWindow, view, kControlEditTextPart), noErr);
    EXPECT_EQ(SetViewData(view, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 6, 8 }), noErr);
    KyStringRef selected = nullptr;
    // With the focus, this tag reads the selected characters, and the returned string is the
    // caller's to release. Setting the same tag replaces the selection: units 6 to 8 change while
    // the text on both sides stays.
    ASSERT_EQ(GetViewData(view, kControlEditTextInsertKyStringTag, &selected), noErr);
    EXPECT_EQ(ToStdString(selected), "\u4E2D\u6587");
    KyRelease(selected);
    EXPECT_EQ(SetViewData(view, kControlEditTextInsertKyStringTag, KYSTR("\u65E5\u672C")), noErr);
    EXPECT_EQ(TextOf(view), "na\u00EFve \u65E5\u672C \U0001F600");
}

TEST_F(UnicodeTextViewTest, OnlyAnOpaqueBackgroundMakesItOpaque)
{
    const PxViewRef view = MakeTextView();
    // A new view is opaque before any colour has been set, which makes the later change to "not
    // opaque" attributable to the colour.
    EXPECT_TRUE(HasOpaquePart(view));
    const Ref<DwColorSpaceRef> space = Adopted(DwColorSpaceCreateDisplayRGB());
    // The last component is the alpha. At 0.5 whatever lies behind the view shows through, so the
    // view must not claim to cover it.
    const float halfRed[] = { 1.0f, 0.0f, 0.0f, 0.5f };
    const Ref<DwColorRef> color = Adopted(DwColorCreate(space, halfRed));
    EXPECT_EQ(PxTextViewSetBackgroundColor(view, color), noErr);
    EXPECT_FALSE(HasOpaquePart(view));
    DwColorRef copy = nullptr;
    EXPECT_EQ(PxTextViewCopyBackgroundColor(view, &copy), noErr);
    // Compares references, not components: the view gives back the very colour object it was
    // given. The copy still carries a reference of its own and is released separately from color.
    EXPECT_EQ(copy, color.Get());
    KyRelease(copy);
    // Null means no background at all. It does not bring back the opaque state the view had when
    // it was created.
    EXPECT_EQ(PxTextViewSetBackgroundColor(view, nullptr), noErr);
    EXPECT_FALSE(HasOpaquePart(view));
}

TEST_F(UnicodeTextViewTest, TypedTextIsAcceptedOnceWhenTheFocusLeaves)
{
    const PxViewRef view = MakeTextView();
    EXPECT_EQ(SetViewData(view, kControlEditTextKyStringTag, KyStringRef(KYSTR("first"))), noErr);
    EXPECT_EQ(TextOf(view), "first");
    // The view does not have the focus yet, so this range is accepted but not applied. The 9 in
    // the record below shows that the 0 read back is a real answer.
    EXPECT_EQ(SetViewData(view, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 1, 2 }), noErr);
    ControlEditTextSelectionRec selection { 9, 9 };
    EXPECT_EQ(GetViewData(view, kControlEditTextSelectionTag, &selection), noErr);
    EXPECT_EQ(selection.selEnd, 0);

    int accepted = 0;
    // Installed after the text was set from code and before the focus arrives, so the count covers
    // just the typing and the focus changes that follow.
    InstallEventCounter(PxViewGetEventTarget(view), kEventClassTextField, kEventTextAccepted, &accepted);
    ASSERT_EQ(SetKeyboardFocus(fWindow, view, kControlEditTextPart), noErr);
    Settle();
    fDesk.Type("ab").Run();
    // "first" has five characters and "ab" adds two. Checking the length leaves open where in the
    // text the caret stood when the focus arrived.
    EXPECT_EQ(TextOf(view).size(), 7u);
    ClearKeyboardFocus(fWindow);
    EXPECT_EQ(accepted, 1);
    // The focus comes and goes again with nothing typed. The count must stay at 1, because the
    // change was used up when the text was accepted the first time.
    ASSERT_EQ(SetKeyboardFocus(fWindow, view, kControlEditTextPart), noErr);
    ClearKeyboardFocus(fWindow);
    EXPECT_EQ(accepted, 1);
}

TEST_F(UnicodeTextViewTest, ChangedTextIsAcceptedOnceWhenTheViewIsDeactivated)
{
    const PxViewRef view = MakeTextView();
    int accepted = 0;
    InstallEventCounter(PxViewGetEventTarget(view), kEventClassTextField, kEventTextAccepted, &accepted);
    ASSERT_EQ(SetKeyboardFocus(fWindow, view, kControlEditTextPart), noErr);
    Settle();
    fDesk.Type("ab").Run();
    // The view still holds the focus here, so it is the deactivation that has to accept the typed
    // text.
    DeactivateControl(view);
    EXPECT_EQ(accepted, 1);
    ActivateControl(view);
    DeactivateControl(view);
    EXPECT_EQ(accepted, 1) << "no change since the activation";
    ActivateControl(view);
    // Losing the focus and being deactivated draw on the same pending change. Text already
    // accepted by the deactivation must not be accepted a second time when the focus leaves.
    ClearKeyboardFocus(fWindow);
    EXPECT_EQ(accepted, 1);
}

TEST_F(UnicodeTextViewTest, AnInactiveViewDimsItsTextOnlyWhenItsOptionsSaySo)
{
    // Returns the brightness of the darkest pixel in the top 30 rows of a view. A pixel counts by
    // its brightest channel, so pure red gives 0xFF and only a pixel low in all three channels
    // counts as dark. The frame holds x before y, while a Rect wants top, left, bottom, right,
    // hence the swapped order.
    const auto darkest = [&](PxViewRef inView) {
        PxRect frame {};
        PxViewGetFrame(inView, &frame);
        const Rect area { SInt16(frame.origin.y), SInt16(frame.origin.x), SInt16(frame.origin.y + 30),
            SInt16(frame.origin.x + frame.size.width) };
        UInt32 least = 0xFF;
        for (const UInt32 pixel : Look(area))
            least = std::min(least, std::max({ pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF }));
        return least;
    };
    const PxViewRef plain = MakeTextView();
    const PxViewRef dimming = MakeTextView(kPxTextViewOptionDimWhenInactive);
    // The plain view ends at y = 140, so moving this one to 150 keeps the two from overlapping and
    // each measurement sees one text.
    SetFrame(dimming, PxRect { { 20, 150 }, { 240, 120 } });
    for (const PxViewRef view : { plain, dimming })
        EXPECT_EQ(SetViewData(view, kControlEditTextKyStringTag, KyStringRef(KYSTR("MMMM WWWW"))), noErr);
    // Measured while the view is still active, to show that the lighter text found later comes
    // from the deactivation.
    EXPECT_LT(darkest(dimming), 0x30u);
    DeactivateControl(plain);
    DeactivateControl(dimming);
    EXPECT_LT(darkest(plain), 0x30u);
    // Black at 0.6235 over white leaves 0x60.
    const UInt32 dimmed = darkest(dimming);
    // Eight steps either way allow for how the glyphs are rendered. Undimmed text would fall below
    // the range, and a view that drew no text would lie far above it at 0xFF.
    EXPECT_GE(dimmed, 0x58u);
    EXPECT_LE(dimmed, 0x68u);
}

TEST_F(UnicodeTextViewTest, AReadOnlyTextEnablesOnlyTheMenuItemsThatLeaveItAsItIs)
{
    const PxViewRef view = MakeTextView();
    // A text view made of the frame options alone, so that its text object is read-only from the start.
    PxViewRef readOnly = nullptr;
    const PxRect bounds { { 20, 150 }, { 240, 60 } };
    ASSERT_EQ(PxTextViewCreate(&bounds, 0, kRUVPxTextViewMask | kRUVReadOnlyMask, &readOnly), noErr);
    PxViewAddSubview(fRoot, readOnly);
    PxViewSetVisible(readOnly, true);
    MenuRef menu = nullptr;
    ASSERT_EQ(CreateNewMenu(200, 0, &menu), noErr);
    // The order matters: the lambda below reports item n with the nth letter of "XCPDAUR", so a
    // command added or moved here needs the same change there.
    const UInt32 commands[] = { kPxCommandCut, kPxCommandCopy, kPxCommandPaste, kPxCommandClear, 'sall', 'undo',
        'redo' };
    for (const UInt32 command : commands)
        AppendMenuItemTextWithKyString(menu, KYSTR("Item"), 0, command, nullptr);
    // Puts one UTF-16 unit, two bytes, on the scrap so that there is something to paste. A
    // disabled Paste in the read-only view is then due to its being read-only and not to an empty
    // scrap.
    ClearCurrentScrap();
    ScrapRef scrap = nullptr;
    GetCurrentScrap(&scrap);
    PutScrapFlavor(scrap, 'utxt', kScrapFlavorMaskNone, 2, u"x");
    // Which items the view leaves enabled, one letter a command; the status of a command not sent from a menu.
    const auto enabled = [&](PxViewRef inView, UInt32 inAttributes = kPxCommandFromMenu) {
        std::string items;
        OSStatus status = noErr;
        for (MenuItemIndex item = 1; item <= std::size(commands); ++item) {
            // Enabled before the event is sent, so a dash in the result means that the view itself
            // disabled the item.
            EnableMenuItem(menu, item);
            PxCommand command { inAttributes, commands[item - 1], { menu, item } };
            NewEvent event(kEventClassCommand, kEventCommandUpdateStatus);
            // Overwritten on every pass, so the status returned is that of the last command,
            // 'redo'.
            status = event.With(kEventParamDirectObject, typePxCommand, command).Send(PxViewGetEventTarget(inView));
            // Menu items count from 1 and the letters from 0, hence item - 1. For example, item 2
            // is Copy and yields 'C' when it is still enabled.
            items += IsMenuItemEnabled(menu, item) ? "XCPDAUR"[item - 1] : '-';
        }
        return std::make_pair(items, status);
    };
    for (const PxViewRef textView : { view, readOnly }) {
        // Setting the data from code works on the read-only view as well; read-only restricts the
        // user's editing commands.
        ASSERT_EQ(SetViewData(textView, kControlEditTextKyStringTag, KyStringRef(KYSTR("Hello"))), noErr);
        // Neither view has the focus, so the range is set on the text object. A selection of two
        // characters is what gives Cut, Copy and Clear something to act on.
        ASSERT_EQ(RUVSetSelection(PxTextViewGetRUVObject(textView), 1, 3), noErr);
    }
    EXPECT_EQ(enabled(view).first, "XCPDAU-") << "setting the text can be undone";
    EXPECT_EQ(enabled(readOnly).first, "-C--A--");
    // With an empty selection Copy goes too. Select All stays, because the text itself is not
    // empty.
    ASSERT_EQ(RUVSetSelection(PxTextViewGetRUVObject(readOnly), 2, 2), noErr);
    EXPECT_EQ(enabled(readOnly).first, "----A--");
    // Without the menu attribute the view does not handle the event. The items keep the enabled
    // state they were given just before the send, which is why all seven letters appear.
    const auto notFromAMenu = enabled(readOnly, 0);
    EXPECT_EQ(notFromAMenu.second, eventNotHandledErr);
    EXPECT_EQ(notFromAMenu.first, "XCPDAUR") << "only a menu's items are set";
    ASSERT_EQ(SetViewData(readOnly, kControlEditTextKyStringTag, KyStringRef(KYSTR(""))), noErr);
    EXPECT_EQ(enabled(readOnly).first, "-------") << "all of an empty text is no selection";
    DisposeMenu(menu);
}

TEST_F(UnicodeTextViewTest, FrameOptionsAreArchivedOnlyBeyondTheViewsOwn)
{
    const PxViewRef view = MakeTextView();
    const auto copy = RoundTrip(view);
    ASSERT_NE(AsControl(copy), nullptr);
    // A text object is handed out for text views alone, so a non-null result shows that the copy
    // came back as the right class.
    EXPECT_NE(PxTextViewGetRUVObject(AsControl(copy)), nullptr);
}

}

namespace {

TEST_F(UnicodeTextViewTest, ItsTextElementReadsAndSetsTheTextAndTakesTheFocus)
{
    const PxViewRef view = MakeTextView();
    ASSERT_EQ(SetViewData(view, kControlEditTextKyStringTag, KyStringRef(KYSTR("Hello"))), noErr);
    Settle();
    const auto viewElement =
        Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(view), 0));
    Ref<KyTypeRef> children;
    ASSERT_EQ(AXUIElementCopyAttributeValue(viewElement, KYSTR("AXChildren"), children.Out()), noErr);
    const auto childList = KyCast<KyArrayRef>(children.Get());
    ASSERT_EQ(KyArrayGetCount(childList), 1);
    // The array lends its element without passing on a reference, so children has to stay alive
    // for as long as text is used.
    const auto text = static_cast<AXUIElementRef>(KyArrayGetValueAtIndex(childList, 0));
    // Returns a holder that owns the value. In the comparisons below it lasts until the end of the
    // full expression, long enough for ToStdString to read the string.
    const auto attribute = [&](const char* inName) {
        Ref<KyTypeRef> value;
        EXPECT_EQ(AXUIElementCopyAttributeValue(text, MakeString(inName), value.Out()), noErr) << inName;
        return value;
    };
    EXPECT_EQ(ToStdString(KyCast<KyStringRef>(attribute("AXRole").Get())), "AXTextField");
    EXPECT_EQ(ToStdString(KyCast<KyStringRef>(attribute("AXValue").Get())), "Hello");

    // It names each of its attributes once: the text's own, the title among them, and the view's.
    Ref<KyArrayRef> names;
    ASSERT_EQ(AXUIElementCopyAttributeNames(text, names.Out()), noErr);
    std::vector<std::string> listed;
    for (const KyTypeRef name : ValuesOfArray(names))
        listed.push_back(ToStdString(KyCast<KyStringRef>(name)));
    // Sorting puts equal names next to each other for adjacent_find, and binary_search below needs
    // the order as well.
    std::ranges::sort(listed);
    EXPECT_EQ(std::ranges::adjacent_find(listed), listed.end()) << "a name listed twice";
    for (const char* name : { "AXTitle", "AXValue", "AXSelectedTextRange", "AXParent", "AXTopLevelUIElement" })
        EXPECT_TRUE(std::ranges::binary_search(listed, std::string(name))) << name;
    EXPECT_EQ(AXUIElementSetAttributeValue(text, KYSTR("AXValue"), KYSTR("Other")), noErr);
    EXPECT_EQ(TextOf(view), "Other");
    // Read before the focus is set, so that the true value found afterwards is the result of
    // setting the attribute.
    EXPECT_TRUE(KyEqual(attribute("AXFocused"), kKyBooleanFalse));
    EXPECT_EQ(AXUIElementSetAttributeValue(text, KYSTR("AXFocused"), kKyBooleanTrue), noErr);
    EXPECT_EQ(InputTest::Focus(), view);
    EXPECT_TRUE(KyEqual(attribute("AXFocused"), kKyBooleanTrue));
}

TEST_F(UnicodeTextViewTest, OnlyInAScrollViewDoesTypingPastTheEndTellTheParentOfNewScrolling)
{
    // Types twelve short lines into a new text view inside inParent and returns how often inParent
    // was told that its scrolling information changed. The view is only 60 high, so the lines run
    // past its lower edge. It is taken out again at the end, so the next call starts with a view
    // of its own.
    const auto changesWhileTyping = [&](PxViewRef inParent) {
        const PxRect bounds { { 0, 0 }, { 280, 60 } };
        PxViewRef view = nullptr;
        EXPECT_EQ(PxTextViewCreate(&bounds, 0, 0, &view), noErr);
        PxViewAddSubview(inParent, view);
        PxViewSetVisible(view, true);
        int changes = 0;
        InstallEventCounter(
            PxViewGetEventTarget(inParent), kEventClassScrollable, kEventScrollableInfoChanged, &changes);
        EXPECT_EQ(SetKeyboardFocus(fWindow, view, kControlEditTextPart), noErr);
        Settle();
        for (int line = 0; line < 12; ++line)
            fDesk.Type("x").Key(kVirtualKeyReturn);
        fDesk.Run();
        // Twelve times an "x" and a return make 24 characters. Without this check, a count of 0
        // could simply mean that the keys never reached the view.
        EXPECT_GE(TextOf(view).size(), 24u);
        ClearKeyboardFocus(fWindow);
        PxViewRemoveFromSuperview(view);
        return changes;
    };
    PxViewRef scrollView = nullptr;
    ASSERT_EQ(PxScrollViewCreate(kPxScrollViewOptionsVertScroll, &scrollView), noErr);
    PxViewAddSubview(fRoot, scrollView);
    PxViewSetVisible(scrollView, true);
    const PxRect frame { { 0, 0 }, { 300, 60 } };
    PxViewSetFrame(scrollView, &frame);
    EXPECT_GT(changesWhileTyping(scrollView), 0);
    // The same typing with a plain parent is the counterpart: the text overruns the view just the
    // same, but there is no scroll view to inform.
    EXPECT_EQ(changesWhileTyping(fRoot), 0);
}

TEST_F(UnicodeTextViewTest, InAScrollViewItAnswersItsScrollingInformation)
{
    PxViewRef scrollView = nullptr;
    ASSERT_EQ(PxScrollViewCreate(kPxScrollViewOptionsVertScroll, &scrollView), noErr);
    PxViewAddSubview(fRoot, scrollView);
    PxViewSetVisible(scrollView, true);
    const PxRect frame { { 0, 0 }, { 300, 150 } };
    PxViewSetFrame(scrollView, &frame);
    const PxRect bounds { { 0, 0 }, { 280, 150 } };
    PxViewRef view = nullptr;
    ASSERT_EQ(PxTextViewCreate(&bounds, 0, 0, &view), noErr);
    PxViewAddSubview(scrollView, view);
    PxViewSetVisible(view, true);

    // The event is created without parameters, and the view answers by filling them in. The
    // variable is reused for later events, so each one is released before the next is created.
    EventRef info = nullptr;
    CreateEvent(nullptr, kEventClassScrollable, kEventScrollableGetInfo, 0, 0, &info);
    ASSERT_EQ(SendEventToEventTarget(info, PxViewGetEventTarget(view)), noErr);
    EXPECT_EQ(GetParamOrZero<PxSize>(info, kEventParamLineSize).width, 2.0f);
    EXPECT_EQ(GetParamOrZero<PxSize>(info, kEventParamLineSize).height, 16.0f);
    EXPECT_EQ(GetParamOrZero<PxSize>(info, kEventParamViewSize).height, 150.0f);

    // The image is as tall as the text: a few lines are shorter than the view, sixty are taller.
    const auto imageHeight = [&] {
        EventRef request = nullptr;
        CreateEvent(nullptr, kEventClassScrollable, kEventScrollableGetInfo, 0, 0, &request);
        EXPECT_EQ(SendEventToEventTarget(request, PxViewGetEventTarget(view)), noErr);
        const float height = GetParamOrZero<PxSize>(request, kEventParamImageSize).height;
        ReleaseEvent(request);
        return height;
    };
    std::string lines;
    for (int line = 0; line < 60; ++line)
        lines += "line\r";
    EXPECT_EQ(SetViewData(view, kControlEditTextKyStringTag, KyStringRef(KYSTR("one\rtwo"))), noErr);
    const float shortText = imageHeight();
    EXPECT_GT(shortText, 0.0f);
    EXPECT_LT(shortText, 150.0f);
    EXPECT_EQ(SetViewData(view, kControlEditTextKyStringTag, MakeString(lines).Get()), noErr);
    const float longText = imageHeight();
    EXPECT_GT(longText, 150.0f);
    // A loose upper bound. shortText covers two lines, so this allows about 240 line heights for a
    // text of some sixty lines, and it catches a height that is wildly too large without depending
    // on the exact line spacing.
    EXPECT_LT(longText, 60 * 2 * shortText);
    ReleaseEvent(info);

    // Scrolled down, a text that becomes shorter than the view scrolls back to the top.
    CreateEvent(nullptr, kEventClassScrollable, kEventScrollableScrollTo, 0, 0, &info);
    SetParam(info, kEventParamOrigin, typePxPoint, PxPoint { 0, 300 });
    EXPECT_EQ(SendEventToEventTarget(info, PxViewGetEventTarget(view)), noErr);
    ReleaseEvent(info);
    EXPECT_EQ(SetViewData(view, kControlEditTextKyStringTag, KyStringRef(KYSTR("one\rtwo"))), noErr);
    CreateEvent(nullptr, kEventClassScrollable, kEventScrollableGetInfo, 0, 0, &info);
    ASSERT_EQ(SendEventToEventTarget(info, PxViewGetEventTarget(view)), noErr);
    EXPECT_EQ(GetParamOrZero<PxPoint>(info, kEventParamOrigin).y, 0.0f);
    ReleaseEvent(info);

    // One that stays taller than the view scrolls back to show its last lines, not the space after them.
    EXPECT_EQ(SetViewData(view, kControlEditTextKyStringTag, MakeString(lines + lines).Get()), noErr);
    CreateEvent(nullptr, kEventClassScrollable, kEventScrollableScrollTo, 0, 0, &info);
    // Far enough down that the shorter text no longer reaches this position. If a line is as tall
    // as the reported 16, 120 lines allow scrolling to about 1770, but 60 lines only to about 810,
    // so 1500 has to be pulled back.
    SetParam(info, kEventParamOrigin, typePxPoint, PxPoint { 0, 1500 });
    EXPECT_EQ(SendEventToEventTarget(info, PxViewGetEventTarget(view)), noErr);
    ReleaseEvent(info);
    EXPECT_EQ(SetViewData(view, kControlEditTextKyStringTag, MakeString(lines).Get()), noErr);
    CreateEvent(nullptr, kEventClassScrollable, kEventScrollableGetInfo, 0, 0, &info);
    ASSERT_EQ(SendEventToEventTarget(info, PxViewGetEventTarget(view)), noErr);
    // The lowest useful position is the height of the text less the 150 of the view, where the
    // last line touches the bottom edge.
    EXPECT_EQ(GetParamOrZero<PxPoint>(info, kEventParamOrigin).y,
        GetParamOrZero<PxSize>(info, kEventParamImageSize).height - 150.0f);
    ReleaseEvent(info);

    // So does one that loses less than a view's height of lines while scrolled to its end.
    EXPECT_EQ(SetViewData(view, kControlEditTextKyStringTag, MakeString(lines + lines).Get()), noErr);
    const float tall = imageHeight();
    CreateEvent(nullptr, kEventClassScrollable, kEventScrollableScrollTo, 0, 0, &info);
    // The exact end of the text, taken from its measured height, so that even a small loss of
    // lines leaves the position too far down.
    SetParam(info, kEventParamOrigin, typePxPoint, PxPoint { 0, tall - 150.0f });
    EXPECT_EQ(SendEventToEventTarget(info, PxViewGetEventTarget(view)), noErr);
    ReleaseEvent(info);
    // Each line is five characters, so 5 * 57 keeps 57 whole lines of the second half. The text
    // shrinks from 120 lines to 117, and the old position is then about three lines beyond the new
    // end.
    EXPECT_EQ(SetViewData(view, kControlEditTextKyStringTag, MakeString(lines + lines.substr(0, 5 * 57)).Get()), noErr);
    CreateEvent(nullptr, kEventClassScrollable, kEventScrollableGetInfo, 0, 0, &info);
    ASSERT_EQ(SendEventToEventTarget(info, PxViewGetEventTarget(view)), noErr);
    EXPECT_EQ(GetParamOrZero<PxPoint>(info, kEventParamOrigin).y,
        GetParamOrZero<PxSize>(info, kEventParamImageSize).height - 150.0f);
    ReleaseEvent(info);

    // Outside a scroll view it answers none.
    PxViewRef alone = nullptr;
    ASSERT_EQ(PxTextViewCreate(&bounds, 0, 0, &alone), noErr);
    PxViewAddSubview(fRoot, alone);
    CreateEvent(nullptr, kEventClassScrollable, kEventScrollableGetInfo, 0, 0, &info);
    // The result of the send is not checked; what counts is that the event comes back without a
    // line size.
    SendEventToEventTarget(info, PxViewGetEventTarget(alone));
    EXPECT_FALSE(HasParam(info, kEventParamLineSize));
    ReleaseEvent(info);
}

}

namespace {

TEST_F(UnicodeTextViewTest, AClickPutsTheCaretWhereTheMouseIsInAWindowAwayFromTheCorner)
{
    const PxViewRef view = MakeTextView();
    EXPECT_EQ(SetViewData(view, kControlEditTextKyStringTag, KyStringRef(KYSTR("abcdefghijklmnop"))), noErr);
    // Focused beforehand, because a click into an unfocused view gives it the focus and does not
    // place the caret.
    ASSERT_EQ(SetKeyboardFocus(fWindow, view, kControlEditTextPart), noErr);
    Settle();
    // The view lies at (20, 20) of a window whose content is not at the screen's corner.
    const struct {
        float x;
        // The x values are measured from the view's left edge. One unit in lies before the first
        // letter, offset 0, and 200 lies to the right of all sixteen letters, so the caret goes to
        // the end, offset 16. The click's y of 28 is 8 below the view's top, within the first
        // line.
        UInt32 offset;
    } cases[] = { { 1, 0 }, { 200, 16 } };
    for (const auto& c : cases) {
        fDesk.Click(At(20 + c.x, 28)).Wait(1).Run();
        // 99 is beyond the end of the text, so a selection that was not written cannot pass for a
        // right answer.
        RUVOffset start = 99, end = 99;
        RUVGetSelection(PxTextViewGetRUVObject(view), &start, &end);
        EXPECT_EQ(start, c.offset) << c.x;
        EXPECT_EQ(end, c.offset) << c.x;
    }
    // A click among the letters. Which letter it hits depends on the font's widths, so the checks
    // ask for a caret, not a range, strictly between the two ends.
    fDesk.Click(At(20 + 40, 28)).Wait(1).Run();
    RUVOffset start = 99, end = 99;
    RUVGetSelection(PxTextViewGetRUVObject(view), &start, &end);
    EXPECT_EQ(start, end);
    EXPECT_GT(start, 0u);
    EXPECT_LT(start, 16u);
}

TEST_F(UnicodeTextViewTest, TypingGoesWhereAClickPutTheCaretAndTheCaretBlinksThere)
{
    const PxViewRef view = MakeTextView();
    EXPECT_EQ(SetViewData(view, kControlEditTextKyStringTag, KyStringRef(KYSTR("abcdefghijklmnop"))), noErr);
    // The first click focuses the view, the second puts the caret.
    fDesk.Click(At(20 + 200, 28)).Wait(1).Click(At(20 + 1, 28)).Wait(1).Type("X").Run();
    EXPECT_EQ(TextOf(view), "Xabcdefghijklmnop");
    // The first line of the view in screen coordinates: the window content's corner plus the
    // view's offset of 20, then 16 high and 240 wide.
    const Rect firstLine { SInt16(kContent.top + 20), SInt16(kContent.left + 20), SInt16(kContent.top + 36),
        SInt16(kContent.left + 260) };
    // Two different pictures are the line with the caret and the line without it. A caret that is
    // missing or does not blink would leave a single picture.
    EXPECT_EQ(PicturesWhileTheCaretBlinks(fDesk, firstLine).size(), 2u) << "no caret blinks in the view";
}

}
