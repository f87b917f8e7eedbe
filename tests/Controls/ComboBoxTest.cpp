// The combo box: its strings and attributes, typing with completion, the keys around its list, the list's place on
// the screen, its archive and what accessibility clients see, in both kinds of window.

#include "InputTest.h"

#include "Controls/Definitions/Text/ComboBox.h"
#include "Controls/Source/ViewClassSupport.h"
#include "Foundation/FailingAllocations.h"
#include "Support/KyValues.h"
#include "Support/ReportLog.h"
#include "Support/Timing.h"
#include "ToolboxUtils/Drawing/Geometry.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr float kWidth = 200;
constexpr float kHeight = 22;
// Longer than the pause after which typed text is completed. Tests that expect no completion wait
// just as long, so that a late one would still be noticed.
constexpr double kPastCompletion = 0.4;

// The caller owns the array through the returned Ref. The extra retain is needed because the local
// Ref releases the same array when the function returns.
Ref<KyArrayRef> Strings(std::initializer_list<const char*> inStrings)
{
    const auto array = Adopted(KyArrayCreateMutable(nullptr, 0, &kKyTypeArrayCallBacks));
    for (const char* text : inStrings)
        KyArrayAppendValue(array, Adopted(KyStringCreateWithCString(nullptr, text, kKyStringEncodingUTF8)).Get());
    return Ref<KyArrayRef>(Retained(static_cast<KyArrayRef>(array.Get())));
}

std::vector<std::string> StdStrings(KyArrayRef inArray)
{
    std::vector<std::string> result;
    for (KyIndex index = 0; index < KyArrayGetCount(inArray); ++index)
        result.push_back(ToStdString(static_cast<KyStringRef>(KyArrayGetValueAtIndex(inArray, index))));
    return result;
}

class ComboBoxTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    // The parameter chooses the kind of window: true gives a compositing one, false one without
    // attributes. Each test therefore has to hold for both.
    ComboBoxTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
    }

    // The list floats, so it shows only once the application is active.
    void SetUp() override
    {
        InputTest::SetUp();
        Settle();
    }

    // A box that was never added to a window has no superview to hold it, so the fixture gives up
    // its reference here, before the base class cleans up.
    void TearDown() override
    {
        for (PxViewRef loose : fLoose)
            KyRelease(loose);
        InputTest::TearDown();
    }

    /// A combo box in the window at (20, 20), or not in any window.
    PxViewRef Make(KyArrayRef inStrings, OptionBits inAttributes = kPxComboBoxStandardAttributes, float inTop = 20,
        bool inShown = true)
    {
        // The box is created at the origin and gets its place by PxViewSetFrame once it is in the
        // root view, as a frame is measured in the superview's coordinates.
        const PxRect bounds { { 0, 0 }, { kWidth, kHeight } };
        PxViewRef comboBox = nullptr;
        EXPECT_EQ(PxComboBoxCreate(&bounds, nullptr, nullptr, inStrings, inAttributes, &comboBox), noErr);
        // A box outside the window goes into fLoose for TearDown to release. It serves tests of
        // strings, attributes and archives, which need neither focus nor drawing.
        if (!inShown) {
            fLoose.push_back(comboBox);
            return comboBox;
        }
        EXPECT_EQ(PxViewAddSubview(fRoot, comboBox), noErr);
        const PxRect frame { { 20, inTop }, { kWidth, kHeight } };
        PxViewSetFrame(comboBox, &frame);
        SetControlVisibility(comboBox, true, true);
        return comboBox;
    }

    // A failed ASSERT here leaves only this helper, and the test goes on. The name also hides the
    // base class's Focus(), so a test that asks where the focus is must write InputTest::Focus().
    void Focus(PxViewRef inComboBox)
    {
        ASSERT_EQ(SetKeyboardFocus(fWindow, inComboBox, kControlEditTextPart), noErr);
        Settle();
    }

    // The tag hands out a string that the caller must release, so the characters are copied into a
    // std::string first.
    static std::string TextOf(PxViewRef inComboBox)
    {
        KyStringRef text = nullptr;
        EXPECT_EQ(GetViewData(inComboBox, kControlEditTextKyStringTag, &text), noErr);
        const std::string result = ToStdString(text);
        KyRelease(text);
        return result;
    }

    // Gives the offsets of the start and the end of the selection. For example, (2, 6) covers four
    // characters, and equal offsets are a caret.
    static std::pair<int, int> SelectionOf(PxViewRef inComboBox)
    {
        ControlEditTextSelectionRec selection {};
        EXPECT_EQ(GetViewData(inComboBox, kControlEditTextSelectionTag, &selection), noErr);
        return { selection.selStart, selection.selEnd };
    }

    // The cast is dereferenced at once, so pass combo boxes only, and don't keep the reference
    // beyond the life of the view.
    static PxComboBox& Box(PxViewRef inComboBox) { return *ViewCast<PxComboBox>(inComboBox); }

    // The bounds are those of the list window's content, in screen coordinates. Open the list
    // first: a box whose list has not been opened may have no such window.
    static Rect ListBounds(PxViewRef inComboBox)
    {
        Rect bounds {};
        GetWindowBounds(Box(inComboBox).GetDisclosureListWindow(), kWindowContentRgn, &bounds);
        return bounds;
    }

    /// Notes the index of each list selection that the combo box reports.
    void NoteSelections(PxViewRef inComboBox)
    {
        static constexpr EventTypeSpec kType { kEventClassPxComboBox, kEventComboBoxListItemSelected };
        // The index starts at -2, which is no row and also differs from the usual -1, so an event
        // without its index parameter shows up in the comparison. Returning eventNotHandledErr
        // lets the event travel on as if nobody had listened.
        const auto note = [](EventHandlerCallRef, EventRef inEvent, void* ioIndexes) -> OSStatus {
            KyIndex index = -2;
            ReadParam(inEvent, kEventParamComboBoxListSelectedItemIndex, typeKyIndex, index);
            static_cast<std::vector<KyIndex>*>(ioIndexes)->push_back(index);
            return eventNotHandledErr;
        };
        // The handler is given the address of the fixture's vector, which outlives the test body.
        // A second call for the same box would note each selection twice.
        InstallEventHandler(GetControlEventTarget(inComboBox), note, 1, &kType, &fSelections, nullptr);
    }

    /// Notes the character of each key that travels past the combo box to its window.
    void NoteKeysAtTheWindow()
    {
        static constexpr EventTypeSpec kType { kEventClassKeyboard, kEventRawKeyDown };
        const auto note = [](EventHandlerCallRef, EventRef inEvent, void* ioKeys) -> OSStatus {
            UInt32 character = 0;
            GetKeyboardEventKeyChar(inEvent, &character);
            static_cast<std::vector<UInt32>*>(ioKeys)->push_back(character);
            // The key is only noted and not taken, so the window's other handlers still get it.
            return eventNotHandledErr;
        };
        InstallEventHandler(GetWindowEventTarget(fWindow), note, 1, &kType, &fWindowKeys, nullptr);
    }

    // Boxes made with inShown false, each holding a reference that TearDown releases.
    std::vector<PxViewRef> fLoose;
    // Grows in the order of the events and isn't cleared between steps, so a test compares the
    // whole history since NoteSelections.
    std::vector<KyIndex> fSelections;
    // Gathers keys from the moment the handler is installed, so tests clear it just before the key
    // they judge.
    std::vector<UInt32> fWindowKeys;
};

TEST_P(ComboBoxTest, TheStringsKeepTheirOrderOrSortNumericallyWithoutCase)
{
    const PxViewRef comboBox = Make(Strings({ "item10", "Cherry", "item2" }), kPxComboBoxStandardAttributes, 20, false);
    OptionBits attributes = 0;
    ASSERT_EQ(PxComboBoxGetAttributes(comboBox, &attributes), noErr);
    // The standard attributes come to 11. Sorting is the bit 4 and not among them, so the inserts
    // below go where their index says.
    EXPECT_EQ(attributes, 11u);
    EXPECT_EQ(PxComboBoxInsertTextItemAtIndex(comboBox, 1, KYSTR("avocado")), noErr);
    // An index past the end is accepted and means the end, whereas a negative one is refused.
    EXPECT_EQ(PxComboBoxInsertTextItemAtIndex(comboBox, 99, KYSTR("zebra")), noErr);
    KyArrayRef list = nullptr;
    ASSERT_EQ(GetViewData(comboBox, kPxComboBoxListTag, &list), noErr);
    EXPECT_EQ(StdStrings(list), (std::vector<std::string> { "item10", "avocado", "Cherry", "item2", "zebra" }));
    KyRelease(list);

    // Switching the attribute on sorts the strings already there: avocado, Cherry, item2, item10,
    // zebra.
    EXPECT_EQ(PxComboBoxChangeAttributes(comboBox, kPxComboBoxAutoSortAttribute, 0), noErr);
    KyIndex at = -1;
    EXPECT_EQ(PxComboBoxAppendTextItem(comboBox, KYSTR("cherry"), &at), noErr);
    // An equal string goes behind the one already present, so "cherry" lands at 2, right after
    // "Cherry" at 1.
    EXPECT_EQ(at, 2);
    // While the list sorts itself the index 0 is ignored, and "item3" goes between "item2" and
    // "item10".
    EXPECT_EQ(PxComboBoxInsertTextItemAtIndex(comboBox, 0, KYSTR("item3")), noErr);
    ASSERT_EQ(GetViewData(comboBox, kPxComboBoxListTag, &list), noErr);
    EXPECT_EQ(StdStrings(list),
        (std::vector<std::string> { "avocado", "Cherry", "cherry", "item2", "item3", "item10", "zebra" }));
    KyRelease(list);

    KyStringRef copied = nullptr;
    // In sorted order index 5 is "item10", behind avocado, the two cherries, "item2" and "item3".
    // The copy belongs to the caller. Removing the first of the seven strings then leaves six.
    EXPECT_EQ(PxComboBoxCopyTextItemAtIndex(comboBox, 5, &copied), noErr);
    EXPECT_EQ(ToStdString(copied), "item10");
    KyRelease(copied);
    EXPECT_EQ(PxComboBoxRemoveItemAtIndex(comboBox, 0), noErr);
    EXPECT_EQ(PxComboBoxGetItemCount(comboBox), 6u);
}

// A comparison that memory runs short for answers otherwise than it did before: the sort stops there, and the
// strings keep their order.
TEST_P(ComboBoxTest, ASortThatMemoryRunsShortForLeavesTheStringsInTheirOrder)
{
    constexpr std::size_t kMostAllowed = 4000;
    // Texts too long to be folded without an allocation.
    const auto strings = Strings({ "item number 10", "Cherry blossom", "item number 2", "almond butter",
        "cherry blossom", "Banana bread", "dates and walnuts", "Fig preserves" });
    const std::vector<std::string> given = StdStrings(strings);
    // The two spellings of "cherry blossom" compare as equal, so they must stay in the order
    // given. A sort that swapped them would fail the comparison below, even with plenty of memory.
    const std::vector<std::string> sorted { "almond butter", "Banana bread", "Cherry blossom", "cherry blossom",
        "dates and walnuts", "Fig preserves", "item number 2", "item number 10" };
    const PxViewRef comboBox = Make(strings, kPxComboBoxStandardAttributes, 20, false);
    // The adopted array lasts until StdStrings has copied its characters, so the result depends on
    // nothing the box may change later.
    const auto list = [comboBox] {
        KyArrayRef copied = nullptr;
        EXPECT_EQ(GetViewData(comboBox, kPxComboBoxListTag, &copied), noErr);
        return StdStrings(Adopted(copied));
    };
    // Without sorting, the box shows the strings as given. The sweep tells a stopped sort from a
    // finished one by this difference.
    ASSERT_EQ(list(), given);
    FailingAllocations::LoadTheUnwinder();
    SweepFailingAllocations(
        "sorting the strings", kMostAllowed,
        [&](FailingRun& ioRun) {
            // Each run has to start unsorted. The attribute goes first, because strings set while
            // it is on would be sorted at once, outside the part where memory fails. Clearing a
            // bit that is clear already, as in the first run, is no error.
            ASSERT_EQ(PxComboBoxChangeAttributes(comboBox, 0, kPxComboBoxAutoSortAttribute), noErr);
            ASSERT_EQ(SetViewData(comboBox, kPxComboBoxListTag, strings.Get()), noErr);
            // Only the sort itself runs short of memory. Its status is dropped because both
            // outcomes are allowed, and the order of the strings tells which one came about.
            ioRun.During([&] { PxComboBoxChangeAttributes(comboBox, kPxComboBoxAutoSortAttribute, 0); });
            const auto now = list();
            // A half sorted list, or one that lost a string, equals neither order and fails here.
            EXPECT_TRUE(now == given || now == sorted) << "after " << ioRun.Allowed();
        },
        FailingAllocations::Failures::kOne);
    // The sweep has to end with a sort that got all the memory it asked for. Otherwise the runs
    // above might all have passed by leaving the strings alone.
    EXPECT_EQ(list(), sorted);
}

TEST_P(ComboBoxTest, AStringThatMemoryRunsShortForIsRefusedAndTheListStaysAsItWas)
{
    constexpr std::size_t kMostAllowed = 4000;
    FailingAllocations::LoadTheUnwinder();
    // The same array is put back before each run, which works only as long as the box changes a
    // list of its own and not the caller's array.
    const auto strings = Strings({ "one", "two", "three" });
    const std::vector<std::string> given = StdStrings(strings);
    const PxViewRef comboBox = Make(strings);
    const auto list = [comboBox] {
        KyArrayRef copied = nullptr;
        EXPECT_EQ(GetViewData(comboBox, kPxComboBoxListTag, &copied), noErr);
        return StdStrings(Adopted(copied));
    };
    const KyStringRef added = KYSTR("f\u00FCnf");
    // The text services that measure a string are loaded with the first one measured, as memory allows.
    ASSERT_EQ(PxComboBoxAppendTextItem(comboBox, added, nullptr), noErr);
    const struct {
        const char* name;
        // The lambdas capture the box and the string by reference, so this table must not outlive
        // the test body.
        std::function<OSStatus()> call;
        std::vector<std::string> after;
    } calls[] = {
        { "append", [&] { return PxComboBoxAppendTextItem(comboBox, added, nullptr); },
            { "one", "two", "three", "f\u00FCnf" } },
        { "append with its index",
            [&] {
                // The index isn't compared. This entry is there because asking for one takes
                // another path through the call.
                KyIndex index = -1;
                return PxComboBoxAppendTextItem(comboBox, added, &index);
            },
            { "one", "two", "three", "f\u00FCnf" } },
        { "insert", [&] { return PxComboBoxInsertTextItemAtIndex(comboBox, 1, added); },
            { "one", "f\u00FCnf", "two", "three" } },
    };
    for (const auto& call : calls) {
        SweepFailingAllocations(call.name, kMostAllowed, [&](FailingRun& ioRun) {
            // Undoes what the run before added. Without it a success would leave four strings, and
            // the next run would compare against the wrong start.
            ASSERT_EQ(SetViewData(comboBox, kPxComboBoxListTag, strings.Get()), noErr);
            const OSStatus status = ioRun.During(call.call);
            const auto now = list();
            // There are two outcomes and none between: success with the new string in its place,
            // or memFullErr with the three strings untouched. An error after the string went in,
            // or a success without it, fails.
            if (status == noErr) {
                EXPECT_EQ(now, call.after) << call.name << ", " << ioRun.Allowed() << " allowed";
            } else {
                EXPECT_EQ(status, memFullErr) << call.name << ", " << ioRun.Allowed() << " allowed";
                EXPECT_EQ(now, given) << call.name << ", " << ioRun.Allowed() << " allowed";
            }
            // Checked after both outcomes, so that the number of items can't drift from the
            // strings when an insertion is given up halfway.
            EXPECT_EQ(PxComboBoxGetItemCount(comboBox), ItemCount(now.size())) << call.name;
        });
    }
}

TEST_P(ComboBoxTest, CallsRefuseWhatIsNoComboBoxAndBadArguments)
{
    const PxViewRef comboBox = Make(Strings({ "one" }), kPxComboBoxStandardAttributes, 20, false);
    // The root view is a valid view but no combo box, which tests the check of the class and not
    // one for null.
    const PxViewRef other = fRoot;
    KyStringRef string = nullptr;
    OptionBits attributes = 0;
    // These two calls return no status, so for a view of another class they answer with none and
    // false, while the others answer with paramErr.
    EXPECT_EQ(PxComboBoxGetItemCount(other), 0u);
    EXPECT_FALSE(PxComboBoxIsListVisible(other));
    EXPECT_EQ(PxComboBoxAppendTextItem(other, KYSTR("x"), nullptr), paramErr);
    EXPECT_EQ(PxComboBoxSetListVisible(other, true), paramErr);
    EXPECT_EQ(PxComboBoxGetAttributes(other, &attributes), paramErr);
    EXPECT_EQ(PxComboBoxAppendTextItem(comboBox, nullptr, nullptr), paramErr);
    // Inserting refuses only a negative index. Copying and removing need a string that exists, so
    // with one string the index 1 is already refused.
    EXPECT_EQ(PxComboBoxInsertTextItemAtIndex(comboBox, -1, KYSTR("x")), paramErr);
    EXPECT_EQ(PxComboBoxCopyTextItemAtIndex(comboBox, 1, &string), paramErr);
    EXPECT_EQ(PxComboBoxCopyTextItemAtIndex(comboBox, 0, nullptr), paramErr);
    EXPECT_EQ(PxComboBoxRemoveItemAtIndex(comboBox, 1), paramErr);
    EXPECT_EQ(PxComboBoxGetAttributes(comboBox, nullptr), paramErr);
    const PxRect bounds {};
    EXPECT_EQ(PxComboBoxCreate(&bounds, nullptr, nullptr, nullptr, 0, nullptr), paramErr);

    // A list holds strings only.
    const auto mixed = Adopted(KyArrayCreateMutableCopy(nullptr, 0, Strings({ "one" })));
    // A single number among the strings is enough to have the whole array refused.
    const SInt32 seven = 7;
    const auto number = Adopted(KyNumberCreate(nullptr, kKyNumberSInt32Type, &seven));
    KyArrayAppendValue(mixed, number.Get());
    EXPECT_EQ(SetViewData(comboBox, kPxComboBoxListTag, KyArrayRef(mixed.Get())), paramErr);
    // The refused array holds two items, so a count of 1 shows that the box kept its old list.
    EXPECT_EQ(PxComboBoxGetItemCount(comboBox), 1u);
    PxViewRef refused = nullptr;
    const PxRect someBounds { { 0, 0 }, { kWidth, kHeight } };
    EXPECT_EQ(PxComboBoxCreate(&someBounds, nullptr, nullptr, mixed, 0, &refused), paramErr);

    // Equal words change nothing; a bit in both ends up clear.
    EXPECT_EQ(PxComboBoxChangeAttributes(comboBox, 0, 0), paramErr);
    EXPECT_EQ(PxComboBoxChangeAttributes(comboBox, 4, 4), paramErr);
    // Bits are set first and cleared afterwards: 11 with 4 is 15, and without 12 it is 3. Bit 4 is
    // in both words and ends up clear, so nothing gets sorted.
    EXPECT_EQ(PxComboBoxChangeAttributes(comboBox, 4, 12), noErr);
    EXPECT_EQ(PxComboBoxGetAttributes(comboBox, &attributes), noErr);
    EXPECT_EQ(attributes, 3u);
    EXPECT_FALSE(Box(comboBox).IsAttributeEnabled(kPxComboBoxAutoSortAttribute));
}

TEST_P(ComboBoxTest, OnlyTheTextTagsReachTheText)
{
    const PxViewRef comboBox = Make(Strings({ "one" }), kPxComboBoxStandardAttributes, 20, false);
    static constexpr char kText[] = "plain";
    // The size leaves out the terminating zero: five characters, as the count below confirms.
    EXPECT_EQ(SetControlData(comboBox, kControlEditTextPart, kControlEditTextTextTag, 5, kText), noErr);
    // A combo box can be made neither a password field nor a field of several lines.
    static constexpr char kSecret[] = "secret";
    EXPECT_NE(SetControlData(comboBox, kControlEditTextPart, kControlEditTextPasswordTag, 6, kSecret), noErr);
    const Boolean singleLine = false;
    EXPECT_NE(
        SetControlData(comboBox, kControlEditTextPart, kControlEditTextSingleLineTag, sizeof(singleLine), &singleLine),
        noErr);
    // The refusals are checked only for being errors, whichever they are. This last tag would add
    // to the text, so the text is read again afterwards.
    EXPECT_NE(SetControlData(comboBox, kControlEditTextPart, kControlEditTextInsertTextBufferTag, 6, kSecret), noErr);
    EXPECT_EQ(TextOf(comboBox), "plain");
    UInt32 count = 0;
    EXPECT_EQ(GetViewData(comboBox, kControlEditTextCharCountTag, &count), noErr);
    EXPECT_EQ(count, 5u);
}

TEST_P(ComboBoxTest, ItsStyleGivesTheTextItsJustificationAndAMiniBoxTheMiniSystemFont)
{
    const PxViewRef comboBox = Make(Strings({ "one" }));
    const RUVObject text = Box(comboBox).GetTextObject().GetRUVObject();
    // The last case, 5, is none of the named justifications and must fall back to the default.
    const struct {
        SInt16 just;
        UInt32 engine;
    } cases[] = { { teFlushDefault, kRUVFlushDefault }, { teCenter, kRUVCenter }, { teFlushRight, kRUVFlushRight },
        { teFlushLeft, kRUVFlushLeft }, { 5, kRUVFlushDefault } };
    for (const auto& entry : cases) {
        ControlFontStyleRec style {};
        // Only the justification is flagged, so the zeros in the other fields of the record don't
        // count.
        style.flags = kControlUseJustMask;
        style.just = entry.just;
        ASSERT_EQ(SetViewData(comboBox, kControlFontStyleTag, style), noErr);
        // The value is read back from the text engine, because a box that merely stored the style
        // would otherwise pass.
        const RUVControlTag tag = kRUVJustificationTag;
        RUVControlData data {};
        ASSERT_EQ(RUVGetRUVObjectControls(text, 1, &tag, &data), noErr);
        EXPECT_EQ(data.uValue, entry.engine) << entry.just;
    }

    // Without a font of its own, the text of a mini box is in the mini system font.
    const auto engineSize = [&] {
        // The text is set anew on each call, so there are characters that carry the style now in
        // force.
        EXPECT_EQ(SetViewData(comboBox, kControlEditTextKyStringTag, KyStringRef(KYSTR("abc"))), noErr);
        RUVTypeAttributes size { kRUVSizeAttribute, sizeof(Fixed), {} };
        RUVContinuousFlags flags = 0;
        EXPECT_EQ(RUVGetContinuousTypeAttributes(text, &flags, 1, &size), noErr);
        // The engine gives the size as a 16.16 fixed-point number, so the shift leaves whole
        // points: 0x000D0000 becomes 13.
        return SInt16(Fixed(size.data.dataValue) >> 16);
    };
    const auto themeSize = [](ThemeFontID inFont) {
        SInt16 size = 0;
        EXPECT_EQ(GetThemeFont(inFont, smSystemScript, nullptr, &size, nullptr), noErr);
        return size;
    };
    ASSERT_EQ(SetViewData(comboBox, kControlFontStyleTag, ControlFontStyleRec {}), noErr);
    EXPECT_EQ(engineSize(), themeSize(kThemeSystemFont));
    ASSERT_EQ(SetViewData(comboBox, kControlSizeTag, ControlSize { kControlSizeMini }), noErr);
    // The style is given again, still without a font of its own, after the size of the control has
    // changed. That puts the mini font up for choice.
    ASSERT_EQ(SetViewData(comboBox, kControlFontStyleTag, ControlFontStyleRec {}), noErr);
    EXPECT_EQ(engineSize(), themeSize(kThemeMiniSystemFont));
    // If the theme gave both fonts the same size, the two comparisons above could not tell them
    // apart.
    EXPECT_LT(themeSize(kThemeMiniSystemFont), themeSize(kThemeSystemFont));
}

TEST_P(ComboBoxTest, ItsTextTakesItsFontOnceAndASizeOfNoneIsTheThemes)
{
    const PxViewRef comboBox = Make(Strings({ "one" }));
    const RUVObject text = Box(comboBox).GetTextObject().GetRUVObject();
    // This is a running count of the engine's, so the test compares two readings and expects no
    // particular number.
    const auto styleChanges = [&] {
        ItemCount count = 0;
        EXPECT_EQ(RUVGetActionChangeCount(text, kRUVStyleChangesCountMask, &count), noErr);
        return count;
    };
    const auto engineSize = [&] {
        RUVTypeAttributes size { kRUVSizeAttribute, sizeof(Fixed), {} };
        RUVContinuousFlags flags = 0;
        EXPECT_EQ(RUVGetContinuousTypeAttributes(text, &flags, 1, &size), noErr);
        return SInt16(Fixed(size.data.dataValue) >> 16);
    };
    SInt16 themeSize = 0;
    ASSERT_EQ(GetThemeFont(kThemeSystemFont, smSystemScript, nullptr, &themeSize, nullptr), noErr);
    ASSERT_EQ(SetViewData(comboBox, kControlEditTextKyStringTag, KyStringRef(KYSTR("some text"))), noErr);
    // The box gets the focus before the first reading, so that a style change caused by focusing
    // isn't put down to the selections.
    Focus(comboBox);

    // Selecting twice in the same style gives the text no new style.
    const ItemCount before = styleChanges();
    ASSERT_EQ(SetViewData(comboBox, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 1, 2 }), noErr);
    ASSERT_EQ(SetViewData(comboBox, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 3, 5 }), noErr);
    EXPECT_EQ(styleChanges(), before);

    // A font of its own, which unlike the system's meta fonts takes the style's size.
    Str255 name {};
    ASSERT_EQ(GetThemeFont(kThemeSystemFont, smSystemScript, name, nullptr, nullptr), noErr);
    ControlFontStyleRec style {};
    // The system font is looked up by its name to get an ordinary font number, which the style can
    // carry together with a size.
    GetFNum(name, &style.font);
    style.flags = kControlUseFontMask | kControlUseSizeMask;
    style.size = 20;
    ASSERT_EQ(SetViewData(comboBox, kControlFontStyleTag, style), noErr);
    EXPECT_EQ(engineSize(), 20);
    // The size flag stays set, so the zero is a size asked for and not merely a field left out. It
    // must turn into the theme's size and not into text of no height.
    style.size = 0;
    ASSERT_EQ(SetViewData(comboBox, kControlFontStyleTag, style), noErr);
    EXPECT_EQ(engineSize(), themeSize) << "a size of none is the system font's";
}

TEST_P(ComboBoxTest, TheSmallSystemFontGivesTheTextsDefaultFontsItsSize)
{
    const PxViewRef comboBox = Make(Strings({ "one" }));
    const RUVObject text = Box(comboBox).GetTextObject().GetRUVObject();
    // The first call, without a buffer, gives the number of fonts, and the second fills a buffer
    // of that size. As a set, any number of fonts that share one size comes down to a single
    // entry.
    const auto defaultSizes = [&] {
        ItemCount count = 0;
        EXPECT_EQ(RUVGetFontDefaults(text, &count, nullptr), noErr);
        std::vector<RUVKivOSPreferredFontDescription> fonts(count);
        EXPECT_EQ(RUVGetFontDefaults(text, &count, fonts.data()), noErr);
        std::set<SInt16> sizes;
        for (const auto& font : fonts)
            sizes.insert(SInt16(font.pointSize >> 16));
        return sizes;
    };
    SInt16 small = 0;
    ASSERT_EQ(GetThemeFont(kThemeSmallSystemFont, smSystemScript, nullptr, &small, nullptr), noErr);
    // Without this check the next comparison would also pass for an engine that has no default
    // fonts, since an empty set differs from any size.
    ASSERT_FALSE(defaultSizes().empty());
    // The size must differ beforehand, or the equality at the end would prove nothing about the
    // style.
    EXPECT_NE(defaultSizes(), std::set<SInt16> { small });
    ControlFontStyleRec style {};
    style.flags = kControlUseFontMask;
    // Only the font is flagged. The size has to come from what this constant stands for, as the
    // record gives none.
    style.font = kControlFontSmallSystemFont;
    ASSERT_EQ(SetViewData(comboBox, kControlFontStyleTag, style), noErr);
    EXPECT_EQ(defaultSizes(), std::set<SInt16> { small });
}

TEST_P(ComboBoxTest, TypingCompletesFromTheListAfterAPauseAndOpensIt)
{
    const PxViewRef comboBox = Make(Strings({ "Abacus", "Abbey", "Other" }));
    NoteSelections(comboBox);
    NoteKeysAtTheWindow();
    Focus(comboBox);
    // Run without a wait, the two keys leave the completion pending, so the list is still closed.
    fDesk.Type("ab").Run();
    EXPECT_FALSE(PxComboBoxIsListVisible(comboBox));
    fDesk.Wait(kPastCompletion).Run();
    EXPECT_TRUE(PxComboBoxIsListVisible(comboBox));
    // "Abbey" fits "ab" too, but the first fit in list order wins. The selection from 2 to 6
    // covers "acus", the part that wasn't typed, and index 0 is reported.
    EXPECT_EQ(TextOf(comboBox), "Abacus");
    EXPECT_EQ(SelectionOf(comboBox), std::make_pair(2, 6));
    EXPECT_EQ(fSelections, std::vector<KyIndex> { 0 });

    // Typing over the completed tail leaves no match: the list's selection goes, the text stays.
    fDesk.Type("x").Wait(kPastCompletion).Run();
    // The "x" replaces the selected "acus". What is left of the text keeps the list's capital, so
    // it reads "Abx" and not "abx".
    EXPECT_EQ(TextOf(comboBox), "Abx");
    EXPECT_EQ(Box(comboBox).GetDisclosureListWindow() != nullptr, true);
    EXPECT_TRUE(PxComboBoxIsListVisible(comboBox));

    // Escape closes the list and is taken; a second one travels on.
    fWindowKeys.clear();
    fDesk.Key(kVirtualKeyEscape).Run();
    EXPECT_FALSE(PxComboBoxIsListVisible(comboBox));
    EXPECT_EQ(TextOf(comboBox), "Abx");
    // Nothing arrived at the window, so the box took the first Escape to close its list.
    EXPECT_EQ(fWindowKeys, std::vector<UInt32> {});
    fDesk.Key(kVirtualKeyEscape).Run();
    EXPECT_EQ(fWindowKeys, std::vector<UInt32> { kEscapeCharCode });

    // The completion takes the list's spelling, and selects only what was not typed.
    const PxViewRef capitals = Make(Strings({ "ABCD" }), kPxComboBoxStandardAttributes, 60);
    // The second box sits at 60, clear of the first one, which ends at 42. The focus has to be
    // moved there before typing.
    Focus(capitals);
    fDesk.Type("ab").Wait(kPastCompletion).Run();
    EXPECT_EQ(TextOf(capitals), "ABCD");
    EXPECT_EQ(SelectionOf(capitals), std::make_pair(2, 4));
}

TEST_P(ComboBoxTest, ArrowsWalkTheListAndReturnChoosesTheCompletion)
{
    const PxViewRef comboBox = Make(Strings({ "red", "green", "blue" }));
    NoteSelections(comboBox);
    NoteKeysAtTheWindow();
    Focus(comboBox);
    // The first Down only opens the list and chooses nothing. The next one takes the first row.
    fDesk.Key(kVirtualKeyDownArrow).Run();
    EXPECT_TRUE(PxComboBoxIsListVisible(comboBox));
    EXPECT_EQ(GetControlHilite(comboBox), kComboBoxDisclosurePart);
    fDesk.Key(kVirtualKeyDownArrow).Run();
    EXPECT_EQ(TextOf(comboBox), "red");
    // From "red" the three keys lead to "green" and "blue", and the third finds no further row. It
    // reports nothing, which is why the indexes below are 0, 1, 2 and, after Up, 1.
    fDesk.Key(kVirtualKeyDownArrow).Key(kVirtualKeyDownArrow).Key(kVirtualKeyDownArrow).Run();
    EXPECT_EQ(TextOf(comboBox), "blue");
    fDesk.Key(kVirtualKeyUpArrow).Run();
    EXPECT_EQ(TextOf(comboBox), "green");
    EXPECT_EQ(fSelections, (std::vector<KyIndex> { 0, 1, 2, 1 }));

    // Return with an auto-completed string chooses it: the list closes and the whole text is selected. The key
    // still travels on, to a default button or the window.
    fDesk.Key(kVirtualKeyEscape).Run();
    // The text is emptied so that typing starts a completion of its own and isn't added to
    // "green".
    ASSERT_EQ(SetViewData(comboBox, kControlEditTextKyStringTag, KyStringRef(KYSTR(""))), noErr);
    fDesk.Type("bl").Wait(kPastCompletion).Run();
    ASSERT_TRUE(PxComboBoxIsListVisible(comboBox));
    EXPECT_EQ(TextOf(comboBox), "blue");
    fWindowKeys.clear();
    fDesk.Key(kVirtualKeyReturn).Run();
    EXPECT_FALSE(PxComboBoxIsListVisible(comboBox));
    EXPECT_EQ(GetControlHilite(comboBox), kControlNoPart);
    // A completion alone would leave 2 to 4 selected. After Return it is all four characters of
    // "blue".
    EXPECT_EQ(SelectionOf(comboBox), std::make_pair(0, 4));
    EXPECT_EQ(fWindowKeys, std::vector<UInt32> { kReturnCharCode });
}

TEST_P(ComboBoxTest, TheHighlightNeverStaysOnARowWhoseStringMoved)
{
    const PxViewRef comboBox = Make(Strings({ "red", "green", "blue" }));
    Focus(comboBox);
    // The three keys open the list, choose "red" and then "green".
    fDesk.Key(kVirtualKeyDownArrow).Key(kVirtualKeyDownArrow).Key(kVirtualKeyDownArrow).Run();
    ASSERT_EQ(TextOf(comboBox), "green");
    const ControlRef browser = Box(comboBox).GetDataBrowserView();
    ASSERT_NE(browser, nullptr);
    const auto selectedRows = [&]() {
        std::vector<DataBrowserItemID> rows;
        // The browser's item numbers start at 1, because 0 is its value for no item. Row 2 is
        // therefore the second string.
        for (DataBrowserItemID row = 1; row <= DataBrowserItemID(PxComboBoxGetItemCount(comboBox)); ++row)
            if (IsDataBrowserItemSelected(browser, row))
                rows.push_back(row);
        return rows;
    };
    ASSERT_EQ(selectedRows(), (std::vector<DataBrowserItemID> { 2 }));

    // Sorting moves the chosen "red" from the first row to the third, and the highlight with it.
    fDesk.Key(kVirtualKeyUpArrow).Run();
    ASSERT_EQ(TextOf(comboBox), "red");
    EXPECT_EQ(PxComboBoxChangeAttributes(comboBox, kPxComboBoxAutoSortAttribute, 0), noErr);
    // Sorted, the strings are blue, green and red. If the highlight stayed on its row number, it
    // would now be on "blue".
    EXPECT_EQ(selectedRows(), (std::vector<DataBrowserItemID> { 3 }));

    // A new string shifts the rows below it: no row stays lit.
    EXPECT_EQ(PxComboBoxInsertTextItemAtIndex(comboBox, 0, KYSTR("amber")), noErr);
    // Sorting is still on, so "amber" comes first and "red" becomes the fourth row. The highlight
    // doesn't follow as it did with the sort. It is dropped.
    EXPECT_EQ(selectedRows(), std::vector<DataBrowserItemID> {});
}

TEST_P(ComboBoxTest, TheListIsSixRowsAndOpensAboveAFieldNearTheScreensBottom)
{
    // Eight strings are more than the six rows shown, so the height below comes from the limit and
    // not from the number of strings.
    const PxViewRef comboBox = Make(Strings({ "a", "b", "c", "d", "e", "f", "g", "h" }));
    ASSERT_EQ(PxComboBoxSetListVisible(comboBox, true), noErr);
    ASSERT_TRUE(PxComboBoxIsListVisible(comboBox));
    UInt16 rowHeight = 0;
    ASSERT_EQ(GetDataBrowserTableViewRowHeight(Box(comboBox).GetDataBrowserView(), &rowHeight), noErr);
    const Rect below = ListBounds(comboBox);
    EXPECT_EQ(RectHeight(below), 6 * rowHeight);
    // The field runs from 20 to 42 in the window, so a list that opens below it must start past
    // 30, the value checked here.
    EXPECT_GT(below.top, kContent.top + 20 + 10);
    UInt32 width = 0;
    EXPECT_EQ(GetViewData(comboBox, kPxComboBoxListWidthTag, &width), noErr);
    EXPECT_EQ(SInt32(width), RectWidth(below));

    // A click in the combo box leaves it open; one elsewhere in the window closes it and still reaches what it hit.
    fDesk.Click(At(30, 25)).Run();
    EXPECT_TRUE(PxComboBoxIsListVisible(comboBox));
    // The button covers 260 to 340 across and 180 to 220 down, so the click at (300, 200) hits it.
    // The "hit" in the log shows that closing the list didn't swallow the click.
    const PxViewRef button = MakeWithPart(PxRect { { 260, 180 }, { 80, 40 } }, 1);
    Note(button, kEventControlHit, "hit");
    fDesk.Click(At(300, 200)).Run();
    EXPECT_FALSE(PxComboBoxIsListVisible(comboBox));
    EXPECT_EQ(TakeLog(), Log { "hit" });

    Rect screen {};
    GetAvailableWindowPositioningBounds(GetMainDevice(), &screen);
    // The field's top is put 40 above the bottom of the screen. With a height of 22 that leaves 18
    // beneath it, too little for six rows.
    const PxRect frame { { 20, float(screen.bottom - kContent.top - 40) }, { kWidth, kHeight } };
    MoveWindow(fWindow, kContent.left, kContent.top, false);
    PxViewSetFrame(comboBox, &frame);
    // The window is stretched to the bottom of the screen, so that the field at its new place
    // still lies inside it.
    SizeWindow(fWindow, RectWidth(kContent), SInt16(screen.bottom - kContent.top), false);
    ASSERT_EQ(PxComboBoxSetListVisible(comboBox, true), noErr);
    const Rect above = ListBounds(comboBox);
    EXPECT_LT(above.bottom, SInt16(kContent.top + frame.origin.y + kHeight));
    // The list is closed before the next case, so that opening it again works out a new place.
    EXPECT_EQ(PxComboBoxSetListVisible(comboBox, false), noErr);

    // A list wider than the room right of the field is moved left to the screen's edge, and keeps its width.
    constexpr UInt32 kWide = 300;
    ASSERT_EQ(SetViewData(comboBox, kPxComboBoxListWidthTag, kWide), noErr);
    // The field now starts 240 before the screen's right edge: 260 for the window less its own 20.
    // A list of 300 doesn't fit there and has to move 60 to the left.
    MoveWindow(fWindow, SInt16(screen.right - kWidth - 60), kContent.top, false);
    const PxRect top { { 20, 20 }, { kWidth, kHeight } };
    PxViewSetFrame(comboBox, &top);
    ASSERT_EQ(PxComboBoxSetListVisible(comboBox, true), noErr);
    const Rect moved = ListBounds(comboBox);
    EXPECT_EQ(moved.right, screen.right);
    EXPECT_EQ(RectWidth(moved), SInt32(kWide));
    EXPECT_GT(moved.top, kContent.top + 20 + 10) << "it still opens below";
}

TEST_P(ComboBoxTest, DeletingMovingTheCaretOrTabbingCancelsAPendingCompletion)
{
    const PxViewRef comboBox = Make(Strings({ "Abacus", "Abbey" }));
    const struct {
        UInt16 key;
        const char* name;
    } keys[] = {
        { kVirtualKeyDelete, "backspace" },
        { kVirtualKeyForwardDelete, "forward delete" },
        { kVirtualKeyLeftArrow, "left arrow" },
        { kVirtualKeyRightArrow, "right arrow" },
        { kVirtualKeyTab, "tab" },
    };
    for (const auto& test : keys) {
        // Each key starts from an empty text, as the one before left its own remains in the field.
        ASSERT_EQ(SetViewData(comboBox, kControlEditTextKyStringTag, KyStringRef(KYSTR(""))), noErr);
        // A key may take the focus away, as Tab is meant to, so it is set again for each of them.
        Focus(comboBox);
        // The key follows the typing without a pause, while the completion is still pending. The
        // wait comes after it, which would give a completion that wasn't cancelled the time to
        // show.
        fDesk.Type("ab").Key(test.key).Wait(kPastCompletion).Run();
        EXPECT_FALSE(PxComboBoxIsListVisible(comboBox)) << test.name;
        // The keys leave different texts: "a" after a backspace, for example, but "ab" after an
        // arrow. So the test only rules out the completed string.
        EXPECT_NE(TextOf(comboBox), "Abacus") << test.name;
    }
}

TEST_P(ComboBoxTest, HomeEndAndThePageKeysScrollTheOpenListAndCommandArrowsPageIt)
{
    // Sixteen strings in six rows leave ten rows to scroll, and a page is less than the six in
    // sight. So one page down ends between the start and the end. With far fewer strings it would
    // reach the end and the comparison would fail.
    const PxViewRef comboBox =
        Make(Strings({ "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p" }));
    Focus(comboBox);
    ASSERT_EQ(PxComboBoxSetListVisible(comboBox, true), noErr);
    const ControlRef browser = Box(comboBox).GetDataBrowserView();
    const auto top = [&] {
        UInt32 scrolledTop = 0, left = 0;
        GetDataBrowserScrollPosition(browser, &scrolledTop, &left);
        return scrolledTop;
    };
    fDesk.Key(kVirtualKeyHome).Run();
    // The start is read after Home and not taken to be 0, since the browser decides what its first
    // position is.
    const UInt32 start = top();
    fDesk.Key(kVirtualKeyEnd).Run();
    const UInt32 end = top();
    EXPECT_GT(end, start);
    fDesk.Key(kVirtualKeyHome).Run();
    EXPECT_EQ(top(), start);
    fDesk.Key(kVirtualKeyPageDown).Run();
    const UInt32 page = top();
    EXPECT_GT(page, start);
    EXPECT_LT(page, end);
    fDesk.Key(kVirtualKeyPageUp).Run();
    EXPECT_EQ(top(), start);
    // Command with an arrow must end exactly where the page key did, so the two share one measure
    // of a page.
    fDesk.Key(kVirtualKeyDownArrow, kDwSFlagCommand).Run();
    EXPECT_EQ(top(), page);
    fDesk.Key(kVirtualKeyUpArrow, kDwSFlagCommand).Run();
    EXPECT_EQ(top(), start);
    EXPECT_TRUE(PxComboBoxIsListVisible(comboBox));
    EXPECT_EQ(TextOf(comboBox), "") << "scrolling the list chooses nothing";
}

TEST_P(ComboBoxTest, TheWheelScrollsTheOpenListByRowsAndIsTakenAlsoWhileItIsClosed)
{
    const PxViewRef comboBox = Make(Strings({ "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l" }));
    // The event goes straight to the box's own target, so it doesn't matter where the mouse is or
    // which window is in front.
    const auto wheel = [&](EventMouseWheelAxis inAxis, SInt32 inDelta) {
        return NewEvent(kEventClassMouse, kEventMouseWheelMoved)
            .With(kEventParamMouseWheelAxis, inAxis)
            .With(kEventParamMouseWheelDelta, typeLongInteger, inDelta)
            .Send(PxViewGetEventTarget(comboBox));
    };
    // With the list closed there is nothing to scroll, yet the event counts as handled and doesn't
    // go on to whatever lies behind the box.
    EXPECT_EQ(wheel(kEventMouseWheelAxisY, -2), noErr);
    ASSERT_EQ(PxComboBoxSetListVisible(comboBox, true), noErr);
    const ControlRef browser = Box(comboBox).GetDataBrowserView();
    UInt16 rowHeight = 0;
    ASSERT_EQ(GetDataBrowserTableViewRowHeight(browser, &rowHeight), noErr);
    const auto top = [&] {
        UInt32 scrolledTop = 0, left = 0;
        GetDataBrowserScrollPosition(browser, &scrolledTop, &left);
        return scrolledTop;
    };
    const UInt32 start = top();
    // A horizontal turn is taken as well, but the rows stay where they are.
    EXPECT_EQ(wheel(kEventMouseWheelAxisX, -2), noErr);
    EXPECT_EQ(top(), start);
    // A negative delta scrolls down, one row for each unit: -2 moves by two rows, and +1 then goes
    // back by one. The twelve strings leave six rows of room, so neither step is cut short.
    EXPECT_EQ(wheel(kEventMouseWheelAxisY, -2), noErr);
    EXPECT_EQ(top(), start + 2u * rowHeight);
    EXPECT_EQ(wheel(kEventMouseWheelAxisY, 1), noErr);
    EXPECT_EQ(top(), start + rowHeight);
}

TEST_P(ComboBoxTest, AnEmptyListNeverOpens)
{
    const PxViewRef comboBox = Make(nullptr);
    Focus(comboBox);
    // The call succeeds although nothing opens, so a caller has to ask PxComboBoxIsListVisible for
    // the outcome.
    EXPECT_EQ(PxComboBoxSetListVisible(comboBox, true), noErr);
    fDesk.Type("x").Wait(kPastCompletion).Key(kVirtualKeyDownArrow).Run();
    EXPECT_FALSE(PxComboBoxIsListVisible(comboBox));
    // The window isn't just hidden. It was not even made, so code that uses it must be ready for
    // null.
    EXPECT_EQ(Box(comboBox).GetDisclosureListWindow(), nullptr);
}

TEST_P(ComboBoxTest, TheButtonTogglesTheListAndLosingTheFocusOrTheActivationClosesIt)
{
    const PxViewRef comboBox = Make(Strings({ "red", "green" }));
    // Six units inside the right edge and halfway down, at (214, 31), the point lies on the button
    // and not on the text.
    const DwPoint button = At(20 + kWidth - 6, 20 + kHeight / 2);
    fDesk.Press(button).Release().Run();
    EXPECT_TRUE(PxComboBoxIsListVisible(comboBox));
    EXPECT_EQ(GetControlHilite(comboBox), kComboBoxDisclosurePart);
    fDesk.Press(button).Release().Run();
    EXPECT_FALSE(PxComboBoxIsListVisible(comboBox));
    // The press is on the button but the release is at (120, 150), well below the box, so it
    // doesn't count as a click.
    fDesk.Press(button).MoveTo(At(20 + kWidth / 2, 150)).Release().Run();
    EXPECT_FALSE(PxComboBoxIsListVisible(comboBox)) << "a release away from the button changes nothing";

    Focus(comboBox);
    ASSERT_EQ(PxComboBoxSetListVisible(comboBox, true), noErr);
    // Opening through the call doesn't depend on the focus, so the same list can be used for
    // losing the focus and then for losing the activation.
    ClearKeyboardFocus(fWindow);
    Settle();
    EXPECT_FALSE(PxComboBoxIsListVisible(comboBox));
    ASSERT_EQ(PxComboBoxSetListVisible(comboBox, true), noErr);
    DeactivateControl(comboBox);
    Settle();
    EXPECT_FALSE(PxComboBoxIsListVisible(comboBox));
    EXPECT_FALSE(IsControlActive(comboBox));
    // The inactive state takes the place of the button's pressed one. Reactivated, the box must
    // have no part lit, because the list that held the button down is closed.
    EXPECT_EQ(GetControlHilite(comboBox), kControlInactivePart);
    ActivateControl(comboBox);
    EXPECT_EQ(GetControlHilite(comboBox), kControlNoPart) << "the button is not pressed once the list is gone";
}

TEST_P(ComboBoxTest, TheArchiveKeepsTextStringsAndOnlyUnusualAttributes)
{
    const PxViewRef comboBox = Make(Strings({ "one", "two" }), kPxComboBoxStandardAttributes, 20, false);
    const auto encoded = [](PxViewRef inView) {
        Ref<PxArchiveRef> writer;
        Ref<KyDataRef> data;
        EXPECT_EQ(PxArchiveCreateForEncoding(writer.Out()), noErr);
        EXPECT_EQ(PxArchiveEncodeKyType(writer, KYSTR("view"), inView), noErr);
        EXPECT_EQ(PxArchiveCopyEncodedData(writer, data.Out()), noErr);
        // The archive's bytes are searched as they are, for the names of the keys. Finding
        // "PxComboList" shows that names can be read there, which gives the missing "PxAttributes"
        // its meaning.
        return std::string(reinterpret_cast<const char*>(KyDataGetBytePtr(data)), size_t(KyDataGetLength(data)));
    };
    EXPECT_EQ(encoded(comboBox).find("PxAttributes"), std::string::npos);
    EXPECT_NE(encoded(comboBox).find("PxComboList"), std::string::npos);

    // One changed bit makes the attributes differ from the standard ones, so the archive now has
    // to carry them.
    PxComboBoxChangeAttributes(comboBox, kPxComboBoxAutoSortAttribute, 0);
    const auto copy = RoundTrip(comboBox);
    const PxViewRef restored = AsControl(copy);
    ASSERT_NE(restored, nullptr);
    OptionBits attributes = 0;
    EXPECT_EQ(PxComboBoxGetAttributes(restored, &attributes), noErr);
    // The standard 11 and the sorting bit 4 make 15. A box restored with the default attributes
    // would show 11.
    EXPECT_EQ(attributes, 15u);
    EXPECT_EQ(PxComboBoxGetItemCount(restored), 2u);
}

TEST_P(ComboBoxTest, AccessibilitySeesTheButtonAndTheOpenList)
{
    const PxViewRef comboBox = Make(Strings({ "one", "two" }));
    // The children are asked for anew on each call, because their number changes as the list
    // opens. A value that is no array gives -1 and so can't pass for an empty one.
    const auto children = [&] {
        const auto element =
            Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(comboBox), 0));
        Ref<KyTypeRef> value;
        EXPECT_EQ(AXUIElementCopyAttributeValue(element, KYSTR("AXChildren"), value.Out()), noErr);
        const auto array = KyCast<KyArrayRef>(value.Get());
        return array != nullptr ? KyArrayGetCount(array) : -1;
    };
    EXPECT_EQ(children(), 1);
    // An element is named by its object and an identifier: 0 is the box itself, and the part code
    // is the button within it.
    const auto button = Adopted(
        AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(comboBox), kComboBoxDisclosurePart));
    EXPECT_EQ(AXUIElementPerformAction(button, KYSTR("AXPress")), noErr);
    Settle();
    EXPECT_TRUE(PxComboBoxIsListVisible(comboBox));
    // The closed box has the button alone. Opening the list adds its group as the second child.
    EXPECT_EQ(children(), 2);

    // The open list's group is enabled while its window shows, and not once it is hidden.
    Ref<KyTypeRef> shown;
    ASSERT_EQ(AXUIElementCopyAttributeValue(
                  Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(comboBox), 0)),
                  KYSTR("AXChildren"), shown.Out()),
        noErr);
    // The group is borrowed from the array, so "shown" has to stay alive for as long as the group
    // is asked anything.
    const auto group =
        static_cast<AXUIElementRef>(const_cast<void*>(KyArrayGetValueAtIndex(KyCast<KyArrayRef>(shown.Get()), 1)));
    const auto groupEnabled = [&] {
        Ref<KyTypeRef> value;
        EXPECT_EQ(AXUIElementCopyAttributeValue(group, KYSTR("AXEnabled"), value.Out()), noErr);
        return value.Get() == kKyBooleanTrue;
    };
    Ref<KyTypeRef> groupRole;
    EXPECT_EQ(AXUIElementCopyAttributeValue(group, KYSTR("AXRole"), groupRole.Out()), noErr);
    EXPECT_EQ(ToStdString(KyCast<KyStringRef>(groupRole.Get())), "AXGroup");
    EXPECT_TRUE(groupEnabled());

    const auto box = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(comboBox), 0));
    EXPECT_EQ(AXUIElementSetAttributeValue(box, KYSTR("AXExpanded"), kKyBooleanFalse), noErr);
    EXPECT_FALSE(PxComboBoxIsListVisible(comboBox));
    // The same element is asked again after the list has closed. It must still answer, and with
    // false, since a client may hold on to it.
    EXPECT_FALSE(groupEnabled());
    Ref<KyTypeRef> role;
    EXPECT_EQ(AXUIElementCopyAttributeValue(box, KYSTR("AXRole"), role.Out()), noErr);
    EXPECT_EQ(ToStdString(KyCast<KyStringRef>(role.Get())), "AXComboBox");

    // The button is enabled only while the box is enabled and active.
    const auto enabled = [&] {
        Ref<KyTypeRef> value;
        EXPECT_EQ(AXUIElementCopyAttributeValue(button, KYSTR("AXEnabled"), value.Out()), noErr);
        return value.Get() == kKyBooleanTrue;
    };
    EXPECT_TRUE(enabled());
    DeactivateControl(comboBox);
    EXPECT_FALSE(enabled());
    // The box is made active again before it is disabled, so each of the two conditions is tested
    // by itself.
    ActivateControl(comboBox);
    DisableControl(comboBox);
    EXPECT_FALSE(enabled());

    // A box without strings takes "AXExpanded" and stays closed.
    const PxViewRef empty = Make(nullptr, kPxComboBoxStandardAttributes, 60);
    const auto emptyBox = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(empty), 0));
    EXPECT_EQ(AXUIElementSetAttributeValue(emptyBox, KYSTR("AXExpanded"), kKyBooleanTrue), noErr);
    EXPECT_FALSE(PxComboBoxIsListVisible(empty));
}

TEST_P(ComboBoxTest, TheOpenListLeadsUpThroughItsGroupToTheBox)
{
    const PxViewRef comboBox = Make(Strings({ "one", "two" }));
    ASSERT_EQ(PxComboBoxSetListVisible(comboBox, true), noErr);
    Settle();
    // Gives the object and the identifier behind an attribute that names another element, or a
    // null pair if the value is something else. The element itself is released on return. Its
    // object isn't owned by the caller and must be kept alive by the box or its window.
    const auto objectOf = [](AXUIElementRef inElement, const char* inAttribute) -> std::pair<PxObjectRef, UInt64> {
        Ref<KyTypeRef> value;
        EXPECT_EQ(AXUIElementCopyAttributeValue(inElement, MakeString(inAttribute), value.Out()), noErr) << inAttribute;
        const auto element = static_cast<AXUIElementRef>(value.Get());
        if (element == nullptr || KyGetTypeID(element) != AXUIElementGetTypeID())
            return {};
        UInt64 identifier = 0;
        AXUIElementGetIdentifier(element, &identifier);
        return { AXUIElementGetPxObject(element), identifier };
    };
    const auto list = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(
        reinterpret_cast<PxObjectRef>(Box(comboBox).GetDisclosureListWindow()), 0));
    // A client that starts at the list's window has to get to the box through the group, and not
    // come out at the application as from a window of its own.
    const auto [groupObject, groupIdentifier] = objectOf(list, "AXParent");
    ASSERT_NE(groupObject, nullptr);
    EXPECT_EQ(groupIdentifier, 0u);
    const auto group = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(groupObject, 0));
    Ref<KyTypeRef> role;
    EXPECT_EQ(AXUIElementCopyAttributeValue(group, KYSTR("AXRole"), role.Out()), noErr);
    EXPECT_TRUE(KyEqual(role, KYSTR("AXGroup")));
    // Identifier 0 says that the parent is the box as a whole and not its button.
    EXPECT_EQ(objectOf(group, "AXParent"), std::make_pair(reinterpret_cast<PxObjectRef>(comboBox), UInt64 { 0 }));

    Ref<KyTypeRef> contents;
    ASSERT_EQ(AXUIElementCopyAttributeValue(group, KYSTR("AXContents"), contents.Out()), noErr);
    const auto array = KyCast<KyArrayRef>(contents.Get());
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(KyArrayGetCount(array), 1);
    const auto browser = static_cast<AXUIElementRef>(const_cast<void*>(KyArrayGetValueAtIndex(array, 0)));
    // Seen from the group, the contents are the browser itself, with no element for the window in
    // between.
    EXPECT_EQ(AXUIElementGetPxObject(browser), reinterpret_cast<PxObjectRef>(Box(comboBox).GetDataBrowserView()));
}

TEST_P(ComboBoxTest, ItsTextElementReadsAndSetsWhatIsTypedAndSpeaksForTheBox)
{
    const PxViewRef comboBox = Make(Strings({ "one", "two" }));
    EXPECT_EQ(SetViewData(comboBox, kControlEditTextKyStringTag, KyStringRef(KYSTR("abc"))), noErr);
    Settle();
    // The field covers 20 to 42 down, so this point is in the middle of its height, near the left
    // end and far from the button.
    const DwPoint inText = At(30, 31);
    Ref<AXUIElementRef> text;
    ASSERT_EQ(AXUIElementCopyElementAtPosition(Adopted(AXUIElementCreateApplication()), inText.x, inText.y, text.Out()),
        noErr);
    ASSERT_NE(text.Get(), nullptr);
    const auto attribute = [&](const char* inName) {
        Ref<KyTypeRef> value;
        EXPECT_EQ(AXUIElementCopyAttributeValue(text, MakeString(inName), value.Out()), noErr) << inName;
        return ToStdString(KyCast<KyStringRef>(value.Get()));
    };
    // The element found is that of the text inside the box, and yet it gives the role of the box,
    // so a client that hits the text sees one control.
    EXPECT_EQ(attribute("AXRole"), "AXComboBox");
    EXPECT_EQ(attribute("AXValue"), "abc");
    EXPECT_EQ(AXUIElementSetAttributeValue(text, KYSTR("AXValue"), KYSTR("typed")), noErr);
    EXPECT_EQ(TextOf(comboBox), "typed");
    EXPECT_EQ(attribute("AXValue"), "typed");

    // The element also speaks for the combo box: its focus, its list and its confirmation.
    Ref<KyArrayRef> names;
    ASSERT_EQ(AXUIElementCopyAttributeNames(text, names.Out()), noErr);
    EXPECT_TRUE(KyArrayContainsValue(names, { 0, KyArrayGetCount(names) }, KYSTR("AXExpanded")));
    EXPECT_EQ(AXUIElementSetAttributeValue(text, KYSTR("AXFocused"), kKyBooleanFalse), noErr);
    // The base class's function has to be named in full here, as the fixture's own Focus() sets
    // the focus and hides it.
    EXPECT_EQ(InputTest::Focus(), nullptr);
    EXPECT_EQ(AXUIElementSetAttributeValue(text, KYSTR("AXFocused"), kKyBooleanTrue), noErr);
    EXPECT_EQ(InputTest::Focus(), comboBox);
    ControlPartCode part = kControlNoPart;
    PxViewGetFocusPart(comboBox, &part);
    // The focus is on the box, with its text part as the focused one. The text isn't a view that
    // holds the focus by itself.
    EXPECT_EQ(part, kControlEditTextPart);
    EXPECT_EQ(AXUIElementSetAttributeValue(text, KYSTR("AXExpanded"), kKyBooleanTrue), noErr);
    EXPECT_TRUE(PxComboBoxIsListVisible(comboBox));

    // The list is closed and the text emptied, so that the typing below makes a fresh completion
    // to confirm.
    PxComboBoxSetListVisible(comboBox, false);
    ASSERT_EQ(SetViewData(comboBox, kControlEditTextKyStringTag, KyStringRef(KYSTR(""))), noErr);
    fDesk.Type("tw").Wait(kPastCompletion).Run();
    ASSERT_TRUE(PxComboBoxIsListVisible(comboBox));
    ASSERT_EQ(TextOf(comboBox), "two");
    // Only the text element itself confirms for the box, not a part of the text.
    const auto range = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(AXUIElementGetPxObject(text), 3));
    // The element has the text's object but the identifier 3. Its refusal must also leave the list
    // open, or the confirmation below would have nothing to close.
    EXPECT_NE(AXUIElementPerformAction(range, KYSTR("AXConfirm")), noErr);
    EXPECT_TRUE(PxComboBoxIsListVisible(comboBox));
    EXPECT_EQ(AXUIElementPerformAction(text, KYSTR("AXConfirm")), noErr);
    Settle();
    EXPECT_FALSE(PxComboBoxIsListVisible(comboBox));
    // The result is that of the Return key: the list is closed, and all three characters of "two"
    // are selected, where the completion had selected the last one.
    EXPECT_EQ(SelectionOf(comboBox), std::make_pair(0, 3));
}

// What can be set on the text element is answered by the box for whatever it knows of itself, and by the text for
// the rest: the box's frame and window cannot be set, its list and focus can.
TEST_P(ComboBoxTest, ItsTextElementAnswersWhatCanBeSetAsTheBoxAndElseAsTheText)
{
    Make(Strings({ "one", "two" }));
    Settle();
    const DwPoint inText = At(30, 31);
    Ref<AXUIElementRef> text;
    ASSERT_EQ(AXUIElementCopyElementAtPosition(Adopted(AXUIElementCreateApplication()), inText.x, inText.y, text.Out()),
        noErr);
    const struct {
        const char* name;
        bool settable;
    } cases[] = { { "AXExpanded", true }, { "AXFocused", true }, { "AXPosition", false }, { "AXSize", false },
        { "AXEnabled", false }, { "AXWindow", false }, { "AXTopLevelUIElement", false }, { "AXHelp", false } };
    for (const auto& c : cases) {
        // The answer starts as the opposite of what is expected, so a call that reports success
        // without writing one fails.
        Boolean settable = !c.settable;
        EXPECT_EQ(AXUIElementIsAttributeSettable(text, MakeString(c.name), &settable), noErr) << c.name;
        EXPECT_EQ(settable != 0, c.settable) << c.name;
    }
    Boolean settable = false;
    // Only the status is checked here, since this attribute is there to show that a request
    // unknown to the box gets an answer at all.
    EXPECT_EQ(AXUIElementIsAttributeSettable(text, KYSTR("AXSelectedTextRange"), &settable), noErr)
        << "the text answers for its own";
}

TEST_P(ComboBoxTest, AnAccessibilityRequestItCannotReadGoesOnToTheOlderHandlers)
{
    const PxViewRef comboBox = Make(Strings({ "one", "two" }));
    Settle();
    // The text's object has a handler of the test's before the combo box adds its own, at the first request for it.
    const PxObjectRef textObject = Box(comboBox).GetTextObject().GetAccessibilityPxObject();
    ASSERT_NE(textObject, nullptr);
    std::vector<UInt32> heard;
    // The handler ends each request with noErr. Handlers added later are called first, so it hears
    // only what the combo box's own one lets pass.
    const auto note = [](EventHandlerCallRef, EventRef inEvent, void* ioHeard) -> OSStatus {
        static_cast<std::vector<UInt32>*>(ioHeard)->push_back(GetEventKind(inEvent));
        return noErr;
    };
    const UInt32 kinds[] = { kEventAccessibleGetAllAttributeNames, kEventAccessibleGetNamedAttribute,
        kEventAccessibleSetNamedAttribute, kEventAccessibleIsNamedAttributeSettable, kEventAccessibleGetAllActionNames,
        kEventAccessiblePerformNamedAction };
    std::vector<EventTypeSpec> types;
    for (const UInt32 kind : kinds)
        types.push_back({ kEventClassAccessibility, kind });
    ASSERT_EQ(
        InstallEventHandler(PxObjectGetEventTarget(textObject), note, types.size(), types.data(), &heard, nullptr),
        noErr);
    const DwPoint inText = At(30, 31);
    Ref<AXUIElementRef> text;
    // This first request for the text's element makes the combo box add its handler, so it has to
    // come after the test's own has been installed.
    ASSERT_EQ(AXUIElementCopyElementAtPosition(Adopted(AXUIElementCreateApplication()), inText.x, inText.y, text.Out()),
        noErr);
    ASSERT_EQ(AXUIElementGetPxObject(text), textObject);

    // The event carries the element at most, and none of the other parameters, such as the name of
    // an attribute or an action.
    const auto send = [&](EventTargetRef inTarget, UInt32 inKind, AXUIElementRef inElement) {
        EventRef event = nullptr;
        EXPECT_EQ(CreateEvent(nullptr, kEventClassAccessibility, inKind, 0, kEventAttributeNone, &event), noErr);
        if (inElement != nullptr)
            ::SetParam(event, kEventParamAccessibleObject, typeAccessibleObjectRef, inElement);
        const OSStatus status = SendEventToEventTarget(event, inTarget);
        ReleaseEvent(event);
        return status;
    };
    // Without the element, and with the element but without the attribute or the action that it names.
    std::vector<UInt32> expected;
    for (const UInt32 kind : kinds) {
        // The record is cleared before each event, so the comparison also shows that the request
        // came through once and not twice.
        heard.clear();
        EXPECT_EQ(send(PxObjectGetEventTarget(textObject), kind, nullptr), noErr) << kind;
        EXPECT_EQ(heard, std::vector<UInt32> { kind }) << kind;
        // Asking for all names needs nothing but the element. With it the request is complete and
        // the box can answer, so nothing would have to reach the older handler.
        if (kind == kEventAccessibleGetAllAttributeNames || kind == kEventAccessibleGetAllActionNames)
            continue;
        heard.clear();
        EXPECT_EQ(send(PxObjectGetEventTarget(textObject), kind, text), noErr) << kind;
        EXPECT_EQ(heard, std::vector<UInt32> { kind }) << kind;
    }

    // So too on the open list's window, whose own handler then finds the request without its element either.
    ASSERT_EQ(PxComboBoxSetListVisible(comboBox, true), noErr);
    const WindowRef list = Box(comboBox).GetDisclosureListWindow();
    ASSERT_NE(list, nullptr);
    // The log is set up before the event is sent, so that it catches the reports made while it is
    // handled.
    const ReportLog reports;
    // The test has no handler on this window, so nobody answers with noErr and the request fails.
    EXPECT_NE(send(GetWindowEventTarget(list), kEventAccessibleGetNamedAttribute, nullptr), noErr);
    EXPECT_TRUE(reports.HasLabel("NoAccessibleAttributeName"));
    EXPECT_TRUE(reports.HasLabel("HandleClassAccessible_CantGetAccessibleObject"));
}

TEST_P(ComboBoxTest, AListWindowThatOutlivesItsComboBoxAnswersForItself)
{
    const PxViewRef comboBox = Make(Strings({ "one", "two" }));
    ASSERT_EQ(PxComboBoxSetListVisible(comboBox, true), noErr);
    const WindowRef list = Box(comboBox).GetDisclosureListWindow();
    ASSERT_NE(list, nullptr);
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(list), 0));
    // Gives null both for a failed request and for a missing window, so the check after the box is
    // gone accepts either, as long as it isn't the box's old window.
    const auto windowOf = [&] {
        Ref<KyTypeRef> value;
        const OSStatus status = AXUIElementCopyAttributeValue(element, KYSTR("AXWindow"), value.Out());
        const auto window = static_cast<AXUIElementRef>(value.Get());
        return status == noErr && window != nullptr ? AXUIElementGetPxObject(window) : nullptr;
    };
    // While the combo box lives, its list belongs to the combo box's window.
    EXPECT_EQ(windowOf(), reinterpret_cast<PxObjectRef>(fWindow));
    // The extra reference keeps the list's window when the box lets go of it. The release at the
    // end balances it.
    RetainWindow(list);
    // From here on the reference to the box is stale, so the list's window has to be reached
    // through the copy taken before.
    DisposeControl(comboBox);
    EXPECT_NE(windowOf(), reinterpret_cast<PxObjectRef>(fWindow));
    ReleaseWindow(list);
}

TEST_P(ComboBoxTest, TenThousandAppendedStringsOpenAsFastAsAHundred)
{
    // Each count builds a combo box of its own, then opens and closes its list twice: the first opening makes it.
    struct Trial {
        int count;
        PxViewRef comboBox = nullptr;
    };
    // The returned function keeps the address of the trial and stores the new box in it. The trial
    // must therefore outlive the function, and building has to come before opening.
    const auto build = [&](Trial& ioTrial) {
        return [this, trial = &ioTrial] {
            trial->comboBox = Make(nullptr);
            for (int index = 0; index < trial->count; ++index) {
                const auto text = Adopted(KyStringCreateWithFormat(nullptr, nullptr, KYSTR("item %d"), index));
                KyIndex at = -1;
                EXPECT_EQ(PxComboBoxAppendTextItem(trial->comboBox, text, &at), noErr);
                // The box doesn't sort, so each string goes to the end, and its index is the
                // number of those before it.
                EXPECT_EQ(at, index);
            }
        };
    };
    const auto open = [](Trial& ioTrial) {
        return [trial = &ioTrial] {
            EXPECT_EQ(PxComboBoxSetListVisible(trial->comboBox, true), noErr);
            EXPECT_TRUE(PxComboBoxIsListVisible(trial->comboBox));
            PxComboBoxSetListVisible(trial->comboBox, false);
        };
    };
    Trial few { 100 }, many { 10'000 };
    // Building comes before the two openings of the same trial, because these use the box that it
    // stores.
    const auto [fewBuild, fewOpen, fewReopen, manyBuild, manyOpen, manyReopen] =
        QuickestInTurns(build(few), open(few), open(few), build(many), open(many), open(many));
    // Building is linear; opening costs about as much for many strings as for a few.
    EXPECT_LT(manyBuild, 200 * fewBuild + 0.5);
    // The second trial has 100 times as many strings. A cost in step with their number would be
    // far over the tenfold allowed. The added 0.05 keeps noise from deciding when the times are
    // very short.
    EXPECT_LT(manyOpen, 10 * fewOpen + 0.05);
    EXPECT_LT(manyReopen, 10 * fewReopen + 0.05);
}

// Runs the whole suite twice, once with false and once with true, the value that the constructor
// turns into the window's attributes.
INSTANTIATE_TEST_SUITE_P(Windows, ComboBoxTest, testing::Bool());

}
