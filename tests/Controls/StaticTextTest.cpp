// Static text: its data, its citations, its measuring and its drawing, in both kinds of window.

#include "InputTest.h"

#include "Controls/Source/ViewClassSupport.h"
#include "Support/KyValues.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace {

// Checks static text by the pixels it draws and the data it gives back, often against a second
// view in another row that holds the expected text. How a text gets in matters: Make passes it at
// creation and its ^0 to ^3 draw as written, while MakeWithSetText sets it afterwards and they
// draw as the texts given to ParamText. SetParamTexts therefore has to come before the drawing
// that depends on it. The tests run in a compositing window and in a port-based one, but those
// that count redraws skip the second.
class StaticTextTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    StaticTextTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
    }

    // A Rect lists top, left, bottom and right. Rows are 20 high and 30 apart, so Row(0) goes from
    // 20 to 40 and Row(1) from 50 to 70. They do not overlap, and rows of one width can be
    // compared pixel by pixel.
    static Rect Row(int inRow, SInt16 inWidth = 260)
    {
        return { SInt16(20 + 30 * inRow), 20, SInt16(40 + 30 * inRow), SInt16(20 + inWidth) };
    }

    /// Made with a text, which then draws as it stands.
    ControlRef Make(KyStringRef inText, const Rect& inBounds = Row(0))
    {
        ControlRef control = nullptr;
        EXPECT_EQ(CreateStaticTextControl(fWindow, &inBounds, inText, nullptr, &control), noErr);
        return control;
    }

    /// Made empty and given a text, whose citations are then replaced when it draws.
    ControlRef MakeWithSetText(KyStringRef inText, const Rect& inBounds = Row(0))
    {
        const ControlRef control = Make(nullptr, inBounds);
        EXPECT_EQ(SetViewData(control, kControlStaticTextKyStringTag, inText), noErr);
        return control;
    }

    /// Whether anything is drawn there but the background.
    static bool Inked(const std::vector<UInt32>& inPixels)
    {
        // A plain background gives a set of one colour, so a second colour means that something is
        // drawn. No pixels at all count as nothing drawn.
        return std::set(inPixels.begin(), inPixels.end()).size() > 1;
    }

    static std::string TextOf(ControlRef inControl)
    {
        KyStringRef text = nullptr;
        EXPECT_EQ(GetViewData(inControl, kControlStaticTextKyStringTag, &text), noErr);
        const std::string result = ToStdString(text);
        // The string read back belongs to the caller, so it is released once its characters are
        // copied out.
        KyRelease(text);
        return result;
    }

    static float OptimalWidth(ControlRef inControl)
    {
        PxRect bounds {};
        PxViewGetOptimalBounds(inControl, &bounds, nullptr);
        return bounds.size.width;
    }

    static void SetParamTexts(const char* inParam0, const char* inParam1, const char* inParam2, const char* inParam3)
    {
        // A Str255 keeps its length in the first byte and the characters after it: "World" becomes
        // 5 and then the five letters. The length has to fit in that byte, so a text may have at
        // most 255 characters.
        Str255 params[4] {};
        const char* const texts[] = { inParam0, inParam1, inParam2, inParam3 };
        for (size_t index = 0; index < 4; ++index) {
            if (texts[index] != nullptr) {
                params[index][0] = static_cast<UInt8>(std::strlen(texts[index]));
                std::memcpy(params[index] + 1, texts[index], params[index][0]);
            }
        }
        auto param = [&](size_t inIndex) { return texts[inIndex] != nullptr ? params[inIndex] : nullptr; };
        ParamText(param(0), param(1), param(2), param(3));
    }
};

INSTANTIATE_TEST_SUITE_P(Compositing, StaticTextTest, testing::Bool());

TEST_P(StaticTextTest, IsOfItsKindAndRefusesWrongSizes)
{
    const ControlRef text = Make(KYSTR("Label"));
    ControlKind kind {};
    ASSERT_EQ(GetControlKind(text, &kind), noErr);
    EXPECT_EQ(kind.signature, kControlKindSignatureOrvel);
    EXPECT_EQ(kind.kind, kControlKindStaticText);

    UInt8 buffer[32] {};
    const struct {
        OSType tag;
        Size size;
    } wrongSizes[] = {
        { kControlSizeTag, 4 },
        { kControlStaticTextStyleTag, 2 },
        { kControlStaticTextIsMultilineTag, 2 },
        { kControlStaticTextKyStringTag, 2 },
        { kControlStaticTextTruncTag, 1 },
    };
    for (const auto& wrong : wrongSizes) {
        EXPECT_EQ(SetControlData(text, 0, wrong.tag, wrong.size, buffer), kDataSizeMismatchErr) << wrong.tag;
        EXPECT_EQ(GetControlData(text, 0, wrong.tag, wrong.size, buffer, nullptr), kDataSizeMismatchErr) << wrong.tag;
    }
    EXPECT_EQ(GetControlData(text, 0, kControlStaticTextTextHeightTag, 1, buffer, nullptr), kDataSizeMismatchErr);
    // The refused calls passed a zeroed buffer. The text is still whole, so none of them changed
    // it.
    EXPECT_EQ(TextOf(text), "Label");

    Size size = 0;
    EXPECT_EQ(GetControlData(text, 0, kControlStaticTextTextHandleTag, 0, nullptr, &size), noErr);
    EXPECT_EQ(size, Size { sizeof(Handle) });

    // The truncation and the height put up with a larger buffer.
    const SInt32 wide = truncMiddle;
    // Only the first two of the four bytes are used. On a little-endian machine they are the low
    // half, which holds truncMiddle. The height below works the same way: two bytes are written
    // into the larger variable and the size reported is 2.
    EXPECT_EQ(SetControlData(text, 0, kControlStaticTextTruncTag, sizeof(wide), &wide), noErr);
    SInt16 truncation = 0;
    EXPECT_EQ(GetViewData(text, kControlStaticTextTruncTag, &truncation), noErr);
    EXPECT_EQ(truncation, truncMiddle);
    SInt32 height = 0;
    EXPECT_EQ(GetControlData(text, 0, kControlStaticTextTextHeightTag, sizeof(height), &height, &size), noErr);
    EXPECT_EQ(size, Size { sizeof(SInt16) });
    EXPECT_GT(static_cast<SInt16>(height), 0);
}

TEST_P(StaticTextTest, CitationsOfASetTextDrawAsTheirParameterTexts)
{
    SetParamTexts(nullptr, "World", nullptr, nullptr);
    const ControlRef text = MakeWithSetText(KYSTR("Hello ^1 ^2!"));
    // ^1 becomes "World" and ^2 becomes nothing, but the space between them stays, hence the gap
    // before the exclamation mark.
    Make(KYSTR("Hello World !"), Row(1));
    EXPECT_TRUE(Inked(Look(Row(0))));
    EXPECT_EQ(Look(Row(0)), Look(Row(1)));
    EXPECT_EQ(TextOf(text), "Hello ^1 ^2!");
}

TEST_P(StaticTextTest, TextFromCreationDrawsItsMarkersButMeasuresReplaced)
{
    SetParamTexts(nullptr, "World", nullptr, nullptr);
    const ControlRef made = Make(KYSTR("Hello ^1"));
    const ControlRef set = MakeWithSetText(KYSTR("Hello ^1"), Row(1));
    const ControlRef literal = Make(KYSTR("Hello World"), Row(2));
    EXPECT_NE(Look(Row(0)), Look(Row(1)));
    EXPECT_EQ(Look(Row(1)), Look(Row(2)));

    // With several lines the optimal width is the view's own, the same 260 in these three rows, so
    // the checks would hold for any text. One line makes the text itself count.
    for (const ControlRef control : { made, set, literal })
        SetViewData(control, kControlStaticTextIsMultilineTag, Boolean { false });
    EXPECT_EQ(OptimalWidth(made), OptimalWidth(literal));
    EXPECT_EQ(OptimalWidth(set), OptimalWidth(literal));
}

TEST_P(StaticTextTest, ReplacedTextsExpandOnlyLaterCitationsAndAreNeverSearchedAgain)
{
    // The expected texts follow from replacing ^0 first, then ^1, ^2 and ^3, without looking again
    // for a marker already dealt with. "^1^0" with "1^2", "2" and "3" becomes "^11^2", then
    // "21^2", then "213". In "^00" the "^" put in meets the 0 that follows, and this new "^0"
    // stays. ^9 is no citation and is left alone.
    const struct {
        const char* params[4];
        const char* text;
        const char* drawn;
    } cases[] = {
        { { "ab", nullptr, nullptr, nullptr }, "<^0>", "<ab>" },
        { { "x^1y", "Q", nullptr, nullptr }, "^0", "xQy" },
        { { "^", nullptr, nullptr, nullptr }, "^00", "^0" },
        { { nullptr, nullptr, nullptr, "z" }, "^3-^3", "z-z" },
        { { "1^2", "2", "3", nullptr }, "^1^0", "213" },
        { { nullptr, nullptr, nullptr, nullptr }, "a^0b^9", "ab^9" },
    };
    for (const auto& c : cases) {
        // Missing texts are sent as empty ones, so the case sets the four parameters itself and
        // takes over nothing from the case before.
        SetParamTexts(c.params[0] ? c.params[0] : "", c.params[1] ? c.params[1] : "", c.params[2] ? c.params[2] : "",
            c.params[3] ? c.params[3] : "");
        const ControlRef set = MakeWithSetText(MakeString(c.text));
        const ControlRef literal = Make(MakeString(c.drawn), Row(1));
        const auto drawn = Look(Row(0));
        EXPECT_TRUE(Inked(drawn)) << c.text;
        EXPECT_EQ(drawn, Look(Row(1))) << c.text;
        // The next case puts its controls in the same two rows, so these have to be gone before it
        // draws.
        DisposeControl(set);
        DisposeControl(literal);
    }
}

TEST_P(StaticTextTest, ChangesToTheLentHandleAreTakenOverWhenItDraws)
{
    const ControlRef text = Make(KYSTR("Old"));
    Handle handle = nullptr;
    ASSERT_EQ(GetViewData(text, kControlStaticTextTextHandleTag, &handle), noErr);
    ASSERT_NE(handle, nullptr);
    // Drawing looks at the lent handle, but nothing in it has changed yet, so the text stays
    // "Old".
    Look(Row(0));
    EXPECT_EQ(TextOf(text), "Old");

    SetHandleSize(handle, 5);
    // The handle is followed only after the resize, because SetHandleSize may move the block.
    // Writing through it tells the view nothing, so the redraw is asked for by hand. The new text
    // is read back only after Look has made the view draw and take it over.
    std::memcpy(*handle, "Fresh", 5);
    PxViewSetNeedsDisplay(text, true);
    const auto fresh = Look(Row(0));
    EXPECT_EQ(TextOf(text), "Fresh");
    Make(KYSTR("Fresh"), Row(1));
    EXPECT_EQ(fresh, Look(Row(1)));
}

TEST_P(StaticTextTest, LegacyTextCopiesWhatFitsAndGivesTheWholeLength)
{
    const ControlRef text = Make(nullptr);
    const char bytes[] = "Hello";
    ASSERT_EQ(SetControlData(text, 0, kControlStaticTextTextTag, 5, bytes), noErr);
    EXPECT_EQ(TextOf(text), "Hello");

    char buffer[8] = "xxxxxxx";
    Size size = 0;
    ASSERT_EQ(GetControlData(text, 0, kControlStaticTextTextTag, 3, buffer, &size), noErr);
    EXPECT_EQ(size, 5);
    // Three bytes are copied and no terminator is added, so four of the seven x's remain. The size
    // is still the whole length, 5, which tells a caller that its buffer was too short.
    EXPECT_EQ(std::string(buffer), "Helxxxx");
    ASSERT_EQ(GetControlData(text, 0, kControlStaticTextTextTag, 0, nullptr, &size), noErr);
    EXPECT_EQ(size, 5);

    ASSERT_EQ(SetControlData(text, 0, kControlStaticTextTextTag, 0, nullptr), noErr);
    ASSERT_EQ(GetControlData(text, 0, kControlStaticTextTextTag, 0, nullptr, &size), noErr);
    EXPECT_EQ(size, 0);
}

TEST_P(StaticTextTest, OneLineMeasuresItsTextAndSeveralKeepTheirWidth)
{
    const KyStringRef words = KYSTR("A static text that is much too long for a narrow view");
    const ControlRef wrapped = Make(words, Row(0, 80));
    PxRect bounds {};
    ASSERT_EQ(PxViewGetOptimalBounds(wrapped, &bounds, nullptr), noErr);
    EXPECT_EQ(bounds.size.width, 80);
    const float wrappedHeight = bounds.size.height;

    SetViewData(wrapped, kControlStaticTextIsMultilineTag, Boolean { false });
    ASSERT_EQ(PxViewGetOptimalBounds(wrapped, &bounds, nullptr), noErr);
    EXPECT_GT(bounds.size.width, 80);
    EXPECT_LT(bounds.size.height, wrappedHeight);

    SInt16 height = 0;
    SetViewData(wrapped, kControlStaticTextIsMultilineTag, Boolean { true });
    ASSERT_EQ(GetViewData(wrapped, kControlStaticTextTextHeightTag, &height), noErr);
    // The tag gives a whole number, so the measured height is rounded up and the last line is not
    // cut short.
    EXPECT_EQ(height, static_cast<SInt16>(std::ceil(wrappedHeight)));
}

TEST_P(StaticTextTest, OnlyTheEndAndMiddleCodesTruncate)
{
    const KyStringRef words = KYSTR("Truncate this long text somewhere please, now");
    const Rect bounds = Row(0, 120);
    const ControlRef text = Make(words, bounds);
    SetViewData(text, kControlStaticTextIsMultilineTag, Boolean { false });
    const auto look = [&](SInt16 inCode) {
        SetViewData(text, kControlStaticTextTruncTag, inCode);
        PxViewSetNeedsDisplay(text, true);
        return Look(bounds);
    };
    const auto untruncated = look(-1);
    const auto end = look(truncEnd);
    const auto middle = look(truncMiddle);
    EXPECT_NE(end, untruncated);
    EXPECT_NE(middle, untruncated);
    EXPECT_NE(middle, end);
    // A code that is neither truncEnd nor truncMiddle, such as 5 or the -1 above, leaves the text
    // untruncated.
    EXPECT_EQ(look(5), untruncated);
}

TEST_P(StaticTextTest, SizeVariantRedrawsOnlyWhenItChanges)
{
    if (!GetParam())
        GTEST_SKIP() << "A window that does not composite draws its views only when told to.";
    const ControlRef text = Make(KYSTR("Sized"));
    // Gets the first drawing done before draws are noted, so that the log holds only what the
    // setters below cause.
    Look(Row(0));
    Note(text, kEventControlDraw, "draw");
    SetViewData(text, kControlSizeTag, ControlSize { kControlSizeAuto });
    EXPECT_EQ(Settle(), Log {});
    SetViewData(text, kControlSizeTag, ControlSize { kControlSizeSmall });
    EXPECT_EQ(Settle(), Log { "draw" });
    ControlSize size = 0;
    EXPECT_EQ(GetViewData(text, kControlSizeTag, &size), noErr);
    EXPECT_EQ(size, kControlSizeSmall);
}

TEST_P(StaticTextTest, TheSameStringSetAgainRedrawsNothingAndAnotherRedraws)
{
    if (!GetParam())
        GTEST_SKIP() << "A window that does not composite draws its views only when told to.";
    const Ref<KyStringRef> first = MakeString("First");
    const ControlRef text = MakeWithSetText(first);
    Look(Row(0));
    Note(text, kEventControlDraw, "draw");
    EXPECT_EQ(SetViewData(text, kControlStaticTextKyStringTag, first.Get()), noErr);
    EXPECT_EQ(Settle(), Log {});
    // The Ref made here ends with this statement, so "Second" can be read back below only if the
    // view holds on to the string or a copy.
    EXPECT_EQ(SetViewData(text, kControlStaticTextKyStringTag, MakeString("Second").Get()), noErr);
    EXPECT_EQ(Settle(), Log { "draw" });
    EXPECT_EQ(TextOf(text), "Second");
}

TEST_P(StaticTextTest, ArchiveKeepsTheTextAndItsSettings)
{
    const ControlRef text = Make(KYSTR("Kept ^1"));
    SetViewData(text, kControlStaticTextIsMultilineTag, Boolean { false });
    SetViewData(text, kControlStaticTextTruncTag, SInt16 { truncMiddle });
    SetViewData(text, kControlSizeTag, ControlSize { kControlSizeMini });
    const ControlFontStyleRec style { kControlUseSizeMask, 0, 18, 0, 0, 0, {}, {} };
    SetViewData(text, kControlStaticTextStyleTag, style);

    const Ref<KyTypeRef> decoded = RoundTrip(text);
    ASSERT_NE(decoded.Get(), nullptr);
    const ControlRef copy = AsControl(decoded);
    EXPECT_EQ(TextOf(copy), "Kept ^1");
    // Starts as true, which is also what a new view has, so false can only come from the archived
    // setting.
    Boolean multiline = true;
    SInt16 truncation = 0;
    ControlSize size = 0;
    ControlFontStyleRec copiedStyle {};
    EXPECT_EQ(GetViewData(copy, kControlStaticTextIsMultilineTag, &multiline), noErr);
    EXPECT_EQ(GetViewData(copy, kControlStaticTextTruncTag, &truncation), noErr);
    EXPECT_EQ(GetViewData(copy, kControlSizeTag, &size), noErr);
    EXPECT_EQ(GetViewData(copy, kControlStaticTextStyleTag, &copiedStyle), noErr);
    EXPECT_FALSE(multiline);
    EXPECT_EQ(truncation, truncMiddle);
    EXPECT_EQ(size, kControlSizeMini);
    EXPECT_EQ(copiedStyle.size, 18);

    const Ref<KyTypeRef> empty = RoundTrip(Make(nullptr, Row(1)));
    ASSERT_NE(empty.Get(), nullptr);
    EXPECT_EQ(TextOf(AsControl(empty)), "");
    // multiline is still false from the reading above, so true here has to be the decoded view's
    // own answer.
    EXPECT_EQ(GetViewData(AsControl(empty), kControlStaticTextIsMultilineTag, &multiline), noErr);
    EXPECT_TRUE(multiline);
}

TEST_P(StaticTextTest, AccessibilityGivesTheTextAsItIsStored)
{
    // With this parameter the text draws as "Item Zero", while the accessibility value has to keep
    // the marker.
    SetParamTexts("Zero", nullptr, nullptr, nullptr);
    const ControlRef text = MakeWithSetText(KYSTR("Item ^0"));
    Settle(); // The first events start the accessibility server.
    const auto element = Adopted(AXUIElementCreateWithPxObjectAndIdentifier(reinterpret_cast<PxObjectRef>(text), 0));
    Ref<KyTypeRef> value;
    ASSERT_EQ(AXUIElementCopyAttributeValue(element, KYSTR("AXRole"), value.Out()), noErr);
    EXPECT_EQ(ToStdString(static_cast<KyStringRef>(value.Get())), "AXStaticText");
    ASSERT_EQ(AXUIElementCopyAttributeValue(element, KYSTR("AXValue"), value.Out()), noErr);
    EXPECT_EQ(ToStdString(static_cast<KyStringRef>(value.Get())), "Item ^0");
}

}
