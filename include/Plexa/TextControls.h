// The standard controls that show or edit text, and the list box.
//
// Each Create call makes a visible control that the window owns. The window, any text and any style may be null.
#pragma once

#include <Plexa/ControlTypes.h>
#include <Plexa/Lists.h>

PX_BEGIN_C

enum PX_TYPED(OSType) {
    kControlKindStaticText = 'stxt',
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

/// The tags of an edit text field.
enum PX_TYPED(ResType) {
    kControlEditTextSingleLineTag = 'sglc', ///< Boolean: the field keeps its text on one line.
};

/// Static text shows its text in its bounds, in its style and size variant, with the citations "^0" to "^3" that
/// were set as its text replaced by the dialog parameter texts (see ParamText).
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
PLEXA_EXPORT OSStatus CreateListBoxControl(WindowRef inWindow, const Rect* inBounds, Boolean inAutoSize, SInt16 inRows,
    SInt16 inColumns, Boolean inHorizontalScroll, Boolean inVerticalScroll, SInt16 inCellHeight, SInt16 inCellWidth,
    Boolean inHasGrowSpace, const ListDefSpec* inDefinition, ControlRef* outControl);

PX_END_C
