// The records and codes that callers of the text fields and text views compile against: records keep their fields'
// sizes on 64 bits, procedure and reference data is as wide as a pointer, and the codes are those that stored
// files and peers use.

#include <Plexa/Plexa.h>
#include <Plexa/Private/Private.h>

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// Compile-time and run-time checks share the work here: the static assertions stop the build when
// a record or a procedure type changes its size, and the two tests compare constants with values
// written out by hand. A four-character code goes through FourChars, so the table holds readable
// text instead of a second copy of the number. The tests compare with EXPECT_EQ, which notes a
// mismatch and goes on, so one run lists every code that has moved.
static_assert(sizeof(ControlEditTextSelectionRec) == 4);
// The size of four would still hold if the two ends changed places. Offset 2 settles that selEnd
// fills the last two bytes, so callers can write the pair as { start, end }.
static_assert(offsetof(ControlEditTextSelectionRec, selEnd) == 2);
static_assert(sizeof(ControlFontStyleRec) == 24);
// The signature and the kind, four bytes apiece, fill the record with no padding.
static_assert(sizeof(ControlKind) == 8);
static_assert(sizeof(ControlKeyFilterUPP) == sizeof(void*));
static_assert(sizeof(ControlEditTextValidationUPP) == sizeof(void*));
static_assert(sizeof(EditUnicodePostUpdateUPP) == sizeof(void*));
// A caller can pass an address through it on 64 bits without losing the upper half.
static_assert(sizeof(PxRefCon) == sizeof(void*));

struct Code {
    UInt32 constant;
    const char* fourChars;
};

// Packs four characters with the first in the highest byte: "text" is 0x74, 0x65, 0x78, 0x74 and
// gives 0x74657874. Shifting makes the result the same whatever the byte order of the machine.
UInt32 FourChars(const char* inText)
{
    UInt32 code = 0;
    // Four characters are read with no look for a terminator, so each entry must have four; a
    // short code is filled out with a space, as in "any ".
    for (int index = 0; index < 4; ++index) {
        // Where char is signed, a character above 0x7F would otherwise extend its sign and set the
        // bytes already packed above it.
        code = (code << 8) | static_cast<unsigned char>(inText[index]);
    }
    return code;
}

TEST(TextControlsHeader, CodesAreTheStoredOnes)
{
    const Code codes[] = {
        { kControlKindEditUnicodeText, "eutx" },
        { kControlKindEditText, "etxt" },
        { kControlKindScrollingTextBox, "stbx" },
        { kControlKindShrinkToFitEditText, "stft" },
        { kControlKindListBox, "lbox" },
        { kControlKindComboBox, "cbbx" },
        { kControlKindTextView, "pxtx" },
        { kControlKindKeywordEditor, "kywd" },
        { kControlEditTextTextTag, "text" },
        { kControlEditTextFixedTextTag, "ftxt" },
        { kControlEditTextInsertTextBufferTag, "intx" },
        { kControlEditTextKyStringTag, "kyst" },
        { kControlEditTextInsertKyStringTag, "incf" },
        { kControlEditTextPasswordTag, "pass" },
        { kControlEditTextPasswordKyStringTag, "pwcf" },
        { kControlEditTextSelectionTag, "sele" },
        { kControlEditTextStyleTag, "font" },
        { kControlEditTextKeyScriptBehaviorTag, "kscr" },
        { kControlEditTextKeyFilterTag, "fltr" },
        { kControlEditTextValidationProcTag, "vali" },
        { kControlEditTextPostUpdateProcTag, "upup" },
        { kControlEditTextCharCountTag, "chrc" },
        { kControlEditTextSingleLineTag, "sglc" },
        { kControlEditTextLockedTag, "lock" },
        { kControlEditTextTEHandleTag, "than" },
        { kControlEditTextTextHandleTag, "txth" },
        { kControlEditTextInlinePreUpdateProcTag, "prup" },
        { kControlEditTextInlinePostUpdateProcTag, "poup" },
        { kControlEditUnicodeTextRoundTag, "eurn" },
        { kControlEditUnicodeTextSearchTag, "sear" },
        { kControlEditUnicodeTextCancelSearchTag, "csrc" },
        { kControlKeyScriptBehaviorAllowAnyScript, "any " },
        { kControlKeyScriptBehaviorPrefersRoman, "prmn" },
        { kControlKeyScriptBehaviorRequiresRoman, "rrmn" },
        { kControlScrollTextBoxDelayBeforeAutoScrollTag, "stdl" },
        { kControlScrollTextBoxDelayBetweenAutoScrollTag, "scdl" },
        { kControlScrollTextBoxAutoScrollAmountTag, "samt" },
        { kControlScrollTextBoxContentsTag, "tres" },
        { kControlScrollTextBoxAnimatingTag, "anim" },
        { kControlListBoxListHandleTag, "lhan" },
        { kControlListBoxDoubleClickTag, "dblc" },
        { kControlListBoxLDEFTag, "ldef" },
        { kControlShrinkToFitDisplayWindowTag, "dspw" },
        { kEventClassTextField, "txfd" },
        { kEventParamPasswordField, "pswd" },
        { kEventParamTextSelection, "txsl" },
        { kEventParamCandidateText, "tstx" },
        { kEventParamReplacementText, "trtx" },
        { kPxComboBoxListTag, "cbls" },
        { kPxComboBoxListWidthTag, "cblw" },
        { kPxComboBoxListHeightTag, "cblh" },
        { kPxComboBoxNumVisibleItemsTag, "cbni" },
        { kEventClassPxComboBox, "pxcb" },
        { kEventParamComboBoxListSelectedItemIndex, "cbli" },
        { kEventParamRUVFrameOptions, "ruvf" },
        { kEventClassSearchField, "srfd" },
        { kEventParamSearchFieldAttributes, "sfat" },
        { kEventParamSearchMenu, "sfmn" },
        { kEventParamSearchDescription, "sfds" },
        { typeSearchFieldAttributes, "magn" },
        { kEventClassKeywordEditor, "kwde" },
        { kEventParamFieldContentsString, "fldc" },
        { kEventParamFromListSelection, "lssl" },
        { kEventParamCandidates, "cnda" },
        { kEventParamAtom, "atom" },
    };
    for (const Code& code : codes) {
        // The text goes into the message because two unequal integers would not say which entry
        // differs.
        EXPECT_EQ(code.constant, FourChars(code.fourChars)) << code.fourChars;
    }
}

TEST(TextControlsHeader, NumbersAreTheStoredOnes)
{
    EXPECT_EQ(kControlEditTextPart, 5);
    EXPECT_EQ(kControlListBoxPart, 24);
    EXPECT_EQ(kControlListBoxDoubleClickPart, 25);
    // The three filter answers are distinct values, not bits to combine: block is 0, pass the key
    // is 1 and pass the event is 2.
    EXPECT_EQ(kControlKeyFilterBlockKey, 0);
    EXPECT_EQ(kControlKeyFilterPassKey, 1);
    EXPECT_EQ(kControlKeyFilterPassEvent, 2);
    EXPECT_EQ(kEventTextAccepted, 1u);
    EXPECT_EQ(kEventTextShouldChangeInRange, 2u);
    EXPECT_EQ(kEventTextDidChange, 3u);
    // 11 is 8 + 2 + 1, so the standard attributes leave out bit 4, which the next line gives to
    // automatic sorting: 11 & 4 is 0. Sorting has to be asked for.
    EXPECT_EQ(kPxComboBoxStandardAttributes, 11u);
    EXPECT_EQ(kPxComboBoxAutoSortAttribute, 4u);
    EXPECT_EQ(kEventComboBoxListItemSelected, 1u);
    EXPECT_EQ(kPxTextViewOptionDimWhenInactive, 0x10000u);
    // A mask of the two lowest bits, 1 and 2.
    EXPECT_EQ(kPxSearchFieldValidAttributes, 3u);
    // Kinds start again at 1 in each class, as the text field, combo box and keyword editor kinds
    // here show, so a kind identifies an event only together with its class.
    EXPECT_EQ(kEventSearchFieldCancelClicked, 1u);
    EXPECT_EQ(kEventSearchFieldSearchClicked, 2u);
    EXPECT_EQ(kEventKeywordEditorSearch, 1u);
    EXPECT_EQ(kEventKeywordEditorCreateAtom, 2u);
}

} // namespace
