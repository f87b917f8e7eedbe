// The standard controls that show or edit text, and the list box.
//
// Each Create call makes a visible control that the window owns. The window, any text and any style may be null.
#pragma once

#include <Platform/Runa.h>
#include <Plexa/ControlTypes.h>
#include <Plexa/EventParameterNames.h>
#include <Plexa/KeyCodes.h>
#include <Plexa/Lists.h>
#include <Plexa/TextServices.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindStaticText = 'stxt',
    kControlKindEditUnicodeText = 'eutx',
    kControlKindEditText = 'etxt',
    kControlKindScrollingTextBox = 'stbx',
    kControlKindShrinkToFitEditText = 'stft',
    kControlKindListBox = 'lbox',
};

/// The part of a text field that holds the text, its focus part too.
enum PX_TYPED(ControlPartCode) {
    kControlEditTextPart = 5,
};

/// The tags of a static text. A get with no buffer only gives the size.
enum PX_TYPED(OSType) {
    kControlStaticTextStyleTag = kControlFontStyleTag, ///< ControlFontStyleRec.
    kControlStaticTextTextTag = 'text', ///< The text's bytes in a legacy encoding; a get copies what fits and gives
                                        ///< the whole length.
    kControlStaticTextTextHeightTag = 'thei', ///< SInt16, read only: the height of the text, wrapped to the width.
    kControlStaticTextTruncTag = 'trun',      ///< SInt16: truncEnd, truncMiddle, or any other value for none.
    kControlStaticTextKyStringTag = kControlTextStringTag, ///< KyStringRef; a get gives a copy that the caller
                                                           ///< releases.
    kControlStaticTextIsMultilineTag = 'stim',             ///< Boolean: wrap over several lines. On by default.
    kControlStaticTextTextHandleTag = 'txth', ///< Handle, read only: the text's bytes, which the view keeps owning.
                                              ///< What the application writes into them is shown at the next draw.
};

/// The tags of an edit text field. Setting the text through any of them sends no change events. The field answers
/// them for kControlEditTextPart and kControlNoPart alike.
enum PX_TYPED(ResType) {
    kControlEditTextStyleTag = kControlFontStyleTag, ///< ControlFontStyleRec.
    kControlEditTextTextTag = 'text', ///< The text's bytes in the application's encoding; not for a password field.
    kControlEditTextFixedTextTag = 'ftxt',        ///< As the text tag; a get first confirms pending inline input.
    kControlEditTextInsertTextBufferTag = 'intx', ///< Bytes in the application's encoding: the selection.
    kControlEditTextKyStringTag = kControlTextStringTag, ///< KyStringRef: the whole text; a get gives a copy.
    kControlEditTextInsertKyStringTag = 'incf',          ///< KyStringRef: the selection; a get gives a copy.
    kControlEditTextPasswordTag = 'pass',                ///< A password field's text: set as bytes, got as UTF-16.
    kControlEditTextPasswordKyStringTag = 'pwcf',        ///< KyStringRef: a password field's text.
    kControlEditTextSelectionTag = 'sele',               ///< ControlEditTextSelectionRec.
    kControlEditTextKeyScriptBehaviorTag = 'kscr',       ///< ControlKeyScriptBehavior.
    kControlEditTextKeyFilterTag = 'fltr',               ///< ControlKeyFilterUPP.
    kControlEditTextValidationProcTag = 'vali',          ///< ControlEditTextValidationUPP.
    kControlEditTextPostUpdateProcTag = 'upup',          ///< EditUnicodePostUpdateUPP; paramErr for a wrong size.
    kControlEditTextCharCountTag = 'chrc',               ///< UInt32, read only: the number of UTF-16 characters.
    kControlEditTextSingleLineTag = 'sglc',              ///< Boolean: the field keeps its text on one line.
    kControlEditTextLockedTag = 'lock',                  ///< Boolean: the user cannot change the text.
    kControlEditTextTEHandleTag = 'than',             ///< TEHandle, read only, classic field: the record that is shown.
    kControlEditTextTextHandleTag = 'txth',           ///< Handle, read only, classic field: the characters of its text.
    kControlEditTextInlinePreUpdateProcTag = 'prup',  ///< TSMTEPreUpdateUPP, classic field.
    kControlEditTextInlinePostUpdateProcTag = 'poup', ///< TSMTEPostUpdateUPP, classic field.
    kControlEditUnicodeTextRoundTag = 'eurn',         ///< Boolean: a round frame; false also drops the search look.
    kControlEditUnicodeTextSearchTag = 'sear',        ///< UInt32, set only: search features; non-zero makes it round.
    kControlEditUnicodeTextCancelSearchTag = 'csrc',  ///< Boolean, set only: show the cancel image of a search field.
};

/// How a field switches the keyboard script while it has the focus.
typedef OSType ControlKeyScriptBehavior;
enum PX_TYPED(ControlKeyScriptBehavior) {
    kControlKeyScriptBehaviorAllowAnyScript = 'any ',
    kControlKeyScriptBehaviorPrefersRoman = 'prmn',  ///< Switch to the Roman script on focus; a password field's.
    kControlKeyScriptBehaviorRequiresRoman = 'rrmn', ///< Allow only the Roman script while focused.
};

/// The selection as control data: byte offsets of a classic field, character offsets of a Unicode one.
typedef struct ControlEditTextSelectionRec {
    SInt16 selStart;
    SInt16 selEnd;
} ControlEditTextSelectionRec;
typedef ControlEditTextSelectionRec* ControlEditTextSelectionPtr;

/// What a key filter answers for a key.
typedef SInt16 ControlKeyFilterResult;
enum PX_TYPED(ControlKeyFilterResult) {
    kControlKeyFilterBlockKey = 0,
    kControlKeyFilterPassKey = 1,
    kControlKeyFilterPassEvent = 2, ///< The field ignores the key, which goes on to the next target.
};

/// Sees each key typed into a field before the field does, and may change it.
typedef ControlKeyFilterResult (*ControlKeyFilterProcPtr)(
    ControlRef inControl, SInt16* ioKeyCode, SInt16* ioCharCode, EventModifiers* ioModifiers);
typedef ControlKeyFilterProcPtr ControlKeyFilterUPP;
PLEXA_EXPORT ControlKeyFilterUPP NewControlKeyFilterUPP(ControlKeyFilterProcPtr inProc);
PLEXA_EXPORT ControlKeyFilterResult InvokeControlKeyFilterUPP(ControlRef inControl, SInt16* ioKeyCode,
    SInt16* ioCharCode, EventModifiers* ioModifiers, ControlKeyFilterUPP inUPP);
PLEXA_EXPORT void DisposeControlKeyFilterUPP(ControlKeyFilterUPP inUPP);

/// Called with the field after its text changed by pasting, cutting, clearing, undoing or redoing.
typedef void (*ControlEditTextValidationProcPtr)(ControlRef inControl);
typedef ControlEditTextValidationProcPtr ControlEditTextValidationUPP;
PLEXA_EXPORT ControlEditTextValidationUPP NewControlEditTextValidationUPP(ControlEditTextValidationProcPtr inProc);
PLEXA_EXPORT void InvokeControlEditTextValidationUPP(ControlRef inControl, ControlEditTextValidationUPP inUPP);
PLEXA_EXPORT void DisposeControlEditTextValidationUPP(ControlEditTextValidationUPP inUPP);

/// Called after inline input changed a Unicode field's text; its answer is ignored.
typedef Boolean (*EditUnicodePostUpdateProcPtr)(UniCharArrayHandle inUniText, UniCharCount inUniTextLength,
    UniCharArrayOffset inIHiliteStart, UniCharArrayOffset inIHiliteEnd, PxRefCon inRefCon);
typedef EditUnicodePostUpdateProcPtr EditUnicodePostUpdateUPP;
PLEXA_EXPORT EditUnicodePostUpdateUPP NewEditUnicodePostUpdateUPP(EditUnicodePostUpdateProcPtr inProc);
PLEXA_EXPORT Boolean InvokeEditUnicodePostUpdateUPP(UniCharArrayHandle inUniText, UniCharCount inUniTextLength,
    UniCharArrayOffset inIHiliteStart, UniCharArrayOffset inIHiliteEnd, PxRefCon inRefCon,
    EditUnicodePostUpdateUPP inUPP);
PLEXA_EXPORT void DisposeEditUnicodePostUpdateUPP(EditUnicodePostUpdateUPP inUPP);

/// The initialise event's parameter that makes a Unicode field a password field.
enum PX_TYPED(EventParamName) {
    kEventParamPasswordField = 'pswd', ///< typeBoolean.
};

/// The events a Unicode text field sends to its target.
enum PX_TYPED(OSType) {
    kEventClassTextField = 'txfd',
};
enum PX_TYPED(UInt32) {
    kEventTextAccepted = 1,            ///< The text was confirmed: Return or Enter, or focus lost after a change.
    kEventTextShouldChangeInRange = 2, ///< The text is about to change; the handler may give other text or cancel.
    kEventTextDidChange = 3,
};
enum PX_TYPED(EventParamName) {
    kEventParamTextSelection = 'txsl',    ///< typeKyRange: the range to be replaced.
    kEventParamCandidateText = 'tstx',    ///< typeKyStringRef: the text that is to replace it.
    kEventParamReplacementText = 'trtx',  ///< typeKyStringRef: the handler's text in its place; a handler that
                                          ///< answers userCanceledErr keeps the text as it is.
    kEventParamUnconfirmedRange = 'tunr', ///< typeKyRange: inline input not yet confirmed.
    kEventParamUnconfirmedText = 'txun',  ///< typeKyStringRef.
};

/// The tags of a scrolling text box.
enum PX_TYPED(ResType) {
    kControlScrollTextBoxDelayBeforeAutoScrollTag = 'stdl',  ///< UInt32, ticks.
    kControlScrollTextBoxDelayBetweenAutoScrollTag = 'scdl', ///< UInt32, ticks.
    kControlScrollTextBoxAutoScrollAmountTag = 'samt',       ///< UInt16, pixels per step.
    kControlScrollTextBoxContentsTag = 'tres',               ///< SInt16, set only: id of the 'TEXT' and 'styl' to show.
    kControlScrollTextBoxAnimatingTag = 'anim',              ///< Boolean: whether the text scrolls by itself.
};

/// The tags of a list box.
enum PX_TYPED(ResType) {
    kControlListBoxListHandleTag = 'lhan',  ///< ListHandle: the list shown; a set gives paramErr for none.
    kControlListBoxDoubleClickTag = 'dblc', ///< Boolean, read only: the last click was a double-click.
    kControlListBoxLDEFTag = 'ldef',        ///< SInt16, set only: a list definition by its id.
};

/// The parts of a list box.
enum PX_TYPED(ControlPartCode) {
    kControlListBoxPart = 24,
    kControlListBoxDoubleClickPart = 25,
};

/// The tags of a shrink-to-fit field.
enum PX_TYPED(ResType) {
    kControlShrinkToFitDisplayWindowTag = 'dspw', ///< WindowRef, read only: the window that shows the whole text.
};

/// Static text shows its text in its bounds, in its style and size variant, with the citations "^0" to "^3" that
/// were set as its text replaced by the dialog parameter texts (see ParamText). The text shown is set and read with
/// kControlStaticTextKyStringTag; the view's title (SetControlTitleWithKyString) is another string, which it does not
/// show.
PLEXA_EXPORT OSStatus CreateStaticTextControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inText,
    const ControlFontStyleRec* inStyle, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateEditUnicodeTextControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inText,
    Boolean inIsPassword, const ControlFontStyleRec* inStyle, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateEditTextControl(WindowRef inWindow, const Rect* inBounds, KyStringRef inText,
    Boolean inIsPassword, Boolean inUseInlineInput, const ControlFontStyleRec* inStyle, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateEditTextDialogControl(WindowRef inWindow, const Rect* inBounds, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateShrinkToFitEditControl(WindowRef inWindow, const Rect* inBounds, ConstStr255Param inText,
    const ControlFontStyleRec* inStyle, ControlRef* outControl);
PLEXA_EXPORT OSStatus CreateScrollingTextBoxControl(WindowRef inWindow, const Rect* inBounds, SInt16 inContentResID,
    Boolean inAutoScroll, UInt32 inDelayBeforeAutoScroll, UInt32 inDelayBetweenAutoScroll, UInt16 inAutoScrollAmount,
    ControlRef* outControl);
/// A list box shows a list of the list manager (kControlListBoxListHandleTag) with its scroll bars inside its bounds.
/// The box keeps the list's own drawing off and draws it itself: in a compositing window a change made through the
/// list calls (LAddRow, LSetCell, LSetSelect and the rest) shows when the window next draws; in a window that does not
/// composite, call Draw1Control on the box after the changes.
PLEXA_EXPORT OSStatus CreateListBoxControl(WindowRef inWindow, const Rect* inBounds, Boolean inAutoSize, SInt16 inRows,
    SInt16 inColumns, Boolean inHorizontalScroll, Boolean inVerticalScroll, SInt16 inCellHeight, SInt16 inCellWidth,
    Boolean inHasGrowSpace, const ListDefSpec* inDefinition, ControlRef* outControl);

PX_END_C
