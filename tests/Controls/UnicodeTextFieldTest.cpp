// The Unicode edit text field: its data, its focus and selection, the keys typed into it and the events it sends, in
// both kinds of window.

#include "InputTest.h"

#include "Controls/Source/ViewClassSupport.h"
#include "Support/KyValues.h"

#include <Platform/Platform.h>
#include <Plexa/Plexa.h>

#include <set>
#include <string>

namespace {

class UnicodeTextFieldTest : public InputTest, public testing::WithParamInterface<bool> {
protected:
    UnicodeTextFieldTest()
        : InputTest(GetParam() ? WindowAttributes { kWindowCompositingAttribute } : 0)
    {
    }

    static constexpr Rect kField { 20, 20, 36, 220 };

    ControlRef Make(KyStringRef inText, bool inPassword = false, const Rect& inBounds = kField)
    {
        ControlRef control = nullptr;
        EXPECT_EQ(CreateEditUnicodeTextControl(fWindow, &inBounds, inText, inPassword, nullptr, &control), noErr);
        return control;
    }

    static std::string TextOf(ControlRef inField, OSType inTag = kControlEditTextKyStringTag)
    {
        KyStringRef text = nullptr;
        EXPECT_EQ(GetViewData(inField, inTag, &text), noErr);
        const std::string result = ToStdString(text);
        KyRelease(text);
        return result;
    }

    static ControlEditTextSelectionRec SelectionOf(ControlRef inField)
    {
        ControlEditTextSelectionRec selection {};
        EXPECT_EQ(GetViewData(inField, kControlEditTextSelectionTag, &selection), noErr);
        return selection;
    }

    void Focus(ControlRef inField)
    {
        ASSERT_EQ(SetKeyboardFocus(fWindow, inField, kControlEditTextPart), noErr);
        Settle();
    }

    std::vector<UInt32> Look(const Rect& inBounds)
    {
        DrawControls(fWindow);
        Settle();
        Rect area = inBounds;
        OffsetRect(&area, kContent.left, kContent.top);
        return Desk::Pixels(area);
    }

    static bool Inked(const std::vector<UInt32>& inPixels)
    {
        return std::set(inPixels.begin(), inPixels.end()).size() > 2;
    }
};

INSTANTIATE_TEST_SUITE_P(Compositing, UnicodeTextFieldTest, testing::Bool());

TEST_P(UnicodeTextFieldTest, IsOfItsKindAndKeepsItsText)
{
    const ControlRef field = Make(KYSTR("Hello"));
    ControlKind kind {};
    ASSERT_EQ(GetControlKind(field, &kind), noErr);
    EXPECT_EQ(kind.signature, kControlKindSignatureOrvel);
    EXPECT_EQ(kind.kind, kControlKindEditUnicodeText);
    EXPECT_EQ(TextOf(field), "Hello");

    EXPECT_EQ(SetViewData(field, kControlEditTextKyStringTag, KyStringRef(KYSTR("Other text"))), noErr);
    EXPECT_EQ(TextOf(field), "Other text");
    UInt32 count = 0;
    EXPECT_EQ(GetViewData(field, kControlEditTextCharCountTag, &count), noErr);
    EXPECT_EQ(count, 10u);

    const char bytes[] = "Legacy";
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextTextTag, 6, bytes), noErr);
    char read[16] {};
    Size size = 0;
    EXPECT_EQ(GetControlData(field, 0, kControlEditTextTextTag, 3, read, &size), noErr);
    EXPECT_EQ(size, 6);
    EXPECT_EQ(std::string(read, 3), "Leg");
}

TEST_P(UnicodeTextFieldTest, AnswersItsTagsWithTheirCodes)
{
    const ControlRef field = Make(KYSTR("abc"));
    UInt8 buffer[32] {};
    const UInt32 count = 9;
    EXPECT_EQ(SetViewData(field, kControlEditTextCharCountTag, count), kDataNotSupportedErr);
    EXPECT_EQ(GetControlData(field, 0, 'zzzz', 4, buffer, nullptr), kDataNotSupportedErr);
    EXPECT_EQ(SetControlData(field, 0, 'zzzz', 4, buffer), kDataNotSupportedErr);
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextPostUpdateProcTag, 2, buffer), paramErr);
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextSingleLineTag, 1, nullptr), noErr);
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextSingleLineTag, 4, buffer), kDataSizeMismatchErr);
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextSelectionTag, 2, buffer), kDataSizeMismatchErr);
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextKyStringTag, 4, buffer), kDataSizeMismatchErr);
    // Only a password field has a password.
    EXPECT_EQ(GetControlData(field, 0, kControlEditTextPasswordTag, 4, buffer, nullptr), kDataNotSupportedErr);
    Size size = 0;
    EXPECT_EQ(GetControlData(field, 0, kControlEditTextKeyFilterTag, 0, nullptr, &size), noErr);
    EXPECT_EQ(size, Size { sizeof(ControlKeyFilterUPP) });
    EXPECT_EQ(TextOf(field), "abc");
}

TEST_P(UnicodeTextFieldTest, APasswordFieldKeepsItsTextFromTheTextTags)
{
    const ControlRef field = Make(KYSTR("secret"), true);
    const char bytes[] = "plain";
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextTextTag, 5, bytes), kDataNotSupportedErr);
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextInsertTextBufferTag, 5, bytes), kDataNotSupportedErr);
    EXPECT_EQ(TextOf(field, kControlEditTextPasswordKyStringTag), "secret");
    EXPECT_EQ(SetViewData(field, kControlEditTextPasswordKyStringTag, KyStringRef(KYSTR("other"))), noErr);
    EXPECT_EQ(TextOf(field), "other");
    EXPECT_EQ(SetControlData(field, 0, kControlEditTextPasswordTag, 5, bytes), noErr);
    UniChar characters[8] {};
    Size size = 0;
    EXPECT_EQ(GetControlData(field, 0, kControlEditTextPasswordTag, sizeof(characters), characters, &size), noErr);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(characters[0], 'p');
    ControlKeyScriptBehavior behavior = 0;
    EXPECT_EQ(GetViewData(field, kControlEditTextKeyScriptBehaviorTag, &behavior), noErr);
    EXPECT_EQ(behavior, kControlKeyScriptBehaviorPrefersRoman);
}

TEST_P(UnicodeTextFieldTest, TheSelectionWaitsForTheFocusAndAFieldRefocusedSelectsAll)
{
    const ControlRef field = Make(KYSTR("Hello world"));
    EXPECT_EQ(SetViewData(field, kControlEditTextSelectionTag, ControlEditTextSelectionRec { 2, 5 }), noErr);
    EXPECT_EQ(SelectionOf(field).selStart, 0);
    EXPECT_EQ(SelectionOf(field).selEnd, 0);
    Focus(field);
    EXPECT_EQ(SelectionOf(field).selStart, 2);
    EXPECT_EQ(SelectionOf(field).selEnd, 5);
    ClearKeyboardFocus(fWindow);
    Focus(field);
    EXPECT_EQ(SelectionOf(field).selStart, 0);
    EXPECT_EQ(SelectionOf(field).selEnd, 11);
}

TEST_P(UnicodeTextFieldTest, TypedKeysGoIntoTheFocusedFieldAndShow)
{
    const ControlRef field = Make(KYSTR(""));
    const auto empty = Look(kField);
    Focus(field);
    fDesk.Type("Typed").Run();
    Settle();
    EXPECT_EQ(TextOf(field), "Typed");
    EXPECT_NE(Look(kField), empty);
    EXPECT_TRUE(Inked(Look(kField)));
}

}
